/*
 * Packs and unpacks real files in temporary folders and checks both what lies on disk and what the
 * user is told. A recorder takes the place of the message box service, so a test can count the
 * boxes and compare their text. Failed calls must return false and leave no output behind. The
 * language is global, so tests that change it set it to 1 at their end.
 */
#include "util/zipfiles.h"

#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <zip.h>

namespace {

// A temporary folder under two spellings: n() for direct file access and w() for the functions
// under test. Called without a name, w() ends in a backslash, while n() has no trailing slash.
struct Folder {
    QTemporaryDir tmp;
    std::string n(const std::string& name = "") const { return tmp.path().toStdString() + (name.empty() ? "" : "/" + name); }
    std::string w(const std::string& name = "") const { return windows_path(tmp.path().toStdString()) + "\\" + name; }
};

}  // namespace

TEST(ZipFiles, MemoTableRoundTripKeepsTheMemoWithItsTable) {
    Folder db, out;
    {
        DbfTable::create(db.n("G_NOTE.DU2"), {{"ID", 'N', 6, 0}, {"TEXT", 'M', 10, 0}});
        WorkAreas areas;
        WorkArea& a = areas.open(db.n("G_NOTE.DU2"), "G_NOTE", {OpenMode::Exclusive});
        a.append();
        a.putNumber(1, 1);
        // The memo text is kept in the FPT file and the table row only refers to it, so a table
        // restored without that file could not give this text back.
        a.putString(2, std::string(300, 'm') + " first memo");
        a.commit();
        // The table was opened for exclusive use, so it is closed before the backup reads its
        // files.
        areas.closeAll();
    }
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope scope(rec);
    const std::string zip = out.w("20240307.Zip");
    ASSERT_TRUE(ZIPCOMPRESS(nullptr, zip, {"G_NOTE.DU2"}, db.w()));
    // Only the table was asked for; its memo file must join it unasked.
    EXPECT_EQ(ZIPLISTENTRIES(nullptr, zip), (std::vector<std::string>{"G_NOTE.DU2", "G_NOTE.FPT"}));

    Folder restored;
    ASSERT_TRUE(ZIPUNCOMPRESSALL(nullptr, zip, restored.w()));
    WorkAreas areas;
    WorkArea& a = areas.open(restored.n("G_NOTE.DU2"), "G_NOTE");
    a.goTop();
    EXPECT_EQ(a.getString(2), std::string(300, 'm') + " first memo");
    EXPECT_TRUE(rec.boxes.empty());
}

TEST(ZipFiles, MemoNamesFollowTheirTablesOnce) {
    Folder db;
    for (const char* f : {"G_A.DU2", "G_A.FPT", "G_B.DU2", "NOTE.TXT"}) std::ofstream(db.n(f)) << "x";
    // G_A has a memo file on disk, which is put right after its table; G_B has none and gains
    // nothing.
    EXPECT_EQ(zip_names_with_memos({"G_A.DU2", "G_B.DU2", "NOTE.TXT"}, db.w()),
              (std::vector<std::string>{"G_A.DU2", "G_A.FPT", "G_B.DU2", "NOTE.TXT"}));
    // A memo file that is already in the list is not added again, and the given order stays.
    EXPECT_EQ(zip_names_with_memos({"G_A.FPT", "G_A.DU2"}, db.w()), (std::vector<std::string>{"G_A.FPT", "G_A.DU2"}));
}

TEST(ZipFiles, FailuresShowOneMessage) {
    Folder db;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope scope(rec);
    LANGUAGESET(2);
    EXPECT_FALSE(ZIPCOMPRESS(nullptr, db.w("a.zip"), {}, db.w()));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "No file to compress!");
    // A listed file that does not exist fails the whole call, and no archive may be left behind.
    EXPECT_FALSE(ZIPCOMPRESS(nullptr, db.w("a.zip"), {"G_MISSING.DU2"}, db.w()));
    EXPECT_FALSE(VOFILE(db.w("a.zip")));

    // An archive whose entry climbs out of the target names that entry.
    {
        int err = 0;
        zip_t* z = zip_open(db.n("evil.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        // The archive is built with libzip itself to get this entry name in. The 0 leaves the
        // buffer with the caller, and it must stay valid until zip_close, which does the writing.
        zip_file_add(z, "../../escape.txt", zip_source_buffer(z, "x", 1, 0), ZIP_FL_ENC_RAW);
        ASSERT_EQ(zip_close(z), 0);
    }
    rec.clear();
    EXPECT_FALSE(ZIPUNCOMPRESSALL(nullptr, db.w("evil.zip"), db.w()));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("Entry: ../../escape.txt"), std::string::npos) << rec.boxes[0].text;
    LANGUAGESET(1);
}

// A disk that fills while a backup is unpacked is named as a full disk in the user's
// language, not as a damaged ZIP file, and a backup needing more than the free space
// says so before anything is written.
TEST(ZipFiles, AFullDiskIsNamedAsSuch) {
    Folder src, target;
    // 40 MiB of spaces: large once unpacked, but a small archive.
    std::ofstream(src.n("G_JURNAL.DU2"), std::ios::binary) << std::string(size_t(40) << 20, ' ');
    ASSERT_TRUE(ZIPCOMPRESS(nullptr, src.w("b.zip"), {"G_JURNAL.DU2"}, src.w()));
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope scope(rec);
    struct Case {
        int language;
        uint64_t freeWhileWriting;  // 0: too little from the start
        const char* says;
    };
    for (const Case c : {Case{2, uint64_t(10) << 20, "The disk is full: the ZIP file could not be unpacked into "},
                         Case{1, uint64_t(10) << 20, "Disk penuh: file ZIP tidak dapat diekstrak ke "},
                         Case{2, 0, "its content needs more than the free disk space, with room to spare"},
                         Case{1, 0, "isinya memerlukan lebih dari ruang disk yang tersedia"}}) {
        SCOPED_TRACE(c.says);
        LANGUAGESET(c.language);
        int calls = 0;
        // Stands in for the real free space. In the first two cases the first call reports 1 TiB,
        // so the check up front passes, and later calls report 10 MiB, as if the disk filled
        // during writing. In the others it is always 50 MiB, more than the 40 MiB of content but
        // without enough room to spare.
        kvzip::set_free_space_probe([&](const std::string&) {
            ++calls;
            return c.freeWhileWriting == 0 ? uint64_t(50) << 20 : calls == 1 ? uint64_t(1) << 40 : c.freeWhileWriting;
        });
        rec.clear();
        EXPECT_FALSE(ZIPUNCOMPRESSALL(nullptr, src.w("b.zip"), target.w()));
        // Reset before the checks: the probe refers to locals of this loop, and a failing ASSERT
        // would leave the test with it still set.
        kvzip::set_free_space_probe({});
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_NE(rec.boxes[0].text.find(c.says), std::string::npos) << rec.boxes[0].text;
        EXPECT_EQ(rec.boxes[0].text.find("rusak atau bukan"), std::string::npos) << rec.boxes[0].text;
        EXPECT_EQ(rec.boxes[0].text.find("damaged or not"), std::string::npos) << rec.boxes[0].text;
        EXPECT_FALSE(VOFILE(target.w("G_JURNAL.DU2")));
        // Hidden entries count too, so a leftover temporary file would also fail here.
        EXPECT_TRUE(QDir(QString::fromStdString(target.n())).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    LANGUAGESET(1);
}
