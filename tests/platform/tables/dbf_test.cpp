/*
 * Exercises a table engine against real files in a temporary folder: table creation, reopening,
 * header and structure checks, record and memo storage, navigation, locking, packing and
 * expression reading. Most tests create a table by path, change it through a work area or a table
 * handle, then check it through a second open or straight from the raw bytes, so a value that is
 * right only in memory does not pass. A change made to the current record may wait in the work
 * area until a move, flush, commit or unlock writes it. Tests in which several opens share one
 * file also depend on who holds which lock, so the order of unlock and close steps matters there.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>

#include "platform/tables/fieldcodec.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

// The order matters: the tests read these fields back by position, and CATATAN must stay the
// seventh descriptor because its raw bytes are looked up at that place. Its width of 1500 is more
// than one length byte can hold, and KET brings in the memo file.
std::vector<FieldSpec> sampleStructure() {
    return {{"KODE", 'C', 5, 0},      {"NAMA", 'C', 30, 0},  {"NILAI", 'N', 19, 4}, {"JUMLAH", 'N', 5, 0},
            {"TANGGAL", 'D', 8, 0},   {"AKTIF", 'L', 1, 0},  {"CATATAN", 'C', 1500, 0},
            {"KET", 'M', 10, 0}};
}

// Holds one record as plain values, so the same object serves for writing and for the later
// comparison. Text is kept unpadded here; the comparison adds the blanks.
struct Row {
    std::string kode, nama;
    double nilai;
    double jumlah;
    Date tanggal;
    bool aktif;
    std::string catatan, ket;
};

// Writes by field name, so it does not depend on the field order. The work area must already stand
// on a record it may change, which is why the caller appends first.
void putRow(WorkArea& wa, const Row& r) {
    wa.fieldPut("KODE", r.kode);
    wa.fieldPut("NAMA", r.nama);
    wa.fieldPut("NILAI", r.nilai);
    wa.fieldPut("JUMLAH", r.jumlah);
    wa.fieldPut("TANGGAL", r.tanggal);
    wa.fieldPut("AKTIF", r.aktif);
    wa.fieldPut("CATATAN", r.catatan);
    wa.fieldPut("KET", r.ket);
}

// Character fields come back at their full width, so an expected "x" in a field of 1500 needs 1499
// trailing blanks. A string longer than n would be cut by the resize.
std::string padded(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

}  // namespace

TEST(DbfTable, CreatedTableRoundTripsEveryWrittenType) {
    TempFolder dir;
    const std::string path = dir.file("G_TEST.DU2");
    DbfTable::create(path, sampleStructure());

    const std::string longMemo(1000, 'x');  // spans many 64-byte blocks
    // The values sit on the edges: 99999999999999.98 with four decimals takes exactly the 19
    // characters of NILAI, -9999 fills the five of JUMLAH, and the bytes above 0x7F must come back
    // unchanged. Empty text, an empty date and an empty memo are covered too.
    const std::vector<Row> rows = {
        {"00001", "Kas \xC9t\xE9 \x80", 1234567890.1234, 42, Date::fromYmd(2024, 2, 29), true, std::string(1500, 'W'),
         "short memo"},
        {"00002", "", -98765.4321, -9999, Date(), false, "", longMemo},
        {"", "max", 99999999999999.98, 0, Date::fromYmd(1999, 12, 31), true, "x", ""},
    };
    {
        // The inner scope closes the area before the file is looked at again, so the checks below
        // work on a fresh open and not on this one's buffers.
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "g_test");
        EXPECT_EQ(wa.alias(), "G_TEST");
        for (const Row& r : rows) {
            wa.append();
            putRow(wa, r);
        }
        wa.commit();
    }
    {
        auto t = DbfTable::open(path);
        EXPECT_EQ(t->version(), 0xF5);
        EXPECT_EQ(t->recordCount(), 3u);
        const DbfField& wide = t->fields()[6];
        EXPECT_EQ(wide.length, 1500);
        EXPECT_EQ(wide.decimals, 0);
        EXPECT_FALSE(t->memoPath().empty());
    }
    // the wide field is stored as length 220, decimals 5
    auto bytes = readBytes(path);
    // The header takes 32 bytes and each field descriptor another 32, so the seventh descriptor
    // starts at 32 + 32 * 6 = 224. Byte 16 of it is the low part of the width and byte 17 the high
    // part for a wide character field: 220 + 5 * 256 = 1500.
    const uint8_t* d = bytes.data() + 32 + 32 * 6;
    // Building the string from a bare pointer works because the name is followed by a zero byte
    // inside its descriptor.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d)), "CATATAN");
    EXPECT_EQ(d[16], 220);
    EXPECT_EQ(d[17], 5);
    EXPECT_EQ(bytes.back(), 0x1A);

    WorkAreas areas;
    WorkArea& wa = areas.open(path, "T", {OpenMode::Shared, true});
    wa.goTop();
    for (const Row& r : rows) {
        ASSERT_FALSE(wa.eof());
        EXPECT_EQ(wa.getString(1), padded(r.kode, 5));
        EXPECT_EQ(wa.getString(2), padded(r.nama, 30));
        EXPECT_DOUBLE_EQ(wa.getNumber(3), r.nilai);
        EXPECT_DOUBLE_EQ(wa.getNumber(4), r.jumlah);
        EXPECT_EQ(wa.getDate(5), r.tanggal);
        EXPECT_EQ(wa.getLogical(6), r.aktif);
        EXPECT_EQ(wa.getString(7), padded(r.catatan, 1500));
        // Memo text has no fixed width, so it is compared without padding, unlike the character
        // fields above.
        EXPECT_EQ(wa.getString(8), r.ket);
        wa.skip();
    }
    EXPECT_TRUE(wa.eof());
    // Past the end the record number is one more than the record count: three records give 4.
    EXPECT_EQ(wa.recno(), 4u);
}

TEST(DbfTable, NumberTextTable) {
    // A null text means the value must be refused. The limit is on the finished text, sign and
    // point included: -1234 fits five characters and -12345 does not. With width 3 and two
    // decimals the leading zero of 0.5 is given up to make ".50", while width 5 leaves room to
    // keep it in " 0.13".
    struct Case { double v; int w, d; const char* text; } cases[] = {
        {0, 5, 0, "    0"},
        {1.005, 6, 2, "  1.01"},      // half away from zero on the decimal text
        {-1.005, 6, 2, " -1.01"},
        {2.675, 6, 2, "  2.68"},
        {-0.001, 6, 2, "  0.00"},     // no negative zero
        {12345, 5, 0, "12345"},
        {123456, 5, 0, nullptr},      // does not fit
        {-1234, 5, 0, "-1234"},
        {-12345, 5, 0, nullptr},
        {99999999999999.98, 19, 4, "99999999999999.9800"},
        {-9999999999999.99, 19, 4, "-9999999999999.9900"},
        {1e14, 19, 4, nullptr},  // 20 characters
        {0.5, 3, 2, ".50"},
        {1e300, 19, 4, nullptr},
        {0.125, 5, 2, " 0.13"},
    };
    for (const auto& c : cases) {
        char out[64] = {};
        bool ok = fieldcodec::formatNumber(c.v, c.w, c.d, out);
        if (!c.text) {
            EXPECT_FALSE(ok) << c.v;
            // A refused value leaves no text worth comparing, so the checks of the buffer are
            // skipped.
            continue;
        }
        ASSERT_TRUE(ok) << c.v;
        // Exactly c.w characters are taken, so the check does not rely on a terminator after the
        // number.
        EXPECT_EQ(std::string(out, size_t(c.w)), c.text) << c.v;
        // The parsed number is compared with the expected text and not with c.v, because rounding
        // has already changed the value: 1.005 is stored as 1.01 and must be read as 1.01.
        EXPECT_DOUBLE_EQ(fieldcodec::parseNumber(out, c.w), std::strtod(c.text, nullptr));
    }
    // Blanks and a field full of asterisks both read as zero instead of raising an error.
    EXPECT_EQ(fieldcodec::parseNumber("     ", 5), 0.0);
    EXPECT_EQ(fieldcodec::parseNumber("*****", 5), 0.0);
    EXPECT_EQ(fieldcodec::parseNumber(" -0.5", 5), -0.5);
    EXPECT_EQ(fieldcodec::parseNumber("  1.5E+3", 8), 1500.0);
    // Twenty digits are more than a double can hold exactly, so the result must be the nearest
    // double, the same one the literal gives.
    EXPECT_EQ(fieldcodec::parseNumber("12345678901234567890", 20), 12345678901234567890.0);
}

// With width 5 and two decimals 12.5 becomes "12.50" and just fits, while 1000 would need the
// seven characters of "1000.00". The refusal has to come before the record is altered, or the old
// value would be lost.
TEST(DbfTable, ValueTooWideForFieldIsRefusedAndNothingChanges) {
    TempFolder dir;
    const std::string path = dir.file("N.DBF");
    DbfTable::create(path, {{"N", 'N', 5, 2}});
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "N");
    wa.append();
    wa.putNumber(1, 12.5);
    EXPECT_THROW(wa.putNumber(1, 1000), DbfError);
    EXPECT_DOUBLE_EQ(wa.getNumber(1), 12.5);
}

TEST(DbfTable, StructureValidationRefusesBeforeTouchingDisk) {
    // Each structure breaks one rule, often by a single step: an 11-character name, a character
    // width of 2001, 16 decimals. The msg text is searched for inside the error message, so the
    // wording around it may change. Names differing only in case count as duplicates.
    struct Case { std::vector<FieldSpec> s; const char* msg; } cases[] = {
        {{}, "no fields"},
        {{{"", 'C', 5, 0}}, "Invalid field name"},
        {{{"ABCDEFGHIJK", 'C', 5, 0}}, "Invalid field name"},
        {{{"A B", 'C', 5, 0}}, "Invalid field name"},
        {{{"A", 'X', 5, 0}}, "invalid type"},
        {{{"A", 'I', 4, 0}}, "invalid type"},
        {{{"A", 'C', 2001, 0}}, "invalid width"},
        {{{"A", 'C', 0, 0}}, "invalid width"},
        {{{"A", 'C', 10, 1}}, "invalid decimals"},
        {{{"A", 'N', 21, 0}}, "invalid width"},
        {{{"A", 'N', 10, 16}}, "invalid decimals"},
        {{{"A", 'D', 10, 0}}, "invalid width"},
        {{{"A", 'L', 2, 0}}, "invalid width"},
        {{{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}, "Duplicate field name"},
    };
    TempFolder dir;
    const std::string path = dir.file("OLD.DBF");
    // An existing table stands at the target path, so a create that wrote anything before
    // validating would show up as changed bytes.
    DbfTable::create(path, {{"KEEP", 'C', 3, 0}});
    const auto before = readBytes(path);
    for (const auto& c : cases) {
        try {
            DbfTable::create(path, c.s);
            ADD_FAILURE() << "accepted: " << c.msg;
        } catch (const DbfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.msg), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("OLD.DBF"), std::string::npos) << e.what();
        }
        EXPECT_EQ(readBytes(path), before);
    }
    // boundaries that pass
    EXPECT_NO_THROW(DbfTable::validateStructure(path, {{"A", 'C', 2000, 0}, {"B", 'N', 19, 15}, {"M", 'M', 0, 0}}));
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path()) != std::filesystem::directory_iterator(), true);
    // Counting the entries also catches a temporary file left by a refused create, which comparing
    // the table's bytes would miss.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1u);  // no work files left behind
}

TEST(DbfTable, CorruptHeadersAreRefusedWithTheFileNamedAndNoWrite) {
    TempFolder dir;
    const std::string good = dir.file("GOOD.DBF");
    DbfTable::create(good, {{"KODE", 'C', 5, 0}, {"NILAI", 'N', 10, 2}});
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(good, "G");
        for (int i = 0; i < 3; ++i) {
            wa.append();
            wa.putString(1, "K" + std::to_string(i));
        }
        wa.commit();
    }
    const auto base = readBytes(good);
    // This pins the layout that the offsets below rely on: a 32-byte header, two descriptors, one
    // terminator, three records of 16 bytes (deletion flag, 5 and 10) and the end mark, 146 bytes
    // in all. If the layout moved, the changes would hit other bytes than their labels say.
    ASSERT_EQ(base.size(), 32u + 64 + 1 + 3 * 16 + 1);

    using Mut = std::function<void(std::vector<uint8_t>&)>;
    // Each entry damages one thing in a copy of the good file. Bytes 4 to 7 hold the record count,
    // 8 and 9 the header length and 10 and 11 the record length, low byte first; in a descriptor,
    // byte 11 is the type, 16 the width and 17 the decimals. Setting byte 8 to 40, for example,
    // claims a header shorter than the 97 bytes that two fields need.
    struct Case { const char* what; Mut mut; } cases[] = {
        {"empty file", [](auto& b) { b.clear(); }},
        {"shorter than a header", [](auto& b) { b.resize(20); }},
        {"header only half there", [](auto& b) { b.resize(50); }},
        {"unknown version", [](auto& b) { b[0] = 0x42; }},
        {"header length beyond file", [](auto& b) { b[8] = 0xFF; b[9] = 0x7F; }},
        {"header length too small", [](auto& b) { b[8] = 40; b[9] = 0; }},
        {"record length too long", [](auto& b) { b[10] = 17; }},
        {"record length too short", [](auto& b) { b[10] = 15; }},
        {"record length zero", [](auto& b) { b[10] = 0; b[11] = 0; }},
        {"count beyond records", [](auto& b) { b[4] = 4; }},
        {"count huge", [](auto& b) { b[7] = 0x7F; }},
        {"truncated records", [](auto& b) { b.resize(b.size() - 20); }},
        {"field name too long", [](auto& b) { std::memcpy(b.data() + 32, "ABCDEFGHIJK", 11); }},
        {"field without name", [](auto& b) { b[32] = 0; }},
        {"unknown type", [](auto& b) { b[32 + 11] = 'Q'; }},
        {"zero width", [](auto& b) { b[32 + 16] = 0; }},
        {"date of width 3", [](auto& b) { b[32 + 32 + 11] = 'D'; b[32 + 32 + 16] = 3; }},
        {"no terminator", [](auto& b) { b[32 + 64] = 'X'; }},
        {"numeric with decimals >= width", [](auto& b) { b[32 + 32 + 17] = 10; }},
    };
    const std::string bad = dir.file("BAD.DBF");
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damage of one from hiding the effect of the next.
        auto bytes = base;
        c.mut(bytes);
        writeBytes(bad, bytes);
        try {
            auto t = DbfTable::open(bad);
            ADD_FAILURE() << "opened: " << c.what;
        } catch (const DbfError& e) {
            EXPECT_NE(std::string(e.what()).find("BAD.DBF"), std::string::npos) << c.what << ": " << e.what();
            // The error also carries the path as a value of its own, which must be exactly the one
            // passed to open.
            EXPECT_EQ(e.path(), bad);
        }
        // A refused open must not try to repair the file either, so the damaged bytes have to be
        // just as they were written.
        EXPECT_EQ(readBytes(bad), bytes) << c.what;
    }
    // random single-byte damage of the header never crashes
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        auto bytes = base;
        // The fixed start value gives the same sequence of damage on each run, so a failure can be
        // repeated. The multiplication may overflow: unsigned arithmetic wraps by definition.
        seed = seed * 1103515245 + 12345;
        // The header with its two descriptors and terminator is 97 bytes long, so the remainder
        // picks a position from 0 to 96. The lowest bits of such a generator repeat quickly and
        // are shifted out first.
        size_t at = (seed >> 8) % 97;
        seed = seed * 1103515245 + 12345;
        bytes[at] = uint8_t(seed >> 16);
        writeBytes(bad, bytes);
        try {
            // The areas live inside the try block, so the file is closed before the next round
            // writes it again.
            WorkAreas areas;
            WorkArea& wa = areas.open(bad, "X", {OpenMode::Shared, true});
            // Nothing is asserted about the values, because a changed byte may still leave a
            // readable table. Opening and reading every field must either work or raise DbfError;
            // another exception type would fail the test.
            for (wa.goTop(); !wa.eof(); wa.skip())
                for (int f = 1; f <= wa.fieldCount(); ++f) (void)wa.fieldGet(f);
        } catch (const DbfError&) {
        }
    }
}

TEST(DbfTable, MissingFileAndMissingMemoAreClearErrors) {
    TempFolder dir;
    try {
        DbfTable::open(dir.file("NONE.DBF"));
        FAIL();
    } catch (const DbfError& e) {
        // The error carries its text twice, in English through what() and in Indonesian through
        // indonesian(), and both have to name the cause.
        EXPECT_NE(std::string(e.what()).find("not found"), std::string::npos);
        EXPECT_NE(e.indonesian().find("tidak ditemukan"), std::string::npos);
    }
    const std::string p = dir.file("M.DBF");
    DbfTable::create(p, {{"K", 'C', 1, 0}, {"T", 'M', 10, 0}});
    // Creating a table with a memo field also made M.FPT. Without it the open must fail, instead
    // of giving a table whose memos cannot be read.
    std::filesystem::remove(dir.file("M.FPT"));
    EXPECT_THROW(DbfTable::open(p), DbfError);
}

TEST(DbfTable, SharedOpenCountsRecordsTheHeaderHasNotCaughtUpWith) {
    TempFolder dir;
    const std::string p = dir.file("LAG.DBF");
    DbfTable::create(p, {{"K", 'C', 4, 0}});
    {
        auto t = DbfTable::open(p, {OpenMode::Exclusive});
        auto rec = t->blankRecord();
        for (int i = 0; i < 5; ++i) t->appendRecord(rec.data());
        t->commit();
    }
    auto bytes = readBytes(p);
    // The count is stored low byte first, so changing byte 4 alone turns 5 into 2 while all five
    // records are still in the file.
    bytes[4] = 2;  // a writer stopped before updating the header
    writeBytes(p, bytes);
    auto t = DbfTable::open(p);
    // The count comes from what the file holds: after 65 bytes of header there are 25 bytes of
    // records, and at 5 bytes each that makes five, whatever the header says.
    EXPECT_EQ(t->recordCount(), 5u);
    // the header count is brought up to date by the next commit after a change
    std::vector<uint8_t> r(size_t(t->recordLength()));
    t->readRecord(5, r.data());
    ASSERT_TRUE(t->lockRecord(5));
    // The record is written back with the same bytes. That is enough of a change for the commit to
    // bring the header count up to date.
    t->writeRecord(5, nullptr, r.data());
    t->commit();
    EXPECT_EQ(readBytes(p)[4], 5);
}

TEST(DbfTable, HeaderStampIsReadAndWrittenAlone) {
    TempFolder dir;
    const std::string p = dir.file("S.DBF");
    DbfTable::create(p, {{"K", 'C', 4, 0}});
    auto before = readBytes(p);
    DbfTable::writeStamp(p, {0xDE, 0xAD, 0xBE, 0xEF});
    auto after = readBytes(p);
    ASSERT_EQ(before.size(), after.size());
    // The stamp is bytes 24 to 27 of the header. Every other byte must be the same as before, so
    // stamping may not touch the date or the count.
    for (size_t i = 0; i < after.size(); ++i)
        if (i < 24 || i > 27) {
            EXPECT_EQ(before[i], after[i]) << i;
        }
    EXPECT_EQ(DbfTable::readStamp(p), (std::array<uint8_t, 4>{0xDE, 0xAD, 0xBE, 0xEF}));
    // kept by appends, commit and pack
    {
        // Exclusive use is needed here because pack is refused on a shared table. Pack builds a
        // new file, so the stamp survives only if it is carried over.
        auto t = DbfTable::open(p, {OpenMode::Exclusive});
        EXPECT_EQ(t->stamp(), (std::array<uint8_t, 4>{0xDE, 0xAD, 0xBE, 0xEF}));
        auto rec = t->blankRecord();
        t->appendRecord(rec.data());
        t->commit();
        t->pack();
        // No commit follows, so the new stamp must have reached the file by the time the table is
        // closed.
        t->setStamp({1, 2, 3, 4});
    }
    EXPECT_EQ(DbfTable::readStamp(p), (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

namespace {
// Turns each call into a line of text, so a test can compare both the content and the order of
// what an index would be told.
struct RecordingHooks : IndexHooks {
    std::vector<std::string> log;
    // Only the first byte of the record is logged. It is the deletion flag, a blank or an
    // asterisk, which is why an append line ends in two blanks.
    void recordAppended(uint32_t recno, const uint8_t* rec) override {
        log.push_back("append " + std::to_string(recno) + " " + char(rec[0]));
    }
    // Takes four bytes from each image, the flag and a three-character field, so both pointers
    // must be valid and the record must be at least that long.
    void recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) override {
        log.push_back("change " + std::to_string(recno) + " " + std::string(reinterpret_cast<const char*>(before), 4) +
                      "->" + std::string(reinterpret_cast<const char*>(after), 4));
    }
    void rebuildAll() override { log.push_back("rebuild"); }
    void flush(bool durable) override { log.push_back(durable ? "flush durable" : "flush"); }
};
}  // namespace

TEST(WorkArea, IndexHooksSeeAppendsChangesDeletesAndRebuilds) {
    TempFolder dir;
    const std::string p = dir.file("H.DBF");
    DbfTable::create(p, {{"K", 'C', 3, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(p, "H", {OpenMode::Exclusive});
    RecordingHooks hooks;
    wa.table().addHooks(&hooks);
    wa.append();
    wa.putString(1, "abc");
    // Both puts change only the buffered record. The write happens at goTop, so the hooks see one
    // change from blank straight to "xyz" and never learn of "abc".
    wa.putString(1, "xyz");  // two puts, one write
    wa.goTop();
    wa.deleteRecord();
    wa.commit(true);
    wa.recall();
    // This writes the waiting recall but does not call the hooks' own flush, so no "flush" line is
    // expected. Pack then reports one rebuild instead of a change for each record.
    wa.flush();
    wa.pack();
    std::vector<std::string> want = {"append 1  ",        "change 1     -> xyz", "change 1  xyz->*xyz",
                                     "flush durable",     "change 1 *xyz-> xyz", "rebuild"};
    EXPECT_EQ(hooks.log, want);
}

TEST(WorkArea, NavigationHidesDeletedRecordsWhenAsked) {
    TempFolder dir;
    const std::string p = dir.file("NAV.DBF");
    DbfTable::create(p, {{"K", 'N', 3, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(p, "NAV", {OpenMode::Exclusive});
    // An empty table is at its end and at its beginning at once.
    EXPECT_TRUE(wa.eof());
    EXPECT_TRUE(wa.bof());
    for (int i = 1; i <= 5; ++i) {
        wa.append();
        wa.putNumber(1, i);
        // Deleting 1, 3 and 5 leaves 2 and 4 visible, so both ends of the table are hidden and the
        // moves have to step over a gap in the middle.
        if (i == 1 || i == 3 || i == 5) wa.deleteRecord();
    }
    wa.flush();
    areas.setDeletedHidden(true);
    wa.goTop();
    EXPECT_EQ(wa.recno(), 2u);
    wa.skip();
    EXPECT_EQ(wa.recno(), 4u);
    wa.skip();
    EXPECT_TRUE(wa.eof());
    // The end position counts hidden records too: five records give 6, although the last visible
    // one is 4.
    EXPECT_EQ(wa.recno(), 6u);
    wa.skip(-1);
    EXPECT_EQ(wa.recno(), 4u);
    wa.skip(-1);
    EXPECT_EQ(wa.recno(), 2u);
    wa.skip(-1);
    EXPECT_TRUE(wa.bof());
    // Moving back past the first visible record sets bof but stays on record 2; it does not land
    // on the hidden record 1.
    EXPECT_EQ(wa.recno(), 2u);
    wa.goBottom();
    EXPECT_EQ(wa.recno(), 4u);
    wa.goTo(3);  // goto reaches a deleted record
    EXPECT_EQ(wa.recno(), 3u);
    EXPECT_TRUE(wa.deleted());
    wa.goTo(99);
    EXPECT_TRUE(wa.eof());
    EXPECT_EQ(wa.getNumber(1), 0.0);  // phantom record reads blank
    // There is no record behind the end position, so a write there is refused although reading
    // gives blanks.
    EXPECT_THROW(wa.putNumber(1, 1), DbfError);

    areas.setDeletedHidden(false);
    wa.goTop();
    EXPECT_EQ(wa.recno(), 1u);
    // With deleted records shown again, each one counts as a step: four steps from 1 reach 5.
    wa.skip(4);
    EXPECT_EQ(wa.recno(), 5u);

    areas.setDeletedHidden(true);
    // The loop deletes the record it stands on while deleted records are hidden. The skip must
    // still find its way on from a record that has just become invisible.
    for (wa.goTop(); !wa.eof(); wa.skip()) wa.deleteRecord();
    wa.goTop();
    EXPECT_TRUE(wa.eof());
    EXPECT_TRUE(wa.bof());
    EXPECT_THROW(wa.seek(std::string("x")), DbfError);  // natural order cannot seek
}

// A memo takes 8 bytes besides its text and is rounded up to whole blocks of 64 bytes. With 120
// characters it is exactly 128 bytes and keeps its two blocks; with 121 it is 129 and moves to a
// new place of three.
TEST(WorkArea, MemoRewriteStaysInPlaceWhenItFits) {
    TempFolder dir;
    const std::string p = dir.file("MEMO.DBF");
    DbfTable::create(p, {{"T", 'M', 10, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(p, "MEMO", {OpenMode::Exclusive});
    wa.append();
    wa.putString(1, std::string(100, 'a'));  // 108 bytes: two blocks
    // The pointer to the memo is in the record itself; the + 1 steps over the deletion flag to the
    // first field, which is 10 characters wide.
    const auto block = fieldcodec::memoBlock(wa.record() + 1, 10);
    EXPECT_EQ(block, 8u);  // first block after the 512-byte header
    wa.putString(1, std::string(120, 'b'));  // still fits two blocks
    EXPECT_EQ(fieldcodec::memoBlock(wa.record() + 1, 10), block);
    wa.putString(1, std::string(121, 'c'));  // needs a third
    // The first memo used blocks 8 and 9, so the longer one starts at 10, the next free block.
    EXPECT_EQ(fieldcodec::memoBlock(wa.record() + 1, 10), 10u);
    wa.putString(1, "");
    // An empty memo takes no block at all; the field then holds block number 0.
    EXPECT_EQ(fieldcodec::memoBlock(wa.record() + 1, 10), 0u);
    EXPECT_EQ(wa.getString(1), "");
    wa.putString(1, "again");
    wa.commit();
    wa.goTop();
    EXPECT_EQ(wa.getString(1), "again");
    // header of the memo file: next free block big-endian, block size 64
    auto fpt = readBytes(dir.file("MEMO.FPT"));
    EXPECT_EQ(fpt[6] * 256 + fpt[7], 64);
    uint32_t next = uint32_t(fpt[0] << 24 | fpt[1] << 16 | fpt[2] << 8 | fpt[3]);
    // The blocks are handed out in order: 8 and 9, then 10 to 12, then 13 for "again", which
    // leaves 14 as the next free one. The block dropped by the empty memo is not used again.
    EXPECT_EQ(next, 14u);
}

TEST(WorkArea, PackAndZapReplaceTheFileWhole) {
    TempFolder dir;
    const std::string p = dir.file("PACK.DBF");
    DbfTable::create(p, {{"K", 'N', 3, 0}, {"T", 'M', 10, 0}});
    WorkAreas areas;
    {
        WorkArea& wa = areas.open(p, "PACK");
        for (int i = 1; i <= 6; ++i) {
            wa.append();
            wa.putNumber(1, i);
            wa.putString(2, "memo " + std::to_string(i));
            if (i % 2 == 0) wa.deleteRecord();
        }
        wa.commit();
        EXPECT_THROW(wa.pack(), DbfError);  // shared: refused
        // The shared open has to go first, since a table that is open elsewhere cannot be opened
        // exclusively.
        areas.close("PACK");
    }
    // The inode number identifies the file behind the name, so comparing it before and after tells
    // a replaced file from one rewritten in place.
    struct stat before {};
    ::stat(p.c_str(), &before);
    WorkArea& wa = areas.open(p, "PACK", {OpenMode::Exclusive});
    wa.pack();
    struct stat after {};
    ::stat(p.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's place
    EXPECT_EQ(wa.lastRec(), 3u);
    std::vector<std::string> memos;
    // Number and memo text are joined for each record, so a memo pointer that ended up with the
    // wrong record after packing would show.
    for (wa.goTop(); !wa.eof(); wa.skip()) memos.push_back(std::to_string(int(wa.getNumber(1))) + wa.getString(2));
    EXPECT_EQ(memos, (std::vector<std::string>{"1memo 1", "3memo 3", "5memo 5"}));
    // still usable after the swap
    wa.append();
    wa.putNumber(1, 7);
    wa.zap();
    EXPECT_EQ(wa.lastRec(), 0u);
    EXPECT_TRUE(wa.eof());
    areas.closeAll();
    // What remains is the 32-byte header, two descriptors, the terminator and the end mark: 98
    // bytes and no record.
    EXPECT_EQ(readBytes(p).size(), 32u + 64 + 1 + 1);
    auto t = DbfTable::open(p);
    EXPECT_EQ(t->recordCount(), 0u);
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 2u);  // table and memo, no work files
}

TEST(WorkArea, CopyStructureLeavesOutNamedFields) {
    TempFolder dir;
    const std::string p = dir.file("SRC.DBF");
    DbfTable::create(p, sampleStructure());
    auto t = DbfTable::open(p);
    // The names to leave out are matched in any case, as "nama" shows. Six of the eight fields
    // remain, in their old order, so NILAI moves up to index 1.
    t->copyStructure(dir.file("DST.DBF"), {"nama", "KET"});
    auto c = DbfTable::open(dir.file("DST.DBF"));
    auto s = c->structure();
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[1].name, "NILAI");
    EXPECT_EQ(s[5].name, "CATATAN");
    // The wide field must keep its full width in the copy, although it is stored there as two
    // separate bytes.
    EXPECT_EQ(s[5].length, 1500);
    EXPECT_EQ(c->version(), 0x03);  // no memo left
}

TEST(WorkArea, ReadOnlyOpenRefusesEveryWrite) {
    TempFolder dir;
    const std::string p = dir.file("RO.DBF");
    DbfTable::create(p, {{"K", 'C', 3, 0}});
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(p, "RO");
        wa.append();
        wa.putString(1, "abc");
        wa.commit();
    }
    const auto before = readBytes(p);
    WorkAreas areas;
    WorkArea& wa = areas.open(p, "RO", {OpenMode::Shared, true});
    EXPECT_THROW(wa.append(), DbfError);
    // Taking the lock works even on a read-only open. With the lock held, the refusals below can
    // only come from the read-only mode.
    ASSERT_TRUE(wa.lockRecord());
    EXPECT_THROW(wa.putString(1, "zzz"), DbfError);
    EXPECT_THROW(wa.deleteRecord(), DbfError);
    areas.closeAll();
    EXPECT_EQ(readBytes(p), before);
}

TEST(WorkArea, LocksBetweenTwoOpensBehaveAsTwoWorkstations) {
    TempFolder dir;
    const std::string p = dir.file("LOCK.DBF");
    DbfTable::create(p, {{"K", 'C', 3, 0}});
    WorkAreas areas;
    WorkArea& a = areas.open(p, "A");
    // The false argument keeps the locks of the earlier appends, so after three of them all three
    // records are held, in the order they were taken.
    for (int i = 0; i < 3; ++i) a.append(false);
    EXPECT_EQ(a.lockList(), (std::vector<uint32_t>{1, 2, 3}));
    a.unlockAll();
    a.commit();
    WorkArea& b = areas.open(p, "B");

    a.goTo(2);
    ASSERT_TRUE(a.lockRecord());
    EXPECT_TRUE(b.recordLockedByOther(2));
    // A lock held by the asking open itself does not count as held by another.
    EXPECT_FALSE(a.recordLockedByOther(2));
    EXPECT_FALSE(b.recordLockedByOther(1));
    b.goTo(2);
    EXPECT_FALSE(b.lockRecord());
    EXPECT_THROW(b.putString(1, "no"), DbfError);  // a change needs the lock
    a.putString(1, "new");
    a.unlockRecord(2);  // writes the change back first
    EXPECT_TRUE(b.lockRecord());
    EXPECT_EQ(b.getString(1), "new");  // the lock re-reads the record
    EXPECT_TRUE(a.recordLockedByOther(2));
    EXPECT_FALSE(a.lockFile());  // b holds a record
    b.unlockAll();
    EXPECT_TRUE(a.lockFile());
    // A file lock covers all records, so record 3 counts as locked although nobody locked it by
    // itself.
    EXPECT_TRUE(b.recordLockedByOther(3));
    b.goTo(3);
    EXPECT_FALSE(b.lockRecord());
    a.unlockAll();
    EXPECT_TRUE(b.lockRecord());

    // the append lock hands out distinct numbers; the new record comes locked
    uint32_t ra = a.append(false);
    // The second append must see the record just added through the other open; otherwise both
    // would be given number 4.
    uint32_t rb = b.append(false);
    EXPECT_EQ(ra, 4u);
    EXPECT_EQ(rb, 5u);
    EXPECT_TRUE(b.recordLockedByOther(4));
    EXPECT_EQ(a.lastRec(), 5u);

    // exclusive use is refused while the table is open elsewhere, and a
    // table held exclusively cannot be opened at all
    EXPECT_THROW(areas.open(p, "C", {OpenMode::Exclusive}), DbfError);
    areas.close("A");
    areas.close("B");
    WorkArea& c = areas.open(p, "C", {OpenMode::Exclusive});
    EXPECT_TRUE(c.lockRecord(1));  // always granted in exclusive use
    try {
        areas.open(p, "D");
        FAIL();
    } catch (const DbfError& e) {
        EXPECT_NE(std::string(e.what()).find("exclusive"), std::string::npos);
    }
}

TEST(WorkArea, LockOffsetsFollowTheStructuralIndexFlag) {
    TempFolder dir;
    const std::string p = dir.file("OFS.DBF");
    DbfTable::create(p, {{"K", 'C', 3, 0}});
    auto t = DbfTable::open(p);
    auto rec = t->blankRecord();
    t->appendRecord(rec.data(), false);
    t->appendRecord(rec.data(), false);
    // The query is made for the new descriptor, so a lock held through t counts as foreign
    // although both are in the same process. If the byte could be locked, the system sets the type
    // to F_UNLCK; otherwise it describes the lock in the way.
    auto probe = [&](off_t at) {
        // another descriptor asks whether a byte is write-locked
        int fd = ::open(p.c_str(), O_RDWR);
        // Clearing the whole structure matters: this kind of lock call requires the process id
        // field to be zero.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = at;
        fl.l_len = 1;
        ::fcntl(fd, F_OFD_GETLK, &fl);
        ::close(fd);
        return fl.l_type != F_UNLCK;
    };
    ASSERT_TRUE(t->lockRecord(2));
    // without structural index: base 0x40000000 + record offset
    EXPECT_TRUE(probe(0x40000000 + t->headerLength() + t->recordLength()));
    // With a structural index, record n is locked at 0x7FFFFFFE - n. Without one that byte must
    // stay free, or programs using the two schemes would mix up their locks.
    EXPECT_FALSE(probe(0x7FFFFFFE - 2));
    // The locks are let go before the flag is switched, since the flag decides at which offsets
    // locks are placed.
    t->unlockAll();
    t->setStructuralIndex(true);
    ASSERT_TRUE(t->lockRecord(2));
    EXPECT_TRUE(probe(0x7FFFFFFE - 2));
    t->unlockAll();
    ASSERT_TRUE(t->lockFile());
    // The file lock spans all bytes a record lock could use, from 0x77FFFFFF to 0x7FFFFFFD. The
    // test looks at both ends and at the byte just past the upper one.
    EXPECT_TRUE(probe(0x7FFFFFFE - 0x07FFFFFF));
    EXPECT_TRUE(probe(0x7FFFFFFE - 1));
    EXPECT_FALSE(probe(0x7FFFFFFE));  // the append lock stays free
}

// A long run holds thousands of record locks and lets them go in any order: every
// answer (held here, held by the other open, the list in the order taken) must stay
// the same as with a plain list, also after a number is taken again.
TEST(DbfTable, ManyRecordLocksStayRightWhenReleasedInMixedOrder) {
    TempFolder dir;
    const std::string p = dir.file("MANY.DBF");
    DbfTable::create(p, {{"K", 'C', 3, 0}});
    constexpr uint32_t kCount = 3000;
    {
        auto w = DbfTable::open(p);
        auto rec = w->blankRecord();
        for (uint32_t i = 0; i < kCount; ++i) w->appendRecord(rec.data(), false);
    }
    // Two separate opens are needed: one takes the locks and the other asks from outside whether
    // they are really there.
    auto t = DbfTable::open(p);
    auto other = DbfTable::open(p);

    // A fixed seed makes the shuffled order the same on each run with the same library.
    std::mt19937 rng(46);
    std::vector<uint32_t> order(kCount);
    for (uint32_t i = 0; i < kCount; ++i) order[i] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<uint32_t> model;  // what a plain list in the order taken holds
    const auto held = [&](uint32_t r) { return std::find(model.begin(), model.end(), r) != model.end(); };
    // Compares the list with the model in order and then asks for every record by itself. The
    // questions through the other open are limited to every 97th record. A failed assertion leaves
    // only this function, not the test that called it.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(t->lockList(), model);
        for (uint32_t r = 1; r <= kCount; ++r) ASSERT_EQ(t->recordLocked(r), held(r)) << "record " << r;
        for (uint32_t r = 1; r <= kCount; r += 97) ASSERT_EQ(other->recordLockedByOther(r), held(r)) << "record " << r;
    };

    for (uint32_t r : order) {
        ASSERT_TRUE(t->lockRecord(r));
        model.push_back(r);
    }
    ASSERT_TRUE(t->lockRecord(order[10]));  // taken twice: still once in the list
    check("all taken");

    // every third in the order taken, then a run from the back, then one taken again
    for (size_t i = 0; i < order.size(); i += 3) EXPECT_TRUE(t->unlockRecord(order[i]));
    // The model is thinned in the same way as the locks: 1000 of the 3000 go, and the order of the
    // others must not change.
    for (size_t i = 0; i < order.size(); i += 3) model.erase(std::find(model.begin(), model.end(), order[i]));
    EXPECT_FALSE(t->unlockRecord(order[0]));  // not held any more
    EXPECT_FALSE(t->unlockRecord(kCount + 5));
    check("every third let go");
    for (int k = 0; k < 500; ++k) {
        const uint32_t r = model.back();
        EXPECT_TRUE(t->unlockRecord(r));
        model.pop_back();
    }
    ASSERT_TRUE(t->lockRecord(order[0]));
    // A record taken again goes to the end of the list and not back to its old place at the front.
    model.push_back(order[0]);
    check("from the back, one again");

    // the rest in a random order, the list checked now and then
    std::vector<uint32_t> rest = model;
    std::shuffle(rest.begin(), rest.end(), rng);
    for (size_t i = 0; i < rest.size(); ++i) {
        EXPECT_TRUE(t->unlockRecord(rest[i]));
        model.erase(std::find(model.begin(), model.end(), rest[i]));
        if (i % 400 == 0) {
            ASSERT_EQ(t->lockList(), model);
        }
    }
    check("all let go");
    EXPECT_TRUE(other->lockFile());  // no byte of t left behind
    // Without this the other open would still hold the file, and the locks t takes next would be
    // refused.
    other->unlockFile();

    // unlockAll and a file lock let every record lock go, whatever holes the list had
    for (uint32_t r = 1; r <= 50; ++r) ASSERT_TRUE(t->lockRecord(r));
    // Letting go of the even numbers leaves 25 locks with gaps between them, the state in which
    // the file lock then has to clear them all.
    for (uint32_t r = 2; r <= 50; r += 2) ASSERT_TRUE(t->unlockRecord(r));
    ASSERT_TRUE(t->lockFile());
    EXPECT_TRUE(t->lockList().empty());
    t->unlockAll();
    EXPECT_FALSE(t->recordLocked(1));
    EXPECT_TRUE(other->lockFile());
}

TEST(WorkAreas, AliasesAreasAndSwitches) {
    TempFolder dir;
    const std::string p = dir.file("AL.DBF");
    DbfTable::create(p, {{"K", 'C', 3, 0}});
    WorkAreas areas;
    WorkArea& a = areas.open(p, "o_jurnal");
    // Aliases are stored in upper case. That is also why opening "O_JURNAL" below is refused as a
    // duplicate, while the same file under another alias is accepted.
    EXPECT_EQ(a.alias(), "O_JURNAL");
    EXPECT_EQ(a.number(), 1);
    EXPECT_EQ(areas.current(), &a);
    EXPECT_THROW(areas.open(p, "O_JURNAL"), DbfError);
    WorkArea& b = areas.open(p, "SECOND");
    EXPECT_EQ(b.number(), 2);
    EXPECT_TRUE(areas.select("O_JURNAL"));
    EXPECT_EQ(areas.current(), &a);
    // A select that finds nothing reports failure and leaves the current area as it was.
    EXPECT_FALSE(areas.select("NONE"));
    EXPECT_EQ(areas.current(), &a);
    EXPECT_EQ(areas.find("o_jurnal"), nullptr);  // stored upper case, compared as given
    EXPECT_TRUE(areas.close("O_JURNAL"));
    // Closing the current area leaves none selected; SECOND does not move up by itself.
    EXPECT_EQ(areas.current(), nullptr);
    EXPECT_FALSE(areas.close("O_JURNAL"));
    WorkArea& c = areas.open(p, "THIRD");
    EXPECT_EQ(c.number(), 1);  // the free number is used again
    // The list follows the area numbers and not the order of opening, so THIRD in area 1 comes
    // before SECOND in area 2.
    EXPECT_EQ(areas.aliases(), (std::vector<std::string>{"THIRD", "SECOND"}));
    areas.closeAll();
    // The switch works on later opens. Everything was closed just before, since an exclusive open
    // would be refused while another area has the file.
    areas.setExclusive(true);
    WorkArea& d = areas.open(p, "X");  // asked shared, opened exclusive
    EXPECT_FALSE(d.table().shared());
}

TEST(WorkArea, ExpressionsCompileAgainstTheTableAndReadTheCurrentRecord) {
    TempFolder dir;
    const std::string p = dir.file("EXPR.DBF");
    DbfTable::create(p, {{"KODE", 'C', 5, 0}, {"CATATAN", 'C', 300, 0}, {"NILAI", 'N', 19, 4},
                         {"TGL_HAPUS", 'D', 8, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(p, "O_JURNAL", {OpenMode::Exclusive});
    wa.append();
    wa.putString(1, "ab");
    // The only mark is in the last of 300 columns, so Right(..., 1) finds it only if the
    // expression knows the full width of the field.
    wa.putString(2, std::string(299, ' ') + "z");
    wa.putNumber(3, -12.5);
    auto key = CompiledExpr::compile("Upper(KODE)+Str(NILAI,10,2)", wa.exprSchema());
    // Upper keeps the five-character width of KODE, giving "AB" and three blanks, and Str
    // right-aligns -12.50 in ten characters; together that makes 15. The record has not been
    // committed yet, so expressions read the current buffer.
    EXPECT_EQ(key.evalAsText(wa.exprRecord()), "AB       -12.50");
    auto wide = CompiledExpr::compile("Right(O_JURNAL->CATATAN,1)", wa.exprSchema());
    EXPECT_EQ(wide.evalAsText(wa.exprRecord()), "z");
    auto cond = CompiledExpr::compileCondition("Empty(TGL_HAPUS) .AND. RecNo() == 1", wa.exprSchema());
    EXPECT_TRUE(cond.matches(wa.exprRecord()));
    // An unknown field is reported when the expression is compiled, before any record is read.
    EXPECT_THROW(CompiledExpr::compile("NOFIELD", wa.exprSchema()), ExprError);
}

TEST(WorkArea, ScanSeesChangesMadeThroughAnotherAreaOfThisProcess) {
    TempFolder dir;
    const std::string p = dir.file("SCAN.DBF");
    DbfTable::create(p, {{"N", 'N', 5, 0}});
    WorkAreas areas;
    WorkArea& a = areas.open(p, "A");
    for (int i = 1; i <= 1000; ++i) {
        a.append();
        a.putNumber(1, i);
    }
    a.unlockAll();
    a.commit();
    WorkArea& b = areas.open(p, "B");
    a.goTop();  // the scan has read ahead past record 2
    b.goTo(2);
    ASSERT_TRUE(b.lockRecord());
    b.putNumber(1, -2);
    b.deleteRecord();
    // Unlocking writes the waiting change first, so after this line the file holds -2 and the
    // deletion mark, while a may still hold the older bytes it read ahead.
    b.unlockAll();
    a.skip();
    EXPECT_EQ(a.getNumber(1), -2);
    EXPECT_TRUE(a.deleted());
    areas.setDeletedHidden(true);
    a.goTop();
    a.skip();
    // With deleted records hidden, the skip from 1 passes over record 2, which was deleted through
    // the other area.
    EXPECT_EQ(a.recno(), 3u);
    // records appended elsewhere are reached by the scan
    b.append();
    b.putNumber(1, 1001);
    b.unlockAll();
    // The scan starts two records before the old end, so the second skip reaches 1001 only if a
    // notices that the table has grown beyond the 1000 records it wrote itself.
    a.goTo(999);
    a.skip();
    a.skip();
    EXPECT_EQ(a.recno(), 1001u);
    EXPECT_EQ(a.getNumber(1), 1001);
    a.skip();
    EXPECT_TRUE(a.eof());
}

TEST(DbfTable, FieldsAreFoundByNameInAnyCaseOnWideTables) {
    TempFolder dir;
    const std::string path = dir.file("G_WIDE.DU2");
    std::vector<FieldSpec> wide;
    // F0 to F249 take positions 1 to 250, so KODE is 251 and KODE_ is 252.
    for (int i = 0; i < 250; ++i) wide.push_back({"F" + std::to_string(i), 'N', 5, 0});
    wide.push_back({"KODE", 'C', 5, 0});
    wide.push_back({"KODE_", 'C', 5, 0});
    DbfTable::create(path, wide);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "g_wide");
    for (int i = 0; i < 250; ++i) {
        ASSERT_EQ(wa.fieldPos("F" + std::to_string(i)), i + 1);
        ASSERT_EQ(wa.fieldPos("f" + std::to_string(i)), i + 1);
    }
    // Position 0 means not found. Only the whole name counts: KOD is the start of an existing name
    // and KODE__ is longer than one, and neither may match.
    struct Case { const char* name; int pos; } cases[] = {
        {"KODE", 251}, {"kode", 251}, {"Kode_", 252}, {"KOD", 0}, {"KODE__", 0}, {"", 0}, {"F250", 0}, {"F-1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(wa.fieldPos(c.name), c.pos) << c.name;
}

// An update-only commit skips the header when it already says today and the right count;
// an older date is still brought to today, and appends still raise the count.
TEST(DbfTable, UpdateCommitKeepsTheHeaderDateAndCountRight) {
    TempFolder dir;
    const std::string p = dir.file("DATE.DBF");
    DbfTable::create(p, {{"K", 'C', 4, 0}});
    {
        auto t = DbfTable::open(p, {OpenMode::Exclusive});
        auto rec = t->blankRecord();
        for (int i = 0; i < 3; ++i) t->appendRecord(rec.data());
        t->commit();
    }
    auto bytes = readBytes(p);
    // The header date is three bytes: years since 1900, month and day. tm_year counts from 1900
    // too, while tm_mon starts at 0 and needs the + 1 in the checks below.
    bytes[1] = 99;  // 1999-01-01: a day long past
    bytes[2] = 1;
    bytes[3] = 1;
    writeBytes(p, bytes);
    std::time_t now = std::time(nullptr);
    std::tm today {};
    ::localtime_r(&now, &today);
    auto t = DbfTable::open(p);
    std::vector<uint8_t> r(size_t(t->recordLength()));
    // The first round finds the old date and must replace it. The second finds today's date
    // already there, and the header must come out right either way.
    for (int round = 0; round < 2; ++round) {
        t->readRecord(2, r.data());
        ASSERT_TRUE(t->lockRecord(2));
        t->writeRecord(2, nullptr, r.data());
        t->commit();
        t->unlockRecord(2);
        const auto now_bytes = readBytes(p);
        EXPECT_EQ(now_bytes[1], uint8_t(today.tm_year));
        EXPECT_EQ(now_bytes[2], uint8_t(today.tm_mon + 1));
        EXPECT_EQ(now_bytes[3], uint8_t(today.tm_mday));
        EXPECT_EQ(now_bytes[4], 3);
    }
    t->appendRecord(t->blankRecord().data());
    t->commit();
    EXPECT_EQ(readBytes(p)[4], 4);
}
