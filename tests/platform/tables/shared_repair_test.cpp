// An index left half-changed by a killed writer while another workstation has the
// table open: the other workstation builds it again in place and goes on; when that
// cannot be done its writes are refused and stay refused (never taken for written),
// and its reads through the index are refused rather than answered wrongly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>

#include "common/child_workstation.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/posix_io.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

const std::vector<FieldSpec> kFields = {{"ID", 'N', 8, 0}, {"NAMA", 'C', 12, 0}};
const std::vector<CdxOrderSpec> kTags = {
    {"ID", "ID", "!Deleted()", false, false},
    {"NAMA", "Upper(NAMA)", "!Empty(NAMA)", false, false},
};

void makeTable(const std::string& path, int rows) {
    DbfTable::create(path, kFields);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i) {
        wa.append();
        wa.putNumber(1, i);
        wa.putString(2, "N" + std::to_string(i));
    }
    wa.commit();
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), kTags);
}

int markOnDisk(const std::string& table) { return readBytes(CdxIndex::structuralPath(table)).at(0x10); }

// A workstation appending rows 101.. in one batch dies after `rows` of them reached
// the table: the index keeps the dead writer's mark, the table holds rows its index
// lacks.
void killWriterInsideABatch(const std::string& path, int rows) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "K", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        WorkArea::Batch batch(wa);
        for (int i = 0; i < rows; ++i) {
            wa.append(false);
            wa.putNumber(1, 101 + i);
            wa.putString(2, "NEW" + std::to_string(i));
        }
        wa.flush();
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    childws::reap(pid, &status);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Every live row found through the ID order, and no ID that no row holds.
void expectSeeksSound(WorkArea& wa) {
    ASSERT_TRUE(cdx_set_order(wa, "ID"));
    std::set<long> ids;
    for (uint32_t r = 1; r <= wa.table().recordCount(); ++r) {
        std::vector<uint8_t> rec(size_t(wa.table().recordLength()));
        wa.table().readRecord(r, rec.data());
        if (rec[0] == '*') continue;
        ids.insert(std::strtol(std::string(reinterpret_cast<char*>(rec.data()) + 1, 8).c_str(), nullptr, 10));
    }
    for (long id : ids) {
        ASSERT_TRUE(wa.seek(FieldValue(double(id)), false)) << "ID " << id << " not found";
        EXPECT_EQ(long(wa.getNumber(1)), id);
    }
    EXPECT_FALSE(wa.seek(FieldValue(double(ids.empty() ? 1 : *ids.rbegin() + 1)), false));
}

std::string nameInFile(const std::string& path, uint32_t recno) {
    auto t = DbfTable::open(path, {OpenMode::Shared, true});
    std::vector<uint8_t> rec(size_t(t->recordLength()));
    t->readRecord(recno, rec.data());
    return std::string(reinterpret_cast<char*>(rec.data()) + 9, 12);
}

struct HookReset {
    ~HookReset() { CdxIndex::repairHook() = nullptr; }
};

}  // namespace

// The second workstation had the table open before the crash. Its next read finds the
// mark, builds the index again from the table under the index's lock, and reads the
// rows the dead writer appended; its writes go through; a third open afterwards finds
// a sound index without rebuilding it.
TEST(SharedRepair, WorkstationThatHadTheTableOpenRebuildsInPlaceAndGoesOn) {
    for (int rows : {1, 5}) {
        SCOPED_TRACE(std::to_string(rows) + " rows reached the table");
        TempFolder dir;
        const std::string path = dir.file("W.DBF");
        makeTable(path, 60);
        WorkAreas areas;
        WorkArea& other = areas.open(path, "O", {OpenMode::Shared, false});
        auto ix = cdx_open_structural(other);
        ASSERT_TRUE(cdx_set_order(other, "ID"));
        killWriterInsideABatch(path, rows);
        ASSERT_EQ(markOnDisk(path), 1);
        expectSeeksSound(other);
        EXPECT_EQ(ix->repairs(), 1);
        EXPECT_EQ(markOnDisk(path), 0);
        ASSERT_TRUE(other.seek(FieldValue(double(100 + rows)), false));
        // A key change and an append through the rebuilt index.
        other.goTo(2);
        ASSERT_TRUE(other.lockRecord());
        other.putNumber(1, 500);
        EXPECT_NO_THROW(other.commit());
        other.append(true);
        other.putNumber(1, 501);
        EXPECT_NO_THROW(other.commit());
        other.unlockAll();
        ix->file().check();
        EXPECT_FALSE(ix->interrupted());
        WorkAreas third;
        WorkArea& t = third.open(path, "T3", {OpenMode::Shared, false});
        auto ix3 = cdx_open_structural(t);
        EXPECT_EQ(ix3->repairs(), 0);
        EXPECT_EQ(ix3->repairReason(), "");
        expectSeeksSound(t);
        ASSERT_TRUE(t.seek(FieldValue(500.0), false));
        EXPECT_EQ(t.recno(), 2u);
    }
}

// The build in place is the one every index build goes through, keys gathered in
// bounded memory: with the least memory a table of a few thousand rows goes through
// sorted runs on a work file, and the index comes back as whole as from memory, the
// same bytes as an index built afresh from the table.
TEST(SharedRepair, BuildInPlaceInBoundedMemoryMatchesAFreshBuild) {
    struct MemoryBack {
        size_t before;
        ~MemoryBack() { CdxIndex::setBuildMemory(before); }
    } back{CdxIndex::setBuildMemory(1)};  // runs of 1,024 keys
    TempFolder dir;
    const std::string path = dir.file("W.DBF");
    makeTable(path, 3500);
    WorkAreas areas;
    WorkArea& other = areas.open(path, "O", {OpenMode::Shared, false});
    auto ix = cdx_open_structural(other);
    killWriterInsideABatch(path, 4);
    ASSERT_EQ(markOnDisk(path), 1);
    expectSeeksSound(other);
    EXPECT_EQ(ix->repairs(), 1);
    EXPECT_EQ(markOnDisk(path), 0);
    ix->file().check();
    EXPECT_EQ(ix->file().tag("ID")->keyCount(), 3504u);
    // The same table built afresh, keys in memory: the tags' pages match byte for byte
    // (the bag header aside: its version moved on by the build in place).
    CdxIndex::setBuildMemory(back.before);
    const std::string copy = dir.file("C.DBF");
    {
        const std::vector<uint8_t> bytes = readBytes(path);
        std::FILE* f = std::fopen(copy.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    {
        auto t = DbfTable::open(copy, {OpenMode::Exclusive, false});
        CdxIndex::createFile(*t, CdxIndex::structuralPath(copy), kTags);
    }
    const std::vector<uint8_t> repaired = readBytes(CdxIndex::structuralPath(path));
    const std::vector<uint8_t> fresh = readBytes(CdxIndex::structuralPath(copy));
    ASSERT_EQ(repaired.size(), fresh.size());
    EXPECT_TRUE(std::equal(repaired.begin() + 1024, repaired.end(), fresh.begin() + 1024));
}

// When the index cannot be built again, a change is refused and stays pending: every
// commit throws again, the file keeps the old value, and only the caller giving up
// (letting go of the record's lock) ends it, with the buffer showing the file again. Reads through the index
// are refused too rather than answered from half-changed keys. Once the index can be
// built again, the same workstation writes.
TEST(SharedRepair, ARefusedChangeIsNeverTakenForWritten) {
    HookReset reset;
    TempFolder dir;
    const std::string path = dir.file("W.DBF");
    makeTable(path, 30);
    WorkAreas areas;
    WorkArea& other = areas.open(path, "O", {OpenMode::Shared, false});
    cdx_open_structural(other);
    killWriterInsideABatch(path, 3);
    CdxIndex::repairHook() = [](DbfTable&) { throw std::runtime_error("the build cannot be done now"); };

    struct Case {
        const char* what;
        std::function<void(WorkArea&)> change;
    };
    const std::vector<Case> cases = {
        {"field write", [](WorkArea& a) { a.putString(2, "CHANGED"); }},
        {"key write", [](WorkArea& a) { a.putNumber(1, 777); }},
        {"delete", [](WorkArea& a) { a.deleteRecord(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        other.goTo(4);
        ASSERT_TRUE(other.lockRecord());
        c.change(other);
        EXPECT_THROW(other.commit(), CdxRefused);
        try {
            other.commit();
            ADD_FAILURE() << "the second commit took the refused change for written";
        } catch (const CdxRefused& e) {
            EXPECT_NE(e.indonesian().find("setengah tertulis"), std::string::npos);
        }
        EXPECT_EQ(nameInFile(path, 4), "N4          ");
        EXPECT_THROW(other.goTo(5), CdxRefused);  // the pending change is not dropped by a move
        EXPECT_EQ(other.recno(), 4u);
        // The caller gives up with the record's lock: told once more, the lock goes, and
        // the buffer shows the record as the file holds it.
        EXPECT_THROW(other.unlockAll(), CdxRefused);
        EXPECT_FALSE(other.recordLocked(4));
        EXPECT_FALSE(other.deleted());
        EXPECT_EQ(other.getString(2), "N4          ");
        EXPECT_EQ(other.getNumber(1), 4.0);
        EXPECT_NO_THROW(other.commit());
    }
    EXPECT_THROW(other.append(true), CdxRefused);
    EXPECT_EQ(other.table().recordCount(), 33u);
    // Reads through the half-changed index are refused.
    try {
        ASSERT_TRUE(cdx_set_order(other, "ID"));
        other.seek(FieldValue(102.0), false);
        ADD_FAILURE() << "a seek answered through an index a dead writer left half-changed";
    } catch (const CdxRefused& e) {
        EXPECT_NE(std::string(e.what()).find("not read"), std::string::npos);
    }
    // The build possible again: the same open goes on.
    CdxIndex::repairHook() = nullptr;
    other.setOrder(nullptr);
    other.goTo(4);
    ASSERT_TRUE(other.lockRecord());
    other.putString(2, "CHANGED");
    EXPECT_NO_THROW(other.commit());
    other.unlockAll();
    EXPECT_EQ(nameInFile(path, 4), "CHANGED     ");
    expectSeeksSound(other);
}

namespace {

// A small file system of its own (a tmpfs): mounted where the test may mount one,
// else the test is skipped.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& at, const char* size) : at_(at) {
        const std::string opts = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, opts.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Writes a filler file until the disk has no room left.
    void fill(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        std::vector<char> block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }

private:
    std::string at_;
    bool mounted_ = false;
};

}  // namespace

// A real full disk: the index a killed writer left marked cannot be built again, so a
// shared open is refused naming the lack of room and how much is needed, and the
// file is left exactly as it was; once room is made, the next open builds it again.
TEST(SharedRepair, AFullDiskRefusesTheOpenNamingTheRoomNeededAndChangesNothing) {
    TempFolder dir;
    SmallDisk disk(dir.path(), "4m");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string path = dir.file("W.DBF");
    makeTable(path, 3000);
    killWriterInsideABatch(path, 5);
    ASSERT_EQ(markOnDisk(path), 1);
    const std::vector<uint8_t> before = readBytes(CdxIndex::structuralPath(path));
    disk.fill(dir.file("FILLER"));
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "C", {OpenMode::Shared, false});
        try {
            cdx_open_structural(wa);
            ADD_FAILURE() << "the open went through an index it could not build";
        } catch (const CdxRefused& e) {
            EXPECT_EQ(e.why().cause, CdxRepairFailure::Cause::NoRoom);
            EXPECT_GE(e.why().neededBytes, before.size());
            EXPECT_LT(e.why().freeBytes, e.why().neededBytes);
            EXPECT_NE(std::string(e.what()).find("the disk of the data folder is full"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(readBytes(CdxIndex::structuralPath(path)), before);
    ::unlink(dir.file("FILLER").c_str());
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "C", {OpenMode::Shared, false});
    auto ix = cdx_open_structural(wa);
    EXPECT_EQ(ix->repairs(), 1);
    EXPECT_EQ(markOnDisk(path), 0);
    expectSeeksSound(wa);
}
