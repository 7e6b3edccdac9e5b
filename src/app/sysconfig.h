#pragma once

// The rules of the system configuration without windows: the account groups packed
// into the control record and the rewrite of account codes when a group's digit
// changes, the flag strings of the allowances and deductions, the registration month,
// the PPh 21 bracket chain, the checks of the monthly effective-rate brackets, the
// numbering-scope collisions, the division in-use test and the division save, and
// the save of the whole configuration as one protected change.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/date.h"

class OBJECT;
class WorkArea;

// ---------------------------------------------------------------- account groups

// One row of the account-group grid.
struct ACCOUNTGROUPROW {
    std::string KODE;       // display form: the digit followed by ".0000"
    bool DEBET = true;      // normal side
    std::string NAMA;       // Indonesian name
    std::string NAMA_ENG;   // English name
    std::string KODE_SBLM;  // KODE as loaded
};

// The eight groups of KODE_PER (16), KODE_NAMA (240) and KODE_NAEN (240). Short
// texts give blank digits and names.
std::vector<ACCOUNTGROUPROW> SYSCONFIGGROUPSUNPACK(const std::string& kodePer, const std::string& kodeNama,
                                                   const std::string& kodeNaen);

struct ACCOUNTGROUPSPACKED {
    std::string KODE_PER, KODE_NAMA, KODE_NAEN;
    // (old digit, new digit) of every row whose digit changed, in row order.
    std::vector<std::pair<char, char>> CHANGES;
};
// Packs the rows; names padded with blanks or cut to 30 characters each.
ACCOUNTGROUPSPACKED SYSCONFIGGROUPSPACK(const std::vector<ACCOUNTGROUPROW>& rows);

// Index of the first row whose digit an earlier row already has; -1 when none.
int SYSCONFIGGROUPDUPLICATE(const std::vector<ACCOUNTGROUPROW>& rows);
// "Header Kode Perkiraan ada yang sama !" in the current language.
std::string SYSCONFIGGROUPDUPLICATETEXT();

// One account whose code the rewrite changes.
struct ACCOUNTREWRITE {
    uint32_t RECNO = 0;
    std::string KODE;  // the new code
};
// Collects the live accounts of `perkir` (through its tag "KODE") of every old digit
// of `changes`, each account once, and locks each (bounded tries). Nothing is
// written. FALSE after the lock owner's message, with the locks taken released.
bool SYSCONFIGREWRITEPLAN(const OBJECT* owner, WorkArea& perkir, const std::vector<std::pair<char, char>>& changes,
                          std::vector<ACCOUNTREWRITE>& plan);
// Writes the planned codes, commits and releases the locks.
void SYSCONFIGREWRITEAPPLY(WorkArea& perkir, const std::vector<ACCOUNTREWRITE>& plan);

// ---------------------------------------------------------------- allowances, registration

// "1" for every entry that is enabled and ticked, "0" otherwise.
std::string SYSCONFIGFLAGSPACK(const std::vector<bool>& ticked, const std::vector<bool>& enabled);
// Entry n ticked when character n is "1"; `count` entries.
std::vector<bool> SYSCONFIGFLAGSUNPACK(const std::string& flags, size_t count);
// The enabled state of an ordered list of names: the first always, every next one
// while the one before is enabled and holds a character other than a blank.
std::vector<bool> SYSCONFIGNAMECHAIN(const std::vector<std::string>& names);

// NPP_SEJAK "YYYYMM"; parsed as {year, month} with month 1 when it is not above 0.
std::string SYSCONFIGNPPSEJAK(int year, int month);
std::pair<int, int> SYSCONFIGNPPSEJAKPARSE(const std::string& text);

// ---------------------------------------------------------------- PPh 21 brackets

struct PPH21CHAIN {
    bool MAXBJAB = false;                 // occupational-cost maximum
    std::array<bool, 5> RATE{};           // bracket rates 1..5 (1 always)
    std::array<bool, 4> BOUND{};          // bracket bounds 1..4
};
// The enabling rule of the occupational cost and the five brackets.
PPH21CHAIN SYSCONFIGPPH21CHAIN(double bJab, const std::array<double, 5>& rates, const std::array<double, 4>& bounds);

// ---------------------------------------------------------------- monthly rates

struct TERROW {
    double BATAS_1 = 0;
    double BATAS_2 = 0;  // 0: open-ended
    double TARIF = 0;
};
// The reason the brackets of one month and category (in lower-bound order) break
// the chain, in the current language; empty when they hold.
std::string SYSCONFIGTERCHECK(const std::vector<TERROW>& rows);
// Lower bound of a new last bracket: 0 for the first, else the last upper bound + 1.
double SYSCONFIGTERNEXTLOWER(const std::vector<TERROW>& rows);
// TRUE when G_PPHTER holds a live row of the month.
bool SYSCONFIGTERMONTHHASROWS(WorkArea& pphter, int month);
// The month the page opens on: the newest up to the active month with TK/0 brackets;
// the active month when none has.
int SYSCONFIGTEROPENMONTH(WorkArea& pphter, int activeMonth);

// ---------------------------------------------------------------- numbering scope

struct NUMBERCOLLISION {
    std::string NO;
    Date TANGGAL;
};
// The live journals of `jurnal` whose number another live journal shares within the
// periods of `scope` (0 yearly, 1 monthly, 2 daily); at most `limit`, in file order.
std::vector<NUMBERCOLLISION> SYSCONFIGNUMBERCOLLISIONS(WorkArea& jurnal, int scope, size_t limit);
// The refusal naming them.
std::string SYSCONFIGNUMBERCOLLISIONTEXT(const std::vector<NUMBERCOLLISION>& list);

// ---------------------------------------------------------------- divisions

// One row of the division grid.
struct DIVISIROW {
    bool BEINGUSED = false;
    std::string NAMA, ALAMAT;
    int NEGARA = 1;
    std::string TELEPON, FAX, EMAIL, WEBSITE;
    uint32_t RECORD = 0;  // record number in G_DIVISI; 0 for a new row
    bool HAPUS = false;
    std::string USEDBY;   // what uses it, for the refusal
    bool SALDOASKED = false;  // marked after a Yes to the opening-balance question
};

// The tables that hold a live row of the division, named in the current language
// (journals, recurring journals, fixed assets, employees, bank reconciliation and
// the three withholding tables). Tables that are not open are left out.
std::vector<std::string> SYSCONFIGDIVISIONUSERS(double divisionId);
// The refusal of marking a division in use.
std::string SYSCONFIGDIVISIONUSEDTEXT(const std::vector<std::string>& users);
// The name rule; "" when `name` may stand in row `row` (0-based), else the message.
std::string SYSCONFIGDIVISIONNAMECHECK(const std::vector<DIVISIROW>& rows, size_t row, const std::string& name);
// Total of the non-zero opening balances (G_PERSAL SAL_AWAL) of the division.
double SYSCONFIGDIVISIONBALANCE(double divisionId);
// The question before a division with opening balances (their total named) is marked
// for deletion; No is the default. TRUE for Yes.
bool SYSCONFIGDIVISIONBALANCEASK(const OBJECT* owner, const std::string& name, double total);

// Checks the division rows before anything is written: the IDs the new rows need
// must fit the ID field; for a marked division with opening balances whose question
// was not answered when it was marked, the question (No by default) decides, and a No
// unmarks it. FALSE after a message: nothing stored.
bool SYSCONFIGDIVISIONSPREPARE(const OBJECT* owner, std::vector<DIVISIROW>& rows);
// Writes the rows into G_DIVISI (the current user's stamps) and deletes the marked
// divisions with their G_PERSAL, G_PERINV and G_BUDGET rows. A division whose rows
// cannot be taken after a few tries is reported and kept. FALSE when a write fails.
bool SYSCONFIGDIVISIONSSAVE(const OBJECT* owner, std::vector<DIVISIROW>& rows);

// ---------------------------------------------------------------- the save

// Runs `writes` as one protected change of the data set: the safety zip and the
// failure marker before the first write, every table synced and the marker erased
// as the commit point. When `writes` gives FALSE or throws, the data set is put back
// from the safety zip (the open work areas are closed by it) and the result is
// FALSE. The caller holds exclusive use.
bool SYSCONFIGPROTECTEDCHANGE(const OBJECT* owner, const std::function<bool()>& writes);

// The configuration's save without windows.
struct SYSCONFIGSAVE {
    std::vector<ACCOUNTGROUPROW> groups;
    int noSecara = 0;                            // the chosen numbering scope
    std::function<void(WorkArea& kontro)> pages; // the pages' fields into G_KONTRO
    std::vector<DIVISIROW>* divisions = nullptr; // null: divisions untouched
};
enum class SYSCONFIGSAVERESULT { SAVED, SAVED_SCOPE_CHANGED, REFUSED, FAILED };
// Refusals before any write: a duplicate group digit, collisions in a changed
// numbering scope, the division checks. Then one protected change: the stamp of the
// control record, the pages, the account groups with the rewrite of account codes,
// the divisions. The settings object is reloaded after the commit.
SYSCONFIGSAVERESULT SYSCONFIGSAVEALL(const OBJECT* owner, SYSCONFIGSAVE& save);

// After a saved change of the numbering scope: closes the shared tables and the user
// table and erases the journal index (TRUE); with `changed` FALSE nothing (FALSE).
bool DELETECDX(const OBJECT* owner, bool changed);

// ---------------------------------------------------------------- monthly rate table

// One row of G_PPHTER with its record number.
struct TERRECORD {
    uint32_t RECNO = 0;
    TERROW ROW;
};
// The live rows of a month and category, by lower bound.
std::vector<TERRECORD> SYSCONFIGTERROWS(WorkArea& pphter, int month, int ptkp);
// Appends the next bracket of the month and category (lower bound from the last one,
// 0 for the first), written at once. Refused with a message outside the active month.
bool SYSCONFIGTERADD(const OBJECT* owner, WorkArea& pphter, int month, int ptkp, int activeMonth);
// Stores changed values of one row when the brackets still form a chain; otherwise the
// reason is shown and the row keeps its values. Refused outside the active month.
bool SYSCONFIGTERSTORE(const OBJECT* owner, WorkArea& pphter, uint32_t recno, const TERROW& values, int activeMonth);
// Deletes one row of the active month (packed when the page closes).
bool SYSCONFIGTERDELETE(const OBJECT* owner, WorkArea& pphter, uint32_t recno, int activeMonth);
// Copies the brackets the settings object holds into the active month (months 2 to 11
// only). Refused when the active month already has rows. TRUE when rows were added.
bool SYSCONFIGTERCOPY(const OBJECT* owner, WorkArea& pphter, int activeMonth,
                      const std::vector<std::pair<int, std::vector<TERROW>>>& brackets);

// ---------------------------------------------------------------- posting accounts

struct POSTINGACCOUNT {
    uint32_t ID = 0;
    std::string KODE;      // display form "9.9999"
    std::string NAMA;
    std::string MATAUANG;  // currency code
};
// The live account of a typed code (display form or stored form) as a posting role
// takes it: system accounts allowed, header and other refused accounts named.
// "" when accepted (and `account` filled), else the refusal text.
std::string SYSCONFIGPOSTINGACCOUNT(const std::string& typed, POSTINGACCOUNT& account);

// The group-name rule of the group grid: the typed name is stored in capitals and, when
// the other language's name was blank before the edit, copied there too.
void SYSCONFIGGROUPNAME(ACCOUNTGROUPROW& row, bool english, const std::string& typed);
