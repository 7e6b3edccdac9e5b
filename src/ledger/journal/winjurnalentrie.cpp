/*
 * Enters and corrects one journal, a header with its lines, checks typed codes against the tables,
 * and fills a journal from a template. The editor works through two table aliases handed to it by
 * its JournalEditorOwner, while the lines sit in a buffer, OBJURNAL, which the grid shows.
 * BUTTONRESET loads the controls and the buffer, for an empty journal or for the one on which the
 * header alias stands; save() gathers them into a draft, lets JOURNALSAVER store it and then tells
 * the owner. newData_ decides between entering and correcting, LTUTUPWIN whether a save closes the
 * window. Change tracking compares the header with a snapshot, so whatever fills the controls has
 * to renew that snapshot afterwards.
 */
#include "ledger/journal/winjurnalentrie.h"

#include "gui/window/unsaved_close.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include "shell/menurights.h"
#include "db/access/append_lock.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "gui/button/checkbox.h"
#include "gui/button/presets.h"
#include "gui/edit/amountgroup.h"
#include "gui/edit/multilineedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/typededits.h"
#include "gui/list/currency_nilai.h"
#include "gui/list/domain_combos.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/following_year.h"
#include "ledger/journal/journal_area.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_find.h"
#include "ledger/journal/journal_save.h"
#include "ledger/journal/wincarijurnal.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/strings.h"

namespace {

// Numbered on from 100 in the order written, so IDE_RECORDINFO is 106 and IDE_TOTAL3 is 107; an id
// inserted in the middle shifts those behind it.
enum {
    IDE_GROUPBOX1 = 100, IDE_INFOTEXT, IDE_DIVISITEXT, IDE_NOTEXT, IDE_TANGGALTEXT, IDE_CATATANTEXT, IDE_RECORDINFO,
    IDE_TOTAL3, IDE_BUTTONHELP, IDE_BUTTONPERKIRAAN, IDE_SELISIHKURS, IDE_ID, IDE_DIVISI, IDE_NO, IDE_TANGGAL,
    IDE_BULANTAHUN, IDE_CATATAN, IDE_CATATANMLE, IDE_TEMPLATE, IDE_BROWSER1, IDE_SIMPAN, IDE_TUTUP
};

}  // namespace

// ---------------------------------------------------------------- code lookups

std::optional<JournalCodeLookup::Account> TableJournalCodeLookup::account(const std::string& code) const {
    WorkArea* a = WorkAreas::global().find("G_PERKIR");
    std::string display = rt::alltrim(code);
    if (!a || display.empty()) return std::nullopt;
    // The seek runs on the display form of a code. Five characters typed without a point are
    // converted first; a code with a point, or of another length, is sought as typed.
    if (display.find('.') == std::string::npos && display.size() == 5) display = PERKIR_KODE(display);
    JOURNALAREAHOLD keep(*a);
    if (!VOSETORDER("KODE") || !a->seek(FieldValue(display), false) || !JOURNALROWLIVE(*a)) return std::nullopt;
    // The stored code must be five characters long after trimming, so a record found under a
    // shorter code is not accepted as an account for a line.
    if (rt::alltrim(a->getString(a->fieldPos("KODE"))).size() != 5) return std::nullopt;
    const DBPERKIR acc("G_PERKIR");
    // A record flagged HEADER takes no journal lines, and a zero id means there is no usable
    // account; both read as "not found" for the caller.
    if (acc.DWID == 0 || a->getLogical(a->fieldPos("HEADER"))) return std::nullopt;
    Account r;
    r.id = rt::Decimal(static_cast<int64_t>(acc.DWID));
    r.code = rt::alltrim(acc.CKODE);  // the display code already
    r.name = acc.CNAMA;
    r.currencyText = acc.PERKIRMU();
    r.currencyId = rt::Decimal(acc.WMU);
    // Only an account whose own currency is number 1 counts as multi-currency. With LMULTICUR set
    // and WMU 2 the result is false, and the line stays with currency 2.
    r.multiCurrency = acc.LMULTICUR && acc.WMU == 1;
    r.hasSubLedger = acc.LSUBLEDGER;
    r.allowCentre = !PERKIR_NERACA3(acc);
    return r;
}

// Finds a sub-ledger by its code within one account. The order holds the account ids, not the
// codes, so the entries of the account are walked one by one and the first with the same code,
// trimmed and regardless of case, is taken. An empty code or an account id of zero or less finds
// nothing.
std::optional<JournalCodeLookup::Named> TableJournalCodeLookup::sub_ledger(rt::Decimal accountId,
                                                                           const std::string& code) const {
    WorkArea* a = WorkAreas::global().find("G_SUBLED");
    const std::string wanted = rt::upper(rt::alltrim(code));
    if (!a || wanted.empty() || accountId <= rt::Decimal()) return std::nullopt;
    JOURNALAREAHOLD keep(*a);
    const double account = accountId.to_double();
    if (!VOSETORDER("PERKIR_ID") || !a->seek(FieldValue(account), false)) return std::nullopt;
    const int per = a->fieldPos("PERKIR_ID"), kode = a->fieldPos("KODE");
    // Entries of one account lie together in this order, so the walk may stop at the first entry
    // of another account. With any other order it would end too early.
    for (; !a->eof() && a->getNumber(per) == account; a->skip()) {
        if (rt::upper(rt::alltrim(a->getString(kode))) != wanted) continue;
        const DBSUBLED s("G_SUBLED");
        return Named{rt::Decimal(static_cast<int64_t>(s.DWID)), rt::alltrim(s.CKODE), s.CNAMA};
    }
    return std::nullopt;
}

// Finds a centre by its code. The code is sought in upper case, and the record found is then
// compared in full, so that a record with a different code is not accepted for what was typed.
std::optional<JournalCodeLookup::Named> TableJournalCodeLookup::centre(const std::string& code) const {
    WorkArea* a = WorkAreas::global().find("G_PCOCTR");
    const std::string wanted = rt::upper(rt::alltrim(code));
    if (!a || wanted.empty()) return std::nullopt;
    JOURNALAREAHOLD keep(*a);
    if (!VOSETORDER("KODE") || !a->seek(FieldValue(wanted), false) || !JOURNALROWLIVE(*a)) return std::nullopt;
    if (rt::upper(rt::alltrim(a->getString(a->fieldPos("KODE")))) != wanted) return std::nullopt;
    const DBPCOCTR p("G_PCOCTR");
    return Named{rt::Decimal(static_cast<int64_t>(p.DWID)), rt::alltrim(p.CKODE), p.CNAMA};
}

// ---------------------------------------------------------------- rules of the editor

int JOURNALNEWDAY(const Date& today, bool todaySetting, int daysInMonth) {
    // Only the day of the month is taken from the date, then fitted into the active month. With
    // the setting on, the 31st gives 30 in a month of 30 days. With it off yesterday counts: on 1
    // May that is 30 April, hence 30, which becomes 28 in a month of 28 days.
    const int day = todaySetting ? today.day() : (today - 1).day();
    return std::max(1, std::min(day, daysInMonth));
}

// Gives the number from which the next one is counted up. Scope 0 takes the last journal by ID,
// any other scope the last one of the active month. The result is empty when there is no such
// journal or when its number cannot be counted up, so callers must treat an empty string as "no
// proposal".
std::string JOURNALLASTNUMBER(const std::string& headerAlias, int scope, int activeMonth, int activeYear) {
    WorkArea* a = WorkAreas::global().find(headerAlias);
    if (!a) return {};
    ALIASSELECT sel(headerAlias);
    if (VOORDERKEYCOUNT("IDBLN") == 0) return {};
    if (scope != 0) {
        VOSETORDER("IDBLN");
        a->goTop();
        char month[4];
        std::snprintf(month, sizeof month, "%02d", activeMonth % 100);
        // The month is sought as two digits, March as "03". The record reached need not belong to
        // that month, which is why its date is checked further down.
        a->seek(FieldValue(std::string(month)), true, true);
    } else {
        VOSETORDER("ID");
        a->goBottom();
    }
    const int noPos = a->fieldPos("NO");
    // Numbers containing '#' do not take part in the counting, so the search steps back past them.
    // It gives up at the beginning of the table, or when a step back leaves the record unchanged,
    // which would otherwise loop forever.
    while (true) {
        if (a->eof()) return {};
        if (a->getString(noPos).find('#') == std::string::npos) break;
        const uint32_t here = a->recno();
        a->skip(-1);
        if (a->bof() || a->recno() == here) return {};
    }
    if (scope != 0) {
        // The sought key holds no year, and stepping back over '#' numbers may have crossed into
        // an earlier month. A journal of March last year must not supply the number for March of
        // this year.
        const Date d = a->getDate(a->fieldPos("TANGGAL"));
        if (d.month() != activeMonth || d.year() != activeYear) return {};
    }
    const std::string no = rt::alltrim(a->getString(noPos));
    // STRINGAUTONUMBER handing back its input means there is nothing in the number to count up, so
    // it is of no use as a starting point.
    if (no.empty() || STRINGAUTONUMBER(no) == no) return {};
    return no;
}

std::string JOURNALNUMBERPROPOSAL(const std::string& headerAlias, int scope, int activeMonth, int activeYear) {
    const std::string last = JOURNALLASTNUMBER(headerAlias, scope, activeMonth, activeYear);
    if (last.empty()) return last;
    // A next number that outgrows the field is not proposed: the number edit would cut
    // it to another number.
    const std::string next = STRINGAUTONUMBER(last);
    // The width comes from the NO field of the header table; 10 characters are assumed when the
    // field is not found.
    WorkArea* a = WorkAreas::global().find(headerAlias);
    const int pos = a ? a->fieldPos("NO") : 0;
    return JOURNALNOFITS(next, pos > 0 ? static_cast<int>(a->field(pos).length) : 10) ? next : std::string();
}

// ---------------------------------------------------------------- editor

namespace {
// The answers of a window that only corrects journals under aliases of its own.
class JleCorrectionAnswers : public JournalEditorOwner {
public:
    JleCorrectionAnswers(std::string jurnal, std::string jurnex, std::function<void()> saved)
        : jurnal_(std::move(jurnal)), jurnex_(std::move(jurnex)), saved_(std::move(saved)) {}
    std::string ALIASJURNAL() const override { return jurnal_; }
    std::string ALIASJURNEX() const override { return jurnex_; }
    // The editor calls this after a stored correction, which makes it the place to run the
    // caller's callback. An empty callback is allowed.
    void RECORDFILL() override {
        if (saved_) saved_();
    }

private:
    std::string jurnal_, jurnex_;
    std::function<void()> saved_;
};
}  // namespace

// Corrects the journal on which aliasJurnal stands, so the caller positions that alias first. The
// editor keeps a pointer to the local answers object; being declared after it, the editor is
// destroyed first and the pointer stays valid for its whole life.
void JOURNALCORRECTIONEDIT(WINDOW* owner, const std::string& aliasJurnal, const std::string& aliasJurnex,
                           std::function<void()> saved) {
    JleCorrectionAnswers answers(aliasJurnal, aliasJurnex, std::move(saved));
    auto editor = make_window<WINJURNALENTRIE>(owner, false, &answers);
    editor->SHOW();
}

// Holds the function that opens the chart of accounts, set from outside through the returned
// reference. While it is empty the editor disables the button for it.
std::function<void(WINDOW*)>& WINJURNALENTRIE::CHARTOPENER() {
    static std::function<void(WINDOW*)> opener;
    return opener;
}

WINJURNALENTRIE::WINJURNALENTRIE(WINDOW* owner, bool newData)
    : _DWEDIT(owner, "WinJurnalEntriE", newData), newData_(newData) {}

WINJURNALENTRIE::~WINJURNALENTRIE() {
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);  // the buffer goes before the grid
}

// With answers passed in, the window owner is not asked: PREINIT looks for a JournalEditorOwner
// among the owner's types only when none was given. The object must outlive the editor, which does
// not own it.
WINJURNALENTRIE::WINJURNALENTRIE(WINDOW* owner, bool newData, JournalEditorOwner* answers)
    : _DWEDIT(owner, "WinJurnalEntriE", newData), owner_(answers), newData_(newData) {}

void WINJURNALENTRIE::PREINIT() {
    // An owner that is no JournalEditorOwner leaves owner_ null. The editor then works on G_JURNAL
    // and G_JURNEX, and each later call through owner_ has to test it first.
    if (!owner_) owner_ = dynamic_cast<JournalEditorOwner*>(OWNER());
    CJURNAL = owner_ ? owner_->ALIASJURNAL() : "G_JURNAL";
    CJURNEX = owner_ ? owner_->ALIASJURNEX() : "G_JURNEX";
    _DWEDIT::PREINIT();
}

void WINJURNALENTRIE::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Journal Entry" : "Jurnal Entri");
    SIZE(dlu(0, 0, 540, 300).size());
    ODCGROUPBOX1 = new GROUPBOX(this, IDE_GROUPBOX1, dlu(4, 2, 532, 66));
    ODCINFOTEXT = new FIXEDTEXT(this, IDE_INFOTEXT, dlu(10, 8, 300, 12),
                                en ? "J O U R N A L   E N T R Y" : "J U R N A L   E N T R I");
    ODCDIVISITEXT = new FIXEDTEXT(this, IDE_DIVISITEXT, dlu(10, 24, 40, 10), en ? "Division :" : "Divisi :");
    ODCNOTEXT = new FIXEDTEXT(this, IDE_NOTEXT, dlu(180, 24, 30, 10), "# No :");
    ODCTANGGALTEXT = new FIXEDTEXT(this, IDE_TANGGALTEXT, dlu(292, 24, 40, 10), en ? "Date :" : "Tanggal :");
    ODCCATATANTEXT = new FIXEDTEXT(this, IDE_CATATANTEXT, dlu(10, 40, 40, 10), en ? "Note :" : "Catatan :");
    ODCRECORDINFO = new FIXEDTEXT(this, IDE_RECORDINFO, dlu(4, 252, 532, 10), "...");
    ODCTOTAL3 = new FIXEDTEXT(this, IDE_TOTAL3, dlu(4, 263, 532, 10),
                              "Total Debet-3 : 999,999,999,999.9999     Total Kredit-3 : 999,999,999,999.9999   ");
    OCCBUTTONHELP = new _BUTTONHELP(this, IDE_BUTTONHELP, dlu(460, 6, 70, 14));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONPERKIRAAN = new _PUSHBUTTON(this, IDE_BUTTONPERKIRAAN, dlu(68, 278, 80, 16), "Kode Perkiraan");
    OCCBUTTONPERKIRAAN->CAPENGLISH("Chart of Accounts");
    OCCBUTTONPERKIRAAN->NAMESYM("BUTTONPERKIRAAN");
    ODCJURNALSELISIHKURS = new _CHECKBOX(this, IDE_SELISIHKURS, dlu(52, 54, 250, 10),
                                         "Jurnal Manual Penarikan Selisih Kurs");
    ODCJURNALSELISIHKURS->CAPENGLISH("Manual Journal Different Currency Rate");
    ODCJURNALSELISIHKURS->NAMESYM("JURNALSELISIHKURS");
    // Hidden until POSTINIT finds a multi-currency data set. save() reads the tick only while the
    // box is visible, so visibility is part of the rule and not just looks.
    ODCJURNALSELISIHKURS->HIDE();
    ODCID = new _SINGLELINEEDIT(this, IDE_ID, dlu(460, 22, 70, 12), ws::ES_RIGHT);
    ODCID->NAMESYM("ID");
    ODCID->READONLY(true);
    ODCDIVISI = new _CBDIVISI(this, IDE_DIVISI, dlu(52, 22, 120, 12), "DIVISI");
    ODCNO = new _SLECARINOJURNAL(this, IDE_NO, dlu(212, 22, 74, 12));
    ODCNO->NAMESYM("NO");
    ODCTANGGAL = new _SINGLELINEEDIT(this, IDE_TANGGAL, dlu(334, 22, 20, 12), ws::ES_RIGHT);
    ODCTANGGAL->NAMESYM("TANGGAL");
    ODCTANGGAL->PICTURE("99");
    ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(1)));
    // A first range for any month; set_day_range narrows it once the year and month of the journal
    // are known.
    ODCTANGGAL->SLERANGE(_SINGLELINEEDIT::Range{sle::SleValue(rt::Decimal(1)), sle::SleValue(rt::Decimal(31))});
    ODCBULANTAHUN = new _SLEBULANTAHUN(this, IDE_BULANTAHUN, dlu(356, 22, 90, 12));
    ODCBULANTAHUN->NAMESYM("BULANTAHUN");
    ODCBULANTAHUN->READONLY(true);
    ODCCATATAN = new _SLECARICATATANJURNAL(this, IDE_CATATAN, dlu(52, 38, 394, 12));
    ODCCATATAN->NAMESYM("CATATAN");
    // Lies over the one-line note at the same place. POSTINIT shows one of the two, and noteMle_
    // tells CATATAN and SETFOCUSCATATAN which one counts; loading fills both.
    ODCCATATANMLE = new _MULTILINEEDIT(this, IDE_CATATANMLE, dlu(52, 38, 394, 24));
    ODCCATATANMLE->NAMESYM("CATATANMLE");
    ODCCATATANMLE->HIDE();
    OCCBROWSERTEMPLATE = new _BUTTONAUTOTEMPLATE(this, IDE_TEMPLATE, dlu(4, 278, 60, 16));
    OCCBROWSERTEMPLATE->NAMESYM("BROWSERTEMPLATE");
    // One set of currency facts serves the grid and, in save(), the saver, so both work from the
    // same object.
    currencies_ = std::make_shared<journal::TableCurrencyFacts>();
    ODCBBROWSER1 = new BBROWSERJURNALRINCIAN(this, IDE_BROWSER1, dlu(4, 72, 532, 178), JournalGridSettings::from_data_set(),
                                             currencies_, std::make_shared<TableJournalCodeLookup>());
    OCCBUTTONSIMPAN = new _PBSAVE1(this, IDE_SIMPAN, dlu(400, 278, 64, 16));
    OCCBUTTONSIMPAN->NAMESYM("BUTTONSIMPAN");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDE_TUTUP, dlu(470, 278, 64, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // Links method names to code. The names match those given to the buttons with NAMESYM, so a
    // renamed button needs its entry here renamed too.
    ADDMETHOD("BUTTONRESET", [this] { BUTTONRESET(); });
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
    ADDMETHOD("BUTTONPERKIRAAN", [this] { BUTTONPERKIRAAN(); });
    ADDMETHOD("BROWSERTEMPLATE", [this] { BROWSERTEMPLATE(); });
}

void WINJURNALENTRIE::POSTINIT() {
    const DBKONTRO* k = dbkontro_current();
    ASHORTKEY = JOURNALTEMPLATESHORTKEYS();
    OCCBROWSERTEMPLATE->TOOLTIPTEXT(OCCBROWSERTEMPLATE->TOOLTIPTEXT() + " (Tekan tombol F5)");
    // An editor opened for a correction closes after a save, one opened for entry stays for the
    // next journal. Set once here; SELECTKOREKSI changes newData_ later but leaves this alone.
    LTUTUPWIN = !newData_;
    WorkArea* h = WorkAreas::global().find(CJURNAL);
    WorkArea* l = WorkAreas::global().find(CJURNEX);
    ODCNO->TEXTLIMIT(h && h->fieldPos("NO") > 0 ? static_cast<int>(h->field(h->fieldPos("NO")).length) : 10);
    noteLimit_ = h && h->fieldPos("CATATAN") > 0 ? static_cast<int>(h->field(h->fieldPos("CATATAN")).length) : 1500;
    // The one-line note takes what the field holds: a longer note loaded for a
    // correction is never cut by the edit.
    ODCCATATAN->TEXTLIMIT(noteLimit_);
    (void)l;
    OBJURNAL = std::make_unique<BASJURNALRINCIAN>();
    ODCBBROWSER1->OBJTOTAL3(ODCTOTAL3);
    ODCBBROWSER1->OBJRECORDINFO(ODCRECORDINFO);
    ODCBBROWSER1->SERVERJURNALRINCIAN(OBJURNAL.get());
    OCCBUTTONSIMPAN->CAPTION(OCCBUTTONSIMPAN->CAPTION() + " (F12)");
    ODCNO->VALUE(std::string());
    // Puts in the last used number, not the next one: BUTTONRESET, run by _DWEDIT::POSTINIT below,
    // counts it up. This therefore has to come before that call, and proposing the next number
    // here would skip one.
    if (newData_ && k)
        ODCNO->VALUE(JOURNALLASTNUMBER(CJURNAL, k->WNOSECARA, k->WAKTIFBULAN, k->WAKTIFTAHUN));
    noteMle_ = k && k->LINPUTCATMLE;
    if (noteMle_) {
        ODCCATATAN->HIDE();
        ODCCATATANMLE->SHOW();
        // The multi-line note is laid out 24 units high against 12 for the single line. The
        // difference is added to the group box and pushes the grid down; the grid loses the same
        // height, so its lower edge stays above the totals.
        const int grow = ODCCATATANMLE->SIZE().height() - ODCCATATAN->SIZE().height();
        ODCGROUPBOX1->SIZE(ODCGROUPBOX1->SIZE() + QSize(0, grow));
        ODCJURNALSELISIHKURS->ORIGIN(ODCJURNALSELISIHKURS->ORIGIN() + QPoint(0, grow));
        ODCBBROWSER1->ORIGIN(ODCBBROWSER1->ORIGIN() + QPoint(0, grow));
        ODCBBROWSER1->SIZE(ODCBBROWSER1->SIZE() - QSize(0, grow));
    }
    ODCCATATAN->VALUE(std::string());
    ODCCATATANMLE->VALUE(std::string());
    if (!JOURNALRIGHT(10) || !CHARTOPENER()) OCCBUTTONPERKIRAAN->DISABLE();
    if (IS_MULTICUR()) ODCJURNALSELISIHKURS->SHOW();
    _DWEDIT::POSTINIT();  // BUTTONRESET
    // BUTTONRESET sets no day for a new journal, only the range. The day is therefore preset once
    // here, and later journals entered in the same window start with the day last used.
    if (newData_ && k) {
        const Date eom = AKTIFEOM();
        set_day(JOURNALNEWDAY(Date::today(), k->LTANGGALTODAY, eom.empty() ? 31 : eom.day()));
    }
    // Taken again because the day was set after the snapshot in BUTTONRESET; otherwise closing an
    // untouched editor would ask about unsaved data.
    headerLoaded_ = header_state();
    order_keys();
}

// Sets the Tab order as a chain: header fields, the lines, the exchange-difference box, then the
// buttons. A control is often a frame around the widget that really takes the focus, so that inner
// widget is looked up for each one.
void WINJURNALENTRIE::order_keys() {
    // The widget of a control that takes the focus (an edit's own line, the grid's view).
    const auto taker = [](CONTROL* c) -> QWidget* {
        QWidget* w = c ? c->qwidget() : nullptr;
        if (!w) return nullptr;
        // The control's own widget is used when it takes Tab itself. Failing that, the first child
        // that does is used, and as a last resort the focus proxy or the widget itself.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) return w;
        for (QWidget* child : w->findChildren<QWidget*>())
            if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy()) return child;
        return w->focusProxy() ? w->focusProxy() : w;
    };
    std::vector<QWidget*> chain;
    for (CONTROL* c : std::initializer_list<CONTROL*>{ODCDIVISI, ODCNO, ODCTANGGAL, ODCCATATAN, ODCCATATANMLE})
        if (QWidget* w = taker(c)) chain.push_back(w);
    if (ODCBBROWSER1 && ODCBBROWSER1->view()) chain.push_back(ODCBBROWSER1->view());
    // The rarely ticked exchange-difference box after the lines, then the buttons.
    for (CONTROL* c : std::initializer_list<CONTROL*>{ODCJURNALSELISIHKURS, OCCBROWSERTEMPLATE, OCCBUTTONPERKIRAAN,
                                                      OCCBUTTONSIMPAN, OCCBUTTONTUTUP})
        if (QWidget* w = taker(c)) chain.push_back(w);
    // Each pair links one widget to the next, so the pairs must be set from front to back. Qt
    // orders only widgets of the same window, hence the test.
    for (size_t i = 1; i < chain.size(); ++i)
        if (chain[i - 1]->window() == chain[i]->window()) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The header as one string, for comparing. The separator keeps neighbouring fields apart: without
// it number 1 with day 23 and number 12 with day 3 would both read 123. Texts are trimmed, so
// added outer blanks are no change. A new header field belongs in here, or closing will not notice
// its edits.
std::string WINJURNALENTRIE::header_state() const {
    return std::to_string(ODCDIVISI->DIVISI()) + '\x1f' + rt::alltrim(ODCNO->VALUE().text()) + '\x1f' +
           std::to_string(day()) + '\x1f' + std::to_string(ODCBULANTAHUN->WTAHUN) + '\x1f' +
           std::to_string(ODCBULANTAHUN->WBULAN) + '\x1f' + rt::alltrim(ODCCATATAN->VALUE().text()) + '\x1f' +
           rt::alltrim(ODCCATATANMLE->VALUETRIM()) + '\x1f' + (ODCJURNALSELISIHKURS->VALUE() ? "1" : "0");
}

// An empty snapshot means the header was not loaded yet, and nothing counts as changed.
bool WINJURNALENTRIE::HEADERCHANGED() const { return !headerLoaded_.empty() && header_state() != headerLoaded_; }

bool WINJURNALENTRIE::QUERYCLOSE(Event& event) {
    // A typed header is unsaved data too, also while the lines are still empty.
    const bool saveable = OCCBUTTONSIMPAN->ISENABLE() && HEADERCHANGED();
    // Changed lines lead to the question even when saving is disabled; a changed header does so
    // only while it could be saved. Both marks have to be cleared before the editor closes itself,
    // as save() does.
    if ((ODCBBROWSER1 && ODCBBROWSER1->LDATACHANGED) || saveable) {
        if (!ask_close_unsaved(*this)) {
            LDIALOGENDED = false;  // kept open: not ended
            return false;
        }
    }
    return _DWEDIT::QUERYCLOSE(event);
}

// Handles F12, F5 and the template keys before the base class sees them. None of them acts while
// BUTTONRESET, a copy or a template is filling the fields.
bool WINJURNALENTRIE::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && !LBUTTONRESET) {
        if (wParam == vk::F12) {
            // F12 is used up even when saving is disabled, so it does not reach the base class.
            // The focus leaves the field being edited before save() reads the values.
            if (OCCBUTTONSIMPAN->ISENABLE()) {
                OCCBUTTONSIMPAN->SETFOCUS();
                BUTTONSIMPAN();
            }
            return true;
        }
        if (wParam == vk::F5 && OCCBROWSERTEMPLATE->ISVISIBLE()) {
            BROWSERTEMPLATE();
            return true;
        }
        // A template key without a template for the current division is not used up and goes on to
        // the base class.
        if (JOURNALSHORTKEYNUMBER(wParam) > 0 && OCCBROWSERTEMPLATE->ISVISIBLE() && CHECKTEMPLATESHORTKEY(wParam))
            return true;
    }
    return _DWEDIT::CHECKKEYEVENT(message, wParam, lParam);
}

// Limits the day to the length of the month: 1 to 29 for February 2024. If no length is found, 31
// is the upper limit.
void WINJURNALENTRIE::set_day_range(int year, int month) {
    const int days = Date::daysInMonth(year, month);
    ODCTANGGAL->SLERANGE(_SINGLELINEEDIT::Range{sle::SleValue(rt::Decimal(1)), sle::SleValue(rt::Decimal(days > 0 ? days : 31))});
}

void WINJURNALENTRIE::set_day(int d) { ODCTANGGAL->VALUE(sle::SleValue(rt::Decimal(d))); }

int WINJURNALENTRIE::day() const { return static_cast<int>(ODCTANGGAL->VALUE().number().to_double()); }

// Only the day is typed; year and month come from the read-only period control, so a journal
// cannot be moved to another month here.
Date WINJURNALENTRIE::TANGGAL() const {
    return Date::fromYmd(ODCBULANTAHUN->WTAHUN, ODCBULANTAHUN->WBULAN, day());
}

std::string WINJURNALENTRIE::CATATAN() const {
    return noteMle_ ? rt::alltrim(ODCCATATANMLE->VALUETRIM()) : rt::alltrim(ODCCATATAN->VALUE().text());
}

void WINJURNALENTRIE::SETFOCUSCATATAN() {
    if (noteMle_)
        ODCCATATANMLE->SETFOCUS();
    else
        ODCCATATAN->SETFOCUS();
}

// Loads the whole window for the current mode. A new journal gets the next number, the active
// period and empty lines; a correction gets the journal at the header alias's current record, so
// the alias must be positioned before the call. POSTINIT, a save that keeps the window open, and
// SELECTKOREKSI all come through here.
void WINJURNALENTRIE::BUTTONRESET() {
    LBUTTONRESET = true;
    // The buffer is silent while the controls and lines are replaced, so that the grid does not
    // follow half-filled states; it is refreshed once at the end.
    OBJURNAL->SUSPENDNOTIFICATION();
    const DBKONTRO* k = dbkontro_current();
    if (newData_) {
        OCCBROWSERTEMPLATE->SHOW();
        const std::string no = rt::alltrim(ODCNO->VALUE().text());
        // Counts up whatever stands in the field, either the last number put in by POSTINIT or the
        // one just saved. A number that comes back unchanged would be a duplicate, so the field is
        // emptied instead.
        if (!no.empty()) {
            const std::string next = STRINGAUTONUMBER(no);
            ODCNO->VALUE(next == no ? std::string() : next);
        }
        EDITRECNO_ = 0;
        ODCID->VALUE(std::string("???"));
        ODCCATATAN->VALUE(std::string());
        ODCCATATANMLE->VALUE(std::string());
        OCCBUTTONSIMPAN->ENABLE();
        // New journals belong to the active period; today's month and year are used only when
        // there are no settings.
        const int month = k ? k->WAKTIFBULAN : Date::today().month();
        const int year = k ? k->WAKTIFTAHUN : Date::today().year();
        ODCBULANTAHUN->WTAHUN = static_cast<uint16_t>(year);
        ODCBULANTAHUN->VALUEBULAN(static_cast<uint16_t>(month));
        set_day_range(year, month);
        ODCJURNALSELISIHKURS->VALUE(false);
        // Notification is switched on just for clearing the lines and off again for the remaining
        // controls.
        OBJURNAL->RESETNOTIFICATION();
        OBJURNAL->RESETAWAL();
        OBJURNAL->SUSPENDNOTIFICATION();
        // An owner limited to one division fixes it here, and the read-only state also sends the
        // first focus to the number.
        if (owner_ && !owner_->SEMUADIVISI()) {
            ODCDIVISI->VALUE(Value(owner_->DIVISI()));
            ODCDIVISI->READONLY(true);
        }
    } else {
        OCCBROWSERTEMPLATE->HIDE();
        WorkArea* h = WorkAreas::global().find(CJURNAL);
        // Without a current header record nothing is loaded and the controls keep their contents.
        if (h && !h->eof()) {
            const JOURNALHEADERROW row = JOURNALREADHEADER(CJURNAL, h->recno());
            ODCNO->VALUE(rt::alltrim(row.no));
            EDITRECNO_ = row.recno;
            ODCID->VALUE(std::to_string(static_cast<long long>(row.id)));
            ODCCATATAN->VALUE(rt::alltrim(row.catatan));
            ODCCATATANMLE->VALUE(rt::alltrim(row.catatan));
            const bool en = kv::english();
            char period[8];
            // Year and month as six digits, March 2024 as 202403, to compare with the active
            // period. Any other month, later ones included, is shown but cannot be saved.
            std::snprintf(period, sizeof period, "%04d%02d", row.tanggal.year(), row.tanggal.month());
            // Tested before the period, so a journal of the system from another month brings one
            // message and not two.
            if (row.sistem) {
                BOXINFO(this, "Info",
                        en ? "This is a Journal Auto Generated By System, cannot be edited !"
                           : "Ini adalah Jurnal Otomatis Oleh Sistem, tidak bisa diedit !");
                OCCBUTTONSIMPAN->DISABLE();
            } else if (std::string(period) != AKTIFYYYYMM()) {
                BOXINFO(this, "Info",
                        en ? "You cannot edit previous month journal !" : "Anda tidak boleh edit jurnal bulan sebelumnya !");
                OCCBUTTONSIMPAN->DISABLE();
            } else {
                OCCBUTTONSIMPAN->ENABLE();
            }
            ODCBULANTAHUN->WTAHUN = static_cast<uint16_t>(row.tanggal.year());
            ODCBULANTAHUN->VALUEBULAN(static_cast<uint16_t>(row.tanggal.month()));
            // The range is set before the day, so that day 31 is not measured against the shorter
            // month of a journal shown earlier.
            set_day_range(row.tanggal.year(), row.tanggal.month());
            set_day(row.tanggal.day());
            ODCDIVISI->VALUE(Value(row.divisi));
            ODCJURNALSELISIHKURS->VALUE(row.manslskurs);
            OBJURNAL->RESETNOTIFICATION();
            OBJURNAL->LOADJURNAL(CJURNEX, row.id);
            OBJURNAL->SUSPENDNOTIFICATION();
        }
    }
    OBJURNAL->RESETNOTIFICATION();
    ODCBBROWSER1->RESET();
    if (ODCDIVISI->ISENABLE() && !ODCDIVISI->READONLY())
        ODCDIVISI->SETFOCUS();
    else
        ODCNO->SETFOCUS();
    // From here on a difference from this snapshot counts as typed by the user, so it is taken
    // after the last field is filled.
    headerLoaded_ = header_state();
    LBUTTONRESET = false;
}

// The guard keeps a second press from starting another save while the first is still running and
// showing its message boxes. On a protected data set nothing is stored.
void WINJURNALENTRIE::BUTTONSIMPAN() {
    if (LBUTTONSIMPAN) return;
    LBUTTONSIMPAN = true;
    if (!JOURNALISPROTECTED(this)) {
        WaitPointer wait;
        save();
    }
    LBUTTONSIMPAN = false;
}

void WINJURNALENTRIE::save() {
    // The multi-line note has no limit of its own: a longer note is refused, not cut.
    if (static_cast<int>(CATATAN().size()) > noteLimit_) {
        BOXERROR(this, kv::english() ? "The note is too long (at most " + std::to_string(noteLimit_) + " characters) !"
                                     : "Catatan terlalu panjang (maksimal " + std::to_string(noteLimit_) + " karakter) !");
        SETFOCUSCATATAN();
        return;
    }
    JOURNALDRAFT d;
    d.newData = newData_;
    d.editRecno = EDITRECNO_;
    d.divisi = ODCDIVISI->DIVISI();
    d.no = ODCNO->VALUE().text();
    d.tanggal = TANGGAL();
    d.catatan = CATATAN();
    // The tick is stored only where the box is shown, which is the case in a multi-currency data
    // set; elsewhere the draft carries false.
    d.selisihKurs = ODCJURNALSELISIHKURS->ISVISIBLE() && ODCJURNALSELISIHKURS->VALUE();
    JOURNALSAVER saver(CJURNAL, CJURNEX, *currencies_);
    const JOURNALSAVERESULT result = saver.SAVE(this, d, *OBJURNAL);
    // A refused draft stays in the window, with the focus on the part that has to be changed. Only
    // the two stored results go on to the steps below.
    switch (result) {
        case JOURNALSAVERESULT::SAVED:
        case JOURNALSAVERESULT::STOREDLATER: break;  // stored (the saver said when it shows)
        case JOURNALSAVERESULT::NUMBEREMPTY:
        case JOURNALSAVERESULT::NUMBERTOOLONG:
        case JOURNALSAVERESULT::DUPLICATE: ODCNO->SETFOCUS(); return;
        case JOURNALSAVERESULT::NOTEEMPTY: SETFOCUSCATATAN(); return;
        case JOURNALSAVERESULT::LINESINVALID:
        case JOURNALSAVERESULT::ACCOUNTREFUSED: ODCBBROWSER1->SETFOCUS(); return;
        default: return;
    }
    // The saver released the journal's locks and left the header alias on it. A
    // journal stored out of sight is not listed (nor offered for printing) yet; the
    // draft is done with all the same, so that it is not stored twice.
    const bool shown = result == JOURNALSAVERESULT::SAVED;
    const std::string notice = journal::FOLLOWINGYEARNOTICE(DIR_CURRENT_GET(), DBKONTROGET().WAKTIFTAHUN);
    if (shown && !notice.empty()) BOXINFO(this, APPLICATIONNAMEGET(), notice);
    if (owner_ && shown) {
        // The owner reads the new or changed row from the header alias, so nothing may move that
        // alias between the save and this call. newData_ must also still hold the mode of the
        // journal just stored.
        if (newData_)
            owner_->RECORDADD();
        else
            owner_->RECORDFILL();
        if (owner_->OFFERSPRINT()) {
            const bool en = kv::english();
            if (BOXASK(this, en ? "Print?" : "Cetak?", en ? "Print Journal ?" : "Cetak Jurnal ?", 1))
                owner_->BROWSERCETAK(this);
        }
    }
    // Both change marks are cleared before ENDDIALOG, or QUERYCLOSE would ask about data that is
    // already stored.
    if (LTUTUPWIN) {
        ODCBBROWSER1->LDATACHANGED = false;
        headerLoaded_ = header_state();
        ENDDIALOG(1);
    } else {
        // The window goes on with a new journal, also after a found journal was corrected in an
        // entry window. newData_ and the base class's flag have to change together, and before
        // BUTTONRESET, which branches on the mode.
        newData_ = true;
        SETNEWDATA(true);
        BUTTONRESET();
    }
}

// Releases the locks on headers and lines alike. An alias that cannot be selected is passed over.
void WINJURNALENTRIE::TABLEUNLOCKALL() {
    for (const std::string& alias : {CJURNAL, CJURNEX}) {
        ALIASSELECT sel(alias);
        if (sel.ok()) VOUNLOCKDB();
    }
}

bool WINJURNALENTRIE::may_take(uint32_t recno) {
    // The list may be older than the journal: gone, changed by another user, or on
    // an account this user may not use since. Asked again before it is taken.
    JOURNALFINDCURSORS cursors;
    if (JOURNALFINDMAYTAKE(cursors, recno, JOURNALFINDRULESNOW())) return true;
    BOXERROR(this, kv::english() ? "This journal cannot be used !" : "Jurnal ini tidak dapat dipakai !");
    return false;
}

// Turns the editor to correcting a journal chosen from a search. Header and lines are locked
// before anything is loaded; if one lock fails, all are given back and no correction starts.
void WINJURNALENTRIE::SELECTKOREKSI(uint32_t recno) {
    if (!may_take(recno)) return;
    TABLEUNLOCKALL();
    bool locked = false;
    {
        ALIASSELECT sel(CJURNAL);
        // The order matters: the lock applies to the current record, so it is asked for only after
        // the alias is selected and the move to the record has succeeded.
        locked = sel.ok() && VOGOTONODELETE(this, recno, true) && CHECKRLOCK(this, true);
    }
    if (locked) locked = DBCHILDLOCKREC(this, CJURNAL, "ID", "JURNAL_ID", {DBCHILD(CJURNEX)}, nullptr);
    if (locked) {
        ALIASSELECT sel(CJURNAL);
        // BUTTONRESET loads the record on which the header alias stands, so the alias is placed on
        // it again after the lines were locked.
        VOGOTO(recno, false);
        newData_ = false;
        SETNEWDATA(false);
        BUTTONRESET();
        return;
    }
    // The header may be locked already although a line was not, so everything is released. An
    // editor opened for a correction then closes with result 0; an entry window starts an empty
    // journal.
    TABLEUNLOCKALL();
    newData_ = true;
    SETNEWDATA(true);
    if (LTUTUPWIN) {
        ODCBBROWSER1->LDATACHANGED = false;
        headerLoaded_ = header_state();
        ENDDIALOG(0);
    } else {
        BUTTONRESET();
    }
}

// Takes over the note and the lines of another journal while a new one is being entered. Number,
// date and division stay as typed, and the source is neither locked nor changed.
void WINJURNALENTRIE::SELECTCOPY(uint32_t recno) {
    if (!newData_) return;
    if (!may_take(recno)) return;
    WorkArea* h = WorkAreas::global().find(CJURNAL);
    if (!h) return;
    // The header alias is shared with the owner, so its position is remembered here and put back
    // after the copy.
    const uint32_t keep = h->recno();
    JOURNALHEADERROW row;
    {
        ALIASSELECT sel(CJURNAL);
        if (!VOGOTO(recno, false)) return;
        row = JOURNALREADHEADER(CJURNAL, recno);
    }
    LBUTTONRESET = true;
    ODCCATATAN->VALUE(rt::alltrim(row.catatan));
    ODCCATATANMLE->VALUE(rt::alltrim(row.catatan));
    OBJURNAL->LOADJURNAL(CJURNEX, row.id);
    // The copied lines are new lines of the journal being entered.
    for (uint32_t r = 1; r <= OBJURNAL->LASTREC(); ++r) {
        OBJURNAL->GOTO(r);
        OBJURNAL->put(journal::JournalLineServer::RECORD, rt::Decimal());
    }
    OBJURNAL->GOTOP();
    ODCBBROWSER1->RESET();
    // Set after RESET, so the copied lines count as unsaved whatever RESET does to the mark.
    ODCBBROWSER1->LDATACHANGED = true;
    LBUTTONRESET = false;
    h->goTo(keep);
}

void WINJURNALENTRIE::BUTTONPERKIRAAN() {
    // The same two conditions as for the button in POSTINIT, tested again because the method can
    // also be called by its name.
    if (CHARTOPENER() && JOURNALRIGHT(10)) CHARTOPENER()(this);
}

// ---- templates

void WINJURNALENTRIE::BROWSERTEMPLATE() {
    if (!newData_ || LBUTTONRESET) return;
    std::vector<JOURNALTEMPLATEROW> rows = JOURNALTEMPLATELIST(ODCDIVISI->DIVISI());
    // The choice arrives through a timer after the list has closed, when the editor may be gone
    // too. The QPointer turns null with the editor's widget, and the choice is then dropped.
    QPointer<QWidget> alive = qwidget();
    auto list = make_window<WINJURNALREKURENSIPILIH>(OCCBROWSERTEMPLATE, std::move(rows), [this, alive](double id) {
        if (alive) BROWSERTEMPLATEEX(id);
    });
    list->SHOW();
    // Hands on the ownership of the list; otherwise it would be destroyed on leaving this method,
    // while still on the screen.
    keep_until_closed(std::move(list));
}

// The fill ends with the focus on the number; it is moved on to the note here.
void WINJURNALENTRIE::BROWSERTEMPLATEEX(double templateId) {
    BUTTONRESETTEMPLATE(templateId);
    SETFOCUSCATATAN();
}

// Returns true only when a template was filled in. An id of zero or less means that no template
// fits this key and division, and the key is left to others.
bool WINJURNALENTRIE::CHECKTEMPLATESHORTKEY(uintptr_t keyCode) {
    if (!newData_ || !OCCBROWSERTEMPLATE->ISVISIBLE()) return false;
    const double id = JOURNALTEMPLATEFORKEY(ASHORTKEY, JOURNALSHORTKEYNUMBER(keyCode), ODCDIVISI->DIVISI());
    if (id <= 0) return false;
    SETFOCUSCATATAN();
    BROWSERTEMPLATEEX(id);
    return true;
}

// Fills the editor from a template, first asking for an amount if the template wants one.
// ASKVALUE, when set, answers in place of the dialog. Cancelling either leaves both amounts at
// zero, and the template is filled in all the same.
void WINJURNALENTRIE::BUTTONRESETTEMPLATE(double templateId) {
    LBUTTONRESET = true;
    rt::Decimal amount, base;
    if (const auto currency = JOURNALTEMPLATEASKCURRENCY(templateId)) {
        if (ASKVALUE) {
            if (!ASKVALUE(*currency, amount, base)) amount = base = rt::Decimal();
        } else {
            auto dlg = make_window<WINJURNALREKURENSIISIVALUE>(this, *currency);
            dlg->SHOW();
            if (dlg->RESULT() == 1) {
                amount = dlg->FNILAI;
                base = dlg->FNILAI3;
            }
        }
    }
    const JOURNALTEMPLATEHEADER h = JOURNALTEMPLATEFILL(templateId, *OBJURNAL, amount, base);
    if (h.found) {
        // Only what the template specifies replaces the entry: a negative division, a day of 0, or
        // an empty number or note leaves the typed value. Division 0 is a value and is set.
        if (h.divisi >= 0) ODCDIVISI->VALUE(Value(h.divisi));
        if (h.tanggal > 0) set_day(h.tanggal);
        if (!h.no.empty()) ODCNO->VALUE(h.no);
        if (!h.catatan.empty()) {
            ODCCATATAN->VALUE(h.catatan);
            ODCCATATANMLE->VALUE(h.catatan);
        }
    }
    ODCBBROWSER1->RESET();
    ODCBBROWSER1->LDATACHANGED = true;
    ODCNO->SETFOCUS();
    LBUTTONRESET = false;
}

// ---------------------------------------------------------------- template pick list

WINJURNALREKURENSIPILIH::WINJURNALREKURENSIPILIH(CONTROL* anchor, std::vector<JOURNALTEMPLATEROW> rows,
                                                 std::function<void(double)> pick)
    : _DIALOGWINDOWPILIH(anchor, "WinJurnalRekurensiPilih"), rows_(std::move(rows)), pick_(std::move(pick)) {}

// The grid lets go of the row server first, because OBSERVER is a member and is destroyed right
// after this body.
WINJURNALREKURENSIPILIH::~WINJURNALREKURENSIPILIH() {
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
}

void WINJURNALREKURENSIPILIH::INIT() {
    _DIALOGWINDOWPILIH::INIT();
    SIZE(dlu(0, 0, 420, 150).size());
    ODCBBROWSER1 = new _BBROWSER(this, 100, dlu(2, 2, 416, 146));
}

void WINJURNALREKURENSIPILIH::POSTINIT() {
    const bool en = kv::english();
    // Fields are addressed by position, counted from 1: the division column reads field 2 and
    // VALUEID reads field 1. A field inserted before them shifts both.
    OBSERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"ID", 'N', 5, 0}, {"DIVISI_ID", 'N', 3, 0}, {"JUDUL", 'C', 100, 0}, {"TANGGAL", 'N', 2, 0}, {"CATATAN", 'M', 1500, 0}});
    BARRAYSERVER& s = *OBSERVER;
    for (const JOURNALTEMPLATEROW& r : rows_) {
        s.APPEND();
        s.FIELDPUT(1, grid::Value(rt::Decimal::from_double(r.id)));
        s.FIELDPUT(2, grid::Value(rt::Decimal::from_double(r.divisi)));
        s.FIELDPUT(3, grid::Value(r.judul));
        s.FIELDPUT(4, grid::Value(rt::Decimal(r.tanggal)));
        s.FIELDPUT(5, grid::Value(r.catatan));
    }
    s.GOTOP();
    _BBROWSER& g = *ODCBBROWSER1;
    g.USE(OBSERVER.get());
    int pos = 1;
    g.NEWCOLUMNFIELD(en ? "DESCRIPTION" : "KETERANGAN", "JUDUL", 0x301, 250, pos++, {}, false);
    const LISTROWS& divisions = LIST_DIVISI();
    // With a single division the column would say nothing, so it is left out; pos then gives its
    // place to the next column.
    if (divisions.size() > 1) {
        grid::Column* c = g.NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 0x301, 120, pos++, {}, false);
        c->display = [](grid::GridServer& srv, uint32_t r) {
            // A decimal is held as a whole number of units, so dividing by the scale gives the id:
            // 3 times kScale becomes 3. Negative ids show as "---", ids not in the list as "###".
            const long long id = grid::num(srv.RECVALUE(r, 2)).units() / rt::Decimal::kScale;
            if (id < 0) return std::string("---");
            for (const auto& [name, value] : LIST_DIVISI())
                if (value == id) return name;
            return std::string("###");
        };
    }
    g.NEWCOLUMNFIELD(en ? "ON" : "TGL", "TANGGAL", 0x302, 30, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 0x301, 300, pos++, {}, false);
    g.EDITABLE(false);
    // Closes with result 1, which CLOSE reads as a choice of the current row.
    QObject::connect(g.view(), &QAbstractItemView::doubleClicked, g.view(), [this](const QModelIndex&) { DOCLOSE(1); });
    g.REFRESH();
    _DIALOGWINDOWPILIH::POSTINIT();
    g.SETFOCUS();
}

// The id of the row under the cursor; 0 stands for no choice, as in an empty list.
double WINJURNALREKURENSIPILIH::VALUEID() const {
    if (!OBSERVER || OBSERVER->LASTREC() == 0 || OBSERVER->EOF_()) return 0;
    return grid::num(OBSERVER->FIELDGET(1)).to_double();
}

// Passes on the chosen template. The id is read before the base class closes the window, and
// picked_ makes sure it is handed over once even if CLOSE runs again.
void WINJURNALREKURENSIPILIH::CLOSE(Event& event) {
    const double id = RESULT() > 0 ? VALUEID() : 0;
    _DIALOGWINDOWPILIH::CLOSE(event);
    if (id > 0 && !picked_ && pick_) {
        picked_ = true;
        // Handed over once this list is gone.
        auto pick = pick_;
        // The zero timer runs once control is back in the event loop. It captures copies of the
        // callback and the id, not this, since the list may be destroyed by then.
        QTimer::singleShot(0, [pick, id] { pick(id); });
    }
}

// ---------------------------------------------------------------- amount dialog

WINJURNALREKURENSIISIVALUE::WINJURNALREKURENSIISIVALUE(WINDOW* owner, uint16_t currency)
    : _DIALOGWINDOW(owner, "WinJurnalRekurensiIsiValue", true), currency_(currency) {}

void WINJURNALREKURENSIISIVALUE::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Value Entry" : "Isi Nilai");
    SIZE(dlu(0, 0, 200, 90).size());
    new FIXEDTEXT(this, 101, dlu(6, 8, 40, 10), en ? "CUR :" : "MU :");
    ODCMATAUANG = new _CBMATAUANGNILAI(this, 102, dlu(50, 6, 80, 12), "MATAUANG");
    new FIXEDTEXT(this, 103, dlu(6, 22, 40, 10), en ? "Value :" : "Nilai :");
    ODCNILAI = new _SLENILAI(this, 104, dlu(50, 20, 100, 12));
    new FIXEDTEXT(this, 105, dlu(6, 36, 40, 10), RETURN_MAUANG(1) + " :");
    ODCNILAI3 = new _SLENILAI3(this, 106, dlu(50, 34, 100, 12));
    new FIXEDTEXT(this, 107, dlu(6, 50, 40, 10), en ? "Rate :" : "Kurs :");
    ODCKURS = new _SLEKURSNILAI(this, 108, dlu(50, 48, 60, 12));
    OCCBUTTONOK = new _PBOK1(this, 109, dlu(60, 68, 64, 16));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 110, dlu(130, 68, 64, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
}

// The currency is fixed by the template and cannot be changed here. Amount, base amount and rate
// are linked to each other in both directions, and CHECKMATAUANG runs after the links because it
// is called on the amount that holds them.
void WINJURNALREKURENSIISIVALUE::POSTINIT() {
    ODCMATAUANG->VALUE(Value(static_cast<double>(currency_)));
    ODCMATAUANG->READONLY(true);
    ODCNILAI->CBMATAUANG(ODCMATAUANG);
    ODCMATAUANG->SLENILAI(ODCNILAI);
    ODCNILAI->SLENILAI3(ODCNILAI3);
    ODCNILAI3->SLENILAI(ODCNILAI);
    ODCNILAI->SLEKURS(ODCKURS);
    ODCKURS->SLENILAI(ODCNILAI);
    ODCNILAI->CHECKMATAUANG();
    _DIALOGWINDOW::POSTINIT();
    ODCNILAI->SETFOCUS();
}

// Keeps both amounts in members before the dialog ends; the caller reads them only when the result
// is 1.
void WINJURNALREKURENSIISIVALUE::BUTTONOK() {
    FNILAI = ODCNILAI->VALUE().number();
    FNILAI3 = ODCNILAI3->VALUE().number();
    ENDDIALOG(1);
}
