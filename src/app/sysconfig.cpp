/*
 * Holds the rules and writes behind the system settings: account group heads, flag and bracket
 * texts, the numbering scope of journals, divisions, the monthly rate table and the look-up of a
 * posting account. The pack, unpack, chain and check functions work on plain values, while the
 * others read or change work areas that are already open. SYSCONFIGSAVEALL ties the save together:
 * everything that can be refused is checked, and the accounts to recode are locked, before
 * SYSCONFIGPROTECTEDCHANGE starts the safety zip and runs the writes. A write that fails or throws
 * inside that frame is undone by a restore of the tables. The monthly rate functions stand outside
 * it and commit each change by themselves.
 */
#include "app/sysconfig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "shell/datacheck.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/tablesets.h"
#include "db/access/workareas.h"
#include "db/schema/dbindex.h"
#include "db/settings/account_rules.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/filecopy.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"

namespace {

// The fixed layout of the group texts in G_KONTRO: two characters for each group in KODE_PER (16
// in all) and 30 in each name text (240 in all). Pack and unpack both count by these widths, so
// another value would shift every stored name after the first.
constexpr size_t kGroups = 8;
constexpr size_t kGroupName = 30;

// Gives exactly `len` characters whatever the length of `s`: a stored text that was cut short, or
// had its trailing spaces trimmed, reads as blanks instead of throwing from substr.
std::string sysconf_slice(const std::string& s, size_t from, size_t len) {
    if (from >= s.size()) return std::string(len, ' ');
    std::string out = s.substr(from, len);
    out.resize(len, ' ');
    return out;
}

// Pads with blanks and also cuts: a name longer than `len` loses its tail, which keeps the next
// field of a packed text at its place.
std::string sysconf_pad(std::string s, size_t len) {
    s.resize(len, ' ');
    return s;
}

bool sysconf_has_name(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }

// Rounds to whole units and groups the digits from the right, the sign set aside first so that no
// point follows it: -1234567 becomes "-1.234.567".
std::string sysconf_number_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    std::string s = buf;
    // Thousands separated by points, as amounts are written to the user.
    std::string out;
    // Index of the first digit. No point is put before it, so 123456 gives "123.456" and not
    // ".123.456".
    size_t start = (s[0] == '-') ? 1 : 0;
    for (size_t i = start; i < s.size(); ++i) {
        if (i > start && (s.size() - i) % 3 == 0) out += '.';
        out += s[i];
    }
    return (start ? "-" : "") + out;
}

// A row counts as live when it is neither deleted in the table nor marked by a date in TGL_HAPUS.
// A table without that field has only the first kind of deletion. Works on the current record and
// does not move it.
bool sysconf_live(WorkArea& a) {
    if (a.eof() || a.deleted()) return false;
    const int hapus = a.fieldPos("TGL_HAPUS");
    return hapus <= 0 || a.getDate(hapus).empty();
}

}  // namespace

// ---------------------------------------------------------------- account groups

std::vector<ACCOUNTGROUPROW> SYSCONFIGGROUPSUNPACK(const std::string& kodePer, const std::string& kodeNama,
                                                   const std::string& kodeNaen) {
    // The answer has all eight rows even when the stored texts are empty or short; the missing
    // groups come out with a blank digit and blank names.
    std::vector<ACCOUNTGROUPROW> rows(kGroups);
    for (size_t i = 0; i < kGroups; ++i) {
        // First character the digit of the group, second its side: "1122" gives group "1.0000"
        // with DEBET set and group "2.0000" without it. Anything but '1' in the second place reads
        // as not debit.
        const std::string pair = sysconf_slice(kodePer, 2 * i, 2);
        ACCOUNTGROUPROW& r = rows[i];
        r.KODE = std::string(1, pair[0]) + ".0000";
        // The code as stored is kept beside the editable one; SYSCONFIGGROUPSPACK compares the two
        // to find the groups whose digit was changed.
        r.KODE_SBLM = r.KODE;
        r.DEBET = pair[1] == '1';
        r.NAMA = rt::rtrim(sysconf_slice(kodeNama, kGroupName * i, kGroupName));
        r.NAMA_ENG = rt::rtrim(sysconf_slice(kodeNaen, kGroupName * i, kGroupName));
    }
    return rows;
}

// The reverse of SYSCONFIGGROUPSUNPACK, which also collects the digit changes as pairs (old, new).
// Only the first character of KODE counts: a row edited from "1.0000" to "3.0000" adds '3' to
// KODE_PER and the pair ('1', '3') to CHANGES.
ACCOUNTGROUPSPACKED SYSCONFIGGROUPSPACK(const std::vector<ACCOUNTGROUPROW>& rows) {
    ACCOUNTGROUPSPACKED p;
    for (const ACCOUNTGROUPROW& r : rows) {
        const char digit = r.KODE.empty() ? ' ' : r.KODE[0];
        const char before = r.KODE_SBLM.empty() ? ' ' : r.KODE_SBLM[0];
        p.KODE_PER += digit;
        p.KODE_PER += r.DEBET ? '1' : '2';
        p.KODE_NAMA += sysconf_pad(r.NAMA, kGroupName);
        p.KODE_NAEN += sysconf_pad(r.NAMA_ENG, kGroupName);
        if (digit != before) p.CHANGES.emplace_back(before, digit);
    }
    return p;
}

// Gives the index of the later row of the first pair that shares a digit, or -1. A blank digit is
// compared like any other, so two empty groups are duplicates too.
int SYSCONFIGGROUPDUPLICATE(const std::vector<ACCOUNTGROUPROW>& rows) {
    std::set<char> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        const char d = rows[i].KODE.empty() ? ' ' : rows[i].KODE[0];
        if (!seen.insert(d).second) return static_cast<int>(i);
    }
    return -1;
}

std::string SYSCONFIGGROUPDUPLICATETEXT() {
    return kv::english() ? "Found duplicate Header of Chart Accounts !" : "Header Kode Perkiraan ada yang sama !";
}

// Works out the new code of each account under a changed group digit and locks its record, without
// writing anything. With TRUE the locks taken here stay held for SYSCONFIGREWRITEAPPLY, which
// frees them. With FALSE a lock was refused: the locks taken here are freed and the plan is empty.
bool SYSCONFIGREWRITEPLAN(const OBJECT* owner, WorkArea& perkir, const std::vector<std::pair<char, char>>& changes,
                          std::vector<ACCOUNTREWRITE>& plan) {
    plan.clear();
    if (changes.empty()) return true;
    // The lock call below is given no work area, so G_PERKIR has to be the selected one; the
    // selection lasts as long as `sel`.
    ALIASSELECT sel(perkir.alias());
    const std::string orderBefore = perkir.orderName();
    if (!dbaccess::order_set(perkir, "KODE")) throw std::runtime_error("G_PERKIR: tag KODE missing");
    // Every account is collected before any is changed and each only once, so two
    // groups that exchange their digits move each account once.
    std::set<uint32_t> taken;
    // Only records locked by this call are noted, so giving up does not free a lock that was held
    // before it.
    std::vector<uint32_t> locked;
    const auto release = [&] {
        for (uint32_t r : locked) perkir.unlockRecord(r);
    };
    const int kodePos = perkir.fieldPos("KODE");
    for (const auto& [from, to] : changes) {
        // In KODE order the accounts of one group stand together, so the walk starts at the first
        // code with the old digit and ends at the first code with another.
        perkir.seek(FieldValue(std::string(1, from)), true);
        std::vector<uint32_t> mine;
        while (!perkir.eof()) {
            const std::string kode = perkir.getString(kodePos);
            if (kode.empty() || kode[0] != from) break;
            if (taken.insert(perkir.recno()).second) mine.push_back(perkir.recno());
            perkir.skip(1);
        }
        for (uint32_t r : mine) {
            perkir.goTo(r);
            // A record that is already locked is used as it is; asking again is needed only for
            // the others.
            if (!perkir.recordLocked(r)) {
                if (!CHECKRLOCKEX(owner, 50, false)) {
                    release();
                    if (!orderBefore.empty()) dbaccess::order_set(perkir, orderBefore);
                    plan.clear();
                    return false;
                }
                locked.push_back(r);
            }
            std::string kode = perkir.getString(kodePos);
            // Only the group digit changes and the rest of the code stays: with the pair ('1',
            // '3') the code "11150" becomes "31150".
            kode[0] = to;
            plan.push_back({r, kode});
        }
    }
    if (!orderBefore.empty()) dbaccess::order_set(perkir, orderBefore);
    return true;
}

// Goes by record number and not by index order, because writing KODE moves the record in the KODE
// order and a walk along the index could then skip accounts or meet them twice.
void SYSCONFIGREWRITEAPPLY(WorkArea& perkir, const std::vector<ACCOUNTREWRITE>& plan) {
    const int kodePos = perkir.fieldPos("KODE");
    for (const ACCOUNTREWRITE& w : plan) {
        perkir.goTo(w.RECNO);
        perkir.putString(kodePos, w.KODE);
    }
    // The codes are committed before the locks go, so another workstation cannot take a record
    // while its new code is still unwritten.
    perkir.commit(true);
    for (const ACCOUNTREWRITE& w : plan)
        if (perkir.recordLocked(w.RECNO)) perkir.unlockRecord(w.RECNO);
}

// ---------------------------------------------------------------- allowances, registration

std::string SYSCONFIGFLAGSPACK(const std::vector<bool>& ticked, const std::vector<bool>& enabled) {
    // A tick on a disabled box is stored as '0'. An entry beyond the end of `enabled` counts as
    // enabled: ticks {1, 1, 0} with enabled {1, 0} give "100".
    std::string out;
    for (size_t i = 0; i < ticked.size(); ++i) out += (ticked[i] && (i >= enabled.size() || enabled[i])) ? '1' : '0';
    return out;
}

std::vector<bool> SYSCONFIGFLAGSUNPACK(const std::string& flags, size_t count) {
    // A text shorter than `count` leaves the remaining flags off, and characters past `count` are
    // ignored.
    std::vector<bool> out(count, false);
    for (size_t i = 0; i < count && i < flags.size(); ++i) out[i] = flags[i] == '1';
    return out;
}

// Tells which name fields may be filled in: the first one is open, and each later one opens when
// the field before it is open and has a name. For {"A", "", "C"} the answer is on, on, off: the
// gap closes what follows it, even where a name is still there.
std::vector<bool> SYSCONFIGNAMECHAIN(const std::vector<std::string>& names) {
    std::vector<bool> on(names.size(), false);
    for (size_t i = 0; i < names.size(); ++i) on[i] = i == 0 || (on[i - 1] && sysconf_has_name(names[i - 1]));
    return on;
}

std::string SYSCONFIGNPPSEJAK(int year, int month) {
    char buf[16];
    // The clamp keeps the text at six characters, which the parse relies on when it takes the year
    // from the front and the month from the back: 2024 and 3 give "202403".
    std::snprintf(buf, sizeof buf, "%04d%02d", std::clamp(year, 0, 9999), std::clamp(month, 0, 99));
    return buf;
}

std::pair<int, int> SYSCONFIGNPPSEJAKPARSE(const std::string& text) {
    // Characters that are not digits are passed over, so blanks inside the text do no harm and an
    // empty part reads as 0.
    const auto number = [](const std::string& s) {
        int v = 0;
        for (char c : s)
            if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
        return v;
    };
    const std::string t = rt::rtrim(text);
    const int year = number(t.substr(0, std::min<size_t>(4, t.size())));
    const int month = t.size() >= 2 ? number(t.substr(t.size() - 2)) : 0;
    // A month of 0 becomes January, so a blank text gives year 0 and month 1.
    return {year, month > 0 ? month : 1};
}

// ---------------------------------------------------------------- PPh 21 brackets

PPH21CHAIN SYSCONFIGPPH21CHAIN(double bJab, const std::array<double, 5>& rates, const std::array<double, 4>& bounds) {
    PPH21CHAIN c;
    c.MAXBJAB = bJab > 0;
    c.RATE[0] = true;
    for (size_t i = 1; i < 5; ++i) c.RATE[i] = c.RATE[i - 1] && rates[i - 1] > 0 && bounds[i - 1] > 0;
    for (size_t i = 0; i < 4; ++i) c.BOUND[i] = c.RATE[i] && rates[i] > 0;
    return c;
}

// ---------------------------------------------------------------- monthly rates

std::string SYSCONFIGTERCHECK(const std::vector<TERROW>& rows) {
    const bool en = kv::english();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TERROW& r = rows[i];
        const std::string n = std::to_string(i + 1);
        if (r.TARIF < 0 || r.TARIF > 100)
            return en ? "Row " + n + ": the rate must be between 0 and 100 % !"
                      : "Baris " + n + ": tarif mesti antara 0 dan 100 % !";
        if (r.BATAS_1 < 0 || r.BATAS_2 < 0)
            return en ? "Row " + n + ": a bound cannot be negative !" : "Baris " + n + ": batas tidak boleh negatif !";
        // An upper bound of 0 means no upper limit. Refusing it on any row but the last also lets
        // the overlap test below trust that the bound of the previous row is a real one.
        if (r.BATAS_2 == 0 && i + 1 < rows.size())
            return en ? "Row " + n + ": only the last bracket may be open-ended (upper bound 0) !"
                      : "Baris " + n + ": hanya lapisan terakhir boleh tanpa batas atas (batas atas 0) !";
        if (r.BATAS_2 != 0 && r.BATAS_1 > r.BATAS_2)
            return en ? "Row " + n + ": the lower bound is above the upper bound !"
                      : "Baris " + n + ": batas bawah lebih besar dari batas atas !";
        // Bounds are inclusive, so an equal value already overlaps: after a bracket 0 to 100 a
        // lower bound of 100 is refused and 101 passes. A gap between two brackets is not refused.
        if (i > 0 && r.BATAS_1 <= rows[i - 1].BATAS_2)
            return en ? "Row " + n + ": the bracket overlaps the one before !"
                      : "Baris " + n + ": lapisan bertumpang tindih dengan lapisan sebelumnya !";
    }
    return {};
}

// One above the last upper bound, or 0 for the first bracket: after a bracket that ends at 100 the
// next starts at 101. The last row must have an upper bound, which SYSCONFIGTERADD checks before
// it calls this.
double SYSCONFIGTERNEXTLOWER(const std::vector<TERROW>& rows) {
    return rows.empty() ? 0 : rows.back().BATAS_2 + 1;
}

// Reads the table in record order and leaves it on the row found, or on the last one read; the
// caller's position is not put back.
bool SYSCONFIGTERMONTHHASROWS(WorkArea& pphter, int month) {
    const int pos = pphter.fieldPos("BULAN");
    for (uint32_t r = 1; r <= pphter.lastRec(); ++r) {
        pphter.goTo(r);
        if (!pphter.deleted() && static_cast<int>(pphter.getNumber(pos)) == month) return true;
    }
    return false;
}

// Picks the month whose rates are shown first: the latest one, not after the active month, that
// has a row for PTKP code 1. With rows in months 1 and 4, active month 3 gives 1 and active month
// 6 gives 4. With no such row it is the active month itself.
int SYSCONFIGTEROPENMONTH(WorkArea& pphter, int activeMonth) {
    const int bulan = pphter.fieldPos("BULAN"), ptkp = pphter.fieldPos("PTKP");
    int best = 0;
    for (uint32_t r = 1; r <= pphter.lastRec(); ++r) {
        pphter.goTo(r);
        if (pphter.deleted()) continue;
        const int m = static_cast<int>(pphter.getNumber(bulan));
        if (m <= activeMonth && m > best && static_cast<int>(pphter.getNumber(ptkp)) == 1) best = m;
    }
    return best > 0 ? best : activeMonth;
}

// ---------------------------------------------------------------- numbering scope

std::vector<NUMBERCOLLISION> SYSCONFIGNUMBERCOLLISIONS(WorkArea& jurnal, int scope, size_t limit) {
    // Tries the new scope on the journals as they are: the key is the number, in upper case, with
    // what DB_NO_EXTRA adds for the date under `scope`, and two live journals with the same key
    // collide. An empty answer means the scope can be taken.
    std::vector<NUMBERCOLLISION> out;
    std::map<std::string, uint32_t> first;
    std::set<uint32_t> listed;
    const int no = jurnal.fieldPos("NO"), tgl = jurnal.fieldPos("TANGGAL"), vld = jurnal.fieldPos("DBF_VLD"),
              id = jurnal.fieldPos("ID");
    // Lists a journal once, however many others share its number: three journals with one key give
    // three entries, the first of them added when the second is met. It moves the table, which the
    // scan allows for by going to its next record by number.
    const auto add = [&](uint32_t r) {
        if (out.size() >= limit || !listed.insert(r).second) return;
        jurnal.goTo(r);
        out.push_back({rt::rtrim(jurnal.getString(no)), jurnal.getDate(tgl)});
    };
    for (uint32_t r = 1; r <= jurnal.lastRec() && out.size() < limit; ++r) {
        jurnal.goTo(r);
        // Deleted rows, rows with ID 0, rows without a date and rows whose DBF_VLD is not the
        // valid mark take no part in the check.
        if (!sysconf_live(jurnal) || (id > 0 && jurnal.getNumber(id) == 0)) continue;
        const Date d = jurnal.getDate(tgl);
        if (d.empty()) continue;
        if (vld > 0 && rt::rtrim(jurnal.getString(vld)) != DBF_VLD_MARK) continue;
        const std::string key = rt::upper(rt::rtrim(jurnal.getString(no))) + DB_NO_EXTRA(d, scope);
        auto [it, fresh] = first.emplace(key, r);
        if (!fresh) {
            add(it->second);
            add(r);
        }
    }
    return out;
}

std::string SYSCONFIGNUMBERCOLLISIONTEXT(const std::vector<NUMBERCOLLISION>& list) {
    const bool en = kv::english();
    std::string t = en ? "The new numbering scope would give several journals one number:"
                       : "Penomoran baru akan memberi beberapa jurnal nomor yang sama:";
    for (const NUMBERCOLLISION& c : list) t += "\r\n" + c.NO + " (" + c.TANGGAL.dtos() + ")";
    t += en ? "\r\nRenumber these journals first !" : "\r\nUbah dulu nomor jurnal tersebut !";
    return t;
}

// ---------------------------------------------------------------- divisions

namespace {

struct SysconfUser {
    const char* alias;
    const char* id;
    const char* en;
};
// The tables whose rows keep a division from being deleted, with the names shown to the user.
// G_PERSAL, G_PERINV and G_BUDGET are left out on purpose of the save: their rows are deleted
// together with the division.
const SysconfUser kDivisionUsers[] = {
    {"G_JURNAL", "Jurnal", "Journal"},
    {"G_JURREK", "Jurnal Berulang", "Recurring Journal"},
    {"G_AKTTTP", "Aktiva Tetap", "Fixed Asset"},
    {"G_KARYAW", "Karyawan", "Employee"},
    {"G_BANREK", "Rekonsiliasi Bank", "Bank Reconciliation"},
    {"G_POTP21", "Potongan PPh 21", "Withholding Tax 21"},
    {"G_POTP23", "Potongan PPh 23", "Withholding Tax 23"},
    {"G_POTP04", "Potongan PPh 4(2)", "Withholding Tax 4(2)"},
};

// Looks for a live, valid row of the division, record by record and without an index. A table
// without DIVISI_ID cannot use a division.
bool sysconf_table_uses(WorkArea& a, double id) {
    const int pos = a.fieldPos("DIVISI_ID");
    if (pos <= 0) return false;
    const uint32_t keep = a.recno();
    bool found = false;
    for (uint32_t r = 1; r <= a.lastRec() && !found; ++r) {
        a.goTo(r);
        if (!sysconf_live(a)) continue;
        const int vld = a.fieldPos("DBF_VLD");
        if (vld > 0 && rt::rtrim(a.getString(vld)) != DBF_VLD_MARK) continue;
        found = a.getNumber(pos) == id;
    }
    // Puts the table back on the record it stood on, as it may be in use elsewhere; a position
    // outside the records, such as end of file, is not restored.
    if (keep >= 1 && keep <= a.lastRec()) a.goTo(keep);
    return found;
}

}  // namespace

std::vector<std::string> SYSCONFIGDIVISIONUSERS(double divisionId) {
    std::vector<std::string> out;
    for (const SysconfUser& u : kDivisionUsers) {
        // A table for which no work area is found is passed over and does not count as a user.
        WorkArea* a = kvset::area(u.alias);
        if (a && sysconf_table_uses(*a, divisionId)) out.emplace_back(kv::english() ? u.en : u.id);
    }
    return out;
}

std::string SYSCONFIGDIVISIONUSEDTEXT(const std::vector<std::string>& users) {
    std::string list;
    for (const std::string& u : users) list += (list.empty() ? "" : ", ") + u;
    return kv::english() ? "This Division is in use (" + list + "), cannot be deleted !\r\n"
                               "Delete or move what uses it first, if you want to delete this Division !"
                         : "Divisi ini sedang dipakai (" + list + "), tidak bisa dihapus !\r\n"
                               "Hapus atau pindahkan dulu yang memakainya, jika anda ingin menghapus Divisi ini !";
}

// Compares without regard to case or trailing blanks, so "Pusat " and "PUSAT" are the same name.
// The row being edited is left out of the comparison; the others count even when they are marked
// for deletion.
std::string SYSCONFIGDIVISIONNAMECHECK(const std::vector<DIVISIROW>& rows, size_t row, const std::string& name) {
    const std::string key = rt::upper(rt::rtrim(name));
    if (key.empty()) return kv::english() ? "Name must be filled !" : "Nama mesti diisi !";
    for (size_t i = 0; i < rows.size(); ++i)
        if (i != row && rt::upper(rt::rtrim(rows[i].NAMA)) == key)
            return kv::english() ? "This name already exist !" : "Nama ini sudah ada !";
    return {};
}

// Adds up SAL_AWAL over the live G_PERSAL rows of the division and puts the table back on its
// record. The answer is 0 when the table or one of its two fields is not there.
double SYSCONFIGDIVISIONBALANCE(double divisionId) {
    WorkArea* a = kvset::area("G_PERSAL");
    if (!a) return 0;
    const int div = a->fieldPos("DIVISI_ID"), sal = a->fieldPos("SAL_AWAL");
    if (div <= 0 || sal <= 0) return 0;
    const uint32_t keep = a->recno();
    double total = 0;
    for (uint32_t r = 1; r <= a->lastRec(); ++r) {
        a->goTo(r);
        if (sysconf_live(*a) && a->getNumber(div) == divisionId) total += a->getNumber(sal);
    }
    if (keep >= 1 && keep <= a->lastRec()) a->goTo(keep);
    return total;
}

namespace {

double sysconf_division_id(uint32_t recno) {
    WorkArea& d = kvset::need("G_DIVISI");
    d.goTo(recno);
    return d.getNumber(d.fieldPos("ID"));
}

// Soft-deletes the live child rows of one division in one table (rows already
// deleted are skipped) after taking their locks. FALSE when a lock fails.
bool sysconf_delete_children(const OBJECT* owner, const char* alias, double id, const Date& date,
                             const std::string& time) {
    WorkArea* a = kvset::area(alias);
    // A table that is not there, or has no DIVISI_ID, has nothing to delete and counts as done.
    if (!a) return true;
    const int pos = a->fieldPos("DIVISI_ID");
    if (pos <= 0) return true;
    ALIASSELECT sel(alias);
    std::vector<uint32_t> rows;
    for (uint32_t r = 1; r <= a->lastRec(); ++r) {
        a->goTo(r);
        if (sysconf_live(*a) && a->getNumber(pos) == id) rows.push_back(r);
    }
    std::vector<uint32_t> locked;
    bool ok = true;
    // All the locks are taken before the first row is marked, so a refused lock leaves this
    // table's rows unmarked. Rows that were locked beforehand are not noted and stay locked at the
    // end.
    for (uint32_t r : rows) {
        a->goTo(r);
        if (a->recordLocked(r)) continue;
        if (!CHECKRLOCKEX(owner, 3, false)) {
            ok = false;
            break;
        }
        locked.push_back(r);
    }
    if (ok) {
        for (uint32_t r : rows) {
            a->goTo(r);
            if (!DBDELETEMARK(date, time, -999)) ok = false;
        }
        a->commit(true);
    }
    for (uint32_t r : locked) a->unlockRecord(r);
    return ok;
}

}  // namespace

// Runs before anything is written. FALSE stops the save and comes only from a lack of ID numbers;
// a division that may not be deleted, or whose deletion the user declines, just loses its HAPUS
// mark and the save goes on with it.
bool SYSCONFIGDIVISIONSPREPARE(const OBJECT* owner, std::vector<DIVISIROW>& rows) {
    const bool en = kv::english();
    WorkArea& d = kvset::need("G_DIVISI");
    size_t fresh = 0;
    for (const DIVISIROW& r : rows)
        if (r.RECORD == 0 && !r.HAPUS && !rt::rtrim(r.NAMA).empty()) ++fresh;
    if (fresh > 0) {
        const int width = d.field(d.fieldPos("ID")).length;
        // The largest number the ID field can hold: a width of 3 gives 999. With the last ID at
        // 997, two new divisions still fit and a third is refused.
        const double most = std::pow(10.0, width) - 1;
        const double last = TABLEIDGET(owner, 1);
        if (last + static_cast<double>(fresh) > most) {
            BOXERROR(owner, en ? "No more Division ID available (at most " + sysconf_number_text(most) +
                                     ") : the new Division cannot be saved !"
                               : "ID Divisi sudah habis (paling banyak " + sysconf_number_text(most) +
                                     ") : Divisi baru tidak bisa disimpan !");
            return false;
        }
    }
    for (DIVISIROW& r : rows) {
        if (r.RECORD == 0 || !r.HAPUS) continue;
        const double id = sysconf_division_id(r.RECORD);
        // Asked again at the save, because other workstations may have booked on the division
        // after the row was marked.
        const auto users = SYSCONFIGDIVISIONUSERS(id);
        if (!users.empty()) {
            // Used since it was marked: kept.
            BOXERROR(owner, SYSCONFIGDIVISIONUSEDTEXT(users));
            r.HAPUS = false;
            continue;
        }
        // Asked when the row was marked; a row marked otherwise is asked here.
        if (r.SALDOASKED) continue;
        const double total = SYSCONFIGDIVISIONBALANCE(id);
        if (total != 0 && !SYSCONFIGDIVISIONBALANCEASK(owner, r.NAMA, total)) r.HAPUS = false;
    }
    return true;
}

bool SYSCONFIGDIVISIONBALANCEASK(const OBJECT* owner, const std::string& name, double total) {
    const bool en = kv::english();
    const std::string shown = rt::rtrim(name);
    return BOXASK(owner, en ? "Delete Division" : "Hapus Divisi",
                  en ? "Division " + shown + " has opening balances of " + sysconf_number_text(total) +
                           ".\r\nDelete the Division with its opening balances ?"
                     : "Divisi " + shown + " mempunyai saldo awal " + sysconf_number_text(total) +
                           ".\r\nHapus Divisi beserta saldo awalnya ?",
                  2);
}

// Writes the division rows: marked ones are deleted with their child rows, named ones updated, new
// ones appended. It expects SYSCONFIGDIVISIONSPREPARE to have run, and to be called inside
// SYSCONFIGPROTECTEDCHANGE, which undoes what was written when the answer is FALSE.
bool SYSCONFIGDIVISIONSSAVE(const OBJECT* owner, std::vector<DIVISIROW>& rows) {
    WorkArea& d = kvset::need("G_DIVISI");
    ALIASSELECT sel("G_DIVISI");
    // Taken once, so that a division and its child rows carry the same deletion date and time.
    const Date date = dbaccess::today();
    const std::string time = TIME24();
    const auto write = [&](const DIVISIROW& r) {
        d.putString(d.fieldPos("NAMA"), r.NAMA);
        d.putString(d.fieldPos("ALAMAT"), r.ALAMAT);
        d.putNumber(d.fieldPos("NEGARA"), r.NEGARA);
        d.putString(d.fieldPos("TELEPON"), r.TELEPON);
        d.putString(d.fieldPos("FAX"), r.FAX);
        d.putString(d.fieldPos("EMAIL"), r.EMAIL);
        d.putString(d.fieldPos("WEBSITE"), r.WEBSITE);
    };
    bool ok = true;
    for (DIVISIROW& r : rows) {
        if (r.RECORD > 0) {
            d.goTo(r.RECORD);
            if (r.HAPUS) {
                const double id = d.getNumber(d.fieldPos("ID"));
                bool done = false;
                // Up to three tries, as a row may be locked by another user for a moment. A new
                // try skips the rows already marked, since they are no longer live.
                for (int attempt = 0; attempt < 3 && !done; ++attempt) {
                    done = sysconf_delete_children(owner, "G_PERSAL", id, date, time) &&
                           sysconf_delete_children(owner, "G_PERINV", id, date, time) &&
                           sysconf_delete_children(owner, "G_BUDGET", id, date, time);
                }
                if (!done) {
                    BOXERROR(owner, kv::english()
                                        ? "The rows of Division " + rt::rtrim(r.NAMA) +
                                              " could not be deleted; the Division is kept !"
                                        : "Data Divisi " + rt::rtrim(r.NAMA) +
                                              " tidak bisa dihapus; Divisi tersebut tetap ada !");
                    r.HAPUS = false;
                    continue;
                }
                d.goTo(r.RECORD);
                if (!DBDELETEMARK(date, time, -999)) ok = false;
            } else if (!rt::rtrim(r.NAMA).empty()) {
                // An existing division is rewritten only when it has a name; with a blank name its
                // record stays as it was.
                UPDATESECINFO(false);
                write(r);
            }
        } else if (!r.HAPUS && !rt::rtrim(r.NAMA).empty()) {
            d.append(false);
            // Without an ID the appended row cannot be used, so the whole save ends here and the
            // restore takes the row away again.
            if (TABLEID(owner, true, 1) <= 0) return false;
            UPDATESECINFO(true);
            write(r);
            // From now on the row stands for a stored record, so saving the same list again
            // updates it and does not append it twice.
            r.RECORD = d.recno();
        }
    }
    d.commit(true);
    return ok;
}

// ---------------------------------------------------------------- the save

bool SYSCONFIGPROTECTEDCHANGE(const OBJECT* owner, const std::function<bool()>& writes) {
    if (!SAFETYZIPBEGIN(owner)) return false;
    bool ok = false;
    try {
        ok = writes();
    } catch (const std::exception& e) {
        BOXERROR(owner, FAILURETEXT(e));
        ok = false;
    }
    if (ok && SAFETYZIPCOMMIT(owner, "")) return true;
    // The marker is still there: the restore puts back every table from the zip.
    CHECKSYSTEMSTATUS(const_cast<OBJECT*>(owner), true);
    return false;
}

// REFUSED means nothing was written, FAILED that the writes were begun or attempted and did not
// hold. A refusal can still have changed save.divisions, where a HAPUS mark may have been taken
// back.
SYSCONFIGSAVERESULT SYSCONFIGSAVEALL(const OBJECT* owner, SYSCONFIGSAVE& save) {
    if (SYSCONFIGGROUPDUPLICATE(save.groups) >= 0) {
        BOXERROR(owner, SYSCONFIGGROUPDUPLICATETEXT());
        return SYSCONFIGSAVERESULT::REFUSED;
    }
    WorkArea& kontro = kvset::need("G_KONTRO");
    kontro.goTop();
    // Read before the writes, which overwrite NO_SECARA; the result at the end needs the old value
    // as well. The journals are scanned only when the scope really changes.
    const int storedScope = static_cast<int>(kontro.getNumber(kontro.fieldPos("NO_SECARA")));
    const bool scopeChanged = storedScope != save.noSecara;
    if (scopeChanged) {
        if (WorkArea* j = kvset::area("G_JURNAL")) {
            const auto list = SYSCONFIGNUMBERCOLLISIONS(*j, save.noSecara, 10);
            if (!list.empty()) {
                BOXERROR(owner, SYSCONFIGNUMBERCOLLISIONTEXT(list));
                return SYSCONFIGSAVERESULT::REFUSED;
            }
        }
    }
    if (save.divisions && !SYSCONFIGDIVISIONSPREPARE(owner, *save.divisions)) return SYSCONFIGSAVERESULT::REFUSED;
    const ACCOUNTGROUPSPACKED packed = SYSCONFIGGROUPSPACK(save.groups);
    std::vector<ACCOUNTREWRITE> plan;
    // G_PERKIR is asked for only when a group digit changed, so a save of other settings neither
    // needs nor locks the accounts.
    WorkArea* perkir = packed.CHANGES.empty() ? nullptr : &kvset::need("G_PERKIR");
    if (perkir && !SYSCONFIGREWRITEPLAN(owner, *perkir, packed.CHANGES, plan)) return SYSCONFIGSAVERESULT::REFUSED;

    const bool ok = SYSCONFIGPROTECTEDCHANGE(owner, [&] {
        {
            // The selection of G_KONTRO ends with this block, before the accounts and divisions
            // are written.
            ALIASSELECT sel("G_KONTRO");
            kontro.goTop();
            UPDATESECINFO(false);
            // The pages write first; the scope and the group texts that were checked above follow,
            // so they are what ends up in the record.
            if (save.pages) save.pages(kontro);
            kontro.putNumber(kontro.fieldPos("NO_SECARA"), save.noSecara);
            kontro.putString(kontro.fieldPos("KODE_PER"), packed.KODE_PER);
            kontro.putString(kontro.fieldPos("KODE_NAMA"), packed.KODE_NAMA);
            kontro.putString(kontro.fieldPos("KODE_NAEN"), packed.KODE_NAEN);
        }
        if (perkir) SYSCONFIGREWRITEAPPLY(*perkir, plan);
        if (save.divisions && !SYSCONFIGDIVISIONSSAVE(owner, *save.divisions)) return false;
        kontro.commit(true);
        return true;
    });
    // A failed change was put back from the safety zip, which closed every work area.
    if (!ok) return SYSCONFIGSAVERESULT::FAILED;
    // The settings held in memory are read again, so the program works at once with what was just
    // stored.
    if (DBKONTRO* k = dbkontro_current()) k->LOADDATA();
    return scopeChanged ? SYSCONFIGSAVERESULT::SAVED_SCOPE_CHANGED : SYSCONFIGSAVERESULT::SAVED;
}

// Removes the journal's index file when `changed` is set. The data set is closed first, because
// the index cannot be erased reliably while its table is open. After TRUE the caller has closed
// tables and must open them again before using them.
bool DELETECDX(const OBJECT* owner, bool changed) {
    if (!changed) return false;
    DBSHAREDCLOSE(owner);
    DBSECURICLOSE();
    VOFERASEEX(owner, kvset::tables_folder() + "G_JURNAL.CDX", 50);
    return true;
}

// ---------------------------------------------------------------- monthly rate table

namespace {

// Adding and deleting rates are allowed in the active month alone; the flag `adding` only chooses
// the wording of the refusal.
bool sysconf_ter_active(const OBJECT* owner, int month, int activeMonth, bool adding) {
    if (month == activeMonth) return true;
    BOXERROR(owner, adding ? (kv::english() ? "Only allow add new record on current active month !"
                                            : "Hanya boleh menambah record pada bulan yang aktif saat ini !")
                           : (kv::english() ? "Only allow delete record on current active month !"
                                            : "Hanya boleh menghapus record pada bulan yang aktif saat ini !"));
    return false;
}

TERROW sysconf_ter_read(WorkArea& a) {
    return {a.getNumber(a.fieldPos("BATAS_1")), a.getNumber(a.fieldPos("BATAS_2")), a.getNumber(a.fieldPos("TARIF"))};
}

void sysconf_ter_write(WorkArea& a, const TERROW& r) {
    a.putNumber(a.fieldPos("BATAS_1"), r.BATAS_1);
    a.putNumber(a.fieldPos("BATAS_2"), r.BATAS_2);
    a.putNumber(a.fieldPos("TARIF"), r.TARIF);
}

}  // namespace

// The live rows of one month and PTKP code, sorted by lower bound as SYSCONFIGTERCHECK needs them;
// rows with equal bounds keep their record order. Each carries its record number, for a later
// store or delete. The table is left on another record, so callers have to go back to theirs.
std::vector<TERRECORD> SYSCONFIGTERROWS(WorkArea& pphter, int month, int ptkp) {
    std::vector<TERRECORD> out;
    const int bulan = pphter.fieldPos("BULAN"), kode = pphter.fieldPos("PTKP");
    for (uint32_t r = 1; r <= pphter.lastRec(); ++r) {
        pphter.goTo(r);
        if (pphter.deleted() || static_cast<int>(pphter.getNumber(bulan)) != month ||
            static_cast<int>(pphter.getNumber(kode)) != ptkp)
            continue;
        out.push_back({r, sysconf_ter_read(pphter)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TERRECORD& a, const TERRECORD& b) { return a.ROW.BATAS_1 < b.ROW.BATAS_1; });
    return out;
}

bool SYSCONFIGTERADD(const OBJECT* owner, WorkArea& pphter, int month, int ptkp, int activeMonth) {
    if (!sysconf_ter_active(owner, month, activeMonth, true)) return false;
    std::vector<TERROW> rows;
    for (const TERRECORD& r : SYSCONFIGTERROWS(pphter, month, ptkp)) rows.push_back(r.ROW);
    // With an open-ended last bracket there is no value for the next one to start from.
    if (!rows.empty() && rows.back().BATAS_2 == 0) {
        BOXERROR(owner, kv::english() ? "The last bracket has no upper bound yet: fill it in first !"
                                      : "Lapisan terakhir belum mempunyai batas atas: isi dulu !");
        return false;
    }
    pphter.append(false);
    pphter.putNumber(pphter.fieldPos("BULAN"), month);
    pphter.putNumber(pphter.fieldPos("PTKP"), ptkp);
    // Only the lower bound is filled in. The upper bound of the new row is blank and reads as 0,
    // so another row can be added only after this one has been given its upper bound.
    pphter.putNumber(pphter.fieldPos("BATAS_1"), SYSCONFIGTERNEXTLOWER(rows));
    pphter.commit(true);
    pphter.unlockAll();
    return true;
}

// Checks the whole set of brackets as it would look with the new values and writes only if it
// passes. FALSE comes without a message for a deleted record or another month, and with one when a
// bracket rule is broken.
bool SYSCONFIGTERSTORE(const OBJECT* owner, WorkArea& pphter, uint32_t recno, const TERROW& values, int activeMonth) {
    pphter.goTo(recno);
    if (pphter.eof() || pphter.deleted()) return false;
    const int month = static_cast<int>(pphter.getNumber(pphter.fieldPos("BULAN")));
    const int ptkp = static_cast<int>(pphter.getNumber(pphter.fieldPos("PTKP")));
    if (month != activeMonth) return false;  // the cells of other months are read-only
    std::vector<TERRECORD> rows = SYSCONFIGTERROWS(pphter, month, ptkp);
    // The new values go into the list in memory only, so a refusal leaves the table untouched.
    for (TERRECORD& r : rows)
        if (r.RECNO == recno) r.ROW = values;
    // Sorted again, because an edited lower bound can move the row to another place in the chain.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TERRECORD& a, const TERRECORD& b) { return a.ROW.BATAS_1 < b.ROW.BATAS_1; });
    std::vector<TERROW> chain;
    for (const TERRECORD& r : rows) chain.push_back(r.ROW);
    const std::string refusal = SYSCONFIGTERCHECK(chain);
    if (!refusal.empty()) {
        BOXERROR(owner, refusal);
        return false;
    }
    // SYSCONFIGTERROWS has moved the table; without this step the values would go into whatever
    // record it stopped on.
    pphter.goTo(recno);
    sysconf_ter_write(pphter, values);
    pphter.commit(true);
    pphter.unlockAll();
    return true;
}

// Takes out one bracket of the active month. The rows left are not checked again: removing a
// middle one leaves a gap, which SYSCONFIGTERCHECK accepts.
bool SYSCONFIGTERDELETE(const OBJECT* owner, WorkArea& pphter, uint32_t recno, int activeMonth) {
    pphter.goTo(recno);
    if (pphter.eof() || pphter.deleted()) return false;
    const int month = static_cast<int>(pphter.getNumber(pphter.fieldPos("BULAN")));
    if (!sysconf_ter_active(owner, month, activeMonth, false)) return false;
    pphter.deleteRecord();
    pphter.commit(true);
    pphter.unlockAll();
    return true;
}

// Stores the given brackets, paired with their PTKP codes, as rows of the active month. Works for
// months 2 to 11; months 1 and 12 are turned down without a message. FALSE also when `brackets`
// holds no row, so TRUE means that something was added.
bool SYSCONFIGTERCOPY(const OBJECT* owner, WorkArea& pphter, int activeMonth,
                      const std::vector<std::pair<int, std::vector<TERROW>>>& brackets) {
    if (activeMonth <= 1 || activeMonth >= 12) return false;
    // A second copy would append the brackets again: refused while the month has rows.
    if (SYSCONFIGTERMONTHHASROWS(pphter, activeMonth)) {
        BOXERROR(owner, kv::english() ? "Current Activated Rate already in this month !"
                                      : "Tarif Aktif Saat Ini sudah di bulan tersebut !");
        return false;
    }
    bool any = false;
    for (const auto& [code, rows] : brackets)
        for (const TERROW& r : rows) {
            pphter.append(false);
            pphter.putNumber(pphter.fieldPos("BULAN"), activeMonth);
            pphter.putNumber(pphter.fieldPos("PTKP"), code);
            sysconf_ter_write(pphter, r);
            any = true;
        }
    pphter.commit(true);
    pphter.unlockAll();
    return any;
}

// ---------------------------------------------------------------- posting accounts

std::string SYSCONFIGPOSTINGACCOUNT(const std::string& typed, POSTINGACCOUNT& account) {
    // Cleared first, so that after a refusal the caller does not keep the account of an earlier
    // look-up. An empty answer means the account was found and accepted.
    account = {};
    std::string code = rt::upper(rt::alltrim(typed));
    // A code typed with a point is turned into the form it is stored in; one typed without a point
    // is compared as it is.
    if (code.find('.') != std::string::npos) code = PERKIR_KODE_REV(code);
    WorkArea* p = kvset::area("G_PERKIR");
    if (!p || code.empty()) return PERKIR_REFUSALTEXT(PERKIRREFUSE_NOTFOUND);
    const int kodePos = p->fieldPos("KODE");
    for (uint32_t r = 1; r <= p->lastRec(); ++r) {
        p->goTo(r);
        if (!sysconf_live(*p) || rt::upper(rt::rtrim(p->getString(kodePos))) != code) continue;
        PERKIRFILTER filter;
        filter.allowSystem = true;
        const PERKIRFACTS facts = PERKIRFACTSOF(*p);
        const int refusal = PERKIR_REFUSAL(facts, filter);
        // The first live account with this code decides; when it may not be posted to, the search
        // ends with the reason and does not go on to "not found".
        if (refusal != PERKIRREFUSE_OK) return PERKIR_REFUSALTEXT(refusal);
        account.ID = facts.id;
        account.KODE = PERKIR_KODE(rt::rtrim(p->getString(kodePos)));
        account.NAMA = rt::rtrim(kvset::str(*p, kv::english() ? "NAMA_ENG" : "NAMA"));
        account.MATAUANG = kvset::area("G_MAUANG") ? RETURN_MAUANG(facts.currency) : std::string();
        return {};
    }
    return PERKIR_REFUSALTEXT(PERKIRREFUSE_NOTFOUND);
}

// Stores a typed group name in upper case and copies it to the other language while that one is
// blank. Typing "aktiva" with no English name fills both with "AKTIVA"; typing "assets" as the
// English name afterwards changes only NAMA_ENG.
void SYSCONFIGGROUPNAME(ACCOUNTGROUPROW& row, bool english, const std::string& typed) {
    std::string& mine = english ? row.NAMA_ENG : row.NAMA;
    std::string& twin = english ? row.NAMA : row.NAMA_ENG;
    const bool twinBlank = rt::rtrim(twin).empty();
    mine = rt::upper(typed);
    if (twinBlank) twin = mine;
}
