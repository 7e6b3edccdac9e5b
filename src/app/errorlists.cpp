#include "app/errorlists.h"

#include "platform/gui/control.h"
#include "platform/gui/edits.h"
#include "platform/gui/listboxes.h"
#include "util/globals.h"

namespace {

std::string errl_close_caption() { return kv::english() ? "&Close" : "&Tutup"; }

}  // namespace

std::string ERRORLISTBASE::SHOWMESSAGE() {
    if (EMPTY()) return {};
    SHOW();
    if (auto* c = dynamic_cast<CONTROL*>(focus_)) {
        c->SETFOCUS();
        return c->NAMESYM().empty() ? "?" : c->NAMESYM();
    }
    if (auto* f = dynamic_cast<FOCUSTARGET*>(focus_)) f->SETFOCUS();
    return "?";
}

void ERRORMESSAGE::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 300, 140).size());
    ODCERRORLIST = new LISTBOX(this, 100, dlu(5, 5, 290, 110));
    ODCERRORLIST->NAMESYM("ODCERRORLIST");
    OCCTUTUP = new PUSHBUTTON(this, 101, dlu(235, 120, 60, 15), errl_close_caption());
    OCCTUTUP->NAMESYM("BUTTONTUTUP");
    CAPTION(APPLICATIONNAMEGET());
    NAMESYM("ERRORMESSAGE");
}

bool ERRORMESSAGE::ADDERRORMESSAGE(const std::string& text, bool add, OBJECT* control) {
    if (!add) return add;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            line += "  ";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    lines_.push_back(line);
    if (ODCERRORLIST) ODCERRORLIST->ADDITEM(line);
    remember(control);
    return add;
}

void ERRORMESSMLE::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 300, 160).size());
    ODCMESSAGES = new MULTILINEEDIT(this, 100, dlu(5, 5, 290, 130));
    ODCMESSAGES->NAMESYM("ODCMESSAGES");
    OCCTUTUP = new PUSHBUTTON(this, 101, dlu(235, 140, 60, 15), errl_close_caption());
    OCCTUTUP->NAMESYM("BUTTONTUTUP");
    CAPTION(APPLICATIONNAMEGET());
    NAMESYM("ERRORMESSMLE");
}

bool ERRORMESSMLE::ADDMESSAGETEXT(const std::string& text, bool add, OBJECT* control) {
    if (!add) return add;
    if (!text_.empty()) text_ += "\r\n\r\n";
    text_ += text;
    if (ODCMESSAGES) ODCMESSAGES->TEXTVALUE(text_);
    remember(control);
    return add;
}
