#pragma once

// Recurring-journal templates without windows: the editor's checks, the crash-safe
// save of a template with its lines, the locks the list takes before the editor
// opens, the deletion with bounded retries, and the settling of a save a killed
// program left behind.
//
// A save holds the template lock ("JURREK.LCK" beside the tables, a byte-range lock)
// from its first write to its last, so one save runs at a time and the start-up
// check never mistakes a running save for an abandoned one. Under it:
//   1. a new header is appended with an empty title: every tag of the header table
//      leaves untitled rows out, so nobody sees it; its ID and fields are written;
//   2. its lines are appended (JURREK_ID = the new ID) and committed;
//   3. a new template: the title is written last and committed, which makes the
//      template whole and visible in one record write;
//      a changed template: a redo record "JURREK.RDO" (the new header, its title, the
//      old header and its lines) is written under a temporary name, flushed and
//      renamed (the commit point), then carried out: the new header gets its title,
//      the old header and lines are soft-deleted, all committed; the record is erased.
// A kill leaves either the old template or the new one whole: at the next save or at
// the data set's opening a complete redo record is carried out again, and untitled
// headers (with their lines) that no redo record names are soft-deleted. A changed
// template is therefore stored under a new ID.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/sharelock.h"

class OBJECT;
class BASJURNALRINCIAN;
namespace journal {
class CurrencyFacts;
}

inline constexpr int JURREK_TABLEID = 7;

// The header as the editor hands it over.
struct TEMPLATEDRAFT {
    bool isNew = true;
    uint32_t recno = 0;   // the stored header of a changed template
    double divisi = 0;    // -1: all divisions
    int shortkey = 0;     // 0 none, 1 F6 ... 5 F11
    std::string no;
    int tanggal = 0;      // 0 to 31
    std::string judul;
    std::string catatan;
    bool autoJurnal = false;
    int month1 = 1, month2 = 12;
};

// Where the editor puts the focus after a refused save.
enum class TEMPLATEFOCUS { NONE, JUDUL, DIVISI, NO, TANGGAL, CATATAN, GRID, MONTHS };

// The checks in the editor's order, the first failing one shown in an error box over
// the owner: the title; for an automatic template a concrete division, the number,
// the day, the note and complete, balanced lines with both totals above zero; for
// every template balanced, complete lines (two live lines with an account at least);
// last the months of an automatic template. NONE when the template may be saved.
TEMPLATEFOCUS TEMPLATEVALIDATE(const OBJECT* owner, const TEMPLATEDRAFT& draft, BASJURNALRINCIAN& lines,
                               const journal::CurrencyFacts& currencies);

// The template lock.
class TEMPLATESAVELOCK {
public:
    explicit TEMPLATESAVELOCK(const std::string& headerAlias);
    bool TAKE(int tries = 200);
    void RELEASE() { lock_.release(); }
    const std::string& folder() const { return folder_; }
    std::string redo_path() const { return folder_ + "/JURREK.RDO"; }
    std::string lock_path() const { return folder_ + "/JURREK.LCK"; }

private:
    std::string folder_;
    ShareLock lock_;
};

// The steps of a save that write, in order (tests stop a save there).
enum class TEMPLATESAVESTEP { HEADER, LINE, LINES, REDO, TITLE, OLDHEADER, OLDLINES, DONE };

class TEMPLATESAVER {
public:
    TEMPLATESAVER(std::string headerAlias, std::string linesAlias);
    // Saves the draft with the buffer's live, complete lines. Answers the record of the
    // saved header (0 when nothing was saved: the failure is reported, whatever this
    // save wrote is soft-deleted again and the caller keeps its form). For a changed
    // template the old header and its lines must be locked by this program.
    uint32_t SAVE(const OBJECT* owner, const TEMPLATEDRAFT& draft, BASJURNALRINCIAN& lines);
    // The ID the last save gave the template.
    double SAVEDID() const { return savedId_; }
    // Called after each writing step.
    std::function<void(TEMPLATESAVESTEP)> stepHook;

private:
    void step(TEMPLATESAVESTEP s) {
        if (stepHook) stepHook(s);
    }
    std::string headerAlias_, linesAlias_;
    double savedId_ = 0;
};

// Settles what a killed save left: a complete redo record carried out, untitled
// headers and their lines soft-deleted. Answers how many headers were settled; -1
// when another workstation's save holds the lock (nothing done).
int TEMPLATESAVERECOVER(const OBJECT* owner, const std::string& headerAlias = "G_JURREK",
                        const std::string& linesAlias = "G_JURREX");
// Puts the settling into the checks of the data set's opening.
void TEMPLATESAVEINSTALL();

// The locks of a template before the editor opens: the header (holder named on
// failure), then each line; when a line cannot be locked its holder is named and
// every lock taken here is released. TRUE when the header and all lines are locked.
bool TEMPLATELOCK(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                  uint32_t headerRecno);
// Releases the header's and the lines' locks.
void TEMPLATEUNLOCK(const std::string& headerAlias, const std::string& linesAlias);

// Deletes a template with its lines: the header and every line locked first; while a
// line is held elsewhere the attempt is repeated at most `rounds` times, each refusal
// naming the holder and asking whether to try again (No cancels). Nothing is written
// before every lock is held; on giving up every lock taken is released and the
// template stays whole. TRUE when deleted.
bool TEMPLATEDELETE(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                    uint32_t headerRecno, int rounds = 3);

// Loads a template's live lines into the buffer (emptied first), in the order of the
// tag "JURREK_ID": each with its record number, looked-up codes and names, the amount
// pair spread over the debit or credit columns, the side in DBCR and the rate the pair
// implies. Answers the number of lines loaded.
int TEMPLATELOADLINES(BASJURNALRINCIAN& lines, const std::string& linesAlias, double templateId);

// The record numbers of a template's live lines (tag "JURREK_ID").
std::vector<uint32_t> TEMPLATELINES(const std::string& linesAlias, double templateId);
