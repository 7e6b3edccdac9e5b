#pragma once

// BDBKARYAW: the table server of the employee table G_KARYAW. Beyond the grids'
// table server it does two things:
//
// - its sixteen money fields (money_codec.h) are stored scrambled and handed out as
//   numbers: FIELDGET gives a whole amount (or the field's blank value), FIELDPUT
//   takes an amount and stores its scrambled form. A field is recognised by its name
//   or by its position in the file's own field list. The fields ending in P pass
//   through unconverted. An amount too wide for its field is refused (FALSE, the
//   reason in LASTMONEYERROR), never cut.
// - it is its own row filter (SETFILTER(TRUE)): the rows of the current order that
//   EVAL accepts, that is the employees the logged-in user may see (user level), of
//   the chosen division (LIDIVISI, -1 for all) who joined by the end of the active
//   month. The rows are found once per change of order, filter or division, not per
//   paint; REFRESHROWS finds them again after a save elsewhere in the program.
//
// Seeks (SEEK) work on the unfiltered order; uniqueness checks use a work area of
// their own (employee_store.h), never this server's filtered rows.

#include <string>
#include <unordered_map>
#include <vector>

#include "gui/grid/bdbserver.h"
#include "payroll/money_codec.h"

class BDBKARYAW : public _BDBSERVER {
public:
    // The file (system path, "...\G_KARYAW.DU2"), shared, read-only; LIDIVISI -1.
    BDBKARYAW(const std::string& path, bool shared, bool readOnly = false, const std::string& alias = {});

    // The division filter: -1 all divisions, otherwise a division ID (0 the company).
    int LIDIVISI = -1;

    // ---- money fields
    using _BDBSERVER::FIELDGET;
    using _BDBSERVER::FIELDPUT;
    grid::Value FIELDGET(int pos) const override;
    bool FIELDPUT(int pos, const grid::Value& value) override;
    grid::Value RECVALUE(uint32_t recno, int pos) override;
    // The index (0..15) of the money field at a position of this file, or -1.
    int MONEYINDEX(int pos) const;
    // Why the last money FIELDPUT was refused (both languages; never the amount).
    const std::string& LASTMONEYERROR(bool english) const { return english ? moneyErrorEn_ : moneyErrorId_; }

    // ---- the row filter
    // TRUE when the current row is to be shown.
    bool EVAL();
    // Turns the filter on or off (the rows are found again at the next question).
    void SETFILTER(bool on);
    bool FILTERED() const { return filtered_; }
    // Finds the rows again and tells the listeners (after a save, a deletion or a
    // change of LIDIVISI).
    void REFRESHROWS();
    // NOTIFY(10): the entry form's notice after a save: the rows are found again.
    void NOTIFY(int code);

    uint32_t ROWCOUNT() override;
    bool GOROW(uint32_t row) override;
    uint32_t ROWNO() override;
    uint32_t ROWRECNO(uint32_t row) override;
    bool GOTOP() override;
    bool GOBOTTOM() override;
    bool SKIP(long n = 1) override;
    bool SETORDER(int i) override;
    bool APPEND() override;
    bool DELETE() override;
    bool ZAP() override;
    // The order by name ("NIK"); FALSE when the table has no such tag.
    bool SETORDERNAME(const std::string& name);

    // How often the rows were found (tests and the benchmark).
    int row_builds() const { return builds_; }

private:
    void build_rows();
    bool eval_area();
    bool filtered_ = false;
    bool dirty_ = true;
    std::vector<uint32_t> rows_;
    std::unordered_map<uint32_t, uint32_t> rowOf_;
    std::vector<int> moneyAt_;  // per position (1-based, [0] unused): money index or -1
    int posLevel_ = 0, posDivisi_ = 0, posMasuk_ = 0;
    std::string moneyErrorEn_, moneyErrorId_;
    int builds_ = 0;
};
