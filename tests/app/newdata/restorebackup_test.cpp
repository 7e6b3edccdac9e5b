// Restoring a backup zip at start: where it lands, the overwrite question, refused
// backups, a failed copy, a data set in use elsewhere.
#include "common/child_workstation.h"
#include "common/test_scope.h"
#include "dataset/dataset_fixture.h"

#include <zip.h>

#include <chrono>
#include <filesystem>

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <fstream>
#include <map>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

#include "app/opendataset.h"
#include "app/restorebackup.h"
#include "app/startrepair.h"
#include "app/winpilihdatafolder.h"
#include "app/users/login.h"
#include "app/users/rightslogin.h"
#include "app/winrestorebackup.h"
#include "db/schema/initdbtable.h"
#include "db/upgrade/dbversion.h"
#include "db/seed/seed_records.h"
#include "gui/edit/singlelineedit.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text_case.h"
#include "util/passhash.h"
#include "util/zipfiles.h"
#include "util/shown_path.h"

namespace {

class RestoreTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        // Who may replace a data set is its own test's matter: here anyone may.
        RESTOREAUTHORIZESET([](const OBJECT*, const std::string&, const std::string&) { return true; });
        QDir().mkpath(dir.filePath("backup"));
        backupYear = kontroYear(nativeDb("G_KONTRO.DU2"));
        zip = makeZip("full.zip", nativeDb());
    }
    void TearDown() override {
        RESTORECOPYHOOKSET({});
        RESTOREAUTHORIZESET({});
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
    // Every file under a native folder with its bytes, by path below it.
    static std::map<std::string, std::string> snapshot(const std::string& native) {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(native)) {
            if (!e.is_regular_file()) continue;
            // The journal lock file is made by every writable opening: no table of the set.
            if (e.path().filename() == "JURNAL.LCK") continue;
            std::ifstream f(e.path(), std::ios::binary);
            out[std::filesystem::relative(e.path(), native).string()] = std::string(std::istreambuf_iterator<char>(f), {});
        }
        return out;
    }
    // A copy of the tables, damaged by `damage` (given the copy's native folder), zipped.
    std::string damagedZip(const std::string& name, const std::function<void(const std::string&)>& damage) {
        const std::string folder = dir.filePath(QString::fromStdString("bad-" + name)).toStdString();
        QDir().mkpath(QString::fromStdString(folder));
        for (const QString& f : QDir(QString::fromStdString(nativeDb())).entryList(QDir::Files))
            QFile::copy(QString::fromStdString(nativeDb(f.toStdString())), QString::fromStdString(folder + "/") + f);
        damage(folder);
        return makeZip(name + ".zip", folder);
    }
    static uint32_t headerCount(const std::string& file) {
        std::ifstream f(file, std::ios::binary);
        unsigned char b[8] = {};
        f.read(reinterpret_cast<char*>(b), 8);
        return b[4] | b[5] << 8 | b[6] << 16 | uint32_t(b[7]) << 24;
    }
    // Acts on the modal dialog of type T once it is up; a watchdog closes what stays.
    template <class T>
    static void onModal(std::function<void(T&)> act, bool* seen = nullptr) {
        QTimer::singleShot(0, kvtest::test_scope(), [act, seen] {
            auto* w = dynamic_cast<T*>(WINDOW::from_widget(QApplication::activeModalWidget()));
            if (seen) *seen = w != nullptr;
            if (w) act(*w);
        });
        QTimer::singleShot(15000, kvtest::test_scope(), [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
    }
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
        // The folder the tables went into, not the company folder above it.
        EXPECT_EQ(rec.boxes[0].text,
                  "Your data was successfully be extracted to folder: \r\n" + shown_path(company + y() + "\\DU2DB"));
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
    // No: the restore is cancelled, the earlier tables stay, and no failure is told.
    rec.clear();
    rec.answer(mb::IDNO);
    EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Dua")));
    ASSERT_EQ(rec.boxes.size(), 1u);
    // The question names the data replaced and both dates, and never calls it old.
    EXPECT_EQ(rec.boxes[0].text.rfind("Data di " + shown_path(w("KVDATA\\Dua\\" + y() + "\\DU2DB")), 0), 0u)
        << rec.boxes[0].text;
    EXPECT_NE(rec.boxes[0].text.find("Backup dibuat: "), std::string::npos);
    EXPECT_NE(rec.boxes[0].text.find("Data terakhir diubah: "), std::string::npos);
    EXPECT_NE(rec.boxes[0].text.find("Timpa data yang ada ?"), std::string::npos);
    EXPECT_EQ(rec.boxes[0].text.find("lama"), std::string::npos);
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

TEST_F(RestoreTest, IncompleteOrDamagedBackupIsRefusedAndTheDataSetStaysByteIdentical) {
    LANGUAGESET(2);
    ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Enam")));
    const std::string live = dir.filePath(QString::fromStdString("KVDATA/Enam/" + y())).toStdString();
    const auto before = snapshot(live);
    ASSERT_GE(before.size(), 27u);
    const auto cut = [](const std::string& file, long bytes) {
        std::error_code ec;
        std::filesystem::resize_file(file, std::filesystem::file_size(file) - bytes, ec);
    };
    struct Case {
        std::string name, expected;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        // A table of each kind left out of the archive: the lines of the journals, the
        // users, the pay rows, the tax brackets.
        {"nojurnex", "G_JURNEX.DU2: missing", [](const std::string& f) { std::filesystem::remove(f + "/G_JURNEX.DU2"); }},
        {"nosecuri", "G_SECURI.DU2: missing", [](const std::string& f) { std::filesystem::remove(f + "/G_SECURI.DU2"); }},
        {"nopersal", "G_PERSAL.DU2: missing", [](const std::string& f) { std::filesystem::remove(f + "/G_PERSAL.DU2"); }},
        {"nopphter", "G_PPHTER.DU2: missing", [](const std::string& f) { std::filesystem::remove(f + "/G_PPHTER.DU2"); }},
        // A table cut in the middle, a torn last record, an empty file.
        {"halfjurnex", "G_JURNEX.DU2: ",
         [&](const std::string& f) { cut(f + "/G_JURNEX.DU2", long(std::filesystem::file_size(f + "/G_JURNEX.DU2") / 2)); }},
        {"tornjurnal", "G_JURNAL.DU2: ", [&](const std::string& f) { cut(f + "/G_JURNAL.DU2", 7); }},
        {"emptyperkir", "G_PERKIR.DU2: ", [](const std::string& f) { std::filesystem::resize_file(f + "/G_PERKIR.DU2", 0); }},
    };
    for (const Case& c : cases) {
        const std::string bad = damagedZip(c.name, c.damage);
        rec.clear();
        rec.answer(mb::IDYES).answer(mb::IDYES).answer(mb::IDOK);
        EXPECT_FALSE(EXTRACTDATA(nullptr, bad, w("KVDATA\\Enam"))) << c.name;
        ASSERT_FALSE(rec.boxes.empty()) << c.name;
        const std::string& text = rec.boxes.front().text;
        EXPECT_EQ(text.rfind("The backup is incomplete or damaged; nothing was changed : ", 0), 0u) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << "\n" << text;
        // No question was asked, nothing replaced, nothing left behind.
        for (const auto& b : rec.boxes) EXPECT_NE(b.kind, kv::BoxKind::Question) << c.name;
        EXPECT_TRUE(snapshot(live) == before) << c.name;
        EXPECT_EQ(entries("KVDATA/Enam").filter("~").size(), 0) << c.name;
        EXPECT_EQ(entries("KVDATA/Enam/" + y()).filter("~").size(), 0) << c.name;
    }
}

TEST_F(RestoreTest, ArchiveThatIsNoZipIsRefusedInTheUsersLanguageAlone) {
    const std::string empty = w("backup\\empty.zip");
    std::ofstream(native_path(empty)).close();
    const std::string text = w("backup\\text.zip");
    std::ofstream(native_path(text)) << "not a zip at all";
    for (int lang : {1, 2}) {
        LANGUAGESET(lang);
        for (const std::string& z : {empty, text}) {
            rec.clear();
            EXPECT_FALSE(EXTRACTDATA(nullptr, z, w("KVDATA\\Tujuh")));
            ASSERT_FALSE(rec.boxes.empty());
            const std::string& t = rec.boxes.front().text;
            EXPECT_EQ(t.rfind(lang == 2 ? "The ZIP file cannot be opened: it is damaged or not a ZIP file !\r\nZIP: "
                                        : "File ZIP tidak dapat dibuka: rusak atau bukan file ZIP !\r\nZIP: ",
                              0),
                      0u)
                << t;
            // The place as it lies on this computer, no words of the zip library.
            EXPECT_NE(t.find(shown_path(z)), std::string::npos) << t;
            EXPECT_EQ(t.find("Not a zip"), std::string::npos) << t;
            EXPECT_EQ(t.find("archive"), std::string::npos) << t;
        }
    }
}

TEST_F(RestoreTest, OverwriteQuestionSaysWhenTheBackupIsOlderThanTheData) {
    LANGUAGESET(2);
    ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Delapan")));
    // The data was worked on a day after the backup.
    const std::string tables = dir.filePath(QString::fromStdString("KVDATA/Delapan/" + y() + "/DU2DB")).toStdString();
    const std::time_t later = std::time(nullptr) + 86400;
    const struct timespec times[2] = {{later, 0}, {later, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tables + "/G_JURNAL.DU2").c_str(), times, 0), 0);
    rec.clear();
    rec.answer(mb::IDNO);
    EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Delapan")));
    ASSERT_FALSE(rec.boxes.empty());
    const std::string& text = rec.boxes[0].text;
    EXPECT_EQ(rec.boxes[0].caption, "Overwrite ?");
    std::tm tm{};
    localtime_r(&later, &tm);
    char day[48];
    std::snprintf(day, sizeof day, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    EXPECT_NE(text.find("Data last changed: " + std::string(day)), std::string::npos) << text;
    EXPECT_NE(text.find("Backup made: "), std::string::npos) << text;
    EXPECT_NE(text.find("The backup is OLDER than the data in place"), std::string::npos) << text;
    EXPECT_NE(text.find("Overwrite the data in place ?"), std::string::npos) << text;
}

// The restore at start replaces a data set before anyone has logged in: only a user of
// that data set with right 5 may.
class RestoreRightsTest : public RestoreTest {
protected:
    void SetUp() override {
        RestoreTest::SetUp();
        passhash_set_cost_for_tests(1, 8192);
        LANGUAGESET(2);
        ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Sembilan")));
        tables = dir.filePath(QString::fromStdString("KVDATA/Sembilan/" + y() + "/DU2DB")).toStdString();
        // A cashier without the right to restore, and a changed administrator password.
        WorkAreas areas;
        WorkArea& a = areas.open(tables + "/G_SECURI.DU2", "U", {OpenMode::Exclusive, false});
        std::string rights(65, '1');
        rights[4] = '0';
        a.append();
        a.fieldPut("ID", 2.0);
        a.fieldPut("USER", std::string("KASIR"));
        a.fieldPut("SECURI", DBPASSENCRYPT("ABCD##########" + rights));
        a.fieldPut("PASSHASH", passhash_make("kasir-pw"));
        for (a.goTop(); !a.eof(); a.skip())
            if (rt::ascii_upper(rt::alltrim(a.getString(a.fieldPos("USER")))) == "ADMIN")
                a.fieldPut("PASSHASH", passhash_make("new-admin-pw"));
        a.commit(true);
        areas.closeAll();
        before = snapshot(tables);
        RIGHTSLOGININSTALL();
        LOGINTHROTTLE::global().SUCCEEDED();
    }
    void TearDown() override {
        LOGINTHROTTLE::global().SUCCEEDED();
        passhash_reset_cost();
        RestoreTest::TearDown();
    }
    // Types a user and password into the login that the restore asks for, presses OK,
    // and closes the dialog when it stays up (a refusal).
    void typeLogin(const std::string& user, const std::string& password, bool* seen) {
        onModal<WINRIGHTSLOGIN>(
            [user, password](WINRIGHTSLOGIN& d) {
                d.ODCNAMAUSER->TEXTVALUE(user);
                d.ODCPASSWORD->TEXTVALUE(password);
                d.BUTTONOK();
                if (!d.ALLOWED()) d.ENDDIALOG(0);
            },
            seen);
    }
    std::string tables;
    std::map<std::string, std::string> before;
};

TEST_F(RestoreRightsTest, RestoreAtStartWithoutAUserWithTheRightIsRefused) {
    struct Case {
        std::string user, password, box;
    };
    const std::vector<Case> cases = {
        {"Admin", "admin-old-pw", "Wrong Password !"},
        {"ADMIN", NEWDATADEFAULTPASSWORD(), "Wrong Password !"},  // the backup's password no longer holds
        {"kasir", "kasir-pw", "You are not authorized to access this item !"},
        {"NOBODY", "x", "Unregistered User !"},
    };
    for (const Case& c : cases) {
        LOGINTHROTTLE::global().SUCCEEDED();
        rec.clear();
        rec.answer(mb::IDOK).answer(mb::IDOK);
        bool seen = false;
        typeLogin(c.user, c.password, &seen);
        EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Sembilan"))) << c.user;
        EXPECT_TRUE(seen) << c.user;
        ASSERT_FALSE(rec.boxes.empty()) << c.user;
        EXPECT_EQ(rec.boxes.front().text, c.box) << c.user;
        EXPECT_TRUE(snapshot(tables) == before) << c.user;
    }
}

TEST_F(RestoreRightsTest, RestoreAtStartWithAUserWithTheRightGoesOnThroughTheWindow) {
    // The user's path: the select-data dialog's Restore Data Backup window.
    bool windowSeen = false, loginSeen = false;
    const std::string location = w("KVDATA\\Sembilan");
    onModal<WINRESTOREBACKUP>(
        [&](WINRESTOREBACKUP& win) {
            win.FILEBACKUP->TEXTVALUE(shown_path(zip));
            win.LOKASI->TEXTVALUE(shown_path(location));
            typeLogin("admin", "new-admin-pw", &loginSeen);
            win.BUTTONEXTRACT();
            win.ENDDIALOG(0);
        },
        &windowSeen);
    rec.answer(mb::IDYES).answer(mb::IDYES).answer(mb::IDOK);
    auto w = make_window<WINRESTOREBACKUP>(nullptr);
    w->SHOW();
    EXPECT_TRUE(windowSeen);
    EXPECT_TRUE(loginSeen);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().caption, "Successfully...");
    // The backup's users came back: the cashier is gone.
    EXPECT_EQ(snapshot(tables)["G_JURNAL.DU2"], snapshot(nativeDb())["G_JURNAL.DU2"]);
    EXPECT_EQ(RIGHTSLOGINCHECK(tables, "KASIR", "kasir-pw", 5), RIGHTSLOGINRESULT::NOTFOUND);
}

TEST_F(RestoreRightsTest, DataSetWhoseUsersCannotBeReadAsksForAUserOfTheBackup) {
    std::filesystem::remove(tables + "/G_SECURI.DU2");
    before = snapshot(tables);
    rec.clear();
    rec.answer(mb::IDOK);
    bool seen = false;
    typeLogin("admin", "new-admin-pw", &seen);  // the replaced data set's password: not the backup's
    EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Sembilan")));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(snapshot(tables) == before);
    rec.clear();
    rec.answer(mb::IDYES).answer(mb::IDOK);
    LOGINTHROTTLE::global().SUCCEEDED();  // no pause after the wrong password above
    typeLogin("admin", NEWDATADEFAULTPASSWORD(), &seen);
    EXPECT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Sembilan")));
}

// A restore stopped at each step of its swap, its roll-back and its clean-up (a child
// process killed there), then the select-data dialog's opening of the company: the
// tables are the ones before the restore or the backup's, whole, never a mixture; no
// work copy is left; the user is told what was done.
class RestoreStopTest : public RestoreTest {
protected:
    void SetUp() override {
        RestoreTest::SetUp();
        LANGUAGESET(2);
        ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti")));
        tablesRel = "KVDATA/Henti/" + y() + "/DU2DB";
        tables = dir.filePath(QString::fromStdString(tablesRel)).toStdString();
        // Opened once, so its tables carry their data-set stamps as an opened data set's
        // do; the backup is taken of them.
        ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti")));
        CLOSECHECKHANDLE();
        zip = makeZip("stamped.zip", tables);
        backupImage = snapshot(tables);
        // The data set worked on since the backup: another company name.
        WorkAreas areas;
        WorkArea& a = areas.open(tables + "/G_KONTRO.DU2", "K", {OpenMode::Exclusive, false});
        a.goTop();
        a.fieldPut("NAMA", std::string("PT SESUDAH BACKUP"));
        a.commit(true);
        areas.closeAll();
        beforeImage = snapshot(tables);
        ASSERT_NE(beforeImage, backupImage);
        start = dir.filePath("henti-start").toStdString();
        std::filesystem::copy(dir.filePath("KVDATA/Henti").toStdString(), start, std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        RESTORESTEPWATCHSET({});
        RestoreTest::TearDown();
    }
    void resetCompany() {
        const std::string company = dir.filePath("KVDATA/Henti").toStdString();
        std::filesystem::remove_all(company);
        std::filesystem::copy(start, company, std::filesystem::copy_options::recursive);
    }
    // Every entry below the company whose name begins with "~", and the swap marker.
    QStringList leftovers() const {
        QStringList out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.filePath("KVDATA/Henti").toStdString())) {
            const std::string name = e.path().filename().string();
            if (name[0] == '~' || name.rfind(RESTORESWAPMARKER, 0) == 0) out << QString::fromStdString(name);
        }
        return out;
    }
    // The restore's steps in a run that is not stopped (`damage` at "after:backup in"
    // makes the restored tables fail their check, so the restore rolls back).
    std::vector<std::string> stepsOfARun(bool damage) {
        std::vector<std::string> steps;
        RESTORESTEPWATCHSET([&](const std::string& step) {
            if (damage && step == "after:backup in") tearJournal();
            steps.push_back(step);
        });
        rec.clear();
        rec.answer(mb::IDYES);
        EXPECT_EQ(EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti")), !damage);
        RESTORESTEPWATCHSET({});
        return steps;
    }
    void tearJournal() const {
        std::error_code ec;
        std::filesystem::resize_file(tables + "/G_JURNAL.DU2", std::filesystem::file_size(tables + "/G_JURNAL.DU2") - 7, ec);
    }
    // Runs the restore in a child process killed at its k-th step; FALSE when it was not killed.
    bool killedAt(size_t k, bool damage) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            size_t seen = 0;
            RESTORESTEPWATCHSET([&](const std::string& step) {
                if (damage && step == "after:backup in") tearJournal();
                if (++seen == k) ::raise(SIGKILL);
            });
            rec.answer(mb::IDYES);
            EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti"));
            ::_exit(0);
        }
        int status = 0;
        return childws::reap(pid, &status) == pid && WIFSIGNALED(status);
    }
    // Mode bits of the "~" folders below the company that are not 0700.
    QStringList openWorkFolders() const {
        QStringList out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.filePath("KVDATA/Henti").toStdString())) {
            struct stat st {};
            if (e.path().filename().string()[0] == '~' && e.is_directory() && ::stat(e.path().c_str(), &st) == 0 &&
                (st.st_mode & 0777) != 0700)
                out << QString::fromStdString(e.path().filename().string());
        }
        return out;
    }
    void killAtEveryStep(bool damage) {
        const std::vector<std::string> steps = stepsOfARun(damage);
        ASSERT_GT(steps.size(), 8u);
        const auto damagedImage = snapshot(tables);  // after a roll-back: the tables before
        if (damage) {
            EXPECT_EQ(damagedImage, beforeImage);
        }
        int sawBefore = 0, sawBackup = 0;
        for (size_t k = 1; k <= steps.size(); ++k) {
            resetCompany();
            ASSERT_TRUE(killedAt(k, damage)) << steps[k - 1];
            EXPECT_TRUE(openWorkFolders().isEmpty()) << steps[k - 1] << ": " << openWorkFolders().join(" ").toStdString();
            rec.clear();
            ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti"))) << steps[k - 1] << testing::PrintToString(boxTexts());
            const auto now = snapshot(tables);
            std::string outcome;
            bool torn = false;
            if (now == beforeImage) {
                outcome = "the tables before the restore";
                ++sawBefore;
            } else if (now == backupImage) {
                outcome = "the backup's tables";
                ++sawBackup;
            } else {
                // Only the torn tables this test made, between their going in and the
                // marker naming the replaced ones again.
                torn = damage && (steps[k - 1] == "after:backup in" || steps[k - 1] == "before:marker back");
                EXPECT_TRUE(torn) << "mixed tables after a stop at " << steps[k - 1];
                outcome = "the restored tables as they went in";
            }
            // The restored tables this test tore after they went in are no longer the ones
            // the marker names: the replaced tables go back and the torn ones are kept aside.
            const bool tornKept =
                damage && (steps[k - 1] == "after:backup in" || steps[k - 1] == "before:marker back");
            if (tornKept) {
                EXPECT_EQ(leftovers().size(), 1) << steps[k - 1] << ": " << leftovers().join(" ").toStdString();
                EXPECT_EQ(leftovers().filter("~DU2DB-BAD-").size(), 1) << steps[k - 1];
                EXPECT_EQ(now, beforeImage) << steps[k - 1];
            } else {
                EXPECT_TRUE(leftovers().isEmpty()) << steps[k - 1] << ": " << leftovers().join(" ").toStdString();
            }
            // Every stop left a work copy behind, and the opening said what it did; only
            // after the last step nothing but the unpacked backup's empty lock file is left.
            const bool last = k == steps.size();
            ASSERT_EQ(rec.boxes.size(), last ? 0u : 1u) << steps[k - 1] << testing::PrintToString(boxTexts());
            const std::string told = last ? "nothing" : rec.boxes[0].text;
            if (!last) {
                EXPECT_EQ(rec.boxes[0].caption, "Restore Backup Data");
            }
            std::printf("stop %s%s: %s; told: %s\n", damage ? "(roll-back run) " : "", steps[k - 1].c_str(),
                        outcome.c_str(), told.c_str());
            // And it opens (the torn tables are this test's own damage).
            if (!torn) {
                ASSERT_TRUE(OPENDATASETFOLDER(nullptr, DIR_CURRENT_GET(), false))
                    << steps[k - 1] << testing::PrintToString(boxTexts());
            }
            WorkAreas::global().closeAll();
            CLOSECHECKHANDLE();
            if (tornKept) {
                EXPECT_NE(told.find("were kept in the data folder: ~DU2DB-BAD-"), std::string::npos) << told;
            }
        }
        EXPECT_GT(sawBefore, 0);
        EXPECT_GT(sawBackup, 0);
    }
    std::string tablesRel, tables, start;
    std::map<std::string, std::string> backupImage, beforeImage;
};

TEST_F(RestoreStopTest, StoppedAtAnyStepTheNextOpeningFindsTheTablesBeforeOrTheBackupsWhole) {
    killAtEveryStep(false);
}

TEST_F(RestoreStopTest, StoppedAtAnyStepOfItsRollBackTheNextOpeningFindsWholeTables) {
    killAtEveryStep(true);
}

TEST_F(RestoreStopTest, WorkCopiesAreOwnerOnlyAndTheRestoredTablesKeepTheModesOfTheData) {
    ASSERT_EQ(::chmod(tables.c_str(), 0750), 0);
    for (const auto& e : std::filesystem::directory_iterator(tables)) ::chmod(e.path().c_str(), 0640);
    // Stopped while the tables are copied into the new folder beside the tables.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int copied = 0;
        RESTORECOPYHOOKSET([&](const std::string&) {
            if (++copied == 3) ::raise(SIGKILL);
            return true;
        });
        rec.answer(mb::IDYES);
        EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    int folders = 0, files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.filePath("KVDATA/Henti").toStdString())) {
        struct stat st {};
        ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
        const std::string parent = e.path().parent_path().filename().string();
        if (e.path().filename().string()[0] == '~' && e.is_directory()) {
            EXPECT_EQ(st.st_mode & 0777, 0700u) << e.path();
            ++folders;
        } else if (parent[0] == '~' || e.path().filename().string()[0] == '~') {
            EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
            ++files;
        }
    }
    EXPECT_EQ(folders, 2);  // the unpacked backup and the new tables folder
    EXPECT_GT(files, 27);
    // The opening removes them; a restore that is not stopped leaves the data's modes.
    rec.clear();
    ASSERT_TRUE(RESTORESTOPPEDSETTLE(nullptr, w("KVDATA\\Henti\\" + y())));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "The work copies left by a stopped restore were removed: 2 folder(s).");
    EXPECT_EQ(snapshot(tables), beforeImage);
    rec.clear();
    rec.answer(mb::IDYES);
    ASSERT_TRUE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti")));
    EXPECT_EQ(snapshot(tables), backupImage);
    struct stat st {};
    ASSERT_EQ(::stat(tables.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    ASSERT_EQ(::stat((tables + "/G_JURNAL.DU2").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(RestoreStopTest, ARestoreRunningElsewhereIsNotTakenForALeftover) {
    // An unpacked backup of an earlier program (no lock file) and a lock file without
    // its folder: leftovers.
    // Another workstation's restore, paused between its copy and its swap.
    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(up[0]);
        ::close(down[1]);
        RESTORESTEPWATCHSET([&](const std::string& step) {
            if (step != "before:marker") return;
            char c = 'p';
            (void)!::write(up[1], &c, 1);
            (void)!::read(down[0], &c, 1);  // until the test lets it go on (or ends)
        });
        rec.answer(mb::IDYES);
        ::_exit(EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti")) ? 0 : 1);
    }
    ::close(up[1]);
    ::close(down[0]);
    char c = 0;
    ASSERT_EQ(::read(up[0], &c, 1), 1);
    const QString company = dir.filePath("KVDATA/Henti");
    EXPECT_TRUE(QDir().mkpath(company + "/~RESTORE-4242-17"));
    std::ofstream(QString(company + "/~RESTORE-4242-17/G_SECURI.DU2").toStdString()) << "users";
    std::ofstream(QString(company + "/~RESTORE-gone.LCK").toStdString()) << "";
    const QStringList running = leftovers();
    ASSERT_EQ(running.filter("~RESTORE-").size(), 4);  // its folder and lock, and the two leftovers
    ASSERT_EQ(running.filter("~DU2DB-NEW-").size(), 1);
    rec.clear();
    EXPECT_TRUE(RESTORESTOPPEDSETTLE(nullptr, w("KVDATA\\Henti\\" + y())));
    // Only the leftovers went; the running restore's folders stay, and so do the tables.
    QStringList still = leftovers();
    still.sort();
    QStringList expected = running.filter(QRegularExpression("^~(RESTORE-[a-zA-Z0-9]{6}|DU2DB-NEW-)"));
    expected.sort();
    EXPECT_EQ(still, expected);
    EXPECT_EQ(snapshot(tables), beforeImage);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "The work copies left by a stopped restore were removed: 1 folder(s).");
    // Let it finish: it replaces the tables and leaves nothing behind.
    (void)!::write(down[1], &c, 1);
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(snapshot(tables), backupImage);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
    ::close(up[0]);
    ::close(down[1]);
}

// A tables folder missing with the copies a stopped restore left and no marker (an
// earlier program's restore): the replaced tables go back, else a whole copy of the
// backup; nothing whole, and nothing is removed. The settling itself stopped halfway is
// settled by the next opening; another workstation holding the folder is waited for.
TEST_F(RestoreStopTest, MissingTablesFolderIsPutBackFromTheWholeCopyALeftoverHolds) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::string yearShown = w("KVDATA\\Henti\\" + y());
    auto writeImage = [](const std::string& folder, const std::map<std::string, std::string>& image, size_t most) {
        std::filesystem::create_directories(folder);
        size_t n = 0;
        for (const auto& [name, bytes] : image)
            if (n++ < most) std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    struct Case {
        std::string name;
        bool old, fullNew;
        std::string told;  // the start of the box; "" a refusal
        const std::map<std::string, std::string>* image;
    };
    const std::vector<Case> cases = {
        {"stopped between its renames", true, true, "A restore of a backup into", &beforeImage},
        {"a whole copy of the backup alone", false, true, "A restore of a backup into", &backupImage},
        {"a half copy alone", false, false, "", nullptr},
    };
    for (const Case& c : cases) {
        resetCompany();
        if (c.old)
            std::filesystem::rename(tables, year + "/~DU2DB-OLD-4242");
        else
            std::filesystem::remove_all(tables);
        writeImage(year + "/~DU2DB-NEW-4242-77", backupImage, c.fullNew ? backupImage.size() : backupImage.size() / 2);
        rec.clear();
        const bool settled = RESTORESTOPPEDSETTLE(nullptr, yearShown);
        EXPECT_EQ(settled, c.image != nullptr) << c.name;
        ASSERT_EQ(rec.boxes.size(), 1u) << c.name;
        if (c.image) {
            EXPECT_EQ(rec.boxes[0].text.rfind(c.told, 0), 0u) << c.name << rec.boxes[0].text;
            EXPECT_TRUE(snapshot(tables) == *c.image) << c.name;
            EXPECT_TRUE(leftovers().isEmpty()) << c.name << leftovers().join(" ").toStdString();
        } else {
            EXPECT_NE(rec.boxes[0].text.find("no whole copy of them was found"), std::string::npos) << rec.boxes[0].text;
            EXPECT_EQ(leftovers(), QStringList{"~DU2DB-NEW-4242-77"});
        }
        EXPECT_EQ(marker_hold(), MarkerHold::None) << c.name;
    }
    // The settling stopped between putting the tables in place aside and the whole copy in.
    resetCompany();
    const std::vector<std::string> steps = stepsOfARun(false);
    resetCompany();
    const size_t afterMarker = size_t(std::find(steps.begin(), steps.end(), "after:marker") - steps.begin()) + 1;
    ASSERT_TRUE(killedAt(afterMarker, false));
    const pid_t pid = ::fork();
    if (pid == 0) {
        RESTORESTEPWATCHSET([](const std::string& step) {
            if (step == "after:settle aside") ::raise(SIGKILL);
        });
        RESTORESTOPPEDSETTLE(nullptr, yearShown);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(std::filesystem::exists(tables));
    // Another workstation holds the data folder meanwhile: waited for, then refused.
    {
        const std::string marker = year + "/CopyQrn.rgt";
        OtherCopy other([marker] {
            static ShareLock lock;
            return lock.acquire(marker, ShareLock::Mode::Shared);
        });
        ASSERT_TRUE(other.answer());
        rec.clear();
        EXPECT_FALSE(RESTORESTOPPEDSETTLE(nullptr, yearShown));
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_NE(rec.boxes[0].text.find("are being restored on another workstation"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(tables));
    }
    rec.clear();
    ASSERT_TRUE(RESTORESTOPPEDSETTLE(nullptr, yearShown));
    EXPECT_TRUE(snapshot(tables) == backupImage);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
}

// Whatever another workstation, a user with write access or a failing disk leaves in
// the data folder: at an opening no table of the data set and no file elsewhere changes
// unless a whole, checked copy goes in, and the user is told only what was done.
TEST_F(RestoreStopTest, HostileOrDamagedLeftoversChangeNoTableAndNothingOutside) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::string company = dir.filePath("KVDATA/Henti").toStdString();
    const std::string outside = dir.filePath("outside").toStdString();
    auto writeImage = [](const std::string& folder, const std::map<std::string, std::string>& image, size_t most) {
        std::filesystem::create_directories(folder);
        size_t n = 0;
        for (const auto& [name, bytes] : image)
            if (n++ < most) std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    // Elsewhere on the disk: a whole copy of the backup's tables, and a file.
    writeImage(outside + "/tables", backupImage, backupImage.size());
    std::ofstream(outside + "/victim.txt") << "not the program's";
    const auto outsideImage = snapshot(outside);
    auto marker = [&](const std::string& text) { std::ofstream(year + "/DU2DB.SWP", std::ios::binary) << text; };
    auto markerOf = [&](const std::string& whole) { marker("WHOLE=" + whole + "\nMODE=755\nEND\n"); };
    auto link = [](const std::string& target, const std::string& at) {
        ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
    };
    // A marker that does not say which tables it was written for (as these planted ones,
    // or an earlier program's) acts on no tables in place.
    const std::string notFor = "was not written for the tables in";
    const std::string notPlain = "is not a plain file";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string told;  // what one of the boxes says; "" when none is shown
        bool opens = true;
    };
    const std::vector<Case> cases = {
        {"a marker naming an empty folder",
         [&] {
             std::filesystem::create_directory(year + "/~DU2DB-NEW-empty");
             markerOf("~DU2DB-NEW-empty");
         },
         notFor},
        {"a marker naming a partial copy",
         [&] {
             writeImage(year + "/~DU2DB-NEW-part", backupImage, backupImage.size() / 2);
             markerOf("~DU2DB-NEW-part");
         },
         notFor},
        {"a marker naming a damaged copy",
         [&] {
             writeImage(year + "/~DU2DB-NEW-torn", backupImage, backupImage.size());
             std::filesystem::resize_file(year + "/~DU2DB-NEW-torn/G_JURNAL.DU2",
                                          std::filesystem::file_size(year + "/~DU2DB-NEW-torn/G_JURNAL.DU2") - 7);
             markerOf("~DU2DB-NEW-torn");
         },
         notFor},
        {"a marker naming a missing folder", [&] { markerOf("~DU2DB-NEW-gone"); }, notFor},
        {"a marker naming a link to a whole copy elsewhere",
         [&] {
             link(outside + "/tables", year + "/~DU2DB-NEW-link");
             markerOf("~DU2DB-NEW-link");
         },
         notFor},
        {"a marker naming a way out (..)", [&] { markerOf("~DU2DB-NEW-/../../../outside/tables"); }, ""},
        {"a marker of garbage", [&] { marker(std::string("\x00\xffWHOLE=\r\n<h1>END", 17)); }, ""},
        {"the replaced tables' folder a link", [&] { link(outside + "/tables", year + "/~DU2DB-OLD-link"); }, ""},
        {"the restored tables' folder a link", [&] { link(outside + "/tables", year + "/~DU2DB-NEW-link"); }, ""},
        {"a set-aside folder a link", [&] { link(outside + "/tables", year + "/~DU2DB-BAD-link"); }, ""},
        {"an unpacked backup a link", [&] { link(outside + "/tables", company + "/~RESTORE-link"); }, ""},
        {"an unpacked backup's lock file a link",
         [&] {
             std::filesystem::create_directory(company + "/~RESTORE-held");
             link(outside + "/victim.txt", company + "/~RESTORE-held.LCK");
         },
         ""},
        {"the marker a link to a file", [&] { link(outside + "/victim.txt", year + "/DU2DB.SWP"); }, notPlain},
        {"the marker a dangling link", [&] { link(outside + "/made.txt", year + "/DU2DB.SWP"); }, notPlain},
        {"the marker's work file a dangling link", [&] { link(outside + "/made.txt", year + "/DU2DB.SWP.NEW"); },
         notPlain},
        {"the data folder's hold marker a link to a file",
         [&] {
             std::filesystem::remove(year + "/CopyQrn.rgt");
             link(outside + "/victim.txt", year + "/CopyQrn.rgt");
         },
         "CopyQrn.rgt " + notPlain, false},
        {"the data folder's hold marker a dangling link",
         [&] {
             std::filesystem::remove(year + "/CopyQrn.rgt");
             link(outside + "/made.txt", year + "/CopyQrn.rgt");
         },
         "CopyQrn.rgt " + notPlain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetCompany();
        c.make();
        rec.clear();
        EXPECT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti"))) << testing::PrintToString(boxTexts());
        if (!c.opens) {
            // The data folder's hold is taken when the data set opens.
            EXPECT_FALSE(OPENDATASETFOLDER(nullptr, DIR_CURRENT_GET(), false)) << testing::PrintToString(boxTexts());
            WorkAreas::global().closeAll();
        }
        CLOSECHECKHANDLE();
        EXPECT_TRUE(snapshot(tables) == beforeImage);
        EXPECT_TRUE(snapshot(outside) == outsideImage);
        EXPECT_FALSE(std::filesystem::exists(outside + "/made.txt"));
        std::string told;
        for (const auto& b : rec.boxes) told += (told.empty() ? "" : " | ") + b.text;
        if (c.told.empty()) {
            EXPECT_TRUE(rec.boxes.empty()) << told;
        } else {
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        }
        // Never a word of a restore finished or undone.
        EXPECT_EQ(told.find("finished"), std::string::npos) << told;
        EXPECT_EQ(told.find("undone"), std::string::npos) << told;
        std::printf("hostile %s: the tables in place kept%s; told: %s\n", c.name.c_str(), c.opens ? "" : ", not opened",
                    told.empty() ? "nothing" : told.c_str());
    }
}

// The index build's lock file a link (to a file elsewhere, or to nothing) while an index
// is missing: the opening builds nothing through it and says why.
TEST_F(RestoreStopTest, AnIndexBuildLockThatIsALinkIsRefusedAtTheOpening) {
    const std::string outside = dir.filePath("outside").toStdString();
    std::filesystem::create_directories(outside);
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling);
        resetCompany();
        std::filesystem::remove(outside + "/victim.txt");
        if (!dangling) std::ofstream(outside + "/victim.txt") << "not the program's";
        std::filesystem::remove(tables + "/G_JURNAL.CDX");
        ASSERT_EQ(::symlink((outside + "/victim.txt").c_str(), (tables + "/FILEIDX.LCK").c_str()), 0);
        rec.clear();
        if (DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti"))) OPENDATASETFOLDER(nullptr, DIR_CURRENT_GET(), false);
        WorkAreas::global().closeAll();
        CLOSECHECKHANDLE();
        std::string told;
        for (const auto& b : rec.boxes) told += b.text + " | ";
        EXPECT_NE(told.find("FILEIDX.LCK is not a plain file"), std::string::npos) << told;
        if (dangling) {
            EXPECT_FALSE(std::filesystem::exists(outside + "/victim.txt"));
        } else {
            std::ifstream f(outside + "/victim.txt");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "not the program's");
        }
        std::printf("hostile FILEIDX.LCK a %s link, an index missing: told: %s\n", dangling ? "dangling" : "file",
                    told.c_str());
    }
}

// In a data set of 0750/0640 an index the opening builds again takes the modes of its
// table, and the restored tables keep the data set's.
TEST_F(RestoreStopTest, AnIndexBuiltAtTheOpeningTakesTheModesOfItsTable) {
    const mode_t umaskBefore = ::umask(022);
    ASSERT_EQ(::chmod(tables.c_str(), 0750), 0);
    for (const auto& e : std::filesystem::directory_iterator(tables)) ::chmod(e.path().c_str(), 0640);
    std::filesystem::remove(tables + "/G_JURNAL.CDX");
    rec.clear();
    ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti"))) << testing::PrintToString(boxTexts());
    EXPECT_TRUE(OPENDATASETFOLDER(nullptr, DIR_CURRENT_GET(), false)) << testing::PrintToString(boxTexts());
    WorkAreas::global().closeAll();
    CLOSECHECKHANDLE();
    ::umask(umaskBefore);
    struct stat st {};
    ASSERT_EQ(::stat((tables + "/G_JURNAL.CDX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    for (const auto& e : std::filesystem::directory_iterator(tables)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0 && (ext == ".DU2" || ext == ".CDX" || ext == ".FPT")) {
            EXPECT_EQ(st.st_mode & 0777, 0640u) << e.path();
        }
    }
}

// A roll-back stopped just before its marker names the replaced tables again, and one
// whose marker cannot be written then (a full disk): the tables from before the
// restore are what the next opening finds.
TEST_F(RestoreStopTest, ARollBackStoppedBeforeItsMarkerOrUnableToWriteItKeepsTheTablesBefore) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::vector<std::string> steps = stepsOfARun(true);
    const size_t beforeMarkerBack =
        size_t(std::find(steps.begin(), steps.end(), "before:marker back") - steps.begin()) + 1;
    ASSERT_LE(beforeMarkerBack, steps.size());
    resetCompany();
    ASSERT_TRUE(killedAt(beforeMarkerBack, true));
    rec.clear();
    ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti")));
    CLOSECHECKHANDLE();
    EXPECT_TRUE(snapshot(tables) == beforeImage);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("It has been undone"), std::string::npos) << rec.boxes[0].text;
    // The torn restored tables are not the ones the marker names: kept aside.
    EXPECT_EQ(leftovers().filter("~DU2DB-BAD-").size(), 1) << leftovers().join(" ").toStdString();
    EXPECT_EQ(leftovers().size(), 1) << leftovers().join(" ").toStdString();
    // The marker cannot be written when the roll-back names the replaced tables: it
    // goes on all the same, and says only what is true.
    auto markerFails = [&](const std::string& step) {
        if (step == "after:backup in") tearJournal();
        if (step == "before:marker back") std::filesystem::create_directory(year + "/DU2DB.SWP.NEW");
    };
    resetCompany();
    RESTORESTEPWATCHSET(markerFails);
    rec.clear();
    rec.answer(mb::IDYES);
    EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti")));
    RESTORESTEPWATCHSET({});
    EXPECT_TRUE(snapshot(tables) == beforeImage);
    ASSERT_EQ(rec.boxes.size(), 2u) << testing::PrintToString(boxTexts());  // the question, the refusal
    EXPECT_NE(rec.boxes[1].text.find("The restored tables did not open; the tables in place are kept"), std::string::npos)
        << rec.boxes[1].text;
    EXPECT_EQ(leftovers(), QStringList{"DU2DB.SWP.NEW"});
    // And stopped in the middle of that roll-back: the next opening puts them back.
    resetCompany();
    const pid_t pid = ::fork();
    if (pid == 0) {
        RESTORESTEPWATCHSET([&](const std::string& step) {
            markerFails(step);
            if (step == "after:restored aside") ::raise(SIGKILL);
        });
        rec.answer(mb::IDYES);
        EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(std::filesystem::exists(tables));
    std::filesystem::remove(year + "/DU2DB.SWP.NEW");  // the disk has room again
    rec.clear();
    ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti"))) << testing::PrintToString(boxTexts());
    CLOSECHECKHANDLE();
    EXPECT_TRUE(snapshot(tables) == beforeImage);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("It has been undone"), std::string::npos) << rec.boxes[0].text;
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
}

// A restore into a data folder whose marker, marker work file or hold marker is a link
// (dangling or not) is refused before anything is replaced, and makes nothing elsewhere.
TEST_F(RestoreStopTest, ARestoreRefusesADataFolderWhoseOwnFilesAreLinks) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::string outside = dir.filePath("outside").toStdString();
    std::filesystem::create_directories(outside);
    for (const std::string name : {"DU2DB.SWP.NEW", "DU2DB.SWP", "CopyQrn.rgt"}) {
        for (const bool dangling : {true, false}) {
            SCOPED_TRACE(name + (dangling ? " dangling" : " to a file"));
            resetCompany();
            std::filesystem::remove(outside + "/target");
            if (!dangling) std::ofstream(outside + "/target") << "not the program's";
            std::filesystem::remove(year + "/" + name);
            ASSERT_EQ(::symlink((outside + "/target").c_str(), (year + "/" + name).c_str()), 0);
            rec.clear();
            rec.answer(mb::IDYES);
            EXPECT_FALSE(EXTRACTDATA(nullptr, zip, w("KVDATA\\Henti")));
            EXPECT_TRUE(snapshot(tables) == beforeImage);
            ASSERT_EQ(rec.boxes.size(), 1u) << testing::PrintToString(boxTexts());
            EXPECT_NE(rec.boxes[0].text.find(name + " is not a plain file"), std::string::npos) << rec.boxes[0].text;
            if (dangling) {
                EXPECT_FALSE(std::filesystem::exists(outside + "/target"));
            } else {
                std::ifstream f(outside + "/target");
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "not the program's");
            }
        }
    }
}

// A backup of a data version newer than the program's is refused before anything is
// replaced, by the restore at start and by the one of the open data set alike.
TEST_F(RestoreStopTest, ABackupOfANewerDataVersionIsRefusedWithNothingChanged) {
    const std::string newer = damagedZip("v999", [](const std::string& folder) {
        WorkAreas areas;
        WorkArea& a = areas.open(folder + "/G_KONTRO.DU2", "K", {OpenMode::Exclusive, false});
        a.goTop();
        a.fieldPut("VERSI", 999.0);
        a.commit(true);
        areas.closeAll();
    });
    const std::string yearFolder = w("KVDATA\\Henti\\" + y()) + "\\";
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        rec.clear();
        rec.answer(mb::IDYES);
        EXPECT_FALSE(held ? EXTRACTDATA(nullptr, newer, yearFolder, yearFolder)
                          : EXTRACTDATA(nullptr, newer, w("KVDATA\\Henti")));
        EXPECT_TRUE(snapshot(tables) == beforeImage);
        ASSERT_EQ(rec.boxes.size(), 1u) << testing::PrintToString(boxTexts());
        EXPECT_EQ(rec.boxes[0].text, DBVERSIONMESSAGE(999) + "\r\nProcess failed / terminated !");
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
    }
}

// A backup of an older data version may lack the tables the upgrade makes: it is
// restored and upgraded at its opening as the same folder would be. Without a table
// that version had, it is refused as before, and so is a data set at its opening.
TEST_F(RestoreTest, OlderBackupWithoutAnUpgradeTableIsRestoredAndUpgradedAtItsOpening) {
    LANGUAGESET(2);
    auto older = [](const std::string& folder) {
        WorkAreas areas;
        WorkArea& a = areas.open(folder + "/G_KONTRO.DU2", "K", {OpenMode::Exclusive, false});
        a.goTop();
        a.fieldPut("VERSI", 300.0);
        a.commit(true);
        areas.closeAll();
        std::filesystem::remove(folder + "/G_PPHTER.DU2");
    };
    const std::string noPphter = damagedZip("v300", older);
    const std::string noJurnex = damagedZip("v300nojurnex", [&](const std::string& f) {
        older(f);
        std::filesystem::remove(f + "/G_JURNEX.DU2");
    });
    rec.clear();
    EXPECT_FALSE(EXTRACTDATA(nullptr, noJurnex, w("KVDATA\\Lama")));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_NE(rec.boxes[0].text.find("G_JURNEX.DU2: missing"), std::string::npos) << rec.boxes[0].text;
    EXPECT_EQ(rec.boxes[0].text.find("G_PPHTER"), std::string::npos) << rec.boxes[0].text;
    rec.clear();
    ASSERT_TRUE(EXTRACTDATA(nullptr, noPphter, w("KVDATA\\Lama"))) << testing::PrintToString(boxTexts());
    const std::string year = w("KVDATA\\Lama\\" + y()) + "\\";
    const std::string lama = native_path(year + "DU2DB");
    EXPECT_TRUE(DATASETDAMAGEFIND(lama).empty());
    // The start-up check holds the same rule: a journal table gone is damage.
    std::filesystem::copy_file(lama + "/G_JURNEX.DU2", lama + "/G_JURNEX.KEEP");
    std::filesystem::remove(lama + "/G_JURNEX.DU2");
    const auto damage = DATASETDAMAGEFIND(lama);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].file, "G_JURNEX.DU2");
    std::filesystem::rename(lama + "/G_JURNEX.KEEP", lama + "/G_JURNEX.DU2");
    rec.clear();
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, year, false)) << testing::PrintToString(boxTexts());
    WorkAreas::global().closeAll();
    EXPECT_EQ(DBREADDATAVERSION(year + "DU2DB"), double(DBDATAVERSION));
    WorkAreas areas;
    WorkArea& t = areas.open(lama + "/G_PPHTER.DU2", "T", {OpenMode::Shared, true});
    int rows = 0;
    for (t.goTop(); !t.eof(); t.skip()) ++rows;
    areas.closeAll();
    EXPECT_EQ(rows, 333);
}

// A marker acts only on the tables it was written for. Tables in place that are whole
// and newer than the copy a marker names (worked on since the marker, or a marker
// planted or put back by a copy tool) are never replaced: nothing is put in or removed,
// and the user is told.
TEST_F(RestoreStopTest, AMarkerNamingACopyOfOtherTablesReplacesAndRemovesNothing) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::vector<std::string> steps = stepsOfARun(false);
    const size_t afterMarker = size_t(std::find(steps.begin(), steps.end(), "after:marker") - steps.begin()) + 1;
    auto wholeCopy = [&](const std::string& name, const std::map<std::string, std::string>& image) {
        std::filesystem::create_directories(year + "/" + name);
        for (const auto& [file, bytes] : image) std::ofstream(year + "/" + name + "/" + file, std::ios::binary) << bytes;
    };
    auto workOn = [&] {
        WorkAreas areas;
        WorkArea& a = areas.open(tables + "/G_KONTRO.DU2", "K", {OpenMode::Shared, false});
        a.goTop();
        ASSERT_TRUE(a.lockRecord());
        a.fieldPut("NAMA", std::string("PT KERJA SESUDAH TANDA"));
        a.commit(true);
        areas.closeAll();
    };
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"an earlier program's marker naming an older whole copy",
         [&] {
             wholeCopy("~DU2DB-OLD-x", backupImage);
             std::ofstream(year + "/DU2DB.SWP", std::ios::binary) << "WHOLE=~DU2DB-OLD-x\nMODE=755\nEND\n";
         }},
        {"a marker naming an older whole copy by other tables' marks",
         [&] {
             wholeCopy("~DU2DB-OLD-x", backupImage);
             std::ofstream(year + "/DU2DB.SWP", std::ios::binary)
                 << "WHOLE=~DU2DB-OLD-x\nMODE=755\nIN=27-00000000deadbeef\nOUT=27-00000000feedface\nEND\n";
         }},
        {"a restore stopped after its marker, the tables worked on since",
         [&] {
             ASSERT_TRUE(killedAt(afterMarker, false));
             workOn();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetCompany();
        c.make();
        const auto image = snapshot(tables);
        const QStringList copies = leftovers();
        ASSERT_FALSE(copies.filter("~DU2DB-").isEmpty());
        rec.clear();
        ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti"))) << testing::PrintToString(boxTexts());
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, DIR_CURRENT_GET(), false)) << testing::PrintToString(boxTexts());
        WorkAreas::global().closeAll();
        CLOSECHECKHANDLE();
        // The tables in place are opened as they were; the copies and the marker stay.
        EXPECT_TRUE(snapshot(tables) == image);
        QStringList still = leftovers();
        EXPECT_EQ(still.filter("~DU2DB-"), copies.filter("~DU2DB-"));
        EXPECT_TRUE(still.contains("DU2DB.SWP"));
        // Told once, in the opening, and never of a restore finished or undone.
        std::string told;
        for (const auto& b : rec.boxes) told += b.text + " | ";
        ASSERT_EQ(rec.boxes.size(), 1u) << told;
        EXPECT_EQ(rec.boxes[0].caption, "Restore Backup Data");
        EXPECT_NE(told.find("was not written for the tables in"), std::string::npos) << told;
        EXPECT_NE(told.find("Nothing was put in or removed"), std::string::npos) << told;
        EXPECT_NE(told.find(copies.filter("~DU2DB-").first().toStdString()), std::string::npos) << told;
        EXPECT_EQ(told.find("finished"), std::string::npos) << told;
        EXPECT_EQ(told.find("undone"), std::string::npos) << told;
        std::printf("marker for other tables, %s: the tables in place kept, nothing removed; told: %s\n", c.name,
                    told.c_str());
    }
}

// A restore stopped with its tables aside, and then its year folder copied as a whole
// (`cp -r`: every time moves): the marker names neither copy any more, so none goes
// in, and the user is told which copies stand whole rather than that none does.
TEST_F(RestoreStopTest, AMissingTablesFolderWhoseCopiesWereCopiedNamesTheWholeCopies) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::vector<std::string> steps = stepsOfARun(false);
    const size_t afterAside = size_t(std::find(steps.begin(), steps.end(), "after:tables aside") - steps.begin()) + 1;
    resetCompany();
    ASSERT_TRUE(killedAt(afterAside, false));
    ASSERT_FALSE(std::filesystem::exists(tables));
    std::filesystem::copy(year, year + ".cp", std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(year);
    std::filesystem::rename(year + ".cp", year);
    // The copy's files are new: push their times on so that they differ from the originals'.
    for (const auto& e : std::filesystem::recursive_directory_iterator(year))
        if (e.is_regular_file()) {
            const struct timespec times[2] = {{0, UTIME_NOW}, {1234567890, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
    QStringList before = leftovers();
    before.sort();
    ASSERT_EQ(before.filter("~DU2DB-").size(), 2) << before.join(" ").toStdString();
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        LANGUAGESET(language);
        rec.clear();
        EXPECT_FALSE(RESTORESTOPPEDSETTLE(nullptr, w("KVDATA\\Henti\\" + y())));
        ASSERT_EQ(rec.boxes.size(), 1u) << testing::PrintToString(boxTexts());
        const std::string& text = rec.boxes[0].text;
        for (const QString& copy : before.filter("~DU2DB-"))
            EXPECT_NE(text.find(copy.toStdString()), std::string::npos) << text;
        EXPECT_EQ(text.find(language == 2 ? "no whole copy" : "tidak ada salinan yang utuh"), std::string::npos) << text;
        EXPECT_NE(text.find(language == 2 ? "None of them was put in" : "Tidak ada yang dipasang"), std::string::npos) << text;
        QStringList after = leftovers();
        after.sort();
        EXPECT_EQ(after.filter("~DU2DB-"), before.filter("~DU2DB-"));
        EXPECT_TRUE(std::filesystem::exists(year + "/" + RESTORESWAPMARKER));
        EXPECT_FALSE(std::filesystem::exists(tables));
    }
    LANGUAGESET(2);
}

// The mode a marker records is never wider than the data set's own: the copy it puts
// in as the tables folder takes at most the data folder's mode.
TEST_F(RestoreStopTest, AMarkersModeNeverWidensTheDataSetsModes) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::vector<std::string> steps = stepsOfARun(false);
    const size_t afterAside = size_t(std::find(steps.begin(), steps.end(), "after:tables aside") - steps.begin()) + 1;
    struct Case {
        const char* mode;
        unsigned dataFolder, expected;
    };
    for (const Case c : {Case{"777", 0755, 0755}, Case{"777", 0750, 0750}, Case{"7777", 0700, 0700},
                         Case{"700", 0755, 0700}}) {
        SCOPED_TRACE(std::string(c.mode) + " in a data folder of " + std::to_string(c.dataFolder));
        resetCompany();
        ASSERT_TRUE(killedAt(afterAside, false));
        ASSERT_FALSE(std::filesystem::exists(tables));
        std::string text;
        {
            std::ifstream f(year + "/DU2DB.SWP", std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(f), {});
        }
        const size_t at = text.find("MODE=");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find('\n', at) - at, std::string("MODE=") + c.mode);
        std::ofstream(year + "/DU2DB.SWP", std::ios::binary | std::ios::trunc) << text;
        ASSERT_EQ(::chmod(year.c_str(), c.dataFolder), 0);
        rec.clear();
        ASSERT_TRUE(RESTORESTOPPEDSETTLE(nullptr, w("KVDATA\\Henti\\" + y()))) << testing::PrintToString(boxTexts());
        ::chmod(year.c_str(), 0755);
        struct stat st {};
        ASSERT_EQ(::stat(tables.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        EXPECT_TRUE(snapshot(tables) == backupImage);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
    }
}

// A restore stopped just after its marker while another workstation has the data set
// open (a second process holding the data folder as a running program does): the
// opening waits within its bound, says why and opens nothing. Work saved on the tables
// in place meanwhile is never replaced by the lone opening that follows.
TEST_F(RestoreStopTest, AStoppedRestoreWithAnotherWorkstationInOpensNothingAndLaterKeepsTheWorkSaved) {
    const std::string year = dir.filePath(QString::fromStdString("KVDATA/Henti/" + y())).toStdString();
    const std::vector<std::string> steps = stepsOfARun(false);
    resetCompany();
    const size_t afterMarker = size_t(std::find(steps.begin(), steps.end(), "after:marker") - steps.begin()) + 1;
    ASSERT_TRUE(killedAt(afterMarker, false));
    const QStringList copies = leftovers();
    {
        const std::string marker = year + "/CopyQrn.rgt";
        OtherCopy other([marker] {
            static ShareLock lock;
            return lock.acquire(marker, ShareLock::Mode::Shared);
        });
        ASSERT_TRUE(other.answer());
        DBUPGRADEWAITS().exclusiveMs = 600;
        for (const bool selectFirst : {true, false}) {
            SCOPED_TRACE(selectFirst ? "the data folder's check" : "the opening");
            rec.clear();
            const auto started = std::chrono::steady_clock::now();
            if (selectFirst) {
                EXPECT_FALSE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti")));
            } else {
                DIR_CURRENT_SET(w("KVDATA\\Henti\\" + y()) + "\\");
                EXPECT_FALSE(OPENDATASETFOLDER(nullptr, DIR_CURRENT_GET(), false));
            }
            const double waited =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            EXPECT_GE(waited, 0.5);
            EXPECT_LT(waited, 10.0);
            ASSERT_EQ(rec.boxes.size(), 1u) << testing::PrintToString(boxTexts());
            EXPECT_NE(rec.boxes[0].text.find("was stopped before it ended, and it must be finished or undone before "
                                             "anyone works on these tables. Another workstation has the data set open"),
                      std::string::npos)
                << rec.boxes[0].text;
            EXPECT_NE(rec.boxes[0].text.find("the data set is not opened now"), std::string::npos);
            EXPECT_TRUE(WorkAreas::global().find("G_JURNAL") == nullptr);
            WorkAreas::global().closeAll();
            CLOSECHECKHANDLE();
            EXPECT_TRUE(snapshot(tables) == beforeImage);
            EXPECT_EQ(leftovers(), copies);
            std::printf("stopped restore, another workstation in (%s): waited %.2f s, opened nothing; told: %s\n",
                        selectFirst ? "data folder check" : "opening", waited, rec.boxes[0].text.c_str());
        }
        // The other workstation saves its work on the tables in place.
        WorkAreas areas;
        WorkArea& a = areas.open(tables + "/G_KONTRO.DU2", "K", {OpenMode::Shared, false});
        a.goTop();
        ASSERT_TRUE(a.lockRecord());
        a.fieldPut("NAMA", std::string("PT KERJA WORKSTATION LAIN"));
        a.commit(true);
        areas.closeAll();
        other.end();
    }
    const auto worked = snapshot(tables);
    ASSERT_NE(worked, beforeImage);
    rec.clear();
    ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, w("KVDATA\\Henti"))) << testing::PrintToString(boxTexts());
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, DIR_CURRENT_GET(), false)) << testing::PrintToString(boxTexts());
    WorkAreas::global().closeAll();
    CLOSECHECKHANDLE();
    EXPECT_TRUE(snapshot(tables) == worked);
    EXPECT_EQ(leftovers().filter(QRegularExpression("^(~DU2DB-|DU2DB)")), copies.filter(QRegularExpression("^(~DU2DB-|DU2DB)")));
    ASSERT_EQ(rec.boxes.size(), 1u) << testing::PrintToString(boxTexts());
    EXPECT_NE(rec.boxes[0].text.find("was not written for the tables in"), std::string::npos) << rec.boxes[0].text;
    std::printf("lone opening after the work: the work kept; told: %s\n", rec.boxes[0].text.c_str());
}

// Two workstations opening at once after a restore stopped just after its marker: one
// settles it, the other waits for it and opens the settled tables; neither works on the
// tables before the marker is gone.
TEST_F(RestoreStopTest, TwoOpeningsAtOnceAfterAStoppedRestoreBothOpenTheSettledTables) {
    const std::vector<std::string> steps = stepsOfARun(false);
    const size_t afterMarker = size_t(std::find(steps.begin(), steps.end(), "after:marker") - steps.begin()) + 1;
    DBUPGRADEWAITS().exclusiveMs = 5000;
    int opened = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const bool settleFirst = round % 2 == 0;
        resetCompany();
        ASSERT_TRUE(killedAt(afterMarker, false));
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> kids;
        for (int k = 0; k < 2; ++k) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                char c = 0;
                (void)!::read(go[0], &c, 1);
                rec.clear();
                DIR_CURRENT_SET(w("KVDATA\\Henti\\" + y()) + "\\");
                // As the data folder's check does (the settling, then the shared hold of
                // the opening), or as the opening itself (the shared hold first); the
                // shared hold refused while the other settles is an opening refused.
                bool held = false, ok = false;
                if (settleFirst) {
                    ok = RESTORESTOPPEDSETTLE(nullptr, DIR_CURRENT_GET());
                    held = ok && CHECKEXCLUSIVEMODE(false);
                    if (ok && !held) ::_exit(2);
                } else {
                    held = CHECKEXCLUSIVEMODE(false);
                    ok = held && RESTORESTOPPEDSETTLE(nullptr, DIR_CURRENT_GET());
                    if (!held) ::_exit(2);
                }
                // Still holding the folder as an open program does, it checks the tables.
                const bool whole = snapshot(tables) == backupImage && !std::filesystem::exists(
                                       dir.filePath(QString::fromStdString("KVDATA/Henti/" + y() + "/DU2DB.SWP")).toStdString());
                ::usleep(300000);
                if (!(held && ok && whole))
                    std::printf("opening %d: held %d settled %d whole %d; told: %s\n", k, held, ok, whole,
                                testing::PrintToString(boxTexts()).c_str());
                std::fflush(stdout);
                ::_exit(held && ok && whole ? 0 : 1);
            }
            kids.push_back(pid);
        }
        ::close(go[0]);
        (void)!::write(go[1], "gg", 2);
        ::close(go[1]);
        for (const pid_t pid : kids) {
            int status = 0;
            ASSERT_EQ(childws::reap(pid, &status), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2) << WEXITSTATUS(status);
            opened += WEXITSTATUS(status) == 0;
        }
        EXPECT_TRUE(snapshot(tables) == backupImage);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(" ").toStdString();
    }
    std::printf("two openings at once after a stopped restore, 8 rounds: %d of 16 opened the settled tables, the "
                "others were refused the shared hold while the other one settled; none worked on the tables before the "
                "settling\n",
                opened);
    EXPECT_GE(opened, 8);
}

}  // namespace
