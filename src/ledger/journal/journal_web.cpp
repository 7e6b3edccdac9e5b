/*
 * Fetches invoices and maintenance visits as JSON from a web service and books them as journals in
 * the active month. JOURNALWEBCOMMAND is the entry: it passes a row of checks, makes a safety
 * backup and then calls WEBJOURNALFETCHANDWRITE. That function requests the two lists in turn,
 * lets WEBJOURNALREAD turn rows into journals without touching the tables, then adds the codes,
 * checks each journal and writes it. Accounts are fixed record IDs, so WEBJOURNALACCOUNTCHECK must
 * have passed before anything is booked. Rows that cannot be booked are collected with a reason
 * and shown at the end, and do not stop the rest.
 */
#include "ledger/journal/journal_web.h"

#include <algorithm>
#include <cmath>

#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "gui/window/progress.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/winjurnalentri.h"
#include "platform/http/formdata.h"
#include "platform/http/json.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/kvreg.h"
#include "util/zipfiles.h"

namespace {

std::string wj_pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

constexpr const char* kWjSettings = "Setting";

// The roles of the accounts (record IDs of these books).
constexpr long long kWjBank = 8, kWjReceivableSub = 13, kWjTaxPaid = 14, kWjSales = 26, kWjTraining = 27,
                    kWjMaintenance = 28, kWjLicence = 69, kWjLicenceTraining = 70, kWjKeyChange = 77,
                    kWjDeposit = 86, kWjPersonBank = 94, kWjVisitCost = 97;

// One side of a booking before it becomes an IMPORTLINE: debit false means credit, and subledger 0
// means none.
struct WjLine {
    bool debit;
    long long account;
    long long subledger;
    rt::Decimal amount;
};

// An empty fragment must not match: find would locate it in every name, and an unset customer
// setting would then claim all rows.
bool wj_contains(const std::string& text, const std::string& fragment) {
    return !fragment.empty() && rt::upper(text).find(rt::upper(fragment)) != std::string::npos;
}

// Pads to at least three digits and never cuts: 7 becomes 007 and 1234 stays 1234.
std::string wj_pad3(long long n) {
    std::string s = std::to_string(n);
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}

// An empty answer means unreadable. A missing optional amount counts as zero, but one that is
// present and does not parse is still refused, so a garbled deposit is not booked as none.
std::optional<rt::Decimal> wj_amount(const JSONOBJECT& o, const char* name, bool required) {
    const auto text = o.GETNUMBERTEXT(name);
    if (!text) return required ? std::nullopt : std::optional<rt::Decimal>(rt::Decimal());
    try {
        return rt::Decimal::parse(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

WEBJOURNALSETTINGS WEBJOURNALSETTINGS::LOAD() {
    WEBJOURNALSETTINGS s;
    s.server = rt::alltrim(KVREGGETSTRINGEX(kWjSettings, "JurnalWebServer", ""));
    // Unset names are pushed as empty texts too, because WEBJOURNALREAD picks customers by
    // position: the first two are booked without the tax split, the last two with it.
    for (int i = 1; i <= 4; ++i)
        s.customers.push_back(rt::alltrim(KVREGGETSTRINGEX(kWjSettings, "JurnalWebNama" + std::to_string(i), "")));
    s.person = rt::alltrim(KVREGGETSTRINGEX(kWjSettings, "JurnalWebNamaD", ""));
    return s;
}

const std::vector<WEBJOURNALACCOUNT>& WEBJOURNALACCOUNTS() {
    // Pairs of an ID and its parent account: a parent of 0 marks an account, otherwise the ID is a
    // sub-ledger of that parent. An account newly used in WEBJOURNALREAD belongs here as well, or
    // the check before the import will not cover it.
    static const std::vector<WEBJOURNALACCOUNT> table = {
        {kWjBank, 0},          {kWjReceivableSub, 0}, {kWjTaxPaid, 0}, {kWjSales, 0},   {kWjTraining, 0},
        {kWjMaintenance, 0},   {kWjLicence, 0},       {kWjLicenceTraining, 0},         {kWjKeyChange, 0},
        {kWjDeposit, 0},       {kWjPersonBank, 0},    {kWjVisitCost, 0},               {1, kWjReceivableSub},
        {2, kWjReceivableSub},
    };
    return table;
}

// Collects every problem rather than stopping at the first, one line each; an empty text means all
// is in order.
std::string WEBJOURNALACCOUNTCHECK() {
    const IMPORTMASTERS m = IMPORTMASTERS::LOAD();
    std::string problems;
    for (const WEBJOURNALACCOUNT& a : WEBJOURNALACCOUNTS()) {
        if (a.subledgerOf == 0) {
            // The accounts are keyed by code, so finding one by ID takes a search through the
            // values.
            const auto it = std::find_if(m.accounts.begin(), m.accounts.end(),
                                         [&](const auto& e) { return e.second.id == a.id; });
            if (it == m.accounts.end())
                problems += wj_pick("Perkiraan ID ", "Account ID ") + std::to_string(a.id) +
                            wj_pick(" tidak ada", " does not exist") + "\r\n";
            else if (it->second.header || it->second.currency != 1)
                problems += wj_pick("Perkiraan ID ", "Account ID ") + std::to_string(a.id) + " (" + it->first + ")" +
                            wj_pick(" bukan perkiraan detail dalam mata uang dasar",
                                    " is no detail account in the base currency") +
                            "\r\n";
        } else {
            // The ID alone is not enough: the sub-ledger must also hang under the expected
            // account, which is the first half of the key.
            const bool found = std::any_of(m.subledgers.begin(), m.subledgers.end(), [&](const auto& e) {
                return e.second == a.id && e.first.first == a.subledgerOf;
            });
            if (!found)
                problems += wj_pick("Sub ledger ID ", "Sub ledger ID ") + std::to_string(a.id) +
                            wj_pick(" tidak ada di bawah perkiraan ID ", " is not under account ID ") +
                            std::to_string(a.subledgerOf) + "\r\n";
        }
    }
    return problems;
}

// ID 7 gives IN007. A negative ID gives an empty text, which WEBJOURNALREAD takes as no journal
// number.
std::string WEBJOURNALINVOICENO(long long id) { return id < 0 ? std::string() : "IN" + wj_pad3(id); }

std::string WEBJOURNALVISITNO(long long signer, long long number) {
    static const std::map<long long, const char*> prefixes = {{2, "LL"},  {3, "SR"},  {4, "GD"},  {5, "MY"},
                                                               {6, "HE"},  {8, "HS"},  {9, "KR"},  {10, "JN"},
                                                               {11, "NT"}, {13, "OF"}, {15, "KL"}};
    // Signer 2 with number 5 gives LL005. A signer outside the table, such as 7, gives an empty
    // text and the visit is skipped, so a new signer needs an entry here first.
    const auto it = prefixes.find(signer);
    if (it == prefixes.end() || number < 0) return {};
    return it->second + wj_pad3(number);
}

std::string WEBJOURNALREPLYTEXT(const std::string& reply) {
    // The limit counts UTF-8 bytes, since the cut comes before the conversion; it keeps a long
    // error page from filling the message box.
    return cp1252::from_utf8(reply.size() > 500 ? reply.substr(0, 500) : reply);
}

// Either error is set and no row was read, or each row ends up in journals or in skipped. Nothing
// is looked up or written here; the rows carry account IDs, and the codes follow later.
WEBJOURNALREPLY WEBJOURNALREAD(const std::string& reply, bool invoices, const WEBJOURNALSETTINGS& settings,
                               int baseDecimals) {
    WEBJOURNALREPLY out;
    JSONPARSER parser;
    if (!parser.LOADFROMSTRING(reply)) {
        // The raw reply is added to show what the server sent, unless the parser's message already
        // is that text.
        out.error = parser.CERRMSG == reply ? parser.CERRMSG : parser.CERRMSG + "\r\n" + reply;
        return out;
    }
    const JSONOBJECT* root = parser.ROOTJSON().VALASOBJECT();
    const JSONVALUE* rowsValue = root ? root->GETJSONVALUE("rows") : nullptr;
    const JSONARRAY* rows = rowsValue ? rowsValue->VALASARRAY() : nullptr;
    if (!rows) {
        out.error = std::string("No \"rows\" in the reply\r\n") + reply;
        return out;
    }
    uint32_t record = 0;
    // Array positions count from 1 here, which also gives the row number shown to the user.
    for (size_t i = 1; i <= rows->SIZE(); ++i) {
        const JSONOBJECT* o = rows->GETJSON(i)->VALASOBJECT();
        const std::string where = wj_pick("Baris ", "Row ") + std::to_string(i) + ": ";
        if (!o) {
            out.skipped.push_back(where + wj_pick("bukan objek", "not an object"));
            continue;
        }
        std::string no;
        if (invoices) {
            const auto id = o->FINDLONGINT("id");
            no = id ? WEBJOURNALINVOICENO(*id) : std::string();
        } else {
            const auto ttd = o->FINDLONGINT("ttd"), nomor = o->FINDLONGINT("nomor");
            no = ttd && nomor ? WEBJOURNALVISITNO(*ttd, *nomor) : std::string();
        }
        // The number comes first because the later messages name the row by it, and because the
        // search for existing journals relies on it.
        if (no.empty()) {
            out.skipped.push_back(where + wj_pick("tanpa nomor jurnal", "no journal number"));
            continue;
        }
        const auto date = o->FINDDATE("tanggal");
        const auto nilai = wj_amount(*o, "nilai", true);
        const auto training = wj_amount(*o, "training", false), deposit = wj_amount(*o, "deposit", false),
                   pph23 = wj_amount(*o, "pph23", false);
        // nilai must be present; the other three may be missing and are then zero.
        if (!date || !nilai || !training || !deposit || !pph23) {
            out.skipped.push_back(no + ": " + wj_pick("tanggal atau nilai tidak terbaca", "date or amount unreadable"));
            continue;
        }
        const std::string nama = cp1252::from_utf8(o->GETSTRING("nama"));
        const std::string keterangan = cp1252::from_utf8(o->GETSTRING("keterangan"));
        IMPORTJOURNAL j;
        j.no = no;
        j.tanggal = *date;
        j.catatan = nama;
        std::vector<WjLine> lines;
        const rt::Decimal zero;
        if (invoices) {
            const long long group = o->FINDLONGINT("kelompok").value_or(-1);
            const std::vector<std::string>& f = settings.customers;
            auto fragment = [&](size_t k) { return k < f.size() ? f[k] : std::string(); };
            // The receiving account of groups 0 and 1: the person's own when the name holds the
            // configured fragment, otherwise the bank. Groups 8 and 9 do not use it.
            const long long d = wj_contains(nama, settings.person) ? kWjPersonBank : kWjBank;
            // The order of these branches counts: this narrower case must precede the general
            // group 9, as the GANTI case must precede the general group 0. A group or customer
            // that fits no branch leaves the lines empty and is skipped below.
            if (group == 9 && rt::upper(keterangan).find("GANTI KEY ") != std::string::npos) {
                j.catatan = "Ganti Key: " + nama;
                lines = {{false, kWjKeyChange, 0, *nilai}, {true, kWjBank, 0, *nilai}};
            } else if (group == 9) {
                lines.push_back({false, kWjKeyChange, 0, *nilai});
                if (*deposit > zero) lines.push_back({true, kWjDeposit, 0, *deposit});
                // An amount of 1000 with a deposit of 200 credits 1000 and debits 200 and 800.
                lines.push_back({true, kWjBank, 0, *nilai - *deposit});
            } else if (group == 8 && (wj_contains(nama, fragment(0)) || wj_contains(nama, fragment(1)))) {
                lines = {{false, kWjMaintenance, 0, *nilai}, {true, kWjBank, 0, *nilai}};
            } else if (group == 8 && (wj_contains(nama, fragment(2)) || wj_contains(nama, fragment(3)))) {
                // Sub-ledger 1 goes to the third configured name and 2 to the fourth; a customer
                // matching both gets 1.
                const long long sub = wj_contains(nama, fragment(2)) ? 1 : 2;
                // Only the 98 percent share is rounded, and the rest is found by subtraction, so
                // both debits add up to nilai whatever the rounding: 1000 gives 980 and 20.
                const rt::Decimal share = rt::Decimal::mul(*nilai, *rt::Decimal::parse("0.98"), baseDecimals);
                lines = {{false, kWjMaintenance, 0, *nilai},
                         {true, kWjReceivableSub, sub, share},
                         {true, kWjTaxPaid, 0, *nilai - share}};
            } else if (group == 1) {
                // Training is part of nilai, not on top of it: 1000 with training 200 credits 800
                // and 200 and debits 1000.
                lines.push_back({false, kWjLicence, 0, *nilai - *training});
                if (*training > zero) lines.push_back({false, kWjLicenceTraining, 0, *training});
                lines.push_back({true, d, 0, *nilai});
            } else if (group == 0 && rt::upper(keterangan).find("GANTI ") != std::string::npos) {
                lines = {{false, kWjKeyChange, 0, *nilai}, {true, d, 0, *nilai}};
            } else if (group == 0) {
                // For 1000 with training 100, deposit 300 and pph23 20, the credits are 900 and
                // 100 and the debits 300, 20 and 680, so both sides reach 1000.
                lines.push_back({false, kWjSales, 0, *nilai - *training});
                if (*deposit > zero) lines.push_back({true, kWjDeposit, 0, *deposit});
                if (*training > zero) lines.push_back({false, kWjTraining, 0, *training});
                if (*pph23 > zero) lines.push_back({true, kWjTaxPaid, 0, *pph23});
                lines.push_back({true, d, 0, *nilai - *deposit - *pph23});
            }
        } else {
            // A visit moves its amount from one account to the other and needs no group.
            lines = {{false, kWjMaintenance, 0, *nilai}, {true, kWjVisitCost, 0, *nilai}};
        }
        for (const WjLine& l : lines) {
            // Zero lines are dropped, for instance the licence line when training equals the whole
            // amount. A row of amount zero may so lose all its lines and is then skipped.
            if (l.amount.is_zero()) continue;
            IMPORTLINE il;
            il.perkirId = l.account;
            il.subledId = l.subledger;
            il.mauangId = 1;
            il.debet = l.debit;
            // Both amounts may be equal because the line is in currency 1, and
            // WEBJOURNALACCOUNTCHECK accepts only accounts in that currency.
            il.nilai = il.nilai3 = l.amount;
            j.lines.push_back(il);
        }
        if (j.lines.empty()) {
            out.skipped.push_back(no + ": " + wj_pick("tanpa baris jurnal", "no journal lines"));
            continue;
        }
        // Counts accepted journals only, so these numbers run without gaps and differ from the row
        // numbers once a row is skipped.
        j.record = ++record;
        out.journals.push_back(std::move(j));
    }
    return out;
}

namespace {

// The codes of the lines' account and sub-ledger IDs in the open data set.
void wj_codes(IMPORTJOURNAL& j, const IMPORTMASTERS& m) {
    std::map<std::string, int> base;
    for (IMPORTLINE& l : j.lines) {
        // Cleared first, so an ID not found in the masters leaves a blank code and not an old one.
        l.perkirKd.clear();
        l.subledKd.clear();
        l.mauangKd.clear();
        for (const auto& [code, a] : m.accounts)
            if (a.id == l.perkirId) l.perkirKd = code;
        // The account must match as well as the ID, and ID 0 stays without a code because it means
        // no sub-ledger.
        for (const auto& [key, id] : m.subledgers)
            if (id == l.subledId && key.first == l.perkirId && l.subledId != 0) l.subledKd = key.second;
        for (const auto& [code, id] : m.currencies)
            if (id == 1) l.mauangKd = code;
    }
}

}  // namespace

// Expects the caller to have checked rights, accounts and backup already. The answer counts
// written and existing journals and gathers the texts; no message box is opened here.
WEBJOURNALRUN WEBJOURNALFETCHANDWRITE(const OBJECT* owner, const WEBJOURNALSETTINGS& settings, const IMPORTCONTEXT& ctx) {
    WEBJOURNALRUN run;
    const IMPORTMASTERS m = IMPORTMASTERS::LOAD();
    journal::TableCurrencyFacts currencies;
    // Kept within 0 to 4 decimals before it is used for rounding the 98 percent share.
    const int baseDecimals = std::clamp(currencies.base_decimals(), 0, 4);
    const DBKONTRO* k = dbkontro_current();
    // The active period of the control record decides what is requested; without that record it is
    // the month of the context.
    const int year = k ? k->WAKTIFTAHUN : ctx.monthFirst.year();
    const int month = k ? k->WAKTIFBULAN : ctx.monthFirst.month();
    char period[16];
    // Year 2024 and month 3 give 202403; the first four characters serve as the year field, the
    // whole as cariaktif.
    std::snprintf(period, sizeof period, "%04d%02d", year, month);
    std::set<uint32_t> none;
    // Invoices come first, then visits. A failed request or unreadable reply is noted and the loop
    // goes on, so one list can still be imported when the other fails.
    for (bool invoices : {true, false}) {
        CHTTPFORMDATA form("Kavrel");
        // Limits on connecting (10 seconds), on the whole request (60 seconds) and on the reply's
        // size (16 MB) keep a slow or endless answer from holding up the program.
        form.CONNECTTIMEOUTMS = 10000;
        form.TOTALTIMEOUTMS = 60000;
        form.MAXREPLYBYTES = 16u * 1024u * 1024u;
        form.DATARESET();
        form.DATAADD("tahun", std::string(period, 4));
        form.DATAADD("cariaktif", period);
        const HTTPFORMRESULT reply =
            form.GETDOCUMENTEX(settings.server, invoices ? "/invoicelist2nolk.php" : "/kunjmainlist2nolk.php");
        form.CLOSEREMOTE();
        const std::string list = invoices ? "Invoice" : wj_pick("Kunjungan maintenance", "Maintenance visits");
        if (!reply.status_ok()) {
            // When the exchange itself worked but the status is bad, the server's body explains
            // it; otherwise the transport's own text and detail are shown.
            run.errors.push_back(list + ": " + WEBJOURNALREPLYTEXT(reply.ok() ? reply.body : reply.text + "\r\n" + reply.detail));
            continue;
        }
        WEBJOURNALREPLY read = WEBJOURNALREAD(reply.body, invoices, settings, baseDecimals);
        if (!read.error.empty()) {
            run.errors.push_back(list + ": " + WEBJOURNALREPLYTEXT(read.error));
            continue;
        }
        run.skipped.insert(run.skipped.end(), read.skipped.begin(), read.skipped.end());
        for (IMPORTJOURNAL& j : read.journals) {
            // The server's choice of period is not relied on: a journal dated outside the
            // context's month is refused here, with both end dates allowed.
            if (j.tanggal < ctx.monthFirst || j.tanggal > ctx.monthLast) {
                run.skipped.push_back(j.no + ": " + IMPORTREASONTEXT(IMPORTREASON::DATE));
                continue;
            }
            // This makes a repeated import harmless to journals already booked: they are counted
            // as existing, and neither overwritten nor listed as skipped.
            if (IMPORTFINDNUMBER(ctx.headerAlias, j.no, j.tanggal, ctx.scope)) {
                ++run.existing;
                continue;
            }
            // The journal has only IDs so far; the codes are filled in before it goes to the check
            // and the write.
            wj_codes(j, m);
            const IMPORTREASON why = IMPORTJOURNALCHECK(j, m, ctx);
            if (why != IMPORTREASON::NONE) {
                run.skipped.push_back(j.no + ": " + IMPORTREASONTEXT(why));
                continue;
            }
            const IMPORTWRITERESULT w = IMPORTWRITE(owner, j, 0, ctx, currencies, none);
            if (w == IMPORTWRITERESULT::WRITTEN)
                ++run.written;
            else if (w == IMPORTWRITERESULT::EXISTS)
                ++run.existing;
            else
                run.skipped.push_back(j.no + ": " + wj_pick("tidak tersimpan", "not saved"));
        }
    }
    return run;
}

// The order of the steps is deliberate in effect: rights, protection, settings, consent, accounts
// and backup each can end the command, and only after all of them is anything fetched or written.
void JOURNALWEBCOMMAND(WINJURNALENTRI& list) {
    if (!USERHASRIGHT(&list, 7, true)) return;
    if (JOURNALISPROTECTED(&list)) return;
    const WEBJOURNALSETTINGS settings = WEBJOURNALSETTINGS::LOAD();
    if (settings.server.empty()) {
        BOXERROR(&list, wj_pick("Alamat layanan jurnal web belum diatur !\r\nIsi alamat server (https://...) pada "
                                "pengaturan \"JurnalWebServer\".",
                                "The web journal service is not set up !\r\nEnter the server's address (https://...) "
                                "in the setting \"JurnalWebServer\"."));
        return;
    }
    std::string refusal;
    // Builds one of the addresses only to learn whether the server setting is accepted; an empty
    // result carries its reason in refusal. Nothing is sent yet.
    if (CHTTP::URL(settings.server, "/invoicelist2nolk.php", &refusal).empty()) {
        BOXERROR(&list, wj_pick("Alamat layanan ditolak: ", "The service address is refused: ") + refusal);
        return;
    }
    if (!BOXASK(&list, "Yakin?", "Ambil jurnal invoice dari web ?", 2)) return;
    // One bad account stops the whole import, even if no row would use it, so that a run is not
    // left half booked for a missing account.
    const std::string problems = WEBJOURNALACCOUNTCHECK();
    if (!problems.empty()) {
        BOXERROR(&list, wj_pick("Perkiraan jurnal web tidak lengkap, tidak ada yang diimport:\r\n",
                                "The web journal's accounts are incomplete, nothing is imported:\r\n") +
                            problems);
        return;
    }
    const std::string zip = DATASETSAFETYBACKUP(&list, "JN");
    // Without a backup file nothing is imported.
    if (zip.empty()) return;
    IMPORTCONTEXT ctx = IMPORTCONTEXT::CURRENT();
    // The journals go through the list's own aliases, so the search for existing numbers looks in
    // the tables this window works with.
    ctx.headerAlias = list.ALIASJURNAL();
    ctx.linesAlias = list.ALIASJURNEX();
    auto progress = PROGRESSWINDOW(&list);
    progress->INFO1("Import Jurnal Invoice ...");
    progress->SHOW();
    const WEBJOURNALRUN run = WEBJOURNALFETCHANDWRITE(&list, settings, ctx);
    // Closed before the boxes below appear, so that the progress window does not stay up behind
    // them.
    progress->CLOSE();
    for (const std::string& e : run.errors) BOXERROR(&list, e);
    std::string summary = wj_pick("Jurnal baru: ", "New journals: ") + std::to_string(run.written) + "\r\n" +
                          wj_pick("Sudah ada: ", "Already there: ") + std::to_string(run.existing);
    if (!run.skipped.empty()) {
        summary += "\r\n" + wj_pick("Dilewati:", "Skipped:");
        for (const std::string& s : run.skipped) summary += "\r\n" + s;
    }
    BOXINFO(&list, "Info", summary);
    // The list is searched again only when there are new journals to show.
    if (run.written > 0) list.BUTTONCARI();
}
