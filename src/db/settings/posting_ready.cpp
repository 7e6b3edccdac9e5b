/*
 * Checks in three steps that exchange rates, system accounts and linked accounts are filled in,
 * and stops at the first gap with a message in the current language. IS_SYSTEMENTRYOK runs the
 * steps in order, fail() shows the box and supplies the false result, and findIncomplete scans one
 * index of the account table for step three. The checks change the index order and record position
 * of G_MAUANG and G_PERKIR and do not put them back, so a caller must not count on its place in
 * either table.
 */
#include "db/settings/posting_ready.h"

#include <cmath>
#include <string>

#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "platform/runtime/text_case.h"

namespace {
const char* const CRLF = "\r\n";

// Returning false lets each check report its gap and leave in a single return statement.
bool fail(const OBJECT* owner, const std::string& text) {
    BOXERROR(owner, text);
    return false;
}

// The first account of a tag with a missing linked account, as its message head;
// empty when every account is complete.
bool findIncomplete(WorkArea& perkir, const char* tag, std::string& head) {
    // Walks the accounts held by the given index and stops at the first one where either link is
    // 0. The message head is built from the record the work area stands on, so it must be read
    // before any further skip.
    kvset::set_order(perkir, tag);
    perkir.goTop();
    while (!perkir.eof()) {
        if (kvset::num(perkir, "PERKIR_1") == 0 || kvset::num(perkir, "PERKIR_2") == 0) {
            const DBPERKIR acc(perkir.alias());
            head = acc.CKODE + "  " + rt::rtrim(acc.CNAMA) + CRLF;
            return true;
        }
        perkir.skip(1);
    }
    return false;
}
}  // namespace

bool IS_SYSTEMENTRYOK(const OBJECT* owner, uint16_t month) {
    const DBKONTRO& k = DBKONTROGET();
    const bool en = LANGUAGEGET() == 2;
    // Starts as the active period and is replaced below when the gap lies in another month, so the
    // message names the month that lacks the rate.
    std::string period = AKTIFTEXT();
    const bool multiCur = IS_MULTICUR();

    // 1. Rates of every foreign currency.
    WorkArea& mauang = kvset::need("G_MAUANG");
    kvset::set_order(mauang, "ID");
    mauang.goTop();
    while (!mauang.eof()) {
        const uint16_t id = static_cast<uint16_t>(std::llround(kvset::num(mauang, "ID")) & 0xFFFF);
        // Currency 1 needs no rate and is passed over.
        if (id != 1) {
            bool missing = false;
            // A target two or more months ahead has each month from the active one through the
            // target checked: active month 3 and target 12 test months 3 to 12. With target 0, or
            // a target of 4 or less in that example, the single GET_KURS lookup is enough.
            if (month > 0 && month - 1 > k.WAKTIFBULAN) {
                for (uint16_t m = k.WAKTIFBULAN; m <= month; ++m) {
                    if (GET_KURSEX(id, m) <= 0) {
                        missing = true;
                        period = MONTHTEXT(m, true, LANGUAGEGET()) + " " + std::to_string(k.WAKTIFTAHUN);
                        // The earliest month without a rate is the one reported; later gaps come
                        // up on the next run.
                        break;
                    }
                }
            } else {
                missing = GET_KURS(id) <= 0;
            }
            if (missing) {
                const std::string kode = rt::rtrim(kvset::str(mauang, "KODE"));
                return fail(owner, en ? "Missing Exchange Rate for Currency : " + kode + " !" + CRLF + "Period : " + period
                                      : "Kurs Mata Uang: " + kode + " belum diisi !" + CRLF + "Periode : " + period);
            }
        }
        mauang.skip(1);
    }

    // 2. System accounts of the settings.
    WorkArea& perkir = kvset::need("G_PERKIR");
    // Both counts are taken before the order is set to ID, and they decide later whether the link
    // scans run at all.
    const uint32_t inventory = kvset::key_count(perkir, "NAMA_MU_PS");
    const uint32_t fixedAssets = kvset::key_count(perkir, "NAMA_MU_AT");
    kvset::set_order(perkir, "ID");
    struct SystemAccount {
        uint32_t id;
        bool required;
        const char* english;
        const char* indonesian;
    };
    // The rows are tested from top to bottom, so their order settles which missing account is
    // reported first. The exchange-difference account is required only when several currencies are
    // in use.
    const SystemAccount accounts[] = {
        {k.DWPERLABAJALAN, true,
         "Unknown #Acc Profit (Loss) Current Period (Please refer to System Configuration) !",
         "User belum mengeset Perkiraan Laba (Rugi) Periode Berjalan (Sistem Konfigurasi) !"},
        {k.DWPERLABASBLM, true,
         "Unknown #Acc Profit (Loss) Previous Period (Please refer to System Configuration) !",
         "User belum mengeset Perkiraan Laba (Rugi) Periode Sebelumnya (Sistem Konfigurasi) !"},
        {k.DWPERLABATAHAN, true, "Unknown #Acc Retained Profit (Loss) (Please refer to System Configuration) !",
         "User belum mengeset Perkiraan Laba (Rugi) Ditahan (Sistem Konfigurasi) !"},
        {k.DWPERSEKURS, multiCur, "Unknown #Acc Currency Rate Different (Please refer to System Configuration) !",
         "User belum mengeset Perkiraan Penampung Selisih Kurs (Sistem Konfigurasi) !"},
    };
    for (const SystemAccount& s : accounts) {
        if (!s.required) continue;
        // An ID of 0 means no account was chosen and is refused without a lookup. An ID that is
        // set must still exist in the chart, which the seek on the ID order proves; that order has
        // to stay selected until this loop ends.
        if (s.id == 0 || !kvset::seek(perkir, static_cast<double>(s.id)))
            return fail(owner, en ? s.english : s.indonesian);
    }

    // 3. Linked accounts of inventory and fixed-asset accounts.
    std::string head;
    // These scans come last because findIncomplete switches the index order that the lookups above
    // depend on.
    if (inventory > 0 && findIncomplete(perkir, "NAMA_MU_PS", head))
        return fail(owner, head + (en ? std::string("Incomplete Entry of Inventory Chart of Account !") + CRLF +
                                            "Check: Begining and Ending Balance of Costing Account of Inventory"
                                      : std::string("Perkiraan Persediaan belum diisi dengan lengkap !") + CRLF +
                                            "Cek: Persediaan Awal dan Akhir Harga Pokok Perkiraan Persediaan"));
    if (fixedAssets > 0 && findIncomplete(perkir, "NAMA_MU_AT", head))
        return fail(owner, head + (en ? std::string("Incomplete Entry of Fixed Assets Chart of Account !") + CRLF +
                                            "Check: Accumulation and Depreciation of Fixed Assets"
                                      : std::string("Perkiraan Aktiva Tetap belum diisi dengan lengkap !") + CRLF +
                                            "Cek: Akumulasi dan Beban Penyusutan Aktiva Tetap"));
    return true;
}
