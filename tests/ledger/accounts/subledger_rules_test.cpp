// Sub-ledger code proposal and the checks of typed codes and names.

#include <gtest/gtest.h>

#include "ledger/accounts/subledger_rules.h"
#include "util/globals.h"

namespace {

// Rows get NAMA "N <code>" and NAMA_ENG "E <code>", and the name test below relies on those
// prefixes: "n a0002" has to meet the second row's NAMA. HAPUS keeps its default here, and tests
// that need a marked row set it afterwards.
std::vector<SUBLEDGERROW> rows(std::initializer_list<const char*> codes) {
    std::vector<SUBLEDGERROW> r;
    for (const char* c : codes) {
        SUBLEDGERROW row;
        row.KODE = c;
        row.NAMA = std::string("N ") + c;
        row.NAMA_ENG = std::string("E ") + c;
        r.push_back(row);
    }
    return r;
}

TEST(SubledgerRules, ProposalIsHighestPlusOneOrNothing) {
    struct Case {
        std::vector<SUBLEDGERROW> rows;
        const char* expected;
    };
    const Case cases[] = {
        {rows({"A0009"}), "A0010"},
        {rows({"C0099"}), "C0100"},
        {rows({"A0005", "A0002"}), "A0006"},           // out of order: never a code already there
        {rows({"A0001", "A0007", "A0003"}), "A0008"},  // gaps are not filled
        {rows({"A0003", "B0009", "A0001"}), "A0004"},  // only the last row's prefix counts
        {rows({"A9999"}), ""},                         // overflow: nothing rather than A1000
        {rows({"99999"}), ""},
        {rows({"ABCDE"}), ""},
        {rows({""}), ""},
        {{}, ""},
        {rows({"a0001 "}), "A0002"},
    };
    // The failure text names the last row's code. The empty case is guarded because back() on an
    // empty vector is undefined.
    for (const Case& c : cases) EXPECT_EQ(SUBLEDGERPROPOSE(c.rows, 5), c.expected) << (c.rows.empty() ? "" : c.rows.back().KODE);
}

TEST(SubledgerRules, TypedCodeChecks) {
    LANGUAGESET(2);
    const auto r = rows({"A0001", "A0002"});
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"", "Code must be filled !"},
        {"00000", "Code 00000 cannot be used, it's a Default Code Sub Ledger !"},
        {"0000", "Code must be filled fully !"},
        {"a0002", "This Code already exist !"},
        {"A0001", ""},  // its own code
        {"A0003", ""},
    };
    // The 0 is the index of the row being edited, so "A0001" passes as that row's own code, while
    // "a0002" meets the second row whatever its letter case.
    for (const Case& c : cases) EXPECT_EQ(SUBLEDGERCODEERROR(r, 0, c.typed, 5), c.message) << c.typed;
    LANGUAGESET(1);
    EXPECT_EQ(SUBLEDGERCODEERROR(r, 0, "00000", 5),
              "Kode 00000 tidak boleh dipakai, ini adalah Kode Default Sub Ledger !");
    // The language is a global setting, so it is put back before the next test runs.
    globals_reset_for_tests();
}

TEST(SubledgerRules, NamesAreUniqueWithinTheBufferEvenWhenMarked) {
    LANGUAGESET(2);
    auto r = rows({"A0001", "A0002"});
    // A row marked in HAPUS still holds its name, so row 0 cannot take it before the buffer is
    // saved.
    r[1].HAPUS = true;
    EXPECT_EQ(SUBLEDGERNAMEERROR(r, 0, "n a0002", false), "This name already exist !");
    EXPECT_EQ(SUBLEDGERNAMEERROR(r, 0, "N A0002", true), "");  // the other field
    EXPECT_EQ(SUBLEDGERNAMEERROR(r, 0, "  ", false), "Name must be filled !");
    globals_reset_for_tests();
}

TEST(SubledgerRules, SaveChecksReservedShortAndRepeatedCodes) {
    LANGUAGESET(2);
    auto r = rows({"A0001", "00000", "A01", "a0001", "B0001"});
    r[4].HAPUS = true;  // not kept: never checked
    // Four of the five rows are kept. "00000" is reserved, "A01" has 3 of the 5 characters, and
    // "a0001" repeats the first row once case is ignored. The error falls on the later of the two
    // equal codes and shows it in capitals.
    const auto errors = SUBLEDGERSAVEERRORS(r, true, 5, "", 0);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Sub Ledger code 00000: 00000 is the Default Code Sub Ledger !");
    EXPECT_EQ(errors[1], "Sub Ledger code A01: must be filled fully !");
    EXPECT_EQ(errors[2], "Sub Ledger code A0001: already exist !");
    EXPECT_TRUE(SUBLEDGERSAVEERRORS(r, false, 5, "", 0).empty());  // none kept
    EXPECT_EQ(SUBLEDGERCOUNT(r, true), 4u);
    globals_reset_for_tests();
}

}  // namespace
