/*
 * Edits, searches and copies the runtime's shared arrays, and adapts a few date, colour and window
 * calls. An ArrayRef is a shared handle, so changes made through it show for whoever else holds
 * the same array. Positions and columns arrive counted from 1 and are lowered by one just before
 * indexing, after the bounds are settled. Where source and target may be one array, the elements
 * are copied out before the target grows.
 */
#include "util/arrays.h"

#include "platform/runtime/fatal.h"
#include "util/files.h"

namespace {

// Recurses through nested arrays, so the result shares no inner array with the source; other
// values and null arrays come back as they are.
Value deep_copy(const Value& v) {
    if (!v.is_array() || !v.array()) return v;
    ArrayRef copy = std::make_shared<ValueArray>();
    copy->reserve(v.array()->size());
    for (const Value& e : *v.array()) copy->push_back(deep_copy(e));
    return Value(copy);
}

}  // namespace

bool AINSERT(const ArrayRef& array, uint32_t position, const Value& value, bool spread) {
    if (!array) return false;
    const size_t n = array->size();
    size_t p = position == 0 ? n + 1 : position;
    // Position 0 and positions past the end both append: with 3 elements, 0 and 9 each become 4,
    // which is the end iterator.
    if (p > n + 1) p = n + 1;
    auto at = array->begin() + static_cast<std::ptrdiff_t>(p - 1);
    if (spread && value.is_array() && value.array()) {
        // Copy first: the value may be the array itself.
        const ValueArray items = *value.array();
        array->insert(at, items.begin(), items.end());
    } else {
        array->insert(at, value);
    }
    return true;
}

bool ADELETE(const ArrayRef& array, uint32_t position) {
    // A null array counts as length 0, so every position is out of bounds and throws.
    const size_t n = array ? array->size() : 0;
    if (position == 0 || position > n)
        throw FatalError("ADelete: Bound Error, trying to delete exceed element of ARRAY (Element: " +
                         std::to_string(position) + ")");
    array->erase(array->begin() + static_cast<std::ptrdiff_t>(position - 1));
    return true;
}

Value AFIND(const ArrayRef& rows, uint16_t searchColumn, uint16_t resultColumn, const Value& search,
            const Value& fallback) {
    // Column 0 must be refused here, because the lookup below subtracts 1 from it.
    if (!rows || searchColumn == 0 || resultColumn == 0) return fallback;
    for (const Value& row : *rows) {
        const ArrayRef r = row.array();
        if (!r || r->size() < searchColumn || r->size() < resultColumn) continue;
        if ((*r)[searchColumn - 1] == search) return (*r)[resultColumn - 1];
    }
    return fallback;
}

bool ACOPYMULTI(const ArrayRef& target, const ArrayRef& source) {
    if (!target || !source) return false;
    // Appending to the vector being walked would invalidate the loop's iterators.
    const ValueArray rows = *source;  // the target may be the source
    for (const Value& row : rows) target->push_back(deep_copy(row));
    return true;
}

ArrayRef AASSIGNIFNULL(const ArrayRef& array) {
    return array ? array : std::make_shared<ValueArray>();
}

ArrayRef ADDDIRECTORY(const ArrayRef& target, const std::string& mask, uint16_t column) {
    // With a null target the entries go into a new array that only the return value reaches, so
    // callers must use the result.
    ArrayRef out = AASSIGNIFNULL(target);
    for (const DirEntry& e : VODIR(mask, fattr::NORMAL)) {
        switch (column) {
            case 1: out->push_back(e.name); break;
            case 2: out->push_back(static_cast<double>(e.size)); break;
            case 3: out->push_back(e.writeDate); break;
            case 4: out->push_back(e.writeTime); break;
            case 5: out->push_back(e.attributes); break;
            case 6: out->push_back(e.accessDate); break;
            case 7: out->push_back(e.accessTime); break;
            case 8: out->push_back(e.createDate); break;
            case 9: out->push_back(e.createTime); break;
            case 10: out->push_back(e.shortName); break;
            case 11: out->push_back(static_cast<double>(e.attributeBits)); break;
            // An unknown column still adds one empty value per file, keeping the number of added
            // elements equal to the number of files.
            default: out->push_back(Value()); break;
        }
    }
    return out;
}

uint16_t TCDAY(const Date& d) { return static_cast<uint16_t>(d.day()); }
uint16_t TCMONTH(const Date& d) { return static_cast<uint16_t>(d.month()); }
uint16_t TCYEAR(const Date& d) { return static_cast<uint16_t>(d.year()); }
uint16_t TCDOW(const Date& d) { return static_cast<uint16_t>(d.dow()); }
int32_t SLENINT(const std::string& text) { return static_cast<int32_t>(text.size()); }

// Red takes the lowest byte: 255, 128, 0 gives 255 + 128 * 256 = 33023.
uint32_t TCRGB(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
           static_cast<uint32_t>(blue) * 65536u;
}

int32_t VOENABLEMENUITEM(MenuItemTarget* menu, uint32_t commandId, bool disable) {
    if (!menu) return -1;
    return menu->enable_menu_item(commandId, disable ? MF_GRAYED_DISABLED : MF_ENABLED_STATE);
}

bool TCLISTVIEW_SETCOLUMNWIDTH(ListViewColumnTarget* listView, int32_t column, int32_t width) {
    if (!listView) return false;
    // 65535 becomes -1 and 65534 becomes -2, the two autosize requests, while 70000 shrinks to
    // 4464.
    const auto low = static_cast<int16_t>(static_cast<uint16_t>(width & 0xFFFF));
    return listView->set_column_width(column, low);
}
