/*
 * Saves the control record's configuration per month and puts it back, and keeps the list of
 * further snapshot steps that other parts register. SISKONUPDATEDATA and SISKONRESTOREDATA use the
 * same row search and the same field pairs, only in opposite directions. The registered steps live
 * in one shared list, which MONTHSNAPSHOTSUPDATE and MONTHSNAPSHOTSRESTORE run from front to back.
 */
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
#include "platform/gui/window.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace closing {

namespace {

// The snapshot row of a month, by a walk from the top; nullopt when none.
std::optional<uint32_t> ms_savkon_row(WorkArea& s, int month) {
    s.setOrder(nullptr);
    // The first live row of the month wins; deleted rows are passed over, so a month whose row was
    // deleted counts as having none.
    for (s.goTop(); !s.eof(); s.skip())
        if (CLOSINGROWLIVE(s) && static_cast<int>(kvset::num(s, "BULAN")) == month) return s.recno();
    return std::nullopt;
}

void ms_fail(const OBJECT* owner, const std::string& en, const std::string& id) {
    BOXERROR(owner, kv::english() ? en : id);
}

// The fields of the snapshot (from the second on) that the control record has too.
std::vector<std::pair<int, int>> ms_pairs(WorkArea& savkon, WorkArea& kontro) {
    // Pairs are (snapshot position, control position), matched by name because the two tables need
    // not share an order. A snapshot field unknown to the control record is left out and so is
    // never written.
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
    auto progress = MONTHSNAPSHOTPROGRESS(owner, "Update Data Sistem Konfigurasi...", "Update System Configuration Data...");
    try {
        k->goTop();
        const auto row = ms_savkon_row(*s, month);
        // VOAPPEND adds to the selected area, so G_SAVKON must be selected before a missing month
        // gets its row.
        ALIASSELECT sel("G_SAVKON");
        if (row) {
            s->goTo(*row);
            if (!s->lockRecord()) throw std::runtime_error("G_SAVKON #" + std::to_string(*row));
        } else if (!VOAPPEND(owner, false, true)) {
            return false;
        }
        // A new row carries no month yet; without this value ms_savkon_row would not find it
        // again.
        s->fieldPut("BULAN", static_cast<double>(month));
        for (const auto& [si, ki] : ms_pairs(*s, *k)) s->fieldPut(si, k->fieldGet(ki));
        s->commit(true);
        s->unlockAll();
        return true;
    } catch (const std::exception& e) {
        ms_fail(owner, std::string("Configuration snapshot: ") + FAILURETEXT(e),
                std::string("Simpan konfigurasi bulanan: ") + FAILURETEXT(e));
        return false;
    }
}

bool SISKONRESTOREDATA(const OBJECT* owner, int month) {
    WorkArea* s = kvset::area("G_SAVKON");
    WorkArea* k = kvset::area("G_KONTRO");
    if (!s || !k) return false;
    auto progress = MONTHSNAPSHOTPROGRESS(owner, "Restore Data Sistem Konfigurasi...", "Restore System Configuration Data...");
    try {
        const auto row = ms_savkon_row(*s, month);
        // Leaves before the control record is locked or written.
        if (!row) return true;
        s->goTo(*row);
        k->goTop();
        if (k->eof() || !k->lockRecord()) throw std::runtime_error("G_KONTRO");
        // The pair (5, 12) that the update used to fill snapshot field 5 from control field 12
        // here fills control field 12 from snapshot field 5.
        for (const auto& [si, ki] : ms_pairs(*s, *k)) k->fieldPut(ki, s->fieldGet(si));
        k->commit(true);
        k->unlockAll();
        return true;
    } catch (const std::exception& e) {
        ms_fail(owner, std::string("Configuration restore: ") + FAILURETEXT(e),
                std::string("Restore konfigurasi bulanan: ") + FAILURETEXT(e));
        return false;
    }
}

std::vector<MonthSnapshotStep>& ms_steps() {
    // Built at the first call, so a step can be registered during static initialisation, whatever
    // the order in which source files are initialised.
    static std::vector<MonthSnapshotStep> steps;
    return steps;
}

void MONTHSNAPSHOTREGISTER(MonthSnapshotStep step) {
    for (MonthSnapshotStep& s : ms_steps())
        if (s.name == step.name) {
            // Replacing in place keeps the step's position, and with it the order in which the
            // steps run.
            s = std::move(step);
            return;
        }
    ms_steps().push_back(std::move(step));
}

void MONTHSNAPSHOTUNREGISTER(const std::string& name) {
    // An unknown name removes nothing.
    std::erase_if(ms_steps(), [&](const MonthSnapshotStep& s) { return s.name == name; });
}

std::vector<std::string> MONTHSNAPSHOTNAMES() {
    std::vector<std::string> names;
    for (const MonthSnapshotStep& s : ms_steps()) names.push_back(s.name);
    return names;
}

bool MONTHSNAPSHOTSUPDATE(const OBJECT* owner) {
    for (const MonthSnapshotStep& s : ms_steps())
        if (s.update && !s.update(owner)) return false;
    return true;
}

bool MONTHSNAPSHOTSRESTORE(const OBJECT* owner, int month, bool previous) {
    // Runs in the order of registration too, not in reverse.
    for (const MonthSnapshotStep& s : ms_steps())
        if (s.restore && !s.restore(owner, month, previous)) return false;
    return true;
}

std::unique_ptr<PROGRESSDISPLAY> MONTHSNAPSHOTPROGRESS(const OBJECT* owner, const char* indonesian,
                                                       const char* english) {
    auto p = PROGRESSWINDOW(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)));
    p->SHOW();
    p->INFO1(kv::english() ? english : indonesian);
    return p;
}

void MONTHSNAPSHOTCOUNT(PROGRESSDISPLAY& p, size_t i, size_t n) {
    p.INFO2("Process No. : " + std::to_string(i) + "/" + std::to_string(n));
    // Whole percent, cut rather than rounded: 3 of 8 gives 37. With n = 0 the position is 0
    // instead of a division by zero.
    p.POSITION(n ? static_cast<int>(i * 100 / n) : 0);
}

}  // namespace closing
