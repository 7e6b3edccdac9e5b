/*
 * Runs the wizard that collects the settings for a new company's data: a frame window holds eight
 * page windows as tabs and steps through them with Back and Next. A page lays out its controls in
 * INIT, and pages with defaults, limits or ranges set them in POSTINIT. Entries stay in the
 * controls until the Process button gathers them through VALUES and hands them to NEWDATAPROCESS.
 * A fault that comes back names a page and a control, and the frame returns the user there. The
 * last function hooks this wizard and its sister commands into the data-folder dialog.
 */
#include "app/windatabaru.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QWidget>

#include "app/datafolder.h"
#include "app/initdb_dialogs.h"
#include "app/mapdrives.h"
#include "app/winautomapping.h"
#include "app/winpilihdatafolder.h"
#include "app/winrestorebackup.h"
#include "db/schema/initdb_tables.h"
#include "gui/button/checkbox.h"
#include "gui/button/fixedtext.h"
#include "gui/button/groupbox.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/tabcontrol.h"
#include "gui/edit/multilineedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/taxrow.h"
#include "gui/edit/typededits.h"
#include "gui/list/domain_combos.h"
#include "gui/window/keyhelp.h"
#include "platform/gui/color.h"
#include "platform/gui/statics.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/text_case.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// A null English text means the label reads the same in both languages, as the rate labels of page
// 5 do. Otherwise the caption has to be refreshed once the English text is set, because the
// control was built with the Indonesian one.
_FIXEDTEXT* wdb_text(WINDOW* owner, int id, const QRect& r, const char* id_text, const char* en_text, uint32_t style = 0) {
    auto* t = new _FIXEDTEXT(owner, id, r, id_text, style);
    if (en_text) {
        t->CAPENGLISH(en_text);
        t->REFRESHCAPTION();
    }
    return t;
}

// The language is chosen once, when the button is built; a null English text falls back to the
// Indonesian one.
_RADIOBUTTON* wdb_radio(WINDOW* owner, int id, const QRect& r, const char* id_text, const char* en_text, const char* name) {
    auto* b = new _RADIOBUTTON(owner, id, r, kv::english() && en_text ? en_text : id_text);
    b->NAMESYM(name);
    return b;
}

// Reads an edit as a number. When the edit's value is not numeric, the digits, points and minus
// signs are picked out of its text: "12.5%" gives 12.5, and a text with none of them gives 0.
// Callers therefore see an empty edit as 0 and not as an error.
double wdb_number(const _SINGLELINEEDIT* e) {
    const sle::SleValue v = e->VALUE();
    if (v.is_number()) return v.number().to_double();
    std::string digits;
    for (char c : e->TEXTVALUE())
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
    return digits.empty() ? 0 : std::atof(digits.c_str());
}

void wdb_set_number(_SINGLELINEEDIT* e, double v) { e->VALUE(sle::SleValue(rt::Decimal::from_double(v))); }

// Qt makes radio buttons under one parent exclude each other, so several sets on one page need a
// button group each. The group is a child of the given parent and is destroyed with it. A control
// whose widget is not a button is left out.
void wdb_group(std::initializer_list<_RADIOBUTTON*> buttons, QWidget* parent) {
    auto* g = new QButtonGroup(parent);
    g->setExclusive(true);
    for (auto* b : buttons)
        if (auto* w = qobject_cast<QAbstractButton*>(b->qwidget())) g->addButton(w);
}

// The tab keys in step order; the index is the page number minus one. Next, Back, the tab captions
// and PAGESYMBOL all count on this order, so a new page has to be put in at the same place in each
// of them.
const char* const kWdbPages[8] = {"WINDATABARU01", "WINDATABARU02", "WINDATABARU03", "WINDATABARU04",
                                  "WINDATABARU05", "WINDATABARU06", "WINDATABARU07", "WINDATABARUAKHIR"};

}  // namespace

// Disabling a check box or radio button also sets it to false, so that a greyed choice is not read
// as chosen later. Enabling does not bring the earlier value back. The result is the state read
// back from the control, and false for a null control.
bool SETVALUEENABLEWINDOW(CONTROL* control, bool enable) {
    if (!control) return false;
    if (!enable) {
        if (auto* c = dynamic_cast<_CHECKBOX*>(control)) c->VALUE(false);
        else if (auto* r = dynamic_cast<_RADIOBUTTON*>(control)) r->VALUE(false);
    }
    if (enable) control->ENABLE();
    else control->DISABLE();
    return control->ISENABLE();
}

// ---------------------------------------------------------------- pages

_WINDATABARU::_WINDATABARU(WINDOW* owner, std::string resource) : _DIALOGWINDOW(owner, std::move(resource), false) {}

// False while the frame is still being built, and also when the owner is not a dialog. Page 7 uses
// it to tell the user's clicks from ticks set by the program.
bool _WINDATABARU::ISOWNERSHOWN() const {
    const auto* frame = dynamic_cast<const _DIALOGWINDOW*>(OWNER());
    return frame && frame->SHOWN();
}

void _WINDATABARU::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    // The page belongs at the top left corner of its parent; the move follows the base SHOW so
    // that this position is the one that stays.
    if (QWidget* w = qwidget()) w->move(0, 0);
}

WINDATABARU01::WINDATABARU01(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaru01") {}

void WINDATABARU01::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 140).size());
    ODCINFO = wdb_text(this, 100, dlu(5, 4, 516, 133),
                       "Selamat datang, selanjutnya anda akan dipandu untuk membuat data baru, tekan tombol 'Lanjut' ...",
                       "Welcome, this wizard will show you how to create new data, press 'Next' button ...", ws::SS_CENTER);
    ODCINFO->NAMESYM("INFO");
    if (QWidget* w = ODCINFO->qwidget())
        w->setStyleSheet(QStringLiteral("color: black; background: rgb(255,198,140); font: bold 8pt \"Arial\""));
    CAPTION("Membuat Data Baru");
    // The leading :: picks the global type, because inside the class the plain name means the
    // method being called.
    HYPERLABEL(::HYPERLABEL{"WINDATABARU01", "Membuat Data Baru", "", "99101"});
}

WINDATABARUAKHIR::WINDATABARUAKHIR(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaruAkhir") {}

void WINDATABARUAKHIR::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 140).size());
    ODCINFO = wdb_text(this, 100, dlu(5, 4, 516, 133),
                       "Sekarang anda siap untuk melakukan proses pembuatan data baru, tekan tombol 'Proses' ...",
                       "Now you are ready to create new data, press 'Process' button ...", ws::SS_CENTER);
    ODCINFO->NAMESYM("INFO");
    if (QWidget* w = ODCINFO->qwidget())
        w->setStyleSheet(QStringLiteral("color: black; background: rgb(64,128,128); font: bold 8pt \"Arial\""));
    CAPTION("Membuat Data Baru");
    HYPERLABEL(::HYPERLABEL{"WINDATABARUAKHIR", "Membuat Data Baru", "", "99101"});
}

WINDATABARU02::WINDATABARU02(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaru02") {}

void WINDATABARU02::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 140).size());
    new GROUPBOX(this, 100, dlu(2, 0, 521, 140));
    ODCSETUPTEXT = wdb_text(this, 101, dlu(16, 41, 300, 18), "Data anda akan disimpan di lokasi mana :",
                            "Your data will be save in location :");
    ODCLOKASI = new _SINGLELINEEDIT(this, 102, dlu(16, 59, 475, 12));
    ODCLOKASI->NAMESYM("LOKASI");
    auto* browse = new _PBFIND2(this, 103, dlu(494, 59, 19, 12));
    browse->PICTURENAME("Pilih lokasi Data Folder", "Choose the Data Folder");
    OCCBUTTONBROWSE = browse;
    OCCBUTTONBROWSE->NAMESYM("BUTTONBROWSE");
    // The handler is registered under the same name as the button's NAMESYM, which ties the press
    // to it; rename both together.
    ADDMETHOD("BUTTONBROWSE", [this] { BUTTONBROWSE(); });
    CAPTION("Membuat Data Baru (2)");
    HYPERLABEL(::HYPERLABEL{"WINDATABARU02", "Membuat Data Baru (2)", "", "99101"});
}

void WINDATABARU02::POSTINIT() {
    // A new company folder beside the existing ones: never the folder of a data set
    // already there (its year folder would take the new company inside it).
    ODCLOKASI->TEXTVALUE(shown_path(NEWDATAPROPOSEDFOLDER()));
    _WINDATABARU::POSTINIT();
}

void WINDATABARU02::BUTTONBROWSE() {
    // The picker opens at the location now in the edit. An empty result leaves that text as it
    // was.
    const std::string picked = VODIRECTORYPICKER(
        this, kv::english() ? "Please choose your Data Folder:" : "Silahkan pilih lokasi Data Folder:",
        typed_path(rt::alltrim(ODCLOKASI->TEXTVALUE())));
    if (picked.empty()) return;
    // Two forms of the pick are in use from here: the filtered folder is validated and shown in
    // the edit, while the location check below gets the unfiltered one.
    const std::string folder = DATAFOLDERFILTER(picked);
    if (!DATAFOLDERISVALID(this, folder)) return;
    // The picked folder as it is: a year or tables folder of a data set lies inside it.
    if (const NEWDATAFAULT f = NEWDATALOCATIONCHECK(picked)) {
        BOXERROR(this, f.message);
        return;
    }
    // The edit holds the display form of a path. Every read of it in this window goes through
    // typed_path first, and new code that needs the folder must do the same.
    ODCLOKASI->TEXTVALUE(shown_path(folder));
}

WINDATABARU03::WINDATABARU03(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaru03") {}

void WINDATABARU03::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 141).size());
    new GROUPBOX(this, 100, dlu(2, 0, 521, 140));
    ODCAPPNAMETEXT1 = wdb_text(this, 101, dlu(21, 51, 480, 13),
                               "Apakah anda ingin memberi nama pada aplikasi ini ? (Boleh dikosongkan)",
                               "Do you want to make another name for this application ?  (Ignore it, if you don't change the name)");
    ODCAPPNAMETEXT2 = wdb_text(this, 102, dlu(21, 61, 480, 12), "(Contoh: KV-ABC, KV-XYZ, dsbnya)",
                               "(Example: KV-ABC, KV-XYZ, etc.)");
    // The prefix is a fixed label and not part of the edit, so VALUES returns the name without
    // "KV-".
    new FIXEDTEXT(this, 103, dlu(21, 78, 16, 12), "KV-");
    ODCAPPNAME = new _SINGLELINEEDIT(this, 104, dlu(37, 76, 468, 12));
    ODCAPPNAME->NAMESYM("APPNAME");
    CAPTION("Membuat Data Baru (3)");
    HYPERLABEL(::HYPERLABEL{"WINDATABARU03", "Membuat Data Baru (3)", "", "99101"});
}

void WINDATABARU03::POSTINIT() {
    // "KV-" and the name must fit the application-name file's plain copy.
    ODCAPPNAME->TEXTLIMIT(static_cast<int>(NEWDATAAPPNAMEMAX));
    ODCAPPNAME->TEXTVALUE("");
    _WINDATABARU::POSTINIT();
}

WINDATABARU04::WINDATABARU04(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaru04") {}

void WINDATABARU04::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 140).size());
    new GROUPBOX(this, 100, dlu(2, 0, 521, 140));
    wdb_text(this, 101, dlu(13, 9, 420, 15), "Sekarang anda isi nama dan alamat perusahaan serta informasi lainnya...",
             "Now fill up your company name, address, and other information ...");
    wdb_text(this, 102, dlu(13, 29, 43, 12), "Nama :", "Name :");
    wdb_text(this, 103, dlu(13, 41, 43, 12), "Alamat :", "Address :");
    wdb_text(this, 104, dlu(301, 39, 110, 25), "disarankan max. 2 baris", "suggest: max. 2 rows");
    wdb_text(this, 105, dlu(13, 66, 43, 12), "Negara :", "Country :");
    wdb_text(this, 106, dlu(13, 83, 43, 12), "Telepon :", "Phone :");
    new FIXEDTEXT(this, 107, dlu(13, 95, 43, 12), "Fax :");
    new FIXEDTEXT(this, 108, dlu(13, 110, 43, 12), "Email :");
    new FIXEDTEXT(this, 109, dlu(13, 122, 43, 12), "Website :");
    // The white label stands directly left of the website edit and looks like the start of it. The
    // scheme is not part of the text that VALUES reads.
    auto* http = new FIXEDTEXT(this, 110, dlu(58, 120, 30, 12), " http://");
    if (QWidget* w = http->qwidget()) w->setStyleSheet(QStringLiteral("color: black; background: white"));
    wdb_text(this, 111, dlu(330, 83, 60, 12), "Aktif Bulan :", "Active Month :");
    wdb_text(this, 112, dlu(330, 98, 60, 12), "Aktif Tahun :", "Active Year :");
    ODCNAMA = new _SINGLELINEEDIT(this, 113, dlu(58, 27, 238, 12));
    ODCNAMA->NAMESYM("NAMA");
    ODCALAMAT = new _MULTILINEEDIT(this, 114, dlu(58, 39, 238, 25));
    ODCALAMAT->NAMESYM("ALAMAT");
    ODCNEGARA = new _CBNEGARA(this, 115, dlu(58, 64, 142, 12), "NEGARA");
    ODCTELEPON = new _SINGLELINEEDIT(this, 116, dlu(58, 81, 112, 12));
    ODCTELEPON->NAMESYM("TELEPON");
    ODCFAX = new _SINGLELINEEDIT(this, 117, dlu(58, 93, 112, 12));
    ODCFAX->NAMESYM("FAX");
    ODCEMAIL = new _SINGLELINEEDIT(this, 118, dlu(58, 108, 174, 12));
    ODCEMAIL->NAMESYM("EMAIL");
    ODCWEBSITE = new _SINGLELINEEDIT(this, 119, dlu(88, 120, 144, 12));
    ODCWEBSITE->NAMESYM("WEBSITE");
    ODCBULAN = new _CBBULAN(this, 120, dlu(392, 81, 85, 12), "BULAN");
    ODCTAHUN = new _SINGLELINEEDIT(this, 121, dlu(392, 96, 32, 12), ws::ES_RIGHT);
    ODCTAHUN->NAMESYM("TAHUN");
    CAPTION("Membuat Data Baru (4)");
    HYPERLABEL(::HYPERLABEL{"WINDATABARU04", "Membuat Data Baru (4)", "", "99101"});
}

void WINDATABARU04::POSTINIT() {
    // The limits follow the control record's definition.
    INITDB_KONTRO def;
    ODCNAMA->TEXTLIMIT(def.GETFIELDLEN("NAMA"));
    // The address edit keeps its text within the field by itself.
    if (QPlainTextEdit* e = ODCALAMAT->text_edit()) {
        const int limit = def.GETFIELDLEN("ALAMAT");
        // Typing or pasting beyond the field length is cut back at once: with a limit of 100, a
        // text of 130 keeps its first 100 characters, line breaks included in the count. The edit
        // is also the connection's context object, so the handler goes away with the edit it
        // captured.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, limit] {
            const QString t = e->toPlainText();
            if (t.size() <= limit) return;
            // setPlainText would raise textChanged again and re-enter this handler, so the signals
            // are blocked until the handler returns.
            const QSignalBlocker block(e);
            e->setPlainText(t.left(limit));
            // Replacing the text puts the cursor back at the start; moving it to the end lets the
            // user type on from there.
            e->moveCursor(QTextCursor::End);
        });
    }
    ODCTELEPON->TEXTLIMIT(def.GETFIELDLEN("TELEPON"));
    ODCFAX->TEXTLIMIT(def.GETFIELDLEN("FAX"));
    ODCEMAIL->TEXTLIMIT(def.GETFIELDLEN("EMAIL"));
    ODCWEBSITE->TEXTLIMIT(def.GETFIELDLEN("WEBSITE"));
    // The active period starts as January of the current year. VALUES also falls back to month 1
    // if the combo holds no number.
    ODCBULAN->VALUE(Value(1.0));
    ODCTAHUN->PICTURE("9999");
    const _RANGE years(Value(2000.0), Value(2999.0));
    ODCTAHUN->SLERANGE(&years);
    wdb_set_number(ODCTAHUN, Date::today().year());
    _WINDATABARU::POSTINIT();
}

WINDATABARU05::WINDATABARU05(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaru05") {}

// The ten rates share one index across the labels, the names, the rows and the ODCRATES array, and
// POSTINIT and VALUES use that same index for NEWDATAVALUES::rates. Changing the order in one
// place would store a rate under another one's meaning.
void WINDATABARU05::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 140).size());
    // Every rate is shown whole ("100,00%"), every label uncut.
    new GROUPBOX(this, 100, dlu(2, 0, 100, 140), " BPJS : ");
    new GROUPBOX(this, 101, dlu(106, 0, 417, 49));
    new GROUPBOX(this, 102, dlu(106, 56, 234, 74),
                 kv::english() ? " Signatory of SSP/Reports/etc. : " : " Tanda Tangan pada SSP/Laporan/dsbnya : ");
    const char* labels[10] = {"JKK :", "JKM :", "JPK *1 :", "JPK *2 :", "JHT *1 :", "JHT *2 :", "JP *1 :", "JP *2 :", "BPJS *1 :", "BPJS *2 :"};
    const char* names[10] = {"JKK", "JKM", "JPK1", "JPK2", "JHT1", "JHT2", "JP1", "JP2", "BPJS1", "BPJS2"};
    const int ys[10] = {14, 27, 39, 51, 64, 76, 88, 100, 113, 125};
    // Index 4, for example, is JHT1: label id 107, edit id 124, at y = 64. The loop uses up ids
    // 103 to 112 and 120 to 129, so the remaining labels go on at 113 and the remaining edits at
    // 130.
    for (int i = 0; i < 10; ++i) {
        wdb_text(this, 103 + i, dlu(10, ys[i], 40, 12), labels[i], nullptr);
        ODCRATES[i] = new _SLEPERCENTAGE(this, 120 + i, dlu(52, ys[i], 40, 12), ws::ES_RIGHT);
        ODCRATES[i]->NAMESYM(names[i]);
    }
    new FIXEDTEXT(this, 113, dlu(115, 14, 42, 13), "NPP :");
    wdb_text(this, 114, dlu(318, 14, 32, 13), "Sejak :", "Since :");
    new FIXEDTEXT(this, 115, dlu(115, 29, 42, 12), "NPWP :");
    wdb_text(this, 116, dlu(115, 73, 42, 13), "Daerah :", "Place :");
    wdb_text(this, 117, dlu(115, 86, 42, 12), "Nama :", "Name :");
    wdb_text(this, 118, dlu(115, 98, 42, 12), "Jabatan :", "Position :");
    new FIXEDTEXT(this, 119, dlu(115, 110, 42, 13), "NPWP :");
    ODCNPP = new _SINGLELINEEDIT(this, 130, dlu(159, 14, 155, 13), ws::ES_UPPERCASE);
    ODCNPP->NAMESYM("NPP");
    ODCNPPSEJAKBULAN = new _CBBULAN(this, 131, dlu(352, 14, 76, 13), "NPPSEJAKBULAN");
    ODCNPPSEJAKTAHUN = new _SINGLELINEEDIT(this, 132, dlu(430, 14, 32, 13), ws::ES_RIGHT);
    ODCNPPSEJAKTAHUN->NAMESYM("NPPSEJAKTAHUN");
    ODCNPWP = new _SLENPWP(this, 133, dlu(159, 29, 155, 12), ws::ES_UPPERCASE);
    ODCNPWP->NAMESYM("NPWP");
    ODCTTDDAERAH = new _SINGLELINEEDIT(this, 134, dlu(159, 73, 166, 13));
    ODCTTDDAERAH->NAMESYM("TTDDAERAH");
    ODCTTDNAMA = new _SINGLELINEEDIT(this, 135, dlu(159, 86, 166, 12));
    ODCTTDNAMA->NAMESYM("TTDNAMA");
    ODCTTDJABATAN = new _SINGLELINEEDIT(this, 136, dlu(159, 98, 166, 12));
    ODCTTDJABATAN->NAMESYM("TTDJABATAN");
    ODCTTDNPWP = new _SLENPWP(this, 137, dlu(159, 110, 166, 13), ws::ES_UPPERCASE);
    ODCTTDNPWP->NAMESYM("TTDNPWP");
    CAPTION("Membuat Data Baru (5)");
    HYPERLABEL(::HYPERLABEL{"WINDATABARU05", "Membuat Data Baru (5)", "", "99101"});
}

void WINDATABARU05::POSTINIT() {
    INITDB_KONTRO def;
    ODCNPP->TEXTLIMIT(def.GETFIELDLEN("NPP"));
    ODCTTDDAERAH->TEXTLIMIT(def.GETFIELDLEN("TTD_DAERAH"));
    ODCTTDNAMA->TEXTLIMIT(def.GETFIELDLEN("TTD"));
    ODCTTDJABATAN->TEXTLIMIT(def.GETFIELDLEN("TTD_JAB"));
    ODCNPP->TEXTVALUE("");
    ODCTTDNAMA->TEXTVALUE("");
    ODCTTDJABATAN->TEXTVALUE("");
    ODCTTDDAERAH->TEXTVALUE("Jakarta");
    // A default-built NEWDATAVALUES supplies the starting rates, so they are kept in that
    // structure alone and not repeated here.
    const NEWDATAVALUES defaults;
    // Rates are entered as percentages from 0 to 100, not as fractions.
    const _RANGE pct(Value(0.0), Value(100.0));
    for (int i = 0; i < 10; ++i) {
        ODCRATES[i]->SLERANGE(&pct);
        wdb_set_number(ODCRATES[i], defaults.rates[i]);
    }
    ODCNPPSEJAKTAHUN->PICTURE("9999");
    const _RANGE years(Value(1900.0), Value(2999.0));
    ODCNPPSEJAKTAHUN->SLERANGE(&years);
    // An empty year reads as 0 through wdb_number and so becomes 1900, the lowest year the range
    // accepts.
    if (wdb_number(ODCNPPSEJAKTAHUN) < 1900) wdb_set_number(ODCNPPSEJAKTAHUN, 1900);
    // The type is tested first, so number() is asked only of a numeric value. A combo without a
    // month, or with one below 1, is set to January.
    if (!ODCNPPSEJAKBULAN->VALUE().is_number() || ODCNPPSEJAKBULAN->VALUE().number() < 1)
        ODCNPPSEJAKBULAN->VALUE(Value(1.0));
    _WINDATABARU::POSTINIT();
}

WINDATABARU06::WINDATABARU06(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaru06") {}

void WINDATABARU06::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 141).size());
    new GROUPBOX(this, 100, dlu(2, 0, 521, 140));
    wdb_text(this, 101, dlu(18, 14, 106, 13), "Jenis usaha anda adalah :", "Type of your business :");
    wdb_text(this, 102, dlu(18, 59, 320, 17), "Bagaimana pencatatan nilai persediaan :",
             "How do you intent to key-in Inventory (Stock) Value :");
    OCCJENISDAGANG = wdb_radio(this, 104, dlu(126, 14, 104, 13), "Jenis Usaha Dagang", "A Trading Company", "JENISDAGANG");
    OCCJENISJASA = wdb_radio(this, 105, dlu(126, 27, 104, 12), "Jenis Usaha Jasa", "A Services Company", "JENISJASA");
    OCCJENISPRODUKSI =
        wdb_radio(this, 106, dlu(126, 39, 104, 12), "Jenis Usaha Produksi", "A Production Company", "JENISPRODUKSI");
    OCCJENISKONSTRUKSI = wdb_radio(this, 107, dlu(234, 14, 160, 13), "Jenis Usaha Konstruksi", "A Construction Company",
                                   "JENISKONSTRUKSI");
    OCCJENISPERTANIAN = wdb_radio(this, 108, dlu(234, 27, 160, 12), "Jenis Usaha Pertanian/Perkebunan",
                                  "A Agricultural/Plantation Company", "JENISPERTANIAN");
    OCCJENISKOPERASI = wdb_radio(this, 109, dlu(234, 39, 160, 12), "Jenis Usaha Koperasi", "Cooperative", "JENISKOPERASI");
    // The ids 111 and 112 are repeated as literals in EVENT_RADIOBUTTON; if they change here, the
    // second row of choices no longer follows the inventory method.
    OCCPERSEDIAANPERIODIC = wdb_radio(this, 111, dlu(32, 76, 128, 12), "Pencatatan Sistem Periodic",
                                      "Periodic Inventory System", "PERSEDIAANPERIODIC");
    OCCPERSEDIAANPERPETUAL = wdb_radio(this, 112, dlu(32, 88, 128, 12), "Pencatatan Sistem Perpetual",
                                       "Perpetual Inventory System", "PERSEDIAANPERPETUAL");
    OCCPERSEDIAANSEBULAN = wdb_radio(
        this, 114, dlu(162, 76, 358, 12), "Jurnal auto dari sistem, anda cukup mengisi nilai persediaan akhir setiap bulan",
        "Auto journal by system, you just entry end balance of Inventory (Stock) every month", "PERSEDIAANSEBULAN");
    OCCPERSEDIAANMANUAL = wdb_radio(this, 115, dlu(162, 88, 358, 12),
                                    "Jurnal manual dari anda sendiri untuk membukukan nilai persediaan",
                                    "Manual journal by yourself in ....", "PERSEDIAANMANUAL");
    ODCAUTOCREATEPERKIRAAN = new _CHECKBOX(this, 116, dlu(18, 113, 222, 12),
                                           kv::english() ? "Create chart of accounts automatically"
                                                         : "Buat kode perkiraan pembukuan secara otomatis");
    ODCAUTOCREATEPERKIRAAN->NAMESYM("AUTOCREATEPERKIRAAN");
    // The three groups: choosing a button clears the others of its group only.
    wdb_group({OCCJENISDAGANG, OCCJENISJASA, OCCJENISPRODUKSI, OCCJENISKONSTRUKSI, OCCJENISPERTANIAN, OCCJENISKOPERASI},
              qwidget());
    wdb_group({OCCPERSEDIAANPERIODIC, OCCPERSEDIAANPERPETUAL}, qwidget());
    wdb_group({OCCPERSEDIAANSEBULAN, OCCPERSEDIAANMANUAL}, qwidget());
    CAPTION("Membuat Data Baru (6)");
    HYPERLABEL(::HYPERLABEL{"WINDATABARU06", "Membuat Data Baru (6)", "", "99101"});
}

// Each of the three groups starts with one button chosen, so the page can be passed without
// touching it and still gives a complete answer.
void WINDATABARU06::POSTINIT() {
    OCCJENISDAGANG->VALUE(true);
    ODCAUTOCREATEPERKIRAAN->VALUE(true);
    OCCPERSEDIAANPERIODIC->VALUE(true);
    OCCPERSEDIAANSEBULAN->VALUE(true);
    _WINDATABARU::POSTINIT();
}

void WINDATABARU06::EVENT_RADIOBUTTON(int controlId) {
    // Only the two inventory-method buttons affect what is shown, so other ids skip the check; id
    // 0 runs it without regard to a particular button.
    if (controlId == 0 || controlId == 111 || controlId == 112) CHECKJENISCATAT();
    _WINDATABARU::EVENT_RADIOBUTTON(controlId);
}

// The choice between automatic and manual journals is shown only for the periodic method. Hiding
// the two buttons does not reset them here, so a reader of VALUES should look at sebulan together
// with periodic.
void WINDATABARU06::CHECKJENISCATAT() {
    const bool periodic = OCCPERSEDIAANPERIODIC->VALUE();
    OCCPERSEDIAANSEBULAN->SHOWORHIDE(periodic);
    OCCPERSEDIAANMANUAL->SHOWORHIDE(periodic);
}

// Turns the chosen button into the business type number: services 2, production 3, construction 4,
// agriculture 5, cooperative 6. Trading is not tested; it is the 1 left at the end, which is also
// the answer when no button is chosen.
int WINDATABARU06::JENISUSAHA() const {
    if (OCCJENISJASA->VALUE()) return 2;
    if (OCCJENISPRODUKSI->VALUE()) return 3;
    if (OCCJENISKONSTRUKSI->VALUE()) return 4;
    if (OCCJENISPERTANIAN->VALUE()) return 5;
    if (OCCJENISKOPERASI->VALUE()) return 6;
    return 1;
}

WINDATABARU07::WINDATABARU07(WINDOW* owner) : _WINDATABARU(owner, "WinDataBaru07") {}

void WINDATABARU07::INIT() {
    _WINDATABARU::INIT();
    SIZE(dlu(0, 0, 526, 141).size());
    new GROUPBOX(this, 100, dlu(2, 0, 521, 140));
    wdb_text(this, 101, dlu(18, 19, 234, 17), "Mata Uang transaksi yang ingin anda aktifkan adalah :",
             "Which currencies would you like to activated :");
    wdb_text(this, 102, dlu(256, 19, 210, 17), "Mata Uang dasar pelaporan pembukuan :",
             "Please choose report based currency :");
    const int ys[CUR_COUNT] = {39, 54, 68, 83, 98, 113};
    // The base buttons' item numbers: IDR 109, USD 110, MYR 111, SGD 112, JPY 113, CNY 114.
    const int baseIds[CUR_COUNT] = {109, 112, 111, 110, 113, 114};
    // Each pass builds one currency's row: the box that activates it and, at the same height, the
    // button that makes it the reporting base. At index 3 the box gets id 106 and the button id
    // 110, both at y = 83. Box ids run from 103 to 108 and meet the first base id, 109.
    for (int i = 0; i < CUR_COUNT; ++i) {
        const std::string text = std::string(NEWDATACURRENCYCODES[i]) + " (" + NEWDATACURRENCYNAMES[i] + ")";
        ODCMU[i] = new _CHECKBOX(this, 103 + i, dlu(32, ys[i], 120, 12), text);
        // A box takes the value the user stored as its default (IDR is ticked below).
        ODCMU[i]->HYPERLABEL(::HYPERLABEL{std::string("MU") + NEWDATACURRENCYCODES[i], "", "", "99101"});
        OCCDASAR[i] = new _RADIOBUTTON(this, baseIds[i], dlu(256, ys[i], 120, 12), text);
        OCCDASAR[i]->NAMESYM(std::string("DASAR") + NEWDATACURRENCYCODES[i]);
    }
    CAPTION("Membuat Data Baru (7)");
    HYPERLABEL(::HYPERLABEL{"WINDATABARU07", "Membuat Data Baru (7)", "", "99101"});
}

void WINDATABARU07::POSTINIT() {
    // IDR starts both as an active currency and as the base. The base buttons of the unticked
    // currencies are switched off later, when the frame's POSTINIT calls CHECKCHECKBOX.
    ODCMU[CUR_IDR]->VALUE(true);
    OCCDASAR[CUR_IDR]->VALUE(true);
    _WINDATABARU::POSTINIT();
}

void WINDATABARU07::EVENT_CHECKBOX(int controlId) {
    // Changes made before the frame is shown are ignored here; the frame brings all rows into line
    // itself with one call at the end of its POSTINIT.
    if (ISOWNERSHOWN()) CHECKCHECKBOX(controlId);
    _WINDATABARU::EVENT_CHECKBOX(controlId);
}

// Lets a currency be chosen as base only while its own box is ticked. With id 0 all rows are
// brought into line; any other id touches just the row whose box has it, and an id that matches no
// box changes nothing.
void WINDATABARU07::CHECKCHECKBOX(int controlId) {
    for (int i = 0; i < CUR_COUNT; ++i) {
        if (controlId != 0 && ODCMU[i]->CONTROLID() != controlId) continue;
        SETVALUEENABLEWINDOW(OCCDASAR[i], ODCMU[i]->VALUE());
    }
}

// ---------------------------------------------------------------- the frame

WINDATABARU::WINDATABARU(WINDOW* owner) : _DIALOGWINDOW(owner, "WinDataBaru", true) {}

// The pages are released in the reverse order of their creation, while the frame's own members
// still exist.
WINDATABARU::~WINDATABARU() {
    OTPWINDATABARUAKHIR.reset();
    OTPWINDATABARU07.reset();
    OTPWINDATABARU06.reset();
    OTPWINDATABARU05.reset();
    OTPWINDATABARU04.reset();
    OTPWINDATABARU03.reset();
    OTPWINDATABARU02.reset();
    OTPWINDATABARU01.reset();
}

// Takes a page number counted from 1: 2 gives "WINDATABARU02" and 8 gives "WINDATABARUAKHIR". A
// number outside 1 to 8 gives an empty string instead of reading past the table.
const char* WINDATABARU::PAGESYMBOL(int page) { return page >= 1 && page <= 8 ? kWdbPages[page - 1] : ""; }

void WINDATABARU::INIT() {
    _DIALOGWINDOW::INIT();
    // Wide enough for every page's tab and the pages' texts in both languages.
    SIZE(dlu(0, 0, 530, 249).size());
    auto* band = new FIXEDTEXT(this, 100, dlu(0, 0, 529, 64), "");
    if (QWidget* w = band->qwidget()) w->setStyleSheet(QStringLiteral("background: white"));
    ODCINFOTEXT1 = wdb_text(this, 103, dlu(74, 14, 328, 18), "Membuat data baru untuk perusahaan anda ...",
                            "Create new data for your company ...");
    ODCINFOTEXT2 = wdb_text(this, 104, dlu(85, 32, 317, 17), "Ikutilah langkah-langkah yang telah disediakan.",
                            "Please follow these wizard steps.");
    for (_FIXEDTEXT* t : {ODCINFOTEXT1, ODCINFOTEXT2})
        if (QWidget* w = t->qwidget())
            w->setStyleSheet(QStringLiteral("color: rgb(0,0,64); background: white; font: bold 8pt \"Tahoma\""));
    OCCBUTTONHELP = new _PUSHBUTTONBITMAP(this, 106, dlu(470, 4, 53, 18), kv::english() ? "Help (F1)" : "Bantuan (F1)");
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    ODCTABCONTROL1 = new _TABCONTROL(this, 107, dlu(0, 68, 530, 160));
    ODCTABCONTROL1->NAMESYM("TABCONTROL1");
    // The frame owns the pages through these pointers and the tab control is handed only plain
    // ones. Each page is given the frame as its owner, which is what ISOWNERSHOWN later looks at.
    OTPWINDATABARU01 = make_window<WINDATABARU01>(this);
    OTPWINDATABARU02 = make_window<WINDATABARU02>(this);
    OTPWINDATABARU03 = make_window<WINDATABARU03>(this);
    OTPWINDATABARU04 = make_window<WINDATABARU04>(this);
    OTPWINDATABARU05 = make_window<WINDATABARU05>(this);
    OTPWINDATABARU06 = make_window<WINDATABARU06>(this);
    OTPWINDATABARU07 = make_window<WINDATABARU07>(this);
    OTPWINDATABARUAKHIR = make_window<WINDATABARUAKHIR>(this);
    // The tabs are added under the keys of kWdbPages and in its order, with Indonesian captions;
    // POSTINIT replaces these for English.
    ODCTABCONTROL1->APPENDTAB(kWdbPages[0], "Mulai", OTPWINDATABARU01.get(), 0);
    ODCTABCONTROL1->APPENDTAB(kWdbPages[1], "Lokasi", OTPWINDATABARU02.get(), 0);
    ODCTABCONTROL1->APPENDTAB(kWdbPages[2], "Judul", OTPWINDATABARU03.get(), 0);
    ODCTABCONTROL1->APPENDTAB(kWdbPages[3], "Profil", OTPWINDATABARU04.get(), 0);
    ODCTABCONTROL1->APPENDTAB(kWdbPages[4], "BPJS dan PPh", OTPWINDATABARU05.get(), 0);
    ODCTABCONTROL1->APPENDTAB(kWdbPages[5], "Jenis Usaha", OTPWINDATABARU06.get(), 0);
    ODCTABCONTROL1->APPENDTAB(kWdbPages[6], "Mata Uang", OTPWINDATABARU07.get(), 0);
    ODCTABCONTROL1->APPENDTAB(kWdbPages[7], "Final", OTPWINDATABARUAKHIR.get(), 0);
    ODCTABCONTROL1->SELECTTAB(kWdbPages[0]);
    // At a height of 2 units the group box serves as a dividing line beside the buttons.
    new GROUPBOX(this, 105, dlu(163, 238, 136, 2));
    OCCBUTTONKEMBALI = new _PUSHBUTTON(this, 108, dlu(302, 231, 53, 15), kv::english() ? "< &Back" : "< &Kembali");
    OCCBUTTONKEMBALI->NAMESYM("BUTTONKEMBALI");
    OCCBUTTONLANJUT = new _PUSHBUTTON(this, 109, dlu(358, 231, 53, 15), kv::english() ? "&Next >" : "&Lanjut >");
    OCCBUTTONLANJUT->NAMESYM("BUTTONLANJUT");
    OCCBUTTONPROSES = new _PUSHBUTTON(this, 110, dlu(414, 231, 53, 15), kv::english() ? "&Process" : "&Proses");
    OCCBUTTONPROSES->NAMESYM("BUTTONPROSES");
    OCCBUTTONTUTUP = new _PUSHBUTTON(this, 111, dlu(475, 231, 54, 15), kv::english() ? "Clos&e" : "&Tutup");
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONKEMBALI", [this] { BUTTONKEMBALI(); });
    ADDMETHOD("BUTTONLANJUT", [this] { BUTTONLANJUT(); });
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
    ADDMETHOD("BUTTONHELP", [this] { BUTTONHELP(); });
    HYPERLABEL(::HYPERLABEL{"WINDATABARU", "Membuat Data Baru", "", "99101"});
    CAPTION(kv::english() ? "Create New Data" : "Membuat Data Baru");
}

void WINDATABARU::POSTINIT() {
    // Seven captions are enough, because the eighth tab, "Final", reads the same in both
    // languages.
    if (LANGUAGEGET() == 2) {
        const char* en[7] = {"Start", "Location", "Title", "Profile", "BPJS and Tax", "Type of Business", "Currencies"};
        for (int i = 0; i < 7; ++i) ODCTABCONTROL1->SETCAPTION(kWdbPages[i], en[i]);
    }
    _DIALOGWINDOW::POSTINIT();
    // The pages set their defaults without bringing dependent controls into line, so both checks
    // are run once here: base buttons of inactive currencies go off, and the journal choice is
    // shown or hidden.
    OTPWINDATABARU07->CHECKCHECKBOX();
    OTPWINDATABARU06->CHECKJENISCATAT();
    TESELECTTAB(kWdbPages[0]);
    FOCUSPAGE();
}

std::string WINDATABARU::SELECTEDPAGE() const { return ODCTABCONTROL1->SELECTEDTAB(); }

// Selects a page from code and sets the step buttons itself, while TABSELECT does the same after a
// tab event. Code that changes the page should come through here so the buttons match it.
void WINDATABARU::TESELECTTAB(const std::string& page) {
    ODCTABCONTROL1->SELECTTAB(page);
    CHECKTABSTATE();
}

void WINDATABARU::TABSELECT(ControlEvent& event) {
    _DIALOGWINDOW::TABSELECT(event);
    CHECKTABSTATE();
}

// Back is off on the first page, Next is off on the last, and Process is on only there, so
// processing cannot be started from an earlier step.
void WINDATABARU::CHECKTABSTATE() {
    const std::string page = SELECTEDPAGE();
    const bool first = page == kWdbPages[0], last = page == kWdbPages[7];
    first ? OCCBUTTONKEMBALI->DISABLE() : OCCBUTTONKEMBALI->ENABLE();
    last ? OCCBUTTONLANJUT->DISABLE() : OCCBUTTONLANJUT->ENABLE();
    last ? OCCBUTTONPROSES->ENABLE() : OCCBUTTONPROSES->DISABLE();
}

void WINDATABARU::BUTTONLANJUT() {
    const std::string page = SELECTEDPAGE();
    // A location that cannot hold the new data set is refused on its own page.
    if (page == kWdbPages[1]) {
        // The text is trimmed and converted just as in VALUES, so the folder tested here is the
        // one that is processed later.
        if (const NEWDATAFAULT f = NEWDATALOCATIONCHECK(typed_path(rt::alltrim(OTPWINDATABARU02->ODCLOKASI->TEXTVALUE())))) {
            BOXERROR(this, f.message);
            OTPWINDATABARU02->ODCLOKASI->SETFOCUS();
            return;
        }
    }
    // The loop stops at index 6, so i + 1 reaches at most the last page, and on the last page
    // nothing matches. The page name was copied beforehand and the function returns at the first
    // match; one press therefore moves one step.
    for (int i = 0; i < 7; ++i)
        if (page == kWdbPages[i]) {
            TESELECTTAB(kWdbPages[i + 1]);
            return FOCUSPAGE();
        }
}

void WINDATABARU::BUTTONKEMBALI() {
    const std::string page = SELECTEDPAGE();
    // The mirror of Next: it starts at index 1, so the first page has nothing to go back to.
    for (int i = 1; i < 8; ++i)
        if (page == kWdbPages[i]) {
            TESELECTTAB(kWdbPages[i - 1]);
            return FOCUSPAGE();
        }
}

// Puts the focus on the first control of the shown page that can take it. The welcome and final
// pages hold only text, so there the focus falls to the step button the user needs next.
void WINDATABARU::FOCUSPAGE() {
    const std::string page = SELECTEDPAGE();
    WINDOW* const pages[8] = {OTPWINDATABARU01.get(), OTPWINDATABARU02.get(), OTPWINDATABARU03.get(),
                              OTPWINDATABARU04.get(), OTPWINDATABARU05.get(), OTPWINDATABARU06.get(),
                              OTPWINDATABARU07.get(), OTPWINDATABARUAKHIR.get()};
    WINDOW* shown = nullptr;
    for (int i = 0; i < 8; ++i)
        if (page == kWdbPages[i]) shown = pages[i];
    // The controls are looked for under the page's client widget where it has one, otherwise under
    // its main widget.
    QWidget* root = shown ? (shown->client_widget() ? shown->client_widget() : shown->qwidget()) : nullptr;
    if (root && qwidget()) {
        // Qt's focus chain is a ring that runs through the whole window, so the walk ends when it
        // is back at root, and widgets outside the page are passed over.
        for (QWidget* f = root->nextInFocusChain(); f && f != root; f = f->nextInFocusChain()) {
            if (!root->isAncestorOf(f)) continue;
            // Visibility is asked relative to the frame, because POSTINIT calls this when the
            // frame itself may not be on the screen yet and isVisible would then refuse every
            // control. A widget with a focus proxy is skipped, since it would pass the focus on to
            // another widget.
            if (f->isVisibleTo(qwidget()) && f->isEnabled() && (f->focusPolicy() & Qt::TabFocus) && !f->focusProxy()) {
                f->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    // Process is the enabled step button on the last page and Next on the others; the test keeps
    // the focus off a disabled button.
    PUSHBUTTON* on = page == kWdbPages[7] ? OCCBUTTONPROSES : OCCBUTTONLANJUT;
    if (on->ISENABLE()) on->SETFOCUS();
}

// Collects the entries of all pages into one structure, including pages the user never opened,
// whose defaults count as answers. It does not check anything; judging the values is left to
// NEWDATAPROCESS.
NEWDATAVALUES WINDATABARU::VALUES() const {
    NEWDATAVALUES v;
    v.location = typed_path(rt::alltrim(OTPWINDATABARU02->ODCLOKASI->TEXTVALUE()));
    v.appName = rt::alltrim(OTPWINDATABARU03->ODCAPPNAME->TEXTVALUE());
    const WINDATABARU04& p4 = *OTPWINDATABARU04;
    v.year = static_cast<int>(wdb_number(p4.ODCTAHUN));
    v.nama = p4.ODCNAMA->TEXTVALUE();
    v.alamat = p4.ODCALAMAT->VALUETRIM();
    // A combo without a numeric choice counts as 1, here for the country and below for the two
    // months, so these fields are filled even when nothing was picked.
    v.negara = p4.ODCNEGARA->VALUE().is_number() ? static_cast<int>(p4.ODCNEGARA->VALUE().number()) : 1;
    v.telepon = p4.ODCTELEPON->TEXTVALUE();
    v.fax = p4.ODCFAX->TEXTVALUE();
    v.email = p4.ODCEMAIL->TEXTVALUE();
    v.website = p4.ODCWEBSITE->TEXTVALUE();
    v.month = p4.ODCBULAN->VALUE().is_number() ? static_cast<int>(p4.ODCBULAN->VALUE().number()) : 1;
    const WINDATABARU05& p5 = *OTPWINDATABARU05;
    for (int i = 0; i < 10; ++i) v.rates[i] = wdb_number(p5.ODCRATES[i]);
    v.npp = p5.ODCNPP->TEXTVALUE();
    v.nppYear = static_cast<int>(wdb_number(p5.ODCNPPSEJAKTAHUN));
    v.nppMonth = p5.ODCNPPSEJAKBULAN->VALUE().is_number() ? static_cast<int>(p5.ODCNPPSEJAKBULAN->VALUE().number()) : 1;
    v.npwp = p5.ODCNPWP->TEXTVALUE();
    v.ttdDaerah = p5.ODCTTDDAERAH->TEXTVALUE();
    v.ttdNama = p5.ODCTTDNAMA->TEXTVALUE();
    v.ttdJabatan = p5.ODCTTDJABATAN->TEXTVALUE();
    v.ttdNpwp = p5.ODCTTDNPWP->TEXTVALUE();
    const WINDATABARU06& p6 = *OTPWINDATABARU06;
    v.jenisUsaha = p6.JENISUSAHA();
    v.createPerkiraan = p6.ODCAUTOCREATEPERKIRAAN->VALUE();
    v.periodic = p6.OCCPERSEDIAANPERIODIC->VALUE();
    v.sebulan = p6.OCCPERSEDIAANSEBULAN->VALUE();
    // The active and base flags keep the index of the page's rows, so active[i] and base[i] speak
    // of the same currency.
    for (int i = 0; i < CUR_COUNT; ++i) {
        v.active[i] = OTPWINDATABARU07->ODCMU[i]->VALUE();
        v.base[i] = OTPWINDATABARU07->OCCDASAR[i]->VALUE();
    }
    return v;
}

// Translates the control name in a fault into the control itself. The names are matched as written
// here, so a fault that points to a further control needs a line of its own; an unknown name gives
// null and the caller then leaves the focus alone.
CONTROL* WINDATABARU::FOCUSCONTROL(const std::string& name) const {
    if (name == "ODCLOKASI") return OTPWINDATABARU02->ODCLOKASI;
    if (name == "ODCAPPNAME") return OTPWINDATABARU03->ODCAPPNAME;
    if (name == "ODCTAHUN") return OTPWINDATABARU04->ODCTAHUN;
    if (name == "ODCMUIDR") return OTPWINDATABARU07->ODCMU[CUR_IDR];
    if (name == "OCCDASARIDR") return OTPWINDATABARU07->OCCDASAR[CUR_IDR];
    return nullptr;
}

void WINDATABARU::BUTTONPROSES() {
    // The tables are made under the creation window, which shows each new file.
    const NEWDBRUNNER withWindow = [this](const std::string& folder,
                                          const std::vector<std::shared_ptr<INITDBTABLE>>& definitions) {
        auto win = make_window<WINDBNEW>(this);
        // The window is not modal, so that control comes back from SHOW and RUN can work while the
        // window is on the screen. Folder and definitions are given before both.
        win->MODAL(false);
        win->DIRDB(folder);
        for (const auto& d : definitions) win->ADDNEWDBTABLE(d);
        win->SHOW();
        const bool ok = win->RUN();
        // The window is ended after a failed run too, with 0 instead of 1, before the result goes
        // back.
        win->ENDDIALOG(ok ? 1 : 0);
        return ok;
    };
    LASTFAULT = NEWDATAPROCESS(this, VALUES(), withWindow);
    // An empty fault means success: the wizard ends with 1. With any other result it stays open
    // and the entries are kept for another try.
    if (!LASTFAULT) {
        ENDDIALOG(1);
        return;
    }
    // Faults of the CREATE kind get no message box here; the others show their text before the
    // page changes.
    if (LASTFAULT.check != NEWDATAFAULT::CREATE) BOXERROR(this, LASTFAULT.message);
    // The page has to be selected before the focus is set, because a control on a hidden page
    // cannot show it. A fault with page 2 and "ODCLOKASI", for example, opens the location page
    // and puts the cursor in the folder edit.
    TESELECTTAB(PAGESYMBOL(LASTFAULT.page));
    if (CONTROL* c = FOCUSCONTROL(LASTFAULT.focus)) c->SETFOCUS();
}

void WINDATABARU::BUTTONHELP() {
    // With the leading :: the type is meant, without it the method of the same name. The help
    // display can be null, and then the button does nothing.
    if (::HELPDISPLAY* help = HELPDISPLAY()) help->SHOW("99101");
}

// Gives the data-folder dialog the functions behind four of its commands. It has to run before
// those commands are used.
void NEWDATAWINDOWSINSTALL() {
    WINPILIHDATAFOLDER::NEWDATAWIZARDSET([](WINDOW* owner) {
        // The wizard belongs to this local pointer and is destroyed when the function returns, so
        // it depends on SHOW not coming back before the dialog has ended. The restore window below
        // works the same way.
        auto w = make_window<WINDATABARU>(owner);
        w->SHOW();
    });
    WINPILIHDATAFOLDER::RESTOREBACKUPSET([](WINDOW* owner) {
        auto w = make_window<WINRESTOREBACKUP>(owner);
        w->SHOW();
    });
    WINPILIHDATAFOLDER::DRIVELISTSET([](WINDOW* owner) { MAPPINGCOMMAND(owner); });
    WINPILIHDATAFOLDER::MAPDRIVESSET([](WINDOW*) { MAPDRIVEALL(nullptr); });
}
