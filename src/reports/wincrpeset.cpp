/*
 * Lets the user edit one report's margins, copies and print code, and returns them only when
 * confirmed. crpeset_show_dialog passes six values in; INIT builds the controls, POSTINIT fills
 * them, and BUTTONOK checks the entries, copies them into the fields and ends the dialog with 1.
 * The opener then reads those fields through the getters. Both ends rely on one order of the
 * values: top, left, right, bottom, copies, code.
 */
#include "reports/wincrpeset.h"

#include <QLabel>

#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "platform/gui/statics.h"
#include "util/globals.h"
#include "util/msgbox.h"

// Keeps its own copy of the values, because the controls that show them exist only after INIT.
WINCRPESET::WINCRPESET(WINDOW* owner, const CrpeSetValues& values)
    : _DIALOGWINDOW(owner, "WinCRPESet", true), values_(values) {}

// The code travels with its row and is not the row's position: "Direct: Preview" comes before
// "Direct: Printer" although their codes are 5 and 4. Rows can be reordered freely as long as each
// keeps its code.
std::vector<std::pair<std::string, uint16_t>> WINCRPESET::PRINTTOROWS(bool english) {
    return {{"---", 0},
            {english ? "Ask: Preview (Yes)" : "Tanya: Preview (Yes)", 1},
            {english ? "Ask: Printer (No)" : "Tanya: Printer (No)", 2},
            {english ? "Ask: Cancel" : "Tanya: Cancel", 3},
            {english ? "Direct: Preview" : "Langsung: Preview", 5},
            {english ? "Direct: Printer" : "Langsung: Printer", 4},
            {english ? "Direct: PDF file" : "Langsung: File PDF", 6}};
}

void WINCRPESET::INIT() {
    _DIALOGWINDOW::INIT();
    // Wide enough for the labels of either language (the edits right of them).
    SIZE(dlu(0, 0, 192, 162).size());
    const bool en = kv::english();
    ODCGROUPBOX1 = new GROUPBOX(this, 100, dlu(5, 4, 181, 77),
                                en ? " Report Margins : (1/144 inches) " : " Margin Laporan : (1/144 inci) ");
    ODCGROUPBOX1->NAMESYM("GROUPBOX1");
    ODCGROUPBOX2 = new GROUPBOX(this, 101, dlu(5, 78, 181, 32));
    ODCGROUPBOX2->NAMESYM("GROUPBOX2");
    ODCGROUPBOX3 = new GROUPBOX(this, 102, dlu(5, 108, 181, 32));
    ODCGROUPBOX3->NAMESYM("GROUPBOX3");
    new FIXEDTEXT(this, 103, dlu(12, 22, 70, 12), en ? "Top Margin :" : "Margin Atas :");
    new FIXEDTEXT(this, 104, dlu(12, 34, 70, 12), en ? "Left Margin :" : "Margin Kiri :");
    new FIXEDTEXT(this, 105, dlu(12, 46, 70, 13), en ? "Right Margin :" : "Margin Kanan :");
    new FIXEDTEXT(this, 106, dlu(12, 59, 70, 12), en ? "Bottom Margin :" : "Margin Bawah :");
    // A worked example for the user: 5 inches at 144 units each make 720.
    auto* inches = new FIXEDTEXT(this, 107, dlu(124, 22, 62, 12), en ? "5 inches = 720" : "5 inci = 720");
    inches->label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // the font here is wider than the form's
    new FIXEDTEXT(this, 108, dlu(12, 91, 70, 12), en ? "Number Copies :" : "Jumlah Copy :");
    new FIXEDTEXT(this, 109, dlu(8, 120, 44, 12), en ? "Print To :" : "Cetak Ke :");
    // The four margin edits share column, width and picture. Five digits fit the picture, so
    // 99,999 can be typed although the field is a uint16_t; BUTTONOK therefore tests the upper
    // limit.
    auto margin = [this](int id, int y, int h, const char* name) {
        auto* e = new _SINGLELINEEDIT(this, id, dlu(83, y, 37, h), ws::ES_RIGHT);
        e->PICTURE("99,999");
        e->NAMESYM(name);
        return e;
    };
    ODCMARGINTOP = margin(110, 22, 12, "MARGINTOP");
    ODCMARGINLEFT = margin(111, 34, 12, "MARGINLEFT");
    ODCMARGINRIGHT = margin(112, 46, 13, "MARGINRIGHT");
    ODCMARGINBOTTOM = margin(113, 59, 12, "MARGINBOTTOM");
    ODCNUMBERCOPIES = new _SINGLELINEEDIT(this, 114, dlu(83, 91, 53, 12), ws::ES_RIGHT);
    ODCNUMBERCOPIES->PICTURE(en ? "999 copies" : "999 rangkap");
    ODCNUMBERCOPIES->NAMESYM("NUMBERCOPIES");
    ODCPRINTTO = new _COMBOBOX(this, 115, dlu(53, 120, 110, 12), "PRINTTO");  // its list drops down 99 units
    OCCBUTTONOK = new _PBOK1(this, 116, dlu(5, 142, 90, 18));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONOK->CAPTION({});
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 117, dlu(96, 142, 90, 18));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OCCBUTTONTUTUP->CAPTION({});  // the preset's caption in the session's language
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    CAPTION(en ? "Report Set" : "Pengaturan Laporan");
    NAMESYM("WINCRPESET");
}

void WINCRPESET::POSTINIT() {
    for (size_t k = 0; k < 4; ++k) AMARGIN[k] = values_[k];
    WNUMBERCOPIES = values_[4];
    WPRINTTO = values_[5];
    ListRows rows;
    for (const auto& [text, value] : PRINTTOROWS(kv::english())) rows.push_back({text, Value(int(value)), 0});
    // The rows must be in the list before the code is set below, or there would be nothing to
    // select.
    ODCPRINTTO->FILLUSING(rows);
    _DIALOGWINDOW::POSTINIT();
    ODCMARGINTOP->VALUE(sle::SleValue(int(AMARGIN[0])));
    ODCMARGINLEFT->VALUE(sle::SleValue(int(AMARGIN[1])));
    ODCMARGINRIGHT->VALUE(sle::SleValue(int(AMARGIN[2])));
    ODCMARGINBOTTOM->VALUE(sle::SleValue(int(AMARGIN[3])));
    ODCNUMBERCOPIES->VALUE(sle::SleValue(int(WNUMBERCOPIES)));
    // A code no row carries (a hand-edited record) selects no row and is kept.
    ODCPRINTTO->VALUE(Value(int(WPRINTTO)));
}

void WINCRPESET::BUTTONOK() {
    _SINGLELINEEDIT* edits[4] = {ODCMARGINTOP, ODCMARGINLEFT, ODCMARGINRIGHT, ODCMARGINBOTTOM};
    // Collected apart from AMARGIN, so that a refused third margin does not leave the first two
    // already changed.
    std::array<uint16_t, 4> margins{};
    for (size_t k = 0; k < 4; ++k) {
        // The number is held in scaled units; the division gives whole units and drops any
        // fraction. The result stays 64 bits wide until the range test, as a direct cast would
        // turn 65,537 into 1.
        const int64_t v = edits[k]->VALUE().number().units() / rt::Decimal::kScale;
        if (v < 0 || v > 65535) {
            // a margin the record cannot hold is refused, never cut
            BOXERROR(this, kv::english() ? "A margin must lie between 0 and 65,535."
                                         : "Margin harus antara 0 dan 65.535.");
            // Puts the user back in the refused field; without ENDDIALOG the dialog stays open for
            // a correction.
            edits[k]->SETFOCUS();
            return;
        }
        margins[k] = uint16_t(v);
    }
    AMARGIN = margins;
    const int64_t copies = ODCNUMBERCOPIES->VALUE().number().units() / rt::Decimal::kScale;
    // Unlike a margin, a count out of range is adjusted without a message: 1000 becomes 999, -3
    // becomes 0. Clamping comes before the cast so that nothing wraps.
    WNUMBERCOPIES = uint16_t(std::clamp<int64_t>(copies, 0, 999));
    const Value code = ODCPRINTTO->VALUE();
    // With no row selected the value is not a number, and WPRINTTO keeps what POSTINIT stored.
    if (code.is_number()) WPRINTTO = uint16_t(code.number());
    ENDDIALOG(1);
}

// The settings dialog as the report job's set-up shows it.
std::optional<CrpeSetValues> crpeset_show_dialog(WINDOW* owner, const CrpeSetValues& values) {
    auto dlg = make_window<WINCRPESET>(owner, values);
    dlg->SHOW();
    // 1 comes only from BUTTONOK in this class; any other result yields no values, so the caller
    // can tell a cancelled dialog from one confirmed without changes.
    if (dlg->RESULT() != 1) return std::nullopt;
    return CrpeSetValues{dlg->TOPMARGIN(),  dlg->LEFTMARGIN(),   dlg->RIGHTMARGIN(),
                         dlg->BOTTOMMARGIN(), dlg->NUMBERCOPIES(), dlg->PRINTTO()};
}
