/*
 * Keeps alias names instead of work area pointers and looks each area up again in
 * WorkAreas::global() at each call. RECORDTABLE takes an alias that is not open as record 0, while
 * DBRECCOPY::DOCOPY throws for one. The field pairs are settled once in the constructor, and each
 * DOCOPY runs that same list.
 */
#include "db/maintenance/dbreccopy.h"

#include <algorithm>
#include <cctype>

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/tables/workarea.h"
#include "platform/runtime/text_case.h"

namespace {

WorkArea* areaOf(const std::string& alias) { return WorkAreas::global().find(rt::ascii_upper(alias)); }

WorkArea& needArea(const std::string& alias) {
    WorkArea* a = areaOf(alias);
    if (a == nullptr) throw DbfError(alias, "alias " + alias + " is not open", "alias " + alias + " tidak terbuka");
    return *a;
}

int needField(WorkArea& a, const std::string& name) {
    const int pos = a.fieldPos(name);
    if (pos == 0)
        throw DbfError(a.table().path(), "field " + name + " not found in " + a.alias(),
                       "field " + name + " tidak ada di " + a.alias());
    return pos;
}

}  // namespace

RECORDTABLE::RECORDTABLE(std::string alias, bool seekFailed) : alias_(std::move(alias)) {
    if (seekFailed)
        SEEKFAILED();
    else
        LOADRECORD();
}

void RECORDTABLE::LOADRECORD() {
    WorkArea* a = areaOf(alias_);
    recno_ = a != nullptr ? a->recno() : 0;
    bof_ = a != nullptr && a->bof();
    eof_ = a != nullptr && a->eof();
}

void RECORDTABLE::SEEKFAILED() {
    // VOSEEKFAILED takes no alias, so the area is selected first; if that fails, the position is
    // left alone and just the stored values are refreshed.
    ALIASSELECT in(rt::ascii_upper(alias_));
    if (in.ok()) VOSEEKFAILED();
    LOADRECORD();
}

void RECORDTABLE::VALIDATERECORD() {
    if (recno_ == 0) return;
    WorkArea* a = areaOf(alias_);
    if (a != nullptr && a->recno() != recno_) a->goTo(recno_);
}

DBRECCOPY::DBRECCOPY(std::string targetAlias, std::string sourceAlias,
                     const std::optional<std::vector<std::string>>& exclude, const std::vector<DBFIELDPAIR>& extra,
                     bool automatic)
    : target_(std::move(targetAlias)), source_(std::move(sourceAlias)) {
    WorkArea* src = areaOf(source_);
    WorkArea* tgt = areaOf(target_);
    if (automatic && src != nullptr && tgt != nullptr) {
        for (const DbfField& f : src->table().fields()) {
            const std::string name = rt::ascii_upper(f.name);
            // The list is compared with the upper-cased name, so an entry in lower case excludes
            // nothing.
            if (exclude && std::find(exclude->begin(), exclude->end(), name) != exclude->end()) continue;
            if (tgt->fieldPos(name) == 0) continue;
            pairs_.emplace_back(name, name);
        }
    }
    for (const auto& p : extra) pairs_.push_back(p);
}

void DBRECCOPY::DOCOPY() {
    // Without pairs the areas are not even looked up, so a closed alias does not throw here.
    if (pairs_.empty()) return;
    WorkArea& src = needArea(source_);
    WorkArea& tgt = needArea(target_);
    for (const auto& [from, to] : pairs_) {
        const int s = needField(src, from);
        const int t = needField(tgt, to);
        // A throw at a later pair leaves the earlier fields already written.
        tgt.fieldPut(t, src.fieldGet(s));
    }
}
