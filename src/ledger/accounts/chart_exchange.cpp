/*
 * Moves a chart of accounts between two sets of data through a ZIP archive of four tables. The
 * export copies each table under its file lock into a staging folder and packs the copies. The
 * import unpacks and opens the archive under the I_ aliases, sorts its rows into new, existing and
 * rejected ones against the local tables, then writes the rows chosen by index. Archive IDs have
 * no meaning in the local data, so accounts, currencies and links are matched by code.
 * CHARTIMPORTOPEN must come first, since the later steps read the I_ areas, and sub ledgers are
 * sorted after the accounts are written, because they need their local account.
 */
#include "ledger/accounts/chart_exchange.h"
#include "platform/runtime/own_file.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "ledger/accounts/account_rules.h"
#include "ledger/accounts/account_usage.h"
#include "ledger/accounts/chart_locks.h"
#include "ledger/accounts/subledger_rules.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/zipfiles.h"

namespace {

std::string cx_say(const std::string& id, const std::string& en) { return kv::english() ? en : id; }

// An empty folder stays empty: adding a backslash would turn a relative name into one at the root
// of the drive.
std::string cx_slash(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

// Runs parallel to CHARTARCHIVETABLES: CHARTIMPORTOPEN opens table i under alias i, so both lists
// must keep the same order and length.
const char* const kImportAliases[] = {"I_KONTRO", "I_MAUANG", "I_PERKIR", "I_SUBLED"};

// A row counts as deleted by either sign, the table's own deletion mark or a filled TGL_HAPUS, so
// both are tested.
bool cx_live(WorkArea& a) { return !a.deleted() && kvset::date(a, "TGL_HAPUS").empty(); }

// Fills up with blanks but never cuts, so a text longer than the width goes through whole.
std::string cx_padr(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// FALSE asks the caller to stop. Without a progress function the work goes on to its end. The
// percentage is cut, not rounded: step 2 of 3 gives 66, and an empty table gives 0 instead of a
// division by zero.
bool cx_go(const CHARTPROGRESS& progress, const std::string& line, size_t i, size_t n) {
    if (!progress) return true;
    const int percent = n == 0 ? 0 : static_cast<int>(static_cast<double>(i) / static_cast<double>(n) * 100.0);
    return progress(line, percent);
}

// Copies a table file while its file lock is held (another workstation's write
// waits, and no write of one is half done).
bool cx_copy_locked(const OBJECT* owner, const std::string& sourceNative, const std::string& targetNative,
                    const std::string& name, int tries) {
    WorkAreas own;
    try {
        WorkArea& a = own.open(sourceNative, "EXPCOPY", {OpenMode::Shared, false});
        bool locked = false;
        // Makes tries + 1 attempts, so 0 tries still asks once and 2 tries ask three times. The
        // assignment inside the condition ends the loop at the first success, and each failed
        // attempt is followed by a pause that depends on its number.
        for (int attempt = 1; attempt <= tries + 1 && !(locked = a.lockFile()); ++attempt)
            dbaccess::retry_pause(dbaccess::lock_retry_ms(attempt));
        if (!locked) {
            BOXERROR(owner, cx_say("Tabel " + name + " sedang dikunci di workstation lain, export dibatalkan. "
                                   "Silakan coba lagi nanti.",
                                   "The table " + name + " is locked on another workstation, the export was "
                                   "stopped. Please try again later."));
            return false;
        }
        // The copy must lie between lockFile and unlockFile; its answer is kept so that the table
        // is unlocked and closed before a message box can wait for the user.
        const bool ok = ownfile::copy_file(sourceNative, targetNative);
        a.table().unlockFile();
        own.closeAll();
        if (!ok) {
            BOXERROR(owner, cx_say("Gagal menyalin file : ", "Failed copying file : ") + name + " !");
            return false;
        }
        return true;
    } catch (const DbfError& e) {
        // The area is closed before the message here too, so the table is not held open while the
        // box is on the screen.
        own.closeAll();
        BOXERROR(owner, cx_say("Gagal membuka file : ", "Failed opening file : ") + name + " !\r\n" + FAILURETEXT(e));
        return false;
    }
}

}  // namespace

const std::vector<std::string>& CHARTARCHIVETABLES() {
    // These names serve as the file names in the tables folder, the entry names in the archive and
    // the list of entries to unpack.
    static const std::vector<std::string> names = {"G_KONTRO.DU2", "G_MAUANG.DU2", "G_PERKIR.DU2", "G_SUBLED.DU2"};
    return names;
}

std::string CHARTIMPORTLISTS::codeOf(uint32_t id) const {
    // The binary search needs the list in rising ID order, which CHARTCLASSIFYACCOUNTS sets up.
    // With IDs 3, 7 and 9, a search for 8 stops at 9, does not match and gives an empty code. For
    // a repeated ID the first record of the archive answers.
    const auto it = std::lower_bound(all.begin(), all.end(), id,
                                     [](const CHARTIMPORTID& a, uint32_t v) { return a.ID < v; });
    return it != all.end() && it->ID == id ? it->KODE : std::string();
}

// ---------------------------------------------------------------- export

bool CHARTEXPORTWRITE(const OBJECT* owner, const std::string& targetFolder, int lockTries) {
    std::string error;
    // The copies go into a folder of their own, so that packing, which may take long, runs without
    // a lock on the live tables.
    const std::string staging = kvzip::make_private_folder(kv::user_data_folder() + "/Temp", "expgl-", error);
    if (staging.empty()) {
        BOXERROR(owner, cx_say("Gagal membuat folder : ", "Failed creating folder : ") +
                            cp1252::from_utf8(kv::user_data_folder() + "/Temp") + " !\r\n" + error);
        return false;
    }
    const std::string db = cx_slash(kvset::tables_folder());
    std::vector<kvzip::Source> sources;
    bool ok = true;
    for (const std::string& name : CHARTARCHIVETABLES()) {
        if (!VOFILE(db + name)) {
            BOXERROR(owner, cx_say("File tidak ditemukan : ", "File not found : ") + db + name + " !");
            // The first missing or locked table ends the export, because an archive with fewer
            // than the four tables could not be opened by the import. The loop is left with break,
            // not return, so that the staging folder is still removed below.
            ok = false;
            break;
        }
        const std::string copy = staging + "/" + name;
        if (!cx_copy_locked(owner, native_path(db + name), copy, name, lockTries)) {
            ok = false;
            break;
        }
        sources.push_back({name, copy});
    }
    const std::string target = cx_slash(targetFolder) + CHARTARCHIVENAME;
    if (ok) {
        const kvzip::Result r = kvzip::compress(native_path(target), sources);
        if (!r.ok) {
            BOXERROR(owner, cx_say("Gagal membuat file ZIP : ", "Failed creating ZIP file : ") + target + " !\r\n" +
                                r.entry + "\r\n" + r.error);
            ok = false;
        }
    }
    // Reached after success and after failure alike, once the staging folder exists.
    kvzip::remove_flat_folder(staging);
    return ok;
}

// ---------------------------------------------------------------- import: the archive

bool CHARTIMPORTOPEN(const OBJECT* owner, const std::string& archive, CHARTIMPORTSOURCE& source) {
    // Drops what an earlier open left behind, so that the aliases are free and its unpacked folder
    // does not stay on the disk.
    CHARTIMPORTCLOSE(source);
    const std::string folder = ZIPUNCOMPRESSSELECTED(owner, archive, CHARTARCHIVETABLES());
    if (folder.empty()) return false;
    // Stored before the tables are opened, because CHARTIMPORTCLOSE finds the folder to remove
    // through it when an open fails.
    source.folder = folder;
    {
        // Opening tables changes the selected area; this puts the caller's selection back at the
        // end of the block.
        ALIASSELECT keep(VOALIAS());
        const std::vector<std::string>& names = CHARTARCHIVETABLES();
        for (size_t i = 0; i < names.size(); ++i) {
            if (!VOOPEN2(names[i], kImportAliases[i], {}, folder, false, false)) {
                CHARTIMPORTCLOSE(source);
                return false;
            }
        }
    }
    WorkArea& k = kvset::need("I_KONTRO");
    k.goTop();
    // An archive with an empty control table counts as version 0, and so does local data without a
    // current control record.
    const uint32_t imported = static_cast<uint32_t>(k.eof() ? 0 : kvset::num(k, "VERSI"));
    const DBKONTRO* current = dbkontro_current();
    const uint32_t here = current ? current->DWVERSI : 0;
    // Only an equal version is taken: an older archive is refused just as a newer one, since
    // fields are later copied from table to table with no conversion.
    if (imported != here) {
        BOXERROR(owner, cx_say("Versi Data Import tidak cocok dengan Versi Data saat ini !",
                               "Import Data Version does not match to Current Data Version !") +
                            "\r\n" + std::to_string(imported) + " <> " + std::to_string(here));
        CHARTIMPORTCLOSE(source);
        return false;
    }
    return true;
}

void CHARTIMPORTCLOSE(CHARTIMPORTSOURCE& source) {
    // The areas are closed before the folder goes, because Windows does not remove files that are
    // still open. Clearing the folder name afterwards lets a second call pass without removing
    // anything.
    for (const char* alias : kImportAliases) VOCLOSEAREA(alias);
    if (!source.folder.empty()) ZIPREMOVEFOLDER(source.folder);
    source.folder.clear();
}

// ---------------------------------------------------------------- import: sorting

CHARTIMPORTLISTS CHARTCLASSIFYACCOUNTS(const std::string& perkirAlias, const CHARTPROGRESS& progress) {
    CHARTIMPORTLISTS out;
    WorkArea& ip = kvset::need("I_PERKIR");
    WorkArea& im = kvset::need("I_MAUANG");
    WorkArea& lm = kvset::need("G_MAUANG");
    WorkArea& lp = kvset::need(perkirAlias);
    // Both local areas are moved and reordered by the seeks below, so their places are held for
    // the caller.
    AREASPOT spotM(lm.alias()), spotP(lp.alias());
    // The exported currencies: the first row of each ID, in record order.
    std::map<uint32_t, std::string> currencies;
    for (im.goTop(); !im.eof(); im.skip(1))
        currencies.emplace(static_cast<uint32_t>(kvset::num(im, "ID")), kvset::str(im, "KODE"));
    const bool en = kv::english();
    const size_t count = ip.lastRec();
    for (ip.goTop(); !ip.eof(); ip.skip(1)) {
        const uint32_t recno = ip.recno();
        // Progress follows the record number, not the count of live rows, so deleted records move
        // it forward as well. After a cancel the lists hold the rows sorted so far and are still
        // put in order.
        if (!cx_go(progress, "#No : " + std::to_string(recno) + " / " + std::to_string(count), recno, count)) {
            out.cancelled = true;
            break;
        }
        if (!cx_live(ip)) continue;
        CHARTIMPORTACCOUNT row;
        row.RECORD = recno;
        row.HEADER = kvset::logical(ip, "HEADER") ? "(H)" : "(D)";
        // The code is kept in the form PERKIR_KODE gives, which is also the key for the local seek
        // and the text that the later steps compare.
        row.KODE = PERKIR_KODE(kvset::trimmed(ip, "KODE"));
        row.NAMA = kvset::trimmed(ip, en ? "NAMA_ENG" : "NAMA");
        row.CATATAN = kvset::trimmed(ip, "CATATAN");
        const auto cur = currencies.find(static_cast<uint32_t>(kvset::num(ip, "MAUANG_ID")));
        // The account carries the archive's currency ID, which is turned into a code here.
        // Currency 2 of the archive may be currency 5 in the local data; only the code tells that
        // they are the same.
        row.MAUANG = cur == currencies.end() ? std::string() : cur->second;
        kvset::set_order(lm, "KODE");
        const std::string code = rt::upper(rt::rtrim(row.MAUANG));
        // An account whose currency is not in the archive or not in the local table is rejected.
        // The empty code is tested first, so it never reaches the seek.
        if (code.empty() || !kvset::seek(lm, code, false)) {
            out.reject.push_back(row);
        } else {
            kvset::set_order(lp, "KODE");
            if (kvset::seek(lp, row.KODE, false)) {
                // Keeps the local record number for the write. The table is shared, so
                // CHARTIMPORTACCOUNTS checks that record again before it uses it.
                row.RECPERKIR = lp.recno();
                out.timpa.push_back(row);
            } else {
                out.baru.push_back(row);
            }
        }
        // Rejected accounts are listed here too, so that a link or a sub ledger that names one can
        // still be turned into a code, which may exist in the local chart.
        out.all.push_back({static_cast<uint32_t>(kvset::num(ip, "ID")), row.KODE});
    }
    // The order codeOf relies on. The sort is stable, so equal IDs stay in record order.
    std::stable_sort(out.all.begin(), out.all.end(),
                     [](const CHARTIMPORTID& a, const CHARTIMPORTID& b) { return a.ID < b.ID; });
    const auto byCode = [](const CHARTIMPORTACCOUNT& a, const CHARTIMPORTACCOUNT& b) { return a.KODE < b.KODE; };
    std::stable_sort(out.baru.begin(), out.baru.end(), byCode);
    std::stable_sort(out.timpa.begin(), out.timpa.end(), byCode);
    std::stable_sort(out.reject.begin(), out.reject.end(), byCode);
    return out;
}

CHARTIMPORTSUBLISTS CHARTCLASSIFYSUBLEDGERS(const CHARTIMPORTLISTS& accounts, const std::string& perkirAlias,
                                            const std::string& subledAlias, const CHARTPROGRESS& progress) {
    CHARTIMPORTSUBLISTS out;
    WorkArea& is = kvset::need("I_SUBLED");
    WorkArea& lp = kvset::need(perkirAlias);
    WorkArea& ls = kvset::need(subledAlias);
    AREASPOT spotP(lp.alias()), spotS(ls.alias());
    const bool en = kv::english();
    const int idWidth = std::max(1, kvset::field_len(ls, "PERKIR_ID"));
    const size_t codeWidth = static_cast<size_t>(std::max(1, kvset::field_len(ls, "KODE")));
    const size_t count = is.lastRec();
    for (is.goTop(); !is.eof(); is.skip(1)) {
        const uint32_t recno = is.recno();
        if (!cx_go(progress, "#No : " + std::to_string(recno) + " / " + std::to_string(count), recno, count)) {
            out.cancelled = true;
            break;
        }
        if (!cx_live(is)) continue;
        // Two steps lead to the local account: the archive's account ID gives a code, and the code
        // gives the local row. If archive ID 12 has the code of local account 40, the sub ledger
        // goes under 40.
        const std::string accountCode = accounts.codeOf(static_cast<uint32_t>(kvset::num(is, "PERKIR_ID")));
        if (accountCode.empty()) continue;
        kvset::set_order(lp, "KODE");
        // A sub ledger without a local account, or whose account does not take sub ledgers, is
        // left out of both lists. This is why the accounts have to be written before this sort: a
        // new account is found only then.
        if (!kvset::seek(lp, accountCode, false)) continue;
        if (!kvset::logical(lp, "SUBLED")) continue;
        CHARTIMPORTSUBLEDGER row;
        row.RECORD = recno;
        row.PERKIR_ID = static_cast<uint32_t>(kvset::num(lp, "ID"));
        row.PERKIR_KD = accountCode;
        row.KODE = kvset::str(is, "KODE");
        row.NAMA = kvset::trimmed(is, en ? "NAMA_ENG" : "NAMA");
        kvset::set_order(ls, "PER_KODE");
        // Must match the PER_KODE order: the account ID with leading zeros, then the code in
        // capitals filled with blanks. With both fields 5 wide, account 40 and code ab1 give
        // 00040AB1 and two blanks.
        const std::string key = kvset::padl0(row.PERKIR_ID, idWidth) + cx_padr(rt::upper(rt::rtrim(row.KODE)), codeWidth);
        if (kvset::seek(ls, key, false)) {
            row.RECSUBLED = ls.recno();
            out.timpa.push_back(row);
        } else {
            out.baru.push_back(row);
        }
    }
    const auto byKey = [](const CHARTIMPORTSUBLEDGER& a, const CHARTIMPORTSUBLEDGER& b) {
        // Sorts by account code first and then by sub-ledger code, with capitals and small letters
        // treated alike.
        return a.PERKIR_KD + rt::upper(a.KODE) < b.PERKIR_KD + rt::upper(b.KODE);
    };
    std::stable_sort(out.baru.begin(), out.baru.end(), byKey);
    std::stable_sort(out.timpa.begin(), out.timpa.end(), byKey);
    return out;
}

// ---------------------------------------------------------------- import: writing

namespace {

const std::vector<std::string>& cx_account_skips() {
    // Fields that must not come over from the archive as they are. IDs, the currency and links
    // hold numbers of the other data, the user, date and time stamps tell of work done there, and
    // SUBLED depends on the sub ledgers that exist locally.
    static const std::vector<std::string> names = {
        "ID",       "MAUANG_ID", "PERKIR_1",  "PERKIR_2", "INPUT_OLEH", "UBAH_OLEH", "KUNCI_OLEH", "TGL_INPUT",
        "TGL_UBAH", "TGL_KUNCI", "JAM_INPUT", "JAM_UBAH", "JAM_KUNCI",  "PCOCTR_ID", "SUBLED"};
    return names;
}

// A link waits here until the account rows are done, because its target may be a new account that
// is written later in the same run.
struct CxLink {
    uint32_t recno;       // the written account in the local chart
    std::string target;   // display code of the exported linked account
    std::string owner;    // display code of the written account
    int which;            // 1 or 2
};

// The editor's rules for an imported account; empty when it may be written.
std::string cx_account_refusal(WorkArea& ip, WorkArea& lp, const std::string& perkirAlias, bool isNew,
                               uint32_t localRecno, uint16_t currencyId) {
    const std::string code = kvset::trimmed(ip, "KODE");
    const uint16_t group = PERKIR_GROUP(code);
    // The full code is five characters including the leading one for the group. The form takes the
    // rest by itself, so 11010 is checked as 1010 together with its group.
    if (code.size() != 5 || group == 0)
        return cx_say("kode perkiraan tidak sah untuk golongan di data ini", "the account code fits no group here");
    ACCOUNTFORM f;
    f.newData = isNew;
    f.recno = localRecno;
    f.group = group;
    f.header = kvset::logical(ip, "HEADER");
    f.kode = code.substr(1);
    f.nama = kvset::str(ip, "NAMA");
    f.namaEng = kvset::str(ip, "NAMA_ENG");
    f.type = static_cast<uint16_t>(kvset::num(ip, "GOLONGAN"));
    f.currency = currencyId;
    f.multiCurrencyTable = true;
    f.typeCount = ACCOUNTTYPESOF(group).size();
    const std::vector<ACCOUNTCHECK> checks = ACCOUNTFIELDCHECKS(f, perkirAlias);
    // Only the first broken rule is reported, so an account that breaks several shows the next one
    // at the next import.
    if (!checks.empty()) return rt::rtrim(checks.front().message);
    // A header carries no type of its own to check; a detail account must have one of the types
    // its group offers.
    if (!f.header) {
        const std::vector<uint16_t> types = ACCOUNTTYPESOF(group);
        if (std::find(types.begin(), types.end(), f.type) == types.end())
            return cx_say("golongan perkiraan tidak boleh untuk kelompok ini", "the account type is not allowed in its group");
    }
    // A new account has no journal lines yet, so the rules below concern only an account that is
    // overwritten. They compare the archive row with the local row on which the caller has placed
    // lp.
    if (isNew) return {};
    const uint32_t id = static_cast<uint32_t>(kvset::num(lp, "ID"));
    if (!PERKIRUSED(id)) return {};
    const bool sameHeader = kvset::logical(lp, "HEADER") == f.header;
    const bool sameType = static_cast<uint16_t>(kvset::num(lp, "GOLONGAN")) == f.type;
    const bool sameCurrency = static_cast<uint16_t>(kvset::num(lp, "MAUANG_ID")) == currencyId;
    const bool sameMulti = kvset::logical(lp, "MULTI_CUR") == kvset::logical(ip, "MULTI_CUR");
    // Once journal lines use the account, these four values must stay, since the booked lines were
    // made under them. Names and notes may still change.
    if (sameHeader && sameType && sameCurrency && sameMulti) return {};
    std::string what;
    const auto add = [&](bool same, const char* id, const char* en) {
        // Lists the differing values with commas: a changed header flag and a changed currency
        // give "header/detail, currency".
        if (!same) what += (what.empty() ? "" : ", ") + cx_say(id, en);
    };
    add(sameHeader, "header/detail", "header/detail");
    add(sameType, "golongan", "type");
    add(sameCurrency, "mata uang", "currency");
    add(sameMulti, "multi mata uang", "multi-currency");
    return cx_say("perkiraan sudah dipakai di jurnal, tidak boleh diubah: ",
                  "the account is used in journals and may not change its ") +
           what;
}

// The editor's link rules for the target of link `which` of the account at `recno`;
// empty when the target may be linked.
std::string cx_link_refusal(WorkArea& lp, uint32_t recno, int which, uint32_t targetRecno) {
    // The area is moved twice here, first to the account that takes the link and then to its
    // target, so a caller must read what it needs from lp beforehand.
    lp.goTo(recno);
    ACCOUNTSTATEIN in;
    const std::string code = kvset::trimmed(lp, "KODE");
    in.group = PERKIR_GROUP(code);
    in.detail = !kvset::logical(lp, "HEADER");
    in.type = static_cast<uint16_t>(kvset::num(lp, "GOLONGAN"));
    in.currency = static_cast<uint16_t>(kvset::num(lp, "MAUANG_ID"));
    in.typeCount = ACCOUNTTYPESOF(in.group).size();
    in.multiCurrencyTable = true;
    // The rules come from the same state the editor derives from group, type and currency, so the
    // import cannot accept a link the editor would not offer.
    const ACCOUNTSTATE s = ACCOUNTSTATEOF(in);
    if (!s.linksEnabled)
        return cx_say("perkiraan ini tidak memakai perkiraan terkait", "the account takes no linked accounts");
    lp.goTo(targetRecno);
    const std::vector<uint16_t>& groups = which == 1 ? s.firstLinkGroups : s.secondLinkGroups;
    const uint16_t tg = PERKIR_GROUP(kvset::trimmed(lp, "KODE"));
    const uint16_t tc = static_cast<uint16_t>(kvset::num(lp, "MAUANG_ID"));
    // The target must be a detail account in one of the groups, where an empty list admits each
    // group. If only the base currency is allowed, its currency ID must be 1; if a currency filter
    // is set, it must be equal. With filter 3, a target in currency 2 is refused.
    const bool ok = !kvset::logical(lp, "HEADER") &&
                    (groups.empty() || std::find(groups.begin(), groups.end(), tg) != groups.end()) &&
                    (!s.linksBaseCurrencyOnly || tc == 1) && (s.linksCurrencyFilter == 0 || tc == s.linksCurrencyFilter);
    return ok ? std::string()
              : cx_say("perkiraan terkait tidak memenuhi aturan editor", "the linked account breaks the editor's rules");
}

// Record IDs not held by any row of the table (soft-deleted ones too), from the counter.
class CxIds {
public:
    explicit CxIds(WorkArea& a) {
        // Writes pending changes out first, so that the fresh read of each record below also meets
        // rows this program has just changed.
        a.flush();
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            dbaccess::FreshRecord rec(a, r);
            // Rows with a deletion date are not left out: their ID is still in the table and must
            // not be given to a second row.
            if (rec.valid()) used_.insert(rec.number("ID"));
        }
    }
    // Draws from the counter until it gives an ID that no row holds. With 5 in the table and a
    // counter that gives 5 and then 6, the answer is 6. The answer 0 means that no ID could be
    // had, and both callers then stop the run.
    uint32_t next(const OBJECT* owner, const std::string& alias, int code) {
        for (int guard = 0; guard < 100000; ++guard) {
            double id = 0;
            {
                ALIASSELECT sel(alias);
                id = TABLEIDEXIN(owner, "ID", code, "G_TABLID", "alias : " + alias);
            }
            {
                ALIASSELECT counter("G_TABLID");
                // The counter is unlocked after each draw, so that other workstations can take IDs
                // while the import goes on.
                if (counter.ok()) VOUNLOCKDB();
            }
            if (id == 0) return 0;
            // The insert both tests and reserves the ID, so one run cannot hand it out twice even
            // if the counter repeats.
            if (used_.insert(id).second) return static_cast<uint32_t>(id);
        }
        return 0;
    }

private:
    std::set<double> used_;
};

}  // namespace

// Works in three stages: new accounts, existing accounts, then the links. The indexes point into
// lists.baru and lists.timpa, and at() throws for one out of range. A row that breaks a rule is
// noted and the run goes on; a failed write ends it, and the rows written until then stay.
CHARTIMPORTRESULT CHARTIMPORTACCOUNTS(const OBJECT* owner, const CHARTIMPORTLISTS& lists,
                                      const std::vector<size_t>& newRows, const std::vector<size_t>& existingRows,
                                      const std::string& perkirAlias, const std::string& subledAlias,
                                      const CHARTPROGRESS& progress, int lockTries) {
    CHARTIMPORTRESULT res;
    WorkArea& ip = kvset::need("I_PERKIR");
    WorkArea& lp = kvset::need(perkirAlias);
    WorkArea& lm = kvset::need("G_MAUANG");
    AREASPOT spotP(lp.alias()), spotM(lm.alias());
    std::vector<CxLink> links;
    CxIds ids(lp);

    // FALSE: a write failed and the run stops.
    const auto write_one = [&](const CHARTIMPORTACCOUNT& row, bool isNew) -> bool {
        // TRUE is also the answer for a refused row, whose reason stands in res.refused.
        ip.goTo(row.RECORD);
        // The currency by its code, looked up again: it may have gone meanwhile.
        kvset::set_order(lm, "KODE");
        const std::string mu = rt::upper(rt::rtrim(row.MAUANG));
        if (mu.empty() || !kvset::seek(lm, mu, false)) {
            res.refused.push_back(row.KODE + ": " +
                                  cx_say("mata uang " + mu + " tidak ada", "currency " + mu + " does not exist"));
            return true;
        }
        const uint16_t currencyId = static_cast<uint16_t>(kvset::num(lm, "ID"));
        uint32_t localRecno = 0;
        if (!isNew) {
            lp.goTo(row.RECPERKIR);
            // The record number dates from the sort. The row must still exist, be live and carry
            // the same code, or the import would overwrite a different account.
            if (lp.eof() || !cx_live(lp) || PERKIR_KODE(kvset::trimmed(lp, "KODE")) != row.KODE) {
                res.refused.push_back(row.KODE + ": " +
                                      cx_say("perkiraan sudah dihapus", "the account has been deleted"));
                return true;
            }
            localRecno = row.RECPERKIR;
        }
        const std::string refusal = cx_account_refusal(ip, lp, perkirAlias, isNew, localRecno, currencyId);
        if (!refusal.empty()) {
            res.refused.push_back(row.KODE + ": " + refusal);
            return true;
        }
        const bool header = kvset::logical(ip, "HEADER");
        // Only a detail account of type GOL_PIUTANG may have sub ledgers, so the archive's SUBLED
        // flag is ignored for others.
        const bool allowSub = !header && static_cast<uint16_t>(kvset::num(ip, "GOLONGAN")) == GOL_PIUTANG;
        bool subled = allowSub && kvset::logical(ip, "SUBLED");
        if (!isNew) {
            lp.goTo(localRecno);
            const uint32_t id = static_cast<uint32_t>(kvset::num(lp, "ID"));
            // Sub ledgers that exist locally weigh more than the archive: the account must stay of
            // a kind that may have them, and its flag stays on even if the archive has it off.
            if (kvset::area(subledAlias) && !SUBLEDGERLOAD(subledAlias, id).empty()) {
                if (!allowSub) {
                    res.refused.push_back(row.KODE + ": " +
                                          cx_say("perkiraan ini punya sub ledger, harus tetap perkiraan Detail "
                                                 "golongan Piutang/Hutang",
                                                 "the account has sub ledgers and must stay a detail AR/AP account"));
                    return true;
                }
                subled = true;  // never switched off while it has sub ledgers
            }
        }
        CHARTLOCKSET locks(owner, lockTries);
        uint32_t id = 0;
        if (isNew) {
            // Drawn before the append, so that a failed draw leaves no empty row in the chart.
            id = ids.next(owner, perkirAlias, 3);
            if (id == 0) return false;
        } else if (!locks.lock(perkirAlias, localRecno)) {
            res.refused.push_back(row.KODE + ": " + cx_say("record sedang dikunci di workstation lain",
                                                           "the record is locked on another workstation"));
            return true;
        }
        {
            ALIASSELECT sel(perkirAlias);
            if (isNew) {
                if (!VOAPPEND(owner, false, true)) return false;
                localRecno = lp.recno();
                // Hands the appended record to the lock set, so that the release after the commit
                // covers new and existing accounts in the same way.
                locks.adopt(lp.alias(), localRecno);
                VOFIELDPUT("ID", static_cast<double>(id));
                // A new row gets explicit zeros because the copy below skips these fields. An
                // existing account keeps its local values in them.
                VOFIELDPUT("PCOCTR_ID", 0.0);
                VOFIELDPUT("PERKIR_1", 0.0);
                VOFIELDPUT("PERKIR_2", 0.0);
            } else if (!VOGOTO(localRecno, false)) {
                return false;
            }
            VOFIELDGETPUT("I_PERKIR", cx_account_skips());
            // The local ID of the currency found by code, in place of the archive's ID that the
            // copy left out.
            VOFIELDPUT("MAUANG_ID", static_cast<double>(currencyId));
            VOFIELDPUT("SUBLED", subled);
            UPDATESECINFO(isNew);
            if (!VOCOMMITDB()) return false;
        }
        locks.release();
        ++res.written;
        // Links are gathered only after the commit, so a refused account leaves none behind.
        for (int which : {1, 2}) {
            const uint32_t exported = static_cast<uint32_t>(kvset::num(ip, which == 1 ? "PERKIR_1" : "PERKIR_2"));
            // No link in the archive is no order to clear one: an existing account keeps the link
            // it has.
            if (exported == 0) continue;
            const std::string target = lists.codeOf(exported);
            if (target.empty()) {
                res.links.push_back(row.KODE + ": " + cx_say("perkiraan terkait tidak ada di arsip",
                                                             "the linked account is not in the archive"));
                continue;
            }
            links.push_back({localRecno, target, row.KODE, which});
        }
        return true;
    };

    std::vector<std::pair<const CHARTIMPORTACCOUNT*, bool>> work;
    // New accounts come first. The entries point into the caller's lists, which are not changed
    // during the run.
    for (size_t i : newRows) work.push_back({&lists.baru.at(i), true});
    for (size_t i : existingRows) work.push_back({&lists.timpa.at(i), false});
    const size_t nNew = newRows.size(), nOld = existingRows.size();
    for (size_t w = 0; w < work.size(); ++w) {
        const bool isNew = work[w].second;
        // Each kind is counted from 1. With 3 new and 2 existing rows, w = 3 is shown as 1 of 2
        // under the second label.
        const size_t i = isNew ? w + 1 : w - nNew + 1;
        const size_t n = isNew ? nNew : nOld;
        if (!cx_go(progress, std::string(isNew ? "*1  #" : "*2  #") + std::to_string(i) + " / " + std::to_string(n),
                   i, n)) {
            res.cancelled = true;
            // The row at w has not been started yet, so the list of unwritten rows begins with it.
            // The return also leaves out the link stage.
            for (size_t k = w; k < work.size(); ++k) res.notWritten.push_back(work[k].first->KODE);
            return res;
        }
        const CHARTIMPORTACCOUNT& row = *work[w].first;
        if (isNew) {
            // Made meanwhile (by another workstation, or an earlier row of this run).
            kvset::set_order(lp, "KODE");
            // The sort found no such code, but it may exist by now. Writing the row would give the
            // chart two accounts with one code, so it is passed over without an entry in the
            // result.
            if (kvset::seek(lp, row.KODE, false)) continue;
        }
        if (!write_one(row, isNew)) {
            res.stopped = true;
            // Starts at w because the row whose write failed does not count as written.
            for (size_t k = w; k < work.size(); ++k) res.notWritten.push_back(work[k].first->KODE);
            return res;
        }
    }

    // The links by code, against the whole chart as it is now.
    for (int which : {1, 2}) {
        // All first links are handled before the second ones, each with a progress count of its
        // own.
        std::vector<const CxLink*> pass;
        for (const CxLink& l : links)
            if (l.which == which) pass.push_back(&l);
        for (size_t i = 0; i < pass.size(); ++i) {
            const CxLink& l = *pass[i];
            if (!cx_go(progress, std::string(which == 1 ? "*3  #" : "*4  #") + std::to_string(i + 1) + " / " +
                                     std::to_string(pass.size()),
                       i + 1, pass.size())) {
                res.cancelled = true;
                return res;
            }
            kvset::set_order(lp, "KODE");
            // The target is sought in the local chart, so an account that was there before serves
            // as well as one written in this run.
            if (!kvset::seek(lp, l.target, false)) {
                res.links.push_back(l.owner + ": " + cx_say("perkiraan terkait " + l.target + " tidak ada",
                                                            "the linked account " + l.target + " does not exist"));
                continue;
            }
            // Record number and ID are read now, because cx_link_refusal moves the area.
            const uint32_t targetRecno = lp.recno();
            const uint32_t targetId = static_cast<uint32_t>(kvset::num(lp, "ID"));
            const std::string why = cx_link_refusal(lp, l.recno, which, targetRecno);
            if (!why.empty()) {
                res.links.push_back(l.owner + " -> " + l.target + ": " + why);
                continue;
            }
            CHARTLOCKSET locks(owner, lockTries);
            if (!locks.lock(perkirAlias, l.recno)) {
                res.links.push_back(l.owner + " -> " + l.target + ": " +
                                    cx_say("record sedang dikunci di workstation lain",
                                           "the record is locked on another workstation"));
                continue;
            }
            ALIASSELECT sel(perkirAlias);
            VOFIELDPUT(which == 1 ? "PERKIR_1" : "PERKIR_2", static_cast<double>(targetId));
            if (!VOCOMMITDB()) {
                res.stopped = true;
                return res;
            }
            locks.release();
            ++res.linked;
        }
    }
    return res;
}

// The rows carry the local account ID that CHARTCLASSIFYSUBLEDGERS found, so lists must come from
// a sort against this same chart. Refusals, cancelling and failed writes are handled as for
// accounts, but there is no link stage.
CHARTIMPORTRESULT CHARTIMPORTSUBLEDGERS(const OBJECT* owner, const CHARTIMPORTSUBLISTS& lists,
                                        const std::vector<size_t>& newRows, const std::vector<size_t>& existingRows,
                                        const std::string& subledAlias, const CHARTPROGRESS& progress,
                                        int lockTries) {
    CHARTIMPORTRESULT res;
    WorkArea& is = kvset::need("I_SUBLED");
    WorkArea& ls = kvset::need(subledAlias);
    AREASPOT spotS(ls.alias());
    CxIds ids(ls);
    const int idWidth = std::max(1, kvset::field_len(ls, "PERKIR_ID"));
    const size_t codeWidth = static_cast<size_t>(std::max(1, kvset::field_len(ls, "KODE")));

    const auto write_one = [&](const CHARTIMPORTSUBLEDGER& row, bool isNew) -> bool {
        is.goTo(row.RECORD);
        const std::string code = rt::upper(rt::rtrim(kvset::str(is, "KODE")));
        const std::string label = row.PERKIR_KD + " / " + rt::rtrim(row.KODE);
        // The code the system keeps for itself is refused before the other checks, for new and
        // existing rows alike.
        if (code == SUBLEDGER_RESERVED_CODE) {
            res.refused.push_back(label + ": " + cx_say("kode 00000 dipakai sistem", "the code 00000 is reserved"));
            return true;
        }
        // The code must fill the whole field without a blank. With a width of 5, 00012 passes,
        // while AB1 is too short and A B12 has a gap.
        if (code.size() != codeWidth || code.find(' ') != std::string::npos) {
            res.refused.push_back(label + ": " + cx_say("kode sub ledger belum diisi lengkap",
                                                        "the sub-ledger code is not filled fully"));
            return true;
        }
        const std::string nama = rt::upper(rt::rtrim(kvset::str(is, "NAMA")));
        const std::string namaEng = rt::upper(rt::rtrim(kvset::str(is, "NAMA_ENG")));
        // Both languages need a name, whichever one the program is showing.
        if (nama.empty() || namaEng.empty()) {
            res.refused.push_back(label + ": " + cx_say("nama belum diisi", "empty name"));
            return true;
        }
        // Names must be unique within one account, in each language on its own and without regard
        // to capitals. The list is loaded again for each row, so it also holds what this run has
        // already written.
        for (const SUBLEDGERROW& r : SUBLEDGERLOAD(subledAlias, row.PERKIR_ID)) {
            // An overwritten sub ledger is not compared with itself, or an unchanged name would
            // refuse it.
            if (!isNew && r.RECORD == row.RECSUBLED) continue;
            if (rt::upper(rt::rtrim(r.NAMA)) == nama || rt::upper(rt::rtrim(r.NAMA_ENG)) == namaEng) {
                res.refused.push_back(label + ": " + cx_say("nama ini sudah dipakai sub ledger " + rt::rtrim(r.KODE),
                                                            "the name is already used by sub ledger " +
                                                                rt::rtrim(r.KODE)));
                return true;
            }
        }
        CHARTLOCKSET locks(owner, lockTries);
        uint32_t id = 0;
        if (isNew) {
            id = ids.next(owner, subledAlias, 4);
            if (id == 0) return false;
        } else {
            ls.goTo(row.RECSUBLED);
            // It may have been deleted since the sort, and writing into it would not bring it
            // back.
            if (ls.eof() || !cx_live(ls)) {
                res.refused.push_back(label + ": " + cx_say("sub ledger sudah dihapus", "the sub ledger has been deleted"));
                return true;
            }
            if (!locks.lock(subledAlias, row.RECSUBLED)) {
                res.refused.push_back(label + ": " + cx_say("record sedang dikunci di workstation lain",
                                                            "the record is locked on another workstation"));
                return true;
            }
        }
        ALIASSELECT sel(subledAlias);
        if (isNew) {
            if (!VOAPPEND(owner, false, true)) return false;
            locks.adopt(ls.alias(), ls.recno());
            VOFIELDPUT("ID", static_cast<double>(id));
        } else if (!VOGOTO(row.RECSUBLED, false)) {
            return false;
        }
        // Both IDs are numbers of the other data: the row keeps its local ID, and its account ID
        // is put below.
        VOFIELDGETPUT("I_SUBLED", {"ID", "PERKIR_ID"});
        // Has to follow the copy, which brings KODE over as the archive spells it. Put before, the
        // code in capitals would be overwritten.
        VOFIELDPUT("KODE", code);
        VOFIELDPUT("PERKIR_ID", static_cast<double>(row.PERKIR_ID));
        if (!VOCOMMITDB()) return false;
        locks.release();
        ++res.written;
        return true;
    };

    std::vector<std::pair<const CHARTIMPORTSUBLEDGER*, bool>> work;
    for (size_t i : newRows) work.push_back({&lists.baru.at(i), true});
    for (size_t i : existingRows) work.push_back({&lists.timpa.at(i), false});
    const size_t nNew = newRows.size(), nOld = existingRows.size();
    for (size_t w = 0; w < work.size(); ++w) {
        const bool isNew = work[w].second;
        const size_t i = isNew ? w + 1 : w - nNew + 1;
        const size_t n = isNew ? nNew : nOld;
        const CHARTIMPORTSUBLEDGER& row = *work[w].first;
        if (!cx_go(progress, std::string(isNew ? "*1  #" : "*2  #") + std::to_string(i) + " / " + std::to_string(n),
                   i, n)) {
            res.cancelled = true;
            for (size_t k = w; k < work.size(); ++k)
                res.notWritten.push_back(work[k].first->PERKIR_KD + " / " + rt::rtrim(work[k].first->KODE));
            return res;
        }
        if (isNew) {
            // Looks again with the same key as the sort, since the code may have been added under
            // this account meanwhile, also by an earlier row of this run. Such a row is skipped
            // without an entry in the result.
            kvset::set_order(ls, "PER_KODE");
            if (kvset::seek(ls, kvset::padl0(row.PERKIR_ID, idWidth) + cx_padr(rt::upper(rt::rtrim(row.KODE)), codeWidth),
                            false))
                continue;
        }
        if (!write_one(row, isNew)) {
            res.stopped = true;
            for (size_t k = w; k < work.size(); ++k)
                res.notWritten.push_back(work[k].first->PERKIR_KD + " / " + rt::rtrim(work[k].first->KODE));
            return res;
        }
    }
    return res;
}

std::string CHARTIMPORTREPORTTEXT(const CHARTIMPORTRESULT& r, const std::string& backup) {
    // An empty text tells the caller that there is nothing to report: each chosen row was written
    // or already there.
    if (r.refused.empty() && r.links.empty() && !r.stopped && !r.cancelled) return {};
    // Counts written rows only; filled links are not part of the number.
    std::string t = cx_say("Data yang ditulis: ", "Rows written: ") + std::to_string(r.written);
    if (!r.refused.empty()) {
        t += cx_say("\r\n\r\nTidak diimport:", "\r\n\r\nNot imported:");
        for (const std::string& s : r.refused) t += "\r\n" + s;
    }
    if (!r.links.empty()) {
        t += cx_say("\r\n\r\nPerkiraan terkait yang tidak diisi:", "\r\n\r\nLinked accounts left as they were:");
        for (const std::string& s : r.links) t += "\r\n" + s;
    }
    if (r.stopped || r.cancelled) {
        // A failed write takes precedence over a cancel in the wording.
        t += r.stopped ? cx_say("\r\n\r\nProses dihentikan karena penulisan gagal. Belum ditulis:",
                                "\r\n\r\nThe run stopped because a write failed. Not written:")
                       : cx_say("\r\n\r\nProses dibatalkan. Belum ditulis:", "\r\n\r\nThe run was cancelled. Not written:");
        for (const std::string& s : r.notWritten) t += "\r\n" + s;
        // The backup is named only for a run that did not reach its end. Refused rows alone do not
        // mention it, since the rest was written as planned.
        if (!backup.empty())
            t += cx_say("\r\n\r\nData sebelum import tersimpan di backup:\r\n",
                        "\r\n\r\nThe data before the import is kept in the backup:\r\n") +
                 backup;
    }
    return t;
}
