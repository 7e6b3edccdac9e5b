/*
 * Checks that index key and FOR condition texts compile into CompiledExpr objects and give exact
 * results over raw DBF record bytes. One shared schema supplies field widths and offsets. Rec
 * fills a byte buffer by field name, and its rec() lends that buffer to an evaluator as an
 * ExprRecord. The table-driven tests compile a text, evaluate it on the row from liveRow (changed
 * where a case asks for it) and compare key bytes, text, type or truth value, with SCOPED_TRACE
 * naming the expression that failed. The later tests compare rounding with the runtime's own
 * Str(), then check error messages and positions, random texts and very deep nesting.
 */
#include "platform/tables/expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/runtime_settings.h"

namespace {

// One record layout holding every field the system's index keys and
// conditions name (widths as the tables define them).
SimpleExprSchema makeSchema() {
    // Order matters here: ID must stay first and KODE second, because the tests reach them as
    // FIELDGET(1) and FIELDGET(2). The last number of a row is the offset, left at 0 since the
    // schema lays the fields out one after another behind the deletion flag byte. The alias G_TEST
    // is what the alias tests match against.
    return SimpleExprSchema({
        {"ID", 'N', 6, 0, 0},
        {"KODE", 'C', 5, 0, 0},
        {"NAMA", 'C', 50, 0, 0},
        {"NAMA_ENG", 'C', 50, 0, 0},
        {"MAUANG_ID", 'N', 2, 0, 0},
        {"GOLONGAN", 'N', 2, 0, 0},
        {"TGL_HAPUS", 'D', 8, 0, 0},
        {"TANGGAL", 'D', 8, 0, 0},
        {"NO", 'C', 10, 0, 0},
        {"CATATAN", 'C', 1500, 0, 0},
        {"DIVISI_ID", 'N', 3, 0, 0},
        {"DBF_VLD", 'C', 4, 0, 0},
        {"PERKIR_ID", 'N', 6, 0, 0},
        {"SUBLED_ID", 'N', 8, 0, 0},
        {"PCOCTR_ID", 'N', 5, 0, 0},
        {"JURN_TGL", 'D', 8, 0, 0},
        {"JURN_NO", 'C', 8, 0, 0},
        {"KARYAW_ID", 'N', 8, 0, 0},
        {"BULAN", 'N', 2, 0, 0},
        {"PTKP", 'N', 2, 0, 0},
        {"BATAS_1", 'N', 12, 0, 0},
        {"NPWP", 'C', 20, 0, 0},
        {"NOKTP", 'C', 20, 0, 0},
        {"NIK", 'C', 15, 0, 0},
        {"TANGGAL_1", 'D', 8, 0, 0},
        {"ACC_TGL", 'D', 8, 0, 0},
        {"BANK_TGL", 'D', 8, 0, 0},
        {"DEBET", 'N', 19, 4, 0},
        {"KREDIT", 'N', 19, 4, 0},
        {"HEADER", 'L', 1, 0, 0},
        {"JUDUL", 'C', 30, 0, 0},
        {"TGL_BELI", 'D', 8, 0, 0},
    }, true, "G_TEST");
}

// A record buffer filled through field names, stored as a DBF keeps them.
class Rec {
public:
    // The buffer starts as all blanks, which is a live record (flag byte blank) whose fields are
    // empty. Fields that a test never sets therefore read as an empty date, zero or blank text.
    explicit Rec(const SimpleExprSchema& s) : s_(s), buf_(static_cast<size_t>(s.recordLength()), ' ') {}

    // Cuts the value to the field width and pads it with blanks, so the whole field is replaced.
    // An empty string clears it: c("KODE", "") writes five blanks.
    Rec& c(const std::string& name, const std::string& v) {
        const ExprField& f = fld(name);
        std::string t = v.substr(0, static_cast<size_t>(f.length));
        t.resize(static_cast<size_t>(f.length), ' ');
        std::memcpy(&buf_[static_cast<size_t>(f.offset)], t.data(), t.size());
        return *this;
    }
    // Writes the number right-justified with the field's own decimals, so 123 in ID (N 6) becomes
    // "   123" and 1500.25 in DEBET (N 19.4) ends in "1500.2500". The value must fit the field, as
    // exactly f.length characters are copied from the formatted text and a longer text would lose
    // its last digits.
    Rec& n(const std::string& name, double v) {
        const ExprField& f = fld(name);
        char tmp[64];
        std::snprintf(tmp, sizeof tmp, "%*.*f", f.length, f.decimals, v);
        std::memcpy(&buf_[static_cast<size_t>(f.offset)], tmp, static_cast<size_t>(f.length));
        return *this;
    }
    // Stores the bytes without padding or formatting, which lets a test plant contents that n()
    // and c() can't produce. A text shorter than the field leaves the field's remaining bytes as
    // they were, and a longer one is cut so that it can't run into the next field.
    Rec& raw(const std::string& name, const std::string& text) {  // exact field bytes
        const ExprField& f = fld(name);
        std::memcpy(&buf_[static_cast<size_t>(f.offset)], text.data(),
                    std::min(text.size(), static_cast<size_t>(f.length)));
        return *this;
    }
    // Eight blanks are the stored form of an empty date, and they pass through here unchanged.
    // Nothing checks that the text is a real date.
    Rec& d(const std::string& name, const std::string& yyyymmdd) { return raw(name, yyyymmdd); }
    Rec& l(const std::string& name, char v) { return raw(name, std::string(1, v)); }
    // Byte 0 of a record is the deletion flag, '*' for deleted and blank for live. It is
    // independent of TGL_HAPUS, which is an ordinary date field.
    Rec& deleted(bool del = true) {
        buf_[0] = del ? '*' : ' ';
        return *this;
    }
    // The result points into buf_ and copies nothing, so this Rec must outlive it. Later changes
    // to the row show through a record handed out earlier.
    ExprRecord rec(uint32_t recno = 1) const { return ExprRecord{buf_.data(), recno}; }

private:
    // A misspelt field name in a test throws here; without the check the negative index would go
    // on to field().
    const ExprField& fld(const std::string& name) const {
        const int i = s_.fieldIndex(name);
        if (i < 0) throw std::runtime_error("test schema lacks " + name);
        return s_.field(i);
    }
    // Held by reference, so the schema has to live longer than the row. The shared schema() does,
    // being a static.
    const SimpleExprSchema& s_;
    std::string buf_;
};

// A typical live account / journal row.
Rec liveRow(const SimpleExprSchema& s) {
    // TGL_HAPUS and BANK_TGL are left unset on purpose of the cases below: the live condition
    // needs an empty TGL_HAPUS, and the key with BANK_TGL expects eight blanks. Several texts hold
    // lower-case letters so that the effect of Upper() is visible, and changing a value here
    // changes expected results throughout the tests.
    Rec r(s);
    r.n("ID", 123)
        .c("KODE", "1a234")
        .c("NAMA", "Kas Besar")
        .c("NAMA_ENG", "Petty cash")
        .n("MAUANG_ID", 1)
        .n("GOLONGAN", 4)
        .d("TANGGAL", "20240307")
        .c("NO", "jv-001")
        .c("CATATAN", "Pembayaran listrik bulan Maret 2024 dan air")
        .n("DIVISI_ID", 7)
        .c("DBF_VLD", "KVRL")
        .n("PERKIR_ID", 1101)
        .n("SUBLED_ID", 42)
        .n("PCOCTR_ID", 9)
        .d("JURN_TGL", "20240307")
        .c("JURN_NO", "jv-001")
        .n("KARYAW_ID", 15)
        .n("BULAN", 3)
        .n("PTKP", 6)
        .n("BATAS_1", 5400001)
        .c("NPWP", "01.234.567.8-901.000")
        .c("NOKTP", "3171xx")
        .c("NIK", "e-0042")
        .d("TANGGAL_1", "20240115")
        .d("ACC_TGL", "20240131")
        .n("DEBET", 1500.25)
        .n("KREDIT", 0)
        .l("HEADER", 'F')
        .c("JUDUL", "Gaji")
        .d("TGL_BELI", "20230701");
    return r;
}

// Built once on first use and shared from then on, so rows that keep a reference to it stay valid
// for the whole run.
const SimpleExprSchema& schema() {
    static const SimpleExprSchema s = makeSchema();
    return s;
}

// ---------------------------------------------------------------------------
// The key expressions of the system's index definitions.

struct KeyCase {
    // The text is compiled as it stands, including names in mixed case such as Tanggal, which have
    // to find the field TANGGAL.
    const char* expr;
    const char* key;  // expected key bytes for liveRow (padded to keyLength)
    // Checked apart from the key itself because the length is known from compiling alone, before
    // any record is read.
    int keyLength;
};

// Each key's length is the sum of its parts. For PERKIR_ID, SUBLED_ID, JURN_TGL and JURN_NO that
// is 6 + 8 + 8 + 8 = 30: "001101", "00000042", "20240307" and "JV-001  ". Zero padding makes
// numbers sort as text in numeric order, and trailing blanks of a field stay in the key so that
// the next part starts at a fixed place.
TEST(ExprKeys, SystemKeyExpressionsGiveTheDocumentedKeys) {
    const KeyCase cases[] = {
        {"Upper(NAMA)", "KAS BESAR                                         ", 50},
        {"Upper(KODE)", "1A234", 5},
        {"Upper(NO)", "JV-001    ", 10},
        {"Upper(NPWP)", "01.234.567.8-901.000", 20},
        {"Upper(NOKTP)", "3171XX              ", 20},
        {"Upper(NIK)", "E-0042         ", 15},
        {"Upper(Left(CATATAN,30))", "PEMBAYARAN LISTRIK BULAN MARET", 30},
        {"Left(KODE,1)+'.'+Right(KODE,4)", "1.a234", 6},
        {"PadL(KARYAW_ID,8,'0')+PadL(BULAN,2,'0')", "0000001503", 10},
        {"PadL(MAUANG_ID,2,'0')+PadL(BULAN,2,'0')", "0103", 4},
        {"Upper(NAMA)+PadL(MAUANG_ID,2,'0')",
         "KAS BESAR                                         01", 52},
        {"Upper(NAMA_ENG)+PadL(MAUANG_ID,2,'0')",
         "PETTY CASH                                        01", 52},
        {"PadL(PERKIR_ID,6,'0')+PadL(DIVISI_ID,3,'0')+PadL(SUBLED_ID,8,'0')",
         "00110100700000042", 17},
        {"PadL(PERKIR_ID,6,'0')+PadL(DIVISI_ID,3,'0')", "001101007", 9},
        {"PadL(BULAN,2,'0')+PadL(PTKP,2,'0')+PadL(BATAS_1,12,'0')", "0306000005400001", 16},
        {"PadL(PERKIR_ID,6,'0')+Upper(KODE)", "0011011A234", 11},
        {"PadL(PERKIR_ID,6,'0')+Upper(NAMA)",
         "001101KAS BESAR                                         ", 56},
        {"PadL(Month(TANGGAL),2,'0')+PadL(ID,15,'0')", "03000000000000123", 17},
        {"Upper(NO)+PadL(Year(Tanggal),4,'0')", "JV-001    2024", 14},
        {"Upper(NO)+PadL(Year(Tanggal),4,'0')+PadL(Month(Tanggal),2,'0')", "JV-001    202403",
         16},
        {"Upper(NO)+PadL(Year(Tanggal),4,'0')+PadL(Month(Tanggal),2,'0')+PadL(Day(Tanggal),2,'0')",
         "JV-001    20240307", 18},
        {"DToS(TANGGAL)+Upper(NO)", "20240307JV-001    ", 18},
        {"PadL(PERKIR_ID,6,'0')+PadL(SUBLED_ID,8,'0')+DToS(JURN_TGL)+Upper(JURN_NO)",
         "0011010000004220240307JV-001  ", 30},
        {"PadL(PCOCTR_ID,5,'0')+DToS(JURN_TGL)+Upper(JURN_NO)", "0000920240307JV-001  ", 21},
        {"PadL(KARYAW_ID,8,'0')+DToS(TANGGAL_1)", "0000001520240115", 16},
        {"DToS(Server:ACC_TGL)+DToS(Server:BANK_TGL)", "20240131        ", 16},
        {"DToS(Server:TANGGAL)+Server:NO", "20240307jv-001    ", 18},
    };
    const Rec row = liveRow(schema());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.expr);
        const CompiledExpr e = CompiledExpr::compile(c.expr, schema());
        // ASSERT ends the test here, since evalKeyChars below is meant for character expressions.
        ASSERT_EQ(e.type(), ExprType::Character);
        EXPECT_EQ(e.keyLength(), c.keyLength);
        // The evaluator returns a view, so it is copied into a string for the comparison.
        EXPECT_EQ(std::string(e.evalKeyChars(row.rec())), c.key);
    }
}

// The length is 50 + 8 + 10 = 68. CATATAN holds 43 characters in this row, so Left(CATATAN,50)
// brings seven blanks along and the date still begins at position 50.
TEST(ExprKeys, LongCatatanKeyIncludesDateAndNumber) {
    const CompiledExpr e =
        CompiledExpr::compile("Upper(Left(CATATAN,50))+DToS(TANGGAL)+Upper(NO)", schema());
    EXPECT_EQ(e.keyLength(), 68);
    // The temporary row lives until the end of this statement, so the key must be copied into a
    // string here. A view kept for the next line could point into a destroyed buffer.
    const std::string key(e.evalKeyChars(liveRow(schema()).rec()));
    EXPECT_EQ(key.substr(0, 50), "PEMBAYARAN LISTRIK BULAN MARET 2024 DAN AIR       ");
    EXPECT_EQ(key.substr(50), "20240307JV-001    ");
}

// A key that is a bare field isn't turned into text. Numeric keys take 8 bytes whatever the field
// width, as ID (6 wide) and DIVISI_ID (3 wide) show, while character keys take the width of the
// field.
TEST(ExprKeys, PlainFieldKeysKeepTheirType) {
    struct C {
        const char* expr;
        ExprType type;
        int keyLength;
    } cases[] = {
        {"ID", ExprType::Numeric, 8},        {"DIVISI_ID", ExprType::Numeric, 8},
        {"TANGGAL", ExprType::Date, 8},      {"TGL_BELI", ExprType::Date, 8},
        {"KODE", ExprType::Character, 5},    {"HEADER", ExprType::Logical, 1},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.expr);
        const CompiledExpr e = CompiledExpr::compile(c.expr, schema());
        EXPECT_EQ(e.type(), c.type);
        EXPECT_EQ(e.keyLength(), c.keyLength);
    }
    const Rec row = liveRow(schema());
    EXPECT_EQ(CompiledExpr::compile("ID", schema()).evalNumber(row.rec()), 123);
    EXPECT_EQ(CompiledExpr::compile("DEBET", schema()).evalNumber(row.rec()), 1500.25);
    EXPECT_EQ(CompiledExpr::compile("TANGGAL", schema()).evalDate(row.rec()),
              Date::fromYmd(2024, 3, 7).julian());
    // BANK_TGL is blank in the live row, and an empty date evaluates to day number 0, which is
    // lower than the day number of a real date.
    EXPECT_EQ(CompiledExpr::compile("BANK_TGL", schema()).evalDate(row.rec()), 0);
    EXPECT_FALSE(CompiledExpr::compile("HEADER", schema()).evalLogical(row.rec()));
}

// DToS() of an empty date gives eight blanks rather than an empty string. That keeps the key
// length constant, and a blank (0x20) is lower than any digit (0x30 and up), so such rows come
// first.
TEST(ExprKeys, EmptyDateSortsBeforeEveryDateInTextKeys) {
    Rec row = liveRow(schema());
    row.d("TANGGAL", "        ");
    const CompiledExpr e = CompiledExpr::compile("DToS(TANGGAL)+Upper(NO)", schema());
    EXPECT_EQ(std::string(e.evalKeyChars(row.rec())), "        JV-001    ");
}

// ---------------------------------------------------------------------------
// FOR conditions of the system's index definitions.

const char* const kLive = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";

// The expression is a std::string because the cases are put together from shared beginnings.
struct CondCase {
    std::string expr;
    // Runs on a fresh copy of the live row before evaluation, so a case states just the difference
    // that should flip the result, or leave it alone.
    std::function<void(Rec&)> change;  // applied to a live row
    bool expected;
};

// Pairs an unchanged row with rows that break one part of a condition, so a part that was ignored
// would show up as a wrong result.
TEST(ExprConditions, SystemConditionsSelectTheDocumentedRows) {
    // This part holds when ID, the first field, is neither zero nor blank and TGL_HAPUS is an
    // empty date.
    const std::string live = kLive;
    const std::string liveKode = live + " .and. !Empty(KODE)";
    const std::string journal =
        live + " .and. !Empty(TANGGAL) .and. DBF_VLD=='KVRL'";
    auto none = [](Rec&) {};
    // The conditions with DIVISI_ID alone don't mention TGL_HAPUS, so a row with that date set is
    // still selected. Likewise the record's deletion flag matters just where the text calls
    // Deleted().
    const std::vector<CondCase> cases = {
        {live, none, true},
        {live, [](Rec& r) { r.n("ID", 0); }, false},
        {live, [](Rec& r) { r.raw("ID", "      "); }, false},
        {live, [](Rec& r) { r.d("TGL_HAPUS", "20240401"); }, false},
        {liveKode, none, true},
        {liveKode, [](Rec& r) { r.c("KODE", ""); }, false},
        {liveKode + " .and. GOLONGAN == 1", none, false},
        {liveKode + " .and. GOLONGAN == 1", [](Rec& r) { r.n("GOLONGAN", 1); }, true},
        {liveKode + " .and. GOLONGAN == 3", [](Rec& r) { r.n("GOLONGAN", 3); }, true},
        {liveKode + " .and. (GOLONGAN == 4 .or. GOLONGAN == 5)", none, true},
        {liveKode + " .and. (GOLONGAN == 4 .or. GOLONGAN == 5)",
         [](Rec& r) { r.n("GOLONGAN", 2); }, false},
        {"!Empty(FIELDGET(1)) .and. DIVISI_ID > 0", none, true},
        {"!Empty(FIELDGET(1)) .and. DIVISI_ID > 0", [](Rec& r) { r.n("DIVISI_ID", 0); }, false},
        {"!Empty(FIELDGET(1)) .and. DIVISI_ID > 0", [](Rec& r) { r.d("TGL_HAPUS", "20240101"); },
         true},
        {live + " .and. !Empty(NPWP)", [](Rec& r) { r.c("NPWP", ""); }, false},
        {"!Empty(FIELDGET(1))", none, true},
        {journal, none, true},
        {journal, [](Rec& r) { r.c("DBF_VLD", ""); }, false},
        {journal, [](Rec& r) { r.d("TANGGAL", "        "); }, false},
        {journal + " .and. Left(NO,1)!='#'", none, true},
        {journal + " .and. Left(NO,1)!='#'", [](Rec& r) { r.c("NO", "#JV-9"); }, false},
        {journal + " .and. !Empty(CATATAN)", [](Rec& r) { r.c("CATATAN", ""); }, false},
        {live + " .and. PERKIR_ID > 0 .and. SUBLED_ID > 0 .and. PCOCTR_ID > 0", none, true},
        {live + " .and. !Empty(TGL_BELI)", [](Rec& r) { r.d("TGL_BELI", "        "); }, false},
        {live + " .and. !Empty(JUDUL) .and. DIVISI_ID > 0", none, true},
        {"!Empty(Server:ACC_TGL)", none, true},
        {"!Empty(Server:ACC_TGL)", [](Rec& r) { r.d("ACC_TGL", "        "); }, false},
        {"Server:DEBET > 0", none, true},
        {"Server:KREDIT > 0", none, false},
        {".NOT. Deleted() .AND. " + live, none, true},
        {".NOT. Deleted() .AND. " + live, [](Rec& r) { r.deleted(); }, false},
    };
    for (const CondCase& c : cases) {
        SCOPED_TRACE(c.expr);
        // A new row for each case keeps one case's change from leaking into the next.
        Rec row = liveRow(schema());
        c.change(row);
        const CompiledExpr e = CompiledExpr::compileCondition(c.expr, schema());
        EXPECT_EQ(e.matches(row.rec()), c.expected);
    }
}

// The result type is known after parsing, so a text-valued condition is refused when compiled and
// not at the first record.
TEST(ExprConditions, ConditionMustBeLogical) {
    EXPECT_THROW(CompiledExpr::compileCondition("Upper(NAMA)", schema()), ExprError);
    EXPECT_NO_THROW(CompiledExpr::compileCondition("ID > 0", schema()));
}

// ---------------------------------------------------------------------------
// Language rules

struct TextCase {
    const char* expr;
    // Compared with trailing and leading blanks included, so the default width of a number is part
    // of what is checked.
    const char* expected;  // evalAsText
};

// The expected texts fix several rules. Rounding goes by the decimal value: 2.675 is held in
// binary slightly below itself, yet gives 2.68. A number too wide for Str() becomes asterisks, as
// 99.995 rounds to 100.00, six characters for a width of five. PadL cuts a long text on the right,
// so 'abcdef' at 3 is "abc". The "-" operator on texts moves the left side's trailing blanks to
// the end, keeping the total length. Adding a day to an empty date leaves it empty, and two-digit
// years split between 69 (2069) and 70 (1970).
TEST(ExprSemantics, FunctionsAndOperators) {
    const TextCase cases[] = {
        // Str: default width of a field is the field's; computed values 10
        {"Str(ID)", "   123"},
        {"Str(DEBET)", "          1500.2500"},
        {"Str(123)", "       123"},
        {"Str(1500.25, 8)", "    1500"},
        {"Str(1500.5, 8)", "    1501"},
        {"Str(-1500.5, 8)", "   -1501"},
        {"Str(2.675, 6, 2)", "  2.68"},
        {"Str(1.005, 6, 2)", "  1.01"},
        {"Str(-0.001, 6, 2)", " -0.00"},  // sign kept, as the runtime's Str()
        {"Str(99.995, 5, 2)", "*****"},
        {"Str(123456, 5)", "*****"},
        {"Str(12345, 5)", "12345"},
        {"Str(0.5, 1)", "1"},
        {"Str(999.999, 10, 2)", "   1000.00"},
        {"Str(0.0001234, 12, 7)", "   0.0001234"},
        {"Str(ID, 3)", "123"},
        // PadL / PadR
        {"PadL('ab', 5)", "   ab"},
        {"PadR('ab', 5, '.')", "ab..."},
        {"PadL('abcdef', 3, '0')", "abc"},
        {"PadL(-5, 4, '0')", "00-5"},
        {"PadL(DEBET, 12, '0')", "0001500.2500"},
        {"PadL(TANGGAL, 12)", "  07/03/2024"},
        {"PadR(HEADER, 2)", "F "},
        {"PadL(ID, 6, '')", "   123"},
        // Left / Right / SubStr
        {"Left('abc', 0)", ""},
        {"Left('abc', 10)", "abc"},
        {"Right('abc', 2)", "bc"},
        {"Right('abc', -1)", ""},
        {"SubStr('abcdef', 2, 3)", "bcd"},
        {"SubStr('abcdef', 4)", "def"},
        {"SubStr('abcdef', -2)", "ef"},
        {"SubStr('abcdef', 0, 2)", "ab"},
        {"SubStr('abcdef', 7)", ""},
        {"SubStr(KODE, 2, 2)", "a2"},
        // trimming, upper case
        {"Trim('  a  ') + '|'", "  a|"},
        {"RTrim('a  ') + '|'", "a|"},
        {"LTrim('  a  ') + '|'", "a  |"},
        {"AllTrim('  a b  ') + '|'", "a b|"},
        {"Upper('abc\xe9\xe0\xf7\xff\x9a')", "ABC\xc9\xc0\xf7\x9f\x8a"},
        // strings: "+" and "-"
        {"'ab  ' + 'cd'", "ab  cd"},
        {"'ab  ' - 'cd'", "abcd  "},
        {"Trim(NAMA) - ' x'", "Kas Besar x"},
        // numbers and dates
        {"ID + 1", "       124"},
        {"ID - 200", "       -77"},
        {"-ID", "  -123"},
        {"Val('  12.5abc') + 0.25", "     12.75"},
        {"Val('-3')", "        -3"},
        {"Val('x')", "         0"},
        {"Year(TANGGAL)", "      2024"},
        {"Month(TGL_HAPUS)", "         0"},
        {"DToS(TANGGAL + 25)", "20240401"},
        {"DToS(30 + TANGGAL)", "20240406"},
        {"DToS(TANGGAL - 7)", "20240229"},
        {"TANGGAL - TGL_BELI", "       250"},
        {"DToS(TGL_HAPUS + 1)", "        "},
        {"DToS(CToD('31/12/1999'))", "19991231"},
        {"DToS(CToD('1/2/2024'))", "20240201"},
        {"DToS(CToD('29/02/2023'))", "        "},
        {"DToS(CToD('05/06/69'))", "20690605"},
        {"DToS(CToD('05/06/70'))", "19700605"},
        {"DToS(CToD(''))", "        "},
        // IIf and logicals
        {"IIf(ID > 100, 'big', 'small')", "big"},
        {"IIf(ID > 1000, 'big', 'small')", "small"},
        {"IIf(.T., 1, 2)", "         1"},
        {"Empty(0) .and. Empty('') .and. Empty(CToD('')) .and. !Empty(.T.)", "T"},
        {"Empty(' \t\r\n')", "T"},
        {".T. .and. !(.F. .or. .F.)", "T"},
        {"RecNo()", "        77"},
        {"Deleted()", "F"},
        {"field->KODE + g_test->NO", "1a234jv-001    "},
        {"FIELDGET(2)", "1a234"},
    };
    const Rec row = liveRow(schema());
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.expr);
        const CompiledExpr e = CompiledExpr::compile(c.expr, schema());
        // Record number 77 is passed for the RecNo() case; the other expressions don't depend on
        // it.
        EXPECT_EQ(e.evalAsText(row.rec(77)), c.expected);
    }
}

// Except for "==", texts are compared over the length of the right side. 'ABC' against 'AB'
// therefore counts as equal: "=" and ">=" hold, while "!=" and ">" don't. The other way round,
// 'AB' runs out before 'ABC' does and is less. Swapping the two sides of a comparison can thus
// change its result. In the precedence cases, .T. .or. .F. .and. .F. is true because .and. is
// taken first; going left to right would give false.
TEST(ExprSemantics, ComparisonRules) {
    struct C {
        const char* expr;
        bool expected;
    } cases[] = {
        // "=" on text: the left begins with the right (EXACT off)
        {"'ABC' = 'AB'", true},
        {"'AB' = 'ABC'", false},
        {"'ABC' = ''", true},
        {"'' = 'A'", false},
        {"'' = ''", true},
        {"'AB' = 'AB '", false},
        {"'AB ' = 'AB'", true},
        {"'ABC' != 'AB'", false},
        {"'ABC' <> 'ABD'", true},
        {"'ABC' # 'AB'", false},
        // "==" exact
        {"'ABC' == 'AB'", false},
        {"'AB' == 'AB'", true},
        {"'AB ' == 'AB'", false},
        // ordering
        {"'AB' < 'ABC'", true},
        {"'ABC' > 'AB'", false},
        {"'ABC' >= 'AB'", true},
        {"'ABD' > 'ABC'", true},
        {"'a' > 'Z'", true},
        {"'\xe9' > 'z'", true},  // unsigned byte order
        {"'B' <= 'A'", false},
        // numbers, dates, logicals
        {"ID == 123", true},
        {"ID = 123.0", true},
        {"ID != 124", true},
        {"DEBET > 1500.2", true},
        {"-1 < 0", true},
        {"TANGGAL > TGL_BELI", true},
        {"TGL_HAPUS < TANGGAL", true},
        {"TGL_HAPUS == CToD('')", true},
        {"TANGGAL = CToD('07/03/2024')", true},
        {"HEADER == .F.", true},
        {".F. < .T.", true},
        // precedence: .NOT. binds tighter than .AND., which binds tighter than .OR.
        {".T. .or. .F. .and. .F.", true},
        {"!.T. .or. .T.", true},
        {"!(.T. .or. .T.)", false},
        {"1 + 2 = 3 .and. 'a' + 'b' == 'ab'", true},
    };
    const Rec row = liveRow(schema());
    for (const C& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(CompiledExpr::compile(c.expr, schema()).evalLogical(row.rec()), c.expected);
    }
}

// Malformed contents are read as a value and never raise an error: asterisks count as 0, "-0" is
// empty, an impossible date such as 20240230 is an empty date, and a logical byte other than a
// known true letter is false.
TEST(ExprSemantics, StoredFieldFormsAreReadAsTheDbfKeepsThem) {
    struct C {
        const char* field;
        const char* bytes;
        const char* expr;
        const char* expected;
    } cases[] = {
        {"DEBET", "           -12.5000", "Str(DEBET, 8, 2)", "  -12.50"},
        {"DEBET", "                   ", "Empty(DEBET)", "T"},
        {"DEBET", "*******************", "DEBET == 0", "T"},  // overflow text reads as 0
        {"ID", "  -0  ", "Empty(ID)", "T"},
        {"ID", "000042", "ID", "    42"},
        {"HEADER", "T", "HEADER", "T"},
        {"HEADER", "t", "HEADER", "T"},
        {"HEADER", "Y", "HEADER", "T"},
        {"HEADER", "N", "HEADER", "F"},
        {"HEADER", "?", "HEADER", "F"},
        {"HEADER", " ", "HEADER", "F"},
        {"TANGGAL", "2024021x", "Empty(TANGGAL)", "T"},
        {"TANGGAL", "20240230", "Empty(TANGGAL)", "T"},
        {"TANGGAL", "20240229", "DToS(TANGGAL)", "20240229"},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.expr + std::string(" on ") + c.bytes);
        Rec row = liveRow(schema());
        // raw() is needed because n(), for one, would format the value again and wipe out odd
        // forms such as "000042" or "  -0  ".
        row.raw(c.field, c.bytes);
        EXPECT_EQ(CompiledExpr::compile(c.expr, schema()).evalAsText(row.rec()), c.expected);
    }
}

TEST(ExprSemantics, BinaryFieldTypes) {
    SimpleExprSchema s({{"I", 'I', 4, 0, 0}, {"B", 'B', 8, 2, 0}, {"Y", 'Y', 8, 4, 0},
                        {"F", 'F', 10, 3, 0}});
    std::string buf(static_cast<size_t>(s.recordLength()), ' ');
    const int32_t i = -42;
    const double b = 3.25;
    const int64_t y = 123456;  // 12.3456
    // Copied byte by byte because the fields don't sit at aligned addresses; writing through an
    // int32_t pointer at offset 1 would be undefined behaviour.
    std::memcpy(&buf[1], &i, 4);
    std::memcpy(&buf[5], &b, 8);
    std::memcpy(&buf[13], &y, 8);
    std::memcpy(&buf[21], "    -1.500", 10);
    const ExprRecord r{buf.data(), 1};
    EXPECT_EQ(CompiledExpr::compile("I", s).evalNumber(r), -42);
    EXPECT_EQ(CompiledExpr::compile("B", s).evalNumber(r), 3.25);
    // The stored integer counts ten-thousandths. Exact equality can be asked for because 123456 /
    // 10000 rounds to the same double as the literal 12.3456, whereas multiplying by 0.0001 might
    // be off in the last bit.
    EXPECT_EQ(CompiledExpr::compile("Y", s).evalNumber(r), 12.3456);
    EXPECT_EQ(CompiledExpr::compile("F", s).evalNumber(r), -1.5);
    // The padding goes in front of the sign, so -42 becomes "00-42" and not "-0042".
    EXPECT_EQ(CompiledExpr::compile("PadL(I, 5, '0')", s).evalAsText(r), "00-42");
}

// Compares two implementations with each other instead of with written results, which allows
// thousands of values. The values travel as the bytes of a binary field because a literal in the
// expression text would first have to be printed and parsed again.
TEST(ExprSemantics, StrMatchesTheRuntimeStrDigitForDigit) {
    // Index keys and the runtime's own Str() must round alike; a double field
    // feeds the exact values in.
    ASSERT_EQ(rt::decimal_sep(), '.');
    SimpleExprSchema s({{"B", 'B', 8, 0, 0}});
    std::vector<CompiledExpr> strs;
    // strs[dec] is the expression with dec decimals; the comparison loop at the end relies on that
    // index.
    for (int dec = 0; dec <= 6; ++dec)
        strs.push_back(CompiledExpr::compile("Str(B, 30, " + std::to_string(dec) + ")", s));
    // Mostly hand-picked troublemakers: exact halves (0.5, 2.5), decimals that binary can't hold
    // exactly (2.675, 1.005), values that round to zero and whole numbers near the limit of a
    // double's precision. All fit the width of 30: 1e17 with six decimals takes 18 + 1 + 6 = 25
    // characters.
    std::vector<double> values = {0.5,       1.5,          2.5,        -2.5,       2.675,
                                  1.005,     -1.005,       0.045,      9.995,      99999.99999,
                                  1e15 + 0.5, 123456789.125, 4503599627370497.0, 1e-7, -0.0049,
                                  0.1 + 0.2, 1234.5678,    -98765.4321, 1e17,      3e-20};
    // The fixed seed makes every run test the same values, so a failure can be repeated.
    uint64_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {  // a spread of magnitudes and fractions
        // The product is meant to wrap around; for an unsigned 64-bit type that is defined as
        // arithmetic modulo 2^64.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53, so
        // unit lies in [0, 1) without rounding.
        const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
        // Gives an exponent from -4 to 9, since the remainder runs from 0 to 13.
        const int mag = static_cast<int>((seed >> 3) % 14) - 4;
        // Subtracting 0.3 makes roughly three values in ten negative, so both signs are rounded.
        values.push_back((unit - 0.3) * std::pow(10.0, mag));
    }
    // Huge values keep all their integer digits.
    const CompiledExpr wide = CompiledExpr::compile("Str(B, 255, 2)", s);
    // Nine bytes make one record here: the flag byte and the eight bytes of B.
    std::string hbuf(9, ' ');
    // The values are chosen to fit 255 characters. The largest, near 1.8e250, has 251 integer
    // digits and needs 254 with the point and two decimals; a wider one would test overflow
    // instead.
    for (double v : {1e200, -3.5e240, 1.7976931348623157e250, 123456789012345678901234.0}) {
        std::memcpy(&hbuf[1], &v, 8);
        EXPECT_EQ(std::string(wide.evalString({hbuf.data(), 1})), rt::str(v, 255, 2)) << v;
    }
    std::string buf(9, ' ');
    for (double v : values) {
        std::memcpy(&buf[1], &v, 8);
        for (int dec = 0; dec <= 6; ++dec) {
            const std::string ours(strs[static_cast<size_t>(dec)].evalString({buf.data(), 1}));
            // ASSERT stops at the first mismatch, as a rounding error would otherwise be reported
            // for thousands of values.
            ASSERT_EQ(ours, rt::str(v, 30, dec)) << "value " << v << " decimals " << dec;
        }
    }
}

// Shows that the flag is read at evaluation time: the same compiled expression gives another
// answer once row.deleted() has changed byte 0. usesRecordState() tells apart expressions that
// look at more than field contents, which Upper(NAMA) doesn't.
TEST(ExprSemantics, DeletedFlagAndRecordNumber) {
    Rec row = liveRow(schema());
    const CompiledExpr del = CompiledExpr::compile("Deleted()", schema());
    EXPECT_TRUE(del.usesRecordState());
    EXPECT_FALSE(del.evalLogical(row.rec()));
    row.deleted();
    EXPECT_TRUE(del.evalLogical(row.rec()));
    const CompiledExpr rn = CompiledExpr::compile("PadL(RecNo(), 7, '0')", schema());
    EXPECT_EQ(std::string(rn.evalString(row.rec(1234567))), "1234567");
    EXPECT_FALSE(CompiledExpr::compile("Upper(NAMA)", schema()).usesRecordState());
}

// An index needs keys of one length although Trim() gives a varying one. The key length is the
// longest possible result, 50 + 1 = 51; evalString returns the ten characters really there and
// evalKeyChars fills up with blanks.
TEST(ExprSemantics, VariableLengthResultsArePaddedToTheKeyLength) {
    const CompiledExpr e = CompiledExpr::compile("Trim(NAMA)+'|'", schema());
    EXPECT_EQ(e.keyLength(), 51);
    const Rec row = liveRow(schema());
    EXPECT_EQ(std::string(e.evalString(row.rec())), "Kas Besar|");
    const std::string key(e.evalKeyChars(row.rec()));
    EXPECT_EQ(key.size(), 51u);
    EXPECT_EQ(key.substr(0, 11), "Kas Besar| ");
}

// These are the bounds worked out while compiling. Sums keep the larger number of decimals and are
// at least 10 wide: ID + 0.5 gives 10 and 1, DEBET + 1 stays at 19 and 4. IIf() takes the longer
// branch. Left(NAMA, ID) can't know its count in advance, so it reports NAMA's full 50.
TEST(ExprSemantics, ResultTypeLengthAndDecimals) {
    struct C {
        const char* expr;
        ExprType type;
        int length;
        int decimals;
    } cases[] = {
        {"DEBET", ExprType::Numeric, 19, 4},
        {"DEBET + 1", ExprType::Numeric, 19, 4},
        {"ID + 0.5", ExprType::Numeric, 10, 1},
        {"Str(DEBET, 12, 2)", ExprType::Character, 12, 0},
        {"IIf(ID > 0, KODE, NAMA)", ExprType::Character, 50, 0},
        {"SubStr(NAMA, 3, 4)", ExprType::Character, 4, 0},
        {"Left(NAMA, ID)", ExprType::Character, 50, 0},
        {"TANGGAL + 1", ExprType::Date, 8, 0},
        {"Deleted()", ExprType::Logical, 1, 0},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.expr);
        const CompiledExpr e = CompiledExpr::compile(c.expr, schema());
        EXPECT_EQ(e.type(), c.type);
        EXPECT_EQ(e.length(), c.length);
        EXPECT_EQ(e.decimals(), c.decimals);
    }
}

// Holds the view from one object while its copy evaluates another row. If the two shared a result
// buffer, v1 would by then read BANK instead of KAS BESAR.
TEST(ExprSemantics, CopiesEvaluateIndependently) {
    const CompiledExpr a = CompiledExpr::compile("Upper(NAMA)+PadL(ID,6,'0')", schema());
    CompiledExpr b = a;
    Rec r1 = liveRow(schema());
    Rec r2 = liveRow(schema());
    r2.c("NAMA", "bank").n("ID", 9);
    const std::string_view v1 = a.evalString(r1.rec());
    const std::string_view v2 = b.evalString(r2.rec());
    EXPECT_EQ(std::string(v1).substr(0, 9), "KAS BESAR");
    EXPECT_EQ(std::string(v2).substr(0, 4), "BANK");
    // NAMA takes the first 50 characters of the result, so the padded ID begins at position 50.
    EXPECT_EQ(std::string(v2).substr(50), "000009");
    // b must not be evaluated after this line, as its contents have been moved away.
    CompiledExpr moved = std::move(b);
    EXPECT_EQ(moved.text(), "Upper(NAMA)+PadL(ID,6,'0')");
}

// The alias is compared without regard to case, and a wrong one is an error. A schema that was
// given no alias has nothing to compare with and lets ANY->KODE through.
TEST(ExprSemantics, SchemaAliasIsChecked) {
    EXPECT_NO_THROW(CompiledExpr::compile("G_TEST->KODE", schema()));
    EXPECT_NO_THROW(CompiledExpr::compile("g_test->kode", schema()));
    EXPECT_THROW(CompiledExpr::compile("G_OTHER->KODE", schema()), ExprError);
    SimpleExprSchema noAlias({{"KODE", 'C', 5, 0, 0}});
    EXPECT_NO_THROW(CompiledExpr::compile("ANY->KODE", noAlias));
}

// ---------------------------------------------------------------------------
// Compile-time errors

TEST(ExprErrors, BadExpressionsFailWhenCompiled) {
    // Each text has one fault, and the message must name it. Lengths for PadL and Str have to be
    // constants because the key length is fixed when compiling; Left(NAMA, ID) is allowed
    // elsewhere since the width of NAMA bounds it. Comparing a date with '' is a type error, which
    // is why conditions write CToD('') for an empty date.
    struct C {
        const char* expr;
        const char* message;  // a part of the message
    } cases[] = {
        {"", "unexpected end"},
        {"NOSUCH", "unknown field \"NOSUCH\""},
        {"Upper(NOSUCH)", "unknown field"},
        {"Foo(NAMA)", "unknown function \"FOO\""},
        {"Upper()", "takes 1 argument, got 0"},
        {"Upper(NAMA, 1)", "takes 1 argument"},
        {"PadL(ID)", "takes 2 to 3 arguments"},
        {"IIf(.T., 1)", "takes 3 arguments"},
        {"Upper(ID)", "argument 1 must be text, got number"},
        {"DToS(NAMA)", "must be date"},
        {"Year(ID)", "must be date"},
        {"Left(NAMA, 'x')", "must be number"},
        {"NAMA + ID", "cannot add number to text"},
        {"ID - NAMA", "cannot subtract"},
        {"TANGGAL + TANGGAL", "cannot add"},
        {"ID == '1'", "cannot compare number with text"},
        {"TGL_HAPUS == ''", "cannot compare date with text"},
        {"ID > 0 .and. NAMA", ".AND. needs logical"},
        {"!NAMA", ".NOT. needs logical"},
        {"-NAMA", "needs number"},
        {"IIf(ID > 0, 1, 'a')", "one type"},
        {"IIf(ID, 1, 2)", "must be logical"},
        {"PadL(NAMA, ID)", "length must be a constant"},
        {"PadL(NAMA, 2.5)", "whole number"},
        {"Str(ID, 0)", "whole number"},
        {"Str(ID, DIVISI_ID)", "constant"},
        {"FIELDGET(0)", "field number"},
        {"FIELDGET(99)", "field number"},
        {"FIELDGET(ID)", "constant"},
        {"Upper(NAMA", "expected \")\""},
        {"Upper(NAMA))", "unexpected \")\""},
        {"'abc", "closing quote"},
        {"NAMA $ 'x'", "unexpected character '$'"},
        {"ID * 2", "unexpected character '*'"},
        {".X.", "unknown operator"},
        {"ID ID", "unexpected \"ID\""},
        {"OTHER:ID", "unknown alias"},
        {"G_TEST->Upper(NAMA)", "field name after the alias"},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.expr);
        // A try block takes the place of EXPECT_THROW because the caught error's message and
        // expression are checked too.
        try {
            CompiledExpr::compile(c.expr, schema());
            // Records the failure and lets the loop go on, so one text that compiles by mistake
            // doesn't hide the cases after it.
            ADD_FAILURE() << "compiled";
        } catch (const ExprError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The error carries the whole source text, not just the faulty part.
            EXPECT_EQ(e.expression(), c.expr);
        }
    }
}

// Refusal comes at compile time and from the field's declaration, before any data is seen. A memo
// field is refused even inside Empty(), and a date field 6 wide can't hold the eight characters of
// a stored date.
TEST(ExprErrors, UnusableFieldTypesAreRefused) {
    SimpleExprSchema s({{"MEMO", 'M', 10, 0, 0}, {"STAMP", 'T', 8, 0, 0}, {"BADD", 'D', 6, 0, 0}});
    EXPECT_THROW(CompiledExpr::compile("Empty(MEMO)", s), ExprError);
    EXPECT_THROW(CompiledExpr::compile("STAMP", s), ExprError);
    EXPECT_THROW(CompiledExpr::compile("BADD", s), ExprError);
}

// The variant that doesn't throw returns null for a bad expression and puts the reason in the
// string, with both the unknown name and the full expression in it.
TEST(ExprErrors, TryCompileReportsTheMessage) {
    std::string error;
    EXPECT_EQ(CompiledExpr::tryCompile("Upper(NOSUCH)", schema(), &error), nullptr);
    EXPECT_NE(error.find("NOSUCH"), std::string::npos);
    EXPECT_NE(error.find("Upper(NOSUCH)"), std::string::npos);
    const auto ok = CompiledExpr::tryCompile("Upper(KODE)", schema(), &error);
    // Must be ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->keyLength(), 5);
}

// Positions count from 0. "Upper(NAMA)" covers 0 to 10, " + " covers 11 to 13 and "Upper(" covers
// 14 to 19, so NOSUCH starts at 20. The position marks the unknown name and not the call around
// it.
TEST(ExprErrors, ErrorPositionPointsAtTheFault) {
    try {
        CompiledExpr::compile("Upper(NAMA) + Upper(NOSUCH)", schema());
        // Reached just when the compile call returns without throwing.
        FAIL();
    } catch (const ExprError& e) {
        EXPECT_EQ(e.position(), 20);
    }
}

}  // namespace

namespace {

// Token soup: whatever the text, compiling either succeeds or throws ExprError,
// and what compiles evaluates on any record bytes without crashing.
TEST(ExprErrors, RandomTextsNeverCrash) {
    // Pieces with an open bracket and pieces without are mixed so that chance produces valid calls
    // as well as broken ones. Adding or removing pieces shifts the whole random sequence and with
    // it the number of texts that compile.
    const char* const vocab[] = {
        "NAMA", "ID", "TANGGAL", "HEADER", "DEBET", "KODE", "Upper(", "PadL(", "PadR(", "Left(",
        "Right(", "SubStr(", "Str(", "DToS(", "Year(", "Empty(", "CToD(", "FIELDGET(", "Trim(",
        "AllTrim(", "Val(", "IIf(", "Deleted()", "RecNo()", "(", ")", ",", "+", "-", "!", "==",
        "=", "<", ">=", "#", ".and.", ".or.", ".not.", ".T.", ".F.", "'x'", "''", "\"ab \"",
        "0", "1", "2", "-3", "1000000", "2.5", "G_TEST->", "Server:", "'31/12/2024'"};
    const size_t nv = sizeof(vocab) / sizeof(vocab[0]);
    uint64_t seed = 99;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Uses the upper bits because the low bits of this kind of generator repeat after short
        // cycles.
        return seed >> 33;
    };
    std::string junk(static_cast<size_t>(schema().recordLength()), ' ');
    int compiled = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = 1 + static_cast<int>(next() % 9);
        for (int k = 0; k < n; ++k) text += vocab[next() % nv];
        // Every byte is overwritten, the flag byte included, so numeric, date and logical fields
        // hold contents that no writer would store.
        for (char& c : junk) c = static_cast<char>(next() & 0xFF);
        try {
            const CompiledExpr e = CompiledExpr::compile(text, schema());
            (void)e.evalAsText({junk.data(), 7});
            // The key check applies to character results: whatever the record holds, the key must
            // come out at exactly the promised length.
            if (e.type() == ExprType::Character) {
                EXPECT_EQ(e.evalKeyChars({junk.data(), 7}).size(),
                          static_cast<size_t>(e.keyLength()));
            }
            // Counted after the evaluations, so it stands for texts that were both compiled and
            // run.
            ++compiled;
        } catch (const ExprError&) {
        }
    }
    // Guards the test itself. If compile() began to refuse nearly everything, the loop would still
    // pass while evaluating almost nothing.
    EXPECT_GT(compiled, 500);
}

// Brackets, "!" and unary "-" are tried separately because each can nest on its own and each needs
// the depth limit. The last case shows that the limit leaves room for 50 levels of brackets.
TEST(ExprErrors, DeepNestingIsAnErrorNotAStackOverflow) {
    const std::string deep = std::string(100000, '(') + "ID" + std::string(100000, ')');
    EXPECT_THROW(CompiledExpr::compile(deep, schema()), ExprError);
    EXPECT_THROW(CompiledExpr::compile(std::string(100000, '!') + ".T.", schema()), ExprError);
    EXPECT_THROW(CompiledExpr::compile(std::string(100000, '-') + "1", schema()), ExprError);
    const std::string fine = std::string(50, '(') + "ID" + std::string(50, ')');
    EXPECT_NO_THROW(CompiledExpr::compile(fine, schema()));
}

}  // namespace
