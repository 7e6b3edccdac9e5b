/*
 * Keeps a typed value (number, date, text or logical) behind a line edit whose widget holds only
 * text. sync_from_widget reads changed text back into value_, and show_value writes value_ out
 * through the picture; last_shown_ tells the two directions apart. Assignments go through
 * value_assign, which also moves gainvalue_, the value a refused entry falls back to, while keys
 * change the value through platform_value and leave gainvalue_ alone. DISPATCH hands an event to
 * the handler for the value's type before the common keys. FOCUSCHANGE marks the start of an entry
 * and checks its result at the end.
 */
#include "gui/edit/singlelineedit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

#include "gui/edit/date_steps.h"
#include "gui/button/colors.h"
#include "gui/edit/slecharacter.h"
#include "gui/window/keyhelp.h"
#include "gui/window/window_ext.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/text_bridge.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/numbers.h"
#include "util/strings.h"
#include "util/system.h"

using sle::Digits;
using sle::SleValue;

namespace {

// Every edit's colour numbers (BEREADONLY) are the program's colour numbers.
const bool kProgramColorNumbers = [] {
    // The lambda runs while static objects are initialised, so the mapping is registered without a
    // call by the program; the bool exists to trigger it.
    EDIT::set_color_of_number([](int n) { return COLOR(_COLOR(n)); });
    return true;
}();

// One factory shared by the edits. It is a local static, created on first use, so it can be set
// from other static initialisers; until it is set it is empty, and DISPATCHNUMERIC tests for that.
_SINGLELINEEDIT::CalculatorFactory& calculator_factory() {
    static _SINGLELINEEDIT::CalculatorFactory f;
    return f;
}

// One number shared by the number edits of the program: written on copy and cut, read by F12, and
// nullopt until the first copy.
std::optional<rt::Decimal>& copied_value() {
    static std::optional<rt::Decimal> v;
    return v;
}

// Decimals beyond those asked for are cut, not rounded: 12.3456 with two decimals gives 12.34.
Digits to_digits(const rt::Decimal& d, int decimals) { return sle::read_digits(d.text(4), '.', decimals); }

// The Decimal of exact digits; nullopt when they are beyond the amount range.
std::optional<rt::Decimal> from_digits(const Digits& d) {
    try {
        return rt::Decimal::parse(sle::plain_text(d));
    } catch (const rt::DecimalError&) {
        return std::nullopt;
    }
}

// The number a text stands for, read the way VOVAL reads it (thousands separators
// skipped, the current decimal separator), exactly.
rt::Decimal read_number(const std::string& text) {
    const char sep = rt::decimal_sep();
    const std::string plain = VOUNTRANSVALUE(rt::ltrim(text), std::string(1, sep));
    // Digits beyond the amount range read as zero here, since the callers need a number to
    // compare.
    return from_digits(sle::read_digits(plain, sep, rt::Decimal::kDecimals)).value_or(rt::Decimal());
}

// Paints a flat or bottom-line edit and selects the text on a left click.
class SleFilter : public QObject {
public:
    explicit SleFilter(_SINGLELINEEDIT* edit) : edit_(edit) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && (edit_->FLAT() || edit_->BOTTOMLINE())) {
            QPainter p(edit_->qwidget());
            edit_->DRAWSINGLELINEEDIT(p);
            // Returning true keeps the event from the widget, which would otherwise paint its own
            // text and frame over this drawing.
            return true;
        }
        // The filter runs before the widget and returns false here, so the widget still handles
        // the release itself.
        if (event->type() == QEvent::MouseButtonRelease)
            edit_->MOUSEBUTTONUP(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        return false;
    }

private:
    _SINGLELINEEDIT* edit_;
};

// Shift and Alt must be up, so Ctrl+Shift+C is not taken for a copy.
bool ctrl_only() { return appkeys::control_down() && !appkeys::shift_down() && !appkeys::alt_down(); }

const QKeyEvent* key_event(const Event& e) {
    if (!e.qt) return nullptr;
    // The type is tested first because static_cast does not check it; an event without a Qt event
    // behind it gives nullptr.
    const auto t = e.qt->type();
    return t == QEvent::KeyPress || t == QEvent::KeyRelease ? static_cast<const QKeyEvent*>(e.qt) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- construction

_SINGLELINEEDIT::_SINGLELINEEDIT(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDITBASE(owner, id, geometry) {
    if (style) SETSTYLE(style, true);
    OVERWRITE(1);
    if (auto* le = line_edit()) {
        painter_filter_ = new SleFilter(this);
        // With the line edit as parent, Qt deletes the filter together with the widget; the
        // destructor therefore touches it only while the widget exists.
        painter_filter_->setParent(le);
        le->installEventFilter(painter_filter_);
    }
}

_SINGLELINEEDIT::~_SINGLELINEEDIT() {
    // The receiver lists go first, so that nothing later in the destructor can notify a receiver
    // through this edit.
    areeditchange_.reset();
    arekillfocus_.reset();
    // An exception leaving a destructor ends the program, so a failed save becomes a warning.
    try {
        if (regsavedvalue_) {
            // Picks up typing that no call has read back yet, so the text saved is the one on
            // screen.
            if (line_edit()) sync_from_widget();
            if (value_.is_text()) {
                KVREGCREATEKEY(regkey_);
                KVREGWRITESTRING(regkey_, "ValueStr", value_.text());
                if (!KVREGSUCCESS())
                    qWarning("The text of %s could not be kept in the registry", regkey_.c_str());
            }
        }
    } catch (const std::exception& e) {
        qWarning("The text of %s could not be kept in the registry: %s", regkey_.c_str(), e.what());
    }
    end_calculator();
    if (painter_filter_ && line_edit()) line_edit()->removeEventFilter(painter_filter_);
}

void _SINGLELINEEDIT::set_calculator_factory(CalculatorFactory factory) { calculator_factory() = std::move(factory); }
const std::optional<rt::Decimal>& _SINGLELINEEDIT::global_copied_value() { return copied_value(); }
void _SINGLELINEEDIT::reset_global_copied_value() { copied_value().reset(); }

// Ends the calculator if it still runs and gives up ownership to keep_until_closed instead of
// destroying it here. Without a calculator nothing happens, so it can be called again.
void _SINGLELINEEDIT::end_calculator() {
    if (!ocalculator_) return;
    if (!ocalculator_->ENDDIALOG()) ocalculator_->ENDDIALOG(0);
    keep_until_closed(std::move(ocalculator_));
}

// ---------------------------------------------------------------- value and text

std::string _SINGLELINEEDIT::format(const SleValue& v) const {
    const sle::Picture p = picture();
    switch (v.type()) {
        case SleValue::Type::Number:
            // The number is cut to the picture's decimals for display only; value_ keeps the rest.
            return p.format_number(to_digits(v.number(), p.value_decimals()));
        case SleValue::Type::Date: return p.format_date(v.date());
        case SleValue::Type::Text: return p.format_text(v.text());
        case SleValue::Type::Logical: return v.logical() ? "T" : "F";
        default: return std::string();
    }
}

// Reads the widget's text into value_ if it differs from last_shown_. The comparison protects
// digits that are not shown: 12.3456 displayed as "12.34" stays 12.3456 until the text changes.
// The type of the value decides how the text is read, so typing does not turn a number or date
// into text. It is const because the getters call it first; the members it writes are a cache of
// the widget.
void _SINGLELINEEDIT::sync_from_widget() const {
    if (!line_edit()) return;
    const std::string shown = shown_text();
    if (shown == last_shown_) return;
    last_shown_ = shown;
    const sle::Picture p = picture();
    switch (value_.type()) {
        case SleValue::Type::Number: {
            auto d = from_digits(p.parse_number(shown));
            // A number too large for the Decimal becomes zero rather than keeping the earlier
            // value.
            value_ = d.value_or(rt::Decimal());
            break;
        }
        case SleValue::Type::Date: {
            // A date with a blank in one of its picture's places is incomplete: empty.
            bool incomplete = false, blank = true;
            for (size_t i = 0; i < p.text().size() && i < shown.size(); ++i)
                if (p.is_template_at(i)) {
                    // Only template positions count, as the separators are present even in an
                    // empty date. One blank makes the date incomplete, and blank stays true while
                    // no position has been filled.
                    if (shown[i] == ' ') incomplete = true;
                    else blank = false;
                }
            const Date d = incomplete ? Date() : p.parse_date(shown);
            // A whole date that does not exist is no empty date: the date held before
            // the typing stays the value until the edit refuses the text.
            impossible_date_ = !incomplete && !blank && d.empty();
            value_ = !impossible_date_ ? SleValue(d) : gainvalue_.is_date() ? gainvalue_ : SleValue(Date());
            break;
        }
        case SleValue::Type::Logical: value_ = !shown.empty() && (shown[0] == 'T' || shown[0] == 't'); break;
        default: value_ = shown; break;
    }
}

void _SINGLELINEEDIT::show_value() {
    impossible_date_ = false;
    const std::string text = format(value_);
    // Set before the widget is written, so that a sync run during the change finds the text it
    // expects and does not parse it back into value_.
    last_shown_ = text;
    // An unchanged text is not written again, which spares the widget a needless change.
    if (line_edit() && shown_text() != text) SINGLELINEEDIT::TEXTVALUE(text);
}

SleValue _SINGLELINEEDIT::platform_value() const {
    sync_from_widget();
    return value_;
}

// Returns a closure that puts the present value back later. The base part runs first and may
// restore only the text, so the value is assigned again where it differs. gainvalue_ is restored
// as well, because an unfinished entry must still be compared with the value it started from. The
// closure holds this and must not outlive the edit.
std::function<void()> _SINGLELINEEDIT::keep_state() {
    std::function<void()> base = CONTROL::keep_state();
    if (!base) return {};
    const SleValue value = platform_value();
    const SleValue gain = gainvalue_;
    return [this, base, value, gain] {
        base();
        if (!(platform_value() == value)) platform_value(value);
        gainvalue_ = gain;
    };
}

// Stores and shows a value without any rule: no CHECKVALUE, no range, and gainvalue_ and
// ulastvalue_ stay. The key handlers use it so that what they produce still counts as an entry to
// be checked when the edit is left; use VALUE for an assignment by the program.
void _SINGLELINEEDIT::platform_value(const SleValue& v) {
    value_ = v;
    show_value();
    // A number (or a pictured text) changes only through its keys: the widget's own
    // menu and dropped text would write past them.
    if (QLineEdit* le = line_edit()) {
        const bool guarded = v.is_number() || PICTURE().find_first_of("ANX9#LY!") != std::string::npos;
        le->setContextMenuPolicy(guarded ? Qt::NoContextMenu : Qt::DefaultContextMenu);
        le->setAcceptDrops(!guarded);
    }
}

std::string _SINGLELINEEDIT::TEXTVALUE() const { return format(platform_value()); }

void _SINGLELINEEDIT::TEXTVALUE(const std::string& text) {
    // The raw text goes to the widget first and is then read back as if typed, so the value
    // follows the text under the current type and picture.
    SINGLELINEEDIT::TEXTVALUE(text);
    sync_from_widget();
}

void _SINGLELINEEDIT::PICTURE(const std::string& pict) {
    // Pending typing must be read under the old picture, which shaped it; only then is the picture
    // replaced and the value shown anew.
    sync_from_widget();
    SINGLELINEEDIT::PICTURE(pict);
    show_value();
}

SleValue _SINGLELINEEDIT::VALUE() const {
    SleValue v = platform_value();
    // Leading blanks are dropped in the result only; value_ and the widget keep them.
    if (v.is_text()) return SleValue(rt::ltrim(v.text()));
    return v;
}

// Carries out an assignment by the program: sign rule, display, CHECKVALUE, then the bookkeeping
// for F2, F4 and refused entries. The range is not tested here, which is what ENTERVALUE adds. The
// result is v as it was passed in, even where CHECKVALUE replaced the stored value.
SleValue _SINGLELINEEDIT::value_assign(const SleValue& v) {
    sync_from_widget();
    // lkeylistdone_ is false until the first assignment, so only a first value that is a date sets
    // the date picture; a picture set afterwards is not overwritten.
    if (!lkeylistdone_ && v.is_date()) {
        OVERWRITE(2);
        SINGLELINEEDIT::PICTURE("99/99/9999");
    }
    // The assigned number decides whether a minus may be typed: -5 allows it, and a later
    // assignment of 5 takes it away again, unless the range reaches below zero.
    if (v.is_number()) allowminus_ = minus_ = v.number() < rt::Decimal();
    platform_value(v);
    CHECKVALUE();
    if (!lkeylistdone_) {
        DEFINENEWKEY("F1", "Show Single Line Edit Set Key list");
        DEFINENEWKEY("F2", "Return to First Set Value");
        DEFINENEWKEY("F4", "Repeat Last Value");
        if (value_.is_number()) DEFINENEWKEY("F12", "Getting Global Copied Value");
        else if (value_.is_date()) DEFINENEWKEY("F12", "Set Value to Today");
        lkeylistdone_ = true;
    }
    // An empty value does not replace the last one, so F4 can bring back a value after the edit
    // was cleared.
    if (!value_.empty()) ulastvalue_ = value_;
    gainvalue_ = value_;  // what typing beyond the range gives way to
    refusing_ = false;
    return v;
}

// Assigns a value as the user's entry. On a fault v is not stored: the edit returns to gainvalue_,
// a message appears and the result is false.
bool _SINGLELINEEDIT::ENTERVALUE(const SleValue& v) {
    if (const std::string fault = ENTRYFAULT(v); !fault.empty()) {
        refuse_entry(fault);
        return false;
    }
    VALUE(v);
    return true;
}

// Checks a pending entry without a change of focus; true means it was refused and the message was
// shown. The refusal puts the earlier value back, so an immediate second call normally finds
// nothing to refuse.
bool _SINGLELINEEDIT::REFUSEDENTRY() {
    sync_from_widget();
    if (impossible_date_) {
        refuse_impossible_date();
        return true;
    }
    // What the program assigned is no entry: only a value changed since is checked.
    if (value_ == gainvalue_) return false;
    const std::string fault = ENTRYFAULT(value_);
    if (fault.empty()) return false;
    refuse_entry(fault);
    return true;
}

// ---------------------------------------------------------------- kind and range

sle::FieldKind _SINGLELINEEDIT::KIND() const {
    const SleValue v = platform_value();
    const std::string& pict = PICTURE();
    if (v.is_date()) return sle::FieldKind::Date;
    if (v.is_number()) {
        // The "%" is tested before the ",", so "9,999.99%" is a percentage and not an amount.
        if (pict.find('%') != std::string::npos) return sle::FieldKind::Percentage;
        if (pict.find(',') != std::string::npos || pict.empty()) return sle::FieldKind::Amount;
        return sle::FieldKind::Number;
    }
    if (NOTALLOWEDSPACE || !allowedchr_.empty() || pict.find_first_of("ANX9#LY!") != std::string::npos ||
        HASSTYLE(ws::ES_UPPERCASE))
        return sle::FieldKind::Code;
    return sle::FieldKind::Text;
}

std::optional<_SINGLELINEEDIT::Range> _SINGLELINEEDIT::ENTRYRANGE() const {
    // A range set by the program wins over the one derived from the picture.
    if (range_) return range_;
    if (!platform_value().is_number()) return std::nullopt;
    // The widest number the picture shows.
    const sle::Picture p = sle::entry_picture(picture());
    const int whole = p.integer_width(), places = std::min(p.decimal_width(), rt::Decimal::kDecimals);
    if (whole <= 0 || whole > 14) return std::nullopt;
    // Three whole places and two decimals give "999.99", so the range is 0 to 999.99, or -999.99
    // to 999.99 where a minus is allowed. More than 14 whole places give no range.
    std::string widest(static_cast<size_t>(whole), '9');
    if (places > 0) widest += "." + std::string(static_cast<size_t>(places), '9');
    const auto max = rt::Decimal::parse(widest);
    if (!max) return std::nullopt;
    return Range{SleValue(SIGNALLOWED() ? -*max : rt::Decimal()), SleValue(*max)};
}

// A range with a negative lower bound allows the minus even when allowminus_ is off.
bool _SINGLELINEEDIT::SIGNALLOWED() const {
    if (allowminus_) return true;
    return range_ && range_->first.is_number() && range_->first.number() < rt::Decimal();
}

std::string _SINGLELINEEDIT::ENTRYFAULT(const SleValue& v) const {
    // The sign comes first, so that a negative number in a field without minus gets the message
    // about the sign and not the one about the range.
    if (v.is_number() && v.number() < rt::Decimal() && !SIGNALLOWED()) return sle::message_not_negative();
    const auto r = ENTRYRANGE();
    if (!r || !sle::outside(v, *r, OUTRANGE)) return std::string();
    const std::string lo = rt::alltrim(format(r->first));
    // An empty upper bound is passed on as an empty text instead of being formatted as a value.
    const std::string hi = r->second.empty() ? std::string() : rt::alltrim(format(r->second));
    return sle::message_out_of_range(v.is_date(), lo, hi);
}

SleValue _SINGLELINEEDIT::VALUESYSTEMENTRY(const SleValue& v) {
    systementry_ = true;
    VALUE(v);
    systementry_ = false;
    return v;
}

SleValue _SINGLELINEEDIT::GETVALUE(bool checkEnabled) const {
    const SleValue v = VALUE();
    if (ISVISIBLE() && (ISENABLE() || !checkEnabled) && !v.is_nil()) return v;
    // A hidden edit, or a disabled one when checkEnabled is set, answers with the empty value of
    // the same type, so the caller can go on without testing the type.
    return v.empty_of_type();
}

std::string _SINGLELINEEDIT::GETTEXT(bool checkEnabled) const {
    if (ISVISIBLE() && (!checkEnabled || ISENABLE())) return TEXTVALUE();
    return std::string();
}

// A disabled edit answers true, because the user cannot fill it. A number counts only above zero
// and is read from the shown text, so 0.004 displayed as "0.00" is empty, and so is -5.
bool _SINGLELINEEDIT::NOTEMPTY() const {
    if (!ISENABLE()) return true;
    const SleValue v = platform_value();
    if (v.is_text()) return !rt::alltrim(CURRENTTEXT()).empty();
    if (v.is_number()) return read_number(CURRENTTEXT()) > rt::Decimal();
    return !v.empty();
}

// ISENABLE is asked again because NOTEMPTY is true for a disabled edit.
bool _SINGLELINEEDIT::HASVALUE() const { return ISENABLE() && NOTEMPTY(); }

// ---------------------------------------------------------------- properties

const std::vector<std::string>& _SINGLELINEEDIT::ALLOWEDCHR(std::vector<std::string> chars) {
    // The first entry of the list becomes the value, or an empty text if the list is empty;
    // whatever was in the edit is replaced.
    VALUE(chars.empty() ? SleValue(std::string()) : SleValue(chars.front()));
    allowedchr_ = std::move(chars);
    return allowedchr_;
}

bool _SINGLELINEEDIT::ALLOWMINUS(bool on) {
    allowminus_ = on;
    // Taking the permission away also turns a negative number positive: -5 becomes 5.
    if (!on) MINUS(false);
    return on;
}

bool _SINGLELINEEDIT::MINUS(bool m) {
    // Without permission the request is dropped, though the result is still m.
    minus_ = allowminus_ && m;
    SleValue v = platform_value();
    if (v.is_number()) {
        const rt::Decimal n = v.number();
        // The sign is turned only where it contradicts minus_; zero has no sign to turn, but
        // minus_ is remembered for it.
        if ((minus_ && n > rt::Decimal()) || (!minus_ && n < rt::Decimal())) platform_value(SleValue(-n));
    }
    return m;
}

void _SINGLELINEEDIT::BOTTOMLINE(bool on) {
    bottomline_ = on;
    REDRAWCONTROL(true);
}

void _SINGLELINEEDIT::FLAT(bool on) {
    flat_ = on;
    REDRAWCONTROL(true);
}

const std::string& _SINGLELINEEDIT::DEFAULTCHR(const std::string& text) {
    // Assigned before defaultchr_ changes, so the check inside this assignment still works with
    // the earlier default.
    VALUE(SleValue(text));
    defaultchr_ = text;
    return defaultchr_;
}

const std::vector<SleValue>& _SINGLELINEEDIT::PROTECTVALUE(std::vector<SleValue> values) {
    protectvalue_ = std::move(values);
    const SleValue v = VALUE();
    // A protected number already in the edit is replaced at once; later ones are caught by
    // CHECKVALUE.
    if (v.is_number() && sle::listed(v, protectvalue_) && !VALUEIFPROTECTED.is_nil()) VALUE(VALUEIFPROTECTED);
    return protectvalue_;
}

bool _SINGLELINEEDIT::READONLYTS(bool on) {
    // The tab stop is saved only on the way from editable to read-only. A second call with true
    // would otherwise save the style already cleared, and the edit would stay out of the tab
    // order.
    if (!READONLY()) ltabstopsaved_ = HASSTYLE(ws::TABSTOP);
    READONLY(on);
    SETSTYLE(ws::TABSTOP, on ? false : ltabstopsaved_);
    return on;
}

bool _SINGLELINEEDIT::REGSAVEDVALUE(bool on) {
    regsavedvalue_ = on;
    if (on) {
        regkey_ = REGISTRYKEY(*this);
        KVREGCREATEKEY(regkey_);
        const std::string text = KVREGGETSTRING(regkey_, "ValueStr");
        // If the key holds no text the read fails and the present value stays. The destructor
        // writes the text back under the same regkey_.
        if (KVREGSUCCESS()) VALUE(SleValue(text));
    }
    return on;
}

// The present value is first moved into the new range, then the range takes effect. nullopt
// removes the range, and ENTRYRANGE goes back to the limits of the picture.
void _SINGLELINEEDIT::SLERANGE(const std::optional<Range>& range) {
    if (range) {
        const SleValue v = VALUE();
        const SleValue to = sle::range_assign_value(v, range->first, range->second, OUTRANGE);
        if (!(to == v)) VALUE(to);
    }
    range_ = range;
}

void _SINGLELINEEDIT::SLERANGE(const _RANGE* range) {
    // A null pointer means no range.
    if (!range) return SLERANGE(std::optional<Range>());
    SLERANGE(std::optional<Range>(Range{SleValue::from_value(range->MIN()), SleValue::from_value(range->MAX())}));
}

void _SINGLELINEEDIT::FORCEREADONLY(bool on) {
    // Set before READONLY is called, because READONLY combines it with its argument.
    forcereadonly_ = on;
    READONLY(on);
}

// While forcereadonly_ is on, READONLY(false) leaves the edit read-only.
void _SINGLELINEEDIT::READONLY(bool on) { SINGLELINEEDIT::READONLY(forcereadonly_ || on); }

// ---------------------------------------------------------------- focus and check

sle::ValueRules _SINGLELINEEDIT::rules() const {
    sle::ValueRules r;
    r.protectvalue = protectvalue_;
    r.valueifprotected = VALUEIFPROTECTED;
    r.notallowedspace = NOTALLOWEDSPACE;
    // The width is the picture's length, or the text limit when there is no picture.
    r.width = !PICTURE().empty() ? PICTURE().size() : static_cast<size_t>(TEXTLIMIT());
    r.defaultchr = defaultchr_;
    return r;
}

void _SINGLELINEEDIT::CHECKVALUE() {
    const SleValue v = platform_value();
    const SleValue checked = sle::check_value(v, format(v), rules());
    // Stored through platform_value, since VALUE would call CHECKVALUE again from value_assign.
    if (!(checked == v)) platform_value(checked);
}

// Puts back the value from before the entry and resets the typing state, so that the next key
// starts a new number.
void _SINGLELINEEDIT::refuse_entry(const std::string& message) {
    SleValue back = gainvalue_;
    // The kept value may have another type than the present one; the edit must not change its type
    // through a refusal, so it becomes empty instead.
    if (back.type() != value_.type()) back = value_.empty_of_type();
    platform_value(back);
    firsttime_ = true;
    ldecimalentry_ = false;
    ndecimalpos_ = 0;
    typed_.clear();
    if (back.is_number()) minus_ = back.number() < rt::Decimal();
    // Raised before the message box opens: characters still arriving from the refused entry are
    // then dropped by DISPATCHNUMERIC. Delete, Backspace, an assignment or gaining the focus
    // lowers it.
    refusing_ = true;
    SELECTFULL();
    BOXERROR(OWNER(), message);
}

void _SINGLELINEEDIT::refuse_impossible_date() {
    // sync_from_widget has already put the earlier date into value_; showing it replaces the
    // impossible text and clears impossible_date_.
    platform_value(value_);
    firsttime_ = true;
    SELECTFULL();
    BOXERROR(OWNER(), kv::english() ? "Invalid Date Entry !" : "Pengisian Tanggal Salah !");
}

// On gaining the focus this records what the entry starts from; on losing it the typed text is
// read, refused or accepted, and then cleaned up. The order on leaving matters: the range is
// checked on what was typed, while CHECKVALUE and the upper-casing work on the value that
// survived.
void _SINGLELINEEDIT::FOCUSCHANGE(bool gained) {
    erasing_ = false;
    if (gained) {
        ldecimalentry_ = false;
        firsttime_ = true;
        lselectonclick_ = true;
        // Only the first focus records this value, so F2 returns to it however often the edit is
        // entered later.
        if (ufirstvalue_.is_nil()) ufirstvalue_ = VALUE();
        // The yardstick for this visit: a value equal to it on leaving is not checked against the
        // range.
        gainvalue_ = VALUE();
        refusing_ = false;
        SELECTFULL();
        if (bkgotfocus_ && !READONLY()) BACKGROUND(*bkgotfocus_);
        return;
    }
    if (bklostfocus_ && !READONLY()) BACKGROUND(*bklostfocus_);
    sync_from_widget();
    if (impossible_date_) {
        refuse_impossible_date();
        // Besides the message, the refusal is noted for the code outside this method; REFUSEDENTRY
        // does without this step.
        note_refusal();
    } else if (!(value_ == gainvalue_)) {
        if (const std::string fault = ENTRYFAULT(value_); !fault.empty()) {
            refuse_entry(fault);
            note_refusal();
        }
    }
    CHECKVALUE();
    const SleValue v = VALUE();
    // This is a full assignment, so gainvalue_ follows the changed text.
    if (v.is_text() && MAKENICEUPPER) VALUE(SleValue(::MAKENICEUPPER(v.text(), {})));
    if (!value_.empty()) ulastvalue_ = value_;
    if (hidelostfocus_) HIDE();
    end_calculator();
}

Hook _SINGLELINEEDIT::MEVENT_EDITCHANGE() {
    const std::string now = CURRENTTEXT();
    // Compared with the text at the previous notification, not with the value at focus.
    valuechanged_ = now != cprevtext_;
    cprevtext_ = now;
    // The loop runs over a copy, so a receiver may register another one during its call without
    // invalidating the iteration; the new one is called from the next change on.
    if (areeditchange_)
        for (SleReceiver* r : std::vector<SleReceiver*>(*areeditchange_)) r->REEDITCHANGE(CONTROLID());
    return Hook::Ran;
}

Hook _SINGLELINEEDIT::MEVENT_KILLFOCUS() {
    if (arekillfocus_)
        for (SleReceiver* r : std::vector<SleReceiver*>(*arekillfocus_)) r->REKILLFOCUS(CONTROLID());
    return Hook::Ran;
}

void _SINGLELINEEDIT::REEDITCHANGEADD(SleReceiver* receiver) {
    if (!areeditchange_) areeditchange_.emplace();
    // The pointer is stored without ownership or a test for duplicates: the receiver must outlive
    // its entry, and one added twice is called twice.
    areeditchange_->push_back(receiver);
}

void _SINGLELINEEDIT::REKILLFOCUSADD(SleReceiver* receiver) {
    if (!arekillfocus_) arekillfocus_.emplace();
    arekillfocus_->push_back(receiver);
}

void _SINGLELINEEDIT::SELECTFULL() {
    // A text padded to its picture selects without the trailing blanks: "AB" followed by three
    // blanks selects two characters. Numbers and dates are selected whole.
    if (platform_value().is_text()) SELECTION(0, static_cast<int>(rt::rtrim(TEXTVALUE()).size()));
    else SELECTION(0, -1);
}

void _SINGLELINEEDIT::CURSORGOEND() {
    const int n = static_cast<int>(CURRENTTEXT().size());
    SELECTION(n, n);
}

void _SINGLELINEEDIT::SETFOCUS() {
    SELECTFULL();
    CONTROL::SETFOCUS();
}

void _SINGLELINEEDIT::GOTO_FIRSTSETVALUE() {
    VALUE(ufirstvalue_);
    // The restored number counts as not yet typed on, so the next digit replaces it instead of
    // being appended.
    firsttime_ = true;
    SELECTFULL();
}

void _SINGLELINEEDIT::GOTO_LASTLOSTFOCUSVALUE() {
    // Nothing to repeat until a value that is not empty has been held.
    if (ulastvalue_.is_nil()) return;
    VALUE(ulastvalue_);
    firsttime_ = true;
    SELECTFULL();
}

void _SINGLELINEEDIT::HIDE() {
    CONTROL::HIDE();
    // The owner's client area is repainted too, so the place of the hidden line is drawn afresh.
    if (bottomline_ && OWNER() && OWNER()->client_widget()) OWNER()->client_widget()->update();
}

void _SINGLELINEEDIT::MOUSEBUTTONUP(bool leftButton) {
    if (!leftButton) return;
    // In a text only the first click after gaining the focus selects everything; later clicks can
    // place the cursor. Numbers and dates are selected on each left click.
    if (platform_value().is_text() && !lselectonclick_) return;
    SELECTFULL();
    lselectonclick_ = false;
}

void _SINGLELINEEDIT::CLRDISABLE() {
    TEXTCOLOR(COLOR(COLORBLUE));
    // Both styles are set together, and CLRENABLE clears both, including a read-only style that
    // was set some other way.
    SETSTYLE(ws::DISABLED | ws::ES_READONLY, true);
}

void _SINGLELINEEDIT::CLRENABLE() {
    TEXTCOLOR(COLOR(COLORBLACK));
    SETSTYLE(ws::DISABLED | ws::ES_READONLY, false);
}

void _SINGLELINEEDIT::DRAWSINGLELINEEDIT(QPainter& p) {
    QWidget* w = qwidget();
    if (!w) return;
    const bool enabled = ISENABLE();
    const bool readonly = READONLY();
    const std::string text = CURRENTTEXT();
    QRect r = w->rect();
    // The ground.
    QColor ground;
    // A background set by the program wins; otherwise a disabled or read-only edit takes the
    // button face colour.
    if (background_set_ && background_.color()) ground = background_.color()->qcolor();
    else ground = COLOR::from_colorref(system_colorref(!enabled || readonly ? syscolor::BTNFACE : syscolor::WINDOW)).qcolor();
    p.setPen(Qt::black);
    if (bottomline_) {
        p.fillRect(r, ground);
        if (enabled) p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    } else if (enabled) {
        p.fillRect(r, ground);
        // Qt draws the outline one pixel past the rectangle's right and bottom edges, so without
        // the -1 those two sides would fall outside the widget.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(r, ground);
    }
    // Done after the ground and frame are drawn, so the inset moves only the text.
    if (HASSTYLEEX(ws::EX_DLGMODALFRAME | ws::EX_WINDOWEDGE | ws::EX_CLIENTEDGE)) r.adjust(1, 1, -1, -1);
    int flags = Qt::AlignLeft;
    if (HASSTYLE(ws::ES_CENTER)) flags = Qt::AlignHCenter;
    else if (HASSTYLE(ws::ES_RIGHT)) {
        flags = Qt::AlignRight;
        r.adjust(0, 0, -1, 0);
    }
    p.setFont(w->font());
    QColor fore;
    // With the focus the whole text is drawn as selected, whatever part the widget has selected.
    if (gotfocus_) {
        fore = COLOR::from_colorref(system_colorref(syscolor::HIGHLIGHTTEXT)).qcolor();
        const QRect textRect = p.boundingRect(r, flags | Qt::AlignTop, kvgui::qs(text));
        // Cut to the edit's own area, because the bounding box of a long text can be wider than
        // the widget.
        p.fillRect(textRect.intersected(r), COLOR::from_colorref(system_colorref(syscolor::HIGHLIGHT)).qcolor());
    } else if (enabled) {
        fore = textcolor_set_ ? textcolor_.qcolor() : COLOR::from_colorref(system_colorref(syscolor::WINDOWTEXT)).qcolor();
    } else {
        fore = COLOR::from_colorref(system_colorref(syscolor::GRAYTEXT)).qcolor();
    }
    p.setPen(fore);
    p.drawText(r, flags | Qt::AlignTop | Qt::TextSingleLine, kvgui::qs(text));
}

// ---------------------------------------------------------------- keys

void _SINGLELINEEDIT::DEFINENEWKEY(const std::string& key, const std::string& description) {
    if (!akeylist_) akeylist_.emplace();
    // Keys are compared without regard to case, and a known key is replaced in its place, so the
    // order of the help list stays. The first assignment defines F1, F2 and F4 this way and
    // overrides earlier descriptions of them.
    const std::string k = rt::upper(key);
    for (auto& pair : *akeylist_) {
        if (rt::upper(pair.first) == k) {
            pair = {key, description};
            return;
        }
    }
    akeylist_->emplace_back(key, description);
}

intptr_t _SINGLELINEEDIT::DISPATCH(Event& e) {
    // The type of the value picks the handler. A handler that returns false has used up the event,
    // and DISPATCH answers 1 without reaching the common keys or the base class.
    const SleValue v = platform_value();
    if (v.is_text() && !DISPATCHSTRING(e)) return 1;
    if (v.is_date() && !DISPATCHDATE(e)) return 1;
    if (v.is_number() && !DISPATCHNUMERIC(e)) return 1;
    if (e.message == wm::KEYDOWN && e.wParam == vk::F1) {
        auto help = make_window<KEYHELP>(OWNER(), akeylist_.value_or(KeyList{}));
        help->SHOW();
        return 1;
    }
    if (e.message == wm::KEYDOWN && e.wParam == vk::F2 && !READONLY()) {
        GOTO_FIRSTSETVALUE();
        return 1;
    }
    if (e.message == wm::KEYDOWN && e.wParam == vk::F4 && !READONLY()) {
        GOTO_LASTLOSTFOCUSVALUE();
        return 1;
    }
    if (e.message == wm::SETFOCUS && disabletabstop_ && OWNER()) {
        // Reached forward by Tab (or the dialog's next-control step): pass the focus on;
        // reached backwards or by the mouse: back to the control before.
        const auto* fe = e.qt && e.qt->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(e.qt) : nullptr;
        const bool forward = fe && fe->reason() == Qt::TabFocusReason;
        OWNER()->POSTMESSAGE(wm::NEXTDLGCTL, forward ? 0 : 1, 0);
    }
    // A flat or bottom-line edit is painted by DRAWSINGLELINEEDIT, whose colours depend on the
    // enabled state, so it has to be redrawn here.
    if (e.message == wm::ENABLE && (flat_ || bottomline_)) REDRAWCONTROL(true);
    if (e.message == wm::SETFOCUS) gotfocus_ = true;
    if (e.message == wm::KILLFOCUS) {
        gotfocus_ = false;
        if (flat_ || bottomline_) REDRAWCONTROL(false);
    }
    return SINGLELINEEDIT::DISPATCH(e);
}

bool _SINGLELINEEDIT::DISPATCHSTRING(Event& e) {
    if (READONLY()) return true;
    if (e.message == wm::KEYDOWN) {
        // Remembered for CHECKAUTOWORDS: without it, erasing the end of a completed word would
        // complete it again at once.
        erasing_ = e.wParam == vk::BACK || e.wParam == vk::DELETE_;
        if (e.wParam == vk::F8 && appkeys::control_down() && !appkeys::shift_down()) {
            auto picker = make_window<SLECHARACTER>(OWNER(), this);
            picker->SHOW();
            SELECTFULL();
            return false;
        }
    }
    // Backspace (8) arrives as a character too and must pass although it is not in the list.
    if (e.message == wm::CHAR && !allowedchr_.empty() && e.wParam != 8) {
        unsigned char c = static_cast<unsigned char>(e.wParam);
        // Only the typed character is upper-cased, so with ES_UPPERCASE the entries of the list
        // have to be in upper case to match. The first character of an entry is the one compared.
        if (HASSTYLE(ws::ES_UPPERCASE)) c = rt::upper_char(c);
        for (const std::string& a : allowedchr_)
            if (!a.empty() && static_cast<unsigned char>(a[0]) == c) return true;
        return false;
    }
    return true;
}

bool _SINGLELINEEDIT::DISPATCHDATE(Event& e) {
    if (READONLY()) return true;
    const Date d = platform_value().date();
    if (e.message == wm::KEYDOWN && e.wParam == vk::F12) {
        // Shown without an assignment, so gainvalue_ stays and today's date is still checked
        // against the range on leaving.
        platform_value(SleValue(Date::today()));
        SELECTFULL();
        return false;
    }
    if (e.message == wm::CHAR && e.wParam == '+') {
        // The window's own step comes first; the built-in one-day step applies only if there is no
        // such hook.
        if (VALUENEXT() == Hook::Absent) platform_value(SleValue(sle::date_next_day(d)));
        SELECTFULL();
        return false;
    }
    if (e.message == wm::CHAR && e.wParam == '-') {
        if (VALUEPREVIOUS() == Hook::Absent) platform_value(SleValue(sle::date_previous_day(d)));
        SELECTFULL();
        return false;
    }
    if (e.message == wm::KEYDOWN && e.wParam == vk::NEXT) {
        platform_value(SleValue(sle::date_next_month(d)));
        SELECTFULL();
    } else if (e.message == wm::KEYDOWN && e.wParam == vk::PRIOR) {
        platform_value(SleValue(sle::date_previous_month(d)));
        SELECTFULL();
    }
    return true;
}

void _SINGLELINEEDIT::paste_number(const std::string& clip) {
    // The first character is a marker and not part of the number: "11,500" pastes the text
    // "1,500". Any other marker, or an empty clip, pastes nothing.
    if (clip.empty() || clip[0] != '1') return;
    const std::string text = clip.substr(1);
    const auto n = sle::parse_entry_number(text, rt::decimal_sep(), rt::thousand_sep(),
                                           PICTURE().find('%') != std::string::npos);
    if (!n) {
        refuse_entry(sle::message_not_a_number(rt::alltrim(text)));
        return;
    }
    // A pasted number goes through the same range check as a typed one.
    if (ENTERVALUE(SleValue(*n))) SELECTFULL();
}

// Handles the keys of a number edit so that the widget does not edit the text itself: digits act
// on a NumericState copied from the members, and the result is shown anew. True lets the event go
// on to DISPATCH and the base class; false means it was used or dropped.
bool _SINGLELINEEDIT::DISPATCHNUMERIC(Event& e) {
    if (READONLY()) return true;
    const uint32_t msg = e.message;
    const uintptr_t w = e.wParam;
    const QKeyEvent* ke = msg == wm::KEYDOWN ? key_event(e) : nullptr;
    // The rest of an entry already refused goes where the message is (on screen: the
    // message box): it neither starts a new number nor opens the calculator.
    if (msg == wm::CHAR && refusing_) return false;
    // The calculator.
    if (msg == wm::CHAR && (w == 'c' || w == 'C')) {
        // A calculator still open is shown again; a new one is made only if there is none or the
        // last one has ended. Without a factory the key does nothing.
        if ((!ocalculator_ || ocalculator_->ENDDIALOG()) && calculator_factory()) {
            if (ocalculator_) keep_until_closed(std::move(ocalculator_));
            ocalculator_ = calculator_factory()(OWNER(), this);
        }
        if (ocalculator_) ocalculator_->SHOW();
        return false;
    }
    // Copy, paste and cut, by their keys and by the edit keys of the desktop
    // (Ctrl+Insert, Shift+Insert, Shift+Delete).
    const bool copy = msg == wm::COPY || (msg == wm::KEYDOWN && w == 'C' && ctrl_only()) ||
                      (ke && ke->matches(QKeySequence::Copy));
    const bool paste = msg == wm::PASTE || (msg == wm::KEYDOWN && w == 'V' && ctrl_only()) ||
                       (ke && ke->matches(QKeySequence::Paste));
    const bool cut = msg == wm::CUT || (msg == wm::KEYDOWN && w == 'X' && ctrl_only()) ||
                     (ke && ke->matches(QKeySequence::Cut));
    if (copy || cut) {
        // The clipboard gets the text as shown, while copied_value gets the number itself with the
        // decimals the picture hides.
        VOCLIPBOARDCOPY(rt::ltrim(CURRENTTEXT()));
        copied_value() = platform_value().number();
        if (cut) {
            VALUE(SleValue(rt::Decimal()));
            SELECTFULL();
        }
        return false;
    }
    if (paste) {
        paste_number(VOCLIPBOARDGET());
        return false;
    }
    if (msg == wm::KEYDOWN) {
        const uint32_t k = static_cast<uint32_t>(w & 0xFFFF);
        // The cursor keys are dropped because the number stays selected as a whole and typing does
        // not follow a cursor position.
        if (k == vk::LEFT || k == vk::RIGHT || k == vk::HOME || k == vk::END) return false;
        const sle::Picture p = picture();
        const int dec = sle::entry_picture(p).value_decimals();
        sle::NumericState s{to_digits(platform_value().number(), dec), firsttime_, ldecimalentry_, ndecimalpos_,
                            minus_, allowminus_};
        // Takes the changed state over only if the digits still fit a Decimal; otherwise the
        // members and the value stay as they were.
        auto write_back = [&] {
            if (auto n = from_digits(s.value)) {
                firsttime_ = s.first_time;
                ldecimalentry_ = s.decimal_entry;
                ndecimalpos_ = s.decimal_pos;
                minus_ = s.minus;
                platform_value(SleValue(*n));
            }
            SELECTFULL();
        };
        if (k == vk::DELETE_ || k == vk::BACK) refusing_ = false;
        if (k == vk::DELETE_ && !appkeys::control_down() && !appkeys::shift_down()) {
            sle::numeric_delete(s, p);
            write_back();
            return false;
        }
        if (k == vk::BACK && !appkeys::control_down()) {
            sle::numeric_backspace(s, p);
            write_back();
            return false;
        }
        if (k == vk::F12) {
            // The number last copied from a number edit of the program.
            if (copied_value() && ENTERVALUE(SleValue(*copied_value()))) SELECTFULL();
            return false;
        }
        // The keys with which the widget itself would change the text (undo, word
        // deletion, Ctrl with a letter) never reach it: the number's text changes only
        // through its own key handling, which takes such keys as control characters
        // and drops them.
        if (ke && (ke->matches(QKeySequence::Undo) || ke->matches(QKeySequence::Redo) ||
                   ke->matches(QKeySequence::DeleteEndOfWord) || ke->matches(QKeySequence::DeleteStartOfWord) ||
                   ke->matches(QKeySequence::DeleteEndOfLine) || ke->matches(QKeySequence::DeleteCompleteLine)))
            return false;
        // Ctrl+A is let through, since selecting does not change the text.
        if (appkeys::control_down() && ((k >= 'A' && k <= 'Z') || k == vk::BACK || k == vk::DELETE_) && k != 'A')
            return false;
        return true;
    }
    if (msg == wm::CHAR) {
        char c = static_cast<char>(w);
        // Control characters (Backspace, Enter, Esc) are keys, not entries.
        if (static_cast<unsigned char>(c) < 0x20) return false;
        // typed_ collects the keys of the present number; it is emptied when a new number starts.
        if (firsttime_) typed_.clear();
        // Built before the separator is turned into ".", so that a message quotes the key the user
        // pressed.
        const std::string entry = typed_ + c;
        // The session's decimal separator is the decimal key, as "." is; its thousands
        // separator only groups what is shown.
        if (c == rt::decimal_sep()) c = '.';
        else if (c == rt::thousand_sep() && c != '.') return false;
        // A second decimal point is refused, except when the key starts a new number and
        // ldecimalentry_ is left from the one before.
        if (!sle::ISVALIDNUMBERENTRY(c) || (c == '.' && ldecimalentry_ && !firsttime_)) {
            refuse_entry(sle::message_not_a_number(entry));
            return false;
        }
        if (c == '-' && !SIGNALLOWED()) {
            refuse_entry(sle::message_not_negative());
            return false;
        }
        const sle::Picture p = picture();
        const int dec = sle::entry_picture(p).value_decimals();
        // SIGNALLOWED is passed instead of allowminus_, so a range reaching below zero lets the
        // minus take effect.
        sle::NumericState s{to_digits(platform_value().number(), dec), firsttime_, ldecimalentry_, ndecimalpos_,
                            minus_, SIGNALLOWED()};
        if (const auto range = ENTRYRANGE(); range && range->first.is_number()) {
            // What the keys typed stand for, before the picture lets a leading digit
            // fall off: 1500 typed into "999.99" is 1500, not 500 nor 0. More keys only
            // take a number further from zero, so one beyond the bound on its side is
            // refused at once; one short of a lower bound above zero waits for the
            // field to be left.
            const std::string places(15, '9');
            const sle::Picture wide(dec > 0 ? places + "." + std::string(static_cast<size_t>(dec), '9') : places);
            // A trial run on a copy of the state, with 15 whole places in place of the picture's;
            // s itself is still untouched if the key is refused.
            sle::NumericState typed = s;
            sle::numeric_char(typed, wide, c);
            const auto n = from_digits(typed.value);
            const rt::Decimal lo = range->first.number(), hi = range->second.number();
            // With a range of 10 to 500, the key 5 is below 10 but may still become 50, so it
            // passes, while 501 is refused at its third key. With a lower bound of -20, -25 is
            // refused. An upper bound of zero is not tested here.
            const bool beyond = !n || (!hi.is_zero() && hi < *n) || (*n < lo && *n < rt::Decimal());
            // A number listed in OUTRANGE is accepted although it lies beyond the bounds.
            if (beyond && !(n && sle::listed(SleValue(*n), OUTRANGE))) {
                refuse_entry(n ? ENTRYFAULT(SleValue(*n)) : sle::message_not_a_number(entry));
                return false;
            }
        }
        typed_ = entry;
        sle::numeric_char(s, p, c);
        // As with the editing keys, the state moves on only together with a value that fits.
        if (auto n = from_digits(s.value)) {
            firsttime_ = s.first_time;
            ldecimalentry_ = s.decimal_entry;
            ndecimalpos_ = s.decimal_pos;
            minus_ = s.minus;
            platform_value(SleValue(*n));
        }
        SELECTFULL();
        return false;
    }
    return true;
}

Hook _SINGLELINEEDIT::CHECKAUTOWORDS() {
    if (autowords_.empty() || erasing_) return Hook::Absent;
    const std::string shown = CURRENTTEXT();
    if (shown.empty()) return Hook::Absent;
    const std::string typed = rt::upper(shown);
    for (const std::string& word : autowords_) {
        // The typed text must be the beginning of the word, in any case, and the first match in
        // list order wins: "ja" finds "Jakarta", which replaces the text with its own spelling and
        // leaves "karta" selected.
        if (word.size() < shown.size() || rt::upper(word.substr(0, shown.size())) != typed) continue;
        auto* dlg = dynamic_cast<_DIALOGWINDOW*>(OWNER());
        // Switched off while the word is written, so that the completion does not raise the
        // dialog's edit-change event in its turn; it is switched on again after the selection is
        // set.
        if (dlg) dlg->EDITCHANGEEVENT = false;
        SINGLELINEEDIT::TEXTVALUE(word);
        // Marks the text as changed by the user, although the last change came from the program.
        MODIFIED(true);
        // The added letters stay selected, so the next typed letter replaces them.
        SELECTION(static_cast<int>(shown.size()), -1);
        if (dlg) dlg->EDITCHANGEEVENT = true;
        return Hook::Ran;
    }
    return Hook::Absent;
}
