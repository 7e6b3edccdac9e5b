/*
 * Locks the child rows sharing a master record's key, down through nested child lists, then marks
 * them deleted under one date and time, with or without the master. Locking finishes before
 * marking starts: lock_level fills a list of aliases and record numbers, delete_children works
 * through it, and the unlock functions release from it. The areas' current record positions are
 * shared state, because keys are read and master locks released there.
 */
#include "db/access/masterchild.h"

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"

namespace {

// Reads from the alias's current record without selecting its area. An alias not found, an area at
// end of file or an unknown field gives an empty value.
FieldValue master_value(const std::string& masterAlias, const std::string& field) {
    WorkArea* m = WorkAreas::global().find(masterAlias);
    if (!m || m->eof()) return {};
    int p = m->fieldPos(field);
    return p > 0 ? m->fieldGet(p) : FieldValue{};
}

// Calls itself for a locked row with children of its own, that row acting as master. If A has rows
// 4 and 7, and only 4 has rows 10 and 11 in B, the list ends as A {4, 7}, B {10, 11}, B {}: an
// alias gets one entry per visit.
bool lock_level(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                const std::string& keyName, const std::vector<DBCHILD>& children, DBLOCKEDRECORDS& list,
                bool say) {
    for (const DBCHILD& child : children) {
        list.emplace_back(child.alias, std::vector<uint32_t>{});
        // An index, not a reference: deeper calls append to the same list and may move its
        // elements.
        const size_t entry = list.size() - 1;
        const FieldValue key = master_value(masterAlias, masterField);
        ALIASSELECT sel(child.alias);
        if (!sel.ok()) {
            DBCHILDHAPUSUNLOCK(masterAlias, list);
            return false;
        }
        WorkArea& a = *sel.area();
        VOSETORDER(keyName);
        VOSEEK(key, false, false);
        const int keyPos = a.fieldPos(keyName);
        // The order keeps equal keys together, so the walk ends at the first row with another key.
        while (!a.eof() && keyPos > 0 && a.fieldGet(keyPos) == key) {
            if (!CHECKRLOCK(owner, say)) {
                DBCHILDHAPUSUNLOCK(masterAlias, list);
                return false;
            }
            if (!child.children.empty()) {
                // The current row is locked but not yet listed. A failing deeper call releases it
                // as its own master, which the list alone would miss.
                if (!lock_level(owner, child.alias, child.field, child.key, child.children, list, say)) {
                    DBCHILDHAPUSUNLOCK(masterAlias, list);
                    return false;
                }
            }
            list[entry].second.push_back(a.recno());
            VOSKIP(1);
        }
    }
    return true;
}

// The caller locked the master; a caller retrying after a refusal no longer
// holds it (the refusal released it), so it is taken again before anything
// is stamped.
bool hold_master(const OBJECT* owner, const std::string& masterAlias) {
    ALIASSELECT sel(masterAlias);
    if (!sel.ok() || sel.area()->eof()) return false;
    WorkArea& m = *sel.area();
    // A table opened unshared or locked as a whole needs no record lock, and a lock already held
    // is kept.
    if (!m.table().shared() || m.fileLocked() || m.recordLocked(m.recno())) return true;
    return CHECKRLOCK(owner, true);
}

// A failing record does not stop the rest; it only turns the result FALSE. Rows of one entry are
// committed together, after the last is marked.
bool delete_children(const DBLOCKEDRECORDS& list, const Date& date, const std::string& time) {
    bool ok = true;
    for (const auto& [alias, records] : list) {
        ALIASSELECT sel(alias);
        if (!sel.ok()) continue;
        for (uint32_t r : records) {
            if (!VOGOTO(r, true)) {
                ok = false;
                continue;
            }
            if (!DBDELETEMARK(date, time, -999)) ok = false;
        }
        if (!VOCOMMITDB()) ok = false;
    }
    return ok;
}

bool hapus(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
           const std::string& keyName, const std::vector<DBCHILD>& children, const Date& dateIn,
           const std::string& timeIn, bool withMaster) {
    Date date = dateIn;
    std::string time = timeIn;
    // An empty date discards the given time too, so today's date is not paired with a caller's
    // time.
    if (date.empty()) {
        date = dbaccess::today();
        time = TIME24();
    }
    if (!hold_master(owner, masterAlias)) return false;
    DBLOCKEDRECORDS list;
    if (!DBCHILDLOCKREC(owner, masterAlias, masterField, keyName, children, &list)) return false;
    bool ok = delete_children(list, date, time);
    // The master is marked last, and only after delete_children reported success.
    if (withMaster && ok) {
        ALIASSELECT sel(masterAlias);
        ok = DBDELETEMARK(date, time, -999) && VOCOMMITDB();
    }
    if (withMaster)
        DBCHILDHAPUSUNLOCK(masterAlias, list);
    else
        DBCHILDHAPUSUNLOCK2(masterAlias, list);
    return ok;
}

}  // namespace

bool DBCHILDLOCKREC(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                    const std::string& keyName, const std::vector<DBCHILD>& children, DBLOCKEDRECORDS* locked,
                    bool say) {
    // Even a caller that wants no list needs one here, since a refusal releases through it. A
    // passed list is not cleared first: entries already in it are released too.
    DBLOCKEDRECORDS local;
    DBLOCKEDRECORDS& list = locked ? *locked : local;
    return lock_level(owner, masterAlias, masterField, keyName, children, list, say);
}

bool DBCHILDHAPUSUNLOCK(const std::string& masterAlias, const DBLOCKEDRECORDS& locked) {
    {
        ALIASSELECT sel(masterAlias);
        if (sel.ok() && !sel.area()->eof()) VOUNLOCKREC();
    }
    return DBCHILDHAPUSUNLOCK2(masterAlias, locked);
}

bool DBCHILDHAPUSUNLOCK2(const std::string&, const DBLOCKEDRECORDS& locked) {
    for (const auto& [alias, records] : locked) {
        WorkArea* a = WorkAreas::global().find(alias);
        if (!a) continue;
        for (uint32_t r : records) {
            try {
                // A record that cannot be unlocked must not keep the remaining ones locked.
                a->unlockRecord(r);
            } catch (const std::exception&) {
            }
        }
    }
    return true;
}

bool DBCHILDHAPUSEX(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                    const std::string& keyName, const std::vector<DBCHILD>& children, const Date& date,
                    const std::string& time) {
    return hapus(owner, masterAlias, masterField, keyName, children, date, time, true);
}

bool DBCHILDHAPUS(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                  const std::string& keyName, const std::vector<DBCHILD>& children) {
    return DBCHILDHAPUSEX(owner, masterAlias, masterField, keyName, children, dbaccess::today(), TIME24());
}

bool DBCHILDHAPUS2EX(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                     const std::string& keyName, const std::vector<DBCHILD>& children, const Date& date,
                     const std::string& time) {
    return hapus(owner, masterAlias, masterField, keyName, children, date, time, false);
}

bool DBCHILDHAPUS2(const OBJECT* owner, const std::string& masterAlias, const std::string& masterField,
                   const std::string& keyName, const std::vector<DBCHILD>& children) {
    return DBCHILDHAPUS2EX(owner, masterAlias, masterField, keyName, children, dbaccess::today(), TIME24());
}
