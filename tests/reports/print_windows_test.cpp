// The print settings dialog and the report viewer, offscreen.

#include "kv_test_paths.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QDialog>
#include <QPointer>
#include <QDir>
#include <QTest>

#include <fstream>

#include "gui/button/presets.h"
#include "platform/gui/appkeys.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "print_fixture.h"
#include "reports/crpecetak.h"
#include "reports/wincrpeset.h"
#include "reports/wincrpexi.h"

using namespace printtest;

namespace {

QDir shots() {
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    return dir;
}

void settle(const std::function<bool()>& done) {
    for (int k = 0; k < 200 && !done(); ++k) {
        QApplication::processEvents();
        QTest::qWait(5);
    }
}

}  // namespace

class PrintWindowsTest : public PrintTest {};

TEST_F(PrintWindowsTest, SettingsDialogRowsInBothLanguagesWithTheSameCodes) {
    const auto id = WINCRPESET::PRINTTOROWS(false), en = WINCRPESET::PRINTTOROWS(true);
    ASSERT_EQ(id.size(), 7u);
    ASSERT_EQ(en.size(), 7u);
    const uint16_t codes[] = {0, 1, 2, 3, 5, 4, 6};
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(id[k].second, codes[k]);
        EXPECT_EQ(en[k].second, codes[k]);
    }
    EXPECT_EQ(id[4].first, "Langsung: Preview");
    EXPECT_EQ(en[5].first, "Direct: Printer");
    EXPECT_EQ(en[1].first, "Ask: Preview (Yes)");
    EXPECT_EQ(id[6].first, "Langsung: File PDF");
    EXPECT_EQ(en[6].first, "Direct: PDF file");
}

TEST_F(PrintWindowsTest, SettingsDialogShowsTakesAndRefuses) {
    for (int lang : {1, 2}) {
        LANGUAGESET(lang);
        auto dlg = make_window<WINCRPESET>(nullptr, CrpeSetValues{360, 288, 0, 720, 2, 5});
        EXPECT_EQ(dlg->CAPTION(), lang == 2 ? "Report Set" : "Pengaturan Laporan");
        EXPECT_EQ(dlg->OCCBUTTONTUTUP->CAPTION(), lang == 2 ? "Clos&e" : "&Tutup");
        EXPECT_EQ(dlg->ODCPRINTTO->TEXTVALUE(), lang == 2 ? "Direct: Preview" : "Langsung: Preview");
        EXPECT_EQ(dlg->ODCMARGINTOP->VALUE().number(), rt::Decimal(360));
        EXPECT_EQ(dlg->ODCNUMBERCOPIES->VALUE().number(), rt::Decimal(2));
        // the scale's hint stands clear of the top margin's field, its text whole
        const QString hint = QString::fromLatin1(lang == 2 ? "5 inches = 720" : "5 inci = 720");
        QLabel* label = nullptr;
        for (QLabel* l : dlg->qwidget()->findChildren<QLabel*>())
            if (l->text() == hint) label = l;
        ASSERT_NE(label, nullptr);
        QWidget* top = dlg->ODCMARGINTOP->qwidget();
        const int fieldRight = top->mapTo(dlg->qwidget(), QPoint(top->width() - 1, 0)).x();
        const int hintLeft = label->mapTo(dlg->qwidget(), label->contentsRect().topLeft()).x();
        EXPECT_GE(hintLeft - fieldRight, 4) << "hint at " << hintLeft << ", field to " << fieldRight;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(hint), label->contentsRect().width());
    }
    LANGUAGESET(1);
    auto dlg = make_window<WINCRPESET>(nullptr, CrpeSetValues{360, 288, 0, 720, 2, 5});
    dlg->ODCMARGINRIGHT->VALUE(sle::SleValue(99999));  // the picture allows it, the record does not
    dlg->BUTTONOK();
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text, "Margin harus antara 0 dan 65.535.");
    EXPECT_NE(dlg->RESULT(), 1);
    EXPECT_EQ(dlg->RIGHTMARGIN(), 0);  // nothing taken
    dlg->ODCMARGINRIGHT->VALUE(sle::SleValue(65535));
    dlg->ODCNUMBERCOPIES->VALUE(sle::SleValue(0));  // zero copies are accepted
    dlg->ODCPRINTTO->VALUE(Value(2));
    dlg->BUTTONOK();
    EXPECT_EQ(dlg->RESULT(), 1);
    EXPECT_EQ(dlg->TOPMARGIN(), 360);
    EXPECT_EQ(dlg->RIGHTMARGIN(), 65535);
    EXPECT_EQ(dlg->BOTTOMMARGIN(), 720);
    EXPECT_EQ(dlg->NUMBERCOPIES(), 0);
    EXPECT_EQ(dlg->PRINTTO(), 2);

    // a hand-edited code no row carries is kept unless a row is picked
    auto odd = make_window<WINCRPESET>(nullptr, CrpeSetValues{0, 0, 0, 0, 1, 9});
    odd->BUTTONOK();
    EXPECT_EQ(odd->PRINTTO(), 9);
    // closing without OK keeps what was handed in
    auto closed = make_window<WINCRPESET>(nullptr, CrpeSetValues{1, 2, 3, 4, 5, 3});
    closed->ODCMARGINTOP->VALUE(sle::SleValue(50));
    closed->BUTTONTUTUP();
    EXPECT_NE(closed->RESULT(), 1);
    EXPECT_EQ(closed->TOPMARGIN(), 1);
    EXPECT_EQ(closed->PRINTTO(), 3);
}

TEST_F(PrintWindowsTest, SettingsDialogScreenshot) {
    auto dlg = make_window<WINCRPESET>(nullptr, CrpeSetValues{360, 288, 288, 360, 1, 1});
    dlg->MODAL(false);
    dlg->SHOW();
    QApplication::processEvents();
    EXPECT_TRUE(dlg->qwidget()->grab().save(shots().filePath(QStringLiteral("report_set_dialog.png")), "PNG"));
    dlg->BUTTONTUTUP();
}

TEST_F(PrintWindowsTest, ViewerPagesWaitBoxFindAndPrintFlag) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    auto viewer = make_window<WINCRPEXI>(nullptr);
    EXPECT_EQ(viewer->CAPTION(), "DataWindow Caption");
    EXPECT_EQ(viewer->OCCBUTTONCETAK->CAPTION(), "&Cetak");
    viewer->SHOW();
    ASSERT_NE(viewer->OCRPETUNGGU, nullptr);  // the wait box stands while the report loads
    viewer->SETREPORT(job.OCRPEREPORT(), "Neraca", false, false);
    EXPECT_EQ(viewer->CAPTION(), "Neraca");
    EXPECT_FALSE(viewer->OCCBUTTONCETAK->ISENABLE());
    EXPECT_FALSE(viewer->ODCCRPEVIEWER->EnablePrintButton());
    EXPECT_TRUE(viewer->OCCBUTTONEXPORT->ISENABLE());
    EXPECT_TRUE(viewer->OCCBUTTONSETUP->ISENABLE());
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    EXPECT_EQ(viewer->OCRPETUNGGU, nullptr);  // closed when the layout ended
    EXPECT_EQ(viewer->ODCCRPEVIEWER->page_caption(), "1 / 1");
    EXPECT_EQ(viewer->ODCCRPEVIEWER->SearchForText("Bank"), 0);
    EXPECT_EQ(viewer->ODCCRPEVIEWER->SearchForText("tidak ada teks ini"), -1);
    EXPECT_EQ(rec_.boxes.back().text, "Teks tidak ditemukan: tidak ada teks ini");
    // printing is off: neither button prints
    viewer->BUTTONCETAK();
    EXPECT_TRUE(printers_.printed.empty());
    EXPECT_TRUE(viewer->qwidget()->grab().save(shots().filePath(QStringLiteral("report_viewer.png")), "PNG"));

    // page set-up lays out again behind a new wait box
    viewer->BUTTONSETUP();
    EXPECT_EQ(printers_.page_dialogs, 1);
    EXPECT_NE(viewer->OCRPETUNGGU, nullptr);
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    EXPECT_EQ(viewer->OCRPETUNGGU, nullptr);
    EXPECT_GT(viewer->ODCCRPEVIEWER->layout()->page_points().width(),
              viewer->ODCCRPEVIEWER->layout()->page_points().height());

    // export writes a PDF where the user says
    const std::string pdf = dir_.file("neraca.pdf");
    rec_.pick({pdf});
    viewer->BUTTONEXPORT();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 100u);
    viewer->DESTROY();
}

// The viewer opens wide enough to show the page's width (at the chosen zoom, or at the
// zoom that fits the screen), inside the screen; one "Cetak" button prints.
TEST_F(PrintWindowsTest, ViewerShowsThePagesWidthAndOnePrintButton) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    auto viewer = make_window<WINCRPEXI>(nullptr);
    viewer->SHOW();
    viewer->SETREPORT(job.OCRPEREPORT(), "Neraca", false, true);
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    CRREPORTVIEWER& v = *viewer->ODCCRPEVIEWER;
    ASSERT_EQ(v.page_count(), 1);
    const auto check = [&](const char* when) {
        QApplication::processEvents();
        QWidget* frame = viewer->qwidget();
        const QRect screen = frame->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frame->frameGeometry())) << when;
        // The page at the zoom shown fits the viewer's width.
        EXPECT_GE(v.widget()->width(), v.width_for_page(v.zoom())) << when << ": zoom " << v.zoom();
        // Not shrunk below what the screen allows: a larger zoom would not fit.
        if (v.zoom() < 100) {
            EXPECT_GT(v.width_for_page(v.zoom() + 1), v.widget()->width()) << when;
            EXPECT_GE(frame->frameGeometry().width(), screen.width() - 2) << when;  // as wide as the screen allows
        }
    };
    check("portrait");
    // One print button: the window's own (Cetak), none in the viewer's bar.
    int printButtons = 0;
    for (QAbstractButton* b : viewer->qwidget()->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->text().remove(u'&') == QStringLiteral("Cetak") || b->text() == QStringLiteral("Print")))
            ++printButtons;
    EXPECT_EQ(printButtons, 1);
    EXPECT_TRUE(v.EnablePrintButton());
    // Landscape after the page set-up: the window widens again (or the zoom fits).
    viewer->BUTTONSETUP();
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    ASSERT_GT(v.layout()->page_points().width(), v.layout()->page_points().height());
    check("landscape");
    viewer->qwidget()->grab().save(shots().filePath(QStringLiteral("report_viewer_fitted.png")), "PNG");
    viewer->DESTROY();
}

TEST_F(PrintWindowsTest, ViewerClosedWhileLoadingEndsTheWaitBoxAndEnglishCaptions) {
    LANGUAGESET(2);
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    auto viewer = make_window<WINCRPEXI>(nullptr);
    EXPECT_EQ(viewer->OCCBUTTONCETAK->CAPTION(), "&Print");
    EXPECT_EQ(viewer->OCCBUTTONEXPORT->CAPTION(), "&Export");
    EXPECT_EQ(viewer->OCCBUTTONSETUP->CAPTION(), "Page &Setup");
    viewer->SHOW();
    viewer->SETREPORT(job.OCRPEREPORT(), "Balance", true, true);
    EXPECT_TRUE(viewer->ODCCRPEVIEWER->DisplayGroupTree());
    EXPECT_TRUE(viewer->OCCBUTTONCETAK->ISENABLE());
    ASSERT_NE(viewer->OCRPETUNGGU, nullptr);
    Event e;
    viewer->CLOSE(e);
    EXPECT_EQ(viewer->OCRPETUNGGU, nullptr);
    EXPECT_EQ(viewer->OREPORT, nullptr);
    viewer->DESTROY();

    auto find = make_window<WINCRPEXICARI>(nullptr, nullptr);
    EXPECT_EQ(find->OCCBUTTONCARI->CAPTION(), "&Search");
    EXPECT_EQ(find->CAPTION(), "Cari");
    find->BUTTONCARI();  // empty text: nothing
}

TEST_F(PrintWindowsTest, ViewerPrintsWhenAllowed) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    auto viewer = make_window<WINCRPEXI>(nullptr);
    viewer->SHOW();
    viewer->SETREPORT(job.OCRPEREPORT(), "Neraca", false, true);
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    viewer->BUTTONCETAK();
    ASSERT_EQ(printers_.printed.size(), 1u);
    EXPECT_EQ(printers_.printed[0].copies, 1);
    EXPECT_EQ(printers_.printed[0].pages, 1);
    viewer->DESTROY();
}

// On a machine without any printer the preview's Cetak writes its pages to a PDF file;
// after a print error the preview keeps the focus, so Escape closes it and not the list.
TEST_F(PrintWindowsTest, ViewerWithoutAnyPrinterPrintsToAPdfFileAndKeepsTheFocus) {
    printers_.list.clear();
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    auto list = std::make_unique<QWidget>();  // the report list under the preview
    list->resize(300, 200);
    list->show();
    auto viewer = make_window<WINCRPEXI>(nullptr);
    viewer->SHOW();
    viewer->SETREPORT(job.OCRPEREPORT(), "Neraca", false, true);
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    const std::string pdf = dir_.file("cetak.pdf");
    rec_.pick({pdf});
    viewer->BUTTONCETAK();
    EXPECT_TRUE(rec_.boxes.empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("/Count " + std::to_string(viewer->ODCCRPEVIEWER->page_count())), std::string::npos);

    // a file that cannot be written: the error is told, and the preview holds the focus
    list->activateWindow();
    QApplication::setActiveWindow(list.get());
    rec_.pick({dir_.file("no such folder/cetak.pdf")});
    viewer->BUTTONCETAK();
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].kind, kv::BoxKind::Error);
    settle([&] { return QApplication::activeWindow() == viewer->qwidget(); });
    EXPECT_EQ(QApplication::activeWindow(), viewer->qwidget());
    viewer->DESTROY();
}

// Work tied to a print's data folder waits while a preview of it is open: the viewer
// lays the report out from the data sets after the print start has returned, and again
// for each print or page set-up. A print to the printer runs it at once.
TEST_F(PrintWindowsTest, WorkAfterThePrintWaitsForThePreviewsOfItsFolder) {
    set_crpe_preview_runner(nullptr);  // the program's own viewer
    const std::string file = make_report();
    const auto viewers = [] {
        std::vector<WINCRPEXI*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<WINCRPEXI*>(WINDOW::from_widget(w)); v && w->isVisible()) out.push_back(v);
        return out;
    };
    const auto preview = [&](std::vector<std::string>& log, const char* name) {
        CRPEAFTERPRINT after(folder_of() + "\\", [&log, name] { log.push_back(name); });
        CRPEXI job;
        job.REPORTFILE(file);
        job.DBLOCATION(folder_of());
        EXPECT_EQ(job.PRINTTO(printto::PREVIEW), printto::PREVIEWED);
    };
    std::vector<std::string> log;
    preview(log, "first");
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(viewers().size(), 1u);
    WINCRPEXI* first = viewers()[0];
    settle([&] { return first->OCRPETUNGGU == nullptr; });
    EXPECT_EQ(first->ODCCRPEVIEWER->page_caption(), "1 / 1");  // laid out after the start returned
    EXPECT_EQ(first->ODCCRPEVIEWER->SearchForText("Bank"), 0);
    // A second preview of the same folder: the first one's closing leaves the sets.
    preview(log, "second");
    ASSERT_EQ(viewers().size(), 2u);
    WINCRPEXI* second = viewers()[0] == first ? viewers()[1] : viewers()[0];
    settle([&] { return second->OCRPETUNGGU == nullptr; });
    first->qwidget()->close();
    QApplication::processEvents();
    EXPECT_TRUE(log.empty());
    second->qwidget()->close();
    QApplication::processEvents();
    // Each print's own clean-up runs, none in place of another's.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The other way round: the later preview closes first; nothing runs until the
    // earlier one closes too, then both.
    log.clear();
    preview(log, "third");
    ASSERT_EQ(viewers().size(), 1u);
    WINCRPEXI* third = viewers()[0];
    settle([&] { return third->OCRPETUNGGU == nullptr; });
    preview(log, "fourth");
    ASSERT_EQ(viewers().size(), 2u);
    WINCRPEXI* fourth = viewers()[0] == third ? viewers()[1] : viewers()[0];
    settle([&] { return fourth->OCRPETUNGGU == nullptr; });
    fourth->qwidget()->close();
    QApplication::processEvents();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(third->ODCCRPEVIEWER->SearchForText("Bank"), 0);  // its data sets still there
    third->qwidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"third", "fourth"}));
    // Printed: at the end of the print's scope.
    log.clear();
    {
        CRPEAFTERPRINT after(folder_of(), [&log] { log.push_back("printed"); });
        CRPEXI job;
        job.REPORTFILE(file);
        job.DBLOCATION(folder_of());
        EXPECT_EQ(job.PRINTTO(printto::PRINTER), printto::PRINTED);
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, std::vector<std::string>{"printed"});
    EXPECT_TRUE(viewers().empty());
}

// Over the report list (a modal dialog) the viewer takes clicks and keys, outlives
// the list, and Esc closes it.
TEST_F(PrintWindowsTest, ViewerOverAModalListTakesClicksAndEscClosesIt) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    QPointer<QDialog> list = new QDialog();
    list->setWindowModality(Qt::ApplicationModal);
    list->resize(300, 200);
    list->show();
    ASSERT_EQ(QApplication::activeModalWidget(), list.data());
    auto viewer = make_window<WINCRPEXI>(nullptr);
    viewer->SHOW();
    viewer->SETREPORT(job.OCRPEREPORT(), "Neraca", false, true);
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    QWidget* frame = viewer->qwidget();
    EXPECT_EQ(frame->parentWidget(), list.data());
    EXPECT_TRUE(frame->isWindow());
    // A click on Page Setup reaches the viewer although the list is modal.
    QTest::mouseClick(viewer->OCCBUTTONSETUP->qwidget(), Qt::LeftButton);
    EXPECT_EQ(printers_.page_dialogs, 1);
    settle([&] { return viewer->OCRPETUNGGU == nullptr; });
    // The list closes; the viewer stays.
    list->close();
    delete list.data();
    settle([] { return false; });
    ASSERT_FALSE(viewer->closing());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isWindow());
    // Esc in the viewer closes it (through the program's key pre-processing).
    appkeys::install();
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
    QTest::keyClick(focus, Qt::Key_Escape);
    settle([&] { return !frame->isVisible(); });
    EXPECT_FALSE(frame->isVisible());
}
