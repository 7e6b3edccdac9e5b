// Compiling xBase expressions: the schema helpers, the tokenizer and the
// parser that check names, arguments and types and build a program of nodes
// (expr_program.h), and CompiledExpr's own life and description.

#include <algorithm>
#include <charconv>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/date.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/expr_program.h"

using exprdetail::Cmp;
using exprdetail::Node;
using exprdetail::Op;
using exprdetail::Program;
using namespace exprdetail;

// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
// Schema helpers

int ExprSchema::fieldIndex(std::string_view upperName) const {
    // The argument must already be in upper case: only the stored field name goes through the case
    // table, so a lower-case argument would never match. The tokenizer upper-cases identifiers for
    // this reason. If two fields share a name, the one with the lower index wins, and -1 means no
    // match.
    const int n = fieldCount();
    const unsigned char* up = rt::upper_table();
    for (int i = 0; i < n; ++i) {
        const std::string& name = field(i).name;
        if (name.size() != upperName.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size(); ++k) {
            if (up[static_cast<unsigned char>(name[k])] !=
                static_cast<unsigned char>(upperName[k])) {
                same = false;
                break;
            }
        }
        if (same) return i;
    }
    return -1;
}

// With computeOffsets the fields are laid end to end in the given order, starting at byte 1, and
// any offset already in them is overwritten. Lengths 10 and 8 give offsets 1 and 11. Without it
// the caller's offsets are kept, and fieldNodeAt() later refuses a field whose offset is below 1.
SimpleExprSchema::SimpleExprSchema(std::vector<ExprField> fields, bool computeOffsets,
                                   std::string alias)
    : fields_(std::move(fields)), alias_(std::move(alias)) {
    if (computeOffsets) {
        int off = 1;
        for (ExprField& f : fields_) {
            f.offset = off;
            off += f.length;
        }
    }
}

// Takes the furthest field end instead of adding up lengths, so gaps, overlaps and fields listed
// out of order give the right extent. Fields of 10 and 8 bytes at offsets 1 and 11 give 19; a
// schema without fields gives 1.
int SimpleExprSchema::recordLength() const {
    int end = 1;
    for (const ExprField& f : fields_) end = std::max(end, f.offset + f.length);
    return end;
}

namespace {

// ----- compiler ---------------------------------------------------------------

enum class Tok { End, Ident, Number, String, LParen, RParen, Comma, Op, True, False };

// One lexical unit. num, dec and digits are filled in for Number tokens only, and digits counts
// just the digits before the point.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier (upper case), operator, string contents
    double num = 0;
    int dec = 0;
    int digits = 0;
    // Zero-based offset into the source text; fail() adds 1 when it prints it.
    int pos = 0;
};

// Folds only a to z and leaves other bytes as they are, unlike the table used by fieldIndex(),
// which decides the folding of stored field names.
std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// The words users see in type errors. The final return is reached only by a value outside the
// enum.
std::string type_name(ExprType t) {
    switch (t) {
    case ExprType::Character: return "text";
    case ExprType::Numeric: return "number";
    case ExprType::Date: return "date";
    case ExprType::Logical: return "logical";
    }
    return "?";
}

// Recursive descent parser that emits nodes while it reads. Each parse method consumes its tokens
// and returns the index of the node holding the result, so type, width and decimals of an operand
// are known before its parent is built. An object serves for one run(), because run() gives the
// program away.
class Compiler {
public:
    Compiler(std::string_view text, const ExprSchema& schema) : text_(text), schema_(schema) {
        P_ = std::make_unique<Program>();
        P_->text = std::string(text);
    }

    // The whole token list is built first, so a lexical error anywhere is reported ahead of any
    // grammar error. parseOr() stops at the first token it cannot use; anything but End there
    // means trailing input, as in "A B".
    std::unique_ptr<Program> run() {
        tokenize();
        const int root = parseOr();
        if (cur().kind != Tok::End) fail("unexpected \"" + cur().text + "\"", cur().pos);
        P_->root = root;
        const Node& n = node(root);
        // The key width depends on the type of the root: text uses its declared width, numbers and
        // dates take 8 bytes, logicals 1. A numeric field of width 6 therefore has length 6 but a
        // key length of 8.
        switch (n.type) {
        case ExprType::Character: P_->keyLen = n.len; break;
        case ExprType::Numeric:
        case ExprType::Date: P_->keyLen = 8; break;
        case ExprType::Logical: P_->keyLen = 1; break;
        }
        // This pass has to follow parsing, since a concatenation can still grow and folding can
        // still turn a node into a constant until then. It visits every node in the list,
        // including operands left behind by folding.
        for (Node& x : P_->nodes) {
            if (x.op == Op::Deleted || x.op == Op::RecNo) P_->usesState = true;
            // Reserve the result buffers now so evaluation does not allocate.
            if (x.type == ExprType::Character && x.op != Op::ConstC)
                x.buf.reserve(static_cast<size_t>(std::max(x.len, 16)));
        }
        P_->keybuf.reserve(static_cast<size_t>(std::max(P_->keyLen, 16)));
        // P_ is null after this, so node() and add() must not be used again.
        return std::move(P_);
    }

private:
    // A negative pos leaves the position out of the message. The exception itself carries the
    // zero-based value, while the text shows it counted from 1.
    [[noreturn]] void fail(const std::string& what, int pos) const {
        std::string msg = "Expression \"" + std::string(text_) + "\": " + what;
        if (pos >= 0) msg += " (at position " + std::to_string(pos + 1) + ")";
        throw ExprError(msg, std::string(text_), pos);
    }

    // --- lexer
    void tokenize() {
        const std::string_view s = text_;
        size_t i = 0;
        auto isAlpha = [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        };
        auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        while (true) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
                ++i;
            Token t;
            // Taken after the blanks are skipped, so errors point at the token itself. The End
            // token gets the length of the text, less nothing, as its position, and it is always
            // the last one pushed.
            t.pos = static_cast<int>(i);
            if (i >= s.size()) {
                toks_.push_back(t);
                break;
            }
            const char c = s[i];
            if (isAlpha(c)) {
                size_t j = i;
                while (j < s.size() && (isAlpha(s[j]) || isDigit(s[j]))) ++j;
                t.kind = Tok::Ident;
                t.text = upper_ascii(s.substr(i, j - i));
                i = j;
            } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
                size_t j = i;
                // For 12.5 digits is 2 and dec is 1; for .5 they are 0 and 1. A point counts as
                // decimal only when a digit follows, so in "QTY=5.AND.PAID" the number ends at 5
                // and the point is left to start .AND. There is no exponent form: 1E5 reads as the
                // number 1 and the identifier E5.
                int digits = 0, dec = 0;
                while (j < s.size() && isDigit(s[j])) { ++j; ++digits; }
                if (j < s.size() && s[j] == '.' && j + 1 < s.size() && isDigit(s[j + 1])) {
                    ++j;
                    while (j < s.size() && isDigit(s[j])) { ++j; ++dec; }
                }
                t.kind = Tok::Number;
                t.text = std::string(s.substr(i, j - i));
                // strtod needs a terminated string, which the view does not promise, so it reads
                // the token's own copy.
                t.num = std::strtod(t.text.c_str(), nullptr);
                t.dec = dec;
                t.digits = digits;
                i = j;
            } else if (c == '\'' || c == '"') {
                // Text ends at the next quote of the same kind, with no escape sequence. The other
                // kind may appear inside, as in 'say "hi"'. Two quotes in a row give empty text of
                // width 0.
                const size_t close = s.find(c, i + 1);
                if (close == std::string_view::npos) fail("text without closing quote", t.pos);
                t.kind = Tok::String;
                t.text = std::string(s.substr(i + 1, close - i - 1));
                i = close + 1;
            } else if (c == '.') {
                // .T. .F. .Y. .N. .AND. .OR. .NOT.
                const size_t close = s.find('.', i + 1);
                // With no second point the word stays empty and falls through to fail(), which
                // does not return. That is why close can be used as a valid index further down.
                const std::string word =
                    close == std::string_view::npos ? std::string()
                                                    : upper_ascii(s.substr(i + 1, close - i - 1));
                if (word == "T" || word == "Y") {
                    t.kind = Tok::True;
                } else if (word == "F" || word == "N") {
                    t.kind = Tok::False;
                } else if (word == "AND" || word == "OR" || word == "NOT") {
                    t.kind = Tok::Op;
                    t.text = word;
                } else {
                    fail("unknown operator starting with \".\"", t.pos);
                }
                // Operators keep the bare word because the parser asks for isOp("AND"). Logical
                // constants keep their points, so an error message shows them as written, apart
                // from case.
                t.text = t.kind == Tok::Op ? word : "." + word + ".";
                i = close + 1;
            } else if (c == '(') {
                t.kind = Tok::LParen; t.text = "("; ++i;
            } else if (c == ')') {
                t.kind = Tok::RParen; t.text = ")"; ++i;
            } else if (c == ',') {
                t.kind = Tok::Comma; t.text = ","; ++i;
            } else {
                // The first match wins, so each two-character operator must come before the
                // one-character operator it begins with. With "<" ahead of "<=", the input "A<=B"
                // would split into "<" and "=".
                static const char* const ops[] = {"->", "==", "!=", "<>", "<=", ">=", "=", "<",
                                                  ">",  "#",  "!",  "+",  "-",  ":"};
                bool found = false;
                for (const char* op : ops) {
                    const size_t len = std::strlen(op);
                    if (s.substr(i, len) == op) {
                        t.kind = Tok::Op;
                        t.text = op;
                        i += len;
                        found = true;
                        break;
                    }
                }
                if (!found) fail(std::string("unexpected character '") + c + "'", t.pos);
            }
            toks_.push_back(std::move(t));
        }
    }

    // Needs no bounds check: the list ends with End, and the parser steps forward only over a
    // token it has already found to be something else. Keep to that when adding grammar.
    const Token& cur() const { return toks_[pos_]; }
    const Token& peek(size_t k = 1) const {
        return toks_[std::min(pos_ + k, toks_.size() - 1)];
    }
    // The kind is compared as well as the text, so a string or identifier that reads OR is not
    // taken for the operator.
    bool isOp(const char* op) const { return cur().kind == Tok::Op && cur().text == op; }
    void expect(Tok kind, const char* what) {
        if (cur().kind != kind) fail(std::string("expected ") + what, cur().pos);
        ++pos_;
    }

    // The reference points into a vector that add() may reallocate. Do not hold it across add(),
    // addFolded() or any parse call; keep the index and look the node up again.
    Node& node(int i) { return P_->nodes[static_cast<size_t>(i)]; }

    int add(Node n) {
        P_->nodes.push_back(std::move(n));
        return static_cast<int>(P_->nodes.size()) - 1;
    }

    bool isConst(int i) {
        const Op op = node(i).op;
        return op == Op::ConstC || op == Op::ConstN || op == Op::ConstD || op == Op::ConstL;
    }

    // Adds a node; when all its operands are constants it is evaluated now
    // and becomes a constant.
    int addFolded(Node n) {
        // An absent operand is negative and counts as constant, so a node with no operands at all
        // would be folded. Nodes that read the record, such as fields, DELETED() and RECNO(), must
        // therefore go through add(). Testing a and b also covers parts, which holds just those
        // two when a concatenation is first added.
        const int kids[3] = {n.a, n.b, n.c};
        bool allConst = true;
        for (int k : kids)
            if (k >= 0 && !isConst(k)) allConst = false;
        const int i = add(std::move(n));
        if (!allConst) return i;
        // Only constants feed the node, so an empty record is enough to evaluate it. Its operands
        // stay in the node list, no longer referred to by this node.
        const ExprRecord none{};
        Node& x = node(i);
        switch (x.type) {
        case ExprType::Character: {
            // The result is copied to its own string before the node is changed. The width then
            // becomes the real size of the text, replacing the upper bound declared by the caller.
            std::string v(evC(*P_, i, none));
            x.op = Op::ConstC;
            x.str = std::move(v);
            x.len = static_cast<int>(x.str.size());
            break;
        }
        case ExprType::Numeric: x.num = evN(*P_, i, none); x.op = Op::ConstN; break;
        case ExprType::Date: x.jd = evD(*P_, i, none); x.op = Op::ConstD; break;
        case ExprType::Logical: x.lg = evL(*P_, i, none); x.op = Op::ConstL; break;
        }
        // Cuts the links to the operands, so later code sees a plain leaf. The index stays the
        // same, and the caller can use it whether or not folding took place.
        x.a = x.b = x.c = -1;
        x.parts.clear();
        x.isField = false;
        return i;
    }

    ExprType typeOf(int i) { return node(i).type; }

    // There are no implicit conversions between types; the caller names the operator or place for
    // the message.
    void needType(int i, ExprType t, const std::string& where, int pos) {
        if (typeOf(i) != t)
            fail(where + " needs " + type_name(t) + ", got " + type_name(typeOf(i)), pos);
    }

    // --- grammar
    // Nesting guard: the parser recurses per bracket, call and prefix operator.
    struct Depth {
        Compiler& c;
        explicit Depth(Compiler& cc, int pos) : c(cc) {
            // The destructor gives the level back when a parse method returns, so this limits
            // depth, not the number of operators: a long A + B + C chain runs in a loop. The
            // outermost parseOr() takes one level, so 199 nested brackets still pass and the next
            // one fails.
            if (++c.depth_ > kMaxDepth) c.fail("nested too deeply", pos);
        }
        ~Depth() { --c.depth_; }
    };
    static constexpr int kMaxDepth = 200;

    int parseOr() {
        // Lowest precedence, and the entry point for brackets and call arguments as well. The
        // chain of levels is OR, AND, NOT, comparison, plus and minus, unary sign, primary. Each
        // binary level loops, which makes its operators group to the left.
        const Depth guard(*this, cur().pos);
        int left = parseAnd();
        while (isOp("OR")) {
            const int pos = cur().pos;
            ++pos_;
            const int right = parseAnd();
            // Checked after the right side is parsed, so an error inside the right operand is
            // reported before a wrong type on the left.
            needType(left, ExprType::Logical, ".OR.", pos);
            needType(right, ExprType::Logical, ".OR.", pos);
            Node n;
            n.op = Op::Or;
            n.type = ExprType::Logical;
            n.a = left;
            n.b = right;
            left = addFolded(n);
        }
        return left;
    }

    int parseAnd() {
        int left = parseNot();
        while (isOp("AND")) {
            const int pos = cur().pos;
            ++pos_;
            const int right = parseNot();
            needType(left, ExprType::Logical, ".AND.", pos);
            needType(right, ExprType::Logical, ".AND.", pos);
            Node n;
            n.op = Op::And;
            n.type = ExprType::Logical;
            n.a = left;
            n.b = right;
            left = addFolded(n);
        }
        return left;
    }

    int parseNot() {
        // NOT binds more loosely than comparison, in both spellings: "!A = B" negates the result
        // of A = B. Recursing into parseNot() allows NOT to be repeated.
        if (isOp("NOT") || isOp("!")) {
            const int pos = cur().pos;
            const Depth guard(*this, pos);
            ++pos_;
            const int operand = parseNot();
            needType(operand, ExprType::Logical, ".NOT.", pos);
            Node n;
            n.op = Op::Not;
            n.type = ExprType::Logical;
            n.a = operand;
            return addFolded(n);
        }
        return parseCompare();
    }

    int parseCompare() {
        int left = parseAdditive();
        // Comparisons can be chained and group to the left: in "A = B = C" the logical result of A
        // = B is compared with C, so C must be logical. An operator from another level, such as
        // AND, leaves the loop without being consumed.
        while (cur().kind == Tok::Op) {
            const std::string& op = cur().text;
            Cmp c;
            if (op == "==") c = Cmp::ExactEq;
            else if (op == "=") c = Cmp::Eq;
            else if (op == "!=" || op == "<>" || op == "#") c = Cmp::Ne;
            else if (op == "<") c = Cmp::Lt;
            else if (op == ">") c = Cmp::Gt;
            else if (op == "<=") c = Cmp::Le;
            else if (op == ">=") c = Cmp::Ge;
            else break;
            const int pos = cur().pos;
            const std::string opText = op;
            ++pos_;
            const int right = parseAdditive();
            if (typeOf(left) != typeOf(right))
                fail("cannot compare " + type_name(typeOf(left)) + " with " +
                         type_name(typeOf(right)) + " by \"" + opText + "\"",
                     pos);
            Node n;
            n.op = Op::Cmp;
            n.type = ExprType::Logical;
            n.cmp = c;
            // The node's own type is Logical, so the type being compared has to be kept
            // separately. One value serves for both sides because they were just checked to be
            // equal.
            n.operand = typeOf(left);
            n.a = left;
            n.b = right;
            left = addFolded(n);
        }
        return left;
    }

    int parseAdditive() {
        int left = parseUnary();
        while (isOp("+") || isOp("-")) {
            const bool plus = cur().text == "+";
            const int pos = cur().pos;
            ++pos_;
            const int right = parseUnary();
            const ExprType lt = typeOf(left), rt = typeOf(right);
            Node n;
            if (lt == ExprType::Character && rt == ExprType::Character) {
                // A chain a + b + c ... is one node that copies each operand once.
                if (plus && node(left).op == Op::Concat) {
                    // The right operand joins the existing node, and the width grows with it:
                    // fields of 10, 5 and 3 end as one node of width 18. Folding is skipped
                    // because a node still marked Concat has a non-constant part. The new part's
                    // index is higher than that of its parent, so node order is not evaluation
                    // order.
                    node(left).parts.push_back(right);
                    node(left).len += node(right).len;
                    continue;
                }
                n.op = plus ? Op::Concat : Op::MinusC;
                n.type = ExprType::Character;
                n.len = node(left).len + node(right).len;
                n.a = left;
                n.b = right;
                if (plus) n.parts = {left, right};
            } else if (lt == ExprType::Numeric && rt == ExprType::Numeric) {
                n.op = plus ? Op::AddN : Op::SubN;
                n.type = ExprType::Numeric;
                // The width is at least 10 and otherwise that of the wider operand; decimals
                // follow the operand with more. Widths 12 and 8 with 2 and 0 decimals give 12 and
                // 2.
                n.len = std::max({10, node(left).len, node(right).len});
                n.dec = std::max(node(left).dec, node(right).dec);
                n.a = left;
                n.b = right;
            } else if (lt == ExprType::Date && rt == ExprType::Numeric) {
                n.op = plus ? Op::AddDN : Op::SubDN;
                n.type = ExprType::Date;
                n.len = 8;
                n.a = left;
                n.b = right;
            } else if (plus && lt == ExprType::Numeric && rt == ExprType::Date) {
                n.op = Op::AddDN;
                n.type = ExprType::Date;
                n.len = 8;
                // Operands are swapped so that AddDN has the date in a and the number in b,
                // whichever way the sum was written. A number minus a date has no such form and is
                // refused below.
                n.a = right;
                n.b = left;
            } else if (!plus && lt == ExprType::Date && rt == ExprType::Date) {
                n.op = Op::SubDD;
                n.type = ExprType::Numeric;
                n.len = 10;
                n.a = left;
                n.b = right;
            } else {
                fail(std::string("cannot ") + (plus ? "add " : "subtract ") + type_name(rt) +
                         (plus ? " to " : " from ") + type_name(lt),
                     pos);
            }
            left = addFolded(n);
        }
        return left;
    }

    int parseUnary() {
        if (isOp("-") || isOp("+")) {
            const bool minus = cur().text == "-";
            const int pos = cur().pos;
            const Depth guard(*this, pos);
            ++pos_;
            const int operand = parseUnary();
            needType(operand, ExprType::Numeric, minus ? "unary \"-\"" : "unary \"+\"", pos);
            // Unary plus adds no node, so +QTY is still the field itself and keeps its isField
            // mark, which matters to STR().
            if (!minus) return operand;
            Node n;
            n.op = Op::NegN;
            n.type = ExprType::Numeric;
            n.len = node(operand).len;
            n.dec = node(operand).dec;
            n.a = operand;
            // Folding turns -5 into a numeric constant, which lets negative numbers reach the
            // range check in constInt() instead of failing as non-constant.
            return addFolded(n);
        }
        return parsePrimary();
    }

    int parsePrimary() {
        const Token& t = cur();
        switch (t.kind) {
        case Tok::Number: {
            Node n;
            n.op = Op::ConstN;
            n.type = ExprType::Numeric;
            n.num = t.num;
            n.dec = t.dec;
            // The point takes one place when there are decimals. 12345678.125 has 8 digits and 3
            // decimals, giving 8 + 3 + 1 = 12; 12.5 needs 4 and is raised to 10.
            n.len = std::max(10, t.digits + (t.dec ? t.dec + 1 : 0));
            ++pos_;
            return add(n);
        }
        case Tok::String: {
            Node n;
            n.op = Op::ConstC;
            n.type = ExprType::Character;
            n.str = t.text;
            n.len = static_cast<int>(n.str.size());
            ++pos_;
            return add(n);
        }
        case Tok::True:
        case Tok::False: {
            Node n;
            n.op = Op::ConstL;
            n.type = ExprType::Logical;
            n.lg = t.kind == Tok::True;
            n.len = 1;
            ++pos_;
            return add(n);
        }
        case Tok::LParen: {
            ++pos_;
            // Brackets produce no node of their own. The inner index is returned as it is, so
            // (NAME) still counts as a field and (A + B) + C still becomes a single concatenation.
            const int inner = parseOr();
            expect(Tok::RParen, "\")\"");
            return inner;
        }
        case Tok::Ident:
            return parseIdent();
        case Tok::End:
            fail("unexpected end of expression", t.pos);
        default:
            fail("unexpected \"" + t.text + "\"", t.pos);
        }
    }

    int parseIdent() {
        // A name followed by a bracket is a function, and otherwise a field, so a table may have a
        // field called YEAR next to the YEAR() function.
        const Token t = cur();
        ++pos_;
        // alias->FIELD, FIELD->FIELD, Server:FIELD
        if (cur().kind == Tok::Op && (cur().text == "->" || cur().text == ":")) {
            const bool arrow = cur().text == "->";
            const int pos = cur().pos;
            ++pos_;
            if (cur().kind != Tok::Ident) fail("expected a field name after the alias", cur().pos);
            // With an arrow, FIELD and _FIELD are accepted whatever the alias is, and a schema
            // without an alias accepts any name. Otherwise the name must equal the alias, ignoring
            // ASCII case. With a colon only SERVER is accepted.
            const std::string al = schema_.alias();
            const bool ok = arrow ? (t.text == "FIELD" || t.text == "_FIELD" || al.empty() ||
                                     upper_ascii(al) == t.text)
                                  : t.text == "SERVER";
            if (!ok) fail("unknown alias \"" + t.text + "\"", pos);
            const Token f = cur();
            ++pos_;
            if (cur().kind == Tok::LParen) fail("expected a field name after the alias", f.pos);
            return fieldNode(f.text, f.pos);
        }
        if (cur().kind == Tok::LParen) return parseCall(t);
        return fieldNode(t.text, t.pos);
    }

    int fieldNode(const std::string& name, int pos) {
        const int idx = schema_.fieldIndex(name);
        if (idx < 0) fail("unknown field \"" + name + "\"", pos);
        return fieldNodeAt(idx, pos);
    }

    int fieldNodeAt(int idx, int pos) {
        const ExprField& f = schema_.field(idx);
        Node n;
        // Position and stored width are copied into the node, so the node does not follow later
        // changes to the schema; a changed layout needs a new compile.
        n.foff = f.offset;
        n.flen = f.length;
        n.isField = true;
        auto needLen = [&](int want) {
            if (f.length != want)
                fail("field \"" + f.name + "\" of type " + std::string(1, f.type) +
                         " has an unexpected width",
                     pos);
        };
        switch (f.type) {
        case 'C':
            n.op = Op::FieldC;
            n.type = ExprType::Character;
            n.len = f.length;
            break;
        case 'N':
        case 'F':
            n.op = Op::FieldN;
            n.type = ExprType::Numeric;
            n.len = f.length;
            n.dec = f.decimals;
            break;
        case 'I':
            needLen(4);
            n.op = Op::FieldI;
            n.type = ExprType::Numeric;
            n.len = 11;
            break;
        case 'B':
            needLen(8);
            n.op = Op::FieldB;
            n.type = ExprType::Numeric;
            n.len = 20;
            n.dec = f.decimals;
            break;
        case 'Y':
            needLen(8);
            n.op = Op::FieldY;
            n.type = ExprType::Numeric;
            n.len = 21;
            n.dec = 4;
            break;
        case 'D':
            needLen(8);
            n.op = Op::FieldD;
            n.type = ExprType::Date;
            n.len = 8;
            break;
        case 'L':
            needLen(1);
            n.op = Op::FieldL;
            n.type = ExprType::Logical;
            n.len = 1;
            break;
        default:
            fail("field \"" + f.name + "\" of type " + std::string(1, f.type) +
                     " cannot be used in an expression",
                 pos);
        }
        // Byte 0 of the record is not available to fields, and a field of no width is refused, so
        // a field node has a positive offset and width.
        if (f.offset < 1 || f.length <= 0) fail("field \"" + f.name + "\" has no place in the record", pos);
        // Uses add() because a field has no operands and addFolded() would take it for a constant.
        return add(n);
    }

    // A constant integer argument (widths and the like).
    int constInt(int arg, const std::string& fn, const char* what, int pos, int lo, int hi) {
        // Constant means after folding, so a width written as 2+3 is accepted as 5, while a field
        // is not.
        if (typeOf(arg) != ExprType::Numeric || !isConst(arg))
            fail(fn + ": the " + what + " must be a constant number", pos);
        const double v = node(arg).num;
        // Runs before the cast and so guarantees that the value fits an int. The floor test also
        // turns away NaN, and the range test turns away infinity.
        if (v != std::floor(v) || v < lo || v > hi)
            fail(fn + ": the " + what + " must be a whole number from " + std::to_string(lo) +
                     " to " + std::to_string(hi),
                 pos);
        return static_cast<int>(v);
    }

    // Any value as text, for PadL/PadR.
    int asText(int arg) {
        // This reference is last used before addFolded() can move the nodes. Text is returned
        // unchanged. A number passes its width and decimals on in n1 and n2, so a field of width 8
        // with 2 decimals becomes text of width 8.
        const Node& a = node(arg);
        Node n;
        n.type = ExprType::Character;
        n.a = arg;
        switch (a.type) {
        case ExprType::Character: return arg;
        case ExprType::Numeric:
            n.op = Op::NumToText;
            n.n1 = a.len;
            n.n2 = a.dec;
            n.len = a.len;
            break;
        case ExprType::Date:
            n.op = Op::DateToText;
            n.len = 10;
            break;
        case ExprType::Logical:
            n.op = Op::LogToText;
            n.len = 1;
            break;
        }
        return addFolded(n);
    }

    int parseCall(const Token& fnTok) {
        const std::string& fn = fnTok.text;
        const int pos = fnTok.pos;
        expect(Tok::LParen, "\"(\"");
        std::vector<int> args;
        std::vector<int> argPos;
        // Empty brackets mean no arguments. After a comma another argument must follow, so "F(1,)"
        // fails in parsePrimary() on the closing bracket. Arguments are parsed before the function
        // name is looked up, and their errors come first.
        if (cur().kind != Tok::RParen) {
            while (true) {
                argPos.push_back(cur().pos);
                args.push_back(parseOr());
                if (cur().kind == Tok::Comma) {
                    ++pos_;
                    continue;
                }
                break;
            }
        }
        expect(Tok::RParen, "\")\" or \",\"");
        const int argc = static_cast<int>(args.size());
        // Call this first in each branch: argType() and A() index the argument list without
        // checking its size.
        auto arity = [&](int lo, int hi) {
            if (argc < lo || argc > hi) {
                std::string want = lo == hi ? std::to_string(lo)
                                            : std::to_string(lo) + " to " + std::to_string(hi);
                fail(fn + "() takes " + want + " argument" + (hi == 1 ? "" : "s") + ", got " +
                         std::to_string(argc),
                     pos);
            }
        };
        auto argType = [&](int k, ExprType t) {
            if (typeOf(args[static_cast<size_t>(k)]) != t)
                fail(fn + "(): argument " + std::to_string(k + 1) + " must be " + type_name(t) +
                         ", got " + type_name(typeOf(args[static_cast<size_t>(k)])),
                     argPos[static_cast<size_t>(k)]);
        };
        Node n;
        auto A = [&](int k) { return args[static_cast<size_t>(k)]; };

        if (fn == "UPPER") {
            arity(1, 1);
            argType(0, ExprType::Character);
            n.op = Op::Upper;
            n.type = ExprType::Character;
            n.a = A(0);
            n.len = node(A(0)).len;
        } else if (fn == "PADL" || fn == "PADR") {
            arity(2, 3);
            // The width must be constant because it becomes the node's len, which is fixed at
            // compile time and sizes the result buffer and, for a root node, the key.
            const int width = constInt(A(1), fn + "()", "length", argPos[1], 0, 65535);
            if (argc == 3) argType(2, ExprType::Character);
            n.op = fn == "PADL" ? Op::PadL : Op::PadR;
            n.type = ExprType::Character;
            n.a = asText(A(0));
            n.c = argc == 3 ? A(2) : -1;
            n.n1 = width;
            n.len = width;
        } else if (fn == "LEFT" || fn == "RIGHT") {
            arity(2, 2);
            argType(0, ExprType::Character);
            argType(1, ExprType::Numeric);
            n.op = fn == "LEFT" ? Op::Left : Op::Right;
            n.type = ExprType::Character;
            n.a = A(0);
            n.b = A(1);
            // len is an upper bound, the width of the source unless the count is constant. For a
            // NAME of width 10, LEFT(NAME, 3) gives 3, a count of 20 gives 10 and a count of -1
            // gives 0.
            n.len = node(A(0)).len;
            if (isConst(A(1))) n.len = std::clamp(static_cast<int>(to_int(node(A(1)).num)), 0, n.len);
        } else if (fn == "SUBSTR") {
            arity(2, 3);
            argType(0, ExprType::Character);
            argType(1, ExprType::Numeric);
            if (argc == 3) argType(2, ExprType::Numeric);
            n.op = Op::SubStr;
            n.type = ExprType::Character;
            n.a = A(0);
            n.b = A(1);
            n.c = argc == 3 ? A(2) : -1;
            // Works like LEFT(), using the third argument. The start position has no part in the
            // width: with a NAME of width 10, SUBSTR(NAME, 8, 5) is declared as 5.
            n.len = node(A(0)).len;
            if (argc == 3 && isConst(A(2)))
                n.len = std::clamp(static_cast<int>(to_int(node(A(2)).num)), 0, n.len);
        } else if (fn == "STR") {
            arity(1, 3);
            argType(0, ExprType::Numeric);
            const Node& v = node(A(0));
            // A bare field keeps its own width, and anything else gets at least 10. For a field F
            // of width 6 with 2 decimals, STR(F) is 6 wide, while STR(F + 1) is 10 wide; both have
            // 2 decimals.
            int len = v.isField ? v.len : std::max(10, v.len);
            int dec = v.dec;
            if (argc >= 2) {
                len = constInt(A(1), "Str()", "length", argPos[1], 1, 255);
                // Giving a length drops the operand's decimals. STR(F, 8) shows none even when F
                // has 2, unless the third argument asks for them.
                dec = 0;
            }
            if (argc == 3) dec = constInt(A(2), "Str()", "decimals", argPos[2], 0, 30);
            n.op = Op::Str;
            n.type = ExprType::Character;
            n.a = A(0);
            n.n1 = len;
            n.n2 = dec;
            n.len = len;
        } else if (fn == "DTOS") {
            arity(1, 1);
            argType(0, ExprType::Date);
            n.op = Op::DToS;
            n.type = ExprType::Character;
            n.a = A(0);
            n.len = 8;
        } else if (fn == "YEAR" || fn == "MONTH" || fn == "DAY") {
            arity(1, 1);
            argType(0, ExprType::Date);
            n.op = fn == "YEAR" ? Op::Year : fn == "MONTH" ? Op::Month : Op::Day;
            n.type = ExprType::Numeric;
            n.a = A(0);
            n.len = 10;
        } else if (fn == "EMPTY") {
            arity(1, 1);
            n.type = ExprType::Logical;
            n.a = A(0);
            switch (typeOf(A(0))) {
            case ExprType::Character: n.op = Op::EmptyC; break;
            case ExprType::Numeric: n.op = Op::EmptyN; break;
            case ExprType::Date: n.op = Op::EmptyD; break;
            case ExprType::Logical: n.op = Op::EmptyL; break;
            }
        } else if (fn == "CTOD") {
            arity(1, 1);
            argType(0, ExprType::Character);
            n.op = Op::CToD;
            n.type = ExprType::Date;
            n.a = A(0);
            n.len = 8;
        } else if (fn == "FIELDGET") {
            arity(1, 1);
            // The upper limit is kept at 1 or more so that the range stays valid for a table
            // without fields; the next check then reports that case for FIELDGET(1).
            const int k = constInt(A(0), "FIELDGET()", "field number", argPos[0], 1,
                                   std::max(1, schema_.fieldCount()));
            if (k > schema_.fieldCount()) fail("FIELDGET(): the table has no fields", pos);
            // Field numbers start at 1 and schema indexes at 0. The result is an ordinary field
            // node, the same as if the field had been named.
            return fieldNodeAt(k - 1, argPos[0]);
        } else if (fn == "TRIM" || fn == "RTRIM" || fn == "LTRIM" || fn == "ALLTRIM") {
            arity(1, 1);
            argType(0, ExprType::Character);
            n.op = fn == "LTRIM" ? Op::LTrim : fn == "ALLTRIM" ? Op::AllTrim : Op::Trim;
            n.type = ExprType::Character;
            n.a = A(0);
            // The trimmed size varies with the data, so the width of the source is declared as the
            // upper bound. A constant argument gets its real size when folded.
            n.len = node(A(0)).len;
        } else if (fn == "VAL") {
            arity(1, 1);
            argType(0, ExprType::Character);
            n.op = Op::Val;
            n.type = ExprType::Numeric;
            n.a = A(0);
            n.len = 10;
        } else if (fn == "IIF" || fn == "IF") {
            arity(3, 3);
            argType(0, ExprType::Logical);
            // Checked even when the condition is constant, so the branch that will be dropped must
            // still be valid and of the same type.
            if (typeOf(A(1)) != typeOf(A(2)))
                fail(fn + "(): both results must be of one type, got " + type_name(typeOf(A(1))) +
                         " and " + type_name(typeOf(A(2))),
                     argPos[2]);
            const int cond = A(0);
            // The chosen branch is returned directly, with its own width and decimals instead of
            // the larger of the two set below.
            if (isConst(cond)) return node(cond).lg ? A(1) : A(2);
            n.op = Op::IIf;
            n.type = typeOf(A(1));
            n.a = cond;
            n.b = A(1);
            n.c = A(2);
            n.len = std::max(node(A(1)).len, node(A(2)).len);
            n.dec = std::max(node(A(1)).dec, node(A(2)).dec);
        } else if (fn == "DELETED") {
            arity(0, 0);
            n.op = Op::Deleted;
            n.type = ExprType::Logical;
            n.len = 1;
            // Added without folding: the node has no operands, and addFolded() would freeze the
            // answer for an empty record.
            return add(n);
        } else if (fn == "RECNO") {
            arity(0, 0);
            n.op = Op::RecNo;
            n.type = ExprType::Numeric;
            n.len = 10;
            return add(n);
        } else {
            fail("unknown function \"" + fn + "\"", pos);
        }
        return addFolded(n);
    }

    // Neither the text nor the schema is owned; both must live until run() returns. The program
    // has its own copy of the text.
    std::string_view text_;
    const ExprSchema& schema_;
    std::unique_ptr<Program> P_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
    int depth_ = 0;
};


}  // namespace

// ---------------------------------------------------------------------------
// CompiledExpr

CompiledExpr::CompiledExpr() = default;
// Defined here, where Program is a complete type, because destroying the owned program requires
// it.
CompiledExpr::~CompiledExpr() = default;
// A moved-from object, like a default-constructed one, holds no program. The accessors at the end
// of the file use p_ without a check and need a compiled expression.
CompiledExpr::CompiledExpr(CompiledExpr&&) noexcept = default;
CompiledExpr& CompiledExpr::operator=(CompiledExpr&&) noexcept = default;

// Makes a deep copy, so two objects never share result buffers. Nodes refer to each other by
// index, so the links stay valid in the copied vector. An empty source gives an empty copy.
CompiledExpr::CompiledExpr(const CompiledExpr& other)
    : p_(other.p_ ? std::make_unique<Program>(*other.p_) : nullptr) {
    if (p_) {
        // Copies of strings do not keep the reserved capacity; reserve again.
        for (Node& x : p_->nodes)
            if (x.type == ExprType::Character && x.op != Op::ConstC)
                x.buf.reserve(static_cast<size_t>(std::max(x.len, 16)));
        p_->keybuf.reserve(static_cast<size_t>(std::max(p_->keyLen, 16)));
    }
}

CompiledExpr& CompiledExpr::operator=(const CompiledExpr& other) {
    // The copy is completed first and then moved in, so if copying throws, this object keeps its
    // old program.
    if (this != &other) *this = CompiledExpr(other);
    return *this;
}

CompiledExpr CompiledExpr::compile(std::string_view text, const ExprSchema& schema) {
    CompiledExpr e;
    // Throws ExprError on any lexical, grammar or type error.
    e.p_ = Compiler(text, schema).run();
    return e;
}

CompiledExpr CompiledExpr::compileCondition(std::string_view text, const ExprSchema& schema) {
    // Errors in the expression itself are thrown from here, before the type is looked at. A wrong
    // result type concerns the whole text, so it is reported with position -1.
    CompiledExpr e = compile(text, schema);
    if (e.type() != ExprType::Logical)
        throw ExprError("Expression \"" + std::string(text) +
                            "\": a condition must be logical, got " + type_name(e.type()),
                        std::string(text), -1);
    return e;
}

std::unique_ptr<CompiledExpr> CompiledExpr::tryCompile(std::string_view text,
                                                       const ExprSchema& schema,
                                                       std::string* error) {
    // Only ExprError becomes a null result; other exceptions, such as running out of memory, pass
    // through. error may be null, and it is left untouched on success.
    try {
        return std::make_unique<CompiledExpr>(compile(text, schema));
    } catch (const ExprError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

const std::string& CompiledExpr::text() const { return p_->text; }

ExprType CompiledExpr::type() const { return p_->nodes[static_cast<size_t>(p_->root)].type; }

int CompiledExpr::length() const {
    const Node& n = p_->nodes[static_cast<size_t>(p_->root)];
    // Dates and logicals get fixed values because the parser does not set len on every logical
    // node, for example on comparisons.
    switch (n.type) {
    case ExprType::Character:
    case ExprType::Numeric: return n.len;
    case ExprType::Date: return 8;
    case ExprType::Logical: return 1;
    }
    return 0;
}

int CompiledExpr::decimals() const {
    const Node& n = p_->nodes[static_cast<size_t>(p_->root)];
    return n.type == ExprType::Numeric ? n.dec : 0;
}

// The size fixed by run(), which for numbers differs from length().
int CompiledExpr::keyLength() const { return p_->keyLen; }

// True when the program contains a DELETED() or RECNO() node, so that its value may depend on more
// than the field bytes. A node in a branch dropped by a constant IIF() counts too.
bool CompiledExpr::usesRecordState() const { return p_->usesState; }
