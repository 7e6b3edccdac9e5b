/*
 * Runs the chart-of-accounts window, either on its own from the shell or embedded in a dialog.
 * INIT creates the controls and registers button methods by name; POSTINIT opens the two tables,
 * fills the group list and then the account list. Each account row carries its record number as
 * the item value, which is how change and delete find their record; the value 0 marks the group
 * line. The flag opened_ is set once both tables are open and guards their closing in CLOSE and
 * the destructor.
 */
#include "ledger/accounts/winperkiraan.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QWidget>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/access/append_lock.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/opening_balance.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "gui/button/menus.h"
#include "gui/button/pictures.h"
#include "gui/button/presets.h"
#include "ledger/accounts/account_usage.h"
#include "ledger/accounts/chart_actions.h"
#include "ledger/accounts/chart_list.h"
#include "ledger/accounts/winperkiraane.h"
#include "ledger/accounts/winperkiraansaldo.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/cp1252.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

// The ids run on from 100, so ID_JENIS is 105 and ID_BUTTONTUTUP 112; EVENT_LISTBOX tells the two
// lists apart by them.
enum {
    ID_INFOTEXT = 100, ID_INFOEXTEXT, ID_BLANKBUTTON, ID_BUTTONHELP, ID_BUTTONMENU, ID_JENIS, ID_LBPERKIRAAN,
    ID_BUTTONLAPORAN, ID_BUTTONSALDO, ID_BUTTONTAMBAH, ID_BUTTONKOREKSI, ID_BUTTONHAPUS, ID_BUTTONTUTUP
};

// The chart window holding the fixed aliases, or null. The constructor sets it and the destructor
// clears it; a window with random aliases never registers here, so the shell command cannot pick
// up the one inside a dialog.
WINPERKIRAAN* g_chart = nullptr;

// Lays the chart window out again whenever its client area changes size.
class ChartResizeWatch : public QObject {
public:
    ChartResizeWatch(WINPERKIRAAN* chart, QObject* parent) : QObject(parent), chart_(chart) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize && chart_) chart_->LAYOUT();
        // The event is only observed; returning false lets the widget handle its resize as usual.
        return false;
    }
    // Not owned. The chart's destructor sets it to null, because the watch belongs to the client
    // widget and may still receive events after that.
    WINPERKIRAAN* chart_;
};

}  // namespace

// Hands a double click on a row of the account list to the list.
class ChartListDoubleClick : public QObject {
public:
    // Parented to the viewport, so Qt deletes the filter together with the widget it watches.
    ChartListDoubleClick(_LBPERKIRAAN* list, QListWidget* widget) : QObject(widget->viewport()), list_(list), widget_(widget) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonDblClick) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        // The filter sits on the viewport, so the mouse position is already in the coordinates
        // indexAt expects. A double click below the last row gives an invalid index and is left to
        // Qt.
        const QModelIndex at = widget_->indexAt(me->position().toPoint());
        if (!at.isValid()) return false;
        // Qt counts rows from 0 and the list from 1: index 0 becomes row 1.
        list_->DOUBLECLICK(at.row() + 1);
        // Returning true ends the event here, so the list widget does not handle the same double
        // click again.
        return true;
    }

private:
    _LBPERKIRAAN* list_;
    QListWidget* widget_;
};

_LBPERKIRAAN::_LBPERKIRAAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _LISTBOXICON(owner, id, geometry, name) {
    if (auto* l = qobject_cast<QListWidget*>(qwidget())) l->viewport()->installEventFilter(new ChartListDoubleClick(this, l));
}

void _LBPERKIRAAN::DOUBLECLICK(int row) {
    if (row < 1 || row > ITEMCOUNT()) return;
    // The row is selected first because the change works on the list's current value, not on a row
    // number.
    SELECTITEMNO(row);
    if (auto* w = dynamic_cast<WINPERKIRAAN*>(OWNER())) {
        ControlEvent ce;
        ce.control = this;
        ce.window = w;
        w->LISTBOXCLICK(ce);
    }
}

// Turns the three editing keys into named requests to the owning chart window, on the same route
// by name as the buttons. A handled key returns 0 and does not reach the base list; other keys, or
// a list with another owner, go on to the base.
intptr_t _LBPERKIRAAN::DISPATCH(Event& event) {
    if (event.message == wm::KEYDOWN) {
        auto* w = dynamic_cast<WINPERKIRAAN*>(OWNER());
        const char* method = nullptr;
        switch (event.wParam) {
            case vk::INSERT: method = "BUTTONTAMBAH"; break;
            case vk::BACK: method = "BUTTONKOREKSI"; break;
            case vk::DELETE_: method = "BUTTONHAPUS"; break;
            default: break;
        }
        if (w && method) {
            w->SEND(method);
            return 0;
        }
    }
    return _LISTBOXICON::DISPATCH(event);
}

WINPERKIRAAN::WINPERKIRAAN(WINDOW* owner, bool randomAliases)
    : _DWDATABROWSER(owner, "WINPERKIRAAN"), randomAliases_(randomAliases) {
    if (!randomAliases_) g_chart = this;
}

WINPERKIRAAN::~WINPERKIRAAN() {
    if (g_chart == this) g_chart = nullptr;
    // resizeWatch_ is a QPointer, so it reads null if Qt has already deleted the watch with its
    // client widget; otherwise the watch is cut off from the chart being destroyed.
    if (auto* watch = static_cast<ChartResizeWatch*>(resizeWatch_.data())) watch->chart_ = nullptr;
    // After a normal CLOSE the flag is already false, so the areas are not closed a second time.
    if (opened_) {
        VOCLOSEAREA(CACTALIAS);
        VOCLOSEAREA(CSUBLED);
    }
}

void WINPERKIRAAN::INIT() {
    _DWDATABROWSER::INIT();
    // Wide enough for the button row under the list: report and opening balances on the
    // left, add, change, delete and close on the right, none over another.
    SIZE(dlu(0, 0, 510, 270).size());
    HYPERLABEL(::HYPERLABEL{"WINPERKIRAAN", "Kode Perkiraan", "", "202"});
    const bool en = kv::english();
    CAPTION(en ? "Chart Of Accounts" : "Kode Perkiraan");
    ODCINFOTEXT = new FIXEDTEXT(this, ID_INFOTEXT, dlu(6, 4, 300, 12),
                                en ? "C H A R T   O F   A C C O U N T S" : "K O D E   P E R K I R A A N");
    ODCINFOEXTEXT = new FIXEDTEXT(this, ID_INFOEXTEXT, dlu(6, 16, 300, 10));
    ODCBLANKBUTTON = new FIXEDTEXT(this, ID_BLANKBUTTON, dlu(300, 2, 154, 24));
    // The positions given to the buttons here are placeholders; only their sizes count, as LAYOUT
    // moves each of them.
    OCCBUTTONHELP = new _BUTTONHELP(this, ID_BUTTONHELP, dlu(0, 0, 70, 16));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONMENU = new _PUSHBUTTON(this, ID_BUTTONMENU, dlu(0, 0, 56, 16), "Menu");
    OCCBUTTONMENU->NAMESYM("BUTTONMENU");
    ODCJENIS = new _LISTBOXICON(this, ID_JENIS, dlu(6, 30, 110, 210), "JENIS");
    ODCLBPERKIRAAN = new _LBPERKIRAAN(this, ID_LBPERKIRAAN, dlu(120, 30, 334, 210), "LBPERKIRAAN");
    OCCBUTTONLAPORAN = new _BUTTONREPORT(this, ID_BUTTONLAPORAN, dlu(0, 0, 60, 16));
    OCCBUTTONLAPORAN->NAMESYM("BUTTONLAPORAN");
    OCCBUTTONSALDO = new _BUTTONSALDOAWAL(this, ID_BUTTONSALDO, dlu(0, 0, 60, 16));
    OCCBUTTONSALDO->NAMESYM("BUTTONSALDO");
    OCCBUTTONTAMBAH = new _BUTTONNEW(this, ID_BUTTONTAMBAH, dlu(0, 0, 56, 16));
    OCCBUTTONTAMBAH->NAMESYM("BUTTONTAMBAH");
    OCCBUTTONKOREKSI = new _BUTTONEDIT(this, ID_BUTTONKOREKSI, dlu(0, 0, 56, 16));
    OCCBUTTONKOREKSI->NAMESYM("BUTTONKOREKSI");
    OCCBUTTONHAPUS = new _BUTTONDELETE(this, ID_BUTTONHAPUS, dlu(0, 0, 56, 16));
    OCCBUTTONHAPUS->NAMESYM("BUTTONHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, ID_BUTTONTUTUP, dlu(0, 0, 56, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // the presets' own captions in the current language
    for (_PUSHBUTTON* b : {OCCBUTTONHELP, OCCBUTTONMENU, OCCBUTTONLAPORAN, OCCBUTTONSALDO, OCCBUTTONTAMBAH,
                           OCCBUTTONKOREKSI, OCCBUTTONHAPUS, OCCBUTTONTUTUP})
        b->CAPTION(b == OCCBUTTONMENU ? "Menu" : "");
    // add, change and delete are the browse base's requests (its rights switches)
    ADDMETHOD("BUTTONSALDO", [this] { BUTTONSALDO(); });
    ADDMETHOD("BUTTONLAPORAN", [this] { BUTTONLAPORAN(); });
    ADDMETHOD("BUTTONMENU", [this] { BUTTONMENU(); });
    ADDMETHOD("BUTTONEXPORT", [this] { BUTTONEXPORT(); });
    ADDMETHOD("BUTTONIMPORT", [this] { BUTTONIMPORT(); });
    ADDMETHOD("BUTTONHELP", [this] { BUTTONHELP(); });
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
    // The watch is installed after the controls exist, so the first resize it reports already
    // finds something to place.
    if (QWidget* client = client_widget()) {
        resizeWatch_ = new ChartResizeWatch(this, client);
        client->installEventFilter(resizeWatch_);
    }
    LAYOUT();
}

namespace {

// The width the group list needs for its longest name beside the picture, with its
// frame and upright scroll bar.
int chart_group_width(const _LISTBOXICON& groups) {
    const QListWidget* list = groups.list();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 1; i <= groups.rows().ITEMCOUNT(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(
                                      QString::fromStdString(cp1252::to_utf8(groups.GETITEMTEXTVALUE(i)))));
    // With 32 pixel icons, a longest name of 150, a frame of 1 and a scroll bar of 16 this gives
    // 32 + 9 + 150 + 12 + 2 + 16 = 221. An empty list counts 0 for the name.
    return groups.ICONWIDTH + 9 + widest + 12 + 2 * list->frameWidth() +
           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace

void WINPERKIRAAN::LAYOUT() {
    // INIT creates OCCBUTTONTUTUP last, so once it is set the other controls exist as well.
    if (!ODCLBPERKIRAAN || !OCCBUTTONTUTUP || !OCCBUTTONMENU) return;
    const QRect area = CANVASAREA();
    const int margin = dlu(6, 4, 0, 0).x(), gap = dlu(4, 4, 0, 0).x();
    const int buttonHeight = dlu(0, 0, 0, 16).height();
    const int top = dlu(0, 30, 0, 0).y();
    const int groupWidth = std::max(dlu(0, 0, 110, 0).width(), chart_group_width(*ODCJENIS));
    // The row keeps to the bottom margin but never rises above one button height below the list
    // top. With top 50, button height 26 and margin 9, an area 400 high puts it at 365; an area 60
    // high puts it at 76, beyond the visible part, instead of over the lists.
    const int buttonY = std::max(top + buttonHeight, area.height() - margin - buttonHeight);
    const int listBottom = buttonY - gap;
    const int listX = margin + groupWidth + gap;
    // In a narrow window the account list keeps 120 dialog units and runs past the right edge
    // rather than shrinking to nothing or a negative width.
    const int listWidth = std::max(dlu(0, 0, 120, 0).width(), area.width() - margin - listX);
    // help and the export/import menu at the top right, on their blank frame
    const int frameHeight = top - gap - 2;
    // Both buttons, one gap between them and one on either side.
    const int topButtons = OCCBUTTONHELP->SIZE().width() + gap + OCCBUTTONMENU->SIZE().width() + 2 * gap;
    ODCBLANKBUTTON->ORIGIN(QPoint(listX + listWidth - topButtons, 2));
    ODCBLANKBUTTON->SIZE(QSize(topButtons, frameHeight));
    const int topY = 2 + (frameHeight - buttonHeight) / 2;
    OCCBUTTONMENU->ORIGIN(QPoint(listX + listWidth - gap - OCCBUTTONMENU->SIZE().width(), topY));
    // Measured from the menu button's new origin, so the menu button has to be placed first.
    OCCBUTTONHELP->ORIGIN(QPoint(OCCBUTTONMENU->ORIGIN().x() - gap - OCCBUTTONHELP->SIZE().width(), topY));
    ODCINFOTEXT->ORIGIN(QPoint(margin, dlu(0, 4, 0, 0).y()));
    ODCINFOEXTEXT->ORIGIN(QPoint(margin, dlu(0, 16, 0, 0).y()));
    ODCJENIS->ORIGIN(QPoint(margin, top));
    // Taking at least a button height keeps the size positive when the window is very low.
    ODCJENIS->SIZE(QSize(groupWidth, std::max(buttonHeight, listBottom - top)));
    ODCLBPERKIRAAN->ORIGIN(QPoint(listX, top));
    ODCLBPERKIRAAN->SIZE(QSize(listWidth, std::max(buttonHeight, listBottom - top)));
    // Report and opening balances under the list's left edge; add, change, delete and
    // close against its right edge.
    int x = listX;
    for (_PUSHBUTTON* b : {OCCBUTTONLAPORAN, OCCBUTTONSALDO}) {
        b->ORIGIN(QPoint(x, buttonY));
        x += b->SIZE().width() + gap;
    }
    x = listX + listWidth;
    for (_PUSHBUTTON* b : {OCCBUTTONTUTUP, OCCBUTTONHAPUS, OCCBUTTONKOREKSI, OCCBUTTONTAMBAH}) {
        x -= b->SIZE().width();
        b->ORIGIN(QPoint(x, buttonY));
        // Walking leftwards, close is followed by three gaps and the others by one. From a right
        // edge of 700 with buttons 80 wide and a gap of 6, close stands at 620, delete at 522 and
        // change at 436.
        x -= gap + (b == OCCBUTTONTUTUP ? 2 * gap : 0);
    }
}

void WINPERKIRAAN::POSTINIT() {
    LESCEXITDIRECT = true;
    if (randomAliases_) {
        // The two random names must differ, since both tables are open at the same time; the
        // second is drawn again until it does.
        CACTALIAS = GETRANDOMALIAS();
        CSUBLED = GETRANDOMALIAS();
        while (CSUBLED == CACTALIAS) CSUBLED = GETRANDOMALIAS();
    } else {
        CACTALIAS = "O_PERKIR";
        CSUBLED = "O_SUBLED";
    }
    const bool en = kv::english();
    if (const DBKONTRO* k = dbkontro_current())
        ODCINFOEXTEXT->CAPTION((en ? "Account Initial : " : "Awal Pembukuan : ") + STARTTEXT() + " " +
                               std::to_string(k->WAKTIFTAHUN));
    const bool shared = true;  // the open itself keeps a data set held exclusively exclusive
    // The second open is tried only if the first succeeded. On failure the account area is closed
    // and the window quits before opened_ is set, so neither CLOSE nor the destructor touches the
    // areas, and the lists stay unfilled.
    if (!VOOPEN2("G_PERKIR.DU2", CACTALIAS, {}, kvset::tables_folder(), shared, false) ||
        !VOOPEN2("G_SUBLED.DU2", CSUBLED, {}, kvset::tables_folder(), shared, false)) {
        VOCLOSEAREA(CACTALIAS);
        VOQUIT();
        return;
    }
    opened_ = true;
    // Members rather than locals, because REFRESHPERKIRAAN passes their addresses to the list
    // items: the first for the group line, the second for header accounts.
    ONEWFONT1 = QFont(QStringLiteral("MS Sans Serif"), 9, QFont::Bold);
    ONEWFONT2 = QFont(QStringLiteral("MS Sans Serif"), 8, QFont::Bold);
    ODCLBPERKIRAAN->AFONTS = {ONEWFONT1, ONEWFONT2};
    ODCLBPERKIRAAN->AUTOSETTABS(40, 10, 120);
    ODCLBPERKIRAAN->SETITEMHEIGHT(0, 20);
    ODCLBPERKIRAAN->HORIZONTALEXTENT(1200);
    // Without right 10 the window still opens for viewing; only add, change and delete are
    // switched off.
    if (!USERHASRIGHT(this, 10, false)) LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
    ODCJENIS->SETITEMHEIGHT(0, 50);
    // The groups carry the bag pictures, 32 by 32.
    ODCJENIS->REPLACEICON(1, std::make_unique<ICON_BAGORANGE>());
    ODCJENIS->REPLACEICON(2, std::make_unique<ICON_BAGGREEN>());
    ODCJENIS->REPLACEICON(3, std::make_unique<ICON_BAGMAGENTA>());
    ODCJENIS->REPLACEICON(4, std::make_unique<ICON_BAGRED>());
    ODCJENIS->REPLACEICON(5, std::make_unique<ICON_BAGPURPLE>());
    ODCJENIS->ICONWIDTH = 32;
    ODCJENIS->ICONHEIGHT = 32;
    // Five pictures serve eight groups, so groups 6, 7 and 8 repeat pictures 1, 2 and 3.
    static const int pictures[] = {1, 2, 3, 4, 5, 1, 2, 3};
    for (int g = 1; g <= 8; ++g) {
        const DBKONTRO* k = dbkontro_current();
        // AHEADERNAMA counts from 0, so group 8 reads entry 7; without a settings record the
        // built-in group text is used. The item value g is the number GROUP() later returns.
        const std::string name = k ? k->AHEADERNAMA[size_t(g - 1)] : PERKIR_GROUPTEXTEX(uint16_t(g));
        ODCJENIS->ADDITEM(name, Value(g), pictures[g - 1]);
    }
    // A group has to be selected before REFRESHPERKIRAAN below, which leaves the account list
    // empty when GROUP() is 0.
    ODCJENIS->SELECTITEMNO(1);
    // A longer group name widens the window by what the group list needs beyond its own width.
    if (const int extra = chart_group_width(*ODCJENIS) - dlu(0, 0, 110, 0).width(); extra > 0)
        SIZE(SIZE() + QSize(extra, 0));
    // Needed again because the group names, and with them the width of the group column, were not
    // known when INIT placed the controls.
    LAYOUT();
    // The browse base gets its list and its three buttons before its own POSTINIT runs.
    ODATALISTBOX = ODCLBPERKIRAAN;
    OBUTTONTAMBAH = OCCBUTTONTAMBAH;
    OBUTTONKOREKSI = OCCBUTTONKOREKSI;
    OBUTTONHAPUS = OCCBUTTONHAPUS;
    _DWDATABROWSER::POSTINIT();
    REFRESHPERKIRAAN();
}

void WINPERKIRAAN::CLOSE(Event& event) {
    if (opened_) {
        VOCLOSEAREA(CACTALIAS);
        VOCLOSEAREA(CSUBLED);
        // Cleared at once, so the destructor and any later list event find the tables closed.
        opened_ = false;
        // Runs after this window has let go of its own areas, and only if the account table is
        // also open under its plain alias.
        if (kvset::area("G_PERKIR")) PERKIR_CEK();
    }
    _DWDATABROWSER::CLOSE(event);
}

void WINPERKIRAAN::EVENT_LISTBOX(int controlId) {
    if (!opened_) return;
    // While POSTINIT is still building the window, selecting a group must not fill the list;
    // POSTINIT does that itself at the end.
    if (controlId == ID_JENIS && browse_shown()) REFRESHPERKIRAAN();
    CHECKBUTTONSTATELB();
}

bool WINPERKIRAAN::DISABLEKOREKSI() const {
    // The group line has the value 0, so it is refused here together with an empty list.
    return LDISABLEKOREKSI || !ODCLBPERKIRAAN || ODCLBPERKIRAAN->VALUE().number() <= 0;
}

bool WINPERKIRAAN::DISABLEHAPUS() const {
    return LDISABLEHAPUS || !ODCLBPERKIRAAN || ODCLBPERKIRAAN->VALUE().number() <= 0;
}

int WINPERKIRAAN::GROUP() const { return static_cast<int>(ODCJENIS->VALUE().number()); }

// Rebuilds the account list for the chosen group and puts the selection on its first row. Callers
// that want the old row back must remember its record number beforehand and call SELECTRECORD
// afterwards.
void WINPERKIRAAN::REFRESHPERKIRAAN() {
    WaitPointer wait;
    ODCLBPERKIRAAN->CLEAR();
    const int group = GROUP();
    if (group > 0) {
        for (const CHARTROW& r : CHARTLISTROWS(static_cast<uint16_t>(group), CACTALIAS)) {
            // Ordinary accounts pass no font and take the list's default.
            const QFont* font = r.recno == 0 ? &ONEWFONT1 : (r.header ? &ONEWFONT2 : nullptr);
            ODCLBPERKIRAAN->ADDITEM(r.text, Value(static_cast<double>(r.recno)), r.icon, font);
        }
        ODCLBPERKIRAAN->SELECTITEMNO(1);
    }
    CHECKBUTTONSTATELB();
}

void WINPERKIRAAN::SELECTRECORD(uint32_t recno) {
    // With 0 the selection stays where it is, which right after a refill is the first row.
    if (recno > 0) ODCLBPERKIRAAN->SELECTITEM(Value(static_cast<double>(recno)));
    CHECKBUTTONSTATELB();
}

void WINPERKIRAAN::BUTTONTAMBAH(const std::string&) {
    // Read before the editor opens, since the refill below clears the list and its selection.
    const uint32_t remembered = static_cast<uint32_t>(ODCLBPERKIRAAN->VALUE().number());
    {
        // The inner block destroys the editor before the list is read again from the table.
        auto editor = make_window<WINPERKIRAANE>(this, true, GROUP());
        editor->SHOW();
    }
    REFRESHPERKIRAAN();
    SELECTRECORD(remembered);
}

// Positions and locks first, edits second: the account record is reached, then locked, then the
// sub-ledger rows whose PERKIR_ID equals its ID. If one of these steps fails, the method returns
// and no editor opens.
void WINPERKIRAAN::BUTTONKOREKSI(const std::string&) {
    const uint32_t recno = static_cast<uint32_t>(ODCLBPERKIRAAN->VALUE().number());
    if (recno == 0) return;
    {
        // The area selection is confined to this block, so it has ended by the time the editor is
        // built.
        ALIASSELECT sel(CACTALIAS);
        if (!VOGOTONODELETE(this, recno, false)) return;
        if (!CHECKRLOCK(this, true)) return;
        if (!DBCHILDLOCKREC(this, CACTALIAS, "ID", "PERKIR_ID", {DBCHILD(CSUBLED)}, nullptr)) return;
    }
    int result = 0;
    {
        auto editor = make_window<WINPERKIRAANE>(this, false, GROUP());
        editor->SHOW();
        result = editor->RESULT();
    }
    // Any other result leaves the list as it was, with its selection.
    if (result == 1) {
        REFRESHPERKIRAAN();
        SELECTRECORD(recno);
    }
}

void WINPERKIRAAN::BUTTONHAPUS(const std::string&) {
    const uint32_t recno = static_cast<uint32_t>(ODCLBPERKIRAAN->VALUE().number());
    if (recno > 0) {
        const bool en = kv::english();
        if (BOXASK(this, en ? "Sure ?" : "Pasti ?",
                   en ? "Delete current selected record ?" : "Apakah anda mau menghapus record ini ?", 2)) {
            WaitPointer wait;
            ALIASSELECT sel(CACTALIAS);
            // PERKIRHAPUS receives no record number, so the account area must already stand on the
            // record; if it cannot be reached, nothing is deleted.
            if (VOGOTONODELETE(this, recno, false)) PERKIRHAPUS(this, CACTALIAS, CSUBLED);
        }
    }
    // Refills even after a refusal or a failed delete; the selection then returns to the first
    // row.
    REFRESHPERKIRAAN();
}

void WINPERKIRAAN::BUTTONSALDO() {
    if (!USERHASRIGHT(this, 11, false)) return;
    auto dlg = make_window<WINPERKIRAANSALDO>(this);
    dlg->SHOW();
}

void WINPERKIRAAN::BUTTONLAPORAN() {
    const bool en = kv::english();
    // The outcome is not used, and the account list is not filled again after the report.
    chart_action_run(chart_actions().listReport, *this, en ? "Chart Of Accounts List" : "Daftar Kode Perkiraan",
                     "BUTTONLAPORAN");
}

void WINPERKIRAAN::BUTTONMENU() {
    MENUEXPORTIMPORT menu;
    // The same rights are tested again in BUTTONEXPORT and BUTTONIMPORT, because those methods are
    // also registered by name and can be called without this menu.
    menu.ENDISABLEITEM(12562, USERHASRIGHT(this, 6, false));
    menu.ENDISABLEITEM(12563, USERHASRIGHT(this, 7, false));
    QPoint at;
    // The lower left corner of the button in screen coordinates, so the menu drops down beneath
    // it.
    if (QWidget* b = OCCBUTTONMENU->qwidget()) at = b->mapToGlobal(QPoint(0, b->height()));
    menu.SHOWASPOPUP(this, at);
}

void WINPERKIRAAN::BUTTONEXPORT() {
    if (!USERHASRIGHT(this, 6, true)) return;
    // The list is filled again only when the action reports success.
    if (chart_action_run(chart_actions().exportArchive, *this, "Export Data", "BUTTONEXPORT")) REFRESHPERKIRAAN();
}

void WINPERKIRAAN::BUTTONIMPORT() {
    if (!USERHASRIGHT(this, 7, true)) return;
    if (chart_action_run(chart_actions().importArchive, *this, "Import Data", "BUTTONIMPORT")) REFRESHPERKIRAAN();
}

void WINPERKIRAAN::BUTTONHELP() { SENDMESSAGE(wm::HELP); }

void WINPERKIRAAN::BUTTONTUTUP() {
    // An embedded chart must not close alone and leave an empty dialog behind. The host is asked
    // to end only if it is not ending already.
    if (auto* host = dynamic_cast<WINPERKIRAANDW*>(OWNER())) {
        if (!host->ENDDIALOG()) host->ENDDIALOG(0);
        return;  // the host ends this window as it closes
    }
    _DWDATABROWSER::BUTTONTUTUP();
}

// ---------------------------------------------------------------- host dialog

WINPERKIRAANDW::WINPERKIRAANDW(WINDOW* owner) : _DIALOGWINDOW(owner, "WINPERKIRAANDW", true) {}
WINPERKIRAANDW::~WINPERKIRAANDW() = default;

void WINPERKIRAANDW::INIT() {
    _DIALOGWINDOW::INIT();
    CAPTION(kv::english() ? "Chart Of Accounts" : "Kode Perkiraan");
    SIZE(dlu(0, 0, 470, 290).size());
}

void WINPERKIRAANDW::POSTINIT() {
    OWINPERKIRAAN = make_window<WINPERKIRAAN>(this, true);
    // the chart lives inside the dialog, at its origin
    if (QWidget* chart = OWINPERKIRAAN->qwidget()) {
        // Qt::Widget turns the chart from a window of its own into a child of the dialog. Qt hides
        // a widget when its parent changes, so the SHOW further down has to come after this.
        chart->setParent(client_widget(), Qt::Widget);
        chart->move(0, 0);
        // the dialog decides the size: the status bar's minimum width does not hold here
        if (QLayout* l = chart->layout()) l->setSizeConstraint(QLayout::SetNoConstraint);
        chart->setMinimumSize(0, 0);
    }
    Event none{};
    // The chart takes the dialog's present size before it is shown, without waiting for a real
    // resize event.
    RESIZE(none);
    OWINPERKIRAAN->SHOW();
    _DIALOGWINDOW::POSTINIT();
}

void WINPERKIRAANDW::RESIZE(Event& event) {
    _DIALOGWINDOW::RESIZE(event);
    // A resize can arrive before POSTINIT has created the chart.
    if (!OWINPERKIRAAN || !OWINPERKIRAAN->qwidget() || !client_widget()) return;
    // the chart takes the dialog's whole client area
    OWINPERKIRAAN->qwidget()->setGeometry(QRect(QPoint(0, 0), client_widget()->size()));
}

void WINPERKIRAANDW::CLOSE(Event& event) {
    // The embedded chart is ended before the dialog; the test skips this when it is already on its
    // way out.
    if (OWINPERKIRAAN && !OWINPERKIRAAN->ENDWINDOW()) OWINPERKIRAAN->ENDWINDOW_M();
    _DIALOGWINDOW::CLOSE(event);
}

// ---------------------------------------------------------------- shell

void SISTEMSETUP_KODEPERKIRAAN(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 10, true)) return;
    // A window that is already ending does not count as running, so a new one is opened instead of
    // showing it.
    if (g_chart && !g_chart->ENDWINDOW()) {
        g_chart->SHOWFORCE();
        return;
    }
    auto w = make_window<WINPERKIRAAN>(&shell);
    w->SHOW();
    // Ownership passes on here; kept in the local pointer, the window would be destroyed as soon
    // as this function returns.
    keep_until_closed(std::move(w));
}

void chart_register() {
    SHELLCOMMANDREGISTER("SISTEMSETUP_KODEPERKIRAAN", [](STARTSHELLWINDOW& s) { SISTEMSETUP_KODEPERKIRAAN(s); });
}
