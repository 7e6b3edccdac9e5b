// Opening tables under aliases, folders, missing files and damaged indexes,
// closing, random aliases and the order errors.
#include <fstream>

#include <unistd.h>

#include "access_fixture.h"
#include "db/access/workareas.h"
#include "util/errorlog.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/shown_path.h"

namespace {

// Two small tables without indexes in the test folder. Each test opens them itself, so aliases and
// modes are its own choice.
class WorkAreasTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_MAUANG.DU2", {{"ID", 'N', 2, 0}, {"KODE", 'C', 3, 0}});
        create("G_KURSMA.DU2", {{"MAUANG_ID", 'N', 2, 0}, {"KURS", 'N', 19, 4}});
    }
};

TEST_F(WorkAreasTest, OpensUnderAliasAndBecomesCurrent) {
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    EXPECT_EQ(VOALIAS(), "G_MAUANG");
    EXPECT_TRUE(ISOPENED("G_MAUANG"));
    EXPECT_FALSE(ISOPENED("g_mauang"));  // compared as given: aliases are stored upper case
    // The last opened name is kept as the full path, folder and file joined, not as the bare name
    // passed in.
    EXPECT_EQ(LASTOPENDBGET(), folder_ + "G_MAUANG.DU2");
    EXPECT_TRUE(CURRENTAREA()->table().shared());
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(WorkAreasTest, FolderFormsAllEndInOneBackslash) {
    // folder_ ends in one backslash, so the three forms below have none, one and two at the end.
    // All of them must give the same path.
    const std::string bare = folder_.substr(0, folder_.size() - 1);
    for (const std::string& folder : {bare, folder_, folder_ + "\\"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder, true));
        EXPECT_EQ(LASTOPENDBGET(), folder_ + "G_MAUANG.DU2");
        // The alias has to be free again before the next round opens the table under it.
        EXPECT_TRUE(VOCLOSEAREA("G_MAUANG"));
    }
}

TEST_F(WorkAreasTest, FileNameWithFolderWinsOverFolderArgument) {
    ASSERT_TRUE(VOOPEN2(folder_ + "G_MAUANG.DU2", "MU", {}, "X:\\elsewhere\\", true, true));
    EXPECT_EQ(LASTOPENDBGET(), folder_ + "G_MAUANG.DU2");
    EXPECT_TRUE(CURRENTAREA()->table().readOnly());
}

TEST_F(WorkAreasTest, MissingFileIsReportedNotFatal) {
    // VOOPEN shows the error and returns false, leaving the decision to its caller. DBSHAREDOPEN
    // ends the program on the same condition.
    EXPECT_FALSE(VOOPEN("G_NONE.DU2", "G_NONE", {}, folder_, true));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].kind, kv::BoxKind::Error);
    // Named as the system names it, without a programmer's call stack.
    EXPECT_EQ(boxes_.boxes[0].text, "Missing file : " + native_path(folder_ + "G_NONE.DU2") + " !");
    EXPECT_FALSE(ISOPENED("G_NONE"));
    // A device under a table's name is no missing file: it is named for what it is.
    const std::string device = native_path(folder_ + "G_DEVICE.DU2");
    // The link makes the name exist while what it leads to is not a plain file, so a mere
    // existence test would not tell the two cases apart.
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    // Drops the box of the first failure, so that the count of one below is about the device
    // alone.
    boxes_.clear();
    EXPECT_FALSE(VOOPEN("G_DEVICE.DU2", "G_DEVICE", {}, folder_, true));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, OWNFILENOTPLAINTEXT(device));
    ::unlink(device.c_str());
}

TEST_F(WorkAreasTest, ExclusiveSettingTurnsSharedOpenExclusive) {
    // The setting outranks the argument: the open below asks for shared and still gets the table
    // exclusively.
    WorkAreas::global().setExclusive(true);
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    EXPECT_FALSE(CURRENTAREA()->table().shared());
}

TEST_F(WorkAreasTest, ZeroByteIndexErasesEveryIndexAndEnds) {
    // These are the names whose index files are erased together. G_KURSMA is on the list, so its
    // intact index goes as well, although only G_MAUANG is being opened.
    INDEXFILESSET({"G_MAUANG", "G_KURSMA"});
    // Creating the stream and closing it without writing leaves a file of zero bytes, which is
    // what counts as damaged here.
    std::ofstream(nativeFile("G_MAUANG.CDX")).close();        // the damaged one
    std::ofstream(nativeFile("G_KURSMA.CDX")) << "intact";    // another table's index
    // Unlike a missing table, a damaged index ends the program, because the indexes have to be
    // built again at the next start.
    EXPECT_THROW(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true), ProgramEnd);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes[0].text.rfind("Invalid File Index \"" + folder_ + "G_MAUANG.CDX\"\r\n"
                                         "Please re-open this application...\r\n"
                                         "System will automatically run \"File Index Creating...\"\r\n",
                                         0),
              0u);
    EXPECT_FALSE(std::filesystem::exists(nativeFile("G_MAUANG.CDX")));
    EXPECT_FALSE(std::filesystem::exists(nativeFile("G_KURSMA.CDX")));
    // The table whose index failed must not stay behind as a half-opened area.
    EXPECT_TRUE(WorkAreas::global().aliases().empty());
}

TEST_F(WorkAreasTest, OpenExClosesWhatItOpenedOnFailure) {
    // KEEP is the same file as A2 below, under another alias. The clean-up therefore has to go by
    // the aliases this call opened, not by file name.
    ASSERT_TRUE(VOOPEN("G_KURSMA.DU2", "KEEP", {}, folder_, true));  // opened before: stays
    // A1 and A2 open, A3 fails on its missing file, and the first two must then be closed again:
    // the list opens as a whole or not at all.
    EXPECT_FALSE(VOOPENEX({{"G_MAUANG.DU2", "A1", {}}, {"G_KURSMA.DU2", "A2", {}}, {"G_NONE.DU2", "A3", {}}},
                          folder_.substr(0, folder_.size() - 1), true));
    EXPECT_FALSE(ISOPENED("A1"));
    EXPECT_FALSE(ISOPENED("A2"));
    EXPECT_TRUE(ISOPENED("KEEP"));
    EXPECT_TRUE(VOOPENEX({{"G_MAUANG.DU2", "A1", {}}, {"G_KURSMA.DU2", "A2", {}}}, folder_, true));
    EXPECT_TRUE(ISOPENED("A1"));
    EXPECT_TRUE(ISOPENED("A2"));
}

TEST_F(WorkAreasTest, CloseAreaOfEmptyOrUnknownAliasIsTrue) {
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    EXPECT_TRUE(VOCLOSEAREA(""));
    EXPECT_TRUE(VOCLOSEAREA("NOTOPEN"));
    // Closing nothing counts as success, but it must not fall back on the current area.
    EXPECT_TRUE(ISOPENED("G_MAUANG"));
    EXPECT_TRUE(VOCLOSEAREA("G_MAUANG"));
    EXPECT_FALSE(ISOPENED("G_MAUANG"));
}

TEST_F(WorkAreasTest, AliasSelectionIsUndoneAfterTheCall) {
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    ASSERT_TRUE(VOOPEN("G_KURSMA.DU2", "G_KURSMA", {}, folder_, true));
    {
        // The selection lasts as long as sel does. The closing brace destroys it and makes
        // G_KURSMA, the last table opened, current again.
        ALIASSELECT sel("G_MAUANG");
        EXPECT_TRUE(sel.ok());
        EXPECT_EQ(VOALIAS(), "G_MAUANG");
    }
    EXPECT_EQ(VOALIAS(), "G_KURSMA");
    {
        // A failed selection changes nothing, and its destructor must not move the current area
        // either, so it can be left to go out of scope.
        ALIASSELECT sel("NOPE");
        EXPECT_FALSE(sel.ok());
        EXPECT_EQ(VOALIAS(), "G_KURSMA");
    }
}

TEST_F(WorkAreasTest, RandomAliasIsSixFreeLetters) {
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    // The name is random, so a single draw could pass by luck; fifty make a stray character or a
    // wrong length likely to show.
    for (int i = 0; i < 50; ++i) {
        const std::string a = GETRANDOMALIAS();
        ASSERT_EQ(a.size(), 6u);
        for (char c : a) EXPECT_TRUE(c >= 'A' && c <= 'Z') << a;
        EXPECT_FALSE(ISOPENED(a));
    }
}

TEST_F(WorkAreasTest, SetOrderFailuresAreFatalWithTheirTexts) {
    // open tells whether there is a current area, order is the name passed to VOSETORDER, and text
    // must turn up in the error log.
    struct Case {
        bool open;
        std::string order;
        std::string text;
    };
    const Case cases[] = {
        {false, "ID", "Cannot set order to \"ID\", empty alias name !"},
        {true, "", "Cannot set order to \"\", alias G_MAUANG, empty order name"},
        {true, "NOSUCH", "Cannot set order to \"NOSUCH\", alias G_MAUANG, please run Create Indexes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each round starts without open areas; otherwise the table of one case would still be
        // current in the next.
        WorkAreas::global().closeAll();
        // The round before ended in ProgramEnd, and that state outlives the exception, so it is
        // reset before the next failure is provoked.
        program_end_reset_for_tests();
        if (c.open) {
            ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
        }
        EXPECT_THROW(VOSETORDER(c.order), ProgramEnd);
        std::ifstream log(nativeFile("VOError.log"), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // The text is searched for, not compared, because it is only a part of what the log holds.
        EXPECT_NE(text.find(c.text), std::string::npos);
    }
}

}  // namespace

namespace {

TEST_F(WorkAreasTest, RefusedOpenAsksAgainAndEndsWhenDeclined) {
    // An exclusive handle outside the work areas makes the shared open below fail. It must live
    // until the question has been answered.
    auto holder = DbfTable::open(nativeFile("G_MAUANG.DU2"), {OpenMode::Exclusive, false});
    // The answer is queued before the call, since the question comes up inside VOOPEN. No means
    // giving up, which ends the program.
    boxes_.answer(mb::IDNO);
    EXPECT_THROW(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true), ProgramEnd);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].kind, kv::BoxKind::Question);
    EXPECT_EQ(boxes_.boxes[0].text.rfind("Cannot open file : " + shown_path(folder_ + "G_MAUANG.DU2") + ", try again ?", 0),
              0u);
    // the holder lets go while the question is up: Yes opens it
    program_end_reset_for_tests();
    holder.reset();
    boxes_.clear();
    ASSERT_TRUE(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true));
    // With the holder gone before the call, the first attempt succeeds and no question is asked.
    EXPECT_TRUE(boxes_.boxes.empty());
}

}  // namespace

namespace {

TEST_F(WorkAreasTest, DamagedTableSaysWhatFailedWithoutAStaleSystemError) {
    // A power cut left the header counting two records more than the file holds.
    uint32_t count = 0;
    {
        // The inner block closes this handle before the header is changed underneath it. Shared
        // and read-only is enough to learn the true count.
        auto t = DbfTable::open(nativeFile("G_MAUANG.DU2"), {OpenMode::Shared, true});
        count = t->recordCount();
    }
    {
        // Opening for both reading and writing keeps the contents; opening for writing alone would
        // empty the file.
        std::fstream f(nativeFile("G_MAUANG.DU2"), std::ios::in | std::ios::out | std::ios::binary);
        // Bytes 4 to 7 of a DBF header hold the record count, lowest byte first. A count of 0
        // becomes 2, written as 2, 0, 0, 0.
        const uint32_t n = count + 2;
        const char b[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        f.seekp(4);
        f.write(b, 4);
    }
    errno = ENOENT;  // what an earlier, unrelated call left behind
    boxes_.answer(mb::IDNO);
    EXPECT_THROW(VOOPEN("G_MAUANG.DU2", "G_MAUANG", {}, folder_, true), ProgramEnd);
    program_end_reset_for_tests();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    const std::string& text = boxes_.boxes[0].text;
    // The message follows the current language, so the expected words do too: English for 2,
    // Indonesian otherwise.
    EXPECT_NE(text.find(LANGUAGEGET() == 2 ? "the header counts " + std::to_string(count + 2)
                                           : "header mencatat " + std::to_string(count + 2)),
              std::string::npos)
        << text;
    // The damage is found by comparing sizes, not by a failed system call, so the ENOENT planted
    // above must not reach the message.
    EXPECT_EQ(text.find("DOS Error"), std::string::npos) << text;
}

}  // namespace
