#include "payroll/winthr.h"

#include <QApplication>
#include <QPointer>
#include <optional>

#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "util/datafiles.h"
#include "db/access/usernames.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/styledtext.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/grid/grid_columns.h"
#include "payroll/pay_paste.h"
#include "payroll/pay_window_reports.h"
#include "payroll/winkaryawanpilih.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "util/system.h"

namespace payroll {

namespace {

enum : int {
    IDT_INFOTEXT = 100, IDT_BLANK, IDT_HELP, IDT_DIVISI, IDT_LAPORAN, IDT_TUTUP, IDT_GRID, IDT_TAMBAH, IDT_HAPUS,
    IDT_NOTICE
};

// The two menus: 1 outside the rows (add, paste), 2 on a row (add, delete, paste).
class BROWSERTHRMENU : public _CONTEXTMENU {
public:
    explicit BROWSERTHRMENU(bool onRow) : _CONTEXTMENU(onRow ? "BROWSERTHRMENU2" : "BROWSERTHRMENU1") {
        auto popup = std::make_unique<_CONTEXTMENU>();
        const int language = LANGUAGEGET();
        if (language == 1 || language == 2) {
            const bool en = language == 2;
            popup->APPENDITEM(9101, ::HYPERLABEL{"BROWSERTAMBAH", en ? "&New Data\tINS" : "&Tambah Data\tINS", "", ""});
            popup->APPENDITEM(-1);
            if (onRow) {
                popup->APPENDITEM(9103,
                                  ::HYPERLABEL{"BROWSERHAPUS", en ? "Dele&te Data\tDEL" : "&Hapus Data\tDEL", "", ""});
                popup->APPENDITEM(-1);
            }
            popup->APPENDITEM(9104, ::HYPERLABEL{"BROWSERPASTETHR", en ? "Paste to THR Field" : "Paste ke Field THR",
                                                 "", ""});
        }
        APPENDSUBMENU(onRow ? "BrowserTHRMenu2" : "BrowserTHRMenu1", std::move(popup));
    }
    std::string CLASSNAME() const override { return NAMESYM; }
};

Money wt_whole(const grid::Value& v) { return grid::num(v).units() / rt::Decimal::kScale; }

}  // namespace

WINTHR::Opener& WINTHR::REPORTOPENER() {
    static Opener opener;
    return opener;
}

WINTHR::WINTHR(WINDOW* owner) : PAYWINDOW(owner, "WinTHR") {}

WINTHR::~WINTHR() {
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
}

void WINTHR::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 435, 244).size());
    const bool en = kv::english();
    CAPTION(en ? "Employee New Year Allowance" : "THR Karyawan");
    HYPERLABEL(::HYPERLABEL{"WINTHR", "THR Karyawan", "", "403"});
    ODCINFOTEXT = new FIXEDTEXT(this, IDT_INFOTEXT, dlu(58, 2, 272, 17),
                                en ? "E M P L O Y E E   N E W   Y E A R   A L L O W A N C E"
                                   : "T H R   K A R Y A W A N");
    ODCBLANKBUTTON = new FTBULANTAHUNTEXT(this, IDT_BLANK, dlu(58, 22, 206, 24));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDT_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    ODCDIVISI = new _CBDIVISI2(this, IDT_DIVISI, dlu(333, 4, 99, 74), "DIVISI");
    OCCBUTTONLAPORAN = new _BUTTONREPORT(this, IDT_LAPORAN, dlu(2, 22, 54, 24));
    OCCBUTTONLAPORAN->NAMESYM("BUTTONLAPORAN");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDT_TUTUP, dlu(378, 22, 54, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new PAYROWGRID(this, IDT_GRID, dlu(2, 49, 430, 179));
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDT_TAMBAH, dlu(266, 22, 54, 24));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDT_HAPUS, dlu(322, 22, 54, 24));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    ODCNOTICE = new FIXEDTEXT(this, IDT_NOTICE, dlu(2, 230, 430, 12), "");
    ADDMETHOD("BUTTONLAPORAN", [this] { BUTTONLAPORAN(); });
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    ADDMETHOD("BROWSERPASTETHR", [this] { BROWSERPASTETHR(); });
    ADDMETHOD("BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
}

void WINTHR::POSTINIT() {
    LESCEXITDIRECT = true;
    OPENPAYDATA();
    OBSERVER = std::make_unique<BASTHR>(*data_);
    OBSERVER->SETORDER(1);
    buildColumns();
    PAYROWGRID* g = ODCBBROWSER1;
    g->onEdit = [this](int mode) { return CELLEDIT(mode); };
    g->onCurrentCellClick = [this] { BROWSERPPH21MANUAL(); };
    g->onNextCell = [this] { BROWSERGONEXTCELL(); };
    g->ADDKEYCOMMAND({Qt::Key_Space, Qt::NoModifier, "BROWSERPPH21MANUAL", [this] { return BROWSERPPH21MANUAL(); }});
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    g->CONTEXTMENU(std::make_unique<BROWSERTHRMENU>(false));
    for (int area = 1; area <= 5; ++area) g->SETCONTEXTMENU(area, std::make_unique<BROWSERTHRMENU>(area == 2));
    _DATAWINDOW::POSTINIT();
    const int thr = g->GETOPENCOLUMNNO("THR");
    if (thr > 0) g->SETCURRENTCOLUMN(thr);
    g->SETFOCUS();
    CHECKSTATE();
}

void WINTHR::buildColumns() {
    const DBKONTRO& k = DBKONTROGET();
    const bool en = LANGUAGEGET() == 2;
    PAYROWGRID* g = ODCBBROWSER1;
    g->USE(OBSERVER.get());
    g->EDITABLE(!k.LPROTECT);
    PayColumns columns(*g, en);
    columns.employee();
    columns.amount("THR", "THR", 90, true);
    columns.amount("B_JABATAN", en ? "COST.OCCU" : "B.JABATAN", 85, false);
    columns.amount("PKP", "PKP", 90, false);
    columns.amount("PPH_21", en ? "TAX.21" : "PPH.21", 85, false);
    columns.manual_tax();
    columns.division_department_occupation(k.ALISTDIVISI2);
    columns.last_edit();
    g->FREEZE(4);
    g->RECALCULATE();
    g->REFRESH();
}

BARRAYSERVER& WINTHR::LOADROWS() { return *OBSERVER; }

void WINTHR::LOADYEAR() { OBSERVER->LOADYEAR(); }

void WINTHR::LOADEMPLOYEE(const PayEmployee& e) { OBSERVER->ADDRECORD(e); }

void WINTHR::LOADWARNINGS(std::vector<PayIssue>& found) {
    for (uint32_t r = 1; r <= OBSERVER->LASTREC(); ++r)
        for (const PayIssue& i : OBSERVER->ROWISSUES(r)) found.push_back(i);
}

void WINTHR::LOADSHOWN() {
    UPDATEFOOTER();
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

void WINTHR::UPDATEFOOTER() {
    BASTHRTOTAL& t = OBSERVER->OBASTHRTOTAL();
    for (const char* f : {"THR", "B_JABATAN", "PKP", "PPH_21", "PPH_21_MAN"})
        if (grid::Column* c = ODCBBROWSER1->GETCOLUMN(f)) c->footer = pay_footer_text(t.TOTAL(f));
    ODCBBROWSER1->REDRAW();
}

void WINTHR::UPDATEHITUNG() {
    OBSERVER->HITUNGPAJAK();
    UPDATEFOOTER();
}

bool WINTHR::currentRowOk() const {
    const uint32_t last = OBSERVER->LASTREC();
    const uint32_t rec = OBSERVER->RECNO();
    return last > 0 && rec >= 1 && rec <= last && !OBSERVER->EOF_() && ODCBBROWSER1->CURRENTRECNO() == rec;
}

void WINTHR::CHECKSTATE() {
    if (!OCCBROWSERHAPUS) return;
    if (currentRowOk())
        OCCBROWSERHAPUS->ENABLE();
    else
        OCCBROWSERHAPUS->DISABLE();
}

bool WINTHR::CELLEDIT(int mode) {
    const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->EDITCOLUMN());
    if (!c) return true;
    switch (mode) {
    case 1:
        return !ISPROTECTED(*this);
    case 2:
        OBSERVER->TOTAL2SIMPAN();
        return true;
    case 3: {
        if (!ODCBBROWSER1->EDITOR()) return true;
        return pay_typed_amount_ok(this, wt_whole(ODCBBROWSER1->EDITOR()->value()), c->field);
    }
    case 7:
        if (c->field == "THR") UPDATETABLE(TE_THR);
        else if (c->field == "PPH_21_MAN") UPDATETABLE(TE_PPH_21_MAN);
        return true;
    default:
        return true;
    }
}

void WINTHR::putStored(const EntryStoreResult& r) {
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("THR"), rt::Decimal(r.thr));
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PPH_21_M2"), r.manualOn);
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PPH_21_MAN"), rt::Decimal(r.manualOn ? r.manual : 0));
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("UBAH_OLEH"), rt::Decimal(r.ubahOleh));
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("TGL_UBAH"), r.tglUbah);
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("JAM_UBAH"), r.jamUbah);
}

bool WINTHR::UPDATETABLE(uint32_t mask) {
    const uint32_t rec = OBSERVER->RECNO();
    if (rec == 0 || rec > OBSERVER->LASTREC() || OBSERVER->EOF_()) return false;
    const ThrRow row = OBSERVER->ROW(rec);
    const EntryStoreResult r =
        store_thr_entries(*data_, this, row.id, row.gajThrRec, row.thr, row.manualOn, row.manual, mask);
    if (r.outcome == EntryStore::Gone) {
        BOXERROR(this, r.message.text(kv::english()));
        AMBILDATA();
        return false;
    }
    if (r.outcome == EntryStore::Stored || r.outcome == EntryStore::Locked) putStored(r);
    if (r.outcome == EntryStore::Stored) ENTRIESSTORED();
    UPDATEHITUNG();
    if (!r.ok()) {
        BOXERROR(this, r.message.text(kv::english()));
        setNotice({r.message});
    }
    return r.ok();
}

int WINTHR::BROWSERPPH21MANUAL() {
    if (ISPROTECTED(*this)) return 0;
    const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->CURRENTCOLUMN());
    if (!c || c->field != "PPH_21_M2" || !currentRowOk()) return 1;
    OBSERVER->TOTAL2SIMPAN();
    const int pos = OBSERVER->FIELDPOS("PPH_21_M2");
    OBSERVER->FIELDPUT(pos, !grid::logic(OBSERVER->FIELDGET(pos)));
    UPDATETABLE(TE_PPH_21_M2 | TE_PPH_21_MAN);
    UPDATEFOOTER();
    return 0;
}

void WINTHR::BROWSERGONEXTCELL() { pay_next_editable(*ODCBBROWSER1); }

bool WINTHR::BROWSERTAMBAH() {
    if (ISPROTECTED(*this)) return false;
    std::unique_ptr<BDBKARYAW> server;
    try {
        server = std::make_unique<BDBKARYAW>(DBNATIVEFILE(kvset::tables_folder(), "G_KARYAW.DU2"), true, false);
    } catch (const std::exception&) {
        // A table another workstation holds, or an index the engine refused: said as the
        // engine says it (the file, the holder) in the language set.
        if (std::optional<std::string> text = TABLEREFUSALTEXT(std::current_exception())) {
            BOXERROR(this, *text);
            return false;
        }
        server.reset();
    }
    if (!server || !server->table().USED()) return true;
    if (ODCDIVISI && !ODCDIVISI->SEMUADIVISI()) server->LIDIVISI = static_cast<int>(ODCDIVISI->DIVISI());
    server->SETORDERNAME("NIK");
    server->SETFILTER(true);
    server->GOTOP();
    auto p = make_window<WINKARYAWANPILIH>(OCCBROWSERTAMBAH, std::move(server));
    QPointer<QWidget> alive(qwidget());
    p->SYMPILIHMETHOD = [this, alive](uint32_t r) {
        if (alive) BROWSERTAMBAHEX(r);
    };
    pick_ = p.get();
    QObject::connect(p->qwidget(), &QObject::destroyed, qwidget(), [this] { pick_ = nullptr; });
    p->SHOW();
    keep_until_closed(std::move(p));
    return true;
}

void WINTHR::BROWSERTAMBAHEX(uint32_t karyawRecno) {
    if (!OBSERVER->APPENDKARYAWAN(karyawRecno)) {
        if (!OBSERVER->LASTERROR().english.empty()) BOXERROR(this, OBSERVER->LASTERROR().text(kv::english()));
    }
    UPDATEFOOTER();
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

bool WINTHR::BROWSERHAPUS() {
    if (ISPROTECTED(*this)) return false;
    if (!currentRowOk()) return true;
    const ThrRow row = OBSERVER->ROW(OBSERVER->RECNO());
    if (row.gajThrRec == 0) return true;
    if (!ask_delete_row(this)) return true;
    const EntryStoreResult r = delete_thr_record(*data_, this, row.id, row.gajThrRec);
    if (!r.ok()) {
        BOXERROR(this, r.message.text(kv::english()));
        return true;
    }
    OBSERVER->DELETE();
    UPDATEFOOTER();
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
    return true;
}

void WINTHR::BROWSERPASTETHR() {
    if (ISPROTECTED(*this)) return;
    const std::string clip = VOCLIPBOARDGET();
    if (clip.empty() || clip[0] != '1' || !currentRowOk()) return;
    const PastePlan plan = paste_single_plan(std::string_view(clip).substr(1), false);
    if (!plan.ok()) {
        BOXERROR(this, plan.message(kv::english()));
        return;
    }
    if (plan.size() == 0) return;
    const bool en = kv::english();
    const std::string text =
        (en ? "Paste " + std::to_string(plan.size()) + " line(s) from the clipboard to field THR ?"
            : "Paste " + std::to_string(plan.size()) + " baris dari clipboard ke field THR ?") +
        (en ? "\r\nFrom row: " : "\r\nMulai baris: ") + rt::alltrim(OBSERVER->ROW(OBSERVER->RECNO()).nik);
    if (!BOXASK(this, en ? "Sure ?" : "Pasti ?", text, 2)) return;
    for (const std::vector<int64_t>& values : plan.rows) {
        OBSERVER->TOTAL2SIMPAN();
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("THR"), rt::Decimal(values.front()));
        UPDATETABLE(TE_THR);
        if (ODCBBROWSER1->CURRENTROW() >= static_cast<int>(OBSERVER->ROWCOUNT())) break;
        ODCBBROWSER1->SKIP(1);
    }
    ODCBBROWSER1->REDRAW();
    CHECKSTATE();
}

void WINTHR::BUTTONLAPORAN() {
    if (Opener& open = REPORTOPENER()) {
        open(*this);
        return;
    }
    THRREPORT(*this);
}

WINDOW* PAJAK_THR(STARTSHELLWINDOW& shell) {
    auto w = make_window<WINTHR>(&shell);
    w->SHOW();
    WINDOW* kept = w.get();
    keep_until_closed(std::move(w));
    return kept;
}

}  // namespace payroll
