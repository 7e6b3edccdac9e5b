/*
 * Gives spinners one shared class, SPINNER, which takes its orientation at construction; the two
 * derived classes only fix that flag. PROGRESSBAR has the same POSITION and RANGE methods but
 * derives from CONTROL directly, so it is not a SPINNER and does not override keeps_cursor_keys.
 */
#pragma once

// Range controls: vertical and horizontal spinners and the progress bar.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QSpinBox;
class QProgressBar;

class SPINNER : public CONTROL {
public:
    SPINNER(WINDOW* owner, int id, const QRect& geometry, bool vertical);
    // The name follows the flag, so a plain SPINNER built with vertical true also answers
    // VERTICALSPINNER.
    std::string CLASSNAME() const override { return vertical_ ? "VERTICALSPINNER" : "HORIZONTALSPINNER"; }
    int POSITION() const;
    void POSITION(int position);
    void RANGE(int low, int high);
    bool vertical() const { return vertical_; }
    bool keeps_cursor_keys() const override { return true; }

private:
    bool vertical_;
};

class VERTICALSPINNER : public SPINNER {
public:
    VERTICALSPINNER(WINDOW* owner, int id, const QRect& geometry) : SPINNER(owner, id, geometry, true) {}
};

class HORIZONTALSPINNER : public SPINNER {
public:
    HORIZONTALSPINNER(WINDOW* owner, int id, const QRect& geometry) : SPINNER(owner, id, geometry, false) {}
};

class PROGRESSBAR : public CONTROL {
public:
    PROGRESSBAR(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "PROGRESSBAR"; }
    int POSITION() const;
    void POSITION(int position);
    void RANGE(int low, int high);
};
