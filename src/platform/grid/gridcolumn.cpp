/*
 * Works out what a grid column shows for a record: the value from an expression or a field, the
 * text made from it, the Qt alignment, and whether the cell can be entered.
 */
#include "platform/grid/gridcolumn.h"

#include "platform/runtime/date_text.h"

namespace grid {

int qt_alignment(int code, char valType) {
    int h = code & 0xFF;
    // A low byte of zero lets the type decide: code 0x200 with 'N' gives right and bottom.
    if (h == 0) h = valType == 'N' ? 2 : valType == 'L' ? 3 : 1;
    int r = h == 2 ? Qt::AlignRight : h == 3 ? Qt::AlignHCenter : Qt::AlignLeft;
    const int v = code & 0xFF00;
    r |= v == 0x200 ? Qt::AlignBottom : v == 0x100 ? Qt::AlignTop : Qt::AlignVCenter;
    return r;
}

Value Column::value(GridServer& s, uint32_t recno) const {
    if (expression) return expression(s, recno);
    // Field positions count from 1; without one the value is empty.
    return fieldPos > 0 ? s.RECVALUE(recno, fieldPos) : Value();
}

std::string Column::text(GridServer& s, uint32_t recno, uint32_t row) const {
    // The first source that applies wins. A value absent from valueList is formatted by its type.
    if (autoNumber) return std::to_string(row);
    if (display) return display(s, recno);
    const Value v = value(s, recno);
    if (!valueList.empty()) {
        for (const auto& [shown, val] : valueList)
            if (val == v) return shown;
    }
    return std::visit(
        [&](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, rt::Decimal>)
                return transform(x, picture.empty() ? numeric_picture(len, dec) : picture);
            else if constexpr (std::is_same_v<T, bool>) return x ? "T" : "F";
            else if constexpr (std::is_same_v<T, Date>) return rt::dtoc(x);
            else return std::string();
        },
        v);
}

bool Column::enterable(GridServer& s, uint32_t recno) const {
    // The fixed flags come first, so the callback runs only for columns that could be entered.
    if (!selectable || autoNumber) return false;
    return !(notSelectable && notSelectable(s, recno));
}

}  // namespace grid
