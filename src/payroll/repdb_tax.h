#pragma once

// The withholding-slip and tax-return report data sets (no index tags; rows in the
// order they are appended; amounts in words always Indonesian with "rupiah"):
//  - GLPOTP21 / GLPPHP21: PPh 21 slips of non-employees with each income kind's tax,
//    and the monthly PPh 21 return (employees from the pay servers, slips from
//    GLPOTP21);
//  - GLPOTP23 / GLPPHP23: PPh 23 slips and the monthly PPh 23 return;
//  - GLPOTP04 / GLPPHP04: final-tax slips with their detail lines and the monthly
//    final-tax return with its eleven words fields;
//  - GLPPHP25 / GLPPHP4F: the one-row tax payment forms.
// A slip is read from a grid server's current record (a slip list's table server) or,
// without one, from the current record of the slip table's work area (G_POTP21,
// G_POTP23, G_POTP04). The slip tax is computed here (payroll/slip_tax.h), never
// written back. The slip sets stay open after their create step until the caller (or
// the return writer's caller) closes them with REPDB_CLOSETAX.

#include <cstdint>
#include <string>

#include "db/schema/initdbtable.h"

class REPDBOWNER;
class BARRAYSERVER;

namespace grid {
class GridServer;
}

namespace payroll {

struct PayrollSettings;

// The surcharge percentages for payees without a tax number, in hundredths of a
// percent, from the settings object.
int64_t slip_surcharge_pph21();
int64_t slip_surcharge_pph23();

TABLESTRUCTARRAY repdb_potp21_structure();
TABLESTRUCTARRAY repdb_pphp21_structure();
TABLESTRUCTARRAY repdb_potp23_structure();
TABLESTRUCTARRAY repdb_pphp23_structure();
TABLESTRUCTARRAY repdb_potp04_structure();
TABLESTRUCTARRAY repdb_pphp04_structure();
TABLESTRUCTARRAY repdb_ssp_structure(const std::string& amountField);

bool REPDB_POTP21PRE(REPDBOWNER& owner, const std::string& folder);
bool REPDB_POTP21EX(REPDBOWNER& owner, grid::GridServer* source = nullptr);
bool REPDB_POTP21(REPDBOWNER& owner, const std::string& folder, grid::GridServer* source = nullptr);
// The return row: `settings` gives the active month and year; the pay server and its
// year-to-date server (row i the same employee) give the employees' part.
bool REPDB_PPHP21(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& settings,
                  const BARRAYSERVER& pay, const BARRAYSERVER& year, bool employeesChanged);

bool REPDB_POTP23PRE(REPDBOWNER& owner, const std::string& folder);
bool REPDB_POTP23EX(REPDBOWNER& owner, grid::GridServer* source = nullptr);
bool REPDB_POTP23(REPDBOWNER& owner, const std::string& folder, grid::GridServer* source = nullptr);
bool REPDB_PPHP23(REPDBOWNER& owner, const std::string& folder);

bool REPDB_POTP04PRE(REPDBOWNER& owner, const std::string& folder);
bool REPDB_POTP04EX(REPDBOWNER& owner, grid::GridServer* source = nullptr);
bool REPDB_POTP04(REPDBOWNER& owner, const std::string& folder, grid::GridServer* source = nullptr);
bool REPDB_PPHP04(REPDBOWNER& owner, const std::string& folder);

bool REPDB_PPHP25(REPDBOWNER& owner, const std::string& folder, int64_t amount);
bool REPDB_PPHP4FINAL(REPDBOWNER& owner, const std::string& folder, int64_t amount);

// Closes the slip sets left open (GLPOTP21, GLPOTP23, GLPOTP04) when they are.
void REPDB_CLOSETAX();

}  // namespace payroll
