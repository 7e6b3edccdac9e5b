/*
 * Tests what happens to a data set when it is opened: its stamps are set or compared, an
 * interrupted operation is undone from the safety zip, the data version is checked and index files
 * are rebuilt. The fixture starts each test with the data set held in shared use, and several
 * tests switch to exclusive use or let a second holder stand in the way. Message boxes are
 * collected in rec.boxes, so tests clear it before counting the boxes of a later step. Crashes are
 * imitated by stopping after a chosen step and then calling the opening check, with the marker
 * file and the zip on disk as the only record of how far the work had come.
 */
#include "dataset_fixture.h"

#include <QFile>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "shell/datacheck.h"
#include "app/datastamp.h"
#include "app/opendataset.h"
#include "db/schema/dbindex.h"
#include "db/upgrade/dbversion.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf.h"
#include "platform/zip/ziparchive.h"
#include "util/zipfiles.h"

namespace {

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, so two missing files would compare as equal.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

class DataCheckTest : public DataSetTest {
protected:
    // The settings and file tables are set up before the shared hold is taken. Tests that need
    // exclusive use ask for it themselves and start from this shared state.
    void SetUp() override {
        DataSetTest::SetUp();
        SYSTEMINITSETTINGPOST(nullptr);
        SYSTEMINITIALIZEFILES();
        ASSERT_TRUE(NEEDSHARED(nullptr));
    }
    // Reads the data version from the first record of G_KONTRO, through a WorkAreas of its own so
    // that the global work areas the tests examine are not touched.
    double versi() {
        WorkAreas areas;
        WorkArea& a = areas.open(nativeDb("G_KONTRO.DU2"), "K");
        a.goTop();
        return a.getNumber(a.fieldPos("VERSI"));
    }
    // Writes the version straight into the table, bypassing the program's own checks. The tests
    // use it both as the change an interrupted operation leaves behind and to make data look older
    // or newer.
    void setVersi(double v) {
        WorkAreas areas;
        WorkArea& a = areas.open(nativeDb("G_KONTRO.DU2"), "K", OpenOptions{OpenMode::Exclusive, false});
        a.goTop();
        a.putNumber(a.fieldPos("VERSI"), v);
        a.commit(true);
    }
    // Present while an operation is under way; finding it at the opening is what tells the check
    // that a restore is due.
    std::string marker() const { return nativeData() + "/FailedGL.sys"; }
    std::string zip() const { return nativeData() + "/DU2Back/TEMP.zip"; }
};

// ---------------------------------------------------------------- data-set stamp

TEST_F(DataCheckTest, BlankDataSetIsStampedOnceThenTestedAndAForeignTableRefused) {
    // Four zeros are what a table without a stamp reads as, so this shows that the copied tables
    // start out blank.
    for (const auto& t : DATASTAMPCARRIERS()) EXPECT_EQ(VALIDASIDATAGET(nullptr, data + "DU2DB\\" + t), (std::array<int, 4>{0, 0, 0, 0}));
    // The results told apart in these tests are 1 for a data set that is stamped or matches, 0 for
    // one that is mixed, and -1 when the check could not be carried out.
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 1);
    std::array<int, 4> sums{};
    for (const auto& t : DATASTAMPCARRIERS()) {
        const auto s = VALIDASIDATAGET(nullptr, data + "DU2DB\\" + t);
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(s[k], 1);
            sums[k] += s[k];
        }
    }
    // The check table ties the set together: each of its four bytes is derived from the sum of the
    // carriers' bytes at the same position, so exchanging a single carrier upsets it.
    const auto check = VALIDASIDATAGET(nullptr, data + "DU2DB\\G_SUBLED.DU2");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(check[k], DATASTAMPCHECKBYTE(sums[k]));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared) << "shared use again after stamping";

    // Opening again tests and passes, with the data folder or its tables folder.
    const auto before = slurp(nativeDb("G_PERKIR.DU2"));
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 1);
    // The tables folder is given in lower case and without a closing backslash, and must still
    // lead to the same tables.
    EXPECT_EQ(VALIDASIDATA(nullptr, data + "du2db", false), 1);
    // Unchanged bytes prove that the second and third opening only compared the stamps and did not
    // write new ones.
    EXPECT_EQ(slurp(nativeDb("G_PERKIR.DU2")), before);

    // A table copied in from another (blank) data set: some tables blank is not blank.
    QFile::remove(QString::fromStdString(nativeDb("G_PERKIR.DU2")));
    ASSERT_TRUE(QFile::copy(templ->filePath("data/DU2DB/G_PERKIR.DU2"), QString::fromStdString(nativeDb("G_PERKIR.DU2"))));
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 0);
    // The refusal must not stamp the foreign table, or the next opening would accept it.
    EXPECT_EQ(VALIDASIDATAGET(nullptr, data + "DU2DB\\G_PERKIR.DU2"), (std::array<int, 4>{0, 0, 0, 0}));
    // Force stamps anew.
    EXPECT_EQ(VALIDASIDATA(nullptr, data + "DU2DB\\", true), 1);
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 1);
    EXPECT_TRUE(rec.boxes.empty()) << boxTexts()[0];
}

TEST_F(DataCheckTest, StampRefusalsLeaveEveryFileAsItWas) {
    // The texts compared below are the English ones.
    LANGUAGESET(2);
    // Exclusive use refused while another copy holds the data set.
    {
        auto other = otherHolds(ShareLock::Mode::Shared);
        ASSERT_TRUE(other->answer());
        EXPECT_EQ(VALIDASIDATA(nullptr, data, false), -1);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.rfind("System failed enter to Exclusive Mode!", 0), 0u);
        // The table is still blank: the stamping gave up before its first write when exclusive use
        // was refused.
        EXPECT_EQ(VALIDASIDATAGET(nullptr, data + "DU2DB\\G_KONTRO.DU2"), (std::array<int, 4>{0, 0, 0, 0}));
    }
    // A missing check table is named; no mismatch.
    rec.clear();
    QFile::remove(QString::fromStdString(nativeDb("G_SUBLED.DU2")));
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), -1);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Error opening file: " + data + "DU2DB\\G_SUBLED.DU2 !");
    // With the check table gone no carrier may be stamped either, since a half-stamped set would
    // be refused as mixed later.
    EXPECT_EQ(VALIDASIDATAGET(nullptr, data + "DU2DB\\G_KONTRO.DU2"), (std::array<int, 4>{0, 0, 0, 0}));
}

// Goes through every sum eight stamp bytes of 1 to 255 can give, from 8 to 2040. Zero has to stay
// out of the results because it stands for an unstamped table.
TEST(DataStamp, CheckByteIsNeverZero) {
    for (int sum = 8; sum <= 8 * 255; ++sum) {
        EXPECT_GE(DATASTAMPCHECKBYTE(sum), 1);
        EXPECT_LE(DATASTAMPCHECKBYTE(sum), 255);
    }
}

// ---------------------------------------------------------------- crash recovery

TEST_F(DataCheckTest, InterruptedOperationIsRestoredFromTheSafetyZip) {
    const std::string kontro = slurp(nativeDb("G_KONTRO.DU2"));
    // The safety zip is begun under exclusive use, so the tables cannot change while they are
    // packed.
    ASSERT_TRUE(NEEDEXCLUSIVE(nullptr));
    ASSERT_TRUE(SAFETYZIPBEGIN(nullptr));
    EXPECT_TRUE(exists(zip()));
    EXPECT_TRUE(exists(marker()));
    std::vector<std::string> entries;
    ASSERT_TRUE(kvzip::list(zip(), entries).ok);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "G_JURNAL.DU2"), entries.end());
    // The operation changes a table and the program stops.
    setVersi(1);
    // Makes sure the change really reached the file; otherwise the later comparison with the old
    // bytes would pass without any restore.
    ASSERT_NE(slurp(nativeDb("G_KONTRO.DU2")), kontro);
    // Back to shared use, the state in which an opening calls the check. The check has to obtain
    // exclusive use by itself and give shared use back, as the last hold test confirms.
    ASSERT_TRUE(NEEDSHARED(nullptr));

    LANGUAGESET(2);
    ASSERT_TRUE(CHECKSYSTEMSTATUS(nullptr, false));
    EXPECT_EQ(slurp(nativeDb("G_KONTRO.DU2")), kontro);
    EXPECT_FALSE(exists(marker()));
    EXPECT_FALSE(exists(zip()));
    for (const auto& t : INDEXES_FILES()) EXPECT_TRUE(exists(nativeDb(t + ".CDX"))) << t << " rebuilt";
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].caption, "Recovery");
    EXPECT_EQ(rec.boxes[1].caption, "Successfully");
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    // A second opening finds nothing to do.
    rec.clear();
    EXPECT_TRUE(CHECKSYSTEMSTATUS(nullptr, false));
    EXPECT_TRUE(rec.boxes.empty());
}

// Each entry plays an operation up to one point and breaks off there; the opening check must then
// leave either the old tables or the committed ones, never a mixture. The field restored says
// which of the two is expected.
TEST_F(DataCheckTest, EveryStopOfTheProtocolEndsInAUsableDataSet) {
    const std::string kontro = slurp(nativeDb("G_KONTRO.DU2"));
    const std::string changedVersi = "changed";
    struct Stop {
        const char* when;
        std::function<void()> run;
        bool restored;  // the tables are as before the operation afterwards
    };
    ASSERT_TRUE(NEEDEXCLUSIVE(nullptr));
    const std::vector<Stop> stops = {
        {"after the zip, before the marker",
         [&] {
             // Built by hand, because SAFETYZIPBEGIN makes the zip and the marker in one go and
             // cannot be stopped between them.
             ASSERT_TRUE(DIRMAKE_NOEXIST(nullptr, RET_DIR_BACK(), false));
             ASSERT_TRUE(ZIPCOMPRESS(nullptr, RET_FILE_BACKUPTEMP(), LISTDBFILESGET(), RET_DIR_DB()));
         },
         true},
        {"after the marker, before a table write", [&] { ASSERT_TRUE(SAFETYZIPBEGIN(nullptr)); }, true},
        {"after a table write",
         [&] {
             ASSERT_TRUE(SAFETYZIPBEGIN(nullptr));
             setVersi(1);
         },
         true},
        {"restore stopped after the tables and the index files",
         [&] {
             ASSERT_TRUE(SAFETYZIPBEGIN(nullptr));
             setVersi(1);
             // Half of a restore done by hand, with the marker still in place. The next opening
             // must be able to run the whole restore again over tables already put back.
             ASSERT_TRUE(ZIPUNCOMPRESSALL(nullptr, RET_FILE_BACKUPTEMP(), RET_DIR_DB()));
             CHECKSYSTEMDELETEINDEXES(nullptr);
         },
         true},
        {"restore stopped after the marker, before the zip",
         [&] {
             ASSERT_TRUE(SAFETYZIPBEGIN(nullptr));
             // With the marker erased the restore counts as finished, and the zip left over must
             // do no harm.
             ASSERT_TRUE(VOFERASE(nullptr, RET_FILE_SYSTEMFAILED()));
         },
         true},
        {"operation committed, zip kept",
         [&] {
             ASSERT_TRUE(SAFETYZIPBEGIN(nullptr));
             setVersi(1);
             // The commit keeps the zip under the given name in the backup folder. From then on
             // the changed version is the valid one and must not be rolled back, hence restored is
             // false.
             ASSERT_TRUE(SAFETYZIPCOMMIT(nullptr, "CLOSE202401.zip"));
             EXPECT_TRUE(exists(nativeData() + "/DU2Back/CLOSE202401.zip"));
         },
         false},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.when);
        // Every round begins with fresh tables and without the zip or marker of the previous one,
        // so that a leftover cannot decide its outcome.
        ASSERT_TRUE(copyTables(nativeData()));
        QFile::remove(QString::fromStdString(zip()));
        QFile::remove(QString::fromStdString(marker()));
        stop.run();
        ASSERT_TRUE(CHECKSYSTEMSTATUS(nullptr, true));
        EXPECT_FALSE(exists(marker()));
        EXPECT_EQ(slurp(nativeDb("G_KONTRO.DU2")) == kontro, stop.restored);
        // Work areas the check may have left open are closed before the next round copies over the
        // table files.
        WorkAreas::global().closeAll();
    }
}

TEST_F(DataCheckTest, MarkerWithoutItsZipIsRemovedWithAWarning) {
    // Without a zip there is nothing to restore from. The check warns once, removes the marker so
    // that the warning does not come back at each opening, and lets the opening go on.
    std::ofstream(marker()) << "x";
    LANGUAGESET(2);
    EXPECT_TRUE(CHECKSYSTEMSTATUS(nullptr, false));
    EXPECT_FALSE(exists(marker()));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Recovery");
}

TEST_F(DataCheckTest, RestoreWaitsForOtherWorkstationsToLeave) {
    ASSERT_TRUE(NEEDEXCLUSIVE(nullptr));
    ASSERT_TRUE(SAFETYZIPBEGIN(nullptr));
    setVersi(1);
    ASSERT_TRUE(NEEDSHARED(nullptr));
    auto other = otherHolds(ShareLock::Mode::Shared);
    ASSERT_TRUE(other->answer());
    // The restore needs exclusive use and cannot get it while the other holder is there. The
    // opening fails, but marker and zip must both survive, as they are all that a later attempt
    // has to work with.
    EXPECT_FALSE(CHECKSYSTEMSTATUS(nullptr, false));
    EXPECT_TRUE(exists(marker()));
    EXPECT_TRUE(exists(zip()));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    other->end();
    rec.clear();
    EXPECT_TRUE(CHECKSYSTEMSTATUS(nullptr, false));
    EXPECT_FALSE(exists(marker()));
    // The operation had set the version to 1, so the current version here shows that the tables
    // were really restored.
    EXPECT_EQ(versi(), DBDATAVERSION);
}

// ---------------------------------------------------------------- data checks

TEST_F(DataCheckTest, NewerDataIsRefusedAndOlderDataBroughtUpToDate) {
    LANGUAGESET(2);
    const double current = versi();
    setVersi(current + 1);
    EXPECT_FALSE(SYSTEMVALIDATEDB(nullptr, false));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_NE(rec.boxes.back().text.find("Application version was lower than your data version"), std::string::npos);
    // Data that is too new is refused without being altered, so a newer program can still open it.
    EXPECT_EQ(versi(), current + 1);

    rec.clear();
    setVersi(current - 1);
    EXPECT_TRUE(SYSTEMVALIDATEDB(nullptr, false));
    EXPECT_EQ(versi(), current);
    // A successful validation leaves the tables open in the global work areas, ready for the
    // program to use.
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
    EXPECT_NE(WorkAreas::global().find("G_SECURI"), nullptr);
    EXPECT_NE(dbkontro_current(), nullptr);
}

TEST_F(DataCheckTest, IndexFilesAreCheckedAgainstTheirDefinitions) {
    // G_PERKIR's index file with its first two tags swapped; G_MAUANG's missing.
    {
        auto defs = *DBINDEX().ORDERSOF("G_PERKIR");
        ASSERT_GE(defs.size(), 2u);
        QFile::remove(QString::fromStdString(nativeDb("G_PERKIR.CDX")));
        auto cdx = CdxFile::create(nativeDb("G_PERKIR.CDX"));
        // The tags carry the right names but in the wrong order, so a check that only looks for
        // missing names would let this file pass.
        cdx->addTag(CdxTagDef{defs[1].CORDER(), "KODE", {}});
        cdx->addTag(CdxTagDef{defs[0].CORDER(), "KODE", {}});
    }
    QFile::remove(QString::fromStdString(nativeDb("G_MAUANG.CDX")));
    EXPECT_TRUE(CHECKSYSTEMEX(nullptr, true));
    auto perkir = CdxFile::open(nativeDb("G_PERKIR.CDX"), CdxFile::Mode::ReadOnly);
    // The first tag is the defined one again, which shows the file was built anew and not merely
    // added to.
    EXPECT_EQ(perkir->tagNames()[0], (*DBINDEX().ORDERSOF("G_PERKIR"))[0].CORDER());
    EXPECT_TRUE(exists(nativeDb("G_MAUANG.CDX")));
}

// An index file that lacks a tag the definitions have gained (the order over every
// row's ID) is built again at the opening, the data version unchanged; while
// another copy uses the data set it is left for a later opening.
TEST_F(DataCheckTest, ATagNewToTheDefinitionsIsBuiltWithoutAVersionChange) {
    const double current = versi();
    ASSERT_TRUE(SYSTEMVALIDATEDB(nullptr, false));
    // The validation leaves G_JURNAL open, and its index file has to be free before dropTag can
    // open it exclusively.
    WorkAreas::global().closeAll();
    const auto hasAllIds = [&] {
        auto f = CdxFile::open(nativeDb("G_JURNAL.CDX"), CdxFile::Mode::ReadOnly);
        const auto tags = f->tagNames();
        return std::find(tags.begin(), tags.end(), "ID_ALL") != tags.end();
    };
    ASSERT_TRUE(hasAllIds());
    const auto dropTag = [&] {
        auto f = CdxFile::open(nativeDb("G_JURNAL.CDX"), CdxFile::Mode::Exclusive);
        ASSERT_TRUE(f->deleteTag("ID_ALL"));
        f->sync();
    };
    dropTag();
    {
        auto other = otherHolds(ShareLock::Mode::Shared);
        ASSERT_TRUE(other->answer());
        // A missing tag does not block the opening while others are at work: the call succeeds and
        // the rebuild is put off.
        EXPECT_TRUE(SYSTEMVALIDATEDB(nullptr, false));
        EXPECT_FALSE(hasAllIds());
        WorkAreas::global().closeAll();
    }
    EXPECT_TRUE(SYSTEMVALIDATEDB(nullptr, false));
    EXPECT_TRUE(hasAllIds());
    EXPECT_EQ(versi(), current);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
}

TEST_F(DataCheckTest, AStampingStoppedHalfwayIsFinishedAtTheNextOpening) {
    // The journal holds nine new stamps; only the first three tables got theirs.
    std::vector<std::array<uint8_t, 4>> stamps;
    std::array<int, 4> sums{};
    for (int i = 0; i < 8; ++i) {
        std::array<uint8_t, 4> s{};
        for (int k = 0; k < 4; ++k) {
            // Gives stamp 0 the bytes 10, 11, 12, 13 and stamp 7 the bytes 59 to 62. None is zero
            // and no two stamps are alike, so a stamp written to the wrong table would show. The
            // first column adds up to 276.
            s[k] = static_cast<uint8_t>(10 + i * 7 + k);
            sums[k] += s[k];
        }
        stamps.push_back(s);
    }
    std::array<uint8_t, 4> c{};
    for (int k = 0; k < 4; ++k) c[k] = static_cast<uint8_t>(DATASTAMPCHECKBYTE(sums[k]));
    stamps.push_back(c);
    {
        // The journal is nine stamps of four bytes, 36 in all: the carriers in their order, then
        // the check table.
        std::ofstream j(nativeDb(DATASTAMPJOURNAL), std::ios::binary);
        for (const auto& s : stamps) j.write(reinterpret_cast<const char*>(s.data()), 4);
    }
    for (int i = 0; i < 3; ++i) DbfTable::writeStamp(nativeDb(DATASTAMPCARRIERS()[i]), stamps[i]);
    // Without the journal this data set would be refused as mixed.
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 1);
    EXPECT_FALSE(exists(nativeDb(DATASTAMPJOURNAL)));
    // Has to follow the order of the journal, because names[i] is compared with stamps[i] below.
    const auto names = [] {
        auto n = DATASTAMPCARRIERS();
        n.push_back(DATASTAMPCHECKTABLE);
        return n;
    }();
    for (size_t i = 0; i < names.size(); ++i) {
        const auto got = DbfTable::readStamp(nativeDb(names[i]));
        EXPECT_EQ(got, stamps[i]) << names[i];
    }
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 1);
    EXPECT_TRUE(rec.boxes.empty());
    // A normal stamping leaves no journal behind.
    ASSERT_TRUE(copyTables(nativeData()));
    EXPECT_EQ(VALIDASIDATA(nullptr, data, false), 1);
    EXPECT_FALSE(exists(nativeDb(DATASTAMPJOURNAL)));
}

}  // namespace
