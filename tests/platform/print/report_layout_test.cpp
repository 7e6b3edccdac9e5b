// The generic report layout over small report folders: header values, number
// and date formats, exact totals, selection with linked IDs, hidden deleted
// rows, wide and empty tables, pagination, and one PDF written end to end.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include "platform/print/pdf_file.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/runtime/runtime_settings.h"
#include "print/report_fixture.h"

using namespace print;
using printfix::Row;
using printfix::TempDir;

namespace {

// Margins of 360 count as 180 points in the page arithmetic of the tests below, so changing them
// here changes the expected page counts and the right edge checked there.
TemplateDef def_with(std::vector<TemplateTable> tables, const std::string& title = "Daftar Akun") {
    TemplateDef def;
    def.text(SummaryText::ReportTitle) = title;
    def.tables = std::move(tables);
    def.top_margin = def.bottom_margin = def.left_margin = def.right_margin = 360;
    return def;
}

// Loads the data as a report would, with a fixed print date so that the header text does not
// depend on the day the test runs. A PrintError from the load passes straight through, which the
// refusal tests rely on. The result is shared because ReportLayout takes it that way.
std::shared_ptr<ReportData> load(const TemplateDef& def, const std::string& folder, const std::string& selection = {},
                                 bool english = false) {
    ReportSource src;
    src.def = def;
    src.folder = folder;
    src.selection = selection;
    src.english = english;
    src.print_date = Date::fromYmd(2024, 3, 7);
    return std::make_shared<ReportData>(load_report_data(src));
}

// The texts of one table's column over all rows.
std::vector<std::string> column_texts(const ReportTable& t, size_t col) {
    std::vector<std::string> out;
    for (size_t r = 0; r < t.row_count(); ++r) out.push_back(t.cell_text(r, col));
    return out;
}

// Five accounts of which three should print: 14 is flagged deleted and 15 carries a date in
// TGL_HAPUS. The other rows give fewer values than there are fields, which leaves that date blank.
// The first balance has 17 significant digits, more than a double keeps reliably, so it is written
// as text.
void make_accounts(const std::string& folder) {
    printfix::make_table(folder + "/GLPERKIR.DBF",
                         {{"ID", 'N', 10, 0}, {"KODE", 'C', 5, 0}, {"NAMA", 'C', 30, 0}, {"SALDO", 'N', 19, 4},
                          {"TGL_HAPUS", 'D', 8, 0}},
                         {Row{{Value(12), Value("11100"), Value("Kas"), Value("1851913563062.4568")}},
                          Row{{Value(13), Value("11200"), Value("Bank"), Value("0.1")}},
                          Row{{Value(14), Value("11300"), Value("Dihapus"), Value("5")}, true},
                          Row{{Value(15), Value("11400"), Value("Piutang"), Value("-0.3"), Value(Date::fromYmd(2024, 1, 2))}},
                          Row{{Value(16), Value("11500"), Value("Persediaan"), Value("0.2")}}});
}

}  // namespace

// Gives each test its own folder and the shell's number and date formats. Expected texts such as
// 1.500 and 31/03/2024 depend on those defaults. Members are constructed before SetUp runs, so
// settings_ already exists when the defaults are applied.
class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { rt::apply_shell_defaults(); }
    rt::SettingsScope settings_;
    TempDir dir_;
};

// The table's stored path points to a folder that does not exist here, and the data must still be
// found by name in the report folder. Rinci is not in the caption table, so its name stays the
// same in English while its value changes from Ya to Yes.
TEST_F(ReportLayoutTest, HeaderCarriesCompanyTitleParametersDateAndPageCount) {
    printfix::make_head(dir_.path(), "PT Maju Jaya");
    make_accounts(dir_.path());
    TemplateDef def = def_with({TemplateTable{"GLPERKIR", "C:\\Old\\Rep_01\\GLPERKIR.DBF", {}}});
    // Parameter values are stored as plain text with a type letter. D turns 20240331 into
    // 31/03/2024, N turns 1500 into 1.500, and L turns T into a word of the report's language.
    def.parameters = {{"Tanggal", 'D', "20240331"}, {"Divisi", 'N', "1500"}, {"Rinci", 'L', "T"}};
    for (bool english : {false, true}) {
        SCOPED_TRACE(english);
        ReportLayout layout(load(def, dir_.path(), {}, english), PageSetup::of(def));
        const QString text = layout.page_text(0);
        EXPECT_TRUE(text.contains("PT Maju Jaya"));
        EXPECT_TRUE(text.contains("Daftar Akun"));
        // Parameter names known to the caption table print in the report's language.
        EXPECT_TRUE(text.contains(english ? "Date: 31/03/2024" : "Tanggal: 31/03/2024"));
        EXPECT_TRUE(text.contains(english ? "Division: 1.500" : "Divisi: 1.500"));
        EXPECT_TRUE(text.contains(english ? "Rinci: Yes" : "Rinci: Ya"));
        EXPECT_TRUE(text.contains(english ? "Print date: 7 March 2024" : "Tanggal cetak: 7 Maret 2024"));
        const QString page = english ? "Page 1 of %1" : "Halaman 1 dari %1";
        EXPECT_TRUE(text.contains(page.arg(layout.page_count()))) << text.toStdString();
    }
}

// Three rows remain, and their sum is taken in decimals: 1851913563062.4568 + 0.1 + 0.2 =
// 1851913563062.7568.
TEST_F(ReportLayoutTest, LiveRowsInRuntimeFormatsWithExactTotals) {
    make_accounts(dir_.path());
    TemplateDef def = def_with({TemplateTable{"GLPERKIR", "", {{"KODE", "Kode", false}, {"SALDO", "Saldo", true}}}});
    const auto data = load(def, dir_.path());
    ASSERT_EQ(data->tables.size(), 1u);
    const ReportTable& t = data->tables[0];
    // the record flagged deleted and the one stamped in TGL_HAPUS are left out
    EXPECT_EQ(column_texts(t, 0), (std::vector<std::string>{"11100", "11200", "11500"}));
    EXPECT_EQ(column_texts(t, 1),
              (std::vector<std::string>{"1.851.913.563.062,4568", "0,1000", "0,2000"}));
    // exact: beyond a double's fifteen digits, and 0.1 + 0.2 without binary noise
    EXPECT_EQ(t.total_text(1), "1.851.913.563.062,7568");
    // KODE is not marked for totalling, so its total is an empty text and not a zero.
    EXPECT_EQ(t.total_text(0), "");
    ReportLayout layout(data, PageSetup::of(def));
    const QString text = layout.page_text(0);
    EXPECT_TRUE(text.contains("Jumlah"));
    EXPECT_TRUE(text.contains("1.851.913.563.062,7568"));
    EXPECT_FALSE(text.contains("Dihapus"));
}

// The second record leaves its date and its number blank. A blank date prints as its separators
// with spaces, and a blank number prints as nothing, so it cannot be mistaken for 0,00. A number
// is filled up to the field's decimals: -1234.5 becomes -1.234,50.
TEST_F(ReportLayoutTest, DatesLogicalsAndNegativeNumbers) {
    printfix::make_table(dir_.file("GLJURNAL.DBF"),
                         {{"NO", 'C', 10, 0}, {"TANGGAL", 'D', 8, 0}, {"SISTEM", 'L', 1, 0}, {"NILAI", 'N', 12, 2}},
                         {Row{{Value("J-1"), Value(Date::fromYmd(2024, 3, 7)), Value(true), Value("-1234.5")}},
                          Row{{Value("J-2"), Value(), Value(false), Value()}}});
    const auto data = load(def_with({TemplateTable{"GLJURNAL", "", {}}}), dir_.path());
    const ReportTable& t = data->tables[0];
    EXPECT_EQ(column_texts(t, 1), (std::vector<std::string>{"07/03/2024", "  /  /    "}));
    EXPECT_EQ(column_texts(t, 2), (std::vector<std::string>{"Ya", "Tidak"}));
    EXPECT_EQ(column_texts(t, 3), (std::vector<std::string>{"-1.234,50", ""}));
}

TEST_F(ReportLayoutTest, SelectionByLinkedIds) {
    make_accounts(dir_.path());
    printfix::make_table(dir_.file("GLJURNEX.DBF"), {{"PERKIR_ID", 'N', 10, 0}, {"PCOCTR_ID", 'N', 10, 0}, {"KET", 'C', 10, 0}},
                         {Row{{Value(12), Value(3), Value("a")}}, Row{{Value(13), Value(3), Value("b")}},
                          Row{{Value(15), Value(4), Value("c")}}, Row{{Value(15), Value(3), Value("d")}}});
    // The divisions have a name and no ID fields, so conditions on accounts and centres must leave
    // both rows in place.
    printfix::make_table(dir_.file("GLDIVISI.DBF"), {{"NAMA", 'C', 10, 0}}, {Row{{Value("Pusat")}}, Row{{Value("Cabang")}}});
    const TemplateDef def = def_with({TemplateTable{"GLPERKIR", "", {{"KODE", "", false}}},
                                      TemplateTable{"GLJURNEX", "", {{"KET", "", false}}},
                                      TemplateTable{"GLDIVISI", "", {}}});
    struct Case {
        std::string formula;
        std::vector<std::string> accounts, lines, divisions;
    };
    // With accounts 12 or 15 the account table shows 11100 alone, since 15 is stamped in
    // TGL_HAPUS, but the lines c and d of account 15 stay: the lines are tested by the linked ID,
    // not by whether the account prints. Adding centre 3 then drops c, which belongs to centre 4.
    const Case cases[] = {
        {"", {"11100", "11200", "11500"}, {"a", "b", "c", "d"}, {"Pusat", "Cabang"}},
        {"( {GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 15 )", {"11100"}, {"a", "c", "d"}, {"Pusat", "Cabang"}},
        // the centre part restricts only the tables that carry a centre
        {"( {GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 15 ) and ( {GLPCOCTR.ID} = 3 )", {"11100"}, {"a", "d"},
         {"Pusat", "Cabang"}},
        {"not ( {GLPERKIR.ID} = 12 )", {"11200", "11500"}, {"b", "c", "d"}, {"Pusat", "Cabang"}},
        {"{GLDIVISI.NAMA} = 'Pusat'", {"11100", "11200", "11500"}, {"a", "b", "c", "d"}, {"Pusat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const auto data = load(def, dir_.path(), c.formula);
        EXPECT_EQ(column_texts(data->tables[0], 0), c.accounts);
        EXPECT_EQ(column_texts(data->tables[1], 0), c.lines);
        EXPECT_EQ(column_texts(data->tables[2], 0), c.divisions);
    }
    // A formula that breaks off must be refused. Treating it as no selection would print every
    // row.
    EXPECT_THROW(load(def, dir_.path(), "( {GLPERKIR.ID} = "), PrintError);
    EXPECT_THROW(load(def, dir_.path(), "{GLPERKIR.KODE} = 12"), PrintError);  // text against number
}

// Thirteen columns are far too wide for one page and 130 rows too many, so the table splits both
// ways. Cell texts such as r129c7 name their row and column, so a page's text shows which part of
// the table it holds.
TEST_F(ReportLayoutTest, WideTableContinuesOnFollowingPagesWithFirstColumnRepeated) {
    std::vector<FieldSpec> fields{{"KODE", 'C', 8, 0}};
    for (int k = 1; k <= 12; ++k) fields.push_back({"KOLOM" + std::to_string(k), 'C', 30, 0});
    std::vector<Row> rows;
    for (int r = 0; r < 130; ++r) {
        Row row;
        row.values.push_back(Value("K" + std::to_string(r)));
        for (int k = 1; k <= 12; ++k) row.values.push_back(Value("r" + std::to_string(r) + "c" + std::to_string(k)));
        rows.push_back(row);
    }
    printfix::make_table(dir_.file("GLLEBAR.DBF"), fields, rows);
    const TemplateDef def = def_with({TemplateTable{"GLLEBAR", "", {}}});
    ReportLayout layout(load(def, dir_.path()), PageSetup::of(def));
    // every page starts with the first column; every cell of the last row is on some page
    const int pages = layout.page_count();
    ASSERT_GT(pages, 2);
    int bands = 0;
    for (int p = 0; p < pages; ++p) {
        const QString text = layout.page_text(p);
        // Row K0 appears once in each block of columns, so counting the pages that hold it gives
        // the number of blocks. The line break keeps longer texts starting with K0 from matching.
        if (text.contains("K0\n")) ++bands;
        EXPECT_TRUE(text.contains("KODE\n")) << p;
    }
    EXPECT_GT(bands, 1);
    // Each block prints the same rows, so the blocks take equally many pages and the page count
    // divides evenly by their number.
    EXPECT_EQ(pages % bands, 0);
    for (int k = 1; k <= 12; ++k) {
        const QString cell = QString("r129c%1").arg(k);
        EXPECT_GE(layout.find_page(cell, 0), 0) << k;
    }
    // the last block's pages hold the last row next to its first column
    EXPECT_TRUE(layout.page_text(pages - 1).contains("K129\n"));
    // no item reaches past the right margin
    for (int p = 0; p < bands; ++p)
        for (const PageItem& item : layout.page_items(p))
            EXPECT_LE(item.rect.right(), layout.page_points().width() - 180 + 0.01) << item.text;
}

TEST_F(ReportLayoutTest, PaginationOfLongAndEmptyTables) {
    std::vector<Row> rows;
    for (int r = 1; r <= 250; ++r) rows.push_back(Row{{Value(r), Value("1")}});
    printfix::make_table(dir_.file("GLPANJANG.DBF"), {{"NOMOR", 'N', 6, 0}, {"NILAI", 'N', 6, 0}}, rows);
    // The single record is flagged deleted. The file therefore has a record but the report has
    // none to print.
    printfix::make_table(dir_.file("GLKOSONG.DBF"), {{"NAMA", 'C', 10, 0}}, {Row{{Value("x")}, true}});
    TemplateDef def = def_with({TemplateTable{"GLPANJANG", "", {{"NOMOR", "", false}, {"NILAI", "", true}}},
                                TemplateTable{"GLKOSONG", "", {}}});
    ReportLayout layout(load(def, dir_.path()), PageSetup::of(def));
    // A4: 842 points less 2 x 180 of margins leaves 48 lines of 10; 6 header lines
    const int per_page = 48 - 6;
    // Rounded up division of 250 rows and one total line by 42 lines a page: (251 + 41) / 42 = 6.
    // Five full pages take 210 lines, and the sixth holds the last 40 rows and the total.
    const int long_pages = (250 + 1 + per_page - 1) / per_page;
    // The empty table still gets a page of its own, so that the reader sees it was read and held
    // nothing.
    ASSERT_EQ(layout.page_count(), long_pages + 1);
    EXPECT_TRUE(layout.page_text(0).contains("\n1\n"));
    EXPECT_TRUE(layout.page_text(long_pages - 1).contains("\n250\n"));
    EXPECT_TRUE(layout.page_text(long_pages - 1).contains("Jumlah\n250\n"));
    // Page numbers in the layout's methods count from 0, while the printed ones count from 1.
    EXPECT_EQ(layout.find_page("Jumlah", 0), long_pages - 1);
    const QString empty = layout.page_text(long_pages);
    EXPECT_TRUE(empty.contains("GLKOSONG")) << empty.toStdString();
    EXPECT_TRUE(empty.contains("(tidak ada data)"));
    // The one argument replaces both markers, so the text looked for is "Halaman 7 dari 7".
    EXPECT_TRUE(empty.contains(QString("Halaman %1 dari %1").arg(long_pages + 1)));
    EXPECT_EQ(layout.find_page("tidak ada", 0), long_pages);
    EXPECT_EQ(layout.find_page("no such text", 0), -1);
    // An empty search text finds nothing. It must not match the first page, although an empty text
    // is contained in every string.
    EXPECT_EQ(layout.find_page("", 0), -1);
}

// The files are created in reverse order and one has a lower case name, so neither creation order
// nor case can give the expected result. Names come out in upper case, and a table without listed
// columns shows all its fields.
TEST_F(ReportLayoutTest, FolderWithoutNamedTablesPrintsEveryTableInNameOrder) {
    printfix::make_table(dir_.file("glb.dbf"), {{"B", 'C', 3, 0}}, {Row{{Value("b")}}});
    printfix::make_table(dir_.file("GLA.DBF"), {{"A", 'C', 3, 0}, {"A2", 'N', 3, 0}}, {Row{{Value("a"), Value(1)}}});
    const auto data = load(def_with({}), dir_.path());
    ASSERT_EQ(data->tables.size(), 2u);
    EXPECT_EQ(data->tables[0].name, "GLA");
    EXPECT_EQ(data->tables[1].name, "GLB");
    EXPECT_EQ(data->tables[0].columns.size(), 2u);  // every field
}

// A missing table must be named in the message, and the Indonesian text must say it was not found.
// An unknown column is refused as well, and so are margins that leave no room for a line on the
// page.
TEST_F(ReportLayoutTest, RefusalsAreClear) {
    make_accounts(dir_.path());
    try {
        load(def_with({TemplateTable{"GLTIDAK", "C:\\X\\GLTIDAK.DBF", {}}}), dir_.path());
        FAIL();
    } catch (const PrintError& e) {
        EXPECT_NE(std::string(e.what()).find("GLTIDAK"), std::string::npos);
        EXPECT_NE(e.indonesian().find("tidak ditemukan"), std::string::npos);
    }
    EXPECT_THROW(load(def_with({TemplateTable{"GLPERKIR", "", {{"NOFIELD", "", false}}}}), dir_.path()), PrintError);
    TemplateDef def = def_with({TemplateTable{"GLPERKIR", "", {}}});
    def.top_margin = def.bottom_margin = 60000;
    EXPECT_THROW(ReportLayout(load(def, dir_.path()), PageSetup::of(def)), PrintError);
}

TEST_F(ReportLayoutTest, PdfHoldsEveryPage) {
    std::vector<Row> rows;
    for (int r = 1; r <= 100; ++r) rows.push_back(Row{{Value(r), Value("nama " + std::to_string(r))}});
    printfix::make_table(dir_.file("GLDATA.DBF"), {{"NOMOR", 'N', 6, 0}, {"NAMA", 'C', 20, 0}}, rows);
    TemplateDef def = def_with({TemplateTable{"GLDATA", "", {}}});
    // Must be set before PageSetup::of reads the definition, or the layout would stay upright and
    // the width check below would fail.
    def.orientation = Orientation::Landscape;
    ReportLayout layout(load(def, dir_.path()), PageSetup::of(def));
    EXPECT_GT(layout.page_points().width(), layout.page_points().height());
    ASSERT_GT(layout.page_count(), 1);
    const QString pdf = QString::fromStdString(dir_.file("out.pdf"));
    write_pdf(layout, pdf, "Data");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counts page objects in the raw file. The last part of the pattern leaves out the /Pages node
    // that groups them. Latin-1 gives one character for each byte, so compressed parts cannot
    // upset the conversion.
    const qsizetype pages = QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]"));
    EXPECT_EQ(pages, layout.page_count());
    // a folder that cannot be written is reported, not ignored
    EXPECT_THROW(write_pdf(layout, "/proc/no/such/folder/out.pdf", "Data"), PrintError);
}

// Pages are compressed and written by the file's own thread while the next are laid
// out: the pages come out in the order they were added, and a file whose writes fail
// midway is reported to the caller, by a later page or by the finish, never lost.
TEST(PdfFileTest, PagesWrittenInOrderAndFailedWritesReported) {
    // Makes 60 lines of text that depend only on the page and line numbers, so each run writes the
    // same pages. Each line starts with its page number, counted from 1, which is what the order
    // check looks for.
    auto page = [](int p) {
        std::vector<PageItem> items;
        for (int line = 0; line < 60; ++line) {
            PageItem it;
            it.rect = QRectF(40, 40 + 12 * line, 500, 12);
            // texts that compress little, so the file's buffer fills within a few pages
            std::string t = "Page " + std::to_string(p + 1) + " line " + std::to_string(line) + " ";
            // A simple generator whose seed differs by page and line, with unsigned arithmetic so
            // that overflow wraps in a defined way. The letters come from the upper bits, because
            // the low bits of such a generator repeat after a short cycle.
            uint32_t x = uint32_t(p * 7919 + line * 104729 + 1);
            for (int k = 0; k < 60; ++k) {
                x = x * 1103515245u + 12345u;
                t += char('A' + (x >> 16) % 26);
            }
            it.text = t;
            items.push_back(it);
        }
        return items;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.pdf"));
    {
        // The block closes the writer before the file is read back, so what is checked is the
        // finished file on disk.
        PdfFile pdf(path, QStringLiteral("Urutan"));
        for (int p = 0; p < 40; ++p) pdf.add_page(page(p), QSizeF(595, 842));
        pdf.finish();
        EXPECT_EQ(pdf.page_count(), 40);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The end mark is the last thing in a complete PDF, so its presence shows that finish wrote
    // the file to its end.
    EXPECT_TRUE(bytes.endsWith("%%EOF\n"));
    // the pages' contents in the order added
    int pages = 0;
    // Walks through the streams in file order. The word also occurs inside "endstream", so a match
    // preceded by "end" is skipped. The data starts 7 bytes on, after "stream" and its line break.
    // A stream that is not a page's content would fail the text check and the count of 40.
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
        if (at >= 3 && bytes.mid(at - 3, 3) == "end") continue;
        const qsizetype from = at + 7, to = bytes.indexOf("\nendstream", from);
        ASSERT_GT(to, from);
        // Four bytes, highest first: 0x00100000 is 1,048,576, far more than a page of 60 short
        // lines needs. The size is passed explicitly because the first byte is zero and would end
        // an ordinary C string.
        QByteArray packed("\x00\x10\x00\x00", 4);  // the length qUncompress expects first (a bound)
        packed += bytes.mid(from, to - from);
        const QByteArray content = qUncompress(packed);
        EXPECT_TRUE(content.contains("(Page " + QByteArray::number(pages + 1) + " line 0 ")) << "page " << pages + 1;
        ++pages;
    }
    EXPECT_EQ(pages, 40);

    // a device that takes no bytes: the failure reaches the caller
    bool failed = false;
    try {
        // This device can be opened, but each write to it fails as if the disk were full. With 400
        // pages the data outgrows the buffers long before the end. Either add_page or finish may
        // throw, and the test accepts both.
        PdfFile pdf(QStringLiteral("/dev/full"), QStringLiteral("Penuh"));
        for (int p = 0; p < 400; ++p) pdf.add_page(page(p), QSizeF(595, 842));
        pdf.finish();
    } catch (const PrintError&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    // a file left unfinished (the layout failed midway) ends its thread and closes
    {
        // There is no finish call and no expectation here. The point is that the destructor
        // returns: if it waited forever or ended the program, the test run would show it.
        PdfFile pdf(dir.filePath(QStringLiteral("half.pdf")), QStringLiteral("Setengah"));
        for (int p = 0; p < 20; ++p) pdf.add_page(page(p), QSizeF(595, 842));
    }
}

// A rough check that drawing works at all, without comparing pictures that would change with the
// installed fonts.
TEST_F(ReportLayoutTest, RenderedPageShowsInk) {
    printfix::make_head(dir_.path(), "PT Maju Jaya");
    make_accounts(dir_.path());
    TemplateDef def = def_with({TemplateTable{"GLPERKIR", "", {{"KODE", "Kode", false}, {"NAMA", "Nama", false},
                                                                {"SALDO", "Saldo", true}}}});
    def.parameters = {{"Tanggal", 'D', "20240331"}};
    def.top_margin = def.bottom_margin = def.left_margin = def.right_margin = 72;
    ReportLayout layout(load(def, dir_.path()), PageSetup::of(def));
    const QImage img = layout.render_page(0, 50);
    // The page is 595 points wide and a point is 1/72 inch, so at 50 dots per inch it is 413
    // pixels wide.
    EXPECT_EQ(img.width(), qRound(595.0 * 50 / 72));
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++dark;
    // A blank page would count 0 dark pixels. The limit is kept low because text at this size is
    // thin and mostly grey.
    EXPECT_GT(dark, 100);
    // a picture of the page for a person to look at
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(shots.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(layout.render_page(0, 110).save(shots.filePath(QStringLiteral("report_page.png")), "PNG"));
}

// Every glyph of a page drawn whole at every zoom the preview offers: each row of
// pixels that a text inks when it is drawn alone at a point, on a white page, at its
// line's baseline (nothing around it to cut it), is inked on the page too, the bottoms
// of g, y, q, p and j included.
TEST_F(ReportLayoutTest, RenderedPageHoldsEveryGlyphWhole) {
    printfix::make_head(dir_.path(), "PT Pengguna Jaya");
    // The texts are chosen for letters that reach below the baseline, in the codes and in the
    // names, since those are the first to be cut when a line's box is too low.
    printfix::make_table(dir_.file("GLTEKS.DBF"), {{"KODE", 'C', 8, 0}, {"NAMA", 'C', 30, 0}, {"SALDO", 'N', 19, 4}},
                         {Row{{Value("gy-01"), Value("Piutang USD"), Value("12.5")}},
                          Row{{Value("qp-02"), Value("Pembayaran Hutang"), Value("-3")}},
                          Row{{Value("jg-03"), Value("Terbilang"), Value("7")}},
                          Row{{Value("yy-04"), Value("Ending Inventory"), Value("1")}}});
    TemplateDef def = def_with({TemplateTable{"GLTEKS", "", {{"KODE", "Kode", false}, {"NAMA", "Nama", false},
                                                             {"SALDO", "Saldo", true}}}},
                               "Daftar Piutang");
    def.parameters = {{"Tanggal", 'D', "20240331"}};
    ReportLayout layout(load(def, dir_.path()), PageSetup::of(def));
    const std::vector<PageItem> items = layout.page_items(0);
    int withDescenders = 0;
    for (int zoom : {50, 75, 100, 125, 150, 200}) {
        SCOPED_TRACE(zoom);
        // Zoom 100 means 96 dots per inch, and s is the number of pixels in a point. At zoom 150
        // that is 144 dots per inch and s = 2. Item rectangles are in points, so each must be
        // multiplied by s before it is compared with pixels.
        const double dpi = 96.0 * zoom / 100.0, s = dpi / 72.0;
        const QImage page = layout.render_page(0, dpi);
        if (zoom == 100) {
            QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
            ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
            page.save(shots.filePath(QStringLiteral("report_page_100.png")), "PNG");
        }
        for (const PageItem& item : items) {
            const QString text = QString::fromLatin1(item.text.c_str()).trimmed();
            // Blank texts and ruled lines have no glyphs to compare, and a blank text would fail
            // the check below that something was drawn.
            if (text.isEmpty() || item.rule != PageItem::Rule::None) continue;
            // The resolution must match the page's as well as the size. A font set in points is
            // scaled by the device's resolution, and with a different one the glyphs would cover
            // other rows.
            QImage alone(page.size(), QImage::Format_RGB32);
            alone.setDotsPerMeterX(page.dotsPerMeterX());
            alone.setDotsPerMeterY(page.dotsPerMeterY());
            alone.fill(Qt::white);
            {
                // The painter's block ends before the pixels are read, so that drawing is finished
                // by then.
                QPainter p(&alone);
                p.setRenderHint(QPainter::TextAntialiasing);
                QFont font(QStringLiteral("Courier New"));
                font.setStyleHint(QFont::Monospace);
                font.setPointSizeF(item.points > 0 ? item.points : ReportLayout::kFontPoints);
                font.setBold(item.bold);
                p.setFont(font);
                const QFontMetricsF fm(font, &alone);
                const double top = item.rect.top() * s, height = item.rect.height() * s;
                // The text's height is centred in the item's box and the baseline lies one ascent
                // below its top. With a box of 24 pixels, an ascent of 14 and a descent of 4, the
                // baseline is (24 - 18) / 2 + 14 = 17 pixels down. The horizontal place matters
                // little, as only rows are compared.
                p.drawText(QPointF(item.rect.left() * s, top + (height - fm.ascent() - fm.descent()) / 2 + fm.ascent()),
                           text);
            }
            // Two pixels more on each side take in the soft edges of glyphs, cut off at the
            // picture's border so that no pixel outside it is read.
            const int left = std::max(0, int(item.rect.left() * s) - 2);
            const int right = std::min(page.width() - 1, int(item.rect.right() * s) + 2);
            // Tells whether row y has a pixel darker than the given grey between the two columns,
            // both included.
            const auto inked = [&](const QImage& img, int y, int from, int to, int below) {
                for (int x = from; x <= to; ++x)
                    if (qGray(img.pixel(x, y)) < below) return true;
                return false;
            };
            std::vector<int> lost;
            int lowest = -1;
            for (int y = 0; y < alone.height(); ++y) {
                // The two limits differ on purpose. A row counts as inked when the text drawn
                // alone is clearly dark there, below 160, while on the page a faint trace below
                // 240 is enough. Small differences in smoothing are then not taken for a lost row.
                if (!inked(alone, y, 0, alone.width() - 1, 160)) continue;
                lowest = y;
                if (!inked(page, y, left, right, 240)) lost.push_back(y);
            }
            // Without ink there would be no rows to compare, and the check below would pass
            // without having tested anything.
            ASSERT_GE(lowest, 0) << "\"" << item.text << "\" drew no ink";
            EXPECT_TRUE(lost.empty()) << "\"" << item.text << "\" lost " << lost.size() << " of its rows on the page, "
                                      << "from row " << (lost.empty() ? 0 : lost.front()) << " (its lowest is "
                                      << lowest << ")";
            if (text.contains(QRegularExpression(QStringLiteral("[gyqpj]")))) ++withDescenders;
        }
    }
    // Makes sure the test met the letters it is about: on average at least five texts with
    // descenders at each of the six zooms.
    EXPECT_GE(withDescenders, 6 * 5);
}
