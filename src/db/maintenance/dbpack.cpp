#include "db/maintenance/dbpack.h"
#include "platform/runtime/own_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "db/maintenance/dbcreateorder.h"
#include "db/schema/dbindex.h"
#include "db/maintenance/dbprogress.h"
#include "db/schema/dbstructquery.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/workarea.h"
#include "platform/tables/workfile.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace fs = std::filesystem;

namespace {

std::function<bool(const std::string&)>& faultFn() {
    static std::function<bool(const std::string&)> f;
    return f;
}

bool fault(const char* step) { return faultFn() && faultFn()(step); }

// A file beside the table: the table path's extension replaced.
std::string companion(const std::string& tablePath, const std::string& ext) {
    const fs::path p(tablePath);
    return (p.parent_path() / (p.stem().string() + "." + ext)).string();
}

// The table's name up to its first dot.
std::string baseName(const std::string& tablePath) {
    const std::string name = fs::path(tablePath).filename().string();
    return name.substr(0, name.find('.'));
}

// "Empty" in the runtime's sense for the bytes of one field.
bool fieldEmpty(const DbfField& f, const uint8_t* rec) {
    const char* p = reinterpret_cast<const char*>(rec) + f.offset;
    switch (f.type) {
        case 'N':
        case 'F':
            return fieldcodec::parseNumber(p, f.length) == 0.0;
        case 'L':
            return !(p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
        case 'M':
            return fieldcodec::memoBlock(reinterpret_cast<const uint8_t*>(p), f.length) == 0;
        case 'C':
        case 'D':
            return std::all_of(p, p + f.length, [](char c) { return c == ' ' || c == '\0'; });
        default:
            return std::all_of(p, p + f.length, [](char c) { return c == '\0' || c == ' '; });
    }
}

// Which rows both methods keep.
class RowFilter {
public:
    explicit RowFilter(const DbfTable& t) {
        if (!t.fields().empty()) first_ = &t.fields().front();
        const int v = t.fieldIndex("DBF_VLD");
        if (v >= 0) {
            vld_ = &t.fields()[static_cast<size_t>(v)];
            mark_ = DBF_VLD_MARK;
            mark_.resize(static_cast<size_t>(vld_->length), ' ');
        }
    }
    bool keep(const uint8_t* rec) const {
        if (rec[0] == '*') return false;
        if (first_ != nullptr && fieldEmpty(*first_, rec)) return false;
        if (vld_ != nullptr && std::memcmp(rec + vld_->offset, mark_.data(), mark_.size()) != 0) return false;
        return true;
    }

private:
    const DbfField* first_ = nullptr;
    const DbfField* vld_ = nullptr;
    std::string mark_;
};

// The index tags the rebuilt table gets: the definitions of its base name, else the
// tags of its index file as they stand.
std::vector<CdxOrderSpec> tagsFor(WorkArea& area, const std::string& base) {
    std::vector<CdxOrderSpec> orderDefs;
    if (auto orders = DBINDEX().SEND("Index_" + base)) {
        for (const auto& o : *orders) orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
        return orderDefs;
    }
    std::shared_ptr<CdxIndex> ix;
    try {
        ix = cdx_open_structural(area);
    } catch (const std::exception&) {
        return orderDefs;
    }
    if (!ix) return orderDefs;
    for (size_t i = 0; i < ix->file().tagCount(); ++i) {
        CdxTag* t = ix->file().tag(i);
        orderDefs.push_back({t->name(), t->keyExpr(), t->forExpr(), t->descending(), false});
    }
    return orderDefs;
}

// The copy's files: work files of the table engine (a fresh "~KV" prefix per
// copy, so two packs never meet and a link planted under an old name is never
// written through), held by this process, through a hold file of the same
// prefix, until they have replaced the table's.
struct TempFiles {
    std::string dbf, fpt, cdx, hold;
    int holdFd = -1;
    explicit TempFiles(const std::string& tablePath, const std::string& prefix) {
        const std::string stem =
            (fs::path(tablePath).parent_path() / (tableio::workPrefix() + prefix + baseName(tablePath))).string();
        dbf = stem + ".dbf";
        fpt = stem + ".fpt";
        cdx = stem + ".cdx";
        hold = stem + ".hld";
    }
    ~TempFiles() { release(); }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;
    // Creates the copy's table with a structure, under the hold.
    void create(const std::vector<FieldSpec>& structure) {
        if (holdFd < 0) holdFd = tableio::createWorkFileAt(hold);  // a new prefix: O_EXCL
        if (holdFd < 0)
            throw DbfError(hold, "Cannot create a work file: " + std::string(std::strerror(errno)),
                           "Tidak dapat membuat file kerja: " + std::string(std::strerror(errno)));
        DbfTable::create(dbf, structure);
    }
    void release() {
        if (holdFd < 0) return;
        ownfile::remove(hold);
        ::close(holdFd);
        holdFd = -1;
    }
    void erase() {
        for (const auto* p : {&dbf, &fpt, &cdx}) ownfile::remove(*p);
        release();
    }
};

// Creates the copy with the table's structure, fills it with the kept rows (none
// for a zap) and builds its tags. FALSE (copy erased, message shown) on failure.
bool buildCopy(OBJECT* owner, WorkArea& area, TempFiles& tmp, const std::vector<CdxOrderSpec>& orderDefs,
               bool rows, DBPROCESSBOX* box) {
    DbfTable& src = area.table();
    tmp.erase();
    try {
        area.flush();
        tmp.create(src.structure());
        {
            auto dst = DbfTable::open(tmp.dbf, {OpenMode::Exclusive, false});
            if (dst->fieldCount() != src.fieldCount()) throw DbfError(tmp.dbf, "structure differs", "struktur berbeda");
            if (rows) {
                const RowFilter filter(src);
                const uint32_t n = src.recordCount();
                const uint32_t step = std::max<uint32_t>(1, INDEXPROGRESSSTEP(n));
                std::vector<uint8_t> in(static_cast<size_t>(src.recordLength()));
                std::vector<uint8_t> out(dst->blankRecord());
                for (uint32_t r = 1; r <= n; ++r) {
                    if (box != nullptr && (r % step == 0 || r == n)) {
                        DBPROCESSEVENTS();
                        box->INFO2().CAPTION("#Rec: " + std::to_string(r) + "/" + std::to_string(n));
                        box->PROGRESSBAR().POSITION(static_cast<int>(uint64_t(r) * 100 / n));
                    }
                    src.readRecordAhead(r, in.data());
                    if (!filter.keep(in.data())) continue;
                    out[0] = ' ';
                    for (int i = 0; i < src.fieldCount(); ++i) {
                        const DbfField& sf = src.fields()[static_cast<size_t>(i)];
                        const DbfField& df = dst->fields()[static_cast<size_t>(i)];
                        if (sf.type == 'M') {
                            const uint32_t block = fieldcodec::memoBlock(in.data() + sf.offset, sf.length);
                            const uint32_t nb = block == 0 ? 0 : dst->writeMemo(0, src.readMemo(block));
                            fieldcodec::putMemoBlock(out.data() + df.offset, df.length, nb);
                        } else {
                            std::memcpy(out.data() + df.offset, in.data() + sf.offset,
                                        static_cast<size_t>(std::min(sf.length, df.length)));
                        }
                    }
                    dst->appendRecord(out.data(), false);
                }
            }
            if (fault("rows")) throw DbfError(tmp.dbf, "copy stopped", "penyalinan berhenti");
            if (!orderDefs.empty()) {
                CdxIndex::createFile(*dst, tmp.cdx, orderDefs);
                dst->setStructuralIndex(true);
            }
            dst->commit(true);
            dst->close();
        }
        return true;
    } catch (const std::exception& e) {
        tmp.erase();
        BOXERROR(owner, "[VOPackDB] " + FAILURETEXT(e));
        return false;
    }
}

// Opens the table again under its alias, exclusively, with its index file.
bool reopen(OBJECT* owner, const std::string& tablePath, const std::string& alias) {
    try {
        WorkArea& a = WorkAreas::global().open(tablePath, alias, {OpenMode::Exclusive, false});
        cdx_open_structural(a);
        return true;
    } catch (const std::exception& e) {
        BOXERROR(owner, FAILURETEXT(e));
        return false;
    }
}

bool renameOrEnd(OBJECT* owner, const std::string& from, const std::string& to) {
    if (!VOFRENAMEEX(owner, from, to, 50)) VOQUIT();
    return true;
}

// Up to 80,000 records: the rows the copy method would drop get the delete flag,
// then the engine packs (its open index files are rebuilt).
bool enginePack(OBJECT* owner, WorkArea& area) {
    try {
        cdx_open_structural(area);
        DbfTable& t = area.table();
        const RowFilter filter(t);
        const uint32_t n = area.lastRec();
        std::vector<uint8_t> buf(static_cast<size_t>(t.recordLength()));
        std::vector<uint32_t> drop;
        area.flush();
        for (uint32_t r = 1; r <= n; ++r) {
            t.readRecordAhead(r, buf.data());
            if (buf[0] != '*' && !filter.keep(buf.data())) drop.push_back(r);
        }
        for (uint32_t r : drop) {
            area.goTo(r);
            area.deleteRecord();
        }
        area.pack();
        return true;
    } catch (const std::exception& e) {
        BOXERROR(owner, "[VOPackDB] " + FAILURETEXT(e));
        return false;
    }
}

bool needExclusive(OBJECT* owner, WorkArea* area, const char* fn) {
    if (area == nullptr) {
        BOXERROR(owner, std::string("[") + fn + "] No table selected !");
        return false;
    }
    if (area->table().shared()) {
        BOXERROR(owner, std::string("[") + fn + "] " + area->alias() +
                            (kv::english() ? " must be opened exclusively !" : " harus dibuka secara eksklusif !"));
        return false;
    }
    return true;
}

// Replaces the table's files by the copy's. The old table is kept as `bak` when
// given. FALSE when the table could not be replaced (it stays as it was).
bool replaceFiles(OBJECT* owner, const std::string& table, const TempFiles& tmp, const std::string& bak) {
    const std::string fpt = companion(table, "FPT");
    const std::string cdx = companion(table, "CDX");
    if (!bak.empty()) {
        if (VOFILE(bak) && !VOFERASEEX(owner, bak, 50)) VOQUIT();
        // The kept copy is a copy, not a second name of the table: a pack stopped before
        // the new table takes the name must leave a table of one link, which the next
        // opening takes as it is (the gate refuses to write a file of two).
        if (!ownfile::copy_file(table, bak)) {
            BOXERROR(owner, "[VOPackDB] " + bak + " : " + OWNFILEFAILTEXT(bak, errno, std::strerror(errno)));
            return false;
        }
    }
    if (fault("replace")) {
        // The kept copy goes again: the table is left as it was.
        if (!bak.empty()) ownfile::remove(bak);
        return false;
    }
    // One step: the table path holds the old table up to here, the new one after.
    renameOrEnd(owner, tmp.dbf, table);
    if (VOFILE(tmp.fpt)) {
        if (!VOFRENAMEEX(owner, tmp.fpt, fpt, 50)) {
            // The new table cannot live with the old memo: the old table goes back.
            if (!bak.empty()) renameOrEnd(owner, bak, table);
            VOQUIT();
        }
    }
    if (VOFILE(tmp.cdx)) {
        renameOrEnd(owner, tmp.cdx, cdx);
    } else if (VOFILE(cdx)) {
        // An index of the old rows must not stand beside the new table.
        if (!VOFERASEEX(owner, cdx, 50)) VOQUIT();
    }
    return true;
}

bool copyMethod(OBJECT* owner, WorkArea& area, bool zap) {
    const std::string table = area.table().path();
    const std::string alias = area.alias();
    const std::string base = baseName(table);
    TempFiles tmp(table, zap ? "TmpZap_" : "TmpPack_");
    const std::vector<CdxOrderSpec> orderDefs = tagsFor(area, base);

    std::unique_ptr<DBPROCESSBOX> box;
    if (!zap) {
        box = DBPROCESSBOXCREATE(owner);
        box->INFO1().CAPTION("Pack Table: " + table);
        box->SHOW();
    }
    bool ok = buildCopy(owner, area, tmp, orderDefs, !zap, box.get());
    if (!ok) {
        if (box) box->ENDDIALOG();
        return false;
    }
    WorkAreas::global().close(alias);

    if (fault("stamp") || !VOCOPYMARKHEADER(owner, table, tmp.dbf)) {
        ok = false;
    } else {
        ok = replaceFiles(owner, table, tmp, zap ? std::string() : companion(table, "BAK"));
    }
    if (!ok) tmp.erase();
    tmp.release();
    if (!reopen(owner, table, alias)) ok = false;
    if (box) box->ENDDIALOG();
    return ok;
}

}  // namespace

void DBPACKFAULTSET(std::function<bool(const std::string& step)> f) { faultFn() = std::move(f); }

bool VOPACKDB(OBJECT* owner) {
    WorkArea* area = WorkAreas::global().current();
    if (!needExclusive(owner, area, "VOPackDB")) return false;
    if (area->lastRec() <= DBPACKCOPYLIMIT) return enginePack(owner, *area);
    return copyMethod(owner, *area, false);
}

bool VOZAPDB(OBJECT* owner) {
    WorkArea* area = WorkAreas::global().current();
    if (!needExclusive(owner, area, "VOZapDB")) return false;
    const std::string table = area->table().path();
    bool ok = false;
    if (area->lastRec() <= DBPACKCOPYLIMIT) {
        try {
            cdx_open_structural(*area);
            area->zap();
            ok = true;
        } catch (const std::exception& e) {
            BOXERROR(owner, "[VOZapDB] " + FAILURETEXT(e));
        }
    } else {
        ok = copyMethod(owner, *area, true);
    }
    if (ok) {
        for (const char* ext : {"BAK", "B01", "B02", "B03", "B04", "B05"}) {
            const std::string f = companion(table, ext);
            if (VOFILE(f) && !VOFERASEEX(owner, f, 50)) VOQUIT();
        }
    }
    return ok;
}
