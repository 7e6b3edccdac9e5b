// A journal's voucher end to end over the demo data set: the list's Print and Print
// Setup items, the six data sets written in order with the run's continue flag (a
// cancel at any step writes none of the later sets and shows nothing), the form the
// runtime loads previewed over them, rendered offscreen and written as a PDF; a report
// folder holding only the ".rpt" form does not count as having the voucher form; the
// editor's question after a save.
#include "kv_test_paths.h"
#include "common/pdf_words.h"
#include <QApplication>
#include <QDir>
#include <QImage>
#include <filesystem>
#include <map>
#include <regex>
#include <fstream>

#include "shell/menurights.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/typededits.h"
#include "ledger/journal/journal_fixture.h"
#include "ledger/journal/journal_voucher.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/journal/winjurnalentrie.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "platform/print/template_def.h"
#include "platform/runtime/amount_words.h"
#include "reports/crpexi.h"
#include "reports/journal_voucher_print.h"
#include "reports/repdb_common.h"
#include "reports/rp3.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

class JournalVoucherTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
        REPDBPOLL::set_interval_ms(0);
        set_crpe_preview_runner([this](WINDOW*, std::shared_ptr<print::Report> r, const std::string& title, bool,
                                       bool, bool) { previews.push_back({r, title}); });
        JOURNALVOUCHER_INSTALL();
    }
    void TearDown() override {
        list.reset();
        QApplication::processEvents();
        set_crpe_preview_runner(nullptr);
        set_rp3_starter(nullptr);
        JOURNALVOUCHERHOOKS() = {};
        REPDBPOLL::set_interval_ms(50);
        DIR_WORKSTATION_SET("");
        DIR_REPORT_SET("");
        JournalTest::TearDown();
    }
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        useractive_set(1);
        workstation_ = folder() + "/ws";
        forms_ = folder() + "/Report";
        std::filesystem::create_directories(workstation_);
        std::filesystem::create_directories(forms_);
        DIR_WORKSTATION_SET(windows_path(workstation_));
        DIR_REPORT_SET(windows_path(forms_));
    }
    uint32_t add(const std::string& no, int day, double amount) {
        JOURNALDRAFT d = draft(no, day, 3);
        d.divisi = 0;
        d.catatan = "Voucher " + no;
        EXPECT_EQ(save(d, two(amount)), JOURNALSAVERESULT::SAVED) << no;
        return lastRecno;
    }
    void makeForm(const std::string& name = "Form Jurnal.rp3") {
        print::TemplateDef def;
        def.text(print::SummaryText::ReportTitle) = "Form Jurnal";
        def.top_margin = def.left_margin = def.right_margin = def.bottom_margin = 72;
        def.sections = {
            print::FormSection{1, "GLJURNAL", {{"GLJURNAL", "", "C:\\Lama\\GLJURNAL.DBF", ""}}},
            print::FormSection{2, "GLJURNEX", {{"GLJURNEX", "", "C:\\Lama\\GLJURNEX.DBF", ""}}},
            print::FormSection{3, "GLKONTRO", {{"GLKONTRO", "", "C:\\Lama\\GLKONTRO.DBF", ""}}},
        };
        print::write_template(forms_ + "/" + name, def);
    }
    void openList() {
        list = make_window<WINJURNALENTRI>(nullptr);
        list->SHOW();
    }
    std::string folder() const { return dir.path().toStdString(); }
    std::string repdb(const std::string& file) const { return workstation_ + "/Rep_DB/" + file; }
    // The stored number of the voucher set's journal.
    std::string voucherNumber() {
        WorkAreas own;
        WorkArea& wa = own.open(repdb("GLJURNAL.DBF"), "VCHK", {OpenMode::Shared, true});
        if (wa.lastRec() != 1) return "rows: " + std::to_string(wa.lastRec());
        wa.goTo(1);
        return rt::alltrim(std::string(wa.rawField(wa.fieldPos("NO"))));
    }
    int voucherLines() {
        WorkAreas own;
        WorkArea& wa = own.open(repdb("GLJURNEX.DBF"), "VCHKX", {OpenMode::Shared, true});
        return static_cast<int>(wa.lastRec());
    }
    struct Preview {
        std::shared_ptr<print::Report> report;
        std::string title;
    };
    std::vector<Preview> previews;
    std::unique_ptr<WINJURNALENTRI> list;
    std::string workstation_, forms_;
};

TEST_F(JournalVoucherTest, ListPrintsTheJournalUnderTheCursorThroughTheForm) {
    openMarch();
    add("JV-1", 2, 100);
    add("JV-2", 3, 2500);
    // the form the program ships in its template folder
    std::filesystem::copy_file(KV_SOURCE_DIR "/resources/DU2Rep/Form Jurnal.rp3", forms_ + "/Form Jurnal.rp3");
    LANGUAGESET(1);
    openList();
    // The row menu carries Print Setup and Print after the delete item.
    MENU* menu = list->ODCBBROWSER1->GETCONTEXTMENU(2);
    ASSERT_NE(menu, nullptr);
    MENU* popup = menu->GETSUBMENU(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->item_ids(), (std::vector<int>{9101, 9102, -1, 9103, -1, 9104, 9105}));
    EXPECT_EQ(popup->item_text(9104), "Cetak Setup");
    EXPECT_EQ(popup->item_text(9105), "&Cetak");
    ASSERT_TRUE(list->HASCURRENT());
    BARRAYSERVER& s = *list->OBSERVER;
    const std::string current = grid::str(s.FIELDGET(s.FIELDPOS("NO")));
    ASSERT_TRUE(list->SEND("BROWSERCETAK"));
    ASSERT_EQ(previews.size(), 1u);
    // the preview's title, the voucher's heading and the PDF file's name are one
    EXPECT_EQ(previews[0].title, "BUKTI JURNAL");
    EXPECT_EQ(crpe_pdf_name(*previews[0].report), "BUKTI JURNAL.pdf");
    EXPECT_EQ(voucherNumber(), current);
    EXPECT_EQ(voucherLines(), 2);
    // every set the form reads, and the others of the run
    for (const char* f : {"GLKONTRO.DBF", "GLDIVISI.DBF", "GLMAUANG.DBF", "GLPCOCTR.DBF", "GLPERKIR.DBF",
                          "GLJURNAL.DBF", "GLJURNEX.DBF"})
        EXPECT_TRUE(std::filesystem::exists(repdb(f))) << f;
    for (const char* alias : {"KONTRO", "GLPERKIR", "GLSUBLED", "GLPERSAL", "GLJURNAL", "GLJURNEX"})
        EXPECT_FALSE(ISOPENED(alias)) << alias;
    // The preview's tables are the written sets: rendered offscreen and written as a PDF.
    const auto layout = previews[0].report->layout(false);
    ASSERT_TRUE(layout);
    ASSERT_GE(layout->page_count(), 1);
    EXPECT_GE(layout->find_page(QString::fromStdString(current), 0), 0);
    // the voucher as the form lays it out: number, the lines with codes and names, equal totals, words
    {
        std::vector<std::string> all;
        for (int p = 0; p < layout->page_count(); ++p) {
            const std::vector<std::string> page = layout->page_lines(p);
            all.insert(all.end(), page.begin(), page.end());
        }
        auto has = [&](const std::string& start) {
            return std::any_of(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        };
        EXPECT_TRUE(has("BUKTI JURNAL")) << testing::PrintToString(all);
        EXPECT_TRUE(has("No. Jurnal : " + current)) << testing::PrintToString(all);
        EXPECT_TRUE(has("Terbilang : ")) << testing::PrintToString(all);
        EXPECT_TRUE(has("Kode | Nama Perkiraan | Keterangan | Debet | Kredit")) << testing::PrintToString(all);
        const std::regex line(R"(^\d\.\d{4} \| [A-Za-z].* \| [\d.,]+$)");
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const std::string& l) { return std::regex_match(l, line); }), 2)
            << testing::PrintToString(all);
        const std::regex total(R"(^Jumlah \| ([\d.,]+) \| ([\d.,]+)$)");
        std::smatch m;
        const auto t = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return std::regex_match(l, total); });
        ASSERT_NE(t, all.end()) << testing::PrintToString(all);
        ASSERT_TRUE(std::regex_match(*t, m, total));
        EXPECT_EQ(m[1].str(), m[2].str());
    }
    const QImage page = layout->render_page(0, 72);
    ASSERT_FALSE(page.isNull());
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(page.save(dir.filePath(QStringLiteral("journal_voucher.png")), "PNG"));
    const std::string pdf = folder() + "/voucher.pdf";
    previews[0].report->export_pdf(pdf, false);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);

    // Another row prints its own journal; the sets are rewritten.
    s.GOTO(s.RECNO() == 1 ? 2 : 1);
    ASSERT_TRUE(list->HASCURRENT());
    const std::string other = grid::str(s.FIELDGET(s.FIELDPOS("NO")));
    ASSERT_NE(other, current);
    list->BROWSERCETAK();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(voucherNumber(), other);

    // Print Setup writes the dictionary and reaches the designer, or says none is set.
    std::vector<std::string> started;
    set_rp3_starter([&](const std::string& program, const std::vector<std::string>& args) {
        started.push_back(program);
        (void)args;
        return true;
    });
    const size_t boxes = rec.boxes.size();
    ASSERT_TRUE(list->SEND("BROWSERCETAKSETUP"));
    EXPECT_TRUE(!started.empty() || rec.boxes.size() > boxes);
}

// The printed voucher's lines as a reader sees them: the words of each page, one text
// per line (words of one height, left to right).
std::vector<std::vector<std::string>> pdf_lines(const std::string& pdf) {
    std::vector<pdfwords::Word> words = pdfwords::read(pdf);
    std::stable_sort(words.begin(), words.end(), [](const pdfwords::Word& a, const pdfwords::Word& b) {
        if (a.page != b.page) return a.page < b.page;
        if (std::lround(a.y1) != std::lround(b.y1)) return std::lround(a.y1) < std::lround(b.y1);
        return a.x0 < b.x0;
    });
    std::vector<std::vector<std::string>> pages;
    long last = -1;
    for (const pdfwords::Word& w : words) {
        if (int(pages.size()) < w.page) {
            pages.resize(size_t(w.page));
            last = -1;
        }
        std::vector<std::string>& page = pages[size_t(w.page - 1)];
        if (std::lround(w.y1) != last || page.empty()) page.emplace_back();
        else page.back() += ' ';
        page.back() += w.text.toStdString();
        last = std::lround(w.y1);
    }
    return pages;
}

// A figure as the voucher prints it ("1.234.500" / "1,234,500"), as a number.
double printed_figure(std::string t, bool english) {
    std::string digits;
    for (char c : t) {
        if (c == (english ? ',' : '.')) continue;
        digits += c == (english ? '.' : ',') ? '.' : c;
    }
    return std::stod(digits);
}

// A voucher of ninety lines runs onto a second page. Each page says what it is (the
// company, the title, the journal's number and date, the column heads) and "Halaman x
// dari 2"; the page it leaves carries the sum of its lines, the next brings that sum
// forward, and the total is the journal's.
TEST_F(JournalVoucherTest, AVoucherOverTwoPagesSaysOnEachWhatItIsAndCarriesItsAmounts) {
    if (!pdfwords::available()) GTEST_SKIP() << "pdftotext is not installed";
    openMarch();
    std::vector<LineSpec> lines;
    double total = 0;
    for (int i = 1; i <= 89; ++i) {
        lines.push_back({plain[size_t(i % 2)], 1000.0 * i, 0, "Baris " + std::to_string(i)});
        total += 1000.0 * i;
    }
    lines.push_back({plain[2], 0, total, "Lawan"});
    JOURNALDRAFT d = draft("JV-90", 4, 3);
    d.divisi = 0;
    d.catatan = "Sembilan puluh baris";
    ASSERT_EQ(save(d, lines), JOURNALSAVERESULT::SAVED);
    std::filesystem::copy_file(KV_SOURCE_DIR "/resources/DU2Rep/Form Jurnal.rp3", forms_ + "/Form Jurnal.rp3");
    const std::string company = rt::alltrim(DBKONTROGET().CNAMA);
    ASSERT_FALSE(company.empty());
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Indonesian");
        LANGUAGESET(english ? 2 : 1);
        previews.clear();
        list.reset();
        openList();
        ASSERT_TRUE(list->SEND("BROWSERCETAK"));
        ASSERT_EQ(previews.size(), 1u);
        const std::string pdf = folder() + (english ? "/voucher90_en.pdf" : "/voucher90.pdf");
        previews[0].report->export_pdf(pdf, english);
        const auto pages = pdf_lines(pdf);
        ASSERT_EQ(pages.size(), 2u) << testing::PrintToString(pages);
        const std::string title = english ? "JOURNAL VOUCHER" : "BUKTI JURNAL";
        const std::string heads = english ? "Code Account Name Description Debit Credit" : "Kode Nama Perkiraan Keterangan Debet Kredit";
        const std::string number = english ? "Journal No. : JV-90" : "No. Jurnal : JV-90";
        const std::string date = english ? "Date : 4 March 2024" : "Tanggal : 4 Maret 2024";
        std::map<int, int> seen;  // line number: times printed
        double page_sum[2] = {0, 0};
        for (size_t p = 0; p < 2; ++p) {
            const std::vector<std::string>& page = pages[p];
            auto has = [&](const std::string& text) { return std::find(page.begin(), page.end(), text) != page.end(); };
            for (const std::string& want : {company, title, number, date, heads})
                EXPECT_TRUE(has(want)) << "page " << p + 1 << " lacks \"" << want << "\": " << testing::PrintToString(page);
            const std::string of = std::string(english ? "Page " : "Halaman ") + std::to_string(p + 1) + (english ? " of 2" : " dari 2");
            EXPECT_TRUE(has(of)) << "page " << p + 1 << ": " << testing::PrintToString(page);
            const std::regex row(english ? R"(^\d\.\d{4} .* Baris (\d+) ([\d,]+)$)" : R"(^\d\.\d{4} .* Baris (\d+) ([\d.]+)$)");
            for (const std::string& l : page) {
                std::smatch m;
                if (!std::regex_match(l, m, row)) continue;
                ++seen[std::stoi(m[1].str())];
                EXPECT_EQ(printed_figure(m[2].str(), english), 1000.0 * std::stoi(m[1].str())) << l;
                page_sum[p] += printed_figure(m[2].str(), english);
            }
        }
        EXPECT_EQ(seen.size(), 89u);
        for (const auto& [n, times] : seen) EXPECT_EQ(times, 1) << "line " << n;
        // carried from page 1, brought forward on page 2: the sum of page 1's lines
        auto figure_after = [&](const std::vector<std::string>& page, const std::string& label) -> double {
            for (const std::string& l : page)
                if (l.rfind(label + " ", 0) == 0) return printed_figure(l.substr(label.size() + 1), english);
            ADD_FAILURE() << "no \"" << label << "\" line: " << testing::PrintToString(page);
            return -1;
        };
        EXPECT_GT(page_sum[0], 0);
        EXPECT_GT(page_sum[1], 0);  // the lines run onto page 2
        EXPECT_EQ(figure_after(pages[0], english ? "Carried forward" : "Jumlah dipindahkan"), page_sum[0]);
        EXPECT_EQ(figure_after(pages[1], english ? "Brought forward" : "Jumlah pindahan"), page_sum[0]);
        // the total line: debit and credit both the journal's total
        const std::regex total_line(english ? R"(^Total ([\d,]+) ([\d,]+)$)" : R"(^Jumlah ([\d.]+) ([\d.]+)$)");
        std::smatch m;
        const auto t = std::find_if(pages[1].begin(), pages[1].end(),
                                    [&](const std::string& l) { return std::regex_match(l, m, total_line); });
        ASSERT_NE(t, pages[1].end()) << testing::PrintToString(pages[1]);
        EXPECT_EQ(printed_figure(m[1].str(), english), total);
        EXPECT_EQ(printed_figure(m[2].str(), english), total);
        EXPECT_EQ(page_sum[0] + page_sum[1], total);
    }
    LANGUAGESET(1);
}

// The voucher's amount in words names the sum its figures show, cents included.
TEST_F(JournalVoucherTest, TheWordsOfTheVoucherNameTheSumItsFiguresShow) {
    if (!pdfwords::available()) GTEST_SKIP() << "pdftotext is not installed";
    openMarch();
    JOURNALDRAFT d = draft("JV-BIG", 4, 3);
    d.divisi = 0;
    ASSERT_EQ(save(d, two(999999999999.99)), JOURNALSAVERESULT::SAVED);
    std::filesystem::copy_file(KV_SOURCE_DIR "/resources/DU2Rep/Form Jurnal.rp3", forms_ + "/Form Jurnal.rp3");
    LANGUAGESET(1);
    openList();
    ASSERT_TRUE(list->SEND("BROWSERCETAK"));
    ASSERT_EQ(previews.size(), 1u);
    const std::string pdf = folder() + "/voucher_big.pdf";
    previews[0].report->export_pdf(pdf, false);
    const auto pages = pdf_lines(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::string figure, words;
    for (const std::string& l : pages[0]) {
        if (l.rfind("Jumlah ", 0) == 0) figure = l.substr(7, l.find(' ', 7) - 7);
        if (l.rfind("Terbilang : ", 0) == 0) words = l.substr(12);
    }
    // the words may wrap onto the next line: take the paragraph's lines up to the signatures
    for (size_t k = 0; k + 1 < pages[0].size(); ++k)
        if (pages[0][k].rfind("Terbilang : ", 0) == 0 && pages[0][k + 1].find("rupiah") != std::string::npos)
            words += " " + pages[0][k + 1];
    ASSERT_FALSE(figure.empty()) << testing::PrintToString(pages[0]);
    // the figure's whole part and cents, spelled
    const size_t comma = figure.find(',');
    std::string whole;
    for (char c : figure.substr(0, comma)) if (c != '.') whole += c;
    std::string want = rt::whole_words(std::stoull(whole), true);
    const int cents = comma == std::string::npos ? 0 : std::stoi(figure.substr(comma + 1));
    if (cents) want += " " + std::to_string(cents) + "/100";
    EXPECT_EQ(words, want + " rupiah") << "figure " << figure;
    EXPECT_TRUE(figure == "999.999.999.999,99" || figure == "1.000.000.000.000") << figure;
}

TEST_F(JournalVoucherTest, AnEmptyListDoesNothing) {
    openMarch();
    makeForm();
    openList();
    ASSERT_FALSE(list->HASCURRENT());
    const size_t boxes = rec.boxes.size();
    list->BROWSERCETAK();
    list->BROWSERCETAKSETUP();
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(rec.boxes.size(), boxes);
    EXPECT_FALSE(std::filesystem::exists(repdb("GLJURNAL.DBF")));
}

// The form printing loads is "<report folder>\Form Jurnal.rp3": a lone ".rpt" of the
// name would make the list and the editor offer a print that shows nothing.
TEST_F(JournalVoucherTest, OnlyTheFormTheRuntimeLoadsCounts) {
    openMarch();
    add("JV-1", 2, 100);
    EXPECT_FALSE(ISFILEREPORT("Form Jurnal"));
    std::ofstream(forms_ + "/Form Jurnal.rpt") << "old";
    EXPECT_FALSE(ISFILEREPORT("Form Jurnal"));
    openList();
    EXPECT_FALSE(list->OFFERSPRINT());
    makeForm();
    EXPECT_TRUE(ISFILEREPORT("Form Jurnal"));
    EXPECT_TRUE(list->OFFERSPRINT());
    EXPECT_FALSE(ISFILEREPORT("Form Arus Kas"));
    // A damaged form: the sets are written, nothing is shown, and the user is told.
    std::ofstream(forms_ + "/Form Jurnal.rp3", std::ios::trunc) << "not a form";
    LANGUAGESET(2);
    list->BROWSERCETAK();
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(std::filesystem::exists(repdb("GLJURNAL.DBF")));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text.rfind("The report form cannot be opened : ", 0), 0u) << rec.boxes.back().text;
}

// The writers in order with their captions; a cancel before any step leaves that step
// and every later one unwritten, and the run answers FALSE.
TEST_F(JournalVoucherTest, WritersRunInOrderAndACancelStopsTheRest) {
    openMarch();
    const uint32_t recno = add("JV-7", 4, 900);
    LANGUAGESET(2);
    const std::vector<std::string> captions = {"Company Profile & System Configuration", "Table Division",
                                               "Table Currencies", "Table Profit/Cost Centre",
                                               "Table Chart Of Accounts", "Table Journal"};
    const std::vector<std::string> files = {"GLKONTRO", "GLDIVISI", "GLMAUANG", "GLPCOCTR", "GLPERKIR", "GLJURNAL"};
    WorkArea& h = *WorkAreas::global().find("G_JURNAL");
    for (size_t cancelAt = 0; cancelAt <= captions.size(); ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        const std::string out = folder() + "/run" + std::to_string(cancelAt);
        std::filesystem::create_directories(out);
        REPDBFLAGOWNER owner;
        std::vector<std::string> seen;
        h.goTo(recno);
        const bool ok = JOURNALVOUCHERWRITE(owner, windows_path(out) + "\\", h, "G_JURNEX", [&](const std::string& t) {
            seen.push_back(t);
            if (seen.size() == cancelAt) owner.flag = false;
        });
        EXPECT_EQ(ok, cancelAt == 0);
        EXPECT_EQ(seen, captions);  // every caption is set; the writers see the flag
        for (size_t i = 0; i < files.size(); ++i) {
            const bool written = cancelAt == 0 || i + 1 < cancelAt;
            EXPECT_EQ(std::filesystem::exists(out + "/" + files[i] + ".DBF"), written) << files[i];
        }
        for (const char* alias : {"KONTRO", "GLPERKIR", "GLSUBLED", "GLPERSAL"}) EXPECT_FALSE(ISOPENED(alias));
    }
}

TEST_F(JournalVoucherTest, TheEditorOffersToPrintTheSavedJournal) {
    openMarch();
    add("JV-0009", 2, 100);
    makeForm();
    LANGUAGESET(2);
    openList();
    for (const int answer : {mb::IDNO, mb::IDYES}) {
        auto e = make_window<WINJURNALENTRIE>(list.get(), true);
        const std::string no = e->ODCNO->VALUE().text();
        fill(*e->OBJURNAL, two(750));
        e->ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(7)));
        e->ODCCATATAN->VALUE(std::string("Bayar ") + no);
        rec.answer(answer);
        e->BUTTONSIMPAN();
        ASSERT_FALSE(rec.boxes.empty());
        EXPECT_EQ(rec.boxes.back().text, "Print Journal ?");
        EXPECT_EQ(headersNumbered(no).size(), 1u);
        if (answer == mb::IDNO) {
            EXPECT_TRUE(previews.empty());
        } else {
            ASSERT_EQ(previews.size(), 1u);
            EXPECT_EQ(voucherNumber(), no);
            // the preview's title in the session's language, as the voucher is headed and its PDF named
            EXPECT_EQ(previews[0].title, "JOURNAL VOUCHER");
            EXPECT_EQ(crpe_pdf_name(*previews[0].report), "JOURNAL VOUCHER.pdf");
            const auto layout = previews[0].report->layout(true);
            ASSERT_TRUE(layout);
            const std::vector<std::string> page = layout->page_lines(0);
            EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                                    [](const std::string& l) { return l.rfind("JOURNAL VOUCHER", 0) == 0; }))
                << testing::PrintToString(page);
        }
        e->ENDDIALOG(0);
    }
}

}  // namespace
