// Files planted in a data folder under the names the program uses (a link to a file, a
// dangling link, a second hard link, a named pipe, a folder, a device): an opening, the
// open check, Create Indexes, a repair's damage check and the close with its backup
// turn never block, crash or end without a word; nothing outside the data set is read
// as the books or written; the books stay byte for byte as they were; and the user
// reads what stands there.
#include "dataset_fixture.h"
#include "planted_files.h"

#include "app/datasetstart.h"
#include "app/datastamp.h"
#include "app/opendataset.h"
#include "app/restorebackup.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbrepair.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/posix_io.h"
#include "shell/datacheck.h"
#include "util/zipfiles.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace planted;

class PlantedFilesTest : public PlantedFiles<DataSetTest> {
protected:
    void SetUp() override {
        PlantedFiles<DataSetTest>::SetUp();
        open_once();
    }
};

// The tables, index and memo, and the program's own files in the tables folder, at an
// opening of the data set (its damage check, stamp check, index check and the opening
// of the tables): every plant refused by name, never blocking, nothing followed.
TEST_F(PlantedFilesTest, AnOpeningRefusesEveryPlantByName) {
    std::vector<std::string> names = {"G_JURNAL.DU2", "G_JURNAL.CDX", "STAMPNEW.SWP", "STAMPNEW.SWP.tmp"};
    if (QFileInfo::exists(QString::fromStdString(nativeDb("G_JURNEX.FPT")))) names.push_back("G_JURNEX.FPT");
    // A hard link to a table is a plain file to a reader: the opening reads the same
    // bytes and writes none through it. The stamp's journal is read by the open check
    // alone (below): an opening goes on beside it and leaves it as it stands.
    const auto named = [](Plant p, const std::string& name) {
        return p != Plant::HARDLINK && name.rfind("STAMPNEW", 0) != 0;
    };
    sweep(names, 0, "opening", [this] { return OPENDATASETFOLDER(nullptr, data, false); }, named,
          [&](const Run& run, Plant p, const std::string& name) {
              EXPECT_FALSE(run.result && named(p, name)) << "opened with " << plant_name(p) << " at " << name;
          });
}

// The open check of the data stamp (when a data set is chosen): a stamp journal or its
// work file that is no plain file is refused by name, never read as stamps nor written.
TEST_F(PlantedFilesTest, TheOpenCheckRefusesAPlantedStampJournal) {
    sweep({"STAMPNEW.SWP", "STAMPNEW.SWP.tmp"}, 50, "open check",
          [this] { return OPENDATASETFOLDER(nullptr, data, false) && VALIDASIDATA(nullptr, data, false) == 1; },
          [](Plant, const std::string&) { return true; },
          [](const Run& run, Plant, const std::string&) { EXPECT_FALSE(run.result); });
}

// The tables folder itself, and the data folder's own use marker.
TEST_F(PlantedFilesTest, TheTablesFolderAndTheUseMarkerAreNeverTakenThroughALink) {
    int n = 100;
    for (const std::string& name : {std::string("DU2DB"), std::string("CopyQrn.rgt")}) {
        std::vector<Plant> plants = kinds(nativeDb());
        plants.erase(std::remove(plants.begin(), plants.end(), Plant::HARDLINK), plants.end());
        for (Plant p : plants) {
            if (name == "DU2DB" && p == Plant::FOLDER) continue;
            const std::string path = nativeData() + "/" + name;
            const std::string target = outside + "/tables" + std::to_string(n);
            rec.clear();
            const auto before = books();
            if (name == "DU2DB") {
                // The real tables go outside; a link to them would open them from there.
                ASSERT_EQ(::rename(path.c_str(), target.c_str()), 0);
                if (p == Plant::LINK) {
                    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
                }
                else if (p == Plant::DANGLING) ASSERT_EQ(::symlink((outside + "/made-through-link").c_str(), path.c_str()), 0);
                else if (p == Plant::FIFO) ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                else if (p == Plant::NODE) ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
                else ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0);
            } else {
                ::unlink(path.c_str());
                if (p == Plant::LINK) {
                    std::ofstream(target) << "outside";
                    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
                } else if (p == Plant::DANGLING) {
                    ASSERT_EQ(::symlink((outside + "/made-through-link").c_str(), path.c_str()), 0);
                } else if (p == Plant::FIFO) {
                    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                } else if (p == Plant::FOLDER) {
                    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
                } else if (p == Plant::NODE) {
                    ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
                } else {
                    ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0);
                }
            }
            const std::string targetBefore = read_file(target);
            const Run run = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); });
            SCOPED_TRACE(name + ", " + plant_name(p));
            EXPECT_TRUE(run.ended);
            EXPECT_FALSE(run.result);
            EXPECT_NE(run.said.find(name == "DU2DB" ? "is not a plain folder" : "is not a plain file"), std::string::npos)
                << run.said;
            EXPECT_NE(run.said.find(path), std::string::npos) << run.said;
            if (name != "DU2DB") {
                EXPECT_EQ(read_file(target), targetBefore);
            }
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(outside + "/made-through-link")));
            summary << "opening, " << plant_name(p) << " at " << name << " -> refused: " << run.said.substr(0, 160)
                    << "\n";
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0) S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
            if (name == "DU2DB") {
                ASSERT_EQ(::rename(target.c_str(), path.c_str()), 0);
                const auto after = books();
                EXPECT_EQ(after, before);
            }
            ++n;
        }
    }
    std::cout << summary.str();
}

// Create Indexes with a plant at an index or at its own lock: the plant stays, the user
// reads why, no work file or build marker is left behind, the program does not end.
TEST_F(PlantedFilesTest, CreateIndexesRefusesAPlantedIndexOrLockAndLeavesNoWorkFiles) {
    sweep({"G_JURNAL.CDX", "FILEIDX.LCK"}, 200, "Create Indexes",
          [this] {
              // The settings come in with an opening (which may itself meet the plant and
              // say so); Create Indexes then runs with the data set alone.
              (void)OPENDATASETFOLDER(nullptr, data, false);
              WorkAreas::global().closeAll();
              if (!NEEDEXCLUSIVE(nullptr)) return false;
              INDEXES_CREATE(nullptr, true, true, true);
              return !QFileInfo::exists(QString::fromStdString(nativeDb("FILEIDX.VLD")));
          },
          [](Plant, const std::string&) { return true; },
          [this](const Run& run, Plant, const std::string&) {
              EXPECT_TRUE(run.result) << "a build marker left behind: " << run.said;
              const QStringList left =
                  QDir(QString::fromStdString(nativeDb())).entryList({"*.IDXTMP", "FILEIDX.VLD"}, QDir::Files);
              EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
          });
}

// A repair's damage check of a table that is no plain file: said at once, never opened.
TEST_F(PlantedFilesTest, TheDamageCheckNamesAPlantInsteadOfReadingThroughIt) {
    int n = 300;
    std::vector<Plant> plants = kinds(nativeDb());
    plants.erase(std::remove(plants.begin(), plants.end(), Plant::HARDLINK), plants.end());
    for (Plant p : plants) {
        const std::string path = nativeDb("G_JURNAL.DU2");
        const std::string moved = plant(p, path, n++);
        const std::string movedBytes = moved.empty() ? std::string() : read_file(moved);
        const Run run = bounded([this, path] {
            const DBTABLEREPAIR r = DBTABLECHECK(nativeDb(), "G_JURNAL.DU2");
            rec.boxes.push_back({});
            rec.boxes.back().text = r.SUMMARY();
            return r.state == DBREPAIRSTATE::OK;
        });
        SCOPED_TRACE(plant_name(p));
        EXPECT_TRUE(run.ended);
        EXPECT_FALSE(run.result);
        EXPECT_NE(run.said.find("is not a plain file"), std::string::npos) << run.said;
        if (!moved.empty()) {
            EXPECT_EQ(read_file(moved), movedBytes);
        }
        summary << "damage check, " << plant_name(p) << " at G_JURNAL.DU2 -> " << run.said.substr(0, 160) << "\n";
        unplant(path, moved);
    }
    std::cout << summary.str();
}

// The close's backup turn file: a plant there is said, never written through.
TEST_F(PlantedFilesTest, TheCloseNeverWritesItsBackupTurnThroughAPlant) {
    int n = 400;
    for (Plant p : kinds(nativeDb())) {
        const std::string path = nativeData() + "/KVBackup.sta";
        const std::string moved = plant(p, path, n++);
        const std::string movedBytes = moved.empty() ? std::string() : read_file(moved);
        const auto before = books();
        rec.clear();
        const Run run = bounded([this] {
            if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
            LASKFORBACKUPSET(true);
            rec.answer(mb::IDNO);  // no backup now: the turn itself is what is looked at
            QUERYCLOSEEXDATASET(nullptr);
            return true;
        });
        const bool named = p != Plant::HARDLINK;
        check(run, std::string("close with its backup turn, ") + plant_name(p) + " at KVBackup.sta", path, moved,
              movedBytes, before, named);
        unplant(path, moved);
    }
    std::cout << summary.str();
}

// Modes: in a 0750/0640 data set what the program makes takes those modes.
TEST_F(PlantedFilesTest, WhatAnOpeningMakesTakesTheDataSetsModes) {
    WorkAreas::global().closeAll();
    ASSERT_EQ(::chmod(nativeData().c_str(), 0750), 0);
    ASSERT_EQ(::chmod(nativeDb().c_str(), 0750), 0);
    for (const char* f : {"JURNAL.LCK", "JURNAL.RDO"}) ::unlink(nativeDb(f).c_str());
    ::unlink((nativeData() + "/CopyQrn.rgt").c_str());
    QDir(QString::fromStdString(nativeData() + "/Photos")).removeRecursively();
    const Run run = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); });
    ASSERT_TRUE(run.result) << run.said;
    struct stat st {};
    ASSERT_EQ(::stat(nativeDb("JURNAL.LCK").c_str(), &st), 0) << "the lock file stands from the opening on";
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((nativeData() + "/CopyQrn.rgt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((nativeData() + "/Photos").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
}

// Full disk and read-only texts: a marker that cannot be made says which.
TEST_F(PlantedFilesTest, AnOpeningThatCannotMakeItsMarkerSaysWhy) {
    ::unlink((nativeData() + "/CopyQrn.rgt").c_str());
    struct Case {
        int err;
        const char* says;
    };
    for (const Case c : {Case{ENOSPC, "is full"}, Case{EROFS, "read-only"}, Case{EACCES, "read-only"}}) {
        static int planted;
        planted = c.err;
        const Run run = bounded([this] {
            ownfile::set_fail_watch([](const char*, const std::string& p) {
                return p.find("CopyQrn.rgt") != std::string::npos ? planted : 0;
            });
            return OPENDATASETFOLDER(nullptr, data, false);
        });
        SCOPED_TRACE(c.says);
        EXPECT_TRUE(run.ended);
        EXPECT_FALSE(run.result);
        EXPECT_NE(run.said.find(c.says), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("exclusive"), std::string::npos) << run.said;
    }
}

}  // namespace

namespace {

// An index that cannot be built because its disk is full (or may not be written): the
// build says which, in the user's language, naming the index file.
TEST_F(PlantedFilesTest, AnIndexBuildThatMeetsAFullDiskSaysSo) {
    struct Case {
        int err;
        int language;
        const char* says;
    };
    const Case cases[] = {{ENOSPC, 2, "is full"}, {ENOSPC, 1, "penuh"}, {EROFS, 2, "read-only"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        WorkAreas::global().closeAll();
        ::unlink(nativeDb("G_JURNAL.CDX").c_str());
        const auto before = books();
        static int planted;
        static int language;
        planted = c.err;
        language = c.language;
        const Run run = bounded(
            [this] {
            LANGUAGESET(language);
            ownfile::set_fail_watch([](const char*, const std::string& p) {
                return p.find("G_JURNAL") != std::string::npos && p.find(".DU2") == std::string::npos ? planted : 0;
            });
            return OPENDATASETFOLDER(nullptr, data, false);
            },
            20000);
        EXPECT_TRUE(run.ended);
        EXPECT_FALSE(run.crashed);
        // Not opened as if it were sound: the tables would be worked on without their
        // orders, and the first order asked for would end the program.
        EXPECT_FALSE(run.result);
        EXPECT_NE(run.said.find(c.language == 2 ? "This data set is not opened" : "Data ini tidak dibuka"),
                  std::string::npos)
            << run.said;
        EXPECT_NE(run.said.find(c.says), std::string::npos) << run.said;
        EXPECT_NE(run.said.find("G_JURNAL"), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("Error creating index file"), std::string::npos) << run.said;
        EXPECT_EQ(books(), before);
        const QStringList left = QDir(QString::fromStdString(nativeDb())).entryList({"*.IDXTMP"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }
    // Once the disk takes it, the next opening builds the index and opens.
    const Run again = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); }, 20000);
    EXPECT_TRUE(again.result) << again.said;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(nativeDb("G_JURNAL.CDX"))));
}

// An order asked of a table whose index could not be built ends the program, as an
// order that cannot be set always does, but first says why the index is not there (the
// disk was full), not "please run Create Indexes"; within its bound, with no "try
// again?" that a scripted or patient user would answer for ever. Nothing is left half
// written, and the next opening, with room on the disk, builds the index and opens.
TEST_F(PlantedFilesTest, AnOrderOfAnIndexThatCouldNotBeBuiltSaysWhyBeforeTheProgramEnds) {
    closeDataSet();
    const auto before = books();
    for (int language : {2, 1}) {
        SCOPED_TRACE(language);
        static int lang;
        lang = language;
        const Run run = bounded(
            [this] {
                LANGUAGESET(lang);
                if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
                // The index goes, and its build (Create Indexes for the missing files)
                // meets a full disk: the cause is what the build keeps for the table.
                CLOSEALLDB();
                ::unlink(nativeDb("G_JURNAL.CDX").c_str());
                ownfile::set_fail_watch([](const char*, const std::string& p) {
                    return p.find("G_JURNAL") != std::string::npos && p.find(".DU2") == std::string::npos ? ENOSPC
                                                                                                         : 0;
                });
                INDEXES_CREATE(nullptr, false, true, true);
                ownfile::set_fail_watch(nullptr);
                if (!VOOPEN("G_JURNAL.DU2", "JX", {}, RET_DIR_DB(), true)) return false;
                VOSETORDER(1);  // ends the program
                return true;
            },
            20000);
        EXPECT_TRUE(run.ended) << "no end within the bound";
        EXPECT_FALSE(run.crashed);
        EXPECT_FALSE(run.result);
        EXPECT_NE(run.said.find(language == 2 ? "The index of JX could not be built, so order \"1\" cannot be set"
                                              : "File index JX tidak dapat dibuat, jadi urutan \"1\""),
                  std::string::npos)
            << run.said;
        EXPECT_NE(run.said.find(language == 2 ? "is full" : "penuh"), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("please run Create Indexes"), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("Cannot open file"), std::string::npos) << run.said;
        EXPECT_EQ(books(), before);
        const QStringList left =
            QDir(QString::fromStdString(nativeDb())).entryList({"*.IDXTMP", "~KV*"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }
    const Run again = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); }, 20000);
    EXPECT_TRUE(again.result) << again.said;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(nativeDb("G_JURNAL.CDX"))));
    EXPECT_EQ(books(), before);
}

// An open that cannot go through for what the program itself holds (the alias already
// in use) is not offered another try: a retry would meet the same error for ever. The
// program ends with the error said.
TEST_F(PlantedFilesTest, AnAliasInUseIsNotOfferedAnotherTry) {
    const std::string db = windows_path(nativeDb());
    const Run run = bounded(
        [db] {
            if (!VOOPEN("G_JURNAL.DU2", "JX", {}, db, true)) return false;
            return VOOPEN("G_JURNAL.DU2", "JX", {}, db, true);
        },
        20000);
    EXPECT_TRUE(run.ended) << "a retry without end";
    EXPECT_FALSE(run.result);
    EXPECT_NE(run.said.find("The alias JX is already in use"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("try again ?"), std::string::npos) << run.said;
}

// An index out of step with its table (a pack stopped before the index was built
// again), met by an exclusive opening of the table on a full or read-only disk: the
// build at the opening says so as the index build does, names the index and the
// table, erases nothing and does not end the program; the old file stays as it was.
TEST_F(PlantedFilesTest, AStaleIndexRebuiltAtAnOpeningOnAFullDiskSaysSo) {
    closeDataSet();
    const std::string cdx = nativeDb("G_JURNAL.CDX");
    {
        // The stamp of the table state the index was built for, at 0x1C of its header.
        std::fstream f(cdx, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(0x1C);
        f.write("\x5A\x5A\x5A\x5A", 4);
    }
    const std::string stale = read_file(cdx);
    const auto before = books();
    const std::string db = windows_path(nativeDb());
    struct Case {
        int err;
        int language;
        const char* says;
    };
    for (const Case c : {Case{ENOSPC, 2, "is full"}, Case{ENOSPC, 1, "penuh"}, Case{EROFS, 2, "read-only"}}) {
        SCOPED_TRACE(c.says);
        static Case planted;
        planted = c;
        const Run run = bounded(
            [db] {
                LANGUAGESET(planted.language);
                ownfile::set_fail_watch([](const char*, const std::string& p) {
                    return p.find("G_JURNAL") != std::string::npos && p.find(".DU2") == std::string::npos
                               ? planted.err
                               : 0;
                });
                const bool opened = VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, db, false);
                return !opened && !WorkAreas::global().find("G_JURNAL");
            },
            20000);
        EXPECT_TRUE(run.ended);
        EXPECT_FALSE(run.crashed);
        EXPECT_TRUE(run.result) << "not refused, or the table left open: " << run.said;
        EXPECT_NE(run.said.find(cdx), std::string::npos) << run.said;
        EXPECT_NE(run.said.find(c.language == 2 ? "of G_JURNAL could not be built" : "untuk G_JURNAL tidak dapat dibuat"),
                  std::string::npos)
            << run.said;
        EXPECT_NE(run.said.find(c.says), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("Invalid File Index"), std::string::npos) << run.said;
        EXPECT_TRUE(read_file(cdx) == stale) << "the old index was changed or erased";
        EXPECT_EQ(books(), before);
        const QStringList left = QDir(QString::fromStdString(nativeDb())).entryList({"~KV*"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }
    // With room on the disk the same opening builds it.
    const Run room = bounded([db] { return VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, db, false); }, 20000);
    EXPECT_TRUE(room.result) << room.said;
    EXPECT_FALSE(read_file(cdx) == stale) << "not built";
}

// A restore of a backup over this data set with a plant at its own marker or at a table
// it replaces: a plant at the marker is refused by name and nothing is swapped; a table
// or index in place that is no plain file is never read or written through, and the
// backup goes in whole (the plant goes aside with the tables it replaced).
TEST_F(PlantedFilesTest, ARestoreNeverActsThroughAPlant) {
    QDir().mkpath(dir.filePath("backup"));
    std::vector<std::string> names;
    for (const QString& f : QDir(QString::fromStdString(nativeDb())).entryList(QDir::Files)) names.push_back(f.toStdString());
    const std::string zip = windows_path(dir.filePath("backup").toStdString()) + "\\full.zip";
    ASSERT_TRUE(ZIPCOMPRESS(nullptr, zip, names, windows_path(nativeDb()) + "\\"));
    RESTOREAUTHORIZESET([](const OBJECT*, const std::string&, const std::string&) { return true; });
    // As the restore of the open data set runs: the data folder held alone, every
    // table closed, the backup put in there whatever year it names.
    const auto restore = [this, zip] {
        if (!NEEDEXCLUSIVE(nullptr)) return false;
        rec.answer(mb::IDYES);  // replace the data in place
        return EXTRACTDATA(nullptr, zip, company, data);
    };
    // The backup goes in over this very data set.
    const Run plain = bounded(restore);
    ASSERT_TRUE(plain.result) << plain.said;
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(nativeDb("G_KONTRO.DU2"))));
    const std::string marker = nativeData() + "/" + RESTORESWAPMARKER;
    sweep({marker, marker + datafolder::RESTORE_SWAP_NEW}, 700, "restore", restore,
          [](Plant, const std::string&) { return true; },
          [](const Run& run, Plant p, const std::string& name) {
              EXPECT_FALSE(run.result) << "restored with " << plant_name(p) << " at " << name;
          });
    // The plant goes aside with the tables it stood among; the backup's file takes its name.
    sweep({"G_JURNAL.DU2", "G_JURNAL.CDX"}, 800, "restore", restore, [](Plant, const std::string&) { return false; },
          [this](const Run& run, Plant p, const std::string& name) {
              EXPECT_TRUE(run.result) << plant_name(p) << " at " << name << ": " << run.said;
              const QFileInfo now(QString::fromStdString(nativeDb(name)));
              if (name == "G_JURNAL.DU2") {
                  EXPECT_TRUE(now.isFile() && !now.isSymLink()) << "the backup's table is not in place";
              }
          });
    RESTOREAUTHORIZESET({});
}

// An opening killed in the middle of building a missing index (its work file made and
// part written): the books stay as they were, and the next opening builds the index,
// opens, and leaves no work file or build marker behind.
TEST_F(PlantedFilesTest, AnOpeningKilledInTheMiddleOfAnIndexBuildIsFinishedByTheNext) {
    closeDataSet();
    ::unlink(nativeDb("G_JURNAL.CDX").c_str());
    const auto before = books();
    for (int writes : {1, 4, 16}) {
        SCOPED_TRACE(writes);
        static int toKill;
        static bool armed;
        toKill = writes;
        armed = false;
        const Run killed = bounded(
            [this] {
                // Armed when the build makes its work file; killed at the n-th write after.
                ownfile::set_fail_watch([](const char*, const std::string& p) {
                    if (p.find("IDXTMP") != std::string::npos) armed = true;
                    return 0;
                });
                tableio::writeWatch = [](const char*) {
                    if (armed && --toKill == 0) ::raise(SIGKILL);
                };
                return OPENDATASETFOLDER(nullptr, data, false);
            },
            20000);
        EXPECT_TRUE(killed.crashed) << "not stopped in the build: " << killed.said;
        EXPECT_EQ(books(), before);
        const Run next = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); }, 20000);
        EXPECT_TRUE(next.ended);
        EXPECT_TRUE(next.result) << next.said;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(nativeDb("G_JURNAL.CDX"))));
        const QStringList left =
            QDir(QString::fromStdString(nativeDb())).entryList({"*.IDXTMP", "~KV*", "FILEIDX.VLD"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
        EXPECT_EQ(books(), before);
        ::unlink(nativeDb("G_JURNAL.CDX").c_str());
    }
}

}  // namespace
