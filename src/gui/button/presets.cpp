/*
 * Expands the preset lists of the header into constructors and into one lookup table. The
 * constructors let the base class build the button, then set the fixed texts and hand over the
 * pictures. The text buttons share _TEXTCOMMANDBUTTON, which composes a tool tip when no caption
 * is given and keeps later caption changes from replacing a fixed explanation. The current
 * language, where 2 selects English, decides which text is used.
 */
#include "gui/button/presets.h"

#include <algorithm>

#include <QWidget>

#include "util/globals.h"

// The fixed captions are assigned after the base constructor has run, so only later CAPTION or
// CAPENGLISH calls see them. BMP##DISABLE is made by token pasting: a bitmap named in these lists
// needs a second class with DISABLE added to its name, or the code does not compile.
#define KV_DEFINE_CAPTIONED(NAME, IND, ENG, BMP)                                                   \
    NAME::NAME(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t)    \
        : _PUSHBUTTONBITMAP(owner, id, geometry, text) {                                           \
        CFIXEDCAPTIONINDONESIAN = IND;                                                             \
        CFIXEDCAPTIONENGLISH = ENG;                                                                \
        BITMAP(std::make_unique<::BMP>());                                                         \
        BITMAPDISABLED(std::make_unique<::BMP##DISABLE>());                                        \
    }
// An empty English tip skips both calls. TOOLTIPTEXT gets the tip for the language at
// construction, while PICTURENAME stores both; it takes the Indonesian text first, the reverse of
// the macro's order.
#define KV_DEFINE_BITMAP_ONLY(NAME, BMP, TIPEN, TIPID)                                             \
    NAME::NAME(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t)    \
        : _PUSHBUTTONBITMAP2(owner, id, geometry, text) {                                          \
        if (*TIPEN) {                                                                              \
            TOOLTIPTEXT(LANGUAGEGET() == 2 ? TIPEN : TIPID);                                       \
            PICTURENAME(TIPID, TIPEN);                                                             \
        }                                                                                          \
        BITMAP(std::make_unique<::BMP>());                                                         \
        BITMAPDISABLED(std::make_unique<::BMP##DISABLE>());                                        \
    }
// Empty fixed captions make CAPTION fall back to the text the window passes.
#define KV_DEFINE_NAVIGATION(NAME, BMP) KV_DEFINE_CAPTIONED(NAME, "", "", BMP)

KV_CAPTIONED_PRESETS(KV_DEFINE_CAPTIONED)
KV_BITMAP_ONLY_PRESETS(KV_DEFINE_BITMAP_ONLY)
KV_NAVIGATION_PRESETS(KV_DEFINE_NAVIGATION)

_TEXTCOMMANDBUTTON::_TEXTCOMMANDBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                       uint32_t style, const char* indonesian, const char* english,
                                       std::unique_ptr<::BITMAP> image, const char* tipEnglish,
                                       const char* tipIndonesian)
    : _PUSHBUTTON(owner, id, geometry, text, style), tip_english_(tipEnglish), tip_indonesian_(tipIndonesian) {
    CFIXEDCAPTIONINDONESIAN = indonesian;
    CFIXEDCAPTIONENGLISH = english;
    IMAGE(std::move(image));
    // A button made without a caption shows its picture only: its name and its key
    // still reach the user, as tool tip and as the accessible name.
    if (text.empty()) {
        const bool en = LANGUAGEGET() == 2;
        const std::string name = kvbutton::caption_tooltip(en ? english : indonesian);
        const std::string e = english;
        // The key is looked up by the English caption in both languages, so a changed English
        // caption in the list must be changed here too, or the key drops out of the tool tip.
        const char* key = e == "&New" ? "Insert" : e == "E&dit" ? "Backspace" : e == "Dele&te" ? "Delete"
                        : e == "Clos&e" ? "Esc" : nullptr;
        const std::string tip = tip_english_.empty() && tip_indonesian_.empty() ? name
                                : en ? tip_english_ : tip_indonesian_;
        // The qualified call goes past the override below, which would put the fixed tip in place
        // of this text. For _BUTTONNEW in English the result is "New (Insert)", a line break, then
        // "Record new data/item..."; _BUTTONDETAIL has neither key nor tip and shows "Detail Per
        // Item".
        _PUSHBUTTON::TOOLTIPTEXT(key ? name + " (" + key + ")" + (tip == name ? "" : "\r\n" + tip) : tip);
        if (QWidget* w = qwidget()) w->setAccessibleName(QString::fromLatin1(name.c_str()));
    }
}

void _TEXTCOMMANDBUTTON::TOOLTIPTEXT(const std::string& text) {
    // CAPTIONASSIGN passes the stripped caption here; a button with a fixed tip drops that text
    // and reads the language afresh.
    if (tip_english_.empty() && tip_indonesian_.empty()) return _PUSHBUTTON::TOOLTIPTEXT(text);
    _PUSHBUTTON::TOOLTIPTEXT(LANGUAGEGET() == 2 ? tip_english_ : tip_indonesian_);
}

#define KV_DEFINE_TEXT_BUTTON(NAME, IND, ENG, IMAGE, TIPEN, TIPID)                                 \
    NAME::NAME(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t style) \
        : _TEXTCOMMANDBUTTON(owner, id, geometry, text, style, IND, ENG, std::make_unique<::IMAGE>(), \
                             TIPEN, TIPID) {}
KV_TEXT_BUTTONS(KV_DEFINE_TEXT_BUTTON)

const std::vector<PushButtonPreset>& push_button_presets() {
// #NAME and #BMP turn the class names into strings. The lambda captures nothing, so it converts to
// the plain function pointer held in make.
#define KV_ROW_CAPTIONED(NAME, IND, ENG, BMP)                                                      \
    {#NAME, PushButtonPreset::Captioned, IND, ENG, #BMP, "", "",                                   \
     [](WINDOW* o, int id, const QRect& g, const std::string& t) -> _PUSHBUTTON* { return new NAME(o, id, g, t); }},
#define KV_ROW_BITMAP_ONLY(NAME, BMP, TIPEN, TIPID)                                                \
    {#NAME, PushButtonPreset::BitmapOnly, "", "", #BMP, TIPEN, TIPID,                              \
     [](WINDOW* o, int id, const QRect& g, const std::string& t) -> _PUSHBUTTON* { return new NAME(o, id, g, t); }},
#define KV_ROW_NAVIGATION(NAME, BMP)                                                               \
    {#NAME, PushButtonPreset::Navigation, "", "", #BMP, "", "",                                    \
     [](WINDOW* o, int id, const QRect& g, const std::string& t) -> _PUSHBUTTON* { return new NAME(o, id, g, t); }},
#define KV_ROW_TEXT(NAME, IND, ENG, IMAGE, TIPEN, TIPID)                                           \
    {#NAME, PushButtonPreset::Text, IND, ENG, #IMAGE, TIPEN, TIPID,                                \
     [](WINDOW* o, int id, const QRect& g, const std::string& t) -> _PUSHBUTTON* { return new NAME(o, id, g, t); }},
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<PushButtonPreset> presets = {
        KV_CAPTIONED_PRESETS(KV_ROW_CAPTIONED) KV_BITMAP_ONLY_PRESETS(KV_ROW_BITMAP_ONLY)
        KV_NAVIGATION_PRESETS(KV_ROW_NAVIGATION) KV_TEXT_BUTTONS(KV_ROW_TEXT)};
    return presets;
}
