// Files planted in a data folder under the names the program uses (a link to a file, a
// dangling link, a second hard link, a named pipe, a folder, a device): an opening, the
// open check, Create Indexes, a repair's damage check and the close with its backup
// turn never block, crash or end without a word; nothing outside the data set is read
// as the books or written; the books stay byte for byte as they were; and the user
// reads what stands there.
#include "dataset_fixture.h"

#include "app/datasetstart.h"
#include "app/datastamp.h"
#include "app/opendataset.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbrepair.h"
#include "platform/runtime/own_file.h"
#include "shell/datacheck.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

namespace {

enum class Plant { LINK, DANGLING, HARDLINK, FIFO, FOLDER, DEVICE };

const char* plant_name(Plant p) {
    switch (p) {
        case Plant::LINK: return "link to a file outside";
        case Plant::DANGLING: return "dangling link";
        case Plant::HARDLINK: return "second hard link";
        case Plant::FIFO: return "named pipe";
        case Plant::FOLDER: return "folder";
        case Plant::DEVICE: return "link to /dev/null";
    }
    return "";
}

const Plant kPlants[] = {Plant::LINK, Plant::DANGLING, Plant::HARDLINK, Plant::FIFO, Plant::FOLDER, Plant::DEVICE};

std::string read_file(const std::string& path) {
    if (!QFileInfo(QString::fromStdString(path)).isFile()) return {};
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class PlantedFilesTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        LANGUAGESET(2);
        outside = dir.filePath("outside").toStdString();
        QDir().mkpath(QString::fromStdString(outside));
        // A first opening stamps the data set and makes its own files: what the runs
        // below compare against is a data set as a workstation leaves it.
        const Run first = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); });
        ASSERT_TRUE(first.ended);
        ASSERT_TRUE(first.result) << first.said;
    }

    struct Run {
        bool ended = false;   // within the bound, by itself
        bool crashed = false; // ended by a signal
        bool result = false;
        std::string said;     // every box's text, one a line
    };

    // Runs the operation as another workstation would, in a process of its own, with a
    // bound: a hang is killed and fails the test.
    Run bounded(const std::function<bool()>& op, int ms = 90000) {
        const std::string said = dir.filePath("said.txt").toStdString();
        ::unlink(said.c_str());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(unsigned(ms / 1000 + 30));
            bool r = false;
            try {
                r = op();
            } catch (const std::exception& e) {
                rec.boxes.push_back({});
                rec.boxes.back().text = std::string("uncaught: ") + e.what();
            }
            std::ofstream out(said, std::ios::binary);
            for (const auto& b : rec.boxes) out << b.text << "\n";
            out.close();
            ::_exit(r ? 0 : 1);
        }
        Run run;
        int raw = 0;
        const int code = childws::wait_bounded(pid, ms, &raw);
        run.crashed = WIFSIGNALED(raw);
        run.ended = WIFEXITED(raw);
        run.result = code == 0;
        run.said = read_file(said);
        return run;
    }

    // The books: every table and memo file of the tables folder, by name.
    std::map<std::string, std::string> books() const {
        std::map<std::string, std::string> out;
        QDir db(QString::fromStdString(nativeDb()));
        for (const QString& f : db.entryList({"*.DU2", "*.FPT"}, QDir::Files | QDir::NoSymLinks))
            out[f.toStdString()] = read_file(nativeDb(f.toStdString()));
        return out;
    }

    // Puts the plant under `path` (a real file standing there moves outside first, so a
    // link or hard link leads to bytes that look like the books). The outside file it
    // leads to, or "" when none.
    std::string plant(Plant p, const std::string& path, int n) {
        const std::string target = outside + "/target" + std::to_string(n);
        struct stat st {};
        const bool had = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (had) {
            EXPECT_EQ(::rename(path.c_str(), target.c_str()), 0);
        } else if (p == Plant::LINK || p == Plant::HARDLINK) {
            std::ofstream(target) << "outside, not the program's";
        }
        switch (p) {
            case Plant::LINK: EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0); return target;
            case Plant::DANGLING: {
                const std::string none = outside + "/made-through-link" + std::to_string(n);
                EXPECT_EQ(::symlink(none.c_str(), path.c_str()), 0);
                return had ? target : std::string();
            }
            case Plant::HARDLINK: EXPECT_EQ(::link(target.c_str(), path.c_str()), 0); return target;
            case Plant::FIFO: EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0); return had ? target : std::string();
            case Plant::FOLDER: EXPECT_EQ(::mkdir(path.c_str(), 0755), 0); return had ? target : std::string();
            case Plant::DEVICE: EXPECT_EQ(::symlink("/dev/null", path.c_str()), 0); return had ? target : std::string();
        }
        return {};
    }

    // Checks one planted case after its run: bounded, no crash, a word when it did not
    // go through, the outside untouched, the books as they were, and, where `named`,
    // the refusal naming the file.
    void check(const Run& run, const std::string& what, const std::string& path, const std::string& outsideFile,
               const std::string& outsideBefore, const std::map<std::string, std::string>& booksBefore, bool named) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(run.ended) << "blocked or killed";
        EXPECT_FALSE(run.crashed);
        if (!run.result) {
            EXPECT_FALSE(run.said.empty()) << "failed without a word";
        }
        if (named) {
            EXPECT_NE(run.said.find("is not a plain file"), std::string::npos) << run.said;
            EXPECT_NE(run.said.find(path), std::string::npos) << run.said;
        }
        if (!outsideFile.empty()) {
            EXPECT_EQ(read_file(outsideFile), outsideBefore) << "written through the plant";
        }
        // Nothing made through a dangling link.
        for (const QString& f : QDir(QString::fromStdString(outside)).entryList({"made-through-link*"}, QDir::Files))
            ADD_FAILURE() << "made through a link: " << f.toStdString();
        auto now = books();
        for (const auto& [name, bytes] : booksBefore) {
            if (nativeDb(name) == path) continue;
            EXPECT_EQ(now[name], bytes) << name << " changed";
        }
        summary << what << " -> " << (run.result ? "went on" : "refused") << ": "
                << run.said.substr(0, std::min<size_t>(run.said.size(), 160)) << "\n";
    }

    // Removes the plant and puts the real file back.
    void unplant(const std::string& path, const std::string& moved) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) ::rmdir(path.c_str());
            else ::unlink(path.c_str());
        }
        if (!moved.empty() && moved.find("/target") != std::string::npos &&
            read_file(moved) != "outside, not the program's")
            ::rename(moved.c_str(), path.c_str());
    }

    // Puts each kind of plant under each name of the tables folder in turn, runs the
    // operation bounded and checks the run (named: whether its refusal must name the
    // file); `after` looks further at each run.
    void sweep(const std::vector<std::string>& names, int n, const std::string& operation,
               const std::function<bool()>& op, const std::function<bool(Plant, const std::string&)>& named,
               const std::function<void(const Run&, Plant, const std::string&)>& after = {}) {
        for (const std::string& name : names)
            for (Plant p : kPlants) {
                const std::string path = nativeDb(name);
                const auto before = books();
                const std::string moved = plant(p, path, n++);
                const std::string movedBytes = moved.empty() ? std::string() : read_file(moved);
                rec.clear();
                const Run run = bounded(op);
                check(run, operation + ", " + plant_name(p) + " at " + name, path, moved, movedBytes, before,
                      named(p, name));
                if (after) after(run, p, name);
                unplant(path, moved);
            }
        std::cout << summary.str();
    }

    std::string outside;
    std::ostringstream summary;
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
        for (Plant p : {Plant::LINK, Plant::DANGLING, Plant::FIFO, Plant::FOLDER, Plant::DEVICE}) {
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
                } else {
                    ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0);
                }
            }
            const std::string targetBefore = read_file(target);
            const Run run = bounded([this] { return OPENDATASETFOLDER(nullptr, data, false); });
            SCOPED_TRACE(name + ", " + plant_name(p));
            EXPECT_TRUE(run.ended);
            EXPECT_FALSE(run.result);
            EXPECT_NE(run.said.find("is not a plain file"), std::string::npos) << run.said;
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
    for (Plant p : {Plant::LINK, Plant::DANGLING, Plant::FIFO, Plant::FOLDER, Plant::DEVICE}) {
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
    for (Plant p : kPlants) {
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
            (void)OPENDATASETFOLDER(nullptr, data, false);
            return true;
            },
            20000);
        EXPECT_TRUE(run.ended);
        EXPECT_FALSE(run.crashed);
        EXPECT_NE(run.said.find(c.says), std::string::npos) << run.said;
        EXPECT_NE(run.said.find("G_JURNAL"), std::string::npos) << run.said;
        EXPECT_EQ(run.said.find("Error creating index file"), std::string::npos) << run.said;
        EXPECT_EQ(books(), before);
        const QStringList left = QDir(QString::fromStdString(nativeDb())).entryList({"*.IDXTMP"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }
}

}  // namespace
