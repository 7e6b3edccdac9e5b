#pragma once

// What every report data-set writer shares: the owner it runs for (its continue flag,
// its language, its window for messages and the pending-message processing that lets
// Cancel act), the progress object of the report run and its text, the field
// definitions copied from the data tables, and one report table from its creation to
// its close.
//
// A writer rebuilds one table "GL<code>.DBF" with its ".CDX" in a report folder: the
// old files are erased first, the table is created, opened exclusively under its alias
// and given its tags, then filled, flushed and closed (some stay open for the caller).
// Every failure is reported by the layer that met it, naming the file, and the writer
// answers FALSE; a writer never answers TRUE for a half-built set.
//
// Pending messages are processed at a bounded interval (REPDBPOLL), not per record;
// the continue flag is read before every source record, so a Cancel still stops the
// walk before the next record. The areas a writer walks are put back on their order
// and record after the messages ran, so no handler can move them under the walk.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/schema/initdbtable.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

class OBJECT;
class DBTEXTVIEW;
class DBBARVIEW;

// The window a writer runs for.
class REPDBOWNER {
public:
    virtual ~REPDBOWNER() = default;
    // FALSE once the user cancelled the process.
    virtual bool LCONTINUEPROCESS() const = 0;
    // The language of names and captions: 2 English, any other value Indonesian.
    virtual uint16_t LANGUAGE() const { return LANGUAGEGET(); }
    // The owner of the message boxes a failure shows.
    virtual OBJECT* MESSAGEOWNER() const { return nullptr; }
    // Lets the window system process pending messages (so Cancel can act).
    virtual void PROCESSPENDING() {}
    bool english() const { return LANGUAGE() == 2; }
};

// An owner with a plain flag and no window: tests and callers without a window.
class REPDBFLAGOWNER : public REPDBOWNER {
public:
    bool flag = true;
    bool LCONTINUEPROCESS() const override { return flag; }
};

// Processes the application's pending events (nothing without an application object).
void REPDB_PROCESSEVENTS();

// A window with a public LCONTINUEPROCESS member (the dialog and data-window bases).
template <class W>
class REPDBWINDOWOWNER : public REPDBOWNER {
public:
    explicit REPDBWINDOWOWNER(W& window) : window_(window) {}
    bool LCONTINUEPROCESS() const override { return window_.LCONTINUEPROCESS; }
    OBJECT* MESSAGEOWNER() const override { return &window_; }
    void PROCESSPENDING() override { REPDB_PROCESSEVENTS(); }

private:
    W& window_;
};

// The progress object of the report run (its step list): the writer sends it the
// field PROSES with the progress text.
class REPDBPROGRESS {
public:
    virtual ~REPDBPROGRESS() = default;
    virtual void FIELDPUT(const std::string& field, const std::string& text) = 0;
};

// "count / total   ( percent% )", both numbers by the picture, left-trimmed; the
// percentage is the whole part of count / total x 100 (0 for a total of 0).
std::string REPDB_PROGRESSTEXT(uint64_t count, uint64_t total,
                               const std::string& picture = "999,999,999,999");
// The whole percentage of a progress step.
int REPDB_PERCENT(uint64_t count, uint64_t total);

// The progress of one step to the progress object, the caption control and the bar
// (each when given; the bar only together with a caption control).
void REPDB_SHOWPROGRESS(REPDBPROGRESS* progress, DBTEXTVIEW* caption, DBBARVIEW* bar, uint64_t count,
                        uint64_t total, const std::string& picture = "999,999,999,999");

// Before each source record: processes pending messages when the interval has passed
// since the last time, puts the guarded areas back where they were, and answers the
// owner's flag.
class REPDBPOLL {
public:
    explicit REPDBPOLL(REPDBOWNER& owner) : owner_(owner) {}
    void guard(WorkArea* area) { if (area) guarded_.push_back(area); }
    bool next();
    // The interval of the processing (50 ms; tests set 0 for every record).
    static void set_interval_ms(int ms);
    static int interval_ms();

private:
    REPDBOWNER& owner_;
    std::vector<WorkArea*> guarded_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The definition of a data-table field for a report table: from the table open under
// `alias` when it is open and has the field, else from its definition class; under
// `newName` when given. Nullopt when neither has it.
std::optional<FIELDDESC> REPDB_FIELD(const std::string& alias, const INITDBTABLE& def, const std::string& name,
                                     const std::string& newName = {});
// Several fields the same way, in the order given (names neither knows are left out).
TABLESTRUCTARRAY REPDB_FIELDS(const std::string& alias, const INITDBTABLE& def,
                              const std::vector<std::string>& names);

// One report table of a writer, from its creation to its close. The destructor closes
// the table unless KEEPOPEN was asked.
class REPDBTABLE {
public:
    // `folder` as given (with its backslash); `base` "GLDIVISI"; `alias` the work-area
    // alias (the base unless said otherwise).
    REPDBTABLE(REPDBOWNER& owner, std::string folder, std::string base, std::string alias = {});
    ~REPDBTABLE();
    REPDBTABLE(const REPDBTABLE&) = delete;
    REPDBTABLE& operator=(const REPDBTABLE&) = delete;

    // Erases the old ".DBF", ".FPT" and ".CDX" (the file layer names a file it cannot
    // erase) and creates the table.
    bool CREATE(const TABLESTRUCTARRAY& structure);
    // Opens the table exclusively under its alias; a failure names the file.
    bool OPEN();
    // The tags, each on the field of its name. Built at once when `now`, else in one
    // pass over the rows when the table is finished (BUILDTAGS, CLOSE): the same index,
    // without an index update per appended row. A failure names the tag and the file
    // and closes the table.
    bool TAGS(const std::vector<std::string>& tags, bool now = false);
    // Builds the tags still to be built (TRUE when there are none).
    bool BUILDTAGS();
    // Takes over the table already open under the alias (a writer's second half);
    // left open at the end unless CLOSE is called.
    bool ATTACH();
    // CREATE, OPEN and TAGS.
    bool MAKE(const TABLESTRUCTARRAY& structure, const std::vector<std::string>& tags);

    // Appends a row (with the table layer's retries) and sets KONTRO to 1.
    bool APPEND(bool kontro = true);
    // The source row being written, named in a refusal ("G_AKTTTP #12 A-001").
    void SOURCE(std::string text) { source_ = std::move(text); }

    // Field writes by name. A number that does not fit its field (more integer digits
    // than the width leaves) is refused with a message naming the data set, the field
    // and the source row; FALSE then, and the writer ends with FALSE.
    bool PUTN(const std::string& name, rt::Decimal value);
    bool PUTN(const std::string& name, int64_t value) { return PUTN(name, rt::Decimal(value)); }
    void PUTC(const std::string& name, const std::string& text);
    void PUTL(const std::string& name, bool value);
    void PUTD(const std::string& name, const Date& value);

    // Flushes the table.
    void FLUSH();
    // Builds the tags still to be built, flushes and closes the table; FALSE when a tag
    // failed (the table is closed all the same).
    bool CLOSE();
    // Leaves the table open under its alias after the writer.
    void KEEPOPEN() { keepOpen_ = true; }

    WorkArea* AREA() const { return area_; }
    const std::string& ALIAS() const { return alias_; }
    const std::string& BASE() const { return base_; }
    std::string PATH(const std::string& ext = "DBF") const;
    bool failed() const { return failed_; }

private:
    int POS(const std::string& name);  // field position by name, kept per table

    REPDBOWNER& owner_;
    std::string folder_;
    std::string base_;
    std::string alias_;
    std::string source_;
    WorkArea* area_ = nullptr;
    std::vector<std::string> pendingTags_;
    std::unordered_map<std::string, int> positions_;
    bool keepOpen_ = false;
    bool failed_ = false;
};

// Closes the tables a writer leaves open (KONTRO, GLPERKIR, GLSUBLED, GLPERSAL) when
// they are open: callers when done with a folder.
void REPDB_CLOSEALL();
