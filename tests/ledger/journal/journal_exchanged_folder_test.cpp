// Journals saved while the tables folder is exchanged for a link to a copy outside the
// data set, again and again: every save lands in the data set's own tables or is
// refused, and nothing outside is read as the books or written.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "journal_fixture.h"
#include "platform/runtime/fatal.h"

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
