#pragma once

#include "platform/runtime/object.h"

class QWidget;

// The platform's window class: every window of the system derives from it and owns
// one Qt widget. Functions that take "an owner" test for it with dynamic_cast.
class WINDOW : public OBJECT {
public:
    ~WINDOW() override = default;
    // The Qt widget standing for this window (none before it is created).
    virtual QWidget* qwidget() const = 0;
};
