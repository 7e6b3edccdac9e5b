#pragma once

// `_SINGLELINEEDIT`, the typed single-line edit every entry field of the program
// stands on. Its value is a text, an exact number (rt::Decimal) or a date, and the
// value's type chooses the key map: texts keep to their allowed characters and
// complete from a word list, dates step with + and -, Page Up/Down and F12, numbers
// are typed as on a pocket calculator (numeric_entry.h). F1 lists the keys, F2 and F4
// recall the first and the last value.
//
// An edit knows its kind (amount, number, percentage, date, code, text: KIND) and the
// range its entries must lie in (ENTRYRANGE: SLERANGE, else for a number the widest
// its picture shows). Whatever the clerk brings (keys, a paste, the copied value, the
// calculator, a date stepped to) that is no value of the kind, has a sign where none
// is allowed or lies outside the range is refused with the field's message in the
// session's language and separators, and the value held before stays: nothing is
// moved into the range or emptied without a word. The program's own assigns (a
// stored value shown) are kept as given.
//
// The widget only routes keys and shows text: every key map works on the value, and
// the shown text is the value through the edit's picture (picture.h). What the user
// types into a text (or pictured date) is taken into the value when the value is read
// or the focus leaves.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/edit/numeric_entry.h"
#include "gui/edit/picture.h"
#include "gui/edit/sle_value.h"
#include "gui/edit/value_check.h"
#include "gui/window/dialogwindow.h"

class QPainter;
class _RANGE;
class _SINGLELINEEDIT;

// An object told of an edit's changes and focus losses (REEDITCHANGEADD,
// REKILLFOCUSADD); it gets the edit's control ID.
class SleReceiver {
public:
    virtual ~SleReceiver() = default;
    virtual void REEDITCHANGE(int controlId) { (void)controlId; }
    virtual void REKILLFOCUS(int controlId) { (void)controlId; }
};

class _SINGLELINEEDIT : public _SINGLELINEEDITBASE {
public:
    using KeyList = std::vector<std::pair<std::string, std::string>>;
    using Range = std::pair<sle::SleValue, sle::SleValue>;

    // INIT: the platform edit with the style bits given (ES_UPPERCASE, ES_RIGHT, ...),
    // then the defaults (overwrite mode 1, every flag FALSE, empty lists).
    _SINGLELINEEDIT(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    // DESTROY: drops the receivers, stores a registry-saved text, ends the calculator.
    ~_SINGLELINEEDIT() override;
    std::string CLASSNAME() const override { return "_SINGLELINEEDIT"; }

    // ---- public fields ----
    std::vector<sle::SleValue> OUTRANGE;    // values exempt from SLERANGE
    bool NOTALLOWEDSPACE = false;           // a text must fill its width without blanks
    sle::SleValue VALUEIFPROTECTED;         // given instead of a number in PROTECTVALUE
    bool MAKENICEUPPER = false;             // capitalise a text word by word on leaving

    // ---- the kind and the range ----
    sle::FieldKind KIND() const;
    // The range an entry must lie in (none: a text, or a number too wide to bound).
    std::optional<Range> ENTRYRANGE() const;
    // A negative number may be entered: the value is negative, or the range reaches
    // below zero.
    bool SIGNALLOWED() const;
    // What the field says of the value when it refuses it ("" when it takes it).
    std::string ENTRYFAULT(const sle::SleValue& v) const;

    // ---- the value ----
    // VALUE: the value (what the user typed taken in first); a text left-trimmed.
    sle::SleValue VALUE() const;
    // VALUE assign: goes through value_assign, so a subclass's own assign (a tool tip,
    // a normalised form, a follower edit) runs wherever the value is assigned from.
    sle::SleValue VALUE(const sle::SleValue& v) { return value_assign(v); }
    sle::SleValue VALUESYSTEMENTRY(const sle::SleValue& v);
    // A value the user brings another way than by its keys (a paste, the copied value,
    // the calculator's result): refused as a typed one is (ENTRYFAULT), else assigned.
    // TRUE: taken.
    bool ENTERVALUE(const sle::SleValue& v);
    // The shown text is a date that does not exist (31/02/1990, 32/12/2026), or an
    // entry the field refuses (ENTRYFAULT): refused with the field's message, the value
    // held before is shown again. TRUE: it was refused.
    bool REFUSEDENTRY() override;
    // The value as stored, and written directly (no check, no last value): what the key
    // maps and the value check write.
    sle::SleValue platform_value() const;
    void platform_value(const sle::SleValue& v);

    sle::SleValue GETVALUE(bool checkEnabled = true) const;
    std::string GETTEXT(bool checkEnabled = true) const;
    bool NOTEMPTY() const;
    bool HASVALUE() const;

    // ---- properties ----
    const std::vector<std::string>& ALLOWEDCHR() const { return allowedchr_; }
    const std::vector<std::string>& ALLOWEDCHR(std::vector<std::string> chars);
    bool ALLOWMINUS() const { return allowminus_; }
    bool ALLOWMINUS(bool on);
    const std::vector<std::string>& AUTOWORDS() const { return autowords_; }
    void AUTOWORDS(std::vector<std::string> words) { autowords_ = std::move(words); }
    void BKGOTFOCUS(const BRUSH& brush) { bkgotfocus_ = brush; }
    void BKLOSTFOCUS(const BRUSH& brush) { bklostfocus_ = brush; }
    bool BOTTOMLINE() const { return bottomline_; }
    void BOTTOMLINE(bool on);
    const std::string& DEFAULTCHR() const { return defaultchr_; }
    const std::string& DEFAULTCHR(const std::string& text);
    bool DISABLETABSTOP() const { return disabletabstop_; }
    void DISABLETABSTOP(bool on) { disabletabstop_ = on; }
    const sle::SleValue& EXVALUE() const { return exvalue_; }
    const sle::SleValue& EXVALUE(const sle::SleValue& v) { return exvalue_ = v; }
    bool FIRSTTIME() const { return firsttime_; }
    void FIRSTTIME(bool on) { firsttime_ = on; }
    bool FLAT() const { return flat_; }
    void FLAT(bool on);
    bool GOTFOCUS() const { return gotfocus_; }
    bool MINUS() const { return minus_; }
    bool MINUS(bool m);
    bool NOTALLOWEMPTY() const override { return notallowempty_; }
    void NOTALLOWEMPTY(bool on) { notallowempty_ = on; }
    const std::vector<sle::SleValue>& PROTECTVALUE() const { return protectvalue_; }
    const std::vector<sle::SleValue>& PROTECTVALUE(std::vector<sle::SleValue> values);
    bool READONLYTS(bool on);
    bool REGSAVEDVALUE() const { return regsavedvalue_; }
    bool REGSAVEDVALUE(bool on);
    const std::optional<Range>& SLERANGE() const { return range_; }
    // SLERANGE assign: the value brought into the range, then the range kept (none
    // removes it). The bounds of a `_RANGE` are read exactly to four decimals.
    void SLERANGE(const std::optional<Range>& range);
    void SLERANGE(const _RANGE* range);
    bool SYSTEMENTRY() const { return systementry_; }
    void SYSTEMENTRY(bool on) { systementry_ = on; }
    void HIDELOSTFOCUS(bool on) { hidelostfocus_ = on; }
    bool FORCEREADONLY() const { return forcereadonly_; }
    void FORCEREADONLY(bool on);
    using SINGLELINEEDIT::READONLY;
    void READONLY(bool on) override;
    bool VALUECHANGED() const { return valuechanged_; }
    const std::optional<KeyList>& AKEYLIST() const { return akeylist_; }
    // The decimal state of the number entry (for subclasses and tests).
    bool LDECIMALENTRY() const { return ldecimalentry_; }
    uint32_t NDECIMALPOS() const { return ndecimalpos_; }

    // ---- focus, check, selection, recalls, receivers, painting ----
    void FOCUSCHANGE(bool gained) override;
    Hook MEVENT_EDITCHANGE() override;
    Hook MEVENT_KILLFOCUS() override;
    void REEDITCHANGEADD(SleReceiver* receiver);
    void REKILLFOCUSADD(SleReceiver* receiver);
    void CHECKVALUE();
    void SELECTFULL();
    void CURSORGOEND();
    void SETFOCUS();
    void GOTO_FIRSTSETVALUE();
    void GOTO_LASTLOSTFOCUSVALUE() override;
    void HIDE();
    void MOUSEBUTTONUP(bool leftButton);
    void CLRDISABLE();
    void CLRENABLE();
    void DRAWSINGLELINEEDIT(QPainter& painter);
    bool VALUE_EMPTY() const override { return VALUE().empty(); }

    // ---- keys ----
    intptr_t DISPATCH(Event& event) override;
    bool DISPATCHSTRING(Event& event);
    bool DISPATCHDATE(Event& event);
    bool DISPATCHNUMERIC(Event& event);
    void DEFINENEWKEY(const std::string& key, const std::string& description);
    Hook CHECKAUTOWORDS() override;
    // Optional steps of a date subclass that replace the one-day "+" and "-".
    virtual Hook VALUENEXT() { return Hook::Absent; }
    virtual Hook VALUEPREVIOUS() { return Hook::Absent; }

    // ---- the platform edit as a typed edit ----
    std::string TEXTVALUE() const override;
    void TEXTVALUE(const std::string& text) override;
    Value control_value() const override { return VALUE().to_value(); }
    void assign_control_value(const Value& v) override { VALUE(sle::SleValue::from_value(v)); }
    // The value held (and the one held before the typing); put back as held, through
    // no subclass's assign.
    std::function<void()> keep_state() override;
    using SINGLELINEEDIT::PICTURE;
    void PICTURE(const std::string& picture) override;

    // ---- services installed by later parts of the program ----
    // The pop-up calculator the "c" key of a number opens (none: "c" does nothing).
    using CalculatorFactory = std::function<std::unique_ptr<_DIALOGWINDOW>(WINDOW* owner, _SINGLELINEEDIT* edit)>;
    static void set_calculator_factory(CalculatorFactory factory);
    _DIALOGWINDOW* OCALCULATOR() const { return ocalculator_.get(); }
    // The number last copied with Ctrl+C (or cut) from any number edit; F12 of a
    // number edit puts it.
    static const std::optional<rt::Decimal>& global_copied_value();
    static void reset_global_copied_value();

    // The picture the value is shown with.
    sle::Picture picture() const { return sle::Picture(PICTURE()); }

protected:
    // The VALUE assign. The base's: the first assign fixes the key list (and a date's
    // picture and overwrite mode); a number sets ALLOWMINUS and MINUS to its sign; the
    // value check runs; a non-empty value becomes the last value. Answers v. A subclass
    // overrides it and calls _SINGLELINEEDIT::value_assign for the base's part.
    virtual sle::SleValue value_assign(const sle::SleValue& v);

    // The shown text of a value.
    std::string format(const sle::SleValue& v) const;
    // Takes what the user typed into the value.
    void sync_from_widget() const;
    void show_value();
    sle::ValueRules rules() const;
    void end_calculator();
    void paste_number(const std::string& clip);
    // Puts back the value held before the typing, then says why.
    void refuse_entry(const std::string& message);
    // Puts back the date held before an impossible one was typed and says so.
    void refuse_impossible_date();

    mutable sle::SleValue value_;
    mutable std::string last_shown_;
    // The shown text is a whole date that does not exist; value_ is the date held
    // before the typing.
    mutable bool impossible_date_ = false;
    bool ldecimalentry_ = false;
    uint32_t ndecimalpos_ = 0;
    bool firsttime_ = false;
    sle::SleValue ufirstvalue_;
    sle::SleValue ulastvalue_;
    bool refusing_ = false;    // an entry was refused: its rest is dropped
    std::string typed_;        // the keys of the number entry under way, as typed
    sle::SleValue gainvalue_;  // the value before the typing: last assigned or held at the focus gain
    std::vector<std::string> allowedchr_;
    std::string defaultchr_;
    bool lselectonclick_ = false;
    bool hidelostfocus_ = false;
    std::vector<sle::SleValue> protectvalue_;
    std::optional<KeyList> akeylist_;
    std::vector<std::string> autowords_;
    bool minus_ = false;
    bool allowminus_ = false;
    bool notallowempty_ = false;
    bool systementry_ = false;
    bool disabletabstop_ = false;
    std::optional<Range> range_;
    std::optional<BRUSH> bkgotfocus_;
    std::optional<BRUSH> bklostfocus_;
    bool lkeylistdone_ = false;
    bool regsavedvalue_ = false;
    std::string regkey_;
    bool flat_ = false;
    bool bottomline_ = false;
    sle::SleValue exvalue_;
    bool gotfocus_ = false;
    bool ltabstopsaved_ = false;
    std::optional<std::vector<SleReceiver*>> areeditchange_;
    std::optional<std::vector<SleReceiver*>> arekillfocus_;
    bool forcereadonly_ = false;
    std::string cprevtext_;
    bool valuechanged_ = false;
    std::unique_ptr<_DIALOGWINDOW> ocalculator_;
    bool erasing_ = false;  // the change under way was caused by Backspace or Delete
    QObject* painter_filter_ = nullptr;
};
