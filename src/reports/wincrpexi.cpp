#include "reports/wincrpexi.h"
#include "reports/crpexi.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "gui/button/fixedtext.h"
#include "platform/print/print_error.h"
#include "platform/print/printer_system.h"
#include "reports/crpecetak.h"
#include "platform/gui/buttons.h"
#include "platform/gui/edits.h"
#include "platform/gui/statics.h"
#include "platform/gui/text_bridge.h"
#include "platform/gui/window_frame.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

// ---------------------------------------------------------------- wait box

void WINCRPETUNGGU::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 200, 40).size());
    ODCINFO = new FIXEDTEXT(this, 100, dlu(5, 12, 190, 14),
                            kv::english() ? "PLEASE WAIT, IN PROCESS..." : "MOHON TUNGGU SEBENTAR, LAGI PROSES...");
    ODCINFO->NAMESYM("ODCINFO");
    ODCINFO->label()->setAlignment(Qt::AlignCenter);
    QFont f = ODCINFO->label()->font();
    f.setBold(true);
    ODCINFO->label()->setFont(f);
    CAPTION(APPLICATIONNAMEGET());
    NAMESYM("WINCRPETUNGGU");
    LALLOWEDESCEXIT = false;
}

// ---------------------------------------------------------------- viewer control

CRREPORTVIEWER::CRREPORTVIEWER(QWidget* parent) : root_(new QWidget(parent)) {
    auto* v = new QVBoxLayout(root_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* bar = new QHBoxLayout;
    auto tool = [&](const QString& text) {
        auto* b = new QToolButton(root_);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    first_ = tool(QStringLiteral("|<"));
    prev_ = tool(QStringLiteral("<"));
    page_label_ = new QLabel(root_);
    page_label_->setMinimumWidth(90);
    page_label_->setAlignment(Qt::AlignCenter);
    bar->addWidget(page_label_);
    next_ = tool(QStringLiteral(">"));
    last_ = tool(QStringLiteral(">|"));
    zoom_box_ = new QComboBox(root_);
    for (int z : {50, 75, 100, 125, 150, 200}) zoom_box_->addItem(QString::number(z) + QLatin1Char('%'), z);
    bar->addWidget(zoom_box_);
    // The window's own "Cetak" button prints; the bar keeps its state but not a
    // second button of the same name.
    print_ = tool(kv::english() ? QStringLiteral("Print") : QStringLiteral("Cetak"));
    print_->hide();
    search_ = new QLineEdit(root_);
    search_->setMaximumWidth(160);
    bar->addWidget(search_);
    find_ = tool(kv::english() ? QStringLiteral("Search") : QStringLiteral("Cari"));
    bar->addStretch(1);
    v->addLayout(bar);
    scroll_ = new QScrollArea(root_);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    image_ = new QLabel;
    image_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(image_);
    v->addWidget(scroll_, 1);

    QObject::connect(first_, &QToolButton::clicked, root_, [this] { show_page(0); });
    QObject::connect(prev_, &QToolButton::clicked, root_, [this] { show_page(page_ - 1); });
    QObject::connect(next_, &QToolButton::clicked, root_, [this] { show_page(page_ + 1); });
    QObject::connect(last_, &QToolButton::clicked, root_, [this] { show_page(page_count() - 1); });
    QObject::connect(zoom_box_, &QComboBox::activated, root_, [this](int i) { Zoom(zoom_box_->itemData(i).toInt()); });
    QObject::connect(print_, &QToolButton::clicked, root_, [this] {
        if (on_print_clicked) on_print_clicked();
        PrintReport();
    });
    QObject::connect(find_, &QToolButton::clicked, root_, [this] { SearchForText(kvgui::bs(search_->text())); });
    QObject::connect(search_, &QLineEdit::returnPressed, root_, [this] { SearchForText(kvgui::bs(search_->text())); });
    show_page(-1);
}

CRREPORTVIEWER::~CRREPORTVIEWER() = default;

void CRREPORTVIEWER::Zoom(int percent) {
    zoom_ = std::clamp(percent, 10, 400);
    int i = zoom_box_->findData(zoom_);
    if (i < 0) {
        // A zoom of its own (the one that fits the page) joins the list in its place.
        i = 0;
        while (i < zoom_box_->count() && zoom_box_->itemData(i).toInt() < zoom_) ++i;
        zoom_box_->insertItem(i, QString::number(zoom_) + QLatin1Char('%'), zoom_);
    }
    zoom_box_->setCurrentIndex(i);
    if (page_ >= 0) show_page(page_);
}

QSize CRREPORTVIEWER::size_for_page(int percent) const {
    if (!layout_ || page_count() == 0) return {};
    const QSizeF inches = layout_->page_points() / 72.0;
    const int w = int(std::ceil(inches.width() * 96.0 * percent / 100.0));
    const int h = int(std::ceil(inches.height() * 96.0 * percent / 100.0));
    const int bar = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->sizeHint().width() : 16;
    const int frame = 2 * scroll_->frameWidth() + 2;
    return {w + bar + frame, h + frame + std::max(0, root_->height() - scroll_->height())};
}

int CRREPORTVIEWER::zoom_to_fit(int viewerWidth) const {
    if (!layout_ || page_count() == 0) return zoom_;
    int z = zoom_;
    while (z > 10 && width_for_page(z) > viewerWidth) --z;
    return z;
}

void CRREPORTVIEWER::EnablePrintButton(bool on) { print_->setEnabled(on); }
bool CRREPORTVIEWER::EnablePrintButton() const { return print_->isEnabled(); }

int CRREPORTVIEWER::page_count() const { return layout_ ? layout_->page_count() : 0; }

std::string CRREPORTVIEWER::page_caption() const {
    if (!layout_ || page_ < 0) return "0 / 0";
    return std::to_string(page_ + 1) + " / " + std::to_string(page_count());
}

QWidget* CRREPORTVIEWER::search_box() const { return search_; }

void CRREPORTVIEWER::show_page(int page) {
    if (!layout_ || page_count() == 0) {
        page_ = -1;
        image_->clear();
    } else {
        page_ = std::clamp(page, 0, page_count() - 1);
        const QImage img = layout_->render_page(page_, 96.0 * zoom_ / 100.0);
        image_->setPixmap(QPixmap::fromImage(img));
        image_->resize(img.size());
    }
    page_label_->setText(QString::fromStdString(page_caption()));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ >= 0 && page_ + 1 < page_count());
    last_->setEnabled(page_ >= 0 && page_ + 1 < page_count());
}

void CRREPORTVIEWER::load_now() {
    ++load_ticket_;
    layout_.reset();
    if (report_) {
        try {
            layout_ = report_->layout(kv::english());
        } catch (const print::PrintError& e) {
            BOXERROR(nullptr, e.message(kv::english()));
        }
    }
    show_page(0);
    if (on_download_finished) on_download_finished();
}

void CRREPORTVIEWER::ViewReport() {
    const int ticket = ++load_ticket_;
    QPointer<QWidget> guard(root_);
    QTimer::singleShot(0, root_, [this, ticket, guard] {
        if (guard && ticket == load_ticket_) load_now();
    });
}

void CRREPORTVIEWER::PrintReport() {
    if (!report_ || !print_->isEnabled()) return;
    const bool en = kv::english();
    // A print setup to a PDF file: an existing file is overwritten only when the user
    // says so; otherwise the save picker proposes a new name beside it.
    const print::PrinterDesc& out = report_->printer();
    if (print::is_pdf_file(out) && std::filesystem::exists(out.port) &&
        !BOXASK(box_owner, en ? "Print" : "Cetak",
                (en ? "The file already exists, overwrite it ?\r\n" : "File sudah ada, ditimpa ?\r\n") + out.port, 2)) {
        const std::filesystem::path old(out.port);
        std::filesystem::path fresh = old;
        for (int n = 2; std::filesystem::exists(fresh) && n < 1000; ++n)
            fresh = old.parent_path() / (old.stem().string() + " (" + std::to_string(n) + ")" + old.extension().string());
        crpe_print_to_pdf_file(box_owner, *report_, en, fresh.string());
    } else {
        // to the printer, or to a PDF file on a machine without any printer
        crpe_print_out(box_owner, *report_, 1, en);
    }
    // After a box the preview keeps the focus, so the next Escape closes the preview and
    // not the report list under it.
    if (QWidget* w = root_->window()) {
        w->raise();
        w->activateWindow();
    }
    root_->setFocus();
}

int CRREPORTVIEWER::SearchForText(const std::string& text) {
    if (text.empty() || !layout_) return -1;
    const QString q = kvgui::qs(text);
    int found = layout_->find_page(q, page_ + 1);
    if (found < 0) found = layout_->find_page(q, 0);  // from the first page again
    if (found < 0) {
        BOXINFO(nullptr, APPLICATIONNAMEGET(),
                (kv::english() ? "The text was not found: " : "Teks tidak ditemukan: ") + text);
        return -1;
    }
    show_page(found);
    return found;
}

// ---------------------------------------------------------------- WINCRPEXI

WINCRPEXI::~WINCRPEXI() = default;

void WINCRPEXI::INIT() {
    DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 453, 259).size());
    OCCBUTTONEXPORT = new PUSHBUTTON(this, 100, dlu(2, 2, 59, 17), "&Export");
    OCCBUTTONEXPORT->NAMESYM("BUTTONEXPORT");
    OCCBUTTONSETUP = new PUSHBUTTON(this, 101, dlu(64, 2, 58, 17), "Page &Setup");
    OCCBUTTONSETUP->NAMESYM("BUTTONSETUP");
    OCCBUTTONCETAK = new PUSHBUTTON(this, 102, dlu(125, 2, 59, 17), "&Cetak");
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    ODCKAVREL = new KAVRELHYPERLINK(this, 104, dlu(362, 9, 88, 10));
    ODCKAVREL->NAMESYM("KAVREL");
    ODCCRPEVIEWER = std::make_unique<CRREPORTVIEWER>(client_widget());
    ODCCRPEVIEWER->box_owner = this;
    ODCCRPEVIEWER->widget()->setObjectName(QStringLiteral("CRPEVIEWER"));
    ODCCRPEVIEWER->on_download_finished = [this] { CRPEVIEWERDOWNLOADFINISHED(); };
    ODCCRPEVIEWER->on_print_clicked = [this] { CRPEVIEWERPRINTBUTTONCLICKED(); };
    ADDMETHOD("BUTTONEXPORT", [this] { BUTTONEXPORT(); });
    ADDMETHOD("BUTTONSETUP", [this] { BUTTONSETUP(); });
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
    CAPTION("DataWindow Caption");
    ICONSM("ICON_CRPE");
    place_controls();
}

void WINCRPEXI::POSTINIT() {
    ODCCRPEVIEWER->Zoom(100);
    ODCCRPEVIEWER->DisplayGroupTree(false);
    ODCCRPEVIEWER->EnablePrintButton(true);
    if (kv::english()) OCCBUTTONCETAK->CAPTION("&Print");
    DATAWINDOW::POSTINIT();
    // A key typed after opening goes to the viewer's search box, not to "Export" (where
    // Enter would start an export).
    ODCCRPEVIEWER->search_box()->setFocus(Qt::OtherFocusReason);
}

void WINCRPEXI::place_controls() {
    QWidget* surface = client_widget();
    if (!surface || !ODCCRPEVIEWER) return;
    const QRect top = dlu(2, 22, 448, 234);
    const int w = std::max(surface->width(), top.right() + 4);
    const int h = std::max(surface->height(), top.bottom() + 4);
    ODCCRPEVIEWER->widget()->setGeometry(top.left(), top.top(), std::max(w - 2 * top.left(), 100),
                                         std::max(h - top.top() - top.left(), 100));
    const QRect link = dlu(362, 9, 88, 10);
    ODCKAVREL->ORIGIN(QPoint(std::max(w - link.width() - top.left(), 0), link.top()));
}

void WINCRPEXI::FITPAGE() {
    QWidget* frame = qwidget();
    QWidget* surface = client_widget();
    if (!frame || !surface || !ODCCRPEVIEWER || !frame->isWindow() || frame->isMaximized() || frame->isFullScreen())
        return;
    QWidget* viewer = ODCCRPEVIEWER->widget();
    const int needViewer = ODCCRPEVIEWER->width_for_page(ODCCRPEVIEWER->zoom());
    if (needViewer <= 0) return;
    // What lies around the viewer inside the window, and the window manager's frame
    // around the window (its title bar among it): the whole window stays on the screen,
    // its title bar included, even before the window manager has framed it.
    const int aroundViewer = frame->width() - viewer->width();
    const QMargins decoration = kvgui::window_frame_margins(frame);
    const QRect screen = frame->screen() ? frame->screen()->availableGeometry() : QRect();
    const QSize room = screen.isValid() ? kvgui::largest_client(decoration, screen) : QSize(INT_MAX, INT_MAX);
    int width = std::max(frame->width(), needViewer + aroundViewer);
    if (width > room.width()) {
        width = room.width();
        ODCCRPEVIEWER->Zoom(ODCCRPEVIEWER->zoom_to_fit(width - aroundViewer));
    }
    // As tall as the page at that zoom, as far as the screen allows.
    const int needHeight = ODCCRPEVIEWER->size_for_page(ODCCRPEVIEWER->zoom()).height() + frame->height() - viewer->height();
    int height = std::max(frame->height(), std::min(room.height(), needHeight));
    height = std::min(height, room.height());
    if (screen.isValid()) {
        // Centred on its screen, the whole window with its frame inside it.
        const kvgui::FramedPlace place = kvgui::framed_place_centred(QSize(width, height), decoration, screen);
        const bool moved = !screen.contains(frame->frameGeometry()) || place.client != frame->size();
        // The window's own rectangle inside its frame: a window that is moved before its
        // window manager has framed it would take the frame's corner for its own.
        if (moved || place.client != frame->size())
            frame->setGeometry(QRect(place.frame.topLeft() + QPoint(decoration.left(), decoration.top()), place.client));
    } else if (width != frame->width() || height != frame->height()) {
        frame->resize(width, height);
    }
    place_controls();
}

void WINCRPEXI::RESIZE(Event& event) {
    DATAWINDOW::RESIZE(event);
    place_controls();
}

namespace {

// The program's main window (the shell), none before it is shown.
QWidget* program_main_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

// The viewer has not been closed: it is to be seen.
bool viewer_open(QWidget* frame) {
    WINDOW* w = WINDOW::from_widget(frame);
    return w && !w->closing();
}

// Moves the viewer's window under `parent` as a window of its own, where it was
// (shown again at once, or once the events of the moment have run). A viewer that is
// open is shown, also when it was not yet (or no longer) mapped when it moved.
void viewer_reparent(QWidget* frame, QWidget* parent, bool showLater = false) {
    if (!frame || frame->parentWidget() == parent) return;
    const QRect at(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    const bool shown = frame->isVisible() || viewer_open(frame);
    QWidget* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget());
    frame->setParent(parent, Qt::Window);
    frame->setGeometry(at);
    if (shown) {
        if (!showLater) {
            frame->show();
        } else {
            QPointer<QWidget> f = frame;
            QTimer::singleShot(0, frame, [f] {
                if (f) f->show();
            });
        }
    }
    if (sub) sub->deleteLater();
}

// While the dialog the viewer was opened from is open, the viewer belongs to it;
// when that dialog goes, the viewer passes to the main window.
class ViewerOwnerWatch : public QObject {
public:
    ViewerOwnerWatch(QWidget* frame, QWidget* owner) : QObject(frame), frame_(frame), owner_(owner) {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // At once: the dialog may be destroyed right after it is hidden, and its child
        // windows with it.
        if (watched == owner_ && event->type() == QEvent::Hide && frame_ && frame_->parentWidget() == owner_) {
            owner_->removeEventFilter(this);
            viewer_reparent(frame_, program_main_window(), true);
        }
        return false;
    }

private:
    QPointer<QWidget> frame_;
    QPointer<QWidget> owner_;
};

}  // namespace

// The viewer is a window above the one it was opened from: over a modal dialog (the
// report list, report processing) it belongs to that dialog, so that it takes clicks
// and keys while the dialog stays open; otherwise it belongs to the main window and
// opens in front of it.
void WINCRPEXI::keep_in_front() {
    QWidget* frame = qwidget();
    if (!frame) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != frame && !modal->isAncestorOf(frame)) {
        viewer_reparent(frame, modal);
        new ViewerOwnerWatch(frame, modal);
        return;
    }
    if (!frame->parentWidget()) {
        if (QWidget* main = program_main_window()) viewer_reparent(frame, main);
    }
}

void WINCRPEXI::ESCEXIT() {
    if (qwidget()) qwidget()->close();
}

void WINCRPEXI::follow_screen() {
    QWidget* frame = qwidget();
    if (screenFollowed_ || !frame || !frame->screen()) return;
    screenFollowed_ = true;
    // A screen made smaller (or larger) after the preview was placed, even one whose
    // change reached the program only after the preview took its size: the preview
    // fits the screen it now has.
    QObject::connect(frame->screen(), &QScreen::availableGeometryChanged, frame, [this] { FITPAGE(); });
}

void WINCRPEXI::SHOW(int showState) {
    // Put under its owner before it is first mapped: moving a mapped window under
    // another one unmaps it and maps it anew, which a window manager may leave unshown.
    keep_in_front();
    DATAWINDOW::SHOW(showState);
    follow_screen();
    // A preview once made is shown and in front, whatever its move under its owner did
    // to its mapping; and again once the events of the moment (a change of the
    // screen's size among them) have run.
    QPointer<QWidget> frame = qwidget();
    auto bring_up = [frame] {
        if (!frame || !viewer_open(frame)) return;
        if (!frame->isVisible()) frame->show();
        frame->raise();
        frame->activateWindow();
    };
    bring_up();
    QTimer::singleShot(0, frame, bring_up);
    place_controls();
    OCRPETUNGGU = make_window<WINCRPETUNGGU>(this);
    OCRPETUNGGU->SHOW();
}

std::shared_ptr<print::Report> WINCRPEXI::SETREPORT(std::shared_ptr<print::Report> report, const std::string& caption,
                                                    bool groupTree, bool printButton) {
    OREPORT = std::move(report);
    CAPTION(caption);
    ODCCRPEVIEWER->ReportSource(OREPORT);
    ODCCRPEVIEWER->DisplayGroupTree(groupTree);
    ODCCRPEVIEWER->EnablePrintButton(printButton);
    ODCCRPEVIEWER->ViewReport();
    if (printButton) OCCBUTTONCETAK->ENABLE();
    else OCCBUTTONCETAK->DISABLE();
    return OREPORT;
}

void WINCRPEXI::TUTUPCRPETUNGGU() {
    if (!OCRPETUNGGU) return;
    OCRPETUNGGU->ENDDIALOG(0);
    OCRPETUNGGU.reset();
}

void WINCRPEXI::CLOSE(Event& event) {
    TUTUPCRPETUNGGU();
    OREPORT.reset();
    if (ODCCRPEVIEWER) ODCCRPEVIEWER->ReportSource(nullptr);
    // Nothing reads the data sets any more.
    OAFTERPRINT.reset();
    DATAWINDOW::CLOSE(event);
}

void WINCRPEXI::CRPEVIEWERHELPBUTTONCLICKED() {
    BOXINFO(this, CAPTION(), OREPORT ? OREPORT->summary(print::SummaryText::ReportComments) : std::string());
}

void WINCRPEXI::BUTTONEXPORT() {
    if (!OREPORT) return;
    const bool en = kv::english();
    kv::FilePickRequest req;
    req.kind = kv::FilePickKind::Save;
    req.owner = this;
    req.caption = en ? "Export to PDF" : "Ekspor ke PDF";
    req.file = crpe_pdf_name(*OREPORT);
    req.filters = {{"PDF", "*.PDF"}};
    const std::vector<std::string> picked = kv::pick_files(req);
    if (picked.empty()) return;
    POINTER(::POINTER::BUSY);
    try {
        OREPORT->export_pdf(picked.front(), en);
        POINTER(::POINTER::ARROW);
    } catch (const print::PrintError& e) {
        POINTER(::POINTER::ARROW);
        BOXERROR(this, e.message(en));
    }
}

void WINCRPEXI::BUTTONSETUP() {
    if (!OREPORT) return;
    OREPORT->printer_setup(qwidget());
    // laid out again behind a new wait box
    TUTUPCRPETUNGGU();
    OCRPETUNGGU = make_window<WINCRPETUNGGU>(this);
    OCRPETUNGGU->SHOW();
    ODCCRPEVIEWER->ViewReport();
}

void WINCRPEXI::BUTTONCETAK() { ODCCRPEVIEWER->PrintReport(); }

void WINCRPEXI::BUTTONCARI() {
    auto dlg = make_window<WINCRPEXICARI>(this, ODCCRPEVIEWER.get());
    dlg->SHOW();
}

// ---------------------------------------------------------------- find dialog

void WINCRPEXICARI::INIT() {
    DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 214, 75).size());
    new GROUPBOX(this, 100, dlu(2, 2, 210, 48));
    new FIXEDTEXT(this, 101, dlu(13, 15, 187, 12), "Anda ingin mencari teks/kalimat :");
    ODCCARI = new SINGLELINEEDIT(this, 102, dlu(13, 29, 187, 12));
    ODCCARI->NAMESYM("CARI");
    OCCBUTTONCARI = new PUSHBUTTON(this, 103, dlu(2, 54, 104, 17), "&Cari");
    OCCBUTTONCARI->NAMESYM("BUTTONCARI");
    OCCBUTTONTUTUP = new PUSHBUTTON(this, 104, dlu(106, 54, 104, 17), "&Tutup");
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONCARI", [this] { BUTTONCARI(); });
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
    CAPTION("Cari");
    ICONSM("ICON_CRPE");
}

void WINCRPEXICARI::POSTINIT() {
    if (kv::english()) OCCBUTTONCARI->CAPTION("&Search");
    DIALOGWINDOW::POSTINIT();
    ODCCARI->TEXTVALUE("");
    ODCCARI->SETFOCUS();
}

void WINCRPEXICARI::BUTTONCARI() {
    const std::string text = ODCCARI->TEXTVALUE();
    if (!text.empty() && OCRPEVIEWER) OCRPEVIEWER->SearchForText(text);
}

void WINCRPEXICARI::BUTTONTUTUP() { end_dialog(0); }

void WINCRPEXIEXPORT::INIT() {
    DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 263, 133).size());
    CAPTION("Export Laporan");
    ICONSM("ICON_CRPE");
}

// ---------------------------------------------------------------- opener

void CRPEPREVIEW(WINDOW* owner, std::shared_ptr<print::Report> report, const std::string& title, bool groupTree,
                 bool printButton, bool quitOnClose) {
    (void)quitOnClose;  // the viewer never ends the program here
    auto viewer = make_window<WINCRPEXI>(owner);
    viewer->SHOW(1);
    viewer->SETREPORT(std::move(report), title, groupTree, printButton);
    viewer->OAFTERPRINT = CRPEAFTERPRINTTAKE();
    keep_until_closed(std::move(viewer));
}
