/*
 * Builds and runs the employee entry form: INIT creates the controls, POSTINIT sets limits, ranges
 * and defaults, and BUTTONRESET fills the form from the server's current row or empties it for a
 * new employee. A save goes from BUTTONSIMPAN through the checks of BUTTONSIMPANPRE to
 * BUTTONSIMPANEX, both of which read the controls through RECORD. newData_ decides throughout
 * between a new entry and a change, and LBUTTONRESET is up while code rather than the user fills
 * the controls. The sixteen pay amounts are handled by index, and that one order ties together
 * placement, captions, field names, focus names and the saved record.
 */
#include "payroll/winkaryawane.h"

#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/checkbox.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/amountgroup.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/window/entry_save.h"
#include "payroll/bdbkaryaw.h"
#include "payroll/employee_rules.h"
#include "payroll/money_codec.h"
#include "payroll/wincarikaryawan.h"
#include "payroll/winkaryawan.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"

namespace {

// The ids leave gaps that loops fill. Captions count up from IDE_LABEL and must stay below
// IDE_HELP: the 34 made in INIT take 105 to 138. IDE_TUNJ1 stands for five consecutive ids and
// IDE_POT1 for three, each followed directly by its total, and IDE_CURRENCY starts a run of
// sixteen. EVENT_EDITCHANGE relies on these runs being unbroken.
enum : int {
    IDE_GROUP1 = 100, IDE_GROUP2, IDE_GROUP5, IDE_GROUP6, IDE_INPUT, IDE_LABEL = 105,
    IDE_HELP = 155, IDE_DIVISI, IDE_USERLEVEL, IDE_NIK, IDE_NOKTP, IDE_NOKPJ, IDE_NPWP, IDE_NPWPTGL, IDE_NAMA,
    IDE_ALAMAT, IDE_JENISKELAMIN, IDE_KAWIN, IDE_WNA, IDE_TGLLAHIR, IDE_TGLLAHIREX, IDE_TGLMASUK, IDE_TGLMASUKEX,
    IDE_DEPARTEMEN, IDE_JABATAN, IDE_TGLKELUAR, IDE_TGLKELUAREX, IDE_ALASAN, IDE_CATATAN, IDE_STATUSPAJAK,
    IDE_TANPAPPH, IDE_GAJIPOKOK, IDE_TUNJ1, IDE_TOTALTUNJ = IDE_TUNJ1 + 5, IDE_POT1, IDE_TOTALPOT = IDE_POT1 + 3,
    IDE_STATUSJPK, IDE_BASICAST, IDE_BASICJPK, IDE_BASICJP, IDE_BASICBPJS, IDE_ASTEKJPK, IDE_DISCBPJS, IDE_SIMPAN,
    IDE_TUTUP, IDE_NB = 230, IDE_CURRENCY = 240,
};

// Picks the text of the language in use. The result is a std::string, so callers passing it to a
// message box hold their own copy.
std::string ke_say(const char* id, const char* en) { return kv::english() ? en : id; }

// Amount-edit placement (codec order): label, x of the edit, y.
struct AmountPlace {
    // The control id given to the edit; x and y are dialog units, and INIT derives the places of
    // the caption and the currency text from x.
    int id;
    int x, y;
};
// The position in this table is the amount's index everywhere else, so an entry may be moved on
// the screen by its coordinates but not within the table. Index 2 (BASICBPJS, y 209) already
// stands below index 3 (BASICJP, y 196) on the form.
constexpr AmountPlace kAmountPlace[16] = {
    {IDE_BASICAST, 400, 172}, {IDE_BASICJPK, 400, 184}, {IDE_BASICBPJS, 400, 209}, {IDE_BASICJP, 400, 196},
    {IDE_ASTEKJPK, 400, 221}, {IDE_GAJIPOKOK, 389, 12},  {IDE_TUNJ1, 389, 24},      {IDE_TUNJ1 + 1, 389, 36},
    {IDE_TUNJ1 + 2, 389, 49}, {IDE_TUNJ1 + 3, 389, 61}, {IDE_TUNJ1 + 4, 389, 74},  {IDE_TOTALTUNJ, 389, 86},
    {IDE_POT1, 389, 98},      {IDE_POT1 + 1, 389, 110}, {IDE_POT1 + 2, 389, 123},  {IDE_TOTALPOT, 389, 135},
};

// The caption of an allowance or deduction line: its name from the settings, or, while
// the settings give it none (the line is off), the kind and its number.
std::string ke_name(const std::string& configured, const char* kind, int number) {
    // A name of blanks counts as none. With kind "Tunjangan" and number 3, an empty setting gives
    // "Tunjangan 3 :", while " Makan " gives "Makan :".
    const std::string t = rt::alltrim(configured);
    return (t.empty() ? std::string(kind) + " " + std::to_string(number) : t) + " :";
}

// A search edit: a drop-down list of the employees whose field begins with the typed
// text (wincarikaryawan.h).
template <class T>
T* ke_search(WINDOW* w, int id, const QRect& r, const char* name, uint32_t style = 0) {
    // The window is the parent given to the constructor; the pointer returned is only for later
    // access. The symbolic name is set here so that no search edit is left without one.
    auto* e = new T(w, id, r, style);
    e->NAMESYM(name);
    return e;
}

// Drops the fraction toward zero instead of rounding: 1500.75 becomes 1500. RECORD passes each pay
// amount through this.
int64_t ke_whole(const rt::Decimal& d) { return d.units() / rt::Decimal::kScale; }

}  // namespace

// OBSERVER is borrowed from the list window, which keeps ownership, so the form must not outlive
// it. Moving its row also moves the row the list sees. Without an owner it stays null, and the
// methods that need it test for that.
WINKARYAWANE::WINKARYAWANE(WINKARYAWAN* owner, bool newData)
    : _DWEDIT(owner, "WinKaryawanE", newData), list_(owner) {
    OBSERVER = owner ? owner->OBSERVER.get() : nullptr;
    // Remembers how the form was opened, unlike newData_, which SELECTKOREKSI can change later. A
    // form opened for a change closes when a switch to another employee fails; one opened for new
    // entries is emptied instead.
    LTUTUPWIN = !newData;
    newData_ = newData;
}

WINKARYAWANE::~WINKARYAWANE() = default;

// Creates the controls in one pass, with captions taking their ids from the running label counter.
// No employee data is read here; the settings supply only the names of allowances and deductions.
void WINKARYAWANE::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 479, 314).size());
    CAPTION(en ? "Employee Data" : "Data Karyawan");
    const DBKONTRO& k = DBKONTROGET();
    int label = IDE_LABEL;
    // Each call uses up one id, so adding a caption shifts the ids of those after it. Nothing may
    // therefore refer to a caption by a fixed number.
    const auto text = [&](int x, int y, int w, const char* id, const char* eng) {
        return new FIXEDTEXT(this, label++, dlu(x, y, w, 10), en ? eng : id);
    };
    const auto edit = [&](int id, int x, int y, int w, const char* name, uint32_t style = 0) {
        auto* e = new _SINGLELINEEDIT(this, id, dlu(x, y, w, 12), style);
        e->NAMESYM(name);
        return e;
    };
    // Makes a pair: the date edit and, directly to its right, a read-only edit handed to it
    // through SLEINFOEX. The second one is for display and RECORD never reads it.
    const auto date = [&](int id, int exId, int x, int y, const char* name) {
        auto* d = new _SLETANGGAL(this, id, dlu(x, y, 61, 12));
        d->NAMESYM(name);
        auto* echo = new _SINGLELINEEDIT(this, exId, dlu(x + 61, y, 150, 12));
        echo->READONLY(true);
        d->SLEINFOEX(echo);
        return d;
    };
    new GROUPBOX(this, IDE_GROUP1, dlu(2, 17, 280, 236), "");
    new GROUPBOX(this, IDE_GROUP2, dlu(2, 251, 475, 27), "");
    new GROUPBOX(this, IDE_GROUP5, dlu(285, 0, 192, 155), en ? " Salary : " : " Gaji : ");
    new GROUPBOX(this, IDE_GROUP6, dlu(285, 152, 192, 101), "");
    ODCINPUT = new FIXEDTEXT(this, IDE_INPUT, dlu(58, 2, 224, 17), "...");
    new _BUTTONHELP(this, IDE_HELP, dlu(2, 2, 54, 17));
    text(4, 27, 56, "Divisi :", "Division :");
    ODCDIVISI = new _CBDIVISI(this, IDE_DIVISI, dlu(61, 27, 109, 12), "DIVISI");
    ODCUSERLEVEL = new _CBUSERLEVEL(this, IDE_USERLEVEL, dlu(170, 27, 102, 12), "USERLEVEL");
    text(4, 41, 56, "NIK :", "Emp.No :");
    ODCNIK = ke_search<_SLECARIKARYAWNIK>(this, IDE_NIK, dlu(61, 41, 61, 12), "NIK");
    text(4, 54, 56, "No. KTP :", "ID No :");
    ODCNOKTP = ke_search<_SLECARIKARYAWNOKTP>(this, IDE_NOKTP, dlu(61, 54, 109, 12), "NOKTP");
    text(4, 66, 56, "No. KPJ :", "KPJ No :");
    ODCNOKPJ = ke_search<_SLECARIKARYAWNOKPJ>(this, IDE_NOKPJ, dlu(61, 66, 109, 12), "NOKPJ");
    text(4, 78, 56, "NPWP :", "NPWP :");
    ODCNPWP = ke_search<_SLECARIKARYAWNPWP>(this, IDE_NPWP, dlu(61, 78, 109, 12), "NPWP", ws::ES_UPPERCASE);
    text(172, 78, 40, "Daftar :", "Register :");
    ODCNPWPTGL = new _SLETANGGAL(this, IDE_NPWPTGL, dlu(213, 78, 59, 12));
    ODCNPWPTGL->NAMESYM("NPWPTGL");
    text(4, 93, 56, "Nama :", "Name :");
    ODCNAMA = ke_search<_SLECARIKARYAWNAMA>(this, IDE_NAMA, dlu(61, 93, 211, 12), "NAMA");
    text(4, 105, 56, "Alamat :", "Address :");
    ODCALAMAT = edit(IDE_ALAMAT, 61, 105, 211, "ALAMAT");
    text(4, 120, 56, "J.Kelamin :", "Sex :");
    ODCJENISKELAMIN = new _CBJENISKELAMIN(this, IDE_JENISKELAMIN, dlu(61, 120, 91, 12), "JENISKELAMIN");
    ODCKAWIN = new _CHECKBOX(this, IDE_KAWIN, dlu(165, 120, 48, 10), en ? "Married" : "Kawin");
    ODCWNA = new _CHECKBOX(this, IDE_WNA, dlu(218, 120, 54, 10), en ? "Foreigner" : "WNA");
    text(4, 135, 56, "Tgl Lahir :", "Birthdate :");
    ODCTGLLAHIR = date(IDE_TGLLAHIR, IDE_TGLLAHIREX, 61, 135, "TGLLAHIR");
    text(4, 150, 56, "Tgl Masuk :", "Joined :");
    ODCTGLMASUK = date(IDE_TGLMASUK, IDE_TGLMASUKEX, 61, 150, "TGLMASUK");
    text(4, 162, 56, "Departemen :", "Department :");
    ODCDEPARTEMEN = ke_search<_SLECARIKARYAWDEPARTEMEN>(this, IDE_DEPARTEMEN, dlu(61, 162, 211, 12), "DEPARTEMEN");
    text(4, 174, 56, "Jabatan :", "Occupation :");
    ODCJABATAN = ke_search<_SLECARIKARYAWJABATAN>(this, IDE_JABATAN, dlu(61, 174, 211, 12), "JABATAN");
    text(4, 189, 56, "Tgl Keluar :", "Resigned :");
    ODCTGLKELUAR = date(IDE_TGLKELUAR, IDE_TGLKELUAREX, 61, 189, "TGLKELUAR");
    text(4, 201, 56, "Alasan :", "Reason :");
    ODCALASANKELUAR = edit(IDE_ALASAN, 61, 201, 211, "ALASANKELUAR");
    text(4, 216, 56, "Status Pajak :", "Tax Status :");
    ODCSTATUSPAJAK = new _CBSTATUSPAJAK(this, IDE_STATUSPAJAK, dlu(61, 216, 43, 12), "STATUSPAJAK");
    ODCTANPAPPH = new _CHECKBOX(this, IDE_TANPAPPH, dlu(61, 233, 80, 10), en ? "Without Tax 21" : "Tanpa PPh 21");
    text(4, 260, 56, "Catatan :", "Remarks :");
    ODCCATATAN = ke_search<_SLECARIKARYAWCATATAN>(this, IDE_CATATAN, dlu(61, 260, 405, 12), "CATATAN");
    // The pay amounts with their captions: allowance and deduction names from the settings.
    const std::string tunj[5] = {k.CTUNJ01, k.CTUNJ02, k.CTUNJ03, k.CTUNJ04, k.CTUNJ05};
    const std::string pot[3] = {k.CPOT01, k.CPOT02, k.CPOT03};
    // Only the first six captions are given here. Slots 6 to 10, 11, 12 to 14 and 15 are filled by
    // the lines below, in the index order of kAmountPlace.
    std::string captions[16] = {"Basic JKK/JKM/JHT :", "Basic JPK :", "Basic BPJS :", "Basic JP :",
                                "JPK Non Jamsostek :", en ? "Basic Salary :" : "Gaji Pokok :"};
    for (int i = 0; i < 5; ++i) captions[6 + i] = ke_name(tunj[i], en ? "Allowance" : "Tunjangan", i + 1);
    captions[11] = en ? "Total Allowance :" : "Total Tunjangan :";
    for (int i = 0; i < 3; ++i) captions[12 + i] = ke_name(pot[i], en ? "Deduction" : "Potongan", i + 1);
    captions[15] = en ? "Total Deduction :" : "Total Potongan :";
    for (int i = 0; i < 16; ++i) {
        const AmountPlace& p = kAmountPlace[i];
        // The caption runs from x 288 to two units before the currency text. For an edit at 400 it
        // is 83 wide and ends at 371, with the currency at 373; for one at 389 it is 72 wide and
        // ends at 360, with the currency at 362.
        new FIXEDTEXT(this, label++, dlu(288, p.y, p.x - 288 - 29, 10), captions[i]);
        new FIXEDTEXT(this, IDE_CURRENCY + i, dlu(p.x - 27, p.y, 26, 10), "IDR :");
        auto* e = new _SLENILAI(this, p.id, dlu(p.x, p.y, 64, 12));
        // The symbolic name is the codec's field name for the same index, the name BUTTONRESET and
        // SELECTCOPY use to read the amount from the table.
        e->NAMESYM(payroll::karyaw_money_field(i).name);
        e->PICTURE("999,999,999");
        e->VALUE(sle::SleValue(rt::Decimal(0)));
        // Stored only after the edit has its first value. Until slot 15 is filled the total
        // methods return at once, so a change reported during this loop can't reach an edit that
        // doesn't exist yet.
        ODCAMOUNT[static_cast<size_t>(i)] = e;
    }
    text(298, 160, 70, "Pilihan JPK :", "JPK Option :");
    ODCSTATUSJPK = new _CBSTATUSJPK(this, IDE_STATUSJPK, dlu(373, 160, 91, 12), "STATUSJPK");
    ODCDISCBPJS = new _CHECKBOX(this, IDE_DISCBPJS, dlu(373, 236, 91, 10), en ? "Disc All BPJS" : "Disc Semua BPJS");
    OCCBUTTONSIMPAN = new _PBSAVE1(this, IDE_SIMPAN, dlu(2, 278, 238, 18));
    OCCBUTTONSIMPAN->NAMESYM("BUTTONSIMPAN");
    auto* close = new _PBCLOSE1(this, IDE_TUTUP, dlu(240, 278, 237, 18));
    close->NAMESYM("BUTTONTUTUP");
    new FIXEDTEXT(this, IDE_NB, dlu(2, 298, 475, 12),
                  en ? "NB : Resigned is the last working day of current employee."
                     : "NB : Tgl Keluar adalah Tanggal Terakhir karyawan tersebut bekerja.");
    // The names must match the NAMESYM of the buttons, since that is the link between a control
    // and its method.
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
}

// Sets what holds for the whole life of the form, as opposed to BUTTONRESET, which runs again for
// each employee. The enabled states chosen here matter later: BUTTONRESET and the two total
// methods read them to decide what to show and what to compute.
void WINKARYAWANE::POSTINIT() {
    const DBKONTRO& k = DBKONTROGET();
    // The length limits come from the table's own fields, so what is typed fits what is stored.
    // Without a server the edits keep the limits they were created with.
    if (OBSERVER) {
        ODCALAMAT->TEXTLIMIT(OBSERVER->FIELDLEN("ALAMAT"));
        ODCDEPARTEMEN->TEXTLIMIT(OBSERVER->FIELDLEN("DEPARTEMEN"));
        ODCJABATAN->TEXTLIMIT(OBSERVER->FIELDLEN("JABATAN"));
        ODCALASANKELUAR->TEXTLIMIT(OBSERVER->FIELDLEN("ALS_KELUAR"));
        ODCCATATAN->TEXTLIMIT(OBSERVER->FIELDLEN("CATATAN"));
        ODCNIK->TEXTLIMIT(OBSERVER->FIELDLEN("NIK"));
        ODCNOKTP->TEXTLIMIT(OBSERVER->FIELDLEN("NOKTP"));
        ODCNOKPJ->TEXTLIMIT(OBSERVER->FIELDLEN("NOKPJ"));
        ODCNPWP->TEXTLIMIT(OBSERVER->FIELDLEN("NPWP"));
        ODCNAMA->TEXTLIMIT(OBSERVER->FIELDLEN("NAMA"));
    }
    // An empty joining or resignation date stays empty whatever its range: a joining
    // date must then be typed (the save refuses it empty), and an empty resignation
    // date is an employee still employed. The ranges bound only the dates typed: one
    // outside is refused with the month named, the date held before kept.
    ODCTGLMASUK->OUTRANGE = {sle::SleValue(Date())};
    ODCTGLKELUAR->OUTRANGE = {sle::SleValue(Date())};
    ODCTGLMASUK->SLERANGE(std::optional<_SINGLELINEEDIT::Range>(
        _SINGLELINEEDIT::Range{sle::SleValue(Date::fromYmd(1900, 1, 1)), sle::SleValue(AKTIFEOM())}));
    // Set once, because BUTTONRESET doesn't touch the joining date of a new entry. A date typed
    // for one new employee is therefore still there for the next.
    ODCTGLMASUK->VALUE(sle::SleValue(AKTIFBOM()));
    // Social-security defaults of the first employee.
    amount(0)->VALUE(sle::SleValue(rt::Decimal(0)));
    amount(1)->VALUE(sle::SleValue(rt::Decimal(1000000)));
    // An allowance or deduction without a name is off; with any of them on, the
    // total is computed, else typed.
    const std::string tunj[5] = {k.CTUNJ01, k.CTUNJ02, k.CTUNJ03, k.CTUNJ04, k.CTUNJ05};
    const std::string pot[3] = {k.CPOT01, k.CPOT02, k.CPOT03};
    bool anyTunj = false, anyPot = false;
    for (int i = 0; i < 5; ++i) {
        const bool on = !rt::alltrim(tunj[i]).empty();
        anyTunj = anyTunj || on;
        on ? amount(6 + i)->ENABLE() : amount(6 + i)->DISABLE();
    }
    for (int i = 0; i < 3; ++i) {
        const bool on = !rt::alltrim(pot[i]).empty();
        anyPot = anyPot || on;
        on ? amount(12 + i)->ENABLE() : amount(12 + i)->DISABLE();
    }
    // The enabled state of a total doubles as the switch for computing it. With one allowance
    // named, edit 11 is disabled and CHECKTOTALTUNJ fills it; with none named it is enabled, and
    // CHECKTOTALTUNJ leaves the typed figure alone.
    anyTunj ? amount(11)->DISABLE() : amount(11)->ENABLE();
    anyPot ? amount(15)->DISABLE() : amount(15)->ENABLE();
    _DWEDIT::POSTINIT();
}

// Loads the form from the row OBSERVER stands on, or empties it when newData_ is set. For a change
// the caller must first have placed the server on the employee, as SELECTKOREKSI does. It can run
// many times on one form, so it also undoes read-only and disabled states left by the previous
// employee.
void WINKARYAWANE::BUTTONRESET() {
    // While this is up F12 does not save, and BUTTONSIMPAN passes it to the test that decides
    // whether a save may start. It must come down again on the way out, or saving stays blocked.
    LBUTTONRESET = true;
    const bool isNew = newData_;
    BDBKARYAW* s = OBSERVER;
    // These four readers return an empty or zero value for a new entry or a missing server, so the
    // assignments below serve both cases without a test of their own.
    const auto txt = [&](const char* f) { return isNew || !s ? std::string() : rt::alltrim(grid::str(s->FIELDGET(f))); };
    const auto num = [&](const char* f) { return isNew || !s ? rt::Decimal(0) : grid::num(s->FIELDGET(f)); };
    const auto day = [&](const char* f) { return isNew || !s ? Date() : grid::date(s->FIELDGET(f)); };
    const auto yes = [&](const char* f) { return !isNew && s && grid::logic(s->FIELDGET(f)); };
    const int myLevel = USERLEVEL();
    // A new employee starts with the level of the user at the keyboard; an existing one shows the
    // stored level.
    ODCUSERLEVEL->VALUE(Value(isNew ? double(myLevel) : num("USERLEVEL").to_double()));
    ODCNIK->TEXTVALUE(txt("NIK"));
    ODCNOKTP->TEXTVALUE(txt("NOKTP"));
    ODCNOKPJ->TEXTVALUE(txt("NOKPJ"));
    ODCNPWP->TEXTVALUE(txt("NPWP"));
    ODCNAMA->TEXTVALUE(txt("NAMA"));
    ODCALAMAT->TEXTVALUE(txt("ALAMAT"));
    ODCNPWPTGL->VALUE(sle::SleValue(day("NPWP_TGL")));
    ODCKAWIN->CHECKED(yes("KAWIN"));
    ODCWNA->CHECKED(yes("WNA"));
    ODCTGLLAHIR->VALUE(sle::SleValue(day("TGL_LAHIR")));
    ODCDEPARTEMEN->TEXTVALUE(txt("DEPARTEMEN"));
    ODCJABATAN->TEXTVALUE(txt("JABATAN"));
    ODCALASANKELUAR->TEXTVALUE(txt("ALS_KELUAR"));
    ODCCATATAN->TEXTVALUE(txt("CATATAN"));
    // The pay amounts (a disabled allowance or deduction shows 0); the social-security
    // amounts of a new employee stay as the previous one left them.
    for (int i = 5; i < 16; ++i) {
        const char* f = payroll::karyaw_money_field(i).name;
        amount(i)->VALUE(sle::SleValue(amount(i)->ISENABLE() ? num(f) : rt::Decimal(0)));
    }
    // Restores the normal state first, because the branches below only ever lock. Without these
    // lines an employee opened after a resigned one would stay locked.
    ODCTGLMASUK->READONLY(false);
    ODCTGLKELUAR->READONLY(false);
    ODCALASANKELUAR->READONLY(false);
    OCCBUTTONSIMPAN->ENABLE();
    // Only a user of level 0 can choose the employee's level. For others the combo still holds its
    // value, and RECORD reads it from there.
    if (myLevel != 0) {
        ODCUSERLEVEL->DISABLE();
    }
    const Date bom = AKTIFBOM(), eom = AKTIFEOM();
    // Bounds a resignation date typed now to the active month. An empty date remains possible
    // through OUTRANGE, set in POSTINIT.
    const auto monthRange = [&] {
        ODCTGLKELUAR->SLERANGE(std::optional<_SINGLELINEEDIT::Range>(
            _SINGLELINEEDIT::Range{sle::SleValue(bom), sle::SleValue(eom)}));
    };
    // Division, sex, joining date, tax status, JPK option and the without-tax box are not set in
    // this branch, so they keep the choices of the entry before.
    if (isNew) {
        ODCINPUT->CAPTION("...");
        monthRange();
        ODCTGLKELUAR->VALUE(sle::SleValue(Date()));
        ODCDISCBPJS->CHECKED(false);
    } else {
        const std::string input = txt("INPUT");
        // Takes the year from the first four characters and the month from the next two: "202403"
        // gives 2024 and 3. A text shorter than six characters gives 0 for both, which also keeps
        // substr within the string.
        const int y = input.size() >= 6 ? std::atoi(input.substr(0, 4).c_str()) : 0;
        const int m = input.size() >= 6 ? std::atoi(input.substr(4, 2).c_str()) : 0;
        ODCINPUT->CAPTION("INPUT: " + MONTHTEXT(m, true, LANGUAGEGET()) + " " + std::to_string(y));
        // The range is lifted before the stored date is loaded, since that date may lie outside
        // the active month. The branches further down put it back where the date may still be
        // edited.
        ODCTGLKELUAR->SLERANGE(std::nullopt);
        ODCJENISKELAMIN->VALUE(Value(num("JENIS_KEL").to_double()));
        const Date joined = day("TGL_MASUK");
        const Date resigned = day("TGL_KELUAR");
        ODCTGLMASUK->VALUE(sle::SleValue(joined));
        ODCTGLKELUAR->VALUE(sle::SleValue(resigned));
        ODCDIVISI->VALUE(Value(num("DIVISI_ID").to_double()));
        ODCSTATUSPAJAK->VALUE(Value(num("STS_PAJAK").to_double()));
        ODCSTATUSJPK->VALUE(Value(num("STS_JPK").to_double()));
        for (int i = 0; i < 5; ++i)
            amount(i)->VALUE(sle::SleValue(num(payroll::karyaw_money_field(i).name)));
        ODCTANPAPPH->CHECKED(yes("TANPA_PPH"));
        ODCDISCBPJS->CHECKED(yes("DISC_BPJS"));
        // A joining date outside the month stays; an empty one must still be typed.
        if (!joined.empty() && (joined < bom || joined > eom)) ODCTGLMASUK->READONLY(true);
        // Four cases, here with March as the active month. No date, or one in March, can be edited
        // within March. A date in February means the employee had already left, so the date, the
        // reason and the save are all locked. A date in April locks the date and the reason but
        // leaves the save open for the other fields.
        if (resigned.empty()) {
            monthRange();
        } else if (resigned < bom) {
            BOXINFO(this, "Info",
                    ke_say("Karyawan ini telah berhenti di periode sebelumnya !",
                           "This employee already resigned in previous period !"));
            ODCTGLKELUAR->READONLY(true);
            ODCALASANKELUAR->READONLY(true);
            OCCBUTTONSIMPAN->DISABLE();
        } else if (resigned > eom) {
            ODCTGLKELUAR->READONLY(true);
            ODCALASANKELUAR->READONLY(true);
        } else {
            monthRange();
        }
    }
    // Holds the record number of the row being changed, and 0 for a new entry, which has no row
    // yet.
    NEDITRECNO = isNew || !s ? 0 : s->RECNO();
    // The totals are found again only now, after all their parts are loaded. A computed total was
    // set to 0 in the loop above, because its edit is disabled.
    CHECKTOTALTUNJ();
    CHECKTOTALPOT();
    ODCNIK->SETFOCUS();
    LBUTTONRESET = false;
    // Comes last so that it meets the finished form, totals included.
    TAKESHOWN();
}

// Adds edits 6 to 10 into edit 11, but only while that edit is disabled, the sign that the total
// is computed. Amounts of 200000, 50000 and three zeros give 250000.
void WINKARYAWANE::CHECKTOTALTUNJ() {
    // Edits change while the form is still being built: the totals wait for the last.
    if (!amount(15) || amount(11)->ISENABLE()) return;
    rt::Decimal sum(0);
    for (int i = 6; i <= 10; ++i) sum = sum + amount(i)->VALUE().number();
    amount(11)->VALUE(sle::SleValue(sum));
}

// The same for deductions: edits 12 to 14 into edit 15. Here slot 15 is both the last edit built
// and the total itself, so the first test also protects the second.
void WINKARYAWANE::CHECKTOTALPOT() {
    if (!amount(15) || amount(15)->ISENABLE()) return;
    rt::Decimal sum(0);
    for (int i = 12; i <= 14; ++i) sum = sum + amount(i)->VALUE().number();
    amount(15)->VALUE(sle::SleValue(sum));
}

// Recomputes a total when one of its parts changes. The upper bounds leave out the totals' own
// ids, IDE_TUNJ1 + 5 and IDE_POT1 + 3, so writing a total does not start another computation.
void WINKARYAWANE::EVENT_EDITCHANGE(int controlId) {
    if (controlId >= IDE_TUNJ1 && controlId < IDE_TUNJ1 + 5) CHECKTOTALTUNJ();
    if (controlId >= IDE_POT1 && controlId < IDE_POT1 + 3) CHECKTOTALPOT();
}

// Takes a snapshot of the controls without checking or changing anything. Texts lose their outer
// blanks, so a field of blanks counts as empty in the checks. BUTTONSIMPANPRE and BUTTONSIMPANEX
// each take their own.
payroll::EmployeeRecord WINKARYAWANE::RECORD() const {
    payroll::EmployeeRecord r;
    r.divisiId = ODCDIVISI->DIVISI();
    r.userLevel = static_cast<int>(ODCUSERLEVEL->VALUE().number());
    r.nik = rt::alltrim(ODCNIK->TEXTVALUE());
    r.noktp = rt::alltrim(ODCNOKTP->TEXTVALUE());
    r.nokpj = rt::alltrim(ODCNOKPJ->TEXTVALUE());
    r.npwp = rt::alltrim(ODCNPWP->TEXTVALUE());
    r.npwpTgl = ODCNPWPTGL->VALUE().date();
    r.nama = rt::alltrim(ODCNAMA->TEXTVALUE());
    r.alamat = rt::alltrim(ODCALAMAT->TEXTVALUE());
    r.wna = ODCWNA->CHECKED();
    r.jenisKel = static_cast<int>(ODCJENISKELAMIN->VALUE().number());
    r.kawin = ODCKAWIN->CHECKED();
    r.departemen = rt::alltrim(ODCDEPARTEMEN->TEXTVALUE());
    r.jabatan = rt::alltrim(ODCJABATAN->TEXTVALUE());
    r.tglLahir = ODCTGLLAHIR->VALUE().date();
    r.tglMasuk = ODCTGLMASUK->VALUE().date();
    r.tglKeluar = ODCTGLKELUAR->VALUE().date();
    r.alsKeluar = rt::alltrim(ODCALASANKELUAR->TEXTVALUE());
    r.catatan = rt::alltrim(ODCCATATAN->TEXTVALUE());
    r.stsPajak = static_cast<int>(ODCSTATUSPAJAK->VALUE().number());
    r.stsJpk = static_cast<int>(ODCSTATUSJPK->VALUE().number());
    for (int i = 0; i < 16; ++i) r.amounts[static_cast<size_t>(i)] = ke_whole(amount(i)->VALUE().number());
    r.tanpaPph = ODCTANPAPPH->CHECKED();
    r.discBpjs = ODCDISCBPJS->CHECKED();
    return r;
}

// Turns the name given by a failed check into a control. The first table follows the amount index,
// so "ODCPOTONGAN2" at position 13 gives amount(13); other names are looked up in the second. A
// new focus name in the rules needs an entry here, else the message appears but the focus doesn't
// move.
CONTROL* WINKARYAWANE::FOCUSCONTROL(const std::string& name) const {
    static const char* const amountNames[16] = {
        "ODCBASICASTEK", "ODCBASICJPK",   "ODCBASICBPJS",  "ODCBASICJP",    "ODCASTEKJPK",  "ODCGAJIPOKOK",
        "ODCTUNJANGAN1", "ODCTUNJANGAN2", "ODCTUNJANGAN3", "ODCTUNJANGAN4", "ODCTUNJANGAN5", "ODCTOTALTUNJ",
        "ODCPOTONGAN1",  "ODCPOTONGAN2",  "ODCPOTONGAN3",  "ODCTOTALPOT"};
    for (int i = 0; i < 16; ++i)
        if (name == amountNames[i]) return amount(i);
    const std::pair<const char*, CONTROL*> named[] = {
        {"ODCNIK", ODCNIK},           {"ODCNAMA", ODCNAMA},         {"ODCDEPARTEMEN", ODCDEPARTEMEN},
        {"ODCJABATAN", ODCJABATAN},   {"ODCNOKTP", ODCNOKTP},       {"ODCNPWP", ODCNPWP},
        {"ODCTGLMASUK", ODCTGLMASUK}, {"ODCTGLLAHIR", ODCTGLLAHIR}, {"ODCTGLKELUAR", ODCTGLKELUAR}};
    for (const auto& [n, c] : named)
        if (name == n) return c;
    return nullptr;
}

// Copies the fields the rules need into an EmployeeEntry and asks for one problem at a time. The
// copy is made before the loop and stays fixed, so the only thing that changes between rounds is
// ageConfirmed.
bool WINKARYAWANE::BUTTONSIMPANPRE() {
    const payroll::EmployeeRecord r = RECORD();
    payroll::EmployeeEntry e;
    e.nik = r.nik;
    e.nama = r.nama;
    e.departemen = r.departemen;
    e.jabatan = r.jabatan;
    e.noktp = r.noktp;
    e.npwp = r.npwp;
    e.wna = r.wna;
    e.tglLahir = r.tglLahir;
    e.tglMasuk = r.tglMasuk;
    e.tglKeluar = r.tglKeluar;
    // Basic salary is passed twice, by itself and as amounts[5]; both must come from the same
    // index.
    e.gajiPokok = r.amounts[5];
    e.amounts = r.amounts;
    bool ageConfirmed = false;
    for (;;) {
        const auto p = payroll::karyaw_form_problem(e, AKTIFBOM(), ageConfirmed);
        if (!p) return true;
        const bool en = kv::english();
        // A question can be overruled by the user, an error cannot. Yes sets ageConfirmed and runs
        // the rules again from the start, so problems that come after the question are still
        // found. No ends like an error, with the focus on the field concerned.
        if (p->question) {
            if (BOXASK(this, en ? "Sure ?" : "Pasti ?", p->text(en), 2)) {
                ageConfirmed = true;
                continue;
            }
        } else {
            BOXERROR(this, p->text(en));
        }
        if (CONTROL* c = FOCUSCONTROL(p->focus)) c->SETFOCUS();
        return false;
    }
}

// Writes the record and then moves the form on. Anything but SAVED returns false with the typed
// values left in place, and a duplicate also puts the focus on the employee number. After a saved
// new entry BUTTONRESET prepares the next one; after a change the form closes with result 1.
bool WINKARYAWANE::BUTTONSIMPANEX() {
    if (!OBSERVER) return false;
    const payroll::KaryawSave r = payroll::KARYAWSAVE(this, *OBSERVER, RECORD(), newData_);
    if (r == payroll::KaryawSave::DUPLICATE) ODCNIK->SETFOCUS();
    if (r != payroll::KaryawSave::SAVED) return false;
    OBSERVER->NOTIFY(10);
    TAKESHOWN();
    if (newData_) BUTTONRESET();
    else ENDDIALOG(1);
    return true;
}

// The entry point for both the button and F12. saving_ is passed to the starting test and to the
// EntrySaving object, which lives until the checks and the save have returned, message boxes
// included.
void WINKARYAWANE::BUTTONSIMPAN() {
    if (!entry_save_may_start(*this, saving_, LBUTTONRESET, *OCCBUTTONSIMPAN)) return;
    EntrySaving saving(saving_);
    if (BUTTONSIMPANPRE()) BUTTONSIMPANEX();
}

// Copies organisational, tax and pay fields of another employee into the new entry. Employee
// number, name, identity numbers and birth date are left as typed, since they belong to one
// person. The server is shared with the list, so its row is noted first and restored on both ways
// out.
void WINKARYAWANE::SELECTCOPY(uint32_t recno) {
    if (!newData_ || !OBSERVER) return;
    BDBKARYAW& s = *OBSERVER;
    const uint32_t keep = s.RECNO();
    if (!s.GOTO(recno)) {
        s.GOTO(keep);
        return;
    }
    LBUTTONRESET = true;
    const auto txt = [&](const char* f) { return rt::alltrim(grid::str(s.FIELDGET(f))); };
    ODCDIVISI->VALUE(Value(grid::num(s.FIELDGET("DIVISI_ID")).to_double()));
    ODCALAMAT->TEXTVALUE(txt("ALAMAT"));
    ODCDEPARTEMEN->TEXTVALUE(txt("DEPARTEMEN"));
    ODCJABATAN->TEXTVALUE(txt("JABATAN"));
    ODCALASANKELUAR->TEXTVALUE(txt("ALS_KELUAR"));
    ODCCATATAN->TEXTVALUE(txt("CATATAN"));
    ODCTGLMASUK->VALUE(sle::SleValue(grid::date(s.FIELDGET("TGL_MASUK"))));
    ODCTGLKELUAR->VALUE(sle::SleValue(grid::date(s.FIELDGET("TGL_KELUAR"))));
    ODCSTATUSPAJAK->VALUE(Value(grid::num(s.FIELDGET("STS_PAJAK")).to_double()));
    ODCSTATUSJPK->VALUE(Value(grid::num(s.FIELDGET("STS_JPK")).to_double()));
    // Components first, their totals after them: the totals shown are the stored ones.
    for (int i : {5, 6, 7, 8, 9, 10, 12, 13, 14, 11, 15, 0, 1, 3, 2, 4})
        amount(i)->VALUE(sle::SleValue(grid::num(s.FIELDGET(payroll::karyaw_money_field(i).name))));
    LBUTTONRESET = false;
    s.GOTO(keep);
}

// Turns the form to changing the given employee. The lock on the previous row is released first,
// then the new row must be both found and locked before the form switches. If either fails, the
// form returns to new entry or, when it was opened for a change, closes with result 0.
void WINKARYAWANE::SELECTKOREKSI(uint32_t recno) {
    if (!OBSERVER) return;
    TABLEUNLOCKALL();
    if (OBSERVER->GOTO(recno) && OBSERVER->table().CHECKRLOCK(this, true)) {
        // The form's own flag must be set before BUTTONRESET, which reads it to choose between
        // loading and emptying.
        newData_ = false;
        SETNEWDATA(false);  // the search edits' Enter and F11 then know it is a change
        BUTTONRESET();
        return;
    }
    newData_ = true;
    SETNEWDATA(true);
    if (LTUTUPWIN) ENDDIALOG(0);
    else BUTTONRESET();
}

const CONTROL* WINKARYAWANE::SAVEBUTTON() const { return OCCBUTTONSIMPAN; }

void WINKARYAWANE::TABLEUNLOCKALL() {
    if (OBSERVER) OBSERVER->table().UNLOCK();
}

bool WINKARYAWANE::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // F12 saves only when the button could be pressed too, so the lock set for an employee who had
    // already left also holds for the key. In other cases the key goes to the base class.
    if (message == wm::KEYDOWN && wParam == vk::F12 && !LBUTTONRESET && OCCBUTTONSIMPAN->ISENABLE()) {
        // Takes the focus out of the edit being typed in before RECORD reads the controls.
        OCCBUTTONSIMPAN->SETFOCUS();
        BUTTONSIMPAN();
        return true;
    }
    return _DWEDIT::CHECKKEYEVENT(message, wParam, lParam);
}
