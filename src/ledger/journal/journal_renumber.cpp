#include "ledger/journal/journal_renumber.h"

#include "util/datafolder_files.h"

#include "platform/runtime/own_file.h"
#include "util/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/runtime/scope_cleanup.h"
#include "shell/datacheck.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/journal_readhold.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/schema/dbindex.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/journal_rowlocks.h"
#include "ledger/journal/journal_save.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

std::string rn_say(const char* id, const char* en) { return kv::english() ? en : id; }

bool rn_digit(char c) { return c >= '0' && c <= '9'; }

std::string rn_pad_right(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// The value's digits left-padded with zeros to `width` (never cut).
std::string rn_digits(unsigned long long value, size_t width) {
    std::string d = std::to_string(value);
    if (d.size() < width) d.insert(0, width - d.size(), '0');
    return d;
}

std::string rn_hex(const std::string& s) { return s.empty() ? "-" : REDOHEX(s); }

std::string rn_unhex(const std::string& s) {
    if (s == "-") return {};
    std::string o;
    for (size_t i = 0; i + 1 < s.size(); i += 2) o += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
    return o;
}

// ---- the intent file

struct RnIntent {
    double user = 0;
    Date date;
    std::string time;
    std::vector<RENUMBERENTRY> run;
};

std::string rn_intent_text(const RnIntent& in) {
    std::ostringstream o;
    o << "KVRENUMBER 1\n";
    o << "S " << rt::Decimal::from_double(in.user).text(0) << " " << (in.date.empty() ? "-" : in.date.dtos()) << " "
      << rn_hex(in.time) << "\n";
    for (const RENUMBERENTRY& e : in.run)
        o << "E " << e.recno << " " << rt::Decimal::from_double(e.id).text(0) << " " << rn_hex(e.oldNo) << " "
          << rn_hex(e.newNo) << "\n";
    o << "END\n";
    return o.str();
}

bool rn_intent_parse(const std::string& text, RnIntent& in) {
    std::istringstream s(text);
    std::string line;
    if (!std::getline(s, line) || line != "KVRENUMBER 1") return false;
    bool ended = false;
    try {
        while (std::getline(s, line)) {
            std::istringstream l(line);
            std::string kind;
            l >> kind;
            if (kind == "S") {
                std::string user, date, time;
                l >> user >> date >> time;
                in.user = rt::Decimal::parse(user).value_or(rt::Decimal()).to_double();
                in.date = date == "-" ? Date() : Date::fromDToS(date);
                in.time = rn_unhex(time);
            } else if (kind == "E") {
                RENUMBERENTRY e;
                std::string id, oldNo, newNo;
                l >> e.recno >> id >> oldNo >> newNo;
                if (!l) return false;
                e.id = rt::Decimal::parse(id).value_or(rt::Decimal()).to_double();
                e.oldNo = rn_unhex(oldNo);
                e.newNo = rn_unhex(newNo);
                in.run.push_back(std::move(e));
            } else if (kind == "END") {
                ended = true;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return ended;
}

// The live lines of a journal (record numbers), through the lines' JURNAL_ID order.
std::vector<uint32_t> rn_lines_of(WorkArea& l, double id) {
    std::vector<uint32_t> out;
    const int jid = l.fieldPos("JURNAL_ID");
    if (jid <= 0 || !dbaccess::order_exists(l, "JURNAL_ID")) return out;
    kvset::set_order(l, "JURNAL_ID");
    if (!l.seek(FieldValue(id), false)) return out;
    for (; !l.eof() && l.getNumber(jid) == id; l.skip()) out.push_back(l.recno());
    return out;
}

bool rn_commit(WorkArea& a) {
    for (int i = 1; i <= 10; ++i) {
        try {
            a.commit(true);
            return true;
        } catch (const std::exception&) {
        }
        dbaccess::retry_pause(static_cast<uint32_t>(i * 20));
    }
    return false;
}

// Writes the run's numbers and stamps; a header whose ID is not the intent's is left
// alone (it cannot be the journal planned). With `locks`, rows not held yet are locked
// (replay); FALSE when one could not be locked or written.
// Why the last rn_apply of this thread stopped (a row or an index another workstation
// holds, as the user reads it); empty when it did not.
thread_local std::string g_rnWhy;

// The row another workstation kept from a run's write.
bool rn_kept(WorkArea& a, uint32_t recno) {
    g_rnWhy = a.alias() + ", " + RECORDHOLDERTEXT(a, recno);
    return false;
}

bool rn_apply(const RnIntent& in, WorkArea& h, WorkArea& l, JOURNALROWLOCKS* locks,
              const std::function<void(RENUMBERSTEP)>& hook, const std::function<void(size_t, size_t)>& progress) {
    g_rnWhy.clear();
    const int no = h.fieldPos("NO"), id = h.fieldPos("ID"), by = h.fieldPos("UBAH_OLEH"),
              on = h.fieldPos("TGL_UBAH"), at = h.fieldPos("JAM_UBAH");
    const int jurnNo = l.fieldPos("JURN_NO");
    if (no <= 0 || id <= 0) return false;
    try {
        for (size_t i = 0; i < in.run.size(); ++i) {
            const RENUMBERENTRY& e = in.run[i];
            if (progress) progress(i + 1, in.run.size());
            if (e.recno == 0 || e.recno > h.lastRec()) continue;
            h.goTo(e.recno);
            if (h.getNumber(id) != e.id) continue;
            if (locks && !locks->TAKE(h, e.recno)) return rn_kept(h, e.recno);
            h.goTo(e.recno);
            h.putString(no, e.newNo);
            if (by > 0) h.putDecimal(by, rt::Decimal::from_double(in.user));
            if (on > 0) h.putDate(on, in.date);
            if (at > 0) h.putString(at, in.time);
            if (jurnNo > 0) {
                const std::string lineNo = rt::rtrim(e.newNo.substr(0, std::min<size_t>(e.newNo.size(), 8)));
                for (uint32_t r : rn_lines_of(l, e.id)) {
                    if (locks && !locks->TAKE(l, r)) return rn_kept(l, r);
                    l.goTo(r);
                    l.putString(jurnNo, lineNo);
                }
            }
            if (hook) hook(RENUMBERSTEP::JOURNAL_WRITTEN);
        }
    } catch (const DbfError& e) {
        g_rnWhy = e.message(kv::english());
        return false;
    } catch (const std::exception&) {
        return false;
    }
    return rn_commit(h) && rn_commit(l);
}

std::string rn_folder(const std::string& headerAlias) {
    if (WorkArea* a = WorkAreas::global().find(headerAlias))
        return std::filesystem::path(a->table().path()).parent_path().string();
    return {};
}

}  // namespace

// ---------------------------------------------------------------- planner

RENUMBERSPLIT RENUMBERSPLITNO(const std::string& number) {
    const std::string s = rt::rtrim(number);
    size_t i = s.size();
    while (i > 0 && rn_digit(s[i - 1])) --i;
    return {s.substr(0, i), s.substr(i)};
}

std::string RENUMBERQUESTION(const std::string& chosenNo, bool includeChosen) {
    const std::string no = rt::rtrim(chosenNo);
    const RENUMBERSPLIT sp = RENUMBERSPLITNO(no);
    unsigned long long v = 0;
    try {
        v = std::stoull(sp.digits);
    } catch (const std::exception&) {
    }
    const size_t w = sp.digits.size();
    const std::string sep = "   >>>   ";
    const std::string blank(no.size(), ' ');
    const unsigned long long first = includeChosen ? v + 1 : v;
    std::string example = no + sep + sp.prefix + rn_digits(first, w) + "\r\n";
    example += blank + sep + sp.prefix + rn_digits(first + 1, w) + "\r\n";
    example += blank + sep + sp.prefix + rn_digits(first + 2, w) + "\r\n";
    example += "...";
    if (kv::english())
        return (includeChosen ? "This process will add 1 digit to journal number: " + no + " and above."
                              : "This process will add 1 digit after journal number: " + no) +
               "\r\n" + example + "\r\nContinue process ?";
    return (includeChosen ? "Proses ini bertujuan untuk menambah 1 digit nomor jurnal pada nomor: " + no + " dan seterusnya."
                          : "Proses ini bertujuan untuk menambah 1 digit nomor jurnal setelah nomor: " + no) +
           "\r\n" + example + "\r\nLanjut proses ini ?";
}

RENUMBERPLANNED RENUMBERPLAN(const std::vector<RENUMBERJOURNAL>& journals, const RENUMBERQUERY& q) {
    RENUMBERPLANNED out;
    const std::string chosen = rt::rtrim(q.chosenNo);
    const RENUMBERSPLIT sp = RENUMBERSPLITNO(chosen);
    if (sp.digits.empty()) {
        out.problem = RENUMBERPROBLEM::NODIGITS;
        out.message = rn_say("Maaf, proses ini hanya bisa pada No Jurnal yang ada angkanya !",
                             "Sorry, this process only apply to numeric Journal Number !");
        return out;
    }
    // The journals of the chosen one's numbering period, in the order of the tag used.
    const std::string suffix = DB_NO_EXTRA(q.chosenDate, q.scope);
    const size_t width = static_cast<size_t>(std::max(q.noWidth, 1));
    std::vector<const RENUMBERJOURNAL*> period;
    for (const RENUMBERJOURNAL& j : journals)
        if (DB_NO_EXTRA(j.tanggal, q.scope) == suffix) period.push_back(&j);
    auto key = [&](const RENUMBERJOURNAL& j) {
        const std::string no = rn_pad_right(rt::upper(rt::rtrim(j.no)), width);
        return q.byDate ? j.tanggal.dtos() + no : no;
    };
    std::stable_sort(period.begin(), period.end(), [&](const RENUMBERJOURNAL* a, const RENUMBERJOURNAL* b) {
        const std::string ka = key(*a), kb = key(*b);
        return ka != kb ? ka < kb : a->recno < b->recno;
    });
    const std::string chosenUpper = rt::upper(chosen);
    size_t at = period.size();
    for (size_t i = 0; i < period.size() && at == period.size(); ++i)
        if (rt::upper(rt::rtrim(period[i]->no)) == chosenUpper && (!q.byDate || period[i]->tanggal == q.chosenDate))
            at = i;
    if (at == period.size()) return out;  // renumbered or deleted meanwhile: nothing to do
    // The prefix as the chosen journal stores it (its case kept).
    const RENUMBERSPLIT stored = RENUMBERSPLITNO(period[at]->no);
    if (!q.includeChosen) ++at;
    unsigned long long value = 0;
    try {
        value = std::stoull(stored.digits);
    } catch (const std::exception&) {
        out.problem = RENUMBERPROBLEM::TOOWIDE;
        out.message = rn_say("No Jurnal terlalu panjang untuk diproses !", "The journal number is too long to process !");
        return out;
    }
    std::vector<const RENUMBERJOURNAL*> members;
    for (size_t i = at; i < period.size(); ++i) {
        const RENUMBERJOURNAL& j = *period[i];
        if (j.sistem) continue;  // system journals keep their numbers
        if (j.no.compare(0, stored.prefix.size(), stored.prefix) != 0) continue;
        ++value;
        RENUMBERENTRY e;
        e.recno = j.recno;
        e.id = j.id;
        e.oldNo = rt::rtrim(j.no);
        // A value that needs more digits widens the digit part.
        e.newNo = stored.prefix + rn_digits(value, stored.digits.size());
        if (e.newNo.size() > width) {
            out.problem = RENUMBERPROBLEM::TOOWIDE;
            out.message = rn_say("No Jurnal baru ", "The new journal number ") + e.newNo +
                          rn_say(" lebih panjang dari ", " is longer than ") + std::to_string(width) +
                          rn_say(" karakter, proses dibatalkan !", " characters, the process was cancelled !");
            out.run.clear();
            return out;
        }
        out.run.push_back(std::move(e));
        members.push_back(&j);
    }
    // Only journals the user could correct.
    for (const RENUMBERJOURNAL* j : members) {
        const bool month = q.activeMonth == 0 || (j->tanggal.month() == q.activeMonth && j->tanggal.year() == q.activeYear);
        const bool own = q.seeAll || (j->inputOleh == q.user && (j->ubahOleh == 0 || j->ubahOleh == q.user));
        if (!month || !own) {
            out.problem = RENUMBERPROBLEM::NOTALLOWED;
            out.message = rn_say("Jurnal ", "Journal ") + rt::rtrim(j->no) + " (" + rt::dtoc(j->tanggal) + ") " +
                          (month ? rn_say("milik user lain", "belongs to another user")
                                 : rn_say("bukan data bulan ini", "is not current month data")) +
                          rn_say(", proses dibatalkan !", ", the process was cancelled !");
            out.run.clear();
            return out;
        }
    }
    // A new number a journal of the period outside the run already carries.
    std::set<uint32_t> inRun;
    for (const RENUMBERENTRY& e : out.run) inRun.insert(e.recno);
    std::set<std::string> newNumbers;
    for (const RENUMBERENTRY& e : out.run) newNumbers.insert(rt::upper(e.newNo));
    for (const RENUMBERJOURNAL* j : period) {
        if (inRun.count(j->recno)) continue;
        if (newNumbers.count(rt::upper(rt::rtrim(j->no)))) {
            out.problem = RENUMBERPROBLEM::CLASH;
            out.message = rn_say("No Jurnal baru ", "The new journal number ") + rt::rtrim(j->no) +
                          rn_say(" sudah dipakai jurnal lain tanggal ", " is already used by another journal dated ") +
                          rt::dtoc(j->tanggal) + rn_say(", proses dibatalkan !", ", the process was cancelled !");
            out.run.clear();
            return out;
        }
    }
    return out;
}

// ---------------------------------------------------------------- the run

std::string JOURNALRENUMBERINTENT(const std::string& folder) { return folder + "/JURNAL.RNO"; }

int JOURNALRENUMBERREPLAYLOCKED(const std::string& folder, const std::string& headerAlias,
                                const std::string& linesAlias) {
    g_rnWhy.clear();
    const std::string path = JOURNALRENUMBERINTENT(folder);
    if (folder.empty() || !std::filesystem::exists(path)) return 0;
    WorkArea* h = WorkAreas::global().find(headerAlias);
    WorkArea* l = WorkAreas::global().find(linesAlias);
    if (!h || !l) return -1;
    std::string text;
    if (!ownfile::read_all(path, text) && ownfile::refused(errno)) return -1;  // no plain file: never read nor removed
    RnIntent in;
    if (!rn_intent_parse(text, in)) {
        // Not an intent this program wrote whole: nothing of it was carried out.
        ownfile::remove(path);
        return 0;
    }
    // The readers of the books are kept out while the numbers change, as for a save
    // (a reader of this process, or readers that do not finish soon: left for later).
    JOURNALWRITEHOLD change, shown;
    if (!JOURNALWRITEHOLDTAKE(change, JOURNALWRITEKIND::CHANGE, folder, 2000) ||
        !JOURNALWRITEHOLDTAKE(shown, JOURNALWRITEKIND::NEW, folder, 2000))
        return -1;
    JOURNALROWLOCKS locks;
    const uint32_t keepH = h->recno(), keepL = l->recno();
    const std::string orderL = l->hasOrder() ? l->orderName() : std::string();
    const bool ok = rn_apply(in, *h, *l, &locks, {}, {});
    locks.RELEASE();
    if (orderL.empty()) l->setOrder(nullptr);
    else kvset::set_order(*l, orderL);
    h->goTo(keepH);
    l->goTo(keepL);
    if (!ok) return -1;
    ownfile::remove(path);
    return 1;
}

int JOURNALRENUMBERREPLAY(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias) {
    const std::string folder = rn_folder(headerAlias);
    if (folder.empty() || !std::filesystem::exists(JOURNALRENUMBERINTENT(folder))) return 0;
    // A run on another workstation holds the journal lock: the file is its own.
    JOURNALSAVELOCK lock(headerAlias);
    if (!lock.TAKE(3)) return -1;
    const int r = JOURNALRENUMBERREPLAYLOCKED(folder, headerAlias, linesAlias);
    if (r > 0)
        BOXINFO(owner, rn_say("Informasi", "Information"),
                rn_say("Penggantian No Jurnal yang terputus telah diselesaikan.",
                       "An interrupted change of journal numbers has been completed."));
    return r;
}

namespace {

RENUMBERRESULT journal_renumber(const OBJECT* owner, const RENUMBERRUN& run) {
    WorkArea* hp = WorkAreas::global().find(run.headerAlias);
    WorkArea* lp = WorkAreas::global().find(run.linesAlias);
    if (!hp || !lp) {
        BOXERROR(owner, rn_say("Tabel jurnal belum dibuka !", "The journal tables are not open !"));
        return RENUMBERRESULT::WRITEFAILED;
    }
    WorkArea& h = *hp;
    WorkArea& l = *lp;
    JOURNALSAVELOCK lock(run.headerAlias, JOURNALJOB::RENUMBERING);
    if (!lock.TAKE()) {
        BOXERROR(owner, lock.BUSYTEXT());
        return RENUMBERRESULT::LOCKFAILED;
    }
    // What an earlier write left is settled first; said as it stands when it cannot be
    // (the readers it waited for, or a row held), never as a save running elsewhere.
    if (JOURNALSAVERECOVERLOCKED(owner, lock, run.headerAlias, run.linesAlias, false) < 0) {
        BOXERROR(owner, JOURNALSETTLEFAILEDTEXT());
        return RENUMBERRESULT::LOCKFAILED;
    }
    if (JOURNALRENUMBERREPLAYLOCKED(lock.folder(), run.headerAlias, run.linesAlias) < 0) {
        // What kept the change left before from being finished: a row or an index held
        // elsewhere, else the readers or the lock file.
        BOXERROR(owner, g_rnWhy.empty() ? JOURNALRENUMBERREPLAYFAILEDTEXT()
                                        : rn_say("Penggantian No Jurnal yang belum selesai belum bisa diselesaikan: ",
                                                 "A change of journal numbers left unfinished could not be finished "
                                                 "yet: ") +
                                              g_rnWhy + rn_say(". Silakan coba lagi !", ". Please try again !"));
        return RENUMBERRESULT::LOCKFAILED;
    }
    const uint32_t keepH = h.recno();
    const std::string orderH = h.hasOrder() ? h.orderName() : std::string();
    const std::string orderL = l.hasOrder() ? l.orderName() : std::string();
    struct Restore {
        WorkArea& h;
        WorkArea& l;
        uint32_t rec;
        std::string oh, ol;
        ~Restore() {
            rt::quietly("putting back the journal headers' order", [&] {
                if (oh.empty()) h.setOrder(nullptr);
                else kvset::set_order(h, oh);
            });
            rt::quietly("putting back the journal lines' order", [&] {
                if (ol.empty()) l.setOrder(nullptr);
                else kvset::set_order(l, ol);
            });
            rt::quietly("putting back the journal header's record", [&] { h.goTo(rec); });
        }
    } restore{h, l, keepH, orderH, orderL};

    // Every live journal, read without locks (the journal lock keeps numbers still).
    std::vector<RENUMBERJOURNAL> all;
    {
        const int id = h.fieldPos("ID"), no = h.fieldPos("NO"), tgl = h.fieldPos("TANGGAL"),
                  sis = h.fieldPos("SISTEM"), del = h.fieldPos("TGL_HAPUS"), in = h.fieldPos("INPUT_OLEH"),
                  ub = h.fieldPos("UBAH_OLEH");
        if (id <= 0 || no <= 0 || tgl <= 0) return RENUMBERRESULT::WRITEFAILED;
        h.setOrder(nullptr);
        const uint32_t last = h.lastRec();
        for (uint32_t r = 1; r <= last; ++r) {
            if (run.progress && (r % 500 == 0 || r == last)) run.progress("#" + std::to_string(r));
            h.goTo(r);
            if (h.deleted() || (del > 0 && !h.getDate(del).empty())) continue;
            RENUMBERJOURNAL j;
            j.recno = r;
            j.id = h.getNumber(id);
            j.tanggal = h.getDate(tgl);
            if (j.id == 0 || j.tanggal.empty()) continue;
            j.no = rt::rtrim(h.getString(no));
            j.sistem = sis > 0 && h.getLogical(sis);
            j.inputOleh = in > 0 ? h.getNumber(in) : 0;
            j.ubahOleh = ub > 0 ? h.getNumber(ub) : 0;
            all.push_back(std::move(j));
        }
    }
    RENUMBERQUERY q;
    q.chosenNo = run.chosenNo;
    q.chosenDate = run.chosenDate;
    q.includeChosen = run.includeChosen;
    q.byDate = run.byDate;
    q.noWidth = h.field(h.fieldPos("NO")).length;
    if (const DBKONTRO* k = dbkontro_current()) {
        q.scope = k->WNOSECARA;
        q.activeMonth = k->WAKTIFBULAN;
        q.activeYear = k->WAKTIFTAHUN;
    }
    q.seeAll = JOURNALRIGHT(28);
    q.user = USERACTIVEGET();
    const RENUMBERPLANNED plan = RENUMBERPLAN(all, q);
    if (plan.problem != RENUMBERPROBLEM::NONE) {
        BOXERROR(owner, plan.message);
        return RENUMBERRESULT::REFUSED;
    }
    if (plan.run.empty()) return RENUMBERRESULT::NOTHING;

    // Every run journal and its lines locked before anything is written: rounds of
    // three tries; after a failed round the user may try again or give up (the
    // default), at most JOURNALDELETEROUNDS rounds. Giving up releases everything.
    JOURNALROWLOCKS locks;
    size_t next = 0;  // the first journal not locked yet
    std::string held;  // the journal kept, with how its row is held and by whom
    bool declined = false;
    for (int round = 1; round <= JOURNALDELETEROUNDS && next < plan.run.size(); ++round) {
        // The question says why; answered no it is the refusal's only box.
        if (round > 1 && !BOXASK(owner, rn_say("Lanjut?", "Continue?"),
                                 held + rn_say(".\r\nCoba lagi ?", ".\r\nTry again ?"), 2)) {
            declined = true;
            break;
        }
        for (int attempt = 1; attempt <= 3 && next < plan.run.size(); ++attempt) {
            if (attempt > 1) dbaccess::retry_pause(static_cast<uint32_t>(attempt * 200));
            for (; next < plan.run.size(); ++next) {
                const RENUMBERENTRY& e = plan.run[next];
                WorkArea* keptBy = nullptr;
                uint32_t keptRow = 0;
                if (!locks.TAKE(h, e.recno)) {
                    keptBy = &h;
                    keptRow = e.recno;
                } else {
                    for (uint32_t r : rn_lines_of(l, e.id))
                        if (!locks.TAKE(l, r)) {
                            keptBy = &l;
                            keptRow = r;
                            break;
                        }
                }
                if (keptBy) {
                    held = rn_say("Jurnal ", "Journal ") + e.oldNo +
                           rn_say(" sedang dipakai workstation lain: ", " is in use on another workstation: ") +
                           keptBy->alias() + ", " + RECORDHOLDERTEXT(*keptBy, keptRow);
                    break;
                }
            }
        }
    }
    if (next < plan.run.size()) {
        locks.RELEASE();
        if (!declined)
            BOXERROR(owner, rn_say("No Jurnal tidak diganti: ", "The journal numbers were not changed: ") + held + " !");
        return RENUMBERRESULT::CANCELLED;
    }

    // New numbers change journals in sight: the readers of the books finish first, and
    // are kept out until every number is written (so that no reader takes a header's
    // new number with its lines' old ones), as while a correction is carried out.
    const std::string folder = JOURNALHOLDFOLDER(h.table());
    JOURNALWRITEHOLD change, shown;
    if (!JOURNALWRITEHOLDTAKE(change, JOURNALWRITEKIND::CHANGE, folder, JOURNALREADERWAITSGET().change) ||
        !JOURNALWRITEHOLDTAKE(shown, JOURNALWRITEKIND::NEW, folder, JOURNALREADERWAITSGET().change)) {
        locks.RELEASE();
        BOXERROR(owner, rn_say("No Jurnal tidak diganti: ", "The journal numbers were not changed: ") +
                            JOURNALREADERSBUSYTEXT());
        return RENUMBERRESULT::LOCKFAILED;
    }
    RnIntent in;
    in.user = USERACTIVEGET();
    in.date = dbaccess::today();
    in.time = TIME24();
    in.run = plan.run;
    const std::string path = JOURNALRENUMBERINTENT(lock.folder());
    if (!REDOFILEWRITE(path, rn_intent_text(in))) {
        locks.RELEASE();
        BOXERROR(owner, rn_say("Catatan penggantian No Jurnal tidak bisa ditulis, tidak ada yang diubah !",
                               "The record of the change could not be written, nothing was changed !"));
        return RENUMBERRESULT::WRITEFAILED;
    }
    if (run.stepHook) run.stepHook(RENUMBERSTEP::INTENT_WRITTEN);
    const bool ok = rn_apply(in, h, l, nullptr, run.stepHook, [&](size_t i, size_t n) {
        if (run.progress) run.progress("Update #" + std::to_string(i) + "/" + std::to_string(n));
    });
    if (!ok) {
        // The intent stays: the next taker of the journal lock finishes the run.
        locks.RELEASE();
        BOXERROR(owner, rn_say("No Jurnal belum semua diganti", "Not every journal number was changed yet") +
                            (g_rnWhy.empty() ? std::string() : ": " + g_rnWhy) +
                            rn_say(".\r\nPenggantian itu diselesaikan pada pembukaan data berikutnya atau penggantian "
                                   "No Jurnal berikutnya !",
                                   ".\r\nThe change is finished at the next opening or the next change of journal "
                                   "numbers !"));
        return RENUMBERRESULT::WRITEFAILED;
    }
    if (run.stepHook) run.stepHook(RENUMBERSTEP::COMMITTED);
    ownfile::remove(path);
    locks.RELEASE();
    return RENUMBERRESULT::DONE;
}

}  // namespace

RENUMBERRESULT JOURNALRENUMBER(const OBJECT* owner, const RENUMBERRUN& run) {
    // An index another workstation holds is waited for once in the run (a long run's
    // short waits for others' writes do not add up to a refusal).
    CdxLockWait indexWait(CdxLockWait::Kind::UntilRefused);
    try {
        return journal_renumber(owner, run);
    } catch (const DbfError& e) {
        // Refused before its record of the change was written (the journals read
        // through an order another workstation holds): nothing was changed; the
        // journal lock and the rows are given back on the way out.
        BOXERROR(owner, rn_say("No Jurnal tidak diganti: ", "The journal numbers were not changed: ") +
                            e.message(kv::english()));
        return RENUMBERRESULT::LOCKFAILED;
    }
}
