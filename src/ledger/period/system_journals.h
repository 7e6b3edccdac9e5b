#pragma once

// The system journals of the active month: recurring journals from their templates,
// the month-end inventory values, the exchange-difference revaluation and the
// fixed-asset write-off, sale and depreciation journals. They are never stored while
// their month is active; they are built again each time they are needed, into one of
// two targets:
//   - the in-memory header and line servers of a ledger or cash-flow view
//     (BASJURNAL / BASJURNALDETAIL, filled by CREATEJURNAL_JURREK,
//     CREATEJURNAL_AKTTTP and CREATEJURNAL_STOCK in this order);
//   - the report copy GLJURNAL / GLJURNEX of a report run, every line posted into the
//     run's balances (steps 9 to 12 of the run).
// One builder per kind writes both; the targets differ only where the kinds say
// (previous inventory value, the dates of the inventory and depreciation journals,
// the zero accumulated-depreciation line, PCOCTR_EX).
//
// Every journal balances in the base currency: a sale without a proceeds account
// takes no proceeds into its gain or loss, and every line lands on its own account's
// balance row with its own amounts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "ledger/period/report_balances.h"

class BARRAYSERVER;
class WorkArea;
struct PENYUSUTANAT;

namespace period {

class ReportRun;

// A system journal's header and line as the builders make them.
struct SysHead {
    int32_t division = 0;
    std::string number;
    Date date;
    std::string note;
};

struct SysLine {
    uint32_t account = 0;
    uint32_t subledger = 0;
    uint32_t pcoctr = 0;
    bool debit = false;
    uint16_t currency = 1;
    rt::Decimal amount;   // NILAI, never negative
    rt::Decimal amount3;  // NILAI_3, never negative
    std::string note;
    bool pcoctrEx = true;  // PCOCTR_EX of the report copy
};

// Where a builder writes its journals.
class SysJournalTarget {
public:
    virtual ~SysJournalTarget() = default;
    // True for the report copy, false for a view's servers.
    virtual bool reportCopy() const = 0;
    // The highest journal ID the target holds (0 when none).
    virtual uint64_t lastId() = 0;
    // Appends a header; its record number (0 when it could not be written).
    virtual uint32_t header(uint64_t id, const SysHead& head) = 0;
    // Appends a line of journal `id` (whose header is `head`) and, in the report copy,
    // posts it into the balances. Its record number; 0 when it could not be written.
    virtual uint32_t line(uint64_t id, const SysHead& head, const SysLine& line) = 0;
    // The balance of a row in the report copy: SAL_AWAL + TOT_DEB - TOT_KRD and the
    // same in the base columns (zeros for a row that does not exist). A view has none.
    virtual bool balance(uint32_t account, int32_t division, uint32_t subledger, rt::Decimal& value,
                         rt::Decimal& value3) {
        (void)account, (void)division, (void)subledger;
        value = value3 = rt::Decimal();
        return false;
    }
    // Lets the window breathe and reads the continue flag (report copy); a view
    // always goes on.
    virtual bool keepGoing() { return true; }
    virtual void progress(const std::string& text) { (void)text; }
    // The date of the inventory and exchange-difference journals: the run's period
    // end in the report copy, the active month's last day in a view.
    virtual Date periodEnd() const = 0;
};

// The in-memory servers of a view: the journal-header layout with the orders 1 ID,
// 2 TANGGAL and 3 the upper-cased NO; the journal-line layout with the orders
// 1 PERKIR_ID and 2 JURNAL_ID. Created empty, order 1 current.
std::unique_ptr<BARRAYSERVER> BASJURNAL();
std::unique_ptr<BARRAYSERVER> BASJURNALDETAIL();

// A view's servers as a target (new headers take the highest ID + 1).
class ViewJournalTarget : public SysJournalTarget {
public:
    ViewJournalTarget(BARRAYSERVER& headers, BARRAYSERVER& lines) : h_(headers), l_(lines) {}
    bool reportCopy() const override { return false; }
    uint64_t lastId() override;
    uint32_t header(uint64_t id, const SysHead& head) override;
    uint32_t line(uint64_t id, const SysHead& head, const SysLine& line) override;
    Date periodEnd() const override;

private:
    BARRAYSERVER& h_;
    BARRAYSERVER& l_;
};

// The report copy of a run: GLJURNAL / GLJURNEX open under those aliases, the run's
// balances (every line posted with ReportRun::postLine), its progress row and flag.
class CopyJournalTarget : public SysJournalTarget {
public:
    explicit CopyJournalTarget(ReportRun& run);
    bool reportCopy() const override { return true; }
    uint64_t lastId() override;
    uint32_t header(uint64_t id, const SysHead& head) override;
    uint32_t line(uint64_t id, const SysHead& head, const SysLine& line) override;
    bool balance(uint32_t account, int32_t division, uint32_t subledger, rt::Decimal& value,
                 rt::Decimal& value3) override;
    bool keepGoing() override;
    void progress(const std::string& text) override;
    Date periodEnd() const override;
    // False when GLJURNAL / GLJURNEX are not open.
    bool ready() const { return h_ && l_; }

private:
    ReportRun& run_;
    WorkArea* h_ = nullptr;
    WorkArea* l_ = nullptr;
    uint64_t polls_ = 0;
};

// ---- Numbers, dates and texts shared by both targets ----

// "JR-01" in month 3 -> "JR-01#03"; a number too long for the 10 characters of NO
// keeps its "#MM" and gives up characters of the template's number instead.
std::string recurringNumber(const std::string& templateNumber, int month);
// The date of a template's day in a month: day 31, or a day the month lacks, is the
// month's last day.
Date recurringDate(int day, int month, int year);
// "#FA01" .. "#FA99", then "#FA100" and on; "#DEPR01" ..
std::string counterNumber(const char* prefix, unsigned counter);

// ---- Recurring journals ----

// One template of G_JURREK with its live lines of G_JURREX.
struct RecurringTemplate {
    uint32_t id = 0;
    int32_t division = 0;
    std::string number;  // NO, trailing blanks removed
    int day = 0;         // TANGGAL
    std::string note;    // CATATAN, trailing blanks removed
    bool automatic = false;
    int firstMonth = 1, lastMonth = 12;
    std::vector<SysLine> lines;
    bool dueIn(int month) const { return automatic && firstMonth <= month && month <= lastMonth; }
};

// The templates of the tag ID of G_JURREK (not deleted, with a title), in ID order.
std::vector<RecurringTemplate> readRecurringTemplates();
// Appends the journals of the templates due in the active month. False when the
// target's continue flag went down (the journals made so far stay).
bool buildRecurring(SysJournalTarget& target, const std::vector<RecurringTemplate>& templates, int month, int year);

// ---- Inventory values and exchange differences ----

// One inventory-value journal per division of the active month `month`: per
// inventory account (group 1, by name and currency) the previous value out against
// its cost account for opening inventory and the month-end value in against its cost
// account for closing inventory. The previous value comes from the target's balances
// in the report copy, else from the month before in G_PERINV (month 1: the opening
// balance). With the lists given (report copy) the cost-account entries are kept for
// the inventory replacement.
bool buildInventory(SysJournalTarget& target, int month, std::vector<InventoryEntry>* opening,
                    std::vector<InventoryEntry>* closing);
// One exchange-difference journal per division: every foreign-currency balance-sheet
// account marked for revaluation (per sub ledger when it has them) brought to its
// balance at the active month's rate against the exchange-difference account.
bool buildExchangeDifferences(SysJournalTarget& target, int month);

// ---- The view's builders (true; they never write a table) ----

// Recurring journals of the active month; nothing when `end` lies before its first day.
bool CREATEJURNAL_JURREK(BARRAYSERVER& headers, BARRAYSERVER& lines, const Date& end);
// Fixed-asset write-off, sale and depreciation journals of the active month, the
// schedules cut off at `end`.
bool CREATEJURNAL_AKTTTP(BARRAYSERVER& headers, BARRAYSERVER& lines, const Date& end);
// The inventory-value journals of the active month (one per division).
bool CREATEJURNAL_STOCK(BARRAYSERVER& headers, BARRAYSERVER& lines);

// What the inventory journal of `month` takes out of the books without putting a
// value back: the inventory accounts (those naming their cost accounts) that hold a
// value before the month (the month-end value of the month before; in month 1 the
// opening balance) and have no month-end value of their own for it. The sum in the
// base currency over every division; 0 when there is none, or when monthly inventory
// values are not kept (the month close then writes no inventory journal).
rt::Decimal INVENTORYWRITEOFF(int month);

// ---- The report run's steps (each returns the run's continue flag) ----

// Step 10: the recurring journals into the report copy.
bool CREATEJURNALREKURENSIAUTO(ReportRun& run);
// Step 11: the inventory-value journals (only with monthly inventory values).
bool CREATEJURNALPERSEDIAAN(ReportRun& run);
// Step 12: the exchange-difference journals.
bool CREATEJURNALSELISIHKURS(ReportRun& run);

// Step 9's journals: fed one asset schedule at a time (cut off at the run's period
// end) by the pass that writes the fixed-asset data sets, in purchase-date order;
// finish() writes the depreciation journals of the groups collected so far.
class FixedAssetJournals {
public:
    FixedAssetJournals(SysJournalTarget& target, const Date& from, const Date& to);
    ~FixedAssetJournals();
    // The asset's write-off and sale journals of the active month within [from, to];
    // its active-month depreciation into its group. `entered`: the period ("YYYYMM")
    // the asset was entered in (INPUT), for the catch-up of earlier months.
    void asset(const PENYUSUTANAT& schedule, const std::string& entered);
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Step 9 without the data sets (no report writer installed): the fixed-asset
// journals alone, walking G_AKTTTP.
bool CREATEJURNALAKTTTP(ReportRun& run);

}  // namespace period
