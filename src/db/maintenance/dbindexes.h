#pragma once

// Building the index files of the data set: the index-creation engine with its
// marker "FILEIDX.VLD", and the entry points that prepare and start a build.
//
// The index-creation window (WININDEXES, with the window bases) owns an
// INDEXENGINE and implements WININDEXESWINDOW; INDEXES_CREATEEX reaches it through
// the factory installed at start. Without one a window that shows nothing is used:
// it builds as soon as it is shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/maintenance/dbcreateorder.h"
#include "db/schema/dbindex.h"
#include "db/maintenance/dbprogress.h"
#include "platform/runtime/object.h"
#include "util/datafolder_files.h"

// The marker of a running or interrupted build, in the tables folder.
inline constexpr const char* FILEIDXNAME = datafolder::INDEX_BUILD_MARKER;
inline constexpr const char* FILEIDXALIAS = "FILEIDX";

// TRUE when the marker exists in the tables folder (RET_DIR_DB).
bool ISPROSESINDEXES();

// The lock a build holds from its start until its window closes (a file in the
// tables folder, erased by the last one to let go of it): one build at a time in
// the data set, whatever the workstations. The file names the builder's computer.
// An opening of the data set holds it shared while it checks and opens the tables
// (INDEXBUILDREADHOLD), so that no build holds a table alone meanwhile.
inline constexpr const char* FILEIDXLOCKNAME = datafolder::INDEX_BUILD_LOCK;

// How long a workstation waits at a time for another one's index build (ms)
// before it asks whether to wait again: 60 seconds unless set.
int& INDEXBUILDWAITMS();

// Waits, with a progress box over `owner` that names the other workstation and
// the time waited, until no other workstation builds index files in the tables
// folder: INDEXBUILDWAITMS() at a time, then it asks whether to wait again (No:
// the data set is not opened without its indexes and the program closes). TRUE
// when it waited.
bool INDEXBUILDWAIT(OBJECT* owner);

// While one lives, no index build runs in the tables folder (RET_DIR_DB when it was
// made) on any workstation: it first waits for one that runs elsewhere, as
// INDEXBUILDWAIT does (its bound, the question, No closes the program), and a build
// another workstation starts meanwhile waits for it. Holds nest. A build this
// workstation starts meanwhile (INDEXENGINE) takes the lock over from it and gives
// it back when it ends, waiting again for another workstation's build that came in
// between. In a folder where the lock cannot be made (read-only) it holds nothing.
class INDEXBUILDREADHOLD {
public:
    explicit INDEXBUILDREADHOLD(OBJECT* owner);
    ~INDEXBUILDREADHOLD();
    INDEXBUILDREADHOLD(const INDEXBUILDREADHOLD&) = delete;
    INDEXBUILDREADHOLD& operator=(const INDEXBUILDREADHOLD&) = delete;
    // Takes again the holds a build here took over and could not give back at once
    // (another workstation's build came in between): waits for that build as the
    // constructor does.
    static void RESUME(OBJECT* owner);

private:
    std::string path_;
};

// The build of the index files of some tables: what the index-creation window does
// when its start button is pressed, and when it closes.
//
// While it builds, the marker table (FILEINDEX C 20, PROSES C 30, CREATED L) is held
// open shared under the alias FILEIDX, created when missing; each table gets a row
// naming its index file and this workstation, CREATED turning TRUE when its file is
// complete. Each table is opened exclusively and its tags are built, with the
// progress shown in the window's controls, into a work file named for this
// workstation that replaces the old index file only once complete.
//
// One build runs at a time in the data set: the build lock (FILEIDXLOCKNAME) is
// taken at the start and let go when the window closes. While another workstation
// holds it, START waits for it as INDEXBUILDWAIT does; when another build may have
// run meanwhile and ended well (no marker left), a table whose index file was
// missing and is now there and in step with its table is not built again.
class INDEXENGINE {
public:
    // The window (tested for WININDEXESVIEW and DBCAPTIONVIEW) and its controls; any
    // may be null.
    struct VIEWS {
        OBJECT* window = nullptr;
        DBTEXTVIEW* fileText = nullptr;   // "Index File: " + the index file being built
        DBTEXTVIEW* tagText = nullptr;    // tag name and key
        DBTEXTVIEW* countText = nullptr;  // "Record : n / total"
        DBBARVIEW* bar = nullptr;         // records of the current tag
    };
    INDEXENGINE() = default;
    explicit INDEXENGINE(VIEWS views) : views_(views) {}
    ~INDEXENGINE();
    INDEXENGINE(const INDEXENGINE&) = delete;
    INDEXENGINE& operator=(const INDEXENGINE&) = delete;

    // The tables folder, without a trailing backslash.
    void DIRDB(const std::string& folder) { dirDb_ = folder; }
    const std::string& DIRDB() const { return dirDb_; }
    bool ADDINDEX(const INDEXFILE& file);
    const std::vector<INDEXFILE>& FILES() const { return files_; }

    // Builds every added table when no build has run yet; FALSE when one has (the
    // window then closes). The build's own failures are shown as they happen.
    bool START();
    bool STARTED() const { return started_; }
    bool FINISHED() const { return finished_; }
    // TRUE when every table was built.
    bool SUCCEEDED() const { return finished_ && failures_ == 0; }

    // The window closes: the marker alias is closed and, after a build that ended
    // well, the marker is erased (left as it is while another open holds it), then
    // the build lock is let go. After a failed or unstarted build the marker stays,
    // so the next start offers the rebuild again.
    void CLOSE();

    // Called before each table is built (tests stop or watch a build here).
    std::function<void(const INDEXFILE&)> BEFORETABLE;

private:
    bool openMarker();
    bool buildOne(const INDEXFILE& f);
    uint32_t markerRow(const INDEXFILE& f);
    void markerDone(uint32_t row);
    std::string markerPath() const;
    bool takeBuildLock();
    // Never waits (a destructor calls it): an opening's hold let go for the build is
    // taken again only when it can be at once, else by INDEXBUILDREADHOLD::RESUME.
    void releaseBuildLock();

    VIEWS views_;
    std::string dirDb_;
    std::vector<INDEXFILE> files_;
    bool started_ = false;
    bool finished_ = false;
    bool closed_ = false;
    int failures_ = 0;
    int refusals_ = 0;  // of them, index files refused for what stands under their names
    int buildLock_ = -1;       // descriptor holding the build lock
    bool tookOver_ = false;    // the lock is this workstation's opening's hold, raised
    bool gaveUp_ = false;      // that hold was let go for the build: taken again after it
    bool otherBuilt_ = false;  // another workstation's build may have run meanwhile and ended well
};

// The index-creation window as the entry points drive it.
class WININDEXESWINDOW {
public:
    virtual ~WININDEXESWINDOW() = default;
    virtual void DIRDB(const std::string& folder) = 0;
    virtual bool ADDINDEX(const INDEXFILE& file) = 0;
    // WININDEXES: modal until the user closes it; WININDEXES2: returns at once.
    virtual void SHOW() = 0;
    // First press builds; a press after the build closes the window.
    virtual void BUTTONSTART() = 0;
};

// The index-creation window without anything on screen, the engine only: the
// default window, and the base of a window that watches a build through the engine
// or its views. Its SHOW builds at once and closes unless `runAtOnce` (the caller
// then presses the start button twice, as INDEXES_CREATEEX does).
class SILENTINDEXWINDOW : public OBJECT, public WININDEXESWINDOW {
public:
    explicit SILENTINDEXWINDOW(bool runAtOnce, INDEXENGINE::VIEWS views = {}) : engine_(views), run_(runAtOnce) {}
    ~SILENTINDEXWINDOW() override;
    void DIRDB(const std::string& folder) override { engine_.DIRDB(folder); }
    bool ADDINDEX(const INDEXFILE& file) override { return engine_.ADDINDEX(file); }
    void SHOW() override;
    // The first press builds; the next (or a first that finds a build already run)
    // closes the engine.
    void BUTTONSTART() override;
    INDEXENGINE& ENGINE() { return engine_; }

private:
    INDEXENGINE engine_;
    bool run_;
    bool closed_ = false;
};

// Creates the window owned by `owner`: the variant that returns from SHOW at once
// when `runAtOnce`.
using WININDEXESFACTORY = std::function<std::unique_ptr<WININDEXESWINDOW>(OBJECT* owner, bool runAtOnce)>;
// Installs the factory; an empty one restores the default window that shows
// nothing (its SHOW builds at once unless `runAtOnce`, then closes).
void WININDEXESFACTORYSET(WININDEXESFACTORY factory);

// Opens a progress box, closes every table, erases every index file of the list
// first when `all` and not `keep`, and hands over to INDEXES_CREATEEX. TRUE.
bool INDEXES_CREATE(OBJECT* owner, bool all, bool keep, bool run);
// Fills the index-creation window with one entry per table to build (every table
// with `all`, else only those whose index file is missing) and shows it; with
// `run` the build starts at once and the window closes when done. `box` is the
// progress box of INDEXES_CREATE, or null. TRUE.
bool INDEXES_CREATEEX(OBJECT* owner, DBPROCESSBOX* box, bool all, bool run);
