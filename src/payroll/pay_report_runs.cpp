/*
 * Writes the table sets behind the payroll, holiday-allowance and tax reports, one writer after
 * another, into the folder the caller gives. A PAYRUN_ run for a report starts with PAYRUN_HEADS,
 * goes on to its own writers and ends with PAYRUN_CLOSE; the flag ok carries a failure past the
 * writers that follow. Monthly slips go through pr_slip_walk, which moves the slip table to one
 * record at a time and then calls the row step. PAYREPORTRUN gives a run a staged folder and
 * commits it only after success. The shell commands check rights first and then hand their run to
 * PAYREPORTRUN.
 */
#include "payroll/pay_report_runs.h"

#include <algorithm>

#include "shell/shellcommands.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "payroll/area_place.h"
#include "payroll/basgajian.h"
#include "payroll/basthr.h"
#include "payroll/pay_tables.h"
#include "payroll/repdb_gajian.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/repdb_tax.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "reports/repdb_common.h"
#include "reports/repdb_stage.h"
#include "reports/repdb_writers.h"
#include "reports/report_button.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "db/settings/rights_check.h"

namespace payroll {

namespace {

std::string pr_say(const char* id, const char* en) { return kv::english() ? en : id; }

// An empty step function is allowed: the run then goes on without telling its titles.
void pr_step(const PAYSTEP& step, const char* id, const char* en) {
    if (step) step(pr_say(id, en));
}

// A slip table's work area: the program's own when it is open, else opened for the
// run (and closed again by the guard).
struct PrTable {
    WorkArea* area = nullptr;
    std::string alias;
    bool opened = false;
    PrTable(const std::string& alias_, const std::string& file) : alias(alias_) {
        area = kvset::area(alias);
        if (!area) {
            area = kvset::open(kvset::tables_folder() + file, alias, true, true);
            // Set only for an area opened here, so the destructor never closes a table the program
            // already had open.
            opened = area != nullptr;
        }
    }
    ~PrTable() {
        if (opened) kvset::close(alias);
    }
};

// The live slips with a number dated from `from` to `to`, by date then record.
std::vector<uint32_t> pr_slips(WorkArea& a, const Date& from, const Date& to) {
    // The julian day comes first in the pair, so the plain pair order sorts by date and then by
    // record number: records 9 and 4 of one day come out as 4, 9.
    std::vector<std::pair<int32_t, uint32_t>> found;
    const int pNo = a.fieldPos("NO"), pTgl = a.fieldPos("TANGGAL"), pDel = a.fieldPos("TGL_HAPUS");
    for (uint32_t r = 1; r <= a.lastRec(); ++r) {
        a.goTo(r);
        // A slip is left out for the table's own delete mark or for a filled TGL_HAPUS; a table
        // without that field is judged by the mark alone.
        if (a.deleted() || (pDel > 0 && !a.getDate(pDel).empty())) continue;
        if (rt::alltrim(a.getString(pNo)).empty()) continue;
        const Date d = a.getDate(pTgl);
        // Both ends belong to the period.
        if (d < from || d > to) continue;
        found.emplace_back(d.julian(), r);
    }
    std::sort(found.begin(), found.end());
    std::vector<uint32_t> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// Writes the slips of a period with the writer's row step, the number and date on
// the second line; FALSE once the owner's flag is off.
bool pr_slip_walk(REPDBOWNER& owner, WorkArea* a, const Date& from, const Date& to, DBTEXTVIEW* info2,
                  const std::function<bool()>& row) {
    // No table means no slips, which is not a failure: only the owner's flag decides.
    if (!a) return owner.LCONTINUEPROCESS();
    // pr_slips and the row steps move the area, which may be one the program is using, so its
    // place is noted before the list is built.
    const uint32_t keep = a->recno();
    const bool wasEof = a->eof();
    bool ok = owner.LCONTINUEPROCESS();
    // The record list is complete before the first row is written, so a move made by the row step
    // does not disturb the walk.
    for (uint32_t rec : pr_slips(*a, from, to)) {
        owner.PROCESSPENDING();
        // A row that failed is noticed here on the next pass, or by the return below when it was
        // the last one.
        if (!ok || !owner.LCONTINUEPROCESS()) {
            ok = false;
            break;
        }
        a->goTo(rec);
        if (info2)
            info2->CAPTION(pr_say("Nomor: ", "Receipt No: ") + rt::alltrim(a->getString(a->fieldPos("NO"))) + "  " +
                           rt::dtoc(a->getDate(a->fieldPos("TANGGAL"))));
        ok = row();
    }
    // Record 0 puts the area back past the end, where it stood if wasEof was set.
    a->goTo(wasEof ? 0 : keep);
    return ok && owner.LCONTINUEPROCESS();
}

Date pr_bom(const PayrollSettings& s) { return Date::fromYmd(s.year, s.month, 1); }
// The last day follows the month's length: 2/2024 ends on the 29th, 2/2023 on the 28th.
Date pr_eom(const PayrollSettings& s) { return Date::fromYmd(s.year, s.month, Date::daysInMonth(s.year, s.month)); }

PayrollSettings pr_period() {
    PayrollSettings s;
    // Only month and year are filled; without a current settings record they too keep the defaults
    // of PayrollSettings.
    if (const DBKONTRO* k = dbkontro_current()) {
        s.month = k->WAKTIFBULAN;
        s.year = k->WAKTIFTAHUN;
    }
    return s;
}

}  // namespace

std::string PAYREPORTFOLDER(const std::string& name) { return dir_workstation() + "\\" + name + "\\"; }

bool PAYRUN_HEADS(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, bool slip) {
    const DBKONTRO* k = dbkontro_current();
    // Without settings the month falls back to 1, so MONTHTEXT still gets a real month.
    const uint16_t month = k ? k->WAKTIFBULAN : 1;
    const uint16_t year = k ? k->WAKTIFTAHUN : 0;
    bool ok = owner.LCONTINUEPROCESS();
    pr_step(step, "Profile Perusahaan & Sistem Konfigurasi", "Company Profile & System Configuration");
    // ok stands to the left of each writer, so after a failure the later writers are not called,
    // while their titles are still told.
    ok = ok && REPDB_KONTRO(owner, folder, owner.LANGUAGE(), slip ? Date() : AKTIFBOM(), slip ? Date() : AKTIFEOM(), 0,
                            MONTHTEXT(month, true, owner.LANGUAGE()) + " " + std::to_string(year), "");
    pr_step(step, "Tabel Divisi", "Table Division");
    ok = ok && REPDB_DIVISI(owner, folder, nullptr, false);
    pr_step(step, "Tabel Mata uang", "Table Currencies");
    ok = ok && REPDB_MAUANG(owner, folder, nullptr, month);
    return ok;
}

// A run calls this at its end and PAYREPORTRUN calls it again after the writer, so it must bear
// being called with nothing left open; the ISOPENED test covers the aliases.
void PAYRUN_CLOSE() {
    REPDB_KARYAWCLOSE();
    REPDB_CLOSETAX();
    for (const char* alias : {"KONTRO", "GLKARYAW", "GLGAJTHN", "GLGAJTH2"})
        if (ISOPENED(alias)) VOCLOSEAREA(alias);
}

bool PAYRUN_GAJI(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                 DBBARVIEW* bar, BASGAJIAN& pay) {
    bool ok = PAYRUN_HEADS(owner, folder, step);
    pr_step(step, "Tabel Data Karyawan", "Table Employee Data");
    ok = ok && REPDB_KARYAW(owner, folder, info2, bar);
    pr_step(step, "Tabel Gaji", "Table Payroll");
    // The settings come from the pay server's own data, not from pr_period, so the rows and the
    // computed figures belong to the same month.
    ok = ok && REPDB_GAJIAN(owner, folder, pay.DATA().settings(), pay, pay.OBASGAJIANTAHUN(),
                            pay.OBASGAJIANTAHUNBULANAN(), pay.DATA().userLevel(), info2, bar);
    PAYRUN_CLOSE();
    return ok;
}

bool PAYRUN_THR(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                DBBARVIEW* bar, BASTHR& thr) {
    bool ok = PAYRUN_HEADS(owner, folder, step);
    pr_step(step, "Tabel Data Karyawan", "Table Employee Data");
    ok = ok && REPDB_KARYAW(owner, folder, info2, bar);
    pr_step(step, "Tabel THR", "Table Holiday Allowance");
    ok = ok && REPDB_GAJTHR(owner, folder, pr_period(), thr, info2, bar);
    PAYRUN_CLOSE();
    return ok;
}

bool PAYRUN_EMPLOYEECHANGED(int year, int month, const Date& joined, const Date& left, const Date& taxNumberDate) {
    // Tested before the dates are built, so no month outside 1 to 12 reaches fromYmd.
    if (month < 1 || month > 12) return false;
    const Date bom = Date::fromYmd(year, month, 1);
    const Date eom = Date::fromYmd(year, month, Date::daysInMonth(year, month));
    auto inMonth = [&](const Date& d) { return !d.empty() && d >= bom && d <= eom; };
    if (inMonth(joined) || inMonth(taxNumberDate)) return true;
    // A leaver of December is no change of January's return: the leaving test
    // starts with the second month.
    if (month < 2 || left.empty()) return false;
    // For the return of 3/2024 a leaving date from 1 to 29 February counts; one of 1 March does
    // not, and shows up in the April return instead.
    return left >= Date::fromYmd(year, month - 1, 1) && left < bom;
}

bool PAYRUN_SSP21(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                  PayrollData& data) {
    const PayrollSettings& s = data.settings();
    bool ok = PAYRUN_HEADS(owner, folder, step);
    pr_step(step, "Tabel Data Karyawan", "Table Employee Data");
    ok = ok && REPDB_KARYAWPRE(owner, folder);
    // Filled by the employee walk and read afterwards by the yearly writer and the return row, so
    // it has to outlive both.
    BASGAJIAN pay(data);
    bool changed = false;
    if (ok) {
        pay.LOADYEAR();
        WorkArea* k = kvset::area("G_KARYAW");
        if (k) {
            // The place is taken before the order is changed and restored after the walk, because
            // the area belongs to whoever opened it.
            PayAreaPlace place(*k);
            kvset::set_order(*k, "NIK");
            REPDBPOLL poll(owner);
            poll.guard(k);
            for (k->goTop(); ok && !k->eof(); k->skip(1)) {
                // A removed employee adds no pay row and cannot set the changed flag.
                if (!kvset::date(*k, "TGL_HAPUS").empty()) continue;
                // Asked once for each employee that is written; a false answer ends the walk and
                // fails the run.
                if (!poll.next()) {
                    ok = false;
                    break;
                }
                ok = REPDB_KARYAWEX(owner);
                const Date in = kvset::date(*k, "TGL_MASUK"), out = kvset::date(*k, "TGL_KELUAR"),
                           npwp = kvset::date(*k, "NPWP_TGL");
                // One such employee is enough: the flag is never cleared again and goes to
                // REPDB_PPHP21 at the end.
                if (PAYRUN_EMPLOYEECHANGED(s.year, s.month, in, out, npwp)) changed = true;
                if (auto e = data.employeeAt(k->recno())) pay.ADDRECORD(*e, false, true, false);
            }
            place.restore();
        }
    }
    // The close stands to the left of && so that it also runs after a failed walk; the other order
    // would skip it then.
    ok = REPDB_KARYAWCLOSE() && ok;
    pr_step(step, "Tabel Gaji Tahunan", "Table Yearly Payroll");
    {
        // The block ends the yearly writer before the next set is begun. CLOSE is called even when
        // PRE or a row failed.
        REPDBGAJTHN yearly(owner, s);
        ok = ok && yearly.PRE(folder);
        for (uint32_t i = 1; ok && i <= pay.LASTREC(); ++i) {
            if (info2) info2->CAPTION(REPDB_PROGRESSTEXT(i, pay.LASTREC()));
            ok = yearly.EX(pay, pay.OBASGAJIANTAHUN(), i);
        }
        ok = yearly.CLOSE() && ok;
    }
    pr_step(step, "Tabel Bukti Potong PPh Pasal 21", "Table Tax 21 Deduct Receipt");
    ok = ok && REPDB_POTP21PRE(owner, folder);
    if (ok) {
        // Up to 2013 December's return lists the slips of the whole year.
        const bool wholeYear = s.year <= 2013 && s.month == 12;
        // The run of 12/2013 takes 1 January to 31 December 2013; 11/2013 and 12/2014 take their
        // own month only.
        const Date from = wholeYear ? Date::fromYmd(s.year, 1, 1) : pr_bom(s);
        const Date to = wholeYear ? Date::fromYmd(s.year, 12, 31) : pr_eom(s);
        // A slip table opened here is closed again at the end of this block, before the return row
        // is written.
        PrTable slips("G_POTP21", "G_POTP21.DU2");
        ok = pr_slip_walk(owner, slips.area, from, to, info2, [&] { return REPDB_POTP21EX(owner); });
    }
    pr_step(step, "Tabel PPh Pasal 21", "Table Tax Article 21");
    ok = ok && REPDB_PPHP21(owner, folder, s, pay, pay.OBASGAJIANTAHUN(), changed);
    PAYRUN_CLOSE();
    return ok;
}

bool PAYRUN_SSP23(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2) {
    const PayrollSettings s = pr_period();
    bool ok = PAYRUN_HEADS(owner, folder, step);
    pr_step(step, "Tabel Bukti Potong PPh Pasal 23", "Table Tax 23 Deduct Receipt");
    ok = ok && REPDB_POTP23PRE(owner, folder);
    if (ok) {
        PrTable slips("G_POTP23", "G_POTP23.DU2");
        // The row step is given no record: pr_slip_walk has already moved the slip table to the
        // slip before each call.
        ok = pr_slip_walk(owner, slips.area, pr_bom(s), pr_eom(s), info2, [&] { return REPDB_POTP23EX(owner); });
    }
    pr_step(step, "Tabel PPh Pasal 23", "Table Tax Article 23");
    ok = ok && REPDB_PPHP23(owner, folder);
    PAYRUN_CLOSE();
    return ok;
}

bool PAYRUN_SSP4(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2) {
    const PayrollSettings s = pr_period();
    bool ok = PAYRUN_HEADS(owner, folder, step);
    pr_step(step, "Tabel Bukti Potong PPh Pasal 4", "Table Tax 4 Deduct Receipt");
    ok = ok && REPDB_POTP04PRE(owner, folder);
    if (ok) {
        // As with the other slip tables, a failed opening leaves the area null and the return is
        // written without slips.
        PrTable slips("G_POTP04", "G_POTP04.DU2");
        ok = pr_slip_walk(owner, slips.area, pr_bom(s), pr_eom(s), info2, [&] { return REPDB_POTP04EX(owner); });
    }
    pr_step(step, "Tabel PPh Pasal 4", "Table Tax Article 4");
    ok = ok && REPDB_PPHP04(owner, folder);
    PAYRUN_CLOSE();
    return ok;
}

bool PAYRUN_SSP25(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, int64_t amount) {
    bool ok = PAYRUN_HEADS(owner, folder, step);
    pr_step(step, "Tabel PPh Pasal 25", "Table Tax Article 25");
    ok = ok && REPDB_PPHP25(owner, folder, amount);
    PAYRUN_CLOSE();
    return ok;
}

bool PAYRUN_SSP4FINAL(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, int64_t amount) {
    bool ok = PAYRUN_HEADS(owner, folder, step);
    pr_step(step, "Tabel PPh Pasal 4(2)", "Table Tax Article 4(2)");
    ok = ok && REPDB_PPHP4FINAL(owner, folder, amount);
    PAYRUN_CLOSE();
    return ok;
}

bool PAYRUN_SLIP(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, int kind,
                 grid::GridServer* slip) {
    bool ok = PAYRUN_HEADS(owner, folder, step, true);
    if (kind == 21) {
        pr_step(step, "Tabel Bukti Potong PPh Pasal 21", "Table Tax 21 Deduct Receipt");
        ok = ok && REPDB_POTP21(owner, folder, slip);
    } else if (kind == 23) {
        pr_step(step, "Tabel Bukti Potong PPh Pasal 23", "Table Tax 23 Deduct Receipt");
        ok = ok && REPDB_POTP23(owner, folder, slip);
    } else {
        // Reached by kind 4 and by any other number that is not 21 or 23.
        pr_step(step, "Tabel Bukti Potong PPh Pasal 4", "Table Tax 4 Deduct Receipt");
        ok = ok && REPDB_POTP04(owner, folder, slip);
    }
    PAYRUN_CLOSE();
    return ok;
}

bool PAYREPORTRUN(WINDOW& window, uint16_t language, const std::string& folder, const PAYRUNWRITER& write,
                  const std::function<void()>& openList) {
    REPDBSTAGE stage(folder);
    // Without a staged folder nothing is written and the list is not opened.
    if (!stage.OPEN(&window)) return false;
    return REPORTBUTTONRUN(
        window, language, stage.FOLDER(),
        [&](REPDBOWNER& owner, const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2,
            DBBARVIEW* bar) {
            // The writer gets the staged folder, not the report folder, which keeps its former
            // content until COMMIT.
            bool ok = write(owner, stage.FOLDER(), step, info2, bar);
            // Runs whatever the writer returned, and before COMMIT, so that the run's tables are
            // closed when the staged folder takes the report folder's place.
            PAYRUN_CLOSE();
            // The flag is read once more, so a cancel during the last writer still prevents the
            // commit.
            return ok && owner.LCONTINUEPROCESS() && stage.COMMIT(owner.MESSAGEOWNER());
        },
        openList);
}

void PAJAK_SSP21(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 27, true)) return;
    // The return lists every employee's pay: a user limited to a level may not run it.
    if (USERLEVEL() != 0) {
        BOXERROR(&shell, shell_text_limited_level());
        return;
    }
    const DBKONTRO* k = dbkontro_current();
    if (!k) return;
    // PAYRUN_SSP21 looks the employee table up by this alias, so it has to be open before the run
    // starts and stay open until it ends.
    PrTable karyaw("G_KARYAW", "G_KARYAW.DU2");
    // Must come before payroll_settings_from, which reads the same settings object.
    DBKONTROGET().LOADDATAPPHTER();
    TablePayrollData data(kvset::tables_folder(), payroll_settings_from(DBKONTROGET()), 0, false);
    const std::string folder = PAYREPORTFOLDER("Rep_05");
    PAYREPORTRUN(
        shell, LANGUAGEGET(), folder,
        [&](REPDBOWNER& owner, const std::string& f, const PAYSTEP& step, DBTEXTVIEW* info2, DBBARVIEW*) {
            return PAYRUN_SSP21(owner, f, step, info2, data);
        },
        [&] { REPORTBUTTONLIST(shell, folder, "05", "WINLAPORANSSP21"); });
}

void PAJAK_SSP23(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 27, true)) return;
    const std::string folder = PAYREPORTFOLDER("Rep_06");
    // This return needs no payroll data: its period is read by pr_period when the writer starts.
    PAYREPORTRUN(
        shell, LANGUAGEGET(), folder,
        [&](REPDBOWNER& owner, const std::string& f, const PAYSTEP& step, DBTEXTVIEW* info2, DBBARVIEW*) {
            return PAYRUN_SSP23(owner, f, step, info2);
        },
        [&] { REPORTBUTTONLIST(shell, folder, "06", "WINLAPORANSSP23"); });
}

void PAJAK_SSP4(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 27, true)) return;
    const std::string folder = PAYREPORTFOLDER("Rep_09");
    PAYREPORTRUN(
        shell, LANGUAGEGET(), folder,
        [&](REPDBOWNER& owner, const std::string& f, const PAYSTEP& step, DBTEXTVIEW* info2, DBBARVIEW*) {
            return PAYRUN_SSP4(owner, f, step, info2);
        },
        [&] { REPORTBUTTONLIST(shell, folder, "09", "WINLAPORANSSP4"); });
}

void taxreturns_register() {
    // The lambdas only pass the shell window on; the rights are tested inside each command, on
    // every call.
    SHELLCOMMANDREGISTER("PAJAK_SSP21", [](STARTSHELLWINDOW& s) { PAJAK_SSP21(s); });
    SHELLCOMMANDREGISTER("PAJAK_SSP23", [](STARTSHELLWINDOW& s) { PAJAK_SSP23(s); });
    SHELLCOMMANDREGISTER("PAJAK_SSP4", [](STARTSHELLWINDOW& s) { PAJAK_SSP4(s); });
}

}  // namespace payroll
