// The program's start on large books: from exec to the idle main window after the
// login, the whole process timed from outside.
//
//   ./bench/bench_startup                      (100,000, 1,000,000 and 3,000,000 lines)
//   KV_SU_SIZES=100000,1000000 ./bench/bench_startup
//   KV_SU_DIR=/dev/shm/su ./bench/bench_startup (the data sets kept there and used again
//   by the next run; default a folder on /dev/shm removed at the end)
//   KV_SU_RUNS=n (the starts timed per size, 5 unless set)
//   ./bench/bench_startup --start DIR          (one start on the data set kept in DIR:
//   the process to time from outside, e.g. under /usr/bin/time or with taskset)
//
// The books are the report-run benchmark's (bench_report_run --make-books: the demo
// data set grown by 1,000 accounts and N journal lines of 2024, every index built).
// A start is the real program's (the shell, the start dialog, the data set's opening
// with all its checks, the login dialog, the main window) driven from a timer as a
// user would: the data set chosen in the start dialog as its button for the
// remembered folder opens it, user ADMIN and the password typed into the login (the
// sample's first password changed at the first start, the new one kept beside the
// data set), and the process ends as soon as the main window stands idle after the
// login with no dialog open. The figure is the process's wall time from its start
// to its end; the first start of each size (the password's change, the page cache)
// is not counted.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/appstart.h"
#include "app/users/winlogin.h"
#include "app/winpilihdatafolder.h"
#include "bench_timing.h"
#include "platform/gui/edits.h"
#include "platform/gui/buttons.h"
#include "platform/gui/window.h"
#include "platform/settings/registry.h"
#include "program.h"
#include "shell/shellwindow.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/paths.h"

namespace {

const char* const kFirstPassword = "864";
const char* const kBenchPassword = "Bench-86420";

std::string su_password_file(const std::string& dir) { return dir + "/bench-password.txt"; }

std::string su_password(const std::string& dir) {
    std::ifstream in(su_password_file(dir));
    std::string p;
    return std::getline(in, p) && !p.empty() ? p : kFirstPassword;
}

// Drives the start: the data set's folder in the start dialog, the login, then the
// end of the process once the main window is idle.
class StartDriver : public QObject {
public:
    StartDriver(std::string dir, std::string data) : dir_(std::move(dir)), data_(std::move(data)) {
        connect(&tick_, &QTimer::timeout, this, [this] { step(); });
        tick_.start(2);
        clock_.start();
    }

private:
    void type_into(SINGLELINEEDIT* edit, const std::string& text) {
        QLineEdit* le = edit->line_edit();
        le->setFocus(Qt::OtherFocusReason);
        le->selectAll();
        QTest::keyClicks(le, QString::fromStdString(text));
    }

    void fail(const std::string& why) {
        std::cerr << "[start] " << why << "\n";
        std::fflush(nullptr);
        _exit(2);
    }

    void step() {
        if (busy_) return;
        if (clock_.elapsed() > 120000) fail("the start did not reach the main window in time");
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::cerr << "[start] box: " << box->text().toStdString() << "\n";
            busy_ = true;
            QPointer<QMessageBox> guard(box);
            QTimer::singleShot(0, box, [this, guard] {
                busy_ = false;
                if (!guard) return;
                QAbstractButton* b = guard->defaultButton();
                if (!b && !guard->buttons().isEmpty()) b = guard->buttons().first();
                if (b) b->click();
            });
            return;
        }
        WINDOW* win = modal ? WINDOW::from_widget(modal) : nullptr;
        if (auto* d = dynamic_cast<WINPILIHDATAFOLDER*>(win)) {
            if (chosen_) return;
            chosen_ = true;
            busy_ = true;
            QTimer::singleShot(0, this, [this, d, guard = QPointer<QWidget>(modal)] {
                busy_ = false;
                if (guard) d->BUTTONBUKADATAEX(data_);
            });
            return;
        }
        if (auto* d = dynamic_cast<WINLOGIN*>(win)) {
            if (loginTyped_ == modal) return;
            loginTyped_ = modal;
            busy_ = true;
            QTimer::singleShot(0, this, [this, d, guard = QPointer<QWidget>(modal)] {
                busy_ = false;
                if (!guard) return;
                const std::string now = su_password(dir_);
                type_into(d->ODCNAMAUSER, "ADMIN");
                QTest::keyClick(d->ODCNAMAUSER->line_edit(), Qt::Key_Return);
                type_into(d->ODCPASSWORD, now);
                QTest::keyClick(d->ODCPASSWORD->line_edit(), Qt::Key_Return);
                if (guard && d->ODCPASSWORDBARU->line_edit()->isEnabled()) {
                    // The first password is changed at the first login: the new one is kept.
                    changing_ = true;
                    type_into(d->ODCPASSWORDBARU, kBenchPassword);
                    if (auto* ok = qobject_cast<QAbstractButton*>(d->OCCBUTTONOK->qwidget())) QTest::mouseClick(ok, Qt::LeftButton);
                } else if (guard) {
                    if (auto* ok = qobject_cast<QAbstractButton*>(d->OCCBUTTONOK->qwidget()); ok && ok->isEnabled())
                        QTest::mouseClick(ok, Qt::LeftButton);
                }
            });
            return;
        }
        if (auto* d = dynamic_cast<WINCONFIRMNEWPASS*>(win)) {
            if (confirmTyped_ == modal) return;
            confirmTyped_ = modal;
            busy_ = true;
            QTimer::singleShot(0, this, [this, d, guard = QPointer<QWidget>(modal)] {
                busy_ = false;
                if (!guard) return;
                type_into(d->PASSWORDBARU, kBenchPassword);
                if (auto* ok = qobject_cast<QAbstractButton*>(d->BUTTONOK_->qwidget())) QTest::mouseClick(ok, Qt::LeftButton);
            });
            return;
        }
        STARTSHELLWINDOW* shell = SHELLWINDOWGET();
        if (!modal && shell && !shell->LINSTARTUP && shell->MENU() && USERACTIVEGET() > 0) {
            if (changing_) {
                std::ofstream out(su_password_file(dir_));
                out << kBenchPassword << "\n";
            }
            // Idle: what the start posted has run.
            tick_.stop();
            QTimer::singleShot(0, this, [this] {
                std::printf("%.6f\n", clock_.elapsed() / 1000.0);
                std::fflush(nullptr);
                _exit(0);
            });
        }
    }

    std::string dir_, data_;
    QTimer tick_;
    QElapsedTimer clock_;
    bool busy_ = false, chosen_ = false, changing_ = false;
    QWidget* loginTyped_ = nullptr;
    QWidget* confirmTyped_ = nullptr;
};

// One start of the program on the data set kept in `dir` (made by --make-books).
int su_start(int argc, char** argv, const std::string& dir) {
    ErrorGuardApplication app(argc, argv);
    install_crash_handlers();
    // The program's folders and registry inside `dir`, as the books were made.
    winreg::set_store_file(dir + "/Registry.ini");
    kv::set_program_folder_native(dir + "/prog");
    kv::set_user_folders(dir + "/user", dir + "/cache");
    const std::string data = windows_path(dir) + "\\KVDATA\\PT Maju\\2024\\";
    PROGRAMINSTALL();
    StartDriver driver(dir, data);
    return run_guarded([] { return START(); });
}

std::string su_self_dir() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    return p.substr(0, p.rfind('/'));
}

struct Books {
    std::unique_ptr<QTemporaryDir> tmp;
    std::string dir;
    bool ok = false;
};

std::map<long, Books>& su_books() {
    static std::map<long, Books> b;
    return b;
}

Books& su_books_of(long lines) {
    auto& all = su_books();
    auto it = all.find(lines);
    if (it != all.end()) return it->second;
    Books b;
    std::string base;
    if (const char* keep = std::getenv("KV_SU_DIR")) {
        base = keep;
    } else {
        b.tmp.reset(new QTemporaryDir(QStringLiteral("/dev/shm/kvsu-XXXXXX")));
        base = b.tmp->path().toStdString();
    }
    b.dir = base + "/books-" + std::to_string(lines);
    if (QFile::exists(QString::fromStdString(b.dir + "/made.txt"))) {
        b.ok = true;
    } else {
        QDir(QString::fromStdString(b.dir)).removeRecursively();
        const kvbench::Run r = kvbench::run({su_self_dir() + "/bench_report_run", "--make-books", b.dir, std::to_string(lines)});
        b.ok = r.ok;
        if (b.ok) std::ofstream(b.dir + "/made.txt") << lines << "\n";  // written last: a stopped making is made again
        else std::cerr << "books of " << lines << " lines not made: " << r.output << "\n";
    }
    return all.emplace(lines, std::move(b)).first->second;
}

void BM_StartUp(benchmark::State& state) {
    Books& b = su_books_of(state.range(0));
    if (!b.ok) {
        state.SkipWithError("books");
        return;
    }
    // The first start changes the first password and fills the page cache.
    kvbench::run({"/proc/self/exe", "--start", b.dir});
    for (auto _ : state) {
        const kvbench::Run r = kvbench::run({"/proc/self/exe", "--start", b.dir});
        if (!r.ok) {
            state.SkipWithError(("the start failed: " + r.output).c_str());
            break;
        }
        state.SetIterationTime(r.seconds);
        state.counters["peak_MiB"] = double(r.maxRssKb) / 1024.0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const int rc = kvbench::launchMain(argc, argv); rc >= 0) return rc;
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0) {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
        return su_start(argc, argv, argv[2]);
    }
    const char* runs = std::getenv("KV_SU_RUNS");
    const int n = runs && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
    for (long lines : kvbench::sizesFromEnv("KV_SU_SIZES", {100000, 1000000, 3000000}))
        benchmark::RegisterBenchmark("BM_StartUp", BM_StartUp)->Arg(lines)->Iterations(n)->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    su_books().clear();
    return 0;
}
