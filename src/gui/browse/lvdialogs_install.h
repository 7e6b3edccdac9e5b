#pragma once

// Installs the dialogs of the list views' "Additional" commands: the column
// configuration and the list-view tools (calculation, sub-total, find).
void lv_install_column_dialogs();
