#include "ledger/journal/journal_save.h"

// Carrying out a redo record on the journal tables while the readers of the books
// are kept out.

#include "ledger/journal/journal_save_internal.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "shell/journal_readers.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/append_lock.h"
#include "db/access/workareas.h"
#include "ledger/journal/journal_rowlocks.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/cdx_file.h"
#include "util/datafolder_files.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace jsave {

void apply_put(WorkArea& a, const RedoPut& p) {
    const int pos = a.fieldPos(p.field);
    if (pos <= 0) return;
    switch (p.type) {
    case 'C': a.putString(pos, from_hex(p.text)); break;
    case 'N': a.putDecimal(pos, rt::Decimal::parse(p.text).value_or(rt::Decimal())); break;
    case 'D': a.putDate(pos, p.text.empty() ? Date() : Date::fromDToS(p.text)); break;
    case 'L': a.putLogical(pos, p.text == "T"); break;
    default: break;
    }
}

namespace {

// Ends the batch held in `batch` on every way out of a scope (a batch's end that
// fails there is kept for the area's next commit, which says so).
struct BatchEnd {
    std::optional<WorkArea::Batch>& batch;
    ~BatchEnd() { batch.reset(); }
};

// The batches whose ends are held (WorkArea::Batch::endHeld), flushed together and
// let go by finish(), which throws the first failure (its mark then stays set); on a
// way out without it (a refusal, a failure) what is held is flushed and let go all the
// same, its failure kept in its index (marked, built again by the next open).
struct HeldEnds {
    std::vector<tableio::SyncItem> items;
    WorkArea* lines = nullptr;
    WorkArea* header = nullptr;
    void finish() {
        WorkArea* l = lines;
        WorkArea* h = header;
        lines = header = nullptr;
        if (!l && !h) return;
        tableio::flush_together(items);
        std::exception_ptr failure;
        for (WorkArea* a : {l, h}) {
            if (!a) continue;
            try {
                a->table().finishHeld(items);
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }
    ~HeldEnds() {
        try {
            finish();
        } catch (...) {
        }
    }
};

// Carries out a complete record; FALSE when a row could not be locked or written.
// The writes of each table form one batch of the engine: its indexes are put out
// and flushed once per table, not around every row. A batch holds the index lock
// of its table only (one table after the other) and waits for no other lock.
// A journal stays out of sight while part of it is written: a new journal's lines
// are marked before its header, and a deleted journal's header goes before its
// lines, so a stop in between never shows a header with part of its lines.
// `linesBatch`, when it holds one, is the lines' batch the caller began (the save's,
// its index marked before the commit point): the lines are written in it. So is the
// header in `headerBatch` (the save's, when its index lock was free then: held, never
// waited for, while the lines' batch lasts); with both, the two batches' ends go to
// disk in one flush (their pages and tables), each mark cleared only after it.
bool redo_apply(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                std::optional<WorkArea::Batch>* linesBatch = nullptr,
                std::optional<WorkArea::Batch>* headerBatch = nullptr) {
    std::optional<WorkArea::Batch> own, ownHeader;
    std::optional<WorkArea::Batch>& batch = linesBatch ? *linesBatch : own;
    std::optional<WorkArea::Batch>& hbatch = headerBatch ? *headerBatch : ownHeader;
    BatchEnd headerEnd{hbatch};
    try {
        HeldEnds held;
        const Date delDate = r.delDate.empty() ? Date() : Date::fromDToS(r.delDate);
        if (r.headerDelete) {
            batch.reset();  // the header's index is never written inside the lines' batch
            hbatch.reset();
            if (!stand_locked(h, r.hdrRecno)) return false;
            if (!h.deleted() && !soft_delete_here(h, delDate, r.delTime, r.delUser)) return false;
            if (!commit_durable(h)) return false;
            if (hook) hook(JOURNALSAVESTEP::HEADER_APPLIED);
        }
        {
            BatchEnd end{batch};
            if (!batch) batch.emplace(l);
            for (uint32_t m : r.mark) {
                if (!stand_locked(l, m)) return false;
                apply_put(l, put_c("DBF_VLD", DBF_VLD_MARK));
            }
            for (const auto& [rec, puts] : r.rewrite) {
                if (!stand_locked(l, rec)) return false;
                for (const RedoPut& p : puts) apply_put(l, p);
            }
            for (uint32_t d : r.remove) {
                if (!stand_locked(l, d)) return false;
                if (!l.deleted() && !soft_delete_here(l, delDate, r.delTime, r.delUser)) return false;
                if (hook && r.headerDelete) hook(JOURNALSAVESTEP::LINE_REMOVED);  // a deletion's lines
            }
            if (hbatch && !r.headerDelete) {
                // Both indexes marked ahead by the save: the lines' end is held (pages
                // out, mark kept) and goes to disk with the header's in one flush.
                batch->endHeld(held.items);
                held.lines = &l;
            } else {
                batch->end();  // what fails here fails the record's carrying out
            }
        }
        if (held.lines) {
            if (hook) hook(JOURNALSAVESTEP::LINES_APPLIED);
            if (!stand_locked(h, r.hdrRecno)) return false;  // the lines' end goes to disk on the way out
            for (const RedoPut& p : r.header) apply_put(h, p);
            hbatch->endHeld(held.items);
            held.header = &h;
            hbatch.reset();
            held.finish();
            if (!commit_durable(l) || !commit_durable(h)) return false;
            if (hook) hook(JOURNALSAVESTEP::HEADER_APPLIED);
            return true;
        }
        if (!commit_durable(l)) return false;
        if (hook) hook(JOURNALSAVESTEP::LINES_APPLIED);
        if (!r.headerDelete) {
            {
                if (!hbatch) hbatch.emplace(h);
                if (!stand_locked(h, r.hdrRecno)) return false;
                for (const RedoPut& p : r.header) apply_put(h, p);
                hbatch->end();
                hbatch.reset();
            }
            if (!commit_durable(h)) return false;
            if (hook) hook(JOURNALSAVESTEP::HEADER_APPLIED);
        }
        return true;
    } catch (const CdxRefused&) {
        g_refusal = std::current_exception();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Whether carrying out the record takes rows away from a journal in sight or adds
// rows to one (a deletion or a correction), not only makes a new journal visible.
bool redo_changes(const RedoRecord& r) {
    if (r.headerDelete || !r.rewrite.empty() || !r.remove.empty()) return true;
    for (const RedoRecord::Image& i : r.images)
        if (i.table == 'H') return false;  // a new journal's header
    return true;
}

bool apply_held(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                int showMs) {
    ApplyHolds holds;
    if (!take_apply_holds(r, h.table(), holds, showMs)) return false;
    return apply_holding(r, h, l, hook);
}

bool apply_holding(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                   std::optional<WorkArea::Batch>* linesBatch, std::optional<WorkArea::Batch>* headerBatch) {
    g_refusal = nullptr;
    if (redo_apply(r, h, l, hook, linesBatch, headerBatch)) return true;
    if (headerBatch) rt::quietly("ending the header's batch", [&] { headerBatch->reset(); });
    if (linesBatch) rt::quietly("ending the lines' batch", [&] { linesBatch->reset(); });
    // Stopped part way (a write refused, a row held for a moment): carried out again
    // while the readers are still kept out, so that none of them meets the journal
    // half written. A record still not carried out stays, and the readers carry it
    // out, or say why they cannot, before they read (JOURNALREADBEGIN).
    for (int again = 1; again <= 3 && !g_refusal; ++again) {
        dbaccess::retry_pause(static_cast<uint32_t>(again * 100));
        if (redo_apply(r, h, l, {})) return true;
    }
    // What was refused stays in the record, not in the areas: no later move of theirs
    // writes it behind the record's back (and says that nothing was written).
    rt::quietly("dropping a refused header write", [&] { h.discard(); });
    rt::quietly("dropping a refused line write", [&] { l.discard(); });
    return false;
}

}  // namespace jsave
