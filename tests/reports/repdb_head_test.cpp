// The head tables of the report data sets: their structures and tags, the company row
// and its flags, the divisions with the combination row, the currencies with the rates
// of one month, the monthly rates, and the protocol every writer keeps (a cancelled
// owner touches nothing, Cancel stops before the next record, an old file held open
// makes the writer fail with the file layer's message).

#include "reports/repdb_fixture.h"

namespace {

// Runs the writers of the company, division, currency and monthly rate tables against one small
// company and compares the files they leave in the report folder. SetUp fills the settings in
// DBKONTRO and the source tables; a test then calls a writer and reads the result back as trimmed
// text. The owner passed to each writer carries the continue flag, which the cancel tests clear
// before or during a run. GLKONTRO differs from the others in staying open after writing, under
// the alias KONTRO, so it has to be closed before it can be written again.
class RepHeadTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        DBKONTRO& k = DBKONTROGET();
        k.CNAMA = "PT Contoh";
        k.CALAMAT = "Jl. Merdeka 1";
        k.WNEGARA = 62;
        k.CNPP = "NPP-1";
        // Natura flags 01 and 04 of five are set, so TUNJ_NATUR must read 10010; the single flag
        // 02 below gives 010 in POT_NONPJK.
        k.LTUNJ01NATURA = true;
        k.LTUNJ04NATURA = true;
        k.LPOT02NONPJK = true;
        k.FJKK = 0.24;
        k.FMAXBJABATAN = 6000000;
        // Points at the account with ID 40 added at the end of SetUp, from which the company row
        // takes the code and name for LABAPE.
        k.DWPERLABAJALAN = 40;
        WorkArea& d = table(INITDB_DIVISI());
        // Added as 2, 1, 3 so that output in ID order can be told from output in record order.
        // Division 3 has no name and must be left out.
        add(d, {{"ID", 2.0}, {"NAMA", std::string("Surabaya")}, {"NEGARA", 62.0}});
        add(d, {{"ID", 1.0}, {"NAMA", std::string("Jakarta")}, {"ALAMAT", std::string("Jl. Sudirman")}});
        add(d, {{"ID", 3.0}, {"NAMA", std::string("")}});
        WorkArea& r = table(INITDB_KURSMA());
        // Currency 2 has a rate in January, an explicit 0 in February and another rate in March;
        // currency 3 has one in December only. This tells a month's own rate from a carried one,
        // and a zero rate from a real one.
        add(r, {{"MAUANG_ID", 2.0}, {"BULAN", 1.0}, {"KURS", 15000.5}});
        add(r, {{"MAUANG_ID", 2.0}, {"BULAN", 2.0}, {"KURS", 0.0}});
        add(r, {{"MAUANG_ID", 2.0}, {"BULAN", 3.0}, {"KURS", 15100.25}});
        add(r, {{"MAUANG_ID", 3.0}, {"BULAN", 12.0}, {"KURS", 110.0}});
        account(40, "31100", "Laba Berjalan");
    }
};

TEST_F(RepHeadTest, StructuresAndTags)
{
    ASSERT_TRUE(REPDB_KONTRO(owner_, rep(), 1, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 3,
                             "Maret 2024", ""));
    // The company table stays open under KONTRO for the caller, while the three tables written
    // next are closed by their writers.
    EXPECT_TRUE(ISOPENED("KONTRO"));
    ASSERT_TRUE(REPDB_DIVISI(owner_, rep(), nullptr, true));
    ASSERT_TRUE(REPDB_MAUANG(owner_, rep(), nullptr, 3));
    ASSERT_TRUE(REPDB_KURSMA(owner_, rep(), nullptr, 12));
    for (const char* alias : {"GLDIVISI", "GLMAUANG", "GLKURSMA"}) EXPECT_FALSE(ISOPENED(alias)) << alias;

    // The pieces are joined into one layout that rep_fields splits at commas. Each piece that is
    // followed by another must end with a comma, or the next field is swallowed by the one before
    // it and missing from the list.
    std::string kontro =
        "ATASNAMA C 80 0,NPP C 20 0,NPP_SEJAK C 6 0,BPJS C 20 0,NPWP C 30 0,ALAMAT C 200 0,TELEPON C 30 0,"
        "FAX C 30 0,EMAIL C 50 0,WEBSITE C 30 0,TTD_KUASA L 1 0,TTD C 50 0,TTD_NPWP C 30 0,TTD_JAB C 30 0,"
        "TTD_DAERAH C 30 0,ROUND_PKP L 1 0,TUNJ_01 C 20 0,TUNJ_02 C 20 0,TUNJ_03 C 20 0,TUNJ_04 C 20 0,"
        "TUNJ_05 C 20 0,TUNJ_NATUR C 5 0,POT_01 C 20 0,POT_02 C 20 0,POT_03 C 20 0,POT_NONPJK C 3 0,"
        "SSP_23_09 C 30 0,SSP_23_10 C 30 0,SSP_23_11 C 30 0,SSP_23_12 C 30 0,SSP_04_21 C 30 0,SSP_04_22 C 30 0,"
        "SSP_04_23 C 30 0,INPUT_CAT2 L 1 0,F1721A1_GP L 1 0,PER_LABATA N 6 0,PER_LABAPE N 6 0,PER_LABAP2 N 6 0,"
        "PER_SEKURS N 6 0,PER_PPHBDN N 6 0,AKT_BULAN N 2 0,AKT_TAHUN N 4 0,PPH_BADAN N 6 2,";
    for (const char* r : {"JKK", "JKM", "JPK_1", "JPK_2", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2"})
        kontro += std::string(r) + " N 6 2,";
    // All ten plain rates come first and then all ten _DSC fields. The fields are compared in
    // order, so merging the two loops would fail the test.
    for (const char* r : {"JKK", "JKM", "JPK_1", "JPK_2", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2"})
        kontro += std::string(r) + "_DSC N 6 2,";
    kontro += "B_JAB N 6 2,MAX_B_JAB N 9 0,USER C 10 0,";
    for (const char* a : {"LABATA", "LABAPE", "LABAP2", "SEKURS", "PPHBDN"})
        kontro += std::string(a) + "_KD C 6 0," + a + "_NM C 50 0,";
    kontro +=
        "KONTRO N 1 0,NEGARA C 30 0,MU_DASAR N 2 0,MU_DASAR_C C 3 0,MU_DASAR_D N 1 0,MU_PAJAK N 2 0,"
        "MU_PAJAK_C C 3 0,MU_PAJAK_D N 1 0,UTK_TGL_1 D 8 0,UTK_TGL_2 D 8 0,UTK_LAP N 2 0,UTK_LAP_C C 50 0,"
        "UTK_STR_1 C 80 0,BAHASA N 1 0,GOL_KAS N 2 0,GOL_BANK N 2 0,GOL_PERSED N 2 0,GOL_AKTTTP N 2 0,"
        "GOL_ARAP N 2 0,GOL_LAIN N 2 0,DATA_TGL D 8 0,DATA_TGL_C C 20 0,DATA_JAM C 8 0,MULTI_CUR L 1 0,"
        "MULTI_DIV L 1 0";
    // read() knows that GLKONTRO is open under KONTRO and closes it first.
    expectStructure("GLKONTRO", kontro, {"KONTRO"});
    expectStructure("GLDIVISI",
                    "ID N 3 0,NAMA C 80 0,ALAMAT C 200 0,NEGARA N 3 0,TELEPON C 30 0,FAX C 30 0,EMAIL C 50 0,"
                    "WEBSITE C 30 0,KONTRO N 1 0,NEGARA_C C 30 0",
                    {"ID"});
    expectStructure("GLMAUANG", "ID N 2 0,KODE C 3 0,MU_KALI L 1 0,MU_PAJAK L 1 0,DECIMAL N 1 0,KURS N 11 4,KONTRO N 1 0",
                    {"ID"});
    expectStructure("GLKURSMA", "MAUANG_ID N 2 0,BULAN N 2 0,KURS N 11 4,KONTRO N 1 0", {"MAUANG_ID"});
}

TEST_F(RepHeadTest, CompanyRow)
{
    ASSERT_TRUE(REPDB_KONTRO(owner_, rep(), 2, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 3,
                             "March 2024", "free"));
    const RepTable t = read("GLKONTRO");
    ASSERT_EQ(t.rows.size(), 1u);
    const auto& r = t.row(0);
    EXPECT_EQ(r.at("ATASNAMA"), "PT Contoh");
    EXPECT_EQ(r.at("NPP"), "NPP-1");
    // One digit per flag, in the order 01 to 05.
    EXPECT_EQ(r.at("TUNJ_NATUR"), "10010");
    EXPECT_EQ(r.at("POT_NONPJK"), "010");
    EXPECT_EQ(r.at("JKK"), "0.24");
    EXPECT_EQ(r.at("MAX_B_JAB"), "6000000");
    EXPECT_EQ(r.at("PER_LABAPE"), "40");
    // The stored code 31100 is shown with a point after its first digit.
    EXPECT_EQ(r.at("LABAPE_KD"), "3.1100");
    EXPECT_EQ(r.at("LABAPE_NM"), "Laba Berjalan");
    // No account is set for LABATA, so its code stays blank and the row is still written.
    EXPECT_EQ(r.at("LABATA_KD"), "");
    EXPECT_EQ(r.at("KONTRO"), "1");
    EXPECT_EQ(r.at("MU_DASAR"), "1");
    EXPECT_EQ(r.at("MU_DASAR_C"), "IDR");
    EXPECT_EQ(r.at("MU_DASAR_D"), "2");
    // No tax currency flagged: the base currency.
    EXPECT_EQ(r.at("MU_PAJAK"), "1");
    EXPECT_EQ(r.at("MU_PAJAK_C"), "IDR");
    EXPECT_EQ(r.at("UTK_TGL_1"), "20240301");
    EXPECT_EQ(r.at("UTK_TGL_2"), "20240331");
    EXPECT_EQ(r.at("UTK_LAP"), "3");
    EXPECT_EQ(r.at("UTK_LAP_C"), "March 2024");
    EXPECT_EQ(r.at("UTK_STR_1"), "free");
    EXPECT_EQ(r.at("BAHASA"), "2");
    EXPECT_EQ(r.at("GOL_KAS"), "4");
    EXPECT_EQ(r.at("GOL_BANK"), "5");
    EXPECT_EQ(r.at("GOL_AKTTTP"), "3");
    // The time changes with each run, so only its length is checked.
    EXPECT_EQ(r.at("DATA_JAM").size(), 8u);
    EXPECT_EQ(r.at("MULTI_CUR"), "T");
    EXPECT_EQ(r.at("MULTI_DIV"), "T");  // the fixture's company and one division

    // The tax currency: the first flagged one in ID order; one division: MULTI_DIV false.
    WorkArea& mu = area("G_MAUANG");
    mu.goTo(3);
    // The record is locked before the field is changed and released afterwards, so the writer
    // meets no lock left over from the test.
    ASSERT_TRUE(mu.lockRecord());
    mu.putLogical(mu.fieldPos("MU_PAJAK"), true);
    mu.unlockAll();
    DBKONTROGET().ALISTDIVISI = {{"PT Contoh", 0}};
    // This second run can replace GLKONTRO because read() closed KONTRO above. Empty dates are
    // stored as blanks, month 0 and empty texts are accepted.
    ASSERT_TRUE(REPDB_KONTRO(owner_, rep(), 1, Date(), Date(), 0, "", ""));
    const RepTable t2 = read("GLKONTRO");  // kept: the row is read from it below
    const auto& r2 = t2.row(0);
    EXPECT_EQ(r2.at("MU_PAJAK"), "3");
    EXPECT_EQ(r2.at("MU_PAJAK_C"), "JPY");
    // The decimals follow the chosen tax currency: 0 for JPY, where IDR had 2.
    EXPECT_EQ(r2.at("MU_PAJAK_D"), "0");
    EXPECT_EQ(r2.at("MULTI_DIV"), "F");
    EXPECT_EQ(r2.at("UTK_TGL_1"), "");
}

TEST_F(RepHeadTest, DivisionsWithTheCombinationRow)
{
    for (int lang : {1, 2}) {
        LANGUAGESET(lang);
        RepProgress p;
        ASSERT_TRUE(REPDB_DIVISI(owner_, rep(), &p, true));
        const RepTable t = read("GLDIVISI");
        // The combination, the company and the two divisions with a name.
        ASSERT_EQ(t.rows.size(), 4u);
        EXPECT_EQ(t.row(0).at("ID"), "-1");
        EXPECT_EQ(t.row(0).at("NAMA"), lang == 2 ? "COMBINATION" : "GABUNGAN");
        EXPECT_EQ(t.row(1).at("ID"), "0");
        EXPECT_EQ(t.row(1).at("NAMA"), "PT Contoh");
        EXPECT_EQ(t.row(1).at("NEGARA"), "62");
        EXPECT_EQ(t.row(2).at("ID"), "1");  // divisions in ID order
        EXPECT_EQ(t.row(2).at("ALAMAT"), "Jl. Sudirman");
        EXPECT_EQ(t.row(3).at("ID"), "2");  // the one without a name left out
        // Surabaya and the company both have country 62, so both must get the same country name.
        EXPECT_EQ(t.row(3).at("NEGARA_C"), t.row(1).at("NEGARA_C"));
        // The company row counts as the first: 2 / 4 ... 4 / 4.
        ASSERT_EQ(p.texts.size(), 3u);
        EXPECT_EQ(p.texts.front(), "2 / 4   ( 50% )");
        EXPECT_EQ(p.texts.back(), "4 / 4   ( 100% )");
    }
    ASSERT_TRUE(REPDB_DIVISI(owner_, rep(), nullptr, false));
    // Without the combination row the company, ID 0, comes first.
    EXPECT_EQ(read("GLDIVISI").row(0).at("ID"), "0");
}

TEST_F(RepHeadTest, RatesOfTheMonthWithoutCarryForward)
{
    // REPDB_MAUANG takes exactly this month, while the last argument of REPDB_KURSMA below is an
    // upper limit: 1 gives January only, 12 the whole year.
    ASSERT_TRUE(REPDB_MAUANG(owner_, rep(), nullptr, 2));
    RepTable t = read("GLMAUANG");
    ASSERT_EQ(t.rows.size(), 3u);
    // The base currency has no stored rate here and still gets 1.
    EXPECT_EQ(t.row(0).at("KURS"), "1.0000");
    EXPECT_EQ(t.row(1).at("KURS"), "0.0000");  // month 2 holds 0; January is not carried
    // JPY has no record for February; a missing rate reads as 0, just like a stored 0.
    EXPECT_EQ(t.row(2).at("KURS"), "0.0000");
    EXPECT_EQ(t.row(2).at("KODE"), "JPY");
    EXPECT_EQ(t.row(2).at("MU_KALI"), "F");
    ASSERT_TRUE(REPDB_MAUANG(owner_, rep(), nullptr, 3));
    EXPECT_EQ(read("GLMAUANG").row(1).at("KURS"), "15100.2500");

    ASSERT_TRUE(REPDB_KURSMA(owner_, rep(), nullptr, 1));
    t = read("GLKURSMA");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.row(0).at("KURS"), "15000.5000");
    ASSERT_TRUE(REPDB_KURSMA(owner_, rep(), nullptr, 12));
    t = read("GLKURSMA");
    // Four rates are stored; January and March of currency 2 and December of currency 3 remain.
    ASSERT_EQ(t.rows.size(), 3u);  // the rate of 0 is never copied
    EXPECT_EQ(t.row(2).at("MAUANG_ID"), "3");
}

TEST(RepProgressText, Format)
{
    EXPECT_EQ(REPDB_PROGRESSTEXT(1, 1), "1 / 1   ( 100% )");
    EXPECT_EQ(REPDB_PROGRESSTEXT(1, 3), "1 / 3   ( 33% )");
    // A total of zero gives 0% and is not divided by.
    EXPECT_EQ(REPDB_PROGRESSTEXT(0, 0), "0 / 0   ( 0% )");
    const std::string big = REPDB_PROGRESSTEXT(1234567, 2000000);
    // 1234567 of 2000000 is 61.7%; the percentage is cut off, not rounded.
    EXPECT_EQ(big.substr(big.size() - 7), "( 61% )");
    // Only the position of the first blank is checked, nine characters in, so the kind of
    // separator is left open.
    EXPECT_EQ(big.find(' '), 9u) << big;  // "1,234,567" with its separators
}

TEST_F(RepHeadTest, CancelledOwnerTouchesNothing)
{
    ASSERT_TRUE(REPDB_DIVISI(owner_, rep(), nullptr, false));
    // The write time shows whether the old file was replaced. The cancelled call below also asks
    // for the combination row, so a rewrite would show up as a fourth row.
    const auto before = std::filesystem::last_write_time(repFile("GLDIVISI.DBF"));
    owner_.flag = false;
    EXPECT_FALSE(REPDB_KONTRO(owner_, rep(), 1, Date(), Date(), 0, "", ""));
    EXPECT_FALSE(REPDB_DIVISI(owner_, rep(), nullptr, true));
    EXPECT_FALSE(REPDB_MAUANG(owner_, rep(), nullptr, 1));
    EXPECT_FALSE(REPDB_KURSMA(owner_, rep(), nullptr, 1));
    EXPECT_FALSE(exists("GLKONTRO.DBF"));
    EXPECT_FALSE(exists("GLMAUANG.DBF"));
    EXPECT_EQ(std::filesystem::last_write_time(repFile("GLDIVISI.DBF")), before);
    EXPECT_EQ(read("GLDIVISI").rows.size(), 3u);
    // Cancelling is silent: the writers return FALSE without a message.
    EXPECT_TRUE(boxTexts().empty());
}

// An owner whose pending messages move the walked table and press Cancel.
struct MovingOwner : REPDBFLAGOWNER {
    int calls = 0;
    // 0 means no cancel, since calls is already 1 at the first comparison.
    int cancelAt = 0;
    void PROCESSPENDING() override {
        ++calls;
        // Moves the record pointer of the table being walked to its end; a writer that relied on
        // the pointer staying put would skip divisions.
        if (WorkArea* d = WorkAreas::global().find("G_DIVISI")) d->goBottom();
        if (calls == cancelAt) flag = false;
    }
};

TEST_F(RepHeadTest, CancelStopsBeforeTheNextRecordAndWalksAreGuarded)
{
    MovingOwner o;
    // Events that move the walked table do not disturb the walk.
    ASSERT_TRUE(REPDB_DIVISI(o, rep(), nullptr, false));
    // The company and both named divisions, so none was skipped or repeated.
    EXPECT_EQ(read("GLDIVISI").rows.size(), 3u);
    // Cancel pressed while the second division waits: one division written, FALSE.
    MovingOwner c;
    c.cancelAt = 2;
    EXPECT_FALSE(REPDB_DIVISI(c, rep(), nullptr, false));
    EXPECT_FALSE(ISOPENED("GLDIVISI"));
    const RepTable t = read("GLDIVISI");
    // The company row and division 1, which was finished before the second call cleared the flag.
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.row(1).at("ID"), "1");
    // Cancel through the progress object stops before the next record too.
    RepProgress p;
    p.owner = &owner_;
    // The flag falls as the first text is shown, so one currency is written and the second is
    // never started. owner_ stays cancelled afterwards, so writers called after this need the flag
    // set again.
    p.cancelAt = 1;
    EXPECT_FALSE(REPDB_MAUANG(owner_, rep(), &p, 3));
    EXPECT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(read("GLMAUANG").rows.size(), 1u);
}

TEST_F(RepHeadTest, OldFileHeldOpenFailsWithTheFileLayerMessage)
{
    LANGUAGESET(2);
    // Leaves a finished file behind for the next run to delete.
    ASSERT_TRUE(REPDB_MAUANG(owner_, rep(), nullptr, 3));
    {
        // A WorkAreas of its own keeps this handle apart from the global areas, like a second
        // program reading the file.
        WorkAreas viewer;  // a preview holding the set
        viewer.open(repFile("GLMAUANG.DBF"), "VIEW", {OpenMode::Shared, true});
        EXPECT_FALSE(REPDB_MAUANG(owner_, rep(), nullptr, 3));
        ASSERT_EQ(boxTexts().size(), 1u);
        EXPECT_NE(boxTexts()[0].find("[VOFErase] Cannot delete file : "), std::string::npos);
        EXPECT_NE(boxTexts()[0].find("GLMAUANG.DBF !\r\nStill using by system/accessed by somebody else!"),
                  std::string::npos);
    }
    // A second GLKONTRO while the first is still open under KONTRO fails the same way;
    // once the caller closed KONTRO it is written again.
    ASSERT_TRUE(REPDB_KONTRO(owner_, rep(), 1, Date(), Date(), 0, "", ""));
    // The first call left KONTRO open, so the old file cannot be deleted, and a second box is
    // shown.
    EXPECT_FALSE(REPDB_KONTRO(owner_, rep(), 1, Date(), Date(), 0, "", ""));
    EXPECT_EQ(boxTexts().size(), 2u);
    REPDB_CLOSEALL();
    EXPECT_TRUE(REPDB_KONTRO(owner_, rep(), 1, Date(), Date(), 0, "", ""));
}

}  // namespace

namespace {

TEST_F(RepHeadTest, CreateFailureNamesTheFile)
{
    LANGUAGESET(2);
    // The writers expect a folder ending in a backslash and do not create a missing one.
    const std::string missing = rep() + "NoSuchFolder\\";
    EXPECT_FALSE(REPDB_DIVISI(owner_, missing, nullptr, false));
    const auto texts = boxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("GLDIVISI.DBF"), std::string::npos) << texts.back();
    EXPECT_FALSE(ISOPENED("GLDIVISI"));
}

}  // namespace

namespace {

// The width rule of numbers in report fields, at its edges.
TEST_F(RepHeadTest, NumbersFitTheirFieldOrAreRefused)
{
    // Drives the table class directly, with three field widths and no tags.
    REPDBTABLE t(owner_, rep(), "GLTEST");
    ASSERT_TRUE(t.MAKE({{"A", "N", 15, 2}, {"B", "N", 11, 4}, {"C", "N", 3, 0}, {"KONTRO", "N", 1, 0}}, {}));
    struct Case { const char* field; const char* value; bool fits; };
    const Case cases[] = {
        {"A", "999999999999.99", true},  {"A", "999999999999.994", true}, {"A", "999999999999.995", false},
        {"A", "1000000000000", false},   {"A", "-99999999999.99", true},  {"A", "-999999999999.99", false},
        {"B", "999999.9999", true},      {"B", "1000000", false},         {"B", "-99999.9999", true},
        {"C", "999", true},              {"C", "-99", true},               {"C", "-100", false},
        {"C", "999.4", true},            {"C", "999.5", false},
    };
    ASSERT_TRUE(t.APPEND());
    for (const Case& c : cases) {
        // Parsed as decimals because a double cannot hold a value such as 999999999999.995
        // exactly, and the rounding edge would shift. The cases share one record, so a refused
        // value must not stop later ones from being stored.
        EXPECT_EQ(t.PUTN(c.field, *rt::Decimal::parse(c.value)), c.fits) << c.field << " " << c.value;
    }
    // One box for each refused value: three in A, one in B and two in C.
    EXPECT_EQ(boxTexts().size(), 6u);
}

// A window with its own continue flag drives a writer through the window owner.
struct RepFakeWindow : OBJECT {
    bool LCONTINUEPROCESS = true;
};

TEST_F(RepHeadTest, WindowOwnerReadsTheWindowsFlag)
{
    RepFakeWindow w;
    REPDBWINDOWOWNER<RepFakeWindow> owner(w);
    EXPECT_EQ(owner.MESSAGEOWNER(), &w);
    ASSERT_TRUE(REPDB_KURSMA(owner, rep(), nullptr, 12));
    // Changed after the owner was built, so the owner has to read the window's flag anew rather
    // than keep a copy.
    w.LCONTINUEPROCESS = false;
    EXPECT_FALSE(REPDB_KURSMA(owner, rep(), nullptr, 12));
}

}  // namespace
