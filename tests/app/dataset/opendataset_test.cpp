/*
 * Runs the opening of a data set, the choice of its folder and the making of the sample data
 * against the fixture's tables. Results are read mostly from program-wide state: the current
 * folder, the hold on the marker, the open work areas and the recorded message boxes. Another
 * workstation is played by a helper that takes a ShareLock, and its answer is checked before the
 * step that depends on it. The selection dialog and the free space probe are replaced through
 * hooks.
 */
#include "dataset_fixture.h"

#include "shell/datacheck.h"
#include "app/datastamp.h"
#include "app/opendataset.h"
#include "app/sampledata.h"
#include "app/winpilihdatafolder.h"
#include "util/globals.h"

#include <fstream>
#include <sys/stat.h>

namespace {

class OpenDataSetTest : public DataSetTest {
protected:
    void TearDown() override {
        // The hooks outlast a test, and the dialog hook captures that test's locals by reference.
        // Left in place, it would reach dead variables when a later test calls it.
        SELECTDATADIALOGSET({});
        SELECTDATAFREESPACEPROBESET({});
        DataSetTest::TearDown();
    }
};

TEST_F(OpenDataSetTest, ADataSetOpensSharedBesideAnotherWorkstation) {
    auto other = otherHolds(ShareLock::Mode::Shared);
    ASSERT_TRUE(other->answer());
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    EXPECT_EQ(DIR_CURRENT_GET(), data);
    // The current folder ends in a backslash, but the tables folder is returned without one.
    EXPECT_EQ(RET_DIR_DB(), data + "DU2DB");
    EXPECT_EQ(RET_FILE_SYSTEMFAILED(), data + "FailedGL.sys");
    EXPECT_EQ(RET_FILE_BACKUPTEMP(), data + "DU2Back\\TEMP.zip");
    EXPECT_EQ(DIR_DB_REGISTERED(), data + "DU2DB");
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
    EXPECT_NE(dbkontro_current(), nullptr);
    const auto files = LISTDBFILESGET();
    EXPECT_EQ(files.size(), 27u);
    EXPECT_TRUE(DIREXIST(data + "Photos"));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(OpenDataSetTest, ARefusedHoldStopsTheOpening) {
    LANGUAGESET(2);
    {
        // Another workstation works alone: shared use is refused.
        auto other = otherHolds(ShareLock::Mode::Exclusive);
        // The refusal below means something only if the other side really got its lock. That lock
        // lasts until the end of this block, so the next block can start with a different mode.
        ASSERT_TRUE(other->answer());
        EXPECT_FALSE(OPENDATASETFOLDER(nullptr, data, false));
        ASSERT_EQ(rec.boxes.size(), 1u);
        // A position of 0 from rfind makes this a prefix test, so the rest of the message may
        // vary.
        EXPECT_EQ(rec.boxes[0].text.rfind("System failed enter to Shared Mode!", 0), 0u);
        EXPECT_EQ(WorkAreas::global().find("G_JURNAL"), nullptr);
    }
    {
        // Create Indexes needs the data set alone.
        rec.clear();
        auto other = otherHolds(ShareLock::Mode::Shared);
        ASSERT_TRUE(other->answer());
        EXPECT_FALSE(OPENDATASETFOLDER(nullptr, data, true));
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.rfind("System failed enter to Exclusive Mode!", 0), 0u);
    }
    // Alone, Create Indexes rebuilds and the start ends in shared use.
    rec.clear();
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, true));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
}

TEST_F(OpenDataSetTest, SelectDataRemembersAPickedFolderButNotTheSample) {
    KVREGWRITESTRING("Setting", "SelectedData", company + "2023\\");
    std::string offered;
    int result = 1;
    // Stands in for the user: notes the folder offered, picks another and returns the current
    // value of result. As result is captured by reference, setting it to 2 or 0 later steers this
    // same hook.
    SELECTDATADIALOGSET([&](WINDOW*, bool& createIndexes) {
        offered = DIR_CURRENT_GET();
        DIR_CURRENT_SET(data);
        createIndexes = result == 1;
        return result;
    });
    // Exactly the smallest amount that gives no space warning, so the box list must stay empty.
    SELECTDATAFREESPACEPROBESET([](const std::string&) { return uint64_t(500000000); });
    EXPECT_EQ(SELECTDATA(nullptr), SELECTDATA_EXCLUSIVE);
    EXPECT_EQ(offered, company + "2023\\");
    EXPECT_EQ(KVREGGETSTRINGEX("Setting", "SelectedData", ""), data);
    EXPECT_TRUE(rec.boxes.empty());

    KVREGWRITESTRING("Setting", "SelectedData", "");
    result = 2;
    EXPECT_EQ(SELECTDATA(nullptr), SELECTDATA_SHARED);
    EXPECT_EQ(offered, DATAROOTGET());
    EXPECT_EQ(KVREGGETSTRINGEX("Setting", "SelectedData", ""), "");
    result = 0;
    EXPECT_EQ(SELECTDATA(nullptr), SELECTDATA_NONE);
}

TEST(OpenDataSet, CommandLineFolderAndSpaceWarning) {
    // The switch letter counts in either case, and the separator added at the end follows the
    // style of the path given.
    EXPECT_EQ(SELECTDATACOMMANDLINEFOLDER({"kavrel", "/F:/data/pt abc"}), "/data/pt abc/");
    EXPECT_EQ(SELECTDATACOMMANDLINEFOLDER({"kavrel", "/f:D:\\DATA"}), "D:\\DATA\\");
    EXPECT_EQ(SELECTDATACOMMANDLINEFOLDER({"kavrel", "-F:/x"}), "");
    LANGUAGESET(2);
    std::string caption;
    EXPECT_EQ(SELECTDATASPACEWARNING(500000000ULL, caption), "");
    const std::string text = SELECTDATASPACEWARNING(499999999ULL, caption);
    EXPECT_EQ(caption, "Space not enough");
    // 499999999 / 1048576 is 476.84, shown rounded as 477.
    EXPECT_NE(text.find("Your harddisk space was not enough (477MB)"), std::string::npos) << text;
    // No fixture teardown runs for this plain test, so the language is set here by hand.
    LANGUAGESET(1);
}

TEST_F(OpenDataSetTest, SwitchingYearsMovesTheHoldAndTheFileList) {
    const std::string other = company + "2023\\";
    ASSERT_TRUE(copyTables(dir.filePath("KVDATA/PT Maju/2023").toStdString()));
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false));
    // The earlier year is held by a workstation alone: the switch is refused and the
    // open year stays held.
    {
        const std::string otherNative = dir.filePath("KVDATA/PT Maju/2023/CopyQrn.rgt").toStdString();
        ::close(::open(otherNative.c_str(), O_CREAT | O_WRONLY, 0666));
        OtherCopy alone([otherNative] {
            // Static so that the lock outlives the lambda; a local one would be destroyed on
            // return, before the switch is tried.
            static ShareLock l;
            return l.acquire(otherNative, ShareLock::Mode::Exclusive);
        });
        ASSERT_TRUE(alone.answer());
        EXPECT_FALSE(SELECTFOLDERDATA(nullptr, other + "DU2DB"));
        EXPECT_EQ(DIR_CURRENT_GET(), data);
        EXPECT_EQ(RET_DIR_DB(), data + "DU2DB");
        EXPECT_EQ(marker_hold(), MarkerHold::Shared);
        // Exclusive use is refused while anyone holds the year, so a "no" here shows that the
        // failed switch kept its own hold.
        auto probe = otherHolds(ShareLock::Mode::Exclusive);
        EXPECT_FALSE(probe->answer()) << "the open year is still held";
    }
    rec.clear();
    ASSERT_TRUE(SELECTFOLDERDATA(nullptr, other + "DU2DB\\"));
    EXPECT_EQ(DIR_CURRENT_GET(), other);
    EXPECT_EQ(RET_DIR_DB(), other + "DU2DB");
    // The year left is free again.
    auto probe = otherHolds(ShareLock::Mode::Exclusive);
    EXPECT_TRUE(probe->answer());
}

TEST_F(OpenDataSetTest, SampleDataIsMadeOnceWhereTheUserMayWrite) {
    // With 0 the program folder counts as not writable, which sends the sample to the user's data
    // folder.
    kv::set_program_folder_writable_override(0);
    bool made = false;
    const std::string sample = SAMPLEDATAFOLDER(nullptr, &made);
    kv::set_program_folder_writable_override(-1);
    EXPECT_TRUE(made);
    // The company folder "GLSample" in the user's data folder, the sample in the year
    // folder of its year.
    int year = 0, month = 0;
    // The sample's year is worked out from today's date, so the expected folder is computed too.
    SAMPLEDATAPERIOD(Date::today().year(), Date::today().month(), year, month);
    const std::string company = windows_path(dir.filePath("user").toStdString()) + "\\GLSample\\";
    ASSERT_EQ(sample, company + std::to_string(year) + "\\");
    EXPECT_TRUE(DATAFOLDERISEXIST(company));
    EXPECT_TRUE(VOFILE(sample + "DU2DB\\G_KONTRO.DU2"));
    const std::string kontro = native_path(sample + "DU2DB\\G_KONTRO.DU2");
    std::ofstream(kontro, std::ios::app) << "";
    struct stat before {};
    ::stat(kontro.c_str(), &before);
    kv::set_program_folder_writable_override(0);
    // The flag still holds true from the first call, so this call must itself set it to false.
    EXPECT_EQ(SAMPLEDATAFOLDER(nullptr, &made), sample);
    kv::set_program_folder_writable_override(-1);
    EXPECT_FALSE(made) << "made only once, its password told only then";
    struct stat after {};
    ::stat(kontro.c_str(), &after);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec) << "made only once";
    EXPECT_TRUE(rec.boxes.empty());
    // It opens as a data set.
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, sample, false));
}

}  // namespace
