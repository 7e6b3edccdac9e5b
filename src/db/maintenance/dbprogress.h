#pragma once

// What the table layer shows while it rebuilds indexes or tables. The windows sit
// above this layer, so the layer sees them through these small interfaces: the
// window classes implement them (or wrap their controls in them), and a factory
// installed at start creates the progress box. Without one the box is silent.

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/object.h"

// A text control: its caption.
class DBTEXTVIEW {
public:
    virtual ~DBTEXTVIEW() = default;
    virtual void CAPTION(const std::string& text) = 0;
};

// A progress bar: its position from 0 to 100.
class DBBARVIEW {
public:
    virtual ~DBBARVIEW() = default;
    virtual void POSITION(int percent) = 0;
};

// A window whose caption the layer sets (owner windows are tested for it).
class DBCAPTIONVIEW {
public:
    virtual ~DBCAPTIONVIEW() = default;
    virtual void CAPTION(const std::string& text) = 0;
};

// The modeless progress box (WINPROCESS): two text lines, a bar, a caption.
class DBPROCESSBOX : public OBJECT, public DBCAPTIONVIEW {
public:
    virtual DBTEXTVIEW& INFO1() = 0;
    virtual DBTEXTVIEW& INFO2() = 0;
    virtual DBBARVIEW& PROGRESSBAR() = 0;
    virtual void SHOW() = 0;
    virtual void ENDDIALOG() = 0;
};

// Creates the progress box owned by a window (may be none). The default factory
// makes a box that shows nothing and remembers its texts.
std::unique_ptr<DBPROCESSBOX> DBPROCESSBOXCREATE(OBJECT* owner);
using DBPROCESSBOXFACTORY = std::function<std::unique_ptr<DBPROCESSBOX>(OBJECT* owner)>;
// Installs a factory; an empty one restores the default.
void DBPROCESSBOXFACTORYSET(DBPROCESSBOXFACTORY factory);

// The silent box of the default factory.
class DBSILENTPROCESSBOX : public DBPROCESSBOX {
public:
    struct Text : DBTEXTVIEW {
        std::string text;
        void CAPTION(const std::string& t) override { text = t; }
    };
    struct Bar : DBBARVIEW {
        int position = 0;
        void POSITION(int p) override { position = p; }
    };
    void CAPTION(const std::string& t) override { caption = t; }
    DBTEXTVIEW& INFO1() override { return info1; }
    DBTEXTVIEW& INFO2() override { return info2; }
    DBBARVIEW& PROGRESSBAR() override { return bar; }
    void SHOW() override { shown = true; }
    void ENDDIALOG() override { closed = true; }

    std::string caption;
    Text info1, info2;
    Bar bar;
    bool shown = false;
    bool closed = false;
};

// Lets pending window messages run (nothing without an application object).
void DBPROCESSEVENTS();

// The runtime's 24-hour time "hh:mm:ss" of the computer's clock.
std::string DBTIME24();
// The runtime's ElapTime: the time from `start` to `end` ("hh:mm:ss" each) as
// "hh:mm:ss"; an end before the start counts as the next day.
std::string DBELAPTIME(const std::string& start, const std::string& end);
