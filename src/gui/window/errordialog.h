#pragma once

// The error details dialog: every attribute of a run-time error in a two-column list,
// with buttons to open the error log, copy it to drive A:, mail it to the support
// address, or close the program. Closing it ends the program. Nothing opens it; the
// error handler shows the error window instead.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/error_window.h"

class ERRORDIALOG : public DIALOGWINDOW {
    KV_WINDOW_CLASS(ERRORDIALOG)
public:
    // `stack` holds the call-stack levels from level 0; the list starts at level + 1.
    ERRORDIALOG(WINDOW* owner, std::optional<RuntimeErrorFacts> error, std::string message,
                uint16_t level, std::vector<CallStackLevel> stack);
    void INIT() override;
    void POSTINIT() override;
    // Shows the dialog modally; once it has closed the program ends (ProgramEnd).
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void CLOSE(Event& event) override;

    void LVADD(const std::string& label, const std::string& value, std::optional<int> image = std::nullopt);
    void BUTTONOPENERROR();
    void BUTTONCOPYERROR();
    void BUTTONMAILERROR();
    void BUTTONEXIT();

    LISTVIEW* LISTVIEW1 = nullptr;
    CHECKBOX* DELETEERROR = nullptr;

    // The log file in the system's path form (program folder + "VOError.log").
    static std::string log_path();
    // Opens a document with the desktop's viewer (tests replace it).
    static std::function<bool(const std::string& nativePath)>& open_document();
    // Hands a mail with attachments to the mail program (the mail service installs
    // it): owner, subject, body, attachments, recipients; TRUE when handed over.
    using SendMail = std::function<bool(WINDOW*, const std::string&, const std::string&,
                                        const std::vector<std::string>&, const std::vector<std::string>&)>;
    static SendMail& send_mail();
    // The support address the error log is mailed to.
    static std::string& support_address();

private:
    std::optional<RuntimeErrorFacts> error_;
    std::string message_;
    uint16_t level_;
    std::vector<CallStackLevel> stack_;
    bool closed_ = false;
};
