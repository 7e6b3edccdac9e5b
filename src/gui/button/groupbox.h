#pragma once

// The program's group box and the filled group box, which paints itself as a
// rectangle with a one-pixel black frame filled with its background brush (the button
// face without one), 6 pixels below the control's top and without its caption.

#include <QRect>

#include "platform/gui/statics.h"

class QPainter;

class _GROUPBOX : public GROUPBOX {
public:
    using GROUPBOX::GROUPBOX;
    std::string CLASSNAME() const override { return "_GROUPBOX"; }
};

class _GBFILLED : public _GROUPBOX {
public:
    _GBFILLED(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "_GBFILLED"; }
    // The control paints the brush itself; Qt's own ground stays off.
    void BACKGROUND(const BRUSH& brush) override;
    using _GROUPBOX::BACKGROUND;
    intptr_t DISPATCH(Event& event) override;
    void DRAWGROUPBOX(QPainter& painter);
    // The filled and framed rectangle in the control's pixels.
    QRect filled_rect() const;
};
