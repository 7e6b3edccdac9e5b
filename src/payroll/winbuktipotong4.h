#pragma once

// WINBUKTIPOTONG4: the list of the final-tax (PPh 4(2)) withholding slips on the slip
// list base, with the kind column (INFO), the kind menu of new slips, the correction
// of a slip in the form of its kind under its record lock, and the print of the
// selected slip through the report data sets of "Rep_DB" and the print layer.

#include <functional>
#include <memory>
#include <string>

#include "payroll/winbuktipotongpph.h"

class STARTSHELLWINDOW;
class _WINBUKTIPOTONG4E;

namespace grid {
class GridServer;
}

class WINBUKTIPOTONG4 : public _WINBUKTIPOTONGPPH {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4)
public:
    WINBUKTIPOTONG4(WINDOW* owner, std::unique_ptr<_BDBSERVER> server);
    ~WINBUKTIPOTONG4() override;
    void PREINIT() override;
    void POSTINIT() override;
    void BROWSERADDINFO() override;
    // The kind menu (nothing under protection); its pick reaches KINDCOMMAND.
    void BROWSERTAMBAH() override;
    // A kind menu item (18456 .. 18466): the kind's form for new slips.
    void KINDCOMMAND(int itemId);
    // The selected slip in the form of its kind, under its record lock; a slip
    // without a kind opens nothing and is let go again.
    void BROWSERKOREKSI() override;
    void BUTTONCETAK() override;
    void BUTTONSETUP() override;

    // The form shown modally (tests replace it to look inside).
    using FORMRUNNER = std::function<void(_WINBUKTIPOTONG4E& form)>;
    static FORMRUNNER set_form_runner(FORMRUNNER runner);

private:
    void run_form(int kind, bool newData);
};

// The list caption of the kind of the server's current record ("..." for none).
std::string PPH4ADDINFO(grid::GridServer& server);

// The shell's command PAJAK_BUKTI4: the kept list over G_POTP04.
void PAJAK_BUKTI4(STARTSHELLWINDOW& shell);
void slips4_register();
