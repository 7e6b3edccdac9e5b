#pragma once

// The journal-line grid, where every journal is typed (one row per line: account,
// sub ledger, centre, currency, amounts in the line's and the base currency, rate,
// note), and its read-only sister of the journal list. The rules themselves are in
// journal_lines.h; the grid calls them after each stored value and key.

#include <memory>
#include <optional>

#include "gui/codeentry/kodeentry.h"
#include "gui/grid/grid_base.h"
#include "gui/grid/journal_lines.h"

// What the grid's columns depend on in the data set.
struct JournalGridSettings {
    bool multiCurrency = false;   // more than one currency
    bool centres = false;         // at least one profit/cost centre
    bool notes = false;           // line notes are entered
    bool multiLineNotes = false;  // line notes are multi-line
    std::string baseCode = "IDR";
    std::vector<std::pair<std::string, grid::Value>> currencies;  // {code, ID}, base included
    // From the open data set (currency and centre tables, the settings object).
    static JournalGridSettings from_data_set();
};

// The code lookups of the code cells when another editor than their code-entry field
// edits them (a grid whose cells are given other editor classes). The default finds
// nothing.
class JournalCodeLookup {
public:
    struct Account {
        rt::Decimal id;
        std::string code, name, currencyText;
        rt::Decimal currencyId;
        bool multiCurrency = false, hasSubLedger = false, allowCentre = false;
    };
    struct Named {
        rt::Decimal id;
        std::string code, name;
    };
    virtual ~JournalCodeLookup() = default;
    virtual std::optional<Account> account(const std::string& code) const { (void)code; return std::nullopt; }
    virtual std::optional<Named> sub_ledger(rt::Decimal accountId, const std::string& code) const {
        (void)accountId; (void)code;
        return std::nullopt;
    }
    virtual std::optional<Named> centre(const std::string& code) const { (void)code; return std::nullopt; }
};

class BBROWSERJURNALRINCIAN : public _BBROWSER, public CodeEntryGrid {
public:
    BBROWSERJURNALRINCIAN(WINDOW* owner, int id, const QRect& geometry,
                          JournalGridSettings settings = JournalGridSettings::from_data_set(),
                          std::shared_ptr<const journal::CurrencyFacts> currencies = nullptr,
                          std::shared_ptr<const JournalCodeLookup> lookup = nullptr);
    std::string CLASSNAME() const override { return "BBROWSERJURNALRINCIAN"; }

    std::string CMUPICTDASAR;
    std::string CMUDASAR;
    CONTROL* OTOTAL3 = nullptr;
    CONTROL* OFTRECORDINFO = nullptr;
    bool LBOLEHNOL = false;
    journal::JournalLineServer* OBJURNALRINCIAN = nullptr;
    bool LDATACHANGED = false;

    void SERVERJURNALRINCIAN(journal::JournalLineServer* lines);
    void OBJTOTAL3(CONTROL* text);
    void OBJRECORDINFO(CONTROL* text);
    void RESET();
    void SHOWINFORECORD();
    void SHOWTOTAL();
    bool NOTIFY(int code, const std::string& description) override;

    // Set by the code cells when they take a code.
    void PERKIRID(rt::Decimal id);
    void PERKIRMUID(rt::Decimal currencyId);
    void PERKIRMULTICURRENCY(bool on) override;
    void PERKIRHASSUBLEDGER(bool on) override;
    void PERKIRALLOWPCOCTR(bool on) override;
    void SUBLEDGERID(rt::Decimal id);
    void PROFITCOSTID(rt::Decimal id);

    // ---- the account-code field's hand-over (the line being edited). An account
    // handed over again unchanged leaves the line's currency and rate as they are:
    // only a new account sets its currency and rate.
    void PERKIRID(uint32_t id) override;
    void PERKIRMUID(uint32_t currencyId) override;
    void SUBLEDGERID(uint32_t id) override;
    void PROFITCOSTID(uint32_t id) override;
    bool HASCOLUMN(const std::string& column) const override { return GETCOLUMN(column) != nullptr; }
    void COLUMNVALUE(const std::string& column, const std::string& value) override;

    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;
    int BROWSERTAMBAH();
    int BROWSERHAPUS();
    int BROWSERCEKNEXTRECORD();
    int BROWSERCEKPREVRECORD();
    int BROWSERCOPYRECORD();
    void FOCUSCHANGE(bool gotFocus) override;
    bool RUNCOMMAND(const std::string& name) override;

    // Totals and save checks.
    journal::Totals totals() const;
    bool ISBALANCE();
    bool ISOK();
    bool ISOK2();
    void BOLEHNOL(bool allowed);
    // The text the totals line shows.
    std::string totals_text() const;

    const JournalGridSettings& settings() const { return settings_; }
    journal::Rules* rules() const { return rules_.get(); }

private:
    void build_columns();
    void take_account_code(const std::string& code);
    void to_edited_line();
    JournalGridSettings settings_;
    std::shared_ptr<const journal::CurrencyFacts> currencies_;
    // What the paint and the totals line read (kept; the line rules read currencies_).
    std::shared_ptr<const journal::CurrencyFacts> shown_;
    std::shared_ptr<const JournalCodeLookup> lookup_;
    std::unique_ptr<journal::Rules> rules_;
    bool sameAccount_ = false;  // the field's last hand-over named the line's account
};

class BBROWSERJURNALRINCIANSHOW : public _BBROWSER {
public:
    BBROWSERJURNALRINCIANSHOW(WINDOW* owner, int id, const QRect& geometry,
                              JournalGridSettings settings = JournalGridSettings::from_data_set(),
                              std::shared_ptr<const journal::CurrencyFacts> currencies = nullptr);
    std::string CLASSNAME() const override { return "BBROWSERJURNALRINCIANSHOW"; }
    std::string CMUPICTDASAR;
    std::string CMUDASAR;
    journal::JournalLineServer* OBJURNALRINCIAN = nullptr;
    void SERVERJURNALRINCIAN(journal::JournalLineServer* lines);

private:
    JournalGridSettings settings_;
    std::shared_ptr<const journal::CurrencyFacts> currencies_;  // kept: the paint reads them
};
