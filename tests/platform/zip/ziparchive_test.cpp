#include "platform/zip/ziparchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <zip.h>

namespace {

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Writes an archive with raw entry names as given (links marked as Unix links).
void craft(const std::string& zipPath, const std::vector<std::pair<std::string, std::string>>& entries,
           const std::string& linkName = {}) {
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        char* copy = static_cast<char*>(malloc(bytes.size() + 1));
        memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* s = zip_source_buffer(z, copy, bytes.size(), 1);
        const zip_int64_t idx = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
        ASSERT_GE(idx, 0) << name;
        if (name == linkName)
            zip_file_set_external_attributes(z, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace

TEST(ZipArchive, RoundTripReplacesFilesAndKeepsBytes) {
    QTemporaryDir src, dst;
    const std::string s = src.path().toStdString(), d = dst.path().toStdString();
    std::string binary(70000, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 31 % 251);
    put(s + "/G_A.DU2", binary);
    put(s + "/G_A.FPT", "memo");
    put(d + "/G_A.DU2", "old content that must go");
    const std::string zip = s + "/TEMP.zip";
    ASSERT_TRUE(kvzip::compress(zip, {{"G_A.DU2", s + "/G_A.DU2"}, {"G_A.FPT", s + "/G_A.FPT"}}).ok);

    std::vector<std::string> names;
    ASSERT_TRUE(kvzip::list(zip, names).ok);
    EXPECT_EQ(names, (std::vector<std::string>{"G_A.DU2", "G_A.FPT"}));

    size_t last = 0;
    ASSERT_TRUE(kvzip::extract_all(zip, d, [&](size_t done, size_t) { last = done; }).ok);
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(slurp(d + "/G_A.DU2"), binary);
    EXPECT_EQ(slurp(d + "/G_A.FPT"), "memo");
    // No temporary file is left beside the targets.
    QDir dir(dst.path());
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(ZipArchive, ExtractReplacesAFileOfAnotherCase) {
    QTemporaryDir src, dst;
    const std::string s = src.path().toStdString(), d = dst.path().toStdString();
    put(s + "/x", "new");
    put(d + "/g_kontro.du2", "old");
    ASSERT_TRUE(kvzip::compress(s + "/a.zip", {{"G_KONTRO.DU2", s + "/x"}}).ok);
    ASSERT_TRUE(kvzip::extract_all(s + "/a.zip", d).ok);
    EXPECT_EQ(slurp(d + "/g_kontro.du2"), "new");
    EXPECT_FALSE(exists(d + "/G_KONTRO.DU2"));
}

TEST(ZipArchive, AFailedCompressKeepsTheOldArchive) {
    QTemporaryDir src;
    const std::string s = src.path().toStdString();
    put(s + "/a", "a");
    ASSERT_TRUE(kvzip::compress(s + "/b.zip", {{"a", s + "/a"}}).ok);
    const std::string before = slurp(s + "/b.zip");
    const kvzip::Result r = kvzip::compress(s + "/b.zip", {{"a", s + "/a"}, {"missing", s + "/missing"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.entry, s + "/missing");
    EXPECT_EQ(slurp(s + "/b.zip"), before);
    EXPECT_FALSE(kvzip::compress(s + "/c.zip", {}).ok);
    EXPECT_FALSE(exists(s + "/c.zip"));
}

TEST(ZipArchive, EntryNamesOutsideTheTargetAreUnsafe) {
    struct Case { const char* name; bool safe; };
    const Case cases[] = {
        {"G_JURNAL.DU2", true}, {"sub/G_A.DU2", true}, {"sub\\G_A.DU2", true}, {"sub/", true},
        {"../evil", false}, {"a/../../evil", false}, {"..\\evil", false}, {"/etc/passwd", false},
        {"\\evil", false}, {"C:\\evil", false}, {"c:evil", false}, {"", false}, {"a//b", false},
        {"./a", false}, {"..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(kvzip::entry_name_is_safe(c.name), c.safe) << c.name;
}

TEST(ZipArchive, CraftedArchivesAreRefusedBeforeAnythingIsWritten) {
    struct Case { std::vector<std::pair<std::string, std::string>> entries; std::string link; std::string bad; };
    const std::vector<Case> cases = {
        {{{"G_A.DU2", "a"}, {"../evil.txt", "x"}}, "", "../evil.txt"},
        {{{"G_A.DU2", "a"}, {"/tmp/kv_zip_abs_evil.txt", "x"}}, "", "/tmp/kv_zip_abs_evil.txt"},
        {{{"G_A.DU2", "a"}, {"sub/../../evil.txt", "x"}}, "", "sub/../../evil.txt"},
        {{{"G_A.DU2", "a"}, {"lnk", "/etc"}}, "lnk", "lnk"},
    };
    for (const auto& c : cases) {
        QTemporaryDir work;
        const std::string w = work.path().toStdString();
        ::mkdir((w + "/target").c_str(), 0777);
        craft(w + "/bad.zip", c.entries, c.link);
        const kvzip::Result r = kvzip::extract_all(w + "/bad.zip", w + "/target");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.entry, c.bad);
        EXPECT_FALSE(exists(w + "/target/G_A.DU2")) << "nothing is written";
        EXPECT_FALSE(exists(w + "/evil.txt"));
        EXPECT_FALSE(exists("/tmp/kv_zip_abs_evil.txt"));
        EXPECT_FALSE(exists(w + "/target/lnk"));
    }
}

TEST(ZipArchive, AnExistingLinkedFolderLevelIsNotFollowed) {
    QTemporaryDir work, outside;
    const std::string w = work.path().toStdString();
    ::mkdir((w + "/target").c_str(), 0777);
    ASSERT_EQ(::symlink(outside.path().toStdString().c_str(), (w + "/target/sub").c_str()), 0);
    craft(w + "/a.zip", {{"sub/x.txt", "x"}});
    EXPECT_FALSE(kvzip::extract_all(w + "/a.zip", w + "/target").ok);
    EXPECT_FALSE(exists(outside.path().toStdString() + "/x.txt"));
}

TEST(ZipArchive, DamagedOrMissingArchiveFails) {
    QTemporaryDir work;
    const std::string w = work.path().toStdString();
    put(w + "/bad.zip", "this is not a zip");
    EXPECT_FALSE(kvzip::extract_all(w + "/bad.zip", w).ok);
    EXPECT_FALSE(kvzip::extract_all(w + "/none.zip", w).ok);
}
