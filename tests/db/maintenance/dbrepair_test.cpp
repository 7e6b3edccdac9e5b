/*
 * Damages table, index and memo files on purpose, then verifies that the check run names the
 * damage without writing and that the repair run leaves files that open and count right. Helpers
 * read and write whole files as strings, so states before and after can be compared byte for byte.
 * The parameterized cases handle one table at a time; the folder tests add the zip that keeps the
 * damaged files, missing tables, file modes and an index held by another process. The language,
 * the umask and the lock wait bound are process-wide, so tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "common/child_workstation.h"
#include "db/maintenance/dbrepair.h"
#include "db/schema/dbcreate.h"
#include "util/globals.h"
#include "util/paths.h"
#include "maint_fixture.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/posix_io.h"
#include "platform/zip/ziparchive.h"

using namespace mainttest;

namespace {

// A file that cannot be opened gives an empty string, so a comparison against known contents also
// fails when the file is gone.
std::string slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
void spit(const std::string& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}
// Writes v low byte first, as the DBF header stores its numbers: 9 at offset 4 gives the bytes 09
// 00 00 00. The string must already reach past at + 3, as nothing here makes it longer.
void putLe32At(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}
uint32_t le32At(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // The cast to uint8_t keeps a byte from 0x80 up from being sign-extended into the higher bits
    // where char is signed.
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + size_t(i)]);
    return v;
}

class RepairTest : public MaintTest {
protected:
    static constexpr uint32_t kRows = 6;

    // G_DIVISI with its index file, six named rows.
    void makeDivisions() {
        makeTable("G_DIVISI", kRows, [](Row& r, uint32_t i) {
            r.num("ID", i).text("NAMA", "DIVISI " + std::to_string(i));
        });
        buildIndex("G_DIVISI");
    }
    // G_NOTES: a table with a memo field, three rows whose memos say "note <n>".
    void makeNotes() {
        // No index is built for this table, so its repairs have none to check or remove.
        DbfTable::create(nat("G_NOTES.DU2"), {{"ID", 'N', 5, 0}, {"NOTE", 'M', 10, 0}});
        auto t = DbfTable::open(nat("G_NOTES.DU2"), {OpenMode::Exclusive, false});
        const DbfField& note = t->fields()[1];
        for (uint32_t i = 1; i <= 3; ++i) {
            std::vector<uint8_t> rec = t->blankRecord();
            // The ID is right-aligned by hand to its width of 5, four blanks and one digit, which
            // fits one-digit ids alone. It goes to offset 1, after the delete flag byte.
            const std::string id = std::string(4, ' ') + std::to_string(i);
            std::memcpy(rec.data() + 1, id.data(), 5);
            // writeMemo stores the text first and returns its block, which is then put into the
            // NOTE field; the row is appended last, so it does not point at a memo not yet
            // written.
            fieldcodec::putMemoBlock(rec.data() + note.offset, note.length, t->writeMemo(0, "note " + std::to_string(i)));
            t->appendRecord(rec.data(), false);
        }
        t->commit(true);
    }
    // Reads the memos in record order by way of the pointer in each row, so a cleared pointer
    // shows as an empty string.
    std::vector<std::string> memos(const std::string& file) {
        auto t = DbfTable::open(nat(file), {OpenMode::Shared, true});
        std::vector<std::string> out;
        std::vector<uint8_t> rec(size_t(t->recordLength()));
        const DbfField& note = t->fields()[1];
        for (uint32_t i = 1; i <= t->recordCount(); ++i) {
            t->readRecord(i, rec.data());
            out.push_back(t->readMemo(fieldcodec::memoBlock(rec.data() + note.offset, note.length), i));
        }
        return out;
    }
    uint32_t openCount(const std::string& file) {
        auto t = DbfTable::open(nat(file), {OpenMode::Shared, true});
        return t->recordCount();
    }
};

// One damaged fixture: what is done to the files, what the repair must find and
// leave behind.
struct DamageCase {
    const char* name;
    bool memoTable;
    std::function<void(const std::string& folder, const std::string& tableNative)> damage;
    const char* findingPart;  // a piece of the English findings
    uint32_t records;         // whole records afterwards
    bool tableRewritten;
    bool indexRemoved;
};

class RepairCases : public RepairTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RepairCases, FoundRepairedAndReadableAgain) {
    const DamageCase& c = GetParam();
    c.memoTable ? makeNotes() : makeDivisions();
    const std::string file = c.memoTable ? "G_NOTES.DU2" : "G_DIVISI.DU2";
    c.damage(native_, nat(file));
    // Taken after the damage, so it is the damaged state that a check must not change.
    const std::string before = slurp(nat(file));

    const DBTABLEREPAIR checked = DBTABLECHECK(native_, file);
    EXPECT_EQ(checked.state, DBREPAIRSTATE::DAMAGED) << checked.SUMMARY();
    EXPECT_NE(checked.SUMMARY().find(c.findingPart), std::string::npos) << checked.SUMMARY();
    EXPECT_EQ(slurp(nat(file)), before) << "a check writes nothing";

    const DBTABLEREPAIR r = DBTABLEREPAIRRUN(native_, file);
    EXPECT_EQ(r.state, DBREPAIRSTATE::REPAIRED) << r.SUMMARY();
    EXPECT_EQ(r.SUMMARY().rfind("Repaired: ", 0), 0u) << r.SUMMARY();
    EXPECT_EQ(r.records, c.records);
    EXPECT_EQ(r.tableRewritten, c.tableRewritten);
    EXPECT_EQ(r.indexRemoved, c.indexRemoved);
    // G_NOTES never had an index, so its file is expected to be absent whatever the repair did.
    // For G_DIVISI the index must still be there unless the case says it was removed.
    EXPECT_EQ(fs::exists(nat(c.memoTable ? "G_NOTES.CDX" : "G_DIVISI.CDX")), !c.indexRemoved && !c.memoTable);
    EXPECT_EQ(openCount(file), c.records);
    EXPECT_EQ(DBTABLECHECK(native_, file).state, DBREPAIRSTATE::OK) << DBTABLECHECK(native_, file).SUMMARY();
    if (!c.tableRewritten) {
        EXPECT_EQ(slurp(nat(file)), before);
    }
    // No work file stays behind.
    for (const auto& e : fs::directory_iterator(native_))
        EXPECT_EQ(e.path().filename().string().rfind("~KV", 0), std::string::npos) << e.path();
}

// Each entry ends with the expected finding, the record count afterwards, and whether the table
// was rewritten and the index removed. A rewritten G_DIVISI loses its index even if that was
// sound, since it belongs to the old file.
const DamageCase kDamageCases[] = {
    {"CountTooHigh", false,
     [](const std::string&, const std::string& p) {
         std::string b = slurp(p);
         // Offset 4 of the header holds the record count; 9 is three more than the six rows in the
         // file.
         putLe32At(b, 4, 9);
         spit(p, b);
     },
     "the header counts 9 records, the file holds 6", 6, true, true},
    {"CountTooLow", false,
     [](const std::string&, const std::string& p) {
         std::string b = slurp(p);
         putLe32At(b, 4, 4);
         spit(p, b);
     },
     "the header counts 4 records, the file holds 6", 6, true, true},
    {"TornLastRecord", false,
     [](const std::string&, const std::string& p) {
         std::string b = slurp(p);
         // 0x1A is the end-of-file mark. It goes first, so that the torn bytes follow record 6
         // directly, as a half-written seventh row would.
         if (!b.empty() && b.back() == '\x1A') b.pop_back();
         b += " 7   DIV";  // a record cut short by a power cut
         // The count already says 7, but the 8 bytes do not make a whole record, so six remain.
         putLe32At(b, 4, 7);
         spit(p, b);
     },
     "a torn last record (8 bytes)", 6, true, true},
    {"DamagedIndexFile", false,
     [](const std::string& d, const std::string&) {
         std::string b = slurp(d + "/G_DIVISI.CDX");
         for (size_t i = 0; i < 1024 && i < b.size(); ++i) b[i] = char(0xEE);
         spit(d + "/G_DIVISI.CDX", b);
     },
     "the index file cannot be read", 6, false, true},
    {"IndexFileWithOtherTags", false,
     [](const std::string& d, const std::string&) {
         auto tbl = DbfTable::open(d + "/G_DIVISI.DU2", {OpenMode::Exclusive, false});
         // A well-formed index file with the single tag ID: it can be read, so the fault is found
         // by comparing its tags with the definitions.
         CdxIndex::createFile(*tbl, d + "/G_DIVISI.CDX", {{"ID", "ID", "", false, false}});
     },
     "do not match the index definitions", 6, false, true},
    {"MemoPointerOutOfRange", true,
     [](const std::string&, const std::string& p) {
         std::string b = slurp(p);
         // Bytes 8 and 9 are the header length, 10 and 11 the record length, low byte first.
         const uint16_t hlen = uint16_t(uint8_t(b[8]) | (uint8_t(b[9]) << 8));
         const uint16_t rlen = uint16_t(uint8_t(b[10]) | (uint8_t(b[11]) << 8));
         // Record 2 starts one record length after the header. The 6 skips the delete flag (1) and
         // ID (5), so the ten characters cover NOTE exactly and the file keeps its length.
         b.replace(size_t(hlen) + rlen + 6, 10, "    999999");  // record 2's NOTE
         spit(p, b);
     },
     "record 2 field NOTE: memo outside the memo file (block 999999)", 3, true, false},
    {"MemoNextFreeBeyondEnd", true,
     [](const std::string& d, const std::string&) {
         std::string b = slurp(d + "/G_NOTES.FPT");
         // The memo header stores this number high byte first, unlike the DBF header: 00 10 00 00
         // is 0x00100000, or 1048576.
         b[0] = 0x00, b[1] = 0x10, b[2] = 0x00, b[3] = 0x00;
         spit(d + "/G_NOTES.FPT", b);
     },
     "the memo file's next free block is 1048576", 3, false, false},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Damage, RepairCases, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RepairTest, MemosOfOtherRecordsSurviveAClearedPointer) {
    makeNotes();
    std::string b = slurp(nat("G_NOTES.DU2"));
    const uint16_t hlen = uint16_t(uint8_t(b[8]) | (uint8_t(b[9]) << 8));
    const uint16_t rlen = uint16_t(uint8_t(b[10]) | (uint8_t(b[11]) << 8));
    // Not beyond the end like 999999 but too low: a pointer has to be checked at both ends.
    b.replace(size_t(hlen) + rlen + 6, 10, "         1");  // into the memo file's header
    spit(nat("G_NOTES.DU2"), b);
    ASSERT_EQ(DBTABLEREPAIRRUN(native_, "G_NOTES.DU2").state, DBREPAIRSTATE::REPAIRED);
    EXPECT_EQ(memos("G_NOTES.DU2"), (std::vector<std::string>{"note 1", "", "note 3"}));
}

TEST_F(RepairTest, MissingMemoFileIsMadeAndPointersCleared) {
    makeNotes();
    fs::remove(nat("G_NOTES.FPT"));
    const DBTABLEREPAIR r = DBTABLEREPAIRRUN(native_, "G_NOTES.DU2");
    ASSERT_EQ(r.state, DBREPAIRSTATE::REPAIRED) << r.SUMMARY();
    // With the memo file gone the texts are lost, and old pointers would lead nowhere or to
    // foreign text in the new one, so they have to be blank.
    EXPECT_TRUE(r.memoRewritten);
    EXPECT_EQ(memos("G_NOTES.DU2"), (std::vector<std::string>{"", "", ""}));
}

TEST_F(RepairTest, UndamagedTablesStayByteForByte) {
    makeDivisions();
    makeNotes();
    const std::string t = slurp(nat("G_DIVISI.DU2")), i = slurp(nat("G_DIVISI.CDX"));
    const std::string n = slurp(nat("G_NOTES.DU2")), m = slurp(nat("G_NOTES.FPT"));
    const DBREPAIRRESULT res = DBREPAIRFOLDER(native_, nat("backup"), true);
    // Repair is switched on here, so the run is free to write and still must not. Neither the zip
    // nor its folder may appear when nothing was damaged.
    ASSERT_EQ(res.tables.size(), 2u);
    for (const DBTABLEREPAIR& r : res.tables) EXPECT_EQ(r.SUMMARY(), "OK") << r.file;
    EXPECT_FALSE(res.REPAIRED());
    EXPECT_TRUE(res.keptZip.empty());
    EXPECT_FALSE(fs::exists(nat("backup")));
    EXPECT_EQ(slurp(nat("G_DIVISI.DU2")), t);
    EXPECT_EQ(slurp(nat("G_DIVISI.CDX")), i);
    EXPECT_EQ(slurp(nat("G_NOTES.DU2")), n);
    EXPECT_EQ(slurp(nat("G_NOTES.FPT")), m);
}

TEST_F(RepairTest, UnreadableDescriptorsCannotBeRepairedAndStayAsTheyWere) {
    makeDivisions();
    std::string b = slurp(nat("G_DIVISI.DU2"));
    // Field descriptors start at offset 32, and byte 11 in each is the type letter. Without a
    // known type the rows cannot be interpreted, so the repair has to give up.
    b[32 + 11] = 'X';  // the first field's type
    spit(nat("G_DIVISI.DU2"), b);
    const DBREPAIRRESULT res = DBREPAIRFOLDER(native_, nat("backup"), true);
    ASSERT_EQ(res.tables.size(), 1u);
    EXPECT_EQ(res.tables[0].state, DBREPAIRSTATE::CANNOTREPAIR);
    EXPECT_EQ(res.tables[0].SUMMARY().rfind("Cannot repair: field ID has an unknown type", 0), 0u) << res.tables[0].SUMMARY();
    EXPECT_FALSE(res.REPAIRED());
    EXPECT_EQ(slurp(nat("G_DIVISI.DU2")), b);
    EXPECT_TRUE(fs::exists(nat("G_DIVISI.CDX")));
}

// Two repairs within one second: the second keeps its damaged files under the next
// free name and repairs; the first copy stays as it was.
TEST_F(RepairTest, ASecondRepairInTheSameSecondKeepsItsCopyUnderANameOfItsOwn) {
    // A fixed time gives all three rounds the same base name for the zip.
    const std::time_t when = 1709792701;
    std::vector<std::string> kept;
    for (int round = 0; round < 3; ++round) {
        makeDivisions();
        spit(nat("G_DIVISI.DU2"), slurp(nat("G_DIVISI.DU2")) + "torn");
        const DBREPAIRRESULT res = DBREPAIRFOLDER(native_, nat("backup"), true, {}, when);
        ASSERT_TRUE(res.error.empty()) << "round " << round << ": " << res.error;
        ASSERT_EQ(res.tables.size(), 1u);
        EXPECT_EQ(res.tables[0].state, DBREPAIRSTATE::REPAIRED);
        kept.push_back(res.keptZip);
    }
    const std::string first = nat("backup") + "/" + DBREPAIRZIPNAME(when);
    // size() - 4 cuts off the ending, so X.zip is followed by X-2.zip and X-3.zip.
    EXPECT_EQ(kept, (std::vector<std::string>{first, first.substr(0, first.size() - 4) + "-2.zip",
                                              first.substr(0, first.size() - 4) + "-3.zip"}));
    for (const std::string& z : kept) {
        std::vector<std::string> names;
        EXPECT_TRUE(kvzip::list(z, names).ok) << z;
        EXPECT_EQ(names, (std::vector<std::string>{"G_DIVISI.DU2", "G_DIVISI.CDX"})) << z;
    }
}

TEST_F(RepairTest, FolderRunKeepsTheDamagedFilesInAZipFirst) {
    makeDivisions();
    makeNotes();
    makeTable("G_MAUANG", 2, [](Row& r, uint32_t i) { r.num("ID", i).text("KODE", "C" + std::to_string(i)); });
    buildIndex("G_MAUANG");
    std::string b = slurp(nat("G_DIVISI.DU2"));
    const std::string damagedTable = b + "torn";
    spit(nat("G_DIVISI.DU2"), damagedTable);
    const std::string damagedIndex = slurp(nat("G_DIVISI.CDX"));
    fs::remove(nat("G_MAUANG.CDX"));  // missing: not damage, but the index build is needed

    const std::time_t when = 1709792701;  // 2024-03-07 06:25:01 UTC
    const DBREPAIRRESULT res = DBREPAIRFOLDER(native_, nat("backup"), true, {}, when);
    ASSERT_TRUE(res.error.empty()) << res.error;
    // The tables come back in name order, G_DIVISI, G_MAUANG, G_NOTES, and the numbered checks
    // below depend on it.
    ASSERT_EQ(res.tables.size(), 3u);
    EXPECT_EQ(res.tables[0].file, "G_DIVISI.DU2");
    EXPECT_EQ(res.tables[0].state, DBREPAIRSTATE::REPAIRED);
    EXPECT_EQ(res.tables[1].state, DBREPAIRSTATE::OK);
    EXPECT_TRUE(res.tables[1].indexMissing);
    EXPECT_EQ(res.tables[2].state, DBREPAIRSTATE::OK);
    EXPECT_TRUE(res.REPAIRED());
    EXPECT_TRUE(res.INDEXMISSING());
    EXPECT_EQ(res.keptZip, nat("backup") + "/" + DBREPAIRZIPNAME(when));
    EXPECT_EQ(DBREPAIRZIPNAME(when).size(), std::string("REPAIR_20240307_062501.zip").size());
    // The date is compared up to the tens of the day alone: 06:25 UTC on the 7th is still the 6th
    // in some time zones.
    EXPECT_EQ(DBREPAIRZIPNAME(when).rfind("REPAIR_2024030", 0), 0u);

    // The zip holds the damaged table's files as they were, and nothing else.
    std::vector<std::string> names;
    ASSERT_TRUE(kvzip::list(res.keptZip, names).ok);
    EXPECT_EQ(names, (std::vector<std::string>{"G_DIVISI.DU2", "G_DIVISI.CDX"}));
    fs::create_directory(nat("out"));
    ASSERT_TRUE(kvzip::extract_all(res.keptZip, nat("out")).ok);
    EXPECT_EQ(slurp(nat("out/G_DIVISI.DU2")), damagedTable);
    EXPECT_EQ(slurp(nat("out/G_DIVISI.CDX")), damagedIndex);

    // A second run the same second never replaces the kept zip: it keeps its own copy
    // under another name.
    const std::string keptBytes = slurp(res.keptZip);
    spit(nat("G_DIVISI.DU2"), damagedTable);
    const DBREPAIRRESULT again = DBREPAIRFOLDER(native_, nat("backup"), true, {}, when);
    EXPECT_TRUE(again.error.empty()) << again.error;
    EXPECT_EQ(again.tables[0].state, DBREPAIRSTATE::REPAIRED);
    EXPECT_NE(again.keptZip, res.keptZip);
    EXPECT_EQ(slurp(res.keptZip), keptBytes);
}

// A repair stopped at any step leaves the table either as it was or repaired, and
// a second repair finishes the job.
// A damaged table whose index is no plain file (a pipe): nothing is repaired, and the
// refusal names the index, not the copy it could not make.
TEST_F(RepairTest, AnIndexThatIsNoPlainFileIsNamedAndNothingIsRepaired) {
    makeDivisions();
    const std::string damaged = slurp(nat("G_DIVISI.DU2")) + "torn";
    spit(nat("G_DIVISI.DU2"), damaged);
    fs::remove(nat("G_DIVISI.CDX"));
    // Opening a pipe for reading normally waits until a writer comes, so a repair that merely
    // opened the index would hang here.
    ASSERT_EQ(::mkfifo(nat("G_DIVISI.CDX").c_str(), 0600), 0);
    const DBREPAIRRESULT res = DBREPAIRFOLDER(native_, nat("backup"), true, {}, 1709792701);
    EXPECT_NE(res.error.find(nat("G_DIVISI.CDX")), std::string::npos) << res.error;
    EXPECT_EQ(res.error.find("REPAIR_"), std::string::npos) << res.error;
    EXPECT_TRUE(res.keptZip.empty());
    EXPECT_EQ(slurp(nat("G_DIVISI.DU2")), damaged);
}

TEST_F(RepairTest, StopAtEveryStepLeavesOldOrRepaired) {
    for (const char* stopAt : {"written", "table renamed", "index removed"}) {
        SCOPED_TRACE(stopAt);
        fs::remove(nat("G_DIVISI.DU2"));
        fs::remove(nat("G_DIVISI.CDX"));
        makeDivisions();
        std::string b = slurp(nat("G_DIVISI.DU2"));
        putLe32At(b, 4, 40);
        spit(nat("G_DIVISI.DU2"), b);
        // The number at offset 16 is read before the repair, as a rewritten table must carry a
        // different one.
        const uint32_t oldGeneration = le32At(b, 16);

        // The repair runs in a child that ends in the middle with _exit, which runs no destructors
        // and flushes no streams, much like a killed program. The hook is set in the child alone,
        // so the parent's later repair runs through.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DBREPAIRSTEPHOOKSET([stopAt](const std::string& step) {
                if (step == stopAt) ::_exit(7);
            });
            DBTABLEREPAIRRUN(native_, "G_DIVISI.DU2");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // 7 proves that the named step was reached; 0 would mean that the repair ended without
        // passing it.
        EXPECT_EQ(WEXITSTATUS(status), 7);

        const std::string after = slurp(nat("G_DIVISI.DU2"));
        if (after != b) {
            // Repaired: whole, counted right, a new generation.
            EXPECT_EQ(le32At(after, 4), kRows);
            EXPECT_NE(le32At(after, 16), oldGeneration);
            EXPECT_EQ(openCount("G_DIVISI.DU2"), kRows);
        } else {
            // Unchanged bytes are right before the rename alone; at the two later steps the new
            // table must be in place.
            EXPECT_STREQ(stopAt, "written");
        }
        // An index left behind belongs to the old file: the check says so.
        const DBTABLEREPAIR again = DBTABLEREPAIRRUN(native_, "G_DIVISI.DU2");
        // After a late stop little or nothing may be left to do, so OK is as good as REPAIRED
        // here.
        EXPECT_NE(again.state, DBREPAIRSTATE::CANNOTREPAIR) << again.SUMMARY();
        EXPECT_EQ(DBTABLECHECK(native_, "G_DIVISI.DU2").state, DBREPAIRSTATE::OK);
        EXPECT_EQ(openCount("G_DIVISI.DU2"), kRows);
        // A child that ended early may leave its work file; it is cleared away so that it cannot
        // reach the next round.
        for (const auto& e : fs::directory_iterator(native_))
            if (e.path().filename().string().rfind("~KV", 0) == 0) fs::remove(e.path());
    }
}

}  // namespace

namespace {

TEST_F(RepairTest, JournalsWhoseLinesNoLongerBalanceAreListed) {
    // Journal 1 balances, 2 lost its credit line, 3 lost every line, 4 was deleted
    // (its lines do not count), 5 balances with a deleted line set aside.
    makeTable("G_JURNAL", 5, [](Row& r, uint32_t i) {
        r.num("ID", i).text("NO", "JU-000" + std::to_string(i)).date("TANGGAL", "20260131");
        if (i == 4) r.date("TGL_HAPUS", "20260201");
    });
    struct Line {
        int journal;
        bool debit;
        double amount;
        bool gone;
    };
    // Journal 3 has no line here at all. Journal 4 has a lone debit of 10, which would be out of
    // balance if its header were not deleted. Journal 5 counts 70 against 70, as the credit of 99
    // is marked gone.
    const std::vector<Line> lines = {{1, true, 1500, false}, {1, false, 1500, false}, {2, true, 250.5, false},
                                     {4, true, 10, false},   {5, true, 70, false},    {5, false, 70, false},
                                     {5, false, 99, true}};
    makeTable("G_JURNEX", uint32_t(lines.size()), [&](Row& r, uint32_t i) {
        const Line& l = lines[i - 1];
        r.num("JURNAL_ID", l.journal).logical("DEBET", l.debit).num("NILAI", l.amount);
        if (l.gone) r.date("TGL_HAPUS", "20260201");
    });
    // The expected texts are the English ones, which language 2 gives; 1 is put back at the end.
    LANGUAGESET(2);
    const std::vector<DBJOURNALPROBLEM> found = DBREPAIRJOURNALCHECK(native_);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].no, "JU-0002");
    EXPECT_EQ(found[0].TEXT(), "JU-0002 31/01/2026: lines 1, debit 250.5000 <> credit 0.0000");
    EXPECT_EQ(found[1].no, "JU-0003");
    EXPECT_EQ(found[1].TEXT(), "JU-0003 31/01/2026: no line left");
    LANGUAGESET(1);
}

TEST_F(RepairTest, MissingTablesOfADataSetAreReportedAndComeBackEmptyOrFromABackup) {
    const std::string db = nat("DU2DB");
    fs::create_directories(db);
    for (const auto& def : INITDB_ALLTABLES()) ASSERT_TRUE(INITDBCREATE(nullptr, windows_path(db) + "\\", *def));
    // A backup holding the pay rows with one row, then both tables lost.
    {
        auto t = DbfTable::open(db + "/G_PERSAL.DU2", {OpenMode::Exclusive, false});
        std::vector<uint8_t> rec = t->blankRecord();
        // One blank row tells the kept table apart from one made empty: 1 record against 0.
        t->appendRecord(rec.data(), false);
        t->commit(true);
    }
    ASSERT_TRUE(kvzip::compress(nat("backup.zip"), {{"G_PERSAL.DU2", db + "/G_PERSAL.DU2"}}).ok);
    fs::remove(db + "/G_PERSAL.DU2");
    fs::remove(db + "/G_BUDGET.DU2");
    LANGUAGESET(2);
    // A check, not a repair: missing tables are reported and still missing afterwards, which the
    // calls below need.
    const DBREPAIRRESULT res = DBREPAIRFOLDER(db, nat("kept"), false);
    std::vector<std::string> missing;
    for (const DBTABLEREPAIR& t : res.tables)
        if (t.state == DBREPAIRSTATE::MISSING) missing.push_back(t.file + " " + t.SUMMARY());
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].rfind("G_BUDGET.DU2 Missing: ", 0), 0u) << missing[0];
    EXPECT_EQ(missing[1].rfind("G_PERSAL.DU2 Missing: ", 0), 0u) << missing[1];
    EXPECT_EQ(res.tables.size(), INITDB_ALLTABLES().size());
    // Not a data set's folder: nothing is missing there.
    EXPECT_TRUE(DBREPAIRMISSINGTABLES(native_).empty());

    std::string error;
    EXPECT_TRUE(DBREPAIRCREATETABLE(db, "G_BUDGET.DU2", error)) << error;
    EXPECT_EQ(DbfTable::open(db + "/G_BUDGET.DU2", {OpenMode::Shared, true})->recordCount(), 0u);
    EXPECT_FALSE(DBREPAIRCREATETABLE(db, "G_BUDGET.DU2", error));  // there already
    // The users and the control record never come back empty.
    fs::remove(db + "/G_SECURI.DU2");
    EXPECT_FALSE(DBREPAIRCREATETABLE(db, "G_SECURI.DU2", error));
    EXPECT_NE(error.find("take it from a backup"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(db + "/G_SECURI.DU2"));
    // From the backup: the table as it was kept; a backup without it changes nothing.
    EXPECT_FALSE(DBREPAIRRESTORETABLE(db, "G_SECURI.DU2", nat("backup.zip"), error));
    EXPECT_EQ(error, "The backup holds no G_SECURI.DU2");
    EXPECT_TRUE(DBREPAIRRESTORETABLE(db, "G_PERSAL.DU2", nat("backup.zip"), error)) << error;
    EXPECT_EQ(DbfTable::open(db + "/G_PERSAL.DU2", {OpenMode::Shared, true})->recordCount(), 1u);
    LANGUAGESET(1);
}


// In a data set of 0750/0640, the files a repair makes or rewrites take those modes:
// a damaged table written again, a missing one made empty, one taken from a backup.
TEST_F(RepairTest, FilesARepairMakesTakeTheModesOfTheDataSet) {
    // Under 022 a file made with the usual 0666 comes out as 0644, so the 0640 expected below
    // cannot come from the umask. The old mask is put back at the end.
    const mode_t umaskBefore = ::umask(022);
    const std::string db = nat("DU2DB");
    fs::create_directories(db);
    for (const auto& def : INITDB_ALLTABLES()) ASSERT_TRUE(INITDBCREATE(nullptr, windows_path(db) + "\\", *def));
    ASSERT_TRUE(kvzip::compress(nat("backup.zip"), {{"G_PERSAL.DU2", db + "/G_PERSAL.DU2"}}).ok);
    ASSERT_EQ(::chmod(db.c_str(), 0750), 0);
    for (const auto& e : fs::directory_iterator(db)) ASSERT_EQ(::chmod(e.path().c_str(), 0640), 0);
    auto modeOf = [](const std::string& p) {
        struct stat st {};
        // 0 for a file that stat cannot reach matches no expected mode, so a missing file fails
        // the comparison.
        return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
    };
    // A header counting more records than the file holds: the table is written again.
    std::string b = slurp(db + "/G_JURNEX.DU2");
    putLe32At(b, 4, 9);
    spit(db + "/G_JURNEX.DU2", b);
    ASSERT_EQ(::chmod((db + "/G_JURNEX.DU2").c_str(), 0640), 0);
    const DBTABLEREPAIR r = DBTABLEREPAIRRUN(db, "G_JURNEX.DU2");
    ASSERT_EQ(r.state, DBREPAIRSTATE::REPAIRED) << r.SUMMARY();
    ASSERT_TRUE(r.tableRewritten);
    EXPECT_EQ(modeOf(db + "/G_JURNEX.DU2"), 0640u);
    // Missing, made empty; missing, taken from the backup.
    std::string error;
    for (const char* ext : {".DU2", ".CDX", ".FPT"}) fs::remove(db + "/G_JURNEX" + ext);
    ASSERT_TRUE(DBREPAIRCREATETABLE(db, "G_JURNEX.DU2", error)) << error;
    for (const auto& e : fs::directory_iterator(db)) {
        if (e.path().stem() == "G_JURNEX") {
            EXPECT_EQ(modeOf(e.path().string()), 0640u) << e.path();
        }
    }
    fs::remove(db + "/G_PERSAL.DU2");
    ASSERT_TRUE(DBREPAIRRESTORETABLE(db, "G_PERSAL.DU2", nat("backup.zip"), error)) << error;
    EXPECT_EQ(modeOf(db + "/G_PERSAL.DU2"), 0640u);
    ::umask(umaskBefore);
}


// Another workstation holds G_DIVISI's index (its lock byte) past the bound: the check
// does not take that for damage, says the hold once, checks no further and repairs
// nothing, whatever else is damaged; once the hold is let go the index is sound again.
TEST_F(RepairTest, AnIndexAnotherWorkstationHoldsIsNoDamageAndStopsTheRun) {
    makeDivisions();
    makeTable("G_BUDGET", 2);
    std::string budget = slurp(nat("G_BUDGET.DU2"));
    putLe32At(budget, 4, 5);  // counts three records it does not hold: damaged
    spit(nat("G_BUDGET.DU2"), budget);
    const std::string divisions = slurp(nat("G_DIVISI.DU2")), index = slurp(nat("G_DIVISI.CDX"));
    // The bound limits how long a held lock is waited for, so that the run gives up in good time;
    // the old value is returned and put back below.
    const int bound = CdxLockWait::setBound(400);
    {
        const std::string cdx = nat("G_DIVISI.CDX");
        childws::ChildWorkstation holder([cdx](childws::ChildLink& link) {
            const int fd = ::open(cdx.c_str(), O_RDWR | O_CLOEXEC);
            // Locks one byte at a fixed offset, which may lie far past the end of the file: a lock
            // range need not cover existing bytes.
            const bool held = fd >= 0 && tableio::lockRange(fd, 0x7FFFFFFE, 1, true) == tableio::RangeLock::Taken;
            link.say(held ? 'y' : 'n');
            // Waits for a word from the parent, so the lock stays held through both rounds below.
            link.hear();
            return 0;
        });
        // The runs must not begin before the child has reported the lock; sooner, they might find
        // the index free.
        ASSERT_EQ(holder.hear(60000), 'y');
        for (const bool repair : {false, true}) {
            SCOPED_TRACE(repair ? "repair" : "check");
            const DBREPAIRRESULT res = DBREPAIRFOLDER(native_, nat("backup"), repair, {}, 1709792701);
            EXPECT_NE(res.held.find("G_DIVISI.CDX"), std::string::npos) << res.held;
            // Leaves out the first letter, so Another and another both match.
            EXPECT_NE(res.held.find("nother workstation"), std::string::npos) << res.held;
            for (const DBTABLEREPAIR& t : res.tables) {
                EXPECT_NE(t.state, DBREPAIRSTATE::REPAIRED) << t.file;
                if (t.file == "G_DIVISI.DU2") {
                    EXPECT_TRUE(t.findings.empty()) << t.SUMMARY();
                }
            }
            EXPECT_FALSE(res.REPAIRED());
            EXPECT_TRUE(res.keptZip.empty());
            EXPECT_FALSE(fs::exists(nat("backup")));
            EXPECT_EQ(slurp(nat("G_BUDGET.DU2")), budget);
            EXPECT_EQ(slurp(nat("G_DIVISI.DU2")), divisions);
            EXPECT_EQ(slurp(nat("G_DIVISI.CDX")), index);
        }
        // Ends the child and with it the hold, before the last check runs.
        holder.end(30000);
    }
    CdxLockWait::setBound(bound);
    const DBREPAIRRESULT res = DBREPAIRFOLDER(native_, nat("backup"), false);
    EXPECT_TRUE(res.held.empty()) << res.held;
    ASSERT_EQ(res.tables.size(), 2u);
    // G_BUDGET is still damaged, since neither run touched it, and comes first by name.
    EXPECT_EQ(res.tables[0].state, DBREPAIRSTATE::DAMAGED);
    EXPECT_EQ(res.tables[1].SUMMARY(), "OK");
}

}  // namespace
