#include <gtest/gtest.h>

#include "app/startup.h"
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
