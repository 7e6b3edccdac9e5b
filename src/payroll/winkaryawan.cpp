#include "payroll/winkaryawan.h"

#include <QWidget>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/styledtext.h"
#include "gui/list/domain_combos.h"
#include "gui/window/progress.h"
#include "gui/window/protect.h"
#include "gui/grid/grid_columns.h"
#include "gui/window/single_window.h"
#include "payroll/employee_restore.h"
#include "payroll/employee_rules.h"
#include "payroll/employee_store.h"
#include "payroll/winkaryawane.h"
#include "payroll/winkaryawaninfo.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "util/workstation.h"

namespace {

enum : int {
    IDK_INFOTEXT = 100, IDK_BLANK, IDK_HELP, IDK_MENU, IDK_DIVISI, IDK_LAPORAN, IDK_INFO, IDK_RESET, IDK_TAMBAH,
    IDK_KOREKSI, IDK_HAPUS, IDK_TUTUP, IDK_GRID,
};
constexpr int kMenuDiscBpjs = 20994;

WINKARYAWAN* g_karyawan = nullptr;

std::string kw_say(const char* id, const char* en) { return kv::english() ? en : id; }

void kw_not_available(WINKARYAWAN& w) {
    BOXINFO(&w, "Info",
            kw_say("Fasilitas ini belum tersedia !", "This facility is not available yet !"));
}

}  // namespace

WINKARYAWAN::Opener& WINKARYAWAN::INFOOPENER() {
    static Opener opener;
    return opener;
}
WINKARYAWAN::Opener& WINKARYAWAN::REPORTOPENER() {
    static Opener opener;
    return opener;
}
WINKARYAWAN::Opener& WINKARYAWAN::RESETOPENER() {
    static Opener opener;
    return opener;
}

WINKARYAWAN::WINKARYAWAN(WINDOW* owner, std::unique_ptr<BDBKARYAW> server)
    : _DATAWINDOW(owner, "WinKaryawan"), OBSERVER(std::move(server)) {
    g_karyawan = this;
}

WINKARYAWAN::~WINKARYAWAN() {
    if (g_karyawan == this) g_karyawan = nullptr;
    if (ownInf_) VOCLOSEAREA("G_KARINF");
    if (ownGaj_) VOCLOSEAREA("G_GAJIAN");
}

void WINKARYAWAN::INIT() {
    _DATAWINDOW::INIT();
    // Wider than the dialog layout by the copy button's room: its fixed caption ("Copy
    // Previous Month Salary Record") shows whole beside its picture, and the period moves
    // up beside the title, where its month name has room.
    SIZE(dlu(0, 0, 519, 246).size());
    const bool en = kv::english();
    CAPTION(en ? "Employee Data" : "Data Karyawan");
    ODCINFOTEXT = new FIXEDTEXT(this, IDK_INFOTEXT, dlu(93, 2, 117, 17),
                                en ? "E M P L O Y E E   D A T A" : "D A T A   K A R Y A W A N");
    ODCBLANKBUTTON = new FTBULANTAHUNTEXT(this, IDK_BLANK, dlu(214, 2, 116, 17));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDK_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONMENU = new _PUSHBUTTON(this, IDK_MENU, dlu(58, 2, 32, 17), "Menu");
    OCCBUTTONMENU->NAMESYM("BUTTONMENU");
    ODCDIVISI = new _CBDIVISI2(this, IDK_DIVISI, dlu(417, 4, 99, 12), "DIVISI");
    OCCBUTTONLAPORAN = new _BUTTONREPORT(this, IDK_LAPORAN, dlu(2, 22, 54, 24));
    OCCBUTTONLAPORAN->NAMESYM("BUTTONLAPORAN");
    OCCBROWSERINFO = new _BUTTONINFO(this, IDK_INFO, dlu(58, 22, 54, 24));
    OCCBROWSERINFO->NAMESYM("BROWSERINFO");
    OCCBROWSERRESET = new _BUTTONCOPYLASTMONTH(this, IDK_RESET, dlu(114, 22, 178, 24));
    OCCBROWSERRESET->NAMESYM("BROWSERRESET");
    OCCBROWSERRESET->CAPTION("Copy");
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDK_TAMBAH, dlu(294, 22, 54, 24));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERKOREKSI = new _BUTTONEDIT(this, IDK_KOREKSI, dlu(350, 22, 54, 24));
    OCCBROWSERKOREKSI->NAMESYM("BROWSERKOREKSI");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDK_HAPUS, dlu(406, 22, 54, 24));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDK_TUTUP, dlu(462, 22, 54, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new _BBROWSER(this, IDK_GRID, dlu(2, 49, 514, 179));
    ADDMETHOD("BUTTONMENU", [this] { BUTTONMENU(); });
    ADDMETHOD("BUTTONLAPORAN", [this] { BUTTONLAPORAN(); });
    ADDMETHOD("BROWSERINFO", [this] { BROWSERINFO(); });
    ADDMETHOD("BROWSERRESET", [this] { BROWSERRESET(); });
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
}

void WINKARYAWAN::POSTINIT() {
    LESCEXITDIRECT = true;
    const bool en = kv::english();
    // The child tables of a deletion, under their own aliases.
    if (!WorkAreas::global().find("G_KARINF"))
        ownInf_ = kvset::open(kvset::tables_folder() + "G_KARINF.DU2", "G_KARINF", true, false) != nullptr;
    if (!WorkAreas::global().find("G_GAJIAN"))
        ownGaj_ = kvset::open(kvset::tables_folder() + "G_GAJIAN.DU2", "G_GAJIAN", true, false) != nullptr;
    ODCDIVISI->INITVALUE();
    OBSERVER->LIDIVISI = ODCDIVISI->SEMUADIVISI() ? -1 : (ODCDIVISI->ISENABLE() ? ODCDIVISI->DIVISI() : 0);
    OBSERVER->SETORDERNAME("NIK");
    OBSERVER->SETFILTER(true);
    OBSERVER->GOTOP();
    _BBROWSER* g = ODCBBROWSER1;
    list_grid_menus(*g, std::make_unique<BROWSERDATAMENU1>());
    g->EDITABLE(false);
    g->USE(OBSERVER.get());
    int pos = 1;
    g->NEWCOLUMNAUTONO(pos++, 40);
    if (LIST_DIVISI().size() > 1)
        g->NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 80, pos++, grid_value_list(DBKONTROGET().ALISTDIVISI2), false);
    g->NEWCOLUMNFIELD(en ? "DEPARTMENT" : "DEPARTEMEN", "DEPARTEMEN", 1, 130, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "EMP.NO" : "NIK", "NIK", 1, 75, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "ID.NO" : "NO.KTP", "NOKTP", 1, 110, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "BPJS.NO" : "NO.BPJS", "NOKPJ", 1, 110, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "TAX.NO" : "NPWP", "NPWP", 1, 160, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "NAME" : "NAMA", "NAMA", 1, 150, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "SEX" : "L/P", "JENIS_KEL", 1, 30, pos++, grid_value_list(LIST_JENISKELAMINEX()), false);
    g->NEWCOLUMNFIELD(en ? "ADDRESS" : "ALAMAT", "ALAMAT", 1, 250, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "OCCUPATION" : "JABATAN", "JABATAN", 1, 130, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "JOINED" : "TGL MASUK", "TGL_MASUK", 1, 80, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "RESIGNED" : "TGL KELUAR", "TGL_KELUAR", 1, 80, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "RESIGNED REASON" : "ALASAN KELUAR", "ALS_KELUAR", 1, 150, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 1, 200, pos++, {}, false);
    g->NEWCOLUMNFIELD("-BPJS", "DISC_BPJS", 1, 40, pos++, {}, false);
    g->NEWCOLUMNFIELD("ID", "ID", 1, 70, pos++, {}, false);
    pos = add_entry_edit_columns(*g, pos, en);
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(*g, Qt::Key_Backspace, "BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    g->REFRESH();
    _DATAWINDOW::POSTINIT();
    g->SETFOCUS();
    CHECKSTATE();
}

void WINKARYAWAN::CLOSE(Event& event) {
    _DATAWINDOW::CLOSE(event);
    // Closing the server lets go of every lock the window still holds.
    if (OBSERVER) OBSERVER->table().UNLOCK();
}

uint32_t WINKARYAWAN::SELECTED() const { return grid_current_record(ODCBBROWSER1, OBSERVER.get()); }

void WINKARYAWAN::CHECKSTATE() {
    const bool on = SELECTED() != 0;
    for (_PUSHBUTTON* b : {OCCBROWSERINFO, OCCBROWSERKOREKSI, OCCBROWSERHAPUS}) on ? b->ENABLE() : b->DISABLE();
}

bool WINKARYAWAN::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

void WINKARYAWAN::APPLYDIVISION() {
    OBSERVER->LIDIVISI = ODCDIVISI->SEMUADIVISI() ? -1 : (ODCDIVISI->ISENABLE() ? ODCDIVISI->DIVISI() : 0);
    OBSERVER->SETORDERNAME("NIK");
    OBSERVER->SETFILTER(true);
    OBSERVER->GOTOP();
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

void WINKARYAWAN::EVENT_COMBOBOX(int controlId) {
    if (SHOWN && ODCDIVISI && controlId == ODCDIVISI->CONTROLID()) APPLYDIVISION();
}

void WINKARYAWAN::BROWSERTAMBAH() {
    if (ISPROTECTED(*this)) return;
    {
        auto e = make_window<WINKARYAWANE>(this, true);
        e->SHOW();
    }
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

void WINKARYAWAN::BROWSERKOREKSI() {
    const uint32_t recno = SELECTED();
    if (!recno || !OBSERVER->table().CHECKRLOCK(this, true)) return;
    {
        auto e = make_window<WINKARYAWANE>(this, false);
        e->SHOW();
    }
    // The form lets go of the row when it closes; a form that never opened as well.
    if (OBSERVER->GOTO(recno)) OBSERVER->table().UNLOCK(recno);
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

void WINKARYAWAN::BROWSERHAPUS() {
    if (ISPROTECTED(*this)) return;
    const uint32_t recno = SELECTED();
    if (!recno) return;
    const bool en = kv::english();
    if (!ask_delete_row(this)) return;
    BDBKARYAW& s = *OBSERVER;
    const uint32_t row = s.ROWNO();
    const Date joined = grid::date(s.FIELDGET("TGL_MASUK"));
    const Date resigned = grid::date(s.FIELDGET("TGL_KELUAR"));
    const std::string input = grid::str(s.FIELDGET("INPUT"));
    if (!payroll::karyaw_deletable(input, joined, resigned, AKTIFYYYYMM(), AKTIFBOM(), AKTIFEOM(),
                                   DBKONTROGET().WAKTIFTAHUN)) {
        BOXERROR(this, payroll::karyaw_delete_refusal().text(en));
        return;
    }
    if (!s.table().CHECKRLOCK(this, true)) return;
    if (!payroll::KARYAWDELETE(this, s)) {
        s.GOTO(recno);
        return;
    }
    // The row above the deleted one (the new first row when the first went).
    const uint32_t rows = s.ROWCOUNT();
    if (rows > 0) s.GOROW(std::min(rows, row > 1 ? row - 1 : 1u));
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

void WINKARYAWAN::BROWSERINFO() {
    const uint32_t recno = SELECTED();
    if (!recno || !OBSERVER->table().CHECKRLOCK(this, true)) return;
    if (Opener& open = INFOOPENER()) open(*this);
    else KARYAWANINFOOPEN(*this);
    // The employee row is let go when the dialog has closed or could not open.
    if (OBSERVER->GOTO(recno)) OBSERVER->table().UNLOCK(recno);
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

void WINKARYAWAN::BUTTONLAPORAN() {
    if (Opener& open = REPORTOPENER()) open(*this);
    else kw_not_available(*this);
}

void WINKARYAWAN::BROWSERRESET() {
    if (ISPROTECTED(*this)) return;
    if (Opener& open = RESETOPENER()) {
        open(*this);
    } else {
        const int month = DBKONTROGET().WAKTIFBULAN;
        if (month > 1 && NEEDEXCLUSIVE(this) &&
            BOXASK(this, kw_say("Pasti ?", "Sure ?"),
                   kw_say("Copy data gaji dari bulan sebelumnya ?", "Do you want to copy from previous month salary data ?"),
                   2)) {
            auto progress = PROGRESSWINDOW(this);
            progress->SHOW();
            const auto show = [&](uint32_t i, uint32_t n) {
                progress->INFO2("Process No. : " + std::to_string(i) + "/" + std::to_string(n));
                progress->POSITION(n ? static_cast<int>(i * 100 / n) : 100);
            };
            progress->INFO1(kw_say("Restore Data Karyawan...", "Restore Employee Data..."));
            const payroll::RestoreResult copied = payroll::KARYAWANRESTOREDATA(month - 1, true, show);
            progress->INFO1(kw_say("Hapus Data Gajian Bulan ini...", "Clear Current Month Salary Data..."));
            const payroll::RestoreResult cleared = payroll::KARYAWCLEARMONTHPAY(month, show);
            progress->CLOSE();
            if (copied.held + cleared.held > 0)
                BOXERROR(this, kw_say("Sebagian data sedang dipakai workstation lain dan tidak diubah !",
                                      "Some rows are in use at another workstation and were not changed !"));
        }
        NEEDSHARED(this);
        OBSERVER->REFRESHROWS();
    }
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

void WINKARYAWAN::BUTTONMENU() {
    MENU menu;
    menu.APPENDITEM(kMenuDiscBpjs, kw_say("Set Semua Karyawan Dapat Potongan BPJS (Semua)",
                                          "Set All Employees Got BPJS (All) Discount"));
    QWidget* button = OCCBUTTONMENU->qwidget();
    const int id = menu.SHOWASPOPUP(nullptr, button ? button->mapToGlobal(QPoint(0, button->height())) : QPoint());
    if (id == kMenuDiscBpjs) MENUSETALLDISCBPJS();
}

void WINKARYAWAN::MENUSETALLDISCBPJS() {
    // A payroll input: refused in a protected month like every other change.
    if (ISPROTECTED(*this)) return;
    if (!BOXASK(this, "Continue?",
                kw_say("Set Semua Karyawan Dapat Potongan BPJS (Semua) ?", "Set All Employees Got BPJS (All) Discount ?"),
                2))
        return;
    auto progress = PROGRESSWINDOW(this);
    progress->SHOW();
    progress->INFO1(kw_say("Set Semua Karyawan Dapat Potongan BPJS (Semua)", "Set All Employees Got BPJS (All) Discount"));
    payroll::KARYAWSETALLDISCBPJS(this, *OBSERVER, [&](uint32_t i, uint32_t n) {
        progress->INFO2(std::to_string(i) + " / " + std::to_string(n));
        progress->POSITION(n ? static_cast<int>(i * 100 / n) : 100);
    });
    progress->CLOSE();
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

// ---------------------------------------------------------------- shell

WINKARYAWAN* KARYAWANWINDOW() { return g_karyawan && !g_karyawan->ENDWINDOW() ? g_karyawan : nullptr; }

void PAJAK_KARYAWAN(STARTSHELLWINDOW& shell) {
    open_list_window<WINKARYAWAN, BDBKARYAW>(shell, 24, KARYAWANWINDOW(), "G_KARYAW.DU2");
}

void employees_register() {
    SHELLCOMMANDREGISTER("PAJAK_KARYAWAN", [](STARTSHELLWINDOW& s) { PAJAK_KARYAWAN(s); });
}
