#pragma once

// The check box of the user editor's rights page: it knows the rights position it
// writes.

#include <cstdint>

#include "platform/gui/controls.h"

class _CBSECURITYOPTION : public CHECKBOX {
public:
    using CHECKBOX::CHECKBOX;
    uint16_t WSECURITYPOS = 0;
};
