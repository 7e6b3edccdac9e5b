/*
 * Gives the drop-down edit a calendar for typed dates, and a month calendar that reports its
 * selection. On opening, the base first takes the typed text into the value, then TAMPILLIST
 * builds the pop-up and gives it the edit's range and a first selection. A click on a day travels
 * back through BUTTONPILIH to DATESELECT, and only then is the pop-up closed as accepted. The
 * richer edits build on this by rewriting linked controls from the value and by passing a date on
 * to a second edit when the focus leaves. Linked controls and listeners are held as plain pointers
 * and are not owned.
 */
#include "gui/edit/dateedit.h"

#include <QCalendarWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>

#include <algorithm>

#include "db/settings/period.h"
#include "platform/gui/statics.h"
#include "platform/runtime/text_case.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/names.h"

namespace dateedit {

// Each end is filled in on its own: an empty start with an end of 15 May 2024 gives 1 January 1900
// to 15 May 2024.
std::pair<Date, Date> calendar_range(const Date& min, const Date& max) {
    return {min.empty() ? Date::fromYmd(1900, 1, 1) : min, max.empty() ? Date::fromYmd(2999, 12, 31) : max};
}

// A filled value is returned even when it lies outside the range. TAMPILLIST passes a range
// already completed by calendar_range, so an empty edit whose range has no upper end starts on 31
// December 2999.
std::optional<Date> first_selection(const Date& value, const std::optional<std::pair<Date, Date>>& range) {
    if (!value.empty()) return value;
    if (range) return range->second;
    return std::nullopt;
}

std::pair<Date, Date> book_date_range() {
    // A control record whose bookkeeping year starts after the active month would put
    // the start after the end; the active month's first day then opens the range.
    const Date start = AKTIFAWALTAHUNBUKU(), bom = AKTIFBOM();
    // With a year start of 1 July 2024 and March 2024 as the active month, the range is 1 to 31
    // March 2024.
    return {std::min(start, bom), AKTIFEOM()};
}

}  // namespace dateedit

namespace {

// Null for a missing control as well as for one whose widget is not a QCalendarWidget, so callers
// test a single result.
QCalendarWidget* calendar_widget(const MONTHCALENDAR* c) {
    return c ? qobject_cast<QCalendarWidget*>(c->qwidget()) : nullptr;
}

QDate to_qdate(const Date& d) { return QDate(d.year(), d.month(), d.day()); }
Date from_qdate(const QDate& d) { return Date::fromYmd(d.year(), d.month(), d.day()); }


}  // namespace

// ---------------------------------------------------------------- WINLISTDATEPICKER

void WINLISTDATEPICKER::INIT() {
    _BCOMBOEDITCHOICE::INIT();
    const QRect cal = dlu(0, 0, 136, 95);
    ODCTANGGAL = new MONTHCALENDAR(this, 100, cal);
    ODCTANGGAL->NAMESYM("TANGGAL");
    if (QCalendarWidget* w = calendar_widget(ODCTANGGAL)) {
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSize(8);
        w->setFont(f);
        // No week numbers, as the platform's month calendar; no line with today's date.
        w->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The font is set before this because the size hint depends on it. The calendar takes the
        // larger of hint and template size in each direction, and the pop-up is then fitted to it.
        w->resize(w->sizeHint().expandedTo(cal.size()));
        SIZE(w->size());
    } else {
        SIZE(dlu(0, 0, 135, 96).size());
    }
    CAPTION("");
    NAMESYM("WINLISTDATEPICKER");
    SETPOSTOCONTROL();
}

void WINLISTDATEPICKER::MONTHCALSELECTIONCHANGED(ControlEvent& event) {
    if (event.control && ODCTANGGAL && event.control->CONTROLID() == ODCTANGGAL->CONTROLID()) {
        BUTTONPILIH();
        return;
    }
    _BCOMBOEDITCHOICE::MONTHCALSELECTIONCHANGED(event);
}

// The date is handed over before the close: in a grid an accepted close makes the cell take the
// edit's value, which must be the new one by then. With an owner that is no _SLEDATEENTRY nothing
// is handed over, yet the pop-up still closes as accepted.
void WINLISTDATEPICKER::BUTTONPILIH() {
    if (auto* edit = dynamic_cast<_SLEDATEENTRY*>(OWNERCONTROL()); edit && ODCTANGGAL)
        edit->DATESELECT(ODCTANGGAL->SELECTION());
    DOCLOSE(true);
}

void WINLISTDATEPICKER::RANGE(const Date& min, const Date& max) {
    if (QCalendarWidget* w = calendar_widget(ODCTANGGAL)) w->setDateRange(to_qdate(min), to_qdate(max));
}

std::pair<Date, Date> WINLISTDATEPICKER::RANGE() const {
    QCalendarWidget* w = calendar_widget(ODCTANGGAL);
    if (!w) return {};
    return {from_qdate(w->minimumDate()), from_qdate(w->maximumDate())};
}

// ---------------------------------------------------------------- _SLEDATEENTRY

_SLEDATEENTRY::_SLEDATEENTRY(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _BCOMBOEDIT(owner, id, geometry, style) {
    PICTURE("99/99/9999");
    VALUE(sle::SleValue(Date()));
}

void _SLEDATEENTRY::ONCHOICEOPEN() {
    _BCOMBOEDIT::ONCHOICEOPEN();
    TAMPILLIST();
}

void _SLEDATEENTRY::TAMPILLIST() {
    if (READONLY() || !ISENABLE()) {
        // No pop-up opens: the button must not stay pressed.
        LCHOICEOPEN = false;
        DODRAWBUTTON();
        return;
    }
    // Already set when coming through ONCHOICEOPEN; a direct call of this method relies on it
    // here.
    LCHOICEOPEN = true;
    auto p = make_window<WINLISTDATEPICKER>(this);
    std::optional<std::pair<Date, Date>> range;
    if (SLERANGE()) {
        range = dateedit::calendar_range(SLERANGE()->first.date(), SLERANGE()->second.date());
        // Set ahead of the selection, since QCalendarWidget keeps its selected date within its
        // range and a later change of range could move it.
        p->RANGE(range->first, range->second);
    }
    if (auto first = dateedit::first_selection(VALUE().date(), range)) p->ODCTANGGAL->SELECTION(*first);
    // Taken before the move, after which p can no longer be relied on to hold the pop-up.
    WINLISTDATEPICKER* shown = p.get();
    keep_until_closed(std::move(p));
    shown->SHOW();
}

void _SLEDATEENTRY::DATESELECT(const Date& date) {
    // Checked again although TAMPILLIST did so, because the edit may have become read-only or
    // disabled while the pop-up was open.
    if (READONLY() || !ISENABLE()) return;
    VALUE(sle::SleValue(date));
}

// ---------------------------------------------------------------- _SLETANGGAL

_SLETANGGAL::_SLETANGGAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLEDATEENTRY(owner, id, geometry, style) {
    VALUE(sle::SleValue(Date::today()));
    SHOWLONGTEXT = true;
}

sle::SleValue _SLETANGGAL::value_assign(const sle::SleValue& v) {
    // The base must store the value first, as ASSIGNINFOEX reads it back through VALUE().
    _SLEDATEENTRY::value_assign(v);
    ASSIGNINFOEX();
    return v;
}

_SINGLELINEEDIT* _SLETANGGAL::SLEINFOEX(_SINGLELINEEDIT* edit) {
    // Linking fills the control at once, so it need not wait for the next change of date; null
    // unlinks it.
    osleinfo_ = edit;
    ASSIGNINFOEX();
    return edit;
}

FIXEDTEXT* _SLETANGGAL::FTINFOHARI(FIXEDTEXT* text) {
    ofthari_ = text;
    ASSIGNINFOEX();
    return text;
}

FIXEDTEXT* _SLETANGGAL::FTINFOEX(FIXEDTEXT* text) {
    oftinfo_ = text;
    ASSIGNINFOEX();
    return text;
}

void _SLETANGGAL::FOCUSCHANGE(bool gained) {
    _SLEDATEENTRY::FOCUSCHANGE(gained);
    if (!gained) ASSIGNINFOEX();
}

// Controls that are not linked are skipped, and an empty date blanks the linked ones, so no text
// of an earlier date stays behind.
void _SLETANGGAL::ASSIGNINFOEX() {
    const Date d = VALUE().date();
    if (osleinfo_)
        osleinfo_->VALUE(sle::SleValue(d.empty() ? std::string() : RETDATESTRING(d, SHOWLONGTEXT ? 31 : 30)));
    if (ofthari_) ofthari_->CAPTION(d.empty() ? std::string() : rt::upper(DAYTEXTEX(d, true, LANGUAGEGET())));
    if (oftinfo_) oftinfo_->CAPTION(d.empty() ? std::string() : rt::upper(RETDATESTRING(d, 13)));
}

// ---------------------------------------------------------------- the from/to pairs

_SINGLELINEEDIT* _SLETANGGALSEARCH::SLETANGGAL2(_SINGLELINEEDIT* second) {
    osecond_ = second;
    // Overwrites whatever the second edit holds, whereas leaving the first one later fills only an
    // empty second.
    if (second) second->VALUE(VALUE());
    return second;
}

void _SLETANGGALSEARCH::FOCUSCHANGE(bool gained) {
    _SLETANGGAL::FOCUSCHANGE(gained);
    if (!gained && osecond_ && osecond_->VALUE().empty()) osecond_->VALUE(VALUE());
}

void _SLEFROMTO::FOCUSCHANGE(bool gained) {
    _SLETANGGAL::FOCUSCHANGE(gained);
    if (!gained && osecond_ && osecond_->VALUE().empty()) osecond_->VALUE(VALUE());
}

// ---------------------------------------------------------------- book dates

_SLETGLBUKU1::_SLETGLBUKU1(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLETANGGALSEARCH(owner, id, geometry, style) {
    const auto [lo, hi] = dateedit::book_date_range();
    SLERANGE(std::optional<Range>(Range{sle::SleValue(lo), sle::SleValue(hi)}));
    // The range starts no later than this day, because book_date_range takes the earlier of it and
    // the year's start.
    VALUE(sle::SleValue(AKTIFBOM()));
}

_SLETGLBUKU2::_SLETGLBUKU2(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLETANGGAL(owner, id, geometry, style) {
    const auto [lo, hi] = dateedit::book_date_range();
    SLERANGE(std::optional<Range>(Range{sle::SleValue(lo), sle::SleValue(hi)}));
    VALUE(sle::SleValue(AKTIFEOM()));
}

// ---------------------------------------------------------------- _MONTHCALENDAR

namespace {

class CalendarFocusWatcher : public QObject {
public:
    explicit CalendarFocusWatcher(_MONTHCALENDAR* cal) : cal_(cal) {}
    void forget() { cal_ = nullptr; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (cal_ && event->type() == QEvent::FocusOut) {
            auto* fe = static_cast<QFocusEvent*>(event);
            // The focus moving inside the calendar (its month buttons, its table) is no
            // loss of the calendar's focus.
            QWidget* w = cal_->qwidget();
            QWidget* now = QApplication::focusWidget();
            // Switching windows or opening a pop-up does not count as leaving. Tabbing to another
            // edit does, as the new focus widget is then neither the calendar nor inside it.
            if (fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason &&
                w && !(now && (now == w || w->isAncestorOf(now))))
                cal_->FOCUSCHANGE(false);
        }
        return false;
    }

private:
    _MONTHCALENDAR* cal_;
};

}  // namespace

_MONTHCALENDAR::_MONTHCALENDAR(WINDOW* owner, int id, const QRect& geometry) : MONTHCALENDAR(owner, id, geometry) {
    if (QWidget* w = qwidget()) {
        auto* watcher = new CalendarFocusWatcher(this);
        watcher->setParent(w);
        w->installEventFilter(watcher);
        // Qt sends FocusOut to the widget that had the focus, often an inner one, so watching the
        // outer widget alone would miss it.
        for (QWidget* inner : w->findChildren<QWidget*>()) inner->installEventFilter(watcher);
        watcher_ = watcher;
    }
}

_MONTHCALENDAR::~_MONTHCALENDAR() {
    // The watcher is owned by the widget and may outlive this object, so its pointer back is
    // cleared.
    if (watcher_) static_cast<CalendarFocusWatcher*>(watcher_)->forget();
}

void _MONTHCALENDAR::FOCUSCHANGE(bool gained) {
    if (!gained && hidelostfocus_) HIDE();
}

void _MONTHCALENDAR::RESELCHANGEADD(MonthCalendarListener* listener) {
    if (!listeners_) listeners_.emplace();
    listeners_->push_back(listener);
}

Hook _MONTHCALENDAR::MEVENT_SELCHANGE() {
    if (listeners_) {
        // The loop runs over a copy because a listener may add another or call DESTROY while being
        // told. One added during the round is first told at the next change.
        const std::vector<MonthCalendarListener*> told = *listeners_;
        for (MonthCalendarListener* l : told)
            if (l) l->RESELCHANGE(CONTROLID());
    }
    return Hook::Ran;
}

void _MONTHCALENDAR::DESTROY() { listeners_.reset(); }
