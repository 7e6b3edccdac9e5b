/*
 * Builds and runs the entry window for one fixed asset, for adding a record as well as changing
 * one. INIT creates the controls, POSTINIT fills their lists, limits and links, and BUTTONRESET
 * loads either a blank entry or the current record of the alias CAKTTTP. User events lead to
 * CHECKSTATE, which shows the fields of the chosen status and enables or disables the save button.
 * Saving gathers the fields through ENTRY, hands them to assets::AKTTTPSAVE and refreshes the row
 * in the owner's grid. LBUTTONRESET is set while code fills the fields, and the event handlers
 * test it so that half-loaded values trigger no checks.
 */
#include "ledger/assets/winaktivatetape.h"

#include <algorithm>

#include "shell/utilwindows.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/groupbox.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/amountgroup.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/currency_nilai.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/window/entry_save.h"
#include "ledger/assets/asset_lists.h"
#include "ledger/assets/asset_store.h"
#include "ledger/assets/asset_search.h"
#include "ledger/assets/winaktivatetap.h"
#include "platform/gui/waitpointer.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/strings.h"

namespace {

// The ids count up from 100, so IDF_GROUP2 is 101 and a name inserted in the middle moves those
// behind it. The event handlers tell the controls apart by these values, so each control needs its
// own.
enum : int {
    IDF_GROUP1 = 100, IDF_GROUP2, IDF_INFO, IDF_INPUT, IDF_DIVISITEXT, IDF_PCTEXT, IDF_TGLBELITEXT, IDF_KODETEXT,
    IDF_NAMATEXT, IDF_BELIDARITEXT, IDF_NILAIBELITEXT, IDF_METODETEXT, IDF_NILAISUSUTTEXT, IDF_USIATEXT,
    IDF_CATATANTEXT, IDF_STATUSTEXT, IDF_TGLJUALTEXT, IDF_JUALKEPADATEXT, IDF_TGLOUTTEXT, IDF_OUTKETTEXT,
    IDF_PERKIR2TEXT, IDF_PERKIR3TEXT, IDF_PERKIR3SLTEXT, IDF_NILAI3TEXT, IDF_KURSTEXT, IDF_HELP,
    IDF_DIVISI, IDF_PROFITCOST, IDF_TGLBELI, IDF_TGLBELIEX, IDF_KODE, IDF_NAMA, IDF_BELIDARI, IDF_MUPERKIR,
    IDF_NILAIBELI, IDF_METODE, IDF_NILAISUSUT, IDF_USIA, IDF_CATATAN, IDF_STATUS, IDF_TGLJUAL, IDF_TGLJUALEX,
    IDF_JUALKEPADA, IDF_TGLOUT, IDF_TGLOUTEX, IDF_OUTKET, IDF_PERKIR2KODE, IDF_PERKIR2MU, IDF_PERKIR2NAMA,
    IDF_PERKIR3KODE, IDF_PERKIR3MU, IDF_PERKIR3NAMA, IDF_PERKIR3SL, IDF_PERKIR3SLNAMA, IDF_MATAUANG, IDF_NILAI,
    IDF_NILAI3, IDF_KURS, IDF_SIMPAN, IDF_TUTUP,
};
// The widest amount format, with four decimals. It is the base that MU_PICTUREEX adapts to a
// currency, and it is used unchanged when the currency table is not open.
constexpr const char* kFormAmountPicture = "99,999,999,999,999.9999";

std::string fe_say(const char* id, const char* en) { return kv::english() ? en : id; }

// The codes become double Values because the comboboxes are set and read by number:
// VALUE(Value(4.0)) picks the row built from code 4.
ListRows fe_rows(const ASSETLIST& list) {
    ListRows rows;
    for (const auto& [text, code] : list) rows.push_back({text, Value(double(code)), 0});
    return rows;
}

// A value that is not a number, such as that of a combobox with no choice, counts as 0, so callers
// cannot tell "nothing chosen" from code 0.
int fe_int(const Value& v) { return v.is_number() ? static_cast<int>(v.number()) : 0; }

}  // namespace

// LTUTUPWIN remembers for the window's whole life that it was opened to change a record, while
// newData_ can switch later in SELECTKOREKSI. Without an owner the default alias is used and the
// account is 0, which also means that no code is proposed.
WINAKTIVATETAPE::WINAKTIVATETAPE(_WINAKTIVATETAP* owner, bool newData)
    : _DWEDIT(owner, "WinAktivaTetapE", newData), tab_(owner) {
    newData_ = newData;
    LTUTUPWIN = !newData;
    CAKTTTP = owner ? owner->CAKTTTP : std::string("O_AKTTTP");
    DWPERKIRID = owner ? owner->DWPERKIRID : 0;
}

// Closes the sub-ledger alias only when INIT opened it. If another window had it open already,
// subledOwn_ is false and the area stays open for that window.
WINAKTIVATETAPE::~WINAKTIVATETAPE() {
    if (subledOwn_) VOCLOSEAREA("G_SUBLED");
}

// `input` is the record's INPUT period in year-month form, the same form BUTTONRESET compares with
// the active month. The text names it as the month to return to for full editing.
std::string WINAKTIVATETAPE::OLDRECORDTEXT(const std::string& input) {
    return fe_say("Ini adalah record lama, maka ada beberapa field diproteksi (cek INPUT) !\r\n"
                  "NB: Jika anda ingin bisa mengedit semua field, maka kembali ke posisi: ",
                  "This is old record, so there are some fields were protected (check INPUT) !\r\n"
                  "NB: If you have fully editable all fields back to: ") +
           SHOWPERIODE(input, true);
}

// Creates and places the controls but gives the entry fields no data, since lists, formats and
// links follow in POSTINIT. The selling fields and the write-off fields share the same rows (182
// and 194) on purpose: CHECKSTATE shows at most one of the two sets, so a field added to either
// must be listed there too or it will cover the other set.
void WINAKTIVATETAPE::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 445, 303).size());
    CAPTION(en ? "Fixed Asset" : "Aktiva Tetap");
    HYPERLABEL(::HYPERLABEL{"WinAktivaTetapE", "", "", "20401"});
    // The sub-ledger field reads the sub ledgers under their own alias.
    if (!kvset::area("G_SUBLED"))
        subledOwn_ = kvset::open(kvset::tables_folder() + "G_SUBLED.DU2", "G_SUBLED", true, true) != nullptr;
    const auto text = [&](int id, int x, int y, int w, const char* ind, const char* eng) {
        return new FIXEDTEXT(this, id, dlu(x, y, w, 10), en ? eng : ind);
    };
    const auto edit = [&](int id, int x, int y, int w, const char* name, uint32_t style = 0) {
        auto* e = new _SINGLELINEEDIT(this, id, dlu(x, y, w, 12), style);
        e->NAMESYM(name);
        return e;
    };
    // A read-only field that displays text derived from another field, such as an account's name
    // or currency.
    const auto shown = [&](int id, int x, int y, int w) {
        auto* e = new _SINGLELINEEDIT(this, id, dlu(x, y, w, 12));
        e->READONLY(true);
        return e;
    };
    // Places a date field 64 units wide with its read-only echo directly to the right: for the
    // buying date at x = 66 the echo starts at 130. The echo goes back through the pointer because
    // the caller may have to hide it together with the date.
    const auto date = [&](int id, int exId, int x, int y, int echoW, const char* name, _SINGLELINEEDIT** echo) {
        auto* d = new _SLETANGGAL(this, id, dlu(x, y, 64, 12));
        d->NAMESYM(name);
        *echo = shown(exId, x + 64, y, echoW);
        if (QWidget* w = (*echo)->qwidget()) w->setStyleSheet(QStringLiteral("background: rgb(128,255,128)"));
        d->SLEINFOEX(*echo);
        return d;
    };
    new GROUPBOX(this, IDF_GROUP1, dlu(2, 17, 440, 143), "");
    new GROUPBOX(this, IDF_GROUP2, dlu(2, 157, 440, 111), "");
    ODCINFO = new FIXEDTEXT(this, IDF_INFO, dlu(58, 2, 235, 17),
                            en ? "F I X E D   A S S E T" : "A K T I V A   T E T A P");
    ODCINPUT = new FIXEDTEXT(this, IDF_INPUT, dlu(293, 2, 149, 17), "...");
    for (FIXEDTEXT* t : {ODCINFO, ODCINPUT})
        if (QWidget* w = t->qwidget())
            w->setStyleSheet(QStringLiteral("font-family: 'Courier New'; background: rgb(0,64,128); color: white"));
    new _BUTTONHELP(this, IDF_HELP, dlu(2, 2, 54, 17));
    text(IDF_DIVISITEXT, 277, 32, 34, "Divisi :", "Division :");
    ODCDIVISI = new _CBDIVISI(this, IDF_DIVISI, dlu(312, 32, 117, 12), "DIVISI");
    text(IDF_PCTEXT, 277, 44, 34, "P/C :", "P/C :");
    ODCPROFITCOST = new _CBPROFITCOSTCENTRE(this, IDF_PROFITCOST, dlu(312, 44, 117, 12), "PROFITCOST");
    // The buying date is visible in every status, so its echo is needed only during INIT. The
    // echoes of the selling and out dates are kept in members because CHECKSTATE hides them.
    _SINGLELINEEDIT* echo = nullptr;
    text(IDF_TGLBELITEXT, 13, 32, 52, "Tanggal Beli :", "Buying Date :");
    ODCTGLBELI = date(IDF_TGLBELI, IDF_TGLBELIEX, 66, 32, 123, "TGLBELI", &echo);
    text(IDF_KODETEXT, 13, 46, 52, "Kode A/T :", "F/A Code :");
    ODCKODE = new _SLECARIKODEAKTIVATETAP(this, IDF_KODE, dlu(66, 46, 102, 12), CAKTTTP);
    ODCKODE->NAMESYM("KODE");
    text(IDF_NAMATEXT, 13, 59, 52, "Nama A/T :", "F/A Name :");
    ODCNAMA = new _SLECARINAMAAKTIVATETAP(this, IDF_NAMA, dlu(66, 59, 363, 12), CAKTTTP);
    ODCNAMA->NAMESYM("NAMA");
    text(IDF_BELIDARITEXT, 13, 71, 52, "Beli Dari :", "Buy From :");
    ODCBELIDARI = edit(IDF_BELIDARI, 66, 71, 363, "BELIDARI");
    text(IDF_NILAIBELITEXT, 13, 83, 52, "Nilai Beli :", "Buy Price :");
    ODCMUPERKIR = shown(IDF_MUPERKIR, 66, 83, 32);
    ODCNILAIBELI = edit(IDF_NILAIBELI, 98, 83, 75, "NILAIBELI", ws::ES_RIGHT);
    text(IDF_METODETEXT, 13, 96, 52, "Metode Susut :", "Depr. Method :");
    ODCMETODESUSUT = new _COMBOBOX(this, IDF_METODE, dlu(66, 96, 99, 12), "METODESUSUT");
    text(IDF_NILAISUSUTTEXT, 184, 96, 38, "% Susut :", "% Depr :");
    ODCNILAISUSUT = edit(IDF_NILAISUSUT, 224, 96, 32, "NILAISUSUT", ws::ES_RIGHT);
    text(IDF_USIATEXT, 282, 96, 42, "Usia Susut :", "Depr Time :");
    ODCUSIASUSUT = new _COMBOBOX(this, IDF_USIA, dlu(325, 96, 104, 12), "USIASUSUT");
    text(IDF_CATATANTEXT, 13, 110, 52, "Catatan :", "Note :");
    ODCCATATAN = edit(IDF_CATATAN, 66, 110, 363, "CATATAN");
    text(IDF_STATUSTEXT, 13, 167, 52, "Status :", "Status :");
    ODCSTATUSAT = new _COMBOBOX(this, IDF_STATUS, dlu(66, 167, 118, 12), "STATUSAT");
    ODCTGLJUALTEXT = text(IDF_TGLJUALTEXT, 13, 182, 52, "Tanggal Jual :", "Selling Date :");
    ODCTGLJUAL = date(IDF_TGLJUAL, IDF_TGLJUALEX, 66, 182, 134, "TGLJUAL", &ODCTGLJUALEX);
    ODCJUALKEPADATEXT = text(IDF_JUALKEPADATEXT, 13, 194, 52, "Jual Kepada :", "Sell To :");
    ODCJUALKEPADA = edit(IDF_JUALKEPADA, 66, 194, 366, "JUALKEPADA");
    ODCTGLOUTTEXT = text(IDF_TGLOUTTEXT, 13, 182, 52, "Tanggal Out :", "Out Date :");
    ODCTGLOUT = date(IDF_TGLOUT, IDF_TGLOUTEX, 66, 182, 134, "TGLOUT", &ODCTGLOUTEX);
    ODCOUTKETERANGANTEXT = text(IDF_OUTKETTEXT, 13, 194, 52, "Keterangan :", "Description :");
    ODCOUTKETERANGAN = edit(IDF_OUTKET, 66, 194, 366, "OUTKETERANGAN");
    ODCPERKIR2TEXT = text(IDF_PERKIR2TEXT, 13, 209, 52, "Debet #Acc :", "Debit #Acc :");
    ODCPERKIR2KODE = new _SLEKODEPERENTRY(this, IDF_PERKIR2KODE, dlu(66, 209, 54, 12));
    ODCPERKIR2KODE->NAMESYM("PERKIR2KODE");
    ODCPERKIR2MU = shown(IDF_PERKIR2MU, 120, 209, 32);
    ODCPERKIR2NAMA = shown(IDF_PERKIR2NAMA, 152, 209, 280);
    ODCPERKIR3TEXT = text(IDF_PERKIR3TEXT, 13, 221, 52, "Debet #Acc :", "Debit #Acc :");
    ODCPERKIR3KODE = new _SLEKODEPERENTRY(this, IDF_PERKIR3KODE, dlu(66, 221, 54, 12));
    ODCPERKIR3KODE->NAMESYM("PERKIR3KODE");
    ODCPERKIR3MU = shown(IDF_PERKIR3MU, 120, 221, 32);
    ODCPERKIR3NAMA = shown(IDF_PERKIR3NAMA, 152, 221, 280);
    ODCPERKIR3SLTEXT = text(IDF_PERKIR3SLTEXT, 40, 233, 24, "S/L :", "S/L :");
    ODCPERKIR3SL = new _SLEKODESUBLEDGER(this, IDF_PERKIR3SL, dlu(66, 233, 54, 12));
    ODCPERKIR3SL->NAMESYM("PERKIR3SL");
    ODCPERKIR3SLNAMA = shown(IDF_PERKIR3SLNAMA, 120, 233, 312);
    ODCMATAUANG = new _CBMATAUANGNILAI(this, IDF_MATAUANG, dlu(66, 248, 46, 12), "MATAUANG");
    ODCNILAI = new _SLENILAI(this, IDF_NILAI, dlu(112, 248, 77, 12), ws::ES_RIGHT);
    ODCNILAI->NAMESYM("NILAI");
    ODCNILAI3TEXT = new FIXEDTEXT(this, IDF_NILAI3TEXT, dlu(197, 248, 26, 10), "IDR :");
    ODCNILAI3 = new _SLENILAI3(this, IDF_NILAI3, dlu(224, 248, 77, 12), ws::ES_RIGHT);
    ODCNILAI3->NAMESYM("NILAI3");
    ODCKURSTEXT = text(IDF_KURSTEXT, 312, 248, 24, "Kurs :", "Kurs :");
    ODCKURS = new _SLEKURSNILAI(this, IDF_KURS, dlu(338, 248, 72, 12), ws::ES_RIGHT);
    ODCKURS->NAMESYM("KURS");
    for (_SINGLELINEEDIT* e : {ODCMUPERKIR, ODCPERKIR2MU, ODCPERKIR2NAMA, ODCPERKIR3MU, ODCPERKIR3NAMA, ODCPERKIR3SLNAMA})
        if (QWidget* w = e->qwidget())
            w->setStyleSheet(QStringLiteral("font-weight: bold; background: rgb(179,179,255)"));
    auto* save = new _PBSAVE1(this, IDF_SIMPAN, dlu(2, 270, 219, 18));
    save->NAMESYM("BUTTONSIMPAN");
    save->CAPTION({});  // the preset's own caption in the current language (its name for screen readers)
    save->CAPTIONHOTKEY("(F12)");
    OCCBUTTONSIMPAN = save;
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDF_TUTUP, dlu(221, 270, 221, 18));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
}

// Prepares everything the first load relies on. The base POSTINIT comes last, so whatever it
// starts finds the lists, formats, links and the code proposal in place.
void WINAKTIVATETAPE::POSTINIT() {
    STATUSBARSHOW(true);
    ODCKODE->PERKIRID(DWPERKIRID);
    ODCNAMA->PERKIRID(DWPERKIRID);
    const DBPERKIR account = RETURN_PERKIR(DWPERKIRID);
    // The account counts as found only when its id is the one asked for and not 0. Otherwise the
    // currency text stays empty and the buying price takes the format of currency 1.
    const bool known = DWPERKIRID != 0 && account.DWID == DWPERKIRID;
    const std::string mu = known && kvset::area("G_MAUANG") ? account.PERKIRMU() : std::string();
    ODCINFO->CAPTION(rt::ascii_upper(rt::alltrim(kv::english() ? account.CNAMAENG : account.CNAMAIND)) + " (" + mu + ")");
    ODCMUPERKIR->TEXTVALUE(mu);
    ODCSTATUSAT->FILLUSING(fe_rows(LIST_ATSTATUS()));
    ODCSTATUSAT->VALUE(Value(0.0));
    ODCMETODESUSUT->FILLUSING(fe_rows(LIST_ATMETODESUSUT()));
    ODCMETODESUSUT->VALUE(Value(0.0));
    ODCUSIASUSUT->FILLUSING(fe_rows(LIST_ATUSIA()));
    // These starting choices for method, percentage and life are set only here. BUTTONRESET does
    // not restore them for a new entry, so what the user chose for one asset carries over to the
    // next one added in the same window.
    ODCUSIASUSUT->VALUE(Value(4.0));
    ODCNILAISUSUT->PICTURE("999.99");
    ODCNILAISUSUT->VALUE(sle::SleValue(rt::Decimal(100)));
    // The percentage must lie between 10 and 100, so the starting value of 100 is the upper limit
    // itself.
    ODCNILAISUSUT->SLERANGE(std::optional<_SINGLELINEEDIT::Range>(
        _SINGLELINEEDIT::Range{sle::SleValue(rt::Decimal(10)), sle::SleValue(rt::Decimal(100))}));
    // The input limits come from the table's own field lengths, so a longer text cannot be typed
    // than the record holds. They follow the table by themselves when a field is widened.
    if (WorkArea* a = kvset::area(CAKTTTP)) {
        ODCBELIDARI->TEXTLIMIT(kvset::field_len(*a, "BELI_DARI"));
        ODCJUALKEPADA->TEXTLIMIT(kvset::field_len(*a, "JUAL_KPD"));
        ODCOUTKETERANGAN->TEXTLIMIT(kvset::field_len(*a, "OUT_KET"));
        ODCCATATAN->TEXTLIMIT(kvset::field_len(*a, "CATATAN"));
    }
    // The buying price in the decimals of the asset account's currency: an amount of a
    // foreign-currency asset keeps its cents, a whole-unit currency takes none.
    const bool currencies = kvset::area("G_MAUANG") != nullptr;
    // An unknown account, or one whose currency id is 0, is treated as currency 1, the id that
    // also formats the base-currency amount ODCNILAI3 below.
    const uint16_t assetMu = known && account.WMU ? account.WMU : 1;
    ODCNILAIBELI->PICTURE(currencies ? MU_PICTUREEX(assetMu, kFormAmountPicture) : std::string(kFormAmountPicture));
    ODCNILAIBELI->VALUE(sle::SleValue(rt::Decimal(0)));
    ODCNILAI3->PICTURE(currencies ? MU_PICTUREEX(1, kFormAmountPicture) : std::string(kFormAmountPicture));
    // This amount keeps the full format at first because its currency is not fixed by the asset
    // account: it is the one chosen in ODCMATAUANG.
    ODCNILAI->PICTURE(kFormAmountPicture);
    ODCNILAI3TEXT->CAPTION((currencies ? RETURN_MUDASAR() : std::string("IDR")) + " :");
    ODCPERKIR2KODE->SLEMU = ODCPERKIR2MU;
    ODCPERKIR2KODE->SLENAMA = ODCPERKIR2NAMA;
    // Only the first account field is limited to these account groups; the second, for the
    // proceeds of a sale, gets no such limit here.
    for (int g : {5, 6, 7, 8}) ODCPERKIR2KODE->ALLOWGROUPPER(g);
    ODCPERKIR3KODE->SLEMU = ODCPERKIR3MU;
    ODCPERKIR3KODE->SLENAMA = ODCPERKIR3NAMA;
    ODCPERKIR3SL->SLENAMA = ODCPERKIR3SLNAMA;
    // ODCNILAI is the hub of the four money fields: the currency list, the base-currency amount
    // and the rate are each linked with it in both directions and not with one another. A link set
    // one way only would leave one side unaware of the other.
    ODCNILAI->CBMATAUANG(ODCMATAUANG);
    ODCMATAUANG->SLENILAI(ODCNILAI);
    ODCNILAI->SLENILAI3(ODCNILAI3);
    ODCNILAI3->SLENILAI(ODCNILAI);
    ODCNILAI->SLEKURS(ODCKURS);
    ODCKURS->SLENILAI(ODCNILAI);
    if (currencies) ODCMATAUANG->VALUE(Value(1.0));
    // The code proposal: the last code of this account, which the reset turns into its successor.
    ODCKODE->VALUENOEVENT(sle::SleValue(std::string()));
    if (newData_) {
        // Needs the order PERKIR_1 to find the account's assets. With no such order, no account or
        // no asset yet, the code field stays empty and the reset proposes nothing.
        if (WorkArea* a = kvset::area(CAKTTTP); a && DWPERKIRID != 0 && kvset::key_count(*a, "PERKIR_1") > 0) {
            ALIASSELECT sel(CAKTTTP);
            VOSETORDER("PERKIR_1");
            if (VOSEEK2(FieldValue(double(DWPERKIRID)), false, false, true)) {
                const std::string last = kvset::trimmed(*a, "KODE");
                // STRINGAUTONUMBER returning its input unchanged means the code has no successor,
                // and then nothing is proposed. Otherwise the last code itself goes in, not the
                // next one, because BUTTONRESET does the counting; raising it here as well would
                // skip a number.
                if (STRINGAUTONUMBER(last) != last) ODCKODE->VALUENOEVENT(sle::SleValue(last));
            }
        }
    }
    _DWEDIT::POSTINIT();
}

// Fills the fields from the alias's current record, or with empty texts, empty dates and zeros
// when `fromRecord` is false or there is no record. Division, status, depreciation settings and
// code are left to the callers, which treat them differently for a new entry, a change and a copy.
// Callers hold LBUTTONRESET set meanwhile.
void WINAKTIVATETAPE::load_values(bool fromRecord) {
    WorkArea* a = kvset::area(CAKTTTP);
    const bool rec = fromRecord && a && !a->eof();
    const auto txt = [&](const char* f) { return rec ? kvset::trimmed(*a, f) : std::string(); };
    const auto dec = [&](const char* f) { return rec ? kvset::dec(*a, f) : rt::Decimal(0); };
    const auto day = [&](const char* f) { return rec ? kvset::date(*a, f) : Date(); };
    // Without a record the buying date is left alone, so several assets bought on one day can be
    // entered without retyping it.
    if (rec) ODCTGLBELI->VALUE(sle::SleValue(day("TGL_BELI")));
    ODCTGLJUAL->VALUE(sle::SleValue(day("TGL_JUAL")));
    ODCTGLOUT->VALUE(sle::SleValue(day("TGL_OUT")));
    ODCNAMA->VALUENOEVENT(sle::SleValue(txt("NAMA")));
    ODCBELIDARI->TEXTVALUE(txt("BELI_DARI"));
    ODCJUALKEPADA->TEXTVALUE(txt("JUAL_KPD"));
    ODCOUTKETERANGAN->TEXTVALUE(txt("OUT_KET"));
    ODCCATATAN->TEXTVALUE(txt("CATATAN"));
    ODCNILAIBELI->VALUE(sle::SleValue(dec("NILAI_BELI")));
    ODCPERKIR2KODE->VALUE(sle::SleValue(dec("PERKIR_2")));
    ODCPERKIR3KODE->VALUE(sle::SleValue(dec("PERKIR_3")));
    // The sub-ledger field is told its account before it gets its value on the next line, since a
    // sub ledger belongs to an account.
    if (rec && kvset::num(*a, "PERKIR_3") > 0) ODCPERKIR3SL->PERKIRID(static_cast<uint32_t>(kvset::num(*a, "PERKIR_3")));
    ODCPERKIR3SL->VALUE(sle::SleValue(dec("SUBLED_3")));
    // The currency is set before the amounts, and only if the record has one. The amounts come
    // last so that nothing set for the account or the currency afterwards can replace the stored
    // figures.
    if (rec && kvset::num(*a, "MAUANG_ID") > 0) ODCMATAUANG->VALUE(Value(kvset::num(*a, "MAUANG_ID")));
    ODCNILAI->VALUE(sle::SleValue(dec("NILAI")));
    ODCNILAI3->VALUE(sle::SleValue(dec("NILAI_3")));
}

// Brings the window to a known start, blank for a new asset or loaded from the current record for
// a change. It runs in a fixed order: make the fields writable, fill them, lock what this record
// does not allow to change, then call CHECKSTATE. It also runs after each saved new asset and when
// SELECTKOREKSI switches records, so nothing may depend on the previous state of the locks.
void WINAKTIVATETAPE::BUTTONRESET() {
    LBUTTONRESET = true;
    WorkArea* a = kvset::area(CAKTTTP);
    // The number of the record a save will overwrite, or 0 for a new one. It is fixed here because
    // the alias is shared with the page and may stand on another record by the time of saving.
    NEDITRECNO = newData_ || !a ? 0 : a->recno();
    // An earlier reset may have locked these fields for an old or already sold asset, so they are
    // all opened before the rules for this record are applied.
    for (_COMBOBOX* c : std::initializer_list<_COMBOBOX*>{ODCDIVISI, ODCMETODESUSUT, ODCUSIASUSUT, ODCSTATUSAT, ODCMATAUANG})
        c->READONLY(false);
    for (_SINGLELINEEDIT* e : std::initializer_list<_SINGLELINEEDIT*>{
             ODCNILAISUSUT, ODCTGLBELI, ODCNILAIBELI, ODCTGLJUAL, ODCJUALKEPADA, ODCTGLOUT, ODCOUTKETERANGAN,
             ODCPERKIR2KODE, ODCPERKIR3KODE, ODCPERKIR3SL, ODCNILAI, ODCNILAI3, ODCKURS})
        e->READONLY(false);
    // A sale or a write-off is recorded in the active month only.
    const Date bom = AKTIFBOM(), eom = AKTIFEOM();
    for (_SLETANGGAL* d : {ODCTGLJUAL, ODCTGLOUT}) {
        // An empty date stays empty: only a date given must lie in the month.
        d->OUTRANGE = {sle::SleValue(Date())};
        d->SLERANGE(std::optional<_SINGLELINEEDIT::Range>(_SINGLELINEEDIT::Range{sle::SleValue(bom), sle::SleValue(eom)}));
    }
    if (newData_) {
        ODCSTATUSAT->VALUE(Value(0.0));
        ODCINPUT->CAPTION("...");
        // When the page shows a single division, a new asset belongs to it and the field is
        // locked. With all divisions shown the user chooses.
        if (tab_ && !tab_->SEMUADIVISI()) {
            ODCDIVISI->VALUE(Value(double(tab_->DIVISI())));
            ODCDIVISI->READONLY(true);
        }
        load_values(false);
        // The field holds either the account's last code from POSTINIT or the code just saved, so
        // counting continues from there. If it holds AT-07, the successor is AT-08 and that is
        // taken, AT-08 goes through STRINGAUTONUMBER again.
        const std::string code = rt::alltrim(ODCKODE->TEXTVALUE());
        if (!code.empty()) {
            // The next code that no asset has yet: the save would refuse one that exists.
            std::string next = STRINGAUTONUMBER(code);
            const std::string path = a ? a->table().path() : std::string();
            // Stops at the first free code, at a code without a successor, or after 1000 taken
            // ones, since `tries` starts at 0 and gives up at 999. Without a table path nothing
            // can be looked up and the first successor is proposed as it is.
            for (int tries = 0; next != code && !path.empty() && assets::aktttp_code_taken(path, next, 0); ++tries) {
                const std::string after = STRINGAUTONUMBER(next);
                if (after == next || tries >= 999) {
                    next = code;  // no free code in reach: the user types one
                    break;
                }
                next = after;
            }
            // `next` equal to `code` stands for "no proposal" and empties the field. CHECKSTATE
            // then asks for a code and keeps the save button disabled.
            ODCKODE->VALUENOEVENT(sle::SleValue(next == code ? std::string() : next));
        }
    } else if (a && !a->eof()) {
        ODCDIVISI->VALUE(Value(kvset::num(*a, "DIVISI_ID")));
        ODCPROFITCOST->VALUE(Value(kvset::num(*a, "PCOCTR_ID")));
        const Date sold = kvset::date(*a, "TGL_JUAL"), out = kvset::date(*a, "TGL_OUT");
        // The status is not read from the record but derived from its selling and out dates, so it
        // cannot disagree with them when loaded.
        ODCSTATUSAT->VALUE(Value(double(assets::aktttp_status(sold, out))));
        ODCMETODESUSUT->VALUE(Value(kvset::num(*a, "MTD_SUSUT")));
        ODCNILAISUSUT->VALUE(sle::SleValue(kvset::dec(*a, "NIL_SUSUT")));
        ODCUSIASUSUT->VALUE(Value(kvset::num(*a, "USIA_SUSUT")));
        const std::string input = kvset::trimmed(*a, "INPUT");
        ODCINPUT->CAPTION("INPUT: " + SHOWPERIODE(input, true));
        const std::string active = AKTIFYYYYMM();
        // The periods are compared as numbers: with 202404 active, a record entered in 202403 is
        // old and its division, buying data and depreciation settings are locked. One entered in
        // 202404 stays open. An empty INPUT reads as 0 and so counts as old.
        if (std::atol(active.c_str()) > std::atol(input.c_str())) {
            BOXINFO(this, "Info", OLDRECORDTEXT(input));
            for (_COMBOBOX* c : std::initializer_list<_COMBOBOX*>{ODCDIVISI, ODCMETODESUSUT, ODCUSIASUSUT}) c->READONLY(true);
            for (_SINGLELINEEDIT* e : std::initializer_list<_SINGLELINEEDIT*>{ODCNILAISUSUT, ODCTGLBELI, ODCNILAIBELI})
                e->READONLY(true);
        }
        // The stored dates must stand before the range of the active month is applied.
        for (_SLETANGGAL* d : {ODCTGLJUAL, ODCTGLOUT}) d->SLERANGE(std::nullopt);
        load_values(true);
        // Gives year and month with leading zeros, so 5 March 2024 becomes "202403" and can be
        // compared as text with the active period.
        const auto period = [](const Date& d) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%04d%02d", d.year(), d.month());
            return std::string(buf);
        };
        // A sale dated in another month than the active one must stay as it is. With 202404
        // active, a sale of 202403 locks its date, status, accounts and amounts below, while an
        // empty date never locks anything.
        const bool soldElsewhen = !sold.empty() && period(sold) != active;
        const bool outElsewhen = !out.empty() && period(out) != active;
        if (soldElsewhen) {
            ODCTGLJUAL->READONLY(true);
            ODCSTATUSAT->READONLY(true);
            ODCMATAUANG->READONLY(true);
            for (_SINGLELINEEDIT* e : std::initializer_list<_SINGLELINEEDIT*>{
                     ODCJUALKEPADA, ODCPERKIR2KODE, ODCPERKIR3KODE, ODCPERKIR3SL, ODCNILAI, ODCNILAI3, ODCKURS})
                e->READONLY(true);
        } else {
            // The limit to the active month returns only for a date that is empty or lies in that
            // month. A locked date of another month keeps no range, as it would fall outside it.
            ODCTGLJUAL->SLERANGE(std::optional<_SINGLELINEEDIT::Range>(
                _SINGLELINEEDIT::Range{sle::SleValue(bom), sle::SleValue(eom)}));
        }
        if (outElsewhen) {
            ODCTGLOUT->READONLY(true);
            ODCSTATUSAT->READONLY(true);
            ODCOUTKETERANGAN->READONLY(true);
            ODCPERKIR2KODE->READONLY(true);
        } else {
            ODCTGLOUT->SLERANGE(std::optional<_SINGLELINEEDIT::Range>(
                _SINGLELINEEDIT::Range{sle::SleValue(bom), sle::SleValue(eom)}));
        }
        ODCKODE->VALUENOEVENT(sle::SleValue(kvset::trimmed(*a, "KODE")));
    }
    // Called directly because the handlers were silent during the load. LBUTTONRESET falls only
    // afterwards, so an event for the first account, which CHECKSTATE may fill in, returns early
    // in ASSIGNPERKIRAAN instead of calling CHECKSTATE again.
    CHECKSTATE();
    LBUTTONRESET = false;
    ODCTGLBELI->SETFOCUS();
    TAKESHOWN();
}

int WINAKTIVATETAPE::STATUS() const { return fe_int(ODCSTATUSAT->VALUE()); }

// Shows the reason and disables the save button together, so the button is not left disabled
// without an explanation.
void WINAKTIVATETAPE::STATUSERROR(const std::string& text) {
    STATUSBARINFOTEXT(text);
    OCCBUTTONSIMPAN->DISABLE();
}

// Fits the window to the chosen status: the first account is shown for a sale and a write-off, the
// other groups for one of them only. It then tests the required fields and sets the save button.
// It can be called at any time, as it works only from what the fields hold at that moment.
void WINAKTIVATETAPE::CHECKSTATE() {
    const int status = STATUS();
    const bool sold = status == assets::SOLD, out = status == assets::OUT;
    for (CONTROL* c : std::initializer_list<CONTROL*>{ODCPERKIR2TEXT, ODCPERKIR2KODE, ODCPERKIR2MU, ODCPERKIR2NAMA})
        c->SHOWORHIDE(sold || out);
    for (CONTROL* c : std::initializer_list<CONTROL*>{
             ODCTGLJUALTEXT, ODCTGLJUAL, ODCTGLJUALEX, ODCJUALKEPADATEXT, ODCJUALKEPADA, ODCPERKIR3TEXT, ODCPERKIR3KODE,
             ODCPERKIR3MU, ODCPERKIR3NAMA, ODCPERKIR3SLTEXT, ODCPERKIR3SL, ODCPERKIR3SLNAMA, ODCMATAUANG, ODCNILAI,
             ODCNILAI3, ODCKURS, ODCKURSTEXT, ODCNILAI3TEXT})
        c->SHOWORHIDE(sold);
    // The amounts of a sale make sense only once an account for the proceeds is chosen, and the
    // sub ledger only if that account keeps one. The controls are disabled, not emptied, so their
    // values return when the account does.
    if (sold) {
        const bool proceeds = ODCPERKIR3KODE->VALUEID() > 0;
        const bool subled = proceeds && ODCPERKIR3KODE->ODBPERKIR().LSUBLEDGER;
        for (CONTROL* c : std::initializer_list<CONTROL*>{ODCPERKIR3SLTEXT, ODCPERKIR3SL, ODCPERKIR3SLNAMA})
            subled ? c->ENABLE() : c->DISABLE();
        for (CONTROL* c : std::initializer_list<CONTROL*>{ODCMATAUANG, ODCNILAI, ODCNILAI3, ODCKURS, ODCKURSTEXT,
                                                          ODCNILAI3TEXT})
            proceeds ? c->ENABLE() : c->DISABLE();
    }
    for (CONTROL* c : std::initializer_list<CONTROL*>{ODCTGLOUTTEXT, ODCTGLOUT, ODCTGLOUTEX, ODCOUTKETERANGANTEXT,
                                                      ODCOUTKETERANGAN})
        c->SHOWORHIDE(out);
    // The company's account for damaged or missing assets, when none is chosen yet.
    std::string typed = ODCPERKIR2KODE->TEXTVALUE();
    // Spaces and dots are dropped because an account field can hold just its separators: " .  "
    // becomes empty, while "1.20" becomes "120" and counts as typed.
    typed.erase(std::remove_if(typed.begin(), typed.end(), [](char ch) { return ch == ' ' || ch == '.'; }), typed.end());
    // The default is filled in only when no account is set, nothing is half typed and the field is
    // open. It therefore never replaces the user's input or changes a locked sale or write-off.
    if ((sold || out) && ODCPERKIR2KODE->VALUEID() == 0 && typed.empty() && !ODCPERKIR2KODE->READONLY())
        if (DBKONTRO* k = dbkontro_current(); k && k->DWPERBEBANAT != 0)
            ODCPERKIR2KODE->VALUE(sle::SleValue(rt::Decimal(static_cast<long long>(k->DWPERBEBANAT))));
    // The first empty field ends the check, in the order code, name, price, date, so the status
    // bar names one thing at a time. Filling it leads to the next message or enables the save
    // button.
    if (rt::alltrim(ODCKODE->CURRENTTEXTEX()).empty()) return STATUSERROR(fe_say("Kode belum diisi !", "Empty Code !"));
    if (rt::alltrim(ODCNAMA->CURRENTTEXTEX()).empty()) return STATUSERROR(fe_say("Nama belum diisi !", "Empty Name !"));
    if (ODCNILAIBELI->VALUE().number().is_zero())
        return STATUSERROR(fe_say("Nilai Beli belum diisi !", "Empty Buying Price !"));
    if (ODCTGLBELI->VALUE().date().empty())
        return STATUSERROR(fe_say("Tanggal Beli belum diisi !", "Empty Buying Date !"));
    STATUSBARINFOTEXT(" ");
    OCCBUTTONSIMPAN->ENABLE();
}

void WINAKTIVATETAPE::CHECKMATAUANG() {
    if (ODCNILAI->ISCONTROLOK()) ODCNILAI->CHECKMATAUANG();
}

// Reacts on each keystroke, but only in fields that CHECKSTATE tests for being empty, so that the
// save button follows the typing.
void WINAKTIVATETAPE::EVENT_EDITCHANGE(int controlId) {
    if (!SHOWN() || ENDDIALOG() || LBUTTONRESET) return;
    if (controlId == IDF_KODE || controlId == IDF_NAMA || controlId == IDF_NILAIBELI) CHECKSTATE();
}

// Dates are checked when the field is left and not while typing, because a half-typed date is not
// yet a usable value.
void WINAKTIVATETAPE::EVENT_EDITKILLFOCUS(int controlId) {
    if (!SHOWN() || ENDDIALOG() || LBUTTONRESET) return;
    if (controlId == IDF_TGLBELI || controlId == IDF_TGLJUAL || controlId == IDF_TGLOUT) CHECKSTATE();
}

void WINAKTIVATETAPE::EVENT_COMBOBOX(int controlId) {
    if (!SHOWN() || ENDDIALOG() || LBUTTONRESET) return;
    if (controlId == IDF_STATUS) CHECKSTATE();
    if (controlId == IDF_MATAUANG) CHECKMATAUANG();
}

// Follows a change in one of the account fields. During a reset only the proceeds account is
// handled, because its sub-ledger field and the lock on the currency must fit the loaded account.
// Overwriting the currency is skipped then, as load_values sets the record's own.
void WINAKTIVATETAPE::ASSIGNPERKIRAAN(int controlId) {
    if (LBUTTONRESET && controlId != IDF_PERKIR3KODE) return;
    if (!LBUTTONRESET) CHECKSTATE();
    if (controlId != IDF_PERKIR3KODE) return;
    const DBPERKIR& p = ODCPERKIR3KODE->ODBPERKIR();
    if (p.LSUBLEDGER) ODCPERKIR3SL->PERKIRID(ODCPERKIR3KODE->VALUEID());
    if (!LBUTTONRESET) {
        // In a changed record a multi-currency account keeps the currency already chosen. A new
        // entry, or an account with one currency, takes over the account's currency, provided that
        // it has one.
        const bool keep = !newData_ && ODCPERKIR3KODE->MULTICUR();
        if (!keep && ODCPERKIR3KODE->VALUEMUID() > 0) ODCMATAUANG->VALUE(Value(double(ODCPERKIR3KODE->VALUEMUID())));
    }
    // The currency can be chosen only for a multi-currency account. It also stays locked while the
    // account field is locked, so that a sale of another month is not opened again here.
    ODCMATAUANG->READONLY(!ODCPERKIR3KODE->MULTICUR() || ODCPERKIR3KODE->READONLY());
    CHECKMATAUANG();
}

void WINAKTIVATETAPE::ASSIGNSUBLEDGER(int controlId) {
    if (controlId == IDF_PERKIR3SL && !LBUTTONRESET) CHECKSTATE();
}

// Copies the fields into one plain structure, so that the save works on fixed values and not on
// live controls. Fields hidden or disabled by CHECKSTATE are read as well, which is why the status
// travels along to tell which of them matter.
assets::AssetEntry WINAKTIVATETAPE::ENTRY() const {
    assets::AssetEntry e;
    e.status = STATUS();
    // A negative number means no usable choice and becomes 0. Cast directly to an unsigned type,
    // -1 would turn into 4294967295.
    e.divisiId = static_cast<uint32_t>(std::max(0, ODCDIVISI->DIVISI()));
    e.pcoctrId = static_cast<uint32_t>(std::max(0, fe_int(ODCPROFITCOST->VALUEEX())));
    e.tglBeli = ODCTGLBELI->VALUE().date();
    e.tglJual = ODCTGLJUAL->VALUE().date();
    e.tglOut = ODCTGLOUT->VALUE().date();
    e.perkir2 = ODCPERKIR2KODE->VALUEID();
    e.perkir3 = ODCPERKIR3KODE->VALUEID();
    e.perkir3Subledger = e.perkir3 > 0 && ODCPERKIR3KODE->ODBPERKIR().LSUBLEDGER;
    e.subled3 = ODCPERKIR3SL->VALUEID();
    e.mauangId = static_cast<uint16_t>(std::max(0, fe_int(ODCMATAUANG->VALUE())));
    e.nilai = ODCNILAI->VALUE().number();
    e.nilai3 = ODCNILAI3->VALUE().number();
    e.kode = rt::alltrim(ODCKODE->CURRENTTEXTEX());
    e.nama = rt::alltrim(ODCNAMA->CURRENTTEXTEX());
    e.beliDari = rt::alltrim(ODCBELIDARI->TEXTVALUE());
    e.jualKpd = rt::alltrim(ODCJUALKEPADA->TEXTVALUE());
    e.outKet = rt::alltrim(ODCOUTKETERANGAN->TEXTVALUE());
    e.catatan = rt::alltrim(ODCCATATAN->TEXTVALUE());
    e.nilaiBeli = ODCNILAIBELI->VALUE().number();
    e.mtdSusut = fe_int(ODCMETODESUSUT->VALUE());
    e.nilSusut = ODCNILAISUSUT->VALUE().number();
    e.usiaSusut = fe_int(ODCUSIASUSUT->VALUE());
    return e;
}

// Translates the control name carried by a save problem into the control itself. The names must
// match those used by the asset store exactly; an unlisted name gives nullptr, and the problem is
// then reported without a control.
CONTROL* WINAKTIVATETAPE::FOCUSCONTROL(const std::string& name) const {
    const std::pair<const char*, CONTROL*> named[] = {
        {"ODCKODE", ODCKODE},       {"ODCNAMA", ODCNAMA},           {"ODCNILAIBELI", ODCNILAIBELI},
        {"ODCTGLBELI", ODCTGLBELI}, {"ODCTGLJUAL", ODCTGLJUAL},     {"ODCTGLOUT", ODCTGLOUT},
        {"ODCPERKIR2KODE", ODCPERKIR2KODE}, {"ODCNILAI", ODCNILAI}, {"ODCPERKIR3SL", ODCPERKIR3SL}};
    for (const auto& [n, c] : named)
        if (name == n) return c;
    return nullptr;
}

// Returns true only when the record was written. A refusal shows all its problems in one message
// and leaves the window open with the input intact; any other failure ends without a message from
// here.
bool WINAKTIVATETAPE::BUTTONSIMPANEX() {
    const assets::AssetEntry e = ENTRY();
    // A purchase before the active month: the month close books the depreciation of the
    // earlier months of this book year as a catch-up in this month; earlier years it never books.
    if (newData_ && !e.tglBeli.empty() && e.tglBeli < AKTIFBOM())
        BOXINFO(this, "Info",
                fe_say("Tanggal Beli sebelum bulan aktif: penyusutan bulan-bulan sebelumnya dalam tahun buku ini "
                       "dijurnal sekaligus pada jurnal penyusutan (#DEPR) bulan aktif; penyusutan tahun buku "
                       "sebelumnya tidak dijurnal !",
                       "The buying date lies before the active month: the depreciation of the earlier months of "
                       "this book year is booked at once in the active month's depreciation journal (#DEPR); "
                       "depreciation of earlier book years is not booked !"));
    // Record number 0 asks for a new record. A change passes the number remembered by the last
    // reset, not the alias's present position.
    const assets::AktttpSaveResult r =
        assets::AKTTTPSAVE(this, CAKTTTP, e, DWPERKIRID, newData_ ? 0 : NEDITRECNO);
    if (r.status == assets::AktttpSave::REFUSED) {
        ERRORMESS collector(this);
        for (const assets::AssetProblem& p : r.problems) collector.ADDMESSAGE(p.text, true, FOCUSCONTROL(p.control));
        collector.SHOWMESSAGE();
        return false;
    }
    if (r.status != assets::AktttpSave::SAVED) return false;
    // The grid row of the saved record, found by its record number.
    if (tab_) tab_->FILLRECORD(r.recno);
    // After adding, the window stays open and the reset proposes the code following the one just
    // saved. After a change it closes with result 1.
    if (newData_) {
        BUTTONRESET();
    } else {
        ENDDIALOG(1);
    }
    return true;
}

// Shared by the button and F12. saving_ is tested first and then held by the guard until the
// method ends, because the message boxes shown during a save let further key presses through and a
// second save must not start inside the first.
void WINAKTIVATETAPE::BUTTONSIMPAN() {
    if (!entry_save_may_start(*this, saving_, LBUTTONRESET, *OCCBUTTONSIMPAN)) return;
    EntrySaving saving(saving_);
    WaitPointer wait;
    BUTTONSIMPANEX();
}

// Takes another asset's data as a template for a new one and does nothing while a record is being
// changed. The code already in the field is kept, since the copy must not carry the code of its
// source.
void WINAKTIVATETAPE::SELECTCOPY(uint32_t recno) {
    if (!newData_) return;
    WorkArea* a = kvset::area(CAKTTTP);
    if (!a) return;
    // The page's grid works on the same alias, so its position is noted here and restored once the
    // fields are filled.
    const uint32_t keep = a->recno();
    {
        ALIASSELECT sel(CAKTTTP);
        if (!VOGOTO(recno, false)) return;
    }
    // Set only after the record was reached, so the early return above cannot leave the event
    // handlers switched off.
    LBUTTONRESET = true;
    const std::string code = ODCKODE->CURRENTTEXTEX();
    ODCDIVISI->VALUE(Value(kvset::num(*a, "DIVISI_ID")));
    ODCSTATUSAT->VALUE(Value(double(assets::aktttp_status(kvset::date(*a, "TGL_JUAL"), kvset::date(*a, "TGL_OUT")))));
    ODCMETODESUSUT->VALUE(Value(kvset::num(*a, "MTD_SUSUT")));
    ODCNILAISUSUT->VALUE(sle::SleValue(kvset::dec(*a, "NIL_SUSUT")));
    ODCUSIASUSUT->VALUE(Value(kvset::num(*a, "USIA_SUSUT")));
    ODCTGLBELI->VALUE(sle::SleValue(kvset::date(*a, "TGL_BELI")));
    for (_SLETANGGAL* d : {ODCTGLJUAL, ODCTGLOUT}) d->SLERANGE(std::nullopt);
    load_values(true);
    ODCKODE->VALUENOEVENT(sle::SleValue(code));
    LBUTTONRESET = false;
    {
        ALIASSELECT sel(CAKTTTP);
        VOGOTO(keep, true);
    }
    CHECKSTATE();
}

// Switches the window to changing the given record. If it cannot be reached or locked, a window
// opened for a change closes with result 0, while one opened for adding goes back to a blank new
// entry.
void WINAKTIVATETAPE::SELECTKOREKSI(uint32_t recno) {
    // Releases the locks from a record opened earlier in this window, which would otherwise stay
    // blocked for other users while this one is edited.
    TABLEUNLOCKALL();
    bool locked = false;
    {
        ALIASSELECT sel(CAKTTTP);
        // The order matters: the lock applies to the current record, so it is tried only after the
        // move succeeded. BUTTONRESET then loads and remembers that same record.
        locked = sel.ok() && VOGOTO(recno, true) && CHECKRLOCK(this, true);
    }
    if (locked) {
        newData_ = false;
        BUTTONRESET();
        return;
    }
    newData_ = true;
    if (LTUTUPWIN) ENDDIALOG(0);
    else BUTTONRESET();
}

const CONTROL* WINAKTIVATETAPE::SAVEBUTTON() const { return OCCBUTTONSIMPAN; }

// Also works when the alias is no longer open: the selection fails and there is nothing to unlock.
void WINAKTIVATETAPE::TABLEUNLOCKALL() {
    ALIASSELECT sel(CAKTTTP);
    if (sel.ok()) VOUNLOCKDB();
}

// F12 saves from any field. The key is used up even when saving is not possible, so the base class
// does not act on it.
bool WINAKTIVATETAPE::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && wParam == vk::F12) {
        if (!LBUTTONRESET && OCCBUTTONSIMPAN->ISENABLE()) {
            // Moving the focus first makes the field being edited finish its input, as a mouse
            // click on the button would. Leaving a date field can run CHECKSTATE and disable the
            // button, which BUTTONSIMPAN takes into account because it is handed the button again.
            OCCBUTTONSIMPAN->SETFOCUS();
            BUTTONSIMPAN();
        }
        return true;
    }
    return _DWEDIT::CHECKKEYEVENT(message, wParam, lParam);
}
