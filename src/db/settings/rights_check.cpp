/*
 * Answers whether a rights string grants one position, or at least one of several, and shows a
 * refusal box on request; the USER functions apply the same tests to the string stored by
 * USERRIGHTSSET.
 */
#include "db/settings/rights_check.h"

#include "db/settings/period.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

void rights_refuse(const OBJECT* owner) {
    BOXERROR(owner, LANGUAGEGET() == 2 ? "You are not authorized to access this item !"
                                       : "Anda tidak punya hak untuk akses item ini !");
}

// Positions count from 1, so position 1 reads index 0. Zero, negative or past-the-end positions
// are refused, so an empty rights string grants nothing.
bool rights_granted(const std::string& rights, int position) {
    return position >= 1 && static_cast<size_t>(position) <= rights.size() && rights[size_t(position - 1)] == '1';
}

}  // namespace

bool CHECKSECURITY(const OBJECT* owner, const std::string& rights, int position, bool showMessage) {
    if (rights_granted(rights, position)) return true;
    if (showMessage) rights_refuse(owner);
    return false;
}

bool CHECKSECURITYEX(const OBJECT* owner, const std::string& rights, const std::vector<int>& positions,
                     bool showMessage) {
    // One granted position is enough; an empty list grants nothing and counts as a refusal.
    for (int p : positions)
        if (rights_granted(rights, p)) return true;
    if (showMessage) rights_refuse(owner);
    return false;
}

bool USERHASRIGHT(const OBJECT* owner, int position, bool showMessage) {
    return CHECKSECURITY(owner, USERRIGHTSGET(), position, showMessage);
}

bool USERHASANYRIGHT(const OBJECT* owner, const std::vector<int>& positions, bool showMessage) {
    return CHECKSECURITYEX(owner, USERRIGHTSGET(), positions, showMessage);
}
