/*
 * Covers the safety backup of a data set and the unpacking of chosen entries from an archive. The
 * fixture points the data set and the per-user folders into one temporary root, so what is written
 * there can be inspected. A backup collects the data files, writes a ZIP named by prefix and time
 * into the Backup folder and returns its path. Unpacking makes a new folder under Temp, which the
 * caller removes with ZIPREMOVEFOLDER. Either one returns an empty string on failure and shows one
 * box.
 */
#include "util/zipfiles.h"

#include "platform/zip/ziparchive.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <zip.h>

namespace {

// Reads a whole file unchanged. A file that cannot be opened gives an empty string, so callers
// compare with text that is not empty.
std::string file_bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The recorder is declared before the scope that refers to it, since members are built in that
// order. TearDown resets the process-wide folders and globals while the temporary root still
// exists, so later tests do not inherit paths into a deleted folder.
class SafetyZipTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope scope{rec};
    std::string r() const { return root.path().toStdString(); }
    std::string db() const { return r() + "/set/DU2DB"; }

    void SetUp() override {
        kv::set_user_folders(r() + "/data/Kavrel", r() + "/cache/Kavrel");
        QDir().mkpath(QString::fromStdString(db()));
        DIR_DB_SET(windows_path(db()));
    }
    void TearDown() override {
        kv::set_user_folders("", "");
        globals_reset_for_tests();
        folders_reset_for_tests();
    }
};

// Gives the names in archive order, which the tests compare too. It uses EXPECT because ASSERT
// cannot be used in a function that returns a value.
std::vector<std::string> entries_of(const std::string& zip) {
    std::vector<std::string> names;
    EXPECT_TRUE(kvzip::list(zip, names).ok);
    return names;
}

TEST_F(SafetyZipTest, BackupHoldsEveryDataFileAndNeverReplacesAnEarlierOne) {
    // Each file holds its own name, so the content read back later shows which version was saved.
    for (const char* f : {"G_PERKIR.DU2", "G_PERKIR.CDX", "G_JURNAL.DU2", "G_JURNAL.FPT", "g_extra.du2"})
        std::ofstream(db() + "/" + f) << f;
    std::ofstream(db() + "/notes.txt") << "not a data file";
    // Names only two of the five data files. The memo and index files must follow their tables,
    // and g_extra.du2 must be found in the folder despite its lower-case name.
    LISTDBFILESSET({"G_JURNAL.DU2", "G_PERKIR.DU2"});

    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become the 202403 in the file name.
    // With tm_isdst at -1 mktime works out daylight saving itself, which keeps the local hour at
    // 14.
    when.tm_year = 124, when.tm_mon = 2, when.tm_mday = 7, when.tm_hour = 14, when.tm_min = 25, when.tm_sec = 1;
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);

    const std::string first = DATASETSAFETYBACKUP(nullptr, "PK", t);
    ASSERT_TRUE(rec.boxes.empty()) << rec.boxes.at(0).text;
    EXPECT_EQ(first, DATASETSAFETYBACKUPFOLDER() + "PK20240307-142501.ZIP");
    EXPECT_EQ(entries_of(native_path(first)),
              (std::vector<std::string>{"G_JURNAL.DU2", "G_JURNAL.FPT", "G_PERKIR.DU2", "G_PERKIR.CDX", "g_extra.du2"}));

    // The data changes, a second import within the same second backs up again.
    std::ofstream(db() + "/G_PERKIR.DU2") << "changed";
    // The same time gives the same base name, so the second backup has to take the suffix -2
    // instead of overwriting the first.
    const std::string second = DATASETSAFETYBACKUP(nullptr, "PK", t);
    EXPECT_EQ(second, DATASETSAFETYBACKUPFOLDER() + "PK20240307-142501-2.ZIP");
    QTemporaryDir a, b;
    // The two are unpacked into separate folders: the first must still hold the old content and
    // the second the changed one.
    ASSERT_TRUE(kvzip::extract_all(native_path(first), a.path().toStdString()).ok);
    ASSERT_TRUE(kvzip::extract_all(native_path(second), b.path().toStdString()).ok);
    EXPECT_EQ(file_bytes(a.path().toStdString() + "/G_PERKIR.DU2"), "G_PERKIR.DU2");
    EXPECT_EQ(file_bytes(b.path().toStdString() + "/G_PERKIR.DU2"), "changed");
    // Backups live in the per-user data folder, not beside the program.
    EXPECT_EQ(native_path(DATASETSAFETYBACKUPFOLDER()), r() + "/data/Kavrel/Backup/");
}

TEST_F(SafetyZipTest, BackupOfAnEmptyOrUnreadableDataSetFailsWithAMessage) {
    // The data folder exists but is empty and no files are listed, so there is nothing to back up.
    EXPECT_EQ(DATASETSAFETYBACKUP(nullptr, "PK"), "");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("compress!"), std::string::npos);

    rec.clear();
    LISTDBFILESSET({"G_GONE.DU2"});
    EXPECT_EQ(DATASETSAFETYBACKUP(nullptr, "PK"), "");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("G_GONE.DU2"), std::string::npos);
    // Neither failure may leave a ZIP, not even a hidden partial one, that could pass for a
    // backup.
    EXPECT_TRUE(QDir(QString::fromStdString(r() + "/data/Kavrel/Backup"))
                    .entryList(QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(SafetyZipTest, SelectedEntriesLandInAFreshPrivateFolderThatIsErasedAfter) {
    const std::string src = r() + "/src";
    QDir().mkpath(QString::fromStdString(src));
    std::ofstream(src + "/k") << "kontro";
    std::ofstream(src + "/p") << "perkir";
    // The first entry is stored in lower case, and OTHER.DU2 is never asked for.
    ASSERT_TRUE(kvzip::compress(src + "/EXPPERK.ZIP", {{"g_kontro.du2", src + "/k"}, {"G_PERKIR.DU2", src + "/p"},
                                                       {"OTHER.DU2", src + "/p"}})
                    .ok);
    std::vector<std::string> missing;
    const std::string folder = ZIPUNCOMPRESSSELECTED(
        nullptr, windows_path(src + "/EXPPERK.ZIP"), {"G_KONTRO.DU2", "G_MAUANG.DU2", "G_PERKIR.DU2"}, &missing);
    ASSERT_FALSE(folder.empty()) << rec.boxes.at(0).text;
    // A requested name that the archive lacks is reported here and does not fail the call.
    EXPECT_EQ(missing, std::vector<std::string>{"G_MAUANG.DU2"});
    const std::string n = native_path(folder);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the rest of the folder name open.
    EXPECT_EQ(n.rfind(r() + "/data/Kavrel/Temp/unzip-", 0), 0u) << n;
    // The entry matched without regard to case and was written under the requested name, not the
    // stored one.
    EXPECT_EQ(file_bytes(n + "G_KONTRO.DU2"), "kontro");
    EXPECT_EQ(QDir(QString::fromStdString(n)).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Unpacking the same archive again must give another folder, so two users of it cannot
    // overwrite each other's files.
    const std::string again = ZIPUNCOMPRESSSELECTED(nullptr, windows_path(src + "/EXPPERK.ZIP"), {"G_KONTRO.DU2"});
    EXPECT_NE(again, folder);
    EXPECT_TRUE(ZIPREMOVEFOLDER(folder));
    EXPECT_TRUE(ZIPREMOVEFOLDER(again));
    EXPECT_FALSE(QDir(QString::fromStdString(n)).exists());
}

TEST_F(SafetyZipTest, RefusedArchiveGivesABilingualMessageAndLeavesNoFolder) {
    const std::string zip = r() + "/evil.zip";
    {
        int err = 0;
        zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        // Static, so the bytes are still there when zip_close reads them; the length of 4 leaves
        // out the closing zero.
        static const char body[] = "evil";
        ASSERT_GE(zip_file_add(z, "G_KONTRO.DU2", zip_source_buffer(z, body, 4, 0), 0), 0);
        // The wanted entry is harmless and comes first, yet this second one must make the whole
        // archive be refused, although nobody asked for it.
        ASSERT_GE(zip_file_add(z, "../../escaped", zip_source_buffer(z, body, 4, 0), 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    for (int lang : {1, 2}) {
        LANGUAGESET(lang);
        rec.clear();
        EXPECT_EQ(ZIPUNCOMPRESSSELECTED(nullptr, windows_path(zip), {"G_KONTRO.DU2"}), "");
        ASSERT_EQ(rec.boxes.size(), 1u);
        const std::string& text = rec.boxes[0].text;
        EXPECT_NE(text.find(lang == 2 ? "The ZIP file was refused" : "File ZIP ditolak"), std::string::npos) << text;
        EXPECT_NE(text.find("../../escaped"), std::string::npos);
    }
    EXPECT_TRUE(QDir(QString::fromStdString(r() + "/data/Kavrel/Temp"))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(r() + "/data/escaped")));

    rec.clear();
    // An archive that does not exist ends the same way: an empty result and one box.
    EXPECT_EQ(ZIPUNCOMPRESSSELECTED(nullptr, windows_path(r() + "/none.zip"), {"G_KONTRO.DU2"}), "");
    ASSERT_EQ(rec.boxes.size(), 1u);
}

// The boxes of a failed safety backup name the file and folder where they lie on this
// computer, not the program's drive-letter spelling of them.
TEST_F(SafetyZipTest, BackupFailuresNameThePlacesAsTheyLieOnThisComputer) {
    LANGUAGESET(2);
    LISTDBFILESSET({"G_GONE.DU2"});
    EXPECT_EQ(DATASETSAFETYBACKUP(nullptr, "PK"), "");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "File not found : " + db() + "/G_GONE.DU2 !");

    // A file where the backup folder belongs: the folder cannot be made.
    rec.clear();
    // With an empty list the files are found by looking in the folder. G_ONE.DU2 gives the backup
    // something to save, so it gets as far as making its own folder.
    LISTDBFILESSET({});
    std::ofstream(db() + "/G_ONE.DU2") << "x";
    // Only the parent is made, so that a plain file can take the name Backup.
    QDir().mkpath(QString::fromStdString(r() + "/data/Kavrel"));
    std::ofstream(r() + "/data/Kavrel/Backup") << "not a folder";
    EXPECT_EQ(DATASETSAFETYBACKUP(nullptr, "PK"), "");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("Failed creating ", 0), 0u) << rec.boxes[0].text;
    EXPECT_NE(rec.boxes[0].text.find(r() + "/data/Kavrel/Backup"), std::string::npos) << rec.boxes[0].text;
    // A colon followed by a backslash would betray a drive-letter path in the message.
    EXPECT_EQ(rec.boxes[0].text.find(":\\"), std::string::npos) << rec.boxes[0].text;
    LANGUAGESET(1);
}

}  // namespace
