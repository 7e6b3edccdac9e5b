/*
 * Checks the mapping between paper numbers and Qt page sizes in both directions. Several numbers
 * can name one sheet (9, 55 and 77 all give A4), so the way back settles on the lowest of them. A
 * sheet without a number goes back to kPaperUser, and kPaperUser itself gives no sheet. The last
 * test holds the table against Qt's own reading of the same numbers.
 */
#include <gtest/gtest.h>

#include <QSizeF>

#include "platform/print/paper_sizes.h"

using print::kPaperUser;
using print::page_size_of_paper;
using print::paper_of_page;
using print::paper_of_page_size;

TEST(PaperSizes, NumbersGiveTheirSheets) {
    struct Case { int paper; QPageSize::PageSizeId id; };
    const Case cases[] = {
        {1, QPageSize::Letter},      {5, QPageSize::Legal},      {8, QPageSize::A3},
        {9, QPageSize::A4},          {10, QPageSize::A4Small},   {11, QPageSize::A5},
        {12, QPageSize::JisB4},      {13, QPageSize::JisB5},     {14, QPageSize::Folio},
        {20, QPageSize::Envelope10}, {27, QPageSize::EnvelopeDL}, {42, QPageSize::B4},
        {55, QPageSize::A4},         {66, QPageSize::A2},        {70, QPageSize::A6},
        {77, QPageSize::A4},         {118, QPageSize::EnvelopePrc10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        // Asserted, not expected: the next line dereferences the optional, which must not be
        // empty.
        ASSERT_TRUE(page_size_of_paper(c.paper).has_value());
        EXPECT_EQ(*page_size_of_paper(c.paper), c.id);
    }
}

TEST(PaperSizes, UnknownNumbersGiveNothing) {
    for (int paper : {0, -1, 48, 49, 119, kPaperUser, 65535}) {
        SCOPED_TRACE(paper);
        EXPECT_FALSE(page_size_of_paper(paper).has_value());
    }
}

TEST(PaperSizes, SheetsGoBackToTheirFirstNumber) {
    struct Case { QPageSize::PageSizeId id; int paper; };
    const Case cases[] = {
        {QPageSize::A4, 9},      {QPageSize::Letter, 1},  {QPageSize::Tabloid, 3},
        {QPageSize::A4Small, 10}, {QPageSize::JisB5, 13}, {QPageSize::A2, 66},
        {QPageSize::ExecutiveStandard, 7},
        {QPageSize::Custom, kPaperUser}, {QPageSize::A0, kPaperUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        EXPECT_EQ(paper_of_page_size(c.id), c.paper);
    }
}

TEST(PaperSizes, EveryKnownNumberRoundTripsToTheSameSheet) {
    for (int paper = 1; paper <= 300; ++paper) {
        const auto id = page_size_of_paper(paper);
        if (!id) continue;
        SCOPED_TRACE(paper);
        // For 55 the sheet is A4 and the way back gives 9, which is not above 55 and yields A4
        // again.
        const int back = paper_of_page_size(*id);
        EXPECT_LE(back, paper);
        EXPECT_EQ(page_size_of_paper(back), id);
    }
}

TEST(PaperSizes, PageBySizeOrUserDefined) {
    EXPECT_EQ(paper_of_page(QPageSize(QSizeF(210, 297), QPageSize::Millimeter)), 9);
    EXPECT_EQ(paper_of_page(QPageSize(QPageSize::Legal)), 5);
    // ExactMatch keeps Qt from snapping the odd size to a nearby standard sheet.
    EXPECT_EQ(paper_of_page(QPageSize(QSizeF(123, 77), QPageSize::Millimeter, QString(),
                                      QPageSize::ExactMatch)),
              kPaperUser);
    // A default-constructed QPageSize is invalid and takes the same fallback.
    EXPECT_EQ(paper_of_page(QPageSize()), kPaperUser);
}

// The sheets agree with the print system's own reading of the numbers, except the
// C, D and E sheets, which are the ANSI sizes (17 x 22 inches ...), not the
// architectural ones.
TEST(PaperSizes, AgreesWithQtOnThePlainNumbers) {
    for (int paper = 1; paper <= 118; ++paper) {
        SCOPED_TRACE(paper);
        // Where Qt answers Custom there is nothing to compare, so the table may know numbers that
        // Qt does not.
        if (QPageSize::id(paper) == QPageSize::Custom || (paper >= 24 && paper <= 26)) continue;
        EXPECT_EQ(page_size_of_paper(paper), QPageSize::id(paper));
    }
}
