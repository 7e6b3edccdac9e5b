/*
 * Builds, fills, checks and saves the entry form of a kind 4 slip, leaving the row layout to the
 * forms derived from it. INIT makes the header and calls ROWSINIT for the lines, POSTINIT links
 * the edits of a line, and BUTTONRESET fills the form from the table or clears it. Saving runs
 * BUTTONSIMPANPRE first and then BUTTONSIMPANEX, which turns the lines into stored fields and row
 * sums. LBUTTONRESET silences the change handling during a fill, and newData_ decides between
 * adding a record and correcting the locked one.
 */
#include "payroll/winbuktipotong4e.h"

#include "payroll/slip_store.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/groupbox.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/taxrow.h"
#include "gui/edit/typededits.h"
#include "gui/grid/bdbserver.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/window/entry_save.h"
#include "payroll/employee_rules.h"
#include "payroll/slip4_kinds.h"
#include "payroll/slip_tax.h"
#include "platform/gui/waitpointer.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum : int {
    // The fixed controls take 100 to 112 and the header captions count up from 120, so a new fixed
    // control has to stay below 120.
    IDB4_GROUP1 = 100, IDB4_GROUP2, IDB4_INFO, IDB4_HELP, IDB4_DIVISI, IDB4_NO, IDB4_TANGGAL, IDB4_BULANTAHUN,
    IDB4_NPWP, IDB4_NAMA, IDB4_ALAMAT, IDB4_SIMPAN, IDB4_TUTUP, IDB4_LABEL = 120,
};

std::string b4_say(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// Width of the form and top of the row area, both in dialog units as dlu takes them.
constexpr int kB4Width = 420;
constexpr int kB4RowsTop = 74;

}  // namespace

// The server stays the list's property; the form keeps a plain pointer. LTUTUPWIN records that the
// form was opened for a correction, and SELECTKOREKSI uses it to close the form when the next slip
// cannot be locked.
_WINBUKTIPOTONG4E::_WINBUKTIPOTONG4E(WINDOW* owner, _BDBSERVER* server, int kind, bool newData)
    : _DWEDIT(owner, payroll::slip4_resource(kind), newData) {
    WKIND = kind;
    WUNTUKPPH = 4;  // the header's search edits look into the final-tax slips
    OBSERVER = server;
    LTUTUPWIN = !newData;
    newData_ = newData;
}

_WINBUKTIPOTONG4E::~_WINBUKTIPOTONG4E() = default;

// Two-digit suffix of the numbered columns: 7 gives "07", 12 gives "12".
std::string _WINBUKTIPOTONG4E::two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void _WINBUKTIPOTONG4E::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    // The derived form's row height sets the size of the whole form. With 100 units of rows the
    // buttons start at 74 + 100 + 2 = 176 and the form is 196 high.
    const int rowsH = ROWSHEIGHT();
    const int buttonsY = kB4RowsTop + rowsH + 2;
    SIZE(dlu(0, 0, kB4Width, buttonsY + 20).size());
    CAPTION(en ? "Tax Article 4 Deduct Receipt" : "Bukti Potong PPh Pasal 4");
    HYPERLABEL(::HYPERLABEL{payroll::slip4_resource(WKIND), "", "", "40901"});
    new _GROUPBOX(this, IDB4_GROUP1, dlu(2, 17, kB4Width - 4, 56), "");
    new _GROUPBOX(this, IDB4_GROUP2, dlu(2, kB4RowsTop, kB4Width - 4, rowsH), "");
    const payroll::Slip4Kind* k = payroll::slip4_kind(WKIND);
    ODCINFOTEXT = new FIXEDTEXT(this, IDB4_INFO, dlu(58, 2, kB4Width - 60, 15), k ? k->title : "");
    if (QWidget* w = ODCINFOTEXT->qwidget())
        w->setStyleSheet(QStringLiteral("font-family: 'Courier New'; font-size: 8pt; background: rgb(0,64,128); color: white"));
    new _BUTTONHELP(this, IDB4_HELP, dlu(2, 2, 54, 15));
    int label = IDB4_LABEL;
    const auto text = [&](int x, int y, const char* id, const char* eng) {
        new FIXEDTEXT(this, label++, dlu(x, y + 2, 44, 10), en ? eng : id);
    };
    const auto edit = [&](int id, int x, int y, int w, const char* name, uint32_t style = 0) {
        auto* e = new _SINGLELINEEDIT(this, id, dlu(x, y, w, 12), style);
        e->NAMESYM(name);
        return e;
    };
    // The left column's captions a little wider than the right's: "Receipt.No :" fits.
    new FIXEDTEXT(this, label++, dlu(4, 27, 51, 10), en ? "Division :" : "Divisi :");
    ODCDIVISI = new _CBDIVISI(this, IDB4_DIVISI, dlu(56, 25, 130, 12), "DIVISI");
    new FIXEDTEXT(this, label++, dlu(4, 41, 51, 10), en ? "Receipt.No :" : "Nomor :");
    ODCNO = new _SLECARIPOTONGNO(this, IDB4_NO, dlu(56, 39, 110, 12));
    ODCNO->NAMESYM("NO");
    new FIXEDTEXT(this, label++, dlu(4, 55, 51, 10), en ? "Date :" : "Tanggal :");
    ODCTANGGAL = edit(IDB4_TANGGAL, 56, 53, 20, "TANGGAL", ws::ES_RIGHT);
    ODCTANGGAL->PICTURE("99");
    ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(1)));
    ODCBULANTAHUN = new _SLEBULANTAHUN(this, IDB4_BULANTAHUN, dlu(78, 53, 108, 12));
    // Month and year are filled by header_load and cannot be typed, so a user chooses just the day
    // within that month.
    ODCBULANTAHUN->READONLY(true);
    ODCBULANTAHUN->DISABLETABSTOP(true);
    text(200, 25, "NPWP :", "NPWP :");
    ODCNPWP = new _SLECARIPOTONGNPWP(this, IDB4_NPWP, dlu(246, 25, 164, 12), ws::ES_UPPERCASE);
    ODCNPWP->NAMESYM("NPWP");
    text(200, 39, "Nama :", "Name :");
    ODCNAMA = new _SLECARIPOTONGNAMA(this, IDB4_NAMA, dlu(246, 39, 164, 12));
    ODCNAMA->NAMESYM("NAMA");
    text(200, 53, "Alamat :", "Address :");
    ODCALAMAT = edit(IDB4_ALAMAT, 246, 53, 164, "ALAMAT");
    // The top is stored before ROWSINIT, so the derived form's code can already read it while it
    // creates its lines.
    rowsTop_ = kB4RowsTop;
    ROWSINIT(kB4RowsTop + 6);
    auto* save = new _PBSAVE1(this, IDB4_SIMPAN, dlu(2, buttonsY, kB4Width / 2 - 2, 18));
    save->NAMESYM("BUTTONSIMPAN");
    // Buttons made here take their captions as a dialog template gives them: the
    // preset's own pair, then the save button's key hint beside it.
    save->CAPTION({});
    save->CAPTIONHOTKEY("(F12)");
    OCCBUTTONSIMPAN = save;
    auto* close = new _PBCLOSE1(this, IDB4_TUTUP, dlu(kB4Width / 2, buttonsY, kB4Width / 2 - 2, 18));
    close->NAMESYM("BUTTONTUTUP");
    close->CAPTION({});
    // The name registered here is the one given to the save button by NAMESYM; the two have to
    // stay equal.
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
}

void _WINBUKTIPOTONG4E::POSTINIT() {
    // The edits accept no more characters than their table columns hold, so a saved text is not
    // cut. Without a server there are no lengths to take.
    if (OBSERVER) {
        ODCALAMAT->TEXTLIMIT(OBSERVER->FIELDLEN("ALAMAT"));
        ODCNO->TEXTLIMIT(OBSERVER->FIELDLEN("NO"));
        ODCNPWP->TEXTLIMIT(OBSERVER->FIELDLEN("NPWP"));
        ODCNAMA->TEXTLIMIT(OBSERVER->FIELDLEN("NAMA"));
    }
    // This is the starting day of a new slip. header_load replaces it when it loads a stored slip
    // but leaves it alone for a new one, so after a save the day last typed stays for the next
    // slip.
    ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(AKTIFEOMEX())));
    // Each line's amount linked to its rate, tax and description.
    for (Line& l : LINES) {
        l.nilai->SLETARIF(l.tarif);
        l.nilai->SLEPPH(l.pph);
        if (l.info) l.nilai->SLETEXTNOMINAL(l.info);
    }
    // The derived form's own step comes after the links, so it finds amount, rate and tax edits
    // already joined.
    ROWSPOSTINIT();
    _DWEDIT::POSTINIT();
}

// ---------------------------------------------------------------- helpers

FIXEDTEXT* _WINBUKTIPOTONG4E::ADDTEXT(int x, int y, int w, const std::string& text, uint32_t style) {
    FIXEDTEXT* t = new _FIXEDTEXT(this, NEXTID(), dlu(x, y + 2, w, 10), text, style);
    FITTEXT(t);
    return t;
}

void _WINBUKTIPOTONG4E::FITTEXT(FIXEDTEXT* t) {
    // A description longer than its place shows whole in a smaller type, never cut off.
    QLabel* l = t ? t->label() : nullptr;
    if (!l || l->text().isEmpty()) return;
    QFont f = l->font();
    // Width is measured against the label's inner area, without its frame and margins.
    const int room = l->contentsRect().width();
    // The size falls in steps of 0.25 until the text fits or 5.5 points is reached, which keeps an
    // overlong text from shrinking without end. A font sized in pixels reports -1 here, so the
    // loop is not entered and the font stays.
    for (double size = f.pointSizeF(); size > 5.5 && QFontMetrics(f).horizontalAdvance(l->text()) > room;) {
        size -= 0.25;
        f.setPointSizeF(size);
    }
    if (f != l->font()) l->setFont(f);
}

// Creates one line from left to right: amount at xAmount, rate 74 units further, tax 116 units
// further. A width of 0 means the line has no description, which is why other methods test l.info.
// The names count from 1 (NILAI1, TARIF1, PPH1) because the size is read before the line is added.
// The returned reference leads to the stored line, not to the local copy.
_WINBUKTIPOTONG4E::Line& _WINBUKTIPOTONG4E::ADDLINE(int y, int sub, int row, int xAmount, int xInfo, int infoW) {
    Line l;
    l.sub = sub;
    l.row = row;
    if (infoW > 0) {
        l.info = new _SLETEXTNOMINAL(this, NEXTID(), dlu(xInfo, y, infoW, 12));
        l.info->NAMESYM("INFO" + std::to_string(LINES.size() + 1));
    }
    l.nilai = new _SLENOMINAL(this, NEXTID(), dlu(xAmount, y, 72, 12), ws::ES_RIGHT);
    l.nilai->NAMESYM("NILAI" + std::to_string(LINES.size() + 1));
    l.tarif = new _SLETARIF(this, NEXTID(), dlu(xAmount + 74, y, 40, 12), ws::ES_RIGHT);
    l.tarif->NAMESYM("TARIF" + std::to_string(LINES.size() + 1));
    // Rates as the rules give them, with two decimals (2.65 %, 1.75 %).
    l.tarif->PICTURE("999.99%");
    l.pph = new _SLEPPH(this, NEXTID(), dlu(xAmount + 116, y, 72, 12), ws::ES_RIGHT);
    l.pph->NAMESYM("PPH" + std::to_string(LINES.size() + 1));
    // The tax is a result, so it cannot be typed and the tab key passes it by.
    l.pph->READONLY(true);
    l.pph->DISABLETABSTOP(true);
    LINES.push_back(l);
    return LINES.back();
}

// The offsets 74 and 116 and the widths repeat those of ADDLINE; a change in one place needs the
// same change in the other.
void _WINBUKTIPOTONG4E::ADDHEADINGS(int y, int xAmount) {
    const uint32_t centred = ws::SS_CENTER | ws::BORDER;
    new _FIXEDTEXT(this, NEXTID(), dlu(xAmount, y, 72, 10), "BRUTO", centred);
    new _FIXEDTEXT(this, NEXTID(), dlu(xAmount + 74, y, 40, 10), "TARIF", centred);
    new _FIXEDTEXT(this, NEXTID(), dlu(xAmount + 116, y, 72, 10), "PPH", centred);
}

// Without a settings object the proposed rate is 0.
double _WINBUKTIPOTONG4E::PROPOSED(int line) const {
    const DBKONTRO* k = dbkontro_current();
    return k ? k->TARIF4(WKIND, line) : 0;
}

// A rate passes through hundredths of a percent into the units of the decimal type: 2.65 becomes
// 265 and then 26500 units. HUNDREDTHS reverses the second step.
void _WINBUKTIPOTONG4E::SETRATE(_SINGLELINEEDIT* e, double percent) {
    e->VALUE(sle::SleValue(rt::Decimal::from_units(payroll::slip_hundredths(percent) * 100)));
}

void _WINBUKTIPOTONG4E::SETAMOUNT(_SINGLELINEEDIT* e, int64_t amount) {
    e->VALUE(sle::SleValue(rt::Decimal(amount)));
}

// Integer division cuts the fraction, so 1250.90 gives 1250.
int64_t _WINBUKTIPOTONG4E::WHOLE(const _SINGLELINEEDIT* e) {
    return e->VALUE().number().units() / rt::Decimal::kScale;
}

// 26500 units give 265; digits past the second decimal are dropped.
int64_t _WINBUKTIPOTONG4E::HUNDREDTHS(const _SINGLELINEEDIT* e) { return e->VALUE().number().units() / 100; }

// An amount whose edit is hidden or disabled counts as 0 even if a number is still in it. Checks,
// sums and stored fields go through here, so a choice that switches a line off also takes it out
// of the slip.
int64_t _WINBUKTIPOTONG4E::LINEAMOUNT(const Line& l) const {
    return l.nilai->ISVISIBLE() && l.nilai->ISENABLE() ? WHOLE(l.nilai) : 0;
}

// A switched-off rate edit counts as 0 in the same way, which makes the line's tax 0.
int64_t _WINBUKTIPOTONG4E::LINERATE(const Line& l) const {
    return l.tarif->ISVISIBLE() && l.tarif->ISENABLE() ? HUNDREDTHS(l.tarif) : 0;
}

// The tax is worked out again from amount and rate instead of being read from the tax edit, so
// what is saved does not depend on the display.
int64_t _WINBUKTIPOTONG4E::LINETAX(const Line& l) const {
    return payroll::slip_row_tax(LINEAMOUNT(l), LINERATE(l));
}

// A value that is not a number gives 0; fractions are cut.
int64_t _WINBUKTIPOTONG4E::FNUM(_BDBSERVER& s, const std::string& field) {
    const grid::Value v = s.FIELDGET(field);
    if (const auto* d = std::get_if<rt::Decimal>(&v)) return d->units() / rt::Decimal::kScale;
    return 0;
}

// Trailing blanks of the column are removed; a value that is not text gives an empty string.
std::string _WINBUKTIPOTONG4E::FTEXT(_BDBSERVER& s, const std::string& field) {
    const grid::Value v = s.FIELDGET(field);
    if (const auto* t = std::get_if<std::string>(&v)) return rt::rtrim(*t);
    return {};
}

// A stored number that does not fit the accepted form is shown as it stands, not dropped, so the
// user can see it and correct it. BUTTONSIMPANPRE refuses it until then.
std::string _WINBUKTIPOTONG4E::NPWPSHOWN(const std::string& stored) {
    const auto canon = payroll::npwp_canonical(stored);
    return canon ? *canon : rt::alltrim(stored);
}

// The result is FALSE in all cases, so a check can report, set the focus and fail in one return
// statement. TOOLARGE works the same way.
bool _WINBUKTIPOTONG4E::INCOMPLETE(CONTROL* focus) {
    BOXERROR(this, b4_say("Pengisian belum lengkap !", "Invalid Entry !"));
    if (focus) focus->SETFOCUS();
    return false;
}

bool _WINBUKTIPOTONG4E::TOOLARGE(CONTROL* focus) {
    BOXERROR(this, b4_say("Total Nilai Bruto Terlalu Besar !", "Invalid Total Bruto !"));
    if (focus) focus->SETFOCUS();
    return false;
}

// ---------------------------------------------------------------- load

void _WINBUKTIPOTONG4E::header_load(bool isNew) {
    _BDBSERVER* s = OBSERVER;
    // A new slip, or a form without a server, gets empty header texts.
    const auto txt = [&](const char* f) { return isNew || !s ? std::string() : FTEXT(*s, f); };
    ODCNO->TEXTVALUE(txt("NO"));
    ODCNPWP->TEXTVALUE(NPWPSHOWN(txt("NPWP")));
    ODCNAMA->TEXTVALUE(txt("NAMA"));
    ODCALAMAT->TEXTVALUE(txt("ALAMAT"));
    // Enabled first, because an earlier load may have disabled the button for a slip of another
    // month.
    OCCBUTTONSIMPAN->ENABLE();
    const auto dayRange = [&](int year, int month) {
        // The lower limit of 1 keeps the range from ending before it begins.
        const int days = std::max(1, Date::daysInMonth(year, month));
        ODCTANGGAL->SLERANGE(std::optional<_SINGLELINEEDIT::Range>(
            _SINGLELINEEDIT::Range{sle::SleValue(rt::Decimal(1)), sle::SleValue(rt::Decimal(days))}));
    };
    if (isNew || !s) {
        const DBKONTRO& k = DBKONTROGET();
        ODCBULANTAHUN->VALUEBULAN(k.WAKTIFBULAN);
        ODCBULANTAHUN->VALUETAHUN(k.WAKTIFTAHUN);
        dayRange(k.WAKTIFTAHUN, k.WAKTIFBULAN);
        return;
    }
    const grid::Value v = s->FIELDGET("TANGGAL");
    const Date d = std::holds_alternative<Date>(v) ? std::get<Date>(v) : Date();
    // A slip without a date gets year 0 and month 0. The text below is then "000000", which is not
    // the active month, so saving is disabled; the day range is left alone and the day shows 0.
    const int year = d.empty() ? 0 : d.year(), month = d.empty() ? 0 : d.month();
    char ym[16];
    std::snprintf(ym, sizeof ym, "%04d%02d", year, month);
    // Year and month are compared as one text: a slip of "202403" opened while "202404" is active
    // can be viewed but not saved.
    if (ym != AKTIFYYYYMM()) {
        BOXINFO(this, "Info", b4_say("Anda tidak boleh edit data bulan sebelumnya !", "You cannot edit previous month data !"));
        OCCBUTTONSIMPAN->DISABLE();
    }
    ODCBULANTAHUN->VALUEBULAN(static_cast<uint16_t>(month));
    ODCBULANTAHUN->VALUETAHUN(static_cast<uint16_t>(year));
    if (month >= 1) dayRange(year, month);
    ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(d.empty() ? 0 : d.day())));
    ODCDIVISI->VALUE(Value(double(FNUM(*s, "DIVISI_ID"))));
}

void _WINBUKTIPOTONG4E::BUTTONRESET() {
    // While this flag is set EVENT_EDITCHANGE ignores changes, so half-filled lines do not reach
    // ROWSCHANGE. ROWSAFTER then runs once, after the flag is cleared and the values are complete.
    LBUTTONRESET = true;
    const bool isNew = newData_ || !OBSERVER;
    header_load(isNew);
    if (isNew) ROWSNEW();
    else ROWSLOAD(*OBSERVER);
    // A record number of 0 marks a slip that is not in the table yet.
    NEDITRECNO = isNew ? 0 : OBSERVER->RECNO();
    LBUTTONRESET = false;
    ROWSAFTER();
    ODCNO->SETFOCUS();
    // Called last, when the header and the lines hold their final values.
    TAKESHOWN();
}

// Clears the amounts alone; rates and descriptions are not touched here.
void _WINBUKTIPOTONG4E::ROWSNEW() {
    for (Line& l : LINES) SETAMOUNT(l.nilai, 0);
}

void _WINBUKTIPOTONG4E::ROWSLOAD(_BDBSERVER& s) {
    // Amounts, then rates, then the form's choices, then the descriptions: each value
    // runs the line's change handling as typing does (tax, enabled states).
    for (Line& l : LINES) SETAMOUNT(l.nilai, FNUM(s, "SUB_HSL_" + two(l.sub)));
    for (Line& l : LINES) {
        const grid::Value v = s.FIELDGET("SUB_TRF_" + two(l.sub));
        // A missing or non-numeric rate loads as 0. A stored rate keeps its decimals, unlike the
        // amounts, which FNUM cuts to whole numbers.
        const auto* d = std::get_if<rt::Decimal>(&v);
        l.tarif->VALUE(sle::SleValue(d ? *d : rt::Decimal(0)));
    }
    EXTRALOAD(s);
    for (Line& l : LINES)
        if (l.info) l.info->TEXTVALUE(rt::alltrim(FTEXT(s, "SUB_TXT_" + two(l.sub))));
}

// ---------------------------------------------------------------- checks

bool _WINBUKTIPOTONG4E::number_taken() const {
    if (!OBSERVER) return false;
    // The slip's own record number is passed for a correction, so its unchanged number does not
    // count as taken; 0 for a new slip leaves no record out.
    return payroll::slip4_number_taken(OBSERVER->table().AREA().table().path(), ODCNO->TEXTVALUE(),
                                       newData_ ? 0 : OBSERVER->RECNO());
}

// At least one line needs an amount, and a line with an amount needs a rate above 0. With the
// amounts 0 and 500000 and both rates 0, the first line passes and the focus goes to the rate of
// the second. A line without an amount may have no rate.
bool _WINBUKTIPOTONG4E::ROWSCHECK() {
    bool any = false;
    for (const Line& l : LINES) any = any || LINEAMOUNT(l) > 0;
    if (!any) return INCOMPLETE(LINES.empty() ? nullptr : LINES.front().nilai);
    for (const Line& l : LINES)
        if (LINEAMOUNT(l) > 0 && LINERATE(l) <= 0) return INCOMPLETE(l.tarif);
    return true;
}

// The checks stop at the first problem and put the focus on the edit concerned. The search for a
// duplicate number comes last, so the table is searched only for an entry that is otherwise
// complete.
bool _WINBUKTIPOTONG4E::BUTTONSIMPANPRE() {
    if (rt::alltrim(ODCNO->TEXTVALUE()).empty()) {
        BOXERROR(this, b4_say("Nomor belum diisi !", "Empty Receipt No. !"));
        ODCNO->SETFOCUS();
        return false;
    }
    if (rt::alltrim(ODCNAMA->TEXTVALUE()).empty()) {
        BOXERROR(this, b4_say("Nama belum diisi !", "Empty Name !"));
        ODCNAMA->SETFOCUS();
        return false;
    }
    // A tax number holds 15 or 16 digits (with or without its punctuation), or nothing.
    if (!payroll::npwp_canonical(ODCNPWP->TEXTVALUE())) {
        BOXERROR(this, payroll::slip_npwp_problem().text(kv::english()));
        ODCNPWP->SETFOCUS();
        return false;
    }
    // A slip without a real day would fall out of every monthly return.
    if (!payroll::slip4_day_valid(static_cast<int>(WHOLE(ODCTANGGAL)), ODCBULANTAHUN->WTAHUN, ODCBULANTAHUN->WBULAN)) {
        BOXERROR(this, b4_say("Tanggal tidak valid !", "Invalid Date !"));
        ODCTANGGAL->SETFOCUS();
        return false;
    }
    if (!ROWSCHECK()) return false;
    if (number_taken()) {
        BOXERROR(this, payroll::slip4_duplicate_text());
        ODCNO->SETFOCUS();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- save

bool _WINBUKTIPOTONG4E::ROWSWRITE(payroll::Slip4Fields& out) {
    const auto amount = [](int64_t v) { return grid::Value(rt::Decimal(v)); };
    const auto rate = [](int64_t hundredths) { return grid::Value(rt::Decimal::from_units(hundredths * 100)); };
    for (const Line& l : LINES) {
        // The description of a switched-off edit is written as empty, so a correction clears the
        // text stored before.
        if (l.info) out.emplace_back("SUB_TXT_" + two(l.sub), l.info->ISVISIBLE() && l.info->ISENABLE()
                                                                    ? rt::alltrim(l.info->TEXTVALUE())
                                                                    : std::string());
        out.emplace_back("SUB_HSL_" + two(l.sub), amount(LINEAMOUNT(l)));
        // The rate as the edit holds it, also on a line without amount.
        out.emplace_back("SUB_TRF_" + two(l.sub), rate(HUNDREDTHS(l.tarif)));
    }
    EXTRAWRITE(out);
    const payroll::Slip4Kind* k = payroll::slip4_kind(WKIND);
    if (!k) return false;
    struct RowSum {
        int64_t gross = 0, tax = 0, rate = 0;
        CONTROL* focus = nullptr;
    };
    // One entry for each main row of the kind, counted from firstRow: with rows 5 to 7 there are
    // three entries, and row 6 is entry 1.
    std::vector<RowSum> rows(static_cast<size_t>(k->lastRow - k->firstRow + 1));
    for (size_t i = 0; i < LINES.size(); ++i) {
        const int row = LINEROW(i);
        // A line whose row lies outside the kind's range adds nothing to the sums, although its
        // own fields were written above. The test also protects the index below.
        if (row < k->firstRow || row > k->lastRow) continue;
        RowSum& r = rows[static_cast<size_t>(row - k->firstRow)];
        const Line& l = LINES[i];
        const int64_t g = LINEAMOUNT(l);
        // The first line with an amount is remembered, so a row that is too large can send the
        // focus to one of its own edits.
        if (g > 0 && !r.focus) r.focus = l.nilai;
        r.gross += g;
        // Tax is cut to whole rupiah per line and then added, so the row's tax equals the sum of
        // the line taxes.
        r.tax += LINETAX(l);
        // A row that is not summed takes the rate of its last line with an amount.
        if (!ROWSUMMED(row) && g > 0) r.rate = LINERATE(l);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        RowSum& r = rows[i];
        if (r.gross > payroll::kSlip4RowMax || r.tax > payroll::kSlip4RowMax) return TOOLARGE(r.focus);
        // Lines of a summed row may have different rates, so one rate is derived from the totals:
        // 1,000,000 at 10 % and 1,000,000 at 20 % pass on a tax of 300,000 and a gross of
        // 2,000,000.
        if (ROWSUMMED(k->firstRow + static_cast<int>(i))) r.rate = payroll::slip4_effective_rate(r.tax, r.gross);
    }
    // Rows without an amount are written as 0 too, so a correction overwrites what the slip held
    // there before.
    for (size_t i = 0; i < rows.size(); ++i)
        out.emplace_back("HASIL_" + two(k->firstRow + static_cast<int>(i)), amount(rows[i].gross));
    for (size_t i = 0; i < rows.size(); ++i)
        out.emplace_back("TARIF_" + two(k->firstRow + static_cast<int>(i)), rate(rows[i].rate));
    for (size_t i = 0; i < rows.size(); ++i)
        out.emplace_back("PAJAK_" + two(k->firstRow + static_cast<int>(i)), amount(rows[i].tax));
    return true;
}

// The field list is complete before SLIP4SAVE is called, so a row that is too large stops the save
// with nothing written.
bool _WINBUKTIPOTONG4E::BUTTONSIMPANEX() {
    if (!OBSERVER) return false;
    payroll::Slip4Fields fields;
    if (!ROWSWRITE(fields)) return false;
    payroll::Slip4Header h;
    h.divisiId = ODCDIVISI->DIVISI();
    // The day must already have been checked by BUTTONSIMPANPRE; no check of the date is made
    // here.
    h.tanggal = Date::fromYmd(ODCBULANTAHUN->WTAHUN, ODCBULANTAHUN->WBULAN, static_cast<int>(WHOLE(ODCTANGGAL)));
    h.no = ODCNO->TEXTVALUE();
    h.npwp = ODCNPWP->TEXTVALUE();
    h.nama = ODCNAMA->TEXTVALUE();
    h.alamat = ODCALAMAT->TEXTVALUE();
    h.catatan = CATATANVALUE();
    const payroll::Slip4Save r = payroll::SLIP4SAVE(this, *OBSERVER, h, fields, newData_);
    // The save can still report a duplicate after number_taken found none, so the focus goes back
    // to the number here as well.
    if (r == payroll::Slip4Save::DUPLICATE) ODCNO->SETFOCUS();
    if (r != payroll::Slip4Save::SAVED) return false;
    TAKESHOWN();
    // After a new slip the form stays open and is emptied for the next one; after a correction it
    // closes with result 1.
    if (newData_) BUTTONRESET();
    else ENDDIALOG(1);
    return true;
}

void _WINBUKTIPOTONG4E::BUTTONSIMPAN() {
    // Refuses a start while another save runs or the form is being filled. The saving object then
    // holds saving_ for the rest of this call, on early exits as well.
    if (!entry_save_may_start(*this, saving_, LBUTTONRESET, *OCCBUTTONSIMPAN)) return;
    EntrySaving saving(saving_);
    WaitPointer busy;
    if (BUTTONSIMPANPRE()) BUTTONSIMPANEX();
}

// ---------------------------------------------------------------- picks

bool _WINBUKTIPOTONG4E::ISSHOWDATA(const std::string& alias) {
    const payroll::Slip4Kind* k = payroll::slip4_kind(WKIND);
    WorkArea* a = WorkAreas::global().find(alias);
    if (!k || !a || a->eof()) return false;
    for (int row = k->firstRow; row <= k->lastRow; ++row)
        if (kvset::num(*a, "HASIL_" + two(row)) > 0) return true;
    return false;
}

// The same test on the form's own server, used before a picked slip is copied or corrected.
bool _WINBUKTIPOTONG4E::ISSHOWDATA2() const {
    const payroll::Slip4Kind* k = payroll::slip4_kind(WKIND);
    if (!k || !OBSERVER || OBSERVER->EOF_()) return false;
    for (int row = k->firstRow; row <= k->lastRow; ++row)
        if (FNUM(*OBSERVER, "HASIL_" + two(row)) > 0) return true;
    return false;
}

// Copies division, payee and lines of a picked slip into a new one; number and date are left as
// the user has them. A slip of another kind copies nothing. The server goes back to its former
// record on each path.
void _WINBUKTIPOTONG4E::SELECTCOPY(uint32_t recno) {
    if (!newData_ || !OBSERVER) return;
    _BDBSERVER& s = *OBSERVER;
    const uint32_t keep = s.RECNO();
    if (!s.GOTO(recno)) {
        s.GOTO(keep);
        return;
    }
    if (ISSHOWDATA2()) {
        LBUTTONRESET = true;
        ODCDIVISI->VALUE(Value(double(FNUM(s, "DIVISI_ID"))));
        ODCNPWP->TEXTVALUE(NPWPSHOWN(FTEXT(s, "NPWP")));
        ODCNAMA->TEXTVALUE(FTEXT(s, "NAMA"));
        ODCALAMAT->TEXTVALUE(FTEXT(s, "ALAMAT"));
        ROWSLOAD(s);
        LBUTTONRESET = false;
        ROWSAFTER();
    }
    s.GOTO(keep);
}

// Switches the form to another slip. The record is tested before the present lock is given up, so
// a wrong pick loses nothing.
void _WINBUKTIPOTONG4E::SELECTKOREKSI(uint32_t recno) {
    if (!OBSERVER) return;
    const uint32_t keep = OBSERVER->RECNO();
    if (!OBSERVER->GOTO(recno) || !ISSHOWDATA2()) {
        // Not a slip of this form: the form keeps its slip and its lock.
        OBSERVER->GOTO(keep);
        return;
    }
    TABLEUNLOCKALL();
    if (OBSERVER->table().CHECKRLOCK(this, true)) {
        // Set before BUTTONRESET, which reads this flag to choose between loading the record and
        // clearing the form.
        newData_ = false;
        SETNEWDATA(false);
        BUTTONRESET();
        return;
    }
    // The old lock is gone and the new one was refused, so the form holds no slip to correct. A
    // form opened for a correction closes with 0; one opened for new slips starts an empty slip.
    newData_ = true;
    SETNEWDATA(true);
    if (LTUTUPWIN) ENDDIALOG(0);
    else BUTTONRESET();
}

const CONTROL* _WINBUKTIPOTONG4E::SAVEBUTTON() const { return OCCBUTTONSIMPAN; }

void _WINBUKTIPOTONG4E::TABLEUNLOCKALL() {
    if (OBSERVER) OBSERVER->table().UNLOCK();
}

bool _WINBUKTIPOTONG4E::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && wParam == vk::F12 && SHOWN() && !LBUTTONRESET && OCCBUTTONSIMPAN->ISENABLE()) {
        // Moving the focus to the button makes the edit being typed in lose it before the values
        // are read, as a mouse click on the button would.
        OCCBUTTONSIMPAN->SETFOCUS();
        BUTTONSIMPAN();
        return true;
    }
    return _DWEDIT::CHECKKEYEVENT(message, wParam, lParam);
}

void _WINBUKTIPOTONG4E::EVENT_EDITCHANGE(int controlId) {
    // Changes made while the form is still being set up or filled are ignored; typing afterwards
    // reaches the derived form's rules.
    if (POSTINITED && !LBUTTONRESET) ROWSCHANGE(controlId);
}
