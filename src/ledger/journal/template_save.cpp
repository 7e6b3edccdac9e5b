/*
 * Checks, saves, settles, locks, deletes and reloads recurrence journal templates, each a header
 * row with line rows tied to it by JURREK_ID. A save appends a header without a title, then its
 * lines, and writes the title last, so the title marks a template as complete. A changed template
 * is written as new rows too, and a redo record on disk carries the switch from the old rows to
 * the new. Saving and settling both take the JURREK.LCK lock first, so neither meets the other's
 * half-written rows. A changed template needs its header and lines locked before SAVE, which
 * TEMPLATELOCK does.
 */
#include "ledger/journal/template_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/own_file.h"
#include "shell/datacheck.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/settings_tables.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_save.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

std::string tp_say(const char* id, const char* en) { return kv::english() ? en : id; }

WorkArea* tp_area(const std::string& alias) { return WorkAreas::global().find(alias); }

// A missing file or a refused removal only sets ec and does not throw. The folder is synced
// because a removal changes the folder, not the file.
void tp_erase(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    REDOFOLDERSYNC(std::filesystem::path(path).parent_path().string());
}

// Reads pairs of 0-9 and upper-case A-F back into bytes: "4A" gives 4 * 16 + 10 = 74, the letter
// J. The title is kept as hex because tp_redo_read splits the record at white space, which a title
// may contain.
std::string tp_unhex(const std::string& h) {
    std::string out;
    auto v = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(v(h[i]) * 16 + v(h[i + 1]));
    return out;
}

// The redo record of a changed template.
struct TpRedo {
    // Record numbers, not IDs, here and in the two fields for the old rows.
    uint32_t newHeader = 0;
    std::string title;
    // 0 for a new template: tp_redo_apply then writes the title and deletes no header.
    uint32_t oldHeader = 0;
    std::vector<uint32_t> oldLines;
    // Set only once END has been read; a record cut off while being written stays false.
    bool complete = false;
};

std::string tp_redo_text(const TpRedo& r) {
    std::string t = "NEW " + std::to_string(r.newHeader) + "\nTITLE " + REDOHEX(r.title) + "\nOLD " +
                    std::to_string(r.oldHeader) + "\n";
    for (uint32_t l : r.oldLines) t += "LINE " + std::to_string(l) + "\n";
    return t + "END\n";
}

// On false, r may be partly filled and must not be applied.
bool tp_redo_read(const std::string& path, TpRedo& r) {
    std::string text;
    if (!ownfile::read_all(path, text, size_t(16) << 20)) return false;
    std::istringstream in(text);
    std::string tag, value;
    while (in >> tag) {
        if (tag == "END") {
            r.complete = true;
            break;
        }
        // Each tag but END has one value. An unknown tag is passed over with its value, and a tag
        // whose value is missing ends the reading with complete still false.
        if (!(in >> value)) break;
        if (tag == "NEW") r.newHeader = static_cast<uint32_t>(std::stoul(value));
        else if (tag == "TITLE") r.title = tp_unhex(value);
        else if (tag == "OLD") r.oldHeader = static_cast<uint32_t>(std::stoul(value));
        else if (tag == "LINE") r.oldLines.push_back(static_cast<uint32_t>(std::stoul(value)));
    }
    return r.complete;
}

// Locks a record of an area (this program's lock kept), quietly.
bool tp_lock(WorkArea& a, uint32_t recno) {
    if (recno == 0 || recno > a.lastRec()) return false;
    // A row locked already returns without moving the area, so after true the area need not stand
    // on recno; callers go to the row themselves before writing.
    if (a.recordLocked(recno)) return true;
    a.goTo(recno);
    return a.lockRecord();
}

// VOCOMMITDB works on the selected area, hence the selection for the length of this call.
bool tp_commit(const std::string& alias) {
    ALIASSELECT sel(alias);
    return sel.ok() && VOCOMMITDB();
}

// Soft-deletes a locked record with today's stamp.
void tp_delete(const std::string& alias, uint32_t recno) {
    ALIASSELECT sel(alias);
    WorkArea* a = sel.area();
    if (!a || recno == 0 || recno > a->lastRec()) return;
    a->goTo(recno);
    // A row that is already marked and stamped keeps its first stamp, which is what lets a redo
    // record be carried out twice. A row with only one of the two is done again.
    if (!dbaccess::date_of(*a, "TGL_HAPUS").empty() && a->deleted()) return;
    DBDELETEMARK(Date(), "", -999);
}

// Carries out a redo record (its writes can be repeated). FALSE when a record could
// not be locked or written.
bool tp_redo_apply(const TpRedo& r, const std::string& headerAlias, const std::string& linesAlias,
                   const std::function<void(TEMPLATESAVESTEP)>& hook) {
    WorkArea* h = tp_area(headerAlias);
    WorkArea* l = tp_area(linesAlias);
    if (!h || !l) return false;
    // Every row is locked before the first write, so a row in use elsewhere stops the switch
    // before anything has changed.
    if (!tp_lock(*h, r.newHeader) || (r.oldHeader && !tp_lock(*h, r.oldHeader))) return false;
    for (uint32_t line : r.oldLines)
        if (!tp_lock(*l, line)) return false;
    try {
        // The title is committed before the old rows go. In the other order, a stop in between
        // would leave neither template complete; in this one both stand for a moment and the redo
        // record finishes the rest.
        h->goTo(r.newHeader);
        h->fieldPut("JUDUL", FieldValue(r.title));
        if (!tp_commit(headerAlias)) return false;
        if (hook) hook(TEMPLATESAVESTEP::TITLE);
        if (r.oldHeader) {
            tp_delete(headerAlias, r.oldHeader);
            if (!tp_commit(headerAlias)) return false;
            if (hook) hook(TEMPLATESAVESTEP::OLDHEADER);
        }
        for (uint32_t line : r.oldLines) tp_delete(linesAlias, line);
        if (!tp_commit(linesAlias)) return false;
        if (hook) hook(TEMPLATESAVESTEP::OLDLINES);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

double tp_num(WorkArea& a, const char* field) { return dbaccess::number_of(a, field); }

}  // namespace

// ---------------------------------------------------------------- checks

TEMPLATEFOCUS TEMPLATEVALIDATE(const OBJECT* owner, const TEMPLATEDRAFT& d, BASJURNALRINCIAN& lines,
                               const journal::CurrencyFacts& currencies) {
    auto refuse = [&](const char* id, const char* en, TEMPLATEFOCUS at) {
        BOXERROR(owner, tp_say(id, en));
        return at;
    };
    if (rt::alltrim(d.judul).empty()) return refuse("Keterangan belum diisi !", "Empty Description !", TEMPLATEFOCUS::JUDUL);
    // The template's number becomes the number of the journals made from it: one longer
    // than the field would be kept cut.
    {
        WorkArea* h = tp_area("G_JURREK");
        const int pos = h ? h->fieldPos("NO") : 0;
        // The width comes from the open table; 10 serves only when the table or its field is not
        // found.
        const int width = pos > 0 ? static_cast<int>(h->field(pos).length) : 10;
        if (!JOURNALNOFITS(rt::alltrim(d.no), width)) {
            BOXERROR(owner, JOURNALNOTOOLONGTEXT(rt::alltrim(d.no), width));
            return TEMPLATEFOCUS::NO;
        }
    }
    journal::Rules rules(lines, currencies);
    if (d.autoJurnal) {
        // A negative divisi stands for all divisions, which a template may have only while it
        // creates no journals by itself.
        if (d.divisi < 0)
            return refuse("Semua Divisi tidak dibolehkan jika Jurnal Otomatis dipilih !",
                          "All Division not allowed if Auto Create Journal selected !", TEMPLATEFOCUS::DIVISI);
        if (rt::alltrim(d.no).empty()) return refuse("No Jurnal belum diisi !", "Empty Journal #No !", TEMPLATEFOCUS::NO);
        if (d.tanggal == 0) return refuse("Tanggal Jurnal belum diisi !", "Empty Journal Date !", TEMPLATEFOCUS::TANGGAL);
        if (rt::alltrim(d.catatan).empty())
            return refuse("Catatan belum diisi !", "Empty Journal Note !", TEMPLATEFOCUS::CATATAN);
        // The flag is off only while ISOK runs and is set again before the result is tested, so a
        // refusal leaves it on as well.
        lines.LBOLEHNOL = false;
        const bool ok = rules.ISOK(owner, false);
        lines.LBOLEHNOL = true;
        if (!ok) return TEMPLATEFOCUS::GRID;
    }
    // Both kinds of template pass ISOK2; an automatic one has then passed both checks. The flag
    // stays on after the return, whatever it was before the call.
    lines.LBOLEHNOL = true;
    if (!rules.ISOK2(owner)) return TEMPLATEFOCUS::GRID;
    // Equal months are allowed: 3 to 3 is one month. 11 to 2 is refused, so a range cannot run
    // over the end of the year.
    if (d.autoJurnal && d.month1 > d.month2)
        return refuse("Invalid, Bulan Mulai Auto Jurnal > Bulan Akhir Auto Jurnal !",
                      "Invalid, Auto Journal Starting Month > Ending Month !", TEMPLATEFOCUS::MONTHS);
    return TEMPLATEFOCUS::NONE;
}

// ---------------------------------------------------------------- lock

TEMPLATESAVELOCK::TEMPLATESAVELOCK(const std::string& headerAlias) {
    // The lock file lies beside the header table, so all who open that table meet at the same
    // file. With the area not open the folder stays empty and TAKE returns false.
    if (WorkArea* a = tp_area(headerAlias))
        folder_ = std::filesystem::path(a->table().path()).parent_path().string();
}

// The pause grows by 5 a try up to 45 at the ninth and is 50 from the tenth on; three failed tries
// pause 5, 10 and 15.
bool TEMPLATESAVELOCK::TAKE(int tries) {
    if (folder_.empty()) return false;
    const std::string path = folder_ + "/JURREK.LCK";
    // Without O_EXCL, two workstations creating the file at once both open the same one. A failed
    // creation is not reported here; the tries below decide.
    if (!std::filesystem::exists(path)) {
        const int fd = ownfile::open(path, O_CREAT | O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    if (!ownfile::plain_or_absent(path)) return false;  // never held through a link: no use waiting
    for (int i = 1; i <= tries; ++i) {
        if (lock_.acquire(path, ShareLock::Mode::Exclusive)) return true;
        dbaccess::retry_pause(static_cast<uint32_t>(i < 10 ? i * 5 : 50));
    }
    return false;
}

// ---------------------------------------------------------------- save

TEMPLATESAVER::TEMPLATESAVER(std::string headerAlias, std::string linesAlias)
    : headerAlias_(std::move(headerAlias)), linesAlias_(std::move(linesAlias)) {}

// Returns the record number of the new header, or 0 when the save was refused or undone. A changed
// template also gets a new row and a new ID, so the record number and ID held before the call no
// longer name the live template.
uint32_t TEMPLATESAVER::SAVE(const OBJECT* owner, const TEMPLATEDRAFT& d, BASJURNALRINCIAN& lines) {
    using S = journal::JournalLineServer;
    WorkArea* h = tp_area(headerAlias_);
    WorkArea* l = tp_area(linesAlias_);
    if (!h || !l) return 0;
    TEMPLATESAVELOCK lock(headerAlias_);
    if (!lock.TAKE()) {
        BOXERROR(owner, OWNFILEREFUSAL(lock.lock_path(),
                                       tp_say("Workstation lain sedang menyimpan Jurnal Rekurensi, silakan coba lagi !",
                                              "Another workstation is saving a recurrence journal, please try again !")));
        return 0;
    }
    // What an earlier killed save left is settled first.
    if (std::filesystem::exists(lock.redo_path())) {
        // The record is written whole before the switch starts, so one without END means that no
        // old row was touched: there is nothing to carry out and the file goes.
        TpRedo r;
        if (tp_redo_read(lock.redo_path(), r) && tp_redo_apply(r, headerAlias_, linesAlias_, {}))
            tp_erase(lock.redo_path());
        else if (!r.complete)
            tp_erase(lock.redo_path());
    }
    std::vector<uint32_t> oldLines;
    double oldId = 0;
    if (!d.isNew) {
        // The caller must hold the old header's lock from the time of editing; without it the save
        // stops before writing anything.
        if (d.recno == 0 || !h->recordLocked(d.recno)) return 0;
        h->goTo(d.recno);
        oldId = tp_num(*h, "ID");
        // Gathered by the old ID; the new lines get savedId_, so the two sets cannot mix.
        oldLines = TEMPLATELINES(linesAlias_, oldId);
        for (uint32_t line : oldLines)
            if (!l->recordLocked(line)) {
                BOXERROR(owner, tp_say("Baris jurnal rekurensi tidak terkunci !", "A template line is not locked !"));
                return 0;
            }
    }

    uint32_t header = 0;
    std::vector<uint32_t> written;
    // Takes back the rows appended so far, lines first. If the undo is itself cut short, the
    // header still stands untitled and TEMPLATESAVERECOVER finds the remaining lines through its
    // ID. Locks go only after the commits. It returns 0u so that a failing step can end the save
    // with it.
    auto undo = [&] {
        for (uint32_t line : written) tp_delete(linesAlias_, line);
        tp_commit(linesAlias_);
        if (header) {
            tp_delete(headerAlias_, header);
            tp_commit(headerAlias_);
            h->table().unlockRecord(header);
        }
        for (uint32_t line : written) l->table().unlockRecord(line);
        BOXERROR(owner, tp_say("Jurnal rekurensi gagal disimpan !", "The recurrence journal could not be saved !"));
        return 0u;
    };
    // 1. The header, untitled.
    try {
        ALIASSELECT sel(headerAlias_);
        if (!VOAPPEND(owner, false, true)) return 0;
        // Noted before anything else can fail, as undo passes over a header of 0.
        header = h->recno();
        const double id = TABLEID(owner, true, JURREK_TABLEID);
        if (id <= 0) return undo();
        savedId_ = id;
        if (!UPDATESECINFO(true)) return undo();
        h->fieldPut("DIVISI_ID", FieldValue(d.divisi));
        h->fieldPut("SHORTKEY", FieldValue(static_cast<double>(d.shortkey)));
        h->fieldPut("AUTO_JURN", FieldValue(d.autoJurnal));
        // A template that is not automatic is stored with months 1 to 12, whatever the draft
        // holds.
        h->fieldPut("AUTO_JURN2", FieldValue(d.autoJurnal ? static_cast<double>(d.month1) : 1.0));
        h->fieldPut("AUTO_JURN3", FieldValue(d.autoJurnal ? static_cast<double>(d.month2) : 12.0));
        h->fieldPut("TANGGAL", FieldValue(static_cast<double>(d.tanggal)));
        h->fieldPut("NO", FieldValue(rt::upper(rt::alltrim(d.no))));
        h->fieldPut("CATATAN", FieldValue(d.catatan));
        // The header is on record with its ID before any line exists, so the lines of a save that
        // stops later can be found from it.
        if (!tp_commit(headerAlias_)) return undo();
    } catch (const std::exception&) {
        return undo();
    }
    step(TEMPLATESAVESTEP::HEADER);

    // 2. The lines: live and complete ones only (a template's lines may be without
    // amounts).
    const bool keepZero = lines.LBOLEHNOL;
    // Zero amounts are let through for this save only; ZeroBack restores the caller's value on
    // each way out, the undo returns included.
    lines.LBOLEHNOL = true;
    struct ZeroBack {
        BASJURNALRINCIAN& b;
        bool v;
        ~ZeroBack() { b.LBOLEHNOL = v; }
    } zeroBack{lines, keepZero};
    try {
        lines.SUSPENDNOTIFICATION();
        const uint32_t keep = lines.RECNO();
        for (uint32_t r = 1; r <= lines.LASTREC(); ++r) {
            lines.GOTO(r);
            // Deleted lines and lines without an account are left out, and so, without a message,
            // are those with a problem below.
            if (lines.deleted_mark() || grid::num(lines.FIELDGET(S::PERKIR_ID)).is_zero()) continue;
            if (!lines.record_problem(r).empty()) continue;
            const rt::Decimal debet = lines.n(S::DEBET), kredit = lines.n(S::KREDIT);
            // An amount decides the side, and DBCR only where both amounts are zero. With debet 0
            // and kredit 500 the line is a credit even if DBCR is 1; with both 0 and DBCR 1 it is
            // a debit.
            const bool isDebit = debet > rt::Decimal() ||
                                 (kredit.is_zero() && grid::num(lines.FIELDGET(S::DBCR)) == rt::Decimal(1LL));
            ALIASSELECT sel(linesAlias_);
            if (!VOAPPEND(owner, false, true)) {
                lines.GOTO(keep);
                lines.RESETNOTIFICATION();
                return undo();
            }
            // Noted before the fields are written, so that undo also removes a line that failed
            // halfway.
            written.push_back(l->recno());
            l->fieldPut("JURREK_ID", FieldValue(savedId_));
            l->fieldPut("PERKIR_ID", FieldValue(grid::num(lines.FIELDGET(S::PERKIR_ID)).to_double()));
            l->fieldPut("SUBLED_ID", FieldValue(grid::num(lines.FIELDGET(S::SUBLED_ID)).to_double()));
            l->fieldPut("PCOCTR_ID", FieldValue(grid::num(lines.FIELDGET(S::PCOCTR_ID)).to_double()));
            l->fieldPut("MAUANG_ID", FieldValue(grid::num(lines.FIELDGET(S::MAUANG_ID)).to_double()));
            l->fieldPut("DEBET", FieldValue(isDebit));
            const bool debitAmount = debet > rt::Decimal();
            // One amount field serves both sides, with DEBET telling which; TEMPLATELOADLINES
            // splits them again. Where both amounts are zero, kredit is taken.
            l->putDecimal(l->fieldPos("NILAI"), debitAmount ? debet : kredit);
            l->putDecimal(l->fieldPos("NILAI_3"), debitAmount ? lines.n(S::DEBET_3) : lines.n(S::KREDIT_3));
            l->fieldPut("CATATAN", FieldValue(grid::str(lines.FIELDGET(S::CATATAN))));
            step(TEMPLATESAVESTEP::LINE);
        }
        lines.GOTO(keep);
        lines.RESETNOTIFICATION();
        // The lines must be committed before the title is written, or a stop could leave a titled
        // template without its lines.
        if (!tp_commit(linesAlias_)) return undo();
    } catch (const std::exception&) {
        lines.RESETNOTIFICATION();
        return undo();
    }
    step(TEMPLATESAVESTEP::LINES);

    // 3. The title: in one write for a new template, through the redo record for a
    // changed one.
    TpRedo redo;
    // Filled for a new template as well, so that tp_redo_apply writes the title in both cases;
    // with no old header and no old lines it does nothing more.
    redo.newHeader = header;
    redo.title = rt::rtrim(d.judul);
    if (!d.isNew) {
        redo.oldHeader = d.recno;
        redo.oldLines = oldLines;
        // The turning point for a changed template: up to here a failure takes the new rows back,
        // and from here on the save is only carried forward.
        if (!REDOFILEWRITE(lock.redo_path(), tp_redo_text(redo))) return undo();
        step(TEMPLATESAVESTEP::REDO);
    }
    if (!tp_redo_apply(redo, headerAlias_, linesAlias_, stepHook)) {
        // A new template has no redo record and can still be undone. For a changed one an undo
        // would delete the very rows its record points to, so the new header is returned although
        // the switch is still to be finished.
        if (d.isNew) return undo();
        // The redo record is committed: the next save or the opening completes it.
        BOXERROR(owner, tp_say("Penyimpanan jurnal rekurensi akan diselesaikan pada penyimpanan berikutnya !",
                               "The recurrence journal save will be completed at the next save !"));
    } else if (!d.isNew) {
        // Erased only after the old rows are committed as deleted; until then the record is what
        // finishes the job.
        tp_erase(lock.redo_path());
    }
    step(TEMPLATESAVESTEP::DONE);
    // Every lock of this save goes; the old template's too.
    h->table().unlockRecord(header);
    if (d.recno) h->table().unlockRecord(d.recno);
    for (uint32_t line : written) l->table().unlockRecord(line);
    for (uint32_t line : oldLines) l->table().unlockRecord(line);
    h->goTo(header);
    return header;
}

// ---------------------------------------------------------------- settling

int TEMPLATESAVERECOVER(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias) {
    (void)owner;
    WorkArea* h = tp_area(headerAlias);
    WorkArea* l = tp_area(linesAlias);
    if (!h || !l) return 0;
    TEMPLATESAVELOCK lock(headerAlias);
    // -1 means that settling could not be done now, here for want of the lock and below because a
    // redo record could not be carried out.
    if (!lock.TAKE(3)) return -1;
    // Counts the redo record carried out and each untitled header removed; stray line rows are not
    // counted.
    int settled = 0;
    uint32_t keep = 0;
    if (std::filesystem::exists(lock.redo_path())) {
        // A record without END is erased unapplied. Its new header never got a title, so the scan
        // below removes it and the old template stays.
        TpRedo r;
        if (tp_redo_read(lock.redo_path(), r)) {
            if (!tp_redo_apply(r, headerAlias, linesAlias, {})) return -1;
            // The header just completed is passed over in the scan for untitled ones.
            keep = r.newHeader;
            ++settled;
        }
        tp_erase(lock.redo_path());
    }
    // Untitled headers are what a killed save left: they go with their lines.
    std::vector<std::pair<uint32_t, double>> orphans;
    dbaccess::order_set(*h, 0);
    // A save in progress has an untitled header too, but it holds the same lock; only because the
    // lock is held here is such a header a leftover.
    for (uint32_t rec = 1; rec <= h->lastRec(); ++rec) {
        dbaccess::FreshRecord fr(*h, rec);
        if (!fr.valid() || !fr.date("TGL_HAPUS").empty() || rec == keep) continue;
        if (!rt::rtrim(fr.text("JUDUL")).empty()) continue;
        orphans.emplace_back(rec, fr.number("ID"));
    }
    // Line rows appended by a killed save before their first field was written.
    for (uint32_t rec = 1; rec <= l->lastRec(); ++rec) {
        dbaccess::FreshRecord fr(*l, rec);
        if (!fr.valid() || !fr.date("TGL_HAPUS").empty() || fr.number("JURREK_ID") != 0) continue;
        // A row locked elsewhere is left for a later settling.
        if (!tp_lock(*l, rec)) continue;
        tp_delete(linesAlias, rec);
        tp_commit(linesAlias);
        l->table().unlockRecord(rec);
    }
    for (const auto& [rec, id] : orphans) {
        if (!tp_lock(*h, rec)) continue;
        // A header without an ID has no lines, since SAVE appends them only after the ID is set
        // and committed.
        std::vector<uint32_t> ls = id > 0 ? TEMPLATELINES(linesAlias, id) : std::vector<uint32_t>{};
        bool all = true;
        // After the first refusal no further lock is tried. The template goes whole or not at all:
        // if the header went alone, its remaining lines could no longer be reached through it.
        for (uint32_t line : ls) all = all && tp_lock(*l, line);
        if (all) {
            for (uint32_t line : ls) tp_delete(linesAlias, line);
            tp_commit(linesAlias);
            tp_delete(headerAlias, rec);
            tp_commit(headerAlias);
            ++settled;
        }
        for (uint32_t line : ls) l->table().unlockRecord(line);
        h->table().unlockRecord(rec);
    }
    return settled;
}

void TEMPLATESAVEINSTALL() {
    // The result is not looked at: a settling that fails does not hold up the opening.
    DATASETOPENCHECKADD("template save", [](OBJECT* owner) { TEMPLATESAVERECOVER(owner); });
}

// ---------------------------------------------------------------- lines, locks, deletion

std::vector<uint32_t> TEMPLATELINES(const std::string& linesAlias, double templateId) {
    std::vector<uint32_t> out;
    WorkArea* l = tp_area(linesAlias);
    if (!l || templateId <= 0) return out;
    const std::string order = l->orderName();
    const uint32_t recno = l->recno();
    if (dbaccess::order_exists(*l, "JURREK_ID")) {
        dbaccess::order_set(*l, "JURREK_ID");
        // Rows with equal keys stand together in this order, so the walk ends at the first other
        // ID: keys 4, 7, 7, 9 with template 7 give the two middle rows. Without the order the list
        // stays empty.
        if (l->seek(FieldValue(templateId), false))
            for (; !l->eof() && tp_num(*l, "JURREK_ID") == templateId; l->skip(1)) out.push_back(l->recno());
    }
    // The caller's order and then its row are put back, so the function can be called in the
    // middle of work on the same area. A position outside the table is not restored.
    dbaccess::order_set(*l, order);
    if (recno >= 1 && recno <= l->lastRec()) l->goTo(recno);
    return out;
}

// Not limited to one template: all locks held through these two areas go.
void TEMPLATEUNLOCK(const std::string& headerAlias, const std::string& linesAlias) {
    if (WorkArea* h = tp_area(headerAlias)) h->table().unlockAll();
    if (WorkArea* l = tp_area(linesAlias)) l->table().unlockAll();
}

namespace {

// The header and lines locked; on a refused line its holder named (with message)
// and every lock taken released. 1 locked, 0 refused at a line, -1 refused at the
// header.
int tp_lock_all(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                uint32_t headerRecno, std::vector<uint32_t>& lines) {
    WorkArea* h = tp_area(headerAlias);
    WorkArea* l = tp_area(linesAlias);
    if (!h || !l || headerRecno == 0 || headerRecno > h->lastRec()) return -1;
    {
        ALIASSELECT sel(headerAlias);
        h->goTo(headerRecno);
        if (!h->recordLocked(headerRecno) && !CHECKRLOCK(owner, true)) return -1;
    }
    lines = TEMPLATELINES(linesAlias, tp_num(*h, "ID"));
    // Only the line locks taken by this call; lines that were locked before it stay locked when a
    // later line is refused.
    std::vector<uint32_t> taken;
    for (uint32_t line : lines) {
        if (l->recordLocked(line)) continue;
        ALIASSELECT sel(linesAlias);
        l->goTo(line);
        if (!CHECKRLOCK(owner, true)) {
            for (uint32_t t : taken) l->table().unlockRecord(t);
            h->table().unlockRecord(headerRecno);
            return 0;
        }
        taken.push_back(line);
    }
    h->goTo(headerRecno);
    return 1;
}

}  // namespace

// On true the locks stay, to be let go by SAVE or TEMPLATEUNLOCK.
bool TEMPLATELOCK(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                  uint32_t headerRecno) {
    std::vector<uint32_t> lines;
    return tp_lock_all(owner, headerAlias, linesAlias, headerRecno, lines) == 1;
}

// With rounds at 3 the user is asked after the first and second refusal, and the third ends the
// deletion without a question. A refused header ends it at once.
bool TEMPLATEDELETE(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                    uint32_t headerRecno, int rounds) {
    std::vector<uint32_t> lines;
    for (int round = 1;; ++round) {
        const int r = tp_lock_all(owner, headerAlias, linesAlias, headerRecno, lines);
        if (r < 0) return false;
        if (r == 1) break;
        // A line is held elsewhere (its holder was named): a bounded number of tries,
        // each one the user may cancel.
        if (round >= rounds ||
            !BOXASK(owner, tp_say("Coba lagi?", "Try again?"),
                    tp_say("Jurnal rekurensi belum dihapus: baris jurnal sedang dipakai workstation lain. Coba lagi ?",
                           "The recurrence journal was not deleted: a line is in use on another workstation. Try "
                           "again ?"),
                    2))
            return false;
    }
    for (uint32_t line : lines) tp_delete(linesAlias, line);
    bool ok = tp_commit(linesAlias);
    tp_delete(headerAlias, headerRecno);
    // The commit stands before ok so that the header is still committed when the lines' commit
    // failed.
    ok = tp_commit(headerAlias) && ok;
    TEMPLATEUNLOCK(headerAlias, linesAlias);
    if (!ok) BOXERROR(owner, tp_say("Jurnal rekurensi gagal dihapus !", "The recurrence journal could not be deleted !"));
    return ok;
}

// Replaces the whole buffer with the stored lines and returns how many were loaded; an ID of 0 or
// one without lines leaves it empty.
int TEMPLATELOADLINES(BASJURNALRINCIAN& b, const std::string& linesAlias, double templateId) {
    using S = journal::JournalLineServer;
    b.SUSPENDNOTIFICATION();
    b.ZAP();
    int count = 0;
    WorkArea* l = tp_area(linesAlias);
    for (uint32_t rec : TEMPLATELINES(linesAlias, templateId)) {
        if (!l) break;
        dbaccess::FreshRecord r(*l, rec);
        if (!r.valid()) continue;
        const double perkir = r.number("PERKIR_ID"), subled = r.number("SUBLED_ID"), pcoctr = r.number("PCOCTR_ID");
        const double mauang = r.number("MAUANG_ID");
        l->goTo(rec);
        const bool debit = l->getLogical(l->fieldPos("DEBET"));
        const rt::Decimal amount = l->getDecimal(l->fieldPos("NILAI"));
        const rt::Decimal base = l->getDecimal(l->fieldPos("NILAI_3"));
        const std::string note = rt::rtrim(r.text("CATATAN"));
        b.APPEND();
        b.put(S::MASTER_ID, rt::Decimal::from_double(templateId));
        b.put(S::PERKIR_ID, rt::Decimal::from_double(perkir));
        // The line stores only IDs. Codes, names and account properties are looked up at each
        // loading, so the grid shows them as they are now.
        if (perkir > 0) {
            const DBPERKIR acc = RETURN_PERKIR(static_cast<uint32_t>(perkir));
            b.FIELDPUT(S::PERKIR_KD, PERKIR_KODE(rt::alltrim(acc.CKODE)));
            b.FIELDPUT(S::PERKIR_NM, acc.CNAMA);
            b.FIELDPUT(S::PERKIR_MU, acc.PERKIRMU());
            b.FIELDPUT(S::PERKIR_SL, acc.LSUBLEDGER);
            b.FIELDPUT(S::PERKIR_PC, !PERKIR_NERACA3(acc));
            b.put(S::PERK_MUID, rt::Decimal(acc.WMU));
            b.FIELDPUT(S::PERK_MUML, acc.LMULTICUR && acc.WMU == 1);
        }
        b.put(S::SUBLED_ID, rt::Decimal::from_double(subled));
        if (subled > 0) {
            const DBSUBLED sl = RETURN_SUBLED(static_cast<uint32_t>(subled));
            b.FIELDPUT(S::SUBLED_KD, sl.CKODE);
            b.FIELDPUT(S::SUBLED_NM, sl.CNAMA);
        }
        b.put(S::PCOCTR_ID, rt::Decimal::from_double(pcoctr));
        if (pcoctr > 0) {
            const DBPCOCTR p = RETURN_PCOCTR(static_cast<uint32_t>(pcoctr));
            b.FIELDPUT(S::PCOCTR_KD, p.CKODE);
            b.FIELDPUT(S::PCOCTR_NM, p.CNAMA);
        }
        b.put(S::MAUANG_ID, rt::Decimal::from_double(mauang));
        // The reverse of the save: the single stored amount goes to the side that DEBET names.
        b.put(debit ? S::DEBET : S::KREDIT, amount);
        b.put(debit ? S::DEBET_3 : S::KREDIT_3, base);
        // The line stores no rate, so it is worked out from the two amounts. It stays 1 for
        // currency ID 1 and for a zero amount, which gives nothing to work it out from.
        rt::Decimal rate(1);
        if (mauang != 1 && !amount.is_zero()) rate = RET_KURSEX2(static_cast<uint16_t>(mauang), amount, base);
        b.put(S::KURS, rate);
        // Keeps the side of a line without amounts, where the next save can tell debit from credit
        // only by this value.
        b.put(S::DBCR, rt::Decimal(debit ? 1 : 2));
        // The whole stored note: the buffer's note is as wide as the field.
        b.FIELDPUT(S::CATATAN, note);
        b.put(S::RECORD, rt::Decimal(static_cast<int64_t>(rec)));
        ++count;
    }
    b.GOTOP();
    b.RESETNOTIFICATION();
    return count;
}
