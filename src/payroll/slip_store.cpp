#include "payroll/slip_store.h"

#include <filesystem>

#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "gui/grid/bdbserver.h"
#include "payroll/employee_rules.h"
#include "payroll/slip_totals.h"
#include "payroll/write_guard.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace payroll {

namespace {

std::string sst_nn(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

}  // namespace

SlipProblem slip_duplicate_problem() { return {"Nomor ini sudah ada !", "This Receipt No. already exist !", "NO"}; }

SlipProblem slip_npwp_problem() {
    return {"NPWP harus 15 atau 16 angka !", "The NPWP must have 15 or 16 digits !", "NPWP"};
}

std::optional<SlipProblem> slip_entry_problem(const SlipEntry& e) {
    if (rt::alltrim(e.no).empty()) return SlipProblem{"Nomor belum diisi !", "Empty Receipt No. !", "NO"};
    if (rt::alltrim(e.nama).empty()) return SlipProblem{"Nama belum diisi !", "Empty Name !", "NAMA"};
    // A slip without a valid day would store an empty date: it would leave every
    // monthly return and could never be corrected.
    if (!slip_day_valid(e.day, e.year, e.month))
        return SlipProblem{"Tanggal tidak sah untuk bulan ini !", "The day is not a day of this month !", "TANGGAL"};
    if (!rt::alltrim(e.npwp).empty() && !npwp_canonical(e.npwp))
        return slip_npwp_problem();
    return std::nullopt;
}

bool slip_no_taken(const std::string& tablePath, const std::string& no, uint32_t ownRecno) {
    return pay_key_taken(tablePath, "NO", rt::ascii_upper(rt::alltrim(no)), ownRecno);
}

SlipSave SLIPSAVE(const OBJECT* owner, _BDBSERVER& server, const SlipEntry& e, bool newData) {
    const bool en = kv::english();
    const std::string path = server.table().AREA().table().path();
    // The table's write lock ("G_POTP21.LCK" beside it), held while a slip is checked
    // and written.
    const std::string lockFile =
        PayWriteLock::beside(path, rt::ascii_upper(std::filesystem::path(path).stem().string()) + ".LCK");
    const NumberedSaveTexts texts{en ? "Another workstation is saving slips, please try again !"
                                     : "Workstation lain sedang menyimpan bukti potong, silakan coba lagi !",
                                  slip_duplicate_problem().text(en),
                                  en ? "The slip could not be saved !" : "Bukti potong tidak bisa disimpan !"};
    const auto taken = [&](uint32_t own) { return slip_no_taken(path, e.no, own); };
    const NumberedSave saved = pay_save_numbered(owner, server, newData, lockFile, taken, [&] {
        bool ok = true;
        const auto put = [&](const std::string& field, const grid::Value& v) {
            if (server.FIELDPOS(field) > 0) ok = server.FIELDPUT(field, v) && ok;
        };
        put("DIVISI_ID", rt::Decimal(e.divisi));
        put("TANGGAL", Date::fromYmd(e.year, e.month, e.day));
        put("NO", rt::ascii_upper(rt::alltrim(e.no)));
        const auto canon = npwp_canonical(e.npwp);
        put("NPWP", canon ? *canon : std::string());
        put("NAMA", rt::alltrim(e.nama));
        put("ALAMAT", rt::alltrim(e.alamat));
        put("CATATAN", rt::alltrim(e.catatan));
        if (e.withNoktp) put("NOKTP", rt::ascii_upper(rt::alltrim(e.noktp)));
        for (int i = 1; i <= kSlipKindRows; ++i) {
            const SlipKindRow& r = e.rows[static_cast<size_t>(i - 1)];
            if (e.withGross) put("BRUTO_" + sst_nn(i), rt::Decimal(r.bruto));
            put("HASIL_" + sst_nn(i), rt::Decimal(r.hasil));
            // A rate without a base is stored as 0.
            put("TARIF_" + sst_nn(i),
                r.hasil == 0 ? rt::Decimal(0) : rt::Decimal::from_units(r.tarif * (rt::Decimal::kScale / 100)));
            put("TEXT_" + sst_nn(i), r.text);
        }
        // A payee with a tax number is never stored as exempt.
        const bool hasNpwp = canon && !canon->empty();
        if (e.withNonPlus) put("NON_PLUS", e.nonPlus && !hasNpwp);
        return ok;
    }, texts);
    switch (saved) {
    case NumberedSave::SAVED: return SlipSave::SAVED;
    case NumberedSave::LOCKED: return SlipSave::LOCKED;
    case NumberedSave::DUPLICATE: return SlipSave::DUPLICATE;
    case NumberedSave::FAILED: break;
    }
    return SlipSave::FAILED;
}

}  // namespace payroll
