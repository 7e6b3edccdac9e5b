/*
 * Moves the active period of the open books and drives the command around it. TUTUPBUKU checks,
 * asks and takes exclusive use, then hands over to the year-end closing, to a single
 * TUTUPBULANBACK, or to TUTUPBULAN once per month going forward. Both month functions pass their
 * table writes as a callback to pc_protected, which has the tables zipped first, commits when the
 * callback answers TRUE and restores otherwise. Within a callback the order of steps matters, and
 * the active month is written last. The settings object is shared state: it is read when a change
 * starts and reloaded when it ends, so the next month of a longer move starts from the record just
 * written.
 */
#include "ledger/period/close/period_change.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "shell/datacheck.h"
#include "db/access/tablesets.h"
#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/posting_ready.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "ledger/period/close/books_journals.h"
#include "ledger/period/close/closing_shared.h"
#include "ledger/period/close/month_snapshots.h"
#include "ledger/period/close/pack_tables.h"
#include "ledger/period/close/year_end.h"
#include "ledger/period/system_journals.h"
#include "platform/grid/gridserver.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "util/system.h"
#include "util/workstation.h"

namespace closing {

namespace {

// The hook is a static inside the function, so it exists from the first call on, whichever file's
// start-up code installs it first. It is empty until PERIODCHANGEWATCH fills it.
std::function<void(const char*)>& pc_watch() {
    static std::function<void(const char*)> w;
    return w;
}

void pc_step(const char* name) {
    if (pc_watch()) pc_watch()(name);
}

MonthCloseRun& pc_run_hook() {
    static MonthCloseRun h;
    return h;
}

std::string pc_text(const char* id, const char* en) { return kv::english() ? en : id; }
std::string pc_text(const std::string& id, const std::string& en) { return kv::english() ? en : id; }

// The tables the change writes, opened for it (the data folder is held exclusively,
// so no other workstation reaches them).
bool pc_open_books(const OBJECT* owner) { return CLOSINGBOOKSOPEN(owner, true); }

// Throws instead of answering FALSE, so that a refused lock reaches the user through the same
// catch in pc_write_control as a failed write.
[[noreturn]] void pc_control_refused(const WorkArea& k) {
    throw DbfError(k.table().path(), "the control record could not be locked", "record kontrol tidak bisa dikunci");
}

// The control record locked, changed by `put`, written and let go; FALSE with the
// reason shown when it could not be.
bool pc_write_control(const OBJECT* owner, const std::function<void(WorkArea&)>& put) {
    WorkArea* k = kvset::area("G_KONTRO");
    if (!k) return false;
    try {
        k->goTop();
        // An empty control table stands at its end right after goTop and is refused like a record
        // locked elsewhere, before `put` touches a field.
        if (k->eof() || !k->lockRecord()) pc_control_refused(*k);
        put(*k);
        // Written while the lock is still held; unlocking first would let another user take the
        // record between the change and the write.
        k->commit(true);
        k->unlockAll();
        return true;
    } catch (const std::exception& e) {
        BOXERROR(owner, FAILURETEXT(e));
        return false;
    }
}

// The closed month's character of PROTEKSI becomes "1".
bool pc_protect(const OBJECT* owner, int month) {
    return pc_write_control(owner, [month](WorkArea& k) {
        std::string p = kvset::str(k, "PROTEKSI");
        // PROTEKSI has one character per month, January at index 0. A shorter value is filled up
        // with "0" to twelve, so that the index month - 1 exists for December too, and whatever is
        // not "1" becomes "0". Closing March on an empty value gives "001000000000".
        if (p.size() < 12) p.resize(12, '0');
        for (char& c : p)
            if (c != '1') c = '0';
        p[static_cast<size_t>(month - 1)] = '1';
        k.fieldPut("PROTEKSI", p);
    });
}

// Writes the month alone and leaves the year as it is, since both month moves stay within the
// active year.
bool pc_set_month(const OBJECT* owner, int month) {
    return pc_write_control(
        owner, [month](WorkArea& k) { k.fieldPut("AKT_BULAN", static_cast<double>(month)); });
}

// The settings object takes the control record as it now is, and tells its
// listeners, so that the next month never runs on last month's settings.
void pc_reload_settings() {
    // Without an installed settings object there is nothing to refresh and the call does nothing.
    if (DBKONTRO* k = dbkontro_current()) {
        k->LOADDATA();
        k->LOADDATAPPHTER();
    }
}

// Runs the writes of one change under the protocol. On a failed step the tables go
// back from the zip at once.
bool pc_protected(const OBJECT* owner, const std::string& keepAs, const std::function<bool()>& writes) {
    pc_step("protected");
    // The zip is taken with the tables closed, and the books are opened only after SAFETYZIPBEGIN
    // succeeded, so no write can come before the copy that would undo it.
    CLOSEALLDB();
    if (!SAFETYZIPBEGIN(owner)) return false;
    bool ok = false;
    try {
        // `writes` runs only when the books opened. An exception from either is shown and counted
        // as a failed step, so the restore below covers it as well.
        ok = pc_open_books(owner) && writes();
    } catch (const std::exception& e) {
        BOXERROR(owner, FAILURETEXT(e));
        ok = false;
    }
    if (ok) {
        pc_step("commit");
        // A commit that fails turns `ok` to FALSE and therefore leads into the restore, just like
        // a failed step.
        ok = SAFETYZIPCOMMIT(owner, keepAs);
    }
    if (!ok) {
        // The restore lets the settings object go while it rebuilds the indexes; the
        // program's object (and its listeners) comes back afterwards.
        std::unique_ptr<DBKONTRO> kept = dbkontro_install(nullptr);
        CHECKSYSTEMSTATUS(const_cast<OBJECT*>(owner), true);
        // `kept` owns the settings object during the restore; it is null when none was installed,
        // and then nothing is put back.
        if (kept) dbkontro_install(std::move(kept));
    }
    // Done after success and failure alike: after a commit the reload brings the new month, after
    // a restore the old one.
    CLOSEALLDB();
    pc_reload_settings();
    return ok;
}

// Built from the period active at the moment of the call, so it must be asked for before the month
// changes: with March 2024 active it gives "B_202403.zip".
std::string pc_backup_name() { return "B_" + AKTIFYYYYMM() + ".zip"; }

}  // namespace

// Installing an empty function goes back to the default run, because MONTHCLOSERUN tests the hook
// at each call.
void MONTHCLOSERUNSET(MonthCloseRun run) { pc_run_hook() = std::move(run); }

bool MONTHCLOSERUN(const OBJECT* owner) { return pc_run_hook() ? pc_run_hook()(owner) : CLOSINGREPORTRUN(owner, 1); }

std::string MONTHCLOSEFOLDER() { return dir_workstation() + "\\Rep_01\\"; }

void PERIODCHANGEWATCH(std::function<void(const char*)> watch) { pc_watch() = std::move(watch); }

// Works in two parts. The report run first leaves its journal copy in the report folder; the
// protected part then takes that copy into the books and moves the month. A FALSE from a step ends
// the callback at once and makes pc_protected restore.
bool TUTUPBULAN(const OBJECT* owner, int month, bool restore) {
    const DBKONTRO& k = DBKONTROGET();
    // Month and year are copied out because `k` refers to the live settings object, which
    // pc_protected reloads.
    const int from = k.WAKTIFBULAN;
    const int year = k.WAKTIFTAHUN;
    // One month at a time: with May active only 6 is accepted. With December active the next
    // number would be 13, which the second test refuses; the year's close goes through TUTUPTAHUN.
    if (month != from + 1 || month > 12) {
        BOXERROR(owner, pc_text("Bulan tujuan harus bulan sesudah bulan aktif !",
                                "The target month must be the month after the active month !"));
        return false;
    }
    // The backup name and the first and last day belong to the month being closed, so they are
    // fixed while it is still the active one.
    const std::string backup = pc_backup_name();
    const Date bom = AKTIFBOM(), eom = AKTIFEOM();
    // The run writes only the workstation's report folder: nothing of the books yet.
    CLOSEALLDB();
    pc_step("run");
    if (!DIRMAKE_NOEXIST(owner, MONTHCLOSEFOLDER(), false) || !pc_open_books(owner)) {
        CLOSEALLDB();
        return false;
    }
    const bool ran = MONTHCLOSERUN(owner);
    CLOSEALLDB();
    // A failed run returns plainly: no zip has been taken and no marker made yet, so there is
    // nothing to put back.
    if (!ran) return false;
    return pc_protected(owner, backup, [&] {
        const std::string rep = MONTHCLOSEFOLDER();
        // The journal copies are opened inside the callback because pc_protected closes all tables
        // before it calls it.
        if (!kvset::open(rep + "GLJURNAL.DBF", "GLJURNAL", false, true) ||
            !kvset::open(rep + "GLJURNEX.DBF", "GLJURNEX", false, true))
            return false;
        pc_step("journals");
        if (!JURNALSISTEMUPDATE(owner, bom, eom)) return false;
        kvset::close("GLJURNAL");
        kvset::close("GLJURNEX");
        pc_step("clear");
        // The clearing gets the month being entered, not the one being closed.
        if (!JURNALSISTEMCLEAR(owner, month, year)) return false;
        pc_step("employees");
        if (!MONTHSNAPSHOTSUPDATE(owner)) return false;
        pc_step("restore-employees");
        if (!MONTHSNAPSHOTSRESTORE(owner, month, false)) return false;
        pc_step("pack");
        // The pack leaves the tables closed, so the books have to be opened again before the next
        // step writes.
        if (!PACKRUN(owner) || !pc_open_books(owner)) return false;
        pc_step("protect");
        if (!pc_protect(owner, from)) return false;
        pc_step("configuration");
        // The update is given the month being left, the restore below the month being entered;
        // swapping the two would mix up the months' configurations.
        if (!SISKONUPDATEDATA(owner, from)) return false;
        if (restore) {
            pc_step("restore-configuration");
            if (!SISKONRESTOREDATA(owner, month)) return false;
        }
        pc_step("month");
        // Comes after the configuration restore, so that whatever was put back there, the month
        // that stands in the control record is `month`.
        return pc_set_month(owner, month);
    });
}

bool TUTUPBULANBACK(const OBJECT* owner, int month) {
    const DBKONTRO& k = DBKONTROGET();
    const int from = k.WAKTIFBULAN;
    const int year = k.WAKTIFTAHUN;
    // The active month itself is refused as well as later ones: with May active, 1 to 4 are
    // accepted. The move goes there in one jump and needs no report run.
    if (month < 1 || month >= from) {
        BOXERROR(owner, pc_text("Bulan tujuan harus bulan sebelum bulan aktif !",
                                "The target month must be a month before the active month !"));
        return false;
    }
    return pc_protected(owner, pc_backup_name(), [&] {
        pc_step("clear");
        if (!JURNALSISTEMCLEAR(owner, month, year)) return false;
        pc_step("employees");
        if (!MONTHSNAPSHOTSUPDATE(owner)) return false;
        pc_step("restore-employees");
        if (!MONTHSNAPSHOTSRESTORE(owner, month, true)) return false;
        pc_step("pack");
        if (!PACKRUN(owner) || !pc_open_books(owner)) return false;
        pc_step("configuration");
        if (!SISKONUPDATEDATA(owner, from)) return false;
        pc_step("restore-configuration");
        // Going back restores the configuration without asking, where the forward close does it on
        // request. This path has no step of its own for PROTEKSI.
        if (!SISKONRESTOREDATA(owner, month)) return false;
        pc_step("month");
        return pc_set_month(owner, month);
    });
}

std::string PERIODCHANGEINVENTORYQUESTION(int first, int last) {
    // The range is cut to 1..12 and may be empty. A move back from May to February asks for 5..1,
    // so the loop never turns and no question results.
    for (int m = std::max(first, 1); m <= std::min(last, 12); ++m) {
        const rt::Decimal amount = period::INVENTORYWRITEOFF(m);
        // The first month with an amount ends the search. For 3..5 with nothing in March and an
        // amount in April, the text names April and May is not looked at.
        if (amount.is_zero()) continue;
        const std::string shown = rt::alltrim(grid::transform(amount, MU_PICTUREEX(1, "999,999,999,999,999.99")));
        return pc_text("Nilai persediaan akhir bulan " + MONTHTEXT(m, true, 1) +
                           " belum diisi: tutup buku akan mengeluarkan seluruh saldo persediaan (" + shown +
                           ") ke biaya.\r\nIsi dulu nilainya di Saldo Persediaan, kecuali persediaan memang habis.\r\n"
                           "Lanjutkan tutup buku ?",
                       "The ending inventory value of " + MONTHTEXT(m, true, 2) +
                           " has not been entered: the closing will take the whole inventory balance (" + shown +
                           ") out to cost.\r\nEnter it first in Inventories Value, unless the stock is truly gone.\r\n"
                           "Continue the closing ?");
    }
    return {};
}

bool TUTUPBUKU(const OBJECT* owner, bool year, int month, const PeriodChangeAsk& ask) {
    if (VOFILE(RET_FILE_SYSTEMFAILED())) {
        BOXERROR(owner, pc_text("System failed, silakan restart aplikasi tersebut !",
                                "System failed, please restart this application !"));
        return false;
    }
    if (!USERHASRIGHT(owner, 16, true)) return false;
    if (!year && (month < 1 || month > 12)) return false;
    // The folders are made before the first question, so a folder that cannot be made stops the
    // command before the user has answered anything.
    for (const std::string& f : {MONTHCLOSEFOLDER(), dir_workstation() + "\\DU2DB\\", RET_DIR_BACK()})
        if (!DIRMAKE_NOEXIST(owner, f, false)) return false;
    if (!IS_SYSTEMENTRYOK(owner, static_cast<uint16_t>(year ? 12 : month))) return false;
    // A callback given in `ask` replaces its box; an empty one shows the box.
    const bool go = ask.proceed ? ask.proceed()
                                : BOXASK(owner, pc_text("Lanjut?", "Continue?"),
                                         pc_text("Apakah anda ingin melakukan proses tutup buku periode pembukuan ?",
                                                 "Are you sure want to close current account period ?"),
                                         2);
    if (!go) return false;
    {
        // The months this change closes: a month close closes the active month up to
        // the one before the chosen; the year's close the active month.
        const int active = DBKONTROGET().WAKTIFBULAN;
        // With March active and June chosen the question covers 3 to 5, the months that get
        // closed; the year's close covers just the active month.
        const int last = year ? active : month - 1;
        const std::string text = PERIODCHANGEINVENTORYQUESTION(active, last);
        if (!text.empty()) {
            const bool writeOff = ask.inventory ? ask.inventory(text)
                                                : BOXASK(owner, pc_text("Persediaan?", "Inventory?"), text, 2);
            if (!writeOff) return false;
        }
    }
    // Asked for after the questions above, so a No there leaves the shared use of the data as it
    // was.
    if (!NEEDEXCLUSIVE(owner)) return false;
    CLOSEALLDB();
    bool r = false;
    const int active = DBKONTROGET().WAKTIFBULAN;
    if (year) {
        r = TUTUPTAHUN(owner);
    } else if (active > month) {
        r = TUTUPBULANBACK(owner, month);
    } else {
        const bool restore =
            ask.restore ? ask.restore()
                        : BOXASK(owner, "Restore?",
                                 pc_text("Apakah anda ingin kembali konfigurasi yang telah tersimpan sebelumnya jika ada ?",
                                         "Do you want to restore previous saved configuration set (if there is) ?"),
                                 2);
        // With March active and May chosen, April is made active first, then May. Each turn is a
        // change committed on its own, so a failure in the second turn leaves April active.
        // Choosing the active month itself makes no turn and answers FALSE.
        for (int m = active + 1; m <= month; ++m) {
            r = TUTUPBULAN(owner, m, restore);
            if (!r) break;
        }
    }
    // From here on success and failure take the same way: the tables are opened again for shared
    // use, and the program quits when shared use cannot be had back.
    CLOSEALLDB();
    DBSECURIOPEN(true);
    DBSHAREDOPEN(owner, true);
    DBKONTROOPEN(true);
    if (!NEEDSHARED(owner)) VOQUIT();
    pc_reload_settings();
    // The shell shows the period now active: its period text, the period menu's
    // months and year, and which of them may be chosen.
    CHECKSISTEMKONFIGURASI();
    if (r) BOXINFO(owner, "Info", pc_text("Proses Berhasil...", "Process Successfully..."));
    return r;
}

}  // namespace closing
