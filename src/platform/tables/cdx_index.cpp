#include "platform/tables/cdx_index.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/tables/dbf_error.h"
#include "platform/tables/posix_io.h"
#include "platform/tables/workfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <map>
#include <mutex>
#include <thread>
#include <chrono>
#include <condition_variable>

namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::map<const DbfTable*, std::vector<std::shared_ptr<CdxIndex>>>& registry() {
    static std::map<const DbfTable*, std::vector<std::shared_ptr<CdxIndex>>> r;
    return r;
}

CdxFile::Mode modeFor(const DbfTable& t) {
    if (t.readOnly()) return CdxFile::Mode::ReadOnly;
    return t.shared() ? CdxFile::Mode::Shared : CdxFile::Mode::Exclusive;
}

CdxKeyType keyTypeOf(ExprType t) {
    switch (t) {
        case ExprType::Numeric: return CdxKeyType::Numeric;
        case ExprType::Date: return CdxKeyType::Date;
        case ExprType::Logical: return CdxKeyType::Logical;
        default: return CdxKeyType::Character;
    }
}

// An existing file of that name in its folder, matched without regard to case.
std::string findNoCase(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0) return path;
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string want = rt::ascii_upper(slash == std::string::npos ? path : path.substr(slash + 1));
    std::vector<std::string> names;
    ownfile::list(dir, names);
    for (const std::string& n : names)
        if (rt::ascii_upper(n) == want) return (slash == std::string::npos ? std::string() : dir + "/") + n;
    return {};
}

void encodeKey(const CompiledExpr& expr, CdxKeyType type, const ExprRecord& r, int keyLength, std::string& key) {
    switch (type) {
        case CdxKeyType::Character: {
            std::string_view v = expr.evalKeyChars(r);
            key.assign(v.substr(0, static_cast<size_t>(keyLength)));
            key.resize(static_cast<size_t>(keyLength), ' ');
            break;
        }
        case CdxKeyType::Numeric:
            key.resize(8);
            cdx_num_key(expr.evalNumber(r), key.data());
            break;
        case CdxKeyType::Date: key = cdx_date_key(expr.evalDate(r)); break;
        case CdxKeyType::Logical: key = cdx_logical_key(expr.evalLogical(r)); break;
    }
}

// The same, written straight into a key slot of keyLength bytes.
void encodeKeyInto(const CompiledExpr& expr, CdxKeyType type, const ExprRecord& r, int keyLength, char* out) {
    const size_t L = static_cast<size_t>(keyLength);
    switch (type) {
        case CdxKeyType::Character: {
            std::string_view v = expr.evalKeyChars(r);
            const size_t n = std::min(v.size(), L);
            std::memcpy(out, v.data(), n);
            if (n < L) std::memset(out + n, ' ', L - n);
            break;
        }
        case CdxKeyType::Numeric: cdx_num_key(expr.evalNumber(r), out); break;
        case CdxKeyType::Date: {
            const int32_t jd = expr.evalDate(r);
            cdx_num_key(jd > 0 ? static_cast<double>(jd) : 0.0, out);
            break;
        }
        case CdxKeyType::Logical: out[0] = expr.evalLogical(r) ? 'T' : 'F'; break;
    }
}

}  // namespace

std::string CdxIndex::structuralPath(const std::string& tablePath) {
    const size_t sep = tablePath.find_last_of("/\\");
    const size_t dot = tablePath.find_last_of('.');
    const std::string base = (dot != std::string::npos && (sep == std::string::npos || dot > sep))
                                 ? tablePath.substr(0, dot)
                                 : tablePath;
    return base + ".CDX";
}

void CdxIndex::purgeClosed() {
    auto& reg = registry();
    for (auto it = reg.begin(); it != reg.end();) {
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), [](const auto& p) { return p->closed_; }), v.end());
        it = v.empty() ? reg.erase(it) : std::next(it);
    }
}

std::shared_ptr<CdxIndex> CdxIndex::attach(DbfTable& table, const std::string& path, bool create) {
    CdxLockWait wait;  // what this opening waits for other workstations' locks, in all
    std::shared_ptr<CdxIndex> ix(new CdxIndex(table));
    const std::string existing = findNoCase(path);
    if (existing.empty()) {
        if (!create) throw CdxError("index file " + path + " not found");
        ix->file_ = CdxFile::create(path,
                                    modeFor(table) == CdxFile::Mode::Shared ? CdxFile::Mode::Shared
                                                                            : CdxFile::Mode::Exclusive,
                                    table.generation());
        // The flag also moves the table's lock bytes: changed only while nobody
        // shares the table, or other opens would lock elsewhere.
        if (CdxIndex::structuralPath(table.path()) == path && !table.hasStructuralIndex() && !table.readOnly() &&
            !table.shared()) {
            try {
                table.setStructuralIndex(true);
            } catch (const DbfError&) {
                // locks held: the flag is set by the next exclusive open that builds
            }
        }
    } else {
        ix->file_ = CdxFile::open(existing, modeFor(table));
    }
    ix->path_ = ix->file_->path();
    ix->schema_ = std::make_unique<DbfExprSchema>(table);
    const bool stale = ix->file_->tableStamp() != table.generation();
    if (stale || ix->file_->interrupted()) {
        const std::string why = stale ? "the index was built for another state of the table file (a pack, zap or "
                                        "create stopped before the index was rebuilt)"
                                      : "a program stopped in the middle of changing the index";
        if (!table.shared() && !table.readOnly()) {
            try {
                ix->rebuild();
            } catch (const std::exception& e) {
                // A disk that will not take the new file is said as such; the old file
                // stays as it was. (The gate's own refusal of the work file comes with
                // its errno as it left it.)
                const auto* gate = dynamic_cast<const DbfError*>(&e);
                const int err = gate != nullptr && gate->gateRefusal() ? errno : cdx_build_errno(e, errno);
                if (ownfile::why(err) == ownfile::Why::FULL || ownfile::why(err) == ownfile::Why::READ_ONLY)
                    throw CdxBuildFailed(ix->path_, err);
                throw;
            }
            ix->repairReason_ = why;
        } else if (stale) {
            throw CdxDamaged(ix->path_, "", why);
        }
    }
    ix->installRepair();
    if (ix->file_->interrupted() && table.shared()) {
        // Another workstation has the table: the file is built again in place, under
        // its own write lock, while the others wait for it.
        if (ix->repairInPlace())
            ix->repairReason_ = "a program stopped in the middle of changing the index";
        else if (ix->file_->interrupted())
            // Not now (no room, held elsewhere, no right to write): nothing is read
            // through it, and the refusal says why. The file stays as it is.
            throw CdxRefused(ix->path_, true, ix->file_->repairFailure());
    }
    ix->compileAll();
    table.addHooks(ix.get());
    std::lock_guard<std::mutex> g(registryMutex());
    purgeClosed();
    registry()[&table].push_back(ix);
    return ix;
}

std::vector<std::shared_ptr<CdxIndex>> CdxIndex::of(const DbfTable& table) {
    std::lock_guard<std::mutex> g(registryMutex());
    purgeClosed();
    std::vector<std::shared_ptr<CdxIndex>> r;
    auto it = registry().find(&table);
    if (it != registry().end())
        for (auto& p : it->second)
            if (!p->closed_) r.push_back(p);
    return r;
}

CdxIndex::~CdxIndex() {
    if (!closed_) table_.removeHooks(this);
}

CdxFile& CdxIndex::file() {
    if (!file_) throw CdxError("index " + path_ + " is closed with its table");
    return *file_;
}

void CdxIndex::closing() {
    closed_ = true;
    compiled_.clear();
    file_.reset();  // the table is closing: nothing is kept open behind it
}

void CdxIndex::flush(bool durable) {
    if (closed_) return;
    if (durable) {
        // Once a caller asks for durable commits, the change mark is ordered
        // against the pages on disk from then on.
        file_->setDurable(true);
        file_->sync();
    } else {
        file_->settle();
    }
}

CdxIndex::Compiled& CdxIndex::compiled(CdxTag* tag) {
    // A tag that is gone (the file changed between two looks at its directory) is the
    // index not matching what this open read of it a moment ago.
    if (!tag) throw CdxDamaged(path(), "", "a tag of the index is gone");
    for (auto& c : compiled_)
        if (c.tag == tag) return c;
    Compiled c;
    c.tag = tag;
    try {
        c.key = std::make_unique<CompiledExpr>(CompiledExpr::compile(tag->keyExpr(), *schema_));
        if (!tag->forExpr().empty())
            c.cond = std::make_unique<CompiledExpr>(CompiledExpr::compileCondition(tag->forExpr(), *schema_));
    } catch (const ExprError& e) {
        throw CdxError("index " + path() + ", tag " + tag->name() + ": " + e.what());
    }
    const CdxKeyType t = keyTypeOf(c.key->type());
    if (c.key->keyLength() != tag->keyLength())
        throw CdxDamaged(path(), tag->name(),
                         "the key expression gives keys of " + std::to_string(c.key->keyLength()) +
                             " bytes, the tag holds " + std::to_string(tag->keyLength()));
    tag->setKeyType(t);
    compiled_.push_back(std::move(c));
    return compiled_.back();
}

void CdxIndex::compileAll() {
    compiled_.clear();
    CdxFile::ReadScope rs(*file_);  // one look at the directory for the whole list
    for (size_t i = 0; i < file_->tagCount(); ++i) compiled(file_->tag(i));
    tagsKnown_ = file_->tagNames();
}

bool CdxIndex::keyOf(CdxTag* tag, uint32_t recno, const uint8_t* record, std::string& key) {
    Compiled& c = compiled(tag);
    const ExprRecord r{reinterpret_cast<const char*>(record), recno};
    if (c.cond && !c.cond->matches(r)) return false;
    encodeKey(*c.key, tag->keyType(), r, tag->keyLength(), key);
    return true;
}

void CdxIndex::beginChange(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    if (closed_ || changeOpen_) return;
    file_->beginChange();  // the write lock: refused when a writer died mid-change
    for (const std::string& name : tagsKnown_)
        if (!file_->tag(name)) {
            // A tag this open keeps current is no longer in the file: it was changed
            // under this open (nothing of the program removes a tag of a shared index).
            file_->endChange(true);
            throw CdxDamaged(path(), name, "the tag is gone from the index");
        }
    if (before && after) {
        // A write that changes no key of any tag leaves the index alone.
        bool differs = false;
        try {
            std::string oldKey, newKey;
            for (size_t i = 0; i < file_->tagCount() && !differs; ++i) {
                CdxTag* t = file_->tag(i);
                const bool inNew = keyOf(t, recno, after, newKey);
                const bool inOld = keyOf(t, recno, before, oldKey);
                differs = inOld != inNew || (inOld && oldKey != newKey);
            }
        } catch (...) {
            file_->endChange(true);
            throw;
        }
        if (!differs) {
            file_->endChange(true);
            return;
        }
    } else if (after && !takesAnyKey(after)) {
        // An append no tag takes (its FOR conditions leave it out) writes no page.
        file_->endChange(true);
        return;
    }
    file_->markChange();
    changeOpen_ = true;
}

// Whether some tag would hold a key for a record about to be appended (its
// number not known yet). A FOR condition that reads the record number
// answers yes: it cannot be told here.
bool CdxIndex::takesAnyKey(const uint8_t* record) {
    std::string key;
    try {
        for (size_t i = 0; i < file_->tagCount(); ++i) {
            CdxTag* t = file_->tag(i);
            if (t->forExpr().empty() || rt::ascii_upper(t->forExpr()).find("RECNO") != std::string::npos) return true;
            if (keyOf(t, 0, record, key)) return true;
        }
    } catch (...) {
        file_->endChange(true);
        throw;
    }
    return false;
}

void CdxIndex::beginBatch() {
    if (!closed_) file_->beginBatch();
}

void CdxIndex::endBatch(bool failed) {
    if (!closed_) file_->endBatch(failed);
}

void CdxIndex::endBatchHeld(std::vector<tableio::SyncItem>& items) {
    if (!closed_) file_->endBatchHeld(items);
}

void CdxIndex::finishHeld(const std::vector<tableio::SyncItem>& items) {
    if (!closed_) file_->finishHeld(items);
}

void CdxIndex::markAhead(std::vector<tableio::SyncItem>& items) {
    if (!closed_) file_->markAhead(items);
}

void CdxIndex::markedAhead(const std::vector<tableio::SyncItem>& items) {
    if (!closed_) file_->markedAhead(items);
}

void CdxIndex::endChange(bool inStep) {
    if (!changeOpen_) return;
    changeOpen_ = false;
    if (!closed_) file_->endChange(inStep);
}

void CdxIndex::recordAppended(uint32_t recno, const uint8_t* record) {
    if (closed_) return;
    CdxFile::WriteScope ws(*file_);
    std::string key;
    for (size_t i = 0; i < file_->tagCount(); ++i) {
        CdxTag* t = file_->tag(i);
        if (keyOf(t, recno, record, key)) t->insert(key, recno);
    }
}

void CdxIndex::recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    if (closed_) return;
    if (!changeOpen_ && before) return;  // beginChange found no key changed
    CdxFile::WriteScope ws(*file_);
    std::string oldKey, newKey;
    for (size_t i = 0; i < file_->tagCount(); ++i) {
        CdxTag* t = file_->tag(i);
        const bool inNew = keyOf(t, recno, after, newKey);
        if (before) {
            const bool inOld = keyOf(t, recno, before, oldKey);
            if (inOld == inNew && (!inOld || oldKey == newKey)) continue;
            if (inOld && !t->remove(oldKey, recno) && !t->unique())
                throw CdxDamaged(path(), t->name(), "no entry for record " + std::to_string(recno));
        } else {
            // The old image is unknown: look the record up by number.
            for (const CdxEntry& e : t->entries())
                if (e.recno == recno) {
                    t->remove(e.key, recno);
                    break;
                }
        }
        if (inNew) t->insert(newKey, recno);
    }
}

namespace {
// The memory an index build gives the keys of all its tags together (each tag at
// least 8 MiB, or all of it when it is less): the keys beyond it go through the work
// file.
std::atomic<size_t> g_buildMemory{size_t(96) << 20};
// The threads a build gathers and sorts its keys on (0: the processor's, at most 4).
std::atomic<int> g_buildThreads{0};

// A FOR condition's parts joined by .AND. at its top level (none when it has an
// .OR. there, or a bracket or quote left open): each part is one condition of its
// own, so the parts several tags share are told once a record.
std::vector<std::string> and_parts(const std::string& cond) {
    std::vector<std::string> parts;
    int depth = 0;
    char quote = 0;
    size_t from = 0;
    auto word = [&](size_t i, const char* w) {
        const size_t n = std::strlen(w);
        return i + n <= cond.size() && rt::ascii_upper(cond.substr(i, n)) == w;
    };
    auto add = [&](size_t to) {
        size_t a = from, b = to;
        while (a < b && cond[a] == ' ') ++a;
        while (b > a && cond[b - 1] == ' ') --b;
        parts.push_back(cond.substr(a, b - a));
    };
    for (size_t i = 0; i < cond.size(); ++i) {
        const char c = cond[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        else if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') --depth;
        else if (depth == 0 && c == '.' && word(i, ".OR.")) return {};
        else if (depth == 0 && c == '.' && word(i, ".AND.")) {
            add(i);
            i += 4;
            from = i + 1;
        }
    }
    if (quote || depth != 0) return {};
    add(cond.size());
    for (const std::string& p : parts)
        if (p.empty()) return {};
    return parts;
}
}  // namespace

size_t CdxIndex::setBuildMemory(size_t bytes) { return g_buildMemory.exchange(bytes); }

int CdxIndex::setBuildThreads(int threads) { return g_buildThreads.exchange(std::max(0, threads)); }

namespace cdxbuild {

// One build of tags over a table, in its steps: the tags' expressions compiled (the
// parts of FOR conditions that tags share compiled once), the keys of every tag
// gathered in one walk over the table on one or several threads in bounded memory,
// then the tags' pages made and put into the file in the tags' order.
class CdxBuild {
public:
    CdxBuild(CdxFile& file, DbfTable& table, const std::vector<CdxOrderSpec>& orderDefs)
        : path_(file.path()), file_(&file), table_(table), schema_(table), n_(table.recordCount()),
          len_(size_t(table.recordLength())) {
        compileTags(orderDefs);
        chooseThreads();
        makeSorters(g_buildMemory.load());
    }

    // A build whose keys are given record by record (give()) as the table is written,
    // for an index at `path`, by `parts` givers at once; the file is named at writeTags.
    CdxBuild(const std::string& path, const DbfTable& table, const std::vector<CdxOrderSpec>& orderDefs,
             size_t memory, unsigned parts)
        : path_(path), table_(const_cast<DbfTable&>(table)), schema_(table), n_(0),
          len_(size_t(table.recordLength())) {
        compileTags(orderDefs);
        parts = std::max(1u, parts);
        // Each tag's memory shared by the parts, as a build's by its gathering threads.
        threads_ = int(parts);
        makeSorters(memory);
        threads_ = 1;
        const size_t perTag = std::max(std::min(memory, size_t(8) << 20), memory / std::max<size_t>(1, jobs_.size()));
        std::string folder = path_;
        folder = folder.find('/') == std::string::npos ? std::string(".") : folder.substr(0, folder.rfind('/'));
        for (Job& j : jobs_) {
            // Eight-byte keys (numeric, date) kept as words, a stretch of consecutive
            // records with one key as one entry (16 bytes): a quarter of the tag's
            // share in entries, as much again for the sort's room (one for the part's
            // tags), the rest for the merge.
            j.word = j.def.keyLength == 8 &&
                     (j.def.keyType == CdxKeyType::Numeric || j.def.keyType == CdxKeyType::Date);
            if (j.word) {
                j.keys.reset();
                j.words = std::make_unique<CdxWordSorter>(folder);
                j.wordBatch = std::max<size_t>(1024, perTag / parts / (4 * sizeof(CdxWordRun)));
                j.words->setMergeMemory(j.wordBatch * sizeof(CdxWordRun));
            } else {
                // The runs merged in the memory of a batch, whatever their number.
                j.keys->setMergeMemory(j.keys->batchKeys() * (size_t(j.def.keyLength) + sizeof(uint32_t)));
            }
        }
        findPlainFields(table);
        for (unsigned k = 0; k < parts; ++k) {
            auto p = std::make_unique<GivenPart>();
            for (const Job& j : jobs_) {
                p->keys.push_back(*j.key);
                p->lists.emplace_back(j.def.keyLength);
                p->words.emplace_back();
                p->plain.emplace_back();
            }
            for (const auto& c : conds_) p->conds.push_back(*c);
            p->verdict.resize(conds_.size());
            parts_.push_back(std::move(p));
        }
    }

    // A record of the table as written, given by one part: its key added to every tag
    // that takes it.
    void give(unsigned part, uint32_t recno, const uint8_t* data) {
        if (part >= parts_.size()) throw std::out_of_range("no such part of the given keys");
        GivenPart& p = *parts_[part];
        const ExprRecord rec{reinterpret_cast<const char*>(data), recno};
        std::fill(p.verdict.begin(), p.verdict.end(), -1);
        for (size_t t = 0; t < jobs_.size(); ++t) {
            Job& j = jobs_[t];
            if (!takes(j, p.conds, p.verdict, rec)) continue;
            if (j.word) {
                uint64_t w;
                if (j.plainAt < 0 || !plainWord(data + j.plainAt, j.plainLength, p.plain[t], w)) {
                    char k[8];
                    encodeKeyInto(p.keys[t], j.def.keyType, rec, 8, k);
                    w = cdx_key_word(k);
                }
                CdxWordList& l = p.words[t];
                if (l.size() >= j.wordBatch) j.words->spill(l, p.wordScratch);
                l.add(w, recno);
            } else {
                CdxKeyList& l = p.lists[t];
                if (l.size() >= j.keys->batchKeys()) j.keys->spill(l, &p.scratch);
                encodeKeyInto(p.keys[t], j.def.keyType, rec, j.def.keyLength, l.add(recno));
            }
        }
        ++p.given;
    }
    // Records first .. first+count-1 of the table, one after the other in `data`, given
    // by one part: each tag's keys of the block taken in turn, a whole-number field's
    // straight from its digits.
    void giveBlock(unsigned part, uint32_t first, const uint8_t* data, size_t count) {
        if (part >= parts_.size()) throw std::out_of_range("no such part of the given keys");
        if (!conds_.empty()) {  // the conditions' verdicts are shared by the tags a record at a time
            for (size_t k = 0; k < count; ++k) give(part, first + uint32_t(k), data + k * len_);
            return;
        }
        GivenPart& p = *parts_[part];
        for (size_t t = 0; t < jobs_.size(); ++t) {
            Job& j = jobs_[t];
            const uint8_t* rec = data;
            if (j.word) {
                CdxWordList& l = p.words[t];
                PlainSeen& seen = p.plain[t];
                for (size_t k = 0; k < count; ++k, rec += len_) {
                    const uint32_t recno = first + uint32_t(k);
                    uint64_t w;
                    if (j.plainAt < 0 || !plainWord(rec + j.plainAt, j.plainLength, seen, w)) {
                        char key[8];
                        encodeKeyInto(p.keys[t], j.def.keyType, ExprRecord{reinterpret_cast<const char*>(rec), recno},
                                      8, key);
                        w = cdx_key_word(key);
                    }
                    if (l.size() >= j.wordBatch) j.words->spill(l, p.wordScratch);
                    l.add(w, recno);
                }
            } else {
                CdxKeyList& l = p.lists[t];
                for (size_t k = 0; k < count; ++k, rec += len_) {
                    const uint32_t recno = first + uint32_t(k);
                    if (l.size() >= j.keys->batchKeys()) j.keys->spill(l, &p.scratch);
                    encodeKeyInto(p.keys[t], j.def.keyType, ExprRecord{reinterpret_cast<const char*>(rec), recno},
                                  j.def.keyLength, l.add(recno));
                }
            }
        }
        p.given += count;
    }
    uint64_t given() const {
        uint64_t n = 0;
        for (const auto& p : parts_) n += p->given;
        return n + givenKept_;
    }
    unsigned parts() const { return unsigned(parts_.size()); }

    // The given keys' tags written into the file: as many threads as a build of the
    // table gathering its keys would take.
    void writeGiven(CdxFile& file) {
        file_ = &file;
        const uint64_t records = given();
        // What every part holds kept in memory as the last runs.
        for (auto& p : parts_)
            for (size_t t = 0; t < jobs_.size(); ++t) {
                if (jobs_[t].word)
                    jobs_[t].words->keep(p->words[t], p->wordScratch);
                else
                    jobs_[t].keys->keep(p->lists[t], &p->scratch);
            }
        parts_.clear();
        givenKept_ = records;
        threads_ = g_buildThreads.load();
        if (threads_ == 0) {
            threads_ = int(DbfTable::scanThreads());
            if (records * std::max<size_t>(1, jobs_.size()) < 400000) threads_ = 1;
        }
        threads_ = std::max(1, std::min(threads_, int(jobs_.size())));
        writeTags({});
    }

    // The keys of every tag gathered; progress(done, n) for each `step` records.
    void gatherKeys(const CdxProgress& progress, uint32_t step) {
        if (threads_ > 1 && progress && step) {
            gatherFollowed(progress, step);
        } else {
            std::vector<std::thread> helpers;
            for (int t = 1; t < threads_; ++t) helpers.emplace_back([&] { gather(progress, step); });
            gather(progress, step);
            for (std::thread& h : helpers) h.join();
        }
        if (failure_) std::rethrow_exception(failure_);
    }

    // The tags written into the file, in their order.
    void writeTags(const CdxTagStart& tagStart) {
        if (threads_ == 1)
            writeTagsHere(tagStart);
        else
            writeTagsOnThreads(tagStart);
    }

private:
    struct Job {
        CdxTagDef def;
        std::unique_ptr<CompiledExpr> key;
        std::vector<size_t> parts;  // the conditions (conds_) all true for a record the tag takes
        std::unique_ptr<CdxKeySorter> keys;
        // Keys given: the key is a whole-number field of the table (its place and
        // width), read straight from its digits when it holds nothing else.
        int plainAt = -1, plainLength = 0;
        // Keys given as words (eight-byte keys), at most wordBatch entries a part holds.
        bool word = false;
        std::unique_ptr<CdxWordSorter> words;
        size_t wordBatch = 0;
    };

    // The field of a whole-number key as the part last read it, and its word.
    struct PlainSeen {
        char digits[16];
        uint64_t word = 0;
        bool known = false;
    };

    // One giver of keys: its own copies of the expressions, its lists per tag.
    struct GivenPart {
        std::vector<CompiledExpr> keys, conds;
        std::vector<signed char> verdict;
        std::vector<CdxKeyList> lists;
        std::vector<CdxWordList> words;
        std::vector<PlainSeen> plain;
        CdxSortScratch scratch;
        CdxWordRuns wordScratch;
        uint64_t given = 0;
    };

    // The tags whose key is a field N of no decimals and at most 15 digits, in a table
    // without null flags: its value is the number its digits say when they are all it
    // holds besides leading blanks (zero when it is blank).
    void findPlainFields(const DbfTable& table) {
        for (const DbfField& f : table.fields())
            if (f.type == '0') return;
        for (Job& j : jobs_) {
            std::string name = j.def.keyExpr;
            while (!name.empty() && name.back() == ' ') name.pop_back();
            while (!name.empty() && name.front() == ' ') name.erase(name.begin());
            name = rt::ascii_upper(name);
            for (const DbfField& f : table.fields())
                if (f.name == name && f.type == 'N' && f.decimals == 0 && f.length <= 15 &&
                    j.def.keyType == CdxKeyType::Numeric) {
                    j.plainAt = f.offset;
                    j.plainLength = f.length;
                }
        }
    }
    // Whether a field of at most 16 bytes holds what `seen` does (two loads a side,
    // overlapping, never beyond the field).
    static bool same_digits(const char* seen, const uint8_t* p, size_t n) {
        uint64_t a, b, c, d;
        if (n >= 8) {
            std::memcpy(&a, seen, 8);
            std::memcpy(&b, p, 8);
            std::memcpy(&c, seen + n - 8, 8);
            std::memcpy(&d, p + n - 8, 8);
            return a == b && c == d;
        }
        uint32_t e, f, g, h;
        if (n >= 4) {
            std::memcpy(&e, seen, 4);
            std::memcpy(&f, p, 4);
            std::memcpy(&g, seen + n - 4, 4);
            std::memcpy(&h, p + n - 4, 4);
            return e == f && g == h;
        }
        for (size_t i = 0; i < n; ++i)
            if (uint8_t(seen[i]) != p[i]) return false;
        return true;
    }

    // The word of a field of leading blanks and digits, or of blanks only (zero); false
    // for anything else. A field as the one before it takes its word again.
    static bool plainWord(const uint8_t* p, int length, PlainSeen& seen, uint64_t& word) {
        if (seen.known && same_digits(seen.digits, p, size_t(length))) {
            word = seen.word;
            return true;
        }
        int i = 0;
        while (i < length && p[i] == ' ') ++i;
        uint64_t v = 0;
        for (; i < length; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            v = v * 10 + uint64_t(p[i] - '0');
        }
        // The key of a number not below zero: its bits with the sign bit set.
        const double d = double(v);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        word = bits | 0x8000000000000000ULL;
        std::memcpy(seen.digits, p, size_t(length));
        seen.word = word;
        seen.known = true;
        return true;
    }

    // 1. Each tag's key and FOR condition compiled; the FOR condition split into its
    // parts joined by .AND., each distinct part kept once (by its text).
    void compileTags(const std::vector<CdxOrderSpec>& orderDefs) {
        const DbfExprSchema& schema = schema_;
        for (const CdxOrderSpec& s : orderDefs) {
            Job j;
            try {
                j.key = std::make_unique<CompiledExpr>(CompiledExpr::compile(s.key, schema));
                if (!s.forCond.empty()) j.parts = compileCondition(s.forCond, schema);
            } catch (const ExprError& e) {
                throw CdxError("index " + path_ + ", tag " + s.tag + ": " + e.what());
            }
            j.def.name = s.tag;
            j.def.keyExpr = s.key;
            j.def.forExpr = s.forCond;
            j.def.keyType = keyTypeOf(j.key->type());
            j.def.keyLength = j.key->keyLength();
            j.def.descending = s.descending;
            j.def.unique = s.unique;
            if (j.def.keyLength < 1 || j.def.keyLength > kCdxMaxKeyLength)
                throw CdxError("index " + path_ + ", tag " + s.tag + ": key length " +
                               std::to_string(j.def.keyLength) + " outside 1..240");
            jobs_.push_back(std::move(j));
        }
    }

    // A FOR condition's parts as indexes into conds_ (new parts compiled and added).
    std::vector<size_t> compileCondition(const std::string& cond, const DbfExprSchema& schema) {
        // The whole condition compiled first, so a faulty one is refused as before.
        CompiledExpr whole = CompiledExpr::compileCondition(cond, schema);
        std::vector<std::string> parts = and_parts(cond);
        std::vector<std::unique_ptr<CompiledExpr>> compiled;
        for (const std::string& p : parts) {
            compiled.push_back(CompiledExpr::tryCompile(p, schema));
            if (!compiled.back() || compiled.back()->type() != ExprType::Logical) {
                parts.clear();
                break;
            }
        }
        if (parts.empty()) {
            parts = {cond};
            compiled.clear();
            compiled.push_back(std::make_unique<CompiledExpr>(std::move(whole)));
        }
        std::vector<size_t> out;
        for (size_t k = 0; k < parts.size(); ++k) {
            auto at = std::find(condTexts_.begin(), condTexts_.end(), parts[k]);
            if (at == condTexts_.end()) {
                condTexts_.push_back(parts[k]);
                conds_.push_back(std::move(compiled[k]));
                at = condTexts_.end() - 1;
            }
            const size_t c = size_t(at - condTexts_.begin());
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        }
        return out;
    }

    // 2. The threads: several for a large table open exclusively (a shared one may
    // grow under the build), as many as the processors this process may use (at most
    // four); the records handed out in pieces of consecutive records.
    void chooseThreads() {
        threads_ = g_buildThreads.load();
        if (threads_ == 0) {
            threads_ = int(DbfTable::scanThreads());
            if (uint64_t(n_) * std::max<size_t>(1, jobs_.size()) < 400000) threads_ = 1;
        }
        if (table_.shared() || n_ < 2) threads_ = 1;
        threads_ = int(std::min<uint32_t>(uint32_t(threads_), std::max<uint32_t>(1, n_)));
        piece_ = threads_ == 1 ? std::max<uint32_t>(n_, 1)
                               : std::clamp<uint32_t>(n_ / uint32_t(threads_ * 8), 64, 16384);
    }

    // 3. Each tag's keys in bounded memory: beyond its share they are sorted in runs
    // on a work file beside the index and merged when the tag is written. Each thread
    // gathers into lists of its own of a part of the tag's share.
    void makeSorters(size_t memory) {
        const size_t perTag = std::max(std::min(memory, size_t(8) << 20), memory / std::max<size_t>(1, jobs_.size()));
        std::string folder = path_;
        folder = folder.find('/') == std::string::npos ? std::string(".") : folder.substr(0, folder.rfind('/'));
        for (Job& j : jobs_)
            j.keys = std::make_unique<CdxKeySorter>(j.def.keyLength,
                                                    CdxKeySorter::batchFor(j.def.keyLength, perTag / size_t(threads_)),
                                                    folder);
    }

    // 4. One gathering thread: pieces of records read straight from the file, each
    // record's shared conditions told once, its key added to every tag that takes it;
    // what is left sorted on this thread and kept in memory. A failure stops every
    // thread and is kept for gatherKeys to throw.
    void gather(const CdxProgress& progress, uint32_t step) {
        struct Done {
            std::atomic<int>& count;
            ~Done() { ++count; }
        } done{gatherersDone_};
        try {
            std::vector<CompiledExpr> myKeys, myConds;
            for (const Job& j : jobs_) myKeys.push_back(*j.key);
            for (const auto& c : conds_) myConds.push_back(*c);
            std::vector<CdxKeyList> lists;
            for (const Job& j : jobs_) {
                lists.emplace_back(j.def.keyLength);
                // Room for all it may hold (taken as it is written to, never moved by growing).
                lists.back().reserve(std::min<size_t>(j.keys->batchKeys(), size_t(n_) / size_t(threads_) + piece_));
            }
            std::vector<signed char> verdict(myConds.size());
            CdxSortScratch scratch;
            for (;;) {
                const uint32_t first = nextPiece_.fetch_add(piece_);
                if (first > n_ || stop_.load(std::memory_order_relaxed)) break;
                const uint32_t last = uint32_t(std::min<uint64_t>(n_, uint64_t(first) + piece_ - 1));
                table_.scanRecords(first, last, [&](uint32_t from, const uint8_t* block, uint32_t count) {
                    for (uint32_t k = 0; k < count; ++k, block += len_) {
                        const uint32_t r = from + k;
                        const ExprRecord rec{reinterpret_cast<const char*>(block), r};
                        std::fill(verdict.begin(), verdict.end(), -1);
                        for (size_t t = 0; t < jobs_.size(); ++t) {
                            if (!takes(jobs_[t], myConds, verdict, rec)) continue;
                            const Job& j = jobs_[t];
                            CdxKeyList& list = lists[t];
                            if (list.size() >= j.keys->batchKeys()) j.keys->spill(list, &scratch);
                            encodeKeyInto(myKeys[t], j.def.keyType, rec, j.def.keyLength, list.add(r));
                        }
                        if (threads_ == 1 && step && progress && r % step == 0) progress(r, n_);
                    }
                    recordsDone_.fetch_add(count, std::memory_order_relaxed);
                    return !stop_.load(std::memory_order_relaxed);
                });
            }
            for (size_t t = 0; t < jobs_.size(); ++t) jobs_[t].keys->keep(lists[t], &scratch);
        } catch (...) {
            fail();
        }
    }

    // Whether a tag takes the record: each of its condition parts true, a part told
    // once a record whatever the number of tags that share it (verdict: -1 not yet).
    static bool takes(const Job& j, std::vector<CompiledExpr>& conds, std::vector<signed char>& verdict,
                      const ExprRecord& rec) {
        for (size_t c : j.parts) {
            if (verdict[c] < 0) verdict[c] = conds[c].matches(rec) ? 1 : 0;
            if (!verdict[c]) return false;
        }
        return true;
    }

    // Every thread gathers; this one follows them for the progress, called for each
    // `step` records done as on one thread.
    void gatherFollowed(const CdxProgress& progress, uint32_t step) {
        std::vector<std::thread> helpers;
        for (int t = 0; t < threads_; ++t) helpers.emplace_back([this] { gather({}, 0); });
        try {
            uint32_t shown = 0;
            for (;;) {
                const bool finished = gatherersDone_.load() == threads_;
                const uint32_t done = recordsDone_.load();
                while (uint64_t(shown) + step <= done) {
                    shown += step;
                    progress(shown, n_);
                }
                if (finished) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (...) {
            stop_ = true;
            for (std::thread& h : helpers) h.join();
            throw;
        }
        for (std::thread& h : helpers) h.join();
    }

    // 5a. One thread: each tag written in turn, its keys' memory given back before the next.
    void writeTagsHere(const CdxTagStart& tagStart) {
        for (size_t t = 0; t < jobs_.size(); ++t) {
            if (tagStart) tagStart(t);
            if (jobs_[t].word)
                file_->buildTag(jobs_[t].def, *jobs_[t].words);
            else
                file_->buildTag(jobs_[t].def, *jobs_[t].keys);
            jobs_[t].keys.reset();
            jobs_[t].words.reset();
        }
    }

    // 5b. Several threads: the tags' pages made on the threads, each tag's apart (the
    // keys merged and the pages encoded), and put into the file in the tags' order on
    // this one as they come: the file is the one a single thread writes.
    void writeTagsOnThreads(const CdxTagStart& tagStart) {
        made_.resize(jobs_.size());
        std::vector<std::thread> helpers;
        for (int t = 0; t < threads_; ++t) helpers.emplace_back([this] { makePages(); });
        try {
            for (size_t t = 0; t < jobs_.size(); ++t) {
                std::unique_ptr<CdxTagPages> pages;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    madeOne_.wait(lock, [&] { return made_[t] || failure_; });
                    if (!made_[t]) break;
                    pages = std::move(made_[t]);
                }
                if (tagStart) tagStart(t);
                file_->addPages(*pages);
            }
        } catch (...) {
            stop_ = true;
            for (std::thread& h : helpers) h.join();
            throw;
        }
        for (std::thread& h : helpers) h.join();
        if (failure_) std::rethrow_exception(failure_);
    }

    // One page-making thread: the next tag not yet taken, until none is left.
    void makePages() {
        try {
            for (;;) {
                const size_t t = nextTag_.fetch_add(1);
                if (t >= jobs_.size() || stop_.load()) break;
                auto pages = jobs_[t].word ? CdxFile::makePages(jobs_[t].def, *jobs_[t].words)
                                           : CdxFile::makePages(jobs_[t].def, *jobs_[t].keys);
                jobs_[t].keys.reset();
                jobs_[t].words.reset();
                std::lock_guard<std::mutex> lock(mutex_);
                made_[t] = std::move(pages);
                madeOne_.notify_all();
            }
        } catch (...) {
            fail();
            madeOne_.notify_all();
        }
    }

    void fail() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        stop_ = true;
    }

    const std::string path_;  // the index's (for messages; its folder takes the work files)
    CdxFile* file_ = nullptr;
    DbfTable& table_;
    DbfExprSchema schema_;  // what the expressions were compiled against
    const uint32_t n_;
    const size_t len_;
    std::vector<Job> jobs_;
    std::vector<std::string> condTexts_;  // the distinct parts of every tag's FOR, by their text
    std::vector<std::unique_ptr<CompiledExpr>> conds_;
    int threads_ = 1;
    uint32_t piece_ = 1;
    std::atomic<uint32_t> nextPiece_{1};
    std::atomic<uint32_t> recordsDone_{0};
    std::atomic<int> gatherersDone_{0};
    std::atomic<bool> stop_{false};
    std::atomic<size_t> nextTag_{0};
    std::mutex mutex_;
    std::condition_variable madeOne_;
    std::vector<std::unique_ptr<CdxTagPages>> made_;
    std::exception_ptr failure_;
    // Keys given as the table is written: the givers (gone once their keys are kept).
    std::vector<std::unique_ptr<GivenPart>> parts_;
    uint64_t givenKept_ = 0;
};

}  // namespace cdxbuild

using cdxbuild::CdxBuild;

struct CdxGivenKeys::Impl {
    CdxBuild build;
    std::string path;
};

CdxGivenKeys::CdxGivenKeys(const DbfTable& table, const std::string& indexPath,
                           const std::vector<CdxOrderSpec>& orderDefs, size_t memory, unsigned parts)
    : impl_(new Impl{CdxBuild(indexPath, table, orderDefs, memory, parts), indexPath}) {}

CdxGivenKeys::~CdxGivenKeys() = default;

void CdxGivenKeys::add(uint32_t recno, const uint8_t* record) { impl_->build.give(0, recno, record); }

void CdxGivenKeys::add(unsigned part, uint32_t recno, const uint8_t* record) {
    impl_->build.give(part, recno, record);
}

unsigned CdxGivenKeys::parts() const { return impl_->build.parts(); }

void CdxGivenKeys::add(unsigned part, uint32_t first, const uint8_t* records, size_t count) {
    impl_->build.giveBlock(part, first, records, count);
}

uint64_t CdxGivenKeys::records() const { return impl_->build.given(); }

void CdxIndex::buildInto(CdxFile& file, DbfTable& table, const std::vector<CdxOrderSpec>& orderDefs,
                         const CdxProgress& progress, uint32_t step, const CdxTagStart& tagStart) {
    CdxBuild build(file, table, orderDefs);
    build.gatherKeys(progress, step);
    build.writeTags(tagStart);
}

CdxTag* CdxIndex::createTag(const CdxOrderSpec& orderDef, const CdxProgress& progress, uint32_t step) {
    buildInto(*file_, table_, {orderDef}, progress, step);
    CdxTag* t = file().tag(orderDef.tag);
    compiled_.erase(std::remove_if(compiled_.begin(), compiled_.end(), [&](const Compiled& c) { return c.tag == t; }),
                    compiled_.end());
    compiled(t);
    tagsKnown_ = file().tagNames();
    return t;
}

bool CdxIndex::deleteTag(std::string_view name) {
    CdxTag* t = file().tag(name);
    if (!t) return false;
    compiled_.erase(std::remove_if(compiled_.begin(), compiled_.end(), [&](const Compiled& c) { return c.tag == t; }),
                    compiled_.end());
    const bool gone = file().deleteTag(name);
    tagsKnown_ = file().tagNames();
    return gone;
}

void CdxIndex::createFile(DbfTable& table, const std::string& path, const std::vector<CdxOrderSpec>& orderDefs,
                          const CdxProgress& progress, uint32_t step, const CdxTagStart& tagStart) {
    createFileFrom(table, path, orderDefs, progress, step, tagStart, nullptr);
}

void CdxIndex::createFile(DbfTable& table, const std::string& path, CdxGivenKeys& keys) {
    if (keys.records() != table.recordCount())
        throw CdxError("index " + path + ": keys given for " + std::to_string(keys.records()) + " of " +
                       std::to_string(table.recordCount()) + " records");
    createFileFrom(table, path, {}, {}, 0, {}, &keys);
}

void CdxIndex::createFileFrom(DbfTable& table, const std::string& path, const std::vector<CdxOrderSpec>& orderDefs,
                              const CdxProgress& progress, uint32_t step, const CdxTagStart& tagStart,
                              CdxGivenKeys* given) {
    // A work file of its own beside the index (never a fixed name: two
    // builds at once, or a link planted under the name, cannot meet it),
    // renamed over the index only when complete.
    std::string tmp;
    const int hold = tableio::createWorkFile(path, tmp);
    if (hold < 0) throw CdxError("cannot create a work file for index " + path + ": " + std::strerror(errno));
    try {
        auto fresh = CdxFile::create(tmp, CdxFile::Mode::Exclusive, table.generation());
        if (given)
            given->impl_->build.writeGiven(*fresh);
        else
            buildInto(*fresh, table, orderDefs, progress, step, tagStart);
        fresh->sync();
        // The index takes the modes of its table, as the data set's other files have them.
        struct stat ts {};
        if (::stat(table.path().c_str(), &ts) == 0) ::fchmod(hold, ts.st_mode & 0666);
    } catch (...) {
        const int e = errno;  // the failure's own, for the caller that names it
        ownfile::remove(tmp);
        ::close(hold);
        errno = e;
        throw;
    }
    tableio::aboutToWrite("replace");
    if (!ownfile::rename(tmp, path)) {
        const int e = errno;
        ownfile::remove(tmp);
        ::close(hold);
        throwIfGateRefused(path, e);
        throw CdxError("cannot replace index " + path + ": " + std::strerror(e));
    }
    ::close(hold);
    // A table with its structural index carries the header flag that tells
    // other xBase programs to open it; changed only while nobody shares the table.
    if (path == structuralPath(table.path()) && !table.shared() && !table.readOnly() &&
        !table.hasStructuralIndex()) {
        try {
            table.setStructuralIndex(true);
        } catch (const DbfError&) {
        }
    }
}

void CdxIndex::rebuild(const CdxProgress& progress, uint32_t step) {
    std::vector<CdxOrderSpec> orderDefs;
    {
        CdxFile::ReadScope rs(file());  // one look at the directory for the whole list
        for (size_t i = 0; i < file().tagCount(); ++i) {
            CdxTag* t = file().tag(i);
            orderDefs.push_back({t->name(), t->keyExpr(), t->forExpr(), t->descending(), t->unique()});
        }
    }
    const std::string target = path();
    const CdxFile::Mode mode = file().mode();
    createFile(table_, target, orderDefs, progress, step);
    compiled_.clear();
    file_ = CdxFile::open(target, mode);
    ++fileGeneration_;
    installRepair();
    compileAll();
}

void CdxIndex::installRepair() {
    CdxIndex* raw = this;  // the file is this index's own and goes before it
    // The table's records reach the disk with the pages, before the mark is cleared.
    file_->setSyncPartner([raw](std::vector<tableio::SyncItem>& items) { raw->table_.addDueSyncs(items); },
                          [raw](const std::vector<tableio::SyncItem>& items) { raw->table_.syncedWith(items); });
    if (!table_.shared()) return;
    file_->setRepair([raw] { raw->repairInPlace(); });
}

namespace {

// Why building an index again failed, from the error met (errno, or the code of a
// system_error) and the room left on its disk.
CdxRepairFailure repair_failure(const std::string& indexPath, int err) {
    CdxRepairFailure why;
    why.cause = CdxRepairFailure::Cause::Other;
    struct stat st {};
    const uint64_t size = ::stat(indexPath.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
    const size_t slash = indexPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : indexPath.substr(0, slash));
    struct statvfs vs {};
    const bool haveFree = ::statvfs(folder.c_str(), &vs) == 0;
    const uint64_t freeBytes = haveFree ? uint64_t(vs.f_bavail) * uint64_t(vs.f_frsize) : 0;
    // The new index is built beside the old one in a work file about as large.
    const uint64_t needed = std::max<uint64_t>(size, 64 * 1024);
    if (err == ENOSPC || err == EDQUOT || (haveFree && freeBytes < needed)) {
        why.cause = CdxRepairFailure::Cause::NoRoom;
        why.neededBytes = needed;
        why.freeBytes = freeBytes;
    } else if (err == EACCES || err == EPERM || err == EROFS || ::access(folder.c_str(), W_OK) != 0 ||
               ::access(indexPath.c_str(), W_OK) != 0) {
        why.cause = CdxRepairFailure::Cause::NoRight;
    }
    return why;
}

int error_code_of(const std::exception& e, int err) {
    if (auto* se = dynamic_cast<const std::system_error*>(&e)) return se->code().value();
    return err;
}

}  // namespace

bool CdxIndex::repairInPlace() {
    if (closed_ || !file_ || !table_.shared()) return false;
    CdxRepairFailure why;
    std::unique_ptr<CdxFile> f;
    try {
        f = CdxFile::open(path_, CdxFile::Mode::Shared);  // a descriptor of its own, open for writing
    } catch (const CdxRefused& e) {
        why = e.why();  // another workstation held the lock past the wait
    } catch (const std::exception& e) {
        why = repair_failure(path_, error_code_of(e, errno));  // not writable here
    }
    if (!f) {
        file_->setRepairFailure(why);
        return false;  // the file stays interrupted
    }
    try {
        if (!f->beginRepair()) {
            file_->setRepairFailure({});
            return true;  // another open built it meanwhile
        }
    } catch (const CdxRefused& e) {
        file_->setRepairFailure(e.why());
        return false;
    } catch (const std::exception& e) {
        file_->setRepairFailure(repair_failure(path_, error_code_of(e, errno)));
        return false;
    }
    std::string tmp;
    int hold = -1;
    bool done = false;
    int err = 0;
    try {
        // An index of another state of the table file is not this repair's to mend.
        if (f->tableStamp() == table_.generation()) {
            std::vector<CdxOrderSpec> defs;
            for (const CdxTagDef& d : f->tagDefs()) defs.push_back({d.name, d.keyExpr, d.forExpr, d.descending, d.unique});
            if (repairHook()) repairHook()(table_);
            hold = tableio::createWorkFile(path_, tmp);
            if (hold < 0) throw CdxError("cannot create a work file for index " + path_ + ": " + std::strerror(errno));
            {
                auto fresh = CdxFile::create(tmp, CdxFile::Mode::Exclusive, table_.generation());
                buildInto(*fresh, table_, defs, {}, 0);
                fresh->sync();
            }
            f->replaceContents(tmp);  // lets go of the lock
            done = true;
        }
    } catch (const std::exception& e) {
        err = error_code_of(e, errno);
    }
    if (!done) f->endRepair();
    if (hold >= 0) {
        ownfile::remove(tmp);
        ::close(hold);
    }
    if (done) {
        ++repairs_;
        file_->setRepairFailure({});
    } else {
        file_->setRepairFailure(repair_failure(path_, err));
    }
    return done;
}

std::function<void(DbfTable&)>& CdxIndex::repairHook() {
    static std::function<void(DbfTable&)> hook;
    return hook;
}

namespace {

void verify_tag_count(CdxTag& t, DbfTable& table, const std::string& path) {
    const uint64_t k = t.keyCount();
    // Records are counted after the keys: a record reaches the table before
    // its key reaches the index, so appends by another process in between
    // can only add records.
    const uint32_t n = table.recordCount();
    if (k > n || (!table.shared() && t.forExpr().empty() && !t.unique() && k != n))
        throw CdxDamaged(path, t.name(),
                         "the tag holds " + std::to_string(k) + " keys, the table " + std::to_string(n) + " records");
}

}  // namespace

void CdxIndex::verifyCounts() {
    CdxFile::ReadScope rs(file());  // one look at the directory for the whole list
    for (size_t i = 0; i < file().tagCount(); ++i) verify_tag_count(*file().tag(i), table_, path());
}

void CdxIndex::verifyCount(std::string_view tagName) {
    CdxTag* t = file().tag(tagName);
    if (!t || verified_.count(t->name())) return;
    verify_tag_count(*t, table_, path());
    verified_.insert(t->name());
}

std::shared_ptr<CdxOrder> CdxIndex::order(std::string_view tagName) {
    CdxTag* t = file().tag(tagName);
    if (!t) return nullptr;
    return std::make_shared<CdxOrder>(shared_from_this(), t->name());
}

std::shared_ptr<CdxOrder> CdxIndex::order(size_t index) {
    CdxTag* t = file().tag(index);
    if (!t) return nullptr;
    return std::make_shared<CdxOrder>(shared_from_this(), t->name());
}

// ---------------------------------------------------------------- CdxOrder

CdxTag& CdxOrder::tag() {
    if (index_->closed_) throw CdxError("index " + name_ + ": the table is closed");
    if (!tag_ || gen_ != index_->fileGeneration_ || tag_->dropped()) {
        tag_ = index_->file().tag(name_);
        gen_ = index_->fileGeneration_;
        cur_.clear();
        if (!tag_)
            throw CdxError("index " + index_->path() + ": tag " + name_ + " no longer exists");
    }
    return *tag_;
}

uint32_t CdxOrder::first() {
    CdxTag& t = tag();
    const bool ok = t.descending() ? t.last(cur_) : t.first(cur_);
    return ok ? cur_.recno : 0;
}

uint32_t CdxOrder::last() {
    CdxTag& t = tag();
    const bool ok = t.descending() ? t.first(cur_) : t.last(cur_);
    return ok ? cur_.recno : 0;
}

// Places the cursor on the record's entry, or where it would stand (the
// next entry above; cleared past the end). True when on the entry itself.
bool CdxOrder::position(uint32_t recno, const uint8_t* record) {
    CdxTag& t = tag();
    if (cur_.valid() && cur_.recno == recno && cur_.generation == t.generation()) return true;
    CdxIndex::Compiled& c = index_->compiled(&t);
    const ExprRecord r{reinterpret_cast<const char*>(record), recno};
    encodeKey(*c.key, t.keyType(), r, t.keyLength(), key_);
    t.find(key_, recno, cur_);
    return cur_.valid() && cur_.recno == recno && cur_.key == key_;
}

uint32_t CdxOrder::move(uint32_t recno, const uint8_t* record, bool forward) {
    CdxTag& t = tag();
    const bool exact = position(recno, record);
    const bool storedForward = forward != t.descending();
    bool ok;
    if (storedForward) {
        ok = exact ? t.next(cur_) : cur_.valid();
    } else {
        ok = cur_.valid() ? t.prev(cur_) : t.last(cur_);
    }
    return ok ? cur_.recno : 0;
}

uint32_t CdxOrder::next(uint32_t recno, const uint8_t* record) { return move(recno, record, true); }

size_t CdxOrder::nextRecords(uint32_t recno, const uint8_t* record, size_t max, std::vector<uint32_t>& out) {
    CdxTag& t = tag();
    if (max == 0) return 0;
    if (t.descending()) {  // stored backwards: step by step
        size_t n = 0;
        for (uint32_t r = recno; n < max && (r = next(r, record)) != 0; ++n) {
            out.push_back(r);
            record = nullptr;  // the cursor now stands on r
        }
        return n;
    }
    const bool exact = position(recno, record);
    if (!exact) {  // on the entry above, or none
        if (!cur_.valid()) return 0;
        out.push_back(cur_.recno);
        return 1 + t.nextRecnos(cur_, max - 1, out);
    }
    return t.nextRecnos(cur_, max, out);
}

std::shared_ptr<void> CdxOrder::holdRead() { return std::make_shared<CdxFile::ReadScope>(index_->file()); }
uint32_t CdxOrder::prev(uint32_t recno, const uint8_t* record) { return move(recno, record, false); }

SeekResult CdxOrder::seek(const FieldValue& key, bool soft, bool lastMatch) {
    CdxTag& t = tag();
    std::string v;
    bool impossible = false;  // a text longer than the key: never equal
    if (t.keyType() == CdxKeyType::Character) {
        const std::string* s = std::get_if<std::string>(&key);
        if (!s) throw DbfError(index_->path(), "Order " + name_ + " is keyed on text: seek value of another type",
                               "Order " + name_ + " berkunci teks: nilai cari bertipe lain");
        v = *s;
        if (v.size() > static_cast<size_t>(t.keyLength())) {
            impossible = v.find_first_not_of(' ', static_cast<size_t>(t.keyLength())) != std::string::npos;
            v.resize(static_cast<size_t>(t.keyLength()));
        }
    } else if (t.keyType() == CdxKeyType::Numeric) {
        const double* d = std::get_if<double>(&key);
        if (!d) throw DbfError(index_->path(), "Order " + name_ + " is keyed on numbers: seek value of another type",
                               "Order " + name_ + " berkunci angka: nilai cari bertipe lain");
        v = cdx_num_key(*d);
    } else if (t.keyType() == CdxKeyType::Date) {
        const Date* d = std::get_if<Date>(&key);
        if (!d) throw DbfError(index_->path(), "Order " + name_ + " is keyed on dates: seek value of another type",
                               "Order " + name_ + " berkunci tanggal: nilai cari bertipe lain");
        v = cdx_date_key(d->julian());
    } else {
        const bool* b = std::get_if<bool>(&key);
        if (!b) throw DbfError(index_->path(), "Order " + name_ + " is keyed on logicals: seek value of another type",
                               "Order " + name_ + " berkunci logika: nilai cari bertipe lain");
        v = cdx_logical_key(*b);
    }
    auto matches = [&](const CdxCursor& c) { return !impossible && c.valid() && c.key.compare(0, v.size(), v) == 0; };
    const bool desc = t.descending();
    // In stored order: the first of equal keys, or the last of them.
    const bool wantStoredLast = desc != lastMatch;
    CdxCursor c;
    if (wantStoredLast) {
        t.seekLast(v, c);
    } else {
        t.seekFirst(v, c);
    }
    if (matches(c)) {
        cur_ = c;
        return {c.recno, true};
    }
    if (!soft) return {0, false};
    // Soft: the next key of the order after the value.
    if (!desc) {
        if (impossible) {
            if (t.seekLast(v, c) && matches(c)) t.next(c);
            else t.seekFirst(v, c);
        } else {
            t.seekFirst(v, c);
        }
    } else {
        t.seekLast(v, c);
        if (impossible) {
            // keys equal to the cut value sort below the longer value: they come next
        }
    }
    if (!c.valid()) return {0, false};
    cur_ = c;
    return {c.recno, false};
}

FieldValue CdxOrder::keyValue(uint32_t recno, const uint8_t* record) {
    CdxTag& t = tag();
    CdxIndex::Compiled& c = index_->compiled(&t);
    const ExprRecord r{reinterpret_cast<const char*>(record), recno};
    switch (t.keyType()) {
        case CdxKeyType::Character: return std::string(c.key->evalKeyChars(r));
        case CdxKeyType::Numeric: return c.key->evalNumber(r);
        case CdxKeyType::Date: return Date::fromJulian(c.key->evalDate(r));
        case CdxKeyType::Logical: return c.key->evalLogical(r);
    }
    return {};
}

uint32_t CdxOrder::keyCount() { return static_cast<uint32_t>(tag().keyCount()); }

uint32_t CdxOrder::keyNo(uint32_t recno, const uint8_t* record) {
    CdxTag& t = tag();
    if (!position(recno, record)) return 0;
    const uint64_t k = t.keyNumber(cur_);
    if (!k) return 0;
    return static_cast<uint32_t>(t.descending() ? t.keyCount() - k + 1 : k);
}

// ---------------------------------------------------------------- work areas

std::shared_ptr<CdxIndex> cdx_open_structural(WorkArea& area) {
    for (auto& ix : CdxIndex::of(area.table()))
        if (rt::ascii_upper(ix->path()) == rt::ascii_upper(CdxIndex::structuralPath(area.table().path()))) return ix;
    const std::string path = findNoCase(CdxIndex::structuralPath(area.table().path()));
    if (path.empty()) return nullptr;
    return CdxIndex::attach(area.table(), path, false);
}

std::shared_ptr<CdxIndex> cdx_add_index(WorkArea& area, const std::string& path) {
    for (auto& ix : CdxIndex::of(area.table()))
        if (rt::ascii_upper(ix->path()) == rt::ascii_upper(path)) return ix;
    return CdxIndex::attach(area.table(), path, false);
}

bool cdx_set_order(WorkArea& area, std::string_view tagName) {
    if (tagName.empty()) {
        area.setOrder(nullptr);
        return true;
    }
    for (auto& ix : CdxIndex::of(area.table()))
        if (auto o = ix->order(tagName)) {
            ix->verifyCount(o->name());
            area.setOrder(o);
            return true;
        }
    return false;
}

bool cdx_set_order(WorkArea& area, int number) {
    if (number == 0) {
        area.setOrder(nullptr);
        return true;
    }
    if (number < 0) return false;
    size_t n = static_cast<size_t>(number - 1);
    for (auto& ix : CdxIndex::of(area.table())) {
        const std::vector<std::string> tags = ix->file().tagNames();
        if (n < tags.size()) return cdx_set_order(area, tags[n]);
        n -= tags.size();
    }
    return false;
}

std::vector<std::string> cdx_order_names(WorkArea& area) {
    std::vector<std::string> r;
    for (auto& ix : CdxIndex::of(area.table()))
        for (auto& n : ix->tagNames()) r.push_back(n);
    return r;
}

CdxTag* cdx_create_order(WorkArea& area, const std::string& path, const CdxOrderSpec& orderDef,
                         const CdxProgress& progress, uint32_t step) {
    area.flush();
    std::shared_ptr<CdxIndex> ix;
    for (auto& i : CdxIndex::of(area.table()))
        if (rt::ascii_upper(i->path()) == rt::ascii_upper(path)) ix = i;
    if (!ix) ix = CdxIndex::attach(area.table(), path, true);
    return ix->createTag(orderDef, progress, step);
}

CdxTableCheck cdx_check_table(const std::string& tablePath) {
    CdxTableCheck r;
    const size_t slash = tablePath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : tablePath.substr(0, slash));
    r.removedWorkFiles = tableio::removeStaleWorkFiles(folder);
    tableio::reportRemovedWorkFiles(folder, r.removedWorkFiles);
    const std::string indexPath = findNoCase(CdxIndex::structuralPath(tablePath));
    if (indexPath.empty()) return r;
    std::unique_ptr<DbfTable> table;
    try {
        table = DbfTable::open(tablePath, {OpenMode::Exclusive, false});
    } catch (const DbfError&) {
        table.reset();  // in use elsewhere (or not writable): checked from a shared open below
    }
    if (table) {
        auto ix = CdxIndex::attach(*table, indexPath, false);
        r.rebuilt = !ix->repairReason().empty();
        r.reason = ix->repairReason();
        table->close();
        return r;
    }
    table = DbfTable::open(tablePath, {OpenMode::Shared, true});
    std::shared_ptr<CdxIndex> ix;
    try {
        ix = CdxIndex::attach(*table, indexPath, false);  // a stale index throws CdxDamaged
    } catch (const CdxRefused& e) {
        r.writesRefused = true;
        r.reason = e.english();
        table->close();
        return r;
    }
    if (!ix->repairReason().empty()) {
        // Built again in place while the others waited for it.
        r.rebuilt = true;
        r.reason = ix->repairReason();
    } else if (ix->interrupted()) {
        ix->file().check();
        r.writesRefused = true;
        r.reason = "a program stopped in the middle of changing the index";
    }
    table->close();
    return r;
}
