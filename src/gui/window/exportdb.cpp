// EXPORTDB of the dialog base: the records of an open alias, in one of its orders,
// copied to "<alias>.DBF" in a folder the caller names.
//
// The copy is written under a name of its own that no other file of the folder has
// (and opened under an alias of its own), so two exports never collide and nothing
// of the user's is erased; only a finished copy replaces an earlier export, its memo
// file moving with it. A stop (the dialog's LCONTINUEPROCESS, the progress window's
// cancel, the dialog closing), a failed append or a failed step removes the temporary
// files, leaves an earlier export as it was and says so. The source is walked on a
// record walk of its own, so a handler that runs between records and moves the
// source's work area cannot make the copy skip or repeat records.

#include <filesystem>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/recordwalk.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/progress.h"
#include "gui/window/recordrows.h"
#include "platform/gui/controls.h"
#include "platform/runtime/text_case.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

namespace fs = std::filesystem;

// A file of the folder by its name, whatever the case of the stored spelling; the
// given spelling when there is none.
fs::path exportdb_entry(const fs::path& folder, const std::string& name) {
    const std::string found = kv::find_entry_nocase(folder.string(), name);
    return folder / (found.empty() ? name : found);
}

void exportdb_remove(const fs::path& folder, const std::string& base) {
    std::error_code ec;
    for (const char* ext : {".DBF", ".FPT", ".CDX"}) {
        const std::string found = kv::find_entry_nocase(folder.string(), base + ext);
        if (!found.empty()) fs::remove(folder / found, ec);
    }
}

// A base name no file of the folder uses yet.
std::string exportdb_temp_base(const fs::path& folder) {
    for (;;) {
        const std::string base = "KVEX" + GETRANDOMALIAS();
        bool free = true;
        for (const char* ext : {".DBF", ".FPT", ".CDX"})
            if (!kv::find_entry_nocase(folder.string(), base + ext).empty()) free = false;
        if (free) return base;
    }
}

}  // namespace

bool _DIALOGWINDOW::EXPORTDB(const std::string& alias, const std::string& order, const std::string& folder,
                             PROGRESSBAR* bar, FIXEDTEXT* text, const std::string& prefix,
                             const TABLESTRUCTARRAY& extraFields) {
    const bool english = kv::english();
    QPointer<QWidget> guard = qwidget();
    QPointer<QWidget> barGuard = bar ? bar->qwidget() : nullptr;
    QPointer<QWidget> textGuard = text ? text->qwidget() : nullptr;

    // 1. The progress display.
    std::unique_ptr<PROGRESSDISPLAY> own;
    if (!bar) {
        own = PROGRESSWINDOW(this);
        own->INFO1("Exporting Table/Database");
        own->SHOW();
    }
    auto show = [&](int percent, const std::string& line) {
        if (own) {
            own->POSITION(percent);
            own->INFO2(line);
            return;
        }
        if (bar && barGuard) bar->POSITION(percent);
        if (text && textGuard) text->CAPTION(line);
    };
    auto close_own = [&] {
        if (own) own->CLOSE();
    };

    // 2-4. Folder, final name, structure.
    const std::string target = VORETFULLPATH(folder);
    const fs::path dir = native_path(target);
    WorkArea* source = WorkAreas::global().find(rt::upper(alias));
    if (!source || alias.empty()) {
        close_own();
        BOXERROR(this, (english ? "The table to export is not open : " : "Tabel yang akan dieksport tidak terbuka : ") +
                           alias);
        return false;
    }
    TABLESTRUCTARRAY structure;
    for (const auto& f : source->table().structure())
        structure.push_back({f.name, std::string(1, f.type), f.length, f.decimals});
    structure.insert(structure.end(), extraFields.begin(), extraFields.end());

    // 5-6. The temporary table, under names of its own.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        close_own();
        BOXERROR(this, (english ? "The export folder does not exist : " : "Folder eksport tidak ada : ") + target);
        return false;
    }
    const std::string tempBase = exportdb_temp_base(dir);
    const std::string tempAlias = GETRANDOMALIAS();
    if (!VOCREATE(this, target + tempBase + ".DBF", structure)) {
        exportdb_remove(dir, tempBase);
        close_own();
        return false;
    }
    if (!VOOPEN(tempBase + ".DBF", tempAlias, {}, target, false)) {
        exportdb_remove(dir, tempBase);
        close_own();
        return false;
    }

    // 7-9. The copy.
    show(0, "...");
    uint64_t total = 0;
    {
        ALIASSELECT sel(alias);
        total = VOORDERKEYCOUNT(order);
    }
    dbaccess::RecordWalk walk(rt::upper(alias), order);
    walk.top();
    uint64_t n = 0;
    bool failed = walk.failed();
    auto stopped = [&] { return !guard || ENDDIALOG() || !LCONTINUEPROCESS || (own && own->CANCELLED()); };
    while (!walk.at_end() && !stopped()) {
        WALKYIELD();
        if (stopped()) break;
        ++n;
        const int percent = total > 0 ? static_cast<int>(n * 100 / total) : 0;
        show(percent, (prefix.empty() ? std::string() : prefix + " ") + "Process No. " + std::to_string(n) + " / " +
                          std::to_string(total));
        if (!walk.place()) {
            failed = true;
            break;
        }
        {
            ALIASSELECT out(tempAlias);
            if (!VOAPPEND(this, true, true) || !VOFIELDGETPUT(rt::upper(alias), {})) {
                failed = true;
                break;
            }
        }
        walk.next();
    }
    failed = failed || walk.failed();
    const bool stop = !failed && stopped();
    if (guard) walk.finish();

    // 10-11. Close, then move into place or clean up.
    {
        ALIASSELECT out(tempAlias);
        VOCOMMITDB();
    }
    VOCLOSEAREA(tempAlias);
    if (failed || stop) {
        exportdb_remove(dir, tempBase);
        close_own();
        if (stop && guard)
            BOXINFO(this, english ? "Export" : "Eksport",
                    english ? "The export was cancelled; no file was written." : "Eksport dibatalkan; tidak ada file yang ditulis.");
        else if (failed && guard)
            BOXERROR(this, (english ? "The export stopped on an error; no file was written : "
                                    : "Eksport berhenti karena kesalahan; tidak ada file yang ditulis : ") +
                               alias + ".DBF");
        return false;
    }
    const std::string finalBase = rt::upper(alias);
    const fs::path tempDbf = exportdb_entry(dir, tempBase + ".DBF");
    const fs::path tempFpt = exportdb_entry(dir, tempBase + ".FPT");
    const fs::path finalDbf = exportdb_entry(dir, finalBase + ".DBF");
    const fs::path finalFpt = exportdb_entry(dir, finalBase + ".FPT");
    const fs::path finalCdx = exportdb_entry(dir, finalBase + ".CDX");
    // An index of an earlier export does not belong to the new table.
    fs::remove(finalCdx, ec);
    fs::remove(dir / (tempBase + ".CDX"), ec);
    bool moved = true;
    if (fs::exists(tempFpt, ec)) {
        fs::rename(tempFpt, finalFpt, ec);
        moved = !ec;
    } else {
        fs::remove(finalFpt, ec);  // the earlier export's memo file has no table any more
        ec.clear();
    }
    if (moved) {
        fs::rename(tempDbf, finalDbf, ec);
        moved = !ec;
    }
    close_own();
    if (!moved) {
        exportdb_remove(dir, tempBase);
        if (guard)
            BOXERROR(this, (english ? "The export could not be put in place : " : "Hasil eksport tidak bisa disimpan : ") +
                               finalDbf.string() + "\n" + ec.message());
        return false;
    }
    return true;
}
