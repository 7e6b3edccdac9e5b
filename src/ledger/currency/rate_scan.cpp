/*
 * Finds journal lines whose exchange rate lies outside an accepted range, and holds the locks
 * needed to correct one of them. RATESCAN walks the lines of one currency, computes each rate from
 * the line's two amounts and looks up the header only for lines that pass the cheaper tests.
 * RATESCANREFRESH reads a found row again by its record numbers. RATECORRECTION opens the same two
 * tables writable under fixed aliases and keeps header and lines locked until CLOSE. The criteria
 * are not checked by the scan; RATESCANPROBLEM does that separately.
 */
#include "ledger/currency/rate_scan.h"

#include <algorithm>
#include <chrono>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/masterchild.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"

// Named, not anonymous: a class with linkage below holds some of these types.
namespace rate_scan_parts {

std::string rs_say(const char* id, const char* en) { return kv::english() ? en : id; }

// A journal table opened for the scan alone, shared and read-only, closed at the end.
class RsCursor {
public:
    RsCursor(const std::string& file, bool readOnly = true, const std::string& alias = {}) {
        const std::string folder = kvset::tables_folder();
        alias_ = alias.empty() ? GETRANDOMALIAS() : alias;
        // An empty alias stands for "not open": a file that is absent and one that fails to open
        // both end here, and area() then returns null.
        if (!DBFILEEXISTS(folder, file) || !kvset::open(DBFOLDERFILE(folder, file), alias_, true, readOnly))
            alias_.clear();
    }
    ~RsCursor() {
        rt::quietly("closing a rate cursor", [&] { close(); });
    }
    void close() {
        // Clearing the alias makes a second close do nothing, so the destructor may follow an
        // explicit call.
        if (alias_.empty()) return;
        if (WorkArea* a = kvset::area(alias_)) {
            try {
                // An error while unlocking is swallowed so that the area is closed all the same.
                a->unlockAll();
            } catch (const std::exception&) {
            }
        }
        VOCLOSEAREA(alias_);
        alias_.clear();
    }
    WorkArea* area() const { return alias_.empty() ? nullptr : kvset::area(alias_); }
    const std::string& alias() const { return alias_; }

private:
    std::string alias_;
};

rt::Decimal rs_rate(const DBMAUANG& currency, rt::Decimal amount, rt::Decimal base) {
    try {
        // A rate that cannot be computed becomes the largest decimal instead of ending the scan,
        // so the line is listed as out of range whenever maxRate is smaller.
        return RET_KURSEX(currency, amount, base);
    } catch (const rt::DecimalError&) {
        return rt::Decimal::max();  // beyond every accepted range
    }
}

// Fills a row from the header and line the two areas stand on.
void rs_fill(RATESCANROW& row, WorkArea& jurnal, WorkArea& jurnex, const DBMAUANG& currency) {
    row.recJurnal = jurnal.recno();
    row.recJurnex = jurnex.recno();
    row.divisiId = kvset::num(jurnal, "DIVISI_ID");
    row.jurnalId = kvset::num(jurnal, "ID");
    row.tanggal = kvset::date(jurnal, "TANGGAL");
    row.no = kvset::trimmed(jurnal, "NO");
    row.catatan = kvset::trimmed(jurnal, "CATATAN");
    row.perkirId = kvset::num(jurnex, "PERKIR_ID");
    row.subledId = kvset::num(jurnex, "SUBLED_ID");
    row.pcoctrId = kvset::num(jurnex, "PCOCTR_ID");
    row.mauangId = static_cast<uint16_t>(kvset::num(jurnex, "MAUANG_ID"));
    const rt::Decimal nilai = kvset::dec(jurnex, "NILAI");
    const rt::Decimal nilai3 = kvset::dec(jurnex, "NILAI_3");
    // DEBET decides the side for both amounts: with NILAI 1500 and DEBET false, kredit is 1500 and
    // debet 0.
    const bool debet = kvset::logical(jurnex, "DEBET");
    row.debet = debet ? nilai : rt::Decimal();
    row.debet3 = debet ? nilai3 : rt::Decimal();
    row.kredit = debet ? rt::Decimal() : nilai;
    row.kredit3 = debet ? rt::Decimal() : nilai3;
    row.kurs = rs_rate(currency, nilai, nilai3);
    row.inputOleh = kvset::num(jurnal, "INPUT_OLEH");
    row.tglInput = kvset::date(jurnal, "TGL_INPUT");
    row.jamInput = kvset::trimmed(jurnal, "JAM_INPUT");
    row.ubahOleh = kvset::num(jurnal, "UBAH_OLEH");
    row.tglUbah = kvset::date(jurnal, "TGL_UBAH");
    row.jamUbah = kvset::trimmed(jurnal, "JAM_UBAH");
}

bool rs_allowed(const std::vector<long long>& allowed, double account) {
    // An empty list means no restriction, not that every account is barred.
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), static_cast<long long>(account)) != allowed.end();
}

}  // namespace rate_scan_parts

using namespace rate_scan_parts;

int RATESCANPROBLEM(const RATESCANCRITERIA& c, std::string* message) {
    // One day is a valid period, as first may equal last. The result tells which entry is wrong, 1
    // for the dates and 2 for the rates, and the message pointer may be null.
    if (c.first.empty() || c.last.empty() || c.first > c.last) {
        if (message) *message = rs_say("Pengisian Tanggal Salah !", "Invalid Date Entry !");
        return 1;
    }
    // A bound of 0 counts as not filled in, so a range starting at 0 is refused.
    if (c.minRate.is_zero() || c.maxRate.is_zero() || c.minRate > c.maxRate) {
        if (message)
            *message = rs_say("Pengisian kurs yang bisa diterima salah !", "Invalid Acceptable Rate Entry !");
        return 2;
    }
    if (message) message->clear();
    return 0;
}

struct RATESCANCURSORS::Open {
    // Either table may fail to open without an error from here, so RATESCAN tests both areas.
    RsCursor lines{"G_JURNEX.DU2"};
    RsCursor headers{"G_JURNAL.DU2"};
};

RATESCANCURSORS::RATESCANCURSORS() = default;
// Defined here, after Open is complete, because destroying the owned pointer needs the full type.
RATESCANCURSORS::~RATESCANCURSORS() = default;

RATESCANRESULT RATESCAN(const RATESCANCRITERIA& c, const std::vector<long long>& allowedAccounts,
                        const RATESCANPROGRESS& progress, int intervalMs, RATESCANCURSORS* cursors) {
    RATESCANRESULT result;
    std::unique_ptr<RATESCANCURSORS::Open> own;
    RATESCANCURSORS::Open* open = nullptr;
    if (cursors) {
        // Cursors passed in are used again while both areas are open and are otherwise replaced;
        // without them the tables last for this call.
        if (!cursors->open || !cursors->open->lines.area() || !cursors->open->headers.area())
            cursors->open = std::make_unique<RATESCANCURSORS::Open>();
        open = cursors->open.get();
    } else {
        own = std::make_unique<RATESCANCURSORS::Open>();
        open = own.get();
    }
    WorkArea* jx = open->lines.area();
    WorkArea* jn = open->headers.area();
    if (!jx || !jn || !dbaccess::order_exists(*jx, "MAUANG_ID") || !dbaccess::order_exists(*jn, "ID")) {
        result.ok = false;
        result.error = rs_say("Tabel jurnal tidak bisa dibaca !", "The journal tables could not be read !");
        return result;
    }
    const DBMAUANG currency = RETURN_DBMAUANG(c.mauangId);
    kvset::set_order(*jx, "MAUANG_ID");
    kvset::set_order(*jn, "ID");
    using Clock = std::chrono::steady_clock;
    // Due at once, so the first line examined already reports progress, and after that at most one
    // call comes per interval.
    auto next = Clock::now();
    const auto interval = std::chrono::milliseconds(intervalMs);
    // Both indexes are held for reading while the walk runs, so a move costs no lock
    // and no index-header read of its own; the holds are let go around every progress
    // call, so another workstation's write waits at most one interval.
    std::shared_ptr<void> holdLines = jx->holdOrderRead();
    std::shared_ptr<void> holdHeaders = jn->holdOrderRead();
    // A currency without journal lines ends here with no rows and no progress call.
    if (!kvset::seek(*jx, static_cast<double>(c.mauangId), false)) return result;
    // Positions are looked up once so that the loop need not search fields by name for each line.
    // A position of 0 or less means that a needed field is absent.
    const int muPos = jx->fieldPos("MAUANG_ID"), nilaiPos = jx->fieldPos("NILAI"), nilai3Pos = jx->fieldPos("NILAI_3");
    const int accountPos = jx->fieldPos("PERKIR_ID"), journalPos = jx->fieldPos("JURNAL_ID");
    if (muPos <= 0 || nilaiPos <= 0 || nilai3Pos <= 0 || accountPos <= 0 || journalPos <= 0) {
        result.ok = false;
        result.error = rs_say("Tabel jurnal tidak bisa dibaca !", "The journal tables could not be read !");
        return result;
    }
    // Lines of one currency stand together in the tag, so the first other ID ends the walk.
    for (; !jx->eof() && jx->getNumber(muPos) == c.mauangId; jx->skip(1)) {
        ++result.examined;
        if (progress && Clock::now() >= next) {
            holdLines.reset();
            holdHeaders.reset();
            // Cancelling keeps the rows found so far. The holds have been let go by then and are
            // not taken again.
            if (!progress(result.examined)) {
                result.cancelled = true;
                break;
            }
            next = Clock::now() + interval;
            holdLines = jx->holdOrderRead();
            holdHeaders = jn->holdOrderRead();
        }
        const rt::Decimal rate = rs_rate(currency, jx->getDecimal(nilaiPos), jx->getDecimal(nilai3Pos));
        // Lines inside the range are the ones skipped: with bounds 15000 and 16000, a rate of
        // 16000 is passed over and 16000.01 goes on to the next tests.
        if (rate >= c.minRate && rate <= c.maxRate) continue;
        if (!rs_allowed(allowedAccounts, jx->getNumber(accountPos))) continue;
        // The date is in the header, so this seek comes after the tests that need the line alone.
        // A line whose header is not found is left out.
        if (!kvset::seek(*jn, jx->getNumber(journalPos), false)) continue;
        const Date d = kvset::date(*jn, "TANGGAL");
        if (d.empty() || d < c.first || d > c.last) continue;
        RATESCANROW row;
        rs_fill(row, *jn, *jx, currency);
        row.kurs = rate;
        result.rows.push_back(std::move(row));
    }
    // A closing call reports the final count, after a cancel too; its answer is ignored.
    if (progress) progress(result.examined);
    return result;
}

bool RATESCANREFRESH(RATESCANROW& row) {
    RsCursor lines("G_JURNEX.DU2");
    RsCursor headers("G_JURNAL.DU2");
    WorkArea* jx = lines.area();
    WorkArea* jn = headers.area();
    // Record numbers of 0 or past the end of the table are turned away before any move, and the
    // row then keeps its old contents.
    if (!jx || !jn || row.recJurnal == 0 || row.recJurnex == 0 || row.recJurnal > jn->lastRec() ||
        row.recJurnex > jx->lastRec())
        return false;
    jn->goTo(row.recJurnal);
    jx->goTo(row.recJurnex);
    if (jn->eof() || jx->eof()) return false;
    // The currency comes from the line as it is now, since it may have changed after the scan.
    rs_fill(row, *jn, *jx, RETURN_DBMAUANG(static_cast<uint16_t>(kvset::num(*jx, "MAUANG_ID"))));
    return true;
}

// ---------------------------------------------------------------- correction locks

namespace {
// The correction's two tables, opened writable under the correction aliases.
struct RsCorrectionTables {
    RsCursor jurnal{"G_JURNAL.DU2", false, RATECORRECTION::ALIASJURNAL};
    RsCursor jurnex{"G_JURNEX.DU2", false, RATECORRECTION::ALIASJURNEX};
};
std::unique_ptr<RsCorrectionTables>& rs_tables() {
    // One pair for the whole program, because the aliases are fixed and can be open only once.
    static std::unique_ptr<RsCorrectionTables> tables;
    return tables;
}
}  // namespace

RATECORRECTION::~RATECORRECTION() { CLOSE(); }

void RATECORRECTION::CLOSE() {
    // Only the object that opened the shared tables drops them; one whose OPEN was refused must
    // not close a correction that belongs to another.
    if (opened_) rs_tables().reset();
    opened_ = false;
    held_ = false;
}

bool RATECORRECTION::OPEN(const OBJECT* owner, const RATESCANROW& row,
                          const std::vector<long long>& allowedAccounts) {
    // Ends this object's earlier correction first, so that its own aliases do not trip the test
    // below.
    CLOSE();
    if (!USERHASRIGHT(owner, 18, true)) return false;
    if (!rs_allowed(allowedAccounts, row.perkirId)) {
        BOXERROR(owner, rs_say("Anda tidak berhak atas perkiraan jurnal ini !",
                               "You have no right to this journal's account !"));
        return false;
    }
    // The fixed aliases double as the sign that a correction is running.
    if (kvset::area(ALIASJURNAL) || kvset::area(ALIASJURNEX)) {
        BOXERROR(owner, rs_say("Jurnal lain sedang dikoreksi !", "Another journal is being corrected !"));
        return false;
    }
    rs_tables() = std::make_unique<RsCorrectionTables>();
    // Set before the checks that follow, so that CLOSE in their failure paths really drops the
    // tables.
    opened_ = true;
    WorkArea* jn = rs_tables()->jurnal.area();
    WorkArea* jx = rs_tables()->jurnex.area();
    if (!jn || !jx || row.recJurnal == 0 || row.recJurnal > jn->lastRec()) {
        BOXERROR(owner, rs_say("Tabel jurnal tidak bisa dibuka !", "The journal tables could not be opened !"));
        CLOSE();
        return false;
    }
    {
        // CHECKRLOCK is given no alias, so the header's area is selected for it.
        ALIASSELECT sel(ALIASJURNAL);
        jn->goTo(row.recJurnal);
        if (!CHECKRLOCK(owner, true)) {
            CLOSE();
            return false;
        }
    }
    // Locks the lines whose JURNAL_ID matches the header's ID, after the header itself. If that
    // fails, CLOSE destroys both cursors, which unlock their areas, so no partial set of locks
    // stays behind.
    if (!DBCHILDLOCKREC(owner, ALIASJURNAL, "ID", "JURNAL_ID", {DBCHILD(ALIASJURNEX)}, nullptr)) {
        CLOSE();
        return false;
    }
    held_ = true;
    return true;
}
