/*
 * Implements the edit controls over QLineEdit, QPlainTextEdit and QTextEdit, and the standard font
 * dialog. Text crosses between byte strings and Qt strings through qs and bs, and a text change in
 * a widget reaches the owner as EN_CHANGE. In a writable single-line edit with a picture, DISPATCH
 * takes typed characters, Backspace and Delete away from Qt and rewrites the whole text, so the
 * literal places stay where they are. The multi-line edits hand out CR LF line ends while their
 * widgets hold LF.
 */
#include "platform/gui/edits.h"

#include <cctype>

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include "platform/gui/bridge_p.h"
#include "platform/gui/menu.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/text_case.h"

using kvgui::bs;
using kvgui::qs;

namespace {

// A function-local static is built at first use, so the hook may be installed during the start-up
// of other statics.
EDIT::ColorOfNumber& color_hook() {
    static EDIT::ColorOfNumber f;
    return f;
}

// The same eight characters are spelled out in SINGLELINEEDIT::DISPATCH, which uses them to decide
// whether a picture is typed over; the two lists must stay equal.
bool is_template(char c) {
    static const std::string kTemplate = "ANX9#LY!";
    return kTemplate.find(c) != std::string::npos;
}

// Takes an unsigned byte because std::isalpha is undefined for negative values. Bytes from 0xC0 up
// count as letters, the range where code page 1252 keeps its accented ones.
bool is_letter(unsigned char u) { return std::isalpha(u) || u >= 0xC0; }

// The character a template place keeps of a typed one, or 0 when it refuses it.
char accept(char place, char typed) {
    const unsigned char u = static_cast<unsigned char>(typed);
    switch (place) {
        case '9':
        case '#': return typed >= '0' && typed <= '9' ? typed : 0;
        case 'A':
        case 'L': return is_letter(u) ? typed : 0;
        case 'N': return is_letter(u) || std::isdigit(u) ? typed : 0;
        // Refuses no ordinary character, but stores it in upper case: 'a' is kept as 'A'.
        case '!': return static_cast<char>(rt::upper_char(u));
        // The places X and Y end here and keep the character as typed.
        default: return typed;
    }
}

}  // namespace

// The result is as long as the picture, so one index serves picture, literals and text. "99/99"
// gives two blanks, the slash and two blanks.
std::string picture_literals(const std::string& picture) {
    std::string out = picture;
    for (char& c : out)
        if (is_template(c)) c = ' ';
    return out;
}

// ---------------------------------------------------------------- EDIT

void EDIT::set_color_of_number(ColorOfNumber f) { color_hook() = std::move(f); }

// Without an installed hook the number goes straight to COLOR's own constructor.
COLOR EDIT::color_of_number(int n) { return color_hook() ? color_hook()(n) : COLOR(n); }

Value EDIT::VALUENEX() const { return ISENABLE() ? control_value() : Value(0.0); }
Value EDIT::VALUEDEX() const { return ISENABLE() ? control_value() : Value(Date()); }
std::string EDIT::CURRENTTEXTEX() const { return ISENABLE() ? shown_text() : std::string(); }

// For the multi-line edits this size counts each line end as two characters and can pass the
// widget's own length; their SELECTION cuts the end back.
void EDIT::FOCUSNSELECT() {
    SELECTION(0, static_cast<int>(TEXTVALUE().size()));
    SETFOCUS();
}

void EDIT::BEREADONLY(bool readOnly, std::optional<int> textColorReadOnly, std::optional<int> backgroundReadOnly,
                      std::optional<int> textColorWritable, std::optional<int> backgroundWritable,
                      std::optional<bool> tabStop) {
    if (!ISENABLE()) return;
    const auto& tc = readOnly ? textColorReadOnly : textColorWritable;
    const auto& bg = readOnly ? backgroundReadOnly : backgroundWritable;
    if (tc) TEXTCOLOR(color_of_number(*tc));
    if (bg) BACKGROUND(BRUSH(color_of_number(*bg)));
    READONLY(readOnly);
    // An omitted tabStop counts as TRUE here; an explicit FALSE is what keeps the present tab
    // stop.
    if (!tabStop || *tabStop) SETSTYLE(ws::TABSTOP, !readOnly);
}

// ---------------------------------------------------------------- SINGLELINEEDIT

SINGLELINEEDIT::SINGLELINEEDIT(WINDOW* owner, int id, const QRect& geometry)
    : EDIT(owner, id, geometry) {
    auto* e = new QLineEdit(owner ? owner->client_widget() : nullptr);
    set_widget(e, geometry);
    // textChanged also fires for setText, so assignments by the program notify the owner just as
    // typing does. With the widget as context, the connection ends when the widget is destroyed.
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { notify_owner(nc::EN_CHANGE); });
}

// The cast is unchecked: the constructor put a QLineEdit there. It gives null once the widget is
// gone, so callers test widget_ first.
QLineEdit* SINGLELINEEDIT::line_edit() const { return static_cast<QLineEdit*>(widget_.data()); }
std::string SINGLELINEEDIT::TEXTVALUE() const { return shown_text(); }
void SINGLELINEEDIT::TEXTVALUE(const std::string& text) { if (widget_) line_edit()->setText(qs(text)); }
void SINGLELINEEDIT::SELECTALL() { if (widget_) line_edit()->selectAll(); }
std::string SINGLELINEEDIT::shown_text() const { return widget_ ? bs(line_edit()->text()) : std::string(); }

// The end is settled before the start is compared with it. With five characters, (2, -1) selects 2
// to 5, while (7, 3) becomes (3, 3) and just places the caret at 3.
void SINGLELINEEDIT::SELECTION(int start, int end) {
    if (!widget_) return;
    const int len = static_cast<int>(line_edit()->text().size());
    if (end < 0 || end > len) end = len;
    if (start < 0) start = 0;
    if (start > end) start = end;
    if (start == end) {
        line_edit()->deselect();
        line_edit()->setCursorPosition(end);
    } else {
        line_edit()->setSelection(start, end - start);
    }
}

std::pair<int, int> SINGLELINEEDIT::SELECTION() const {
    if (!widget_) return {0, 0};
    if (!line_edit()->hasSelectedText()) return {caret(), caret()};
    const int s = line_edit()->selectionStart();
    return {s, line_edit()->selectionEnd()};
}

int SINGLELINEEDIT::caret() const { return widget_ ? line_edit()->cursorPosition() : 0; }
void SINGLELINEEDIT::caret(int position) { if (widget_) line_edit()->setCursorPosition(position); }

// 32767 is QLineEdit's default maximum and stands for "no limit": a limit of 0 is stored as 32767
// and reads back as 0.
int SINGLELINEEDIT::TEXTLIMIT() const {
    if (!widget_) return 0;
    const int m = line_edit()->maxLength();
    return m >= 32767 ? 0 : m;
}

void SINGLELINEEDIT::TEXTLIMIT(int limit) {
    if (widget_) line_edit()->setMaxLength(limit > 0 ? limit : 32767);
}

bool SINGLELINEEDIT::MODIFIED() const { return widget_ && line_edit()->isModified(); }
void SINGLELINEEDIT::MODIFIED(bool on) { if (widget_) line_edit()->setModified(on); }

void SINGLELINEEDIT::SETSTYLE(uint32_t mask, bool on) {
    EDIT::SETSTYLE(mask, on);
    if (!widget_) return;
    if (mask & ws::ES_READONLY) line_edit()->setReadOnly(on);
    if (mask & ws::ES_PASSWORD) line_edit()->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    if (mask & (ws::ES_CENTER | ws::ES_RIGHT)) {
        // Alignment is worked out from the whole style after the base call, not from the mask, so
        // clearing one bit falls back to the other, or to left. With both set, centre wins.
        const uint32_t s = STYLE();
        line_edit()->setAlignment((s & ws::ES_CENTER) ? Qt::AlignHCenter
                                  : (s & ws::ES_RIGHT) ? Qt::AlignRight
                                                       : Qt::AlignLeft);
    }
}

intptr_t SINGLELINEEDIT::DISPATCH(Event& event) {
    // A read-only edit skips the picture and upper-case handling, which would otherwise change the
    // text through setText or insert regardless of the widget's read-only state.
    if (!widget_ || READONLY()) return EDIT::DISPATCH(event);
    const bool pictured = picture_.find_first_of("ANX9#LY!") != std::string::npos;
    if (event.message == wm::CHAR) {
        const char c = static_cast<char>(event.wParam);
        if (pictured) {
            overwrite_char(c);
            // Answers 1 even when the place refused the character, so that it does not go on to
            // the base handling.
            return 1;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        // Characters that upper-casing leaves alone, such as 'A' or '5', take the normal path
        // below.
        if (HASSTYLE(ws::ES_UPPERCASE) && rt::upper_char(u) != u) {
            line_edit()->insert(qs(std::string(1, static_cast<char>(rt::upper_char(u)))));
            return 1;
        }
    }
    // Qt's own erasing would shorten the text and pull the literals to the left; here the places
    // are blanked instead.
    if (event.message == wm::KEYDOWN && pictured &&
        (event.wParam == vk::BACK || event.wParam == vk::DELETE_)) {
        overwrite_erase(event.wParam == vk::BACK);
        return 1;
    }
    return EDIT::DISPATCH(event);
}

// Types one character at the next template place. With picture "99/99", text "12/  " and the caret
// at 2, a '3' skips the slash and goes to index 3; the caret ends at 4.
bool SINGLELINEEDIT::overwrite_char(char c) {
    std::string text = shown_text();
    const std::string lit = picture_literals(picture_);
    // Pads a short text with the picture's literals so that each picture index is valid in it: "1"
    // under "99/99" becomes "1 /  ".
    if (text.size() < picture_.size()) text += lit.substr(text.size());
    auto [start, end] = SELECTION();
    // A selection is blanked first; typing starts at its beginning.
    for (int i = start; i < end && i < static_cast<int>(picture_.size()); ++i)
        if (is_template(picture_[i])) text[i] = ' ';
    size_t pos = static_cast<size_t>(start);
    while (pos < picture_.size() && !is_template(picture_[pos])) ++pos;
    // No template place is left from here on. The text is still written back, since a selection
    // may have been blanked above.
    if (pos >= picture_.size()) {
        line_edit()->setText(qs(text));
        line_edit()->setModified(true);
        caret(static_cast<int>(picture_.size()));
        return false;
    }
    const char kept = accept(picture_[pos], c);
    if (kept && OVERWRITE() != 2 && start == end) {
        // Insert mode: the template places from here on move one place to the right;
        // what falls off the last one is lost.
        std::vector<size_t> places;
        for (size_t i = pos; i < picture_.size(); ++i)
            if (is_template(picture_[i])) places.push_back(i);
        // Runs from the right so that each character is copied before its place is overwritten.
        // With "999" and "12 ", typing 5 at the start gives "512". Literal places are not in the
        // list and stay put.
        for (size_t k = places.size(); k-- > 1;) text[places[k]] = text[places[k - 1]];
    }
    if (kept) {
        text[pos] = kept;
        ++pos;
        while (pos < picture_.size() && !is_template(picture_[pos])) ++pos;
    }
    // Comparing first keeps a key that changes nothing from marking the edit modified. setText
    // clears Qt's modified flag, so it is set again afterwards.
    if (text != shown_text()) {
        line_edit()->setText(qs(text));
        line_edit()->setModified(true);
    }
    // After a refused character the caret returns to the start of the selection; places blanked
    // with the selection stay blank.
    caret(static_cast<int>(kept ? pos : static_cast<size_t>(start)));
    return kept != 0;
}

// Blanks template places without moving the rest. With "99/99" and "12/34", Backspace at caret 3
// steps over the slash and blanks the 2, leaving the caret at 1.
bool SINGLELINEEDIT::overwrite_erase(bool backspace) {
    std::string text = shown_text();
    const std::string lit = picture_literals(picture_);
    if (text.size() < picture_.size()) text += lit.substr(text.size());
    auto [start, end] = SELECTION();
    int at = start;
    if (start != end) {
        for (int i = start; i < end && i < static_cast<int>(picture_.size()); ++i)
            if (is_template(picture_[i])) text[i] = ' ';
    } else if (backspace) {
        int i = start - 1;
        while (i >= 0 && !is_template(picture_[i])) --i;
        // Only literals lie before the caret, so text and caret stay unchanged.
        if (i < 0) return false;
        text[i] = ' ';
        at = i;
    } else {
        int i = start;
        while (i < static_cast<int>(picture_.size()) && !is_template(picture_[i])) ++i;
        if (i >= static_cast<int>(picture_.size())) return false;
        text[i] = ' ';
    }
    line_edit()->setText(qs(text));
    line_edit()->setModified(true);
    caret(at);
    return true;
}

// In this class a value that is not text empties the edit.
void SINGLELINEEDIT::assign_control_value(const Value& v) {
    TEXTVALUE(v.type() == Value::Type::Text ? v.text() : std::string());
}

void SINGLELINEEDIT::VALIDATEZERO(const Value& v) {
    const Value now = control_value();
    // The plain edit's value is text, so this takes effect in edits whose control_value answers a
    // number.
    if (now.type() == Value::Type::Number && now.number() == 0.0) assign_control_value(v);
}

bool SINGLELINEEDIT::EMPTYVALUEPICTURE(bool checkBlanks) const {
    if (picture_.empty())
        throw FatalError("EDIT CLASS : \"" + NAMESYM() + "\" : There no picture assigned !");
    const Value v = control_value();
    if (v.type() != Value::Type::Text) return true;
    const std::string& t = v.text();
    // Holds for the empty string too, as nothing but blanks is found.
    if (t.find_first_not_of(' ') == std::string::npos) return true;
    // The value reads left-trimmed, so a picture that starts with template places
    // compares without its leading blanks.
    if (t == picture_literals(picture_) || rt::ltrim(t) == rt::ltrim(picture_literals(picture_))) return true;
    // Catches half-filled pictures: "12/3 " under "99/99" counts as empty when blanks are checked.
    return checkBlanks && t.find(' ') != std::string::npos;
}

// ---------------------------------------------------------------- MULTILINEEDIT

MULTILINEEDIT::MULTILINEEDIT(WINDOW* owner, int id, const QRect& geometry)
    : EDIT(owner, id, geometry) {
    style_ |= ws::ES_MULTILINE;
    auto* e = new QPlainTextEdit(owner ? owner->client_widget() : nullptr);
    // Tab moves on to the next control instead of entering a tab character.
    e->setTabChangesFocus(true);
    set_widget(e, geometry);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { notify_owner(nc::EN_CHANGE); });
}

QPlainTextEdit* MULTILINEEDIT::text_edit() const { return static_cast<QPlainTextEdit*>(widget_.data()); }

std::string MULTILINEEDIT::TEXTVALUE() const {
    if (!widget_) return {};
    // Lines end with CR LF, as the stored texts and Windows edit controls have them.
    QString t = text_edit()->toPlainText();
    // toPlainText separates lines with LF alone; the setter below undoes this conversion, so a
    // text with CR LF ends survives the round trip.
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return bs(t);
}

void MULTILINEEDIT::TEXTVALUE(const std::string& text) {
    if (!widget_) return;
    QString t = qs(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_edit()->setPlainText(t);
}

void MULTILINEEDIT::SETSTYLE(uint32_t mask, bool on) {
    EDIT::SETSTYLE(mask, on);
    if (widget_ && (mask & ws::ES_READONLY)) text_edit()->setReadOnly(on);
}

// Positions count the widget's own text, where a line end is one character: "a", CR LF, "b" is
// four characters in TEXTVALUE but three here. A start beyond the end collapses to the end.
void MULTILINEEDIT::SELECTION(int start, int end) {
    if (!widget_) return;
    QTextCursor c = text_edit()->textCursor();
    const int len = static_cast<int>(text_edit()->toPlainText().size());
    if (end < 0 || end > len) end = len;
    c.setPosition(std::max(0, std::min(start, end)));
    c.setPosition(end, QTextCursor::KeepAnchor);
    text_edit()->setTextCursor(c);
}

// ---------------------------------------------------------------- RICHEDIT

RICHEDIT::RICHEDIT(WINDOW* owner, int id, const QRect& geometry) : EDIT(owner, id, geometry) {
    style_ |= ws::ES_MULTILINE;
    auto* e = new QTextEdit(owner ? owner->client_widget() : nullptr);
    e->setTabChangesFocus(true);
    e->setAcceptRichText(true);
    // Makes Qt emit customContextMenuRequested instead of opening its standard menu.
    e->setContextMenuPolicy(Qt::CustomContextMenu);
    set_widget(e, geometry);
    QObject::connect(e, &QTextEdit::textChanged, e, [this] { notify_owner(nc::EN_CHANGE); });
    QObject::connect(e, &QWidget::customContextMenuRequested, e, [this, e](const QPoint& p) {
        // For scroll areas such as QTextEdit the signal's point is in viewport coordinates, so the
        // viewport does the mapping.
        open_context_menu(e->viewport()->mapToGlobal(p));
    });
}

// Defined here, where menu.h has completed MENU; the header merely declares it, and unique_ptr
// needs the full type to delete it.
RICHEDIT::~RICHEDIT() = default;

QTextEdit* RICHEDIT::text_edit() const { return static_cast<QTextEdit*>(widget_.data()); }

std::string RICHEDIT::TEXTVALUE() const {
    if (!widget_) return {};
    QString t = text_edit()->toPlainText();
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return bs(t);
}

void RICHEDIT::TEXTVALUE(const std::string& text) {
    if (!widget_) return;
    QString t = qs(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_edit()->setPlainText(t);
}

void RICHEDIT::SETSTYLE(uint32_t mask, bool on) {
    EDIT::SETSTYLE(mask, on);
    if (widget_ && (mask & ws::ES_READONLY)) text_edit()->setReadOnly(on);
}

void RICHEDIT::SELECTION(int start, int end) {
    if (!widget_) return;
    QTextCursor c = text_edit()->textCursor();
    const int len = static_cast<int>(text_edit()->toPlainText().size());
    if (end < 0 || end > len) end = len;
    c.setPosition(std::max(0, std::min(start, end)));
    c.setPosition(end, QTextCursor::KeepAnchor);
    text_edit()->setTextCursor(c);
}

int RICHEDIT::ALIGNMENT() const {
    if (!widget_) return PFA_LEFT;
    const Qt::Alignment a = text_edit()->alignment();
    if (a & Qt::AlignHCenter) return PFA_CENTER;
    if (a & Qt::AlignRight) return PFA_RIGHT;
    // Justified paragraphs also read as left.
    return PFA_LEFT;
}

void RICHEDIT::ALIGNMENT(int alignment) {
    if (!widget_) return;
    text_edit()->setAlignment(alignment == PFA_CENTER  ? Qt::AlignHCenter
                              : alignment == PFA_RIGHT ? Qt::AlignRight
                                                       : Qt::AlignLeft);
}

QFont RICHEDIT::FONT() const { return widget_ ? text_edit()->currentFont() : QFont(); }

void RICHEDIT::FONT(const QFont& font) {
    if (widget_) text_edit()->setCurrentFont(font);
}

void RICHEDIT::TEXTCOLOR(const COLOR& color) {
    // Remembers the last colour set, even without a widget; it does not follow the caret.
    textcolor_ = color;
    textcolor_set_ = true;
    if (widget_) text_edit()->setTextColor(color.qcolor());
}

void RICHEDIT::PASTE() {
    if (widget_ && !READONLY()) text_edit()->paste();
}

intptr_t RICHEDIT::DISPATCH(Event& event) {
    if (event.message == wm::PASTE) {
        PASTE();
        // Counts as handled even when the edit is read-only and PASTE did nothing.
        return 1;
    }
    return EDIT::DISPATCH(event);
}

void RICHEDIT::CONTEXTMENU(std::unique_ptr<MENU> menu) { contextmenu_ = std::move(menu); }

void RICHEDIT::open_context_menu(const QPoint& globalPos) {
    Event e{wm::CONTEXTMENU, 0, 0, owner_, this, nullptr, nullptr};
    // Runs before the menu is looked at, so an override of DISPATCH can install or replace it for
    // this click.
    DISPATCH(e);
    if (!contextmenu_) return;
    const int id = contextmenu_->track(globalPos);
    if (id <= 0) return;
    // The owner's command may destroy this edit's widget, for example by closing the window;
    // MENUEVENT is then skipped.
    QPointer<QWidget> alive = qwidget();
    if (owner_) owner_->menu_command(id, this);
    if (alive) MENUEVENT(id);
}

// ---------------------------------------------------------------- STANDARDFONTDIALOG

namespace {
// Points at the caller's optional without owning it, so that object must live until the pointer is
// replaced or reset to null.
const std::optional<QFont>* g_font_answer = nullptr;
}

void STANDARDFONTDIALOG::set_answer_for_tests(const std::optional<QFont>* answer) { g_font_answer = answer; }

bool STANDARDFONTDIALOG::SHOW() {
    // Drops an earlier choice, so FONT() is empty after a cancelled or impossible dialog.
    chosen_.reset();
    if (g_font_answer) {
        chosen_ = *g_font_answer;
        return chosen_.has_value();
    }
    const QString platform = QGuiApplication::platformName();
    // A widget dialog needs a QApplication, and on the offscreen and minimal platforms nobody
    // could answer it, so the modal call would not return.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform == QLatin1String("offscreen") ||
        platform == QLatin1String("minimal"))
        return false;
    bool ok = false;
    // Each showing starts from the initial font given to the constructor, not from the previous
    // choice.
    const QFont f = QFontDialog::getFont(&ok, font_, owner_ ? owner_->qwidget() : nullptr);
    if (!ok) return false;
    chosen_ = f;
    return true;
}
