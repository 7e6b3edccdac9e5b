// Evaluation of compiled expressions: a program's nodes run against a raw
// record buffer, and the typed results CompiledExpr hands out (index keys,
// FOR conditions, the text of any value).

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/runtime/date.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/expr_program.h"

namespace exprdetail {

// Walks a program's node tree recursively, with evC, evN, evD and evL calling one another by the
// type each operand yields. Text comes back as a view into constant text, the record buffer or the
// node's own buf, so nothing is copied unless a node builds new text. Such a view holds only until
// the same node runs again or the record bytes change. Since buf is written even through a const
// Program, one program serves one evaluation at a time.
std::string_view evC(const Program& P, int i, const ExprRecord& r) {
    const Node& n = P.nodes[static_cast<size_t>(i)];
    switch (n.op) {
    case Op::ConstC:
        return n.str;
    case Op::FieldC:
        return std::string_view(r.data + n.foff, static_cast<size_t>(n.flen));
    case Op::Upper: {
        const std::string_view s = evC(P, n.a, r);
        n.buf.resize(s.size());
        // Indexed by unsigned byte: where char is signed, bytes from 0x80 up would otherwise
        // become negative indexes.
        const unsigned char* t = rt::upper_table();
        for (size_t k = 0; k < s.size(); ++k)
            n.buf[k] = static_cast<char>(t[static_cast<unsigned char>(s[k])]);
        return n.buf;
    }
    case Op::PadL:
    case Op::PadR: {
        const std::string_view s = evC(P, n.a, r);
        char fill = ' ';
        // c stays -1 when no fill operand was given. Only the fill's first character counts, and
        // an empty fill leaves the blank.
        if (n.c >= 0) {
            const std::string_view f = evC(P, n.c, r);
            if (!f.empty()) fill = f[0];
        }
        const size_t width = static_cast<size_t>(n.n1);
        // Both pads keep the leading characters of text that is too long: "ABCDE" at width 3 gives
        // "ABC" for PadL as well.
        if (s.size() >= width) return s.substr(0, width);
        // s may view the operand node's buf, which is a different string, so clearing this one
        // leaves s intact.
        n.buf.clear();
        if (n.op == Op::PadL) {
            n.buf.append(width - s.size(), fill);
            n.buf.append(s);
        } else {
            n.buf.append(s);
            n.buf.append(width - s.size(), fill);
        }
        return n.buf;
    }
    case Op::Left: {
        const std::string_view s = evC(P, n.a, r);
        const int64_t k = to_int(evN(P, n.b, r));
        // Must come before the cast to size_t, where a negative count would turn into a huge one.
        if (k <= 0) return {};
        return s.substr(0, std::min<size_t>(s.size(), static_cast<size_t>(k)));
    }
    case Op::Right: {
        const std::string_view s = evC(P, n.a, r);
        const int64_t k = to_int(evN(P, n.b, r));
        if (k <= 0) return {};
        const size_t take = std::min<size_t>(s.size(), static_cast<size_t>(k));
        return s.substr(s.size() - take);
    }
    case Op::SubStr: {
        const std::string_view s = evC(P, n.a, r);
        int64_t start = to_int(evN(P, n.b, r));
        const int64_t len = static_cast<int64_t>(s.size());
        // A negative start counts from the end: with 5 characters, -2 becomes 5 - 2 + 1 = 4, the
        // last two characters.
        if (start < 0) start = len + start + 1;
        // Zero, or a negative start reaching back past the beginning, means the first character:
        // -9 on 5 characters gives -3, then 1.
        if (start <= 0) start = 1;
        // Also ends the case of empty text, where start is at least 1 and len is 0.
        if (start > len) return {};
        int64_t count = len - start + 1;
        // The optional count can only shorten the rest of the text: from position 4 of 5, a count
        // of 10 still gives 2.
        if (n.c >= 0) count = std::min(count, to_int(evN(P, n.c, r)));
        if (count <= 0) return {};
        return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
    }
    case Op::Str:
        str_text(evN(P, n.a, r), n.n1, n.n2, n.buf);
        return n.buf;
    case Op::NumToText: {
        str_text(evN(P, n.a, r), n.n1, n.n2, n.buf);
        size_t k = 0;
        while (k < n.buf.size() && n.buf[k] == ' ') ++k;
        // Drops the left padding by moving the view's start; buf itself keeps its full width.
        return std::string_view(n.buf).substr(k);
    }
    case Op::DToS:
        // write_dtos stores 8 bytes through a bare pointer, so the buffer needs its size
        // beforehand.
        n.buf.resize(8);
        write_dtos(evD(P, n.a, r), n.buf.data());
        return n.buf;
    case Op::DateToText:
        n.buf.resize(10);
        write_dtoc(evD(P, n.a, r), n.buf.data());
        return n.buf;
    case Op::LogToText:
        return evL(P, n.a, r) ? std::string_view("T") : std::string_view("F");
    case Op::Trim:
        return rtrim(evC(P, n.a, r));
    case Op::LTrim:
        return ltrim(evC(P, n.a, r));
    case Op::AllTrim:
        return ltrim(rtrim(evC(P, n.a, r)));
    case Op::IIf:
        return evL(P, n.a, r) ? evC(P, n.b, r) : evC(P, n.c, r);
    case Op::Concat:
        n.buf.clear();
        // Each operand is copied before the next one runs, and a whole chain a + b + c shares this
        // single buffer.
        for (const int k : n.parts) n.buf.append(evC(P, k, r));
        return n.buf;
    case Op::MinusC: {
        const std::string_view x = evC(P, n.a, r);
        const std::string_view y = evC(P, n.b, r);
        // The left side's trailing blanks move to the end, so the total length is kept: "AB  "
        // minus "CD" gives "ABCD  ".
        const std::string_view xt = rtrim(x);
        n.buf.assign(xt);
        n.buf.append(y);
        n.buf.append(x.size() - xt.size(), ' ');
        return n.buf;
    }
    default:
        assert(false && "not a character node");
        return {};
    }
}

double evN(const Program& P, int i, const ExprRecord& r) {
    const Node& n = P.nodes[static_cast<size_t>(i)];
    switch (n.op) {
    case Op::ConstN:
        return n.num;
    case Op::FieldN:
        return parse_number(r.data + n.foff, static_cast<size_t>(n.flen));
    case Op::FieldI: {
        int32_t v;
        // memcpy because a field's offset in the record need not be aligned for the type.
        std::memcpy(&v, r.data + n.foff, 4);
        return v;
    }
    case Op::FieldB: {
        double v;
        std::memcpy(&v, r.data + n.foff, 8);
        return v;
    }
    case Op::FieldY: {
        int64_t v;
        std::memcpy(&v, r.data + n.foff, 8);
        // The stored integer counts ten-thousandths: 123450 reads as 12.345.
        return static_cast<double>(v) / 10000.0;
    }
    case Op::RecNo:
        return r.recno;
    case Op::Year:
    case Op::Month:
    case Op::Day: {
        const int32_t jd = evD(P, n.a, r);
        // The empty date has no calendar parts, so year, month and day are all 0.
        if (jd <= 0) return 0;
        int y, m, d;
        Date::julianToYmd(jd, y, m, d);
        return n.op == Op::Year ? y : n.op == Op::Month ? m : d;
    }
    case Op::Val: {
        const std::string_view s = evC(P, n.a, r);
        return parse_number(s.data(), s.size());
    }
    case Op::IIf:
        return evL(P, n.a, r) ? evN(P, n.b, r) : evN(P, n.c, r);
    case Op::AddN:
        return evN(P, n.a, r) + evN(P, n.b, r);
    case Op::SubN:
        return evN(P, n.a, r) - evN(P, n.b, r);
    case Op::NegN:
        return -evN(P, n.a, r);
    case Op::SubDD: {
        const int32_t x = evD(P, n.a, r);
        const int32_t y = evD(P, n.b, r);
        // Widened before subtracting, so the difference cannot overflow int32_t.
        return static_cast<double>(x) - static_cast<double>(y);
    }
    default:
        assert(false && "not a numeric node");
        return 0;
    }
}

// An empty date stays empty whatever is added. Fractions are cut toward zero, so 1.9 moves one day
// forward and -1.9 one day back.
int32_t add_days(int32_t jd, double days) {
    if (jd <= 0) return 0;
    const double v = static_cast<double>(jd) + std::trunc(days);
    // Written as !(v > 0) so that NaN is caught too. The range has to be checked before the cast,
    // which is undefined for a double that does not fit.
    if (!(v > 0) || v > 5373484.0) return 0;  // outside year 1..9999: empty
    return static_cast<int32_t>(v);
}

int32_t evD(const Program& P, int i, const ExprRecord& r) {
    const Node& n = P.nodes[static_cast<size_t>(i)];
    switch (n.op) {
    case Op::ConstD:
        return n.jd;
    case Op::FieldD:
        return parse_dtos(r.data + n.foff);
    case Op::CToD:
        return parse_ctod(evC(P, n.a, r));
    case Op::IIf:
        return evL(P, n.a, r) ? evD(P, n.b, r) : evD(P, n.c, r);
    case Op::AddDN:
        // a is the date, b the number
        return add_days(evD(P, n.a, r), evN(P, n.b, r));
    case Op::SubDN:
        return add_days(evD(P, n.a, r), -evN(P, n.b, r));
    default:
        assert(false && "not a date node");
        return 0;
    }
}

// ExactEq and Eq coincide here; they differ only for text, which eval_cmp settles before calling
// this.
template <typename T>
bool apply_cmp(Cmp c, T x, T y) {
    switch (c) {
    case Cmp::ExactEq:
    case Cmp::Eq: return x == y;
    case Cmp::Ne: return x != y;
    case Cmp::Lt: return x < y;
    case Cmp::Gt: return x > y;
    case Cmp::Le: return x <= y;
    case Cmp::Ge: return x >= y;
    }
    return false;
}

bool eval_cmp(const Program& P, const Node& n, const ExprRecord& r) {
    // Chosen by the operands' type, because the node's own result is logical whatever it compares.
    switch (n.operand) {
    case ExprType::Character: {
        const std::string_view x = evC(P, n.a, r);
        const std::string_view y = evC(P, n.b, r);
        if (n.cmp == Cmp::ExactEq) return x == y;
        // compare_text stops at the end of the right side, so operand order matters: "SMITH"
        // against "SM" gives 0 and counts as equal, while "SM" against "SMITH" gives -1. An empty
        // right side equals any left side.
        return apply_cmp(n.cmp, compare_text(x, y), 0);
    }
    case ExprType::Numeric:
        return apply_cmp(n.cmp, evN(P, n.a, r), evN(P, n.b, r));
    case ExprType::Date:
        return apply_cmp(n.cmp, evD(P, n.a, r), evD(P, n.b, r));
    case ExprType::Logical:
        // As integers, false sorts below true.
        return apply_cmp(n.cmp, static_cast<int>(evL(P, n.a, r)), static_cast<int>(evL(P, n.b, r)));
    }
    return false;
}

bool evL(const Program& P, int i, const ExprRecord& r) {
    const Node& n = P.nodes[static_cast<size_t>(i)];
    switch (n.op) {
    case Op::ConstL:
        return n.lg;
    case Op::FieldL: {
        const char c = r.data[n.foff];
        // Any other byte, a blank included, reads as false.
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case Op::Deleted:
        return r.data[0] == '*';
    case Op::EmptyC: {
        const std::string_view s = evC(P, n.a, r);
        // Tabs and line ends count as blank here, whereas the trims remove spaces only. Text of
        // length zero is empty too.
        for (char c : s)
            if (!is_blank(c)) return false;
        return true;
    }
    case Op::EmptyN:
        return evN(P, n.a, r) == 0;
    case Op::EmptyD:
        return evD(P, n.a, r) <= 0;
    case Op::EmptyL:
        return !evL(P, n.a, r);
    case Op::IIf:
        return evL(P, n.a, r) ? evL(P, n.b, r) : evL(P, n.c, r);
    case Op::And:
        // The right operand is not evaluated once the left one is false.
        return evL(P, n.a, r) && evL(P, n.b, r);
    case Op::Or:
        return evL(P, n.a, r) || evL(P, n.b, r);
    case Op::Not:
        return !evL(P, n.a, r);
    case Op::Cmp:
        return eval_cmp(P, n, r);
    default:
        assert(false && "not a logical node");
        return false;
    }
}

}  // namespace exprdetail

using exprdetail::Cmp;
using exprdetail::Node;
using exprdetail::Op;
using exprdetail::Program;
using namespace exprdetail;

// ---------------------------------------------------------------------------
// CompiledExpr: evaluation

std::string_view CompiledExpr::evalString(const ExprRecord& rec) const {
    // With asserts compiled out, a wrong type yields an empty result instead of running the root
    // through the wrong evaluator.
    if (type() != ExprType::Character) {
        assert(false && "evalString on a non-character expression");
        return {};
    }
    return evC(*p_, p_->root, rec);
}

double CompiledExpr::evalNumber(const ExprRecord& rec) const {
    if (type() != ExprType::Numeric) {
        assert(false && "evalNumber on a non-numeric expression");
        return 0;
    }
    return evN(*p_, p_->root, rec);
}

int32_t CompiledExpr::evalDate(const ExprRecord& rec) const {
    if (type() != ExprType::Date) {
        assert(false && "evalDate on a non-date expression");
        return 0;
    }
    return evD(*p_, p_->root, rec);
}

bool CompiledExpr::evalLogical(const ExprRecord& rec) const {
    if (type() != ExprType::Logical) {
        assert(false && "evalLogical on a non-logical expression");
        return false;
    }
    return evL(*p_, p_->root, rec);
}

// Returns exactly keyLen characters, cut or padded with blanks on the right: at length 5, "AB"
// becomes "AB   " and "ABCDEFG" becomes "ABCDE". A padded or cut key lives in keybuf, so the next
// such call overwrites it.
std::string_view CompiledExpr::evalKeyChars(const ExprRecord& rec) const {
    if (type() != ExprType::Character) {
        assert(false && "evalKeyChars on a non-character expression");
        return {};
    }
    const std::string_view v = evC(*p_, p_->root, rec);
    const size_t want = static_cast<size_t>(p_->keyLen);
    if (v.size() == want) return v;
    p_->keybuf.assign(v.substr(0, std::min(v.size(), want)));
    p_->keybuf.append(want - p_->keybuf.size(), ' ');
    return p_->keybuf;
}

// Returns an owned string, so unlike evalString's view it outlives later evaluations.
std::string CompiledExpr::evalAsText(const ExprRecord& rec) const {
    switch (type()) {
    case ExprType::Character: return std::string(evalString(rec));
    case ExprType::Numeric: {
        std::string out;
        // A number too wide for length() comes out as that many asterisks.
        str_text(evalNumber(rec), length(), decimals(), out);
        return out;
    }
    case ExprType::Date: {
        char b[8];
        write_dtos(evalDate(rec), b);
        // The length is passed because write_dtos adds no terminator; an empty date gives 8
        // blanks.
        return std::string(b, 8);
    }
    case ExprType::Logical: return evalLogical(rec) ? "T" : "F";
    }
    return {};
}
