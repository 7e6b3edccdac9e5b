/*
 * Shows withholding slips in a grid with totals of income and tax below it, and connects buttons,
 * keys and double clicks to the actions on a slip. INIT creates the controls and registers the
 * actions by name; POSTINIT then gives the grid its server, columns and keys, so it depends on
 * INIT having run. The grid and the actions share one server, OBSERVER, and with it one current
 * record, so code that walks the slips has to put that record back. Deleting a slip ends by
 * filtering the list again, adding up the totals and setting the buttons to match the selection.
 */
#include "payroll/winbuktipotongpph.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "db/access/append_lock.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/window/protect.h"
#include "gui/grid/grid_columns.h"
#include "payroll/employee_rules.h"
#include "payroll/slip_totals.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"

namespace {

enum : int {
    IDB_INFOTEXT = 100, IDB_BLANK, IDB_HELP, IDB_SETUP, IDB_CETAK, IDB_TAMBAH, IDB_KOREKSI, IDB_HAPUS, IDB_TUTUP,
    IDB_GRID,
};

// Turns the settings' division list into pairs of text and decimal value for the DIVISI_ID column,
// keeping its order.
std::vector<std::pair<std::string, grid::Value>> wbp_divisions() {
    std::vector<std::pair<std::string, grid::Value>> out;
    for (const auto& [text, value] : DBKONTROGET().ALISTDIVISI2) out.emplace_back(text, grid::Value(rt::Decimal(value)));
    return out;
}

// A double click on a data row of the list corrects that slip.
class WbpDoubleClick : public QObject {
public:
    // The Qt parent deletes the filter. The window is held as a plain pointer, not owned, and must
    // still exist whenever an event arrives.
    WbpDoubleClick(QObject* parent, _WINBUKTIPOTONGPPH* w) : QObject(parent), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            // With no slip selected there is nothing to correct, but the double click is still
            // consumed, so the view does not act on it either.
            if (w_->SELECTED()) w_->BROWSERKOREKSI();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    _WINBUKTIPOTONGPPH* w_;
};

}  // namespace

std::string slip_other_month_text() {
    return kv::english() ? "You cannot edit previous month data !" : "Anda tidak boleh edit data bulan sebelumnya !";
}

// The window takes over the server. The grid later receives a plain pointer to it, so the server
// has to stay alive as long as the grid uses it.
_WINBUKTIPOTONGPPH::_WINBUKTIPOTONGPPH(WINDOW* owner, std::unique_ptr<_BDBSERVER> server)
    : _DATAWINDOW(owner, "_WinBuktiPotongPPh"), OBSERVER(std::move(server)) {}

_WINBUKTIPOTONGPPH::~_WINBUKTIPOTONGPPH() = default;

void _WINBUKTIPOTONGPPH::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 435, 232).size());
    const bool en = kv::english();
    CAPTION("Bukti Potong PPh Pasal 21");
    ODCINFOTEXT = new FIXEDTEXT(this, IDB_INFOTEXT, dlu(58, 2, 260, 17),
                                en ? "T A X   A R T I C L E   2 1   D E D U C T   R E C E I P T"
                                   : "B U K T I   P O T O N G   P P H   P A S A L   2 1");
    QFont mono(QStringLiteral("Courier New"), 8);
    if (QWidget* t = ODCINFOTEXT->qwidget()) t->setFont(mono);
    std::string period = rt::ascii_upper(MONTHTEXT(DBKONTROGET().WAKTIFBULAN, true, LANGUAGEGET())) + " " +
                         std::to_string(DBKONTROGET().WAKTIFTAHUN);
    ODCBLANKBUTTON = new FIXEDTEXT(this, IDB_BLANK, dlu(320, 2, 112, 17), period);
    OCCBUTTONHELP = new _BUTTONHELP(this, IDB_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONSETUP = new _BUTTONPRINTSETUP(this, IDB_SETUP, dlu(2, 22, 54, 24));
    OCCBUTTONSETUP->NAMESYM("BUTTONSETUP");
    OCCBUTTONCETAK = new _BUTTONPRINT(this, IDB_CETAK, dlu(58, 22, 54, 24));
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDB_TAMBAH, dlu(210, 22, 54, 24));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERKOREKSI = new _BUTTONEDIT(this, IDB_KOREKSI, dlu(266, 22, 54, 24));
    OCCBROWSERKOREKSI->NAMESYM("BROWSERKOREKSI");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDB_HAPUS, dlu(322, 22, 54, 24));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDB_TUTUP, dlu(378, 22, 54, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new _BBROWSER(this, IDB_GRID, dlu(2, 49, 430, 165));
    // These names repeat the ones given to the buttons with NAMESYM above. Both sides have to be
    // changed together, or a button would no longer find its action.
    ADDMETHOD("BUTTONSETUP", [this] { BUTTONSETUP(); });
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
}

// Replaces the caption, heading and help topic, so the same window can serve another kind of slip.
// It should run after INIT: before that there is no heading to change, and INIT would set its own
// caption over this one.
void _WINBUKTIPOTONGPPH::TITLES(const std::string& captionId, const std::string& captionEn,
                                const std::string& titleId, const std::string& titleEn, const std::string& help) {
    const bool en = kv::english();
    CAPTION(en ? captionEn : captionId);
    if (ODCINFOTEXT) ODCINFOTEXT->CAPTION(en ? titleEn : titleId);
    ::HYPERLABEL h = HYPERLABEL();
    // The present label is fetched, altered in one member and set again, which keeps its other
    // settings.
    h.helpcontext = help;
    HYPERLABEL(h);
}

void _WINBUKTIPOTONGPPH::POSTINIT() {
    LESCEXITDIRECT = true;
    const bool en = kv::english();
    // The live numbered slips by number (the order "NO").
    for (int i = 1; i <= OBSERVER->ORDERCOUNT(); ++i)
        if (OBSERVER->ORDERNAME(i) == "NO") {
            // UPDATEFOOTER adds up the rows of the order in force, so this choice also decides
            // which slips are totalled. If no order is named NO, the present one stays.
            OBSERVER->SETORDER(i);
            break;
        }
    OBSERVER->GOTOP();
    _BBROWSER* g = ODCBBROWSER1;
    list_grid_menus(*g, std::make_unique<BROWSERDATAMENU1>());
    // Cells cannot be edited in place; corrections go through BROWSERKOREKSI.
    g->EDITABLE(false);
    g->USE(OBSERVER.get());
    // Counting with pos lets optional columns drop out without a gap: the receipt number stands at
    // 3 with a division column and at 2 without one.
    int pos = 1;
    g->NEWCOLUMNAUTONO(pos++, 40);
    if (LIST_DIVISI().size() > 1)
        g->NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 80, pos++, wbp_divisions(), false);
    g->NEWCOLUMNFIELD(en ? "RECEIPT NO." : "NOMOR", "NO", 1, 130, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "DATE" : "TGL", "TANGGAL", 1, 80, pos++, {}, false);
    // Asked of the server at run time because not every slip table need have this field.
    if (OBSERVER->FIELDPOS("NOKTP") > 0) g->NEWCOLUMNFIELD(en ? "ID NO" : "NO KTP", "NOKTP", 1, 120, pos++, {}, false);
    // Tax numbers in one form whatever an older version stored (15 digits without
    // their punctuation): 99.999.999.9-999.999, or the 16 digits.
    g->NEWCOLUMN(
        "NPWP", "NPWP",
        [](grid::GridServer& s, uint32_t recno) {
            const std::string t = rt::alltrim(grid::str(s.RECVALUE(recno, s.FIELDPOS("NPWP"))));
            const auto canon = payroll::npwp_canonical(t);
            // A number that npwp_canonical cannot bring into form is shown as stored, without
            // outer blanks, so the user still sees what the slip holds.
            return grid::Value(canon ? *canon : t);
        },
        1, 160, pos++, 'C', false);
    g->NEWCOLUMNFIELD(en ? "NAME" : "NAMA", "NAMA", 1, 150, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "ADDRESS" : "ALAMAT", "ALAMAT", 1, 250, pos++, {}, false);
    grid::Column* hasil = g->NEWCOLUMN(
        "TOTALHASIL", en ? "GROSS INCOME" : "PENGHASILAN",
        [](grid::GridServer& s, uint32_t recno) {
            const DBKONTRO* k = dbkontro_current();
            // The figure is calculated from the slip's record for each cell, not read from a total
            // field. Without a settings record the year passed is 0, as in UPDATEFOOTER.
            return grid::Value(payroll::slip_amount_text(
                payroll::slip_total_base(payroll::slip_figures(s, recno), k ? k->WAKTIFTAHUN : 0)));
        },
        2, 100, pos++, 'C', false);
    hasil->footerVisible = true;
    // A copy lets the column's function work without a pointer to the window. The kind is thus
    // fixed when the column is made, so WUNTUKPPH must be set before POSTINIT.
    const uint16_t kind = WUNTUKPPH;
    grid::Column* pajak = g->NEWCOLUMN(
        "TOTALPAJAK", en ? "INCOME TAX" : "PPH TERUTANG",
        [kind](grid::GridServer& s, uint32_t recno) {
            return grid::Value(payroll::slip_amount_text(
                payroll::slip_total_tax(payroll::slip_figures(s, recno), kind, payroll::slip_surcharge_of(kind))));
        },
        2, 100, pos++, 'C', false);
    pajak->footerVisible = true;
    g->NEWCOLUMNFIELD(en ? "NOTE" : "CATATAN", "CATATAN", 1, 250, pos++, {}, false);
    pos = add_entry_edit_columns(*g, pos, en);
    // Delete removes the selected slip and Backspace corrects it, while Return moves on to the
    // next cell.
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(*g, Qt::Key_Backspace, "BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    grid::FooterLook look;
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    look.font = bold;
    look.background = QColor(255, 201, 14);
    g->FOOTERVIEW(look);
    g->FOOTERHEIGHT(35);
    BROWSERADDINFO();
    if (QWidget* w = g->qwidget()) {
        auto* filter = new WbpDoubleClick(w, this);
        doubleClick_ = filter;
        // Qt delivers the mouse events of an item view to its viewport, so a filter on the grid
        // widget itself would miss the double clicks. A grid may hold several views, and each one
        // gets the filter.
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (v->viewport()) v->viewport()->installEventFilter(filter);
    }
    g->RECALCULATE();
    g->REFRESH();
    _DATAWINDOW::POSTINIT();
    g->SETFOCUS();
    // The footer and the buttons come last because they need the finished columns and the current
    // record.
    UPDATEFOOTER();
    CHECKSTATE();
}

void _WINBUKTIPOTONGPPH::CLOSE(Event& event) {
    _DATAWINDOW::CLOSE(event);
    // Closing lets go of every lock the window still holds on the slip table.
    if (OBSERVER) OBSERVER->table().UNLOCK();
}

// Gives the record number of the selected slip, or 0 when there is none. The callers use 0 as
// their test for nothing to act on.
uint32_t _WINBUKTIPOTONGPPH::SELECTED() const { return grid_current_record(ODCBBROWSER1, OBSERVER.get()); }

// Correcting and deleting need a slip, so both buttons follow the selection. It must be called
// again after the list or the current record changes.
void _WINBUKTIPOTONGPPH::CHECKSTATE() {
    const bool on = SELECTED() != 0;
    for (_PUSHBUTTON* b : {OCCBROWSERKOREKSI, OCCBROWSERHAPUS}) on ? b->ENABLE() : b->DISABLE();
}

bool _WINBUKTIPOTONGPPH::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

void _WINBUKTIPOTONGPPH::UPDATEFOOTER() {
    // The notices stay off while the slips are walked, so the grid does not follow each move. They
    // come back on only after the old record is current again.
    OBSERVER->SUSPENDNOTIFICATION();
    // At the end of the file there is no record to return to, and 0 marks that for the test below.
    const uint32_t keep = OBSERVER->EOF_() ? 0 : OBSERVER->RECNO();
    const DBKONTRO* k = dbkontro_current();
    const int year = k ? k->WAKTIFTAHUN : 0;
    const int64_t extra = payroll::slip_surcharge_of(WUNTUKPPH);
    int64_t base = 0, tax = 0;
    // Every row of the order "NO": every live slip once.
    const uint32_t rows = OBSERVER->ROWCOUNT();
    for (uint32_t row = 1; row <= rows; ++row) {
        // A row is a place in the order, not a record number, so ROWRECNO translates it first. The
        // same functions calculate the cells, which makes the footer the sum of what the columns
        // show.
        const payroll::SlipFigures f = payroll::slip_figures(*OBSERVER, OBSERVER->ROWRECNO(row));
        base += payroll::slip_total_base(f, year);
        tax += payroll::slip_total_tax(f, WUNTUKPPH, extra);
    }
    totalHasil_ = base;
    totalPajak_ = tax;
    if (grid::Column* c = ODCBBROWSER1->GETCOLUMN("TOTALHASIL")) c->footer = payroll::slip_amount_text(base);
    if (grid::Column* c = ODCBBROWSER1->GETCOLUMN("TOTALPAJAK")) c->footer = payroll::slip_amount_text(tax);
    if (keep) OBSERVER->GOTO(keep);
    OBSERVER->RESETNOTIFICATION();
    ODCBBROWSER1->REFRESH();
}

// Marks the selected slip as deleted and commits that, or restores the slip if either step fails.
// It returns false only when ISPROTECTED stops it; a refused question or a failed delete still
// returns true, so the result does not tell whether a slip is gone.
bool _WINBUKTIPOTONGPPH::BROWSERHAPUS() {
    if (ISPROTECTED(*this)) return false;
    const uint32_t recno = SELECTED();
    if (!recno) return true;
    // A slip of an earlier month went into a return already filed: it stays.
    if (!payroll::slip_in_month(payroll::slip_figures(*OBSERVER).tanggal, AKTIFYYYYMM())) {
        // The month is judged by the slip's own date against the active period, before the user is
        // asked and before a lock is taken.
        BOXINFO(this, "Info", slip_other_month_text());
        return true;
    }
    const bool en = kv::english();
    if (!ask_delete_row(this)) return true;
    DBSERVER& t = OBSERVER->table();
    // The lock is taken only after the user has agreed, so it is not held while the question is
    // open. From here there is no early return before UNLOCK.
    if (!t.CHECKRLOCK(this, true)) return true;
    // The row is noted now because the filtering below renumbers the list.
    const uint32_t row = OBSERVER->ROWNO();
    OBSERVER->SUSPENDNOTIFICATION();
    // The delete stamp as read: put back when the delete does not reach the table,
    // so the unlock writes the slip as it was and the list keeps it.
    std::vector<std::pair<std::string, FieldValue>> stamp;
    for (const char* f : {"TGL_HAPUS", "HAPUS_OLEH", "JAM_HAPUS"})
        if (t.FIELDPOS(f) > 0) stamp.emplace_back(f, t.FIELDGET(f));
    const bool marked = t.DELETEMARK();
    // The reason is read at once, before the repair and the unlock make further calls on the
    // table.
    const std::string refusal = marked ? std::string() : t.LASTERROR();
    bool stored = false;
    if (marked) {
        // The selection lasts for this block, so the commit runs with the slip table's work area
        // selected.
        ALIASSELECT sel(t.ALIAS());
        stored = VOCOMMITDB();
    }
    if (!stored) {
        WorkArea& a = t.AREA();
        // The mark is taken back first, then the three stamp fields. Both must happen while the
        // record is still locked.
        if (a.deleted()) a.recall();
        for (const auto& [name, value] : stamp) t.FIELDPUT(name, value);
    }
    t.UNLOCK(recno);
    OBSERVER->RESETNOTIFICATION();
    // A table that refuses the mark gives its own reason, while a failed commit gets a general
    // message. The lock is already released, so no other station waits for the box to be closed.
    if (!marked) {
        BOXERROR(this, refusal);
    } else if (!stored) {
        BOXERROR(this, en ? "The slip could not be deleted." : "Bukti potong tidak bisa dihapus.");
    }
    OBSERVER->REFILTER();
    const uint32_t rows = OBSERVER->ROWCOUNT();
    // The cursor goes to the row above: deleting row 5 of 8 leaves 7 rows and selects row 4, and
    // deleting row 1 selects the new row 1. An empty list has no row to go to, and CHECKSTATE then
    // turns the two buttons off.
    if (rows > 0) OBSERVER->GOROW(std::min(rows, row > 1 ? row - 1 : 1u));
    ODCBBROWSER1->REFRESH();
    UPDATEFOOTER();
    CHECKSTATE();
    return true;
}
