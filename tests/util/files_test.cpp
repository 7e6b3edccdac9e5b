/*
 * Checks the functions for path texts, attributes, wildcards, existence, folder creation,
 * listings, display names and drives. The first three groups work on plain strings and numbers,
 * while the others use real entries, mostly in a temporary folder that WinDir or ReadOnlyFolder
 * addresses in Windows spelling. Tests that expect or rule out a message put a recorder in scope
 * first and queue the answers before the call that asks. Those answers steer the retry loops, and
 * the number of boxes shows how often a function asked.
 */
#include "util/files.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary folder addressed the way the system writes paths ("Z:\tmp\...\").
struct WinDir {
    QTemporaryDir tmp;
    std::string native() const { return tmp.path().toStdString(); }
    // Ends in a backslash, so a test can append a name directly.
    std::string win() const { return windows_path(native()) + "\\"; }
    // Returns the Windows path of the file just written; the stream is closed by then, so its size
    // is final.
    std::string touch(const std::string& name, const std::string& bytes = "x") const {
        std::ofstream(native() + "/" + name, std::ios::binary) << bytes;
        return win() + name;
    }
};

// Listings come in whatever order the folder gives, so they are sorted before being compared. The
// order is by bytes: ".hidden" comes before the capital letters.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(PathTexts, Table) {
    EXPECT_EQ(VORETFILENAME("C:\\DATA\\G_JURNAL.DU2"), "G_JURNAL.DU2");
    EXPECT_EQ(VORETFILENAME("G_JURNAL.DU2"), "G_JURNAL.DU2");
    // The folder part keeps its last backslash, so folder and name joined give the full path
    // again.
    EXPECT_EQ(VORETFILEDIR("C:\\DATA\\G_JURNAL.DU2"), "C:\\DATA\\");
    EXPECT_EQ(VORETFILEDIR("G_JURNAL.DU2"), "");
    EXPECT_EQ(VORETFULLPATH("C:\\DATA"), "C:\\DATA\\");
    EXPECT_EQ(VORETFULLPATH("C:\\DATA\\"), "C:\\DATA\\");
    // A blank path stays empty instead of turning into a lone separator, which would mean the
    // root.
    EXPECT_EQ(VORETFULLPATH("   "), "");
    EXPECT_EQ(VORETFULLPATH(""), "");
    // The separator added follows the style of the path: a slash here, a backslash for drive
    // paths.
    EXPECT_EQ(VORETFULLPATH("/home/acc"), "/home/acc/");
    EXPECT_EQ(VOCHANGEEXTFILE("G_JURNAL.DU2", "CDX"), "G_JURNAL.CDX");
    // The dot before the new extension is optional and is not doubled.
    EXPECT_EQ(VOCHANGEEXTFILE("G_JURNAL.DU2", ".CDX"), "G_JURNAL.CDX");
    EXPECT_EQ(VOCHANGEEXTFILE("G_JURNAL", "CDX"), "G_JURNAL.CDX");
    // The last dot counts even inside a folder name.
    EXPECT_EQ(VOCHANGEEXTFILE("C:\\PT.ABC\\JURNAL", "CDX"), "C:\\PT.CDX");
}

TEST(Attributes, LettersAndFilter) {
    // Letters run from the high bit down to the low one: 0x23 is 0x20 + 0x02 + 0x01, which gives
    // A, H, R.
    EXPECT_EQ(VODIRATTRIBUTE2STRING(0x23), "AHR");
    EXPECT_EQ(VODIRATTRIBUTE2STRING(0), "");
    // Twelve bits are set but only eight letters come out, so some bits have no letter.
    EXPECT_EQ(VODIRATTRIBUTE2STRING(0xFFF), "COTADSHR");
    // Under filter 128, archive and read-only do not disqualify a file. A single hidden or
    // directory bit does, even beside archive.
    EXPECT_TRUE(VODIRISVALIDFILEATTRIB(128, fattr::ARCHIVE | fattr::READONLY));
    EXPECT_FALSE(VODIRISVALIDFILEATTRIB(128, fattr::DIRECTORY));
    EXPECT_FALSE(VODIRISVALIDFILEATTRIB(128, fattr::HIDDEN | fattr::ARCHIVE));
    EXPECT_TRUE(VODIRISVALIDFILEATTRIB(fattr::DIRECTORY, fattr::DIRECTORY));
}

TEST(Wildcards, WindowsRules) {
    struct Case { const char* mask; const char* name; bool match; };
    // "*.*" also takes names without a dot, and case is ignored. The mask must cover the whole
    // name, so "*.DU2" refuses X.DU2X, and "A*B*C" refuses AxxBxx because nothing is left for the
    // C.
    const Case cases[] = {
        {"*.*", "NODOT", true},     {"*.*", ".", true},          {"G_*.DU2", "g_jurnal.du2", true},
        {"G_*.DU2", "G_JURNAL.CDX", false}, {"?_K*", "G_KONTRO.DU2", true}, {"*.DU2", "X.DU2X", false},
        {"A*B*C", "AxxBxxC", true}, {"A*B*C", "AxxBxx", false}, {"G_*.*", "G_X", true},
    };
    for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(Existence, FilesFoldersAndCase) {
    WinDir d;
    const std::string f = d.touch("G_KONTRO.DU2");
    ::mkdir((d.native() + "/SUB").c_str(), 0777);
    EXPECT_TRUE(VOFILE(f));
    EXPECT_TRUE(VOFILE(f + "   "));  // trailing blanks do not matter
    EXPECT_TRUE(VOFILE(d.win() + "g_kontro.du2"));  // found without regard to case
    // VOFILE and DIREXIST exclude each other: a folder is no file here, and a file is no folder
    // further down.
    EXPECT_FALSE(VOFILE(d.win() + "SUB"));
    EXPECT_FALSE(VOFILE(d.win() + "MISSING.DU2"));
    EXPECT_TRUE(DIREXIST(d.win() + "SUB"));
    EXPECT_TRUE(DIREXIST(d.win() + "sub\\"));
    EXPECT_FALSE(DIREXIST(f));
    // The root of a drive counts as a folder with or without its backslash.
    EXPECT_TRUE(DIREXIST("Z:\\"));
    EXPECT_TRUE(DIREXIST("Z:"));
    // A read-only file is still a file.
    ::chmod((d.native() + "/G_KONTRO.DU2").c_str(), 0444);
    EXPECT_TRUE(VOFILE(f));
    EXPECT_EQ(VOFILESIZE(f), 1u);
    d.touch("BIG.DAT", std::string(1234, 'b'));
    EXPECT_EQ(VOFILESIZE(d.win() + "B*.DAT"), 1234u);
    // No match gives 0, the same as an empty file would, so the size alone does not prove that a
    // file exists.
    EXPECT_EQ(VOFILESIZE(d.win() + "none*.x"), 0u);
}

TEST(DirMake, CreatesEveryMissingLevel) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    WinDir d;
    ::mkdir((d.native() + "/A").c_str(), 0777);
    // Only A exists beforehand, so B and C both have to be made in one call.
    EXPECT_TRUE(VODIRMAKE(nullptr, d.win() + "A\\B\\C\\", false));
    EXPECT_TRUE(DIREXIST(d.win() + "A\\B\\C"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(DIRMAKE_NOEXIST(nullptr, d.win() + "A\\B\\C", false));
    EXPECT_TRUE(rec.boxes.empty());
    // Created with the system's spelling.
    EXPECT_EQ(::access((d.native() + "/A/B/C").c_str(), F_OK), 0);
}

TEST(DirMake, NetworkAndRelativePathsAreRefused) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    EXPECT_FALSE(VODIRMAKE(nullptr, "\\\\SERVER\\SHARE\\X", false));
    EXPECT_FALSE(VODIRMAKE(nullptr, "REL\\X", false));
    // Each refusal shows its own box, even though the last argument is false.
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].text.rfind("[VODirMake] Invalid directory \\\\SERVER\\SHARE\\X !", 0), 0u);
}

namespace {

// A folder that can be made read-only and writable again: by its permissions, or,
// for root (whom permissions do not stop), by a tmpfs mounted over it.
struct ReadOnlyFolder {
    QTemporaryDir tmp;
    bool usable = true;
    bool mounted = false;
    // An ordinary user needs no mount and stays usable. Root does need one, and without the right
    // to mount usable turns false and the test is skipped.
    ReadOnlyFolder() {
        if (::geteuid() == 0)
            usable = mounted = ::mount("tmpfs", path().c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // Unmounts before tmp is destroyed, as the folder cannot be deleted while something is mounted
    // on it.
    ~ReadOnlyFolder() {
        if (mounted) ::umount2(path().c_str(), MNT_DETACH);
    }
    std::string path() const { return tmp.path().toStdString(); }
    std::string win() const { return windows_path(path()) + "\\"; }
    // Leaving MS_RDONLY out of a remount makes it writable again, so the same call works in both
    // directions. The files inside stay.
    bool set_readonly(bool ro) {
        if (mounted)
            return ::mount("tmpfs", path().c_str(), "tmpfs", MS_REMOUNT | (ro ? MS_RDONLY : 0), nullptr) == 0;
        return ::chmod(path().c_str(), ro ? 0555 : 0755) == 0;
    }
};

}  // namespace

TEST(DirMake, FailingLevelOffersAWayOut) {
    ReadOnlyFolder ro;
    if (!ro.usable || !ro.set_readonly(true)) GTEST_SKIP() << "cannot make a read-only folder here";
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    // Levels are made from the top down, so the box names X, the first one that failed, and not
    // X\Y.
    EXPECT_FALSE(VODIRMAKE(nullptr, ro.win() + "X\\Y", false));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
    // Named as the system names it, with the system's answer, and no call stack.
    EXPECT_EQ(rec.boxes[0].text.rfind("[VODirMake] Failed creating directory " + native_path(ro.win() + "X") + " !", 0),
              0u);
    EXPECT_EQ(rec.boxes[0].text.find("Call"), std::string::npos);
    // With retry (the user can mend the rights): two refusals answered "try again", then
    // the user gives up.
    rec.clear();
    // One answer for each box: Yes and Yes try again, No ends it, which makes three boxes with no
    // answer left over.
    rec.answer(mb::IDYES).answer(mb::IDYES).answer(mb::IDNO);
    EXPECT_FALSE(VODIRMAKE(nullptr, ro.win() + "X\\Y", true));
    EXPECT_EQ(rec.boxes.size(), 3u);
    EXPECT_EQ(rec.pending_answers(), 0u);
    // The folder became writable: the retrying call succeeds without a word.
    rec.clear();
    ASSERT_TRUE(ro.set_readonly(false));
    EXPECT_TRUE(VODIRMAKE(nullptr, ro.win() + "X\\Y", true));
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(DIREXIST(ro.win() + "X\\Y"));
    // Never asked without end: past a few questions the answer stands.
    ASSERT_TRUE(ro.set_readonly(true));
    rec.clear();
    // Far more Yes answers than the call may use up, so the loop has to end by its own limit and
    // not for lack of answers.
    for (int i = 0; i < 50; ++i) rec.answer(mb::IDYES);
    EXPECT_FALSE(VODIRMAKE(nullptr, ro.win() + "Z", true));
    EXPECT_LE(rec.boxes.size(), 6u);
    // The folder must be writable again before it is cleaned up, because X could not be removed
    // from a read-only one.
    ASSERT_TRUE(ro.set_readonly(false));
}

TEST(DirMake, WhatIsNoPlainFolderIsNamedOnceAndNothingIsAsked) {
    WinDir d;
    const std::string native = d.native();
    ::mkfifo((native + "/FIFO").c_str(), 0600);
    ::symlink((native + "/MISSING").c_str(), (native + "/DANGLING").c_str());
    ::mkdir((native + "/REAL").c_str(), 0700);
    ::symlink((native + "/REAL").c_str(), (native + "/LINK").c_str());
    d.touch("FILE", "x");
    // A pipe, a link to nothing, a link to a real folder and an ordinary file. Even the link to
    // the real folder is not accepted as a folder.
    for (const char* name : {"FIFO", "DANGLING", "LINK", "FILE"}) {
        SCOPED_TRACE(name);
        kv::MsgBoxRecorder rec;
        kv::MsgBoxRecorder::Scope use(rec);
        // With five Yes answers waiting and retry switched on, a repeated question would raise the
        // number of boxes above one.
        for (int i = 0; i < 5; ++i) rec.answer(mb::IDYES);
        EXPECT_FALSE(DIREXIST(d.win() + name));
        EXPECT_FALSE(DIRMAKE_NOEXIST(nullptr, d.win() + name + "\\", true));
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.rfind("[VODirMake] Failed creating directory " + native + "/" + name + " !", 0), 0u);
        // Either language will do, since this test does not set one.
        EXPECT_TRUE(rec.boxes[0].text.find("not a plain folder") != std::string::npos ||
                    rec.boxes[0].text.find("bukan folder biasa") != std::string::npos)
            << rec.boxes[0].text;
        EXPECT_EQ(rec.boxes[0].text.find("Call"), std::string::npos);
    }
    // Nothing was made behind the link that dangled.
    struct stat st {};
    // lstat does not follow links, so a failure means that nothing at all exists under that name.
    EXPECT_NE(::lstat((native + "/MISSING").c_str(), &st), 0);
}

TEST(Listings, PlainFilesOnlyWithWholeSizes) {
    WinDir d;
    d.touch("A.DU2", "aaa");
    d.touch(".hidden", "h");
    ::mkdir((d.native() + "/FOLDER").c_str(), 0777);
    d.touch("RO.TXT");
    ::chmod((d.native() + "/RO.TXT").c_str(), 0444);
    ::symlink((d.native() + "/A.DU2").c_str(), (d.native() + "/LINK").c_str());
    {
        // Creates an empty file; the block closes it before truncate sets its size.
        std::ofstream big(d.native() + "/BIG.BIN");
    }
    // The file is sparse and takes next to no disk space. Its size is chosen to exceed 32 bits: 5
    // GiB cut down to 32 bits would read as 1 GiB.
    ASSERT_EQ(::truncate((d.native() + "/BIG.BIN").c_str(), 5LL * 1024 * 1024 * 1024), 0);

    // The hidden file, the folder and the link are left out, while the read-only file stays in.
    EXPECT_EQ(sorted(VODIRLIST(d.win() + "*.*", 1)),
              (std::vector<std::string>{"A.DU2", "BIG.BIN", "RO.TXT"}));
    // This mask lets everything through, including the "." and ".." entries, which a caller has to
    // skip itself.
    auto all = VODIR(d.win() + "*.*", 0xFFFF);
    std::vector<std::string> names;
    for (const auto& e : all) names.push_back(e.name);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{".", "..", ".hidden", "A.DU2", "BIG.BIN",
                                                      "FOLDER", "LINK", "RO.TXT"}));
    for (const auto& e : all) {
        if (e.name == "BIG.BIN") {
            EXPECT_EQ(e.size, 5ULL * 1024 * 1024 * 1024);
        }
        if (e.name == "A.DU2") {
            EXPECT_EQ(e.size, 3u);
            // No shortened 8.3 name is made up; both fields hold the name on disk.
            EXPECT_EQ(e.shortName, e.name);
            EXPECT_EQ(e.writeDate, Date::today());
            EXPECT_EQ(e.writeTime.size(), 8u);
        }
        if (e.name == "FOLDER") {
            EXPECT_EQ(e.attributes, "D");
        }
        if (e.name == "LINK") {
            // Links carry the letter O, which lets a caller tell them from ordinary files.
            EXPECT_NE(e.attributes.find('O'), std::string::npos);
        }
    }
    // A folder that does not exist gives an empty list, just like one without matches.
    EXPECT_TRUE(VODIR(d.win() + "NOPE\\*.*", 0xFFFF).empty());
    // Second argument 2 returns sizes as text instead of names: "aaa" is 3 bytes. The mask "a.*"
    // finds A.DU2 without regard to case.
    EXPECT_EQ(VODIRLIST(d.win() + "a.*", 2), std::vector<std::string>{"3"});
}

TEST(DisplayNames, NamesOnDiskWithExtensionsKept) {
    WinDir d;
    d.touch("Laporan.RPT");
    // The spelling comes from the disk, not from the path that was asked for.
    EXPECT_EQ(VOFILEDISPLAYNAME(d.win() + "laporan.rpt"), "Laporan.RPT");
    // For a missing file only the extension is left, in the caller's spelling.
    EXPECT_EQ(VOFILEDISPLAYNAME(d.win() + "missing.rpt"), ".rpt");
    EXPECT_EQ(VODIRDISPLAYNAME(d.win() + "LAPORAN.RPT"), d.win() + "Laporan.RPT");
    // A folder with a dot in its name above a folder without one: the dot stays its own.
    std::filesystem::create_directories(d.native() + "/Data.2024/Tabel");
    // Each level is looked up separately, and the closing backslash of the request is kept.
    EXPECT_EQ(VODIRDISPLAYNAME(d.win() + "DATA.2024\\TABEL\\"), d.win() + "Data.2024\\Tabel\\");
    EXPECT_EQ(VOFILEDISPLAYNAME(d.win() + "Data.2024\\TABEL"), "Tabel");
}

TEST(Drives, TypesAndReadiness) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    // Case, a missing colon and anything after the colon make no difference. A type of 2 or more
    // is accepted, as 1 is the answer for an invalid root, shown below with its box.
    for (const char* drive : {"z", "Z:", "z:\\whatever"})
        EXPECT_GE(VOGETDRIVETYPE(nullptr, drive), 2u) << drive;
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(VOGETDRIVETYPE(nullptr, "\\\\SERVER\\SHARE"), 1u);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("The root path is invalid or does not exist !", 0), 0u);

    rec.clear();
    EXPECT_TRUE(VOISDRIVEREADY(nullptr, "Z"));
    EXPECT_TRUE(rec.boxes.empty());
    // Points Q at a folder that does not exist, which stands for a drive that is not ready.
    kv::set_drive_root('Q', "/no/such/mount/point");
    // Yes checks the drive again and No gives up, so two boxes appear before FALSE comes back.
    rec.answer(mb::IDYES).answer(mb::IDNO);
    EXPECT_FALSE(VOISDRIVEREADY(nullptr, "Q"));
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].caption, "Not Ready");
    EXPECT_EQ(rec.boxes[0].text, "Driver : Q: Is not ready! Try again ?");
    kv::set_drive_root('Q', "");
}
