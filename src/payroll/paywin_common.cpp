/*
 * Holds the grid behaviour, the column building and the row loading that the pay windows share. A
 * window opens its data with OPENPAYDATA, then SHOW registers it and calls AMBILDATA, which runs
 * pay_load_rows with the window's virtual parts as callbacks. The load lets events run, so a
 * second request can arrive in the middle; loading_ and reloadQueued_ turn it into one more pass
 * instead of a nested load. A list of open windows lets one window make the others reload after it
 * stored entries.
 */
#include "payroll/paywin_common.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "shell/utilwindows.h"
#include "db/settings/settings_lists.h"
#include "gui/grid/grid_columns.h"
#include "gui/list/domain_combos.h"
#include "payroll/pay_paste.h"
#include "payroll/pay_tables.h"
#include "payroll/pph21_rules.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "util/msgbox.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/numbers.h"

namespace payroll {

const char* const kPayAmountPicture = "999,999,999";
const char* const kPayTotalPicture = "999,999,999,999";

namespace {

// Remembers the current cell as a press finds it, so a click can tell the current
// cell from another one (the press itself moves the cursor).
class PwPressWatch : public QObject {
public:
    // Row and column start at 0, which CELLCLICK never accepts as a cell, so nothing matches until
    // a press has been seen.
    PwPressWatch(PAYROWGRID* grid, QObject* parent) : QObject(parent), grid_(grid) {}
    int row = 0, column = 0;
    // Qt calls an event filter before the viewport handles the press, so the grid still reports
    // the old cell here. The event itself is passed on unchanged.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            row = grid_->CURRENTROW();
            column = grid_->CURRENTCOLUMN();
        }
        return QObject::eventFilter(o, e);
    }

private:
    PAYROWGRID* grid_;
};

// Finds the watch among the viewport's direct children or makes it, so one viewport never gets two
// filters. The viewport owns the watch; the answer is null while the grid has no view.
PwPressWatch* pw_watch(PAYROWGRID* g) {
    QTableView* v = g->view();
    if (!v) return nullptr;
    auto* w = v->viewport()->findChild<PwPressWatch*>(QString(), Qt::FindDirectChildrenOnly);
    if (!w) {
        w = new PwPressWatch(g, v->viewport());
        v->viewport()->installEventFilter(w);
    }
    return w;
}

}  // namespace

// The base class decides first, and its refusal is final; the hook is asked after that, and
// without a hook the edit is allowed.
bool PAYROWGRID::CELLEDIT(int mode) {
    if (!_BBROWSER::CELLEDIT(mode)) return false;
    return onEdit ? onEdit(mode) : true;
}

bool PAYROWGRID::CELLCLICK() {
    const bool r = _BBROWSER::CELLCLICK();
    PwPressWatch* w = pw_watch(this);
    if (!onCurrentCellClick || !w || !view()) return r;
    const grid::CellAtPoint at = GETCELLTOPOINT(view()->mapFromGlobal(QCursor::pos()));
    // The cell under the pointer must be the one that was current at the press, and its column
    // must still be current. With the cursor on row 2, column 5, a click on row 3, column 5 finds
    // 2 remembered and only moves the cursor; a second click there runs the hook.
    if (at.row > 0 && at.column > 0 && at.row == w->row && at.column == w->column && at.column == CURRENTCOLUMN())
        onCurrentCellClick();
    return r;
}

bool PAYROWGRID::BROWSERGONEXTCELL() {
    if (onNextCell) onNextCell();
    return true;
}

bool pay_next_editable(PAYROWGRID& g) {
    grid::GridServer* s = g.SERVER();
    if (!s || !g.EDITABLE()) return false;
    // A cell takes input when its column is editable, has a field, is no check box and is
    // enterable for that record; the last test can differ from row to row.
    const auto takes = [&](int col, uint32_t recno) {
        const grid::Column* c = g.GETOPENCOLUMN(col);
        return c && c->editable && !c->field.empty() && c->viewValueAs != "CHECKBOX" && c->enterable(*s, recno);
    };
    const uint32_t rec = g.CURRENTRECNO();
    // The search starts one column to the right, so the current cell is never its own answer.
    for (int col = g.CURRENTCOLUMN() + 1; col <= g.COLUMNOPENCOUNT(); ++col)
        if (takes(col, rec)) {
            g.SETCURRENTCOLUMN(col);
            return true;
        }
    // On the last row the record number does not change, which ends the search. Otherwise the
    // cursor has already moved down, and it stays on that row even if no cell there takes input;
    // no further row is tried.
    if (!g.SKIP(1) || g.CURRENTRECNO() == rec) return false;
    const uint32_t next = g.CURRENTRECNO();
    for (int col = 1; col <= g.COLUMNOPENCOUNT(); ++col)
        if (takes(col, next)) {
            g.SETCURRENTCOLUMN(col);
            return true;
        }
    return false;
}

// 1234567 becomes "1,234,567"; the padding the picture adds on the left is trimmed.
std::string pay_amount_text(Money v) {
    if (v == 0) return "-";
    return rt::alltrim(grid::transform(rt::Decimal(v), kPayAmountPicture));
}

// The total passes through a double, which is exact for whole numbers of the twelve digits the
// picture holds.
std::string pay_footer_text(Money v) { return rt::alltrim(VOTRANSFORM(static_cast<double>(v), kPayTotalPicture)); }

// Shading also switches editing off, so it must not be used on an input column. A null column is
// ignored.
void pay_shade(grid::Column* c) {
    if (!c) return;
    c->editable = false;
    shade_column(c, QColor(200, 191, 231));
}

bool pay_typed_amount_ok(const OBJECT* owner, Money v, const std::string& field) {
    const bool en = kv::english();
    // PPH_21_MAN passes this test with a negative amount but is still held to the lower limit
    // below.
    if (v < 0 && field != "PPH_21_MAN") {
        BOXERROR(owner, en ? "The value cannot be negative !" : "Nilai tidak boleh minus !");
        return false;
    }
    if (v > kPasteMaxAmount || v < kPasteMinAmount) {
        BOXERROR(owner, en ? "The value is too large (nine digits at most) !"
                           : "Nilai terlalu besar (maksimal sembilan digit) !");
        return false;
    }
    return true;
}

void pay_amount_column(grid::Column* c, const std::string& field) {
    if (!c) return;
    c->footerVisible = true;
    // The lambda outlives this call, so it keeps its own copy of the field name and looks the
    // position up each time a cell is shown.
    c->display = [field](grid::GridServer& s, uint32_t recno) -> std::string {
        const int pos = s.FIELDPOS(field);
        const rt::Decimal v = grid::num(s.RECVALUE(recno, pos));
        // Dividing the decimal's units by its scale gives back the whole amount that
        // pay_amount_text expects.
        return pay_amount_text(v.units() / rt::Decimal::kScale);
    };
}

// Sets the look of the whole grid; the columns come from the later calls, each taking the next
// `pos`, so the order of the calls is the order on the screen.
PayColumns::PayColumns(PAYROWGRID& g, bool english) : grid(g), en(english) {
    g.ROWHEIGHT(23);
    g.CAPTIONHEIGHT(25);
    g.FOOTERHEIGHT(35);
    grid::FooterLook look;
    QFont bold("Tahoma", 8);
    bold.setBold(true);
    look.font = bold;
    look.alignment = 2;
    look.background = QColor(255, 201, 14);
    g.FOOTERVIEW(look);
}

void PayColumns::employee() {
    grid.NEWCOLUMN("NO", "NO.", [](grid::GridServer&, uint32_t recno) { return grid::Value(std::to_string(recno) + ". "); },
                   2, 40, pos++, 'C', false, {}, std::nullopt, false);
    // A braced list is evaluated from left to right, so each text() call takes its `pos` in turn
    // and the three columns keep this order.
    for (grid::Column* c : {text("NIK", "NIK", "EMP.NO", 1, 75), text("NPWP", "NPWP", "TAX.NO", 1, 160),
                            text("NAMA", "NAMA", "NAME", 1, 150)})
        c->selectable = false;
    pay_shade(text("TGL_MASUK", "TGL MASUK", "JOINED", 3, 80));
    pay_shade(text("TGL_KELUAR", "TGL KELUAR", "RESIGNED", 3, 80));
    pay_shade(text("MASA_KERJA", "BLN", "MTH", 3, 35));
    pay_shade(grid.NEWCOLUMNFIELD("STS", "STS_PAJAK", 3, 35, pos++, grid_value_list(LIST_STATUSPAJAK()), false, {},
                                  false, true));
}

grid::Column* PayColumns::text(const char* field, const char* indonesian, const char* english, int align, int width) {
    return grid.NEWCOLUMNFIELD(en ? english : indonesian, field, align, width, pos++, {}, false, {}, std::nullopt, true);
}

grid::Column* PayColumns::amount(const std::string& field, const std::string& caption, int width, bool editable) {
    grid::Column* c = grid.NEWCOLUMNFIELD(caption, field, 2, width, pos++, {}, editable, kPayAmountPicture,
                                          std::nullopt, true, true);
    pay_amount_column(c, field);
    // A read-only amount gets its shading here, so callers need no pay_shade of their own.
    if (!editable) pay_shade(c);
    return c;
}

void PayColumns::manual_tax() {
    grid::Column* m2 = grid.NEWCOLUMNFIELD(" ", "PPH_21_M2", 3, 30, pos++, {}, false, {}, std::nullopt, true);
    m2->viewValueAs = "CHECKBOX";
    // The column is created editable, and the condition below holds it back row by row.
    grid::Column* man = amount("PPH_21_MAN", en ? "TAX.21.MAN" : "PPH.21.MAN", 85, true);
    // Reads the check box of the record at each call, so switching it opens or closes the amount
    // without rebuilding the column.
    const auto off = [](grid::GridServer& s, uint32_t recno) {
        return !grid::logic(s.RECVALUE(recno, s.FIELDPOS("PPH_21_M2")));
    };
    man->notSelectable = off;
    grid::ColorCondition face;
    face.holds = off;
    // Text and background share the button colour, which hides the amount while the switch is off.
    const QColor button = QApplication::palette().color(QPalette::Button);
    face.foreground = button;
    face.background = button;
    man->colors.push_back(face);
}

void PayColumns::division_department_occupation(const LISTROWS& divisions) {
    // When the division is left out no `pos` is used up, so the next columns close the gap.
    if (LIST_DIVISI().size() > 1)
        pay_shade(grid.NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 80, pos++,
                                      grid_value_list(divisions), false, {}, false, true));
    pay_shade(text("DEPARTEMEN", "DEPARTEMEN", "DEPARTMENT", 1, 130));
    pay_shade(text("JABATAN", "JABATAN", "OCCUPATION", 1, 130));
}

void PayColumns::last_edit() {
    grid.NEWCOLUMNFIELD(en ? "LastEdit By" : "Terakhir Edit", "UBAH_OLEH", 1, 70, pos++, grid_user_values(true), false,
                        {}, false, true);
    text("TGL_UBAH", "Tgl Edit", "Edit Date", 3, 70);
    text("JAM_UBAH", "Jam Edit", "Edit Time", 3, 60);
}

namespace {

// The pay windows shown and not yet gone.
std::vector<PAYWINDOW*>& open_pay_windows() {
    static std::vector<PAYWINDOW*> open;
    return open;
}

// Compares addresses without following the pointer, so it may be asked about a window that has
// been destroyed.
bool pay_window_open(const PAYWINDOW* w) {
    const auto& open = open_pay_windows();
    return std::find(open.begin(), open.end(), w) != open.end();
}

// Does nothing for a window not in the list, so the destructor can repeat what CLOSE has done.
void forget_pay_window(const PAYWINDOW* w) {
    auto& open = open_pay_windows();
    open.erase(std::remove(open.begin(), open.end(), w), open.end());
}

}  // namespace

PAYWINDOW::~PAYWINDOW() {
    forget_pay_window(this);
    if (overtime_) overtime_->CLOSE();
}

void PAYWINDOW::ENTRIESSTORED() {
    // Works on a copy, so the loop does not depend on the shared list staying unchanged.
    for (PAYWINDOW* other : std::vector<PAYWINDOW*>(open_pay_windows())) {
        if (other == this || !other->qwidget()) continue;
        // With the widget as context, Qt drops the call if the widget is destroyed first. The list
        // is checked before closing() is called, because the captured pointer may be stale by
        // then.
        QTimer::singleShot(0, other->qwidget(), [other] {
            if (pay_window_open(other) && !other->closing()) other->AMBILDATA();
        });
    }
}

// Has to run before SHOW, since AMBILDATA returns without loading when there is no data. The
// brackets are loaded before the settings are copied from them, and the hook reaches the overtime
// file through this window.
void PAYWINDOW::OPENPAYDATA() {
    DBKONTRO& k = DBKONTROGET();
    k.LOADDATAPPHTER();
    data_ = std::make_unique<TablePayrollData>(kvset::tables_folder(), payroll_settings_from(k), USERLEVEL());
    overtime_ = std::make_unique<OvertimeFile>(OvertimeFile::configured_folder());
    data_->setOvertime([this](int64_t id) { return overtime_->LEMBUR(id); });
}

void PAYWINDOW::SHOW(int showState) {
    _DATAWINDOW::SHOW(showState);
    // A second SHOW loads again but does not enter the window twice.
    if (!pay_window_open(this)) open_pay_windows().push_back(this);
    AMBILDATA();
}

void PAYWINDOW::CLOSE(Event& event) {
    // Leaves the list first, so a reload already queued by another window finds it gone and does
    // nothing.
    forget_pay_window(this);
    if (overtime_) overtime_->CLOSE();
    _DATAWINDOW::CLOSE(event);
}

void PAYWINDOW::EVENT_COMBOBOX(int controlId) {
    _DATAWINDOW::EVENT_COMBOBOX(controlId);
    // Changes made before the window is shown, or by another combo box, start no load.
    if (!SHOWN || !ODCDIVISI || controlId != ODCDIVISI->CONTROLID()) return;
    if (loading_) {
        reloadQueued_ = true;  // the running load reads the box again when it ends
        return;
    }
    AMBILDATA();
}

void PAYWINDOW::AMBILDATA() {
    // The running load processes events, so a box change or a queued reload can come in here; it
    // leaves a flag and the outer call does the work.
    if (loading_) {
        reloadQueued_ = true;
        return;
    }
    if (!data_ || !data_->ok()) return;
    loading_ = true;
    // reloadQueued_ and loads_ are passed by reference, so the running loop sees a flag set while
    // it processes events.
    const std::vector<PayIssue> issues = pay_load_rows(
        this, ODCDIVISI, *data_, LOADROWS(), reloadQueued_, loads_, [&] { LOADYEAR(); },
        [&](const PayEmployee& e) { LOADEMPLOYEE(e); },
        [&] {
            // The settings' warnings go in first, so they take precedence in the notice line,
            // which shows the first one.
            std::vector<PayIssue> found = settings_warnings(data_->settings());
            LOADWARNINGS(found);
            return found;
        },
        [&] { LOADSHOWN(); });
    // Cleared before the message box: a reload asked for while the box is up then really runs,
    // where a flag would find no loop left to read it.
    loading_ = false;
    setNotice(issues);
    if (!issues.empty())
        BOXWARNING(this, kv::english() ? "Attention" : "Perhatian", pay_issue_text(issues, kv::english()));
}

void PAYWINDOW::setNotice(const std::vector<PayIssue>& issues) {
    notice_ = pay_notice_text(issues, kv::english());
    if (ODCNOTICE) ODCNOTICE->CAPTION(notice_);
}

std::vector<PayEmployee> pay_employees_in_order(TablePayrollData& data, bool all, int division) {
    std::vector<PayEmployee> out;
    for (PayEmployee& e : data.employees())
        if (all || e.divisiId == division) out.push_back(std::move(e));
    // Upper case makes "a12" and "A12" equal, and the stable sort leaves such pairs in the order
    // the data gave them.
    std::stable_sort(out.begin(), out.end(), [](const PayEmployee& a, const PayEmployee& b) {
        return rt::upper(a.nik) < rt::upper(b.nik);
    });
    return out;
}

std::string pay_issue_text(const std::vector<PayIssue>& issues, bool english, size_t limit) {
    std::string out;
    size_t n = 0;
    for (const PayIssue& i : issues) {
        // Tested before a text is added, so exactly `limit` issues get no closing line. With 25
        // issues and a limit of 20, twenty texts are followed by "... and 5 more".
        if (n == limit) {
            out += english ? "\r\n... and " + std::to_string(issues.size() - limit) + " more"
                           : "\r\n... dan " + std::to_string(issues.size() - limit) + " lagi";
            break;
        }
        if (!out.empty()) out += "\r\n";
        out += i.text(english);
        ++n;
    }
    return out;
}

// The callbacks run in the order prepare, add, warnings in each pass, and all three must be set;
// `shown` alone may be empty.
std::vector<PayIssue> pay_load_rows(WINDOW* owner, _CBDIVISI2* divisionBox, TablePayrollData& data,
                                    BARRAYSERVER& rows, bool& reloadQueued, int& loads,
                                    const std::function<void()>& prepare,
                                    const std::function<void(const PayEmployee&)>& add,
                                    const std::function<std::vector<PayIssue>()>& warnings,
                                    const std::function<void()>& shown) {
    if (divisionBox) divisionBox->DISABLE();
    auto progress = make_window<WINPROCESS>(owner);
    progress->ODCINFO1->CAPTION("Getting data...");
    progress->SHOW();
    std::vector<PayIssue> issues;
    do {
        // Cleared before the box is read, so a change that comes later in this pass is noticed and
        // leads to another pass with the new value.
        reloadQueued = false;
        ++loads;
        // The grid hears nothing until RESETNOTIFICATION, when the rows are complete and the
        // cursor is back at the top, so it does not follow the filling row by row.
        rows.SUSPENDNOTIFICATION();
        rows.ZAP();
        // Read from the box's value: the box is disabled while the load runs.
        const Value chosen = divisionBox ? divisionBox->VALUE() : Value();
        const int division = chosen.is_number() ? static_cast<int>(chosen.number()) : 0;
        // No filter applies without a box, with fewer than two divisions or with the box's entry
        // for all; a box value that is no number counts as division 0.
        const bool all = !divisionBox || LIST_DIVISI().size() < 2 || division == CBDIVISI_SEMUA;
        // Every employee counts in the progress line, also those of other divisions.
        const std::vector<PayEmployee> everyone = pay_employees_in_order(data, true, 0);
        prepare();
        const size_t n = everyone.size();
        for (size_t i = 0; i < n; ++i) {
            // Updates at the first employee, at every 64th step after it and at the last: with 100
            // employees the line shows 1, 65 and 100. Events are processed here, so this is where
            // the window's code can be entered again during a load.
            if ((i & 63) == 0 || i + 1 == n) {
                progress->ODCINFO2->CAPTION((kv::english() ? "Process no. " : "Proses no. ") + std::to_string(i + 1) +
                                            " / " + std::to_string(n));
                progress->ODCPROGRESSBAR->POSITION(static_cast<int>((i + 1) * 100 / n));
                QApplication::processEvents();
            }
            // Stands after the progress step, so skipped employees still move the bar.
            if (!all && everyone[i].divisiId != division) continue;
            add(everyone[i]);
        }
        rows.GOTOP();
        rows.RESETNOTIFICATION();
        // Replaces the warnings of an earlier pass, whose rows are gone.
        issues = warnings();
    } while (reloadQueued);
    if (shown) shown();
    progress->ENDDIALOG(0);
    if (divisionBox) divisionBox->ENABLE();
    return issues;
}

// Three issues give the first text followed by " (and 2 more)"; a single issue gets no addition.
std::string pay_notice_text(const std::vector<PayIssue>& issues, bool english) {
    if (issues.empty()) return {};
    std::string out = issues.front().text(english);
    if (issues.size() > 1)
        out += (english ? " (and " : " (dan ") + std::to_string(issues.size() - 1) + (english ? " more)" : " lagi)");
    return out;
}

}  // namespace payroll
