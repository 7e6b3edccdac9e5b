// Restoring a backup zip at start: where it lands, the overwrite question, refused
// backups, a failed copy, a data set in use elsewhere.
#include "dataset/dataset_fixture.h"

#include <zip.h>

#include <filesystem>

#include "app/restorebackup.h"
#include "platform/runtime/date.h"
#include "util/zipfiles.h"
#include "util/shown_path.h"

namespace {

class RestoreTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        QDir().mkpath(dir.filePath("backup"));
        backupYear = kontroYear(nativeDb("G_KONTRO.DU2"));
        zip = makeZip("full.zip", nativeDb());
    }
    void TearDown() override {
        RESTORECOPYHOOKSET({});
        DataSetTest::TearDown();
    }
    static int kontroYear(const std::string& file) {
        WorkAreas areas;
        WorkArea& a = areas.open(file, "K", {OpenMode::Shared, true});
        a.goTop();
        const int y = static_cast<int>(std::get<double>(a.fieldGet("AKT_TAHUN")));
        areas.closeAll();
        return y;
    }
    // A zip of every file of a native folder.
    std::string makeZip(const std::string& name, const std::string& nativeFolder) {
        std::vector<std::string> names;
        for (const QString& f : QDir(QString::fromStdString(nativeFolder)).entryList(QDir::Files)) names.push_back(f.toStdString());
        const std::string z = windows_path(dir.filePath("backup").toStdString()) + "\\" + name;
        EXPECT_TRUE(ZIPCOMPRESS(nullptr, z, names, windows_path(nativeFolder) + "\\"));
        return z;
    }
    // A copy of the tables with another book year in the control table.
    std::string zipWithYear(int year) {
        const std::string folder = dir.filePath("y" + QString::number(year)).toStdString();
        QDir().mkpath(QString::fromStdString(folder));
        for (const QString& f : QDir(QString::fromStdString(nativeDb())).entryList(QDir::Files))
            QFile::copy(QString::fromStdString(nativeDb(f.toStdString())), QString::fromStdString(folder + "/") + f);
        WorkAreas areas;
        WorkArea& a = areas.open(folder + "/G_KONTRO.DU2", "K", {OpenMode::Exclusive, false});
        a.goTop();
        a.fieldPut("AKT_TAHUN", double(year));
        a.commit(true);
        areas.closeAll();
        return makeZip("y" + std::to_string(year) + ".zip", folder);
    }
    std::string w(const std::string& rel) const { return windows_path(dir.filePath(QString::fromStdString(rel)).toStdString()); }
    QStringList entries(const std::string& rel) const {
        return QDir(dir.filePath(QString::fromStdString(rel))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    std::string y() const { return std::to_string(backupYear); }
    int backupYear = 0;
    std::string zip;
};

TEST_F(RestoreTest, TablesLandInTheYearOfTheBackupUnderTheCompanyFolder) {
    LANGUAGESET(2);
    const size_t files = QDir(QString::fromStdString(nativeDb())).entryList(QDir::Files).size();
    // A company folder, its tables folder and one of its year folders all mean the company.
    for (const std::string typed : {"KVDATA\\Baru", "KVDATA\\Baru2\\du2db", "KVDATA\\Baru3\\2019\\DU2DB\\"}) {
        rec.clear();
        const std::string company = RESTORELOCATION(w(typed));
        ASSERT_TRUE(EXTRACTDATA(nullptr, "  " + zip + " ", w(typed))) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].caption, "Successfully...");
        EXPECT_EQ(rec.boxes[0].text, "Your data was successfully be extracted to folder: \r\n" + shown_path(company));
        const std::string native = native_path(company);
        EXPECT_EQ(QDir(QString::fromStdString(native + y() + "/DU2DB")).entryList(QDir::Files).size(), files) << typed;
        EXPECT_TRUE(DATAFOLDERISEXIST(company));
        // Nothing but the marker and the year folder: no temporary folder, no tables
        // folder directly in the company.
        EXPECT_EQ(QDir(QString::fromStdString(native)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("~").size(), 0);
        EXPECT_FALSE(QDir(QString::fromStdString(native + "DU2DB")).exists());
    }
    EXPECT_EQ(RESTORELOCATION(w("KVDATA\\Baru3\\2019\\DU2DB")), w("KVDATA\\Baru3") + "\\");
}

TEST_F(RestoreTest, ExistingTablesAreReplacedOnlyAfterYes) {
    ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Dua")));
    const QString kontro = dir.filePath(QString::fromStdString("KVDATA/Dua/" + y() + "/DU2DB/G_KONTRO.DU2"));
    const QString extra = dir.filePath(QString::fromStdString("KVDATA/Dua/" + y() + "/DU2DB/MINE.TXT"));
    QFile f(extra);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // No: the earlier tables stay, the failure is told.
    rec.clear();
    rec.answer(mb::IDNO);
    EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Dua")));
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].text, "Timpa data lama anda ?");
    EXPECT_EQ(rec.boxes[1].text, "Proses gagal / dibatalkan !");
    EXPECT_TRUE(QFile::exists(extra));
    // Yes: the tables folder holds exactly the backup.
    rec.clear();
    rec.answer(mb::IDYES);
    EXPECT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Dua")));
    EXPECT_FALSE(QFile::exists(extra));
    EXPECT_TRUE(QFile::exists(kontro));
    EXPECT_EQ(entries("KVDATA/Dua/" + y()).filter("~").size(), 0);
}

TEST_F(RestoreTest, RefusedBackupsChangeNothingAndLeaveNoTemporaryFolder) {
    LANGUAGESET(2);
    // A user's own folder named TEMP is never touched.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("KVDATA/Tiga/TEMP")));
    QFile own(dir.filePath("KVDATA/Tiga/TEMP/keep.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    const std::string noKontro = [&] {
        std::vector<std::string> names{"G_JURNAL.DU2"};
        const std::string z = w("backup\\nokontro.zip");
        EXPECT_TRUE(ZIPCOMPRESS(nullptr, z, names, windows_path(nativeDb()) + "\\"));
        return z;
    }();
    const std::string hostile = w("backup\\hostile.zip");
    {
        int err = 0;
        zip_t* z = zip_open(native_path(hostile).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        zip_file_add(z, "G_KONTRO.DU2", zip_source_buffer(z, "x", 1, 0), ZIP_FL_ENC_RAW);
        zip_file_add(z, "../../escape.txt", zip_source_buffer(z, "x", 1, 0), ZIP_FL_ENC_RAW);
        ASSERT_EQ(zip_close(z), 0);
    }
    struct Case {
        std::string zip, location, first;
    };
    const std::vector<Case> cases = {
        {w("backup\\none.zip"), w("KVDATA\\Tiga"), "The backup file was not found : " + shown_path(w("backup\\none.zip"))},
        {zip, "   ", "You have not chosen where the data will be extracted !"},
        {noKontro, w("KVDATA\\Tiga"), "The backup holds no G_KONTRO.DU2 !\r\nProcess failed / terminated !"},
        {zipWithYear(1999), w("KVDATA\\Tiga"),
         "The year of account of the backup lies outside 2000 to 2999 : 1999\r\nProcess failed / terminated !"},
        {zipWithYear(3000), w("KVDATA\\Tiga"),
         "The year of account of the backup lies outside 2000 to 2999 : 3000\r\nProcess failed / terminated !"},
        {hostile, w("KVDATA\\Tiga"), ""},
    };
    for (const auto& c : cases) {
        rec.clear();
        EXPECT_FALSE(EXTRACTDATA(nullptr, c.zip, c.location)) << c.zip;
        ASSERT_FALSE(rec.boxes.empty());
        if (!c.first.empty()) {
            EXPECT_EQ(rec.boxes.front().text, c.first);
        } else {
            EXPECT_EQ(rec.boxes.back().text, "Process failed / terminated !");
        }
        EXPECT_EQ(entries("KVDATA/Tiga"), QStringList{"TEMP"}) << c.zip;
        EXPECT_EQ(entries("KVDATA/Tiga/TEMP"), QStringList{"keep.txt"});
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("KVDATA/escape.txt")));
}

TEST_F(RestoreTest, FailedCopyKeepsTheOldTables) {
    ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Empat")));
    const std::string kontro = "KVDATA/Empat/" + y() + "/DU2DB/G_KONTRO.DU2";
    const auto size = QFileInfo(dir.filePath(QString::fromStdString(kontro))).size();
    const QStringList before = entries("KVDATA/Empat/" + y() + "/DU2DB");
    // A backup of another year's copy whose copy fails halfway.
    int copied = 0;
    RESTORECOPYHOOKSET([&](const std::string&) { return ++copied < 5; });
    rec.clear();
    rec.answer(mb::IDYES);
    LANGUAGESET(2);
    EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Empat")));
    EXPECT_EQ(copied, 5);
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[1].text.rfind("The tables could not be copied; the tables in place are kept", 0), 0u);
    EXPECT_EQ(entries("KVDATA/Empat/" + y() + "/DU2DB"), before);
    EXPECT_EQ(QFileInfo(dir.filePath(QString::fromStdString(kontro))).size(), size);
    EXPECT_EQ(entries("KVDATA/Empat/" + y()).filter("~").size(), 0);
    EXPECT_EQ(entries("KVDATA/Empat").filter("~").size(), 0);
}

TEST_F(RestoreTest, DataSetOpenElsewhereIsNotReplaced) {
    ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Lima")));
    const std::string marker = dir.filePath(QString::fromStdString("KVDATA/Lima/" + y() + "/CopyQrn.rgt")).toStdString();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(marker)));
    QFile extra(dir.filePath(QString::fromStdString("KVDATA/Lima/" + y() + "/DU2DB/MINE.TXT")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    OtherCopy other([marker] {
        static ShareLock lock;
        return lock.acquire(marker, ShareLock::Mode::Shared);
    });
    ASSERT_TRUE(other.answer());
    LANGUAGESET(2);
    rec.clear();
    EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Lima")));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("System failed enter to Exclusive Mode!", 0), 0u);
    EXPECT_TRUE(extra.exists());
    other.end();
    rec.clear();
    rec.answer(mb::IDYES);
    EXPECT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Lima")));
    EXPECT_FALSE(extra.exists());
}

}  // namespace
