#pragma once

// The report data sets of the bank reconciliation (GLPERBAN: the bank account with its
// book balance; GLBANREK: the reconciling items) and of the cash-flow window
// (GLAKPERK: the chosen accounts; GLARSKAS: the rows of its result).
//
// The windows' grid servers reach the writers through REPDBROWS; REPDBARRAYROWS is a
// plain one over rows held in memory.

#include <map>
#include <string>
#include <vector>

#include "platform/tables/workarea.h"
#include "reports/repdb_common.h"

class DBPERKIR;

// The rows of a window's grid server, by record number.
class REPDBROWS {
public:
    virtual ~REPDBROWS() = default;
    virtual uint32_t LASTREC() const = 0;
    virtual uint32_t RECNO() const = 0;
    virtual void GOTO(uint32_t recno) = 0;
    // The rows in the server's current (shown) order.
    virtual void GOTOP() = 0;
    virtual void SKIP() = 0;
    virtual bool ISEOF() const = 0;  // the platform's EOF (a C macro name here)
    virtual FieldValue FIELDGET(const std::string& name) const = 0;
    virtual void SUSPENDNOTIFICATION() {}
    virtual void RESETNOTIFICATION() {}
};

// Rows in memory: record numbers 1..n in the order added; the shown order may differ.
class REPDBARRAYROWS : public REPDBROWS {
public:
    using ROW = std::map<std::string, FieldValue>;
    void ADD(ROW row);
    // The shown order as record numbers (default: 1..n).
    void SETORDER(std::vector<uint32_t> order) { order_ = std::move(order); }
    uint32_t LASTREC() const override { return static_cast<uint32_t>(rows_.size()); }
    uint32_t RECNO() const override { return recno_; }
    void GOTO(uint32_t recno) override;
    void GOTOP() override;
    void SKIP() override;
    bool ISEOF() const override { return eof_; }
    FieldValue FIELDGET(const std::string& name) const override;
    void SUSPENDNOTIFICATION() override { ++suspended_; }
    void RESETNOTIFICATION() override { --suspended_; }
    int suspended() const { return suspended_; }

private:
    std::vector<ROW> rows_;
    std::vector<uint32_t> order_;
    size_t pos_ = 0;
    uint32_t recno_ = 0;
    bool eof_ = true;
    int suspended_ = 0;
};

// GLPERBAN and GLBANREK. All divisions (-1 or 99999999) go into the three-digit DIVISI_ID
// of GLPERBAN as -1. The items go in record order 1..LASTREC whatever order the
// grid shows; the server is put back on its record. With a text control, "1 / 1" and
// the bar at 100 before writing.
bool REPDB_BANREK(REPDBOWNER& owner, const std::string& folder, REPDBROWS& items, rt::Decimal bookBalance,
                  long long divisionId, const DBPERKIR& account, DBTEXTVIEW* info, DBBARVIEW* bar);
// GLAKPERK from the chosen accounts.
bool REPDB_ARUSKASPERKIR(REPDBOWNER& owner, const std::string& folder, const std::vector<DBPERKIR>& accounts);
// GLARSKAS from the result rows in the server's current order; the server stays on
// its row.
bool REPDB_ARUSKAS(REPDBOWNER& owner, const std::string& folder, REPDBROWS& result);
