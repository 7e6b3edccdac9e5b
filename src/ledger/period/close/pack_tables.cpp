/*
 * Packs or empties the data set's tables one after the other, with a replaceable run in front.
 * PACKRUN calls the run set through PACKRUNSET or PACKRUNEXCHANGE and falls back to PACKDATABASES
 * when none is set. The first table that fails ends the work; those already done stay packed or
 * emptied.
 */
#include "ledger/period/close/pack_tables.h"

#include <memory>

#include "db/access/tablesets.h"
#include "db/maintenance/dbpack.h"
#include "db/settings/settings_tables.h"
#include "gui/window/progress.h"
#include "platform/gui/window.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"

namespace closing {

namespace {

PackRun& pk_run() {
    static PackRun r;
    return r;
}

}  // namespace

void PACKRUNSET(PackRun run) { pk_run() = std::move(run); }

PackRun PACKRUNEXCHANGE(PackRun run) {
    // The old run is moved out before the new one goes in, so a caller can hand it back later to
    // restore it.
    PackRun previous = std::move(pk_run());
    pk_run() = std::move(run);
    return previous;
}

bool PACKRUN(const OBJECT* owner, const std::vector<std::string>& emptied) {
    return pk_run() ? pk_run()(owner, emptied) : PACKDATABASES(owner, emptied);
}

bool PACKDATABASES(const OBJECT* owner, const std::vector<std::string>& emptied, const PackTold& told) {
    CLOSEALLDB();
    static const char* const kKept[] = {"G_TABLID", "G_KONTRO", "G_SAVKON", "G_SECURI"};
    WorkAreas& areas = WorkAreas::global();
    // Each table's name and what became of it ("Zapped", "Packed", "[Skip]"): told, or
    // on the progress window.
    std::unique_ptr<PROGRESSDISPLAY> progress =
        told ? std::make_unique<PROGRESSDISPLAY>() : PROGRESSWINDOW(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)));
    progress->SHOW();
    const std::vector<std::string> names = LISTDBFILESGET();
    size_t done = 0;
    for (const std::string& name : names) {
        // "g_jurnal.dbf" becomes "G_JURNAL"; the comparison with kKept is case-sensitive and
        // relies on the upper case.
        const std::string base = rt::ascii_upper(name.substr(0, name.find('.')));
        bool empty = false, kept = false;
        for (const std::string& e : emptied) empty = empty || rt::ascii_iequal(e, base);
        for (const char* k : kKept) kept = kept || base == k;
        progress->INFO1(base);
        progress->POSITION(static_cast<int>(++done * 100 / names.size()));
        // A request to empty outranks the kept list: G_SAVKON named in `emptied` is zapped,
        // otherwise skipped.
        if (kept && !empty) {
            progress->INFO2("[Skip]");
            if (told) told(base, "[Skip]");
            continue;
        }
        const std::string alias = "PCK_" + base;
        WorkArea* a = kvset::open(RET_DIR_DB() + "\\" + name, alias, false, false);
        if (!a) return false;
        // VOZAPDB and VOPACKDB are given no table and work on the selected area.
        areas.select(a);
        OBJECT* w = const_cast<OBJECT*>(owner);
        const bool ok = empty ? VOZAPDB(w) : VOPACKDB(w);
        // Closed before the result is tested, so a failed table does not stay open.
        kvset::close(alias);
        if (!ok) return false;
        progress->INFO2(empty ? "Zapped" : "Packed");
        if (told) told(base, empty ? "Zapped" : "Packed");
    }
    progress->CLOSE();
    return true;
}

}  // namespace closing
