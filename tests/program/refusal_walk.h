#pragma once

// The refusal walk of the whole-program test: in every window the walk opens, every
// action a clerk can start there (each push button, the keys of its list or grid,
// each item of that list's pop-up menu, the save key) is run once while the tables
// refuse: the first table or index the action reaches answers as a workstation
// holding it past the bound does. Each action that reached the tables must answer with
// one box in the session's language, leave no exception escaping, leave the window as it was (fields, checks,
// buttons, lists and grids with their rows and current row, pages) and the books byte
// for byte. An action that reached no table is counted as such.

#include <functional>
#include <map>
#include <ostream>
#include <string>

class QWidget;

namespace kv {
class MsgBoxRecorder;
}

namespace wholeprogram {

class RefusalWalk {
public:
    using Report = std::function<void(const std::string&, const std::string&, const std::string&, std::string)>;
    RefusalWalk(kv::MsgBoxRecorder& rec, std::string dataFolder, bool english, Report report);

    // Runs the window's actions (each window class once). Call it from an event of its
    // own (a posted call), not from inside the walk's timer: the dialogs an action
    // opens are closed by the walk's timer meanwhile.
    void walk(QWidget* outer, const std::string& window);
    // An action is under way: a dialog that opens now is the action's, to be closed.
    bool busy() const { return busy_; }
    // A window's actions are being run (its dialog stays open meanwhile by design).
    bool walking() const { return walking_ > 0; }

    struct Counts {
        int actions = 0;    // the actions run
        int refused = 0;    // of them, those that reached the tables (and were refused)
        int untouched = 0;  // of them, those that reached no table
    };
    const std::map<std::string, Counts>& reached() const { return reached_; }
    Counts total() const;
    void print(std::ostream& out, const std::string& language) const;

private:
    // One action: `act` starts it as the clerk does, with the tables refusing.
    void run(QWidget* outer, const std::string& window, const std::string& action, const std::function<void()>& act);

    kv::MsgBoxRecorder& rec_;
    std::string dataFolder_;
    bool english_ = false;
    Report report_;
    std::map<std::string, Counts> reached_;
    bool busy_ = false;
    int walking_ = 0;
};

}  // namespace wholeprogram
