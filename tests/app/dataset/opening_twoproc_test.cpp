// Two workstations opening the data set at once: an index file is missing (one
// builds it, the other waits for that build and goes on), or another workstation
// hangs holding index locks (the opening waits one bound in all, then says why and
// what No does).
#include "dataset_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../../db/access/child_process.h"
#include "common/child_workstation.h"
#include "app/opendataset.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbcreateorder.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbprogress.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/posix_io.h"
#include "util/system.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kIndexLockByte = 0x7FFFFFFE;  // where the engine locks an index file

bool anyBoxHolds(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// Files an index build leaves in the tables folder when it does not end well.
std::vector<std::string> buildLeftovers(const std::string& tablesNative) {
    std::vector<std::string> left;
    for (const auto& f : fs::directory_iterator(tablesNative)) {
        const std::string n = f.path().filename().string();
        if (n.find("IDXTMP") != std::string::npos || n == FILEIDXNAME || n == FILEIDXLOCKNAME) left.push_back(n);
    }
    return left;
}

// The index window of the first workstation: builds when shown; when its first tag
// is begun (the table held exclusively) it lets the other workstation come in and
// goes on once that one waits for this build.
class PausingIndexWindow : public SILENTINDEXWINDOW, public WININDEXESVIEW {
public:
    PausingIndexWindow(std::string native, bool runAtOnce)
        : SILENTINDEXWINDOW(runAtOnce, INDEXENGINE::VIEWS{this, nullptr, &tag_, nullptr, nullptr}),
          tag_(std::move(native)) {}
    // Closed while its tag view still lives.
    ~PausingIndexWindow() override { ENGINE().CLOSE(); }
    // The window's controls: a tag begun shows in one or the other, as the table is large or small.
    std::string STARTTIME() const override { return DBTIME24(); }
    DBTEXTVIEW* ODCELAPSEDTIME() override { return &tag_; }
    DBTEXTVIEW* ODCELAPSEDINFO() override { return nullptr; }
    void CAPTION(const std::string&) override {}

private:
    struct Tag : DBTEXTVIEW {
        explicit Tag(std::string n) : native(std::move(n)) {}
        void CAPTION(const std::string&) override {
            if (!first) return;
            first = false;
            childproc::touch(native + "/child-building");
            childproc::wait_for_file(native + "/parent-waiting", 60);
        }
        std::string native;
        bool first = true;
    };
    Tag tag_;
};

// The waiting box of the second workstation: what it says, and a sign to the first.
struct WaitingBox : DBSILENTPROCESSBOX {
    std::string flag;
    std::vector<std::string>* said = nullptr;
    void SHOW() override {
        DBSILENTPROCESSBOX::SHOW();
        if (info1.text.find("Another workstation") == std::string::npos) return;
        said->push_back(info1.text);
        childproc::touch(flag);
    }
};

class OpeningTwoProcTest : public DataSetTest {
protected:
    void TearDown() override {
        WININDEXESFACTORYSET(nullptr);
        DBPROCESSBOXFACTORYSET(nullptr);
        cdxLockWaitWatch.store(nullptr);
        DataSetTest::TearDown();
    }
};

class OpeningChild : public OpeningTwoProcTest {};

// Tells the other workstation to go on even when a test step fails on the way.
struct LetGo {
    std::vector<std::string> paths;
    ~LetGo() {
        for (const auto& p : paths) childproc::touch(p);
    }
};

// The first workstation: opens the data set, builds the missing G_JURNAL.CDX and
// stays in until told to leave.
TEST_F(OpeningChild, BuildsTheMissingIndex) {
    const char* role = childproc::role("KV_OPEN2_DATA");
    if (!role) KV_HELPER_SKIP("runs as the other workstation only");
    const std::string native = role;
    LANGUAGESET(2);
    WININDEXESFACTORYSET([native](OBJECT*, bool run) -> std::unique_ptr<WININDEXESWINDOW> {
        return std::make_unique<PausingIndexWindow>(native, run);
    });
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, windows_path(native) + "\\", false));
    EXPECT_FALSE(anyBoxHolds(boxTexts(), "damaged")) << boxTexts().front();
    {
        ALIASSELECT sel("G_JURNAL");
        EXPECT_TRUE(VOSETORDER(1));
    }
    childproc::touch(native + "/child-open");
    ASSERT_TRUE(childproc::wait_for_file(native + "/end", 120));
    WorkAreas::global().closeAll();
}

// Two workstations open the data set at once while G_JURNAL.CDX is missing: one
// builds it; the other, meeting G_JURNAL held by that build, does not call it
// damaged, waits for the build with a box naming the other workstation, then opens
// too. Neither ends the program; the index is whole and nothing of the build is left.
TEST_F(OpeningTwoProcTest, TwoWorkstationsOpenWhileAnIndexIsMissing) {
    LANGUAGESET(2);
    ASSERT_TRUE(fs::remove(nativeDb("G_JURNAL.CDX")));
    const pid_t other = childproc::spawn("OpeningChild.BuildsTheMissingIndex", {{"KV_OPEN2_DATA", nativeData()}});
    ASSERT_GT(other, 0);
    LetGo letGo{{nativeData() + "/parent-waiting", nativeData() + "/end"}};
    // The other workstation builds: G_JURNAL is in its exclusive use now.
    ASSERT_TRUE(childproc::wait_for_file(nativeData() + "/child-building", 120));
    std::vector<std::string> waiting;
    DBPROCESSBOXFACTORYSET([&](OBJECT*) -> std::unique_ptr<DBPROCESSBOX> {
        auto b = std::make_unique<WaitingBox>();
        b->flag = nativeData() + "/parent-waiting";
        b->said = &waiting;
        return b;
    });
    EXPECT_TRUE(OPENDATASETFOLDER(nullptr, data, false));
    DBPROCESSBOXFACTORYSET(nullptr);
    EXPECT_FALSE(anyBoxHolds(boxTexts(), "damaged")) << boxTexts().front();
    EXPECT_FALSE(anyBoxHolds(boxTexts(), "still running")) << boxTexts().front();
    EXPECT_TRUE(rec.boxes.empty()) << rec.boxes.front().text;
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(waiting[0].find("Another workstation (" + VOGETCOMPUTERNAME() + ") is building the index files"),
              std::string::npos)
        << waiting[0];
    {
        ALIASSELECT sel("G_JURNAL");
        EXPECT_TRUE(VOSETORDER(1));
    }
    EXPECT_TRUE(childproc::wait_for_file(nativeData() + "/child-open", 120));
    childproc::touch(nativeData() + "/end");
    EXPECT_EQ(childproc::wait(other), 0) << "the workstation that built";
    EXPECT_TRUE(fs::exists(nativeDb("G_JURNAL.CDX")));
    const auto left = buildLeftovers(nativeDb());
    EXPECT_TRUE(left.empty()) << left.front();
}

// Another workstation in the data set whose program hangs holding the locks of two
// index files; it lets go of the first when told (a file appears) and says so (another
// file appears).
class HangingHolder {
public:
    HangingHolder(const std::string& marker, const std::string& first, const std::string& second,
                  const std::string& freeFirst, const std::string& firstFreed) {
        child_.start([=](childws::ChildLink& link) {
            ShareLock hold;
            const int a = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
            const int b = ::open(second.c_str(), O_RDONLY | O_CLOEXEC);
            const bool ok = hold.acquire(marker, ShareLock::Mode::Shared) && a >= 0 && b >= 0 &&
                            tableio::lockRange(a, kIndexLockByte, 1, false) == tableio::RangeLock::Taken &&
                            tableio::lockRange(b, kIndexLockByte, 1, false) == tableio::RangeLock::Taken;
            link.say(ok ? 'y' : 'n');
            if (childproc::wait_for_file(freeFirst, 60)) {
                ::close(a);
                childproc::touch(firstFreed);
            }
            link.hear();
            return 0;
        });
        ready_ = child_.hear() == 'y';
    }
    bool ready() const { return ready_; }
    void end() { child_.end(); }

private:
    childws::ChildWorkstation child_;
    bool ready_ = false;
};

std::vector<int> g_allowed;  // what each lock wait of the opening was allowed
std::string g_freeFirst, g_firstFreed;
// The first wait of the opening (for the first index) lets the other workstation go
// of that index and returns once it has: the wait then takes the lock at once, having
// used a part of the bound (at least a few milliseconds, counted as waited).
void watchWaits(int allowedMs) {
    g_allowed.push_back(allowedMs);
    if (g_allowed.size() != 1) return;
    const auto began = std::chrono::steady_clock::now();
    childproc::touch(g_freeFirst);
    EXPECT_TRUE(childproc::wait_for_file(g_firstFreed, 60)) << "the other workstation kept the first index";
    while (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Puts the mark of a writer that stopped in the middle of a change on an index file.
void markStopped(const std::string& cdx) {
    const int fd = ::open(cdx.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const char one = 1;
    ASSERT_EQ(::pwrite(fd, &one, 1, 0x10), 1);
    ::close(fd);
}

struct BoundScope {
    explicit BoundScope(int ms) : before(CdxLockWait::setBound(ms)) {}
    ~BoundScope() { CdxLockWait::setBound(before); }
    int before;
};

// Two marked indexes held by a workstation that hangs (it lets go of the first soon
// after the opening starts waiting): the opening waits one bound in all, so the second
// index gets what the first left of it, not a bound of its own; it is then refused
// with the reason, and the question says that the data set cannot be opened without
// the table and the program will close. No closes it; Yes waits one bound again.
TEST_F(OpeningTwoProcTest, AnOpeningWaitsOneBoundInAllAndNoClosesTheProgram) {
    struct Case {
        const char* name;
        int language;
        std::vector<int> answers;
        const char* caption;
        const char* no;
    };
    const Case cases[] = {
        {"No at once", 2, {mb::IDNO}, "Index not ready",
         "Try again now? (No: the data set cannot be opened without this table; the program will close)"},
        {"Yes, then No", 1, {mb::IDYES, mb::IDNO}, "Indeks belum siap",
         "Coba lagi sekarang? (Tidak: data ini tidak dapat dibuka tanpa tabel ini; program akan ditutup)"},
    };
    constexpr int kBound = 1500;  // scaled down from the program's 20 seconds
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        rec.clear();
        BoundScope bound(kBound);
        LANGUAGESET(c.language);
        markStopped(nativeDb("G_BANREK.CDX"));
        markStopped(nativeDb("G_BUDGET.CDX"));
        const std::string marker = nativeData() + "/CopyQrn.rgt";
        ::close(::open(marker.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
        g_freeFirst = nativeData() + "/free-first";
        g_firstFreed = nativeData() + "/first-freed";
        fs::remove(g_freeFirst);
        fs::remove(g_firstFreed);
        HangingHolder holder(marker, nativeDb("G_BANREK.CDX"), nativeDb("G_BUDGET.CDX"), g_freeFirst, g_firstFreed);
        LetGo letGo{{g_freeFirst}};
        ASSERT_TRUE(holder.ready());
        g_allowed.clear();
        cdxLockWaitWatch.store(&watchWaits);
        for (int a : c.answers) rec.answer(a);

        EXPECT_THROW(OPENDATASETFOLDER(nullptr, data, false), ProgramEnd);
        cdxLockWaitWatch.store(nullptr);
        program_end_reset_for_tests();

        // G_BANREK came after a part of the bound; G_BUDGET had the rest of it, and
        // after a Yes one bound again.
        ASSERT_EQ(g_allowed.size(), c.answers.size() + 1);
        EXPECT_EQ(g_allowed[0], kBound);
        EXPECT_LT(g_allowed[1], kBound);
        for (size_t i = 2; i < g_allowed.size(); ++i) EXPECT_EQ(g_allowed[i], kBound);
        std::vector<const kv::BoxRequest*> asked;
        for (const auto& b : rec.boxes)
            if (b.caption == c.caption) asked.push_back(&b);
        ASSERT_EQ(asked.size(), c.answers.size()) << (rec.boxes.empty() ? "" : rec.boxes.front().text);
        for (const auto* b : asked) {
            EXPECT_NE(b->text.find("G_BUDGET"), std::string::npos) << b->text;
            EXPECT_NE(b->text.find(c.no), std::string::npos) << b->text;
        }
        EXPECT_EQ(rec.boxes.size(), asked.size()) << ::testing::PrintToString(boxTexts());
        EXPECT_FALSE(ISOPENED("G_BUDGET"));
        holder.end();
    }
}

}  // namespace
