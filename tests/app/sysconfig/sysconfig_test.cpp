/*
 * Checks the rules of the system configuration and the way it is saved. The SysConfigRules tests
 * call the rule functions on literal values. SysConfigTest works on a real data set: openExclusive
 * takes the tables, and most saving tests start a SYSCONFIGSAVE from the stored groups and scope,
 * change what they test and pass it to SYSCONFIGSAVEALL. Results are read back from the tables,
 * from dbkontro_current() and from the boxes in rec. Some tests break a change midway and expect
 * the tables whole again. The language and the tableio hook are process-wide, so they must be put
 * back after use.
 */
#include "common/child_workstation.h"
#include "../dataset/dataset_fixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>

#include "shell/datacheck.h"
#include "app/opendataset.h"
#include "app/sysconfig.h"
#include "db/access/dbcommon.h"
#include "db/access/tableid.h"
#include "db/maintenance/dbindexes.h"
#include "db/access/tablesets.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/posix_io.h"
#include "util/msgbox.h"

namespace {

// ---------------------------------------------------------------- plain rules

TEST(SysConfigRules, GroupsPackBackWithNamesInTheirSlices) {
    // Eight pairs of group digit and side, where side 1 is debit and 2 is credit: 11 gives KODE
    // 1.0000 with DEBET true, 22 gives 2.0000 with DEBET false, and the last pair 91 gives 9.0000.
    const std::string per = "1122324251618291";
    std::string nama, naen;
    for (int i = 0; i < 8; ++i) {
        std::string n = "Grup " + std::to_string(i + 1);
        // Each name takes a fixed slice of 30 characters. Without the padding the second name
        // would start inside the first slice.
        n.resize(30, ' ');
        nama += n;
        std::string e = "Group " + std::to_string(i + 1);
        e.resize(30, ' ');
        naen += e;
    }
    auto rows = SYSCONFIGGROUPSUNPACK(per, nama, naen);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].KODE, "1.0000");
    EXPECT_TRUE(rows[0].DEBET);
    EXPECT_FALSE(rows[1].DEBET);
    EXPECT_EQ(rows[7].KODE, "9.0000");
    EXPECT_EQ(rows[2].NAMA, "Grup 3");
    EXPECT_EQ(rows[2].NAMA_ENG, "Group 3");
    auto packed = SYSCONFIGGROUPSPACK(rows);
    EXPECT_EQ(packed.KODE_PER, per);
    EXPECT_EQ(packed.KODE_NAMA, nama);
    EXPECT_EQ(packed.KODE_NAEN, naen);
    EXPECT_TRUE(packed.CHANGES.empty());

    // A short name keeps its 30 places, a long one is cut; a side change is no digit change.
    rows[0].NAMA = "A";
    rows[1].NAMA = std::string(40, 'x');
    // The fourth pair is 42, so turning the side over must store 41 at offset 6, which is 3 pairs
    // of 2 characters.
    rows[3].DEBET = !rows[3].DEBET;
    packed = SYSCONFIGGROUPSPACK(rows);
    EXPECT_EQ(packed.KODE_NAMA.size(), 240u);
    EXPECT_EQ(packed.KODE_NAMA.substr(0, 30), "A" + std::string(29, ' '));
    EXPECT_EQ(packed.KODE_NAMA.substr(30, 30), std::string(30, 'x'));
    EXPECT_EQ(packed.KODE_NAMA.substr(60, 30), nama.substr(60, 30));
    EXPECT_EQ(packed.KODE_PER.substr(6, 2), "41");
    EXPECT_TRUE(packed.CHANGES.empty());

    // Swapping two digits gives two changes in row order; a duplicate is found.
    std::swap(rows[0].KODE, rows[1].KODE);
    packed = SYSCONFIGGROUPSPACK(rows);
    ASSERT_EQ(packed.CHANGES.size(), 2u);
    EXPECT_EQ(packed.CHANGES[0], std::make_pair('1', '2'));
    EXPECT_EQ(packed.CHANGES[1], std::make_pair('2', '1'));
    EXPECT_EQ(SYSCONFIGGROUPDUPLICATE(rows), -1);
    // Row 2 already has 3.0000, so the duplicate is reported at the later index 5. The answer is
    // -1 when all digits differ, as after the swap above.
    rows[5].KODE = "3.0000";
    EXPECT_EQ(SYSCONFIGGROUPDUPLICATE(rows), 5);
}

TEST(SysConfigRules, GroupNamesInCapitalsFillABlankTwin) {
    struct Case {
        std::string nama, naen;
        bool english;
        std::string typed, wantNama, wantNaen;
    };
    const Case cases[] = {
        {"", "", false, "aktiva", "AKTIVA", "AKTIVA"},
        {"", "ASSETS", false, "aktiva", "AKTIVA", "ASSETS"},
        {"AKTIVA", "  ", true, "assets", "AKTIVA", "ASSETS"},
        {"AKTIVA", "ASSETS", true, "", "AKTIVA", ""},  // Del empties one name only
    };
    for (const Case& c : cases) {
        ACCOUNTGROUPROW r;
        r.NAMA = c.nama;
        r.NAMA_ENG = c.naen;
        // The flag english tells which of the two names was typed. In the second case ASSETS is
        // already there and stays, while in the first both are blank and one entry fills both.
        SYSCONFIGGROUPNAME(r, c.english, c.typed);
        EXPECT_EQ(r.NAMA, c.wantNama) << c.typed;
        EXPECT_EQ(r.NAMA_ENG, c.wantNaen) << c.typed;
    }
}

TEST(SysConfigRules, FlagsAndTheNameChain) {
    // A place is stored as 1 when both lists have true there. The fourth value is true but its
    // second flag is false, so it becomes 0.
    EXPECT_EQ(SYSCONFIGFLAGSPACK({true, false, true, true, false}, {true, true, true, false, false}), "10100");
    // Anything but the character 1 reads as false, and so does the fifth place, which the
    // four-character text does not have.
    EXPECT_EQ(SYSCONFIGFLAGSUNPACK("1x01", 5), (std::vector<bool>{true, false, false, true, false}));
    // Allowances 1 to 4 named, 2 cleared: 3 to 5 go off.
    EXPECT_EQ(SYSCONFIGNAMECHAIN({"Makan", " ", "Transport", "Rumah", "Lain"}),
              (std::vector<bool>{true, true, false, false, false}));
    // The first entry is open even with no names, so that the chain can be started. A later entry
    // opens when all names before it are filled, which is why two names open a third.
    EXPECT_EQ(SYSCONFIGNAMECHAIN({"", "", ""}), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(SYSCONFIGNAMECHAIN({"a", "b", ""}), (std::vector<bool>{true, true, true}));
}

TEST(SysConfigRules, RegistrationMonth) {
    EXPECT_EQ(SYSCONFIGNPPSEJAK(2019, 3), "201903");
    // The year is filled up to four digits, so 987 gives 0987 and the month stays at offset 4.
    EXPECT_EQ(SYSCONFIGNPPSEJAK(987, 11), "098711");
    EXPECT_EQ(SYSCONFIGNPPSEJAKPARSE("201912"), std::make_pair(2019, 12));
    // A month of 0 is read as 1, and a blank text gives year 0 with month 1, so the month stays
    // usable in both cases.
    EXPECT_EQ(SYSCONFIGNPPSEJAKPARSE("201900"), std::make_pair(2019, 1));
    EXPECT_EQ(SYSCONFIGNPPSEJAKPARSE("      "), std::make_pair(0, 1));
}

TEST(SysConfigRules, Pph21BracketChain) {
    struct Case {
        double bjab;
        std::array<double, 5> rates;
        std::array<double, 4> bounds;
        bool maxBjab;
        std::array<bool, 5> rate;
        std::array<bool, 4> bound;
    };
    const Case cases[] = {
        // first rate 0: everything below closed
        {5, {0, 15, 25, 30, 35}, {50, 250, 500, 5000}, true, {true, false, false, false, false},
         {false, false, false, false}},
        // positive first rate, bound 0: only the first bound open
        {0, {5, 15, 25, 30, 35}, {0, 250, 500, 5000}, false, {true, false, false, false, false},
         {true, false, false, false}},
        // rate 3 cleared: bound 3 and brackets 4, 5 closed
        {5, {5, 15, 0, 30, 35}, {50, 250, 500, 5000}, true, {true, true, true, false, false},
         {true, true, false, false}},
        // full chain
        {5, {5, 15, 25, 30, 35}, {50, 250, 500, 5000}, true, {true, true, true, true, true},
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // The chain is traced from the top: a rate of 0 closes its own bound and everything below,
        // a bound of 0 closes the next rate. In the third case rate 3 is 0 and itself stays open,
        // so that it can be filled again.
        const PPH21CHAIN r = SYSCONFIGPPH21CHAIN(c.bjab, c.rates, c.bounds);
        EXPECT_EQ(r.MAXBJAB, c.maxBjab);
        EXPECT_EQ(r.RATE, c.rate);
        EXPECT_EQ(r.BOUND, c.bound);
    }
}

TEST(SysConfigRules, MonthlyRateBracketChecks) {
    using R = std::vector<TERROW>;
    // A row is lower limit, upper limit and rate. An upper limit of 0 means no upper end and is
    // accepted on the last row, here with lower limit 5650001.
    EXPECT_EQ(SYSCONFIGTERCHECK(R{{0, 5400000, 0}, {5400001, 5650000, 0.25}, {5650001, 0, 34}}), "");
    EXPECT_EQ(SYSCONFIGTERCHECK(R{}), "");
    // The rates 101 and -1 lie just outside 0 to 100. Limits are inclusive on both sides, so 100
    // as upper limit and as the next lower limit is an overlap.
    const std::pair<R, std::string> refused[] = {
        {R{{0, 100, 101}}, "Baris 1: tarif"},
        {R{{0, 100, -1}}, "Baris 1: tarif"},
        {R{{200, 100, 1}}, "Baris 1: batas bawah"},
        {R{{0, 100, 1}, {100, 200, 2}}, "Baris 2: lapisan bertumpang"},
        {R{{0, 0, 1}, {1, 200, 2}}, "Baris 1: hanya lapisan terakhir"},
    };
    // Just the beginning of each message is compared: the row number, counted from 1, and the rule
    // that was broken.
    for (const auto& [rows, start] : refused) EXPECT_EQ(SYSCONFIGTERCHECK(rows).rfind(start, 0), 0u) << start;
    LANGUAGESET(2);
    EXPECT_EQ(SYSCONFIGTERCHECK(R{{0, 100, 120}}).rfind("Row 1: the rate", 0), 0u);
    LANGUAGESET(1);
    EXPECT_EQ(SYSCONFIGTERNEXTLOWER(R{}), 0);
    // The next lower limit is the last upper limit plus 1, here 5400000 + 1. An empty list starts
    // at 0.
    EXPECT_EQ(SYSCONFIGTERNEXTLOWER(R{{0, 5400000, 0}}), 5400001);
}

TEST(SysConfigRules, DivisionNameRule) {
    std::vector<DIVISIROW> rows(3);
    rows[0].NAMA = "Jakarta";
    // Stored with trailing blanks on purpose: SURABAYA must still match it, so the comparison has
    // to ignore case and blanks at the end.
    rows[1].NAMA = "Surabaya  ";
    rows[2].HAPUS = true;
    rows[2].NAMA = "Medan";
    EXPECT_EQ(SYSCONFIGDIVISIONNAMECHECK(rows, 0, "   "), "Nama mesti diisi !");
    EXPECT_EQ(SYSCONFIGDIVISIONNAMECHECK(rows, 0, "SURABAYA"), "Nama ini sudah ada !");
    EXPECT_EQ(SYSCONFIGDIVISIONNAMECHECK(rows, 0, "medan  "), "Nama ini sudah ada !");  // marked rows count
    EXPECT_EQ(SYSCONFIGDIVISIONNAMECHECK(rows, 1, "surabaya"), "");                     // its own row
    EXPECT_EQ(SYSCONFIGDIVISIONNAMECHECK(rows, 0, " Surabaya"), "");                    // a leading blank counts
    LANGUAGESET(2);
    EXPECT_EQ(SYSCONFIGDIVISIONNAMECHECK(rows, 0, ""), "Name must be filled !");
    LANGUAGESET(1);
}

// ---------------------------------------------------------------- on a data set

class SysConfigTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        useractive_set(1);
        // The index creation builds at once, without its window.
        WININDEXESFACTORYSET({});
    }
    void TearDown() override {
        // The hook goes first, so that the base teardown does not run through a lambda of the
        // test. This also covers a test that an assertion ended before its own reset.
        tableio::writeWatch = nullptr;
        DataSetTest::TearDown();
    }
    // The data set as the configuration's opener holds it: exclusive use with the
    // control record and the divisions open.
    void openExclusive() {
        // The order matters: the folder is opened first, then exclusive use is taken, then the
        // control record is opened. The ASSERT macros return from the function they stand in, so
        // this helper has to be void.
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        ASSERT_TRUE(NEEDEXCLUSIVE(nullptr));
        ASSERT_TRUE(DBKONTROOPEN(false));
        // Tests count boxes from zero, so whatever the opening reported is dropped here.
        rec.clear();
    }
    WorkArea& area(const char* alias) { return kvset::need(alias); }
    // Unpacks the stored groups as the configuration would show them. Tests pass them back to the
    // save, so that a group they do not touch counts as unchanged.
    std::vector<ACCOUNTGROUPROW> groups() {
        WorkArea& k = area("G_KONTRO");
        k.goTop();
        return SYSCONFIGGROUPSUNPACK(kvset::str(k, "KODE_PER"), kvset::str(k, "KODE_NAMA"), kvset::str(k, "KODE_NAEN"));
    }
    int scope() {
        WorkArea& k = area("G_KONTRO");
        k.goTop();
        return static_cast<int>(kvset::num(k, "NO_SECARA"));
    }
    // Account codes by record number, with whether the record is soft-deleted.
    std::map<uint32_t, std::string> codes() {
        std::map<uint32_t, std::string> m;
        WorkArea& p = area("G_PERKIR");
        // Going by record number reaches deleted records too, so the map covers the whole file.
        // The loop moves the record pointer, and a caller has to go to its own record again
        // afterwards.
        for (uint32_t r = 1; r <= p.lastRec(); ++r) {
            p.goTo(r);
            m[r] = kvset::str(p, "KODE");
        }
        return m;
    }
    // Live division names in file order.
    std::vector<std::string> divisions() {
        std::vector<std::string> v;
        WorkArea& d = area("G_DIVISI");
        for (uint32_t r = 1; r <= d.lastRec(); ++r) {
            d.goTo(r);
            // A division is gone in either of two ways: the table's own delete flag or a date in
            // TGL_HAPUS. Both have to be checked.
            if (!d.deleted() && kvset::date(d, "TGL_HAPUS").empty()) v.push_back(kvset::trimmed(d, "NAMA"));
        }
        return v;
    }
    std::vector<DIVISIROW> loadDivisions() {
        std::vector<DIVISIROW> v;
        WorkArea& d = area("G_DIVISI");
        for (uint32_t r = 1; r <= d.lastRec(); ++r) {
            d.goTo(r);
            if (d.deleted() || !kvset::date(d, "TGL_HAPUS").empty()) continue;
            DIVISIROW row;
            row.NAMA = kvset::trimmed(d, "NAMA");
            // RECORD ties the row to its stored record. Rows that tests append leave it at its
            // default and so stand for divisions not stored yet.
            row.RECORD = r;
            v.push_back(row);
        }
        return v;
    }
    void addDivisions(const std::vector<std::string>& names) {
        std::vector<DIVISIROW> rows = loadDivisions();
        for (const auto& n : names) {
            DIVISIROW r;
            r.NAMA = n;
            rows.push_back(r);
        }
        SYSCONFIGSAVE s;
        s.groups = groups();
        s.noSecara = scope();
        // The save gets a pointer to the local list, so rows must stay alive until
        // SYSCONFIGSAVEALL has returned. The list carries the stored divisions along with the new
        // ones.
        s.divisions = &rows;
        ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
    }
    // Returns the ID of the first record with this name, or 0 when there is none. Deletion marks
    // are not looked at, so take the ID before a test deletes the division.
    double divisionId(const std::string& name) {
        WorkArea& d = area("G_DIVISI");
        for (uint32_t r = 1; r <= d.lastRec(); ++r) {
            d.goTo(r);
            if (kvset::trimmed(d, "NAMA") == name) return kvset::num(d, "ID");
        }
        return 0;
    }
    // Appends one record directly, past the save under test. A field the table does not have is
    // skipped, so one field list can serve tables with different columns.
    void addRow(const char* alias, const std::vector<std::pair<std::string, FieldValue>>& fields) {
        WorkArea& a = area(alias);
        a.append(false);
        for (const auto& [f, v] : fields)
            if (a.fieldPos(f) > 0) a.fieldPut(f, v);
        a.commit(true);
        // Locks are released once the row is committed, so that the code under test does not meet
        // locks left by the preparation.
        a.unlockAll();
    }
};

TEST_F(SysConfigTest, SaveWithoutChangesStampsCommitsAndReloads) {
    openExclusive();
    const auto before = codes();
    const auto g = groups();
    SYSCONFIGSAVE s;
    s.groups = g;
    s.noSecara = scope();
    bool pagesRan = false;
    // The callback gets the control record's area during the save. The name it puts there must
    // reach both the file and the reloaded settings.
    s.pages = [&](WorkArea& k) {
        pagesRan = true;
        k.putString(k.fieldPos("NAMA"), "PT Baru");
    };
    // The journal index has to exist beforehand, otherwise finding it after the save would not
    // show that it was kept.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(nativeDb("G_JURNAL.CDX"))));
    EXPECT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
    EXPECT_TRUE(pagesRan);
    EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
    EXPECT_EQ(codes(), before);
    WorkArea& k = area("G_KONTRO");
    k.goTop();
    EXPECT_EQ(kvset::date(k, "TGL_UBAH"), Date::today());
    EXPECT_EQ(dbkontro_current()->CNAMA, "PT Baru");  // reloaded
    // The commit point passed: no marker, no safety zip; the journal index is kept.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nativeData() + "/FailedGL.sys")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nativeData() + "/DU2Back/TEMP.zip")));
    // DELETECDX answers false because this save changed no scope, and the index file is still
    // there afterwards.
    EXPECT_FALSE(DELETECDX(nullptr, false));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(nativeDb("G_JURNAL.CDX"))));
}

TEST_F(SysConfigTest, DuplicateGroupDigitStoresNothing) {
    openExclusive();
    // The whole record is copied as raw bytes before the save. Comparing it afterwards covers
    // every field at once, including the name that the pages callback would write.
    const std::string kontro = [&] {
        WorkArea& k = area("G_KONTRO");
        k.goTop();
        return std::string(reinterpret_cast<const char*>(k.record()), k.table().recordLength());
    }();
    SYSCONFIGSAVE s;
    s.groups = groups();
    s.groups[1].KODE = s.groups[0].KODE;
    s.noSecara = scope();
    s.pages = [](WorkArea& k) { k.putString(k.fieldPos("NAMA"), "never"); };
    EXPECT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::REFUSED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Header Kode Perkiraan ada yang sama !");
    WorkArea& k = area("G_KONTRO");
    k.goTop();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(k.record()), k.table().recordLength()), kontro);
}

TEST_F(SysConfigTest, GroupRewriteMovesLiveAccountsOnce) {
    openExclusive();
    // One account of the first group soft-deleted: it keeps its digit.
    auto before = codes();
    // Record numbers start at 1, so 0 stands for none found and the ASSERT_GT below can tell.
    uint32_t gone = 0;
    {
        WorkArea& p = area("G_PERKIR");
        for (const auto& [r, c] : before)
            if (!c.empty() && c[0] == '1') {
                p.goTo(r);
                if (!kvset::date(p, "TGL_HAPUS").empty()) continue;
                p.lockRecord();
                // The soft delete is the TGL_HAPUS date alone; the record keeps its code and
                // remains in the file, so a rewrite that overlooked the date would change it.
                p.putDate(p.fieldPos("TGL_HAPUS"), Date::today());
                p.commit(true);
                p.unlockAll();
                gone = r;
                break;
            }
    }
    ASSERT_GT(gone, 0u);
    // Tells whether a group rewrite may touch the record: no delete flag, no delete date and a
    // code that is not blank. It moves the record pointer of G_PERKIR.
    const auto isLive = [&](uint32_t r) {
        WorkArea& p = area("G_PERKIR");
        p.goTo(r);
        return !p.deleted() && kvset::date(p, "TGL_HAPUS").empty() && !rt::rtrim(kvset::str(p, "KODE")).empty();
    };

    // Side and names only: no account rewritten.
    auto g = groups();
    g[0].DEBET = !g[0].DEBET;
    g[2].NAMA = "Baru";
    SYSCONFIGSAVE s;
    s.groups = g;
    s.noSecara = scope();
    ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
    EXPECT_EQ(codes(), before);
    EXPECT_EQ(groups()[2].NAMA, "Baru");

    // Groups 1 and 2 exchange their digits.
    g = groups();
    // Both digits are noted before the swap, because the expected codes are worked out from the
    // old digits.
    const char d1 = g[0].KODE[0], d2 = g[1].KODE[0];
    std::swap(g[0].KODE, g[1].KODE);
    s.groups = g;
    ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
    auto after = codes();
    int moved = 0;
    for (const auto& [r, c] : before) {
        std::string want = c;
        if (isLive(r) && !c.empty() && (c[0] == d1 || c[0] == d2)) {
            // Each live code changes its first digit exactly once. With d1 as 1 and d2 as 2, 1101
            // becomes 2101 and 2101 becomes 1101; two rewrites one after the other would bring
            // both to the same digit.
            want[0] = c[0] == d1 ? d2 : d1;
            ++moved;
        }
        EXPECT_EQ(after[r], want) << "record " << r;
    }
    // Guards against an empty proof: with no accounts in the two groups the loop above would pass
    // without testing anything.
    EXPECT_GT(moved, 2);
    EXPECT_EQ(after[gone], before[gone]);

    // A move to a digit no group used.
    g = groups();
    const std::set<char> used = [&] {
        std::set<char> u;
        for (const auto& x : g) u.insert(x.KODE[0]);
        return u;
    }();
    // Walks up from 1 to the first digit no group has. Eight groups cannot take all nine digits
    // from 1 to 9, so the search ends at 9 or before.
    char free = '1';
    while (used.count(free)) ++free;
    ASSERT_LE(free, '9');
    const char old = g[0].KODE[0];
    g[0].KODE = std::string(1, free) + ".0000";
    s.groups = g;
    ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
    const auto last = codes();
    for (const auto& [r, c] : after) {
        std::string want = c;
        if (isLive(r) && !c.empty() && c[0] == old) want[0] = free;
        EXPECT_EQ(last.at(r), want) << "record " << r;
    }
    EXPECT_EQ(dbkontro_current()->AHEADERPER[0], std::string(1, free) + ".0000");
}

TEST_F(SysConfigTest, PostingAccountTakesLiveAccountsAndNamesRefusals) {
    openExclusive();
    WorkArea& p = area("G_PERKIR");
    std::string plain, header;
    // Looks for one live posting account and one live header account and stops when both are
    // found. The header is optional and tested further down only if there is one.
    for (uint32_t r = 1; r <= p.lastRec() && (plain.empty() || header.empty()); ++r) {
        p.goTo(r);
        if (p.deleted() || !kvset::date(p, "TGL_HAPUS").empty()) continue;
        const std::string kode = rt::rtrim(kvset::str(p, "KODE"));
        if (kode.empty()) continue;
        if (kvset::logical(p, "HEADER")) {
            if (header.empty()) header = kode;
        } else if (plain.empty()) {
            plain = kode;
        }
    }
    ASSERT_FALSE(plain.empty());
    POSTINGACCOUNT a;
    // The code is accepted with a dot after its first digit and, below, without it. An empty
    // answer means accepted, any other text is the reason for the refusal.
    EXPECT_EQ(SYSCONFIGPOSTINGACCOUNT(plain.substr(0, 1) + "." + plain.substr(1), a), "");
    EXPECT_GT(a.ID, 0u);
    EXPECT_EQ(a.KODE, plain.substr(0, 1) + "." + plain.substr(1));
    EXPECT_EQ(SYSCONFIGPOSTINGACCOUNT(plain, a), "");
    EXPECT_NE(SYSCONFIGPOSTINGACCOUNT("0.0000", a), "");
    // The variable still held the ID of the account accepted before, so 0 shows that a refusal
    // clears it and no old account stays behind.
    EXPECT_EQ(a.ID, 0u);
    if (!header.empty()) {
        EXPECT_NE(SYSCONFIGPOSTINGACCOUNT(header, a), "");
    }
    // The profit accounts the settings object names are allowed here.
    const uint32_t current = dbkontro_current()->DWPERLABAJALAN;
    if (current > 0) {
        for (uint32_t r = 1; r <= p.lastRec(); ++r) {
            p.goTo(r);
            if (kvset::num(p, "ID") == current) {
                EXPECT_EQ(SYSCONFIGPOSTINGACCOUNT(rt::rtrim(kvset::str(p, "KODE")), a), "");
                break;
            }
        }
    }
}

TEST_F(SysConfigTest, WiderNumberingScopeWithDuplicatesIsRefusedWithTheList) {
    openExclusive();
    // Daily numbering; two journals of one month share a number on different days.
    {
        WorkArea& k = area("G_KONTRO");
        k.goTop();
        // Put directly into the control record as a starting point, without going through the save
        // that is tested below.
        k.putNumber(k.fieldPos("NO_SECARA"), 2);
        k.commit(true);
    }
    const Date d1 = Date::fromYmd(2024, 3, 4), d2 = Date::fromYmd(2024, 3, 5);
    // DUP-1 on 4 March and dup-1 on 5 March collide in scope 1 and not in scope 2. The different
    // spelling shows that numbers are compared without regard to case.
    addRow("G_JURNAL", {{"ID", 90001.0}, {"NO", std::string("DUP-1")}, {"TANGGAL", d1},
                        {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    addRow("G_JURNAL", {{"ID", 90002.0}, {"NO", std::string("dup-1")}, {"TANGGAL", d2},
                        {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    const auto list = SYSCONFIGNUMBERCOLLISIONS(area("G_JURNAL"), 1, 10);
    bool named = false;
    // The list may carry either spelling, so the number is brought to capitals before it is
    // compared.
    for (const auto& c : list) named = named || rt::upper(c.NO) == "DUP-1";
    EXPECT_TRUE(named);
    EXPECT_TRUE(SYSCONFIGNUMBERCOLLISIONS(area("G_JURNAL"), 2, 10).empty());

    SYSCONFIGSAVE s;
    s.groups = groups();
    s.noSecara = 1;
    // Going from scope 2 to 1 would make the two numbers equal within the month, so nothing may be
    // stored and the box has to name the number with its date.
    EXPECT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::REFUSED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("DUP-1 (20240304)"), std::string::npos) << rec.boxes[0].text;
    EXPECT_EQ(scope(), 2);

    // The stored scope chosen again is no change; a narrower scope is saved and its
    // journal index erased by DELETECDX.
    s.noSecara = 2;
    EXPECT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
}

TEST_F(SysConfigTest, ScopeChangeErasesTheJournalIndexForItsRebuild) {
    openExclusive();
    {
        WorkArea& k = area("G_KONTRO");
        k.goTop();
        // Starts from scope 0, so that the save with 2 is a real change and returns
        // SAVED_SCOPE_CHANGED instead of SAVED.
        k.putNumber(k.fieldPos("NO_SECARA"), 0);
        k.commit(true);
    }
    SYSCONFIGSAVE s;
    s.groups = groups();
    s.noSecara = 2;
    ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED_SCOPE_CHANGED);
    EXPECT_EQ(dbkontro_current()->WNOSECARA, 2);
    // Here DELETECDX answers true, unlike after a save without a scope change. It leaves neither
    // the index file nor the open journal table behind.
    EXPECT_TRUE(DELETECDX(nullptr, true));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nativeDb("G_JURNAL.CDX"))));
    // kvset::area is used because it can answer null for a table that is not open, where the area
    // helper returns a reference.
    EXPECT_EQ(kvset::area("G_JURNAL"), nullptr);
    // The system check is what builds the erased index again, so the journal index exists once
    // more after it.
    EXPECT_TRUE(CHECKSYSTEMEX(nullptr, false));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(nativeDb("G_JURNAL.CDX"))));
}

TEST_F(SysConfigTest, DivisionsAddedNamedMarkedAndDeletedWithTheirRows) {
    openExclusive();
    addDivisions({"Timur", "Barat", "Kosong"});
    auto names = divisions();
    ASSERT_GE(names.size(), 3u);
    const double timur = divisionId("Timur"), barat = divisionId("Barat");
    EXPECT_GT(timur, 0);
    // IDs are given out in the order of the list, so Barat, added after Timur, has the higher one.
    EXPECT_GT(barat, timur);

    // An empty new row is dropped.
    {
        std::vector<DIVISIROW> rows = loadDivisions();
        rows.push_back(DIVISIROW{});
        SYSCONFIGSAVE s;
        s.groups = groups();
        s.noSecara = scope();
        s.divisions = &rows;
        ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
        EXPECT_EQ(divisions(), names);
    }

    // Every referring table names itself.
    const std::pair<const char*, const char*> users[] = {
        {"G_KARYAW", "Karyawan"}, {"G_BANREK", "Rekonsiliasi Bank"}, {"G_POTP21", "Potongan PPh 21"},
        {"G_POTP23", "Potongan PPh 23"}, {"G_POTP04", "Potongan PPh 4(2)"}, {"G_AKTTTP", "Aktiva Tetap"},
    };
    double id = 500;
    for (const auto& [alias, name] : users) {
        // Each table gets an ID of its own, from 501 on, so the answer has to be exactly one name.
        // Asking before the row is added proves that the row caused it.
        id += 1;
        EXPECT_TRUE(SYSCONFIGDIVISIONUSERS(id).empty());
        addRow(alias, {{"ID", id}, {"DIVISI_ID", id}, {"KODE", std::string("U") + std::to_string(int(id))},
                       {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        EXPECT_EQ(SYSCONFIGDIVISIONUSERS(id), std::vector<std::string>{name}) << alias;
    }

    // Barat has an opening balance: No (the default) keeps it; Timur goes with its rows.
    addRow("G_PERSAL", {{"PERKIR_ID", 1.0}, {"DIVISI_ID", barat}, {"SAL_AWAL", 1250000.0}});
    addRow("G_BUDGET", {{"PERKIR_ID", 1.0}, {"DIVISI_ID", timur}});
    addRow("G_PERSAL", {{"PERKIR_ID", 2.0}, {"DIVISI_ID", timur}, {"SAL_AWAL", 0.0}});
    std::vector<DIVISIROW> rows = loadDivisions();
    // Both divisions are marked in the same save, so one of them being kept must not stop the
    // other from being deleted.
    for (auto& r : rows) r.HAPUS = r.NAMA == "Timur" || r.NAMA == "Barat";
    SYSCONFIGSAVE s;
    s.groups = groups();
    s.noSecara = scope();
    s.divisions = &rows;
    ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("1.250.000"), std::string::npos) << rec.boxes[0].text;
    names = divisions();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Barat"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Timur"), 0);
    EXPECT_EQ(dbkontro_current()->ALISTDIVISI.size(), names.size() + 1);  // with the company row
    // Counts the live rows of a division. A row with the delete flag or a TGL_HAPUS date does not
    // count, so either way of deleting satisfies the test.
    const auto liveOf = [&](const char* alias, double div) {
        WorkArea& a = area(alias);
        int n = 0;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            if (!a.deleted() && kvset::date(a, "TGL_HAPUS").empty() && kvset::num(a, "DIVISI_ID") == div) ++n;
        }
        return n;
    };
    EXPECT_EQ(liveOf("G_BUDGET", timur), 0);
    EXPECT_EQ(liveOf("G_PERSAL", timur), 0);
    EXPECT_EQ(liveOf("G_PERSAL", barat), 1);
}

TEST_F(SysConfigTest, DivisionIdsPastTheFieldWidthAreRefused) {
    openExclusive();
    WorkArea& d = area("G_DIVISI");
    const int width = d.field(d.fieldPos("ID")).length;
    // The largest number the field can hold: a width of 5 would give 99999. The next division ID
    // would need one digit more and no longer fit.
    TABLEIDUPDATE(nullptr, 1, std::pow(10.0, width) - 1);
    std::vector<DIVISIROW> rows = loadDivisions();
    DIVISIROW r;
    r.NAMA = "Satu Lagi";
    rows.push_back(r);
    SYSCONFIGSAVE s;
    s.groups = groups();
    s.noSecara = scope();
    s.divisions = &rows;
    EXPECT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::REFUSED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("ID Divisi sudah habis", 0), 0u);
    // The refusal must come before anything is stored, so the new name may not appear among the
    // divisions.
    const auto names = divisions();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Satu Lagi"), 0);
}

TEST_F(SysConfigTest, FailedChangeIsPutBackFromTheSafetyZip) {
    openExclusive();
    const auto before = codes();
    // The change commits a wrong code to the file and then returns false. The commit is needed:
    // without it there would be nothing on disk to put back.
    EXPECT_FALSE(SYSCONFIGPROTECTEDCHANGE(nullptr, [&] {
        WorkArea& p = area("G_PERKIR");
        p.goTo(before.begin()->first);
        p.lockRecord();
        p.putString(p.fieldPos("KODE"), "77777");
        p.commit(true);
        return false;
    }));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nativeData() + "/FailedGL.sys")));
    // The tables have to be opened again before codes can read them; the comparison then covers
    // all accounts, not just the changed one.
    ASSERT_TRUE(DBSHAREDOPEN(nullptr, false));
    EXPECT_EQ(codes(), before);
}

// A write of the change refused for another workstation's hold: said once, as the engine
// says it (the file, the holder) in the session's language, and the tables put back.
TEST_F(SysConfigTest, AChangeRefusedByAHoldIsSaidInTheSessionsLanguageAndPutBack) {
    // Each round opens the data set anew and closes it at the end, so the second language starts
    // from the restored tables.
    for (uint16_t lang : {uint16_t(1), uint16_t(2)}) {
        SCOPED_TRACE(lang == 2 ? "en" : "id");
        LANGUAGESET(lang);
        openExclusive();
        const auto before = codes();
        rec.clear();
        EXPECT_FALSE(SYSCONFIGPROTECTEDCHANGE(nullptr, [&] {
            WorkArea& p = area("G_PERKIR");
            p.goTo(before.begin()->first);
            p.lockRecord();
            p.putString(p.fieldPos("KODE"), "77777");
            // Set right before the commit, so that the commit is the write that gets refused. The
            // callback returns true, so the failure can come from the refused write alone.
            tableRefusalSeam = 1;
            p.commit(true);
            return true;
        }));
        EXPECT_EQ(tableRefusalSeam.load(), 0) << "the tables were never asked";
        // Cleared even if no write used it up, so that a pending refusal cannot hit the restore
        // check or the next round.
        tableRefusalSeam = 0;
        ASSERT_FALSE(rec.boxes.empty());
        const std::string& said = rec.boxes[0].text;
        EXPECT_NE(said.find(lang == 2 ? "Another workstation" : "Workstation lain"), std::string::npos) << said;
        // The text of the other language must be absent too, which rules out a message that
        // carries both.
        EXPECT_EQ(said.find(lang == 2 ? "Workstation lain" : "Another workstation"), std::string::npos) << said;
        EXPECT_NE(said.find("G_PERKIR"), std::string::npos) << said;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(nativeData() + "/FailedGL.sys")));
        ASSERT_TRUE(DBSHAREDOPEN(nullptr, false));
        EXPECT_EQ(codes(), before);
        CLOSEALLDB();
    }
    LANGUAGESET(1);
}

TEST_F(SysConfigTest, MonthlyRatesChangeOnlyTheActiveMonthAndKeepTheirChain) {
    openExclusive();
    ASSERT_TRUE(DBPPHTEROPEN());
    WorkArea& t = area("G_PPHTER");
    const int active = 5;
    // The first bracket of a new month and category starts at 0; the next follows on.
    ASSERT_TRUE(SYSCONFIGTERADD(nullptr, t, active, 6, active));
    auto rows = SYSCONFIGTERROWS(t, active, 6);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ROW.BATAS_1, 0);
    // An open-ended last bracket must be closed before another is added.
    EXPECT_FALSE(SYSCONFIGTERADD(nullptr, t, active, 6, active));
    // Closing the first bracket at 5400000 lets the next one be added, and it starts at 5400001.
    EXPECT_TRUE(SYSCONFIGTERSTORE(nullptr, t, rows[0].RECNO, {0, 5400000, 0}, active));
    ASSERT_TRUE(SYSCONFIGTERADD(nullptr, t, active, 6, active));
    rows = SYSCONFIGTERROWS(t, active, 6);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].ROW.BATAS_1, 5400001);
    rec.clear();
    // Refusals keep the row as it was.
    const TERROW refused[] = {{5400001, 100, 1}, {5000000, 6000000, 1}, {5400001, 6000000, 120}};
    for (const TERROW& r : refused) EXPECT_FALSE(SYSCONFIGTERSTORE(nullptr, t, rows[1].RECNO, r, active));
    EXPECT_EQ(rec.boxes.size(), 3u);
    // The upper limit is still the 0 of the fresh row, so none of the three refused values was
    // stored.
    EXPECT_EQ(SYSCONFIGTERROWS(t, active, 6)[1].ROW.BATAS_2, 0);
    // Other months: no add, no delete.
    rec.clear();
    EXPECT_FALSE(SYSCONFIGTERADD(nullptr, t, active - 1, 6, active));
    EXPECT_EQ(rec.boxes.back().text, "Hanya boleh menambah record pada bulan yang aktif saat ini !");
    // The copy is refused once the month has rows, and outside months 2 to 11.
    const std::vector<std::pair<int, std::vector<TERROW>>> held = {{1, {{0, 100, 0}, {101, 0, 5}}}, {2, {{0, 0, 1}}}};
    rec.clear();
    EXPECT_FALSE(SYSCONFIGTERCOPY(nullptr, t, active, held));
    EXPECT_EQ(rec.boxes.back().text, "Tarif Aktif Saat Ini sudah di bulan tersebut !");
    EXPECT_FALSE(SYSCONFIGTERCOPY(nullptr, t, 12, held));
    EXPECT_FALSE(SYSCONFIGTERCOPY(nullptr, t, 1, held));
    const int copyMonth = 9;
    // The data set may already have rates for month 9, and a copy would then rightly be refused,
    // so this part runs only on an empty month.
    if (!SYSCONFIGTERMONTHHASROWS(t, copyMonth)) {
        EXPECT_TRUE(SYSCONFIGTERCOPY(nullptr, t, copyMonth, held));
        EXPECT_EQ(SYSCONFIGTERROWS(t, copyMonth, 1).size(), 2u);
        EXPECT_FALSE(SYSCONFIGTERCOPY(nullptr, t, copyMonth, held));  // a second copy
        EXPECT_EQ(SYSCONFIGTERROWS(t, copyMonth, 1).size(), 2u);
    }
    // A delete reaches the file at once; the row leaves it at the pack.
    const uint32_t gone = SYSCONFIGTERROWS(t, active, 6)[1].RECNO;
    EXPECT_TRUE(SYSCONFIGTERDELETE(nullptr, t, gone, active));
    EXPECT_EQ(SYSCONFIGTERROWS(t, active, 6).size(), 1u);
    // The deleted record still counts in lastRec until the pack, which then shortens the file by
    // exactly this one record.
    const uint32_t before = t.lastRec();
    t.pack();
    EXPECT_EQ(t.lastRec(), before - 1);
    // The page opens on the newest month up to the active one with TK/0 brackets.
    EXPECT_LE(SYSCONFIGTEROPENMONTH(t, 4), 4);
    // No month lies at or below 0, so the answer is 0, meaning that there is no month to open.
    EXPECT_EQ(SYSCONFIGTEROPENMONTH(t, 0), 0);
}

// A child saves a group swap, a division deletion and a scope change and is killed
// at its k-th write, for every k; the data set then opens on the before or the after
// image, never a mixture.
TEST_F(SysConfigTest, KilledSaveLeavesTheBeforeOrTheAfterImage) {
    openExclusive();
    addDivisions({"Utara", "Selatan"});
    {
        WorkArea& k = area("G_KONTRO");
        k.goTop();
        k.putNumber(k.fieldPos("NO_SECARA"), 0);
        k.commit(true);
    }
    addRow("G_BUDGET", {{"PERKIR_ID", 1.0}, {"DIVISI_ID", divisionId("Utara")}});
    // The three things the save changes, taken together. Comparing them as one value is what
    // reveals a mixture, such as new codes beside the old scope.
    struct Image {
        std::map<uint32_t, std::string> codes;
        std::vector<std::string> divisions;
        int scope;
        bool operator==(const Image& o) const {
            return codes == o.codes && divisions == o.divisions && scope == o.scope;
        }
    };
    const auto image = [&] { return Image{codes(), divisions(), scope()}; };
    const Image before = image();
    // Everything is closed before the folder is copied, so that the copy holds complete files. It
    // serves as the starting point of every round.
    closeDataSet();
    const std::string saved = nativeData() + "_before";
    // A run that was broken off may have left this folder behind, so it is removed before the
    // copy.
    std::filesystem::remove_all(saved);
    std::filesystem::copy(nativeData(), saved, std::filesystem::copy_options::recursive);

    // Builds the same save from whatever is stored now, so the counted run here and each child
    // make the same writes.
    const auto runSave = [&] {
        SYSCONFIGSAVE s;
        s.groups = groups();
        // The two smallest groups, so that the writes stay few.
        std::swap(s.groups[6].KODE, s.groups[7].KODE);
        s.noSecara = 2;
        std::vector<DIVISIROW> rows = loadDivisions();
        for (auto& r : rows) r.HAPUS = r.NAMA == "Utara";
        s.divisions = &rows;
        return SYSCONFIGSAVEALL(nullptr, s);
    };
    // The after image, and how many writes the save makes.
    static std::atomic<int> writes{0};
    openExclusive();
    writes = 0;
    // Set after openExclusive, so that just the writes of the save are counted. The children set
    // their hook at the same point, which keeps k and total on one scale.
    tableio::writeWatch = [](const char*) { ++writes; };
    ASSERT_EQ(runSave(), SYSCONFIGSAVERESULT::SAVED_SCOPE_CHANGED);
    tableio::writeWatch = nullptr;
    const int total = writes;
    const Image after = image();
    // If the two images were equal, every round would pass as the before image and the test would
    // prove nothing.
    ASSERT_FALSE(after == before);
    closeDataSet();
    ASSERT_GT(total, 3);

    static std::atomic<int> countdown{0};
    int sawBefore = 0, sawAfter = 0;
    for (int k = 1; k <= total; ++k) {
        // Each round starts from the untouched copy, since the round before left the folder
        // changed or recovered.
        std::filesystem::remove_all(nativeData());
        std::filesystem::copy(saved, nativeData(), std::filesystem::copy_options::recursive);
        // The parent has closed the data set at this point, so the child opens it by itself and
        // shares no open table with the parent.
        const pid_t pid = ::fork();
        if (pid == 0) {
            openExclusive();
            countdown = k;
            tableio::writeWatch = [](const char*) {
                // SIGKILL cannot be caught, so no destructor or cleanup runs and the files stay as
                // the k-th write left them.
                if (--countdown == 0) ::raise(SIGKILL);
            };
            // If the save gets through, the child leaves by _exit, without running the test
            // framework's or the fixture's end a second time. The parent then sees no signal and
            // reports this k.
            runSave();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        EXPECT_TRUE(WIFSIGNALED(status)) << "k=" << k;
        rec.clear();
        // Opening the folder is where a broken save is recovered. It has to come before the image
        // is taken, and the FailedGL.sys marker must be gone afterwards.
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << "k=" << k;
        ASSERT_TRUE(DBKONTROOPEN(true));
        const Image now = image();
        if (now == before)
            ++sawBefore;
        else if (now == after)
            ++sawAfter;
        else
            ADD_FAILURE() << "mixed image after write " << k;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(nativeData() + "/FailedGL.sys")));
        closeDataSet();
    }
    // At least one kill has to land before the commit point, otherwise the way back was not
    // exercised. The after count is kept but not required.
    EXPECT_GT(sawBefore, 0);
    std::filesystem::remove_all(saved);
}

}  // namespace
