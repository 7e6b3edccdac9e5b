#pragma once

// Texts that show whole: a label, a check box or radio button and a push button are
// never narrower than their text in the font in use. The windows give their controls
// places in dialog units, which were measured for a narrower font than the desktop's;
// a caption that does not fit its place takes the free room beside it (away from its
// alignment first, then on the other side), never covering another control nor leaving
// the box or surface it stands in; what it still lacks then, up to a tenth of its text,
// comes from setting the text a little narrower.

class QFontMetrics;
class QString;
class QWidget;

namespace kvgui {

// A caption as painted: "&x" shows x (underlined), "&&" one ampersand.
QString without_mnemonic(const QString& text);
// The width of the widest of a text's lines.
int widest_line(const QFontMetrics& fm, const QString& text);

// The pixels a control's text lacks in its place now (0 when it fits, or when the
// control shows no plain one-line text: a picture, a wrapped or running text).
int text_shortfall(const QWidget* w);

// Makes one control's text fit as said above. Answers TRUE when it fits now.
bool fit_text(QWidget* w);

// Every text control of a window (its pages and boxes too, not windows of their own).
void fit_texts(QWidget* root);

}  // namespace kvgui
