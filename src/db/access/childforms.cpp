/*
 * Locks the child rows that carry a master record's ID, then changes or soft-deletes them as a
 * group, stamping user, date and time. Both classes follow one path: lock the rows of every child
 * table, ask the hooks, write, then commit and release table by table. DBCHILDMETHODS finds its
 * rows again through each work area's lock list, while TABLECHILD keeps the record numbers it
 * locked in a list per child. A refusal while locking or asking releases the locks before anything
 * is reset or deleted. After a successful run the master's own lock is still held, since the final
 * step covers the child tables only.
 */
#include "db/access/childforms.h"

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "util/globals.h"

namespace {

// Reads ID at the master's current position without selecting its area. A master that is not open,
// stands at end of file or has no ID field gives an empty value, which the caller seeks like any
// other key.
FieldValue master_id(const std::string& masterAlias) {
    WorkArea* m = WorkAreas::global().find(masterAlias);
    if (!m || m->eof()) return {};
    int p = m->fieldPos("ID");
    return p > 0 ? m->fieldGet(p) : FieldValue{};
}

// Walks the child rows of the master's ID, asking `pre` and locking each;
// the record numbers locked go to `out`. FALSE at the first refusal.
template <typename Pre>
bool lock_children(const OBJECT* owner, const std::string& masterAlias, const std::string& keyName,
                   const std::string& childAlias, Pre&& pre, std::vector<uint32_t>* out) {
    const FieldValue key = master_id(masterAlias);
    ALIASSELECT sel(childAlias);
    if (!sel.ok()) return false;
    WorkArea& a = *sel.area();
    // keyName serves twice, as the order to walk and as the field to compare. The loop relies on
    // that order to keep rows of one key adjacent: with keys 12, 12, 15 and master 12 it locks two
    // rows and stops at 15.
    VOSETORDER(keyName);
    VOSEEK(key, false, false);
    const int keyPos = a.fieldPos(keyName);
    // The comparison covers the value's type as well as its content, so a numeric 12 never equals
    // the text "12". No matching row, or no such field, ends the walk at once and counts as
    // success with nothing locked.
    while (!a.eof() && keyPos > 0 && a.fieldGet(keyPos) == key) {
        if (!pre(childAlias)) return false;
        // Also refuses a row that already carries a deletion date, and shows the box itself. Rows
        // locked before the refusal stay locked here; the caller has to release them.
        if (!CHECKRLOCK(owner, true)) return false;
        if (out) out->push_back(a.recno());
        VOSKIP(1);
    }
    return true;
}

void unlock_all(const std::string& alias) {
    ALIASSELECT sel(alias);
    if (sel.ok()) VOUNLOCKDB();
}

void unlock_master_record(const std::string& alias) {
    ALIASSELECT sel(alias);
    if (sel.ok() && !sel.area()->eof()) VOUNLOCKREC();
}

// Commits every named child table and releases its locks, also after a failed
// commit; FALSE when any commit failed.
bool commit_and_release(const std::vector<std::string>& childAliases) {
    bool saved = true;
    for (const std::string& c : childAliases) {
        if (c.empty()) continue;
        ALIASSELECT sel(c);
        if (!sel.ok()) continue;
        // A failed table does not stop the loop, so FALSE can mean that some tables were saved and
        // others were not.
        if (!VOCOMMITDB()) saved = false;
        VOUNLOCKDB();
    }
    return saved;
}

void stamp(WorkArea& a, const char* who, const char* date, const char* time, const Date& d, const std::string& t) {
    dbaccess::put_if(a, who, static_cast<double>(USERACTIVEGET()));
    dbaccess::put_if(a, date, d);
    dbaccess::put_if(a, time, t);
}

}  // namespace

bool DBCHILDMETHODS::DBCHILDLOCKEX(const std::string& masterAlias, const std::string& keyName,
                                   const std::string& childAlias) {
    return lock_children(DBCHILDOWNER(), masterAlias, keyName, childAlias,
                         [this](const std::string& c) { return DBCHILDLOCKEXPRE(c); }, nullptr);
}

bool DBCHILDMETHODS::DBCHILDLOCK(const std::string& masterAlias, const std::string& keyName,
                                 const std::vector<std::string>& childAliases) {
    std::vector<std::string> named;
    for (const std::string& c : childAliases) {
        if (c.empty()) continue;
        // Noted before the attempt, because a child that refuses at its third row still holds the
        // locks of its first two. Children after it were not reached and need no release.
        named.push_back(c);
        if (!DBCHILDLOCKEX(masterAlias, keyName, c)) {
            unlock_master_record(masterAlias);
            for (const std::string& n : named) unlock_all(n);
            return false;
        }
    }
    return true;
}

bool DBCHILDMETHODS::DBCHILDRESETEX(const std::string& childAlias, const Date& date, const std::string& time,
                                    const std::string& field, const FieldValue& value) {
    ALIASSELECT sel(childAlias);
    if (!sel.ok()) return false;
    WorkArea& a = *sel.area();
    // The area's locks are the work list, so this must run after DBCHILDLOCK and before the locks
    // are released.
    const std::vector<uint32_t> locked = a.lockList();
    for (uint32_t r : locked) {
        if (!VOGOTO(r, true)) continue;
        if (a.fieldPos(field) > 0) VOFIELDPUT(field, value);
        stamp(a, "UBAH_OLEH", "TGL_UBAH", "JAM_UBAH", date, time);
    }
    return true;
}

bool DBCHILDMETHODS::DBCHILDRESET(const std::string& masterAlias, const std::string& keyName,
                                  const std::string& field, const FieldValue& value,
                                  const std::vector<std::string>& childAliases) {
    if (!DBCHILDLOCK(masterAlias, keyName, childAliases)) return false;
    // Taken once, after locking, so every row of every child gets the same stamp.
    const Date date = dbaccess::today();
    const std::string time = TIME24();
    for (const std::string& c : childAliases)
        if (!c.empty()) DBCHILDRESETEX(c, date, time, field, value);
    return commit_and_release(childAliases);
}

bool DBCHILDMETHODS::DBCHILDCLEAREX(const std::string& childAlias, const Date& date, const std::string& time) {
    ALIASSELECT sel(childAlias);
    if (!sel.ok()) return false;
    WorkArea& a = *sel.area();
    const std::vector<uint32_t> locked = a.lockList();
    for (uint32_t r : locked) {
        if (!VOGOTO(r, true)) continue;
        // Runs before the deletion and the stamp, so the hook still finds the row as it was
        // locked.
        DBCHILDCLEAREXEX(childAlias);
        VODELETEEX();
        stamp(a, "HAPUS_OLEH", "TGL_HAPUS", "JAM_HAPUS", date, time);
    }
    return true;
}

bool DBCHILDMETHODS::DBCHILDCLEAR(const std::string& masterAlias, const std::string& keyName,
                                  const std::vector<std::string>& childAliases) {
    if (!DBCHILDLOCK(masterAlias, keyName, childAliases)) return false;
    const Date date = dbaccess::today();
    const std::string time = TIME24();
    for (const std::string& c : childAliases) {
        if (c.empty()) continue;
        ALIASSELECT sel(c);
        if (!sel.ok()) continue;
        // First pass: every locked row of every child is asked before any is deleted, so a veto on
        // the last row of the last child leaves them all undeleted.
        const std::vector<uint32_t> locked = sel.area()->lockList();
        for (uint32_t r : locked) {
            VOGOTO(r, true);
            std::optional<bool> ok = DBCHILDCLEARPRE(c);
            if (!ok) break;  // the window has no such method
            if (!*ok) {
                unlock_all(masterAlias);
                for (const std::string& n : childAliases)
                    if (!n.empty()) unlock_all(n);
                return false;
            }
        }
    }
    for (const std::string& c : childAliases)
        if (!c.empty()) DBCHILDCLEAREX(c, date, time);
    return commit_and_release(childAliases);
}

// ---------------------------------------------------------------------------

void TABLECHILD::ADDTABLECHILD(const std::string& alias) {
    if (alias.empty()) return;
    // children_ and locked_ grow together: index i means the same child in both.
    children_.push_back(alias);
    locked_.emplace_back();
}

bool TABLECHILD::TABLECHILDLOCKEX(size_t i) {
    if (i >= children_.size()) return false;
    std::vector<uint32_t> got;
    const bool ok = lock_children(
        owner_, master_, order_, children_[i],
        [this](const std::string& c) {
            // A hook that gives no answer counts as consent; only an explicit FALSE stops the
            // walk.
            std::optional<bool> r = TABLECHILDLOCKPRE(c);
            return !r || *r;
        },
        &got);
    // The list is replaced only after a complete walk, so it is to be used only once
    // TABLECHILDLOCK has returned TRUE.
    if (ok) locked_[i] = got;
    return ok;
}

// Releases every lock in the master's area, not just its current record as DBCHILDLOCK does. The
// lists in locked_ keep their numbers, so they no longer prove a lock afterwards.
bool TABLECHILD::TABLEUNLOCKALL() {
    unlock_all(master_);
    for (const std::string& c : children_) unlock_all(c);
    return true;
}

bool TABLECHILD::TABLECHILDLOCK() {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!TABLECHILDLOCKEX(i)) {
            TABLEUNLOCKALL();
            return false;
        }
    }
    return true;
}

bool TABLECHILD::TABLECHILDCLEAREX(size_t i, const Date& date, const std::string& time) {
    if (i >= children_.size()) return false;
    ALIASSELECT sel(children_[i]);
    if (!sel.ok()) return false;
    for (uint32_t r : locked_[i]) {
        if (!VOGOTO(r, true)) continue;
        TABLECHILDCLEAREXEX(children_[i]);
        VODELETEEX();
        stamp(*sel.area(), "HAPUS_OLEH", "TGL_HAPUS", "JAM_HAPUS", date, time);
    }
    return true;
}

bool TABLECHILD::TABLECHILDCLEAR() {
    if (!TABLECHILDLOCK()) return false;
    const Date date = dbaccess::today();
    const std::string time = TIME24();
    for (size_t i = 0; i < children_.size(); ++i) {
        ALIASSELECT sel(children_[i]);
        for (uint32_t r : locked_[i]) {
            VOGOTO(r, true);
            std::optional<bool> ok = TABLECHILDCLEARPRE(children_[i]);
            // No answer lets the row pass and the next one is still asked, whereas DBCHILDCLEAR
            // stops asking for that child.
            if (ok && !*ok) {
                TABLEUNLOCKALL();
                return false;
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) TABLECHILDCLEAREX(i, date, time);
    return commit_and_release(children_);
}

bool TABLECHILD::TABLECHILDRESETEX(size_t i, const Date& date, const std::string& time, const std::string& field,
                                   const FieldValue& value) {
    if (i >= children_.size()) return false;
    ALIASSELECT sel(children_[i]);
    if (!sel.ok()) return false;
    for (uint32_t r : locked_[i]) {
        if (!VOGOTO(r, true)) continue;
        // A child without this field keeps its data but still gets the change stamp.
        if (sel.area()->fieldPos(field) > 0) VOFIELDPUT(field, value);
        stamp(*sel.area(), "UBAH_OLEH", "TGL_UBAH", "JAM_UBAH", date, time);
    }
    return true;
}

bool TABLECHILD::TABLECHILDRESET(const std::string& field, const FieldValue& value) {
    if (!TABLECHILDLOCK()) return false;
    const Date date = dbaccess::today();
    const std::string time = TIME24();
    for (size_t i = 0; i < children_.size(); ++i) TABLECHILDRESETEX(i, date, time, field, value);
    return commit_and_release(children_);
}
