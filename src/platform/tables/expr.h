#pragma once

// xBase expression compiler for index keys and FOR conditions.
//
// SAFETY: this compiler evaluates only expressions written into the program
// itself (the index definitions and the few server orders and edit
// conditions). It must never be handed text assembled from user input or
// read from imported files: although it has no side effects and no access to
// anything but the record it is given, such text is not a program-defined
// expression and is not meant to pass through here.
//
// An expression is compiled once against a table's field list (ExprSchema)
// and then evaluated many times against raw DBF record buffers:
//   byte 0       delete flag ('*' = deleted, ' ' = live)
//   bytes 1..    the fields at their offsets, stored as the DBF keeps them:
//                C  text, Windows-1252 bytes, blank padded
//                N  right-aligned ASCII number ("  -12.50"), blanks = 0
//                F  as N
//                D  "YYYYMMDD", or 8 blanks for the empty date
//                L  'T','t','Y','y' = true; 'F','N','?',' ' and others = false
//                I  4-byte little-endian integer
//                B  8-byte little-endian IEEE double
//                Y  8-byte little-endian integer, ten-thousandths (currency)
// Memo (M) and datetime (T) fields cannot be used in an expression.
//
// Language (names are case-insensitive):
//   field names, optionally with a prefix "alias->", "FIELD->" or "Server:"
//     (an alias prefix must name the schema's alias when the schema has one)
//   literals: 'text', "text", 123, 1.25, .T., .F. (also .Y., .N.)
//   functions: Upper, PadL, PadR, Left, Right, SubStr, Str, DToS, Year,
//     Month, Day, Empty, CToD, FIELDGET(n), Trim, RTrim, LTrim, AllTrim, Val,
//     IIf (also If), Deleted(), RecNo()
//   operators, lowest precedence first:
//     .OR.
//     .AND.
//     .NOT.  !
//     ==  =  !=  <>  #  <  >  <=  >=
//     +  -        (binary)
//     -           (unary minus)
//
// Nesting deeper than 200 brackets, calls or prefix operators is refused.
//
// Types are checked when compiling: an unknown function or field, a wrong
// argument count or an operand of the wrong type throws ExprError then;
// evaluation itself never fails.
//
// Value rules:
//   text     byte strings; a C expression has a fixed maximum length known
//            at compile time (length()); its value may be shorter (Trim ...).
//   number   double; each numeric expression also carries a length and a
//            decimal count known at compile time (a field's own, 10 and the
//            literal's decimals otherwise), used by Str() and by PadL/PadR.
//   date     Julian day number as in Date; 0 = the empty date.
//   logical  bool.
//
// Comparison rules:
//   ==  exact: equal length and equal bytes (text); equal value otherwise.
//   =   for text the xBase rule with EXACT off: true when the right operand
//       is empty or the left one begins with it ("ABC" = "AB" is true,
//       "AB" = "ABC" is false); for other types plain equality.
//   != <> #   the negation of "=".
//   < > <= >= text compares byte by byte (unsigned) over the shorter length;
//       when that part is equal, a left operand longer than the right one
//       counts as equal (EXACT off) and a shorter one as less.
//       Dates compare by day number (the empty date first), logicals with
//       .F. < .T.
// Operators on other types:
//   text + text    concatenation
//   text - text    concatenation with the trailing blanks of the left operand
//                  moved to the end of the result
//   num + num, num - num, -num
//   date + num, num + date, date - num   a date (the empty date stays empty)
//   date - date    the number of days
//
// Functions (n = number, c = text, d = date):
//   Upper(c)                Windows-1252 upper case (a-z, accented letters)
//   PadL(x, n [, cFill])    x (text, or a number/date/logical turned into
//   PadR(x, n [, cFill])    text) padded on the left/right with the first
//                           byte of cFill (default blank) to n bytes; a
//                           longer text keeps its first n bytes. n must be a
//                           constant. A number is turned into text as
//                           Str() would, without leading blanks; a date as
//                           "DD/MM/YYYY"; a logical as "T"/"F".
//   Left(c, n), Right(c, n) the first / last n bytes
//   SubStr(c, nStart [, nCount])  nStart from 1; a negative start counts
//                           from the end; out of range gives ""
//   Str(n [, nLen [, nDec]])  right-aligned decimal text; default length:
//                           the expression's own (a plain field's width; 10
//                           for literals and function results; the wider of
//                           the operands, at least 10, for + and -); default
//                           decimals: the expression's (0 when nLen is given
//                           alone). Digits and rounding are exactly those of
//                           the runtime's rt::str (15 significant digits,
//                           half away from zero on the decimal text; a
//                           negative value keeps "-" when it rounds to 0),
//                           with '.' as decimal point whatever the settings;
//                           too long gives nLen '*'. nLen and nDec must be
//                           constants.
//   DToS(d)                 "YYYYMMDD", 8 blanks for the empty date
//   Year(d), Month(d), Day(d)  0 for the empty date
//   Empty(x)                text of only blanks/tabs/CR/LF, 0, the empty
//                           date, .F.
//   CToD(c)                 "DD/MM/YYYY" (also D/M/YYYY) to a date; any
//                           other text (such as '') gives the empty date
//   FIELDGET(n)             field n (from 1), n a constant
//   Trim(c), RTrim(c)       without trailing blanks
//   LTrim(c), AllTrim(c)    without leading / both
//   Val(c)                  the leading number of the text ("12.5abc" = 12.5)
//   IIf(l, x, y)            x and y of one type
//   Deleted()               the record's delete flag
//   RecNo()                 the record number passed to the evaluation
//
// Performance: compiling builds a small typed tree; evaluation walks it with
// buffers that belong to the compiled expression, so it does not allocate on
// the heap once the buffers have grown to their size (they are reserved at
// compile time). For the same reason one CompiledExpr must not be evaluated
// from two threads at once; copy it per thread.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One field of a table as an expression sees it.
struct ExprField {
    std::string name;  // upper case, as in the DBF descriptor
    char type = 'C';   // DBF field type letter
    int length = 0;    // width in bytes
    int decimals = 0;
    int offset = 0;    // offset of the field in the record buffer (the first field is at 1)
};

// The field list an expression is compiled against. The table engine
// implements it over its own descriptors.
class ExprSchema {
public:
    virtual ~ExprSchema() = default;
    virtual int fieldCount() const = 0;
    virtual const ExprField& field(int i) const = 0;  // 0-based
    // Index of the field with this name (given in upper case), -1 when none.
    // The default searches the list.
    virtual int fieldIndex(std::string_view upperName) const;
    // The table's alias (upper case); when not empty, an "alias->" prefix
    // must name it. Empty accepts any alias.
    virtual std::string alias() const { return {}; }
};

// A ready schema over a list of fields, handy for tests and temporary
// tables. With computeOffsets the offsets are laid out from 1 in list order.
class SimpleExprSchema : public ExprSchema {
public:
    SimpleExprSchema() = default;
    explicit SimpleExprSchema(std::vector<ExprField> fields, bool computeOffsets = true,
                              std::string alias = {});
    int fieldCount() const override { return static_cast<int>(fields_.size()); }
    const ExprField& field(int i) const override { return fields_[static_cast<size_t>(i)]; }
    std::string alias() const override { return alias_; }
    // Record length: delete flag plus all fields.
    int recordLength() const;

private:
    std::vector<ExprField> fields_;
    std::string alias_;
};

// Compile-time failure: the message names the expression and what is wrong.
class ExprError : public std::runtime_error {
public:
    ExprError(const std::string& message, std::string expression, int position)
        : std::runtime_error(message), expression_(std::move(expression)), position_(position) {}
    const std::string& expression() const { return expression_; }
    int position() const { return position_; }  // 0-based offset in the text, -1 unknown

private:
    std::string expression_;
    int position_;
};

enum class ExprType : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

// What an evaluation reads: the raw record and its number (for RecNo()).
// data must hold the whole record of the schema the expression was compiled
// against (delete flag and every field).
struct ExprRecord {
    const char* data = nullptr;  // byte 0 = delete flag
    uint32_t recno = 0;
};

namespace exprdetail {
struct Program;
}

class CompiledExpr {
public:
    // Compile an expression; throws ExprError.
    static CompiledExpr compile(std::string_view text, const ExprSchema& schema);
    // Compile a FOR condition: as compile(), and the result must be logical.
    static CompiledExpr compileCondition(std::string_view text, const ExprSchema& schema);
    // Compile without throwing: null on failure, with the message in *error.
    static std::unique_ptr<CompiledExpr> tryCompile(std::string_view text,
                                                    const ExprSchema& schema,
                                                    std::string* error = nullptr);

    CompiledExpr(const CompiledExpr& other);
    CompiledExpr& operator=(const CompiledExpr& other);
    CompiledExpr(CompiledExpr&&) noexcept;
    CompiledExpr& operator=(CompiledExpr&&) noexcept;
    ~CompiledExpr();

    const std::string& text() const;
    ExprType type() const;
    // C: maximum length of the text; N: the display length (as Str() without
    // length); D: 8; L: 1.
    int length() const;
    int decimals() const;  // N only, else 0
    // Fixed length of an index key of this expression:
    // C the maximum text length, N and D 8 (stored as encoded doubles), L 1.
    int keyLength() const;
    // True when the value depends on Deleted() or RecNo() besides fields.
    bool usesRecordState() const;

    // Evaluation; calling the one of another type than type() is a
    // programming error (checked by assertion, answers an empty value).
    // The text stays valid until the next evaluation of this expression.
    std::string_view evalString(const ExprRecord& rec) const;
    double evalNumber(const ExprRecord& rec) const;
    int32_t evalDate(const ExprRecord& rec) const;  // Julian day, 0 = empty
    bool evalLogical(const ExprRecord& rec) const;
    // A FOR condition's verdict (same as evalLogical).
    bool matches(const ExprRecord& rec) const { return evalLogical(rec); }

    // Character key: the text padded with blanks to keyLength() bytes
    // (valid until the next evaluation). Only for type() == Character.
    std::string_view evalKeyChars(const ExprRecord& rec) const;

    // Any type as display text (number as Str(), date "YYYYMMDD", logical
    // "T"/"F"); for tests and messages, allocates.
    std::string evalAsText(const ExprRecord& rec) const;

private:
    CompiledExpr();
    std::unique_ptr<exprdetail::Program> p_;
};

