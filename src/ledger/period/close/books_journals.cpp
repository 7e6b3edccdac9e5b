/*
 * Moves a month's system journals into the books and takes them out again. JURNALSISTEMUPDATE
 * gathers the wanted headers and the record numbers of their lines from the report copy, then
 * appends them to the books header by header. JURNALSISTEMCLEAR likewise collects its rows first
 * and marks them as deleted afterwards. Both pick rows by live state, the SISTEM flag and a date
 * range, and turn exceptions into a message and FALSE. Rows written before a failure are not taken
 * back here.
 */
#include "ledger/period/close/books_journals.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/window/progress.h"
#include "ledger/period/close/closing_shared.h"
#include "platform/gui/window.h"
#include "platform/runtime/date_text.h"
#include "platform/tables/workarea.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"

namespace closing {

namespace {

// A header of the report copy to be stored.
struct BjHeader {
    double id = 0;
    double divisi = 0;
    std::string no;
    Date tanggal;
    std::string catatan;
};

// Both ends count as inside, and a row without a date belongs to no period.
bool bj_in(const Date& d, const Date& from, const Date& to) { return !d.empty() && !(d < from) && !(to < d); }

void bj_fail(const OBJECT* owner, const std::string& what) {
    BOXERROR(owner, kv::english() ? "System journals: " + what : "Jurnal sistem: " + what);
}

// The progress window of the two methods: the action on the first line.
std::unique_ptr<PROGRESSDISPLAY> bj_progress(const OBJECT* owner, const char* id, const char* en) {
    auto p = PROGRESSWINDOW(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)));
    p->SHOW();
    p->INFO1(kv::english() ? en : id);
    return p;
}

// The journal in hand on the second line, "DD/MM/YYYY, ID: n", and how far the walk is.
void bj_at(PROGRESSDISPLAY& p, const Date& d, double id, size_t done, size_t total) {
    // IDs are read as doubles; the cast drops the decimals, so 12.0 is shown as "12".
    p.INFO2(rt::dtoc(d) + ", ID: " + std::to_string(static_cast<long long>(id)));
    p.POSITION(total ? static_cast<int>(done * 100 / total) : 0);
}

}  // namespace

bool JURNALSISTEMUPDATE(const OBJECT* owner, const Date& from, const Date& to) {
    WorkArea* gh = kvset::area("GLJURNAL");
    WorkArea* gl = kvset::area("GLJURNEX");
    WorkArea* jh = kvset::area("G_JURNAL");
    WorkArea* jl = kvset::area("G_JURNEX");
    // G_TABLID is only tested here, not kept: it is the counter table from which the new journal
    // IDs come.
    if (!gh || !gl || !jh || !jl || !kvset::area("G_TABLID")) {
        bj_fail(owner, kv::english() ? "the journal tables are not open." : "tabel jurnal tidak terbuka.");
        return false;
    }
    auto progress = bj_progress(owner, "Update Jurnal Auto dari Sistem...", "Update System Auto Journal...");
    try {
        // The copy's system headers of the month in ID order, and their lines in the
        // order the builders wrote them.
        std::vector<BjHeader> heads;
        gh->setOrder(nullptr);
        for (gh->goTop(); !gh->eof(); gh->skip()) {
            if (!CLOSINGROWLIVE(*gh) || !kvset::logical(*gh, "SISTEM")) continue;
            const Date d = kvset::date(*gh, "TANGGAL");
            if (!bj_in(d, from, to)) continue;
            heads.push_back({kvset::num(*gh, "ID"), kvset::num(*gh, "DIVISI_ID"), kvset::str(*gh, "NO"), d,
                             kvset::str(*gh, "CATATAN")});
        }
        // Ascending copy IDs decide the order in which new IDs are drawn, so the books' journals
        // follow the same sequence as the copy's.
        std::stable_sort(heads.begin(), heads.end(),
                         [](const BjHeader& a, const BjHeader& b) { return a.id < b.id; });
        std::set<double> wanted;
        for (const auto& h : heads) wanted.insert(h.id);
        // One walk over the lines groups their record numbers by journal, which spares a search of
        // the table for each header. The walk without an order keeps each journal's lines as they
        // were written.
        std::map<double, std::vector<uint32_t>> lines;
        gl->setOrder(nullptr);
        for (gl->goTop(); !gl->eof(); gl->skip()) {
            if (!CLOSINGROWLIVE(*gl)) continue;
            const double id = kvset::num(*gl, "JURNAL_ID");
            if (wanted.count(id)) lines[id].push_back(gl->recno());
        }
        static const char* const kLineFields[] = {"PERKIR_ID", "SUBLED_ID", "PCOCTR_ID", "MAUANG_ID",
                                                  "DEBET",     "NILAI",     "NILAI_3",   "CATATAN"};
        size_t done = 0;
        for (const BjHeader& h : heads) {
            bj_at(*progress, h.tanggal, h.id, ++done, heads.size());
            double newId = 0;
            {
                // VOAPPEND, TABLEID and UPDATESECINFO are given no area, so G_JURNAL must be the
                // selected one while they run. The block ends this selection before G_JURNEX is
                // selected for the lines.
                ALIASSELECT sel("G_JURNAL");
                if (!VOAPPEND(owner, false, true)) return false;
                newId = TABLEID(owner, true, 8);
                // A result of 0 or less is no usable ID; going on would give the lines a JURNAL_ID
                // that leads to no header.
                if (newId <= 0) return false;
                UPDATESECINFO(true);
                jh->fieldPut("DIVISI_ID", h.divisi);
                jh->fieldPut("NO", h.no);
                jh->fieldPut("TANGGAL", h.tanggal);
                jh->fieldPut("CATATAN", h.catatan);
                jh->fieldPut("SISTEM", true);
                jh->commit();
            }
            ALIASSELECT sel("G_JURNEX");
            // A header without lines gets an empty list from the map and is stored alone.
            for (uint32_t r : lines[h.id]) {
                gl->goTo(r);
                if (!VOAPPEND(owner, false, true)) return false;
                jl->fieldPut("JURNAL_ID", newId);
                // Fields are copied by name, so the two tables may order them differently.
                // JURNAL_ID is not in the list because the copy's ID would point to the wrong
                // journal in the books; a field added to both tables must be added to the list to
                // be carried over.
                for (const char* f : kLineFields) jl->fieldPut(f, gl->fieldGet(f));
                jl->fieldPut("JURN_NO", h.no);
                jl->fieldPut("JURN_TGL", h.tanggal);
            }
            jl->commit();
        }
        jh->commit(true);
        jl->commit(true);
        jh->unlockAll();
        jl->unlockAll();
        return true;
    } catch (const std::exception& e) {
        bj_fail(owner, FAILURETEXT(e));
        return false;
    }
}

bool JURNALSISTEMCLEAR(const OBJECT* owner, int month, int year) {
    WorkArea* jh = kvset::area("G_JURNAL");
    WorkArea* jl = kvset::area("G_JURNEX");
    if (!jh || !jl) {
        bj_fail(owner, kv::english() ? "the journal tables are not open." : "tabel jurnal tidak terbuka.");
        return false;
    }
    // Month 2 of 2024 gives 01/02/2024 to 29/02/2024, both days included.
    const Date from = Date::fromYmd(year, month, 1);
    const Date to = EOMDATE(static_cast<uint16_t>(month), static_cast<uint16_t>(year));
    auto progress = bj_progress(owner, "Hapus Jurnal Auto dari Sistem Sebelumnya...",
                                "Clear Previous System Auto Journal...");
    try {
        // Record numbers are gathered before anything is marked, so the walk never tests rows that
        // this run has already changed. The IDs lead to the lines in the second walk.
        std::vector<uint32_t> heads;
        std::set<double> ids;
        jh->setOrder(nullptr);
        const uint32_t last = jh->lastRec();
        for (jh->goTop(); !jh->eof(); jh->skip()) {
            if (!CLOSINGROWLIVE(*jh) || !kvset::logical(*jh, "SISTEM")) continue;
            const Date d = kvset::date(*jh, "TANGGAL");
            if (!bj_in(d, from, to)) continue;
            // The percentage follows the record number against the table's last record, not the
            // count of journals found; it moves only when a system journal of the month turns up.
            bj_at(*progress, d, kvset::num(*jh, "ID"), jh->recno(), last);
            heads.push_back(jh->recno());
            ids.insert(kvset::num(*jh, "ID"));
        }
        // Nothing stored for the month counts as success, and the lines are then not searched.
        if (heads.empty()) return true;
        // Date and time are taken once, so all rows deleted in this run carry the same stamp.
        const Date today = dbaccess::today();
        const std::string now = TIME24();
        // Marks one row: the area is selected for DBDELETEMARK, which is given none, and the row
        // must be reached and locked before it is written. FALSE when the lock or the marking
        // fails.
        const auto mark = [&](WorkArea& a, const char* alias, uint32_t r) {
            ALIASSELECT sel(alias);
            a.goTo(r);
            if (!a.lockRecord()) return false;
            return DBDELETEMARK(today, now, -999);
        };
        std::vector<uint32_t> lineRows;
        jl->setOrder(nullptr);
        for (jl->goTop(); !jl->eof(); jl->skip())
            if (CLOSINGROWLIVE(*jl) && ids.count(kvset::num(*jl, "JURNAL_ID"))) lineRows.push_back(jl->recno());
        // Lines go before headers. If the run stops halfway, the headers are still live and a new
        // run finds the remaining lines through them; with the headers gone first, those lines
        // would no longer be reached.
        for (uint32_t r : lineRows)
            if (!mark(*jl, "G_JURNEX", r)) throw std::runtime_error("G_JURNEX #" + std::to_string(r));
        for (uint32_t r : heads)
            if (!mark(*jh, "G_JURNAL", r)) throw std::runtime_error("G_JURNAL #" + std::to_string(r));
        jh->commit(true);
        jl->commit(true);
        jh->unlockAll();
        jl->unlockAll();
        return true;
    } catch (const std::exception& e) {
        bj_fail(owner, FAILURETEXT(e));
        return false;
    }
}

}  // namespace closing
