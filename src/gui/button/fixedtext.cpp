#include "gui/button/fixedtext.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>

#include "platform/gui/appkeys.h"
#include "platform/gui/text_bridge.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

// ---------------------------------------------------------------- links

namespace kvlink {

namespace {
const Opener* g_link_opener = nullptr;

bool link_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "host.domain" with an optional port and path: letters, digits, '-' and '.' up to
// the first '/', ':' or '?', with a dot inside and none at either end.
bool link_bare_host(const std::string& text) {
    size_t end = text.find_first_of("/:?#");
    const std::string host = text.substr(0, end);
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.front() == '-') return false;
    if (host.find('.') == std::string::npos) return false;
    for (char c : host)
        if (!link_host_char(c)) return false;
    return true;
}

bool link_scheme_allowed(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
}  // namespace

std::optional<std::string> link_address(const std::string& target) {
    const std::string text = rt::alltrim(target);
    if (text.empty()) return std::nullopt;
    for (unsigned char c : text)
        if (c <= ' ' || c == '\\' || c == '"' || c >= 0x7F) return std::nullopt;
    std::string address = text;
    const size_t colon = text.find(':');
    const size_t at = text.find('@');
    const bool has_scheme = colon != std::string::npos && colon > 0 &&
                            text.find_first_of("/.@") > colon;  // "word:" before any '/', '.' or '@'
    if (!has_scheme) {
        if (at != std::string::npos && at > 0 && text.find('/') == std::string::npos &&
            link_bare_host(text.substr(at + 1)))
            address = "mailto:" + text;
        else if (link_bare_host(text))
            address = "https://" + text;
        else
            return std::nullopt;
    }
    const QUrl url(QString::fromLatin1(address.c_str()), QUrl::StrictMode);
    if (!link_scheme_allowed(url)) return std::nullopt;
    return address;
}

bool open_link(WINDOW* owner, const std::string& target) {
    const std::optional<std::string> address = link_address(target);
    if (!address) {
        const bool english = kv::english();
        BOXERROR(owner, (english ? "Only web and e-mail addresses can be opened:\r\n"
                                 : "Hanya alamat web dan e-mail yang dapat dibuka:\r\n") +
                            target);
        return false;
    }
    if (g_link_opener) return (*g_link_opener)(*address);
    return QDesktopServices::openUrl(QUrl(QString::fromLatin1(address->c_str())));
}

void set_opener_for_tests(const Opener* opener) { g_link_opener = opener; }

std::string& maker_address() {
    static std::string address = "www.kavrel.co.id";
    return address;
}

}  // namespace kvlink

// ---------------------------------------------------------------- the widget's input

namespace kvbutton {
// Turns the widget's paint, left-button and Alt+key events into the control's
// messages; a fixed text that painted itself keeps Qt's painting out.
class StaticInput : public QObject {
public:
    StaticInput(CONTROL* control, _FIXEDTEXT* text) : control_(control), text_(text) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_->qwidget()) return false;
        switch (event->type()) {
        case QEvent::Paint: {
            if (!text_) return false;
            text_->begin_paint_message();
            Event e{wm::PAINT, 0, 0, control_->OWNER(), control_, nullptr, event};
            control_->DISPATCH(e);
            return text_->painted();
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return false;
            const bool down = event->type() == QEvent::MouseButtonPress;
            Event e{down ? wm::LBUTTONDOWN : wm::LBUTTONUP, 0, 0, control_->OWNER(), control_, nullptr, event};
            QPointer<QWidget> alive = control_->qwidget();
            control_->DISPATCH(e);
            return !alive;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (!(ke->modifiers() & Qt::AltModifier)) return false;
            Event e{wm::SYSKEYDOWN, appkeys::vk_from_qt(ke->key()), 0, control_->OWNER(), control_, nullptr, event};
            control_->DISPATCH(e);
            return false;
        }
        default:
            return false;
        }
    }

private:
    CONTROL* control_;
    _FIXEDTEXT* text_;
};
}  // namespace kvbutton

// ---------------------------------------------------------------- _FIXEDTEXT

_FIXEDTEXT::_FIXEDTEXT(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t style,
                       uint32_t exStyle)
    : Bilingual<FIXEDTEXT>(owner, id, geometry, text) {
    // The text it is made with is its Indonesian caption, as one assigned after.
    indonesian_ = text;
    if (exStyle) SETEXSTYLE(exStyle, true);
    if (style) SETSTYLE(style, true);
    border_ = (style & ws::BORDER) != 0;
    if (qwidget()) {
        filter_ = new kvbutton::StaticInput(this, this);
        filter_->setParent(qwidget());
        qwidget()->installEventFilter(filter_);
    }
}

_FIXEDTEXT::~_FIXEDTEXT() {
    if (qwidget()) delete filter_;
}

void _FIXEDTEXT::BORDER(bool on) {
    border_ = on;
    REDRAWCONTROL();
}

intptr_t _FIXEDTEXT::DISPATCH(Event& event) {
    if (border_ && (event.message == wm::PAINT || event.message == wm::ENABLE)) {
        if (event.message == wm::PAINT && qwidget()) {
            QPainter p(qwidget());
            DRAWBORDER(p);
            mark_painted();
        } else {
            REDRAWCONTROL();
        }
        return 1;
    }
    return Bilingual<FIXEDTEXT>::DISPATCH(event);
}

void _FIXEDTEXT::DRAWBORDER(QPainter& painter) {
    if (!qwidget()) return;
    const QRect r = qwidget()->rect();
    painter.save();
    if (background_set_ && !BACKGROUND().is_null()) painter.fillRect(r, BACKGROUND().qbrush());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setFont(qwidget()->font());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    const QString text = kvgui::qs(CAPTION());
    if (ISENABLE()) {
        painter.setPen(COLOR::from_colorref(system_colorref(syscolor::BTNTEXT)).qcolor());
        painter.drawText(r, flags, text);
    } else {
        painter.setPen(COLOR::from_colorref(system_colorref(syscolor::BTNHIGHLIGHT)).qcolor());
        painter.drawText(r.translated(1, 1), flags, text);
        painter.setPen(COLOR::from_colorref(system_colorref(syscolor::BTNSHADOW)).qcolor());
        painter.drawText(r, flags, text);
    }
    painter.restore();
}

// ---------------------------------------------------------------- FIXEDTEXTSPECIAL

FIXEDTEXTSPECIAL::FIXEDTEXTSPECIAL(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                   uint32_t style, uint32_t exStyle)
    : _FIXEDTEXT(owner, id, geometry, text, style, exStyle) {
    SETSTYLE(ws::SS_NOTIFY, true);
}

void FIXEDTEXTSPECIAL::TEXTCOLOR(const COLOR& color) {
    std_text_ = color;
    _FIXEDTEXT::TEXTCOLOR(color);
}

void FIXEDTEXTSPECIAL::BACKGROUND(const BRUSH& brush) {
    std_ground_ = brush;
    _FIXEDTEXT::BACKGROUND(brush);
}

void FIXEDTEXTSPECIAL::BACKGROUNDEX(const BRUSH& brush) {
    std_ground_ = brush;
    _FIXEDTEXT::BACKGROUNDEX(brush);
}

Hook FIXEDTEXTSPECIAL::MOUSEENTER() {
    if (sel_text_) show_text_color(*sel_text_);
    if (sel_ground_) show_background(*sel_ground_);
    return Hook::Ran;
}

Hook FIXEDTEXTSPECIAL::MOUSEEXIT() {
    if (!qwidget()) return Hook::Ran;
    if (std_text_) show_text_color(*std_text_);
    if (std_ground_) show_background(*std_ground_);
    return Hook::Ran;
}

// ---------------------------------------------------------------- links

FIXEDTEXTHYPERLINK::FIXEDTEXTHYPERLINK(WINDOW* owner, int id, const QRect& geometry, const std::string& text,
                                       uint32_t style, uint32_t exStyle)
    : FIXEDTEXTSPECIAL(owner, id, geometry, text, style, exStyle) {
    TEXTCOLOR(COLOR(COLORBLUE));
}

intptr_t FIXEDTEXTHYPERLINK::DISPATCH(Event& event) {
    if (event.message == wm::LBUTTONDOWN) kvlink::open_link(OWNER(), LINK.empty() ? CAPTION() : LINK);
    return FIXEDTEXTSPECIAL::DISPATCH(event);
}

KAVRELHYPERLINK::KAVRELHYPERLINK(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : FIXEDTEXTSPECIAL(owner, id, geometry, text) {
    TEXTCOLOR(COLOR(COLORBLUE));
    if (qwidget()) {
        QFont f = qwidget()->font();
        f.setUnderline(true);
        qwidget()->setFont(f);
        qwidget()->setCursor(Qt::PointingHandCursor);
    }
}

void KAVRELHYPERLINK::OPENLINK() { kvlink::open_link(OWNER(), kvlink::maker_address()); }

intptr_t KAVRELHYPERLINK::DISPATCH(Event& event) {
    if (event.message == wm::LBUTTONUP) OPENLINK();
    return FIXEDTEXTSPECIAL::DISPATCH(event);
}

// ---------------------------------------------------------------- text buttons

void click_owner_of(CONTROL& control, const std::string& symMethod) {
    WINDOW* owner = control.OWNER();
    if (!owner) return;
    const std::string name = control.NAMESYM();
    owner->BUTTONSCLICK(name);
    if (!name.empty() && owner->HASMETHOD(name)) owner->SEND(name);
    else if (!symMethod.empty() && owner->HASMETHOD(symMethod)) owner->SEND(symMethod);
}

namespace {
// The colours the control has at the end of its construction become its standard ones.
void ft_take_standard_colors(FIXEDTEXTSPECIAL& t, bool textSet, const COLOR& text, bool groundSet,
                          const BRUSH& ground) {
    t.STDTEXTCOLOR(textSet ? std::optional<COLOR>(text) : std::nullopt);
    t.STDBACKGROUND(groundSet ? std::optional<BRUSH>(ground) : std::nullopt);
}
}  // namespace

FIXEDTEXTPB2::FIXEDTEXTPB2(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t style,
                           uint32_t exStyle)
    : FIXEDTEXTSPECIAL(owner, id, geometry, text, style, exStyle) {
    ft_take_standard_colors(*this, textcolor_set_, textcolor_, background_set_, background_);
}

void FIXEDTEXTPB2::click_owner() { click_owner_of(*this, SYMMETHOD); }

intptr_t FIXEDTEXTPB2::DISPATCH(Event& event) {
    if (event.message == wm::LBUTTONDOWN) {
        press();
    } else if (event.message == wm::LBUTTONUP && pressed_) {
        pressed_ = false;
        QPointer<QWidget> alive = qwidget();
        click_owner();
        if (!alive) return 0;
    }
    return FIXEDTEXTSPECIAL::DISPATCH(event);
}

FIXEDTEXTPB::FIXEDTEXTPB(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t style,
                         uint32_t exStyle)
    : FIXEDTEXTPB2(owner, id, geometry, text, style, exStyle) {
    if (qwidget()) qwidget()->setFocusPolicy(Qt::ClickFocus);
}

void FIXEDTEXTPB::press() {
    pressed_ = true;
    SETFOCUS();
}

intptr_t FIXEDTEXTPB::DISPATCH(Event& event) {
    if (event.message == wm::SYSKEYDOWN)
        if (auto* s = dynamic_cast<FixedTextShortcut*>(OWNER())) s->FIXEDTSHORTCUT(event.wParam);
    return FIXEDTEXTPB2::DISPATCH(event);
}

Hook FIXEDTEXTPB2HANDPOINTER::MOUSEENTER() {
    FIXEDTEXTPB2::MOUSEENTER();
    if (qwidget() && qwidget()->cursor().shape() != Qt::PointingHandCursor) qwidget()->setCursor(Qt::PointingHandCursor);
    return Hook::Ran;
}

Hook FIXEDTEXTPB2HANDPOINTER::MOUSEEXIT() {
    FIXEDTEXTPB2::MOUSEEXIT();
    if (qwidget()) qwidget()->unsetCursor();
    return Hook::Ran;
}

void _FTPBBACKTOMAINMENU::HYPERLABEL(const ::HYPERLABEL& label) {
    FIXEDTEXTPB::HYPERLABEL(label);
    if (LANGUAGEGET() == 1) CAPTION("Kembali Ke Menu Utama");
    else if (LANGUAGEGET() == 2) CAPTION("Back To Main Menu");
}

// ---------------------------------------------------------------- FIXEDBITMAPPB

FIXEDBITMAPPB::FIXEDBITMAPPB(WINDOW* owner, int id, const QRect& geometry) : _FIXEDBITMAP(owner, id, geometry) {
    SETSTYLE(ws::SS_NOTIFY, true);
    if (qwidget()) {
        qwidget()->setFocusPolicy(Qt::ClickFocus);
        filter_ = new kvbutton::StaticInput(this, nullptr);
        filter_->setParent(qwidget());
        qwidget()->installEventFilter(filter_);
    }
    SAVEORIGIN();
}

FIXEDBITMAPPB::~FIXEDBITMAPPB() {
    if (qwidget()) delete filter_;
}

void FIXEDBITMAPPB::SAVEORIGIN() {
    saved_ = CONTROL::ORIGIN();
    // One pixel right and one up on the screen.
    pressed_at_ = QPoint(saved_.x() + 1, saved_.y() - 1);
}

void FIXEDBITMAPPB::ORIGIN(const QPoint& p) {
    CONTROL::ORIGIN(p);
    SAVEORIGIN();
}

intptr_t FIXEDBITMAPPB::DISPATCH(Event& event) {
    if (event.message == wm::LBUTTONDOWN) {
        pressed_ = true;
        SETFOCUS();
        CLEARBORDER();
        CONTROL::ORIGIN(pressed_at_);
    } else if (event.message == wm::LBUTTONUP && pressed_) {
        pressed_ = false;
        CLEARBORDER();
        CREATEBORDER();
        click_owner_of(*this, SYMMETHOD);
        return 1;
    }
    return _FIXEDBITMAP::DISPATCH(event);
}
