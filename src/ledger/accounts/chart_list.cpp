/*
 * Builds the text lines of the chart window's account list for one group. The account area is
 * walked in code order, and the header accounts met so far give each account its depth, so a
 * header has to be read before the accounts under it. A group outside 1 to 8 gives no rows at all,
 * while an account table that is not open still gives the group line.
 */
#include "ledger/accounts/chart_list.h"

#include "db/access/usernames.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

// A count below zero gives an empty string; converted to size_t, -1 would ask for a huge one.
std::string tabs(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), '\t'); }

std::string id_text(double v) { return std::to_string(static_cast<long long>(v)); }

}  // namespace

std::vector<CHARTROW> CHARTLISTROWS(uint16_t group, const std::string& perkirAlias) {
    std::vector<CHARTROW> rows;
    if (group < 1 || group > 8) return rows;
    const DBKONTRO* k = dbkontro_current();
    const std::string groupCode = k ? k->AHEADERPER[group - 1] : PERKIR_GROUPKODEEX(group);
    const std::string groupName = k ? rt::rtrim(k->AHEADERNAMA[group - 1]) : std::string();
    rows.push_back({groupCode + " " + groupName, 0, 9, false, 0});
    WorkArea* a = kvset::area(perkirAlias);
    if (!a || groupCode.empty()) return rows;
    const bool en = kv::english();
    LEVELLIST levels{{groupCode, 0}};
    kvset::set_order(*a, "KODE");
    kvset::seek(*a, groupCode.substr(0, 1), true);
    for (; !a->eof(); a->skip(1)) {
        const std::string kode = kvset::str(*a, "KODE");
        // Codes come sorted, so the first one with another leading character ends the group.
        if (kode.empty() || kode[0] != groupCode[0]) break;
        const int level = PERKIR_LEVELACC(kode, levels);
        const bool header = kvset::logical(*a, "HEADER");
        if (header) PERKIR_LEVELACCADD(levels, kode, true, static_cast<uint16_t>(level));
        const std::string name = kvset::trimmed(*a, en ? "NAMA_ENG" : "NAMA");
        const std::string multi = kvset::logical(*a, "MULTI_CUR") ? "*" : "";
        const std::string id = id_text(kvset::num(*a, "ID"));
        const std::string rec = std::to_string(a->recno());
        CHARTROW row;
        row.recno = a->recno();
        row.header = header;
        row.level = level;
        // The tabs before and after the name add up to 31 at depths 0 to 26: depth 2 gives 2 + 5 +
        // 24. The columns behind the name keep their tab count however deep the account is
        // indented.
        std::string t = tabs(level) + PERKIR_KODE(kode) + tabs(5) + name + tabs(26 - level);
        if (header) {
            row.icon = 6;
            t += "..." + multi + tabs(3) + id + tabs(2) + rec;
        } else {
            row.icon = 1;
            t += RETURN_MAUANG2(static_cast<uint16_t>(kvset::num(*a, "MAUANG_ID")), true) + multi + tabs(3);
            // The longest kind ("Golongan Piutang/Hutang") needs 16 stops before the next column.
            t += PERKIR_GOLONGANTEXT(static_cast<long long>(kvset::num(*a, "GOLONGAN"))) + tabs(16);
            // Each of the three alternatives is 18 characters long, so the stamps behind them are
            // not shifted by the mark or its language.
            t += kvset::logical(*a, "TARIK_KURS") ? (en ? "[Diff-Rate Calc]  " : "[Trk Selisih Kurs]")
                                                  : std::string(18, ' ');
            t += tabs(10) + "Input: " + rt::rtrim(GETUSER(perkirAlias, "INPUT_OLEH", "USER", true)) + " " +
                 rt::dtoc(kvset::date(*a, "TGL_INPUT")) + " " + kvset::str(*a, "JAM_INPUT");
            t += tabs(22) + (en ? "Edit: " : "Ubah: ") + rt::rtrim(GETUSER(perkirAlias, "UBAH_OLEH", "USER", false)) +
                 " " + rt::dtoc(kvset::date(*a, "TGL_UBAH")) + " " + kvset::str(*a, "JAM_UBAH");
            t += tabs(22) + id + tabs(4) + rec;
        }
        row.text = std::move(t);
        rows.push_back(std::move(row));
    }
    return rows;
}
