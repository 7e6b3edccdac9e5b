/*
 * Exercises kvzip on archives built in temporary folders, checking both the returned Result and
 * what is really on disk afterwards. Archives whose entry names must be stored exactly as given
 * come from make_raw_zip, which lets libzip write an ordinary archive and then edits its bytes;
 * the other tests pack with kvzip itself. Tests of a refused unpacking pair the expected error
 * text with an empty target folder, because a refusal must leave nothing half unpacked. Each test
 * makes its own folders, so the tests share no changing state and need no order.
 */
#include "platform/zip/ziparchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file exists.
std::string read_whole(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Uses lstat so that a link counts as present even when its target does not exist; stat would
// report such a link as missing.
bool present(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

struct RawEntry {
    std::string name;
    std::string bytes;
    // When set, the entry is stored as a symbolic link and bytes holds the path it points to.
    bool link = false;
};

// An archive with the entry names stored exactly as given.
void make_raw_zip(const std::string& zipPath, const std::vector<RawEntry>& entries) {
    // Works in three passes: add the entries under unique temporary names, reopen the archive to
    // rename them, then patch the file's bytes for exact duplicates. A failed ASSERT leaves only
    // this helper, not the calling test.
    int err = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free, so it must come from malloc. The data is read only in zip_close, so a buffer
        // local to this loop would be gone by then. The extra byte keeps the request above zero
        // for an empty entry.
        char* copy = static_cast<char*>(malloc(e.bytes.size() + 1));
        memcpy(copy, e.bytes.data(), e.bytes.size());
        zip_source_t* s = zip_source_buffer(z, copy, e.bytes.size(), 1);
        // zip_file_add refuses a second entry of one name; rename afterwards for exact duplicates.
        const zip_int64_t idx = zip_file_add(z, ("tmp" + std::to_string(zip_get_num_entries(z, 0))).c_str(), s, 0);
        ASSERT_GE(idx, 0) << e.name;
        zip_set_file_compression(z, idx, ZIP_CM_STORE, 0);
        // The Unix file mode sits in the upper 16 bits of the external attributes; S_IFLNK there
        // is what marks the entry as a link.
        if (e.link) zip_file_set_external_attributes(z, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
    // Rename the placeholders in the raw bytes: names of equal length only, so the
    // placeholder is padded to the wanted name's length first.
    z = zip_open(zipPath.c_str(), 0, &err);
    ASSERT_NE(z, nullptr);
    for (size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(zip_file_rename(z, i, ("#" + std::to_string(i)).c_str(), 0), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Fails for an exact duplicate only: names differing in case, such as G_KONTRO.DU2 and
        // g_kontro.du2, are distinct to libzip and are stored directly.
        const int rc = zip_file_rename(z, i, entries[i].name.c_str(), ZIP_FL_ENC_RAW);
        if (rc != 0) {
            // libzip refuses a duplicate name: write the duplicate in the central directory later.
            ASSERT_EQ(zip_file_rename(z, i, std::string(entries[i].name.size(), '~').c_str(), 0), 0);
        }
    }
    ASSERT_EQ(zip_close(z), 0);
    // Put duplicate names in place byte by byte (both the local header and the
    // central directory carry the name).
    std::string raw = read_whole(zipPath);
    // Replacing a name by one of the same length keeps every offset in the archive valid. The
    // first entry of a given length claims all placeholders of that length, so a duplicated name
    // must not share its length with a different name earlier in the list.
    for (const auto& e : entries) {
        const std::string placeholder(e.name.size(), '~');
        size_t at = 0;
        while ((at = raw.find(placeholder, at)) != std::string::npos) {
            raw.replace(at, placeholder.size(), e.name);
            at += e.name.size();
        }
    }
    // The temporary stream is closed at the end of this statement, so the archive is complete on
    // disk when the function returns.
    std::ofstream(zipPath, std::ios::binary | std::ios::trunc) << raw;
}

const std::vector<std::string> kFour = {"G_KONTRO.DU2", "G_MAUANG.DU2", "G_PERKIR.DU2", "G_SUBLED.DU2"};

}  // namespace

// Matching ignores case, and the file takes the spelling from kFour: g_kontro.du2 becomes
// G_KONTRO.DU2. Wanted names missing from the root, here G_MAUANG.DU2 and G_SUBLED.DU2, are no
// error; they are just absent from found.
TEST(ZipSelect, OnlyTheWantedRootEntriesAreUnpackedUnderTheWantedSpelling) {
    QTemporaryDir src, dst;
    const std::string zip = src.path().toStdString() + "/EXPPERK.ZIP";
    const std::string d = dst.path().toStdString();
    make_raw_zip(zip, {{"g_kontro.du2", "kontro"},
                       {"README.TXT", "ignored"},
                       {"sub/G_MAUANG.DU2", "a folder level is not the root"},
                       {"G_Perkir.Du2", std::string(100000, 'p')}});
    std::vector<std::string> found;
    const kvzip::Result r = kvzip::extract_selected(zip, d, kFour, kvzip::kDefaultExtractCap, &found);
    ASSERT_TRUE(r.ok) << r.error << " " << r.entry;
    EXPECT_EQ(found, (std::vector<std::string>{"G_KONTRO.DU2", "G_PERKIR.DU2"}));
    // Hidden entries are listed too, so a leftover work file with a leading dot would fail the
    // comparison.
    EXPECT_EQ(QDir(dst.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"G_KONTRO.DU2", "G_PERKIR.DU2"}));
    EXPECT_EQ(read_whole(d + "/G_KONTRO.DU2"), "kontro");
    EXPECT_EQ(read_whole(d + "/G_PERKIR.DU2"), std::string(100000, 'p'));
}

TEST(ZipSelect, CraftedArchivesAreRefusedWholeWithNothingWritten) {
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        // Passed to extract_selected only; extract_all is called without a cap.
        uint64_t cap;
        const char* error;
        // The entry that must be blamed, in the archive's own spelling.
        const char* entry;
    };
    // Several cases put a good wanted entry before the bad one, so an unpacker that stops at the
    // bad entry and keeps the earlier file fails. In the oversized case the first 600 bytes fit
    // under 1000 and junk brings the sum to 1200, which shows that entries nobody asked for count
    // towards the cap as well.
    const std::vector<Case> cases = {
        {"parent level", {{"G_KONTRO.DU2", "k"}, {"../x", "evil"}}, 1 << 20, "entry outside the target folder", "../x"},
        {"deep parent", {{"a/../../x", "evil"}, {"G_KONTRO.DU2", "k"}}, 1 << 20, "entry outside the target folder",
         "a/../../x"},
        {"absolute", {{"G_KONTRO.DU2", "k"}, {"/tmp/x", "evil"}}, 1 << 20, "entry outside the target folder", "/tmp/x"},
        {"drive", {{"C:\\x", "evil"}}, 1 << 20, "entry outside the target folder", "C:\\x"},
        {"backslash parent", {{"..\\x", "evil"}}, 1 << 20, "entry outside the target folder", "..\\x"},
        {"link", {{"G_KONTRO.DU2", "/etc/passwd", true}}, 1 << 20, "entry is a link", "G_KONTRO.DU2"},
        {"unwanted link", {{"G_KONTRO.DU2", "k"}, {"x", "/etc", true}}, 1 << 20, "entry is a link", "x"},
        {"duplicate, other case", {{"G_KONTRO.DU2", "k"}, {"g_kontro.du2", "k2"}}, 1 << 20, "duplicate entry",
         "g_kontro.du2"},
        {"exact duplicate", {{"G_PERKIR.DU2", "a"}, {"G_PERKIR.DU2", "b"}}, 1 << 20, "duplicate entry",
         "G_PERKIR.DU2"},
        {"oversized", {{"G_KONTRO.DU2", std::string(600, 'k')}, {"junk", std::string(600, 'j')}}, 1000,
         "archive too large", "junk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir src, top;
        const std::string zip = src.path().toStdString() + "/a.zip";
        make_raw_zip(zip, c.entries);
        // Two levels below top, so that an escaping entry lands where the test can see it: both
        // ../x and a/../../x would end up as in/x.
        const std::string target = top.path().toStdString() + "/in/deep";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(target)));
        // Unpacking only some entries and unpacking all of them refuse alike (the whole
        // archive has a ceiling of its own, far above these).
        for (const bool all : {false, true}) {
            // Without the small cap, these 1200 bytes would simply be unpacked.
            if (all && std::string(c.error) == "archive too large") continue;
            SCOPED_TRACE(all ? "extract_all" : "extract_selected");
            const kvzip::Result r = all ? kvzip::extract_all(zip, target)
                                        : kvzip::extract_selected(zip, target, kFour, c.cap);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, c.error);
            EXPECT_EQ(r.entry, c.entry);
            EXPECT_TRUE(
                QDir(QString::fromStdString(target)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
            EXPECT_FALSE(present(top.path().toStdString() + "/in/x"));
            EXPECT_FALSE(present(top.path().toStdString() + "/x"));
        }
    }
}

// Entries that state more than the ceiling of a whole archive (or the free space of
// the target) are refused before anything is written: a few bytes of archive may
// state any size.
TEST(ZipSelect, UnpackingAllRefusesWhatItsEntriesStateBeyondTheCeiling) {
    QTemporaryDir src, dst;
    const std::string zip = src.path().toStdString() + "/bomb.zip";
    std::vector<RawEntry> entries;
    for (int i = 0; i < 20; ++i) entries.push_back({"E" + std::to_string(100 + i) + ".DU2", "x"});
    make_raw_zip(zip, entries);
    // Each entry's stated size in the central directory made almost 4 GB: 80 GB in all.
    std::string raw = read_whole(zip);
    // Little-endian 0xFFFFFFFE, one below 0xFFFFFFFF, which ZIP reserves to say that the real size
    // is in a Zip64 field.
    const char big[4] = {'\xfe', '\xff', '\xff', '\xff'};
    int patched = 0;
    // Each central directory header starts with this signature and holds the uncompressed size 24
    // bytes in. The local headers keep the true size of 1.
    for (size_t at = raw.find("PK\x01\x02"); at != std::string::npos; at = raw.find("PK\x01\x02", at + 4)) {
        raw.replace(at + 24, 4, big, 4);
        ++patched;
    }
    ASSERT_EQ(patched, 20);
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << raw;
    const kvzip::Result r = kvzip::extract_all(zip, dst.path().toStdString());
    EXPECT_FALSE(r.ok);
    // Which limit is hit first may depend on the free space of the machine, so any of the three
    // refusals passes.
    EXPECT_TRUE(r.error == "entry too large" || r.error == "archive too large" || r.error == "not enough disk space")
        << r.error;
    EXPECT_TRUE(QDir(dst.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A link planted in the target folder, under the name an earlier version used for its
// work file or under the target's own name, never carries the unpacked bytes outside.
TEST(ZipSelect, UnpackingAllNeverWritesThroughAPlantedLink) {
    QTemporaryDir src, top;
    const std::string zip = src.path().toStdString() + "/a.zip";
    const std::string payload = src.path().toStdString() + "/payload";
    std::ofstream(payload, std::ios::binary) << "from the archive";
    ASSERT_TRUE(kvzip::compress(zip, {{"G_JURNAL.DU2", payload}, {"G_JURNEX.DU2", payload}}).ok);
    const std::string t = top.path().toStdString();
    const std::string folder = t + "/data";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string outside1 = t + "/outside1", outside2 = t + "/outside2";
    std::ofstream(outside1) << "keep one";
    std::ofstream(outside2) << "keep two";
    // The unpacking runs in this same process, so the planted names carry the process id it would
    // use.
    const std::string pid = std::to_string(::getpid());
    ASSERT_EQ(::symlink(outside1.c_str(), (folder + "/.G_JURNAL.DU2.unz" + pid).c_str()), 0);
    // A hard link is a regular file to lstat, so refusing symbolic links alone would not protect
    // outside1; opening this name for truncation would empty it.
    ASSERT_EQ(::link(outside1.c_str(), (folder + "/.G_JURNEX.DU2.unz" + pid).c_str()), 0);
    ASSERT_EQ(::symlink(outside2.c_str(), (folder + "/G_JURNEX.DU2").c_str()), 0);
    const kvzip::Result r = kvzip::extract_all(zip, folder);
    // Planted links are no reason to refuse: the unpacking must succeed and leave the outside
    // files alone.
    ASSERT_TRUE(r.ok) << r.error << " " << r.entry;
    EXPECT_EQ(read_whole(outside1), "keep one");
    EXPECT_EQ(read_whole(outside2), "keep two");
    for (const char* name : {"/G_JURNAL.DU2", "/G_JURNEX.DU2"}) {
        struct stat st {};
        // lstat does not follow links, so a regular file here proves that the link planted as
        // G_JURNEX.DU2 was replaced, not written through.
        ASSERT_EQ(::lstat((folder + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(read_whole(folder + name), "from the archive");
    }
}

TEST(ZipSelect, SizeCapCountsTheStatedSizeNotTheCompressedOne) {
    QTemporaryDir src, dst;
    const std::string zip = src.path().toStdString() + "/bomb.zip";
    // 8 MB of zeros pack into a few KB.
    std::vector<kvzip::Source> files;
    const std::string big = src.path().toStdString() + "/big";
    {
        // The inner block closes the stream, so all 8 MB are on disk before compress reads them.
        std::ofstream out(big, std::ios::binary);
        out << std::string(8u << 20, '\0');
    }
    ASSERT_TRUE(kvzip::compress(zip, {{"G_PERKIR.DU2", big}}).ok);
    const kvzip::Result r = kvzip::extract_selected(zip, dst.path().toStdString(), kFour, 1u << 20);
    EXPECT_EQ(r.error, "archive too large");
    EXPECT_TRUE(dst.isValid());
    EXPECT_TRUE(QDir(dst.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The same archive passes once the cap of 9 MB exceeds the stated 8 MB, so the refusal above
    // came from the cap alone.
    EXPECT_TRUE(kvzip::extract_selected(zip, dst.path().toStdString(), kFour, 9u << 20).ok);
}

TEST(ZipSelect, NewArchiveNeverReplacesAnEarlierOne) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    std::ofstream(d + "/f1") << "first";
    std::ofstream(d + "/f2") << "second";
    ASSERT_TRUE(kvzip::compress_new(d + "/B.ZIP", {{"F.DU2", d + "/f1"}}).ok);
    const kvzip::Result again = kvzip::compress_new(d + "/B.ZIP", {{"F.DU2", d + "/f2"}});
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, "archive exists");
    QTemporaryDir out;
    ASSERT_TRUE(kvzip::extract_all(d + "/B.ZIP", out.path().toStdString()).ok);
    // Reading the content back shows that the refused second call left the first archive intact.
    EXPECT_EQ(read_whole(out.path().toStdString() + "/F.DU2"), "first");
    // No packing leftovers beside the archive.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(ZipSelect, PrivateFoldersAreFreshAndClosedToOthers) {
    QTemporaryDir base;
    std::string error;
    // Neither data nor Temp exists yet, so the call has to create the parents as well.
    const std::string parent = base.path().toStdString() + "/data/Temp";
    const std::string a = kvzip::make_private_folder(parent, "unzip-", error);
    const std::string b = kvzip::make_private_folder(parent, "unzip-", error);
    ASSERT_FALSE(a.empty()) << error;
    ASSERT_FALSE(b.empty()) << error;
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file inside makes the removal prove that it clears the contents too, while the sibling
    // folder b must stay.
    std::ofstream(a + "/G_KONTRO.DU2") << "x";
    EXPECT_TRUE(kvzip::remove_flat_folder(a));
    EXPECT_FALSE(present(a));
    EXPECT_TRUE(present(b));
}
