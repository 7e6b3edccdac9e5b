/*
 * Builds the sentences, Indonesian or English, that tell the user why a journal write, deletion or
 * renumbering was held up and what state the data is in. Short phrases without closing punctuation
 * are joined into whole messages, so a phrase may end up in the middle of a longer sentence. Most
 * texts read g_readers, and refusal_cause also g_refusal. Both are only read here, so a text must
 * be asked for while they still describe the failed attempt. The order in which the causes are
 * tested decides which one is named when several are set.
 */
#include "ledger/journal/journal_save.h"

// What the journal's writers say when an index, a row, a reader or the journal lock
// file stopped them.

#include "ledger/journal/journal_save_internal.h"

#include <algorithm>
#include <cctype>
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

// Returns a std::string although it takes literals, so that a caller can join the result with +.
// The language is looked up at each call.
std::string pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

// For sentences already joined with names or seconds. Both versions are built before the choice is
// made, so the arguments should have no side effects.
std::string pick(const std::string& ind, const std::string& eng) { return kv::english() ? eng : ind; }

// Callers put the result straight after a word, so any separating blank or punctuation has to come
// with it.
std::string readers_named(const std::vector<JOURNALREADER>& who) { return JOURNALREADERSNAMED(who); }

// Reads the refusal it is given, not g_readers. A writer holding the journals is named before any
// readers. The clause has no full stop, which is left to the caller.
std::string kept_out_by_text(const ReadersRefusal& r) {
    if (r.writer.held) return JOURNALHOLDERTEXT(r.writer);
    return pick("workstation lain sedang membaca jurnal", "another workstation is reading the journals") +
           readers_named(r.who);
}

// Tests writer.held just as kept_out_by_text does, so for one refusal both speak of the same
// thing: a job that must finish, or a reading.
std::string shows_once_done_text(const ReadersRefusal& r) {
    if (r.writer.held)
        return pick("Jurnal ini akan tampil begitu pekerjaan itu selesai. Jangan simpan jurnal ini lagi.",
                    "This journal will show as soon as that work has finished. Do not save it again.");
    return pick("Jurnal ini akan tampil begitu pembacaan itu selesai. Jangan simpan jurnal ini lagi.",
                "This journal will show as soon as that reading has finished. Do not save it again.");
}

// Why the last write of the journal tables failed: the refusal of an index, or a row
// another workstation holds.
std::string refusal_cause() {
    // Already a finished text, so it is passed on unchanged and wins over the causes below.
    if (!g_readers.file.empty()) return g_readers.file;
    if (g_readers.guard) return guard_held_text();
    // Rethrowing is the way to learn the type behind a stored exception. It is caught again here
    // and g_refusal stays set, so the cause can be asked for more than once.
    if (g_refusal) {
        try {
            std::rethrow_exception(g_refusal);
        } catch (const CdxRefused& e) {
            // Said of a write that is recorded already: the index's own text would say
            // that nothing was written.
            if (!e.halfWritten()) {
                // Only the file name is shown, without its folder.
                const std::string file = std::filesystem::path(e.path()).filename().string();
                const std::string secs = JOURNALWAITSECONDS(e.why().waitedMs);
                return pick("workstation lain memegang indeks " + file + " tanpa melepaskannya (sudah ditunggu " + secs +
                                " detik seluruhnya)",
                            "another workstation holds the index " + file + " without letting go of it (waited " +
                                secs + " seconds in all)");
            }
            // A half-written refusal does not claim that nothing was written, so its own text can
            // stand.
            return e.message(kv::english());
        } catch (const DbfError& e) {
            return e.message(kv::english());
        } catch (...) {
        }
    }
    // Reached when no cause was stored, or when the stored exception is of a type not handled
    // above.
    return pick("sebuah record sedang dikunci workstation lain", "a record is held by another workstation");
}

// With holder "KASIR2" and a wait given as "5", the English text is "workstation KASIR2 holds the
// write count of the journal lock file (...) without letting go of it (waited 5 seconds)". An
// empty holder gives "another workstation". Callers add the ending.
std::string guard_held_text() {
    const std::string who = g_readers.holder.empty() ? pick("workstation lain", "another workstation")
                                                     : "workstation " + g_readers.holder;
    const std::string secs = JOURNALWAITSECONDS(g_readers.waitedMs);
    return who + pick(" memegang penghitung tulis file kunci jurnal (" + std::string(datafolder::JOURNAL_LOCK) +
                          ") tanpa melepaskannya (sudah ditunggu " + secs + " detik)",
                      " holds the write count of the journal lock file (" + std::string(datafolder::JOURNAL_LOCK) +
                          ") without letting go of it (waited " + secs + " seconds)");
}

// The message when readers of the books kept a deletion or correction waiting too long
// (g_readers: which readers, how long).
std::string readers_busy_text() {
    if (!g_readers.file.empty()) return pick("Tidak ada yang diubah: ", "Nothing was changed: ") + g_readers.file;
    if (g_readers.guard) {
        const std::string text = guard_held_text();
        return pick("Tidak ada yang diubah: ", "Nothing was changed: ") + text +
               pick(". Silakan coba lagi nanti !", ". Please try again later !");
    }
    const std::string who = readers_named(g_readers.who), secs = JOURNALWAITSECONDS(g_readers.waitedMs);
    if (g_readers.writer.held) {
        std::string writer = JOURNALHOLDERTEXT(g_readers.writer);
        // The holder text opens the sentence here, while elsewhere it follows other words, hence
        // the capital. The cast is needed because toupper is undefined for negative char values.
        writer[0] = char(std::toupper(static_cast<unsigned char>(writer[0])));
        return writer + pick("; sudah ditunggu " + secs + " detik. Tidak ada yang diubah, silakan coba lagi setelah selesai !",
                             "; waited " + secs + " seconds for it. Nothing was changed, please try again once it has "
                             "finished !");
    }
    // The remaining case: neither a file, the write count nor a writer is named, so readers are
    // taken as the cause.
    return kv::english() ? "Another workstation is reading the journals" + who + "; waited " + secs +
                               " seconds for it. Nothing was changed, please try again once it has finished !"
                         : "Workstation lain sedang membaca jurnal" + who + "; sudah ditunggu " + secs +
                               " detik. Tidak ada yang diubah, silakan coba lagi setelah selesai !";
}

// What a deletion recorded but not carried out whole says, as it stands: never
// deleted, never "nothing written" (the record is written, and every reader, save and
// opening carries it out before anything else).
std::string deletion_left_text(bool headerGone, const std::string& cause) {
    // The header is already gone and only its lines remain, so the text may say the journal was
    // deleted. Otherwise it may only say that the deletion is recorded.
    if (headerGone)
        return pick("Jurnal sudah dihapus, tetapi baris-barisnya belum bisa dihapus sekarang: ",
                    "The journal was deleted, but its lines could not be removed now: ") +
               cause + "\r\n" +
               pick("Baris itu tidak dihitung lagi di laporan mana pun dan akan dihapus pada pembacaan buku, "
                    "penyimpanan jurnal berikutnya atau saat data dibuka.",
                    "They no longer count in any report and will be removed at the next reading of the books, "
                    "the next journal save or when the data set is opened.");
    return pick("Penghapusan jurnal ini sudah dicatat, tetapi belum bisa diselesaikan sekarang: ",
                "The journal's deletion is recorded but could not be carried out now: ") +
           cause + "\r\n" +
           pick("Jurnal ini tidak dihitung lagi: pembacaan buku berikutnya, penyimpanan jurnal berikutnya atau "
                "pembukaan data menyelesaikan penghapusannya lebih dulu.",
                "The journal no longer counts: the next reading of the books, the next journal save or the "
                "opening of the data set finishes its deletion first.");
}

}  // namespace jsave

using namespace jsave;

// Meant to be called straight after a failed hold, as journal_renumber does, since the reason is
// taken from g_readers.
std::string JOURNALREADERSBUSYTEXT() { return readers_busy_text(); }

// withWait FALSE drops the waiting time only from the writer and reader texts; the write count
// text keeps its own.
std::string JOURNALRENUMBERREPLAYFAILEDTEXT(bool withWait) {
    const std::string head = pick("Penggantian No Jurnal yang belum selesai belum bisa diselesaikan: ",
                                  "A change of journal numbers left unfinished could not be finished yet: ");
    // Unlike readers_busy_text, this looks at busy first, so a writer or reader is named even when
    // file or guard is set too.
    if (g_readers.busy && g_readers.writer.held) {
        const std::string secs = JOURNALWAITSECONDS(g_readers.waitedMs);
        return head + JOURNALHOLDERTEXT(g_readers.writer) +
               (withWait ? pick(" (sudah ditunggu ", " (waited ") + secs + pick(" detik)", " seconds)") : std::string()) +
               pick(". Silakan coba lagi setelah selesai !", ". Please try again once it has finished !");
    }
    if (g_readers.busy) {
        const std::string who = readers_named(g_readers.who), secs = JOURNALWAITSECONDS(g_readers.waitedMs);
        return head + pick("workstation lain sedang membaca jurnal", "another workstation is reading the journals") +
               who + (withWait ? pick(" (sudah ditunggu ", " (waited ") + secs + pick(" detik)", " seconds)") : std::string()) +
               pick(". Silakan coba lagi setelah pembacaan itu selesai !",
                    ". Please try again once that reading has finished !");
    }
    if (!g_readers.file.empty()) return head + g_readers.file;
    if (g_readers.guard) return head + guard_held_text() + pick(". Silakan coba lagi nanti !", ". Please try again later !");
    // Nothing in g_readers explains the failure, so a held record is given as the reason.
    return head + pick("sebuah record sedang dipakai workstation lain. Silakan coba lagi !",
                       "a record is in use on another workstation. Please try again !");
}
