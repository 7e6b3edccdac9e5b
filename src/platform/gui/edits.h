#pragma once

// Edit controls: the single-line and multi-line edits over QLineEdit and QPlainTextEdit,
// with what the program adds to every edit (values that read as empty while the edit
// is disabled, focus-and-select, the one-call read-only switch, the zero default, the
// empty-picture test).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QFont>

#include "platform/gui/control.h"

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class MENU;

class EDIT : public TEXTCONTROL {
public:
    using TEXTCONTROL::TEXTCONTROL;
    std::string CLASSNAME() const override { return "EDIT"; }
    virtual std::string TEXTVALUE() const = 0;
    virtual void TEXTVALUE(const std::string& text) = 0;
    std::string CAPTION() const override { return TEXTVALUE(); }
    void CAPTION(const std::string& text) override { TEXTVALUE(text); }
    Value control_value() const override { return Value(TEXTVALUE()); }
    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return HASSTYLE(ws::ES_READONLY); }
    void READONLY(bool on) override { SETSTYLE(ws::ES_READONLY, on); }

    // The text the widget shows now (what the user typed included).
    virtual std::string shown_text() const = 0;
    // CURRENTTEXT: the text shown; typed edits may answer more.
    virtual std::string CURRENTTEXT() const { return shown_text(); }
    // Selects from start to end (end -1: the end of the text); the caret goes to end.
    virtual void SELECTION(int start, int end) = 0;
    // The platform's focus-change event (before the window hears of it).
    virtual void FOCUSCHANGE(bool gained) { (void)gained; }

    // ---- added by the program to every edit ----
    // VALUENEX: the value while enabled, else the number 0.
    Value VALUENEX() const;
    // VALUEDEX: the value while enabled, else the empty date.
    Value VALUEDEX() const;
    // CURRENTTEXTEX: the text shown while enabled, else the empty text.
    std::string CURRENTTEXTEX() const;
    // FOCUSNSELECT: selects the whole text, then takes the focus.
    void FOCUSNSELECT();
    // BEREADONLY: read-only or writable in one call. Nothing happens on a disabled
    // edit. The colours are colour numbers (see set_color_of_number), each used only
    // when given: text colour and background of the read-only state, then of the
    // writable state. Without `tabStop` or with TRUE the tab stop follows (removed
    // when read-only, given when writable); FALSE leaves it alone.
    void BEREADONLY(bool readOnly, std::optional<int> textColorReadOnly = std::nullopt,
                    std::optional<int> backgroundReadOnly = std::nullopt,
                    std::optional<int> textColorWritable = std::nullopt,
                    std::optional<int> backgroundWritable = std::nullopt,
                    std::optional<bool> tabStop = std::nullopt);
    // The colour a colour number stands for. The platform knows its predefined
    // colours; the program's colour class installs its own numbers here.
    using ColorOfNumber = std::function<COLOR(int)>;
    static void set_color_of_number(ColorOfNumber f);
    static COLOR color_of_number(int n);
};

// The table field a control may be bound to: the field's name, type letter
// ("C", "N", "D", "L", "M"), length and decimals. Data binding itself does not exist
// here: an edit keeps the field description for its readers.
struct FIELDSPEC {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

class SINGLELINEEDIT : public EDIT {
public:
    SINGLELINEEDIT(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "SINGLELINEEDIT"; }
    std::string TEXTVALUE() const override;
    void TEXTVALUE(const std::string& text) override;
    void SETSTYLE(uint32_t mask, bool on = true) override;
    void SELECTALL();
    QLineEdit* line_edit() const;

    std::string shown_text() const override;
    void SELECTION(int start, int end) override;
    // The selection {start, end} (start == end: the caret, nothing selected).
    std::pair<int, int> SELECTION() const;
    int caret() const;
    void caret(int position);

    // The picture the text is shown with (empty: none). SLEPICTURE is its second name.
    const std::string& PICTURE() const { return picture_; }
    virtual void PICTURE(const std::string& picture) { picture_ = picture; }
    void SLEPICTURE(const std::string& picture) { PICTURE(picture); }
    // The longest text the edit takes (0: no limit).
    int TEXTLIMIT() const;
    void TEXTLIMIT(int limit);
    // Overwrite mode: 1 insert, 2 overwrite (typed characters replace the picture's
    // template places; the literal places are skipped).
    int OVERWRITE() const { return overwrite_; }
    void OVERWRITE(int mode) { overwrite_ = mode; }
    bool MODIFIED() const;
    void MODIFIED(bool on);
    // The field the edit is bound to (none until one is assigned).
    const std::optional<::FIELDSPEC>& FIELDSPEC() const { return fieldspec_; }
    virtual void FIELDSPEC(const ::FIELDSPEC& binding) { fieldspec_ = binding; }

    // Upper-case typing (ES_UPPERCASE), and typing over a picture: characters go only
    // to the template places (the literal places are skipped); OVERWRITE 2 replaces
    // the place at the caret, insert mode moves the template places after it on.
    intptr_t DISPATCH(Event& event) override;

    // The value assign of the platform edit: a text as it stands, other values as
    // their text. Typed edits assign their typed value.
    virtual void assign_control_value(const Value& v);
    // VALIDATEZERO: a value that is the number 0 becomes `v`.
    void VALIDATEZERO(const Value& v);
    // EMPTYVALUEPICTURE: the edit holds nothing: a value that is not text, a blank
    // text, only the picture's literal characters, or (with `checkBlanks`) a text with
    // a blank anywhere. An edit without a picture is a programming error: throws
    // FatalError with "EDIT CLASS : "NAME" : There no picture assigned !".
    bool EMPTYVALUEPICTURE(bool checkBlanks = false) const;

protected:
    // Overwrite typing of one character over the picture; answers whether it acted.
    bool overwrite_char(char c);
    bool overwrite_erase(bool backspace);

    std::string picture_;
    int overwrite_ = 1;
    std::optional<::FIELDSPEC> fieldspec_;
};

class MULTILINEEDIT : public EDIT {
public:
    MULTILINEEDIT(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "MULTILINEEDIT"; }
    std::string TEXTVALUE() const override;
    void TEXTVALUE(const std::string& text) override;
    void SETSTYLE(uint32_t mask, bool on = true) override;
    bool keeps_enter_key() const override { return true; }
    bool keeps_cursor_keys() const override { return true; }
    QPlainTextEdit* text_edit() const;
    std::string shown_text() const override { return TEXTVALUE(); }
    void SELECTION(int start, int end) override;
};

// The rich-text edit over QTextEdit: paragraph alignment, font, text colour of the
// selection, paste and a context menu of its own.
class RICHEDIT : public EDIT {
public:
    // Paragraph alignments (ALIGNMENT).
    static constexpr int PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3;

    RICHEDIT(WINDOW* owner, int id, const QRect& geometry);
    ~RICHEDIT() override;
    std::string CLASSNAME() const override { return "RICHEDIT"; }
    std::string TEXTVALUE() const override;
    void TEXTVALUE(const std::string& text) override;
    void SETSTYLE(uint32_t mask, bool on = true) override;
    bool keeps_enter_key() const override { return true; }
    bool keeps_cursor_keys() const override { return true; }
    QTextEdit* text_edit() const;
    std::string shown_text() const override { return TEXTVALUE(); }
    void SELECTION(int start, int end) override;

    // The alignment of the paragraph at the caret (of the selected ones when set).
    int ALIGNMENT() const;
    void ALIGNMENT(int alignment);
    QFont FONT() const;
    void FONT(const QFont& font);
    // The text colour of the selection (of what is typed next without one).
    void TEXTCOLOR(const COLOR& color) override;
    using TEXTCONTROL::TEXTCOLOR;
    // WM_PASTE: the clipboard's text at the caret.
    void PASTE();
    intptr_t DISPATCH(Event& event) override;

    // The menu a right click opens (WM_CONTEXTMENU reaches DISPATCH first); a chosen
    // item goes to the owner window as a menu command, then to MENUEVENT.
    MENU* CONTEXTMENU() const { return contextmenu_.get(); }
    void CONTEXTMENU(std::unique_ptr<MENU> menu);
    void open_context_menu(const QPoint& globalPos);
    // The edit's own part of a chosen menu item; nothing here.
    virtual void MENUEVENT(int id) { (void)id; }

private:
    std::unique_ptr<MENU> contextmenu_;
};

// The standard font dialog; after SHOW it holds the chosen font.
class STANDARDFONTDIALOG : public OBJECT {
public:
    explicit STANDARDFONTDIALOG(WINDOW* owner, const QFont& initial = QFont()) : owner_(owner), font_(initial) {}
    // Shows the dialog (nothing happens where no dialog can be shown); TRUE when the
    // user chose a font.
    bool SHOW();
    const std::optional<QFont>& FONT() const { return chosen_; }
    // Tests answer through this: a font (chosen) or none (cancelled); null: the dialog.
    static void set_answer_for_tests(const std::optional<QFont>* answer);

private:
    WINDOW* owner_;
    QFont font_;
    std::optional<QFont> chosen_;
};

// A picture's literal text: every template character (A N X 9 # L Y !) a blank, every
// other character kept.
std::string picture_literals(const std::string& picture);
