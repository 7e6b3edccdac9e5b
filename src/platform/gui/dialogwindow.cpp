#include "platform/gui/dialogwindow.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/gui/appkeys.h"
#include "platform/gui/bridge_p.h"
#include "platform/gui/controls.h"

// ---------------------------------------------------------------- DIALOGWINDOW

DIALOGWINDOW::DIALOGWINDOW(WINDOW* owner, std::string resource, bool modal)
    : WINDOW(owner), resource_(std::move(resource)), modal_(modal) {
    style_ = ws::SYSMENU | ws::CAPTION | ws::DS_MODALFRAME;
}

DIALOGWINDOW::~DIALOGWINDOW() = default;

QDialog* DIALOGWINDOW::qdialog() const { return qobject_cast<QDialog*>(widget_.data()); }

void DIALOGWINDOW::INIT() {
    if (widget_) return;
    QWidget* parent = nullptr;
    if (owner_ && owner_->qwidget()) parent = is_embedded() ? owner_->client_widget() : owner_->qwidget()->window();
    auto* d = new QDialog(parent, is_embedded() ? Qt::Widget : Qt::Dialog);
    if (!is_embedded()) {
        d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        d->setWindowFlag(Qt::WindowCloseButtonHint, HASSTYLE(ws::SYSMENU));
    }
    d->resize(300, 200);
    attach_widget(d);
}

void DIALOGWINDOW::SHOW(int showState) {
    if (!widget_ || closing()) return;
    if (modal_ && !is_embedded()) {
        QDialog* d = qdialog();
        d->setWindowModality(Qt::ApplicationModal);
        // The window behind the dialog takes the keys again when the dialog ends, with
        // the focus where it was: a dialog that ends right after a box of its own
        // leaves a window manager activating the dialog just gone, and no window at
        // all would take keys until a click.
        QPointer<QWidget> behind = d->parentWidget() ? d->parentWidget()->window() : QApplication::activeWindow();
        QPointer<QWidget> focus = QApplication::focusWidget();
        QPointer<QWidget> gone = d;
        d->exec();
        if (behind && behind != gone) kvgui::give_keys_back_after(gone, behind, focus);
        return;
    }
    WINDOW::SHOW(showState);
}

void DIALOGWINDOW::end_dialog(int result) {
    RESULT(result);
    if (widget_) widget_->close();
}

void DIALOGWINDOW::TREEVIEWITEMEXPANDED(ControlEvent& event) {
    WINDOW::TREEVIEWITEMEXPANDED(event);
    auto* item = dynamic_cast<TREEVIEWITEM*>(event.object);
    if (!item) return;
    item->IMAGEINDEX = item->SELECTEDIMAGEINDEX = event.expanded ? 5 : 1;
    if (auto* tree = dynamic_cast<TREEVIEW*>(event.control)) tree->SETITEMATTRIBUTES(item);
}

void DIALOGWINDOW::VERTICALSPIN(ControlEvent& event) {
    WINDOW::VERTICALSPIN(event);
    if (event.control) event.control->MEVENT_SPINNER(event);
}

// ---------------------------------------------------------------- DATAWINDOW

DATAWINDOW::DATAWINDOW(WINDOW* owner, std::string resource)
    : WINDOW(owner), resource_(std::move(resource)) {
    style_ = ws::SYSMENU | ws::CAPTION;
}

DATAWINDOW::~DATAWINDOW() {
    statusbar_.reset();
}

void DATAWINDOW::INIT() {
    if (widget_) return;
    QWidget* frame = new QWidget(nullptr, Qt::Window);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    surface_ = new QWidget(frame);
    layout->addWidget(surface_, 1);
    frame->resize(640, 480);
    if (owner_ && owner_->mdi_area()) {
        QMdiSubWindow* sub = owner_->mdi_area()->addSubWindow(frame);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
    } else if (owner_ && owner_->qwidget()) {
        frame->setParent(owner_->qwidget()->window(), Qt::Window);
    }
    attach_widget(frame);
}

static QMdiSubWindow* sub_window_of(QWidget* frame) {
    return frame ? qobject_cast<QMdiSubWindow*>(frame->parentWidget()) : nullptr;
}

// A data window in the shell's work area opens at the size it gave itself: the
// sub-window's frame is fitted around it, and the whole is kept inside the work area
// (at its top left when it is larger). The frame alone has no size hint of its own
// (its controls sit on a surface without a layout), so the sub-window would
// otherwise open collapsed to its title bar.
static void fit_sub_window(QMdiSubWindow* sub, QWidget* frame, QSize want) {
    if (!want.isValid() || want.isEmpty()) want = frame->size();
    const QSize minimum = frame->minimumSize();
    frame->setMinimumSize(want.expandedTo(minimum));
    sub->adjustSize();
    frame->setMinimumSize(minimum);
    QWidget* area = sub->parentWidget();
    if (!area) return;
    QPoint at = sub->pos();
    at.setX(std::max(0, std::min(at.x(), area->width() - sub->width())));
    at.setY(std::max(0, std::min(at.y(), area->height() - sub->height())));
    sub->move(at);
}

void DATAWINDOW::SHOW(int showState) {
    if (!widget_ || closing()) return;
    QMdiSubWindow* sub = sub_window_of(widget_);
    const bool first = sub && !sub->isVisible() && !sub->isMinimized() && !sub->isMaximized();
    const QSize designed = widget_->property("kvDesignedSize").toSize();
    const QSize want = designed.isValid() ? designed : widget_->size();
    WINDOW::SHOW(showState);
    if (sub) {
        if (showState == sw::SHOWMAXIMIZED) sub->showMaximized();
        else if (showState == sw::SHOWMINIMIZED) sub->showMinimized();
        else if (showState != sw::HIDE) {
            sub->show();
            if (first) fit_sub_window(sub, widget_, want);
        }
    }
}

void DATAWINDOW::end_window() {
    if (!widget_) return;
    // In the shell's work area the sub-window closes (and asks the frame first).
    if (QMdiSubWindow* sub = sub_window_of(widget_)) sub->close();
    else widget_->close();
}

void DATAWINDOW::ENABLESTATUSBAR(bool on) {
    if (!widget_) return;
    if (on && !statusbar_) {
        statusbar_ = std::make_unique<::STATUSBAR>(widget_);
        static_cast<QVBoxLayout*>(widget_->layout())->addWidget(statusbar_->qstatusbar());
    }
    if (statusbar_) {
        if (on) statusbar_->SHOW();
        else statusbar_->HIDE();
    }
}

bool DATAWINDOW::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t) {
    if (message != wm::KEYDOWN || wParam != vk::INSERT || appkeys::control_down() ||
        appkeys::shift_down())
        return false;
    if (SEND("BUTTONTAMBAH")) return true;
    if (SEND("BROWSERTAMBAH")) return true;
    return false;
}

void DATAWINDOW::ESCEXIT() {
    if (HASSTYLE(ws::SYSMENU) || esc_exit_direct()) {
        if (HASMETHOD("BUTTONTUTUP") && allows_esc_exit()) SEND("BUTTONTUTUP");
        return;
    }
    WINDOW* owner = OWNER();
    if (owner && owner->HASMETHOD("BUTTONTUTUP") && owner->allows_esc_exit()) owner->SEND("BUTTONTUTUP");
}
