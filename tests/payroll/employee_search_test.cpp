/*
 * Runs the employee search on a G_KARYAW table filled with five rows and compares the employee
 * numbers found, in order. Three rows can be found; one has a deletion date and one has ID 0. The
 * first test covers the search keys, the second the caller's place in the table and the ways to
 * end a search early.
 */
#include <gtest/gtest.h>

#include "employee_fixture.h"
#include "payroll/employee_search.h"

using namespace payroll;

namespace {

class EmployeeSearchTest : public EmployeeTest {
protected:
    // The base SetUp must come first, since it creates the table that employee() appends to.
    void SetUp() override {
        EmployeeTest::SetUp();
        employee(1, "A100", {{"NAMA", std::string("Ali Akbar")}, {"NOKTP", std::string("3171000000000001")},
                             {"NOKPJ", std::string("KPJ-77")}, {"NPWP", std::string("01.234.567.8-901.000")},
                             {"DEPARTEMEN", std::string("GUDANG")}, {"JABATAN", std::string("STAF")},
                             {"CATATAN", std::string(30, 'X') + "tail one"}});
        employee(2, "A200", {{"NAMA", std::string("ALIYAH")}, {"DEPARTEMEN", std::string("Gudang")},
                             {"NPWP", std::string("3171000000000002")}, {"JABATAN", std::string("STAF")}});
        employee(3, "B300", {{"NAMA", std::string("aliando")}, {"DEPARTEMEN", std::string("KEUANGAN")},
                             {"CATATAN", std::string(30, 'X') + "tail two"}});
        employee(4, "A150", {{"NAMA", std::string("Ali Terhapus")}, {"TGL_HAPUS", ymd(2024, 1, 1)}});
        employee(0, "A160", {{"NAMA", std::string("Ali Tanpa ID")}});
    }
    std::vector<std::string> niks(int key, const std::string& text) {
        std::vector<std::string> out;
        for (const EmployeeHit& h : karyaw_search(area("G_KARYAW"), key, text)) out.push_back(h.nik);
        return out;
    }
};

TEST_F(EmployeeSearchTest, KeysThreeToElevenHighestFirst) {
    struct Case {
        int key;
        std::string text;
        std::vector<std::string> niks;
    };
    // Results run from the highest key down, compared in capitals: ALIYAH comes before ALIANDO
    // because Y is above A, and ALI AKBAR is last because a space sorts below letters.
    const Case cases[] = {
        {3, "a", {"A200", "A100"}},  // deleted rows and rows without an ID never appear
        {3, "A1", {"A100"}},
        {3, "C", {}},
        {4, "3171", {"A100"}},
        {5, "kpj", {"A100"}},
        {6, "01.234", {"A100"}},
        {6, "0012345678901000", {"A100"}},  // the converted form finds the old one
        {6, "012345678901000", {"A100"}},
        {6, "3171000000000002", {"A200"}},
        {8, "ali", {"A200", "B300", "A100"}},  // ALIYAH, aliando, Ali Akbar: case does not matter
        {8, "ALI A", {"A100"}},
        {9, "gud", {"A200"}},  // one row per text: the first met (highest key first)
        {10, "STAF", {"A200"}},
        {11, std::string(30, 'x'), {"B300", "A100"}},  // two remarks alike in their first 30
        {11, std::string(30, 'X') + "t", {}},  // only the first 30 characters are searched
        {7, "A", {}},
        {2, "A", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(niks(c.key, c.text), c.niks) << c.key << " " << c.text;
}

TEST_F(EmployeeSearchTest, PutsTheAreaBackAndStopsWhenAsked) {
    WorkArea& a = area("G_KARYAW");
    a.goTo(2);
    const std::string before = a.orderName();
    int asked = 0;
    // The callback says whether to go on: the first call gives 1 < 2 and continues, the second 2 <
    // 2 and stops, leaving one hit.
    const auto hits = karyaw_search(a, 8, "ali", 0, [&] { return ++asked < 2; });
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(a.orderName(), before);
    // The last argument caps the hits, cutting the three matches to two.
    EXPECT_EQ(karyaw_search(a, 8, "ali", 2).size(), 2u);
}

}  // namespace
