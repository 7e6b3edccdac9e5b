#pragma once

// The chart archive from the chart window's menu: the export to a folder the user
// picks, and the import (the safety backup first, then the archive of a picked folder
// sorted into the two selection windows): WINPERKIRAANIMPORT shows the new, existing
// and rejected accounts, WINPERKIRAANSUBLEDGERIMPORT the new and existing sub ledgers;
// the user ticks rows and Process writes them through the chart's work areas.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "ledger/accounts/chart_exchange.h"
#include "platform/grid/arrayserver.h"

class FIXEDTEXT;
class _PUSHBUTTON;
class WINPERKIRAAN;

// The account rows of a selection grid, by display code.
class BASPERKIRAAN : public BARRAYSERVER {
public:
    BASPERKIRAAN();
    // One row for an imported account (RECORD is the row's index + 1 in its list).
    void TAMBAHRECORD(const CHARTIMPORTACCOUNT& row);
};

// The sub-ledger rows of a selection grid, by account code and sub-ledger code.
class BASSUBLEDGER : public BARRAYSERVER {
public:
    BASSUBLEDGER();
    void TAMBAHRECORD(const CHARTIMPORTSUBLEDGER& row);
};

// A selection grid: the running number, the mark column (markable grids), the row's
// columns, tinted, marked rows black on amber; Space toggles a mark, Enter goes to the
// first cell of the next row, a double click toggles the mark. Above it a caption
// line tells what the grid holds.
class BBROWSERPERKIRAAN : public _BBROWSER {
public:
    BBROWSERPERKIRAAN(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {}
    std::string CLASSNAME() const override { return "BBROWSERPERKIRAAN"; }
    // Binds the grid to the account list with the tint; markable grids get the mark
    // column, the read-only one a blank column in its place.
    void INITPERKIRAAN(BARRAYSERVER* list, const QColor& tint, bool markable);
    // Binds the grid to a sub-ledger list.
    void INITSUBLEDGER(BARRAYSERVER* list, const QColor& tint);
    bool BROWSERGONEXTCELL() override;

private:
    void finish(const QColor& tint, bool markable);
};

class WINPERKIRAANIMPORT : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANIMPORT)
public:
    // The lists and the chart's aliases stay the caller's.
    WINPERKIRAANIMPORT(WINDOW* owner, const CHARTIMPORTLISTS& lists, std::string perkirAlias,
                       std::string subledAlias, std::string backup);
    ~WINPERKIRAANIMPORT() override;
    void INIT() override;
    void POSTINIT() override;
    void INITPERKIRAAN();
    void BUTTONPROSES();
    void BUTTONPROSESEX();
    // The selected rows as indexes into the new and existing lists.
    std::vector<size_t> CHOSEN(int grid) const;

    FIXEDTEXT* ODCINFO = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    FIXEDTEXT* ODCCAPTION1 = nullptr;
    FIXEDTEXT* ODCCAPTION2 = nullptr;
    FIXEDTEXT* ODCCAPTION3 = nullptr;
    BBROWSERPERKIRAAN* ODCBBROWSER1 = nullptr;
    BBROWSERPERKIRAAN* ODCBBROWSER2 = nullptr;
    BBROWSERPERKIRAAN* ODCBBROWSER3 = nullptr;
    _PUSHBUTTON* OCCBUTTONPROSES = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    std::unique_ptr<BASPERKIRAAN> OBIMPORTBARU, OBIMPORTTIMPA, OBIMPORTREJECT;
    // What the last run wrote and left out.
    CHARTIMPORTRESULT LASTRESULT;

private:
    const CHARTIMPORTLISTS& lists_;
    std::string perkirAlias_, subledAlias_, backup_;
};

class WINPERKIRAANSUBLEDGERIMPORT : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANSUBLEDGERIMPORT)
public:
    WINPERKIRAANSUBLEDGERIMPORT(WINDOW* owner, const CHARTIMPORTSUBLISTS& lists, std::string subledAlias,
                                std::string backup);
    ~WINPERKIRAANSUBLEDGERIMPORT() override;
    void INIT() override;
    void POSTINIT() override;
    void INITSUBLEDGER();
    void BUTTONPROSES();
    void BUTTONPROSESEX();
    std::vector<size_t> CHOSEN(int grid) const;

    FIXEDTEXT* ODCINFO = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    FIXEDTEXT* ODCCAPTION1 = nullptr;
    FIXEDTEXT* ODCCAPTION2 = nullptr;
    BBROWSERPERKIRAAN* ODCBBROWSER1 = nullptr;
    BBROWSERPERKIRAAN* ODCBBROWSER2 = nullptr;
    _PUSHBUTTON* OCCBUTTONPROSES = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    std::unique_ptr<BASSUBLEDGER> OBIMPORTBARU, OBIMPORTTIMPA;
    CHARTIMPORTRESULT LASTRESULT;

private:
    const CHARTIMPORTSUBLISTS& lists_;
    std::string subledAlias_, backup_;
};

// The chart window's export: the folder picker starting at the folder remembered as
// "ExportData", the archive written there, the folder remembered, the success box.
bool CHARTEXPORTRUN(WINPERKIRAAN& chart);
// The chart window's import: the safety backup and its box, the folder picker at
// "ImportData", the archive opened and checked, the sorting under a progress window,
// the two selection windows. TRUE when accounts were written.
bool CHARTIMPORTRUN(WINPERKIRAAN& chart);
// Makes the two the chart window's export and import actions.
void chart_exchange_install();
