#pragma once

// Record selection formulas of the report definitions and of the print
// request: comparisons of {TABLE.FIELD} references with literals or other
// references, joined with and, or, not and parentheses, for example
//   ( {GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 15 ) and ( {GLPCOCTR.ID} = 3 )
// A small parser of its own: the text never reaches the table engine's
// expression compiler. Literals: numbers (12, -3, 1.25), texts in double or
// single quotes (a doubled quote stands for one), true and false, and dates as
// Date(yyyy, mm, dd). Operators: = <> < <= > >=. Keywords and table and
// field names ignore case. Texts compare without trailing blanks, as fixed
// width fields pad them.
//
// A malformed formula is refused at parse with a message naming the position;
// nesting is limited, so no input exhausts the stack.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_error.h"
#include "platform/runtime/value.h"

namespace print {

// One {TABLE.FIELD} reference, upper-cased.
struct FieldRef {
    std::string table;
    std::string field;
    bool operator==(const FieldRef&) const = default;
};

// The value of a referenced field of the record being tested: a number,
// text, date or logical Value; nullopt when the record has no such field.
using FieldLookup = std::function<std::optional<Value>(const FieldRef&)>;

class SelectionFormula {
public:
    // The formula of a text; an empty or blank text selects every record.
    // Throws PrintError for a malformed text.
    static SelectionFormula parse(std::string_view text);

    SelectionFormula();
    ~SelectionFormula();
    SelectionFormula(SelectionFormula&&) noexcept;
    SelectionFormula& operator=(SelectionFormula&&) noexcept;

    bool empty() const;
    // Every field the formula refers to, in order of first use.
    const std::vector<FieldRef>& references() const { return refs_; }

    // Whether the record given by the lookup is selected. Throws PrintError when
    // a referenced field is missing or compares with a value of another kind.
    bool matches(const FieldLookup& lookup) const;

    // The same, where a lookup that gives nullopt means the record does not know
    // the field (a table the formula does not speak about): a comparison with
    // such a field is unknown, and/or/not follow three-valued logic, and an
    // unknown outcome selects the record. Only comparisons of values of
    // different kinds throw.
    bool matches_known(const FieldLookup& lookup) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
    std::vector<FieldRef> refs_;
};

}  // namespace print
