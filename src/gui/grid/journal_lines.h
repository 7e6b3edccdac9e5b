#pragma once

// The lines of one journal as the journal-line grids edit them, and the rules that
// keep them consistent: one-sided amounts, the base amount and the rate, a currency
// change, the two-line mirror, the note copy, the balancing proposal of a new line,
// deletion marks, the totals and the save checks. Plain functions over the line
// server, reachable without a window; the grids call them.
//
// Amounts are exact (rt::Decimal). Totals count the lines that are not marked for
// deletion and have an account, and so does the balancing proposal.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/grid/arrayserver.h"

class OBJECT;

namespace journal {

// The currency facts the rules need.
class CurrencyFacts {
public:
    virtual ~CurrencyFacts() = default;
    // The amount times the rate is the base amount (false: divided by it).
    virtual bool multiply(uint16_t id) const = 0;
    virtual int decimals(uint16_t id) const = 0;
    // The rate of the active month; 0 when none is stored.
    virtual rt::Decimal monthly_rate(uint16_t id) const = 0;
    virtual std::string code(uint16_t id) const = 0;
    int base_decimals() const { return decimals(1); }
    // A currency's decimals, multiply rule and code read together, and whether they
    // were found (a lookup the tables did not answer finds nothing).
    struct Currency {
        bool found = true;
        bool multiply = false;
        int decimals = 0;
        std::string code;
    };
    virtual Currency facts(uint16_t id) const { return {true, multiply(id), decimals(id), code(id)}; }
};

// The facts from the data set's currency and monthly-rate tables (G_MAUANG and
// G_KURSMA open under their aliases).
class TableCurrencyFacts : public CurrencyFacts {
public:
    bool multiply(uint16_t id) const override;
    int decimals(uint16_t id) const override;
    rt::Decimal monthly_rate(uint16_t id) const override;
    std::string code(uint16_t id) const override;
    // From one lookup of the currency's row.
    Currency facts(uint16_t id) const override;
};

// Each currency's decimals, multiply rule and code taken once from other facts and
// kept: a grid's paint and its totals line read them here, never from the tables, so
// that a paint neither waits for another workstation's lock nor says a refusal. A
// currency whose facts were not found is asked again the next time; the monthly
// rate is always asked anew.
class KeptCurrencyFacts : public CurrencyFacts {
public:
    explicit KeptCurrencyFacts(std::shared_ptr<const CurrencyFacts> live) : live_(std::move(live)) {}
    // Takes the facts of the base currency and of these currencies now.
    void keep(const std::vector<uint16_t>& ids) const;
    bool multiply(uint16_t id) const override { return facts(id).multiply; }
    int decimals(uint16_t id) const override { return facts(id).decimals; }
    rt::Decimal monthly_rate(uint16_t id) const override { return live_->monthly_rate(id); }
    std::string code(uint16_t id) const override { return facts(id).code; }
    Currency facts(uint16_t id) const override;

private:
    std::shared_ptr<const CurrencyFacts> live_;
    mutable std::map<uint16_t, Currency> kept_;
};

// Field widths taken from the data set's tables (today's schema by default).
struct LineWidths {
    int masterId = 15, perkirId = 6, perkirNm = 50, perkirMu = 5, mauangId = 2, subledId = 8,
        subledKd = 5, subledNm = 50, pcoctrId = 5, pcoctrKd = 5, pcoctrNm = 80, nilai = 19,
        nilaiDec = 4, catatanLong = 1500, catatanShort = 100;
};
std::vector<grid::FieldInfo> line_fields(bool multiLineNotes, const LineWidths& w = {});

// Outcome of the check of every line.
enum class LinesCheck { Ok, LineFailed, TooFewLines };

// The in-memory line server of a journal: the line record's fields and the line
// check. The journal subsystem's own buffer derives from it.
class JournalLineServer : public BARRAYSERVER {
public:
    explicit JournalLineServer(bool multiLineNotes = false, const LineWidths& w = {});

    // The line check accepts lines without amounts.
    bool LBOLEHNOL = false;
    // Exchange-difference journal: lines need no line-currency amount.
    bool LJURNALSELISIHKURS = false;

    // The check of the current line; writes its message (or "") into VALIDASI. A line
    // marked for deletion passes.
    virtual bool ISRECORDOK();
    // The message the check gives for a record, without writing or moving.
    virtual std::string record_problem(uint32_t recno) const;
    // The check of every line with an account. Failing lines are listed in one error
    // box over the owner ("Record bermasalah: " ...); fewer than two passing lines
    // answer TooFewLines without a box (the save checks say it).
    virtual LinesCheck check_all_lines(const OBJECT* owner);
    bool ALLRECORDOK(const OBJECT* owner) { return check_all_lines(owner) == LinesCheck::Ok; }
    // A line the check looks at: one with an account, or with a code typed that names
    // no usable account (it fails, naming the code, instead of being left out).
    bool checked_line(uint32_t recno) const;

    // Field positions, fixed by the line record.
    enum F : int {
        MASTER_ID = 1, PERKIR_ID, PERKIR_KD, PERKIR_NM, PERKIR_MU, PERKIR_SL, PERKIR_PC, PERK_MUID,
        PERK_MUML, SUBLED_ID, SUBLED_KD, SUBLED_NM, PCOCTR_ID, PCOCTR_KD, PCOCTR_NM, MAUANG_ID,
        DEBET, DEBET_3, KREDIT, KREDIT_3, KURS, DBCR, CATATAN, VALIDASI, RECORD, HAPUS
    };
    rt::Decimal n(int field) const { return grid::num(FIELDGET(field)); }
    void put(int field, rt::Decimal v) { FIELDPUT(field, v); }
    uint16_t currency() const;
    bool deleted_mark() const { return grid::logic(FIELDGET(HAPUS)); }
};

// The pair of base totals.
struct Totals {
    rt::Decimal debit;
    rt::Decimal credit;
};

// The rules on the server's current line (and, for the two-line rules, line 2).
class Rules {
public:
    Rules(JournalLineServer& lines, const CurrencyFacts& currencies) : s_(lines), cur_(currencies) {}

    // The base amount of an amount at a rate, and the rate of an amount pair.
    rt::Decimal base_amount(uint16_t currency, rt::Decimal amount, rt::Decimal rate) const;
    rt::Decimal rate_of(uint16_t currency, rt::Decimal amount, rt::Decimal base) const;

    void UPDATEDEBET();
    void UPDATEKREDIT();
    void UPDATEDEBET3();
    void UPDATEKREDIT3();
    // After a rate change: the side with an amount gets its base amount again. A side
    // whose line amount is empty keeps its typed base amount (and its empty amount).
    void UPDATEKURS();
    void UPDATEMAUANG();
    void UPDATECOPYNILAI();
    void UPDATECOPYCATATAN();
    // F4: the previous line's note on the current line; FALSE on line 1.
    bool BROWSERCOPYRECORD();

    // The rules a stored value of a field runs (the calling order by column).
    void after_edit(std::string_view field);

    // Totals over the lines not marked for deletion with an account. Position kept.
    Totals HITUNGTOTAL3() const;

    // The balancing proposal for a new line, from the lines that count in the totals:
    // none when the base difference is zero; the side from its sign; the line
    // currency when all counted lines share one and the line difference has the same
    // sign, else the base currency with the base difference.
    struct Proposal {
        bool any = false;
        uint16_t currency = 1;
        bool credit = false;  // the new line is a credit
        rt::Decimal amount;   // in the proposal's currency
        rt::Decimal base;     // in the base currency
    };
    Proposal propose() const;
    // Appends the new line (currency 1, rate 1) with the proposal written into it.
    void append_proposed_line();

    // Delete: a stored line toggles its mark, a new line goes. TRUE when the line
    // was removed.
    bool delete_line();

    // Display of base amounts: the picture of the base currency, and T(x).
    std::string base_picture() const;
    std::string total_text(rt::Decimal x) const;
    // The totals line of the host window.
    std::string totals_line(const Totals& t, const std::string& baseCode, bool english) const;
    // The balance: both totals equal in whole minor units of the base currency
    // (rounded half away from zero).
    bool balanced(const Totals& t) const;

    // The save checks, with their boxes over the owner (error boxes).
    bool ISBALANCE(const OBJECT* owner) const;
    bool ISOK(const OBJECT* owner, bool zeroAllowed);
    bool ISOK2(const OBJECT* owner);

    JournalLineServer& server() { return s_; }
    const CurrencyFacts& currencies() const { return cur_; }

private:
    JournalLineServer& s_;
    const CurrencyFacts& cur_;
};

// Formats an exact amount with a picture (the runtime's Transform).
std::string transform(rt::Decimal v, const std::string& picture);

}  // namespace journal
