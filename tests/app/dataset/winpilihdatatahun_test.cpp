/*
 * Drives the year dialog through one complete choice: two years are filled in, the first is shown,
 * and a timer picks the second and presses OK while SHOW holds the test, with a watchdog to end a
 * dialog that stays open.
 */
#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTimer>

#include "app/winpilihdatatahun.h"
#include "util/globals.h"

TEST(WinPilihDataTahun, OkTakesTheYearShownAndScreenshot) {
    LANGUAGESET(2);
    auto dlg = make_window<WINPILIHDATATAHUN>(nullptr);
    dlg->FILLYEARS({{"2024", 2024}, {"2019", 2019}});
    EXPECT_EQ(dlg->CAPTION(), "Choose Yearly Data");
    EXPECT_EQ(dlg->ODCTAHUN->CURRENTITEM(), "2024");

    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir.filePath(QStringLiteral("winpilihdatatahun.png")), "PNG"));

    QTimer::singleShot(0, [&] {
        // Items are counted from 1, so 2 is "2019".
        dlg->ODCTAHUN->CURRENTITEMNO(2);
        dlg->OCCBUTTONOK->CLICK();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { dlg->ENDDIALOG(0); });
    watchdog.start(5000);
    dlg->SHOW();
    EXPECT_EQ(dlg->RESULT(), 1);
    EXPECT_EQ(dlg->CTAHUN, "2019");
    LANGUAGESET(1);
}
