/*
 * Looks up an employee's overtime amount in an outside table that is read into memory on first
 * need. LEMBUR calls OPEN itself, which fills a map from ID to amount, and then notes the ID it
 * served. NOTICE and CLOSE both report from these sets, and CLOSE clears them afterwards, so
 * NOTICE has to be called before CLOSE.
 */
#include "payroll/pay_overtime.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/runtime/own_file.h"
#include "platform/tables/workarea.h"
#include "util/kvreg.h"
#include "util/paths.h"

namespace payroll {

namespace {

std::string ot_ids(const std::set<int64_t>& ids) {
    std::string out;
    for (int64_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out;
}

}  // namespace

// With an empty folder path_ stays empty; EXIST then answers false, so OPEN fails and LEMBUR gives
// 0 without a look at the disk.
OvertimeFile::OvertimeFile(std::string folder) {
    if (folder.empty()) return;
    std::string native = native_path(folder);
    if (!native.empty() && native.back() != '/') native += '/';
    path_ = native + "NOLKFIX.GLS";
}

std::string OvertimeFile::configured_folder() { return KVREGGETSTRINGEX("Setting", "OvertimeFolder", ""); }

bool OvertimeFile::EXIST() const {
    std::error_code ec;
    return !path_.empty() && std::filesystem::is_regular_file(path_, ec);
}

bool OvertimeFile::OPEN() {
    if (loaded_) return true;
    if (!EXIST()) return false;
    try {
        WorkAreas own;
        WorkArea& a = own.open(path_, "NOLKFIX", {OpenMode::Shared, true});
        const int idPos = a.fieldPos("ID"), valuePos = a.fieldPos("NILAI");
        if (idPos <= 0 || valuePos <= 0) return false;
        for (a.goTop(); !a.eof(); a.skip(1)) {
            if (a.deleted()) continue;
            const int64_t id = static_cast<int64_t>(a.getNumber(idPos));
            const rt::Decimal v = a.getDecimal(valuePos);
            // emplace leaves an existing entry alone: ID 12 with 50000 and later 75000 stays at
            // 50000, and 12 goes into duplicates_.
            if (!amounts_.emplace(id, v.units() / rt::Decimal::kScale).second) duplicates_.insert(id);
        }
    } catch (const std::exception&) {
        // A read that fails halfway must leave no partial amounts. loaded_ is still false here, so
        // the next call tries the whole read again.
        amounts_.clear();
        duplicates_.clear();
        return false;
    }
    loaded_ = true;
    return true;
}

Money OvertimeFile::LEMBUR(int64_t id) {
    if (!OPEN()) return 0;
    auto it = amounts_.find(id);
    if (it == amounts_.end()) return 0;
    // Being a set, it counts an employee asked for twice once; one whose stored amount is 0 counts
    // as matched too.
    matched_.insert(id);
    return it->second;
}

std::optional<PayIssue> OvertimeFile::NOTICE() const {
    if (!loaded_) return std::nullopt;
    std::string en = "Overtime taken from " + path_ + " for " + std::to_string(matched_.size()) + " employee(s).";
    std::string id = "Lembur diambil dari " + path_ + " untuk " + std::to_string(matched_.size()) + " karyawan.";
    if (!duplicates_.empty()) {
        en += " IDs found more than once (the first record counts): " + ot_ids(duplicates_) + ".";
        id += " ID yang muncul lebih dari sekali (record pertama yang dipakai): " + ot_ids(duplicates_) + ".";
    }
    return PayIssue(false, en, id);
}

void OvertimeFile::CLOSE() {
    if (!loaded_) return;
    const std::string log = std::filesystem::path(path_).parent_path() / "NOLKFIX.LOG";
    // If the log can't be opened, its line is dropped and the state below is still cleared.
    if (std::FILE* out = ownfile::fopen(log, "ab")) {
        char when[32];
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
        const std::string line = std::string(when) + " " + path_ + " matched=" + std::to_string(matched_.size()) +
                                 " duplicates=[" + ot_ids(duplicates_) + "]\r\n";
        std::fwrite(line.data(), 1, line.size(), out);
        std::fclose(out);
    }
    // path_ is kept, so a later LEMBUR reads the table afresh.
    loaded_ = false;
    amounts_.clear();
    duplicates_.clear();
    matched_.clear();
}

}  // namespace payroll
