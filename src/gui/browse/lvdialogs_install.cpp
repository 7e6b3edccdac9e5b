/*
 * Points the list views' dialog opener at a function that shows the column configuration itself
 * and passes other kinds to lv_open_tool_dialog().
 */
#include "gui/browse/lvdialogs_install.h"

#include "gui/browse/lvcolumnconfig.h"
#include "gui/list/listview.h"
#include "gui/list/lvtools.h"

void lv_install_column_dialogs() {
    _LISTVIEW::column_dialog_opener() = [](LvColumnDialog which, _LISTVIEW& lv) {
        if (which == LvColumnDialog::Configuration) {
            make_window<LVCOLUMNCONFIGURATION>(lv.OWNER(), &lv)->SHOW();
            return;
        }
        lv_open_tool_dialog(which, lv);
    };
}
