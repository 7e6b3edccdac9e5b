// The chart list of the chart window's report button: the five report data sets in
// their order, a cancel or a failing writer stopping the rest, the report language in
// force while writing and at the list and the interface language back on every way out,
// the "Daftar" list over the report data folder, and the shipped chart-list template
// printing the written sets into a PDF.

#include "kv_test_paths.h"
#include "reports/repdb_fixture.h"

#include <QApplication>
#include <QTimer>

#include "ledger/accounts/chart_actions.h"
#include "ledger/accounts/winperkiraan.h"
#include "platform/gui/appkeys.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "reports/chart_list_report.h"
#include "reports/report_catalogue.h"
#include "util/folders.h"
#include "util/registry.h"

namespace {

// Three accounts are enough for these tests: the set writers have chart rows to work on, and the
// PDF test looks one of the names up on the printed page.
class ChartListReportTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        account(10, "11100", "Kas Besar");
        account(11, "11200", "Bank Mandiri");
        account(20, "21100", "Hutang Dagang");
    }
    void TearDown() override {
        CHARTLISTREPORTLANGUAGE() = nullptr;
        CHARTLISTREPORTLIST() = nullptr;
        CHARTLISTREPORTWRITER() = nullptr;
        RepDbTest::TearDown();
    }
};

struct ThrowingWriter {};

TEST_F(ChartListReportTest, FiveWritersInOrderIntoTheFolder) {
    std::vector<std::string> titles;
    // Language 2 gives the English titles expected below and is also what the BAHASA field of
    // GLKONTRO must hold.
    LANGUAGESET(2);
    ASSERT_TRUE(CHARTLISTREPORTWRITE(owner_, rep(), [&](const std::string& t) { titles.push_back(t); }, nullptr,
                                     nullptr));
    EXPECT_EQ(titles, (std::vector<std::string>{"Company Profile & System Configuration", "Table Division",
                                                "Table Currencies", "Table Header of Accounts",
                                                "Table Chart Of Accounts"}));
    // Five titles but seven files: the sets outnumber the announced steps, so a count of the
    // titles says nothing about the number of files.
    for (const char* set : {"GLKONTRO", "GLDIVISI", "GLMAUANG", "GLGRPPER", "GLPERKIR", "GLSUBLED", "GLPERSAL"})
        EXPECT_TRUE(exists(std::string(set) + ".DBF")) << set;
    // The writers must leave none of these aliases open when they return.
    for (const char* alias : {"KONTRO", "GLPERSAL", "GLPERKIR", "GLSUBLED"}) EXPECT_FALSE(ISOPENED(alias)) << alias;
    EXPECT_EQ(read("GLKONTRO").row(0).at("BAHASA"), "2");
    EXPECT_FALSE(exists("GLAKTTTP.DBF"));
}

TEST_F(ChartListReportTest, ACancelStopsTheWritersThatFollow) {
    int n = 0;
    EXPECT_FALSE(CHARTLISTREPORTWRITE(owner_, rep(),
                                      [&](const std::string&) {
                                          // The title is announced before its set is written.
                                          // Clearing the flag at the fourth title therefore leaves
                                          // the first three sets on disk, GLMAUANG being the last,
                                          // while GLGRPPER and what follows never appear.
                                          if (++n == 4) owner_.flag = false;
                                      },
                                      nullptr, nullptr));
    EXPECT_TRUE(exists("GLMAUANG.DBF"));
    EXPECT_FALSE(exists("GLGRPPER.DBF"));
    EXPECT_FALSE(exists("GLPERKIR.DBF"));
    // A cancel has to close the control table just as a full run does.
    EXPECT_FALSE(ISOPENED("KONTRO"));
}

// The button in the report language, and the interface language back after success,
// a failing writer, a cancelled language question and an exception in a writer.
TEST_F(ChartListReportTest, TheLanguageIsBackOnEveryWayOut) {
    // Registry values go to a file in a temporary directory, which is deleted when the test ends.
    QTemporaryDir reg;
    winreg::set_store_file(reg.filePath("Registry.ini").toStdString());
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    appkeys::install();
    DIR_WORKSTATION_SET(windows_path(folder()));
    // The interface language differs from the answered report language 2, so a missing restore
    // shows up as 2 in the check after each case.
    LANGUAGESET(1);
    struct Case {
        const char* what;
        std::optional<uint16_t> answer;
        int writer;  // 0 the real writers, 1 failing, 2 throwing
        bool listed;
    };
    // Only the success case may reach the list. An empty answer stands for the cancelled question.
    const Case cases[] = {{"success", 2, 0, true},
                          {"failing writer", 2, 1, false},
                          {"cancelled question", std::nullopt, 0, false},
                          {"exception", 2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARTLISTREPORTLANGUAGE() = [&](WINDOW*) { return c.answer; };
        std::vector<uint16_t> languageWhileWriting;
        CHARTLISTREPORTWRITER() = nullptr;
        if (c.writer == 1)
            CHARTLISTREPORTWRITER() = [&](REPDBOWNER&, const std::string&, const std::function<void(const std::string&)>&,
                                          DBTEXTVIEW*, DBBARVIEW*) {
                languageWhileWriting.push_back(LANGUAGEGET());
                return false;
            };
        if (c.writer == 2)
            CHARTLISTREPORTWRITER() = [&](REPDBOWNER&, const std::string&, const std::function<void(const std::string&)>&,
                                          DBTEXTVIEW*, DBBARVIEW*) -> bool {
                languageWhileWriting.push_back(LANGUAGEGET());
                throw ThrowingWriter{};
            };
        // Stays empty unless the list is opened, so it serves both as the "was listed" flag and as
        // the folder handed over.
        std::string listed;
        uint16_t languageAtList = 0;
        CHARTLISTREPORTLIST() = [&](WINDOW*, const std::string& f) {
            listed = f;
            languageAtList = LANGUAGEGET();
        };
        {
            auto w = make_window<WINPERKIRAAN>(nullptr);
            if (c.writer == 2) {
                // The exception must pass through to the caller; the language check below then
                // shows that it was restored during unwinding.
                EXPECT_THROW(CHARTLISTREPORT(*w), ThrowingWriter);
            } else {
                CHARTLISTREPORT(*w);
            }
        }
        QApplication::processEvents();
        EXPECT_EQ(LANGUAGEGET(), 1);
        EXPECT_EQ(!listed.empty(), c.listed);
        if (c.listed) {
            EXPECT_EQ(listed, RET_DIR_REPDB());
            EXPECT_EQ(languageAtList, 2);
        }
        if (c.writer != 0) {
            // One entry of 2 proves two things: the writer ran exactly once, and the report
            // language was already in force.
            EXPECT_EQ(languageWhileWriting, std::vector<uint16_t>{2});
        }
    }
    registry_objects_destroy();
    winreg::set_store_file("");
    // The success case ran the real writers, so the chart set must lie in Rep_DB below the
    // workstation folder.
    EXPECT_TRUE(std::filesystem::exists(folder() + "/Rep_DB/GLPERKIR.DBF"));
}

// Without a stand-in the list is the "Daftar" template list over the folder.
TEST_F(ChartListReportTest, TheDaftarListShowsOnlyTheChartListTemplates) {
    const std::string templates = windows_path(KV_SOURCE_DIR "/resources/DU2Rep") + "\\";
    std::vector<std::string> names;
    for (const DirEntry& e : GETREPORTSFILES(templates, "Daftar")) names.push_back(e.name);
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "DAFTAR PERKIRAAN.rpt"), names.end());
    // Seven characters take in the blank after the word: "DAFTAR PERKIRAAN.rpt" gives "DAFTAR ",
    // while a name that merely starts with those six letters would fail.
    for (const std::string& n : names) EXPECT_EQ(rt::upper(n.substr(0, 7)), "DAFTAR ") << n;
    QTemporaryDir empty;
    EXPECT_TRUE(GETREPORTSFILES(windows_path(empty.path().toStdString()) + "\\", "Daftar").empty());
}

TEST_F(ChartListReportTest, TheShippedTemplatePrintsTheChartToPdf) {
    // An empty title callback and null views are accepted; the writers then run without reporting
    // progress.
    ASSERT_TRUE(CHARTLISTREPORTWRITE(owner_, rep(), {}, nullptr, nullptr));
    print::ReportSource source;
    source.def = print::read_template(KV_SOURCE_DIR "/resources/DU2Rep/DAFTAR PERKIRAAN.rpt");
    // Points the template at the sets just written, so the page shows this test's accounts.
    source.folder = report_;
    auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
    print::ReportLayout layout(data, print::PageSetup::of(source.def));
    ASSERT_GE(layout.page_count(), 1);
    EXPECT_TRUE(layout.page_text(0).contains(QStringLiteral("Bank Mandiri")));
    const std::string pdf = report_ + "/daftar.pdf";
    print::write_pdf(layout, QString::fromStdString(pdf), QStringLiteral("Daftar Perkiraan"));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

// Without stand-ins the button opens the "Daftar" report list over the written folder.
TEST_F(ChartListReportTest, TheButtonOpensTheDaftarListAndItsScreenshot) {
    QTemporaryDir reg;
    winreg::set_store_file(reg.filePath("Registry.ini").toStdString());
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    appkeys::install();
    table(INITDB_PCOCTR());
    DIR_WORKSTATION_SET(windows_path(folder()));
    DIR_REPORT_SET(windows_path(KV_SOURCE_DIR "/resources/DU2Rep"));
    LANGUAGESET(1);
    chart_actions().listReport = [](WINPERKIRAAN& w) {
        CHARTLISTREPORT(w);
        return false;
    };
    // Answers the language question at once, since a real dialog would wait for a user.
    CHARTLISTREPORTLANGUAGE() = [](WINDOW*) { return std::optional<uint16_t>(2); };
    std::string shown;
    // The list is modal and holds up BUTTONLAPORAN until it closes. The timer keeps firing in the
    // list's own event loop, so it must be started before the button is pressed.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        WINDOW* w = m ? WINDOW::from_widget(m) : nullptr;
        // Ticks before the list is up, or while another modal window is active, do nothing and
        // leave it to the next tick.
        if (!w || w->CLASSNAME() != "WINPRINTDAFTAR") return;
        shown = w->CLASSNAME();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        dir.mkpath(QStringLiteral("."));
        m->grab().save(dir.filePath(QStringLiteral("chart_list_reports.png")), "PNG");
        m->close();
    });
    closer.start();
    {
        auto w = make_window<WINPERKIRAAN>(nullptr);
        w->BUTTONLAPORAN();
    }
    QApplication::processEvents();
    // The actions are global too, and TearDown does not clear them.
    chart_actions() = CHARTACTIONS{};
    registry_objects_destroy();
    winreg::set_store_file("");
    EXPECT_EQ(shown, "WINPRINTDAFTAR");
    EXPECT_EQ(LANGUAGEGET(), 1);
    EXPECT_TRUE(QFile::exists(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots/chart_list_reports.png")));
}

}  // namespace
