// A journal save killed in the middle of a change leaves the index marked while a
// second workstation stays in the data set; a third one opens it and cannot build
// the index again now (no room on the disk, the index held by a workstation that
// hangs). The opening says why, waits no longer than the bound, erases and changes
// nothing, and the workstation that stayed in saves on with sound indexes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "access_fixture.h"
#include "child_process.h"
#include "common/child_workstation.h"
#include "common/waited_text.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/posix_io.h"
#include "util/errorlog.h"
#include "util/filecopy.h"
#include "util/hold_refusal.h"
#include "platform/tables/dbf_error.h"
#include "util/workstation.h"

namespace {

const std::vector<FieldSpec> kFields = {{"ID", 'N', 8, 0}, {"NO", 'C', 12, 0}};
const std::vector<CdxOrderSpec> kTags = {
    {"ID", "ID", "", false, false},
    {"NO", "Upper(NO)", "", false, false},
};
constexpr off_t kIndexLockByte = 0x7FFFFFFE;  // where the engine locks an index file

void makeTable(const std::string& path, int rows) {
    DbfTable::create(path, kFields);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i) {
        wa.append();
        wa.putNumber(1, i);
        wa.putString(2, "J" + std::to_string(i));
    }
    wa.commit();
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), kTags);
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A save appending rows 501.. in one batch is killed after they reached the table:
// the index keeps the dead writer's mark.
void killASave(const std::string& path, int rows) {
    childws::ChildWorkstation save([&](childws::ChildLink&) {
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "K", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        WorkArea::Batch batch(wa);
        for (int i = 0; i < rows; ++i) {
            wa.append(false);
            wa.putNumber(1, 501 + i);
            wa.putString(2, "K" + std::to_string(i));
        }
        wa.flush();
        ::raise(SIGKILL);
        return 3;
    });
    ASSERT_TRUE(save.started());
    save.wait();
    ASSERT_TRUE(WIFSIGNALED(save.rawStatus()));
}

// The disk is full for every index write of this process while it is installed.
void noRoom(const char*) { throw std::system_error(ENOSPC, std::generic_category(), "write"); }
struct NoRoomScope {
    NoRoomScope() { tableio::writeWatch.store(&noRoom); }
    ~NoRoomScope() { tableio::writeWatch.store(nullptr); }
};

// Tells the other workstation to go on even when a test step fails on the way.
struct LetGo {
    std::string path;
    ~LetGo() { childproc::touch(path); }
};

// Every live ID of the table is found through its ID order, and the order holds no more.
void expectIndexSound(const std::string& alias) {
    ALIASSELECT sel(alias);
    WorkArea& wa = *CURRENTAREA();
    std::vector<long> ids;
    for (uint32_t r = 1; r <= wa.table().recordCount(); ++r) {
        wa.goTo(r);
        if (!wa.deleted()) ids.push_back(long(wa.getNumber(1)));
    }
    ASSERT_TRUE(VOSETORDER("ID"));
    for (long id : ids) EXPECT_TRUE(VOSEEK(double(id), false, false)) << "ID " << id;
    EXPECT_EQ(VOORDERKEYCOUNT("ID"), ids.size());
}

}  // namespace

// The workstation that stays in: holds the data set (its marker) and both tables,
// optionally hangs holding G_JURNAL.CDX's lock, and when told saves three journal
// lines through the index the crash left marked.
TEST(IndexNotNowChild, StaysIn) {
    const char* dir = childproc::role("KV_NOTNOW_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    const std::string folder = windows_path(native) + "\\";
    const bool hang = std::string(childproc::role("KV_NOTNOW_HANG") ? childproc::role("KV_NOTNOW_HANG") : "") == "1";
    dbaccess::set_retry_pause([](uint32_t) {});
    DIR_CURRENT_SET(folder);
    ASSERT_TRUE(CHECKEXCLUSIVEMODE(false));
    ASSERT_TRUE(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder, true));
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder, true));
    childproc::touch(native + "/in");
    int held = -1;
    if (hang) {
        // After the crash this workstation hangs in the middle of reading the index.
        ASSERT_TRUE(childproc::wait_for_file(native + "/hang", 120));
        held = ::open((native + "/G_JURNAL.CDX").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(tableio::lockRange(held, kIndexLockByte, 1, false), tableio::RangeLock::Taken);
        childproc::touch(native + "/hung");
    }
    ASSERT_TRUE(childproc::wait_for_file(native + "/go", 120));
    if (held >= 0) ::close(held);
    {
        ALIASSELECT sel("G_JURNAL");
        for (int id = 901; id <= 903; ++id) {
            ASSERT_TRUE(VOAPPEND(nullptr, false, true));
            VOFIELDPUT("ID", double(id));
            VOFIELDPUT("NO", std::string("B") + std::to_string(id));
            ASSERT_TRUE(VOCOMMITDB());
            ASSERT_TRUE(VOUNLOCKREC());
        }
    }
    expectIndexSound("G_JURNAL");
    expectIndexSound("G_PERKIR");
    WorkAreas::global().closeAll();
    CLOSECHECKHANDLE();
}

class IndexNotNowTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        makeTable(nativeFile("G_JURNAL.DU2"), 40);
        makeTable(nativeFile("G_PERKIR.DU2"), 12);
        INDEXFILESSET({"G_JURNAL", "G_PERKIR"});
    }
    void TearDown() override {
        CLOSECHECKHANDLE();
        AccessTest::TearDown();
    }
    std::map<std::string, std::string> indexFiles() const {
        std::map<std::string, std::string> r;
        for (const char* f : {"G_JURNAL.CDX", "G_PERKIR.CDX"}) r[f] = bytesOf(nativeFile(f));
        return r;
    }
};

// The disk is full and the index held by a workstation that hangs: the opening of the
// marked table is refused with the reason (the user may try again, then goes
// without it); it never waits longer than the bound; nothing is erased or changed;
// the rest of the data set opens; the workstation that stayed in saves on, and
// afterwards every index is sound with its saves and the killed save's rows.
TEST_F(IndexNotNowTest, AnOpeningThatCannotRepairErasesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        bool hang;      // the other workstation holds the index's lock
        int language;   // 1 Indonesian, 2 English
        const char* why;
        const char* afterSeconds;  // the reason names the seconds waited between `why` and this
    };
    const Case cases[] = {
        {"disk full", false, 2, "because the disk of the data folder is full: about 64 KB of free room is needed",
         nullptr},
        {"disk full (Indonesian)", false, 1, "karena disk folder data penuh", nullptr},
        {"held by a hung workstation", true, 2, "because another workstation holds the index (waited ",
         " seconds): wait until that workstation goes on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LANGUAGESET(c.language);
        std::vector<std::pair<std::string, std::string>> env = {{"KV_NOTNOW_DIR", native_}};
        if (c.hang) env.push_back({"KV_NOTNOW_HANG", "1"});
        const pid_t in = childproc::spawn("IndexNotNowChild.StaysIn", env);
        ASSERT_GT(in, 0);
        LetGo letGo{nativeFile("go")};
        ASSERT_TRUE(childproc::wait_for_file(nativeFile("in"), 60));
        killASave(nativeFile("G_JURNAL.DU2"), 3);
        if (c.hang) {
            childproc::touch(nativeFile("hang"));
            ASSERT_TRUE(childproc::wait_for_file(nativeFile("hung"), 60));
        }
        const auto before = indexFiles();
        ASSERT_EQ(before.at("G_JURNAL.CDX").at(0x10), 1);  // the dead writer's mark

        // Tried again once (the disk stays full), or not at all (the hang lasts).
        const size_t tries = c.hang ? 1 : 2;
        if (tries == 2) boxes_.answer(mb::IDYES);
        boxes_.answer(mb::IDNO);  // then go without it
        const auto start = std::chrono::steady_clock::now();
        bool opened = true;
        {
            std::optional<NoRoomScope> full;
            if (!c.hang) full.emplace();
            EXPECT_NO_THROW(opened = VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder_, true));
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(opened);
        EXPECT_FALSE(ISOPENED("G_JURNAL"));
        // Each opening waits at most the bound, in all (the slack is for a busy machine;
        // the wait without the bound was twice the bound, or as long as the hang).
        EXPECT_LT(waited, std::chrono::milliseconds(int(tries) * kIndexLockWaitMs + 8000));
        ASSERT_EQ(boxes_.boxes.size(), tries);
        for (const auto& box : boxes_.boxes) {
            EXPECT_EQ(box.caption, c.language == 2 ? "Index not ready" : "Indeks belum siap");
            if (c.afterSeconds)
                EXPECT_TRUE(waitedtext::says_waited(
                    box.text, c.why, c.afterSeconds, kIndexLockWaitMs,
                    std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
            else
                EXPECT_NE(box.text.find(c.why), std::string::npos) << box.text;
            EXPECT_NE(box.text.find(c.language == 2 ? "nothing has been erased" : "tidak ada yang dihapus"),
                      std::string::npos);
            EXPECT_EQ(box.text.find("Invalid File Index"), std::string::npos);
        }
        EXPECT_EQ(indexFiles(), before);  // every index file still there, byte for byte
        ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder_, true));  // the rest works
        expectIndexSound("G_PERKIR");
        VOCLOSEAREA("G_PERKIR");

        childproc::touch(nativeFile("go"));
        EXPECT_EQ(childproc::wait(in), 0) << "the workstation that stayed in";
        // Everyone else has left: the table opens, with the in workstation's saves
        // and the killed save's rows found through a sound index.
        boxes_.clear();
        ASSERT_TRUE(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder_, true));
        EXPECT_TRUE(boxes_.boxes.empty());
        EXPECT_EQ(CURRENTAREA()->table().recordCount(), 46u);
        expectIndexSound("G_JURNAL");
        for (double id : {501.0, 503.0, 901.0, 903.0}) EXPECT_TRUE(VOSEEK(id, false, false)) << id;
        WorkAreas::global().closeAll();
    }
}

// A damaged index met at an opening while another workstation has the data set
// open: the program ends with the reason and erases no index file; once that
// workstation has left, the same opening erases them so they are made anew.
TEST_F(IndexNotNowTest, ADamagedIndexIsErasedOnlyByAWorkstationAlone) {
    LANGUAGESET(2);
    std::ofstream(nativeFile("G_JURNAL.CDX"), std::ios::trunc).close();  // zero bytes: damaged
    const pid_t in = childproc::spawn("IndexNotNowChild.Holds", {{"KV_NOTNOW_HOLD_DIR", native_}});
    ASSERT_GT(in, 0);
    LetGo letGo{nativeFile("go")};
    ASSERT_TRUE(childproc::wait_for_file(nativeFile("in"), 60));
    const auto before = indexFiles();
    EXPECT_THROW(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder_, true), ProgramEnd);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes[0].text.find("Other workstations have this data set open, so no index file has been erased"),
              std::string::npos)
        << boxes_.boxes[0].text;
    EXPECT_EQ(indexFiles(), before);
    childproc::touch(nativeFile("go"));
    EXPECT_EQ(childproc::wait(in), 0);

    program_end_reset_for_tests();
    boxes_.clear();
    EXPECT_THROW(VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder_, true), ProgramEnd);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes[0].text.find("System will automatically run \"File Index Creating...\""),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(nativeFile("G_JURNAL.CDX")));
    EXPECT_FALSE(std::filesystem::exists(nativeFile("G_PERKIR.CDX")));
}

// A workstation that has the data set open and G_PERKIR in use, until told to leave.
TEST(IndexNotNowChild, Holds) {
    const char* dir = childproc::role("KV_NOTNOW_HOLD_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    const std::string folder = windows_path(native) + "\\";
    DIR_CURRENT_SET(folder);
    ASSERT_TRUE(CHECKEXCLUSIVEMODE(false));
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder, true));
    childproc::touch(native + "/in");
    ASSERT_TRUE(childproc::wait_for_file(native + "/go", 120));
    WorkAreas::global().closeAll();
    CLOSECHECKHANDLE();
}

// An index file is in use while any workstation has its table open, even between its
// reads and writes (when nothing locks the index itself).
TEST_F(IndexNotNowTest, AnIndexIsInUseWhileItsTableIsOpen) {
    const std::string cdx = nativeFile("G_PERKIR.CDX");
    EXPECT_FALSE(file_in_use(cdx));
    const pid_t in = childproc::spawn("IndexNotNowChild.Holds", {{"KV_NOTNOW_HOLD_DIR", native_}});
    ASSERT_GT(in, 0);
    LetGo letGo{nativeFile("go")};
    ASSERT_TRUE(childproc::wait_for_file(nativeFile("in"), 60));
    EXPECT_TRUE(file_in_use(cdx));
    EXPECT_FALSE(file_in_use(nativeFile("G_JURNAL.CDX")));  // its table is open nowhere
    EXPECT_FALSE(VOFERASE(nullptr, folder_ + "G_PERKIR.CDX"));
    EXPECT_TRUE(std::filesystem::exists(cdx));
    childproc::touch(nativeFile("go"));
    EXPECT_EQ(childproc::wait(in), 0);
    EXPECT_FALSE(file_in_use(cdx));
}

namespace {

// A sound index another workstation holds past the bound (as the test seam refuses it)
// met by an opening inside a window action passes up to the action's guard, asking
// nothing (a declined "try again" used to leave the caller without its table, and many
// callers end the program then); outside an action, or opening the data set's own
// tables, the opening asks as before. No area is left open either way.
TEST_F(IndexNotNowTest, AHeldIndexMetByAWindowActionGoesToItsGuard) {
    struct Case {
        const char* name;
        bool action, dataSet, passes;
    };
    const Case cases[] = {
        {"in a window action", true, false, true},
        {"outside an action", false, false, false},
        {"the data set's opening in an action", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        boxes_.answer(mb::IDNO);  // "Coba lagi sekarang?": no
        bool passed = false, opened = false;
        {
            HOLDREFUSALSCOPE answered(c.action);
            std::optional<DataSetTableScope> dataSet;
            if (c.dataSet) dataSet.emplace();
            tableRefusalSeam = 1;
            try {
                opened = VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder_, true);
            } catch (const DbfError& e) {
                passed = e.heldElsewhere();
            }
            tableRefusalSeam = 0;
        }
        EXPECT_EQ(passed, c.passes);
        EXPECT_FALSE(opened);
        EXPECT_EQ(boxes_.boxes.size(), c.passes ? 0u : 1u);
        EXPECT_EQ(WorkAreas::global().find("G_PERKIR"), nullptr);
    }
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder_, true));
}

}  // namespace
