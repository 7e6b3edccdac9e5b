/*
 * Runs the erase, rename, copy and folder-removal functions against real files and checks three
 * things: the return value, the bytes left on disk and the message boxes that a recorder catches.
 * Folder gives each path in two spellings, native for direct access and locks, Windows for the
 * functions under test. A ShareLock, a child process or an open DbfTable plays the other user of a
 * file. ProgressLog takes the place of the box that counts retries and can change the situation
 * between attempts through its callback. Language, free-space probe, box factory and retry
 * interval are process-wide settings, so the fixture and ProgressLog set them back when a test
 * ends.
 */
#include "common/child_workstation.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/dbf.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string, so comparing with non-empty bytes also
// proves that the file exists.
std::string slurp(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both spellings lead to the same temporary folder, which is deleted with the object. Without a
// name, n() ends without a separator while w() ends in a backslash, the form passed to the
// functions that take a whole folder.
struct Folder {
    QTemporaryDir tmp;
    std::string n(const std::string& name = "") const { return tmp.path().toStdString() + (name.empty() ? "" : "/" + name); }
    std::string w(const std::string& name = "") const { return windows_path(tmp.path().toStdString()) + "\\" + name; }
    // The stream is a temporary, closed at the end of its statement, so the bytes are on disk
    // before the path is returned. Writing an existing name again replaces its contents.
    std::string put(const std::string& name, const std::string& bytes) const {
        std::ofstream(n(name), std::ios::binary) << bytes;
        return w(name);
    }
    // Goes through VODIR with a wide attribute mask, so hidden files and sub folders show up as
    // well and a leftover temporary would be noticed. Sorting is needed because a folder has no
    // fixed order.
    std::vector<std::string> list() const {
        std::vector<std::string> v;
        for (auto& e : VODIR(w("*.*"), 0xFFFF))
            if (e.name != "." && e.name != "..") v.push_back(e.name);
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Records the texts of the counting box instead of showing it.
struct ProgressLog {
    std::vector<std::string> texts;
    int opened = 0, closed = 0;
    // Runs inside setText, after the text is stored, so a test can release a lock while the
    // retrying call is still at work.
    std::function<void(const std::string&)> onText;
    // Holds a plain pointer to its log, so the ProgressLog must outlive the views it hands out.
    struct View : RetryProgressView {
        ProgressLog* log;
        explicit View(ProgressLog* l) : log(l) {}
        void setText(const std::string& t) override {
            log->texts.push_back(t);
            if (log->onText) log->onText(t);
        }
        void close() override { ++log->closed; }
    };
    // The factory captures this object's address, so a ProgressLog must stay where it was built.
    // The 5 ms interval keeps the retry tests short.
    ProgressLog() {
        set_retry_progress_factory([this](const OBJECT*) {
            ++opened;
            return std::make_unique<View>(this);
        });
        filecopy_testing::set_retry_interval_ms(5);
    }
    // Removes the factory before the address it captured goes stale. The interval goes to a fixed
    // 500 ms, not to whatever was set before, so two logs should not be nested.
    ~ProgressLog() {
        set_retry_progress_factory({});
        filecopy_testing::set_retry_interval_ms(500);
    }
};

class FileCopyTest : public ::testing::Test {
protected:
    // Must be declared before scope, which is built from it and is destroyed first.
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope scope{rec};
    // Language 2 gives the English texts that the tests compare with; 1 gives the Indonesian ones.
    void SetUp() override { LANGUAGESET(2); }
    // Runs even when an ASSERT ends a test early, so a faked free-space figure cannot reach the
    // next test.
    void TearDown() override {
        LANGUAGESET(0);
        filecopy_testing::set_free_bytes_probe({});
    }
};

// A small tmpfs of its own (needs the right to mount; skipped otherwise).
struct SmallTmpfs {
    QTemporaryDir tmp;
    bool mounted = false;
    // A refused mount is only noted in mounted. A test must check that flag before writing, or its
    // files would land in the ordinary temporary folder with no size limit.
    explicit SmallTmpfs(const char* options) {
        mounted = ::mount("tmpfs", tmp.path().toUtf8().constData(), "tmpfs", 0, options) == 0;
    }
    // Remounting changes the flags and keeps the files, so whatever the test needs has to be
    // written beforehand.
    bool remount_readonly() {
        return ::mount("tmpfs", tmp.path().toUtf8().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // This body runs before tmp is destroyed, so the mount is gone when the folder beneath it is
    // deleted. MNT_DETACH succeeds even if something still has a file open there.
    ~SmallTmpfs() {
        if (mounted) ::umount2(tmp.path().toUtf8().constData(), MNT_DETACH);
    }
    std::string n(const std::string& name) const { return tmp.path().toStdString() + "/" + name; }
    std::string w(const std::string& name) const { return windows_path(tmp.path().toStdString()) + "\\" + name; }
};

TEST_F(FileCopyTest, EraseMissingIsSuccessAndInUseIsRefused) {
    Folder f;
    // A file that is already gone counts as erased, and no box appears.
    EXPECT_TRUE(VOFERASE(nullptr, f.w("NOPE.DU2")));
    EXPECT_TRUE(rec.boxes.empty());
    const std::string file = f.put("G_JURNAL.CDX", "idx");
    ShareLock other;
    // A shared hold is enough to block an erase; the other user need not have the file
    // exclusively.
    ASSERT_TRUE(other.acquire(f.n("G_JURNAL.CDX"), ShareLock::Mode::Shared));
    EXPECT_FALSE(VOFERASE(nullptr, file));
    ASSERT_EQ(rec.boxes.size(), 1u);
    // rfind with position 0 tests only the beginning of the text, so whatever follows the fixed
    // wording is left open.
    EXPECT_EQ(rec.boxes[0].text.rfind("[VOFErase] Cannot delete file : " + file +
                                          " !\r\nStill using by system/accessed by somebody else!", 0), 0u);
    LANGUAGESET(1);
    EXPECT_FALSE(VOFERASE(nullptr, file));
    // The recorder was not cleared, so the Indonesian box is the second one, at index 1.
    EXPECT_EQ(rec.boxes[1].text.rfind("[VOFErase] Tidak bisa hapus file : " + file +
                                          " !\r\nMasih digunakan oleh sistem/diakses oleh orang lain!", 0), 0u);
    other.release();
    EXPECT_TRUE(VOFERASE(nullptr, file));
    EXPECT_FALSE(VOFILE(file));
}

TEST_F(FileCopyTest, BoundedEraseRetriesEndWithFalseAndOneBox) {
    Folder f;
    const std::string file = f.put("LOCKED.CDX", "x");
    ShareLock other;
    ASSERT_TRUE(other.acquire(f.n("LOCKED.CDX"), ShareLock::Mode::Shared));
    ProgressLog log;
    EXPECT_FALSE(VOFERASEEX(nullptr, file, 3));  // returns: the program does not end
    // A count of 3 gives three progress texts, numbered from 1, in a single box that is opened and
    // closed once.
    ASSERT_EQ(log.texts.size(), 3u);
    EXPECT_EQ(log.texts[0], "VOFEraseEx Trying Delete File : \r\n" + file + "\r\nTrying: 1 Time(s) !");
    EXPECT_EQ(log.texts[2], "VOFEraseEx Trying Delete File : \r\n" + file + "\r\nTrying: 3 Time(s) !");
    EXPECT_EQ(log.opened, 1);
    EXPECT_EQ(log.closed, 1);
    EXPECT_EQ(rec.boxes.size(), 1u);  // one error, after the last attempt
    EXPECT_TRUE(VOFILE(file));

    // Count 0 or 1: one attempt, no wait.
    log.texts.clear();
    rec.clear();
    EXPECT_FALSE(VOFERASEEX(nullptr, file, 0));
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(rec.boxes.size(), 1u);

    // The holder lets go after the third attempt: the fourth succeeds.
    log.texts.clear();
    rec.clear();
    // The lock is let go from within the third text. The blank after the 3 matters, as the count
    // of 50 would allow "Trying: 30" too.
    log.onText = [&](const std::string& t) {
        if (t.find("Trying: 3 ") != std::string::npos) other.release();
    };
    EXPECT_TRUE(VOFERASEEX(nullptr, file, 50));
    // Still three texts: once the holder has let go, the erase succeeds without announcing another
    // try.
    EXPECT_EQ(log.texts.size(), 3u);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_FALSE(VOFILE(file));
}

TEST_F(FileCopyTest, EraseWaitsForAnotherProcess) {
    Folder f;
    const std::string file = f.put("G_SECURI.CDX", "x");
    // The other process holds the file until the erase has said that it waits.
    childws::ChildWorkstation other([&](childws::ChildLink& link) {
        // The lock lives in the child. After reporting it, the child blocks in hear() and keeps
        // holding the file until the parent ends it.
        ShareLock hold;
        link.say(hold.acquire(f.n("G_SECURI.CDX"), ShareLock::Mode::Shared) ? 'y' : 'n');
        link.hear();
        return 0;
    });
    // Waiting for 'y' makes sure the lock is in place before the erase starts; otherwise the file
    // could be deleted at the first attempt and no text would appear.
    ASSERT_EQ(other.hear(), 'y');
    ProgressLog log;
    log.onText = [&](const std::string&) { other.end(); };
    // Must come after ProgressLog is built, since its constructor sets 5 ms. With 3000 tries at 20
    // ms the erase may wait about 60 seconds for the child.
    filecopy_testing::set_retry_interval_ms(20);
    EXPECT_TRUE(VOFERASEEX(nullptr, file, 3000));
    // How many texts appear depends on how soon the child is gone, so only a lower limit is
    // checked.
    EXPECT_GE(log.texts.size(), 1u);
    EXPECT_FALSE(VOFILE(file));
}

TEST_F(FileCopyTest, RenameReplacesAtomicallyOrLeavesBothFiles) {
    Folder f;
    const std::string src = f.put("G_JURNAL.TMP", "new rows");
    const std::string tgt = f.put("G_JURNAL.DU2", "old rows");
    // An existing target is replaced without a question, and the source name disappears.
    EXPECT_TRUE(VOFRENAME(nullptr, src, tgt));
    EXPECT_EQ(slurp(f.n("G_JURNAL.DU2")), "new rows");
    EXPECT_FALSE(VOFILE(src));

    // The target is held by another open: nothing moves, nothing is lost.
    f.put("G_JURNAL.TMP", "newer rows");
    // The target is the file held here, not the source; the rename has to be refused before either
    // one changes.
    ShareLock other;
    ASSERT_TRUE(other.acquire(f.n("G_JURNAL.DU2"), ShareLock::Mode::Shared));
    EXPECT_FALSE(VOFRENAME(nullptr, src, tgt));
    EXPECT_EQ(slurp(f.n("G_JURNAL.DU2")), "new rows");
    EXPECT_EQ(slurp(f.n("G_JURNAL.TMP")), "newer rows");
    ASSERT_EQ(rec.boxes.size(), 1u);
    other.release();

    rec.clear();
    EXPECT_FALSE(VOFRENAME(nullptr, f.w("MISSING.TMP"), tgt));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("[VOFRename] Missing source file : " + f.w("MISSING.TMP") + " !", 0), 0u);

    // The retrying rename gives up with FALSE after its tries.
    rec.clear();
    ProgressLog log;
    // A missing source is retried like any other failure: two tries give two texts, then one error
    // box.
    EXPECT_FALSE(VOFRENAMEEX(nullptr, f.w("MISSING.TMP"), tgt, 2));
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(log.texts[1], "VOFRenameEx Trying Rename File : \r\n" + f.w("MISSING.TMP") + " to \r\n" + tgt +
                                "\r\nTrying: 2 Time(s) !");
    EXPECT_EQ(rec.boxes.size(), 1u);
    // Works because the lock was released above and the refused rename left the source, with
    // "newer rows", in place.
    EXPECT_TRUE(VOFRENAMEEX(nullptr, src, tgt, 2));
    EXPECT_EQ(slurp(f.n("G_JURNAL.DU2")), "newer rows");
}

TEST_F(FileCopyTest, CopyAsksBeforeReplacing) {
    Folder f;
    const std::string src = f.put("A.DU2", "source");
    const std::string tgt = f.put("B.DU2", "target");
    // Answers are queued before the call that will ask, as nobody is there to press a button.
    rec.answer(mb::IDNO);
    EXPECT_FALSE(VOFCOPY(nullptr, src, tgt, false, true));
    EXPECT_EQ(slurp(f.n("B.DU2")), "target");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Overwrite ?");
    EXPECT_EQ(rec.boxes[0].text, "Same file name found in the destination folder !\r\n" + tgt + "\r\nOverwrite it ?");
    // The second button is the default, so pressing Enter alone does not choose the first.
    EXPECT_EQ(rec.boxes[0].style & mb::DEFBUTTON_MASK, mb::DEFBUTTON2);
    rec.answer(mb::IDYES);
    EXPECT_TRUE(VOFCOPY(nullptr, src, tgt, true, true));
    EXPECT_EQ(slurp(f.n("B.DU2")), "source");
    EXPECT_EQ(f.list(), (std::vector<std::string>{"A.DU2", "B.DU2"}));  // no temporary left

    rec.clear();
    EXPECT_FALSE(VOFCOPY(nullptr, f.w("NONE.DU2"), tgt, false, false));
    // at() throws if no box was recorded, so a missing message fails the test instead of reading
    // past the end.
    EXPECT_EQ(rec.boxes.at(0).text.rfind("[VOFCopy] File source missing : " + f.w("NONE.DU2") + " !", 0), 0u);
}

TEST_F(FileCopyTest, SpaceIsCheckedBeforeAnythingIsTouched) {
    Folder f;
    const std::string src = f.put("S.DU2", std::string(4096, 's'));
    const std::string tgt = f.put("T.DU2", std::string(1024, 't'));
    // Free bytes plus the old target's size exactly equal the source: refused.
    filecopy_testing::set_free_bytes_probe([](const std::string&) { return std::optional<uint64_t>(3072); });
    EXPECT_FALSE(VOFCOPY(nullptr, src, tgt, false, false));
    EXPECT_EQ(slurp(f.n("T.DU2")), std::string(1024, 't'));
    ASSERT_EQ(rec.boxes.size(), 1u);
    const std::string drive(1, tgt[0]);
    // Space Left counts the old target as free: 3072 + 1024 = 4096 bytes, shown as 4 KB. That
    // equals the 4096 bytes required, and the copy needs strictly more.
    EXPECT_EQ(rec.boxes[0].text, "[VOFCopy] Disk Space (Drive: " + drive +
                                     ") is not enough !\r\nSpace Left: 4 KB\r\nSpace Required: 4 KB");
    // One byte more and the copy goes ahead.
    filecopy_testing::set_free_bytes_probe([](const std::string&) { return std::optional<uint64_t>(3073); });
    // Now 3073 + 1024 = 4097, which is greater than 4096.
    EXPECT_TRUE(VOFCOPY(nullptr, src, tgt, false, false));
    EXPECT_EQ(slurp(f.n("T.DU2")), std::string(4096, 's'));
}

TEST_F(FileCopyTest, FullTargetKeepsTheOldFile) {
    SmallTmpfs fs("size=64k");
    if (!fs.mounted) GTEST_SKIP() << "no right to mount a tmpfs here";
    Folder f;
    // 200 KB cannot fit into a 64 KB file system, even if the 16 KB of the old file were given
    // back.
    const std::string src = f.put("BIG.DU2", std::string(200 * 1024, 'b'));
    std::ofstream(fs.n("BIG.DU2"), std::ios::binary) << std::string(16 * 1024, 'o');
    // The free-space check refuses it before anything is written.
    EXPECT_FALSE(VOFCOPY(nullptr, src, fs.w("BIG.DU2"), false, false));
    EXPECT_EQ(slurp(fs.n("BIG.DU2")), std::string(16 * 1024, 'o'));
    // With the check fooled, the write itself runs out of space: still intact.
    filecopy_testing::set_free_bytes_probe([](const std::string&) { return std::optional<uint64_t>(1u << 30); });
    rec.clear();
    EXPECT_FALSE(VOFCOPY(nullptr, src, fs.w("BIG.DU2"), false, false));
    EXPECT_EQ(slurp(fs.n("BIG.DU2")), std::string(16 * 1024, 'o'));
    ASSERT_EQ(rec.boxes.size(), 1u);
    // Running out of space during the write is reported with the same opening words as the check
    // made beforehand.
    EXPECT_EQ(rec.boxes[0].text.rfind("[VOFCopy] Disk Space", 0), 0u);
    EXPECT_EQ(VODIRLIST(windows_path(fs.tmp.path().toStdString()) + "\\*.*", 1),
              std::vector<std::string>{"BIG.DU2"});  // no temporary left behind
}

TEST_F(FileCopyTest, ReadOnlyTargetKeepsTheOldFile) {
    SmallTmpfs fs("size=1m");
    if (!fs.mounted) GTEST_SKIP() << "no right to mount a tmpfs here";
    Folder f;
    const std::string src = f.put("G_KONTRO.DU2", "new");
    std::ofstream(fs.n("G_KONTRO.DU2"), std::ios::binary) << "old";
    std::ofstream(fs.n("G_KONTRO.TMP"), std::ios::binary) << "tmp";
    // An ASSERT, because on a file system that is still writable the calls below would destroy the
    // files they are meant to leave alone. The read-only mount also stops root, whom file
    // permissions would not.
    ASSERT_TRUE(fs.remount_readonly());
    EXPECT_FALSE(VOFCOPY(nullptr, src, fs.w("G_KONTRO.DU2"), false, false));
    EXPECT_FALSE(VOFRENAME(nullptr, fs.w("G_KONTRO.TMP"), fs.w("G_KONTRO.DU2")));
    EXPECT_FALSE(VOFERASE(nullptr, fs.w("G_KONTRO.DU2")));
    EXPECT_EQ(slurp(fs.n("G_KONTRO.DU2")), "old");
    EXPECT_EQ(slurp(fs.n("G_KONTRO.TMP")), "tmp");
}

TEST_F(FileCopyTest, EraseAllKeepsListedNamesAndRemoveStopsAtSubFolders) {
    Folder f;
    f.put("G_KONTRO.DU2", "k");
    f.put("G_JURNAL.DU2", "j");
    f.put(".hidden", "h");
    // Names to keep are compared without regard to case or trailing blanks, so "g_kontro.du2 "
    // protects G_KONTRO.DU2. The hidden file survives although it is not listed.
    EXPECT_TRUE(VOFERASEALL2(nullptr, f.w(""), {"g_kontro.du2 "}));
    EXPECT_EQ(f.list(), (std::vector<std::string>{".hidden", "G_KONTRO.DU2"}));

    Folder g;
    g.put("A.TXT", "a");
    ::mkdir(g.n("SUB").c_str(), 0777);
    const std::string folder = windows_path(g.tmp.path().toStdString());
    // FALSE does not mean untouched: A.TXT is already deleted when the sub folder stops the
    // removal. The box names the folder without the trailing backslash.
    EXPECT_FALSE(VODIRREMOVE(nullptr, folder + "\\"));
    EXPECT_EQ(g.list(), std::vector<std::string>{"SUB"});
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("[VODirRemove] Failed remove directory " + folder + " !", 0), 0u);
    ::rmdir(g.n("SUB").c_str());
    EXPECT_TRUE(VODIRREMOVE(nullptr, folder));
    EXPECT_FALSE(DIREXIST(folder));
    EXPECT_TRUE(VODIRREMOVE(nullptr, folder));  // already gone
}

TEST_F(FileCopyTest, CopyAllReportsAFailedCopy) {
    Folder src, dst;
    src.put("A.DU2", "a");
    src.put("B.DU2", "b");
    src.put("C.TXT", "c");
    ::mkdir(src.n("SUB.DU2").c_str(), 0777);
    // The folder SUB.DU2 fits the mask but is passed over without counting as a failure.
    EXPECT_TRUE(VOFCOPYALL(nullptr, src.w(""), dst.w(""), "*.DU2"));
    EXPECT_EQ(dst.list(), (std::vector<std::string>{"A.DU2", "B.DU2"}));
    EXPECT_TRUE(rec.boxes.empty());
    // A target in use cannot be replaced: the others are copied, the result is FALSE.
    src.put("A.DU2", "a2");
    src.put("B.DU2", "b2");
    ShareLock hold;
    ASSERT_TRUE(hold.acquire(dst.n("A.DU2"), ShareLock::Mode::Shared));
    EXPECT_FALSE(VOFCOPYALL(nullptr, src.w(""), dst.w(""), "*.DU2"));
    EXPECT_EQ(slurp(dst.n("A.DU2")), "a");
    EXPECT_EQ(slurp(dst.n("B.DU2")), "b2");
}

TEST_F(FileCopyTest, ShellCopyOfSeveralPairs) {
    Folder src, dst;
    src.put("1.RPT", "one");
    src.put("2.RPT", "two");
    // The two lists are paired by position: 1.RPT becomes X.RPT and 2.RPT becomes Y.RPT.
    EXPECT_TRUE(VOSHCOPY2(src.w(""), dst.w(""), {"1.RPT", "2.RPT"}, {"X.RPT", "Y.RPT"}));
    EXPECT_EQ(slurp(dst.n("X.RPT")), "one");
    EXPECT_EQ(slurp(dst.n("Y.RPT")), "two");
    // A missing source gives only FALSE here; the check at the end shows that no box appeared,
    // unlike with VOFCOPY.
    EXPECT_FALSE(VOSHCOPY(src.w("none"), dst.w("Z.RPT"), false));
    EXPECT_TRUE(VOSHCOPY(src.w("1.RPT"), dst.w("Z.RPT"), false));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(FileCopyTest, AnOpenTableIsNotErasedOrReplacedUnderItsUsers) {
    Folder f;
    const std::string table = f.n("G_DIVISI.DU2");
    DbfTable::create(table, {{"KODE", 'C', 5, 0}});
    const std::string src = f.put("NEW.DU2", "replacement");
    {
        // The open table counts as a user until the block ends. Erase, rename and copy are each
        // refused while it lives.
        auto open = DbfTable::open(table);
        EXPECT_FALSE(VOFERASE(nullptr, f.w("G_DIVISI.DU2")));
        EXPECT_FALSE(VOFRENAME(nullptr, src, f.w("G_DIVISI.DU2")));
        EXPECT_FALSE(VOFCOPY(nullptr, src, f.w("G_DIVISI.DU2"), false, false));
        EXPECT_TRUE(VOFILE(f.w("G_DIVISI.DU2")));
        EXPECT_NE(slurp(table), "replacement");
    }
    // The same copy succeeds once the table is closed. It also shows that the refused rename left
    // NEW.DU2 where it was.
    EXPECT_TRUE(VOFCOPY(nullptr, src, f.w("G_DIVISI.DU2"), false, false));
    EXPECT_EQ(slurp(table), "replacement");
}

}  // namespace
