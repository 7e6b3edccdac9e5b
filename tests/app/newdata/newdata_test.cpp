// The new company's data set from the wizard's values: the checks of Process, the seed
// values, the atomic creation (also when killed at any step) and "Appname.dat".
#include "dataset/dataset_fixture.h"

#include <signal.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "app/newdata.h"
#include "app/winpilihdatafolder.h"
#include "common/child_workstation.h"
#include "db/settings/rootobject.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/text_case.h"
#include "util/shown_path.h"

namespace {

class NewDataTest : public DataSetTest {
protected:
    void TearDown() override {
        NEWDATASTEPHOOKSET({});
        DataSetTest::TearDown();
    }
    std::string root() const { return windows_path(dir.path().toStdString()) + "\\KVDATA\\"; }
    std::string nativeRoot() const { return dir.filePath("KVDATA").toStdString(); }
    NEWDATAVALUES values(const std::string& company) const {
        NEWDATAVALUES v;
        v.location = company;
        v.year = 2024;
        v.month = 7;
        v.nama = "PT Baru";
        v.alamat = "\r\nJl. Baru 1\r\n";
        return v;
    }
    // The rows of a table as text per field.
    static std::vector<std::string> column(const std::string& file, const std::string& field) {
        std::vector<std::string> out;
        WorkAreas areas;
        WorkArea& a = areas.open(file, "PEEK", {OpenMode::Shared, true});
        for (a.goTop(); !a.eof(); a.skip()) {
            const FieldValue v = a.fieldGet(field);
            if (auto s = std::get_if<std::string>(&v)) out.push_back(rt::rtrim(*s));
            else if (auto d = std::get_if<double>(&v)) out.push_back(std::to_string(static_cast<long long>(*d)));
            else if (auto b = std::get_if<bool>(&v)) out.push_back(*b ? "T" : "F");
            else out.push_back("?");
        }
        areas.closeAll();
        return out;
    }
};

TEST_F(NewDataTest, ProcessChecksRunInOrderAndNameTheirPage) {
    LANGUAGESET(2);
    struct Case {
        std::function<void(NEWDATAVALUES&)> change;
        int check, page;
        std::string focus, message;
    };
    const std::vector<Case> cases = {
        {[](NEWDATAVALUES& v) { v.location = "   "; v.year = 0; }, NEWDATAFAULT::LOCATION_EMPTY, 2, "ODCLOKASI",
         "You have not choose the location of Data Folder !"},
        {[&](NEWDATAVALUES& v) { v.location = root() + "PT A.B\\"; }, NEWDATAFAULT::LOCATION_CHARS, 2, "ODCLOKASI",
         "Folder name cannot contain character dot (.) or comma (,) !"},
        {[](NEWDATAVALUES& v) { v.appName = std::string(48, 'X'); }, NEWDATAFAULT::APPNAME, 3, "ODCAPPNAME",
         "Application name may hold at most 47 characters !"},
        {[](NEWDATAVALUES& v) { v.year = 1999; }, NEWDATAFAULT::YEAR, 4, "ODCTAHUN", "You have not set Year of Account !"},
        {[](NEWDATAVALUES& v) { v.year = 3000; }, NEWDATAFAULT::YEAR, 4, "ODCTAHUN", "You have not set Year of Account !"},
        // No currency at all: the currency check reports before the base check.
        {[](NEWDATAVALUES& v) { v.active[CUR_IDR] = false; v.base[CUR_IDR] = false; }, NEWDATAFAULT::CURRENCY, 7,
         "ODCMUIDR", "You have not choose Currency !"},
        {[](NEWDATAVALUES& v) { v.base[CUR_IDR] = false; }, NEWDATAFAULT::BASE, 7, "OCCDASARIDR",
         "You have not choose report based currency !"},
        // A data set's tables folder lies inside that data set; its own folder is taken.
        {[&](NEWDATAVALUES& v) { v.location = company + "2024\\du2db"; }, NEWDATAFAULT::NESTED, 2, "ODCLOKASI",
         "This location lies inside another data set ( " + shown_path(company) +
             " ) !\r\nChoose a new folder outside that data set, beside the existing ones."},
        {[&](NEWDATAVALUES& v) { v.location = company; }, NEWDATAFAULT::EXISTS, 2, "ODCLOKASI",
         "System found Data Folder ! ( " + shown_path(company) + " already exist ! )"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        NEWDATAVALUES v = values(root() + "PT Baru\\");
        cases[i].change(v);
        const NEWDATAFAULT f = NEWDATACHECK(v);
        EXPECT_EQ(f.check, cases[i].check) << i;
        EXPECT_EQ(f.page, cases[i].page) << i;
        EXPECT_EQ(f.focus, cases[i].focus) << i;
        EXPECT_EQ(f.message, cases[i].message) << i;
        // Process stops at the check and writes nothing.
        rec.clear();
        EXPECT_EQ(NEWDATAPROCESS(nullptr, v).check, cases[i].check) << i;
        EXPECT_TRUE(rec.boxes.empty());
    }
    EXPECT_FALSE(QDir(dir.filePath("KVDATA/PT Baru")).exists());
    // A dot above the data root is no part of the company's name.
    NEWDATAVALUES ok = values(root() + "PT Baru\\2024\\DU2DB\\");
    EXPECT_FALSE(NEWDATACHECK(ok));
    EXPECT_EQ(NEWDATACOMPANYFOLDER(ok.location), root() + "PT Baru\\");
    LANGUAGESET(1);
    NEWDATAVALUES none = values("");
    EXPECT_EQ(NEWDATACHECK(none).message, "Anda belum menentukan lokasi data (Folder/Directory) !");
}

TEST_F(NewDataTest, NewCompanyIsProposedBesideTheOthersAndNeverMadeInsideOne) {
    // Beside the existing company folders, under the data root; a taken name is skipped.
    EXPECT_EQ(NEWDATAPROPOSEDFOLDER(), root() + "DataBaru\\");
    QDir().mkpath(dir.filePath("KVDATA/DataBaru"));
    EXPECT_EQ(NEWDATAPROPOSEDFOLDER(), root() + "DataBaru2\\");
    LANGUAGESET(2);
    EXPECT_EQ(NEWDATAPROPOSEDFOLDER(), root() + "NewData\\");

    // No location inside a data set's folders, nor one holding a data set.
    struct Case {
        std::string location;
        int check;
        std::string start;  // of the message
    };
    const std::string inside = "This location lies inside another data set ( " + shown_path(company) + " ) !";
    const std::vector<Case> cases = {
        {company + "2024\\Cabang\\", NEWDATAFAULT::NESTED, inside},
        {company + "2024\\DU2DB\\Cabang", NEWDATAFAULT::NESTED, inside},
        {company + "Cabang\\2025\\", NEWDATAFAULT::NESTED, inside},
        // The year and tables folders of a data set lie inside it; its own folder is taken.
        {company + "2024\\", NEWDATAFAULT::NESTED, inside},
        {company + "2024\\DU2DB\\", NEWDATAFAULT::NESTED, inside},
        {company, NEWDATAFAULT::EXISTS, "System found Data Folder ! ( " + shown_path(company) + " already exist ! )"},
        {root(), NEWDATAFAULT::NESTED, "This folder holds another data set ( " + shown_path(company) + " ) !"},
        {root() + "PT Lain\\", NEWDATAFAULT::NONE, ""},
    };
    for (const Case& c : cases) {
        const NEWDATAFAULT f = NEWDATACHECK(values(c.location));
        EXPECT_EQ(f.check, c.check) << c.location;
        // The location's page refuses it alike.
        const NEWDATAFAULT onItsPage = NEWDATALOCATIONCHECK(c.location);
        EXPECT_EQ(onItsPage.check, c.check) << c.location;
        EXPECT_EQ(onItsPage.message, f.message);
        if (!c.start.empty()) {
            EXPECT_EQ(f.page, 2);
            EXPECT_EQ(f.focus, "ODCLOKASI");
            EXPECT_EQ(f.message.rfind(c.start, 0), 0u) << f.message;
        }
    }
    LANGUAGESET(1);
    EXPECT_EQ(NEWDATACHECK(values(company + "2024\\Cabang\\")).message.rfind("Lokasi ini berada di dalam data lain", 0), 0u);

    // A data root that was itself made a data set: the new folder goes beside it.
    ASSERT_TRUE(CREATEMARKDATAFOLDER(nullptr, root()));
    EXPECT_EQ(NEWDATAPROPOSEDFOLDER(), windows_path(dir.path().toStdString()) + "\\DataBaru\\");
}

TEST_F(NewDataTest, CurrencyRowsStartWithTheBaseAndFollowTheMultiplyTable) {
    struct Case {
        std::vector<int> active;
        int base;
        std::string rows;  // code and MU_KALI
    };
    const std::vector<Case> cases = {
        {{CUR_IDR, CUR_SGD}, CUR_IDR, "IDR:F SGD:T "},
        {{CUR_IDR, CUR_USD, CUR_JPY}, CUR_USD, "USD:F IDR:F JPY:T "},
        {{CUR_IDR, CUR_SGD, CUR_MYR, CUR_USD, CUR_JPY, CUR_CNY}, CUR_CNY, "CNY:F IDR:T SGD:F MYR:F USD:F JPY:T "},
        {{CUR_IDR, CUR_SGD, CUR_MYR, CUR_USD, CUR_JPY, CUR_CNY}, CUR_SGD, "SGD:F IDR:F MYR:T USD:F JPY:T CNY:T "},
        {{CUR_IDR, CUR_MYR, CUR_JPY}, CUR_JPY, "JPY:F IDR:T MYR:F "},
        // The base comes first even when its box is not ticked.
        {{CUR_USD}, CUR_MYR, "MYR:F USD:F "},
    };
    for (const auto& c : cases) {
        bool active[CUR_COUNT] = {}, base[CUR_COUNT] = {};
        for (int a : c.active) active[a] = true;
        base[c.base] = true;
        std::string got;
        for (const auto& r : NEWDATACURRENCIES(active, base)) {
            got += r.code + ":" + (r.multiply ? "T " : "F ");
            EXPECT_EQ(r.decimals, 2);
        }
        EXPECT_EQ(got, c.rows);
    }
    for (int b = 0; b < CUR_COUNT; ++b) EXPECT_FALSE(NEWDATAMUKALI(b, b));
    bool active[CUR_COUNT] = {true}, base[CUR_COUNT] = {};
    EXPECT_TRUE(NEWDATACURRENCIES(active, base).empty());
}

TEST_F(NewDataTest, ProcessCreatesASeededDataSetThatOpens) {
    LANGUAGESET(2);
    NEWDATAVALUES v = values(root() + "PT Baru\\2024\\");
    v.appName = "  ABC  ";
    v.nppYear = 2015;
    v.nppMonth = 3;
    v.periodic = false;  // perpetual: PERS_BULAN TRUE whatever the hidden choice says
    v.sebulan = false;
    v.active[CUR_USD] = v.active[CUR_JPY] = true;
    v.base[CUR_IDR] = false;
    v.base[CUR_USD] = true;
    std::vector<std::string> steps;
    NEWDATASTEPHOOKSET([&](const char* s) { steps.push_back(s); });
    const NEWDATAFAULT f = NEWDATAPROCESS(nullptr, v);
    ASSERT_FALSE(f) << f.message << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), std::string("table")), 27);
    EXPECT_EQ(steps.back(), "appname");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "User-Password");
    EXPECT_EQ(rec.boxes[0].text, "As Starting, system provide:\r\nUser: 'Admin' and Password: '864'\r\nto access this data.");
    const std::string company = root() + "PT Baru\\";
    EXPECT_EQ(DIR_CURRENT_GET(), company);
    EXPECT_TRUE(DATAFOLDERISEXIST(company));
    const std::string db = nativeRoot() + "/PT Baru/2024/DU2DB/";
    // Only the tables folder is left in the year folder.
    EXPECT_EQ(QDir(QString::fromStdString(nativeRoot() + "/PT Baru/2024")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"DU2DB"});
    EXPECT_EQ(column(db + "G_KONTRO.DU2", "NPP_SEJAK"), std::vector<std::string>{"201503"});
    EXPECT_EQ(column(db + "G_KONTRO.DU2", "START_BLN"), std::vector<std::string>{"7"});
    EXPECT_EQ(column(db + "G_KONTRO.DU2", "AKT_BULAN"), std::vector<std::string>{"7"});
    EXPECT_EQ(column(db + "G_KONTRO.DU2", "AKT_TAHUN"), std::vector<std::string>{"2024"});
    EXPECT_EQ(column(db + "G_KONTRO.DU2", "NO_SECARA"), std::vector<std::string>{"1"});
    EXPECT_EQ(column(db + "G_KONTRO.DU2", "PERS_BULAN"), std::vector<std::string>{"T"});
    EXPECT_EQ(column(db + "G_KONTRO.DU2", "ALAMAT"), std::vector<std::string>{"Jl. Baru 1"});
    EXPECT_EQ(column(db + "G_MAUANG.DU2", "KODE"), (std::vector<std::string>{"USD", "IDR", "JPY"}));
    EXPECT_EQ(column(db + "G_MAUANG.DU2", "MU_KALI"), (std::vector<std::string>{"F", "F", "T"}));
    EXPECT_EQ(column(db + "G_MAUANG.DU2", "ID"), (std::vector<std::string>{"1", "2", "3"}));
    // "Appname.dat": the stored name read back by the opening.
    const std::string appFile = nativeRoot() + "/PT Baru/Appname.dat";
    EXPECT_EQ(std::filesystem::file_size(appFile), APPNAMEFILESIZE);
    std::ifstream in(appFile, std::ios::binary);
    std::string head(190, '\0');
    in.read(head.data(), 190);
    EXPECT_EQ(head.substr(140, 50), "KV-ABC" + std::string(44, ' '));
    // The new data set passes the opening sequence: marker, year, stamp.
    rec.clear();
    DIR_CURRENT_SET("");
    ASSERT_TRUE(DATAFOLDEROPENCHECK(nullptr, company)) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_EQ(DIR_CURRENT_GET(), company + "2024\\");
    EXPECT_TRUE(READAPPNAME());
    EXPECT_EQ(APPLICATIONNAMEGET(), "KV-ABC");
    APPLICATIONNAMESET("NOLK");
}

TEST_F(NewDataTest, EmptyAppNameWritesNoFileAndFilledTablesFolderIsRefused) {
    NEWDATAVALUES v = values(root() + "PT Kosong\\");
    ASSERT_FALSE(NEWDATAPROCESS(nullptr, v));
    EXPECT_FALSE(QFile::exists(dir.filePath("KVDATA/PT Kosong/Appname.dat")));
    // A company folder without its marker whose year already holds tables: refused,
    // the tables untouched.
    QFile::remove(dir.filePath("KVDATA/PT Kosong/NOLK.DU2"));
    const auto before = std::filesystem::file_size(nativeRoot() + "/PT Kosong/2024/DU2DB/G_KONTRO.DU2");
    rec.clear();
    EXPECT_EQ(NEWDATAPROCESS(nullptr, v).check, NEWDATAFAULT::CREATE);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("2024\\DU2DB"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(nativeRoot() + "/PT Kosong/2024/DU2DB/G_KONTRO.DU2"), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("KVDATA/PT Kosong/NOLK.DU2")));
    // An empty tables folder (left by hand) gives way.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("KVDATA/PT Lain/2025/DU2DB")));
    NEWDATAVALUES w = values(root() + "PT Lain\\");
    w.year = 2025;
    rec.clear();
    EXPECT_FALSE(NEWDATAPROCESS(nullptr, w));
    EXPECT_TRUE(QFile::exists(dir.filePath("KVDATA/PT Lain/2025/DU2DB/G_KONTRO.DU2")));
}

TEST_F(NewDataTest, FolderThatCannotBeMadeIsNamedOnceWithoutAQuestion) {
    // A file where the company folder should go: asking again would change nothing.
    QFile blocker(dir.filePath("KVDATA/PT Blok"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    NEWDATAVALUES v = values(root() + "PT Blok\\");
    rec.answer(mb::IDYES).answer(mb::IDNO);
    EXPECT_EQ(NEWDATAPROCESS(nullptr, v).check, NEWDATAFAULT::CREATE);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.find("Try again ?"), std::string::npos);
    EXPECT_NE(rec.boxes[0].text.find(native_path(root() + "PT Blok")), std::string::npos) << rec.boxes[0].text;
    EXPECT_FALSE(DATAFOLDERISEXIST(root() + "PT Blok\\"));
}

TEST_F(NewDataTest, FailedCreationLeavesNoTablesFolder) {
    NEWDATAVALUES v = values(root() + "PT Gagal\\");
    int calls = 0;
    const NEWDBRUNNER failing = [&](const std::string& folder, const std::vector<std::shared_ptr<INITDBTABLE>>& defs) {
        ++calls;
        NEWDBPLAINRUN(folder, {defs.begin(), defs.begin() + 5});
        throw FatalError("G_AKTTTP.DU2\r\nSystem couldn't create new database file !");
        return true;
    };
    LANGUAGESET(2);
    EXPECT_EQ(NEWDATAPROCESS(nullptr, v, failing).check, NEWDATAFAULT::CREATE);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("G_AKTTTP.DU2", 0), 0u);
    EXPECT_EQ(QDir(dir.filePath("KVDATA/PT Gagal/2024")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_FALSE(QFile::exists(dir.filePath("KVDATA/PT Gagal/NOLK.DU2")));
    // The next try succeeds.
    rec.clear();
    EXPECT_FALSE(NEWDATAPROCESS(nullptr, v));
}

// A child process runs the creation and is killed at its k-th step (before each table,
// before the indexes, after the sync, after the rename); for every k the location holds
// either nothing of a data set or a complete one, and the wizard then succeeds.
TEST_F(NewDataTest, CreationKilledAtEveryStepLeavesNothingOrAWholeDataSet) {
    int total = 0;
    {
        NEWDATASTEPHOOKSET([&](const char* s) {
            if (std::string(s) != "marker" && std::string(s) != "appname") ++total;
        });
        NEWDATAVALUES probe = values(root() + "PT Probe\\");
        ASSERT_FALSE(NEWDATAPROCESS(nullptr, probe));
        NEWDATASTEPHOOKSET({});
    }
    ASSERT_EQ(total, 27 + 3);
    // One child per k, all at once, each in a company folder of its own.
    auto valuesFor = [&](int k) {
        NEWDATAVALUES v = values(root() + "PT Kill" + std::to_string(k) + "\\");
        v.appName = "K";
        return v;
    };
    std::vector<pid_t> children;
    for (int k = 1; k <= total; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int seen = 0;
            NEWDATASTEPHOOKSET([&](const char* s) {
                if (std::string(s) != "marker" && std::string(s) != "appname" && ++seen == k) ::raise(SIGKILL);
            });
            NEWDATAPROCESS(nullptr, valuesFor(k));
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (int k = 1; k <= total; ++k) {
        int status = 0;
        childws::reap(children[k - 1], &status);
        EXPECT_TRUE(WIFSIGNALED(status)) << k;
    }
    const auto complete = QDir(dir.filePath("KVDATA/PT Probe/2024/DU2DB")).entryList(QDir::Files).size();
    for (int k = 1; k <= total; ++k) {
        const std::string name = "PT Kill" + std::to_string(k);
        const QString year = dir.filePath(QString::fromStdString("KVDATA/" + name + "/2024"));
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromStdString("KVDATA/" + name + "/NOLK.DU2")))) << k;
        if (k == total) {
            // Killed right after the rename: the tables are whole.
            EXPECT_EQ(QDir(year + "/DU2DB").entryList(QDir::Files).size(), complete);
            continue;
        }
        EXPECT_FALSE(QDir(year + "/DU2DB").exists()) << k;
        // The wizard then makes the data set and clears what the killed run left.
        if (k != 1 && k != 14 && k != 27 && k != total - 1) continue;
        rec.clear();
        EXPECT_FALSE(NEWDATAPROCESS(nullptr, valuesFor(k))) << k << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        EXPECT_EQ(QDir(year + "/DU2DB").entryList(QDir::Files).size(), complete) << k;
        EXPECT_EQ(QDir(year).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"DU2DB"}) << k;
    }
}

TEST_F(NewDataTest, AppNameFileIsReadByPosition) {
    for (const std::string& name : std::vector<std::string>{"KV-ABC", "KV-" + std::string(47, 'n'), "KV-\r\n x"}) {
        const std::string bytes = APPNAMEFILEBYTES(name);
        ASSERT_EQ(bytes.size(), APPNAMEFILESIZE);
        EXPECT_EQ(APPNAMEFROMBYTES(bytes), rt::alltrim(name)) << name;
    }
    // Line ends among the random bytes do not cut the name short.
    std::string bytes = APPNAMEFILEBYTES("KV-LINE");
    bytes[40] = '\r';
    bytes[41] = '\n';
    EXPECT_EQ(APPNAMEFROMBYTES(bytes), "KV-LINE");
    // A plain copy that differs from the scrambled name is not taken.
    bytes[141] = 'X';
    EXPECT_EQ(APPNAMEFROMBYTES(bytes), "");
    EXPECT_EQ(APPNAMEFROMBYTES(bytes.substr(0, 150)), "");
    // Written beside and renamed: no work file stays.
    ASSERT_TRUE(WRITEAPPNAME(company, "KV-ONE"));
    EXPECT_EQ(QDir(dir.filePath("KVDATA/PT Maju")).entryList(QStringList{"Appname*"}, QDir::Files), QStringList{"Appname.dat"});
}

}  // namespace
