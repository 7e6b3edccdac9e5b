/*
 * Notes a work area's order and record on construction and sets them again once.
 */
#include "payroll/area_place.h"

#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"

namespace payroll {

PayAreaPlace::PayAreaPlace(WorkArea& area)
    : area_(area), order_(area.orderName()), recno_(area.recno()), eof_(area.eof()) {}

void PayAreaPlace::restore() {
    if (restored_) return;
    // Set first, so a later call, such as the destructor's, does nothing.
    restored_ = true;
    if (order_.empty()) area_.setOrder(nullptr);
    else kvset::set_order(area_, order_);
    area_.goTo(eof_ ? 0 : recno_);
}

}  // namespace payroll
