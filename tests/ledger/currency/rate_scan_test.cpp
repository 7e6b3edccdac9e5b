// Journal rate validation: the criteria's refusals, the implied rates of the edge
// cases, the date range with both ends, the count of examined lines, cancel keeping
// the rows found, accounts outside the user's list left out, the shared work areas
// never moved, and the correction's rights, locks and refresh.

#include "accounts/chart_fixture.h"

#include "db/settings/period.h"
#include "ledger/currency/rate_scan.h"
#include "util/globals.h"

namespace {

// Builds small journals, headers in G_JURNAL and their lines in G_JURNEX, and runs RATESCAN over
// them. The scan works out the rate implied by a line's two amounts and lists the line when that
// rate lies outside the accepted range. A listed row is then handed to RATECORRECTION, which locks
// the journal while it is edited, and to RATESCANREFRESH, which reads the row again afterwards.
// The shared areas serve to write the data and to check that the scan and the correction leave
// cursors and locks as they were.
class RateScanTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        LANGUAGESET(2);
        table(INITDB_JURNAL());
        // All rights are granted; the correction test takes one away again.
        USERRIGHTSSET(std::string(30, '1'));
    }
    // The id is what a line's JURNAL_ID points to, and the number is made from it, so header 1 is
    // listed as J1.
    void header(double id, const Date& d) {
        add(area("G_JURNAL"), {{"ID", id}, {"TANGGAL", d}, {"NO", std::string("J") + dbaccess::id_text(id)},
                               {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    }
    // For a currency that multiplies, the implied rate is nilai3 / nilai; for one that divides it
    // is nilai / nilai3.
    uint32_t line(double journal, double currency, double nilai, double nilai3, double account = 9, bool debet = true) {
        WorkArea& a = area("G_JURNEX");
        add(a, {{"JURNAL_ID", journal}, {"PERKIR_ID", account}, {"MAUANG_ID", currency}, {"NILAI", nilai},
                {"NILAI_3", nilai3}, {"DEBET", debet}, {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        return a.recno();
    }
    static rt::Decimal dec(const char* t) { return *rt::Decimal::parse(t); }
    // The dates are fixed to March 2024, both ends included, so a test chooses its headers' dates
    // around that month.
    RATESCANCRITERIA criteria(uint16_t currency, const char* min, const char* max) {
        RATESCANCRITERIA c;
        c.mauangId = currency;
        c.first = Date::fromYmd(2024, 3, 1);
        c.last = Date::fromYmd(2024, 3, 31);
        c.minRate = dec(min);
        c.maxRate = dec(max);
        return c;
    }
};

TEST_F(RateScanTest, CriteriaRefusals) {
    // Expected 1 is a date problem (an empty date or a reversed range), 2 a rate problem (a zero
    // bound or minimum above maximum). A single day and equal bounds are accepted.
    struct Case {
        Date first, last;
        const char *min, *max;
        int expected;
    } cases[] = {
        {Date(), Date::fromYmd(2024, 3, 31), "1", "2", 1},
        {Date::fromYmd(2024, 3, 2), Date::fromYmd(2024, 3, 1), "1", "2", 1},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 1), "0", "2", 2},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 1), "1", "0", 2},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 1), "3", "2", 2},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 1), "2", "2", 0},
    };
    for (const Case& c : cases) {
        RATESCANCRITERIA k;
        k.first = c.first;
        k.last = c.last;
        k.minRate = dec(c.min);
        k.maxRate = dec(c.max);
        std::string msg;
        EXPECT_EQ(RATESCANPROBLEM(k, &msg), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(msg, "Invalid Date Entry !");
        }
        if (c.expected == 2) {
            EXPECT_EQ(msg, "Invalid Acceptable Rate Entry !");
        }
    }
    LANGUAGESET(1);
    std::string msg;
    // Criteria without any dates filled in are refused for the dates, here in the Indonesian
    // wording.
    RATESCANPROBLEM(RATESCANCRITERIA{}, &msg);
    EXPECT_EQ(msg, "Pengisian Tanggal Salah !");
}

TEST_F(RateScanTest, ImpliedRatesDatesAndCount) {
    header(1, Date::fromYmd(2024, 3, 1));   // first day of the range
    header(2, Date::fromYmd(2024, 3, 31));  // last day
    header(3, Date::fromYmd(2024, 4, 1));   // outside
    line(1, 2, 100, 1500000);               // USD (multiply): 15000, inside
    line(1, 2, 100, 1400000);               // 14000: listed
    line(2, 2, 0, 0);                       // both zero, foreign: 0, listed
    line(2, 2, 10, 0);                      // one zero: 0, listed
    line(3, 2, 100, 1);                     // outside the dates
    line(4, 2, 100, 1);                     // no header
    line(1, 3, 1500000, 100);               // JPY (divide): 15000
    line(1, 1, 0, 0);                       // base, both zero: 1
    // With both bounds at 15000 only an exact 15000 is accepted, so the line of 1500000 / 100
    // stays off the list.
    const RATESCANRESULT r = RATESCAN(criteria(2, "15000", "15000"), {});
    ASSERT_TRUE(r.ok);
    // The line dated in April and the line without a header are counted too, though neither can be
    // listed.
    EXPECT_EQ(r.examined, 6u);  // lines of USD, listed or not
    // The 14000 line and the two lines of journal 2, whose zero amounts give the rate 0.
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].kurs, dec("14000"));
    EXPECT_EQ(r.rows[0].no, "J1");
    // The lines are added as debits by default, so the amounts appear on the debit side.
    EXPECT_EQ(r.rows[0].debet, dec("100"));
    EXPECT_EQ(r.rows[0].debet3, dec("1400000"));
    EXPECT_EQ(r.rows[1].kurs, dec("0"));
    EXPECT_EQ(r.rows[1].tanggal, Date::fromYmd(2024, 3, 31));
    EXPECT_EQ(r.rows[2].kurs, dec("0"));
    // Divide direction and the base currency's 1.
    EXPECT_TRUE(RATESCAN(criteria(3, "15000", "15000"), {}).rows.empty());
    EXPECT_TRUE(RATESCAN(criteria(1, "1", "1"), {}).rows.empty());
    // The same zero line is listed once the range leaves out 1, which shows that it was examined
    // above and not skipped.
    EXPECT_EQ(RATESCAN(criteria(1, "2", "3"), {}).rows.size(), 1u);
    // A currency without lines.
    EXPECT_EQ(RATESCAN(criteria(9, "1", "2"), {}).examined, 0u);
}

TEST_F(RateScanTest, CancelKeepsRowsAndSharedCursorsStay) {
    header(1, Date::fromYmd(2024, 3, 5));
    // Each line implies the rate 1, outside 5 to 6, so a full scan would list all ten.
    for (int i = 0; i < 10; ++i) line(1, 2, 100, 100);
    WorkArea& jx = area("G_JURNEX");
    // The shared area gets a known order and position, so that any movement by the scan would show
    // below.
    kvset::set_order(jx, "JURNAL_ID");
    jx.goTo(4);
    int calls = 0;
    // The callback returns true to go on; its second call returns false whatever the count.
    const RATESCANRESULT r = RATESCAN(criteria(2, "5", "6"), {}, [&](uint64_t n) { return ++calls < 2 && n < 4; }, 0);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.rows.size(), 1u);  // the first line, found before the cancel
    EXPECT_EQ(jx.recno(), 4u);
    EXPECT_EQ(jx.orderName(), "JURNAL_ID");
}

TEST_F(RateScanTest, AccountsOutsideTheUsersListAreLeftOut) {
    header(1, Date::fromYmd(2024, 3, 5));
    line(1, 2, 100, 100, 9);
    line(1, 2, 100, 100, 10);
    // Only accounts in the list are shown. The empty list in the other tests sets no limit, since
    // lines of account 9 appear there.
    const RATESCANRESULT r = RATESCAN(criteria(2, "5", "6"), {10});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].perkirId, 10.0);
}

TEST_F(RateScanTest, CorrectionNeedsTheJournalRightAndHoldsTheJournal) {
    header(1, Date::fromYmd(2024, 3, 5));
    line(1, 2, 100, 100, 9);
    line(1, 2, 100, 200, 9);
    RATESCANRESULT r = RATESCAN(criteria(2, "5", "6"), {});
    ASSERT_EQ(r.rows.size(), 2u);
    std::string rights(30, '1');
    // Index 17, the eighteenth right, is the one the correction asks for.
    rights[17] = '0';
    USERRIGHTSSET(rights);
    {
        // Each correction lives in its own block, because its destruction is what ends it.
        RATECORRECTION c;
        EXPECT_FALSE(c.OPEN(nullptr, r.rows[0], {}));
        EXPECT_FALSE(boxes_.boxes.empty());
    }
    USERRIGHTSSET(std::string(30, '1'));
    boxes_.boxes.clear();
    {
        RATECORRECTION c;
        EXPECT_FALSE(c.OPEN(nullptr, r.rows[0], {10}));  // the line's account is not the user's
        EXPECT_EQ(boxes_.boxes.size(), 1u);
    }
    WorkArea& jn = area("G_JURNAL");
    WorkArea& jx = area("G_JURNEX");
    {
        RATECORRECTION c;
        ASSERT_TRUE(c.OPEN(nullptr, r.rows[0], {}));
        EXPECT_TRUE(jn.table().recordLockedByOther(1));
        // Both lines of the journal are locked, not just the one chosen, and so is the header.
        EXPECT_TRUE(jx.table().recordLockedByOther(1));
        EXPECT_TRUE(jx.table().recordLockedByOther(2));
        // The editor saves through the correction's areas: the line's amounts change.
        WorkArea& ks = kvset::need(RATECORRECTION::ALIASJURNEX);
        ks.goTo(1);
        ks.fieldPut("NILAI_3", FieldValue(550.0));
        ks.flush();
    }
    // With the object gone its area is closed, and the locks checked next are released with it.
    EXPECT_EQ(kvset::area(RATECORRECTION::ALIASJURNEX), nullptr);
    EXPECT_FALSE(jn.table().recordLockedByOther(1));
    EXPECT_FALSE(jx.table().recordLockedByOther(1));
    EXPECT_FALSE(jx.table().recordLockedByOther(2));
    ASSERT_TRUE(RATESCANREFRESH(r.rows[0]));
    // 550 / 100 = 5.5 lies within 5 to 6; the refresh updates the row and does not drop it.
    EXPECT_EQ(r.rows[0].kurs, dec("5.5"));  // shown even though now inside the range
    EXPECT_EQ(r.rows[0].debet3, dec("550"));
}

TEST_F(RateScanTest, KeptCursorsSeeLinesAddedBetweenScans) {
    header(1, Date::fromYmd(2024, 3, 5));
    line(1, 2, 100, 100);
    // The same cursors go to both scans, so the second must notice a line added after they were
    // opened.
    RATESCANCURSORS cursors;
    EXPECT_EQ(RATESCAN(criteria(2, "5", "6"), {}, {}, 50, &cursors).rows.size(), 1u);
    line(1, 2, 100, 200);  // another workstation's line, after the first scan
    area("G_JURNEX").flush();
    const RATESCANRESULT r = RATESCAN(criteria(2, "5", "6"), {}, {}, 50, &cursors);
    EXPECT_EQ(r.examined, 2u);
    EXPECT_EQ(r.rows.size(), 2u);
}

}  // namespace
