// The whole program as a user meets it: the real start with its shell, the start
// dialog's language changed to the other one and back (the main window's menu bar and
// background follow at once), the sample data set, the login with its forced password
// change, a journal in US dollars typed from
// the keyboard in the journal entry (F7, then Enter on its "Tambah"), then every
// command of the main menu that opens a window, in an Indonesian and in an English session
// (the first report list's print dialog with its options and its printer's properties
// among them), and the forms each list opens (Insert in the list, Enter on its Koreksi with
// a row chosen; each kind of a pop-up of kinds). Every window is
// looked at (designed size inside the work area, texts that fit their controls,
// captions of the session's language), its picture saved under the build folder, and
// closed; then the user logs off, logs in again and leaves the program. A message box
// is a finding, but for the few refusals the sample's month asks for by design.
//
// Findings already known are listed in known_findings.txt beside this file (one a
// line: language, window, control, kind). The test fails on a finding not listed, and
// on a listed one that no longer occurs, so that the list only shrinks. The findings
// of a run are written to <build>/wholeprogram/findings-<language>.txt in the list's
// form.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include "app/appstart.h"
#include "app/datafolder.h"
#include "app/newdata.h"
#include "app/windatabaru.h"
#include "app/winsistemkonfigurasi.h"
#include "ledger/accounts/winperkiraan.h"
#include "app/sampledata.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "app/users/winlogin.h"
#include "app/winpilihdatafolder.h"
#include "db/settings/dbkontro.h"
#include "gui/button/checkbox.h"
#include "gui/button/presets.h"
#include "gui/button/tabcontrol.h"
#include "gui/edit/singlelineedit.h"
#include "gui/button/pushbutton.h"
#include "gui/list/domain_combos.h"
#include "ledger/period/winproseslaporan.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/journal/winjurnalentrie.h"
#include "gui/journalgrid/journal_grid.h"
#include "db/access/workareas.h"
#include "entry_walk.h"
#include "refusal_walk.h"
#include "form_rules.h"
#include "window_checks.h"
#include "platform/gui/alt_keys.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/buttons.h"
#include "platform/gui/edits.h"
#include "platform/gui/window.h"
#include "program.h"
#include "reports/winlaporan.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/registry.h"
#include "util/system.h"

using wholeprogram::Finding;

namespace {

// Main-menu commands the test does not run, and why.
const std::map<std::string, const char*>& skipped_commands() {
    static const std::map<std::string, const char*> skipped = {
        {"MENU_LOGOFF", "run at the end"},
        {"MENU_EXIT", "run at the end"},
        {"SISTEMSETUP_MASUKTAHUNSEBELUM", "switches the books to another year"},
        {"SISTEMSETUP_MASUKTAHUNBARU", "closes the year"},
        {"HELP_BANTUAN", "opens the desktop's help viewer"},
        {"HELP_WEBSITE", "opens the desktop's web browser"},
        {"HELP_DOWNLOADUPDATE", "downloads from the internet"},
        {"HELP_DOWNLOADTEAMVIEWER", "downloads from the internet"},
        {"HELP_CHECKUPDATE", "asks the internet"},
        {"APLIKASI_RP3GAJIAN", "starts the external report designer"},
        {"APLIKASI_RP3LAPORANBULAN", "starts the external report designer"},
        {"APLIKASI_CREATEINDEXES", "rebuilds every index (no window of its own)"},
        {"JURNAL_LAPORAN", "a sub-menu; its key F9 and its pop-up are run at the end"},
    };
    return skipped;
}

// Refusals the program must show in the sample's state (November 2026 active): the
// command, and its error box's text in Indonesian and in English. Any other box is a
// finding; a refusal listed here that does not come is a failure.
struct ExpectedRefusal {
    const char* command;
    const char* indonesian;
    const char* english;
};
const std::vector<ExpectedRefusal>& expected_refusals() {
    static const std::vector<ExpectedRefusal> refusals = {
        // The twelve-month comparison needs the books on December.
        {"JURNAL_LAPORAN12BULAN", "Maaf, setidaknya bulan Desember !", "Sorry, at least on December !"},
    };
    return refusals;
}

// Windows with a "Tambah" whose forms are not opened from them, and why.
const std::map<std::string, const char*>& lists_without_forms() {
    static const std::map<std::string, const char*> lists = {
        {"WINSISTEMKONFIGURASI", "its Tambah adds a row to a grid of its pages"},
        {"WINSSLIST", "its Tambah adds a rate row to its grid (the walk leaves the month's rates as they are)"},
        {"WINPROFITCOSTCENTRE", "its Tambah adds a centre row to its grid"},
        {"WINTHR", "its Tambah opens the employee pick list, a window of its own looked at as every window"},
    };
    return lists;
}

// Lists whose grid pop-up opens forms the buttons do not (an asset's account group).
const std::set<std::string>& lists_with_form_menus() {
    static const std::set<std::string> lists = {"WINAKTIVATETAP"};
    return lists;
}

bool is_period_switch(const std::string& name) { return name.rfind("SISTEMSETUP_MASUK", 0) == 0; }

QAction* menu_action(QMenuBar* bar, int id) {
    std::function<QAction*(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* found = walk(a->menu()->actions())) return found;
            } else if (a->data().toInt() == id) {
                return a;
            }
        }
        return nullptr;
    };
    return bar ? walk(bar->actions()) : nullptr;
}

std::string safe_name(std::string s) {
    for (char& c : s)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    return s;
}

// The session: drives the program from a timer, as a user at the keyboard would,
// while the program's own event loops run.
class Session : public QObject {
public:
    Session(bool english, std::string pictures, kv::MsgBoxRecorder& rec, std::string dataFolder = {})
        : entries(rec, dataFolder,
                  [this](const std::string& window, const std::string& control, const std::string& kind,
                         std::string detail) { finding(window, control, kind, std::move(detail)); }),
          refusals(rec, std::move(dataFolder), english,
                   [this](const std::string& window, const std::string& control, const std::string& kind,
                          std::string detail) { finding(window, control, kind, std::move(detail)); }),
          english_(english), lang_(english ? "en" : "id"), pictures_(std::move(pictures)), rec_(rec) {
        QDir().mkpath(QString::fromStdString(pictures_));
        connect(&tick_, &QTimer::timeout, this, [this] { step(); });
        tick_.start(10);
        clock_.start();
    }

    std::vector<Finding> findings;
    // Every edit and number or date cell of the windows, fed its kind's bad values.
    wholeprogram::EntryWalk entries;
    // Every action of the windows, run once while the tables refuse, in each session
    // (the one box of a refusal speaks the session's language).
    wholeprogram::RefusalWalk refusals;
    bool refusalWalkOn() const { return true; }
    std::set<std::string> refusalsSeen;  // commands of expected_refusals() that refused as they must
    std::vector<std::string> log;  // what was opened, in order
    std::vector<std::string> problems;
    bool loggedIn = false;
    bool relogged = false;
    // The windows each rule was tried on, by the rule's finding kind.
    std::map<std::string, std::set<std::string>> rulesTried;
    // The forms each list opened, by the list and the way ("WINKARYAWAN Insert").
    std::map<std::string, std::set<std::string>> formsFromLists;
    bool exited = false;
    int commandsRun = 0;
    bool exitChosen() const { return phase_ == Phase::Exit || exited; }
    bool wizardWalked() const { return wizardWalked_; }
    bool configSaved() const { return configSaved_; }

private:
    enum class Phase { Start, Journal, Commands, LogOff, Exit, Done };

    STARTSHELLWINDOW* shell() const { return SHELLWINDOWGET(); }

    void problem(const std::string& what) {
        problems.push_back(what);
        std::cerr << "[" << lang_ << "] " << what << "\n";
    }

    void finding(const std::string& window, const std::string& control, const std::string& kind,
                 std::string detail) {
        for (char& c : detail)
            if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        findings.push_back(Finding{lang_, window, control, kind, detail});
    }

    // ---- looking at a window

    void shoot(QWidget* w, const std::string& what) {
        ++shots_;
        char prefix[16];
        snprintf(prefix, sizeof prefix, "%03d_", shots_);
        const QString file = QString::fromStdString(pictures_ + "/" + prefix + safe_name(what) + ".png");
        w->grab().save(file);
    }

    // Designed size and place: `outer` is what the user sees (the sub-window in the
    // work area, or the dialog), `win` the program's window in it.
    void check_place(WINDOW* win, QWidget* outer, const std::string& name) {
        if (!outer->isVisible()) {
            finding(name, "-", "hidden", "the window is not visible");
            return;
        }
        QWidget* inner = win ? win->qwidget() : outer;
        const QSize designed = inner ? inner->property("kvDesignedSize").toSize() : QSize();
        if (designed.isValid() && inner &&
            (inner->width() + 1 < designed.width() || inner->height() + 1 < designed.height()))
            finding(name, "-", "size",
                    "opens at " + std::to_string(inner->width()) + "x" + std::to_string(inner->height()) +
                        ", designed " + std::to_string(designed.width()) + "x" + std::to_string(designed.height()));
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) {
            if (sub->isMinimized() || sub->isShaded())
                finding(name, "-", "size", "opens minimized or shaded");
            const QRect area = sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect();
            if (area.isValid() && !area.contains(sub->geometry()))
                finding(name, "-", "outside", "at " + rect_text(sub->geometry()) + " in the work area " + rect_text(area));
        } else {
            const QRect screen = outer->screen() ? outer->screen()->availableGeometry() : QRect();
            if (screen.isValid() && !screen.contains(outer->frameGeometry()))
                finding(name, "-", "outside", "at " + rect_text(outer->frameGeometry()) + " on the screen " + rect_text(screen));
        }
    }

    static std::string rect_text(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    }

    void look_at(QWidget* outer, const std::string& context) {
        WINDOW* win = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) win = WINDOW::from_widget(sub->widget());
        else win = wholeprogram::program_window(outer);
        const std::string name = win ? win->CLASSNAME() : std::string(outer->metaObject()->className());
        log.push_back(context + " -> " + name);
        check_place(win, outer, name);
        if (win) check_first_key(outer, name);
        std::vector<Finding> texts;
        wholeprogram::inspect_texts(outer, lang_, english_, texts);
        findings.insert(findings.end(), texts.begin(), texts.end());
        shoot(outer, context + "_" + name);
        look_at_other_pages(outer, context + "_" + name);
        check_tab_keys(outer);
        if (win && !secondPass_) check_window_rules(outer, name);
    }

    // The rules of form_rules.h: the Alt keys of each window apart; a changed form asks
    // by every way it closes.
    void check_window_rules(QWidget* outer, const std::string& name) {
        QPointer<QWidget> guard(outer);
        wholeprogram::check_alt_keys(outer, name, lang_, findings);
        rulesTried["alt-key"].insert(name);
        if (!loggedIn || !guard) return;
        if (wholeprogram::check_search_lists(outer, name, lang_, findings) > 0) rulesTried["search-cover"].insert(name);
        if (!guard || !outer->isVisible()) return;
        const std::vector<std::string> ways = wholeprogram::check_close_asks(outer, name, lang_, rec_, findings);
        for (const std::string& way : ways) rulesTried["close-asks " + way].insert(name);
    }

    // ---- the rules every window keeps

    static bool takes_typing(const QWidget* w) {
        for (const QWidget* x = w; x; x = x->parentWidget()) {
            if (auto* le = qobject_cast<const QLineEdit*>(x)) return !le->isReadOnly();
            if (qobject_cast<const QAbstractItemView*>(x) || qobject_cast<const QComboBox*>(x) ||
                qobject_cast<const QAbstractSpinBox*>(x) || qobject_cast<const QTextEdit*>(x) ||
                qobject_cast<const QPlainTextEdit*>(x))
                return true;
            if (x->isWindow()) break;
        }
        return false;
    }

    // Windows that give their first key to a button of their own: the start dialog
    // puts it on Buka Data, as its definition says, so that Enter opens a data set (its
    // only field is the language box, where a typed letter would switch the language).
    static bool first_key_on_its_own_button(const std::string& window, const std::string& control) {
        static const std::set<std::pair<std::string, std::string>> own = {{"WINPILIHDATAFOLDER", "BUTTONBUKADATA"}};
        return own.count({window, control}) > 0;
    }

    // The first key typed after opening lands in a field or grid of the window, when
    // it has one (or on the button the window names for it).
    void check_first_key(QWidget* outer, const std::string& name) {
        bool hasField = false;
        for (QWidget* w : outer->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && takes_typing(w)) {
                hasField = true;
                break;
            }
        if (!hasField) return;
        QWidget* f = QApplication::focusWidget();
        if (!f || !outer->isAncestorOf(f)) f = outer->focusWidget();
        rulesTried["first-key"].insert(name);
        if (f && outer->isAncestorOf(f) && takes_typing(f)) return;
        if (f && outer->isAncestorOf(f) && first_key_on_its_own_button(name, wholeprogram::control_name(f))) return;
        finding(name, f ? wholeprogram::control_name(f) : "-", "first-key",
                std::string("the first key after opening goes to ") +
                    (!f ? "nothing" : outer->isAncestorOf(f) ? f->metaObject()->className() : "another window"));
    }

    // The program's edits of a window, in their order on it.
    static std::vector<_SINGLELINEEDIT*> open_edits(QWidget* outer) {
        std::vector<_SINGLELINEEDIT*> out;
        for (QLineEdit* le : outer->findChildren<QLineEdit*>()) {
            if (!le->isVisible() || !le->isEnabled() || le->isReadOnly()) continue;
            auto* e = dynamic_cast<_SINGLELINEEDIT*>(const_cast<CONTROL*>(wholeprogram::control_of(le)));
            if (e && e->line_edit() == le && !e->READONLY() &&
                std::find(out.begin(), out.end(), e) == out.end())
                out.push_back(e);
        }
        return out;
    }

    // A rate pasted beyond its range and an impossible date typed are refused with a
    // message when the field is left, and the value held before stays; Esc on a form
    // changed by typing asks before it closes (a form with Save off need not). The
    // window is left as it was found; the boxes these bring are not the command's.
    void check_edit_rules(QWidget* outer, const std::string& name) {
        QPointer<QWidget> guard(outer);
        const std::vector<_SINGLELINEEDIT*> edits = open_edits(outer);
        const auto leave = [](_SINGLELINEEDIT* e) {
            e->line_edit()->clearFocus();
            for (int n = 0; n < 3; ++n) QApplication::processEvents();
        };
        const auto enter = [&](_SINGLELINEEDIT* e) {
            outer->window()->activateWindow();
            QApplication::setActiveWindow(outer->window());
            e->line_edit()->setFocus(Qt::OtherFocusReason);
            e->line_edit()->selectAll();
        };
        const auto refused = [&](_SINGLELINEEDIT* e, const char* what, const std::function<void()>& bring) {
            rulesTried[what].insert(name);
            const sle::SleValue before = e->VALUE();
            const size_t boxes = rec_.boxes.size();
            enter(e);
            bring();
            leave(e);
            if (!guard) return;
            const bool said = rec_.boxes.size() > boxes;
            const bool kept = e->VALUE() == before;
            rec_.boxes.erase(rec_.boxes.begin() + static_cast<std::ptrdiff_t>(boxes), rec_.boxes.end());
            if (!said || !kept)
                finding(name, wholeprogram::control_name(e->line_edit()), what,
                        std::string(said ? "" : "no message") + (said || kept ? "" : ", ") +
                            (kept ? "" : "the value became " + e->TEXTVALUE()));
            if (!kept) e->VALUE(before);
            for (int n = 0; n < 3; ++n) QApplication::processEvents();
        };
        for (_SINGLELINEEDIT* e : edits) {
            const auto& range = e->SLERANGE();
            if (!range || !range->second.is_number() ||
                range->second.number() > rt::Decimal(100))
                continue;
            refused(e, "paste-range", [&] {
                QApplication::clipboard()->setText(QStringLiteral("150"));
                QTest::keyClick(e->line_edit(), Qt::Key_V, Qt::ControlModifier);
            });
            break;
        }
        if (!guard) return;
        for (_SINGLELINEEDIT* e : open_edits(outer)) {
            if (!e->VALUE().is_date()) continue;
            refused(e, "impossible-date", [&] {
                e->SELECTFULL();
                QTest::keyClicks(e->line_edit(), QStringLiteral("31022026"));
            });
            break;
        }
        if (!guard) return;
        // Esc on a changed form: only a window with Save on is a form that asks.
        bool saveOn = false;
        for (QAbstractButton* b : outer->findChildren<QAbstractButton*>()) {
            const QString t = b->text().remove(u'&').trimmed();
            // (A save button may show only its picture.)
            if (b->isVisible() && b->isEnabled() &&
                (t.startsWith(QStringLiteral("Simpan")) || t.startsWith(QStringLiteral("Save")) ||
                 dynamic_cast<const _PBSAVE1*>(wholeprogram::control_of(b))))
                saveOn = true;
        }
        if (!saveOn) return;
        // A text field of the program's: a typed one, else a plain one.
        SINGLELINEEDIT* text = nullptr;
        for (_SINGLELINEEDIT* e : open_edits(outer))
            if (e->VALUE().is_text() && !e->SLERANGE()) {
                text = e;
                break;
            }
        if (!text)
            for (QLineEdit* le : outer->findChildren<QLineEdit*>()) {
                auto* e = dynamic_cast<SINGLELINEEDIT*>(const_cast<CONTROL*>(wholeprogram::control_of(le)));
                if (e && e->line_edit() == le && le->isVisible() && le->isEnabled() && !le->isReadOnly() &&
                    !dynamic_cast<_SINGLELINEEDIT*>(e) && !le->validator()) {
                    text = e;
                    break;
                }
            }
        if (!text) return;
        rulesTried["esc-unasked"].insert(name);
        const std::string before = text->TEXTVALUE();
        const size_t boxes = rec_.boxes.size();
        outer->window()->activateWindow();
        QApplication::setActiveWindow(outer->window());
        text->line_edit()->setFocus(Qt::OtherFocusReason);
        text->line_edit()->end(false);
        QTest::keyClicks(text->line_edit(), QStringLiteral("Q"));
        bool asked = false;
        // The first Esc may close a list the typing opened.
        for (int i = 0; i < 2 && guard && outer->isVisible() && !asked; ++i) {
            QWidget* f = QApplication::focusWidget();
            QTest::keyClick(f ? f : text->line_edit(), Qt::Key_Escape);
            for (int n = 0; n < 3; ++n) QApplication::processEvents();
            for (size_t b = boxes; b < rec_.boxes.size(); ++b)
                if (rec_.boxes[b].kind == kv::BoxKind::Question) asked = true;
        }
        rec_.boxes.erase(rec_.boxes.begin() + static_cast<std::ptrdiff_t>(std::min(boxes, rec_.boxes.size())),
                         rec_.boxes.end());
        if (!asked)
            finding(name, "-", "esc-unasked",
                    guard && outer->isVisible() ? "Esc on the changed form neither asks nor closes"
                                                : "Esc closes the changed form without asking");
        if (guard && outer->isVisible()) {
            text->TEXTVALUE(before);
            for (int n = 0; n < 3; ++n) QApplication::processEvents();
        }
    }

    // ---- the forms a list opens

    // The program's buttons of a kind on a window, visible and enabled.
    template <class Kind>
    static QAbstractButton* list_button(QWidget* outer) {
        for (QAbstractButton* b : outer->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && b->window() == outer->window())
                if (dynamic_cast<const Kind*>(wholeprogram::control_of(b))) return b;
        return nullptr;
    }

    // The list's grid or list view: the first visible one of the window itself.
    static QAbstractItemView* list_view(QWidget* outer) {
        for (QAbstractItemView* v : outer->findChildren<QAbstractItemView*>())
            if (v->isVisible() && v->isEnabled() && v->window() == outer->window() && wholeprogram::control_of(v) &&
                v->model() && v->model()->rowCount() > 0)
                return v;
        return nullptr;
    }

    // The windows looked at since `before` in the log (each opened from the list and
    // tried there against the rules, as every dialog is).
    std::vector<std::string> opened_since(size_t before) const {
        std::vector<std::string> out;
        for (size_t i = before; i < log.size(); ++i) {
            const size_t arrow = log[i].rfind(" -> ");
            if (arrow != std::string::npos) out.push_back(log[i].substr(arrow + 4));
        }
        return out;
    }

    // A list's forms as a clerk opens them: Insert in the list (else Enter on its
    // "Tambah"), then Enter on "Koreksi" with the first row chosen (else a double click on
    // the row). A pop-up of kinds that comes first is answered with its first item. Each
    // form is handled where every dialog is (looked at, tried against the rules, closed).
    void open_forms_from_list(QWidget* outer, const std::string& list) {
        if (listsOpened_.count(list) || lists_without_forms().count(list)) return;
        QPointer<QWidget> guard(outer);
        QAbstractButton* add = list_button<_BUTTONNEW>(outer);
        QAbstractButton* edit = list_button<_BUTTONEDIT>(outer);
        if (!add && !edit) return;
        listsOpened_.insert(list);
        // The sample's month is protected: the clerk goes on when asked. The boxes the
        // list shows on the way (a record of an earlier month is shown protected) are
        // its answers; an error or a warning stays a finding.
        const size_t boxesAtStart = rec_.boxes.size();
        const std::string protectedAsk[2] = {"Sistem masih dalam mode proteksi, lanjut proses ?",
                                             "System under protection, process anyway ?"};
        for (const std::string& t : protectedAsk) rec_.answer_text(t, mb::IDYES);
        struct Restore {
            std::function<void()> run;
            ~Restore() { run(); }
        } restore{[&] {
            for (const std::string& t : protectedAsk) rec_.forget_answer(t);
            popupKeys_.clear();
            for (size_t b = rec_.boxes.size(); b > boxesAtStart; --b)
                if (rec_.boxes[b - 1].kind == kv::BoxKind::Question || rec_.boxes[b - 1].kind == kv::BoxKind::Info)
                    rec_.boxes.erase(rec_.boxes.begin() + static_cast<std::ptrdiff_t>(b - 1));
        }};
        const auto focus_window = [&] {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
            outer->window()->activateWindow();
            QApplication::setActiveWindow(outer->window());
        };
        const auto note = [&](const std::string& way, size_t before) {
            const std::vector<std::string> forms = opened_since(before);
            for (const std::string& f : forms) {
                formsFromLists[list + " " + way].insert(f);
                rulesTried["list-form"].insert(f);
            }
            return !forms.empty();
        };
        if (add) {
            focus_window();
            popupKeys_ = {Qt::Key_Down, Qt::Key_Return};
            size_t before = log.size();
            if (QAbstractItemView* v = list_view(outer)) {
                v->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(v, Qt::Key_Insert);
            }
            if (guard && !note("Insert", before)) {
                // (A list whose grid takes no Insert: its "Tambah" by Enter.)
                QPointer<QAbstractButton> b(add);
                focus_window();
                popupKeys_ = {Qt::Key_Down, Qt::Key_Return};
                before = log.size();
                if (b) {
                    b->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(b, Qt::Key_Return);
                }
                if (guard && !note("Tambah", before))
                    finding(list, wholeprogram::control_name(add), "list-form", "Insert and Enter on Tambah open no form");
            } else if (guard && popupKeys_.empty()) {
                // Insert brought a pop-up of kinds: each kind's form, from the pop-up's
                // next items, while they open forms.
                for (int item = 2; item <= 20 && guard; ++item) {
                    focus_window();
                    popupKeys_.assign(static_cast<size_t>(item), Qt::Key_Down);
                    popupKeys_.push_back(Qt::Key_Return);
                    before = log.size();
                    const size_t kinds = formsFromLists[list + " Insert"].size();
                    if (QAbstractItemView* v = list_view(outer)) {
                        v->setFocus(Qt::OtherFocusReason);
                        QTest::keyClick(v, Qt::Key_Insert);
                    }
                    // (Down past the last item comes round to the first.)
                    if (!guard || !note("Insert", before) || formsFromLists[list + " Insert"].size() == kinds) break;
                }
            }
            popupKeys_.clear();
            if (guard && list == "WINPERKIRAAN") {
                focus_window();
                open_chart_form_of_group(outer, 4);
            }
        }
        if (!guard) return;
        QAbstractItemView* v = list_view(outer);
        if (!v) return;  // no row to change
        // The first row chosen by a click, as the user chooses it.
        focus_window();
        v->setFocus(Qt::OtherFocusReason);
        const QModelIndex first = v->model()->index(0, 0, v->rootIndex());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(first).center());
        if (!guard) return;
        if (!v->currentIndex().isValid()) v->setCurrentIndex(first);
        const size_t before = log.size();
        if (QPointer<QAbstractButton> b = list_button<_BUTTONEDIT>(outer)) {
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Return);
            if (guard && !note("Koreksi", before))
                finding(list, wholeprogram::control_name(b), "list-form", "Enter on Koreksi with a row chosen opens no form");
        } else {
            const QRect cell = v->visualRect(v->currentIndex());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            if (guard) note("double click", before);
        }
        if (guard) open_forms_by_other_buttons(outer, list, focus_window, note);
    }

    // The list's other buttons that open a form for the chosen row (Duplikat, Reset
    // Password, Saldo Awal), each by Enter, and the items of the grid's own pop-up menu
    // that do (an asset's Ganti Golongan Perkiraan). The reset's question is answered
    // Yes: the temporary-password box it brings is closed without a password, so no
    // user is changed. Each form is closed unsaved, as every dialog is.
    template <class FocusWindow, class Note>
    void open_forms_by_other_buttons(QWidget* outer, const std::string& list, const FocusWindow& focus_window,
                                     const Note& note) {
        QPointer<QWidget> guard(outer);
        const auto choose_first_row = [&]() -> QAbstractItemView* {
            QAbstractItemView* v = list_view(outer);
            if (!v) return nullptr;
            focus_window();
            v->setFocus(Qt::OtherFocusReason);
            const QModelIndex first = v->model()->index(0, 0, v->rootIndex());
            QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(first).center());
            if (guard && !v->currentIndex().isValid()) v->setCurrentIndex(first);
            return guard ? v : nullptr;
        };
        const auto press = [&](QAbstractButton* found, const std::string& way) {
            if (!found) return;
            QPointer<QAbstractButton> b(found);
            if (!choose_first_row() || !b) return;
            // The reset asks about the chosen user by his name, as the row shows it.
            std::vector<std::string> asked;
            if (QAbstractItemView* v = list_view(outer))
                for (int c = 0; c < v->model()->columnCount(v->rootIndex()); ++c) {
                    const std::string cell =
                        v->model()->index(0, c, v->rootIndex()).data().toString().trimmed().toStdString();
                    if (cell.empty()) continue;
                    for (const char* start : {"Reset password untuk user '", "Reset password for user '"})
                        asked.push_back(start + cell + "' ?");
                }
            for (const std::string& t : asked) rec_.answer_text(t, mb::IDYES);
            const size_t before = log.size();
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Return);
            for (const std::string& t : asked) rec_.forget_answer(t);
            if (guard && b && !note(way, before))
                finding(list, wholeprogram::control_name(b), "list-form", "Enter on " + way + " with a row chosen opens no form");
        };
        press(list_button<_BUTTONDUPLICATE>(outer), "Duplikat");
        if (guard) press(list_button<_BUTTONRESETPASSWORD>(outer), "Reset Password");
        if (guard) press(list_button<_BUTTONSALDOAWAL>(outer), "Saldo Awal");
        if (!guard) return;
        // The grid's pop-up menu on the chosen row, by the menu key, in the lists whose
        // pop-up opens forms of its own: its items other than those of the buttons (new,
        // edit, delete), one by one. (Other lists' pop-ups post, copy or print.)
        if (!lists_with_form_menus().count(list)) return;
        const QStringList asButtons = {"Tambah", "Koreksi", "Hapus", "New", "Edit", "Delete"};
        for (int item = 0; item < 12 && guard; ++item) {
            QAbstractItemView* v = choose_first_row();
            if (!v) return;
            popupPick_ = [item, asButtons](QMenu* menu) -> QAction* {
                int n = 0;
                for (QAction* a : menu->actions()) {
                    if (a->isSeparator() || !a->isEnabled() || a->menu()) continue;
                    const QString text = a->text().remove(QLatin1Char('&')).trimmed();
                    if (std::any_of(asButtons.begin(), asButtons.end(),
                                    [&](const QString& b) { return text.startsWith(b); }))
                        continue;
                    if (n++ == item) return a;
                }
                return nullptr;
            };
            popupPicked_.clear();
            const size_t before = log.size();
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, v->visualRect(v->currentIndex()).center(),
                                      v->viewport()->mapToGlobal(v->visualRect(v->currentIndex()).center()));
            QApplication::sendEvent(v->viewport(), &menuKey);
            popupPick_ = nullptr;
            if (popupPicked_.empty()) return;  // no item left (or no pop-up)
            if (guard) note(popupPicked_, before);
        }
    }

    // Every page of a tab control is looked at (and its picture taken), not only the
    // one the window opens on; the window is left on its own page.
    void look_at_other_pages(QWidget* outer, const std::string& what) {
        for (QTabWidget* tabs : outer->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || tabs->count() < 2) continue;
            QPointer<QTabWidget> guard(tabs);
            const int own = tabs->currentIndex();
            for (int i = 0; i < tabs->count() && guard; ++i) {
                if (i == own || !tabs->isTabEnabled(i)) continue;
                tabs->setCurrentIndex(i);
                for (int n = 0; n < 3; ++n) QApplication::processEvents();
                if (!guard || !outer->isVisible()) return;
                std::vector<Finding> texts;
                wholeprogram::inspect_texts(outer, lang_, english_, texts);
                findings.insert(findings.end(), texts.begin(), texts.end());
                shoot(outer, what + "_page" + std::to_string(i + 1));
            }
            if (guard) tabs->setCurrentIndex(own);
        }
    }

    // The tax bracket grid takes entries in the active month's rows only; the sample
    // keeps its brackets in an earlier month. The clerk picks the active month and,
    // while it has none, copies the brackets in force into it (the grid's pop-up item).
    void give_month_brackets(WINSISTEMKONFIGURASI* d) {
        WINSISTEMKONFIGURASI4* page = d->OTPWINSISTEMKONFIGURASI4.get();
        const DBKONTRO* k = dbkontro_current();
        if (!page || !k || !page->ODCBULAN || !page->OBRATES) return;
        const auto pick_month = [&] {
            page->ODCBULAN->VALUE(Value(static_cast<double>(k->WAKTIFBULAN)));
            if (QComboBox* c = page->ODCBULAN->combo()) emit c->activated(c->currentIndex());
            page->SETFILTER();
        };
        pick_month();
        if (page->OBRATES->LASTREC() == 0) {
            page->BROWSERTAMBAHCOPY();
            pick_month();
        }
        if (page->OBRATES->LASTREC() == 0)
            finding("WINSISTEMKONFIGURASI4", "BROWSERTAMBAHCOPY", "entry-walk", "the active month got no tax brackets");
    }

    // The chart opens on a balance-sheet group, whose accounts carry no fiscal
    // correction: a profit-and-loss account's form is opened too, its group chosen in
    // the group list by a click, then Insert.
    void open_chart_form_of_group(QWidget* outer, int group) {
        WINDOW* win = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer)) win = WINDOW::from_widget(sub->widget());
        else win = wholeprogram::program_window(outer);
        auto* chart = dynamic_cast<WINPERKIRAAN*>(win);
        auto* groups = chart && chart->ODCJENIS ? qobject_cast<QListWidget*>(chart->ODCJENIS->qwidget()) : nullptr;
        if (!groups || groups->count() < group) return;
        QPointer<QWidget> guard(outer);
        QListWidgetItem* item = groups->item(group - 1);
        groups->scrollToItem(item);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, groups->visualItemRect(item).center());
        if (!guard || chart->GROUP() != group) {
            finding("WINPERKIRAAN", "JENIS", "entry-walk", "a click on group " + std::to_string(group) + " did not choose it");
            return;
        }
        const size_t before = log.size();
        if (QAbstractItemView* v = list_view(outer)) {
            v->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(v, Qt::Key_Insert);
        }
        if (guard && opened_since(before).empty())
            finding("WINPERKIRAAN", "JENIS", "entry-walk", "Insert in group " + std::to_string(group) + " opened no form");
        // The list goes back to the group it opened on, for what the walk does next.
        if (guard && groups->count() > 0)
            QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                              groups->visualItemRect(groups->item(0)).center());
    }

    // ---- the start: select-data-folder dialog, login, forced change

    void type_into(SINGLELINEEDIT* edit, const std::string& text) {
        QLineEdit* le = edit->line_edit();
        le->setFocus(Qt::OtherFocusReason);
        le->selectAll();
        QTest::keyClicks(le, QString::fromStdString(text));
    }

    // A widget's entries go with it (a later widget may get its address).
    void track(QWidget* w) {
        if (tracked_.insert(w).second)
            connect(w, &QObject::destroyed, this, [this, w] {
                tracked_.erase(w);
                settle_.erase(w);
                handled_.erase(w);
                looked_.erase(w);
                closing_.erase(w);
                before_.erase(w);
                actionModals_.erase(w);
            });
    }

    void handle_modal(QWidget* modal) {
        track(modal);
        WINDOW* win = wholeprogram::program_window(modal);
        const std::string cls = win ? win->CLASSNAME() : std::string(modal->metaObject()->className());
        const bool seen = handled_.count(modal) > 0;
        if (!seen) {
            // Shown for a moment first: its own first events have run.
            if (++settle_[modal] < 3) return;
            handled_[modal] = 0;
            QPointer<QWidget> lookedAt(modal);
            look_at(modal, current_ + (current_.empty() ? "" : "_") + "dialog");
            if (!lookedAt || !lookedAt->isVisible()) return;
            if (win && loggedIn) {
                QPointer<QWidget> g(modal);
                check_edit_rules(modal, cls);
                if (!g || !g->isVisible()) return;
                if (auto* d = dynamic_cast<WINSISTEMKONFIGURASI*>(win)) give_month_brackets(d);
                if (!g || !g->isVisible()) return;
                // (The first journal entry is the one the session types its journal in.)
                if (cls != "WINJURNALENTRIE" || journalTyped_) entries.walk(modal, cls);
                if (!g || !g->isVisible()) return;
            }
            act_on(modal, win, cls);
            return;
        }
        // Still open after the action: closed by force after a while.
        int& waited = handled_[modal];
        ++waited;
        // The data-folder dialog makes the sample data first: a year of months booked
        // and closed.
        // Report processing runs over the whole sample before its report list opens.
        const int patience = cls == "WINPILIHDATAFOLDER" || cls == "WINPROSESLAPORAN" ? 20 : 1;
        if (waited == 150 * patience) {
            problem("the dialog " + cls + " stayed open after " + (current_.empty() ? "the start" : current_));
            modal->close();
        } else if (waited == 300 * patience) {
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            modal->hide();
        }
    }

    void act_on(QWidget* modal, WINDOW* win, const std::string& cls) {
        QPointer<QWidget> guard(modal);
        if (auto* d = dynamic_cast<WINPILIHDATAFOLDER*>(win)) {
            check_start_location(d);
            // The new-data wizard first (looked at on every page, then closed), then
            // the sample data.
            QPointer<QAbstractButton> make = qobject_cast<QAbstractButton*>(d->OCCBUTTONBUATDATA->qwidget());
            QPointer<QAbstractButton> sample = qobject_cast<QAbstractButton*>(d->OCCBUTTONSAMPLEDATA->qwidget());
            QPointer<QComboBox> language = qobject_cast<QComboBox*>(d->ODCBAHASA->qwidget());
            QTimer::singleShot(0, modal, [this, make, sample, language] {
                change_language_and_back(language);
                const size_t before = log.size();
                if (make) make->click();
                bool wizard = false;
                for (size_t i = before; i < log.size(); ++i)
                    if (log[i].find("WINDATABARU") != std::string::npos) wizard = true;
                if (!wizard) problem("the new-data wizard did not open");
                if (sample) sample->click();
            });
            return;
        }
        if (auto* d = dynamic_cast<WINLOGIN*>(win)) {
            // From the keyboard: the name, Enter to the password (the name is looked up
            // on leaving it), the password, Enter; the forced change ticks its box.
            const bool again = loggedIn;
            type_into(d->ODCNAMAUSER, "ADMIN");
            QTest::keyClick(d->ODCNAMAUSER->line_edit(), Qt::Key_Return);
            type_into(d->ODCPASSWORD, again ? newPassword_ : "864");
            QTest::keyClick(d->ODCPASSWORD->line_edit(), Qt::Key_Return);
            if (!again) {
                if (!d->ODCSELECTPASSWORDBARU->CHECKED()) problem("the login asked for no new password");
                type_into(d->ODCPASSWORDBARU, newPassword_);
            }
            auto* ok = qobject_cast<QAbstractButton*>(d->OCCBUTTONOK->qwidget());
            if (!ok || !ok->isEnabled()) {
                problem("the login's OK stayed disabled");
                return;
            }
            press_by_enter(modal, ok, "WINLOGIN");
            if (again) relogged = true;
            return;
        }
        if (auto* d = dynamic_cast<WINCONFIRMNEWPASS*>(win)) {
            type_into(d->PASSWORDBARU, newPassword_);
            // Enter on the retyped password presses nothing; Enter on OK presses it.
            auto* ok = qobject_cast<QAbstractButton*>(d->BUTTONOK_->qwidget());
            press_by_enter(modal, ok, "WINCONFIRMNEWPASS");
            return;
        }
        if (auto* d = dynamic_cast<WINPROSESLAPORAN*>(win); d && !reportsRun_) {
            // The first report processing proposes the active month; Enter on
            // "Proses" runs it and opens the report list, which is looked at.
            reportsRun_ = true;
            if (!d->RBBULAN->PRESSED() || int(d->BULAN1->VALUE().number()) != DBKONTROGET().WAKTIFBULAN)
                finding(cls, "BULAN1", "proposal", "the first report processing does not propose the active month");
            auto* proses = qobject_cast<QAbstractButton*>(d->BUTTONPROSES_->qwidget());
            const size_t before = log.size();
            QTimer::singleShot(0, modal, [this, guard, proses, before, cls] {
                if (!guard || !proses) return;
                proses->setFocus(Qt::TabFocusReason);
                QTest::keyClick(proses, Qt::Key_Return);
                bool listed = false;
                for (size_t i = before; i < log.size(); ++i)
                    if (log[i].find("WINLAPORANGL") != std::string::npos) listed = true;
                if (!listed) finding(cls, "BUTTONPROSES", "keyboard", "Enter on Proses opened no report list");
                if (guard) guard->close();
            });
            return;
        }
        if (auto* d = dynamic_cast<WINJURNALENTRIE*>(win); d && !journalTyped_) {
            journalTyped_ = true;
            QTimer::singleShot(0, modal, [this, guard, d] {
                if (!guard) return;
                type_journal(d);
                if (guard) guard->close();
            });
            return;
        }
        if (auto* d = dynamic_cast<_WINPRINTLAPORAN*>(win); d && !printSetupDone_) {
            printSetupDone_ = true;
            QTimer::singleShot(0, modal, [this, guard, d] {
                if (!guard) return;
                open_print_dialog(d);
                if (guard) guard->close();
            });
            return;
        }
        if (auto* d = dynamic_cast<WINDATABARU*>(win); d && !wizardWalked_) {
            wizardWalked_ = true;
            QTimer::singleShot(0, modal, [this, guard, d] {
                if (!guard) return;
                walk_wizard(d);
                if (guard) guard->close();
            });
            return;
        }
        if (cls == "QPrintDialog") {
            QTimer::singleShot(0, modal, [this, guard] {
                if (!guard) return;
                look_at_print_dialog(guard);
                if (guard) guard->close();
            });
            return;
        }
        if (auto* d = dynamic_cast<WINSISTEMKONFIGURASI*>(win); d && !configSaved_) {
            configSaved_ = true;
            QTimer::singleShot(0, modal, [this, guard, d] {
                if (!guard) return;
                save_configuration_by_key(d);
                if (guard) guard->close();
            });
            return;
        }
        // Any other dialog: looked at, the forms of a list opened from it, its actions
        // run with the tables refusing, and closed.
        QTimer::singleShot(0, modal, [this, guard, cls] {
            if (guard && loggedIn) open_forms_from_list(guard, cls);
            const bool walked = guard && loggedIn && refusalWalkOn();
            if (walked) refusals.walk(guard, cls);
            if (guard) guard->close();
            // (A form the walk's actions changed may ask whether to keep them: it goes
            // unsaved.)
            if (walked && guard && guard->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(guard.data())) d->reject();
                if (guard) guard->hide();
            }
        });
    }

    // ---- the language chosen in the start dialog

    // The main window behind the start dialog speaks the language chosen there: its
    // menu bar (made before the login) and its background (title band, data location,
    // the user box), as painted on the screen. `when` names the moment for findings.
    void check_main_window_language(const std::string& when) {
        QMainWindow* mw = shell() ? shell()->mainwindow() : nullptr;
        if (!mw) {
            problem("no main window behind the start dialog");
            return;
        }
        const bool english = kv::english();
        const auto check = [&](const std::string& control, const std::string& text) {
            std::string words = wholeprogram::other_language_words(text, english);
            if (!words.empty()) finding("STARTSHELLWINDOW", control + ":" + when, "language", "\"" + text + "\" (" + words + ")");
        };
        if (QMenuBar* bar = mw->menuBar())
            for (QAction* top : bar->actions()) check("menubar", top->text().toStdString());
        const MAINSHELLWINDOW::BANNERTEXTS banner = MAINSHELLWINDOW::BANNER();
        for (const std::string& t : {banner.title, banner.location, banner.user, banner.active, banner.today})
            check("background", t);
        // What the screen shows of the work area is what its painting gives now (a
        // background left unpainted keeps the texts of the language before).
        for (int n = 0; n < 3; ++n) QApplication::processEvents();
        QWidget* area = shell()->mdi_area() ? shell()->mdi_area()->viewport() : nullptr;
        if (!area || QGuiApplication::platformName() != QLatin1String("offscreen")) return;
        const QPoint at = area->mapTo(mw, QPoint(0, 0));
        const QImage onScreen =
            mw->screen()->grabWindow(mw->winId(), at.x(), at.y(), area->width(), area->height()).toImage().convertToFormat(
                QImage::Format_RGB32);
        const QImage painted = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ++shots_;
        char prefix[16];
        snprintf(prefix, sizeof prefix, "%03d_", shots_);
        onScreen.save(QString::fromStdString(pictures_ + "/" + prefix + "start_main_window_" + safe_name(when) + ".png"));
        if (onScreen.isNull() || onScreen != painted)
            finding("STARTSHELLWINDOW", "background:" + when, "stale",
                    "the work area on the screen is not what it paints in the language now chosen");
    }

    // The start dialog's language box from the keyboard: to the other language, then
    // back to the session's; the main window is looked at before and after each change.
    void change_language_and_back(QComboBox* box) {
        check_main_window_language(lang_);
        if (!box) {
            problem("the start dialog has no language box");
            return;
        }
        const auto choose = [&](Qt::Key key, const std::string& want) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, key);
            for (int n = 0; n < 3; ++n) QApplication::processEvents();
            if ((kv::english() ? "en" : "id") != want) problem("the language box did not switch to " + want);
            check_main_window_language(lang_ + "-" + want);
        };
        choose(english_ ? Qt::Key_Up : Qt::Key_Down, english_ ? "id" : "en");
        choose(english_ ? Qt::Key_Down : Qt::Key_Up, lang_);
    }

    // ---- the print dialog of a report list

    // The report list's "Setup" by the keyboard, on its first report: the print dialog
    // comes (looked at as every dialog, then with its options and its printer's
    // properties), then the print settings.
    void open_print_dialog(_WINPRINTLAPORAN* list) {
        auto* setup = qobject_cast<QAbstractButton*>(list->OCCBUTTONSETUP->qwidget());
        if (!setup || !setup->isEnabled()) {
            finding(list->CLASSNAME(), "BUTTONSETUP", "disabled", "no report to set the printer up for");
            return;
        }
        const size_t before = log.size();
        setup->setFocus(Qt::TabFocusReason);
        QTest::keyClick(setup, Qt::Key_Return);
        bool seen = false;
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].find("QPrintDialog") != std::string::npos) seen = true;
        if (!seen) finding(list->CLASSNAME(), "BUTTONSETUP", "keyboard", "Enter on Setup opened no print dialog");
    }

    void look_at_print_dialog(QWidget* dialog) {
        QPointer<QWidget> guard(dialog);
        QAbstractButton* options = nullptr;
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) != QDialogButtonBox::AcceptRole && box->buttonRole(b) != QDialogButtonBox::RejectRole)
                    options = b;
        if (options) {
            options->click();
            for (int n = 0; n < 3; ++n) QApplication::processEvents();
            std::vector<Finding> texts;
            wholeprogram::inspect_texts(dialog, lang_, english_, texts);
            findings.insert(findings.end(), texts.begin(), texts.end());
            shoot(dialog, current_ + "_QPrintDialog_options");
        } else {
            problem("the print dialog has no options button");
        }
        // The printer's properties: a dialog of their own, looked at and closed as any.
        auto* properties = guard ? guard->findChild<QAbstractButton*>(QStringLiteral("properties")) : nullptr;
        if (properties && properties->isEnabled()) properties->click();
    }

    // ---- a journal typed as a user types it

    static std::string cell_field(BBROWSERJURNALRINCIAN* g) {
        const grid::Column* c = g->GETOPENCOLUMN(g->CURRENTCOLUMN());
        return c ? c->field : std::string("-");
    }

    // A key (or typed text) to the focused control; the grid's cursor must then stand
    // in `field` of line `row` (no field: anywhere).
    bool journal_key(WINJURNALENTRIE* d, const std::string& step, Qt::Key key, const char* text, const char* field, int row) {
        QWidget* f = QApplication::focusWidget();
        if (!f) f = d->qwidget();
        if (text) QTest::keyClicks(f, QString::fromLatin1(text));
        else QTest::keyClick(f, key);
        for (int n = 0; n < 3; ++n) QApplication::processEvents();
        BBROWSERJURNALRINCIAN* g = d->ODCBBROWSER1;
        if (!field) return true;
        const std::string at = cell_field(g);
        const bool inGrid = QApplication::focusWidget() == g->view();
        if (inGrid && at == field && g->CURRENTROW() == row) return true;
        finding("WINJURNALENTRIE", "BBROWSER1", "keyboard",
                step + ": the cursor is " + (inGrid ? "in " + at + " of line " + std::to_string(g->CURRENTROW()) : "outside the grid") +
                    ", not in " + field + " of line " + std::to_string(row));
        return false;
    }

    // A journal in US dollars, from the keyboard only: the note, Tab to the lines, a
    // rupiah expense account that takes other currencies (its currency chosen by its
    // first letter), the debit, Enter through the line (the month's rate) to the
    // proposed second line, the dollar cash account there; Up and Down between the
    // lines from the currency column; F12 saves.
    void type_journal(WINJURNALENTRIE* d) {
        // The header by Return, in reading order: the day, the note, then the lines.
        QWidget* day = d->ODCTANGGAL->line_edit();
        day->setFocus(Qt::TabFocusReason);
        QTest::keyClick(day, Qt::Key_Return);
        QWidget* note = d->ODCCATATAN->line_edit();
        if (QApplication::focusWidget() != note) {
            finding("WINJURNALENTRIE", "TANGGAL", "keyboard", "Return on the day does not reach the note");
            note->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClicks(note, QStringLiteral("Jasa konsultan luar negeri"));
        bool ok = journal_key(d, "Return from the note", Qt::Key_Return, nullptr, "PERKIR_KD", 1) &&
                  journal_key(d, "the account", Qt::Key_unknown, "61010", nullptr, 0) &&
                  journal_key(d, "Enter after the account", Qt::Key_Return, nullptr, "MAUANG_ID", 1) &&
                  journal_key(d, "the currency", Qt::Key_unknown, "U", nullptr, 0) &&
                  journal_key(d, "Enter after the currency", Qt::Key_Return, nullptr, "DEBET", 1) &&
                  journal_key(d, "the debit", Qt::Key_unknown, "1250", nullptr, 0) &&
                  journal_key(d, "Enter after the debit", Qt::Key_Return, nullptr, "KREDIT", 1) &&
                  journal_key(d, "Enter on the credit", Qt::Key_Return, nullptr, "KURS", 1) &&
                  journal_key(d, "Enter on the rate", Qt::Key_Return, nullptr, "DEBET_3", 1) &&
                  journal_key(d, "Enter on the base debit", Qt::Key_Return, nullptr, "PERKIR_KD", 2) &&
                  journal_key(d, "the second account", Qt::Key_unknown, "11102", nullptr, 0) &&
                  journal_key(d, "Enter after the second account", Qt::Key_Return, nullptr, "DEBET", 2) &&
                  journal_key(d, "Up", Qt::Key_Up, nullptr, "DEBET", 1) &&
                  journal_key(d, "Left to the currency", Qt::Key_Left, nullptr, "MAUANG_ID", 1) &&
                  journal_key(d, "Down from the currency", Qt::Key_Down, nullptr, "DEBET", 2);
        shoot(d->qwidget(), current_ + "_WINJURNALENTRIE_typed");
        if (!ok) return;
        const std::string no = d->ODCNO->VALUE().text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        for (int n = 0; n < 3; ++n) QApplication::processEvents();
        std::vector<JOURNALLINEROW> lines;
        if (WorkArea* h = WorkAreas::global().find(d->CJURNAL))
            for (uint32_t r = 1; r <= h->lastRec(); ++r) {
                const JOURNALHEADERROW row = JOURNALREADHEADER(d->CJURNAL, r);
                if (row.no == no && !row.deleted) lines = JOURNALLIVELINES(d->CJURNEX, row.id);
            }
        // Stored: both lines in dollars at the month's rate, one debit, one credit.
        int debits = 0, credits = 0;
        for (const JOURNALLINEROW& l : lines)
            if (l.mauangId == 2 && l.nilai == rt::Decimal(1250) && l.nilai3 > rt::Decimal(1250) && l.nilai3 == lines[0].nilai3)
                ++(l.debet ? debits : credits);
        if (lines.size() != 2 || debits != 1 || credits != 1)
            finding("WINJURNALENTRIE", "BUTTONSIMPAN", "keyboard",
                    "F12 did not store journal " + no + " as typed (" + std::to_string(lines.size()) + " lines)");
    }

    // ---- paths, wizard keys, the configuration's save key

    // The start dialog's location is a folder of this computer: no drive letter, no
    // backslashes.
    void check_start_location(WINPILIHDATAFOLDER* d) {
        const std::string shown = d->ODCBUTTONBUKADATAFIXED->CAPTION();
        if (shown.empty()) {
            finding("WINPILIHDATAFOLDER", "BUTTONBUKADATAFIXED", "path", "no location offered for the data set opened last");
        } else if (shown[0] != '/' || shown.find('\\') != std::string::npos ||
                   (shown.size() > 1 && shown[1] == ':')) {
            finding("WINPILIHDATAFOLDER", "BUTTONBUKADATAFIXED", "path", "the location reads " + shown);
        }
    }

    static bool focus_in(CONTROL* c) {
        QWidget* f = QApplication::focusWidget();
        return c && c->qwidget() && f && (f == c->qwidget() || c->qwidget()->isAncestorOf(f));
    }

    // The wizard by keyboard: Enter on Next from page to page; the keys land on every
    // page's first field (on the last page on Process). The location
    // offered is a new company folder of this computer, inside no data set.
    void walk_wizard(WINDATABARU* d) {
        QPointer<QWidget> guard(d->qwidget());
        keyboardBusy_ = true;
        d->qwidget()->activateWindow();
        QApplication::setActiveWindow(d->qwidget());
        const std::string location = d->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE();
        const std::string company = NEWDATACOMPANYFOLDER(typed_path(location));
        if (location.empty() || location[0] != '/' || DATAFOLDERISEXIST(company) ||
            !NEWDATANESTEDMESSAGE(company).empty())
            finding("WINDATABARU", "LOKASI", "path", "the location offered is " + location);
        CONTROL* const first[8] = {nullptr,
                                   d->OTPWINDATABARU02->ODCLOKASI,
                                   d->OTPWINDATABARU03->ODCAPPNAME,
                                   d->OTPWINDATABARU04->ODCNAMA,
                                   d->OTPWINDATABARU05->ODCRATES[0],
                                   d->OTPWINDATABARU06->OCCJENISDAGANG,
                                   d->OTPWINDATABARU07->ODCMU[CUR_IDR],
                                   d->OCCBUTTONPROSES};
        auto* next = qobject_cast<QAbstractButton*>(d->OCCBUTTONLANJUT->qwidget());
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Return);
        for (int page = 2; page <= 8 && guard; ++page) {
            QApplication::processEvents();
            if (d->SELECTEDPAGE() != WINDATABARU::PAGESYMBOL(page)) {
                finding("WINDATABARU", "BUTTONLANJUT", "keyboard",
                        "Next did not reach " + std::string(WINDATABARU::PAGESYMBOL(page)));
                break;
            }
            if (!focus_in(first[page - 1])) {
                QWidget* f = QApplication::focusWidget();
                finding("WINDATABARU", WINDATABARU::PAGESYMBOL(page), "keyboard",
                        std::string("after Next the keys are on ") + (f ? wholeprogram::control_name(f) : "nothing"));
            }
            if (page == 8) break;
            // On to Next as the keys go there, Enter on it.
            next->setFocus(Qt::TabFocusReason);
            QTest::keyClick(next, Qt::Key_Return);
        }
        keyboardBusy_ = false;
    }

    // The configuration: Tab from the health cap stays in its page; F12 from a field
    // saves and closes the dialog (its success box is the expected answer).
    void save_configuration_by_key(WINSISTEMKONFIGURASI* d) {
        QPointer<QWidget> guard(d->qwidget());
        keyboardBusy_ = true;
        d->qwidget()->activateWindow();
        QApplication::setActiveWindow(d->qwidget());
        d->POSTSHOWDIALOG();
        WINSISTEMKONFIGURASI2& p2 = *d->OTPWINSISTEMKONFIGURASI2;
        d->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI2");
        QApplication::processEvents();
        QWidget* cap = p2.ODCBPJSCAP->line_edit();
        cap->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cap, Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        if (!f || !p2.qwidget()->isAncestorOf(f))
            finding("WINSISTEMKONFIGURASI2", "BPJSCAP", "keyboard",
                    std::string("Tab from the health cap goes to ") + (f ? wholeprogram::control_name(f) : "nothing"));
        const size_t boxes = rec_.boxes.size();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d->qwidget(), Qt::Key_F12);
        QApplication::processEvents();
        if (d->LASTRESULT != SYSCONFIGSAVERESULT::SAVED && d->LASTRESULT != SYSCONFIGSAVERESULT::SAVED_SCOPE_CHANGED)
            finding("WINSISTEMKONFIGURASI", "BUTTONSIMPAN", "keyboard", "F12 did not save the configuration");
        // The save's success box is its answer, not a finding.
        for (size_t i = boxes; i < rec_.boxes.size(); ++i)
            if (rec_.boxes[i].kind == kv::BoxKind::Info &&
                (rec_.boxes[i].caption == "Berhasil" || rec_.boxes[i].caption == "Successfully")) {
                rec_.boxes.erase(rec_.boxes.begin() + long(i));
                break;
            }
        if (guard && guard->isVisible())
            finding("WINSISTEMKONFIGURASI", "BUTTONSIMPAN", "keyboard", "the dialog stayed open after F12");
        keyboardBusy_ = false;
    }

    // Enter on a focused push button presses it; the dialog is closed by force when it
    // does not (a finding).
    void press_by_enter(QWidget* modal, QAbstractButton* button, const std::string& window) {
        QPointer<QWidget> guard(modal);
        QPointer<QAbstractButton> b(button);
        QTimer::singleShot(0, modal, [this, guard, b, window] {
            if (!b) return;
            b->setFocus(Qt::TabFocusReason);
            bool pressed = false;
            auto c = connect(b, &QAbstractButton::clicked, this, [&pressed] { pressed = true; });
            QTest::keyClick(b, Qt::Key_Return);
            disconnect(c);
            if (!pressed) {
                finding(window, wholeprogram::control_name(b), "keyboard", "Enter on the focused button does nothing");
                if (b) b->click();
            }
        });
    }

    // ---- a journal first, on the sample as it was made

    // F7 opens the journal list; Enter on its "Tambah" the journal entry, where a
    // journal is typed (act_on); then the list closes and the commands follow.
    void begin_journal() {
        phase_ = Phase::Journal;
        current_ = "F7";
        QTimer::singleShot(0, this, [this] {
            QMainWindow* mw = shell()->mainwindow();
            mw->activateWindow();
            QApplication::setActiveWindow(mw);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : mw, Qt::Key_F7);
            QMdiSubWindow* sub = nullptr;
            WINJURNALENTRI* list = nullptr;
            if (QMdiArea* mdi = shell()->mdi_area())
                for (QMdiSubWindow* w : mdi->subWindowList())
                    if (auto* l = dynamic_cast<WINJURNALENTRI*>(WINDOW::from_widget(w->widget()))) {
                        sub = w;
                        list = l;
                    }
            if (!list) {
                finding("STARTSHELLWINDOW", "F7", "keyboard", "F7 opened no journal list");
            } else {
                QPointer<QMdiSubWindow> guard(sub);
                if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
                auto* add = qobject_cast<QAbstractButton*>(list->OCCBROWSERTAMBAH->qwidget());
                add->setFocus(Qt::TabFocusReason);
                QTest::keyClick(add, Qt::Key_Return);
                if (!journalTyped_) finding("WINJURNALENTRI", "BROWSERTAMBAH", "keyboard", "Enter on Tambah opened no journal entry");
                if (guard) guard->close();
            }
            current_.clear();
            begin_commands();
        });
    }

    // ---- the commands

    void begin_commands() {
        check_menu_keys();
        STARTMENU* menu = shell()->MENU();
        for (int id : menu->COMMANDIDS()) {
            const std::string name = menu->NAMEOF(id);
            if (skipped_commands().count(name) || is_period_switch(name)) continue;
            if (!menu->ISENABLED(id)) {
                finding("STARTSHELLWINDOW", name, "disabled", "the administrator cannot choose it");
                continue;
            }
            queue_.push_back(id);
        }
        phase_ = Phase::Commands;
    }

    void start_command(int id) {
        STARTMENU* menu = shell()->MENU();
        current_ = menu->NAMEOF(id);
        boxesBefore_ = rec_.boxes.size();
        looked_.clear();
        closing_.clear();
        settle_.clear();
        handled_.clear();
        before_.clear();
        for (QWidget* w : QApplication::topLevelWidgets()) before_.insert(w);
        if (QMdiArea* mdi = shell()->mdi_area())
            for (QMdiSubWindow* s : mdi->subWindowList()) before_.insert(s);
        QAction* a = menu_action(shell()->mainwindow()->menuBar(), id);
        if (!a) {
            problem("no menu item for " + current_);
            return;
        }
        running_ = true;
        commandTicks_ = 0;
        ++commandsRun;
        QPointer<QAction> act(a);
        QTimer::singleShot(0, this, [this, act] {
            if (act) run_from_keyboard(act);
            running_ = false;
        });
    }

    // The path of menus from the menu bar to the item (the bar's action first).
    static std::vector<QAction*> menu_path(QMenuBar* bar, QAction* item) {
        std::function<bool(const QList<QAction*>&, std::vector<QAction*>&)> walk =
            [&](const QList<QAction*>& actions, std::vector<QAction*>& path) {
                for (QAction* a : actions) {
                    path.push_back(a);
                    if (a == item) return true;
                    if (a->menu() && walk(a->menu()->actions(), path)) return true;
                    path.pop_back();
                }
                return false;
            };
        std::vector<QAction*> path;
        walk(bar->actions(), path);
        return path;
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        if (target) QTest::keyClick(target, key, mods);
    }

    // The letter underlined in a caption ("&Jurnal" gives J); none without one.
    static QChar mnemonic(const QString& text) { return kvgui::alt_letter(text); }

    // The main menus open from the keyboard as on every desktop: Alt alone reaches the
    // bar, Alt with each menu's own letter (no two alike) opens it, F10 the first.
    void check_menu_keys() {
        QMainWindow* mw = shell()->mainwindow();
        QMenuBar* bar = mw->menuBar();
        std::set<QChar> letters;
        const auto closeAll = [&] {
            for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) press(Qt::Key_Escape);
            if (QApplication::focusWidget() == bar) press(Qt::Key_Escape);
        };
        for (QAction* top : bar->actions()) {
            if (!top->menu()) continue;
            const std::string caption = top->text().toStdString();
            const QChar letter = mnemonic(top->text());
            if (letter.isNull()) {
                finding("STARTSHELLWINDOW", caption, "keyboard", "the menu has no Alt letter");
                continue;
            }
            if (!letters.insert(letter).second)
                finding("STARTSHELLWINDOW", caption, "keyboard", "its Alt letter is another menu's too");
            mw->activateWindow();
            QApplication::setActiveWindow(mw);
            QWidget* start = QApplication::focusWidget() ? QApplication::focusWidget() : mw;
            QTest::keyClick(start, Qt::Key(Qt::Key_A + (letter.unicode() - u'A')), Qt::AltModifier);
            if (QApplication::activePopupWidget() != top->menu())
                finding("STARTSHELLWINDOW", caption, "keyboard", "Alt+" + QString(letter).toStdString() + " does not open it");
            closeAll();
        }
        mw->activateWindow();
        QApplication::setActiveWindow(mw);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : mw, Qt::Key_F10);
        if (bar->actions().isEmpty() || QApplication::activePopupWidget() != bar->actions().first()->menu())
            finding("STARTSHELLWINDOW", "F10", "keyboard", "F10 does not open the first menu");
        closeAll();
    }

    // Chooses the item as a user at the keyboard does: Alt to the menu bar, Right to
    // its menu, Down to the menu's items, Right into a sub-menu, Enter on the item.
    // When the keys do not reach it, the item is chosen all the same (a finding).
    void run_from_keyboard(QAction* item) {
        QMainWindow* mw = shell()->mainwindow();
        QMenuBar* bar = mw->menuBar();
        const std::vector<QAction*> path = menu_path(bar, item);
        std::string failed;
        keyboardBusy_ = true;
        mw->activateWindow();
        QApplication::setActiveWindow(mw);
        QWidget* start = QApplication::focusWidget() ? QApplication::focusWidget() : mw;
        QTest::keyPress(start, Qt::Key_Alt);
        QTest::keyRelease(start, Qt::Key_Alt, Qt::AltModifier);
        if (path.size() < 2) failed = "the item is in no menu";
        else if (QApplication::focusWidget() != bar) failed = "Alt does not reach the menu bar";
        if (failed.empty()) {
            const int top = int(bar->actions().indexOf(path[0]));
            for (int i = 0; i < top; ++i) press(Qt::Key_Right);
            press(Qt::Key_Down);
            for (size_t level = 1; level < path.size() && failed.empty(); ++level) {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) {
                    failed = "no menu open at level " + std::to_string(level);
                    break;
                }
                for (int n = 0; n < 40 && menu->activeAction() != path[level]; ++n) press(Qt::Key_Down);
                if (menu->activeAction() != path[level]) {
                    failed = "Down does not reach \"" + path[level]->text().toStdString() + "\"";
                    break;
                }
                if (level + 1 < path.size()) press(Qt::Key_Right);
            }
        }
        keyboardBusy_ = false;
        if (failed.empty()) {
            press(Qt::Key_Return);  // runs the command
            return;
        }
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) press(Qt::Key_Escape);
        if (QApplication::focusWidget() == bar) press(Qt::Key_Escape);
        finding("STARTSHELLWINDOW", current_, "keyboard", failed);
        item->trigger();
    }

    // A tab control's page is reached from its tab bar with Tab, and the tab bar again
    // with Shift+Tab.
    void check_tab_keys(QWidget* outer) {
        for (QTabWidget* tabs : outer->findChildren<QTabWidget*>()) {
            QWidget* page = tabs->currentWidget();
            if (!tabs->isVisible() || !page) continue;
            bool focusable = false;
            for (QWidget* w : page->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) focusable = true;
            if (!focusable) continue;
            QTabBar* bar = tabs->tabBar();
            outer->window()->activateWindow();
            QApplication::setActiveWindow(outer->window());
            bar->setFocus(Qt::TabFocusReason);
            const std::string name = wholeprogram::control_name(tabs);
            const std::string window = wholeprogram::window_name(tabs);
            QTest::keyClick(bar, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || !page->isAncestorOf(now)) {
                finding(window, name, "keyboard", std::string("Tab from the tab bar goes to ") +
                                                      (now ? now->metaObject()->className() : "nothing"));
                continue;
            }
            QTest::keyClick(now, Qt::Key_Backtab, Qt::ShiftModifier);
            if (QApplication::focusWidget() != bar)
                finding(window, name, "keyboard", "Shift+Tab from the page's first control does not reach the tab bar");
        }
    }

    // The windows the command left open (not modal): looked at, then closed.
    bool close_new_windows() {
        std::vector<QWidget*> open;
        if (QMdiArea* mdi = shell()->mdi_area())
            for (QMdiSubWindow* s : mdi->subWindowList())
                if (!before_.count(s) && s->isVisible()) open.push_back(s);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before_.count(w) && w->isVisible() && !qobject_cast<QMenu*>(w) && w != shell()->mainwindow())
                open.push_back(w);
        if (open.empty()) return true;
        for (QWidget* w : open) {
            track(w);
            if (!looked_.count(w)) {
                if (++settle_[w] < 3) return false;
                looked_.insert(w);
                if (!secondPass_) reopen_.push_back(lastId_);
                QPointer<QWidget> g(w);
                look_at(w, current_ + (secondPass_ ? "_again" : ""));
                if (!g || !g->isVisible()) return false;
                WINDOW* win = nullptr;
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) win = WINDOW::from_widget(sub->widget());
                else win = wholeprogram::program_window(w);
                if (win && !secondPass_) check_edit_rules(w, win->CLASSNAME());
                if (!g || !g->isVisible()) return false;
                // (Again: a window that showed nothing to feed the first time.)
                if (win) entries.walk(w, win->CLASSNAME());
                if (!g || !g->isVisible()) return false;
                const std::string list = win_name(w);
                QTimer::singleShot(0, w, [this, g, list] {
                    if (g && !secondPass_) open_forms_from_list(g, list);
                    if (g && refusalWalkOn()) refusals.walk(g, list);
                    if (g) g->close();
                });
                return false;
            }
            if (++closing_[w] == 200) {
                problem("the window " + wholeprogram::window_name(w) + " of " + current_ + " did not close");
                w->hide();
            }
        }
        return false;
    }

    static std::string win_name(QWidget* w) {
        WINDOW* win = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) win = WINDOW::from_widget(sub->widget());
        else win = wholeprogram::program_window(w);
        return win ? win->CLASSNAME() : std::string(w->metaObject()->className());
    }

    bool is_expected_refusal(const std::string& text) const {
        for (const ExpectedRefusal& r : expected_refusals())
            if (current_ == r.command && text == (english_ ? r.english : r.indonesian)) return true;
        return false;
    }

    void end_command() {
        if (current_ == "F9" && log.size() == logBefore_)
            finding("STARTSHELLWINDOW", "F9", "keyboard", "the report pop-up opened no window");
        for (size_t i = boxesBefore_; i < rec_.boxes.size(); ++i) {
            const kv::BoxRequest& b = rec_.boxes[i];
            if (b.kind == kv::BoxKind::Question) continue;
            if (b.kind == kv::BoxKind::Error && is_expected_refusal(b.text)) {
                refusalsSeen.insert(current_);
                continue;
            }
            const char* kind = b.kind == kv::BoxKind::Error ? "box-error" : b.kind == kv::BoxKind::Warning ? "box-warning" : "box-info";
            finding(current_, "-", kind, b.text);
        }
        current_.clear();
    }

    // ---- the timer

    void step() {
        if (clock_.elapsed() > (refusalWalkOn() ? 600000 : 170000) && phase_ != Phase::Done) {
            problem("the session did not end in time (phase " + std::to_string(int(phase_)) + ")");
            phase_ = Phase::Done;
        }
        if (phase_ == Phase::Done) {
            // Everything still open closes; the start's event loop ends.
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
            if (shell() && shell()->qwidget()) {
                shell()->LQUERYEXIT = false;
                shell()->qwidget()->close();
            }
            QApplication::exit(0);
            return;
        }
        if (keyboardBusy_) return;
        if (refusals.busy()) {
            // A dialog or pop-up an action of the refusal walk opened: closed (the walk
            // picks its own pop-up menus).
            if (QWidget* popup = QApplication::activePopupWidget()) {
                if (++actionPopupTicks_ > 20) QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
            actionPopupTicks_ = 0;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                int& ticks = actionModals_[modal];
                track(modal);
                if (++ticks == 3) {
                    modal->close();
                } else if (ticks == 100) {
                    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                    modal->hide();
                }
            }
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // The report pop-up (F9): Down to its first item, Enter; other pop-ups close.
            if (auto* menu = qobject_cast<QMenu*>(popup); menu && popupPick_) {
                // A pop-up item chosen by the walk: Down to it, Enter.
                QAction* pick = popupPick_(menu);
                popupPick_ = nullptr;
                if (pick) {
                    popupPicked_ = pick->text().remove(QLatin1Char('&')).toStdString();
                    menu->setActiveAction(pick);
                    QTest::keyClick(popup, Qt::Key_Return);
                } else {
                    QTest::keyClick(popup, Qt::Key_Escape);
                }
                return;
            }
            if (!popupKeys_.empty()) {
                const Qt::Key key = popupKeys_.front();
                popupKeys_.pop_front();
                QTest::keyClick(popup, key);
                return;
            }
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // (A dialog whose actions the refusal walk runs stays open meanwhile.)
            if (!refusals.walking()) handle_modal(modal);
            return;
        }
        switch (phase_) {
        case Phase::Start:
            if (shell() && !shell()->LINSTARTUP && shell()->MENU() && USERACTIVEGET() > 0) {
                loggedIn = true;
                begin_journal();
            }
            return;
        case Phase::Journal:
            return;
        case Phase::Commands:
            if (!current_.empty()) {
                if (++commandTicks_ > 3000) {
                    problem("the command " + current_ + " did not end");
                    phase_ = Phase::Done;
                    return;
                }
                if (running_ || !close_new_windows()) return;
                end_command();
                return;
            }
            if (queue_.empty() && !secondPass_) {
                // Each window that stays open beside the menu opens again once closed.
                secondPass_ = true;
                // The budget's grid takes no entry while the month is protected (the
                // protection command ran before it): it opens again with the protection
                // lifted by that command, as a user with the right does, and put back after.
                STARTMENU* menu = shell()->MENU();
                int protect = 0;
                for (int id : menu->COMMANDIDS())
                    if (menu->NAMEOF(id) == "SISTEMSETUP_SISTEMPROTEKSI") protect = id;
                const DBKONTRO* k = dbkontro_current();
                for (int id : reopen_) {
                    const bool lift = protect && k && k->LPROTECT && menu->NAMEOF(id) == "JURNAL_BUDGET";
                    if (lift) queue_.push_back(protect);
                    queue_.push_back(id);
                    if (lift) queue_.push_back(protect);
                }
                if (!queue_.empty()) return;
            }
            if (queue_.empty() && !f9Done_) {
                // The report pop-up from its key: F9, then Down and Enter in the pop-up.
                f9Done_ = true;
                current_ = "F9";
                logBefore_ = log.size();
                boxesBefore_ = rec_.boxes.size();
                before_.clear();
                for (QWidget* w : QApplication::topLevelWidgets()) before_.insert(w);
                if (QMdiArea* mdi = shell()->mdi_area())
                    for (QMdiSubWindow* sw : mdi->subWindowList()) before_.insert(sw);
                popupKeys_ = {Qt::Key_Down, Qt::Key_Return};
                running_ = true;
                commandTicks_ = 0;
                ++commandsRun;
                QTimer::singleShot(0, this, [this] {
                    QMainWindow* mw = shell()->mainwindow();
                    mw->activateWindow();
                    QApplication::setActiveWindow(mw);
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : mw, Qt::Key_F9);
                    if (!popupKeys_.empty()) finding("STARTSHELLWINDOW", "F9", "keyboard", "the report pop-up took no keys");
                    running_ = false;
                });
                return;
            }
            if (queue_.empty()) {
                phase_ = Phase::LogOff;
                current_ = "MENU_LOGOFF";
                QTimer::singleShot(0, this, [this] {
                    shell()->MENU()->COMMAND(30270);
                });
                return;
            }
            start_command(queue_.front());
            lastId_ = queue_.front();
            queue_.pop_front();
            return;
        case Phase::LogOff:
            if (relogged && USERACTIVEGET() > 0) {
                phase_ = Phase::Exit;
                current_ = "MENU_EXIT";
                QTimer::singleShot(0, this, [this] {
                    if (shell()) shell()->MENU()->COMMAND(30271);
                });
            }
            return;
        case Phase::Exit:
            if (!shell() || !shell()->qwidget() || !shell()->qwidget()->isVisible()) {
                exited = true;
                phase_ = Phase::Done;
            }
            return;
        case Phase::Done:
            return;
        }
    }

    const bool english_;
    const std::string lang_;
    const std::string pictures_;
    kv::MsgBoxRecorder& rec_;
    const std::string newPassword_ = "Kavrel-2026";
    QTimer tick_;
    QElapsedTimer clock_;
    Phase phase_ = Phase::Start;
    std::deque<int> queue_;
    std::string current_;
    bool running_ = false;
    int commandTicks_ = 0;
    bool f9Done_ = false;
    bool secondPass_ = false;
    std::vector<int> reopen_;
    int lastId_ = 0;
    size_t logBefore_ = 0;
    size_t boxesBefore_ = 0;
    std::set<QWidget*> before_;
    std::set<QWidget*> looked_;
    std::map<QWidget*, int> settle_;
    std::map<QWidget*, int> handled_;
    std::map<QWidget*, int> closing_;
    std::set<QWidget*> tracked_;
    std::map<QWidget*, int> actionModals_;  // the dialogs the refusal walk's actions opened
    int actionPopupTicks_ = 0;
    int shots_ = 0;
    bool keyboardBusy_ = false;
    bool reportsRun_ = false;
    bool journalTyped_ = false;
    bool printSetupDone_ = false;
    bool wizardWalked_ = false;
    bool configSaved_ = false;
    std::deque<Qt::Key> popupKeys_;
    std::function<QAction*(QMenu*)> popupPick_;  // the item of the next pop-up, chosen by the walk
    std::string popupPicked_;  // its text, once chosen
    std::set<std::string> listsOpened_;
};

class WholeProgram : public ::testing::TestWithParam<bool> {};

TEST_P(WholeProgram, EveryMenuWindowOpensWholeInTheSessionsLanguage) {
    const bool english = GetParam();
    const std::string lang = english ? "en" : "id";
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    // The program folder of this run: the report definitions beside it, the sample
    // data made there afresh.
    QFile::link(QStringLiteral(KV_TEST_BINARY_DIR "/DU2Rep"), program.filePath(QStringLiteral("DU2Rep")));
    kv::set_program_folder_native(program.path().toStdString());
    QDir().mkpath(program.filePath(QStringLiteral("user/data")));
    QDir().mkpath(program.filePath(QStringLiteral("user/cache")));
    kv::set_user_folders(program.filePath(QStringLiteral("user/data")).toStdString(),
                         program.filePath(QStringLiteral("user/cache")).toStdString());
    winreg::set_store_file(program.filePath(QStringLiteral("Registry.ini")).toStdString());
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    KVREGCREATEKEY("WinPilihDataFolder\\BAHASA");
    KVREGWRITESTRING("WinPilihDataFolder\\BAHASA", "Value", english ? "2" : "1");

    // The data set opened last, as the registry remembers it: the start dialog offers it.
    QDir().mkpath(program.filePath(QStringLiteral("data/PT ABC/2026/DU2DB")));
    KVREGCREATEKEY("Setting");
    KVREGWRITESTRING("Setting", "SelectedData",
                     windows_path(program.filePath(QStringLiteral("data/PT ABC/2026")).toStdString()) + "\\");

    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    PROGRAMINSTALL();
    // The sample as it is made on 15 December 2026 (November active), whatever the day
    // of the run: the windows show the same months and the findings stay the same.
    SAMPLEDATATODAYSET(Date::fromYmd(2026, 12, 15));

    const std::string pictures = std::string(KV_TEST_BINARY_DIR) + "/wholeprogram/" + lang;
    QDir(QString::fromStdString(pictures)).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    Session session(english, pictures, rec, program.filePath(QStringLiteral("data")).toStdString());
    const int rc = run_guarded([] { return START(); });
    const qint64 ms = clock.elapsed();
    std::cout << "[" << lang << "] " << session.commandsRun << " commands, " << session.log.size()
              << " windows in " << ms / 1000.0 << " s; pictures in " << pictures << "\n";
    for (const std::string& l : session.log) std::cout << "  " << l << "\n";
    for (const auto& [list, forms] : session.formsFromLists) {
        std::cout << "  from " << list << ":";
        for (const std::string& f : forms) std::cout << " " << f;
        std::cout << "\n";
    }
    for (const auto& [rule, windows] : session.rulesTried) {
        std::cout << "  rule " << rule << " tried on " << windows.size() << " windows:";
        for (const std::string& w : windows) std::cout << " " << w;
        std::cout << "\n";
    }
    session.entries.print(std::cout, lang);
    session.refusals.print(std::cout, lang);
    // The bad-entry walk reaches the windows with fields, and every bad value it brings
    // is refused (each one that is not is a finding).
    // (Never fewer than today: 153 numbers and dates, 44 grid cells.)
    EXPECT_GE(session.entries.total().editsFed, 153);
    EXPECT_GE(session.entries.total().cellsFed, 44);
    // The fields a user's step opens are fed: the budget with the protection lifted,
    // the active month's tax brackets once copied in, a profit-and-loss account's form.
    const auto& reached = session.entries.reached();
    const auto fed = [&](const std::string& w) {
        const auto it = reached.find(w);
        return it == reached.end() ? 0 : it->second.editsFed + it->second.cellsFed;
    };
    EXPECT_GE(fed("WINBUDGETENTRI"), 24);
    EXPECT_GE(fed("WINPERKIRAANE"), 1);
    EXPECT_EQ(session.entries.total().cellsClosed, 0);
    EXPECT_EQ(session.entries.total().refused, session.entries.total().feeds);
    // The refusal walk reaches every window and runs their actions, never fewer than
    // today (58 windows, 318 actions, 48 of them reaching the tables); each one that
    // does not answer as it must is a finding. (The journal grids' Delete and paint read
    // no table.)
    if (session.refusalWalkOn()) {
        EXPECT_GE(session.refusals.reached().size(), 58u);
        EXPECT_GE(session.refusals.total().actions, 300);
        EXPECT_GE(session.refusals.total().refused, 48);
    }
    // Each rule meets windows it applies to: the first key in most, a rate edit in the
    // configuration and the slips, a date edit and a changed form in the entry windows,
    // never fewer than today.
    EXPECT_GE(session.rulesTried["first-key"].size(), 56u);
    EXPECT_GE(session.rulesTried["paste-range"].size(), 3u);
    EXPECT_GE(session.rulesTried["impossible-date"].size(), 8u);
    EXPECT_GE(session.rulesTried["esc-unasked"].size(), 12u);
    // Every window's Alt keys; every form with a Save, on or off, closed each way.
    EXPECT_GE(session.rulesTried["alt-key"].size(), 56u);
    EXPECT_GE(session.rulesTried["close-asks Esc"].size(), 12u);
    EXPECT_GE(session.rulesTried["close-asks close box"].size(), 12u);
    // The search lists of the forms (the fixed asset's name, the slips' tax numbers).
    EXPECT_GE(session.rulesTried["search-cover"].size(), 3u);
    // The forms opened from their lists (Insert, Koreksi, the other buttons and the
    // grid's pop-up): each tried as every window.
    EXPECT_GE(session.rulesTried["list-form"].size(), 24u);
    for (const char* form : {"WINKARYAWANE", "WINBUKTIPOTONG21E", "WINBUKTIPOTONG23E", "WINBUKTIPOTONG4E01",
                             "WINBUKTIPOTONG4E11", "WINAKTIVATETAPE", "WINSECURITYE", "WINPERKIRAANE",
                             "WINJURNALREKURENSIE", "WINSECURITYDUPLICATEE", "WINTEMPPASSWORD",
                             "WINAKTIVATETAPPERKIRE", "WINAKTIVATETAPRINCIAN", "WINPERKIRAANSALDO"})
        EXPECT_TRUE(session.rulesTried["list-form"].count(form)) << form << " was not opened from its list";

    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(session.loggedIn) << "the login at start did not succeed";
    EXPECT_TRUE(session.relogged) << "the login after the log-off did not succeed";
    EXPECT_TRUE(session.exitChosen()) << "the program did not reach its exit command";
    EXPECT_TRUE(!SHELLWINDOWGET() || !SHELLWINDOWGET()->qwidget() || !SHELLWINDOWGET()->qwidget()->isVisible())
        << "the main window stayed open";
    EXPECT_GT(session.commandsRun, 30);
    EXPECT_TRUE(session.wizardWalked()) << "the new-data wizard was not walked by keyboard";
    EXPECT_TRUE(session.configSaved()) << "the configuration was not opened to be saved by key";
    for (const std::string& p : session.problems) ADD_FAILURE() << p;
    for (const ExpectedRefusal& r : expected_refusals())
        if (!session.refusalsSeen.count(r.command))
            ADD_FAILURE() << r.command << " did not refuse with \"" << (english ? r.english : r.indonesian) << "\"";

    // The findings against the known list.
    std::map<std::string, std::string> seen;
    for (const Finding& f : session.findings) {
        std::string detail = f.detail;
        for (char& c : detail)
            if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        seen.emplace(f.key(), detail);
    }
    {
        QFile out(QString::fromStdString(std::string(KV_TEST_BINARY_DIR) + "/wholeprogram/findings-" + lang + ".txt"));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            for (const auto& [key, detail] : seen) out.write((key + "\t# " + detail + "\n").c_str());
    }
    const std::set<std::string> known = wholeprogram::read_known(KV_SOURCE_DIR "/tests/program/known_findings.txt");
    for (const auto& [key, detail] : seen)
        if (!known.count(key)) ADD_FAILURE() << "new finding: " << key << "  (" << detail << ")";
    // (A refusal finding of the walk is one action's answer and may depend on what ran
    // before it in the session: one listed and not seen is told, not failed.)
    const auto walk_kind = [](const std::string& key) { return key.find("\trefusal-") != std::string::npos; };
    for (const std::string& key : known)
        if (key.rfind(lang + "\t", 0) == 0 && !seen.count(key) && walk_kind(key))
            std::cout << "  listed refusal finding not seen this run: " << key << "\n";
    for (const std::string& key : known)
        if (key.rfind(lang + "\t", 0) == 0 && !seen.count(key) && !walk_kind(key))
            ADD_FAILURE() << "no longer found, remove it from known_findings.txt: " << key;

    SAMPLEDATATODAYSET({});
    winreg::set_store_file("");
    kv::set_program_folder_native("");
    kv::set_user_folders("", "");
    globals_reset_for_tests();
    program_end_reset_for_tests();
}

INSTANTIATE_TEST_SUITE_P(Sessions, WholeProgram, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "English" : "Indonesian");
                         });

}  // namespace
