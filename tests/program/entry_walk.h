#pragma once

// The bad-entry walk of the whole-program test: in every window the walk opens, every
// edit and every number or date cell of its grids is fed its kind's bad values as a
// clerk brings them (typed, pasted): letters, two decimal separators, a sign where
// none is allowed, a figure beyond the range both ways, impossible dates. Each must be
// refused with a message and leave the value held before; the data set's tables must
// be as they were. What it reached is counted by window, so that a window it cannot
// reach shows.

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace kv {
class MsgBoxRecorder;
}

namespace wholeprogram {

struct Finding;

class EntryWalk {
public:
    // `dataFolder`: the folder of the data set's tables (checked unchanged around each
    // window's feeding); `report` records a finding (window, control, kind, detail).
    using Report = std::function<void(const std::string&, const std::string&, const std::string&, std::string)>;
    EntryWalk(kv::MsgBoxRecorder& rec, std::string dataFolder, Report report);

    // Feeds the window's edits and cells (each window class once).
    void walk(QWidget* outer, const std::string& window);

    struct Counts {
        int edits = 0;        // the program's edits found (visible, enabled, writable)
        int editsFed = 0;     // of them, the numbers and dates fed bad values
        int cells = 0;        // the number and date cells of its grids found
        int cellsFed = 0;     // of them, fed bad values
        int cellsClosed = 0;  // of them, cells whose edit does not open
        int feeds = 0;        // bad values brought in all
        int refused = 0;      // of them, refused with a message and the value kept
        std::map<std::string, int> kinds;  // the edits by kind
    };
    const std::map<std::string, Counts>& reached() const { return reached_; }
    Counts total() const;
    void print(std::ostream& out, const std::string& language) const;

private:
    // Feeds what the window shows now and was not fed yet.
    void feed(QWidget* outer, const std::string& window, std::set<const void*>& fed);

    kv::MsgBoxRecorder& rec_;
    std::string dataFolder_;
    Report report_;
    std::map<std::string, Counts> reached_;
    int tables_ = 0;  // the tables the last digest read
};

}  // namespace wholeprogram
