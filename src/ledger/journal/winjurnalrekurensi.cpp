#include "ledger/journal/winjurnalrekurensi.h"

#include <QIntValidator>
#include <QLineEdit>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/access/dbcommon.h"
#include "gui/window/unsaved_close.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/checkbox.h"
#include "gui/button/presets.h"
#include "gui/edit/multilineedit.h"
#include "gui/journalgrid/journal_grid.h"
#include "gui/list/combobox.h"
#include "gui/list/domain_combos.h"
#include "gui/grid/grid_columns.h"
#include "gui/window/single_window.h"
#include "gui/window/entry_save.h"
#include "ledger/journal/winjurnalentrie.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum : int {
    IDJ_INFOTEXT = 100, IDJ_BLANK, IDJ_HELP, IDJ_TAMBAH, IDJ_KOREKSI, IDJ_HAPUS, IDJ_TUTUP, IDJ_GRID,
    IDR_JUDUL = 120, IDR_ID, IDR_SHORTKEY, IDR_DIVISI, IDR_AUTO, IDR_AUTO2, IDR_AUTO3, IDR_NO, IDR_TANGGAL,
    IDR_CATATAN, IDR_CATATANMLE, IDR_GRID, IDR_RECORDINFO, IDR_TOTAL3, IDR_SIMPAN, IDR_TUTUP, IDR_HELP,
    IDR_LABEL = 160,
};

WINJURNALREKURENSI* g_templates = nullptr;

std::string tw_text(const grid::Value& v) { return rt::rtrim(grid::str(v)); }

bool tw_same(const std::string& a, const std::string& b) {
    return rt::upper(rt::alltrim(a)) == rt::upper(rt::alltrim(b));
}

}  // namespace

// ---------------------------------------------------------------- list

WINJURNALREKURENSI::WINJURNALREKURENSI(WINDOW* owner, std::unique_ptr<_BDBSERVER> server, std::string linesAlias)
    : _DATAWINDOW(owner, "WinJurnalRekurensi"), OBSERVER(std::move(server)), linesAlias_(std::move(linesAlias)) {
    g_templates = this;
}

WINJURNALREKURENSI::~WINJURNALREKURENSI() {
    if (g_templates == this) g_templates = nullptr;
    if (ownLines_) VOCLOSEAREA(linesAlias_);
}

const std::string& WINJURNALREKURENSI::HEADERALIAS() const { return OBSERVER->table().ALIAS(); }

void WINJURNALREKURENSI::INIT() {
    _DATAWINDOW::INIT();
    // As wide as its own controls: the grid and the button row end 6 units from the edge.
    SIZE(dlu(0, 0, 348, 262).size());
    const bool en = kv::english();
    CAPTION(en ? "Recurrence Journal" : "Jurnal Rekurensi");
    ODCINFOTEXT = new FIXEDTEXT(this, IDJ_INFOTEXT, dlu(6, 4, 300, 12),
                                en ? "R E C U R R E N C E   J O U R N A L" : "J U R N A L   R E K U R E N S I");
    new FIXEDTEXT(this, IDJ_BLANK, dlu(6, 224, 116, 16));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDJ_HELP, dlu(126, 224, 40, 16));
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDJ_TAMBAH, dlu(170, 224, 40, 16));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERKOREKSI = new _BUTTONEDIT(this, IDJ_KOREKSI, dlu(214, 224, 40, 16));
    OCCBROWSERKOREKSI->NAMESYM("BROWSERKOREKSI");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDJ_HAPUS, dlu(258, 224, 40, 16));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDJ_TUTUP, dlu(302, 224, 40, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new _BBROWSER(this, IDJ_GRID, dlu(6, 20, 336, 198));
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
}

void WINJURNALREKURENSI::POSTINIT() {
    LESCEXITDIRECT = true;
    const bool en = kv::english();
    if (!WorkAreas::global().find(linesAlias_)) {
        ownLines_ = VOOPEN2("G_JURREX.DU2", linesAlias_, {}, kvset::tables_folder(), true, false);
    }
    OBSERVER->table().SETORDER("JUDUL");
    OBSERVER->GOTOP();
    _BBROWSER* g = ODCBBROWSER1;
    list_grid_menus(*g, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    g->EDITABLE(false);
    g->USE(OBSERVER.get());
    int pos = 1;
    g->NEWCOLUMNAUTONO(pos++, 40);
    g->NEWCOLUMNFIELD(en ? "DESCRIPTION" : "KETERANGAN", "JUDUL", 1, 200, pos++, {}, false);
    if (LIST_DIVISI().size() > 1) {
        LISTROWS divisions = LIST_DIVISI();
        divisions.insert(divisions.begin(), {"---", -1});
        g->NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 80, pos++, grid_value_list(divisions), false);
    }
    g->NEWCOLUMNFIELD("#NO", "NO", 1, 80, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "ON" : "TGL", "TANGGAL", 2, 30, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "NOTE" : "CATATAN", "CATATAN", 1, 250, pos++, {}, false);
    g->NEWCOLUMNFIELD("KEY", "SHORTKEY", 1, 50, pos++, grid_value_list(LIST_SHORTKEY(true)), false);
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

uint32_t WINJURNALREKURENSI::SELECTED() const {
    if (!OBSERVER || OBSERVER->LASTREC() == 0 || OBSERVER->EOF_()) return 0;
    const uint32_t recno = OBSERVER->RECNO();
    return ODCBBROWSER1 && ODCBBROWSER1->CURRENTRECNO() == recno ? recno : 0;
}

void WINJURNALREKURENSI::CHECKSTATE() {
    const bool on = SELECTED() != 0;
    on ? OCCBROWSERKOREKSI->ENABLE() : OCCBROWSERKOREKSI->DISABLE();
    on ? OCCBROWSERHAPUS->ENABLE() : OCCBROWSERHAPUS->DISABLE();
}

void WINJURNALREKURENSI::REREAD() {
    OBSERVER->SETORDER(OBSERVER->ORDERNUMBER());
    ODCBBROWSER1->REFRESH();
}

bool WINJURNALREKURENSI::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

void WINJURNALREKURENSI::BROWSERTAMBAH() {
    auto e = make_window<WINJURNALREKURENSIE>(this, true);
    e->SHOW();
    REREAD();
    CHECKSTATE();
}

void WINJURNALREKURENSI::BROWSERKOREKSI() {
    const uint32_t recno = SELECTED();
    if (!recno) return;
    // The header and every line, or nothing: a line held elsewhere is named.
    if (!TEMPLATELOCK(this, HEADERALIAS(), linesAlias_, recno)) return;
    OBSERVER->GOTO(recno);
    {
        auto e = make_window<WINJURNALREKURENSIE>(this, false);
        e->SHOW();
    }
    TEMPLATEUNLOCK(HEADERALIAS(), linesAlias_);
    REREAD();
    CHECKSTATE();
}

void WINJURNALREKURENSI::BROWSERHAPUS() {
    const uint32_t recno = SELECTED();
    if (!recno) return;
    if (!ask_delete_row(this)) return;
    if (!TEMPLATEDELETE(this, HEADERALIAS(), linesAlias_, recno, 3)) {
        OBSERVER->GOTO(recno);
        return;
    }
    REREAD();
    ODCBBROWSER1->SKIP(-1);
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

// ---------------------------------------------------------------- editor

WINJURNALREKURENSIE::WINJURNALREKURENSIE(WINJURNALREKURENSI* owner, bool newData)
    : _DWEDIT(owner, "WinJurnalRekurensiE", newData), list_(owner) {}

WINJURNALREKURENSIE::~WINJURNALREKURENSIE() = default;

void WINJURNALREKURENSIE::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    if (const DBKONTRO* k = dbkontro_current()) LINPUTCATMLE = k->LINPUTCATMLE;
    const int grow = LINPUTCATMLE ? 30 : 0;
    SIZE(dlu(0, 0, 420, 280 + grow).size());
    CAPTION(en ? "Recurrence Journal" : "Jurnal Rekurensi");
    new FIXEDTEXT(this, IDR_LABEL, dlu(6, 4, 300, 12),
                  en ? "R E C U R R E N C E   J O U R N A L" : "J U R N A L   R E K U R E N S I");
    new FIXEDTEXT(this, IDR_LABEL + 1, dlu(6, 20, 56, 10), en ? "Description :" : "Keterangan :");
    ODCJUDUL = new SINGLELINEEDIT(this, IDR_JUDUL, dlu(66, 18, 220, 12));
    ODCJUDUL->NAMESYM("JUDUL");
    ODCJUDUL->TEXTLIMIT(100);
    new FIXEDTEXT(this, IDR_LABEL + 2, dlu(296, 20, 20, 10), "ID :");
    ODCID = new SINGLELINEEDIT(this, IDR_ID, dlu(318, 18, 40, 12));
    ODCID->READONLY(true);
    new FIXEDTEXT(this, IDR_LABEL + 3, dlu(6, 34, 56, 10), en ? "Division :" : "Divisi :");
    ODCDIVISI = new _CBDIVISI2(this, IDR_DIVISI, dlu(66, 32, 120, 12), "DIVISI");
    new FIXEDTEXT(this, IDR_LABEL + 4, dlu(296, 34, 40, 10), "Shortkey :");
    ODCSHORTKEY = new _COMBOBOX(this, IDR_SHORTKEY, dlu(340, 32, 50, 12), "SHORTKEY");
    ODCSHORTKEY->FILLUSING(cbrows::from(LIST_SHORTKEY(true)));
    ODCAUTOJURNAL = new _CHECKBOX(this, IDR_AUTO, dlu(66, 48, 150, 10),
                                  en ? "Auto journal when closing month." : "Jurnal otomatis begitu tutup bulan.");
    ODCAUTOJURNAL->NAMESYM("AUTOJURNAL");
    ODCAUTOJURNAL2 = new _CBBULANSHORT(this, IDR_AUTO2, dlu(220, 46, 60, 12), "AUTOJURNAL2");
    ODCAUTOJURNAL3 = new _CBBULANSHORT(this, IDR_AUTO3, dlu(284, 46, 60, 12), "AUTOJURNAL3");
    new FIXEDTEXT(this, IDR_LABEL + 5, dlu(6, 64, 56, 10), "# No :");
    ODCNO = new SINGLELINEEDIT(this, IDR_NO, dlu(66, 62, 60, 12));
    ODCNO->NAMESYM("NO");
    ODCNO->TEXTLIMIT(10);
    new FIXEDTEXT(this, IDR_LABEL + 6, dlu(130, 64, 100, 10), en ? "NB: Can be blank." : "NB: Boleh dikosongkan.");
    new FIXEDTEXT(this, IDR_LABEL + 7, dlu(6, 78, 56, 10), en ? "Every Date On :" : "Setiap Tanggal :");
    ODCTANGGAL = new SINGLELINEEDIT(this, IDR_TANGGAL, dlu(66, 76, 20, 12));
    ODCTANGGAL->NAMESYM("TANGGAL");
    ODCTANGGAL->TEXTLIMIT(2);
    // Digits only, a day from 0 to 31.
    ODCTANGGAL->line_edit()->setValidator(new QIntValidator(0, 31, ODCTANGGAL->line_edit()));
    ODCTANGGAL->line_edit()->setAlignment(Qt::AlignRight);
    new FIXEDTEXT(this, IDR_LABEL + 8, dlu(90, 78, 280, 10),
                  en ? "NB: 0 = blank, 1 = begin of the month, 31 = end of the month"
                     : "NB: 0 = kosong, 1 = awal bulan, 31 = akhir bulan");
    new FIXEDTEXT(this, IDR_LABEL + 9, dlu(6, 92, 56, 10), en ? "Note :" : "Catatan :");
    ODCCATATAN = new SINGLELINEEDIT(this, IDR_CATATAN, dlu(66, 90, 246, 12));
    ODCCATATAN->NAMESYM("CATATAN");
    ODCCATATAN->TEXTLIMIT(100);
    ODCCATATANMLE = new _MULTILINEEDIT(this, IDR_CATATANMLE, dlu(66, 90, 246, 12 + grow));
    ODCCATATANMLE->NAMESYM("CATATANMLE");
    // (The note a little narrower than the other lines: its hint beside it shows whole.)
    new FIXEDTEXT(this, IDR_LABEL + 10, dlu(316, 92, 98, 10), en ? "NB: Can be blank." : "NB: Boleh dikosongkan.");
    // Account, sub-ledger and centre codes typed in the grid are looked up in the chart.
    ODCBBROWSER1 = new BBROWSERJURNALRINCIAN(this, IDR_GRID, dlu(6, 108 + grow, 408, 120),
                                             JournalGridSettings::from_data_set(),
                                             std::make_shared<journal::TableCurrencyFacts>(),
                                             std::make_shared<TableJournalCodeLookup>());
    ODCRECORDINFO = new FIXEDTEXT(this, IDR_RECORDINFO, dlu(6, 232 + grow, 408, 10), "...");
    ODCTOTAL3 = new FIXEDTEXT(this, IDR_TOTAL3, dlu(6, 244 + grow, 408, 10));
    OCCBUTTONSIMPAN = new _PBSAVE1(this, IDR_SIMPAN, dlu(300, 258 + grow, 55, 16));
    OCCBUTTONSIMPAN->NAMESYM("BUTTONSIMPAN");
    auto* close = new _PBCLOSE1(this, IDR_TUTUP, dlu(359, 258 + grow, 55, 16));
    close->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
}

void WINJURNALREKURENSIE::POSTINIT() {
    OBJURNAL = std::make_unique<BASJURNALRINCIAN>();
    ODCBBROWSER1->OBJTOTAL3(ODCTOTAL3);
    ODCBBROWSER1->OBJRECORDINFO(ODCRECORDINFO);
    ODCBBROWSER1->SERVERJURNALRINCIAN(OBJURNAL.get());
    ODCBBROWSER1->BOLEHNOL(true);
    if (LINPUTCATMLE) ODCCATATAN->HIDE();
    else ODCCATATANMLE->HIDE();
    ODCCATATAN->TEXTVALUE("");
    ODCCATATANMLE->TEXTVALUE("");
    _DWEDIT::POSTINIT();
}

void WINJURNALREKURENSIE::BUTTONRESET() {
    LBUTTONRESET = true;
    OBJURNAL->SUSPENDNOTIFICATION();
    const bool isNew = NEWDATA();
    _BDBSERVER& s = *list_->OBSERVER;
    recno_ = isNew ? 0 : s.RECNO();
    NEDITRECNO = recno_;
    auto num = [&](const char* f) { return isNew ? 0.0 : grid::num(s.FIELDGET(f)).to_double(); };
    ODCID->TEXTVALUE(isNew ? "???" : dbaccess::id_text(num("ID")));
    ODCSHORTKEY->VALUE(Value(num("SHORTKEY")));
    ODCAUTOJURNAL->CHECKED(isNew ? false : grid::logic(s.FIELDGET("AUTO_JURN")));
    const DBKONTRO* k = dbkontro_current();
    ODCAUTOJURNAL2->VALUE(Value(isNew ? (k ? double(k->WAKTIFBULAN) : 1.0) : num("AUTO_JURN2")));
    ODCAUTOJURNAL3->VALUE(Value(isNew ? 12.0 : num("AUTO_JURN3")));
    ODCTANGGAL->TEXTVALUE(std::to_string(isNew ? 1 : static_cast<int>(num("TANGGAL"))));
    lastTitle_ = isNew ? std::string() : tw_text(s.FIELDGET("JUDUL"));
    ODCJUDUL->TEXTVALUE(lastTitle_);
    ODCNO->TEXTVALUE(isNew ? std::string() : rt::alltrim(grid::str(s.FIELDGET("NO"))));
    const std::string note = isNew ? std::string() : rt::alltrim(grid::str(s.FIELDGET("CATATAN")));
    // A stored note is never cut: the one-line edit takes at least its length.
    ODCCATATAN->TEXTLIMIT(std::max<int>(100, static_cast<int>(note.size())));
    if (LINPUTCATMLE) ODCCATATANMLE->TEXTVALUE(note);
    else ODCCATATAN->TEXTVALUE(note);
    if (!isNew) {
        const double divisi = num("DIVISI_ID");
        if (divisi < 0) ODCDIVISI->SETVALUESEMUADIVISI();
        else ODCDIVISI->VALUE(Value(divisi));
    }
    if (isNew) OBJURNAL->RESETAWAL();
    else TEMPLATELOADLINES(*OBJURNAL, list_->LINESALIAS(), num("ID"));
    OBJURNAL->RESETNOTIFICATION();
    CHECKSTATE();
    ODCBBROWSER1->RESET();
    ODCJUDUL->SETFOCUS();
    LBUTTONRESET = false;
}

void WINJURNALREKURENSIE::CHECKSTATE() {
    const bool on = ODCAUTOJURNAL->CHECKED();
    on ? ODCAUTOJURNAL2->ENABLE() : ODCAUTOJURNAL2->DISABLE();
    on ? ODCAUTOJURNAL3->ENABLE() : ODCAUTOJURNAL3->DISABLE();
}

void WINJURNALREKURENSIE::EVENT_CHECKBOX(int controlId) {
    if (ODCAUTOJURNAL && controlId == ODCAUTOJURNAL->CONTROLID()) CHECKSTATE();
}

void WINJURNALREKURENSIE::EVENT_EDITCHANGE(int controlId) {
    if (LBUTTONRESET || !ODCJUDUL || controlId != ODCJUDUL->CONTROLID()) return;
    // The title feeds the notes while they are empty or still the title.
    const std::string title = ODCJUDUL->TEXTVALUE();
    if (rt::alltrim(ODCCATATAN->TEXTVALUE()).empty() || tw_same(ODCCATATAN->TEXTVALUE(), lastTitle_))
        ODCCATATAN->TEXTVALUE(title);
    if (rt::alltrim(ODCCATATANMLE->TEXTVALUE()).empty() || tw_same(ODCCATATANMLE->TEXTVALUE(), lastTitle_))
        ODCCATATANMLE->TEXTVALUE(title);
    lastTitle_ = title;
}

std::string WINJURNALREKURENSIE::NOTE() const {
    return LINPUTCATMLE ? ODCCATATANMLE->TEXTVALUETRIM() : rt::alltrim(ODCCATATAN->TEXTVALUE());
}

TEMPLATEDRAFT WINJURNALREKURENSIE::DRAFT() const {
    TEMPLATEDRAFT d;
    d.isNew = NEWDATA();
    d.recno = recno_;
    d.divisi = ODCDIVISI->SEMUADIVISI() ? -1.0 : static_cast<double>(ODCDIVISI->DIVISI());
    d.shortkey = static_cast<int>(ODCSHORTKEY->VALUE().number());
    d.no = ODCNO->TEXTVALUE();
    d.tanggal = std::clamp(std::atoi(rt::alltrim(ODCTANGGAL->TEXTVALUE()).c_str()), 0, 31);
    d.judul = ODCJUDUL->TEXTVALUE();
    d.catatan = NOTE();
    d.autoJurnal = ODCAUTOJURNAL->CHECKED();
    d.month1 = static_cast<int>(ODCAUTOJURNAL2->VALUE().number());
    d.month2 = static_cast<int>(ODCAUTOJURNAL3->VALUE().number());
    return d;
}

void WINJURNALREKURENSIE::BUTTONSIMPAN() {
    if (saving_ || LBUTTONRESET) return;
    EntrySaving saving(saving_);
    const TEMPLATEDRAFT d = DRAFT();
    journal::TableCurrencyFacts currencies;
    switch (TEMPLATEVALIDATE(this, d, *OBJURNAL, currencies)) {
    case TEMPLATEFOCUS::NONE: break;
    case TEMPLATEFOCUS::JUDUL: ODCJUDUL->SETFOCUS(); return;
    case TEMPLATEFOCUS::DIVISI: ODCDIVISI->SETFOCUS(); return;
    case TEMPLATEFOCUS::NO: ODCNO->SETFOCUS(); return;
    case TEMPLATEFOCUS::TANGGAL: ODCTANGGAL->SETFOCUS(); return;
    case TEMPLATEFOCUS::CATATAN: (LINPUTCATMLE ? static_cast<CONTROL*>(ODCCATATANMLE) : ODCCATATAN)->SETFOCUS(); return;
    case TEMPLATEFOCUS::GRID: ODCBBROWSER1->SETFOCUS(); return;
    case TEMPLATEFOCUS::MONTHS: ODCAUTOJURNAL2->SETFOCUS(); return;
    }
    TEMPLATESAVER saver(list_->HEADERALIAS(), list_->LINESALIAS());
    const uint32_t saved = saver.SAVE(this, d, *OBJURNAL);
    list_->REREAD();
    if (!saved) return;  // reported; the form keeps its content
    ODCBBROWSER1->LDATACHANGED = false;
    if (NEWDATA()) {
        BUTTONRESET();
        return;
    }
    recno_ = 0;
    ENDDIALOG(1);
}

bool WINJURNALREKURENSIE::QUERYCLOSE(Event& event) {
    if (ODCBBROWSER1 && ODCBBROWSER1->LDATACHANGED && !ask_close_unsaved(*this)) return false;
    return _DWEDIT::QUERYCLOSE(event);
}

bool WINJURNALREKURENSIE::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && wParam == vk::F12 && !LBUTTONRESET && OCCBUTTONSIMPAN->ISENABLE()) {
        OCCBUTTONSIMPAN->SETFOCUS();
        BUTTONSIMPAN();
        return true;
    }
    return _DWEDIT::CHECKKEYEVENT(message, wParam, lParam);
}

void WINJURNALREKURENSIE::TABLEUNLOCKALL() { TEMPLATEUNLOCK(list_->HEADERALIAS(), list_->LINESALIAS()); }

// ---------------------------------------------------------------- shell

WINJURNALREKURENSI* JURNALREKURENSIWINDOW() {
    return g_templates && !g_templates->ENDWINDOW() ? g_templates : nullptr;
}

void SISTEMSETUP_JURNALREKURENSI(STARTSHELLWINDOW& shell) {
    open_list_window<WINJURNALREKURENSI, _BDBSERVER>(shell, 14, JURNALREKURENSIWINDOW(), "G_JURREK.DU2");
}

void templates_register() {
    SHELLCOMMANDREGISTER("SISTEMSETUP_JURNALREKURENSI", [](STARTSHELLWINDOW& s) { SISTEMSETUP_JURNALREKURENSI(s); });
}
