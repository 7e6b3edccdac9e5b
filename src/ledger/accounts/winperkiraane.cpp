/*
 * Runs two dialogs: an editor for one ledger account and a grid for that account's sub-ledger
 * rows. In the editor, INIT creates the controls, POSTINIT fills the lists and BUTTONRESET then
 * blanks the fields or loads the account its work area stands on. CHECKSTATE feeds the account's
 * type, currency and header or detail choice to ACCOUNTSTATEOF and switches the controls by the
 * answer. The grid window works on the editor's own OBSUBLEDGER vector by reference and writes no
 * table; the rows go to ACCOUNTSAVE together with the form when the editor saves.
 */
#include "ledger/accounts/winperkiraane.h"

#include <QLineEdit>

#include "shell/utilwindows.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/list/combobox.h"
#include "gui/list/domain_combos.h"
#include "gui/grid/grid_columns.h"
#include "ledger/accounts/account_usage.h"
#include "ledger/accounts/chart_locks.h"
#include "ledger/accounts/winperkiraan.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// The named controls run from 100 to 122. Captions and the read-only link fields take running
// numbers from IDE_LABEL (200) upwards, so a new name before IDE_LABEL does not collide with them
// while the named ones stay below 200.
enum {
    IDE_GROUPKODETEXT = 100, IDE_RBHEADER, IDE_RBDETAIL, IDE_SPT, IDE_ID, IDE_GROUPKODE, IDE_KODE, IDE_NILAIDEBET,
    IDE_GOLONGAN, IDE_PROFITCOST, IDE_NAMA1, IDE_NAMA2, IDE_MATAUANG, IDE_MULTI, IDE_TARIK, IDE_FISKAL,
    IDE_SUBLEDGER, IDE_GROUPBOX3, IDE_KODEAWAL, IDE_KODEAKHIR, IDE_CATATAN, IDE_SIMPAN, IDE_TUTUP, IDE_LABEL = 200
};

void enable_if(CONTROL* c, bool on) {
    if (c) on ? c->ENABLE() : c->DISABLE();
}

std::string edit_text(const SINGLELINEEDIT* e) { return e ? e->TEXTVALUE() : std::string(); }

// Works only on a control backed by a QLineEdit; other kinds are left without a limit. Qt also
// cuts text set by the program to this length, not just typed text.
void limit(SINGLELINEEDIT* e, int n) {
    if (auto* le = qobject_cast<QLineEdit*>(e->qwidget())) le->setMaxLength(n);
}

// Falls back to `deflt` when the table is not open or gives no positive width for the field, so a
// limit of 0, which would block typing, cannot come from here.
int field_width(const std::string& alias, const char* field, int deflt) {
    WorkArea* a = kvset::area(alias);
    const int n = a ? kvset::field_len(*a, field) : 0;
    return n > 0 ? n : deflt;
}

// The position in this list is the value saved in the field SPT1721V: 0 is "---", 4 is "BIAYA
// SEWA". Inserting or reordering entries would change the meaning of accounts already stored.
// POSTINIT loops over indexes 0 to 10, so a longer list needs that bound raised too.
const char* const kSpt[] = {"---",
                            "GAJI, UPAH, BONUS, GRATIFIKASI, HONORARIUM, TUNJANGAN HARI RAYA, DLL",
                            "BIAYA TRANSPORTASI",
                            "BIAYA PENYUSUTAN DAN AMORTISASI",
                            "BIAYA SEWA",
                            "BIAYA BUNGA PINJAMAN",
                            "BIAYA SEHUBUNGAN DENGAN JASA",
                            "BIAYA PIUTANG TAK TERTAGIH",
                            "BIAYA ROYALTI",
                            "BIAYA PEMASARAN/PROMOSI",
                            "BIAYA LAINNYA"};

}  // namespace

WINPERKIRAANE::WINPERKIRAANE(WINDOW* owner, bool newData, int group)
    : _DWEDIT(owner, "WinPerkiraanE", newData), NEWDATA(newData), WPERKIRGROUP(static_cast<uint16_t>(group)) {
    // Only a chart window can name its own aliases; with any other owner the editor uses the two
    // fixed names. Every later table access goes through CPERKIR and CSUBLED, so they must be set
    // before POSTINIT.
    if (auto* chart = dynamic_cast<WINPERKIRAAN*>(owner)) {
        CPERKIR = chart->ALIASPERKIR();
        CSUBLED = chart->ALIASSUBLED();
    } else {
        CPERKIR = "G_PERKIR";
        CSUBLED = "G_SUBLED";
    }
}

WINPERKIRAANE::~WINPERKIRAANE() = default;

void WINPERKIRAANE::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Chart Of Account" : "Kode Perkiraan");
    SIZE(dlu(0, 0, 330, 262).size());
    int label = IDE_LABEL;
    // Each call uses up one number from `label`, which the link fields below go on counting.
    auto text = [&](int x, int y, int w, const std::string& t) { return new FIXEDTEXT(this, label++, dlu(x, y, w, 10), t); };
    GROUPKODETEXT = new FIXEDTEXT(this, IDE_GROUPKODETEXT, dlu(6, 4, 318, 12));
    RBHEADER = new RADIOBUTTON(this, IDE_RBHEADER, dlu(6, 20, 50, 12), "Header");
    RBDETAIL = new RADIOBUTTON(this, IDE_RBDETAIL, dlu(60, 20, 50, 12), "Detail");
    text(150, 22, 50, "SPT 1721-V :");
    SPT1721V = new _COMBOBOX(this, IDE_SPT, dlu(200, 20, 124, 12), "SPT1721V");
    text(6, 38, 30, "ID :");
    ID = new SINGLELINEEDIT(this, IDE_ID, dlu(40, 36, 40, 12));
    ID->READONLY(true);
    text(90, 38, 30, "#Acc :");
    GROUPKODE = new SINGLELINEEDIT(this, IDE_GROUPKODE, dlu(120, 36, 12, 12));
    GROUPKODE->READONLY(true);
    KODE = new SINGLELINEEDIT(this, IDE_KODE, dlu(134, 36, 36, 12));
    KODE->NAMESYM("KODE");
    NILAIDEBET = new CHECKBOX(this, IDE_NILAIDEBET, dlu(180, 36, 144, 12),
                              en ? "Account Debet Values" : "Kode Perkiraan Nilai Debet");
    text(6, 54, 30, en ? "Group :" : "Gol :");
    GOLONGAN = new _CBGOLPERKIRAAN(this, IDE_GOLONGAN, dlu(40, 52, 110, 12), "GOLONGAN");
    text(160, 54, 30, "P/C :");
    PROFITCOST = new _COMBOBOX(this, IDE_PROFITCOST, dlu(190, 52, 134, 12), "PROFITCOST");
    // These captions keep their places and change their wording, while the two name fields swap
    // rows with the language. In English NAMA2 therefore stands beside "Name :" and NAMA1 beside
    // "Ind :".
    NAMA1TEXT = text(6, 70, 40, en ? "Name :" : "Nama :");
    NAMA2TEXT = text(6, 86, 40, en ? "\xBB Ind :" : "\xBB Eng :");
    // The name of the current language stands on the first line.
    NAMA1 = new SINGLELINEEDIT(this, IDE_NAMA1, dlu(50, en ? 84 : 68, 274, 12));
    NAMA1->NAMESYM("NAMA1");
    NAMA2 = new SINGLELINEEDIT(this, IDE_NAMA2, dlu(50, en ? 68 : 84, 274, 12));
    NAMA2->NAMESYM("NAMA2");
    text(6, 102, 40, en ? "CUR :" : "M.U. :");
    MATAUANG = new _CBMATAUANG(this, IDE_MATAUANG, dlu(50, 100, 60, 12), "MATAUANG");
    MULTICURRENCY = new CHECKBOX(this, IDE_MULTI, dlu(116, 100, 66, 12), "Multi Currency");
    TARIKKURS = new CHECKBOX(this, IDE_TARIK, dlu(184, 100, 140, 12),
                             en ? "Auto Calculate Different Rate" : "Tarik Selisih Kurs");
    KOREKSIFISKALTEXT = text(6, 118, 70, en ? "Tax Corrective :" : "Koreksi Fiskal :");
    KOREKSIFISKAL = new _SINGLELINEEDIT(this, IDE_FISKAL, dlu(80, 116, 50, 12), ws::ES_RIGHT);
    KOREKSIFISKAL->NAMESYM("KOREKSIFISKAL");
    KOREKSIFISKAL->PICTURE("999.99");
    KOREKSIFISKAL->VALUE(sle::SleValue(rt::Decimal(0)));
    BUTTONSUBLEDGER_ = new _PUSHBUTTON(this, IDE_SUBLEDGER, dlu(200, 116, 124, 14), "Punya Sub Ledger");
    BUTTONSUBLEDGER_->NAMESYM("BUTTONSUBLEDGER");
    GROUPBOX3 = new GROUPBOX(this, IDE_GROUPBOX3, dlu(6, 134, 318, 50));
    // The link fields: code, the account's currency and its name (or the refusal).
    auto link = [&](int y, FIXEDTEXT*& caption, _SLEKODEPERENTRY*& code, _SINGLELINEEDIT*& mu,
                    _SINGLELINEEDIT*& name, int id, const char* symbol) {
        caption = text(12, y + 2, 40, "...");
        code = new _SLEKODEPERENTRY(this, id, dlu(54, y, 40, 12));
        code->NAMESYM(symbol);
        mu = new _SINGLELINEEDIT(this, label++, dlu(98, y, 28, 12));
        name = new _SINGLELINEEDIT(this, label++, dlu(130, y, 188, 12));
        mu->READONLY(true);
        name->READONLY(true);
        code->SLEMU = mu;
        code->SLENAMA = name;
    };
    link(146, AWALTEXT, KODEAWAL, MUAWAL, NAMAAWAL, IDE_KODEAWAL, "KODEAWAL");
    link(164, AKHIRTEXT, KODEAKHIR, MUAKHIR, NAMAAKHIR, IDE_KODEAKHIR, "KODEAKHIR");
    text(6, 192, 40, "Note :");
    CATATAN = new SINGLELINEEDIT(this, IDE_CATATAN, dlu(50, 190, 274, 12));
    BUTTONSIMPAN_ = new _PBSAVE1(this, IDE_SIMPAN, dlu(200, 236, 60, 20));
    BUTTONSIMPAN_->NAMESYM("BUTTONSIMPAN");
    BUTTONTUTUP_ = new _PBCLOSE1(this, IDE_TUTUP, dlu(264, 236, 60, 20));
    BUTTONTUTUP_->NAMESYM("BUTTONTUTUP");
    BUTTONSIMPAN_->CAPTION({});
    BUTTONTUTUP_->CAPTION({});
    // The names registered here match the NAMESYM given to the two buttons above.
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONSUBLEDGER", [this] { BUTTONSUBLEDGER(); });
}

// The order matters: lists are filled and lengths set before BUTTONRESET selects values and loads
// texts into them.
void WINPERKIRAANE::POSTINIT() {
    for (int i = 0; i <= 10; ++i) SPT1721V->ADDITEM(kSpt[i], Value(i));
    // The first character of the group's code has its own read-only field, and KODE holds only
    // what follows it. BUTTONRESET splits a stored code the same way.
    GROUPKODE->TEXTVALUE(PERKIR_GROUPKODEEX(WPERKIRGROUP).substr(0, 1));
    GROUPKODETEXT->CAPTION(PERKIR_GROUPKODEEX(WPERKIRGROUP) + "   " + PERKIR_GROUPTEXTEX(WPERKIRGROUP));
    GOLONGAN->GROUPPERKIRAAN(WPERKIRGROUP);
    PROFITCOST->ADDITEM("---", Value(0));
    if (WorkArea* pc = kvset::area("G_PCOCTR")) {
        AREASPOT spot("G_PCOCTR");
        // Ordered by the name in the current language, the same name the items show, so the list
        // reads alphabetically.
        kvset::set_order(*pc, kv::english() ? "NAMA_ENG" : "NAMA");
        // Rows with a blank KODE are left out. An item's value is the record's ID, which is what
        // BUTTONRESET looks for when it sets PCOCTR_ID. When the table is not open, only "---"
        // with value 0 is offered.
        for (pc->goTop(); !pc->eof(); pc->skip(1))
            if (!kvset::trimmed(*pc, "KODE").empty())
                PROFITCOST->ADDITEM(kvset::trimmed(*pc, "KODE") + " " + kvset::trimmed(*pc, kv::english() ? "NAMA_ENG" : "NAMA"),
                                    Value(kvset::num(*pc, "ID")));
    }
    // BUTTONRESET sets this list only for an existing account. A new account starts from this 0,
    // and after a save the next new one keeps the last choice; the same holds for the header and
    // detail buttons and TARIKKURS below.
    PROFITCOST->VALUE(Value(0));
    // One less than the table's width because the group's character is kept apart: a field of 5
    // leaves 4 characters to type.
    limit(KODE, field_width(CPERKIR, "KODE", 5) - 1);
    limit(NAMA1, field_width(CPERKIR, "NAMA", 50));
    limit(NAMA2, field_width(CPERKIR, "NAMA_ENG", 50));
    // the note takes the whole field, as wide as the table defines it
    limit(CATATAN, field_width(CPERKIR, "CATATAN", 100));
    RBHEADER->PRESSED(false);
    RBDETAIL->PRESSED(true);
    TARIKKURS->CHECKED(true);
    if (PERKIR_NERACAEX(WPERKIRGROUP)) {
        KOREKSIFISKALTEXT->HIDE();
        KOREKSIFISKAL->HIDE();
    }
    BUTTONRESET();
    _DWEDIT::POSTINIT();
    TAKESHOWN();
    KODE->SETFOCUS();
}

// VOUNLOCKDB is given no alias, so each table has to be selected while it runs. An alias that
// cannot be selected is passed over and the other one is still unlocked.
void WINPERKIRAANE::TABLEUNLOCKALL() {
    for (const std::string& alias : {CPERKIR, CSUBLED}) {
        ALIASSELECT sel(alias);
        if (sel.ok()) VOUNLOCKDB();
    }
}

// Runs once from POSTINIT and again after each saved new account, so it must clear whatever the
// previous account left behind, the sub-ledger rows and USED included.
void WINPERKIRAANE::BUTTONRESET() {
    OBSUBLEDGER.clear();
    USED = false;
    WorkArea* a = kvset::area(CPERKIR);
    // Remembers the record number at load time for FORM; 0 means there is no existing record.
    // Later moves of the work area do not change which record the form names.
    EDITRECNO = (!NEWDATA && a && !a->eof()) ? a->recno() : 0;
    // A closed table or one standing at its end is treated like a new account, so the fields are
    // blanked instead of read from no record.
    if (NEWDATA || !a || a->eof()) {
        ID->TEXTVALUE("???");
        SPT1721V->VALUE(Value(0));
        KODE->TEXTVALUE("");
        NAMA1->TEXTVALUE("");
        NAMA2->TEXTVALUE("");
        const DBKONTRO* k = dbkontro_current();
        // Groups 1 to 8 take their debit default from the settings, whose array counts from 0:
        // group 3 reads AHEADERDEBET[2]. Without settings, or for a group outside that range,
        // PERKIR_GROUPDEBETEX decides. The test comes before the subtraction, so the index stays
        // within 0 to 7.
        NILAIDEBET->CHECKED(k && WPERKIRGROUP >= 1 && WPERKIRGROUP <= 8 ? k->AHEADERDEBET[WPERKIRGROUP - 1]
                                                                         : PERKIR_GROUPDEBETEX(WPERKIRGROUP));
        MATAUANG->VALUE(Value(1));
        MULTICURRENCY->CHECKED(false);
        KOREKSIFISKAL->VALUE(sle::SleValue(rt::Decimal(0)));
        CATATAN->TEXTVALUE("");
        KODEAWAL->VALUE(sle::SleValue(std::string()));
        KODEAKHIR->VALUE(sle::SleValue(std::string()));
    } else {
        const uint32_t id = static_cast<uint32_t>(kvset::num(*a, "ID"));
        ID->TEXTVALUE(std::to_string(id));
        const bool header = kvset::logical(*a, "HEADER");
        RBHEADER->PRESSED(header);
        RBDETAIL->PRESSED(!header);
        SPT1721V->VALUE(Value(kvset::num(*a, "SPT1721V")));
        const std::string kode = kvset::str(*a, "KODE");
        // Drops the group's character and the padding: "1101 " gives "101". A code of one
        // character or none gives an empty field, as substr(1) is used only when there is
        // something after the first.
        KODE->TEXTVALUE(kode.size() > 1 ? rt::rtrim(kode.substr(1)) : std::string());
        NAMA1->TEXTVALUE(kvset::trimmed(*a, "NAMA"));
        NAMA2->TEXTVALUE(kvset::trimmed(*a, "NAMA_ENG"));
        NILAIDEBET->CHECKED(kvset::logical(*a, "DEBET"));
        GOLONGAN->VALUE(Value(kvset::num(*a, "GOLONGAN")));
        MATAUANG->VALUE(Value(kvset::num(*a, "MAUANG_ID")));
        MULTICURRENCY->CHECKED(kvset::logical(*a, "MULTI_CUR"));
        TARIKKURS->CHECKED(kvset::logical(*a, "TARIK_KURS"));
        KOREKSIFISKAL->VALUE(sle::SleValue(kvset::dec(*a, "KOR_FISKAL")));
        CATATAN->TEXTVALUE(kvset::trimmed(*a, "CATATAN"));
        PROFITCOST->VALUE(Value(kvset::num(*a, "PCOCTR_ID")));
        const uint32_t l1 = static_cast<uint32_t>(kvset::num(*a, "PERKIR_1"));
        const uint32_t l2 = static_cast<uint32_t>(kvset::num(*a, "PERKIR_2"));
        // the code fields look the accounts up by their IDs
        KODEAWAL->VALUE(sle::SleValue(static_cast<long long>(l1)));
        KODEAKHIR->VALUE(sle::SleValue(static_cast<long long>(l2)));
        // Once an account is in use, its header or detail kind and its currency are locked here.
        USED = PERKIRUSED(id);
        if (USED) {
            RBHEADER->DISABLE();
            RBDETAIL->DISABLE();
            MATAUANG->DISABLE();
            MULTICURRENCY->DISABLE();
            // A used account of type GOL_PERSEDIAAN keeps that type, so the list is disabled.
            // Another type leaves the list open, and it is the list itself that is adjusted. This
            // must follow the setting of GOLONGAN above, since the test reads the control and not
            // the record.
            if (static_cast<uint16_t>(GOLONGAN->VALUE().number()) == GOL_PERSEDIAAN)
                GOLONGAN->DISABLE();
            else
                GOLONGAN->HAPUSGOLONGANPERSEDIAAN();
        }
        AREASPOT spot(CSUBLED);
        OBSUBLEDGER = SUBLEDGERLOAD(CSUBLED, id);
    }
    lastNama1_ = edit_text(NAMA1);
    // Both are called directly, because the event handlers return at once until POSTINITED is set
    // and would not react to the values loaded during the first reset.
    CHECKSTATESUBLEDGER();
    CHECKSTATE();
}

// Reads the controls and not the record, so the answer follows unsaved changes. A header never
// qualifies, whatever its type.
bool WINPERKIRAANE::ISALLOWSUBLEDGER() const {
    return RBDETAIL->PRESSED() && static_cast<uint16_t>(GOLONGAN->VALUE().number()) == GOL_PIUTANG;
}

// Collects the input, lets ACCOUNTSTATEOF decide and then applies the result, so it can be called
// again after any change. Apart from the currency of GOL_PERSEDIAAN and the locks of a used
// account, the decisions are not made here.
void WINPERKIRAANE::CHECKSTATE() {
    ACCOUNTSTATEIN in;
    in.group = WPERKIRGROUP;
    in.detail = RBDETAIL->PRESSED();
    in.type = static_cast<uint16_t>(GOLONGAN->VALUE().number());
    // Setting the currency tells this window again: only a change is set, so the
    // notice finds the currency already right and ends there.
    if (in.type == GOL_PERSEDIAAN && MATAUANG->VALUE().number() != 1) MATAUANG->VALUE(Value(1));
    // Read after the currency may have been set to 1 above, so the rules see the final value.
    in.currency = static_cast<uint16_t>(MATAUANG->VALUE().number());
    in.used = USED;
    in.typeCount = static_cast<size_t>(GOLONGAN->ITEMCOUNT());
    // Both have to hold: the currency table is open and IS_MULTICUR answers yes. FORM builds the
    // same value, so the save judges by what the window showed.
    in.multiCurrencyTable = kvset::area("G_MAUANG") && IS_MULTICUR();
    const ACCOUNTSTATE s = ACCOUNTSTATEOF(in);
    enable_if(BUTTONSUBLEDGER_, s.subledgerEnabled);
    enable_if(PROFITCOST, s.pcoctrEnabled);
    GROUPBOX3->CAPTION(s.linkCaption);
    AWALTEXT->CAPTION(s.firstLinkText);
    AKHIRTEXT->CAPTION(s.secondLinkText);
    for (CONTROL* c : std::initializer_list<CONTROL*>{GROUPBOX3, AWALTEXT, KODEAWAL, MUAWAL, NAMAAWAL, AKHIRTEXT,
                                                      KODEAKHIR, MUAKHIR, NAMAAKHIR})
        enable_if(c, s.linksEnabled);
    // Comes after the controls are switched. When the links are disabled it does nothing, and the
    // fields keep the groups and currencies of the earlier type until links are enabled again.
    linkRules(s);
    if (s.clearMultiCurrency) MULTICURRENCY->CHECKED(false);
    // USED is tested again because enabling by the state alone would undo the lock BUTTONRESET
    // set.
    enable_if(MULTICURRENCY, s.multiCurrencyEnabled && !USED);
    enable_if(TARIKKURS, s.rateDifferenceEnabled);
    enable_if(SPT1721V, s.detailControlsEnabled);
    enable_if(NILAIDEBET, s.detailControlsEnabled);
    // A used account of type GOL_PERSEDIAAN is skipped entirely, so its type list stays disabled
    // as BUTTONRESET left it.
    if (!(USED && in.type == GOL_PERSEDIAAN)) enable_if(GOLONGAN, s.typeEnabled);
    enable_if(MATAUANG, s.currencyEnabled && !s.currencyReadOnly);
}

// Shows the count in brackets only when it is above 0: three rows give "Punya Sub Ledger (3)",
// none gives the plain text. The count is told whether the account may have sub ledgers at all, so
// it has to be refreshed when the type or the kind changes.
void WINPERKIRAANE::CHECKSTATESUBLEDGER() {
    const size_t n = SUBLEDGERCOUNT(OBSUBLEDGER, ISALLOWSUBLEDGER());
    const bool en = kv::english();
    std::string caption = en ? "Has Sub Ledger" : "Punya Sub Ledger";
    if (n > 0) caption += " (" + std::to_string(n) + ")";
    BUTTONSUBLEDGER_->CAPTION(caption);
}

// Only the type and the currency feed the state; the profit and cost centre and SPT lists are
// simply read at save time.
void WINPERKIRAANE::EVENT_COMBOBOX(int controlId) {
    if (!POSTINITED) return;
    if (controlId == IDE_GOLONGAN || controlId == IDE_MATAUANG) {
        CHECKSTATE();
        CHECKSTATESUBLEDGER();
    }
}

void WINPERKIRAANE::EVENT_RADIOBUTTON(int controlId) {
    if (!POSTINITED) return;
    if (controlId == IDE_RBHEADER || controlId == IDE_RBDETAIL) {
        // Both buttons are set from the one that was clicked, so exactly one is pressed when
        // CHECKSTATE reads RBDETAIL.
        RBHEADER->PRESSED(controlId == IDE_RBHEADER);
        RBDETAIL->PRESSED(controlId == IDE_RBDETAIL);
        CHECKSTATE();
        CHECKSTATESUBLEDGER();
    }
}

// No check box is an input of CHECKSTATE; their values are read in FORM.
void WINPERKIRAANE::EVENT_CHECKBOX(int) {}

void WINPERKIRAANE::EVENT_EDITCHANGE(int controlId) {
    if (!POSTINITED) return;
    // The name of the current language feeds the other one while that one is empty
    // or still holds what the first held.
    const bool en = kv::english();
    SINGLELINEEDIT* from = en ? NAMA2 : NAMA1;
    SINGLELINEEDIT* to = en ? NAMA1 : NAMA2;
    // Changes of the other name end here, including the one made by the copy below, so copying
    // does not set off a further round.
    if (controlId != (en ? IDE_NAMA2 : IDE_NAMA1)) return;
    const std::string other = rt::upper(rt::rtrim(edit_text(to)));
    // With the first name going from "KA" to "KAS" and `lastNama1_` at "KA", another name of "KA"
    // becomes "KAS", while "CASH" is left alone. The comparison ignores case and trailing blanks.
    if (other.empty() || other == rt::upper(rt::rtrim(lastNama1_))) to->TEXTVALUE(edit_text(from));
    // Taken over even when nothing was copied, so the next keystroke is compared with the text
    // just before it.
    lastNama1_ = edit_text(from);
}

void WINPERKIRAANE::linkRules(const ACCOUNTSTATE& s) {
    if (!s.linksEnabled) return;
    auto apply = [&](_SLEKODEPERENTRY* field, const std::vector<uint16_t>& groups) {
        // ALLOWGROUPPER is called once for each group, so the groups of the previous type are
        // cleared first. The revalidation stands last because the code already in the field has to
        // be judged by the new groups and currency.
        field->CLEARGROUPPER();
        for (uint16_t g : groups) field->ALLOWGROUPPER(g);
        field->ONLYMU3 = s.linksBaseCurrencyOnly;
        field->ALLOWMATAUANG(s.linksCurrencyFilter);
        field->REVALIDATEPERKIRAAN();
    };
    apply(KODEAWAL, s.firstLinkGroups);
    apply(KODEAKHIR, s.secondLinkGroups);
}

// Only gathers values and checks nothing, so blank or refused input reaches ACCOUNTSAVE as it
// stands.
ACCOUNTFORM WINPERKIRAANE::FORM() const {
    ACCOUNTFORM f;
    f.newData = NEWDATA;
    f.recno = EDITRECNO;
    f.group = WPERKIRGROUP;
    f.header = RBHEADER->PRESSED();
    // The code without the group's character; `group` carries that part separately.
    f.kode = edit_text(KODE);
    f.nama = edit_text(NAMA1);
    f.namaEng = edit_text(NAMA2);
    f.catatan = edit_text(CATATAN);
    f.type = static_cast<uint16_t>(GOLONGAN->VALUE().number());
    f.debet = NILAIDEBET->CHECKED();
    f.currency = static_cast<uint16_t>(MATAUANG->VALUE().number());
    f.multiCurrency = MULTICURRENCY->CHECKED();
    f.rateDifference = TARIKKURS->CHECKED();
    // an account the field refused, or a disabled field, gives 0
    f.link1 = KODEAWAL->VALUEID();
    f.link2 = KODEAKHIR->VALUEID();
    f.pcoctr = static_cast<uint32_t>(PROFITCOST->VALUE().number());
    f.spt1721v = static_cast<uint16_t>(SPT1721V->VALUE().number());
    f.fiscal = KOREKSIFISKAL->VALUE().number();
    f.used = USED;
    f.multiCurrencyTable = kvset::area("G_MAUANG") && IS_MULTICUR();
    f.typeCount = static_cast<size_t>(GOLONGAN->ITEMCOUNT());
    return f;
}

// Translates the control name in a failed check into the control. A name not listed gives nullptr,
// and its message is then added without a control, so a check on a further control needs a line
// here.
CONTROL* WINPERKIRAANE::controlOf(const std::string& name) {
    if (name == "KODE") return KODE;
    if (name == "NAMA1") return NAMA1;
    if (name == "NAMA2") return NAMA2;
    if (name == "MATAUANG") return MATAUANG;
    if (name == "KODEAWAL") return KODEAWAL;
    if (name == "BUTTONSUBLEDGER") return BUTTONSUBLEDGER_;
    return nullptr;
}

// A failed save returns early with the locks kept and the fields untouched, so the user can
// correct and save again. Success releases the locks, then either clears the form for the next new
// account or closes the dialog with result 1.
void WINPERKIRAANE::BUTTONSIMPAN() {
    ACCOUNTSAVERESULT r;
    {
        // The inner block ends the wait pointer's life before any message box opens.
        WaitPointer wait;
        r = ACCOUNTSAVE(this, FORM(), OBSUBLEDGER, CPERKIR, CSUBLED);
    }
    if (!r.ok) {
        // Only a single failed check on KODEAWAL takes this path; one failed check on another
        // control, or several together, go through the collected list below.
        if (r.checks.size() == 1 && r.checks.front().control == "KODEAWAL") {
            // the link checks are shown one at a time
            BOXERROR(this, r.checks.front().message);
            KODEAWAL->SETFOCUS();
        } else if (!r.checks.empty()) {
            ERRORMESS collected(this);
            for (const ACCOUNTCHECK& c : r.checks) collected.ADDMESSAGE(c.message, true, controlOf(c.control));
            collected.SHOWMESSAGE();
        } else if (!r.message.empty()) {
            // Reached when the save failed without any failed check, so the general message is all
            // there is to show.
            BOXERROR(this, r.message);
        }
        return;
    }
    TABLEUNLOCKALL();
    if (NEWDATA) {
        // Also empties OBSUBLEDGER, so the rows just saved are not carried into the next account.
        BUTTONRESET();
        TAKESHOWN();
        KODE->SETFOCUS();
    } else {
        ENDDIALOG(1);
    }
}

// The window edits OBSUBLEDGER itself, so there is nothing to copy back, and the count on the
// button is renewed once SHOW returns. The code width comes from the sub-ledger table.
void WINPERKIRAANE::BUTTONSUBLEDGER() {
    auto w = make_window<WINPERKIRAANSUBLEDGER>(this, OBSUBLEDGER, SUBLEDGERWIDTHSOF(CSUBLED).kode);
    w->SHOW();
    CHECKSTATESUBLEDGER();
}

// ---------------------------------------------------------------- sub ledgers

namespace {
enum { IDS_GRID = 100, IDS_TUTUP };
}

SUBLEDGERGRID::SUBLEDGERGRID(WINPERKIRAANSUBLEDGER* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), window_(owner) {}

// Handles three of the grid's edit modes: 2 prepares the open editor, 3 checks its value and
// refuses it by returning false, and 7 passes the value now in the row server on to the buffer.
// Other modes, and cells outside the buffer, return true.
bool SUBLEDGERGRID::CELLEDIT(int mode) {
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    if (!c || EDITRECNO() == 0) return true;
    // Records count from 1 and the vector from 0, so record 1 is row 0. Record 0 has been turned
    // away above, as subtracting from it would wrap round.
    const size_t row = EDITRECNO() - 1;
    if (row >= window_->rows().size()) return true;
    if (mode == 2) {
        if (c->field == "KODE" && EDITOR())
            if (auto* le = qobject_cast<QLineEdit*>(EDITOR()->widget()))
                QObject::connect(le, &QLineEdit::textEdited, le, [le](const QString& t) {
                    // setText does not emit textEdited, so the handler does not call itself.
                    // Passing `le` as the context ends the connection together with the editor.
                    if (t != t.toUpper()) le->setText(t.toUpper());
                });
        return true;
    }
    if (mode == 3 && EDITOR()) {
        const grid::Value v = EDITOR()->value();
        const std::string* text = std::get_if<std::string>(&v);
        const SUBLEDGERROW& r = window_->rows()[row];
        // Remembered for mode 7, where STORED uses it to decide whether to copy the name. For KODE
        // the value is computed as well, but STORED ignores it.
        otherEmpty_ = c->field == "NAMA" ? rt::rtrim(r.NAMA_ENG).empty() : rt::rtrim(r.NAMA).empty();
        // A value that is not text is checked as an empty string.
        return window_->VALIDATE(row, c->field, text ? *text : std::string());
    }
    if (mode == 7) {
        const grid::Value v = SERVER()->RECVALUE(EDITRECNO(), SERVER()->FIELDPOS(c->field));
        const std::string* text = std::get_if<std::string>(&v);
        window_->STORED(row, c->field, text ? *text : std::string(), otherEmpty_);
    }
    return true;
}

// `rows` is kept as a reference, so the owner's vector must outlive this window. Adding, deleting
// and typing change it at once; closing the window takes nothing back.
WINPERKIRAANSUBLEDGER::WINPERKIRAANSUBLEDGER(WINDOW* owner, std::vector<SUBLEDGERROW>& rows, size_t codeWidth)
    : _DIALOGWINDOW(owner, "WinPerkiraanSubLedger", true), rows_(rows), codeWidth_(codeWidth) {}

WINPERKIRAANSUBLEDGER::~WINPERKIRAANSUBLEDGER() {
    // The grid goes before its row server: it leaves the server on the way.
    delete ODCBBROWSER1;
    ODCBBROWSER1 = nullptr;
}

void WINPERKIRAANSUBLEDGER::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    CAPTION("Sub Ledger");
    SIZE(dlu(0, 0, 380, 230).size());
    ODCBBROWSER1 = new SUBLEDGERGRID(this, IDS_GRID, dlu(6, 6, 368, 196));
    auto* tutup = new _BUTTONCLOSE(this, IDS_TUTUP, dlu(318, 208, 56, 16));
    tutup->NAMESYM("BUTTONTUTUP");
    tutup->CAPTION({});
    // The server holds a display copy of the rows, filled by SYNC. SYNC finds the fields by these
    // names, so renaming one here needs the same change there.
    OBSERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"BEINGUSED", 'L', 1, 0}, {"SUBLED_ID", 'N', 8, 0}, {"KODE", 'C', int(codeWidth_), 0},
        {"NAMA", 'C', 50, 0}, {"NAMA_ENG", 'C', 50, 0}, {"RECORD", 'N', 9, 0}, {"HAPUS", 'L', 1, 0}});
    SUBLEDGERGRID* g = ODCBBROWSER1;
    g->USE(OBSERVER.get());
    g->NEWCOLUMNAUTONO(1, 40);
    g->NEWCOLUMNFIELD(en ? "CODE" : "KODE", "KODE", 1, 60, 2, {}, true);
    // The first name column shows the current language and the second the other one. Only the
    // headings and field names swap; the widths and positions stay.
    g->NEWCOLUMNFIELD(en ? "ENGLISH" : "INDONESIA", en ? "NAMA_ENG" : "NAMA", 1, 160, 3, {}, true);
    g->NEWCOLUMNFIELD(en ? "INDONESIAN" : "ENGLISH", en ? "NAMA" : "NAMA_ENG", 1, 160, 4, {}, true);
    g->NEWCOLUMNFIELD("(USE)", "BEINGUSED", 3, 50, 5, {}, false);
    g->NEWCOLUMNFIELD("ID", "SUBLED_ID", 2, 60, 6, {}, false);
    // rows marked for deletion in their own colours
    for (const auto& column : g->COLUMNLIST()) {
        grid::ColorCondition marked;
        marked.holds = [this](grid::GridServer&, uint32_t recno) {
            // The bounds are checked because server and vector can differ in length for a moment,
            // as after a row is erased and before SYNC has run.
            return recno > 0 && recno <= rows_.size() && rows_[recno - 1].HAPUS;
        };
        marked.foreground = QColor(255, 255, 255);
        marked.background = QColor(192, 0, 0);
        column->colors.push_back(marked);
    }
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] {
                          return BROWSERCEKNEXTRECORD() ? 1 : 0;
                      }});
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    // the context menus: adding anywhere, adding or deleting on a row; their items
    // act as Insert and Delete
    g->SETCONTEXTMENU(2, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    g->SETCONTEXTMENU(3, std::make_unique<BROWSERTAMBAHMENU1>());
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    ADDMETHOD("BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
}

// Blanks alone do not count as filled. With no current record, or one beyond the buffer, the
// answer is false.
bool WINPERKIRAANSUBLEDGER::ISVALIDRECORD() const {
    const uint32_t recno = ODCBBROWSER1 ? ODCBBROWSER1->CURRENTRECNO() : 0;
    if (recno == 0 || recno > rows_.size()) return false;
    const SUBLEDGERROW& r = rows_[recno - 1];
    return !rt::alltrim(r.KODE).empty() && !rt::alltrim(r.NAMA).empty() && !rt::alltrim(r.NAMA_ENG).empty();
}

bool WINPERKIRAANSUBLEDGER::BROWSERCEKNEXTRECORD() const { return ISVALIDRECORD(); }

void WINPERKIRAANSUBLEDGER::BROWSERGONEXTCELL() {
    SUBLEDGERGRID& g = *ODCBBROWSER1;
    // While the row still has a cell to go to, nothing else happens, so an incomplete row can be
    // walked through but not left. On the last row Enter stays put and adds no new row.
    if (g.SKIPTOCELL(BBROWSER::Cell::Next)) return;
    if (!ISVALIDRECORD() || g.CURRENTRECNO() >= rows_.size()) return;
    g.SKIP(1);
    g.SKIPTOCELL(BBROWSER::Cell::First);
}

void WINPERKIRAANSUBLEDGER::POSTINIT() {
    // The server needs its records before the base class finishes and before the empty case is
    // handled; an account without rows then opens with one proposed row.
    SYNC();
    _DIALOGWINDOW::POSTINIT();
    if (rows_.empty()) BROWSERTAMBAH();
    ODCBBROWSER1->SETFOCUS();
}

// The vector is the master. The record count is matched first, removing from the bottom or
// appending, and then every record is rewritten. After the second of three rows is erased, record
// 3 is dropped and records 1 and 2 are filled anew, so the place of the change does not matter.
void WINPERKIRAANSUBLEDGER::SYNC() {
    BARRAYSERVER& s = *OBSERVER;
    while (s.LASTREC() > rows_.size()) {
        s.GOBOTTOM();
        s.DELETE();
    }
    while (s.LASTREC() < rows_.size()) s.APPEND();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SUBLEDGERROW& r = rows_[i];
        s.GOTO(static_cast<uint32_t>(i + 1));
        s.FIELDPUT(s.FIELDPOS("BEINGUSED"), r.BEINGUSED);
        s.FIELDPUT(s.FIELDPOS("SUBLED_ID"), rt::Decimal(static_cast<long long>(r.SUBLED_ID)));
        s.FIELDPUT(s.FIELDPOS("KODE"), r.KODE);
        s.FIELDPUT(s.FIELDPOS("NAMA"), r.NAMA);
        s.FIELDPUT(s.FIELDPOS("NAMA_ENG"), r.NAMA_ENG);
        s.FIELDPUT(s.FIELDPOS("RECORD"), rt::Decimal(static_cast<long long>(r.RECORD)));
        s.FIELDPUT(s.FIELDPOS("HAPUS"), r.HAPUS);
    }
    ODCBBROWSER1->REFRESH();
}

bool WINPERKIRAANSUBLEDGER::VALIDATE(size_t row, const std::string& field, const std::string& typed) {
    std::string err;
    // The last argument of the name check tells which name is meant: false for NAMA, true for
    // NAMA_ENG. A field that is none of the three is accepted without a check.
    if (field == "KODE") err = SUBLEDGERCODEERROR(rows_, row, typed, codeWidth_);
    else if (field == "NAMA") err = SUBLEDGERNAMEERROR(rows_, row, typed, false);
    else if (field == "NAMA_ENG") err = SUBLEDGERNAMEERROR(rows_, row, typed, true);
    if (err.empty()) return true;
    BOXERROR(this, err);
    return false;
}

// `row` is not checked here; CELLEDIT has already done so. Typing "KAS " as the first name of a
// new row stores "KAS" in both names, and once the other name is filled, later edits change only
// their own field.
void WINPERKIRAANSUBLEDGER::STORED(size_t row, const std::string& field, const std::string& value,
                                   bool otherNameWasEmpty) {
    SUBLEDGERROW& r = rows_[row];
    const std::string v = rt::rtrim(value);
    if (field == "KODE") {
        r.KODE = rt::upper(v);
    } else if (field == "NAMA") {
        r.NAMA = v;
        if (otherNameWasEmpty) r.NAMA_ENG = v;
    } else if (field == "NAMA_ENG") {
        r.NAMA_ENG = v;
        if (otherNameWasEmpty) r.NAMA = v;
    }
    // Brings the upper-cased code, the trimmed text and the copied name back into the grid.
    SYNC();
}

void WINPERKIRAANSUBLEDGER::BROWSERTAMBAH() {
    SUBLEDGERROW r;
    r.KODE = SUBLEDGERPROPOSE(rows_, codeWidth_);
    rows_.push_back(r);
    // Has to come before the cursor moves, since the grid can reach the new record only once the
    // server has it.
    SYNC();
    ODCBBROWSER1->GOBOTTOM();
    ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::First);
}

void WINPERKIRAANSUBLEDGER::BROWSERHAPUS() {
    const uint32_t recno = ODCBBROWSER1->CURRENTRECNO();
    if (rows_.empty() || recno == 0 || recno > rows_.size()) return;
    SUBLEDGERROW& r = rows_[recno - 1];
    // RECORD 0 marks a row that is not in the table yet, so it can simply be dropped. Erasing
    // leaves `r` invalid, which is why the branch returns without touching it again.
    if (r.RECORD == 0) {
        rows_.erase(rows_.begin() + static_cast<long>(recno - 1));
        SYNC();
        return;
    }
    if (r.BEINGUSED) {
        BOXERROR(this, SUBLEDGERUSEDTEXT());
        return;
    }
    // A stored row stays in the vector with its mark, so the save still receives it; a second
    // Delete takes the mark off.
    r.HAPUS = !r.HAPUS;
    SYNC();
}
