/*
 * Writes the pay figures of the active month for the employees BASGAJIAN accepts and rolls their
 * current values into the previous-period columns; the way back restores a month's values. The
 * forward run first loads the employees into both calculators and stops at a tax error before the
 * first write. Then, row by row, the pay record takes the old previous-period values before the
 * employee record overwrites them, so these two steps must not be swapped. Both directions show a
 * failure in a message box and return false, and MONTHSNAPSHOTINSTALL hands them to the month
 * close.
 */
#include "payroll/month_snapshot.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "gui/window/progress.h"
#include "ledger/period/close/month_snapshots.h"
#include "payroll/basgajian.h"
#include "payroll/basthr.h"
#include "payroll/employee_restore.h"
#include "payroll/pay_tables.h"
#include "payroll/pph21_rules.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace payroll {

namespace {

void ms_fail(const OBJECT* owner, const std::string& en, const std::string& id) {
    BOXERROR(owner, kv::english() ? en : id);
}

}  // namespace

// Rows are committed one at a time, so false can come back after some employees were already
// written; nothing here undoes them. A second run would find the columns already rolled and copy
// those into the pay rows.
bool KARYAWANUPDATEDATA(const OBJECT* owner) {
    WorkArea* karyaw = kvset::area("G_KARYAW");
    if (!karyaw) return false;
    auto progress = closing::MONTHSNAPSHOTPROGRESS(owner, "Update Data Karyawan...", "Update Employee Data...");
    DBKONTRO& kontro = DBKONTROGET();
    // The tax brackets go into the settings object before payroll_settings_from takes its values
    // from it. An area that is already open is used when there is one.
    if (WorkArea* ter = kvset::area("G_PPHTER"))
        kontro.LOADDATAPPHTER(*ter);
    else
        kontro.LOADDATAPPHTER();
    TablePayrollData data(native_path(RET_DIR_DB()), payroll_settings_from(kontro), USERLEVEL(), false);
    if (!data.ok()) {
        ms_fail(owner, "Employee snapshot: the pay tables cannot be opened.",
                "Simpan data karyawan: tabel gaji tidak bisa dibuka.");
        return false;
    }
    BASGAJIAN pay(data);
    pay.LOADYEAR();
    BASTHR thr(data);
    thr.LOADYEAR();
    const std::vector<PayEmployee> employees = data.employees();
    // The pointers stay good because employees is const and outlives the loops. The write loop
    // takes rolled[r - 1] for pay row r, so a true from ADDRECORD must mean exactly one new row:
    // if employees 1 and 3 are accepted, row 2 belongs to rolled[1], the third employee.
    std::vector<const PayEmployee*> rolled;
    size_t done = 0;
    for (const PayEmployee& e : employees) {
        closing::MONTHSNAPSHOTCOUNT(*progress, ++done, employees.size());
        if (pay.ADDRECORD(e, false, false, false, /*anyLevel=*/true)) rolled.push_back(&e);
        thr.ADDRECORD(e, true);
    }
    // Nothing is written while a row's tax cannot be computed.
    for (uint32_t r = 1; r <= pay.LASTREC(); ++r)
        for (const PayIssue& i : pay.ROWISSUES(r))
            if (i.error) {
                // Issues not marked as error are passed over. The first one that is ends the run,
                // so the message names one employee even when several have the same trouble.
                const PayRow row = pay.ROW(r);
                const std::string who = rt::rtrim(row.nik) + " " + rt::rtrim(row.nama);
                ms_fail(owner, "Employee " + who + ": " + i.english, "Karyawan " + who + ": " + i.indonesian);
                return false;
            }
    // Pairs of current and previous column. With BASIC_AST at 5,000,000 and BASIC_ASTP at
    // 4,800,000, the pay row gets 4,800,000 as its BASIC_ASTP, and after that the employee's
    // BASIC_ASTP becomes 5,000,000. The values move as stored, without going through the money
    // codec.
    static const char* const kPrevious[][2] = {{"STS_JPK", "STS_JPKP"},     {"BASIC_AST", "BASIC_ASTP"},
                                               {"BASIC_JPK", "BASIC_JPKP"}, {"BASIC_BPJ", "BASIC_BPJP"},
                                               {"BASIC_JP", "BASIC_JPP"},   {"DISC_BPJS", "DISC_BPJSP"}};
    try {
        WorkArea& gajian = data.gajianArea();
        for (uint32_t r = 1; r <= pay.LASTREC(); ++r) {
            const PayRow row = pay.ROW(r);
            PayIssue err;
            if (!data.storeMonthFigures(row, err)) {
                ms_fail(owner, "Employee snapshot: " + err.english, "Simpan data karyawan: " + err.indonesian);
                return false;
            }
            const PayEmployee& e = *rolled[r - 1];
            // Gives the number of the pay record to position on; 0 means it could not be had, and
            // err says why.
            const uint32_t g = data.ensureMonthRecord(e.id, err);
            if (g == 0) {
                ms_fail(owner, "Employee snapshot: " + err.english, "Simpan data karyawan: " + err.indonesian);
                return false;
            }
            // Both areas are positioned before any lock, because the lock, the reads and the puts
            // below work on the current record.
            karyaw->goTo(e.recno);
            gajian.goTo(g);
            {
                ALIASSELECT sel(gajian.alias());
                if (!gajian.lockRecord()) throw std::runtime_error("G_GAJIAN #" + std::to_string(g));
                // A column missing from either table is skipped, so a pair that exists in part is
                // left alone without an error.
                for (const auto& p : kPrevious)
                    if (gajian.fieldPos(p[1]) > 0 && karyaw->fieldPos(p[1]) > 0)
                        gajian.fieldPut(p[1], karyaw->fieldGet(p[1]));
                gajian.commit();
                gajian.unlockAll();
            }
            // The roll: this month's values become the previous period's.
            ALIASSELECT sel("G_KARYAW");
            // A lock that fails is thrown, to end in the same catch as a failed write; the text
            // carries the table and record number but no amount.
            if (!karyaw->lockRecord()) throw std::runtime_error("G_KARYAW #" + std::to_string(e.recno));
            for (const auto& p : kPrevious)
                if (karyaw->fieldPos(p[0]) > 0 && karyaw->fieldPos(p[1]) > 0)
                    karyaw->fieldPut(p[1], karyaw->fieldGet(p[0]));
            karyaw->commit();
            karyaw->unlockAll();
        }
        for (uint32_t r = 1; r <= thr.LASTREC(); ++r) {
            PayIssue err;
            if (!data.storeThrFigures(thr.ROW(r), err)) {
                ms_fail(owner, "Holiday allowance snapshot: " + err.english,
                        "Simpan data THR: " + err.indonesian);
                return false;
            }
        }
        // Reached when both loops ran to their end; an earlier return or exception skips these
        // last commits.
        gajian.commit(true);
        data.gajthrArea().commit(true);
        karyaw->commit(true);
        return true;
    } catch (const std::exception& e) {
        ms_fail(owner, std::string("Employee snapshot: ") + FAILURETEXT(e),
                std::string("Simpan data karyawan: ") + FAILURETEXT(e));
        return false;
    }
}

// Adds the progress window and the messages to the overload that does the work. The call inside
// starts with the month, not an owner, so it picks that other overload and does not recurse.
bool KARYAWANRESTOREDATA(const OBJECT* owner, int month, bool previous) {
    if (!kvset::area("G_KARYAW") || !kvset::area("G_GAJIAN")) return false;
    auto progress = closing::MONTHSNAPSHOTPROGRESS(owner, "Restore Data Karyawan...", "Restore Employee Data...");
    try {
        const RestoreResult r =
            KARYAWANRESTOREDATA(month, previous, [&progress](uint32_t i, uint32_t n) {
                closing::MONTHSNAPSHOTCOUNT(*progress, i, n);
            });
        // Under exclusive use no row is held elsewhere; one that was would leave the
        // employee with the month left's values, so the change stops and is put back.
        if (r.held > 0) {
            ms_fail(owner, "Employee restore: " + std::to_string(r.held) + " employee row(s) could not be locked.",
                    "Restore data karyawan: " + std::to_string(r.held) + " baris karyawan tidak bisa dikunci.");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        ms_fail(owner, std::string("Employee restore: ") + FAILURETEXT(e),
                std::string("Restore data karyawan: ") + FAILURETEXT(e));
        return false;
    }
}

void MONTHSNAPSHOTINSTALL() {
    closing::MONTHSNAPSHOTREGISTER({"employees", &KARYAWANUPDATEDATA,
                                    [](const OBJECT* owner, int month, bool previous) {
                                        // KARYAWANRESTOREDATA has two overloads; the lambda pins
                                        // the one that takes an owner.
                                        return KARYAWANRESTOREDATA(owner, month, previous);
                                    }});
}

}  // namespace payroll
