// The mount table read for the data folder: which file systems keep byte-range locks to
// one computer, and the mount a folder lies on.
#include <gtest/gtest.h>

#include <fstream>

#include "util/mounts.h"

namespace {

// A mountinfo text of several kinds of mount, as the kernel writes it.
const char* const kTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "40 22 0:35 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:20 - fuse.gvfsd-fuse gvfsd-fuse "
    "rw,user_id=1000,group_id=1000\n"
    "41 22 0:36 / /mnt/ssh rw,nosuid,nodev,relatime shared:21 - fuse.sshfs me@host:/srv rw,user_id=0,group_id=0\n"
    "42 22 0:37 / /mnt/bound rw,nosuid,nodev,relatime - fuse /srv/data rw,user_id=0,group_id=0,default_permissions\n"
    "43 22 0:38 / /mnt/smb rw,relatime shared:22 - cifs //server/kantor rw,vers=3.1.1,cache=strict,username=a,uid=0\n"
    "44 22 0:39 / /mnt/smbnobrl rw,relatime shared:23 - cifs //server/kantor rw,vers=3.1.1,nobrl,uid=0\n"
    "45 22 0:40 / /mnt/nfs rw,relatime shared:24 - nfs server:/export rw,vers=3,nolock,proto=tcp\n"
    "46 22 0:41 / /mnt/nfs4 rw,relatime shared:25 - nfs4 server:/export rw,vers=4.2,local_lock=all\n"
    "47 22 0:42 / /mnt/nfsok rw,relatime shared:26 - nfs4 server:/export rw,vers=4.2,local_lock=none\n"
    "48 22 0:43 / /mnt/nfsflock rw,relatime shared:27 - nfs server:/export rw,vers=3,local_lock=flock\n"
    "49 22 0:44 / /mnt/with\\040blank rw,relatime - ext4 /dev/sdb1 rw\n"
    "50 42 0:45 / /mnt/bound/inner rw,relatime - ext4 /dev/sdc1 rw\n"
    "not a mount line\n";

// Each row takes the path a data folder takes: the table is parsed, mount_of finds the mount,
// judge decides whether locks reach other computers, and local_locks_text words the result.
TEST(Mounts, EachKindOfMountIsJudgedByWhetherItsLocksReachOtherComputers) {
    const std::vector<mounts::Mount> table = mounts::parse_mountinfo(kTable);
    // The text has thirteen lines; the last is no mount line and is dropped without spoiling the
    // others.
    ASSERT_EQ(table.size(), 12u);
    struct Case {
        const char* folder;
        // The mount point after decoding: the table writes a blank as \040, so the row expects
        // "/mnt/with blank".
        const char* point;
        mounts::Reach reach;
        const char* kind;
        const char* why;  // a piece of the English reason, for LocalOnly
    };
    // The deepest mount that holds the folder wins: "/mnt/bound/inner/PT" lies below "/",
    // "/mnt/bound" and "/mnt/bound/inner", and the last is taken. Whole path parts must match, so
    // "/mnt/boundless" is not below "/mnt/bound" and falls back to "/". For network mounts the
    // options decide: CIFS reaches unless nobrl is set, and NFS stays local with nolock or
    // local_lock=all. With local_lock=flock just the flock kind is local, so byte-range locks
    // still reach the server.
    const Case cases[] = {
        {"/home/ana/KVDATA/PT/2026", "/", mounts::Reach::Reaches, "a local disk (ext4)", ""},
        {"/run/user/1000/gvfs/smb-share:server=s,share=kantor/PT/2026", "/run/user/1000/gvfs",
         mounts::Reach::LocalOnly, "a desktop (gvfs) mount", "gvfs"},
        {"/mnt/ssh/PT", "/mnt/ssh", mounts::Reach::LocalOnly, "sshfs", "sshfs"},
        {"/mnt/bound/PT/2026", "/mnt/bound", mounts::Reach::LocalOnly, "FUSE file system", "FUSE"},
        {"/mnt/smb/PT/2026", "/mnt/smb", mounts::Reach::Reaches, "CIFS", ""},
        {"/mnt/smbnobrl/PT/2026", "/mnt/smbnobrl", mounts::Reach::LocalOnly, "CIFS", "nobrl"},
        {"/mnt/nfs/PT", "/mnt/nfs", mounts::Reach::LocalOnly, "NFS", "nolock"},
        {"/mnt/nfs4/PT", "/mnt/nfs4", mounts::Reach::LocalOnly, "NFS", "local_lock=all"},
        {"/mnt/nfsok/PT", "/mnt/nfsok", mounts::Reach::Reaches, "NFS", ""},
        {"/mnt/nfsflock/PT", "/mnt/nfsflock", mounts::Reach::Reaches, "NFS", ""},
        {"/mnt/with blank/PT", "/mnt/with blank", mounts::Reach::Reaches, "a local disk (ext4)", ""},
        {"/mnt/bound/inner/PT", "/mnt/bound/inner", mounts::Reach::Reaches, "a local disk (ext4)", ""},
        {"/mnt/boundless/PT", "/", mounts::Reach::Reaches, "a local disk (ext4)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const mounts::Mount* m = mounts::mount_of(table, c.folder);
        // The mount is read through this pointer next, so a missing one ends the test instead of
        // crashing it.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->point, c.point);
        const mounts::Judgement j = mounts::judge(*m);
        EXPECT_EQ(j.reach, c.reach);
        EXPECT_EQ(j.kind, c.kind);
        // The last argument picks the language: true for English, false for Indonesian.
        const std::string english = mounts::local_locks_text(c.folder, *m, j, true);
        const std::string indonesian = mounts::local_locks_text(c.folder, *m, j, false);
        // No text means nothing to warn about. These rows have no reason to look for, so they
        // leave the loop before the checks on the wording.
        if (c.reach == mounts::Reach::Reaches) {
            EXPECT_TRUE(english.empty()) << english;
            EXPECT_TRUE(indonesian.empty());
            continue;
        }
        // Said with the folder, the mount's type and options, why, what to change, and
        // that a lone workstation may go on.
        EXPECT_NE(english.find(c.why), std::string::npos) << english;
        EXPECT_NE(english.find(std::string("\"") + c.folder + "\""), std::string::npos) << english;
        // Type and options are compared with the parsed mount, not with fixed words, so the rows
        // need not repeat them.
        EXPECT_NE(english.find(m->fstype), std::string::npos) << english;
        EXPECT_NE(english.find("options " + m->options), std::string::npos) << english;
        EXPECT_NE(english.find("To share the folder between computers, "), std::string::npos) << english;
        EXPECT_NE(english.find("may work here alone"), std::string::npos) << english;
        EXPECT_NE(indonesian.find("Agar folder dapat dipakai bersama antar komputer, "), std::string::npos);
        EXPECT_NE(indonesian.find(std::string("\"") + c.folder + "\""), std::string::npos);
    }
}

// The program's own mount table, and one read from a file named for it.
TEST(Mounts, TheProcessMountTableNamesTheMountOfAFolder) {
    // This reads the table of the machine running the test. Its file system is unknown here, so
    // the type just has to be present.
    const mounts::Mount root = mounts::mount_of_folder("/");
    EXPECT_EQ(root.point, "/");
    EXPECT_FALSE(root.fstype.empty());
    const std::string file = ::testing::TempDir() + "/mountinfo-test";
    // The unnamed stream is closed at the end of the statement, so the whole table is on disk
    // before it is read.
    std::ofstream(file) << kTable;
    mounts::set_mountinfo_file(file);
    // The folder ends in a slash here, unlike the rows above, and must still find its mount.
    const mounts::Mount m = mounts::mount_of_folder("/mnt/smbnobrl/PT/2026/");
    // The replacement file is process-wide state. It is taken back and deleted before the checks,
    // which work on the copy in m, so a failed check leaves nothing behind.
    mounts::set_mountinfo_file("");
    std::remove(file.c_str());
    EXPECT_EQ(m.point, "/mnt/smbnobrl");
    EXPECT_EQ(m.source, "//server/kantor");
    EXPECT_EQ(mounts::judge(m).reach, mounts::Reach::LocalOnly);
}

}  // namespace
