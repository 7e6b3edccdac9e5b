/*
 * Turns requests for message boxes and file pickers into modal Qt dialogs and translates the
 * pressed button into the mb:: answers. The BOX functions fill a BoxRequest, apply the owner rule
 * and hand it to whatever msgbox_service() returns: the installed service, or else a static Qt
 * one. The Qt service asks can_show() first, has a static factory build the dialog without running
 * it, and then runs it with exec(). A question's answer is translated once more, by
 * boxaskex_reply, into the boxreply codes. The pointer to the installed service is shared by all
 * callers and is not owned here.
 */
#include "util/msgbox.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

#include "platform/gui/window.h"
#include "platform/gui/text_bridge.h"
#include "platform/runtime/cp1252.h"
#include "util/globals.h"

namespace kv {
namespace {

// Null selects the Qt service. Whoever installs a service keeps it alive until another one, or
// null, takes its place.
MessageBoxService* g_installed = nullptr;

using kvgui::qs;

void report_unshown(const BoxRequest& r) {
    const char* kind = r.kind == BoxKind::Error     ? "ERROR"
                       : r.kind == BoxKind::Warning ? "WARNING"
                       : r.kind == BoxKind::Info    ? "INFO"
                                                    : "QUESTION";
    std::fprintf(stderr, "[%s box not shown] %s: %s\n", kind, cp1252::to_utf8(r.caption).c_str(),
                 cp1252::to_utf8(r.text).c_str());
}

}  // namespace

bool QtMessageBoxService::can_show() {
    // The cast fails both without an application object and with one that is no QApplication;
    // widgets need a QApplication.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return false;
    // Qt widgets may be created and run only on the thread the application object lives on.
    if (QThread::currentThread() != app->thread()) return false;
    // On these platforms exec() would wait for a click that cannot come.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int QtMessageBoxService::answer_of(int button) {
    switch (button) {
    case QMessageBox::Ok: return mb::IDOK;
    case QMessageBox::Cancel: return mb::IDCANCEL;
    case QMessageBox::Abort: return mb::IDABORT;
    case QMessageBox::Retry: return mb::IDRETRY;
    case QMessageBox::Ignore: return mb::IDIGNORE;
    case QMessageBox::Yes: return mb::IDYES;
    case QMessageBox::No: return mb::IDNO;
    // The same 0 that show() returns for a box it could not show.
    default: return 0;
    }
}

int QtMessageBoxService::show(const BoxRequest& r) {
    if (!can_show()) {
        report_unshown(r);
        return 0;
    }
    if (r.beep) QApplication::beep();
    std::unique_ptr<QMessageBox> box = make_box(r);
    const int button = box->exec();
    // The clicked button decides; the value from exec() serves when none was recorded. Both must
    // be read before the box is destroyed at the return.
    if (auto* clicked = box->clickedButton()) return answer_of(box->standardButton(clicked));
    return answer_of(button);
}

std::unique_ptr<QMessageBox> QtMessageBoxService::make_box(const BoxRequest& r) {
    auto owned = std::make_unique<QMessageBox>(r.parent);
    QMessageBox& box = *owned;
    // The icon codes are values, not single bits: 0x30 (exclamation) contains both 0x10 and 0x20.
    // So the masked value is compared whole: a warning's style 0x40030 gives 0x30.
    switch (r.style & mb::ICON_MASK) {
    case mb::ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case mb::ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case mb::ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case mb::ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QString caption = qs(r.caption);
    // The error box's own caption, in the session's language.
    if (r.kind == BoxKind::Error && caption.isEmpty())
        caption = kv::english() ? QStringLiteral("Error") : QStringLiteral("Kesalahan");
    box.setWindowTitle(caption);
    box.setText(qs(r.text));

    // Kept in a list as well as in the flag set below, because the default button is chosen by
    // position and a flag set has no order.
    std::vector<QMessageBox::StandardButton> buttons;
    switch (r.style & mb::BUTTON_MASK) {
    case mb::YESNOCANCEL: buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
    case mb::YESNO: buttons = {QMessageBox::Yes, QMessageBox::No}; break;
    default: buttons = {QMessageBox::Ok}; break;
    }
    QMessageBox::StandardButtons set;
    for (auto b : buttons) set |= b;
    box.setStandardButtons(set);
    size_t def = 0;
    if ((r.style & mb::DEFBUTTON_MASK) == mb::DEFBUTTON2) def = 1;
    if ((r.style & mb::DEFBUTTON_MASK) == mb::DEFBUTTON3) def = 2;
    // A third default on a two-button box falls back to the first: Yes/No with DEFBUTTON3 gives
    // index 2, which becomes 0, so Yes.
    if (def >= buttons.size()) def = 0;
    // Comes after setStandardButtons, since Qt looks the default up among the buttons the box
    // already has. The same holds for the escape button.
    box.setDefaultButton(buttons[def]);
    // Esc and the close box answer Cancel (Yes/No/Cancel) or OK; with Yes/No Qt
    // takes No as the escape answer, which callers read as No anyway.
    if ((r.style & mb::BUTTON_MASK) == mb::YESNOCANCEL) box.setEscapeButton(QMessageBox::Cancel);
    // mb::OK is 0, so it can be recognised only by comparing the masked value, not by testing a
    // bit.
    if ((r.style & mb::BUTTON_MASK) == mb::OK) box.setEscapeButton(QMessageBox::Ok);

    // With an owner only the owner is blocked; without one the whole program is.
    // (QMessageBox resets its window flags here, so the topmost hint comes after.)
    box.setWindowModality(r.parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (r.style & mb::TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return owned;
}

namespace {

// The file list's dates as the program writes them in Indonesian ("19 Des 2026 10:02"):
// Qt takes the system's locale for them, often C, which names the months in English.
class IndonesianFileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // Column 3 of QFileSystemModel is the modification date. Other columns, other roles and
        // invalid times go on to the base class.
        if (role == Qt::DisplayRole && index.column() == 3)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                // The view hands in an index of this proxy, while the file model accepts only its
                // own indexes, hence the mapping.
                const QDateTime t = files->lastModified(mapToSource(index));
                if (t.isValid()) return file_date_text(t);
            }
        return QIdentityProxyModel::data(index, role);
    }
    // Needs a valid date, which data() checks: month() is 0 for an invalid one and would index
    // before the table. The day has no leading zero, the time does: "5 Mar 2026 09:07".
    static QString file_date_text(const QDateTime& t) {
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                             "Jul", "Agt", "Sep", "Okt", "Nop", "Des"};
        const QDate d = t.date();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(d.day())
            .arg(QLatin1String(months[d.month() - 1]))
            .arg(d.year())
            .arg(t.time().toString(QStringLiteral("HH:mm")));
    }
};

}  // namespace

std::unique_ptr<QFileDialog> QtMessageBoxService::make_file_dialog(const FilePickRequest& r) {
    QStringList filters;
    for (const auto& [desc, pattern] : r.filters) {
        QString p = qs(pattern);
        // Qt separates the patterns of one filter with spaces and whole filters with ";;". So
        // {"Data", "*.DU2;*.DBF"} becomes "Data (*.DU2 *.DBF)".
        p.replace(';', ' ');
        filters << qs(desc) + " (" + p + ")";
    }
    // The folder is a native path and is read as UTF-8, unlike the caption and the filters, which
    // go through qs().
    auto dialog = std::make_unique<QFileDialog>(r.parent, qs(r.caption), QString::fromStdString(r.folder),
                                                filters.join(";;"));
    // In Indonesian the program's own picker: a desktop's picker speaks the system's language.
    const bool indonesian = !kv::english();
    // Also needed for the date proxy set below, which has no effect on a native dialog.
    if (indonesian) dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    switch (r.kind) {
    case FilePickKind::Open: dialog->setFileMode(QFileDialog::ExistingFile); break;
    case FilePickKind::OpenMany: dialog->setFileMode(QFileDialog::ExistingFiles); break;
    case FilePickKind::Save:
        // AnyFile lets the user type the name of a file that does not exist yet.
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FilePickKind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!r.file.empty()) dialog->selectFile(qs(r.file));
    // The dialog is the proxy's parent and deletes it, so the bare new needs no further owner.
    if (indonesian) dialog->setProxyModel(new IndonesianFileDates(dialog.get()));
    return dialog;
}

// A cancelled picker and one that could not be shown both give an empty list; the caller cannot
// tell them apart. Paths come back as UTF-8.
std::vector<std::string> QtMessageBoxService::pick_files(const FilePickRequest& r) {
    if (!can_show()) {
        std::fprintf(stderr, "[file picker not shown] %s\n", cp1252::to_utf8(r.caption).c_str());
        return {};
    }
    const std::unique_ptr<QFileDialog> dialog = make_file_dialog(r);
    std::vector<std::string> out;
    if (dialog->exec() != QDialog::Accepted) return out;
    for (const QString& f : dialog->selectedFiles()) out.push_back(f.toStdString());
    return out;
}

// The choice is made on each call, so a reference held across set_msgbox_service() would still
// point to the earlier service.
MessageBoxService& msgbox_service() {
    static QtMessageBoxService qt;
    return g_installed ? *g_installed : qt;
}

// Handing back the previous pointer lets installs nest: each installer restores what it found.
MessageBoxService* set_msgbox_service(MessageBoxService* service) {
    MessageBoxService* previous = g_installed;
    g_installed = service;
    return previous;
}

const OBJECT* box_owner(const OBJECT* owner) {
    // A null owner passes through the cast as null, so callers need no check of their own.
    return dynamic_cast<const WINDOW*>(owner) ? owner : nullptr;
}

// A null result makes the box modal to the whole application instead of to one window.
QWidget* box_parent(const OBJECT* owner) {
    const auto* w = dynamic_cast<const WINDOW*>(owner);
    return w ? w->qwidget() : nullptr;
}

// Taken by value, so the owner rule can overwrite the fields without touching the caller's
// request. A parent set by the caller is replaced by the owner's widget.
std::vector<std::string> pick_files(FilePickRequest request) {
    request.parent = box_parent(request.owner);
    request.owner = box_owner(request.owner);
    return msgbox_service().pick_files(request);
}

}  // namespace kv

namespace {

int show_text_box(kv::BoxKind kind, uint32_t icon, const OBJECT* owner, const std::string& caption,
                  const std::string& text) {
    kv::BoxRequest r;
    r.kind = kind;
    r.owner = kv::box_owner(owner);
    r.parent = kv::box_parent(owner);
    r.caption = caption;
    r.text = text;
    // For an error box this is 0x0 | 0x10 | 0x40000 = 0x40010. The beep stays off here, unlike in
    // BOXASKEX.
    r.style = mb::OK | icon | mb::TOPMOST;
    return kv::msgbox_service().show(r);
}

}  // namespace

int BOXERROR(const OBJECT* owner, const std::string& text) {
    // The empty caption makes make_box put in its own, in the session's language.
    return show_text_box(kv::BoxKind::Error, mb::ICONHAND, owner, std::string(), text);
}

int BOXINFO(const OBJECT* owner, const std::string& caption, const std::string& text) {
    return show_text_box(kv::BoxKind::Info, mb::ICONASTERISK, owner, caption, text);
}

int BOXWARNING(const OBJECT* owner, const std::string& caption, const std::string& text) {
    return show_text_box(kv::BoxKind::Warning, mb::ICONEXCLAMATION, owner, caption, text);
}

// The two number sets overlap with different meanings, so an untranslated answer must not be
// compared with boxreply codes: IDOK is 1, which as a reply is CANCEL, while IDNO 7 becomes 3.
int boxaskex_reply(int answer) {
    switch (answer) {
    case mb::IDYES: return boxreply::YES;
    case mb::IDNO: return boxreply::NO;
    case mb::IDOK: return boxreply::OK;
    case mb::IDCANCEL: return boxreply::CANCEL;
    case mb::IDABORT: return boxreply::NONE;
    case mb::IDRETRY: return boxreply::RETRY;
    case mb::IDIGNORE: return boxreply::IGNORE;
    default: return boxreply::NONE;
    }
}

int BOXASKEX(const OBJECT* owner, const std::string& caption, const std::string& text,
             int buttonSet, uint16_t defaultButton) {
    kv::BoxRequest r;
    r.kind = kv::BoxKind::Question;
    r.owner = kv::box_owner(owner);
    r.parent = kv::box_parent(owner);
    r.caption = caption;
    r.text = text;
    uint32_t style;
    if (buttonSet == 3) {
        style = mb::YESNOCANCEL | mb::ICONQUESTION;
        // Default 3 is considered only with three buttons; a Yes/No box asked for it keeps Yes.
        // Set 3 with default 3 gives 0x3 | 0x20 | 0x200 = 0x223, before the owner is looked at.
        if (defaultButton == 3) style |= mb::DEFBUTTON3;
    } else {
        style = mb::YESNO | mb::ICONQUESTION;
    }
    if (defaultButton == 2) style |= mb::DEFBUTTON2;
    // Tests the owner after the owner rule, so an owner that is not a WINDOW counts as none.
    if (!r.owner) style |= mb::TASKMODAL;
    r.style = style;
    r.beep = true;
    return boxaskex_reply(kv::msgbox_service().show(r));
}

bool BOXASK(const OBJECT* owner, const std::string& caption, const std::string& text,
            uint16_t defaultButton) {
    // Any set other than 3 means Yes/No. A box that could not be shown replies NONE, which reads
    // as false here, like No.
    return BOXASKEX(owner, caption, text, 4, defaultButton) == boxreply::YES;
}
