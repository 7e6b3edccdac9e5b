#pragma once

// `_CBMATAUANGNILAI`, the currency combo of an amount group (gui/edit/amountgroup.h):
// a currency combo whose selection change asks the group's amount edit to adapt the
// group, in place of the combo's own selection-change handling (no CHECKCOMBOBOX, no
// mirror).

#include <string>

#include "gui/edit/amountgroup.h"
#include "gui/list/domain_combos.h"

class _CBMATAUANGNILAI : public _CBMATAUANG, public NilaiCurrencyPartner {
public:
    using _CBMATAUANG::_CBMATAUANG;
    std::string CLASSNAME() const override { return "_CBMATAUANGNILAI"; }
    uint16_t currency_id() const override;
    ::DBMAUANG currency() const override { return DBMAUANG(); }
    Hook MEVENT_SELCHANGE() override;
};
