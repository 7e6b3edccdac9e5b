/*
 * Builds one tag or several into an index file from a work area, shows the progress, and turns a
 * failure into an error box and FALSE. The entry by alias selects that area, hands over to the
 * single-tag build for the current area, and then selects the former one. Each build runs inside a
 * display object whose callback updates the controls; the display is gone before the result is
 * judged. The filter condition is set as the error remark during a build and cleared when the
 * result is judged.
 */
#include "db/maintenance/dbcreateorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <cctype>
#include <memory>

#include "db/access/workareas.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "platform/runtime/text_case.h"

// 0 means no progress display. 100 records give 0, 101 give 10, 10000 give 1000, 10001 give 100,
// 100000 give 1000 and 100001 give 100. The larger limit must be tested first, or the 10000 branch
// would catch those tables too.
uint32_t INDEXPROGRESSSTEP(uint32_t records) {
    if (records <= 100) return 0;
    if (records > 100000) return records / 1000;
    if (records > 10000) return records / 100;
    return records / 10;
}

// Any of the controls and the owner may be null; what is missing is simply not updated. The answer
// is TRUE in all cases.
bool MYINDEXPROGRESS(OBJECT* owner, DBTEXTVIEW* countText, DBBARVIEW* bar, const std::string& /*indexPath*/,
                     uint32_t recno, uint32_t total) {
    if (countText != nullptr)
        countText->CAPTION("Record : " + std::to_string(recno) + " / " + std::to_string(total));
    // The product is taken in 64 bits: record 50000000 times 100 is 5000000000, more than 32 bits
    // hold. An empty total gives 0 instead of a division by zero.
    if (bar != nullptr) bar->POSITION(total == 0 ? 0 : static_cast<int>(uint64_t(recno) * 100 / total));
    if (auto* w = dynamic_cast<WININDEXESVIEW*>(owner)) {
        if (DBTEXTVIEW* info = w->ODCELAPSEDINFO()) info->CAPTION(DBELAPTIME(w->STARTTIME(), DBTIME24()));
    }
    // This runs inside the build's callback, so the index is still being built while events are
    // processed.
    DBPROCESSEVENTS();
    return true;
}

namespace {

// The progress display of an index build of `records` records: from 100 records on,
// the caller's controls when it gives a tag-and-key control (its window's caption then
// names the file), else a progress box of the build's own, closed when the build ends.
class BuildDisplay {
public:
    // The caller's controls are used only when both owner and tagText are given. Otherwise the
    // box's controls replace countText and bar as well, even if the caller passed them.
    BuildDisplay(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar, uint32_t records,
                 const std::string& indexPath)
        : owner_(owner), progressOwner_(owner), tagView_(tagText), countText_(countText), bar_(bar),
          step_(INDEXPROGRESSSTEP(records)), path_(indexPath) {
        if (step_ == 0) return;
        const std::string caption = "Create file : " + rt::ascii_lower(indexPath);
        if (owner != nullptr && tagText != nullptr) {
            if (auto* c = dynamic_cast<DBCAPTIONVIEW*>(owner)) c->CAPTION(caption);
            return;
        }
        box_ = DBPROCESSBOXCREATE(owner);
        box_->CAPTION(caption);
        box_->SHOW();
        // These pointers lead into the box, so they are valid only as long as box_ lives.
        progressOwner_ = box_.get();
        tagView_ = &box_->INFO1();
        countText_ = &box_->INFO2();
        bar_ = &box_->PROGRESSBAR();
    }
    ~BuildDisplay() {
        if (box_) box_->ENDDIALOG();
    }
    BuildDisplay(const BuildDisplay&) = delete;
    BuildDisplay& operator=(const BuildDisplay&) = delete;

    uint32_t step() const { return step_; }
    // A tag begun: its tag and key shown, or (without progress) the time elapsed in
    // the index-creation window.
    void announce(const std::string& tag, const std::string& key) {
        if (step_ > 0) {
            if (tagView_ != nullptr) tagView_->CAPTION(tag + ",  " + key);
        } else if (auto* w = dynamic_cast<WININDEXESVIEW*>(owner_)) {
            if (DBTEXTVIEW* t = w->ODCELAPSEDTIME()) t->CAPTION("Elapsed Time: " + DBELAPTIME(w->STARTTIME(), DBTIME24()));
        }
    }
    // The callback keeps a pointer to this object and must not be called after the display has
    // ended. With step 0 an empty callback is returned.
    CdxProgress progress() {
        if (step_ == 0) return {};
        return [this](uint32_t done, uint32_t total) {
            MYINDEXPROGRESS(progressOwner_, countText_, bar_, path_, done, total);
        };
    }

private:
    OBJECT* owner_;
    OBJECT* progressOwner_;
    DBTEXTVIEW* tagView_;
    DBTEXTVIEW* countText_;
    DBBARVIEW* bar_;
    uint32_t step_;
    std::string path_;
    std::unique_ptr<DBPROCESSBOX> box_;
};

// TRUE when the build left the index file; otherwise the error box naming the alias
// and the file, FALSE. A build that failed on a full or read-only disk says so in the user's language, and
// the cause is kept for the orders that later find no tag in this index.
bool build_done(OBJECT* owner, const std::string& alias, const std::string& indexPath, const std::string& failure,
                int err = 0) {
    // Done first, on success and failure alike, so that the filter condition of this build does
    // not stay with a later, unrelated error.
    ERRORREMARKSET("");
    // Both are needed: a build may raise nothing and still leave no file. The empty text below
    // wipes the cause an earlier failed build of this file had left.
    if (failure.empty() && VOFILE(indexPath)) {
        VOINDEXBUILDFAILED(indexPath, {});
        return true;
    }
    // An err of 0 means no system error is known, as with no table selected. That case and a
    // missing file get the general box further down, and no cause is kept for them.
    const ownfile::Why why = err != 0 ? ownfile::why(native_path(indexPath), err) : ownfile::Why::OTHER;
    const std::string cause = why != ownfile::Why::OTHER && why != ownfile::Why::MISSING
                                  ? OWNFILEFAILTEXT(native_path(indexPath), err, failure)
                                  : std::string();
    if (!cause.empty()) {
        VOINDEXBUILDFAILED(indexPath, cause);
        BOXERROR(owner, VOINDEXBUILDFAILTEXT(indexPath, alias, cause));
        return false;
    }
    BOXERROR(owner, "Alias: " + alias + ", Error creating index file: " + indexPath + " !\r\n" +
                        (failure.empty() ? std::string("file not found") : failure));
    return false;
}

}  // namespace

// Adds a single tag from the current work area. A missing table is not an early return: it is
// passed on as a failure text, so it too ends in build_done and its error box.
bool VOCREATEORDEREX(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                     const std::string& key, const std::string& tag, const std::string& indexPath,
                     const std::string& forCond, bool descend) {
    WorkArea* area = WorkAreas::global().current();
    const std::string alias = area != nullptr ? area->alias() : std::string();
    ERRORREMARKSET(forCond);
    std::string failure;
    int err = 0;
    if (area != nullptr) {
        // Lives only inside this block, so a progress box is closed before build_done can show an
        // error box.
        BuildDisplay display(owner, tagText, countText, bar, area->lastRec(), indexPath);
        display.announce(tag, key);
        try {
            cdx_create_order(*area, native_path(indexPath), {tag, key, forCond, descend, false}, display.progress(),
                             display.step());
        } catch (const std::exception& e) {
            // errno is read first in the handler, before other calls can change it; build_done
            // uses the result to tell a disk or rights problem from other failures.
            err = cdx_build_errno(e, errno);
            failure = e.what();
        }
    } else {
        failure = "no table selected";
    }
    return build_done(owner, alias, indexPath, failure, err);
}

// Hands the whole list of tags to one createFile call. An empty list fails with "no tags" and
// leaves the index file untouched.
bool VOCREATEORDERSEX(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                      const std::vector<CdxOrderSpec>& orders, const std::string& indexPath) {
    WorkArea* area = WorkAreas::global().current();
    const std::string alias = area != nullptr ? area->alias() : std::string();
    std::string failure;
    int err = 0;
    if (area != nullptr && !orders.empty()) {
        BuildDisplay display(owner, tagText, countText, bar, area->lastRec(), indexPath);
        // A tag begun: the first before the walk, the others as they are written.
        auto announce = [&](size_t i) {
            ERRORREMARKSET(orders[i].forCond);
            display.announce(orders[i].tag, orders[i].key);
        };
        // orders[0] exists because an empty list was turned away above.
        announce(0);
        try {
            // createFile is given the table and not the work area, so the area is flushed before
            // the records are read. Inside the try, a failing flush is reported like a failed
            // build.
            area->flush();
            CdxIndex::createFile(area->table(), native_path(indexPath), orders, display.progress(), display.step(),
                                 [&](size_t i) {
                                     // Tag 0 was announced before the build began, so only the
                                     // later ones are announced here.
                                     if (i > 0) announce(i);
                                 });
        } catch (const std::exception& e) {
            err = cdx_build_errno(e, errno);
            failure = e.what();
        }
    } else {
        failure = area == nullptr ? "no table selected" : "no tags";
    }
    return build_done(owner, alias, indexPath, failure, err);
}

// The alias may be given in any case, since it is raised to upper case for the search. An alias
// that is not open returns before the selection changes.
bool VOCREATEORDER(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                   const std::string& alias, const std::string& key, const std::string& tag,
                   const std::string& indexPath, const std::string& forCond, bool descend) {
    WorkAreas& areas = WorkAreas::global();
    WorkArea* before = areas.current();
    WorkArea* area = areas.find(rt::ascii_upper(alias));
    if (area == nullptr) {
        BOXERROR(owner, "Alias: " + alias + ", Error creating index file: " + indexPath + " !\r\nalias not open");
        return false;
    }
    areas.select(area);
    const bool ok = VOCREATEORDEREX(owner, tagText, countText, bar, key, tag, indexPath, forCond, descend);
    // Put back after a failed build too, because VOCREATEORDEREX reports build errors by its
    // result.
    areas.select(before);
    return ok;
}
