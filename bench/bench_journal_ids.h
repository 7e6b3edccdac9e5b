#pragma once

// The data of the record-ID benchmarks: a journal header table of `rows` rows (about
// 200 bytes each, IDs 1 to rows) and the counter table, in `dir`; with `allIds` the
// header table's index holds the order over every row's ID. Answers the folder in the
// program's form (with its closing backslash).

#include <QTemporaryDir>

#include <string>

#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/paths.h"

namespace kvbench {

inline std::string makeJournalIdData(const QTemporaryDir& dir, int rows, bool allIds) {
    const std::string native = dir.path().toStdString();
    DbfTable::create(native + "/G_JURNAL.DU2", {{"ID", 'N', 15, 0}, {"NO", 'C', 20, 0}, {"CATATAN", 'C', 150, 0},
                                                {"KUNCI_OLEH", 'N', 3, 0}, {"TGL_KUNCI", 'D', 8, 0},
                                                {"JAM_KUNCI", 'C', 8, 0}});
    DbfTable::create(native + "/G_TABLID.DU2", {{"TEXT_ID", 'C', 8, 0}, {"LAST_ID", 'N', 15, 0}});
    WorkAreas areas;
    WorkArea& a = areas.open(native + "/G_JURNAL.DU2", "B", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i) {
        a.append();
        a.fieldPut(1, double(i));
    }
    a.commit();
    if (allIds)
        CdxIndex::createFile(a.table(), CdxIndex::structuralPath(native + "/G_JURNAL.DU2"),
                             {{TABLEIDALLTAG, "ID", "ID > 0"}});
    return windows_path(native) + "\\";
}

}  // namespace kvbench
