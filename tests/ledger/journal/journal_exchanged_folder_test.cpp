// Journals saved while the tables folder is exchanged for a link to a copy outside the
// data set, again and again: every save lands in the data set's own tables or is
// refused, and nothing outside is read as the books or written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/dataset/planted_files.h"
#include "journal_fixture.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/dbf_error.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> files_of(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::ifstream f(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(f), {});
    }
    return out;
}

TEST_F(JournalTest, SavesWhileTheTablesFolderIsExchangedForALinkNeverReachOutside) {
    open();
    const std::string db = nativeDb();
    const std::string copy = dir.filePath("outside/DU2DB").toStdString();
    fs::create_directories(copy);
    fs::copy(db, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string swap = nativeData() + "/DU2DB.swap";
    fs::create_directory_symlink(copy, swap);
    const auto before = files_of(copy);
    std::atomic<bool> stop{false};
    std::atomic<int> exchanges{0};
    // The link stands under the folder's name a moment, then the folder again a while.
    std::thread swapper([&] {
        while (!stop.load()) {
            if (::renameat2(AT_FDCWD, db.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++exchanges;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (::renameat2(AT_FDCWD, db.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++exchanges;
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
        }
    });
    int saved = 0, refused = 0;
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
            if (save(draft("XCH-" + std::to_string(i)), two(100 + i)) == JOURNALSAVERESULT::SAVED) ++saved;
            else ++refused;
        } catch (const FatalError&) {
            ++refused;
        }
    }
    stop = true;
    swapper.join();
    struct stat st {};
    if (::lstat(db.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        ASSERT_EQ(::renameat2(AT_FDCWD, db.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0);
    }
    EXPECT_GT(exchanges.load(), 0);
    EXPECT_EQ(saved + refused, 60);
    // The copy outside is as it was: no journal saved there, no lock or work file made.
    EXPECT_EQ(files_of(copy), before);
    // The folder back for good, the books take the next journal.
    rec.clear();
    EXPECT_EQ(save(draft("XCH-LAST"), two(1)), JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    std::printf("%d exchanges; %d journals saved, %d refused\n", exchanges.load(), saved, refused);
    for (size_t i = 0; i < rec.boxes.size() && i < 3; ++i) std::printf("said: %s\n", rec.boxes[i].text.c_str());
}

// The saving workstation of the test below: opens the data set, says so, saves
// KV_XCH_COUNT journals XCP-<n> through the real save (the two languages taking
// turns), one line each into KV_XCH_OUT
// ("SAVED <no>" or "REFUSED <no> <what it said>"), then "DONE".
TEST_F(JournalTest, ChildSavesWhileTheTablesFolderIsExchanged) {
    const char* folder = childproc::role("KV_XCH_DATA");
    if (!folder) KV_HELPER_SKIP("runs as the saving workstation only");
    data = folder;
    DIR_CURRENT_SET(data);
    open();
    const std::string outPath = std::getenv("KV_XCH_OUT");
    const int count = std::atoi(std::getenv("KV_XCH_COUNT"));
    childproc::touch(outPath + ".ready");
    std::ofstream out(outPath);
    for (int i = 0; i < count; ++i) {
        const std::string no = "XCP-" + std::to_string(i);
        LANGUAGESET(1 + i % 2);  // the two languages take turns
        rec.clear();
        JOURNALSAVERESULT r = JOURNALSAVERESULT::WRITEFAILED;
        std::string thrown;
        try {
            r = save(draft(no), two(100 + i));
        } catch (const std::exception& e) {
            thrown = e.what();
        }
        std::string said = thrown;
        for (const auto& b : rec.boxes) said += (said.empty() ? "" : " | ") + b.text;
        for (char& c : said)
            if (c == '\r' || c == '\n') c = ' ';
        out << (r == JOURNALSAVERESULT::SAVED ? "SAVED " : "REFUSED ") << no << " " << said << "\n";
        out.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    out << "DONE\n";
}

// The tables folder exchanged for a link to a copy outside, again and again, by this
// process while a second workstation, a process of its own, saves through the real
// save: the copy outside stays byte for byte as it was (its files and their times),
// every save either went in whole or was refused naming the tables folder, and once
// the exchanges stop the next save goes in.
TEST_F(JournalTest, SavesOfASecondWorkstationWhileTheTablesFolderIsExchangedNeverReachOutside) {
    const std::string db = nativeDb();
    const std::string copy = dir.filePath("outside/DU2DB").toStdString();
    fs::create_directories(copy);
    fs::copy(db, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string swap = nativeData() + "/DU2DB.swap";
    fs::create_directory_symlink(copy, swap);
    const auto before = planted::tree(dir.filePath("outside").toStdString());
    const std::string outPath = dir.filePath("saves.txt").toStdString();
    const int count = 60;
    const pid_t pid = childproc::spawn("JournalTest.ChildSavesWhileTheTablesFolderIsExchanged",
                                       {{"KV_XCH_DATA", data}, {"KV_XCH_OUT", outPath}, {"KV_XCH_COUNT", std::to_string(count)}});
    ASSERT_GT(pid, 0);
    childproc::Reaper reaper{pid};
    ASSERT_TRUE(childproc::wait_for_file(outPath + ".ready", 120)) << "the saving workstation did not open the data set";
    auto done = [&] { return planted::read_file(outPath).find("DONE\n") != std::string::npos; };
    // The link stands under the folder's name a moment, then the folder again a while,
    // until the other workstation has made every save (or ended), within a bound.
    int exchanges = 0;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    int status = 0;
    bool ended = false;
    while (!done() && std::chrono::steady_clock::now() < bound) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (::renameat2(AT_FDCWD, db.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++exchanges;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (::renameat2(AT_FDCWD, db.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++exchanges;
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
    }
    struct stat st {};
    if (::lstat(db.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        ASSERT_EQ(::renameat2(AT_FDCWD, db.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0);
    }
    if (!ended) {
        EXPECT_TRUE(childproc::wait_status(pid, status, 60));
    } else {
        childws::remove_child_temp(pid);
    }
    reaper.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saving workstation ended with " << status;
    ASSERT_TRUE(done()) << planted::read_file(outPath);
    EXPECT_GT(exchanges, 0);

    // Nothing outside read as the books or written: the copy as it was, to its times.
    EXPECT_EQ(planted::tree(dir.filePath("outside").toStdString()), before);

    // Each save's outcome: in whole, or refused naming the tables folder.
    std::vector<std::string> saved, refused, refusedSaid;
    std::istringstream lines(planted::read_file(outPath));
    for (std::string line; std::getline(lines, line) && line != "DONE";) {
        std::istringstream words(line);
        std::string outcome, no;
        words >> outcome >> no;
        if (outcome == "SAVED") {
            saved.push_back(no);
        } else {
            refused.push_back(no);
            refusedSaid.push_back(line);
            EXPECT_NE(line.find(db), std::string::npos) << "a refusal not naming the tables folder: " << line;
        }
    }
    EXPECT_EQ(saved.size() + refused.size(), size_t(count));
    open();
    auto whole = [&](const std::string& no) {
        const auto headers = headersNumbered(no);
        int live = 0;
        for (const JOURNALHEADERROW& h : headers) live += h.valid && !h.deleted;
        return live;
    };
    for (const std::string& no : saved) EXPECT_EQ(whole(no), 1) << no << " saved, not in the books once";
    int settledLater = 0;
    for (size_t i = 0; i < refused.size(); ++i) {
        const int live = whole(refused[i]);
        EXPECT_LE(live, 1) << refused[i];
        settledLater += live;
        // In the books after all only when the save said it was stored, to show later.
        if (live) {
            EXPECT_TRUE(refusedSaid[i].find("is stored") != std::string::npos ||
                        refusedSaid[i].find("sudah tersimpan") != std::string::npos)
                << refusedSaid[i];
        }
    }
    EXPECT_EQ(strayLines(), 0) << "lines without their journal";
    // Once the exchanges stop, the next save goes in.
    rec.clear();
    EXPECT_EQ(save(draft("XCP-LAST"), two(1)), JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    std::printf("%d exchanges; %zu journals saved, %zu refused (%d of them stored, shown after the settling)\n", exchanges,
                saved.size(), refused.size(), settledLater);
    for (size_t i = 0; i < refusedSaid.size() && i < 3; ++i) std::printf("%s\n", refusedSaid[i].substr(0, 300).c_str());
}

}  // namespace

namespace {

// The tables folder, and the link to the copy outside that takes its place a moment.
std::string g_tables, g_swap;
void exchange_back(const ownfile::Refusal&) {
    ::renameat2(AT_FDCWD, g_tables.c_str(), AT_FDCWD, g_swap.c_str(), RENAME_EXCHANGE);
    ownfile::set_refusal_watch(nullptr);
}

// The tables folder exchanged for a link just before the save writes its record, and
// exchanged back the moment the write is refused, before the save makes its message:
// the message says what the write met (the tables folder was no plain folder), not
// nothing and not a file that was never the cause.
TEST_F(JournalTest, ARefusedSaveSaysTheCauseItMetThoughTheFolderIsBackSince) {
    open();
    const std::string db = nativeDb();
    const std::string copy = dir.filePath("outside/DU2DB").toStdString();
    fs::create_directories(copy);
    fs::copy(db, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    g_tables = db;
    g_swap = nativeData() + "/DU2DB.swap";
    fs::create_directory_symlink(copy, g_swap);
    const auto before = files_of(copy);
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Indonesian");
        LANGUAGESET(english ? 2 : 1);
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.stepHook = [](JOURNALSAVESTEP s) {
            if (s != JOURNALSAVESTEP::LINES_PREPARED) return;
            ownfile::set_refusal_watch(exchange_back);
            ASSERT_EQ(::renameat2(AT_FDCWD, g_tables.c_str(), AT_FDCWD, g_swap.c_str(), RENAME_EXCHANGE), 0);
        };
        rec.clear();
        EXPECT_EQ(save(draft(english ? "CAUSE-EN" : "CAUSE-ID"), two(5), &saver), JOURNALSAVERESULT::WRITEFAILED);
        ownfile::set_refusal_watch(nullptr);
        struct stat st {};
        ASSERT_EQ(::lstat(db.c_str(), &st), 0);
        ASSERT_TRUE(S_ISDIR(st.st_mode)) << "the folder is back before the message";
        ASSERT_FALSE(rec.boxes.empty());
        const std::string& said = rec.boxes[0].text;
        EXPECT_NE(said.find(english ? "The journal save record could not be written"
                                    : "Catatan penyimpanan jurnal tidak bisa ditulis"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(english ? "The folder " + db + " is not a plain folder"
                                    : "Folder " + db + " bukan folder biasa"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("JURNAL.RDO"), std::string::npos) << said;
    }
    EXPECT_EQ(files_of(copy), before);
    // Nothing of the refused saves is in the books; the next save goes in.
    rec.clear();
    EXPECT_EQ(save(draft("CAUSE-LAST"), two(1)), JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
}

}  // namespace
