/*
 * Walks an index order backwards over the records that begin with a typed text; a field that
 * cannot be read counts as empty.
 */
#include "payroll/search_walk.h"

#include <exception>

#include "db/settings/settings_tables.h"
#include "payroll/area_place.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"

namespace payroll {

std::string pay_field_text(WorkArea& a, const char* name) {
    const int pos = a.fieldPos(name);
    if (pos <= 0) return {};
    try {
        return rt::rtrim(a.getString(pos));
    } catch (const std::exception&) {
        return {};
    }
}

void pay_search_walk(WorkArea& a, const std::string& order, const std::string& typed, size_t width,
                     const std::function<bool()>& go_on, const std::function<bool()>& visit) {
    const int pos = a.fieldPos(order);
    if (pos <= 0 || typed.empty()) return;
    PayAreaPlace place(a);
    kvset::set_order(a, order);
    {
        // The inner block ends this hold before place goes out of scope.
        auto hold = a.holdOrderRead();
        a.seek(typed, true, true);
        // With no key beyond the typed text, the walk starts at the last record.
        if (a.eof()) a.goBottom();
        while (!a.eof() && !a.bof()) {
            std::string v = rt::ascii_upper(pay_field_text(a, order.c_str()));
            if (width > 0) v = v.substr(0, width);
            const std::string head = v.substr(0, typed.size());
            // Keys fall on the way back: for "AN", "AR" is passed over and "AM" ends the walk.
            if (head < typed) break;
            if (head == typed) {
                if (go_on && !go_on()) break;
                if (!visit()) break;
            }
            a.skip(-1);
        }
    }
}

}  // namespace payroll
