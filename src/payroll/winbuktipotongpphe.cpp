/*
 * Lets the user enter a new withholding slip or correct an existing one, working on the table
 * server borrowed from the slip list. INIT makes the controls, POSTINIT ties the grid and the text
 * limits to the kind and the table, and BUTTONRESET then loads the form from nothing or from the
 * server's current record. Saving goes the other way: BUTTONSIMPANPRE checks what ENTRY gathers,
 * and BUTTONSIMPANEX gathers it again, lets the kind add its fields and hands it to SLIPSAVE.
 * SELECTCOPY and SELECTKOREKSI move the shared server to another record, so the server's position
 * and NEWDATA together decide what a load shows.
 */
#include "payroll/winbuktipotongpphe.h"

#include <QFont>
#include <QWidget>

#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/checkbox.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/typededits.h"
#include "gui/grid/bdbserver.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/window/entry_save.h"
#include "payroll/bbrowserpotongpph.h"
#include "payroll/slip_totals.h"
#include "payroll/winbuktipotongpph.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// The ids count up from 101 (IDS_DIVISITEXT is 102), so an id added at the end leaves the others
// unchanged.
enum : int {
    IDS_INFOTEXT = 101, IDS_DIVISITEXT, IDS_NOTEXT, IDS_TANGGALTEXT, IDS_NOKTPTEXT, IDS_NPWPTEXT, IDS_NAMATEXT,
    IDS_ALAMATTEXT, IDS_CATATANTEXT, IDS_HELP, IDS_DIVISI, IDS_NO, IDS_TANGGAL, IDS_BULANTAHUN, IDS_NOKTP, IDS_NPWP,
    IDS_NONPLUS, IDS_NAMA, IDS_ALAMAT, IDS_CATATAN, IDS_GRID, IDS_SIMPAN, IDS_TUTUP, IDS_NPWPHINT,
};

// Two digits with a leading zero: 3 gives "03" and 12 gives "12". The numbered fields and the day
// text both rely on this form.
std::string wpe_nn(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }
// Drops the fraction by integer division, toward zero: 1500.75 gives 1500.
int64_t wpe_whole(const rt::Decimal& d) { return d.units() / rt::Decimal::kScale; }
// A rate is held as a whole number of hundredths: 2.5 gives 250.
int64_t wpe_rate(const rt::Decimal& d) { return d.units() / (rt::Decimal::kScale / 100); }

}  // namespace

// The list window owns the server and this form only points to it, so the list must outlive the
// form. Without an owner OBSERVER stays null, which the load, save and pick methods test for.
_WINBUKTIPOTONGPPHE::_WINBUKTIPOTONGPPHE(_WINBUKTIPOTONGPPH* owner, bool newData)
    : _DWEDIT(owner, "_WinBuktiPotongPPhE", newData), list_(owner) {
    OBSERVER = owner ? owner->OBSERVER.get() : nullptr;
    // Remembers how the form was opened. NEWDATA may change later, when SELECTKOREKSI turns an
    // entry form into a correction, but this flag does not follow it.
    LTUTUPWIN = !newData;
}

_WINBUKTIPOTONGPPHE::~_WINBUKTIPOTONGPPHE() = default;

void _WINBUKTIPOTONGPPHE::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 522, 327).size());
    CAPTION("Bukti Potong PPh Pasal 21");
    const auto text = [&](int id, int x, int y, int w, const char* ind, const char* eng) {
        return new FIXEDTEXT(this, id, dlu(x, y, w, 10), en ? eng : ind);
    };
    ODCINFOTEXT = new FIXEDTEXT(this, IDS_INFOTEXT, dlu(58, 2, 462, 17),
                                en ? "T A X   A R T I C L E   2 1   D E D U C T   R E C E I P T"
                                   : "B U K T I   P O T O N G   P P H   P A S A L   2 1");
    if (QWidget* t = ODCINFOTEXT->qwidget()) t->setFont(QFont(QStringLiteral("Courier New"), 8));
    new _BUTTONHELP(this, IDS_HELP, dlu(2, 2, 54, 17));
    text(IDS_DIVISITEXT, 8, 24, 50, "Divisi :", "Division :");
    ODCDIVISI = new _CBDIVISI(this, IDS_DIVISI, dlu(60, 22, 120, 12), "DIVISI");
    text(IDS_NOTEXT, 8, 38, 50, "Nomor :", "Receipt.No :");
    ODCNO = new _SLECARIPOTONGNO(this, IDS_NO, dlu(60, 36, 120, 12));
    ODCNO->NAMESYM("NO");
    text(IDS_TANGGALTEXT, 190, 38, 40, "Tanggal :", "Date :");
    ODCTANGGAL = new _SINGLELINEEDIT(this, IDS_TANGGAL, dlu(232, 36, 18, 12));
    ODCTANGGAL->NAMESYM("TANGGAL");
    ODCTANGGAL->PICTURE("99");
    ODCBULANTAHUN = new _SLEBULANTAHUN(this, IDS_BULANTAHUN, dlu(252, 36, 90, 12));
    // The user types only the day; month and year come from the active period or from the loaded
    // slip.
    ODCBULANTAHUN->READONLY(true);
    ODCNOKTPTEXT = text(IDS_NOKTPTEXT, 8, 52, 50, "No KTP :", "ID No :");
    ODCNOKTPTEXT->DISABLE();
    ODCNOKTP = new _SLECARIPOTONGNOKTP(this, IDS_NOKTP, dlu(60, 50, 120, 12));
    ODCNOKTP->NAMESYM("NOKTP");
    // The edit starts disabled, and ISENABLE decides its part everywhere: while it is disabled,
    // loading and copying skip it and ENTRY leaves withNoktp false.
    ODCNOKTP->DISABLE();
    text(IDS_NPWPTEXT, 190, 52, 40, "NPWP :", "NPWP :");
    ODCNPWP = new _SLECARIPOTONGNPWP(this, IDS_NPWP, dlu(232, 50, 110, 12));
    ODCNPWP->NAMESYM("NPWP");
    // A resident's activated identity number (NIK) serves as the tax number.
    ODCNPWPHINT = new FIXEDTEXT(this, IDS_NPWPHINT, dlu(346, 52, 172, 10),
                                en ? "(a 16-digit NIK may be typed as NPWP)" : "(NIK 16 angka boleh diisi sebagai NPWP)");
    ODCNONPLUS = new _CHECKBOX(this, IDS_NONPLUS, dlu(346, 64, 120, 10),
                               en ? "No Additional Charges" : "Tanpa Pot Tambahan");
    ODCNONPLUS->HIDE();
    text(IDS_NAMATEXT, 8, 66, 50, "Nama :", "Name :");
    ODCNAMA = new _SLECARIPOTONGNAMA(this, IDS_NAMA, dlu(60, 64, 282, 12));
    ODCNAMA->NAMESYM("NAMA");
    text(IDS_ALAMATTEXT, 8, 80, 50, "Alamat :", "Address :");
    ODCALAMAT = new _SINGLELINEEDIT(this, IDS_ALAMAT, dlu(60, 78, 282, 12));
    ODCALAMAT->NAMESYM("ALAMAT");
    text(IDS_CATATANTEXT, 8, 94, 50, "Catatan :", "Remarks :");
    ODCCATATAN = new _SLECARIPOTONGCATATAN(this, IDS_CATATAN, dlu(60, 92, 458, 12));
    ODCCATATAN->NAMESYM("CATATAN");
    ODCBBROWSER1 = new BBROWSERPOTONGPPH(this, IDS_GRID, dlu(2, 108, 518, 195));
    if (QWidget* g = ODCBBROWSER1->qwidget()) g->setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* save = new _PBSAVE1(this, IDS_SIMPAN, dlu(2, 306, 259, 18));
    OCCBUTTONSIMPAN = save;
    save->NAMESYM("BUTTONSIMPAN");
    // Captions as a dialog template gives them: the preset's own pair, then the save
    // button's key hint beside it.
    save->CAPTION({});
    save->CAPTIONHOTKEY("(F12)");
    auto* close = new _PBCLOSE1(this, IDS_TUTUP, dlu(261, 306, 259, 18));
    close->NAMESYM("BUTTONTUTUP");
    close->CAPTION({});
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
}

// Writes to ODCINFOTEXT without a test, so it may be called only after INIT has made the controls.
void _WINBUKTIPOTONGPPHE::TITLES(const std::string& captionId, const std::string& captionEn,
                                 const std::string& titleId, const std::string& titleEn, const std::string& help) {
    const bool en = kv::english();
    CAPTION(en ? captionEn : captionId);
    ODCINFOTEXT->CAPTION(en ? titleEn : titleId);
    ::HYPERLABEL h = HYPERLABEL();
    h.helpcontext = help;
    HYPERLABEL(h);
}

// The grid gets the kind and the NPWP edit before INITBROWSER runs, so whatever a kind adds to the
// grid must be set before it calls this method.
void _WINBUKTIPOTONGPPHE::POSTINIT() {
    ODCBBROWSER1->WUNTUKPPH = WUNTUKPPH;
    ODCBBROWSER1->OSLENPWP = ODCNPWP;
    ODCBBROWSER1->INITBROWSER();
    if (OBSERVER) {
        // The limits come from the table's own field widths, so a longer address or note cannot be
        // typed than the field holds.
        ODCALAMAT->TEXTLIMIT(std::max(0, static_cast<int>(OBSERVER->FIELDINFO(OBSERVER->FIELDPOS("ALAMAT")).len)));
        ODCCATATAN->TEXTLIMIT(std::max(0, static_cast<int>(OBSERVER->FIELDINFO(OBSERVER->FIELDPOS("CATATAN")).len)));
    }
    // BUTTONRESET leaves the day alone on a new slip, so the first day a new form shows comes from
    // here.
    ODCTANGGAL->TEXTVALUE(wpe_nn(AKTIFEOMEX()));
    _DWEDIT::POSTINIT();
}

// Fills the grid's rows in three ways: blank with default rates for a new slip, from the record
// for a correction, and from the record without defaults for a copy. Row 3 reads HASIL_03 and
// TARIF_03, and a stored rate of 2.5 reaches the grid as 250.
void _WINBUKTIPOTONGPPHE::load_rows(bool fromRecord, bool defaults) {
    BBROWSERPOTONGPPH* g = ODCBBROWSER1;
    // Notification stays suspended until all rows are set and the server is back at the top, so
    // the grid does not follow each single row.
    g->OBPOTONG->SUSPENDNOTIFICATION();
    for (int i = 1; i <= payroll::kSlipKindRows; ++i) {
        payroll::SlipKindRow r;
        if (fromRecord && OBSERVER) {
            const auto num = [&](const std::string& f) {
                // A field the table does not have counts as zero instead of being read at an
                // invalid position.
                const int p = OBSERVER->FIELDPOS(f);
                return p > 0 ? grid::num(OBSERVER->FIELDGET(p)) : rt::Decimal(0);
            };
            // The gross fields are read only when the grid works with a gross amount; otherwise
            // bruto keeps its initial value.
            if (g->WITHGROSS()) r.bruto = wpe_whole(num("BRUTO_" + wpe_nn(i)));
            r.hasil = wpe_whole(num("HASIL_" + wpe_nn(i)));
            r.tarif = wpe_rate(num("TARIF_" + wpe_nn(i)));
        }
        // A PPh 23 row without a rate (stored 0 with a zero base) offers the default.
        if (defaults && r.tarif == 0) r.tarif = payroll::slip_default_rate(WUNTUKPPH, i);
        g->SETROW(i, r);
    }
    g->OBPOTONG->GOTOP();
    g->OBPOTONG->RESETNOTIFICATION();
}

void _WINBUKTIPOTONGPPHE::BUTTONRESET() {
    // While this is set, F12 does not start a save, so a half-loaded form is not written.
    LBUTTONRESET = true;
    const bool isNew = NEWDATA();
    _BDBSERVER* s = OBSERVER;
    const auto txt = [&](const char* f) {
        // A new slip gets empty texts, and so does a field that this table lacks.
        if (isNew || !s || s->FIELDPOS(f) <= 0) return std::string();
        return rt::rtrim(grid::str(s->FIELDGET(f)));
    };
    ODCNO->VALUENOEVENT(sle::SleValue(txt("NO")));
    ODCNPWP->VALUENOEVENT(sle::SleValue(txt("NPWP")));
    ODCNAMA->VALUENOEVENT(sle::SleValue(txt("NAMA")));
    ODCALAMAT->TEXTVALUE(txt("ALAMAT"));
    ODCCATATAN->VALUENOEVENT(sle::SleValue(txt("CATATAN")));
    if (ODCNOKTP->ISENABLE()) ODCNOKTP->VALUENOEVENT(sle::SleValue(txt("NOKTP")));
    // Enabled again on each load, because an earlier load may have disabled it for a slip of
    // another month.
    OCCBUTTONSIMPAN->ENABLE();
    const DBKONTRO& k = DBKONTROGET();
    if (isNew) {
        ODCBULANTAHUN->VALUEBULAN(k.WAKTIFBULAN);
        ODCBULANTAHUN->VALUETAHUN(k.WAKTIFTAHUN);
        ODCBULANTAHUN->ASSIGNVALUE();
        // The division and the day stay as they are (after a save: that slip's).
        load_rows(false, true);
    } else {
        const Date day = s ? grid::date(s->FIELDGET("TANGGAL")) : Date();
        // The slip is still loaded in full after the message, so it can be read; only the save
        // button is shut.
        if (!payroll::slip_in_month(day, AKTIFYYYYMM())) {
            BOXINFO(this, "Info", slip_other_month_text());
            OCCBUTTONSIMPAN->DISABLE();
        }
        // A slip without a date shows the active month and an empty day, which ENTRY then reads as
        // day 0.
        ODCBULANTAHUN->VALUEBULAN(static_cast<uint16_t>(day.empty() ? k.WAKTIFBULAN : day.month()));
        ODCBULANTAHUN->VALUETAHUN(static_cast<uint16_t>(day.empty() ? k.WAKTIFTAHUN : day.year()));
        ODCBULANTAHUN->ASSIGNVALUE();
        ODCTANGGAL->TEXTVALUE(day.empty() ? std::string() : wpe_nn(day.day()));
        ODCDIVISI->VALUE(Value(grid::num(s->FIELDGET("DIVISI_ID")).to_double()));
        // Only PPh 23 offers default rates on a stored slip; for PPh 21 a stored rate of 0 stays
        // 0.
        load_rows(true, WUNTUKPPH == 23);
    }
    NEDITRECNO = isNew || !s ? 0 : s->RECNO();
    // The kind's hook runs when all values are in place but before the refresh and TAKESHOWN, so
    // what it changes is drawn and belongs to the loaded state.
    DATARESET();
    ODCBBROWSER1->REFRESH();
    ODCNO->SETFOCUS();
    LBUTTONRESET = false;
    TAKESHOWN();
}

// Reads the controls afresh on each call and changes nothing, so the check and the save each see
// the current contents.
payroll::SlipEntry _WINBUKTIPOTONGPPHE::ENTRY() const {
    payroll::SlipEntry e;
    e.kind = WUNTUKPPH;
    e.divisi = ODCDIVISI->DIVISI();
    e.year = ODCBULANTAHUN->WTAHUN;
    e.month = ODCBULANTAHUN->WBULAN;
    const std::string day = rt::alltrim(ODCTANGGAL->CURRENTTEXT());
    // Only plain digits count: "07" gives 7, while an empty text or "1a" gives 0, which is left to
    // the entry check to judge.
    e.day = day.empty() || day.find_first_not_of("0123456789") != std::string::npos ? 0 : std::atoi(day.c_str());
    e.no = ODCNO->CURRENTTEXT();
    e.npwp = ODCNPWP->CURRENTTEXT();
    e.nama = ODCNAMA->CURRENTTEXT();
    e.alamat = ODCALAMAT->CURRENTTEXT();
    e.catatan = ODCCATATAN->CURRENTTEXT();
    e.withNoktp = ODCNOKTP->ISENABLE();
    if (e.withNoktp) e.noktp = ODCNOKTP->CURRENTTEXT();
    e.withGross = ODCBBROWSER1->WITHGROSS();
    const auto rows = ODCBBROWSER1->ROWS();
    // Stops at the shorter of the two lists, so neither is read or written past its end.
    for (size_t i = 0; i < rows.size() && i < e.rows.size(); ++i) e.rows[i] = rows[i];
    return e;
}

bool _WINBUKTIPOTONGPPHE::BUTTONSIMPANPRE() {
    // Ends an open cell edit first; otherwise ENTRY could read the row without the amount still
    // being typed.
    if (ODCBBROWSER1->INEDIT()) ODCBBROWSER1->CELLEDITEND(true);
    const payroll::SlipEntry e = ENTRY();
    const bool en = kv::english();
    if (auto p = payroll::slip_entry_problem(e)) {
        // The grid's check comes after the number and the name.
        BOXERROR(this, p->text(en));
        // A problem that names none of these three fields puts the focus on the NPWP edit.
        if (p->focus == "NO") ODCNO->SETFOCUS();
        else if (p->focus == "NAMA") ODCNAMA->SETFOCUS();
        else if (p->focus == "TANGGAL") ODCTANGGAL->SETFOCUS();
        else ODCNPWP->SETFOCUS();
        return false;
    }
    if (!ODCBBROWSER1->ISDATAOK()) {
        ODCBBROWSER1->SETFOCUS();
        return false;
    }
    return true;
}

// Expects BUTTONSIMPANPRE to have passed. On any result but SAVED the form stays open with its
// contents, so the user can change them and try again.
bool _WINBUKTIPOTONGPPHE::BUTTONSIMPANEX() {
    if (!OBSERVER) return false;
    payroll::SlipEntry e = ENTRY();
    DATASIMPAN(e);
    // Kept from before the save, since it selects both how the slip is written and what follows:
    // an emptied form for the next new slip, or closing with 1 after a correction.
    const bool wasNew = NEWDATA();
    const payroll::SlipSave r = payroll::SLIPSAVE(this, *OBSERVER, e, wasNew);
    if (r == payroll::SlipSave::DUPLICATE) ODCNO->SETFOCUS();
    if (r != payroll::SlipSave::SAVED) return false;
    OBSERVER->REFILTER();
    // Takes the saved contents as the shown state before the form goes on or closes, so they no
    // longer differ from it.
    TAKESHOWN();
    if (wasNew) BUTTONRESET();
    else ENDDIALOG(1);
    return true;
}

void _WINBUKTIPOTONGPPHE::BUTTONSIMPAN() {
    if (!entry_save_may_start(*this, saving_, LBUTTONRESET, *OCCBUTTONSIMPAN)) return;
    // Marks the save as running until this method returns, on every path. Message boxes let
    // further events in, and a second F12 or click must not start another save meanwhile.
    EntrySaving saving(saving_);
    if (BUTTONSIMPANPRE()) BUTTONSIMPANEX();
}

// Copies a slip into a new one but not its number, day or month. TAKESHOWN is not called, so the
// copied contents still count as a change.
void _WINBUKTIPOTONGPPHE::SELECTCOPY(uint32_t recno) {
    if (!NEWDATA() || !OBSERVER) return;
    _BDBSERVER& s = *OBSERVER;
    // The server is shared with the list, so its position is noted and put back at the end; 0
    // means it stood past the last record and there is nothing to return to.
    const uint32_t keep = s.EOF_() ? 0 : s.RECNO();
    if (!s.GOTO(recno)) {
        if (keep) s.GOTO(keep);
        return;
    }
    LBUTTONRESET = true;
    const auto txt = [&](const char* f) { return s.FIELDPOS(f) > 0 ? rt::rtrim(grid::str(s.FIELDGET(f))) : std::string(); };
    ODCDIVISI->VALUE(Value(grid::num(s.FIELDGET("DIVISI_ID")).to_double()));
    ODCNPWP->VALUENOEVENT(sle::SleValue(txt("NPWP")));
    ODCNAMA->VALUENOEVENT(sle::SleValue(txt("NAMA")));
    ODCALAMAT->TEXTVALUE(txt("ALAMAT"));
    ODCCATATAN->VALUENOEVENT(sle::SleValue(txt("CATATAN")));
    if (ODCNOKTP->ISENABLE()) ODCNOKTP->VALUENOEVENT(sle::SleValue(txt("NOKTP")));
    // The rows as stored: no default rates.
    load_rows(true, false);
    ODCBBROWSER1->REFRESH();
    LBUTTONRESET = false;
    if (keep) s.GOTO(keep);
}

// A form opened for new slips becomes a correction form here, and so closes after that save,
// because NEWDATA is then false.
void _WINBUKTIPOTONGPPHE::SELECTKOREKSI(uint32_t recno) {
    if (!OBSERVER) return;
    // Earlier locks are released first, so the form does not keep the slip it is leaving locked.
    TABLEUNLOCKALL();
    // The move must come before the lock, which is taken on the record the server then stands on.
    if (OBSERVER->GOTO(recno) && OBSERVER->table().CHECKRLOCK(this, true)) {
        SETNEWDATA(false);
        BUTTONRESET();
        return;
    }
    SETNEWDATA(true);
    // With no record locked, a form opened for a correction has nothing to show and closes with 0;
    // an entry form is emptied and stays open.
    if (LTUTUPWIN) ENDDIALOG(0);
    else BUTTONRESET();
}

const CONTROL* _WINBUKTIPOTONGPPHE::SAVEBUTTON() const { return OCCBUTTONSIMPAN; }

void _WINBUKTIPOTONGPPHE::TABLEUNLOCKALL() {
    if (OBSERVER) OBSERVER->table().UNLOCK();
}

// Adds four values for each grid row to those of the controls, so a change in one amount or rate
// alone makes the state differ.
std::vector<Value> _WINBUKTIPOTONGPPHE::SHOWNSTATE() const {
    std::vector<Value> state = shown_values(*this);
    if (ODCBBROWSER1)
        for (const payroll::SlipKindRow& r : ODCBBROWSER1->ROWS())
            for (const Value& v : {Value(r.text), Value(double(r.bruto)), Value(double(r.hasil)), Value(double(r.tarif))})
                state.push_back(v);
    return state;
}

void _WINBUKTIPOTONGPPHE::EVENT_EDITKILLFOCUS(int controlId) {
    // The grid's tax depends on whether an NPWP is typed.
    if (ODCNPWP && controlId == ODCNPWP->CONTROLID() && ODCBBROWSER1) ODCBBROWSER1->REFRESH();
}

bool _WINBUKTIPOTONGPPHE::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && wParam == vk::F12 && !LBUTTONRESET && OCCBUTTONSIMPAN->ISENABLE()) {
        // Moving the focus to the button first makes the edit being typed in lose it, so its leave
        // handling runs before the values are read.
        OCCBUTTONSIMPAN->SETFOCUS();
        BUTTONSIMPAN();
        return true;
    }
    return _DWEDIT::CHECKKEYEVENT(message, wParam, lParam);
}
