#include "payroll/slip_search.h"

#include <set>

#include "db/settings/settings_tables.h"
#include "payroll/employee_rules.h"
#include "payroll/search_walk.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"

namespace payroll {

const char* slip_table_alias(int kind) {
    if (kind == 4) return "G_POTP04";
    if (kind == 23) return "G_POTP23";
    return "G_POTP21";
}

std::string slip_search_order(int key) {
    switch (key) {
    case 2: return "NO";
    case 4: return "NOKTP";
    case 6: return "NPWP";
    case 8: return "NAMA";
    case 11: return "CATATAN";
    default: return {};
    }
}

SlipHit slip_hit(WorkArea& a) {
    SlipHit h;
    h.recno = a.recno();
    const int d = a.fieldPos("TANGGAL");
    if (d > 0) {
        try {
            h.tanggal = a.getDate(d);
        } catch (const std::exception&) {
        }
    }
    h.no = pay_field_text(a, "NO");
    h.noktp = pay_field_text(a, "NOKTP");
    h.npwp = pay_field_text(a, "NPWP");
    h.nama = pay_field_text(a, "NAMA");
    h.catatan = pay_field_text(a, "CATATAN");
    return h;
}

std::vector<SlipHit> slip_search(WorkArea& a, int key, const std::string& text,
                                 const std::function<bool(WorkArea&)>& admit, const std::function<bool()>& go_on) {
    std::vector<SlipHit> out;
    const std::string order = slip_search_order(key);
    if (order.empty() || a.fieldPos(order) <= 0) return out;
    // Leading blanks count, trailing ones do not.
    std::string typed = rt::ascii_upper(rt::rtrim(text));
    if (key == 6) {
        // A complete tax number is searched in its stored form: both forms alike.
        if (npwp_canonical(text)) {
            const std::string canon = npwp_search_key(text);
            if (!canon.empty()) typed = canon;
        }
    }
    if (typed.empty()) return out;
    // Notes are in their order by their first 30 characters only.
    if (key == 11 && typed.size() > 30) return out;
    std::set<std::string> notes;
    pay_search_walk(a, order, typed, key == 11 ? 30 : 0, go_on, [&] {
        if (!admit || admit(a)) {
            SlipHit h = slip_hit(a);
            if (key != 11 || notes.insert(rt::ascii_upper(h.catatan)).second) out.push_back(std::move(h));
        }
        return true;
    });
    return out;
}

}  // namespace payroll
