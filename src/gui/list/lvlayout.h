#pragma once

// The column layout of a list view whose columns the user may configure: the held-back
// column definitions, put in the places and given the widths the user stored, without
// any window. The list view reads the stored values from the registry and creates the
// columns in the order this answers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFont>

// A held-back column definition.
struct LvColumnDef {
    std::string name;
    std::string caption;
    int width = 0;        // characters
    int alignment = 1;
    long long textColor = -1;
    long long bkColor = -1;
    std::shared_ptr<const QFont> font;
};

// A column to create: its definition and the pixel width to give it afterwards
// (none: the definition's own width).
struct LvLayoutColumn {
    LvColumnDef def;
    std::optional<int> pixelWidth;
};

// A stored value by column name; none when nothing is stored.
using LvStoredValue = std::function<std::optional<int>(const std::string& name)>;

// The columns in the user's order: a definition whose stored place lies from 1 to the
// number of definitions takes that place; when two claim one place the later keeps it
// and the earlier joins the unplaced ones; the unplaced take the free places in
// definition order. Every definition is created exactly once. A column named in
// `hidden` gets width 0; otherwise a stored width of 0 or at least 10 pixels is applied
// and one of 1 to 9 is ignored.
std::vector<LvLayoutColumn> lv_column_layout(const std::vector<LvColumnDef>& defs, const LvStoredValue& storedWidth,
                                             const LvStoredValue& storedPlace,
                                             const std::vector<std::string>& hidden);
