#pragma once

// BDBKARINF: the table server of one employee's leave and notes in G_KARINF. It
// serves the employee's live rows in date order (tag KARYAW_TGL; rows of one first
// day in the order they were entered) and knows the remaining annual leave after each
// row, found in the same single pass as the rows, once per change.
//
// Every write of a cell locks its row first: a row another workstation holds is not
// written (FALSE, the holder named over OWNER) and keeps its stored value. A written
// cell keeps the row's rules (added or taken days, never both; the last day not
// before the first), gets the change stamp and is committed and let go at once.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/grid/bdbserver.h"

class OBJECT;

class BDBKARINF : public _BDBSERVER {
public:
    using _BDBSERVER::_BDBSERVER;

    uint32_t DWKARYAWID = 0;
    std::string CNIK;
    std::string CNAMA;
    // The window that gets the lock boxes.
    const OBJECT* OWNER = nullptr;

    // The employee's rows from now on (order KARYAW_TGL).
    void SETEMPLOYEE(uint32_t id);
    // Appends a row of the employee dated today, stored at once with the creation
    // stamp and let go.
    bool APPEND() override;
    using _BDBSERVER::FIELDPUT;
    bool FIELDPUT(int pos, const grid::Value& value) override;
    // Soft-deletes the current row under its lock; FALSE (nothing changed) when
    // another workstation holds it.
    bool DELETEROW();
    // The remaining leave after a row (by record), as a number and as the grid shows it.
    int SISACUTI(uint32_t recno);
    std::string GETSISACUTI(uint32_t recno);
    // The rows are found again (after a write elsewhere).
    void REFRESHROWS();

    uint32_t ROWCOUNT() override;
    bool GOROW(uint32_t row) override;
    uint32_t ROWNO() override;
    uint32_t ROWRECNO(uint32_t row) override;
    bool GOTOP() override;
    bool GOBOTTOM() override;
    bool SKIP(long n = 1) override;

    int row_builds() const { return builds_; }

private:
    void build_rows();
    bool ensure_rows();
    bool dirty_ = true;
    std::vector<uint32_t> rows_;
    std::unordered_map<uint32_t, uint32_t> rowOf_;
    std::unordered_map<uint32_t, int> balance_;
    int builds_ = 0;
};
