/*
 * Finds employees by the beginning of one field. The key picks the index order through
 * es_field_of, the typed text is brought into the form that order holds, and pay_search_walk calls
 * back for the matching rows, which are copied into EmployeeHit values. A key without an order, or
 * an empty text, gives an empty result without a walk.
 */
#include "payroll/employee_search.h"

#include <set>

#include "db/settings/settings_tables.h"
#include "payroll/employee_rules.h"
#include "payroll/search_walk.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"

namespace payroll {

namespace {

const char* es_field_of(int key) {
    switch (key) {
    case 3: return "NIK";
    case 4: return "NOKTP";
    case 5: return "NOKPJ";
    case 6: return "NPWP";
    case 8: return "NAMA";
    case 9: return "DEPARTEMEN";
    case 10: return "JABATAN";
    case 11: return "CATATAN";
    default: return "";
    }
}

}  // namespace

EmployeeHit employee_hit(WorkArea& a) {
    EmployeeHit h;
    h.recno = a.recno();
    // An ID that cannot be read leaves id at 0, and the text fields are still filled.
    try {
        h.id = a.getNumber(a.fieldPos("ID"));
    } catch (const std::exception&) {
    }
    h.nik = rt::alltrim(pay_field_text(a, "NIK"));
    h.noktp = rt::alltrim(pay_field_text(a, "NOKTP"));
    h.nokpj = rt::alltrim(pay_field_text(a, "NOKPJ"));
    h.npwp = rt::alltrim(pay_field_text(a, "NPWP"));
    h.nama = rt::alltrim(pay_field_text(a, "NAMA"));
    h.departemen = rt::alltrim(pay_field_text(a, "DEPARTEMEN"));
    h.jabatan = rt::alltrim(pay_field_text(a, "JABATAN"));
    h.catatan = rt::alltrim(pay_field_text(a, "CATATAN"));
    return h;
}

std::string karyaw_search_order(int key) { return es_field_of(key); }

std::vector<EmployeeHit> karyaw_search(WorkArea& a, int key, const std::string& text, size_t limit,
                                       const std::function<bool()>& go_on) {
    std::vector<EmployeeHit> out;
    const std::string order = karyaw_search_order(key);
    if (order.empty()) return out;
    std::string typed = rt::ascii_upper(rt::alltrim(text));
    // A tax number is searched in its stored form: both forms of one taxpayer alike.
    if (key == 6) {
        const std::string canon = npwp_search_key(text);
        // Only a complete number has a stored form; a part is searched as typed.
        if (npwp_canonical(text) && !canon.empty()) typed = canon;
    }
    if (typed.empty()) return out;
    // Remarks are in their order by their first 30 characters only.
    if (key == 11 && typed.size() > 30) return out;
    // From key 9 up a value is listed once, compared in capitals over the whole field. Names (key
    // 8) are not merged, so two employees with the same name both appear.
    const bool texts = key >= 9;
    std::set<std::string> seen;
    pay_search_walk(a, order, typed, key == 11 ? 30 : 0, go_on, [&] {
        const std::string own = rt::alltrim(pay_field_text(a, order.c_str()));
        // A repeated text moves on to the next row and does not count against limit.
        if (texts && !seen.insert(rt::ascii_upper(own)).second) return true;
        out.push_back(employee_hit(a));
        // With limit 0 this is always true, so the callback never ends the walk.
        return !(limit && out.size() >= limit);
    });
    return out;
}

}  // namespace payroll
