/*
 * Runs two batch passes over work areas that are already open: one copies pay rows back into the
 * employees, the other soft-deletes a month's pay rows. Areas are looked up by alias, and if one
 * is not open the result is zero counts, the same as when there was nothing to do. Both passes
 * lock row by row, count the rows they could not lock, and commit and unlock once at the end. They
 * change the order and position of the areas and do not put them back.
 */
#include "payroll/employee_restore.h"

#include <cstdio>

#include "db/access/dbcommon.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "payroll/money_codec.h"
#include "platform/tables/workarea.h"

namespace payroll {

namespace {

int rs_whole(WorkArea& a, const char* field) {
    const int pos = a.fieldPos(field);
    if (pos <= 0) return 0;
    try {
        return static_cast<int>(a.getNumber(pos));
    } catch (const std::exception&) {
        return 0;
    }
}

// The stored value is copied without decoding. A column missing from either table is passed over
// silently.
void rs_copy(WorkArea& to, WorkArea& from, const char* target, const char* source) {
    const int s = from.fieldPos(source), t = to.fieldPos(target);
    if (s > 0 && t > 0) to.fieldPut(t, from.fieldGet(s));
}

}  // namespace

RestoreResult KARYAWANRESTOREDATA(int month, bool all, const std::function<void(uint32_t, uint32_t)>& progress) {
    RestoreResult result;
    WorkArea* k = WorkAreas::global().find("G_KARYAW");
    WorkArea* g = WorkAreas::global().find("G_GAJIAN");
    if (!k || !g) return result;
    kvset::set_order(*k, "ID");
    kvset::set_order(*g, "KARYAW_BLN");
    const int idWidth = g->field(g->fieldPos("KARYAW_ID")).length;
    const uint32_t total = k->lastRec();
    uint32_t i = 0;
    for (k->goTop(); !k->eof(); k->skip(1)) {
        // Reported before the row is tried, so skipped employees move the progress too. The total
        // is the last record number, which the count may not reach if the order leaves rows out.
        if (progress) progress(++i, total);
        char key[40];
        // Employee id and month form one key, padded to the pay table's own column width: with a
        // width of 6, id 42 in month 3 gives "00004203".
        std::snprintf(key, sizeof key, "%0*d%02d", idWidth, rs_whole(*k, "ID"), month);
        // An employee without a pay row for the month stays unchanged and enters neither count.
        if (!g->seek(std::string(key), false)) continue;
        if (!k->lockRecord()) {
            ++result.held;
            continue;
        }
        for (const char* f : {"STS_JPK", "STS_PAJAK", "DEPARTEMEN", "JABATAN", "BASIC_AST", "BASIC_JPK", "BASIC_BPJ",
                              "BASIC_JP", "DISC_BPJS", "ASTEK_JPK", "GAJI_POKOK", "TANPA_PPH"})
            rs_copy(*k, *g, f, f);
        // The totals have different column names in the two tables, so they cannot go through the
        // loop above.
        rs_copy(*k, *g, "TOTAL_TUNJ", "TOT_TUNJ");
        rs_copy(*k, *g, "TOTAL_POT", "TOT_POT");
        for (const char* f : {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05", "POT_01", "POT_02", "POT_03"}) {
            const int pos = g->fieldPos(f);
            // A blank amount in the pay row leaves the employee's present amount standing.
            if (pos > 0 && !money_stored_blank(g->getString(pos))) rs_copy(*k, *g, f, f);
        }
        if (all)
            for (const char* f : {"STS_JPKP", "BASIC_ASTP", "BASIC_JPKP", "BASIC_BPJP", "BASIC_JPP", "DISC_BPJSP"})
                rs_copy(*k, *g, f, f);
        k->flush();
        ++result.copied;
    }
    k->commit();
    k->unlockAll();
    return result;
}

RestoreResult KARYAWCLEARMONTHPAY(int month, const std::function<void(uint32_t, uint32_t)>& progress) {
    RestoreResult result;
    WorkArea* g = WorkAreas::global().find("G_GAJIAN");
    if (!g) return result;
    kvset::set_order(*g, "KARYAW_ID");
    // The rows first, then the deletions: a soft-deleted row leaves the order.
    std::vector<uint32_t> rows;
    for (g->goTop(); !g->eof(); g->skip(1))
        if (rs_whole(*g, "BULAN") == month) rows.push_back(g->recno());
    const uint32_t total = static_cast<uint32_t>(rows.size());
    uint32_t i = 0;
    for (uint32_t r : rows) {
        if (progress) progress(++i, total);
        g->goTo(r);
        // A row that cannot be locked is left undeleted and the pass goes on, so a held count
        // above 0 means the month is not fully cleared.
        if (!g->lockRecord()) {
            ++result.held;
            continue;
        }
        {
            // VODELETEMARK takes no area and acts on the selected one, so G_GAJIAN has to be
            // selected around the call.
            ALIASSELECT sel("G_GAJIAN");
            VODELETEMARK();
        }
        g->flush();
        // Here copied counts the deleted pay rows.
        ++result.copied;
    }
    g->commit();
    g->unlockAll();
    return result;
}

}  // namespace payroll
