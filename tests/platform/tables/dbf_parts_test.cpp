// Scans in parts: every record handed once, each part's blocks in record order on one
// thread, progress on the calling thread only, and one error however many parts fail.
// Scans in pieces: every record once, each thread's blocks in record order, and the
// pieces going to whichever thread is free.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/tables/dbf_error.h"
#include "tables_fixture.h"

namespace {

// A table of `n` records of 1,509 bytes, the record's number in field N.
std::unique_ptr<DbfTable> numbered(const TempFolder& dir, uint32_t n, bool exclusive, uint32_t unwritten = 0) {
    const std::string path = dir.file("NOMOR.DBF");
    DbfTable::create(path, {{"N", 'N', 8, 0}, {"CATATAN", 'C', 1500, 0}});
    auto t = DbfTable::open(path, {OpenMode::Exclusive, false});
    std::vector<uint8_t> rec = t->blankRecord();
    auto append = [&](uint32_t r) {
        char text[16];
        std::snprintf(text, sizeof text, "%8u", r);
        std::memcpy(rec.data() + 1, text, 8);
        t->appendRecord(rec.data(), false);
    };
    for (uint32_t r = 1; r <= n - unwritten; ++r) append(r);
    t->commit();
    if (!exclusive) {
        t.reset();
        t = DbfTable::open(path, {OpenMode::Shared, true});
    } else {
        for (uint32_t r = n - unwritten + 1; r <= n; ++r) append(r);  // kept in memory until a commit
    }
    return t;
}

uint32_t numberOf(const uint8_t* rec) { return uint32_t(std::strtoul(std::string(reinterpret_cast<const char*>(rec) + 1, 8).c_str(), nullptr, 10)); }

// A scan over records first..last of a table of `records` (the last `unwritten` still in
// memory), by `threads` parts or threads.
struct ScanCase {
    uint32_t records, first, last, unwritten;
    unsigned threads;
    bool exclusive;
    std::string name() const {
        return std::to_string(records) + " records " + std::to_string(first) + ".." + std::to_string(last) + " by " +
               std::to_string(threads);
    }
};

// What a threaded scan handed, by part or thread: the record numbers as handed (each
// block's checked against its first number) and the threads that read them.
struct Handed {
    std::mutex m;
    std::map<unsigned, std::vector<uint32_t>> seen;
    std::map<unsigned, std::set<std::thread::id>> threads;
    std::function<bool(unsigned, uint32_t, const uint8_t*, uint32_t)> fn(const DbfTable& t) {
        return [this, &t](unsigned part, uint32_t first, const uint8_t* rec, uint32_t n) {
            std::lock_guard<std::mutex> hold(m);
            threads[part].insert(std::this_thread::get_id());
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t r = numberOf(rec + size_t(k) * t.recordLength());
                EXPECT_EQ(r, first + k);
                seen[part].push_back(r);
            }
            return true;
        };
    }
};

}  // namespace

TEST(DbfTableParts, EveryRecordOnceEachPartInOrderOnOneThread) {
    const ScanCase cases[] = {
        {1000, 1, 1000, 0, 4, false},  // several blocks a part
        {1000, 1, 1000, 0, 1, false},
        {1000, 37, 901, 0, 3, false},  // a range inside the table
        {3, 1, 3, 0, 4, false},        // fewer records than parts asked
        {1000, 1, 5000, 0, 2, false},  // last beyond the table: clipped
        {700, 1, 700, 250, 4, true},   // the last 250 still in memory (exclusive appends)
        {10, 8, 5, 0, 4, false},       // empty range
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name());
        TempFolder dir;
        auto t = numbered(dir, c.records, c.exclusive, c.unwritten);
        Handed h;
        auto& seen = h.seen;  // part -> record numbers as handed
        auto& threads = h.threads;
        EXPECT_TRUE(t->scanRecordsInParts(c.first, c.last, c.threads, h.fn(*t)));
        const uint32_t last = std::min(c.last, c.records);
        if (c.first > last) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        const unsigned parts = DbfTable::scanPartsFor(last - c.first + 1, c.threads);
        ASSERT_EQ(seen.size(), size_t(parts));
        uint32_t next = c.first;
        for (unsigned p = 0; p < parts; ++p) {
            EXPECT_EQ(seen[p].front(), DbfTable::scanPartFirst(c.first, last, c.threads, p));
            for (uint32_t r : seen[p]) EXPECT_EQ(r, next++);  // in order, no gap, no repeat
            EXPECT_EQ(threads[p].size(), 1u);
        }
        EXPECT_EQ(next, last + 1);
        if (parts > 1) {
            EXPECT_EQ(threads[0].count(std::this_thread::get_id()), 1u);  // the caller reads part 0
        }
    }
}

TEST(DbfTableParts, ProgressOnTheCallingThreadAndAStopFromAnywhereEndsTheScan) {
    TempFolder dir;
    auto t = numbered(dir, 3000, false);
    const auto caller = std::this_thread::get_id();
    // progress to the end
    std::vector<uint64_t> done;
    bool elsewhere = false;
    EXPECT_TRUE(t->scanRecordsInParts(
        1, 3000, 4, [](unsigned, uint32_t, const uint8_t*, uint32_t) { return true; },
        [&](uint64_t d) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            done.push_back(d);
            return true;
        }));
    EXPECT_FALSE(elsewhere);
    ASSERT_FALSE(done.empty());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), 3000u);
    // a stop by progress, and a stop by the last part's fn
    for (bool byProgress : {true, false}) {
        std::atomic<uint64_t> handed{0};
        const bool whole = t->scanRecordsInParts(
            1, 3000, 4,
            [&](unsigned part, uint32_t, const uint8_t*, uint32_t n) {
                handed += n;
                return byProgress || part != 3;
            },
            [&](uint64_t) { return !byProgress; });
        EXPECT_FALSE(whole);
        EXPECT_LT(handed.load(), 3000u);
    }
}

TEST(DbfTableParts, FailuresOfSeveralPartsAreThrownOnceTheEarliestPartsOnTheCaller) {
    TempFolder dir;
    auto t = numbered(dir, 3000, false);
    try {
        std::atomic<int> failing{0};
        t->scanRecordsInParts(1, 3000, 4, [&](unsigned part, uint32_t, const uint8_t*, uint32_t) -> bool {
            if (part == 1 || part == 3) {
                // Both fail at their first block, whichever comes first.
                ++failing;
                for (int i = 0; i < 2000 && failing.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (part == 1) throw DbfError(t->path(), "part one failed", "bagian satu gagal");
            if (part == 3) throw std::runtime_error("part three failed");
            return true;
        });
        ADD_FAILURE() << "no error";
    } catch (const DbfError& e) {
        EXPECT_NE(std::string(e.what()).find("part one failed"), std::string::npos);
    }
    // The table stays usable for the next scan.
    uint64_t n = 0;
    EXPECT_TRUE(t->scanRecords(1, 3000, [&](uint32_t, const uint8_t*, uint32_t k) {
        n += k;
        return true;
    }));
    EXPECT_EQ(n, 3000u);
}

TEST(DbfTablePieces, EveryRecordOnceEachThreadInOrder) {
    const ScanCase cases[] = {
        {9000, 1, 9000, 0, 4, false},  // several pieces a thread (2,768 records a piece)
        {9000, 1, 9000, 0, 1, false},
        {9000, 37, 8901, 0, 3, false},  // a range inside the table
        {3, 1, 3, 0, 4, false},         // fewer records than threads
        {1000, 1, 5000, 0, 2, false},   // last beyond the table: clipped
        {7000, 1, 7000, 2500, 4, true},  // the last 2,500 still in memory (exclusive appends)
        {10, 8, 5, 0, 4, false},        // empty range
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name());
        TempFolder dir;
        auto t = numbered(dir, c.records, c.exclusive, c.unwritten);
        Handed h;
        std::vector<uint64_t> done;
        EXPECT_TRUE(t->scanRecordsInPieces(c.first, c.last, c.threads, h.fn(*t), [&](uint64_t d) {
            done.push_back(d);
            return true;
        }));
        auto& seen = h.seen;  // thread -> record numbers as handed
        auto& threads = h.threads;
        const uint32_t last = std::min(c.last, c.records);
        if (c.first > last) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        std::vector<uint32_t> all;
        for (const auto& [thread, records] : seen) {
            EXPECT_LT(thread, c.threads);
            EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
            EXPECT_EQ(threads[thread].size(), 1u);
            all.insert(all.end(), records.begin(), records.end());
        }
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), size_t(last - c.first + 1));
        for (size_t k = 0; k < all.size(); ++k) EXPECT_EQ(all[k], c.first + k);  // no gap, no repeat
        ASSERT_FALSE(done.empty());
        EXPECT_EQ(done.back(), uint64_t(last - c.first + 1));
    }
}

// A thread that is slow to come back takes fewer pieces: the others read the rest.
TEST(DbfTablePieces, ASlowThreadReadsLessAndAStopEndsEveryThread) {
    TempFolder dir;
    auto t = numbered(dir, 30000, false);
    const auto caller = std::this_thread::get_id();
    std::mutex m;
    std::map<std::thread::id, uint64_t> read;
    EXPECT_TRUE(t->scanRecordsInPieces(1, 30000, 4, [&](unsigned, uint32_t, const uint8_t*, uint32_t n) {
        if (std::this_thread::get_id() == caller) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard<std::mutex> hold(m);
        read[std::this_thread::get_id()] += n;
        return true;
    }));
    uint64_t total = 0;
    for (const auto& [id, n] : read) total += n;
    EXPECT_EQ(total, 30000u);
    EXPECT_LT(read[caller], 30000u / 4);  // runs of a quarter each would give it 7,500
    // A stop from whichever thread's fn ends the scan: the blocks in hand are the last.
    std::atomic<uint64_t> handed{0};
    EXPECT_FALSE(t->scanRecordsInPieces(1, 30000, 4, [&](unsigned, uint32_t, const uint8_t*, uint32_t n) {
        return (handed += n) < 5000;
    }));
    EXPECT_LT(handed.load(), 5000u + 4 * 200);
}
