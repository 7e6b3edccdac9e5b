#include <gtest/gtest.h>

#include "kv_test_paths.h"
#include <QDir>
#include <QImage>

#include "app/appstart.h"
#include "app/startup.h"
#include "platform/gui/picture.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/registry.h"

TEST(AppStart, SettingsBeforeAnyDataSet) {
    rt::SettingsScope keep;
    app_start_settings();
    EXPECT_EQ(LANGUAGEGET(), 1);
    EXPECT_EQ(APPLICATIONNAMEGET(), "NOLK");
    EXPECT_EQ(APPRELEASEGET(), "341 Build 2024.03.07");
    EXPECT_EQ(APPSTARTBUILTGET(), "Sunday, 01 May 2011");
    EXPECT_NE(registry_hkcu(), nullptr);
    EXPECT_EQ(rt::decimal_sep(), ',');
    EXPECT_EQ(rt::thousand_sep(), '.');
    EXPECT_EQ(rt::decimals(), 4);
    EXPECT_EQ(rt::date_format(), "DD/MM/YYYY");
    EXPECT_EQ(rt::epoch(), 1970);
    const WorkAreas& areas = WorkAreas::global();
    EXPECT_FALSE(areas.exclusive());
    EXPECT_TRUE(areas.deletedHidden());
    EXPECT_FALSE(areas.softSeek());
    // A second call keeps the one registry object.
    CLASS_HKCU* first = registry_hkcu();
    app_start_settings();
    EXPECT_EQ(registry_hkcu(), first);
}

// The splash screen is the program's picture with its name and release written on the
// right part; the picture's own panel stays as drawn.
TEST(AppStart, SplashShowsThePictureWithTheNameAndRelease) {
    const QImage ground = resource_picture(RESOURCEID{"SPLASH_BMP", {}}).toImage();
    ASSERT_FALSE(ground.isNull());
    const QImage splash = SPLASHPICTURE().toImage().convertToFormat(ground.format());
    ASSERT_EQ(splash.size(), ground.size());
    // The left panel is untouched; the right part carries white writing on the ground.
    EXPECT_EQ(splash.pixel(ground.width() / 10, ground.height() / 5), ground.pixel(ground.width() / 10, ground.height() / 5));
    int written = 0;
    for (int y = 0; y < splash.height(); ++y)
        for (int x = splash.width() * 36 / 100; x < splash.width(); ++x)
            written += splash.pixel(x, y) != ground.pixel(x, y);
    EXPECT_GT(written, 500);
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(SPLASHPICTURE().save(dir.filePath(QStringLiteral("splash.png")), "PNG"));
}
