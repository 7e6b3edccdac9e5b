/*
 * Finds journals by walking an index tag from the highest matching key downwards and dropping
 * those the user may not see. JOURNALFINDCURSORS opens the header and line tables for this
 * purpose, JOURNALFIND searches on them, and JOURNALFINDMAYTAKE repeats the row checks for one
 * record number. Both functions move the same cursors and set the orders they rely on, so a caller
 * cannot count on a position lasting from one call to the next. The rules come in as a snapshot
 * taken beforehand.
 */
#include "ledger/journal/journal_find.h"

#include <algorithm>
#include <set>

#include "platform/runtime/scope_cleanup.h"
#include "shell/menurights.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "ledger/journal/journal_list.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"

// Named, not anonymous: a class with linkage below holds some of these types.
namespace journal_find_parts {

// A journal table opened for the searches alone, shared and read-only.
class JfCursor {
public:
    explicit JfCursor(const std::string& file) {
        const std::string folder = kvset::tables_folder();
        alias_ = GETRANDOMALIAS();
        // An empty alias marks a table that could not be opened; area() and the destructor both go
        // by it.
        if (!DBFILEEXISTS(folder, file) || !kvset::open(DBFOLDERFILE(folder, file), alias_, true, true)) alias_.clear();
    }
    ~JfCursor() {
        // A destructor must not let an exception out, so the closing runs through rt::quietly.
        if (!alias_.empty()) rt::quietly("closing a journal search cursor", [&] { VOCLOSEAREA(alias_); });
    }
    // A copy would close the same alias a second time.
    JfCursor(const JfCursor&) = delete;
    JfCursor& operator=(const JfCursor&) = delete;
    // Looked up by alias at each call instead of kept as a pointer, so ensure() can notice an area
    // that is gone.
    WorkArea* area() const { return alias_.empty() ? nullptr : kvset::area(alias_); }

private:
    std::string alias_;
};

// A missing field or one that cannot be read gives blank text, so one bad row does not end a
// search.
std::string jf_text(WorkArea& a, int pos) {
    if (pos <= 0) return {};
    try {
        return rt::rtrim(a.getString(pos));
    } catch (const std::exception&) {
        return {};
    }
}

double jf_number(WorkArea& a, int pos) {
    if (pos <= 0) return 0;
    try {
        return a.getNumber(pos);
    } catch (const std::exception&) {
        return 0;
    }
}

struct JfHead {
    int id, no, tanggal, catatan, input, ubah;
    explicit JfHead(WorkArea& a)
        : id(a.fieldPos("ID")), no(a.fieldPos("NO")), tanggal(a.fieldPos("TANGGAL")), catatan(a.fieldPos("CATATAN")),
          input(a.fieldPos("INPUT_OLEH")), ubah(a.fieldPos("UBAH_OLEH")) {}
};

// With user 7 and no right to see all, a journal entered by 7 is visible when its last change is
// by 7 or by nobody (0), and hidden when it is by 9. A column the table lacks is not tested.
bool jf_user_sees(WorkArea& h, const JfHead& f, const JOURNALFINDRULES& r) {
    if (r.seeAll) return true;
    if (f.input > 0 && jf_number(h, f.input) != r.user) return false;
    if (f.ubah > 0) {
        const double by = jf_number(h, f.ubah);
        if (by > 0 && by != r.user) return false;
    }
    return true;
}

// Every line of the journal is on an allowed account (the lines area in its JURNAL_ID order).
bool jf_accounts_allowed(WorkArea& l, double id, const JOURNALFINDRULES& r) {
    // An empty list means no restriction. With a restriction in force, missing fields count as a
    // refusal, because the accounts cannot be checked.
    if (r.allowedAccounts.empty()) return true;
    const int jid = l.fieldPos("JURNAL_ID");
    const int acc = l.fieldPos("PERKIR_ID");
    if (jid <= 0 || acc <= 0) return false;
    // A journal without lines has no forbidden account and passes.
    if (!l.seek(FieldValue(id), false)) return true;
    for (; !l.eof() && l.getNumber(jid) == id; l.skip()) {
        const auto account = static_cast<long long>(l.getNumber(acc));
        if (std::find(r.allowedAccounts.begin(), r.allowedAccounts.end(), account) == r.allowedAccounts.end())
            return false;
    }
    return true;
}

}  // namespace journal_find_parts

using namespace journal_find_parts;

struct JOURNALFINDCURSORS::Open {
    JfCursor headers{"G_JURNAL.DU2"};
    JfCursor lines{"G_JURNEX.DU2"};
};

// Defined here and not in the header, because the unique_ptr needs the complete type Open to
// destroy it.
JOURNALFINDCURSORS::JOURNALFINDCURSORS() = default;
JOURNALFINDCURSORS::~JOURNALFINDCURSORS() = default;

bool JOURNALFINDCURSORS::ensure() {
    // One lost cursor replaces both. The new pair is opened before the old one is closed, which
    // works since each cursor has a random alias; area pointers fetched earlier are no longer
    // valid afterwards.
    if (!open_ || !open_->headers.area() || !open_->lines.area()) open_ = std::make_unique<Open>();
    return open_->headers.area() && open_->lines.area();
}

WorkArea* JOURNALFINDCURSORS::headers() { return ensure() ? open_->headers.area() : nullptr; }
WorkArea* JOURNALFINDCURSORS::lines() { return ensure() ? open_->lines.area() : nullptr; }

JOURNALFINDRULES JOURNALFINDRULESNOW() {
    JOURNALFINDRULES r;
    // Without a control record the scope stays 0, so the number search is not narrowed to a month.
    if (const DBKONTRO* k = dbkontro_current()) {
        r.scope = k->WNOSECARA;
        r.activeMonth = k->WAKTIFBULAN;
    }
    r.seeAll = JOURNALRIGHT(28);
    r.user = USERACTIVEGET();
    r.allowedAccounts = ALLOWEDACCOUNTSGET();
    return r;
}

std::vector<JOURNALHIT> JOURNALFIND(JOURNALFINDCURSORS& cursors, int mode, const std::string& text,
                                    const JOURNALFINDRULES& rules, const std::function<bool()>& goOn) {
    std::vector<JOURNALHIT> out;
    if (mode != JOURNALFINDNUMBER && mode != JOURNALFINDNOTE) return out;
    std::string typed = rt::upper(rt::rtrim(text));
    // The note tag keeps the first 50 characters of a note.
    if (mode == JOURNALFINDNOTE && typed.size() > 50) typed.resize(50);
    if (typed.empty()) return out;
    WorkArea* hp = cursors.headers();
    WorkArea* lp = cursors.lines();
    if (!hp || !lp) return out;
    WorkArea& h = *hp;
    WorkArea& l = *lp;
    const char* tag = mode == JOURNALFINDNUMBER ? "NO" : "CATATAN";
    if (!dbaccess::order_exists(h, tag) || !dbaccess::order_exists(l, "JURNAL_ID")) return out;
    kvset::set_order(h, tag);
    kvset::set_order(l, "JURNAL_ID");
    const JfHead f(h);
    // Takes in a note once its journal has passed the checks, so a hidden journal does not use up
    // the note of a visible one. The whole note is compared, not its first 50 characters.
    std::set<std::string> notes;
    // From the last key beginning with the text down to the first.
    h.seek(FieldValue(typed), true, true);
    // Each key sorts below the text, so the walk starts at the highest one and ends at once if
    // that does not match.
    if (h.eof()) h.goBottom();
    while (!h.eof() && !h.bof()) {
        std::string key = rt::upper(jf_text(h, mode == JOURNALFINDNUMBER ? f.no : f.catatan));
        if (mode == JOURNALFINDNOTE && key.size() > 50) key.resize(50);
        const std::string head = key.substr(0, typed.size());
        // Example with "JV1" typed: "JV2" lies above and is passed over, "JV10" matches, and "JV0"
        // lies below. As keys only fall from here on, nothing further can match.
        if (head < typed) break;
        if (head == typed) {
            if (goOn && !goOn()) break;
            bool keep = true;
            // With month 3 active and numbering per month or day, a journal of April is dropped,
            // and so is one without a date.
            if (mode == JOURNALFINDNUMBER && rules.scope != 0) {
                const Date d = f.tanggal > 0 ? h.getDate(f.tanggal) : Date();
                keep = !d.empty() && d.month() == rules.activeMonth;
            }
            if (keep) keep = jf_user_sees(h, f, rules);
            JOURNALHIT hit;
            if (keep) {
                hit.recno = h.recno();
                hit.id = jf_number(h, f.id);
                hit.no = jf_text(h, f.no);
                hit.tanggal = f.tanggal > 0 ? h.getDate(f.tanggal) : Date();
                hit.catatan = jf_text(h, f.catatan);
                keep = jf_accounts_allowed(l, hit.id, rules);
            }
            // One row per note: the first met is the latest journal with it.
            if (keep && mode == JOURNALFINDNOTE) keep = notes.insert(hit.catatan).second;
            if (keep) out.push_back(std::move(hit));
        }
        // Stops when the step back did not move the cursor, which would otherwise loop forever.
        const uint32_t here = h.recno();
        h.skip(-1);
        if (h.bof() || h.recno() == here) break;
    }
    return out;
}

bool JOURNALFINDMAYTAKE(JOURNALFINDCURSORS& cursors, uint32_t recno, const JOURNALFINDRULES& rules) {
    WorkArea* hp = cursors.headers();
    WorkArea* lp = cursors.lines();
    if (!hp || !lp || recno == 0 || recno > hp->lastRec()) return false;
    WorkArea& h = *hp;
    h.goTo(recno);
    if (h.eof() || h.deleted()) return false;
    const int del = h.fieldPos("TGL_HAPUS");
    // A filled deletion date counts as deleted even though the record itself is not marked.
    if (del > 0 && !h.getDate(del).empty()) return false;
    const JfHead f(h);
    if (jf_number(h, f.id) == 0) return false;
    if (!jf_user_sees(h, f, rules)) return false;
    if (!dbaccess::order_exists(*lp, "JURNAL_ID")) return false;
    kvset::set_order(*lp, "JURNAL_ID");
    return jf_accounts_allowed(*lp, jf_number(h, f.id), rules);
}
