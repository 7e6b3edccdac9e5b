// The journal line buffer: widths from the tables, a new journal's two lines, the
// check that counts live lines only, totals and loading a stored journal.
#include "journal_fixture.h"

namespace {

using S = journal::JournalLineServer;

// Fills a BASJURNALRINCIAN buffer by hand, by its reset or from a stored journal, then compares
// its fields, line check and totals. Fields are addressed by the constants of S, records from 1.
// Built without arguments, the buffer needs the tables opened first; built with LineWidths, it is
// used here without them. Messages of the check gather in rec.boxes.
class LineBufferTest : public JournalTest {};

TEST_F(LineBufferTest, WidthsComeFromTheOpenTables) {
    open();
    BASJURNALRINCIAN b;
    EXPECT_EQ(b.FIELDINFO(S::CATATAN).len, 1500);  // the line table's note, whatever edit is used
    EXPECT_EQ(b.FIELDINFO(S::MASTER_ID).len, 15);
    EXPECT_EQ(b.FIELDINFO(S::PERKIR_MU).len, 5);
    EXPECT_EQ(b.FIELDINFO(S::DEBET_3).dec, 4);
}

TEST_F(LineBufferTest, ResetLeavesADebitAndACreditLine) {
    BASJURNALRINCIAN b(journal::LineWidths{});
    b.APPEND();
    b.RESETAWAL();
    ASSERT_EQ(b.LASTREC(), 2u);
    EXPECT_EQ(b.num_at(1, S::DBCR), rt::Decimal(1));
    EXPECT_EQ(b.num_at(2, S::DBCR), rt::Decimal(2));
    EXPECT_EQ(b.num_at(2, S::MAUANG_ID), rt::Decimal(1));
    EXPECT_EQ(b.num_at(2, S::KURS), rt::Decimal(1));
    const journal::Totals t = b.HITUNGTOTAL3();
    EXPECT_TRUE(t.debit.is_zero() && t.credit.is_zero());
    // Both lines are still blank, and blank lines do not count, so the check finds too few; it
    // says so by its result, without a message box.
    EXPECT_EQ(b.check_all_lines(nullptr), journal::LinesCheck::TooFewLines);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(LineBufferTest, OnlyLiveLinesCountAndTotal) {
    struct Case {
        const char* name;
        std::vector<LineSpec> lines;
        // Record numbers in the buffer, handed to GOTO, not accounts. In the third case record 3
        // is left out, so the credit is 100 and not 200, and records 1 and 4 are the two lines the
        // check needs.
        std::vector<uint32_t> deleted;
        journal::LinesCheck check;
        double debit, credit;
    };
    const std::vector<Case> cases = {
        {"two valid", {{1, 100, 0}, {2, 0, 100}}, {}, journal::LinesCheck::Ok, 100, 100},
        {"valid and deleted", {{1, 100, 0}, {2, 0, 100}}, {2}, journal::LinesCheck::TooFewLines, 100, 0},
        {"valid, blank and deleted", {{1, 100, 0}, {0, 0, 0}, {3, 0, 100}, {2, 0, 100}}, {3},
         journal::LinesCheck::Ok, 100, 100},
        {"deleted line without amounts is not checked", {{1, 100, 0}, {2, 0, 100}, {3, 0, 0}}, {3},
         journal::LinesCheck::Ok, 100, 100},
        {"invalid line", {{1, 100, 0}, {2, 0, 0}}, {}, journal::LinesCheck::LineFailed, 100, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BASJURNALRINCIAN b(journal::LineWidths{});
        fill(b, k.lines);
        for (uint32_t r : k.deleted) {
            b.GOTO(r);
            b.FIELDPUT(S::HAPUS, true);
        }
        b.GOTO(1);
        EXPECT_EQ(b.check_all_lines(nullptr), k.check);
        EXPECT_EQ(b.RECNO(), 1u);
        const journal::Totals t = b.HITUNGTOTAL3();
        EXPECT_EQ(t.debit, rt::Decimal::from_double(k.debit));
        EXPECT_EQ(t.credit, rt::Decimal::from_double(k.credit));
    }
    // The boxes are not cleared between the cases: one box in all means that the invalid line
    // alone gave a message and TooFewLines gave none.
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Record bermasalah: \r\nNo. 2. Anda belum mengisi nilai Debet/Kredit !");
}

// A line whose typed code found no account is not left out: the save is refused with
// its number and code, not with "at least two lines".
TEST_F(LineBufferTest, ALineWithAnUnknownCodeIsNamedByTheCheck) {
    BASJURNALRINCIAN b(journal::LineWidths{});
    fill(b, {{1, 100, 0}, {0, 0, 100}});
    b.GOTO(2);
    b.FIELDPUT(S::PERKIR_KD, std::string("9-999"));
    b.FIELDPUT(S::PERKIR_NM, std::string("Kode Perkiraan ini tidak ada !"));
    EXPECT_EQ(b.check_all_lines(nullptr), journal::LinesCheck::LineFailed);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Record bermasalah: \r\nNo. 2. 9-999: Kode Perkiraan ini tidak ada !");
    // Marked for deletion it is no line of the journal.
    rec.clear();
    // The check has left the buffer on record 2, where GOTO put it, so the mark falls on the line
    // with the unknown code.
    b.FIELDPUT(S::HAPUS, true);
    EXPECT_EQ(b.check_all_lines(nullptr), journal::LinesCheck::TooFewLines);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(LineBufferTest, LoadSpreadsStoredLinesOverTheirColumns) {
    open();
    ASSERT_EQ(save(draft("L-1"), {{plain[0], 250, 0, "first"}, {plain[1], 0, 250, "second"}}), JOURNALSAVERESULT::SAVED);
    BASJURNALRINCIAN b;
    ASSERT_EQ(b.LOADJURNAL("G_JURNEX", lastId), 2);
    // A stored line keeps its side as a flag; loading turns it into columns, so the debit of 250
    // fills DEBET, leaves KREDIT zero and sets DBCR to 1, while the credit gets 2.
    EXPECT_EQ(b.num_at(1, S::DEBET), rt::Decimal(250));
    EXPECT_EQ(b.num_at(1, S::KREDIT), rt::Decimal());
    EXPECT_EQ(b.num_at(1, S::DBCR), rt::Decimal(1));
    EXPECT_EQ(b.num_at(2, S::KREDIT_3), rt::Decimal(250));
    EXPECT_EQ(b.num_at(2, S::DBCR), rt::Decimal(2));
    EXPECT_EQ(b.num_at(2, S::PERKIR_ID), rt::Decimal::from_double(plain[1]));
    // The account's display code ("1.1100"), as typed in the grid.
    const std::string code = rt::alltrim(grid::str(b.value_at(2, S::PERKIR_KD)));
    ASSERT_EQ(code.size(), 6u) << code;
    EXPECT_EQ(code[1], '.');
    EXPECT_EQ(rt::rtrim(grid::str(b.value_at(2, S::CATATAN))), "second");
    const auto stored = JOURNALLIVELINES("G_JURNEX", lastId);
    // RECORD keeps the line's record number in the table, not its place in the buffer; stored[1]
    // matches buffer record 2, as both hold the lines in the same order.
    EXPECT_EQ(b.num_at(2, S::RECORD), rt::Decimal(static_cast<int64_t>(stored[1].recno)));
    EXPECT_EQ(b.num_at(2, S::MASTER_ID), rt::Decimal::from_double(lastId));
}

}  // namespace
