/*
 * Runs a window's actions one at a time with a table refusal armed, and judges each by comparing
 * what was there before with what is there after. walk() gathers the actions and gives each to
 * run() as a callable; run() takes a snapshot of the widgets and a digest of the table files, arms
 * tableRefusalSeam, performs the action, disarms the seam and reports the differences. An action
 * may block in a dialog's own event loop, so the owner's timer has to keep polling busy() and
 * close what opens. Widgets can vanish during any action, hence the QPointer guards tested between
 * steps.
 */
#include "refusal_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/gui/buttons.h"
#include "platform/tables/dbf_error.h"
#include "util/folders.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "window_checks.h"

namespace wholeprogram {

namespace {

// Three rounds, because handling one event may queue work for the next.
void settle() {
    for (int n = 0; n < 3; ++n) QApplication::processEvents();
}

// Digest of the names and contents of the .DU2 files under the folder, in either letter case. The
// name goes in too, so a renamed, added or removed file changes the result even when no content
// does.
QByteArray books_digest(const std::string& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(QString::fromStdString(folder), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".DU2"), Qt::CaseInsensitive)) files << f;
    }
    // A directory iterator promises no order; unsorted, two digests of the same files could
    // differ.
    files.sort();
    for (const QString& f : files) {
        QFile file(f);
        hash.addData(f.toUtf8());
        if (file.open(QIODevice::ReadOnly)) hash.addData(&file);
    }
    return hash.result();
}

// What a clerk sees of the window, widget by widget: shown, enabled, its text, check,
// choice, page, and a list's or grid's rows and current cell.
using State = std::map<std::string, std::string>;

// Keys are control name, class and a running number, so two unnamed labels with the same key
// become #0 and #1 and neither overwrites the other. The numbers follow child order, which keeps
// them comparable between two snapshots of one window.
State state_of(QWidget* outer) {
    State s;
    std::map<std::string, int> seen;
    QList<QWidget*> widgets = outer->findChildren<QWidget*>();
    widgets.prepend(outer);
    for (QWidget* w : widgets) {
        // A dialog or drop-down parented to this window is found among its children but is a
        // window of its own, and is left out.
        if (w->window() != outer->window() || qobject_cast<QMenu*>(w)) continue;
        std::string key = control_name(w) + "/" + w->metaObject()->className();
        key += "#" + std::to_string(seen[key]++);
        // isHidden() tells the widget's own state, so a control is not marked hidden merely
        // because its parent is.
        std::string v = std::string(w->isHidden() ? "hidden " : "") + (w->isEnabled() ? "" : "disabled ");
        if (auto* e = qobject_cast<QLineEdit*>(w)) v += "text=" + e->text().toStdString();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            v += "text=" + b->text().toStdString() + (b->isCheckable() ? (b->isChecked() ? " on" : " off") : "");
        else if (auto* c = qobject_cast<QComboBox*>(w))
            v += "choice=" + std::to_string(c->currentIndex()) + "/" + std::to_string(c->count()) + " " +
                 c->currentText().toStdString();
        else if (auto* l = qobject_cast<QLabel*>(w)) v += "text=" + l->text().toStdString();
        else if (auto* t = qobject_cast<QTabWidget*>(w)) v += "page=" + std::to_string(t->currentIndex());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) v += "text=" + p->toPlainText().toStdString();
        else if (auto* x = qobject_cast<QTextEdit*>(w)) v += "text=" + x->toPlainText().toStdString();
        else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* m = view->model();
            const QModelIndex root = view->rootIndex();
            QCryptographicHash h(QCryptographicHash::Sha1);
            const int rows = m->rowCount(root), cols = m->columnCount(root);
            // The cell texts are hashed for the first 400 rows at most, to bound the work; beyond
            // that only the row count tells. The tab after each cell keeps "ab","c" apart from
            // "a","bc".
            for (int r = 0; r < std::min(rows, 400); ++r)
                for (int c = 0; c < cols; ++c) h.addData(m->index(r, c, root).data().toString().toUtf8() + '\t');
            const QModelIndex cur = view->currentIndex();
            v += "rows=" + std::to_string(rows) + " cols=" + std::to_string(cols) + " at=" +
                 std::to_string(cur.isValid() ? cur.row() : -1) + "," + std::to_string(cur.isValid() ? cur.column() : -1) +
                 " " + h.result().toHex().left(12).toStdString();
        }
        s[key] = v;
    }
    return s;
}

// Empty when the snapshots agree. At most three entries are written, changed or gone widgets
// before new ones: with two changed and two new, both changed and the first new one are named.
std::string difference(const State& before, const State& after) {
    std::string out;
    int n = 0;
    for (const auto& [key, was] : before) {
        auto it = after.find(key);
        if (it != after.end() && it->second == was) continue;
        if (++n > 3) break;
        out += (out.empty() ? "" : "; ") + key + ": " + was + " -> " + (it == after.end() ? "(gone)" : it->second);
    }
    for (const auto& [key, now] : after)
        if (!before.count(key) && ++n <= 3) out += (out.empty() ? "" : "; ") + key + ": (new) " + now;
    return out;
}

// The buttons that close their window, leave the program or reach beyond it (help,
// mail, a scanner, a backup written to or restored from a file the clerk picks): run
// by the walk's close, or not at all.
bool skipped_button(const CONTROL* c, const QAbstractButton* b) {
    static const std::set<std::string> classes = {"_BUTTONCLOSE", "_PBCLOSE1", "_PBCANCEL1", "_PBBACK1",
                                                  "_BUTTONHELP", "_PBHELP2", "_PBBACKUP1", "_PBRESTORE1",
                                                  "_PBSEND1", "_PBSENDEMAIL1", "_PBSCAN1"};
    static const std::set<QString> captions = {"Tutup", "Close", "Batal", "Cancel", "Keluar", "Exit", "Kembali",
                                               "Back", "Bantuan", "Help", "Bantuan (F1)", "Help (F1)"};
    if (classes.count(c->CLASSNAME())) return true;
    const std::string& name = c->NAMESYM();
    if (name == "BUTTONTUTUP" || name == "BUTTONKELUAR" || name == "BUTTONBATAL" || name == "BUTTONCANCEL" ||
        name == "BUTTONBACKUP" || name == "BUTTONRESTORE")
        return true;
    // The whole caption must match once the Alt marker and outer blanks are gone: "&Close" is
    // skipped, while a longer caption beginning with Close is not.
    return captions.count(b->text().remove(QLatin1Char('&')).trimmed()) > 0;
}

// The window's own list or grid (the first one shown).
QAbstractItemView* list_of(QWidget* outer) {
    // The window test passes over a combo box's drop-down list, which lives in a popup window of
    // its own.
    for (QAbstractItemView* v : outer->findChildren<QAbstractItemView*>())
        if (v->isVisible() && v->isEnabled() && v->window() == outer->window() && control_of(v) && v->model())
            return v;
    return nullptr;
}

// activateWindow() only asks the window system; setActiveWindow() makes Qt treat the window as
// active at once, so that the focus set next takes effect.
void activate(QWidget* outer) {
    outer->window()->activateWindow();
    QApplication::setActiveWindow(outer->window());
}

}  // namespace

// The recorder is kept by reference and must outlive the walk. The data folder serves only while
// RET_DIR_DB() is empty.
RefusalWalk::RefusalWalk(kv::MsgBoxRecorder& rec, std::string dataFolder, bool english, Report report)
    : rec_(rec), dataFolder_(std::move(dataFolder)), english_(english), report_(std::move(report)) {}

void RefusalWalk::run(QWidget* outer, const std::string& window, const std::string& action,
                      const std::function<void()>& act) {
    QPointer<QWidget> guard(outer);
    // A reference into a std::map stays valid when entries for other windows are added during the
    // action.
    Counts& counts = reached_[window];
    // Settled before the action, so both digests read the same folder even if the action changes
    // RET_DIR_DB().
    const std::string tables = RET_DIR_DB().empty() ? dataFolder_ : native_path(RET_DIR_DB());
    settle();
    if (!guard || !outer->isVisible()) return;
    const State before = state_of(outer);
    const QByteArray books = books_digest(tables);
    const size_t boxes = rec_.boxes.size();
    ++counts.actions;
    // Set before the action starts: the owner's timer reads it to tell the action's dialogs from
    // the walked window, and without it a modal dialog would keep act() from returning.
    busy_ = true;
    // A question the action asks before the tables refused it is declined: an action
    // that reaches no table does nothing that later windows would meet (a deletion).
    // Asked after the refusal (try again?), it gets its default answer.
    rec_.decide = [](const kv::BoxRequest& r) -> std::optional<int> {
        if (r.kind == kv::BoxKind::Question && tableRefusalSeam.load() > 0) return mb::IDNO;
        return std::nullopt;
    };
    // The seam is both switch and answer: still 1 after the action means no table was reached, 0
    // or less means the refusal was used up.
    tableRefusalSeam = 1;
    act();
    rec_.decide = nullptr;
    const bool reached = tableRefusalSeam.load() <= 0;
    // Disarmed before events run again; a refusal left over from an action that reached no table
    // would otherwise strike unrelated work.
    tableRefusalSeam = 0;
    busy_ = false;
    settle();
    std::vector<std::string> errors;
    // (A question naming the refusal, "try again?", is its answer too.)
    for (size_t b = boxes; b < rec_.boxes.size(); ++b) errors.push_back(rec_.boxes[b].text);
    // The texts are copied by now. The boxes are taken out of the recorder, reached or not, so
    // that the session does not also count them against the menu command.
    if (rec_.boxes.size() > boxes) rec_.boxes.erase(rec_.boxes.begin() + static_cast<std::ptrdiff_t>(boxes), rec_.boxes.end());
    if (!reached) {
        ++counts.untouched;
        return;
    }
    ++counts.refused;
    // Every box counts, questions included, and none at all is a finding too. Two boxes A and B
    // read "2 boxes: A | B". The language is checked only when there is exactly one.
    if (errors.size() != 1) {
        std::string said;
        for (const std::string& e : errors) said += (said.empty() ? "" : " | ") + e.substr(0, 120);
        report_(window, action, "refusal-boxes", std::to_string(errors.size()) + " boxes: " + said);
    } else if (const std::string words = other_language_words(errors.front(), english_); !words.empty()) {
        report_(window, action, "refusal-language", "\"" + errors.front().substr(0, 160) + "\" (" + words + ")");
    }
    // Tested before state_of(), which must not touch a deleted window. The books are compared in
    // either case.
    if (!guard || !outer->isVisible()) {
        report_(window, action, "refusal-closed", "the window closed on the refusal");
    } else if (const std::string diff = difference(before, state_of(outer)); !diff.empty()) {
        report_(window, action, "refusal-window", diff);
    }
    if (books_digest(tables) != books) report_(window, action, "refusal-books", "the tables changed");
}

void RefusalWalk::walk(QWidget* outer, const std::string& window) {
    if (reached_.count(window)) return;
    // Entered before the first action, so that the same window class met again meanwhile is not
    // walked twice, and a window without actions still appears in the counts.
    reached_[window];
    QPointer<QWidget> guard(outer);
    ++walking_;
    // Lowers the count on each of the early returns below. It is a counter rather than a flag so
    // that walks may nest.
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{walking_};
    // Each push button, by Enter on it.
    std::vector<QPointer<QAbstractButton>> buttons;
    // The buttons are collected before the first is pressed, since an action may create or delete
    // widgets; the weak pointers show which are left.
    for (QAbstractButton* b : outer->findChildren<QAbstractButton*>()) {
        const CONTROL* c = control_of(b);
        if (!c || c->qwidget() != b || !dynamic_cast<const PUSHBUTTON*>(c) || b->window() != outer->window()) continue;
        if (!b->isVisible() || !b->isEnabled() || skipped_button(c, b)) continue;
        buttons.emplace_back(b);
    }
    for (const QPointer<QAbstractButton>& b : buttons) {
        if (!guard || !outer->isVisible()) return;
        // An earlier action may have hidden or disabled a button that was usable when collected.
        if (!b || !b->isVisible() || !b->isEnabled()) continue;
        run(outer, window, control_name(b), [&] {
            activate(outer);
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Return);
        });
    }
    // The keys of its list or grid.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Insert, Qt::Key_Delete}) {
        if (!guard || !outer->isVisible()) return;
        // Looked up anew for each key, as the action before may have replaced the view.
        QPointer<QAbstractItemView> v = list_of(outer);
        if (!v) break;
        const char* name = key == Qt::Key_Return ? "Return" : key == Qt::Key_Insert ? "Insert" : "Delete";
        run(outer, window, control_name(v) + ":" + name, [&] {
            activate(outer);
            v->setFocus(Qt::OtherFocusReason);
            // Return and Delete need a current row; an empty list gets the key as it is.
            if (!v->currentIndex().isValid() && v->model()->rowCount(v->rootIndex()) > 0)
                v->setCurrentIndex(v->model()->index(0, 0, v->rootIndex()));
            QTest::keyClick(v, key);
        });
    }
    // Each item of that list's pop-up menu (by the menu key), the tables refusing from
    // the item chosen on.
    for (int item = 0; item < 12; ++item) {
        if (!guard || !outer->isVisible()) return;
        QPointer<QAbstractItemView> v = list_of(outer);
        if (!v) break;
        // What the pick inside the menu's loop found; a pick that comes after the menu
        // key brought no menu does nothing.
        struct Pick {
            bool live = true, opened = false;
            std::string picked;
        };
        // Shared with the timer's callback, which may run after open_menu has returned and this
        // round's locals are gone.
        auto pick = std::make_shared<Pick>();
        const auto open_menu = [&] {
            activate(outer);
            v->setFocus(Qt::OtherFocusReason);
            const QRect at = v->currentIndex().isValid() ? v->visualRect(v->currentIndex()) : v->viewport()->rect();
            // Queued before the menu key is sent, because a menu run with its own event loop holds
            // sendEvent() until it closes; the callback fires inside that loop.
            QTimer::singleShot(0, [pick, item] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!pick->live || !menu) return;
                pick->opened = true;
                int n = 0;
                QAction* chosen = nullptr;
                // Separators, disabled items and sub-menus take no number. In a menu of Add, a
                // separator, a disabled Edit and Delete, item 0 is Add, item 1 is Delete, and item
                // 2 finds nothing and closes the menu.
                for (QAction* a : menu->actions()) {
                    if (a->isSeparator() || !a->isEnabled() || a->menu()) continue;
                    if (n++ == item) chosen = a;
                }
                if (!chosen) {
                    menu->close();
                    return;
                }
                pick->picked = chosen->text().remove(QLatin1Char('&')).toStdString();
                menu->setActiveAction(chosen);
                // The tables refuse from the item chosen on: opening the menu is not the
                // action.
                tableRefusalSeam = 1;
                QTest::keyClick(menu, Qt::Key_Return);
            });
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at.center(), v->viewport()->mapToGlobal(at.center()));
            QApplication::sendEvent(v->viewport(), &menuKey);
            pick->live = false;
        };
        run(outer, window, control_name(v) + ":menu " + std::to_string(item + 1), [&] {
            // Takes back the arming run() has just done, so that table reads made while building
            // the menu are not refused.
            tableRefusalSeam = 0;
            open_menu();
            // No item chosen: nothing ran (counted as reaching no table).
            if (pick->picked.empty()) tableRefusalSeam = 1;
        });
        // The first number without an item ends the loop. That last try went through run(), so it
        // is counted as an action that reached no table.
        if (!pick->opened || pick->picked.empty()) break;
    }
    // The save key of a form.
    if (guard && outer->isVisible())
        run(outer, window, "F12", [&] {
            // The key goes to the focused field if it lies inside this window, otherwise to the
            // window itself.
            activate(outer);
            QWidget* f = QApplication::focusWidget();
            QTest::keyClick(f && outer->isAncestorOf(f) ? f : outer, Qt::Key_F12);
        });
}

RefusalWalk::Counts RefusalWalk::total() const {
    Counts t;
    for (const auto& [w, c] : reached_) {
        t.actions += c.actions;
        t.refused += c.refused;
        t.untouched += c.untouched;
    }
    return t;
}

void RefusalWalk::print(std::ostream& out, const std::string& language) const {
    const Counts t = total();
    out << "[" << language << "] refusal walk: " << reached_.size() << " windows, " << t.actions << " actions, "
        << t.refused << " refused by the tables, " << t.untouched << " reached no table\n";
    // Windows come in name order, those without any action showing zeros.
    for (const auto& [w, c] : reached_)
        out << "  " << w << ": " << c.actions << " actions, " << c.refused << " refused, " << c.untouched
            << " no table\n";
}

}  // namespace wholeprogram
