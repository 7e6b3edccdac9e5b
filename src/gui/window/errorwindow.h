#pragma once

// The error window the error handler opens: one message box in the user's language
// that describes the error and where it happened, puts the description on the
// clipboard, and offers to save a picture of the screen as a JPEG file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QPixmap>

#include "platform/gui/error_window.h"

class OBJECT;

// The text of the window without its closing question, in the language given
// (1 Indonesian, 2 English). `build` is the build text of the Indonesian head.
std::string error_window_text(const RuntimeErrorFacts* error, const std::string& message,
                              const std::vector<CallStackLevel>& stack, uint16_t firstLevel,
                              uint16_t language, const std::string& build,
                              const std::string& remark, const std::string& lastOpenDb);

// The presenter the window bases install (install_error_window()).
class QtErrorWindow : public ErrorWindowPresenter {
public:
    bool show(const RuntimeErrorFacts* error, const std::string& message,
              const std::vector<CallStackLevel>& stack, std::uint16_t firstLevel) override;
};

// Installs the window's presenter for the error handler.
void install_error_window();

// Saves a screen copy as a JPEG after asking for the file name (the shell's
// SAVESCREENTOJPG); none is installed until the shell gives one.
using SaveScreenToJpg = std::function<bool(OBJECT* owner, const QPixmap& screen)>;
void set_save_screen_to_jpg(SaveScreenToJpg save);
