/*
 * Turns the text of a selection formula into a tree of conditions and tests records against that
 * tree. SelectionFormula::parse runs SelParser once, which builds the nodes and collects the
 * distinct field references in refs_; Compare nodes point into that list by index, so tree and
 * list belong together. The caller supplies field values through a lookup, and the tree is walked
 * in one of two ways: matches() throws when a value it reads is missing, matches_known() carries
 * it as unknown. Syntax errors surface while parsing, mismatched kinds of values only while
 * evaluating.
 */
#include "platform/print/selection_formula.h"

#include <cctype>
#include <cstdlib>

namespace print {

// A comparison of the formula (named outside the anonymous namespace: Node holds one).
enum class SelOp { Eq, Ne, Lt, Le, Gt, Ge };

namespace {

// Deeper nesting of parentheses and not is refused rather than risking the stack.
constexpr int kSelMaxDepth = 100;

// Changes only a to z, whatever the locale; other bytes pass through, so accented letters that
// differ in case stay different.
std::string sel_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string sel_rtrim(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// `pos` is a 0-based byte offset but is reported from 1: a fault at the first byte reads "position
// 1".
[[noreturn]] void sel_fail(const std::string& english, const std::string& indonesian, size_t pos) {
    const std::string p = std::to_string(pos + 1);
    throw PrintError("Selection formula: " + english + " at position " + p + ".",
                     "Formula seleksi: " + indonesian + " pada posisi " + p + ".");
}

}  // namespace

// One condition of the tree, which owns its children. The parser gives And and Or at least two
// children, Not exactly one and Compare none; evaluation relies on this. In a Compare, left or
// right is read only when the matching ref is negative.
struct SelectionFormula::Node {
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    std::vector<std::unique_ptr<Node>> children;
    // Compare: each side is a field (index into the references) or a literal.
    int left_ref = -1, right_ref = -1;
    Value left, right;
    SelOp op = SelOp::Eq;
};

namespace {

using SelNode = SelectionFormula::Node;

// Recursive descent parser with one method per precedence level: parse_or calls parse_and, that
// calls parse_not, and that reaches a comparison or a parenthesis. For one run only, since i_ is
// not reset. It keeps a view of the text and a reference to the caller's list, so both must
// outlive it.
class SelParser {
public:
    SelParser(std::string_view text, std::vector<FieldRef>& refs) : t_(text), refs_(refs) {}

    std::unique_ptr<SelNode> run() {
        auto n = parse_or(0);
        skip();
        if (i_ < t_.size()) sel_fail("unexpected text", "teks tidak terduga", i_);
        return n;
    }

private:
    // Stops at the end of the text at the latest, so t_.size() - i_ in keyword() cannot wrap. The
    // cast matters for bytes above 127, which isspace must not receive as negative values.
    void skip() {
        while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
    }
    static bool word_char(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }
    // Whether a keyword starts here (a whole word, any case); consumes it if so.
    bool keyword(std::string_view kw) {
        skip();
        if (t_.size() - i_ < kw.size()) return false;
        if (sel_upper(t_.substr(i_, kw.size())) != kw) return false;
        // Without this test OR would match the start of ORDER. "OR(" does match, as a parenthesis
        // is no word character.
        if (i_ + kw.size() < t_.size() && word_char(t_[i_ + kw.size()])) return false;
        i_ += kw.size();
        return true;
    }
    bool peek_char(char c) {
        skip();
        return i_ < t_.size() && t_[i_] == c;
    }
    void expect_char(char c, const char* en, const char* id) {
        if (!peek_char(c)) sel_fail(en, id, i_);
        ++i_;
    }

    // AND binds tighter than OR: "a OR b AND c" becomes Or(a, And(b, c)). Operators of one level
    // share a flat node, so "a OR b OR c" is one Or with three children, and a long chain adds no
    // depth.
    std::unique_ptr<SelNode> parse_or(int depth) {
        auto first = parse_and(depth);
        if (!keyword("OR")) return first;
        auto n = std::make_unique<SelNode>();
        n->kind = SelNode::Kind::Or;
        n->children.push_back(std::move(first));
        do n->children.push_back(parse_and(depth));
        while (keyword("OR"));
        return n;
    }
    std::unique_ptr<SelNode> parse_and(int depth) {
        auto first = parse_not(depth);
        if (!keyword("AND")) return first;
        auto n = std::make_unique<SelNode>();
        n->kind = SelNode::Kind::And;
        n->children.push_back(std::move(first));
        do n->children.push_back(parse_not(depth));
        while (keyword("AND"));
        return n;
    }
    std::unique_ptr<SelNode> parse_not(int depth) {
        // NOT and an opening parenthesis each add one level, so 99 nested parentheses pass and the
        // 100th fails here. The limit bounds the recursion of the evaluators too, as they follow
        // the same tree.
        if (depth >= kSelMaxDepth) sel_fail("nested too deeply", "terlalu dalam bertingkat", i_);
        if (keyword("NOT")) {
            auto n = std::make_unique<SelNode>();
            n->kind = SelNode::Kind::Not;
            // NOT takes only the next condition: "NOT a AND b" means And(Not(a), b).
            n->children.push_back(parse_not(depth + 1));
            return n;
        }
        if (peek_char('(')) {
            ++i_;
            auto inner = parse_or(depth + 1);
            expect_char(')', "')' expected", "')' diharapkan");
            return inner;
        }
        return parse_compare();
    }

    std::unique_ptr<SelNode> parse_compare() {
        auto n = std::make_unique<SelNode>();
        n->kind = SelNode::Kind::Compare;
        operand(n->left_ref, n->left);
        skip();
        const size_t at = i_;
        auto two = [&](const char* s) { return t_.substr(i_, 2) == s; };
        // The two-character operators must be tried first; otherwise "<=" would be taken as "<"
        // and the "=" left over would fail as a value.
        if (two("<>")) n->op = SelOp::Ne, i_ += 2;
        else if (two("<=")) n->op = SelOp::Le, i_ += 2;
        else if (two(">=")) n->op = SelOp::Ge, i_ += 2;
        else if (i_ < t_.size() && t_[i_] == '=') n->op = SelOp::Eq, ++i_;
        else if (i_ < t_.size() && t_[i_] == '<') n->op = SelOp::Lt, ++i_;
        else if (i_ < t_.size() && t_[i_] == '>') n->op = SelOp::Gt, ++i_;
        else sel_fail("comparison operator expected", "operator pembanding diharapkan", at);
        operand(n->right_ref, n->right);
        // Two literals are refused, so each Compare depends on at least one field.
        if (n->left_ref < 0 && n->right_ref < 0)
            sel_fail("a comparison needs a {TABLE.FIELD}", "pembandingan memerlukan {TABEL.FIELD}", at);
        return n;
    }

    // Reads one side of a comparison. A field sets `ref` and leaves `lit` alone; a literal sets
    // `lit` and leaves `ref` at the caller's -1, which is how evaluation tells them apart.
    void operand(int& ref, Value& lit) {
        skip();
        const size_t at = i_;
        if (i_ >= t_.size()) sel_fail("value expected", "nilai diharapkan", at);
        const char c = t_[i_];
        if (c == '{') {
            const size_t close = t_.find('}', i_);
            if (close == std::string_view::npos)
                sel_fail("'}' expected", "'}' diharapkan", at);
            const std::string_view inner = t_.substr(i_ + 1, close - i_ - 1);
            const size_t dot = inner.find('.');
            auto name_ok = [](std::string_view s) {
                if (s.empty()) return false;
                for (char ch : s)
                    if (!word_char(ch)) return false;
                return true;
            };
            // Exactly one dot is accepted: in {A.B.C} the part after the first dot is "B.C", which
            // fails name_ok. Blanks inside the braces fail as well.
            if (dot == std::string_view::npos || !name_ok(inner.substr(0, dot)) ||
                !name_ok(inner.substr(dot + 1)))
                sel_fail("field reference is not {TABLE.FIELD}",
                         "rujukan field bukan {TABEL.FIELD}", at);
            FieldRef fr{sel_upper(inner.substr(0, dot)), sel_upper(inner.substr(dot + 1))};
            i_ = close + 1;
            // A field used several times gets one entry. Names are already in upper case here, so
            // {sales.qty} and {SALES.QTY} share an index.
            for (size_t k = 0; k < refs_.size(); ++k)
                if (refs_[k] == fr) { ref = int(k); return; }
            refs_.push_back(std::move(fr));
            ref = int(refs_.size() - 1);
            return;
        }
        if (c == '"' || c == '\'') {
            std::string s;
            ++i_;
            for (;;) {
                if (i_ >= t_.size()) sel_fail("unterminated text", "teks tidak ditutup", at);
                if (t_[i_] == c) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (i_ + 1 < t_.size() && t_[i_ + 1] == c) { s += c; i_ += 2; continue; }
                    ++i_;
                    break;
                }
                s += t_[i_++];
            }
            lit = Value(std::move(s));
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            size_t j = i_;
            if (t_[j] == '-') ++j;
            size_t digits = 0;
            while (j < t_.size() && std::isdigit(static_cast<unsigned char>(t_[j]))) ++j, ++digits;
            if (j < t_.size() && t_[j] == '.') {
                ++j;
                while (j < t_.size() && std::isdigit(static_cast<unsigned char>(t_[j]))) ++j, ++digits;
            }
            // Accepts "-.5" and "5." but not "-" or "." alone, which have no digit, nor "12abc",
            // where a word character follows the number.
            if (digits == 0 || digits > 20 || (j < t_.size() && word_char(t_[j])))
                sel_fail("malformed number", "angka tidak sah", at);
            lit = Value(std::strtod(std::string(t_.substr(i_, j - i_)).c_str(), nullptr));
            i_ = j;
            return;
        }
        if (keyword("TRUE")) { lit = Value(true); return; }
        if (keyword("FALSE")) { lit = Value(false); return; }
        if (keyword("DATE")) {
            expect_char('(', "'(' expected", "'(' diharapkan");
            int part[3];
            for (int k = 0; k < 3; ++k) {
                if (k > 0) expect_char(',', "',' expected", "',' diharapkan");
                skip();
                // At most five digits are taken, so atoi stays within int. A sixth digit is left
                // over and fails as a missing comma or parenthesis.
                size_t j = i_;
                while (j < t_.size() && j - i_ < 5 && std::isdigit(static_cast<unsigned char>(t_[j]))) ++j;
                if (j == i_) sel_fail("date part expected", "bagian tanggal diharapkan", i_);
                part[k] = std::atoi(std::string(t_.substr(i_, j - i_)).c_str());
                i_ = j;
            }
            expect_char(')', "')' expected", "')' diharapkan");
            if (!Date::valid(part[0], part[1], part[2]))
                sel_fail("not a valid date", "tanggal tidak sah", at);
            lit = Value(Date::fromYmd(part[0], part[1], part[2]));
            return;
        }
        sel_fail("value expected", "nilai diharapkan", at);
    }

    std::string_view t_;
    size_t i_ = 0;
    std::vector<FieldRef>& refs_;
};

template <typename T>
bool sel_order(const T& a, const T& b, SelOp op) {
    // Built from == and < alone, so T needs no other operators: a <= b is tested as !(b < a).
    switch (op) {
    case SelOp::Eq: return a == b;
    case SelOp::Ne: return !(a == b);
    case SelOp::Lt: return a < b;
    case SelOp::Le: return !(b < a);
    case SelOp::Gt: return b < a;
    case SelOp::Ge: return !(a < b);
    }
    return false;
}

bool sel_compare(const Value& a, const Value& b, SelOp op) {
    // No conversion between kinds: comparing a number field with the text "5" throws instead of
    // being false. Two nil values share a type, hence the second test.
    if (a.type() != b.type() || !(a.is_number() || a.is_text() || a.is_date() || a.is_logical()))
        throw PrintError("Selection formula: values of different kinds are compared.",
                         "Formula seleksi: nilai berbeda jenis dibandingkan.");
    if (a.is_number()) return sel_order(a.number(), b.number(), op);
    // Trailing blanks are ignored, so "ABC  " equals "ABC"; case and leading blanks still count.
    if (a.is_text()) return sel_order(sel_rtrim(a.text()), sel_rtrim(b.text()), op);
    if (a.is_date()) return sel_order(a.date(), b.date(), op);
    return sel_order(int(a.logical()), int(b.logical()), op);
}

// Stops at the first child that decides And or Or, so a missing field or mismatched kind in a
// later child goes unnoticed for that record.
bool sel_eval(const SelNode& n, const std::vector<FieldRef>& refs, const FieldLookup& look) {
    switch (n.kind) {
    case SelNode::Kind::And:
        for (const auto& c : n.children)
            if (!sel_eval(*c, refs, look)) return false;
        return true;
    case SelNode::Kind::Or:
        for (const auto& c : n.children)
            if (sel_eval(*c, refs, look)) return true;
        return false;
    case SelNode::Kind::Not:
        return !sel_eval(*n.children.front(), refs, look);
    case SelNode::Kind::Compare: {
        auto side = [&](int ref, const Value& lit) -> Value {
            if (ref < 0) return lit;
            const FieldRef& fr = refs[size_t(ref)];
            std::optional<Value> v = look ? look(fr) : std::nullopt;
            if (!v || v->is_nil())
                throw PrintError("Selection formula: field {" + fr.table + "." + fr.field + "} not found.",
                                 "Formula seleksi: field {" + fr.table + "." + fr.field + "} tidak ditemukan.");
            return *v;
        };
        return sel_compare(side(n.left_ref, n.left), side(n.right_ref, n.right), n.op);
    }
    }
    return false;
}

// Three-valued evaluation: nullopt is unknown.
std::optional<bool> sel_eval3(const SelNode& n, const std::vector<FieldRef>& refs, const FieldLookup& look) {
    switch (n.kind) {
    case SelNode::Kind::And: {
        bool unknown = false;
        for (const auto& c : n.children) {
            const std::optional<bool> r = sel_eval3(*c, refs, look);
            // An unknown child does not end the loop, because a later false still settles the And:
            // unknown AND false is false, unknown AND true is unknown. Or mirrors this with true.
            if (!r) unknown = true;
            else if (!*r) return false;
        }
        if (unknown) return std::nullopt;
        return true;
    }
    case SelNode::Kind::Or: {
        bool unknown = false;
        for (const auto& c : n.children) {
            const std::optional<bool> r = sel_eval3(*c, refs, look);
            if (!r) unknown = true;
            else if (*r) return true;
        }
        if (unknown) return std::nullopt;
        return false;
    }
    case SelNode::Kind::Not: {
        const std::optional<bool> r = sel_eval3(*n.children.front(), refs, look);
        if (!r) return std::nullopt;
        return !*r;
    }
    case SelNode::Kind::Compare: {
        std::optional<Value> l, r;
        if (n.left_ref < 0) l = n.left;
        else if (look) l = look(refs[size_t(n.left_ref)]);
        if (n.right_ref < 0) r = n.right;
        else if (look) r = look(refs[size_t(n.right_ref)]);
        // A missing lookup, a field it does not find and a nil value all count as unknown. Values
        // of different kinds still throw in sel_compare.
        if (!l || !r || l->is_nil() || r->is_nil()) return std::nullopt;
        return sel_compare(*l, *r, n.op);
    }
    }
    return std::nullopt;
}

}  // namespace

// Defaulted after Node's definition, so that code destroying the tree is generated where Node is a
// complete type.
SelectionFormula::SelectionFormula() = default;
SelectionFormula::~SelectionFormula() = default;
SelectionFormula::SelectionFormula(SelectionFormula&&) noexcept = default;
SelectionFormula& SelectionFormula::operator=(SelectionFormula&&) noexcept = default;

SelectionFormula SelectionFormula::parse(std::string_view text) {
    SelectionFormula f;
    size_t k = 0;
    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
    // Blank text yields a formula without a root, which matches all records.
    if (k == text.size()) return f;
    SelParser p(text, f.refs_);
    f.root_ = p.run();
    return f;
}

bool SelectionFormula::empty() const { return !root_; }

bool SelectionFormula::matches(const FieldLookup& lookup) const {
    return !root_ || sel_eval(*root_, refs_, lookup);
}

bool SelectionFormula::matches_known(const FieldLookup& lookup) const {
    if (!root_) return true;
    // Only a formula that is certainly false rejects the record; an unknown result counts as a
    // match.
    return sel_eval3(*root_, refs_, lookup).value_or(true);
}

}  // namespace print
