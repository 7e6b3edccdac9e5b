// The tax-rate form's body and headers byte for byte, and the reading of rate pages:
// numbers, groups of three, labels, upper-case tags, unclosed tags, empty and failed
// replies, and a number too large for its field.

#include <gtest/gtest.h>

#include "ledger/currency/taxrate_form.h"

namespace {

std::string row(const std::string& a, const std::string& b) {
    return "<tr><td><img src=\"f.png\"></td><td>" + a + "</td><td>" + b + "</td></tr>\n";
}

std::string d(const char* t) { return rt::Decimal::parse(t)->text(4); }

}  // namespace

TEST(TaxRateForm, DateHeadersAndBody) {
    EXPECT_EQ(KURSPAJAKDATETEXT(Date::fromYmd(2024, 3, 7)), "2024-03-07");
    EXPECT_EQ(KURSPAJAKDATETEXT(Date()), "    -  -  ");
    EXPECT_EQ(KURSPAJAKHEADERS(),
              "Content-Type: multipart/form-data; boundary=--UPLOAD--BOUNDARY--CekKurs--UPLOAD-BOUNDARY--\r\n"
              "Accept: */*\r\n\r\n");
    const std::string b = "--UPLOAD--BOUNDARY--CekKurs--UPLOAD-BOUNDARY--";
    EXPECT_EQ(KURSPAJAKBODY("2024-03-07"), "--" + b + "\r\nContent-Disposition: form-data; name=\"content\"\r\n\r\n"
                                           "browseKurs\r\n--" + b +
                                           "\r\nContent-Disposition: form-data; name=\"txtTglKurs\"\r\n\r\n"
                                           "2024-03-07\r\n--" + b + "--\r\n");
}

TEST(TaxRateForm, Numbers) {
    struct Case {
        const char* cell;
        const char* value;
    } cases[] = {{"15.234,56", "15234.56"}, {"2.500.000", "2500000"}, {"12,5 %", "12.5"},
                 {"0,0001", "0.0001"},     {"1,23456", "1.2346"},    {"99.999.999.999.999,9999", "99999999999999.9999"}};
    for (const Case& c : cases) {
        rt::Decimal v;
        ASSERT_TRUE(KURSPAJAKNUMBER(c.cell, v)) << c.cell;
        EXPECT_EQ(v.text(4), d(c.value)) << c.cell;
    }
    rt::Decimal v;
    EXPECT_FALSE(KURSPAJAKNUMBER("100.000.000.000.000", v));  // 15 integer digits do not fit N 19.4
    EXPECT_FALSE(KURSPAJAKNUMBER("99999999999999999999999999", v));
}

TEST(TaxRateForm, SevenRowsGiveThreeGridRows) {
    std::string page = "<html><table>";
    for (int i = 1; i <= 7; ++i) page += row(std::to_string(i) + " CUR", std::to_string(i) + ".000,5");
    page += "</table></html>";
    const KURSPAJAKPAGE p = KURSPAJAKPARSE(page);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_TRUE(p.usable());
    EXPECT_EQ(p.rows[0][0].valuta, "1 CUR");
    EXPECT_EQ(p.rows[0][2].value.text(4), d("3000.5"));
    EXPECT_EQ(p.rows[1][1].valuta, "5 CUR");
    EXPECT_EQ(p.rows[2][0].valuta, "7 CUR");
    EXPECT_EQ(p.rows[2][0].value.text(4), d("7000.5"));
    EXPECT_TRUE(p.rows[2][1].valuta.empty());
    EXPECT_TRUE(p.rows[2][1].value.is_zero());
}

TEST(TaxRateForm, OneOrThreeRateCellsAndLabels) {
    const std::string page =
        "<tr><td>No Skep</td><td>KMK-1</td></tr>"
        "<tr><td>Tgl Skep :</td><td>1 Maret 2024</td></tr>"
        "<tr><td>Periode</td><td>6 Maret 2024 - 12 Maret 2024</td></tr>"
        "<tr><td>1 USD</td></tr>"                                   // one rate cell: overwritten next
        "<tr><td>2 SGD</td><td>11.500,00</td><td>9</td></tr>"       // three: the next group stays empty
        "<tr><td>3 JPY</td><td>&nbsp;104,5&nbsp;</td></tr>"
        "<TR><TD>4 EUR</TD><TD>17.000</TD></TR>";                   // upper-case tags are no rows
    const KURSPAJAKPAGE p = KURSPAJAKPARSE(page);
    EXPECT_EQ(p.noSkep, "KMK-1");
    EXPECT_EQ(p.tglSkep, "1 Maret 2024");
    EXPECT_EQ(p.periode, "6 Maret 2024 - 12 Maret 2024");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0][0].valuta, "2 SGD");
    EXPECT_EQ(p.rows[0][0].value.text(4), d("11500"));
    EXPECT_TRUE(p.rows[0][1].valuta.empty());
    EXPECT_EQ(p.rows[0][2].valuta, "3 JPY");
    EXPECT_EQ(p.rows[0][2].value.text(4), d("104.5"));
}

TEST(TaxRateForm, BrokenAndEmptyPagesEnd) {
    EXPECT_FALSE(KURSPAJAKPARSE("").usable());
    const KURSPAJAKPAGE failed = KURSPAJAKPARSE("FORM_ERROR: Connect error");
    EXPECT_TRUE(failed.rows.empty());
    EXPECT_TRUE(failed.noSkep.empty());
    // No closing tags: the rest of the text is the row, then the cell.
    const KURSPAJAKPAGE open = KURSPAJAKPARSE("<tr><td>1 USD</td><td>15.000,5");
    ASSERT_EQ(open.rows.size(), 1u);
    EXPECT_EQ(open.rows[0][0].value.text(4), d("15000.5"));
    for (const char* t : {"<tr", "<tr>", "<tr><td", "<tr><td>", "<td>1</td>", "<tr><td x", "<tr></tr><tr>",
                          "<tr><td>1<td>2<td>3"})
        (void)KURSPAJAKPARSE(t);  // ends without fault
    // A rate too large for its field makes the page unusable.
    const KURSPAJAKPAGE big = KURSPAJAKPARSE(row("1 USD", "1.000.000.000.000.000"));
    EXPECT_TRUE(big.malformed);
    EXPECT_FALSE(big.usable());
}
