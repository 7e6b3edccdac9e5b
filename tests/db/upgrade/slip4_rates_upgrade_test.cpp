// The proposed rates of the final-tax slip forms in the control record: an older
// control record gains the fields filled with the seeds, keeping its row; a new data
// set's record carries the same seeds; the settings object reads them.

#include "../seed/seed_fixture.h"

#include "db/access/seedtable.h"
#include "db/schema/initdb_tables.h"
#include "db/schema/slip4_rates.h"
#include "db/seed/seed_records.h"
#include "db/upgrade/initdatabase.h"

using namespace seedtest;

namespace {

class Slip4RatesUpgradeTest : public SeedFolderTest {};

// The rfind call with position 0 tests for a prefix, so a name that merely contains TRF4_ further
// on would stay. The other fields keep their order, and the table built from the result differs
// from the current structure just by the rates and the limit field.
TABLESTRUCTARRAY s4u_without_rates(const TABLESTRUCTARRAY& s) {
    TABLESTRUCTARRAY r;
    for (const auto& f : s)
        if (f.name.rfind("TRF4_", 0) != 0 && f.name != SLIP4KOPBATASFIELD) r.push_back(f);
    return r;
}

TEST(Slip4Rates, SeedsFollowTheCurrentRulesAndNewDataSetsCarryThem) {
    struct Case {
        int kind, line;
        int64_t seed;
    };
    const Case cases[] = {{1, 1, 2000}, {1, 7, 2000}, {2, 1, 50},  {2, 2, 10},  {3, 1, 1000}, {4, 1, 2500},
                          {5, 2, 1000}, {6, 1, 175},  {6, 2, 400}, {6, 3, 265}, {6, 4, 350},  {6, 7, 600},
                          {6, 8, 265},  {6, 9, 400},  {7, 1, 250}, {8, 1, 1000}, {9, 1, 0},   {10, 1, 1000},
                          {11, 3, 0}};
    for (const Case& c : cases) {
        const SLIP4RATE* r = SLIP4RATEFOR(c.kind, c.line);
        // An assert, because the next line dereferences the pointer.
        ASSERT_NE(r, nullptr) << c.kind << "/" << c.line;
        EXPECT_EQ(r->seed, c.seed) << r->field;
    }
    EXPECT_EQ(SLIP4RATEFOR(1, 8), nullptr);  // the described line proposes nothing
    EXPECT_EQ(SLIP4RATEFOR(12, 1), nullptr);

    NEWINITDB_KONTRO k;
    k.WAKTBULAN = 1;
    k.WAKTTAHUN = 2026;
    const DBRECORD rec = k.KONTRORECORD();
    const INITDB_KONTRO def;
    // Walks the whole rate table, so a rate without a case above is still checked against its own
    // seed in the record and for its field in the table definition.
    for (const SLIP4RATE& r : SLIP4RATES()) {
        ASSERT_TRUE(DBRECORDGET(rec, r.field)) << r.field;
        EXPECT_EQ(std::get<double>(*DBRECORDGET(rec, r.field)), double(r.seed) / 100.0) << r.field;
        EXPECT_TRUE(def.FINDFIELD(r.field)) << r.field;
    }
    EXPECT_EQ(std::get<double>(*DBRECORDGET(rec, SLIP4KOPBATASFIELD)), 240000.0);
}

TEST_F(Slip4RatesUpgradeTest, OlderControlRecordGainsTheRatesWithTheirSeeds) {
    INITDB_KONTRO def;
    // The table is created without the rate fields, so CHECKDB has to add them to a file that
    // already holds a row.
    createTable(def, s4u_without_rates(def.TABLESTRUCT()));
    appendRows("G_KONTRO.DU2", {{{"VERSI", DBVALUE(344.0)}, {"NAMA", DBVALUE(std::string("PT Lama"))}}});
    INITDATABASE db(nullptr, nullptr);
    db.DIRDB(win);
    db.ADDINITDBTABLE(std::make_shared<INITDB_KONTRO>());
    ASSERT_TRUE(db.CHECKDB());
    const auto rows = readAll(at("G_KONTRO.DU2"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rtrim(str(rows[0], "NAMA")), "PT Lama");
    EXPECT_EQ(num(rows[0], "TRF4_0603"), 2.65);
    EXPECT_EQ(num(rows[0], "TRF4_0601"), 1.75);
    EXPECT_EQ(num(rows[0], "TRF4_0201"), 0.5);
    EXPECT_EQ(num(rows[0], "TRF4_0701"), 2.5);
    EXPECT_EQ(num(rows[0], "KOP4_BATAS"), 240000);
}

}  // namespace
