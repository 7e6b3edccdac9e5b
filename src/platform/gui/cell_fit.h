#pragma once

// Cells that show whole: a list column showing dates, times, amounts or codes is never
// narrower than the widest value of that shape in the font in use, so a clerk reads a
// date, a time, a figure or a code whole. A column of free text (names, notes) keeps its
// width and its long texts end in "…".

class QFontMetrics;
class QString;

namespace kvgui {

enum class CellKind { Free, Date, Time, Amount, Code };

// The kind of value a cell's text shows: a date ("19/12/2026", also with a time after
// it), a time ("08:15" or "08:15:30"), an amount (digits with their separators, a sign
// or brackets, a percent sign, "Rp" before it) or a code (up to 20 characters with no
// small letters, as "IDR *" or "AT-002"); anything else is free text.
CellKind cell_kind(const QString& text);

// The pixels the text needs to show whole as a value of its kind: a date, a time or an
// amount measured with every digit as the font's widest digit (so every other value of
// the same shape fits too), a code as it is; 0 for free text. Blanks after the value
// (a field's padding) are not counted.
int whole_cell_width(const QFontMetrics& fm, const QString& text);

}  // namespace kvgui
