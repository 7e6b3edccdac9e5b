#pragma once

// The expressions of banded report definitions (README.md beside this file):
// references to fields, parameters and named formulas, literals, operators,
// functions and group sums. An expression is parsed once into a tree; the
// band engine binds its references to the report's data and evaluates it per
// row. Nothing here reads a table.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_error.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

namespace print {

// A value of an expression.
struct BValue {
    enum class Type { Empty, Text, Number, Date, Logical };
    Type type = Type::Empty;
    std::string text;    // Text (Windows-1252)
    rt::Decimal number;  // Number
    Date date;           // Date
    bool logical = false;

    static BValue of_text(std::string s) { BValue v; v.type = Type::Text; v.text = std::move(s); return v; }
    static BValue of_number(rt::Decimal n) { BValue v; v.type = Type::Number; v.number = n; return v; }
    static BValue of_date(const Date& d) {
        BValue v;
        if (d.empty()) return v;
        v.type = Type::Date;
        v.date = d;
        return v;
    }
    static BValue of_logical(bool b) { BValue v; v.type = Type::Logical; v.logical = b; return v; }
    bool is_empty() const { return type == Type::Empty; }
    // Empty value, blank text, zero number, empty date or false.
    bool blank() const;
    // The value as a condition: a logical; empty is false; a number is true when
    // not zero, a text when not blank.
    bool truth() const;
    // The value as a number: empty and blank texts are 0; other texts are read as
    // numbers (0 when they are none).
    rt::Decimal as_number() const;
};

// Where an expression is used, for the sums it may hold.
enum class ExprPlace { Plain, Detail, GroupHeader, GroupFooter, PageFooter, ReportHeader, ReportFooter, PageHeader };

class BandExpr;

// What evaluation reads: the values the engine bound the references to.
class ExprEnv {
public:
    virtual ~ExprEnv() = default;
    virtual BValue field(int slot) const = 0;
    virtual BValue parameter(int slot) const = 0;
    virtual BValue aggregate(int id) const = 0;
    virtual int page() const { return 0; }
    virtual int pages() const { return 0; }
    bool english = false;
    // When the report is printed (laid out for its output): what printdate() and
    // printtime() give.
    Date print_date;
    std::string print_time;  // "HH:MM:SS"
};

class BandExpr {
public:
    enum class Op {
        Literal, Field, Param, Formula, Neg, Not, And, Or, Add, Sub, Mul, Div,
        Eq, Ne, Lt, Le, Gt, Ge, Call, Sum, Count, First,
    };
    enum class Fn {
        If, Lang, Empty, Trim, Upper, Left, Right, Mid, Len, Str, Val, Abs, Round, Min, Max,
        Year, Month, Day, MonthName, LongDate, Code, Amount, Words, Page, Pages, Npwp, PrintDate, PrintTime,
    };
    struct Node {
        Op op = Op::Literal;
        BValue literal;
        std::string table, name;  // Field: table ("" the source) and field; Param/Formula: the name;
                                  // Sum/Count: the group named ("" none)
        Fn fn = Fn::If;
        std::vector<int> args;    // child nodes
        size_t pos = 0;           // position in the text
        int slot = -1;            // bound by the engine: field or parameter slot, aggregate id
        std::shared_ptr<const BandExpr> formula;  // Formula: bound by the engine
    };

    // Parses an expression; throws PrintError naming the position of a fault.
    static BandExpr parse(std::string_view text);

    const std::string& text() const { return text_; }
    bool empty() const { return nodes_.empty(); }
    std::vector<Node>& nodes() { return nodes_; }
    const std::vector<Node>& nodes() const { return nodes_; }
    int root() const { return root_; }

    // Evaluates the expression (an empty one gives an empty value). Throws
    // PrintError for values of kinds an operator cannot take.
    BValue eval(const ExprEnv& env) const;
    BValue eval_node(int node, const ExprEnv& env) const;

private:
    std::string text_;
    std::vector<Node> nodes_;
    int root_ = -1;
    friend class ExprParser;
};

// ---- Formats shared by the band engine ----

// An amount with grouping separators and decimals in the report language
// (Indonesian 1.234,50; English 1,234.50); negatives with a minus or in parentheses.
std::string format_amount(rt::Decimal v, int decimals, bool english, bool parentheses);
// A date's long text: "31 Januari 2025" / "31 January 2025".
std::string long_date_text(const Date& d, bool english);
// A month's name (1 to 12) in the report language; "" outside.
std::string month_name(int month, bool english);
// An account code's display form: its first character, a point and the rest;
// a code with a point already, or of one character, as it stands.
std::string account_code_text(std::string_view code);
// The amount a figure of `decimals` decimals shows: rounded once, half away from zero.
// Figures (format_amount) and words (amount_words) of one amount both go through it.
rt::Decimal shown_amount(rt::Decimal v, int decimals);
// An amount in words through the program's one speller ("Satu juta dua ratus ribu" /
// "One million two hundred thousand"), as its figure of `decimals` decimals shows it:
// rounded as shown_amount rounds, the cents (up to two decimals) as a fraction
// ("... 99/100"); zero is "Nol" / "Zero", a negative amount "Minus ...".
std::string amount_words(rt::Decimal v, bool english, int decimals = 0);
// The shown text of a value: numbers plain with up to four decimals (no
// separators), dates in the program's date format, logicals Ya/Tidak.
std::string value_text(const BValue& v, bool english);

}  // namespace print
