#pragma once

// Further list kinds on the program's list view: the child list that remembers the
// records of the rows that left it (_LVCHILD), the list that shows one group of its
// rows at a time beside a list box of the groups (_LVGROUPINGLB), the list that gives
// way to a blinking message (_LVINFO, _LVINFONOCOLUMNHEADER), the list that asks its
// owner for a row when it gets the focus empty (_LVAUTORESPONSE), and the list that
// keeps running figures over its rows in a fixed text or a list box (_LVTEXTINFO).

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/list/listboxicon.h"
#include "gui/list/listview.h"
#include "platform/runtime/decimal.h"

class FIXEDTEXT;
class FIXEDTEXTBLINKING;
class _LISTBOX;

// ---------------------------------------------------------------- child list

class _LVCHILD : public _LISTVIEW {
public:
    _LVCHILD(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_LVCHILD"; }

    // The record numbers of the rows removed since the last reset, in removal order.
    std::vector<long> ADELETEDRECNO;
    bool LNOTRACKING = false;

    // The position of the record-number column (from 1; 0 without one), found by its
    // name whenever it is asked, so columns inserted before it change nothing.
    int WRECNOCOLUMN() const { return GETCOLUMNID("RECNO"); }
    // The record number of row n (from 1), read from the row's stored value in the
    // record-number column: a number, or a text holding one; 0 otherwise.
    long GETRECNO(int row) const;

    void INSERTITEM(LISTVIEWITEM item, std::optional<int> position = std::nullopt, double id = 0,
                    std::optional<long long> order = std::nullopt, long long textColor = -1, long long bkColor = -1,
                    std::shared_ptr<const QFont> font = nullptr, std::vector<LvStoredRow>* rowsCopy = nullptr,
                    bool insertItem = true) override;
    void DELETEITEM(int row) override;
    using _LISTVIEW::DELETEALL;
    void DELETEALL(bool clearSortImage) override;
    void MOVINGITEMUP();
    void MOVINGITEMDOWN();
    void SORTING(const std::string& column, std::optional<int> sortType = std::nullopt);

    void RESETDELETED() { ADELETEDRECNO.clear(); }
    void ADDDELETEDRECNO(long recno) { ADELETEDRECNO.push_back(recno); }
    void CLEARDELETED();
    // The records the window must delete: each removed record once, in the order of
    // its first removal, without those back in the list.
    std::vector<long> TOBEDELETED() const;

private:
    bool deleting_all_ = false;
};

// ---------------------------------------------------------------- grouping list

class _LVGROUPINGLB : public _LISTVIEW, public LbGroupTarget {
public:
    _LVGROUPINGLB(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    ~_LVGROUPINGLB() override;
    std::string CLASSNAME() const override { return "_LVGROUPINGLB"; }

    struct Group {
        Value value;
        std::vector<LvStoredRow> rows;
    };
    _LBGROUPING* OLBGROUP = nullptr;
    QFont OGROUPFONT;
    std::string SYMGROUP;
    std::vector<Group> AGROUP;
    int WCURRENTGROUP = 0;

    // GROUP: the group column, only while the list has no rows.
    void GROUP(const std::string& column);
    // LBGROUP: the companion list box (none detaches it).
    void LBGROUP(_LBGROUPING* listBox);
    // Columns with the group flag: the first flagged column of an empty list becomes
    // the group column.
    ArrayRef NEWLVCOLUMN(const std::string& name, const std::string& caption, int width, int alignment,
                         bool group = false);
    ArrayRef NEWLVCOLUMNEX(const std::string& name, const std::string& caption, int width, int alignment,
                           std::optional<int> position, bool group = false);

    void INSERTITEM(LISTVIEWITEM item, std::optional<int> position = std::nullopt, double id = 0,
                    std::optional<long long> order = std::nullopt, long long textColor = -1, long long bkColor = -1,
                    std::shared_ptr<const QFont> font = nullptr, std::vector<LvStoredRow>* rowsCopy = nullptr,
                    bool insertItem = true) override;
    // Shows a group (from 1); a number outside the groups changes nothing.
    void LBGROUPSELECT(int group) override;
    // DELETEALL with the group reset: no groups, an empty list box, an empty list.
    using _LISTVIEW::DELETEALL;
    void DELETEALL(bool clearSortImage, bool groupReset);

private:
    void mark_group_column(const std::string& name, bool group);
    bool filing_ = false;
};

// ---------------------------------------------------------------- information overlay

class _LVINFO : public _LISTVIEW {
public:
    _LVINFO(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    ~_LVINFO() override;
    std::string CLASSNAME() const override { return "_LVINFO"; }

    FIXEDTEXTBLINKING* OINFOTEXT = nullptr;
    QFont OINFOFONT;
    int WINFOLINES = 0;
    bool LHIDING = false;
    bool LINFOSHOWED = false;
    // The three grounds of the message.
    static constexpr uint32_t kRed = 255 | (128 << 8) | (128 << 16);
    static constexpr uint32_t kYellow = 255 | (255 << 8) | (174 << 16);
    static constexpr uint32_t kGreen = 176 | (255 << 8) | (176 << 16);

    // SHOWLVINFO: the message in the list's place; colour none or 1 red, 2 yellow,
    // 3 green, any other keeps the ground.
    void SHOWLVINFO(const std::string& text, std::optional<int> colour = std::nullopt);
    void SHOWLVINFOEX();
    void HIDEINFO();
    void HIDEINFOEX();
    void HIDING(bool on);
    bool INFOSHOWED() const { return LINFOSHOWED; }
    // The message's ground now (an RGB value).
    uint32_t info_ground() const { return ground_; }

private:
    uint32_t ground_ = kRed;
    QPointer<QWidget> info_widget_;
};

class _LVINFONOCOLUMNHEADER : public _LVINFO {
public:
    _LVINFONOCOLUMNHEADER(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_LVINFONOCOLUMNHEADER"; }
};

// ---------------------------------------------------------------- auto-add list

class _LVAUTORESPONSE : public _LISTVIEW {
public:
    _LVAUTORESPONSE(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_LVAUTORESPONSE"; }
    bool LRESPONDING = false;
    // Gaining the focus while empty asks the owner for one row, once: the owner's
    // add method by name (BUTTONTAMBAH, else BTNTAMBAH), as the window bases dispatch
    // every request; the focus then comes back to the list.
    void FOCUSCHANGE(bool gained) override;
};

// ---------------------------------------------------------------- running totals

class _LVTEXTINFO : public _LISTVIEW {
public:
    _LVTEXTINFO(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_LVTEXTINFO"; }

    struct Definition {
        std::string operation;  // COUNT, SUM, AVERAGE, MAXIMUM, MINIMUM (any case)
        std::string column;
        std::string label;
        std::string picture;
        std::string groupColumn;  // "" none
    };
    // A figure's running state over the rows now in the list.
    struct Figures {
        long long count = 0;
        rt::Decimal sum;
        std::multiset<rt::Decimal> values;  // for the true maximum and minimum
        std::string key;                    // groups: the key
        rt::Decimal max() const { return values.empty() ? rt::Decimal() : *values.rbegin(); }
        rt::Decimal min() const { return values.empty() ? rt::Decimal() : *values.begin(); }
    };

    FIXEDTEXT* OLVTEXT = nullptr;
    _LISTBOX* OLVTEXTLB = nullptr;
    std::vector<Definition> ALVTEXTDEF;
    std::vector<Figures> ALVTEXTFIG;
    std::vector<std::vector<Figures>> ALVTEXTGROUP;
    std::string SYMLVTEXTMETHOD;

    void LVTEXTADD(const std::string& operation, const std::string& column, const std::string& label,
                   const std::string& picture, const std::string& groupColumn = {});
    // Replaces the given parts of definition index (from 1); nothing is recomputed.
    void LVTEXTMODIFY(int index, std::optional<std::string> operation, std::optional<std::string> column,
                      std::optional<std::string> label, std::optional<std::string> picture);
    void LVTEXT(FIXEDTEXT* text);
    _LISTBOX* LVTEXTLB(_LISTBOX* listBox, int tabStop, int tabCount = 1);
    void LVTEXTMETHOD(const std::string& method) { SYMLVTEXTMETHOD = method; }
    // LVTEXTVALUE: the running sums, one per definition.
    std::vector<rt::Decimal> LVTEXTVALUE() const;
    void LVTEXTREFRESHALL();
    void LVTEXTREFRESH(const LISTVIEWITEM* added, const LISTVIEWITEM* removed);
    // The figure of definition i (from 0) overall, and of its group j (from 0).
    rt::Decimal figure(size_t i) const;
    rt::Decimal group_figure(size_t i, size_t j) const;

    void INSERTITEM(LISTVIEWITEM item, std::optional<int> position = std::nullopt, double id = 0,
                    std::optional<long long> order = std::nullopt, long long textColor = -1, long long bkColor = -1,
                    std::shared_ptr<const QFont> font = nullptr, std::vector<LvStoredRow>* rowsCopy = nullptr,
                    bool insertItem = true) override;
    using _LISTVIEW::SETITEMATTRIBUTES;
    bool SETITEMATTRIBUTES(const LISTVIEWITEM& item, std::optional<long long> textColor,
                           std::optional<long long> bkColor, std::shared_ptr<const QFont> font) override;
    void DELETEITEM(int row) override;
    using _LISTVIEW::DELETEALL;
    void DELETEALL(bool clearSortImage) override;

private:
    void write_target();
    void add_line(const std::string& label, const std::string& value, bool indented);
    bool has_target() const { return OLVTEXT || OLVTEXTLB; }
};
