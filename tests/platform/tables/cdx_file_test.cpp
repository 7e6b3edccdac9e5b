// The index file: tags, B-tree edits against a model, bulk build, damage,
// sharing between processes and an independent reader.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <cstring>
#include <functional>

#include "common/child_workstation.h"
#include "platform/tables/cdx_file.h"

namespace fs = std::filesystem;

namespace {

// A directory for one test, named by process id and a running number so that test processes
// running side by side keep apart. Whatever an earlier process with the same id left there is
// removed first, and the destructor removes the directory with all index files in it.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("cdxtest_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    // The static inside a function needs no definition outside the struct and is shared by every
    // TempDir of the process: two in one test get different numbers.
    static int& counter() {
        static int c = 0;
        return c;
    }
};

// Uses the name as the key expression too; fields not set here keep the defaults of CdxTagDef, and
// tests change them afterwards.
CdxTagDef charTag(const std::string& name, int len) {
    CdxTagDef d;
    d.name = name;
    d.keyExpr = name;
    d.keyLength = len;
    return d;
}

using Model = std::set<std::pair<std::string, uint32_t>>;

// The set orders by key bytes and then by record number, and std::string compares bytes as
// unsigned. This is the order the index has to keep, so the two lists can be compared directly.
std::vector<CdxEntry> modelEntries(const Model& m) {
    std::vector<CdxEntry> r;
    for (auto& [k, rec] : m) r.push_back({k, rec});
    return r;
}

std::string randomKey(std::mt19937& rng, int len) {
    // Few distinct letters and short words: many duplicates and long shared prefixes.
    std::uniform_int_distribution<int> letter(0, 3), wordLen(0, len);
    // Starts as all blanks and overwrites the front, so the key has its full length: with len 3
    // and n 2 it may be "AB ", and with n 0 it is blank throughout.
    std::string k(static_cast<size_t>(len), ' ');
    int n = wordLen(rng);
    for (int i = 0; i < n; ++i) k[static_cast<size_t>(i)] = static_cast<char>('A' + letter(rng));
    return k;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so writing shorter data really leaves a cut file; the damage tests depend on
// this.
void writeAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Returns what the shell command wrote to its standard output. The exit code is dropped, and a
// command that could not be started gives the same empty text as one that printed nothing.
std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace

TEST(CdxFile, TagsKeepCreationOrderAndDefinitions) {
    TempDir dir;
    const std::string path = dir.file("T.CDX");
    {
        // The block closes the file, so the checks after it see what was written to disk and not
        // the objects that wrote it.
        auto f = CdxFile::create(path);
        CdxTagDef a = charTag("zeta", 10);
        a.forExpr = "!Deleted()";
        f->addTag(a);
        CdxTagDef b;
        b.name = "AMOUNT";
        b.keyExpr = "AMOUNT";
        b.keyType = CdxKeyType::Numeric;
        b.keyLength = 8;
        b.descending = true;
        f->addTag(b);
        f->addTag(charTag("MIDDLE", 4));
    }
    auto f = CdxFile::open(path, CdxFile::Mode::Exclusive);
    ASSERT_EQ(f->tagNames(), (std::vector<std::string>{"ZETA", "AMOUNT", "MIDDLE"}));
    CdxTag* z = f->tag("Zeta");
    ASSERT_NE(z, nullptr);
    // The tag name came back in upper case, but the expression keeps the spelling it was given.
    EXPECT_EQ(z->keyExpr(), "zeta");
    EXPECT_EQ(z->forExpr(), "!Deleted()");
    EXPECT_EQ(z->keyLength(), 10);
    EXPECT_FALSE(z->descending());
    CdxTag* a = f->tag(1);
    EXPECT_EQ(a->name(), "AMOUNT");
    EXPECT_TRUE(a->descending());
    EXPECT_EQ(a->keyType(), CdxKeyType::Numeric);
    EXPECT_EQ(f->tag("nothing"), nullptr);

    // Replacing keeps the number; deleting drops it.
    CdxKeyList keys(10);
    keys.add("B", 2);
    f->buildTag(charTag("ZETA", 10), keys);
    // The cast makes the argument plainly a number, as a bare 0 is also a null pointer constant.
    // The rebuilt tag keeps place 0 and holds the one key of the new list.
    EXPECT_EQ(f->tag(size_t(0))->name(), "ZETA");
    EXPECT_EQ(f->tag("ZETA")->keyCount(), 1u);
    EXPECT_TRUE(f->deleteTag("amount"));
    EXPECT_FALSE(f->deleteTag("amount"));
    EXPECT_EQ(f->tagNames(), (std::vector<std::string>{"ZETA", "MIDDLE"}));
    f->check();
}

TEST(CdxFile, BadTagDefinitionsAreRefused) {
    TempDir dir;
    auto f = CdxFile::create(dir.file("T.CDX"));
    // Each definition breaks one rule: a name of 12 letters, no name, a key of 241 bytes, and a
    // numeric key of 6 bytes where 8 are needed. The count at the end shows that a refused tag
    // leaves no trace in the file.
    EXPECT_THROW(f->addTag(charTag("TOOLONGNAME1", 4)), CdxError);
    EXPECT_THROW(f->addTag(charTag("", 4)), CdxError);
    EXPECT_THROW(f->addTag(charTag("K", 241)), CdxError);
    CdxTagDef n = charTag("N", 6);
    n.keyType = CdxKeyType::Numeric;
    EXPECT_THROW(f->addTag(n), CdxError);
    EXPECT_EQ(f->tagCount(), 0u);
}

TEST(CdxFile, RandomEditsAgreeWithModel) {
    TempDir dir;
    const std::string path = dir.file("M.CDX");
    // The fixed seed brings the same sequence of edits back on the next run, so a failure can be
    // repeated.
    std::mt19937 rng(12345);
    for (int keyLen : {3, 12, 60}) {
        // The path is the same for each key length; creating the file again has to start from an
        // empty index, or the new model would not match.
        auto f = CdxFile::create(path);
        CdxTag* t = f->addTag(charTag("K", keyLen));
        Model model;
        std::uniform_int_distribution<uint32_t> recDist(1, 5000);
        for (int batch = 0; batch < 12; ++batch) {
            for (int i = 0; i < 400; ++i) {
                // Two of three steps insert, so the tree grows while removals keep going on; an
                // empty model forces an insert, as there is nothing to remove.
                if (model.empty() || rng() % 3) {
                    std::string k = randomKey(rng, keyLen);
                    // Record numbers up to 5000 fit in 13 bits. From batch 7 on they reach
                    // 15,000,000 and need 24, so leaves packed for small numbers must take in wide
                    // ones.
                    uint32_t r = recDist(rng) * (batch > 6 ? 3000u : 1u);  // later records need more bits
                    bool added = model.insert({k, r}).second;
                    // The same key with the same record number is a duplicate and must be turned
                    // down, just as the set does.
                    EXPECT_EQ(t->insert(k, r), added);
                } else {
                    auto it = model.begin();
                    std::advance(it, static_cast<long>(rng() % model.size()));
                    EXPECT_TRUE(t->remove(it->first, it->second));
                    model.erase(it);
                }
            }
            ASSERT_EQ(t->entries(), modelEntries(model)) << "key length " << keyLen << " batch " << batch;
            ASSERT_EQ(t->keyCount(), model.size());
            t->check();
            // Seeks agree with the model, also on partial keys.
            for (int s = 0; s < 50; ++s) {
                // Between 1 and keyLen characters long, so both partial and full keys are sought.
                std::string probe = randomKey(rng, keyLen).substr(0, static_cast<size_t>(rng() % keyLen + 1));
                CdxCursor c;
                // The expected hit is the first entry whose key, cut to the length of the probe,
                // is not below it. The plain scan is slow but shares no logic with the tree
                // search.
                auto lo = std::find_if(model.begin(), model.end(),
                                       [&](auto& e) { return e.first.substr(0, probe.size()) >= probe; });
                ASSERT_EQ(t->seekFirst(probe, c), lo != model.end());
                if (lo != model.end()) {
                    EXPECT_EQ(c.key, lo->first);
                    EXPECT_EQ(c.recno, lo->second);
                    // Key numbers start at 1: the first entry, at distance 0 from the beginning,
                    // is number 1.
                    EXPECT_EQ(t->keyNumber(c), static_cast<uint64_t>(std::distance(model.begin(), lo)) + 1);
                }
                // The mirror case: for the probe "B" the hit is the last entry beginning with B,
                // such as "BDD", and not the last one before "B". If no entry begins with B, it is
                // the nearest one below.
                auto hi = std::find_if(model.rbegin(), model.rend(),
                                       [&](auto& e) { return e.first.substr(0, probe.size()) <= probe; });
                ASSERT_EQ(t->seekLast(probe, c), hi != model.rend());
                if (hi != model.rend()) {
                    EXPECT_EQ(c.key, hi->first);
                    EXPECT_EQ(c.recno, hi->second);
                }
            }
        }
        // Backwards walk and a fresh open see the same.
        std::vector<CdxEntry> back;
        CdxCursor c;
        for (bool ok = t->last(c); ok; ok = t->prev(c)) back.push_back({c.key, c.recno});
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, modelEntries(model));
        // The first object has to let go of the file before it is opened exclusively again.
        f.reset();
        auto g = CdxFile::open(path, CdxFile::Mode::Exclusive);
        EXPECT_EQ(g->tag("K")->entries(), modelEntries(model));
        g->check();
        // Remove everything: the tree shrinks back to an empty root.
        for (auto& [k, r] : model) ASSERT_TRUE(g->tag("K")->remove(k, r));
        EXPECT_EQ(g->tag("K")->keyCount(), 0u);
        CdxCursor e;
        EXPECT_FALSE(g->tag("K")->first(e));
        g->check();
        // The emptied tree must still be usable: this key goes into a root that has lost all its
        // entries.
        EXPECT_TRUE(g->tag("K")->insert(std::string(static_cast<size_t>(keyLen), 'Q'), 9));
        EXPECT_EQ(g->tag("K")->keyCount(), 1u);
    }
}

TEST(CdxFile, CursorSurvivesEditsAroundIt) {
    TempDir dir;
    auto f = CdxFile::create(dir.file("C.CDX"));
    CdxTag* t = f->addTag(charTag("K", 4));
    // Key "50" belongs to the records 50, 147, 244 and so on, each 97 further. These equal keys
    // are ordered by record number.
    for (uint32_t r = 1; r <= 2000; ++r) t->insert(cdx_char_key(std::to_string(r % 97), 4), r);
    CdxCursor c;
    ASSERT_TRUE(t->find(cdx_char_key("50", 4), 50, c));
    t->remove(c.key, c.recno);  // the entry under the cursor goes away
    ASSERT_TRUE(t->next(c));    // lands on the entry that followed it
    EXPECT_EQ(c.key, cdx_char_key("50", 4));
    // Record 147 is the next one with key "50" after the removed record 50.
    EXPECT_EQ(c.recno, 147u);
    ASSERT_TRUE(t->prev(c));
    // With record 50 gone, the entry before record 147 has the key "5": padded with blanks it
    // sorts right before "50", since a blank is lower than a digit.
    EXPECT_EQ(c.key, cdx_char_key("5", 4));
}

TEST(CdxFile, BulkBuildEqualsEditsAndHonoursUnique) {
    TempDir dir;
    std::mt19937 rng(7);
    auto f = CdxFile::create(dir.file("B.CDX"));
    CdxKeyList keys(8);
    Model model;
    std::map<std::string, uint32_t> firstOf;
    for (uint32_t r = 1; r <= 30000; ++r) {
        // Quarter steps from -625 to 624.75: fractions, negative numbers and zero are covered. The
        // 30000 records share at most 5000 keys, about six records to a key.
        std::string k = cdx_num_key(static_cast<double>(static_cast<int>(rng() % 5000) - 2500) / 4.0);
        keys.add(k, r);
        model.insert({k, r});
        // emplace leaves an existing entry alone, and records come in rising order, so this keeps
        // the lowest record of each key.
        firstOf.emplace(k, r);
    }
    CdxTagDef d;
    d.name = "N";
    d.keyExpr = "N";
    d.keyType = CdxKeyType::Numeric;
    d.keyLength = 8;
    CdxTag* t = f->buildTag(d, keys);
    EXPECT_EQ(t->entries(), modelEntries(model));
    EXPECT_EQ(t->keyCount(), model.size());
    t->check();
    // Edits on a bulk-built tree keep it sound.
    for (uint32_t r = 30001; r <= 31000; ++r) {
        // Whole numbers from 0 to 76, so the thousand new entries crowd into a small stretch of
        // the tree and force splits there.
        std::string k = cdx_num_key(static_cast<double>(r % 77));
        t->insert(k, r);
        model.insert({k, r});
    }
    EXPECT_EQ(t->entries(), modelEntries(model));
    t->check();

    d.name = "U";
    d.unique = true;
    // Builds from the same key list a second time, so a build must leave the list usable. The
    // unique tag takes one record for each key, the first.
    CdxTag* u = f->buildTag(d, keys);
    Model firsts;
    for (auto& [k, r] : firstOf) firsts.insert({k, r});
    EXPECT_EQ(u->entries(), modelEntries(firsts));
    // Another record number does not help: in a unique tag the key alone decides.
    EXPECT_FALSE(u->insert(firstOf.begin()->first, 99999));  // key already there
    EXPECT_TRUE(u->unique());
}

// Keys sorted in runs on a work file and merged give the very file an in-memory build
// gives, byte for byte: short and long keys, many repeated keys, a unique tag, and a
// run count that needs several merge refills; the work file leaves nothing behind.
TEST(CdxFile, BuildFromSortedRunsIsTheInMemoryBuild) {
    struct Case {
        int keyLength;
        bool unique;
        int distinct;  // different keys among the records
        size_t batch;  // keys per run
    };
    // The number of distinct keys runs from a million, where few repeat, down to 7, where
    // thousands of records share one key and its run of equal entries crosses many run boundaries.
    // At 4096 keys a run, 40000 keys still fill nine runs and part of a tenth.
    const Case cases[] = {{8, false, 1000000, 1024}, {10, false, 7, 1024}, {32, false, 5000, 1500},
                          {60, true, 300, 1024}, {3, false, 50, 4096}};
    for (const Case& c : cases) {
        TempDir dir;
        std::mt19937 rng(uint32_t(c.keyLength * 31 + c.distinct));
        const uint32_t n = 40000;
        // One element more than there are records, so a record number, which starts at 1, serves
        // as the index.
        std::vector<std::string> keyOf(n + 1);
        for (uint32_t r = 1; r <= n; ++r) {
            const uint32_t v = uint32_t(rng() % uint32_t(c.distinct));
            std::string k(size_t(c.keyLength), ' ');
            const std::string digits = std::to_string(v);
            // Puts the digits at the right end of the key: with length 8, the value 57 becomes six
            // blanks and "57". The two size checks keep the copy inside the key even for a number
            // longer than the key.
            std::memcpy(k.data() + (k.size() > digits.size() ? k.size() - digits.size() : 0), digits.data(),
                        std::min(k.size(), digits.size()));
            keyOf[r] = k;
        }
        CdxTagDef d = charTag("K", c.keyLength);
        d.unique = c.unique;
        const std::string inMemory = dir.file("A.CDX"), external = dir.file("B.CDX");
        {
            auto f = CdxFile::create(inMemory);
            CdxKeyList keys(c.keyLength);
            for (uint32_t r = n; r >= 1; --r) keys.add(keyOf[r], r);  // not in record order
            f->buildTag(d, keys);
            f->sync();
        }
        {
            auto f = CdxFile::create(external);
            CdxKeySorter keys(c.keyLength, c.batch, dir.path.string());
            // add returns the place where the key of this record belongs, and the caller fills in
            // exactly keyLength bytes before adding the next one.
            for (uint32_t r = n; r >= 1; --r) std::memcpy(keys.add(r), keyOf[r].data(), size_t(c.keyLength));
            // Makes sure the merge was really put to use; if everything fitted in a single run,
            // the comparison below would prove little.
            EXPECT_GT(keys.runs(), 3u) << c.keyLength;
            CdxTag* t = f->buildTag(d, keys);
            t->check();
            f->sync();
        }
        // Compared as a plain truth value, so a mismatch does not print two whole binary files.
        EXPECT_TRUE(readAll(inMemory) == readAll(external)) << "key length " << c.keyLength;
        size_t files = 0;
        // By now the sorter is destroyed, so the two index files must be the only ones left in the
        // directory it worked in.
        for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 2u);
    }
}

TEST(CdxFile, EmptyBuildGivesAnEmptyTag) {
    TempDir dir;
    auto f = CdxFile::create(dir.file("E.CDX"));
    CdxKeyList keys(5);
    // A tag without keys is still a complete tag: it counts 0, every seek fails in an orderly way,
    // and the structure check passes.
    CdxTag* t = f->buildTag(charTag("E", 5), keys);
    EXPECT_EQ(t->keyCount(), 0u);
    CdxCursor c;
    EXPECT_FALSE(t->first(c));
    EXPECT_FALSE(t->seekFirst("A", c));
    EXPECT_FALSE(t->seekLast("A", c));
    t->check();
}

TEST(CdxFile, ForeignCollationIsRefused) {
    TempDir dir;
    const std::string path = dir.file("G.CDX");
    uint32_t hdr;
    {
        auto f = CdxFile::create(path);
        // The offset of the tag's header is kept in a variable outside the block, because the file
        // has to be closed before its bytes are changed.
        hdr = f->addTag(charTag("K", 4))->headerOffset();
    }
    std::string data = readAll(path);
    // Overwrites the collation name within the tag header. Opening must refuse such a file,
    // because its keys are sorted by other rules and seeks would miss entries, and the message
    // must name the collation.
    std::memcpy(data.data() + hdr + 0x44, "GENERAL", 7);
    writeAll(path, data);
    try {
        CdxFile::open(path, CdxFile::Mode::Exclusive);
        FAIL() << "opened an index with another collation";
    } catch (const CdxError& e) {
        EXPECT_NE(std::string(e.what()).find("GENERAL"), std::string::npos);
    }
}

namespace {

// A tag of a few thousand keys, and the offsets of its pages by kind.
struct Built {
    std::string path;
    uint32_t root = 0;
    std::vector<uint32_t> leaves, interiors;
};

// Builds the index that the damage tests harm and sorts its pages into leaves and interior pages
// by reading the file itself. Those tests take neighbours in `leaves` for siblings, which relies
// on the bulk build laying leaves down from left to right.
Built buildSample(const TempDir& dir, const std::string& name) {
    Built b;
    b.path = dir.file(name);
    auto f = CdxFile::create(b.path);
    CdxKeyList keys(6);
    // 3001 is a prime, so r * 7919 % 3001 takes each value from 1 to 3000 once: record 1 gets
    // K1917, and no key repeats. The keys reach the build out of order.
    for (uint32_t r = 1; r <= 3000; ++r) keys.add(cdx_char_key("K" + std::to_string(r * 7919 % 3001), 6), r);
    CdxTag* t = f->buildTag(charTag("SAMPLE", 6), keys);
    // The header of a tag begins with the offset of its root page, stored with the low byte first.
    b.root = cdx_le32(reinterpret_cast<const unsigned char*>(readAll(b.path).data()) + t->headerOffset());
    std::string data = readAll(b.path);
    // Pages are 512 bytes long and are looked for after the first 1024 bytes of the file. Offsets
    // up to the end of the tag's own 1024-byte header are skipped, as header bytes would be taken
    // for pages.
    for (uint32_t off = 1024; off + 512 <= data.size(); off += 512) {
        auto* p = reinterpret_cast<const unsigned char*>(data.data()) + off;
        if (off < t->headerOffset() + 1024) continue;
        // The bit with value 2 in the first word of a page marks a leaf.
        if (cdx_le16(p) & 2) b.leaves.push_back(off);
        else b.interiors.push_back(off);
    }
    return b;
}

// Passes if opening or any of the reads throws CdxDamaged naming this file and this tag. Different
// damage shows up on different paths, so the tree is read forwards, counted, walked backwards and
// finally checked as a whole.
void expectDamaged(const std::string& path, const std::string& why) {
    try {
        auto f = CdxFile::open(path, CdxFile::Mode::Exclusive);
        CdxTag* t = f->tag("SAMPLE");
        ASSERT_NE(t, nullptr) << why;
        // Every way of reading must notice or stay sound, never hang.
        (void)t->entries();
        (void)t->keyCount();
        CdxCursor c;
        for (bool ok = t->last(c); ok; ok = t->prev(c)) {
        }
        t->check();
        // Reached when nothing was thrown, not even by the full check.
        ADD_FAILURE() << why << ": damage not noticed";
    } catch (const CdxDamaged& e) {
        EXPECT_EQ(e.file(), path) << why;
        EXPECT_EQ(e.tag(), "SAMPLE") << why;
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos);
    }
}

}  // namespace

TEST(CdxFile, DamageIsReportedWithFileAndTag) {
    TempDir dir;
    Built b = buildSample(dir, "D.CDX");
    ASSERT_GT(b.leaves.size(), 3u);
    ASSERT_FALSE(b.interiors.empty());
    const std::string good = readAll(b.path);
    // The second leaf has a neighbour on both sides, so its sibling links can be bent either way.
    const uint32_t leaf = b.leaves[1], interior = b.interiors[0];
    struct Case {
        const char* what;
        std::function<void(std::string&)> harm;
    };
    // Sibling links and the root pointer are stored low byte first, but child pointers in interior
    // pages high byte first, hence two helpers.
    auto put32 = [](std::string& d, size_t at, uint32_t v) { cdx_put_le32(reinterpret_cast<unsigned char*>(d.data()) + at, v); };
    auto putBe32 = [](std::string& d, size_t at, uint32_t v) { cdx_put_be32(reinterpret_cast<unsigned char*>(d.data()) + at, v); };
    // Offsets within a page: the key count at 2, the left sibling at 4, the right one at 8.
    // Interior entries start at 12, each with 6 key bytes, 4 for the record and 4 for the child,
    // so the first child pointer is at 22. The count bytes 00 02 read as 512 keys, more than a
    // page can hold. The pointers meant to lie outside the file are multiples of 512, so they fail
    // by range and not by alignment.
    std::vector<Case> cases = {
        {"leaf keys out of order", [&](std::string& d) { d[leaf + 511] = '\x01'; }},
        {"leaf count too large", [&](std::string& d) { d[leaf + 2] = '\x00'; d[leaf + 3] = '\x02'; }},
        {"dup and trail beyond key length", [&](std::string& d) {
             // Byte 23 of a leaf gives the size of one packed entry, and entries begin at 24.
             // Skipping one size leads to the second entry, which is filled with one-bits so that
             // its shared and trailing lengths add up to more than the key.
             const size_t bpe = static_cast<unsigned char>(d[leaf + 23]);
             for (size_t i = 0; i < bpe; ++i) d[leaf + 24 + bpe + i] = '\xFF';
         }},
        {"right sibling loops back", [&](std::string& d) { put32(d, b.leaves[2] + 8, b.leaves[1]); }},
        {"left sibling loops", [&](std::string& d) { put32(d, b.leaves[1] + 4, b.leaves[2]); }},
        {"sibling outside the file", [&](std::string& d) { put32(d, leaf + 8, 0x7FFFFE00); }},
        {"child not aligned", [&](std::string& d) { putBe32(d, interior + 12 + 6 + 4, b.leaves[0] + 3); }},
        {"child outside the file", [&](std::string& d) { putBe32(d, interior + 12 + 6 + 4, 0x00F00000); }},
        {"child points at itself", [&](std::string& d) { putBe32(d, interior + 12 + 6 + 4, interior); }},
        {"interior key disagrees", [&](std::string& d) { d[interior + 12] = '\x01'; }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case starts from the good bytes, so the damage of one row does not hide or help
        // that of the next.
        std::string data = good;
        cases[i].harm(data);
        writeAll(b.path, data);
        expectDamaged(b.path, cases[i].what);
    }
    // The tag header's root pointer.
    writeAll(b.path, good);
    // The file object is a temporary that is gone at the end of this statement, so the file is
    // closed again before it is overwritten.
    uint32_t hdr = CdxFile::open(b.path, CdxFile::Mode::Exclusive)->tag("SAMPLE")->headerOffset();
    std::string data = good;
    put32(data, hdr, 0x12345600);
    writeAll(b.path, data);
    try {
        // A root outside the file must be noticed by the opening itself, before any key is asked
        // for.
        CdxFile::open(b.path, CdxFile::Mode::Exclusive);
        ADD_FAILURE() << "bad root pointer not noticed";
    } catch (const CdxDamaged& e) {
        EXPECT_EQ(e.tag(), "SAMPLE");
    }
    // A cut file.
    writeAll(b.path, good.substr(0, 700));
    // 700 bytes end inside the first 1024, so not one page of the index is left.
    EXPECT_THROW(CdxFile::open(b.path, CdxFile::Mode::Exclusive), CdxDamaged);
}

// The key count of a fresh open reads the leaves straight from the file, in runs of
// pages, and keeps none of them: it notices every damage of a leaf that reading the
// page for a seek notices, names the file and the tag, and on a sound file counts
// every key and numbers each one by its place.
TEST(CdxFile, AFreshKeyCountChecksEveryLeafItCounts) {
    TempDir dir;
    Built b = buildSample(dir, "K.CDX");
    ASSERT_GT(b.leaves.size(), 3u);
    const std::string good = readAll(b.path);
    {
        auto f = CdxFile::open(b.path, CdxFile::Mode::Exclusive);
        CdxTag* t = f->tag("SAMPLE");
        EXPECT_EQ(t->keyCount(), 3000u);
        uint64_t place = 0;
        CdxCursor c;
        // Each step compares the number worked out for the cursor with a plain count, so an error
        // shows at the first key where the two part.
        for (bool ok = t->first(c); ok; ok = t->next(c)) ASSERT_EQ(t->keyNumber(c), ++place);
        EXPECT_EQ(place, 3000u);
    }
    auto put32 = [](std::string& d, size_t at, uint32_t v) { cdx_put_le32(reinterpret_cast<unsigned char*>(d.data()) + at, v); };
    // The first key's bytes end the page (entry 0 never refers to a key before).
    auto firstKeyAt = [&](const std::string& d, uint32_t leaf) {
        size_t at = leaf + 512 - 6;
        while (d[at] != 'K') ++at;
        return at;
    };
    struct Case {
        const char* what;
        std::function<void(std::string&)> harm;
    };
    const uint32_t leaf = b.leaves[1];
    const std::vector<Case> cases = {
        {"keys out of order in a leaf", [&](std::string& d) { d[leaf + 511] = '\x01'; }},
        {"leaf count too large", [&](std::string& d) { d[leaf + 2] = '\x00'; d[leaf + 3] = '\x02'; }},
        {"dup and trail beyond key length", [&](std::string& d) {
             const size_t bpe = static_cast<unsigned char>(d[leaf + 23]);
             for (size_t i = 0; i < bpe; ++i) d[leaf + 24 + bpe + i] = '\xFF';
         }},
        {"first key below its left sibling's last", [&](std::string& d) { d[firstKeyAt(d, b.leaves[2])] = 'A'; }},
        {"right sibling loops back", [&](std::string& d) { put32(d, b.leaves[2] + 8, b.leaves[1]); }},
        {"right sibling outside the file", [&](std::string& d) { put32(d, leaf + 8, 0x7FFFFE00); }},
        {"right sibling an interior page", [&](std::string& d) { put32(d, leaf + 8, b.interiors.at(0)); }},
        {"a leaf of unknown type", [&](std::string& d) { d[b.leaves[2]] = '\x07'; }},
    };
    for (const Case& k : cases) {
        std::string data = good;
        k.harm(data);
        writeAll(b.path, data);
        try {
            // Apart from opening, the count is the only call made, so it cannot lean on a check
            // made by some other read.
            auto f = CdxFile::open(b.path, CdxFile::Mode::Exclusive);
            (void)f->tag("SAMPLE")->keyCount();
            ADD_FAILURE() << k.what << ": damage not noticed";
        } catch (const CdxDamaged& e) {
            EXPECT_EQ(e.file(), b.path) << k.what;
            EXPECT_EQ(e.tag(), "SAMPLE") << k.what;
        }
    }
}

// Inside a batch the leaves changed and the pages added are held in memory, the new
// ones past the end of the file on disk: numbering the keys then walks the changed
// leaves as held and reads the others from the file, and agrees with every key's place.
TEST(CdxFile, KeyNumbersInsideABatchCountThePagesNotWrittenYet) {
    TempDir dir;
    Built b = buildSample(dir, "B.CDX");
    auto f = CdxFile::open(b.path, CdxFile::Mode::Exclusive);
    CdxTag* t = f->tag("SAMPLE");
    // Measured before the batch, to show later that the new pages have not reached the disk.
    const uint64_t sizeOnDisk = std::filesystem::file_size(b.path);
    f->beginBatch();
    // Keys below every other: the first leaf splits again and again, each new page
    // placed at the end.
    for (uint32_t r = 1; r <= 400; ++r) ASSERT_TRUE(t->insert(cdx_char_key("A" + std::to_string(1000 + r), 6), 3000 + r));
    // The index's own size counts the pages held in memory, so it runs ahead of the file on disk.
    ASSERT_GT(f->fileSize(), sizeOnDisk);
    EXPECT_EQ(std::filesystem::file_size(b.path), sizeOnDisk) << "the batch's pages went to disk already";
    CdxCursor c;
    ASSERT_TRUE(t->last(c));
    // The last key comes after all 3000 built keys and the 400 new ones. The first K key is number
    // 401, because every new key starts with A and sorts before it.
    EXPECT_EQ(t->keyNumber(c), 3400u);
    ASSERT_TRUE(t->seekFirst("K", c));
    EXPECT_EQ(t->keyNumber(c), 401u);
    f->endBatch(false);
    // Ending the batch keeps the keys: the count is the same once the pages are no longer held
    // back.
    EXPECT_EQ(t->keyCount(), 3400u);
}

TEST(CdxFile, IndependentReaderListsOurKeys) {
    // The outside reader is optional on a test machine; without it the test is skipped and does
    // not fail.
    if (run("command -v index_dump").empty()) GTEST_SKIP() << "index_dump not installed";
    TempDir dir;
    const std::string path = dir.file("R.CDX");
    std::vector<std::pair<std::string, uint32_t>> chars;
    std::vector<std::pair<double, uint32_t>> nums;
    {
        auto f = CdxFile::create(path);
        CdxKeyList ck(8), nk(8), dk(8), fk(8), desc(8);
        const char* words[] = {"APEL", "JERUK", "MANGGA", "APEL", "DURIAN", "SALAK", "NANAS", "DURIAN"};
        for (uint32_t r = 1; r <= 2000; ++r) {
            std::string w = std::string(words[r % 8]) + std::to_string(r % 13);
            // Two digits after the longest word, as in MANGGA10, just fill the 8 bytes, so no key
            // is cut.
            ck.add(cdx_char_key(w, 8), r);
            chars.push_back({cdx_char_key(w, 8), r});
            // Multiples of 1.25 from -625 to 625. Binary floating point holds them exactly, so the
            // values read back can be compared without rounding trouble.
            double v = (static_cast<int>(r * 37 % 1001) - 500) * 1.25;
            nk.add(cdx_num_key(v), r);
            nums.push_back({v, r});
            dk.add(cdx_date_key(2451545 + static_cast<int32_t>(r % 400)), r);
            if (r % 3 == 0) fk.add(cdx_char_key(w, 8), r);
            desc.add(cdx_char_key(w, 8), r);
        }
        f->buildTag(charTag("NAME", 8), ck);
        CdxTagDef n;
        n.name = "AMOUNT";
        n.keyExpr = "AMOUNT";
        n.keyType = CdxKeyType::Numeric;
        n.keyLength = 8;
        f->buildTag(n, nk);
        n.name = "TANGGAL";
        n.keyExpr = "TANGGAL";
        n.keyType = CdxKeyType::Date;
        f->buildTag(n, dk);
        CdxTagDef fo = charTag("THIRDS", 8);
        fo.forExpr = "RecNo() % 3 == 0";
        f->buildTag(fo, fk);
        CdxTagDef de = charTag("NAMEDESC", 8);
        de.descending = true;
        CdxTag* d = f->buildTag(de, desc);
        // Some edits after the build, so split pages are read too.
        for (uint32_t r = 2001; r <= 2600; ++r) {
            // Z sorts after all the words used in the build, so these inserts land at the right
            // edge of the tree and split pages there.
            std::string w = "Z" + std::to_string(r * 7 % 500);
            f->tag("NAME")->insert(cdx_char_key(w, 8), r);
            chars.push_back({cdx_char_key(w, 8), r});
            d->insert(cdx_char_key(w, 8), r);
        }
    }
    std::sort(chars.begin(), chars.end());
    // Runs the reader on one tag and compares its output line by line. Error output is mixed in,
    // so a message from the reader appears in the failure text. The assertions leave this lambda
    // alone, and the test goes on after it.
    auto expectLines = [&](const std::string& tag, const std::string& type, const std::vector<std::string>& want) {
        std::string out = run("index_dump --type " + type + " '" + path + "' " + tag + " 2>&1");
        std::vector<std::string> lines;
        size_t s = 0;
        while (s < out.size()) {
            size_t e = out.find('\n', s);
            // A last line without a line end still counts as a line.
            if (e == std::string::npos) e = out.size();
            lines.push_back(out.substr(s, e - s));
            s = e + 1;
        }
        ASSERT_EQ(lines.size(), want.size()) << tag << ": " << out.substr(0, 400);
        for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(lines[i], want[i]) << tag << " line " << i;
    };
    std::vector<std::string> want;
    // The reader prints keys without their padding, so the expected lines drop trailing blanks as
    // well.
    auto trimmed = [](std::string k) {
        while (!k.empty() && k.back() == ' ') k.pop_back();
        return k;
    };
    for (auto& [k, r] : chars) want.push_back(trimmed(k) + " " + std::to_string(r));
    expectLines("NAME", "char", want);
    expectLines("NAMEDESC", "char", want);  // stored ascending, walked backwards by us

    // Numbers print through Perl's default formatting; compare as numbers.
    std::sort(nums.begin(), nums.end());
    std::string out = run("index_dump --type num '" + path + "' AMOUNT");
    std::istringstream in(out);
    for (auto& [v, r] : nums) {
        double got;
        uint32_t rec;
        ASSERT_TRUE(in >> got >> rec);
        ASSERT_DOUBLE_EQ(got, v);
        ASSERT_EQ(rec, r);
    }
    // Dates read as their Julian day numbers (the reader's date module is not installed).
    out = run("index_dump --type num '" + path + "' TANGGAL");
    std::istringstream din(out);
    double prev = 0;
    size_t count = 0;
    for (double jd; din >> jd;) {
        uint32_t rec;
        din >> rec;
        ASSERT_GE(jd, prev);
        // The record number alone tells which day belongs to it, so no list of dates is needed;
        // record 401, for example, has day 2451546.
        ASSERT_EQ(static_cast<int32_t>(jd), 2451545 + static_cast<int32_t>(rec % 400));
        prev = jd;
        ++count;
    }
    EXPECT_EQ(count, 2000u);
    out = run("index_dump --type char '" + path + "' THIRDS");
    // Of the records 1 to 2000, 666 are divisible by 3; the others were not added to this tag's
    // key list.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 666);
    EXPECT_EQ(run("index_dump --type char '" + path + "'"), "AMOUNT\nNAME\nNAMEDESC\nTANGGAL\nTHIRDS\n");  // the directory is sorted by name
}

TEST(CdxFile, TwoProcessesShareOneIndex) {
    TempDir dir;
    const std::string path = dir.file("S.CDX");
    {
        auto f = CdxFile::create(path, CdxFile::Mode::Shared);
        f->addTag(charTag("K", 8));
    }
    auto reader = CdxFile::open(path, CdxFile::Mode::Shared);
    CdxTag* t = reader->tag("K");
    // Reading once before the fork gives this object a picture of the empty tree, which it must
    // later give up by itself when the other process writes.
    ASSERT_EQ(t->keyCount(), 0u);
    const uint32_t before = t->version();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child opens the file anew and does not write through the object inherited from its
    // parent. It turns any exception into an exit code and leaves by _exit, so the copy of `dir`
    // in the child does not remove the directory under the parent.
    if (pid == 0) {
        int rc = 0;
        try {
            auto w = CdxFile::open(path, CdxFile::Mode::Shared);
            // As 3001 is prime, the 3000 inserts give 3000 different keys in scattered order, and
            // pages split all over the tree while the parent reads.
            for (uint32_t r = 1; r <= 3000; ++r) w->tag("K")->insert(cdx_char_key(std::to_string(r * 31 % 3001), 8), r);
        } catch (...) {
            rc = 1;
        }
        ::_exit(rc);
    }
    // Seek while the other process appends: every answer is a sound position.
    uint64_t seen = 0;
    // No fixed result can be expected while the writer runs. What must hold at each moment is that
    // a hit does not lie below the probe, and that no read throws on a half-made change.
    for (int i = 0; i < 2000; ++i) {
        CdxCursor c;
        const std::string probe = std::to_string(i % 10);
        if (t->seekFirst(probe, c)) {
            EXPECT_GE(c.key.substr(0, 1), probe);
        }
        seen = std::max(seen, t->keyCount());
    }
    int status = 0;
    childws::reap(pid, &status);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The writer has ended, so the counts are now exact; the reader gets them without opening the
    // file again.
    EXPECT_EQ(t->keyCount(), 3000u);
    EXPECT_GT(t->version(), before);
    std::vector<CdxEntry> all = t->entries();
    ASSERT_EQ(all.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return cdx_compare(a.key, a.recno, b.key, b.recno) < 0; }));
    reader->check();
}

TEST(CdxFile, CorruptCopyIsRebuiltToTheSameBytes) {
    TempDir dir;
    Built b = buildSample(dir, "X.CDX");
    const std::string fresh = readAll(b.path);
    std::string bad = fresh;
    // Changes the last byte of a leaf, which belongs to its first key; the order of keys in that
    // page no longer holds.
    bad[b.leaves[2] + 511] = '\x01';
    writeAll(b.path, bad);
    bool damaged = false;
    try {
        auto f = CdxFile::open(b.path, CdxFile::Mode::Exclusive);
        f->check();
    } catch (const CdxDamaged&) {
        damaged = true;
    }
    ASSERT_TRUE(damaged);
    // Rebuilt from the same keys, the file equals the fresh build.
    Built again = buildSample(dir, "X.CDX");
    EXPECT_EQ(readAll(again.path), fresh);
}

TEST(CdxFile, BulkBuildSortsEveryKeyLength) {
    TempDir dir;
    std::mt19937 rng(99);
    auto f = CdxFile::create(dir.file("L.CDX"));
    // Lengths on both sides of 8 and 16, besides very short and long ones. With length 1 there are
    // just six possible keys for 4000 records, so the order within a key rests on the record
    // number.
    for (int len : {1, 7, 9, 13, 16, 17, 40}) {
        CdxKeyList keys(len);
        Model model;
        for (uint32_t r = 1; r <= 4000; ++r) {
            std::string k(static_cast<size_t>(len), ' ');
            for (auto& ch : k) ch = static_cast<char>(rng() % 3 ? 'A' + rng() % 3 : 0xE0 + rng() % 3);  // high bytes sort last
            keys.add(k, r);
            model.insert({k, r});
        }
        CdxTag* t = f->buildTag(charTag("L" + std::to_string(len), len), keys);
        ASSERT_EQ(t->entries(), modelEntries(model)) << "key length " << len;
        t->check();
    }
}

TEST(CdxFile, WritesFromDestructorsDuringUnwindingAreKept) {
    TempDir dir;
    const std::string path = dir.file("U.CDX");
    {
        auto f = CdxFile::create(path);
        CdxTag* t = f->addTag(charTag("K", 4));
        // Inserts from its destructor, which here runs while an exception is passing through. A
        // file that took every exception in flight for a failed edit would throw this write away,
        // though the error has nothing to do with the index.
        struct Writer {
            CdxTag* t;
            ~Writer() { t->insert("ABCD", 7); }
        };
        try {
            Writer w{t};
            throw std::runtime_error("unrelated failure");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(t->keyCount(), 1u);
    }
    // The fresh open proves that the entry went to disk and was not just held in memory.
    auto g = CdxFile::open(path, CdxFile::Mode::Exclusive);
    EXPECT_EQ(g->tag("K")->entries(), (std::vector<CdxEntry>{{"ABCD", 7}}));
}

TEST(CdxFile, RandomCorruptionNeverCrashesOrHangs) {
    TempDir dir;
    Built b = buildSample(dir, "F.CDX");
    const std::string good = readAll(b.path);
    std::mt19937 rng(31337);
    int noticed = 0;
    for (int round = 0; round < 300; ++round) {
        std::string data = good;
        // Between one and eight random bytes are overwritten in each of the 300 rounds; every
        // fiftieth round also cuts the file at a random length.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) data[rng() % data.size()] = static_cast<char>(rng());
        if (round % 50 == 0) data.resize(rng() % data.size());  // cut files too
        writeAll(b.path, data);
        try {
            auto f = CdxFile::open(b.path, CdxFile::Mode::Exclusive);
            // The names are read from the damaged file, so a tag may turn up under another name;
            // the loop takes whatever the file offers.
            for (const std::string& name : f->tagNames()) {
                CdxTag* t = f->tag(name);
                (void)t->entries();
                CdxCursor c;
                // The empty walk is a test in itself: with sibling links bent into a ring it must
                // end in an error and not run on for good.
                for (bool ok = t->last(c); ok; ok = t->prev(c)) {
                }
                t->seekFirst("K1", c);
                t->check();
                // Edits on what survived must not crash either.
                t->insert(std::string(static_cast<size_t>(t->keyLength()), 'Q'), 99999);
            }
        } catch (const CdxDamaged&) {
            ++noticed;
        } catch (const CdxError&) {
            ++noticed;
        } catch (const std::invalid_argument&) {
        }
    }
    // Not every round has to notice something, since a changed byte may hit unused space or happen
    // to get its old value back. What counts is that each round comes to an end.
    EXPECT_GT(noticed, 0);
}
