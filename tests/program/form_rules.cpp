/*
 * Checks a live window against three rules of the program's forms and adds a Finding for each
 * breach. check_close_asks() types into a form that has a save button and tries the ways of
 * closing it, each of which must ask and, on No, keep form and typing. check_search_lists() types
 * into the search edits and looks at what the list that opens lies over. check_alt_keys() looks
 * for letters claimed twice. The first two work on the real form, so they put the text back
 * afterwards and guard against widgets that vanish while events run.
 */
#include "form_rules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <map>

#include "gui/browse/editbases.h"
#include "gui/browse/wincari.h"
#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "platform/gui/alt_keys.h"
#include "platform/gui/control.h"
#include "platform/gui/edits.h"
#include "platform/gui/window.h"
#include "util/msgbox_recorder.h"

namespace wholeprogram {
namespace {

// Several passes, because the events handled in one can post more for the next.
void settle() {
    for (int n = 0; n < 3; ++n) QApplication::processEvents();
}

// findChildren also reaches into dialogs that are children of the form but windows of their own;
// comparing the top-level windows leaves those out.
bool own_visible(const QWidget* w, const QWidget* outer) {
    return w->isVisible() && w->window() == outer->window();
}

bool is_save(const QAbstractButton* b) {
    // The mnemonic mark is removed first, so &Simpan matches. Only the start of the text is
    // compared, so a longer label beginning with the word counts too; the preset counts whatever
    // its label.
    const QString t = b->text().remove(u'&').trimmed();
    return t.startsWith(QStringLiteral("Simpan")) || t.startsWith(QStringLiteral("Save")) ||
           dynamic_cast<const _PBSAVE1*>(control_of(b));
}

// The form's Close button: the control its window calls BUTTONTUTUP, or a close preset.
QAbstractButton* close_button(QWidget* outer) {
    for (QAbstractButton* b : outer->findChildren<QAbstractButton*>()) {
        if (!own_visible(b, outer) || !b->isEnabled()) continue;
        const CONTROL* c = control_of(b);
        // Passes over a button that is merely a part of some larger control.
        if (!c || c->qwidget() != b) continue;
        if (c->NAMESYM() == "BUTTONTUTUP" || dynamic_cast<const _BUTTONCLOSE*>(c) || dynamic_cast<const _PBCLOSE1*>(c))
            return b;
    }
    return nullptr;
}

// A text field of the program's to type into: a typed one without a range, else a
// plain one without a validator.
SINGLELINEEDIT* text_field(QWidget* outer) {
    // Remembers the first plain field while the search goes on for a typed one, which is returned
    // as soon as it is found. A range or a validator could turn away the letter typed later. Null
    // when the window has neither.
    SINGLELINEEDIT* plain = nullptr;
    for (QLineEdit* le : outer->findChildren<QLineEdit*>()) {
        if (!own_visible(le, outer) || !le->isEnabled() || le->isReadOnly()) continue;
        auto* e = dynamic_cast<SINGLELINEEDIT*>(const_cast<CONTROL*>(control_of(le)));
        if (!e || e->line_edit() != le) continue;
        if (auto* typed = dynamic_cast<_SINGLELINEEDIT*>(e)) {
            if (!typed->READONLY() && typed->VALUE().is_text() && !typed->SLERANGE()) return typed;
        } else if (!plain && !le->validator()) {
            plain = e;
        }
    }
    return plain;
}

}  // namespace

bool is_form_with_save(QWidget* outer) {
    // A save button that is disabled counts as well, as a form may enable it only after a change.
    for (QAbstractButton* b : outer->findChildren<QAbstractButton*>())
        if (own_visible(b, outer) && is_save(b)) return true;
    return false;
}

// Returns the names of the ways tried, in order; the list is empty when the window has no save
// button or no field to type into. The recorder is cut back after each way, so the boxes of one
// are not counted for the next.
std::vector<std::string> check_close_asks(QWidget* outer, const std::string& name, const std::string& language,
                                          kv::MsgBoxRecorder& rec, std::vector<Finding>& out) {
    std::vector<std::string> tried;
    if (!is_form_with_save(outer)) return tried;
    SINGLELINEEDIT* text = text_field(outer);
    if (!text) return tried;
    QPointer<QWidget> guard(outer);
    QPointer<QWidget> field(text->line_edit());
    const std::string before = text->TEXTVALUE();
    const auto focus_field = [&] {
        outer->window()->activateWindow();
        QApplication::setActiveWindow(outer->window());
        // A window inside the work area must also be its active subwindow; for any other window
        // the cast gives null and this is skipped.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        field->setFocus(Qt::OtherFocusReason);
    };
    focus_field();
    // Moves the cursor to the end without selecting, so the letter is added to the text and does
    // not replace it.
    text->line_edit()->end(false);
    QTest::keyClicks(text->line_edit(), QStringLiteral("Q"));
    settle();
    // Read back from the field after the events, since the field may format what was typed. This
    // is the text that must survive every No.
    const std::string typed = field ? text->TEXTVALUE() : std::string();

    struct Way {
        const char* name;
        std::function<void()> run;
    };
    // The ways run one after another on the same changed form, as each is expected to leave it
    // open. They capture by reference and are used only within this call.
    const std::vector<Way> ways = {
        {"Esc",
         [&] {
             // The first Esc may close a list the typing opened.
             for (int i = 0; i < 2 && guard && outer->isVisible(); ++i) {
                 const size_t boxes = rec.boxes.size();
                 QWidget* f = QApplication::focusWidget();
                 // Esc goes to the focused widget if that lies within the form, otherwise to the
                 // field, so it does not land in another window.
                 QTest::keyClick(f && outer->isAncestorOf(f) ? f : field.data(), Qt::Key_Escape);
                 settle();
                 // A box means that Esc reached the form; a second one would ask again.
                 if (rec.boxes.size() > boxes) break;
             }
         }},
        // What the close box, Alt+F4 under a window manager and the window menu's Close
        // send the window.
        {"close box", [&] { outer->close(); }},
        {"Close button",
         [&] {
             if (QAbstractButton* b = close_button(outer)) b->click();
         }},
    };
    for (const Way& way : ways) {
        if (!guard || !outer->isVisible() || !field) break;
        // A form without an enabled close button skips this way, and it is not listed as tried.
        if (std::string(way.name) == "Close button" && !close_button(outer)) continue;
        // The way before may have moved the focus or the activation.
        focus_field();
        tried.emplace_back(way.name);
        const size_t boxes = rec.boxes.size();
        way.run();
        settle();
        bool asked = false;
        // Only a question counts as asking; an error or a warning shown on closing does not.
        for (size_t b = boxes; b < rec.boxes.size(); ++b)
            if (rec.boxes[b].kind == kv::BoxKind::Question) asked = true;
        rec.boxes.erase(rec.boxes.begin() + static_cast<std::ptrdiff_t>(std::min(boxes, rec.boxes.size())),
                        rec.boxes.end());
        const bool open = guard && outer->isVisible();
        // The cases are ordered so that one way gives at most one finding: not asked, then closed
        // in spite of No, then the typing lost. A way passes when it asked, the form is open and
        // the text equals `typed`.
        if (!asked)
            out.push_back(Finding{language, name, way.name, "close-unasked",
                                  open ? "the changed form neither asks nor closes"
                                       : "the changed form closes without asking"});
        else if (!open)
            out.push_back(Finding{language, name, way.name, "close-unasked", "No to the question closes the form"});
        else if (field && text->TEXTVALUE() != typed)
            out.push_back(Finding{language, name, way.name, "close-unasked",
                                  "No to the question keeps the form but not the typing"});
    }
    // Only a form that is still open gets its earlier text back.
    if (guard && outer->isVisible() && field) {
        text->TEXTVALUE(before);
        settle();
    }
    return tried;
}

// Returns how many lists really opened. An edit whose list does not appear is neither counted nor
// reported.
int check_search_lists(QWidget* outer, const std::string& name, const std::string& language,
                       std::vector<Finding>& out) {
    QPointer<QWidget> guard(outer);
    std::vector<_SLECARISEARCH*> edits;
    for (QLineEdit* le : outer->findChildren<QLineEdit*>()) {
        if (!own_visible(le, outer) || !le->isEnabled() || le->isReadOnly()) continue;
        auto* e = dynamic_cast<_SLECARISEARCH*>(const_cast<CONTROL*>(control_of(le)));
        if (e && e->line_edit() == le && !e->READONLY() && e->OWINCARI()) edits.push_back(e);
    }
    // The form as it was: typing taken back leaves it so (a formatted field may show its
    // emptied value otherwise than before).
    auto* form = dynamic_cast<EntryOn<_DIALOGWINDOW>*>(program_window(outer));
    // Read before any typing, as afterwards the form could not tell its own changes from the
    // check's.
    const bool changedBefore = form && form->UNSAVED();
    int tried = 0;
    for (_SLECARISEARCH* e : edits) {
        if (!guard || !outer->isVisible()) break;
        QPointer<QWidget> field(e->line_edit());
        const std::string before = e->TEXTVALUE();
        outer->window()->activateWindow();
        QApplication::setActiveWindow(outer->window());
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
        field->setFocus(Qt::OtherFocusReason);
        // The letter replaces the old text, so the search runs on that letter alone.
        e->SELECTFULL();
        // A tax number's first digit, else a letter most names hold.
        QTest::keyClicks(field, dynamic_cast<_SLECARINPWP*>(e) ? QStringLiteral("0") : QStringLiteral("A"));
        // The search starts after its pause.
        for (int n = 0; n < 40 && guard && field && !(e->OWINCARI() && e->OWINCARI()->ISVISIBLE()); ++n) QTest::qWait(10);
        if (!guard || !field) break;
        _WINCARI* list = e->OWINCARI();
        if (list && list->ISVISIBLE() && list->qwidget()) {
            ++tried;
            const QRect at = list->qwidget()->frameGeometry();
            std::string covered;
            // Gives a widget's rectangle in screen coordinates, so that fields with different
            // parents can be compared with the list's frame.
            const auto on_screen = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
            for (QWidget* f : outer->findChildren<QWidget*>()) {
                // The edit itself is left out here and tested after the loop under its own
                // wording. A widget that takes no focus is not a field to be covered.
                if (f == field || !own_visible(f, outer) || f->focusPolicy() == Qt::NoFocus) continue;
                if (!qobject_cast<QLineEdit*>(f) && !qobject_cast<QAbstractButton*>(f) &&
                    !qobject_cast<QAbstractItemView*>(f) && !qobject_cast<QComboBox*>(f))
                    continue;
                // The list is asked at two points, the middle of the field and the middle of the
                // overlap. With a list from x 0 to 100 and a field from 80 to 180, these lie at
                // 130 and 90. The note about the click is added only if the list knows the field
                // at neither.
                if (at.intersects(on_screen(f)) && !list->COVEREDFIELDAT(on_screen(f).center()) &&
                    !list->COVEREDFIELDAT(at.intersected(on_screen(f)).center()))
                    covered += (covered.empty() ? "" : ", ") + control_name(f) + " (its click taken)";
                else if (at.intersects(on_screen(f)))
                    covered += (covered.empty() ? "" : ", ") + control_name(f);
            }
            if (at.intersects(on_screen(field))) covered += (covered.empty() ? "" : ", ") + std::string("its own edit");
            if (!covered.empty())
                out.push_back(Finding{language, name, control_name(field), "search-cover", "the list covers " + covered});
        }
        // The list goes before the next edit is tried, so it does not lie over that edit's own
        // check.
        e->SEARCHHIDE();
        e->TEXTVALUE(before);
        settle();
    }
    // A form that already had unsaved changes is left alone, so that those still count as changes.
    if (guard && form && !changedBefore && form->UNSAVED()) form->TAKESHOWN();
    return tried;
}

// Returns the number of Alt letters found in the window's controls, those used twice included; the
// menu bar's own are not in it.
int check_alt_keys(QWidget* outer, const std::string& name, const std::string& language, std::vector<Finding>& out) {
    // Keeps the first holder of each letter, as emplace does not overwrite. Three controls sharing
    // a letter give two findings, both naming the first.
    std::map<QChar, std::string> holders;
    // A window of the main window's work area shares the Alt keys of the menu bar.
    for (const QChar c : kvgui::menu_bar_letters(outer)) holders.emplace(c, "the menu bar");
    int seen = 0;
    // (A control that is off now keeps its key for when it is on.)
    const auto note = [&](const std::string& control, const QString& text) {
        const QChar letter = kvgui::alt_letter(text);
        // A text without an Alt letter is neither counted nor compared.
        if (letter.isNull()) return;
        ++seen;
        const auto [it, fresh] = holders.emplace(letter, control);
        if (!fresh)
            out.push_back(Finding{language, name, control, "alt-key",
                                  "Alt+" + QString(letter).toStdString() + " is also " + it->second + "'s"});
    };
    for (QWidget* w : outer->findChildren<QWidget*>()) {
        if (!own_visible(w, outer)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            note(control_name(b), b->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label's letter moves the focus to its buddy; without one it leads nowhere and
            // claims no key.
            if (l->buddy()) note(control_name(l), l->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->isCheckable()) note(control_name(g), g->title());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // Every tab has a letter of its own and is reported by its position counted from 0, so
            // the second is tab1.
            for (int i = 0; i < tabs->count(); ++i)
                note(control_name(tabs) + ":tab" + std::to_string(i), tabs->tabText(i));
        }
    }
    return seen;
}

}  // namespace wholeprogram
