/*
 * Builds complete data sets in a temporary folder and reads the tables back to check seed records,
 * indexes and record-ID counters. CREATENEWDATASET does the whole job, while DBNEWRUN is also
 * driven by hand to show that tables already present are left alone and that indexes are a
 * separate step. The SeedRecords tests ask for single records without creating a data set. Values
 * that name other records, such as role accounts and last IDs, must agree across the tables.
 */
#include "seed_fixture.h"

#include "db/schema/dbindex.h"
#include "db/seed/dbnew.h"
#include <set>
#include "db/upgrade/dbversion.h"
#include "db/seed/seed_records.h"
#include "db/settings/period.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "util/kvreg.h"
#include "util/passhash.h"
#include "util/registry.h"

using namespace seedtest;

namespace {

// Fills in just what the tests look at: company name, first period and two rates. The currency
// list and the business type vary, because they decide which accounts and control values are
// seeded.
NEWDATASETOPTIONS options(std::vector<NEWCURRENCY> cur, uint16_t type = JENISUSAHA_DAGANG) {
    NEWDATASETOPTIONS o;
    o.kontro.CNAMA = "PT Maju Jaya";
    o.kontro.WAKTBULAN = 3;
    o.kontro.WAKTTAHUN = 2024;
    o.kontro.WNOSECARA = 1;
    o.kontro.FJKK = 0.24;
    o.kontro.FBPJS1 = 4;
    o.currencies = std::move(cur);
    o.jenisUsaha = type;
    return o;
}

class NewDataSetTest : public SeedFolderTest {};

TEST_F(NewDataSetTest, EmptyFolderGetsEveryTableWithSeedRecordsAndTags) {
    ASSERT_TRUE(CREATENEWDATASET(win, options({{"IDR", "Rupiah", true, 0}, {"USD", "US Dollar", true, 2}})));
    for (const auto& code : INITDB_CODES()) EXPECT_TRUE(has("G_" + code + ".DU2")) << code;
    // Every indexed table has its tags.
    for (const auto& alias : INDEXES_FILES()) {
        ASSERT_TRUE(has(alias + ".CDX")) << alias;
        auto cdx = CdxFile::open(at(alias + ".CDX"), CdxFile::Mode::ReadOnly);
        const auto orders = DBINDEX(1).ORDERSOF(alias);
        // Comparing the number of tags with the index definitions catches an order that was
        // defined but not built.
        EXPECT_EQ(cdx->tagNames().size(), orders->size()) << alias;
    }
    // The tags hold the seeded rows.
    for (const char* alias : {"G_PPHTER", "G_PERKIR", "G_MAUANG", "G_SECURI"}) {
        // Declared inside the loop so that the exclusive open ends with each turn, before the
        // files are read again further down.
        WorkAreas areas;
        WorkArea& a = areas.open(at(std::string(alias) + ".DU2"), alias, {OpenMode::Exclusive, false});
        auto index = cdx_open_structural(a);
        ASSERT_NE(index, nullptr) << alias;
        // A CDX could have all its tags and still be empty or out of date, so the entries are also
        // checked against the table's rows.
        EXPECT_NO_THROW(index->verifyCounts()) << alias;
    }

    const auto pph = readAll(at("G_PPHTER.DU2"));
    ASSERT_EQ(pph.size(), 333u);
    EXPECT_EQ(num(pph[1], "BATAS_1"), 5400001);
    EXPECT_EQ(num(pph[1], "TARIF"), 0.25);
    EXPECT_EQ(num(pph.back(), "PTKP"), 5);
    EXPECT_EQ(num(pph.back(), "BATAS_1"), 1419000001);

    const auto kontro = readAll(at("G_KONTRO.DU2"));
    ASSERT_EQ(kontro.size(), 1u);
    const Row& k = kontro[0];
    EXPECT_EQ(num(k, "VERSI"), DBDATAVERSION);
    // The chosen first month 3 wins over the fill rule's default of 1, which is meant for old
    // tables being rebuilt.
    EXPECT_EQ(num(k, "START_BLN"), 3);
    EXPECT_EQ(num(k, "AKT_BULAN"), 3);
    EXPECT_EQ(num(k, "AKT_TAHUN"), 2024);
    EXPECT_EQ(num(k, "MAX_PPH_4"), 5000000000.0);
    EXPECT_EQ(num(k, "SSP_25_01"), -1);
    EXPECT_EQ(num(k, "SSP_4_12"), -1);
    EXPECT_EQ(num(k, "PER_LABATA"), 2);
    EXPECT_EQ(num(k, "PER_PPHBDN"), 7);
    EXPECT_EQ(num(k, "JKK"), 0.24);
    EXPECT_EQ(rtrim(str(k, "NAMA")), "PT Maju Jaya");
    // KODE_NAMA is one text cut into slots of 30 characters. The second slot starts at 30, and its
    // nine letters are padded with 21 blanks to keep the later slots in place.
    EXPECT_EQ(str(k, "KODE_NAMA").substr(30, 30), std::string("KEWAJIBAN") + std::string(21, ' '));
    // Offset 210 is 7 x 30, the start of the eighth slot.
    EXPECT_EQ(rtrim(str(k, "KODE_NAEN").substr(210)), "OTHER EXPENSES");
    EXPECT_TRUE(lgc(k, "PPH_TER"));  // a data set of 2024

    const auto mauang = readAll(at("G_MAUANG.DU2"));
    ASSERT_EQ(mauang.size(), 2u);
    EXPECT_EQ(num(mauang[0], "ID"), 1);
    EXPECT_EQ(str(mauang[0], "KODE"), "IDR");
    EXPECT_EQ(num(mauang[1], "DECIMAL"), 2);
    EXPECT_EQ(num(mauang[1], "INPUT_OLEH"), -1);
    EXPECT_EQ(str(mauang[1], "JAM_INPUT"), "01:01:01");

    const auto perkir = readAll(at("G_PERKIR.DU2"));
    EXPECT_EQ(perkir.size(), 84u);  // 50 + 17 x 2

    const auto securi = readAll(at("G_SECURI.DU2"));
    ASSERT_EQ(securi.size(), 1u);
    EXPECT_EQ(rtrim(str(securi[0], "USER")), "Admin");
    EXPECT_TRUE(lgc(securi[0], "PASSRESET"));
    const std::string plain = DBPASSDECRYPT(str(securi[0], "SECURI"));
    // The password only as its salted hash; its old place in SECURI holds "#".
    EXPECT_EQ(plain.substr(4, 10), "##########");
    EXPECT_TRUE(passhash_verify("864", str(securi[0], "PASSHASH")));
    // Every right, and the user level 0 that sees every employee.
    std::string rights(65, '1');
    // The two flags at offsets 28 and 29 of the rights are digits of the user level rather than
    // yes or no flags, so 00 stands for level 0.
    rights.replace(28, 2, "00");
    EXPECT_EQ(plain.substr(14), rights);
    const std::string savedRights = USERRIGHTSGET();
    // USERLEVEL reads the process-wide rights text, so the seeded rights are put in place for this
    // check and the previous ones restored after it.
    USERRIGHTSSET(plain.substr(14));
    EXPECT_EQ(USERLEVEL(), 0);
    USERRIGHTSSET(savedRights);
    EXPECT_EQ(DBPASSDECRYPT(str(securi[0], "PERKIR")), std::string(998, ' '));

    // The record-ID counters: nine rows, currencies, accounts and the first user.
    const auto tablid = readAll(at("G_TABLID.DU2"));
    ASSERT_EQ(tablid.size(), 9u);
    // Rows follow the table IDs 1 to 9. Row 2 counts the two currencies, row 3 the 84 accounts and
    // row 9 the first user; the others have no records yet.
    const double expected[] = {0, 2, 84, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rtrim(str(tablid[i], "TEXT_ID")), TABLEIDTEXT(i + 1));
        EXPECT_EQ(num(tablid[i], "LAST_ID"), expected[i]) << i + 1;
    }
    // The folder opens as current.
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::CURRENT);
    // The recorder would hold a message from any step that failed without ending the run.
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(NewDataSetTest, CooperativeControlRecordNamesItsShiftedRoleAccounts) {
    ASSERT_TRUE(CREATENEWDATASET(win, options({{"IDR", "Rupiah", true, 0}}, JENISUSAHA_KOPERASI)));
    const Row k = readAll(at("G_KONTRO.DU2"))[0];
    const auto perkir = readAll(at("G_PERKIR.DU2"));
    // Role fields hold a record ID counted from 1, so ID 1 is row 0. This works because a new
    // chart is numbered in row order.
    auto codeOf = [&](double id) { return str(perkir.at(static_cast<size_t>(id) - 1), "KODE"); };
    // Checking account codes instead of IDs matters here: the cooperative chart shifts the rows,
    // so the IDs of the trading chart would point at other accounts.
    EXPECT_EQ(codeOf(num(k, "PER_LABATA")), "32000");
    EXPECT_EQ(codeOf(num(k, "PER_LABAPE")), "34000");
    EXPECT_EQ(codeOf(num(k, "PER_LABAP2")), "33000");
    EXPECT_EQ(codeOf(num(k, "PER_SEKURS")), "99999");
    EXPECT_EQ(codeOf(num(k, "PER_BEBAT")), "92000");
    EXPECT_EQ(codeOf(num(k, "PER_PPHBDN")), "66666");
}

TEST_F(NewDataSetTest, OnlyMissingTablesAreCreatedAndSeeded) {
    // Two users are stored beforehand. If the run seeded this table again, their names or their
    // number would change.
    createCurrent("SECURI");
    appendRows("G_SECURI.DU2", {{{"ID", DBVALUE(1.0)}, {"USER", DBVALUE(std::string("Budi"))}},
                                {{"ID", DBVALUE(2.0)}, {"USER", DBVALUE(std::string("Sari"))}}});
    DBNEWRUN run;
    run.DIRDB(win);  // no trailing backslash
    EXPECT_EQ(run.DIRDB(), win + "\\");
    // A null definition is refused and adds nothing to the run.
    EXPECT_FALSE(run.ADDNEWDBTABLE(nullptr));
    for (auto& d : NEWDATASETDEFINITIONS(options({{"IDR", "Rupiah", true, 0}}))) run.ADDNEWDBTABLE(d);
    // Closing is refused until the run has finished, and allowed afterwards.
    EXPECT_FALSE(run.QUERYCLOSE());
    ASSERT_TRUE(run.RUN());
    EXPECT_TRUE(run.QUERYCLOSE());
    // There are 27 definitions and one table already exists, which leaves 26. The list follows
    // registration order, and since SECURI is last there, the last new file is SUBLED.
    EXPECT_EQ(run.NEWFILES().size(), 26u);
    EXPECT_EQ(run.NEWFILES().front(), "G_TABLID.DU2");
    EXPECT_EQ(run.NEWFILES().back(), "G_SUBLED.DU2");
    const auto users = readAll(at("G_SECURI.DU2"));
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(rtrim(str(users[0], "USER")), "Budi");
    // Without the user seeder the counter table holds only the rows up to the chart.
    EXPECT_EQ(readAll(at("G_TABLID.DU2")).size(), 3u);
    // No index file is made by the run itself.
    EXPECT_FALSE(has("G_PERKIR.CDX"));
}

TEST_F(NewDataSetTest, OnlyBaseCurrencyAndNoCurrencyAtAll) {
    // An empty currency list is accepted: the currency table stays empty and its counter stays at
    // 0, while the chart of accounts is still seeded.
    ASSERT_TRUE(CREATENEWDATASET(win, options({})));
    EXPECT_TRUE(readAll(at("G_MAUANG.DU2")).empty());
    EXPECT_EQ(num(readAll(at("G_TABLID.DU2"))[1], "LAST_ID"), 0);
    EXPECT_EQ(rtrim(str(readAll(at("G_PERKIR.DU2"))[0], "NAMA")), "Setoran Modal");
}

TEST(SeedRecords, FirstUserPasswordIsASettingAndEachDataSetScramblesDifferently) {
    PasshashCheap cheap;
    ScramblerDouble s;
    s.install();
    EXPECT_EQ(NEWDATADEFAULTPASSWORD(), "864");
    const auto a = NEWINITDB_SECURI::SECURIRECORD();
    const auto b = NEWINITDB_SECURI::SECURIRECORD();
    const auto& sa = std::get<std::string>(*DBRECORDGET(a, "SECURI"));
    const auto& sb = std::get<std::string>(*DBRECORDGET(b, "SECURI"));
    // 79 plain characters plus the one the scrambler adds.
    EXPECT_EQ(sa.size(), 80u);
    EXPECT_EQ(std::get<std::string>(*DBRECORDGET(a, "PERKIR")).size(), 999u);
    // The double itself gives the same output for the same input, so the difference must come from
    // the plain text.
    EXPECT_NE(sa, sb);  // four random letters in front
    EXPECT_NE(std::get<std::string>(*DBRECORDGET(a, "PASSHASH")), std::get<std::string>(*DBRECORDGET(b, "PASSHASH")));
    const std::string plain = NEWINITDB_SECURI::SECURIPLAIN();
    EXPECT_EQ(plain.size(), 79u);
    EXPECT_EQ(plain.substr(4, 10), "##########");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(plain[i] >= 'A' && plain[i] <= 'Z');
}

// PPh 21 by the average effective rates is the law from January 2024: a new data set
// whose first year is 2024 or later starts with it on, an earlier one with it off.
TEST(SeedRecords, EffectiveRatesDefaultFollowsTheFirstYear) {
    const std::pair<int, bool> cases[] = {{2020, false}, {2023, false}, {2024, true}, {2025, true}, {2031, true}};
    for (const auto& [year, on] : cases) {
        NEWINITDB_KONTRO k;
        // December is used on purpose: with 2023 as the year, the month closest to the change must
        // still give off.
        k.WAKTBULAN = 12;
        k.WAKTTAHUN = static_cast<uint16_t>(year);
        EXPECT_EQ(std::get<bool>(*DBRECORDGET(k.KONTRORECORD(), "PPH_TER")), on) << year;
    }
}

TEST(SeedRecords, ControlRecordDrawsANewDataIdEachTime) {
    NEWINITDB_KONTRO k;
    std::set<double> ids;
    // The set drops repeats. Asking for more than one distinct value in five draws allows a chance
    // repeat but fails on a constant ID.
    for (int i = 0; i < 5; ++i) ids.insert(std::get<double>(*DBRECORDGET(k.KONTRORECORD(), "DATAID")));
    EXPECT_GT(ids.size(), 1u);
    EXPECT_EQ(std::get<double>(*DBRECORDGET(k.KONTRORECORD(), "VERSI")), DBDATAVERSION);
}

TEST_F(NewDataSetTest, DemoDataSetIsCompleteAndCurrent) {
    ASSERT_TRUE(CREATEDEMODATASET(win));
    // The demo is created in a subfolder of the folder passed in, so the checks look there.
    const std::string db = win + "\\DU2DB";
    EXPECT_TRUE(DBFILEEXISTS(db, "G_JURNAL.CDX"));
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, db), DBVERSIONRESULT::CURRENT);
}

TEST(SeedRecords, FirstUserPasswordComesFromTheSetting) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Order matters: the store file and the application name are set before the registry objects
    // are created, so that they work on the temporary file and under this name.
    winreg::set_store_file(tmp.filePath("Registry.ini").toStdString());
    const std::string savedName = APPLICATIONNAMEGET();
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    PasshashCheap cheap;
    ScramblerDouble s;
    s.install();
    EXPECT_EQ(NEWDATADEFAULTPASSWORD(), "864");
    KVREGWRITESTRING("Setting", "NewDataPassword", "4711");
    // The setting is read on each call, so the new value applies at once without creating the
    // registry objects again.
    EXPECT_EQ(NEWDATADEFAULTPASSWORD(), "4711");
    const auto r = NEWINITDB_SECURI::SECURIRECORD();
    // A password from the setting is treated like the default one: it is kept as a hash, and its
    // old place holds the filler.
    EXPECT_EQ(DBPASSDECRYPT(std::get<std::string>(*DBRECORDGET(r, "SECURI"))).substr(4, 10), "##########");
    EXPECT_TRUE(passhash_verify("4711", std::get<std::string>(*DBRECORDGET(r, "PASSHASH"))));
    EXPECT_TRUE(std::get<bool>(*DBRECORDGET(r, "PASSRESET")));
    // Undone in reverse: the objects go first, while their store file is still set, then the file
    // and the name are reset for later tests.
    registry_objects_destroy();
    winreg::set_store_file("");
    APPLICATIONNAMESET(savedName);
}

}  // namespace
