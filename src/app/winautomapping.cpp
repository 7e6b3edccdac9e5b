#include "app/winautomapping.h"

#include <optional>

#include "app/mapdrives.h"
#include "app/windbinit.h"
#include "db/schema/initdb_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/grid/control_editors.h"
#include "gui/button/presets.h"
#include "gui/grid/grid_columns.h"
#include "platform/gui/color.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/shares.h"

namespace {

std::string automap_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

// ---------------------------------------------------------------- table server

BDBMAPPING::BDBMAPPING(const std::string& path, const OBJECT* owner) : _BDBSERVER(path, true), OWNER(owner) {}

std::vector<std::string> BDBMAPPING::USEDLETTERS(uint32_t exceptRecno) {
    std::vector<std::string> used;
    WorkArea& a = table().AREA();
    const uint32_t keep = a.eof() ? 0 : a.recno();
    for (a.goTop(); !a.eof(); a.skip()) {
        if (a.deleted() || a.recno() == exceptRecno) continue;
        const FieldValue v = a.fieldGet("MAP_DRV");
        if (const auto* s = std::get_if<std::string>(&v)) used.push_back(rt::upper(rt::alltrim(*s)));
    }
    if (keep) a.goTo(keep);
    else a.goBottom(), a.skip();
    return used;
}

bool BDBMAPPING::APPEND() {
    const std::string letter = MAPFREELETTER(USEDLETTERS());
    if (letter.empty()) {
        BOXERROR(OWNER, automap_say("Sudah terpakai semua drive mapping-nya !", "No more drive letter could be assigned !"));
        return false;
    }
    if (!_BDBSERVER::APPEND()) return false;
    DBSERVER& t = table();
    t.FIELDPUT("MAP_DRV", FieldValue(letter));
    t.FIELDPUT("PASSWORD", FieldValue(std::string()));
    t.COMMIT();
    t.UNLOCK();
    GOTO(t.RECNO());
    return true;
}

bool BDBMAPPING::FIELDPUT(int pos, const grid::Value& value) {
    if (pos <= 0 || pos > FCOUNT() || EOF_()) return false;
    // No share password is kept.
    if (rt::upper(FIELDINFO(pos).name) == "PASSWORD") return false;
    grid::Value v = value;
    if (rt::upper(FIELDINFO(pos).name) == "CUR_DIR") v = grid::Value(MAPSTOREDPATH(grid::str(value)));
    DBSERVER& t = table();
    if (!t.RLOCK()) return false;
    const bool ok = _BDBSERVER::FIELDPUT(pos, v);
    t.COMMIT();
    t.UNLOCK();
    return ok;
}

bool BDBMAPPING::DELETE() {
    DBSERVER& t = table();
    if (EOF_() || !t.CHECKRLOCK(OWNER, true)) return false;
    const bool ok = _BDBSERVER::DELETE();
    t.COMMIT();
    t.UNLOCK();
    return ok;
}

// ---------------------------------------------------------------- network-path editor

std::string _SLENETWORKPATH::TAMPILLIST(const OBJECT* owner, const std::string& start) {
    const std::string picked = VODIRECTORYPICKER(owner, "Network Path:", rt::alltrim(start));
    if (picked.empty()) return {};
    std::string unc = picked.rfind("\\\\", 0) == 0 ? picked : shares::unc_of_native(native_path(picked));
    if (unc.empty()) unc = picked;
    while (unc.size() > 2 && unc.back() == '\\') unc.pop_back();
    return ::VALIDASINETWORKPATH(owner, unc) ? unc : std::string();
}

void _SLENETWORKPATH::ONCHOICEOPEN() {
    _BCOMBOEDIT::ONCHOICEOPEN();
    const std::string unc = TAMPILLIST(OWNER(), TEXTVALUE());
    if (!unc.empty()) TEXTVALUE(unc);
    ONCHOICECLOSE(unc.empty() ? 0 : 1);
}

// ---------------------------------------------------------------- grid

BBROWSERMAPPING::BBROWSERMAPPING(WINAUTOMAPPING* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), win_(owner) {
    static const bool registered = [] {
        gridedit::register_control_editor<_SLENETWORKPATH>("_SLENETWORKPATH", "SINGLELINEEDIT");
        return true;
    }();
    (void)registered;
}

bool BBROWSERMAPPING::CELLEDIT(int mode) {
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    if (!c) return true;
    if (mode == 3 && EDITOR()) {
        if (EDITRECNO() && SERVER()->RECNO() != EDITRECNO()) SERVER()->GOTO(EDITRECNO());
        const std::string text = grid::str(EDITOR()->value());
        if (c->field == "CUR_DIR") return win_->VALIDASINETWORKPATH(text);
        if (c->field == "MAP_DRV") return win_->VALIDASIMAPDRIVE(text);
        if (c->field == "PASSWORD") return win_->PASSWORDREFUSED();
        return true;
    }
    if (mode == 7) {
        SERVER()->COMMIT();
        REFRESH();
    }
    return true;
}

bool BBROWSERMAPPING::BROWSERGONEXTCELL() { return win_->BROWSERGONEXTCELL(); }

// ---------------------------------------------------------------- dialog

WINAUTOMAPPING::WINAUTOMAPPING(WINDOW* owner, BDBMAPPING* server)
    : _DIALOGWINDOW(owner, "WinAutoMapping", true), OBSERVER(server) {}

void WINAUTOMAPPING::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 391, 187).size());
    INFOTEXT = new _FIXEDTEXT(this, 100, dlu(58, 2, 331, 17), "A U T O   M A P P I N G   D R I V E");
    if (QWidget* w = INFOTEXT->qwidget()) w->setStyleSheet(QStringLiteral("font: 8pt \"Courier New\""));
    new FIXEDTEXT(this, 101, dlu(2, 22, 219, 24), "");
    OCCBUTTONHELP = new _PUSHBUTTONBITMAP(this, 102, dlu(2, 2, 54, 17), kv::english() ? "Help (F1)" : "Bantuan (F1)");
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, 103, dlu(224, 22, 53, 24));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, 104, dlu(280, 22, 53, 24));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, 105, dlu(336, 22, 53, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    BBROWSER1 = new BBROWSERMAPPING(this, 106, dlu(2, 49, 387, 135));
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    ADDMETHOD("BUTTONHELP", [this] { BUTTONHELP(); });
    HYPERLABEL(::HYPERLABEL{"WINAUTOMAPPING", "Auto Mapping Drive", "", "99103"});
    CAPTION("Auto Mapping Drive");
}

void WINAUTOMAPPING::POSTINIT() {
    if (OBSERVER) OBSERVER->GOTOP();
    BBROWSERMAPPING* g = BBROWSER1;
    list_grid_menus(*g, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    g->EDITABLE(true);
    g->USE(OBSERVER);
    g->NEWCOLUMNAUTONO(1, 40);
    if (grid::Column* path = g->NEWCOLUMNFIELD("NETWORK PATH", "CUR_DIR", 1, 250, 2, {}, true))
        path->editClass = "_SLENETWORKPATH";
    std::vector<std::pair<std::string, grid::Value>> letters;
    for (const std::string& l : MAPDRIVELETTERS()) letters.emplace_back(l, grid::Value(l));
    if (grid::Column* drv = g->NEWCOLUMNFIELD("MAP DRV", "MAP_DRV", 1, 50, 3, letters, true)) drv->viewValueAs = "COMBOBOX";
    g->NEWCOLUMNFIELD("USER", "USER_NAME", 1, 120, 4, {}, true);
    if (grid::Column* pw = g->NEWCOLUMNFIELD("PASSWORD", "PASSWORD", 1, 120, 5, {}, true); pw && OBSERVER) {
        // A password already in the list is shown as kept, never unscrambled.
        const int pos = OBSERVER->FIELDPOS("PASSWORD");
        pw->display = [pos](grid::GridServer& srv, uint32_t r) {
            return rt::alltrim(grid::str(srv.RECVALUE(r, pos))).empty() ? std::string() : std::string("********");
        };
    }
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    g->REFRESH();
    _DIALOGWINDOW::POSTINIT();
    g->SETFOCUS();
    CHECKSTATE();
}

bool WINAUTOMAPPING::ISVALIDRECORD() const {
    if (!OBSERVER || OBSERVER->EOF_()) return true;
    const std::string path = rt::alltrim(grid::str(OBSERVER->FIELDGET("CUR_DIR")));
    const std::string drive = rt::alltrim(grid::str(OBSERVER->FIELDGET("MAP_DRV")));
    return path.rfind("\\\\", 0) == 0 && !drive.empty();
}

void WINAUTOMAPPING::CHECKSTATE() {
    const bool row = OBSERVER && OBSERVER->LASTREC() > 0 && !OBSERVER->EOF_();
    row ? OCCBROWSERHAPUS->ENABLE() : OCCBROWSERHAPUS->DISABLE();
}

void WINAUTOMAPPING::BROWSERTAMBAH() {
    if (!OBSERVER) return;
    BBROWSERMAPPING* g = BBROWSER1;
    if (g->INEDIT()) g->CELLEDITEND(true);
    g->GOBOTTOM();
    if (!ISVALIDRECORD()) {
        g->SKIPTOCELL(BBROWSER::Cell::First);
        g->SETFOCUS();
        return;
    }
    if (!OBSERVER->APPEND()) {
        g->SKIPTOCELL(BBROWSER::Cell::First);
        g->SETFOCUS();
        return;
    }
    g->REFRESH();
    g->GOBOTTOM();
    g->SKIPTOCELL(BBROWSER::Cell::First);
    CHECKSTATE();
}

void WINAUTOMAPPING::BROWSERHAPUS() {
    if (!OBSERVER || OBSERVER->EOF_() || OBSERVER->LASTREC() == 0) return;
    if (!ask_delete_row(this)) return;
    const uint32_t recno = OBSERVER->RECNO();
    OBSERVER->OWNER = this;
    if (!OBSERVER->DELETE()) {
        // The lock routine has told why.
        OBSERVER->GOTO(recno);
        return;
    }
    BBROWSER1->REFRESH();
    BBROWSER1->GOTOP();
    BBROWSER1->REFRESH();
    CHECKSTATE();
}

bool WINAUTOMAPPING::BROWSERGONEXTCELL() { return BBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

int WINAUTOMAPPING::BROWSERCEKNEXTRECORD() {
    if (!ISVALIDRECORD()) return 0;
    if (!OBSERVER || OBSERVER->EOF_()) return 1;
    // Below a valid last row the list grows by a row (the grid's automatic append).
    const uint32_t recno = OBSERVER->RECNO();
    OBSERVER->SKIP(1);
    const bool last = OBSERVER->EOF_();
    OBSERVER->GOTO(recno);
    if (!last) return 1;
    BROWSERTAMBAH();
    return 0;
}

bool WINAUTOMAPPING::VALIDASINETWORKPATH(const std::string& text) { return ::VALIDASINETWORKPATH(this, text); }

bool WINAUTOMAPPING::VALIDASIMAPDRIVE(const std::string& text) {
    const std::string letter = rt::upper(rt::alltrim(text));
    const uint32_t recno = OBSERVER && !OBSERVER->EOF_() ? OBSERVER->RECNO() : 0;
    for (const std::string& used : OBSERVER ? OBSERVER->USEDLETTERS(recno) : std::vector<std::string>{})
        if (used == letter) {
            BOXERROR(this, automap_say("Map Drive ini sudah ada !", "This Map Drive Assign already exist !"));
            return false;
        }
    return true;
}

bool WINAUTOMAPPING::PASSWORDREFUSED() {
    BOXERROR(this, automap_say("Password tidak disimpan di sini: hak akses ke share diatur oleh mount sistem.",
                               "No password is kept here: the credentials of a share belong to the system's mount."));
    return false;
}

void WINAUTOMAPPING::BUTTONHELP() {
    if (::HELPDISPLAY* help = HELPDISPLAY()) help->SHOW("99103");
}

void MAPPINGCOMMAND(WINDOW* owner) {
    {
        auto def = std::make_shared<INITDB_SELBATDIR>();
        def->FILENAME(NOLKMAPFILE);
        auto check = make_window<WINDBINIT>(owner);
        check->ADDINITDBTABLE(def);
        check->DATAFILE(false);
        check->DIRDB(WorkDir());
        check->CHECKDB();
    }
    std::unique_ptr<BDBMAPPING> server;
    try {
        server = std::make_unique<BDBMAPPING>(NOLKMAPPATH(), owner);
    } catch (const std::exception&) {
        // A table another workstation holds, or an index the engine refused: said as the
        // engine says it (the file, the holder) in the language set.
        if (std::optional<std::string> text = TABLEREFUSALTEXT(std::current_exception())) {
            BOXERROR(owner, *text);
            return;
        }
    }
    if (!server) {
        BOXERROR(owner, automap_say("Databasenya tidak bisa dibuka !", "The database could not be opened !"));
        return;
    }
    auto editor = make_window<WINAUTOMAPPING>(owner, server.get());
    editor->SHOW();
    server->COMMIT();
    // The caller connects the listed drives once the list is closed.
}
