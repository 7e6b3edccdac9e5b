// The year-end closing on a demo data set: the next year made from a working copy,
// the closed year never written, the choices for an existing next year, and the
// refusals that write nothing.

#include "common/child_workstation.h"
#include "closing_fixture.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ledger/period/close/year_end.h"
#include "platform/sys/sharelock.h"
#include "util/workstation.h"

namespace {

using closing::YearEndChoice;

TEST(YearEndFolder, OnlyTheYearFolderIsReplaced) {
    struct Case {
        std::string data;
        int year;
        std::string next;
    };
    const Case cases[] = {
        {"C:\\KV\\PT 2024 Maju\\2024\\", 2024, "C:\\KV\\PT 2024 Maju\\2025\\"},  // digits elsewhere stay
        {"C:\\KV\\PT\\2024", 2024, "C:\\KV\\PT\\2025\\"},
        {"/data/2024/", 2024, "/data/2025/"},
        {"C:\\KV\\Data\\", 2024, ""},      // no year folder: no next year (never the same folder)
        {"C:\\KV\\2024x\\", 2024, ""},
        {"C:\\KV\\2023\\", 2024, ""},      // another year's folder
        {"2024\\", 2024, ""},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(closing::YEARENDNEXTFOLDER(c.data, c.year, &why), c.next) << c.data;
        EXPECT_EQ(why.empty(), !c.next.empty()) << c.data;
    }
}

// A closing stopped before its swap leaves the next year's staged folder: the next
// opening of the closed year removes it, unless the next year's folder is held (a
// closing running now, or a workstation in the next year's data).
TEST(YearEndStage, AStoppedClosingsStagedFolderGoesAtTheNextOpening) {
    QTemporaryDir root;
    const std::string base = root.path().toStdString();
    const std::string stage = base + "/2025/DU2DB.~new";
    const auto plant = [&] {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(stage)));
        std::ofstream(stage + "/G_JURNAL.DU2") << "copy";
    };
    EXPECT_FALSE(closing::YEARENDCLEARSTAGE(base + "/2024/"));  // nothing staged
    plant();
    {
        ShareLock held;
        const std::string marker = base + "/2025/CopyQrn.rgt";
        std::ofstream(marker).put('1');
        ASSERT_TRUE(held.acquire(marker, ShareLock::Mode::Shared));
        EXPECT_FALSE(closing::YEARENDCLEARSTAGE(base + "/2024/"));
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(stage + "/G_JURNAL.DU2")));
    }
    EXPECT_TRUE(closing::YEARENDCLEARSTAGE(base + "/2024/"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(stage)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(base + "/2025")));
    // Not a year folder: nothing is touched.
    plant();
    EXPECT_FALSE(closing::YEARENDCLEARSTAGE(base + "/data/"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(stage)));
}

// The stage check at every opening, where the next year's marker cannot be made (a link
// there, dangling or not, or a folder this account may not write): the staged folder
// stays, nothing is made or written through the link, and the check ends normally.
TEST(YearEndStage, AMarkerThatCannotBeMadeLeavesTheStageAndNeverCrashes) {
    QTemporaryDir root;
    const std::string base = root.path().toStdString();
    const std::string next = base + "/2025";
    const std::string stage = next + "/DU2DB.~new";
    const std::string marker = next + "/CopyQrn.rgt";
    const std::string outside = base + "/outside.txt";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(stage)));
    std::ofstream(stage + "/G_JURNAL.DU2") << "copy";
    std::ofstream(outside) << "not the program's";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"link to a file", [&] { ASSERT_EQ(::symlink(outside.c_str(), marker.c_str()), 0); }},
        {"dangling link", [&] { ASSERT_EQ(::symlink((base + "/made").c_str(), marker.c_str()), 0); }},
        {"folder", [&] { ASSERT_EQ(::mkdir(marker.c_str(), 0700), 0); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(marker.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(closing::YEARENDCLEARSTAGE(base + "/2024/") ? 0 : 1);
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status, 30000), pid);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(stage + "/G_JURNAL.DU2")));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(base + "/made")));
        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the program's");
        QFileInfo(QString::fromStdString(marker)).isDir() ? (void)::rmdir(marker.c_str()) : (void)::unlink(marker.c_str());
    }
    // An account that may not write the next year's folder: no marker, no crash.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(next.c_str(), 0500), 0);
        EXPECT_FALSE(closing::YEARENDCLEARSTAGE(base + "/2024/"));
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(stage)));
        ASSERT_EQ(::chmod(next.c_str(), 0700), 0);
    }
}

class YearEndTest : public ClosingTest {
protected:
    void SetUp() override {
        ClosingTest::SetUp();
        setPeriod(12, 2024);
    }
    void TearDown() override {
        closing::YEARENDCHOOSERSET({});
        closing::YEARENDWATCH({});
        ClosingTest::TearDown();
    }
    std::string nextData() const { return dir.filePath("KVDATA/PT Maju/2025").toStdString(); }
    std::string nextDb() const { return nextData() + "/DU2DB"; }
    closing::PeriodChangeAsk yes() {
        closing::PeriodChangeAsk a;
        a.proceed = [] { return true; };
        return a;
    }
    void employee(double id, const std::string& nik, Date left) {
        addRow("G_KARYAW", {{"ID", id}, {"NIK", nik}, {"NAMA", "Karyawan " + nik},
                            {"TGL_MASUK", Date::fromYmd(2020, 1, 1)}, {"TGL_KELUAR", left}, {"STS_JPK", 2.0},
                            {"STS_JPKP", 1.0}});
        addRow("G_KARINF", {{"KARYAW_ID", id}, {"CATATAN", "Info " + nik}});
    }
    void choose(YearEndChoice::Kind kind, bool assets = true, bool employees = true) {
        closing::YEARENDCHOOSERSET([=](const OBJECT*, int) {
            YearEndChoice c;
            c.kind = kind;
            c.assets = assets;
            c.employees = employees;
            return c;
        });
    }
    // A next year made from the closed one, then work in both: in 2024 an asset changed
    // and one bought, an employee joined and one (also in 2025) left.
    void yearsWithAssetsAndEmployees() {
        employee(701, "K-STAY", Date());
        employee(703, "K-GONE", Date());
        asset("AT-01", "Mesin");
        openShared();
        ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
        closeDataSet();
        setRow(nativeDb(), "G_AKTTTP", "KODE", "AT-01", "NAMA", std::string("Mesin Besar"));
        setRow(nativeDb(), "G_KARYAW", "NIK", "K-GONE", "TGL_KELUAR", Date::fromYmd(2024, 11, 30));
        asset("AT-02", "Truk");
        employee(704, "K-NEW", Date());
        DIR_CURRENT_SET(data);
    }
    // An asset bought in 2022 (the pack keeps only rows with a purchase date).
    void asset(const std::string& code, const std::string& name) {
        addRow("G_AKTTTP", {{"TGL_BELI", Date::fromYmd(2022, 1, 10)}, {"KODE", code}, {"NAMA", name}});
    }
    // Sets a field of the rows whose `keyField` holds `key`.
    void setRow(const std::string& folder, const char* table, const char* keyField, const std::string& key,
                const char* field, const FieldValue& v) {
        WorkArea* a = kvset::open(folder + "/" + table + ".DU2", "SETROW", true, false);
        ASSERT_TRUE(a);
        for (a->goTop(); !a->eof(); a->skip())
            if (!a->deleted() && kvset::trimmed(*a, keyField) == key) {
                a->lockRecord();
                a->fieldPut(field, v);
                a->commit(true);
            }
        kvset::close("SETROW");
    }
    std::string joined(const char* table) {
        std::string all;
        for (const auto& r : rows(table, nextDb())) all += r + "\n";
        return all;
    }
    // The closed year again, as the open data set.
    void backTo2024() {
        closeDataSet();
        DIR_CURRENT_SET(data);
        openShared();
    }
};

TEST_F(YearEndTest, ANewYearIsMadeFromTheClosedOneWhichStaysAsItWas) {
    addJournals();
    employee(501, "K-LEFT", Date::fromYmd(2024, 5, 31));
    employee(502, "K-LATER", Date::fromYmd(2025, 2, 1));
    employee(503, "K-STAYS", Date());
    openShared();
    const BooksImage closed = image();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(closed, image());  // the closed year's tables are never written
    EXPECT_TRUE(exists(nativeData() + "/DU2Back/B_202412.zip"));
    EXPECT_EQ(DIR_CURRENT_GET(), windows_path(nextData()) + "\\");
    EXPECT_EQ(DBKONTROGET().WAKTIFTAHUN, 2025);
    EXPECT_EQ(DBKONTROGET().WAKTIFBULAN, 1);
    EXPECT_EQ(kontro("AKT_TAHUN", nextDb()), "2025");
    EXPECT_EQ(kontro("AKT_BULAN", nextDb()), "1");
    EXPECT_EQ(kontro("START_BLN", nextDb()), "1");
    EXPECT_EQ(kontro("PROTEKSI", nextDb()), std::string(12, '0'));
    EXPECT_EQ(kontro("SSP_25_02", nextDb()), "-1");
    EXPECT_EQ(kontro("SSP_4_01", nextDb()), "-1");
    EXPECT_TRUE(rows("G_JURNAL", nextDb()).empty());
    EXPECT_TRUE(rows("G_JURNEX", nextDb()).empty());
    EXPECT_TRUE(rows("G_KURSMA", nextDb()).empty());
    for (const auto& r : rows("G_PPHTER", nextDb())) EXPECT_EQ(r.rfind("1|", 0), 0u) << r;
    const auto all = rows("G_KARYAW", nextDb());
    std::string joined;
    for (const auto& r : all) joined += r + "\n";
    EXPECT_EQ(joined.find("K-LEFT"), std::string::npos);
    EXPECT_NE(joined.find("K-LATER"), std::string::npos);
    EXPECT_NE(joined.find("K-STAYS"), std::string::npos);
    for (const auto& r : rows("G_KARINF", nextDb())) EXPECT_EQ(r.find("Info K-LEFT"), std::string::npos);
    EXPECT_FALSE(exists(nextData() + "/DU2DB.~new"));
}

TEST_F(YearEndTest, JournalsAfterTheActiveMonthRefuseTheClosing) {
    addJournals();  // a user journal of 10 March
    setPeriod(2, 2024);
    openShared();
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, true, 0, yes()));
    bool named = false;
    for (const auto& t : boxTexts()) named = named || t.find("USER1  10/03/2024") != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(boxTexts());
    EXPECT_FALSE(exists(nextData()));
}

TEST_F(YearEndTest, ChoicesForAnExistingNextYear) {
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    // Work in the next year: a journal entered there.
    closeDataSet();
    addRowIn(nextDb(), "G_JURNAL", {{"ID", 1.0}, {"NO", std::string("N2025")}, {"TANGGAL", Date::fromYmd(2025, 1, 5)}});
    const auto entered = [&] { return rows("G_JURNAL", nextDb()).size(); };
    ASSERT_EQ(entered(), 1u);

    // Leave: nothing written, still switched.
    backTo2024();
    choose(YearEndChoice::Leave);
    BooksImage nextBefore = image(nextDb());
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(image(nextDb()), nextBefore);
    EXPECT_EQ(DBKONTROGET().WAKTIFTAHUN, 2025);

    // Update: the next year's journal stays; an account made late in 2024 arrives.
    backTo2024();
    closeDataSet();
    addRow("G_PERKIR", {{"ID", 990.0}, {"KODE", std::string("19990")}, {"NAMA", std::string("Akun Baru")},
                        {"MAUANG_ID", 1.0}});
    openShared();
    choose(YearEndChoice::Update);
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(entered(), 1u);
    bool arrived = false;
    for (const auto& r : rows("G_PERKIR", nextDb())) arrived = arrived || r.find("19990") != std::string::npos;
    EXPECT_TRUE(arrived);

    // Update refused: the next year holds the code under another ID.
    backTo2024();
    closeDataSet();
    addRowIn(nextDb(), "G_PERKIR", {{"ID", 995.0}, {"KODE", std::string("19995")}, {"NAMA", std::string("Lain")}});
    addRow("G_PERKIR", {{"ID", 996.0}, {"KODE", std::string("19995")}, {"NAMA", std::string("Bentrok")}});
    nextBefore = image(nextDb());
    openShared();
    rec.clear();
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, true, 0, yes()));
    bool named = false;
    for (const auto& t : boxTexts()) named = named || t.find("19995") != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(boxTexts());
    EXPECT_EQ(image(nextDb()), nextBefore);

    // Overwrite: the next year's entries are gone, a stale failure mark with it.
    closeDataSet();
    { std::ofstream(nextData() + "/FailedGL.sys") << ""; }
    DIR_CURRENT_SET(data);
    openShared();
    choose(YearEndChoice::Overwrite);
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(entered(), 0u);
    EXPECT_FALSE(exists(nextData() + "/FailedGL.sys"));
}

TEST_F(YearEndTest, UpdateCarriesAssetsAndEmployeesAndRemovesTheLeavers) {
    yearsWithAssetsAndEmployees();
    openShared();
    choose(YearEndChoice::Update);
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    const std::string assets = joined("G_AKTTTP"), people = joined("G_KARYAW"), infos = joined("G_KARINF");
    EXPECT_NE(assets.find("Mesin Besar"), std::string::npos) << assets;  // the changed asset replaced
    EXPECT_NE(assets.find("AT-02"), std::string::npos) << assets;        // the new one added
    EXPECT_NE(people.find("K-NEW"), std::string::npos);
    EXPECT_NE(people.find("K-STAY"), std::string::npos);
    EXPECT_EQ(people.find("K-GONE"), std::string::npos);  // left in 2024: gone from 2025 too
    EXPECT_EQ(infos.find("Info K-GONE"), std::string::npos);
    EXPECT_NE(infos.find("Info K-STAY"), std::string::npos);

    // Without the two ticks only the balances, bank items and accounts go across.
    backTo2024();
    closeDataSet();
    asset("AT-05", "Gedung");
    employee(705, "K-LATE", Date());
    DIR_CURRENT_SET(data);
    openShared();
    choose(YearEndChoice::Update, false, false);
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(joined("G_AKTTTP").find("AT-05"), std::string::npos);
    EXPECT_EQ(joined("G_KARYAW").find("K-LATE"), std::string::npos);
}

TEST_F(YearEndTest, NextYearOpenElsewhereWritesNothing) {
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes()));
    backTo2024();
    const BooksImage nextBefore = image(nextDb());
    std::string user;
    {
        WorkAreas areas;
        WorkArea& u = areas.open(nextDb() + "/G_SECURI.DU2", "U", {OpenMode::Shared, true});
        u.goTo(1);
        user = kvset::trimmed(u, "USER");
    }
    ASSERT_FALSE(user.empty());
    // The other copy works in 2025 logged in: its user row is locked.
    std::unique_ptr<OtherCopy> other =
        std::make_unique<OtherCopy>([m = nextData() + "/CopyQrn.rgt", db = nextDb()] {
            static ShareLock lock;
            static WorkAreas areas;
            if (!lock.acquire(m, ShareLock::Mode::Shared)) return false;
            WorkArea& u = areas.open(db + "/G_SECURI.DU2", "U", {OpenMode::Shared, false});
            u.goTo(1);
            return u.lockRecord();
        });
    ASSERT_TRUE(other->answer());
    choose(YearEndChoice::Overwrite);
    rec.clear();
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, true, 0, yes()));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_NE(rec.boxes.back().text.find(user + " >>> PC: "), std::string::npos) << rec.boxes.back().text;
    EXPECT_EQ(image(nextDb()), nextBefore);
    EXPECT_EQ(DBKONTROGET().WAKTIFTAHUN, 2024);
    other->end();
}

}  // namespace

namespace {

std::atomic<int> g_yeCountdown{0};
std::atomic<int> g_yeWrites{0};
std::atomic<bool> g_yeArmed{false};

void ye_count_write(const char*) {
    if (g_yeArmed) ++g_yeWrites;
}
void ye_kill_at_write(const char*) {
    if (g_yeArmed && --g_yeCountdown == 0) ::raise(SIGKILL);
}

// The year-end killed at its k-th write: the closed year is always exactly as it was,
// and the next year either as it was (or absent) or complete, and it opens.
class YearEndKillTest : public YearEndTest {
protected:
    void killAtWrites(YearEndChoice::Kind kind) {
        choose(kind);
        closeDataSet();
        const std::string company = dir.filePath("KVDATA/PT Maju").toStdString();
        const std::string saved = company + "_start";
        std::filesystem::remove_all(saved);
        std::filesystem::copy(company, saved, std::filesystem::copy_options::recursive);
        const BooksImage closed = image();
        const BooksImage nextBefore = image(nextDb());

        openShared();
        closing::YEARENDWATCH([](const char* step) {
            if (std::string(step) == "copy") g_yeArmed = true;
        });
        g_yeArmed = false;
        g_yeWrites = 0;
        tableio::writeWatch = ye_count_write;
        ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
        tableio::writeWatch = nullptr;
        g_yeArmed = false;
        const int total = g_yeWrites;
        closeDataSet();
        const BooksImage nextAfter = image(nextDb());
        ASSERT_NE(nextBefore, nextAfter);
        std::printf("writes of the year-end: %d\n", total);
        std::vector<int> ks;
        const bool every = std::getenv("KV_KILL_EVERY_WRITE") != nullptr;
        const int spread = std::max(1, total / 20);
        for (int k = 1; k <= total; ++k)
            if (every || k <= 10 || k > total - 10 || k % spread == 0) ks.push_back(k);
        int sawBefore = 0, sawAfter = 0;
        for (int k : ks) {
            std::filesystem::remove_all(company);
            std::filesystem::copy(saved, company, std::filesystem::copy_options::recursive);
            DIR_CURRENT_SET(data);
            const pid_t pid = ::fork();
            if (pid == 0) {
                openShared();
                g_yeArmed = false;
                g_yeCountdown = k;
                tableio::writeWatch = ye_kill_at_write;
                closing::TUTUPBUKU(nullptr, true, 0, yes());
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(childws::reap(pid, &status), pid);
            if (!WIFSIGNALED(status)) {
                ADD_FAILURE() << "not killed at write " << k << " of " << total;
                continue;
            }
            EXPECT_EQ(image(), closed) << "closed year written, k=" << k;
            const BooksImage next = image(nextDb());
            if (next == nextBefore) {
                ++sawBefore;
            } else if (next == nextAfter) {
                ++sawAfter;
                rec.clear();
                EXPECT_TRUE(OPENDATASETFOLDER(nullptr, windows_path(nextData()) + "\\", false))
                    << "k=" << k << testing::PrintToString(boxTexts());
                closeDataSet();
            } else {
                ADD_FAILURE() << "half-made next year after write " << k << " of " << total;
            }
        }
        EXPECT_GT(sawBefore, 0);
        EXPECT_GT(sawAfter, 0);
        std::filesystem::remove_all(saved);
    }
};

TEST_F(YearEndKillTest, KilledYearEndIntoANewYear) { killAtWrites(YearEndChoice::Overwrite); }

TEST_F(YearEndKillTest, KilledYearEndOverwritingAnExistingYear) {
    addJournals();
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    closeDataSet();
    addRowIn(nextDb(), "G_JURNAL", {{"ID", 1.0}, {"NO", std::string("N2025")}, {"TANGGAL", Date::fromYmd(2025, 1, 5)}});
    DIR_CURRENT_SET(data);
    killAtWrites(YearEndChoice::Overwrite);
}

TEST_F(YearEndKillTest, KilledYearEndUpdatingAssetsAndEmployees) {
    yearsWithAssetsAndEmployees();
    killAtWrites(YearEndChoice::Update);
}

TEST_F(YearEndKillTest, KilledYearEndUpdatingAnExistingYear) {
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    closeDataSet();
    addRow("G_PERKIR", {{"ID", 990.0}, {"KODE", std::string("19990")}, {"NAMA", std::string("Akun Baru")},
                        {"MAUANG_ID", 1.0}});
    DIR_CURRENT_SET(data);
    killAtWrites(YearEndChoice::Update);
}

}  // namespace
