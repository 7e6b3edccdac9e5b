/*
 * Maintains the program's users: a list window from which they are added, edited, duplicated,
 * deleted or given a temporary password, and a small dialog that asks a user to prove his password
 * again. The windows share the users table open under ALIASSECURIGET(), and its current row tells
 * an editor which user it works on. The list checks right 1 and locks the row before it opens an
 * editor on it, and the editor gives the row back in TABLEUNLOCKALL. The editor gathers its own
 * fields and its two tab pages, rights and accounts, into a USERDRAFT that is checked first and
 * then saved. New, duplicated and reset users receive a temporary password through
 * TEMPPASSWORDASK.
 */
#include "app/users/winsecurity.h"

#include <QLineEdit>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "app/users/login.h"
#include "app/users/rights.h"
#include "shell/scrambler.h"
#include "shell/utilwindows.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/settings_tables.h"
#include "gui/button/animatedtext.h"
#include "gui/button/checkbox.h"
#include "gui/button/fixedbitmap.h"
#include "gui/button/presets.h"
#include "gui/button/tabcontrol.h"
#include "gui/list/domain_combos.h"
#include "gui/list/listview.h"
#include "platform/gui/picture.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/passhash.h"
#include "util/strings.h"

namespace {

// The Indonesian text comes first and the English second, the same order as in kBoxes.
std::string ws_say(const char* id, const char* en) { return kv::english() ? en : id; }

// Gives an empty text for a field that holds no string. Trailing blanks are kept, because
// positions count in the SECURI text; callers that want a name trim it themselves.
std::string ws_text(const FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// Null when no alias is set or the table is not open. The area is shared, so moving its row here
// moves it for the other windows too.
WorkArea* ws_users() {
    const std::string alias = ALIASSECURIGET();
    return alias.empty() ? nullptr : WorkAreas::global().find(alias);
}

// The limit is the number of characters the field accepts; the callers give 10 for a user name or
// password and 30 for an owner.
SINGLELINEEDIT* ws_edit(WINDOW* owner, int id, const QRect& r, int limit, bool password = false) {
    auto* e = new SINGLELINEEDIT(owner, id, r);
    if (password) e->SETSTYLE(ws::ES_PASSWORD, true);
    e->line_edit()->setMaxLength(limit);
    return e;
}

void ws_clear(SINGLELINEEDIT* e) {
    if (e) e->line_edit()->clear();
}

// Holds the replacement for the temporary password dialog. A static inside the function is created
// at its first use, so it does not depend on the order in which the program's globals are set up.
TEMPPASSWORDASKER& ws_asker() {
    static TEMPPASSWORDASKER asker;
    return asker;
}

// The rights boxes: position, caption (Indonesian, English), column, row.
struct WsBox {
    // The position of the right in the user's rights text. It becomes the box's WSECURITYPOS and
    // is what CHECKSECURITY tests and GRANTED returns.
    int pos;
    const char* id;
    const char* en;
    // Grid place on the page: the column picks the left edge and width, and the row counts steps
    // of 11 units, so row 3 stands at y = 2 + 33 = 35.
    int col, row;
};
// Positions 1 to 27 and 31 have a box here. Position 28 is the editor's own "only his
// transactions" box, and characters 29 and 30 hold the user level, so a new right must not take
// one of those. Rows left out, such as 0, 2 and 7 in the first column, are taken by group
// headings.
const WsBox kBoxes[] = {
    {1, "User Profile", "User Profile", 0, 1},
    {2, "Buat File Indexes", "Create Indexes", 0, 3},
    {3, "Perbaiki Database", "Repair Databases", 0, 4},
    {4, "Backup Data", "Backup Data", 0, 5},
    {5, "Restore Data", "Restore Data", 0, 6},
    {6, "Export Data", "Export Data", 0, 8},
    {7, "Import Data", "Import Data", 0, 9},
    {31, "Design Laporan", "Report Design", 0, 10},
    {8, "Mata Uang", "Currencies", 1, 1},
    {9, "Kurs Mata Uang", "Currency Rate", 1, 2},
    {10, "Kode Perkiraan", "Chart Of Account", 1, 3},
    {11, "Saldo Awal Perkiraan", "Beginning Balance COA", 1, 4},
    {12, "Profit / Cost Centre", "Profit / Cost Centre", 1, 5},
    {13, "Daftar Aktiva Tetap", "Fixed Assets List", 1, 6},
    {14, "Jurnal Rekurensi", "Recurrence Journal", 1, 7},
    {15, "Sistem Konfigurasi", "System Configuration", 1, 8},
    {16, "Ganti Bulan atau Tahun Pembukuan", "Closing Month or Year of Account", 1, 9},
    {17, "Budget Entri", "Budget Entry", 2, 1},
    {18, "Jurnal Entri", "JournalEntry", 2, 2},
    {19, "Saldo Persediaan", "Inventory Value", 2, 3},
    {20, "Validasi Kurs Transaksi", "Validate Transaction Rate", 2, 4},
    {21, "Bank Rekonsiliasi", "Bank Reconciliation", 2, 5},
    {22, "Buku Besar", "Ledger", 2, 6},
    {23, "Proses Laporan", "Report Process", 2, 7},
    {24, "Data Karyawan", "Employee Data", 2, 9},
    {25, "Gaji/THR Karyawan", "Employee Salary / THR", 2, 10},
    {26, "Laporan Jamsostek", "Jamsostek Report", 2, 11},
    {27, "Laporan PPh", "Income Tax Report", 2, 12},
};

// Several windows share these numbers. IDE_LABEL is reused by each window for its fixed texts,
// counting up from 140, and the rights page reaches 145. The 28 rights boxes take 200 to 227,
// below IDD_USER at 300.
enum : int {
    IDL_HEADER = 100, IDL_HELP = 103, IDL_DUPLICATE, IDL_RESET, IDL_TAMBAH, IDL_KOREKSI, IDL_HAPUS, IDL_TUTUP, IDL_LIST,
    IDE_ID = 120, IDE_USER, IDE_PEMILIK, IDE_LEVEL, IDE_PROTECT, IDE_TAB, IDE_SIMPAN, IDE_TUTUP, IDE_LABEL = 140,
    IDA_KODE = 160, IDA_NAMA, IDA_LIST, IDR_BOX = 200,
    IDD_USER = 300, IDD_PEMILIK, IDD_SIMPAN, IDD_TUTUP,
    IDT_PASS1 = 320, IDT_PASS2, IDT_OK, IDT_TUTUP,
    IDV_INFO = 340, IDV_NAMA, IDV_PASS, IDV_MESSAGE, IDV_OK, IDV_TUTUP, IDV_PICTURE,
};

// A picture control showing one of the program's pictures, scaled into it.
class WsPicture : public _FIXEDBITMAP {
public:
    WsPicture(WINDOW* owner, int id, const QRect& geometry, const char* name) : _FIXEDBITMAP(owner, id, geometry) {
        // The picture is scaled once, to the size the control has now, with its proportions kept:
        // 100 by 50 in a control of 40 by 40 becomes 40 by 20. If the picture is not found,
        // nothing is assigned.
        const QPixmap pm = resource_picture(RESOURCEID{name, {}});
        if (!pm.isNull() && qwidget())
            picture_ = pm.scaled(qwidget()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
};

// Returns 0 for a row without a record number or with a negative one. The callers use 0 as "no
// row".
uint32_t ws_row_recno(const LISTVIEWITEM& item) {
    const long long r = item.number("RECNO", 0);
    return r > 0 ? static_cast<uint32_t>(r) : 0;
}

}  // namespace

// ---------------------------------------------------------------- temporary password

WINTEMPPASSWORD::WINTEMPPASSWORD(WINDOW* owner) : _DIALOGWINDOW(owner, "WinTempPassword", true) {}

// Covers the case that a password was accepted but TAKE was not called.
WINTEMPPASSWORD::~WINTEMPPASSWORD() { passhash_wipe(accepted_); }

void WINTEMPPASSWORD::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 200, 78).size());
    CAPTION(ws_say("Password Sementara", "Temporary Password"));
    new FIXEDTEXT(this, IDE_LABEL, dlu(6, 8, 80, 10), ws_say("Password :", "Password :"));
    new FIXEDTEXT(this, IDE_LABEL + 1, dlu(6, 24, 80, 10), ws_say("Ulangi Password :", "Retype Password :"));
    // Ten characters, as many as the password positions that WINSECURITYE masks in CENCRYPT.
    ODCPASSWORD1 = ws_edit(this, IDT_PASS1, dlu(90, 6, 100, 12), 10, true);
    ODCPASSWORD1->NAMESYM("PASSWORD1");
    ODCPASSWORD2 = ws_edit(this, IDT_PASS2, dlu(90, 22, 100, 12), 10, true);
    ODCPASSWORD2->NAMESYM("PASSWORD2");
    new FIXEDTEXT(this, IDE_LABEL + 2, dlu(6, 38, 190, 10),
                  ws_say("User wajib mengganti password ini saat login.", "The user must change it at the next login."));
    auto* ok = new _PBOK1(this, IDT_OK, dlu(80, 56, 55, 16));
    ok->NAMESYM("BUTTONOK");
    auto* close = new _PBCLOSE1(this, IDT_TUTUP, dlu(139, 56, 55, 16));
    close->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
}

void WINTEMPPASSWORD::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    ODCPASSWORD1->SETFOCUS();
}

// Both texts are read and judged together, then both fields are emptied whatever the outcome, so a
// refused password has to be typed twice again.
void WINTEMPPASSWORD::BUTTONOK() {
    std::string first = ODCPASSWORD1->TEXTVALUE();
    std::string second = ODCPASSWORD2->TEXTVALUE();
    // An empty text means the pair is acceptable; otherwise it is the message to show.
    const std::string problem = TEMPPASSWORDPROBLEM(first, second);
    ws_clear(ODCPASSWORD2);
    if (problem.empty()) {
        accepted_ = first;
        ws_clear(ODCPASSWORD1);
    } else {
        ws_clear(ODCPASSWORD1);
    }
    // The local copies are wiped before the error box, since the box waits for the user and they
    // would stay in memory all that time.
    passhash_wipe(first);
    passhash_wipe(second);
    if (!problem.empty()) {
        BOXERROR(this, problem);
        ODCPASSWORD1->SETFOCUS();
        return;
    }
    // TEMPPASSWORDASK takes the password only on result 1.
    ENDDIALOG(1);
}

// Hands the password over once; a second call gives an empty text. The clear is needed because a
// moved-from string may hold anything.
std::string WINTEMPPASSWORD::TAKE() {
    std::string out = std::move(accepted_);
    accepted_.clear();
    return out;
}

// No value means that the dialog was closed without a password, and callers must then change
// nothing. An installed asker is used instead of the dialog, and its answer is passed on
// unchanged.
std::optional<std::string> TEMPPASSWORDASK(WINDOW* owner) {
    if (ws_asker()) return ws_asker()(owner);
    auto d = make_window<WINTEMPPASSWORD>(owner);
    d->SHOW();
    if (d->RESULT() != 1) return std::nullopt;
    return d->TAKE();
}

// Setting an empty function brings the dialog back.
void TEMPPASSWORDASKERSET(TEMPPASSWORDASKER asker) { ws_asker() = std::move(asker); }

// ---------------------------------------------------------------- the list

WINSECURITY::WINSECURITY(WINDOW* owner) : _DWBROWSER(owner, "WinSecurity", true) {}
WINSECURITY::~WINSECURITY() = default;

void WINSECURITY::INIT() {
    _DWBROWSER::INIT();
    SIZE(dlu(0, 0, 420, 250).size());
    CAPTION("User Profile");
    const bool en = kv::english();
    ODCHEADER = new FIXEDTEXT(this, IDL_HEADER, dlu(6, 4, 300, 12), "USER PROFILE");
    ODCLISTVIEW1 = new _LISTVIEW(this, IDL_LIST, dlu(6, 20, 408, 200));
    ODCLISTVIEW1->NAMESYM("LISTVIEW1");
    ODCLISTVIEW1->FULLROWSELECT(true);
    ODCLISTVIEW1->NEWLVCOLUMN("ID", "ID", 5, 2);
    ODCLISTVIEW1->NEWLVCOLUMN("USER", "User", 10, 1);
    ODCLISTVIEW1->NEWLVCOLUMN("PEMILIK", en ? "Owner" : "Pemilik", 20, 1);
    ODCLISTVIEW1->NEWLVCOLUMN("AKTIFPC", en ? "Active PC" : "Aktif PC", 13, 1);
    ODCLISTVIEW1->ADDLVENTRYCOLUMN();
    ODCLISTVIEW1->ADDLVEDITCOLUMN();
    ODCLISTVIEW1->ADDLVRECNOCOLUMN();
    ODCLISTVIEW1->ADDLVCOLORCOLUMN();
    OCCBUTTONHELP = new _BUTTONHELP(this, IDL_HELP, dlu(6, 228, 56, 16));
    OCCBUTTONDUPLICATE = new _BUTTONDUPLICATE(this, IDL_DUPLICATE, dlu(66, 228, 56, 16));
    OCCBUTTONDUPLICATE->NAMESYM("BUTTONDUPLICATE");
    OCCBUTTONRESETPASSWORD = new _BUTTONRESETPASSWORD(this, IDL_RESET, dlu(126, 228, 64, 16));
    OCCBUTTONRESETPASSWORD->NAMESYM("BUTTONRESETPASSWORD");
    OCCBUTTONTAMBAH = new _BUTTONNEW(this, IDL_TAMBAH, dlu(194, 228, 52, 16));
    OCCBUTTONTAMBAH->NAMESYM("BUTTONTAMBAH");
    OCCBUTTONKOREKSI = new _BUTTONEDIT(this, IDL_KOREKSI, dlu(250, 228, 52, 16));
    OCCBUTTONKOREKSI->NAMESYM("BUTTONKOREKSI");
    OCCBUTTONHAPUS = new _BUTTONDELETE(this, IDL_HAPUS, dlu(306, 228, 52, 16));
    OCCBUTTONHAPUS->NAMESYM("BUTTONHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDL_TUTUP, dlu(362, 228, 52, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONDUPLICATE", [this] { BUTTONDUPLICATE(); });
    ADDMETHOD("BUTTONRESETPASSWORD", [this] { BUTTONRESETPASSWORD(); });
}

// The browser's fields, that is the table alias, the list and the three edit buttons, are set
// before the base POSTINIT so that it finds them filled. The rows are loaded after it, and
// CHECKBUTTONS then settles the two buttons disabled at the top.
void WINSECURITY::POSTINIT() {
    OCCBUTTONDUPLICATE->DISABLE();
    OCCBUTTONRESETPASSWORD->DISABLE();
    CACTALIAS = ALIASSECURIGET();
    LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = false;
    LDISABLERESETPASS = false;
    ODATALISTVIEW = ODCLISTVIEW1;
    OBUTTONTAMBAH = OCCBUTTONTAMBAH;
    OBUTTONKOREKSI = OCCBUTTONKOREKSI;
    OBUTTONHAPUS = OCCBUTTONHAPUS;
    _DWBROWSER::POSTINIT();
    LVSHOWALLDATA("USER");
    CHECKBUTTONS();
}

bool WINSECURITY::GETDATA(bool refresh) { return LVDATASECURI(refresh); }

// The record number of the selected user, or 0 when there is no list, no selection or no number in
// the row.
uint32_t WINSECURITY::SELECTEDRECNO() const {
    const auto item = ODCLISTVIEW1 ? ODCLISTVIEW1->GETSELECTEDITEM() : std::nullopt;
    return item ? ws_row_recno(*item) : 0;
}

// Duplicating creates a user, so it follows the same ban as adding. Resetting a password has its
// own switch, and both need a selected row.
void WINSECURITY::CHECKBUTTONS() {
    const bool selected = SELECTEDRECNO() != 0;
    (selected && !DISABLETAMBAH()) ? OCCBUTTONDUPLICATE->ENABLE() : OCCBUTTONDUPLICATE->DISABLE();
    (selected && !LDISABLERESETPASS) ? OCCBUTTONRESETPASSWORD->ENABLE() : OCCBUTTONRESETPASSWORD->DISABLE();
}

// Only this window's list changes the buttons, but the base class gets the event in either case.
Hook WINSECURITY::LVITEMCHECK(int controlId, int row) {
    if (ODCLISTVIEW1 && controlId == ODCLISTVIEW1->CONTROLID()) CHECKBUTTONS();
    return _DWBROWSER::LVITEMCHECK(controlId, row);
}

void WINSECURITY::BUTTONTAMBAH(const std::string&) {
    // Right 1 is "User Profile", the right to maintain users. It is asked again at each action,
    // although APLIKASI_USERPROFILE asked for it before the window opened.
    if (DISABLETAMBAH() || !USERHASRIGHT(this, 1, true)) return;
    auto e = make_window<WINSECURITYE>(this, true);
    e->SHOW();
}

void WINSECURITY::BUTTONKOREKSI(const std::string&) {
    if (DISABLEKOREKSI() || !USERHASRIGHT(this, 1, true)) return;
    const uint32_t recno = SELECTEDRECNO();
    // The lock comes before the editor, so nobody else can change the row while it is being
    // edited. When the lock is refused, the editor does not open.
    if (!recno || !USERROWLOCK(this, recno)) return;
    auto e = make_window<WINSECURITYE>(this, false);
    e->SHOW();
}

void WINSECURITY::BUTTONDUPLICATE() {
    if (DISABLETAMBAH() || !USERHASRIGHT(this, 1, true)) return;
    const uint32_t recno = SELECTEDRECNO();
    // The source user is locked as well, so he stays as he is while the copy is made. The
    // duplicate dialog gives the lock back.
    if (!recno || !USERROWLOCK(this, recno)) return;
    auto d = make_window<WINSECURITYDUPLICATEE>(this);
    d->SHOW();
}

// Locks the row, asks for confirmation, then asks for the temporary password. The list is
// refreshed and success reported only if the password was really set.
void WINSECURITY::BUTTONRESETPASSWORD() {
    if (LDISABLERESETPASS || !USERHASRIGHT(this, 1, true)) return;
    const uint32_t recno = SELECTEDRECNO();
    // A user logged in at another workstation holds his row: refused with the holder.
    if (!recno || !USERROWLOCK(this, recno)) return;
    WorkArea* a = ws_users();
    // The name is read from the locked row, so the question names the user who will be reset.
    const std::string user = a ? rt::rtrim(ws_text(a->fieldGet("USER"))) : std::string();
    bool done = false;
    if (BOXASK(this, ws_say("Pasti ?", "Sure ?"),
               ws_say("Reset password untuk user '", "Reset password for user '") + user + "' ?", 2)) {
        if (std::optional<std::string> temp = TEMPPASSWORDASK(this)) {
            done = USERRESETPASSWORD(this, recno, std::move(*temp));
            passhash_wipe(*temp);
        }
    }
    // Reached after success, a refusal or a cancel alike, so the lock taken above does not outlive
    // this method.
    USERROWRELEASE(recno);
    if (!done) return;
    // Puts the users table back on the same user before the list is read again.
    if (a) a->goTo(recno);
    GETDATA(true);
    BOXINFO(this, ws_say("Berhasil...", "Successfully..."),
            ws_say("Reset password sudah berhasil...\r\nUser harus memilih password baru saat login berikutnya.",
                   "Reset password successfully...\r\nThe user must choose a new password at the next login."));
}

// Does nothing without a selection. Deleting changes the selection, so the buttons are checked
// again afterwards.
void WINSECURITY::BUTTONHAPUS(const std::string&) {
    if (DISABLEHAPUS() || !USERHASRIGHT(this, 1, true) || !ODCLISTVIEW1 || ODCLISTVIEW1->SELECTEDCOUNT() == 0) return;
    LVHAPUSRECORD();
    CHECKBUTTONS();
}

// Notes the record numbers of all selected rows before the first one is deleted, because
// LVHAPUSRECORDDOEX deals with one record at a time. Rows without a record number are left out.
void WINSECURITY::LVHAPUSRECORDPRE() {
    deleting_.clear();
    for (int row : ODCLISTVIEW1->selected_rows())
        if (auto item = ODCLISTVIEW1->GETITEMATTRIBUTES(row))
            if (const uint32_t r = ws_row_recno(*item)) deleting_.push_back(r);
}

// Deletes the user on whom the alias stands now; a closed table or the end of the file counts as
// not deleted.
bool WINSECURITY::LVHAPUSRECORDDOEX(const std::string& alias, const Value&) {
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a || a->eof()) return false;
    const uint32_t recno = a->recno();
    // The other selected rows count as going too when right 1 is weighed.
    std::vector<uint32_t> others;
    // With records 3, 5 and 8 selected and 5 the current one, USERDELETE is told that 3 and 8 are
    // going too.
    for (uint32_t r : deleting_)
        if (r != recno) others.push_back(r);
    const bool ok = USERDELETE(this, recno, others);
    // A user who could not be deleted stays, so he must not count as going for the rows that
    // follow. If 5 is refused, record 8 is weighed with 3 alone.
    if (!ok) deleting_.erase(std::remove(deleting_.begin(), deleting_.end(), recno), deleting_.end());
    return ok;
}

// ---------------------------------------------------------------- rights page

WINSECURITYE1::WINSECURITYE1(WINSECURITYE* owner) : _DIALOGWINDOW(owner, "WinSecurityE1", false), editor_(owner) {}

void WINSECURITYE1::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 396, 150).size());
    const bool en = kv::english();
    // The third text is the heading's place on the grid, written as column times 100 plus row.
    const char* groups[][3] = {{"Menu: Aplikasi", "Menu: Application", "0"},
                               {"Data Maintain", "Data Maintain", "2"},
                               {"Fasilitas", "Facility", "7"},
                               {"Menu: Sistem Setup", "Menu: System Setup", "100"},
                               {"Menu: Jurnal dan Laporan", "Menu: Journal and Reports", "200"},
                               {"Menu: Jamsostek dan PPh", "Menu: Jamsostek and Tax", "208"}};
    // The middle column the widest: its "Ganti Bulan atau Tahun Pembukuan" and "Closing
    // Month or Year of Account" are the longest captions of the page.
    const int boxLeft[3] = {8, 118, 278};
    const int boxWidth[3] = {104, 156, 114};
    int n = 0;
    for (const auto& g : groups) {
        // "208" gives column 2 and row 8, so that heading stands at x = 278 - 4 = 274 and y = 2 +
        // 88 = 90, in the row that kBoxes leaves free.
        const int code = std::atoi(g[2]);
        const int col = code / 100, row = code % 100;
        new FIXEDTEXT(this, IDE_LABEL + n++, dlu(boxLeft[col] - 4, 2 + row * 11, boxWidth[col] + 4, 10), en ? g[1] : g[0]);
    }
    // The ids follow the order of the table, not the right's number: right 31 is the eighth entry
    // and gets 207. Code that looks for a right must therefore go by WSECURITYPOS, as BOX does.
    int id = IDR_BOX;
    for (const WsBox& b : kBoxes) {
        auto* box = new _CBSECURITYOPTION(this, id++, dlu(boxLeft[b.col], 2 + b.row * 11, boxWidth[b.col], 10),
                                          en ? b.en : b.id);
        box->WSECURITYPOS = static_cast<uint16_t>(b.pos);
        box->NAMESYM("RIGHT" + std::to_string(b.pos));
        BOXES.push_back(box);
    }
}

// Null when no box has that position, as for 28, which belongs to the editor itself.
_CBSECURITYOPTION* WINSECURITYE1::BOX(int position) const {
    for (auto* b : BOXES)
        if (b->WSECURITYPOS == position) return b;
    return nullptr;
}

// Sets the boxes from the rights that the editor has just loaded into CENCRYPT, so the editor must
// fill CENCRYPT, USERID and its new-data state first.
void WINSECURITYE1::BUTTONRESET() {
    // A user shown earlier may have left box 1 disabled, so it is enabled before the new state is
    // worked out.
    if (auto* b = BOX(1)) b->ENABLE();
    // The rights start behind 4 leading characters and 10 password positions. A text of 14
    // characters or fewer has no rights part and gives an empty one.
    const std::string rights = editor_->CENCRYPT.size() > 14 ? editor_->CENCRYPT.substr(14) : std::string();
    for (auto* b : BOXES) {
        const int p = b->WSECURITYPOS;
        // A new user starts with rights 18 to 27, from "Jurnal Entri" to "Laporan PPh"; 17 and 31,
        // for example, stay off. An existing user shows what his rights text grants.
        b->CHECKED(editor_->NEWDATA() ? (p >= 18 && p <= 27) : CHECKSECURITY(nullptr, rights, p, false));
    }
    // The user with ID 1 keeps the right to maintain users: the box is checked whatever his text
    // says, and disabled so that it cannot be cleared here.
    if (!editor_->NEWDATA() && editor_->USERID == 1)
        if (auto* b = BOX(1)) {
            b->CHECKED(true);
            b->DISABLE();
        }
}

// The positions come in the order of kBoxes, so 31 stands before 8; the result is not sorted.
std::vector<int> WINSECURITYE1::GRANTED() const {
    std::vector<int> out;
    for (auto* b : BOXES)
        if (b->CHECKED()) out.push_back(b->WSECURITYPOS);
    return out;
}

// ---------------------------------------------------------------- accounts page

WINSECURITYE2::WINSECURITYE2(WINSECURITYE* owner) : _DIALOGWINDOW(owner, "WinSecurityE2", false), editor_(owner) {}
WINSECURITYE2::~WINSECURITYE2() = default;

void WINSECURITYE2::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 396, 150).size());
    const bool en = kv::english();
    new FIXEDTEXT(this, IDE_LABEL, dlu(4, 2, 120, 10), "F6 = Select/Unselect");
    new FIXEDTEXT(this, IDE_LABEL + 1, dlu(128, 2, 264, 10),
                  en ? "If there is no selected account, that mean all accounts allowed..."
                     : "Jika tidak ada pilihan perkiraan, berarti semua perkiraan dibolehkan...");
    ODCKETIKANKODE = ws_edit(this, IDA_KODE, dlu(4, 14, 60, 12), 6);
    ODCKETIKANKODE->NAMESYM("KETIKANKODE");
    ODCKETIKANNAMA = ws_edit(this, IDA_NAMA, dlu(68, 14, 160, 12), 50);
    ODCKETIKANNAMA->NAMESYM("KETIKANNAMA");
    ODCBBROWSER1 = new _LISTVIEW(this, IDA_LIST, dlu(4, 30, 388, 116));
    ODCBBROWSER1->NAMESYM("BBROWSER1");
    ODCBBROWSER1->FULLROWSELECT(true);
    ODCBBROWSER1->CHECKBOXES(true);
    ODCBBROWSER1->NEWLVCOLUMN("KODE", "#ACC", 8, 1);
    ODCBBROWSER1->NEWLVCOLUMN("NAMA", en ? "ACCOUNT" : "PERKIRAAN", 40, 1);
    ODCBBROWSER1->NEWLVCOLUMN("PERKIR_ID", "ID", 7, 2);
}

// Fills the list from the accounts table under an alias made for this purpose, so an area already
// open on the same table is not disturbed, and closes it again. If the file is missing or cannot
// be opened, the list stays empty.
void WINSECURITYE2::POSTINIT() {
    // Every detail account, whatever the logged-in user may use himself.
    const std::string alias = GETRANDOMALIAS();
    if (DBFILEEXISTS(kvset::tables_folder(), "G_PERKIR.DU2") &&
        kvset::open(kvset::tables_folder() + "G_PERKIR.DU2", alias, true, true)) {
        WorkArea& a = kvset::need(alias);
        // The order by code also matters to CHECKKETIKANKODE, which stops at the first code not
        // below the typed one.
        if (dbaccess::order_exists(a, "KODE")) kvset::set_order(a, "KODE");
        const bool en = kv::english();
        for (a.goTop(); !a.eof(); a.skip(1)) {
            // Heading accounts and accounts with a deletion date cannot be chosen.
            if (kvset::logical(a, "HEADER") || !kvset::date(a, "TGL_HAPUS").empty()) continue;
            LISTVIEWITEM item;
            // State 1 is an unchecked row and 2 a checked one, the values that set_check_state
            // uses too.
            item.STATEIMAGEINDEX = 1;
            item.SETVALUE("KODE", Value(PERKIR_KODE(kvset::str(a, "KODE"))));
            item.SETVALUE("NAMA", Value(kvset::trimmed(a, en ? "NAMA_ENG" : "NAMA")));
            item.SETVALUE("PERKIR_ID", Value(kvset::num(a, "ID")));
            ODCBBROWSER1->ADDITEM(item);
        }
        VOCLOSEAREA(alias);
    }
    _DIALOGWINDOW::POSTINIT();
}

void WINSECURITYE2::EVENT_EDITCHANGE(int controlId) {
    if (ODCKETIKANKODE && controlId == ODCKETIKANKODE->CONTROLID()) CHECKKETIKANKODE();
    else if (ODCKETIKANNAMA && controlId == ODCKETIKANNAMA->CONTROLID()) CHECKKETIKANNAMA();
}

// Finds the first code equal to or above the typed text, compared as text: with 100, 200 and 300
// in the list, "15" goes to 200. An empty text goes to the first row, and a text above all codes
// leaves the selection as it was.
void WINSECURITYE2::CHECKKETIKANKODE() {
    const std::string typed = rt::upper(rt::alltrim(ODCKETIKANKODE->TEXTVALUE()));
    for (int r = 1; r <= ODCBBROWSER1->ITEMCOUNT(); ++r)
        if (auto item = ODCBBROWSER1->GETITEMATTRIBUTES(r); item && item->GETVALUE("KODE").text() >= typed) {
            ODCBBROWSER1->DESELECTALL();
            ODCBBROWSER1->SELECTITEM(r);
            ODCBBROWSER1->ENSUREVISIBLE(r);
            return;
        }
}

// Matches the beginning of the name without regard to case: "kas" finds "Kas Kecil" but not "Bank
// Kas". Without a match the selection stays.
void WINSECURITYE2::CHECKKETIKANNAMA() {
    const std::string typed = rt::upper(rt::alltrim(ODCKETIKANNAMA->TEXTVALUE()));
    for (int r = 1; r <= ODCBBROWSER1->ITEMCOUNT(); ++r)
        if (auto item = ODCBBROWSER1->GETITEMATTRIBUTES(r);
            item && rt::upper(item->GETVALUE("NAMA").text()).rfind(typed, 0) == 0) {
            ODCBBROWSER1->DESELECTALL();
            ODCBBROWSER1->SELECTITEM(r);
            ODCBBROWSER1->ENSUREVISIBLE(r);
            return;
        }
}

// The row with the focus comes first, then the first selected one. Rows count from 1, so 0 means
// there is nothing to toggle.
void WINSECURITYE2::TOGGLECURRENT() {
    int row = ODCBBROWSER1->FOCUSEDITEM();
    if (row == 0) row = ODCBBROWSER1->FIRSTSELECTED();
    if (row == 0) return;
    ODCBBROWSER1->set_check_state(row, ODCBBROWSER1->ISCHECKED(row) ? 1 : 2);
}

// An empty result does not mean that nothing is allowed: as the text on the page says, it stands
// for all accounts.
std::vector<long long> WINSECURITYE2::PILIHANID() const {
    std::vector<long long> out;
    for (int r = 1; r <= ODCBBROWSER1->ITEMCOUNT(); ++r)
        if (ODCBBROWSER1->ISCHECKED(r))
            if (auto item = ODCBBROWSER1->GETITEMATTRIBUTES(r)) out.push_back(item->number("PERKIR_ID", 0));
    return out;
}

// Each row is set to checked or unchecked, so ticks of a user shown before do not remain. An id
// that has no row in the list gets no tick, and PILIHANID will not return it.
void WINSECURITYE2::SETPILIHANID(const std::vector<long long>& ids) {
    for (int r = 1; r <= ODCBBROWSER1->ITEMCOUNT(); ++r)
        if (auto item = ODCBBROWSER1->GETITEMATTRIBUTES(r)) {
            const bool on = std::find(ids.begin(), ids.end(), item->number("PERKIR_ID", 0)) != ids.end();
            ODCBBROWSER1->set_check_state(r, on ? 2 : 1);
        }
    if (ODCBBROWSER1->ITEMCOUNT() > 0) ODCBBROWSER1->ENSUREVISIBLE(1);
}

void WINSECURITYE2::BUTTONRESET() {
    if (editor_->NEWDATA()) return;
    WorkArea* a = ws_users();
    // The PERKIR field stores the chosen accounts as text, which SECURITYPERKIR turns into ids.
    // The row is the one the users table stands on.
    if (a && !a->eof()) SETPILIHANID(SECURITYPERKIR(ws_text(a->fieldGet("PERKIR"))));
}

// ---------------------------------------------------------------- editor

WINSECURITYE::WINSECURITYE(WINDOW* owner, bool newData) : _DWEDIT(owner, "WinSecurityE", newData) {}

// The pages keep a pointer to this editor, so they are destroyed while it still exists.
WINSECURITYE::~WINSECURITYE() {
    passhash_wipe(CENCRYPT);
    OTPWINSECURITYE2.reset();
    OTPWINSECURITYE1.reset();
}

void WINSECURITYE::INIT() {
    _DWEDIT::INIT();
    SIZE(dlu(0, 0, 410, 250).size());
    CAPTION("User");
    const bool en = kv::english();
    new FIXEDTEXT(this, IDE_LABEL, dlu(6, 6, 40, 10), "ID :");
    new FIXEDTEXT(this, IDE_LABEL + 1, dlu(6, 20, 40, 10), "User :");
    new FIXEDTEXT(this, IDE_LABEL + 2, dlu(6, 34, 40, 10), en ? "Owner :" : "Pemilik :");
    ODCID = ws_edit(this, IDE_ID, dlu(50, 4, 40, 12), 3);
    ODCID->NAMESYM("ID");
    // The ID is only shown here and is not part of what DRAFT collects from the fields.
    ODCID->READONLY(true);
    ODCUSER = ws_edit(this, IDE_USER, dlu(50, 18, 80, 12), 10);
    ODCUSER->NAMESYM("USER");
    ODCPEMILIK = ws_edit(this, IDE_PEMILIK, dlu(50, 32, 160, 12), 30);
    ODCPEMILIK->NAMESYM("PEMILIK");
    ODCUSERLEVEL = new _CBUSERLEVEL(this, IDE_LEVEL, dlu(220, 18, 90, 12), "USERLEVEL");
    ODCUSERPROTECT = new _CBSECURITYOPTION(this, IDE_PROTECT, dlu(220, 34, 186, 10),
                                           en ? "User only allowed to see his/her transaction"
                                              : "User hanya bisa melihat transaksinya sendiri");
    ODCUSERPROTECT->NAMESYM("USERPROTECT");
    ODCTABCONTROL1 = new _TABCONTROL(this, IDE_TAB, dlu(6, 48, 398, 172));
    auto* save = new _PBSAVE1(this, IDE_SIMPAN, dlu(290, 226, 55, 16));
    save->NAMESYM("BUTTONSIMPAN");
    auto* close = new _PBCLOSE1(this, IDE_TUTUP, dlu(349, 226, 55, 16));
    close->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
}

void WINSECURITYE::POSTINIT() {
    // A checked box means that this right is missing, the reverse of the boxes on the rights page;
    // see BUTTONRESET.
    ODCUSERPROTECT->WSECURITYPOS = 28;
    // Both pages are made and put into the tab control before the base POSTINIT. BUTTONRESET and
    // DRAFT test the pointers and also work without the pages.
    OTPWINSECURITYE1 = make_window<WINSECURITYE1>(this);
    OTPWINSECURITYE2 = make_window<WINSECURITYE2>(this);
    ODCTABCONTROL1->APPENDTAB("WINSECURITYE1", "Security Set", OTPWINSECURITYE1.get());
    ODCTABCONTROL1->APPENDTAB("WINSECURITYE2", kv::english() ? "Reports" : "Perkiraan", OTPWINSECURITYE2.get());
    ODCTABCONTROL1->SELECTTAB("WINSECURITYE1");
    _DWEDIT::POSTINIT();
}

// Loads the form, either empty for a new user or from the current row of the users table. The
// editor's own fields come first because the pages read CENCRYPT, USERID and the new-data state
// from it.
void WINSECURITYE::BUTTONRESET() {
    WorkArea* a = ws_users();
    passhash_wipe(CENCRYPT);
    if (NEWDATA() || !a || a->eof()) {
        // Builds the layout that a stored text has once it is decrypted: 4 random characters, 10
        // password positions and 65 blanks for the rights, 79 characters in all. Blank rights
        // grant nothing yet.
        CENCRYPT = RETRANDOMSTRING(4) + std::string(10, '#') + std::string(65, ' ');
        recno_ = 0;
        USERID = 0;
        ODCID->TEXTVALUE("???");
        ws_clear(ODCUSER);
        ws_clear(ODCPEMILIK);
        ODCUSERLEVEL->VALUE(Value(0.0));
        ODCUSERPROTECT->CHECKED(false);
    } else {
        CENCRYPT = PASSDECRYPT(ws_text(a->fieldGet("SECURI")));
        // No password reaches the form: the password positions are kept as "#".
        if (CENCRYPT.size() >= 14) CENCRYPT.replace(4, 10, std::string(10, '#'));
        // Remembers which row is held, for the draft and for the release in TABLEUNLOCKALL.
        recno_ = a->recno();
        NEDITRECNO = recno_;
        USERID = dbaccess::number_of(*a, "ID");
        ODCID->TEXTVALUE(dbaccess::id_text(USERID));
        ODCUSER->TEXTVALUE(rt::rtrim(ws_text(a->fieldGet("USER"))));
        ODCPEMILIK->TEXTVALUE(rt::rtrim(ws_text(a->fieldGet("PEMILIK"))));
        const std::string rights = CENCRYPT.size() > 14 ? CENCRYPT.substr(14) : std::string();
        // The level is two digits at offset 28 of the rights, so "05" becomes 5. A rights text of
        // fewer than 30 characters gives level 0.
        const std::string level = rights.size() >= 30 ? rights.substr(28, 2) : std::string("00");
        ODCUSERLEVEL->VALUE(Value(static_cast<double>(std::atoi(level.c_str()))));
        // Right 28 lets a user see the transactions of others, so the box that limits him to his
        // own is checked when the right is missing.
        ODCUSERPROTECT->CHECKED(!CHECKSECURITY(nullptr, rights, 28, false));
    }
    if (OTPWINSECURITYE1) OTPWINSECURITYE1->BUTTONRESET();
    if (OTPWINSECURITYE2) OTPWINSECURITYE2->BUTTONRESET();
    ODCUSER->SETFOCUS();
}

// Collects the form without checking it; USERDRAFTCHECK does that. A page that does not exist
// contributes an empty list.
USERDRAFT WINSECURITYE::DRAFT() const {
    USERDRAFT d;
    d.isNew = NEWDATA();
    d.recno = recno_;
    d.user = ODCUSER->TEXTVALUE();
    d.owner = ODCPEMILIK->TEXTVALUE();
    d.granted = OTPWINSECURITYE1 ? OTPWINSECURITYE1->GRANTED() : std::vector<int>{};
    d.onlyOwnRecords = ODCUSERPROTECT->CHECKED();
    d.level = static_cast<int>(ODCUSERLEVEL->VALUE().number());
    d.accounts = OTPWINSECURITYE2 ? OTPWINSECURITYE2->PILIHANID() : std::vector<long long>{};
    // Carries the text as loaded, with "#" in the password positions, so the draft does not bring
    // the user's old password along.
    d.loadedSecuri = CENCRYPT;
    return d;
}

// Checks the draft, asks for a temporary password if the user is new, saves, and then brings the
// other windows up to date. The checks come first so that nobody types a password for a draft that
// would be refused.
void WINSECURITYE::BUTTONSIMPAN() {
    USERDRAFT d = DRAFT();
    const USERCHECKS checks = USERDRAFTCHECK(d);
    if (!checks.ok()) {
        ERRORMESS m(this);
        // The messages point to the owner field if the first problem lies there, and to the user
        // name otherwise.
        CONTROL* at = checks.first == USERINPUT::OWNER ? static_cast<CONTROL*>(ODCPEMILIK)
                                                       : static_cast<CONTROL*>(ODCUSER);
        for (const std::string& text : checks.messages) m.ADDMESSAGE(text, true, at);
        m.SHOWMESSAGE();
        return;
    }
    if (d.isNew) {
        std::optional<std::string> temp = TEMPPASSWORDASK(this);
        // Closing the password dialog stops the save, and the form keeps what was typed.
        if (!temp) return;
        d.tempPassword = std::move(*temp);
        passhash_wipe(*temp);
    }
    // A result of 0 means that nothing was saved; the editor stays open for another try.
    if (USERSAVE(this, d) == 0) return;
    // The logged-in user's own row: the shell's panel and menu follow his new rights.
    if (USERID != 0 && USERID == static_cast<double>(USERACTIVEGET()))
        if (STARTSHELLWINDOW* shell = SHELLWINDOWGET()) {
            shell->MAININFOUSERLOGIN(false);
            shell->REDRAWMAININFO();
        }
    LVUPDATEOWNERBROWSER(*this);
    if (d.isNew) {
        BOXINFO(this, "Info",
                ws_say("User baru harus memilih password baru saat login pertama.",
                       "The new user must choose a new password at the first login."));
        // After a new user the editor stays open with an empty form for the next one. After an
        // edit it closes.
        BUTTONRESET();
        return;
    }
    // With 0 here TABLEUNLOCKALL has no row left to release after a successful save.
    recno_ = 0;
    ENDDIALOG(1);
}

bool WINSECURITYE::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // F6 ticks or unticks an account, but only while the accounts page is the selected tab. On the
    // rights page the key goes to the base class.
    if (message == wm::KEYDOWN && wParam == vk::F6 && OTPWINSECURITYE2 && ODCTABCONTROL1 &&
        ODCTABCONTROL1->SELECTEDTAB() == "WINSECURITYE2") {
        OTPWINSECURITYE2->TOGGLECURRENT();
        return true;
    }
    return _DWEDIT::CHECKKEYEVENT(message, wParam, lParam);
}

// Gives back the row locked by WINSECURITY::BUTTONKOREKSI when the editor is left without saving.
// A new user has no row, so recno_ is 0 and nothing happens.
void WINSECURITYE::TABLEUNLOCKALL() {
    if (recno_) USERROWRELEASE(recno_);
}

// ---------------------------------------------------------------- duplicate

WINSECURITYDUPLICATEE::WINSECURITYDUPLICATEE(WINDOW* owner)
    : EntryOn<_DIALOGWINDOW>(owner, "WinSecurityDuplicateE", true) {}
WINSECURITYDUPLICATEE::~WINSECURITYDUPLICATEE() = default;

void WINSECURITYDUPLICATEE::INIT() {
    EntryOn<_DIALOGWINDOW>::INIT();
    SIZE(dlu(0, 0, 220, 76).size());
    const bool en = kv::english();
    CAPTION(en ? "User Duplicate" : "Duplikasi User");
    new FIXEDTEXT(this, IDE_LABEL, dlu(6, 8, 50, 10), "User :");
    new FIXEDTEXT(this, IDE_LABEL + 1, dlu(6, 24, 50, 10), en ? "Owner :" : "Pemilik :");
    ODCUSER = ws_edit(this, IDD_USER, dlu(60, 6, 80, 12), 10);
    ODCUSER->NAMESYM("USER");
    ODCPEMILIK = ws_edit(this, IDD_PEMILIK, dlu(60, 22, 154, 12), 30);
    ODCPEMILIK->NAMESYM("PEMILIK");
    auto* save = new _PBSAVE1(this, IDD_SIMPAN, dlu(100, 54, 55, 16));
    save->NAMESYM("BUTTONSIMPAN");
    auto* close = new _PBCLOSE1(this, IDD_TUTUP, dlu(159, 54, 55, 16));
    close->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
}

void WINSECURITYDUPLICATEE::POSTINIT() {
    if (WorkArea* a = ws_users(); a && !a->eof()) {
        // The source is the row that WINSECURITY::BUTTONDUPLICATE has locked. It is remembered by
        // number because the shared table may move to another row before the save.
        SOURCERECNO = a->recno();
        // Name and owner of the source are offered as a start for the new user's own.
        ODCUSER->TEXTVALUE(rt::rtrim(ws_text(a->fieldGet("USER"))));
        ODCPEMILIK->TEXTVALUE(rt::rtrim(ws_text(a->fieldGet("PEMILIK"))));
    }
    EntryOn<_DIALOGWINDOW>::POSTINIT();
    ODCUSER->SETFOCUS();
}

// Works like the editor's save: check the names first, then ask for the password, then write. A
// cancelled password or a failed copy leaves the dialog open with the source still noted.
void WINSECURITYDUPLICATEE::BUTTONSIMPAN() {
    const USERCHECKS checks = USERDUPLICATECHECK(ODCUSER->TEXTVALUE(), ODCPEMILIK->TEXTVALUE());
    if (!checks.ok()) {
        ERRORMESS m(this);
        CONTROL* at = checks.first == USERINPUT::OWNER ? static_cast<CONTROL*>(ODCPEMILIK)
                                                       : static_cast<CONTROL*>(ODCUSER);
        for (const std::string& text : checks.messages) m.ADDMESSAGE(text, true, at);
        m.SHOWMESSAGE();
        return;
    }
    std::optional<std::string> temp = TEMPPASSWORDASK(this);
    if (!temp) return;
    NEWRECNO = USERDUPLICATE(this, SOURCERECNO, ODCUSER->TEXTVALUE(), ODCPEMILIK->TEXTVALUE(), std::move(*temp));
    passhash_wipe(*temp);
    if (!NEWRECNO) return;
    // Marks the source as done, so TABLEUNLOCKALL will not release it again.
    SOURCERECNO = 0;
    LVUPDATEOWNERBROWSER(*this);
    BOXINFO(this, "Info",
            ws_say("User baru harus memilih password baru saat login pertama.",
                   "The new user must choose a new password at the first login."));
    ENDDIALOG(1);
}

void WINSECURITYDUPLICATEE::TABLEUNLOCKALL() {
    if (SOURCERECNO) USERROWRELEASE(SOURCERECNO);
    // Cleared after the release, so a second call does nothing.
    SOURCERECNO = 0;
}

// ---------------------------------------------------------------- re-validation

WINUSERVALIDATION::WINUSERVALIDATION(WINDOW* owner, std::string defaultUser)
    : _DIALOGWINDOW(owner, "WinUserValidation", true), DEFAULTUSER(std::move(defaultUser)) {}

WINUSERVALIDATION::~WINUSERVALIDATION() = default;

void WINUSERVALIDATION::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 220, 110).size());
    CAPTION(ws_say("Validasi User", "User Validation"));
    // Shows "..." until the caller sets the reason for the question through INFOTEXT.
    ODCINFOTEXT = new FIXEDTEXT(this, IDV_INFO, dlu(6, 4, 208, 20), "...");
    new FIXEDTEXT(this, IDE_LABEL, dlu(10, 32, 60, 10), ws_say("Nama User :", "User Name :"));
    new FIXEDTEXT(this, IDE_LABEL + 1, dlu(10, 48, 60, 10), "Password :");
    NAMAUSER = ws_edit(this, IDV_NAMA, dlu(74, 30, 100, 12), 10);
    NAMAUSER->NAMESYM("NAMAUSER");
    PASSWORD = ws_edit(this, IDV_PASS, dlu(74, 46, 100, 12), 10, true);
    PASSWORD->NAMESYM("PASSWORD");
    // The lock picture beside the fields.
    new WsPicture(this, IDV_PICTURE, dlu(178, 26, 36, 36), "SECURITY");
    MESSAGE = new FIXEDTEXTBLINKING(this, IDV_MESSAGE, dlu(10, 64, 200, 10), "...");
    MESSAGE->TEXTCOLOR(COLOR(192, 0, 0));
    OCCBUTTONOK = new _PBOK1(this, IDV_OK, dlu(100, 88, 55, 16));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONOK->CAPTION({});
    auto* close = new _PBCLOSE1(this, IDV_TUTUP, dlu(159, 88, 55, 16));
    close->NAMESYM("BUTTONTUTUP");
    close->CAPTION({});
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
}

// OK starts disabled and the user counts as unknown until the name field loses the focus, also
// when the name is pre-filled.
void WINUSERVALIDATION::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    OCCBUTTONOK->DISABLE();
    NAMAUSER->TEXTVALUE(DEFAULTUSER.empty() ? LASTLOGINNAMEGET() : DEFAULTUSER);
    NAMAUSER->SETFOCUS();
}

void WINUSERVALIDATION::INFOTEXT(const std::string& text) { ODCINFOTEXT->CAPTION(text); }

// A blank name leaves the user unknown without a message; a name that is not registered also gets
// the blinking text.
void WINUSERVALIDATION::CHECKUSER() {
    found_ = false;
    if (users_blank(NAMAUSER->TEXTVALUE())) return;
    found_ = USERKNOWN(NAMAUSER->TEXTVALUE());
    if (!found_) MESSAGE->CAPTION(LANGUAGEGET() == 1 ? "User belum terdaftar !" : "Unregistered User !");
}

// OK needs both a known user and a password that is not blank. The password is read just for this
// test and wiped at once.
void WINUSERVALIDATION::REFRESHOK() {
    std::string typed = PASSWORD->TEXTVALUE();
    (found_ && !users_blank(typed)) ? OCCBUTTONOK->ENABLE() : OCCBUTTONOK->DISABLE();
    passhash_wipe(typed);
}

void WINUSERVALIDATION::EVENT_EDITCHANGE(int controlId) {
    if (!POSTINITED) return;
    if (controlId == NAMAUSER->CONTROLID()) {
        // "..." is the resting text of the message line, so an old warning disappears as soon as
        // the name is changed.
        if (MESSAGE->CAPTION() != "...") MESSAGE->CAPTION("...");
        // A changed name has not been looked up yet. This keeps OK disabled until CHECKUSER has
        // found the new one.
        found_ = false;
    }
    REFRESHOK();
}

// Looks the name up when its field is left, then settles OK, since the password may have been
// typed before the name.
void WINUSERVALIDATION::EVENT_EDITKILLFOCUS(int controlId) {
    if (!POSTINITED || controlId != NAMAUSER->CONTROLID()) return;
    CHECKUSER();
    REFRESHOK();
}

// The blank test stands here too, so the method does not depend on the button being disabled.
void WINUSERVALIDATION::BUTTONOK() {
    std::string typed = PASSWORD->TEXTVALUE();
    if (users_blank(typed)) {
        passhash_wipe(typed);
        return;
    }
    // VALIDATED keeps the outcome for the caller. Only the answer VALID counts; any other leaves
    // it false and the dialog open.
    VALIDATED = USERVALIDATE(NAMAUSER->TEXTVALUE(), std::move(typed)) == USERVALIDATION::VALID;
    passhash_wipe(typed);
    if (VALIDATED) {
        PASSWORD->line_edit()->clear();
        ENDDIALOG(1);
        return;
    }
    BOXERROR(this, LANGUAGEGET() == 1 ? "Password Salah !" : "Wrong Password !");
    PASSWORD->SETFOCUS();
    // The wrong password is selected, so typing again replaces it.
    PASSWORD->SELECTALL();
}

// ---------------------------------------------------------------- shell

void APLIKASI_USERPROFILE(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 1, true)) return;
    // Lets one user window be open at a time. SHOW returns when the window is closed, so a second
    // command given meanwhile finds the flag set and does nothing.
    static bool open = false;
    if (open) return;
    open = true;
    auto w = make_window<WINSECURITY>(&shell);
    w->SHOW();
    open = false;
}

// Ties the menu command of this name to the window; it has to run before the shell can carry the
// command out.
void useradmin_register() {
    SHELLCOMMANDREGISTER("APLIKASI_USERPROFILE", [](STARTSHELLWINDOW& s) { APLIKASI_USERPROFILE(s); });
}
