/*
 * Lists the journals of a date range with their totals by side, and answers whether the active
 * user may see or change them. A search walks the header table in date order under a read hold,
 * filters the headers into rows, then walks the line table in journal ID order to add the totals
 * and drop journals on accounts outside the user's list. Rows whose number is held by more than
 * one live journal are marked last, because that step puts the header area in another order. The
 * single-row reader shares the field lookup and row filling with the search and takes the same
 * kind of hold. The area's current record is the state they share, so it is saved or held before
 * it is moved.
 */
#include "ledger/journal/journal_list.h"

#include <algorithm>
#include <map>

#include "db/access/workareas.h"
#include "db/access/journal_live.h"
#include "db/access/journal_readhold.h"
#include "shell/journal_readers.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/journal/journal_area.h"
#include "ledger/journal/journal_records.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf_error.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/strings.h"

namespace {

// The field positions the list reads of the header and line tables.
struct HeaderFields {
    // Positions are looked up once per walk rather than per record. One that is not above zero
    // means the table lacks the field, and the jl_ readers then give an empty value.
    int id, divisi, no, tanggal, catatan, inputOleh, tglInput, jamInput, ubahOleh, tglUbah, jamUbah;
    explicit HeaderFields(WorkArea& h)
        : id(h.fieldPos("ID")), divisi(h.fieldPos("DIVISI_ID")), no(h.fieldPos("NO")), tanggal(h.fieldPos("TANGGAL")),
          catatan(h.fieldPos("CATATAN")), inputOleh(h.fieldPos("INPUT_OLEH")), tglInput(h.fieldPos("TGL_INPUT")),
          jamInput(h.fieldPos("JAM_INPUT")), ubahOleh(h.fieldPos("UBAH_OLEH")), tglUbah(h.fieldPos("TGL_UBAH")),
          jamUbah(h.fieldPos("JAM_UBAH")) {}
};

struct LineFields {
    int jurnalId, perkirId, debet, nilai3;
    explicit LineFields(WorkArea& l)
        : jurnalId(l.fieldPos("JURNAL_ID")), perkirId(l.fieldPos("PERKIR_ID")), debet(l.fieldPos("DEBET")),
          nilai3(l.fieldPos("NILAI_3")) {}
};

// The three readers let a table without an optional field still be listed: a missing number reads
// as 0, a missing date as the empty date, a missing text as "".
double jl_number(WorkArea& a, int pos) { return pos > 0 ? a.getNumber(pos) : 0.0; }
Date jl_date(WorkArea& a, int pos) { return pos > 0 ? a.getDate(pos) : Date(); }
std::string jl_text(WorkArea& a, int pos) { return pos > 0 ? rt::rtrim(a.getString(pos)) : std::string(); }

// Sums the journal's lines by side; with `allowed` also tells whether every line's
// account is in it (an empty list allows every account). The lines area stands in its
// "JURNAL_ID" order.
bool sum_lines(WorkArea& l, const LineFields& f, double id, rt::Decimal& debit, rt::Decimal& credit,
               const std::vector<long long>* allowed) {
    // The totals are cleared first, so a journal without lines ends with zero on both sides and
    // counts as allowed.
    debit = rt::Decimal();
    credit = rt::Decimal();
    bool ok = true;
    if (!l.seek(FieldValue(id), false)) return ok;
    // Built after the seek, so a journal without lines does not pay for it.
    const JOURNALLIVE live(l.table(), JOURNALROW::LINE);
    for (; !l.eof() && l.getNumber(f.jurnalId) == id; l.skip()) {
        if (!live(l)) continue;
        const rt::Decimal v = l.getDecimal(f.nilai3);
        if (l.getLogical(f.debet))
            debit += v;
        else
            credit += v;
        // A line on a refused account only lowers the result; the walk goes on, so the totals stay
        // complete either way.
        if (allowed && !allowed->empty()) {
            const long long account = static_cast<long long>(l.getNumber(f.perkirId));
            if (std::find(allowed->begin(), allowed->end(), account) == allowed->end()) ok = false;
        }
    }
    return ok;
}

// Copies the header fields and the record number of the current record. The totals and the
// shared-number mark are left alone, since they come from the lines and from the number order.
void fill_row(WorkArea& h, const HeaderFields& f, JOURNALLISTROW& row) {
    row.id = jl_number(h, f.id);
    row.divisi = jl_number(h, f.divisi);
    row.no = jl_text(h, f.no);
    row.tanggal = jl_date(h, f.tanggal);
    row.catatan = jl_text(h, f.catatan);
    row.inputOleh = jl_number(h, f.inputOleh);
    row.tglInput = jl_date(h, f.tglInput);
    row.jamInput = jl_text(h, f.jamInput);
    row.ubahOleh = jl_number(h, f.ubahOleh);
    row.tglUbah = jl_date(h, f.tglUbah);
    row.jamUbah = jl_text(h, f.jamUbah);
    row.record = h.recno();
}

// Without the right to see all, the journal must have been entered by the user and last changed by
// nobody else. For user 7, entered by 7 and changed by 0 passes, but changed by 3 fails. A field
// the table lacks is not tested.
bool user_may_see(WorkArea& a, bool seeAll, int32_t user) {
    if (seeAll) return true;
    const int input = a.fieldPos("INPUT_OLEH");
    if (input > 0 && a.getNumber(input) != user) return false;
    const int changed = a.fieldPos("UBAH_OLEH");
    if (changed > 0) {
        const double by = a.getNumber(changed);
        if (by > 0 && by != user) return false;
    }
    return true;
}

}  // namespace

namespace {

std::vector<JOURNALLISTROW> journal_search(const std::string& headerAlias, const std::string& linesAlias,
                                           const JOURNALSEARCHFILTER& filter,
                                           const std::function<void(const Date&)>& progress, bool& keptOut);

}  // namespace

// Turns a failure during the search into an empty list plus a message in `refused`, so a caller
// has to look there, and at `keptOut`, to tell it from a range without journals. Both pointers may
// be null.
std::vector<JOURNALLISTROW> JOURNALSEARCH(const std::string& headerAlias, const std::string& linesAlias,
                                          const JOURNALSEARCHFILTER& filter,
                                          const std::function<void(const Date&)>& progress, std::string* refused,
                                          bool* keptOut) {
    if (refused) refused->clear();
    if (keptOut) *keptOut = false;
    // One bound for every lock wait of the search, the put-back of its orders too.
    CdxLockWait bound;
    try {
        bool out = false;
        std::vector<JOURNALLISTROW> rows = journal_search(headerAlias, linesAlias, filter, progress, out);
        if (keptOut) *keptOut = out;
        return rows;
    } catch (const DbfError& e) {
        if (refused) *refused = e.message(kv::english());
    } catch (const std::exception& e) {
        if (refused) *refused = e.what();
    }
    return {};
}

namespace {

std::vector<JOURNALLISTROW> journal_search(const std::string& headerAlias, const std::string& linesAlias,
                                           const JOURNALSEARCHFILTER& filter,
                                           const std::function<void(const Date&)>& progress, bool& keptOut) {
    std::vector<JOURNALLISTROW> rows;
    WorkArea* hp = WorkAreas::global().find(headerAlias);
    WorkArea* lp = WorkAreas::global().find(linesAlias);
    // Both ends of the range are required and both are included: equal dates list one day.
    if (!hp || !lp || filter.from.empty() || filter.to.empty() || filter.from > filter.to) return rows;
    WorkArea& h = *hp;
    WorkArea& l = *lp;
    // The headers first, then the lines of each: deletions and corrections wait while
    // this reads (see journal_readhold.h). Without the hold nothing is listed.
    JOURNALREADHOLD readers;
    if (!JOURNALREADBEGIN(nullptr, readers, JOURNALREADKIND::ORDERED, h.table(), JOURNALREADER::JOURNALLIST)) {
        keptOut = true;
        return rows;
    }
    JOURNALAREAHOLD keepLines(l);
    VOSETORDER("JURNAL_ID");
    JOURNALAREAHOLD keepHeader(h);
    // The walk below stops at the first date outside the range, which is only right in date order,
    // so without this order nothing is listed.
    if (!VOSETORDER("TGL_NO")) return rows;
    const HeaderFields hf(h);
    const LineFields lf(l);
    // Both indexes held for reading for the whole walk: a move then costs no lock and
    // no re-read of the index header of its own. Nothing is written meanwhile.
    std::shared_ptr<void> holdHeaders = h.holdOrderRead();
    std::shared_ptr<void> holdLines = l.holdOrderRead();
    // Upper case on both sides makes the match ignore case, and trailing blanks of the filter are
    // dropped. A number matches from its start: "jv1 " finds JV1 and JV10.
    const std::string no = rt::upper(rt::rtrim(filter.no));
    const std::string note = rt::upper(rt::rtrim(filter.note));
    const JOURNALLIVE liveHeader(h.table(), JOURNALROW::HEADER), liveLine(l.table(), JOURNALROW::LINE);

    // The first journal of the range: one soft seek instead of one per day.
    if (filter.descending) {
        // Going down, the start is the entry just before the day after the range. For a range
        // ending 31 January the seek goes to 1 February and steps back one; when nothing lies that
        // late, the last entry is the start.
        h.seek(FieldValue((filter.to + 1).dtos()), true);
        if (h.eof())
            h.goBottom();
        else
            h.skip(-1);
    } else {
        h.seek(FieldValue(filter.from.dtos()), true);
    }
    Date shown;
    while (!h.eof() && !(filter.descending && h.bof())) {
        const Date date = h.getDate(hf.tanggal);
        // Also covers a range without journals: the seek then lands on a date beyond the near end,
        // and the walk stops before adding a row.
        if (date < filter.from || date > filter.to) break;
        // Called once per date met, before the filters, so dates whose journals are all filtered
        // out are reported too. The callback runs in mid-walk and must not move the header area.
        if (progress && date != shown) {
            shown = date;
            progress(date);
        }
        bool keep = liveHeader(h) && (filter.divisi == JOURNALALLDIVISIONS || h.getNumber(hf.divisi) == filter.divisi);
        if (keep && !no.empty()) keep = rt::upper(h.getString(hf.no)).rfind(no, 0) == 0;
        if (keep && !note.empty()) {
            const std::string text = rt::upper(h.getString(hf.catatan));
            keep = filter.noteAnywhere ? text.find(note) != std::string::npos : text.rfind(note, 0) == 0;
        }
        if (keep) keep = user_may_see(h, filter.seeAll, filter.user);
        if (keep) {
            rows.emplace_back();
            fill_row(h, hf, rows.back());
        }
        const uint32_t here = h.recno();
        h.skip(filter.descending ? -1 : 1);
        if (filter.descending && h.bof() && h.recno() == here) break;
    }

    // The lines, journal by journal in ID order: the lines of consecutive journals
    // follow each other in the "JURNAL_ID" order, so most journals need no seek.
    std::vector<size_t> byId(rows.size());
    // Indexes are sorted instead of the rows, so the list keeps the date order of the walk while
    // the lines are read by ID.
    for (size_t i = 0; i < byId.size(); ++i) byId[i] = i;
    std::sort(byId.begin(), byId.end(), [&](size_t a, size_t b) { return rows[a].id < rows[b].id; });
    std::vector<bool> allowed(rows.size(), true);
    const bool restricted = !filter.allowedAccounts.empty();
    bool onFirstLine = false;  // the area stands on the first line of the ID it shows
    for (size_t i : byId) {
        JOURNALLISTROW& row = rows[i];
        // After journal 5 the area stands on the first line of the next ID. If that is 6 and row 6
        // follows, no seek is needed; if it belongs to a journal the filters left out, the seek
        // jumps ahead. A second row with the same ID seeks back and gets its totals too.
        if (!onFirstLine || l.eof() || l.getNumber(lf.jurnalId) != row.id) {
            if (!l.seek(FieldValue(row.id), false)) {
                // The journal has no lines: it keeps zero totals and stays listed. The position
                // after a failed seek is not relied on, so the next row seeks.
                onFirstLine = false;
                continue;
            }
        }
        onFirstLine = true;
        for (; !l.eof() && l.getNumber(lf.jurnalId) == row.id; l.skip()) {
            if (!liveLine(l)) continue;
            const rt::Decimal v = l.getDecimal(lf.nilai3);
            if (l.getLogical(lf.debet))
                row.totDeb3 += v;
            else
                row.totKrd3 += v;
            // One live line on an account outside the list is enough to take the whole journal
            // out; deleted lines were skipped above and do not count.
            if (restricted) {
                const long long account = static_cast<long long>(l.getNumber(lf.perkirId));
                if (std::find(filter.allowedAccounts.begin(), filter.allowedAccounts.end(), account) ==
                    filter.allowedAccounts.end())
                    allowed[i] = false;
            }
        }
    }
    if (restricted) {
        size_t kept = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (allowed[i]) rows[kept++] = std::move(rows[i]);
        rows.resize(kept);
    }
    // The read holds end here because the next step changes the order of the header area.
    holdHeaders.reset();
    holdLines.reset();
    JOURNALMARKSHAREDNUMBERS(headerAlias, rows, filter.scope);
    return rows;
}

}  // namespace

// Counts holders in the whole header table, not just among the rows, so a journal is marked even
// when the filters hid the other one. If the area, the order or a field is missing, the marks stay
// as they were.
void JOURNALMARKSHAREDNUMBERS(const std::string& headerAlias, std::vector<JOURNALLISTROW>& rows, int scope) {
    WorkArea* hp = WorkAreas::global().find(headerAlias);
    if (!hp || rows.empty()) return;
    WorkArea& h = *hp;
    JOURNALAREAHOLD keep(h);
    if (!VOSETORDER("NO")) return;
    const int noPos = h.fieldPos("NO"), datePos = h.fieldPos("TANGGAL");
    if (noPos <= 0 || datePos <= 0) return;
    const int width = static_cast<int>(h.field(noPos).length);
    // Keeps the answer per key, so rows with the same number are looked up once.
    std::map<std::string, bool> shared;  // key -> more than one live journal holds it
    for (JOURNALLISTROW& row : rows) {
        const std::string key = JOURNALNOKEY(row.no, row.tanggal, scope, width);
        auto it = shared.find(key);
        if (it == shared.end()) {
            // The row's own journal is normally among the holders, so sharing begins at two and
            // the count stops there.
            int holders = 0;
            if (h.seek(FieldValue(key), false))
                for (; !h.eof() && holders < 2; h.skip()) {
                    // The key is rebuilt from the record with the same scope and width as the one
                    // sought; the first different key ends the run of holders.
                    if (JOURNALNOKEY(rt::rtrim(h.getString(noPos)), h.getDate(datePos), scope, width) != key) break;
                    if (JOURNALROWLIVE(h)) ++holders;
                }
            it = shared.emplace(key, holders > 1).first;
        }
        row.sharedNumber = it->second;
    }
}

// Reads the row of the header the alias stands on. At end of file, or without an area or the hold,
// the row comes back empty. Errors are not caught here, unlike in the search.
JOURNALLISTROW JOURNALLISTROWREAD(const std::string& headerAlias, const std::string& linesAlias) {
    JOURNALLISTROW row;
    WorkArea* h = WorkAreas::global().find(headerAlias);
    WorkArea* l = WorkAreas::global().find(linesAlias);
    if (!h || !l || h->eof()) return row;
    // The header, then its lines: a deletion or correction waits meanwhile. Without
    // the hold nothing is read (the row stays empty). Settling another workstation's
    // unfinished write first may move the alias: it stands on its header again.
    const uint32_t header = h->recno();
    JOURNALREADHOLD readers;
    const bool held =
        JOURNALREADBEGIN(nullptr, readers, JOURNALREADKIND::ORDERED, h->table(), JOURNALREADER::JOURNALLIST);
    // Done before the hold is tested, so the alias is back on its header even when nothing is
    // read.
    h->goTo(header);
    if (!held || h->eof()) return row;
    fill_row(*h, HeaderFields(*h), row);
    JOURNALAREAHOLD keepLines(*l);
    if (VOSETORDER("JURNAL_ID")) sum_lines(*l, LineFields(*l), row.id, row.totDeb3, row.totKrd3, nullptr);
    return row;
}

// Right 28 is tested first and passes whatever the alias; without it, an alias that is not open
// counts as refused.
bool VOCHECKUSERPROTECT(const std::string& alias) {
    if (JOURNALRIGHT(28)) return true;
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a) return false;
    return user_may_see(*a, false, USERACTIVEGET());
}

// Positions count from 1, so right 28 is character 27 of the string. A position below 1 or past
// the end of the string is a right not held.
bool JOURNALRIGHT(int position) {
    const std::string rights = USERRIGHTSGET();
    return position >= 1 && static_cast<size_t>(position) <= rights.size() && rights[size_t(position - 1)] == '1';
}

// True tells the caller to stop. Without settings or with protection off it is false and nothing
// is shown. A user without right 16 gets the message and is stopped; one who holds it is asked,
// and only a yes lets the work go on.
bool JOURNALISPROTECTED(const OBJECT* owner) {
    const DBKONTRO* k = dbkontro_current();
    if (!k || !k->LPROTECT) return false;
    const bool en = kv::english();
    if (!JOURNALRIGHT(16)) {
        BOXERROR(owner, en ? "System Protected !!!\r\nTo turn off Protected Mode, go to menu: System Setup > System Protected"
                           : "Sistem Proteksi !!!\r\nUntuk menghilangkan proteksi, masuk ke menu: System Setup > Sistem Proteksi");
        return true;
    }
    return !BOXASK(owner, en ? "System Protected !!!" : "Sistem Proteksi !!!",
                   en ? "System under protection, process anyway ?" : "Sistem masih dalam mode proteksi, lanjut proses ?", 2);
}
