// The gate's reason for a refusal, found at the refused call: a file or folder of
// another account (0600, 0000, a 0700 folder of another owner) is "no right to read",
// named as it is on disk, never "read-only"; a file that may be read but not written
// stays read-only; another account's file is neither replaced nor removed; and the cause
// said afterwards is the one the call met, even when what stands under the names has
// changed since.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/child_workstation.h"
#include "common/other_account.h"
#include "platform/runtime/own_file.h"

namespace {

namespace fs = std::filesystem;

std::string whole(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// What a call as the other account met: the errno, the gate's reason and its two texts.
struct Met {
    bool refused = false;
    int err = 0;
    ownfile::Why why = ownfile::Why::OTHER;
    std::string english, indonesian;
};

// Runs `call` (a gate call on `path`: TRUE when it went through) in a child process
// dropped to the account, bounded; what it met comes back through a pipe.
Met met_as(const otheraccount::Account& account, const std::string& path, const std::function<bool()>& call) {
    int link[2];
    EXPECT_EQ(::pipe(link), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(link[0]);
        std::string out;
        if (!otheraccount::become(account)) {
            out = "cannot become the account";
        } else if (call()) {
            out = "through";
        } else {
            const int e = errno;
            out = std::to_string(e) + "\n" + std::to_string(int(ownfile::why(path, e))) + "\n" +
                  ownfile::failure_text(path, e, true) + "\n" + ownfile::failure_text(path, e, false);
        }
        (void)!::write(link[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(link[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(link[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    ::close(link[0]);
    EXPECT_EQ(childws::wait_bounded(pid, 30000), 0);
    Met m;
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        const size_t nl = got.find('\n', from);
        lines.push_back(got.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    if (lines.size() == 4) {
        m.refused = true;
        m.err = std::stoi(lines[0]);
        m.why = ownfile::Why(std::stoi(lines[1]));
        m.english = lines[2];
        m.indonesian = lines[3];
    } else {
        EXPECT_EQ(got, "through") << "the child said";
    }
    return m;
}

class RefusalReason : public ::testing::Test {
protected:
    void SetUp() override {
        account = otheraccount::nobody();
        if (!account.refused.empty()) GTEST_SKIP() << account.refused;
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(tables);
        put(tables + "/G_JURNAL.DU2", "the books");
        put(tables + "/G_Perkir.du2", "the accounts");
        // The account's own data set: the folders and files are its.
        otheraccount::hand_over(dir.path().toStdString(), account);
    }

    otheraccount::Account account;
    QTemporaryDir dir;
    std::string tables = dir.path().toStdString() + "/PT Satu/2027/DU2DB";
};

TEST_F(RefusalReason, AnotherAccountsFileOrFolderIsNoRightToReadNamedAsOnDisk) {
    struct Case {
        const char* what;
        std::string foreign;  // made root's, with the mode
        unsigned mode;
        std::string path;     // what the call is for
        int flags;
        ownfile::Why why;
        std::string english, indonesian;  // what the texts must say, naming the path
    };
    const std::string table = tables + "/G_JURNAL.DU2", mixed = tables + "/G_Perkir.du2";
    const std::vector<Case> cases = {
        {"a table 0600 of another owner, read", table, 0600, table, O_RDONLY, ownfile::Why::NO_READ,
         "has no right to read the file " + table, "tidak berhak membaca file " + table},
        {"a table 0600 of another owner, written", table, 0600, table, O_RDWR, ownfile::Why::NO_READ,
         "has no right to read the file " + table, "tidak berhak membaca file " + table},
        {"a table 0000 of another owner (its name in mixed case)", mixed, 0000, mixed, O_RDWR,
         ownfile::Why::NO_READ, "has no right to read the file " + mixed, "tidak berhak membaca file " + mixed},
        {"the tables folder 0700 of another owner", tables, 0700, table, O_RDONLY, ownfile::Why::NO_READ,
         "has no right to open the folder " + tables + " ", "tidak berhak membuka folder " + tables + " "},
        {"a table 0644 of another owner, written: read-only", table, 0644, table, O_RDWR,
         ownfile::Why::READ_ONLY, "may not be written", "tidak boleh ditulis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        otheraccount::make_foreign(c.foreign, c.mode);
        const Met m = met_as(account, c.path, [&] {
            const int fd = ownfile::open(c.path, c.flags);
            if (fd >= 0) ::close(fd);
            return fd >= 0;
        });
        EXPECT_TRUE(m.refused);
        EXPECT_EQ(m.err, EACCES);
        EXPECT_EQ(int(m.why), int(c.why));
        EXPECT_NE(m.english.find(c.english), std::string::npos) << m.english;
        EXPECT_NE(m.indonesian.find(c.indonesian), std::string::npos) << m.indonesian;
        if (c.why == ownfile::Why::NO_READ) {
            EXPECT_EQ(m.english.find("read-only"), std::string::npos) << m.english;
            EXPECT_NE(m.english.find("Ask whoever manages the data folder"), std::string::npos) << m.english;
            EXPECT_NE(m.indonesian.find("Mintalah pengelola folder data"), std::string::npos) << m.indonesian;
        }
        otheraccount::hand_over(c.foreign, account);
        ::chmod(c.foreign.c_str(), fs::is_directory(c.foreign) ? 0755 : 0644);
    }
    // A file the account may read is read.
    otheraccount::make_foreign(table, 0644);
    EXPECT_FALSE(met_as(account, table, [&] {
                     std::string bytes;
                     return ownfile::read_all(table, bytes) && bytes == "the books";
                 }).refused);
}

// Another account's file in a folder this account may write is still not its to replace
// or remove: refused with the reason, the file as it was.
TEST_F(RefusalReason, AnotherAccountsFileIsNeitherReplacedNorRemoved) {
    const std::string table = tables + "/G_JURNAL.DU2", work = tables + "/G_JURNAL.TMP";
    put(work, "a new table");
    otheraccount::hand_over(work, account);
    otheraccount::make_foreign(table, 0600);
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"renamed over", [&] { return ownfile::rename(work, table); }},
        {"replaced", [&] { return ownfile::replace_name(work, table); }},
        {"removed", [&] { return ownfile::remove(table); }},
        {"copied over", [&] { return ownfile::copy_file(work, table); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        const Met m = met_as(account, table, call);
        EXPECT_TRUE(m.refused);
        EXPECT_EQ(int(m.why), int(ownfile::Why::NO_READ));
        EXPECT_NE(m.english.find("has no right to read the file " + table), std::string::npos) << m.english;
        EXPECT_EQ(whole(table), "the books");
        EXPECT_EQ(otheraccount::owner_and_mode(table), "0:" + std::to_string(0600));
        EXPECT_EQ(whole(work), "a new table");
    }
}

// The held tables folder exchanged for a link when a call below it is refused, and put
// back before the caller makes its text (the watch does it at the refusal): the text
// names the folder that stood in the way, not the file, and not nothing.
std::string g_folder, g_away;
void put_back(const ownfile::Refusal&) {
    fs::remove(g_folder);
    fs::rename(g_away, g_folder);
}

TEST(RefusalCause, TheCauseSaidIsTheOneTheCallMetThoughTheFolderIsBackSince) {
    QTemporaryDir dir;
    const std::string year = dir.path().toStdString() + "/2027", tables = year + "/DU2DB";
    fs::create_directories(tables);
    fs::create_directories(dir.path().toStdString() + "/outside");
    put(tables + "/JURNAL.RDO", "the record");
    ownfile::HeldFolder heldYear(year), heldTables(tables);
    ASSERT_TRUE(heldTables.held());
    g_folder = tables;
    g_away = tables + ".away";
    const std::string redo = tables + "/JURNAL.RDO";
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"open", [&] { const int fd = ownfile::open(redo, O_RDWR); if (fd >= 0) ::close(fd); return fd >= 0; }},
        {"made", [&] { const int fd = ownfile::open(redo + ".TMP", O_CREAT | O_EXCL | O_WRONLY); if (fd >= 0) ::close(fd); return fd >= 0; }},
        {"renamed", [&] { return ownfile::rename(redo, tables + "/JURNAL.OLD"); }},
        {"folder opened", [&] { const int fd = ownfile::open_folder(tables); if (fd >= 0) ::close(fd); return fd >= 0; }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        fs::rename(tables, g_away);
        fs::create_directory_symlink(dir.path().toStdString() + "/outside", tables);
        ownfile::set_refusal_watch(put_back);
        const ownfile::RefusalsSince since;
        const bool through = call();
        const int err = errno;
        ownfile::set_refusal_watch(nullptr);
        ASSERT_FALSE(through);
        ASSERT_TRUE(fs::is_directory(fs::symlink_status(tables))) << "the folder is back before the text is made";
        const ownfile::Refusal met = since.last();
        ASSERT_TRUE(met);
        EXPECT_TRUE(met.folder);
        EXPECT_EQ(met.named, tables);
        const std::string asked = what == std::string("made")            ? redo + ".TMP"
                                  : what == std::string("folder opened") ? tables
                                                                         : redo;
        const std::string said = ownfile::failure_text(asked, err, true);
        EXPECT_NE(said.find("The folder " + tables + " is not a plain folder"), std::string::npos) << said;
        EXPECT_NE(ownfile::refusal_text(met, false).find("Folder " + tables + " bukan folder biasa"), std::string::npos);
    }
    EXPECT_EQ(whole(redo), "the record");
}

}  // namespace
