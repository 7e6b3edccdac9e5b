#include "db/access/tableid.h"

#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "db/access/append_lock.h"
#include "platform/tables/fieldcodec.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_index.h"
#include "util/callstack.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

std::string counter_alias(const std::string& alias) { return alias.empty() ? std::string("G_TABLID") : alias; }

// In the counter table (selected): makes sure rows 1..code exist and stands on
// row `code`. FALSE when that fails.
bool counter_row(int code) {
    WorkArea* a = CURRENTAREA();
    if (!a || code <= 0) return false;
    VOGOTOP();
    while (a->lastRec() < static_cast<uint32_t>(code)) {
        if (!VOAPPEND(nullptr, false, true)) return false;
        dbaccess::put_if(*a, "TEXT_ID", TABLEIDTEXT(static_cast<int>(a->recno())));
        if (!VOCOMMITDB()) return false;
        VOUNLOCKREC();
    }
    return VOGOTO(static_cast<uint32_t>(code), true);
}

// The target's ID field: width, or 0 when the table lacks it.
int id_width(WorkArea& target, const std::string& idField) {
    int p = target.fieldPos(idField);
    return p > 0 ? target.field(p).length : 0;
}

// The IDs at or above `from` that rows of the target hold, read from the file
// over every row: live, soft-deleted and delete-flagged alike (the ID orders
// leave deleted rows out, yet their IDs are taken).
std::set<double> ids_in_use(WorkArea& target, const std::string& idField, double from) {
    std::set<double> used;
    const int pos = target.fieldPos(idField);
    if (pos <= 0) return used;
    target.flush();
    DbfTable& t = target.table();
    const DbfField& f = target.field(pos);
    const uint32_t n = target.lastRec();
    std::vector<uint8_t> buf(static_cast<size_t>(t.recordLength()));
    for (uint32_t r = 1; r <= n; ++r) {
        t.readRecord(r, buf.data());
        const double v = fieldcodec::parseNumber(reinterpret_cast<const char*>(buf.data()) + f.offset, f.length);
        if (v >= from) used.insert(v);
    }
    return used;
}

// The order over the IDs of every row of the target (live, soft-deleted,
// delete-flagged and not yet marked rows alike) when its index holds one: the
// tag "ID_ALL" keyed on the ID field. Null when there is none.
std::shared_ptr<CdxOrder> all_ids_order(WorkArea& target, const std::string& idField) {
    if (rt::ascii_upper(idField) != "ID") return nullptr;
    for (const auto& ix : CdxIndex::of(target.table())) {
        try {
            if (auto o = ix->order(TABLEIDALLTAG)) return o;
        } catch (const std::exception&) {
        }
    }
    return nullptr;
}

// The counter row's lock. Its holder keeps it for one read and one write, so a
// waiter tries again after short pauses with some jitter (at most kCounterPauseUs)
// rather than the doubling pauses of record locks, which let one waiter sleep for
// half a second while the others take the row in turn. After kCounterWaitMs the
// usual attempts follow, the last one naming the holder.
constexpr int kCounterPauseUs = 4000;
constexpr int kCounterWaitMs = 20000;

bool lock_counter(const OBJECT* owner) {
    thread_local std::minstd_rand jitter(static_cast<unsigned>(::getpid()) * 2654435761u ^
                                         static_cast<unsigned>(std::random_device{}()));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCounterWaitMs);
    for (int tries = 0;; ++tries) {
        if (VOCHECKRLOCK(owner, false, true)) return true;
        if (std::chrono::steady_clock::now() >= until || program_end_requested()) break;
        // The first pauses are the shortest: most holders are done within a millisecond.
        const int cap = tries < 4 ? kCounterPauseUs / 8 : tries < 16 ? kCounterPauseUs / 2 : kCounterPauseUs;
        std::this_thread::sleep_for(std::chrono::microseconds(50 + static_cast<int>(jitter() % unsigned(cap))));
    }
    return CHECKRLOCKEX(owner, 3, true);
}

}  // namespace

std::string TABLEIDTEXT(int code) {
    switch (code) {
        case 1: return "G_DIVISI";
        case 2: return "G_MAUANG";
        case 3: return "G_PERKIR";
        case 4: return "G_SUBLED";
        case 5: return "G_PCOCTR";
        case 6: return "G_AKTTTP";
        case 7: return "G_JURREK";
        case 8: return "G_JURNAL";
        case 9: return "G_SECURI";
        default: return "UNKNOWN";
    }
}

std::string TABLEIDTEXT2(int code) {
    const bool en = LANGUAGEGET() == 2;
    switch (code) {
        case 1: return en ? "Division" : "List Divisi";
        case 2: return en ? "Currency" : "Mata Uang";
        case 3: return en ? "Chart Of Account" : "Kode Perkiraan";
        case 4: return "Sub Ledger";
        case 5: return "Profit/Cost Centre";
        case 6: return en ? "Fixed Assets" : "Daftar Aktiva Tetap";
        case 7: return en ? "Journal Recurrence" : "Jurnal Rekurensi";
        case 8: return en ? "Journal Entry" : "Jurnal Entri";
        case 9: return "User Profile";
        default: return "UNKNOWN";
    }
}

double TABLEIDEX(const OBJECT* owner, const std::string& idField, int code, const std::string& counterAlias) {
    WorkArea* target = CURRENTAREA();
    if (!target) return 0;
    return TABLEIDEXIN(owner, idField, code, counterAlias, "alias : " + target->alias());
}

double TABLEIDEXIN(const OBJECT* owner, const std::string& idField, int code, const std::string& counterAliasIn,
                   const std::string& targetText) {
    WorkArea* target = CURRENTAREA();
    if (!target) return 0;
    const std::string counterAlias = counter_alias(counterAliasIn);
    const int width = id_width(*target, idField);
    const std::string targetAlias = target->alias();
    if (width <= 0) {
        BOXERROR(owner, "[TableID] Field " + idField + " not found in alias : " + targetAlias + " !" + CALLSTACK(1));
        return 0;
    }
    ALIASSELECT sel(counterAlias);
    if (!sel.ok()) {
        BOXERROR(owner, "[TableID] Alias " + counterAlias + " is not open !" + CALLSTACK(1));
        return 0;
    }
    if (!counter_row(code)) return 0;
    if (!lock_counter(owner)) return 0;
    WorkArea& counter = *sel.area();
    const double id = dbaccess::number_of(counter, "LAST_ID") + 1;
    if (static_cast<int>(dbaccess::id_text(id).size()) > width) {
        // The field is full: no more records of this kind can be numbered.
        VOUNLOCKDB();
        const bool en = LANGUAGEGET() == 2;
        BOXERROR(owner, "[TableID] Field " + TABLEIDTEXT(code) + " length reach it's limit in " + targetText +
                            " !\r\n" +
                            (en ? "No new record can be added: every ID that fits the field is used."
                                : "Record baru tidak dapat ditambah: semua ID yang muat pada field sudah terpakai.") +
                            CALLSTACK(1));
        return 0;
    }
    dbaccess::put_if(counter, "LAST_ID", id);
    if (!VOCOMMITDB()) {
        VOUNLOCKDB();
        return 0;
    }
    return id;
}

double TABLEID3(const OBJECT* owner, bool newId, const std::string& idField, int code,
                const std::string& counterAlias) {
    WorkArea* target = CURRENTAREA();
    if (!target) return 0;
    return TABLEID3IN(owner, newId, idField, code, counterAlias, "alias : " + target->alias());
}

double TABLEID3IN(const OBJECT* owner, bool newId, const std::string& idField, int code,
                  const std::string& counterAliasIn, const std::string& targetText) {
    WorkArea* target = CURRENTAREA();
    if (!target) return 0;
    const std::string counterAlias = counter_alias(counterAliasIn);
    const double existing = dbaccess::number_of(*target, idField);
    if (!newId && existing != 0) return existing;

    double id = TABLEIDEXIN(owner, idField, code, counterAlias, targetText);
    if (id != 0) {
        const std::string order = target->orderName();
        const uint32_t recno = target->recno();
        // Under the counter's lock: an ID some row holds already is passed over,
        // looked up in the order over every row's ID when the index has one (the
        // time does not grow with the table), else read from every row.
        const std::shared_ptr<CdxOrder> allIds = all_ids_order(*target, idField);
        if (allIds) {
            try {
                target->flush();
                while (id != 0 && allIds->seek(FieldValue(id), false, false).found)
                    id = TABLEIDEXIN(owner, idField, code, counterAlias, targetText);
            } catch (const std::exception&) {
                id = 0;  // the index cannot be read: no ID rather than a doubtful one
            }
        } else {
            std::set<double> used;
            try {
                used = ids_in_use(*target, idField, id);
            } catch (const std::exception&) {
                id = 0;  // the table cannot be read: no ID rather than a doubtful one
            }
            while (id != 0 && used.count(id)) id = TABLEIDEXIN(owner, idField, code, counterAlias, targetText);
        }
        dbaccess::order_set(*target, 0);
        VOGOTO(recno, true);
        if (id != 0 && dbaccess::number_of(*target, idField) == 0) {
            // A record held by another workstation cannot take the ID: no ID,
            // and the counter is still released below.
            if (!target->recordLocked(recno) && !target->fileLocked() && !target->lockRecord()) {
                id = 0;
            } else {
                try {
                    target->fieldPut(target->fieldPos(idField), id);
                } catch (const std::exception&) {
                    id = 0;
                }
            }
        }
        if (!order.empty()) dbaccess::order_set(*target, order);
        VOGOTO(recno, true);
    }
    {
        ALIASSELECT sel(counterAlias);
        if (sel.ok()) VOUNLOCKDB();
    }
    return id;
}

double TABLEID(const OBJECT* owner, bool newId, int code) { return TABLEID3(owner, newId, "ID", code, "G_TABLID"); }

double TABLEID2(const OBJECT* owner, bool newId, int code, const std::string& counterAlias) {
    return TABLEID3(owner, newId, "ID", code, counterAlias);
}

double TABLEIDUPDATEEX(const OBJECT* owner, int code, double lastId, const std::string& counterAliasIn) {
    ALIASSELECT sel(counter_alias(counterAliasIn));
    if (!sel.ok()) return lastId;
    if (!counter_row(code)) return lastId;
    if (!lock_counter(owner)) return lastId;
    dbaccess::put_if(*sel.area(), "LAST_ID", lastId);
    VOCOMMITDB();
    VOUNLOCKDB();
    return lastId;
}

double TABLEIDUPDATE(const OBJECT* owner, int code, double lastId) {
    return TABLEIDUPDATEEX(owner, code, lastId, "G_TABLID");
}

double TABLEIDGETEX(const OBJECT*, int code, const std::string& counterAliasIn) {
    ALIASSELECT sel(counter_alias(counterAliasIn));
    if (!sel.ok() || !counter_row(code)) return 0;
    return dbaccess::number_of(*sel.area(), "LAST_ID");
}

double TABLEIDGET(const OBJECT* owner, int code) { return TABLEIDGETEX(owner, code, "G_TABLID"); }
