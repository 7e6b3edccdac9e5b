/*
 * Provides the tool dialogs a list view opens over its columns: a calculation over the selected
 * rows, a find with find-next, and sub-totals by group, plus a short key list. Each dialog holds a
 * pointer to its source list, builds its controls in INIT and fills them in POSTINIT, where the
 * order of the steps matters. Combo boxes carry column names as their values, and these names lead
 * to store slots. One sample row decides which columns and edits are offered, and the arithmetic
 * itself is left to lvfig. lv_install_tool_dialogs puts the dialogs in front of the opener already
 * in place.
 */
#include "gui/list/lvtools.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include "db/settings/rootobject.h"
#include "gui/button/pictures.h"
#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/lvfigures.h"
#include "platform/gui/statics.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/numbers.h"
#include "util/system.h"

namespace {

void tool_enable(CONTROL* c, bool on) {
    if (!c) return;
    if (on) c->ENABLE();
    else c->DISABLE();
}

// The shown text is the first of the pair, and the column name travels as the row's value. That is
// why VALUE() on these boxes gives a name to look up and TEXTVALUE() a caption.
ListRows tool_rows(const std::vector<std::pair<std::string, std::string>>& pairs) {
    ListRows rows;
    for (const auto& [text, name] : pairs) rows.push_back({text, Value(name), 0});
    return rows;
}

// Fills a column combo box and keeps the chosen column when it is still offered,
// else chooses the first.
void tool_fill_columns(_COMBOBOX* box, const std::vector<std::pair<std::string, std::string>>& pairs) {
    // The choice has to be read before FILLUSING replaces the rows it belongs to.
    const std::string chosen = box->VALUE().text();
    box->FILLUSING(tool_rows(pairs));
    bool kept = false;
    for (const auto& p : pairs)
        if (!chosen.empty() && p.second == chosen) kept = true;
    // With nothing to offer, neither branch runs and no item is chosen.
    if (kept) box->VALUE(Value(chosen));
    else if (!pairs.empty()) box->CURRENTITEMNO(1);
}

std::optional<uint32_t> tool_slot(const _LISTVIEW& lv, const std::string& column) {
    return lv.store().find_slot(column);
}

// A figure beyond the amount range, said in both languages.
void tool_range_error(WINDOW* owner, const rt::DecimalError& e) {
    BOXERROR(owner, e.message(kv::english()));
}

}  // namespace

// ---------------------------------------------------------------- shared parts

_CBCOLUMNTODO::_CBCOLUMNTODO(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    ListRows rows;
    for (const auto& [text, value] : lvfig::op_choices()) rows.push_back({text, Value(value), 0});
    FILLUSING(rows);
    // An operation is chosen as soon as the box is filled, because the dialogs ask for op() while
    // filling their column boxes, before the user has picked anything.
    VALUE(Value(3));
}

// Answers pairs of shown text and column name, in the list's column order. The filter judges a
// column by the sample row alone: dates and logicals drop out, while texts and empty values stay.
// Without a sample every column passes it.
std::vector<std::pair<std::string, std::string>> lv_column_choices(const _LISTVIEW& lv,
                                                                   const std::optional<LISTVIEWITEM>& sample,
                                                                   bool numbersOnly) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const LISTVIEWCOLUMN& c : lv.columns()) {
        if (numbersOnly && sample) {
            const Value v = sample->GETVALUE(c.name);
            if (v.is_date() || v.is_logical()) continue;
        }
        // A record-number column without a caption would show as a blank choice, so it gets a text
        // of its own.
        if (c.caption.empty() && c.name == "RECNO") {
            out.emplace_back("No. Record", c.name);
            continue;
        }
        for (auto& p : LVCOLUMNLIST({LVCOLUMNINFO{c.caption, c.name}})) out.push_back(std::move(p));
    }
    return out;
}

// ---------------------------------------------------------------- column calculation

LVCOLUMNDO::LVCOLUMNDO(WINDOW* owner, _LISTVIEW* source)
    : _DIALOGWINDOW(owner, "LVColumnDo", true), OSOURCELISTVIEW(source) {}

void LVCOLUMNDO::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 189, 63).size());
    CAPTION("ListView Column Do...");
    ICONSM("ICON_WINDOWS");
    GROUP1 = new GROUPBOX(this, 100, dlu(5, 2, 179, 37));
    TODO = new _CBCOLUMNTODO(this, 101, dlu(16, 17, 69, 12), "TODO");
    LVCOLUMN = new _COMBOBOX(this, 102, dlu(85, 17, 88, 12), "LVCOLUMN");
    OBUTTONOK = new _PBOK1(this, 103, dlu(5, 41, 88, 18));
    OBUTTONOK->NAMESYM("BUTTONOK");
    OBUTTONOK->CAPTION("&Ok");
    OBUTTONTUTUP = new _PBCLOSE1(this, 104, dlu(96, 41, 88, 18));
    OBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OBUTTONTUTUP->CAPTION("&Tutup");
    // The button's NAMESYM and the name registered here must stay the same text, since the name
    // links the button to its handler.
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
}

// The columns go in first, because CHECKSTATE judges the OK button by the column that is chosen.
void LVCOLUMNDO::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    FILLCOLUMNS();
    CHECKSTATE();
}

// The sample is the first selected row, or row 1 when nothing is selected. It is fetched anew each
// time, so a changed selection is taken into account at the next change of operation.
void LVCOLUMNDO::FILLCOLUMNS() {
    if (!OSOURCELISTVIEW) return;
    const int first = OSOURCELISTVIEW->FIRSTSELECTED();
    const auto sample = OSOURCELISTVIEW->GETITEMATTRIBUTES(first > 0 ? first : 1);
    tool_fill_columns(LVCOLUMN, lv_column_choices(*OSOURCELISTVIEW, sample, lvfig::op_takes_numbers(TODO->op())));
}

// OK is available only while a column is chosen; an empty column box therefore blocks the
// calculation.
void LVCOLUMNDO::CHECKSTATE() {
    const Value v = LVCOLUMN->VALUE();
    tool_enable(OBUTTONOK, v.is_text() && !v.text().empty());
}

intptr_t LVCOLUMNDO::LISTBOXSELECT(ControlEvent& e) {
    // Refilling can change or clear the chosen column, so it has to come before CHECKSTATE.
    if (e.control == TODO) FILLCOLUMNS();
    if (e.control == TODO || e.control == LVCOLUMN) CHECKSTATE();
    return _DIALOGWINDOW::LISTBOXSELECT(e);
}

// Runs over the selected rows only. The source list must be set, which BUTTONOK checks first, and
// a rt::DecimalError is left for BUTTONOK to catch.
rt::Decimal LVCOLUMNDO::figure() const {
    lvfig::Accumulator acc(TODO->op());
    const auto slot = tool_slot(*OSOURCELISTVIEW, LVCOLUMN->VALUE().text());
    for (int row : OSOURCELISTVIEW->selected_rows())
        acc.add(slot ? OSOURCELISTVIEW->store().value_at(row - 1, *slot) : Value());
    return acc.result();
}

void LVCOLUMNDO::BUTTONOK() {
    // The handler is registered by name, so the enabled state is checked here too and a request
    // made while OK is disabled does nothing.
    if (!OSOURCELISTVIEW || !OBUTTONOK->ISENABLE()) return;
    WaitPointer wait;
    rt::Decimal result;
    // The figure is complete before anything is shown or copied, so a range error leaves the
    // clipboard as it was.
    try {
        result = figure();
    } catch (const rt::DecimalError& e) {
        tool_range_error(this, e);
        return;
    }
    std::string text = lvfig::op_text(TODO->op());
    std::string bare;
    // The operation's text loses its colons because "Final : " brings the only one the message
    // needs.
    for (char c : text)
        if (c != ':') bare += c;
    BOXINFO(this, "To-Do", bare + "Final : " + lvfig::figure_text(result));
    // The clipboard gets the plain form of the figure, not the formatted one shown in the message.
    VOCLIPBOARDCOPY(lvfig::figure_plain(result));
}

// ---------------------------------------------------------------- find

LVFIND::LVFIND(WINDOW* owner, _LISTVIEW* source) : _DIALOGWINDOW(owner, "LVFind", true), OLISTVIEW(source) {}

// The four value edits start at the same spot and are meant to be visible one at a time.
// CHECKCONTROL picks the one that suits the column, and BUTTONCARI reads whichever is visible, so
// a new edit must be added to the lists in all three methods.
void LVFIND::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 341, 72).size());
    CAPTION("ListView Find Item");
    ICONSM("ICON_WINDOWS");
    new GROUPBOX(this, 100, dlu(5, 0, 331, 49));
    KOLOMTEXT = new FIXEDTEXT(this, 101, dlu(16, 12, 88, 12),
                              kv::english() ? "Search on column :" : "Cari pada kolom :");
    KOLOMTEXT->NAMESYM("KOLOMTEXT");
    KOLOMTEXT->label()->setAlignment(Qt::AlignCenter);
    KOLOMTEXT->label()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LVCOLUMN = new _COMBOBOX(this, 102, dlu(16, 27, 88, 12), "LVCOLUMN");
    CARISTRING = new _SINGLELINEEDIT(this, 103, dlu(104, 27, 136, 12));
    CARISTRING->NAMESYM("CARISTRING");
    CARISTRINGRIGHT = new _SINGLELINEEDIT(this, 104, dlu(104, 27, 136, 12), ws::ES_RIGHT);
    CARISTRINGRIGHT->NAMESYM("CARISTRINGRIGHT");
    CARINUMERIC = new _SINGLELINEEDIT(this, 105, dlu(104, 27, 74, 12), ws::ES_RIGHT);
    CARINUMERIC->NAMESYM("CARINUMERIC");
    CARIDATE = new _SINGLELINEEDIT(this, 106, dlu(104, 27, 58, 12));
    CARIDATE->NAMESYM("CARIDATE");
    CARISTRINGEXSET = new _COMBOBOX(this, 107, dlu(240, 27, 45, 12), "CARISTRINGEXSET");
    CARISTRINGEX2 = new _SINGLELINEEDIT(this, 108, dlu(285, 27, 40, 12), ws::ES_RIGHT);
    CARISTRINGEX2->NAMESYM("CARISTRINGEX2");
    for (CONTROL* c : std::initializer_list<CONTROL*>{CARISTRING, CARISTRINGRIGHT, CARINUMERIC, CARIDATE,
                                                      CARISTRINGEXSET, CARISTRINGEX2})
        c->HIDE();
    OBUTTONCARI = new _PBFIND1(this, 109, dlu(5, 51, 108, 17));
    OBUTTONCARI->NAMESYM("BUTTONCARI");
    OBUTTONCARI->CAPTION("&Cari");
    OBUTTONCARINEXT = new _PBFINDNEXT1(this, 110, dlu(114, 51, 110, 17));
    OBUTTONCARINEXT->NAMESYM("BUTTONCARINEXT");
    OBUTTONCARINEXT->CAPTION("Cari &Selanjutnya");
    // Find-next stays disabled until BUTTONCARI has found a row to continue from.
    OBUTTONCARINEXT->DISABLE();
    OBUTTONTUTUP = new _PBCLOSE1(this, 111, dlu(224, 51, 112, 17));
    OBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OBUTTONTUTUP->CAPTION("&Tutup");
    ADDMETHOD("BUTTONCARI", [this] { BUTTONCARI(); });
    ADDMETHOD("BUTTONCARINEXT", [this] { BUTTONCARINEXT(); });
}

void LVFIND::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    // Row 1 is sampled once, here. Its values decide for the life of the dialog which columns are
    // offered and which edit each one gets.
    if (OLISTVIEW) OFIRSTITEM = OLISTVIEW->GETITEMATTRIBUTES(1);
    // A logical column has no value edit: it is not offered.
    std::vector<std::pair<std::string, std::string>> choices;
    if (OLISTVIEW)
        for (auto& p : lv_column_choices(*OLISTVIEW, OFIRSTITEM, false))
            if (!OFIRSTITEM || !OFIRSTITEM->GETVALUE(p.second).is_logical()) choices.push_back(std::move(p));
    tool_fill_columns(LVCOLUMN, choices);
    // These values have a use beyond the box: search() passes the chosen number on to FINDVALUEEX,
    // and 2 makes CHECKSTRINGEXSET show the start position.
    CARISTRINGEXSET->FILLUSING({{"Left", Value(1), 0}, {"Mid", Value(2), 0}, {"Right", Value(3), 0}});
    CARISTRINGEXSET->VALUE(Value(1));
    CARISTRING->VALUE(std::string());
    CARISTRINGRIGHT->VALUE(std::string());
    CARISTRINGEX2->PICTURE("999 chr(s)");
    CARISTRINGEX2->VALUE(rt::Decimal(0));
    CARINUMERIC->VALUE(rt::Decimal(0));
    CARIDATE->VALUE(Date());
    // Comes last because it reads the chosen column and the Left/Mid/Right choice set above.
    CHECKCONTROL();
}

// Chooses the edit by the type of the sample value in the chosen column. For a list without a
// first row there is no sample, so all edits stay hidden as INIT left them and BUTTONCARI returns
// without searching.
void LVFIND::CHECKCONTROL() {
    const std::string column = LVCOLUMN->VALUE().text();
    const LISTVIEWCOLUMN* col = OLISTVIEW ? OLISTVIEW->GETCOLUMN(column) : nullptr;
    const Value sample = OFIRSTITEM ? OFIRSTITEM->GETVALUE(column) : Value();
    // Shows the given controls and hides the rest of the six, so nothing is left over from the
    // column chosen before.
    auto only = [&](std::initializer_list<CONTROL*> shown) {
        for (CONTROL* c : std::initializer_list<CONTROL*>{CARISTRING, CARISTRINGRIGHT, CARINUMERIC, CARIDATE,
                                                          CARISTRINGEXSET, CARISTRINGEX2}) {
            bool on = false;
            for (CONTROL* s : shown) on = on || s == c;
            c->SHOWORHIDE(on);
        }
    };
    if (sample.is_text()) {
        // Alignment code 3 (and any other than left and centre) is the right-aligned column.
        if (col && col->alignment != 1 && col->alignment != 2) {
            only({CARISTRINGRIGHT});
        } else {
            only({CARISTRING, CARISTRINGEXSET});
            // Must follow only(), which has just hidden the start position; this brings it back
            // when Mid is still chosen.
            CHECKSTRINGEXSET();
        }
    } else if (sample.is_number()) {
        only({CARINUMERIC});
        std::string picture = "999999999999999";
        // The decimals the first row's number has.
        std::string shown;
        // If the number cannot be held as a decimal, `shown` stays empty and the picture keeps
        // whole numbers only.
        try {
            shown = lvfig::figure_plain(lvfig::cell_number_or_zero(sample));
        } catch (const rt::DecimalError&) {
        }
        const auto sep = shown.rfind(rt::decimal_sep());
        // One digit is added per decimal shown, at most four: 12.5 adds ".9", and 1.23456 adds
        // ".9999".
        if (sep != std::string::npos && sep + 1 < shown.size())
            picture += "." + std::string(std::min<size_t>(shown.size() - sep - 1, 4), '9');
        CARINUMERIC->PICTURE(picture);
        CARINUMERIC->VALUE(rt::Decimal(0));
    } else if (sample.is_date()) {
        only({CARIDATE});
    }
}

void LVFIND::CHECKSTRINGEXSET() {
    // The start position has a meaning only for Mid. The visibility test keeps it hidden for
    // columns that do not show the Left/Mid/Right box at all.
    CARISTRINGEX2->SHOWORHIDE(CARISTRINGEXSET->ISVISIBLE() && CARISTRINGEXSET->VALUE().number() == 2);
}

intptr_t LVFIND::LISTBOXSELECT(ControlEvent& e) {
    if (e.control == LVCOLUMN) CHECKCONTROL();
    else if (e.control == CARISTRINGEXSET) CHECKSTRINGEXSET();
    return _DIALOGWINDOW::LISTBOXSELECT(e);
}

// Answers the found row from 1, or 0 for none. Column and value are the ones BUTTONCARI stored, so
// editing them does not affect find-next, but the Left/Mid/Right choice and the start position are
// read from the controls at each call.
uint32_t LVFIND::search(uint32_t start) {
    // An empty or vanished column counts as not found instead of reaching the list's find.
    if (!OLISTVIEW || SYMSEARCHCOLUMN.empty() || !OLISTVIEW->GETCOLUMN(SYMSEARCHCOLUMN)) return 0;
    const int position = static_cast<int>(CARISTRINGEXSET->VALUE().number());
    // A start character of 0 counts as the first, as in the list's own find.
    const int from = std::max(1, static_cast<int>(CARISTRINGEX2->VALUE().number().to_double()));
    if (USEARCHVALUE.is_text())
        return static_cast<uint32_t>(OLISTVIEW->FINDVALUEEX(USEARCHVALUE, SYMSEARCHCOLUMN, true, true, true, true,
                                                            static_cast<int>(start), position < 1 ? 1 : position,
                                                            from));
    // Numbers compare as exact amounts, dates by their day.
    const auto slot = OLISTVIEW->store().find_slot(SYMSEARCHCOLUMN);
    if (!slot) return 0;
    const Value wanted = USEARCHVALUE;
    auto test = [slot, wanted](const LvStore& s, int row) {
        const Value& v = s.value_at(row, *slot);
        if (wanted.is_date()) return v.is_date() && v.date() == wanted.date();
        // A cell of another type, such as a text among numbers, is passed over and never
        // converted.
        if (!v.is_number()) return false;
        try {
            return lvfig::cell_number(v) == lvfig::cell_number(wanted);
        } catch (const rt::DecimalError&) {
            // A cell whose number cannot be held as a decimal is no match, and the search goes on
            // with the next row.
            return false;
        }
    };
    return static_cast<uint32_t>(OLISTVIEW->FINDVALUEEX(test, true, true, static_cast<int>(start)));
}

void LVFIND::not_found() {
    std::string value;
    // The value is formatted by its own type, from the stored search value and not from the edit,
    // so the message names what was really searched for.
    if (USEARCHVALUE.is_text()) value = USEARCHVALUE.text();
    else if (USEARCHVALUE.is_date()) value = rt::dtoc(USEARCHVALUE.date());
    else value = lvfig::figure_text(lvfig::cell_number_or_zero(USEARCHVALUE));
    BOXERROR(this, "The item you want to find is not in the ListView !\r\nColumn: " + CSEARCHCOLUMNCAPTION +
                       "\r\nValue: " + value);
}

// Takes a fresh snapshot of value, column and caption, then searches from row 1. The earlier
// result is dropped first, so find-next cannot continue an old search if this one fails.
void LVFIND::BUTTONCARI() {
    OBUTTONCARINEXT->DISABLE();
    focus_target_ = nullptr;
    USEARCHVALUE = Value();
    // The first visible edit supplies the value and is remembered as the place for the focus after
    // a failed search.
    for (_SINGLELINEEDIT* e : {CARISTRING, CARISTRINGRIGHT, CARINUMERIC, CARIDATE}) {
        if (!e->ISVISIBLE()) continue;
        focus_target_ = e;
        const sle::SleValue v = e->VALUE();
        if (v.is_number()) USEARCHVALUE = Value(v.number().to_double());
        else if (v.is_date()) USEARCHVALUE = Value(v.date());
        else USEARCHVALUE = Value(v.text());
        break;
    }
    SYMSEARCHCOLUMN = LVCOLUMN->VALUE().text();
    CSEARCHCOLUMNCAPTION = LVCOLUMN->TEXTVALUE();
    // No visible edit means there is no value to look for, so neither a search nor a message
    // follows.
    if (!focus_target_) return;
    NFOUNDROW = search(1);
    if (NFOUNDROW > 0) {
        BOXINFO(this, "Find", "Item Found!!!");
        OBUTTONCARINEXT->ENABLE();
    } else {
        not_found();
        if (focus_target_) focus_target_->SETFOCUS();
    }
}

// Continues one row below the last hit: after row 7 it starts at 8.
void LVFIND::BUTTONCARINEXT() {
    // A failed search leaves NFOUNDROW at 0, and going on from there would start again at row 1.
    // The disabled button and this test prevent that.
    if (!OBUTTONCARINEXT->ISENABLE()) return;
    NFOUNDROW = search(NFOUNDROW + 1);
    if (NFOUNDROW > 0) {
        BOXINFO(this, "Find", "Next Item Found!!!");
    } else {
        not_found();
        OBUTTONCARINEXT->DISABLE();
    }
}

// ---------------------------------------------------------------- sub-totals

LVSUBTOTAL::LVSUBTOTAL(WINDOW* owner, _LISTVIEW* source)
    : _DIALOGWINDOW(owner, "LVSubTotal", true), OLISTVIEW(source) {}

// SUBSTRING and SUBDATE occupy the same spot and both start hidden; CHECKCONTROL shows the one
// that suits the group column.
void LVSUBTOTAL::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 202, 250).size());
    CAPTION("ListView Sub Total");
    ICONSM("ICON_WINDOWS");
    GROUP1 = new GROUPBOX(this, 100, dlu(2, 0, 198, 51));
    LVCOLUMN = new _COMBOBOX(this, 101, dlu(13, 14, 88, 12), "LVCOLUMN");
    SUBSTRING = new _SINGLELINEEDIT(this, 102, dlu(101, 14, 88, 13), ws::ES_RIGHT);
    SUBSTRING->NAMESYM("SUBSTRING");
    SUBSTRING->HIDE();
    SUBDATE = new _COMBOBOX(this, 103, dlu(101, 14, 88, 12), "SUBDATE");
    SUBDATE->HIDE();
    TODO = new _CBCOLUMNTODO(this, 104, dlu(13, 28, 88, 12), "TODO");
    LVCOLUMNTODO = new _COMBOBOX(this, 105, dlu(101, 28, 88, 12), "LVCOLUMNTODO");
    RESULTLIST = new LISTVIEW(this, 106, dlu(2, 73, 198, 175));
    RESULTLIST->NAMESYM("LVSUBTOTAL");
    OBUTTONSUBTOTAL = new _PUSHBUTTONBITMAP(this, 107, dlu(2, 54, 99, 17), "&Sub Total");
    OBUTTONSUBTOTAL->NAMESYM("BUTTONSUBTOTAL");
    if (auto* b = dynamic_cast<_PUSHBUTTONBITMAP*>(OBUTTONSUBTOTAL)) {
        b->BITMAP(std::make_unique<BMPDOCUMENT>());
        b->BITMAPDISABLED(std::make_unique<BMPDOCUMENTDISABLE>());
    }
    OBUTTONTUTUP = new _PBCLOSE1(this, 108, dlu(101, 54, 99, 17));
    OBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OBUTTONTUTUP->CAPTION("&Tutup");
    ADDMETHOD("BUTTONSUBTOTAL", [this] { BUTTONSUBTOTAL(); });
}

void LVSUBTOTAL::POSTINIT() {
    RESULTLIST->FULLROWSELECT(true);
    if (QTreeView* v = RESULTLIST->view()) {
        v->setHeaderHidden(true);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // LVSUBTOTALADD fills the result rows by these column names, so a name changed here must be
    // changed there as well.
    RESULTLIST->ADDCOLUMN(LISTVIEWCOLUMN{"KOLOM", "Kolom", 15, 1});
    RESULTLIST->ADDCOLUMN(LISTVIEWCOLUMN{"SUBTOTAL", "Sub Total", 10, 3});
    RESULTLIST->ADDCOLUMN(LISTVIEWCOLUMN{"SUBTOTALITEM", "Item", 10, 3});
    _DIALOGWINDOW::POSTINIT();
    if (OLISTVIEW) {
        // The sample row, the rows and the column slots are taken together when the dialog opens.
        // BUTTONSUBTOTAL works from them and not from the list, and the slots only make sense with
        // the rows they were taken with.
        OFIRSTITEM = OLISTVIEW->GETITEMATTRIBUTES(1);
        ADATACOPY = OLISTVIEW->store().rows();
        for (const LISTVIEWCOLUMN& c : OLISTVIEW->columns())
            if (auto slot = OLISTVIEW->store().find_slot(c.name)) ACOLUMNCOPY.emplace_back(c.name, *slot);
        // Group columns: texts, numbers and dates.
        std::vector<std::pair<std::string, std::string>> groups;
        // A column stays out when lvfig finds no kind of group key for its sample value.
        for (auto& p : lv_column_choices(*OLISTVIEW, OFIRSTITEM, false))
            if (lvfig::key_kind(OFIRSTITEM ? OFIRSTITEM->GETVALUE(p.second) : Value()) != lvfig::KeyKind::None)
                groups.push_back(std::move(p));
        tool_fill_columns(LVCOLUMN, groups);
    }
    // Needs OFIRSTITEM, so it cannot run before the sample is taken.
    FILLVALUECOLUMNS();
    const bool english = LANGUAGEGET() == 2;
    SUBDATE->FILLUSING({{english ? "Per Day" : "Per Hari", Value(1), 0},
                        {english ? "Per Week" : "Per Minggu", Value(2), 0},
                        {english ? "Per Month" : "Per Bulan", Value(3), 0}});
    SUBDATE->CURRENTITEMNO(1);
    SUBSTRING->PICTURE("Left 99 character(s)");
    // The range from 1 to 99 fits the two digits of the picture and rules out a key of no
    // characters.
    SUBSTRING->SLERANGE(_SINGLELINEEDIT::Range{sle::SleValue(rt::Decimal(1)), sle::SleValue(rt::Decimal(99))});
    SUBSTRING->VALUE(rt::Decimal(1));
    CHECKCONTROL();
}

void LVSUBTOTAL::FILLVALUECOLUMNS() {
    if (!OLISTVIEW) return;
    // The operation decides the offer: for one that takes numbers, columns with a date or a
    // logical in the sample row are left out.
    tool_fill_columns(LVCOLUMNTODO, lv_column_choices(*OLISTVIEW, OFIRSTITEM, lvfig::op_takes_numbers(TODO->op())));
}

Value LVSUBTOTAL::LVCOLUMNVALUE() const {
    return OFIRSTITEM ? OFIRSTITEM->GETVALUE(LVCOLUMN->VALUE().text()) : Value();
}

void LVSUBTOTAL::CHECKCONTROL() {
    const Value sample = LVCOLUMNVALUE();
    if (sample.is_text()) {
        SUBSTRING->SHOW();
        SUBDATE->HIDE();
    } else if (sample.is_date()) {
        SUBSTRING->HIDE();
        SUBDATE->SHOW();
    }
}

intptr_t LVSUBTOTAL::LISTBOXSELECT(ControlEvent& e) {
    if (e.control == LVCOLUMN) CHECKCONTROL();
    else if (e.control == TODO) FILLVALUECOLUMNS();
    return _DIALOGWINDOW::LISTBOXSELECT(e);
}

// Looks only among the columns that had a slot when the dialog opened. An unknown name, or the
// empty one of a box without a choice, is reported here, so callers just stop on none.
std::optional<uint32_t> LVSUBTOTAL::GETLVCOLUMNPOS(const std::string& column) {
    for (const auto& [name, slot] : ACOLUMNCOPY)
        if (name == column) return slot;
    BOXERROR(this, "LVSubTotal: Error - Invalid Column Symbol : " + column);
    return std::nullopt;
}

void LVSUBTOTAL::BUTTONSUBTOTAL() {
    WaitPointer wait;
    // The old result goes first, so a run that stops early leaves an empty list and not figures
    // for other settings.
    RESULTLIST->DELETEALL();
    const Value sample = LVCOLUMNVALUE();
    const auto g = GETLVCOLUMNPOS(LVCOLUMN->VALUE().text());
    // Returning at once keeps it to one message when both columns are invalid.
    if (!g) return;
    const auto v = GETLVCOLUMNPOS(LVCOLUMNTODO->VALUE().text());
    if (!v) return;
    const int n = static_cast<int>(SUBSTRING->VALUE().number().to_double());
    try {
        for (const lvfig::SubTotalRow& r :
             lvfig::subtotals(ADATACOPY, *g, *v, lvfig::key_kind(sample), n, TODO->op()))
            LVSUBTOTALADD(r.key, r.figure, r.count);
    } catch (const rt::DecimalError& e) {
        // Rows may already have been added when the error comes; they are removed so that no
        // partial result stays beside the message.
        RESULTLIST->DELETEALL();
        tool_range_error(this, e);
    }
}

// Adds one group to the result. Figure and count are stored as finished texts, so the result list
// holds nothing to calculate with.
void LVSUBTOTAL::LVSUBTOTALADD(const std::string& key, rt::Decimal figure, long long count) {
    LISTVIEWITEM item;
    item.SETVALUE("KOLOM", Value(key));
    item.SETVALUE("SUBTOTAL", Value(lvfig::figure_text(figure)));
    item.SETVALUE("SUBTOTALITEM", Value(VOSETOUTPUT(count) + " Item(s)"));
    item.IMAGEINDEX = 1;
    RESULTLIST->ADDITEM(item);
}

// ---------------------------------------------------------------- key list

LVHELP::LVHELP(WINDOW* owner, const Value& extra) : KEYHELP(owner, keys()) { (void)extra; }

// Called to build the argument of the base constructor, before any member of LVHELP itself exists,
// so it must not rely on object state.
KEYHELP::KeyList LVHELP::keys() {
    return {{"Ctrl-U", "Move current selected Item Up"}, {"Ctrl-D", "Move current selected Item Down"}};
}

// ---------------------------------------------------------------- opening

bool lv_open_tool_dialog(LvColumnDialog which, _LISTVIEW& lv) {
    WINDOW* owner = lv.OWNER();
    switch (which) {
    case LvColumnDialog::Calculation: make_window<LVCOLUMNDO>(owner, &lv)->SHOW(); return true;
    case LvColumnDialog::SubTotal: make_window<LVSUBTOTAL>(owner, &lv)->SHOW(); return true;
    case LvColumnDialog::Find: make_window<LVFIND>(owner, &lv)->SHOW(); return true;
    // Answering false leaves the configuration dialog to the opener that was installed before this
    // one.
    case LvColumnDialog::Configuration: return false;
    }
    return false;
}

// Wraps the current opener instead of replacing it, so whatever is to act as the fallback must be
// installed before this call.
void lv_install_tool_dialogs() {
    // The old opener is kept by value; calling column_dialog_opener() inside the lambda instead
    // would reach the lambda itself and never end for a request it does not handle.
    _LISTVIEW::ColumnDialogOpener before = _LISTVIEW::column_dialog_opener();
    _LISTVIEW::column_dialog_opener() = [before](LvColumnDialog which, _LISTVIEW& lv) {
        // The earlier opener is asked only for what these dialogs leave unhandled. It may be
        // unset, hence the test before the call.
        if (!lv_open_tool_dialog(which, lv) && before) before(which, lv);
    };
}
