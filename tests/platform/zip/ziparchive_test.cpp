/*
 * Runs kvzip's packing, listing and unpacking on real files in temporary folders, checking both
 * the returned Result and what is on disk afterwards. Archives come from kvzip::compress where an
 * ordinary one will do; craft and zeros_zip build theirs with libzip directly, to get hostile
 * names, links and very large or very many entries. The refusal tests mostly set up a target, run
 * the call, then compare the target with its earlier state or look for files that must not exist.
 * The free-space probe is state kvzip keeps between calls, so the tests that replace it hold a
 * ProbeReset.
 */
#include "platform/zip/ziparchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <zip.h>

namespace {

// A file that cannot be opened reads as no bytes, the same as an empty one, so tests that care
// about presence ask exists() as well.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// lstat looks at the name itself and does not follow it, so a link counts as present even when its
// target is gone.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Writes an archive with raw entry names as given (links marked as Unix links).
void craft(const std::string& zipPath, const std::vector<std::pair<std::string, std::string>>& entries,
           const std::string& linkName = {}) {
    // The ASSERT_ macros need a function returning void. A failure here leaves this helper and
    // marks the test failed, but the calling test still carries on.
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        // libzip reads the source when the archive is closed, after this loop has ended, so each
        // entry needs bytes of its own. The last argument of zip_source_buffer, 1, hands the block
        // to libzip, which releases it with free; hence malloc and not new. The extra byte keeps
        // the request above zero for an entry without content.
        char* copy = static_cast<char*>(malloc(bytes.size() + 1));
        memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* s = zip_source_buffer(z, copy, bytes.size(), 1);
        const zip_int64_t idx = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
        ASSERT_GE(idx, 0) << name;
        // Unix keeps the file mode in the upper 16 bits of the external attributes, hence the
        // shift. For a link the entry's bytes are the path it points to, so {"lnk", "/etc"}
        // becomes a link to /etc.
        if (name == linkName)
            zip_file_set_external_attributes(z, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace

// The target already holds a G_A.DU2 with other content and no G_A.FPT, so one unpack covers both
// replacing a file and creating one.
TEST(ZipArchive, RoundTripReplacesFilesAndKeepsBytes) {
    QTemporaryDir src, dst;
    const std::string s = src.path().toStdString(), d = dst.path().toStdString();
    std::string binary(70000, '\0');
    // The values run from 0 to 250 and repeat every 251 bytes, so zero bytes and bytes above 127
    // both occur. As 251 shares no factor with the usual power-of-two buffer sizes, a block of
    // 4,096 bytes lost or written twice would shift the pattern and show up in the comparison.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 31 % 251);
    put(s + "/G_A.DU2", binary);
    put(s + "/G_A.FPT", "memo");
    put(d + "/G_A.DU2", "old content that must go");
    const std::string zip = s + "/TEMP.zip";
    ASSERT_TRUE(kvzip::compress(zip, {{"G_A.DU2", s + "/G_A.DU2"}, {"G_A.FPT", s + "/G_A.FPT"}}).ok);

    std::vector<std::string> names;
    ASSERT_TRUE(kvzip::list(zip, names).ok);
    // The listing keeps the order in which the files were handed to compress.
    EXPECT_EQ(names, (std::vector<std::string>{"G_A.DU2", "G_A.FPT"}));

    size_t last = 0;
    // The callback's first argument counts finished entries, so its last call must report 2 for
    // this archive.
    ASSERT_TRUE(kvzip::extract_all(zip, d, [&](size_t done, size_t) { last = done; }).ok);
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(slurp(d + "/G_A.DU2"), binary);
    EXPECT_EQ(slurp(d + "/G_A.FPT"), "memo");
    // No temporary file is left beside the targets.
    QDir dir(dst.path());
    // The Hidden filter is needed for a leftover whose name starts with a dot to be counted.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// On a file system that tells case apart, G_KONTRO.DU2 and g_kontro.du2 could stand side by side
// as two tables. Unpacking has to find the existing name whatever its case and put the new bytes
// under that spelling.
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

// The first file of the failing call can be read and the second cannot, so the failure comes with
// good input already at hand. The old archive must still match byte for byte.
TEST(ZipArchive, AFailedCompressKeepsTheOldArchive) {
    QTemporaryDir src;
    const std::string s = src.path().toStdString();
    put(s + "/a", "a");
    ASSERT_TRUE(kvzip::compress(s + "/b.zip", {{"a", s + "/a"}}).ok);
    const std::string before = slurp(s + "/b.zip");
    const kvzip::Result r = kvzip::compress(s + "/b.zip", {{"a", s + "/a"}, {"missing", s + "/missing"}});
    EXPECT_FALSE(r.ok);
    // For a source that cannot be read, entry carries the path on disk, not the name it would have
    // had in the archive.
    EXPECT_EQ(r.entry, s + "/missing");
    EXPECT_EQ(slurp(s + "/b.zip"), before);
    // An empty list of files is a failure too, and it leaves no archive behind.
    EXPECT_FALSE(kvzip::compress(s + "/c.zip", {}).ok);
    EXPECT_FALSE(exists(s + "/c.zip"));
}

// A backslash counts as a separator just like a slash, so "..\evil" is refused and "sub\G_A.DU2"
// accepted. One trailing slash, as folder entries have, is allowed, but an empty level inside the
// name ("a//b"), a "." level or a drive prefix, even without a slash after it ("c:evil"), is not.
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

// Each archive starts with a harmless G_A.DU2 and has the bad entry second. An unpack that checked
// names one by one as it wrote would leave G_A.DU2 behind, so its absence shows that the whole
// list is checked first.
TEST(ZipArchive, CraftedArchivesAreRefusedBeforeAnythingIsWritten) {
    // link names the entry that craft marks as a Unix link; bad is the entry the refusal must
    // report.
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
        // From the target folder, both "../evil.txt" and "sub/../../evil.txt" would land here, one
        // level above it.
        EXPECT_FALSE(exists(w + "/evil.txt"));
        EXPECT_FALSE(exists("/tmp/kv_zip_abs_evil.txt"));
        EXPECT_FALSE(exists(w + "/target/lnk"));
    }
}

// The name "sub/x.txt" is acceptable in itself, so the name check cannot catch this. The refusal
// has to come from looking at the folder levels already on disk, where sub is a link leading out
// of the target.
TEST(ZipArchive, AnExistingLinkedFolderLevelIsNotFollowed) {
    QTemporaryDir work, outside;
    const std::string w = work.path().toStdString();
    ::mkdir((w + "/target").c_str(), 0777);
    ASSERT_EQ(::symlink(outside.path().toStdString().c_str(), (w + "/target/sub").c_str()), 0);
    craft(w + "/a.zip", {{"sub/x.txt", "x"}});
    EXPECT_FALSE(kvzip::extract_all(w + "/a.zip", w + "/target").ok);
    EXPECT_FALSE(exists(outside.path().toStdString() + "/x.txt"));
}

// Content that is no archive and a path that does not exist both come back as a failed Result.
TEST(ZipArchive, DamagedOrMissingArchiveFails) {
    QTemporaryDir work;
    const std::string w = work.path().toStdString();
    put(w + "/bad.zip", "this is not a zip");
    EXPECT_FALSE(kvzip::extract_all(w + "/bad.zip", w).ok);
    EXPECT_FALSE(kvzip::extract_all(w + "/none.zip", w).ok);
}

namespace {

// An archive of `entries` entries of `each` zero bytes apiece, named E000001.DU2 on,
// deflated: a few bytes of archive stand for much data.
void zeros_zip(const std::string& zipPath, int entries, uint64_t each) {
    // State of one generated entry: size is how many zeros it yields in total, at how many have
    // been handed out since the last open.
    struct Zeros {
        uint64_t size, at = 0;
    };
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (int i = 1; i <= entries; ++i) {
        zip_source_t* s = nullptr;
        // An entry without content needs no generator; a buffer source of length 0 does, with
        // nothing for libzip to free.
        if (each == 0) {
            s = zip_source_buffer(z, nullptr, 0, 0);
        } else {
            // On the heap because libzip calls the function from zip_close, long after this round
            // of the loop. The ZIP_SOURCE_FREE command deletes it.
            auto* state = new Zeros{each};
            s = zip_source_function(
                z,
                [](void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd) -> zip_int64_t {
                    auto* zs = static_cast<Zeros*>(ud);
                    switch (cmd) {
                    // Starting again from 0 lets libzip open the same source more than once and
                    // get the full content each time.
                    case ZIP_SOURCE_OPEN: zs->at = 0; return 0;
                    case ZIP_SOURCE_READ: {
                        // Once at reaches size this gives 0, which libzip takes as the end of the
                        // data. The minimum also keeps the last block from running past the stated
                        // size.
                        const zip_uint64_t n = std::min<zip_uint64_t>(len, zs->size - zs->at);
                        std::memset(data, 0, n);
                        zs->at += n;
                        return static_cast<zip_int64_t>(n);
                    }
                    case ZIP_SOURCE_CLOSE: return 0;
                    case ZIP_SOURCE_STAT: {
                        auto* st = static_cast<zip_stat_t*>(data);
                        zip_stat_init(st);
                        st->size = zs->size;
                        // libzip trusts only the fields flagged as valid; the size is the one
                        // thing known here.
                        st->valid |= ZIP_STAT_SIZE;
                        return sizeof(zip_stat_t);
                    }
                    case ZIP_SOURCE_FREE: delete zs; return 0;
                    case ZIP_SOURCE_SUPPORTS:
                        // The list ends with -1. Seeking is not in it, so libzip has to read the
                        // source from front to back.
                        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                              ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
                    default: return -1;
                    }
                },
                state);
        }
        ASSERT_NE(s, nullptr);
        char name[32];
        std::snprintf(name, sizeof name, "E%06d.DU2", i);
        const zip_int64_t idx = zip_file_add(z, name, s, ZIP_FL_ENC_RAW);
        ASSERT_GE(idx, 0);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), each == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    // The generators run here: until the close, no entry has been compressed or written.
    ASSERT_EQ(zip_close(z), 0);
}

// Every entry of the folder, with its bytes.
std::map<std::string, std::string> image_of(const std::string& folder) {
    // Keyed by name, so two images compare equal whatever order the folder is listed in. Hidden
    // entries are included so that a leftover work file makes the images differ.
    std::map<std::string, std::string> out;
    for (const QString& f : QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        out[f.toStdString()] = slurp(folder + "/" + f.toStdString());
    return out;
}

// Takes the replaced probe away when the test ends, also when an ASSERT_ leaves it early.
// Otherwise later tests would get made-up figures from a lambda that refers to variables already
// gone.
struct ProbeReset {
    ~ProbeReset() { kvzip::set_free_space_probe({}); }
};

}  // namespace

// A look-up of a name costs the same however many files the folder holds: an archive
// of 100,000 empty entries unpacks in seconds, every file there.
TEST(ZipArchive, AHundredThousandEmptyEntriesUnpackWhole) {
    QTemporaryDir work;
    const std::string w = work.path().toStdString();
    ::mkdir((w + "/target").c_str(), 0777);
    zeros_zip(w + "/many.zip", 100000, 0);
    // The time is printed but not checked, so a slow machine does not fail the test.
    const auto started = std::chrono::steady_clock::now();
    const kvzip::Result r = kvzip::extract_all(w + "/many.zip", w + "/target");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(r.ok) << r.error << " " << r.entry;
    EXPECT_EQ(QDir(QString::fromStdString(w + "/target")).entryList(QDir::Files).size(), 100000);
    EXPECT_TRUE(exists(w + "/target/E000001.DU2"));
    EXPECT_TRUE(exists(w + "/target/E100000.DU2"));
    std::printf("100,000 empty entries unpacked in %.1f s\n", took);
}

// What an archive states or holds beyond a real data set, or beyond the free space
// with room to spare, is refused before anything is written: the files in place stay
// byte for byte, and nothing is left beside them.
TEST(ZipArchive, AnEntryBeyondTheLimitOrTheFreeSpaceIsRefusedWithNothingChanged) {
    ProbeReset reset;
    QTemporaryDir work;
    const std::string w = work.path().toStdString();
    const std::string target = w + "/target";
    ::mkdir(target.c_str(), 0777);
    put(target + "/E000001.DU2", "the table in place");
    put(target + "/G_KONTRO.DU2", "control");
    // Covers a file the archives would replace (E000001.DU2) and one they do not contain
    // (G_KONTRO.DU2).
    const auto before = image_of(target);
    // Three entries of 60 MB of zeros (60 KB of archive each).
    zeros_zip(w + "/sixty.zip", 3, uint64_t(60) << 20);
    // The same stating 3,000 MB for its last entry, and stating 1 KB for it.
    auto restated = [&](const std::string& name, uint32_t size) {
        std::string raw = slurp(w + "/sixty.zip");
        size_t at = std::string::npos;
        // Each entry has a header in the central directory starting with these four bytes. The
        // loop keeps the last match, which belongs to the third entry.
        for (size_t p = raw.find("PK\x01\x02"); p != std::string::npos; p = raw.find("PK\x01\x02", p + 4)) at = p;
        // The uncompressed size sits 24 bytes into that header, four bytes with the lowest first:
        // 1,024 becomes 00 04 00 00, and 3000 << 20 = 0xBB800000 becomes 00 00 80 BB. The
        // replacement has the same length, so no offset in the archive moves, and the compressed
        // data stays as it was.
        const char le[4] = {char(size & 0xff), char(size >> 8 & 0xff), char(size >> 16 & 0xff), char(size >> 24 & 0xff)};
        raw.replace(at + 24, 4, le, 4);
        put(w + "/" + name, raw);
        return w + "/" + name;
    };
    const std::string bomb = restated("bomb.zip", 3000u << 20);
    const std::string liar = restated("liar.zip", 1024);
    struct Case {
        const char* name;
        std::string zip;
        uint64_t free;  // what the disk has free; 0: as it is
        const char* error;
    };
    // The untouched archive unpacks to 3 x 60 = 180 MB. With 150 MB free it does not fit; with 200
    // MB it would, but the 20 MB left over is too little to spare, so that is refused as well.
    const std::vector<Case> cases = {
        {"an entry stating 3,000 MB", bomb, 0, "entry too large"},
        {"an entry holding more than it states", liar, 0, "damaged entry: more data than stated"},
        {"more than the free space", w + "/sixty.zip", uint64_t(150) << 20, "not enough disk space"},
        {"the free space without room to spare", w + "/sixty.zip", uint64_t(200) << 20, "not enough disk space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> probed;
        // Set anew for each case, because the lambda refers to this round's variables and must not
        // be called after the round ends.
        if (c.free != 0)
            kvzip::set_free_space_probe([&](const std::string& f) {
                probed.push_back(f);
                return c.free;
            });
        else
            kvzip::set_free_space_probe({});
        const kvzip::Result r = kvzip::extract_all(c.zip, target);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error) << r.entry;
        // In the archive that understates its last size the first two entries are good, so this
        // also shows that they do not replace anything when a later entry fails.
        EXPECT_EQ(image_of(target), before);
        std::printf("%s: refused as \"%s\" (%s), nothing written\n", c.name, r.error.c_str(), r.entry.c_str());
    }
    // With room enough it unpacks.
    kvzip::set_free_space_probe([](const std::string&) { return uint64_t(1) << 40; });
    EXPECT_TRUE(kvzip::extract_all(w + "/sixty.zip", target).ok);
    // Checks the size alone, 62,914,560 bytes, without loading the file into memory.
    EXPECT_EQ(QFileInfo(QString::fromStdString(target + "/E000003.DU2")).size(), qint64(60) << 20);
}

// Declared sizes can lie and other writers share the disk: the free space is looked at
// again while writing, and a disk that fills stops the unpack as a full disk, with the
// files in place as they were and no work file left.
TEST(ZipArchive, ADiskThatFillsWhileUnpackingStopsAsFullWithTheFilesInPlaceKept) {
    ProbeReset reset;
    QTemporaryDir work;
    const std::string w = work.path().toStdString();
    const std::string target = w + "/target";
    ::mkdir(target.c_str(), 0777);
    put(target + "/E000001.DU2", "the table in place");
    put(target + "/E000002.DU2", "another table");
    const auto before = image_of(target);
    zeros_zip(w + "/sixty.zip", 3, uint64_t(60) << 20);
    // Counts how often the free space is asked for, so the probe can answer the first check
    // differently from the later ones.
    int calls = 0;
    // Room for it all when the entries are checked; then another writer fills the disk.
    kvzip::set_free_space_probe([&](const std::string&) {
        // 100 MB is less than the 180 MB the archive unpacks to, yet the run must succeed: the
        // looks taken while writing do not ask for room for the whole archive again.
        return ++calls == 1 ? uint64_t(1) << 40 : uint64_t(100) << 20 ;
    });
    kvzip::Result r = kvzip::extract_all(w + "/sixty.zip", target);
    EXPECT_TRUE(r.ok) << "100 MB still free is room enough";
    // Without this reset the first look of the second run would already see 30 MB, and the archive
    // would be turned down up front instead of stopping midway.
    calls = 0;
    kvzip::set_free_space_probe([&](const std::string&) { return ++calls == 1 ? uint64_t(1) << 40 : uint64_t(30) << 20; });
    // The first run succeeded and overwrote both tables with zeros and added E000003.DU2. Putting
    // the folder back lets the image taken at the start serve again.
    put(target + "/E000001.DU2", "the table in place");
    put(target + "/E000002.DU2", "another table");
    ::unlink((target + "/E000003.DU2").c_str());
    r = kvzip::extract_all(w + "/sixty.zip", target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "disk full");
    EXPECT_EQ(r.entry, "E000001.DU2");
    EXPECT_EQ(image_of(target), before);
    // Shows that the refusal came from a look taken after the first one.
    EXPECT_GT(calls, 1);
}

// An archive, a file to pack or a target folder that is no plain file (a pipe, a link
// to a file or folder elsewhere) is refused at once as such: nothing blocks, nothing
// outside is read as the tables or written.
TEST(ZipArchive, WhatIsNoPlainFileIsRefusedWithoutBlocking) {
    QTemporaryDir work, outside;
    const std::string w = work.path().toStdString(), o = outside.path().toStdString();
    put(w + "/G_A.DU2", "table");
    // A sound archive, so the cases that reach it through a link, or unpack it into a linked
    // folder, can fail only because of the link.
    ASSERT_TRUE(kvzip::compress(w + "/real.zip", {{"G_A.DU2", w + "/G_A.DU2"}}).ok);
    put(o + "/secret.DU2", "not the books");
    ::mkdir((w + "/target").c_str(), 0777);
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here.
    ASSERT_EQ(::mkfifo((w + "/pipe.zip").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((w + "/real.zip").c_str(), (w + "/link.zip").c_str()), 0);
    ASSERT_EQ(::symlink(o.c_str(), (w + "/linked-target").c_str()), 0);
    ASSERT_EQ(::symlink((o + "/secret.DU2").c_str(), (w + "/G_B.DU2").c_str()), 0);
    ASSERT_EQ(::mkfifo((w + "/G_C.DU2").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<kvzip::Result()> run;
    };
    // The slash after linked-target matters: with it, the system resolves the link even for lstat
    // and reports a plain folder. The target must be recognised as a link all the same.
    const std::vector<Case> cases = {
        {"an archive that is a pipe", [&] { return kvzip::extract_all(w + "/pipe.zip", w + "/target"); }},
        {"an archive that is a link", [&] { return kvzip::extract_all(w + "/link.zip", w + "/target"); }},
        {"a target folder that is a link", [&] { return kvzip::extract_all(w + "/real.zip", w + "/linked-target/"); }},
        {"a file to pack that is a link", [&] { return kvzip::compress(w + "/out.zip", {{"G_B.DU2", w + "/G_B.DU2"}}); }},
        {"a file to pack that is a pipe", [&] { return kvzip::compress(w + "/out.zip", {{"G_C.DU2", w + "/G_C.DU2"}}); }},
        {"a listing of an archive that is a pipe", [&] {
             std::vector<std::string> names;
             return kvzip::list(w + "/pipe.zip", names);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        const kvzip::Result r = c.run();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "not a plain file");
        // A call that waited for good would hang the test before this line; the limit catches one
        // that waits a while and then gives up.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 5.0);
    }
    EXPECT_FALSE(exists(w + "/out.zip"));
    // This is where G_A.DU2 would have appeared had the linked target folder been followed.
    EXPECT_FALSE(exists(o + "/G_A.DU2"));
    EXPECT_TRUE(QDir(QString::fromStdString(w + "/target")).isEmpty());
    EXPECT_EQ(slurp(o + "/secret.DU2"), "not the books");
}
