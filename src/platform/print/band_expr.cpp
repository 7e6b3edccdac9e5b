/*
 * Turns the text of a report expression into a list of nodes and computes its value for a given
 * environment. The parser has one method per precedence level, from "or" down to single values;
 * each adds its operands before the operator that uses them, and nodes refer to each other by
 * index. Parsing sets names but neither slots nor formula links, and evaluation reads just those,
 * so they must be bound in between. Errors in both phases are thrown as PrintError in two
 * languages, with the place in the expression. The formatting helpers at the end turn values into
 * the printed text.
 */
#include "platform/print/band_expr.h"

#include <algorithm>
#include <cstring>

#include "platform/print/report_rows.h"
#include "platform/print/tax_numbers.h"
#include "platform/runtime/amount_words.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"

namespace print {

namespace {

// Positions are held from 0 and shown from 1. Both language texts are built at once, so the
// reader's language need not be known here.
[[noreturn]] void bx_fail_at(std::string_view text, size_t pos, const std::string& en, const std::string& id) {
    const std::string p = std::to_string(pos + 1);
    const std::string t(text);
    throw PrintError("Expression \"" + t + "\", position " + p + ": " + en,
                     "Ekspresi \"" + t + "\", posisi " + p + ": " + id);
}

// Uses the text stored in the expression, so an error during evaluation points at the same
// characters as one during parsing.
[[noreturn]] void bx_fail_eval(const BandExpr& e, size_t pos, const std::string& en, const std::string& id) {
    bx_fail_at(e.text(), pos, en, id);
}

struct FnInfo {
    const char* name;
    BandExpr::Fn fn;
    int min_args, max_args;
};

// Names are in capitals because the parser compares them with the upper-cased word. A new function
// needs a row here and a case in eval_node; Date and the sums are not listed since call() handles
// them first.
constexpr FnInfo kFunctions[] = {
    {"IF", BandExpr::Fn::If, 3, 3},         {"LANG", BandExpr::Fn::Lang, 2, 2},
    {"EMPTY", BandExpr::Fn::Empty, 1, 1},   {"TRIM", BandExpr::Fn::Trim, 1, 1},
    {"UPPER", BandExpr::Fn::Upper, 1, 1},   {"LEFT", BandExpr::Fn::Left, 2, 2},
    {"RIGHT", BandExpr::Fn::Right, 2, 2},   {"MID", BandExpr::Fn::Mid, 3, 3},
    {"LEN", BandExpr::Fn::Len, 1, 1},       {"STR", BandExpr::Fn::Str, 1, 1},
    {"VAL", BandExpr::Fn::Val, 1, 1},       {"ABS", BandExpr::Fn::Abs, 1, 1},
    {"ROUND", BandExpr::Fn::Round, 2, 2},   {"MIN", BandExpr::Fn::Min, 2, 2},
    {"MAX", BandExpr::Fn::Max, 2, 2},       {"YEAR", BandExpr::Fn::Year, 1, 1},
    {"MONTH", BandExpr::Fn::Month, 1, 1},   {"DAY", BandExpr::Fn::Day, 1, 1},
    {"MONTHNAME", BandExpr::Fn::MonthName, 1, 1}, {"LONGDATE", BandExpr::Fn::LongDate, 1, 1},
    {"CODE", BandExpr::Fn::Code, 1, 1},     {"AMOUNT", BandExpr::Fn::Amount, 2, 2},
    {"WORDS", BandExpr::Fn::Words, 1, 2},   {"PAGE", BandExpr::Fn::Page, 0, 0},
    {"PAGES", BandExpr::Fn::Pages, 0, 0},    {"NPWP", BandExpr::Fn::Npwp, 1, 1},
    {"PRINTDATE", BandExpr::Fn::PrintDate, 0, 0}, {"PRINTTIME", BandExpr::Fn::PrintTime, 0, 0},
};

}  // namespace

class ExprParser {
public:
    explicit ExprParser(std::string_view text) : t_(text) {}

    BandExpr run() {
        // The expression gets its own copy because t_ is only a view of the caller's text, while
        // evaluation errors quote it later.
        e_.text_ = std::string(t_);
        skip();
        // Blank text is no error: the expression is returned without a root, and eval gives an
        // empty value for a negative root.
        if (pos_ >= t_.size()) return std::move(e_);
        e_.root_ = parse_or(0);
        skip();
        // The grammar stops at the first thing it can't use, so "1 2" parses as 1 and is refused
        // here for what is left.
        if (pos_ < t_.size()) fail("unexpected text", "teks tak terduga");
        return std::move(e_);
    }

private:
    // Counts precedence levels, not brackets: one pair of parentheses goes through eight methods.
    // A plain value sits at depth 7 and one in 11 pairs at 95, while 12 pairs pass the limit.
    // Chains such as "1 + 2 + 3" loop and add no depth.
    static constexpr int kMaxDepth = 100;

    [[noreturn]] void fail(const std::string& en, const std::string& id) { bx_fail_at(t_, pos_, en, id); }

    void skip() {
        while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\r' || t_[pos_] == '\n')) ++pos_;
    }

    // Tests for a whole word without regard to case, so "OR" is not found in "ORDER". It skips
    // white space but doesn't step over the word; the caller notes the position for errors first.
    // `w` must be in capitals.
    bool word_at(std::string_view w) {
        skip();
        if (pos_ + w.size() > t_.size()) return false;
        if (rt::ascii_upper(t_.substr(pos_, w.size())) != w) return false;
        const size_t end = pos_ + w.size();
        if (end < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[end])) || t_[end] == '_')) return false;
        return true;
    }

    // Unlike word_at, steps over the symbol when it matches; otherwise only white space is
    // skipped.
    bool symbol(std::string_view s) {
        skip();
        if (t_.substr(pos_, s.size()) == s) {
            pos_ += s.size();
            return true;
        }
        return false;
    }

    // Gives the index of the node, not a pointer, because later additions may move the vector's
    // contents.
    int add(BandExpr::Node n) {
        e_.nodes_.push_back(std::move(n));
        return int(e_.nodes_.size() - 1);
    }

    // `pos` is the place of the operator, so an evaluation error points at it rather than at an
    // operand.
    int binary(BandExpr::Op op, int a, int b, size_t pos) {
        BandExpr::Node n;
        n.op = op;
        n.args = {a, b};
        n.pos = pos;
        return add(std::move(n));
    }

    void depth_check(int depth) {
        if (depth > kMaxDepth) fail("nested too deeply", "bersarang terlalu dalam");
    }

    int parse_or(int depth) {
        depth_check(depth);
        int a = parse_and(depth + 1);
        // Each round makes the tree so far the left side of the next operator: "a or b or c"
        // becomes (a or b) or c. eval_node depends on this left-leaning shape.
        while (word_at("OR")) {
            const size_t p = pos_;
            pos_ += 2;
            a = binary(BandExpr::Op::Or, a, parse_and(depth + 1), p);
        }
        return a;
    }

    int parse_and(int depth) {
        depth_check(depth);
        int a = parse_not(depth + 1);
        while (word_at("AND")) {
            const size_t p = pos_;
            pos_ += 3;
            a = binary(BandExpr::Op::And, a, parse_not(depth + 1), p);
        }
        return a;
    }

    // "not" binds looser than a comparison, so "not a = b" means not (a = b). It is not accepted
    // as the right side of a comparison without parentheses around it.
    int parse_not(int depth) {
        depth_check(depth);
        if (word_at("NOT")) {
            const size_t p = pos_;
            pos_ += 3;
            BandExpr::Node n;
            n.op = BandExpr::Op::Not;
            n.pos = p;
            n.args = {parse_not(depth + 1)};
            return add(std::move(n));
        }
        return parse_compare(depth + 1);
    }

    int parse_compare(int depth) {
        depth_check(depth);
        const int a = parse_sum(depth + 1);
        skip();
        const size_t p = pos_;
        // The two-character operators come first; otherwise "<=" would match "<" and leave a stray
        // "=" for the next operand.
        static const std::pair<const char*, BandExpr::Op> ops[] = {
            {"<>", BandExpr::Op::Ne}, {"<=", BandExpr::Op::Le}, {">=", BandExpr::Op::Ge},
            {"=", BandExpr::Op::Eq},  {"<", BandExpr::Op::Lt},  {">", BandExpr::Op::Gt},
        };
        // At most one comparison is taken per level, so "a < b < c" leaves "< c" behind and ends
        // as unexpected text.
        for (const auto& [s, op] : ops)
            if (symbol(s)) return binary(op, a, parse_sum(depth + 1), p);
        return a;
    }

    int parse_sum(int depth) {
        depth_check(depth);
        int a = parse_product(depth + 1);
        // Looping keeps subtraction left to right: "10 - 3 - 2" is (10 - 3) - 2 = 5.
        for (;;) {
            skip();
            const size_t p = pos_;
            if (symbol("+")) a = binary(BandExpr::Op::Add, a, parse_product(depth + 1), p);
            else if (symbol("-")) a = binary(BandExpr::Op::Sub, a, parse_product(depth + 1), p);
            else return a;
        }
    }

    int parse_product(int depth) {
        depth_check(depth);
        int a = parse_unary(depth + 1);
        for (;;) {
            skip();
            const size_t p = pos_;
            if (symbol("*")) a = binary(BandExpr::Op::Mul, a, parse_unary(depth + 1), p);
            else if (symbol("/")) a = binary(BandExpr::Op::Div, a, parse_unary(depth + 1), p);
            else return a;
        }
    }

    // A sign binds tighter than "*", so "-2 * 3" is (-2) * 3, and "2 * -3" works because each
    // factor is read here. A plus sign leaves no node, so it doesn't check that its operand is a
    // number.
    int parse_unary(int depth) {
        depth_check(depth);
        skip();
        const size_t p = pos_;
        if (symbol("-")) {
            BandExpr::Node n;
            n.op = BandExpr::Op::Neg;
            n.pos = p;
            n.args = {parse_unary(depth + 1)};
            return add(std::move(n));
        }
        if (symbol("+")) return parse_unary(depth + 1);
        return parse_primary(depth + 1);
    }

    int parse_primary(int depth) {
        depth_check(depth);
        skip();
        if (pos_ >= t_.size()) fail("a value is missing", "nilai tidak ada");
        const size_t p = pos_;
        const char c = t_[pos_];
        if (c == '(') {
            ++pos_;
            const int a = parse_or(depth + 1);
            if (!symbol(")")) fail("')' is missing", "')' tidak ada");
            return a;
        }
        if (c == '{') return parse_reference();
        if (c == '"' || c == '\'') {
            ++pos_;
            std::string s;
            for (;;) {
                // Goes back to the opening quote, since the end of the text would say nothing
                // about which quote is left open.
                if (pos_ >= t_.size()) { pos_ = p; fail("text without its closing quote", "teks tanpa tanda kutip penutup"); }
                if (t_[pos_] == c) {
                    // A doubled quote stands for one: 'it''s' gives it's. The other kind of quote
                    // needs no doubling.
                    if (pos_ + 1 < t_.size() && t_[pos_ + 1] == c) { s += c; pos_ += 2; continue; }
                    ++pos_;
                    break;
                }
                s += t_[pos_++];
            }
            BandExpr::Node n;
            n.literal = BValue::of_text(std::move(s));
            n.pos = p;
            return add(std::move(n));
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            size_t e = pos_;
            bool point = false;
            // Takes a single point, so "1.2.3" is read as 1.2 and the rest is refused as
            // unexpected text. A minus sign is not part of the number; parse_unary makes it a
            // node.
            while (e < t_.size() && ((t_[e] >= '0' && t_[e] <= '9') || (t_[e] == '.' && !point))) {
                if (t_[e] == '.') point = true;
                ++e;
            }
            std::optional<rt::Decimal> d;
            try {
                d = rt::Decimal::parse(t_.substr(pos_, e - pos_));
            } catch (const std::exception&) {
                d.reset();
            }
            // A thrown error and an empty result end in the same message. pos_ has not moved yet,
            // so it points at the start of the number.
            if (!d) fail("not a number", "bukan angka");
            pos_ = e;
            BandExpr::Node n;
            n.literal = BValue::of_number(*d);
            n.pos = p;
            return add(std::move(n));
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t e = pos_;
            while (e < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[e])) || t_[e] == '_')) ++e;
            const std::string word = rt::ascii_upper(t_.substr(pos_, e - pos_));
            pos_ = e;
            if (word == "TRUE" || word == "FALSE") {
                BandExpr::Node n;
                n.literal = BValue::of_logical(word == "TRUE");
                n.pos = p;
                return add(std::move(n));
            }
            // Except for true and false, a bare word must be a function call; fields are written
            // in braces.
            if (!symbol("(")) { pos_ = p; fail("unknown word", "kata tidak dikenal"); }
            std::vector<int> args;
            skip();
            // The empty list is settled before the loop, so in "f(1,)" the loop looks for a value
            // after the comma and fails.
            if (!symbol(")")) {
                for (;;) {
                    args.push_back(parse_or(depth + 1));
                    if (symbol(")")) break;
                    if (!symbol(",")) fail("',' or ')' is missing", "',' atau ')' tidak ada");
                }
            }
            return call(word, std::move(args), p);
        }
        fail("a value is missing", "nilai tidak ada");
    }

    // Resolves a name in a fixed order: Date, then the sums, then the function table. `p` is the
    // place of the word, and errors go back to it because pos_ is already behind the closing
    // parenthesis.
    int call(const std::string& word, std::vector<int> args, size_t p) {
        BandExpr::Node n;
        n.pos = p;
        // A group has to be known while parsing, so it must be written as quoted text and not
        // computed. It is trimmed and put in capitals, which makes its case irrelevant.
        auto literal_text = [&](int node) -> std::string {
            const BandExpr::Node& a = e_.nodes_[size_t(node)];
            if (a.op != BandExpr::Op::Literal || a.literal.type != BValue::Type::Text) {
                pos_ = p;
                fail("the group must be a name in quotes", "grup harus nama dalam tanda kutip");
            }
            return rt::ascii_upper(field_trim(a.literal.text));
        };
        // Date is worked out at once and stored as a literal. Its arguments must therefore be
        // number literals: Date(2024, 1 + 1, 5) is refused, as is a negative number, because the
        // sign makes it a Neg node.
        if (word == "DATE") {
            if (args.size() != 3) { pos_ = p; fail("Date takes three numbers", "Date memerlukan tiga angka"); }
            int ymd[3];
            for (int k = 0; k < 3; ++k) {
                const BandExpr::Node& a = e_.nodes_[size_t(args[size_t(k)])];
                if (a.op != BandExpr::Op::Literal || a.literal.type != BValue::Type::Number) {
                    pos_ = p;
                    fail("Date takes three numbers", "Date memerlukan tiga angka");
                }
                // Integer division of the scaled units cuts the fraction, so 3.9 counts as 3.
                ymd[k] = int(a.literal.number.units() / rt::Decimal::kScale);
            }
            const Date d = Date::fromYmd(ymd[0], ymd[1], ymd[2]);
            if (d.empty()) { pos_ = p; fail("no such date", "tanggal tidak ada"); }
            n.literal = BValue::of_date(d);
            return add(std::move(n));
        }
        // the sums: sum(value[, group]), count([group]), first(value)
        struct Aggregate {
            const char* name;
            BandExpr::Op op;
            bool value;   // takes a value first
            bool group;   // may name a group after it
            const char* english;
            const char* indonesian;
        };
        static const Aggregate kAggregates[] = {
            {"SUM", BandExpr::Op::Sum, true, true, "sum takes a value and perhaps a group",
             "sum memerlukan nilai dan mungkin grup"},
            {"COUNT", BandExpr::Op::Count, false, true, "count takes perhaps a group", "count memerlukan mungkin grup"},
            {"FIRST", BandExpr::Op::First, true, false, "first takes a value", "first memerlukan nilai"},
        };
        for (const Aggregate& a : kAggregates) {
            if (word != a.name) continue;
            // Gives 1 to 2 values for sum, 0 to 1 for count and exactly 1 for first. `least` is
            // also the index of the group: args[1] for sum, args[0] for count.
            const size_t least = a.value ? 1 : 0, most = least + (a.group ? 1 : 0);
            if (args.size() < least || args.size() > most) {
                pos_ = p;
                fail(a.english, a.indonesian);
            }
            n.op = a.op;
            if (args.size() > least) n.table = literal_text(args[least]);
            if (a.value) n.args = {args[0]};
            return add(std::move(n));
        }
        for (const FnInfo& f : kFunctions) {
            if (word != f.name) continue;
            // The count is checked here once, so eval_node may index the arguments of a function
            // without looking again, except the optional second one of Words.
            if (int(args.size()) < f.min_args || int(args.size()) > f.max_args) {
                pos_ = p;
                fail("wrong number of values for " + word, "jumlah nilai salah untuk " + word);
            }
            n.op = BandExpr::Op::Call;
            n.fn = f.fn;
            n.name = word;
            n.args = std::move(args);
            return add(std::move(n));
        }
        pos_ = p;
        fail("unknown function " + word, "fungsi tidak dikenal " + word);
    }

    int parse_reference() {
        const size_t p = pos_;
        // The reference ends at the first closing brace; quotes inside it have no special meaning.
        const size_t close = t_.find('}', pos_);
        if (close == std::string_view::npos) fail("'}' is missing", "'}' tidak ada");
        const std::string inner = field_trim(t_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
        BandExpr::Node n;
        n.pos = p;
        if (inner.empty()) { pos_ = p; fail("empty reference", "referensi kosong"); }
        if (inner[0] == '?' || inner[0] == '@') {
            n.op = inner[0] == '?' ? BandExpr::Op::Param : BandExpr::Op::Formula;
            // Parameter and formula names keep their case, while table and field names below are
            // put in capitals.
            n.name = field_trim(inner.substr(1));
            if (n.name.empty()) { pos_ = p; fail("reference without a name", "referensi tanpa nama"); }
            return add(std::move(n));
        }
        n.op = BandExpr::Op::Field;
        // Splits at the first point: {a.b.c} is field B.C of table A. Without a point the table
        // stays empty.
        const size_t dot = inner.find('.');
        if (dot == std::string::npos) {
            n.name = rt::ascii_upper(inner);
        } else {
            n.table = rt::ascii_upper(field_trim(inner.substr(0, dot)));
            n.name = rt::ascii_upper(field_trim(inner.substr(dot + 1)));
            if (n.table.empty() || n.name.empty()) { pos_ = p; fail("reference without a name", "referensi tanpa nama"); }
        }
        return add(std::move(n));
    }

    std::string_view t_;
    size_t pos_ = 0;
    BandExpr e_;
};

// Zero, false and an empty date count as blank, not only a missing value; Empty() and truth() both
// rest on this.
bool BValue::blank() const {
    switch (type) {
    case Type::Empty: return true;
    case Type::Text: return field_trim(text).empty();
    case Type::Number: return number.is_zero();
    case Type::Date: return date.empty();
    case Type::Logical: return !logical;
    }
    return true;
}

bool BValue::truth() const {
    switch (type) {
    case Type::Logical: return logical;
    case Type::Empty: return false;
    // A number is true when not zero, and a text when it isn't blank, so the text "0" is true.
    default: return !blank();
    }
}

// The lenient reading behind Val: a text that is no number gives 0, as do dates and empty values.
// Where a wrong kind must be reported, bx_number_of is used instead.
rt::Decimal BValue::as_number() const {
    switch (type) {
    case Type::Number: return number;
    case Type::Text: {
        try {
            if (auto d = rt::Decimal::parse(field_trim(text))) return *d;
        } catch (const std::exception&) {
        }
        return {};
    }
    case Type::Logical: return logical ? rt::Decimal(1) : rt::Decimal();
    default: return {};
    }
}

BandExpr BandExpr::parse(std::string_view text) { return ExprParser(text).run(); }

BValue BandExpr::eval(const ExprEnv& env) const {
    if (root_ < 0) return {};
    return eval_node(root_, env);
}

namespace {

// Gives a negative number, 0 or a positive number for less, equal or greater; the six comparison
// operators, Min and Max share it.
int bx_compare(const BandExpr& e, size_t pos, const BValue& a, const BValue& b) {
    using T = BValue::Type;
    if (a.type == T::Empty || b.type == T::Empty) {
        const bool ab = a.blank(), bb = b.blank();
        if (a.type == T::Empty && b.type == T::Empty) return 0;
        // An empty value equals another empty one and a blank text. It comes before everything
        // else, even the number 0, so a missing amount is not equal to zero. The next line is the
        // mirror image.
        if (a.type == T::Empty) return (b.type == T::Text && bb) ? 0 : -1;
        return (a.type == T::Text && ab) ? 0 : 1;
    }
    if (a.type != b.type) {
        // Only numbers and logicals mix, with true as 1 and false as 0; other mixed kinds are an
        // error rather than a guess.
        if ((a.type == T::Number && b.type == T::Logical) || (a.type == T::Logical && b.type == T::Number)) {
            const rt::Decimal x = a.as_number(), y = b.as_number();
            return (x < y) ? -1 : (y < x) ? 1 : 0;
        }
        bx_fail_eval(e, pos, "compares values of different kinds", "membandingkan nilai berbeda jenis");
    }
    switch (a.type) {
    case T::Text: {
        // Compared after field_rtrim, by byte value and with case, so "Z" comes before "a".
        const std::string x = field_rtrim(a.text), y = field_rtrim(b.text);
        return x < y ? -1 : y < x ? 1 : 0;
    }
    case T::Number: return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
    case T::Date: return a.date < b.date ? -1 : b.date < a.date ? 1 : 0;
    case T::Logical: return int(a.logical) - int(b.logical);
    default: return 0;
    }
}

// Cuts the fraction towards zero: 2.7 gives 2 and -2.7 gives -2. Unreadable text gives 0.
int bx_int(const BValue& v) {
    const rt::Decimal d = v.as_number();
    return int(d.units() / rt::Decimal::kScale);
}

}  // namespace

namespace {

// The operators whose chains ("1 + 2 + 3 ...", "a and b and c ...") the parser builds as
// a left-leaning tree, one node per operator.
bool bx_chain_op(BandExpr::Op op) {
    using Op = BandExpr::Op;
    return op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div || op == Op::And || op == Op::Or;
}

// Stricter than as_number: a text that isn't blank is refused even when it reads "12", so a text
// needs Val() before it can be multiplied. Blank text and empty values count as 0, logicals as 1
// or 0.
rt::Decimal bx_number_of(const BandExpr& e, const BandExpr::Node& n, const BValue& v) {
    using T = BValue::Type;
    if (v.type == T::Text && !field_trim(v.text).empty())
        bx_fail_eval(e, n.pos, "a text where a number is wanted", "teks di tempat angka");
    if (v.type == T::Date) bx_fail_eval(e, n.pos, "a date where a number is wanted", "tanggal di tempat angka");
    return v.as_number();
}

// One operator of a chain applied to the value so far; the right side is evaluated only
// when the operator needs it ("and" after false, "or" after true do not).
template <class Right>
BValue bx_apply(const BandExpr& e, const BandExpr::Node& n, const BValue& a, Right&& right) {
    using T = BValue::Type;
    using Op = BandExpr::Op;
    // Decimal errors carry no place; they are caught below and thrown again with the position of
    // this operator.
    try {
        switch (n.op) {
        case Op::And: return BValue::of_logical(a.truth() && right().truth());
        case Op::Or: return BValue::of_logical(a.truth() || right().truth());
        case Op::Add:
        case Op::Sub: {
            const BValue b = right();
            // "+" joins as soon as one side is a text. An empty value adds nothing, but a number,
            // date or logical must first go through Str().
            if (n.op == Op::Add && (a.type == T::Text || b.type == T::Text)) {
                if ((a.type != T::Text && a.type != T::Empty) || (b.type != T::Text && b.type != T::Empty))
                    bx_fail_eval(e, n.pos, "joins a text with another value", "menggabung teks dengan nilai lain");
                return BValue::of_text(a.text + b.text);
            }
            // Two dates subtract to a number of days. A date may also be moved by a number, whose
            // fraction is cut. Date plus date and number minus date fall to bx_number_of, which
            // refuses them.
            if (a.type == T::Date && b.type == T::Date && n.op == Op::Sub)
                return BValue::of_number(rt::Decimal(a.date - b.date));
            if (a.type == T::Date) {
                const int days = bx_int(BValue::of_number(bx_number_of(e, n, b)));
                return BValue::of_date(n.op == Op::Add ? a.date + days : a.date - days);
            }
            if (b.type == T::Date && n.op == Op::Add)
                return BValue::of_date(b.date + bx_int(BValue::of_number(bx_number_of(e, n, a))));
            const rt::Decimal x = bx_number_of(e, n, a), y = bx_number_of(e, n, b);
            return BValue::of_number(n.op == Op::Add ? x + y : x - y);
        }
        case Op::Mul: {
            // The left side is checked before the right one is computed, so when both are wrong
            // the left one is reported.
            const rt::Decimal x = bx_number_of(e, n, a);
            return BValue::of_number(x * bx_number_of(e, n, right()));
        }
        case Op::Div: {
            const rt::Decimal x = bx_number_of(e, n, a), y = bx_number_of(e, n, right());
            // Dividing by zero gives 0 instead of an error, so a ratio over an empty total still
            // prints.
            if (y.is_zero()) return BValue::of_number(rt::Decimal());
            return BValue::of_number(x / y);
        }
        default: return {};
        }
    } catch (const rt::DecimalError& err) {
        bx_fail_eval(e, n.pos, err.english(), err.indonesian());
    }
}

}  // namespace

BValue BandExpr::eval_node(int index, const ExprEnv& env) const {
    using T = BValue::Type;
    const Node& n = nodes_[size_t(index)];
    // Computes the argument anew at each use, so the cases below fetch a value once when they need
    // it twice, and leave out those they don't need.
    auto arg = [&](size_t k) { return eval_node(n.args[k], env); };
    auto number_of = [&](const BValue& v) -> rt::Decimal {
        if (v.type == T::Text && !field_trim(v.text).empty())
            bx_fail_eval(*this, n.pos, "a text where a number is wanted", "teks di tempat angka");
        if (v.type == T::Date) bx_fail_eval(*this, n.pos, "a date where a number is wanted", "tanggal di tempat angka");
        return v.as_number();
    };
    try {
        switch (n.op) {
        case Op::Literal: return n.literal;
        case Op::Field: return env.field(n.slot);
        case Op::Param: return env.parameter(n.slot);
        // A formula without a link gives an empty value and no error.
        case Op::Formula: return n.formula ? n.formula->eval(env) : BValue{};
        case Op::Sum:
        case Op::Count:
        // Nothing is summed here: the environment supplies the result for the slot, and the node's
        // own argument is not evaluated.
        case Op::First: return env.aggregate(n.slot);
        case Op::Neg: {
            const BValue a = arg(0);
            return BValue::of_number(-number_of(a));
        }
        case Op::Not: return BValue::of_logical(!arg(0).truth());
        case Op::And:
        case Op::Or:
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            // A chain of any length is walked along its left side without recursing per
            // operator: the innermost operand first, then each operator outwards.
            // The operators of a short chain are kept on the stack (this runs for every
            // node of every row), a long one's in a vector.
            constexpr size_t kShort = 16;
            int shortChain[kShort];
            std::vector<int> longChain;
            size_t length = 0;
            int k = index;
            // Notes the operators from the outermost inwards and ends at the first operand. For "1
            // + 2 * 3 + 4" it holds the last "+", then the first "+", and k is at 1.
            while (bx_chain_op(nodes_[size_t(k)].op)) {
                if (length < kShort) {
                    shortChain[length] = k;
                } else {
                    // With the 17th operator the first 16 are copied over, so the vector holds the
                    // whole chain and its indexes agree with `length`.
                    if (longChain.empty()) longChain.assign(shortChain, shortChain + kShort);
                    longChain.push_back(k);
                }
                ++length;
                k = nodes_[size_t(k)].args[0];
            }
            const int* chain = length <= kShort ? shortChain : longChain.data();
            BValue value = eval_node(k, env);
            // Goes backwards, so the innermost operator comes first: 1 + 6 = 7, then 7 + 4 = 11.
            // The right side "2 * 3" is a chain of its own, evaluated through the lambda only if
            // bx_apply asks for it.
            for (size_t i = length; i-- > 0;) {
                const Node& op = nodes_[size_t(chain[i])];
                value = bx_apply(*this, op, value, [&] { return eval_node(op.args[1], env); });
            }
            return value;
        }
        case Op::Eq: return BValue::of_logical(bx_compare(*this, n.pos, arg(0), arg(1)) == 0);
        case Op::Ne: return BValue::of_logical(bx_compare(*this, n.pos, arg(0), arg(1)) != 0);
        case Op::Lt: return BValue::of_logical(bx_compare(*this, n.pos, arg(0), arg(1)) < 0);
        case Op::Le: return BValue::of_logical(bx_compare(*this, n.pos, arg(0), arg(1)) <= 0);
        case Op::Gt: return BValue::of_logical(bx_compare(*this, n.pos, arg(0), arg(1)) > 0);
        case Op::Ge: return BValue::of_logical(bx_compare(*this, n.pos, arg(0), arg(1)) >= 0);
        case Op::Call: break;
        }
        switch (n.fn) {
        // Only the chosen branch is evaluated, so an error in the other one is not raised.
        case Fn::If: return arg(0).truth() ? arg(1) : arg(2);
        // The Indonesian text is the first argument and the English one the second.
        case Fn::Lang: return env.english ? arg(1) : arg(0);
        case Fn::Empty: return BValue::of_logical(arg(0).blank());
        case Fn::Trim: return BValue::of_text(field_trim(value_text(arg(0), env.english)));
        case Fn::Upper: return BValue::of_text(rt::upper(value_text(arg(0), env.english)));
        case Fn::Left:
        case Fn::Right: {
            const std::string s = value_text(arg(0), env.english);
            const int k = std::max(0, bx_int(arg(1)));
            // Lengths count bytes of the text value_text gives. Asking for more than there is
            // returns all of it, which also keeps the subtraction below from going under zero.
            if (size_t(k) >= s.size()) return BValue::of_text(s);
            return BValue::of_text(n.fn == Fn::Left ? s.substr(0, size_t(k)) : s.substr(s.size() - size_t(k)));
        }
        case Fn::Mid: {
            const std::string s = value_text(arg(0), env.english);
            const int start = std::max(1, bx_int(arg(1)));
            const int len = std::max(0, bx_int(arg(2)));
            // Positions count from 1: Mid("ABCDE", 2, 3) is "BCD". A start beyond the end is
            // answered here because substr would throw for it; a length that is too large is
            // simply cut.
            if (size_t(start) > s.size()) return BValue::of_text("");
            return BValue::of_text(s.substr(size_t(start - 1), size_t(len)));
        }
        case Fn::Len: return BValue::of_number(rt::Decimal(int64_t(value_text(arg(0), env.english).size())));
        case Fn::Str: {
            const BValue a = arg(0);
            // A text is read as a number first, so Str also tidies numeric text; one that is no
            // number becomes "0".
            return BValue::of_text(value_text(a.type == T::Text ? BValue::of_number(a.as_number()) : a, env.english));
        }
        case Fn::Val: return BValue::of_number(arg(0).as_number());
        case Fn::Abs: return BValue::of_number(number_of(arg(0)).abs());
        case Fn::Round: return BValue::of_number(number_of(arg(0)).round(std::clamp(bx_int(arg(1)), 0, 4)));
        case Fn::Min:
        case Fn::Max: {
            const BValue a = arg(0), b = arg(1);
            const int c = bx_compare(*this, n.pos, a, b);
            // Min returns the first value when they are equal and Max the second. Texts and dates
            // work too, under the rules of bx_compare.
            return (n.fn == Fn::Min) == (c <= 0) ? a : b;
        }
        case Fn::Year:
        case Fn::Month:
        case Fn::Day: {
            const BValue a = arg(0);
            // Anything but a date gives 0, and MonthName in turn gives an empty text for month 0,
            // so a missing date prints nothing there.
            if (a.type != T::Date) return BValue::of_number(rt::Decimal());
            const int v = n.fn == Fn::Year ? a.date.year() : n.fn == Fn::Month ? a.date.month() : a.date.day();
            return BValue::of_number(rt::Decimal(v));
        }
        case Fn::MonthName: return BValue::of_text(month_name(bx_int(arg(0)), env.english));
        case Fn::LongDate: {
            const BValue a = arg(0);
            return BValue::of_text(a.type == T::Date ? long_date_text(a.date, env.english) : "");
        }
        case Fn::Code: return BValue::of_text(account_code_text(value_text(arg(0), env.english)));
        case Fn::Amount:
            return BValue::of_text(format_amount(number_of(arg(0)), std::clamp(bx_int(arg(1)), 0, 4), env.english, false));
        case Fn::Words:
            // Without a second argument the words are for the amount rounded to a whole number.
            return BValue::of_text(amount_words(number_of(arg(0)), env.english,
                                                n.args.size() > 1 ? std::clamp(bx_int(arg(1)), 0, 4) : 0));
        case Fn::Page: return BValue::of_number(rt::Decimal(env.page()));
        case Fn::Pages: return BValue::of_number(rt::Decimal(env.pages()));
        case Fn::Npwp: return BValue::of_text(npwp_text(value_text(arg(0), env.english)));
        case Fn::PrintDate: return BValue::of_date(env.print_date);
        case Fn::PrintTime: return BValue::of_text(env.print_time);
        }
    } catch (const rt::DecimalError& e) {
        bx_fail_eval(*this, n.pos, e.english(), e.indonesian());
    }
    return {};
}

// ---- formats ----

rt::Decimal shown_amount(rt::Decimal v, int decimals) { return v.round(std::clamp(decimals, 0, 4)); }

std::string format_amount(rt::Decimal v, int decimals, bool english, bool parentheses) {
    decimals = std::clamp(decimals, 0, 4);
    const rt::Decimal r = shown_amount(v, decimals);
    // The sign is taken after rounding, so -0.3 without decimals prints as "0" and not as "-0".
    const bool negative = r.sign() < 0;
    const std::string plain = r.abs().text(decimals);
    const size_t point = plain.find('.');
    const std::string integer = plain.substr(0, point);
    const char group = english ? ',' : '.';
    const char dec = english ? '.' : ',';
    std::string out;
    for (size_t k = 0; k < integer.size(); ++k) {
        // Puts a separator wherever the digits still to come are a multiple of three: for 1234567
        // before the 2nd and the 5th digit, giving 1,234,567 in English and 1.234.567 in
        // Indonesian.
        if (k > 0 && (integer.size() - k) % 3 == 0) out += group;
        out += integer[k];
    }
    if (point != std::string::npos) out += dec + plain.substr(point + 1);
    if (negative) out = parentheses ? "(" + out + ")" : "-" + out;
    return out;
}

std::string month_name(int month, bool english) {
    static const char* id[] = {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli",
                               "Agustus", "September", "Oktober", "November", "Desember"};
    static const char* en[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
    // Guards the array index; a month outside 1 to 12 gives an empty text.
    if (month < 1 || month > 12) return {};
    return english ? en[month - 1] : id[month - 1];
}

std::string long_date_text(const Date& d, bool english) {
    if (d.empty()) return {};
    return std::to_string(d.day()) + " " + month_name(d.month(), english) + " " + std::to_string(d.year());
}

std::string account_code_text(std::string_view code) {
    const std::string c = field_trim(code);
    // the chart's codes start with their group's digit; anything else (a caption in a
    // line of captions, a code with its point) is shown as it is
    if (c.size() < 2 || c.find('.') != std::string::npos || !std::isdigit(static_cast<unsigned char>(c[0]))) return c;
    // "1101" becomes "1.101".
    return c.substr(0, 1) + "." + c.substr(1);
}

std::string amount_words(rt::Decimal v, bool english, int decimals) {
    // The amount as its figure shows it (rounded once, as format_amount rounds), so that
    // the words never name another sum than the figure beside them; cents past the
    // second decimal are not spelled, so the words round to two at most.
    const rt::Decimal r = shown_amount(v, std::min(decimals, 2));
    const int64_t whole = r.units() / rt::Decimal::kScale;
    // Takes the absolute value first, as the remainder of a negative number would be negative:
    // -3.25 splits into -3 and 25.
    const int64_t cents = (r.units() < 0 ? -r.units() : r.units()) % rt::Decimal::kScale / (rt::Decimal::kScale / 100);
    std::string out = rt::signed_whole_words(whole, !english);
    // A whole part of 0 can't carry a sign, so for -0.50 the minus is put in words here: "Minus
    // zero 50/100".
    if (whole == 0 && r.sign() < 0) out = english ? "Minus zero" : "Minus nol";
    if (cents > 0) out += " " + std::to_string(cents) + "/100";
    return out;
}

std::string value_text(const BValue& v, bool english) {
    switch (v.type) {
    case BValue::Type::Empty: return {};
    case BValue::Type::Text: return field_rtrim(v.text);
    case BValue::Type::Number: {
        // Written with four decimals, then shortened: "12.5000" becomes "12.5" and "100.0000"
        // becomes "100". Zeros are removed only when there is a point, so those of a whole number
        // stay.
        std::string s = v.number.text(4);
        const size_t point = s.find('.');
        if (point != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        return s;
    }
    case BValue::Type::Date: return rt::dtoc(v.date);
    case BValue::Type::Logical: return v.logical ? (english ? "Yes" : "Ya") : (english ? "No" : "Tidak");
    }
    return {};
}

}  // namespace print
