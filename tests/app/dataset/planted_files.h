#pragma once

// Files planted in a data folder under the names the program uses (a link to a file, a
// dangling link, a second hard link, a named pipe, a folder, a link to /dev/null, a real
// device node): the helpers that put each kind there, run an operation as another
// workstation would in a process of its own with a bound, and check what it left: no
// hang, no crash, a word when it did not go through, the outside untouched and the
// books byte for byte as they were. A fixture over any data-set fixture.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/opendataset.h"
#include "common/child_workstation.h"
#include "util/globals.h"

namespace planted {

enum class Plant { LINK, DANGLING, HARDLINK, FIFO, FOLDER, DEVICE, NODE };

inline const char* plant_name(Plant p) {
    switch (p) {
        case Plant::LINK: return "link to a file outside";
        case Plant::DANGLING: return "dangling link";
        case Plant::HARDLINK: return "second hard link";
        case Plant::FIFO: return "named pipe";
        case Plant::FOLDER: return "folder";
        case Plant::DEVICE: return "link to /dev/null";
        case Plant::NODE: return "device node";
    }
    return "";
}

// Why a real device node cannot be made in `folder` here ("" when it can): only an
// account with the right to make devices may (the administrator, outside a container
// that takes it away).
inline std::string device_nodes_refused(const std::string& folder) {
    const std::string probe = folder + "/device-probe";
    if (::mknod(probe.c_str(), S_IFCHR | 0644, ::makedev(1, 5)) != 0)
        return std::string("a device node cannot be made here (") + std::strerror(errno) +
               "): this account may not make devices";
    ::unlink(probe.c_str());
    return {};
}

// Every kind of plant; the device node where one can be made (else said once why not).
inline std::vector<Plant> kinds(const std::string& folder) {
    std::vector<Plant> out = {Plant::LINK, Plant::DANGLING, Plant::HARDLINK, Plant::FIFO, Plant::FOLDER, Plant::DEVICE};
    const std::string refused = device_nodes_refused(folder);
    if (refused.empty()) {
        out.push_back(Plant::NODE);
    } else {
        static bool said = false;
        if (!said) std::cout << "Device node rows left out: " << refused << "\n";
        said = true;
    }
    return out;
}

inline std::string read_file(const std::string& path) {
    if (!QFileInfo(QString::fromStdString(path)).isFile()) return {};
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// What may stand under a folder's name instead of the folder: a link to a folder
// outside, a link into another company's data set, a dangling link, a named pipe, a
// file, a link to /dev/null, a device node (/dev/null's own kind).
enum class FolderPlant { OUTSIDE, OTHER_COMPANY, DANGLING, FIFO, FILE, DEVICE, NODE };

inline const char* folder_plant_name(FolderPlant p) {
    switch (p) {
        case FolderPlant::OUTSIDE: return "link to a folder outside";
        case FolderPlant::OTHER_COMPANY: return "link into another company's data set";
        case FolderPlant::DANGLING: return "dangling link";
        case FolderPlant::FIFO: return "named pipe";
        case FolderPlant::FILE: return "file";
        case FolderPlant::DEVICE: return "link to /dev/null";
        case FolderPlant::NODE: return "device node";
    }
    return "";
}

// Every kind of folder plant; the device node where one can be made in `folder`.
inline std::vector<FolderPlant> folder_kinds(const std::string& folder) {
    std::vector<FolderPlant> out = {FolderPlant::OUTSIDE, FolderPlant::OTHER_COMPANY, FolderPlant::DANGLING,
                                    FolderPlant::FIFO,    FolderPlant::FILE,          FolderPlant::DEVICE};
    if (device_nodes_refused(folder).empty()) out.push_back(FolderPlant::NODE);
    return out;
}

// Names, kinds, modification times and bytes of a folder and everything below it (no
// link followed): a file read, made, written or removed there shows.
inline std::map<std::string, std::string> tree(const std::string& folder) {
    std::map<std::string, std::string> out;
    auto entry = [&](const std::string& path, const std::string& rel) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return false;
        const std::string when = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) {
            std::ifstream f(path, std::ios::binary);
            out[rel] = "file " + when + ":" + std::string(std::istreambuf_iterator<char>(f), {});
        } else if (S_ISLNK(st.st_mode)) {
            char to[4096];
            const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
            out[rel] = "link " + when + ":" + std::string(to, n > 0 ? size_t(n) : 0);
        } else {
            out[rel] = (S_ISDIR(st.st_mode) ? "folder " : "other ") + when;
        }
        return S_ISDIR(st.st_mode);
    };
    std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& path,
                                                                           const std::string& rel) {
        if (!entry(path, rel)) return;
        QDir d(QString::fromStdString(path));
        for (const QString& n : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            walk(path + "/" + n.toStdString(), (rel.empty() ? "" : rel + "/") + n.toStdString());
    };
    walk(folder, "");
    return out;
}

template <class Base>
class PlantedFiles : public Base {
protected:
    using Base::dir;
    using Base::nativeDb;
    using Base::rec;

    void SetUp() override {
        Base::SetUp();
        LANGUAGESET(2);
        outside = dir.filePath("outside").toStdString();
        QDir().mkpath(QString::fromStdString(outside));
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

    // A first opening, as another workstation's: it stamps the data set and makes its
    // own files, so what the runs after it compare against is a data set as a
    // workstation leaves it.
    void open_once() {
        const Run first = bounded([this] { return OPENDATASETFOLDER(nullptr, this->data, false); });
        ASSERT_TRUE(first.ended);
        ASSERT_TRUE(first.result) << first.said;
    }

    // The books: every table and memo file of the tables folder, by name, as bookView
    // shows them when set.
    std::map<std::string, std::string> books() const {
        std::map<std::string, std::string> out;
        QDir db(QString::fromStdString(nativeDb()));
        for (const QString& f : db.entryList({"*.DU2", "*.FPT"}, QDir::Files | QDir::NoSymLinks)) {
            const std::string bytes = read_file(nativeDb(f.toStdString()));
            out[f.toStdString()] = bookView ? bookView(f.toStdString(), bytes) : bytes;
        }
        return out;
    }
    // What of a table the comparison leaves out (null: nothing).
    std::function<std::string(const std::string& name, const std::string& bytes)> bookView;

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
            case Plant::NODE:
                // /dev/zero's own kind: a reader through it would read zeros without end.
                EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0) << std::strerror(errno);
                return had ? target : std::string();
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

    // Puts each kind of plant under each name (of the tables folder, or a full path) in
    // turn, runs the operation bounded and checks the run (named: whether its refusal
    // must name the file); `after` looks further at each run.
    void sweep(const std::vector<std::string>& names, int n, const std::string& operation,
               const std::function<bool()>& op, const std::function<bool(Plant, const std::string&)>& named,
               const std::function<void(const Run&, Plant, const std::string&)>& after = {},
               std::vector<Plant> plants = {}) {
        if (plants.empty()) plants = kinds(nativeDb());
        for (const std::string& name : names)
            for (Plant p : plants) {
                const std::string path = name.find('/') != std::string::npos ? name : nativeDb(name);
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

    // Puts a folder plant under `path`, the real folder moved aside first (to
    // "<path>.away"); `into` is where a link into another company's data set leads.
    void plant_folder(FolderPlant p, const std::string& path, const std::string& into) {
        ASSERT_EQ(::rename(path.c_str(), (path + ".away").c_str()), 0) << path << ": " << std::strerror(errno);
        switch (p) {
            case FolderPlant::OUTSIDE: ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0); break;
            case FolderPlant::OTHER_COMPANY: ASSERT_EQ(::symlink(into.c_str(), path.c_str()), 0); break;
            case FolderPlant::DANGLING:
                ASSERT_EQ(::symlink((outside + "/made-through-link").c_str(), path.c_str()), 0);
                break;
            case FolderPlant::FIFO: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case FolderPlant::FILE: std::ofstream(path) << "a file"; break;
            case FolderPlant::DEVICE: ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0); break;
            case FolderPlant::NODE:
                ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
                break;
        }
    }
    // Takes the plant away and puts the real folder back.
    void unplant_folder(const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
        ASSERT_EQ(::rename((path + ".away").c_str(), path.c_str()), 0) << path << ": " << std::strerror(errno);
    }
    // Nothing was made through a dangling link planted for a folder.
    bool made_through_link() const {
        struct stat st {};
        return ::lstat((outside + "/made-through-link").c_str(), &st) == 0;
    }

    std::string outside;
    std::ostringstream summary;
};

}  // namespace planted
