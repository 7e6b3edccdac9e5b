/*
 * Reads the selected value as a currency number, 0 when it is not numeric.
 */
#include "gui/list/currency_nilai.h"

uint16_t _CBMATAUANGNILAI::currency_id() const {
    const Value v = VALUE();
    return v.is_number() ? static_cast<uint16_t>(v.number()) : 0;
}

Hook _CBMATAUANGNILAI::MEVENT_SELCHANGE() {
    selection_changed();
    return Hook::Ran;
}
