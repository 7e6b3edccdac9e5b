#pragma once

// The Reports buttons of the payroll and holiday-allowance windows: the report
// language asked, the month's rows computed afresh for every employee the user's level
// shows (the window's division is not applied), the data sets written into a fresh
// "Rep_03" or "Rep_04" under a progress window with Cancel, the "03" or "04" report
// list opened after a complete run only, and the data sets with pay amounts removed
// once the list has closed (or the run stopped).

#include <string>

#include "payroll/pay_report_runs.h"

class WINDOW;
class REPDBOWNER;
class DBTEXTVIEW;
class DBBARVIEW;

namespace payroll {

class TablePayrollData;

// The writers of the two runs over their own row servers (tests call them without a
// window): the rows of every employee, then PAYRUN_GAJI / PAYRUN_THR.
bool GAJIANREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                       DBBARVIEW* bar, TablePayrollData& data);
bool THRREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                    DBBARVIEW* bar, TablePayrollData& data);
// Removes the data sets with amounts in the clear from a report folder.
void PAYREPORTREMOVE(const std::string& folder);

void GAJIANREPORT(WINDOW& window);
void THRREPORT(WINDOW& window);

}  // namespace payroll
