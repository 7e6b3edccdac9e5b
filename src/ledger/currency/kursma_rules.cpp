/*
 * Repairs the set of monthly rate records of a currency and stores typed rates. KURSMAMAKEMONTHS
 * works in phases under its file lock: it lists the currency's records, chooses one for each
 * month, deletes the rest and appends the months that are absent. KURSMASAVERATE edits one
 * existing record under its row lock alone. Both report failures through their result, and a
 * partly finished repair can be run again, since it starts from what the table holds.
 */
#include "ledger/currency/kursma_rules.h"

#include <map>
#include <vector>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "ledger/currency/currency_look.h"
#include "ledger/currency/currency_rules.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text_case.h"

namespace {

std::string km_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

std::string KURSMAMONTHLABEL(int month, int year) {
    return MONTHTEXT(month, true, kv::english() ? 2 : 1) + " " + std::to_string(year);
}

KURSMAMONTHS KURSMAMAKEMONTHS(const OBJECT* owner, DBSERVER& server, uint16_t mauangId) {
    KURSMAMONTHS result;
    // IDs 0 and 1 have no monthly rates to make; the result comes back with ok false and both
    // counts 0.
    if (mauangId <= 1) return result;
    const std::string alias = server.ALIAS();
    CURWRITELOCK writeLock(alias, "KURSMA.LCK");
    if (!writeLock.TAKE()) {
        BOXERROR(owner, OWNFILEREFUSAL(writeLock.path(),
                                       km_say("Workstation lain sedang membuat Kurs Mata Uang, silakan coba lagi !",
                                              "Another workstation is making Exchange Rates, please try again !")));
        return result;
    }
    // Declared after the write lock, so order and record are restored before that object is
    // destroyed.
    CURSPOT spot(alias);
    WorkArea& a = server.AREA();
    a.flush();
    // Read again under the lock: every live record of the currency, in record order.
    struct Rec {
        uint32_t recno;
        int month;
        bool rated;
    };
    // The records are listed before any is changed, since deleting and appending move the server
    // and would disturb a walk along the tag.
    std::vector<Rec> recs;
    if (dbaccess::order_exists(a, "MAUANG_ID")) {
        kvset::set_order(a, "MAUANG_ID");
        if (kvset::seek(a, static_cast<double>(mauangId), false))
            for (; !a.eof() && kvset::num(a, "MAUANG_ID") == mauangId; a.skip(1))
                recs.push_back({a.recno(), static_cast<int>(kvset::num(a, "BULAN")), !kvset::dec(a, "KURS").is_zero()});
    } else {
        dbaccess::order_set(a, 0);
        for (a.goTop(); !a.eof(); a.skip(1))
            if (!a.deleted() && kvset::date(a, "TGL_HAPUS").empty() && kvset::num(a, "MAUANG_ID") == mauangId)
                recs.push_back({a.recno(), static_cast<int>(kvset::num(a, "BULAN")), !kvset::dec(a, "KURS").is_zero()});
    }
    // The tag need not deliver records by number. Sorted, the first one met for a month is the one
    // with the lowest number, which counts as the oldest.
    std::sort(recs.begin(), recs.end(), [](const Rec& x, const Rec& y) { return x.recno < y.recno; });

    // Which record each month keeps: the oldest with a rate, else the oldest.
    std::map<int, uint32_t> keep;
    // Example: March has records 5 without a rate, 8 and 12 with one. Record 5 is taken first, 8
    // replaces it because 5 has no rate, and 12 changes nothing because 8 has one.
    for (const Rec& r : recs) {
        if (r.month < 1 || r.month > 12) continue;
        auto it = keep.find(r.month);
        if (it == keep.end()) {
            keep[r.month] = r.recno;
        } else if (r.rated) {
            const bool keptRated = std::find_if(recs.begin(), recs.end(), [&](const Rec& x) {
                                       return x.recno == it->second && x.rated;
                                   }) != recs.end();
            if (!keptRated) it->second = r.recno;
        }
    }
    bool all = true;
    for (const Rec& r : recs) {
        // The range test comes first, so a stray month such as 13 is never looked up, which would
        // add it to the map. Such a record is not kept and is deleted below.
        const bool kept = r.month >= 1 && r.month <= 12 && keep[r.month] == r.recno;
        if (kept) continue;
        // A record that cannot be reached or locked stays in the table; the others are still dealt
        // with.
        if (!server.GOTO(r.recno) || !server.CHECKRLOCK(owner, true)) {
            all = false;
            continue;
        }
        if (server.DELETEMARK() && server.COMMIT())
            ++result.removed;
        else
            all = false;
        server.UNLOCK(r.recno);
    }
    for (int month = 1; month <= 12; ++month) {
        // With months 1 to 11 present, only 12 is appended. No rate is written into a new record.
        if (keep.count(month)) continue;
        bool ok = false;
        {
            ALIASSELECT sel(alias);
            ok = VOAPPEND(owner, false, true);
        }
        if (!ok) {
            all = false;
            // A failed append ends the loop, unlike a failed field write, which takes its own row
            // back and goes on to the next month.
            break;
        }
        const uint32_t recno = server.RECNO();
        ok = server.FIELDPUT("MAUANG_ID", FieldValue(static_cast<double>(mauangId))) &&
             server.FIELDPUT("BULAN", FieldValue(static_cast<double>(month))) && server.UPDATESECINFO(true) &&
             server.COMMIT();
        if (!ok) {
            server.GOTO(recno);
            server.DELETEMARK();
            server.COMMIT();
            all = false;
        } else {
            ++result.made;
        }
        server.UNLOCK(recno);
    }
    // Also true when there was nothing to do, with both counts 0.
    result.ok = all;
    return result;
}

KURSMASAVE KURSMASAVERATE(const OBJECT* owner, DBSERVER& server, uint32_t recno, rt::Decimal rate) {
    // Both ends are accepted: 0 and 999999.9999 pass, 1000000 does not. The comparison is made in
    // decimals, so the upper bound is exact.
    if (rate.sign() < 0 || rate > *rt::Decimal::parse("999999.9999")) {
        // The bound as the session writes numbers (999.999,9999 in Indonesian).
        const std::string hi = rt::alltrim(rt::transform(999999.9999, "999,999.9999"));
        BOXERROR(owner, km_say(("Kurs mesti antara 0 dan " + hi + " !").c_str(),
                               ("The rate must be between 0 and " + hi + " !").c_str()));
        return KURSMASAVE::REFUSED;
    }
    if (!server.GOTO(recno) || server.EOF_()) return KURSMASAVE::FAILED;
    if (!server.CHECKRLOCK(owner, true)) return KURSMASAVE::LOCKED;
    WorkArea& a = server.AREA();
    const rt::Decimal before = kvset::dec(a, "KURS");
    KURSMASAVE result = KURSMASAVE::UNCHANGED;
    // An equal rate is not written, which leaves the change stamp alone; the row lock is still
    // released at the end.
    if (before != rate) {
        const bool ok = server.FIELDPUT("KURS", FieldValue(rate.to_double())) && server.UPDATESECINFO(false) &&
                        server.COMMIT();
        if (ok) {
            result = KURSMASAVE::SAVED;
        } else {
            // Writes the earlier rate back, so that the refused value does not stay in the row.
            server.GOTO(recno);
            server.FIELDPUT("KURS", FieldValue(before.to_double()));
            server.COMMIT();
            BOXERROR(owner, km_say("Kurs gagal disimpan !", "The rate could not be saved !") +
                                (server.LASTERROR().empty() ? std::string() : "\r\n" + server.LASTERROR()));
            result = KURSMASAVE::FAILED;
        }
    }
    server.UNLOCK(recno);
    return result;
}
