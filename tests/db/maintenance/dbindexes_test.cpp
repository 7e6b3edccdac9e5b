#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <fstream>
#include <unistd.h>

#include "common/child_workstation.h"
#include "common/waited_text.h"
#include "../access/child_process.h"
#include "db/maintenance/dbindexes.h"
#include "maint_fixture.h"
#include "platform/sys/sharelock.h"

using namespace mainttest;

namespace {

struct Text : DBTEXTVIEW {
    std::vector<std::string> seen;
    void CAPTION(const std::string& t) override { seen.push_back(t); }
};
struct Bar : DBBARVIEW {
    std::vector<int> seen;
    void POSITION(int p) override { seen.push_back(p); }
};

// The index window: its controls, and the engine it drives.
class EngineWindow : public OBJECT, public WININDEXESVIEW {
public:
    EngineWindow() : engine(INDEXENGINE::VIEWS{this, &file, &tag, &count, &bar}) {}
    std::string STARTTIME() const override { return DBTIME24(); }
    DBTEXTVIEW* ODCELAPSEDTIME() override { return &elapsed; }
    DBTEXTVIEW* ODCELAPSEDINFO() override { return &info; }
    void CAPTION(const std::string& t) override { caption = t; }
    std::string caption;
    Text file, tag, count, elapsed, info;
    Bar bar;
    INDEXENGINE engine;
};

// What INDEXES_CREATEEX did with the window it created.
struct WindowLog {
    bool runAtOnce = false;
    std::string folder;
    std::vector<std::string> added;
    std::vector<bool> cdxPresentWhenAdded;
    int shows = 0, presses = 0;
};

class LoggingWindow : public WININDEXESWINDOW {
public:
    LoggingWindow(WindowLog& log, std::string native) : log_(log), native_(std::move(native)) {}
    void DIRDB(const std::string& folder) override { log_.folder = folder; }
    bool ADDINDEX(const INDEXFILE& f) override {
        log_.added.push_back(f.FILE);
        log_.cdxPresentWhenAdded.push_back(fs::exists(native_ + "/" + f.FILE + ".CDX"));
        return true;
    }
    void SHOW() override { ++log_.shows; }
    void BUTTONSTART() override { ++log_.presses; }

private:
    WindowLog& log_;
    std::string native_;
};

class IndexesTest : public MaintTest {
protected:
    void TearDown() override {
        WININDEXESFACTORYSET(nullptr);
        MaintTest::TearDown();
    }
    // Every indexed table with three rows.
    void allTables() {
        for (const auto& alias : INDEXES_FILES()) {
            auto def = INITDB_CREATE(alias);
            DbfTable::create(nat(alias + ".DU2"), INITDBFIELDSPECS(def->TABLESTRUCT()));
            auto t = DbfTable::open(nat(alias + ".DU2"), {OpenMode::Exclusive, false});
            for (uint32_t i = 1; i <= 3; ++i) {
                // Every field filled but the deletion date: every tag takes the row.
                Row r(*t);
                for (const DbfField& f : t->fields()) {
                    if (f.name == "TGL_HAPUS") continue;
                    if (f.type == 'N') r.num(f.name, i);
                    else if (f.type == 'D') r.date(f.name, "2024010" + std::to_string(i));
                    else if (f.type == 'L') r.logical(f.name, true);
                    else r.text(f.name, "K" + std::to_string(i));
                }
                if (t->fieldIndex("DBF_VLD") >= 0) r.text("DBF_VLD", DBF_VLD_MARK);
                t->appendRecord(r.data(), false);
            }
        }
    }
    std::string marker() const { return nat(FILEIDXNAME); }
    void useLoggingWindow(WindowLog& log) {
        WININDEXESFACTORYSET([&log, this](OBJECT*, bool run) -> std::unique_ptr<WININDEXESWINDOW> {
            log.runAtOnce = run;
            return std::make_unique<LoggingWindow>(log, native_);
        });
    }
};

TEST_F(IndexesTest, EveryDefinedTagBuildsOnASmallTableOfEachKind) {
    allTables();
    ASSERT_TRUE(INDEXES_CREATE(nullptr, true, false, true));
    EXPECT_TRUE(rec_.boxes.empty()) << rec_.boxes.front().text;
    EXPECT_FALSE(ISPROSESINDEXES());
    for (const auto& alias : INDEXES_FILES()) {
        SCOPED_TRACE(alias);
        ASSERT_TRUE(fs::exists(nat(alias + ".CDX")));
        EXPECT_FALSE(fs::exists(nat(alias + ".IDXTMP")));
        WorkArea& a = openArea(alias, OpenMode::Shared);
        EXPECT_TRUE(a.table().hasStructuralIndex());
        EXPECT_EQ(cdx_order_names(a), definedTags(alias));
        // Every tag holds exactly the rows its condition accepts: all three, but for
        // the account tags that choose by group.
        DbfExprSchema schema(a.table());
        const auto orders = DBINDEX().ORDERSOF(alias);
        for (const auto& o : *orders) {
            SCOPED_TRACE(o.ORDER());
            ASSERT_TRUE(cdx_set_order(a, o.ORDER()));
            uint32_t expected = 3;
            if (!o.FORCOND().empty()) {
                const CompiledExpr cond = CompiledExpr::compileCondition(o.FORCOND(), schema);
                expected = 0;
                for (uint32_t r = 1; r <= 3; ++r) {
                    a.goTo(r);
                    expected += cond.matches(a.exprRecord()) ? 1 : 0;
                }
            }
            EXPECT_EQ(a.order().keyCount(), expected);
            if (alias != "G_PERKIR") {
                EXPECT_EQ(expected, 3u);  // its tags pick account groups
            }
        }
        WorkAreas::global().close(alias);
    }
    EXPECT_EQ(INDEXFILESGET(), INDEXES_FILES());
}

TEST_F(IndexesTest, NumberTagFollowsTheNumberingScope) {
    makeTable("G_JURNAL", 1, [](Row& r, uint32_t) {
        r.num("ID", 1).text("NO", "ab001").date("TANGGAL", "20240315").text("DBF_VLD", DBF_VLD_MARK);
    });
    const std::pair<int, std::string> cases[] = {{0, "AB001     2024"}, {1, "AB001     202403"}, {2, "AB001     20240315"}};
    for (const auto& [scope, key] : cases) {
        SCOPED_TRACE(scope);
        INDEXNOSECARAPROVIDERSET([s = scope] { return s; });
        INDEXENGINE e;
        e.DIRDB(win_);
        e.ADDINDEX(*INDEXFILEMAKE("G_JURNAL", win_, DBINDEX()));
        ASSERT_TRUE(e.START());
        e.CLOSE();
        ASSERT_TRUE(e.SUCCEEDED());
        WorkArea& a = openArea("G_JURNAL", OpenMode::Shared);
        ASSERT_TRUE(cdx_set_order(a, "NO"));
        a.goTop();
        ASSERT_FALSE(a.eof());
        const FieldValue k = a.order().keyValue(a.recno(), a.record());
        ASSERT_TRUE(std::holds_alternative<std::string>(k));
        EXPECT_EQ(std::get<std::string>(k).substr(0, key.size()), key);
        EXPECT_EQ(std::get<std::string>(k).size(), key.size());
        EXPECT_TRUE(a.seek(FieldValue(key), false));
        WorkAreas::global().close("G_JURNAL");
    }
}

TEST_F(IndexesTest, BuildShowsProgressAndKeepsItsMarkerWhileRunning) {
    makeTable("G_DIVISI", 150, [](Row& r, uint32_t i) { r.num("ID", i).text("NAMA", "D" + std::to_string(i)); });
    makeTable("G_MAUANG", 2, [](Row& r, uint32_t i) { r.num("ID", i).text("KODE", "C" + std::to_string(i)); });
    EngineWindow w;
    w.engine.DIRDB(win_);
    ASSERT_TRUE(w.engine.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", win_, DBINDEX())));
    ASSERT_TRUE(w.engine.ADDINDEX(*INDEXFILEMAKE("G_MAUANG", win_, DBINDEX())));
    std::vector<bool> markerSeen;
    std::vector<std::vector<std::pair<std::string, bool>>> rows;
    w.engine.BEFORETABLE = [&](const INDEXFILE&) {
        markerSeen.push_back(ISPROSESINDEXES());
        // Another workstation reads the marker table.
        WorkAreas other;
        WorkArea& m = other.open(marker(), "PEEK", {OpenMode::Shared, true});
        std::vector<std::pair<std::string, bool>> r;
        for (uint32_t i = 1; i <= m.lastRec(); ++i) {
            m.goTo(i);
            r.emplace_back(m.getString(m.fieldPos("FILEINDEX")), m.getLogical(m.fieldPos("CREATED")));
        }
        rows.push_back(r);
    };
    EXPECT_FALSE(ISPROSESINDEXES());
    ASSERT_TRUE(w.engine.START());
    EXPECT_FALSE(w.engine.START());  // a second press finds the build done
    EXPECT_TRUE(w.engine.SUCCEEDED());
    EXPECT_EQ(markerSeen, (std::vector<bool>{true, true}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].empty());
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[1][0].first, std::string("G_DIVISI.CDX") + std::string(8, ' '));
    EXPECT_TRUE(rows[1][0].second);
    EXPECT_TRUE(ISPROSESINDEXES());  // held until the window closes
    EXPECT_EQ(w.file.seen, (std::vector<std::string>{"Index File: G_DIVISI.CDX", "Index File: G_MAUANG.CDX"}));
    EXPECT_EQ(w.tag.seen.front(), "ID,  ID");
    EXPECT_EQ(w.count.seen.back(), "Record : 150 / 150");
    EXPECT_EQ(w.bar.seen.back(), 100);
    EXPECT_FALSE(w.info.seen.empty());
    EXPECT_EQ(w.elapsed.seen.size(), 3u);  // the small table's three tags
    w.engine.CLOSE();
    EXPECT_FALSE(ISPROSESINDEXES());
    EXPECT_TRUE(rec_.boxes.empty());
}

TEST_F(IndexesTest, SecondProcessSeesTheRunningBuild) {
    makeTable("G_DIVISI", 5, [](Row& r, uint32_t i) { r.num("ID", i); });
    INDEXENGINE e;
    e.DIRDB(win_);
    e.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", win_, DBINDEX()));
    int childStatus = -1;
    e.BEFORETABLE = [&](const INDEXFILE&) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A second workstation: it sees the marker and cannot erase it.
            const bool seen = ISPROSESINDEXES() && file_in_use(marker());
            ::_exit(seen ? 0 : 1);
        }
        int st = 0;
        childws::reap(pid, &st);
        childStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -2;
    };
    ASSERT_TRUE(e.START());
    EXPECT_EQ(childStatus, 0);
    e.CLOSE();
    EXPECT_FALSE(ISPROSESINDEXES());
}

// Another open of the marker when the build ends: the program goes on, the marker is
// left as it is, and the build lock is let go.
TEST_F(IndexesTest, MarkerHeldElsewhereAtCloseIsLeftAndTheProgramGoesOn) {
    makeTable("G_DIVISI", 2, [](Row& r, uint32_t i) { r.num("ID", i); });
    INDEXENGINE e;
    e.DIRDB(win_);
    e.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", win_, DBINDEX()));
    ASSERT_TRUE(e.START());
    EXPECT_TRUE(fs::exists(nat(FILEIDXLOCKNAME)));
    ShareLock other;
    ASSERT_TRUE(other.acquire(marker(), ShareLock::Mode::Shared));
    LANGUAGESET(1);
    EXPECT_NO_THROW(e.CLOSE());
    EXPECT_TRUE(rec_.boxes.empty());
    EXPECT_TRUE(ISPROSESINDEXES());
    EXPECT_FALSE(fs::exists(nat(FILEIDXLOCKNAME)));
}

// Another workstation's build that does not end (its program hangs): the build here
// waits for it with a box naming that workstation, asks after each bound whether to
// wait again, and on No closes the program having built and changed nothing.
TEST_F(IndexesTest, AWaitForAnotherBuildAsksAfterItsBoundAndNoCloses) {
    makeTable("G_DIVISI", 3, [](Row& r, uint32_t i) { r.num("ID", i); });
    {
        std::ofstream(nat(FILEIDXLOCKNAME)) << "KASIR-2";
    }
    ShareLock other;  // the hung build's lock (a hold of its own, as another process's)
    ASSERT_TRUE(other.acquire(nat(FILEIDXLOCKNAME), ShareLock::Mode::Exclusive));
    const int before = INDEXBUILDWAITMS();
    INDEXBUILDWAITMS() = 200;
    std::vector<std::string> said;
    DBPROCESSBOXFACTORYSET([&](OBJECT*) -> std::unique_ptr<DBPROCESSBOX> {
        struct Box : DBSILENTPROCESSBOX {
            std::vector<std::string>* said = nullptr;
            void ENDDIALOG() override {
                DBSILENTPROCESSBOX::ENDDIALOG();
                said->push_back(info1.text + " | " + info2.text);
            }
        };
        auto b = std::make_unique<Box>();
        b->said = &said;
        return b;
    });
    LANGUAGESET(1);
    rec_.answer(mb::IDYES).answer(mb::IDNO);
    INDEXENGINE e;
    e.DIRDB(win_);
    e.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", win_, DBINDEX()));
    const auto began = waitedtext::Clock::now();
    EXPECT_THROW(e.START(), ProgramEnd);
    const int64_t took = waitedtext::ms_since(began);
    DBPROCESSBOXFACTORYSET(nullptr);
    INDEXBUILDWAITMS() = before;
    ASSERT_EQ(rec_.boxes.size(), 2u);
    const std::string lead = "File index data ini masih dibuat di workstation lain (KASIR-2); sudah ditunggu ";
    const std::string tail =
        " detik.\r\n\r\nTunggu lagi? (Tidak: data ini tidak dibuka tanpa file index-nya, program akan ditutup)";
    for (const auto& b : rec_.boxes) {
        EXPECT_EQ(b.caption, "Proses index masih berjalan");
        EXPECT_EQ(b.text.rfind(lead, 0), 0u) << b.text;
        EXPECT_TRUE(b.text.size() > tail.size() && b.text.compare(b.text.size() - tail.size(), tail.size(), tail) == 0)
            << b.text;
        // Each round waited the 200 ms bound: never said as 0 seconds.
        EXPECT_TRUE(waitedtext::says_waited(b.text, lead, tail, 1000, took));
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Workstation lain (KASIR-2) sedang membuat file index data ini", 0), 0u) << said[0];
    EXPECT_FALSE(fs::exists(nat("G_DIVISI.CDX")));
    EXPECT_FALSE(ISPROSESINDEXES());
    e.CLOSE();
    EXPECT_TRUE(fs::exists(nat(FILEIDXLOCKNAME)));  // the other build's, left to it
}

// A second workstation: starts a build of G_DIVISI and G_MAUANG while the first one
// builds them, waits for it with the progress box, then builds neither again.
TEST(IndexBuildChild, WaitsForTheOtherBuild) {
    const char* dir = childproc::role("KV_IDXWAIT_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    const std::string folder = windows_path(native);
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    LANGUAGESET(2);
    DIR_DB_SET(folder);
    INDEXNOSECARAPROVIDERSET([] { return 1; });
    std::vector<std::string> info;
    struct Box : DBSILENTPROCESSBOX {
        std::string flag;
        std::vector<std::string>* info = nullptr;
        void SHOW() override {
            DBSILENTPROCESSBOX::SHOW();
            info->push_back(info1.text);
            childproc::touch(flag);
        }
    };
    DBPROCESSBOXFACTORYSET([&](OBJECT*) {
        auto b = std::make_unique<Box>();
        b->flag = native + "/waiting";
        b->info = &info;
        return b;
    });
    INDEXENGINE e;
    e.DIRDB(folder);
    e.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", folder, DBINDEX()));
    e.ADDINDEX(*INDEXFILEMAKE("G_MAUANG", folder, DBINDEX()));
    int built = 0;
    e.BEFORETABLE = [&](const INDEXFILE&) { ++built; };
    ASSERT_TRUE(e.START());
    e.CLOSE();
    DBPROCESSBOXFACTORYSET(nullptr);
    EXPECT_TRUE(e.SUCCEEDED());
    EXPECT_EQ(built, 0);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NE(info[0].find("Another workstation (" + VOGETCOMPUTERNAME() + ") is building the index files"),
              std::string::npos)
        << info[0];
    EXPECT_TRUE(rec.boxes.empty()) << rec.boxes.front().text;
}

// Two workstations build the same missing index files at once: one builds, the other
// waits for it and does not build them again; neither ends the program or takes the
// other's work file; afterwards the indexes are whole and nothing of the builds is left.
TEST_F(IndexesTest, TwoWorkstationsBuildingAtOnceBuildOnce) {
    makeTable("G_DIVISI", 40, [](Row& r, uint32_t i) { r.num("ID", i).text("NAMA", "D" + std::to_string(i)); });
    makeTable("G_MAUANG", 5, [](Row& r, uint32_t i) { r.num("ID", i).text("KODE", "C" + std::to_string(i)); });
    // Work files of builds stopped long ago, one of another workstation's.
    for (const char* old : {"G_DIVISI.IDXTMP", "G_DIVISI.OTHERPC-77.IDXTMP"}) childproc::touch(nat(old));
    INDEXENGINE e;
    e.DIRDB(win_);
    e.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", win_, DBINDEX()));
    e.ADDINDEX(*INDEXFILEMAKE("G_MAUANG", win_, DBINDEX()));
    pid_t other = -1;
    e.BEFORETABLE = [&](const INDEXFILE&) {
        if (other > 0) return;
        other = childproc::spawn("IndexBuildChild.WaitsForTheOtherBuild", {{"KV_IDXWAIT_DIR", native_}});
        ASSERT_GT(other, 0);
        // The other workstation is waiting before this one builds anything.
        ASSERT_TRUE(childproc::wait_for_file(nat("waiting"), 60));
    };
    ASSERT_TRUE(e.START());
    e.CLOSE();
    ASSERT_GT(other, 0);
    EXPECT_EQ(childproc::wait(other), 0) << "the workstation that waited";
    EXPECT_TRUE(e.SUCCEEDED());
    EXPECT_TRUE(rec_.boxes.empty()) << rec_.boxes.front().text;
    for (const char* alias : {"G_DIVISI", "G_MAUANG"}) {
        SCOPED_TRACE(alias);
        WorkArea& a = openArea(alias, OpenMode::Shared);
        EXPECT_EQ(cdx_order_names(a), definedTags(alias));
        WorkAreas::global().close(alias);
    }
    std::vector<std::string> left;
    for (const auto& f : fs::directory_iterator(native_)) {
        const std::string n = f.path().filename().string();
        if (n.find("IDXTMP") != std::string::npos || n == FILEIDXNAME || n == FILEIDXLOCKNAME) left.push_back(n);
    }
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(IndexesTest, FailedBuildKeepsTheMarkerAndTheOldIndex) {
    makeTable("G_DIVISI", 4, [](Row& r, uint32_t i) { r.num("ID", i); });
    buildIndex("G_DIVISI");
    const auto before = fs::file_size(nat("G_DIVISI.CDX"));
    INDEXENGINE e;
    e.DIRDB(win_);
    INDEXFILE f = *INDEXFILEMAKE("G_DIVISI", win_, DBINDEX());
    f.ORDER.push_back(INDEXORDER("BAD", "NOFIELD"));
    e.ADDINDEX(f);
    e.ADDINDEX(*INDEXFILEMAKE("G_MAUANG", win_, DBINDEX()));  // no table
    ASSERT_TRUE(e.START());
    e.CLOSE();
    EXPECT_FALSE(e.SUCCEEDED());
    ASSERT_EQ(rec_.boxes.size(), 2u);
    EXPECT_NE(rec_.boxes[0].text.find("Error creating index file"), std::string::npos);
    EXPECT_EQ(rec_.boxes[1].text, "Missing file : " + win("G_MAUANG.DU2") + " !");
    EXPECT_TRUE(ISPROSESINDEXES());
    EXPECT_EQ(fs::file_size(nat("G_DIVISI.CDX")), before);
    EXPECT_FALSE(fs::exists(nat("G_DIVISI.IDXTMP")));
    WorkArea& a = openArea("G_DIVISI", OpenMode::Shared);
    EXPECT_EQ(cdx_order_names(a), definedTags("G_DIVISI"));
}

TEST_F(IndexesTest, OnlyMissingIndexFilesUnlessAll) {
    allTables();
    for (const auto& alias : INDEXES_FILES()) buildIndex(alias);
    fs::remove(nat("G_KURSMA.CDX"));
    {
        WindowLog log;
        useLoggingWindow(log);
        ASSERT_TRUE(INDEXES_CREATE(nullptr, false, false, false));
        EXPECT_EQ(log.added, std::vector<std::string>{"G_KURSMA"});
        EXPECT_FALSE(log.runAtOnce);
        EXPECT_EQ(log.shows, 1);
        EXPECT_EQ(log.presses, 0);
        EXPECT_EQ(log.folder, win_);
    }
    {
        WindowLog log;
        useLoggingWindow(log);
        ASSERT_TRUE(INDEXES_CREATE(nullptr, true, true, true));
        EXPECT_EQ(log.added, INDEXES_FILES());
        EXPECT_EQ(std::count(log.cdxPresentWhenAdded.begin(), log.cdxPresentWhenAdded.end(), true), 23);
        EXPECT_TRUE(log.runAtOnce);
        EXPECT_EQ(log.presses, 2);
    }
    {
        WindowLog log;
        useLoggingWindow(log);
        ASSERT_TRUE(INDEXES_CREATE(nullptr, true, false, false));
        EXPECT_EQ(log.added.size(), 24u);
        EXPECT_EQ(std::count(log.cdxPresentWhenAdded.begin(), log.cdxPresentWhenAdded.end(), true), 0);
    }
}

TEST_F(IndexesTest, EveryTableIsClosedBeforeTheWindowOpens) {
    allTables();
    WorkAreas::global().open(nat("G_DIVISI.DU2"), "G_DIVISI", {OpenMode::Shared, false});
    WindowLog log;
    useLoggingWindow(log);
    ASSERT_TRUE(INDEXES_CREATEEX(nullptr, nullptr, true, false));
    EXPECT_TRUE(WorkAreas::global().aliases().empty());
    EXPECT_EQ(log.added.size(), 24u);
}

// Another workstation holding the build lock: its opening's shared hold, or a build
// naming its computer; it lets go when the file `release` appears.
class LockHolder {
public:
    LockHolder(const std::string& lock, bool build, const std::string& release) : release_(release) {
        if (::pipe(up_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (build && fd >= 0) (void)!::write(fd, "KASIR-2", 7);
            const bool ok = fd >= 0 && ofd_try_lock(fd, build, ShareLock::kStart, ShareLock::kLength) == 0;
            char c = ok ? 'y' : 'n';
            (void)!::write(up_[1], &c, 1);
            childproc::wait_for_file(release, 60);
            ::_exit(0);
        }
        char c = 0;
        ready_ = ::read(up_[0], &c, 1) == 1 && c == 'y';
    }
    ~LockHolder() {
        if (pid_ <= 0) return;
        childproc::touch(release_);
        childws::reap(pid_, nullptr);
        ::close(up_[0]);
        ::close(up_[1]);
    }
    bool ready() const { return ready_; }

private:
    std::string release_;
    int up_[2]{-1, -1};
    pid_t pid_ = -1;
    bool ready_ = false;
};

// What a fresh open of the lock finds: whether a lock of the kind would be refused.
bool lockRefuses(const std::string& lock, bool exclusive) {
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const int r = ofd_test_lock(fd, exclusive, ShareLock::kStart, ShareLock::kLength);
    ::close(fd);
    return r != 0;
}

// A wait that should not come or should end soon asks after a short bound, and No
// ends it: a fault fails the test instead of hanging it.
struct ShortWait {
    explicit ShortWait(kv::MsgBoxRecorder& rec) : before(INDEXBUILDWAITMS()) {
        INDEXBUILDWAITMS() = 5000;
        rec.answer(mb::IDNO);
    }
    ~ShortWait() { INDEXBUILDWAITMS() = before; }
    int before;
};

// A progress box that notes its first line and lets the other workstation go.
struct LettingGoBox : DBSILENTPROCESSBOX {
    std::string flag;
    std::vector<std::string>* said = nullptr;
    void SHOW() override {
        DBSILENTPROCESSBOX::SHOW();
        said->push_back(info1.text);
        childproc::touch(flag);
    }
};

// An opening's hold of the build lock while no other workstation has it: a build the
// opening needs takes it over without letting go (no other build can come in), names
// this computer while it builds, and gives it back as the opening's shared hold; the
// last one to let go erases the lock's file.
TEST_F(IndexesTest, ABuildInsideAnOpeningsHoldTakesItOverAndGivesItBack) {
    makeTable("G_DIVISI", 4, [](Row& r, uint32_t i) { r.num("ID", i); });
    const std::string lock = nat(FILEIDXLOCKNAME);
    ShortWait bound(rec_);
    {
        INDEXBUILDREADHOLD hold(nullptr);
        EXPECT_TRUE(lockRefuses(lock, true));
        EXPECT_FALSE(lockRefuses(lock, false));
        INDEXENGINE e;
        e.DIRDB(win_);
        e.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", win_, DBINDEX()));
        bool buildAlone = false;
        std::string named;
        e.BEFORETABLE = [&](const INDEXFILE&) {
            buildAlone = lockRefuses(lock, false);
            std::ifstream(lock) >> named;
        };
        ASSERT_TRUE(e.START());
        e.CLOSE();
        EXPECT_TRUE(e.SUCCEEDED());
        EXPECT_TRUE(buildAlone);
        EXPECT_EQ(named, VOGETCOMPUTERNAME());
        // The opening's hold again: other openings may come in, no build.
        EXPECT_TRUE(lockRefuses(lock, true));
        EXPECT_FALSE(lockRefuses(lock, false));
        EXPECT_TRUE(fs::exists(nat("G_DIVISI.CDX")));
    }
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_TRUE(rec_.boxes.empty()) << rec_.boxes.front().text;
}

// Another workstation that holds the lock: a build here waits while that one's
// opening checks the tables (and says so, naming no build), and an opening here waits
// while that one builds (naming it); each goes on once the other lets go, with no
// question asked.
TEST_F(IndexesTest, BuildsWaitForOpeningsChecksAndOpeningsForBuilds) {
    makeTable("G_DIVISI", 4, [](Row& r, uint32_t i) { r.num("ID", i); });
    const std::string lock = nat(FILEIDXLOCKNAME);
    ShortWait bound(rec_);
    LANGUAGESET(2);
    std::vector<std::string> said;
    const std::string release = nat("release");
    DBPROCESSBOXFACTORYSET([&](OBJECT*) -> std::unique_ptr<DBPROCESSBOX> {
        auto b = std::make_unique<LettingGoBox>();
        b->flag = release;
        b->said = &said;
        return b;
    });
    {
        LockHolder checking(lock, false, release);
        ASSERT_TRUE(checking.ready());
        INDEXENGINE e;
        e.DIRDB(win_);
        e.ADDINDEX(*INDEXFILEMAKE("G_DIVISI", win_, DBINDEX()));
        int built = 0;
        e.BEFORETABLE = [&](const INDEXFILE&) { ++built; };
        ASSERT_TRUE(e.START());
        e.CLOSE();
        EXPECT_TRUE(e.SUCCEEDED());
        EXPECT_EQ(built, 1);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Another workstation is checking the index files of this data set: waiting for it...");
    said.clear();
    fs::remove(release);
    {
        LockHolder building(lock, true, release);
        ASSERT_TRUE(building.ready());
        INDEXBUILDREADHOLD hold(nullptr);
        EXPECT_TRUE(lockRefuses(lock, true));
        EXPECT_FALSE(lockRefuses(lock, false));
    }
    DBPROCESSBOXFACTORYSET(nullptr);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Another workstation (KASIR-2) is building the index files of this data set: waiting for it...");
    EXPECT_TRUE(rec_.boxes.empty()) << rec_.boxes.front().text;
}

}  // namespace
