#pragma once

// Building one index order (tag) of a work area's table with a progress display.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tables/cdx_index.h"

#include "db/maintenance/dbprogress.h"

class OBJECT;

// What index creation reads and sets of the index-creation window (WININDEXES):
// the window class implements this beside its window base, and index creation tests
// its owner for it.
class WININDEXESVIEW : public DBCAPTIONVIEW {
public:
    // Time text ("hh:mm:ss") taken when the run started.
    virtual std::string STARTTIME() const = 0;
    // "Elapsed Time: " + the elapsed time.
    virtual DBTEXTVIEW* ODCELAPSEDTIME() = 0;
    // Updated by every progress step.
    virtual DBTEXTVIEW* ODCELAPSEDINFO() = 0;
};

// How often a build of `records` records reports progress: 0 up to 100 records;
// above that records / 1000 above 100,000, / 100 above 10,000, else / 10 (whole).
uint32_t INDEXPROGRESSSTEP(uint32_t records);

// One progress step: the record-count text shows "Record : n / total", the bar the
// whole percentage; when the owner is the index-creation window its elapsed-time
// information shows the time since its start; then window messages run. TRUE.
bool MYINDEXPROGRESS(OBJECT* owner, DBTEXTVIEW* countText, DBBARVIEW* bar, const std::string& indexPath,
                     uint32_t recno, uint32_t total);

// Creates the tag `tag` with the key `key` (and the FOR condition, empty for none;
// descending when asked) in the index file `indexPath` of the current work area,
// which joins the area's open index files (a tag of that name in that file is built
// again). Tables above 100 records show progress: in the owner window's controls when
// a tag-and-key control is given, else in a progress box. TRUE when the index file
// exists afterwards; otherwise an error box naming the alias and the file, FALSE.
bool VOCREATEORDEREX(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                     const std::string& key, const std::string& tag, const std::string& indexPath,
                     const std::string& forCond, bool descend);
// Writes the index file `indexPath` anew with every tag of `orders`, in one walk over
// the records of the current work area (which must not have the file open), with the
// progress of VOCREATEORDEREX: each tag's tag-and-key text (or, up to 100 records,
// elapsed time) as the tag is begun and written, the record count of the walk. TRUE
// when the index file exists afterwards; otherwise the same error box, FALSE.
bool VOCREATEORDERSEX(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                      const std::vector<CdxOrderSpec>& orders, const std::string& indexPath);
// The same in the work area of `alias` (FALSE with a message when it is not open).
bool VOCREATEORDER(OBJECT* owner, DBTEXTVIEW* tagText, DBTEXTVIEW* countText, DBBARVIEW* bar,
                   const std::string& alias, const std::string& key, const std::string& tag,
                   const std::string& indexPath, const std::string& forCond, bool descend);
