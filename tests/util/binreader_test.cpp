/*
 * Checks the binary reader FILEOPEN against files made on the spot: a real zip walked header by
 * header, a twelve-byte file of known integers, a hundred bytes that hold their own offsets, and
 * an empty and a missing file. Reads move the position on, so the expected values depend on the
 * order of the calls. Where a message box matters, a recorder's Scope captures it, which tells a
 * silent result from a reported error.
 */
#include "util/binreader.h"
#include "util/msgbox_recorder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <zip.h>

namespace {

std::string write_bytes(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    std::string p = dir.filePath(name).toStdString();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

void add_file(zip_t* z, const char* name, const std::string& data) {
    // The last argument of zip_source_buffer hands this block to libzip, which releases it with
    // free, so it must come from malloc. The data is read only at zip_close, after this function
    // has returned, so it cannot point into the caller's string.
    char* copy = static_cast<char*>(malloc(data.size()));
    memcpy(copy, data.data(), data.size());
    zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
    ASSERT_NE(src, nullptr);
    ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8), 0);
}

}  // namespace

TEST(FileOpen, WalksTheLocalHeadersOfAZip) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("T.zip").toStdString();
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    add_file(z, "G_KONTRO.DU2", std::string(300, 'k'));
    add_file(z, "G_JURNAL.DU2", "jurnal rows");
    add_file(z, "EMPTY.TXT", "");
    // The archive is written here; before this call there is nothing complete to read.
    ASSERT_EQ(zip_close(z), 0);

    // The directory walk of the zip windows: find "PK\3\4", read the header, take
    // the name as a raw block, jump over extra field and data.
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    FILEOPEN f(nullptr, path);
    ASSERT_TRUE(f.ISOPEN());
    std::vector<std::string> names;
    std::vector<uint32_t> sizes;
    while (!f.ISEOF()) {
        // Integers are little-endian: the bytes 50 4B 03 04 read as 0x04034B50.
        int32_t sig = f.READLONG();
        // A long read at the end of the file yields blanks, so the error state is asked before the
        // value is judged.
        if (f.ISERROR()) break;
        if (sig == 0x02014B50 || sig == 0x06054B50) break;  // central directory / end
        ASSERT_EQ(sig, 0x04034B50);
        // Unused fields are read too, because each read moves the position. The fields up to the
        // name add up to the 30 bytes of a local header.
        f.READWORD();                       // version
        uint16_t flags = f.READWORD();
        f.READWORD();                       // method
        f.READLONG();                       // time and date
        f.READLONG();                       // crc
        uint32_t csize = static_cast<uint32_t>(f.READLONG());
        uint32_t usize = static_cast<uint32_t>(f.READLONG());
        uint16_t nlen = f.READWORD();
        uint16_t xlen = f.READWORD();
        std::string name(nlen, '\0');
        ASSERT_EQ(f.READBLOCK(name.data(), nlen), nlen);
        ASSERT_EQ(flags & 0x8, 0);  // sizes are in the local header
        // The jump uses the compressed size, since that is what lies in the file; the 300 equal
        // letters of the first entry take up fewer bytes.
        f.GOTO(static_cast<int32_t>(f.POSITION() + xlen + csize));
        names.push_back(name);
        sizes.push_back(usize);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"G_KONTRO.DU2", "G_JURNAL.DU2", "EMPTY.TXT"}));
    EXPECT_EQ(sizes, (std::vector<uint32_t>{300, 11, 0}));
    EXPECT_TRUE(rec.boxes.empty());
    f.CLOSE();
    f.CLOSE();  // a second close does nothing
    EXPECT_FALSE(f.ISOPEN());
}

TEST(FileOpen, IntegersAndPaddedReads) {
    QTemporaryDir dir;
    // Twelve bytes: a word, two longs, a blank and the letter A.
    const std::string p = write_bytes(dir, "b.bin",
        std::string("\xFF\xFF" "\xFF\xFF\xFF\xFF" "\x50\x4B\x03\x04" " \x41", 12));
    FILEOPEN f(nullptr, p);
    EXPECT_EQ(f.SIZE(), 12);
    // Words are unsigned and longs signed, so all bits set give 65535 here and -1 in the next
    // read.
    EXPECT_EQ(f.READWORD(), 65535);
    EXPECT_EQ(f.READLONG(), -1);
    EXPECT_EQ(f.READLONG(), 67324752);
    EXPECT_EQ(f.READBYTE(), 32);  // a blank is a byte like any other
    EXPECT_EQ(f.POSITION(), 11);
    // One of the four bytes asked for is left. The result is filled up to full length, but the
    // position stops at 12.
    EXPECT_EQ(f.READSTR(4), std::string("A   "));  // cut off by the end: blanks
    EXPECT_EQ(f.POSITION(), 12);
    EXPECT_TRUE(f.ISEOF());
    // At the end a byte read gives -1, while the wider reads give blanks: 0x20202020 is 538976288
    // and 0x2020 is 8224.
    EXPECT_EQ(f.READBYTE(), -1);
    EXPECT_EQ(f.READLONG(), 538976288);  // four blanks
    EXPECT_EQ(f.READWORD(), 8224);
    EXPECT_EQ(f.POSITION(5), 5);
    EXPECT_EQ(f.READBYTE(), 0xFF);
    // The second argument is the origin: 2 counts from the end, 12 - 2 = 10, and 1 from the
    // current position, 10 + 1 = 11.
    EXPECT_EQ(f.SEEK(-2, 2), 10);
    EXPECT_EQ(f.SEEK(1, 1), 11);
}

TEST(FileOpen, GotoReadsTheFollowingByte) {
    QTemporaryDir dir;
    std::string bytes;
    // Each byte holds its own offset, so the value read tells where it came from.
    for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i));
    FILEOPEN f(nullptr, write_bytes(dir, "c.bin", bytes));
    EXPECT_EQ(f.GOTO(10), 10);
    EXPECT_EQ(f.READBYTE(), 10);  // the eleventh byte
}

TEST(FileOpen, EmptyAndMissingFiles) {
    QTemporaryDir dir;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    {
        FILEOPEN f(nullptr, write_bytes(dir, "empty.bin", ""));
        EXPECT_TRUE(f.ISOPEN());
        EXPECT_EQ(f.SIZE(), 0);
        EXPECT_TRUE(f.ISEOF());
        EXPECT_TRUE(rec.boxes.empty());
    }
    const std::string missing = dir.filePath("nothere.zip").toStdString();
    // The constructor does not throw on a missing file. It shows one error box and leaves a closed
    // reader whose calls still answer.
    FILEOPEN f(nullptr, missing);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
    EXPECT_EQ(rec.boxes[0].text, "Error opening file " + missing);
    EXPECT_FALSE(f.ISOPEN());
    EXPECT_TRUE(f.ISEOF());
    EXPECT_EQ(f.SIZE(), 0);
    EXPECT_EQ(f.POSITION(), -1);
    EXPECT_EQ(f.READBYTE(), -1);
    // A closed reader gives an empty string, not the blanks an open one gives at its end.
    EXPECT_EQ(f.READSTR(3), "");
    EXPECT_EQ(f.SEEK(3, 0), 0);
    char buf[4];
    EXPECT_EQ(f.READBLOCK(buf, 4), 0u);
}
