// The social-security forms: which employees each form keeps, the templates by year,
// the run writing only the kept employees with their capped wage bases beside the
// stored ones, the shell's rows (right 26, user level 0) and the print dialog.

#include "kv_test_paths.h"
#include "repdb_payroll_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <fstream>

#include "shell/shellhandlers.h"
#include "db/schema/initdb_tables.h"
#include "reports/crpecetak.h"
#include "util/folders.h"
#include "util/registry.h"
#include "gui/button/pushbutton.h"
#include "payroll/pay_bpjs_forms.h"
#include "platform/tables/dbf_error.h"
#include "util/system.h"
#include "pay_settings_fixture.h"

using namespace payroll;

TEST(PayBpjsForms, EachFormKeepsTheEmployeesItsRuleSelects) {
    const auto d = [](int y, int m) { return Date::fromYmd(y, m, 15); };
    struct Case {
        const char* what;
        BpjsFacts f;
        int active, previous;
        bool f1b, f2, f2a, kes;
    };
    const Case cases[] = {
        {"left in February, base then", {d(2020, 1), d(2024, 2), 0, 5000000, 0}, 202403, 202402, true, true, false, false},
        {"left in March", {d(2020, 1), d(2024, 3), 5000000, 5000000, 4000000}, 202403, 202402, false, true, true, true},
        {"left in January", {d(2020, 1), d(2024, 1), 0, 5000000, 0}, 202403, 202402, false, false, false, false},
        {"joined in March", {d(2024, 3), Date(), 5000000, std::nullopt, 0}, 202403, 202402, false, true, true, false},
        {"joins in April", {d(2024, 4), Date(), 5000000, std::nullopt, 0}, 202403, 202402, false, false, false, false},
        {"base 0 now, above 0 before", {d(2020, 1), Date(), 0, 5000000, 0}, 202403, 202402, false, true, false, false},
        {"health base only", {d(2020, 1), Date(), 0, std::nullopt, 4000000}, 202403, 202402, false, false, false, true},
        {"January: left in December", {d(2020, 1), d(2023, 12), 0, 5000000, 0}, 202401, 202312, true, true, false,
         false},
        // No month close has kept a base yet (a data set begun in March): the leaver of
        // February is reported with the base he still has; a kept 0 stays off the form.
        {"left in February, no base kept", {d(2020, 1), d(2024, 2), 6000000, std::nullopt, 0}, 202403, 202402, true,
         true, false, false},
        {"left in February, base 0 kept", {d(2020, 1), d(2024, 2), 6000000, 0, 0}, 202403, 202402, false, true, false,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bpjs_form_keeps(BpjsForm::F1B, c.f, c.active, c.previous), c.f1b) << c.what;
        EXPECT_EQ(bpjs_form_keeps(BpjsForm::F2, c.f, c.active, c.previous), c.f2) << c.what;
        EXPECT_EQ(bpjs_form_keeps(BpjsForm::F2A, c.f, c.active, c.previous), c.f2a) << c.what;
        EXPECT_EQ(bpjs_form_keeps(BpjsForm::KESEHATAN, c.f, c.active, c.previous), c.kes) << c.what;
    }
}

TEST(PayBpjsForms, LastBaseIsTheKeptCopyElseTheBaseItself) {
    BpjsFacts f;
    f.ast = 6000000;
    EXPECT_EQ(bpjs_last_base(f), 6000000);
    f.astp = 5500000;
    EXPECT_EQ(bpjs_last_base(f), 5500000);
    f.astp = 0;
    EXPECT_EQ(bpjs_last_base(f), 0);
}

TEST(PayBpjsForms, TemplatesByYear) {
    EXPECT_EQ(bpjs_form_template(BpjsForm::F2, 2013), "\\Form Jamsostek 2 (ada JPK).rpt");
    EXPECT_EQ(bpjs_form_template(BpjsForm::F2A, 2013), "\\Form Jamsostek 2a (ada JPK).rpt");
    EXPECT_EQ(bpjs_form_template(BpjsForm::F2, 2014), "\\Form Jamsostek 2.rpt");
    EXPECT_EQ(bpjs_form_setup_name(BpjsForm::F2A), "\\Form Jamsostek 2a.rpt");
    EXPECT_EQ(bpjs_form_template(BpjsForm::F1B, 2013), "\\Form Jamsostek 1b.rpt");
    EXPECT_EQ(bpjs_form_template(BpjsForm::KESEHATAN, 2024), "\\Form BPJS.rpt");
    EXPECT_EQ(bpjs_form_title(BpjsForm::KESEHATAN), "Form BPJS");
}

namespace {

class BpjsFormRunTest : public RepPayTest {};

TEST_F(BpjsFormRunTest, RunWritesTheKeptEmployeesWithTheirCappedBases) {
    table(INITDB_KONTRO());
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    table(INITDB_KURSMA());
    employee(1, "K001", {{"NAMA", std::string("Budi")}});
    employee(2, "K002", {{"NAMA", std::string("Siti")}});
    employee(3, "K003", {{"NAMA", std::string("Andi")}, {"TGL_KELUAR", ymd(2024, 1, 31)}});
    WorkArea& a = area("G_KARYAW");
    const int64_t bases[3][2] = {{15000000, 20000000}, {4000000, 0}, {3000000, 3000000}};
    for (uint32_t r = 1; r <= 3; ++r) {
        a.goTo(r);
        ASSERT_TRUE(a.lockRecord());
        money_put(a, "BASIC_JP", bases[r - 1][0]);
        money_put(a, "BASIC_BPJ", bases[r - 1][1]);
        money_put(a, "BASIC_AST", bases[r - 1][0]);
        a.commit();
        a.unlockAll();
    }
    const PayrollSettings s = seeded_pay_settings(3, 2024);
    BPJSFORMOWNER owner(BpjsForm::KESEHATAN, 202403, 202402);
    ASSERT_TRUE(BPJSFORMWRITE(owner, rep_, {}, nullptr, nullptr, s));
    // Only K001 has a health base and still works.
    const auto karyaw = rows("GLKARYAW");
    ASSERT_EQ(karyaw.size(), 1u);
    EXPECT_EQ(karyaw[0].at("NIK"), "K001");
    const auto caps = rows("GLKARCAP");
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].at("BASIC_BPJ"), "20000000");
    EXPECT_EQ(caps[0].at("BASIC_BPC"), "12000000");  // the premium's base, capped
    EXPECT_EQ(caps[0].at("BASIC_JP"), "15000000");
    EXPECT_EQ(caps[0].at("BASIC_JPC"), "10042300");  // the JP cap from March 2024

    // A cancel stops the run.
    BPJSFORMOWNER cancelled(BpjsForm::F2, 202403, 202402);
    cancelled.continue_ = [] { return false; };
    EXPECT_FALSE(BPJSFORMWRITE(cancelled, rep_, {}, nullptr, nullptr, s));
}

// Print: the employees' wage bases (GLKARYAW, GLKARCAP) are there while the print reads
// them and gone once it is over; a stopped write leaves none either. The company header
// sets stay (they hold no pay).
TEST_F(BpjsFormRunTest, PrintErasesTheWageBasesOnceThePrintIsOver) {
    winreg::set_store_file(folder() + "/Registry.ini");
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    table(INITDB_PPHTER());
    table(INITDB_KONTRO());
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    table(INITDB_KURSMA());
    employee(1, "K001", {{"NAMA", std::string("Budi")}});
    WorkArea& a = area("G_KARYAW");
    a.goTo(1);
    ASSERT_TRUE(a.lockRecord());
    money_put(a, "BASIC_BPJ", 8000000);
    a.commit();
    a.unlockAll();
    const std::string ws = folder() + "/ws";
    std::filesystem::create_directories(ws);
    DIR_WORKSTATION_SET(windows_path(ws));
    DIR_REPORT_SET(windows_path(KV_SOURCE_DIR "/resources/DU2Rep"));
    const std::string repdb = ws + "/Rep_DB";
    std::filesystem::create_directories(repdb);  // made when the data set opens
    const auto present = [&](const char* set) { return std::filesystem::exists(repdb + "/" + set + ".DBF"); };
    int starts = 0;
    bool basesWhilePrinting = false;
    const CrpeStartRunner keptStart = set_crpe_start_runner([&](WINDOW*, const PrintRequest&) -> uint16_t {
        ++starts;
        basesWhilePrinting = present("GLKARYAW") && present("GLKARCAP");
        return 5;
    });
    const LaporanSetRunner keptSet =
        set_laporanset_runner([](WINDOW*, const _CRPECETAK&, const std::string&, const std::string&) {
            return std::optional<LAPORANSETOUTPUT>(LAPORANSETOUTPUT{});
        });
    {
        auto w = make_window<WINBPJSFORM>(nullptr, BpjsForm::KESEHATAN);
        w->INIT();  // not shown: the dialog is modal
        w->BUTTONCETAK();
    }
    QApplication::processEvents();
    EXPECT_EQ(starts, 1) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    EXPECT_TRUE(basesWhilePrinting);
    EXPECT_FALSE(present("GLKARYAW"));
    EXPECT_FALSE(present("GLKARCAP"));
    EXPECT_TRUE(present("GLKONTRO"));

    // Sets left by an earlier run go when a write stops too.
    for (const char* set : {"GLKARYAW", "GLKARCAP"}) std::ofstream(repdb + "/" + set + ".DBF") << "old";
    WorkAreas::global().close("G_KARYAW");
    {
        auto w = make_window<WINBPJSFORM>(nullptr, BpjsForm::KESEHATAN);
        w->INIT();  // not shown: the dialog is modal
        w->BUTTONCETAK();
    }
    QApplication::processEvents();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(present("GLKARYAW"));
    EXPECT_FALSE(present("GLKARCAP"));

    set_crpe_start_runner(keptStart);
    set_laporanset_runner(keptSet);
    DIR_WORKSTATION_SET("");
    DIR_REPORT_SET("");
    registry_objects_destroy();
    winreg::set_store_file("");
}

// Cetak meeting the tax brackets' table held by another workstation (its index's lock,
// as the test seam refuses it) and the user declining to wait again: the print stops
// there with that one question, the form stays open as it was, no set is written and
// the program goes on (it used to end).
TEST_F(BpjsFormRunTest, APrintRefusedByAHeldTableStopsWithTheFormOpen) {
    table(INITDB_PPHTER());
    table(INITDB_KONTRO());
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    table(INITDB_KURSMA());
    employee(1, "K001", {{"NAMA", std::string("Budi")}});
    const std::string ws = folder() + "/ws";
    std::filesystem::create_directories(ws + "/Rep_DB");
    DIR_WORKSTATION_SET(windows_path(ws));
    int starts = 0;
    const CrpeStartRunner keptStart = set_crpe_start_runner([&](WINDOW*, const PrintRequest&) -> uint16_t {
        ++starts;
        return 5;
    });
    WorkAreas::global().close("G_PPHTER");
    {
        auto w = make_window<WINBPJSFORM>(nullptr, BpjsForm::KESEHATAN);
        w->INIT();  // not shown: the dialog is modal
        boxes_.boxes.clear();
        boxes_.answer(mb::IDNO);  // "Coba lagi sekarang?"
        tableRefusalSeam = 1;
        EXPECT_NO_THROW(w->BUTTONCETAK());
        const int left = tableRefusalSeam.load();
        tableRefusalSeam = 0;
        EXPECT_LE(left, 0) << "the print reached no table";
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_NE(boxes_.boxes[0].text.find("G_PPHTER"), std::string::npos) << boxes_.boxes[0].text;
        EXPECT_FALSE(program_end_requested());
        EXPECT_TRUE(w->qwidget() && !w->closing());
    }
    QApplication::processEvents();
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(std::filesystem::is_empty(ws + "/Rep_DB"));
    set_crpe_start_runner(keptStart);
    DIR_WORKSTATION_SET("");
}

TEST(PayBpjsForms, ShellRowsNeedRight26AndAllEmployeeLevels) {
    for (const char* m : {"PAJAK_JAMSOSTEK1B", "PAJAK_JAMSOSTEK2", "PAJAK_JAMSOSTEK2A", "PAJAK_BPJS"}) {
        const SHELLHANDLER* h = SHELLHANDLERFIND(m);
        ASSERT_NE(h, nullptr) << m;
        EXPECT_EQ(h->rights, std::vector<int>{26}) << m;
        EXPECT_EQ(h->prep, SHELLPREP::USERLEVEL0) << m;
    }
    bpjsforms_register();
    EXPECT_TRUE(SHELLWINDOWHAS("PAJAK_BPJS"));
    EXPECT_TRUE(SHELLWINDOWHAS("PAJAK_JAMSOSTEK2A"));
}

TEST_F(BpjsFormRunTest, PrintDialogScreenshot) {
    LANGUAGESET(2);
    auto w = make_window<WINBPJSFORM>(nullptr, BpjsForm::F2);
    w->INIT();
    // Labelled buttons, not bare icons.
    EXPECT_EQ(w->OCCBUTTONSETUP->CAPTION(), "Print Set&up");
    EXPECT_EQ(w->OCCBUTTONCETAK->CAPTION(), "&Print");
    EXPECT_EQ(w->OCCBUTTONTUTUP->CAPTION(), "Clos&e");
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QPixmap p = w->qwidget()->grab();
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(p.save(dir.filePath(QStringLiteral("bpjs_form_print.png")), "PNG"));
}

// Each form's print dialog is titled with the form it prints.
TEST_F(BpjsFormRunTest, PrintDialogTitleNamesItsForm) {
    const std::pair<BpjsForm, const char*> cases[] = {{BpjsForm::F1B, "Cetak - Form Jamsostek 1b"},
                                                      {BpjsForm::F2, "Cetak - Form Jamsostek 2"},
                                                      {BpjsForm::F2A, "Cetak - Form Jamsostek 2a"},
                                                      {BpjsForm::KESEHATAN, "Cetak - Form BPJS"}};
    LANGUAGESET(1);
    for (const auto& [form, title] : cases) {
        auto w = make_window<WINBPJSFORM>(nullptr, form);
        w->INIT();
        EXPECT_EQ(w->CAPTION(), title);
    }
}

}  // namespace
