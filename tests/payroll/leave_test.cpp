// Leave and notes of one employee: the rows in date order with their running balance,
// the row rules of a written cell, writes refused while another workstation holds a
// row, and the dialog with its screenshot.

#include "kv_test_paths.h"
#include "employee_fixture.h"

#include <QApplication>
#include <filesystem>
#include <QDir>
#include <QPixmap>

#include "payroll/bdbkarinf.h"
#include "payroll/karyaw_report.h"
#include "payroll/winkaryawan.h"
#include "payroll/winkaryawaninfo.h"
#include "platform/gui/appkeys.h"
#include "platform/print/printer_system.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "reports/winlaporanmulti.h"
#include "util/folders.h"
#include "util/kvreg.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Rows go into G_KARINF through a work area in leave() and come back through a BDBKARINF that
// server() opens on the same file. The two routes let a test compare what the server shows with
// what the record itself holds.
class LeaveTest : public EmployeeTest {
protected:
    void SetUp() override {
        EmployeeTest::SetUp();
        table(INITDB_KONTRO());
    }
    // Both dates get the same day, so a row starts as a one-day entry. The locks are dropped
    // before returning, because the servers under test lock the same records themselves. The
    // result is the record number, which stays valid when a row changes its place in the date
    // order.
    uint32_t leave(double id, const Date& from, const char* note, double added, double taken, bool deleted = false) {
        WorkArea& a = area("G_KARINF");
        Row r = {{"KARYAW_ID", id}, {"TANGGAL_1", from}, {"TANGGAL_2", from}, {"CATATAN", std::string(note)},
                 {"TBH_CUTI", added}, {"KRG_CUTI", taken}};
        // Deletion here is a date in TGL_HAPUS: the record stays in the file with its days, and
        // the server has to leave it out.
        if (deleted) r["TGL_HAPUS"] = ymd(2024, 3, 9);
        SettingsTest::add(a, r);
        a.unlockAll();
        return a.recno();
    }
    // The caller owns the server. The employee is set before it is handed out, so its rows are
    // already those of one employee.
    std::unique_ptr<BDBKARINF> server(uint32_t employee) {
        auto s = std::make_unique<BDBKARINF>(folder() + "/G_KARINF.DU2", true, false);
        s->SETEMPLOYEE(employee);
        return s;
    }
    // Row positions run from 1 to ROWCOUNT, while SISACUTI takes a record number; ROWRECNO
    // translates between them. No rows gives an empty vector.
    static std::vector<int> balances(BDBKARINF& s) {
        std::vector<int> out;
        for (uint32_t row = 1; row <= s.ROWCOUNT(); ++row) out.push_back(s.SISACUTI(s.ROWRECNO(row)));
        return out;
    }
    static std::vector<std::string> notes(BDBKARINF& s) {
        std::vector<std::string> out;
        const int pos = s.FIELDPOS("CATATAN");
        for (uint32_t row = 1; row <= s.ROWCOUNT(); ++row)
            out.push_back(rt::alltrim(grid::str(s.RECVALUE(s.ROWRECNO(row), pos))));
        return out;
    }
};

TEST_F(LeaveTest, RowsInDateOrderWithTheirBalanceFoundOnce) {
    leave(7, ymd(2024, 2, 1), "Sakit", 0, 0);
    leave(8, ymd(2024, 1, 1), "Lain", 12, 0);  // another employee
    leave(7, ymd(2024, 1, 2), "Cuti tahunan", 12, 0);
    leave(7, ymd(2024, 3, 4), "Cuti", 0, 3);
    leave(7, ymd(2024, 3, 4), "Cuti lagi", 0, 2);  // same first day: entry order
    leave(7, ymd(2024, 2, 9), "Terhapus", 0, 5, true);
    auto s = server(7);
    EXPECT_EQ(notes(*s), (std::vector<std::string>{"Cuti tahunan", "Sakit", "Cuti", "Cuti lagi"}));
    // 12 added on 2 January gives 12, the sick day changes nothing, then 12 - 3 = 9 and 9 - 2 = 7.
    // Counting the deleted row would end at 2, and counting employee 8's row would end at 19.
    EXPECT_EQ(balances(*s), (std::vector<int>{12, 12, 9, 7}));
    // Both helpers have walked all the rows by now, yet the row list was built a single time; a
    // rebuild for each lookup would show here.
    EXPECT_EQ(s->row_builds(), 1);
    LANGUAGESET(1);
    // The number is right-aligned in six characters, and the unit word follows the language set at
    // the time of the call.
    EXPECT_EQ(s->GETSISACUTI(s->ROWRECNO(4)), "     7 hari");
    LANGUAGESET(2);
    EXPECT_EQ(s->GETSISACUTI(s->ROWRECNO(4)), "     7 day(s)");
    // Deleting the first row: the rest follows.
    ASSERT_TRUE(s->GOROW(1));
    ASSERT_TRUE(s->DELETEROW());
    // Without the 12 days the sum restarts at 0, then 0 - 3 = -3 and -3 - 2 = -5. A balance may go
    // below zero. The last entry is now row 3 instead of 4.
    EXPECT_EQ(balances(*s), (std::vector<int>{0, -3, -5}));
    EXPECT_EQ(s->GETSISACUTI(s->ROWRECNO(3)), "    -5 day(s)");
}

TEST_F(LeaveTest, WrittenCellsKeepTheRowRulesAndAreStamped) {
    leave(7, ymd(2024, 3, 1), "Cuti", 0, 2);
    leave(7, ymd(2024, 3, 10), "Izin", 0, 0);
    auto s = server(7);
    ASSERT_TRUE(s->GOROW(1));
    // Kept because the date change below moves this entry from row 1 to row 2, while its record
    // number stays the same.
    const uint32_t rec = s->RECNO();
    // Days added clear the days taken; a 0 never clears the other.
    ASSERT_TRUE(s->FIELDPUT("TBH_CUTI", rt::Decimal(5)));
    EXPECT_EQ(grid::num(s->FIELDGET("KRG_CUTI")), rt::Decimal(0));
    // The days taken are already 0 here. Writing 0 again must succeed and leave the 5 added days
    // alone.
    ASSERT_TRUE(s->FIELDPUT("KRG_CUTI", rt::Decimal(0)));
    EXPECT_EQ(grid::num(s->FIELDGET("TBH_CUTI")), rt::Decimal(5));
    // A first day after the last day moves the last day up; the row moves in order.
    ASSERT_TRUE(s->GOTO(rec));
    // Both dates were 1 March, so 12 March lies after the last day and pulls it along. It also
    // passes the other entry of 10 March, which changes the row order.
    ASSERT_TRUE(s->FIELDPUT("TANGGAL_1", ymd(2024, 3, 12)));
    EXPECT_EQ(grid::date(s->FIELDGET("TANGGAL_2")), ymd(2024, 3, 12));
    EXPECT_EQ(notes(*s), (std::vector<std::string>{"Izin", "Cuti"}));
    // "Izin" comes first with 0, then "Cuti" adds 5. Had the 2 days taken survived, the last
    // balance would be 3.
    EXPECT_EQ(balances(*s), (std::vector<int>{0, 5}));
    // The stamp and the lock are checked through the fixture's own work area, not the server, so
    // they show what reached the file and that another user of the table can lock the record.
    WorkArea& a = area("G_KARINF");
    dbaccess::FreshRecord row(a, rec);
    EXPECT_EQ(row.number("UBAH_OLEH"), 1);
    // Let go after each write.
    EXPECT_TRUE(a.table().lockRecord(rec));
    a.table().unlockRecord(rec);
}

TEST_F(LeaveTest, ARowHeldElsewhereIsNotOverwritten) {
    const uint32_t rec = leave(7, ymd(2024, 3, 1), "Cuti", 0, 2);
    auto s = server(7);
    // A separate WorkAreas opens the table a second time, so its lock stands for another
    // workstation's. It lives to the end of the test and keeps the record held for both the write
    // and the delete.
    WorkAreas other;
    WorkArea& held = other.open(folder() + "/G_KARINF.DU2", "HELD", {OpenMode::Shared, false});
    ASSERT_TRUE(held.lockRecord(rec));
    ASSERT_TRUE(s->GOROW(1));
    EXPECT_FALSE(s->FIELDPUT("KRG_CUTI", rt::Decimal(9)));
    EXPECT_FALSE(boxes_.boxes.empty());  // the holder is named
    // The rows are read anew so that the 2 comes from the table and not from a value the refused
    // write left in the server. The row is then selected again before its field is read.
    s->REFRESHROWS();
    ASSERT_TRUE(s->GOROW(1));
    EXPECT_EQ(grid::num(s->FIELDGET("KRG_CUTI")), rt::Decimal(2));
    EXPECT_EQ(dbaccess::FreshRecord(area("G_KARINF"), rec).number("KRG_CUTI"), 2);
    // Deleting writes TGL_HAPUS and so needs the same record lock; refused, it must leave that
    // date empty.
    EXPECT_FALSE(s->DELETEROW());
    EXPECT_TRUE(dbaccess::FreshRecord(area("G_KARINF"), rec).date("TGL_HAPUS").empty());
}

TEST_F(LeaveTest, AppendOfAnEmployeeWithoutRows) {
    auto s = server(9);
    EXPECT_EQ(s->ROWCOUNT(), 0u);
    EXPECT_FALSE(s->GOTOP());
    // Appending must work with no current row to start from. The new record has to carry the
    // employee's number, or the refreshed list would not contain it.
    ASSERT_TRUE(s->APPEND());
    s->REFRESHROWS();
    ASSERT_EQ(s->ROWCOUNT(), 1u);
    ASSERT_TRUE(s->GOROW(1));
    EXPECT_EQ(grid::num(s->FIELDGET("KARYAW_ID")), rt::Decimal(9));
    EXPECT_EQ(grid::date(s->FIELDGET("TANGGAL_1")), dbaccess::today());
    EXPECT_EQ(rt::alltrim(grid::str(s->FIELDGET("CATATAN"))), "");
}

TEST_F(LeaveTest, DialogChecksAndScreenshot) {
    // The registry goes to a file in the test's folder. This is set before the registry objects
    // are created, and undone after they are destroyed at the end.
    winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    appkeys::install();
    LANGUAGESET(2);
    leave(7, ymd(2024, 1, 2), "Cuti tahunan", 12, 0);
    leave(7, ymd(2024, 3, 4), "Cuti", 0, 3);
    {
        auto s = server(7);
        // Number and name are set before the server moves into the dialog, which shows them in its
        // caption with two blanks between.
        s->CNIK = "K007";
        s->CNAMA = "Budi Santoso";
        auto d = make_window<WINKARYAWANINFO>(nullptr, std::move(s));
        QApplication::processEvents();
        EXPECT_EQ(d->ODCBLANKBUTTON->CAPTION(), "K007  Budi Santoso");
        EXPECT_FALSE(d->VALIDASITANGGAL1(Date()));
        ASSERT_TRUE(d->OBSERVER->GOROW(2));
        // The last day is checked against the first day of the current row, 4 March after
        // GOROW(2): the day before is refused, the same day accepted.
        EXPECT_FALSE(d->VALIDASITANGGAL2(ymd(2024, 3, 3)));
        EXPECT_TRUE(d->VALIDASITANGGAL2(ymd(2024, 3, 4)));
        EXPECT_FALSE(d->VALIDASICATATAN("   "));
        // Three refusals give three boxes, so the accepted date raised none. The assertion also
        // guards the indexing below.
        ASSERT_EQ(boxes_.boxes.size(), 3u);
        EXPECT_EQ(boxes_.boxes[0].text, "From Date must be filled !");
        EXPECT_EQ(boxes_.boxes[1].text, "To Date < From Date !");
        EXPECT_EQ(boxes_.boxes[2].text, "Remarks must be filled !");
        // Add appends a dated row; a second Add while it has no remark adds nothing.
        EXPECT_TRUE(d->BROWSERTAMBAH());
        EXPECT_EQ(d->OBSERVER->ROWCOUNT(), 3u);
        // The result is true although no row is added, so it does not tell whether the count grew.
        EXPECT_TRUE(d->BROWSERTAMBAH());
        EXPECT_EQ(d->OBSERVER->ROWCOUNT(), 3u);
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = d->qwidget()->grab();
        ASSERT_TRUE(p.save(dir.filePath(QStringLiteral("employee_leave.png")), "PNG"));
    }
    // The dialog and its server ended with the block above; their pending events run while the
    // registry objects still exist.
    QApplication::processEvents();
    registry_objects_destroy();
    winreg::set_store_file("");
}

// Print: the report language asked, the five data sets of the one employee written into
// the report data folder (the leave rows of that employee only), the employee's form
// handed to the print start with the title in the report language, the amounts gone
// afterwards and the language put back. A closed language question writes and prints
// nothing; without the report layer installed both buttons say so.
TEST_F(LeaveTest, PrintWritesTheEmployeesSetsAndHandsTheFormOver) {
    winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    appkeys::install();
    table(INITDB_MAUANG());
    const std::string ws = folder() + "/ws";
    std::filesystem::create_directories(ws);
    DIR_WORKSTATION_SET(windows_path(ws));
    DIR_REPORT_SET(windows_path(KV_SOURCE_DIR "/resources/DU2Rep"));
    const std::string repdb = ws + "/Rep_DB";
    employee(7, "K007", {{"NAMA", std::string("Budi Santoso")}});
    employee(8, "K008");
    leave(7, ymd(2024, 1, 2), "Cuti tahunan", 12, 0);
    leave(8, ymd(2024, 1, 3), "Lain", 12, 0);
    leave(7, ymd(2024, 3, 4), "Cuti", 0, 3);
    // The program runs in language 1 while the report will be asked for in 2, so a title in the
    // wrong language or a language not put back would be noticed.
    LANGUAGESET(1);
    std::vector<PrintRequest> starts;
    std::vector<std::string> leaveRows;
    bool amountsWhilePrinting = false;
    // Stands in for the print start and looks at the data folder at the moment a print would read
    // it. GLKARYAW is gone once the button returns, so its presence can be seen only from here.
    const CrpeStartRunner keptStart = set_crpe_start_runner([&](WINDOW*, const PrintRequest& r) -> uint16_t {
        starts.push_back(r);
        amountsWhilePrinting = std::filesystem::exists(repdb + "/GLKARYAW.DBF");
        WorkAreas own;
        WorkArea& wa = own.open(repdb + "/GLKARINF.DBF", "RP", {OpenMode::Shared, true});
        // Walks the records by number, so a row of employee 8 in the set would appear in the list
        // as well.
        for (uint32_t rec = 1; rec <= wa.lastRec(); ++rec) {
            wa.goTo(rec);
            leaveRows.push_back(rt::alltrim(std::string(wa.rawField(wa.fieldPos("KARYAW_ID")))) + " " +
                                rt::alltrim(std::string(wa.rawField(wa.fieldPos("CATATAN")))));
        }
        return 5;
    });
    const LaporanSetRunner keptSet =
        set_laporanset_runner([](WINDOW*, const _CRPECETAK&, const std::string&, const std::string&) {
            return std::optional<LAPORANSETOUTPUT>(LAPORANSETOUTPUT{});
        });
    // The asker reads this variable by reference; changing it later changes the reply to the
    // language question without another asker.
    uint16_t answer = 2;
    const ReportLanguageAsker keptAsk = set_report_language_asker([&](WINDOW*) { return answer; });
    {
        auto s = server(7);
        s->CNIK = "K007";
        s->CNAMA = "Budi Santoso";
        auto d = make_window<WINKARYAWANINFO>(nullptr, std::move(s));
        QApplication::processEvents();
        // The hooks are static and could still be set from elsewhere in the program; emptied, both
        // buttons must report that the facility is missing.
        WINKARYAWANINFO::PRINTHOOKS() = {};
        d->BUTTONCETAK();
        d->BUTTONSETUP();
        ASSERT_EQ(boxes_.boxes.size(), 2u);
        for (const auto& b : boxes_.boxes) EXPECT_EQ(b.text, "Fasilitas ini belum tersedia !");
        boxes_.clear();

        payroll::KARYAWREPORT_INSTALL();
        d->BUTTONCETAK();
        ASSERT_EQ(starts.size(), 1u) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
        EXPECT_EQ(starts[0].title, "Employee Information");
        EXPECT_EQ(starts[0].language, 2);
        EXPECT_NE(rt::upper(starts[0].report_file).find("FORM INFO KARYAWAN.RPT"), std::string::npos);
        EXPECT_TRUE(amountsWhilePrinting);
        EXPECT_EQ(leaveRows, (std::vector<std::string>{"7 Cuti tahunan", "7 Cuti"}));
        for (const char* set : {"GLKONTRO", "GLDIVISI", "GLMAUANG", "GLKARINF"})
            EXPECT_TRUE(std::filesystem::exists(repdb + "/" + set + ".DBF")) << set;
        EXPECT_FALSE(std::filesystem::exists(repdb + "/GLKARYAW.DBF"));
        EXPECT_EQ(LANGUAGEGET(), 1);
        // The dialog's own server still stands on the employee's rows.
        EXPECT_EQ(d->OBSERVER->ROWCOUNT(), 2u);

        // Print Setup: the printer of the employee's form, stored under its own key.
        struct OnePrinter : print::PrinterSystem {
            // Counts the setup dialogs. Since the count is raised before it is compared,
            // setup_dialog returns true and leaves the printer as passed in.
            int dialogs = 0;
            std::vector<print::PrinterDesc> printers() override { return {{"Kantor", "CUPS", "Kantor"}}; }
            std::optional<print::PrinterDesc> default_printer() override { return printers().front(); }
            print::DeviceMode device_mode(const print::PrinterDesc&) override { return {}; }
            bool setup_dialog(print::PrinterDesc&, print::DeviceMode&, QWidget*) override { return ++dialogs > 0; }
            bool page_setup(print::PageSetup&, QWidget*) override { return false; }
            void print(const print::ReportLayout&, const print::PrinterDesc&, const print::DeviceMode&, int) override {}
        } printers;
        print::PrinterSystem* keptPrinters = print::set_printer_system(&printers);
        // The settings dialog returns no values, so the stored "Kantor" must come from the printer
        // step before it.
        const CrpeSetDialogRunner keptDialog =
            set_crpeset_dialog_runner([](WINDOW*, const CrpeSetValues&) { return std::optional<CrpeSetValues>(); });
        d->BUTTONSETUP();
        set_crpeset_dialog_runner(keptDialog);
        print::set_printer_system(keptPrinters);
        EXPECT_EQ(printers.dialogs, 1);
        EXPECT_EQ(KVREGGETSTRING("CRPE\\FORM INFO KARYAWAN.RPT", "Device"), "Kantor");
        // The language question closed: nothing written, nothing printed.
        std::filesystem::remove_all(repdb);
        // With the folder removed, a GLKARINF found afterwards could not be left over from the
        // first print. The count of starts must stay at 1.
        answer = 0;
        d->BUTTONCETAK();
        EXPECT_EQ(starts.size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(repdb + "/GLKARINF.DBF"));
        EXPECT_EQ(LANGUAGEGET(), 1);
    }
    QApplication::processEvents();
    // The runners are global and the lambdas refer to locals of this test, so the former ones go
    // back before those locals end.
    set_crpe_start_runner(keptStart);
    set_laporanset_runner(keptSet);
    set_report_language_asker(keptAsk);
    WINKARYAWAN::REPORTOPENER() = nullptr;
    WINKARYAWANINFO::PRINTHOOKS() = {};
    DIR_WORKSTATION_SET("");
    DIR_REPORT_SET("");
    registry_objects_destroy();
    winreg::set_store_file("");
}

}  // namespace
