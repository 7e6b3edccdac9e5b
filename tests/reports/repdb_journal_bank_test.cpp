// The voucher of one journal (debit and credit split, the implied rate, deleted lines
// absent, the audit columns with user names, a second print rewriting both sets, a
// rate too wide for its report field refused), the period layout's structures, the
// bank reconciliation's two sets in record order, and the cash-flow sets in the grid's
// order with Cancel.

#include <fstream>

#include "reports/repdb_bank.h"
#include "reports/repdb_fixture.h"
#include "reports/repdb_journal.h"

#include "db/settings/accounts_lookup.h"

namespace {

// The tests seed small work areas, call the REPDB_ writers for the voucher, the bank
// reconciliation and the cash flow, then read the written tables back to compare structure and
// cell text. SetUp fills one journal with user 2 active, and helpers add lines or put the journal
// area on its record. The array sources stand in for the grid, so the checks also cover what a
// writer leaves behind: the current row, and for the voucher closed tables. Language and active
// user are shared global state that several tests switch midway, so the order of calls within a
// test matters.
class RepJournalTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        table(INITDB_JURNAL());
        WorkArea& u = table(INITDB_SECURI());
        // IDs 1 and 2 are the values that INPUT_OLEH and UBAH_OLEH of the journal below point to.
        // The voucher turns them into names, so a changed ID here breaks the expected BUDI and
        // SITI.
        add(u, {{"ID", 1.0}, {"USER", std::string("BUDI")}});
        add(u, {{"ID", 2.0}, {"USER", std::string("SITI")}});
        ALIASSECURISET("G_SECURI");
        // User 2 does the printing. The journal record sets no CETAK_OLEH, so the 2 and SITI
        // expected later can come only from this call.
        useractive_set(2);
        // The note is 1400 letters plus END, 1403 in all. The marker at its end shows whether a
        // long note arrives whole or is cut on the way to the 1500-wide report field.
        add(area("G_JURNAL"), {{"ID", 7.0}, {"NO", std::string("JU-0007")}, {"DIVISI_ID", 1.0},
                               {"TANGGAL", Date::fromYmd(2024, 3, 5)}, {"CATATAN", std::string(1400, 'n') + "END"},
                               {"INPUT_OLEH", 1.0}, {"TGL_INPUT", Date::fromYmd(2024, 3, 5)},
                               {"JAM_INPUT", std::string("08:15:00")}, {"UBAH_OLEH", 2.0},
                               {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        // Both amounts are equal, so the implied rate NILAI_3 / NILAI is 1.
        line(7, 10, true, 2250000, 2250000, 1);
        // A credit of 150 in currency 2 worth 2250000 gives an implied rate of 2250000 / 150 =
        // 15000.
        line(7, 11, false, 150, 2250000, 2);
        line(7, 12, false, 99, 99, 1, Date::fromYmd(2024, 3, 6));  // deleted line
        line(8, 10, true, 5, 5, 1);                                 // another journal
    }
    // The default empty date leaves TGL_HAPUS blank, which marks a live line; passing a date makes
    // it a deleted one. The records are numbered in the order of these calls, and the refusal test
    // relies on that.
    void line(double journal, double account, bool debit, double v, double v3, double mu, Date deleted = Date()) {
        add(area("G_JURNEX"), {{"JURNAL_ID", journal}, {"PERKIR_ID", account}, {"DEBET", debit}, {"NILAI", v},
                               {"NILAI_3", v3}, {"MAUANG_ID", mu}, {"CATATAN", std::string("line")},
                               {"TGL_HAPUS", deleted}, {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    }
    // Moves the area to record 1, journal 7, on each call, so a second print starts from the same
    // header whatever the first one did to the position.
    WorkArea& journal() {
        WorkArea& j = area("G_JURNAL");
        j.goTo(1);
        return j;
    }
};

TEST_F(RepJournalTest, VoucherSplitsDebitAndCredit)
{
    ASSERT_TRUE(REPDB_JURNAL(owner_, rep(), journal(), "G_JURNEX"));
    // A successful print leaves neither report table open.
    EXPECT_FALSE(ISOPENED("GLJURNAL"));
    EXPECT_FALSE(ISOPENED("GLJURNEX"));
    expectStructure("GLJURNAL",
                    "ID N 15 0,NO C 10 0,DIVISI_ID N 3 0,TANGGAL D 8 0,CATATAN C 1500 0,KONTRO N 1 0,INPUT_OLEH N 3 0,"
                    "UBAH_OLEH N 3 0,CETAK_OLEH N 3 0,TGL_INPUT D 8 0,TGL_UBAH D 8 0,TGL_CETAK D 8 0,JAM_INPUT C 8 0,"
                    "JAM_UBAH C 8 0,JAM_CETAK C 8 0,INPUT_OL_C C 10 0,UBAH_OL_C C 10 0,CETAK_OL_C C 10 0",
                    {});
    expectStructure("GLJURNEX",
                    "JURNAL_ID N 15 0,PERKIR_ID N 6 0,SUBLED_ID N 8 0,PCOCTR_ID N 5 0,MAUANG_ID N 2 0,"
                    "CATATAN C 1500 0,DEBET N 19 4,DEBET_3 N 19 4,KREDIT N 19 4,KREDIT_3 N 19 4,KONTRO N 1 0,"
                    "KURS N 11 4",
                    {});
    const RepTable h = read("GLJURNAL");
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_EQ(h.row(0).at("NO"), "JU-0007");
    // Skipping the 1400 filler letters leaves just the marker, so a shortened or shifted note
    // fails here.
    EXPECT_EQ(h.row(0).at("CATATAN").substr(1400), "END");
    EXPECT_EQ(h.row(0).at("INPUT_OL_C"), "BUDI");
    EXPECT_EQ(h.row(0).at("UBAH_OL_C"), "SITI");
    EXPECT_EQ(h.row(0).at("CETAK_OLEH"), "2");
    EXPECT_EQ(h.row(0).at("CETAK_OL_C"), "SITI");
    EXPECT_EQ(h.row(0).at("JAM_INPUT"), "08:15:00");
    EXPECT_EQ(h.row(0).at("TGL_CETAK"), dbaccess::today().dtos());
    const RepTable l = read("GLJURNEX");
    ASSERT_EQ(l.rows.size(), 2u);  // the deleted line is absent
    // The source line has one amount and a DEBET flag. With the flag set the amount lands in
    // DEBET, and KREDIT is written as zero, not left blank.
    EXPECT_EQ(l.row(0).at("DEBET"), "2250000.0000");
    EXPECT_EQ(l.row(0).at("KREDIT"), "0.0000");
    EXPECT_EQ(l.row(0).at("KURS"), "1.0000");
    EXPECT_EQ(l.row(1).at("DEBET"), "0.0000");
    // On a credit line both debit columns are zero: NILAI goes to KREDIT and NILAI_3 to KREDIT_3.
    EXPECT_EQ(l.row(1).at("DEBET_3"), "0.0000");
    EXPECT_EQ(l.row(1).at("KREDIT"), "150.0000");
    EXPECT_EQ(l.row(1).at("KREDIT_3"), "2250000.0000");
    // 2250000 / 150, written with the four decimals of KURS.
    EXPECT_EQ(l.row(1).at("KURS"), "15000.0000");
    EXPECT_EQ(l.row(1).at("KONTRO"), "1");

    // A second print rewrites both sets.
    useractive_set(1);
    // BUDI is now the active user. His name in CETAK_OL_C shows the header was written anew, and
    // the unchanged counts of one and two rows show that nothing was appended.
    ASSERT_TRUE(REPDB_JURNAL(owner_, rep(), journal(), "G_JURNEX"));
    EXPECT_EQ(read("GLJURNAL").rows.size(), 1u);
    EXPECT_EQ(read("GLJURNAL").row(0).at("CETAK_OL_C"), "BUDI");
    EXPECT_EQ(read("GLJURNEX").rows.size(), 2u);
}

TEST_F(RepJournalTest, ImpliedRateTooWideIsRefused)
{
    LANGUAGESET(2);
    // A width of 11 with a point and four decimals leaves six digits before the point, so
    // 999999.9999 is the largest rate that fits; 50000000 / 0.0001 needs twelve.
    line(7, 13, true, 0.0001, 50000000, 2);  // 500,000,000,000 a unit: no room in N 11,4
    EXPECT_FALSE(REPDB_JURNAL(owner_, rep(), journal(), "G_JURNEX"));
    const auto texts = boxTexts();
    // The refusal is told in exactly one box. ASSERT stops the test here, because texts[0] below
    // would not exist otherwise.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("KURS"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("GLJURNEX"), std::string::npos);
    // SetUp adds four lines, so the line added in this test is record 5. The message counts
    // records of the source table, including the deleted line and the one of another journal.
    EXPECT_NE(texts[0].find("G_JURNEX #5"), std::string::npos);
    // The refused print must not leave its line table open either.
    EXPECT_FALSE(ISOPENED("GLJURNEX"));
}

TEST_F(RepJournalTest, PeriodLayout)
{
    // Converts the program's structure array to the RepField form that rep_fields yields, so both
    // sides compare as vectors. The type is reduced to its first letter.
    auto text = [](const TABLESTRUCTARRAY& s) {
        std::vector<RepField> out;
        for (const FIELDDESC& f : s) out.push_back({f.name, f.type[0], f.len, f.dec});
        return out;
    };
    EXPECT_EQ(text(REPDB_JURNALPERIOD_HEADER()),
              rep_fields("ID N 15 0,DIVISI_ID N 3 0,NO C 10 0,TANGGAL D 8 0,CATATAN C 1500 0,SISTEM L 1 0,"
                         "KONTRO N 1 0"));
    // Unlike the voucher, the period lines keep the side as a logical DEBET field beside NILAI and
    // NILAI_3, with no split columns and no KURS.
    EXPECT_EQ(text(REPDB_JURNALPERIOD_LINES()),
              rep_fields("JURNAL_ID N 15 0,PERKIR_ID N 6 0,SUBLED_ID N 8 0,PCOCTR_ID N 5 0,DEBET L 1 0,"
                         "MAUANG_ID N 2 0,NILAI N 19 4,NILAI_3 N 19 4,CATATAN C 1500 0,PCOCTR_EX L 1 0"));
    // The outer parentheses are needed: without them the preprocessor would take the commas inside
    // the braces as separators of macro arguments.
    EXPECT_EQ(REPDB_JURNALPERIOD_LINETAGS(),
              (std::vector<std::string>{"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID"}));
}

// Builds one open item by column name. It carries no account, so PERKIR_ID in the written set has
// to come from the bank account passed to the writer.
REPDBARRAYROWS::ROW item(Date acc, Date bank, const std::string& note, double debit, double credit)
{
    return {{"ACC_TGL", acc}, {"BANK_TGL", bank}, {"CATATAN", note}, {"DEBET", debit}, {"KREDIT", credit}};
}

TEST_F(RepJournalTest, BankReconciliationInRecordOrder)
{
    // The plain code 11200 comes out as 1.1200 in KODE_PER, with a point after the first digit.
    account(20, "11200", "Bank BCA", {{"GOLONGAN", 5.0}});
    const DBPERKIR bank = RETURN_PERKIR(20);
    REPDBARRAYROWS items;
    items.ADD(item(Date::fromYmd(2024, 3, 1), Date(), "first", 100, 0));
    items.ADD(item(Date::fromYmd(2024, 3, 2), Date::fromYmd(2024, 3, 4), "second", 0, 50.5));
    items.ADD(item(Date(), Date::fromYmd(2024, 3, 9), "third", 7, 0));
    // The grid would show third, first, second. The rows are expected as first, second, third, so
    // the writer goes by record number and ignores this order.
    items.SETORDER({3, 1, 2});  // the grid sorted otherwise
    items.GOTO(1);
    ASSERT_TRUE(REPDB_BANREK(owner_, rep(), items, *rt::Decimal::parse("1234.5"), 1, bank, nullptr, nullptr));
    // The writer walks through the records but must put the array back on the row it found, and
    // the count of suspensions must be back at zero.
    EXPECT_EQ(items.RECNO(), 1u);
    EXPECT_EQ(items.suspended(), 0);
    expectStructure("GLPERBAN",
                    "ID N 6 0,PERKIR_1 N 6 0,PERKIR_2 N 6 0,SUBLED L 1 0,GOLONGAN N 2 0,NAMA C 50 0,DEBET L 1 0,"
                    "MAUANG_ID N 2 0,MULTI_CUR L 1 0,TARIK_KURS L 1 0,KOR_FISKAL N 6 2,CATATAN C 100 0,KONTRO N 1 0,"
                    "KODE_PER C 6 0,GOLONGAN_C C 30 0,DIVISI_ID N 3 0,SAL_AKHIR N 19 4",
                    {"ID"});
    expectStructure("GLBANREK",
                    "PERKIR_ID N 6 0,ACC_TGL D 8 0,BANK_TGL D 8 0,CATATAN C 1500 0,DEBET N 19 4,KREDIT N 19 4",
                    {"PERKIR_ID"});
    const RepTable p = read("GLPERBAN");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.row(0).at("KODE_PER"), "1.1200");
    EXPECT_EQ(p.row(0).at("NAMA"), "Bank BCA");
    EXPECT_EQ(p.row(0).at("SAL_AKHIR"), "1234.5000");
    EXPECT_EQ(p.row(0).at("DIVISI_ID"), "1");
    const RepTable r = read("GLBANREK");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.row(0).at("CATATAN"), "first");
    EXPECT_EQ(r.row(1).at("KREDIT"), "50.5000");
    EXPECT_EQ(r.row(2).at("BANK_TGL"), "20240309");
    // Account 20 is repeated on the item rows, which ties them to the single GLPERBAN row.
    EXPECT_EQ(r.row(2).at("PERKIR_ID"), "20");

    // No open items: the account row and an empty item set; the name in English.
    LANGUAGESET(2);
    REPDBARRAYROWS none;
    // The account is fetched again after the language switch, not taken from the bank variable
    // above, which was filled before it.
    ASSERT_TRUE(REPDB_BANREK(owner_, rep(), none, rt::Decimal(), 0, RETURN_PERKIR(20), nullptr, nullptr));
    EXPECT_EQ(read("GLPERBAN").row(0).at("NAMA"), "Bank BCA EN");
    // The set is still written without items, so the table can be opened and simply has no rows.
    EXPECT_TRUE(read("GLBANREK").rows.empty());
}

TEST_F(RepJournalTest, CashFlowInTheGridsOrderAndCancel)
{
    account(20, "11200", "Bank BCA");
    account(21, "11300", "Kas");
    // Account 21 is passed before 20. The first row read back is 1.1300, so the caller's order
    // stands although the table has a PERKIR_ID tag.
    ASSERT_TRUE(REPDB_ARUSKASPERKIR(owner_, rep(), {RETURN_PERKIR(21), RETURN_PERKIR(20)}));
    expectStructure("GLAKPERK", "PERKIR_ID N 6 0,PERKIR_KD C 6 0,PERKIR_NM C 50 0,KONTRO N 1 0", {"PERKIR_ID"});
    EXPECT_EQ(read("GLAKPERK").row(0).at("PERKIR_KD"), "1.1300");

    REPDBARRAYROWS result;
    // The balance has 14 digits before the point; with the point and four decimals it fills all 19
    // places of N 19 4. Multiples of 1000.25 make each row's DEBET distinct.
    for (int i = 1; i <= 3; ++i)
        result.ADD({{"PERKIR_ID", double(i)}, {"PERKIR_KD", std::string("1.000") + std::to_string(i)},
                    {"PERKIR_NM", std::string("Akun ") + std::to_string(i)}, {"DEBET", 1000.25 * i},
                    {"KREDIT", 0.0}, {"SALDO", 12345678901234.5}});
    // Here the grid's order does count, unlike in the reconciliation: the rows are expected with
    // IDs 2, 3, 1.
    result.SETORDER({2, 3, 1});
    result.GOTO(3);
    ASSERT_TRUE(REPDB_ARUSKAS(owner_, rep(), result));
    EXPECT_EQ(result.RECNO(), 3u);  // the grid stays on its row
    expectStructure("GLARSKAS",
                    "PERKIR_ID N 6 0,PERKIR_KD C 6 0,PERKIR_NM C 50 0,DEBET N 19 4,KREDIT N 19 4,SALDO N 19 4,"
                    "KONTRO N 1 0",
                    {"PERKIR_ID"});
    RepTable t = read("GLARSKAS");
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.row(0).at("PERKIR_ID"), "2");
    EXPECT_EQ(t.row(0).at("DEBET"), "2000.5000");
    EXPECT_EQ(t.row(2).at("PERKIR_ID"), "1");
    EXPECT_EQ(t.row(2).at("SALDO"), "12345678901234.5000");

    // Calls one and two leave the flag true and the third clears it, which imitates a user
    // pressing Cancel while the rows are being written.
    struct Owner : REPDBFLAGOWNER {
        int calls = 0;
        void PROCESSPENDING() override { flag = ++calls < 3; }
    } o;
    // The cancelled call returns false, yet the grid is back on row 3. The table holds the two
    // rows written before the stop, in place of the three of the complete run.
    EXPECT_FALSE(REPDB_ARUSKAS(o, rep(), result));
    EXPECT_EQ(result.RECNO(), 3u);
    EXPECT_EQ(read("GLARSKAS").rows.size(), 2u);
}

}  // namespace

namespace {

// Other programs read what we write: python3-dbfread opens a head table and a set with
// the wide CATATAN field.
TEST_F(RepJournalTest, DbfreadReadsTheSets)
{
    // The import is tried in a separate interpreter first, so a machine without the module skips
    // the test instead of failing it.
    if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-dbfread is not installed";
    ASSERT_TRUE(REPDB_JURNAL(owner_, rep(), journal(), "G_JURNEX"));
    // The byte E9 is é in code page 1252, the encoding that the script names when it opens the
    // tables.
    ASSERT_TRUE(REPDB_KONTRO(owner_, rep(), 2, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 3, "Caf\xE9",
                             ""));
    // The tables are closed before another process reads the files.
    REPDB_CLOSEALL();
    const std::string script = repFile("check.py");
    std::ofstream(script) << "import sys\n"
                             "from dbfread import DBF\n"
                             "j = list(DBF(sys.argv[1] + '/GLJURNAL.DBF', encoding='cp1252'))\n"
                             "l = list(DBF(sys.argv[1] + '/GLJURNEX.DBF', encoding='cp1252'))\n"
                             "k = list(DBF(sys.argv[1] + '/GLKONTRO.DBF', encoding='cp1252'))\n"
                             "ok = len(j) == 1 and len(j[0]['CATATAN']) == 1403 and j[0]['CATATAN'].endswith('END')\n"
                             "ok = ok and len(l) == 2 and float(l[1]['KURS']) == 15000.0\n"
                             "ok = ok and k[0]['UTK_LAP_C'] == 'Caf\\u00e9' and k[0]['KONTRO'] == 1\n"
                             "ok = ok and str(k[0]['UTK_TGL_2']) == '2024-03-31' and k[0]['MULTI_CUR'] is True\n"
                             "sys.exit(0 if ok else 1)\n";
    // The script exits with 0 only when its checks all hold; a Python exception also gives a
    // nonzero status and fails the test.
    EXPECT_EQ(std::system(("/usr/bin/python3 " + script + " " + report_).c_str()), 0);
}

}  // namespace
