// The chart of accounts as report data sets: structures and tags, the levels and
// section numbers of a small chart with several groups and header depths, sections
// that can no longer collide, balance rows per division and sub ledger, the profit
// accounts' zero openings, English names, and the profit/cost centres.

#include "reports/repdb_fixture.h"

namespace {

class RepChartTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        DBKONTRO& k = DBKONTROGET();
        k.ALISTDIVISI = {{"PT Contoh", 0}, {"Bandung", 2}, {"Cabang", 1}};
        k.AHEADERNAMAIND[0] = "AKTIVA";
        k.AHEADERNAMAENG[0] = "ASSETS";
        k.DWPERLABAJALAN = 60;
        k.DWPERLABASBLM = 61;
    }
    void header(double id, const std::string& kode) { account(id, kode, "H" + kode, {{"HEADER", true}}); }
    void detail(double id, const std::string& kode, Row extra = {}) { account(id, kode, "D" + kode, extra); }
    // GLPERKIR rows by code: {level, s0, s1, s2, s3}.
    std::map<std::string, std::vector<std::string>> sections() {
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& r : read("GLPERKIR").rows)
            out[r.at("KODE")] = {r.at("LEVEL_ACC"), r.at("GRP_PER_0"), r.at("GRP_PER_1"), r.at("GRP_PER_2"),
                                 r.at("GRP_PER_3")};
        return out;
    }
};

TEST_F(RepChartTest, StructuresAndTags)
{
    detail(1, "11101");
    table(INITDB_PCOCTR());
    ASSERT_TRUE(REPDB_GRPPER(owner_, rep(), nullptr));
    ASSERT_TRUE(REPDB_PERKIR(owner_, rep(), nullptr, nullptr, nullptr));
    for (const char* open : {"GLPERKIR", "GLSUBLED", "GLPERSAL"}) EXPECT_TRUE(ISOPENED(open)) << open;
    for (const char* closed : {"GLGRPPER", "GLGRPPE2", "GLGRPPE5"}) EXPECT_FALSE(ISOPENED(closed)) << closed;
    ASSERT_TRUE(REPDB_PCOCTR(owner_, rep(), nullptr, nullptr, nullptr));
    REPDB_CLOSEALL();
    expectStructure("GLGRPPER", "ID N 6 0,NAMA C 50 0,KONTRO N 1 0,KODE_PER C 6 0,NERACA L 1 0,GRP_DEBET L 1 0",
                    {"ID"});
    for (const char* h : {"GLGRPPE2", "GLGRPPE3", "GLGRPPE4", "GLGRPPE5"})
        expectStructure(h, "ID N 6 0,KODE C 5 0,NAMA C 50 0,CATATAN C 100 0,KONTRO N 1 0,KOSONG L 1 0",
                        {"ID", "KONTRO"});
    expectStructure("GLPERKIR",
                    "ID N 6 0,PERKIR_1 N 6 0,PERKIR_2 N 6 0,SUBLED L 1 0,GOLONGAN N 2 0,SPT1721V N 2 0,KODE C 5 0,"
                    "NAMA C 50 0,DEBET L 1 0,MAUANG_ID N 2 0,MULTI_CUR L 1 0,TARIK_KURS L 1 0,KOR_FISKAL N 6 2,"
                    "CATATAN C 100 0,GROUP_PER N 6 0,GRP_PER_0 N 6 0,GRP_PER_1 N 6 0,GRP_PER_2 N 6 0,"
                    "GRP_PER_3 N 6 0,KONTRO N 1 0,KODE_PER C 6 0,GOLONGAN_C C 30 0,LEVEL_ACC N 2 0,MUTASI L 1 0,"
                    "DECIMAL N 1 0",
                    {"ID", "KONTRO"});
    expectStructure("GLSUBLED", "ID N 8 0,PERKIR_ID N 6 0,KODE C 5 0,NAMA C 50 0,KONTRO N 1 0",
                    {"ID", "PERKIR_ID", "KONTRO"});
    expectStructure("GLPERSAL",
                    "PERKIR_ID N 6 0,DIVISI_ID N 3 0,SUBLED_ID N 8 0,SAL_AWAL N 19 4,SAL_AWAL_3 N 19 4,"
                    "TOT_DEB N 19 4,TOT_DEB_3 N 19 4,TOT_KRD N 19 4,TOT_KRD_3 N 19 4,TOT2_DEB N 19 4,"
                    "TOT2_DEB_3 N 19 4,TOT2_KRD N 19 4,TOT2_KRD_3 N 19 4,TAMBAH N 19 4,TAMBAH_3 N 19 4,KONTRO N 1 0",
                    {"PERKIR_ID", "KONTRO"});
    expectStructure("GLPCOCTR", "ID N 5 0,KODE C 5 0,NAMA C 80 0,CATATAN C 100 0,KONTRO N 1 0", {"ID"});
}

TEST_F(RepChartTest, GroupsInTheLanguage)
{
    for (int lang : {1, 2}) {
        LANGUAGESET(lang);
        RepProgress p;
        ASSERT_TRUE(REPDB_GRPPER(owner_, rep(), &p));
        const RepTable t = read("GLGRPPER");
        ASSERT_EQ(t.rows.size(), 8u);
        EXPECT_EQ(t.row(0).at("NAMA"), lang == 2 ? "ASSETS" : "AKTIVA");
        EXPECT_EQ(t.row(0).at("KODE_PER"), "1.0000");
        EXPECT_EQ(t.row(0).at("NERACA"), "T");
        EXPECT_EQ(t.row(3).at("NERACA"), "F");
        EXPECT_EQ(p.texts.back(), "8 / 8   ( 100% )");
    }
}

TEST_F(RepChartTest, LevelsAndSections)
{
    // Group 1: four header levels and details below them.
    header(2, "10000");
    header(3, "11000");
    header(4, "11100");
    header(5, "11110");
    detail(6, "11111");
    detail(7, "11112");
    header(8, "12000");
    detail(9, "12001");
    header(10, "13000");  // a header right after a header of the same level
    header(11, "14000");
    detail(12, "14001");
    // Group 2 starts with a detail account, and keeps the level-0 numbers rising.
    detail(20, "20001");
    header(21, "21000");
    detail(22, "21001");
    // A code of no group.
    detail(30, "70001");
    ASSERT_TRUE(REPDB_PERKIR(owner_, rep(), nullptr, nullptr, nullptr));
    auto s = sections();
    using V = std::vector<std::string>;
    EXPECT_EQ(s["11111"], (V{"4", "1", "2", "3", "4"}));
    EXPECT_EQ(s["11112"], s["11111"]);  // siblings share their sections
    EXPECT_EQ(s["12001"], (V{"2", "1", "3", "5", "6"}));
    EXPECT_EQ(s["14001"], (V{"2", "1", "5", "8", "9"}));
    // First in its group: level 0 and a section of its own on all four levels.
    EXPECT_EQ(s["20001"], (V{"0", "2", "6", "9", "10"}));
    EXPECT_EQ(s["21001"], (V{"1", "3", "8", "11", "12"}));
    EXPECT_EQ(s["70001"], (V{"0", "4", "9", "12", "13"}));
    const RepTable p = read("GLPERKIR");
    EXPECT_EQ(p.rows.back().at("GROUP_PER"), "0");
    EXPECT_EQ(p.row(0).at("GROUP_PER"), "1");
    EXPECT_EQ(p.row(0).at("KODE_PER"), "1.1111");
    EXPECT_EQ(p.row(0).at("DECIMAL"), "2");
    EXPECT_EQ(p.row(0).at("MUTASI"), "F");

    // Header rows and empty sections: one row per ID and level, in rising order.
    auto rowsOf = [&](const char* base) {
        V out;
        for (const auto& r : read(base).rows) out.push_back(r.at("KODE") + "=" + r.at("ID") + r.at("KOSONG"));
        return out;
    };
    EXPECT_EQ(rowsOf("GLGRPPE2"), (V{"10000=1F", "---=2T", "21000=3F", "---=4T"}));
    // 13000 opens section 4 of level 1 though no account lies under it.
    EXPECT_EQ(rowsOf("GLGRPPE3"), (V{"11000=2F", "12000=3F", "13000=4F", "14000=5F", "---=6T", "---=8T", "---=9T"}));
    EXPECT_EQ(rowsOf("GLGRPPE5"), (V{"11110=4F", "---=6T", "---=9T", "---=10T", "---=12T", "---=13T"}));
}

TEST_F(RepChartTest, SectionsNeverCollide)
{
    // Eleven level-1 headers under one level-0 header: by position the tenth and the
    // eleventh would take the numbers 20 and 21 of the next level-0 header's sections.
    header(1, "10000");
    double id = 2;
    for (int h = 1; h <= 9; ++h) {
        header(id++, "10" + std::to_string(h) + "00");
        detail(id++, "10" + std::to_string(h) + "01");
    }
    header(id++, "11000");
    detail(id++, "11001");
    header(id++, "12000");
    detail(id++, "12001");
    header(id++, "20000");
    header(id++, "21000");
    detail(id++, "21001");
    ASSERT_TRUE(REPDB_PERKIR(owner_, rep(), nullptr, nullptr, nullptr));
    for (const char* h : {"GLGRPPE2", "GLGRPPE3", "GLGRPPE4", "GLGRPPE5"}) {
        std::set<std::string> seen;
        for (const auto& r : read(h).rows) EXPECT_TRUE(seen.insert(r.at("ID")).second) << h << " " << r.at("ID");
    }
    std::set<std::string> level1;
    for (const auto& [kode, v] : sections()) level1.insert(v[2]);
    EXPECT_EQ(level1.size(), 12u);  // eleven sections in group 1, one in group 2
}

TEST_F(RepChartTest, BalancesPerDivisionAndSubLedger)
{
    detail(1, "11101");
    detail(2, "11201", {{"SUBLED", true}});
    detail(3, "11301", {{"SUBLED", true}});  // no sub ledgers stored
    detail(60, "31100");
    detail(61, "31200");
    subledger(100, 2, "S0001", "Pelanggan A");
    subledger(101, 2, "S0002", "Pelanggan B");
    balance(1, 0, 0, 1500.25, 1500.25);
    balance(1, 2, 0, -7, -7);
    balance(2, 1, 101, 10, 150000);
    balance(60, 0, 0, 999, 999);
    ASSERT_TRUE(REPDB_PERKIR(owner_, rep(), nullptr, nullptr, nullptr));
    const RepTable b = read("GLPERSAL");
    std::vector<std::string> rows;
    for (const auto& r : b.rows)
        rows.push_back(r.at("PERKIR_ID") + "/" + r.at("DIVISI_ID") + "/" + r.at("SUBLED_ID") + "=" + r.at("SAL_AWAL") +
                       "|" + r.at("SAL_AWAL_3") + "|" + r.at("TOT_DEB"));
    const std::vector<std::string> want = {
        "1/0/0=1500.2500|1500.2500|0.0000", "1/2/0=-7.0000|-7.0000|0.0000",   "1/1/0=0.0000|0.0000|0.0000",
        "2/0/100=0.0000|0.0000|0.0000",     "2/2/100=0.0000|0.0000|0.0000",   "2/1/100=0.0000|0.0000|0.0000",
        "2/0/101=0.0000|0.0000|0.0000",     "2/2/101=0.0000|0.0000|0.0000",   "2/1/101=10.0000|150000.0000|0.0000",
        "60/0/0=0.0000|0.0000|0.0000",      "60/2/0=0.0000|0.0000|0.0000",    "60/1/0=0.0000|0.0000|0.0000",
        "61/0/0=0.0000|0.0000|0.0000",      "61/2/0=0.0000|0.0000|0.0000",    "61/1/0=0.0000|0.0000|0.0000"};
    EXPECT_EQ(rows, want);
    const RepTable s = read("GLSUBLED");
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.row(1).at("PERKIR_ID"), "2");
    EXPECT_EQ(s.row(1).at("KODE"), "S0002");
    EXPECT_EQ(read("GLPERKIR").rows.size(), 5u);
}

TEST_F(RepChartTest, EnglishNamesAndCentres)
{
    LANGUAGESET(2);
    detail(1, "11101");
    subledger(100, 1, "S0001", "Sub");
    WorkArea& pc = table(INITDB_PCOCTR());
    add(pc, {{"ID", 1.0}, {"KODE", std::string("PC002")}, {"NAMA", std::string("Pabrik")},
             {"NAMA_ENG", std::string("Factory")}});
    add(pc, {{"ID", 2.0}, {"KODE", std::string("PC001")}, {"NAMA", std::string("Kantor")},
             {"NAMA_ENG", std::string("")}});
    ASSERT_TRUE(REPDB_PERKIR(owner_, rep(), nullptr, nullptr, nullptr));
    EXPECT_EQ(read("GLPERKIR").row(0).at("NAMA"), "D11101 EN");
    ASSERT_TRUE(REPDB_PCOCTR(owner_, rep(), nullptr, nullptr, nullptr));
    const RepTable c = read("GLPCOCTR");
    ASSERT_EQ(c.rows.size(), 2u);  // the centre without an English name is left out
    EXPECT_EQ(c.row(0).at("KODE"), "---");
    EXPECT_EQ(c.row(1).at("NAMA"), "Factory");
}

// A caption control and a bar that record what they were given.
struct RepCaption : DBTEXTVIEW {
    std::vector<std::string> texts;
    void CAPTION(const std::string& t) override { texts.push_back(t); }
};
struct RepBar : DBBARVIEW {
    std::vector<int> positions;
    void POSITION(int p) override { positions.push_back(p); }
};

TEST_F(RepChartTest, CancelDuringTheChartKeepsWhatWasWritten)
{
    detail(1, "11101");
    detail(2, "11102");
    detail(3, "11103");
    RepCaption caption;
    RepBar bar;
    RepProgress p;
    p.owner = &owner_;
    p.cancelAt = 2;
    EXPECT_FALSE(REPDB_PERKIR(owner_, rep(), &p, &caption, &bar));
    EXPECT_TRUE(ISOPENED("GLPERKIR"));  // flushed and left open as after a whole run
    EXPECT_EQ(read("GLPERKIR").rows.size(), 2u);
    EXPECT_EQ(caption.texts.size(), 2u);
    EXPECT_EQ(bar.positions, (std::vector<int>{33, 66}));
}

}  // namespace
