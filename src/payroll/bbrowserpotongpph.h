#pragma once

// BBROWSERPOTONGPPH: the income-kind grid of a PPh 21 or PPh 23 slip form. One row per
// income kind (slip_kinds.h) with its description, the gross amount (PPh 21 from 2014),
// the tax base, the rate and the row's tax, computed the way the slip list totals it
// (slip_totals.h) from the form's live NPWP edit and no-surcharge box. The grid keeps
// its rows in memory; the form fills them from the slip and writes them back.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/grid/grid_base.h"
#include "payroll/slip_kinds.h"

class BARRAYSERVER;
class _CHECKBOX;
class _SINGLELINEEDIT;

class BBROWSERPOTONGPPH : public _BBROWSER {
public:
    BBROWSERPOTONGPPH(WINDOW* owner, int id, const QRect& geometry);
    ~BBROWSERPOTONGPPH() override;
    std::string CLASSNAME() const override { return "BBROWSERPOTONGPPH"; }

    uint16_t WUNTUKPPH = 21;
    _SINGLELINEEDIT* OSLENPWP = nullptr;
    _CHECKBOX* OCBNONPLUS = nullptr;
    std::unique_ptr<BARRAYSERVER> OBPOTONG;

    // Builds the rows of the kind, the columns and the keys (once, after the kind,
    // the NPWP edit and the check box are set).
    BBROWSERPOTONGPPH& INITBROWSER();
    void INITDATAPPH21();
    void INITDATAPPH23();
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;
    // Delete: the base or the rate of the current cell becomes 0.
    void BROWSERHAPUS();
    // The rows may be saved; the message and the row otherwise.
    bool ISDATAOK();
    // The payee is exempt: no NPWP typed and the box ticked.
    bool NONPLUS() const;
    // The gross column is shown (PPh 21 from 2014).
    bool WITHGROSS() const { return withGross_; }

    // The rows as numbers and back (row 1 first).
    std::vector<payroll::SlipKindRow> ROWS() const;
    void SETROW(int row, const payroll::SlipKindRow& r);
    // The tax of a row as the tax column shows it.
    int64_t ROWTAX(int row) const;

private:
    void fill_texts(int kind);
    bool withGross_ = false;
};
