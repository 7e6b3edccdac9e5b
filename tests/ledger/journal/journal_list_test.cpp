// The journal list: what a search finds and in which order, the row of a header, and
// the list window over the demo data set (filters, delete of the journal under the
// cursor, the registry switch that opens it empty, the shell command, a screenshot).
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QScrollBar>
#include <QPixmap>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/dateedit.h"
#include "gui/journalgrid/journal_grid.h"
#include "gui/window/window_ext.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_list.h"
#include "platform/runtime/date_text.h"
#include "ledger/journal/winjurnalentri.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "util/globals.h"

namespace {

// Rights and allowed accounts are global state, so the fixture sets both before each test: 65
// rights all granted and an empty account list. Tests that withhold a right or add a limit start
// from there.
class JournalListTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
    }
    // Pending Qt events run first, while the data set that the base class set up is still there
    // for any window left over from the test.
    void TearDown() override {
        QApplication::processEvents();
        ALLOWEDACCOUNTSSET({});
        JournalTest::TearDown();
    }
    // Writes the active period straight into the settings record, which DBKONTROGET hands out by
    // reference. User 1 becomes the active user, so journals added afterwards carry 1 in inputOleh
    // until a test switches users.
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        useractive_set(1);
    }
    // Saves a journal and answers its header's record number.
    uint32_t add(const std::string& no, int day, const std::string& note, double division = 1, int month = 3,
                 std::vector<LineSpec> lines = {}) {
        // An empty line list stands for the default pair from two(). The check is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value, so after a failed
        // save the test goes on with whatever lastRecno holds.
        JOURNALDRAFT d = draft(no, day, month);
        d.catatan = note;
        d.divisi = division;
        EXPECT_EQ(save(d, lines.empty() ? two() : lines), JOURNALSAVERESULT::SAVED) << no;
        return lastRecno;
    }
    // Both ends belong to the range: a filter with from and to on 7 March finds the journal of
    // that day.
    static JOURNALSEARCHFILTER march() {
        JOURNALSEARCHFILTER f;
        f.from = Date::fromYmd(2024, 3, 1);
        f.to = Date::fromYmd(2024, 3, 31);
        return f;
    }
    static std::vector<std::string> numbers(const std::vector<JOURNALLISTROW>& rows) {
        std::vector<std::string> v;
        for (const auto& r : rows) v.push_back(r.no);
        return v;
    }
    // The ASSERTs need a void function and leave only this helper when they fail; the calling test
    // carries on. Events are processed first so that pending layout and painting reach the
    // picture.
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
};

TEST_F(JournalListTest, SearchFiltersAndOrder) {
    openMarch();
    // JV001 and jv002 share 5 March, so the expected lists also pin the order within one day:
    // jv002 comes first when descending and second when ascending. The April and February journals
    // lie outside the default filter and appear only when a case widens the dates.
    add("JV001", 5, "Sewa kantor");
    add("jv002", 5, "Bayar sewa kantor", 2);
    add("KM-10", 7, "Gaji karyawan");
    add(" BL1", 9, "sewa gudang");
    add("APR1", 2, "Sewa april", 1, 4);
    add("FEB1", 28, "Sewa februari", 1, 2);

    // A case changes only the fields it is about; the rest keeps the values of march().
    struct Case {
        const char* name;
        std::function<void(JOURNALSEARCHFILTER&)> set;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"whole month newest first", [](JOURNALSEARCHFILTER&) {}, {" BL1", "KM-10", "jv002", "JV001"}},
        {"whole month oldest first", [](JOURNALSEARCHFILTER& f) { f.descending = false; },
         {"JV001", "jv002", "KM-10", " BL1"}},
        {"number prefix in any case", [](JOURNALSEARCHFILTER& f) { f.no = "jv"; }, {"jv002", "JV001"}},
        {"number with a leading blank", [](JOURNALSEARCHFILTER& f) { f.no = " B"; }, {" BL1"}},
        {"note beginning", [](JOURNALSEARCHFILTER& f) { f.note = "sewa"; }, {" BL1", "JV001"}},
        {"note anywhere", [](JOURNALSEARCHFILTER& f) {
             // The capitals show that case is ignored. "Bayar sewa kantor" has the word in the
             // middle, so jv002 joins the two journals that the beginning match already finds.
             f.note = "SEWA";
             f.noteAnywhere = true;
         }, {" BL1", "jv002", "JV001"}},
        {"one division", [](JOURNALSEARCHFILTER& f) { f.divisi = 2; }, {"jv002"}},
        {"one day", [](JOURNALSEARCHFILTER& f) { f.from = f.to = Date::fromYmd(2024, 3, 7); }, {"KM-10"}},
        {"range across months", [](JOURNALSEARCHFILTER& f) {
             f.from = Date::fromYmd(2024, 2, 1);
             f.to = Date::fromYmd(2024, 4, 30);
         }, {"APR1", " BL1", "KM-10", "jv002", "JV001", "FEB1"}},
        {"no journal in the range", [](JOURNALSEARCHFILTER& f) { f.from = f.to = Date::fromYmd(2024, 3, 6); }, {}},
        {"from after to", [](JOURNALSEARCHFILTER& f) {
             // A reversed range finds nothing; the two dates are not swapped.
             f.from = Date::fromYmd(2024, 3, 31);
             f.to = Date::fromYmd(2024, 3, 1);
         }, {}},
        {"range after the last journal", [](JOURNALSEARCHFILTER& f) {
             f.from = Date::fromYmd(2025, 1, 1);
             f.to = Date::fromYmd(2025, 1, 31);
         }, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh filter, so a setting such as noteAnywhere cannot leak into the
        // next one.
        JOURNALSEARCHFILTER f = march();
        c.set(f);
        EXPECT_EQ(numbers(JOURNALSEARCH("G_JURNAL", "G_JURNEX", f)), c.expected) << c.name;
    }
}

TEST_F(JournalListTest, RowsCarryTheirTotalsAndTheSearchLeavesTheAreasAsTheyWere) {
    openMarch();
    // The credit side is split into 60 and 40, so a credit total of 100 can only come from adding
    // up the lines.
    const uint32_t first = add("T1", 3, "Tiga baris", 1, 3, {{plain[0], 100, 0}, {plain[1], 0, 60}, {plain[2], 0, 40}});
    add("T2", 4, "Dua baris", 1, 3, two(250));
    WorkArea& h = *WorkAreas::global().find("G_JURNAL");
    {
        // Puts the header area on order NO and on T1's record. The search has to walk other
        // records and must come back to exactly this state, which the recno and orderName checks
        // below compare.
        ALIASSELECT sel("G_JURNAL");
        VOSETORDER("NO");
        VOGOTO(first, false);
    }
    const auto rows = JOURNALSEARCH("G_JURNAL", "G_JURNEX", march());
    // The size is asserted because the checks below index the rows. Newest first puts T2 of 4
    // March at index 0 and T1 of 3 March at index 1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].no, "T1");
    EXPECT_EQ(rows[1].totDeb3, rt::Decimal(100));
    EXPECT_EQ(rows[1].totKrd3, rt::Decimal(100));
    EXPECT_EQ(rows[1].record, first);
    EXPECT_EQ(rows[1].catatan, "Tiga baris");
    EXPECT_EQ(rows[1].inputOleh, 1);
    // 0 means that nobody has changed the journal since it was entered.
    EXPECT_EQ(rows[1].ubahOleh, 0);
    EXPECT_FALSE(rows[1].unbalanced());
    EXPECT_EQ(rows[0].totDeb3, rt::Decimal(250));
    EXPECT_EQ(h.recno(), first);
    EXPECT_EQ(h.orderName(), "NO");
    // The row of the header the area stands on.
    const JOURNALLISTROW one = JOURNALLISTROWREAD("G_JURNAL", "G_JURNEX");
    EXPECT_EQ(one.no, "T1");
    EXPECT_EQ(one.totKrd3, rt::Decimal(100));
}

TEST_F(JournalListTest, UsersWithoutRight28SeeOnlyTheirOwnUnchangedJournalsAndAllowedAccounts) {
    openMarch();
    add("MINE", 3, "Punya saya");
    // The active user at the time of saving is stored as the one who entered the journal, so OTHER
    // belongs to user 2. The switch back to 1 must come before the next add.
    useractive_set(2);
    add("OTHER", 4, "Punya orang lain");
    useractive_set(1);
    // One line is on plain[2], which the allowed list further down leaves out.
    add("RESTRICT", 5, "Akun lain", 1, 3, {{plain[0], 10, 0}, {plain[2], 0, 10}});
    // A journal of user 1 that user 2 changed last.
    const uint32_t changed = add("CHANGED", 6, "Diubah orang lain");
    {
        ALIASSELECT sel("G_JURNAL");
        // The field is written to the current record, so the area is positioned first, then the
        // record is locked, changed, committed and only then unlocked.
        VOGOTO(changed, false);
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
        VOFIELDPUT("UBAH_OLEH", 2.0);
        VOCOMMITDB();
        VOUNLOCKDB();
    }
    JOURNALSEARCHFILTER f = march();
    EXPECT_EQ(numbers(JOURNALSEARCH("G_JURNAL", "G_JURNEX", f)),
              (std::vector<std::string>{"CHANGED", "RESTRICT", "OTHER", "MINE"}));
    // OTHER drops out because user 2 entered it, and CHANGED because user 2 changed it last,
    // although user 1 entered it.
    f.seeAll = false;
    f.user = 1;
    EXPECT_EQ(numbers(JOURNALSEARCH("G_JURNAL", "G_JURNEX", f)), (std::vector<std::string>{"RESTRICT", "MINE"}));
    // One line on an account outside the list is enough to hide a journal: RESTRICT has 10 on the
    // allowed plain[0] and 10 on plain[2], so only MINE remains.
    f.allowedAccounts = {static_cast<long long>(plain[0]), static_cast<long long>(plain[1])};
    EXPECT_EQ(numbers(JOURNALSEARCH("G_JURNAL", "G_JURNEX", f)), (std::vector<std::string>{"MINE"}));
    // The same rule on one row.
    USERRIGHTSSET(std::string(27, '1') + "0" + std::string(37, '1'));
    ALIASSELECT sel("G_JURNAL");
    VOGOTO(changed, false);
    EXPECT_FALSE(VOCHECKUSERPROTECT("G_JURNAL"));
    USERRIGHTSSET(std::string(65, '1'));
    EXPECT_TRUE(VOCHECKUSERPROTECT("G_JURNAL"));
}

TEST_F(JournalListTest, ProtectedModeRefusesWithoutRight16AndAsksWithIt) {
    openMarch();
    DBKONTROGET().LPROTECT = true;
    // 15 ones, the zero for right 16, and 49 ones make up the 65 places.
    USERRIGHTSSET(std::string(15, '1') + "0" + std::string(49, '1'));
    EXPECT_TRUE(JOURNALISPROTECTED(nullptr));
    ASSERT_EQ(rec.boxes.size(), 1u);
    // rfind with position 0 tests only the start of the text, so what follows the heading is left
    // open.
    EXPECT_EQ(rec.boxes[0].text.rfind("Sistem Proteksi !!!", 0), 0u);
    USERRIGHTSSET(std::string(65, '1'));
    // With the right the user decides, and the result is the reverse of the answer: Yes gives
    // false, so the work may go on, and No gives true.
    rec.answer(mb::IDYES);
    EXPECT_FALSE(JOURNALISPROTECTED(nullptr));
    rec.answer(mb::IDNO);
    EXPECT_TRUE(JOURNALISPROTECTED(nullptr));
    DBKONTROGET().LPROTECT = false;
    // The recorded boxes are dropped so that an empty list afterwards proves that nothing was
    // asked with the mode off.
    rec.boxes.clear();
    EXPECT_FALSE(JOURNALISPROTECTED(nullptr));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(JournalListTest, ListWindowShowsTheMonthAndDeletesTheJournalUnderTheCursor) {
    openMarch();
    add("JV-1", 2, "Kas masuk");
    // Despite its note this journal is saved with 100 on both sides. The difference is put into
    // its list row later, not into the stored journal.
    add("JV-2", 3, "Tidak balance", 2, 3, {{plain[0], 100, 0}, {plain[1], 0, 100}});
    add("JV-3", 4, "Kas keluar");
    // A company with divisions: the list starts on all of them and shows their names.
    DBKONTROGET().ALISTDIVISI = {{"Pusat", 1}, {"Cabang", 2}};
    journal_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("JURNAL_JURNAL"));
    auto w = make_window<WINJURNALENTRI>(nullptr);
    w->SHOW();
    EXPECT_EQ(journal_list_window(), w.get());
    ASSERT_TRUE(w->OBSERVER);
    // The reference is used through the searches and deletes below, so the window has to refill
    // this same server; putting a new one in its place would leave s dangling.
    BARRAYSERVER& s = *w->OBSERVER;
    ASSERT_EQ(s.LASTREC(), 3u);
    EXPECT_EQ(grid::str(s.value_at(1, s.FIELDPOS("NO"))), "JV-3");  // newest first
    EXPECT_TRUE(w->HASCURRENT());
    EXPECT_TRUE(w->OCCBROWSERHAPUS->ISENABLE());
    EXPECT_EQ(w->OBJURNAL->LASTREC(), 2u);  // the lines of the journal under the cursor
    const grid::Column* division = w->ODCBBROWSER1->GETCOLUMN("DIVISI_ID");
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(division->text(s, 2, 2), "Cabang");
    // The unbalanced journal is drawn in the warning colours.
    const grid::Column* no = w->ODCBBROWSER1->GETCOLUMN("NO");
    ASSERT_FALSE(no->colors.empty());
    {
        // Make JV-2's credit differ: its row's credit total.
        s.GOTO(2);
        // Against a debit of 100 the credit is short by only 0.0001, so even a difference in the
        // fourth decimal has to trigger the warning colour. Row 1 stays balanced and must not be
        // coloured.
        s.FIELDPUT(s.FIELDPOS("TOT_KRD3"), grid::Value(rt::Decimal::from_double(99.9999)));
        EXPECT_TRUE(no->colors[0].holds(s, 2));
        EXPECT_FALSE(no->colors[0].holds(s, 1));
    }
    w->BUTTONCARI();
    shot(*w, "journal_list.png");
    // At the opening size both totals lie whole inside the list, the credit one too.
    {
        QTableView* v = w->ODCBBROWSER1->view();
        ASSERT_NE(v, nullptr);
        // The grid counts columns from 1 and the Qt view from 0. An answer of 0 becomes -1 and is
        // caught by the next check.
        const int credit = w->ODCBBROWSER1->GETOPENCOLUMNNO("TOT_KRD3") - 1;
        ASSERT_GE(credit, 0);
        // With the scroll bar at 0 the viewport positions count from the list's left edge, so
        // position plus width is the column's right edge and must not pass the viewport width.
        EXPECT_EQ(v->horizontalScrollBar()->value(), 0);
        EXPECT_LE(v->columnViewportPosition(credit) + v->columnWidth(credit), v->viewport()->width())
            << "credit column from " << v->columnViewportPosition(credit) << ", " << v->columnWidth(credit)
            << " wide, in a list " << v->viewport()->width() << " wide";
    }

    // Filters from the search fields.
    w->ODCNO->VALUE(std::string("jv-2"));
    w->BUTTONCARI();
    EXPECT_EQ(s.LASTREC(), 1u);
    // The number field is emptied before the next search, which would otherwise still list JV-2
    // alone. Ascending order then puts JV-1 in the first row, where the delete below expects it.
    w->ODCNO->VALUE(std::string());
    w->ODCSEARCHDESC->VALUE(false);
    w->BUTTONCARI();
    EXPECT_EQ(grid::str(s.value_at(1, s.FIELDPOS("NO"))), "JV-1");

    // Delete asks; No leaves everything.
    ASSERT_TRUE(w->HASCURRENT());
    // The answer has to be set before the call, since the question is put and answered inside
    // BROWSERHAPUS.
    rec.answer(mb::IDNO);
    w->BROWSERHAPUS();
    EXPECT_EQ(s.LASTREC(), 3u);
    rec.answer(mb::IDYES);
    w->BROWSERHAPUS();
    EXPECT_EQ(s.LASTREC(), 2u);
    EXPECT_EQ(rec.boxes.back().text, "Apakah anda mau menghapus list-item ini ?");
    // The header is still found by its number and carries a deleted mark, so a delete marks the
    // record and does not take it out of the table.
    EXPECT_TRUE(headersNumbered("JV-1")[0].deleted);
    EXPECT_EQ(strayLines(), 0);
    // A journal outside the active month is refused with its message.
    DBKONTROGET().WAKTIFBULAN = 4;
    rec.answer(mb::IDYES);
    w->BROWSERHAPUS();
    EXPECT_EQ(rec.boxes.back().text, "Ini bukan data bulan ini !");
    EXPECT_EQ(s.LASTREC(), 2u);
    DBKONTROGET().WAKTIFBULAN = 3;
    rec.answer(mb::IDYES);
    w->BROWSERHAPUS();
    rec.answer(mb::IDYES);
    // This works without moving the cursor because the delete before it leaves the cursor on the
    // remaining row.
    w->BROWSERHAPUS();
    EXPECT_EQ(s.LASTREC(), 0u);
    // An empty list has no current journal: both buttons go off and the line list is emptied too,
    // so no lines of the deleted journal stay on show.
    EXPECT_FALSE(w->HASCURRENT());
    EXPECT_FALSE(w->OCCBROWSERKOREKSI->ISENABLE());
    EXPECT_FALSE(w->OCCBROWSERHAPUS->ISENABLE());
    EXPECT_EQ(w->OBJURNAL->LASTREC(), 0u);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

// A data set in which an earlier version stored one number twice (a longer number cut
// to the field): the search marks both journals, the window warns once and names the
// number with its dates, and nothing is renumbered.
TEST_F(JournalListTest, JournalsSharingANumberAreMarkedAndNamedNeverRenumbered) {
    openMarch();
    // A company without divisions: the list shows division 0.
    add("JU-2401-00", 2, "Pertama", 0);
    const uint32_t second = add("JU-2401-99", 3, "Kedua", 0);
    add("JU-2401-01", 4, "Lain", 0);
    {
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        h.goTo(second);
        // The number is written directly into the header record, past the journal save, to get a
        // duplicate into the data. The lower case shows that numbers differing only in case count
        // as the same.
        ASSERT_TRUE(h.lockRecord(second));
        h.fieldPut("NO", FieldValue(std::string("ju-2401-00")));
        h.commit();
        h.unlockRecord(second);
    }
    std::vector<std::string> marked;
    for (const JOURNALLISTROW& r : JOURNALSEARCH("G_JURNAL", "G_JURNEX", march()))
        if (r.sharedNumber) marked.push_back(r.no);
    EXPECT_EQ(marked, (std::vector<std::string>{"ju-2401-00", "JU-2401-00"}));
    // A filter that lists one of them still marks it.
    JOURNALSEARCHFILTER one = march();
    // The range holds only the journal of 2 March, while its partner is dated 3 March. The mark
    // therefore cannot be worked out from the found rows alone.
    one.from = one.to = Date::fromYmd(2024, 3, 2);
    const auto rows = JOURNALSEARCH("G_JURNAL", "G_JURNEX", one);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].sharedNumber);
    EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", second).no, "ju-2401-00");

    auto w = make_window<WINJURNALENTRI>(nullptr);
    w->SHOW();
    BARRAYSERVER& s = *w->OBSERVER;
    ASSERT_EQ(s.LASTREC(), 3u);
    const int same = s.FIELDPOS("SAMA_NO");
    ASSERT_GT(same, 0);
    // The rows run newest first, 4, 3 and 2 March, so the journal with its own number is row 1 and
    // the pair fills rows 2 and 3.
    EXPECT_FALSE(grid::logic(s.value_at(1, same)));  // JU-2401-01
    EXPECT_TRUE(grid::logic(s.value_at(2, same)));
    EXPECT_TRUE(grid::logic(s.value_at(3, same)));
    const grid::Column* no = w->ODCBBROWSER1->GETCOLUMN("NO");
    // The number column has two colour rules: index 0 is the unbalanced one, index 1 the shared
    // number.
    ASSERT_EQ(no->colors.size(), 2u);
    EXPECT_TRUE(no->colors[1].holds(s, 2));
    EXPECT_FALSE(no->colors[1].holds(s, 1));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "No Jurnal Ganda");
    // The pair takes one line in the message: the number as the newer journal spells it, then both
    // dates, newest first.
    const std::string named = "\r\nju-2401-00  (" + rt::dtoc(Date::fromYmd(2024, 3, 3)) + ", " +
                              rt::dtoc(Date::fromYmd(2024, 3, 2)) + ")";
    EXPECT_NE(rec.boxes[0].text.find(named), std::string::npos)
        << rec.boxes[0].text;
    // The same finding is not told again at the next search.
    w->BUTTONCARI();
    EXPECT_EQ(rec.boxes.size(), 1u);
    shot(*w, "winjurnalentri_shared_numbers.png");
}

TEST_F(JournalListTest, RegistrySwitchOpensTheListEmpty) {
    openMarch();
    // A company without divisions lists the journals of division 0 only.
    add("JV-1", 2, "Kas masuk", 0);
    // Must stay out of the list: it is why the counts below are 1 and not 2.
    add("JV-X", 2, "Divisi lain", 1);
    {
        // The block ends the first window's life before the second one is made, so the second can
        // know of the switch only through what was stored.
        auto w = make_window<WINJURNALENTRI>(nullptr);
        w->SHOW();
        EXPECT_EQ(w->ODCBBROWSER1->GETCOLUMN("DIVISI_ID"), nullptr);
        EXPECT_EQ(w->OBSERVER->LASTREC(), 1u);
        // Item 648 of the journal menu switches it on.
        const int item = 648;
        // The menu is given a pointer, so item has to live until the call is over. Setting it back
        // to null keeps later menus from being answered the same way.
        MENU::set_track_answer_for_tests(&item);
        w->BUTTONMENU();
        MENU::set_track_answer_for_tests(nullptr);
        w->ENDWINDOW_M();
        QApplication::processEvents();
    }
    auto w = make_window<WINJURNALENTRI>(nullptr);
    w->SHOW();
    EXPECT_EQ(w->OBSERVER->LASTREC(), 0u);
    EXPECT_FALSE(w->OCCBROWSERKOREKSI->ISENABLE());
    EXPECT_FALSE(w->OCCBROWSERHAPUS->ISENABLE());
    // The switch affects only the opening; a search asked for by the user still fills the list.
    w->BUTTONCARI();
    EXPECT_EQ(w->OBSERVER->LASTREC(), 1u);
    w->BUTTONJANGANTAMPILDATA();
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(JournalListTest, MultiSelectionDeletesTheTickedJournalsOfTheActiveMonth) {
    openMarch();
    DBKONTROGET().WSTARTBULAN = 1;
    // A company without divisions: its journals are division 0's.
    add("JV-F", 20, "Februari", 0, 2);
    add("JV-1", 2, "Satu", 0);
    add("JV-2", 3, "Dua", 0);
    add("JV-3", 31, "Akhir bulan", 0);
    auto w = make_window<WINJURNALENTRI>(nullptr);
    w->SHOW();
    // The start date is moved back to 1 February so that JV-F is listed beside the March journals.
    w->ODCTANGGAL1->VALUE(Date::fromYmd(2024, 2, 1));
    ASSERT_EQ(w->ODCTANGGAL1->VALUE().date(), Date::fromYmd(2024, 2, 1));
    w->ODCSEARCHDESC->VALUE(false);
    w->BUTTONCARI();
    BARRAYSERVER& s = *w->OBSERVER;
    EXPECT_EQ(s.LASTREC(), 4u);  // JV-F, JV-1, JV-2, JV-3
    // The window is closed before leaving, which a plain ASSERT on the count would skip. The row
    // numbers used below hold only for exactly these four rows.
    if (s.LASTREC() != 4u) {
        w->ENDWINDOW_M();
        return;
    }
    _BBROWSER& g = *w->ODCBBROWSER1;
    // Item 647 of the journal menu switches it on: the tick column second.
    const int item = 647;
    MENU::set_track_answer_for_tests(&item);
    w->BUTTONMENU();
    MENU::set_track_answer_for_tests(nullptr);
    ASSERT_TRUE(w->LMULTISELECTION);
    ASSERT_TRUE(g.CHECKBOXES());
    // With nothing ticked Delete asks about the current journal only.
    s.GOTO(2);
    rec.answer(mb::IDNO);
    w->BROWSERHAPUS();
    EXPECT_EQ(rec.boxes.back().text, "Apakah anda mau menghapus list-item ini ?");
    // Tick JV-F, JV-1 and JV-3; off and on again keeps them.
    for (uint32_t r : {1u, 2u, 4u}) {
        s.GOTO(r);
        w->BROWSERSELECT();
    }
    EXPECT_EQ(g.CHECKBOXESSELECTEDCOUNT(), 3u);
    w->BUTTONMULTISELECTION();
    EXPECT_FALSE(g.CHECKBOXES());
    // Row 3 is JV-2, which has no tick yet. If selecting worked while the mode is off, 3 would
    // turn up in the list of ticked rows below.
    s.GOTO(3);
    w->BROWSERSELECT();  // off: no tick
    w->BUTTONMULTISELECTION();
    // Ticks are kept as row numbers of the list, not as journal numbers, so they mean something
    // only as long as the rows stay where they are.
    EXPECT_EQ(g.CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{1, 2, 4}));
    // Yes: the ticked journals of March go, February's stays without a word, the
    // ticks are cleared and the rows left keep their order.
    rec.boxes.clear();
    rec.answer(mb::IDYES);
    w->BROWSERHAPUS();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Apakah anda mau menghapus semua list-item yang dipilih ini ?");
    ASSERT_EQ(s.LASTREC(), 2u);
    EXPECT_EQ(grid::str(s.value_at(1, s.FIELDPOS("NO"))), "JV-F");
    EXPECT_EQ(grid::str(s.value_at(2, s.FIELDPOS("NO"))), "JV-2");
    EXPECT_EQ(g.CHECKBOXESSELECTEDCOUNT(), 0u);
    EXPECT_TRUE(headersNumbered("JV-1")[0].deleted);
    EXPECT_TRUE(headersNumbered("JV-3")[0].deleted);  // the month's last day
    EXPECT_FALSE(headersNumbered("JV-F")[0].deleted);
    EXPECT_FALSE(headersNumbered("JV-2")[0].deleted);
    EXPECT_EQ(strayLines(), 0);
    // A search clears the ticks.
    s.GOTO(1);
    w->BROWSERSELECT();
    EXPECT_EQ(g.CHECKBOXESSELECTEDCOUNT(), 1u);
    w->BUTTONCARI();
    EXPECT_EQ(g.CHECKBOXESSELECTEDCOUNT(), 0u);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
