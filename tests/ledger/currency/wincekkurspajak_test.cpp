// The tax exchange-rate window offscreen against a loopback server the test starts:
// without a source it says so and opens no socket; a good page fills the grid and the
// decree texts; each failure (an error status, a page without a rate table, a refused
// connection, no answer in time, an address that is not HTTPS) shows its own message
// and keeps the rows and texts; the shell's command; and its screenshot.

#include "kv_test_paths.h"
#include "accounts/chart_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "shell/shellcommands.h"
#include "common/loop_server.h"
#include "gui/edit/dateedit.h"
#include "ledger/currency/wincekkurspajak.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/registry.h"

namespace {

using testhttp::LoopServer;
using testhttp::page;

// Opens the tax-rate window offscreen and has it ask LoopServer instances on the loopback address,
// with this page as the good reply. A press of BUTTONCARI posts the date, and the parsed answer
// goes into the grid behind OBSERVER and into the three decree captions. Each failure must give
// one message and leave the earlier rows and captions standing, so the good request has to come
// before the failing ones. Message boxes are collected in boxes_ and are cleared between cases.
const char* const kRatePage =
    "<html><body><table>"
    "<tr><td>No Skep</td><td>KMK-1/KM.10/2024</td></tr>"
    "<tr><td>Tgl Skep :</td><td>06-03-2024</td></tr>"
    "<tr><td>Periode :</td><td>06-03-2024 s.d 12-03-2024</td></tr>"
    "</table><table>"
    "<tr><td>1</td><td>US Dollar (USD)</td></tr>"
    "<tr><td><img src=usd.png> USD</td><td>15.234,56</td></tr>"
    "<tr><td>1 USD</td><td>15.234,56</td></tr>"
    "<tr><td>100 JPY</td><td>10.512,34</td></tr>"
    "<tr><td>1 SGD</td><td>11.600,00</td></tr>"
    "<tr><td>1 EUR</td><td>16.800,10</td></tr>"
    "</table></body></html>";

class TaxRateWindowTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        LANGUAGESET(2);
        // Registry values go to a file in the test's folder. It is set before the registry objects
        // are made, and they are destroyed before it is unset.
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        USERRIGHTSSET(std::string(65, '1'));
    }
    void TearDown() override {
        registry_objects_destroy();
        winreg::set_store_file("");
        ChartTest::TearDown();
    }
    std::unique_ptr<WINCEKKURSPAJAK> open() {
        auto w = make_window<WINCEKKURSPAJAK>(nullptr);
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    // Takes the pointer by reference and leaves it null. Events are processed between ending the
    // window and destroying it, so work queued by the ending still finds the object.
    static void close(std::unique_ptr<WINCEKKURSPAJAK>& w) {
        w->ENDWINDOW_M();
        QApplication::processEvents();
        w.reset();
    }
    // Moves the grid's server to the row and leaves it there, so a later read without its own GOTO
    // sees this row.
    static std::string cell(WINCEKKURSPAJAK& w, uint32_t row, const char* field) {
        w.OBSERVER->GOTO(row);
        return rt::alltrim(grid::str(w.OBSERVER->FIELDGET(std::string_view(field))));
    }
    static rt::Decimal value(WINCEKKURSPAJAK& w, uint32_t row, const char* field) {
        w.OBSERVER->GOTO(row);
        return grid::num(w.OBSERVER->FIELDGET(std::string_view(field)));
    }
};

TEST_F(TaxRateWindowTest, WithoutASourceNothingIsAsked) {
    // The server is there to be left alone: its count of accepted connections shows whether the
    // window tried to connect.
    LoopServer server(page("200 OK", kRatePage));
    KURSPAJAKSOURCE("");
    // The title names no source while there is none, in either language.
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        auto shown = open();
        EXPECT_EQ(shown->ODCINFOTEXT->CAPTION(),
                  language == 2 ? "C H E C K   T A X   C U R R E N C Y   R A T E" : "C E K   K U R S   P A J A K");
        if (language == 1) {
            QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
            dir.mkpath(QStringLiteral("."));
            shown->qwidget()->grab().save(dir.filePath(QStringLiteral("tax_rates_nosource_id.png")), "PNG");
        }
        close(shown);
    }
    auto w = open();
    w->BUTTONCARI();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, KURSPAJAKNOSOURCETEXT());
    EXPECT_EQ(server.accepted(), 0);
    EXPECT_EQ(w->OBSERVER->LASTREC(), 0u);
    close(w);
}

TEST_F(TaxRateWindowTest, AGoodPageFillsTheGridAndFailuresKeepIt) {
    LoopServer good(page("200 OK", kRatePage));
    // Set before the window opens, because the title names the source.
    KURSPAJAKSOURCE(good.base());
    auto w = open();
    EXPECT_EQ(w->ODCINFOTEXT->CAPTION(), "C H E C K   T A X   C U R R E N C Y   R A T E   (source: " + good.base() + ")");
    w->ODCTANGGAL->VALUE(Date::fromYmd(2024, 3, 7));
    w->BUTTONCARI();
    // The text after << is evaluated only when the check fails, so boxes_.boxes[0] is not touched
    // on an empty list.
    EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
    // The answer is checked right after the press with no events processed between, so BUTTONCARI
    // must finish the whole exchange before it returns.
    ASSERT_EQ(good.requests().size(), 1u);
    const std::string request = good.requests()[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /kurs.html HTTP/1.0");
    // The blank line ends the headers; skipping its four characters leaves exactly the body.
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), KURSPAJAKBODY("2024-03-07"));
    EXPECT_NE(request.find("\r\nUser-Agent: Cek Kurs\r\n"), std::string::npos);
    // Four rates at three to a grid row: USD, JPY and SGD fill the first, EUR starts the second.
    // The two table rows ahead of 1 USD get no place of their own.
    ASSERT_EQ(w->OBSERVER->LASTREC(), 2u);
    EXPECT_EQ(cell(*w, 1, "VALUTA_1"), "1 USD");
    EXPECT_EQ(value(*w, 1, "VALUE_1"), *rt::Decimal::parse("15234.56"));
    EXPECT_EQ(cell(*w, 1, "VALUTA_3"), "1 SGD");
    EXPECT_EQ(cell(*w, 2, "VALUTA_1"), "1 EUR");
    // Groups after the last rate stay blank with a zero value.
    EXPECT_TRUE(value(*w, 2, "VALUE_2").is_zero());
    EXPECT_EQ(w->ODCINFO1->CAPTION(), "No Skep : KMK-1/KM.10/2024");
    EXPECT_EQ(w->ODCINFO2->CAPTION(), "Tgl Skep : 06-03-2024");
    EXPECT_EQ(w->ODCINFO3->CAPTION(), "Periode : 06-03-2024 s.d 12-03-2024");

    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QApplication::processEvents();
    ASSERT_TRUE(w->qwidget()->grab().save(dir.filePath(QStringLiteral("tax_rates.png")), "PNG"));

    // The page itself is good, so only the status can make the window reject it.
    LoopServer broken(page("500 Internal Server Error", kRatePage));
    LoopServer empty(page("200 OK", "<html><body>Maaf, layanan sedang dalam perbaikan</body></html>"));
    LoopServer silent("", true);
    std::string refused;
    {
        // The server ends with this block, which leaves an address where nothing listens any more.
        LoopServer gone("");
        refused = gone.base();
    }
    // Shortens the wait for the silent server; the good request above ran before this was written.
    KVREGWRITEDWORD("Setting", "HttpTimeout", 1);
    // The last address is refused for its scheme before any answer could matter, while the
    // loopback addresses get as far as a connection attempt.
    struct Case {
        std::string source;
        const char* message;
    } cases[] = {
        {broken.base(), "The tax rate server answered with status 500 !"},
        {empty.base(), "The tax rate server's page holds no rate table !"},
        {refused, "The tax rate server could not be reached !"},
        {silent.base(), "The tax rate server did not answer in time !"},
        {"http://example.org", "The tax rate source address must use HTTPS !"},
    };
    for (const Case& c : cases) {
        boxes_.boxes.clear();
        KURSPAJAKSOURCE(c.source);
        w->BUTTONCARI();
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.source;
        // Only the beginning is compared, so the message may carry further detail after it.
        EXPECT_EQ(boxes_.boxes[0].text.substr(0, std::string(c.message).size()), c.message) << c.source;
        EXPECT_EQ(w->OBSERVER->LASTREC(), 2u);  // the rows and texts stay
        EXPECT_EQ(cell(*w, 1, "VALUTA_1"), "1 USD");
        EXPECT_EQ(w->ODCINFO1->CAPTION(), "No Skep : KMK-1/KM.10/2024");
    }
    close(w);
}

TEST_F(TaxRateWindowTest, ReachedFromTheTaxMenu) {
    taxrate_register();
    // Checks that the name is registered, without running the command.
    EXPECT_TRUE(SHELLCOMMANDHAS("PAJAK_KURSPAJAK"));
}

}  // namespace
