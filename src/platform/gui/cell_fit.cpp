/*
 * Sorts a cell's text by its shape and measures the width it needs to be shown whole. The shapes
 * overlap, so cell_kind tries them from the narrowest to the widest, and whole_cell_width measures
 * according to the kind found.
 */
#include "platform/gui/cell_fit.h"

#include <algorithm>

#include <QFontMetrics>
#include <QRegularExpression>
#include <QString>

namespace kvgui {

namespace {

const QRegularExpression& date_shape() {
    // Only the shape counts: "99/99/9999" passes too.
    static const QRegularExpression re(QStringLiteral(R"(^\d{1,2}[/.-]\d{1,2}[/.-]\d{2,4}( \d{1,2}:\d{2}(:\d{2})?)?$)"));
    return re;
}
const QRegularExpression& time_shape() {
    static const QRegularExpression re(QStringLiteral(R"(^\d{1,2}:\d{2}(:\d{2})?$)"));
    return re;
}
const QRegularExpression& amount_shape() {
    // Takes "Rp 1.250.000", "(1,500.00)" and "12 %"; at least one digit is required.
    static const QRegularExpression re(
        QStringLiteral(R"(^[-+(]?(Rp\.? ?)?[-+]?[\d.,]*\d[\d.,]*( ?%)?\)?$)"));
    return re;
}

constexpr int kLongestCode = 20;

// "PT MAJU" is a code; "Lunas" has lower case and "---" has no letter or digit.
bool is_code(const QString& text) {
    if (text.size() > kLongestCode) return false;
    bool letterOrDigit = false;
    for (QChar c : text) {
        if (c.isLower()) return false;
        if (c.isLetterOrNumber()) letterOrDigit = true;
    }
    return letterOrDigit;
}

// The font's widest digit.
QChar widest_digit(const QFontMetrics& fm) {
    QChar widest = QLatin1Char('0');
    int most = -1;
    for (char d = '0'; d <= '9'; ++d) {
        const int w = fm.horizontalAdvance(QLatin1Char(d));
        if (w > most) {
            most = w;
            widest = QLatin1Char(d);
        }
    }
    return widest;
}

}  // namespace

CellKind cell_kind(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return CellKind::Free;
    // Dates go before amounts because "1.2.24" fits both, and amounts before codes because "12345"
    // does.
    if (date_shape().match(text).hasMatch()) return CellKind::Date;
    if (time_shape().match(text).hasMatch()) return CellKind::Time;
    if (amount_shape().match(text).hasMatch()) return CellKind::Amount;
    if (is_code(text)) return CellKind::Code;
    return CellKind::Free;
}

int whole_cell_width(const QFontMetrics& fm, const QString& cell) {
    // Blanks after the value (a field's padding) take no room on screen.
    QString text = cell;
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    switch (cell_kind(text)) {
    // Zero means that free text asks for no width.
    case CellKind::Free: return 0;
    case CellKind::Code: return fm.horizontalAdvance(text);
    default: break;
    }
    QString shape = text;
    const QChar digit = widest_digit(fm);
    // With the widest digit throughout, "11/11/2024" and "28/08/2024" get the same shape.
    for (QChar& c : shape)
        if (c.isDigit()) c = digit;
    // Kerning can make the text itself wider than its shape.
    return std::max(fm.horizontalAdvance(shape), fm.horizontalAdvance(text));
}

}  // namespace kvgui
