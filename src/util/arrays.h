#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"
#include "platform/runtime/value.h"

// Helpers on the runtime's shared arrays (ArrayRef; nullptr is the null array) and
// small one-line conversions. Positions count from 1.

// Inserts the value at the position (0 = after the last element); with spread and
// an array value, its elements go in one by one. FALSE only for a null array.
bool AINSERT(const ArrayRef& array, uint32_t position, const Value& value, bool spread);
// Removes the element at the position; a position outside the array is fatal.
bool ADELETE(const ArrayRef& array, uint32_t position);
// The result-column value of the first row whose search-column value equals the
// search value exactly; the default when none does (rows too short never match).
Value AFIND(const ArrayRef& rows, uint16_t searchColumn, uint16_t resultColumn,
            const Value& search, const Value& fallback);
// Appends a deep copy of every row of the source to the target.
bool ACOPYMULTI(const ArrayRef& target, const ArrayRef& source);
// The array itself, or a new empty array for the null array.
ArrayRef AASSIGNIFNULL(const ArrayRef& array);
// Appends the given column (1..11 of a directory entry, typed: name, size, dates,
// times, ...) of every plain file that VODIR lists for the mask; returns the target
// (a new array when the target is null).
ArrayRef ADDDIRECTORY(const ArrayRef& target, const std::string& mask, uint16_t column);

uint16_t TCDAY(const Date& d);
uint16_t TCMONTH(const Date& d);
uint16_t TCYEAR(const Date& d);
uint16_t TCDOW(const Date& d);  // 1 = Sunday ... 7 = Saturday
int32_t SLENINT(const std::string& text);
uint32_t TCRGB(uint8_t red, uint8_t green, uint8_t blue);

// What the two window-system calls below reach. The GUI layer's menu and list view
// implement these; nothing here knows about widgets.
class MenuItemTarget {
public:
    virtual ~MenuItemTarget() = default;
    // Sets the state flags of the item with the command identifier; returns the
    // item's previous state flags, or -1 when no item has that identifier.
    virtual int32_t enable_menu_item(uint32_t commandId, uint32_t flags) = 0;
};

class ListViewColumnTarget {
public:
    virtual ~ListViewColumnTarget() = default;
    // Sets the width of a column (from 0). A width of -1 sizes the column to its
    // contents, -2 to its contents and header. TRUE when the width was set.
    virtual bool set_column_width(int32_t column, int32_t width) = 0;
};

constexpr uint32_t MF_ENABLED_STATE = 0;
constexpr uint32_t MF_GRAYED_DISABLED = 3;  // greyed and disabled together
constexpr int32_t LVSCW_AUTOSIZE_WIDTH = -1;
constexpr int32_t LVSCW_AUTOSIZE_USEHEADER_WIDTH = -2;

// Greys and disables (disable TRUE) or enables a menu item; returns the item's
// previous state or -1 when it does not exist (also for no menu).
int32_t VOENABLEMENUITEM(MenuItemTarget* menu, uint32_t commandId, bool disable);
// Sets a list-view column's width; only the low 16 bits of the width count, read
// as a signed number as the window system does.
bool TCLISTVIEW_SETCOLUMNWIDTH(ListViewColumnTarget* listView, int32_t column, int32_t width);
