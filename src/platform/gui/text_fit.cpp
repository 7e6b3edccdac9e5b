#include "platform/gui/text_fit.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/gui/bridge_p.h"

namespace kvgui {
namespace {

// What a lacking text may be narrowed by: a tenth of its width at most.
constexpr int kNarrowestStretch = 90;
// The room kept free between a grown text and the control beside it.
constexpr int kGap = 2;
// The frame of a box the text stands in, and the edge of the surface kept free.
constexpr int kBoxFrame = 3;
constexpr int kEdge = 3;

bool is_control(const QWidget* w) { return w && w->property(kControlProperty).isValid(); }

// The text the control paints ("" for none that this rule looks after).
QString shown_text(const QWidget* w) {
    if (!w || w->property("kvTextRuns").toBool()) return {};
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->pixmap().isNull() || label->wordWrap() || label->textFormat() == Qt::RichText) return {};
        return label->text();
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (!qobject_cast<const QPushButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
            !qobject_cast<const QRadioButton*>(w))
            return {};
        return without_mnemonic(b->text());
    }
    return {};
}

}  // namespace

QString without_mnemonic(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

int widest_line(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

int text_shortfall(const QWidget* w) {
    const QString text = shown_text(w);
    if (text.trimmed().isEmpty()) return 0;
    const_cast<QWidget*>(w)->ensurePolished();
    if (auto* label = qobject_cast<const QLabel*>(w)) return std::max(0, label->sizeHint().width() - label->width());
    auto* button = static_cast<const QAbstractButton*>(w);
    int need = widest_line(QFontMetrics(button->font()), text);
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (auto* push = qobject_cast<const QPushButton*>(w)) {
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        if (!push->icon().isNull()) need += push->iconSize().width() + 4;
    } else {
        contents = qobject_cast<const QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    }
    const int have = button->style()->subElementRect(contents, &opt, button).width();
    return std::max(0, need - have);
}

bool fit_text(QWidget* w) {
    int lacking = text_shortfall(w);
    if (lacking <= 0) return true;
    QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow()) return false;

    // The free room on either side: up to the next control on the same height, inside
    // the surface and inside every box the text stands in. A control that covers the
    // text already (one shown in its place instead of it) is no neighbour.
    const QRect r = w->geometry();
    int leftLimit = std::min(kEdge, r.left());
    int rightLimit = std::max(parent->width() - kEdge, r.left() + r.width());
    for (QObject* o : parent->children()) {
        auto* other = qobject_cast<QWidget*>(o);
        if (!other || other == w || other->isWindow() || (!is_control(other) && !other->isVisible())) continue;
        const QRect g = other->geometry();
        if (g.contains(r)) {
            leftLimit = std::max(leftLimit, g.left() + kBoxFrame);
            rightLimit = std::min(rightLimit, g.left() + g.width() - kBoxFrame);
            continue;
        }
        if (g.intersects(r)) continue;
        if (g.top() >= r.top() + r.height() || r.top() >= g.top() + g.height()) continue;
        if (g.left() >= r.left() + r.width()) rightLimit = std::min(rightLimit, g.left() - kGap);
        else if (g.left() + g.width() <= r.left()) leftLimit = std::max(leftLimit, g.left() + g.width() + kGap);
    }
    int roomRight = std::max(0, rightLimit - (r.left() + r.width()));
    int roomLeft = std::max(0, r.left() - leftLimit);
    int toRight = 0, toLeft = 0;
    const auto take = [&](int& into, int& room) {
        const int d = std::min(room, lacking);
        into += d;
        room -= d;
        lacking -= d;
    };
    if (qobject_cast<QPushButton*>(w)) {
        // A button's caption stands in its middle: it grows on both sides alike.
        const int half = (lacking + 1) / 2;
        int wantRight = std::min(roomRight, half);
        int wantLeft = std::min(roomLeft, lacking - wantRight);
        toRight = wantRight;
        toLeft = wantLeft;
        roomRight -= wantRight;
        roomLeft -= wantLeft;
        lacking -= wantRight + wantLeft;
        take(toRight, roomRight);
    } else {
        auto* label = qobject_cast<QLabel*>(w);
        const bool right = label && (label->alignment() & Qt::AlignRight);
        if (right) {
            take(toLeft, roomLeft);
            take(toRight, roomRight);
        } else {
            take(toRight, roomRight);
            take(toLeft, roomLeft);
        }
    }
    if (toLeft || toRight) w->setGeometry(r.adjusted(-toLeft, 0, toRight, 0));

    lacking = text_shortfall(w);
    if (lacking <= 0) return true;
    // The rest by a narrower setting of the same font, a tenth of its width at most.
    // (Worked out from the text's width, then tried once or twice: a caption changed
    // often, a running count, is not set over and over.)
    const QFont before = w->font();
    const bool ownFont = w->testAttribute(Qt::WA_SetFont);
    const int textWidth = widest_line(QFontMetrics(before), shown_text(w));
    const int current = before.stretch() > 0 ? before.stretch() : 100;
    if (textWidth > 0 && lacking * 10 <= textWidth) {
        int stretch = current * (textWidth - lacking) / textWidth;
        for (int tries = 0; tries < 3 && stretch >= kNarrowestStretch; ++tries, --stretch) {
            QFont f = before;
            f.setStretch(stretch);
            w->setFont(f);
            if (text_shortfall(w) <= 0) return true;
        }
    }
    w->setFont(ownFont ? before : QFont());
    return false;
}

void fit_texts(QWidget* root) {
    if (!root) return;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (is_control(w) && w->window() == root->window()) fit_text(w);
}

}  // namespace kvgui
