// The head tables of the report data sets: GLKONTRO, GLDIVISI, GLMAUANG, GLKURSMA.

#include "reports/repdb_writers.h"

#include "db/access/dbcommon.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/text_case.h"
#include "util/calendar.h"
#include "util/files.h"

namespace {

using rt::Decimal;

// The settings keep their rates as double; they are turned into Decimal here before PUTN gets
// them.
Decimal head_dec(double v) { return Decimal::from_double(v); }

// Packs switches into one text column, a character per switch in the order given: {true, false,
// true} becomes "101". The position is the only thing that tells the switches apart, so a changed
// order at the call changes what stored rows mean.
std::string head_flags(std::initializer_list<bool> flags)
{
    std::string s;
    for (bool f : flags) s += f ? '1' : '0';
    return s;
}

// Appends a column described by a source field, under newName when one is given. A field that
// REPDB_FIELD does not find is left out without an error, so the structure can end up with fewer
// columns than names were passed.
void head_add(TABLESTRUCTARRAY& s, const std::string& alias, const INITDBTABLE& def, const std::string& name,
              const std::string& newName = {})
{
    if (auto f = REPDB_FIELD(alias, def, name, newName)) s.push_back(*f);
}

// Length of a source field, for columns that are declared by hand but must be as wide as the
// original. The result is 0 when the field is not found.
int head_width(const std::string& alias, const INITDBTABLE& def, const std::string& name)
{
    auto f = REPDB_FIELD(alias, def, name);
    return f ? f->len : 0;
}

// An account's display code and name in the owner's language ("" for no account).
std::pair<std::string, std::string> head_account(uint32_t id, bool english)
{
    // Id 0 stands for no account and needs no lookup. A returned record whose DWID is 0 counts as
    // not found. Both cases give two empty strings, so callers can write the result without a
    // check.
    if (id == 0) return {};
    const DBPERKIR a = RETURN_PERKIR(id);
    if (a.DWID == 0) return {};
    return {rt::rtrim(a.CKODE), rt::rtrim(english ? a.CNAMAENG : a.CNAMAIND)};  // CKODE is the display form
}

// The work area of a data table: the open one, or one opened here (read-only) and
// closed when the holder ends.
class HeadSource {
public:
    // An area already open under the alias is shared with its other users, so whoever moves it or
    // changes its order has to put both back. opened_ becomes true only when the open here
    // succeeded.
    HeadSource(const std::string& alias, const std::string& file)
        : alias_(alias)
    {
        area_ = kvset::area(alias);
        if (!area_) {
            area_ = kvset::open(kvset::tables_folder() + file, alias, true, true);
            opened_ = area_ != nullptr;
        }
    }
    // Closes only what the constructor opened; an area found open stays open for its other users.
    ~HeadSource()
    {
        if (opened_) kvset::close(alias_);
    }
    // Null when the table was neither open nor could be opened, so test it before use.
    WorkArea* area() const { return area_; }

private:
    std::string alias_;
    WorkArea* area_ = nullptr;
    bool opened_ = false;
};

}  // namespace

// Writes GLKONTRO as a single row: the company settings, the posting accounts, the two currencies
// and the parameters of this report run. Unlike the other writers here it leaves its table open,
// under the alias KONTRO. False means that the run was stopped, the table could not be made, or
// one of the checked numbers was refused.
bool REPDB_KONTRO(REPDBOWNER& owner, const std::string& folder, uint16_t language, const Date& first,
                  const Date& last, uint16_t kind, const std::string& caption, const std::string& freeText)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const INITDB_KONTRO kdef;
    const INITDB_PERKIR pdef;
    const INITDB_MAUANG mdef;
    const INITDB_SECURI sdef;
    const std::string K = "G_KONTRO";
    TABLESTRUCTARRAY s;
    head_add(s, K, kdef, "NAMA", "ATASNAMA");
    // These columns keep their source name and width. The PUT calls below address columns by name,
    // so a name changed here has to change there as well.
    const char* copied[] = {"NPP", "NPP_SEJAK", "BPJS", "NPWP", "ALAMAT", "TELEPON", "FAX", "EMAIL", "WEBSITE",
                            "TTD_KUASA", "TTD", "TTD_NPWP", "TTD_JAB", "TTD_DAERAH", "ROUND_PKP", "TUNJ_01",
                            "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05", "TUNJ_NATUR", "POT_01", "POT_02", "POT_03",
                            "POT_NONPJK", "SSP_23_09", "SSP_23_10", "SSP_23_11", "SSP_23_12", "SSP_04_21",
                            "SSP_04_22", "SSP_04_23", "INPUT_CAT2", "F1721A1_GP", "PER_LABATA", "PER_LABAPE",
                            "PER_LABAP2", "PER_SEKURS", "PER_PPHBDN", "AKT_BULAN", "AKT_TAHUN", "PPH_BADAN",
                            "JKK", "JKM", "JPK_1", "JPK_2", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2",
                            "JKK_DSC", "JKM_DSC", "JPK_1_DSC", "JPK_2_DSC", "JHT_1_DSC", "JHT_2_DSC",
                            "JP_1_DSC", "JP_2_DSC", "BPJS_1_DSC", "BPJS_2_DSC", "B_JAB", "MAX_B_JAB"};
    for (const char* n : copied) head_add(s, K, kdef, n);
    head_add(s, "G_SECURI", sdef, "USER");
    const char* accounts[] = {"LABATA", "LABAPE", "LABAP2", "SEKURS", "PPHBDN"};
    // Each name yields two columns: LABATA gives LABATA_KD for the account code and LABATA_NM for
    // its name. The posting loop further down builds the same names from the same stems.
    for (const char* a : accounts) {
        s.push_back({std::string(a) + "_KD", "C", 6, 0});
        head_add(s, "G_PERKIR", pdef, "NAMA", std::string(a) + "_NM");
    }
    // The base and the tax currency share these widths, so ids and codes fit as they do in
    // G_MAUANG.
    const int idWidth = head_width("G_MAUANG", mdef, "ID");
    const int codeWidth = head_width("G_MAUANG", mdef, "KODE");
    s.push_back({"KONTRO", "N", 1, 0});
    s.push_back({"NEGARA", "C", 30, 0});
    s.push_back({"MU_DASAR", "N", idWidth, 0});
    s.push_back({"MU_DASAR_C", "C", codeWidth, 0});
    s.push_back({"MU_DASAR_D", "N", 1, 0});
    s.push_back({"MU_PAJAK", "N", idWidth, 0});
    s.push_back({"MU_PAJAK_C", "C", codeWidth, 0});
    s.push_back({"MU_PAJAK_D", "N", 1, 0});
    s.push_back({"UTK_TGL_1", "D", 8, 0});
    s.push_back({"UTK_TGL_2", "D", 8, 0});
    s.push_back({"UTK_LAP", "N", 2, 0});
    s.push_back({"UTK_LAP_C", "C", 50, 0});
    s.push_back({"UTK_STR_1", "C", 80, 0});
    s.push_back({"BAHASA", "N", 1, 0});
    for (const char* g : {"GOL_KAS", "GOL_BANK", "GOL_PERSED", "GOL_AKTTTP", "GOL_ARAP", "GOL_LAIN"})
        s.push_back({g, "N", 2, 0});
    s.push_back({"DATA_TGL", "D", 8, 0});
    s.push_back({"DATA_TGL_C", "C", 20, 0});
    s.push_back({"DATA_JAM", "C", 8, 0});
    s.push_back({"MULTI_CUR", "L", 1, 0});
    s.push_back({"MULTI_DIV", "L", 1, 0});

    REPDBTABLE t(owner, folder, "GLKONTRO", "KONTRO");
    if (!t.CREATE(s) || !t.OPEN()) return false;
    t.KEEPOPEN();  // open under KONTRO after the writer, also when its tag failed
    if (!t.TAGS({"KONTRO"}, true)) {
        // TAGS closed the table; the report run reads it open under KONTRO: open it again.
        t.OPEN();
        return false;
    }
    const DBKONTRO& k = DBKONTROGET();
    const bool en = owner.english();
    if (!t.APPEND()) return false;
    t.SOURCE("G_KONTRO");
    t.PUTC("ATASNAMA", k.CNAMA);
    t.PUTC("NPP", k.CNPP);
    t.PUTC("NPP_SEJAK", k.CNPPSEJAK);
    t.PUTC("BPJS", k.CBPJS);
    t.PUTC("NPWP", k.CNPWP);
    t.PUTC("ALAMAT", k.CALAMAT);
    t.PUTC("TELEPON", k.CTELEPON);
    t.PUTC("FAX", k.CFAX);
    t.PUTC("EMAIL", k.CEMAIL);
    t.PUTC("WEBSITE", k.CWEBSITE);
    t.PUTL("TTD_KUASA", k.LTTDKUASAWP);
    t.PUTC("TTD", k.CTTDNAMA);
    t.PUTC("TTD_NPWP", k.CTTDNPWP);
    t.PUTC("TTD_JAB", k.CTTDJABATAN);
    t.PUTC("TTD_DAERAH", k.CTTDDAERAH);
    t.PUTL("ROUND_PKP", k.LROUNDPKP3);
    t.PUTC("TUNJ_01", k.CTUNJ01);
    t.PUTC("TUNJ_02", k.CTUNJ02);
    t.PUTC("TUNJ_03", k.CTUNJ03);
    t.PUTC("TUNJ_04", k.CTUNJ04);
    t.PUTC("TUNJ_05", k.CTUNJ05);
    // The flags follow the columns TUNJ_01 to TUNJ_05: if only the second is set, the text is
    // "01000".
    t.PUTC("TUNJ_NATUR", head_flags({k.LTUNJ01NATURA, k.LTUNJ02NATURA, k.LTUNJ03NATURA, k.LTUNJ04NATURA,
                                     k.LTUNJ05NATURA}));
    t.PUTC("POT_01", k.CPOT01);
    t.PUTC("POT_02", k.CPOT02);
    t.PUTC("POT_03", k.CPOT03);
    t.PUTC("POT_NONPJK", head_flags({k.LPOT01NONPJK, k.LPOT02NONPJK, k.LPOT03NONPJK}));
    t.PUTC("SSP_23_09", k.CSSP2309);
    t.PUTC("SSP_23_10", k.CSSP2310);
    t.PUTC("SSP_23_11", k.CSSP2311);
    t.PUTC("SSP_23_12", k.CSSP2312);
    t.PUTC("SSP_04_21", k.CSSP421);
    t.PUTC("SSP_04_22", k.CSSP422);
    t.PUTC("SSP_04_23", k.CSSP423);
    t.PUTL("INPUT_CAT2", k.LINPUTCATATAN2);
    t.PUTL("F1721A1_GP", k.LF1721A1GP);
    // The chain stops at the first number that is refused. The rates below then are not tried
    // either, because ok is tested before each put, and the function returns false after them.
    bool ok = t.PUTN("PER_LABATA", int64_t(k.DWPERLABATAHAN)) && t.PUTN("PER_LABAPE", int64_t(k.DWPERLABAJALAN)) &&
              t.PUTN("PER_LABAP2", int64_t(k.DWPERLABASBLM)) && t.PUTN("PER_SEKURS", int64_t(k.DWPERSEKURS)) &&
              t.PUTN("PER_PPHBDN", int64_t(k.DWPERBEBANPPH)) && t.PUTN("AKT_BULAN", int64_t(k.WAKTIFBULAN)) &&
              t.PUTN("AKT_TAHUN", int64_t(k.WAKTIFTAHUN)) && t.PUTN("PPH_BADAN", head_dec(k.FPPHBADAN));
    const std::pair<const char*, double> rates[] = {
        {"JKK", k.FJKK}, {"JKM", k.FJKM}, {"JPK_1", k.FJPK1}, {"JPK_2", k.FJPK2}, {"JHT_1", k.FJHT1},
        {"JHT_2", k.FJHT2}, {"JP_1", k.FJP1}, {"JP_2", k.FJP2}, {"BPJS_1", k.FBPJS1}, {"BPJS_2", k.FBPJS2},
        {"JKK_DSC", k.FJKKDISC}, {"JKM_DSC", k.FJKMDISC}, {"JPK_1_DSC", k.FJPK1DISC}, {"JPK_2_DSC", k.FJPK2DISC},
        {"JHT_1_DSC", k.FJHT1DISC}, {"JHT_2_DSC", k.FJHT2DISC}, {"JP_1_DSC", k.FJP1DISC}, {"JP_2_DSC", k.FJP2DISC},
        {"BPJS_1_DSC", k.FBPJS1DISC}, {"BPJS_2_DSC", k.FBPJS2DISC}, {"B_JAB", k.FBJABATAN},
        {"MAX_B_JAB", k.FMAXBJABATAN}};
    for (const auto& [name, v] : rates) ok = ok && t.PUTN(name, head_dec(v));
    if (!ok) return false;
    t.PUTC("USER", GETUSERACTIVE());
    // The same five account ids that went into the PER_ columns as numbers, now resolved to code
    // and name for printing.
    const std::pair<const char*, uint32_t> posting[] = {{"LABATA", k.DWPERLABATAHAN},
                                                        {"LABAPE", k.DWPERLABAJALAN},
                                                        {"LABAP2", k.DWPERLABASBLM},
                                                        {"SEKURS", k.DWPERSEKURS},
                                                        {"PPHBDN", k.DWPERBEBANPPH}};
    for (const auto& [name, id] : posting) {
        // An account that is not set gives an empty code and name; the row is still written.
        const auto [code, nama] = head_account(id, en);
        t.PUTC(std::string(name) + "_KD", code);
        t.PUTC(std::string(name) + "_NM", nama);
    }
    t.PUTC("NEGARA", RETURN_NEGARA(k.WNEGARA));
    // Currency id 1 is the base currency. REPDB_MAUANG relies on the same convention when it gives
    // id 1 the rate 1.
    const DBMAUANG base = RETURN_DBMAUANG(1);
    const uint16_t taxId = GET_MUPAJAK();
    const DBMAUANG tax = RETURN_DBMAUANG(taxId);
    t.PUTN("MU_DASAR", int64_t(1));
    t.PUTC("MU_DASAR_C", base.CKODE);
    t.PUTN("MU_DASAR_D", int64_t(base.WDECIMAL));
    t.PUTN("MU_PAJAK", int64_t(taxId));
    t.PUTC("MU_PAJAK_C", tax.CKODE);
    t.PUTN("MU_PAJAK_D", int64_t(tax.WDECIMAL));
    t.PUTD("UTK_TGL_1", first);
    t.PUTD("UTK_TGL_2", last);
    // UTK_LAP is only two digits wide and kind comes from the caller, so the result of this put is
    // checked.
    if (!t.PUTN("UTK_LAP", int64_t(kind))) return false;
    t.PUTC("UTK_LAP_C", caption);
    t.PUTC("UTK_STR_1", freeText);
    // BAHASA holds one digit, so a language number above 9 is written as 1: 9 stays 9, 12 becomes
    // 1.
    t.PUTN("BAHASA", int64_t(language <= 9 ? language : 1));
    // These six numbers are constants, 0 to 5 with each used once; they do not depend on the
    // settings.
    t.PUTN("GOL_KAS", int64_t(4));
    t.PUTN("GOL_BANK", int64_t(5));
    t.PUTN("GOL_PERSED", int64_t(1));
    t.PUTN("GOL_AKTTTP", int64_t(3));
    t.PUTN("GOL_ARAP", int64_t(2));
    t.PUTN("GOL_LAIN", int64_t(0));
    // Read once, so that the date column and its text form show the same day.
    const Date today = dbaccess::today();
    t.PUTD("DATA_TGL", today);
    t.PUTC("DATA_TGL_C", RETDATESTRING(today, 13));
    t.PUTC("DATA_JAM", TIME24());
    t.PUTL("MULTI_CUR", IS_MULTICUR());
    // True from two entries in the division list on; a list with one entry counts as a single
    // division.
    t.PUTL("MULTI_DIV", k.ALISTDIVISI.size() > 1);
    // The table stays open after the return, so the row is flushed here instead of waiting for a
    // close.
    t.FLUSH();
    return owner.LCONTINUEPROCESS();
}

// Writes GLDIVISI in a fixed order: the combination row with id -1 when asked for, the company
// itself as id 0, then the divisions of G_DIVISI by ID. The table is closed at the end.
bool REPDB_DIVISI(REPDBOWNER& owner, const std::string& folderIn, REPDBPROGRESS* progress, bool combination)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    const INITDB_DIVISI def;
    TABLESTRUCTARRAY s;
    for (const char* n : {"ID", "NAMA", "ALAMAT", "NEGARA", "TELEPON", "FAX", "EMAIL", "WEBSITE"})
        head_add(s, "", def, n);
    s.push_back({"KONTRO", "N", 1, 0});
    s.push_back({"NEGARA_C", "C", 30, 0});
    REPDBTABLE t(owner, folder, "GLDIVISI");
    if (!t.MAKE(s, {"ID"})) return false;
    const bool en = owner.english();
    // Only the id and the name are filled; the address columns of this row are not written.
    if (combination) {
        if (!t.APPEND()) return false;
        t.PUTN("ID", int64_t(-1));
        t.PUTC("NAMA", en ? "COMBINATION" : "GABUNGAN");
    }
    const DBKONTRO& k = DBKONTROGET();
    // The company's own row comes from the settings, not from G_DIVISI, so it exists even when
    // there are no divisions.
    if (!t.APPEND()) return false;
    t.PUTN("ID", int64_t(0));
    t.PUTC("NAMA", k.CNAMA);
    t.PUTC("ALAMAT", k.CALAMAT);
    t.PUTN("NEGARA", int64_t(k.WNEGARA));
    t.PUTC("TELEPON", k.CTELEPON);
    t.PUTC("FAX", k.CFAX);
    t.PUTC("EMAIL", k.CEMAIL);
    t.PUTC("WEBSITE", k.CWEBSITE);
    t.PUTC("NEGARA_C", RETURN_NEGARA(k.WNEGARA));

    // If the division table cannot be opened, the block below is skipped and the rows written so
    // far make up the whole table; that is not treated as a failure.
    HeadSource src("G_DIVISI", "G_DIVISI.DU2");
    if (WorkArea* d = src.area()) {
        ALIASSELECT sel(d->alias());
        // The area may be one that others have open, so its order and record are noted before the
        // walk and put back after it.
        const std::string keepOrder = d->orderName();
        const uint32_t keepRec = d->recno();
        kvset::set_order(*d, "ID");
        // The extra 1 stands for the company row, already written, which is why count starts at 1.
        // With three keys the total is 4 and the loop reports 2, 3 and 4.
        const uint64_t total = uint64_t(kvset::key_count(*d, "ID")) + 1;
        uint64_t count = 1;
        REPDBPOLL poll(owner);
        poll.guard(d);
        d->goTop();
        bool ok = true;
        // When poll.next() ends the loop early, ok stays true and the order is still restored. The
        // closing LCONTINUEPROCESS call then decides the result.
        while (!d->eof() && poll.next()) {
            ++count;
            REPDB_SHOWPROGRESS(progress, nullptr, nullptr, count, total);
            // Deleted records and those with a blank name are not written, but they have already
            // been counted for the progress display.
            if (!d->deleted() && !kvset::trimmed(*d, "NAMA").empty()) {
                t.SOURCE("G_DIVISI #" + std::to_string(d->recno()));
                ok = t.APPEND() && t.PUTN("ID", kvset::dec(*d, "ID")) && t.PUTN("NEGARA", kvset::dec(*d, "NEGARA"));
                // Leaves the loop instead of returning, so that the order and record below are
                // restored before the function reports the failure.
                if (!ok) break;
                for (const char* n : {"NAMA", "ALAMAT", "TELEPON", "FAX", "EMAIL", "WEBSITE"})
                    t.PUTC(n, kvset::str(*d, n));
                t.PUTC("NEGARA_C", RETURN_NEGARA(static_cast<long long>(kvset::num(*d, "NEGARA"))));
            }
            d->skip(1);
        }
        // VOSETORDER takes no area and works on the selected one, which is why sel was set up
        // above. The record is restored after the order, and only if there was one.
        if (keepOrder.empty()) VOSETORDER(0);
        else VOSETORDER(keepOrder);
        if (keepRec) d->goTo(keepRec);
        if (!ok) return false;
    }
    if (!t.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}

// Writes GLMAUANG, one row for each live currency with a code, together with its rate for the
// given month. G_MAUANG is required, whereas the rate table is optional.
bool REPDB_MAUANG(REPDBOWNER& owner, const std::string& folderIn, REPDBPROGRESS* progress, uint16_t month)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_MAUANG", INITDB_MAUANG(), {"ID", "KODE", "MU_KALI", "MU_PAJAK", "DECIMAL"});
    head_add(s, "G_KURSMA", INITDB_KURSMA(), "KURS");
    s.push_back({"KONTRO", "N", 1, 0});
    REPDBTABLE t(owner, folder, "GLMAUANG");
    if (!t.MAKE(s, {"ID"})) return false;
    WorkArea& m = kvset::need("G_MAUANG");
    // Null when the rate table is not open. Currencies other than id 1 then keep the default value
    // of kurs.
    WorkArea* rates = kvset::area("G_KURSMA");
    ALIASSELECT sel(m.alias());
    const std::string keepOrder = m.orderName();
    const uint32_t keepRec = m.recno();
    kvset::set_order(m, "ID");
    const uint64_t total = kvset::key_count(m, "ID");
    uint64_t count = 0;
    REPDBPOLL poll(owner);
    poll.guard(&m);
    m.goTop();
    bool ok = true;
    while (!m.eof() && poll.next()) {
        ++count;
        REPDB_SHOWPROGRESS(progress, nullptr, nullptr, count, total);
        if (!m.deleted() && !kvset::trimmed(m, "KODE").empty()) {
            const long long id = static_cast<long long>(kvset::num(m, "ID"));
            Decimal kurs;
            if (id == 1) {
                kurs = Decimal(1);
            } else if (rates) {
                // The rate table is put back after every lookup, so its other users find their
                // order and record unchanged.
                const std::string keepRateOrder = rates->orderName();
                const uint32_t keepRate = rates->recno();
                kvset::set_order(*rates, "MU_BULAN");
                // The key is the currency id followed by the month, each padded to the length of
                // its field: with lengths 3 and 2, currency 5 in month 7 is sought as "00507".
                // Only that month counts. If it has no record, there is no fallback to an earlier
                // one and kurs keeps its default.
                if (kvset::seek(*rates, kvset::padl0(id, kvset::field_len(*rates, "MAUANG_ID")) +
                                            kvset::padl0(month, kvset::field_len(*rates, "BULAN"))))
                    kurs = kvset::dec(*rates, "KURS");
                {
                    // The currency table is the selected area during the loop, so the rate table
                    // must be selected for VOSETORDER. The inner block limits that selection to
                    // the restore; without it the order would be set on the currency table being
                    // walked.
                    ALIASSELECT rs(rates->alias());
                    if (keepRateOrder.empty()) VOSETORDER(0);
                    else VOSETORDER(keepRateOrder);
                }
                if (keepRate) rates->goTo(keepRate);
            }
            t.SOURCE("G_MAUANG #" + std::to_string(m.recno()));
            // The numbers go first because their puts can fail; the text and logical columns
            // follow only when all three were accepted.
            ok = t.APPEND() && t.PUTN("ID", kvset::dec(m, "ID")) && t.PUTN("DECIMAL", kvset::dec(m, "DECIMAL")) &&
                 t.PUTN("KURS", kurs);
            if (!ok) break;
            t.PUTC("KODE", kvset::str(m, "KODE"));
            t.PUTL("MU_KALI", kvset::logical(m, "MU_KALI"));
            t.PUTL("MU_PAJAK", kvset::logical(m, "MU_PAJAK"));
        }
        m.skip(1);
    }
    // Reached after a refused number too, since the loop breaks instead of returning. The currency
    // table is still the selected area here.
    if (keepOrder.empty()) VOSETORDER(0);
    else VOSETORDER(keepOrder);
    if (keepRec) m.goTo(keepRec);
    if (!ok) return false;
    if (!t.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}

// Writes GLKURSMA with the rates of all months up to the given one, where REPDB_MAUANG takes only
// the month itself. With month 3, the nonzero rates of months 1, 2 and 3 are copied; a record of
// month 4 only advances the progress.
bool REPDB_KURSMA(REPDBOWNER& owner, const std::string& folderIn, REPDBPROGRESS* progress, uint16_t month)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_KURSMA", INITDB_KURSMA(), {"MAUANG_ID", "BULAN", "KURS"});
    s.push_back({"KONTRO", "N", 1, 0});
    REPDBTABLE t(owner, folder, "GLKURSMA");
    if (!t.MAKE(s, {"MAUANG_ID"})) return false;
    WorkArea& r = kvset::need("G_KURSMA");
    ALIASSELECT sel(r.alias());
    const std::string keepOrder = r.orderName();
    const uint32_t keepRec = r.recno();
    // This is the order whose key REPDB_MAUANG builds from currency and month, so the rows of one
    // currency are written together with their months ascending.
    kvset::set_order(r, "MU_BULAN");
    const uint64_t total = kvset::key_count(r, "MU_BULAN");
    uint64_t count = 0;
    REPDBPOLL poll(owner);
    poll.guard(&r);
    r.goTop();
    bool ok = true;
    while (!r.eof() && poll.next()) {
        ++count;
        REPDB_SHOWPROGRESS(progress, nullptr, nullptr, count, total);
        const Decimal kurs = kvset::dec(r, "KURS");
        // A rate of zero counts as not entered and gets no row.
        if (!r.deleted() && !kurs.is_zero() && kvset::num(r, "BULAN") <= month) {
            t.SOURCE("G_KURSMA #" + std::to_string(r.recno()));
            ok = t.APPEND() && t.PUTN("MAUANG_ID", kvset::dec(r, "MAUANG_ID")) &&
                 t.PUTN("BULAN", kvset::dec(r, "BULAN")) && t.PUTN("KURS", kurs);
            if (!ok) break;
        }
        r.skip(1);
    }
    if (keepOrder.empty()) VOSETORDER(0);
    else VOSETORDER(keepOrder);
    if (keepRec) r.goTo(keepRec);
    if (!ok) return false;
    // A failed close also makes the whole step fail.
    if (!t.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}
