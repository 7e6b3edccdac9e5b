/*
 * Gives the specialised edits their own rules for keys, values and links to other controls. Keys
 * arrive in DISPATCH: an override either handles one and returns 1, which uses it up, or hands it
 * to its base class. Assigned values pass through value_assign where a class overrides it, and
 * text changes arrive in MEVENT_EDITCHANGE, from where duplicates and followers are updated. Links
 * between edits are plain pointers, so a linked control must not be destroyed while the link is in
 * use.
 */
#include "gui/edit/typededits.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <cstdio>

#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/names.h"
#include "util/strings.h"

namespace typededits {
namespace {
int g_beeps = 0;
}
void refuse_beep() {
    ++g_beeps;
    QApplication::beep();
}
int beep_count() { return g_beeps; }
}  // namespace typededits

namespace {

// The character of a WM_CHAR, or 0.
char typed_char(const Event& e) { return e.message == wm::CHAR ? static_cast<char>(e.wParam & 0xFF) : 0; }

// A character filter: a typed character outside `allowed` (or backspace) beeps and is
// used up. Answers TRUE when the character was refused.
bool refused_char(const _SINGLELINEEDIT& edit, const Event& e, const char* allowed) {
    // A read-only edit is left to its base without a beep.
    if (e.message != wm::CHAR || edit.READONLY()) return false;
    const char c = typed_char(e);
    // Backspace arrives as character 8 and must pass, or typing could not be corrected.
    if (c == 8) return false;
    for (const char* p = allowed; *p; ++p)
        if (*p == c) return false;
    typededits::refuse_beep();
    return true;
}

// Only spaces count as blank here; a tab does not.
bool blank_text(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string right_trimmed_upper(const std::string& s) {
    const size_t end = s.find_last_not_of(' ');
    return rt::upper(end == std::string::npos ? std::string() : s.substr(0, end + 1));
}

// Tells a control's DISPATCH of every change of its enabled state (WM_ENABLE).
class EnableNotice : public QObject {
public:
    explicit EnableNotice(CONTROL* control) : control_(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt reports a changed enabled state to the widget itself, so the change is turned into
        // the ENABLE message that DISPATCH understands, with wParam 1 for enabled and 0 for
        // disabled.
        if (event->type() == QEvent::EnabledChange && control_ && watched == control_->qwidget()) {
            Event e{wm::ENABLE, control_->qwidget()->isEnabled() ? 1u : 0u, 0, control_->OWNER(), control_};
            control_->DISPATCH(e);
        }
        // False lets Qt go on handling the event; the filter only listens.
        return false;
    }

private:
    CONTROL* control_;
};

void install_enable_notice(CONTROL* control) {
    QWidget* w = control->qwidget();
    if (!w) return;
    auto* notice = new EnableNotice(control);
    // The widget owns the notice and deletes it along with itself.
    notice->setParent(w);
    w->installEventFilter(notice);
}

// The follower of a dependent edit follows its text and enabled state.
void follow_state(_SINGLELINEEDIT* self, _SINGLELINEEDIT* follower) {
    if (!follower || !follower->qwidget()) return;
    follower->qwidget()->setEnabled(!blank_text(self->CURRENTTEXTEX()));
}

}  // namespace

// ---------------------------------------------------------------- _SLEDEBETCREDIT

_SLEDEBETCREDIT::_SLEDEBETCREDIT(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    WVALUEID = 0;
    CTEXTDEBET = "Debet";
    CTEXTCREDIT = kv::english() ? "Credit" : "Kredit";
    CTEXTBOTH = "DB/CR";
    LALLOWBOTH = false;
}

sle::SleValue _SLEDEBETCREDIT::value_assign(const sle::SleValue& v) {
    // Only a number chooses a side; other types change neither WVALUEID nor the text here.
    if (!v.is_number()) return v;
    // Example: 2.9 is held as 29,000 units and gives 2, the credit side.
    const int64_t n = v.number().units() / 10000;  // the whole part
    WVALUEID = static_cast<uint16_t>(n);
    ASSIGNDEBETCREDIT();
    return v;
}

// Turns WVALUEID into the word shown. 0 shows the word for both sides only with LALLOWBOTH;
// otherwise 0, like 3 and above, shows the credit word while WVALUEID keeps its number.
void _SLEDEBETCREDIT::ASSIGNDEBETCREDIT() {
    std::string word;
    if (WVALUEID == 1) word = CTEXTDEBET;
    else if (WVALUEID == 2) word = CTEXTCREDIT;
    else if (WVALUEID == 0 && LALLOWBOTH) word = CTEXTBOTH;
    else word = CTEXTCREDIT;
    // Calls the base version by name: the override of this class takes numbers only and would not
    // store the word.
    _SINGLELINEEDIT::value_assign(sle::SleValue(word));
    // The cast gives null when the owner is no DebetCreditWatcher, and then nobody is told.
    if (auto* watcher = dynamic_cast<DebetCreditWatcher*>(OWNER())) watcher->ASSIGNDEBETCREDIT(CONTROLID());
}

intptr_t _SLEDEBETCREDIT::DISPATCH(Event& e) {
    if (!READONLY() && e.message == wm::CHAR) {
        // Upper case first, so "d" and "D" choose the same side.
        const char c = static_cast<char>(rt::upper(std::string(1, typed_char(e)))[0]);
        if (c == 'D' || c == '1') {
            WVALUEID = 1;
            ASSIGNDEBETCREDIT();
        } else if (c == 'C' || c == 'K' || c == '2') {
            WVALUEID = 2;
            ASSIGNDEBETCREDIT();
        } else if (LALLOWBOTH && (c == 'B' || c == '0')) {
            WVALUEID = 0;
            ASSIGNDEBETCREDIT();
        }
        SELECTION(0, -1);
        // Every typed character is used up, known or not, so the text can only be one of the
        // chosen words.
        return 1;
    }
    // Delete and Backspace are stopped as key presses too, or they could erase part of the word.
    if (e.message == wm::KEYDOWN && ((e.wParam & 0xFFFF) == vk::DELETE_ || (e.wParam & 0xFFFF) == vk::BACK)) {
        SELECTION(0, -1);
        return 1;
    }
    return _SINGLELINEEDIT::DISPATCH(e);
}

// ---------------------------------------------------------------- _SLEBULANTAHUN

uint16_t _SLEBULANTAHUN::VALUEBULAN(uint16_t month) {
    WBULAN = month;
    ASSIGNVALUE();
    return month;
}

uint16_t _SLEBULANTAHUN::VALUETAHUN(uint16_t year) {
    WTAHUN = year;
    ASSIGNVALUE();
    return year;
}

void _SLEBULANTAHUN::ASSIGNVALUE() {
    char year[8];
    // The remainder keeps the year to four digits, which also fits the buffer: 2024 stays "2024",
    // 12024 becomes "2024".
    std::snprintf(year, sizeof year, "%04u", static_cast<unsigned>(WTAHUN % 10000));
    VALUE(sle::SleValue(MONTHTEXT(WBULAN, true, LANGUAGEGET()) + " " + year));
}

std::string _SLEBULANTAHUN::VALUEEX() const {
    char key[16];
    // Year before month, both padded with zeros, so that keys sort as text in time order: March
    // 2024 gives "202403", before "202411".
    std::snprintf(key, sizeof key, "%04u%02u", static_cast<unsigned>(WTAHUN % 10000), static_cast<unsigned>(WBULAN % 100));
    return key;
}

// ---------------------------------------------------------------- _SLEDUPLICATOR

_SLEDUPLICATOR::_SLEDUPLICATOR(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    CLASTTEXT.clear();
}

// A target follows as long as it is blank or still equals the previous text, ignoring case and
// trailing blanks. When "A" grows to "AB", a target holding "a" becomes "AB", while one holding
// "X" was filled in separately and stays.
Hook _SLEDUPLICATOR::MEVENT_EDITCHANGE() {
    const std::string now = CURRENTTEXT();
    const std::string last = right_trimmed_upper(CLASTTEXT);
    for (_SINGLELINEEDIT* target : OSLEDUPLICATE) {
        if (!target) continue;
        const std::string theirs = target->CURRENTTEXT();
        if (blank_text(theirs) || right_trimmed_upper(theirs) == last) target->VALUE(sle::SleValue(now));
    }
    // The text to compare with at the next change.
    CLASTTEXT = now;
    return _SINGLELINEEDIT::MEVENT_EDITCHANGE();
}

void _SLEDUPLICATOR::FOCUSCHANGE(bool gained) {
    _SINGLELINEEDIT::FOCUSCHANGE(gained);
    // Starts from the text present on entry, so targets equal to it follow the first change even
    // if that text was assigned by code.
    if (gained) CLASTTEXT = CURRENTTEXT();
}

// ---------------------------------------------------------------- _SLEPERCENTAGE

_SLEPERCENTAGE::_SLEPERCENTAGE(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    SLERANGE(std::optional<Range>(Range{sle::SleValue(rt::Decimal(0)), sle::SleValue(rt::Decimal(100))}));
    SETSTYLE(ws::ES_RIGHT, true);
    PICTURE("999.99%");
    VALUE(sle::SleValue(rt::Decimal(0)));
}

intptr_t _SLEPERCENTAGE::DISPATCH(Event& e) {
    // A letter is refused by the number entry of the base, with the field's message.
    if (READONLY()) return _SINGLELINEEDIT::DISPATCH(e);
    // These limits apply when no range is set.
    rt::Decimal lo(0), hi(100);
    if (SLERANGE()) {
        lo = SLERANGE()->first.number();
        hi = SLERANGE()->second.number();
    }
    const rt::Decimal v = VALUE().number();
    // 0 for messages other than CHAR, so the tests for "+" and "-" match typed characters only.
    const char c = typed_char(e);
    bool stepped = false;
    if (c == '+') {
        if (v < hi) VALUE(sle::SleValue(v + rt::Decimal(1)));
        stepped = true;
    } else if (c == '-') {
        if (v > lo) VALUE(sle::SleValue(v - rt::Decimal(1)));
        stepped = true;
    } else if (e.message == wm::KEYDOWN && (e.wParam & 0xFFFF) == vk::NEXT) {
        // Page Down raises by ten and stops at the upper limit: 95 becomes 100, not 105.
        VALUE(sle::SleValue(v + rt::Decimal(10) < hi ? v + rt::Decimal(10) : hi));
        stepped = true;
    } else if (e.message == wm::KEYDOWN && (e.wParam & 0xFFFF) == vk::PRIOR) {
        // Page Up lowers by ten and stops at the lower limit: 5 becomes 0.
        VALUE(sle::SleValue(v - rt::Decimal(10) > lo ? v - rt::Decimal(10) : lo));
        stepped = true;
    }
    if (stepped) {
        SELECTION(0, -1);
        // "+" and "-" step the rate: they are no sign for the number entry.
        if (e.message == wm::CHAR) return 1;
    }
    // Page keys reach the base even after a step; only the typed signs end above.
    return _SINGLELINEEDIT::DISPATCH(e);
}

// ---------------------------------------------------------------- filters

intptr_t _SLEPHONE::DISPATCH(Event& e) {
    if (refused_char(*this, e, "0123456789+. ")) return 1;
    return _SINGLELINEEDIT::DISPATCH(e);
}

intptr_t _SLEONLYASTERIK::DISPATCH(Event& e) {
    if (refused_char(*this, e, "*. ")) return 1;
    return _SINGLELINEEDIT::DISPATCH(e);
}

// ---------------------------------------------------------------- dependent edits

_SLEDEPEND::_SLEDEPEND(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    // Needs the widget made by the base constructor; without a widget no notice is installed.
    install_enable_notice(this);
}

_SINGLELINEEDIT* _SLEDEPEND::SLECHILD(_SINGLELINEEDIT* follower) {
    ochild_ = follower;
    // Run at once, so the follower starts in the state that fits the present text.
    MEVENT_EDITCHANGE();
    return follower;
}

Hook _SLEDEPEND::MEVENT_EDITCHANGE() {
    follow_state(this, ochild_);
    // The base hook is not called here, unlike in _SLEDUPLICATOR.
    return Hook::Ran;
}

intptr_t _SLEDEPEND::DISPATCH(Event& e) {
    // Checks the follower again when this edit is enabled or disabled. If the follower is itself a
    // dependent edit, its own notice carries the change further down the chain.
    if (e.message == wm::ENABLE) MEVENT_EDITCHANGE();
    return _SINGLELINEEDIT::DISPATCH(e);
}

_SLEDEPENDPHONE::_SLEDEPENDPHONE(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLEPHONE(owner, id, geometry, style) {
    install_enable_notice(this);
}

_SLEPHONE* _SLEDEPENDPHONE::SLECHILD(_SLEPHONE* follower) {
    ochild_ = follower;
    MEVENT_EDITCHANGE();
    return follower;
}

Hook _SLEDEPENDPHONE::MEVENT_EDITCHANGE() {
    follow_state(this, ochild_);
    return Hook::Ran;
}

intptr_t _SLEDEPENDPHONE::DISPATCH(Event& e) {
    if (e.message == wm::ENABLE) MEVENT_EDITCHANGE();
    return _SLEPHONE::DISPATCH(e);
}

// ---------------------------------------------------------------- _SLEHEXADECIMAL

_SLEHEXADECIMAL::_SLEHEXADECIMAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    SETSTYLE(ws::ES_UPPERCASE, true);
    TEXTLIMIT(2);
    ALLOWEDCHR({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"});
    VALUE(sle::SleValue(std::string()));
}

sle::SleValue _SLEHEXADECIMAL::value_assign(const sle::SleValue& v) {
    if (v.is_text()) {
        std::string t = v.text();
        const size_t end = t.find_last_not_of(' ');
        // Trailing blanks are cut, so they cannot count as digits: "A " becomes "A".
        t = end == std::string::npos ? std::string() : t.substr(0, end + 1);
        return _SINGLELINEEDIT::value_assign(sle::SleValue(t));
    }
    return _SINGLELINEEDIT::value_assign(v);
}

int _SLEHEXADECIMAL::ASCIIVALUE() const {
    // -1 means an incomplete entry and keeps it apart from "00".
    if (CURRENTTEXT().size() < 2) return -1;
    return static_cast<int>(VOHEX2ASC(VALUE().text()));
}

sle::SleValue _SLEHEXADECIMAL::ASCIIVALUE(int byte) {
    // A number outside one byte empties the edit instead of being cut to two digits.
    if (byte < 0 || byte > 255) return VALUE(sle::SleValue(std::string()));
    char hex[4];
    // Two digits with a leading zero, as ISVALIDENTRY needs: 10 gives "0A".
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(byte));
    return VALUE(sle::SleValue(std::string(hex)));
}

// Tests the length alone; which characters may be typed is set by ALLOWEDCHR.
bool _SLEHEXADECIMAL::ISVALIDENTRY() const { return CURRENTTEXT().size() >= 2; }
bool _SLEHEXADECIMAL::ISVALIDENTRYEX() const { return CURRENTTEXTEX().size() >= 2; }

void _SLEHEXADECIMAL::FOCUSCHANGE(bool gained) {
    _SINGLELINEEDIT::FOCUSCHANGE(gained);
    // A single digit left behind is dropped, not padded.
    if (!gained && !ISVALIDENTRY()) VALUE(sle::SleValue(std::string()));
}

// ---------------------------------------------------------------- _SLEID

void _SLEID::PICTUREALIAS(const std::string& alias) {
    uint16_t width = 0;
    {
        ALIASSELECT select(alias);
        width = VOFIELDLEN("ID");
    }
    // One digit place for each character of the field: a width of 5 gives "99999".
    PICTURE(std::string(width, '9'));
    VALUE(sle::SleValue(rt::Decimal(0)));
}

// ---------------------------------------------------------------- _VERTICALSPINNER

Hook _VERTICALSPINNER::MEVENT_SPINNER(ControlEvent&) {
    // A spinner with no edit linked has nothing to update.
    if (!osle_) return Hook::Ran;
    osle_->assign_control_value(Value(static_cast<double>(POSITION())));
    // The number is selected whole, so typing replaces it.
    osle_->SELECTION(0, -1);
    return Hook::Ran;
}
