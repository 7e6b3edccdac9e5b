#include "db/access/seedtable.h"

#include <filesystem>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "platform/runtime/fatal.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

const DBVALUE* DBRECORDGET(const DBRECORD& record, const std::string& field) {
    for (const auto& [name, value] : record)
        if (name == field) return &value;
    return nullptr;
}

WorkArea* DBOPENTABLE(const std::string& folder, const std::string& file, const std::string& alias, bool shared) {
    const std::string path = DBFOLDERFILE(folder, file);
    if (!DBFILEEXISTS(folder, file)) {
        BOXERROR(nullptr, MISSINGFILETEXT(path));
        return nullptr;
    }
    try {
        OpenOptions o;
        o.mode = shared ? OpenMode::Shared : OpenMode::Exclusive;
        WorkArea& a = WorkAreas::global().open(native_path(path), alias, o);
        LASTOPENDBSET(path);
        return &a;
    } catch (const DbfError& e) {
        BOXERROR(nullptr, e.message(LANGUAGEGET() == 2));
        return nullptr;
    }
}

WorkArea& DBOPENTABLEORQUIT(const std::string& folder, const std::string& file, const std::string& alias,
                            bool shared) {
    WorkArea* a = DBOPENTABLE(folder, file, alias, shared);
    if (a == nullptr) throw FatalError(MISSINGFILETEXT(DBFOLDERFILE(folder, file)));
    return *a;
}

void DBCLOSEAREA(const std::string& alias) { WorkAreas::global().close(alias); }

void DBPUTRECORD(WorkArea& area, const DBRECORD& record) {
    for (const auto& [name, value] : record) {
        if (area.fieldPos(name) == 0) continue;
        area.fieldPut(name, value);
    }
}

uint32_t DBAPPENDRECORD(WorkArea& area, const DBRECORD& record) {
    WorkAreas& global = WorkAreas::global();
    if (&area.owner() == &global) {
        // The program's work areas append through the access layer (validity mark,
        // owner number, retries with their messages).
        WorkArea* previous = global.current();
        global.select(&area);
        const bool ok = VOAPPEND(nullptr, false, true);
        global.select(previous);
        if (!ok) throw FatalError("System failed adding new record to file " + area.alias() + ".DBF !");
    } else {
        area.append(false);
        if (area.fieldPos("DBF_VLD") != 0) area.fieldPut("DBF_VLD", DBVALUE(std::string(DBF_VLD_MARK)));
    }
    DBPUTRECORD(area, record);
    return area.recno();
}

void DBSEEDSTAMP(DBRECORD& record) {
    record.emplace_back("INPUT_OLEH", DBVALUE(-1.0));
    record.emplace_back("TGL_INPUT", DBVALUE(Date::today()));
    record.emplace_back("JAM_INPUT", DBVALUE(std::string("01:01:01")));
}

double DBTABLEIDUPDATE(WorkArea& tablid, int code, double lastId) {
    TABLEIDUPDATEEX(nullptr, code, lastId, tablid.alias());
    tablid.goTo(static_cast<uint32_t>(code));
    if (tablid.eof() || tablid.getNumber(tablid.fieldPos("LAST_ID")) != lastId)
        throw FatalError("The record-ID counter " + TABLEIDTEXT(code) + " could not be written.");
    return lastId;
}
