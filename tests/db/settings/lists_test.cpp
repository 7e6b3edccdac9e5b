// Divisions, fixed lists, profit/cost centres.

#include "settings_fixture.h"

#include "db/settings/settings_lists.h"

namespace {

using ListTest = SettingsTest;

// The lists pair a text with a stored ID, and the reverse lookups answer "###" for an ID outside
// the list. For countries the IDs run from 1 to 31, so 0 and 32 are the nearest misses on both
// sides.
TEST_F(ListTest, FixedListsAndReverseLookups) {
    EXPECT_EQ(LIST_NEGARA().size(), 31u);
    EXPECT_EQ(LIST_NEGARA().front(), (LISTROW{"Indonesia", 1}));
    EXPECT_EQ(LIST_NEGARA().back(), (LISTROW{"New Zealand", 31}));
    const std::pair<long long, const char*> negara[] = {{0, "###"}, {32, "###"}, {5, "Philipine"}, {28, "Polandia"}};
    for (const auto& [n, name] : negara) EXPECT_EQ(RETURN_NEGARA(n), name) << n;

    // The IDs do not follow the display order: TK/1 stands second but has ID 6. A lookup has to
    // search for the ID and must not use it as an index.
    EXPECT_EQ(LIST_STATUSPAJAK(), (LISTROWS{{"TK/0", 1}, {"TK/1", 6}, {"TK/2", 7}, {"TK/3", 8},
                                            {"K/0", 2}, {"K/1", 3}, {"K/2", 4}, {"K/3", 5}}));
    EXPECT_EQ(GET_STATUSPAJAK(6), "TK/1");
    EXPECT_EQ(GET_STATUSPAJAK(9), "###");

    // Here 0 is a real group, unlike in the country list. The valid IDs are 0 to 5.
    EXPECT_EQ(PERKIR_GOLONGANTEXT(0), "Golongan Lainnya");
    EXPECT_EQ(PERKIR_GOLONGANTEXT(6), "###");
    LANGUAGESET(2);
    EXPECT_EQ(PERKIR_GOLONGANTEXT(0), "Other - COA");
    EXPECT_EQ(PERKIR_GOLONGANTEXT(-1), "###");
    const LISTROWS gol = PERKIR_GOLONGANLIST();
    ASSERT_EQ(gol.size(), 6u);
    EXPECT_EQ(gol[0], (LISTROW{"Cash - COA", 4}));
    EXPECT_EQ(gol[2], (LISTROW{"Inventory - COA", 1}));
    EXPECT_EQ(gol[5], (LISTROW{"Other - COA", 0}));

    // The month texts follow the language at the time of the call: index 2 is March while English
    // is set, and after the switch back index 10 is Nopember.
    EXPECT_EQ(LIST_BULAN().size(), 12u);
    EXPECT_EQ(LIST_BULAN()[2], (LISTROW{"March", 3}));
    LANGUAGESET(1);
    EXPECT_EQ(LIST_BULAN()[10], (LISTROW{"Nopember", 11}));

    EXPECT_EQ(LIST_DBCR(), (LISTROWS{{"DB", 1}, {"CR", 2}}));
    // With true, a "---" row with ID 0 is put in front, and the five keys keep their IDs 1 to 5.
    EXPECT_EQ(LIST_SHORTKEY(false).size(), 5u);
    EXPECT_EQ(LIST_SHORTKEY(true).size(), 6u);
    EXPECT_EQ(LIST_SHORTKEY(true).front(), (LISTROW{"---", 0}));
    EXPECT_EQ(LIST_SHORTKEY(false).back(), (LISTROW{"F11", 5}));
}

TEST_F(ListTest, ActivePeriodText) {
    settings(3, 2024);
    EXPECT_EQ(AKTIFTEXT(), "Maret 2024");
    LANGUAGESET(2);
    EXPECT_EQ(AKTIFTEXT(), "March 2024");
}

TEST_F(ListTest, CompanyWithoutDivisions) {
    settings();
    EXPECT_FALSE(IS_MULTIDIVISI());
    EXPECT_EQ(LIST_DIVISI().size(), 1u);
    // CHECKDIVISIEXIST returns the ID itself when it is found. 0 is the company and a valid
    // answer, so a caller must compare with DIVISI_NONE and not test for zero.
    EXPECT_EQ(CHECKDIVISIEXIST(1), DIVISI_NONE);
    EXPECT_EQ(CHECKDIVISIEXIST(0), 0);
    EXPECT_EQ(RETURN_DIVISI(0), "PT Contoh");
    EXPECT_EQ(RETURN_DIVISI(1), "###");
}

TEST_F(ListTest, DivisionListCopiesNeverGrowTheSettings) {
    DBKONTRO& k = settings();
    k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 2}, {"Pusat", 1}};
    const LISTROWS a = LIST_DIVISIEX("---Gabungan---");
    const LISTROWS b = LIST_DIVISIEX("---Gabungan---");
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a.front(), (LISTROW{"---Gabungan---", -1}));
    // If the extra row were inserted into the settings' own list, the second call would return
    // five rows instead of four.
    EXPECT_EQ(a, b);
    EXPECT_EQ(LIST_DIVISIEXKOSONG("---").front(), (LISTROW{"---", 999999999}));
    EXPECT_EQ(LIST_DIVISI().size(), 3u);
    // LIST_DIVISI returns a reference, so what a caller holds changes along with the settings,
    // while the two EX variants return copies.
    EXPECT_EQ(&LIST_DIVISI(), &k.ALISTDIVISI);  // the list itself
    EXPECT_TRUE(IS_MULTIDIVISI());
    EXPECT_EQ(RETURN_DIVISI(1), "Pusat");
    EXPECT_EQ(CHECKDIVISIEXIST(2), 2);
    // -1 marks the combined row in the extended list and is not a division that exists.
    EXPECT_EQ(CHECKDIVISIEXIST(-1), DIVISI_NONE);
}

TEST_F(ListTest, ProfitCostCentres) {
    settings();
    WorkArea& pc = table(INITDB_PCOCTR());
    EXPECT_FALSE(IS_PROFITCOSTCTR());
    EXPECT_EQ(LIST_PCOCTR(true), (LISTROWS{{"---", 0}}));
    auto s = [](const char* t) { return FieldValue(std::string(t)); };
    add(pc, {{"ID", 1.0}, {"KODE", s("P1")}, {"NAMA", s("Produksi")}, {"NAMA_ENG", s("Production")}});
    add(pc, {{"ID", 2.0}, {"KODE", s("P2")}, {"NAMA", s("Gudang")}, {"NAMA_ENG", s("")}});  // no English name
    add(pc, {{"ID", 3.0}, {"KODE", s("P3")}, {"NAMA", s("Admin")}, {"NAMA_ENG", s("Office")}});
    add(pc, {{"ID", 4.0}, {"KODE", s("P4")}, {"NAMA", s("Lama")}, {"NAMA_ENG", s("Old")},
             {"TGL_HAPUS", Date::fromYmd(2024, 1, 1)}});
    EXPECT_TRUE(IS_PROFITCOSTCTR());
    // P2 is missing even from the Indonesian list, as it has no English name, and P4 is
    // soft-deleted. The remaining two come in name order, Admin before Produksi, and not by ID or
    // code.
    LISTROWS ind = LIST_PCOCTR(false);
    ASSERT_EQ(ind.size(), 2u);
    EXPECT_EQ(ind[0].second, 3);
    // Just the start of the text is compared, so blanks after the name do not matter.
    EXPECT_EQ(ind[0].first.substr(0, 5), "Admin");
    EXPECT_EQ(ind[1].second, 1);
    EXPECT_EQ(pc.orderName(), "NAMA");
    LANGUAGESET(2);
    LISTROWS eng = LIST_PCOCTR(true);
    ASSERT_EQ(eng.size(), 3u);
    EXPECT_EQ(eng[1].first.substr(0, 6), "Office");
    EXPECT_EQ(eng[2].second, 1);
    // The language also decides which order stays active on the area after the call.
    EXPECT_EQ(pc.orderName(), "NAMA_ENG");
}

}  // namespace
