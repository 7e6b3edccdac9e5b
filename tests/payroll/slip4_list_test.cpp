// The final-tax slip list offscreen: the kind column and the form a correction
// opens, slips with rows of several kinds and without a kind, the footer totals,
// deletion in and outside the active month, a slip held by another workstation, the
// print through the report data sets and the print layer, and the shell command.

#include "common/child_workstation.h"
#include "kv_test_paths.h"
#include "slip4_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "shell/shellcommands.h"
#include "shell/scrambler.h"
#include "gui/button/pushbutton.h"
#include "payroll/pay_report_runs.h"
#include "payroll/winbuktipotong4.h"
#include "util/msgbox.h"
#include "payroll/winbuktipotong4e.h"
#include "reports/crpecetak.h"
#include "util/folders.h"
#include "util/workstation.h"

namespace {

// Fixture with five slips in one table: one kind, two kinds, a single late row, no amounts at all,
// and one dated February. The form runner is replaced, so a correction or a menu choice notes the
// kind of the form it would open in kinds and no dialog waits for input. Tests open the window
// with list(), stand it on a record with select() and then call the window's handlers directly.
class Slip4ListTest : public Slip4Test {
protected:
    void SetUp() override {
        Slip4Test::SetUp();
        users_install_scrambler();
        useractive_set(1);
        deposit = slip("A-01", {{"HASIL_02", 1000.0}, {"PAJAK_02", 200.0}, {"SUB_HSL_01", 1000.0},
                                {"SUB_TRF_01", 20.0}, {"SUB_VAL_01", 1.0}});
        // Rows 9 and 20 belong to different kinds. Row 9 comes first, so the slip counts as kind
        // 5, while both rows enter the totals.
        rentAndDividend = slip("B-05", {{"HASIL_09", 50000.0}, {"TARIF_09", 10.0}, {"PAJAK_09", 5000.0},
                                        {"HASIL_20", 7000.0}, {"PAJAK_20", 700.0}, {"SUB_HSL_01", 50000.0},
                                        {"SUB_TRF_01", 10.0}, {"CATATAN", std::string("Ruko Batam")}});
        transfer = slip("C-07", {{"HASIL_17", 400000.0}, {"PAJAK_17", 10000.0}, {"SUB_HSL_01", 400000.0},
                                 {"SUB_TRF_01", 2.5}});
        none = slip("D-00", {});
        february = slip("E-07", {{"HASIL_17", 100.0}, {"PAJAK_17", 2.0}}, ymd(2024, 2, 20));
        // The slips were written through this work area; it is closed so that the window works on
        // the table through the server that list() gives it.
        WorkAreas::global().close("G_POTP04");
        kinds.clear();
        WINBUKTIPOTONG4::set_form_runner([this](_WINBUKTIPOTONG4E& f) {
            kinds.push_back(f.KIND());
            if (inside) inside(f);
        });
    }
    void TearDown() override {
        // The runner captures this fixture, so it is taken out before the fixture goes away.
        WINBUKTIPOTONG4::set_form_runner({});
        Slip4Test::TearDown();
    }
    std::unique_ptr<WINBUKTIPOTONG4> list() {
        auto w = make_window<WINBUKTIPOTONG4>(nullptr, server());
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    // Stands the list on a record.
    static void select(WINBUKTIPOTONG4& w, uint32_t recno) {
        // Moving the server alone is not enough: the grid is refreshed and the events run before
        // SELECTED is compared. A failed ASSERT here leaves only this helper, and the calling test
        // goes on.
        w.OBSERVER->GOTO(recno);
        w.ODCBBROWSER1->REFRESH();
        QApplication::processEvents();
        ASSERT_EQ(w.SELECTED(), recno);
    }
    uint32_t deposit = 0, rentAndDividend = 0, transfer = 0, none = 0, february = 0;
    std::vector<int> kinds;
    std::function<void(_WINBUKTIPOTONG4E&)> inside;
};

TEST_F(Slip4ListTest, KindColumnAndCorrectionOpenTheFormOfTheFirstKind) {
    auto w = list();
    struct Case {
        uint32_t recno;
        const char* caption;
        int form;  // 0: none opens
    };
    const Case cases[] = {
        {deposit, "Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro", 1},
        {rentAndDividend, "Persewaan Tanah dan/atau Bangunan", 5},
        {transfer, "Wajib Pajak yang Melakukan Pengalihan Hak atas Tanah/Bangunan", 7},
        {none, "...", 0},
    };
    for (const Case& c : cases) {
        select(*w, c.recno);
        EXPECT_EQ(PPH4ADDINFO(*w->OBSERVER), c.caption);
        // The runner appends, so each case starts from an empty list; for the slip without a kind
        // it must stay empty.
        kinds.clear();
        w->BROWSERKOREKSI();
        EXPECT_EQ(kinds, c.form ? std::vector<int>{c.form} : std::vector<int>{}) << c.caption;
        // The lock of the correction is let go again in every case.
        DBSERVER other(potpPath(), true, false);
        other.GOTO(c.recno);
        EXPECT_TRUE(other.RLOCK()) << c.caption;
        other.UNLOCK();
    }
    // The kind column stands right after the tax total.
    EXPECT_GT(w->ODCBBROWSER1->GETOPENCOLUMNNO("TOTALPAJAK"), 0);
    EXPECT_EQ(w->ODCBBROWSER1->GETOPENCOLUMNNO("INFO"), w->ODCBBROWSER1->GETOPENCOLUMNNO("TOTALPAJAK") + 1);
    // Amounts of a second kind count in the totals (every live slip).
    EXPECT_EQ(w->TOTALHASIL(), 1000 + 57000 + 400000 + 100);
    EXPECT_EQ(w->TOTALPAJAK(), 200 + 5700 + 10000 + 2);
    shot(*w, "slip4_list.png");
}

TEST_F(Slip4ListTest, KindMenuOpensTheChosenFormAndDeletionKeepsToTheActiveMonth) {
    auto w = list();
    // Menu ids are 18455 plus the kind, so 18466 opens kind 11, and 18455 itself would be kind 0
    // and adds nothing to kinds.
    w->KINDCOMMAND(18466);
    w->KINDCOMMAND(18455);  // no kind
    EXPECT_EQ(kinds, std::vector<int>{11});
    // A slip of February went into a filed return.
    select(*w, february);
    w->BROWSERHAPUS();
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes.back().text, "Anda tidak boleh edit data bulan sebelumnya !");
    EXPECT_EQ(text(february, "TGL_HAPUS"), "");
    // The answer must be set before the deletion is called, since a box is answered while the call
    // is still running.
    boxes_.answer(mb::IDYES);
    select(*w, transfer);
    w->BROWSERHAPUS();
    // Deletion stamps TGL_HAPUS and leaves the record in place, so a second server can still go to
    // it by number and read the date.
    DBSERVER check(potpPath(), true, true);
    check.GOTO(transfer);
    EXPECT_FALSE(std::get<Date>(check.FIELDGET("TGL_HAPUS")).empty());
}

TEST_F(Slip4ListTest, SlipHeldByAnotherWorkstationOpensNoForm) {
    // The child reports on ready whether it got the lock, then holds it until a byte arrives on
    // done.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The fork copies the parent's open work areas; the child closes them and locks through a
        // server of its own, so that the lock belongs to another process.
        WorkAreas::global().closeAll();
        DBSERVER s(potpPath(), true, false);
        s.GOTO(transfer);
        const bool locked = s.CHECKRLOCK(nullptr, false);
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);
        // Leaves without running the exit handlers and destructors copied from the test process.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has tried the lock; otherwise the correction could run first and find
    // the slip free.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    auto w = list();
    select(*w, transfer);
    boxes_.boxes.clear();
    w->BROWSERKOREKSI();
    EXPECT_TRUE(kinds.empty());
    EXPECT_FALSE(boxes_.boxes.empty());  // the holder is named
    (void)!::write(done[1], "x", 1);
    int status = 0;
    childws::reap(pid, &status);
}

TEST_F(Slip4ListTest, PrintWritesTheSlipIntoRepDbAndHandsTheTemplateToThePrintLayer) {
    DIR_WORKSTATION_SET(windows_path(folder()));
    // The template the program ships.
    DIR_REPORT_SET(windows_path(KV_SOURCE_DIR "/resources/DU2Rep"));
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    table(INITDB_KURSMA());
    add(kvset::need("G_KONTRO"), {{"NAMA", std::string("PT Uji")}, {"AKT_BULAN", 3.0}, {"AKT_TAHUN", 2024.0}});
    std::vector<PrintRequest> printed;
    // Answers the print settings with defaults in place of a dialog; the start runner below
    // records the request instead of printing.
    const auto oldSet = set_laporanset_runner(
        [](WINDOW*, const _CRPECETAK&, const std::string&, const std::string&) { return LAPORANSETOUTPUT{}; });
    const auto oldStart = set_crpe_start_runner([&](WINDOW*, const PrintRequest& r) {
        printed.push_back(r);
        return uint16_t(0);
    });
    auto w = list();
    select(*w, rentAndDividend);
    w->BUTTONCETAK();
    // Both runners go back before the first ASSERT, which may leave the test early: the start
    // runner refers to the local printed vector.
    set_laporanset_runner(oldSet);
    set_crpe_start_runner(oldStart);
    ASSERT_EQ(printed.size(), 1u) << (boxes_.boxes.empty() ? "" : boxes_.boxes.back().text);
    const std::string folder = native_path(payroll::PAYREPORTFOLDER("Rep_DB"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/GLPOTP04.DBF"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/GLKONTRO.DBF"));
    EXPECT_NE(printed[0].report_file.find("Form Bukti Potong 4.rpt"), std::string::npos);
    EXPECT_EQ(printed[0].title, "Form Bukti Potong 4");
    EXPECT_EQ(native_path(printed[0].data_folder), folder);
    DIR_WORKSTATION_SET("");
    DIR_REPORT_SET("");
}

}  // namespace
