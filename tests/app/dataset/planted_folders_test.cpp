// Folders planted under the data set's folder names (the company folder, the year
// folder, DU2DB, DU2Back, Photos, a restore's year folder): a link to a folder outside,
// a link into another company's data set, a dangling link, a named pipe, a file, a link
// to a device. Each operation runs as another workstation would, in a process of its
// own with a bound: it never blocks or crashes, refuses the folder by name when it
// cannot go on, and nothing outside the data set (an outside folder, the other company's
// books) is read as the books or written.
#include "dataset_fixture.h"
#include "planted_files.h"
#include "common/test_scope.h"

#include "app/datasetstart.h"
#include "app/opendataset.h"
#include "app/restorebackup.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbrepair.h"
#include "db/upgrade/dbversion.h"
#include "app/startrepair.h"
#include "maintenance/winrepairdb.h"
#include "platform/tables/dbf.h"
#include "platform/runtime/own_file.h"
#include "util/zipfiles.h"

#include <sys/stat.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>

namespace {

using namespace planted;
namespace fs = std::filesystem;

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

    // The data set one version older, its currency table of the older structure (a
    // field fewer, the rows and the data set's stamp kept), so that the opening's upgrade
    // rebuilds that table: its work copy made, the old one renamed aside, the new one
    // renamed in.
    void make_older() {
        const std::string table = nativeDb("G_MAUANG.DU2"), older = nativeDb("G_MAUANG.NEW");
        {
            WorkAreas areas;
            WorkArea& k = areas.open(nativeDb("G_KONTRO.DU2"), "K", {OpenMode::Exclusive, false});
            k.goTop();
            k.putNumber(k.fieldPos("VERSI"), double(DBDATAVERSION - 1));
            k.commit(true);
            WorkArea& a = areas.open(table, "A", {OpenMode::Exclusive, false});
            std::vector<FieldSpec> fields;
            for (const auto& f : a.table().fields())
                if (f.name != "MU_PAJAK") fields.push_back({f.name, f.type, f.length, f.decimals});
            ASSERT_LT(fields.size(), a.table().fields().size());
            DbfTable::create(older, fields);
            WorkArea& b = areas.open(older, "B", {OpenMode::Exclusive, false});
            for (uint32_t r = 1; r <= a.lastRec(); ++r) {
                a.goTo(r);
                b.append();
                for (const FieldSpec& f : fields) b.fieldPut(b.fieldPos(f.name), a.fieldGet(a.fieldPos(f.name)));
                if (a.deleted()) b.deleteRecord();
            }
            b.commit(true);
            rows = a.lastRec();
            areas.closeAll();
        }
        DbfTable::writeStamp(older, DbfTable::readStamp(table));
        ASSERT_EQ(::rename(older.c_str(), table.c_str()), 0);
        ::unlink(nativeDb("G_MAUANG.CDX").c_str());
    }
    // The currency table as the upgrade leaves it: its rows, and the new structure.
    bool upgraded() {
        if (DBREADDATAVERSION(nativeDb()) != double(DBDATAVERSION)) return false;
        WorkAreas areas;
        WorkArea& a = areas.open(nativeDb("G_MAUANG.DU2"), "A", {OpenMode::Shared, true});
        const bool whole = a.fieldPos("MU_PAJAK") > 0 && a.lastRec() == rows;
        areas.closeAll();
        return whole;
    }

    // Every record of the currency table: its deleted flag and the bytes of each field
    // the older structure has, by name.
    std::vector<std::string> currency_rows() {
        std::vector<std::string> out;
        WorkAreas areas;
        WorkArea& a = areas.open(nativeDb("G_MAUANG.DU2"), "A", {OpenMode::Shared, true});
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            std::string row = a.deleted() ? "*" : " ";
            for (const auto& f : a.table().fields())
                if (f.name != "MU_PAJAK") row += f.name + "=" + std::string(a.rawField(a.fieldPos(f.name))) + "|";
            out.push_back(row);
        }
        areas.closeAll();
        return out;
    }

    std::string otherCompany;
    uint32_t rows = 0;
};

// Where the upgrade meets the plant: the path of the gate's first write there that
// `at` matches, and the plant put there (in the process that upgrades).
struct UpgradePlant {
    static inline std::string at;
    static inline std::function<void()> put;
    static int watch(const char*, const std::string& p) {
        if (put && p.find(at) != std::string::npos) {
            auto now = std::move(put);
            put = nullptr;
            now();
        }
        return 0;
    }
};

// The upgrade's writes a stop comes before: those to the rebuilt currency table's files
// and to the upgrade's lock file, and the first one of any kind after the new table is
// in. The `at`-th of them ends the process (in the process that upgrades).
struct UpgradeStop {
    static inline int at = 0, seen = 0;
    static inline bool tableIn = false, past = false;
    static int watch(const char*, const std::string& p) {
        if (p.find("/DU2DB/") == std::string::npos) return 0;
        const bool after = tableIn && !past;
        if (!after && p.find("MAUANG") == std::string::npos && p.find("INITDB.PRS") == std::string::npos) return 0;
        if (++seen == at) ::_exit(7);  // gone before this write
        if (after) past = true;
        if (p.size() >= 12 && p.compare(p.size() - 12, 12, "G_MAUANG.DU2") == 0) tableIn = true;
        return 0;
    }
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
        for (FolderPlant p : folder_kinds(nativeData())) {
            // The company folder a link into another company: its year folder opens there
            // by name; any other folder leads into that company's own folder of the name.
            const std::string into = name == "the company folder" ? otherCompany
                                     : name == "the year folder"  ? otherCompany + "/2024"
                                     : name == "DU2DB"            ? otherCompany + "/2024/DU2DB"
                                                                  : otherCompany + "/2024";
            plant_folder(p, path, into);
            const auto before = elsewhere();
            rec.clear();
            const Run run = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); });
            expect_refused(run, "opening, " + std::string(folder_plant_name(p)) + " at " + name, path);
            EXPECT_EQ(elsewhere(), before) << name << ", " << folder_plant_name(p);
            EXPECT_FALSE(made_through_link());
            unplant_folder(path);
        }
    std::cout << summary.str();
}

// A folder of the open data set exchanged for a plant after the opening held it: the
// close with its backup turn writes nothing through it, and a save of the books then
// lands in the data set or nowhere.
TEST_F(PlantedFoldersTest, AFolderPlantedAfterTheOpeningIsNeverGoneThrough) {
    for (const char* name : {"DU2Back", "DU2DB", "Photos"}) {
        const std::string path = nativeData() + "/" + name;
        for (FolderPlant p : folder_kinds(nativeData())) {
            const auto before = elsewhere();
            rec.clear();
            const Run run = bounded([&] {
                if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
                plant_folder(p, path, otherCompany + "/2024/" + name);
                LASKFORBACKUPSET(true);
                rec.answer(mb::IDYES);  // the backup now, into DU2Back
                QUERYCLOSEEXDATASET(nullptr);
                unplant_folder(path);
                return true;
            });
            SCOPED_TRACE(std::string(name) + ", " + folder_plant_name(p));
            EXPECT_TRUE(run.ended) << "blocked or killed";
            EXPECT_FALSE(run.crashed);
            EXPECT_EQ(elsewhere(), before);
            EXPECT_FALSE(made_through_link());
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
        for (FolderPlant p : folder_kinds(nativeData())) {
            const auto before = elsewhere();
            rec.clear();
            const Run run = bounded([&] {
                if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
                plant_folder(p, path, otherCompany + "/2024/DU2DB");
                operation();
                WorkAreas::global().closeAll();
                unplant_folder(path);
                return true;
            });
            SCOPED_TRACE(what + ", " + folder_plant_name(p));
            EXPECT_TRUE(run.ended) << "blocked or killed";
            EXPECT_FALSE(run.crashed);
            EXPECT_EQ(elsewhere(), before);
            EXPECT_FALSE(made_through_link());
            EXPECT_EQ(books(), booksBefore);
            summary << what << ", " << folder_plant_name(p) << " at DU2DB -> " << run.said.substr(0, 140) << "\n";
        }
    std::cout << summary.str();
}

// The data upgrade with a folder of the data set exchanged for a plant after the
// opening held it: at the upgrade's first write (its lock file) and in the middle of a
// table's rebuild (the old table renamed aside). Nothing outside is read or written,
// the upgrade is refused naming the folder, in both languages, and once the folder is
// back the next opening finishes the upgrade with the table's rows whole.
TEST_F(PlantedFoldersTest, TheUpgradeNeverGoesThroughAPlantedFolder) {
    make_older();
    // Each case starts from this older data set.
    const std::string pristine = dir.filePath("older-DU2DB").toStdString();
    fs::copy(nativeDb(), pristine, fs::copy_options::recursive);
    auto reset = [&] {
        fs::remove_all(nativeDb());
        fs::copy(pristine, nativeDb(), fs::copy_options::recursive);
    };
    const std::string companyNative = dir.filePath("KVDATA/PT Maju").toStdString();
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"the company folder", companyNative}, {"the year folder", nativeData()}, {"DU2DB", nativeDb()}};
    // When the plant comes: the gate's first write to a path with `at` in it, after
    // a run stopped the same way at `stoppedAt` first (the rebuild then settled by
    // the next opening: the new table renamed in).
    struct Moment {
        std::string when, at, stoppedAt;
    };
    const std::vector<Moment> moments = {
        {"at its lock file", "INITDB.PRS", ""},
        {"with the old table renamed aside", "G_MAUANG.OLD", ""},
        {"settling a rebuild stopped with the old table aside", "G_MAUANG.DU2", "G_MAUANG.OLD"}};
    int n = 0;
    for (const auto& [name, path] : folders)
        for (const Moment& m : moments)
            for (FolderPlant p : folder_kinds(nativeData())) {
                const int language = 1 + (n++ % 2);
                const std::string into = name == "the company folder" ? otherCompany
                                         : name == "the year folder"  ? otherCompany + "/2024"
                                                                      : otherCompany + "/2024/DU2DB";
                const std::string folder = path;
                auto planted = [&, folder, into, p, language](const std::string& at) {
                    return bounded([&, at, folder, into, p, language] {
                        LANGUAGESET(language);
                        UpgradePlant::at = at;
                        UpgradePlant::put = [this, p, folder, into] { plant_folder(p, folder, into); };
                        ownfile::set_fail_watch(&UpgradePlant::watch);
                        const bool opened = OPENDATASETFOLDER(nullptr, data, false);
                        ownfile::set_fail_watch(nullptr);
                        if (UpgradePlant::put) {
                            rec.boxes.emplace_back();
                            rec.boxes.back().text = "the upgrade never reached " + at;
                        }
                        return opened;
                    });
                };
                reset();
                if (!m.stoppedAt.empty()) {
                    rec.clear();
                    const Run stopped = planted(m.stoppedAt);
                    EXPECT_TRUE(stopped.ended && !stopped.result) << stopped.said;
                    unplant_folder(path);
                }
                const auto before = elsewhere();
                rec.clear();
                const std::string& when = m.when;
                const Run run = planted(m.at);
                const std::string what = "upgrade, " + std::string(folder_plant_name(p)) + " at " + name + " " + when;
                const std::string text = ownfile::not_plain_folder_text(path, language == 2);
                {
                    SCOPED_TRACE(what);
                    EXPECT_TRUE(run.ended) << "blocked or killed";
                    EXPECT_FALSE(run.crashed);
                    EXPECT_FALSE(run.result) << run.said;
                    EXPECT_NE(run.said.find(text), std::string::npos) << run.said;
                    EXPECT_EQ(run.said.find("Call stack"), std::string::npos) << run.said;
                    EXPECT_EQ(elsewhere(), before);
                    EXPECT_FALSE(made_through_link());
                }
                summary << what << " -> " << run.said.substr(0, 200) << "\n";
                struct stat st {};
                if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unplant_folder(path);
                // The folder back: the next opening settles what the refused one left
                // and finishes the upgrade.
                rec.clear();
                const Run next = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); });
                EXPECT_TRUE(next.result) << what << ", then the folder back: " << next.said;
                EXPECT_TRUE(upgraded()) << what << ", then the folder back";
            }
    std::cout << summary.str();
}

// The data upgrade stopped (the process gone) before each of its writes to the rebuilt
// table's files and to its lock file, then the next opening with Yes and with No to
// every question, the languages taking turns: no start repair is offered for a table
// the stopped rebuild holds aside, the settling puts it back, and every row is whole.
TEST_F(PlantedFoldersTest, AnUpgradeStoppedAtAnyStepIsSettledBeforeAnyRepairAndLosesNoRow) {
    make_older();
    const std::vector<std::string> before = currency_rows();
    ASSERT_GT(before.size(), 1u);
    const std::string pristine = dir.filePath("older-DU2DB").toStdString();
    const std::string stoppedCopy = dir.filePath("stopped-DU2DB").toStdString();
    fs::copy(nativeDb(), pristine, fs::copy_options::recursive);
    auto put = [&](const std::string& from) {
        fs::remove_all(nativeDb());
        fs::copy(from, nativeDb(), fs::copy_options::recursive);
    };
    STARTREPAIRAUTHORIZESET([](OBJECT*, const std::string&) { return true; });
    int stops = 0;
    for (int at = 1;; ++at) {
        put(pristine);
        rec.clear();
        const Run stopped = bounded([&] {
            UpgradeStop::at = at;
            ownfile::set_fail_watch(&UpgradeStop::watch);
            const bool opened = OPENDATASETFOLDER(nullptr, data, false);
            ownfile::set_fail_watch(nullptr);
            return opened;
        });
        ASSERT_TRUE(stopped.ended) << "stop " << at << ": " << stopped.said;
        // The upgrade went through without reaching this write: every step is done.
        if (stopped.result) break;
        ASSERT_LT(at, 40) << stopped.said;
        ++stops;
        fs::remove_all(stoppedCopy);
        fs::copy(nativeDb(), stoppedCopy, fs::copy_options::recursive);
        std::string left;
        for (const auto& e : fs::directory_iterator(stoppedCopy)) {
            const std::string n = e.path().filename().string();
            if (n.find("MAUANG") != std::string::npos || n.find("INITDB") != std::string::npos) left += n + " ";
        }
        summary << "stop " << at << ": " << left << "\n";
        // What the start repair and the repair's own list find in the stopped folder.
        EXPECT_TRUE(DATASETDAMAGEFIND(stoppedCopy).empty()) << "stop " << at << ", " << left;
        for (const std::string& m : DBREPAIRMISSINGTABLES(stoppedCopy))
            EXPECT_NE(m, "G_MAUANG.DU2") << "stop " << at << ", " << left;
        // Yes and No to every question; and Yes with another table damaged beside it, so
        // that the repair window comes and repairs while the rebuilt table is aside.
        enum class Answer { YES, NO, YES_OTHER_DAMAGED };
        for (const Answer answer : {Answer::YES, Answer::NO, Answer::YES_OTHER_DAMAGED}) {
            const bool yes = answer != Answer::NO, other = answer == Answer::YES_OTHER_DAMAGED;
            const int language = 1 + ((at + int(answer)) % 2);
            const std::string what = "stopped before write " + std::to_string(at) + " (" + left + "), " +
                                     (yes ? "Yes" : "No") + (other ? " with G_DIVISI damaged" : "") +
                                     (language == 2 ? ", English" : ", Indonesian");
            SCOPED_TRACE(what);
            put(stoppedCopy);
            uint32_t divisions = 0;
            if (other) {
                {
                    auto t = DbfTable::open(nativeDb("G_DIVISI.DU2"), {OpenMode::Shared, true});
                    divisions = t->recordCount();
                }
                std::fstream f(nativeDb("G_DIVISI.DU2"), std::ios::in | std::ios::out | std::ios::binary);
                const uint32_t n = divisions + 40;
                const char b[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
                f.seekp(4);
                f.write(b, 4);
            }
            rec.clear();
            LANGUAGESET(language);
            // A folder of its own for each repair's copy of the damaged files (named by
            // the second it is made).
            WINREPAIRDB::BACKUPFOLDEROVERRIDE() = dir.filePath(QString("kept-%1").arg(at)).toStdString();
            for (int i = 0; i < 12; ++i) rec.answer(yes ? mb::IDYES : mb::IDNO);
            // A repair window that comes is repaired with the same answers, then closed.
            struct Watch {
                bool shown = false, over = false;
                int tries = 0;
            };
            auto watch = std::make_shared<Watch>();
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [watch, poll] {
                if (watch->over) return;
                if (auto* w = dynamic_cast<WINREPAIRDB*>(WINDOW::from_widget(QApplication::activeModalWidget()))) {
                    watch->shown = true;
                    w->BUTTONREPAIR();
                    w->ENDDIALOG(0);
                    return;
                }
                if (++watch->tries < 500) QTimer::singleShot(20, kvtest::test_scope(), *poll);
            };
            QTimer::singleShot(0, kvtest::test_scope(), *poll);
            const bool opened = OPENDATASETFOLDER(nullptr, data, false);
            watch->over = true;
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
            closeDataSet();
            std::string said;
            for (const auto& b : rec.boxes) said += b.caption + ": " + b.text + "\n";
            EXPECT_TRUE(opened) << said;
            bool damageTold = false;
            for (const auto& b : rec.boxes) {
                EXPECT_EQ(b.text.find("G_MAUANG.DU2"), std::string::npos) << b.caption << ": " << b.text;
                damageTold = damageTold || b.text.find("- G_DIVISI.DU2: ") != std::string::npos;
                summary << "  " << what << " -> " << b.caption << ": " << b.text.substr(0, 90) << "\n";
            }
            EXPECT_EQ(watch->shown, other);
            EXPECT_EQ(damageTold, other);
            EXPECT_TRUE(upgraded());
            EXPECT_EQ(currency_rows(), before);
            EXPECT_FALSE(fs::exists(nativeDb("INMAUANG.INT")));
            if (other) {
                auto t = DbfTable::open(nativeDb("G_DIVISI.DU2"), {OpenMode::Shared, true});
                EXPECT_EQ(t->recordCount(), divisions);
            }
        }
    }
    STARTREPAIRAUTHORIZESET({});
    WINREPAIRDB::BACKUPFOLDEROVERRIDE().clear();
    // The rebuild's work copy, its marker, the old table aside, the new one in: at
    // least those writes were stopped before.
    EXPECT_GE(stops, 5);
    std::cout << stops << " stops\n" << summary.str();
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
    for (FolderPlant p : folder_kinds(nativeData())) {
        plant_folder(p, yearFolder, otherCompany + "/2024");
        const auto before = elsewhere();
        rec.clear();
        const Run run = bounded([&] {
            rec.answer(mb::IDYES).answer(mb::IDYES);
            return EXTRACTDATA(nullptr, zip, company, "");
        });
        expect_refused(run, std::string("restore, ") + folder_plant_name(p) + " at the year folder", yearFolder);
        EXPECT_EQ(elsewhere(), before) << folder_plant_name(p);
        unplant_folder(yearFolder);
    }
    RESTOREAUTHORIZESET({});
    std::cout << summary.str();
}

}  // namespace
