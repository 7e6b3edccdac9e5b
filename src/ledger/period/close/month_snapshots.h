#pragma once

// Monthly snapshots kept by the period change so that a month can be returned to with
// the values it had: the configuration (payroll and tax rates of the control record,
// the wage caps included) in G_SAVKON, one row per month, and the snapshots the other
// parts register as steps (the payroll: one pay row per employee and month in
// G_GAJIAN, with the roll of each employee's current social-security values into his
// previous-period columns).
//
// All run inside the period change with the data set's tables open (G_KONTRO,
// G_SAVKON, G_KARYAW, G_GAJIAN, G_GAJTHR) and its failure marker present; each says
// whether every write went through.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class OBJECT;
class PROGRESSDISPLAY;

namespace closing {

// The configuration snapshot of month `month`: the row of that month (made when
// missing) gets every field named like a control-record field.
bool SISKONUPDATEDATA(const OBJECT* owner, int month);
// Puts the control record's fields back from the snapshot of `month`; a month
// without a snapshot changes nothing. TRUE also then.
bool SISKONRESTOREDATA(const OBJECT* owner, int month);

// The snapshots other parts of the program keep in the period change (the payroll's
// employee snapshot), given to the month close as steps: each runs where the period
// change takes its "employees" snapshot, in the order registered. `update` takes the
// snapshot of the active month of the settings object; `restore` puts back the values
// of `month` (with `previous` also the previous-period columns). A registration under
// a name already registered replaces that step.
struct MonthSnapshotStep {
    std::string name;
    std::function<bool(const OBJECT* owner)> update;
    std::function<bool(const OBJECT* owner, int month, bool previous)> restore;
};
void MONTHSNAPSHOTREGISTER(MonthSnapshotStep step);
void MONTHSNAPSHOTUNREGISTER(const std::string& name);
// The registered steps' names, in order.
std::vector<std::string> MONTHSNAPSHOTNAMES();
// Every step's update / restore in order; FALSE at the first that fails.
bool MONTHSNAPSHOTSUPDATE(const OBJECT* owner);
bool MONTHSNAPSHOTSRESTORE(const OBJECT* owner, int month, bool previous);

// The progress window of a snapshot step, its action on the first line, and its
// "Process No. : i/n" line with the whole percent.
std::unique_ptr<PROGRESSDISPLAY> MONTHSNAPSHOTPROGRESS(const OBJECT* owner, const char* indonesian,
                                                       const char* english);
void MONTHSNAPSHOTCOUNT(PROGRESSDISPLAY& progress, size_t i, size_t n);

}  // namespace closing
