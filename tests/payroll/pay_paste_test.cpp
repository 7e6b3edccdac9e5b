// The clipboard reader of the payroll and holiday-allowance pastes: amounts in the
// program's display, plain digits and unmistakable spreadsheet grouping; lines refused
// by number when a value is not an amount, could be read two ways, has decimals or is
// too wide; the lines of the remark paste.

#include <gtest/gtest.h>

#include "payroll/pay_paste.h"

using namespace payroll;

TEST(PayPaste, AmountsReadOneWayOnly) {
    struct Case {
        const char* cell;
        bool minus;
        bool ok;
        int64_t value;
    };
    const Case cases[] = {
        {"2500000", false, true, 2500000},     {"2.500.000", false, true, 2500000},
        {"2.500", false, true, 2500},          {"2.500.000,00", false, true, 2500000},
        {"2,500,000", false, true, 2500000},   {"2,500,000.00", false, true, 2500000},
        {"1,250.00", false, true, 1250},       {"  150000 ", false, true, 150000},
        {"Rp 750.000", false, true, 750000},   {"", false, true, 0},
        {"0", false, true, 0},                 {"-125000", true, true, -125000},
        {"-1.250", true, true, -1250},         {"999999999", false, true, 999999999},
        // refused
        {"1,250", false, false, 0},            // thousands or decimals
        {"1.25", false, false, 0},             // a fraction in a spreadsheet, 125 nowhere
        {"1,5", false, false, 0},              // decimals on a whole amount
        {"2.500.000,50", false, false, 0},     // decimals on a whole amount
        {"12.34.567", false, false, 0},        // groups not of three
        {"abc", false, false, 0},              {"750000 net", false, false, 0},
        {"-125000", false, false, 0},          // no minus in this column
        {"1000000000", false, false, 0},       // ten digits
        {"1.000.000.000", false, false, 0},    {"-100000000", true, false, 0},
        {"1.2.3", false, false, 0},            {"Rp", false, false, 0},
    };
    for (const Case& c : cases) {
        const PasteAmount a = paste_amount(c.cell, c.minus);
        EXPECT_EQ(a.ok, c.ok) << c.cell;
        if (c.ok) {
            EXPECT_EQ(a.value, c.value) << c.cell;
        } else {
            EXPECT_FALSE(a.english.empty()) << c.cell;
            EXPECT_FALSE(a.indonesian.empty()) << c.cell;
        }
    }
}

TEST(PayPaste, LinesOfEveryEndingAndTheLastOneWithoutAnEnd) {
    EXPECT_EQ(paste_lines("a\r\nb\nc", false), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(paste_lines("a\r\n\r\n \t\r\nb\r\n", false), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(paste_lines("a\r\n\r\nb\r\n", true), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(paste_lines("", true).empty());
}

TEST(PayPaste, AmountLinesFillTheListedColumnsAndARefusedLineIsNamed) {
    // Tabs and empty cells: an empty cell is 0, surplus cells are left out, trailing
    // empty columns are no values.
    const PastePlan p = paste_amount_plan("150000\t2.000.000\t\t100000\t9\r\n\r\n75000\t\t\r\n", 4);
    ASSERT_TRUE(p.ok()) << p.message(true);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p.rows[0], (std::vector<int64_t>{150000, 2000000, 0, 100000}));
    EXPECT_EQ(p.rows[1], (std::vector<int64_t>{75000}));

    // The third line of the clipboard (counting the blank one) is refused: nothing.
    const PastePlan bad = paste_amount_plan("100000\r\n\r\n1,250\t5\r\n300000\r\n", 4);
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.badLine, 3);
    EXPECT_TRUE(bad.rows.empty());
    EXPECT_NE(bad.message(true).find("Line 3"), std::string::npos);
    EXPECT_NE(bad.message(false).find("Baris 3"), std::string::npos);
    // The refused value itself is not repeated in the message.
    EXPECT_EQ(bad.message(true).find("1,250"), std::string::npos);

    const PastePlan wide = paste_amount_plan("1234567890\r\n", 4);
    EXPECT_EQ(wide.badLine, 1);
}

TEST(PayPaste, SingleAmountAndRemarkLines) {
    // Manual tax: a minus is allowed, a non-number line refuses the paste (it does not
    // switch the manual tax on with 0).
    const PastePlan tax = paste_single_plan("-25.000\tignored\r\n50000\r\n", true);
    ASSERT_TRUE(tax.ok());
    EXPECT_EQ(tax.rows, (std::vector<std::vector<int64_t>>{{-25000}, {50000}}));
    EXPECT_EQ(paste_single_plan("50000\r\nnone\r\n", true).badLine, 2);
    // Holiday allowance without a final line end: its last line counts.
    const PastePlan thr = paste_single_plan("1.000.000\r\n2.000.000\r\n3.000.000", false);
    EXPECT_EQ(thr.size(), 3u);

    const PastePlan notes = paste_text_plan("first\r\n\r\n" + std::string(120, 'x') + "\r\nlast", 100);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes.texts[1], "");  // an empty line empties that row's remark
    EXPECT_EQ(notes.texts[2].size(), 100u);
    EXPECT_EQ(notes.texts[3], "last");
}
