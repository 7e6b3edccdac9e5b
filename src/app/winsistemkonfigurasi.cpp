/*
 * Runs the system configuration dialog: a frame with five tab pages over the company settings
 * (G_KONTRO), the monthly tax rates (G_PPHTER) and the divisions (G_DIVISI). The frame makes the
 * pages in INIT, loads four of them once the window is up, and on save passes their contents to
 * SYSCONFIGSAVEALL in one SYSCONFIGSAVE. The rate page stands apart: it stores edits in its table
 * at once, and that table is packed and closed before the dialog goes. The grids show in-memory
 * row servers, which must outlive them.
 */
#include "app/winsistemkonfigurasi.h"

#include <QFontMetrics>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "shell/datacheck.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/tablesets.h"
#include "db/schema/slip4_rates.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/checkbox.h"
#include "gui/button/fixedtext.h"
#include "gui/button/groupbox.h"
#include "gui/button/menus.h"
#include "gui/button/presets.h"
#include "gui/button/tabcontrol.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/edit/multilineedit.h"
#include "gui/grid/control_editors.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/taxrow.h"
#include "gui/window/keyhelp.h"
#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "platform/gui/winconst.h"
#include "gui/edit/typededits.h"
#include "gui/list/combobox.h"
#include "gui/list/domain_combos.h"
#include "gui/grid/grid_columns.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/color.h"
#include "platform/gui/statics.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"
#include "util/workstation.h"

namespace {

std::string skf_say(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

// This and the next two readers unwrap a grid cell. A value of another type gives an empty text,
// false or 0 instead of throwing, so a field not yet filled reads as a plain default.
std::string skf_text(const grid::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}
bool skf_bool(const grid::Value& v) {
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    return false;
}
double skf_num(const grid::Value& v) {
    if (const auto* d = std::get_if<rt::Decimal>(&v)) return d->to_double();
    return 0;
}
double skf_edit_number(const _SINGLELINEEDIT* e) { return e->VALUE().number().to_double(); }
// The account-code field as the editor of a grid cell (once; the journal grids may
// have registered it already).
void skf_register_code_editor() {
    if (grid::editor_family("_SLEKODEPERENTRY").empty())
        gridedit::register_control_editor<_SLEKODEPERENTRY>("_SLEKODEPERENTRY", "SINGLELINEEDIT");
}
// Null when there is no editor or it hosts another kind of control, so callers test the result
// before use.
_SLEKODEPERENTRY* skf_code_field(grid::CellEditor* editor) {
    auto* hosted = dynamic_cast<gridedit::ControlCellEditor*>(editor);
    return hosted ? dynamic_cast<_SLEKODEPERENTRY*>(hosted->control()) : nullptr;
}
// A page's grid is deleted before the page's row server (a member, which would go
// first otherwise).
void skf_drop_grid(SYSKONFGRID*& grid) {
    delete grid;
    // Cleared so that a second drop deletes null, which does nothing.
    grid = nullptr;
}

// Control ids of the pages.
enum : int {
    // The bases leave room for runs numbered base plus index: IDP3_TUNJ + 0 to 4 is 330 to 334,
    // and page 3 tests such ranges in EVENT_EDITCHANGE. Pages are windows of their own, so page 5
    // can reuse 100 to 103 beside the frame's numbers.
    IDK_INFO = 100, IDK_TAB, IDK_SIMPAN, IDK_TUTUP, IDK_HELP,
    IDP1_LABEL = 200, IDP1_NAMA = 220, IDP1_ALAMAT, IDP1_NEGARA, IDP1_TELEPON, IDP1_FAX, IDP1_EMAIL, IDP1_WEBSITE,
    IDP1_PPHBADAN, IDP1_NOSECARA, IDP1_CHECK = 240, IDP1_GRID1 = 250, IDP1_GRID2,
    IDP3_GROUP = 300, IDP3_SSP4 = 310, IDP3_SSP23 = 320, IDP3_TUNJ = 330, IDP3_NATURA = 340, IDP3_POT = 350,
    IDP3_NONPJK = 360, IDP3_LABEL = 370, IDP3_TARIF4 = 700,
    IDP5_INFO = 100, IDP5_TAMBAH = 101, IDP5_HAPUS = 102, IDP5_GRID = 103,
};

// The six posting roles: description, field.
struct SkfPosting {
    const char* ind;
    const char* eng;
    // Field of G_KONTRO that holds the role's account ID, with 0 for a role without an account.
    const char* field;
};
// The order ties rows to fields: DATALOAD appends one grid row per entry and DATASIMPAN writes row
// i + 1 back to the field of entry i. Reordering the grid's rows without this table would store
// accounts under the wrong roles.
const SkfPosting kPostings[] = {
    {"Laba (Rugi) Ditahan :", "Retained Profit (Loss) :", "PER_LABATA"},
    {"Laba (Rugi) Periode Sebelumnya :", "Profit (Loss) Previous Period :", "PER_LABAP2"},
    {"Laba (Rugi) Periode Berjalan :", "Profit (Loss) Current Period :", "PER_LABAPE"},
    {"Penarikan Selisih Kurs :", "Different Rate of Currencies :", "PER_SEKURS"},
    {"Rusak/Hilang Aktiva Tetap :", "Fixed Assets Damaged/Missing :", "PER_BEBAT"},
    {"Beban PPh Badan :", "Company Income Tax :", "PER_PPHBDN"},
};

// The account code and name of an account ID ("" when none).
std::pair<std::string, std::string> skf_account(double id) {
    WorkArea* p = kvset::area("G_PERKIR");
    // An ID of 0 or less stands for an empty role, so no search is made.
    if (!p || id <= 0) return {};
    const int idPos = p->fieldPos("ID");
    // A plain scan over the records; it moves the record pointer of G_PERKIR and leaves it on the
    // match or on the last record.
    for (uint32_t r = 1; r <= p->lastRec(); ++r) {
        p->goTo(r);
        if (!p->deleted() && p->getNumber(idPos) == id) {
            const std::string kode = rt::rtrim(kvset::str(*p, "KODE"));
            // The dot goes after the first digit, so a stored 11010 is shown as 1.1010. An empty
            // code is left alone because substr(1) on it would throw.
            const std::string shown = kode.empty() ? kode : kode.substr(0, 1) + "." + kode.substr(1);
            return {shown, rt::rtrim(kvset::str(*p, kv::english() ? "NAMA_ENG" : "NAMA"))};
        }
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- page base

_WINSISTEMKONFIGURASI::_WINSISTEMKONFIGURASI(WINDOW* owner, std::string resource)
    : _DIALOGWINDOW(owner, std::move(resource), false) {}

// False while the frame is not yet shown or when the owner is no dialog. The pages use it to
// ignore control events that come before the user can have caused them.
bool _WINSISTEMKONFIGURASI::ISOWNERSHOWN() const {
    const auto* frame = dynamic_cast<const _DIALOGWINDOW*>(OWNER());
    return frame && frame->SHOWN();
}

bool _WINSISTEMKONFIGURASI::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // F12 pressed inside a page belongs to the frame, which does the saving, and the frame's
    // answer is returned. Under another kind of owner the key takes the base's course.
    if (message == wm::KEYDOWN && wParam == vk::F12)
        if (auto* frame = dynamic_cast<WINSISTEMKONFIGURASI*>(OWNER()))
            return frame->CHECKKEYEVENT(message, wParam, lParam);
    return _DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

void _WINSISTEMKONFIGURASI::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    // Moved after the base call, so the page ends at the top left corner of its parent whatever
    // position the base gave it.
    if (QWidget* w = qwidget()) w->move(0, 0);
}

// The grid of the configuration pages. A page plugs in its own rules through onEdit, which can
// refuse an editing step, and its own commands by name through the commands map.
SYSKONFGRID::SYSKONFGRID(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {
    // Enter walks the cells of a row, then on to the next row.
    grid_key(*this, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
}

bool SYSKONFGRID::RUNCOMMAND(const std::string& name) {
    // The page's commands are looked up before the base's, so a page can take over a name the base
    // also knows. True means the command was handled.
    auto it = commands.find(name);
    if (it != commands.end()) {
        it->second();
        return true;
    }
    return _BBROWSER::RUNCOMMAND(name);
}

bool SYSKONFGRID::CELLEDIT(int mode) {
    // Mode 2 starts the bookkeeping for one edit: it notes the column and clears the mark that
    // mode 7 sets and mode 81 reads. The column is kept here because mode 81 still needs it when
    // the edit is over.
    if (mode == 2) {
        lastEdited_ = EDITCOLUMN();
        stored_ = false;
    }
    // The page's hook speaks before the base. A false ends the step here, so the base does not
    // carry it out.
    if (onEdit && !onEdit(mode)) return false;
    // Set after the hook has let mode 7 pass. In mode 81 an edit that ended without being stored
    // therefore stays on its row.
    if (mode == 7) stored_ = true;
    // An edit stored in the row's last cell moves on to the next row.
    if (mode == 81 && goesToNextRow && stored_ && lastEdited_ > 0 &&
        lastEdited_ == GETNEWSELECTABLECOLUMN(Cell::Last, CURRENTROW()))
        post_go_next_cell();
    // The move to the next row was posted rather than made above, so the base finishes this step
    // on the row it began with.
    return _BBROWSER::CELLEDIT(mode);
}

bool SYSKONFGRID::BROWSERGONEXTCELL() {
    // True means the row had a further cell to go to, and nothing more is to be done.
    if (SKIPTOCELL(Cell::Next)) return true;
    // The last cell of the row: the first cell of the next row (never a new row).
    if (SERVER() && CURRENTRECNO() >= 1 && CURRENTRECNO() < SERVER()->LASTREC()) {
        // On record 7 of 8 this goes to the first cell of record 8. On record 8 the condition
        // fails and the cursor stays, yet the key still counts as handled.
        SKIP(1);
        SKIPTOCELL(Cell::First);
    }
    return true;
}

// ---------------------------------------------------------------- page 1

WINSISTEMKONFIGURASI1::WINSISTEMKONFIGURASI1(WINDOW* owner)
    : _WINSISTEMKONFIGURASI(owner, "WinSistemKonfigurasi1") {}
WINSISTEMKONFIGURASI1::~WINSISTEMKONFIGURASI1() {
    // The grids go before their row servers: each leaves its server on the way.
    skf_drop_grid(ODCBBROWSER1);
    // Both grids must be gone before OBGROUPS and OBPOSTING, whose raw pointers they and their
    // display functions use.
    skf_drop_grid(ODCBBROWSER2);
}

void WINSISTEMKONFIGURASI1::INIT() {
    _WINSISTEMKONFIGURASI::INIT();
    const std::pair<const char*, const char*> labels[] = {
        {"Nama :", "Name :"}, {"Alamat :", "Address :"}, {"Negara :", "Country :"}, {"Telepon :", "Phone :"},
        {"Fax :", "Fax :"}, {"Email :", "Email :"}, {"Website :", "Website :"}, {"PPh Badan :", "Comp Tax :"},
        {"No Secara :", "No In Sort :"}};
    // Row tops in dialog units, matched by index with the labels above. The 40 units between 18
    // and 58 make room for the address, which has several lines.
    const int ys[] = {4, 18, 58, 72, 86, 100, 114, 128, 142};
    for (int i = 0; i < 9; ++i)
        new _FIXEDTEXT(this, IDP1_LABEL + i, dlu(4, ys[i] + 2, 50, 10), skf_say(labels[i].first, labels[i].second));
    ODCNAMA = new _SINGLELINEEDIT(this, IDP1_NAMA, dlu(56, 4, 190, 12));
    ODCNAMA->NAMESYM("NAMA");
    ODCALAMAT = new _MULTILINEEDIT(this, IDP1_ALAMAT, dlu(56, 18, 190, 38));
    ODCNEGARA = new _CBNEGARA(this, IDP1_NEGARA, dlu(56, 58, 120, 12), "NEGARA");
    ODCTELEPON = new _SINGLELINEEDIT(this, IDP1_TELEPON, dlu(56, 72, 120, 12));
    ODCFAX = new _SINGLELINEEDIT(this, IDP1_FAX, dlu(56, 86, 120, 12));
    ODCEMAIL = new _SINGLELINEEDIT(this, IDP1_EMAIL, dlu(56, 100, 190, 12));
    new FIXEDTEXT(this, IDP1_LABEL + 20, dlu(56, 116, 28, 10), " http://");
    ODCWEBSITE = new _SINGLELINEEDIT(this, IDP1_WEBSITE, dlu(86, 114, 160, 12));
    ODCPPHBADAN = new _SLEPERCENTAGE(this, IDP1_PPHBADAN, dlu(56, 128, 50, 12));
    ODCNOSECARA = new _COMBOBOX(this, IDP1_NOSECARA, dlu(56, 142, 80, 12), "NOSECARA");
    const std::pair<const char*, const char*> boxes[] = {
        {"Input Sub-Catatan Jurnal", "Entry Journal Sub-Note"},
        {"Input Catatan Jurnal MultiLineEdit", "Entry Journal Note MultiLineEdit"},
        {"Input Sub-Catatan Jurnal MLE", "Entry Sub-Journal Note MLE"},
        {"Input Persediaan secara bulanan", "Inventory Value entry monthly"},
        {"Jurnal: Tanggal sesuai tanggal hari ini", "Journal: Default today"},
        {"SPT Form 1721 A1 Field Gaji = Gaji Pokok - Total Potongan",
         "SPT Form 1721 A1 Salary = Basic Salary - Total Deduction"}};
    // Addresses of the members, so one loop can make the boxes; the order must match the captions
    // above. Box i gets the number IDP1_CHECK + i, which gives ODCINPUTCATATAN2 the bare
    // IDP1_CHECK that EVENT_CHECKBOX looks for.
    _CHECKBOX** targets[] = {&ODCINPUTCATATAN2, &ODCINPUTCATATANMLE, &ODCINPUTCATATANMLE2,
                             &ODCPERSEDIAANBULAN, &ODCTANGGALTODAY, &ODCF1721A1GP};
    for (int i = 0; i < 6; ++i)
        *targets[i] = new _CHECKBOX(this, IDP1_CHECK + i, dlu(4, 158 + 11 * i, 246, 10),
                                    skf_say(boxes[i].first, boxes[i].second));
    ODCBBROWSER1 = new SYSKONFGRID(this, IDP1_GRID1, dlu(252, 4, 248, 128));
    ODCBBROWSER2 = new SYSKONFGRID(this, IDP1_GRID2, dlu(252, 136, 248, 132));
}

void WINSISTEMKONFIGURASI1::POSTINIT() {
    const bool en = kv::english();
    // The limits come from the table's field lengths, so typed text fits its field. Without the
    // open table the edits keep their default limits.
    if (WorkArea* k = kvset::area("G_KONTRO")) {
        ODCNAMA->TEXTLIMIT(kvset::field_len(*k, "NAMA"));
        ODCTELEPON->TEXTLIMIT(kvset::field_len(*k, "TELEPON"));
        ODCFAX->TEXTLIMIT(kvset::field_len(*k, "FAX"));
        ODCEMAIL->TEXTLIMIT(kvset::field_len(*k, "EMAIL"));
        ODCWEBSITE->TEXTLIMIT(kvset::field_len(*k, "WEBSITE"));
    }
    // The number beside each entry, not its place in the list, is what NO_SECARA holds: 2 daily, 1
    // monthly, 0 yearly.
    ODCNOSECARA->ADDITEM(en ? "Daily" : "Harian", Value(2.0));
    ODCNOSECARA->ADDITEM(en ? "Monthly" : "Bulanan", Value(1.0));
    ODCNOSECARA->ADDITEM(en ? "Yearly" : "Tahunan", Value(0.0));

    // The eight account groups.
    OBGROUPS = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"KODE", 'C', 6, 0}, {"DEBET", 'L', 1, 0}, {"NAMA", 'C', 30, 0}, {"NAMA_ENG", 'C', 30, 0},
        {"KODE_SBLM", 'C', 6, 0}});
    SYSKONFGRID* g = ODCBBROWSER1;
    g->USE(OBGROUPS.get());
    std::vector<std::pair<std::string, grid::Value>> digits;
    // Offers 1.0000 to 9.0000, nine codes for eight groups. The list itself does not stop two
    // groups from taking the same code; ISDATAOK catches that at the save.
    for (char d = '1'; d <= '9'; ++d) {
        const std::string code = std::string(1, d) + ".0000";
        digits.emplace_back(code, grid::Value(std::in_place_type<std::string>, code));
    }
    g->NEWCOLUMNFIELD("#ACC", "KODE", 1, 56, 1, digits, true, {}, true);
    grid::Column* side = g->NEWCOLUMNFIELD("DB/CR", "DEBET", 2, 44, 2,
                                           {{"DB", grid::Value(true)}, {"CR", grid::Value(false)}}, true, {}, true);
    BARRAYSERVER* groups = OBGROUPS.get();
    // The logical field is shown as DB or CR. The captured raw pointer stays valid because the
    // destructor drops the grid before its row server, and a record number out of range gives an
    // empty text.
    side->display = [groups](grid::GridServer&, uint32_t recno) {
        if (recno < 1 || recno > groups->LASTREC()) return std::string();
        return std::string(skf_bool(groups->value_at(recno, groups->FIELDPOS("DEBET"))) ? "DB" : "CR");
    };
    g->NEWCOLUMNFIELD(en ? "NAME" : "NAMA", "NAMA", 1, 128, 3, {}, true);
    g->NEWCOLUMNFIELD(en ? "NAME (ENGLISH)" : "NAMA (INGGRIS)", "NAMA_ENG", 1, 128, 4, {}, true);
    // Names are kept in capitals; a name typed where the other language's was blank
    // fills that one too.
    g->onEdit = [this](int mode) {
        // In mode 7 the typed name is already in the row server, so both names are read from
        // there, put through SYSCONFIGGROUPNAME and written back.
        if (mode != 7) return true;
        const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->EDITCOLUMN());
        if (!c || (c->field != "NAMA" && c->field != "NAMA_ENG")) return true;
        BARRAYSERVER& s = *OBGROUPS;
        const uint32_t r = ODCBBROWSER1->EDITRECNO();
        if (r < 1 || r > s.LASTREC()) return true;
        // Filled with the two names and no more; the code and the side are not needed by the name
        // rule and are not written back below.
        ACCOUNTGROUPROW row;
        row.NAMA = skf_text(s.value_at(r, s.FIELDPOS("NAMA")));
        row.NAMA_ENG = skf_text(s.value_at(r, s.FIELDPOS("NAMA_ENG")));
        // Tells the rule which language was typed, so it knows which name is the source and which
        // may be filled from it.
        const bool english = c->field == "NAMA_ENG";
        SYSCONFIGGROUPNAME(row, english, english ? row.NAMA_ENG : row.NAMA);
        // FIELDPUT works on the server's current record, so the edited one is made current first.
        s.GOTO(r);
        s.FIELDPUT(s.FIELDPOS("NAMA"), grid::Value(row.NAMA));
        s.FIELDPUT(s.FIELDPOS("NAMA_ENG"), grid::Value(row.NAMA_ENG));
        return true;
    };
    // Del empties a name (the other language's stays); the code and side keep theirs.
    g->ADDKEYCOMMAND({Qt::Key_Delete, Qt::NoModifier, "BROWSERHAPUS", [this] {
                          const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->CURRENTCOLUMN());
                          BARRAYSERVER& s = *OBGROUPS;
                          const uint32_t r = ODCBBROWSER1->CURRENTRECNO();
                          // The range test also covers an empty server, where no record can be
                          // current.
                          if (c && (c->field == "NAMA" || c->field == "NAMA_ENG") && r >= 1 && r <= s.LASTREC()) {
                              s.GOTO(r);
                              s.FIELDPUT(s.FIELDPOS(c->field), grid::Value(std::string()));
                              ODCBBROWSER1->REFRESH();
                          }
                          return 0;
                      }});

    // The six posting accounts: shown with their code and name.
    OBPOSTING = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"KET", 'C', 40, 0}, {"KODE", 'C', 8, 0}, {"NAMA", 'C', 50, 0}, {"ID", 'N', 10, 0}, {"MU", 'C', 3, 0}});
    SYSKONFGRID* p = ODCBBROWSER2;
    // The server's ID field has no column. It travels hidden with its row and is the one value
    // DATASIMPAN stores; code, name and currency are there to be read.
    p->USE(OBPOSTING.get());
    // The roles' descriptions whole: the two profit-and-loss periods differ only in their ends.
    int ketWidth = 140;
    if (QTableView* v = p->view()) {
        const QFontMetrics fm(v->font());
        // Takes the widest description in the session's language plus 12 pixels and not less than
        // 140: a widest text of 170 pixels gives a column of 182.
        for (const SkfPosting& role : kPostings)
            ketWidth = std::max(ketWidth, fm.horizontalAdvance(QString::fromLatin1(en ? role.eng : role.ind)) + 12);
    }
    p->NEWCOLUMNFIELD(en ? "POSTING" : "POSTING", "KET", 1, ketWidth, 1, {}, false, {}, std::nullopt, false);
    // The code is typed or picked in the account-code field with its pick list.
    skf_register_code_editor();
    // The edit class is a name, which is why the editor had to be registered just before.
    p->NEWCOLUMNFIELD("#ACC", "KODE", 1, 56, 2, {}, true)->editClass = "_SLEKODEPERENTRY";
    // The next free place: the name column comes fourth when the currency column is shown and
    // third when it is not.
    int pos = 3;
    // The currency column only where more than one currency is in use.
    if (kvset::area("G_MAUANG") && IS_MULTICUR())
        p->NEWCOLUMNFIELD(en ? "CUR" : "MU", "MU", 2, 36, pos++, {}, false, {}, std::nullopt, false);
    p->NEWCOLUMNFIELD(en ? "ACCOUNT'S NAME" : "NAMA PERKIRAAN", "NAMA", 1, 120, pos, {}, false, {}, std::nullopt,
                      false);
    // A typed code takes the account it names (system accounts allowed) or is refused.
    p->onEdit = [this](int mode) {
        // The hook handles three steps of one edit: mode 2 prepares the code field, mode 3 judges
        // the typed code while it can still be refused, and mode 7 fills the row from the account
        // found.
        const grid::Column* c = ODCBBROWSER2->GETOPENCOLUMN(ODCBBROWSER2->EDITCOLUMN());
        if (!c || c->field != "KODE") return true;
        BARRAYSERVER& s = *OBPOSTING;
        // Null when the cell is edited by something other than the account-code field, and the
        // preparation is then skipped.
        if (_SLEKODEPERENTRY* field = skf_code_field(ODCBBROWSER2->EDITOR())) {
            if (mode == 2) {
                field->ALLOWPERKIRAANSISTEM(true);  // system accounts post too
                field->STARTINITBROWSER(true);
            }
            // The field's last check, when it loses the focus, no longer speaks to the row.
            if (mode == 6) field->STARTINITBROWSER(false);
        }
        if (mode == 3 && ODCBBROWSER2->EDITOR()) {
            const std::string typed = skf_text(ODCBBROWSER2->EDITOR()->value());
            POSTINGACCOUNT account;
            // The answer is the text of the refusal; an empty one means the account was found and
            // stands in the second argument.
            const std::string refusal = SYSCONFIGPOSTINGACCOUNT(typed, account);
            if (!refusal.empty()) {
                BOXERROR(this, refusal);
                return false;
            }
            // Carried over to mode 7, which needs the whole account and not just its code. A
            // refused code has returned above and leaves the earlier value in place.
            pending_ = account;
        }
        if (mode == 7) {
            const uint32_t r = ODCBBROWSER2->EDITRECNO();
            if (r < 1 || r > s.LASTREC()) return true;
            s.GOTO(r);
            s.FIELDPUT(s.FIELDPOS("ID"), grid::Value(rt::Decimal(static_cast<int64_t>(pending_.ID))));
            // The code is written as well, so the row shows it in the account's own form rather
            // than as typed.
            s.FIELDPUT(s.FIELDPOS("KODE"), grid::Value(pending_.KODE));
            s.FIELDPUT(s.FIELDPOS("NAMA"), grid::Value(pending_.NAMA));
            s.FIELDPUT(s.FIELDPOS("MU"), grid::Value(pending_.MATAUANG));
        }
        return true;
    };
    // Del empties a role, which then stores 0.
    p->ADDKEYCOMMAND({Qt::Key_Delete, Qt::NoModifier, "BROWSERHAPUS", [this] {
                          BARRAYSERVER& s = *OBPOSTING;
                          if (s.RECNO() >= 1 && s.RECNO() <= s.LASTREC()) {
                              s.FIELDPUT(s.FIELDPOS("ID"), grid::Value(rt::Decimal(0)));
                              s.FIELDPUT(s.FIELDPOS("KODE"), grid::Value(std::string()));
                              s.FIELDPUT(s.FIELDPOS("NAMA"), grid::Value(std::string()));
                              s.FIELDPUT(s.FIELDPOS("MU"), grid::Value(std::string()));
                              ODCBBROWSER2->REFRESH();
                          }
                          return 0;
                      }});
    _WINSISTEMKONFIGURASI::POSTINIT();
}

void WINSISTEMKONFIGURASI1::DATALOAD() {
    // Without the settings table the page stays as it was built.
    WorkArea* k = kvset::area("G_KONTRO");
    if (!k) return;
    // The settings are read from the first record of G_KONTRO.
    k->goTop();
    ODCNAMA->TEXTVALUE(kvset::trimmed(*k, "NAMA"));
    ODCALAMAT->TEXTVALUE(kvset::trimmed(*k, "ALAMAT"));
    ODCNEGARA->VALUE(Value(kvset::num(*k, "NEGARA")));
    ODCTELEPON->TEXTVALUE(kvset::trimmed(*k, "TELEPON"));
    ODCFAX->TEXTVALUE(kvset::trimmed(*k, "FAX"));
    ODCEMAIL->TEXTVALUE(kvset::trimmed(*k, "EMAIL"));
    ODCWEBSITE->TEXTVALUE(kvset::trimmed(*k, "WEBSITE"));
    ODCPPHBADAN->VALUE(sle::SleValue(rt::Decimal::from_double(kvset::num(*k, "PPH_BADAN"))));
    ODCNOSECARA->VALUE(Value(kvset::num(*k, "NO_SECARA")));
    ODCINPUTCATATAN2->CHECKED(kvset::logical(*k, "INPUT_CAT2"));
    ODCINPUTCATATANMLE->CHECKED(kvset::logical(*k, "INPUT_MLE"));
    ODCINPUTCATATANMLE2->CHECKED(kvset::logical(*k, "INPUT_MLE2"));
    ODCPERSEDIAANBULAN->CHECKED(kvset::logical(*k, "PERS_BULAN"));
    ODCTANGGALTODAY->CHECKED(kvset::logical(*k, "TGL_TODAY"));
    ODCF1721A1GP->CHECKED(kvset::logical(*k, "F1721A1_GP"));

    BARRAYSERVER& s = *OBGROUPS;
    // Emptied first, so a reload does not append the groups a second time.
    s.ZAP();
    // The groups are packed into three texts of the settings record, one for the codes and one for
    // the names in each language; SYSCONFIGGROUPSUNPACK turns them into rows.
    for (const ACCOUNTGROUPROW& r : SYSCONFIGGROUPSUNPACK(kvset::str(*k, "KODE_PER"), kvset::str(*k, "KODE_NAMA"),
                                                          kvset::str(*k, "KODE_NAEN"))) {
        s.APPEND();
        s.FIELDPUT(s.FIELDPOS("KODE"), grid::Value(r.KODE));
        s.FIELDPUT(s.FIELDPOS("DEBET"), grid::Value(r.DEBET));
        s.FIELDPUT(s.FIELDPOS("NAMA"), grid::Value(r.NAMA));
        s.FIELDPUT(s.FIELDPOS("NAMA_ENG"), grid::Value(r.NAMA_ENG));
        // Has no column and is not changed by the edits of this page; GROUPS hands it on to the
        // save as it was loaded.
        s.FIELDPUT(s.FIELDPOS("KODE_SBLM"), grid::Value(r.KODE_SBLM));
    }
    s.GOTOP();
    ODCBBROWSER1->REFRESH();

    BARRAYSERVER& p = *OBPOSTING;
    p.ZAP();
    for (const SkfPosting& role : kPostings) {
        const double id = kvset::num(*k, role.field);
        // Gives the code and name for the stored ID, or two empty texts when the role has no
        // account or the ID is not found.
        const auto [kode, nama] = skf_account(id);
        POSTINGACCOUNT account;
        // A second lookup by code, because skf_account does not return the currency. For an empty
        // role the account keeps its defaults.
        if (!kode.empty()) SYSCONFIGPOSTINGACCOUNT(kode, account);
        p.APPEND();
        p.FIELDPUT(p.FIELDPOS("MU"), grid::Value(account.MATAUANG));
        p.FIELDPUT(p.FIELDPOS("KET"), grid::Value(std::string(kv::english() ? role.eng : role.ind)));
        p.FIELDPUT(p.FIELDPOS("KODE"), grid::Value(kode));
        p.FIELDPUT(p.FIELDPOS("NAMA"), grid::Value(nama));
        // The ID is put as stored even when no account was found for it, so saving an untouched
        // row writes back the same number.
        p.FIELDPUT(p.FIELDPOS("ID"), grid::Value(rt::Decimal::from_double(id)));
    }
    p.GOTOP();
    ODCBBROWSER2->REFRESH();
    CHECKSTATE();
}

void WINSISTEMKONFIGURASI1::CHECKSTATE() {
    // The second setting depends on the first. A disabled box keeps its tick on the screen, and
    // DATASIMPAN stores it as false as long as the first is off.
    if (ODCINPUTCATATAN2->CHECKED())
        ODCINPUTCATATANMLE2->ENABLE();
    else
        ODCINPUTCATATANMLE2->DISABLE();
}

void WINSISTEMKONFIGURASI1::EVENT_CHECKBOX(int controlId) {
    // Of the six boxes just the first changes what is enabled, and its number is IDP1_CHECK.
    if (ISOWNERSHOWN() && controlId == IDP1_CHECK) CHECKSTATE();
    _WINSISTEMKONFIGURASI::EVENT_CHECKBOX(controlId);
}

bool WINSISTEMKONFIGURASI1::ISDATAOK() {
    // A negative result means no code occurs twice. The frame asks this before the save starts, so
    // a refusal leaves the tables as they were.
    if (SYSCONFIGGROUPDUPLICATE(GROUPS()) < 0) return true;
    BOXERROR(this, SYSCONFIGGROUPDUPLICATETEXT());
    return false;
}

// The number behind the chosen entry, 2, 1 or 0, not its position in the list.
int WINSISTEMKONFIGURASI1::NOSECARA() const { return static_cast<int>(ODCNOSECARA->VALUE().number()); }

// Copies the grid's rows in their order, so the save works on its own data and the row server
// stays as shown.
std::vector<ACCOUNTGROUPROW> WINSISTEMKONFIGURASI1::GROUPS() const {
    std::vector<ACCOUNTGROUPROW> rows;
    BARRAYSERVER& s = *OBGROUPS;
    for (uint32_t r = 1; r <= s.LASTREC(); ++r) {
        ACCOUNTGROUPROW g;
        g.KODE = skf_text(s.value_at(r, s.FIELDPOS("KODE")));
        g.DEBET = skf_bool(s.value_at(r, s.FIELDPOS("DEBET")));
        g.NAMA = skf_text(s.value_at(r, s.FIELDPOS("NAMA")));
        g.NAMA_ENG = skf_text(s.value_at(r, s.FIELDPOS("NAMA_ENG")));
        g.KODE_SBLM = skf_text(s.value_at(r, s.FIELDPOS("KODE_SBLM")));
        rows.push_back(g);
    }
    return rows;
}

void WINSISTEMKONFIGURASI1::DATASIMPAN(WorkArea& k) {
    // The three writers pass over a field the table does not have, so a table without one of the
    // newer settings can still be saved.
    const auto put = [&](const char* f, const std::string& v) {
        if (k.fieldPos(f) > 0) k.putString(k.fieldPos(f), v);
    };
    const auto num = [&](const char* f, double v) {
        if (k.fieldPos(f) > 0) k.putNumber(k.fieldPos(f), v);
    };
    const auto flag = [&](const char* f, bool v) {
        if (k.fieldPos(f) > 0) k.putLogical(k.fieldPos(f), v);
    };
    put("NAMA", ODCNAMA->TEXTVALUE());
    // The address without the line breaks before and after its text.
    std::string alamat = ODCALAMAT->TEXTVALUE();
    // Breaks inside the text stay. For \r\nJl. 1\r\nKota\r\n the first kept character is at 2 and
    // the last at 12, which leaves the 11 characters from Jl. 1 to Kota. An address of nothing but
    // breaks finds no such character and is stored empty.
    const size_t from = alamat.find_first_not_of("\r\n");
    const size_t to = alamat.find_last_not_of("\r\n");
    alamat = from == std::string::npos ? std::string() : alamat.substr(from, to - from + 1);
    put("ALAMAT", alamat);
    num("NEGARA", ODCNEGARA->VALUE().number());
    put("TELEPON", ODCTELEPON->TEXTVALUE());
    put("FAX", ODCFAX->TEXTVALUE());
    put("EMAIL", ODCEMAIL->TEXTVALUE());
    put("WEBSITE", ODCWEBSITE->TEXTVALUE());
    num("PPH_BADAN", skf_edit_number(ODCPPHBADAN));
    flag("INPUT_CAT2", ODCINPUTCATATAN2->CHECKED());
    flag("INPUT_MLE", ODCINPUTCATATANMLE->CHECKED());
    // Stored as true when both boxes are ticked, since the second box may be disabled and still
    // show a tick.
    flag("INPUT_MLE2", ODCINPUTCATATAN2->CHECKED() && ODCINPUTCATATANMLE2->CHECKED());
    flag("PERS_BULAN", ODCPERSEDIAANBULAN->CHECKED());
    flag("TGL_TODAY", ODCTANGGALTODAY->CHECKED());
    flag("F1721A1_GP", ODCF1721A1GP->CHECKED());
    BARRAYSERVER& p = *OBPOSTING;
    // Grid rows count from 1 and the role table from 0, hence i + 1. The row count is tested too,
    // so a grid that was not loaded writes nothing.
    for (size_t i = 0; i < 6 && i < p.LASTREC(); ++i)
        num(kPostings[i].field, skf_num(p.value_at(static_cast<uint32_t>(i + 1), p.FIELDPOS("ID"))));
    // NO_SECARA and the groups are stored by the save itself.
}


// ---------------------------------------------------------------- page 2

namespace {

enum : int { IDP2_BASE = 400 };
// Field names of the ten contribution rates. The same index serves the labels below and ODCRATES,
// and the discount's field is the name with _DSC added, such as JKK_DSC.
const char* const kSkfRates[] = {"JKK", "JKM", "JPK_1", "JPK_2", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2"};
const char* const kSkfRateLabels[] = {"JKK :", "JKM :", "JPK *1 :", "JPK *2 :", "JHT *1 :",
                                      "JHT *2 :", "JP *1 :", "JP *2 :", "BPJS *1 :", "BPJS *2 :"};
// The first four belong to the column TK and the last four to the column K. INIT, POSTINIT,
// DATALOAD and DATASIMPAN all use this order as the index of ODCPTKP.
const char* const kSkfPtkp[] = {"PTKP_TK", "PTKP_TK1", "PTKP_TK2", "PTKP_TK3", "PTKP_K0", "PTKP_K1", "PTKP_K2", "PTKP_K3"};

// The number an edit shows: its numeric value, else the digits of its text.
double skf_shown_number(const _SINGLELINEEDIT* e) {
    // The typed value is preferred. The text is the way out when the edit does not give a number.
    const sle::SleValue v = e->VALUE();
    if (v.is_number()) return v.number().to_double();
    // Keeps digits, points and minus signs, so 4,500,000 / bulan loses its commas, blanks and unit
    // and reads as 4500000. A text without such characters counts as 0.
    std::string digits;
    for (char c : e->TEXTVALUE())
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
    return digits.empty() ? 0 : std::atof(digits.c_str());
}

void skf_set_number(_SINGLELINEEDIT* e, double v) { e->VALUE(sle::SleValue(rt::Decimal::from_double(v))); }

}  // namespace

WINSISTEMKONFIGURASI2::WINSISTEMKONFIGURASI2(WINDOW* owner)
    : _WINSISTEMKONFIGURASI(owner, "WinSistemKonfigurasi2") {}

void WINSISTEMKONFIGURASI2::INIT() {
    _WINSISTEMKONFIGURASI::INIT();
    const bool en = kv::english();
    // Numbers are given in the order of creation, so inserting a control shifts those after it.
    // That is why the event handlers of this page compare with CONTROLID() and not with constants.
    int id = IDP2_BASE;
    // Group boxes first: the controls inside them are drawn over them.
    const auto group = [&](int x, int y, int w, int h, const std::string& t) {
        new _GROUPBOX(this, id++, dlu(x, y, w, h), t);
    };
    const auto label = [&](int x, int y, int w, const std::string& t, uint32_t style = 0) {
        new _FIXEDTEXT(this, id++, dlu(x, y + 2, w, 10), t, style);
    };
    const auto plain = [&](int x, int y, int w, const std::string& t) { new FIXEDTEXT(this, id++, dlu(x, y + 2, w, 10), t); };
    const auto edit = [&](int x, int y, int w, uint32_t style = 0) {
        return new _SINGLELINEEDIT(this, id++, dlu(x, y, w, 12), style);
    };
    // Every figure is shown whole at its picture's widest value ("999,99%"; the
    // amounts with their thousands and unit).
    const auto pct = [&](int x, int y) {
        // Percentage edits are handed out as plain edits, so rates and amounts can be kept in
        // vectors of one type and read by the same helpers.
        return static_cast<_SINGLELINEEDIT*>(new _SLEPERCENTAGE(this, id++, dlu(x, y, 40, 12), ws::ES_RIGHT));
    };
    const auto amount = [&](int x, int y, int w) { return edit(x, y, w, ws::ES_RIGHT); };
    const auto npwp = [&](int x, int y, int w) {
        return static_cast<_SINGLELINEEDIT*>(new _SLENPWP(this, id++, dlu(x, y, w, 12), ws::ES_UPPERCASE));
    };

    group(2, 0, 538, 48, {});
    group(2, 48, 408, 124, en ? " Income Tax 21 : " : " PPh pasal 21 : ");
    group(414, 48, 126, 156, " BPJS : ");
    group(2, 172, 408, 34, {});
    group(2, 206, 538, 64, en ? " Signature on SSP/Report/etc : " : " Tanda Tangan pada SSP/Laporan/dsbnya : ");

    // Registration and switches.
    plain(6, 6, 28, "NPP :");
    ODCNPP = edit(36, 6, 90, ws::ES_UPPERCASE);
    plain(130, 6, 30, skf_say("Sejak :", "Since :"));
    ODCNPPSEJAKBULAN = new _CBBULAN(this, id++, dlu(162, 6, 70, 12), "NPPSEJAKBULAN");
    ODCNPPSEJAKTAHUN = edit(234, 6, 32, ws::ES_RIGHT);
    plain(6, 20, 28, "BPJS :");
    ODCBPJS = edit(36, 20, 90, ws::ES_UPPERCASE);
    plain(6, 34, 30, "NPWP :");
    ODCNPWP = npwp(36, 34, 90);
    ODCPKPROUND3 = new _CHECKBOX(this, id++, dlu(310, 21, 226, 10),
                                 skf_say("PKP Tahunan: Hapus 3 digit terakhir", "Yearly PKP: Truncate last 3 digit"));
    ODCEDIT21DES = new _CHECKBOX(this, id++, dlu(310, 35, 226, 10),
                                 skf_say("Desember: Boleh edit PPh 21", "December: Allow edit Tax 21"));
    // Wage caps (0: none): JP before and after its yearly change and the change's month,
    // and BPJS Kesehatan.
    plain(130, 20, 42, skf_say("Batas JP :", "JP Cap :"));
    ODCJPCAP1 = amount(174, 20, 64);
    ODCJPCAP2 = amount(240, 20, 64);
    plain(130, 34, 84, skf_say("JP baru (YYYYMM) :", "New JP (YYYYMM) :"));
    ODCJPCAPBLN = edit(216, 34, 38, ws::ES_RIGHT);
    plain(272, 6, 104, skf_say("Batas BPJS Kesehatan :", "BPJS Health Cap :"));
    ODCBPJSCAP = amount(378, 6, 64);

    // Contribution rates: each rate followed by its discount (the keyboard's order).
    ODCRATES.assign(20, nullptr);
    for (int i = 0; i < 10; ++i) {
        label(418, 60 + 14 * i, 34, kSkfRateLabels[i]);
        ODCRATES[i] = pct(454, 60 + 14 * i);
        ODCRATES[10 + i] = pct(496, 60 + 14 * i);
    }

    // PTKP: the column TK, then the column K.
    label(20, 58, 84, "PTKP - TK/", ws::SS_CENTER);
    label(106, 58, 84, "PTKP - K/", ws::SS_CENTER);
    for (int i = 0; i < 4; ++i) label(6, 72 + 14 * i, 14, std::to_string(i) + " :");
    // The index runs down the left column and then down the right: 5 is beyond the first four, so
    // x is 106, and 5 % 4 is 1, so it stands in the second row at 86.
    for (int i = 0; i < 8; ++i) ODCPTKP.push_back(amount(i < 4 ? 20 : 106, 72 + 14 * (i % 4), 84));

    // Occupational cost and the brackets, row by row (rate, then bound); the first
    // label has room beside the PTKP column for its text in either language.
    label(264, 58, 40, "%", ws::SS_CENTER);
    label(306, 58, 102, en ? "Maximum" : "Maksimum", ws::SS_CENTER);
    label(192, 72, 70, en ? "Cost of Occup :" : "Biaya Jabatan :");
    ODCBIAYAJAB = pct(264, 72);
    ODCMAXBIAYAJAB = amount(306, 72, 102);
    label(194, 86, 44, en ? "% Tax :" : "% Pajak :");
    for (int i = 0; i < 5; ++i) {
        label(248, 86 + 14 * i, 14, std::to_string(i + 1) + ".");
        ODCPPH21.push_back(pct(264, 86 + 14 * i));
        // Five rates but four bounds: the last bracket has no upper limit, so its row gets no
        // amount.
        if (i < 4) ODCMAXPPH21.push_back(amount(306, 86 + 14 * i, 102));
    }
    ODCPPHTER = new _CHECKBOX(this, id++, dlu(6, 157, 360, 10),
                              skf_say("PPh 21 Jan-Nov menggunakan Tarif Efektif Rata-Rata", "Tax 21 Jan-Nov Using TER Rate"));

    // Surcharge without a tax number, and the holiday-allowance switch.
    label(6, 178, 292,
          skf_say("Bagi yang tidak mempunyai NPWP, maka pajak penghasilan ditambah :",
                  "To whom does not have NPWP, the final income tax will be added :"));
    ODCNONNPWP = pct(300, 178);
    label(172, 192, 126, skf_say("PPh 23 tanpa NPWP ditambah :", "Tax 23 without NPWP added :"));
    ODCNONNPWP23 = pct(300, 192);
    // The note stands beside the percentage and is shown or hidden by CHECKNONNPWP23.
    ODCNONNPWP23INFO = new FIXEDTEXT(this, id++, dlu(344, 194, 44, 10), skf_say("UU: 100 %", "Law: 100 %"));
    ODCPPHTHR2 = new _CHECKBOX(this, id++, dlu(6, 192, 166, 10),
                               skf_say("THR PPh Tidak Hitung Lembur+Bonus", "THR Tax Don't Calculate OT+Bonus"));

    // Signatory.
    plain(6, 216, 40, en ? "Location :" : "Daerah :");
    ODCTTDDAERAH = edit(48, 216, 150);
    plain(6, 232, 40, en ? "Name :" : "Nama :");
    ODCTTDNAMA = edit(48, 232, 200);
    label(6, 248, 40, en ? "Position :" : "Jabatan :");
    ODCTTDJABATAN = edit(48, 248, 150);
    plain(290, 216, 30, "NPWP :");
    ODCTTDNPWP = npwp(322, 216, 110);
    OCCTTDPIMPINAN = new _RADIOBUTTON(this, id++, dlu(322, 232, 70, 10), skf_say("Pimpinan", "Director"));
    OCCTTDKUASAWP = new _RADIOBUTTON(this, id++, dlu(396, 232, 120, 10), skf_say("Kuasa WP", "Authority Taxpayer"));
}

void WINSISTEMKONFIGURASI2::POSTINIT() {
    // The amounts show their unit after the number: PTKP and the occupational-cost
    // ceiling per month, the bracket bounds per year. Pictures and limits follow the
    // table's fields, so a wider field widens its edit.
    ODCNPPSEJAKTAHUN->PICTURE("9999");
    const _RANGE years(Value(1900.0), Value(2999.0));
    ODCNPPSEJAKTAHUN->SLERANGE(&years);
    if (kvset::area("G_KONTRO")) {
        const bool en = kv::english();
        // VOFIELDPICTURE is given a field name without a table, so G_KONTRO has to be the selected
        // work area while the pictures are fetched.
        ALIASSELECT sel("G_KONTRO");
        const std::string month = std::string(" / ") + (en ? "month" : "bulan");
        const std::string year = std::string(" / ") + (en ? "year" : "tahun");
        // The unit becomes part of the picture and so of the shown text; skf_shown_number drops it
        // again when it has to read that text.
        for (int i = 0; i < 8; ++i) ODCPTKP[i]->PICTURE(VOFIELDPICTURE(kSkfPtkp[i]) + month);
        ODCMAXBIAYAJAB->PICTURE(VOFIELDPICTURE("MAX_B_JAB") + month);
        for (int i = 0; i < 4; ++i)
            ODCMAXPPH21[i]->PICTURE(VOFIELDPICTURE("MAX_PPH_" + std::to_string(i + 1)) + year);
        // The wage caps in whole rupiah with their thousands, the month as YYYYMM.
        ODCJPCAP1->PICTURE(VOFIELDPICTURE("JP_CAP_1"));
        ODCJPCAP2->PICTURE(VOFIELDPICTURE("JP_CAP_2"));
        ODCBPJSCAP->PICTURE(VOFIELDPICTURE("BPJS_CAP"));
        ODCJPCAPBLN->PICTURE("999999");
    }
    if (WorkArea* k = kvset::area("G_KONTRO")) {
        // Text limits follow the field lengths, as on the first page.
        ODCNPP->TEXTLIMIT(kvset::field_len(*k, "NPP"));
        ODCBPJS->TEXTLIMIT(kvset::field_len(*k, "BPJS"));
        ODCTTDNAMA->TEXTLIMIT(kvset::field_len(*k, "TTD"));
        ODCTTDJABATAN->TEXTLIMIT(kvset::field_len(*k, "TTD_JAB"));
        ODCTTDDAERAH->TEXTLIMIT(kvset::field_len(*k, "TTD_DAERAH"));
    }
    _WINSISTEMKONFIGURASI::POSTINIT();
}

void WINSISTEMKONFIGURASI2::DATALOAD() {
    WorkArea* k = kvset::area("G_KONTRO");
    if (!k) return;
    k->goTop();
    ODCNPP->TEXTVALUE(rt::alltrim(kvset::str(*k, "NPP")));
    ODCBPJS->TEXTVALUE(rt::alltrim(kvset::str(*k, "BPJS")));
    ODCNPWP->TEXTVALUE(rt::alltrim(kvset::str(*k, "NPWP")));
    ODCTTDNAMA->TEXTVALUE(rt::alltrim(kvset::str(*k, "TTD")));
    ODCTTDNPWP->TEXTVALUE(rt::alltrim(kvset::str(*k, "TTD_NPWP")));
    ODCTTDJABATAN->TEXTVALUE(rt::alltrim(kvset::str(*k, "TTD_JAB")));
    ODCTTDDAERAH->TEXTVALUE(rt::alltrim(kvset::str(*k, "TTD_DAERAH")));
    // One text field holds the starting year and month together; the parser splits it for the two
    // controls.
    const auto [year, month] = SYSCONFIGNPPSEJAKPARSE(kvset::str(*k, "NPP_SEJAK"));
    ODCNPPSEJAKBULAN->VALUE(Value(static_cast<double>(month)));
    skf_set_number(ODCNPPSEJAKTAHUN, year);
    for (int i = 0; i < 10; ++i) {
        // A rate and its discount share the index, with 10 between them, exactly as INIT placed
        // them.
        skf_set_number(ODCRATES[i], kvset::num(*k, kSkfRates[i]));
        skf_set_number(ODCRATES[10 + i], kvset::num(*k, std::string(kSkfRates[i]) + "_DSC"));
    }
    for (int i = 0; i < 8; ++i) skf_set_number(ODCPTKP[i], kvset::num(*k, kSkfPtkp[i]));
    skf_set_number(ODCBIAYAJAB, kvset::num(*k, "B_JAB"));
    skf_set_number(ODCMAXBIAYAJAB, kvset::num(*k, "MAX_B_JAB"));
    for (int i = 0; i < 5; ++i) skf_set_number(ODCPPH21[i], kvset::num(*k, "PPH21_" + std::to_string(i + 1)));
    for (int i = 0; i < 4; ++i) skf_set_number(ODCMAXPPH21[i], kvset::num(*k, "MAX_PPH_" + std::to_string(i + 1)));
    skf_set_number(ODCNONNPWP, kvset::num(*k, "PPH_NPWPEX"));
    skf_set_number(ODCNONNPWP23, kvset::num(*k, "PPH23_NPW"));
    // Called here as well, so the note is right after loading whether or not setting the number
    // raised a change event.
    CHECKNONNPWP23();
    skf_set_number(ODCJPCAP1, kvset::num(*k, "JP_CAP_1"));
    skf_set_number(ODCJPCAP2, kvset::num(*k, "JP_CAP_2"));
    skf_set_number(ODCJPCAPBLN, kvset::num(*k, "JP_CAP_BLN"));
    skf_set_number(ODCBPJSCAP, kvset::num(*k, "BPJS_CAP"));
    ODCPKPROUND3->CHECKED(kvset::logical(*k, "ROUND_PKP"));
    ODCEDIT21DES->CHECKED(kvset::logical(*k, "EDIT_21DES"));
    ODCPPHTHR2->CHECKED(kvset::logical(*k, "PPH_THR2"));
    ODCPPHTER->CHECKED(kvset::logical(*k, "PPH_TER"));
    // One stored flag drives both radio buttons, set to opposite values so that exactly one of
    // them is on.
    const bool kuasa = kvset::logical(*k, "TTD_KUASA");
    OCCTTDPIMPINAN->VALUE(!kuasa);
    OCCTTDKUASAWP->VALUE(kuasa);
}

void WINSISTEMKONFIGURASI2::CHECKSTATE() {
    std::array<double, 5> rates{};
    std::array<double, 4> bounds{};
    // Read through skf_shown_number, so the check also works on text that is still being typed.
    for (int i = 0; i < 5; ++i) rates[i] = skf_shown_number(ODCPPH21[i]);
    for (int i = 0; i < 4; ++i) bounds[i] = skf_shown_number(ODCMAXPPH21[i]);
    // The rule answers with flags: whether the ceiling of the occupational cost is open, and which
    // rates and bounds are. The calls below just carry them over to the edits.
    const PPH21CHAIN c = SYSCONFIGPPH21CHAIN(skf_shown_number(ODCBIAYAJAB), rates, bounds);
    const auto set = [](_SINGLELINEEDIT* e, bool on) {
        if (on)
            e->ENABLE();
        else
            e->DISABLE();
    };
    set(ODCMAXBIAYAJAB, c.MAXBJAB);
    // Starts at 1: the first rate is not touched here and stays open, since the chain has to begin
    // somewhere.
    for (int i = 1; i < 5; ++i) set(ODCPPH21[i], c.RATE[i]);
    for (int i = 0; i < 4; ++i) set(ODCMAXPPH21[i], c.BOUND[i]);
}

void WINSISTEMKONFIGURASI2::CHECKNONNPWP23() {
    // An upgraded data set keeps the PPh 21 percentage it used for PPh 23 until the
    // user corrects it: the law's figure is shown beside any other.
    if (!ODCNONNPWP23 || !ODCNONNPWP23INFO) return;
    // An exact comparison is enough, as 100 has an exact form in a double. At 100 the note would
    // only repeat the entry and is hidden; at 20, say, it appears.
    if (skf_shown_number(ODCNONNPWP23) == 100.0) ODCNONNPWP23INFO->HIDE();
    else ODCNONNPWP23INFO->SHOW();
}

void WINSISTEMKONFIGURASI2::EVENT_EDITCHANGE(int controlId) {
    // Not tied to the page being shown, unlike the chain check below, so the note follows the
    // value at other times too.
    if (ODCNONNPWP23 && controlId == ODCNONNPWP23->CONTROLID()) CHECKNONNPWP23();
    const auto among = [controlId](const std::vector<_SINGLELINEEDIT*>& v) {
        for (const auto* e : v)
            if (e->CONTROLID() == controlId) return true;
        return false;
    };
    // The tests for a shown page and frame come first, so ODCBIAYAJAB is not read before INIT has
    // set it. Only the entries that feed the chain lead to a new check.
    if (SHOWN() && ISOWNERSHOWN() &&
        (controlId == ODCBIAYAJAB->CONTROLID() || among(ODCPPH21) || among(ODCMAXPPH21)))
        CHECKSTATE();
    _WINSISTEMKONFIGURASI::EVENT_EDITCHANGE(controlId);
}

void WINSISTEMKONFIGURASI2::DATASIMPAN(WorkArea& k) {
    // These writers skip a field the table lacks, like those of the first page.
    const auto put = [&](const std::string& f, const std::string& v) {
        if (k.fieldPos(f) > 0) k.putString(k.fieldPos(f), v);
    };
    const auto num = [&](const std::string& f, double v) {
        if (k.fieldPos(f) > 0) k.putNumber(k.fieldPos(f), v);
    };
    const auto flag = [&](const std::string& f, bool v) {
        if (k.fieldPos(f) > 0) k.putLogical(k.fieldPos(f), v);
    };
    // A disabled entry keeps what it shows and is stored as 0.
    const auto shown = [](const _SINGLELINEEDIT* e) { return e->ISENABLE() ? skf_shown_number(e) : 0.0; };
    put("NPP", ODCNPP->TEXTVALUE());
    // An empty year reads as 0, and the clamp below makes it 1900; 3050 would become 2999. The
    // stored text thus keeps a year of four digits.
    const int year = static_cast<int>(skf_shown_number(ODCNPPSEJAKTAHUN));
    put("NPP_SEJAK", SYSCONFIGNPPSEJAK(std::clamp(year, 1900, 2999),
                                       static_cast<int>(ODCNPPSEJAKBULAN->VALUE().number())));
    put("BPJS", ODCBPJS->TEXTVALUE());
    put("NPWP", ODCNPWP->TEXTVALUE());
    for (int i = 0; i < 10; ++i) num(kSkfRates[i], skf_shown_number(ODCRATES[i]));
    for (int i = 0; i < 10; ++i) num(std::string(kSkfRates[i]) + "_DSC", skf_shown_number(ODCRATES[10 + i]));
    for (int i = 0; i < 8; ++i) num(kSkfPtkp[i], skf_shown_number(ODCPTKP[i]));
    num("B_JAB", skf_shown_number(ODCBIAYAJAB));
    // The ceiling depends on the cost rate: when CHECKSTATE has disabled it, 0 is stored and the
    // shown figure is left on the screen.
    num("MAX_B_JAB", shown(ODCMAXBIAYAJAB));
    // Fields count from 1 and the edits from 0, so ODCPPH21[0] goes to PPH21_1. A closed bracket
    // is stored as 0 whatever it shows.
    for (int i = 0; i < 5; ++i) num("PPH21_" + std::to_string(i + 1), shown(ODCPPH21[i]));
    for (int i = 0; i < 4; ++i) num("MAX_PPH_" + std::to_string(i + 1), shown(ODCMAXPPH21[i]));
    flag("ROUND_PKP", ODCPKPROUND3->CHECKED());
    flag("PPH_THR2", ODCPPHTHR2->CHECKED());
    flag("EDIT_21DES", ODCEDIT21DES->CHECKED());
    flag("PPH_TER", ODCPPHTER->CHECKED());
    num("PPH_NPWPEX", skf_shown_number(ODCNONNPWP));
    num("PPH23_NPW", skf_shown_number(ODCNONNPWP23));
    // A negative cap is stored as 0, the value for no cap. The same holds for the second cap and
    // for BPJS_CAP.
    num("JP_CAP_1", std::max(0.0, skf_shown_number(ODCJPCAP1)));
    num("JP_CAP_2", std::max(0.0, skf_shown_number(ODCJPCAP2)));
    // Keeps the number within the six digits of YYYYMM: 202503 passes unchanged and a negative
    // number becomes 0.
    num("JP_CAP_BLN", std::clamp(skf_shown_number(ODCJPCAPBLN), 0.0, 999999.0));
    num("BPJS_CAP", std::max(0.0, skf_shown_number(ODCBPJSCAP)));
    put("TTD", ODCTTDNAMA->TEXTVALUE());
    put("TTD_NPWP", ODCTTDNPWP->TEXTVALUE());
    put("TTD_JAB", ODCTTDJABATAN->TEXTVALUE());
    put("TTD_DAERAH", ODCTTDDAERAH->TEXTVALUE());
    // Derived from the other radio button: the flag is true whenever Pimpinan is not chosen, the
    // reverse of what DATALOAD does with it.
    flag("TTD_KUASA", !OCCTTDPIMPINAN->VALUE());
}

// ---------------------------------------------------------------- page 3

WINSISTEMKONFIGURASI3::WINSISTEMKONFIGURASI3(WINDOW* owner)
    : _WINSISTEMKONFIGURASI(owner, "WinSistemKonfigurasi3") {}

void WINSISTEMKONFIGURASI3::INIT() {
    _WINSISTEMKONFIGURASI::INIT();
    const bool en = kv::english();
    // The four group boxes frame their rows (created first: the rows are drawn over them).
    new _GROUPBOX(this, IDP3_GROUP, dlu(2, 2, 246, 60),
                  en ? " Tax Article 4 (Penghasilan Tertentu Lainnya) : " : " PPh pasal 4 Penghasilan Tertentu Lainnya : ");
    new _GROUPBOX(this, IDP3_GROUP + 1, dlu(2, 66, 246, 74), en ? " Tax Article 23 (Jasa Lainnya) : " : " PPh 23 Jasa Lainnya : ");
    new _GROUPBOX(this, IDP3_GROUP + 2, dlu(254, 2, 246, 90), en ? " Allowance : " : " Tunjangan : ");
    new _GROUPBOX(this, IDP3_GROUP + 3, dlu(254, 100, 246, 62), en ? " Deduction : " : " Potongan : ");
    for (int i = 0; i < 3; ++i) {
        new _FIXEDTEXT(this, IDP3_LABEL + i, dlu(8, 18 + 14 * i, 12, 10), std::to_string(i + 1) + ".");
        ODCSSP4.push_back(new _SINGLELINEEDIT(this, IDP3_SSP4 + i, dlu(22, 16 + 14 * i, 200, 12)));
    }
    for (int i = 0; i < 4; ++i) {
        new _FIXEDTEXT(this, IDP3_LABEL + 3 + i, dlu(8, 82 + 14 * i, 12, 10), std::to_string(i + 1) + ".");
        ODCSSP23.push_back(new _SINGLELINEEDIT(this, IDP3_SSP23 + i, dlu(22, 80 + 14 * i, 200, 12)));
    }
    for (int i = 0; i < 5; ++i) {
        // Name and box of a row are made together under one index; skf_apply_chain relies on that
        // pairing when it enables or disables them.
        ODCTUNJ.push_back(new _SINGLELINEEDIT(this, IDP3_TUNJ + i, dlu(260, 16 + 14 * i, 130, 12)));
        ODCTUNJNATURA.push_back(
            new _CHECKBOX(this, IDP3_NATURA + i, dlu(396, 17 + 14 * i, 90, 10), en ? "Natura Tax" : "PPh Natura"));
    }
    for (int i = 0; i < 3; ++i) {
        ODCPOT.push_back(new _SINGLELINEEDIT(this, IDP3_POT + i, dlu(260, 114 + 14 * i, 130, 12)));
        ODCPOTNONPJK.push_back(
            new _CHECKBOX(this, IDP3_NONPJK + i, dlu(396, 115 + 14 * i, 90, 10), en ? "Exclude Tax" : "Diluar PPh"));
    }
    // The proposed rates of the final-tax slips, three columns of ten.
    new _GROUPBOX(this, IDP3_TARIF4, dlu(2, 163, 538, 100),
                  en ? " Tax Article 4(2) Final, proposed rates : " : " Tarif usulan PPh Pasal 4(2) Final : ");
    // Captions and edits take turns in this run of numbers, so an edit's number does not give its
    // rate; the place in ODCTARIF4 does.
    int id = IDP3_TARIF4 + 1;
    const auto& rates = SLIP4RATES();
    // Goes one step past the rates on purpose: the extra place holds the limit for cooperatives,
    // so it follows the last rate directly.
    for (size_t i = 0; i <= rates.size(); ++i) {
        // Ten places to a column: for i = 23 the column is 2 and the row 3, which gives x = 360
        // and y = 198.
        const int x = 8 + 176 * static_cast<int>(i / 10), y = 171 + 9 * static_cast<int>(i % 10);
        const bool last = i == rates.size();
        const std::string caption = last ? (en ? "Cooperative free up to" : "Koperasi bebas s/d")
                                         : std::string(en ? rates[i].captionEn : rates[i].captionId);
        new _FIXEDTEXT(this, id++, dlu(x, y + 1, 112, 9), caption);
        if (last) {
            ODCKOPBATAS4 = new _SINGLELINEEDIT(this, id++, dlu(x + 112, y, 56, 9), ws::ES_RIGHT);
            ODCKOPBATAS4->PICTURE("999,999,999");
        } else {
            // Appended in the order of SLIP4RATES, so the same index finds the rate's field when
            // loading and saving.
            ODCTARIF4.push_back(new _SLEPERCENTAGE(this, id++, dlu(x + 112, y, 40, 9), ws::ES_RIGHT));
        }
    }
}

void WINSISTEMKONFIGURASI3::POSTINIT() {
    if (WorkArea* k = kvset::area("G_KONTRO")) {
        const char* ssp4[] = {"SSP_04_21", "SSP_04_22", "SSP_04_23"};
        const char* ssp23[] = {"SSP_23_09", "SSP_23_10", "SSP_23_11", "SSP_23_12"};
        for (int i = 0; i < 3; ++i) ODCSSP4[i]->TEXTLIMIT(kvset::field_len(*k, ssp4[i]));
        for (int i = 0; i < 4; ++i) ODCSSP23[i]->TEXTLIMIT(kvset::field_len(*k, ssp23[i]));
        // The fields are numbered from 01, so index 0 takes its limit from TUNJ_01.
        for (int i = 0; i < 5; ++i) ODCTUNJ[i]->TEXTLIMIT(kvset::field_len(*k, "TUNJ_0" + std::to_string(i + 1)));
        for (int i = 0; i < 3; ++i) ODCPOT[i]->TEXTLIMIT(kvset::field_len(*k, "POT_0" + std::to_string(i + 1)));
    }
    _WINSISTEMKONFIGURASI::POSTINIT();
}

namespace {

// Field names in the order of the edits; DATALOAD and DATASIMPAN must walk the same list or the
// texts would change places.
const char* const kSkfSsp4[] = {"SSP_04_21", "SSP_04_22", "SSP_04_23"};
const char* const kSkfSsp23[] = {"SSP_23_09", "SSP_23_10", "SSP_23_11", "SSP_23_12"};

std::vector<std::string> skf_texts(const std::vector<_SINGLELINEEDIT*>& edits) {
    std::vector<std::string> v;
    for (const auto* e : edits) v.push_back(e->TEXTVALUE());
    return v;
}

void skf_apply_chain(const std::vector<_SINGLELINEEDIT*>& edits, const std::vector<_CHECKBOX*>& boxes) {
    // SYSCONFIGNAMECHAIN looks at the names as they stand now and gives one flag for each entry.
    const std::vector<bool> on = SYSCONFIGNAMECHAIN(skf_texts(edits));
    // Entry 0 is left as it is, so a chain can be started from empty. From 1 on, the box follows
    // its name, as a tick without a name would mean nothing.
    for (size_t i = 1; i < edits.size(); ++i) {
        if (on[i]) {
            edits[i]->ENABLE();
            boxes[i]->ENABLE();
        } else {
            edits[i]->DISABLE();
            boxes[i]->DISABLE();
        }
    }
}

}  // namespace

void WINSISTEMKONFIGURASI3::DATALOAD() {
    WorkArea* k = kvset::area("G_KONTRO");
    if (!k) return;
    k->goTop();
    for (int i = 0; i < 3; ++i) ODCSSP4[i]->TEXTVALUE(kvset::trimmed(*k, kSkfSsp4[i]));
    for (int i = 0; i < 4; ++i) ODCSSP23[i]->TEXTVALUE(kvset::trimmed(*k, kSkfSsp23[i]));
    // The ticks of a group are packed into one text field. The count passed along, 5 here and 3
    // below, is the number of boxes the loops then read.
    const auto natura = SYSCONFIGFLAGSUNPACK(kvset::str(*k, "TUNJ_NATUR"), 5);
    const auto nonpjk = SYSCONFIGFLAGSUNPACK(kvset::str(*k, "POT_NONPJK"), 3);
    for (int i = 0; i < 5; ++i) {
        ODCTUNJ[i]->TEXTVALUE(kvset::trimmed(*k, "TUNJ_0" + std::to_string(i + 1)));
        ODCTUNJNATURA[i]->CHECKED(natura[i]);
    }
    for (int i = 0; i < 3; ++i) {
        ODCPOT[i]->TEXTVALUE(kvset::trimmed(*k, "POT_0" + std::to_string(i + 1)));
        ODCPOTNONPJK[i]->CHECKED(nonpjk[i]);
    }
    const auto& rates = SLIP4RATES();
    // A table without the field shows the built-in proposal instead. The seeds are held in
    // hundredths of a percent, so a seed of 250 would show as 2.50.
    for (size_t i = 0; i < rates.size(); ++i)
        skf_set_number(ODCTARIF4[i], k->fieldPos(rates[i].field) > 0 ? kvset::num(*k, rates[i].field)
                                                                     : double(rates[i].seed) / 100.0);
    // The limit falls back to its seed in the same way, but as a whole amount that is not divided.
    skf_set_number(ODCKOPBATAS4, k->fieldPos(SLIP4KOPBATASFIELD) > 0 ? kvset::num(*k, SLIP4KOPBATASFIELD)
                                                                     : double(SLIP4KOPBATASSEED));
}

void WINSISTEMKONFIGURASI3::CHECKSTATE() {
    // Allowances and deductions are two separate chains; a gap in one does not close entries of
    // the other.
    skf_apply_chain(ODCTUNJ, ODCTUNJNATURA);
    skf_apply_chain(ODCPOT, ODCPOTNONPJK);
}

void WINSISTEMKONFIGURASI3::EVENT_EDITCHANGE(int controlId) {
    // The last entry of each chain is left out, since no entry follows that it could open: 330 to
    // 333 and 350 to 351 are tested, 334 and 352 are not.
    const bool chained = (controlId >= IDP3_TUNJ && controlId < IDP3_TUNJ + 4) ||
                         (controlId >= IDP3_POT && controlId < IDP3_POT + 2);
    if (SHOWN() && ISOWNERSHOWN() && chained) CHECKSTATE();
    _WINSISTEMKONFIGURASI::EVENT_EDITCHANGE(controlId);
}

void WINSISTEMKONFIGURASI3::DATASIMPAN(WorkArea& k) {
    const auto put = [&](const std::string& f, const std::string& v) {
        if (k.fieldPos(f) > 0) k.putString(k.fieldPos(f), v);
    };
    for (int i = 0; i < 3; ++i) put(kSkfSsp4[i], ODCSSP4[i]->TEXTVALUE());
    for (int i = 0; i < 4; ++i) put(kSkfSsp23[i], ODCSSP23[i]->TEXTVALUE());
    // A disabled entry keeps what it shows and is stored empty.
    std::vector<bool> ticked, enabled;
    for (int i = 0; i < 5; ++i) {
        put("TUNJ_0" + std::to_string(i + 1), ODCTUNJ[i]->ISENABLE() ? ODCTUNJ[i]->TEXTVALUE() : std::string());
        ticked.push_back(ODCTUNJNATURA[i]->CHECKED());
        // The state is collected beside the tick because a disabled box may still show one; the
        // packing gets both lists.
        enabled.push_back(ODCTUNJNATURA[i]->ISENABLE());
    }
    put("TUNJ_NATUR", SYSCONFIGFLAGSPACK(ticked, enabled));
    // The lists are used again for the deductions. Without clearing them the five allowance flags
    // would come first in the packed text.
    ticked.clear();
    enabled.clear();
    for (int i = 0; i < 3; ++i) {
        put("POT_0" + std::to_string(i + 1), ODCPOT[i]->ISENABLE() ? ODCPOT[i]->TEXTVALUE() : std::string());
        ticked.push_back(ODCPOTNONPJK[i]->CHECKED());
        enabled.push_back(ODCPOTNONPJK[i]->ISENABLE());
    }
    put("POT_NONPJK", SYSCONFIGFLAGSPACK(ticked, enabled));
    const auto num = [&](const std::string& f, double v) {
        if (k.fieldPos(f) > 0) k.putNumber(k.fieldPos(f), v);
    };
    const auto& rates = SLIP4RATES();
    // Percentages are held between 0 and 100 before they are stored, so a typed 250 becomes 100.
    for (size_t i = 0; i < rates.size(); ++i) num(rates[i].field, std::clamp(skf_shown_number(ODCTARIF4[i]), 0.0, 100.0));
    num(SLIP4KOPBATASFIELD, std::clamp(skf_shown_number(ODCKOPBATAS4), 0.0, 999999999999.0));
}


// ---------------------------------------------------------------- page 4

std::vector<std::pair<std::string, int>> LIST_PTKP_PPHTER() {
    // Each label goes with the code the rate table stores. The codes do not follow the shown order
    // (K/0 to K/3 are 2 to 5, TK/1 to TK/3 are 6 to 8), so entries may be moved in this list but
    // their codes must stay.
    return {{"TK/0", 1}, {"TK/1", 6}, {"TK/2", 7}, {"TK/3", 8}, {"K/0", 2}, {"K/1", 3}, {"K/2", 4}, {"K/3", 5}};
}

namespace {

enum : int { IDP4_INFO = 100, IDP4_BULAN = 101, IDP4_PTKP = 102, IDP4_GRID = 103 };

// The rate menu: add, the copy of the active rate table in months 2 to 11, delete.
class BROWSERPPHTER : public _CONTEXTMENU {
public:
    explicit BROWSERPPHTER(int activeMonth) : _CONTEXTMENU("BROWSERPPHTER") {
        const bool en = kv::english();
        auto popup = std::make_unique<_CONTEXTMENU>();
        // The names in these labels are the keys that POSTINIT puts into the grid's commands map,
        // so the two must agree.
        popup->APPENDITEM(9101, ::HYPERLABEL{"BROWSERTAMBAH", en ? "&New Data\tINS" : "&Tambah Data\tINS", "", ""});
        popup->APPENDITEM(-1);
        // The month is taken when the menu is made, once in POSTINIT. For months 1 and 12, and for
        // 0 when no settings are loaded, the copy entry is left out.
        if (activeMonth > 1 && activeMonth < 12) {
            popup->APPENDITEM(9102, ::HYPERLABEL{"BROWSERTAMBAHCOPY",
                                                 en ? "New Data Copy All From Activated Rate"
                                                    : "Tambah Data Copy Dari Tarif Yang Aktif Saat Ini",
                                                 "", ""});
            popup->APPENDITEM(-1);
        }
        popup->APPENDITEM(9103, ::HYPERLABEL{"BROWSERHAPUS", en ? "Dele&te Data\tDEL" : "&Hapus Data\tDEL", "", ""});
        APPENDSUBMENU("BrowserPPhTER", std::move(popup));
    }
};

}  // namespace

WINSISTEMKONFIGURASI4::WINSISTEMKONFIGURASI4(WINDOW* owner)
    : _WINSISTEMKONFIGURASI(owner, "WinSistemKonfigurasi4") {}
WINSISTEMKONFIGURASI4::~WINSISTEMKONFIGURASI4() {
    skf_drop_grid(ODCBBROWSER1);
    // Runs even if the frame did not close the table before. When it is closed already, TABLECLOSE
    // finds no area and does nothing.
    TABLECLOSE();
}

int WINSISTEMKONFIGURASI4::activeMonth() const {
    const DBKONTRO* k = dbkontro_current();
    // 0 stands for no settings loaded.
    return k ? k->WAKTIFBULAN : 0;
}

void WINSISTEMKONFIGURASI4::INIT() {
    _WINSISTEMKONFIGURASI::INIT();
    ODCINFOTEXT = new _FIXEDTEXT(this, IDP4_INFO, dlu(2, 2, 499, 25),
                                 skf_say("T A R I F   P P H   2 1   B U L A N A N", "INCOME TAX 21 MONTHLY RATE"));
    ODCBULAN = new _CBBULAN(this, IDP4_BULAN, dlu(2, 29, 152, 12), "BULAN");
    ODCPTKP = new _COMBOBOX(this, IDP4_PTKP, dlu(2, 44, 152, 12), "PTKP");
    ODCBBROWSER1 = new SYSKONFGRID(this, IDP4_GRID, dlu(157, 29, 344, 239));
    // The same three names are also bound in the grid's commands map and, for adding and deleting,
    // to Ins and Del in POSTINIT, so window, menu and keyboard end in the same methods.
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERTAMBAHCOPY", [this] { BROWSERTAMBAHCOPY(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
}

void WINSISTEMKONFIGURASI4::POSTINIT() {
    _WINSISTEMKONFIGURASI::POSTINIT();
    const bool en = kv::english();
    // Opened here when it is not open yet. It may still be missing afterwards, which is why the
    // methods of this page test the area before use.
    if (!kvset::area("G_PPHTER")) DBPPHTEROPEN();
    for (const auto& [label, code] : LIST_PTKP_PPHTER()) ODCPTKP->ADDITEM(label, Value(static_cast<double>(code)));
    // Code 1 is TK/0, the first entry of the list.
    ODCPTKP->VALUE(Value(1.0));
    WorkArea* t = kvset::area("G_PPHTER");
    // The month shown first is worked out from the table and the active month; without a table it
    // is the active month itself.
    ODCBULAN->VALUE(Value(static_cast<double>(t ? SYSCONFIGTEROPENMONTH(*t, activeMonth()) : activeMonth())));

    OBRATES = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"BULAN", 'N', 2, 0}, {"PTKP", 'N', 2, 0}, {"BATAS_1", 'N', 12, 0}, {"BATAS_2", 'N', 12, 0},
        {"TARIF", 'N', 6, 2}, {"RECORD", 'N', 9, 0}});
    SYSKONFGRID* g = ODCBBROWSER1;
    g->USE(OBRATES.get());
    g->NEWCOLUMNAUTONO(1, 40);
    BARRAYSERVER* srv = OBRATES.get();
    // The server holds the month as a number and this column turns it into its name. A record out
    // of range counts as 0 and gives an empty cell unless the list has an entry for 0.
    g->NEWCOLUMN("BULAN", en ? "Month" : "Bulan",
                 [srv](grid::GridServer&, uint32_t recno) -> grid::Value {
                     const int m = recno >= 1 && recno <= srv->LASTREC()
                                       ? static_cast<int>(skf_num(srv->value_at(recno, srv->FIELDPOS("BULAN"))))
                                       : 0;
                     for (const auto& [name, value] : LIST_BULAN())
                         if (value == m) return grid::Value(name);
                     return grid::Value(std::string());
                 },
                 2, 80, 2, 'C', false);
    // Works like the month column, with the code looked up in LIST_PTKP_PPHTER: 6 is shown as
    // TK/1.
    g->NEWCOLUMN("PTKP", "PTKP",
                 [srv](grid::GridServer&, uint32_t recno) -> grid::Value {
                     const int c = recno >= 1 && recno <= srv->LASTREC()
                                       ? static_cast<int>(skf_num(srv->value_at(recno, srv->FIELDPOS("PTKP"))))
                                       : 0;
                     for (const auto& [label, code] : LIST_PTKP_PPHTER())
                         if (code == c) return grid::Value(label);
                     return grid::Value(std::string());
                 },
                 2, 100, 3, 'C', false);
    g->NEWCOLUMNFIELD(en ? "From" : "Dari", "BATAS_1", 1, 100, 4, {}, true, "999,999,999,999");
    g->NEWCOLUMNFIELD(en ? "To" : "s/d", "BATAS_2", 1, 100, 5, {}, true, "999,999,999,999");
    g->NEWCOLUMNFIELD(en ? "Rate" : "Tarif", "TARIF", 1, 60, 6, {}, true, "999.99%");
    // Only the active month is edited; a typed bound or rate that breaks the chain is
    // refused and the cell shows the stored value again.
    g->onEdit = [this](int mode) {
        // Mode 1 asks whether the cell may be edited at all; for a month other than the active one
        // the answer is no, and the rates can just be looked at.
        if (mode == 1) return WBULAN == activeMonth();
        if (mode == 7) {
            // The reload waits for the next turn of the event loop, because SETFILTER empties the
            // row server and the grid is still in the middle of storing into it. With the page's
            // widget as context the call is dropped if the page is gone by then.
            if (!storeCurrent()) QTimer::singleShot(0, qwidget(), [this] { SETFILTER(); });
        }
        return true;
    };
    g->commands["BROWSERTAMBAH"] = [this] { BROWSERTAMBAH(); };
    g->commands["BROWSERTAMBAHCOPY"] = [this] { BROWSERTAMBAHCOPY(); };
    g->commands["BROWSERHAPUS"] = [this] { BROWSERHAPUS(); };
    g->SETCONTEXTMENU(2, std::make_unique<BROWSERPPHTER>(activeMonth()));
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    // Last, because it needs the row server, the columns and the chosen month and status.
    SETFILTER();
}

void WINSISTEMKONFIGURASI4::EVENT_COMBOBOX(int controlId) {
    // POSTINIT sets both boxes before OBRATES exists. The test for a shown page keeps an event
    // from that moment away from SETFILTER, which uses the row server without a check.
    if (SHOWN() && (controlId == IDP4_BULAN || controlId == IDP4_PTKP)) SETFILTER();
    _WINSISTEMKONFIGURASI::EVENT_COMBOBOX(controlId);
}

void WINSISTEMKONFIGURASI4::SETFILTER() {
    // The choice is kept in WBULAN and WPTKP, and adding a rate uses these rather than the boxes,
    // so a new record belongs to the rows on view.
    WBULAN = static_cast<int>(ODCBULAN->VALUE().number());
    WPTKP = static_cast<int>(ODCPTKP->VALUE().number());
    BARRAYSERVER& s = *OBRATES;
    // The rows are rebuilt from the table each time, which also throws away a typed value that was
    // refused.
    s.ZAP();
    if (WorkArea* t = kvset::area("G_PPHTER")) {
        for (const TERRECORD& r : SYSCONFIGTERROWS(*t, WBULAN, WPTKP)) {
            s.APPEND();
            s.FIELDPUT(s.FIELDPOS("BULAN"), grid::Value(rt::Decimal(WBULAN)));
            s.FIELDPUT(s.FIELDPOS("PTKP"), grid::Value(rt::Decimal(WPTKP)));
            s.FIELDPUT(s.FIELDPOS("BATAS_1"), grid::Value(rt::Decimal::from_double(r.ROW.BATAS_1)));
            s.FIELDPUT(s.FIELDPOS("BATAS_2"), grid::Value(rt::Decimal::from_double(r.ROW.BATAS_2)));
            s.FIELDPUT(s.FIELDPOS("TARIF"), grid::Value(rt::Decimal::from_double(r.ROW.TARIF)));
            // The number of the record in G_PPHTER. Rows on view are a selection, so their own
            // numbers cannot be used to store or delete.
            s.FIELDPUT(s.FIELDPOS("RECORD"), grid::Value(rt::Decimal(static_cast<int64_t>(r.RECNO))));
        }
    }
    s.GOTOP();
    ODCBBROWSER1->REFRESH();
}

bool WINSISTEMKONFIGURASI4::storeCurrent() {
    WorkArea* t = kvset::area("G_PPHTER");
    BARRAYSERVER& s = *OBRATES;
    // The record being edited is preferred; when that is 0, the grid's current one is taken.
    const uint32_t r = ODCBBROWSER1->EDITRECNO() ? ODCBBROWSER1->EDITRECNO() : ODCBBROWSER1->CURRENTRECNO();
    if (!t || r < 1 || r > s.LASTREC()) return false;
    // Builds the whole row, as a bound or rate is judged together with the other two values.
    const TERROW row{skf_num(s.value_at(r, s.FIELDPOS("BATAS_1"))), skf_num(s.value_at(r, s.FIELDPOS("BATAS_2"))),
                     skf_num(s.value_at(r, s.FIELDPOS("TARIF")))};
    // False covers a refusal by the rule, and the caller then loads the stored values again.
    return SYSCONFIGTERSTORE(this, *t, static_cast<uint32_t>(skf_num(s.value_at(r, s.FIELDPOS("RECORD")))), row,
                             activeMonth());
}

void WINSISTEMKONFIGURASI4::BROWSERTAMBAH() {
    WorkArea* t = kvset::area("G_PPHTER");
    // A refused or failed addition ends here and leaves the view as it was.
    if (!t || !SYSCONFIGTERADD(this, *t, WBULAN, WPTKP, activeMonth())) return;
    // The new record has to be loaded into the row server before the cursor can go to it; it then
    // stands on the upper bound, ready for typing.
    SETFILTER();
    ODCBBROWSER1->GOBOTTOM();
    ODCBBROWSER1->SELECTCELL("BATAS_2");
}

void WINSISTEMKONFIGURASI4::BROWSERTAMBAHCOPY() {
    WorkArea* t = kvset::area("G_PPHTER");
    const DBKONTRO* k = dbkontro_current();
    if (!t || !k) return;
    // The copy goes into the active month, so it is refused while another month is on view.
    if (WBULAN != activeMonth()) {
        BOXERROR(this, kv::english() ? "Only allow add new record on current active month !"
                                     : "Hanya boleh menambah record pada bulan yang aktif saat ini !");
        return;
    }
    // The rates are taken from the settings held in memory, not from the rows on view, and for the
    // eight statuses together.
    std::vector<std::pair<int, std::vector<TERROW>>> held;
    for (const auto& [label, code] : LIST_PTKP_PPHTER()) {
        std::vector<TERROW> rows;
        if (const auto* v = k->TARIFTERFOR(static_cast<uint16_t>(code)))
            for (const TARIFTER& b : *v) rows.push_back({b.FBATAS1, b.FBATAS2, b.FTARIF});
        // A status without rates is added with an empty list, so the copy receives an entry for
        // each code.
        held.emplace_back(code, rows);
    }
    if (SYSCONFIGTERCOPY(this, *t, activeMonth(), held)) SETFILTER();
}

void WINSISTEMKONFIGURASI4::BROWSERHAPUS() {
    WorkArea* t = kvset::area("G_PPHTER");
    BARRAYSERVER& s = *OBRATES;
    const uint32_t r = ODCBBROWSER1->CURRENTRECNO();
    if (!t || r < 1 || r > s.LASTREC()) return;
    // The row on view leads to its table record through RECORD; the view is loaded again when the
    // deletion went through.
    if (SYSCONFIGTERDELETE(this, *t, static_cast<uint32_t>(skf_num(s.value_at(r, s.FIELDPOS("RECORD")))),
                           activeMonth()))
        SETFILTER();
}

void WINSISTEMKONFIGURASI4::TABLECLOSE() {
    // Called when the frame closes, after a successful save and from the page's destructor. The
    // first call closes the area, and later ones find nothing to do.
    if (WorkArea* t = kvset::area("G_PPHTER")) {
        // Packing removes the records marked as deleted for good, so it has to come before the
        // close.
        t->pack();
        DBPPHTERCLOSE();
    }
}

// ---------------------------------------------------------------- page 5

WINSISTEMKONFIGURASI5::WINSISTEMKONFIGURASI5(WINDOW* owner)
    : _WINSISTEMKONFIGURASI(owner, "WinSistemKonfigurasi5") {}
// Dropped before OBDIVISI goes, since the grid and its colour conditions hold raw pointers to it.
WINSISTEMKONFIGURASI5::~WINSISTEMKONFIGURASI5() { skf_drop_grid(ODCBBROWSER1); }

void WINSISTEMKONFIGURASI5::INIT() {
    _WINSISTEMKONFIGURASI::INIT();
    ODCINFOTEXT = new _FIXEDTEXT(this, IDP5_INFO, dlu(2, 2, 387, 25), skf_say("D I V I S I", "D I V I S I O N"));
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDP5_TAMBAH, dlu(392, 2, 53, 25));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDP5_HAPUS, dlu(448, 2, 53, 25));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    ODCBBROWSER1 = new SYSKONFGRID(this, IDP5_GRID, dlu(2, 29, 499, 239));
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
}

void WINSISTEMKONFIGURASI5::POSTINIT() {
    const bool en = kv::english();
    WorkArea* d = kvset::area("G_DIVISI");
    // Field lengths come from the division table; the second argument is the width used when that
    // table is not open.
    const auto len = [&](const char* f, int deflt) { return d ? kvset::field_len(*d, f) : deflt; };
    // RECORD ties a row to its record in G_DIVISI and reads as 0 for a row added here. HAPUS is a
    // mark that leaves the row in the grid, and SALDOASKED notes that the user agreed to the mark
    // in spite of opening balances.
    OBDIVISI = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"BEINGUSED", 'L', 1, 0}, {"NAMA", 'C', len("NAMA", 50), 0}, {"ALAMAT", 'C', len("ALAMAT", 200), 0},
        {"NEGARA", 'N', len("NEGARA", 3), 0}, {"TELEPON", 'C', len("TELEPON", 30), 0},
        {"FAX", 'C', len("FAX", 30), 0}, {"EMAIL", 'C', len("EMAIL", 50), 0},
        {"WEBSITE", 'C', len("WEBSITE", 30), 0}, {"RECORD", 'N', 9, 0}, {"HAPUS", 'L', 1, 0},
        {"SALDOASKED", 'L', 1, 0}});
    SYSKONFGRID* g = ODCBBROWSER1;
    g->USE(OBDIVISI.get());
    g->NEWCOLUMNAUTONO(1, 40);
    g->NEWCOLUMNFIELD("(USE)", "BEINGUSED", 2, 44, 2, {}, false, {}, std::nullopt, false)->viewValueAs = "CHECKBOX";
    g->NEWCOLUMNFIELD(en ? "NAME" : "NAMA", "NAMA", 1, 150, 3, {}, true);
    // The address over several lines, edited in a multi-line edit where Enter breaks
    // the line.
    grid::Column* address = g->NEWCOLUMNFIELD(en ? "ADDRESS" : "ALAMAT", "ALAMAT", 1, 230, 4, {}, true);
    address->editClass = "_MULTILINEEDIT";
    address->variableHeight = true;
    g->ROWHEIGHT(50);
    g->ENABLEROWHEIGHTVARIABLE(true);
    // The country is stored as a number, and this list lets the cell show and offer its name.
    std::vector<std::pair<std::string, grid::Value>> countries;
    for (const auto& [name, value] : LIST_NEGARA())
        countries.emplace_back(name, grid::Value(rt::Decimal(static_cast<int64_t>(value))));
    g->NEWCOLUMNFIELD(en ? "COUNTRY" : "NEGARA", "NEGARA", 2, 100, 5, countries, true, {}, true);
    g->NEWCOLUMNFIELD(en ? "PHONE" : "TELEPON", "TELEPON", 1, 100, 6, {}, true);
    g->NEWCOLUMNFIELD("FAX", "FAX", 1, 100, 7, {}, true);
    g->NEWCOLUMNFIELD("EMAIL", "EMAIL", 1, 120, 8, {}, true);
    g->NEWCOLUMNFIELD("WEBSITE", "WEBSITE", 1, 120, 9, {}, true);
    // Marked rows in warning colours.
    for (int col = 2; col <= 9; ++col)
        if (grid::Column* c = g->GETOPENCOLUMN(col)) {
            // Column 1, the running number, keeps its colours; the loop covers the eight columns
            // after it.
            grid::ColorCondition marked;
            BARRAYSERVER* srv = OBDIVISI.get();
            marked.holds = [srv](grid::GridServer&, uint32_t recno) {
                return recno >= 1 && recno <= srv->LASTREC() && skf_bool(srv->value_at(recno, srv->FIELDPOS("HAPUS")));
            };
            // the in-use column in black on the same ground
            marked.foreground = c->field == "BEINGUSED" ? QColor(0, 0, 0) : QColor(255, 255, 255);
            marked.background = QColor(192, 0, 0);
            c->colors.push_back(marked);
        }
    // The name rule refuses an empty or repeated name and keeps the cell as it was.
    g->onEdit = [this](int mode) {
        const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->EDITCOLUMN());
        if (mode == 2 && c && c->field == "ALAMAT" && ODCBBROWSER1->EDITOR()) {
            ODCBBROWSER1->EDITOR()->style |= 0x1000u;  // ES_WANTRETURN
            return true;
        }
        if (mode != 3) return true;
        if (!c || c->field != "NAMA" || !ODCBBROWSER1->EDITOR()) return true;
        // The check reads AROWS, so the copy is renewed first; otherwise it would miss names
        // changed since the last renewal.
        syncFromGrid();
        const std::string typed = skf_text(ODCBBROWSER1->EDITOR()->value());
        // Grid records count from 1 and AROWS from 0, so record 3 is row 2. The test keeps record
        // 0 from wrapping round to a huge index.
        const size_t row = ODCBBROWSER1->EDITRECNO() > 0 ? ODCBBROWSER1->EDITRECNO() - 1 : 0;
        // The row index tells the check which row is being renamed.
        const std::string refusal = SYSCONFIGDIVISIONNAMECHECK(AROWS, row, typed);
        if (refusal.empty()) return true;
        BOXERROR(this, refusal);
        return false;
    };
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    // Down never adds a row and stops on the last one; Up stops on the first.
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] {
                          // 1 lets the key move the cursor as usual and 0 ends it here, which is
                          // how the last row holds the cursor.
                          return BROWSERCEKNEXTRECORD() ? 1 : 0;
                      }});
    g->ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] {
                          return BROWSERCEKPREVRECORD() ? 1 : 0;
                      }});
    g->SETCONTEXTMENU(2, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    g->SETCONTEXTMENU(3, std::make_unique<BROWSERTAMBAHMENU1>());
    // The entries of the context menus and the keys share these two names, so they run the same
    // methods as the page's buttons.
    g->commands["BROWSERTAMBAH"] = [this] { BROWSERTAMBAH(); };
    g->commands["BROWSERHAPUS"] = [this] { BROWSERHAPUS(); };
    _WINSISTEMKONFIGURASI::POSTINIT();
}

bool WINSISTEMKONFIGURASI5::BROWSERCEKNEXTRECORD() const {
    const uint32_t r = ODCBBROWSER1->CURRENTRECNO();
    // On the last of 5 rows 5 < 5 is false, so the key stops; with no current record, number 0, it
    // stops as well.
    return r >= 1 && r < OBDIVISI->LASTREC();
}

bool WINSISTEMKONFIGURASI5::BROWSERCEKPREVRECORD() const { return ODCBBROWSER1->CURRENTRECNO() > 1; }

void WINSISTEMKONFIGURASI5::DATALOAD() {
    BARRAYSERVER& s = *OBDIVISI;
    s.ZAP();
    if (WorkArea* d = kvset::area("G_DIVISI")) {
        for (uint32_t r = 1; r <= d->lastRec(); ++r) {
            d->goTo(r);
            // Left out are deleted records, divisions with a deletion date and records without a
            // positive ID.
            if (d->deleted() || !kvset::date(*d, "TGL_HAPUS").empty() || kvset::num(*d, "ID") <= 0) continue;
            // In use means that the search for users of this ID found something. The result is for
            // display; BROWSERHAPUS asks again before it marks a row.
            const bool used = !SYSCONFIGDIVISIONUSERS(kvset::num(*d, "ID")).empty();
            s.APPEND();
            s.FIELDPUT(s.FIELDPOS("BEINGUSED"), grid::Value(used));
            for (const char* f : {"NAMA", "ALAMAT", "TELEPON", "FAX", "EMAIL", "WEBSITE"})
                s.FIELDPUT(s.FIELDPOS(f), grid::Value(rt::rtrim(kvset::str(*d, f))));
            s.FIELDPUT(s.FIELDPOS("NEGARA"), grid::Value(rt::Decimal::from_double(kvset::num(*d, "NEGARA"))));
            // Skipped records leave gaps, so the grid's row number may differ from the table's;
            // the latter is kept for the deletion and the save.
            s.FIELDPUT(s.FIELDPOS("RECORD"), grid::Value(rt::Decimal(static_cast<int64_t>(r))));
            s.FIELDPUT(s.FIELDPOS("HAPUS"), grid::Value(false));
        }
    }
    s.GOTOP();
    ODCBBROWSER1->REFRESH();
    // After loading, AROWS is brought level with the grid, as after adding and marking.
    syncFromGrid();
    CHECKSTATE();
}

void WINSISTEMKONFIGURASI5::CHECKSTATE() {
    // Marking keeps the row in the server, so marked rows count here too.
    if (OBDIVISI->LASTREC() > 0)
        OCCBROWSERHAPUS->ENABLE();
    else
        OCCBROWSERHAPUS->DISABLE();
}

void WINSISTEMKONFIGURASI5::BROWSERTAMBAH() {
    BARRAYSERVER& s = *OBDIVISI;
    // The new row exists in memory alone. Its RECORD is left unset and reads as 0, which tells
    // later steps that there is no table record behind it.
    s.APPEND();
    s.FIELDPUT(s.FIELDPOS("NEGARA"), grid::Value(rt::Decimal(1)));
    s.FIELDPUT(s.FIELDPOS("BEINGUSED"), grid::Value(false));
    s.FIELDPUT(s.FIELDPOS("HAPUS"), grid::Value(false));
    ODCBBROWSER1->REFRESH();
    // The new row is the last one, and the cursor goes to its name, the field that may not stay
    // empty.
    ODCBBROWSER1->GOBOTTOM();
    ODCBBROWSER1->SELECTCELL("NAMA");
    syncFromGrid();
}

void WINSISTEMKONFIGURASI5::BROWSERHAPUS() {
    BARRAYSERVER& s = *OBDIVISI;
    if (s.LASTREC() == 0) return;
    const uint32_t r = ODCBBROWSER1->CURRENTRECNO();
    if (r < 1 || r > s.LASTREC()) return;
    const uint32_t recno = static_cast<uint32_t>(skf_num(s.value_at(r, s.FIELDPOS("RECORD"))));
    // A row added in this dialog has no record yet, so it can have neither users nor balances, and
    // both questions are skipped.
    if (recno > 0) {
        WorkArea& d = kvset::need("G_DIVISI");
        d.goTo(recno);
        // Asked anew from the tables rather than read from BEINGUSED, which dates from the
        // loading.
        const auto users = SYSCONFIGDIVISIONUSERS(kvset::num(d, "ID"));
        if (!users.empty()) {
            BOXERROR(this, SYSCONFIGDIVISIONUSEDTEXT(users));
            return;
        }
    }
    // Marking a division with opening balances asks first (No by default); a No
    // leaves it unmarked. Unmarking asks nothing.
    const bool mark = !skf_bool(s.value_at(r, s.FIELDPOS("HAPUS")));
    bool asked = false;
    if (mark && recno > 0) {
        WorkArea& d = kvset::need("G_DIVISI");
        d.goTo(recno);
        const double total = SYSCONFIGDIVISIONBALANCE(kvset::num(d, "ID"));
        // A total of 0 needs no question, and the row is marked at once.
        if (total != 0) {
            if (!SYSCONFIGDIVISIONBALANCEASK(this, skf_text(s.value_at(r, s.FIELDPOS("NAMA"))), total)) return;
            asked = true;
        }
    }
    s.GOTO(r);
    s.FIELDPUT(s.FIELDPOS("HAPUS"), grid::Value(mark));
    // Unmarking writes false, so the note belongs to the mark now set and not to an earlier one.
    s.FIELDPUT(s.FIELDPOS("SALDOASKED"), grid::Value(asked));
    ODCBBROWSER1->REFRESH();
    syncFromGrid();
}

// AROWS is a copy, not a view. A change in the grid does not reach it until this runs again.
void WINSISTEMKONFIGURASI5::syncFromGrid() { AROWS = ROWS(); }

// Reads the grid's rows in order, marked ones and new ones included; the save gets them with HAPUS
// and RECORD and can tell the cases apart.
std::vector<DIVISIROW> WINSISTEMKONFIGURASI5::ROWS() const {
    std::vector<DIVISIROW> rows;
    BARRAYSERVER& s = *OBDIVISI;
    for (uint32_t r = 1; r <= s.LASTREC(); ++r) {
        DIVISIROW d;
        d.BEINGUSED = skf_bool(s.value_at(r, s.FIELDPOS("BEINGUSED")));
        d.NAMA = skf_text(s.value_at(r, s.FIELDPOS("NAMA")));
        d.ALAMAT = skf_text(s.value_at(r, s.FIELDPOS("ALAMAT")));
        d.NEGARA = static_cast<int>(skf_num(s.value_at(r, s.FIELDPOS("NEGARA"))));
        d.TELEPON = skf_text(s.value_at(r, s.FIELDPOS("TELEPON")));
        d.FAX = skf_text(s.value_at(r, s.FIELDPOS("FAX")));
        d.EMAIL = skf_text(s.value_at(r, s.FIELDPOS("EMAIL")));
        d.WEBSITE = skf_text(s.value_at(r, s.FIELDPOS("WEBSITE")));
        d.RECORD = static_cast<uint32_t>(skf_num(s.value_at(r, s.FIELDPOS("RECORD"))));
        d.HAPUS = skf_bool(s.value_at(r, s.FIELDPOS("HAPUS")));
        d.SALDOASKED = skf_bool(s.value_at(r, s.FIELDPOS("SALDOASKED")));
        rows.push_back(d);
    }
    return rows;
}

// ---------------------------------------------------------------- frame

WINSISTEMKONFIGURASI::WINSISTEMKONFIGURASI(WINDOW* owner)
    : EntryOn<_DIALOGWINDOW>(owner, "WinSistemKonfigurasi", false, true) {}

WINSISTEMKONFIGURASI::~WINSISTEMKONFIGURASI() {
    // The pages go while the frame and its controls still stand, in the reverse order of their
    // making. Page 4 also closes its table on the way.
    OTPWINSISTEMKONFIGURASI5.reset();
    OTPWINSISTEMKONFIGURASI4.reset();
    OTPWINSISTEMKONFIGURASI3.reset();
    OTPWINSISTEMKONFIGURASI2.reset();
    OTPWINSISTEMKONFIGURASI1.reset();
}

void WINSISTEMKONFIGURASI::INIT() {
    EntryOn<_DIALOGWINDOW>::INIT();
    HYPERLABEL(::HYPERLABEL{"WINSISTEMKONFIGURASI", "Sistem Konfigurasi", "", "206"});
    CAPTION(kv::english() ? "System Configuration" : "Sistem Konfigurasi");
    // Wider than first drawn: the tax page shows its amounts whole.
    SIZE(dlu(0, 0, 560, 320).size());
    OCCBUTTONHELP = new _BUTTONHELP(this, IDK_HELP, dlu(486, 1, 70, 15));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->CAPTION({});  // the preset's own caption in the current language
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    ADDMETHOD("BUTTONHELP", [this] { BUTTONHELP(); });
    ODCINFO = new FIXEDTEXT(this, IDK_INFO, dlu(4, 4, 300, 12), " xxx 9999 (Mulai: xxx)");
    if (QWidget* w = ODCINFO->qwidget())
        w->setStyleSheet(QStringLiteral("color: rgb(0,255,0); background: black; font: bold 8pt \"Tahoma\""));
    ODCTABCONTROL1 = new _TABCONTROL(this, IDK_TAB, dlu(4, 18, 552, 282));
    ODCTABCONTROL1->NAMESYM("TABCONTROL1");
    // The presets' captions in the session's language (their mnemonics, tool tips and
    // the names screen readers say), the save key behind the save button's.
    auto* save = new _PBSAVE1(this, IDK_SIMPAN, dlu(426, 302, 68, 16));
    save->NAMESYM("BUTTONSIMPAN");
    save->CAPTION({});
    save->CAPTIONHOTKEY("(F12)");
    OCCBUTTONSIMPAN = save;
    auto* close = new _PBCLOSE1(this, IDK_TUTUP, dlu(498, 302, 58, 16));
    close->NAMESYM("BUTTONTUTUP");
    close->CAPTION({});
    OCCBUTTONTUTUP = close;
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    // The frame owns the pages, and the tab control gets plain pointers to them, so they must
    // exist before the tabs are added.
    OTPWINSISTEMKONFIGURASI1 = make_window<WINSISTEMKONFIGURASI1>(this);
    OTPWINSISTEMKONFIGURASI2 = make_window<WINSISTEMKONFIGURASI2>(this);
    OTPWINSISTEMKONFIGURASI3 = make_window<WINSISTEMKONFIGURASI3>(this);
    OTPWINSISTEMKONFIGURASI4 = make_window<WINSISTEMKONFIGURASI4>(this);
    OTPWINSISTEMKONFIGURASI5 = make_window<WINSISTEMKONFIGURASI5>(this);
    ODCTABCONTROL1->APPENDTAB("WINSISTEMKONFIGURASI1", "General", OTPWINSISTEMKONFIGURASI1.get());
    ODCTABCONTROL1->APPENDTAB("WINSISTEMKONFIGURASI2", "BPJS dan PPh", OTPWINSISTEMKONFIGURASI2.get());
    ODCTABCONTROL1->APPENDTAB("WINSISTEMKONFIGURASI3", "BPJS dan PPh *2", OTPWINSISTEMKONFIGURASI3.get());
    ODCTABCONTROL1->APPENDTAB("WINSISTEMKONFIGURASI4", "Tarif PPh 21 Bulanan", OTPWINSISTEMKONFIGURASI4.get());
    ODCTABCONTROL1->APPENDTAB("WINSISTEMKONFIGURASI5", "Divisi", OTPWINSISTEMKONFIGURASI5.get());
    // Chosen after the five tabs are in place, so the dialog opens on the first page.
    ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI1");
}

void WINSISTEMKONFIGURASI::POSTINIT() {
    const bool en = kv::english();
    // INIT gives the tabs their Indonesian captions, and the English ones replace them here. The
    // first tab has the same caption in both languages.
    if (en) {
        ODCTABCONTROL1->SETCAPTION("WINSISTEMKONFIGURASI2", "BPJS and Income Tax");
        ODCTABCONTROL1->SETCAPTION("WINSISTEMKONFIGURASI3", "BPJS and Income Tax *2");
        ODCTABCONTROL1->SETCAPTION("WINSISTEMKONFIGURASI4", "Income Tax 21 Monthly Rate");
        ODCTABCONTROL1->SETCAPTION("WINSISTEMKONFIGURASI5", "Division");
    }
    // Without loaded settings there is no period to show, and the line keeps its placeholder.
    if (dbkontro_current())
        ODCINFO->CAPTION(AKTIFTEXT3() + (en ? "  (Start: " : "  (Mulai: ") + STARTTEXT3() + ")");
    _DIALOGWINDOW::POSTINIT();
    // Loading is put off to the event loop, so the window is up before the tables are read and the
    // pages already count as shown. With the widget as context, nothing runs if the dialog is gone
    // by then.
    QTimer::singleShot(0, qwidget(), [this] { POSTSHOWDIALOG(); });
}

void WINSISTEMKONFIGURASI::CLOSE(Event& event) {
    // The rate table is closed before the base ends the window; the test covers a frame whose
    // pages were not made.
    if (OTPWINSISTEMKONFIGURASI4) OTPWINSISTEMKONFIGURASI4->TABLECLOSE();
    EntryOn<_DIALOGWINDOW>::CLOSE(event);
}

const CONTROL* WINSISTEMKONFIGURASI::SAVEBUTTON() const { return OCCBUTTONSIMPAN; }

// Flattens the entries of the frame and of pages 1, 2, 3 and 5, with their grids, into one list of
// values. Page 4 is left out because its edits are already in the table and do not wait for the
// save button.
std::vector<Value> WINSISTEMKONFIGURASI::SHOWNSTATE() const {
    std::vector<Value> state = shown_values(*this);
    const auto add = [&state](const _DIALOGWINDOW* page) {
        if (!page) return;
        std::vector<Value> shown = shown_values(*page);
        state.insert(state.end(), shown.begin(), shown.end());
    };
    const auto rows = [&state](const BARRAYSERVER* server) {
        if (!server) return;
        // The row count comes first, so adding even an empty row changes the list.
        state.emplace_back(static_cast<double>(server->LASTREC()));
        // The server's fields are walked by number, so those without a column, such as HAPUS or a
        // posting ID, count as well. raw_numbers gives null for a text field and is indexed from
        // 0, while value_at counts records from 1.
        for (int f = 1; f <= server->FCOUNT(); ++f) {
            // Numbers, logicals and dates as their stored numbers, texts as they are.
            if (const int64_t* n = server->raw_numbers(f))
                for (uint32_t r = 0; r < server->LASTREC(); ++r) state.emplace_back(static_cast<double>(n[r]));
            else
                for (uint32_t r = 1; r <= server->LASTREC(); ++r) state.emplace_back(grid::str(server->value_at(r, f)));
        }
    };
    add(OTPWINSISTEMKONFIGURASI1.get());
    add(OTPWINSISTEMKONFIGURASI2.get());
    add(OTPWINSISTEMKONFIGURASI3.get());
    add(OTPWINSISTEMKONFIGURASI5.get());
    if (OTPWINSISTEMKONFIGURASI1) {
        rows(OTPWINSISTEMKONFIGURASI1->OBGROUPS.get());
        rows(OTPWINSISTEMKONFIGURASI1->OBPOSTING.get());
    }
    if (OTPWINSISTEMKONFIGURASI5) rows(OTPWINSISTEMKONFIGURASI5->OBDIVISI.get());
    return state;
}

void WINSISTEMKONFIGURASI::POSTSHOWDIALOG() {
    // Runs once. A second load would overwrite what the user has typed since the first.
    if (loaded_) return;
    loaded_ = true;
    WaitPointer wait;
    OTPWINSISTEMKONFIGURASI1->DATALOAD();
    OTPWINSISTEMKONFIGURASI2->DATALOAD();
    OTPWINSISTEMKONFIGURASI3->DATALOAD();
    OTPWINSISTEMKONFIGURASI5->DATALOAD();
    // Pages 2 and 3 do not check their chains while loading, so it is done here, when the values
    // are complete.
    OTPWINSISTEMKONFIGURASI1->CHECKSTATE();
    OTPWINSISTEMKONFIGURASI2->CHECKSTATE();
    OTPWINSISTEMKONFIGURASI3->CHECKSTATE();
    // Taken after loading and checking, so the loaded values themselves do not count as a change
    // by the user.
    TAKESHOWN();
    OTPWINSISTEMKONFIGURASI1->ODCNAMA->SETFOCUS();
}

// Goes by the help message, so the button takes the same way as the help key.
void WINSISTEMKONFIGURASI::BUTTONHELP() { SENDMESSAGE(wm::HELP); }

bool WINSISTEMKONFIGURASI::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Until the pages are loaded F12 is not taken as a save, since the entries would still be
    // blank.
    if (message == wm::KEYDOWN && wParam == vk::F12 && SHOWN() && loaded_) {
        if (OCCBUTTONSIMPAN->ISENABLE()) {
            // Moving the focus first makes the entry being typed lose it and finish, so the save
            // reads the final value.
            OCCBUTTONSIMPAN->SETFOCUS();
            BUTTONSIMPAN();
        }
        // The key is used up even when the save button is disabled.
        return true;
    }
    return _DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

void WINSISTEMKONFIGURASI::BUTTONSIMPAN() {
    // Lasts until the method returns, so the wait pointer covers the whole save.
    WaitPointer wait;
    BUTTONSIMPANEX();
}

void WINSISTEMKONFIGURASI::BUTTONSIMPANEX() {
    WINSISTEMKONFIGURASI1& p1 = *OTPWINSISTEMKONFIGURASI1;
    // Checked before anything is collected or written. A refusal brings up the first page with the
    // focus on the groups, where the repeated code is.
    if (!p1.ISDATAOK()) {
        LASTRESULT = SYSCONFIGSAVERESULT::REFUSED;
        ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI1");
        p1.ODCBBROWSER1->SETFOCUS();
        return;
    }
    // The save gets a pointer to this vector, so it has to live until SYSCONFIGSAVEALL has
    // returned.
    std::vector<DIVISIROW> divisions = OTPWINSISTEMKONFIGURASI5->ROWS();
    SYSCONFIGSAVE save;
    save.groups = p1.GROUPS();
    save.noSecara = p1.NOSECARA();
    save.divisions = &divisions;
    // The save calls this with the settings record when it is ready to write. Page 4 is missing
    // because it has stored its edits itself, page 5 because it goes in through divisions.
    save.pages = [this](WorkArea& k) {
        OTPWINSISTEMKONFIGURASI1->DATASIMPAN(k);
        OTPWINSISTEMKONFIGURASI2->DATASIMPAN(k);
        OTPWINSISTEMKONFIGURASI3->DATASIMPAN(k);
    };
    LASTRESULT = SYSCONFIGSAVEALL(this, save);
    // Nothing more happens on a refusal: the dialog stays open with the entries as typed.
    if (LASTRESULT == SYSCONFIGSAVERESULT::REFUSED) return;
    if (LASTRESULT == SYSCONFIGSAVERESULT::FAILED) {
        // Put back from the safety zip: the tables the dialog works on are opened again.
        DBSHAREDOPEN(this, true);
        DBKONTROOPEN(false);
        BOXERROR(this, kv::english() ? "Saving failed; the data was put back as it was before."
                                     : "Penyimpanan gagal; data dikembalikan seperti sebelumnya.");
        return;
    }
    BOXINFO(this, kv::english() ? "Successfully" : "Berhasil",
            kv::english() ? "Updating data successfully..." : "Updating data berhasil...");
    const bool scopeChanged = LASTRESULT == SYSCONFIGSAVERESULT::SAVED_SCOPE_CHANGED;
    // The dialog (and its pages' grids) closes before the journal index is rebuilt; the
    // rate page's table is packed and closed first.
    OTPWINSISTEMKONFIGURASI4->TABLECLOSE();
    ENDDIALOG(1);
    // The system check and the reopening of the tables follow only when DELETECDX reports success.
    if (DELETECDX(this, scopeChanged)) {
        CHECKSYSTEMEX(nullptr, false);
        DBSECURIOPEN(true);
        DBSHAREDOPEN(nullptr, true);
    }
}

// ---------------------------------------------------------------- shell

void SISTEMSETUP_SISTEMKONFIGURASI(STARTSHELLWINDOW& shell) {
    // The right comes first and exclusive use second; either refusal returns before a table is
    // opened.
    if (!USERHASRIGHT(&shell, 15, true)) return;
    if (!NEEDEXCLUSIVE(&shell)) return;
    // Opened before the dialog is made, because the pages take field lengths and pictures from
    // G_KONTRO while they are built.
    DBKONTROOPEN(false);
    {
        // The inner block ends the dialog's life before the settings table is closed below, so the
        // destructors of the pages still run with it open.
        auto dlg = make_window<WINSISTEMKONFIGURASI>(&shell);
        dlg->SHOW();
    }
    DBKONTROCLOSE();
    if (DBKONTRO* k = dbkontro_current()) {
        // The settings in memory are read again from the stored data, including the monthly rates.
        // This is done however the dialog ended, as page 4 may have stored rates without a save.
        k->LOADDATA();
        k->LOADDATAPPHTER();
    }
    CHECKSISTEMKONFIGURASI();
    // The program goes back to shared use. If that fails it quits rather than go on in a state the
    // other commands do not expect.
    if (!NEEDSHARED(&shell)) VOQUIT();
}

void sysconfig_register() {
    // Registered under a name, so the shell can start the command without knowing this dialog.
    SHELLCOMMANDREGISTER("SISTEMSETUP_SISTEMKONFIGURASI",
                         [](STARTSHELLWINDOW& s) { SISTEMSETUP_SISTEMKONFIGURASI(s); });
}
