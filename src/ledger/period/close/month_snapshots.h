#pragma once

// Monthly snapshots kept by the period change so that a month can be returned to with
// the values it had: the configuration (payroll and tax rates of the control record,
// the wage caps included) in G_SAVKON, one row per month, and the employees (one pay
// row per employee and month in G_GAJIAN) with the roll of each employee's current
// social-security values into his previous-period columns.
//
// All run inside the period change with the data set's tables open (G_KONTRO,
// G_SAVKON, G_KARYAW, G_GAJIAN, G_GAJTHR) and its failure marker present; each says
// whether every write went through.

#include <string>

class OBJECT;

namespace closing {

// The configuration snapshot of month `month`: the row of that month (made when
// missing) gets every field named like a control-record field.
bool SISKONUPDATEDATA(const OBJECT* owner, int month);
// Puts the control record's fields back from the snapshot of `month`; a month
// without a snapshot changes nothing. TRUE also then.
bool SISKONRESTOREDATA(const OBJECT* owner, int month);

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

}  // namespace closing
