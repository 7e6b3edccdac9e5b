/*
 * Wraps one open work area in an object: the area is registered under an alias at construction,
 * looked up by that alias on each use, and committed and closed at destruction. Record methods
 * mostly run through guarded, which turns an engine exception into FALSE plus a text for
 * LASTERROR. Methods that rely on functions for the current area select this one first through
 * ALIASSELECT. Stamping and deleting build on the simpler methods: DELETEMARK fills the audit
 * fields, then DELETEEX repeats DELETE until it succeeds or gives up.
 */
#include "db/access/dbserver.h"

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "util/globals.h"
#include "util/paths.h"
#include "util/system.h"

DBSERVER::DBSERVER(const std::string& path, bool shared, bool readOnly, const std::string& alias)
    : alias_(alias.empty() ? GETRANDOMALIAS() : alias), path_(path) {
    WorkAreas& areas = WorkAreas::global();
    // Opening the table must not change the caller's current area, so the former one is selected
    // again on success and on failure.
    WorkArea* previous = areas.current();
    OpenOptions o;
    o.mode = shared ? OpenMode::Shared : OpenMode::Exclusive;
    o.readOnly = readOnly;
    WorkArea& a = areas.open(native_path(path), alias_, o);
    // Takes the alias as the area itself reports it, because every later lookup goes by this name.
    alias_ = a.alias();
    try {
        dbaccess::order_open_structural(a);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the area has to
        // be closed here or it would stay open.
        areas.close(alias_);
        areas.select(previous);
        throw;
    }
    areas.select(previous);
}

DBSERVER::~DBSERVER() {
    try {
        WorkAreas& areas = WorkAreas::global();
        // The area may already have been closed through its alias; then there is nothing to
        // commit. Exceptions are swallowed because one leaving a destructor would end the process.
        if (WorkArea* a = areas.find(alias_)) {
            a->commit();
            areas.close(alias_);
        }
    } catch (...) {
    }
}

std::string DBSERVER::LASTERROR() const {
    return LANGUAGEGET() == 2 ? last_error_.english : last_error_.indonesian;
}

void DBSERVER::note_failure(const std::exception& e) {
    // Only a table engine error carries both languages; any other exception gives its single text
    // for both.
    if (const auto* d = dynamic_cast<const DbfError*>(&e))
        last_error_ = {d->english(), d->indonesian()};
    else
        last_error_ = {e.what(), e.what()};
}

std::string DBSERVER::FILENAME() const {
    // Accepts both kinds of slash, and cuts the folder first so that a dot in a folder name is not
    // taken for the extension: "DATA.1\G_SUBLED.DBF" gives "G_SUBLED".
    size_t s = path_.find_last_of("\\/");
    std::string f = s == std::string::npos ? path_ : path_.substr(s + 1);
    size_t dot = f.rfind('.');
    if (dot != std::string::npos) f.resize(dot);
    return f;
}

bool DBSERVER::USED() const { return WorkAreas::global().find(alias_) != nullptr; }

WorkArea& DBSERVER::AREA() const {
    WorkArea* a = WorkAreas::global().find(alias_);
    // Throws when the area is gone. Inside guarded this becomes FALSE; methods outside it, such as
    // RECNO and FIELDGET, pass the exception to the caller.
    if (!a) throw DbfError(path_, "The table server is closed", "Server tabel sudah ditutup");
    return *a;
}

uint32_t DBSERVER::RECNO() const { return AREA().recno(); }
uint32_t DBSERVER::LASTREC() const { return AREA().lastRec(); }
bool DBSERVER::EOF_() const { return AREA().eof(); }

bool DBSERVER::GOTO(uint32_t recno) {
    return guarded([&] {
        AREA().goTo(recno);
        // A record number beyond the table ends at end of file and answers FALSE without an
        // exception, so LASTERROR is empty in that case.
        return !AREA().eof() && AREA().recno() == recno;
    });
}

bool DBSERVER::GOTOP() {
    return guarded([&] {
        AREA().goTop();
        // TRUE means the move did not fail, not that there is a row: on an empty table the caller
        // still has to ask EOF_.
        return true;
    });
}

bool DBSERVER::GOBOTTOM() {
    return guarded([&] {
        AREA().goBottom();
        return true;
    });
}

bool DBSERVER::SKIP(long n) {
    return guarded([&] {
        AREA().skip(n);
        return true;
    });
}

int DBSERVER::FIELDPOS(const std::string& name) const { return AREA().fieldPos(name); }

FieldValue DBSERVER::FIELDGET(const std::string& name) const {
    int p = FIELDPOS(name);
    // A missing field reads as NIL and leaves LASTERROR untouched, unlike FIELDPUT.
    return p > 0 ? AREA().fieldGet(p) : FieldValue{};
}

bool DBSERVER::FIELDPUT(const std::string& name, const FieldValue& value) {
    last_error_ = {};
    int p = FIELDPOS(name);
    if (p <= 0) {
        last_error_ = {"No field " + name + " in " + FILENAME(), "Tidak ada field " + name + " di " + FILENAME()};
        return false;
    }
    // The write is not guarded: FALSE stands only for a missing field, while a value the engine
    // refuses throws.
    AREA().fieldPut(p, value);
    return true;
}

bool DBSERVER::RLOCK(std::optional<uint32_t> recno) {
    // A lock held elsewhere can answer FALSE with no exception, and then LASTERROR stays empty.
    return guarded([&] { return recno ? AREA().lockRecord(*recno) : AREA().lockRecord(); });
}

bool DBSERVER::UNLOCK(std::optional<uint32_t> recno) {
    return guarded([&] {
        // Without a record number every lock of the area is released, not just the current
        // record's; UNLOCKREC passes the number to free that one alone.
        if (recno)
            AREA().unlockRecord(*recno);
        else
            AREA().unlockAll();
        return true;
    });
}

bool DBSERVER::COMMIT() {
    return guarded([&] {
        AREA().commit();
        return true;
    });
}

bool DBSERVER::DELETE() {
    if (dbaccess::delete_fault()) {
        last_error_ = {"The delete flag was refused", "Tanda hapus ditolak"};
        return false;
    }
    return guarded([&] {
        AREA().deleteRecord();
        return true;
    });
}

bool DBSERVER::SETORDER(const std::string& tag) { return dbaccess::order_set(AREA(), tag); }
bool DBSERVER::SETORDER(int number) { return dbaccess::order_set(AREA(), number); }

bool DBSERVER::SEEK(const FieldValue& key, bool soft, bool last) {
    return guarded([&] { return AREA().seek(key, soft, last); });
}

std::string DBSERVER::ORDERNAME() const { return AREA().orderName(); }

double DBSERVER::TABLEID3(const OBJECT* owner, bool newId, const std::string& idField, int code,
                          const std::string& counterAlias) {
    ALIASSELECT sel(alias_);
    return ::TABLEID3IN(owner, newId, idField, code, counterAlias, "file : " + FILENAME());
}

double DBSERVER::TABLEID(const OBJECT* owner, bool newId, int code) {
    return TABLEID3(owner, newId, "ID", code, "G_TABLID");
}

double DBSERVER::TABLEIDEX(const OBJECT* owner, const std::string& idField, int code,
                           const std::string& counterAlias) {
    ALIASSELECT sel(alias_);
    return ::TABLEIDEXIN(owner, idField, code, counterAlias, "file : " + FILENAME());
}

bool DBSERVER::UPDATESECINFO2(bool newRecord, double userId) {
    // Only the fields the table has are written, so tables without audit columns pass as well.
    // Nothing is committed here.
    WorkArea& a = AREA();
    if (newRecord) {
        dbaccess::put_if(a, "INPUT_OLEH", userId);
        dbaccess::put_if(a, "TGL_INPUT", dbaccess::today());
        dbaccess::put_if(a, "JAM_INPUT", TIME24());
    } else {
        dbaccess::put_if(a, "UBAH_OLEH", userId);
        dbaccess::put_if(a, "TGL_UBAH", dbaccess::today());
        dbaccess::put_if(a, "JAM_UBAH", TIME24());
    }
    return true;
}

bool DBSERVER::UPDATESECINFO(bool newRecord) { return UPDATESECINFO2(newRecord, USERACTIVEGET()); }

bool DBSERVER::CHECKRLOCKEX(const OBJECT* owner, bool showMessage, bool checkDeleted) {
    ALIASSELECT sel(alias_);
    return VOCHECKRLOCKAS(owner, showMessage, checkDeleted, "[CheckRLock] File : " + FILENAME());
}

bool DBSERVER::CHECKRLOCK(const OBJECT* owner, bool showMessage) { return CHECKRLOCKEX(owner, showMessage, true); }

bool DBSERVER::DELETEMARK(std::optional<Date> date, std::optional<std::string> time) {
    WorkArea& a = AREA();
    dbaccess::put_if(a, "TGL_HAPUS", date ? *date : dbaccess::today());
    dbaccess::put_if(a, "HAPUS_OLEH", static_cast<double>(USERACTIVEGET()));
    dbaccess::put_if(a, "JAM_HAPUS", time ? *time : TIME24());
    return DELETEEX();
}

// Makes at most 50 attempts. The 49 pauses between them are 1, 2, 4 up to 256 ms and then 40 times
// 500 ms, about 20.5 seconds in all. After giving up, LASTERROR holds the reason of the last
// refusal.
bool DBSERVER::DELETEEX() {
    for (int refusals = 0;;) {
        if (DELETE()) {
            MAININFOCLEAR();
            return true;
        }
        ++refusals;
        MAININFOSHOW("Trying Delete Recno : " + std::to_string(RECNO()) + " " + std::to_string(refusals) +
                     " time(s)");
        if (refusals >= 50) return false;
        dbaccess::retry_pause(dbaccess::lock_retry_ms(refusals));
    }
}

bool DBSERVER::UNLOCKREC() { return UNLOCK(RECNO()); }

bool DBSERVER::DBCHILDHAPUS(const OBJECT* owner, const std::string& masterField, const std::string& keyName,
                            const std::vector<DBCHILD>& children) {
    // The clock is read once, so all child rows of one delete carry the same date and time.
    const Date date = dbaccess::today();
    const std::string time = TIME24();
    return DBCHILDHAPUSEX(owner, alias_, masterField, keyName, children, date, time);
}

std::optional<uint32_t> DBSERVER::VOORDERKEYCOUNT(const std::string& orderName) {
    ALIASSELECT sel(alias_);
    std::optional<uint32_t> count;
    guarded([&] {
        // The leading colons matter: without them the method would call itself. If the count
        // throws, guarded swallows it and count stays nullopt.
        count = ::VOORDERKEYCOUNT(orderName);
        return true;
    });
    return count;
}
