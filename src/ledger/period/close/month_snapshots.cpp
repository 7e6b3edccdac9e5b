#include "ledger/period/close/month_snapshots.h"

#include <exception>
#include <optional>
#include <vector>

#include "db/access/append_lock.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "gui/window/progress.h"
#include "ledger/period/close/closing_shared.h"
#include "payroll/basgajian.h"
#include "payroll/basthr.h"
#include "payroll/employee_restore.h"
#include "payroll/pay_tables.h"
#include "payroll/pph21_rules.h"
#include "platform/gui/window.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace closing {

namespace {

// The snapshot row of a month, by a walk from the top; nullopt when none.
std::optional<uint32_t> ms_savkon_row(WorkArea& s, int month) {
    s.setOrder(nullptr);
    for (s.goTop(); !s.eof(); s.skip())
        if (CLOSINGROWLIVE(s) && static_cast<int>(kvset::num(s, "BULAN")) == month) return s.recno();
    return std::nullopt;
}

void ms_fail(const OBJECT* owner, const std::string& en, const std::string& id) {
    BOXERROR(owner, kv::english() ? en : id);
}

// The progress window of a snapshot method: its action on the first line.
std::unique_ptr<PROGRESSDISPLAY> ms_progress(const OBJECT* owner, const char* id, const char* en) {
    auto p = PROGRESSWINDOW(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)));
    p->SHOW();
    p->INFO1(kv::english() ? en : id);
    return p;
}

// "Process No. : i/n" and the whole percent.
void ms_count(PROGRESSDISPLAY& p, size_t i, size_t n) {
    p.INFO2("Process No. : " + std::to_string(i) + "/" + std::to_string(n));
    p.POSITION(n ? static_cast<int>(i * 100 / n) : 0);
}

// The fields of the snapshot (from the second on) that the control record has too.
std::vector<std::pair<int, int>> ms_pairs(WorkArea& savkon, WorkArea& kontro) {
    std::vector<std::pair<int, int>> out;
    for (int i = 2; i <= savkon.fieldCount(); ++i) {
        const int k = kontro.fieldPos(savkon.field(i).name);
        if (k > 0) out.emplace_back(i, k);
    }
    return out;
}

}  // namespace

bool SISKONUPDATEDATA(const OBJECT* owner, int month) {
    WorkArea* s = kvset::area("G_SAVKON");
    WorkArea* k = kvset::area("G_KONTRO");
    if (!s || !k) return false;
    auto progress = ms_progress(owner, "Update Data Sistem Konfigurasi...", "Update System Configuration Data...");
    try {
        k->goTop();
        const auto row = ms_savkon_row(*s, month);
        ALIASSELECT sel("G_SAVKON");
        if (row) {
            s->goTo(*row);
            if (!s->lockRecord()) throw std::runtime_error("G_SAVKON #" + std::to_string(*row));
        } else if (!VOAPPEND(owner, false, true)) {
            return false;
        }
        s->fieldPut("BULAN", static_cast<double>(month));
        for (const auto& [si, ki] : ms_pairs(*s, *k)) s->fieldPut(si, k->fieldGet(ki));
        s->commit(true);
        s->unlockAll();
        return true;
    } catch (const std::exception& e) {
        ms_fail(owner, std::string("Configuration snapshot: ") + e.what(),
                std::string("Simpan konfigurasi bulanan: ") + e.what());
        return false;
    }
}

bool SISKONRESTOREDATA(const OBJECT* owner, int month) {
    WorkArea* s = kvset::area("G_SAVKON");
    WorkArea* k = kvset::area("G_KONTRO");
    if (!s || !k) return false;
    auto progress = ms_progress(owner, "Restore Data Sistem Konfigurasi...", "Restore System Configuration Data...");
    try {
        const auto row = ms_savkon_row(*s, month);
        if (!row) return true;
        s->goTo(*row);
        k->goTop();
        if (k->eof() || !k->lockRecord()) throw std::runtime_error("G_KONTRO");
        for (const auto& [si, ki] : ms_pairs(*s, *k)) k->fieldPut(ki, s->fieldGet(si));
        k->commit(true);
        k->unlockAll();
        return true;
    } catch (const std::exception& e) {
        ms_fail(owner, std::string("Configuration restore: ") + e.what(),
                std::string("Restore konfigurasi bulanan: ") + e.what());
        return false;
    }
}

bool KARYAWANUPDATEDATA(const OBJECT* owner) {
    using namespace payroll;
    WorkArea* karyaw = kvset::area("G_KARYAW");
    if (!karyaw) return false;
    auto progress = ms_progress(owner, "Update Data Karyawan...", "Update Employee Data...");
    DBKONTRO& kontro = DBKONTROGET();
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
    std::vector<const PayEmployee*> rolled;
    size_t done = 0;
    for (const PayEmployee& e : employees) {
        ms_count(*progress, ++done, employees.size());
        if (pay.ADDRECORD(e, false, false, false, /*anyLevel=*/true)) rolled.push_back(&e);
        thr.ADDRECORD(e, true);
    }
    // Nothing is written while a row's tax cannot be computed.
    for (uint32_t r = 1; r <= pay.LASTREC(); ++r)
        for (const PayIssue& i : pay.ROWISSUES(r))
            if (i.error) {
                const PayRow row = pay.ROW(r);
                const std::string who = rt::rtrim(row.nik) + " " + rt::rtrim(row.nama);
                ms_fail(owner, "Employee " + who + ": " + i.english, "Karyawan " + who + ": " + i.indonesian);
                return false;
            }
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
            const uint32_t g = data.ensureMonthRecord(e.id, err);
            if (g == 0) {
                ms_fail(owner, "Employee snapshot: " + err.english, "Simpan data karyawan: " + err.indonesian);
                return false;
            }
            karyaw->goTo(e.recno);
            gajian.goTo(g);
            {
                ALIASSELECT sel(gajian.alias());
                if (!gajian.lockRecord()) throw std::runtime_error("G_GAJIAN #" + std::to_string(g));
                for (const auto& p : kPrevious)
                    if (gajian.fieldPos(p[1]) > 0 && karyaw->fieldPos(p[1]) > 0)
                        gajian.fieldPut(p[1], karyaw->fieldGet(p[1]));
                gajian.commit();
                gajian.unlockAll();
            }
            // The roll: this month's values become the previous period's.
            ALIASSELECT sel("G_KARYAW");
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
        gajian.commit(true);
        data.gajthrArea().commit(true);
        karyaw->commit(true);
        return true;
    } catch (const std::exception& e) {
        ms_fail(owner, std::string("Employee snapshot: ") + e.what(),
                std::string("Simpan data karyawan: ") + e.what());
        return false;
    }
}

bool KARYAWANRESTOREDATA(const OBJECT* owner, int month, bool previous) {
    if (!kvset::area("G_KARYAW") || !kvset::area("G_GAJIAN")) return false;
    auto progress = ms_progress(owner, "Restore Data Karyawan...", "Restore Employee Data...");
    try {
        const payroll::RestoreResult r =
            payroll::KARYAWANRESTOREDATA(month, previous, [&progress](uint32_t i, uint32_t n) {
                ms_count(*progress, i, n);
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
        ms_fail(owner, std::string("Employee restore: ") + e.what(),
                std::string("Restore data karyawan: ") + e.what());
        return false;
    }
}

}  // namespace closing
