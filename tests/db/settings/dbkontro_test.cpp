// The settings object loaded from a control record: typed fields, derived values,
// reloads and their notification, the structure queries.

#include "settings_fixture.h"

namespace {

// Fills with blanks up to n and never cuts. The comparison comes before the subtraction because
// size_t would wrap round to a huge count for a text longer than n.
std::string pad(const std::string& s, size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

class DbKontroTest : public SettingsTest {
protected:
    // A control record like a seeded data set's, changed by `extra`.
    void tables(const Row& extra = {}, bool inventoryAccount = true) {
        // KODE_PER holds eight pairs of characters, and the name fields hold one group name per 30
        // characters, so the padding must be exact or later names shift. In PROTEKSI the third
        // character is set, which matches the active month 3.
        Row r = {{"DATAID", 4711.0},
                 {"VERSI", 341.0},
                 {"NAMA", std::string("PT Maju Jaya")},
                 {"NPWP", std::string("01.234.567.8-901.000")},
                 {"NEGARA", 1.0},
                 {"PER_LABATA", 31.0},
                 {"PER_LABAPE", 32.0},
                 {"PER_LABAP2", 33.0},
                 {"PER_SEKURS", 34.0},
                 {"START_BLN", 1.0},
                 {"AKT_BULAN", 3.0},
                 {"AKT_TAHUN", 2024.0},
                 {"PROTEKSI", std::string("001000000000")},
                 {"NO_SECARA", 1.0},
                 {"PERS_BULAN", true},
                 {"KODE_PER", std::string("1122324251618291")},
                 {"KODE_NAMA", pad("Aktiva", 30) + pad("Kewajiban", 30) + pad("Modal", 210)},
                 {"KODE_NAEN", pad("Assets", 30) + pad("Liabilities", 30) + pad("Equity", 210)},
                 {"TUNJ_01", std::string("Transport")},
                 {"TUNJ_NATUR", std::string("10100")},
                 {"JKK", 0.24},
                 {"PTKP_TK", 54000000.0},
                 {"MAX_PPH_4", 5000000000.0},
                 {"PPH_NPWPEX", 20.0},
                 {"SSP_25_03", 1250000.0},
                 {"SSP_04_21", std::string("Sewa Gudang")}};
        // Fields in `extra` replace the defaults of the same name, so a test states just what
        // differs.
        for (const auto& [k, v] : extra) r[k] = v;
        add(table(INITDB_KONTRO()), r);
        // Of the five divisions only Pusat and Cabang may reach the lists. They are stored in the
        // opposite of name order, so the expected order cannot come from the record order.
        WorkArea& div = table(INITDB_DIVISI());
        add(div, {{"ID", 1.0}, {"NAMA", std::string("Pusat")}});
        add(div, {{"ID", 2.0}, {"NAMA", std::string("Cabang")}});
        add(div, {{"ID", 3.0}, {"NAMA", std::string("")}});                                    // no name
        add(div, {{"ID", 4.0}, {"NAMA", std::string("Gudang")}, {"TGL_HAPUS", Date::fromYmd(2024, 1, 5)}});
        add(div, {{"ID", 5.0}, {"NAMA", std::string("Ambon")}});
        // This acts on the current record, the Ambon row just added, so nothing may move the
        // record pointer in between. Ambon would sort first, and a loader that ignored the mark
        // would shift the whole list.
        div.deleteRecord();  // delete mark
        div.commit();
        WorkArea& per = table(INITDB_PERKIR());
        add(per, {{"ID", 1.0}, {"KODE", std::string("11100")}, {"NAMA", std::string("Kas")}, {"GOLONGAN", 4.0}});
        // A chart row with GOLONGAN 1 is the second condition for LPERSBULANAN, besides the
        // PERS_BULAN switch.
        if (inventoryAccount)
            add(per, {{"ID", 2.0}, {"KODE", std::string("11500")}, {"NAMA", std::string("Persediaan")}, {"GOLONGAN", 1.0}});
        // The loader opens its own tables: close the test's.
        WorkAreas::global().closeAll();
    }
};

TEST_F(DbKontroTest, LoadsTypedFieldsAndDerivedValues) {
    tables();
    DBKONTRO k;
    EXPECT_EQ(k.DWDATAID, 4711u);
    EXPECT_EQ(k.DWVERSI, 341u);
    EXPECT_EQ(k.CNAMA, "PT Maju Jaya");  // trailing blanks removed
    EXPECT_EQ(k.CNPWP, "01.234.567.8-901.000");
    EXPECT_EQ(k.DWPERLABATAHAN, 31u);
    EXPECT_EQ(k.DWPERLABAJALAN, 32u);
    EXPECT_EQ(k.DWPERLABASBLM, 33u);
    EXPECT_EQ(k.DWPERSEKURS, 34u);
    EXPECT_EQ(k.WAKTIFBULAN, 3);
    EXPECT_EQ(k.WAKTIFTAHUN, 2024);
    EXPECT_EQ(k.WNOSECARA, 1);
    EXPECT_TRUE(k.LPROTECT);  // character 3 of PROTEKSI is "1"
    EXPECT_TRUE(k.LPERSBULANAN);
    EXPECT_EQ(k.CTUNJ01, "Transport");
    EXPECT_EQ(k.CTUNJ02, "");
    // Character n of TUNJ_NATUR is the flag of allowance n: "10100" sets the first and the third.
    EXPECT_TRUE(k.LTUNJ01NATURA);
    EXPECT_FALSE(k.LTUNJ02NATURA);
    EXPECT_TRUE(k.LTUNJ03NATURA);
    EXPECT_FALSE(k.LTUNJ04NATURA);
    EXPECT_FALSE(k.LTUNJ05NATURA);
    // An empty POT_NONPJK gives three false flags.
    EXPECT_FALSE(k.LPOT01NONPJK || k.LPOT02NONPJK || k.LPOT03NONPJK);
    EXPECT_DOUBLE_EQ(k.FJKK, 0.24);
    EXPECT_DOUBLE_EQ(k.FPTKPTK, 54000000.0);
    EXPECT_DOUBLE_EQ(k.FMAXPPH214, 5000000000.0);
    EXPECT_DOUBLE_EQ(k.FPPH21NONNPWP, 20.0);
    // The month number selects the field: 3 reads SSP_25_03.
    EXPECT_DOUBLE_EQ(k.FSSP25MONTH(3), 1250000.0);
    EXPECT_EQ(k.CSSP421, "Sewa Gudang");
    EXPECT_EQ(k.ADBSTRUCTURE.size(), INITDB_KONTRO().TABLESTRUCT().size());

    // Account groups from KODE_PER "1122324251618291".
    const std::array<std::string, 8> codes = {"1.0000", "2.0000", "3.0000", "4.0000",
                                              "5.0000", "6.0000", "8.0000", "9.0000"};
    // Each pair in KODE_PER is a group digit followed by its side, 1 for debit: "11" is group 1 on
    // the debit side and "22" is group 2 on the credit side. Group 7 does not occur, so the array
    // index is not the group digit minus one: index 6 holds 8.0000, from the pair "82".
    const std::array<bool, 8> debit = {true, false, false, false, true, true, false, true};
    EXPECT_EQ(k.AHEADERPER, codes);
    EXPECT_EQ(k.AHEADERDEBET, debit);
    EXPECT_EQ(k.AHEADERNAMAIND[1], pad("Kewajiban", 30));
    EXPECT_EQ(k.AHEADERNAMAENG[1], pad("Liabilities", 30));
    EXPECT_EQ(k.AHEADERNAMA[0], pad("Aktiva", 30));  // Indonesian at loading

    // Divisions by upper-case name; no name, soft-deleted and marked rows left out.
    ASSERT_EQ(k.ALISTDIVISI.size(), 3u);
    // The company itself leads the list with ID 0 and its name unpadded, while division names are
    // filled to 80 characters. A comparison by name has to allow for both forms.
    EXPECT_EQ(k.ALISTDIVISI[0], (LISTROW{"PT Maju Jaya", 0}));
    EXPECT_EQ(k.ALISTDIVISI[1], (LISTROW{pad("Cabang", 80), 2}));
    EXPECT_EQ(k.ALISTDIVISI[2], (LISTROW{pad("Pusat", 80), 1}));
    ASSERT_EQ(k.ALISTDIVISI2.size(), 4u);
    EXPECT_EQ(k.ALISTDIVISI2[0], (LISTROW{"---", -1}));
    // ALISTDIVISI2 is the same list with "---" and ID -1 placed in front, hence one row more.
    EXPECT_EQ(k.ALISTDIVISI2[1], k.ALISTDIVISI[0]);

    // The loader closes the tables it opened.
    EXPECT_EQ(kvset::area("G_KONTRO"), nullptr);
    EXPECT_EQ(kvset::area("G_DIVISI"), nullptr);
    EXPECT_EQ(kvset::area("TMPPERKIR"), nullptr);
}

TEST_F(DbKontroTest, EnglishGroupNamesWhenLoadedInEnglish) {
    tables();
    // The language must be set before the object is built, because loading picks the group names
    // that go into AHEADERNAMA.
    LANGUAGESET(2);
    DBKONTRO k;
    EXPECT_EQ(k.AHEADERNAMA[0], pad("Assets", 30));
}

TEST_F(DbKontroTest, StartMonthOutsideTheYearIsJanuary) {
    // The value comes in as a double, as numeric fields are stored. 1 and 12 are the outer limits,
    // and whatever lies beyond them on either side becomes 1.
    const std::vector<std::pair<double, int>> cases = {{0, 1}, {13, 1}, {7, 7}, {12, 12}, {-3, 1}};
    for (const auto& [stored, expected] : cases) EXPECT_EQ(dbkontro_start_month(stored), expected) << stored;
}

// Month 4 looks at character 4 of "001000000000", which is "0", so the same text that protects
// March leaves April open.
TEST_F(DbKontroTest, ProtectionFollowsTheActiveMonth) {
    tables({{"AKT_BULAN", 4.0}});
    EXPECT_FALSE(DBKONTRO().LPROTECT);
    // A short or blank protection text protects nothing.
    EXPECT_FALSE(dbkontro_flag_at("", 3));
    EXPECT_FALSE(dbkontro_flag_at("11", 3));
    // Positions count from 1. Position 0 is answered with false instead of reading before the
    // text.
    EXPECT_FALSE(dbkontro_flag_at("111", 0));
}

TEST_F(DbKontroTest, MonthlyInventoryNeedsTheSwitchAndAnInventoryAccount) {
    struct Case {
        bool persBulan, inventory, expected;
    };
    int n = 0;
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        // Each case gets a folder of its own, so its control record and chart are not mixed with
        // those of the case before. The folder has to exist before useFolder switches to it.
        const std::string sub = dir_.path().toStdString() + "/case" + std::to_string(++n);
        std::filesystem::create_directory(sub);
        useFolder(sub);
        tables({{"PERS_BULAN", c.persBulan}}, c.inventory);
        EXPECT_EQ(DBKONTRO().LPERSBULANAN, c.expected) << c.persBulan << c.inventory;
    }
}

// A blank pair still yields an entry: a blank in place of the digit, followed by ".0000", and not
// a debit group. The arrays keep eight entries, so an index stays usable even without codes.
TEST_F(DbKontroTest, BlankGroupPairsBelongToNoDigitCode) {
    tables({{"KODE_PER", std::string(16, ' ')}});
    // The installed object is handed over by unique_ptr. From here on it is reached through
    // DBKONTROGET and no longer owned by the test.
    dbkontro_install(std::make_unique<DBKONTRO>());
    const DBKONTRO& k = DBKONTROGET();
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(k.AHEADERPER[i], " .0000");
        EXPECT_FALSE(k.AHEADERDEBET[i]);
    }
}

TEST_F(DbKontroTest, ReloadsAndNotifies) {
    tables();
    dbkontro_install(std::make_unique<DBKONTRO>());
    // The reloads below fill this same object again, so the reference stays usable throughout the
    // test.
    DBKONTRO& k = DBKONTROGET();
    std::vector<DBKONTRO::Change> heard;
    // The callback writes to the local `heard` by reference, so the subscription must not be
    // called once that vector is gone. The returned number is needed to unsubscribe.
    const int id = k.SUBSCRIBE([&](const DBKONTRO&, DBKONTRO::Change c) { heard.push_back(c); });

    // Another workstation changes the name and a rate.
    WorkArea& kon = table(INITDB_KONTRO());  // re-created: write the row again
    add(kon, {{"NAMA", std::string("PT Baru")}, {"JKK", 0.54}, {"AKT_BULAN", 5.0}, {"AKT_TAHUN", 2024.0}});
    // With G_KONTRO open, the loader reads the record the area stands on and does not search for
    // it, so the position is set first.
    kon.goTop();
    // The rate block alone: the name stays.
    k.LOADDATASAVKON();
    EXPECT_DOUBLE_EQ(k.FJKK, 0.54);
    EXPECT_EQ(k.CNAMA, "PT Maju Jaya");
    // A full reload with G_KONTRO open uses its current record and leaves it open.
    WorkArea& div = table(INITDB_DIVISI());
    (void)div;
    k.LOADDATA();
    EXPECT_EQ(k.CNAMA, "PT Baru");
    EXPECT_EQ(k.WAKTIFBULAN, 5);
    // The division table was created again without rows, so just the company's own row remains.
    EXPECT_EQ(k.ALISTDIVISI.size(), 1u);
    EXPECT_NE(kvset::area("G_KONTRO"), nullptr);
    // Each reload sends one notice, in the order of the calls. Reloading the rates is not reported
    // as Loaded as well.
    EXPECT_EQ(heard, (std::vector<DBKONTRO::Change>{DBKONTRO::Change::RatesReloaded, DBKONTRO::Change::Loaded}));

    k.UNSUBSCRIBE(id);
    k.LOADDATA();
    // A further reload took place, but the count stays at 2 because the subscription had ended.
    EXPECT_EQ(heard.size(), 2u);
}

// The test passes no numbering setting to DB_NO_EXTRA. Installing the object makes NO_SECARA = 2
// known to it, and the whole date then becomes the text 20240307.
TEST_F(DbKontroTest, InstallingProvidesTheNumberingScope) {
    tables({{"NO_SECARA", 2.0}});
    dbkontro_install(std::make_unique<DBKONTRO>());
    EXPECT_EQ(DB_NO_EXTRA(Date::fromYmd(2024, 3, 7)), "20240307");
}

TEST_F(DbKontroTest, FieldWidthsAndStructureRows) {
    tables();
    DBKONTRO k;
    // The field name is found regardless of case, and the answer is the width in the table
    // structure, not the length of the stored text.
    EXPECT_EQ(k.VOFIELDLEN("nama"), 80);
    EXPECT_EQ(k.VOFIELDLEN("MAX_PPH_4"), 12);

    // A field name that does not exist is left out of the result without a message, so the caller
    // may get fewer rows than it asked for. VOFIELDLEN treats the same name as fatal.
    TABLESTRUCTARRAY rows = k.VORETSTRUCT(nullptr, {"NAMA", "NOFIELD"});
    EXPECT_EQ(rows, (TABLESTRUCTARRAY{{"NAMA", "C", 80, 0}}));
    // New names are matched to the fields by position. An empty one keeps the table's own name, as
    // PPH_BADAN does. PERUSAHAAN has exactly ten characters and is still accepted.
    rows = k.VORETSTRUCT(nullptr, {"Nama", "PPH_BADAN", "ALAMAT"}, {"PERUSAHAAN", "", "ALAMATPT"});
    EXPECT_EQ(rows, (TABLESTRUCTARRAY{{"PERUSAHAAN", "C", 80, 0}, {"PPH_BADAN", "N", 6, 2}, {"ALAMATPT", "C", 200, 0}}));
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(DbKontroTest, StructureFaultsEndTheProgram) {
    tables();
    DBKONTRO k;
    EXPECT_THROW(k.VOFIELDLEN("NOFIELD"), ProgramEnd);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "G_KONTRO.DU2: Nama field tidak diketahui: NOFIELD");

    // The reset comes before each further fault. The recorded boxes are not cleared, so the later
    // checks look at the last one.
    program_end_reset_for_tests();
    EXPECT_THROW(k.VORETSTRUCT(nullptr, {"NAMA", "NPWP"}, {"X"}), ProgramEnd);
    // rfind with position 0 gives 0 just when the text starts with the given words. What follows
    // them in the message is left open.
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[DBKontro:VORetStruct] Total New Fields <> Total Fields !", 0), 0u);

    program_end_reset_for_tests();
    // NAMAPERUSAHAAN has 14 characters, over the limit of 10 for a field name.
    EXPECT_THROW(k.VORETSTRUCT(nullptr, {"NAMA"}, {"NAMAPERUSAHAAN"}), ProgramEnd);
    EXPECT_EQ(boxes_.boxes.back().text.rfind(
                  "[DBKontro:VORetStruct] Fieldname invalid, length more than 10 characters (NAMAPERUSAHAAN) !", 0),
              0u);
}

TEST_F(DbKontroTest, MissingChartEndsTheLoad) {
    tables();
    // tables() has closed its areas by now, so the file can be removed and the loader has to open
    // the chart itself.
    std::filesystem::remove(folder() + "/G_PERKIR.DU2");
    EXPECT_THROW(DBKONTRO(), ProgramEnd);
    EXPECT_EQ(boxes_.boxes.at(0).text.rfind("Missing file : ", 0), 0u);
}

}  // namespace
