// Fuzz target: the input as an expression compiled against a small field
// list and, when it compiles, evaluated against a record of the same bytes.
// Any failure must be ExprError.
#include <string>

#include "platform/tables/expr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const SimpleExprSchema schema({{"CODE", 'C', 10, 0, 0}, {"N", 'N', 8, 2, 0}, {"TGL", 'D', 8, 0, 0},
                                          {"AKTIF", 'L', 1, 0, 0}},
                                         true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        CompiledExpr e = CompiledExpr::compile(text, schema);
        std::string rec(size_t(schema.recordLength()), ' ');
        for (size_t i = 0; i < rec.size() && i < size; ++i) rec[i] = char(data[i]);
        const ExprRecord r{rec.data(), 1};
        (void)e.evalAsText(r);
    } catch (const ExprError&) {
    }
    return 0;
}
