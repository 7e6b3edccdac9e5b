#include "ledger/journal/journal_save.h"

// Storing a journal from the editor: the checks, the save's turn, the header and the
// lines prepared out of sight, the commit point, and the journal put in sight.

#include "ledger/journal/journal_save_internal.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <vector>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "shell/menurights.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_renumber.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/scope_cleanup.h"
#include "util/hold_refusal.h"
#include "platform/runtime/text_case.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace jsave {

namespace {

// A new journal ID for the header row `h` stands on (the header table selected),
// not written into the row: the counter's next number, passed over while a row
// holds it already (looked up in the order over every row's ID). Without that
// order, TABLEID's own way (the ID written into the row).
double new_journal_id(const OBJECT* owner, WorkArea& h) {
    std::shared_ptr<CdxOrder> all;
    for (const auto& ix : CdxIndex::of(h.table())) {
        try {
            if ((all = ix->order(TABLEIDALLTAG))) break;
        } catch (const std::exception&) {
        }
    }
    if (!all) return TABLEID(owner, true, JOURNAL_ID_COUNTER);
    const std::string target = "alias : " + h.alias();
    double id = TABLEIDEXIN(owner, "ID", JOURNAL_ID_COUNTER, "G_TABLID", target);
    try {
        h.flush();
        while (id != 0 && all->seek(FieldValue(id), false, false).found)
            id = TABLEIDEXIN(owner, "ID", JOURNAL_ID_COUNTER, "G_TABLID", target);
    } catch (const std::exception&) {
        id = 0;  // the order cannot be read: no ID rather than a doubtful one
    }
    {
        ALIASSELECT sel("G_TABLID");
        if (sel.ok()) VOUNLOCKDB();
    }
    return id;
}

// Appends a blank line row and stands on it, locked, as VOAPPEND does. While the
// save's batch holds the lines' index the engine is asked directly: an append that
// fails there lets the batch go and is tried again by VOAPPEND, so its retries and
// messages never keep other workstations out of the index.
bool append_line(const OBJECT* owner, WorkArea& l, std::optional<WorkArea::Batch>& batch) {
    if (batch) {
        try {
            const uint32_t recno = l.append(false);
            if (!VOAPPENDLOCKNEW(owner, l, recno)) {
                rt::quietly("ending the lines' batch", [&] { batch->end(); });
                batch.reset();
                return false;
            }
            dbaccess::put_if(l, "IMP_OWNID", IMPOWNIDGET());
            return true;
        } catch (const std::exception&) {
        }
        try {
            batch->end();
        } catch (const std::exception&) {
        }
        batch.reset();
    }
    return VOAPPEND(owner, false, true);
}

// What one save works with, from the first lock it takes to its last box.
struct SaveWork {
    SaveWork(const OBJECT* o, const JOURNALDRAFT& d, BASJURNALRINCIAN& b, const std::string& ha, const std::string& la,
             const std::function<void(JOURNALSAVESTEP)>& hook)
        : owner(o), draft(d), lines(b), headerAlias(ha), linesAlias(la), stepHook(hook),
          lock(ha, d.newData ? JOURNALJOB::SAVING : JOURNALJOB::CORRECTING) {}
    const OBJECT* owner;
    const JOURNALDRAFT& draft;
    BASJURNALRINCIAN& lines;
    const std::string& headerAlias;
    const std::string& linesAlias;
    const std::function<void(JOURNALSAVESTEP)>& stepHook;
    WorkArea* h = nullptr;
    WorkArea* l = nullptr;
    JOURNALWRITEHOLD change;  // a correction's: the readers of the books kept out
    bool tookHeader = false;  // a correction's header row locked by the save itself
    JOURNALSAVELOCK lock;
    RedoRecord redo;
    double id = 0;
    uint32_t recno = 0;
    void step(JOURNALSAVESTEP s) const {
        if (stepHook) stepHook(s);
    }
};

JOURNALSAVERESULT correction_of_deleted(const SaveWork& w) {
    BOXERROR(w.owner, pick("Jurnal ini sudah dihapus, koreksinya tidak disimpan. Tidak ada yang diubah.",
                           "This journal has been deleted; the correction was not saved. Nothing was changed."));
    return JOURNALSAVERESULT::DELETEDMEANWHILE;
}

// The save's turn: its tables, the correction's header held, the readers kept out
// of a journal that changes, the journal lock taken and what an earlier write left
// settled. FALSE (with `refused` set, the reason shown) when the save cannot go on.
bool take_turn(SaveWork& w, JOURNALSAVERESULT& refused) {
    refused = JOURNALSAVERESULT::LOCKFAILED;
    w.h = WorkAreas::global().find(w.headerAlias);
    w.l = WorkAreas::global().find(w.linesAlias);
    if (!w.h || !w.l) {
        BOXERROR(w.owner, pick("Tabel jurnal belum dibuka !", "The journal tables are not open !"));
        refused = JOURNALSAVERESULT::WRITEFAILED;
        return false;
    }
    if (own_reader_refuses(w.owner, w.h->table())) return false;
    const bool correction = !w.draft.newData;
    if (correction) {
        // The correction's header: held since loading, so this normally succeeds at once.
        ALIASSELECT sel(w.headerAlias);
        if (journal_deleted(*w.h, w.draft.editRecno, w.lock.redo_path())) {
            refused = correction_of_deleted(w);
            return false;
        }
        if (!VOGOTO(w.draft.editRecno, false)) return false;
        // Held since loading when the editor saves; else taken here, and let go again
        // when the save is refused.
        w.tookHeader = !w.h->recordLocked(w.draft.editRecno);
        if (!VOCHECKRLOCKEX(w.owner, 50, false, true)) return false;
    }
    // A correction changes a journal in sight: the readers of the books finish first.
    if (correction && !take_write_hold(w.change, JOURNALWRITEKIND::CHANGE, JOURNALHOLDFOLDER(w.h->table()),
                                       JOURNALREADERWAITSGET().change)) {
        BOXERROR(w.owner, readers_busy_text());
        return false;
    }
    if (!w.lock.TAKE()) {
        BOXERROR(w.owner, w.lock.BUSYTEXT());
        return false;
    }
    if (JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false) < 0) {
        BOXERROR(w.owner, JOURNALSETTLEFAILEDTEXT());
        return false;
    }
    if (JOURNALRENUMBERREPLAYLOCKED(w.lock.folder(), w.headerAlias, w.linesAlias) < 0) {
        BOXERROR(w.owner, JOURNALRENUMBERREPLAYFAILEDTEXT());
        return false;
    }
    if (correction) {
        // Settling may have carried out a deletion of this very journal (recorded
        // here or elsewhere): under the lock, the header is looked at again.
        if (journal_deleted(*w.h, w.draft.editRecno, w.lock.redo_path())) {
            refused = correction_of_deleted(w);
            return false;
        }
        // Settling may have moved the area; the correction stands on its header again.
        ALIASSELECT sel(w.headerAlias);
        VOGOTO(w.draft.editRecno, false);
    }
    return true;
}

// Undoes what the save appended (nothing of it is visible) after saying why.
JOURNALSAVERESULT save_failed_said(SaveWork& w, const std::string& text) {
    BOXERROR(w.owner, text);
    JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false);
    return JOURNALSAVERESULT::WRITEFAILED;
}

JOURNALSAVERESULT save_failed(SaveWork& w, const char* ind, const char* eng) {
    return save_failed_said(w, pick(ind, eng));
}

// A row of the journal could not be appended: said once, by the append's own box when
// it showed one.
JOURNALSAVERESULT append_failed(SaveWork& w) {
    if (!VOAPPENDSAID()) return save_failed(w, "Jurnal tidak tersimpan !", "The journal was not saved !");
    JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false);
    return JOURNALSAVERESULT::WRITEFAILED;
}

// The save record could not be written (`err` as its write left errno): said with what
// stood in the way when that is known (no plain file under its name or no plain folder
// on its way, a full disk, a read-only account or drive, no right to read), naming the
// file or folder. `cause` is the gate's refusal as it was found at the failed call: the
// cause the write met, even when the names stand for something else by now.
JOURNALSAVERESULT redo_failed(SaveWork& w, const std::string& redoPath, int err, const ownfile::Refusal& cause) {
    const std::string head = pick("Catatan penyimpanan jurnal tidak bisa ditulis, data tidak tersimpan !",
                                  "The journal save record could not be written, the data was not saved !");
    const std::string met = cause ? ownfile::refusal_text(cause, kv::english()) : std::string();
    const std::string said = !met.empty() ? met : OWNFILEFAILTEXT(redoPath, err, std::string());
    return save_failed_said(w, said.empty() ? head : head + "\r\n" + said);
}

// A new journal's header appended without its mark and ID (the redo record carries
// them), or a correction's new header fields put in the record.
bool prepare_header(SaveWork& w, const std::string& no, const std::string& note) {
    const JOURNALDRAFT& d = w.draft;
    if (!d.newData) {
        w.recno = d.editRecno;
        w.id = w.h->getNumber(w.h->fieldPos("ID"));
        w.redo.header = {put_n("DIVISI_ID", rt::Decimal::from_double(d.divisi)), put_c("NO", no),
                         put_d("TANGGAL", d.tanggal), put_c("CATATAN", note), put_l("MANSLSKURS", d.selisihKurs),
                         put_n("UBAH_OLEH", rt::Decimal(USERACTIVEGET())), put_d("TGL_UBAH", dbaccess::today()),
                         put_c("JAM_UBAH", TIME24())};
        return true;
    }
    ALIASSELECT sel(w.headerAlias);
    if (!VOAPPEND(w.owner, false, false)) return false;
    VOFIELDPUT("DBF_VLD", std::string());
    // The ID is written with the mark: until then no tag holds the header.
    w.id = new_journal_id(w.owner, *w.h);
    if (w.id <= 0) return false;
    UPDATESECINFO(true);
    VOFIELDPUT("DIVISI_ID", d.divisi);
    VOFIELDPUT("NO", no);
    VOFIELDPUT("TANGGAL", d.tanggal);
    VOFIELDPUT("CATATAN", note);
    VOFIELDPUT("MANSLSKURS", d.selisihKurs);
    w.recno = w.h->recno();
    if (!commit_durable(*w.h, false)) return false;
    w.redo.images.push_back({'H', w.recno, std::string(reinterpret_cast<const char*>(w.h->record()),
                                                       static_cast<size_t>(w.h->table().recordLength()))});
    w.redo.header.push_back(put_n("ID", rt::Decimal::from_double(w.id)));
    w.redo.header.push_back(put_c("DBF_VLD", DBF_VLD_MARK));
    w.step(JOURNALSAVESTEP::HEADER_PREPARED);
    return true;
}

// The fields the save writes into a live line of the buffer.
std::vector<RedoPut> line_puts(BASJURNALRINCIAN& lines, uint32_t r, const std::string& no, const Date& date) {
    using S = journal::JournalLineServer;
    const rt::Decimal debet = lines.num_at(r, S::DEBET), kredit = lines.num_at(r, S::KREDIT);
    const rt::Decimal debet3 = lines.num_at(r, S::DEBET_3), kredit3 = lines.num_at(r, S::KREDIT_3);
    const bool debit = debet > rt::Decimal() || (debet.is_zero() && kredit.is_zero() && debet3 > rt::Decimal());
    return {put_n("PERKIR_ID", lines.num_at(r, S::PERKIR_ID)),
            put_n("SUBLED_ID", lines.num_at(r, S::SUBLED_ID)),
            put_n("PCOCTR_ID", lines.num_at(r, S::PCOCTR_ID)),
            put_n("MAUANG_ID", lines.num_at(r, S::MAUANG_ID)),
            put_l("DEBET", debit),
            put_n("NILAI", debit ? debet : kredit),
            put_n("NILAI_3", debit ? debet3 : kredit3),
            put_c("CATATAN", rt::rtrim(grid::str(lines.value_at(r, S::CATATAN)))),
            put_c("JURN_NO", no),
            put_d("JURN_TGL", date)};
}

// The buffer's lines into the record: a stored line of this journal rewritten or
// removed, a new one appended without its mark (its image kept). The new lines are
// appended in one batch of the lines table: its index is held once for all of them
// (the rows carry no mark, so no tag takes them) instead of being locked and read
// again around every append and every row write. FALSE when a line could not be
// appended.
bool prepare_lines(SaveWork& w, const std::string& no) {
    using S = journal::JournalLineServer;
    BASJURNALRINCIAN& lines = w.lines;
    WorkArea& l = *w.l;
    std::optional<WorkArea::Batch> batch;
    try {
        batch.emplace(l);
    } catch (const std::exception&) {
        // Appended one by one: VOAPPEND reports what stops them.
    }
    for (uint32_t r = 1; r <= lines.LASTREC(); ++r) {
        const bool live = !grid::logic(lines.value_at(r, S::HAPUS)) && lines.num_at(r, S::PERKIR_ID) > rt::Decimal() &&
                          lines.record_problem(r).empty();
        const uint32_t stored = static_cast<uint32_t>(lines.num_at(r, S::RECORD).units() / rt::Decimal::kScale);
        const std::vector<RedoPut> puts = live ? line_puts(lines, r, no, w.draft.tanggal) : std::vector<RedoPut>{};
        if (stored > 0) {
            // Only a line of this journal is touched.
            bool ours = false;
            if (stored <= l.lastRec()) {
                l.goTo(stored);
                ours = l.getNumber(l.fieldPos("JURNAL_ID")) == w.id;
            }
            if (!ours) continue;
            if (live)
                w.redo.rewrite.push_back({stored, puts});
            else
                w.redo.remove.push_back(stored);
        } else if (live) {
            ALIASSELECT sel(w.linesAlias);
            if (!append_line(w.owner, l, batch)) return false;
            VOFIELDPUT("DBF_VLD", std::string());
            VOFIELDPUT("JURNAL_ID", w.id);
            for (const RedoPut& p : puts) apply_put(l, p);
            w.redo.mark.push_back(l.recno());
            l.flush();
            w.redo.images.push_back({'L', l.recno(), std::string(reinterpret_cast<const char*>(l.record()),
                                                               static_cast<size_t>(l.table().recordLength()))});
        }
    }
    try {
        if (batch) batch->end();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// What a refused save took itself is put back: the rows it appended (none in sight)
// and the header row it locked, not a lock the editor holds since loading.
void let_go_of_taken(SaveWork& w) {
    if (!w.h || !w.l) return;
    rt::quietly("letting go of a refused save's rows", [&] {
        for (uint32_t m : w.redo.mark)
            if (w.l->recordLocked(m)) w.l->unlockRecord(m);
        if (w.draft.newData && w.recno && w.h->recordLocked(w.recno)) w.h->unlockRecord(w.recno);
        if (w.tookHeader && w.h->recordLocked(w.draft.editRecno)) w.h->unlockRecord(w.draft.editRecno);
    });
}

// A save the engine refused part way. Before its record is complete nothing of it is
// in sight: what it appended is dropped and undone (or left to the next settling),
// and said; after it the journal is stored and shows later.
JOURNALSAVERESULT refused_by_engine(SaveWork& w, const DbfError& e) {
    rt::quietly("dropping a refused header write", [&] { w.h->discard(); });
    rt::quietly("dropping a refused line write", [&] { w.l->discard(); });
    if (w.redo.complete) {
        w.lock.RELEASE();
        BOXWARNING(w.owner, pick("Jurnal Tersimpan", "Journal Stored"),
                   pick("Jurnal sudah tersimpan, tetapi belum tampil: ", "The journal is stored but does not show yet: ") +
                       e.message(kv::english()) + "\r\n" +
                       pick("Jurnal ini akan dilengkapi pada pembacaan buku berikutnya, penyimpanan jurnal berikutnya "
                            "atau saat data dibuka. Jangan simpan jurnal ini lagi.",
                            "It will be completed by the next reading of the books, the next journal save or when the "
                            "data set is opened. Do not save it again."));
        return JOURNALSAVERESULT::STOREDLATER;
    }
    BOXERROR(w.owner, pick("Jurnal tidak tersimpan: ", "The journal was not saved: ") + e.message(kv::english()));
    // What it appended is undone now, or by the next save or opening.
    try {
        JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false);
    } catch (const std::exception&) {
    }
    w.lock.RELEASE();
    return JOURNALSAVERESULT::WRITEFAILED;
}

// The commit point, and the stored record carried out while the readers are kept
// out. The complete record is written, the readers are kept out (for as long as the
// save waits for them) and the lines' batch is begun with its index marked, and the
// header's batch with its index marked too when its index lock is free at once; then
// the record and those marks are flushed together, one wait for the disk where there
// were three, and nothing of the lines or the header is written before they are all
// on disk. The header's index lock is only tried while the lines' is held, never
// waited for (no wait for one index while another is kept): when another open holds
// it, the header's batch begins after the lines' as before, with a flush of its mark
// of its own. From that flush on the journal is stored. FALSE (the save refused and
// said) when the record could not be stored.
bool commit(SaveWork& w, ApplyHolds& holds, bool& held, std::optional<WorkArea::Batch>& lines,
            std::optional<WorkArea::Batch>& header) {
    const std::string redoPath = w.lock.redo_path();
    RedoWrite record;
    const ownfile::RefusalsSince refusals;
    if (!record.write(redoPath, redo_text(w.redo))) {
        const int err = errno;
        redo_failed(w, redoPath, err, refusals.last());
        return false;
    }
    held = take_apply_holds(w.redo, w.h->table(), holds, JOURNALREADERWAITSGET().show);
    std::vector<tableio::SyncItem> marks;
    if (held) {
        try {
            lines.emplace(*w.l);
            w.l->table().markBatchAhead(marks);
        } catch (const std::exception&) {
            // The lines' index not had now: the record goes alone, and carrying it out
            // meets the index again (and says what stops it).
            rt::quietly("ending the lines' batch", [&] { lines.reset(); });
            marks.clear();
        }
    }
    if (lines) {
        std::vector<tableio::SyncItem> headerMarks;
        try {
            CdxLockTry noWait;
            header.emplace(*w.h);
            w.h->table().markBatchAhead(headerMarks);
            marks.insert(marks.end(), headerMarks.begin(), headerMarks.end());
        } catch (const std::exception&) {
            // Held elsewhere at this moment: the header's batch comes after the lines'.
            rt::quietly("ending the header's batch", [&] { header.reset(); });
        }
    }
    if (!record.flush(&marks)) {
        const int err = errno;
        const ownfile::Refusal cause = refusals.last();
        // Not stored: nothing of the lines was written, and the record is put back to
        // its first form, so that what the save appended is undone rather than carried
        // out behind a save that was said to have failed.
        rt::quietly("ending the header's batch", [&] { header.reset(); });
        rt::quietly("ending the lines' batch", [&] { lines.reset(); });
        holds.release();
        RedoRecord first;
        first.hdrFrom = w.redo.hdrFrom;
        first.linFrom = w.redo.linFrom;
        write_plain(redoPath, redo_text(first));
        redo_failed(w, redoPath, err, cause);
        return false;
    }
    if (lines) w.l->table().batchMarksFlushed(marks);
    if (header) w.h->table().batchMarksFlushed(marks);
    return true;
}

// Carries the stored record out while the readers are kept out; says, when they
// kept it out longer than the save waits or a row or index cannot be written now,
// that it is stored and when it will show. Saved is said only of a journal in sight.
JOURNALSAVERESULT show_or_store(SaveWork& w, ApplyHolds& holds, bool held, std::optional<WorkArea::Batch>& lines,
                                std::optional<WorkArea::Batch>& header) {
    const std::string redoPath = w.lock.redo_path();
    g_refusal = nullptr;
    bool shown = false;
    if (held) {
        shown = apply_holding(w.redo, *w.h, *w.l, w.stepHook, &lines, &header);
        holds.release();  // let go as soon as the journal is in sight
    }
    const ReadersRefusal readers = g_readers;
    if (shown) {
        erase_synced(redoPath);
        // The flag set for the last try (apply_held): nothing waits now.
        JOURNALSAVEWAITS(w.lock.folder(), false);
    }
    const std::string why = shown || readers.busy ? std::string() : refusal_cause();
    // Readers ending elsewhere carry the record out (the flag, set before the last
    // try, stays; the journal lock is let go first).
    if (!shown && !readers.busy) JOURNALSAVEWAITS(w.lock.folder(), false);
    unlock_all(w.headerAlias);
    unlock_all(w.linesAlias);
    w.lock.RELEASE();
    {
        ALIASSELECT sel(w.headerAlias);
        VOGOTO(w.recno, false);
    }
    if (shown) return JOURNALSAVERESULT::SAVED;
    // A correction: the journal shows as it was until then.
    const std::string stored = w.draft.newData ? pick("Jurnal sudah tersimpan, tetapi belum tampil: ",
                                                      "The journal is stored but does not show yet: ")
                                               : pick("Koreksi jurnal sudah tersimpan, tetapi belum tampil: ",
                                                      "The journal's correction is stored but does not show yet: ");
    if (readers.busy) {
        const std::string secs = JOURNALWAITSECONDS(readers.waitedMs);
        BOXWARNING(w.owner, pick("Jurnal Tersimpan", "Journal Stored"),
                   stored + kept_out_by_text(readers) + pick(" (sudah ditunggu ", " (waited ") + secs +
                       pick(" detik).\r\n", " seconds).\r\n") + shows_once_done_text(readers));
    } else {
        BOXWARNING(w.owner, pick("Jurnal Tersimpan", "Journal Stored"),
                   stored + why + "\r\n" +
                       (w.draft.newData
                            ? pick("Jurnal ini akan dilengkapi pada penyimpanan jurnal berikutnya atau saat data "
                                   "dibuka. Jangan simpan jurnal ini lagi.",
                                   "It will be completed at the next journal save or when the data set is opened. "
                                   "Do not save it again.")
                            : pick("Koreksi ini akan dilengkapi oleh pembacaan buku berikutnya, penyimpanan jurnal "
                                   "berikutnya atau saat data dibuka. Jangan simpan jurnal ini lagi.",
                                   "It will be completed by the next reading of the books, the next journal save or "
                                   "when the data set is opened. Do not save it again.")));
    }
    return JOURNALSAVERESULT::STOREDLATER;
}

}  // namespace

}  // namespace jsave

using namespace jsave;

JOURNALSAVER::JOURNALSAVER(std::string headerAlias, std::string linesAlias, const journal::CurrencyFacts& currencies)
    : headerAlias_(std::move(headerAlias)), linesAlias_(std::move(linesAlias)), currencies_(currencies) {
    if (const DBKONTRO* k = dbkontro_current()) scope = k->WNOSECARA;
    allowedAccounts = ALLOWEDACCOUNTSGET();
}

bool JOURNALSAVER::accounts_ok(const OBJECT* owner, BASJURNALRINCIAN& lines) {
    using S = journal::JournalLineServer;
    WorkArea* perkir = WorkAreas::global().find("G_PERKIR");
    std::string listing;
    // The accounts are looked up in the ID order under one read hold of its index
    // (each lone seek would take the index's lock and read its header again), each
    // account once; the area's order and record are put back at the end.
    std::string keepOrder;
    uint32_t keepRec = 0;
    std::shared_ptr<void> hold;
    std::map<long long, int> seen;  // 0 found, 1 missing, 2 a header account
    bool kept = false;
    // Put back however the lookup ends (an index another workstation holds refuses it).
    rt::OnExit back("putting back the accounts' order after the save's lookup", [&] {
        hold.reset();
        if (!kept) return;
        ALIASSELECT sel("G_PERKIR");
        if (!keepOrder.empty()) VOSETORDER(keepOrder);
        perkir->goTo(keepRec);
    });
    if (perkir) {
        ALIASSELECT sel("G_PERKIR");
        keepOrder = VOORDERNAME();
        keepRec = perkir->recno();
        kept = true;
        perkir->flush();  // nothing is written while the hold lasts
        VOSETORDER("ID");
        hold = perkir->holdOrderRead();
    }
    for (uint32_t r = 1; r <= lines.LASTREC(); ++r) {
        if (grid::logic(lines.value_at(r, S::HAPUS))) continue;
        const rt::Decimal id = lines.num_at(r, S::PERKIR_ID);
        if (id <= rt::Decimal()) continue;
        const long long account = id.units() / rt::Decimal::kScale;
        const std::string code = rt::alltrim(grid::str(lines.value_at(r, S::PERKIR_KD)));
        if (!allowedAccounts.empty() &&
            std::find(allowedAccounts.begin(), allowedAccounts.end(), account) == allowedAccounts.end()) {
            listing += "\r\nNo. " + std::to_string(r) + ". " +
                       pick("Anda tidak berhak memakai kode perkiraan ", "You are not allowed to use the account ") +
                       code + " !";
            continue;
        }
        if (perkir) {
            auto it = seen.find(account);
            if (it == seen.end()) {
                ALIASSELECT sel("G_PERKIR");
                const bool found = VOSEEK(static_cast<double>(account));
                const int hdr = perkir->fieldPos("HEADER");
                const bool header = found && hdr > 0 && perkir->getLogical(hdr);
                it = seen.emplace(account, !found ? 1 : header ? 2 : 0).first;
            }
            if (it->second == 1)
                listing += "\r\nNo. " + std::to_string(r) + ". " +
                           pick("Kode Perkiraan ini tidak ada !", "This Chart of Account is not exist !");
            else if (it->second == 2)
                listing += "\r\nNo. " + std::to_string(r) + ". " +
                           pick("Ini Kode Perkiraan Header, invalid !", "This is an Header Account, invalid !");
        }
    }
    if (listing.empty()) return true;
    BOXERROR(owner, pick("Record bermasalah: ", "Invalid Record: ") + listing);
    return false;
}

bool JOURNALSAVER::draft_ok(const OBJECT* owner, const JOURNALDRAFT& draft, BASJURNALRINCIAN& lines,
                            JOURNALSAVERESULT& refused) {
    if (rt::alltrim(draft.no).empty()) {
        BOXERROR(owner, pick("No Jurnal belum diisi !", "Empty Journal #No !"));
        refused = JOURNALSAVERESULT::NUMBEREMPTY;
        return false;
    }
    // A number longer than its field would be stored cut, under another number (and
    // perhaps under one that another journal carries): refused before anything else.
    WorkArea* header = WorkAreas::global().find(headerAlias_);
    const int noPos = header ? header->fieldPos("NO") : 0;
    const int width = noPos > 0 ? static_cast<int>(header->field(noPos).length) : 10;
    if (!JOURNALNOFITS(draft.no, width)) {
        BOXERROR(owner, JOURNALNOTOOLONGTEXT(draft.no, width));
        refused = JOURNALSAVERESULT::NUMBERTOOLONG;
        return false;
    }
    if (rt::alltrim(draft.catatan).empty()) {
        BOXERROR(owner, pick("Catatan belum diisi !", "Empty Note !"));
        refused = JOURNALSAVERESULT::NOTEEMPTY;
        return false;
    }
    journal::Rules rules(lines, currencies_);
    if (!rules.ISOK(owner, false)) {
        refused = JOURNALSAVERESULT::LINESINVALID;
        return false;
    }
    bool accounts = false;
    try {
        accounts = accounts_ok(owner, lines);
    } catch (const DbfError& e) {
        // The chart could not be read now (its index held elsewhere past the bound):
        // said once, nothing written.
        BOXERROR(owner, pick("Jurnal tidak tersimpan: ", "The journal was not saved: ") + FAILURETEXT(e));
        refused = JOURNALSAVERESULT::LOCKFAILED;
        return false;
    }
    if (!accounts) {
        refused = JOURNALSAVERESULT::ACCOUNTREFUSED;
        return false;
    }
    return true;
}

JOURNALSAVERESULT JOURNALSAVER::SAVE(const OBJECT* owner, const JOURNALDRAFT& draft, BASJURNALRINCIAN& lines) {
    // Everything this save waits for other workstations' index locks, in all: a
    // workstation that hangs holding one makes the save refused, never endless.
    CdxLockWait lockWait;
    savedId = 0;
    savedRecno = 0;
    lines.LJURNALSELISIHKURS = draft.selisihKurs;
    JOURNALSAVERESULT refused = JOURNALSAVERESULT::LOCKFAILED;
    if (!draft_ok(owner, draft, lines, refused)) return refused;
    SaveWork w(owner, draft, lines, headerAlias_, linesAlias_, stepHook);
    if (!take_turn(w, refused)) {
        let_go_of_taken(w);
        return refused;
    }
    auto locked = [&]() -> JOURNALSAVERESULT {
        // Duplicate number, under the lock until the journal is visible.
        {
            ALIASSELECT sel(headerAlias_);
            const int width = w.h->field(w.h->fieldPos("NO")).length;
            if (VOCHECKFOUNDEX(owner, true, nullptr, "NO",
                               FieldValue(JOURNALNOKEY(draft.no, draft.tanggal, scope, width)), draft.newData, 0,
                               pick("No Jurnal ini sudah ada !", "This Journal #No already exist !"), nullptr))
                return JOURNALSAVERESULT::DUPLICATE;
        }

        // The record's first form: everything appended from here on belongs to this save.
        RedoRecord& redo = w.redo;
        redo.hdrFrom = w.h->lastRec();
        redo.linFrom = w.l->lastRec();
        const std::string redoPath = w.lock.redo_path();
        const ownfile::RefusalsSince refusals;
        if (!write_plain(redoPath, redo_text(redo))) {
            const int err = errno;
            return redo_failed(w, redoPath, err, refusals.last());
        }
        w.step(JOURNALSAVESTEP::REDO_STARTED);

        const std::string no = rt::rtrim(draft.no);  // fits the field (tested above)
        if (!prepare_header(w, no, rt::alltrim(draft.catatan)))
            return draft.newData ? append_failed(w) : JOURNALSAVERESULT::WRITEFAILED;
        savedId = w.id;
        savedRecno = w.recno;
        redo.id = w.id;
        redo.hdrRecno = w.recno;
        redo.delDate = dbaccess::today().dtos();
        redo.delTime = TIME24();
        redo.delUser = USERACTIVEGET();

        lines.SUSPENDNOTIFICATION();
        const bool appended = prepare_lines(w, no);
        lines.RESETNOTIFICATION();
        if (!appended) return append_failed(w);
        // Not flushed: the complete record carries these rows, and no tag holds them yet.
        if (!commit_durable(*w.l, false) || (draft.newData && !commit_durable(*w.h, false)))
            return save_failed(w, "Baris jurnal tidak tersimpan (commit gagal) !",
                               "The journal lines were not saved (commit failed) !");
        w.step(JOURNALSAVESTEP::LINES_PREPARED);

        // The commit point: stored from here on, what follows is repeated by the next
        // settling if need be.
        redo.complete = true;
        ApplyHolds holds;
        bool held = false;
        // The batches end before the holds are let go.
        std::optional<WorkArea::Batch> linesBatch, headerBatch;
        if (!commit(w, holds, held, linesBatch, headerBatch)) return JOURNALSAVERESULT::WRITEFAILED;
        w.step(JOURNALSAVESTEP::COMMITTED);
        return show_or_store(w, holds, held, linesBatch, headerBatch);
    };
    JOURNALSAVERESULT r = JOURNALSAVERESULT::WRITEFAILED;
    try {
        r = locked();
    } catch (const DbfError& e) {
        // An index or table another workstation holds past the bound (or one left
        // half-written) on the way: answered here, never thrown at the window.
        r = refused_by_engine(w, e);
    }
    if (r != JOURNALSAVERESULT::SAVED && r != JOURNALSAVERESULT::STOREDLATER) let_go_of_taken(w);
    return r;
}
