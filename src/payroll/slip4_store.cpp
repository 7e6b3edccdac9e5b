#include "payroll/slip4_store.h"

#include <filesystem>

#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "gui/grid/bdbserver.h"
#include "payroll/write_guard.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace payroll {

namespace {

std::string s4_say(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

}  // namespace

std::string slip4_duplicate_text() { return s4_say("Nomor ini sudah ada !", "This Receipt No. already exist !"); }

bool slip4_number_taken(const std::string& tablePath, const std::string& no, uint32_t ownRecno) {
    return pay_key_taken(tablePath, "NO", rt::ascii_upper(rt::rtrim(no)), ownRecno);
}

bool slip4_day_valid(int day, int year, int month) {
    if (month < 1 || month > 12 || year < 1) return false;
    return day >= 1 && day <= Date::daysInMonth(year, month);
}

Slip4Save SLIP4SAVE(const OBJECT* owner, _BDBSERVER& server, const Slip4Header& h, const Slip4Fields& fields,
                    bool newData) {
    DBSERVER& db = server.table();
    const std::string path = db.AREA().table().path();
    // The slip numbers one workstation at a time.
    PayWriteLock writeLock(PayWriteLock::beside(path, "POTP04.LCK"));
    if (!writeLock.take()) {
        BOXERROR(owner, s4_say("Workstation lain sedang menyimpan bukti potong, silakan coba lagi !",
                               "Another workstation is saving a receipt, please try again !"));
        return Slip4Save::LOCKED;
    }
    const std::string no = rt::ascii_upper(rt::alltrim(h.no));
    if (slip4_number_taken(path, no, newData ? 0 : server.RECNO())) {
        BOXERROR(owner, slip4_duplicate_text());
        return Slip4Save::DUPLICATE;
    }
    const auto failed = [&](const std::string& why) {
        BOXERROR(owner, s4_say("Bukti potong tidak bisa disimpan !", "The receipt could not be saved !") +
                            (why.empty() ? std::string() : "\r\n" + why));
        return Slip4Save::FAILED;
    };
    server.SUSPENDNOTIFICATION();
    struct Resume {
        _BDBSERVER& s;
        ~Resume() { s.RESETNOTIFICATION(); }
    } resume{server};
    if (newData && !server.APPEND()) return failed(db.LASTERROR());
    db.UPDATESECINFO(newData);
    bool ok = true;
    const auto put = [&](const std::string& field, const grid::Value& v) { ok = server.FIELDPUT(field, v) && ok; };
    put("DIVISI_ID", rt::Decimal(h.divisiId));
    put("TANGGAL", h.tanggal);
    put("NO", no);
    put("NPWP", rt::ascii_upper(rt::alltrim(h.npwp)));
    put("NAMA", rt::alltrim(h.nama));
    put("ALAMAT", rt::alltrim(h.alamat));
    put("CATATAN", rt::alltrim(h.catatan));
    for (const auto& [field, value] : fields) put(field, value);
    const auto rollBack = [&] {
        if (newData) db.DELETE();
        db.COMMIT();
        db.UNLOCK();
    };
    if (!ok) {
        rollBack();
        return failed({});
    }
    if (!db.COMMIT()) {
        db.UNLOCK();
        return failed(db.LASTERROR());
    }
    // A workstation that saved without the write lock may have taken the number
    // meanwhile: the new slip gives way.
    if (newData && slip4_number_taken(path, no, server.RECNO())) {
        rollBack();
        BOXERROR(owner, slip4_duplicate_text());
        return Slip4Save::DUPLICATE;
    }
    db.UNLOCK();
    return Slip4Save::SAVED;
}

}  // namespace payroll
