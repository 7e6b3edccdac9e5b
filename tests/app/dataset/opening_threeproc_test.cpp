// Three workstations opening one data set at once while several index files are
// missing, round after round: each either builds or waits for the build, none ends
// the program, none calls a sound table damaged or is refused a table, every missing
// index is built once and is there afterwards, and nothing of the builds is left.
#include "dataset_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "../../db/access/child_process.h"
#include "app/opendataset.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbprogress.h"
#include "util/system.h"

namespace open3 {

namespace fs = std::filesystem;

// Three workstations unless set (more by hand: KV_OPEN3_WORKSTATIONS).
int workstationsWanted() {
    const char* n = std::getenv("KV_OPEN3_WORKSTATIONS");
    const int w = n ? std::atoi(n) : 0;
    return w > 1 ? w : 3;
}

// The workstations' processes, killed and reaped when the test leaves early.
struct Workstations {
    std::vector<pid_t> pids;
    ~Workstations() {
        for (pid_t& p : pids)
            if (p > 0) {
                childws::kill_and_reap(p);
                childws::remove_child_temp(p);
            }
    }
};

// Sets of index files missing in a round, in turn: the settings, the users' and the
// chart's among them (the opening reads those first).
const std::vector<std::vector<std::string>>& missingSets() {
    static const std::vector<std::vector<std::string>> sets = {
        {"G_PERKIR", "G_SECURI", "G_JURNAL"},
        {"G_SECURI", "G_PPHTER", "G_KARYAW", "G_PERKIR"},
        {"G_JURNEX", "G_PERKIR", "G_MAUANG"},
        {"G_SUBLED", "G_SECURI", "G_BANREK", "G_JURREK", "G_PERKIR"},
    };
    return sets;
}

int roundsWanted() {
    const char* n = std::getenv("KV_OPEN3_ROUNDS");
    const int r = n ? std::atoi(n) : 0;
    return r > 0 ? r : 40;
}

std::string roundFolder(const std::string& root, int round) { return root + "/round-" + std::to_string(round); }
std::string roundData(const std::string& root, int round) { return roundFolder(root, round) + "/PT/2024"; }

// One line per build of an index file, appended by the workstation that builds it.
void appendLine(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

// Written whole or not at all: the other side never reads half of it.
void writeWhole(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".part";
    std::ofstream(tmp) << text;
    fs::rename(tmp, path);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// The index window of a workstation: builds when shown, noting each table it builds.
class NotingIndexWindow : public SILENTINDEXWINDOW {
public:
    NotingIndexWindow(std::string log, std::string who, bool runAtOnce) : SILENTINDEXWINDOW(runAtOnce) {
        ENGINE().BEFORETABLE = [log = std::move(log), who = std::move(who)](const INDEXFILE& f) {
            appendLine(log, f.FILE + " " + who);
        };
    }
};

// The progress boxes of a workstation: counts its waits for another one, while that
// one builds and while it checks the tables (the box shown first).
struct Waits {
    int building = 0, checking = 0;
};
struct NotingBox : DBSILENTPROCESSBOX {
    Waits* waits = nullptr;
    void SHOW() override {
        DBSILENTPROCESSBOX::SHOW();
        if (info1.text.find("Another workstation") == std::string::npos) return;
        ++(info1.text.find("is building") != std::string::npos ? waits->building : waits->checking);
    }
};

class OpeningThreeProcTest : public DataSetTest {
protected:
    void TearDown() override {
        WININDEXESFACTORYSET(nullptr);
        DBPROCESSBOXFACTORYSET(nullptr);
        DataSetTest::TearDown();
    }
};

class OpeningThreeChild : public OpeningThreeProcTest {};

// One workstation: opens the data set of each round when told, writes what it saw,
// stays in until told to leave, then leaves it as a program that ends would.
TEST_F(OpeningThreeChild, OpensEachRound) {
    const char* rootVar = childproc::role("KV_OPEN3_ROOT");
    if (!rootVar) KV_HELPER_SKIP("runs as one of the other workstations only");
    const std::string root = rootVar;
    const std::string who = std::getenv("KV_OPEN3_WHO");
    const int rounds = roundsWanted();
    LANGUAGESET(2);
    std::string log;
    WININDEXESFACTORYSET([&](OBJECT*, bool run) -> std::unique_ptr<WININDEXESWINDOW> {
        return std::make_unique<NotingIndexWindow>(log, who, run);
    });
    Waits waits;
    DBPROCESSBOXFACTORYSET([&](OBJECT*) -> std::unique_ptr<DBPROCESSBOX> {
        auto b = std::make_unique<NotingBox>();
        b->waits = &waits;
        return b;
    });
    for (int r = 0; r < rounds; ++r) {
        const std::string folder = roundFolder(root, r);
        ASSERT_TRUE(childproc::wait_for_file(folder + "/go", 120)) << "round " << r;
        log = folder + "/builds";
        waits = {};
        rec.clear();
        std::string status;
        try {
            status = OPENDATASETFOLDER(nullptr, windows_path(roundData(root, r)) + "\\", false) ? "opened" : "refused";
            // Every table whose index was missing has it, in the order the program asks for.
            if (status == "opened")
                for (const std::string& alias : missingSets()[size_t(r) % missingSets().size()]) {
                    if (!ISOPENED(alias)) continue;
                    ALIASSELECT sel(alias);
                    VOSETORDER(1);
                }
        } catch (const FatalError& e) {
            status = std::string("ended: ") + e.what();
        } catch (const std::exception& e) {
            status = std::string("threw: ") + e.what();
        }
        program_end_reset_for_tests();
        std::string said =
            status + "\n" + std::to_string(waits.building) + " " + std::to_string(waits.checking) + "\n";
        for (const auto& b : rec.boxes) said += oneLine(b.caption) + " | " + oneLine(b.text) + "\n";
        writeWhole(folder + "/said-" + who, said);
        ASSERT_TRUE(childproc::wait_for_file(folder + "/leave", 120)) << "round " << r;
        WorkAreas::global().closeAll();
        CLOSECHECKHANDLE();
        DBFOLDERHOLD::global().RELEASE();
        DBFOLDERHOLD::global().TURNRELEASE();
        dbkontro_install(nullptr);
        childproc::touch(folder + "/left-" + who);
    }
}

// What one round came to.
struct Tally {
    int rounds = 0, openings = 0, ended = 0, damaged = 0, refused = 0, otherBoxes = 0, built = 0;
    int waitedForBuild = 0, waitedForCheck = 0;
    int notOnce = 0, missingAfter = 0, leftovers = 0;
};

// Files an index build leaves in the tables folder when it does not end well.
std::vector<std::string> leftOfBuilds(const std::string& tablesNative) {
    std::vector<std::string> left;
    for (const auto& f : fs::directory_iterator(tablesNative)) {
        const std::string n = f.path().filename().string();
        if (n.find("IDXTMP") != std::string::npos || n.rfind("~KV", 0) == 0 || n == FILEIDXNAME ||
            n == FILEIDXLOCKNAME)
            left.push_back(n);
    }
    return left;
}

// Three workstations (processes) open one data set at once, round after round, each
// round in a fresh copy with several index files missing.
TEST_F(OpeningThreeProcTest, ThreeWorkstationsOpenAtOnceWhileIndexesAreMissing) {
    const std::string root = dir.filePath("rounds").toStdString();
    const int rounds = roundsWanted();
    fs::create_directories(root);
    const int workstations = workstationsWanted();
    Workstations children;
    for (int w = 0; w < workstations; ++w) {
        // The workstations' own temporary folders inside this test's: gone with it
        // even when a workstation is killed.
        const std::string temp = root + "/tmp-W" + std::to_string(w + 1);
        fs::create_directories(temp);
        const pid_t pid = childproc::spawn("OpeningThreeChild.OpensEachRound",
                                           {{"KV_OPEN3_ROOT", root},
                                            {"KV_OPEN3_WHO", "W" + std::to_string(w + 1)},
                                            {"KV_OPEN3_ROUNDS", std::to_string(rounds)},
                                            {"TMPDIR", temp}});
        ASSERT_GT(pid, 0);
        children.pids.push_back(pid);
    }
    Tally t;
    for (int r = 0; r < rounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        const std::string folder = roundFolder(root, r);
        const std::string data = roundData(root, r);
        ASSERT_TRUE(copyTables(data));
        ASSERT_TRUE(CREATEMARKDATAFOLDER(nullptr, windows_path(folder + "/PT") + "\\"));
        const std::vector<std::string>& missing = missingSets()[size_t(r) % missingSets().size()];
        for (const std::string& alias : missing) ASSERT_TRUE(fs::remove(data + "/DU2DB/" + alias + ".CDX"));
        childproc::touch(folder + "/go");
        for (int w = 1; w <= workstations; ++w) {
            const std::string said = folder + "/said-W" + std::to_string(w);
            ASSERT_TRUE(childproc::wait_for_file(said, 120)) << "W" << w << " did not finish its opening";
            std::istringstream lines(readAll(said));
            std::string status, line;
            std::getline(lines, status);
            ++t.openings;
            if (status.rfind("ended", 0) == 0) ++t.ended;
            EXPECT_EQ(status, "opened") << "W" << w;
            int building = 0, checking = 0;
            lines >> building >> checking;
            std::getline(lines, line);
            t.waitedForBuild += building;
            t.waitedForCheck += checking;
            if (status == "refused") ++t.refused;
            while (std::getline(lines, line)) {
                if (line.find("damaged") != std::string::npos) ++t.damaged;
                else if (line.find("Open failed") != std::string::npos || line.find("exclusive use") != std::string::npos)
                    ++t.refused;
                else ++t.otherBoxes;
                ADD_FAILURE() << "W" << w << " was shown: " << line;
            }
        }
        // Each missing index built once, and there.
        std::map<std::string, int> builds;
        std::istringstream log(readAll(folder + "/builds"));
        for (std::string line; std::getline(log, line);) ++builds[line.substr(0, line.find(' '))];
        for (const std::string& alias : missing) {
            t.built += builds[alias];
            if (builds[alias] != 1) ++t.notOnce;
            EXPECT_EQ(builds[alias], 1) << alias << " built " << builds[alias] << " times";
            if (!fs::exists(data + "/DU2DB/" + alias + ".CDX")) ++t.missingAfter;
            EXPECT_TRUE(fs::exists(data + "/DU2DB/" + alias + ".CDX")) << alias;
        }
        EXPECT_EQ(builds.size(), missing.size()) << "an index that was there was built again";
        const auto left = leftOfBuilds(data + "/DU2DB");
        t.leftovers += int(left.size());
        EXPECT_TRUE(left.empty()) << left.front();
        childproc::touch(folder + "/leave");
        for (int w = 1; w <= workstations; ++w)
            ASSERT_TRUE(childproc::wait_for_file(folder + "/left-W" + std::to_string(w), 120)) << "W" << w;
        fs::remove_all(folder);
        ++t.rounds;
    }
    for (pid_t& p : children.pids) {
        EXPECT_EQ(childproc::wait(p), 0);
        p = -1;
    }
    std::cout << "[ rounds ] " << t.rounds << " rounds, " << t.openings << " openings: " << t.ended << " ended, "
              << t.damaged << " said damaged, " << t.refused << " refused a table, " << t.otherBoxes
              << " other boxes; waits for another workstation: " << t.waitedForBuild << " while it built, "
              << t.waitedForCheck << " while it checked; " << t.built << " index builds, "
              << t.notOnce << " not built exactly once, " << t.missingAfter << " missing after, " << t.leftovers
              << " files left of builds\n";
}

}  // namespace open3
