/*
 * Turns the values of the account editor into enabled controls, stored values and error messages,
 * and writes the result to the chart of accounts. One state function decides what a group, type
 * and currency permit; the value builder asks the same function, so a choice that depends on a
 * disabled control is replaced by its neutral value before it is stored. The save passes through
 * link check, field checks, sub-ledger refusal, locks and record IDs, and a failure in one of
 * these ends it. After that it writes the account, its sub ledgers, the account's sub-ledger flag
 * and finally the opening balances, because each of these steps needs the outcome of the one
 * before.
 */
#include "ledger/accounts/account_rules.h"

#include <algorithm>
#include <set>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/settings_tables.h"
#include "ledger/accounts/account_usage.h"
#include "ledger/accounts/chart_locks.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/msgbox.h"

// Groups other than 1 and 2, a number outside 1 to 8 included, fall through to the single type 0,
// so the list is never empty.
std::vector<uint16_t> ACCOUNTTYPESOF(uint16_t group) {
    if (group == 1) return {GOL_KAS, GOL_BANK, GOL_PERSEDIAAN, GOL_PIUTANG, GOL_AKTIVA, GOL_LAINNYA};
    if (group == 2) return {GOL_PIUTANG, GOL_LAINNYA};
    return {GOL_LAINNYA};
}

std::vector<uint16_t> ACCOUNTTYPESFOR(uint16_t group, bool used, uint16_t currentType) {
    std::vector<uint16_t> types = ACCOUNTTYPESOF(group);
    // Removing keeps the order of what remains: a used account of group 1 with type 4 is offered
    // 4, 5, 2, 3, 0. If the account already has type 1 the list stays whole, or its own type could
    // not be shown as selected.
    if (used && currentType != GOL_PERSEDIAAN) types.erase(std::remove(types.begin(), types.end(), GOL_PERSEDIAAN), types.end());
    return types;
}

// Works from its input and the current language alone. The type sets captions, groups and currency
// rules first; the flags below then combine type, currency, group and detail. Fields not set here
// keep the defaults of the struct.
ACCOUNTSTATE ACCOUNTSTATEOF(const ACCOUNTSTATEIN& in) {
    const bool en = kv::english();
    ACCOUNTSTATE s;
    s.subledgerEnabled = in.type == GOL_PIUTANG && in.detail;
    // This looks at the type alone, so a header with type 1 still gets true here. ACCOUNTVALUESOF
    // returns early for headers, which keeps the value from being stored.
    s.pcoctrEnabled = in.type == GOL_PERSEDIAAN;
    s.currencyReadOnly = in.used;
    if (in.type == GOL_PERSEDIAAN) {
        s.linkCaption = en ? " Costing Account of Inventory : " : " Harga Pokok Perkiraan Persediaan : ";
        s.currencyForcedBase = true;
        // Overrides the value taken from `used` above: the currency of type 1 is read-only even
        // when no line uses the account.
        s.currencyReadOnly = true;
        s.firstLinkText = en ? "Begin :" : "Awal :";
        s.secondLinkText = en ? "End : " : "Akhir :";
        s.firstLinkGroups = {5};
        s.secondLinkGroups = {5};
        s.linksBaseCurrencyOnly = true;
    } else if (in.type == GOL_AKTIVA) {
        s.linkCaption = en ? " Depreciation Account of Fixed Assets : " : " Perkiraan Penyusutan Aktiva Tetap : ";
        s.firstLinkText = en ? "Accum :" : "Akum. :";
        s.secondLinkText = en ? "Depr. :" : "Beban :";
        s.firstLinkGroups = {1};
        s.secondLinkGroups = {5, 6, 8};
        // The links follow the currency chosen in the form. With currency 0, nothing chosen yet,
        // the filter is 0 and lets every currency through.
        s.linksCurrencyFilter = in.currency;
    } else {
        s.firstLinkText = "...";
        s.secondLinkText = "...";
    }
    s.linksEnabled = in.detail && (in.type == GOL_PERSEDIAAN || in.type == GOL_AKTIVA);
    // Types 1 to 5 are all types but 0, and type 0 is the one type for which the next line can
    // enable multi-currency. The two flags are therefore never true together.
    s.clearMultiCurrency = in.type >= 1 && in.type <= 5;
    s.multiCurrencyEnabled = in.currency == 1 && in.detail && in.type == GOL_LAINNYA;
    // Needs a currency other than 1, while multi-currency needs currency 1, so at most one of the
    // two options is enabled for an account.
    s.rateDifferenceEnabled = PERKIR_NERACAEX(in.group) && in.currency != 1 && in.detail;
    s.detailControlsEnabled = in.detail;
    // A list with one entry leaves nothing to choose. ACCOUNTVALUESOF stores type 0 while this is
    // false, which is the one type that groups other than 1 and 2 offer.
    s.typeEnabled = in.detail && in.typeCount > 1;
    s.currencyEnabled = in.detail && in.multiCurrencyTable;
    s.fiscalVisible = !PERKIR_NERACAEX(in.group);
    return s;
}

namespace {

ACCOUNTSTATE form_state(const ACCOUNTFORM& f) {
    ACCOUNTSTATEIN in;
    in.group = f.group;
    // The form records header and the rules ask for detail, so the flag is inverted here; the
    // other values are passed on unchanged.
    in.detail = !f.header;
    in.type = f.type;
    in.currency = f.currency;
    in.used = f.used;
    in.typeCount = f.typeCount;
    in.multiCurrencyTable = f.multiCurrencyTable;
    return ACCOUNTSTATEOF(in);
}

std::string group_char(uint16_t group) {
    const std::string code = PERKIR_GROUPKODEEX(group);
    // An empty code or "###" gives an empty prefix, so the code then stands without a group
    // character. The duplicate check and write_account both build the code with this function and
    // must go on doing so, or the check would search for something other than what is stored.
    return code.empty() || code == "###" ? std::string() : code.substr(0, 1);
}

// The record under `tag` holding `key`, other than `self` (0: any record counts).
bool held_by_other(WorkArea& a, const std::string& tag, const std::string& key, uint32_t self) {
    AREASPOT spot(a.alias());
    kvset::set_order(a, tag);
    if (!kvset::seek(a, key, false)) return false;
    // The first hit may be the very record being edited, so the walk goes on through equal keys.
    // With self 12 and hits at records 12 and 40, record 12 is passed over and 40 answers true; if
    // 12 is the only hit the answer is false.
    for (; !a.eof(); a.skip(1)) {
        const FieldValue k = a.order().keyValue(a.recno(), a.record());
        const std::string* t = std::get_if<std::string>(&k);
        // The order is sorted by key, so the first key that does not begin with the wanted one
        // ends the run of matches. The comparison covers just the length of `key`: a shorter
        // search key would also match longer entries, which is why names are padded to full width
        // before they come here.
        if (!t || t->compare(0, key.size(), key) != 0) return false;
        if (a.recno() != self) return true;
    }
    return false;
}

std::string padr(std::string s, size_t width) {
    // Text already at or over the width is returned uncut. With width 50, "KAS" gets 47 blanks, so
    // whatever the caller appends starts at position 51.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Issues `count` record IDs of a counter for the table of `alias`, skipping IDs that
// a row already holds (soft-deleted rows too). Empty when the counter refused.
std::vector<uint32_t> issue_ids(const OBJECT* owner, const std::string& alias, int code, size_t count) {
    std::vector<uint32_t> ids;
    // A count of 0 returns before the counter is touched. An empty list therefore means refusal
    // only when IDs were asked for.
    if (count == 0) return ids;
    ALIASSELECT sel(alias);
    if (!sel.ok()) return ids;
    WorkArea& a = *sel.area();
    std::set<double> used;
    a.flush();
    // Reads the rows by record number, from 1 up to and including the last, instead of through an
    // order, so no row is left out because of an index condition.
    for (uint32_t r = 1; r <= a.lastRec(); ++r) {
        dbaccess::FreshRecord rec(a, r);
        if (rec.valid()) used.insert(rec.number("ID"));
    }
    bool ok = true;
    while (ok && ids.size() < count) {
        const double id = TABLEIDEXIN(owner, "ID", code, "G_TABLID", "alias : " + a.alias());
        // An ID of 0 is the counter's refusal. The IDs gathered so far are then cleared below, so
        // the caller gets all it asked for or none.
        if (id == 0) {
            ok = false;
            break;
        }
        // insert reports false for a number already in the set. If rows hold 7 and 8 and the
        // counter gives 8 and then 9, 8 is skipped and 9 is kept. Each new ID joins the set too,
        // so one call cannot hand out the same number twice.
        if (used.insert(id).second) ids.push_back(static_cast<uint32_t>(id));
    }
    {
        // VOUNLOCKDB is given no alias, so the counter table has to be the selected area when it
        // runs. This happens after a refusal as well as after success.
        ALIASSELECT counter("G_TABLID");
        if (counter.ok()) VOUNLOCKDB();
    }
    if (!ok) ids.clear();
    return ids;
}

}  // namespace

ACCOUNTVALUES ACCOUNTVALUESOF(const ACCOUNTFORM& f) {
    ACCOUNTVALUES v;
    // A header keeps the defaults of the struct for everything else, so whatever was typed before
    // the account became a header is dropped, spt1721v included.
    if (f.header) {
        v.header = true;
        return v;
    }
    const ACCOUNTSTATE s = form_state(f);
    v.spt1721v = f.spt1721v;
    v.type = s.typeEnabled ? f.type : static_cast<uint16_t>(0);
    // Currency 1 is stored whenever the currency box is disabled or the type forces the base
    // currency. A form with type 1 and currency 2 is stored with currency 1.
    v.currency = s.currencyEnabled && !s.currencyForcedBase ? f.currency : static_cast<uint16_t>(1);
    if (v.type == GOL_PERSEDIAAN) v.currency = 1;
    v.multiCurrency = s.multiCurrencyEnabled && f.multiCurrency;
    v.rateDifference = s.rateDifferenceEnabled && f.rateDifference;
    // Links left over from an earlier choice are cleared: a form switched from type 3 to type 0
    // with link1 at 120 stores 0.
    v.link1 = s.linksEnabled ? f.link1 : 0;
    v.link2 = s.linksEnabled ? f.link2 : 0;
    v.pcoctr = s.pcoctrEnabled ? f.pcoctr : 0;
    v.fiscal = s.fiscalVisible ? f.fiscal : rt::Decimal();
    return v;
}

bool ACCOUNTALLOWSUBLEDGER(const ACCOUNTFORM& f) { return !f.header && f.type == GOL_PIUTANG; }

ACCOUNTCHECK ACCOUNTLINKCHECK(const ACCOUNTFORM& f) {
    const bool en = kv::english();
    // One missing link is enough to fail: link1 at 120 with link2 at 0 is refused just like two
    // empty links. The same control is named in either case.
    if (!f.header && f.type == GOL_PERSEDIAAN && (f.link1 == 0 || f.link2 == 0))
        return {en ? "Inventory Account must be fill Account for Costing (Initial Inventory and Ending Inventory) !"
                   : "Perkiraan Persediaan mesti isi Perkiraan HPP Persediaan Awal dan Akhir !",
                "KODEAWAL"};
    if (!f.header && f.type == GOL_AKTIVA && (f.link1 == 0 || f.link2 == 0))
        return {en ? "Fixed Asset Account must be fill Account for Accumulate Depreciation and Depreciation !"
                   : "Perkiraan Aktiva Tetap mesti isi Perkiraan Akumulasi Penyusutan dan Biaya Penyusutan !",
                "KODEAWAL"};
    return {};
}

// Failures are collected instead of stopping at the first, so the user sees them together. The
// form is checked by itself first; the duplicate searches need the open table and come last.
std::vector<ACCOUNTCHECK> ACCOUNTFIELDCHECKS(const ACCOUNTFORM& f, const std::string& perkirAlias) {
    const bool en = kv::english();
    std::vector<ACCOUNTCHECK> out;
    WorkArea* a = kvset::area(perkirAlias);
    // One less than the field width, because the group character takes the first place of the
    // stored code: a KODE field of 5 leaves 4 to type. The default of 4 applies when the table is
    // not open.
    const size_t codeLimit = a && kvset::field_len(*a, "KODE") > 1 ? size_t(kvset::field_len(*a, "KODE") - 1) : 4;
    const size_t nameWidth = a && kvset::field_len(*a, "NAMA") > 0 ? size_t(kvset::field_len(*a, "NAMA")) : 50;
    const size_t nameEngWidth =
        a && kvset::field_len(*a, "NAMA_ENG") > 0 ? size_t(kvset::field_len(*a, "NAMA_ENG")) : 50;
    // The length must match exactly and no blank may occur, so "12 4" fails although it has four
    // characters. The result also guards the duplicate search below, which would be pointless for
    // an incomplete code.
    const bool codeOk = f.kode.size() == codeLimit && f.kode.find(' ') == std::string::npos;
    if (!codeOk) out.push_back({en ? "#Acc must be filled fully !" : "Kode belum diisi lengkap !", "KODE"});
    const std::string nama = rt::rtrim(f.nama), namaEng = rt::rtrim(f.namaEng);
    if (nama.empty()) out.push_back({en ? "Empty Name !" : "Nama belum diisi !", "NAMA1"});
    if (namaEng.empty()) out.push_back({en ? "Empty Name !" : "Nama belum diisi !", "NAMA2"});
    if (f.currency == 0) out.push_back({en ? "Currency not selected !" : "Mata Uang belum dipilih !", "MATAUANG"});
    // Without the work area there is nothing to compare with, so the duplicate checks are left out
    // and the failures found so far are returned.
    if (!a) return out;
    // No record has number 0, so for a new account any record found counts as a duplicate.
    const uint32_t self = f.newData ? 0 : f.recno;
    // The searches use the currency that will be stored, not the one in the form. An account of
    // type 1 with currency 2 selected is compared with names in currency 1.
    const ACCOUNTVALUES v = ACCOUNTVALUESOF(f);
    if (codeOk && held_by_other(*a, "KODE", PERKIR_KODE(group_char(f.group) + f.kode), self))
        out.push_back({en ? "#Acc already exist !" : "Kode ini sudah ada !", "KODE"});
    const std::string mu = kvset::padl0(v.currency, 2);
    // The key is the upper-case name padded to its field width, followed by the currency. Without
    // the padding the currency would follow the name directly and not line up with the index key.
    // The same name in another currency gives another key and is accepted.
    if (!nama.empty() && held_by_other(*a, "NAMA_MU", padr(rt::upper(nama), nameWidth) + mu, self))
        out.push_back({en ? "This Indonesian Name already exist !" : "Nama ini sudah ada !", "NAMA1"});
    if (!namaEng.empty() && held_by_other(*a, "NAMA_EN_MU", padr(rt::upper(namaEng), nameEngWidth) + mu, self))
        out.push_back({en ? "This name already exist !" : "Nama English ini sudah ada !", "NAMA2"});
    return out;
}

namespace {

// An opening balance row of the account being saved: its record and its sub ledger.
struct PERSALROW {
    uint32_t recno;
    uint32_t subled;
};

// Why the account's sub ledgers cannot be saved as the form has them (empty: they
// can). Sub ledgers that journal lines use are never deleted: neither one by one nor
// by turning the account into a header or another type.
ACCOUNTSAVERESULT subledger_refusal(const std::vector<SUBLEDGERROW>& subledgers, bool allowSub,
                                    const std::string& subledAlias, uint32_t id) {
    const bool en = kv::english();
    ACCOUNTSAVERESULT res;
    for (const SUBLEDGERROW& r : subledgers) {
        // Leaves just the stored rows that this save would delete: those marked HAPUS, or all of
        // them when the account may no longer have sub ledgers. A row with RECORD 0 was never
        // stored, so there is nothing to protect.
        if (r.RECORD == 0 || (!r.HAPUS && allowSub)) continue;
        if (!SUBLEDGERUSED(r.SUBLED_ID)) continue;
        if (allowSub)
            res.message = "Sub Ledger " + rt::rtrim(r.KODE) + ":\r\n" + SUBLEDGERUSEDTEXT();
        else
            res.message = en ? "The sub ledgers of this account are used in journal or recurring-journal lines: "
                               "it must stay a detail AR/AP account !"
                             : "Sub Ledger perkiraan ini dipakai di Jurnal atau Jurnal Rekurensi: perkiraan ini "
                               "harus tetap perkiraan Detail golongan Piutang/Hutang !";
        return res;
    }
    const SUBLEDGERWIDTHS widths = SUBLEDGERWIDTHSOF(subledAlias);
    const std::vector<std::string> subErrors =
        SUBLEDGERSAVEERRORS(subledgers, allowSub, widths.kode, subledAlias, id);
    if (!subErrors.empty()) {
        // All errors go into one text, one per line, and that text also becomes the single check.
        // The caller therefore finds the failure in `message` as well as in `checks`.
        for (const std::string& e : subErrors) res.message += (res.message.empty() ? "" : "\r\n") + e;
        res.checks = {{res.message, "BUTTONSUBLEDGER"}};
    }
    return res;
}

// Locks every record the save writes, before the first write: the account's, its
// sub ledgers' and its opening balances' (found into `persal`). FALSE when one is
// locked on another workstation.
bool lock_everything(CHARTLOCKSET& locks, const ACCOUNTFORM& form, uint32_t id,
                     const std::vector<SUBLEDGERROW>& subledgers, const std::string& perkirAlias,
                     const std::string& subledAlias, std::vector<PERSALROW>& persal) {
    // A new account has no record to lock yet; write_account adds its lock to the set after the
    // append.
    if (!form.newData && !locks.lock(perkirAlias, form.recno)) return false;
    for (const SUBLEDGERROW& r : subledgers)
        if (r.RECORD > 0 && !locks.lock(subledAlias, r.RECORD)) return false;
    WorkArea* ba = kvset::area("G_PERSAL");
    // A new account has no ID yet, so no opening balance can refer to it. `persal` then stays
    // empty and drop_opening_balances does nothing.
    if (form.newData || !ba) return true;
    {
        AREASPOT spot("G_PERSAL");
        kvset::set_order(*ba, "PERKIR_ID");
        if (kvset::seek(*ba, static_cast<double>(id), false))
            for (; !ba->eof() && kvset::num(*ba, "PERKIR_ID") == id; ba->skip(1))
                persal.push_back({ba->recno(), static_cast<uint32_t>(kvset::num(*ba, "SUBLED_ID"))});
    }
    // Rows are gathered first and locked afterwards, so nothing a lock call does to the position
    // of the area can disturb the walk above.
    for (const PERSALROW& p : persal)
        if (!locks.lock("G_PERSAL", p.recno)) return false;
    return true;
}

// Writes the account's record (appended for a new account, which gets `id`): its
// record number in `recno`. FALSE when it could not be had.
bool write_account(const OBJECT* owner, const ACCOUNTFORM& form, const ACCOUNTVALUES& v, uint32_t id,
                   WorkArea& pa, CHARTLOCKSET& locks, const std::string& perkirAlias, uint32_t& recno) {
    ALIASSELECT sel(perkirAlias);
    if (form.newData) {
        if (!VOAPPEND(owner, false, true)) return false;
        recno = pa.recno();
        // Puts the lock of the appended record under the same set as the others, so that one
        // release at the end covers it too.
        locks.adopt(pa.alias(), recno);
        // The ID is written on append only. An existing account keeps its own, since sub ledgers
        // and opening balances refer to it.
        VOFIELDPUT("ID", static_cast<double>(id));
    } else if (!VOGOTO(recno, false)) {
        return false;
    }
    UPDATESECINFO(form.newData);
    VOFIELDPUT("PCOCTR_ID", static_cast<double>(v.pcoctr));
    VOFIELDPUT("KODE", group_char(form.group) + form.kode);
    VOFIELDPUT("NAMA", form.nama);
    VOFIELDPUT("NAMA_ENG", form.namaEng);
    VOFIELDPUT("DEBET", form.debet);
    VOFIELDPUT("CATATAN", form.catatan);
    VOFIELDPUT("HEADER", v.header);
    VOFIELDPUT("SPT1721V", static_cast<double>(v.spt1721v));
    VOFIELDPUT("GOLONGAN", static_cast<double>(v.type));
    VOFIELDPUT("MAUANG_ID", static_cast<double>(v.currency));
    VOFIELDPUT("MULTI_CUR", v.multiCurrency);
    VOFIELDPUT("TARIK_KURS", v.rateDifference);
    VOFIELDPUT("PERKIR_1", static_cast<double>(v.link1));
    VOFIELDPUT("PERKIR_2", static_cast<double>(v.link2));
    VOFIELDPUTDEC("KOR_FISKAL", v.fiscal);
    // SUBLED is not among the fields written here: its value is known only after write_subledgers
    // has run, and account_save stores it then.
    VOCOMMITDB();
    return true;
}

// Writes the sub ledgers of the form: those deleted (or all, where the account may
// have none) are marked deleted and named in `deleted`, the others written, the new
// ones appended with the IDs issued for them. TRUE when the account keeps one.
bool write_subledgers(const OBJECT* owner, std::vector<SUBLEDGERROW>& subledgers, bool allowSub, uint32_t id,
                      const std::vector<uint32_t>& subIds, WorkArea& sa, CHARTLOCKSET& locks,
                      const std::string& subledAlias, const Date& today, const std::string& now,
                      std::set<uint32_t>& deleted) {
    bool hasSub = false;
    size_t nextId = 0;
    ALIASSELECT sel(subledAlias);
    for (SUBLEDGERROW& r : subledgers) {
        if (r.RECORD > 0) {
            if (!VOGOTO(r.RECORD, false)) continue;
            if (r.HAPUS || !allowSub) {
                DBDELETEMARK(today, now, -999);
                // Opening balances refer to the ID of a sub ledger, not to its record, so the ID
                // is what drop_opening_balances needs.
                deleted.insert(r.SUBLED_ID);
            } else if (SUBLEDGERVALIDROW(r, allowSub)) {
                hasSub = true;
                VOFIELDPUT("KODE", rt::upper(rt::rtrim(r.KODE)));
                VOFIELDPUT("NAMA", r.NAMA);
                VOFIELDPUT("NAMA_ENG", r.NAMA_ENG);
            }
        } else if (SUBLEDGERVALIDROW(r, allowSub)) {
            // A failed append moves on before an ID is taken, so `nextId` never gets ahead of the
            // rows appended.
            if (!VOAPPEND(owner, false, true)) continue;
            hasSub = true;
            locks.adopt(sa.alias(), sa.recno());
            // account_save asked for as many IDs as there are rows with RECORD 0 that pass
            // SUBLEDGERVALIDROW. The branches here must keep to exactly that test, or this index
            // could run past the end of `subIds`.
            r.SUBLED_ID = subIds[nextId++];
            // The row goes back to the caller with its record number, so the next save of the same
            // form updates it instead of appending it again.
            r.RECORD = sa.recno();
            VOFIELDPUT("ID", static_cast<double>(r.SUBLED_ID));
            VOFIELDPUT("PERKIR_ID", static_cast<double>(id));
            VOFIELDPUT("KODE", rt::upper(rt::rtrim(r.KODE)));
            VOFIELDPUT("NAMA", r.NAMA);
            VOFIELDPUT("NAMA_ENG", r.NAMA_ENG);
        }
    }
    VOCOMMITDB();
    return hasSub;
}

// Opening balances: per sub ledger or at account level, never both; the rows of a
// deleted sub ledger go with it.
void drop_opening_balances(const std::vector<PERSALROW>& persal, const std::set<uint32_t>& deletedSubs, bool hasSub,
                           const Date& today, const std::string& now) {
    if (persal.empty()) return;
    ALIASSELECT sel("G_PERSAL");
    for (const PERSALROW& p : persal) {
        // Suppose the rows have sub ledgers 0, 7 and 9, and 7 was deleted. If the account keeps a
        // sub ledger, 0 and 7 go and 9 stays; if it keeps none, 7 and 9 go and the account-level
        // row 0 stays.
        const bool drop = deletedSubs.count(p.subled) || (hasSub ? p.subled == 0 : p.subled > 0);
        if (!drop || !VOGOTO(p.recno, false)) continue;
        DBDELETEMARK(today, now, -999);
    }
    VOCOMMITDB();
}

}  // namespace

namespace {

ACCOUNTSAVERESULT account_save(const OBJECT* owner, const ACCOUNTFORM& form, std::vector<SUBLEDGERROW>& subledgers,
                               const std::string& perkirAlias, const std::string& subledAlias, int lockTries) {
    const bool en = kv::english();
    ACCOUNTSAVERESULT res;
    WorkArea* pa = kvset::area(perkirAlias);
    WorkArea* sa = kvset::area(subledAlias);
    if (!pa || !sa) {
        res.message = en ? "The chart of accounts is not open !" : "Kode Perkiraan belum dibuka !";
        return res;
    }
    // checks, nothing locked yet
    const ACCOUNTCHECK link = ACCOUNTLINKCHECK(form);
    // A missing link is returned alone, before the field checks run, so its message does not
    // appear together with theirs.
    if (!link.message.empty()) {
        res.checks = {link};
        return res;
    }
    res.checks = ACCOUNTFIELDCHECKS(form, perkirAlias);
    if (!res.checks.empty()) return res;

    // The stored values and the sub-ledger permission are worked out once, so the checks, the ID
    // count and the writes below all follow the same decision.
    const ACCOUNTVALUES v = ACCOUNTVALUESOF(form);
    const bool allowSub = ACCOUNTALLOWSUBLEDGER(form);
    uint32_t id = 0;
    if (!form.newData) {
        ALIASSELECT sel(perkirAlias);
        // When the record cannot be reached the result goes back with ok false and neither message
        // nor checks. The ID is then read from the record itself, because the form carries only
        // the record number.
        if (!VOGOTONODELETE(owner, form.recno, false)) return res;
        id = static_cast<uint32_t>(kvset::num(*pa, "ID"));
    }
    // Replaces the whole result, which loses nothing: the checks were found empty above.
    res = subledger_refusal(subledgers, allowSub, subledAlias, id);
    if (!res.message.empty() || !res.checks.empty()) return res;

    // every lock before the first write
    CHARTLOCKSET locks(owner, lockTries);
    std::vector<PERSALROW> persal;
    if (!lock_everything(locks, form, id, subledgers, perkirAlias, subledAlias, persal)) {
        // The lock's own box said which record is held and how: no second box.
        if (!locks.said())
            res.message =
                en ? "The account was not saved: a record it needs is locked on another workstation. Nothing was "
                     "changed, please try again later."
                   : "Perkiraan tidak disimpan: ada record yang sedang dikunci di workstation lain. Tidak ada yang "
                     "diubah, silakan coba lagi nanti.";
        return res;
    }
    // record IDs before the first write as well
    size_t newSubs = 0;
    // Counts by the same test that write_subledgers uses to append, so blank new rows do not use
    // up IDs.
    for (const SUBLEDGERROW& r : subledgers) newSubs += (r.RECORD == 0 && SUBLEDGERVALIDROW(r, allowSub)) ? 1 : 0;
    const std::string idRefusal = en ? "The account was not saved: no record ID could be issued."
                                     : "Perkiraan tidak disimpan: ID record tidak bisa diberikan.";
    if (form.newData) {
        const std::vector<uint32_t> ids = issue_ids(owner, perkirAlias, 3, 1);
        if (ids.empty()) {
            res.message = idRefusal;
            return res;
        }
        id = ids.front();
    }
    const std::vector<uint32_t> subIds = issue_ids(owner, subledAlias, 4, newSubs);
    // Compares sizes instead of testing for an empty list, because a save without new sub ledgers
    // rightly gets no IDs.
    if (subIds.size() != newSubs) {
        res.message = idRefusal;
        return res;
    }

    // Date and time are taken once, so all deletion marks of this save carry the same moment.
    const Date today = dbaccess::today();
    const std::string now = TIME24();
    uint32_t recno = form.recno;
    // If the account cannot be written, the save ends before the sub ledgers and opening balances
    // are touched.
    if (!write_account(owner, form, v, id, *pa, locks, perkirAlias, recno)) return res;
    std::set<uint32_t> deletedSubs;
    const bool hasSub =
        write_subledgers(owner, subledgers, allowSub, id, subIds, *sa, locks, subledAlias, today, now, deletedSubs);
    {
        ALIASSELECT sel(perkirAlias);
        // Goes back to the account's record to store the flag, which depends on the sub ledgers
        // that were really written. For a new account `recno` is the record write_account
        // appended.
        VOGOTO(recno, false);
        VOFIELDPUT("SUBLED", hasSub);
        VOCOMMITDB();
    }
    drop_opening_balances(persal, deletedSubs, hasSub, today, now);
    // Brings the caller's list in line with the table: deleted rows and unused blank rows go. New
    // rows that were appended have a record number by now and stay.
    subledgers.erase(std::remove_if(subledgers.begin(), subledgers.end(),
                                    [&](const SUBLEDGERROW& r) {
                                        return (r.RECORD > 0 && deletedSubs.count(r.SUBLED_ID)) ||
                                               (r.RECORD == 0 && !SUBLEDGERVALIDROW(r, allowSub));
                                    }),
                     subledgers.end());
    // Released after the last commit, so another workstation cannot lock one of these records
    // while the save is half done.
    locks.release();
    res.ok = true;
    res.id = id;
    res.recno = recno;
    return res;
}

}  // namespace

ACCOUNTSAVERESULT ACCOUNTSAVE(const OBJECT* owner, const ACCOUNTFORM& form, std::vector<SUBLEDGERROW>& subledgers,
                              const std::string& perkirAlias, const std::string& subledAlias, int lockTries) {
    // Every wait of the save for another workstation's index draws on one bound (the
    // orders put back included).
    CdxLockWait wait;
    // The lock set lives inside account_save, so unwinding destroys it before the handler shows
    // its box, and the records are not held while the user reads. Exceptions other than DbfError
    // go on to the caller.
    try {
        return account_save(owner, form, subledgers, perkirAlias, subledAlias, lockTries);
    } catch (const DbfError& e) {
        // A table or index another workstation holds past the bound (the checks read
        // the chart through its orders before anything is locked or written): said in
        // one box, the locks given back, the save answered as not done.
        if (!SHOWREFUSEDWRITE(std::current_exception())) BOXERROR(owner, e.message(kv::english()));
        // A default result has ok false and an empty message, which tells the caller that the user
        // has already been informed.
        return {};
    }
}
