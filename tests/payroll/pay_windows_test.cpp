// The payroll and holiday-allowance windows offscreen over tables made here: the
// columns the settings give, entries stored at once (scrambled, checked in the table),
// Delete on a row without a record stored like any edit, the manual-tax switch, reset,
// the pastes, a refused lock and a protected month leaving only stored values on
// screen, two workstations' first changes in one record, the holiday-allowance adds and
// deletes, footers equal to the column sums, and the screenshots.

#include "kv_test_paths.h"
#include "employee_fixture.h"

#include <functional>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include "shell/shellhandlers.h"
#include "gui/button/pushbutton.h"
#include "gui/list/domain_combos.h"
#include "db/access/append_lock.h"
#include "db/access/child_process.h"
#include "payroll/pay_entry_store.h"
#include "payroll/pay_tables.h"
#include "payroll/wingajian.h"
#include "payroll/winkaryawanpilih.h"
#include "payroll/winthr.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/system.h"

using namespace payroll;

namespace {

class PayWindowTest : public EmployeeTest {
protected:
    void SetUp() override {
        EmployeeTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        table(INITDB_GAJTHR());
        table(INITDB_PPHTER());
        table(INITDB_KONTRO());  // no row: the settings object's protected flag counts
        LANGUAGESET(2);
        DBKONTRO& k = DBKONTROGET();
        k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 1}};
        k.ALISTDIVISI2 = k.ALISTDIVISI;
        k.CTUNJ02 = "Makan";
        k.FJHT1 = 2;
        k.FJHT2 = 3.7;
        employee(1, "K001", {{"NAMA", std::string("Budi")}}, 5000000);
        employee(2, "K002", {{"NAMA", std::string("Siti")}, {"DIVISI_ID", 1.0}}, 4000000);
        employee(3, "K003", {{"NAMA", std::string("Andi")}}, 3000000);
        // A master allowance of K003, which a row without a record shows.
        WorkArea& a = area("G_KARYAW");
        a.goTo(3);
        ASSERT_TRUE(a.lockRecord());
        money_put(a, "TUNJ_02", 200000);
        money_put(a, "TOTAL_TUNJ", 200000);
        a.commit();
        a.unlockAll();
    }

    void TearDown() override {
        QApplication::processEvents();
        registry_objects_destroy();
        winreg::set_store_file("");
        EmployeeTest::TearDown();
    }

    // The stored month record of an employee (nullopt when none is live).
    std::optional<MonthRecord> stored(int64_t id) {
        std::optional<MonthRecord> out;
        WorkArea& g = area("G_GAJIAN");
        int live = 0;
        for (uint32_t r = 1; r <= g.lastRec(); ++r) {
            g.goTo(r);
            if (g.deleted() || !kvset::date(g, "TGL_HAPUS").empty()) continue;
            if (static_cast<int64_t>(kvset::num(g, "KARYAW_ID")) != id) continue;
            ++live;
            out = month_record_from(g);
        }
        EXPECT_LE(live, 1) << "one record per employee and month";
        return out;
    }
    std::unique_ptr<WINGAJIAN> payroll() {
        auto w = make_window<WINGAJIAN>(nullptr);
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    static Money cell(BARRAYSERVER& s, uint32_t rec, const char* field) {
        return grid::num(s.value_at(rec, s.FIELDPOS(field))).units() / rt::Decimal::kScale;
    }
    // Every footer equals the sum of its column.
    template <class W>
    static void footersMatch(W& w, const std::vector<const char*>& fields) {
        for (const char* f : fields) {
            grid::Column* c = w.ODCBBROWSER1->GETCOLUMN(f);
            if (!c) continue;
            Money sum = 0;
            for (uint32_t r = 1; r <= w.OBSERVER->LASTREC(); ++r)
                if (std::string(f) != "PPH_21_MAN" || grid::logic(w.OBSERVER->value_at(r, w.OBSERVER->FIELDPOS("PPH_21_M2"))))
                    sum += cell(*w.OBSERVER, r, f);
            EXPECT_EQ(c->footer, pay_footer_text(sum)) << f;
        }
    }
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Types into the current row's cell of a field through the grid's own edit.
    static void type(PAYROWGRID& g, const char* field, const char* text) {
        g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO(field));
        ASSERT_TRUE(g.CELLEDITSTART(QString::fromLatin1(text))) << field;
        g.CELLEDITEND(true);
    }
    PayrollSettings paySettings() {
        DBKONTROGET().LOADDATAPPHTER();
        return payroll_settings_from(DBKONTROGET());
    }
};

TEST_F(PayWindowTest, StoreMakesOneRecordWithEveryEntryThenOnlyTheChangedOnes) {
    // Two workstations: each its own work areas, neither knows of the other's record.
    TablePayrollData one(folder(), paySettings(), 0), two(folder(), paySettings(), 0);
    PayEntries e;
    e[PE_LEMBUR] = 150000;
    e[PE_TUNJ_02] = 200000;
    e[PE_TOTAL_TUNJ] = 200000;
    e.catatan = "lembur";
    EntryStoreResult a = store_pay_entries(one, nullptr, 1, 0, e, pay_entry_bit(PE_LEMBUR), true, false);
    ASSERT_TRUE(a.ok()) << a.message.english;
    EXPECT_GT(a.recno, 0u);
    // The first store wrote every entry of the row (also the master allowance).
    EXPECT_EQ(a.stored[PE_TUNJ_02], 200000);
    EXPECT_EQ(a.stored.catatan, "lembur");

    PayEntries other;
    other[PE_BONUS] = 500000;
    EntryStoreResult b = store_pay_entries(two, nullptr, 1, 0, other, pay_entry_bit(PE_BONUS), true, false);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.recno, a.recno);
    // Both changes are in the one record.
    EXPECT_EQ(b.stored[PE_LEMBUR], 150000);
    EXPECT_EQ(b.stored[PE_BONUS], 500000);
    const std::optional<MonthRecord> m = stored(1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->lembur, 150000);
    EXPECT_EQ(m->bonus, 500000);
    EXPECT_EQ(m->bulan, 3);
    // Without the switch the manual tax is stored as the "none" mark.
    EXPECT_FALSE(m->manual.set);
    // Stored scrambled: the amount is not in the record's text.
    WorkArea& g = area("G_GAJIAN");
    g.goTo(a.recno);
    EXPECT_EQ(std::string(g.rawField(g.fieldPos("LEMBUR"))).find("150000"), std::string::npos);

    // An amount wider than the field changes nothing.
    PayEntries wide = b.stored;
    wide[PE_BONUS] = 12345678901LL;
    const EntryStoreResult w = store_pay_entries(one, nullptr, 1, a.recno, wide, pay_entry_bit(PE_BONUS), true, false);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(stored(1)->bonus, 500000);
}

TEST_F(PayWindowTest, RecordHeldElsewhereIsNotWrittenAndItsValuesComeBack) {
    TablePayrollData one(folder(), paySettings(), 0);
    PayEntries e;
    e[PE_LEMBUR] = 100000;
    const EntryStoreResult a = store_pay_entries(one, nullptr, 1, 0, e, kPayEntriesAll, false, false);
    ASSERT_TRUE(a.ok());
    // Another workstation holds the record.
    WorkArea& holder = area("G_GAJIAN");
    holder.goTo(a.recno);
    ASSERT_TRUE(holder.lockRecord());
    e[PE_LEMBUR] = 999000;
    const EntryStoreResult b = store_pay_entries(one, nullptr, 1, a.recno, e, pay_entry_bit(PE_LEMBUR), false, false);
    EXPECT_EQ(b.outcome, EntryStore::Locked);
    EXPECT_EQ(b.stored[PE_LEMBUR], 100000);
    EXPECT_NE(b.message.english.find("Nothing was stored"), std::string::npos);
    EXPECT_EQ(b.message.english.find("999"), std::string::npos);
    holder.unlockRecord(a.recno);
    EXPECT_EQ(stored(1)->lembur, 100000);
}

// The warnings after a load: the box lists them up to its limit, the notice line shows
// the first with the count of the others, in the user's language.
TEST(PayLoadWarnings, BoxAndNoticeTexts) {
    const std::vector<PayIssue> three = {{false, "A", "a"}, {false, "B", "b"}, {true, "C", "c"}};
    EXPECT_EQ(pay_issue_text(three, true, 2), "A\r\nB\r\n... and 1 more");
    EXPECT_EQ(pay_issue_text(three, false, 2), "a\r\nb\r\n... dan 1 lagi");
    EXPECT_EQ(pay_issue_text(three, true, 3), "A\r\nB\r\nC");
    EXPECT_EQ(pay_notice_text(three, true), "A (and 2 more)");
    EXPECT_EQ(pay_notice_text(three, false), "a (dan 2 lagi)");
    EXPECT_EQ(pay_notice_text({three[2]}, true), "C");
    EXPECT_EQ(pay_notice_text({}, true), "");
    EXPECT_EQ(pay_issue_text({}, true), "");
}

// The delete of a month record (a reset, a holiday allowance taken off) in either
// table: one held by another workstation stays and the holder is named (a pay record's
// values come back), a live one goes, one gone meanwhile counts as deleted, and no
// record or one past the table's end deletes nothing.
TEST_F(PayWindowTest, DeletingAMonthRecordHeldLiveGoneOrMissing) {
    TablePayrollData data(folder(), paySettings(), 0);
    const auto live = [&](const char* alias, uint32_t rec) {
        WorkArea& a = area(alias);
        a.goTo(rec);
        return !a.deleted() && kvset::date(a, "TGL_HAPUS").empty();
    };
    struct Table {
        const char* alias;
        std::function<uint32_t()> make;
        std::function<EntryStoreResult(uint32_t)> remove;
        bool valuesBack;
    } tables[] = {
        {"G_GAJIAN",
         [&] {
             PayEntries e;
             e[PE_LEMBUR] = 100000;
             return store_pay_entries(data, nullptr, 1, 0, e, kPayEntriesAll, false, false).recno;
         },
         [&](uint32_t rec) { return delete_pay_record(data, nullptr, 1, rec); }, true},
        {"G_GAJTHR",
         [&] {
             PayIssue error;
             return data.ensureThrRecord(1, error);
         },
         [&](uint32_t rec) { return delete_thr_record(data, nullptr, 1, rec); }, false},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.alias);
        const uint32_t rec = t.make();
        ASSERT_GT(rec, 0u);
        WorkArea& holder = area(t.alias);
        holder.goTo(rec);
        ASSERT_TRUE(holder.lockRecord());
        EntryStoreResult r = t.remove(rec);
        EXPECT_EQ(r.outcome, EntryStore::Locked);
        EXPECT_NE(r.message.english.find("Nothing was stored"), std::string::npos);
        EXPECT_EQ(r.stored[PE_LEMBUR], t.valuesBack ? 100000 : 0);
        holder.unlockRecord(rec);
        EXPECT_TRUE(live(t.alias, rec));

        r = t.remove(rec);
        EXPECT_EQ(r.outcome, EntryStore::Stored);
        EXPECT_EQ(r.recno, 0u);
        EXPECT_FALSE(live(t.alias, rec));
        EXPECT_FALSE(holder.recordLockedByOther(rec));
        // Deleted meanwhile (here: already): the row goes back to the master values.
        r = t.remove(rec);
        EXPECT_EQ(r.outcome, EntryStore::Stored);
        EXPECT_EQ(r.recno, 0u);

        EXPECT_EQ(t.remove(0).outcome, EntryStore::Refused);
        EXPECT_EQ(t.remove(holder.lastRec() + 1).outcome, EntryStore::Refused);

        // A delete whose commit fails is reported, not taken as done.
        const uint32_t other = t.make();
        ASSERT_GT(other, 0u);
        boxes_.clear();
        dbaccess::set_commit_fault([] { return true; });
        r = t.remove(other);
        dbaccess::set_commit_fault({});
        EXPECT_EQ(r.outcome, EntryStore::Refused);
        EXPECT_NE(r.message.english.find("could not be deleted"), std::string::npos);
        EXPECT_EQ(r.stored[PE_LEMBUR], t.valuesBack ? 100000 : 0);
        EXPECT_FALSE(boxes_.boxes.empty());  // the table layer's own box
        t.remove(other);
    }
}

// The month's grid opens on the overtime of its first row, where the month's entry starts.
TEST_F(PayWindowTest, GridOpensOnTheOvertime) {
    auto w = payroll();
    PAYROWGRID& g = *w->ODCBBROWSER1;
    const grid::Column* c = g.GETOPENCOLUMN(g.CURRENTCOLUMN());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->field, "LEMBUR");
    EXPECT_EQ(g.CURRENTROW(), 1);
}

TEST_F(PayWindowTest, ColumnsFootersEditsAndTheScreenshot) {
    shell_slots_reset();
    auto w = payroll();
    PAYROWGRID& g = *w->ODCBBROWSER1;
    BASGAJIAN& s = *w->OBSERVER;
    ASSERT_EQ(s.LASTREC(), 3u);
    // Only the allowance with a caption, its total read-only; no deduction captions.
    EXPECT_EQ(g.GETCOLUMN("TUNJ_01"), nullptr);
    ASSERT_NE(g.GETCOLUMN("TUNJ_02"), nullptr);
    EXPECT_EQ(g.GETCOLUMN("TUNJ_02")->caption, "MAKAN");
    EXPECT_FALSE(g.GETCOLUMN("TOTAL_TUNJ")->editable);
    EXPECT_TRUE(g.GETCOLUMN("TOTAL_POT")->editable);
    EXPECT_NE(g.GETCOLUMN("PPH_21_M2"), nullptr);  // March
    EXPECT_NE(g.GETCOLUMN("DIVISI_ID"), nullptr);
    EXPECT_EQ(g.GETCOLUMN("JHT_1")->caption, "JHT (2%)");
    EXPECT_EQ(g.FREEZE(), 4);
    footersMatch(*w, pay_total_fields());
    // K003's master allowance shows without a record.
    EXPECT_EQ(cell(s, 3, "TUNJ_02"), 200000);
    shot(*w, "payroll_window.png");

    // An allowance typed on K001: the total follows, the record is made at once.
    g.GOTOP();
    type(g, "TUNJ_02", "100000");
    EXPECT_EQ(cell(s, 1, "TOTAL_TUNJ"), 100000);
    std::optional<MonthRecord> m = stored(1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tunj[1], 100000);
    EXPECT_EQ(m->totalTunj, 100000);
    EXPECT_EQ(cell(s, 1, "GAJIANREC"), m->recno);
    footersMatch(*w, pay_total_fields());

    // Delete on K003, which has no record: stored like any edit (the master allowance
    // would otherwise come back with the next load and the month close).
    g.GOTOP();
    g.SKIP(2);
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("TUNJ_02"));
    w->BROWSERHAPUS();
    m = stored(3);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tunj[1], 0);
    EXPECT_EQ(m->totalTunj, 0);
    footersMatch(*w, pay_total_fields());
    w->AMBILDATA();
    EXPECT_EQ(cell(s, 3, "TUNJ_02"), 0);

    // The manual tax takes input only in a row whose switch is on; computed columns
    // are shaded and take none.
    EXPECT_FALSE(g.GETCOLUMN("PPH_21_MAN")->enterable(s, 1));
    EXPECT_FALSE(g.GETCOLUMN("GROSS")->editable);
    EXPECT_FALSE(g.GETCOLUMN("GROSS")->colors.empty());
    EXPECT_FALSE(g.GETCOLUMN("NAMA")->selectable);
    // The manual-tax switch on and off: stored with its amount, then as "none".
    g.GOTOP();
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("PPH_21_M2"));
    w->BROWSERPPH21MANUAL();
    EXPECT_TRUE(stored(1)->manualOn);
    EXPECT_TRUE(stored(1)->manual.set);
    EXPECT_TRUE(g.GETCOLUMN("PPH_21_MAN")->enterable(s, 1));
    type(g, "PPH_21_MAN", "25000");
    EXPECT_EQ(stored(1)->manual.amount, 25000);
    footersMatch(*w, pay_total_fields());
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("PPH_21_M2"));
    w->BROWSERPPH21MANUAL();
    EXPECT_FALSE(stored(1)->manualOn);
    EXPECT_FALSE(stored(1)->manual.set);
    footersMatch(*w, pay_total_fields());

    // Reset, answered Yes: the record is deleted, the row shows the master values.
    // Pressed with its button, it leaves the focus in the grid afterwards.
    w->qwidget()->activateWindow();
    QApplication::setActiveWindow(w->qwidget());
    w->OCCBROWSERRESET->SETFOCUS();
    QApplication::processEvents();
    boxes_.answer(mb::IDYES);
    w->BROWSERRESET();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget() == g.view() || g.view()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(stored(1));
    EXPECT_EQ(cell(s, 1, "TUNJ_02"), 0);
    EXPECT_EQ(cell(s, 1, "GAJIANREC"), 0);
    footersMatch(*w, pay_total_fields());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(PayWindowTest, PastesStoreEveryLineOrNothing) {
    auto w = payroll();
    PAYROWGRID& g = *w->ODCBBROWSER1;
    BASGAJIAN& s = *w->OBSERVER;
    EXPECT_EQ(w->PASTEFIELDS(), (std::vector<std::string>{"LEMBUR", "TOTAL_TUNJ", "TUNJ_02", "BONUS", "TOTAL_POT"}));
    // The display format, plain digits, an empty cell; three lines from the second row
    // fill the last two rows and stop.
    g.GOTOP();
    g.SKIP(1);
    ASSERT_TRUE(VOCLIPBOARDCOPY("150.000\t\t2500\t500000\t100000\r\n75000\r\n1\r\n"));
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    w->BROWSERPASTE();
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes[0].text.find("3 line(s)"), std::string::npos);
    std::optional<MonthRecord> k2 = stored(2), k3 = stored(3);
    ASSERT_TRUE(k2 && k3);
    EXPECT_EQ(k2->lembur, 150000);
    EXPECT_EQ(k2->tunj[1], 2500);
    EXPECT_EQ(k2->totalTunj, 2500);  // the sum of the allowances, not the pasted 0
    EXPECT_EQ(k2->bonus, 500000);
    EXPECT_EQ(k2->totalPot, 100000);
    EXPECT_EQ(k3->lembur, 75000);
    EXPECT_EQ(k3->tunj[1], 200000);  // no value: the row's own
    EXPECT_EQ(cell(s, 3, "LEMBUR"), 75000);

    // A line that could be read two ways refuses the paste, naming it; nothing stored.
    g.GOTOP();
    ASSERT_TRUE(VOCLIPBOARDCOPY("100000\r\n1,250\r\n"));
    boxes_.clear();
    w->BROWSERPASTE();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("Line 2"), std::string::npos);
    EXPECT_FALSE(stored(1));

    // The manual tax: a line that is no number does not switch it on with 0.
    ASSERT_TRUE(VOCLIPBOARDCOPY("-25.000\r\nnone\r\n"));
    boxes_.clear();
    w->BROWSERPASTEPPH21MANUALALL();
    EXPECT_FALSE(stored(1));
    ASSERT_TRUE(VOCLIPBOARDCOPY("-25.000\r\n"));
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    w->BROWSERPASTEPPH21MANUALALL();
    ASSERT_TRUE(stored(1));
    EXPECT_TRUE(stored(1)->manualOn);
    EXPECT_EQ(stored(1)->manual.amount, -25000);

    // Remarks: an empty line empties that row's remark.
    g.GOTOP();
    ASSERT_TRUE(VOCLIPBOARDCOPY("first\r\n\r\nthird"));
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    w->BROWSERPASTECATATAN();
    EXPECT_EQ(rt::rtrim(stored(1)->catatan), "first");
    EXPECT_EQ(rt::rtrim(stored(2)->catatan), "");
    EXPECT_EQ(rt::rtrim(stored(3)->catatan), "third");
    footersMatch(*w, pay_total_fields());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(PayWindowTest, ProtectedMonthAndHeldRecordLeaveOnlyStoredValues) {
    auto w = payroll();
    PAYROWGRID& g = *w->ODCBBROWSER1;
    BASGAJIAN& s = *w->OBSERVER;
    g.GOTOP();
    type(g, "LEMBUR", "100000");
    ASSERT_TRUE(stored(1));
    // Protected after the window opened: the user with the right says No.
    DBKONTROGET().LPROTECT = true;
    boxes_.clear();
    boxes_.answer(mb::IDNO);
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("LEMBUR"));
    w->BROWSERHAPUS();
    EXPECT_EQ(cell(s, 1, "LEMBUR"), 100000);
    EXPECT_EQ(stored(1)->lembur, 100000);
    // ... and Yes: the change is stored.
    boxes_.answer(mb::IDYES);
    w->BROWSERHAPUS();
    EXPECT_EQ(stored(1)->lembur, 0);
    EXPECT_EQ(cell(s, 1, "LEMBUR"), 0);
    DBKONTROGET().LPROTECT = false;

    // The record held by another workstation: the row shows the stored value again.
    WorkArea& holder = area("G_GAJIAN");
    holder.goTo(stored(1)->recno);
    ASSERT_TRUE(holder.lockRecord());
    boxes_.clear();
    type(g, "LEMBUR", "300000");
    EXPECT_EQ(cell(s, 1, "LEMBUR"), 0);
    EXPECT_EQ(stored(1)->lembur, 0);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(w->NOTICE().find("Nothing was stored"), std::string::npos);
    footersMatch(*w, pay_total_fields());
    holder.unlockRecord(holder.recno());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(PayWindowTest, DivisionChangeDuringALoadLoadsOnceMoreAfterwards) {
    auto w = payroll();
    const int before = w->LOADCOUNT();
    w->ODCDIVISI->VALUE(Value(1.0));
    if (w->LOADCOUNT() == before) w->EVENT_COMBOBOX(w->ODCDIVISI->CONTROLID());
    EXPECT_EQ(w->LOADCOUNT(), before + 1);
    EXPECT_TRUE(w->ODCDIVISI->ISENABLE());
    ASSERT_EQ(w->OBSERVER->LASTREC(), 1u);
    EXPECT_EQ(rt::alltrim(w->OBSERVER->ROW(1).nik), "K002");
    footersMatch(*w, pay_total_fields());

    // A change while a load runs: no load inside the load, one more after it, and the
    // rows are those of the division the box shows in the end.
    const int start = w->LOADCOUNT();
    bool sawLoading = false;
    QTimer::singleShot(0, [&] {
        sawLoading = w->LOADING();
        w->ODCDIVISI->SETVALUESEMUADIVISI();
        w->EVENT_COMBOBOX(w->ODCDIVISI->CONTROLID());
    });
    w->AMBILDATA();
    EXPECT_TRUE(sawLoading);
    EXPECT_EQ(w->LOADCOUNT(), start + 2);
    EXPECT_EQ(w->OBSERVER->LASTREC(), 3u);
    EXPECT_TRUE(w->ODCDIVISI->ISENABLE());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(PayWindowTest, HolidayAllowanceAddEditDeleteAndTheScreenshot) {
    auto w = make_window<WINTHR>(nullptr);
    w->SHOW();
    QApplication::processEvents();
    BASTHR& s = *w->OBSERVER;
    EXPECT_EQ(s.LASTREC(), 0u);
    EXPECT_FALSE(w->OCCBROWSERHAPUS->ISENABLE());
    // Two picks of K001 and one of K003: two rows, two records.
    w->BROWSERTAMBAHEX(1);
    w->BROWSERTAMBAHEX(1);
    w->BROWSERTAMBAHEX(3);
    ASSERT_EQ(s.LASTREC(), 2u);
    TablePayrollData check(folder(), paySettings(), 0);
    WorkArea& t = area("G_GAJTHR");
    EXPECT_EQ(t.lastRec(), 2u);
    PAYROWGRID& g = *w->ODCBBROWSER1;
    g.GOTOP();
    type(g, "THR", "5000000");
    t.goTo(static_cast<uint32_t>(cell(s, s.RECNO(), "GAJTHRREC")));
    EXPECT_EQ(thr_record_from(t).thr, 5000000);
    footersMatch(*w, {"THR", "B_JABATAN", "PKP", "PPH_21", "PPH_21_MAN"});
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("PPH_21_M2"));
    EXPECT_EQ(w->BROWSERPPH21MANUAL(), 0);
    t.goTo(static_cast<uint32_t>(cell(s, s.RECNO(), "GAJTHRREC")));
    EXPECT_TRUE(thr_record_from(t).manualOn);
    shot(*w, "holiday_allowance_window.png");

    // A paste of three lines on the first of two rows: two rows change.
    g.GOTOP();
    ASSERT_TRUE(VOCLIPBOARDCOPY("1.250.000\r\n750000\r\n99\r\n"));
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    w->BROWSERPASTETHR();
    EXPECT_EQ(cell(s, 1, "THR") + cell(s, 2, "THR"), 2000000);
    footersMatch(*w, {"THR", "B_JABATAN", "PKP", "PPH_21", "PPH_21_MAN"});

    // Delete answered Yes: the record is soft-deleted, the footers drop.
    g.GOTOP();
    const uint32_t rec = static_cast<uint32_t>(cell(s, s.RECNO(), "GAJTHRREC"));
    boxes_.answer(mb::IDYES);
    EXPECT_TRUE(w->BROWSERHAPUS());
    EXPECT_EQ(s.ROWCOUNT(), 1u);
    t.goTo(rec);
    EXPECT_FALSE(kvset::date(t, "TGL_HAPUS").empty());
    footersMatch(*w, {"THR", "B_JABATAN", "PKP", "PPH_21", "PPH_21_MAN"});
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(PayWindowTest, ShellCommandsOpenTheWindows) {
    paywindows_register();
    EXPECT_TRUE(SHELLWINDOWHAS("PAJAK_GAJIAN"));
    EXPECT_TRUE(SHELLWINDOWHAS("PAJAK_THR"));
    const SHELLHANDLER* h = SHELLHANDLERFIND("PAJAK_GAJIAN");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->rights, std::vector<int>{25});
}

TEST_F(PayWindowTest, NoPayAmountReachesAMessageOrTheClipboard) {
    // A marker salary, a refused wide entry, a refused paste line and a held record:
    // none of the boxes names an amount.
    WorkArea& a = area("G_KARYAW");
    a.goTo(1);
    ASSERT_TRUE(a.lockRecord());
    money_put(a, "GAJI_POKOK", 7654321);
    a.commit();
    a.unlockAll();
    auto w = payroll();
    PAYROWGRID& g = *w->ODCBBROWSER1;
    g.GOTOP();
    type(g, "LEMBUR", "8765432");
    ASSERT_TRUE(VOCLIPBOARDCOPY("8765432\r\n98.765,43\r\n"));
    w->BROWSERPASTE();
    WorkArea& holder = area("G_GAJIAN");
    holder.goTo(stored(1)->recno);
    ASSERT_TRUE(holder.lockRecord());
    type(g, "BONUS", "8765432");
    holder.unlockRecord(holder.recno());
    ASSERT_FALSE(boxes_.boxes.empty());
    for (const auto& b : boxes_.boxes)
        for (const char* marker : {"7654321", "7.654.321", "7,654,321", "8765432", "8.765.432", "98.765"})
            EXPECT_EQ(b.text.find(marker), std::string::npos) << b.text;
    // The paste read the clipboard and left it as it was.
    EXPECT_EQ(VOCLIPBOARDGET(), "18765432\r\n98.765,43\r\n");
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(PayWindowTest, DecemberIndonesianColumnsAndTheEnterKey) {
    // December without the December switch: no manual tax; Indonesian captions; one
    // division only: no division column.
    DBKONTRO& k = DBKONTROGET();
    k.WAKTIFBULAN = 12;
    k.ALISTDIVISI = {{"PT Contoh", 0}};
    k.ALISTDIVISI2 = k.ALISTDIVISI;
    k.CPOT01 = "Koperasi";
    LANGUAGESET(1);
    auto w = payroll();
    PAYROWGRID& g = *w->ODCBBROWSER1;
    EXPECT_EQ(g.GETCOLUMN("PPH_21_M2"), nullptr);
    EXPECT_EQ(g.GETCOLUMN("PPH_21_MAN"), nullptr);
    EXPECT_EQ(g.GETCOLUMN("DIVISI_ID"), nullptr);
    EXPECT_EQ(g.GETCOLUMN("GAJI_NET")->caption, "GAJI BERSIH");
    EXPECT_FALSE(g.GETCOLUMN("TOTAL_POT")->editable);
    EXPECT_EQ(w->PASTEFIELDS(), (std::vector<std::string>{"LEMBUR", "TOTAL_TUNJ", "TUNJ_02", "BONUS", "POT_01"}));
    // Space on the switch column's place does nothing in December.
    g.GOTOP();
    w->BROWSERPPH21MANUAL();
    EXPECT_FALSE(stored(1));
    // Enter: from the overtime to the next cell that takes input.
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("LEMBUR"));
    w->BROWSERGONEXTCELL();
    EXPECT_EQ(g.CURRENTCOLUMN(), g.GETOPENCOLUMNNO("TUNJ_02"));
    w->BROWSERGONEXTCELL();
    EXPECT_EQ(g.CURRENTCOLUMN(), g.GETOPENCOLUMNNO("BONUS"));
    // After the last cell of a row: the first of the next row.
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("CATATAN"));
    w->BROWSERGONEXTCELL();
    EXPECT_EQ(g.CURRENTROW(), 2);
    EXPECT_EQ(g.CURRENTCOLUMN(), g.GETOPENCOLUMNNO("LEMBUR"));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(PayWindowTest, HolidayAllowancePickListOffersTheChosenDivision) {
    auto w = make_window<WINTHR>(nullptr);
    w->SHOW();
    QApplication::processEvents();
    w->ODCDIVISI->VALUE(Value(0.0));
    QApplication::processEvents();
    ASSERT_TRUE(w->BROWSERTAMBAH());
    QApplication::processEvents();
    WINKARYAWANPILIH* p = w->PICKLIST();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(listed(*p->OBSERVER), (std::vector<std::string>{"K001", "K003"}));
    // Two ticked: two rows and two records.
    p->OBSERVER->GOROW(1);
    p->BROWSERCHECKCOLUMN();
    p->OBSERVER->GOROW(2);
    p->BROWSERCHECKCOLUMN();
    p->BUTTONPILIH();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(w->OBSERVER->LASTREC(), 2u);
    EXPECT_EQ(area("G_GAJTHR").lastRec(), 2u);
    // Closed without a pick: nothing.
    ASSERT_TRUE(w->BROWSERTAMBAH());
    QApplication::processEvents();
    ASSERT_NE(w->PICKLIST(), nullptr);
    w->PICKLIST()->BUTTONTUTUP();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(area("G_GAJTHR").lastRec(), 2u);
    // Protected and refused: no list.
    DBKONTROGET().LPROTECT = true;
    boxes_.answer(mb::IDNO);
    EXPECT_FALSE(w->BROWSERTAMBAH());
    DBKONTROGET().LPROTECT = false;
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

// The other workstation: stores the first bonus of twenty employees and adds them to
// the month's holiday allowances, in the folder KV_PAY_DIR.
TEST(PayChild, StoreFirstChanges) {
    const char* dir = childproc::role("KV_PAY_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    kv::MsgBoxRecorder boxes;
    kv::MsgBoxRecorder::Scope use{boxes};
    users_install_scrambler();
    useractive_set(2);
    PayrollSettings s;
    s.month = 3;
    s.year = 2024;
    TablePayrollData data(dir, s, 0);
    ASSERT_TRUE(data.ok());
    childproc::touch(std::string(dir) + "/ready");
    ASSERT_TRUE(childproc::wait_for_file(std::string(dir) + "/go"));
    for (int64_t id = 101; id <= 120; ++id) {
        PayEntries e;
        e[PE_BONUS] = 1000 * id;
        EXPECT_TRUE(store_pay_entries(data, nullptr, id, 0, e, pay_entry_bit(PE_BONUS), false, false).ok()) << id;
        PayIssue error;
        EXPECT_GT(data.ensureThrRecord(id, error), 0u) << id;
    }
    WorkAreas::global().closeAll();
}

TEST_F(PayWindowTest, TwoWorkstationsFirstChangesMakeOneRecordWithBoth) {
    // Real pauses between the tries of the writers' lock, as between workstations.
    dbaccess::set_retry_pause({});
    const std::string dir = folder();
    TablePayrollData data(dir, paySettings(), 0);
    const pid_t child = childproc::spawn("PayChild.StoreFirstChanges", {{"KV_PAY_DIR", dir}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(dir + "/ready"));
    childproc::touch(dir + "/go");
    for (int64_t id = 101; id <= 120; ++id) {
        PayEntries e;
        e[PE_LEMBUR] = 10 * id;
        EXPECT_TRUE(store_pay_entries(data, nullptr, id, 0, e, pay_entry_bit(PE_LEMBUR), false, false).ok()) << id;
        PayIssue error;
        EXPECT_GT(data.ensureThrRecord(id, error), 0u) << id;
    }
    EXPECT_EQ(childproc::wait(child), 0);
    WorkArea& g = area("G_GAJIAN");
    WorkArea& t = area("G_GAJTHR");
    for (int64_t id = 101; id <= 120; ++id) {
        std::optional<MonthRecord> m = stored(id);
        ASSERT_TRUE(m) << id;
        // Whichever came first made the record with its entries; the other's change
        // went onto it.
        EXPECT_EQ(m->lembur, 10 * id) << id;
        EXPECT_EQ(m->bonus, 1000 * id) << id;
        int thr = 0;
        for (uint32_t r = 1; r <= t.lastRec(); ++r) {
            t.goTo(r);
            if (static_cast<int64_t>(kvset::num(t, "KARYAW_ID")) == id) ++thr;
        }
        EXPECT_EQ(thr, 1) << id;
    }
    (void)g;
}

// The other workstation: holds record KV_PAY_REC of G_GAJIAN in KV_PAY_DIR until told
// to end.
TEST(PayChild, HoldRecord) {
    const char* dir = childproc::role("KV_PAY_HOLD");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    kv::MsgBoxRecorder boxes;
    kv::MsgBoxRecorder::Scope use{boxes};
    useractive_set(2);
    ASSERT_NE(kvset::open(std::string(dir) + "/G_GAJIAN.DU2", "HOLDER", true, false), nullptr);
    {
        ALIASSELECT sel("HOLDER");
        kvset::need("HOLDER").goTo(static_cast<uint32_t>(std::atoi(childproc::role("KV_PAY_REC"))));
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
    }
    childproc::touch(std::string(dir) + "/ready");
    ASSERT_TRUE(childproc::wait_for_file(std::string(dir) + "/go"));
    WorkAreas::global().closeAll();
}

TEST_F(PayWindowTest, RowHeldByAnotherWorkstationNamesTheHolderAndReverts) {
    auto w = payroll();
    PAYROWGRID& g = *w->ODCBBROWSER1;
    g.GOTOP();
    type(g, "LEMBUR", "100000");
    ASSERT_TRUE(stored(1));
    const std::string dir = folder();
    const pid_t child =
        childproc::spawn("PayChild.HoldRecord", {{"KV_PAY_HOLD", dir}, {"KV_PAY_REC", std::to_string(stored(1)->recno)}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(dir + "/ready"));
    boxes_.clear();
    type(g, "LEMBUR", "300000");
    childproc::touch(dir + "/go");
    EXPECT_EQ(childproc::wait(child), 0);
    EXPECT_EQ(cell(*w->OBSERVER, 1, "LEMBUR"), 100000);
    EXPECT_EQ(stored(1)->lembur, 100000);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes.back().text.find("record locked by"), std::string::npos) << boxes_.boxes.back().text;
    footersMatch(*w, pay_total_fields());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace

namespace {

// An open payroll window follows a holiday allowance stored in the allowance window: it
// loads its rows again and shows the allowance and its tax.
TEST_F(PayWindowTest, AnOpenPayrollWindowFollowsAHolidayAllowanceChange) {
    {
        TablePayrollData one(folder(), paySettings(), 0);
        PayEntries e;
        e[PE_BONUS] = 20000000;
        ASSERT_TRUE(store_pay_entries(one, nullptr, 1, 0, e, pay_entry_bit(PE_BONUS), true, false).ok());
    }
    auto pay = payroll();
    const auto taxes = [&] {
        Money sum = 0;
        for (uint32_t r = 1; r <= pay->OBSERVER->LASTREC(); ++r)
            sum += cell(*pay->OBSERVER, r, "THR_NOW") + cell(*pay->OBSERVER, r, "PPH_21_THR");
        return sum;
    };
    const Money before = taxes();
    const int loads = pay->LOADCOUNT();
    auto thr = make_window<WINTHR>(nullptr);
    thr->SHOW();
    QApplication::processEvents();
    thr->BROWSERTAMBAHEX(1);
    PAYROWGRID& g = *thr->ODCBBROWSER1;
    g.GOTOP();
    type(g, "THR", "50000000");
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_GT(pay->LOADCOUNT(), loads);
    EXPECT_GT(taxes(), before);
    // Closed meanwhile: nothing runs on a window that is gone.
    type(g, "THR", "60000000");
    pay->ENDWINDOW_M();
    pay.reset();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    thr->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
