#include "gui/grid/grid_columns.h"

#include <QLineEdit>

#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "gui/grid/bdbserver.h"
#include "platform/grid/celleditor.h"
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

grid::Column* add_named_id_column(_BBROWSER& g, const std::string& caption, const std::string& field, int align,
                                  int width, int pos, const std::map<long long, std::string>& names,
                                  const std::string& unknown) {
    grid::Column* c = g.NEWCOLUMNFIELD(caption, field, align, width, pos, {}, false);
    const int fpos = g.SERVER() ? g.SERVER()->FIELDPOS(field) : 0;
    c->display = [&names, fpos, unknown](grid::GridServer& srv, uint32_t r) {
        const long long id = grid::num(srv.RECVALUE(r, fpos)).units() / rt::Decimal::kScale;
        const auto it = names.find(id);
        return it == names.end() ? unknown : it->second;
    };
    return c;
}

int add_entry_edit_named_columns(_BBROWSER& g, int pos, bool english, const std::map<double, std::string>& names,
                                 const char* entryWithoutUser) {
    const bool en = english;
    const std::string withoutUser = entryWithoutUser;
    for (const char* field : {"INPUT_OLEH", "UBAH_OLEH"}) {
        const bool input = std::string(field) == "INPUT_OLEH";
        grid::Column* c = g.NEWCOLUMNFIELD(input ? (en ? "Entry By" : "Input") : (en ? "LastEdit By" : "Terakhir Edit"),
                                           field, 0x301, 70, pos++, {}, false);
        const int fpos = g.SERVER() ? g.SERVER()->FIELDPOS(field) : 0;
        const std::string zero = input ? withoutUser : std::string("---");
        c->display = [&names, fpos, zero](grid::GridServer& srv, uint32_t r) {
            const double id = grid::num(srv.RECVALUE(r, fpos)).to_double();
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

void list_grid_menus(_BBROWSER& g, std::unique_ptr<MENU> rowMenu) {
    g.CONTEXTMENU(std::make_unique<BROWSERTAMBAHMENU1>());
    g.SETCONTEXTMENU(1, std::make_unique<BROWSERTAMBAHMENU1>());
    g.SETCONTEXTMENU(2, std::move(rowMenu));
}

void grid_key(BBROWSER& g, int key, const char* method, std::function<void()> run, Qt::KeyboardModifiers modifiers) {
    g.ADDKEYCOMMAND({key, modifiers, method, [run = std::move(run)] {
                         run();
                         return 0;
                     }});
}

void edit_in_capitals(grid::CellEditor* editor, int maxLength) {
    auto* le = editor ? qobject_cast<QLineEdit*>(editor->widget()) : nullptr;
    if (!le) return;
    le->setMaxLength(maxLength);
    QObject::connect(le, &QLineEdit::textEdited, le, [le](const QString& t) {
        if (t != t.toUpper()) {
            const int at = le->cursorPosition();
            le->setText(t.toUpper());
            le->setCursorPosition(at);
        }
    });
}

void show_stored_row(_BBROWSER& g) {
    auto* s = dynamic_cast<_BDBSERVER*>(g.SERVER());
    const uint32_t recno = g.EDITRECNO();
    if (s) {
        s->SETORDER(s->ORDERNUMBER());
        s->GOTO(recno);
    }
    g.REFRESH();
}

bool grid_append_row(_BBROWSER& g, _BDBSERVER& server, const std::function<bool()>& lastComplete) {
    if (g.INEDIT()) g.CELLEDITEND(true);
    g.GOBOTTOM();
    if (lastComplete()) {
        if (!server.APPEND()) return false;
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
    g.REFRESH();
    g.SKIP(-1);
    g.REFRESH();
}

bool ask_delete_row(const OBJECT* owner) {
    const bool en = kv::english();
    return BOXASK(owner, en ? "Delete?" : "Hapus?",
                  en ? "Delete current selected list-item ?" : "Apakah anda mau menghapus list-item ini ?", 2);
}

int open_field_width(const char* alias, const char* field, int fallback, int* dec) {
    WorkArea* a = WorkAreas::global().find(alias);
    const int pos = a ? a->fieldPos(field) : 0;
    if (pos <= 0) return fallback;
    if (dec) *dec = a->field(pos).decimals;
    return static_cast<int>(a->field(pos).length);
}
