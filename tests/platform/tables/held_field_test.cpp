// A field held apart from its table: written beside the table, filled in for the
// dates asked for (the table written again with the field in its place and its index
// rebuilt), more dates filled in place, rows appended later, a file of another table
// left alone, a torn last entry, and a fill stopped at every one of its writes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/child_workstation.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/held_field.h"
#include "platform/tables/posix_io.h"
#include "tables_fixture.h"

namespace {

const std::vector<FieldSpec> kWhole = {
    {"ID", 'N', 6, 0}, {"CATATAN", 'C', 300, 0}, {"TANGGAL", 'C', 8, 0}, {"KONTRO", 'N', 1, 0}};
const std::vector<FieldSpec> kSlim = {{"ID", 'N', 6, 0}, {"TANGGAL", 'C', 8, 0}, {"KONTRO", 'N', 1, 0}};

heldfield::Layout layout() {
    heldfield::Layout l;
    l.field = {"CATATAN", 'C', 300, 0};
    l.after = "ID";
    l.dateKey = "GLJURNAL.TANGGAL";
    return l;
}

int32_t dateOf(int i) { return i % 3 == 0 ? 20240210 : 20240305 + i % 20; }
// Row i's note: blank for every fifth, trailing blanks and inner blanks in some, one
// as wide as the field.
std::string noteOf(int i) {
    if (i % 5 == 0) return "";
    if (i == 7) return std::string(300, 'x');
    return "Catatan  baris " + std::to_string(i) + (i % 2 ? "   " : "");
}

void fillRecord(std::vector<uint8_t>& rec, const DbfTable& t, int i, bool withNote) {
    std::memset(rec.data(), ' ', rec.size());
    auto put = [&](const char* name, const std::string& v) {
        const DbfField& f = t.fields()[size_t(t.fieldIndex(name))];
        std::string s = v;
        if (f.type == 'N') s = std::string(size_t(f.length) - std::min(s.size(), size_t(f.length)), ' ') + s;
        std::memcpy(rec.data() + f.offset, s.data(), std::min(s.size(), size_t(f.length)));
    };
    put("ID", std::to_string(i));
    put("TANGGAL", std::to_string(dateOf(i)));
    put("KONTRO", "1");
    if (withNote) put("CATATAN", noteOf(i));
}

// The whole table and the slim one with its file beside it, rows 1..n; the slim
// table's index file has a tag on ID.
struct Pair {
    TempFolder dir;
    std::string whole = dir.file("WHOLE.DBF"), slim = dir.file("GLJURNEX.DBF");
    int rows = 0;
    explicit Pair(int n) : rows(n) {
        DbfTable::create(whole, kWhole);
        DbfTable::create(slim, kSlim);
        auto w = DbfTable::open(whole, {OpenMode::Exclusive, false});
        auto s = DbfTable::open(slim, {OpenMode::Exclusive, false});
        heldfield::Writer notes(slim, layout());
        std::vector<uint8_t> wr(size_t(w->recordLength())), sr(size_t(s->recordLength()));
        for (int i = 1; i <= n; ++i) {
            fillRecord(wr, *w, i, true);
            fillRecord(sr, *s, i, false);
            w->appendRecord(wr.data(), false);
            const uint32_t r = s->appendRecord(sr.data(), false);
            const std::string note = noteOf(i) + std::string(300 - noteOf(i).size(), ' ');
            notes.add(r, dateOf(i), note.data(), note.size());
        }
        w->commit();
        s->commit();
        CdxIndex::createFile(*s, CdxIndex::structuralPath(slim), {{"ID", "ID", {}}});
        notes.finish(s->generation());
    }
    std::vector<std::string> rowsOf(const std::string& path) {
        auto t = DbfTable::open(path, {OpenMode::Shared, true});
        std::vector<std::string> out;
        std::string rec(size_t(t->recordLength()), ' ');
        for (uint32_t r = 1; r <= t->recordCount(); ++r) {
            t->readRecord(r, reinterpret_cast<uint8_t*>(rec.data()));
            out.push_back(rec);
        }
        return out;
    }
    // The whole table's rows with the notes of the dates outside [from, to] blank.
    std::vector<std::string> want(int32_t from, int32_t to) {
        std::vector<std::string> out = rowsOf(whole);
        for (size_t k = 0; k < out.size(); ++k) {
            const int32_t d = dateOf(int(k + 1));
            if (d < from || d > to) out[k].replace(7, 300, 300, ' ');  // flag byte + ID 6
        }
        return out;
    }
    bool holds() {
        auto t = DbfTable::open(slim, {OpenMode::Shared, true});
        return t->fieldIndex("CATATAN") == 1;
    }
    void expectIndexSound() {
        auto t = DbfTable::open(slim, {OpenMode::Shared, false});
        auto ix = CdxIndex::attach(*t, CdxIndex::structuralPath(slim));
        EXPECT_EQ(ix->tagNames(), std::vector<std::string>{"ID"});
        EXPECT_NO_THROW(ix->verifyCounts());
    }
};

}  // namespace

TEST(HeldField, FillsTheDatesAskedForThenMoreInPlace) {
    Pair p(120);
    EXPECT_FALSE(p.holds());
    heldfield::fill(p.slim, 20240301, 20240331);
    ASSERT_TRUE(p.holds());
    EXPECT_EQ(p.rowsOf(p.slim), p.want(20240301, 20240331));
    p.expectIndexSound();
    // Asked again inside what is filled: nothing changes.
    const auto info = heldfield::read(p.slim);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->filledFrom, 20240301);
    heldfield::fill(p.slim, 20240305, 20240310);
    EXPECT_EQ(p.rowsOf(p.slim), p.want(20240301, 20240331));
    // February as well: filled in place, the index the same file.
    heldfield::fill(p.slim, 20240201, 20240229);
    EXPECT_EQ(p.rowsOf(p.slim), p.want(heldfield::kAllFrom, heldfield::kAllTo));
    p.expectIndexSound();
}

TEST(HeldField, RowsAppendedLaterAndEveryDate) {
    Pair p(40);
    {
        auto s = DbfTable::open(p.slim, {OpenMode::Exclusive, false});
        std::vector<uint8_t> rec(size_t(s->recordLength()));
        fillRecord(rec, *s, 41, false);
        const uint32_t r = s->appendRecord(rec.data(), false);
        s->commit();
        heldfield::append(p.slim, r, dateOf(41), noteOf(41) + "      ", true);
        auto w = DbfTable::open(p.whole, {OpenMode::Exclusive, false});
        std::vector<uint8_t> wr(size_t(w->recordLength()));
        fillRecord(wr, *w, 41, true);
        w->appendRecord(wr.data(), false);
        w->commit();
    }
    heldfield::fill(p.slim, heldfield::kAllFrom, heldfield::kAllTo);
    EXPECT_EQ(p.rowsOf(p.slim), p.rowsOf(p.whole));
    // A file whose dates may not choose the rows fills every row whatever is asked.
    Pair q(30);
    heldfield::Layout l = layout();
    l.datesChoose = false;
    {
        auto s = DbfTable::open(q.slim, {OpenMode::Shared, true});
        heldfield::Writer w(q.slim, l);
        for (int i = 1; i <= 30; ++i) w.add(uint32_t(i), dateOf(i), noteOf(i).data(), noteOf(i).size());
        w.finish(s->generation());
    }
    heldfield::fill(q.slim, 20240301, 20240331);
    EXPECT_EQ(q.rowsOf(q.slim), q.rowsOf(q.whole));
}

// The key field a reader may rely on (no row with a value has it zero) is kept in the
// file, forgotten once a row whose key is zero gets a value, and a file of the first
// form (without it) still fills as before.
TEST(HeldField, KeyFieldKeptForgottenAndTheFirstFormStillRead) {
    Pair p(30);
    heldfield::Layout l = layout();
    l.keyField = "ID";
    {
        auto s = DbfTable::open(p.slim, {OpenMode::Shared, true});
        heldfield::Writer w(p.slim, l);
        for (int i = 1; i <= 30; ++i) w.add(uint32_t(i), dateOf(i), noteOf(i).data(), noteOf(i).size());
        w.finish(s->generation());
    }
    ASSERT_TRUE(heldfield::read(p.slim));
    EXPECT_EQ(heldfield::read(p.slim)->layout.keyField, "ID");
    heldfield::append(p.slim, 31, dateOf(31), "a row with a key", true);
    EXPECT_EQ(heldfield::read(p.slim)->layout.keyField, "ID");
    heldfield::append(p.slim, 32, dateOf(32), "a row without", false);
    EXPECT_EQ(heldfield::read(p.slim)->layout.keyField, "");

    // The first form: magic "KVHELD01", the head 11 bytes shorter.
    Pair q(30);
    const std::string side = heldfield::sidePath(q.slim);
    std::string bytes;
    {
        std::ifstream in(side, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(bytes.substr(0, 8), "KVHELD02");
    bytes.replace(0, 8, "KVHELD01");
    bytes.erase(86, 11);
    {
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const auto info = heldfield::read(q.slim);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->layout.keyField, "");
    heldfield::fill(q.slim, 20240301, 20240331);
    EXPECT_EQ(q.rowsOf(q.slim), q.want(20240301, 20240331));
    heldfield::fill(q.slim, heldfield::kAllFrom, heldfield::kAllTo);
    EXPECT_EQ(q.rowsOf(q.slim), q.rowsOf(q.whole));
}

TEST(HeldField, AnotherTableOfThatNameOrATornEntry) {
    Pair p(30);
    // The table written anew by someone else: the file is not its own.
    DbfTable::create(p.slim, kSlim);
    heldfield::fill(p.slim, heldfield::kAllFrom, heldfield::kAllTo);
    EXPECT_FALSE(p.holds());

    Pair q(30);
    const std::string side = heldfield::sidePath(q.slim);
    EXPECT_EQ(side, q.dir.file("GLJURNEX.HLD"));
    std::filesystem::resize_file(side, std::filesystem::file_size(side) - 3);  // row 29's entry torn (30 is blank)
    heldfield::fill(q.slim, heldfield::kAllFrom, heldfield::kAllTo);
    std::vector<std::string> want = q.rowsOf(q.whole);
    want[28].replace(7, 300, 300, ' ');
    EXPECT_EQ(q.rowsOf(q.slim), want);
}

// A fill killed at each of its writes (table, index, file head, replacements) leaves
// the slim table or the table holding the field, never a half-written one; the next
// fill completes it.
namespace {
std::atomic<int> g_countdown{0};
void killAtCountdown(const char*) {
    if (--g_countdown == 0) ::raise(SIGKILL);
}
}  // namespace

TEST(HeldField, FillKilledAtEveryWriteIsCompletedByTheNext) {
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        Pair p(60);
        const pid_t pid = ::fork();
        if (pid == 0) {
            g_countdown = k;
            tableio::writeWatch = &killAtCountdown;
            try {
                heldfield::fill(p.slim, 20240301, 20240331);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = 0;
        childws::reap(pid, &status);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!killed) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        if (!p.holds()) {
            EXPECT_EQ(p.rowsOf(p.slim).size(), 60u);
        }
        heldfield::fill(p.slim, heldfield::kAllFrom, heldfield::kAllTo);
        EXPECT_EQ(p.rowsOf(p.slim), p.rowsOf(p.whole));
        p.expectIndexSound();
        if (!killed) break;
        ASSERT_LT(k, 400);
    }
}

namespace {

// The length without trailing blanks, for fields of every width to 200 with the last
// other byte at every place (and none): the blank runs passed many bytes at a time meet
// every alignment, inner blanks and a zero byte among them.
TEST(HeldField, TrimmedLengthAtEveryWidthAndPlace) {
    for (size_t width = 0; width <= 200; ++width)
        for (size_t last = 0; last <= width; ++last) {
            std::string v(width, ' ');
            if (last > 0) v[last - 1] = last % 3 == 0 ? '\0' : 'x';
            if (last > 40) v[last / 2] = 'y';
            EXPECT_EQ(heldfield::trimmedLength(v.data(), width), last) << "width " << width << ", last " << last;
        }
}

}  // namespace
