// Folders planted under the data set's folder names (the company folder, the year
// folder, DU2DB, DU2Back, Photos, a restore's year folder): a link to a folder outside,
// a link into another company's data set, a dangling link, a named pipe, a file, a link
// to a device. Each operation runs as another workstation would, in a process of its
// own with a bound: it never blocks or crashes, refuses the folder by name when it
// cannot go on, and nothing outside the data set (an outside folder, the other company's
// books) is read as the books or written.
#include "dataset_fixture.h"
#include "planted_files.h"

#include "app/datasetstart.h"
#include "app/opendataset.h"
#include "app/restorebackup.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbrepair.h"
#include "platform/runtime/own_file.h"
#include "util/zipfiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>

namespace {

using namespace planted;
namespace fs = std::filesystem;

enum class FolderPlant { OUTSIDE, OTHER_COMPANY, DANGLING, FIFO, FILE, DEVICE };

const char* folder_plant_name(FolderPlant p) {
    switch (p) {
        case FolderPlant::OUTSIDE: return "link to a folder outside";
        case FolderPlant::OTHER_COMPANY: return "link into another company's data set";
        case FolderPlant::DANGLING: return "dangling link";
        case FolderPlant::FIFO: return "named pipe";
        case FolderPlant::FILE: return "file";
        case FolderPlant::DEVICE: return "link to /dev/null";
    }
    return "";
}

const FolderPlant kFolderPlants[] = {FolderPlant::OUTSIDE, FolderPlant::OTHER_COMPANY, FolderPlant::DANGLING,
                                     FolderPlant::FIFO,    FolderPlant::FILE,          FolderPlant::DEVICE};

// Names, kinds and bytes of everything below a folder.
std::map<std::string, std::string> tree(const std::string& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
        const auto st = it->symlink_status(ec);
        const std::string rel = fs::relative(it->path(), folder, ec).string();
        out[rel] = fs::is_regular_file(st) ? "file:" + read_file(it->path().string())
                   : fs::is_directory(st)  ? "folder"
                                           : "other";
    }
    return out;
}

class PlantedFoldersTest : public PlantedFiles<DataSetTest> {
protected:
    void SetUp() override {
        PlantedFiles<DataSetTest>::SetUp();
        open_once();
        // Another company's data set beside this one, and an outside folder with a copy
        // of the tables: what a link would lead to.
        otherCompany = dir.filePath("KVDATA/PT Lain").toStdString();
        fs::create_directories(otherCompany);
        fs::copy(nativeData(), otherCompany + "/2024", fs::copy_options::recursive);
        fs::copy(nativeDb(), outside + "/DU2DB", fs::copy_options::recursive);
        fs::create_directories(nativeData() + "/DU2Back");
        fs::create_directories(nativeData() + "/Photos");
    }

    // Puts the plant under `path`, the real folder moved aside first.
    void plant(FolderPlant p, const std::string& path, const std::string& into) {
        ASSERT_EQ(::rename(path.c_str(), (path + ".away").c_str()), 0) << path;
        switch (p) {
            case FolderPlant::OUTSIDE: fs::create_directory_symlink(outside, path); break;
            case FolderPlant::OTHER_COMPANY: fs::create_directory_symlink(into, path); break;
            case FolderPlant::DANGLING: fs::create_symlink(outside + "/made-through-link", path); break;
            case FolderPlant::FIFO: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case FolderPlant::FILE: std::ofstream(path) << "a file"; break;
            case FolderPlant::DEVICE: fs::create_symlink("/dev/null", path); break;
        }
    }
    void unplant(const std::string& path) {
        ::unlink(path.c_str());
        ASSERT_EQ(::rename((path + ".away").c_str(), path.c_str()), 0) << path;
    }

    // The outside and the other company, as they stand.
    std::map<std::string, std::string> elsewhere() const {
        auto out = tree(outside);
        for (const auto& [k, v] : tree(otherCompany)) out["PT Lain/" + k] = v;
        return out;
    }

    void expect_refused(const Run& run, const std::string& what, const std::string& folder) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(run.ended) << "blocked or killed";
        EXPECT_FALSE(run.crashed);
        EXPECT_FALSE(run.result) << run.said;
        EXPECT_NE(run.said.find("is not a plain folder"), std::string::npos) << run.said;
        EXPECT_NE(run.said.find(folder), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("Call stack"), std::string::npos) << run.said;
        summary << what << " -> " << run.said.substr(0, 140) << "\n";
    }

    std::string otherCompany;
};

// The opening with each of the data set's folders planted: refused by name, once, and
// nothing read or written elsewhere.
TEST_F(PlantedFoldersTest, AnOpeningRefusesEveryPlantedFolderByName) {
    const std::string companyNative = dir.filePath("KVDATA/PT Maju").toStdString();
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"the company folder", companyNative},
        {"the year folder", nativeData()},
        {"DU2DB", nativeDb()},
        {"DU2Back", nativeData() + "/DU2Back"},
        {"Photos", nativeData() + "/Photos"},
    };
    for (const auto& [name, path] : folders)
        for (FolderPlant p : kFolderPlants) {
            // The company folder a link into another company: its year folder opens there
            // by name; any other folder leads into that company's own folder of the name.
            const std::string into = name == "the company folder" ? otherCompany
                                     : name == "the year folder"  ? otherCompany + "/2024"
                                     : name == "DU2DB"            ? otherCompany + "/2024/DU2DB"
                                                                  : otherCompany + "/2024";
            plant(p, path, into);
            const auto before = elsewhere();
            rec.clear();
            const Run run = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); });
            expect_refused(run, "opening, " + std::string(folder_plant_name(p)) + " at " + name, path);
            EXPECT_EQ(elsewhere(), before) << name << ", " << folder_plant_name(p);
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside + "/made-through-link")));
            unplant(path);
        }
    std::cout << summary.str();
}

// A folder of the open data set exchanged for a plant after the opening held it: the
// close with its backup turn writes nothing through it, and a save of the books then
// lands in the data set or nowhere.
TEST_F(PlantedFoldersTest, AFolderPlantedAfterTheOpeningIsNeverGoneThrough) {
    for (const char* name : {"DU2Back", "DU2DB", "Photos"}) {
        const std::string path = nativeData() + "/" + name;
        for (FolderPlant p : kFolderPlants) {
            const auto before = elsewhere();
            rec.clear();
            const Run run = bounded([&] {
                if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
                plant(p, path, otherCompany + "/2024/" + name);
                LASKFORBACKUPSET(true);
                rec.answer(mb::IDYES);  // the backup now, into DU2Back
                QUERYCLOSEEXDATASET(nullptr);
                unplant(path);
                return true;
            });
            SCOPED_TRACE(std::string(name) + ", " + folder_plant_name(p));
            EXPECT_TRUE(run.ended) << "blocked or killed";
            EXPECT_FALSE(run.crashed);
            EXPECT_EQ(elsewhere(), before);
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside + "/made-through-link")));
            struct stat st {};
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            ASSERT_TRUE(S_ISDIR(st.st_mode)) << "left planted";
            const size_t last = run.said.find_last_of('\n', run.said.size() > 1 ? run.said.size() - 2 : 0);
            summary << "close with its backup turn, " << folder_plant_name(p) << " at " << name << " -> "
                    << run.said.substr(last == std::string::npos ? 0 : last + 1, 160) << "\n";
        }
    }
    std::cout << summary.str();
}

// The tables folder exchanged for a plant after the opening held it, then Create
// Indexes and the repair's check of the folder: nothing read or written elsewhere, no
// block, no crash, and the tables as they were once the folder is back.
TEST_F(PlantedFoldersTest, CreateIndexesAndTheRepairNeverGoThroughAPlantedTablesFolder) {
    const std::string path = nativeDb();
    const auto booksBefore = books();
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"Create Indexes",
         [] {
             WorkAreas::global().closeAll();
             if (NEEDEXCLUSIVE(nullptr)) INDEXES_CREATE(nullptr, true, true, true);
         }},
        {"the repair's check", [this] { (void)DBREPAIRFOLDER(nativeDb(), nativeData() + "/DU2Back", true, {}, 0); }},
    };
    for (const auto& [what, operation] : operations)
        for (FolderPlant p : kFolderPlants) {
            const auto before = elsewhere();
            rec.clear();
            const Run run = bounded([&] {
                if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
                plant(p, path, otherCompany + "/2024/DU2DB");
                operation();
                WorkAreas::global().closeAll();
                unplant(path);
                return true;
            });
            SCOPED_TRACE(what + ", " + folder_plant_name(p));
            EXPECT_TRUE(run.ended) << "blocked or killed";
            EXPECT_FALSE(run.crashed);
            EXPECT_EQ(elsewhere(), before);
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside + "/made-through-link")));
            EXPECT_EQ(books(), booksBefore);
            summary << what << ", " << folder_plant_name(p) << " at DU2DB -> " << run.said.substr(0, 140) << "\n";
        }
    std::cout << summary.str();
}

// A restore into a year folder that is a plant (a link into another company's data
// set above all): refused by name before anything is unpacked there, the other
// company's books whole.
TEST_F(PlantedFoldersTest, ARestoreIntoAPlantedYearFolderIsRefusedByName) {
    QDir().mkpath(dir.filePath("backup"));
    std::vector<std::string> names;
    for (const QString& f : QDir(QString::fromStdString(nativeDb())).entryList(QDir::Files)) names.push_back(f.toStdString());
    const std::string zip = windows_path(dir.filePath("backup").toStdString()) + "\\full.zip";
    ASSERT_TRUE(ZIPCOMPRESS(nullptr, zip, names, windows_path(nativeDb()) + "\\"));
    RESTOREAUTHORIZESET([](const OBJECT*, const std::string&, const std::string&) { return true; });
    WorkAreas::global().closeAll();
    // The year folder the backup goes into, found by a first restore where nothing is
    // planted: the books' own year, beside the data set's folder.
    const std::string companyNative = dir.filePath("KVDATA/PT Maju").toStdString();
    std::set<std::string> had;
    for (const auto& e : fs::directory_iterator(companyNative)) had.insert(e.path().string());
    const Run first = bounded([&] {
        rec.answer(mb::IDYES).answer(mb::IDYES);
        return EXTRACTDATA(nullptr, zip, company, "");
    });
    ASSERT_TRUE(first.result) << first.said;
    std::string yearFolder;
    for (const auto& e : fs::directory_iterator(companyNative))
        if (!had.count(e.path().string()) && fs::is_directory(e.symlink_status())) yearFolder = e.path().string();
    if (yearFolder.empty()) yearFolder = nativeData();
    // The restore names the tables folder it filled.
    EXPECT_NE(first.said.find(yearFolder + "/DU2DB"), std::string::npos) << first.said;
    for (FolderPlant p : kFolderPlants) {
        plant(p, yearFolder, otherCompany + "/2024");
        const auto before = elsewhere();
        rec.clear();
        const Run run = bounded([&] {
            rec.answer(mb::IDYES).answer(mb::IDYES);
            return EXTRACTDATA(nullptr, zip, company, "");
        });
        expect_refused(run, std::string("restore, ") + folder_plant_name(p) + " at the year folder", yearFolder);
        EXPECT_EQ(elsewhere(), before) << folder_plant_name(p);
        unplant(yearFolder);
    }
    RESTOREAUTHORIZESET({});
    std::cout << summary.str();
}

}  // namespace
