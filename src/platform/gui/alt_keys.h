#pragma once

// The Alt keys of a window: each letter underlined in its captions ("&Tutup" gives
// Alt+T) answers to one control only. A window gives its controls their captions one by
// one, in both languages, from presets and from its own texts; two of them may claim the
// same letter ("T&ambah" beside "&Tutup" in one language, "Dele&te" in the other), and
// a window in the main window's work area shares the Alt keys of the menu bar above it.
// Before the window is first seen, the captions are gone through in the window's order:
// each keeps its letter while no control before it (and no menu of the bar) holds it;
// a later one takes the first free letter of its words' beginnings, else of its other
// letters, else shows no underline.

#include <QChar>
#include <QString>
#include <set>

class QWidget;

namespace kvgui {

// The letter a caption underlines ("&Tutup" gives T, upper case; "&&" is no mark): a null
// QChar when none.
QChar alt_letter(const QString& caption);
// The caption with its mark on another letter: at `at` of the shown text (-1: no mark).
QString with_alt_at(const QString& caption, int at);

// The Alt letters the main window's menu bar holds for a window of its work area (none
// for a window of its own).
std::set<QChar> menu_bar_letters(const QWidget* root);

// Makes the Alt keys of the window `root` (its pages and boxes too) unique as said above.
void unique_alt_keys(QWidget* root);

}  // namespace kvgui
