#pragma once

// The column configuration of a list view: a browse dialog listing the list view's
// columns with a check box each (checked = hidden) and their widths; the row editor
// changes one width; OK applies widths and visibility to the open list view; for a
// list view in settable-column mode Up and Down reorder the rows and Save and Reset
// store or delete the settings, which the list view reads the next time its window
// opens.

#include <memory>
#include <string>
#include <vector>

#include "gui/browse/browse.h"
#include "gui/list/lvcolumnsettings.h"

class _LISTVIEW;
class MENU;
class _SINGLELINEEDIT;

class LVCOLUMNCONFIGURATION : public _DWBROWSER {
    KV_WINDOW_CLASS(LVCOLUMNCONFIGURATION)
public:
    LVCOLUMNCONFIGURATION(WINDOW* owner, _LISTVIEW* source);
    ~LVCOLUMNCONFIGURATION() override;

    _LISTVIEW* OSOURCELISTVIEW = nullptr;
    // The source's column names in display order.
    std::vector<std::string> ASOURCECOLUMNS;
    // Where Save and Reset write (the registry unless a test says otherwise).
    LvSettingsStore store = lv_registry_store();

    void INIT() override;
    void POSTINIT() override;
    _LISTVIEW* LVCOLUMN() const { return lvcolumn_; }
    Hook CHECKLVSTATE(int controlId) override;
    // A new selection: Up, Down and Edit follow it.
    Hook LVITEMCHECK(int controlId, int row) override;
    void BUTTONUP();
    void BUTTONDOWN();
    void BUTTONKOREKSI(const std::string& from = {}) override;
    void BUTTONOK();
    void BUTTONSIMPAN();
    void BUTTONRESET();
    void BUTTONOKEX();
    void BUTTONSIMPANEX();
    void BUTTONRESETEX();

    // The row's display name of a source column.
    std::string display_name(const std::string& column) const;
    // The rows as settings, in their order.
    std::vector<LvColumnSetting> rows_as_settings() const;

    FIXEDTEXT* INFOTEXT1 = nullptr;
    FIXEDTEXT* LINE1 = nullptr;
    PUSHBUTTON* OBUTTONUP = nullptr;
    PUSHBUTTON* OBUTTONDOWN = nullptr;
    PUSHBUTTON* OBUTTONEDIT = nullptr;
    PUSHBUTTON* OBUTTONSIMPAN = nullptr;
    PUSHBUTTON* OBUTTONRESET = nullptr;
    PUSHBUTTON* OBUTTONOK = nullptr;
    PUSHBUTTON* OBUTTONCLOSE = nullptr;

private:
    _LISTVIEW* lvcolumn_ = nullptr;
};

// The editor of one row's width.
class LVCOLUMNCONFIGURATIONEX : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(LVCOLUMNCONFIGURATIONEX)
public:
    explicit LVCOLUMNCONFIGURATIONEX(LVCOLUMNCONFIGURATION* owner);

    // The row being edited (from 1).
    int OCURRENTITEM = 0;

    void INIT() override;
    void POSTINIT() override;
    void BUTTONRESET();
    void CHECKSTATE();
    void PBGOPREVIOUS();
    void PBGONEXT();
    void BUTTONMASUKLIST();

    FIXEDTEXT* COLUMNNO = nullptr;
    _SINGLELINEEDIT* COLUMN = nullptr;
    _SINGLELINEEDIT* WIDTH = nullptr;
    PUSHBUTTON* OPBGOPREVIOUS = nullptr;
    PUSHBUTTON* OPBGONEXT = nullptr;

private:
    LVCOLUMNCONFIGURATION* config_;
};
