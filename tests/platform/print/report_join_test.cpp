// Joined tables and the user's account list in the report data.

#include <gtest/gtest.h>

#include "platform/print/report_data.h"
#include "platform/print/template_def.h"
#include "report_fixture.h"

using namespace print;

namespace {

// A small ledger built anew for each test: an account table and a balance table that points to it
// by PERKIR_ID. The account rows hold ID 15 twice, once flagged deleted, and the balances name an
// account 31 that has no row, so the join has to deal with a duplicate key and with a missing one.
class ReportJoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        printfix::make_table(dir_.file("GLPERKIR.DBF"), {{"ID", 'N', 6, 0}, {"KODE", 'C', 5, 0}, {"NAMA", 'C', 20, 0}},
                             {printfix::Row{{Value(12), Value("11000"), Value("Kas")}},
                              printfix::Row{{Value(15), Value("12000"), Value("Bank")}},
                              printfix::Row{{Value(15), Value("99999"), Value("Dihapus")}, true},
                              printfix::Row{{Value(20), Value("40000"), Value("Penjualan")}}});
        // Balances are given as text so that make_table stores them as exact decimals. The
        // accounts come in the order 15, 12, 31, 20, unlike the account table, so the expected
        // columns show that rows keep the order of the balance table.
        printfix::make_table(dir_.file("GLPERSAL.DBF"),
                             {{"PERKIR_ID", 'N', 6, 0}, {"DIVISI_ID", 'N', 3, 0}, {"SAL_AWAL", 'N', 19, 4}},
                             {printfix::Row{{Value(15), Value(0), Value("100.5")}},
                              printfix::Row{{Value(12), Value(0), Value("7")}},
                              printfix::Row{{Value(31), Value(0), Value("1")}},  // no such account
                              printfix::Row{{Value(20), Value(-1), Value("2")}}});
    }
    // One balance table with two columns taken through the join from PERKIR_ID to GLPERKIR.ID and
    // one column of its own. GLPERKIR.NAMA has no caption on purpose, since a test checks what
    // heading it then gets. SAL_AWAL is the column that is totalled.
    TemplateDef balances() const {
        TemplateDef def;
        TemplateTable t{"GLPERSAL", "", {{"GLPERKIR.KODE", "Kode", false}, {"GLPERKIR.NAMA", "", false},
                                         {"SAL_AWAL", "Saldo", true}}, {{"GLPERKIR", "PERKIR_ID", "ID"}}};
        def.tables = {t};
        return def;
    }
    std::vector<std::string> column(const ReportTable& t, size_t c) const {
        std::vector<std::string> out;
        for (size_t r = 0; r < t.row_count(); ++r) out.push_back(t.cell_text(r, c));
        return out;
    }
    printfix::TempDir dir_;
};

// Account 31 finds no partner, so its joined cells are empty, but the row itself stays and counts
// in the total: 100.5 + 7 + 1 + 2 = 110.5, printed with the field's four decimals.
TEST_F(ReportJoinTest, JoinedRowPrintedBesideEachRow) {
    ReportSource src;
    src.def = balances();
    src.folder = dir_.path();
    const ReportData data = load_report_data(src);
    ASSERT_EQ(data.tables.size(), 1u);
    const ReportTable& t = data.tables[0];
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"12000", "11000", "", "40000"}));  // the live row 15 wins
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"Bank", "Kas", "", "Penjualan"}));
    EXPECT_EQ(t.columns[1].caption, "NAMA");  // no caption: the joined field's name
    EXPECT_EQ(t.total_text(2), "110.5000");
}

// The list is matched against PERKIR_ID in the balances and against ID in the account table
// itself. It is given as 20, 12 while rows come out as 12, 20, because it filters and does not
// sort. The total follows the rows left: 7 + 2 = 9.
TEST_F(ReportJoinTest, AccountListCutsEveryAccountTable) {
    TemplateDef def = balances();
    def.tables.push_back(TemplateTable{"GLPERKIR", "", {{"KODE", "", false}}, {}});
    ReportSource src;
    src.def = def;
    src.folder = dir_.path();
    src.accounts = {20, 12};
    const ReportData data = load_report_data(src);
    EXPECT_EQ(column(data.tables[0], 0), (std::vector<std::string>{"11000", "40000"}));
    EXPECT_EQ(data.tables[0].total_text(2), "9.0000");
    EXPECT_EQ(column(data.tables[1], 0), (std::vector<std::string>{"11000", "40000"}));
    // with the selection as well: both apply
    src.selection = "{GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 15";
    // The list still holds 20 and 12 here, and the formula allows 12 and 15. Account 12 is the one
    // in both, so one row stays in each table.
    const ReportData both = load_report_data(src);
    EXPECT_EQ(column(both.tables[0], 0), (std::vector<std::string>{"11000"}));
    EXPECT_EQ(column(both.tables[1], 0), (std::vector<std::string>{"11000"}));
}

// No GLDIVISI table exists in the folder or the definition. The condition on its ID is tested
// against DIVISI_ID of the balances, where the row of account 20 alone carries -1.
TEST_F(ReportJoinTest, DivisionSelectionThroughTheLinkedIdRule) {
    ReportSource src;
    src.def = balances();
    src.folder = dir_.path();
    src.selection = "{GLDIVISI.ID} = -1";
    EXPECT_EQ(column(load_report_data(src).tables[0], 1), (std::vector<std::string>{"Penjualan"}));
}

TEST_F(ReportJoinTest, BadJoinsAreRefusedWithTheirNames) {
    // Each case breaks one part: the joining field, the key of the joined table, the joined table
    // itself, a column missing from the joined table, and a column of a table that is not joined.
    // The last member is the name that the error text must contain.
    struct Case {
        TemplateJoin join;
        std::string column;
        std::string named;
    } cases[] = {
        {{"GLPERKIR", "NOFIELD", "ID"}, "SAL_AWAL", "NOFIELD"},
        {{"GLPERKIR", "PERKIR_ID", "NOKEY"}, "SAL_AWAL", "NOKEY"},
        {{"GLTIDAKADA", "PERKIR_ID", "ID"}, "SAL_AWAL", "GLTIDAKADA"},
        {{"GLPERKIR", "PERKIR_ID", "ID"}, "GLPERKIR.NOFIELD", "GLPERKIR.NOFIELD"},
        {{"GLPERKIR", "PERKIR_ID", "ID"}, "GLLAIN.KODE", "GLLAIN.KODE"},
    };
    for (const Case& c : cases) {
        ReportSource src;
        src.def.tables = {TemplateTable{"GLPERSAL", "", {{c.column, "", false}}, {c.join}}};
        src.folder = dir_.path();
        try {
            load_report_data(src);
            // Reached when the load did not throw. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.named;
        } catch (const PrintError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// Writing and reading back must give an equal definition, with both joins kept. Two joins to the
// same table are refused even when the names differ in case, and so is a join with fewer than its
// three parts.
TEST(TemplateJoinFormat, WrittenAndReadBack) {
    TemplateDef def;
    def.tables = {TemplateTable{"GLPERSAL", "GLPERSAL.DBF", {{"GLPERKIR.KODE", "Kode", false}},
                                {{"GLPERKIR", "PERKIR_ID", "ID"}, {"GLDIVISI", "DIVISI_ID", "ID"}}}};
    const std::string text = template_text(def);
    EXPECT_NE(text.find("Join=GLPERKIR|PERKIR_ID|ID"), std::string::npos);
    EXPECT_EQ(parse_template(text, "x.rpt"), def);
    const std::string twice = std::string(kTemplateSignature) +
                              "\n[Table GLPERSAL]\nJoin=GLPERKIR|PERKIR_ID|ID\nJoin=glperkir|DIVISI_ID|ID\n";
    EXPECT_THROW(parse_template(twice, "x.rpt"), PrintError);
    const std::string shortJoin = std::string(kTemplateSignature) + "\n[Table GLPERSAL]\nJoin=GLPERKIR|PERKIR_ID\n";
    EXPECT_THROW(parse_template(shortJoin, "x.rpt"), PrintError);
}

}  // namespace
