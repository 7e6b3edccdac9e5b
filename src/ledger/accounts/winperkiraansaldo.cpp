/*
 * Lets the user enter the beginning balances of the accounts, with one tab page per division, and
 * saves the pages together. Each tab has an OBPAGE, which holds the rows and does the arithmetic,
 * and a row server that mirrors it for the grid. A typed amount goes from the server into the
 * page, and SYNCROW then copies the whole row back. Row n of the page is record n + 1 of the
 * server, and editing, moving and deleting depend on that offset. The window builds its tabs in
 * POSTINIT, loads them once the event loop runs and hands copies of the pages to OBSAVE.
 */
#include "ledger/accounts/winperkiraansaldo.h"

#include <QTimer>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/animatedtext.h"
#include "gui/button/presets.h"
#include "shell/utilwindows.h"
#include "gui/button/tabcontrol.h"
#include "ledger/accounts/amount_cells.h"
#include "ledger/accounts/winperkiraan.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/waitpointer.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum { IDO_SIMPAN = 100, IDO_TUTUP, IDO_TAB };
// the page's controls
enum { IDO_WARN = 100, IDO_TOTAL, IDO_GRID };

// The amount columns from left to right. With a single currency just DEBET and KREDIT are shown.
const char* const kAmountFields[] = {"DEBET", "DEBET3", "KURS_DEB", "KREDIT", "KREDIT3", "KURS_KRD"};

}  // namespace

// Besides translating the name, this tells amount columns from the rest: KODE, NAMA, MU or the
// running number give nullopt, which the grid takes as not editable.
std::optional<OBCOL> OBCOLUMNOF(const std::string& f) {
    if (f == "DEBET") return OBCOL::DEBET;
    if (f == "DEBET3") return OBCOL::DEBET3;
    if (f == "KURS_DEB") return OBCOL::KURS_DEB;
    if (f == "KREDIT") return OBCOL::KREDIT;
    if (f == "KREDIT3") return OBCOL::KREDIT3;
    if (f == "KURS_KRD") return OBCOL::KURS_KRD;
    return std::nullopt;
}

// ---------------------------------------------------------------- grid

OBGRID::OBGRID(WINPERKIRAANSALDOTAB* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry), tab_(owner) {}

// Answers the grid's edit steps by mode: 1 asks whether the cell may be edited, 7 comes when the
// typed value is already in the server. Other modes are let through, and a column that holds no
// amount is refused at mode 1.
bool OBGRID::CELLEDIT(int mode) {
    WINPERKIRAANSALDOTAB& tab = *tab_;
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    const std::optional<OBCOL> col = c ? OBCOLUMNOF(c->field) : std::nullopt;
    const size_t row = EDITRECNO() > 0 ? EDITRECNO() - 1 : 0;
    if (!col) return mode != 1;
    if (mode == 1) return tab.page.CANEDIT(row, *col);
    if (mode == 7) {
        const rt::Decimal typed = grid::num(tab.OBSERVER->value_at(EDITRECNO(), tab.OBSERVER->FIELDPOS(c->field)));
        // the server holds the typed value; the page applies it with its arithmetic
        tab.page.STORE(row, *col, typed);
        // The whole row is copied back and not just the typed cell, because STORE can change other
        // amounts of the row as well.
        tab.SYNCROW(row);
        tab.SHOWTOTAL();
        // The move is posted and not made here, so that the running edit can finish first.
        if (tab.page.ISSKIPCOLUMN(row, *col, tab.MULTICURRENCY())) post_go_next_cell();
    }
    return true;
}

// Enter goes cell by cell inside a row until it reaches a column the page says to leave from, then
// to the next row that takes an entry. Columns without an amount leave the row at once.
bool OBGRID::BROWSERGONEXTCELL() {
    WINPERKIRAANSALDOTAB& tab = *tab_;
    const uint32_t recno = CURRENTRECNO();
    if (recno == 0) return true;
    const grid::Column* c = GETOPENCOLUMN(CURRENTCOLUMN());
    const std::optional<OBCOL> col = c ? OBCOLUMNOF(c->field) : std::nullopt;
    if (col && !tab.page.ISSKIPCOLUMN(recno - 1, *col, tab.MULTICURRENCY())) {
        SKIPTOCELL(Cell::Next);
        return true;
    }
    size_t next = 0;
    OBCOL to = OBCOL::DEBET;
    // When the page knows no further cell the cursor stays where it is.
    if (!tab.page.NEXTROWCELL(recno - 1, next, to)) return true;
    // next counts from 0 and recno from 1. From record 3 to row index 5 the step is 5 + 1 - 3 = 3.
    // The casts keep the difference signed, as an unsigned one would wrap on a step backwards.
    SKIP(static_cast<long>(next + 1) - static_cast<long>(recno));
    SELECTCELL(to == OBCOL::DEBET ? "DEBET" : "KREDIT");
    return true;
}

// Moves one row up (-1) or down (1). In an amount column it passes over rows flagged SUBLED, whose
// amounts cannot be selected; in other columns it stops at each row.
void OBGRID::moveRow(int direction) {
    const OBPAGE& page = tab_->page;
    const uint32_t recno = CURRENTRECNO();
    if (recno == 0) return;
    const grid::Column* c = GETOPENCOLUMN(CURRENTCOLUMN());
    const bool amount = c && OBCOLUMNOF(c->field).has_value();
    long target = static_cast<long>(recno) - 1;
    const long last = static_cast<long>(page.rows().size()) - 1;
    do {
        target += direction;
        // Running off either end returns before SKIP, so the cursor does not move when only SUBLED
        // rows remain in that direction.
        if (target < 0 || target > last) return;
    } while (amount && page.rows()[size_t(target)].SUBLED);
    // Example: at record 2 going down with row index 2 flagged SUBLED, target goes 1, 2, 3 and the
    // step is 3 + 1 - 2 = 2, to record 4.
    SKIP(target + 1 - static_cast<long>(recno));
}

// The page changes the row, and the server and the totals are then brought in line with it. An
// empty grid has record 0, which must not reach recno - 1.
void OBGRID::BROWSERHAPUS() {
    const uint32_t recno = CURRENTRECNO();
    if (recno == 0) return;
    tab_->page.BROWSERHAPUS(recno - 1);
    tab_->SYNCROW(recno - 1);
    tab_->SHOWTOTAL();
}

// ---------------------------------------------------------------- caption groups

QRect WINPERKIRAANSALDOTAB::GROUPRECT(size_t n) const {
    // An empty rectangle means the group cannot be drawn: no such group, the grid or band not
    // there, or its columns not found. The painter skips these.
    if (n >= AGROUPS.size() || !ODCBBROWSER1 || !ODCCAPTIONBAND) return {};
    QTableView* v = ODCBBROWSER1->view();
    if (!v) return {};
    const OBCOLUMNGROUP& g = AGROUPS[n];
    // A group without a first field begins at column 1, the running number.
    const int first = g.first.empty() ? 1 : ODCBBROWSER1->GETOPENCOLUMNNO(g.first);
    const int last = ODCBBROWSER1->GETOPENCOLUMNNO(g.last);
    if (first <= 0 || last < first) return {};
    QHeaderView* h = v->horizontalHeader();
    // the band lies over the grid: the grid's viewport starts right of its frame and
    // row header
    const int origin = v->mapTo(ODCCAPTIONBAND->parentWidget(), v->viewport()->pos()).x() - ODCCAPTIONBAND->x();
    // Column numbers start at 1 and header sections at 0, hence the - 1. Positions come from the
    // live header, so scrolling and resizing are included.
    const int left = origin + h->sectionViewportPosition(first - 1);
    // The right edge is the start of the last column plus its width. With origin 40, a first
    // column at 160 and a last one at 300 that is 140 wide, left is 200, right is 480 and the
    // width 280.
    const int right = origin + h->sectionViewportPosition(last - 1) + h->sectionSize(last - 1);
    return QRect(left, 0, right - left, ODCCAPTIONBAND->height());
}

namespace {

// Paints the page's caption groups over the columns they span, following the
// columns as they are resized or scrolled.
class ObCaptionBand : public QWidget {
public:
    ObCaptionBand(const WINPERKIRAANSALDOTAB* tab, QWidget* parent) : QWidget(parent), tab_(tab) {
        setFixedHeight(fontMetrics().height() + 8);
        // The grid must exist before the band is made, since the band follows the grid's header
        // and scroll bar.
        QTableView* v = tab_->ODCBBROWSER1->view();
        connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
        connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (size_t n = 0; n < tab_->AGROUPS.size(); ++n) {
            // One pixel is taken off the right and bottom so that neighbouring groups stay apart.
            // An empty rectangle becomes -1 wide and is skipped by the test below.
            const QRect r = tab_->GROUPRECT(n).adjusted(0, 0, -1, -1);
            if (r.width() <= 0) continue;
            QStyleOptionHeader o;
            o.initFrom(this);
            o.rect = r;
            o.text = QString::fromLatin1(tab_->AGROUPS[n].caption.c_str());
            o.textAlignment = Qt::AlignCenter;
            // Drawn by the widget style as a header section, so the captions look like the grid's
            // own column headers.
            style()->drawControl(QStyle::CE_Header, &o, &p, this);
        }
    }

private:
    const WINPERKIRAANSALDOTAB* tab_;
};

}  // namespace

// ---------------------------------------------------------------- page

WINPERKIRAANSALDOTAB::WINPERKIRAANSALDOTAB(WINPERKIRAANSALDO* owner, long long division, uint16_t baseDecimals)
    : _DIALOGWINDOW(owner, "WINPERKIRAANSALDOTAB", false),
      DWDIVISI(division),
      page(division, baseDecimals),
      CPERKIR(owner->CPERKIR),
      CSUBLED(owner->CSUBLED),
      window_(owner),
      multi_(owner->MULTICURRENCY()),
      baseCode_(owner->BASECODE()) {}

WINPERKIRAANSALDOTAB::~WINPERKIRAANSALDOTAB() {
    // The grid goes before the row server: it leaves the server on the way.
    delete ODCBBROWSER1;
    // GROUPRECT tests this pointer, and the caption band can still exist until the base class is
    // destroyed.
    ODCBBROWSER1 = nullptr;
}

// The positions given here are provisional, as POSTINIT puts the controls into a layout. The grid
// gets its server and columns there too.
void WINPERKIRAANSALDOTAB::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    HYPERLABEL(::HYPERLABEL{"WINPERKIRAANSALDOTAB", "", "", "202"});
    ODCTIDAKBALANCETEXT =
        new FIXEDTEXTBLINKING(this, IDO_WARN, dlu(0, 0, 200, 10), en ? "Not Balance !!!" : "   Tidak Balance !!!");
    ODCTOTAL3 = new FIXEDTEXT(this, IDO_TOTAL, dlu(0, 0, 400, 10),
                              "Total Debet-3 : 999,999,999,999.9999     Total Kredit-3 : 999,999,999,999.9999   ");
    ODCBBROWSER1 = new OBGRID(this, IDO_GRID, dlu(0, 0, 500, 220));
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
}

void WINPERKIRAANSALDOTAB::POSTINIT() {
    const bool en = kv::english();
    // Without the currency table the amounts keep the plain picture of their column, as the
    // currency-dependent display is not set up.
    const bool haveCurrencies = kvset::area("G_MAUANG") != nullptr;
    // the page holds its warning, its caption band, its grid and its total line
    QWidget* pageWidget = qwidget();
    auto* layout = new QVBoxLayout(pageWidget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ODCTIDAKBALANCETEXT->qwidget());
    // The groups have to be known before the band paints, and they depend on whether several
    // currencies are in use.
    AGROUPS = OBCOLUMNGROUPS(multi_);
    ODCCAPTIONBAND = new ObCaptionBand(this, pageWidget);
    layout->addWidget(ODCCAPTIONBAND);
    layout->setSpacing(0);
    // The stretch of 1 gives the grid all height left over by the band and the text lines.
    layout->addWidget(ODCBBROWSER1->qwidget(), 1);
    layout->addWidget(ODCTOTAL3->qwidget());
    if (auto* w = ODCTIDAKBALANCETEXT->qwidget()) w->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // The names must match those SYNCROW writes. SUBLED and MUID get no column; MUID tells the
    // amount display which currency a row uses.
    std::vector<grid::FieldInfo> fields = {
        {"KODE", 'C', 6, 0},      {"NAMA", 'C', 50, 0},     {"MU", 'C', 3, 0},         {"DEBET", 'N', 19, 4},
        {"DEBET3", 'N', 19, 4},   {"KURS_DEB", 'N', 11, 4}, {"KREDIT", 'N', 19, 4},    {"KREDIT3", 'N', 19, 4},
        {"KURS_KRD", 'N', 11, 4}, {"SUBLED", 'L', 1, 0},    {"MUID", 'N', 2, 0}};
    OBSERVER = std::make_unique<BARRAYSERVER>(std::move(fields));
    OBGRID* g = ODCBBROWSER1;
    g->USE(OBSERVER.get());
    g->NEWCOLUMNAUTONO(1, 40);
    g->NEWCOLUMNFIELD(en ? "#ACC" : "KODE", "KODE", 1, 60, 2, {}, false);
    g->NEWCOLUMNFIELD(en ? "ACCOUNT'S NAME" : "NAMA PERKIRAAN", "NAMA", 1, 220, 3, {}, false);
    g->NEWCOLUMNFIELD(en ? "CUR" : "MU", "MU", 1, 40, 4, {}, false);
    int pos = 5;
    for (const char* f : kAmountFields) {
        const std::string field = f;
        // Base amounts and rates make sense only with several currencies. In single-currency use
        // they are left out, so DEBET takes position 5 and KREDIT 6; otherwise the six columns
        // take 5 to 10.
        const bool baseOrRate = field != "DEBET" && field != "KREDIT";
        if (baseOrRate && !multi_) continue;
        std::string caption;
        if (field == "DEBET") caption = en ? "DEBIT" : "DEBET";
        else if (field == "KREDIT") caption = en ? "CREDIT" : "KREDIT";
        else if (field == "DEBET3") caption = (en ? "DEBIT-" : "DEBET-") + baseCode_;
        else if (field == "KREDIT3") caption = (en ? "CREDIT-" : "KREDIT-") + baseCode_;
        else caption = en ? "RATE" : "KURS";
        const bool rate = field.rfind("KURS", 0) == 0;
        grid::Column* c = g->NEWCOLUMNFIELD(caption, field, 2, rate ? 90 : 140, pos++, {}, true,
                                            rate ? "999,999.9999" : "99,999,999,999,999.9999");
        // blank when zero; amounts with their row's currency decimals, base amounts
        // with the base currency's
        if (haveCurrencies) {
            BARRAYSERVER& srv = *OBSERVER;
            if (rate)
                c->display = CBKURS(srv, field).display();
            else if (field == "DEBET3" || field == "KREDIT3")
                c->display = CBNILAI3(srv, field).display();
            else
                c->display = CBNILAI(srv, "MUID", field, "99,999,999,999,999.9999").display();
        }
        // Points at the tab's page member. LOADPAGES assigns new contents to that member and does
        // not replace the object, so the pointer stays valid.
        const OBPAGE* rows = &page;
        // Closes a cell to selection when there is no record, when the record lies beyond the
        // page's rows, or when the row is flagged SUBLED. The same test paints the cell grey, so
        // what looks closed is closed.
        c->notSelectable = [rows](grid::GridServer&, uint32_t recno) {
            return recno == 0 || recno > rows->rows().size() || rows->rows()[recno - 1].SUBLED;
        };
        grid::ColorCondition grey;
        grey.holds = c->notSelectable;
        grey.background = QColor(128, 128, 128);
        c->colors.push_back(grey);
    }
    g->ADDKEYCOMMAND({Qt::Key_Delete, Qt::NoModifier, "BROWSERHAPUS", [g] {
                          g->BROWSERHAPUS();
                          return 0;
                      }});
    // Up and Down go through the grid's own row moves, so that in amount columns the closed rows
    // are passed over.
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [g] {
                          g->BROWSERCEKNEXTRECORD();
                          return 0;
                      }});
    g->ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [g] {
                          g->BROWSERCEKPREVRECORD();
                          return 0;
                      }});
    g->ADDKEYCOMMAND({Qt::Key_Backspace, Qt::NoModifier, "BROWSEREDITCELL", [g] {
                          g->CELLEDITSTART();
                          return 0;
                      }});
    _DIALOGWINDOW::POSTINIT();
}

void WINPERKIRAANSALDOTAB::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    // the page fills its tab from the tab's corner
    if (QWidget* w = qwidget()) w->move(0, 0);
}

// Expects an empty server and is meant to run once, as a second call would append the rows again.
// Each record is appended before SYNCROW, which can only go to a record that exists.
void WINPERKIRAANSALDOTAB::SHOWROWS() {
    for (size_t r = 0; r < page.rows().size(); ++r) {
        OBSERVER->APPEND();
        SYNCROW(r);
    }
    OBSERVER->GOTOP();
    // Set after the loop, so SYNCROW does not refresh the grid for each row while filling.
    shown_ = true;
    ODCBBROWSER1->REFRESH();
    SHOWTOTAL();
}

// Copies one page row into its record. The page is the source here; a value that was put into the
// server but not stored in the page is overwritten.
void WINPERKIRAANSALDOTAB::SYNCROW(size_t row) {
    const OBROW& r = page.rows()[row];
    BARRAYSERVER& s = *OBSERVER;
    // Writing needs the server on that record, so the user's position is kept and restored at the
    // end, provided it is still a valid record.
    const uint32_t keep = s.RECNO();
    s.GOTO(static_cast<uint32_t>(row + 1));
    s.FIELDPUT(s.FIELDPOS("KODE"), r.KODE);
    s.FIELDPUT(s.FIELDPOS("NAMA"), r.NAMA);
    s.FIELDPUT(s.FIELDPOS("MU"), r.MU);
    s.FIELDPUT(s.FIELDPOS("DEBET"), r.DEBET);
    s.FIELDPUT(s.FIELDPOS("DEBET3"), r.DEBET3);
    s.FIELDPUT(s.FIELDPOS("KURS_DEB"), r.KURS_DEB);
    s.FIELDPUT(s.FIELDPOS("KREDIT"), r.KREDIT);
    s.FIELDPUT(s.FIELDPOS("KREDIT3"), r.KREDIT3);
    s.FIELDPUT(s.FIELDPOS("KURS_KRD"), r.KURS_KRD);
    s.FIELDPUT(s.FIELDPOS("SUBLED"), r.SUBLED);
    s.FIELDPUT(s.FIELDPOS("MUID"), rt::Decimal(r.MUID));
    if (keep > 0 && keep <= s.LASTREC()) s.GOTO(keep);
    if (shown_) ODCBBROWSER1->REFRESH();
}

// To be called after each change to the page, as both texts are worked out from its current rows.
void WINPERKIRAANSALDOTAB::SHOWTOTAL() {
    ODCTOTAL3->CAPTION(page.TOTALTEXT(baseCode_));
    ODCTIDAKBALANCETEXT->CAPTION(page.WARNINGTEXT());
}

// Closing is passed on to the window, since a single page cannot close by itself.
void WINPERKIRAANSALDOTAB::BUTTONTUTUP() { window_->BUTTONTUTUP(); }

// ---------------------------------------------------------------- window

WINPERKIRAANSALDO::WINPERKIRAANSALDO(WINDOW* owner) : _DIALOGWINDOW(owner, "WINPERKIRAANSALDO", true) {
    // Opened from the chart window, the dialog works on that window's aliases; with any other
    // owner, or none, it uses the two default names. This has to happen in the constructor because
    // the tabs copy the aliases.
    if (auto* chart = dynamic_cast<WINPERKIRAAN*>(owner)) {
        CPERKIR = chart->ALIASPERKIR();
        CSUBLED = chart->ALIASSUBLED();
    } else {
        CPERKIR = "G_PERKIR";
        CSUBLED = "G_SUBLED";
    }
}

WINPERKIRAANSALDO::~WINPERKIRAANSALDO() {
    // The pages go before the window's controls.
    APERKIRAANSALDOTAB.clear();
}

void WINPERKIRAANSALDO::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Beginning Balance" : "Saldo Awal Perkiraan");
    SIZE(dlu(0, 0, 520, 300).size());
    OCCBUTTONSIMPAN = new _PBSAVE1(this, IDO_SIMPAN, dlu(392, 278, 60, 18));
    OCCBUTTONSIMPAN->NAMESYM("BUTTONSIMPAN");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDO_TUTUP, dlu(456, 278, 60, 18));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OCCBUTTONSIMPAN->CAPTION({});
    OCCBUTTONTUTUP->CAPTION({});
    ODCTABCONTROL1 = new _TABCONTROL(this, IDO_TAB, dlu(4, 4, 512, 270));
    ODCTABCONTROL1->NAMESYM("TABCONTROL1");
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
}

// The currency settings come first because each tab copies them when it is made. Without a
// currency table the window falls back to one currency, IDR, with 2 decimals.
void WINPERKIRAANSALDO::POSTINIT() {
    const bool haveCurrencies = kvset::area("G_MAUANG") != nullptr;
    multi_ = haveCurrencies && IS_MULTICUR();
    baseCode_ = haveCurrencies ? RETURN_MUDASAR() : std::string("IDR");
    baseDecimals_ = haveCurrencies ? MU_ROUNDVALUE() : 2;
    // Without a current dbkontro there is a single unnamed page for division 0.
    LISTROWS divisions = dbkontro_current() ? LIST_DIVISI() : LISTROWS{{"", 0}};
    for (size_t n = 0; n < divisions.size(); ++n) {
        auto tab = make_window<WINPERKIRAANSALDOTAB>(this, divisions[n].second, baseDecimals_);
        ODCTABCONTROL1->APPENDTAB("WINPERKIRAANSALDOTAB" + std::to_string(n + 1), divisions[n].first, tab.get());
        // The vector owns the tabs. Moving the pointer leaves the window object in place, so the
        // one given to the tab control stays valid.
        APERKIRAANSALDOTAB.push_back(std::move(tab));
    }
    ODCTABCONTROL1->SELECTTAB("WINPERKIRAANSALDOTAB1");
    _DIALOGWINDOW::POSTINIT();
    // the balances load once the dialog is on screen
    QTimer::singleShot(0, qwidget(), [this] { LOADPAGES(); });
}

void WINPERKIRAANSALDO::LOADPAGES() {
    // A second load would append the rows once more through SHOWROWS.
    if (loaded_) return;
    loaded_ = true;
    WaitPointer wait;
    auto progress = make_window<WINPROCESS>(this);
    progress->ODCINFO1->CAPTION("Getting data...");
    progress->SHOW();
    // OBLOAD fills the pages in one pass, so they are copied into one vector and moved back in the
    // same order. If the account area is not open they go back unchanged.
    std::vector<OBPAGE> pages;
    for (auto& t : APERKIRAANSALDOTAB) pages.push_back(t->page);
    if (kvset::area(CPERKIR))
        OBLOAD(pages, CPERKIR, CSUBLED, [&](size_t n, size_t total) {
            progress->ODCINFO2->CAPTION("Proses no. " + std::to_string(n) + " / " + std::to_string(total));
            // The test avoids a division by zero when there is nothing to load. 25 of 200 gives
            // 12, as the division drops the remainder.
            progress->ODCPROGRESSBAR->POSITION(total == 0 ? 0 : static_cast<int>(n * 100 / total));
        });
    progress->ENDDIALOG(0);
    for (size_t n = 0; n < APERKIRAANSALDOTAB.size(); ++n) {
        WINPERKIRAANSALDOTAB& t = *APERKIRAANSALDOTAB[n];
        t.page = std::move(pages[n]);
        t.SHOWROWS();
    }
}

// Ends a cell edit that is still open first, so that CELLEDIT stores the typed value in the page.
// If the pages were copied before that, the last entry would be missing from the save.
void WINPERKIRAANSALDO::BUTTONSIMPAN() {
    for (auto& t : APERKIRAANSALDOTAB)
        if (t->ODCBBROWSER1->INEDIT()) t->ODCBBROWSER1->CELLEDITEND(true);
    std::vector<OBPAGE> pages;
    // OBSAVE works on copies, so the tabs keep their own pages whatever the outcome.
    for (auto& t : APERKIRAANSALDOTAB) pages.push_back(t->page);
    OBSAVERESULT r;
    {
        WaitPointer wait;
        auto progress = make_window<WINPROCESS>(this);
        progress->ODCINFO1->CAPTION("Saving Data ...");
        progress->SHOW();
        r = OBSAVE(this, pages, 30, [&](const std::string& division, const std::string& row, size_t done, size_t total) {
            progress->ODCINFO1->CAPTION(division);
            progress->ODCINFO2->CAPTION(row);
            progress->ODCPROGRESSBAR->POSITION(total == 0 ? 0 : static_cast<int>(done * 100 / total));
        });
        progress->ENDDIALOG(0);
    }
    // A failed save leaves the dialog open with the entries intact, and shows a box only if there
    // is a message.
    if (!r.ok) {
        if (!r.message.empty()) BOXERROR(this, r.message);
        return;
    }
    ENDDIALOG(0);
}
