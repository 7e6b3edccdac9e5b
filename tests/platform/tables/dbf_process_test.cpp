// Several processes on one table: appends, record locks, exclusive use, and a
// writer killed in the middle of its appends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "common/child_workstation.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

// A child process running fn; its exit status is fn's result (1 on exception).
pid_t spawn(const std::function<int()>& fn) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 1;
        try {
            rc = fn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child %d: %s\n", int(::getpid()), e.what());
            rc = 2;
        } catch (...) {
            rc = 2;
        }
        ::_exit(rc);
    }
    return pid;
}

int waitExit(pid_t pid) {
    int status = 0;
    childws::reap(pid, &status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        if (fd[0] >= 0) ::close(fd[0]);
        if (fd[1] >= 0) ::close(fd[1]);
    }
    void send(char c) { (void)!::write(fd[1], &c, 1); }
    char receive() {
        char c = 0;
        return ::read(fd[0], &c, 1) == 1 ? c : 0;
    }
};

}  // namespace

TEST(DbfProcesses, ConcurrentAppendersEachRecordLandsOnce) {
    TempFolder dir;
    const std::string path = dir.file("G_JURNAL.DU2");
    DbfTable::create(path, {{"WHO", 'C', 1, 0}, {"SEQ", 'N', 6, 0}, {"TEXT", 'M', 10, 0}});
    const int perChild = 400;
    auto appender = [&](char who) {
        return [&, who] {
            WorkAreas areas;
            WorkArea& wa = areas.open(path, "G_JURNAL");
            for (int i = 1; i <= perChild; ++i) {
                wa.append(true);
                wa.putString(1, std::string(1, who));
                wa.putNumber(2, i);
                if (i % 10 == 0) wa.putString(3, std::string(100, who));  // memo blocks from both
                if (i % 25 == 0) wa.commit();
            }
            wa.unlockAll();
            wa.commit();
            return 0;
        };
    };
    pid_t a = spawn(appender('A'));
    pid_t b = spawn(appender('B'));
    ASSERT_EQ(waitExit(a), 0);
    ASSERT_EQ(waitExit(b), 0);

    WorkAreas areas;
    WorkArea& wa = areas.open(path, "G_JURNAL", {OpenMode::Shared, true});
    EXPECT_EQ(wa.lastRec(), uint32_t(2 * perChild));
    std::map<char, std::set<int>> seen;
    for (wa.goTop(); !wa.eof(); wa.skip()) {
        char who = wa.getString(1)[0];
        int seq = int(wa.getNumber(2));
        EXPECT_TRUE(seen[who].insert(seq).second) << who << seq;
        if (seq % 10 == 0) {
            EXPECT_EQ(wa.getString(3), std::string(100, who));
        }
    }
    EXPECT_EQ(seen['A'].size(), size_t(perChild));
    EXPECT_EQ(seen['B'].size(), size_t(perChild));
    EXPECT_EQ(seen.size(), 2u);
    // the header caught up with the records
    auto bytes = readBytes(path);
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 2 * perChild);
}

TEST(DbfProcesses, RecordLockAndExclusiveUseAcrossProcesses) {
    TempFolder dir;
    const std::string path = dir.file("G_PERKIR.DU2");
    DbfTable::create(path, {{"KODE", 'C', 5, 0}});
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "G_PERKIR");
        for (int i = 0; i < 3; ++i) wa.append();
        wa.unlockAll();
        wa.commit();
    }
    Pipe toParent, toChild;
    pid_t child = spawn([&] {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "G_PERKIR");
        wa.goTo(2);
        if (!wa.lockRecord()) return 10;
        wa.putString(1, "CHILD");
        wa.commit();
        toParent.send('L');  // record 2 locked
        if (toChild.receive() != 'U') return 11;
        wa.unlockRecord(2);
        toParent.send('U');  // unlocked, table still open
        if (toChild.receive() != 'C') return 12;
        areas.closeAll();
        toParent.send('C');  // closed
        return 0;
    });
    ASSERT_EQ(toParent.receive(), 'L');
    WorkAreas areas;
    {
        WorkArea& wa = areas.open(path, "G_PERKIR");
        EXPECT_TRUE(wa.recordLockedByOther(2));
        EXPECT_FALSE(wa.recordLockedByOther(1));
        wa.goTo(2);
        EXPECT_FALSE(wa.lockRecord());
        EXPECT_EQ(wa.getString(1), "CHILD");  // committed by the holder
        wa.goTo(1);
        EXPECT_TRUE(wa.lockRecord());
        EXPECT_FALSE(wa.lockFile());  // the child holds a record
        areas.close("G_PERKIR");
    }
    EXPECT_THROW(areas.open(path, "X", {OpenMode::Exclusive}), DbfError);
    toChild.send('U');
    ASSERT_EQ(toParent.receive(), 'U');
    {
        WorkArea& wa = areas.open(path, "G_PERKIR");
        EXPECT_FALSE(wa.recordLockedByOther(2));
        wa.goTo(2);
        EXPECT_TRUE(wa.lockRecord());
        areas.close("G_PERKIR");
    }
    EXPECT_THROW(areas.open(path, "X", {OpenMode::Exclusive}), DbfError);  // still open there
    toChild.send('C');
    ASSERT_EQ(toParent.receive(), 'C');
    EXPECT_EQ(waitExit(child), 0);
    WorkArea& ex = areas.open(path, "X", {OpenMode::Exclusive});
    EXPECT_FALSE(ex.table().shared());

    // and while it is held exclusively, another process cannot open it at all
    pid_t probe = spawn([&] {
        try {
            auto t = DbfTable::open(path);
            return 20;
        } catch (const DbfError&) {
            return 0;
        }
    });
    EXPECT_EQ(waitExit(probe), 0);
}

TEST(DbfProcesses, WriterKilledMidAppendsLosesNoCommittedRecord) {
    TempFolder dir;
    const std::string path = dir.file("G_KILL.DU2");
    DbfTable::create(path, {{"SEQ", 'N', 8, 0}, {"PAD", 'C', 150, 0}});
    Pipe progress;
    pid_t writer = spawn([&] {
        ::close(progress.fd[0]);
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "G_KILL");
        for (int i = 1;; ++i) {
            wa.append();
            wa.putNumber(1, i);
            wa.putString(2, std::string(150, char('a' + i % 26)));
            wa.commit();
            int32_t n = i;
            if (::write(progress.fd[1], &n, sizeof n) != sizeof n) return 3;
        }
    });
    ::close(progress.fd[1]);
    progress.fd[1] = -1;
    int32_t last = 0, n = 0;
    while (last < 3000 && ::read(progress.fd[0], &n, sizeof n) == sizeof n) last = n;
    ::kill(writer, SIGKILL);
    while (::read(progress.fd[0], &n, sizeof n) == sizeof n) last = n;  // whatever it reported before dying
    childws::reap(writer, nullptr);
    ASSERT_GE(last, 3000);

    WorkAreas areas;
    WorkArea& wa = areas.open(path, "G_KILL");
    ASSERT_GE(wa.lastRec(), uint32_t(last));
    int expect = 1;
    for (wa.goTop(); !wa.eof(); wa.skip(), ++expect) {
        ASSERT_EQ(int(wa.recno()), expect);
        int seq = int(wa.getNumber(1));
        if (expect <= last) {
            ASSERT_EQ(seq, expect);
        }
        // a record appended after the last report may still be blank
        if (seq != 0) {
            ASSERT_EQ(wa.getString(2), std::string(150, char('a' + seq % 26)));
        }
    }
    // the table takes new records after the crash
    uint32_t r = wa.append();
    EXPECT_EQ(r, wa.lastRec());
}

// A forward scan reads records ahead. Records this open locks after that
// read-ahead must show what another process wrote before the lock was taken:
// a change written from a stale image would silently undo the other's change.
TEST(DbfProcesses, LockTakenAfterReadAheadSeesOtherProcessChange) {
    struct Case {
        const char* name;
        bool fileLock;  // else: the record is locked by number while standing elsewhere
    };
    for (const Case& c : {Case{"file lock", true}, Case{"record lock by number", false}}) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.file("G_SALDO.DU2");
        DbfTable::create(path, {{"VAL", 'N', 6, 0}, {"MARK", 'C', 1, 0}});
        {
            WorkAreas areas;
            WorkArea& wa = areas.open(path, "G_SALDO");
            for (int i = 0; i < 10; ++i) wa.append();
            wa.unlockAll();
            wa.commit();
        }
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "G_SALDO");
        wa.goTop();  // the scan's read-ahead now holds records 1..10
        pid_t child = spawn([&] {
            WorkAreas other;
            WorkArea& o = other.open(path, "G_SALDO");
            o.goTo(5);
            if (!o.lockRecord()) return 10;
            o.putNumber(1, 55);
            o.unlockAll();
            o.commit();
            return 0;
        });
        ASSERT_EQ(waitExit(child), 0);
        if (c.fileLock)
            ASSERT_TRUE(wa.lockFile());
        else
            ASSERT_TRUE(wa.lockRecord(5));
        wa.skip(4);
        ASSERT_EQ(wa.recno(), 5u);
        EXPECT_EQ(wa.getNumber(1), 55);
        wa.putString(2, "X");
        wa.unlockAll();
        wa.goTo(5);
        EXPECT_EQ(wa.getNumber(1), 55);  // the other process's change is kept
        EXPECT_EQ(wa.getString(2), "X");
    }
}
