#pragma once

// What the month change and the year-end closing do alike: the tables they write
// opened, the report processing run of the closing, the rows they count as live.

class OBJECT;
class WorkArea;

namespace closing {

// The shared tables set, the control record, the saved configurations and the
// monthly withholding brackets, opened `shared` (the month change: the data folder is
// held exclusively) or for this process alone (the year end's working copy). FALSE
// when one did not open (the opening said why).
bool CLOSINGBOOKSOPEN(const OBJECT* owner, bool shared);

// The report processing run of a closing over the active month into
// MONTHCLOSEFOLDER(), without a window: `kind` 1 the month close, 2 the year close.
// Its errors are shown over `owner`. TRUE when the run went through.
bool CLOSINGREPORTRUN(const OBJECT* owner, int kind);

// The area's row is neither flagged deleted nor soft-deleted (TGL_HAPUS empty where
// the table has it).
bool CLOSINGROWLIVE(WorkArea& a);

}  // namespace closing
