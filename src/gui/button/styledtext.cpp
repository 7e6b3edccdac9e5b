/*
 * Lets a user restyle a fixed text from its context menu and keeps the choice in the registry,
 * then composes captions from the company settings. A menu choice goes through MENUEVENT to a
 * USERSET method, which shows a dialog, writes the values under REGISTRYKEY and changes the
 * control at once. The apply methods read the same value names back, so writer and reader must
 * change together. The second half builds each caption in compose(), which runs again on every
 * CAPTION assignment and reads the settings current at that moment.
 */
#include "gui/button/styledtext.h"

#include <utility>

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "gui/window/window_ext.h"
#include "platform/gui/edits.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/names.h"

// ---------------------------------------------------------------- user-styled texts

_FIXEDTEXTSETFONT::_FIXEDTEXTSETFONT(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                     uint32_t style, uint32_t exStyle)
    : _FIXEDTEXT(owner, id, geometry, text, style, exStyle) {
    // A Windows static control reports mouse clicks to its parent only with SS_NOTIFY.
    SETSTYLE(ws::SS_NOTIFY, true);
    if (qwidget()) {
        qwidget()->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is looked up when the signal arrives, not when the handler is connected, so it
        // may be built later; until then a right click does nothing.
        QObject::connect(qwidget(), &QWidget::customContextMenuRequested, qwidget(), [this](const QPoint& p) {
            if (!menu_ || !menu_->popup() || !qwidget()) return;
            // Qt gives the position relative to the widget while the popup is tracked in screen
            // coordinates, hence mapToGlobal. An answer of 0 means no item was chosen.
            const int chosen = menu_->popup()->track(qwidget()->mapToGlobal(p));
            if (chosen) MENUEVENT(chosen);
        });
    }
}

// The handler holds a bare `this`, and its connection is tied to the widget's life, not to this
// object's. Cutting it here keeps a late signal from reaching a half-destroyed control. The null
// receiver drops every connection of this signal on the widget, whoever made it.
_FIXEDTEXTSETFONT::~_FIXEDTEXTSETFONT() {
    if (qwidget()) QObject::disconnect(qwidget(), &QWidget::customContextMenuRequested, nullptr, nullptr);
}

// The menu object is made on the first call and kept; a further call appends its items to the same
// popup, so one call per control is expected.
void _FIXEDTEXTSETFONT::CONTEXTMENUADDITIONALINIT(bool colors) {
    if (!menu_) menu_ = std::make_unique<LVMENUEMPTY>();
    MENU* popup = menu_->popup();
    if (!popup) return;
    const bool english = kv::english();
    popup->APPENDITEM(kMenuFont, english ? "Set Text-Font" : "Set Huruf Text");
    if (colors) {
        popup->APPENDITEM(kMenuFontColor, english ? "Set Text-Font Color" : "Set Warna Huruf Text");
        popup->APPENDSEPARATOR();
        popup->APPENDITEM(kMenuBackground, english ? "Set Background Color" : "Set Warna Background");
    }
    // Runs after the last APPENDITEM so that it works on the finished menu.
    MENU::RESTRUCTURE(popup->qmenu());
}

void _FIXEDTEXTSETFONT::MENUEVENT(int itemId) {
    switch (itemId) {
    case kMenuFont: USERSETFONT(); break;
    case kMenuFontColor: USERSETFONTCOLOR(); break;
    case kMenuBackground: USERSETBACKGROUND(); break;
    default: break;
    }
}

// A cancelled dialog, or one without a font, changes neither the registry nor the control. Qt
// answers -1 as pointSize() for a font sized in pixels; apply_font_from_registry therefore uses
// only sizes above 0.
void _FIXEDTEXTSETFONT::USERSETFONT() {
    STANDARDFONTDIALOG dlg(OWNER(), qwidget() ? qwidget()->font() : QFont());
    if (!dlg.SHOW() || !dlg.FONT()) return;
    const QFont& f = *dlg.FONT();
    const std::string key = REGISTRYKEY(*this);
    KVREGCREATEKEY(key);
    KVREGWRITESTRING(key, "FontName", f.family().toStdString());
    KVREGWRITEINT(key, "FontSize", f.pointSize());
    KVREGWRITEINT(key, "FontBold", f.bold() ? 1 : 0);
    KVREGWRITEINT(key, "FontItalic", f.italic() ? 1 : 0);
    if (qwidget()) qwidget()->setFont(f);
}

// The dialog opens on the text colour set so far, or on a default COLOR when none was set. The
// colour is stored as three separate integers, the form apply_text_color_from_registry reads.
void _FIXEDTEXTSETFONT::USERSETFONTCOLOR() {
    STANDARDCOLORDIALOG dlg(textcolor_set_ ? textcolor_ : COLOR());
    if (!dlg.SHOW()) return;
    const std::string key = REGISTRYKEY(*this);
    KVREGCREATEKEY(key);
    KVREGWRITEINT(key, "FontColorRed", dlg.COLORRED());
    KVREGWRITEINT(key, "FontColorGreen", dlg.COLORGREEN());
    KVREGWRITEINT(key, "FontColorBlue", dlg.COLORBLUE());
    TEXTCOLOR(COLOR(dlg.COLORRED(), dlg.COLORGREEN(), dlg.COLORBLUE()));
    REDRAWCONTROL(true);
}

void _FIXEDTEXTSETFONT::USERSETBACKGROUND() {
    const std::string key = REGISTRYKEY(*this);
    const int32_t red = KVREGGETINT(key, "BackgroundRed");
    const int32_t green = KVREGGETINT(key, "BackgroundGreen");
    const int32_t blue = KVREGGETINT(key, "BackgroundBlue");
    // KVREGSUCCESS speaks for the last read, here BackgroundBlue, so no other registry call may
    // come between the reads and this test. Without a stored colour the dialog starts on a default
    // COLOR.
    STANDARDCOLORDIALOG dlg(KVREGSUCCESS() ? COLOR(red, green, blue) : COLOR());
    if (!dlg.SHOW()) return;
    KVREGCREATEKEY(key);
    KVREGWRITEINT(key, "BackgroundRed", dlg.COLORRED());
    KVREGWRITEINT(key, "BackgroundGreen", dlg.COLORGREEN());
    KVREGWRITEINT(key, "BackgroundBlue", dlg.COLORBLUE());
    BACKGROUND(BRUSH(COLOR(dlg.COLORRED(), dlg.COLORGREEN(), dlg.COLORBLUE())));
    REDRAWCONTROL(true);
}

// FontItalic is read last and so decides whether the group counts as stored; USERSETFONT writes it
// last too. Keep that order in both places. On failure the widget keeps the font it has.
bool _FIXEDTEXTSETFONT::apply_font_from_registry() {
    const std::string key = REGISTRYKEY(*this);
    const std::string name = KVREGGETSTRING(key, "FontName");
    const int32_t size = KVREGGETINT(key, "FontSize");
    const int32_t bold = KVREGGETINT(key, "FontBold");
    const int32_t italic = KVREGGETINT(key, "FontItalic");
    if (!KVREGSUCCESS() || !qwidget()) return false;
    const QString family = QString::fromStdString(name);
    QFont f(QFontDatabase::hasFamily(family) ? family : QApplication::font().family());
    // A stored 0 or negative size leaves the new QFont at its default size instead of passing Qt
    // an invalid one.
    if (size > 0) f.setPointSize(size);
    f.setBold(bold != 0);
    f.setItalic(italic != 0);
    qwidget()->setFont(f);
    return true;
}

bool _FIXEDTEXTSETFONT::apply_text_color_from_registry() {
    const std::string key = REGISTRYKEY(*this);
    const int32_t red = KVREGGETINT(key, "FontColorRed");
    const int32_t green = KVREGGETINT(key, "FontColorGreen");
    const int32_t blue = KVREGGETINT(key, "FontColorBlue");
    // The flag decides, not the values: 0, 0, 0 is a valid stored colour, black.
    if (!KVREGSUCCESS()) return false;
    TEXTCOLOR(COLOR(red, green, blue));
    return true;
}

// Reads the three values USERSETBACKGROUND writes; BackgroundBlue, the last one, decides whether
// the brush is set.
bool _FIXEDTEXTSETFONT::apply_background_from_registry() {
    const std::string key = REGISTRYKEY(*this);
    const int32_t red = KVREGGETINT(key, "BackgroundRed");
    const int32_t green = KVREGGETINT(key, "BackgroundGreen");
    const int32_t blue = KVREGGETINT(key, "BackgroundBlue");
    if (!KVREGSUCCESS()) return false;
    BACKGROUND(BRUSH(COLOR(red, green, blue)));
    return true;
}

_FIXEDTEXTSETFONT1::_FIXEDTEXTSETFONT1(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                       uint32_t style, uint32_t exStyle)
    : _FIXEDTEXTSETFONT(owner, id, geometry, text, style, exStyle) {
    // Offers the font item only, matching SETFROMREGISTRY below, which restores nothing but the
    // font.
    CONTEXTMENUADDITIONALINIT(false);
}

// LSETFROMREGISTRY is only ever raised here; when nothing is stored it keeps its former value.
void _FIXEDTEXTSETFONT1::SETFROMREGISTRY() {
    KVREGCREATEKEY(REGISTRYKEY(*this));
    if (apply_font_from_registry()) LSETFROMREGISTRY = true;
}

_FIXEDTEXTSETFONT2::_FIXEDTEXTSETFONT2(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                       uint32_t style, uint32_t exStyle)
    : _FIXEDTEXTSETFONT(owner, id, geometry, text, style, exStyle) {
    CONTEXTMENUADDITIONALINIT(true);
}

// The three groups are independent: a user who stored only a background gets just that, and the
// flag is raised as soon as one group applies.
void _FIXEDTEXTSETFONT2::SETFROMREGISTRY() {
    KVREGCREATEKEY(REGISTRYKEY(*this));
    if (apply_font_from_registry()) LSETFROMREGISTRY = true;
    if (apply_text_color_from_registry()) LSETFROMREGISTRY = true;
    if (apply_background_from_registry()) LSETFROMREGISTRY = true;
}

// The base call comes first because it names the control, and the registry key is taken from the
// control. SETFROMREGISTRY is virtual, so an override in a derived class is used.
void FIXEDTEXTSETFONT1::HYPERLABEL(const ::HYPERLABEL& label) {
    _FIXEDTEXTSETFONT1::HYPERLABEL(label);
    SETFROMREGISTRY();
}

void FIXEDTEXTSETFONT2::HYPERLABEL(const ::HYPERLABEL& label) {
    _FIXEDTEXTSETFONT2::HYPERLABEL(label);
    SETFROMREGISTRY();
}

// ---------------------------------------------------------------- configured captions

namespace ftcaption {

// " USD " becomes "USD :". Empty text is not treated specially and would give " :".
std::string labelled(const std::string& text) { return rt::alltrim(text) + " :"; }

// "Transport " becomes "Transport :", while an empty or all-blank name becomes a single blank
// without the colon.
std::string name_or_blank(const std::string& name) {
    const std::string trimmed = rt::alltrim(name);
    return trimmed.empty() ? " " : trimmed + " :";
}

std::string month_year(int month, int year, uint16_t language) {
    return rt::upper(MONTHTEXT(month, true, language)) + " " + std::to_string(year);
}

}  // namespace ftcaption

namespace {
// The settings object's field, empty while no data set is open.
template <class F>
auto ft_kontro_field(F field) -> decltype(field(std::declval<const DBKONTRO&>())) {
    // Without settings the result is value-initialised: an empty string for a name, 0 for a
    // number. The field function returns by value, so no reference into the settings object
    // escapes.
    const DBKONTRO* k = dbkontro_current();
    if (!k) return {};
    return field(*k);
}
}  // namespace

std::string FTMU3TEXT::compose() const { return ftcaption::labelled(RETURN_MAUANG(1)); }
std::string FTMUPAJAKTEXT::compose() const { return ftcaption::labelled(RETURN_MAUANG(GET_MUPAJAK())); }
// With no data set open both numbers are 0, and month_year is called with month 0 and year 0.
std::string FTBULANTAHUNTEXT::compose() const {
    const int month = ft_kontro_field([](const DBKONTRO& k) { return static_cast<int>(k.WAKTIFBULAN); });
    const int year = ft_kontro_field([](const DBKONTRO& k) { return static_cast<int>(k.WAKTIFTAHUN); });
    return ftcaption::month_year(month, year, LANGUAGEGET());
}
// An empty name in the settings, or no open data set, shows as one blank through name_or_blank.
#define KV_NAME_TEXT(NAME, FIELD)                                                                   \
    std::string NAME::compose() const {                                                             \
        return ftcaption::name_or_blank(ft_kontro_field([](const DBKONTRO& k) { return k.FIELD; }));   \
    }
// Each class declared with KV_CONFIGURED_TEXT in the header needs a compose() defined here, or the
// program does not link.
KV_NAME_TEXT(FTTUNJ1TEXT, CTUNJ01)
KV_NAME_TEXT(FTTUNJ2TEXT, CTUNJ02)
KV_NAME_TEXT(FTTUNJ3TEXT, CTUNJ03)
KV_NAME_TEXT(FTTUNJ4TEXT, CTUNJ04)
KV_NAME_TEXT(FTTUNJ5TEXT, CTUNJ05)
KV_NAME_TEXT(FTPOT1TEXT, CPOT01)
KV_NAME_TEXT(FTPOT2TEXT, CPOT02)
KV_NAME_TEXT(FTPOT3TEXT, CPOT03)
#undef KV_NAME_TEXT
