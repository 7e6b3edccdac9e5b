#pragma once

// Small window extensions: the "Key List" dialog, the pair of bounds of the typed
// edits, and the list-view record navigation that marks a current row by colour.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/window/dialogwindow.h"
#include "platform/runtime/value.h"

// The "Key List" dialog: one row per {key, description}.
class KEYHELP : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(KEYHELP)
public:
    using KeyList = std::vector<std::pair<std::string, std::string>>;
    KEYHELP(WINDOW* owner, KeyList keys) : _DIALOGWINDOW(owner, "KeyHelp", true), keys_(std::move(keys)) {}
    void INIT() override;
    void POSTINIT() override;
    LISTVIEW* LVHELP = nullptr;
    PUSHBUTTON* BUTTONTUTUP_ = nullptr;

private:
    KeyList keys_;
};

// A pair of bounds, each a date or a number. Any other bound shows
// "Value _Range:Min must be DATE/NUMERIC !" (Max for the upper one) and ends the
// program.
class _RANGE : public OBJECT {
public:
    _RANGE(const Value& min, const Value& max);
    const Value& MIN() const { return min_; }
    const Value& MAX() const { return max_; }
    const Value& MIN(const Value& v);
    const Value& MAX(const Value& v);

private:
    Value min_, max_;
};

// The current row's mark: black text on RGB(128, 128, 255).
constexpr long long kLvMarkText = 0x000000;
constexpr long long kLvMarkBack = 128 | (128 << 8) | (255 << 16);

using LvRow = std::optional<LISTVIEWITEM>;
LvRow LVRECORDSELECT(LISTVIEW& lv, const LvRow& newRow, const LvRow& current);
LvRow LVNEXTRECORD(LISTVIEW& lv, const LvRow& current);
LvRow LVPREVIOUSRECORD(LISTVIEW& lv, const LvRow& current);
LvRow LVHOMERECORD(LISTVIEW& lv, const LvRow& current);
LvRow LVENDRECORD(LISTVIEW& lv, const LvRow& current);
LvRow LVSCROLLUPRECORD(LISTVIEW& lv, const LvRow& current);
LvRow LVSCROLLDOWNRECORD(LISTVIEW& lv, const LvRow& current);
