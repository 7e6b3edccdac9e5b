// A table and its index after a process died at a chosen write: killed
// packs, zaps and writers, damaged memo files, work files and their names,
// file modes while tables are created.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <set>
#include <thread>

#include "common/child_workstation.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/flush_together.h"
#include "platform/tables/fpt.h"
#include "platform/tables/posix_io.h"
#include "platform/tables/workarea.h"
#include "platform/tables/workfile.h"
#include "tables_fixture.h"

namespace {

// Every tag has a FOR condition, as the data set's tags do.
const std::vector<FieldSpec> kFields = {{"ID", 'N', 8, 0}, {"NAMA", 'C', 12, 0}};
const std::vector<CdxOrderSpec> kTags = {
    {"ID", "ID", "!Deleted()", false, false},
    {"NAMA", "Upper(NAMA)", "!Empty(NAMA)", false, false},
};

// The k-th write or file replacement of the engine kills the process.
std::atomic<int> g_countdown{0};
std::atomic<int> g_seen{0};
void killAtCountdown(const char*) {
    ++g_seen;
    if (--g_countdown == 0) ::raise(SIGKILL);
}
void countOnly(const char*) { ++g_seen; }

// Runs fn in a child that dies at its k-th write (k = 0: never). True when
// the child was killed, false when fn finished first.
bool runKilledAt(int k, const std::function<void()>& fn) {
    pid_t pid = ::fork();
    if (pid == 0) {
        g_countdown = k;
        tableio::writeWatch = k > 0 ? &killAtCountdown : nullptr;
        int rc = 0;
        try {
            fn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            rc = 2;
        }
        ::_exit(rc);
    }
    int status = 0;
    childws::reap(pid, &status);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return false;
}

// How many writes fn makes (counted in a child, so nothing here changes).
int writesOf(const std::function<void()>& fn) {
    int fd[2];
    EXPECT_EQ(::pipe(fd), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fd[0]);
        tableio::writeWatch = &countOnly;
        fn();
        int n = g_seen;
        (void)!::write(fd[1], &n, sizeof n);
        ::_exit(0);
    }
    ::close(fd[1]);
    int n = 0;
    (void)!::read(fd[0], &n, sizeof n);
    ::close(fd[0]);
    childws::reap(pid, nullptr);
    return n;
}

void makeTable(const std::string& path, int rows, bool withIndex = true) {
    DbfTable::create(path, kFields);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i) {
        wa.append();
        wa.putNumber(1, i);
        wa.putString(2, "N" + std::to_string(i));
    }
    wa.commit();
    if (withIndex) CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), kTags);
}

// A seek for every live row's ID lands on that row; a seek for an ID no row
// holds finds nothing. Checks the order of an area that has its index.
void expectSeeksSound(WorkArea& wa) {
    ASSERT_TRUE(cdx_set_order(wa, "ID"));
    std::set<long> ids;
    std::vector<std::pair<uint32_t, long>> live;
    {
        DbfTable& t = wa.table();
        std::vector<uint8_t> rec(size_t(t.recordLength()));
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.readRecord(r, rec.data());
            if (rec[0] == '*') continue;
            const long id = std::strtol(std::string(reinterpret_cast<char*>(rec.data()) + 1, 8).c_str(), nullptr, 10);
            live.push_back({r, id});
            ids.insert(id);
        }
    }
    for (auto [r, id] : live) {
        ASSERT_TRUE(wa.seek(FieldValue(double(id)), false)) << "ID " << id << " not found";
        EXPECT_EQ(long(wa.getNumber(1)), id) << "seek for ID " << id << " landed on another row";
    }
    for (long id = 1; id < 200; ++id) {
        if (!ids.count(id)) {
            EXPECT_FALSE(wa.seek(FieldValue(double(id)), false)) << "ID " << id << " has no live row";
        }
    }
}

// After a kill: a shared open either refuses the index as damaged, refuses
// writes, or gives sound seeks; the next exclusive open rebuilds what is out
// of step, and then every seek is sound.
void expectRecoverable(const std::string& path) {
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "S", {OpenMode::Shared, false});
        std::shared_ptr<CdxIndex> ix;
        try {
            ix = cdx_open_structural(wa);
        } catch (const CdxDamaged&) {
            // out of step: found at open
        }
        if (ix && !ix->interrupted()) {
            SCOPED_TRACE("shared open, index in step");
            expectSeeksSound(wa);
        }
        if (ix && ix->interrupted()) {
            EXPECT_THROW(wa.append(true), CdxRefused);
        }
    }
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "X", {OpenMode::Exclusive, false});
    auto ix = cdx_open_structural(wa);
    ASSERT_NE(ix, nullptr);
    EXPECT_FALSE(ix->interrupted());
    SCOPED_TRACE("exclusive open");
    expectSeeksSound(wa);
    ix->file().check();
}

}  // namespace

// A pack or zap killed at any of its writes, the table swap included, never
// leaves an index that a seek trusts while it points at other rows.
TEST(CrashSafety, PackOrZapKilledAtEveryWriteLeavesTableAndIndexInStep) {
    for (bool zap : {false, true}) {
        auto work = [&](const std::string& path) {
            return [path, zap] {
                WorkAreas areas;
                WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
                cdx_open_structural(wa);
                for (uint32_t r = 1; r <= 40; r += 3) {
                    wa.goTo(r);
                    wa.deleteRecord();
                }
                wa.flush();
                if (zap) {
                    wa.zap();
                } else {
                    wa.pack();
                }
                wa.commit();
            };
        };
        TempFolder probe;
        makeTable(probe.file("P.DBF"), 40);
        const int writes = writesOf(work(probe.file("P.DBF")));
        ASSERT_GT(writes, 5);
        int killed = 0;
        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE((zap ? "zap killed at write " : "pack killed at write ") + std::to_string(k));
            TempFolder dir;
            const std::string path = dir.file("P.DBF");
            makeTable(path, 40);
            if (runKilledAt(k, work(path))) ++killed;
            expectRecoverable(path);
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(killed, 0);
    }
}

// The pack's own path: the table replaced, the process killed before the
// index is rebuilt; the next shared open refuses the index, the exclusive one
// rebuilds it and says why.
TEST(CrashSafety, IndexOfTheTableBeforeAPackIsToldApartAtOpen) {
    TempFolder dir;
    const std::string path = dir.file("P.DBF");
    makeTable(path, 30);
    auto pack = [path] {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
        cdx_open_structural(wa);
        wa.goTo(2);
        wa.deleteRecord();
        wa.pack();
    };
    // The table swap is the first "replace" of a pack; the index's own is the second.
    static std::atomic<int> replaceCount{0};
    pid_t pid = ::fork();
    if (pid == 0) {
        tableio::writeWatch = [](const char* what) {
            if (std::strcmp(what, "replace") == 0 && ++replaceCount == 2) ::raise(SIGKILL);
        };
        pack();
        ::_exit(0);
    }
    int status = 0;
    childws::reap(pid, &status);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "S", {OpenMode::Shared, false});
        EXPECT_THROW(cdx_open_structural(wa), CdxDamaged);
    }
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "X", {OpenMode::Exclusive, false});
    auto ix = cdx_open_structural(wa);
    EXPECT_NE(ix->repairReason(), "");
    expectSeeksSound(wa);
    EXPECT_EQ(wa.table().recordCount(), 29u);
}

// Shared writers killed between a record write and its index pages (appends,
// key changes, delete flags, page splits): the mark tells the next shared open,
// which builds the index again in place from the table (nobody has to leave
// first) and takes writes at once; the exclusive open then finds it sound.
TEST(CrashSafety, SharedWriterKilledMidChangeIsFoundByTheMark) {
    auto work = [](const std::string& path) {
        return [path] {
            WorkAreas areas;
            WorkArea& wa = areas.open(path, "T", {OpenMode::Shared, false});
            cdx_open_structural(wa);
            for (int i = 0; i < 12; ++i) {
                wa.append(true);
                wa.putNumber(1, 100 + i);
                wa.putString(2, std::string(11, char('A' + i)));  // long keys: pages split
                wa.flush();
            }
            wa.goTo(3);
            wa.lockRecord();
            wa.putNumber(1, 150);
            wa.flush();
            wa.deleteRecord();
            wa.unlockAll();
        };
    };
    TempFolder probe;
    makeTable(probe.file("W.DBF"), 60);
    const int writes = writesOf(work(probe.file("W.DBF")));
    ASSERT_GT(writes, 20);
    int marked = 0;
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("writer killed at write " + std::to_string(k));
        TempFolder dir;
        const std::string path = dir.file("W.DBF");
        makeTable(path, 60);
        const std::string other = dir.file("O.DBF");
        makeTable(other, 3);
        runKilledAt(k, work(path));
        if (readBytes(CdxIndex::structuralPath(path)).at(0x10) != 0) {
            ++marked;
            WorkAreas areas;
            WorkArea& wa = areas.open(path, "S", {OpenMode::Shared, false});
            auto ix = cdx_open_structural(wa);
            EXPECT_FALSE(ix->interrupted());
            EXPECT_NE(ix->repairReason(), "");
            EXPECT_EQ(readBytes(CdxIndex::structuralPath(path)).at(0x10), 0);
            wa.goTo(1);
            ASSERT_TRUE(wa.lockRecord());
            wa.putString(2, "ZZ");
            EXPECT_NO_THROW(wa.flush());
            wa.unlockAll();
            expectSeeksSound(wa);
            ix->file().check();
            // Another table of the same process takes writes.
            WorkArea& o = areas.open(other, "O", {OpenMode::Shared, false});
            cdx_open_structural(o);
            o.append(true);
            o.putNumber(1, 77);
            EXPECT_NO_THROW(o.flush());
            // The start-up check, with the table still in use here, finds nothing left to do.
            CdxTableCheck c = cdx_check_table(path);
            EXPECT_FALSE(c.writesRefused);
            EXPECT_FALSE(c.rebuilt);
        }
        expectRecoverable(path);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(marked, 0);
}

// The same writes as one batch with durable commits: a writer killed at any
// write leaves the mark for the next process (the records of the batch may be
// in the table while their keys are not), which builds the index again, or a
// sound index.
TEST(CrashSafety, SharedBatchKilledAtEveryWriteIsFoundByTheMark) {
    auto work = [](const std::string& path) {
        return [path] {
            WorkAreas areas;
            WorkArea& wa = areas.open(path, "T", {OpenMode::Shared, false});
            cdx_open_structural(wa);
            wa.commit(true);  // durable from here on
            {
                WorkArea::Batch batch(wa);
                for (int i = 0; i < 12; ++i) {
                    wa.append(false);
                    wa.putNumber(1, 100 + i);
                    wa.putString(2, std::string(11, char('A' + i)));
                }
                wa.goTo(3);
                wa.lockRecord();
                wa.putNumber(1, 150);
                wa.flush();
                wa.deleteRecord();
            }
            wa.commit(true);
            wa.unlockAll();
        };
    };
    TempFolder probe;
    makeTable(probe.file("W.DBF"), 60);
    const int writes = writesOf(work(probe.file("W.DBF")));
    ASSERT_GT(writes, 14);
    int marked = 0;
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("batch killed at write " + std::to_string(k));
        TempFolder dir;
        const std::string path = dir.file("W.DBF");
        makeTable(path, 60);
        runKilledAt(k, work(path));
        if (readBytes(CdxIndex::structuralPath(path)).at(0x10) != 0) {
            ++marked;
            WorkAreas areas;
            WorkArea& wa = areas.open(path, "S", {OpenMode::Shared, false});
            auto ix = cdx_open_structural(wa);
            EXPECT_FALSE(ix->interrupted());  // built again in place at the open
            EXPECT_NE(ix->repairReason(), "");
        }
        expectRecoverable(path);
        if (HasFatalFailure()) return;
    }
    // Killed after the first record and before the pages: the mark tells.
    EXPECT_GT(marked, writes / 2);
}

// A batch puts its pages out once: fewer writes than the same changes one by
// one, and what another open reads afterwards is the same. An exception of the
// caller's own inside the batch keeps the changes made before it.
TEST(CrashSafety, BatchWritesPagesOnceAndSurvivesTheCallersException) {
    auto writer = [](const std::string& path, bool batched, bool thrown) {
        return [=] {
            WorkAreas areas;
            WorkArea& wa = areas.open(path, "T", {OpenMode::Shared, false});
            cdx_open_structural(wa);
            std::optional<WorkArea::Batch> batch;
            if (batched) batch.emplace(wa);
            try {
                for (int i = 0; i < 30; ++i) {
                    wa.append(false);
                    wa.putNumber(1, 100 + i);
                    wa.putString(2, "K" + std::to_string(i));
                    if (thrown && i == 19) {
                        wa.flush();
                        throw std::runtime_error("the caller's own");
                    }
                }
            } catch (const std::runtime_error&) {
            }
            batch.reset();
            wa.unlockAll();
        };
    };
    TempFolder dir;
    makeTable(dir.file("A.DBF"), 40);
    makeTable(dir.file("B.DBF"), 40);
    const int single = writesOf(writer(dir.file("A.DBF"), false, false));
    const int batched = writesOf(writer(dir.file("B.DBF"), true, false));
    EXPECT_LT(batched * 3, single) << "single " << single << ", batched " << batched;

    for (bool thrown : {false, true}) {
        SCOPED_TRACE(thrown ? "caller threw" : "plain batch");
        TempFolder d;
        const std::string path = d.file("C.DBF");
        makeTable(path, 40);
        runKilledAt(0, writer(path, true, thrown));
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "S", {OpenMode::Shared, false});
        auto ix = cdx_open_structural(wa);
        EXPECT_FALSE(ix->interrupted());
        EXPECT_EQ(wa.lastRec(), thrown ? 60u : 70u);
        expectSeeksSound(wa);
        ix->file().check();
    }
}

// What a durable commit puts on disk before what, seen at each flush: the change
// mark is on disk before any record of the batch reaches the table; the pages and the
// table's records are flushed together while the mark is still set, and the mark is
// cleared only after that; the table is not flushed again by the commit unless it
// wrote something since (the header's count after appends), and then the count is in
// what is flushed. Shared and exclusive opens, rewrites and appends.
namespace {

struct FlushSeen {
    uint64_t call;
    char file;  // 'T' the table, 'I' its index, '?' anything else
    uint8_t mark;
    bool written;    // the batch's last change is in the table file
    uint32_t count;  // the table header's record count
};
std::mutex g_flushGuard;
std::vector<FlushSeen> g_flushes;
std::string g_tablePath;
uint32_t g_lastRecno = 0;
std::string g_lastName;

void seeFlush(uint64_t call, int fd) {
    struct stat fst {}, tst {}, ist {};
    ::fstat(fd, &fst);
    ::stat(g_tablePath.c_str(), &tst);
    const std::string index = CdxIndex::structuralPath(g_tablePath);
    ::stat(index.c_str(), &ist);
    const std::vector<uint8_t> t = readBytes(g_tablePath), ix = readBytes(index);
    FlushSeen f{call, fst.st_ino == tst.st_ino ? 'T' : fst.st_ino == ist.st_ino ? 'I' : '?', ix.at(0x10), false, 0};
    const size_t head = size_t(t[8]) | size_t(t[9]) << 8, len = size_t(t[10]) | size_t(t[11]) << 8;
    f.count = uint32_t(t[4]) | uint32_t(t[5]) << 8 | uint32_t(t[6]) << 16 | uint32_t(t[7]) << 24;
    const size_t at = head + size_t(g_lastRecno - 1) * len + 1 + 8;  // its NAMA field
    f.written = t.size() >= at + g_lastName.size() &&
                std::string(reinterpret_cast<const char*>(t.data()) + at, g_lastName.size()) == g_lastName;
    std::lock_guard<std::mutex> hold(g_flushGuard);
    g_flushes.push_back(f);
}

}  // namespace

TEST(CrashSafety, ADurableCommitClearsTheMarkOnlyOnceThePagesAndTheTableAreOnDisk) {
    struct Case {
        bool shared, appends;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.shared ? "shared" : "exclusive") + (c.appends ? ", appends" : ", rewrites"));
        TempFolder dir;
        g_tablePath = dir.file("D.DBF");
        makeTable(g_tablePath, 20);
        WorkAreas areas;
        WorkArea& wa = areas.open(g_tablePath, "T", {c.shared ? OpenMode::Shared : OpenMode::Exclusive, false});
        cdx_open_structural(wa);
        wa.commit(true);  // durable from here on
        g_lastRecno = c.appends ? 26 : 8;
        g_lastName = "ZZ" + std::to_string(g_lastRecno);
        {
            std::lock_guard<std::mutex> hold(g_flushGuard);
            g_flushes.clear();
        }
        tableio::syncWatch = &seeFlush;
        {
            WorkArea::Batch batch(wa);
            for (uint32_t r = 3; r <= 8; ++r) {
                if (c.appends) {
                    wa.append(false);
                    wa.putNumber(1, 200 + r);
                } else {
                    wa.goTo(r);
                    ASSERT_TRUE(wa.lockRecord());
                }
                wa.putString(2, "ZZ" + std::to_string(wa.recno()));
            }
        }
        wa.commit(true);
        tableio::syncWatch = nullptr;
        wa.unlockAll();
        const std::vector<FlushSeen> seen = g_flushes;
        ASSERT_FALSE(seen.empty());
        // The mark first, alone, before the records.
        EXPECT_EQ(seen[0].file, 'I');
        EXPECT_EQ(seen[0].mark, 1);
        EXPECT_FALSE(seen[0].written) << "a record of the batch reached the table before its mark was flushed";
        // Then the pages and the table in one call, the mark still set.
        uint64_t together = 0;
        for (const FlushSeen& f : seen) {
            bool table = false, index = false;
            for (const FlushSeen& g : seen)
                if (g.call == f.call) (g.file == 'T' ? table : index) = g.file == 'T' || g.file == 'I';
            if (table && index) {
                together = f.call;
                break;
            }
        }
        ASSERT_NE(together, 0u) << "the pages and the table were not flushed together";
        bool countFlushed = false;
        const uint32_t count = c.appends ? 26 : 20;
        for (const FlushSeen& f : seen) {
            if (f.call < together) continue;
            if (f.call == together) {
                EXPECT_EQ(f.mark, 1) << "the mark was cleared before the pages and the table were on disk";
                EXPECT_TRUE(f.written);
            } else {
                EXPECT_EQ(f.file, 'T') << "only the table's header may still be due";
                EXPECT_NE(f.mark, 1);
            }
            countFlushed = countFlushed || (f.file == 'T' && f.count == count);
        }
        // A header count written after the batch is flushed too; with nothing written
        // since the batch, the table is flushed once.
        EXPECT_TRUE(countFlushed) << "the header's count never reached the disk";
        if (!(c.shared && c.appends)) {
            EXPECT_EQ(seen.back().call, together) << "the table was flushed again with nothing written since";
        }
        EXPECT_EQ(readBytes(CdxIndex::structuralPath(g_tablePath)).at(0x10), 0);
        expectSeeksSound(wa);
    }
}

// A file whose flush fails when the index's pages and the table's records go to disk
// together (a disk that refuses, made here by putting a pipe under the file's descriptor
// for that one flush): the table, or the index itself (recognised by the batch's last
// record already in the table, apart from the mark's own flush before the records).
// The batch's end says so with that file's own message, the index's mark stays on disk,
// the file's flush stays due (the next durable commit makes it), and the next open
// builds the index again and seeks right.
namespace {

int g_pipeForFlush = -1, g_savedFd = -1, g_failedFd = -1;
char g_failing = 'T';  // 'T' the table's flush fails, 'I' the index's

bool lastRecordWritten() {
    const std::vector<uint8_t> t = readBytes(g_tablePath);
    const size_t head = size_t(t[8]) | size_t(t[9]) << 8, len = size_t(t[10]) | size_t(t[11]) << 8;
    const size_t at = head + size_t(g_lastRecno - 1) * len + 1 + 8;  // its NAMA field
    return t.size() >= at + g_lastName.size() &&
           std::string(reinterpret_cast<const char*>(t.data()) + at, g_lastName.size()) == g_lastName;
}

void failFlush(uint64_t, int fd) {
    struct stat fst {}, wanted {};
    ::fstat(fd, &fst);
    const std::string path = g_failing == 'T' ? g_tablePath : CdxIndex::structuralPath(g_tablePath);
    ::stat(path.c_str(), &wanted);
    if (fst.st_ino != wanted.st_ino) return;
    if (g_savedFd < 0) {
        if (g_failing == 'I' && !lastRecordWritten()) return;  // the mark's own flush
        g_failedFd = fd;
        g_savedFd = ::dup(fd);
        ::dup2(g_pipeForFlush, fd);
        return;
    }
    std::lock_guard<std::mutex> hold(g_flushGuard);
    g_flushes.push_back({0, g_failing, 0, false, 0});  // a flush of the file after the failed one
}

// The batch of six rewrites whose flush of `failing` fails, and what follows.
// `flushedAgain`: how many flushes of the file the next durable commit makes (-1: one
// or more). The batch is ended by end(), which says it there, or (`byDestructor`) by
// its destructor in an optional's reset, which may not throw: nothing ends the program
// and the area's next commit says it, once.
void batchWithAFailedFlush(char failing, const std::string& table, const std::string& message, int flushedAgain,
                           bool byDestructor = false) {
    TempFolder dir;
    g_tablePath = dir.file(table);
    makeTable(g_tablePath, 20);
    g_lastRecno = 8;
    g_lastName = "ZZ8";
    g_failing = failing;
    const std::string file = failing == 'T' ? "the table" : "the index";
    int p[2];
    ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
    g_pipeForFlush = p[1];
    g_savedFd = -1;
    {
        std::lock_guard<std::mutex> hold(g_flushGuard);
        g_flushes.clear();
    }
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(g_tablePath, "T", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        wa.commit(true);
        tableio::syncWatch = &failFlush;
        std::string said;
        try {
            std::optional<WorkArea::Batch> batch;
            batch.emplace(wa);
            for (uint32_t r = 3; r <= 8; ++r) {
                wa.goTo(r);
                ASSERT_TRUE(wa.lockRecord());
                wa.putString(2, "ZZ" + std::to_string(r));
            }
            if (byDestructor) batch.reset();  // noexcept: a throw here would end the program
            else batch->end();
        } catch (const DbfError& e) {
            said = e.message(true);
        } catch (const std::exception& e) {
            said = e.what();  // a later write's failure: the flush's own went unsaid
        }
        ASSERT_GE(g_savedFd, 0) << file << " was never flushed with the pages and the records";
        ::dup2(g_savedFd, g_failedFd);  // the disk takes writes again
        ::close(g_savedFd);
        if (byDestructor) {
            EXPECT_EQ(said, "");
            try {
                wa.commit(true);
            } catch (const DbfError& e) {
                said = e.message(true);
            }
        }
        EXPECT_NE(said.find(message), std::string::npos) << "not reported: '" << said << "'";
        EXPECT_EQ(readBytes(CdxIndex::structuralPath(g_tablePath)).at(0x10), 1)
            << "the mark went with " << file << " unflushed";
        EXPECT_NO_THROW(wa.commit(true));
        tableio::syncWatch = nullptr;
        if (flushedAgain < 0) {
            EXPECT_GE(g_flushes.size(), 1u) << file << "'s failed flush was not made again";
        } else {
            EXPECT_EQ(g_flushes.size(), size_t(flushedAgain)) << file << "'s failed flush was not made again";
        }
        wa.unlockAll();
    }
}

}  // namespace

TEST(CrashSafety, ATableThatCannotBeFlushedKeepsItsIndexMarkedAndItsFlushDue) {
    for (const bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor ? "ended by the destructor" : "ended by end()");
        batchWithAFailedFlush('T', "F.DBF", "Cannot write the table to disk", 1, byDestructor);
    }
}

TEST(CrashSafety, AnIndexWhosePagesCannotBeFlushedKeepsItsMarkAndItsFlushDue) {
    batchWithAFailedFlush('I', "G.DBF", "Cannot write the index to disk", -1);
}

// A batch ended in two halves (its pages and table flushed later, together with
// another batch's): after the first half its mark is still on disk and its lock still
// held, and what it hands over to flush names the index and the table. Only once that
// flush answered is the mark cleared and the lock let go; a flush that failed (the
// table's or the index's) leaves the mark on disk, says so with that file's message,
// lets the lock go, and the next open builds the index again and seeks right.
TEST(CrashSafety, ABatchEndedInTwoHalvesClearsItsMarkOnlyOnceItsFlushAnswered) {
    struct Case {
        char failing;  // 0 none, 'T' the table's flush, 'I' the index's
        const char* message;
    };
    for (const Case c : {Case{0, ""}, Case{'T', "Cannot write the table to disk"},
                         Case{'I', "Cannot write the index to disk"}}) {
        SCOPED_TRACE(c.failing ? std::string("failing ") + c.failing : std::string("flushed"));
        TempFolder dir;
        g_tablePath = dir.file("H.DBF");
        const std::string index = CdxIndex::structuralPath(g_tablePath);
        makeTable(g_tablePath, 20);
        const auto inode = [](const std::string& path) {
            struct stat st {};
            return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const int other = ::open(index.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        {
            WorkAreas areas;
            WorkArea& wa = areas.open(g_tablePath, "T", {OpenMode::Shared, false});
            cdx_open_structural(wa);
            wa.commit(true);
            std::vector<tableio::SyncItem> items;
            std::string said;
            {
                WorkArea::Batch batch(wa);
                std::vector<tableio::SyncItem> marks;
                wa.table().markBatchAhead(marks);
                ASSERT_EQ(marks.size(), 1u);
                tableio::flush_together(marks);
                wa.table().batchMarksFlushed(marks);
                for (uint32_t r = 3; r <= 8; ++r) {
                    wa.goTo(r);
                    ASSERT_TRUE(wa.lockRecord());
                    wa.putString(2, "ZZ" + std::to_string(r));
                }
                batch.endHeld(items);
            }
            EXPECT_EQ(readBytes(index).at(0x10), 1) << "the mark was cleared before the flush";
            EXPECT_EQ(tableio::lockRange(other, 0x7FFFFFFE, 1, false), tableio::RangeLock::Busy)
                << "the index's lock was let go before the flush";
            std::set<ino_t> named;
            for (const tableio::SyncItem& i : items) {
                struct stat st {};
                if (::fstat(i.fd, &st) == 0) named.insert(st.st_ino);
            }
            EXPECT_EQ(named, (std::set<ino_t>{inode(g_tablePath), inode(index)}));
            tableio::flush_together(items);
            for (tableio::SyncItem& i : items) {
                struct stat st {};
                ::fstat(i.fd, &st);
                if (c.failing && st.st_ino == inode(c.failing == 'T' ? g_tablePath : index)) i.error = EIO;
            }
            try {
                wa.table().finishHeld(items);
            } catch (const DbfError& e) {
                said = e.message(true);
            }
            if (!c.failing) {
                EXPECT_EQ(said, "");
                EXPECT_EQ(readBytes(index).at(0x10), 0);
            } else {
                EXPECT_NE(said.find(c.message), std::string::npos) << "not reported: '" << said << "'";
                EXPECT_EQ(readBytes(index).at(0x10), 1) << "the mark went with a file unflushed";
            }
            EXPECT_EQ(tableio::lockRange(other, 0x7FFFFFFE, 1, false), tableio::RangeLock::Taken)
                << "the index's lock was kept after its batch's end";
            tableio::unlockRange(other, 0x7FFFFFFE, 1);
            wa.unlockAll();
        }
        ::close(other);
        WorkAreas areas;
        WorkArea& wa = areas.open(g_tablePath, "T", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        expectSeeksSound(wa);
        EXPECT_EQ(readBytes(index).at(0x10), 0);
    }
}

// With no one else using the table, the start-up check rebuilds an index a
// dead writer left, and removes the work files nobody holds.
TEST(CrashSafety, StartupCheckRebuildsAndClearsLeftovers) {
    TempFolder dir;
    const std::string path = dir.file("C.DBF");
    makeTable(path, 20);
    // A writer dies mid-change.
    runKilledAt(2, [path] {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "T", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        wa.append(true);
        wa.putNumber(1, 21);
        wa.flush();
    });
    // A work file of a dead process, one held here.
    runKilledAt(0, [&] {
        std::string work;
        ASSERT_GE(tableio::createWorkFile(path, work), 0);
        ::raise(SIGKILL);
    });
    std::string mine;
    const int held = tableio::createWorkFile(dir.file("C.CDX"), mine);
    ASSERT_GE(held, 0);
    std::vector<std::string> lines;
    tableio::setWorkFileReport([&](const std::string& l) { lines.push_back(l); });
    CdxTableCheck c = cdx_check_table(path);
    tableio::setWorkFileReport(nullptr);
    EXPECT_TRUE(c.rebuilt);
    EXPECT_EQ(c.removedWorkFiles.size(), 1u);
    EXPECT_EQ(lines.size(), 1u);
    struct stat st {};
    EXPECT_EQ(::stat(mine.c_str(), &st), 0) << "a held work file was removed";
    ::close(held);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "X", {OpenMode::Exclusive, false});
    cdx_open_structural(wa);
    expectSeeksSound(wa);
    // The held one, now free, goes with the next exclusive open.
    EXPECT_NE(::stat(mine.c_str(), &st), 0);
}

// Index builds never use a fixed work-file name: a link planted under the old
// name is left alone, and two builds at once both succeed.
TEST(CrashSafety, IndexBuildsUseUniqueWorkFiles) {
    TempFolder dir;
    const std::string path = dir.file("L.DBF");
    makeTable(path, 200, false);
    const std::string victim = dir.file("victim.txt");
    writeBytes(victim, {'k', 'e', 'e', 'p'});
    const std::string cdx = CdxIndex::structuralPath(path);
    ASSERT_EQ(::symlink(victim.c_str(), (cdx + ".tmp").c_str()), 0);
    auto t = DbfTable::open(path, {OpenMode::Exclusive, false});
    std::atomic<int> failures{0};
    std::vector<std::thread> builds;
    for (int i = 0; i < 2; ++i)
        builds.emplace_back([&] {
            try {
                for (int n = 0; n < 5; ++n) CdxIndex::createFile(*t, cdx, kTags);
            } catch (const std::exception&) {
                ++failures;
            }
        });
    for (auto& b : builds) b.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(readBytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    struct stat st {};
    ASSERT_EQ(::lstat(cdx.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    auto ix = CdxIndex::attach(*t, cdx, false);
    EXPECT_EQ(ix->file().tag("ID")->keyCount(), 200u);
    // A link planted under a work name is never written through: creation refuses it.
    const std::string planted = dir.file("~KVabcdef_L.CDX");
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    EXPECT_LT(tableio::createWorkFileAt(planted), 0);
    EXPECT_EQ(readBytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

// A clean-up of stale work files running while a work file is being made (created,
// its hold not yet taken) never takes it away from its writer: every work file made
// is there, held, for as long as its writer keeps it.
TEST(CrashSafety, CleanUpRunningWhileWorkFilesAreMadeRemovesNoneOfThem) {
    TempFolder dir;
    const std::string target = dir.file("M.DBF");
    std::atomic<bool> done{false};
    std::thread cleaner([&] {
        while (!done.load()) (void)tableio::removeStaleWorkFiles(dir.path());
    });
    int lost = 0, failed = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string work;
        const int fd = tableio::createWorkFile(target, work);
        if (fd < 0) {
            ++failed;
            continue;
        }
        struct stat a {}, b {};
        if (::fstat(fd, &a) != 0 || ::lstat(work.c_str(), &b) != 0 || a.st_ino != b.st_ino) ++lost;
        ::unlink(work.c_str());
        ::close(fd);
    }
    done = true;
    cleaner.join();
    EXPECT_EQ(lost, 0) << "work files removed under their writer";
    EXPECT_EQ(failed, 0);
}

// The process umask is never changed: files another thread creates while
// tables are created keep the umask's mode. The tables take the folder's modes.
TEST(CrashSafety, CreatingTablesLeavesTheUmaskAlone) {
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const mode_t old = ::umask(022);
    std::atomic<bool> stop{false};
    std::atomic<int> wide{0};
    std::thread other([&] {
        for (int i = 0; !stop; ++i) {
            const std::string f = dir.file("f" + std::to_string(i % 50));
            int fd = ::open(f.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0666);
            if (fd >= 0) {
                struct stat st {};
                if (::fstat(fd, &st) == 0 && (st.st_mode & 022)) ++wide;
                ::close(fd);
            }
            ::unlink(f.c_str());
        }
    });
    for (int i = 0; i < 150; ++i) DbfTable::create(dir.file("T" + std::to_string(i % 7) + ".DBF"), kFields);
    stop = true;
    other.join();
    ::umask(old);
    EXPECT_EQ(wide, 0);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("T0.DBF").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A memo file whose next-free pointer or memo length is wild: the damaged-file
// error naming the file and the record, no giant file, no giant allocation.
TEST(CrashSafety, WildMemoPointerAndLengthAreDamage) {
    TempFolder dir;
    const std::string path = dir.file("M.DBF");
    DbfTable::create(path, {{"ID", 'N', 4, 0}, {"NOTE", 'M', 10, 0}});
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "M", {OpenMode::Exclusive, false});
        wa.append();
        wa.putString(2, "first note");
        wa.append();
        wa.putString(2, "second note");
        wa.commit();
    }
    const std::string fpt = dir.file("M.FPT");
    const auto sound = readBytes(fpt);
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        bool write;
    };
    // Block size 64: the first memo at block 8 (offset 512), its length at 516.
    const std::vector<Case> cases = {
        {"next free block far beyond the end", 0, {0x7F, 0xFF, 0xFF, 0x00}, true},
        {"memo length beyond the file", 516, {0x00, 0x10, 0x00, 0x00}, false},
        {"memo length of 300 MB in a file grown to hold it", 516, {0x12, 0xC0, 0x00, 0x00}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = sound;
        std::memcpy(bytes.data() + c.at, c.bytes.data(), c.bytes.size());
        writeBytes(fpt, bytes);
        if (std::string(c.what).find("grown") != std::string::npos) {
            ASSERT_EQ(::truncate(fpt.c_str(), 320ll << 20), 0);  // sparse
        }
        struct stat before {};
        ::stat(fpt.c_str(), &before);
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "M", {OpenMode::Exclusive, false});
        wa.goTo(1);
        try {
            if (c.write) {
                wa.putString(2, std::string(200, 'x'));  // longer: goes to the end
            } else {
                (void)wa.getString(2);
            }
            ADD_FAILURE() << "no damage reported";
        } catch (const DbfError& e) {
            EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("record 1"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("M.FPT"), std::string::npos) << e.what();
            EXPECT_NE(e.indonesian().find("rusak"), std::string::npos);
        }
        struct stat after {};
        ::stat(fpt.c_str(), &after);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// An index build whose keys go through sorted runs on a work file, killed at any of
// its writes (the runs' included): a whole new file replacing the index leaves the
// old one as it was; a tag built into the live file leaves an index that is sound or
// marked, and the next exclusive open has it sound. Nothing of the work file stays.
TEST(CrashSafety, BuildThroughSortedRunsKilledAtEveryWriteLeavesASoundIndex) {
    const int rows = 2600;  // the least runs hold 1,024 keys: three runs a tag
    auto prepare = [&](const std::string& path) {
        makeTable(path, rows);
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
        for (uint32_t r = 5; r <= uint32_t(rows); r += 9) {
            wa.goTo(r);
            wa.deleteRecord();
        }
        wa.commit();
        CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), kTags);
    };
    for (bool whole : {true, false}) {
        auto work = [whole](const std::string& path) {
            return [path, whole] {
                CdxIndex::setBuildMemory(1);
                WorkAreas areas;
                WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
                auto ix = cdx_open_structural(wa);
                if (whole)
                    ix->rebuild();
                else
                    ix->createTag({"NAMADESC", "NAMA", "!Deleted()", true, false});
                wa.commit();
            };
        };
        TempFolder probe;
        prepare(probe.file("B.DBF"));
        const int writes = writesOf(work(probe.file("B.DBF")));
        ASSERT_GT(writes, 3);
        int killed = 0;
        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE((whole ? "whole build killed at write " : "tag build killed at write ") + std::to_string(k));
            TempFolder dir;
            const std::string path = dir.file("B.DBF");
            prepare(path);
            const std::vector<uint8_t> old = readBytes(CdxIndex::structuralPath(path));
            if (runKilledAt(k, work(path))) ++killed;
            if (whole && k < writes) {
                EXPECT_EQ(readBytes(CdxIndex::structuralPath(path)), old);
            }
            expectRecoverable(path);
            if (HasFatalFailure()) return;
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                EXPECT_EQ(e.path().filename().string().find("kvsort"), std::string::npos) << e.path();
        }
        EXPECT_GT(killed, 0);
    }
}

// An index file that changes under an open of it between two of its looks (another
// workstation writing it without this one seeing its locks, a copy tool, a failing
// disk): what this open reads then is refused as damage, nothing ends the program,
// and once the file is whole again the same open reads and writes it soundly.
namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Where a tag's 1,024-byte header begins: its key expression opens the pool at 512.
size_t tagHeaderOf(const std::vector<uint8_t>& b, const std::string& keyExpr) {
    const auto it = std::search(b.begin(), b.end(), keyExpr.begin(), keyExpr.end());
    if (it == b.end()) return 0;
    return size_t(it - b.begin()) - 512;
}

// The file as another writer would leave it: the bag's counter moved, so every open
// reads it afresh.
void bumpVersion(std::vector<uint8_t>& b) { putLe32(b, 8, le32(b, 8) + 7); }

}  // namespace

// Each change a shared open may meet between two looks at the file. The read and the
// write that meet it are refused as damage (never a null tag, never a crash); the
// write puts nothing in the table; and once the file is whole again (another writer
// finished: its counter moved once more) the same open writes, reads and checks it.
TEST(CrashSafety, AnIndexChangedBetweenTwoLooksIsRefusedAndReadAgainOnceWhole) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const std::vector<Case> cases = {
        {"the second tag's key length gone",
         [](std::vector<uint8_t>& b) {
             const size_t h = tagHeaderOf(b, "Upper(NAMA)");
             b[h + 12] = 0;
             b[h + 13] = 0;
         }},
        {"the second tag's root outside the file",
         [](std::vector<uint8_t>& b) { putLe32(b, tagHeaderOf(b, "Upper(NAMA)"), 0x7FFFFE00u); }},
        {"the directory's page garbled",
         [](std::vector<uint8_t>& b) {
             for (size_t i = 1024 + 12; i < 1024 + 512; ++i) b[i] = uint8_t(i * 37);
         }},
        {"the tags' names garbled",
         [](std::vector<uint8_t>& b) {
             // The directory's entries end its leaf page; their record numbers are the
             // headers' offsets, stored in the leaf's packed form: garble the whole tail.
             for (size_t i = 1024 + 512 - 40; i < 1024 + 512; ++i) b[i] = 0xFF;
         }},
        {"the file cut short", [](std::vector<uint8_t>& b) { b.resize(700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir.file("T.DBF");
        const std::string index = CdxIndex::structuralPath(path);
        makeTable(path, 12);
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "T", {OpenMode::Shared, false});
        auto ix = cdx_open_structural(wa);
        ASSERT_TRUE(ix);
        ASSERT_TRUE(cdx_set_order(wa, "NAMA"));
        const std::vector<uint8_t> whole = readBytes(index);

        std::vector<uint8_t> changed = whole;
        c.change(changed);
        bumpVersion(changed);
        writeBytes(index, changed);

        bool readRefused = false;
        try {
            (void)wa.seek(FieldValue(std::string("N3")), false);
        } catch (const CdxDamaged&) {
            readRefused = true;
        } catch (const CdxError&) {
            readRefused = true;
        }
        EXPECT_TRUE(readRefused);
        wa.goTo(3);
        ASSERT_TRUE(wa.lockRecord());
        wa.putString(2, "CHANGED");
        bool writeRefused = false;
        try {
            wa.flush();
        } catch (const CdxDamaged&) {
            writeRefused = true;
        } catch (const CdxError&) {
            writeRefused = true;
        }
        EXPECT_TRUE(writeRefused);
        wa.discard();
        {
            WorkAreas other;
            WorkArea& o = other.open(path, "O", {OpenMode::Shared, true});
            o.goTo(3);
            EXPECT_EQ(o.getString(2), std::string("N3") + std::string(10, ' ')) << "the refused write reached the table";
        }

        // Whole again, as another writer leaves it.
        std::vector<uint8_t> again = whole;
        putLe32(again, 8, le32(changed.size() >= 12 ? changed : whole, 8) + 1);
        writeBytes(index, again);
        wa.goTo(3);
        ASSERT_TRUE(wa.lockRecord());
        wa.putString(2, "AFTER");
        EXPECT_NO_THROW(wa.flush());
        EXPECT_NO_THROW(wa.commit());
        wa.unlockAll();
        ASSERT_TRUE(cdx_set_order(wa, "NAMA"));
        EXPECT_TRUE(wa.seek(FieldValue(std::string("AFTER")), false));
        EXPECT_EQ(wa.recno(), 3u);
        expectSeeksSound(wa);
        EXPECT_NO_THROW(ix->file().check());
        EXPECT_FALSE(ix->interrupted());
    }
}
