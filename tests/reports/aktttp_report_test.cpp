// The fixed-asset report of the register: the six report data sets in their order into
// the folder, a cancel that stops the rest, the report language switched for the
// writing and back, the report list opened on "\Rep_08\", and a report of the sets
// rendered through the print layer into a PDF.

#include "reports/repdb_fixture.h"

#include <QApplication>
#include <QTimer>

#include "ledger/assets/winaktivatetap.h"
#include "platform/gui/appkeys.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "reports/aktttp_report.h"
#include "reports/winlaporanmulti.h"
#include "util/registry.h"

namespace {

class AktttpReportTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        account(50, "13100", "Kendaraan");
        add(area("G_AKTTTP"), {{"KODE", std::string("MOBIL-01")}, {"NAMA", std::string("Toyota Avanza")},
                               {"TGL_BELI", Date::fromYmd(2024, 1, 10)}, {"PERKIR_1", 50.0},
                               {"NILAI_BELI", 240000000.0}, {"NIL_SUSUT", 100.0}, {"USIA_SUSUT", 8.0}});
        area("G_AKTTTP").unlockAll();
    }
    static constexpr const char* kSets[] = {"GLKONTRO", "GLDIVISI", "GLMAUANG", "GLGRPPER",
                                            "GLPERKIR", "GLAKTTTP", "GLAKTRIN"};
};

TEST_F(AktttpReportTest, SixWritersInOrderIntoTheFolder) {
    std::vector<std::string> titles;
    LANGUAGESET(2);
    ASSERT_TRUE(AKTTTPREPORTWRITE(owner_, rep(), [&](const std::string& t) { titles.push_back(t); }, nullptr, nullptr));
    EXPECT_EQ(titles, (std::vector<std::string>{"Company Profile & System Configuration", "Table Division",
                                                "Table Currencies", "Table Header of Accounts",
                                                "Table Chart Of Accounts", "Table Fixed Assets"}));
    for (const char* set : kSets) EXPECT_TRUE(exists(std::string(set) + ".DBF")) << set;
    for (const char* alias : {"KONTRO", "GLPERSAL", "GLPERKIR", "GLSUBLED"}) EXPECT_FALSE(ISOPENED(alias)) << alias;
    const RepTable assets = read("GLAKTTTP");
    ASSERT_EQ(assets.rows.size(), 1u);
    EXPECT_EQ(assets.row(0).at("KODE"), "MOBIL-01");
    EXPECT_EQ(read("GLAKTRIN").rows.size(), 96u);
    EXPECT_EQ(read("GLKONTRO").row(0).at("BAHASA"), "2");
}

TEST_F(AktttpReportTest, ACancelStopsTheWritersThatFollow) {
    int n = 0;
    EXPECT_FALSE(AKTTTPREPORTWRITE(owner_, rep(),
                                   [&](const std::string&) {
                                       if (++n == 4) owner_.flag = false;
                                   },
                                   nullptr, nullptr));
    EXPECT_TRUE(exists("GLMAUANG.DBF"));
    EXPECT_FALSE(exists("GLGRPPER.DBF"));
    EXPECT_FALSE(exists("GLAKTTTP.DBF"));
    EXPECT_FALSE(ISOPENED("KONTRO"));
}

TEST_F(AktttpReportTest, TheRegistersButtonWritesInTheReportLanguageAndOpensTheList) {
    QTemporaryDir reg;
    winreg::set_store_file(reg.filePath("Registry.ini").toStdString());
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    appkeys::install();
    DIR_WORKSTATION_SET(windows_path(folder()));
    LANGUAGESET(1);
    WINAKTIVATETAP::REPORTCOMMAND() = [](WINAKTIVATETAP& w) { AKTTTPREPORT(w); };
    AKTTTPREPORTLANGUAGE() = [](WINDOW*) { return std::optional<uint16_t>(2); };
    std::string listed;
    uint16_t languageAtList = 0;
    AKTTTPREPORTLIST() = [&](WINDOW*, const std::string& f) {
        listed = f;
        languageAtList = LANGUAGEGET();
    };
    {
        auto w = make_window<WINAKTIVATETAP>(nullptr);
        w->BUTTONLAPORAN();
    }
    AKTTTPREPORTLANGUAGE() = nullptr;
    AKTTTPREPORTLIST() = nullptr;
    WINAKTIVATETAP::REPORTCOMMAND() = nullptr;
    QApplication::processEvents();
    registry_objects_destroy();
    winreg::set_store_file("");
    EXPECT_EQ(listed, windows_path(folder()) + "\\Rep_08\\");
    EXPECT_EQ(languageAtList, 2);
    EXPECT_EQ(LANGUAGEGET(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder() + "/Rep_08/GLAKTRIN.DBF"));
}

// Without stand-ins the button asks through the report-language dialog (closed: nothing
// written) and opens the "08" report list over the folder.
TEST_F(AktttpReportTest, TheButtonAsksTheLanguageAndOpensTheFixedAssetReportList) {
    QTemporaryDir reg;
    winreg::set_store_file(reg.filePath("Registry.ini").toStdString());
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    appkeys::install();
    table(INITDB_PCOCTR());
    DIR_WORKSTATION_SET(windows_path(folder()));
    LANGUAGESET(1);
    WINAKTIVATETAP::REPORTCOMMAND() = [](WINAKTIVATETAP& w) { AKTTTPREPORT(w); };
    for (const uint16_t answer : {uint16_t{0}, uint16_t{2}}) {
        const ReportLanguageAsker kept = set_report_language_asker([answer](WINDOW*) { return answer; });
        std::string shown;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            WINDOW* w = m ? WINDOW::from_widget(m) : nullptr;
            if (w && w->CLASSNAME() == "WINLAPORANAKTIVATETAP") {
                shown = w->CLASSNAME();
                m->close();
            }
        });
        closer.start();
        {
            auto w = make_window<WINAKTIVATETAP>(nullptr);
            w->BUTTONLAPORAN();
        }
        QApplication::processEvents();
        set_report_language_asker(kept);
        EXPECT_EQ(LANGUAGEGET(), 1);
        if (answer == 0) {
            EXPECT_TRUE(shown.empty());
            EXPECT_FALSE(std::filesystem::exists(folder() + "/Rep_08/GLAKTTTP.DBF"));
        } else {
            EXPECT_EQ(shown, "WINLAPORANAKTIVATETAP");
            EXPECT_TRUE(std::filesystem::exists(folder() + "/Rep_08/GLAKTTTP.DBF"));
        }
    }
    WINAKTIVATETAP::REPORTCOMMAND() = nullptr;
    registry_objects_destroy();
    winreg::set_store_file("");
}

TEST_F(AktttpReportTest, TheSetsPrintThroughThePrintLayerToPdf) {
    ASSERT_TRUE(AKTTTPREPORTWRITE(owner_, rep(), {}, nullptr, nullptr));
    const std::string text =
        "KAVREL REPORT DEFINITION 1\r\n[Summary]\r\nApplicationName=Kavrel\r\nReportTitle=Daftar Aktiva Tetap\r\n"
        "ReportSubject=\r\nReportAuthor=\r\nKeywordsInReport=\r\nReportComments=\r\nReportTemplate=\r\n"
        "[Table GLAKTTTP]\r\nLocation=C:\\Kavrel\\Rep_08\\GLAKTTTP.DBF\r\nColumn=KODE|Kode\r\nColumn=NAMA|Nama\r\n"
        "Column=NILAI_BELI|Nilai Beli|Total\r\n"
        "[Table GLAKTRIN]\r\nLocation=C:\\Kavrel\\Rep_08\\GLAKTRIN.DBF\r\nColumn=PERIODE_EX|Periode\r\n"
        "Column=SUSUT|Penyusutan|Total\r\n";
    print::ReportSource source;
    source.def = print::parse_template(text, "08 Daftar Aktiva Tetap.rpt");
    source.folder = report_;
    auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
    print::ReportLayout layout(data, print::PageSetup::of(source.def));
    ASSERT_GE(layout.page_count(), 2);
    EXPECT_TRUE(layout.page_text(0).contains(QStringLiteral("MOBIL-01")));
    const std::string pdf = report_ + "/aktiva.pdf";
    print::write_pdf(layout, QString::fromStdString(pdf), QStringLiteral("Daftar Aktiva Tetap"));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

}  // namespace
