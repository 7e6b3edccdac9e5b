#pragma once

// The date edits on the drop-down edit, with a calendar pop-up as their drop-down:
//   `_SLEDATEENTRY`      the plain date edit ("99/99/9999", empty at start);
//   `_SLETANGGAL`        starts on today and fills up to three companion controls with
//                        the date in words;
//   `_SLETANGGALSEARCH`, `_SLEFROMTO`   the first date of a from/to pair: leaving it
//                        fills an empty second date;
//   `_SLETGLBUKU1/2`     the from and to dates of the books' period filters;
//   `_MONTHCALENDAR`     a month calendar that can hide itself on losing the focus and
//                        tells listeners of selection changes.
// The calendar pop-up `WINLISTDATEPICKER` picks only on an explicit click on a day;
// moving between months picks nothing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/edit/comboedit.h"
#include "gui/window/popup.h"
#include "platform/gui/calendar.h"
#include "platform/runtime/date.h"

class FIXEDTEXT;
class QObject;

namespace dateedit {
// The calendar's bounds for an edit's range: an empty lower end is 1 January 1900, an
// empty upper end 31 December 2999.
std::pair<Date, Date> calendar_range(const Date& min, const Date& max);
// The first selection of the calendar: the edit's date; for an empty one the range's
// upper end when there is a range; none leaves the calendar's own.
std::optional<Date> first_selection(const Date& value, const std::optional<std::pair<Date, Date>>& range);
// The book dates' range: from the earlier of the bookkeeping year's first day and the
// active month's first day to the active month's last day (never inverted).
std::pair<Date, Date> book_date_range();
}  // namespace dateedit

class _SLEDATEENTRY;

class WINLISTDATEPICKER : public _BCOMBOEDITCHOICE {
    KV_WINDOW_CLASS(WINLISTDATEPICKER)
public:
    explicit WINLISTDATEPICKER(CONTROL* edit) : _BCOMBOEDITCHOICE(edit, "WinListDatePicker") {}
    MONTHCALENDAR* ODCTANGGAL = nullptr;

    void INIT() override;
    // An explicit click on a day of the calendar picks it.
    void MONTHCALSELECTIONCHANGED(ControlEvent& event) override;
    // Hands the calendar's selection to the edit and asks for the close (accepted).
    void BUTTONPILIH();

    // The calendar's range (set) and the one it has (for the edit and tests).
    void RANGE(const Date& min, const Date& max);
    std::pair<Date, Date> RANGE() const;
};

class _SLEDATEENTRY : public _BCOMBOEDIT {
public:
    _SLEDATEENTRY(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEDATEENTRY"; }

    // The drop-down's open step, then the calendar.
    void ONCHOICEOPEN() override;
    // Creates and shows the calendar pop-up (nothing for a read-only or disabled edit).
    virtual void TAMPILLIST();
    // The pop-up's hand-over of the chosen date (dropped by a read-only or disabled edit).
    void DATESELECT(const Date& date);
    // The open calendar pop-up, if any.
    WINLISTDATEPICKER* picker() const { return dynamic_cast<WINLISTDATEPICKER*>(CHOICE()); }
};

class _SLETANGGAL : public _SLEDATEENTRY {
public:
    _SLETANGGAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLETANGGAL"; }

    bool SHOWLONGTEXT = true;

    _SINGLELINEEDIT* SLEINFOEX(_SINGLELINEEDIT* edit);
    FIXEDTEXT* FTINFOHARI(FIXEDTEXT* text);
    FIXEDTEXT* FTINFOEX(FIXEDTEXT* text);
    void FOCUSCHANGE(bool gained) override;
    // Rewrites the companions from the value.
    void ASSIGNINFOEX();

protected:
    // The base's assign, then the companions.
    sle::SleValue value_assign(const sle::SleValue& v) override;

    _SINGLELINEEDIT* osleinfo_ = nullptr;
    FIXEDTEXT* ofthari_ = nullptr;
    FIXEDTEXT* oftinfo_ = nullptr;
};

// The first date of a from/to pair whose second date is any typed edit; linking copies
// the date into it at once.
class _SLETANGGALSEARCH : public _SLETANGGAL {
public:
    using _SLETANGGAL::_SLETANGGAL;
    std::string CLASSNAME() const override { return "_SLETANGGALSEARCH"; }
    _SINGLELINEEDIT* SLETANGGAL2(_SINGLELINEEDIT* second);
    void FOCUSCHANGE(bool gained) override;

protected:
    _SINGLELINEEDIT* osecond_ = nullptr;
};

// The first date of a from/to pair whose second date is a date edit; linking copies
// nothing.
class _SLEFROMTO : public _SLETANGGAL {
public:
    using _SLETANGGAL::_SLETANGGAL;
    std::string CLASSNAME() const override { return "_SLEFROMTO"; }
    _SLEDATEENTRY* SLETANGGAL2(_SLEDATEENTRY* second) { return osecond_ = second; }
    void FOCUSCHANGE(bool gained) override;

protected:
    _SLEDATEENTRY* osecond_ = nullptr;
};

// The from date of the books' period filters: starts on the active month's first day.
class _SLETGLBUKU1 : public _SLETANGGALSEARCH {
public:
    _SLETGLBUKU1(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLETGLBUKU1"; }
};

// The to date of the books' period filters: starts on the active month's last day.
class _SLETGLBUKU2 : public _SLETANGGAL {
public:
    _SLETGLBUKU2(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLETGLBUKU2"; }
};

// Told of every selection change of a `_MONTHCALENDAR`.
class MonthCalendarListener {
public:
    virtual ~MonthCalendarListener() = default;
    virtual void RESELCHANGE(int controlId) = 0;
};

class _MONTHCALENDAR : public MONTHCALENDAR {
public:
    _MONTHCALENDAR(WINDOW* owner, int id, const QRect& geometry);
    ~_MONTHCALENDAR() override;
    std::string CLASSNAME() const override { return "_MONTHCALENDAR"; }

    bool HIDELOSTFOCUS(bool hide) { return hidelostfocus_ = hide; }
    // On a loss of focus with the hide flag set, the calendar hides itself.
    void FOCUSCHANGE(bool gained);
    // The same listener may be added twice and is then told twice.
    void RESELCHANGEADD(MonthCalendarListener* listener);
    Hook MEVENT_SELCHANGE() override;
    // Drops the listeners.
    void DESTROY();
    size_t listener_count() const { return listeners_ ? listeners_->size() : 0; }

private:
    std::optional<std::vector<MonthCalendarListener*>> listeners_;
    bool hidelostfocus_ = false;
    QObject* watcher_ = nullptr;
};
