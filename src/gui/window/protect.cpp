#include "gui/window/protect.h"

#include "db/settings/dbkontro.h"
#include "db/settings/rights_check.h"
#include "platform/gui/window.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {
constexpr int kProtectRight = 16;
}  // namespace

bool ISPROTECTED(const WINDOW& window) {
    DBKONTRO* k = dbkontro_current();
    if (!k) return false;
    const bool on = dbkontro_protect_now(k->WAKTIFBULAN).value_or(k->LPROTECT);
    if (!on) return false;
    const bool mayGoOn = USERHASRIGHT(&window, kProtectRight, false);
    const bool english = kv::english();
    if (!mayGoOn) {
        BOXERROR(&window, english ? "System Protected !!!\r\nTo turn off Protected Mode, go to menu: System Setup > "
                                    "System Protected"
                                  : "Sistem Proteksi !!!\r\nUntuk menghilangkan proteksi, masuk ke menu: System Setup "
                                    "> Sistem Proteksi");
        return true;
    }
    const bool yes = BOXASK(&window, english ? "System Protected !!!" : "Sistem Proteksi !!!",
                            english ? "System under protection, process anyway ?"
                                    : "Sistem masih dalam mode proteksi, lanjut proses ?",
                            2);
    return !yes;
}
