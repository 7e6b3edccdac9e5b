/*
 * Gives the month change and the year-end closing one way to open their tables, run the report
 * processing and tell live rows from deleted ones.
 */
#include "ledger/period/close/closing_shared.h"

#include <string>

#include "db/access/tablesets.h"
#include "db/settings/dbkontro.h"
#include "ledger/period/close/period_change.h"
#include "ledger/period/report_run.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace closing {

bool CLOSINGBOOKSOPEN(const OBJECT* owner, bool shared) {
    // The chain stops at the first opening that fails; tables opened before it are not closed
    // here.
    return DBSHAREDOPEN(owner, shared) && DBKONTROOPEN(shared) && DBSAVKONOPEN() && DBPPHTEROPEN();
}

bool CLOSINGREPORTRUN(const OBJECT* owner, int kind) {
    const DBKONTRO& k = DBKONTROGET();
    period::ReportRun run(static_cast<uint16_t>(kind), MONTHCLOSEFOLDER());
    run.input.option = period::PeriodOption::OneMonth;
    run.input.month1 = k.WAKTIFBULAN;
    run.input.year1 = k.WAKTIFTAHUN;
    run.reportLanguage = static_cast<uint16_t>(LANGUAGEGET());
    run.showError = [owner](const std::string& text) { BOXERROR(owner, text); };
    run.run();
    return run.RESULT == 1;
}

bool CLOSINGROWLIVE(WorkArea& a) {
    if (a.deleted()) return false;
    const int del = a.fieldPos("TGL_HAPUS");
    // Position 0 means the table has no TGL_HAPUS, so the deleted flag alone decides.
    return del == 0 || a.getDate(del).empty();
}

}  // namespace closing
