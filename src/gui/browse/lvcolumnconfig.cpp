/*
 * Runs a dialog that edits the column widths and visibility of another list view, and a smaller
 * dialog that edits the width of one row. INIT creates the controls and POSTINIT fills in one row
 * per source column, keeping the column's position, counted from 1, in a zero-width column. That
 * position lets rows_as_settings() find the column's name again after rows have been moved. The
 * row editor changes only the dialog's own list. The source list view gets new widths when
 * BUTTONOKEX() runs, while Save and Reset go through the settings store and leave the dialog open.
 */
#include "gui/browse/lvcolumnconfig.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QApplication>
#include <QStyle>

#include <algorithm>

#include "gui/button/menus.h"
#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/listview.h"
#include "gui/window/keyhelp.h"
#include "gui/window/window_ext.h"
#include "util/globals.h"

namespace {

// Language 2 selects the English texts; any other value gives the Indonesian ones.
bool cfg_english() { return LANGUAGEGET() == 2; }

// The colours of the information texts: the highlight pair of the palette.
void cfg_highlight(CONTROL* c) {
    // Two colour pairs are set because labels paint with Window and WindowText but edit fields
    // with Base and Text, and this helper serves both kinds (INFOTEXT1 and COLUMN, for example).
    if (!c || !c->qwidget()) return;
    QWidget* w = c->qwidget();
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Highlight));
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::HighlightedText));
    p.setColor(QPalette::Text, QApplication::palette().color(QPalette::HighlightedText));
    // Qt does not fill a child widget's Window background by default, so without this a label
    // would show the highlighted text colour on its parent's background.
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

void cfg_arrow(PUSHBUTTON* b, QStyle::StandardPixmap icon) {
    if (auto* qb = b ? b->button() : nullptr) {
        qb->setIcon(qb->style()->standardIcon(icon));
        qb->setIconSize(QSize(24, 24));
    }
}

void cfg_move(CONTROL* c, int dy) {
    if (c) c->ORIGIN(c->ORIGIN() + QPoint(0, dy));
}

}  // namespace

// ---------------------------------------------------------------- the configuration

LVCOLUMNCONFIGURATION::LVCOLUMNCONFIGURATION(WINDOW* owner, _LISTVIEW* source)
    : _DWBROWSER(owner, "LVColumnConfiguration", true), OSOURCELISTVIEW(source) {}

LVCOLUMNCONFIGURATION::~LVCOLUMNCONFIGURATION() = default;

void LVCOLUMNCONFIGURATION::INIT() {
    _DWBROWSER::INIT();
    const QRect all = dlu(0, 0, 240, 272);
    SIZE(all.size());
    CAPTION("ListView Column Configuration");
    ICONSM("ICON_WINDOWS");
    INFOTEXT1 = new FIXEDTEXT(this, 100, dlu(2, 2, 235, 25),
                              cfg_english() ? "To hide a column, just type field 'Width' with zero (0)"
                                            : "Untuk menyembunyikan kolom, isi nilai 'Width' dengan nol (0)");
    INFOTEXT1->NAMESYM("INFOTEXT1");
    INFOTEXT1->label()->setAlignment(Qt::AlignCenter);
    INFOTEXT1->label()->setWordWrap(true);
    INFOTEXT1->label()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cfg_highlight(INFOTEXT1);
    LINE1 = new FIXEDTEXT(this, 101, dlu(2, 253, 203, 1));
    LINE1->NAMESYM("LINE1");
    LINE1->label()->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    lvcolumn_ = new _LISTVIEW(this, 102, dlu(2, 27, 208, 204));
    lvcolumn_->NAMESYM("LVCOLUMN");
    lvcolumn_->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row order is data in this list: rows_as_settings() reads the rows from top to bottom, so
    // header clicks stay off.
    lvcolumn_->view()->header()->setSectionsClickable(false);
    lvcolumn_->CONTEXTMENU(std::make_unique<LVMENUKOREKSI>());
    OBUTTONUP = new PUSHBUTTON(this, 103, dlu(213, 27, 25, 101));
    OBUTTONUP->NAMESYM("BUTTONUP");
    cfg_arrow(OBUTTONUP, QStyle::SP_ArrowUp);
    OBUTTONDOWN = new PUSHBUTTON(this, 104, dlu(213, 128, 25, 100));
    OBUTTONDOWN->NAMESYM("BUTTONDOWN");
    cfg_arrow(OBUTTONDOWN, QStyle::SP_ArrowDown);
    OBUTTONEDIT = new _PBEDIT1(this, 105, dlu(2, 233, 235, 18));
    OBUTTONEDIT->NAMESYM("BUTTONKOREKSI");
    // Save and Reset take the same rectangles as OK and Close below and start hidden. POSTINIT
    // moves OK and Close out of the way before it shows them.
    OBUTTONSIMPAN = new _PBSAVE1(this, 106, dlu(2, 253, 118, 17));
    OBUTTONSIMPAN->NAMESYM("BUTTONSIMPAN");
    OBUTTONSIMPAN->HIDE();
    OBUTTONRESET = new _PBRESET1(this, 107, dlu(120, 253, 117, 17));
    OBUTTONRESET->NAMESYM("BUTTONRESET");
    OBUTTONRESET->HIDE();
    OBUTTONOK = new _PBOK1(this, 108, dlu(2, 253, 118, 17));
    OBUTTONOK->NAMESYM("BUTTONOK");
    OBUTTONCLOSE = new _PBCLOSE1(this, 109, dlu(120, 253, 117, 17));
    OBUTTONCLOSE->NAMESYM("BUTTONTUTUP");
    // These names repeat the NAMESYM strings of the buttons above, so a rename has to be made in
    // both places.
    ADDMETHOD("BUTTONUP", [this] { BUTTONUP(); });
    ADDMETHOD("BUTTONDOWN", [this] { BUTTONDOWN(); });
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
}

// The source's caption wins, even for the two special names. A column "AGE" without a caption is
// shown as "#AGE", and so is a name the source does not know.
std::string LVCOLUMNCONFIGURATION::display_name(const std::string& column) const {
    const LISTVIEWCOLUMN* c = OSOURCELISTVIEW ? OSOURCELISTVIEW->GETCOLUMN(column) : nullptr;
    if (c && !c->caption.empty()) return c->caption;
    if (column == "GENDER") return cfg_english() ? "Gender" : "Jenis Kelamin";
    if (column == "RECNO") return "#Recno";
    return "#" + column;
}

// The names are collected before any row exists, because each row's LVCOLUMNINDEX is a position in
// ASOURCECOLUMNS. Reordering or shortening that vector later would tie rows to the wrong columns.
void LVCOLUMNCONFIGURATION::POSTINIT() {
    if (OSOURCELISTVIEW)
        for (const LISTVIEWCOLUMN& c : OSOURCELISTVIEW->columns()) ASOURCECOLUMNS.push_back(c.name);
    // Both members are set before _DWBROWSER::POSTINIT() runs further down, so the base finds them
    // filled.
    ODATALISTVIEW = lvcolumn_;
    OBUTTONKOREKSI = OBUTTONEDIT;
    lvcolumn_->ADD3IMAGES();
    lvcolumn_->FULLROWSELECT(true);
    lvcolumn_->CHECKBOXES(true);
    lvcolumn_->ENABLENUMBERING(true);
    lvcolumn_->NEWLVCOLUMN("LVCOLUMN", "Column", 18, 1);
    lvcolumn_->NEWLVCOLUMN("LVCOLUMNWIDTH", "Width", 6, 3);
    lvcolumn_->NEWLVCOLUMN("LVCOLUMNINDEX", "", 0, 3);
    lvcolumn_->NEWLVCOLUMN("EXTRA", "", 2, 1);
    lvcolumn_->WIDTHPIXEL("LVCOLUMNINDEX", 0);
    lvcolumn_->DISABLECOLUMNCONFIG(true);
    // Without a source list view ASOURCECOLUMNS stays empty, so the body, which uses
    // OSOURCELISTVIEW untested, does not run.
    for (size_t i = 0; i < ASOURCECOLUMNS.size(); ++i) {
        const std::string& name = ASOURCECOLUMNS[i];
        const int width = OSOURCELISTVIEW->WIDTHPIXEL(name);
        LISTVIEWITEM row;
        row.SETVALUE("LVCOLUMN", Value(display_name(name)));
        row.SETVALUE("LVCOLUMNWIDTH", Value(double(width)));
        row.SETVALUE("LVCOLUMNINDEX", Value(double(i + 1)));
        // State image 2 is the checked box, meaning hidden, and 1 the empty box. A column of width
        // 0 starts checked, one of width 80 unchecked.
        row.STATEIMAGEINDEX = width == 0 ? 2 : 1;
        const auto& hide = OSOURCELISTVIEW->ACOLUMNHIDE;
        // Columns in the source's ACOLUMNHIDE are still listed and still reach rows_as_settings(),
        // but BUTTONKOREKSI() opens no editor on a disabled row.
        row.DISABLED = std::find(hide.begin(), hide.end(), name) != hide.end();
        lvcolumn_->ADDITEM(row);
    }
    if (OSOURCELISTVIEW && OSOURCELISTVIEW->SETABLECOLUMN()) {
        // Makes room for the second button row. If Save is 28 pixels high, dy is 30: the dialog
        // grows by 30, the line, OK and Close move down by 30, and Save and Reset appear in the
        // space left free.
        const int dy = OBUTTONSIMPAN->SIZE().height() + 2;
        SIZE(SIZE() + QSize(0, dy));
        cfg_move(LINE1, dy);
        cfg_move(OBUTTONOK, dy);
        cfg_move(OBUTTONCLOSE, dy);
        OBUTTONSIMPAN->SHOW();
        OBUTTONRESET->SHOW();
    } else {
        // CHECKLVSTATE() also tests SETABLECOLUMN(), so a later selection does not enable the two
        // arrows again.
        lvcolumn_->ALLOWMOVINGITEM(false);
        OBUTTONUP->DISABLE();
        OBUTTONDOWN->DISABLE();
    }
    lvcolumn_->SETFOCUS();
    _DWBROWSER::POSTINIT();
    // Called once directly so that the buttons match the selection from the start, not just after
    // the first LVITEMCHECK.
    CHECKLVSTATE(lvcolumn_->CONTROLID());
}

Hook LVCOLUMNCONFIGURATION::CHECKLVSTATE(int controlId) {
    // A call for another control, before the list exists or while the window is ending changes no
    // button, yet still reports Hook::Ran.
    if (!lvcolumn_ || controlId != lvcolumn_->CONTROLID() || ENDWINDOW()) return Hook::Ran;
    const bool selected = lvcolumn_->SELECTEDCOUNT() > 0;
    const bool settable = OSOURCELISTVIEW && OSOURCELISTVIEW->SETABLECOLUMN();
    auto set = [](PUSHBUTTON* b, bool on) {
        if (!b) return;
        if (on) b->ENABLE();
        else b->DISABLE();
    };
    set(OBUTTONUP, settable && selected);
    set(OBUTTONDOWN, settable && selected);
    set(OBUTTONEDIT, selected);
    return Hook::Ran;
}

Hook LVCOLUMNCONFIGURATION::LVITEMCHECK(int controlId, int row) {
    _DWBROWSER::LVITEMCHECK(controlId, row);
    return CHECKLVSTATE(controlId);
}

void LVCOLUMNCONFIGURATION::BUTTONUP() {
    if (OSOURCELISTVIEW && OSOURCELISTVIEW->SETABLECOLUMN()) lvcolumn_->MOVINGITEMUP();
}

void LVCOLUMNCONFIGURATION::BUTTONDOWN() {
    if (OSOURCELISTVIEW && OSOURCELISTVIEW->SETABLECOLUMN()) lvcolumn_->MOVINGITEMDOWN();
}

// The argument is ignored: the selected row decides. With no selection, or a disabled row, nothing
// opens.
void LVCOLUMNCONFIGURATION::BUTTONKOREKSI(const std::string& from) {
    (void)from;
    std::optional<LISTVIEWITEM> row = lvcolumn_ ? lvcolumn_->GETSELECTEDITEM() : std::nullopt;
    if (!row || row->DISABLED) return;
    auto editor = make_window<LVCOLUMNCONFIGURATIONEX>(this);
    editor->SHOW();
}

// Walks the rows as they now stand and maps each back to its name through LVCOLUMNINDEX. If
// columns A, B, C have C moved up once, the rows carry 1, 3, 2 and the result is A, C, B.
std::vector<LvColumnSetting> LVCOLUMNCONFIGURATION::rows_as_settings() const {
    std::vector<LvColumnSetting> out;
    for (int r = 1; r <= lvcolumn_->ITEMCOUNT(); ++r) {
        std::optional<LISTVIEWITEM> row = lvcolumn_->GETITEMATTRIBUTES(r);
        const size_t index = static_cast<size_t>(row->GETVALUE("LVCOLUMNINDEX").number());
        // Positions count from 1, so 0 and anything past the last name are skipped before index -
        // 1 is used.
        if (index < 1 || index > ASOURCECOLUMNS.size()) continue;
        out.push_back({ASOURCECOLUMNS[index - 1], static_cast<int>(row->GETVALUE("LVCOLUMNWIDTH").number()),
                       lvcolumn_->ISCHECKED(r)});
    }
    return out;
}

// The work is done in BUTTONOKEX(), framed by the busy pointer; Save and Reset are built the same
// way. The leading :: is needed because plain POINTER names the member function here.
void LVCOLUMNCONFIGURATION::BUTTONOK() {
    POINTER(::POINTER::BUSY);
    BUTTONOKEX();
    POINTER(::POINTER::ARROW);
}

void LVCOLUMNCONFIGURATION::BUTTONSIMPAN() {
    POINTER(::POINTER::BUSY);
    BUTTONSIMPANEX();
    POINTER(::POINTER::ARROW);
}

void LVCOLUMNCONFIGURATION::BUTTONRESET() {
    POINTER(::POINTER::BUSY);
    BUTTONRESETEX();
    POINTER(::POINTER::ARROW);
}

void LVCOLUMNCONFIGURATION::BUTTONOKEX() {
    if (OSOURCELISTVIEW) {
        // Columns are addressed by name, so moved rows have no effect on the open list view. A
        // checked row gives width 0 whatever its number; an unchecked row with 120 gives 120, and
        // one with 0 stays hidden.
        for (const LvColumnSetting& s : rows_as_settings())
            OSOURCELISTVIEW->WIDTHPIXEL(s.name, s.hidden ? 0 : (s.width & 0xFFFF));
    }
    ENDDIALOG(0);
}

void LVCOLUMNCONFIGURATION::BUTTONSIMPANEX() {
    if (!OSOURCELISTVIEW) return;
    std::string failed;
    // Stores order, widths and check marks under the source list view's own key. On failure the
    // text left in failed goes to the message box.
    if (lv_settings_save(REGISTRYKEY(*OSOURCELISTVIEW), rows_as_settings(), store, &failed))
        lv_settings_done_box(this);
    else
        lv_settings_failed_box(this, failed);
}

void LVCOLUMNCONFIGURATION::BUTTONRESETEX() {
    if (!OSOURCELISTVIEW) return;
    std::string failed;
    // Works on the stored settings alone; the rows shown here keep their order and widths.
    if (lv_settings_reset(REGISTRYKEY(*OSOURCELISTVIEW), store, &failed)) lv_settings_done_box(this);
    else lv_settings_failed_box(this, failed);
}

// ---------------------------------------------------------------- the row editor

LVCOLUMNCONFIGURATIONEX::LVCOLUMNCONFIGURATIONEX(LVCOLUMNCONFIGURATION* owner)
    : _DIALOGWINDOW(owner, "LVColumnConfigurationEx", true), config_(owner) {}

void LVCOLUMNCONFIGURATIONEX::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 202, 102).size());
    CAPTION("ListView Column");
    auto* group = new GROUPBOX(this, 100, dlu(2, 36, 198, 45));
    group->NAMESYM("GROUPBOX1");
    // The text is a placeholder until BUTTONRESET() writes the row number during POSTINIT.
    COLUMNNO = new FIXEDTEXT(this, 101, dlu(2, 22, 198, 17), "Column No : xxx");
    COLUMNNO->NAMESYM("COLUMNNO");
    COLUMNNO->label()->setAlignment(Qt::AlignCenter);
    COLUMNNO->label()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cfg_highlight(COLUMNNO);
    new FIXEDTEXT(this, 102, dlu(13, 49, 32, 12), "Column :");
    new FIXEDTEXT(this, 103, dlu(13, 61, 32, 12), "Width :");
    OPBGOPREVIOUS = new _PBGOPREVIOUS2(this, 104, dlu(2, 2, 99, 20));
    OPBGOPREVIOUS->NAMESYM("PBGOPREVIOUS");
    OPBGONEXT = new _PBGONEXT2(this, 105, dlu(101, 2, 99, 20));
    OPBGONEXT->NAMESYM("PBGONEXT");
    COLUMN = new _SINGLELINEEDIT(this, 106, dlu(45, 49, 144, 12));
    COLUMN->NAMESYM("COLUMN");
    COLUMN->READONLY(true);
    cfg_highlight(COLUMN);
    WIDTH = new _SINGLELINEEDIT(this, 107, dlu(45, 61, 37, 12), ws::ES_RIGHT);
    WIDTH->NAMESYM("WIDTH");
    WIDTH->PICTURE("99999");
    auto* add = new _PBADD2LIST1(this, 108, dlu(2, 83, 99, 17));
    add->NAMESYM("BUTTONMASUKLIST");
    auto* close = new _PBCLOSE1(this, 109, dlu(101, 83, 99, 17));
    close->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("PBGOPREVIOUS", [this] { PBGOPREVIOUS(); });
    ADDMETHOD("PBGONEXT", [this] { PBGONEXT(); });
    ADDMETHOD("BUTTONMASUKLIST", [this] { BUTTONMASUKLIST(); });
}

// OCURRENTITEM has to be set before BUTTONRESET(), which loads the fields from that row.
void LVCOLUMNCONFIGURATIONEX::POSTINIT() {
    OCURRENTITEM = config_->LVCOLUMN()->FIRSTSELECTED();
    _DIALOGWINDOW::POSTINIT();
    BUTTONRESET();
}

// Reloads every field from the current row, so a typed width that was not yet put into the list is
// replaced. Previous and Next go through here as well.
void LVCOLUMNCONFIGURATIONEX::BUTTONRESET() {
    // Zero is allowed because it hides the column. The upper end lies below 65535, so the 16-bit
    // mask in BUTTONOKEX() does not alter a width from this range.
    _RANGE range(Value(0.0), Value(65000.0));
    WIDTH->SLERANGE(&range);
    COLUMNNO->CAPTION("Column no. " + std::to_string(OCURRENTITEM));
    std::optional<LISTVIEWITEM> row = config_->LVCOLUMN()->GETITEMATTRIBUTES(OCURRENTITEM);
    if (row) {
        COLUMN->VALUE(sle::SleValue(row->GETVALUE("LVCOLUMN").text()));
        WIDTH->VALUE(sle::SleValue(static_cast<int>(row->GETVALUE("LVCOLUMNWIDTH").number())));
    }
    CHECKSTATE();
    WIDTH->SETFOCUS();
}

// With three rows, row 1 offers only Next, row 2 both directions and row 3 only Previous.
void LVCOLUMNCONFIGURATIONEX::CHECKSTATE() {
    const int count = config_->LVCOLUMN()->ITEMCOUNT();
    if (OCURRENTITEM > 1) OPBGOPREVIOUS->ENABLE();
    else OPBGOPREVIOUS->DISABLE();
    if (OCURRENTITEM < count) OPBGONEXT->ENABLE();
    else OPBGONEXT->DISABLE();
}

void LVCOLUMNCONFIGURATIONEX::PBGOPREVIOUS() {
    // The limits are tested here and in PBGONEXT() too, so the row number stays within the list
    // even if the method is called while its button is disabled.
    if (OCURRENTITEM <= 1) return;
    --OCURRENTITEM;
    BUTTONRESET();
}

void LVCOLUMNCONFIGURATIONEX::PBGONEXT() {
    if (OCURRENTITEM >= config_->LVCOLUMN()->ITEMCOUNT()) return;
    ++OCURRENTITEM;
    BUTTONRESET();
}

// Reads the whole row, replaces its width and writes it back, so its name and position survive.
// The source list view is untouched until OK in the configuration dialog.
void LVCOLUMNCONFIGURATIONEX::BUTTONMASUKLIST() {
    std::optional<LISTVIEWITEM> row = config_->LVCOLUMN()->GETITEMATTRIBUTES(OCURRENTITEM);
    if (row) {
        row->SETVALUE("LVCOLUMNWIDTH", Value(WIDTH->VALUE().number().to_double()));
        config_->LVCOLUMN()->SETITEMATTRIBUTES(*row);
    }
    ENDDIALOG(0);
}
