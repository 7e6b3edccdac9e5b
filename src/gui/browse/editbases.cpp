#include "gui/browse/editbases.h"

void _DWPROCESS::INIT() {
    _DIALOGWINDOW::INIT();
    LCONTINUEPROCESS = false;
    ADDMETHOD("BUTTONBATAL", [this] { BUTTONBATAL(); });
}

bool _DWPROCESS::QUERYCLOSE(Event& event) {
    (void)event;
    LCONTINUEPROCESS = false;
    return true;
}
