#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OBJECT;

// Erasing, renaming and copying files, and removing folders. Each function checks
// its preconditions, shows its own error (with the call-stack text) and returns a
// logical result. A file that another open holds (a table, an index, a share-mode
// hold) counts as in use and is neither erased nor replaced, as Windows refuses
// to erase or replace an open file, which the workstations sharing a folder rely on.
//
// Replacing is atomic: a copy is written under a temporary name in the target
// folder and renamed over the target, a rename replaces its target in one step,
// so a refused or failed operation always leaves the old target as it was.

bool VOFERASE(const OBJECT* owner, const std::string& file);
// Retries every 500 ms (at most `tries` attempts, at least one) while one box
// counts the attempts; the erase error is shown once, after the last attempt.
// FALSE when the file is still there: the caller decides what follows.
bool VOFERASEEX(const OBJECT* owner, const std::string& file, uint16_t tries);
bool VOFERASEALL(const OBJECT* owner, const std::string& folder);
bool VOFERASEALL2(const OBJECT* owner, const std::string& folder,
                  const std::vector<std::string>& keep);
bool VODIRREMOVE(const OBJECT* owner, const std::string& folder);

bool VOFRENAME(const OBJECT* owner, const std::string& source, const std::string& target);
bool VOFRENAMEEX(const OBJECT* owner, const std::string& source, const std::string& target,
                 uint16_t tries);

// Copies source to target. `shell` is kept for the callers (the copy is the same);
// with `ask` an existing target is only replaced when the user says so.
bool VOFCOPY(const OBJECT* owner, const std::string& source, const std::string& target,
             bool shell, bool ask);
// Copies every file of the source folder that matches the mask; FALSE when any
// copy failed (the others are still made). Sub-folders are not copied.
bool VOFCOPYALL(const OBJECT* owner, const std::string& sourceFolder,
                const std::string& targetFolder, const std::string& mask);
bool VOSHCOPY(const std::string& source, const std::string& target, bool severalTargets);
bool VOSHCOPY2(const std::string& sourceFolder, const std::string& targetFolder,
               const std::vector<std::string>& sourceNames,
               const std::vector<std::string>& targetNames);

// The small modeless box a retrying function shows from its first failed attempt
// until it returns. The default one is a frameless Qt box with one text.
class RetryProgressView {
public:
    virtual ~RetryProgressView() = default;
    virtual void setText(const std::string& text) = 0;
    virtual void close() = 0;
};
using RetryProgressFactory = std::function<std::unique_ptr<RetryProgressView>(const OBJECT* owner)>;
// Installs a factory (tests record the texts); an empty one restores the default.
void set_retry_progress_factory(RetryProgressFactory factory);

namespace filecopy_testing {
// The wait between attempts (500 ms unless changed).
void set_retry_interval_ms(uint32_t ms);
// Replaces the free-space probe (native folder -> free bytes).
void set_free_bytes_probe(std::function<std::optional<uint64_t>(const std::string&)> probe);
}  // namespace filecopy_testing
