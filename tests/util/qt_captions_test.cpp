// Qt's own dialogs in the session's language: in an Indonesian session the file
// picker and the message box buttons show the program's Indonesian captions, in an
// English one Qt's own texts.

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "util/globals.h"
#include "util/msgbox.h"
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

// The program's file pickers in an Indonesian session: the folder picker's type list says
// "Folder", and the files' dates name the months in Indonesian whatever the system's
// locale; in English Qt's own.
TEST(QtCaptions, FilePickersNameFoldersAndMonthsInTheSessionsLanguage) {
    kv::install_qt_captions();
    LanguageScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Agustus.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();  // written out before it is dated
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 8, 17), QTime(9, 30)), QFileDevice::FileModificationTime));
    }
    LANGUAGESET(1);
    kv::FilePickRequest folder;
    folder.kind = kv::FilePickKind::Folder;
    folder.folder = dir.path().toStdString();
    const auto picker = kv::QtMessageBoxService::make_file_dialog(folder);
    auto* types = picker->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Folder"));
    kv::FilePickRequest open;
    open.folder = dir.path().toStdString();
    const auto files = kv::QtMessageBoxService::make_file_dialog(open);
    QAbstractProxyModel* shown = files->proxyModel();
    ASSERT_NE(shown, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(shown->sourceModel());
    ASSERT_NE(model, nullptr);
    QString date;
    // the model reads the folder on a thread of its own: waited for, within bounds
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            date = shown->data(shown->mapFromSource(model->index(path, 3))).toString();
            return !date.isEmpty();
        },
        10000));
    EXPECT_EQ(date, QStringLiteral("17 Agt 2024 09:30"));
    LANGUAGESET(2);
    EXPECT_EQ(kv::QtMessageBoxService::make_file_dialog(open)->proxyModel(), nullptr);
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
