#pragma once

// Renumbering a run of journals from the one chosen in the journal list: every later
// journal of the same numbering period whose number begins with the chosen number's
// prefix gets the next number, in number order or in date-and-number order.
//
// The planner (RENUMBERPLAN) is a plain function of the journals read: it leaves
// system journals out, refuses a run that would change a journal the user could not
// correct (outside the active month, or another user's without right 28), widens the
// digit part when a value needs more digits (JV99 -> JV100) up to the width of NO,
// and refuses a new number that a live journal of the period outside the run already
// carries, naming it.
//
// The run (JOURNALRENUMBER) holds the journal lock from the clash test to the commit,
// locks every run journal with its lines first (bounded rounds, the user may give up:
// everything is released and nothing written), then stores the whole run as an intent
// file "JURNAL.RNO" beside the tables (written under a temporary name, flushed and
// renamed), writes the new numbers into the headers and the lines' JURN_NO, commits
// durably and removes the file. An intent file left by an interrupted run is carried
// out again by whoever next takes the journal lock (the data set's opening, the next
// renumbering or journal save): the numbers are then either all old or all new.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

class OBJECT;

// A number split at its last non-digit: the prefix and the trailing digits.
struct RENUMBERSPLIT {
    std::string prefix;
    std::string digits;  // empty: the number cannot be renumbered
};
RENUMBERSPLIT RENUMBERSPLITNO(const std::string& number);

// One live journal as the planner reads it.
struct RENUMBERJOURNAL {
    uint32_t recno = 0;
    double id = 0;
    std::string no;  // trailing blanks removed
    Date tanggal;
    bool sistem = false;
    double inputOleh = 0, ubahOleh = 0;
};

struct RENUMBERQUERY {
    std::string chosenNo;  // from the list row
    Date chosenDate;
    bool includeChosen = true;
    bool byDate = false;
    int scope = 0;     // NO_SECARA
    int noWidth = 10;  // width of NO
    int activeMonth = 0, activeYear = 0;
    bool seeAll = true;  // right 28
    double user = 0;
};

struct RENUMBERENTRY {
    uint32_t recno = 0;
    double id = 0;
    std::string oldNo, newNo;
    bool operator==(const RENUMBERENTRY&) const = default;
};

enum class RENUMBERPROBLEM { NONE, NODIGITS, NOTALLOWED, CLASH, TOOWIDE };

struct RENUMBERPLANNED {
    RENUMBERPROBLEM problem = RENUMBERPROBLEM::NONE;
    std::string message;  // the refusal in the current language
    std::vector<RENUMBERENTRY> run;  // empty with no problem: nothing to do
};

// The question's text (in the current language) for the chosen number.
std::string RENUMBERQUESTION(const std::string& chosenNo, bool includeChosen);

// The run over every live journal of the table (any order).
RENUMBERPLANNED RENUMBERPLAN(const std::vector<RENUMBERJOURNAL>& journals, const RENUMBERQUERY& q);

enum class RENUMBERRESULT { DONE, NOTHING, REFUSED, CANCELLED, LOCKFAILED, WRITEFAILED };

// The writing steps (tests stop the process there): the intent stored, each header
// written (with its lines), committed.
enum class RENUMBERSTEP { INTENT_WRITTEN, JOURNAL_WRITTEN, COMMITTED };

struct RENUMBERRUN {
    std::string headerAlias = "O_JURNAL", linesAlias = "O_JURNEX";
    std::string chosenNo;
    Date chosenDate;
    bool includeChosen = true;
    bool byDate = false;
    // Progress texts ("#12", "Update #3/25"); may be empty.
    std::function<void(const std::string&)> progress;
    std::function<void(RENUMBERSTEP)> stepHook;
};

// The whole run after the user said yes: plan, locks, intent, writes, commit.
// Messages go to `owner`'s boxes; every refusal leaves the tables unchanged.
RENUMBERRESULT JOURNALRENUMBER(const OBJECT* owner, const RENUMBERRUN& run);

// Carries out an intent file left behind, for the data set whose header table is
// open under `headerAlias`, taking the journal lock; 1 done, 0 none, -1 not now.
int JOURNALRENUMBERREPLAY(const OBJECT* owner, const std::string& headerAlias = "G_JURNAL",
                          const std::string& linesAlias = "G_JURNEX");
// The same while the caller holds the journal lock (the journal save).
int JOURNALRENUMBERREPLAYLOCKED(const std::string& folder, const std::string& headerAlias,
                                const std::string& linesAlias);
// The intent file of a folder (native path).
std::string JOURNALRENUMBERINTENT(const std::string& folder);
