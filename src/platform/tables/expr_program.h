#pragma once

// Inside the expression compiler (not for use elsewhere): the compiled
// program's nodes, shared by its three parts (expr_compile.cpp builds
// programs, expr_eval.cpp runs them, expr_text.cpp turns numbers and dates
// into the text xBase gives them and back), and the functions they call
// across.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/expr.h"

// The compiled program.

namespace exprdetail {

enum class Op : uint8_t {
    ConstC, ConstN, ConstD, ConstL,
    FieldC, FieldN, FieldI, FieldB, FieldY, FieldD, FieldL,
    Deleted, RecNo,
    Upper, PadL, PadR, Left, Right, SubStr, Str, DToS, Trim, LTrim, AllTrim,
    NumToText, DateToText, LogToText,
    Year, Month, Day, Val, CToD,
    EmptyC, EmptyN, EmptyD, EmptyL,
    IIf,
    Concat, MinusC, AddN, SubN, NegN, AddDN, SubDN, SubDD,
    And, Or, Not,
    Cmp,
};

enum class Cmp : uint8_t { ExactEq, Eq, Ne, Lt, Gt, Le, Ge };

struct Node {
    Op op = Op::ConstL;
    ExprType type = ExprType::Logical;
    Cmp cmp = Cmp::Eq;
    ExprType operand = ExprType::Logical;  // Cmp: the operands' type
    int len = 0;        // C: maximum length; N: display length
    int dec = 0;        // N: decimals
    bool isField = false;
    int a = -1, b = -1, c = -1;
    int foff = 0, flen = 0;
    int n1 = 0;         // constant integer argument (PadL width, Str length ...)
    int n2 = 0;
    double num = 0;
    int32_t jd = 0;
    bool lg = false;
    std::string str;              // constant text
    std::vector<int> parts;       // Concat: all operands of a chain a + b + c ...
    mutable std::string buf;      // result buffer
};

struct Program {
    std::string text;
    std::vector<Node> nodes;
    int root = -1;
    bool usesState = false;
    int keyLen = 0;
    mutable std::string keybuf;
};


// ----- value text (expr_text.cpp) --------------------------------------------

// Leading number of a text: blanks, sign, digits, point, digits. Anything
// unreadable gives 0. Used for N fields and for Val().
double parse_number(const char* p, size_t n);
// "YYYYMMDD" to a Julian day; 0 for blanks or no valid date.
int32_t parse_dtos(const char* p);
void write_dtos(int32_t jd, char* out);  // 8 bytes, blanks for the empty date
void write_dtoc(int32_t jd, char* out);  // "DD/MM/YYYY", blanks for the empty date
int32_t parse_ctod(std::string_view s);
int fixed_text(double v, int dec, char* out);
void str_text(double v, int len, int dec, std::string& out);
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
std::string_view rtrim(std::string_view s);
std::string_view ltrim(std::string_view s);
int compare_text(std::string_view l, std::string_view r);

// A number as a count (widths, positions), kept inside a billion either way.
inline int64_t to_int(double v) {
    if (!(v == v)) return 0;
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int64_t>(v);
}

// ----- evaluation (expr_eval.cpp) --------------------------------------------

std::string_view evC(const Program& P, int i, const ExprRecord& r);
double evN(const Program& P, int i, const ExprRecord& r);
int32_t evD(const Program& P, int i, const ExprRecord& r);
bool evL(const Program& P, int i, const ExprRecord& r);

}  // namespace exprdetail
