// The notice after a journal change in a year whose following year already has its
// books: told once per data folder and year, in the session's language, and never
// when the following year has no books or the folder is not a year's.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ledger/journal/following_year.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

class FollowingYearTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        journal::FOLLOWINGYEARNOTICERESET();
        LANGUAGESET(1);
        QDir().mkpath(dir.filePath("Company/2026/DU2DB"));
        year2026 = windows_path(dir.filePath("Company/2026").toStdString()) + "\\";
    }
    void TearDown() override {
        journal::FOLLOWINGYEARNOTICERESET();
        LANGUAGESET(1);
    }
    void makeNextBooks(const char* file = "G_KONTRO.DU2") {
        QDir().mkpath(dir.filePath("Company/2027/DU2DB"));
        QFile f(dir.filePath(QStringLiteral("Company/2027/DU2DB/") + QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    std::string year2026;
};

TEST_F(FollowingYearTest, TheFollowingYearsFolderIsTheYearFoldersSibling) {
    EXPECT_EQ(journal::FOLLOWINGYEARFOLDER("C:\\NOLK\\Co\\2026\\", 2026), "C:\\NOLK\\Co\\2027\\");
    EXPECT_EQ(journal::FOLLOWINGYEARFOLDER("C:\\NOLK\\Co\\2026", 2026), "C:\\NOLK\\Co\\2027\\");
    EXPECT_EQ(journal::FOLLOWINGYEARFOLDER("C:\\NOLK\\Co\\Data\\", 2026), "");
    EXPECT_EQ(journal::FOLLOWINGYEARFOLDER("C:\\NOLK\\Co\\2025\\", 2026), "");
    EXPECT_EQ(journal::FOLLOWINGYEARFOLDER("2026", 2026), "");
}

TEST_F(FollowingYearTest, NoFollowingBooksNoNotice) {
    EXPECT_FALSE(journal::FOLLOWINGYEARHASBOOKS(year2026, 2026));
    EXPECT_EQ(journal::FOLLOWINGYEARNOTICE(year2026, 2026), "");
    // A following folder without its control table (a closing never finished) is no
    // year's books either.
    makeNextBooks("G_JURNAL.DU2");
    EXPECT_FALSE(journal::FOLLOWINGYEARHASBOOKS(year2026, 2026));
    EXPECT_EQ(journal::FOLLOWINGYEARNOTICE(year2026, 2026), "");
}

TEST_F(FollowingYearTest, ToldOncePerYearAndSessionInTheSessionsLanguage) {
    makeNextBooks("g_kontro.du2");  // any case of the name
    ASSERT_TRUE(journal::FOLLOWINGYEARHASBOOKS(year2026, 2026));
    const std::string first = journal::FOLLOWINGYEARNOTICE(year2026, 2026);
    EXPECT_NE(first.find("Data tahun 2027 sudah ada"), std::string::npos) << first;
    EXPECT_NE(first.find("\"Update\""), std::string::npos) << first;
    // Told: the next save or deletion says nothing.
    EXPECT_EQ(journal::FOLLOWINGYEARNOTICE(year2026, 2026), "");
    // A new session tells again, in its language.
    journal::FOLLOWINGYEARNOTICERESET();
    LANGUAGESET(2);
    const std::string english = journal::FOLLOWINGYEARNOTICE(year2026, 2026);
    EXPECT_NE(english.find("The year 2027 data already exists"), std::string::npos) << english;
    EXPECT_NE(english.find("\"Update\""), std::string::npos) << english;
}

}  // namespace
