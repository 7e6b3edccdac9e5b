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
#include <thread>

#include "journal_fixture.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/own_file.h"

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
