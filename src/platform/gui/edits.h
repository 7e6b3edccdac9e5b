#pragma once

// Edit controls: the single-line and multi-line edits over QLineEdit and QPlainTextEdit.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QLineEdit;
class QPlainTextEdit;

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
};
