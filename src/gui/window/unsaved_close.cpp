#include "gui/window/unsaved_close.h"

#include "gui/window/dialogwindow.h"
#include "platform/gui/control.h"
#include "util/globals.h"
#include "util/msgbox.h"

std::vector<Value> shown_values(const _DIALOGWINDOW& window) {
    const std::vector<CONTROL*> controls = window.GETALLCHILDREN();
    std::vector<Value> out;
    out.reserve(controls.size());
    for (const CONTROL* c : controls) out.push_back(c ? c->control_value() : Value());
    return out;
}

bool ask_close_unsaved(_DIALOGWINDOW& window) {
    const bool en = kv::english();
    return BOXASK(&window, en ? "Sure ?" : "Pasti ?",
                  en ? "You have not save the data yet, close the window anyway ?"
                     : "Anda belum simpan data, keluar dari window tersebut ?",
                  2);
}
