#pragma once

// A workstation's presence in a data set, and the proof that its locks reach the
// others before it writes.
//
// Every workstation that is in a data folder holds a presence file of its own beside
// the use marker ("~KVIN-<nonce>.LCK", layout in util/datafolder_files.h): an
// exclusive byte-range lock on it marks it in, and its text says which computer,
// process and user it is, and carries a sign of life, a counter it renews every few
// seconds (a few bytes; never on a save). A workstation that arrives looks at every
// other presence file: one whose lock it cannot take is a workstation whose locks
// reach it (all is well); one whose lock it can take is either left by a workstation
// that was killed or switched off (its sign of life stands still) or held by a live
// workstation whose locks do not reach this one (its sign of life moves). Only what
// this workstation sees change over its own monotonic time counts, never a comparison
// of clocks. Meeting a live one it cannot see the lock of, it writes nothing to the
// books and is refused: the one that was in first goes on; of two arriving at once the
// one with the lower nonce goes on. A presence whose sign of life stood still for the
// whole look (kWindowMs) is removed: a killed workstation holds the next one up at most
// that long (at once when it was on this computer and its process is gone).
//
// While the data set is open a thread renews the sign of life and looks again at every
// beat: a presence of its own removed, or another workstation in that it cannot see the
// lock of and that came in before it, and this workstation loses its right to write:
// every write to a table of the data folder is refused from then on, saying why.

#include <string>
#include <vector>

namespace presence {

// The bounds: the sign of life is renewed every kBeatMs; an arriving workstation
// watches a presence whose lock it can take for at most kWindowMs.
inline constexpr int kBeatMs = 2000;
inline constexpr int kWindowMs = 6000;

// Another workstation's presence as its file says.
struct Other {
    std::string computer, user, mount;
    long pid = 0;
    char state = '?';  // 'A' arriving, 'I' in, 'R' leaving after a refusal
    std::string file;
};

enum class Outcome {
    In,       // in: every other workstation's locks reach this one (or there is none)
    Refused,  // a live workstation whose locks do not reach this one: nothing written
    Failed,   // the presence file could not be made (the error says why)
};

struct Entry {
    Outcome outcome = Outcome::Failed;
    std::vector<Other> unreached;  // Refused: the live workstations this one cannot see the locks of
    std::vector<std::string> removed;  // presences left by killed workstations, removed
    int waitedMs = 0;
    int error = 0;  // Failed: errno
};

// Enters the data folder (native path): makes this workstation's presence and looks
// at the others as above (waiting at most kWindowMs). In: the sign of life goes on
// until leave(). `mount` describes the mount for the others' messages.
Entry enter(const std::string& nativeDataFolder, const std::string& mount);
// Leaves: the thread stops and the presence file goes.
void leave();
// TRUE while this process is in a data folder and has not lost its right to write.
bool writable();
// The folder this process is in ("" when none).
std::string folder();

// The refusal of an arrival (both languages): the other computer, its user and
// process, the mount of this data folder, nothing written, what to do.
std::string refusal_text(const Entry& e, const std::string& nativeDataFolder, const std::string& mount, bool english);
// Why writes are refused after the right was lost while in ("" while writable).
std::string lost_text(bool english);

// Whether enter() starts the thread that renews the sign of life: the program's main
// turns it on; off by default, so that a test process that forks later runs no thread
// (its children turn it on for themselves).
void set_beat_thread(bool on);
// Tests: the bounds scaled down.
void set_timing(int beatMs, int windowMs);
// Tests: a sign of life renewed by hand (when no thread runs).
void beat_now();
// Tests: called with the path of this workstation's new presence file once it is made,
// before its lock is taken (nullptr: nothing).
void set_made_hook(void (*hook)(const std::string& path));

}  // namespace presence
