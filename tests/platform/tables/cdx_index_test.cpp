// Compound indexes on tables: tags kept current by every write, orders on
// work areas, rebuilds, damage and two processes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "common/child_workstation.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

const std::vector<FieldSpec> kFields = {
    {"CODE", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 2}, {"TGL", 'D', 8, 0}, {"AKTIF", 'L', 1, 0}};

const std::vector<CdxOrderSpec> kSpecs = {
    {"CODE", "Upper(CODE)", "", false, false},
    {"AMT", "AMOUNT", "", false, false},
    {"TGL", "TGL", "", false, false},
    {"AKTIFNAME", "NAME", "AKTIF", false, false},
    {"CODEDESC", "CODE+NAME", "", true, false},
};

struct Row {
    std::string code, name;
    double amount = 0;
    int32_t jd = 0;
    bool aktif = false;
    bool deleted = false;
};

std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

std::string upperOf(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// What each tag must hold, worked out from the rows without the expression compiler.
std::vector<CdxEntry> expected(const std::vector<Row>& rows, const std::string& tag) {
    std::set<std::pair<std::string, uint32_t>> m;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const uint32_t rec = static_cast<uint32_t>(i + 1);
        if (tag == "CODE") m.insert({upperOf(pad(r.code, 6)), rec});
        if (tag == "AMT") m.insert({cdx_num_key(r.amount), rec});
        if (tag == "TGL") m.insert({cdx_date_key(r.jd), rec});
        if (tag == "AKTIFNAME" && r.aktif) m.insert({pad(r.name, 20), rec});
        if (tag == "CODEDESC") m.insert({pad(r.code, 6) + pad(r.name, 20), rec});
    }
    std::vector<CdxEntry> v;
    for (auto& [k, rec] : m) v.push_back({k, rec});
    return v;
}

Row randomRow(std::mt19937& rng) {
    static const char* names[] = {"Budi", "Siti", "Agus", "Dewi", "Eko", "Rina", ""};
    Row r;
    const int c = static_cast<int>(rng() % 300);
    r.code = (rng() % 2 ? "a" : "A") + std::to_string(c);
    r.name = std::string(names[rng() % 7]) + (rng() % 3 ? std::to_string(rng() % 50) : "");
    r.amount = (static_cast<int>(rng() % 40001) - 20000) / 4.0;
    r.jd = rng() % 10 ? 2451545 + static_cast<int32_t>(rng() % 3000) : 0;
    r.aktif = rng() % 3 != 0;
    return r;
}

void putRow(WorkArea& wa, const Row& r) {
    wa.putString(1, r.code);
    wa.putString(2, r.name);
    wa.putNumber(3, r.amount);
    wa.putDate(4, Date::fromJulian(r.jd));
    wa.putLogical(5, r.aktif);
}

std::vector<uint32_t> walk(WorkArea& wa, bool backwards) {
    std::vector<uint32_t> r;
    if (backwards) {
        for (wa.goBottom(); !wa.bof() && !wa.eof(); wa.skip(-1)) {
            r.push_back(wa.recno());
            if (r.size() > 100000) break;
        }
        std::reverse(r.begin(), r.end());
    } else {
        for (wa.goTop(); !wa.eof(); wa.skip(1)) {
            r.push_back(wa.recno());
            if (r.size() > 100000) break;
        }
    }
    return r;
}

}  // namespace

TEST(CdxIndex, StructuralPathFollowsTheTableName) {
    EXPECT_EQ(CdxIndex::structuralPath("/data/G_JURNAL.DU2"), "/data/G_JURNAL.CDX");
    EXPECT_EQ(CdxIndex::structuralPath("/da.ta/TABLE"), "/da.ta/TABLE.CDX");
    EXPECT_EQ(CdxIndex::structuralPath("/data/a.b.dbf"), "/data/a.b.CDX");
}

TEST(CdxIndex, RandomWritesKeepEveryTagEqualToTheModel) {
    TempFolder dir;
    const std::string table = dir.file("G_TEST.DU2");
    DbfTable::create(table, kFields);
    std::mt19937 rng(2024);
    std::vector<Row> rows;
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "G_TEST", {OpenMode::Exclusive, false});
    // A few rows before the index exists: the build picks them up.
    for (int i = 0; i < 50; ++i) {
        rows.push_back(randomRow(rng));
        wa.append();
        putRow(wa, rows.back());
    }
    wa.flush();
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(table), kSpecs);
    auto ix = cdx_open_structural(wa);
    ASSERT_NE(ix, nullptr);
    ASSERT_EQ(cdx_order_names(wa), (std::vector<std::string>{"CODE", "AMT", "TGL", "AKTIFNAME", "CODEDESC"}));

    for (int batch = 0; batch < 8; ++batch) {
        for (int op = 0; op < 300; ++op) {
            const int what = static_cast<int>(rng() % 10);
            if (what < 4 || rows.empty()) {
                rows.push_back(randomRow(rng));
                wa.append();
                putRow(wa, rows.back());
            } else if (what < 8) {
                const uint32_t rec = static_cast<uint32_t>(rng() % rows.size()) + 1;
                wa.goTo(rec);
                Row r = randomRow(rng);
                Row& cur = rows[rec - 1];
                // Change one or several fields.
                if (rng() % 2) { cur.code = r.code; wa.putString(1, r.code); }
                if (rng() % 2) { cur.name = r.name; wa.putString(2, r.name); }
                if (rng() % 2) { cur.amount = r.amount; wa.putNumber(3, r.amount); }
                if (rng() % 2) { cur.jd = r.jd; wa.putDate(4, Date::fromJulian(r.jd)); }
                if (rng() % 2) { cur.aktif = r.aktif; wa.putLogical(5, r.aktif); }
            } else {
                const uint32_t rec = static_cast<uint32_t>(rng() % rows.size()) + 1;
                wa.goTo(rec);
                if (rows[rec - 1].deleted) wa.recall(); else wa.deleteRecord();
                rows[rec - 1].deleted = !rows[rec - 1].deleted;
            }
        }
        wa.flush();
        for (auto& orderDef : kSpecs) {
            CdxTag* t = ix->file().tag(orderDef.tag);
            ASSERT_EQ(t->entries(), expected(rows, orderDef.tag)) << orderDef.tag << " batch " << batch;
        }
        ix->file().check();

        // Skip in key order, deleted rows hidden, forwards and backwards.
        areas.setDeletedHidden(true);
        ASSERT_TRUE(cdx_set_order(wa, "CODE"));
        std::vector<uint32_t> want;
        for (auto& e : expected(rows, "CODE"))
            if (!rows[e.recno - 1].deleted) want.push_back(e.recno);
        EXPECT_EQ(walk(wa, false), want);
        EXPECT_EQ(walk(wa, true), want);
        ASSERT_TRUE(cdx_set_order(wa, 5));  // the descending tag, by number
        want.clear();
        auto desc = expected(rows, "CODEDESC");
        for (auto it = desc.rbegin(); it != desc.rend(); ++it)
            if (!rows[it->recno - 1].deleted) want.push_back(it->recno);
        EXPECT_EQ(walk(wa, false), want);
        areas.setDeletedHidden(false);

        // Seeks: exact, soft, last; key numbers and the count.
        ASSERT_TRUE(cdx_set_order(wa, "AMT"));
        auto amt = expected(rows, "AMT");
        EXPECT_EQ(wa.order().keyCount(), amt.size());
        for (int s = 0; s < 40; ++s) {
            const double v = (static_cast<int>(rng() % 40001) - 20000) / 4.0;
            const std::string k = cdx_num_key(v);
            auto lo = std::lower_bound(amt.begin(), amt.end(), k, [](const CdxEntry& e, const std::string& key) { return e.key < key; });
            auto hi = std::upper_bound(amt.begin(), amt.end(), k, [](const std::string& key, const CdxEntry& e) { return key < e.key; });
            const bool present = lo != amt.end() && lo->key == k;
            EXPECT_EQ(wa.seek(v, false), present);
            if (present) {
                EXPECT_EQ(wa.recno(), lo->recno);
                EXPECT_EQ(wa.order().keyNo(wa.recno(), wa.record()), static_cast<uint32_t>(lo - amt.begin()) + 1);
                EXPECT_TRUE(wa.seek(v, false, true));
                EXPECT_EQ(wa.recno(), std::prev(hi)->recno);
            } else {
                EXPECT_TRUE(wa.eof());
                EXPECT_FALSE(wa.seek(v, true));
                if (lo == amt.end()) EXPECT_TRUE(wa.eof());
                else EXPECT_EQ(wa.recno(), lo->recno);
            }
        }
    }
    // Partial text keys seek like the driver: the first key that begins with them.
    ASSERT_TRUE(cdx_set_order(wa, "CODE"));
    auto code = expected(rows, "CODE");
    ASSERT_TRUE(wa.seek(std::string("A1"), false));
    auto it = std::find_if(code.begin(), code.end(), [](auto& e) { return e.key.rfind("A1", 0) == 0; });
    EXPECT_EQ(wa.recno(), it->recno);
    EXPECT_EQ(std::get<std::string>(wa.order().keyValue(wa.recno(), wa.record())), it->key);
}

TEST(CdxIndex, BuildReportsProgressAndHonoursFor) {
    TempFolder dir;
    const std::string table = dir.file("P.DBF");
    DbfTable::create(table, kFields);
    std::mt19937 rng(5);
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "P", {OpenMode::Exclusive, false});
        for (int i = 0; i < 250; ++i) {
            wa.append();
            putRow(wa, randomRow(rng));
        }
        wa.flush();
        std::vector<uint32_t> calls;
        CdxIndex::createFile(wa.table(), dir.file("P.CDX"), {kSpecs[3]},
                             [&](uint32_t done, uint32_t total) {
                                 EXPECT_EQ(total, 250u);
                                 calls.push_back(done);
                             },
                             25);
        EXPECT_EQ(calls, (std::vector<uint32_t>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250}));
        auto ix = cdx_open_structural(wa);
        ASSERT_NE(ix, nullptr);
        uint32_t aktif = 0;
        for (uint32_t r = 1; r <= 250; ++r) {
            wa.goTo(r);
            if (wa.getLogical(5)) ++aktif;
        }
        EXPECT_EQ(ix->file().tag("AKTIFNAME")->keyCount(), aktif);
        // A tag added later to the same file, then removed.
        ix->createTag({"AMTDESC", "AMOUNT", "", true, false});
        EXPECT_EQ(ix->tagNames(), (std::vector<std::string>{"AKTIFNAME", "AMTDESC"}));
        ASSERT_TRUE(cdx_set_order(wa, "AMTDESC"));
        wa.goTop();
        double prev = 1e18;
        for (; !wa.eof(); wa.skip(1)) {
            EXPECT_LE(wa.getNumber(3), prev);
            prev = wa.getNumber(3);
        }
        EXPECT_TRUE(ix->deleteTag("AMTDESC"));
        EXPECT_FALSE(cdx_set_order(wa, "AMTDESC"));
    }
}

TEST(CdxIndex, PackAndZapRebuildTheTags) {
    TempFolder dir;
    const std::string table = dir.file("Z.DBF");
    DbfTable::create(table, kFields);
    std::mt19937 rng(9);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "Z", {OpenMode::Exclusive, false});
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(table), kSpecs);
    auto ix = cdx_open_structural(wa);
    std::vector<Row> rows;
    for (int i = 0; i < 120; ++i) {
        rows.push_back(randomRow(rng));
        wa.append();
        putRow(wa, rows.back());
    }
    for (uint32_t r = 1; r <= 120; r += 3) {
        wa.goTo(r);
        wa.deleteRecord();
    }
    ASSERT_TRUE(cdx_set_order(wa, "CODE"));
    wa.pack();
    std::vector<Row> kept;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i % 3 != 0) kept.push_back(rows[i]);
    auto now = cdx_open_structural(wa);
    ASSERT_NE(now, nullptr);
    for (auto& orderDef : kSpecs) EXPECT_EQ(now->file().tag(orderDef.tag)->entries(), expected(kept, orderDef.tag)) << orderDef.tag;
    ASSERT_TRUE(cdx_set_order(wa, "CODE"));
    EXPECT_EQ(wa.order().keyCount(), 80u);
    wa.zap();
    for (auto& orderDef : kSpecs) EXPECT_EQ(cdx_open_structural(wa)->file().tag(orderDef.tag)->keyCount(), 0u);
}

TEST(CdxIndex, KeyCountDisagreeingWithTheTableIsDamage) {
    TempFolder dir;
    const std::string table = dir.file("K.DBF");
    DbfTable::create(table, kFields);
    std::mt19937 rng(3);
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "K", {OpenMode::Exclusive, false});
        for (int i = 0; i < 30; ++i) {
            wa.append();
            putRow(wa, randomRow(rng));
        }
        wa.flush();
        CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(table), kSpecs);
        // Written while the index is not attached: it falls behind.
        wa.append();
        putRow(wa, randomRow(rng));
        wa.flush();
    }
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "K", {OpenMode::Exclusive, false});
    ASSERT_NE(cdx_open_structural(wa), nullptr);
    try {
        cdx_set_order(wa, "CODE");
        FAIL() << "a tag behind its table was used";
    } catch (const CdxDamaged& e) {
        EXPECT_EQ(e.tag(), "CODE");
        EXPECT_NE(e.file().find("K.CDX"), std::string::npos);
    }
}

TEST(CdxIndex, CorruptCopyIsReportedAndRebuiltEqualToAFreshBuild) {
    TempFolder dir;
    const std::string table = dir.file("C.DBF");
    DbfTable::create(table, kFields);
    std::mt19937 rng(11);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "C", {OpenMode::Exclusive, false});
    for (int i = 0; i < 3000; ++i) {
        wa.append();
        putRow(wa, randomRow(rng));
    }
    wa.flush();
    const std::string cdx = CdxIndex::structuralPath(table);
    CdxIndex::createFile(wa.table(), cdx, kSpecs);
    const std::vector<uint8_t> fresh = readBytes(cdx);
    // Damage a leaf of the first tag: scramble its key bytes.
    std::vector<uint8_t> bad = fresh;
    size_t leaf = 0;
    for (size_t off = 2048; off + 512 <= bad.size(); off += 512)
        if ((bad[off] & 2) && bad[off + 2] > 5 && bad[off + 3] == 0 && off > 4096) {
            leaf = off;
            break;
        }
    ASSERT_NE(leaf, 0u);
    for (size_t i = leaf + 400; i < leaf + 512; ++i) bad[i] = static_cast<uint8_t>(bad[i] ^ 0x5A);
    writeBytes(cdx, bad);
    bool reported = false;
    try {
        auto ix = cdx_open_structural(wa);
        ix->file().check();
    } catch (const CdxDamaged& e) {
        reported = true;
        EXPECT_NE(std::string(e.what()).find("C.CDX"), std::string::npos);
    }
    EXPECT_TRUE(reported);
    // The rebuild of the maintenance run gives the very bytes of a fresh build.
    CdxIndex::createFile(wa.table(), cdx, kSpecs);
    EXPECT_EQ(readBytes(cdx), fresh);
}

TEST(CdxIndex, TwoProcessesAppendingSeeEveryRecordInIndexOrder) {
    TempFolder dir;
    const std::string table = dir.file("G_SHARE.DU2");
    DbfTable::create(table, kFields);
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "G_SHARE", {OpenMode::Exclusive, false});
        CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(table), kSpecs);
    }
    auto appendSome = [&](int who, int n) {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "G_SHARE", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        std::mt19937 rng(static_cast<unsigned>(who));
        for (int i = 0; i < n; ++i) {
            wa.append();
            Row r = randomRow(rng);
            r.code = std::to_string(who) + "_" + std::to_string(i);
            putRow(wa, r);
            wa.commit();
            wa.unlockAll();
        }
    };
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 0;
        try {
            appendSome(1, 300);
        } catch (const std::exception& e) {
            fprintf(stderr, "child: %s\n", e.what());
            rc = 1;
        }
        ::_exit(rc);
    }
    // This process appends too and seeks the other's records meanwhile.
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "G_SHARE", {OpenMode::Shared, false});
        cdx_open_structural(wa);
        ASSERT_TRUE(cdx_set_order(wa, "CODE"));
        std::mt19937 rng(2);
        for (int i = 0; i < 300; ++i) {
            wa.append();
            Row r = randomRow(rng);
            r.code = "2_" + std::to_string(i);
            putRow(wa, r);
            wa.commit();
            wa.unlockAll();
            if (wa.seek(pad("1_" + std::to_string(i / 2), 6), false)) {
                EXPECT_EQ(wa.getString(1), pad("1_" + std::to_string(i / 2), 6));
            }
        }
    }
    int status = 0;
    childws::reap(pid, &status);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "G_SHARE", {OpenMode::Exclusive, false});
    auto ix = cdx_open_structural(wa);
    ix->file().check();
    ASSERT_TRUE(cdx_set_order(wa, "CODE"));  // counts agree with the table
    std::vector<std::string> codes;
    for (wa.goTop(); !wa.eof(); wa.skip(1)) codes.push_back(wa.getString(1));
    ASSERT_EQ(codes.size(), 600u);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    for (int i = 0; i < 300; ++i) {
        EXPECT_TRUE(wa.seek(pad("1_" + std::to_string(i), 6), false)) << i;
        EXPECT_TRUE(wa.seek(pad("2_" + std::to_string(i), 6), false)) << i;
    }
}

TEST(CdxIndex, OrdersCreatedOnAnOpenAreaJoinItsOrderList) {
    TempFolder dir;
    const std::string table = dir.file("O.DBF");
    DbfTable::create(table, kFields);
    std::mt19937 rng(4);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "O", {OpenMode::Exclusive, false});
    for (int i = 0; i < 40; ++i) {
        wa.append();
        putRow(wa, randomRow(rng));
    }
    EXPECT_FALSE(cdx_set_order(wa, "CODE"));  // no index yet
    cdx_create_order(wa, CdxIndex::structuralPath(table), kSpecs[0]);
    cdx_create_order(wa, CdxIndex::structuralPath(table), kSpecs[1]);
    cdx_create_order(wa, dir.file("EXTRA.CDX"), kSpecs[2]);
    EXPECT_EQ(cdx_order_names(wa), (std::vector<std::string>{"CODE", "AMT", "TGL"}));
    ASSERT_TRUE(cdx_set_order(wa, 3));
    EXPECT_EQ(wa.orderName(), "TGL");
    EXPECT_FALSE(cdx_set_order(wa, 4));
    ASSERT_TRUE(cdx_set_order(wa, 0));
    EXPECT_EQ(wa.orderName(), "");
    // Later writes reach both files.
    wa.append();
    putRow(wa, randomRow(rng));
    wa.flush();
    for (auto& ix : CdxIndex::of(wa.table())) ix->verifyCounts();
    EXPECT_TRUE(wa.table().hasStructuralIndex());
    areas.closeAll();
    // Reopened: the structural index comes with the table, the extra file on request.
    WorkArea& again = areas.open(table, "O", {OpenMode::Exclusive, false});
    ASSERT_NE(cdx_open_structural(again), nullptr);
    EXPECT_EQ(cdx_order_names(again), (std::vector<std::string>{"CODE", "AMT"}));
    ASSERT_NE(cdx_add_index(again, dir.file("EXTRA.CDX")), nullptr);
    ASSERT_TRUE(cdx_set_order(again, "tgl"));
    EXPECT_EQ(again.order().keyCount(), 41u);
}

// A table of 2,000 random rows with the CODE tag in its structural index, the last
// leaf of the tag pointing back at the first: a loop for a naive walker. Answers the
// index's path.
std::string table_with_looping_code_tag(const std::string& table, unsigned seed) {
    DbfTable::create(table, kFields);
    std::mt19937 rng(seed);
    const std::string cdx = CdxIndex::structuralPath(table);
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "S", {OpenMode::Exclusive, false});
        for (int i = 0; i < 2000; ++i) {
            wa.append();
            putRow(wa, randomRow(rng));
        }
        wa.flush();
        CdxIndex::createFile(wa.table(), cdx, {kSpecs[0]});
    }
    std::vector<uint8_t> bytes = readBytes(cdx);
    std::vector<size_t> leaves;
    for (size_t off = 2048; off + 512 <= bytes.size(); off += 512)
        if (bytes[off] & 2) leaves.push_back(off);
    EXPECT_GT(leaves.size(), 3u);
    if (leaves.size() > 3) cdx_put_le32(bytes.data() + leaves.back() + 8, static_cast<uint32_t>(leaves[1]));
    writeBytes(cdx, bytes);
    return cdx;
}

TEST(CdxIndex, DamagedTagStopsASkipWithTheIndexError) {
    TempFolder dir;
    const std::string table = dir.file("S.DBF");
    const std::string cdx = table_with_looping_code_tag(table, 21);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "S", {OpenMode::Exclusive, false});
    ASSERT_NE(cdx_open_structural(wa), nullptr);
    try {
        cdx_set_order(wa, "CODE");  // its count check walks the leaves and may stop here already
        size_t steps = 0;
        for (wa.goTop(); !wa.eof() && steps < 10000; wa.skip(1)) ++steps;
        FAIL() << "walked " << steps << " records through a looping leaf chain";
    } catch (const CdxDamaged& e) {
        EXPECT_EQ(e.tag(), "CODE");
        EXPECT_EQ(e.file(), cdx);
    }
}

// The first selection of an order checks the key count of the tag it reads alone:
// a tag whose leaves are damaged stops its own selection, not that of another tag
// of the file, which reads every record.
TEST(CdxIndex, TheFirstOrderChecksOnlyItsOwnTag) {
    TempFolder dir;
    const std::string table = dir.file("S.DBF");
    const std::string cdx = table_with_looping_code_tag(table, 22);
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "S", {OpenMode::Exclusive, false});
        cdx_create_order(wa, cdx, kSpecs[1]);  // AMT, sound
    }
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "S", {OpenMode::Exclusive, false});
    ASSERT_NE(cdx_open_structural(wa), nullptr);
    ASSERT_NO_THROW(ASSERT_TRUE(cdx_set_order(wa, "AMT")));
    size_t rows = 0;
    for (wa.goTop(); !wa.eof() && rows < 10000; wa.skip(1)) ++rows;
    EXPECT_EQ(rows, 2000u);
    try {
        cdx_set_order(wa, "CODE");
        FAIL() << "the damaged tag was selected unchecked";
    } catch (const CdxDamaged& e) {
        EXPECT_EQ(e.tag(), "CODE");
    }
}

// A seek by a leading part of a text key whose first match is a deleted row
// finds the live row behind it, also when that row's whole key differs; a seek
// for the last match steps back from a deleted last match.
TEST(CdxIndex, SeekPastHiddenMatchesUsesTheLeadingPartRule) {
    TempFolder dir;
    const std::string table = dir.file("G_SEEK.DU2");
    DbfTable::create(table, kFields);
    WorkAreas areas;
    areas.setDeletedHidden(true);
    WorkArea& wa = areas.open(table, "G_SEEK", {OpenMode::Exclusive, false});
    const char* codes[] = {"IDA", "IDB", "IDC", "IDD", "JX"};
    for (const char* c : codes) {
        wa.append();
        wa.putString(1, c);
    }
    wa.flush();
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(table), kSpecs);
    auto ix = cdx_open_structural(wa);
    ASSERT_NE(ix, nullptr);
    ASSERT_TRUE(cdx_set_order(wa, "CODE"));
    wa.goTo(1);  // IDA
    wa.deleteRecord();
    wa.goTo(4);  // IDD
    wa.deleteRecord();
    wa.flush();

    struct Case { std::string key; bool last; bool found; uint32_t recno; } cases[] = {
        {"ID", false, true, 2},   // first live row beginning with "ID"
        {"IDA", false, false, 0}, // the only exact row is deleted: not found, end of file
        {"ID", true, true, 3},    // last match IDD is deleted: IDC before it
        {"IDD", true, false, 0},  // nothing live matches
        {"JX", false, true, 5},
    };
    for (const auto& c : cases) {
        const bool found = wa.seek(FieldValue{c.key}, false, c.last);
        EXPECT_EQ(found, c.found) << c.key << (c.last ? " last" : "");
        if (c.found) EXPECT_EQ(wa.recno(), c.recno) << c.key;
        else EXPECT_TRUE(wa.eof()) << c.key;
    }
}

// Two opens of one shared table must keep using the same lock bytes: creating
// the structural index through one of them must not move that open's record
// and append locks away from where the other open takes them.
TEST(CdxIndex, StructuralIndexCreatedOnASharedTableKeepsLocksShared) {
    TempFolder dir;
    const std::string table = dir.file("S.DBF");
    DbfTable::create(table, kFields);
    WorkAreas areas;
    WorkArea& a = areas.open(table, "A");
    WorkArea& b = areas.open(table, "B");
    ASSERT_TRUE(a.table().shared());
    b.append();
    b.unlockAll();
    cdx_create_order(b, CdxIndex::structuralPath(table), kSpecs[0]);
    b.goTo(1);
    ASSERT_TRUE(b.lockRecord());
    a.goTo(1);
    EXPECT_FALSE(a.lockRecord());  // the record is held by the other open
    EXPECT_TRUE(a.recordLockedByOther(1));
}

// The key-count check at the first use of an order must not call a sound
// index damaged while another process appends records and their keys.
TEST(CdxIndex, KeyCountCheckWhileAnotherProcessAppendsFindsNoDamage) {
    TempFolder dir;
    const std::string table = dir.file("G_CNT.DU2");
    DbfTable::create(table, kFields);
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "G_CNT", {OpenMode::Exclusive, false});
        CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(table), kSpecs);
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 0;
        try {
            WorkAreas areas;
            WorkArea& wa = areas.open(table, "G_CNT", {OpenMode::Shared, false});
            cdx_open_structural(wa);
            std::mt19937 rng(7);
            (void)!::write(ready[1], "r", 1);
            for (int i = 0; i < 1500; ++i) {
                wa.append();
                putRow(wa, randomRow(rng));
                wa.unlockAll();
            }
        } catch (const std::exception& e) {
            fprintf(stderr, "child: %s\n", e.what());
            rc = 1;
        }
        ::_exit(rc);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "G_CNT", {OpenMode::Shared, false});
    auto ix = cdx_open_structural(wa);
    ASSERT_NE(ix, nullptr);
    int damaged = 0;
    std::string what;
    for (int round = 0; round < 3000 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++round) {
        try {
            ix->verifyCounts();
        } catch (const CdxDamaged& e) {
            ++damaged;
            what = e.what();
        }
    }
    EXPECT_EQ(damaged, 0) << what;
    int status = 0;
    childws::reap(pid, &status);
    EXPECT_TRUE(status == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
}

// Page offsets are 32 bits: an index file that reaches 4 GB must refuse to
// grow with an error, never wrap round and write a page over its header.
TEST(CdxIndex, IndexFileAtItsSizeLimitRefusesToGrowAndStaysSound) {
    TempFolder dir;
    const std::string table = dir.file("BIG.DBF");
    DbfTable::create(table, kFields);
    const std::string cdx = CdxIndex::structuralPath(table);
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "BIG", {OpenMode::Exclusive, false});
        CdxIndex::createFile(wa.table(), cdx, {kSpecs[0]});
    }
    ASSERT_EQ(::truncate(cdx.c_str(), off_t(0xFFFFFE00ull)), 0);  // sparse: no disk space used
    const std::vector<uint8_t> head = [&] {
        std::vector<uint8_t> b(1024);
        FILE* f = std::fopen(cdx.c_str(), "rb");
        EXPECT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
        std::fclose(f);
        return b;
    }();
    int refused = 0;
    {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "BIG", {OpenMode::Exclusive, false});
        ASSERT_NE(cdx_open_structural(wa), nullptr);
        std::mt19937 rng(11);
        for (int i = 0; i < 400; ++i) {
            try {
                wa.append();
                Row r = randomRow(rng);
                r.code = std::to_string(100000 + i);
                putRow(wa, r);
                wa.flush();
            } catch (const CdxError&) {
                ++refused;
            } catch (const CdxRefused&) {
                ++refused;  // the rows refused before leave the index out of step: no more writes
            }
        }
    }
    EXPECT_GT(refused, 0);
    std::vector<uint8_t> now(1024);
    FILE* f = std::fopen(cdx.c_str(), "rb");
    ASSERT_EQ(std::fread(now.data(), 1, now.size(), f), now.size());
    std::fclose(f);
    // the bag header keeps its tree and tag directory (only its counter moves,
    // and the change mark stays set: the index lacks the refused rows)
    EXPECT_TRUE(std::equal(head.begin(), head.begin() + 8, now.begin()));
    EXPECT_TRUE(std::equal(head.begin() + 12, head.begin() + 0x10, now.begin() + 12));
    EXPECT_EQ(now[0x10], 1);
    EXPECT_TRUE(std::equal(head.begin() + 0x11, head.end(), now.begin() + 0x11));
}

namespace {

// A read hold over an order's index: the walk inside reads the index as it stood, a
// writer of another process waits for the hold and goes on once it is dropped.
// A new table of kFields with its index of kSpecs in a folder of its own, open shared
// with its index.
struct SharedIndexedTable {
    TempFolder dir;
    std::string table;
    WorkAreas areas;
    WorkArea* wa = nullptr;
    SharedIndexedTable(const std::string& name, const std::string& alias) : table(dir.file(name)) {
        DbfTable::create(table, kFields);
        {
            WorkAreas once;
            WorkArea& x = once.open(table, alias, {OpenMode::Exclusive, false});
            CdxIndex::createFile(x.table(), CdxIndex::structuralPath(table), kSpecs);
        }
        wa = &areas.open(table, alias, {OpenMode::Shared, false});
        cdx_open_structural(*wa);
    }
};

TEST(CdxIndex, ReadHoldKeepsWritersWaitingUntilItIsDropped) {
    SharedIndexedTable t("G_HOLD.DU2", "G_HOLD");
    const std::string& table = t.table;
    WorkArea& wa = *t.wa;
    std::mt19937 rng(7);
    for (int i = 0; i < 5; ++i) {
        wa.append();
        Row r = randomRow(rng);
        r.code = "A" + std::to_string(i);
        putRow(wa, r);
        wa.commit();
        wa.unlockAll();
    }
    EXPECT_EQ(wa.holdOrderRead(), nullptr);  // the natural order has no index to hold
    ASSERT_TRUE(cdx_set_order(wa, "CODE"));
    auto walk = [&] {
        int n = 0;
        for (wa.goTop(); !wa.eof(); wa.skip(1)) ++n;
        return n;
    };
    std::shared_ptr<void> hold = wa.holdOrderRead();
    ASSERT_NE(hold, nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 0;
        try {
            WorkAreas mine;
            WorkArea& other = mine.open(table, "G_HOLD", {OpenMode::Shared, false});
            cdx_open_structural(other);
            other.append();
            Row r = randomRow(rng);
            r.code = "B0";
            putRow(other, r);
            other.commit();
            other.unlockAll();
        } catch (const std::exception& e) {
            fprintf(stderr, "child: %s\n", e.what());
            rc = 1;
        }
        ::_exit(rc);
    }
    ::usleep(300 * 1000);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);  // the writer waits
    EXPECT_EQ(walk(), 5);
    EXPECT_FALSE(wa.seek(pad("B0", 6), false));
    hold.reset();
    ASSERT_EQ(childws::reap(pid, &status), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(walk(), 6);
    EXPECT_TRUE(wa.seek(pad("B0", 6), false));
}

// A writer of another process that waits for a reader's hold goes on soon after the
// hold is dropped, whatever the hold's length: not after a pause that has doubled
// meanwhile (after a 65 ms hold a writer looking again at 1, 3, 7, ... 63, 113 ms
// came 48 ms late).
TEST(CdxIndex, WriterWaitingForAReadHoldGoesOnSoonAfterItIsDropped) {
    SharedIndexedTable t("G_SOON.DU2", "G_SOON");
    const std::string& table = t.table;
    WorkArea& wa = *t.wa;
    ASSERT_TRUE(cdx_set_order(wa, "CODE"));
    using Clock = std::chrono::steady_clock;
    for (const int holdMs : {65, 120}) {
        SCOPED_TRACE("hold " + std::to_string(holdMs) + " ms");
        int go[2], done[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(done), 0);
        std::shared_ptr<void> hold = wa.holdOrderRead();
        ASSERT_NE(hold, nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int64_t finished = -1;
            try {
                WorkAreas mine;
                WorkArea& other = mine.open(table, "G_SOON", {OpenMode::Shared, false});
                cdx_open_structural(other);
                char c = 0;
                (void)!::read(go[0], &c, 1);
                other.append();
                std::mt19937 rng(static_cast<unsigned>(holdMs));
                Row r = randomRow(rng);
                r.code = "W" + std::to_string(holdMs);
                putRow(other, r);
                other.commit();
                other.unlockAll();
                finished = Clock::now().time_since_epoch().count();
            } catch (const std::exception& e) {
                fprintf(stderr, "child: %s\n", e.what());
            }
            (void)!::write(done[1], &finished, sizeof finished);
            ::_exit(finished < 0 ? 1 : 0);
        }
        (void)!::write(go[1], "g", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        const int64_t dropped = Clock::now().time_since_epoch().count();
        hold.reset();
        int64_t finished = -1;
        ASSERT_EQ(::read(done[0], &finished, sizeof finished), ssize_t(sizeof finished));
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        for (int fd : {go[0], go[1], done[0], done[1]}) ::close(fd);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const double lateMs = std::chrono::duration<double, std::milli>(Clock::duration(finished - dropped)).count();
        EXPECT_GE(lateMs, 0.0);  // the write waited for the hold
        EXPECT_LT(lateMs, 25.0);
        EXPECT_TRUE(wa.seek(pad("W" + std::to_string(holdMs), 6), false));
    }
}

}  // namespace

// An index built with too little memory for its keys (sorted in runs on a work file
// and merged) is the very file the in-memory build writes: repeated keys, deleted
// rows, a FOR condition, descending and unique tags; the work file is open while the
// keys are gathered and gone afterwards.
TEST(CdxIndex, BuildThroughSortedRunsGivesTheInMemoryFile) {
    TempFolder dir;
    const std::string table = dir.file("R.DBF");
    DbfTable::create(table, kFields);
    std::vector<CdxOrderSpec> specs = kSpecs;
    specs.push_back({"CODEU", "Upper(CODE)", "", false, true});
    specs.push_back({"NAMEUD", "NAME", "!Deleted()", true, true});
    std::mt19937 rng(71);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "R", {OpenMode::Exclusive, false});
    for (int i = 0; i < 9000; ++i) {
        wa.append();
        putRow(wa, randomRow(rng));
        if (rng() % 7 == 0) wa.deleteRecord();
    }
    wa.flush();
    const std::string inMemory = dir.file("M.CDX"), sorted = dir.file("S.CDX");
    CdxIndex::createFile(wa.table(), inMemory, specs);
    const size_t before = CdxIndex::setBuildMemory(1);  // runs of the least size, 1,024 keys
    bool workFileSeen = false;
    CdxIndex::createFile(wa.table(), sorted, specs,
                         [&](uint32_t done, uint32_t) {
                             if (done < 8000) return;
                             for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
                                 std::error_code ec;
                                 const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
                                 if (target.rfind(dir.path(), 0) == 0 && target.find("(deleted)") != std::string::npos)
                                     workFileSeen = true;
                             }
                         },
                         1000);
    CdxIndex::setBuildMemory(before);
    EXPECT_TRUE(workFileSeen) << "the keys never went through a work file";
    EXPECT_EQ(readBytes(sorted), readBytes(inMemory));
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);  // the table and the two indexes
    auto ix = CdxIndex::attach(wa.table(), sorted, false);
    ix->file().check();
    EXPECT_EQ(ix->file().tag("CODE")->keyCount(), 9000u);
}

// A build on several threads writes the file one thread writes, byte for byte, with
// the keys in memory or through sorted runs on the work file; FOR conditions that
// share parts (joined by .AND., in any order, one with an .OR. at its top level, one
// with .AND. inside brackets and quotes) still choose their rows as written.
TEST(CdxIndex, BuildOnSeveralThreadsGivesTheOneThreadFile) {
    TempFolder dir;
    const std::string table = dir.file("T.DBF");
    DbfTable::create(table, kFields);
    std::vector<CdxOrderSpec> specs = kSpecs;
    specs.push_back({"CODEU", "Upper(CODE)", "", false, true});
    specs.push_back({"NAMEUD", "NAME", "!Deleted()", true, true});
    specs.push_back({"AMTPOS", "AMOUNT", "AKTIF .and. AMOUNT > 0", false, false});
    specs.push_back({"CODEPOS", "CODE", "AMOUNT > 0 .AND. AKTIF", false, false});
    specs.push_back({"EITHER", "NAME", "AKTIF .or. AMOUNT < 0 .and. !Empty(NAME)", false, false});
    specs.push_back({"QUOTED", "TGL", "(AKTIF .and. AMOUNT > 0) .and. NAME != 'Budi .and. x' .and. !Deleted()", false, false});
    std::mt19937 rng(66);
    std::vector<Row> rows;
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "T", {OpenMode::Exclusive, false});
    for (int i = 0; i < 9000; ++i) {
        rows.push_back(randomRow(rng));
        wa.append();
        putRow(wa, rows.back());
        if (rng() % 7 == 0) {
            wa.deleteRecord();
            rows.back().deleted = true;
        }
    }
    wa.flush();
    const std::string reference = dir.file("ONE.CDX");
    const int threadsBefore = CdxIndex::setBuildThreads(1);
    CdxIndex::createFile(wa.table(), reference, specs);
    {
        auto ix = CdxIndex::attach(wa.table(), reference, false);
        ix->file().check();
        size_t amtPos = 0, either = 0, quoted = 0;
        for (const Row& r : rows) {
            amtPos += r.aktif && r.amount > 0;
            either += r.aktif || (r.amount < 0 && !r.name.empty());
            quoted += r.aktif && r.amount > 0 && r.name != "Budi .and. x" && !r.deleted;
        }
        EXPECT_EQ(ix->file().tag("AMTPOS")->keyCount(), amtPos);
        EXPECT_EQ(ix->file().tag("CODEPOS")->keyCount(), amtPos);
        EXPECT_EQ(ix->file().tag("EITHER")->keyCount(), either);
        EXPECT_EQ(ix->file().tag("QUOTED")->keyCount(), quoted);
        EXPECT_EQ(ix->file().tag("CODE")->entries(), expected(rows, "CODE"));
    }
    const std::vector<uint8_t> oneBytes = readBytes(reference);
    struct Case {
        int threads;
        size_t memory;  // 0: the default
    };
    for (const Case c : {Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{1, 1}, Case{3, 1}, Case{4, 1}}) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", memory " + std::to_string(c.memory));
        CdxIndex::setBuildThreads(c.threads);
        const size_t memoryBefore = c.memory ? CdxIndex::setBuildMemory(c.memory) : 0;
        const std::string path = dir.file("MANY.CDX");
        CdxIndex::createFile(wa.table(), path, specs);
        if (c.memory) CdxIndex::setBuildMemory(memoryBefore);
        EXPECT_EQ(readBytes(path), oneBytes);
    }
    CdxIndex::setBuildThreads(threadsBefore);
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);  // the table and the two indexes: no work file left
}

// A build on several threads with a progress callback: the callback runs on the
// caller's thread, once for each step of records in order up to the last whole step,
// and each tag is announced on that thread in the definitions' order before it is
// written; the file is the one-thread file.
TEST(CdxIndex, BuildOnSeveralThreadsReportsProgressOnTheCallersThread) {
    TempFolder dir;
    const std::string table = dir.file("P.DBF");
    DbfTable::create(table, kFields);
    std::mt19937 rng(7);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "P", {OpenMode::Exclusive, false});
    for (int i = 0; i < 9500; ++i) {
        wa.append();
        putRow(wa, randomRow(rng));
    }
    wa.flush();
    const int before = CdxIndex::setBuildThreads(1);
    CdxIndex::createFile(wa.table(), dir.file("ONE.CDX"), kSpecs);
    CdxIndex::setBuildThreads(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<uint32_t> calls;
    std::vector<size_t> tags;
    bool elsewhere = false;
    CdxIndex::createFile(
        wa.table(), dir.file("FOUR.CDX"), kSpecs,
        [&](uint32_t done, uint32_t total) {
            EXPECT_EQ(total, 9500u);
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            calls.push_back(done);
        },
        1000, [&](size_t tag) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            tags.push_back(tag);
        });
    CdxIndex::setBuildThreads(before);
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(calls, (std::vector<uint32_t>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
    EXPECT_EQ(tags, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(readBytes(dir.file("FOUR.CDX")), readBytes(dir.file("ONE.CDX")));
}

// Keys given record by record as a table is written (in any order, through sorted runs
// on a work file or in memory, the tags then made on one thread or several) give the
// file a build reading the table back writes, byte for byte: FOR conditions, deleted
// rows, descending and unique tags. A build given too few records writes no file.
TEST(CdxIndex, KeysGivenAsTheTableIsWrittenGiveTheFileOfABuildThatReadsIt) {
    TempFolder dir;
    const std::string table = dir.file("G.DBF");
    DbfTable::create(table, kFields);
    std::vector<CdxOrderSpec> specs = kSpecs;
    specs.push_back({"CODEU", "Upper(CODE)", "", false, true});
    specs.push_back({"NAMEUD", "NAME", "!Deleted()", true, true});
    specs.push_back({"AMTPOS", "AMOUNT", "AKTIF .and. AMOUNT > 0", false, false});
    specs.push_back({"RECS", "Str(RecNo(), 6) + CODE", "", false, false});
    std::mt19937 rng(119);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "G", {OpenMode::Exclusive, false});
    for (int i = 0; i < 9000; ++i) {
        wa.append();
        putRow(wa, randomRow(rng));
        if (rng() % 7 == 0) wa.deleteRecord();
    }
    wa.flush();
    const int threadsBefore = CdxIndex::setBuildThreads(1);
    const std::string reference = dir.file("READ.CDX");
    CdxIndex::createFile(wa.table(), reference, specs);
    const std::vector<uint8_t> readBack = readBytes(reference);
    ASSERT_FALSE(readBack.empty());

    std::vector<uint32_t> order(wa.table().recordCount());
    for (uint32_t r = 0; r < order.size(); ++r) order[r] = r + 1;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<uint8_t> rec(size_t(wa.table().recordLength()));
    struct Case {
        int threads;
        size_t memory;
    };
    for (const Case c : {Case{1, size_t(64) << 20}, Case{1, 1}, Case{4, 1}, Case{4, size_t(64) << 20}}) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", memory " + std::to_string(c.memory));
        CdxIndex::setBuildThreads(c.threads);
        const std::string path = dir.file("GIVEN.CDX");
        CdxGivenKeys keys(wa.table(), path, specs, c.memory);
        for (uint32_t r : order) {
            wa.table().readRecord(r, rec.data());
            keys.add(r, rec.data());
        }
        CdxIndex::createFile(wa.table(), path, keys);
        EXPECT_EQ(readBytes(path), readBack);
    }
    CdxIndex::setBuildThreads(threadsBefore);

    const std::string shortPath = dir.file("SHORT.CDX");
    {
        CdxGivenKeys keys(wa.table(), shortPath, specs, size_t(64) << 20);
        for (uint32_t r = 1; r < wa.table().recordCount(); ++r) {
            wa.table().readRecord(r, rec.data());
            keys.add(r, rec.data());
        }
        EXPECT_THROW(CdxIndex::createFile(wa.table(), shortPath, keys), CdxError);
    }
    EXPECT_FALSE(std::filesystem::exists(shortPath));
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);  // the table and the two indexes: no work file left
}

// Keys given in record order by several parts at once (each a range of the records, on
// a thread of its own), as a copy written by several threads gives them: the file is
// the one a build reading the table back writes, byte for byte. The table is made of
// what such copies hold: numbers repeated over stretches of records (a journal's lines),
// numbers of a few values, blanks, dates in stretches, deleted rows; enough records
// that the leaves' record numbers need another byte part of the way.
TEST(CdxIndex, KeysGivenInOrderByPartsAtOnceGiveTheFileOfABuildThatReadsIt) {
    TempFolder dir;
    const std::string table = dir.file("P.DBF");
    DbfTable::create(table, {{"JID", 'N', 8, 0}, {"ACC", 'N', 5, 0}, {"SUB", 'N', 4, 0}, {"TGL", 'D', 8, 0},
                             {"NILAI", 'N', 10, 2}, {"KODE", 'C', 3, 0}});
    auto ta = DbfTable::open(table, {OpenMode::Exclusive, false});
    std::mt19937 rng(1191);
    std::vector<uint8_t> rec(size_t(ta->recordLength()));
    const uint32_t n = 70000;
    uint32_t jid = 500, left = 0, day = 2460000;
    auto put = [&](int at, int width, const std::string& text) {
        const std::string v = text.size() >= size_t(width) ? text.substr(0, size_t(width))
                                                            : std::string(size_t(width) - text.size(), ' ') + text;
        std::memcpy(rec.data() + at, v.data(), size_t(width));
    };
    for (uint32_t r = 1; r <= n; ++r) {
        if (left == 0) {  // the next journal: an ID near the last, a few lines
            jid = rng() % 5 == 0 ? jid - uint32_t(rng() % 40) : jid + 1 + uint32_t(rng() % 3);
            left = 1 + uint32_t(rng() % 6);
            if (rng() % 50 == 0) ++day;
        }
        --left;
        std::fill(rec.begin(), rec.end(), uint8_t(' '));
        rec[0] = rng() % 11 == 0 ? '*' : ' ';
        put(1, 8, std::to_string(jid));
        put(9, 5, std::to_string(100 + rng() % 40));
        if (rng() % 9 == 0) put(14, 4, std::to_string(rng() % 4));  // else blank
        const std::string date = Date::fromJulian(int32_t(day)).dtos();
        if (rng() % 30) std::memcpy(rec.data() + 18, date.data(), 8);  // else the empty date
        char amount[16];
        std::snprintf(amount, sizeof amount, "%10.2f", double(int(rng() % 20001) - 10000) / 4.0);
        std::memcpy(rec.data() + 26, amount, 10);
        put(36, 3, std::string(1, char('A' + rng() % 5)));
        ta->appendRecord(rec.data(), false);
    }
    ta->commit();
    std::vector<uint8_t> all(size_t(n) * rec.size());  // the records as written, for the givers
    for (uint32_t r = 1; r <= n; ++r) ta->readRecord(r, all.data() + (r - 1) * rec.size());
    const std::vector<CdxOrderSpec> specs = {{"JID", "JID", "", false, false},
                                             {"ACC", "ACC", "", false, false},
                                             {"SUB", "SUB", "", false, false},
                                             {"TGL", "TGL", "", false, false},
                                             {"ACCU", "ACC", "", false, true},
                                             {"JIDD", "JID", "!Deleted()", true, false},
                                             {"NEG", "NILAI", "", false, false},
                                             {"SUM", "ACC + SUB", "", false, false},
                                             {"KODE", "KODE", "", false, false}};
    // Without a FOR condition blocks of records go tag by tag.
    std::vector<CdxOrderSpec> noFor;
    for (const CdxOrderSpec& o : specs)
        if (o.forCond.empty()) noFor.push_back(o);
    const int threadsBefore = CdxIndex::setBuildThreads(1);
    CdxIndex::createFile(*ta, dir.file("READ.CDX"), specs);
    CdxIndex::createFile(*ta, dir.file("READNF.CDX"), noFor);
    const std::vector<uint8_t> readBack = readBytes(dir.file("READ.CDX")), readBackNoFor = readBytes(dir.file("READNF.CDX"));
    struct Case {
        unsigned parts;
        size_t memory;
        int threads;
        bool blocks;  // records given in blocks of a few hundred
        bool withFor;
    };
    for (const Case c : {Case{1, size_t(64) << 20, 1, false, true}, Case{1, 1, 1, false, true},
                         Case{3, 1, 4, false, true}, Case{4, size_t(64) << 20, 4, true, true},
                         Case{4, 1, 1, true, false}, Case{2, size_t(64) << 20, 4, true, false}}) {
        SCOPED_TRACE("parts " + std::to_string(c.parts) + ", memory " + std::to_string(c.memory) + ", threads " +
                     std::to_string(c.threads) + (c.blocks ? ", blocks" : "") + (c.withFor ? ", FOR" : ""));
        CdxIndex::setBuildThreads(c.threads);
        const std::string path = dir.file("GIVEN.CDX");
        CdxGivenKeys keys(*ta, path, c.withFor ? specs : noFor, c.memory, c.parts);
        EXPECT_EQ(keys.parts(), c.parts);
        std::vector<std::thread> givers;
        for (unsigned p = 0; p < c.parts; ++p)
            givers.emplace_back([&, p] {
                // Part p: records from n*p/parts up, in order (ranges of uneven size).
                const uint32_t from = 1 + uint32_t(uint64_t(n) * p / c.parts), to = uint32_t(uint64_t(n) * (p + 1) / c.parts);
                std::mt19937 sizes(p);
                for (uint32_t r = from; r <= to;) {
                    const uint32_t count = c.blocks ? std::min<uint32_t>(to - r + 1, 1 + uint32_t(sizes() % 700)) : 1;
                    if (c.blocks)
                        keys.add(p, r, all.data() + (r - 1) * rec.size(), count);
                    else
                        keys.add(p, r, all.data() + (r - 1) * rec.size());
                    r += count;
                }
            });
        for (std::thread& g : givers) g.join();
        CdxIndex::createFile(*ta, path, keys);
        EXPECT_TRUE(readBytes(path) == (c.withFor ? readBack : readBackNoFor));  // (the bytes not printed: a megabyte)
    }
    CdxIndex::setBuildThreads(threadsBefore);
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 4u);  // the table and the three indexes: no work file left
}

// A whole-number field read straight from its digits as keys are given gives the key
// the expression gives, whatever the field holds: blanks, zeros in front, a sign, a
// point, a blank inside or after the digits, letters, the widest number.
TEST(CdxIndex, KeysGivenOfAWholeNumberFieldAreTheExpressionsKeysWhateverItHolds) {
    TempFolder dir;
    const std::string table = dir.file("N.DBF");
    DbfTable::create(table, {{"NUM", 'N', 15, 0}, {"SHORT", 'N', 3, 0}, {"CODE", 'C', 4, 0}});
    const char* nums[] = {"              7", "000000000000042", "             -5", "           12.5", "               ",
                          "          1 2  ", "           12  ", "            abc", "999999999999999", "             +3",
                          "              0", "          -0000", "              .", "           1e3 ", "             07"};
    const char* shorts[] = {"  1", "001", "   ", " -1", "1 ", "x", "999"};
    auto ta = DbfTable::open(table, {OpenMode::Exclusive, false});
    std::vector<uint8_t> rec(size_t(ta->recordLength()));
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        std::fill(rec.begin(), rec.end(), uint8_t(' '));
        const std::string a = nums[i % std::size(nums)], b = pad(shorts[i % std::size(shorts)], 3);
        std::memcpy(rec.data() + 1, a.data(), 15);
        std::memcpy(rec.data() + 16, b.data(), 3);
        std::memcpy(rec.data() + 19, "K", 1);
        ta->appendRecord(rec.data(), false);
    }
    ta->commit();
    const std::vector<CdxOrderSpec> specs = {{"NUM", "NUM", "", false, false},
                                             {"SHORT", " short ", "", true, false},
                                             {"BOTH", "NUM + SHORT", "", false, false}};
    const std::string reference = dir.file("READ.CDX"), path = dir.file("GIVEN.CDX");
    CdxIndex::createFile(*ta, reference, specs);
    CdxGivenKeys keys(*ta, path, specs, size_t(8) << 20);
    for (uint32_t r = 1; r <= ta->recordCount(); ++r) {
        ta->readRecord(r, rec.data());
        keys.add(r, rec.data());
    }
    CdxIndex::createFile(*ta, path, keys);
    EXPECT_EQ(readBytes(path), readBytes(reference));
}
