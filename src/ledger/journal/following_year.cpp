/*
 * Produces the warning that the next year's opening balances no longer match, given at most once
 * per data folder and year until it is reset. FOLLOWINGYEARNOTICE first looks on disk for the next
 * year's control table, in the folder derived from the current one, and only then records the pair
 * in g_told.
 */
#include "ledger/journal/following_year.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/paths.h"

namespace journal {
namespace {

std::mutex g_told_mutex;
std::set<std::pair<std::string, int>> g_told;  // (upper-cased data folder, year)

}  // namespace

std::string FOLLOWINGYEARFOLDER(const std::string& dataFolder, int year) {
    std::string f = dataFolder;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    const size_t cut = f.find_last_of("\\/");
    // The limits keep both years at four digits: 9998 still gives 9999.
    if (cut == std::string::npos || year < 1000 || year > 9998 || f.substr(cut + 1) != std::to_string(year)) return {};
    // The separator found before the year is used again at the end, so "D:/books/2026" gives
    // "D:/books/2027/".
    return f.substr(0, cut + 1) + std::to_string(year + 1) + f[cut];
}

bool FOLLOWINGYEARHASBOOKS(const std::string& dataFolder, int year) {
    const std::string next = FOLLOWINGYEARFOLDER(dataFolder, year);
    if (next.empty()) return false;
    std::error_code ec;
    const std::filesystem::path tables = std::filesystem::path(native_path(next + "DU2DB"));
    // With the error code passed in, a missing or unreachable folder answers false instead of
    // throwing.
    if (!std::filesystem::is_directory(tables, ec)) return false;
    // Table names are matched without regard to case, as everywhere in the data folders.
    std::vector<std::string> names;
    ownfile::list(tables.string(), names);
    for (const std::string& name : names)
        if (rt::upper(name) == "G_KONTRO.DU2") return true;
    return false;
}

std::string FOLLOWINGYEARNOTICE(const std::string& dataFolder, int year) {
    if (!FOLLOWINGYEARHASBOOKS(dataFolder, year)) return {};
    {
        std::lock_guard<std::mutex> lock(g_told_mutex);
        // The insert is test and mark in one step under the lock, so of two simultaneous callers
        // only one gets the text. A year without books has returned earlier and is not marked, so
        // it can still be told later.
        if (!g_told.insert({rt::upper(dataFolder), year}).second) return {};
    }
    const std::string next = std::to_string(year + 1);
    return kv::english()
               ? "The year " + next + " data already exists: its opening balances do not follow changes to the " +
                     std::to_string(year) + " journals.\r\nRun the year close again (Go to Year of Account: " + next +
                     ") and choose \"Update\" so that the " + next + " openings match."
               : "Data tahun " + next + " sudah ada: saldo awalnya tidak ikut berubah karena perubahan jurnal tahun " +
                     std::to_string(year) + ".\r\nJalankan lagi tutup tahun (Masuk Tahun Pembukuan: " + next +
                     ") dan pilih \"Update\" agar saldo awal tahun " + next + " sesuai.";
}

void FOLLOWINGYEARNOTICERESET() {
    std::lock_guard<std::mutex> lock(g_told_mutex);
    g_told.clear();
}

}  // namespace journal
