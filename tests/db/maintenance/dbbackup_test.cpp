/*
 * Builds small data sets, packs them with DBBACKUPWRITE and compares what comes out with what went
 * in. A data set is recognised by the company and year in G_KONTRO and the stamp in that table's
 * file, read either from the folder or from the zip, so makeControl has to run before an identity
 * is asked for. makeMemoTable adds a table with a second file beside it, which must travel along.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "db/maintenance/dbbackup.h"
#include "maint_fixture.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/workfile.h"

using namespace mainttest;

namespace {

// Binary mode keeps line ends and control bytes as they are. A file that cannot be opened reads as
// an empty string.
std::string bytesOf(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class BackupTest : public MaintTest {
protected:
    void makeControl(const std::string& company, int year, const std::array<uint8_t, 4>& stamp = {1, 2, 3, 4}) {
        // Lets a test call this again to replace the control table in the same folder.
        fs::remove(nat("G_KONTRO.DU2"));
        makeTable("G_KONTRO", 1, [&](Row& r, uint32_t) { r.text("NAMA", company).num("AKT_TAHUN", year); });
        // The stamp is written straight into the file, after the row is in place.
        DbfTable::writeStamp(nat("G_KONTRO.DU2"), stamp);
    }
    void makeMemoTable() {
        DbfTable::create(nat("G_NOTES.DU2"), {{"ID", 'N', 5, 0}, {"NOTE", 'M', 10, 0}});
        auto t = DbfTable::open(nat("G_NOTES.DU2"), {OpenMode::Exclusive, false});
        std::vector<uint8_t> rec = t->blankRecord();
        // writeMemo returns the block where the text went, and the row stores that number in the
        // 10 characters of NOTE. The memo therefore has to be written before the row is appended.
        fieldcodec::putMemoBlock(rec.data() + t->fields()[1].offset, 10, t->writeMemo(0, "a memo that must travel"));
        t->appendRecord(rec.data(), false);
        t->commit(true);
    }
};

TEST_F(BackupTest, EveryTableGoesWithItsMemoFileAndNoIndexOrWorkFile) {
    makeControl("PT Maju", 2024);
    makeTable("G_DIVISI", 2, [](Row& r, uint32_t i) { r.num("ID", i).text("NAMA", "D"); });
    buildIndex("G_DIVISI");
    makeMemoTable();
    // The work file also ends in .DU2, so it can be told from a table only by its prefix.
    std::ofstream(nat(tableio::workPrefix() + "G_DIVISI.DU2")) << "half written";
    std::vector<std::string> names;
    for (const kvzip::Source& s : DBBACKUPFILES(native_)) names.push_back(s.entryName);
    // An exact comparison: the order of the entries counts, with the memo file right after its
    // table, and the index built above must be absent.
    EXPECT_EQ(names, (std::vector<std::string>{"G_DIVISI.DU2", "G_KONTRO.DU2", "G_NOTES.DU2", "G_NOTES.FPT"}));
}

TEST_F(BackupTest, RoundTripKeepsEveryByteAndTheIdentity) {
    makeControl("PT Maju Jaya", 2024);
    makeMemoTable();
    const std::string zip = nat("backup.zip");
    ASSERT_TRUE(DBBACKUPWRITE(native_, zip).ok);
    fs::create_directory(nat("out"));
    ASSERT_TRUE(kvzip::extract_all(zip, nat("out")).ok);
    for (const char* f : {"G_KONTRO.DU2", "G_NOTES.DU2", "G_NOTES.FPT"})
        EXPECT_EQ(bytesOf(nat(std::string("out/") + f)), bytesOf(nat(f))) << f;

    const DBSETIDENTITY live = DBSETIDENTITYOFFOLDER(native_);
    const DBSETIDENTITY packed = DBSETIDENTITYOFZIP(zip);
    ASSERT_TRUE(live.ok) << live.error;
    ASSERT_TRUE(packed.ok) << packed.error;
    EXPECT_EQ(live.company, "PT Maju Jaya");
    EXPECT_EQ(live.year, 2024);
    EXPECT_TRUE(DBSETSAME(live, packed));
}

TEST_F(BackupTest, AnotherStampCompanyOrYearIsAnotherDataSet) {
    makeControl("PT Maju", 2024, {1, 2, 3, 4});
    const DBSETIDENTITY base = DBSETIDENTITYOFFOLDER(native_);
    struct Case {
        const char* company;
        int year;
        std::array<uint8_t, 4> stamp;
        bool same;
    };
    // The first case differs from the base only in letter case and a trailing blank, which do not
    // count. Each of the others changes one part, year, company or the last stamp byte, and one is
    // enough.
    for (const Case& c : {Case{"pt maju ", 2024, {1, 2, 3, 4}, true}, Case{"PT Maju", 2023, {1, 2, 3, 4}, false},
                          Case{"PT Lain", 2024, {1, 2, 3, 4}, false}, Case{"PT Maju", 2024, {1, 2, 3, 5}, false}}) {
        makeControl(c.company, c.year, c.stamp);
        EXPECT_EQ(DBSETSAME(base, DBSETIDENTITYOFFOLDER(native_)), c.same) << c.company << " " << c.year;
    }
}

TEST_F(BackupTest, ZipWithoutControlTableHasNoIdentity) {
    makeMemoTable();
    const std::string zip = nat("notes.zip");
    ASSERT_TRUE(DBBACKUPWRITE(native_, zip).ok);
    const DBSETIDENTITY id = DBSETIDENTITYOFZIP(zip);
    EXPECT_FALSE(id.ok);
    EXPECT_NE(id.error.find("G_KONTRO.DU2"), std::string::npos);
    // An identity that could not be read matches nothing, not even itself, so two unknown sets
    // never pass as the same.
    EXPECT_FALSE(DBSETSAME(id, id));
    EXPECT_FALSE(DBSETIDENTITYOFZIP(nat("missing.zip")).ok);
}

TEST_F(BackupTest, DefaultNameHoldsCompanyYearAndDate) {
    const std::time_t t = 1709792701;  // 7 March 2024
    const std::string n = DBBACKUPDEFAULTNAME("PT. Maju & Jaya ", 2024, t);
    EXPECT_EQ(n.substr(0, 18), "PT_Maju_Jaya_2024_");
    // Only year and month are checked; the moment falls in March 2024 in every time zone.
    EXPECT_EQ(n.substr(18, 6), "202403");
    EXPECT_EQ(n.substr(n.size() - 4), ".zip");
    // A company name with no usable character falls back to DATA, so dots and slashes do not end
    // up in the file name.
    EXPECT_EQ(DBBACKUPDEFAULTNAME("../..", 2024, t).substr(0, 10), "DATA_2024_");
}

}  // namespace
