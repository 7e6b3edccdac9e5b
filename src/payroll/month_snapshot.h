#pragma once

// The payroll's part of the period change: the employee snapshot of the month left
// and the employees' values put back when a month is returned to. The payroll gives
// them to the month close as its snapshot step (MONTHSNAPSHOTINSTALL); the period
// change runs them with the data set's tables open (G_KONTRO, G_KARYAW, G_GAJIAN,
// G_GAJTHR) and its failure marker present; each says whether every write went
// through.

class OBJECT;

namespace payroll {

// The employee snapshot of the active month of the settings object: every employee
// employed in the month, whatever the logged-in user's payroll level, gets his pay
// row of the month written (made when missing) with its computed figures and his
// previous-period columns, which then take his current values. An existing
// holiday-allowance row of the month gets its tax recomputed. Refused (nothing
// written) when a row's tax cannot be computed, naming the employee.
bool KARYAWANUPDATEDATA(const OBJECT* owner);
// The employees' values of `month` put back from their pay rows (with `previous`
// also the previous-period columns); employees without a row keep theirs.
bool KARYAWANRESTOREDATA(const OBJECT* owner, int month, bool previous);

// Registers the two above as the month close's "employees" snapshot step (again:
// replaces the earlier registration).
void MONTHSNAPSHOTINSTALL();

}  // namespace payroll
