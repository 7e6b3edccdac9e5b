/*
 * Collects the captions of a window's buttons, labels, group boxes and tabs, a setter beside each,
 * and rewrites those whose Alt letter is already claimed. unique_alt_keys works in two passes over
 * one set of upper-case letters: captions first claim the letters they came with, then the losers
 * look for a free one. A mark's place is counted in the shown text, where "&&" is one character.
 */
#include "platform/gui/alt_keys.h"

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QWidget>

#include "platform/gui/text_fit.h"

namespace kvgui {

QChar alt_letter(const QString& caption) {
    // Stopping one short keeps caption[i + 1] in range, so a lone "&" at the very end marks
    // nothing.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

QString with_alt_at(const QString& caption, int at) {
    // The shown text, its "&&" kept as such.
    QString out;
    int shown = 0;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            // "T&ambah" with at 2 becomes "Ta&mbah": the old mark is dropped without counting.
            // With -1 no position matches, so the marks just go.
            if (caption[i + 1] != u'&') continue;  // the old mark goes
            if (shown == at) out += u'&';
            out += QStringLiteral("&&");
            ++i;
            ++shown;
            continue;
        }
        if (shown == at) out += u'&';
        out += caption[i];
        ++shown;
    }
    return out;
}

std::set<QChar> menu_bar_letters(const QWidget* root) {
    std::set<QChar> out;
    if (!root || root->isWindow()) return out;
    auto* main = qobject_cast<const QMainWindow*>(root->window());
    // menuWidget() only looks; menuBar() would create a bar where there is none.
    if (!main || !main->menuWidget()) return out;
    if (auto* bar = qobject_cast<const QMenuBar*>(main->menuWidget()))
        for (const QAction* a : bar->actions())
            if (const QChar c = alt_letter(a->text()); !c.isNull()) out.insert(c);
    return out;
}

namespace {

// A caption that may hold an Alt key, and how it is set again.
struct Caption {
    QString text;
    std::function<void(const QString&)> set;
};

// The setters hold plain widget pointers and tab indexes, so the list must be used before a widget
// goes or a tab moves.
std::vector<Caption> captions_of(QWidget* root) {
    std::vector<Caption> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Windows of their own (a pop-up, a dialog owned by this one) have keys of their own.
        if (w->isWindow()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            out.push_back({b->text(), [b](const QString& t) { b->setText(t); }});
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // Without a buddy Qt shows the "&" as it stands, and in rich text it begins an entity.
            if (l->buddy() && l->textFormat() != Qt::RichText)
                out.push_back({l->text(), [l](const QString& t) { l->setText(t); }});
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->isCheckable()) out.push_back({g->title(), [g](const QString& t) { g->setTitle(t); }});
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                out.push_back({tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); }});
        }
    }
    return out;
}

// The first free letter of the shown text: a word's first letter first, then any.
int free_letter(const QString& shown, const std::set<QChar>& taken) {
    // With T taken, "Tutup Buku" gives 6, the B, in the first pass; the second pass also admits
    // letters inside words.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < shown.size(); ++i) {
            const QChar c = shown[i];
            if (!c.isLetterOrNumber() || c.unicode() > 0x7F || taken.count(c.toUpper())) continue;
            const bool starts = i == 0 || !shown[i - 1].isLetterOrNumber();
            if (pass == 0 && !starts) continue;
            return i;
        }
    return -1;
}

}  // namespace

void unique_alt_keys(QWidget* root) {
    if (!root) return;
    std::set<QChar> taken = menu_bar_letters(root);
    std::vector<Caption> all = captions_of(root);
    std::vector<Caption*> moved;
    for (Caption& c : all) {
        const QChar letter = alt_letter(c.text);
        if (letter.isNull()) continue;
        if (taken.insert(letter).second) continue;
        moved.push_back(&c);
    }
    // Runs only after the whole window has claimed, so a moved caption cannot take a letter that a
    // later one already holds.
    for (Caption* c : moved) {
        const int at = free_letter(without_mnemonic(c->text), taken);
        if (at >= 0) taken.insert(without_mnemonic(c->text)[at].toUpper());
        c->set(with_alt_at(c->text, at));
    }
}

}  // namespace kvgui
