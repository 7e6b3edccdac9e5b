#include "reports/report_run_writers.h"

#include "db/settings/settings_tables.h"
#include "ledger/period/report_run.h"
#include "ledger/period/system_journals.h"
#include "platform/runtime/text_case.h"
#include "reports/repdb_aktttp.h"
#include "reports/repdb_writers.h"

namespace {

// The run as the writers' owner: its continue flag, its report language, and its
// window's event pump for Cancel.
class RunWriterOwner : public REPDBOWNER {
public:
    explicit RunWriterOwner(period::ReportRun& run) : run_(run) {}
    bool LCONTINUEPROCESS() const override { return run_.LCONTINUEPROCESS; }
    uint16_t LANGUAGE() const override { return run_.reportLanguage == 2 ? 2 : 1; }
    void PROCESSPENDING() override {
        if (run_.pump) run_.pump();
    }

private:
    period::ReportRun& run_;
};

// The run's step list as the writers' progress object: the row of the step running.
class RunWriterProgress : public REPDBPROGRESS {
public:
    explicit RunWriterProgress(period::ReportRun& run) : run_(run) {}
    void FIELDPUT(const std::string& field, const std::string& text) override {
        if (field == "PROSES") run_.setProgress(text);
    }

private:
    period::ReportRun& run_;
};

class RunHeadAndChartWriters : public period::ReportWriters {
public:
    bool write(period::ReportRun& run, int step) override {
        if (!run.LCONTINUEPROCESS) return false;
        RunWriterOwner owner(run);
        RunWriterProgress progress(run);
        const std::string& folder = run.DIRLAPORAN();
        const uint16_t month = uint16_t(run.DTANGGAL2.month());
        switch (step) {
        case 1:
            return REPDB_KONTRO(owner, folder, owner.LANGUAGE(), run.DTANGGAL1, run.DTANGGAL2,
                                uint16_t(run.periodKind), run.periodText, std::string());
        case 2: return REPDB_DIVISI(owner, folder, &progress, true);
        case 3: return REPDB_MAUANG(owner, folder, &progress, month);
        case 4: return REPDB_KURSMA(owner, folder, &progress, month);
        case 5: return REPDB_GRPPER(owner, folder, &progress);
        case 6: return REPDB_PERKIR(owner, folder, &progress, nullptr, nullptr);
        case 7: return REPDB_PCOCTR(owner, folder, &progress, nullptr, nullptr);
        case 9: {
            // The fixed-asset sets with the period end as cut-off, and in the same pass
            // the write-off, sale and depreciation journals of the active month.
            period::CopyJournalTarget target(run);
            if (!target.ready()) return run.LCONTINUEPROCESS = false;
            period::FixedAssetJournals journals(target, run.DTANGGAL1, run.DTANGGAL2);
            REPDB_AKTTTPCUTOFF cut;
            cut.cutoff = run.DTANGGAL2;
            cut.progress = &progress;
            cut.asset = [&](const PENYUSUTANAT& s, WorkArea& a) {
                journals.asset(s, rt::alltrim(kvset::str(a, "INPUT")));
            };
            const bool written = REPDB_AKTTTP(owner, folder, nullptr, nullptr, &cut);
            // A cancel still books the depreciation of the assets already read.
            journals.finish();
            return written && run.LCONTINUEPROCESS;
        }
        default: return ReportWriters::write(run, step);
        }
    }
};

}  // namespace

std::shared_ptr<period::ReportWriters> REPORTRUN_WRITERS() { return std::make_shared<RunHeadAndChartWriters>(); }

void REPORTRUN_INSTALLWRITERS() { period::REPORTWRITERSINSTALL(REPORTRUN_WRITERS()); }
