// Qt's own dialogs in the session's language: in an Indonesian session the file
// picker and the message box buttons show the program's Indonesian captions, in an
// English one Qt's own texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>

#include "util/globals.h"
#include "util/qt_captions.h"

namespace {

struct LanguageScope {
    ~LanguageScope() {
        LANGUAGESET(1);
    }
};

TEST(QtCaptions, FilePickerAndBoxButtonsFollowTheSessionsLanguage) {
    kv::install_qt_captions();
    kv::install_qt_captions();  // once only
    LanguageScope scope;
    LANGUAGESET(1);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Lihat di:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ya"));
    {
        QFileDialog picker;
        picker.setOption(QFileDialog::DontUseNativeDialog);
        picker.setAcceptMode(QFileDialog::AcceptOpen);
        EXPECT_EQ(picker.labelText(QFileDialog::LookIn), QStringLiteral("Lihat di:"));
        EXPECT_EQ(picker.labelText(QFileDialog::FileName), QStringLiteral("&Nama file:"));
        EXPECT_EQ(picker.labelText(QFileDialog::FileType), QStringLiteral("Jenis file:"));
        EXPECT_EQ(picker.labelText(QFileDialog::Reject), QStringLiteral("Batal"));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ya"));
        EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Tidak"));
    }
    LANGUAGESET(2);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QFileDialog picker;
    picker.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(picker.labelText(QFileDialog::LookIn), QStringLiteral("Look in:"));
    EXPECT_EQ(kv::qt_caption_indonesian("QFileDialog", "no such text"), QString());
}

// Every text a dialog shows: its title, labels, buttons and group titles.
QStringList shown_texts(QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) texts << b->text();
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>()) texts << g->title();
    return texts;
}

// The print dialog the report lists open (printer, output file, options) and the page
// setup of the preview: Indonesian beside "Batal", Qt's own words in English.
TEST(QtCaptions, PrintDialogAndPageSetupFollowTheSessionsLanguage) {
    kv::install_qt_captions();
    LanguageScope scope;
    const struct {
        const char* english;
        const char* indonesian;
    } printTexts[] = {
        {"Print", "Cetak"},          {"&Name:", "&Nama:"},         {"Location:", "Lokasi:"},
        {"Output &file:", "&File keluaran:"}, {"&Options >>", "&Opsi >>"}, {"&Print", "&Cetak"},
        {"P&roperties", "P&roperti"}, {"Cancel", "Batal"},          {"Printer", "Printer"},
    };
    for (const int language : {1, 2}) {
        LANGUAGESET(language);
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        QCoreApplication::processEvents();
        const QStringList texts = shown_texts(dialog);
        for (const auto& t : printTexts) {
            const QString want = QString::fromUtf8(language == 1 ? t.indonesian : t.english);
            const QString other = QString::fromUtf8(language == 1 ? t.english : t.indonesian);
            EXPECT_TRUE(texts.contains(want)) << "language " << language << ": " << want.toStdString() << " missing in "
                                              << texts.join(QStringLiteral(" | ")).toStdString();
            if (want != other) {
                EXPECT_FALSE(texts.contains(other)) << "language " << language << ": " << other.toStdString();
            }
        }
        dialog.hide();
    }
    LANGUAGESET(1);
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "&Options <<"), QStringLiteral("&Opsi <<"));
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Page Setup"), QStringLiteral("Setelan Halaman"));
    EXPECT_EQ(QCoreApplication::translate("QPageSetupWidget", "Orientation"), QStringLiteral("Arah Kertas"));
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesDialog", "Printer Properties"),
              QStringLiteral("Properti Printer"));
}

}  // namespace
