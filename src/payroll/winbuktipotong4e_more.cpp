// The slip forms of kinds 01 (deposit and savings interest), 03 (bonds) and 06
// (construction), and the form of a kind.

#include "payroll/winbuktipotong4e.h"

#include <algorithm>

#include "db/settings/dbkontro.h"
#include "gui/button/fixedtext.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/taxrow.h"
#include "gui/grid/bdbserver.h"
#include "gui/list/combobox.h"
#include "payroll/slip4_kinds.h"
#include "payroll/slip_tax.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// A null control, or one that has no widget, is passed over.
void m4_enable(CONTROL* c, bool on) {
    if (c && c->qwidget()) c->qwidget()->setEnabled(on);
}

// Zero counts as not filled, so typing 0 closes no other line.
bool m4_filled(const _SINGLELINEEDIT* e) { return tax::read_amount(e->CURRENTTEXT()) > rt::Decimal(0); }

// With shown set, a hidden or disabled choice yields 0 whatever item it holds. Kind 01 relies on
// this: 0 is its value for DN, so a choice that cannot be used counts as DN both in the row and in
// the stored field.
int64_t m4_combo_number(const _COMBOBOX* c, bool shown) {
    if (shown && !(c->ISVISIBLE() && c->ISENABLE())) return 0;
    return static_cast<int64_t>(c->VALUE().number());
}

}  // namespace

// ---------------------------------------------------------------- kind 01

WINBUKTIPOTONG4E01::WINBUKTIPOTONG4E01(WINDOW* owner, _BDBSERVER* server, bool newData)
    : _WINBUKTIPOTONG4E(owner, server, 1, newData) {}

// Builds seven captioned lines and an eighth with a description of its own. The first five also
// get a DN / LN choice, pushed in line order, so one index serves both ODCDNLN and LINES in the
// methods below.
void WINBUKTIPOTONG4E01::ROWSINIT(int top) {
    ADDHEADINGS(top, 180);
    new _FIXEDTEXT(this, NEXTID(), dlu(370, top, 40, 10), "DN / LN", ws::SS_CENTER | ws::BORDER);
    ADDTEXT(10, top + 12, 160, "1.  Deposito Berjangka :");
    const char* captions[] = {"a.  Rupiah", "b.  Valuta Asing dengan Premi Forward", "c.  Valuta Asing tanpa Premi Forward",
                              "2.  Sertifikat Deposito", "3.  Tabungan", "4.  Sertifikat Bank Indonesia", "5.  Jasa Giro"};
    // The row of the first five lines is a placeholder, since LINEROW picks 1 or 2 from the
    // choice. The entries 3 and 4 are used as they stand.
    const int rows[] = {1, 1, 1, 1, 1, 3, 4};
    int y = top + 24;
    for (int i = 0; i < 7; ++i, y += 14) {
        // The first three captions are set further in because they are parts a to c of item 1.
        ADDTEXT(i < 3 ? 22 : 10, y, 160, captions[i]);
        ADDLINE(y, i + 1, rows[i], 180);
        if (i < 5) {
            auto* c = new _COMBOBOX(this, NEXTID(), dlu(370, y, 40, 12), "DNLN" + std::to_string(i + 1));
            ODCDNLN.push_back(c);
        }
    }
    ADDTEXT(10, y, 14, "6. ");
    // After seven steps of 14, y stands at top + 122, right below the last captioned line. No
    // choice belongs to this line, so LINEROW gives its row 1 unchanged.
    ADDLINE(y, 8, 1, 180, 24, 154);
}

void WINBUKTIPOTONG4E01::ROWSPOSTINIT() {
    for (size_t i = 0; i < ODCDNLN.size(); ++i) {
        _COMBOBOX* c = ODCDNLN[i];
        c->ADDITEM("DN", Value(0.0));
        c->ADDITEM("LN", Value(1.0));
        // The items must be in the list before a value is chosen. DN is the starting choice.
        c->VALUE(Value(0.0));
        // Links the choice to its amount, in the way kind 04 links a prize to the next
        // description. This is why a choice can be disabled when LINEROW or EXTRAWRITE reads it.
        LINES[i].nilai->OBJEXTRA1(c);
    }
    for (int line = 1; line <= 7; ++line) SETRATE(LINES[static_cast<size_t>(line - 1)].tarif, PROPOSED(line));
}

void WINBUKTIPOTONG4E01::ROWSNEW() { _WINBUKTIPOTONG4E::ROWSNEW(); }

void WINBUKTIPOTONG4E01::EXTRALOAD(_BDBSERVER& s) {
    for (size_t i = 0; i < ODCDNLN.size(); ++i)
        ODCDNLN[i]->VALUE(Value(FNUM(s, "SUB_VAL_" + two(static_cast<int>(i) + 1)) != 0 ? 1.0 : 0.0));
}

// Writes the same fields that EXTRALOAD reads. A disabled choice is stored as 0, which agrees with
// the row LINEROW gives for it.
void WINBUKTIPOTONG4E01::EXTRAWRITE(payroll::Slip4Fields& out) {
    for (size_t i = 0; i < ODCDNLN.size(); ++i)
        out.emplace_back("SUB_VAL_" + two(static_cast<int>(i) + 1), rt::Decimal(m4_combo_number(ODCDNLN[i], true)));
}

int WINBUKTIPOTONG4E01::LINEROW(size_t i) const {
    // A disabled choice counts as domestic.
    if (i < ODCDNLN.size()) return m4_combo_number(ODCDNLN[i], true) != 0 ? 2 : 1;
    return LINES[i].row;
}

// ---------------------------------------------------------------- kind 03

WINBUKTIPOTONG4E03::WINBUKTIPOTONG4E03(WINDOW* owner, _BDBSERVER* server, bool newData)
    : _WINBUKTIPOTONG4E(owner, server, 3, newData) {}

// This form has single fields instead of lines of amount, rate and tax, and it calls no ADDLINE.
// The other ROWS methods of this class therefore work on the named members and do not call the
// base versions, which would look at LINES.
void WINBUKTIPOTONG4E03::ROWSINIT(int top) {
    const char* labels[] = {"1.  Nama Obligasi/SBN", "2.  Jumlah Nilai Nominal", "3.  Nomor Seri",
                            "4.  Tingkat Bunga/Tahun", "5.  Tanggal Jatuh Tempo Bunga Terakhir", "6.  Tanggal Perolehan",
                            "7.  Tanggal Penjualan", "8.  Jumlah Harga Perolehan Bersih (Tanpa Bunga)",
                            "9.  Jumlah Harga Bersih (Tanpa Bunga)"};
    // The labels step by 14 units and the edits below repeat those offsets by hand, up to top +
    // 112 for the ninth. A label added or moved needs the matching edit moved too.
    for (int i = 0; i < 9; ++i) ADDTEXT(10, top + 14 * i, 190, labels[i]);
    const auto text = [&](int y, int w, const char* name) {
        auto* e = new _SINGLELINEEDIT(this, NEXTID(), dlu(210, y, w, 12));
        e->NAMESYM(name);
        return e;
    };
    const auto amount = [&](int y, const char* name) {
        auto* e = new _SLENOMINAL(this, NEXTID(), dlu(210, y, 80, 12), ws::ES_RIGHT);
        e->NAMESYM(name);
        return e;
    };
    const auto date = [&](int y, const char* name) {
        auto* e = new _SLETANGGAL(this, NEXTID(), dlu(210, y, 70, 12));
        e->NAMESYM(name);
        return e;
    };
    ODCNAMAOBLIGASI = text(top, 196, "NAMAOBLIGASI");
    ODCJUMLAHNOMINAL = amount(top + 14, "JUMLAHNOMINAL");
    ODCNOMORSERI = text(top + 28, 196, "NOMORSERI");
    ODCTINGKATBUNGA = text(top + 42, 120, "TINGKATBUNGA");
    ODCTGLJATUHTEMPO = date(top + 56, "TGLJATUHTEMPO");
    ODCTGLPEROLEHAN = date(top + 70, "TGLPEROLEHAN");
    ODCTGLPENJUALAN = date(top + 84, "TGLPENJUALAN");
    ODCJUMLAHPEROLEHAN = amount(top + 98, "JUMLAHPEROLEHAN");
    ODCJUMLAHBERSIH = amount(top + 112, "JUMLAHBERSIH");
    const int y = top + 130;
    const uint32_t right = ws::SS_RIGHT;
    ADDTEXT(10, y, 40, "Diskonto :", right);
    ODCDISKONTO = new _SLENOMINAL(this, NEXTID(), dlu(52, y, 72, 12), ws::ES_RIGHT);
    ODCDISKONTO->NAMESYM("DISKONTO");
    // The discount is worked out by CHECKDISKONTO and the tax by CALCPPH, so neither can be typed
    // or reached with the Tab key.
    ODCDISKONTO->READONLY(true);
    ODCDISKONTO->DISABLETABSTOP(true);
    ADDTEXT(130, y, 30, "Bunga :", right);
    ODCBUNGA = new _SLENOMINAL(this, NEXTID(), dlu(162, y, 72, 12), ws::ES_RIGHT);
    ODCBUNGA->NAMESYM("BUNGA");
    ADDTEXT(240, y, 26, "Tarif :", right);
    ODCTARIF = new _SLETARIF(this, NEXTID(), dlu(268, y, 40, 12), ws::ES_RIGHT);
    ODCTARIF->NAMESYM("TARIF");
    // Two decimals are shown, the precision HUNDREDTHS works in when the tax is calculated and the
    // rate stored.
    ODCTARIF->PICTURE("999.99%");
    ADDTEXT(312, y, 22, "PPh :", right);
    ODCPPH = new _SLEPPH(this, NEXTID(), dlu(336, y, 72, 12), ws::ES_RIGHT);
    ODCPPH->NAMESYM("PPH");
    ODCPPH->READONLY(true);
    ODCPPH->DISABLETABSTOP(true);
}

void WINBUKTIPOTONG4E03::ROWSPOSTINIT() {
    // Each limit is the width of the field ROWSWRITE puts the text into, so a typed text does not
    // outgrow it. Without a server there are no widths to ask for.
    if (OBSERVER) {
        const auto width = [&](const char* f) { return OBSERVER->FIELDLEN(f); };
        ODCNAMAOBLIGASI->TEXTLIMIT(width("SUB_TXT_01"));
        ODCNOMORSERI->TEXTLIMIT(width("SUB_TXT_02"));
        ODCTINGKATBUNGA->TEXTLIMIT(width("SUB_TXT_03"));
    }
    SETRATE(ODCTARIF, PROPOSED(1));
}

// Empties what the user enters but leaves the rate as it is. The discount and the tax are not set
// here because they are derived from the other fields.
void WINBUKTIPOTONG4E03::ROWSNEW() {
    for (_SINGLELINEEDIT* e : {ODCNAMAOBLIGASI, ODCNOMORSERI, ODCTINGKATBUNGA}) e->TEXTVALUE("");
    for (_SLETANGGAL* d : {ODCTGLJATUHTEMPO, ODCTGLPEROLEHAN, ODCTGLPENJUALAN}) d->VALUE(sle::SleValue(Date()));
    for (_SLENOMINAL* a : {ODCJUMLAHNOMINAL, ODCJUMLAHPEROLEHAN, ODCJUMLAHBERSIH, ODCBUNGA}) SETAMOUNT(a, 0);
}

// Must read the same fields in the same order of meaning as ROWSWRITE: SUB_HSL_01 to 04 are
// nominal value, acquisition price, net sale price and interest. The discount and the tax have no
// loading step here, as both follow from these amounts and the rate.
void WINBUKTIPOTONG4E03::ROWSLOAD(_BDBSERVER& s) {
    ODCNAMAOBLIGASI->TEXTVALUE(rt::alltrim(FTEXT(s, "SUB_TXT_01")));
    ODCNOMORSERI->TEXTVALUE(rt::alltrim(FTEXT(s, "SUB_TXT_02")));
    ODCTINGKATBUNGA->TEXTVALUE(rt::alltrim(FTEXT(s, "SUB_TXT_03")));
    const auto day = [&](const char* f) {
        const grid::Value v = s.FIELDGET(f);
        // A field that holds something other than a date gives an empty date. Calling std::get
        // without this test would throw.
        return std::holds_alternative<Date>(v) ? std::get<Date>(v) : Date();
    };
    ODCTGLJATUHTEMPO->VALUE(sle::SleValue(day("SUB_TGL_01")));
    ODCTGLPEROLEHAN->VALUE(sle::SleValue(day("SUB_TGL_02")));
    ODCTGLPENJUALAN->VALUE(sle::SleValue(day("SUB_TGL_03")));
    SETAMOUNT(ODCJUMLAHNOMINAL, FNUM(s, "SUB_HSL_01"));
    SETAMOUNT(ODCJUMLAHPEROLEHAN, FNUM(s, "SUB_HSL_02"));
    SETAMOUNT(ODCJUMLAHBERSIH, FNUM(s, "SUB_HSL_03"));
    SETAMOUNT(ODCBUNGA, FNUM(s, "SUB_HSL_04"));
    const grid::Value r = s.FIELDGET("SUB_TRF_04");
    const auto* d = std::get_if<rt::Decimal>(&r);
    // A field without a decimal value shows as rate 0, which ROWSCHECK then refuses.
    ODCTARIF->VALUE(sle::SleValue(d ? *d : rt::Decimal(0)));
}

// A sale below the acquisition price is no discount (never a negative base).
int64_t WINBUKTIPOTONG4E03::discount() const {
    // An acquisition price of 100 and a net sale price of 105 give 5, while a sale price of 95
    // gives 0 and not -5. The template argument is written out because the literal 0 is an int and
    // std::max needs both sides of one type.
    return std::max<int64_t>(0, WHOLE(ODCJUMLAHBERSIH) - WHOLE(ODCJUMLAHPEROLEHAN));
}

// Shows the new discount and then the tax that depends on it. While LBUTTONRESET is set the fields
// are in the middle of a change, and nothing is calculated from them.
void WINBUKTIPOTONG4E03::CHECKDISKONTO() {
    if (LBUTTONRESET) return;
    SETAMOUNT(ODCDISKONTO, discount());
    CALCPPH();
}

void WINBUKTIPOTONG4E03::CALCPPH() {
    if (LBUTTONRESET) return;
    // The base is taken from discount(), not from the discount field, so it does not depend on
    // what is displayed. Bought at 100000, sold at 103000 with interest of 2000, the base is 5000.
    // A rate of 10 is passed as 1000 hundredths.
    SETAMOUNT(ODCPPH, payroll::slip_row_tax(discount() + WHOLE(ODCBUNGA), HUNDREDTHS(ODCTARIF)));
}

// The two prices reach the tax through CHECKDISKONTO, while interest and rate change only the tax.
// The nominal value, the texts and the dates have no part in the calculation and are ignored.
void WINBUKTIPOTONG4E03::ROWSCHANGE(int id) {
    if (id == ODCJUMLAHPEROLEHAN->CONTROLID() || id == ODCJUMLAHBERSIH->CONTROLID()) CHECKDISKONTO();
    if (id == ODCBUNGA->CONTROLID() || id == ODCTARIF->CONTROLID()) CALCPPH();
}

// The fields are tested from top to bottom as they stand on the form, and the first one missing
// ends the check. Texts made of blanks count as empty, and amounts and the rate must be above 0.
bool WINBUKTIPOTONG4E03::ROWSCHECK() {
    const auto empty = [](const _SINGLELINEEDIT* e) { return rt::alltrim(e->TEXTVALUE()).empty(); };
    const auto noDate = [](const _SLETANGGAL* d) { return d->VALUE().date().empty(); };
    if (empty(ODCNAMAOBLIGASI)) return INCOMPLETE(ODCNAMAOBLIGASI);
    if (WHOLE(ODCJUMLAHNOMINAL) <= 0) return INCOMPLETE(ODCJUMLAHNOMINAL);
    if (empty(ODCNOMORSERI)) return INCOMPLETE(ODCNOMORSERI);
    if (empty(ODCTINGKATBUNGA)) return INCOMPLETE(ODCTINGKATBUNGA);
    if (noDate(ODCTGLJATUHTEMPO)) return INCOMPLETE(ODCTGLJATUHTEMPO);
    if (noDate(ODCTGLPEROLEHAN)) return INCOMPLETE(ODCTGLPEROLEHAN);
    if (noDate(ODCTGLPENJUALAN)) return INCOMPLETE(ODCTGLPENJUALAN);
    if (WHOLE(ODCJUMLAHPEROLEHAN) <= 0) return INCOMPLETE(ODCJUMLAHPEROLEHAN);
    if (WHOLE(ODCJUMLAHBERSIH) <= 0) return INCOMPLETE(ODCJUMLAHBERSIH);
    if (WHOLE(ODCBUNGA) <= 0) return INCOMPLETE(ODCBUNGA);
    if (HUNDREDTHS(ODCTARIF) <= 0) return INCOMPLETE(ODCTARIF);
    // The slip's base (discount plus interest) must be above 0, or it has no kind.
    if (discount() + WHOLE(ODCBUNGA) <= 0) return INCOMPLETE(ODCBUNGA);
    return true;
}

// Adds the slip's fields to out. The base is tested against the largest row amount before the
// first field is added, so a refusal leaves out untouched.
bool WINBUKTIPOTONG4E03::ROWSWRITE(payroll::Slip4Fields& out) {
    const int64_t base = discount() + WHOLE(ODCBUNGA);
    if (base > payroll::kSlip4RowMax) return TOOLARGE(ODCBUNGA);
    const int64_t rate = HUNDREDTHS(ODCTARIF);
    const auto amount = [](int64_t v) { return grid::Value(rt::Decimal(v)); };
    out.emplace_back("SUB_TXT_01", rt::alltrim(ODCNAMAOBLIGASI->TEXTVALUE()));
    out.emplace_back("SUB_TXT_02", rt::alltrim(ODCNOMORSERI->TEXTVALUE()));
    out.emplace_back("SUB_TXT_03", rt::alltrim(ODCTINGKATBUNGA->TEXTVALUE()));
    out.emplace_back("SUB_TGL_01", ODCTGLJATUHTEMPO->VALUE().date());
    out.emplace_back("SUB_TGL_02", ODCTGLPEROLEHAN->VALUE().date());
    out.emplace_back("SUB_TGL_03", ODCTGLPENJUALAN->VALUE().date());
    out.emplace_back("SUB_HSL_01", amount(WHOLE(ODCJUMLAHNOMINAL)));
    out.emplace_back("SUB_HSL_02", amount(WHOLE(ODCJUMLAHPEROLEHAN)));
    out.emplace_back("SUB_HSL_03", amount(WHOLE(ODCJUMLAHBERSIH)));
    out.emplace_back("SUB_HSL_04", amount(WHOLE(ODCBUNGA)));
    // The rate is held in hundredths and from_units counts a hundred times finer: 10.00 is 1000
    // hundredths and becomes 100000 units.
    out.emplace_back("SUB_TRF_04", rt::Decimal::from_units(rate * 100));
    // Besides its details the slip fills row 7 with base, rate and tax. The tax is calculated
    // again by the formula of CALCPPH and not read from the screen, so it fits the base and rate
    // stored beside it.
    out.emplace_back("HASIL_07", amount(base));
    out.emplace_back("TARIF_07", rt::Decimal::from_units(rate * 100));
    out.emplace_back("PAJAK_07", amount(payroll::slip_row_tax(base, rate)));
    return true;
}

// ---------------------------------------------------------------- kind 06

namespace {
// Decides which pair of rows a line belongs to. LINEROW turns planning into 11 or 12, execution
// into 13 or 14 and supervision into 15 or 16.
enum class M4Service { Execution, Planning, Supervision };
// The service of each of the nine lines: 1, 2, 3 execution, 4 and 5 planning, 4a and
// 5a supervision, then the two integrated works (counted as execution).
constexpr M4Service kM4Service[9] = {M4Service::Execution,   M4Service::Execution, M4Service::Execution,
                                     M4Service::Planning,    M4Service::Supervision, M4Service::Planning,
                                     M4Service::Supervision, M4Service::Execution, M4Service::Execution};
}  // namespace

WINBUKTIPOTONG4E06::WINBUKTIPOTONG4E06(WINDOW* owner, _BDBSERVER* server, bool newData)
    : _WINBUKTIPOTONG4E(owner, server, 6, newData) {}

void WINBUKTIPOTONG4E06::ROWSINIT(int top) {
    ADDTEXT(10, top - 2, 100, "URAIAN");
    ADDHEADINGS(top, 222);
    ODCTIPE = new _COMBOBOX(this, NEXTID(), dlu(10, top + 12, 210, 12), "TIPE");
    // The order of these captions is shared with kM4Service and with the flags in CHECKSTATE.
    // Moving a line means changing all three, or it would get another service's row or close the
    // wrong lines.
    const char* captions[] = {
        "1.  Pelaksanaan konstruksi, kualifikasi kecil/perseorangan",
        "2.  Pelaksanaan konstruksi, tanpa sertifikat",
        "3.  Pelaksanaan konstruksi, selain no. 1 dan no. 2",
        "4.  Konsultansi perencanaan, bersertifikat",
        "      Konsultansi pengawasan, bersertifikat",
        "5.  Konsultansi perencanaan, tanpa sertifikat",
        "      Konsultansi pengawasan, tanpa sertifikat",
        "6.  Pekerjaan terintegrasi, bersertifikat",
        "7.  Pekerjaan terintegrasi, tanpa sertifikat",
    };
    for (int i = 0; i < 9; ++i) {
        const int y = top + 28 + 13 * i;
        ADDTEXT(10, y, 210, captions[i]);
        // The row is given as 0 because it depends on the type chosen above the lines. LINEROW
        // works it out when asked.
        ADDLINE(y, i + 1, 0, 222);
    }
}

// The type list is filled before its first value is chosen, and starts at 1. All nine lines then
// get their proposed rates.
void WINBUKTIPOTONG4E06::ROWSPOSTINIT() {
    ODCTIPE->ADDITEM("1)  Pengguna Jasa sebagai Pemotong PPh", Value(1.0));
    ODCTIPE->ADDITEM("2)  Penyedia Jasa yang Menyetor Sendiri PPh", Value(2.0));
    ODCTIPE->VALUE(Value(1.0));
    for (int line = 1; line <= 9; ++line) SETRATE(LINES[static_cast<size_t>(line - 1)].tarif, PROPOSED(line));
}

// Gives 1 or 2 and nothing else: a value other than 1 counts as 2. LINEROW and EXTRAWRITE both go
// through it, so the rows and the stored type agree.
int WINBUKTIPOTONG4E06::TIPE() const { return ODCTIPE->VALUE().number() == 1.0 ? 1 : 2; }

// Loading leans the other way from TIPE: a stored number other than 2, such as 0, opens as type 1.
void WINBUKTIPOTONG4E06::EXTRALOAD(_BDBSERVER& s) { ODCTIPE->VALUE(Value(FNUM(s, "SUB_VAL_10") == 2 ? 2.0 : 1.0)); }

void WINBUKTIPOTONG4E06::EXTRAWRITE(payroll::Slip4Fields& out) { out.emplace_back("SUB_VAL_10", rt::Decimal(TIPE())); }

int WINBUKTIPOTONG4E06::LINEROW(size_t i) const {
    const int shift = TIPE() == 1 ? 0 : 1;
    switch (kM4Service[i]) {
        case M4Service::Planning: return 11 + shift;
        case M4Service::Execution: return 13 + shift;
        default: return 15 + shift;
    }
}

// Among the execution lines one at a time; certified and uncertified planning and
// supervision exclude each other; the two integrated lines exclude each other.
void WINBUKTIPOTONG4E06::CHECKSTATE() {
    if (LBUTTONRESET) return;
    LBUTTONRESET = true;
    bool f[9];
    // All nine amounts are read before an edit is switched, so the result does not depend on the
    // order of the lines.
    for (size_t i = 0; i < 9; ++i) f[i] = m4_filled(LINES[i].nilai);
    const bool on[9] = {!f[1] && !f[2], !f[0] && !f[2], !f[0] && !f[1], !f[5] && !f[6], !f[5] && !f[6],
                        !f[3] && !f[4], !f[3] && !f[4], !f[8],          !f[7]};
    for (size_t i = 0; i < 9; ++i) m4_enable(LINES[i].nilai, on[i]);
    LBUTTONRESET = false;
}

// Only an amount can open or close lines, so changes of a rate or of the type pass without effect.
// The search stops at the first match.
void WINBUKTIPOTONG4E06::ROWSCHANGE(int controlId) {
    for (const Line& l : LINES)
        if (l.nilai->CONTROLID() == controlId) {
            CHECKSTATE();
            return;
        }
}

// ---------------------------------------------------------------- the form of a kind

std::unique_ptr<_WINBUKTIPOTONG4E> WINBUKTIPOTONG4EFOR(int kind, WINDOW* owner, _BDBSERVER* server, bool newData) {
    // Kinds 1 to 11 each have their own form, and the returned pointer owns the window. Another
    // number gives a null pointer, which the caller has to test before use.
    switch (kind) {
        case 1: return make_window<WINBUKTIPOTONG4E01>(owner, server, newData);
        case 2: return make_window<WINBUKTIPOTONG4E02>(owner, server, newData);
        case 3: return make_window<WINBUKTIPOTONG4E03>(owner, server, newData);
        case 4: return make_window<WINBUKTIPOTONG4E04>(owner, server, newData);
        case 5: return make_window<WINBUKTIPOTONG4E05>(owner, server, newData);
        case 6: return make_window<WINBUKTIPOTONG4E06>(owner, server, newData);
        case 7: return make_window<WINBUKTIPOTONG4E07>(owner, server, newData);
        case 8: return make_window<WINBUKTIPOTONG4E08>(owner, server, newData);
        case 9: return make_window<WINBUKTIPOTONG4E09>(owner, server, newData);
        case 10: return make_window<WINBUKTIPOTONG4E10>(owner, server, newData);
        case 11: return make_window<WINBUKTIPOTONG4E11>(owner, server, newData);
        default: return nullptr;
    }
}
