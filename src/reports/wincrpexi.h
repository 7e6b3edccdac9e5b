#pragma once

// The report viewer WINCRPEXI: a paged preview of one report (its pages are
// counted at once and drawn as they are shown), its own toolbar (pages, zoom,
// search, print) and the window's buttons Export (a PDF file), Page Setup (the
// page dialog, then the report laid out again behind the wait box) and Print.
// The wait box WINCRPETUNGGU stands in front while the report is laid out.
// WINCRPEXICARI, the find dialog, goes to the next page holding a text.

#include <functional>
#include <memory>
#include <string>

#include <QSize>

#include "gui/window/dialogwindow.h"
#include "platform/gui/dialogwindow.h"
#include "platform/print/report_engine.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QWidget;
class KAVRELHYPERLINK;
class _SINGLELINEEDIT;

// The wait box of report printing: one centred bold text; its owner closes it.
class WINCRPETUNGGU : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCRPETUNGGU)
public:
    explicit WINCRPETUNGGU(WINDOW* owner) : _DIALOGWINDOW(owner, "WinCRPETunggu", false) {}
    void INIT() override;
    FIXEDTEXT* ODCINFO = nullptr;
};

// The paged preview in the viewer window.
class CRREPORTVIEWER {
public:
    explicit CRREPORTVIEWER(QWidget* parent);
    ~CRREPORTVIEWER();
    QWidget* widget() const { return root_; }
    // The search box of the viewer's bar: the field a key typed into the viewer goes to.
    QWidget* search_box() const;

    void Zoom(int percent);
    int zoom() const { return zoom_; }
    void ReportSource(std::shared_ptr<print::Report> report) { report_ = std::move(report); }
    const std::shared_ptr<print::Report>& ReportSource() const { return report_; }
    void DisplayGroupTree(bool on) { group_tree_ = on; }
    bool DisplayGroupTree() const { return group_tree_; }
    void EnablePrintButton(bool on);
    bool EnablePrintButton() const;
    // Lays the report out after the events waiting now (so a wait box shows
    // first), shows its first page and then tells the download-finished handler.
    void ViewReport();
    // Lays the report out at once (what ViewReport does when its turn comes).
    void load_now();
    void PrintReport();
    // Goes to the next page holding the text (after the shown one, then from the
    // first); says so when no page holds it. The page shown, or -1.
    int SearchForText(const std::string& text);

    int page() const { return page_; }
    int page_count() const;
    // The size the viewer needs to show a whole page at a zoom (its tool bar, the page,
    // the scroll area's frame and its vertical scroll bar); empty before a report is
    // laid out.
    QSize size_for_page(int percent) const;
    int width_for_page(int percent) const { return size_for_page(percent).width(); }
    // The largest zoom (at most the one chosen) at which a page's width fits a viewer
    // of the width given.
    int zoom_to_fit(int viewerWidth) const;
    void show_page(int page);
    std::string page_caption() const;  // "n / m"
    const std::shared_ptr<print::ReportLayout>& layout() const { return layout_; }

    // The window a print's boxes belong to (the preview's own).
    WINDOW* box_owner = nullptr;
    std::function<void()> on_download_finished;
    std::function<void()> on_print_clicked;

private:
    QWidget* root_;
    QToolButton *first_, *prev_, *next_, *last_, *print_, *find_;
    QLabel* page_label_;
    QComboBox* zoom_box_;
    QLineEdit* search_;
    QScrollArea* scroll_;
    QLabel* image_;
    std::shared_ptr<print::Report> report_;
    std::shared_ptr<print::ReportLayout> layout_;
    int page_ = -1;
    int zoom_ = 100;
    bool group_tree_ = false;
    int load_ticket_ = 0;
};

class WINCRPEXI : public DATAWINDOW {
    KV_WINDOW_CLASS(WINCRPEXI)
public:
    explicit WINCRPEXI(WINDOW* owner) : DATAWINDOW(owner, "WinCRPEXI") {}
    ~WINCRPEXI() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void CLOSE(Event& event) override;
    void RESIZE(Event& event) override;
    // Esc closes the viewer.
    void ESCEXIT() override;
    bool allows_esc_exit() const override { return true; }

    std::shared_ptr<print::Report> SETREPORT(std::shared_ptr<print::Report> report, const std::string& caption,
                                             bool groupTree, bool printButton);
    void TUTUPCRPETUNGGU();
    void CRPEVIEWERDOWNLOADFINISHED() {
        TUTUPCRPETUNGGU();
        FITPAGE();
    }
    void CRPEVIEWERHELPBUTTONCLICKED();
    bool CRPEVIEWERPRINTBUTTONCLICKED() { return true; }
    void BUTTONEXPORT();
    void BUTTONSETUP();
    void BUTTONCETAK();
    void BUTTONCARI();

    PUSHBUTTON* OCCBUTTONEXPORT = nullptr;
    PUSHBUTTON* OCCBUTTONSETUP = nullptr;
    PUSHBUTTON* OCCBUTTONCETAK = nullptr;
    KAVRELHYPERLINK* ODCKAVREL = nullptr;
    std::unique_ptr<CRREPORTVIEWER> ODCCRPEVIEWER;
    std::shared_ptr<print::Report> OREPORT;
    std::unique_ptr<WINCRPETUNGGU> OCRPETUNGGU;
    // Keeps the report's data folder in use until the viewer closes (CRPEAFTERPRINT).
    std::shared_ptr<void> OAFTERPRINT;

    // Makes the window wide enough for the page's width at the chosen zoom and as tall
    // as the page, within the screen's work area with the window manager's frame
    // counted (centred there when it grows or lay partly outside); where the screen is
    // too narrow, the zoom becomes the one that fits the page's width. Shrinks the
    // window only where it would not fit the screen. Done again whenever the screen's
    // work area changes size while the preview is open.
    void FITPAGE();

private:
    void place_controls();
    void keep_in_front();
    // FITPAGE follows the screen's work area from the first showing on.
    void follow_screen();
    bool screenFollowed_ = false;
};

// The find dialog: "Anda ingin mencari teks/kalimat :", the text, Cari/Search
// (stays open for the next search) and Tutup.
class WINCRPEXICARI : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCRPEXICARI)
public:
    WINCRPEXICARI(WINDOW* owner, CRREPORTVIEWER* viewer)
        : DIALOGWINDOW(owner, "WinCRPEXICari", true), OCRPEVIEWER(viewer) {}
    void INIT() override;
    void POSTINIT() override;
    void BUTTONCARI();
    void BUTTONTUTUP();

    SINGLELINEEDIT* ODCCARI = nullptr;
    PUSHBUTTON* OCCBUTTONCARI = nullptr;
    PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    CRREPORTVIEWER* OCRPEVIEWER = nullptr;
};

// The export dialog of the viewer: a frame with no controls, opened by nothing.
class WINCRPEXIEXPORT : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCRPEXIEXPORT)
public:
    explicit WINCRPEXIEXPORT(WINDOW* owner) : DIALOGWINDOW(owner, "WinCRPEXIExport", true) {}
    void INIT() override;
};

// Opens the viewer for a report (the output step's preview).
void CRPEPREVIEW(WINDOW* owner, std::shared_ptr<print::Report> report, const std::string& title, bool groupTree,
                 bool printButton, bool quitOnClose);
