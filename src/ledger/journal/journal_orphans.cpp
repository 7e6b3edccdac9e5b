#include "ledger/journal/journal_save.h"

// Live lines under a deleted header: found, and their journal's deletion finished
// at the data set's opening.

#include "ledger/journal/journal_save_internal.h"

#include <algorithm>
#include <set>

#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_rowlocks.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace jsave {

// Live lines under a deleted header (a correction written onto a journal deleted
// meanwhile left them): their journal's deletion is finished, under the journal lock
// with the readers kept out, and said. Left for the next opening when a lock or a
// reader does not let go soon.
void finish_orphan_lines(const OBJECT* owner) {
    WorkArea* l = WorkAreas::global().find("G_JURNEX");
    if (!l || !WorkAreas::global().find("G_JURNAL")) return;
    if (JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").empty()) return;
    const std::string folder = JOURNALHOLDFOLDER(l->table());
    JOURNALSAVELOCK lock("G_JURNAL");
    JOURNALWRITEHOLD change, shown;
    if (!lock.TAKE(3) || !change.TAKE(JOURNALWRITEKIND::CHANGE, folder, 2000) ||
        !shown.TAKE(JOURNALWRITEKIND::NEW, folder, 2000))
        return;
    const std::vector<uint32_t> orphans = JOURNALORPHANLINES("G_JURNAL", "G_JURNEX");
    JOURNALROWLOCKS taken;
    g_takenLocks = &taken;
    const uint32_t keep = l->recno();
    size_t removed = 0;
    try {
        for (uint32_t r : orphans)
            if (stand_locked(*l, r) && soft_delete_here(*l, dbaccess::today(), TIME24(), USERACTIVEGET())) ++removed;
        if (!commit_durable(*l)) removed = 0;
    } catch (const std::exception&) {
        removed = 0;
    }
    g_takenLocks = nullptr;
    taken.RELEASE();
    try {
        l->goTo(keep);
    } catch (const std::exception&) {
    }
    if (removed > 0)
        BOXINFO(owner, pick("Informasi", "Information"),
                std::to_string(removed) +
                    pick(" baris jurnal yang masih hidup di bawah jurnal yang sudah dihapus ikut dihapus.",
                         " journal line(s) still live under a deleted journal have been deleted with it."));
}

}  // namespace jsave

using namespace jsave;

std::vector<uint32_t> JOURNALORPHANLINES(const std::string& headerAlias, const std::string& linesAlias) {
    std::vector<uint32_t> out;
    WorkArea* h = WorkAreas::global().find(headerAlias);
    if (!h || !WorkAreas::global().find(linesAlias)) return out;
    // The headers are read once; the lines only of the IDs that deleted headers alone
    // carry, through the lines' journal tag (a data set of a million lines is not read
    // whole for a handful of deleted journals).
    const int hapus = h->fieldPos("TGL_HAPUS");
    const int hid = h->fieldPos("ID");
    const uint32_t keepH = h->recno();
    std::set<double> deleted, live;
    for (uint32_t r = 1; r <= h->lastRec(); ++r) {
        h->goTo(r);
        const bool gone = h->deleted() || (hapus > 0 && !h->getDate(hapus).empty());
        (gone ? deleted : live).insert(h->getNumber(hid));
    }
    h->goTo(keepH);
    for (double id : live) deleted.erase(id);  // an ID a live header carries is no orphan's
    try {
        for (double id : deleted)
            for (const JOURNALLINEROW& line : JOURNALLIVELINES(linesAlias, id))
                if (!line.deleted) out.push_back(line.recno);
    } catch (const std::exception&) {
        return {};  // the lines' index is refused now: looked for again at the next opening
    }
    std::sort(out.begin(), out.end());
    return out;
}
