// The slip forms of kinds 02, 04, 05, 07 to 10 and 11: lines of amount, rate and tax
// on the entry-form base.

#include "payroll/winbuktipotong4e.h"

#include <cmath>

#include "db/settings/dbkontro.h"
#include "gui/button/fixedtext.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/taxrow.h"
#include "gui/grid/bdbserver.h"
#include "payroll/wincaripotong.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

std::string f4_say(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// Enables or disables an edit's window directly: no change handling runs.
void f4_enable(CONTROL* c, bool on) {
    if (c && c->qwidget()) c->qwidget()->setEnabled(on);
}

// An amount of zero or below counts as not filled. The edit's current text is read, so CHECKSTATE
// judges what stands in the field now.
bool f4_filled(const _SINGLELINEEDIT* e) { return tax::read_amount(e->CURRENTTEXT()) > rt::Decimal(0); }

// The default serves kind 10, and would also label any other kind that reached it.
const char* f4_amount_label(int kind) {
    switch (kind) {
        case 7: return "Nilai Object Pajak";
        case 8: return "Jumlah Bruto Bunga Simpanan";
        case 9: return "Nilai Margin Awal";
        default: return "Jumlah Bruto Dividen";
    }
}

}  // namespace

// ---------------------------------------------------------------- kinds 07 .. 10

WINBUKTIPOTONG4E07::WINBUKTIPOTONG4E07(WINDOW* owner, _BDBSERVER* server, bool newData, int kind)
    : _WINBUKTIPOTONG4E(owner, server, kind, newData) {}

// Builds one line whose row follows from the kind: WKIND + 10 gives 17 for kind 7 and 20 for kind
// 10.
void WINBUKTIPOTONG4E07::ROWSINIT(int top) {
    ADDHEADINGS(top, 210);
    ADDTEXT(10, top + 14, 196, f4_amount_label(WKIND));
    Line& l = ADDLINE(top + 14, 1, WKIND + 10, 210);
    // The line's controls are copied into members because ROWSCHANGE and ROWSPOSTINIT reach them
    // that way. ROWSCHECK takes the same controls through LINES.front(), so both must name the one
    // line built here.
    ODCNILAI = l.nilai;
    ODCTARIF = l.tarif;
    ODCPPH = l.pph;
}

void WINBUKTIPOTONG4E07::ROWSPOSTINIT() { SETRATE(ODCTARIF, PROPOSED(1)); }

// Cooperative savings interest at or below the threshold is free of tax: the rate
// proposed follows the amount while the rate still holds the last proposal.
void WINBUKTIPOTONG4E07::ROWSCHANGE(int controlId) {
    // Edits of the rate stop here, so a rate typed by hand is not looked at again until the amount
    // changes.
    if (WKIND != 8 || controlId != ODCNILAI->CONTROLID()) return;
    const DBKONTRO* k = dbkontro_current();
    if (!k) return;
    const int64_t amount = WHOLE(ODCNILAI);
    // With a threshold of 1000, an amount of 1000 proposes 0 and 1001 proposes the normal rate. An
    // amount of 0 also proposes the normal rate, so clearing the field takes back the exemption.
    const double proposal = amount > 0 && amount <= std::llround(k->FKOPERASI4BATAS) ? 0.0 : PROPOSED(1);
    const double other = proposal == 0.0 ? PROPOSED(1) : 0.0;
    const int64_t shown = HUNDREDTHS(ODCTARIF);
    // The rate moves only if it still shows the proposal of the other side of the threshold. With
    // a normal rate of 10, going from 1001 to 1000 finds 1000 hundredths shown and sets 0, while a
    // typed 5 matches neither proposal and stays. Comparing whole hundredths avoids testing
    // doubles for equality.
    if (shown == std::llround(other * 100) && shown != std::llround(proposal * 100)) SETRATE(ODCTARIF, proposal);
}

bool WINBUKTIPOTONG4E07::ROWSCHECK() {
    const Line& l = LINES.front();
    if (LINEAMOUNT(l) <= 0) return INCOMPLETE(ODCNILAI);
    if (LINERATE(l) > 0) return true;
    // A rate of 0 is right only for cooperative interest within the threshold.
    const DBKONTRO* k = dbkontro_current();
    // Without a settings record there is no threshold to compare with, so a rate of 0 is refused
    // for kind 8 too.
    if (WKIND == 8 && k && LINEAMOUNT(l) <= std::llround(k->FKOPERASI4BATAS)) return true;
    return INCOMPLETE(ODCTARIF);
}

// ---------------------------------------------------------------- kind 02

WINBUKTIPOTONG4E02::WINBUKTIPOTONG4E02(WINDOW* owner, _BDBSERVER* server, bool newData)
    : _WINBUKTIPOTONG4E(owner, server, 2, newData) {}

void WINBUKTIPOTONG4E02::ROWSINIT(int top) {
    ADDHEADINGS(top, 210);
    ADDTEXT(10, top + 14, 196, "1.  Saham Pendiri");
    ADDLINE(top + 14, 1, 5, 210);
    ADDTEXT(10, top + 28, 196, "2.  Bukan Saham Pendiri");
    ADDLINE(top + 28, 2, 6, 210);
}

// The lines count from 0 and the proposals from 1, so LINES[0] pairs with PROPOSED(1). The order
// of the ADDLINE calls in ROWSINIT fixes which line is which.
void WINBUKTIPOTONG4E02::ROWSPOSTINIT() {
    SETRATE(LINES[0].tarif, PROPOSED(1));
    SETRATE(LINES[1].tarif, PROPOSED(2));
}

// ---------------------------------------------------------------- kind 04

WINBUKTIPOTONG4E04::WINBUKTIPOTONG4E04(WINDOW* owner, _BDBSERVER* server, bool newData)
    : _WINBUKTIPOTONG4E(owner, server, 4, newData) {}

void WINBUKTIPOTONG4E04::ROWSINIT(int top) {
    ADDTEXT(24, top - 2, 170, "JENIS HADIAH UNDIAN");
    ADDHEADINGS(top, 210);
    for (int i = 0; i < 6; ++i) {
        const int y = top + 14 + 14 * i;
        ADDTEXT(10, y, 14, std::to_string(i + 1) + ". ");
        // All six prizes share row 8. The last two arguments give the line its description edit,
        // info, which ROWSPOSTINIT and ROWSNEW use without a null test.
        ADDLINE(y, i + 1, 8, 210, 24, 182);
    }
}

// The links can be made only after ROWSINIT has built all the lines. The loop ends one line early
// because the last prize has no next description to open.
void WINBUKTIPOTONG4E04::ROWSPOSTINIT() {
    // A prize with an amount opens the next prize's description.
    for (size_t i = 0; i + 1 < LINES.size(); ++i) LINES[i].nilai->OBJEXTRA1(LINES[i + 1].info);
    for (Line& l : LINES) SETRATE(l.tarif, PROPOSED(1));
}

// The descriptions are emptied after the base has done its part, so nothing it leaves in them
// survives.
void WINBUKTIPOTONG4E04::ROWSNEW() {
    _WINBUKTIPOTONG4E::ROWSNEW();
    for (Line& l : LINES) l.info->TEXTVALUE("");
}

// ---------------------------------------------------------------- kind 05

WINBUKTIPOTONG4E05::WINBUKTIPOTONG4E05(WINDOW* owner, _BDBSERVER* server, bool newData)
    : _WINBUKTIPOTONG4E(owner, server, 5, newData) {}

void WINBUKTIPOTONG4E05::ROWSINIT(int top) {
    ADDTEXT(10, top, 40, "Lokasi :");
    // The locations of earlier rent slips are offered while typing.
    ODCLOKASI = new _SLECARIPOTONGCATATAN(this, NEXTID(), dlu(52, top, 346, 12));
    ODCLOKASI->NAMESYM("LOKASI");
    // The location takes the first 18 units, so the headings and both lines sit that much lower
    // than in the kind 02 form.
    ADDHEADINGS(top + 18, 210);
    ADDTEXT(10, top + 32, 196, "1.  Penyewa sebagai Pemotong Pajak");
    ADDLINE(top + 32, 1, 9, 210);
    ADDTEXT(10, top + 46, 196, "2.  Orang Pribadi/Badan yang Menyetor Sendiri PPh");
    ADDLINE(top + 46, 2, 10, 210);
}

// The location is read from the field CATATAN, so that field's width limits what can be typed.
// Without a server no limit is set.
void WINBUKTIPOTONG4E05::ROWSPOSTINIT() {
    if (OBSERVER) ODCLOKASI->TEXTLIMIT(OBSERVER->FIELDLEN("CATATAN"));
    SETRATE(LINES[0].tarif, PROPOSED(1));
    SETRATE(LINES[1].tarif, PROPOSED(2));
}

void WINBUKTIPOTONG4E05::ROWSNEW() {
    ODCLOKASI->TEXTVALUE("");
    _WINBUKTIPOTONG4E::ROWSNEW();
}

// Blanks around the location are dropped here and again in CATATANVALUE, so the padding of a
// stored field does not reach the edit or the returned text.
void WINBUKTIPOTONG4E05::EXTRALOAD(_BDBSERVER& s) { ODCLOKASI->TEXTVALUE(rt::alltrim(FTEXT(s, "CATATAN"))); }

std::string WINBUKTIPOTONG4E05::CATATANVALUE() const { return rt::alltrim(ODCLOKASI->TEXTVALUE()); }

// One of the two lines at a time: an amount in one closes the other's amount.
void WINBUKTIPOTONG4E05::CHECKSTATE() {
    // The flag keeps CHECKSTATE from running inside itself should enabling an edit report a
    // change.
    if (LBUTTONRESET) return;
    LBUTTONRESET = true;
    const bool one = f4_filled(LINES[0].nilai), two = f4_filled(LINES[1].nilai);
    f4_enable(LINES[0].nilai, !two);
    f4_enable(LINES[1].nilai, !one);
    LBUTTONRESET = false;
}

void WINBUKTIPOTONG4E05::ROWSCHANGE(int controlId) {
    if (controlId == LINES[0].nilai->CONTROLID() || controlId == LINES[1].nilai->CONTROLID()) CHECKSTATE();
}

// The location comes before the base's check of the lines, and one made of blanks counts as empty.
bool WINBUKTIPOTONG4E05::ROWSCHECK() {
    if (rt::alltrim(ODCLOKASI->TEXTVALUE()).empty()) {
        BOXERROR(this, f4_say("Lokasi belum diisi !", "Empty Location !"));
        ODCLOKASI->SETFOCUS();
        return false;
    }
    return _WINBUKTIPOTONG4E::ROWSCHECK();
}

// ---------------------------------------------------------------- kind 11

WINBUKTIPOTONG4E11::WINBUKTIPOTONG4E11(WINDOW* owner, _BDBSERVER* server, bool newData)
    : _WINBUKTIPOTONG4E(owner, server, 11, newData) {}

void WINBUKTIPOTONG4E11::ROWSINIT(int top) {
    ADDHEADINGS(top, 210);
    for (int i = 0; i < 3; ++i) {
        const int y = top + 14 + 14 * i;
        ADDTEXT(10, y, 12, std::to_string(i + 1) + ".");
        // The three lines take rows 21, 22 and 23. Their descriptions are read-only because
        // ROWSPOSTINIT fills them from the settings.
        Line& l = ADDLINE(y, i + 1, 21 + i, 210, 24, 182);
        l.info->READONLY(true);
        l.info->DISABLETABSTOP(true);
    }
}

void WINBUKTIPOTONG4E11::ROWSPOSTINIT() {
    const DBKONTRO* k = dbkontro_current();
    // Without a settings record the three descriptions are blank, but the rates are still
    // proposed. The array must keep the order of the lines.
    const std::string captions[3] = {k ? k->CSSP421 : "", k ? k->CSSP422 : "", k ? k->CSSP423 : ""};
    for (size_t i = 0; i < 3; ++i) {
        SETRATE(LINES[i].tarif, PROPOSED(static_cast<int>(i) + 1));
        LINES[i].info->TEXTVALUE(rt::alltrim(captions[i]));
    }
}

// No description is cleared here, unlike in kind 04, because the texts are captions set once in
// ROWSPOSTINIT.
void WINBUKTIPOTONG4E11::ROWSNEW() { _WINBUKTIPOTONG4E::ROWSNEW(); }
