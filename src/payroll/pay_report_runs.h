#pragma once

// The report runs of the payroll and tax reports: the heads and the writers of each
// report folder in their order, each step's title told, the owner's flag stopping
// the rest; every run writes into a fresh folder that replaces the report folder
// only when the run finished (reports/repdb_stage.h). The runs without a window
// (PAYRUN_*) are what the tests and the windows call; the shell commands of the
// monthly returns run them under a progress window and open the report list.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/date.h"

class REPDBOWNER;
class DBTEXTVIEW;
class DBBARVIEW;
class WINDOW;
class STARTSHELLWINDOW;

namespace grid {
class GridServer;
}

namespace payroll {

class BASGAJIAN;
class BASTHR;
class PayrollData;

using PAYSTEP = std::function<void(const std::string&)>;

// The workstation folder followed by "\<name>\".
std::string PAYREPORTFOLDER(const std::string& name);

// GLKONTRO (left open as KONTRO), GLDIVISI and GLMAUANG of the active month; `slip`
// passes the two empty dates of a single slip's print.
bool PAYRUN_HEADS(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, bool slip = false);

// Payroll report: heads, GLKARYAW, GLGAJIAN with GLGAJTHN and GLGAJTH2 from the
// computed pay server.
bool PAYRUN_GAJI(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                 DBBARVIEW* bar, BASGAJIAN& pay);
// Holiday-allowance report: heads, GLKARYAW, GLGAJTHR.
bool PAYRUN_THR(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                DBBARVIEW* bar, BASTHR& thr);
// Whether an employee changes the monthly PPh 21 return of `month`/`year`: joined in
// that month, tax number registered in it, or (from February on) left in the month
// before. Empty dates count for nothing.
bool PAYRUN_EMPLOYEECHANGED(int year, int month, const Date& joined, const Date& left, const Date& taxNumberDate);
// The monthly PPh 21 return: heads, GLKARYAW with the employee-change flag and the
// pay rows of every employee (the pay server built here over `data`), GLGAJTHN and
// GLGAJTH2, the slips of the return period, GLPPHP21.
bool PAYRUN_SSP21(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                  PayrollData& data);
// The monthly PPh 23 and final-tax returns: heads, the slips of the active month, the
// return row.
bool PAYRUN_SSP23(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2);
bool PAYRUN_SSP4(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2);
// The payment forms: heads and the one-row set of the amount.
bool PAYRUN_SSP25(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, int64_t amount);
bool PAYRUN_SSP4FINAL(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, int64_t amount);
// One slip (kind 21, 23 or 4) from a slip list's server, or the current record of
// the slip table without one.
bool PAYRUN_SLIP(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, int kind,
                 grid::GridServer* slip);

// Closes what a run leaves open (KONTRO, GLKARYAW, the slip sets).
void PAYRUN_CLOSE();

// A run in a fresh folder under a progress window with Cancel, in the report
// language: the folder replaced and the list opened only after a complete run.
using PAYRUNWRITER = std::function<bool(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step,
                                        DBTEXTVIEW* info2, DBBARVIEW* bar)>;
bool PAYREPORTRUN(WINDOW& window, uint16_t language, const std::string& folder, const PAYRUNWRITER& write,
                  const std::function<void()>& openList);

// The shell's monthly-return commands (PAJAK_SSP21, PAJAK_SSP23, PAJAK_SSP4).
void PAJAK_SSP21(STARTSHELLWINDOW& shell);
void PAJAK_SSP23(STARTSHELLWINDOW& shell);
void PAJAK_SSP4(STARTSHELLWINDOW& shell);
// Registers the three commands.
void taxreturns_register();

}  // namespace payroll
