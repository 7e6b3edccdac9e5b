/*
 * Carries data between table records and list-view rows. One direction fills an item with the
 * audit values of the current record, driven by a table that pairs an item value with a field and
 * a way of reading it. The other gathers one value from the chosen rows, and with an alias it
 * first makes each row's record current so that it can be checked or locked. Both work on shared
 * work areas, so the current record of the area must be the wanted one before a fill and may have
 * moved after a gathering.
 */
#include "gui/list/listview_db.h"

#include <QApplication>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/seek.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "platform/gui/waitpointer.h"

namespace {

// Decides both how LVI_FILLDBSECURE reads a field and which default replaces it.
enum class Kind { Number, User, Date, Time };

struct AuditValue {
    const char* name;
    const char* field;
    Kind kind;
};

// Item name and field name can differ: the value CETAK_OLEH2 comes from the field CETA2_OLEH.
constexpr AuditValue kAudit[] = {
    {"IMPORTID", "IMP_ID", Kind::Number},      {"CETAK_OLEH", "CETAK_OLEH", Kind::User},
    {"CETAK_OLEH2", "CETA2_OLEH", Kind::User}, {"KONF_OLEH", "KONF_OLEH", Kind::User},
    {"IMPORTOLEH", "IMP_OLEH", Kind::User},    {"EXPORTOLEH", "EXP_OLEH", Kind::User},
    {"INPUT_OLEH", "INPUT_OLEH", Kind::User},  {"UBAH_OLEH", "UBAH_OLEH", Kind::User},
    {"HAPUS_OLEH", "HAPUS_OLEH", Kind::User},  {"TGL_CETAK", "CETAK_TGL", Kind::Date},
    {"TGL_CETAK2", "CETA2_TGL", Kind::Date},   {"TGL_KONF", "KONF_TGL", Kind::Date},
    {"IMPORTTGL", "IMP_TGL", Kind::Date},      {"EXPORTTGL", "EXP_TGL", Kind::Date},
    {"TGL_INPUT", "TGL_INPUT", Kind::Date},    {"TGL_UBAH", "TGL_UBAH", Kind::Date},
    {"TGL_HAPUS", "TGL_HAPUS", Kind::Date},    {"JAM_CETAK", "CETAK_JAM", Kind::Time},
    {"JAM_CETAK2", "CETA2_JAM", Kind::Time},   {"JAM_KONF", "KONF_JAM", Kind::Time},
    {"IMPORTJAM", "IMP_JAM", Kind::Time},      {"EXPORTJAM", "EXP_JAM", Kind::Time},
    {"JAM_INPUT", "JAM_INPUT", Kind::Time},    {"JAM_UBAH", "JAM_UBAH", Kind::Time},
    {"JAM_HAPUS", "JAM_HAPUS", Kind::Time},
};

// User and Time share the last case, a single space, so a text value without a source is still
// text.
Value default_of(Kind k) {
    switch (k) {
    case Kind::Number: return Value(0);
    case Kind::Date: return Value(Date());
    default: return Value(" ");
    }
}

// A row as the record moves see it.
class ItemValues : public LVROWVALUES {
public:
    explicit ItemValues(const LISTVIEWITEM& item) : item_(item) {}
    // A value held as a number is passed on unchanged; one of another type goes through the item's
    // own number reading, with 0 as the fallback.
    double LVROWVALUE(const std::string& key) const override {
        const Value v = item_.GETVALUE(key);
        return v.is_number() ? v.number() : static_cast<double>(item_.number(key, 0));
    }

private:
    // A reference, so the item must outlive this object; RETURNALLSELECTED creates both within one
    // pass of its loop.
    const LISTVIEWITEM& item_;
};

}  // namespace

bool LVI_FILLDBSECURE(LISTVIEWITEM& item, const std::string& alias, bool markMissingEntryUser) {
    WorkArea* area = alias.empty() ? nullptr : WorkAreas::global().find(alias);
    for (const AuditValue& a : kAudit) {
        // Tested per field, so a table with some of the fields still fills those and gets defaults
        // for the rest.
        if (!area || dbaccess::field_pos(*area, a.field) <= 0) {
            item.SETVALUE(a.name, default_of(a.kind));
            continue;
        }
        switch (a.kind) {
        case Kind::Number: item.SETVALUE(a.name, dbaccess::number_of(*area, a.field)); break;
        case Kind::Date: item.SETVALUE(a.name, dbaccess::date_of(*area, a.field)); break;
        case Kind::Time: item.SETVALUE(a.name, dbaccess::text_of(*area, a.field)); break;
        case Kind::User: {
            const bool notFound = markMissingEntryUser && std::string(a.name) == "INPUT_OLEH";
            item.SETVALUE(a.name, GETUSER(alias, a.field, "USER", notFound));
            break;
        }
        }
    }
    return true;
}

std::vector<Value> RETURNALLSELECTED(LISTVIEW& lv, const ReturnSelectedOptions& o) {
    WaitPointer wait;
    std::vector<Value> result;
    std::vector<int> rows;
    if (o.all || (o.checked && lv.CHECKBOXES())) {
        for (int r = 1; r <= lv.ITEMCOUNT(); ++r)
            if (o.all || lv.ISCHECKED(r)) rows.push_back(r);
    }
    // Also reached when the list has check boxes but none is ticked: the selection then decides.
    if (rows.empty() && o.selected) rows = lv.selected_rows();
    for (int r : rows) {
        auto item = lv.GETITEMATTRIBUTES(r);
        if (!item) continue;
        if (!o.alias.empty()) {
            ALIASSELECT sel(o.alias);
            ItemValues values(*item);
            if (!sel.ok() || !VOGOTOLV(lv.OWNER(), &values, false)) continue;
            // Locking is all or nothing: one failure drops the values already gathered, so a
            // caller does not work on a partly locked set.
            if (o.lock && !CHECKRLOCK(lv.OWNER(), true)) {
                VOUNLOCKDB();
                return {};
            }
        }
        if (o.ownerTest && !o.ownerTest(*item)) continue;
        result.push_back(o.key == "LISTVIEWITEMINDEX" ? Value(r) : item->GETVALUE(o.key));
    }
    return result;
}
