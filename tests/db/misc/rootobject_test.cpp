/*
 * Covers four small services: the class-name symbol, tab replication, list-view column building,
 * and the application name kept in a data folder. The application-name tests share a fixture that
 * builds real folders under a temporary directory and makes one of them the current folder. The
 * name, the current folder and the language belong to the whole process, so they are put back or
 * cleared after use.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "../schema/scrambler_double.h"
#include "db/settings/rootobject.h"
#include "platform/runtime/fatal.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

class WINPERKIRAAN : public OBJECT {};

class AppNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        scrambler.install();
        savedName = APPLICATIONNAMEGET();
        APPLICATIONNAMESET("NOLK");
    }
    void TearDown() override {
        DIR_CURRENT_SET("");
        APPLICATIONNAMESET(savedName);
    }
    std::string mk(const std::string& rel) {
        std::filesystem::create_directories(root + "/" + rel);
        return windows_path(root + "/" + rel) + "\\";
    }
    QTemporaryDir dir;
    std::string root, savedName;
    // The scrambler's callbacks point into this member, which is destroyed after TearDown has run,
    // so they stay valid through the whole test.
    ScramblerDouble scrambler;
};

TEST(RootObject, NameSymbolIsTheUpperCaseClassName) {
    WINPERKIRAAN w;
    const OBJECT& o = w;
    EXPECT_EQ(NAMESYM(o), "WINPERKIRAAN");
}

TEST(RootObject, ReplicateTab) {
    EXPECT_EQ(REPLICATETAB(0), "");
    EXPECT_EQ(REPLICATETAB(3), "\t\t\t");
}

TEST(RootObject, ColumnListKeepsCaptionedColumnsAndNamesTheTwoSpecialOnes) {
    const auto lang = LANGUAGEGET();
    LANGUAGESET(2);
    const auto en = LVCOLUMNLIST({{"Kode", "KODE"}, {"", "GENDER"}, {"", LVRECNOSYMBOL}, {"", "OTHER"}, {"Nama", "NAMA"}});
    LANGUAGESET(1);
    const auto id = LVCOLUMNLIST({{"", "GENDER"}});
    LANGUAGESET(lang);
    // Five pairs go in and four come out. OTHER has neither a caption nor a special symbol and is
    // dropped, which moves NAMA from index 4 to index 3.
    ASSERT_EQ(en.size(), 4u);
    EXPECT_EQ(en[0], (std::pair<std::string, std::string>{"Kode", "KODE"}));
    EXPECT_EQ(en[1].first, "Gender");
    EXPECT_EQ(en[2].first, "No. Record");
    EXPECT_EQ(en[3].second, "NAMA");
    EXPECT_EQ(id.at(0).first, "Jenis Kelamin");
}

TEST_F(AppNameTest, YearFolderLooksInItsCompanyFolder) {
    const std::string company = mk("PT");
    ASSERT_TRUE(WRITEAPPNAME(company, "Kavrel Akuntansi"));
    DIR_CURRENT_SET(mk("PT/2023"));
    EXPECT_EQ(APPNAMEFOLDER(), company);
    EXPECT_TRUE(READAPPNAME());
    EXPECT_EQ(APPLICATIONNAMEGET(), "Kavrel Akuntansi");
}

TEST_F(AppNameTest, OtherFoldersAreLookedInThemselves) {
    // Neither folder name is a four-digit year: ARSIP is letters and 202 has three digits. The
    // parent is therefore not consulted.
    for (const std::string rel : {"PT/ARSIP", "PT/202"}) {
        DIR_CURRENT_SET(mk(rel));
        EXPECT_EQ(APPNAMEFOLDER(), mk(rel));
        EXPECT_FALSE(READAPPNAME()) << rel;
        EXPECT_EQ(APPLICATIONNAMEGET(), "NOLK");
    }
}

TEST_F(AppNameTest, CheckCopyThatDoesNotMatchLeavesTheName) {
    const std::string company = mk("PT");
    std::ofstream(native_path(company + "Appname.dat"), std::ios::binary) << "Kxyz~END~Other\r\n";
    DIR_CURRENT_SET(company);
    // The double turns Kxyz into wxy, which differs from Other. The read still returns true, so
    // the return value does not tell whether the name changed.
    EXPECT_TRUE(READAPPNAME());
    EXPECT_EQ(APPLICATIONNAMEGET(), "NOLK");
}

}  // namespace
