/*
 * Lets a caller move through a table that other code may have open. A look borrows the open area
 * and leaves a CURSPOT to restore its position, or opens the file under a random alias that its
 * destructor closes. Callers must tell two failures apart: missing() for a table neither found nor
 * open, and a null area() without it for one that cannot be read.
 */
#include "ledger/currency/currency_look.h"

#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"

CURSPOT::CURSPOT(const std::string& alias) : alias_(alias) {
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a) return;
    open_ = true;
    order_ = a->orderName();
    recno_ = a->recno();
    eof_ = a->eof();
}

CURSPOT::~CURSPOT() {
    if (!open_) return;
    WorkArea* a = WorkAreas::global().find(alias_);
    if (!a) return;
    try {
        dbaccess::order_set(*a, order_);
        // End of file is restored by going one past the last record, so to 11 in a table of 10.
        if (eof_ || recno_ == 0)
            a->goTo(a->lastRec() + 1);
        else
            a->goTo(recno_);
    } catch (const std::exception&) {
    }
}

CURLOOK::CURLOOK(const std::string& alias, const std::string& file, bool ownCursor) : alias_(alias) {
    if (!ownCursor && kvset::area(alias_)) {
        spot_ = std::make_unique<CURSPOT>(alias_);
        return;
    }
    const std::string folder = kvset::tables_folder();
    if (!DBFILEEXISTS(folder, file)) {
        missing_ = !kvset::area(alias_);
        if (!missing_) {
            // Open under its name but not found by the folder's file test: read it there.
            spot_ = std::make_unique<CURSPOT>(alias_);
        }
        return;
    }
    own_ = GETRANDOMALIAS();
    // The mark "?" makes area() return null and leaves the destructor nothing to close.
    if (!kvset::open(DBFOLDERFILE(folder, file), own_, true, true)) own_.assign(1, '?');  // a char: GCC 12 misreads a literal's copy here (-Wrestrict)
}

CURLOOK::~CURLOOK() {
    spot_.reset();
    if (!own_.empty() && own_ != "?") rt::quietly("closing a currency look-up", [&] { VOCLOSEAREA(own_); });
}

WorkArea* CURLOOK::area() const {
    if (own_ == "?") return nullptr;
    return kvset::area(alias());
}
