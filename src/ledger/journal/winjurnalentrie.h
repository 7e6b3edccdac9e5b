#pragma once

// The journal editor WINJURNALENTRIE, in which one journal is entered or corrected: a
// header (division, number, day of the month, note, the manual exchange-difference
// flag) above the line grid, the base totals under it, and the buttons for templates,
// the chart of accounts, saving and closing. It works on its owner's journal aliases;
// storing goes through JOURNALSAVER, loading through BASJURNALRINCIAN::LOADJURNAL.
// Also here: the template pick list and the amount dialog of a template without
// amounts, and the code lookups of the line grid's account, sub-ledger and centre cells.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/browse/editbases.h"
#include "gui/browse/wincari.h"
#include "gui/journalgrid/journal_grid.h"
#include "gui/window/popup.h"
#include "ledger/journal/journal_templates.h"

class _CBDIVISI;
class _CBMATAUANGNILAI;
class _CHECKBOX;
class _MULTILINEEDIT;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _SLEBULANTAHUN;
class _SLEKURSNILAI;
class _SLENILAI;
class _SLENILAI3;
class BARRAYSERVER;
class BASJURNALRINCIAN;
class FIXEDTEXT;
class GROUPBOX;

// What a window that opens the editor answers.
class JournalEditorOwner {
public:
    virtual ~JournalEditorOwner() = default;
    virtual std::string ALIASJURNAL() const = 0;
    virtual std::string ALIASJURNEX() const = 0;
    // The owner's list shows the saved journal: a new one appended, a corrected one
    // filled again (the header alias stands on it).
    virtual void RECORDADD() {}
    virtual void RECORDFILL() {}
    // A window that opens new journals: all divisions shown, or the one it shows.
    virtual bool SEMUADIVISI() const { return true; }
    virtual int DIVISI() const { return 0; }
    // An owner that prints vouchers (the journal list, while the form exists) is asked
    // to print the journal just saved, with the editor as the owner of the print.
    virtual bool OFFERSPRINT() const { return false; }
    virtual void BROWSERCETAK(WINDOW* owner) { (void)owner; }
};

// The code lookups of the line grid from the open chart tables (G_PERKIR, G_SUBLED,
// G_PCOCTR): a detail account by its display code ("1.1100", or the stored "11100"),
// a sub ledger of the account by its code, a profit/cost centre by its code.
class TableJournalCodeLookup : public JournalCodeLookup {
public:
    std::optional<Account> account(const std::string& code) const override;
    std::optional<Named> sub_ledger(rt::Decimal accountId, const std::string& code) const override;
    std::optional<Named> centre(const std::string& code) const override;
};

// The day of a new journal: today's day with `today`, else yesterday's, kept inside
// the month's days.
int JOURNALNEWDAY(const Date& today, bool todaySetting, int daysInMonth);
// The number a new journal's number follows: that of the last journal by ID whose
// number holds no "#", of the active month (scope not 0) or of all (scope 0); ""
// when there is none or it does not end in a digit.
std::string JOURNALLASTNUMBER(const std::string& headerAlias, int scope, int activeMonth, int activeYear);
// The number the editor proposes: the successor of JOURNALLASTNUMBER ("" for none).
std::string JOURNALNUMBERPROPOSAL(const std::string& headerAlias, int scope, int activeMonth, int activeYear);

class WINJURNALENTRIE : public _DWEDIT, public SELECTRECORDOWNER {
    KV_WINDOW_CLASS(WINJURNALENTRIE)
public:
    // The owner answers JournalEditorOwner; for a correction its header alias stands
    // on the journal, locked with its lines.
    WINJURNALENTRIE(WINDOW* owner, bool newData);
    // The same with the owner's answers given apart from the owner window.
    WINJURNALENTRIE(WINDOW* owner, bool newData, JournalEditorOwner* answers);
    ~WINJURNALENTRIE() override;
    void PREINIT() override;
    void INIT() override;
    void POSTINIT() override;
    bool QUERYCLOSE(Event& event) override;
    // The journal asks its own question (typed lines, a typed header), not the form
    // base's.
    const CONTROL* SAVEBUTTON() const override { return nullptr; }
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void BUTTONRESET();
    void BUTTONSIMPAN();
    void BUTTONPERKIRAAN();
    void TABLEUNLOCKALL() override;
    void SETFOCUSCATATAN();
    // Another journal (header row `recno`): corrected here after its locks are taken,
    // or its note and lines copied into the new journal being entered.
    // F2 and F11 of the number and note searches: the journal is checked again first
    // (live, visible to the user, on allowed accounts), else refused with a message.
    void SELECTKOREKSI(uint32_t recno) override;
    void SELECTCOPY(uint32_t recno) override;
    // Templates: the pick list, the filling from a template, its short-cut keys.
    void BROWSERTEMPLATE();
    void BROWSERTEMPLATEEX(double templateId);
    void BUTTONRESETTEMPLATE(double templateId);
    bool CHECKTEMPLATESHORTKEY(uintptr_t keyCode);

    // The date the header controls give (month and year, then the day).
    Date TANGGAL() const;
    // The note in use (the multi-line one with INPUT_MLE), trimmed.
    std::string CATATAN() const;
    bool ISNEWDATA() const { return newData_; }

    bool LBUTTONRESET = false;
    bool LBUTTONSIMPAN = false;
    bool LTUTUPWIN = false;
    std::string CJURNAL, CJURNEX;
    std::vector<JOURNALSHORTKEY> ASHORTKEY;
    uint32_t EDITRECNO_ = 0;
    std::unique_ptr<BASJURNALRINCIAN> OBJURNAL;
    // The amount question of a two-line template without amounts (tests replace it):
    // TRUE with the amounts entered.
    std::function<bool(uint16_t currency, rt::Decimal& amount, rt::Decimal& base)> ASKVALUE;
    // Opens the chart of accounts over the editor (set by the program; none: the
    // button stays disabled).
    static std::function<void(WINDOW* owner)>& CHARTOPENER();

    GROUPBOX* ODCGROUPBOX1 = nullptr;
    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCDIVISITEXT = nullptr;
    FIXEDTEXT* ODCNOTEXT = nullptr;
    FIXEDTEXT* ODCTANGGALTEXT = nullptr;
    FIXEDTEXT* ODCCATATANTEXT = nullptr;
    FIXEDTEXT* ODCRECORDINFO = nullptr;
    FIXEDTEXT* ODCTOTAL3 = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONPERKIRAAN = nullptr;
    _CHECKBOX* ODCJURNALSELISIHKURS = nullptr;
    _SINGLELINEEDIT* ODCID = nullptr;
    _CBDIVISI* ODCDIVISI = nullptr;
    _SINGLELINEEDIT* ODCNO = nullptr;
    _SINGLELINEEDIT* ODCTANGGAL = nullptr;
    _SLEBULANTAHUN* ODCBULANTAHUN = nullptr;
    _SINGLELINEEDIT* ODCCATATAN = nullptr;
    _MULTILINEEDIT* ODCCATATANMLE = nullptr;
    _PUSHBUTTON* OCCBROWSERTEMPLATE = nullptr;
    BBROWSERJURNALRINCIAN* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;

    // TRUE when the header (division, number, day, note, the exchange-difference box)
    // differs from what the editor last loaded, cleared or saved.
    bool HEADERCHANGED() const;

private:
    std::string header_state() const;
    // Return and Tab follow the header in reading order, on to the lines.
    void order_keys();
    std::string headerLoaded_;
    void set_day_range(int year, int month);
    void set_day(int day);
    int day() const;
    void save();
    bool may_take(uint32_t recno);
    JournalEditorOwner* owner_ = nullptr;
    bool newData_;
    bool noteMle_ = false;
    int noteLimit_ = 1500;
    std::shared_ptr<journal::TableCurrencyFacts> currencies_;
};

// Corrects the journal on which `aliasJurnal` stands (held with its lines under the two
// aliases) in the editor over `owner`; `saved` runs when the editor has stored it.
void JOURNALCORRECTIONEDIT(WINDOW* owner, const std::string& aliasJurnal, const std::string& aliasJurnex,
                           std::function<void()> saved);

// The template pick list under the editor's template button: the templates offered
// for the editor's division by title; Enter or a double click picks.
class WINJURNALREKURENSIPILIH : public _DIALOGWINDOWPILIH {
    KV_WINDOW_CLASS(WINJURNALREKURENSIPILIH)
public:
    WINJURNALREKURENSIPILIH(CONTROL* anchor, std::vector<JOURNALTEMPLATEROW> rows, std::function<void(double)> pick);
    ~WINJURNALREKURENSIPILIH() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;
    // The template under the cursor (0 none).
    double VALUEID() const;
    _BBROWSER* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BARRAYSERVER> OBSERVER;

private:
    std::vector<JOURNALTEMPLATEROW> rows_;
    std::function<void(double)> pick_;
    bool picked_ = false;
};

// The amount of a two-line template without amounts, in the template's currency.
class WINJURNALREKURENSIISIVALUE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINJURNALREKURENSIISIVALUE)
public:
    WINJURNALREKURENSIISIVALUE(WINDOW* owner, uint16_t currency);
    void INIT() override;
    void POSTINIT() override;
    void BUTTONOK();
    rt::Decimal FNILAI, FNILAI3;
    _CBMATAUANGNILAI* ODCMATAUANG = nullptr;
    _SLENILAI* ODCNILAI = nullptr;
    _SLENILAI3* ODCNILAI3 = nullptr;
    _SLEKURSNILAI* ODCKURS = nullptr;
    _PUSHBUTTON* OCCBUTTONOK = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;

private:
    uint16_t currency_;
};
