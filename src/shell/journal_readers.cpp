/*
 * Gives readers of the books their way into the journal read hold, and turns reader codes into
 * words for the messages that name them. Each round of waiting happens inside JOURNALREADENTER;
 * its outcome is treated here as success, as a final refusal, or as a question whose Yes starts
 * another round on the same hold. A reader's enum value goes into the hold as a plain integer and
 * is cast back when a folder's held slots are listed, so the numeric order of JOURNALREADER must
 * be the same on all workstations sharing a folder.
 */
#include "shell/journal_readers.h"

#include "util/globals.h"
#include "util/msgbox.h"

namespace {

std::string say(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

}  // namespace

std::string JOURNALREADERNAME(JOURNALREADER who) {
    switch (who) {
    case JOURNALREADER::LEDGER: return say("buku besar", "general ledger");
    case JOURNALREADER::TRIALBALANCE: return say("neraca saldo", "trial balance");
    case JOURNALREADER::REPORTRUN: return say("proses laporan", "report processing");
    case JOURNALREADER::JOURNALLIST: return say("daftar jurnal", "journal list");
    case JOURNALREADER::CASHFLOW: return say("arus kas", "cash flow");
    // UNNAMED and a slot number without a case of its own end here; the empty text makes
    // JOURNALREADERSNAMED pass over them.
    default: return std::string();
    }
}

std::string JOURNALREADERSNAMED(const std::vector<JOURNALREADER>& who) {
    std::string names;
    for (JOURNALREADER w : who) {
        const std::string n = JOURNALREADERNAME(w);
        if (n.empty()) continue;
        names += (names.empty() ? "" : ", ") + n;
    }
    // The leading blank and the brackets are added only around a non-empty list, so a caller can
    // append the result to a sentence unconditionally. TRIALBALANCE, UNNAMED, LEDGER gives "
    // (trial balance, general ledger)" in English.
    return names.empty() ? names : " (" + names + ")";
}

std::vector<JOURNALREADER> JOURNALREADERSNOW(const std::string& folder) {
    std::vector<JOURNALREADER> out;
    for (int n : JOURNALNAMESLOTSHELD(folder)) out.push_back(static_cast<JOURNALREADER>(n));
    return out;
}

bool JOURNALREADBEGIN(const OBJECT* owner, JOURNALREADHOLD& hold, JOURNALREADKIND kind, const DbfTable& headers,
                      JOURNALREADER who) {
    return JOURNALREADBEGIN(owner, hold, kind, JOURNALHOLDFOLDER(headers), who);
}

bool JOURNALREADBEGIN(const OBJECT* owner, JOURNALREADHOLD& hold, JOURNALREADKIND kind, const std::string& folder,
                      JOURNALREADER who) {
    for (;;) {
        const JOURNALREADWAIT met = JOURNALREADENTER(hold, kind, folder, static_cast<int>(who));
        if (met.entered) return true;
        // A refusal carries its own message and is final: waiting longer is not offered, and the
        // caller gets FALSE just as after a No.
        if (!met.refused.empty()) {
            BOXERROR(owner, met.refused);
            return false;
        }
        const std::string whose =
            met.writer.empty() ? say("workstation lain", "another workstation") : "workstation " + met.writer;
        // The time this round waited.
        const std::string waited = JOURNALWAITSECONDS(met.waitedMs);
        // The writer named with its job when it recorded one beside its hold.
        const bool job = !met.writer.empty() && met.job != JOURNALJOB::NONE;
        // The stuck case wins over a recorded job: only a writer that is not stuck is described by
        // its job. Without a job the text falls back on the workstation, for example "the journal
        // work of workstation PC2 is unfinished (waited 12 seconds)", or on "another workstation"
        // when no name is known.
        std::string text =
            !met.stuck && job
                ? say("Buku belum bisa dibaca utuh: ", "The books cannot be read whole yet: ") +
                      JOURNALHOLDERTEXT({true, met.writer, met.job}) + say(" (sudah ditunggu ", " (waited ") + waited +
                      say(" detik).", " seconds).")
            : !met.stuck
                ? say("Buku belum bisa dibaca utuh: pekerjaan jurnal ",
                      "The books cannot be read whole yet: the journal work of ") +
                      whose + say(" belum selesai (sudah ditunggu ", " is unfinished (waited ") + waited +
                      say(" detik).", " seconds).")
                // Stored and not carried out: not necessarily interrupted (kept out of
                // sight, or a row or an index held).
                : say("Buku belum bisa dibaca utuh: pekerjaan jurnal yang belum selesai dari ",
                      "The books cannot be read whole yet: the unfinished journal work of ") +
                      whose + say(" belum bisa diselesaikan (sudah ditunggu ", " could not be finished yet (waited ") +
                      waited + say(" detik seluruhnya).\r\n", " seconds in all).\r\n") +
                      (met.why.empty() ? say("Pekerjaan itu belum bisa diselesaikan.", "That work could not be finished yet.")
                                       : met.why);
        text += say("\r\n\r\nTunggu lagi ?\r\n(Tidak: proses dihentikan, tidak ada angka yang ditampilkan.)",
                    "\r\n\r\nWait again ?\r\n(No: the process stops, no figures are shown.)");
        // Yes falls through to the next round of the loop, with no limit on the number of rounds;
        // No leaves without the hold having been entered.
        if (!BOXASK(owner, say("Tunggu?", "Wait?"), text)) return false;
    }
}
