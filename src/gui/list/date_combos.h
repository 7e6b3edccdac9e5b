#pragma once

// Pickers on the program's combo box: a month of a year, a date (the month from the
// combo, the day from an edit field beside it) and a day of the week.

#include <cstdint>
#include <string>

#include "gui/list/combobox.h"
#include "platform/runtime/date.h"

class _SINGLELINEEDIT;

// The months 1 up to a last month of one year, shown as "<long month name> <year>",
// valued by the month number. The rows appear once both the year and the last month
// are set, and are rebuilt whenever either changes.
class _CBMONTHYEAR : public _COMBOBOX {
public:
    _CBMONTHYEAR(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBMONTHYEAR"; }

    uint16_t YEAR() const { return year_; }
    void YEAR(uint16_t year);
    uint16_t MONTH() const { return lastmonth_; }
    // The last month listed, 1 to 12 (a larger one lists the whole year).
    void MONTH(uint16_t lastMonth);
    // "YYYYMM" of the year and the chosen month.
    std::string YYYYMM() const;
    // Days of the chosen month of the year; 0 without a month or a year.
    uint16_t EOM() const;
    virtual void ASSIGNITEMS();

protected:
    uint16_t chosen_month() const;

private:
    uint16_t lastmonth_ = 0;
    uint16_t year_ = 0;
};

// The month-year combo with a day edit field: the edit's range follows the chosen
// month, and the two together give a date.
class _CBDATE : public _CBMONTHYEAR {
public:
    using _CBMONTHYEAR::_CBMONTHYEAR;
    std::string CLASSNAME() const override { return "_CBDATE"; }

    _SINGLELINEEDIT* SLETANGGAL() const { return sletanggal_; }
    void SLETANGGAL(_SINGLELINEEDIT* edit);
    // The edit's range becomes 1 to the days of the chosen month.
    void ASSIGNRANGE();
    // The date of the day typed in the edit; empty when the combo is disabled or the
    // day does not exist in the month.
    Date TANGGAL() const;
    void ASSIGNITEMS() override;
    Hook MEVENT_SELCHANGE() override;

private:
    _SINGLELINEEDIT* sletanggal_ = nullptr;
};

// The seven days of the week in the current language, Monday first (valued 1 to 7).
class _CBDAY : public _COMBOBOX {
public:
    _CBDAY(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBDAY"; }

    // Monday 1 to Sunday 7; with SUNDAYAS7 FALSE, Sunday 1 to Saturday 7.
    Value VALUE() const;
    // Always takes the row values, Monday 1 to Sunday 7.
    void VALUE(const Value& value) { _COMBOBOX::VALUE(value); }
    Value control_value() const override { return VALUE(); }
    bool SUNDAYAS7 = true;
};
