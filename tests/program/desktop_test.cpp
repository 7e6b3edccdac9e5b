// The program on a desktop as a user meets it: a virtual screen of a common laptop's
// size (1366 x 768) with a window manager that frames the windows with title bars
// (openbox), the real message boxes, keys sent where the application's focus really is.
//
// DesktopSession starts the X server and the window manager, runs this test binary again
// on them for the OnDesktop test, and stops both, each wait bounded. The OnDesktop test
// exists only in that run (main() registers it there). Without Xvfb, openbox or xprop
// installed (scripts/install-deps.sh installs them) DesktopSession is skipped with a
// message.
//
// What is looked at: the focus after the new-data wizard's Proses and its User-Password
// box (back in the start dialog), Esc on the "Online" window shown at the start (it
// closes), the chart of accounts (F4) and the journal list (F7) with their rows on the
// screen as they paint them while the pointer stays away, the preview's frame inside the
// screen with its title bar, 50 previews each shown and holding the keys, 12 more each
// made right after the screen's size changed (xrandr: 800x600, 800x768, 1024x768,
// 1280x720 and back) and shown inside the screen of the new size, and the focus after
// Esc on a changed journal header answered Ya (back in the journal list). A picture of
// the screen with the preview open is saved under the build folder. Without xrandr
// (package x11-xserver-utils) the previews after a change of size are left out.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/appstart.h"
#include "app/onlinewindows.h"
#include "app/sampledata.h"
#include "app/users/winlogin.h"
#include "app/windatabaru.h"
#include "app/winpilihdatafolder.h"
#include "ledger/accounts/winperkiraan.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/journal/winjurnalentrie.h"
#include "gui/button/pushbutton.h"
#include "platform/gui/edits.h"
#include "platform/gui/window.h"
#include "platform/print/report_fixture.h"
#include "platform/print/template_def.h"
#include "program.h"
#include "reports/crpexi.h"
#include "reports/wincrpexi.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/system.h"

namespace {

bool on_desktop() {
    return qgetenv("KV_DESKTOP_SESSION") == "1" && QGuiApplication::platformName() == QLatin1String("xcb");
}

// Waits for `done`, at most `ms` milliseconds.
bool wait_for(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(20);
    }
    return true;
}

// Ends a process: asked first, then killed; never waited for without end.
void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// Whether a window manager runs on the display (it announces itself on the root window).
bool window_manager_up(const QString& xprop, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!p.waitForFinished(3000)) {
        stop(p);
        return false;
    }
    return p.readAllStandardOutput().contains("window id");
}

}  // namespace

TEST(DesktopSession, TheProgramUnderAWindowManagerOnALaptopScreen) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xvfb.isEmpty() || wm.isEmpty() || xprop.isEmpty())
        GTEST_SKIP() << "needs Xvfb, openbox and xprop (packages xvfb, openbox, x11-utils; scripts/install-deps.sh)";

    // A display number nobody uses: the server refuses one that is taken.
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    int display = -1;
    for (int n = 71; n < 131 && display < 0; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            continue;
        server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(5000)) continue;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (wait_for([&] { return QFile::exists(socket) || server.state() == QProcess::NotRunning; }, 10000) &&
            server.state() == QProcess::Running && QFile::exists(socket))
            display = n;
        else
            stop(server);
    }
    ASSERT_GE(display, 0) << "no virtual X server could be started";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));

    QTemporaryDir wmHome;
    ASSERT_TRUE(wmHome.isValid());
    QProcessEnvironment wmEnv = env;
    wmEnv.insert(QStringLiteral("HOME"), wmHome.path());
    wmEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), wmHome.filePath(QStringLiteral("config")));
    QProcess manager;
    manager.setProcessEnvironment(wmEnv);
    manager.setProcessChannelMode(QProcess::MergedChannels);
    manager.start(wm, {QStringLiteral("--sm-disable")});
    const bool managed = manager.waitForStarted(5000) &&
                         wait_for([&] { return window_manager_up(xprop, env) || manager.state() == QProcess::NotRunning; },
                                  15000) &&
                         manager.state() == QProcess::Running;
    if (!managed) {
        stop(manager);
        stop(server);
        FAIL() << "the window manager did not start: " << manager.readAll().toStdString();
    }

    // The run's temporary folders below one of this test's own: gone with it, even when
    // the run has to be killed.
    QTemporaryDir childTemp;
    ASSERT_TRUE(childTemp.isValid());
    QProcess child;
    QProcessEnvironment childEnv = env;
    childEnv.insert(QStringLiteral("TMPDIR"), childTemp.path());
    childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    childEnv.insert(QStringLiteral("KV_DESKTOP_SESSION"), QStringLiteral("1"));
    childEnv.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(childEnv);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OnDesktop.*")});
    const bool started = child.waitForStarted(10000);
    const bool finished = started && child.waitForFinished(180000);
    if (!finished) stop(child);
    stop(manager);
    stop(server);
    ASSERT_TRUE(finished) << "the run on the desktop did not end within 3 minutes";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "the run on the desktop failed (its report is above)";
}

namespace {

// A report of two rows for the preview: its definition and table in `folder`.
std::string desktop_report(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const char* const names[] = {"Kas",           "Bank BCA",          "Piutang Dagang",     "Piutang USD",
                                 "Persediaan",    "Pembayaran di Muka", "Tanggungan Pajak",   "Aktiva Tetap",
                                 "Hutang Dagang", "Hutang Pajak PPh 23", "Modal Disetor",      "Laba Ditahan",
                                 "Penjualan",     "Harga Pokok Penjualan", "Biaya Gaji",       "Biaya Sewa Gedung",
                                 "Biaya Angkutan", "Pendapatan Bunga Bank", "Selisih Kurs",    "Ending Inventory"};
    std::vector<printfix::Row> rows;
    int id = 10;
    for (const char* name : names) rows.push_back(printfix::Row{{Value(++id), Value(name)}});
    printfix::make_table(folder + "/GLPERKIR.DBF", {{"ID", 'N', 6, 0}, {"NAMA", 'C', 24, 0}}, rows);
    print::TemplateDef def;
    def.text(print::SummaryText::ReportTitle) = "Daftar Perkiraan";
    def.top_margin = def.bottom_margin = def.left_margin = def.right_margin = 144;
    def.tables = {print::TemplateTable{"GLPERKIR", "C:\\Lama\\Rep_01\\GLPERKIR.DBF", {}}};
    print::write_template(folder + "/Daftar Perkiraan.rpt", def);
    return windows_path(folder + "/Daftar Perkiraan.rpt");
}

// Drives the program from a timer, as a user at the keyboard and mouse would, while the
// program's own event loops run. Each step waits for what it needs, within bounds.
class DesktopDriver : public QObject {
public:
    DesktopDriver(std::string folder, std::string pictures) : folder_(std::move(folder)), pictures_(std::move(pictures)) {
        connect(&tick_, &QTimer::timeout, this, [this] { step(); });
        tick_.start(20);
        clock_.start();
    }

    std::vector<std::string> problems;
    std::vector<std::string> boxes;  // the texts of the message boxes answered
    bool wizardDone = false, focusAfterWizard = false;
    bool onlineSeen = false, onlineClosedByEsc = false;
    bool previewSeen = false, previewInside = false, focusAfterPreview = false;
    ~DesktopDriver() override { kv::set_msgbox_service(nullptr); }
    bool journalAsked = false, focusAfterJournal = false;
    bool chartSeen = false, chartListsPainted = false, journalListPainted = false;
    int chartRows = 0;
    static constexpr int kPrints = 50;
    int printsMade = 0, printsMapped = 0;
    static constexpr int kResizedPrints = 12;
    int resizedMade = 0, resizedMapped = 0;
    std::string previewFrame, previewScreen;

private:
    enum class Phase { Start, Wizard, WizardFocus, Sample, Login, Online, Chart, ChartClosed, Preview, PreviewClosed, Prints, ResizedPrints, Journal, JournalFocus, Done };

    STARTSHELLWINDOW* shell() const { return SHELLWINDOWGET(); }

    void problem(const std::string& what) {
        problems.push_back(what);
        std::cerr << "[desktop] " << what << "\n";
    }

    // Moves on to `next`; a phase that waits too long is a problem and the session ends.
    void go(Phase next) {
        phase_ = next;
        phaseClock_.restart();
        settle_ = 0;
    }
    bool too_long(int ms, const std::string& what) {
        if (phaseClock_.elapsed() < ms) return false;
        problem(what);
        go(Phase::Done);
        return true;
    }

    static QWidget* focus_or_active() {
        if (QWidget* f = QApplication::focusWidget()) return f;
        return QApplication::activeWindow();
    }

    // A real message box: answered with Return where the focus is once the window
    // manager has made it the active window (its Yes by a click when asked to).
    bool answer_box() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        if (QApplication::activeWindow() != box) {
            if (++boxWait_ == 150) problem("the box \"" + box->text().toStdString() + "\" never became the active window");
            if (boxWait_ < 150) return true;
        }
        boxWait_ = 0;
        boxes.push_back(box->text().toStdString());
        std::cerr << "[desktop] box: " << boxes.back() << "\n";
        QPointer<QMessageBox> guard(box);
        QTimer::singleShot(0, box, [guard, this] {
            if (!guard) return;
            if (QAbstractButton* yes = guard->button(QMessageBox::Yes); yes && yesNext_) {
                yesNext_ = false;
                QTest::mouseClick(yes, Qt::LeftButton);
                return;
            }
            QWidget* target = focus_or_active();
            QTest::keyClick(target ? target : guard.data(), Qt::Key_Return);
        });
        return true;
    }

    void type_into(SINGLELINEEDIT* edit, const std::string& text) {
        QLineEdit* le = edit->line_edit();
        le->setFocus(Qt::OtherFocusReason);
        le->selectAll();
        QTest::keyClicks(le, QString::fromStdString(text));
    }

    // Whether the screen shows what `w` paints: its own rendering beside the pixels of
    // the screen where it lies. Empty when they agree; else what differs (both pictures
    // are saved under `name`).
    std::string compare_with_screen(QWidget* w, const std::string& name) {
        if (!w->isVisible()) return "is not shown";
        const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        const QImage seen = w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(
            QImage::Format_RGB32);
        if (own.size() != seen.size())
            return "could not be grabbed (" + std::to_string(seen.width()) + "x" + std::to_string(seen.height()) + ")";
        long differ = 0;
        for (int y = 0; y < own.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(own.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
            for (int x = 0; x < own.width(); ++x)
                if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) ++differ;
        }
        const long all = static_cast<long>(own.width()) * own.height();
        if (differ * 100 <= all) return {};
        QDir().mkpath(QString::fromStdString(pictures_));
        own.save(QString::fromStdString(pictures_ + "/" + name + "-painted.png"), "PNG");
        seen.save(QString::fromStdString(pictures_ + "/" + name + "-on-screen.png"), "PNG");
        return "is not on the screen as it paints itself: " + std::to_string(differ) + " of " + std::to_string(all) +
               " pixels differ (pictures " + name + "-*.png in " + pictures_ + ")";
    }

    // Whether every list and grid of `outer` is on the screen as it paints itself; each
    // one that is not is a problem.
    bool views_on_screen(QWidget* outer, const std::string& name) {
        bool all = true;
        int n = 0;
        for (QAbstractItemView* v : outer->findChildren<QAbstractItemView*>()) {
            if (!v->isVisible()) continue;
            const std::string what = compare_with_screen(v->viewport(), name + "-" + std::to_string(++n));
            if (what.empty()) continue;
            all = false;
            const CONTROL* c = nullptr;
            for (QWidget* w = v; w && !c; w = w->parentWidget())
                if (QVariant p = w->property("kvControl"); p.isValid()) c = static_cast<const CONTROL*>(p.value<void*>());
            problem("in " + name + " the list " + (c ? c->NAMESYM() : std::string(v->metaObject()->className())) + " " + what);
        }
        return all && n > 0;
    }

    // Whether the preview `open` is shown: mapped, its frame inside `screen` (when
    // given), holding the keys; then Esc where the focus is closes it. Past 10 s of
    // waiting for that, what is wrong is a problem named after `what`, and the preview
    // is closed. Either way the next preview may be made once this answers.
    bool preview_looked_at(QWidget* open, const QRect& screen, const std::string& what) {
        auto* v = open ? dynamic_cast<WINCRPEXI*>(WINDOW::from_widget(open)) : nullptr;
        std::string wrong;
        if (!v) wrong = "no window";
        else if (v->OCRPETUNGGU) wrong = "its wait box stayed";
        else if (!open->isVisible()) wrong = "hidden";
        else if (!open->windowHandle() || !open->windowHandle()->isExposed()) wrong = "not mapped";
        else if (screen.isValid() && !screen.contains(open->frameGeometry())) {
            const QRect f = open->frameGeometry();
            wrong = "outside the screen at " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " " +
                    std::to_string(f.width()) + "x" + std::to_string(f.height());
        } else if (QApplication::activeWindow() != open) wrong = "never took the keys";
        if (wrong.empty()) {
            printOpen_ = false;
            QTest::keyClick(focus_or_active() ? focus_or_active() : open, Qt::Key_Escape);
            return true;
        }
        if (phaseClock_.elapsed() > 10000) {
            problem(what + " was not shown with the keys (" + wrong + ")");
            if (open) open->close();
            printOpen_ = false;
        }
        return false;
    }

    // The report of two rows previewed, as Cetak then Ok does.
    void make_preview() {
        CRPEXI job;
        job.REPORTFILE(desktop_report(folder_ + "/report"));
        job.DBLOCATION(windows_path(folder_ + "/report"));
        CRPEPREVIEW(nullptr, job.OCRPEREPORT(), "Daftar Perkiraan", false, true, false);
    }

    // Gives the virtual screen the size `size` (xrandr; a mode of that size is added
    // the first time), each call bounded.
    bool set_screen_size(const QSize& size, std::string* why) {
        auto run = [this, why](const QStringList& args, QString* out) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(xrandr_, args);
            const bool done = p.waitForFinished(5000);
            if (!done) stop(p);
            const QString text = QString::fromLocal8Bit(p.readAll());
            if (out) *out = text;
            if (done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
            *why = "xrandr " + args.join(QLatin1Char(' ')).toStdString() + ": " + text.trimmed().toStdString();
            return false;
        };
        QString listing;
        if (!run({}, &listing)) return false;
        QString output;
        for (const QString& line : listing.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String(" connected"))) output = line.section(QLatin1Char(' '), 0, 0);
        if (output.isEmpty()) {
            *why = "xrandr names no connected output";
            return false;
        }
        const QString plain = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QString mode = plain;
        if (!listing.contains(QLatin1String("   ") + plain + QLatin1Char(' '))) {
            mode = QStringLiteral("kv") + plain;
            if (!listing.contains(QLatin1String("   ") + mode + QLatin1Char(' '))) {
                const int w = size.width(), h = size.height();
                const QStringList line = {QStringLiteral("--newmode"), mode, QStringLiteral("60"),
                                          QString::number(w), QString::number(w + 40), QString::number(w + 80),
                                          QString::number(w + 160), QString::number(h), QString::number(h + 3),
                                          QString::number(h + 6), QString::number(h + 30)};
                if (!run(line, nullptr) || !run({QStringLiteral("--addmode"), output, mode}, nullptr)) return false;
            }
        }
        return run({QStringLiteral("--output"), output, QStringLiteral("--mode"), mode}, nullptr);
    }

    void later(const std::function<void()>& f) { QTimer::singleShot(0, this, f); }

    // The start dialog: its Buat Data opens the new-data wizard.
    void start_dialog(WINDOW* win, QWidget* modal) {
        if (auto* d = dynamic_cast<WINPILIHDATAFOLDER*>(win); d && ++settle_ > 5) {
            startDialog_ = modal;
            QPointer<QAbstractButton> make = qobject_cast<QAbstractButton*>(d->OCCBUTTONBUATDATA->qwidget());
            go(Phase::Wizard);
            later([make] {
                if (make) QTest::mouseClick(make, Qt::LeftButton);
            });
            return;
        }
        too_long(30000, "the start dialog did not come");
    }

    // The new-data wizard: a folder of the test's own, every page passed, then Proses.
    void wizard(WINDOW* win) {
        if (auto* d = dynamic_cast<WINDATABARU*>(win); d && ++settle_ > 5) {
            // A new company folder of the test's own, every page passed with Lanjut,
            // then Proses.
            busy_ = true;
            d->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(folder_ + "/data/PT Baru");
            QPointer<QAbstractButton> next = qobject_cast<QAbstractButton*>(d->OCCBUTTONLANJUT->qwidget());
            QPointer<QAbstractButton> proses = qobject_cast<QAbstractButton*>(d->OCCBUTTONPROSES->qwidget());
            later([this, next, proses] {
                for (int i = 0; i < 7 && next && next->isEnabled(); ++i) QTest::mouseClick(next, Qt::LeftButton);
                busy_ = false;
                go(Phase::WizardFocus);
                if (proses && proses->isEnabled()) QTest::mouseClick(proses, Qt::LeftButton);
                else problem("the wizard's Proses stayed disabled after its pages");
            });
            return;
        }
        too_long(20000, "the new-data wizard did not open");
    }

    // The wizard gone, the start dialog takes the keys again.
    void focus_after_wizard(WINDOW* win) {
        if (win && dynamic_cast<WINDATABARU*>(win)) {
            too_long(60000, "the new-data wizard did not close after Proses");
            return;
        }
        if (startDialog_ && QApplication::activeWindow() == startDialog_ && QApplication::focusWidget() &&
            startDialog_->isAncestorOf(QApplication::focusWidget())) {
            wizardDone = focusAfterWizard = true;
            go(Phase::Sample);
            return;
        }
        if (phaseClock_.elapsed() > 5000 && !wizardDone) {
            wizardDone = true;
            problem(std::string("after the wizard the active window is ") +
                    (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none") +
                    ", the focus " +
                    (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nowhere"));
            go(Phase::Sample);
        }
    }

    // The start dialog again: its sample data set opened.
    void sample_data(WINDOW* win) {
        if (auto* d = dynamic_cast<WINPILIHDATAFOLDER*>(win); d && ++settle_ > 5) {
            QPointer<QAbstractButton> sample = qobject_cast<QAbstractButton*>(d->OCCBUTTONSAMPLEDATA->qwidget());
            go(Phase::Login);
            later([sample] {
                if (sample) QTest::mouseClick(sample, Qt::LeftButton);
            });
            return;
        }
        too_long(20000, "the start dialog did not come back");
    }

    // The login, the new password and its confirmation, until the menu is there.
    void log_in(WINDOW* win, QWidget* modal) {
        if (auto* d = dynamic_cast<WINLOGIN*>(win); d && ++settle_ > 5) {
            busy_ = true;
            later([this, d, modal = QPointer<QWidget>(modal)] {
                busy_ = false;
                if (!modal) return;
                type_into(d->ODCNAMAUSER, "ADMIN");
                QTest::keyClick(d->ODCNAMAUSER->line_edit(), Qt::Key_Return);
                type_into(d->ODCPASSWORD, "864");
                QTest::keyClick(d->ODCPASSWORD->line_edit(), Qt::Key_Return);
                type_into(d->ODCPASSWORDBARU, password_);
                if (auto* ok = qobject_cast<QAbstractButton*>(d->OCCBUTTONOK->qwidget())) QTest::mouseClick(ok, Qt::LeftButton);
            });
            settle_ = -1000;
            return;
        }
        if (auto* d = dynamic_cast<WINCONFIRMNEWPASS*>(win); d && ++settle_ > 5) {
            settle_ = -1000;
            later([this, d, modal = QPointer<QWidget>(modal)] {
                if (!modal) return;
                type_into(d->PASSWORDBARU, password_);
                if (auto* ok = qobject_cast<QAbstractButton*>(d->BUTTONOK_->qwidget())) QTest::mouseClick(ok, Qt::LeftButton);
            });
            return;
        }
        if (!modal && shell() && !shell()->LINSTARTUP && shell()->MENU() && USERACTIVEGET() > 0) {
            go(Phase::Online);
            return;
        }
        too_long(90000, "the sample data set did not open with the login");
    }

    // The window shown at the start, active in the work area, nothing in it
    // focused (its controls are off without the addresses): Esc closes it.
    void online_window() {
        QMdiSubWindow* sub = nullptr;
        if (QMdiArea* mdi = shell()->mdi_area())
            for (QMdiSubWindow* w : mdi->subWindowList())
                if (dynamic_cast<WINCHECKUPDATE2*>(WINDOW::from_widget(w->widget())) && w->isVisible()) sub = w;
        if (!onlineSeen) {
            if (!sub) {
                too_long(10000, "the Online window was not shown at the start");
                return;
            }
            onlineSeen = true;
            online_ = sub;
            sub->mdiArea()->setActiveSubWindow(sub);
            return;
        }
        if (!online_ || !online_->isVisible()) {
            onlineClosedByEsc = escSent_;
            go(Phase::Chart);
            return;
        }
        if (!escSent_) {
            if (QApplication::activeWindow() != shell()->mainwindow() && phaseClock_.elapsed() < 5000) return;
            escSent_ = true;
            QWidget* target = focus_or_active();
            if (!target) {
                problem("no window is active to take Esc");
                go(Phase::Chart);
                return;
            }
            QTest::keyClick(target, Qt::Key_Escape);
            return;
        }
        if (phaseClock_.elapsed() > 8000) {
            problem("Esc did not close the Online window");
            online_->close();
            go(Phase::Chart);
        }
    }

    // F4 with the pointer away from the work area: the chart's two lists show
    // their rows on the screen as they paint them, with no pointer passing over.
    void chart() {
        QMdiSubWindow* sub = nullptr;
        WINPERKIRAAN* chart = nullptr;
        if (QMdiArea* mdi = shell()->mdi_area())
            for (QMdiSubWindow* w : mdi->subWindowList())
                if (auto* c = dynamic_cast<WINPERKIRAAN*>(WINDOW::from_widget(w->widget())); c && w->isVisible()) {
                    sub = w;
                    chart = c;
                }
        if (!chartAsked_) {
            if (QApplication::activeWindow() != shell()->mainwindow()) {
                if (settle_++ == 0) shell()->mainwindow()->activateWindow();
                too_long(5000, "the main window did not become active for F4");
                return;
            }
            chartAsked_ = true;
            const QRect screen = shell()->mainwindow()->screen()->geometry();
            QCursor::setPos(screen.left() + 2, screen.bottom() - 2);
            busy_ = true;
            later([this] {
                busy_ = false;
                settle_ = 0;
                QTest::keyClick(focus_or_active(), Qt::Key_F4);
            });
            return;
        }
        if (!chart) {
            too_long(15000, "F4 did not open the chart of accounts");
            return;
        }
        if (++settle_ < 40) return;
        chartSeen = true;
        chartListsPainted = views_on_screen(sub, "chart");
        chartRows = chart->ODCLBPERKIRAAN->ITEMCOUNT();
        chart_ = sub;
        QTest::keyClick(focus_or_active(), Qt::Key_Escape);
        go(Phase::ChartClosed);
    }

    // Esc closed the chart of accounts.
    void chart_closed() {
        if (chart_ && chart_->isVisible()) {
            too_long(5000, "Esc did not close the chart of accounts");
            return;
        }
        go(Phase::Preview);
    }

    // The first preview: framed by the window manager, inside the screen, closed by Esc.
    void preview() {
        WINCRPEXI* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<WINCRPEXI*>(WINDOW::from_widget(w)); v && w->isVisible()) preview = v;
        if (!previewAsked_) {
            previewAsked_ = true;
            make_preview();
            return;
        }
        if (!preview || preview->OCRPETUNGGU) {
            too_long(20000, std::string("the preview did not open (") + (preview ? "its wait box stayed" : "no window") +
                                ")");
            return;
        }
        QWidget* frame = preview->qwidget();
        const QRect outer = frame->frameGeometry();
        const bool framed = outer != frame->geometry();
        // Laid out, framed by the window manager, and still for a moment.
        // (Framed but never still for half a second in 20 s: looked at as it is.)
        const bool late = framed && phaseClock_.elapsed() > 20000;
        if (!late && (!framed || outer != lastFrame_)) {
            lastFrame_ = outer;
            settle_ = 0;
            const QRect g = frame->geometry();
            too_long(25000, "the preview was never framed by the window manager: frame " +
                                std::to_string(outer.x()) + "," + std::to_string(outer.y()) + " " +
                                std::to_string(outer.width()) + "x" + std::to_string(outer.height()) + ", window " +
                                std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) +
                                "x" + std::to_string(g.height()));
            return;
        }
        if (!late && ++settle_ < 25) return;
        previewSeen = true;
        const QRect screen = frame->screen()->availableGeometry();
        previewInside = screen.contains(outer);
        previewFrame = std::to_string(outer.x()) + "," + std::to_string(outer.y()) + " " + std::to_string(outer.width()) +
                       "x" + std::to_string(outer.height()) + " (window " + std::to_string(frame->width()) + "x" +
                       std::to_string(frame->height()) + " at " + std::to_string(frame->geometry().y()) + ")";
        previewScreen = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
        QDir().mkpath(QString::fromStdString(pictures_));
        frame->screen()->grabWindow(0).save(QString::fromStdString(pictures_ + "/preview-1366x768.png"), "PNG");
        // Esc where the focus is closes it; the main window takes the keys again.
        QTest::keyClick(focus_or_active() ? focus_or_active() : frame, Qt::Key_Escape);
        go(Phase::PreviewClosed);
    }

    // The preview closed, the main window takes the keys again.
    void preview_closed() {
        bool open = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<WINCRPEXI*>(WINDOW::from_widget(w)) && w->isVisible()) open = true;
        if (open) {
            if (too_long(5000, "Esc did not close the preview")) return;
            return;
        }
        if (QApplication::activeWindow() == shell()->mainwindow()) {
            focusAfterPreview = true;
            go(Phase::Prints);
            return;
        }
        if (phaseClock_.elapsed() > 5000) {
            problem("after the preview closed no window is active");
            go(Phase::Prints);
        }
    }

    // The preview made again and again: each one is mapped on the screen (never
    // left hidden), then Esc closes it and the next is made.
    void previews() {
        QWidget* open = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<WINCRPEXI*>(WINDOW::from_widget(w)); v && !v->closing()) open = w;
        if (!printOpen_) {
            if (open) {
                if (too_long(10000, "an earlier preview did not close")) return;
                return;
            }
            if (printsMade == kPrints) {
                go(Phase::ResizedPrints);
                return;
            }
            ++printsMade;
            printOpen_ = true;
            phaseClock_.restart();
            make_preview();
            return;
        }
        // Shown, and in front with the keys: the Esc below is the preview's.
        if (preview_looked_at(open, QRect(), "preview " + std::to_string(printsMade) + " of " +
                                                 std::to_string(kPrints)))
            ++printsMapped;
    }

    // The screen's size changed, then at once a preview made: it is mapped, its
    // frame inside the screen of the new size, and it holds the keys.
    void previews_after_resize() {
        QWidget* open = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<WINCRPEXI*>(WINDOW::from_widget(w)); v && !v->closing()) open = w;
        if (xrandr_.isEmpty()) {
            std::cerr << "[desktop] no xrandr: the previews after a change of the screen's size are not made\n";
            go(Phase::Journal);
            return;
        }
        if (!printOpen_) {
            if (open) {
                too_long(10000, "an earlier preview did not close");
                return;
            }
            if (resizedMade == kResizedPrints) {
                std::string why;
                if (!set_screen_size(QSize(1366, 768), &why)) problem("the screen did not go back to 1366x768: " + why);
                go(Phase::Journal);
                return;
            }
            static const QSize sizes[] = {{800, 600}, {1366, 768}, {800, 768}, {1024, 768}, {1280, 720}, {1366, 768}};
            size_ = sizes[resizedMade % (sizeof sizes / sizeof sizes[0])];
            ++resizedMade;
            std::string why;
            if (!set_screen_size(size_, &why)) {
                problem("the screen's size could not be changed: " + why);
                go(Phase::Journal);
                return;
            }
            printOpen_ = true;
            phaseClock_.restart();
            make_preview();
            return;
        }
        if (preview_looked_at(open, QRect(QPoint(0, 0), size_),
                              "the preview made just after the screen became " + std::to_string(size_.width()) + "x" +
                                  std::to_string(size_.height())))
            ++resizedMapped;
    }

    // The journal list by F7, its editor by Tambah, a changed note left by Esc and Ya.
    void journal(WINDOW* win, QWidget* modal) {
        if (!journalAsked_) {
            // The main window, as a user clicks it, then F7 where the focus is.
            QMainWindow* mw = shell()->mainwindow();
            if (QApplication::activeWindow() != mw) {
                if (settle_++ == 0) {
                    std::cerr << "[desktop] after the preview the active window is "
                              << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                               : "none")
                              << "\n";
                    mw->activateWindow();
                }
                too_long(5000, "the main window did not become active");
                return;
            }
            journalAsked_ = true;
            const QRect screen = mw->screen()->geometry();
            QCursor::setPos(screen.left() + 2, screen.bottom() - 2);
            busy_ = true;
            later([this] {
                busy_ = false;
                QTest::keyClick(focus_or_active(), Qt::Key_F7);
            });
            return;
        }
        if (auto* d = dynamic_cast<WINJURNALENTRIE*>(win); d && QApplication::activeWindow() == modal && ++settle_ > 10) {
            // Once the editor is the active window (the keys typed go where the
            // focus is), a changed note, then Esc there; the question answered Ya.
            settle_ = -100000;
            later([this, d, modal = QPointer<QWidget>(modal)] {
                if (!modal) return;
                QLineEdit* note = d->ODCCATATAN->line_edit();
                QTest::mouseClick(note, Qt::LeftButton);
                QTest::keyClicks(focus_or_active(), QStringLiteral("Sewa kantor"));
                yesNext_ = true;
                journalAsked = true;
                go(Phase::JournalFocus);
                QTest::keyClick(focus_or_active(), Qt::Key_Escape);
            });
            return;
        }
        if (!modal && !list_) {
            if (QMdiArea* mdi = shell()->mdi_area())
                for (QMdiSubWindow* w : mdi->subWindowList())
                    if (dynamic_cast<WINJURNALENTRI*>(WINDOW::from_widget(w->widget())) && w->isVisible()) {
                        list_ = w;
                        settle_ = 0;
                    }
        }
        if (!modal && list_ && !journalListLooked_ && ++settle_ > 40) {
            // The journal list as F7 opened it, the pointer away: its rows on the
            // screen as it paints them; then its Tambah.
            journalListLooked_ = true;
            journalListPainted = views_on_screen(list_, "journal-list");
            auto* l = dynamic_cast<WINJURNALENTRI*>(WINDOW::from_widget(list_->widget()));
            QPointer<QAbstractButton> add = l ? qobject_cast<QAbstractButton*>(l->OCCBROWSERTAMBAH->qwidget()) : nullptr;
            later([add] {
                if (add) QTest::mouseClick(add, Qt::LeftButton);
            });
        }
        too_long(20000, "the journal list or its editor did not open");
    }

    // The journal editor gone, the journal list takes the keys again.
    void focus_after_journal(WINDOW* win) {
        if (win && dynamic_cast<WINJURNALENTRIE*>(win)) {
            too_long(10000, "the journal editor did not close after Esc and Ya");
            return;
        }
        if (list_ && QApplication::activeWindow() == shell()->mainwindow() && QApplication::focusWidget() &&
            list_->isAncestorOf(QApplication::focusWidget())) {
            focusAfterJournal = true;
            go(Phase::Done);
            return;
        }
        if (phaseClock_.elapsed() > 5000) {
            problem(std::string("after the journal editor the active window is ") +
                    (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none") +
                    ", the focus " +
                    (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nowhere"));
            go(Phase::Done);
        }
    }

    // The way out: the boxes of the way out (the daily backup's question) are answered
    // as Enter would at once, without showing them; everything still open closes (a box
    // without a way to close it included); the start's event loop ends.
    void end_session() {
        if (!ending_) {
            ending_ = true;
            kv::set_msgbox_service(&quiet_);
        }
        if (QWidget* m = QApplication::activeModalWidget()) {
            if (auto* d = qobject_cast<QDialog*>(m)) d->done(0);
            else m->close();
        }
        if (shell() && shell()->qwidget()) {
            shell()->LQUERYEXIT = false;
            shell()->qwidget()->close();
        }
        QApplication::exit(0);
    }

    // One tick of the session: the step of the phase it is in.
    void step() {
        if (busy_) return;
        if (clock_.elapsed() > 150000 && phase_ != Phase::Done) {
            problem("the session did not end in time");
            go(Phase::Done);
        }
        if (phase_ == Phase::Done) return end_session();
        if (answer_box()) return;
        QWidget* modal = QApplication::activeModalWidget();
        WINDOW* win = modal ? WINDOW::from_widget(modal) : nullptr;
        switch (phase_) {
        case Phase::Start:
            return start_dialog(win, modal);
        case Phase::Wizard:
            return wizard(win);
        case Phase::WizardFocus:
            return focus_after_wizard(win);
        case Phase::Sample:
            return sample_data(win);
        case Phase::Login:
            return log_in(win, modal);
        case Phase::Online:
            return online_window();
        case Phase::Chart:
            return chart();
        case Phase::ChartClosed:
            return chart_closed();
        case Phase::Preview:
            return preview();
        case Phase::PreviewClosed:
            return preview_closed();
        case Phase::Prints:
            return previews();
        case Phase::ResizedPrints:
            return previews_after_resize();
        case Phase::Journal:
            return journal(win, modal);
        case Phase::JournalFocus:
            return focus_after_journal(win);
        case Phase::Done:
            return;
        }
    }

    const std::string folder_, pictures_;
    const std::string password_ = "Kavrel-2026";
    QTimer tick_;
    QElapsedTimer clock_, phaseClock_;
    Phase phase_ = Phase::Start;
    int settle_ = 0, boxWait_ = 0;
    bool busy_ = false, escSent_ = false, previewAsked_ = false, journalAsked_ = false, yesNext_ = false;
    bool printOpen_ = false, chartAsked_ = false, journalListLooked_ = false;
    QSize size_;
    const QString xrandr_ = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    QPointer<QWidget> startDialog_;
    QPointer<QMdiSubWindow> online_, list_, chart_;
    QRect lastFrame_;
    bool ending_ = false;
    kv::MsgBoxRecorder quiet_;
};

}  // namespace

namespace {

// Registered only in the run that DesktopSession starts (see register_desktop_tests).
class OnDesktopSession : public ::testing::Test {
public:
    void TestBody() override;
};

}  // namespace

// The forms' search lists and closes on the desktop (desktop_forms_test.cpp).
void register_desktop_form_tests();

void register_desktop_tests() {
    const char* on = std::getenv("KV_DESKTOP_SESSION");
    if (!on || std::string(on) != "1") return;
    register_desktop_form_tests();
    ::testing::RegisterTest("OnDesktop", "WindowsPlacedAndKeysTakenUnderAWindowManager", nullptr, nullptr, __FILE__,
                            __LINE__, []() -> ::testing::Test* { return new OnDesktopSession; });
}

void OnDesktopSession::TestBody() {
    ASSERT_TRUE(on_desktop()) << "the desktop run needs the xcb platform";
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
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
    KVREGWRITESTRING("WinPilihDataFolder\\BAHASA", "Value", "1");
    KVREGCREATEKEY("Setting");
    KVREGWRITESTRING("Setting", "DataRoot", windows_path(program.filePath(QStringLiteral("data")).toStdString()) + "\\");
    QDir().mkpath(program.filePath(QStringLiteral("data")));
    PROGRAMINSTALL();
    SAMPLEDATATODAYSET(Date::fromYmd(2026, 12, 15));

    const std::string pictures = std::string(KV_TEST_BINARY_DIR) + "/wholeprogram/desktop";
    // Bounded whatever the program does: a session that does not end is ended here,
    // as a failure, before the run that started it gives up on it.
    std::atomic<bool> ended{false};
    std::thread watchdog([&ended] {
        for (int s = 0; s < 170 && !ended; ++s) std::this_thread::sleep_for(std::chrono::seconds(1));
        if (ended) return;
        std::cerr << "[desktop] the session did not end within 170 s" << std::endl;
        std::_Exit(3);
    });
    DesktopDriver driver(program.path().toStdString(), pictures);
    const int rc = run_guarded([] { return START(); });
    ended = true;
    watchdog.join();
    std::cout << "boxes answered:\n";
    for (const std::string& b : driver.boxes) std::cout << "  " << b << "\n";
    std::cout << "previews shown: " << driver.printsMapped << " of " << driver.printsMade
              << "; just after a change of the screen's size: " << driver.resizedMapped << " of " << driver.resizedMade
              << "\n";
    std::cout << "preview frame " << driver.previewFrame << " on a work area of " << driver.previewScreen << "; picture in "
              << pictures << "\n";

    EXPECT_EQ(rc, 0);
    for (const std::string& p : driver.problems) ADD_FAILURE() << p;
    EXPECT_TRUE(driver.focusAfterWizard) << "the start dialog did not get the focus back after the wizard";
    EXPECT_TRUE(driver.onlineSeen && driver.onlineClosedByEsc) << "Esc where the focus is did not close the Online window";
    EXPECT_TRUE(driver.previewSeen && driver.previewInside) << "the preview's frame " << driver.previewFrame
                                                           << " is not inside the work area " << driver.previewScreen;
    EXPECT_TRUE(driver.chartSeen && driver.chartListsPainted)
        << "the chart of accounts' lists were not on the screen as they paint themselves after F4";
    EXPECT_TRUE(driver.journalListPainted) << "the journal list's rows were not on the screen as it paints them after F7";
    EXPECT_GT(driver.chartRows, 1) << "the chart's account list showed no accounts of its first group";
    EXPECT_TRUE(driver.focusAfterPreview) << "the main window did not take the keys again after the preview";
    EXPECT_EQ(driver.printsMapped, DesktopDriver::kPrints) << "previews made and shown, of " << driver.printsMade;
    if (!QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty()) {
        EXPECT_EQ(driver.resizedMapped, DesktopDriver::kResizedPrints)
            << "previews made just after the screen's size changed, shown inside it with the keys, of "
            << driver.resizedMade;
    }
    EXPECT_TRUE(driver.journalAsked && driver.focusAfterJournal)
        << "the journal list did not get the focus back after the editor's question";

    SAMPLEDATATODAYSET({});
    winreg::set_store_file("");
    kv::set_program_folder_native("");
    kv::set_user_folders("", "");
    globals_reset_for_tests();
    program_end_reset_for_tests();
}
