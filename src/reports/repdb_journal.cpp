/*
 * Lays out and fills the journal report tables. For the period layout it only supplies structures
 * and tag names; for the voucher layout it also creates GLJURNAL and GLJURNEX and writes one
 * journal into them. REPDB_JURNALPRE has to run first, because it leaves both tables open and
 * REPDB_JURNALEX attaches to them by alias. REPDB_JURNAL runs the two steps in that order and then
 * closes the tables. Source tables are read through shared work areas, so the line table's order
 * and record are restored after use.
 */
#include "reports/repdb_journal.h"

#include "db/access/dbcommon.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/settings_tables.h"
#include "util/files.h"

namespace {

using rt::Decimal;

// The fallback name is returned without testing whether G_JURNAL is open.
std::string jr_header_alias(const std::string& preferred)
{
    return ISOPENED(preferred) ? preferred : "G_JURNAL";
}

// Puts the journal list's line table back on its order and record.
class JrAreaKeep {
public:
    // Create it before changing the order, since it notes the state it finds. It keeps a
    // reference, so the work area has to stay open for as long as this object lives.
    explicit JrAreaKeep(WorkArea& a) : area_(a), order_(a.orderName()), recno_(a.recno()) {}
    ~JrAreaKeep()
    {
        // VOSETORDER acts on the selected area, so the line table is selected first. The record is
        // set after the order; record number 0 means there is none to return to.
        ALIASSELECT sel(area_.alias());
        if (order_.empty()) VOSETORDER(0);
        else VOSETORDER(order_);
        if (recno_) area_.goTo(recno_);
    }

private:
    WorkArea& area_;
    std::string order_;
    uint32_t recno_;
};

}  // namespace

TABLESTRUCTARRAY REPDB_JURNALPERIOD_HEADER()
{
    TABLESTRUCTARRAY s =
        REPDB_FIELDS("G_JURNAL", INITDB_JURNAL(), {"ID", "DIVISI_ID", "NO", "TANGGAL", "CATATAN", "SISTEM"});
    s.push_back({"KONTRO", "N", 1, 0});
    return s;
}

TABLESTRUCTARRAY REPDB_JURNALPERIOD_LINES()
{
    // Here a line has one amount and the DEBET flag tells its side, unlike the voucher layout,
    // which has separate debit and credit columns.
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_JURNEX", INITDB_JURNEX(),
                                      {"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID", "DEBET", "MAUANG_ID",
                                       "NILAI", "NILAI_3", "CATATAN"});
    s.push_back({"PCOCTR_EX", "L", 1, 0});
    return s;
}

std::vector<std::string> REPDB_JURNALPERIOD_HEADERTAGS() { return {"ID", "TANGGAL"}; }
std::vector<std::string> REPDB_JURNALPERIOD_LINETAGS() { return {"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID"}; }

bool REPDB_SECURITY_ADD(REPDBOWNER&, TABLESTRUCTARRAY& s)
{
    s.push_back({"INPUT_OLEH", "N", 3, 0});
    s.push_back({"UBAH_OLEH", "N", 3, 0});
    s.push_back({"CETAK_OLEH", "N", 3, 0});
    s.push_back({"TGL_INPUT", "D", 8, 0});
    s.push_back({"TGL_UBAH", "D", 8, 0});
    s.push_back({"TGL_CETAK", "D", 8, 0});
    s.push_back({"JAM_INPUT", "C", 8, 0});
    s.push_back({"JAM_UBAH", "C", 8, 0});
    s.push_back({"JAM_CETAK", "C", 8, 0});
    const INITDB_SECURI def;
    // The user name columns take the width of USER in G_SECURI. One that cannot be derived is left
    // out, and REPDB_SECURITY_WRITE2 passes over it.
    for (const char* n : {"INPUT_OL_C", "UBAH_OL_C", "CETAK_OL_C"}) {
        if (auto f = REPDB_FIELD("G_SECURI", def, "USER", n)) s.push_back(*f);
    }
    return true;
}

// Writes into the row the target table stands on, so append that row first. Returns false only
// when no table is open under the alias.
bool REPDB_SECURITY_WRITE2(const std::string& alias, WorkArea& server)
{
    WorkArea* t = WorkAreas::global().find(alias);
    if (!t) return false;
    // Columns the table does not have are skipped, so a structure with only some of the audit
    // columns also works.
    auto put = [&](const char* name, const FieldValue& v) {
        const int pos = t->fieldPos(name);
        if (pos > 0) t->fieldPut(pos, v);
    };
    const double input = kvset::num(server, "INPUT_OLEH");
    const double change = kvset::num(server, "UBAH_OLEH");
    put("INPUT_OLEH", input);
    put("UBAH_OLEH", change);
    put("TGL_INPUT", kvset::date(server, "TGL_INPUT"));
    put("TGL_UBAH", kvset::date(server, "TGL_UBAH"));
    put("JAM_INPUT", kvset::str(server, "JAM_INPUT"));
    put("JAM_UBAH", kvset::str(server, "JAM_UBAH"));
    // The print columns describe this run, so they come from the active user and the clock, not
    // from the record.
    put("CETAK_OLEH", static_cast<double>(USERACTIVEGET()));
    put("TGL_CETAK", dbaccess::today());
    put("JAM_CETAK", TIME24());
    put("INPUT_OL_C", GETUSEREX(input, "USER", true));
    put("UBAH_OL_C", GETUSEREX(change, "USER", true));
    put("CETAK_OL_C", GETUSERACTIVE());
    return true;
}

// When the tables with the O_ prefix are open, the column definitions come from them, otherwise
// from the G_ ones.
bool REPDB_JURNALPRE(REPDBOWNER& owner, const std::string& folderIn)
{
    if (!owner.LCONTINUEPROCESS()) return false;
    const std::string folder = VORETFULLPATH(folderIn);
    const std::string hAlias = jr_header_alias("O_JURNAL");
    const std::string lAlias = ISOPENED("O_JURNEX") ? "O_JURNEX" : "G_JURNEX";
    TABLESTRUCTARRAY head = REPDB_FIELDS(hAlias, INITDB_JURNAL(), {"ID", "NO", "DIVISI_ID", "TANGGAL", "CATATAN"});
    head.push_back({"KONTRO", "N", 1, 0});
    REPDB_SECURITY_ADD(owner, head);
    const INITDB_JURNEX ldef;
    TABLESTRUCTARRAY lines =
        REPDB_FIELDS(lAlias, ldef, {"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID", "MAUANG_ID", "CATATAN"});
    // Each source amount is used twice, so the debit and credit columns get the same width: NILAI
    // describes both DEBET and KREDIT.
    const std::pair<const char*, const char*> amounts[] = {
        {"NILAI", "DEBET"}, {"NILAI_3", "DEBET_3"}, {"NILAI", "KREDIT"}, {"NILAI_3", "KREDIT_3"}};
    for (const auto& [from, to] : amounts) {
        if (auto f = REPDB_FIELD(lAlias, ldef, from, to)) lines.push_back(*f);
    }
    lines.push_back({"KONTRO", "N", 1, 0});
    lines.push_back({"KURS", "N", 11, 4});
    REPDBTABLE h(owner, folder, "GLJURNAL"), l(owner, folder, "GLJURNEX");
    if (!h.CREATE(head) || !l.CREATE(lines)) return false;
    if (!h.OPEN() || !l.OPEN()) return false;  // the destructors close the one opened
    // Set only once both tables are open; if the second open fails, neither is left behind.
    h.KEEPOPEN();
    l.KEEPOPEN();
    return true;
}

// Needs the tables that REPDB_JURNALPRE left open. A refused number ends it with false, and rows
// appended before that are not taken back.
bool REPDB_JURNALEX(REPDBOWNER& owner, WorkArea& journal, const std::string& lineAlias)
{
    REPDBTABLE h(owner, "", "GLJURNAL"), l(owner, "", "GLJURNEX");
    if (!h.ATTACH() || !l.ATTACH()) return false;
    const Decimal id = kvset::dec(journal, "ID");
    h.SOURCE("#" + std::to_string(journal.recno()) + " " + kvset::trimmed(journal, "NO"));
    if (!h.APPEND() || !h.PUTN("ID", id) || !h.PUTN("DIVISI_ID", kvset::dec(journal, "DIVISI_ID"))) return false;
    h.PUTC("NO", kvset::str(journal, "NO"));
    h.PUTD("TANGGAL", kvset::date(journal, "TANGGAL"));
    h.PUTC("CATATAN", kvset::str(journal, "CATATAN"));
    // Has to follow the APPEND above, because it fills the current row of GLJURNAL.
    REPDB_SECURITY_WRITE2("GLJURNAL", journal);
    h.FLUSH();

    WorkArea* lines = WorkAreas::global().find(lineAlias);
    // Without an open line table only the header row is written, and that still counts as success.
    if (lines) {
        JrAreaKeep keep(*lines);
        ALIASSELECT sel(lines->alias());
        kvset::set_order(*lines, "JURNAL_ID");
        // The seek wants a plain number, so the scale is divided out: if kScale were 10000, id 125
        // would be held as 1250000 units and sought as 125.
        if (kvset::seek(*lines, static_cast<double>(id.units() / Decimal::kScale))) {
            // In this order the lines of one journal stand together, so the first line with
            // another id ends the walk.
            while (!lines->eof() && kvset::dec(*lines, "JURNAL_ID") == id) {
                const bool debit = kvset::logical(*lines, "DEBET");
                const Decimal nilai = kvset::dec(*lines, "NILAI");
                const Decimal nilai3 = kvset::dec(*lines, "NILAI_3");
                const uint16_t mu = static_cast<uint16_t>(kvset::num(*lines, "MAUANG_ID"));
                Decimal kurs;
                // A rate that cannot be calculated must not escape as an exception. The substitute
                // value makes the KURS put fail, so the caller gets an ordinary false.
                try {
                    kurs = RET_KURSEX2(mu, nilai, nilai3);
                } catch (const rt::DecimalError&) {
                    kurs = Decimal::max();  // refused below as too wide
                }
                l.SOURCE(lineAlias + " #" + std::to_string(lines->recno()));
                // The amount goes to one side and zero to the other: a debit line of 500 gives
                // DEBET 500 and KREDIT 0. An early return still restores the line table through
                // keep.
                if (!l.APPEND() || !l.PUTN("JURNAL_ID", id) ||
                    !l.PUTN("PERKIR_ID", kvset::dec(*lines, "PERKIR_ID")) ||
                    !l.PUTN("SUBLED_ID", kvset::dec(*lines, "SUBLED_ID")) ||
                    !l.PUTN("PCOCTR_ID", kvset::dec(*lines, "PCOCTR_ID")) || !l.PUTN("MAUANG_ID", int64_t(mu)) ||
                    !l.PUTN("DEBET", debit ? nilai : Decimal()) || !l.PUTN("DEBET_3", debit ? nilai3 : Decimal()) ||
                    !l.PUTN("KREDIT", debit ? Decimal() : nilai) ||
                    !l.PUTN("KREDIT_3", debit ? Decimal() : nilai3) || !l.PUTN("KURS", kurs))
                    return false;
                l.PUTC("CATATAN", kvset::str(*lines, "CATATAN"));
                lines->skip(1);
            }
        }
    }
    h.FLUSH();
    l.FLUSH();
    return owner.LCONTINUEPROCESS();
}

bool REPDB_JURNAL(REPDBOWNER& owner, const std::string& folder, WorkArea& journal, const std::string& lineAlias)
{
    if (!REPDB_JURNALPRE(owner, folder)) return false;
    // The result is held back so that both tables are closed after a failure as well.
    const bool ok = REPDB_JURNALEX(owner, journal, lineAlias);
    for (const char* alias : {"GLJURNAL", "GLJURNEX"}) {
        if (ISOPENED(alias)) VOCLOSEAREA(alias);
    }
    return ok && owner.LCONTINUEPROCESS();
}
