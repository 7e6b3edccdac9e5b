#pragma once

// A report run never leaves its folder with data sets of two runs side by side: the
// writers fill a fresh folder beside the report folder ("Rep_03" is written in
// "Rep_03.new~"), and only a run that finished swaps it in place of the old folder.
// A cancelled or failed run leaves the previous complete folder as it was and its
// own partial folder is removed. Both folders are readable by their owner only
// (mode 0700): report data sets may hold salaries in the clear.

#include <string>

class OBJECT;

class REPDBSTAGE {
public:
    // `folder`: the report folder in the program's path form, with or without its
    // trailing backslash.
    explicit REPDBSTAGE(const std::string& folder);
    ~REPDBSTAGE();
    REPDBSTAGE(const REPDBSTAGE&) = delete;
    REPDBSTAGE& operator=(const REPDBSTAGE&) = delete;

    // Makes the fresh folder (a leftover of an interrupted run is removed first) and
    // the report folder's parent; FALSE with a message to `messageOwner` when it cannot.
    bool OPEN(OBJECT* messageOwner = nullptr);
    // Where the writers write: the fresh folder with its trailing backslash.
    const std::string& FOLDER() const { return stage_; }
    // The report folder with its trailing backslash (what the report lists read).
    const std::string& TARGET() const { return target_; }
    // Puts the fresh folder in place of the report folder; FALSE with a message when
    // that fails, the old folder then kept.
    bool COMMIT(OBJECT* messageOwner = nullptr);
    // Removes the fresh folder (also done by the destructor of an uncommitted stage).
    void DISCARD();

private:
    std::string target_;  // program path form, with backslash
    std::string stage_;
    bool open_ = false;
};
