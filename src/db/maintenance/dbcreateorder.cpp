#include "db/maintenance/dbcreateorder.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "platform/runtime/text_case.h"

namespace {

}  // namespace

uint32_t INDEXPROGRESSSTEP(uint32_t records) {
    if (records <= 100) return 0;
    if (records > 100000) return records / 1000;
    if (records > 10000) return records / 100;
    return records / 10;
}

bool MYINDEXPROGRESS(OBJECT* owner, DBTEXTVIEW* countText, DBBARVIEW* bar, const std::string& /*indexPath*/,
                     uint32_t recno, uint32_t total) {
    if (countText != nullptr)
        countText->CAPTION("Record : " + std::to_string(recno) + " / " + std::to_string(total));
    if (bar != nullptr) bar->POSITION(total == 0 ? 0 : static_cast<int>(uint64_t(recno) * 100 / total));
    if (auto* w = dynamic_cast<WININDEXESVIEW*>(owner)) {
        if (DBTEXTVIEW* info = w->ODCELAPSEDINFO()) info->CAPTION(DBELAPTIME(w->STARTTIME(), DBTIME24()));
    }
    DBPROCESSEVENTS();
    return true;
}

bool VOCREATEORDEREX(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                     const std::string& key, const std::string& tag, const std::string& indexPath,
                     const std::string& forCond, bool descend) {
    WorkArea* area = WorkAreas::global().current();
    const std::string alias = area != nullptr ? area->alias() : std::string();
    ERRORREMARKSET(forCond);
    std::unique_ptr<DBPROCESSBOX> box;
    std::string failure;
    if (area != nullptr) {
        const uint32_t records = area->lastRec();
        const uint32_t step = INDEXPROGRESSSTEP(records);
        OBJECT* progressOwner = owner;
        if (step > 0) {
            const std::string caption = "Create file : " + rt::ascii_lower(indexPath);
            if (owner != nullptr && tagText != nullptr) {
                if (auto* c = dynamic_cast<DBCAPTIONVIEW*>(owner)) c->CAPTION(caption);
                tagText->CAPTION(tag + ",  " + key);
            } else {
                box = DBPROCESSBOXCREATE(owner);
                box->CAPTION(caption);
                box->INFO1().CAPTION(tag + ",  " + key);
                box->SHOW();
                progressOwner = box.get();
                countText = &box->INFO2();
                bar = &box->PROGRESSBAR();
            }
        } else if (auto* w = dynamic_cast<WININDEXESVIEW*>(owner)) {
            if (DBTEXTVIEW* t = w->ODCELAPSEDTIME())
                t->CAPTION("Elapsed Time: " + DBELAPTIME(w->STARTTIME(), DBTIME24()));
        }
        const std::string path = indexPath;
        CdxProgress progress;
        if (step > 0)
            progress = [&](uint32_t done, uint32_t total) {
                MYINDEXPROGRESS(progressOwner, countText, bar, path, done, total);
            };
        try {
            cdx_create_order(*area, native_path(indexPath), {tag, key, forCond, descend, false}, progress, step);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    } else {
        failure = "no table selected";
    }
    if (box) box->ENDDIALOG();
    ERRORREMARKSET("");
    if (failure.empty() && VOFILE(indexPath)) return true;
    BOXERROR(owner, "Alias: " + alias + ", Error creating index file: " + indexPath + " !\r\n" +
                        (failure.empty() ? std::string("file not found") : failure));
    return false;
}

bool VOCREATEORDERSEX(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                      const std::vector<CdxOrderSpec>& orders, const std::string& indexPath) {
    WorkArea* area = WorkAreas::global().current();
    const std::string alias = area != nullptr ? area->alias() : std::string();
    std::unique_ptr<DBPROCESSBOX> box;
    std::string failure;
    if (area != nullptr && !orders.empty()) {
        const uint32_t records = area->lastRec();
        const uint32_t step = INDEXPROGRESSSTEP(records);
        OBJECT* progressOwner = owner;
        DBTEXTVIEW* tagView = tagText;
        if (step > 0) {
            const std::string caption = "Create file : " + rt::ascii_lower(indexPath);
            if (owner != nullptr && tagText != nullptr) {
                if (auto* c = dynamic_cast<DBCAPTIONVIEW*>(owner)) c->CAPTION(caption);
            } else {
                box = DBPROCESSBOXCREATE(owner);
                box->CAPTION(caption);
                box->SHOW();
                progressOwner = box.get();
                tagView = &box->INFO1();
                countText = &box->INFO2();
                bar = &box->PROGRESSBAR();
            }
        }
        // A tag begun: the first before the walk, the others as they are written.
        auto announce = [&](size_t i) {
            const CdxOrderSpec& o = orders[i];
            ERRORREMARKSET(o.forCond);
            if (step > 0) {
                if (tagView != nullptr) tagView->CAPTION(o.tag + ",  " + o.key);
            } else if (auto* w = dynamic_cast<WININDEXESVIEW*>(owner)) {
                if (DBTEXTVIEW* t = w->ODCELAPSEDTIME())
                    t->CAPTION("Elapsed Time: " + DBELAPTIME(w->STARTTIME(), DBTIME24()));
            }
        };
        announce(0);
        const std::string path = indexPath;
        CdxProgress progress;
        if (step > 0)
            progress = [&](uint32_t done, uint32_t total) {
                MYINDEXPROGRESS(progressOwner, countText, bar, path, done, total);
            };
        try {
            area->flush();
            CdxIndex::createFile(area->table(), native_path(indexPath), orders, progress, step, [&](size_t i) {
                if (i > 0) announce(i);
            });
        } catch (const std::exception& e) {
            failure = e.what();
        }
    } else {
        failure = area == nullptr ? "no table selected" : "no tags";
    }
    if (box) box->ENDDIALOG();
    ERRORREMARKSET("");
    if (failure.empty() && VOFILE(indexPath)) return true;
    BOXERROR(owner, "Alias: " + alias + ", Error creating index file: " + indexPath + " !\r\n" +
                        (failure.empty() ? std::string("file not found") : failure));
    return false;
}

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
    areas.select(before);
    return ok;
}
