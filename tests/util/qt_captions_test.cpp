// Qt's own dialogs in the session's language: in an Indonesian session the file
// picker and the message box buttons show the program's Indonesian captions, in an
// English one Qt's own texts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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

}  // namespace
