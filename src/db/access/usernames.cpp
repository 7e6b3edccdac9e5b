/*
 * Turns user IDs into names for display and builds the rows of user pick lists. Lookups go through
 * GETUSEREX, which selects the users table, finds the row by index or by reading on, and answers
 * with a placeholder text instead of an error. Two scope objects undo the changes on every return
 * path: ALIASSELECT the selected area, SecuriState the table's own state.
 */
#include "db/access/usernames.h"

#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "util/globals.h"
#include "util/numbers.h"
#include "platform/runtime/text_case.h"

namespace {

// Remembers the users table's order, row and the deleted-rows setting, shows
// deleted rows, and puts everything back at the end.
class SecuriState {
public:
    // The deleted-rows setting belongs to all work areas, not just this one, so it must not stay
    // changed after the lookup. Row 0 stands for an area that was at its end.
    explicit SecuriState(WorkArea& a)
        : area_(a), order_(a.orderName()), recno_(a.eof() ? 0 : a.recno()),
          hidden_(WorkAreas::global().deletedHidden()) {
        WorkAreas::global().setDeletedHidden(false);
    }
    // The order goes back before the row. The setting is restored outside the try, so a failed
    // move cannot leave deleted rows showing everywhere.
    ~SecuriState() {
        try {
            if (order_.empty() || !dbaccess::order_set(area_, order_)) dbaccess::order_set(area_, 0);
            area_.goTo(recno_);
        } catch (...) {
        }
        WorkAreas::global().setDeletedHidden(hidden_);
    }

private:
    WorkArea& area_;
    std::string order_;
    uint32_t recno_;
    bool hidden_;
};

}  // namespace

std::string GETUSEREX(double userId, const std::string& which, bool notFound) {
    if (userId == -1) return "System";
    const std::string alias = ALIASSECURIGET();
    WorkArea* a = alias.empty() ? nullptr : WorkAreas::global().find(alias);
    if (!a) return "User ID: " + dbaccess::id_text(userId);
    ALIASSELECT sel(alias);
    SecuriState keep(*a);
    bool found = false;
    // ID_ALL is preferred because it also holds deleted rows, so a deleted user's name can still
    // be shown.
    const bool ordered = dbaccess::order_exists(*a, "ID_ALL") ? dbaccess::order_set(*a, "ID_ALL")
                                                                : dbaccess::order_set(*a, "ID");
    if (ordered) {
        try {
            a->goTop();
            found = a->seek(FieldValue(userId), false, false);
        } catch (const std::exception&) {
            found = false;
        }
    } else {
        // no index: look the row up in record order
        try {
            for (a->goTop(); !a->eof(); a->skip(1))
                if (dbaccess::number_of(*a, "ID") == userId) {
                    found = true;
                    break;
                }
        } catch (const std::exception&) {
            found = false;
        }
    }
    if (!found) return notFound ? "###" : "...";
    // Only these two fields can be read through here. The check comes after the search, so an ID
    // without a row gives the placeholder whatever `which` says.
    if (which != "USER" && which != "PEMILIK")
        return "### Error the value of the variable 'symRetType' in Get_Securi() FUNCTION ###";
    return rt::rtrim(dbaccess::text_of(*a, which));
}

std::string GETUSER(const std::string& alias, const std::string& fieldOrNumber, const std::string& which,
                    bool notFound) {
    // Without an alias the text is the ID itself: "-1" gives "System". With an alias that is not
    // open, ID 0 is looked up.
    if (alias.empty()) return GETUSEREX(VOVAL(fieldOrNumber), which, notFound);
    WorkArea* a = WorkAreas::global().find(alias);
    double id = a ? dbaccess::number_of(*a, fieldOrNumber) : 0;
    return GETUSEREX(id, which, notFound);
}

std::string GETUSERACTIVE() { return GETUSEREX(USERACTIVEGET(), "USER", true); }

std::vector<std::pair<std::string, double>> LIST_USER(bool withSystem, bool withDeleted, bool dash) {
    std::vector<std::pair<std::string, double>> rows;
    if (withSystem) rows.emplace_back("System", -1);
    rows.emplace_back(dash ? "---" : "###", 0);
    const std::string alias = ALIASSECURIGET();
    WorkArea* a = alias.empty() ? nullptr : WorkAreas::global().find(alias);
    if (!a) return rows;
    ALIASSELECT sel(alias);
    SecuriState keep(*a);
    if (!dbaccess::order_set(*a, "ID")) dbaccess::order_set(*a, 0);
    try {
        for (a->goTop(); !a->eof(); a->skip(1)) {
            // SecuriState has deleted rows showing, so they must be left out here.
            if (a->deleted() && !withDeleted) continue;
            rows.emplace_back(dbaccess::text_of(*a, "USER"), dbaccess::number_of(*a, "ID"));
        }
    } catch (const std::exception&) {
    }
    return rows;
}
