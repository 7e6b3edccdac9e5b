/*
 * Readers of a multi-line edit answer empty text while it is hidden or, if asked, disabled. A rich
 * edit gets its pop-up menu in its constructor; DISPATCH then refreshes the menu's alignment marks
 * before the base class handles a context menu message, and MENUEVENT turns a chosen id into a
 * change to the edit. The alignment lives in the edit, and the marks are just a copy taken at that
 * message.
 */
#include "gui/edit/multilineedit.h"

#include "util/globals.h"

// Works on a copy and removes whole pairs, one at a time, so "\r\n\r\nab\r\n" becomes "ab". A lone
// "\n" in front stops the first loop: "\n\r\nab" comes back unchanged. Text made of pairs alone is
// used up by the first loop and ends empty.
std::string trim_crlf_pairs(const std::string& text) {
    std::string s = text;
    while (s.size() >= 2 && s[0] == '\r' && s[1] == '\n') s.erase(0, 2);
    while (s.size() >= 2 && s[s.size() - 2] == '\r' && s[s.size() - 1] == '\n') s.resize(s.size() - 2);
    return s;
}

// ---------------------------------------------------------------- _MULTILINEEDIT

std::string _MULTILINEEDIT::GETTEXT(bool checkEnabled) const {
    // Visibility is required even with checkEnabled false; that argument waives the enabled test
    // alone.
    if ((checkEnabled && !ISENABLE()) || !ISVISIBLE()) return std::string();
    return TEXTVALUE();
}

Value _MULTILINEEDIT::GETVALUE(bool checkEnabled) const {
    // The same condition as in GETTEXT, written the other way round. A refused read still yields a
    // Value made from a string, so both paths give the caller text.
    if ((!checkEnabled || ISENABLE()) && ISVISIBLE()) return Value(VALUE());
    return Value(std::string());
}

// ---------------------------------------------------------------- RICHEDITMENU1

RICHEDITMENU1::RICHEDITMENU1() : _CONTEXTMENU("RICHEDITMENU1") {
    auto popup = std::make_unique<MENU>();
    auto align = std::make_unique<MENU>();
    const uint16_t lang = LANGUAGEGET();
    struct Item { int id; const char* name; const char* english; const char* indonesian; };
    // The code below picks these entries by position (0 and 1, 2 to 4, 5), so a new or moved row
    // means changing those indexes too.
    static const Item items[] = {
        {SET_FONT, "RICHEDIT_SET_FONT", "Set Text Font", "Set Huruf Text"},
        {SET_TEXTCOLOR, "RICHEDIT_SET_TEXTCOLOR", "Set Text Color", "Set Warna Text"},
        {SET_ALIGNLEFT, "RICHEDIT_SET_ALIGNLEFT", "Left Alignment", "Rata Kiri"},
        {SET_ALIGNCENTER, "RICHEDIT_SET_ALIGNCENTER", "Center Alignment", "Rata Tengah"},
        {SET_ALIGNRIGHT, "RICHEDIT_SET_ALIGNRIGHT", "Right Alignment", "Rata Kanan"},
        {PASTE, "RICHEDIT_PASTE", "Paste", "Paste"},
    };
    auto text = [lang](const Item& i) { return std::string(lang == 2 ? i.english : i.indonesian); };
    // For any other language nothing is appended and align_ stays null, which is why the check
    // mark methods test it first.
    if (lang == 1 || lang == 2) {
        popup->APPENDITEM(items[0].id, text(items[0]));
        popup->APPENDITEM(items[1].id, text(items[1]));
        popup->APPENDSEPARATOR();
        for (int n = 2; n <= 4; ++n) align->APPENDITEM(items[n].id, text(items[n]));
        // The sub-menu's ownership moves into the pop-up; align_ keeps a plain pointer for the
        // check marks and must not be deleted here.
        align_ = popup->APPENDSUBMENU("Set Alignment", std::move(align));
        popup->APPENDSEPARATOR();
        popup->APPENDITEM(items[5].id, text(items[5]));
    }
    // The local pointer is empty after this move. Later access goes through the popup() method,
    // and the pop-up has to be filled before this point.
    APPENDSUBMENU("RichEditMenu1", std::move(popup));
    // Each item with the hyper label of its name and text.
    if (lang == 1 || lang == 2)
        for (const Item& i : items) REGISTERITEM(i.id, ::HYPERLABEL{i.name, text(i), "", ""});
}

void RICHEDITMENU1::CHECKITEM(int id) {
    // The sub-menu is asked first, then the pop-up; an id found in neither is ignored.
    if (align_ && align_->has_item(id)) align_->CHECKITEM(id);
    else if (popup()->has_item(id)) popup()->CHECKITEM(id);
}

void RICHEDITMENU1::UNCHECKITEM(int id) {
    if (align_ && align_->has_item(id)) align_->UNCHECKITEM(id);
    else if (popup()->has_item(id)) popup()->UNCHECKITEM(id);
}

bool RICHEDITMENU1::ISCHECKED(int id) const {
    if (align_ && align_->has_item(id)) return align_->ISCHECKED(id);
    return popup()->has_item(id) && popup()->ISCHECKED(id);
}

// ---------------------------------------------------------------- _RICHEDIT

_RICHEDIT::_RICHEDIT(WINDOW* owner, int id, const QRect& geometry) : RICHEDIT(owner, id, geometry) {
    CONTEXTMENU(std::make_unique<RICHEDITMENU1>());
}

// The cast is unchecked, so it holds only while the context menu is the RICHEDITMENU1 set in the
// constructor. A null menu stays null, and DISPATCH tests for that.
RICHEDITMENU1* _RICHEDIT::menu() const { return static_cast<RICHEDITMENU1*>(CONTEXTMENU()); }

intptr_t _RICHEDIT::DISPATCH(Event& event) {
    if (event.message == wm::CONTEXTMENU && menu()) {
        RICHEDITMENU1* m = menu();
        const int a = ALIGNMENT();
        // Anything but right or center counts as left, so exactly one item ends up marked: with
        // PFA_CENTER, 9204 is checked while 9203 and 9205 are unchecked.
        const int marked = a == PFA_RIGHT ? RICHEDITMENU1::SET_ALIGNRIGHT
                           : a == PFA_CENTER ? RICHEDITMENU1::SET_ALIGNCENTER
                                             : RICHEDITMENU1::SET_ALIGNLEFT;
        for (int id : {RICHEDITMENU1::SET_ALIGNLEFT, RICHEDITMENU1::SET_ALIGNCENTER, RICHEDITMENU1::SET_ALIGNRIGHT}) {
            if (id == marked) m->CHECKITEM(id);
            else m->UNCHECKITEM(id);
        }
    }
    return RICHEDIT::DISPATCH(event);
}

void _RICHEDIT::MENUEVENT(int id) {
    switch (id) {
    case RICHEDITMENU1::SET_FONT: MENUSETFONT(); break;
    case RICHEDITMENU1::SET_TEXTCOLOR: MENUSETTEXTCOLOR(); break;
    case RICHEDITMENU1::SET_ALIGNLEFT: MENUALIGNLEFT(); break;
    case RICHEDITMENU1::SET_ALIGNCENTER: MENUALIGNCENTER(); break;
    case RICHEDITMENU1::SET_ALIGNRIGHT: MENUALIGNRIGHT(); break;
    case RICHEDITMENU1::PASTE: MENUPASTE(); break;
    default: break;
    }
}

void _RICHEDIT::MENUSETFONT() {
    STANDARDFONTDIALOG dlg(OWNER(), FONT());
    // The font changes only if SHOW answers true and the dialog has a font to dereference;
    // otherwise the edit keeps its own.
    if (dlg.SHOW() && dlg.FONT()) FONT(*dlg.FONT());
}

void _RICHEDIT::MENUSETTEXTCOLOR() {
    STANDARDCOLORDIALOG dlg;
    if (dlg.SHOW()) TEXTCOLOR(COLOR(dlg.COLORRED(), dlg.COLORGREEN(), dlg.COLORBLUE()));
}

void _RICHEDIT::MENUPASTE() {
    // Pasting goes through the edit's own virtual DISPATCH, so a derived class that handles
    // wm::PASTE sees the menu's paste as well.
    Event e{wm::PASTE, 0, 0, OWNER(), this, nullptr, nullptr};
    DISPATCH(e);
}
