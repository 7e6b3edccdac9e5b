#include "db/maintenance/dbindexes.h"

#include <unistd.h>

#include <cctype>

#include "db/access/tablesets.h"
#include "db/maintenance/dbcreateorder.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"

namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return (last == '\\' || last == '/') ? folder + name : folder + "\\" + name;
}

WININDEXESFACTORY& window_factory() {
    static WININDEXESFACTORY f;
    return f;
}

// The window of the default window_factory: nothing on screen, the engine only.
class SilentIndexWindow : public OBJECT, public WININDEXESWINDOW {
public:
    explicit SilentIndexWindow(bool runAtOnce) : run_(runAtOnce) {}
    ~SilentIndexWindow() override {
        if (!closed_) engine_.CLOSE();
    }
    void DIRDB(const std::string& folder) override { engine_.DIRDB(folder); }
    bool ADDINDEX(const INDEXFILE& file) override { return engine_.ADDINDEX(file); }
    void SHOW() override {
        if (run_) return;
        BUTTONSTART();
        BUTTONSTART();
    }
    void BUTTONSTART() override {
        if (closed_) return;
        if (!engine_.START()) {
            closed_ = true;
            engine_.CLOSE();
        }
    }

private:
    INDEXENGINE engine_;
    bool run_;
    bool closed_ = false;
};

}  // namespace

bool ISPROSESINDEXES() { return VOFILE(joinPath(RET_DIR_DB(), FILEIDXNAME)); }

INDEXENGINE::~INDEXENGINE() {
    // A window torn down without closing still lets go of the marker (which stays).
    if (started_ && !closed_) WorkAreas::global().close(FILEIDXALIAS);
}

bool INDEXENGINE::ADDINDEX(const INDEXFILE& file) {
    if (started_) return false;
    files_.push_back(file);
    return true;
}

std::string INDEXENGINE::markerPath() const { return joinPath(dirDb_, FILEIDXNAME); }

bool INDEXENGINE::openMarker() {
    WorkAreas& areas = WorkAreas::global();
    if (areas.find(FILEIDXALIAS) != nullptr) return true;
    const std::string path = markerPath();
    const std::string native = native_path(path);
    try {
        if (!VOFILE(path))
            DbfTable::create(native, {{"FILEINDEX", 'C', 20, 0}, {"PROSES", 'C', 30, 0}, {"CREATED", 'L', 1, 0}});
        areas.open(native, FILEIDXALIAS, {OpenMode::Shared, false});
        return true;
    } catch (const DbfError& e) {
        BOXERROR(views_.window, e.message(kv::english()));
        return false;
    }
}

uint32_t INDEXENGINE::markerRow(const INDEXFILE& f) {
    WorkAreas& areas = WorkAreas::global();
    WorkArea* m = areas.find(FILEIDXALIAS);
    if (m == nullptr) return 0;
    WorkArea* before = areas.current();
    uint32_t row = 0;
    try {
        row = m->append(false);
        m->putString(m->fieldPos("FILEINDEX"), f.FILE + ".CDX");
        m->putString(m->fieldPos("PROSES"), VOGETCOMPUTERNAME());
        m->putLogical(m->fieldPos("CREATED"), false);
        m->commit(true);
        m->unlockAll();
    } catch (const DbfError&) {
        row = 0;  // the marker file itself tells the other workstations enough
    }
    areas.select(before);
    return row;
}

void INDEXENGINE::markerDone(uint32_t row) {
    WorkArea* m = WorkAreas::global().find(FILEIDXALIAS);
    if (m == nullptr || row == 0) return;
    try {
        m->goTo(row);
        if (!m->lockRecord()) return;
        m->putLogical(m->fieldPos("CREATED"), true);
        m->commit(true);
        m->unlockAll();
    } catch (const DbfError&) {
    }
}

bool INDEXENGINE::buildOne(const INDEXFILE& f) {
    if (BEFORETABLE) BEFORETABLE(f);
    const std::string table = f.PATH + f.FILEDB;
    const std::string cdx = f.PATH + f.FILE + ".CDX";
    const std::string tmp = f.PATH + f.FILE + ".IDXTMP";
    if (views_.fileText != nullptr) views_.fileText->CAPTION("Index File: " + f.FILE + ".CDX");
    const uint32_t row = markerRow(f);
    if (!VOFILE(table)) {
        BOXERROR(views_.window, "Missing file : " + table + " !");
        return false;
    }
    WorkAreas& areas = WorkAreas::global();
    const std::string alias = rt::ascii_upper(f.FILE);
    if (areas.find(alias) != nullptr) areas.close(alias);
    WorkArea* area = nullptr;
    try {
        area = &areas.open(native_path(table), alias, {OpenMode::Exclusive, false});
    } catch (const DbfError& e) {
        BOXERROR(views_.window, e.message(kv::english()));
        return false;
    }
    ::unlink(native_path(tmp).c_str());
    // Every tag in one walk over the table.
    std::vector<CdxOrderSpec> orders;
    for (const INDEXORDER& o : f.ORDER) orders.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
    areas.select(area);
    bool ok = orders.empty() ||
              VOCREATEORDERSEX(views_.window, views_.tagText, views_.countText, views_.bar, orders, tmp);
    if (ok) {
        try {
            area->table().setStructuralIndex(true);
        } catch (const DbfError& e) {
            BOXERROR(views_.window, e.message(kv::english()));
            ok = false;
        }
    }
    areas.close(alias);
    if (!ok) {
        ::unlink(native_path(tmp).c_str());
        return false;
    }
    // The old index file stays in place until the new one is complete.
    if (!VOFRENAMEEX(views_.window, tmp, cdx, 50)) VOQUIT();
    markerDone(row);
    return true;
}

bool INDEXENGINE::START() {
    if (started_) return false;
    started_ = true;
    if (!openMarker()) {
        ++failures_;
        finished_ = true;
        return true;
    }
    for (const INDEXFILE& f : files_)
        if (!buildOne(f)) ++failures_;
    finished_ = true;
    return true;
}

void INDEXENGINE::CLOSE() {
    if (closed_) return;
    closed_ = true;
    WorkAreas::global().close(FILEIDXALIAS);
    if (!SUCCEEDED()) return;
    const std::string path = markerPath();
    if (!VOFILE(path)) return;
    if (file_in_use(native_path(path))) {
        BOXERROR(views_.window, kv::english() ? "Index Process still running on other PC/Computer!"
                                          : "Proses Index masih berjalan di PC/Komputer yang lain!");
        VOQUIT();
    }
    VOFERASE(views_.window, path);
}

void WININDEXESFACTORYSET(WININDEXESFACTORY f) { window_factory() = std::move(f); }

bool INDEXES_CREATE(OBJECT* owner, bool all, bool keep, bool run) {
    auto box = DBPROCESSBOXCREATE(owner);
    box->INFO1().CAPTION(kv::english() ? "Create Indexes preparing..." : "Persiapan untuk create indexes...");
    box->SHOW();
    const std::vector<std::string> list = INDEXES_FILES();
    box->INFO1().CAPTION(kv::english() ? "Close database..." : "Tutup database...");
    CLOSEALLDB();
    if (all && !keep) {
        for (const auto& alias : list) {
            const std::string cdx = joinPath(RET_DIR_DB(), alias + ".CDX");
            if (VOFILE(cdx) && !VOFERASEEX(owner, cdx, 50)) VOQUIT();
        }
    }
    INDEXES_CREATEEX(owner, box.get(), all, run);
    return true;
}

namespace {

// The start-up check of a table's index (see cdx_check_table): TRUE when the index
// is in step with its table, after a rebuild of its own or (table in use elsewhere)
// checked page by page and refusing writes until the next exclusive open; FALSE
// when it must be built. Work files of stopped programs go on the way.
bool indexInStep(const std::string& folder, const std::string& alias) {
    if (!VOFILE(joinPath(folder, alias + ".DU2"))) return true;  // nothing to check against
    try {
        (void)cdx_check_table(native_path(joinPath(folder, alias + ".DU2")));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool INDEXES_CREATEEX(OBJECT* owner, DBPROCESSBOX* box, bool all, bool run) {
    std::unique_ptr<DBPROCESSBOX> own;
    if (box == nullptr) {
        own = DBPROCESSBOXCREATE(owner);
        own->INFO1().CAPTION(kv::english() ? "Create Indexes preparing..." : "Persiapan untuk create indexes...");
        own->SHOW();
        box = own.get();
    }
    const std::vector<std::string> list = INDEXES_FILES();
    CLOSEALLDB();
    box->INFO1().CAPTION(kv::english() ? "Process index-order..." : "Memproses index-order...");
    std::unique_ptr<WININDEXESWINDOW> window;
    if (window_factory()) window = window_factory()(owner, run);
    if (!window) window = std::make_unique<SilentIndexWindow>(run);
    const std::string folder = RET_DIR_DB();
    window->DIRDB(folder);
    const DBINDEX index;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& alias = list[i];
        if (!all && VOFILE(joinPath(folder, alias + ".CDX")) && indexInStep(folder, alias)) continue;
        box->INFO2().CAPTION("Index File: " + alias + ".CDX");
        box->PROGRESSBAR().POSITION(static_cast<int>((i + 1) * 100 / n));
        if (auto entry = INDEXFILEMAKE(alias, folder, index)) window->ADDINDEX(*entry);
    }
    box->ENDDIALOG();
    window->SHOW();
    if (run) {
        window->BUTTONSTART();
        window->BUTTONSTART();
    }
    return true;
}
