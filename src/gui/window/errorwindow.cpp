#include "gui/window/errorwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {
SaveScreenToJpg g_save;
QtErrorWindow g_window;

}  // namespace

std::string error_window_text(const RuntimeErrorFacts* error, const std::string& message,
                              const std::vector<CallStackLevel>& stack, uint16_t firstLevel,
                              uint16_t language, const std::string& build,
                              const std::string& remark, const std::string& lastOpenDb) {
    const bool id = language == 1;
    const std::string CRLF = "\r\n";
    const std::string TAB = "\t";
    std::string t = id ? "APLIKASI ERROR!!!" + CRLF + build + CRLF + CRLF
                       : "APPLICATION ERROR!!!" + CRLF + CRLF;
    const std::string descLabel = id ? "Keterangan : " : "Description : ";
    if (!error) {
        t += descLabel + TAB + message + CRLF + CRLF;
    } else {
        t += descLabel + TAB;
        if (!error->description.empty()) t += error->description + " - ";
        t += error->gencode_text + " (" + error->arg + ") " + CRLF;
        t += "DOS Error : " + TAB + error->oscode_text + CRLF;
        if (error->argtype != error->argtypereq)
            t += (id ? "Argument Beda : " : "Argument Diff : ") + TAB + error->argtype_name + " dan " +
                 error->argtypereq_name + CRLF;
        t += (id ? "Catatan 1 : " : "Remarks 1 : ") + TAB + remark + CRLF;
        t += (id ? "Catatan 2 : " : "Remarks 2 : ") + TAB + message + CRLF;
        t += "Open File : " + TAB + lastOpenDb + CRLF + CRLF;
    }
    t += (id ? "Posisi Error : " : "Error Position : ") + CRLF;
    for (size_t level = firstLevel; level < stack.size() && level < 11; ++level) {
        const CallStackLevel& s = stack[level];
        if (s.line == 0) break;
        t += s.module + ":" + s.procedure + " Baris ke: " + std::to_string(s.line) + CRLF;
    }
    return t;
}

bool QtErrorWindow::show(const RuntimeErrorFacts* error, const std::string& message,
                         const std::vector<CallStackLevel>& stack, std::uint16_t firstLevel) {
    GLOBALERRORSET(true);
    const uint16_t language = LANGUAGEGET();
    std::string text = error_window_text(error, message, stack, firstLevel, language, RET_BUILD(),
                                         ERRORREMARKGET(), LASTOPENDBGET());
    VOCLIPBOARDCOPY(text);
    text += "\r\n\r\n";
    text += language == 1 ? "Simpan error ini ke dalam file gambar JPEG ?"
                          : "Save this error into JPEG picture file ?";
    // A fresh copy of the screen every 500 ms while the box is up.
    QPixmap screen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&screen] {
        if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->grabWindow(0);
    });
    timer.start(500);
    kv::BoxRequest r;
    r.kind = kv::BoxKind::Question;
    r.caption = "Error";
    r.text = text;
    r.style = mb::YESNO | mb::ICONHAND | mb::DEFBUTTON2 | mb::TASKMODAL;
    r.beep = true;
    int answer = kv::msgbox_service().show(r);
    timer.stop();
    if (answer == mb::IDYES && !screen.isNull() && g_save) g_save(nullptr, screen);
    return true;
}

void install_error_window() { set_error_window_presenter(&g_window); }

void set_save_screen_to_jpg(SaveScreenToJpg save) { g_save = std::move(save); }
