/*
 * Writes the tables behind the bank reconciliation and cash-flow reports. Each writer builds its
 * field list, creates the table, fills it and closes it, and returns false if the owner has
 * stopped or a write fails. Grid rows arrive through REPDBROWS, whose cursor the writers move and
 * then put back with notifications suspended. REPDBARRAYROWS offers the same cursor over rows in
 * memory, with record numbers kept apart from the shown order. The small bank_ helpers turn a
 * field of unknown kind into the wanted type.
 */
#include "reports/repdb_bank.h"

#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/settings_lists.h"
#include "util/files.h"

namespace {

using rt::Decimal;

// Accepts a number or its text. Text that does not parse, and a value of another kind, become
// zero, so a blank amount does not stop a writer.
Decimal bank_dec(const FieldValue& v)
{
    if (const double* d = std::get_if<double>(&v)) return Decimal::from_double(*d);
    if (const std::string* s = std::get_if<std::string>(&v)) return Decimal::parse(*s).value_or(Decimal());
    return Decimal();
}

std::string bank_text(const FieldValue& v)
{
    if (const std::string* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// A value that is not a date gives an empty date.
Date bank_date(const FieldValue& v)
{
    if (const Date* d = std::get_if<Date>(&v)) return *d;
    return Date();
}

// The account fields of the cash-flow window's two servers.
TABLESTRUCTARRAY bank_flow_accounts()
{
    // Both cash-flow tables begin with these columns. A field for which REPDB_FIELD has no answer
    // is left out of the table.
    TABLESTRUCTARRAY s;
    if (auto f = REPDB_FIELD("G_JURNEX", INITDB_JURNEX(), "PERKIR_ID")) s.push_back(*f);
    s.push_back({"PERKIR_KD", "C", 6, 0});
    if (auto f = REPDB_FIELD("G_PERKIR", INITDB_PERKIR(), "NAMA", "PERKIR_NM")) s.push_back(*f);
    return s;
}

}  // namespace

// The row goes in first, so the new size is its record number: the third row added is record 3. It
// also joins the end of the shown order, even one set by SETORDER. The cursor does not move, so
// after the first ADD it is still at the end until GOTO or GOTOP.
void REPDBARRAYROWS::ADD(ROW row)
{
    rows_.push_back(std::move(row));
    order_.push_back(static_cast<uint32_t>(rows_.size()));
}

void REPDBARRAYROWS::GOTO(uint32_t recno)
{
    // Zero or a number past the last row means end of rows. As RECNO gives 0 at the end,
    // GOTO(RECNO()) brings back that state as well.
    if (recno == 0 || recno > rows_.size()) {
        eof_ = true;
        recno_ = 0;
        return;
    }
    recno_ = recno;
    eof_ = false;
    // Finds the record's place in the shown order so that SKIP goes on from there. With the order
    // 3, 1, 2, GOTO(1) sets pos_ to 1 and the next SKIP lands on record 2. A record that is not in
    // the order leaves pos_ as it was.
    for (size_t i = 0; i < order_.size(); ++i) {
        if (order_[i] == recno) pos_ = i;
    }
}

void REPDBARRAYROWS::GOTOP()
{
    pos_ = 0;
    eof_ = order_.empty();
    recno_ = eof_ ? 0 : order_[0];
}

void REPDBARRAYROWS::SKIP()
{
    // At the end nothing moves, so repeated calls do not push pos_ further.
    if (eof_) return;
    if (++pos_ >= order_.size()) {
        eof_ = true;
        recno_ = 0;
        return;
    }
    recno_ = order_[pos_];
}

FieldValue REPDBARRAYROWS::FIELDGET(const std::string& name) const
{
    // Past the end, or for an unknown name, an empty value comes back instead of an error. Record
    // numbers start at 1 and the vector at 0, hence the minus one below.
    if (eof_ || recno_ == 0) return {};
    const ROW& r = rows_[recno_ - 1];
    auto it = r.find(name);
    return it == r.end() ? FieldValue() : it->second;
}

bool REPDB_BANREK(REPDBOWNER& owner, const std::string& folderIn, REPDBROWS& items, Decimal bookBalance,
                  long long divisionId, const DBPERKIR& account, DBTEXTVIEW* info, DBBARVIEW* bar)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    const INITDB_PERKIR pdef;
    TABLESTRUCTARRAY per = REPDB_FIELDS("G_PERKIR", pdef,
                                        {"ID", "PERKIR_1", "PERKIR_2", "SUBLED", "GOLONGAN", "NAMA", "DEBET",
                                         "MAUANG_ID", "MULTI_CUR", "TARIK_KURS", "KOR_FISKAL", "CATATAN"});
    per.push_back({"KONTRO", "N", 1, 0});
    per.push_back({"KODE_PER", "C", 6, 0});
    per.push_back({"GOLONGAN_C", "C", 30, 0});
    const INITDB_PERSAL sdef;
    if (auto f = REPDB_FIELD("G_PERSAL", sdef, "DIVISI_ID")) per.push_back(*f);
    // The closing balance takes its field definition from SAL_AWAL and is stored under the name
    // SAL_AKHIR.
    if (auto f = REPDB_FIELD("G_PERSAL", sdef, "SAL_AWAL", "SAL_AKHIR")) per.push_back(*f);
    TABLESTRUCTARRAY rek;
    if (auto f = REPDB_FIELD("G_PERKIR", pdef, "ID", "PERKIR_ID")) rek.push_back(*f);
    rek.push_back({"ACC_TGL", "D", 8, 0});
    rek.push_back({"BANK_TGL", "D", 8, 0});
    if (auto f = REPDB_FIELD("G_JURNAL", INITDB_JURNAL(), "CATATAN")) rek.push_back(*f);
    const INITDB_JURNEX ldef;
    // Debit and credit both take the definition of the journal line's NILAI, each under its own
    // name.
    if (auto f = REPDB_FIELD("G_JURNEX", ldef, "NILAI", "DEBET")) rek.push_back(*f);
    if (auto f = REPDB_FIELD("G_JURNEX", ldef, "NILAI", "KREDIT")) rek.push_back(*f);

    REPDBTABLE tp(owner, folder, "GLPERBAN"), tr(owner, folder, "GLBANREK");
    if (!tp.CREATE(per) || !tr.CREATE(rek)) return false;
    if (!tp.OPEN() || !tr.OPEN()) return false;
    if (!tp.TAGS({"ID"}) || !tr.TAGS({"PERKIR_ID"})) return false;
    if (info) REPDB_SHOWPROGRESS(nullptr, info, bar, 1, 1, "999,999,999,999");

    tp.SOURCE(account.CKODE);
    const bool en = owner.english();
    // GLPERBAN gets exactly this one row; its ID is the value that the item rows below carry in
    // PERKIR_ID.
    if (!tp.APPEND() || !tp.PUTN("ID", int64_t(account.DWID)) || !tp.PUTN("PERKIR_1", int64_t(account.DWPERKIR1)) ||
        !tp.PUTN("PERKIR_2", int64_t(account.DWPERKIR2)) || !tp.PUTN("GOLONGAN", int64_t(account.WGOLONGAN)) ||
        !tp.PUTN("MAUANG_ID", int64_t(account.WMU)) ||
        !tp.PUTN("KOR_FISKAL", Decimal::from_double(account.FKORFISKAL)) ||
        !tp.PUTN("DIVISI_ID", int64_t(divisionId == 99999999 ? -1 : divisionId)) || !tp.PUTN("SAL_AKHIR", bookBalance))
        return false;
    tp.PUTL("SUBLED", account.LSUBLEDGER);
    tp.PUTC("NAMA", en ? account.CNAMAENG : account.CNAMAIND);
    tp.PUTL("DEBET", account.LDEBET);
    tp.PUTL("MULTI_CUR", account.LMULTICUR);
    tp.PUTL("TARIK_KURS", account.LTARIKKURS);
    tp.PUTC("CATATAN", account.CCATATAN);
    tp.PUTC("KODE_PER", account.CKODE);
    tp.PUTC("GOLONGAN_C", PERKIR_GOLONGANTEXT(account.WGOLONGAN));
    if (!tp.CLOSE()) return false;

    // The items in record order, whatever order the grid shows.
    items.SUSPENDNOTIFICATION();
    // The record is remembered before the loop moves the cursor. From here to RESETNOTIFICATION a
    // failure must leave the loop and not the function, or the grid would stay suspended and on
    // the wrong row.
    const uint32_t keep = items.RECNO();
    bool ok = true;
    for (uint32_t r = 1; r <= items.LASTREC() && ok; ++r) {
        items.GOTO(r);
        tr.SOURCE(std::to_string(r));
        ok = tr.APPEND(false) && tr.PUTN("PERKIR_ID", int64_t(account.DWID)) &&
             tr.PUTN("DEBET", bank_dec(items.FIELDGET("DEBET"))) &&
             tr.PUTN("KREDIT", bank_dec(items.FIELDGET("KREDIT")));
        // Leaves with ok false; the false is returned only after the cursor and notifications are
        // restored.
        if (!ok) break;
        tr.PUTD("ACC_TGL", bank_date(items.FIELDGET("ACC_TGL")));
        tr.PUTD("BANK_TGL", bank_date(items.FIELDGET("BANK_TGL")));
        tr.PUTC("CATATAN", bank_text(items.FIELDGET("CATATAN")));
    }
    items.GOTO(keep);
    items.RESETNOTIFICATION();
    if (!ok) return false;
    if (!tr.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}

bool REPDB_ARUSKASPERKIR(REPDBOWNER& owner, const std::string& folderIn, const std::vector<DBPERKIR>& accounts)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    TABLESTRUCTARRAY s = bank_flow_accounts();
    s.push_back({"KONTRO", "N", 1, 0});
    REPDBTABLE t(owner, folder, "GLAKPERK");
    if (!t.MAKE(s, {"PERKIR_ID"})) return false;
    REPDBPOLL poll(owner);
    for (const DBPERKIR& a : accounts) {
        // A stop ends the loop early but still closes the table; the last line then reports the
        // owner's state.
        if (!poll.next()) break;
        t.SOURCE(a.CKODE);
        if (!t.APPEND() || !t.PUTN("PERKIR_ID", int64_t(a.DWID))) return false;
        t.PUTC("PERKIR_KD", a.CKODE);
        t.PUTC("PERKIR_NM", a.CNAMA);
    }
    if (!t.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}

bool REPDB_ARUSKAS(REPDBOWNER& owner, const std::string& folderIn, REPDBROWS& result)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    TABLESTRUCTARRAY s = bank_flow_accounts();
    // The amounts as the cash-flow window holds them (N 19 4).
    const INITDB_JURNEX ldef;
    // The three amounts share the definition of NILAI and differ only in name.
    for (const char* n : {"DEBET", "KREDIT", "SALDO"}) {
        if (auto f = REPDB_FIELD("G_JURNEX", ldef, "NILAI", n)) s.push_back(*f);
    }
    s.push_back({"KONTRO", "N", 1, 0});
    REPDBTABLE t(owner, folder, "GLARSKAS");
    if (!t.MAKE(s, {"PERKIR_ID"})) return false;
    result.SUSPENDNOTIFICATION();
    const uint32_t keep = result.RECNO();
    REPDBPOLL poll(owner);
    bool ok = true;
    // Walks with GOTOP and SKIP, so the rows keep the order the window shows, unlike REPDB_BANREK,
    // which goes by record number.
    result.GOTOP();
    while (!result.ISEOF() && poll.next()) {
        t.SOURCE(std::to_string(result.RECNO()));
        ok = t.APPEND() && t.PUTN("PERKIR_ID", bank_dec(result.FIELDGET("PERKIR_ID"))) &&
             t.PUTN("DEBET", bank_dec(result.FIELDGET("DEBET"))) &&
             t.PUTN("KREDIT", bank_dec(result.FIELDGET("KREDIT"))) &&
             t.PUTN("SALDO", bank_dec(result.FIELDGET("SALDO")));
        // SKIP is not reached after a failed row; the loop ends, and the window's row is restored
        // before false is returned.
        if (!ok) break;
        t.PUTC("PERKIR_KD", bank_text(result.FIELDGET("PERKIR_KD")));
        t.PUTC("PERKIR_NM", bank_text(result.FIELDGET("PERKIR_NM")));
        result.SKIP();
    }
    result.GOTO(keep);
    result.RESETNOTIFICATION();
    if (!ok) return false;
    if (!t.CLOSE()) return false;
    return owner.LCONTINUEPROCESS();
}
