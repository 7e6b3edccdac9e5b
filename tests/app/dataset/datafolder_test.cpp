/*
 * Checks how data folder paths are split into company folder and year folder, how a year folder is
 * picked on disk, how the marker file is made and found, and which folder names are refused. The
 * path tests hand plain strings to the functions and touch no disk. The tests with a fixture work
 * in a temporary folder under two spellings of the same place: native paths from dir for Qt and
 * the standard streams, and backslash paths from root for the functions under test. Message boxes
 * go to a recorder, so a test can count them and compare their texts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <sys/stat.h>

#include "app/datafolder.h"
#include "platform/settings/registry.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Gives each test its own temporary folder and registry store. The year chooser, the registry
// objects and the language are shared by the whole process, so TearDown has to put them back.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Store file and application name are set before the registry objects are created;
        // TearDown destroys the objects before it lets go of the store.
        winreg::set_store_file(dir.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        root = windows_path(dir.path().toStdString()) + "\\";
    }
    void TearDown() override {
        // The chooser set by a test captures that test's locals by reference, so it must not stay
        // installed once the test has returned.
        DATAFOLDERYEARCHOOSERSET({});
        registry_objects_destroy();
        winreg::set_store_file("");
        LANGUAGESET(1);
    }
    // Takes a name with forward slashes and returns it under root without a trailing backslash;
    // callers that need a folder path add one.
    std::string mk(const std::string& rel) {
        QDir().mkpath(dir.filePath(QString::fromStdString(rel)));
        return root + rel;
    }
    QTemporaryDir dir;
    std::string root;
    kv::MsgBoxRecorder rec;
    // Declared after rec because it is built from it; members are destroyed in reverse order, so
    // the scope ends while the recorder still exists.
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST(DataFolderPaths, CompanyFolderAndYearOfAwkwardPaths) {
    struct Case { const char* path; const char* company; const char* year; const char* current; };
    const Case cases[] = {
        {"C:\\Data\\PT Maju\\DU2DB\\", "C:\\Data\\PT Maju\\", "", "C:\\Data\\PT Maju\\"},
        {"C:\\Data\\PT Maju\\2023\\DU2DB\\", "C:\\Data\\PT Maju\\", "2023", "C:\\Data\\PT Maju\\2023\\"},
        {"c:\\data\\pt maju\\2023\\du2db", "c:\\data\\pt maju\\", "2023", "c:\\data\\pt maju\\2023\\"},
        {"C:\\Data\\1999\\", "C:\\Data\\", "1999", "C:\\Data\\1999\\"},
        {"D:\\PT 2024 Jaya\\2023\\", "D:\\PT 2024 Jaya\\", "2023", "D:\\PT 2024 Jaya\\2023\\"},
        {"D:\\Acc\\2024\\", "D:\\Acc\\", "2024", "D:\\Acc\\2024\\"},
        {"D:\\Acc\\X2024\\", "D:\\Acc\\X2024\\", "", "D:\\Acc\\X2024\\"},
        {"D:\\Acc\\MyDU2DB\\", "D:\\Acc\\MyDU2DB\\", "", "D:\\Acc\\MyDU2DB\\"},
        {"/home/a/PT Maju/2023/Du2Db/", "/home/a/PT Maju/", "2023", "/home/a/PT Maju/2023/"},
        {"/home/a/PT Maju/2023", "/home/a/PT Maju/", "2023", "/home/a/PT Maju/2023/"},
        {"2023\\", "2023\\", "", "2023\\"},
        {"C:\\", "C:\\", "", "C:\\"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DATAFOLDERFILTER(c.path), c.company) << c.path;
        EXPECT_EQ(DATAFOLDERGETTAHUN(c.path), c.year) << c.path;
        EXPECT_EQ(ASFOLDERCURRENT(c.path), c.current) << c.path;
    }
}

TEST(DataFolderPaths, AnotherYearReplacesOnlyTheYearFolder) {
    struct Case { const char* path; int year; const char* expected; };
    // Only the last year folder changes: D:\2023\2023\du2db with 2024 becomes D:\2023\2024\du2db\,
    // and the 2023 inside a company name is kept. A path without a year folder gives an empty
    // string.
    const Case cases[] = {
        {"D:\\PT 2023 Jaya\\2023\\DU2DB\\", 2024, "D:\\PT 2023 Jaya\\2024\\DU2DB\\"},
        {"D:\\PT 2023 Jaya\\2023\\", 2022, "D:\\PT 2023 Jaya\\2022\\"},
        {"D:\\2023\\2023\\du2db", 2024, "D:\\2023\\2024\\du2db\\"},
        {"/data/PT 2023/2023/", 2024, "/data/PT 2023/2024/"},
        {"D:\\PT 2023 Jaya\\DU2DB\\", 2024, ""},
        {"D:\\PT 2023 Jaya\\", 2024, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DATAFOLDERSETTAHUN(c.path, c.year), c.expected) << c.path;
}

TEST_F(DataFolderTest, YearFoldersAreChosenAsTheLayoutSays) {
    // Of the names made here only 2019 and 2024 are to be offered: ARSIP is no number, 20245 has
    // five digits, and 1999 is left out although the path functions above accept it as a year.
    const std::string company = mk("PT Maju") + "\\";
    mk("PT Maju/2019");
    mk("PT Maju/2024");
    mk("PT Maju/ARSIP");
    mk("PT Maju/1999");
    mk("PT Maju/20245");
    // Taken for a folder, this would be the newest year and head the list.
    std::ofstream(dir.filePath("PT Maju/2030").toStdString()) << "a file, not a folder";

    std::vector<YEARPAIR> offered;
    // Empty stands for a choice that was closed without an answer; the chooser reads it by
    // reference, so the test can change it between calls.
    std::optional<std::string> answer;
    int asked = 0;
    DATAFOLDERYEARCHOOSERSET([&](OBJECT*, const std::vector<YEARPAIR>& pairs) {
        ++asked;
        offered = pairs;
        return answer;
    });
    // Several years: the newest first; closing the choice opens the newest.
    EXPECT_EQ(DATAFOLDERTAHUNSELECT(nullptr, company, ""), company + "2024\\");
    EXPECT_EQ(offered, (std::vector<YEARPAIR>{{"2024", 2024}, {"2019", 2019}}));
    answer = "2019";
    EXPECT_EQ(DATAFOLDERTAHUNSELECT(nullptr, company, "2021"), company + "2019\\");
    EXPECT_EQ(asked, 2);
    // A preferred year that exists is opened without asking.
    EXPECT_EQ(DATAFOLDERTAHUNSELECT(nullptr, company, "2019"), company + "2019\\");
    EXPECT_EQ(asked, 2);

    const std::string one = mk("PT Satu") + "\\";
    mk("PT Satu/2023");
    // A single year folder is opened without asking, even though 2020 was preferred; with none at
    // all the company folder itself comes back.
    EXPECT_EQ(DATAFOLDERTAHUNSELECT(nullptr, one, "2020"), one + "2023\\");
    const std::string none = mk("PT Nol") + "\\";
    EXPECT_EQ(DATAFOLDERTAHUNSELECT(nullptr, none, ""), none);
    EXPECT_EQ(asked, 2);
}

TEST_F(DataFolderTest, MarkerIsMadeOnceAndFoundInAnyCase) {
    const std::string company = mk("PT Maju") + "\\";
    EXPECT_FALSE(DATAFOLDERISEXIST(company));
    ASSERT_TRUE(CREATEMARKDATAFOLDER(nullptr, company));
    const std::string native = dir.filePath("PT Maju/NOLK.DU2").toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(native.c_str(), &st), 0);
    // The mode bits are tested rather than an attempt to write, because root can write to a
    // read-only file.
    EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only";
    std::ifstream in(native);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("Created: "), std::string::npos);
    EXPECT_TRUE(DATAFOLDERISEXIST(company));
    // An existing marker stays as it is.
    ::chmod(native.c_str(), 0644);
    // This text replaces the "Created: " line, so a marker written a second time would show. The
    // write bit had to be given back first, or an ordinary user could not open the file here.
    std::ofstream(native) << "kept";
    EXPECT_TRUE(CREATEMARKDATAFOLDER(nullptr, company));
    std::ifstream again(native);
    std::getline(again, line);
    EXPECT_EQ(line, "kept");

    const std::string copied = mk("PT Copied") + "\\";
    // Lower case on purpose: on a file system that tells case apart, this is another name than
    // NOLK.DU2.
    std::ofstream(dir.filePath("PT Copied/nolk.du2").toStdString()) << "x";
    EXPECT_TRUE(DATAFOLDERISEXIST(copied));
    EXPECT_TRUE(rec.boxes.empty());

    LANGUAGESET(2);
    // The parent folder was never made, so the file cannot be created; the one box names the full
    // path.
    EXPECT_FALSE(CREATEMARKDATAFOLDER(nullptr, root + "missing\\"));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Failed creating file : " + root + "missing\\NOLK.DU2 !");
}

TEST_F(DataFolderTest, DotsAndCommasAreRefusedOnlyBelowTheDataRoot) {
    // The root has a dot of its own, which must not count against the folders below it.
    KVREGWRITESTRING("Setting", "DataRoot", root + "first.last\\KVDATA");
    EXPECT_EQ(DATAROOTGET(), root + "first.last\\KVDATA\\");
    struct Case { std::string path; bool valid; };
    // Below the data root only the part after it is tested, and kvdata matches KVDATA. Outside the
    // root, a dot in a parent folder passes while one in the last folder is refused.
    const Case cases[] = {
        {root + "first.last\\KVDATA\\PT Maju\\", true},
        {root + "first.last\\kvdata\\PT Maju\\2023\\", true},
        {root + "first.last\\KVDATA\\PT. Maju\\", false},
        {root + "first.last\\KVDATA\\Maju, Tbk\\", false},
        {"/mnt/share.office/PT Maju/", true},
        {"/mnt/share/PT. Maju/", false},
        {"D:\\Maju, Tbk\\", false},
    };
    LANGUAGESET(2);
    for (const auto& c : cases) {
        rec.clear();
        EXPECT_EQ(DATAFOLDERISVALID(nullptr, c.path), c.valid) << c.path;
        EXPECT_EQ(rec.boxes.size(), c.valid ? 0u : 1u);
        if (!c.valid) {
            EXPECT_EQ(rec.boxes[0].text, "Folder name cannot contain character dot (.) or comma (,) !");
        }
    }
}

}  // namespace
