/*
 * Builds the columns, keys, menus and row edits that windows put on their grids. The builders of
 * column groups count up from a given position and hand back the next free one, so their calls can
 * be chained. Several install a display closure that reads the raw field from the row server when
 * a cell is drawn and turns it into a name or a formatted amount. The list functions keep grid and
 * table in step: they set the server's order again, which rereads the rows, and then refresh the
 * grid. grid_append_row also hands its new record to a NewRowWatch, which decides on closing
 * whether the record stays.
 */
#include "gui/grid/grid_columns.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/settings_lists.h"
#include "gui/grid/bdbserver.h"
#include "platform/grid/celleditor.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

GridValueList grid_value_list(const LISTROWS& rows) {
    GridValueList out;
    for (const auto& [text, value] : rows) out.emplace_back(text, grid::Value(rt::Decimal(value)));
    return out;
}

GridValueList grid_user_values(bool dash) {
    GridValueList out;
    for (const auto& [name, id] : LIST_USER(true, true, dash))
        out.emplace_back(name, grid::Value(rt::Decimal(static_cast<long long>(id))));
    return out;
}

// The keys are doubles because the display closures look IDs up with to_double(). Whole numbers of
// this size are exact in a double, so find() matches reliably. If an ID came twice, the later name
// would win.
std::map<double, std::string> grid_user_names(bool dash) {
    std::map<double, std::string> names;
    for (const auto& [name, id] : LIST_USER(true, true, dash)) names[id] = name;
    return names;
}

std::map<long long, std::string> grid_division_names() {
    std::map<long long, std::string> names;
    for (const auto& [name, id] : LIST_DIVISI()) names[id] = name;
    return names;
}

std::map<long long, std::string> grid_currency_codes() {
    std::map<long long, std::string> codes;
    // When the list cannot be loaded the map stays empty, and a column built on it by
    // add_named_id_column shows its unknown text instead of codes.
    try {
        for (const auto& [code, id] : LIST_MAUANG(true)) codes[id] = code;
    } catch (const std::exception&) {
    }
    return codes;
}

// Takes six positions: with pos 5 the columns stand at 5 to 10 and 11 is returned.
int add_entry_edit_columns(_BBROWSER& g, int pos, bool english, int dateAlign) {
    const bool en = english;
    g.NEWCOLUMNFIELD(en ? "Entry By" : "Input", "INPUT_OLEH", 1, 70, pos++, grid_user_values(false), false);
    g.NEWCOLUMNFIELD(en ? "Entry Date" : "Tgl Input", "TGL_INPUT", dateAlign, 70, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "Entry Time" : "Jam Input", "JAM_INPUT", dateAlign, 60, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "LastEdit By" : "Terakhir Edit", "UBAH_OLEH", 1, 70, pos++, grid_user_values(true), false);
    g.NEWCOLUMNFIELD(en ? "Edit Date" : "Tgl Edit", "TGL_UBAH", dateAlign, 70, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "Edit Time" : "Jam Edit", "JAM_UBAH", dateAlign, 60, pos++, {}, false);
    return pos;
}

// The closure holds `names` by reference, so the caller's map must live as long as the column;
// entries added to it later show at the next drawing. `unknown` is copied. The field position is
// looked up once, here, so the grid should have its server before the call.
grid::Column* add_named_id_column(_BBROWSER& g, const std::string& caption, const std::string& field, int align,
                                  int width, int pos, const std::map<long long, std::string>& names,
                                  const std::string& unknown) {
    grid::Column* c = g.NEWCOLUMNFIELD(caption, field, align, width, pos, {}, false);
    const int fpos = g.SERVER() ? g.SERVER()->FIELDPOS(field) : 0;
    c->display = [&names, fpos, unknown](grid::GridServer& srv, uint32_t r) {
        // units() is the value multiplied by kScale, so the division gives back the whole ID and
        // drops any fraction: at a scale of 10000, ID 7 is held as 70000 units.
        const long long id = grid::num(srv.RECVALUE(r, fpos)).units() / rt::Decimal::kScale;
        const auto it = names.find(id);
        return it == names.end() ? unknown : it->second;
    };
    return c;
}

// Two passes of three columns, first entry and then last edit, with pos running on through both.
// As in add_named_id_column, `names` is held by reference and must outlive the columns.
int add_entry_edit_named_columns(_BBROWSER& g, int pos, bool english, const std::map<double, std::string>& names,
                                 const char* entryWithoutUser) {
    const bool en = english;
    // Copied into a string so that the closure does not depend on how long the caller's pointer
    // stays valid.
    const std::string withoutUser = entryWithoutUser;
    for (const char* field : {"INPUT_OLEH", "UBAH_OLEH"}) {
        const bool input = std::string(field) == "INPUT_OLEH";
        grid::Column* c = g.NEWCOLUMNFIELD(input ? (en ? "Entry By" : "Input") : (en ? "LastEdit By" : "Terakhir Edit"),
                                           field, 0x301, 70, pos++, {}, false);
        const int fpos = g.SERVER() ? g.SERVER()->FIELDPOS(field) : 0;
        const std::string zero = input ? withoutUser : std::string("---");
        c->display = [&names, fpos, zero](grid::GridServer& srv, uint32_t r) {
            const double id = grid::num(srv.RECVALUE(r, fpos)).to_double();
            // Zero is tested before the lookup, so a name the map may hold under 0 is not used
            // here.
            if (id == 0) return zero;
            const auto it = names.find(id);
            return it == names.end() ? std::string("###") : it->second;
        };
        g.NEWCOLUMNFIELD(input ? (en ? "Entry Date" : "Tgl Input") : (en ? "Edit Date" : "Tgl Edit"),
                         input ? "TGL_INPUT" : "TGL_UBAH", 0x303, 70, pos++, {}, false);
        g.NEWCOLUMNFIELD(input ? (en ? "Entry Time" : "Jam Input") : (en ? "Edit Time" : "Jam Edit"),
                         input ? "JAM_INPUT" : "JAM_UBAH", 0x303, 60, pos++, {}, false);
    }
    return pos;
}

// The condition holds for every row, which makes the background that of the whole column. It is
// added behind the conditions the column already has.
grid::Column* shade_column(grid::Column* c, const QColor& background) {
    grid::ColorCondition cc;
    cc.holds = [](grid::GridServer&, uint32_t) { return true; };
    cc.background = background;
    c->colors.push_back(cc);
    return c;
}

int add_account_columns(_BBROWSER& g, int pos, bool english, const QColor& shade) {
    const bool en = english;
    shade_column(g.NEWCOLUMNFIELD(en ? "#ACC" : "KODE", "KODE", 1, 50, pos++, {}, false, {}, std::nullopt, false),
                 shade);
    shade_column(g.NEWCOLUMNFIELD(en ? "ACCOUNT'S NAME" : "NAMA PERKIRAAN", "NAMA", 1, 200, pos++, {}, false, {},
                                  std::nullopt, false),
                 shade);
    shade_column(g.NEWCOLUMNFIELD(en ? "CUR" : "MU", "MU", 1, 40, pos++, {}, false, {}, std::nullopt, false), shade);
    return pos;
}

// Unlike the builders that refer to the caller's map, this one moves `names` and `stored` into the
// closure, so the caller may drop its map at once. What `stored` itself refers to must still be
// there whenever the column is drawn.
int add_last_edit_named_columns(_BBROWSER& g, int pos, bool english, std::map<double, std::string> names,
                                std::function<bool(uint32_t recno)> stored, const QColor& shade) {
    const bool en = english;
    grid::Column* by = g.NEWCOLUMNFIELD(en ? "LastEdit By" : "Terakhir Edit", "UBAH_OLEH", 1, 70, pos++, {}, false, {},
                                        std::nullopt, false);
    by->display = [names = std::move(names), stored = std::move(stored)](grid::GridServer& s,
                                                                          uint32_t recno) -> std::string {
        // Asked before the field is read, so a record not written yet shows no editor. An ID
        // without a name is left empty too, not marked "###".
        if (!stored(recno)) return {};
        const auto it = names.find(grid::num(s.RECVALUE(recno, s.FIELDPOS("UBAH_OLEH"))).to_double());
        return it == names.end() ? std::string() : it->second;
    };
    shade_column(by, shade);
    shade_column(g.NEWCOLUMNFIELD(en ? "Edit Date" : "Tgl Edit", "TGL_UBAH", 1, 80, pos++, {}, false, {},
                                  std::nullopt, false),
                 shade);
    shade_column(g.NEWCOLUMNFIELD(en ? "Edit Time" : "Jam Edit", "JAM_UBAH", 1, 70, pos++, {}, false, {},
                                  std::nullopt, false),
                 shade);
    return pos;
}

namespace {

// The caption of a journal line's amount field (DEBET, KREDIT, SALDO; the base amounts'
// fields end in "_3").
std::string line_amount_caption(const std::string& field, bool en) {
    // Cuts the suffix off: "DEBET_3" becomes "DEBET", while "DEBET" has no underscore and stays
    // whole. Any other name falls through to the balance caption.
    const std::string f = field.substr(0, field.find('_'));
    if (f == "DEBET") return en ? "DEBIT" : "DEBET";
    if (f == "KREDIT") return en ? "CREDIT" : "KREDIT";
    return en ? "BALANCE" : "SALDO";
}

}  // namespace

// The grid must have its server already, since field positions and pictures are taken from it
// while the columns are built.
int add_line_amount_columns(_BBROWSER& g, int pos, bool english, std::initializer_list<const char*> fields,
                            bool blankWithoutCurrency) {
    grid::GridServer* s = g.SERVER();
    const int muPos = s->FIELDPOS("MAUANG_ID");
    for (const char* field : fields) {
        grid::Column* c = g.NEWCOLUMNFIELD(line_amount_caption(field, english), field, 0x302, 90, pos++, {}, false);
        const int fpos = s->FIELDPOS(field);
        const std::string picture = s->FIELDPICTURE(field);
        c->display = [fpos, muPos, picture, blankWithoutCurrency](grid::GridServer& srv, uint32_t r) {
            const rt::Decimal v = grid::num(srv.RECVALUE(r, fpos));
            const auto mu = static_cast<uint16_t>(grid::num(srv.RECVALUE(r, muPos)).units() / rt::Decimal::kScale);
            // An amount of 250 with currency 0 is blank when blankWithoutCurrency is set;
            // otherwise the next line formats it as currency 1. The picture depends on the row's
            // currency, so it is worked out at each drawing.
            if (v.is_zero() || (mu == 0 && blankWithoutCurrency)) return std::string();
            return rt::alltrim(grid::transform(v, MU_PICTUREEX(mu ? mu : 1, picture)));
        };
    }
    return pos;
}

// A rate of zero is still printed, unlike a zero amount in the neighbouring columns.
int add_line_rate_column(_BBROWSER& g, int pos, bool english) {
    grid::Column* c = g.NEWCOLUMNFIELD(english ? "RATE" : "KURS", "KURS", 0x302, 70, pos++, {}, false);
    const int fpos = g.SERVER()->FIELDPOS("KURS");
    c->display = [fpos](grid::GridServer& srv, uint32_t r) {
        return rt::alltrim(grid::transform(grid::num(srv.RECVALUE(r, fpos)), "999,999.9999"));
    };
    return pos;
}

int add_base_amount_columns(_BBROWSER& g, int pos, bool english, std::initializer_list<const char*> fields,
                            const std::string& base) {
    grid::GridServer* s = g.SERVER();
    for (const char* field : fields) {
        grid::Column* c =
            g.NEWCOLUMNFIELD(line_amount_caption(field, english) + "-" + base, field, 0x302, 90, pos++, {}, false);
        const int fpos = s->FIELDPOS(field);
        // Base amounts share currency 1, so one picture made here serves all rows.
        const std::string picture = MU_PICTUREEX(1, s->FIELDPICTURE(field));
        c->display = [fpos, picture](grid::GridServer& srv, uint32_t r) {
            const rt::Decimal v = grid::num(srv.RECVALUE(r, fpos));
            return v.is_zero() ? std::string() : rt::alltrim(grid::transform(v, picture));
        };
    }
    return pos;
}

void list_grid_menus(_BBROWSER& g, std::unique_ptr<MENU> rowMenu) {
    // Each slot takes ownership of its menu, hence two separate objects of the same menu.
    g.CONTEXTMENU(std::make_unique<BROWSERTAMBAHMENU1>());
    g.SETCONTEXTMENU(1, std::make_unique<BROWSERTAMBAHMENU1>());
    g.SETCONTEXTMENU(2, std::move(rowMenu));
}

void on_double_click(BBROWSER& g, QWidget* guard, std::function<void()> run) {
    // The connection ends with the view, but the guard can go first. The QPointer then turns null
    // and `run` is skipped, so it does not call into a destroyed window.
    QPointer<QWidget> alive = guard;
    QObject::connect(g.view(), &QAbstractItemView::doubleClicked, g.view(),
                     [alive, run = std::move(run)](const QModelIndex&) {
                         if (alive) run();
                     });
}

void grid_key(BBROWSER& g, int key, const char* method, std::function<void()> run, Qt::KeyboardModifiers modifiers) {
    g.ADDKEYCOMMAND({key, modifiers, method, [run = std::move(run)] {
                         run();
                         // The 0 tells the grid that the key has been taken.
                         return 0;
                     }});
}

void edit_in_capitals(grid::CellEditor* editor, int maxLength) {
    // An editor that is null or not built on a line edit is left as it is.
    auto* le = editor ? qobject_cast<QLineEdit*>(editor->widget()) : nullptr;
    if (!le) return;
    le->setMaxLength(maxLength);
    // textEdited comes from the user's typing and not from setText, so the setText below does not
    // call this handler again.
    QObject::connect(le, &QLineEdit::textEdited, le, [le](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so its place is kept. Typing x into "AB" after
            // the A gives "AxB" with the cursor at 2; it becomes "AXB" and the cursor stays at 2.
            const int at = le->cursorPosition();
            le->setText(t.toUpper());
            le->setCursorPosition(at);
        }
    });
}

void show_stored_row(_BBROWSER& g) {
    auto* s = dynamic_cast<_BDBSERVER*>(g.SERVER());
    const uint32_t recno = g.EDITRECNO();
    // Any other kind of server is not reread; its grid is only refreshed. GOTO comes after
    // SETORDER so that the server ends on the edited record.
    if (s) {
        s->SETORDER(s->ORDERNUMBER());
        s->GOTO(recno);
    }
    g.REFRESH();
}

namespace {

// The row a grid appended for the user to type, watched until its window closes: a
// close that finds it still without what makes it complete (its key) removes it again,
// so that no row without its code is left in the table for the next opening. The watch
// is a child of the grid's view and listens to the close of every widget around the
// grid (the data window, its frame in the work area, the dialog a page is part of).
class NewRowWatch : public QObject {
public:
    // The view is the parent, so the watch is deleted with it. The object name is what
    // watch_new_row searches for. The filter goes on the ancestors the view has at this moment.
    NewRowWatch(_BBROWSER& g, QWidget* view) : QObject(view), grid_(&g) {
        setObjectName(QStringLiteral("kvNewRowWatch"));
        for (QWidget* w = view->parentWidget(); w; w = w->parentWidget()) w->installEventFilter(this);
    }
    // Holds one record at a time; a further call replaces the earlier one. That is enough because
    // grid_append_row adds a row only once the last one is complete.
    void watch(_BDBSERVER& server, uint32_t recno, std::function<bool()> complete) {
        server_ = &server;
        recno_ = recno;
        complete_ = std::move(complete);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        (void)watched;
        if (event->type() == QEvent::Close && recno_) drop_if_incomplete();
        // False lets the close go on to its widget; the watch only looks on.
        return false;
    }

private:
    void drop_if_incomplete() {
        const uint32_t recno = recno_;
        // Cleared first, because one closing can bring a close event for several ancestors, and
        // the removal must run once only.
        recno_ = 0;
        // The edit is ended before the check, so that complete_ judges the record and not an open
        // editor.
        if (grid_->INEDIT()) grid_->CELLEDITEND(false);
        // The order counts: the record must exist and be the current one before complete_ is
        // asked, since that function takes no record number.
        if (recno > server_->LASTREC() || !server_->GOTO(recno) || server_->EOF_() || complete_()) return;
        DBSERVER& t = server_->table();
        if (!t.RLOCK(recno)) return;  // held elsewhere: left as it is
        // Marked and committed while the lock is still held, so nobody else can lock the row in
        // between.
        t.DELETEMARK();
        t.COMMIT();
        t.UNLOCK(recno);
        server_->SETORDER(server_->ORDERNUMBER());
        grid_->REFRESH();
    }
    _BBROWSER* grid_;
    _BDBSERVER* server_ = nullptr;
    uint32_t recno_ = 0;
    std::function<bool()> complete_;
};

void watch_new_row(_BBROWSER& g, _BDBSERVER& server, uint32_t recno, const std::function<bool()>& complete) {
    QWidget* view = g.view();
    if (!view) return;
    // Reuses the view's watch, so repeated inserts do not pile up event filters.
    auto* w = view->findChild<NewRowWatch*>(QStringLiteral("kvNewRowWatch"), Qt::FindDirectChildrenOnly);
    if (!w) w = new NewRowWatch(g, view);
    w->watch(server, recno, complete);
}

}  // namespace

// `lastComplete` must judge the server's current row. A copy is kept and called again when the
// window closes, so whatever it captures has to live until then.
bool grid_append_row(_BBROWSER& g, _BDBSERVER& server, const std::function<bool()>& lastComplete) {
    // Stored first, so that a value just typed counts when the last row is judged.
    if (g.INEDIT()) g.CELLEDITEND(true);
    g.GOBOTTOM();
    if (lastComplete()) {
        if (!server.APPEND()) return false;
        // The new record's number is taken here, while the server still stands on it and before
        // the rows are read again.
        watch_new_row(g, server, server.RECNO(), lastComplete);
        server.SETORDER(server.ORDERNUMBER());
        g.REFRESH();
        g.GOBOTTOM();
        g.SKIPTOCELL(BBROWSER::Cell::First);
        return true;
    }
    // The last row is incomplete: back to it instead of another empty one.
    g.SKIPTOCELL(BBROWSER::Cell::First);
    g.SETFOCUS();
    return false;
}

void grid_rows_after_deletion(_BBROWSER& g, _BDBSERVER& server) {
    server.SETORDER(server.ORDERNUMBER());
    // Refreshed before the step up, so that SKIP moves within the reread rows; the second refresh
    // shows the new place.
    g.REFRESH();
    g.SKIP(-1);
    g.REFRESH();
}

// Zero can stand for none because record numbers start at 1. With three records and the server on
// number 4 the answer is 0, as it is when `g` is null.
uint32_t grid_current_record(const BBROWSER* g, const grid::GridServer* s) {
    if (!s || s->LASTREC() == 0 || s->EOF_() || s->RECNO() > s->LASTREC()) return 0;
    const uint32_t recno = s->RECNO();
    return g && g->CURRENTRECNO() == recno ? recno : 0;
}

bool ask_delete_row(const OBJECT* owner) {
    const bool en = kv::english();
    return BOXASK(owner, en ? "Delete?" : "Hapus?",
                  en ? "Delete current selected list-item ?" : "Apakah anda mau menghapus list-item ini ?", 2);
}

// On the fallback path `dec` is not written, so the caller must give it a starting value.
int open_field_width(const char* alias, const char* field, int fallback, int* dec) {
    WorkArea* a = WorkAreas::global().find(alias);
    const int pos = a ? a->fieldPos(field) : 0;
    if (pos <= 0) return fallback;
    if (dec) *dec = a->field(pos).decimals;
    return static_cast<int>(a->field(pos).length);
}
