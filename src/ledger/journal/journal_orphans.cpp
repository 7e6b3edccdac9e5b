#include "ledger/journal/journal_save.h"

// Live lines under a deleted header: found, and their journal's deletion finished
// at the data set's opening.

#include "ledger/journal/journal_save_internal.h"

#include <algorithm>

#include "db/access/dbcommon.h"
#include "db/access/journal_live.h"
#include "db/access/workareas.h"
#include "ledger/journal/journal_rowlocks.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/record_window.h"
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
    if (!lock.TAKE(3) || !change.TAKE(JOURNALWRITEKIND::CHANGE, folder, 2000, JOURNALJOBNOW()) ||
        !shown.TAKE(JOURNALWRITEKIND::NEW, folder, 2000, JOURNALJOBNOW()))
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

namespace {

// An order of the table's index files by its tag's name (null when none has it),
// read without selecting it in the area: its key count is not checked here, whose
// walk of every leaf would cost the opening more than the look-ups it serves.
std::shared_ptr<CdxOrder> tag_order(WorkArea& a, std::string_view tag) {
    for (const auto& ix : CdxIndex::of(a.table()))
        if (auto o = ix->order(tag)) return o;
    return nullptr;
}

// Whether the tag holds the live rows as they are defined now (an index file built by
// an earlier version may hold rows deleted by their flag alone until it is built again).
bool tag_holds_live_rows(WorkArea& a, std::string_view tag, JOURNALROW kind) {
    for (const auto& ix : CdxIndex::of(a.table()))
        if (const CdxTag* t = ix->file().tag(tag))
            return rt::ascii_upper(rt::alltrim(t->forExpr())) == rt::ascii_upper(JOURNALLIVECONDITION(kind));
    return false;
}

// The live lines of journal `id` through the lines' "JURNAL_ID" order (held for
// reading by the caller), appended to out.
void live_lines_of(CdxOrder& byJournal, DbfTable& lines, const DbfField& fJournal, double id,
                   std::vector<uint8_t>& rec, std::vector<uint32_t>& out) {
    const JOURNALLIVE live(lines, JOURNALROW::LINE);
    for (uint32_t r = byJournal.seek(FieldValue(id), false, false).recno; r != 0; r = byJournal.next(r, rec.data())) {
        lines.readRecord(r, rec.data());
        if (dbfimage::number(fJournal, rec.data()) != id) break;
        if (live(rec.data())) out.push_back(r);
    }
}

}  // namespace

std::vector<uint32_t> JOURNALORPHANLINES(const std::string& headerAlias, const std::string& linesAlias) {
    std::vector<uint32_t> out;
    WorkArea* h = WorkAreas::global().find(headerAlias);
    if (!h || !WorkAreas::global().find(linesAlias)) return out;
    // Only the headers out of the "ID" order are read (a deleted header leaves it with
    // its deletion date): which records are in it comes from the tag's leaves alone,
    // and the lines only of the IDs that deleted headers alone carry, through the
    // lines' journal tag. An opening does not read every journal of a data set of
    // millions of lines for the handful deleted. Only while the "ID" tag is one an
    // earlier version built, which keeps headers deleted by their flag alone, is every
    // header read.
    WorkArea* l = WorkAreas::global().find(linesAlias);
    DbfTable& t = h->table();
    const int hid = t.fieldIndex("ID"), hapus = t.fieldIndex("TGL_HAPUS"), ljur = l->table().fieldIndex("JURNAL_ID");
    if (hid < 0 || ljur < 0) return out;
    const DbfField& fId = t.fields()[size_t(hid)];
    const DbfField* fHapus = hapus >= 0 ? &t.fields()[size_t(hapus)] : nullptr;
    const DbfField& fJournal = l->table().fields()[size_t(ljur)];
    std::vector<double> deleted, otherLive;
    try {
        h->flush();
        l->flush();
        const std::shared_ptr<CdxOrder> live = tag_order(*h, "ID"), byJournal = tag_order(*l, "JURNAL_ID");
        if (!live || !byJournal) return out;
        const std::shared_ptr<void> hold = live->holdRead();
        const bool current = tag_holds_live_rows(*h, "ID", JOURNALROW::HEADER);
        const JOURNALLIVE liveHeader(t, JOURNALROW::HEADER);
        const uint32_t n = t.recordCount();
        std::vector<bool> inOrder(size_t(n) + 1, false);
        if (current)
            order_walk_keys(*live, [&](std::string_view, uint32_t r) {
                if (r <= n) inOrder[r] = true;
                return true;
            });
        std::vector<uint8_t> rec(size_t(t.recordLength()));
        for (uint32_t r = 1; r <= n; ++r) {
            if (inOrder[r]) continue;
            t.readRecord(r, rec.data());
            if (liveHeader(rec.data())) {
                otherLive.push_back(dbfimage::number(fId, rec.data()));
                continue;
            }
            const bool gone = rec[0] == '*' || (fHapus && !dbfimage::date(*fHapus, rec.data()).empty());
            (gone ? deleted : otherLive).push_back(dbfimage::number(fId, rec.data()));
        }
        std::sort(deleted.begin(), deleted.end());
        deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
        std::sort(otherLive.begin(), otherLive.end());
        const std::shared_ptr<void> holdLines = byJournal->holdRead();
        std::vector<uint8_t> line(size_t(l->table().recordLength()));
        for (double id : deleted) {
            // An ID a live header carries is no orphan's.
            if (std::binary_search(otherLive.begin(), otherLive.end(), id) ||
                (current && live->seek(FieldValue(id), false, false).found))
                continue;
            live_lines_of(*byJournal, l->table(), fJournal, id, line, out);
        }
    } catch (const std::exception&) {
        return {};  // an index is refused now: looked for again at the next opening
    }
    std::sort(out.begin(), out.end());
    return out;
}
