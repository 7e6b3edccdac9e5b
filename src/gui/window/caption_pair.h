#pragma once

// The bilingual caption of the program's own controls: each keeps its Indonesian
// caption (the text last assigned to CAPTION, also through its hyper label) and its
// English caption (CAPENGLISH), and REFRESHCAPTION shows the one of the current
// language. Own controls derive from Bilingual<PlatformClass>; platform controls have
// no pair: CAPENGLISH(control, text) replaces their caption only while the language is
// English.

#include <string>

#include "platform/gui/control.h"

class CaptionPair {
public:
    virtual ~CaptionPair() = default;
    // CAPTION:ASSIGN: stores the Indonesian caption and shows it.
    virtual void assign_caption(const std::string& text);
    // CAPENGLISH:ASSIGN: stores the English caption; shows it only in English.
    virtual std::string CAPENGLISH(const std::string& text);
    // REFRESHCAPTION: the English caption in English when there is one, else the
    // Indonesian one (also when that is empty).
    virtual void REFRESHCAPTION();
    const std::string& CCAPTIONINDONESIAN() const { return indonesian_; }
    const std::string& CCAPTIONENGLISH() const { return english_; }

protected:
    // Passes a text to the platform class's caption.
    virtual void show_caption(const std::string& text) = 0;
    std::string indonesian_;
    std::string english_;
};

template <class Base>
class Bilingual : public Base, public CaptionPair {
public:
    using Base::Base;
    using Base::CAPTION;
    void CAPTION(const std::string& text) override { assign_caption(text); }

protected:
    void show_caption(const std::string& text) override { Base::CAPTION(text); }
};

// CONTROL:CAPENGLISH:ASSIGN for any control: an own control keeps the English caption
// (see above); a platform control shows the text only when the language is English and
// keeps nothing. Answers the text.
std::string CAPENGLISH(CONTROL& control, const std::string& english);
// REFRESHCAPTION of a control with a caption pair; nothing for the others.
void REFRESHCAPTION(CONTROL& control);
