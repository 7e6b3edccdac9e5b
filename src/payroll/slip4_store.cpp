#include "payroll/slip4_store.h"

#include "payroll/employee_rules.h"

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
    const std::string path = server.table().AREA().table().path();
    const std::string no = rt::ascii_upper(rt::alltrim(h.no));
    // The slip numbers one workstation at a time.
    const NumberedSaveTexts texts{s4_say("Workstation lain sedang menyimpan bukti potong, silakan coba lagi !",
                                         "Another workstation is saving a receipt, please try again !"),
                                  slip4_duplicate_text(),
                                  s4_say("Bukti potong tidak bisa disimpan !", "The receipt could not be saved !")};
    const NumberedSave saved = pay_save_numbered(
        owner, server, newData, PayWriteLock::beside(path, "POTP04.LCK"),
        [&](uint32_t own) { return slip4_number_taken(path, no, own); },
        [&] {
            bool ok = true;
            const auto put = [&](const std::string& field, const grid::Value& v) {
                ok = server.FIELDPUT(field, v) && ok;
            };
            put("DIVISI_ID", rt::Decimal(h.divisiId));
            put("TANGGAL", h.tanggal);
            put("NO", no);
            // The tax number in the form every slip stores (the save refuses any other).
            const auto canon = npwp_canonical(h.npwp);
            put("NPWP", canon ? *canon : rt::ascii_upper(rt::alltrim(h.npwp)));
            put("NAMA", rt::alltrim(h.nama));
            put("ALAMAT", rt::alltrim(h.alamat));
            put("CATATAN", rt::alltrim(h.catatan));
            for (const auto& [field, value] : fields) put(field, value);
            return ok;
        },
        texts);
    switch (saved) {
    case NumberedSave::SAVED: return Slip4Save::SAVED;
    case NumberedSave::LOCKED: return Slip4Save::LOCKED;
    case NumberedSave::DUPLICATE: return Slip4Save::DUPLICATE;
    case NumberedSave::FAILED: break;
    }
    return Slip4Save::FAILED;
}

}  // namespace payroll
