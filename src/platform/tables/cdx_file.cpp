#include "platform/tables/cdx_file.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/flush_together.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/wait_text.h"
#include "platform/tables/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <unordered_set>

namespace {

constexpr uint32_t kHeaderSize = 1024;
constexpr uint32_t kDirectoryKeyLength = 10;
constexpr off_t kLockOffset = 0x7FFFFFFE;
constexpr uint32_t kMarkOffset = 0x10;   // bag header: the change mark
constexpr uint32_t kStampOffset = 0x1C;  // bag header: the table generation
constexpr unsigned char kOptUnique = 0x01, kOptFor = 0x08, kOptCompact = 0x20, kOptCompound = 0x40,
                        kOptStructure = 0x80;
constexpr size_t kCacheLimit = 65536;

std::string directory_key(std::string_view name) {
    std::string k = rt::ascii_upper(name);
    k.resize(kDirectoryKeyLength, ' ');
    return k;
}

std::string trim_name(std::string_view k) {
    size_t e = k.size();
    while (e && (k[e - 1] == ' ' || k[e - 1] == '\0')) --e;
    return std::string(k.substr(0, e));
}

std::string sys_error(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

CdxDamaged::CdxDamaged(std::string file, std::string tag, std::string detail)
    : std::runtime_error("Index damaged / File index rusak: " + file + ", tag " +
                         (tag.empty() ? std::string("(directory)") : tag) + ": " + detail),
      file_(std::move(file)), tag_(std::move(tag)), detail_(std::move(detail)) {}

namespace {

struct LockWaitState {
    int depth = 0;
    int waitedMs = 0;
    // The outermost scope's kind: its waits spend one bound together, or each its own
    // until one is refused.
    bool untilRefused = false;
    bool refused = false;  // a lock did not come within what was left of the bound
    bool said = false;     // a refusal of the scope was said to the user
    int tries = 0;  // CdxLockTry scopes open: nothing is waited for
};
thread_local LockWaitState g_lockWait;
std::atomic<int> g_lockWaitBound{kIndexLockWaitMs};

// A size as a person reads it: "840 KB", "12.5 MB", "3.2 GB" (rounded up).
std::string size_text(uint64_t bytes, bool english) {
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double v = double(bytes) / 1024.0;
    int u = 0;
    while (v >= 1024.0 && u < 3) {
        v /= 1024.0;
        ++u;
    }
    char b[32];
    if (v < 10.0 && u > 0)
        std::snprintf(b, sizeof b, "%.1f", std::ceil(v * 10.0) / 10.0);
    else
        std::snprintf(b, sizeof b, "%.0f", std::max(1.0, std::ceil(v)));
    std::string t = b;
    if (!english) std::replace(t.begin(), t.end(), '.', ',');
    return t + " " + units[u];
}

std::string refusal_text(bool english, bool reading, const CdxRepairFailure& why, bool halfWritten) {
    using C = CdxRepairFailure::Cause;
    // The wait of the whole operation (CdxLockWait), not of this index alone.
    const std::string secs = rt::waited_seconds(why.waitedMs);
    if (!halfWritten) {
        return english ? "Another workstation holds the index without letting go of it (a workstation that hangs or "
                         "is suspended): waited " + secs + " seconds in all; the table is not " +
                             (reading ? "read" : "changed") +
                             " through it now. Nothing was written. Try again later, or close the program on that "
                             "workstation"
                       : "Workstation lain memegang indeks ini tanpa melepaskannya (workstation yang macet atau "
                         "tertunda): sudah ditunggu " + secs + " detik seluruhnya; tabel tidak " +
                             (reading ? "dibaca" : "diubah") +
                             " melalui indeks itu sekarang. Tidak ada yang ditulis. Coba lagi nanti, atau tutup "
                             "program di workstation itu";
    }
    std::string head;
    if (english)
        head = reading ? "The index was left half-written by a program that stopped and could not be built again now; "
                         "the table is not read through it until it is built again"
                       : "The index was left half-written by a program that stopped; changes to this table are "
                         "refused until its index is built again";
    else
        head = reading ? "Indeks tertinggal setengah tertulis oleh program yang berhenti dan belum bisa dibangun "
                         "ulang; tabel tidak dibaca melalui indeks itu sampai indeksnya dibangun ulang"
                       : "Indeks tertinggal setengah tertulis oleh program yang berhenti; perubahan pada tabel ini "
                         "ditolak sampai indeksnya dibangun ulang";
    switch (why.cause) {
        case C::NoRoom:
            return english ? head + ". It cannot be built now because the disk of the data folder is full: about " +
                                 size_text(why.neededBytes, true) + " of free room is needed, " +
                                 size_text(why.freeBytes, true) +
                                 " is free. Make room on that disk, then try again; nothing has been erased"
                           : head + ". Indeks tidak bisa dibangun sekarang karena disk folder data penuh: diperlukan "
                                    "ruang kosong sekitar " + size_text(why.neededBytes, false) + ", yang kosong " +
                                 size_text(why.freeBytes, false) +
                                 ". Kosongkan ruang pada disk itu, lalu coba lagi; tidak ada yang dihapus";
        case C::Held:
            return english ? head + ". It cannot be built now because another workstation holds the index (waited " +
                                 secs + " seconds): wait until that workstation goes on, or close the program there, "
                                 "then try again; nothing has been erased"
                           : head + ". Indeks tidak bisa dibangun sekarang karena workstation lain memegang indeks "
                                    "itu (sudah ditunggu " + secs + " detik): tunggu sampai workstation itu "
                                    "melanjutkan, atau tutup program di sana, lalu coba lagi; tidak ada yang dihapus";
        case C::NoRight:
            return english ? head + ". It cannot be built now because this workstation has no right to write in the "
                                    "data folder: ask the administrator for that right, then try again; nothing has "
                                    "been erased"
                           : head + ". Indeks tidak bisa dibangun sekarang karena workstation ini tidak punya hak "
                                    "menulis di folder data: minta hak itu kepada administrator, lalu coba lagi; "
                                    "tidak ada yang dihapus";
        default:
            return english ? head + " (open the table exclusively or start the program again)"
                           : head + " (buka tabel secara eksklusif atau jalankan ulang program)";
    }
}

}  // namespace

CdxLockWait::CdxLockWait(Kind kind) {
    if (g_lockWait.depth++ == 0) {
        g_lockWait.waitedMs = 0;
        g_lockWait.untilRefused = kind == Kind::UntilRefused;
        g_lockWait.refused = g_lockWait.said = false;
    }
}

CdxLockWait::~CdxLockWait() { --g_lockWait.depth; }

CdxLockTry::CdxLockTry() { ++g_lockWait.tries; }

CdxLockTry::~CdxLockTry() { --g_lockWait.tries; }

int CdxLockWait::leftMs() {
    if (g_lockWait.tries > 0) return 0;
    const int limit = g_lockWaitBound.load(std::memory_order_relaxed);
    if (g_lockWait.depth == 0) return limit;
    if (g_lockWait.untilRefused) return g_lockWait.refused ? 0 : limit;
    return std::max(0, limit - g_lockWait.waitedMs);
}

void CdxLockWait::waited(int ms) {
    if (g_lockWait.depth > 0) g_lockWait.waitedMs += ms;
}

void CdxLockWait::renew() {
    g_lockWait.waitedMs = 0;
    g_lockWait.refused = false;
    g_lockWait.said = false;
}

bool CdxLockWait::refused() { return g_lockWait.depth > 0 && g_lockWait.refused; }

bool CdxLockWait::sayRefusal() {
    if (g_lockWait.depth == 0) return true;
    if (g_lockWait.said) return false;
    return g_lockWait.said = true;
}

int CdxLockWait::setBound(int ms) { return g_lockWaitBound.exchange(std::max(0, ms)); }

int CdxLockWait::bound() { return g_lockWaitBound.load(std::memory_order_relaxed); }

CdxRefused::CdxRefused(const std::string& path, bool reading, CdxRepairFailure why, bool halfWritten)
    : DbfError(path, refusal_text(true, reading, why, halfWritten), refusal_text(false, reading, why, halfWritten)),
      why_(why), halfWritten_(halfWritten) {
    // A sound index whose lock another workstation held past the bound.
    if (!halfWritten && why.cause == CdxRepairFailure::Cause::Held) markHeldElsewhere();
}

CdxBuildFailed::CdxBuildFailed(const std::string& path, int err)
    : DbfError(path, ownfile::failure_text(path, err, true), ownfile::failure_text(path, err, false)), err_(err) {
    markGateRefusal(ownfile::why(path, err));
}

int cdx_build_errno(const std::exception& e, int err) {
    if (auto* se = dynamic_cast<const std::system_error*>(&e)) return se->code().value();
    if (err != 0 && std::string(e.what()).find(std::strerror(err)) != std::string::npos) return err;
    return 0;
}

void CdxKeyList::add(std::string_view key, uint32_t recno) {
    char* p = add(recno);
    const size_t L = static_cast<size_t>(keyLength_);
    std::memset(p, 0, L);
    std::memcpy(p, key.data(), std::min(L, key.size()));
}

// ---------------------------------------------------------------- CdxTag

void CdxTag::damaged(const std::string& detail) const {
    throw CdxDamaged(file_->path_, name_, detail);
}

void CdxTag::setKeyType(CdxKeyType t) {
    if (keyType_ != t) dropCache();
    keyType_ = t;
    keyTypeKnown_ = true;
}

void CdxTag::dropCache() {
    cache_.clear();
    dirty_.clear();
    count_ = -1;
    leafMapGeneration_ = 0;
    ++generation_;
}

CdxNode& CdxTag::node(uint32_t offset) {
    auto it = cache_.find(offset);
    if (it != cache_.end()) return *it->second;
    if (offset == kCdxNoPage || offset % kCdxPageSize || offset < kHeaderSize ||
        uint64_t(offset) + kCdxPageSize > file_->fileSize_)
        damaged("page pointer " + std::to_string(offset) + " outside the file or not page-aligned");
    unsigned char buf[kCdxPageSize];
    file_->readAt(offset, buf, kCdxPageSize);
    auto n = std::make_unique<CdxNode>();
    try {
        cdx_decode_page(buf, offset, keyLength_, fill(), file_->fileSize_, *n);
    } catch (const CdxPageError& e) {
        damaged(e.what());
    }
    CdxNode& ref = *n;
    cache_.emplace(offset, std::move(n));
    return ref;
}

void CdxTag::markDirty(CdxNode& n) {
    dirty_.push_back(n.offset);
    n.childNodes.clear();
}

CdxNode& CdxTag::newNode(uint16_t attr) {
    const uint32_t off = file_->allocPage();
    auto n = std::make_unique<CdxNode>();
    n->offset = off;
    n->attr = attr;
    CdxNode& ref = *n;
    cache_[off] = std::move(n);
    markDirty(ref);
    return ref;
}

void CdxTag::freeNode(CdxNode& n) {
    const uint32_t off = n.offset;
    cache_.erase(off);
    file_->freePage(off);
}

template <class Less>
void CdxTag::descend(const Less& less, std::vector<Step>& path) {
    path.clear();
    uint32_t off = root_;
    const CdxNode* parent = nullptr;
    size_t parentIndex = 0;
    CdxNode* next = nullptr;
    for (int depth = 0;; ++depth) {
        if (depth > 32) damaged("tree deeper than any index can be");
        CdxNode& n = next ? *next : node(off);
        if (parent) {
            if (n.count() == 0) damaged("empty page " + std::to_string(off) + " below the root");
            const size_t last = n.count() - 1;
            if (cdx_compare(n.key(last, keyLength_), n.recnos[last], parent->key(parentIndex, keyLength_),
                            parent->recnos[parentIndex]) != 0)
                damaged("page " + std::to_string(off) + " disagrees with its parent's key");
        }
        size_t lo = 0, hi = n.count();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (less(n.key(mid, keyLength_), n.recnos[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (n.leaf()) {
            path.push_back({&n, lo});
            return;
        }
        if (lo == n.count()) lo = n.count() - 1;
        path.push_back({&n, lo});
        parent = &n;
        parentIndex = lo;
        off = n.children[lo];
        if (n.childNodes.size() != n.children.size()) n.childNodes.assign(n.children.size(), nullptr);
        if (!n.childNodes[lo]) n.childNodes[lo] = &node(off);
        next = n.childNodes[lo];
    }
}

void CdxTag::place(CdxCursor& c, CdxNode& leaf, size_t i) {
    c.leaf = leaf.offset;
    c.index = static_cast<uint32_t>(i);
    c.key.assign(leaf.key(i, keyLength_));
    c.recno = leaf.recnos[i];
    c.generation = generation_;
    c.node = &leaf;
}

template <class Less>
bool CdxTag::lowerBound(const Less& less, CdxCursor& c) {
    std::vector<Step> path;
    descend(less, path);
    Step& s = path.back();
    if (s.index < s.node->count()) {
        place(c, *s.node, s.index);
        return true;
    }
    c.clear();
    return false;
}

bool CdxTag::first(CdxCursor& c) {
    CdxFile::ReadScope rs(*file_);
    return lowerBound([](std::string_view, uint32_t) { return false; }, c);
}

bool CdxTag::last(CdxCursor& c) {
    CdxFile::ReadScope rs(*file_);
    std::vector<Step> path;
    descend([](std::string_view, uint32_t) { return true; }, path);
    CdxNode& leaf = *path.back().node;
    if (leaf.count() == 0) {
        c.clear();
        return false;
    }
    place(c, leaf, leaf.count() - 1);
    return true;
}

bool CdxTag::find(std::string_view key, uint32_t recno, CdxCursor& c) {
    CdxFile::ReadScope rs(*file_);
    return lowerBound([&](std::string_view k, uint32_t r) { return cdx_compare(k, r, key, recno) < 0; }, c);
}

bool CdxTag::seekFirst(std::string_view value, CdxCursor& c) {
    CdxFile::ReadScope rs(*file_);
    if (value.size() > static_cast<size_t>(keyLength_)) value = value.substr(0, static_cast<size_t>(keyLength_));
    return lowerBound([&](std::string_view k, uint32_t) { return k.substr(0, value.size()) < value; }, c);
}

bool CdxTag::seekLast(std::string_view value, CdxCursor& c) {
    CdxFile::ReadScope rs(*file_);
    if (value.size() > static_cast<size_t>(keyLength_)) value = value.substr(0, static_cast<size_t>(keyLength_));
    if (!lowerBound([&](std::string_view k, uint32_t) { return k.substr(0, value.size()) <= value; }, c))
        return last(c);
    return prev(c);
}

// Places a cursor made before a change again: true when it is on its own
// entry; otherwise it is on the next entry above (found) or cleared (none).
bool CdxTag::refresh(CdxCursor& c) {
    if (c.generation == generation_) return true;
    const std::string key = c.key;
    const uint32_t rec = c.recno;
    if (!lowerBound([&](std::string_view k, uint32_t r) { return cdx_compare(k, r, key, rec) < 0; }, c))
        return false;
    return c.key == key && c.recno == rec;
}

bool CdxTag::next(CdxCursor& c) {
    if (!c.valid()) return false;
    CdxFile::ReadScope rs(*file_);
    if (c.generation != generation_) {
        if (!refresh(c)) return c.valid();  // already on the entry above, or none
    }
    CdxNode& leaf = c.node ? const_cast<CdxNode&>(*c.node) : node(c.leaf);
    if (c.index + 1 < leaf.count()) {
        place(c, leaf, c.index + 1);
        return true;
    }
    if (leaf.right == kCdxNoPage) {
        c.clear();
        return false;
    }
    CdxNode& r = node(leaf.right);
    if (!r.leaf() || r.count() == 0 || r.left != leaf.offset ||
        cdx_compare(r.key(0, keyLength_), r.recnos[0], c.key, c.recno) <= 0)
        damaged("leaf " + std::to_string(r.offset) + " is not a proper right sibling of " + std::to_string(leaf.offset));
    place(c, r, 0);
    return true;
}

size_t CdxTag::nextRecnos(CdxCursor& c, size_t max, std::vector<uint32_t>& out) {
    CdxFile::ReadScope rs(*file_);
    size_t n = 0;
    while (n < max && next(c)) {
        out.push_back(c.recno);
        ++n;
        CdxNode& leaf = const_cast<CdxNode&>(*c.node);
        const size_t end = std::min<size_t>(leaf.count(), size_t(c.index) + 1 + (max - n));
        if (end <= size_t(c.index) + 1) continue;
        for (size_t i = size_t(c.index) + 1; i < end; ++i) out.push_back(leaf.recnos[i]);
        n += end - (size_t(c.index) + 1);
        place(c, leaf, end - 1);
    }
    return n;
}

size_t CdxTag::nextEntries(CdxCursor& c, size_t max, std::string& keys, std::vector<uint32_t>& out) {
    CdxFile::ReadScope rs(*file_);
    const size_t len = static_cast<size_t>(keyLength_);
    size_t n = 0;
    while (n < max && next(c)) {
        out.push_back(c.recno);
        keys.append(c.key);
        ++n;
        CdxNode& leaf = const_cast<CdxNode&>(*c.node);
        const size_t from = size_t(c.index) + 1;
        const size_t end = std::min<size_t>(leaf.count(), from + (max - n));
        if (end <= from) continue;
        out.insert(out.end(), leaf.recnos.begin() + std::ptrdiff_t(from), leaf.recnos.begin() + std::ptrdiff_t(end));
        keys.append(leaf.keys, from * len, (end - from) * len);
        n += end - from;
        place(c, leaf, end - 1);
    }
    return n;
}

bool CdxTag::prev(CdxCursor& c) {
    if (!c.valid()) return false;
    CdxFile::ReadScope rs(*file_);
    if (c.generation != generation_) {
        const bool exact = refresh(c);
        if (!c.valid()) return last(c);
        (void)exact;  // on its own entry or on the one above: step back either way
    }
    CdxNode& leaf = c.node ? const_cast<CdxNode&>(*c.node) : node(c.leaf);
    if (c.index > 0) {
        place(c, leaf, c.index - 1);
        return true;
    }
    if (leaf.left == kCdxNoPage) {
        c.clear();
        return false;
    }
    CdxNode& l = node(leaf.left);
    if (!l.leaf() || l.count() == 0 || l.right != leaf.offset ||
        cdx_compare(l.key(l.count() - 1, keyLength_), l.recnos[l.count() - 1], c.key, c.recno) >= 0)
        damaged("leaf " + std::to_string(l.offset) + " is not a proper left sibling of " + std::to_string(leaf.offset));
    place(c, l, l.count() - 1);
    return true;
}

bool CdxTag::insert(std::string_view key, uint32_t recno) {
    if (key.size() != static_cast<size_t>(keyLength_))
        throw std::invalid_argument("index key of " + std::to_string(key.size()) + " bytes for tag " + name_ +
                                    " of key length " + std::to_string(keyLength_));
    if (recno == 0) throw std::invalid_argument("record number 0");
    CdxFile::WriteScope ws(*file_);
    if (unique_) {
        CdxCursor c;
        if (seekFirst(key, c) && c.key == key) return false;
    }
    std::vector<Step> path;
    descend([&](std::string_view k, uint32_t r) { return cdx_compare(k, r, key, recno) < 0; }, path);
    CdxNode& leaf = *path.back().node;
    const size_t i = path.back().index;
    if (i < leaf.count() && leaf.key(i, keyLength_) == key && leaf.recnos[i] == recno) return false;
    const bool appendAtEnd = i == leaf.count() && leaf.right == kCdxNoPage;
    leaf.keys.insert(i * static_cast<size_t>(keyLength_), key);
    leaf.recnos.insert(leaf.recnos.begin() + static_cast<ptrdiff_t>(i), recno);
    markDirty(leaf);
    ++generation_;
    if (count_ >= 0) ++count_;
    fixUpwards(path, path.size() - 1, appendAtEnd);
    return true;
}

bool CdxTag::remove(std::string_view key, uint32_t recno) {
    if (key.size() != static_cast<size_t>(keyLength_)) return false;
    CdxFile::WriteScope ws(*file_);
    std::vector<Step> path;
    descend([&](std::string_view k, uint32_t r) { return cdx_compare(k, r, key, recno) < 0; }, path);
    CdxNode& leaf = *path.back().node;
    const size_t i = path.back().index;
    if (i >= leaf.count() || leaf.key(i, keyLength_) != key || leaf.recnos[i] != recno) return false;
    leaf.keys.erase(i * static_cast<size_t>(keyLength_), static_cast<size_t>(keyLength_));
    leaf.recnos.erase(leaf.recnos.begin() + static_cast<ptrdiff_t>(i));
    markDirty(leaf);
    ++generation_;
    if (count_ >= 0) --count_;
    const size_t level = path.size() - 1;
    if (level > 0) {
        if (leaf.count() == 0)
            removeFromParent(path, level);
        else if (i == leaf.count())
            setParentKey(path, level);
    }
    return true;
}

void CdxTag::setParentKey(std::vector<Step>& path, size_t level) {
    CdxNode& n = *path[level].node;
    CdxNode& p = *path[level - 1].node;
    const size_t pi = path[level - 1].index;
    const size_t last = n.count() - 1;
    const std::string_view lk = n.key(last, keyLength_);
    if (p.key(pi, keyLength_) == lk && p.recnos[pi] == n.recnos[last]) return;
    std::memcpy(p.keys.data() + pi * static_cast<size_t>(keyLength_), lk.data(), lk.size());
    p.recnos[pi] = n.recnos[last];
    markDirty(p);
    if (pi == p.count() - 1 && level - 1 > 0) setParentKey(path, level - 1);
}

void CdxTag::fixUpwards(std::vector<Step>& path, size_t level, bool appendAtEnd) {
    CdxNode& n = *path[level].node;
    const bool overflow = n.leaf() ? !cdx_leaf_fits(n, keyLength_, fill())
                                   : n.count() > static_cast<size_t>(cdx_interior_capacity(keyLength_));
    if (overflow) {
        splitNode(path, level, appendAtEnd);
        return;
    }
    if (level > 0) setParentKey(path, level);
}

void CdxTag::splitNode(std::vector<Step>& path, size_t level, bool appendAtEnd) {
    CdxNode& n = *path[level].node;
    const size_t cnt = n.count();
    const size_t L = static_cast<size_t>(keyLength_);
    std::vector<std::pair<size_t, size_t>> ranges;
    const bool tailEnd = appendAtEnd && n.right == kCdxNoPage;
    if (n.leaf()) {
        auto fits = [&](size_t a, size_t b) {
            CdxLeafSizer s(keyLength_, fill());
            for (size_t i = a; i < b; ++i)
                if (!s.tryAdd(n.keys.data() + i * L, n.recnos[i])) return false;
            return true;
        };
        if (!tailEnd && cnt >= 2 && fits(0, cnt / 2) && fits(cnt / 2, cnt)) {
            ranges = {{0, cnt / 2}, {cnt / 2, cnt}};
        } else {
            CdxLeafSizer s(keyLength_, fill());
            size_t start = 0;
            for (size_t i = 0; i < cnt; ++i) {
                if (!s.tryAdd(n.keys.data() + i * L, n.recnos[i])) {
                    ranges.push_back({start, i});
                    start = i;
                    s.reset();
                    s.tryAdd(n.keys.data() + i * L, n.recnos[i]);
                }
            }
            ranges.push_back({start, cnt});
        }
    } else {
        const size_t cap = static_cast<size_t>(cdx_interior_capacity(keyLength_));
        if (tailEnd && cnt - 1 <= cap) {
            ranges = {{0, cnt - 1}, {cnt - 1, cnt}};
        } else {
            size_t parts = (cnt + cap - 1) / cap;
            if (parts < 2) parts = 2;
            size_t start = 0;
            for (size_t j = 0; j < parts; ++j) {
                size_t end = cnt * (j + 1) / parts;
                ranges.push_back({start, end});
                start = end;
            }
        }
    }
    const uint16_t baseAttr = static_cast<uint16_t>(n.attr & ~1u);
    std::vector<CdxNode*> parts{&n};
    for (size_t j = 1; j < ranges.size(); ++j) {
        CdxNode& m = newNode(baseAttr);
        const auto [a, b] = ranges[j];
        m.keys.assign(n.keys, a * L, (b - a) * L);
        m.recnos.assign(n.recnos.begin() + static_cast<ptrdiff_t>(a), n.recnos.begin() + static_cast<ptrdiff_t>(b));
        if (!n.leaf())
            m.children.assign(n.children.begin() + static_cast<ptrdiff_t>(a),
                              n.children.begin() + static_cast<ptrdiff_t>(b));
        parts.push_back(&m);
    }
    {
        const size_t b = ranges[0].second;
        n.keys.resize(b * L);
        n.recnos.resize(b);
        if (!n.leaf()) n.children.resize(b);
        n.attr = baseAttr;
    }
    const uint32_t oldRight = n.right;
    for (size_t j = 0; j + 1 < parts.size(); ++j) {
        parts[j]->right = parts[j + 1]->offset;
        parts[j + 1]->left = parts[j]->offset;
    }
    parts.back()->right = oldRight;
    if (oldRight != kCdxNoPage) {
        CdxNode& r = node(oldRight);
        r.left = parts.back()->offset;
        markDirty(r);
    }
    markDirty(n);

    auto entryOf = [&](CdxNode* p, std::string& k, uint32_t& rec) {
        const size_t last = p->count() - 1;
        k.assign(p->key(last, keyLength_));
        rec = p->recnos[last];
    };
    if (level == 0) {
        CdxNode& root = newNode(1);
        for (CdxNode* p : parts) {
            std::string k;
            uint32_t rec;
            entryOf(p, k, rec);
            root.keys += k;
            root.recnos.push_back(rec);
            root.children.push_back(p->offset);
        }
        root_ = root.offset;
        headerDirty_ = true;
        std::vector<Step> rootPath{{&root, 0}};
        fixUpwards(rootPath, 0, false);
        return;
    }
    CdxNode& p = *path[level - 1].node;
    const size_t pi = path[level - 1].index;
    std::string k;
    uint32_t rec;
    entryOf(parts[0], k, rec);
    std::memcpy(p.keys.data() + pi * L, k.data(), L);
    p.recnos[pi] = rec;
    for (size_t j = 1; j < parts.size(); ++j) {
        entryOf(parts[j], k, rec);
        p.keys.insert((pi + j) * L, k);
        p.recnos.insert(p.recnos.begin() + static_cast<ptrdiff_t>(pi + j), rec);
        p.children.insert(p.children.begin() + static_cast<ptrdiff_t>(pi + j), parts[j]->offset);
    }
    markDirty(p);
    fixUpwards(path, level - 1, appendAtEnd && pi + parts.size() == p.count());
}

void CdxTag::removeFromParent(std::vector<Step>& path, size_t level) {
    CdxNode& n = *path[level].node;
    if (n.left != kCdxNoPage) {
        CdxNode& l = node(n.left);
        l.right = n.right;
        markDirty(l);
    }
    if (n.right != kCdxNoPage) {
        CdxNode& r = node(n.right);
        r.left = n.left;
        markDirty(r);
    }
    CdxNode& p = *path[level - 1].node;
    const size_t pi = path[level - 1].index;
    const size_t L = static_cast<size_t>(keyLength_);
    p.keys.erase(pi * L, L);
    p.recnos.erase(p.recnos.begin() + static_cast<ptrdiff_t>(pi));
    p.children.erase(p.children.begin() + static_cast<ptrdiff_t>(pi));
    markDirty(p);
    freeNode(n);
    if (p.count() == 0) {
        if (level - 1 == 0) {
            p.attr = 3;  // the tree is empty again: the root becomes an empty leaf
            p.left = p.right = kCdxNoPage;
        } else {
            removeFromParent(path, level - 1);
        }
    } else if (pi == p.count() && level - 1 > 0) {
        setParentKey(path, level - 1);
    }
}

namespace {

// Leaf pages read straight from the file for one walk along the leaf chain, in runs
// of neighbouring pages (a tag built in one go has its leaves side by side; later
// splits put new ones at the end): one read serves the pages a run holds, and the
// run grows while its pages are used and shrinks while they are not.
class CdxPageRun {
public:
    explicit CdxPageRun(uint64_t fileSize) : fileSize_(fileSize) {}
    // `readUpTo(off, buf, n)` reads up to n bytes, fewer where the file ends, and
    // answers how many; `readPage(off, buf)` reads one whole page or throws.
    template <class ReadUpTo, class ReadPage>
    const unsigned char* page(uint32_t off, const ReadUpTo& readUpTo, const ReadPage& readPage) {
        if (off >= base_ && uint64_t(off) + kCdxPageSize <= base_ + len_) {
            ++used_;
            return buf_.data() + (off - base_);
        }
        if (len_) pages_ = used_ * 2 >= pages_ ? std::min<size_t>(pages_ * 2, kMaxPages) : std::max<size_t>(pages_ / 2, 1);
        // Pages of this open not written yet may lie past the file's end on disk (they
        // are held in memory, never read from here): the run stops where the file does.
        const uint64_t room = (fileSize_ - off) / kCdxPageSize;  // off + one page lies inside (checked)
        buf_.resize(std::min<uint64_t>(pages_, room) * kCdxPageSize);
        len_ = readUpTo(off, buf_.data(), buf_.size()) / kCdxPageSize * kCdxPageSize;
        if (len_ == 0) {
            readPage(off, buf_.data());  // says why the page cannot be read
            len_ = kCdxPageSize;
        }
        base_ = off;
        used_ = 1;
        return buf_.data();
    }

private:
    static constexpr size_t kMaxPages = 256;
    uint64_t fileSize_;
    std::vector<unsigned char> buf_;
    uint64_t base_ = 0, len_ = 0;
    size_t pages_ = 16, used_ = 0;
};

}  // namespace

void CdxTag::buildLeafMap() {
    leafBefore_.clear();
    uint32_t off = root_;
    for (int depth = 0;; ++depth) {
        if (depth > 32) damaged("tree deeper than any index can be");
        CdxNode& n = node(off);
        if (n.leaf()) break;
        off = n.children[0];
    }
    uint64_t total = 0;
    const uint64_t maxPages = file_->fileSize_ / kCdxPageSize + 1;
    uint64_t steps = 0;
    std::string prevKey;
    uint32_t prevRec = 0;
    // The leaves are walked once and not kept: each page held in memory is used as
    // it is (it may hold changes not written yet), every other one is read in runs
    // and checked as a page read is, only its ends kept.
    CdxPageRun run(file_->fileSize_);
    CdxLeafEnds ends;
    const auto readUpTo = [this](uint32_t at, unsigned char* buf, size_t n) { return file_->readUpTo(at, buf, n); };
    const auto readPage = [this](uint32_t at, unsigned char* buf) { file_->readAt(at, buf, kCdxPageSize); };
    while (off != kCdxNoPage) {
        if (++steps > maxPages) damaged("leaf chain loops");
        if (auto it = cache_.find(off); it != cache_.end()) {
            const CdxNode& n = *it->second;
            ends.attr = n.attr;
            ends.count = n.count();
            ends.right = n.right;
            if (n.count()) {
                ends.first.assign(n.key(0, keyLength_));
                ends.firstRec = n.recnos.front();
                ends.last.assign(n.key(n.count() - 1, keyLength_));
                ends.lastRec = n.recnos.back();
            }
        } else {
            if (off % kCdxPageSize || off < kHeaderSize || uint64_t(off) + kCdxPageSize > file_->fileSize_)
                damaged("page pointer " + std::to_string(off) + " outside the file or not page-aligned");
            try {
                cdx_check_leaf(run.page(off, readUpTo, readPage), off, keyLength_, fill(), file_->fileSize_, ends);
            } catch (const CdxPageError& e) {
                damaged(e.what());
            }
        }
        if (!ends.leaf()) damaged("page " + std::to_string(off) + " in the leaf chain is not a leaf");
        if (ends.count == 0 && !ends.root()) damaged("empty leaf " + std::to_string(off));
        if (ends.count && prevRec && cdx_compare(prevKey, prevRec, ends.first, ends.firstRec) >= 0)
            damaged("leaf " + std::to_string(off) + " out of order with its left sibling");
        leafBefore_[off] = total;
        total += ends.count;
        if (ends.count) {
            prevKey.swap(ends.last);
            prevRec = ends.lastRec;
        }
        off = ends.right;
    }
    count_ = static_cast<int64_t>(total);
    leafMapGeneration_ = generation_;
}

uint64_t CdxTag::keyCount() {
    CdxFile::ReadScope rs(*file_);
    if (count_ < 0) buildLeafMap();
    return static_cast<uint64_t>(count_);
}

uint64_t CdxTag::keyNumber(const CdxCursor& cur) {
    if (!cur.valid()) return 0;
    CdxFile::ReadScope rs(*file_);
    CdxCursor c = cur;
    if (!refresh(c)) return 0;
    if (leafMapGeneration_ != generation_) {
        CdxNode& leaf = node(c.leaf);
        if (leaf.right == kCdxNoPage && c.index + 1 == leaf.count() && count_ >= 0)
            return static_cast<uint64_t>(count_);  // the last key: the count itself
        buildLeafMap();
    }
    auto it = leafBefore_.find(c.leaf);
    if (it == leafBefore_.end()) return 0;
    return it->second + c.index + 1;
}

std::vector<CdxEntry> CdxTag::entries() {
    CdxFile::ReadScope rs(*file_);
    std::vector<CdxEntry> out;
    CdxCursor c;
    const uint64_t limit = file_->fileSize_;  // more entries than bytes means a loop
    for (bool ok = first(c); ok; ok = next(c)) {
        out.push_back({c.key, c.recno});
        if (out.size() > limit) damaged("entry chain loops");
    }
    return out;
}

void CdxTag::check() {
    CdxFile::ReadScope rs(*file_);
    // Level by level: every page once, children in order, links both ways,
    // each child's last entry equal to its parent's entry.
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> level{root_};
    std::vector<std::pair<std::string, uint32_t>> expectLast{};
    bool rootLevel = true;
    for (int depth = 0; !level.empty(); ++depth) {
        if (depth > 32) damaged("tree deeper than any index can be");
        std::vector<uint32_t> nextLevel;
        std::vector<std::pair<std::string, uint32_t>> nextExpect;
        uint32_t prevOff = kCdxNoPage;
        bool leafLevel = false;
        for (size_t j = 0; j < level.size(); ++j) {
            const uint32_t off = level[j];
            if (!seen.insert(off).second) damaged("page " + std::to_string(off) + " reached twice");
            CdxNode& n = node(off);
            if (j == 0) leafLevel = n.leaf();
            if (n.leaf() != leafLevel) damaged("leaves at different depths");
            if (n.root() != rootLevel) damaged("page " + std::to_string(off) + " has a wrong root mark");
            if (n.left != prevOff) damaged("page " + std::to_string(off) + " has a wrong left sibling");
            if (j + 1 < level.size() ? n.right != level[j + 1] : n.right != kCdxNoPage)
                damaged("page " + std::to_string(off) + " has a wrong right sibling");
            if (!rootLevel) {
                if (n.count() == 0) damaged("empty page " + std::to_string(off));
                const size_t last = n.count() - 1;
                if (n.key(last, keyLength_) != expectLast[j].first || n.recnos[last] != expectLast[j].second)
                    damaged("page " + std::to_string(off) + " disagrees with its parent's key");
            }
            if (!n.leaf())
                for (size_t i = 0; i < n.count(); ++i) {
                    nextLevel.push_back(n.children[i]);
                    nextExpect.push_back({std::string(n.key(i, keyLength_)), n.recnos[i]});
                }
            prevOff = off;
        }
        if (leafLevel && !nextLevel.empty()) damaged("leaf with children");
        level.swap(nextLevel);
        expectLast.swap(nextExpect);
        rootLevel = false;
    }
    count_ = -1;
    buildLeafMap();  // order across leaves
}

void CdxTag::readHeader(const unsigned char* h, bool directory) {
    directory_ = directory;
    root_ = cdx_le32(h);
    version_ = cdx_le32(h + 8);
    keyLength_ = cdx_le16(h + 12);
    const unsigned char opt = h[14];
    if (keyLength_ < 1 || keyLength_ > kCdxMaxKeyLength) damaged("key length " + std::to_string(keyLength_));
    if (!(opt & kOptCompact)) throw CdxError("index " + file_->path_ + ": tag " + name_ + " is not a compact index");
    if (cdx_le32(h + 0x14) != 0)
        throw CdxError("index " + file_->path_ + ": tag " + name_ + " uses a collation sequence other than MACHINE");
    std::string lang(reinterpret_cast<const char*>(h + 0x44), 26);
    lang = trim_name(std::string_view(lang.c_str()));
    if (!lang.empty() && lang != "MACHINE")
        throw CdxError("index " + file_->path_ + ": tag " + name_ + " uses the collation " + lang +
                       ", only MACHINE is supported");
    unique_ = opt & kOptUnique;
    hasFor_ = opt & kOptFor;
    descending_ = cdx_le16(h + 502) != 0;
    auto poolText = [&](uint16_t pos, uint16_t len) -> std::string {
        if (len == 0) return {};
        if (uint32_t(pos) + len > 512) damaged("expression pool out of range");
        const char* p = reinterpret_cast<const char*>(h + 512 + pos);
        return std::string(p, strnlen(p, len));
    };
    keyExpr_ = poolText(cdx_le16(h + 508), cdx_le16(h + 510));
    forExpr_ = poolText(cdx_le16(h + 504), cdx_le16(h + 506));
    const char t = static_cast<char>(h[0x18]);
    if (directory) {
        keyType_ = CdxKeyType::Character;
        keyTypeKnown_ = true;
    } else if (t == 'C' || t == 'N' || t == 'D' || t == 'L') {
        keyType_ = static_cast<CdxKeyType>(t);
        keyTypeKnown_ = true;
    }
    if (root_ % kCdxPageSize || root_ < kHeaderSize || uint64_t(root_) + kCdxPageSize > file_->fileSize_)
        damaged("root pointer " + std::to_string(root_) + " outside the file or not page-aligned");
}

void CdxTag::writeHeader(unsigned char* h) const {
    std::memset(h, 0, kHeaderSize);
    cdx_put_le32(h, root_);
    cdx_put_le32(h + 4, directory_ ? file_->freeList_ : kCdxNoPage);
    cdx_put_le32(h + 8, directory_ ? file_->version_ : version_);
    cdx_put_le16(h + 12, static_cast<uint16_t>(keyLength_));
    h[14] = directory_ ? (kOptCompact | kOptCompound | kOptStructure)
                       : static_cast<unsigned char>(kOptCompact | kOptCompound | (unique_ ? kOptUnique : 0) |
                                                    (hasFor_ ? kOptFor : 0));
    h[15] = 1;
    if (!directory_) h[0x18] = static_cast<unsigned char>(keyType_);
    if (directory_) cdx_put_le32(h + kStampOffset, file_->tableStamp_);
    cdx_put_le16(h + 502, descending_ ? 1 : 0);
    const uint16_t keyLen = static_cast<uint16_t>(keyExpr_.size() + 1);
    const uint16_t forLen = static_cast<uint16_t>(forExpr_.size() + 1);
    cdx_put_le16(h + 504, keyLen);  // FOR expression follows the key expression
    cdx_put_le16(h + 506, forLen);
    cdx_put_le16(h + 508, 0);
    cdx_put_le16(h + 510, keyLen);
    std::memcpy(h + 512, keyExpr_.data(), keyExpr_.size());
    std::memcpy(h + 512 + keyLen, forExpr_.data(), forExpr_.size());
}

void CdxTag::freeAllPages() {
    std::vector<uint32_t> pages;
    try {
        std::unordered_set<uint32_t> seen;
        std::vector<uint32_t> todo{root_};
        while (!todo.empty()) {
            const uint32_t off = todo.back();
            todo.pop_back();
            if (!seen.insert(off).second) continue;
            CdxNode& n = node(off);
            pages.push_back(off);
            if (!n.leaf())
                for (uint32_t ch : n.children) todo.push_back(ch);
        }
    } catch (const CdxDamaged&) {
        // A damaged tree's pages are left where they are; the file keeps working.
    }
    dropCache();
    for (uint32_t off : pages) file_->freePage(off);
}

// ---------------------------------------------------------------- CdxFile

CdxFile::~CdxFile() {
    if (fd_ < 0) return;
    try {
        settle();
    } catch (...) {
        // the mark stays: the next open rebuilds
    }
    ::close(fd_);
}

void CdxFile::readAt(uint64_t off, void* buf, size_t n) const {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(off + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throw CdxError(sys_error("cannot read index", path_));
        if (r == 0) throw CdxDamaged(path_, "", "file ends inside a page at " + std::to_string(off + done));
        done += static_cast<size_t>(r);
    }
}

size_t CdxFile::readUpTo(uint64_t off, void* buf, size_t n) const {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(off + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throw CdxError(sys_error("cannot read index", path_));
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return done;
}

void CdxFile::writeAt(uint64_t off, const void* buf, size_t n) {
    tableio::aboutToWrite("write");
    unsynced_ = true;
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(off + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) throw CdxError(sys_error("cannot write index", path_));
        done += static_cast<size_t>(r);
    }
}

void CdxFile::requireWritable() const {
    if (mode_ == Mode::ReadOnly) throw CdxError("index " + path_ + " is open read-only");
}

namespace {

// Takes the lock byte, waiting while another open holds it for as long as the
// operation's wait allows. Busy when it did not come in time (waitedMs: how long the
// operation waited in all, this call's wait with the earlier ones of its scope: the
// time a refusal names).
tableio::RangeLock take_lock(int fd, bool write, int& waitedMs) {
    waitedMs = 0;
    tableio::RangeLock r = tableio::lockRange(fd, kLockOffset, 1, write);
    if (r != tableio::RangeLock::Busy || g_lockWait.tries > 0) return r;
    const auto start = std::chrono::steady_clock::now();
    const int allowed = CdxLockWait::leftMs();
    if (CdxLockWaitWatch w = cdxLockWaitWatch.load(std::memory_order_relaxed)) {
        // The watch may have seen the holder let go: one more look, whatever it took.
        w(allowed);
        r = tableio::lockRange(fd, kLockOffset, 1, write);
    }
    if (r == tableio::RangeLock::Busy) {
        // The rest of the allowance in the one bounded wait, which looks again soon
        // after a holder lets go (a reader's short hold costs a writer about that hold).
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        const int left = allowed - int(spent.count());
        int waited = 0;
        if (left > 0) r = tableio::lockRangeWithin(fd, kLockOffset, 1, write, left, waited);
    }
    waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                       .count());
    CdxLockWait::waited(waitedMs);
    if (r == tableio::RangeLock::Busy && g_lockWait.depth > 0) g_lockWait.refused = true;
    if (g_lockWait.depth > 0) waitedMs = g_lockWait.waitedMs;
    return r;
}

}  // namespace

void CdxFile::lock(bool write) {
    if (tableRefusalDue()) {
        CdxRepairFailure why;
        why.cause = CdxRepairFailure::Cause::Held;
        why.waitedMs = CdxLockWait::bound();
        throw CdxRefused(path_, !write, why, false);
    }
    int waited = 0;
    const tableio::RangeLock r = take_lock(fd_, write, waited);
    if (r == tableio::RangeLock::Failed) throw CdxError(sys_error("cannot lock index", path_));
    if (r == tableio::RangeLock::Busy) {
        CdxRepairFailure why;
        why.cause = CdxRepairFailure::Cause::Held;
        why.waitedMs = waited;
        throw CdxRefused(path_, !write, why, false);
    }
    locked_ = true;
}

void CdxFile::unlock() {
    if (!locked_) return;
    tableio::unlockRange(fd_, kLockOffset, 1);
    locked_ = false;
}

void CdxFile::syncWithDisk() {
    unsigned char b[kStampOffset + 4];
    readAt(0, b, sizeof b);
    readBagExtras(b);
    if (cdx_le32(b + 8) != version_ || !dir_) loadDirectory();
}

void CdxFile::readBagExtras(const unsigned char* h) {
    std::memcpy(bagFixed_, h + 12, 4);
    diskMark_ = h[kMarkOffset] != 0;
    tableStamp_ = cdx_le32(h + kStampOffset);
    // Under a lock a mark this open did not set can only be a dead writer's.
    if (diskMark_ && !markOurs_) interrupted_ = true;
    // An interrupted file whose mark is gone was built again by another open (nothing
    // else clears a dead writer's mark): it matches its table once more.
    else if (!diskMark_ && interrupted_ && mode_ != Mode::Exclusive) interrupted_ = false;
}

bool CdxFile::beginRepair() {
    requireWritable();
    if (mode_ != Mode::Shared) throw std::logic_error("an index is built again in place only by a shared open");
    if (readDepth_ + writeDepth_ > 0) throw std::logic_error("index repair inside a read or write scope");
    // Other opens of this process may hold the file for reading (a walk through an
    // order): the lock is tried, not waited for without end, so such a holder cannot
    // stop this thread for good.
    int waited = 0;
    const tableio::RangeLock r = take_lock(fd_, true, waited);
    if (r == tableio::RangeLock::Failed) throw CdxError(sys_error("cannot lock index", path_));
    if (r == tableio::RangeLock::Busy) {
        CdxRepairFailure why;
        why.cause = CdxRepairFailure::Cause::Held;
        why.waitedMs = waited;
        throw CdxRefused(path_, true, why);
    }
    locked_ = true;
    ++writeDepth_;  // scopes opened inside (the directory read) take no lock of their own
    try {
        dir_.reset();  // everything read afresh under the write lock
        syncWithDisk();
    } catch (...) {
        --writeDepth_;
        unlock();
        throw;
    }
    if (diskMark_) return true;
    --writeDepth_;
    unlock();
    return false;
}

void CdxFile::endRepair() {
    if (writeDepth_ > 0) --writeDepth_;
    unlock();
}

std::vector<CdxTagDef> CdxFile::tagDefs() {
    ReadScope rs(*this);  // nothing more while a repair holds the write lock
    std::vector<CdxTagDef> out;
    for (auto& t : tags_) {
        CdxTagDef d;
        d.name = t->name_;
        d.keyExpr = t->keyExpr_;
        d.forExpr = t->forExpr_;
        d.keyType = t->keyType_;
        d.keyLength = t->keyLength_;
        d.descending = t->descending_;
        d.unique = t->unique_;
        out.push_back(std::move(d));
    }
    return out;
}

void CdxFile::replaceContents(const std::string& freshPath) {
    if (!locked_) throw std::logic_error("index contents replaced without the write lock");
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } in{ownfile::open(freshPath, O_RDONLY)};
    if (in.fd < 0) throw CdxError(sys_error("cannot read the new index", freshPath));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) throw CdxError(sys_error("cannot read the new index", freshPath));
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size < kHeaderSize + kCdxPageSize) throw CdxError("the new index " + freshPath + " is incomplete");
    std::vector<unsigned char> head(kHeaderSize);
    if (!tableio::preadAll(in.fd, head.data(), head.size(), 0))
        throw CdxError(sys_error("cannot read the new index", freshPath));
    // The pages go first and the bag header with the mark still set; the mark is
    // cleared only once everything is on disk, so a stop on the way leaves the file
    // marked and the next open builds it again. The version moves past every one
    // other opens may have seen: they read the file afresh.
    head[kMarkOffset] = 1;
    cdx_put_le32(head.data() + 8, version_ + 1);
    std::vector<unsigned char> buf(size_t(1) << 20);
    for (uint64_t off = kHeaderSize; off < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), size - off));
        if (!tableio::preadAll(in.fd, buf.data(), n, static_cast<off_t>(off)))
            throw CdxError(sys_error("cannot read the new index", freshPath));
        writeAt(off, buf.data(), n);
        off += n;
    }
    writeAt(0, head.data(), head.size());
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) throw CdxError(sys_error("cannot write index", path_));
    dataSync();
    writeMark(0);
    dataSync();
    // This open reads the new file like any other.
    markOurs_ = false;
    interrupted_ = false;
    for (auto& t : tags_) t->dropCache();
    dir_.reset();
    pendingRaw_.clear();
    bagDirty_ = false;
    try {
        loadDirectory();
    } catch (...) {
        endRepair();
        throw;
    }
    endRepair();
}

void CdxFile::writeMark(unsigned char value) {
    writeAt(kMarkOffset, &value, 1);
    diskMark_ = value != 0;
}

void CdxFile::setMark() {
    if (markOurs_) {
        // Set ahead of the batch and its flush not known to have succeeded: flushed
        // now, before the first record of the batch reaches the table.
        if (markFlushDue_) {
            dataSync();
            markFlushDue_ = false;
        }
        return;
    }
    writeMark(1);
    markOurs_ = true;
    markFlushDue_ = false;
    if (durable_) dataSync();
}

void CdxFile::markAhead(std::vector<tableio::SyncItem>& items) {
    if (writeDepth_ == 0 || mode_ == Mode::ReadOnly) throw std::logic_error("index mark set ahead outside a batch");
    if (markOurs_) return;
    writeMark(1);
    markOurs_ = true;
    markFlushDue_ = durable_;
    if (durable_) items.push_back({fd_, 0});
}

void CdxFile::markedAhead(const std::vector<tableio::SyncItem>& items) {
    if (!markFlushDue_) return;
    for (const tableio::SyncItem& i : items)
        if (i.fd == fd_ && i.error == 0) {
            markFlushDue_ = false;
            unsynced_ = false;
        }
}

// A failed flush is said: the pages (or the mark) may not be on disk, so nothing that
// counts on them goes on.
[[noreturn]] static void flush_failed(const std::string& path, int err) {
    errno = err;
    throw DbfError(path, "Cannot write the index to disk: " + tableio::sysText(),
                   "Tidak dapat menulis indeks ke disk: " + tableio::sysText());
}

void CdxFile::dataSync() {
    tableio::SyncItem it{fd_, 0};
    if (tableio::flush_together(&it, 1) >= 0) flush_failed(path_, it.error);
    unsynced_ = false;
}

void CdxFile::syncBeforeClear() {
    std::vector<tableio::SyncItem> items{{fd_, 0}};
    if (partnerDue_) partnerDue_(items);
    const int failed = tableio::flush_together(items);
    if (items[0].error == 0) unsynced_ = false;
    if (failed == 0) {
        // The index's own failure comes first; what the partner flushed is taken all the same.
        try {
            if (partnerSynced_) partnerSynced_(items);
        } catch (...) {
        }
        flush_failed(path_, items[0].error);
    }
    if (partnerSynced_) partnerSynced_(items);  // throws the partner's own failure
}

void CdxFile::settle() {
    if (!markOurs_ || mode_ != Mode::Exclusive || interrupted_ || writeDepth_ > 0) return;
    if (durable_) syncBeforeClear();
    writeMark(0);
    markOurs_ = false;
}

void CdxFile::beginChange() { beginWrite(); }

void CdxFile::markChange() {
    try {
        setMark();
        changeMarked_ = true;
    } catch (...) {
        endWrite(true);
        throw;
    }
}

void CdxFile::endChange(bool inStep) {
    // A change of a batch: its record is in the table, its pages still here.
    if (inStep && changeMarked_ && writeDepth_ > 1) ++batchedChanges_;
    changeMarked_ = false;
    if (!inStep && markOurs_) {
        // The table holds a record its index does not: the mark stays on disk.
        markOurs_ = false;
        interrupted_ = true;
    }
    endWrite(!inStep);
}

// A shared open that finds a dead writer's mark has the file built again from its
// table (the repair its index installed) before it goes on: nobody reads through, or
// writes into, an index that no longer matches its table. The lock is let go for the
// repair, which takes the write lock itself, and taken again after it. Without a
// repair, or when it fails, the file stays interrupted.
void CdxFile::repairIfInterrupted(bool write) {
    if (!interrupted_ || mode_ == Mode::Exclusive || !repair_ || repairing_) return;
    unlock();
    repairing_ = true;
    try {
        repair_();
    } catch (...) {
    }
    repairing_ = false;
    lock(write);
    syncWithDisk();
}

void CdxFile::beginRead() {
    if (readDepth_++ + writeDepth_ > 0) return;
    try {
        for (auto& t : tags_)
            if (t->cache_.size() > kCacheLimit && t->dirty_.empty()) t->dropCache();
        if (mode_ != Mode::Exclusive) {
            lock(false);
            syncWithDisk();
            repairIfInterrupted(false);
            // Keys a dead writer left half-changed give wrong answers without a word:
            // an index that could not be built again is not read.
            if (interrupted_ && repair_) throw CdxRefused(path_, true, repairFailure_);
        } else if (!dir_) {
            loadDirectory();
        }
    } catch (...) {
        --readDepth_;
        unlock();
        throw;
    }
}

void CdxFile::endRead() {
    --readDepth_;
    if (readDepth_ + writeDepth_ == 0) unlock();
}

void CdxFile::beginWrite() {
    requireWritable();
    if (writeDepth_ == 0 && readDepth_ > 0 && mode_ != Mode::Exclusive)
        throw std::logic_error("index write inside a read scope");
    if (writeDepth_++ + readDepth_ > 0) return;
    try {
        if (mode_ != Mode::Exclusive) {
            lock(true);
            syncWithDisk();
            repairIfInterrupted(true);
        } else if (!dir_) {
            loadDirectory();
        }
        if (interrupted_) throw CdxRefused(path_, false, repairFailure_);
    } catch (...) {
        --writeDepth_;
        unlock();
        throw;
    }
}

void CdxFile::endWrite(bool failed) {
    --writeDepth_;
    if (writeDepth_ > 0) {
        if (failed) nestedFailed_ = true;
        return;
    }
    if (nestedFailed_ || interrupted_) failed = true;
    nestedFailed_ = false;
    const int batched = batchedChanges_;
    batchedChanges_ = 0;
    if (failed) {
        // A change that broke off after pages went out leaves the mark set,
        // and so does a batch whose earlier changes reached the table.
        if (markOurs_ && (wrotePages_ || batched > 0)) {
            markOurs_ = false;
            interrupted_ = true;
        } else if (markOurs_ && mode_ != Mode::Exclusive) {
            // Set ahead of a batch that changed nothing: the table holds nothing of it.
            try {
                writeMark(0);
                markOurs_ = false;
            } catch (...) {
                // left set: this open's next change clears it
            }
        }
        wrotePages_ = false;
        // The change broke off half way: forget it and read the file afresh.
        for (auto& t : tags_) t->dropCache();
        if (dir_) dir_->dropCache();
        pendingRaw_.clear();
        dir_.reset();
        bagDirty_ = false;
        if (readDepth_ == 0) unlock();
        return;
    }
    try {
        flush();
        // A change that wrote no page clears its mark all the same.
        if (markOurs_ && mode_ != Mode::Exclusive) {
            if (durable_) syncBeforeClear();
            writeMark(0);
            markOurs_ = false;
        }
    } catch (...) {
        if (markOurs_) {
            markOurs_ = false;
            interrupted_ = true;
        }
        wrotePages_ = false;
        if (readDepth_ == 0) unlock();
        throw;
    }
    wrotePages_ = false;
    if (readDepth_ == 0) unlock();
}

void CdxFile::endBatchHeld(std::vector<tableio::SyncItem>& items) {
    if (held_) throw std::logic_error("an index batch held twice");
    if (writeDepth_ != 1 || readDepth_ > 0 || mode_ != Mode::Shared || !durable_ || !markOurs_ || nestedFailed_ ||
        interrupted_) {
        endBatch(false);
        return;
    }
    holdClear_ = true;
    try {
        flush();
    } catch (...) {
        holdClear_ = false;
        // As a failed end: pages may have gone out, the mark stays set.
        endWrite(true);
        throw;
    }
    holdClear_ = false;
    held_ = true;
    items.push_back({fd_, 0});
    if (partnerDue_) partnerDue_(items);
}

void CdxFile::finishHeld(const std::vector<tableio::SyncItem>& items) {
    if (!held_) return;
    held_ = false;
    int err = -1;
    for (const tableio::SyncItem& i : items)
        if (i.fd == fd_) err = i.error;
    try {
        if (err != 0) {
            // The index's own failure comes first; what the partner flushed is taken all the same.
            try {
                if (partnerSynced_) partnerSynced_(items);
            } catch (...) {
            }
            flush_failed(path_, err < 0 ? EIO : err);
        }
        unsynced_ = false;
        if (partnerSynced_) partnerSynced_(items);  // throws the partner's own failure: the mark stays
        // Written since the half before (nothing of this batch should be): the
        // ordinary end, which flushes before it clears.
        bool changed = bagDirty_ || !pendingRaw_.empty() || dir_->headerDirty_ || !dir_->dirty_.empty();
        for (auto& t : tags_) changed = changed || !t->dirty_.empty() || t->headerDirty_;
        if (changed) {
            flush();
        } else {
            // The cleared mark need not reach the disk: lost, it only asks for a rebuild.
            writeMark(0);
            unsynced_ = false;
        }
        markOurs_ = false;
    } catch (...) {
        endWrite(true);
        throw;
    }
    endWrite(false);
}

void CdxFile::flush() {
    std::vector<CdxTag*> all;
    all.push_back(dir_.get());
    for (auto& t : tags_) all.push_back(t.get());
    bool changed = bagDirty_ || !pendingRaw_.empty();
    for (CdxTag* t : all) changed = changed || !t->dirty_.empty() || t->headerDirty_;
    if (!changed) return;
    setMark();
    wrotePages_ = true;
    std::vector<std::pair<uint32_t, std::string>> writes;
    for (auto& [off, raw] : pendingRaw_) writes.emplace_back(off, std::move(raw));
    pendingRaw_.clear();
    unsigned char buf[kCdxPageSize];
    for (CdxTag* t : all) {
        std::sort(t->dirty_.begin(), t->dirty_.end());
        t->dirty_.erase(std::unique(t->dirty_.begin(), t->dirty_.end()), t->dirty_.end());
        for (uint32_t off : t->dirty_) {
            auto it = t->cache_.find(off);
            if (it == t->cache_.end()) continue;  // freed since
            const CdxNode& n = *it->second;
            if (n.leaf())
                cdx_encode_leaf(n, t->keyLength_, t->fill(), buf);
            else
                cdx_encode_interior(n, t->keyLength_, buf);
            writes.emplace_back(off, std::string(reinterpret_cast<char*>(buf), kCdxPageSize));
        }
    }
    std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Pages that follow one another in the file go out in one write.
    std::string run;
    uint64_t runAt = 0;
    for (auto& [off, raw] : writes) {
        if (!run.empty() && off == runAt + run.size()) {
            run += raw;
            continue;
        }
        if (!run.empty()) writeAt(runAt, run.data(), run.size());
        runAt = off;
        run = std::move(raw);
    }
    if (!run.empty()) writeAt(runAt, run.data(), run.size());
    for (CdxTag* t : all) {
        if (t == dir_.get()) continue;
        if (!t->dirty_.empty() || t->headerDirty_) {
            ++t->version_;
            unsigned char h[12];
            cdx_put_le32(h, t->root_);
            cdx_put_le32(h + 4, kCdxNoPage);
            cdx_put_le32(h + 8, t->version_);
            writeAt(t->header_, h, sizeof h);
        }
        t->dirty_.clear();
        t->headerDirty_ = false;
    }
    ++version_;
    // The bag header's counters and, in the same write, the mark cleared
    // (Exclusive mode keeps it until sync or close).
    const bool keepMark = mode_ == Mode::Exclusive || holdClear_;
    unsigned char h[kMarkOffset + 1];
    cdx_put_le32(h, dir_->root_);
    cdx_put_le32(h + 4, freeList_);
    cdx_put_le32(h + 8, version_);
    std::memcpy(h + 12, bagFixed_, 4);
    h[kMarkOffset] = keepMark ? 1 : 0;
    const bool synced = !keepMark && durable_;
    // The pages, and the table's records with them, on disk before the mark goes.
    if (synced) syncBeforeClear();
    writeAt(0, h, sizeof h);
    // The cleared mark need not reach the disk: lost, it only asks for a rebuild.
    if (synced) unsynced_ = false;
    diskMark_ = keepMark;
    markOurs_ = keepMark;
    dir_->dirty_.clear();
    dir_->headerDirty_ = false;
    bagDirty_ = false;
}

// Page offsets are 32 bits, all ones meaning "no page": the file never grows
// past them (a wrapped offset would write a page over the header).
static void requireRoom(const std::string& path, uint64_t end) {
    if (end > kCdxNoPage) throw CdxError("index " + path + " is full: an index file cannot grow past 4 GB");
}

uint32_t CdxFile::allocPage() {
    if (freeList_ != kCdxNoPage) {
        const uint32_t off = freeList_;
        uint32_t next = kCdxNoPage;
        auto it = pendingRaw_.find(off);
        if (it != pendingRaw_.end()) {
            next = cdx_le32(reinterpret_cast<const unsigned char*>(it->second.data()) + 4);
            pendingRaw_.erase(it);
        } else if (off % kCdxPageSize == 0 && off >= kHeaderSize && uint64_t(off) + kCdxPageSize <= fileSize_) {
            unsigned char b[8];
            readAt(off + 0, b, sizeof b);
            next = cdx_le32(b + 4);
        } else {
            next = kCdxNoPage;  // a broken free list is dropped, not followed
            freeList_ = kCdxNoPage;
            bagDirty_ = true;
            return allocPage();
        }
        if (next != kCdxNoPage && (next % kCdxPageSize || next < kHeaderSize || uint64_t(next) + kCdxPageSize > fileSize_))
            next = kCdxNoPage;
        freeList_ = next;
        bagDirty_ = true;
        return off;
    }
    requireRoom(path_, fileSize_ + kCdxPageSize);
    const uint32_t off = static_cast<uint32_t>(fileSize_);
    fileSize_ += kCdxPageSize;
    return off;
}

uint32_t CdxFile::allocHeader() {
    if (fileSize_ % kCdxPageSize) fileSize_ += kCdxPageSize - fileSize_ % kCdxPageSize;
    requireRoom(path_, fileSize_ + kHeaderSize);
    const uint32_t off = static_cast<uint32_t>(fileSize_);
    fileSize_ += kHeaderSize;
    return off;
}

void CdxFile::freePage(uint32_t off) {
    std::string raw(kCdxPageSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(raw.data());
    cdx_put_le16(p, 0xFFFF);  // not a tree page
    cdx_put_le32(p + 4, freeList_);
    pendingRaw_[off] = std::move(raw);
    freeList_ = off;
    bagDirty_ = true;
}

void CdxFile::loadDirectory() {
    // Read whole or not at all: a directory that does not decode (a file changed or cut
    // short while it was read) leaves the tags as they were and the directory to be read
    // again at the next look, never a tag list with holes in it.
    try {
        readDirectory();
    } catch (...) {
        dir_.reset();
        throw;
    }
}

void CdxFile::readDirectory() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw CdxError(sys_error("cannot stat index", path_));
    fileSize_ = static_cast<uint64_t>(st.st_size);
    if (fileSize_ < kHeaderSize + kCdxPageSize) throw CdxDamaged(path_, "", "file too short for an index");
    unsigned char h[kHeaderSize];
    readAt(0, h, kHeaderSize);
    readBagExtras(h);
    std::unique_ptr<CdxTag> dir(new CdxTag(this, 0));
    dir->readHeader(h, true);
    if (dir->keyLength_ != static_cast<int>(kDirectoryKeyLength))
        throw CdxDamaged(path_, "", "tag directory key length " + std::to_string(dir->keyLength_));
    // Every tag header is read and decoded before anything of this open changes.
    struct Found {
        uint32_t off;
        std::string name;
        std::vector<unsigned char> header;
    };
    std::vector<Found> found;
    {
        // The directory's own pages are read through the new directory object.
        std::swap(dir_, dir);
        std::vector<CdxEntry> list;
        try {
            list = dir_->entries();
        } catch (...) {
            std::swap(dir_, dir);
            throw;
        }
        std::swap(dir_, dir);
        for (const CdxEntry& e : list) {
            const uint32_t off = e.recno;
            const std::string name = trim_name(e.key);
            if (off % kCdxPageSize || off < kHeaderSize || uint64_t(off) + kHeaderSize > fileSize_)
                throw CdxDamaged(path_, name, "tag header pointer " + std::to_string(off) + " outside the file");
            Found f{off, name, std::vector<unsigned char>(kHeaderSize)};
            readAt(off, f.header.data(), kHeaderSize);
            CdxTag probe(this, off);
            probe.name_ = name;
            probe.readHeader(f.header.data(), false);
            found.push_back(std::move(f));
        }
    }
    // Taken over: nothing below throws.
    dir_ = std::move(dir);
    freeList_ = cdx_le32(h + 4);
    version_ = cdx_le32(h + 8);
    pendingRaw_.clear();
    bagDirty_ = false;
    std::vector<std::unique_ptr<CdxTag>> fresh;
    for (const Found& f : found) {
        std::unique_ptr<CdxTag> t;
        for (auto& old : tags_)
            if (old && old->header_ == f.off && old->name_ == f.name) t = std::move(old);
        if (!t) t.reset(new CdxTag(this, f.off));
        t->name_ = f.name;
        t->dropCache();
        t->headerDirty_ = false;
        t->readHeader(f.header.data(), false);
        fresh.push_back(std::move(t));
    }
    for (auto& old : tags_)
        if (old) {
            old->dropped_ = true;
            old->dropCache();
            dropped_.push_back(std::move(old));
        }
    std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a->header_ < b->header_; });
    tags_ = std::move(fresh);
}

std::unique_ptr<CdxFile> CdxFile::create(const std::string& path, Mode mode, uint32_t tableStamp) {
    if (mode == Mode::ReadOnly) throw CdxError("cannot create index " + path + " read-only");
    std::unique_ptr<CdxFile> f(new CdxFile());
    f->path_ = path;
    f->mode_ = mode;
    f->fd_ = ownfile::open(path, O_RDWR | O_CREAT);  // never through a link
    if (f->fd_ < 0) throwIfGateRefused(path, errno);
    if (f->fd_ < 0) throw CdxError(sys_error("cannot create index", path));
    if (mode == Mode::Shared) f->lock(true);
    if (::ftruncate(f->fd_, 0) != 0) {
        f->unlock();
        throw CdxError(sys_error("cannot create index", path));
    }
    f->unsynced_ = true;
    f->dir_.reset(new CdxTag(f.get(), 0));
    CdxTag& d = *f->dir_;
    d.directory_ = true;
    d.keyLength_ = kDirectoryKeyLength;
    d.keyType_ = CdxKeyType::Character;
    d.keyTypeKnown_ = true;
    d.root_ = kHeaderSize;
    f->fileSize_ = kHeaderSize + kCdxPageSize;
    f->version_ = 1;
    f->tableStamp_ = tableStamp;
    unsigned char buf[kHeaderSize + kCdxPageSize];
    d.writeHeader(buf);
    std::memcpy(f->bagFixed_, buf + 12, 4);
    CdxNode root;
    root.attr = 3;
    cdx_encode_leaf(root, kDirectoryKeyLength, ' ', buf + kHeaderSize);
    f->writeAt(0, buf, sizeof buf);
    f->unlock();
    return f;
}

std::unique_ptr<CdxFile> CdxFile::open(const std::string& path, Mode mode) {
    std::unique_ptr<CdxFile> f(new CdxFile());
    f->path_ = path;
    f->mode_ = mode;
    f->fd_ = ownfile::open(path, mode == Mode::ReadOnly ? O_RDONLY : O_RDWR);
    if (f->fd_ < 0) throwIfGateRefused(path, errno);
    if (f->fd_ < 0) throw CdxError(sys_error("cannot open index", path));
    ReadScope rs(*f);  // loads the directory
    return f;
}

size_t CdxFile::tagCount() {
    ReadScope rs(*this);
    return tags_.size();
}

CdxTag* CdxFile::tag(size_t index) {
    ReadScope rs(*this);
    return index < tags_.size() ? tags_[index].get() : nullptr;
}

CdxTag* CdxFile::findTag(std::string_view upperName) {
    for (auto& t : tags_)
        if (t->name_ == upperName) return t.get();
    return nullptr;
}

CdxTag* CdxFile::tag(std::string_view name) {
    ReadScope rs(*this);
    return findTag(trim_name(rt::ascii_upper(name)));
}

std::vector<std::string> CdxFile::tagNames() {
    ReadScope rs(*this);
    std::vector<std::string> r;
    for (auto& t : tags_) r.push_back(t->name_);
    return r;
}

namespace {

void validate_def(const CdxTagDef& def, const std::string& path) {
    const std::string name = rt::ascii_upper(def.name);
    if (name.empty() || name.size() > kDirectoryKeyLength || name.find(' ') != std::string::npos)
        throw CdxError("index " + path + ": invalid tag name '" + def.name + "'");
    if (def.keyLength < 1 || def.keyLength > kCdxMaxKeyLength)
        throw CdxError("index " + path + ": tag " + name + ": key length " + std::to_string(def.keyLength) +
                       " outside 1..240");
    if ((def.keyType == CdxKeyType::Numeric || def.keyType == CdxKeyType::Date) && def.keyLength != 8)
        throw CdxError("index " + path + ": tag " + name + ": numeric and date keys are 8 bytes");
    if (def.keyExpr.empty() || def.keyExpr.size() + def.forExpr.size() + 2 > 512 ||
        def.keyExpr.find('\0') != std::string::npos || def.forExpr.find('\0') != std::string::npos)
        throw CdxError("index " + path + ": tag " + name + ": expressions too long or empty");
}

}  // namespace

CdxTag* CdxFile::addTag(const CdxTagDef& def) {
    CdxKeyList none(def.keyLength);
    return buildTag(def, none);
}

CdxTag* CdxFile::startBuild(const CdxTagDef& def) {
    validate_def(def, path_);
    const std::string name = rt::ascii_upper(def.name);
    CdxTag* t = findTag(name);
    if (t) {
        t->freeAllPages();
    } else {
        const uint32_t hdr = allocHeader();
        auto nt = std::unique_ptr<CdxTag>(new CdxTag(this, hdr));
        t = nt.get();
        tags_.push_back(std::move(nt));
        std::sort(tags_.begin(), tags_.end(), [](const auto& a, const auto& b) { return a->header_ < b->header_; });
        dir_->insert(directory_key(name), hdr);
    }
    t->name_ = name;
    t->keyExpr_ = def.keyExpr;
    t->forExpr_ = def.forExpr;
    t->hasFor_ = !def.forExpr.empty();
    t->keyType_ = def.keyType;
    t->keyTypeKnown_ = true;
    t->keyLength_ = def.keyLength;
    t->descending_ = def.descending;
    t->unique_ = def.unique;
    t->dropCache();
    return t;
}

namespace {

using SortEnt = CdxSortScratch::Ent;

inline uint64_t key_word(const unsigned char* k, size_t L, size_t depth) {
    if (depth + 8 <= L) {
        uint64_t v;
        std::memcpy(&v, k + depth, 8);
        return __builtin_bswap64(v);
    }
    uint64_t w = 0;
    for (size_t j = 0; j < 8; ++j) w = (w << 8) | (depth + j < L ? k[depth + j] : 0);
    return w;
}

// Sorts e[0..n) on their words, keeping the order of equal ones (least significant
// byte first, a byte all of them share skipped); `tmp` has room for n.
void radix_words(SortEnt* e, SortEnt* tmp, size_t n) {
    size_t count[8][256];
    std::memset(count, 0, sizeof count);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t w = e[i].word;
        for (int b = 0; b < 8; ++b) ++count[b][(w >> (8 * b)) & 0xFF];
    }
    SortEnt* src = e;
    SortEnt* dst = tmp;
    for (int b = 0; b < 8; ++b) {
        if (count[b][(e[0].word >> (8 * b)) & 0xFF] == n) continue;
        size_t pos[256];
        size_t sum = 0;
        for (int v = 0; v < 256; ++v) {
            pos[v] = sum;
            sum += count[b][v];
        }
        for (size_t i = 0; i < n; ++i) dst[pos[(src[i].word >> (8 * b)) & 0xFF]++] = src[i];
        std::swap(src, dst);
    }
    if (src != e) std::memcpy(static_cast<void*>(e), src, n * sizeof(SortEnt));
}

// Sorts e[0..n), whose keys agree on their bytes before `depth`, on the bytes from
// `depth` on and then the record number: eight bytes at a time, each group of keys
// that agree on eight bytes sorted on the next eight. A key's bytes are read once
// per level it takes part in, not once per comparison. `ascending`: the entries come
// in record number order, so an order-keeping sort of the bytes alone is the whole
// order.
void sort_from(SortEnt* e, SortEnt* tmp, size_t n, const char* keys, size_t L, size_t depth, bool ascending) {
    for (;;) {
        if (n < 2) return;
        if (n <= 16) {
            std::sort(e, e + n, [&](const SortEnt& x, const SortEnt& y) {
                const int c = std::memcmp(keys + size_t(x.idx) * L + depth, keys + size_t(y.idx) * L + depth, L - depth);
                return c ? c < 0 : x.rec < y.rec;
            });
            return;
        }
        bool same = true;
        for (size_t i = 0; i < n; ++i) {
            e[i].word = key_word(reinterpret_cast<const unsigned char*>(keys) + size_t(e[i].idx) * L, L, depth);
            same = same && e[i].word == e[0].word;
        }
        if (same && depth + 8 < L) {  // nothing to tell them apart here: the next eight bytes
            depth += 8;
            continue;
        }
        if (same) {
            if (!ascending)
                std::sort(e, e + n, [](const SortEnt& x, const SortEnt& y) { return x.rec < y.rec; });
            return;
        }
        if (ascending && n >= 256)
            radix_words(e, tmp, n);
        else
            std::sort(e, e + n, [](const SortEnt& x, const SortEnt& y) {
                return x.word != y.word ? x.word < y.word : x.rec < y.rec;
            });
        if (depth + 8 >= L) return;  // the whole key compared
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && e[j].word == e[i].word) ++j;
            if (j - i > 1) sort_from(e + i, tmp + i, j - i, keys, L, depth + 8, ascending);
            i = j;
        }
        return;
    }
}

}  // namespace

const CdxSortScratch::Ent* CdxFile::sortOrder(const CdxKeyList& keys, CdxSortScratch& s) {
    const size_t L = static_cast<size_t>(keys.keyLength());
    const size_t n = keys.size();
    if (s.ents.size() < n) {
        s.ents.resize(n);
        s.other.resize(n);
    }
    SortEnt* ents = s.ents.data();
    bool ascending = true;
    for (size_t i = 0; i < n; ++i) {
        ents[i] = {0, keys.recnos_[i], static_cast<uint32_t>(i)};
        ascending = ascending && (i == 0 || keys.recnos_[i] > keys.recnos_[i - 1]);
    }
    sort_from(ents, s.other.data(), n, keys.data_.data(), L, 0, ascending);
    return ents;
}

void CdxFile::sortKeyList(CdxKeyList& keys, CdxSortScratch* scratch) {
    const size_t L = static_cast<size_t>(keys.keyLength());
    const size_t n = keys.size();
    if (n < 2) return;
    CdxSortScratch own;
    const SortEnt* ents = sortOrder(keys, scratch ? *scratch : own);
    // The keys copied in their order into storage of just their size.
    std::vector<char, CdxUnsetAlloc<char>> sorted(n * L);
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(sorted.data() + i * L, keys.key(ents[i].idx), L);
        keys.recnos_[i] = ents[i].rec;
    }
    keys.data_.swap(sorted);
}

CdxTag* CdxFile::writeList(CdxTag* t, const CdxTagDef& def, const CdxKeyList& sorted) {
    const size_t L = static_cast<size_t>(def.keyLength), n = sorted.size();
    size_t i = 0;
    return writeSorted(t, def, [&](const char*& key, uint32_t& recno) {
        if (i == n) return false;
        key = sorted.data_.data() + i * L;
        recno = sorted.recnos_[i];
        ++i;
        return true;
    });
}

CdxTag* CdxFile::buildTag(const CdxTagDef& def, CdxKeyList& keys) {
    if (keys.keyLength() != def.keyLength) throw std::invalid_argument("key list of another key length");
    WriteScope ws(*this);
    CdxTag* t = startBuild(def);
    sortKeyList(keys);
    return writeList(t, def, keys);
}

// ------------------------------------------------------------ CdxKeySorter

CdxKeySorter::CdxKeySorter(int keyLength, size_t batchKeys, std::string folder)
    : batch_(keyLength), batchKeys_(std::max<size_t>(batchKeys, 1024)), folder_(std::move(folder)) {}

CdxKeySorter::~CdxKeySorter() {
    if (fd_ >= 0) ::close(fd_);
}

size_t CdxKeySorter::batchFor(int keyLength, size_t bytes) {
    // A batch holds its keys and record numbers, and its sort takes about as much
    // again (two sort records of 16 bytes a key, and the keys copied in order when
    // they are kept).
    const size_t perKey = 2 * (static_cast<size_t>(keyLength) + sizeof(uint32_t)) + 24;
    return std::max<size_t>(1024, bytes / perKey);
}

namespace {

// A merge's heap of runs after its top run's head moved on: that run put in its place,
// moving down (`after(a, b)`: a's head comes after b's).
template <class After>
void cdx_sift_top(std::vector<size_t>& heap, const After& after) {
    const size_t n = heap.size();
    size_t i = 0;
    const size_t moving = heap[0];
    for (;;) {
        size_t c = 2 * i + 1;
        if (c >= n) break;
        if (c + 1 < n && after(heap[c], heap[c + 1])) ++c;
        if (!after(moving, heap[c])) break;
        heap[i] = heap[c];
        i = c;
    }
    heap[i] = moving;
}

// The work file of a sort's spilled runs: a file without a name where the folder's file
// system allows it, so a process that dies leaves nothing behind; else a named one
// removed at once.
int open_sort_work_file(const std::string& folder) {
    const std::string dir = folder.empty() ? std::string(".") : folder;
    const int fd = ownfile::open_unnamed(dir, ".kvsort-");
    if (fd < 0)
        throw CdxError("cannot create a work file for sorting index keys in " + dir + ": " + std::strerror(errno));
    return fd;
}

}  // namespace

void CdxKeySorter::spill() { writeRun(batch_, nullptr); }

void CdxKeySorter::spill(CdxKeyList& keys, CdxSortScratch* scratch) {
    if (keys.size() == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        total_ += keys.size();
    }
    writeRun(keys, scratch);
}

void CdxKeySorter::keep(CdxKeyList& keys, CdxSortScratch* scratch) {
    if (keys.size() == 0) return;
    CdxFile::sortKeyList(keys, scratch);
    std::lock_guard<std::mutex> lock(mutex_);
    if (&keys != &batch_) total_ += keys.size();
    kept_.push_back(std::move(keys));
    keys = CdxKeyList(kept_.back().keyLength());
}

void CdxKeySorter::writeRun(CdxKeyList& keys, CdxSortScratch* scratch) {
    if (keys.size() == 0) return;
    CdxSortScratch own;
    const CdxSortScratch::Ent* order = CdxFile::sortOrder(keys, scratch ? *scratch : own);
    const size_t L = static_cast<size_t>(keys.keyLength()), n = keys.size();
    const size_t entry = L + sizeof(uint32_t);
    uint64_t at;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ < 0) fd_ = open_sort_work_file(folder_);
        // The run's place on the work file taken here; it is written outside the lock.
        at = end_;
        end_ += uint64_t(n) * entry;
        runs_.push_back({at, n});
    }
    const size_t chunk = std::min<size_t>(n, 16384);
    std::vector<char, CdxUnsetAlloc<char>> out(chunk * entry);  // filled before it is written
    for (size_t i = 0; i < n;) {
        const size_t m = std::min(chunk, n - i);
        char* o = out.data();
        for (size_t k = 0; k < m; ++k, ++i, o += entry) {
            std::memcpy(o, keys.key(order[i].idx), L);
            std::memcpy(o + L, &order[i].rec, sizeof order[i].rec);
        }
        if (!tableio::pwriteAll(fd_, out.data(), m * entry, off_t(at)))
            throw CdxError("cannot write the sort work file in " + folder_ + ": " + std::strerror(errno));
        at += m * entry;
    }
    keys.clear();
}

CdxFile::Encoded CdxFile::encodeSorted(const CdxTagDef& def, CdxKeySorter& keys, uint64_t base,
                                       const std::string& path, const PageSink& sink) {
    if (keys.keyLength() != def.keyLength) throw std::invalid_argument("key list of another key length");
    // The keys still in the single gatherer's batch kept like any other run in memory.
    keys.keep(keys.batch_);
    keys.batch_.release();
    if (keys.runs_.empty() && keys.kept_.size() <= 1) {
        const CdxKeyList& sorted = keys.kept_.empty() ? keys.batch_ : keys.kept_.front();
        const size_t L = static_cast<size_t>(def.keyLength), n = sorted.size();
        size_t i = 0;
        return encodePages(def, base, [&](const char*& key, uint32_t& recno) {
            if (i == n) return false;
            key = sorted.data_.data() + i * L;
            recno = sorted.recnos_[i];
            ++i;
            return true;
        }, sink);
    }
    // The runs merged, those on the work file each read through a buffer of its own
    // and those in memory in place: the smallest head (key bytes, then record number)
    // taken next.
    const size_t L = static_cast<size_t>(def.keyLength), entry = L + sizeof(uint32_t);
    const size_t onFile = keys.runs_.size();
    // Read buffers of at most the merge's memory together, a quarter of a run each at most.
    const size_t bufEntries =
        onFile ? std::max<size_t>(64, std::min(keys.mergeBytes_ / onFile / entry, keys.batchKeys_ / 4)) : 0;
    struct Run {
        const char* key = nullptr;  // the head
        uint64_t word = 0;          // its first eight bytes, big endian
        uint32_t rec = 0;
        // in memory
        const CdxKeyList* list = nullptr;
        // on the work file
        uint64_t next = 0, left = 0;  // file offset of the next unread entry, entries unread
        std::vector<char, CdxUnsetAlloc<char>> buf;  // read into before it is looked at
        size_t at = 0, have = 0;  // the current entry, entries in buf (or in the list)
    };
    std::vector<Run> runs(onFile + keys.kept_.size());
    for (size_t r = 0; r < onFile; ++r) {
        runs[r].next = keys.runs_[r].first;
        runs[r].left = keys.runs_[r].second;
        runs[r].buf.resize(bufEntries * entry);
    }
    for (size_t k = 0; k < keys.kept_.size(); ++k) {
        Run& r = runs[onFile + k];
        r.list = &keys.kept_[k];
        r.have = r.list->size();
    }
    auto fill = [&](Run& r) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(r.left, bufEntries));
        r.at = 0;
        r.have = n;
        if (n == 0) return false;
        if (!tableio::preadAll(keys.fd_, r.buf.data(), n * entry, off_t(r.next)))
            throw CdxError("cannot read the sort work file of index " + path + ": " + std::strerror(errno));
        r.next += n * entry;
        r.left -= n;
        return true;
    };
    // Points the run's head at its current entry.
    auto point = [&](Run& r) {
        if (r.list) {
            r.key = r.list->key(r.at);
            r.rec = r.list->recnos_[r.at];
        } else {
            r.key = r.buf.data() + r.at * entry;
            std::memcpy(&r.rec, r.key + L, sizeof r.rec);
        }
        r.word = key_word(reinterpret_cast<const unsigned char*>(r.key), L, 0);
    };
    auto advance = [&](Run& r) {
        if (++r.at < r.have || (!r.list && fill(r))) {
            point(r);
            return true;
        }
        return false;
    };
    // Heads compared on their first eight key bytes as one number, the rest only
    // when those agree.
    auto after = [&](size_t a, size_t b) {  // a comes after b
        const Run& x = runs[a];
        const Run& y = runs[b];
        if (x.word != y.word) return x.word > y.word;
        if (L > 8) {
            const int c = std::memcmp(x.key + 8, y.key + 8, L - 8);
            if (c) return c > 0;
        }
        return x.rec > y.rec;
    };
    std::vector<size_t> heap;  // a min-heap of runs by their heads
    for (size_t r = 0; r < runs.size(); ++r) {
        Run& run = runs[r];
        if (run.list ? run.have > 0 : fill(run)) {
            point(run);
            heap.push_back(r);
        }
    }
    std::make_heap(heap.begin(), heap.end(), after);
    // The top run's new head put in its place, moving down.
    auto siftTop = [&] { cdx_sift_top(heap, after); };
    std::vector<char> current(L);
    return encodePages(def, base, [&](const char*& key, uint32_t& recno) {
        if (heap.empty()) return false;
        Run& r = runs[heap[0]];
        std::memcpy(current.data(), r.key, L);
        recno = r.rec;
        key = current.data();
        if (!advance(r)) {
            heap[0] = heap.back();
            heap.pop_back();
        }
        if (!heap.empty()) siftTop();
        return true;
    }, sink);
}

CdxTag* CdxFile::buildTag(const CdxTagDef& def, CdxKeySorter& keys) {
    if (keys.keyLength() != def.keyLength) throw std::invalid_argument("key list of another key length");
    WriteScope ws(*this);
    CdxTag* t = startBuild(def);
    const uint64_t base = pagesBase();
    return finishBuild(t, base, encodeSorted(def, keys, base, path_, fileSink(base)));
}

// ------------------------------------------------------------ CdxTagPages

CdxTagPages::~CdxTagPages() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<CdxTagPages> CdxFile::makePages(const CdxTagDef& def, CdxKeySorter& keys) {
    return makePagesWith(def, keys.folder_, [&](const std::string& dir, const PageSink& sink) {
        return encodeSorted(def, keys, 0, dir, sink);
    });
}

std::unique_ptr<CdxTagPages> CdxFile::makePagesWith(
    const CdxTagDef& def, const std::string& folder,
    const std::function<Encoded(const std::string& dir, const PageSink& sink)>& encode) {
    validate_def(def, "(work file)");
    auto out = std::unique_ptr<CdxTagPages>(new CdxTagPages);
    out->def_ = def;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    out->fd_ = ownfile::open_unnamed(dir, ".kvpages-");
    if (out->fd_ < 0)
        throw CdxError("cannot create a work file for index pages in " + dir + ": " + std::strerror(errno));
    uint64_t at = 0;
    const int fd = out->fd_;
    const Encoded e = encode(dir, [&](const unsigned char* pages, size_t n) {
        requireRoom(dir, at + n * kCdxPageSize);
        if (!tableio::pwriteAll(fd, pages, n * kCdxPageSize, off_t(at)))
            throw CdxError("cannot write the index pages' work file in " + dir + ": " + std::strerror(errno));
        at += n * kCdxPageSize;
    });
    out->pages_ = e.pages;
    out->root_ = e.root;
    out->count_ = e.count;
    return out;
}

CdxTag* CdxFile::addPages(CdxTagPages& made) {
    const CdxTagDef& def = made.def_;
    WriteScope ws(*this);
    CdxTag* t = startBuild(def);
    const uint64_t base = pagesBase();
    requireRoom(path_, base + made.pages_ * kCdxPageSize);
    // The pages copied in order, their page offsets (counted from 0 on the work
    // file) moved to where they now lie.
    const uint32_t shift = static_cast<uint32_t>(base);
    auto move = [&](unsigned char* p) {
        const uint32_t v = cdx_le32(p);
        if (v != kCdxNoPage) cdx_put_le32(p, v + shift);
    };
    const size_t L = static_cast<size_t>(def.keyLength);
    constexpr size_t kChunkPages = 256;
    std::vector<unsigned char> chunk(kChunkPages * kCdxPageSize);
    for (uint64_t done = 0; done < made.pages_;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunkPages, made.pages_ - done));
        if (!tableio::preadAll(made.fd_, chunk.data(), n * kCdxPageSize, off_t(done * kCdxPageSize)))
            throw CdxError("cannot read the index pages' work file of " + path_ + ": " + std::strerror(errno));
        for (size_t i = 0; i < n; ++i) {
            unsigned char* p = chunk.data() + i * kCdxPageSize;
            move(p + 4);
            move(p + 8);
            if (!(cdx_le16(p) & 2)) {  // an interior page: its children
                const size_t count = cdx_le16(p + 2);
                for (size_t e = 0; e < count; ++e) {
                    unsigned char* c = p + kCdxInteriorHeader + e * (L + 8) + L + 4;
                    cdx_put_be32(c, cdx_be32(c) + shift);
                }
            }
        }
        writeAt(base + done * kCdxPageSize, chunk.data(), n * kCdxPageSize);
        done += n;
    }
    return finishBuild(t, base, {made.pages_, made.root_ + shift, made.count_});
}

uint64_t CdxFile::pagesBase() {
    if (fileSize_ % kCdxPageSize) fileSize_ += kCdxPageSize - fileSize_ % kCdxPageSize;
    return fileSize_;
}

CdxFile::PageSink CdxFile::fileSink(uint64_t base) {
    auto at = std::make_shared<uint64_t>(base);
    return [this, at](const unsigned char* pages, size_t n) {
        requireRoom(path_, *at + n * kCdxPageSize);
        writeAt(*at, pages, n * kCdxPageSize);
        *at += n * kCdxPageSize;
    };
}

CdxTag* CdxFile::finishBuild(CdxTag* t, uint64_t base, const Encoded& e) {
    fileSize_ = base + e.pages * kCdxPageSize;
    t->root_ = e.root;
    unsigned char h[kHeaderSize];
    t->writeHeader(h);
    writeAt(t->header_, h, kHeaderSize);
    t->headerDirty_ = true;
    t->count_ = e.count;
    ++t->generation_;
    return t;
}

CdxTag* CdxFile::writeSorted(CdxTag* t, const CdxTagDef& def,
                             const std::function<bool(const char*& key, uint32_t& recno)>& next) {
    const uint64_t base = pagesBase();
    return finishBuild(t, base, encodePages(def, base, next, fileSink(base)));
}

namespace {

// A tag's pages as they are made: chunks of pages through one reused buffer, handed to
// the sink in page order; pages numbered from the tag's first at `base`.
class PageChunks {
public:
    using Sink = std::function<void(const unsigned char* pages, size_t count)>;
    PageChunks(uint64_t base, const Sink& sink) : base_(base), sink_(sink), chunk_(kChunkPages * kCdxPageSize) {}
    unsigned char* next() {
        if (used_ == kChunkPages) flush();
        return chunk_.data() + (used_++) * kCdxPageSize;
    }
    void flush() {
        if (!used_) return;
        sink_(chunk_.data(), used_);
        used_ = 0;
    }
    uint32_t at(uint64_t pageNo) const { return static_cast<uint32_t>(base_ + pageNo * kCdxPageSize); }
    uint64_t base() const { return base_; }

private:
    static constexpr size_t kChunkPages = 256;
    uint64_t base_;
    const Sink& sink_;
    std::vector<unsigned char> chunk_;
    size_t used_ = 0;
};

// The interior levels above a tag's leaves, each level's entries spread evenly over its
// pages: get(i, key, rec, child) gives the last entry of leaf i (its key's bytes copied
// to `key`) and the leaf's page, for i below n, in order. Answers the page count
// (leaves included) and the root.
template <class Get>
std::pair<uint64_t, uint32_t> write_interiors(PageChunks& out, int keyLength, uint64_t leafCount, size_t n,
                                              const Get& get) {
    const size_t L = static_cast<size_t>(keyLength);
    const size_t cap = static_cast<size_t>(cdx_interior_capacity(keyLength));
    std::vector<size_t> levelSizes{static_cast<size_t>(leafCount)};
    while (levelSizes.back() > 1) levelSizes.push_back((levelSizes.back() + cap - 1) / cap);
    uint64_t pageNo = leafCount;
    uint32_t root = static_cast<uint32_t>(out.base());
    // The entries of the level being written when it is above the first (one a page of
    // the level below: a page's last entry).
    std::vector<char> keys;
    std::vector<uint32_t> recs, children;
    CdxNode tmp;
    for (size_t lv = 1; lv < levelSizes.size(); ++lv) {
        const size_t count = lv == 1 ? n : recs.size();
        std::vector<char> nextKeys;
        std::vector<uint32_t> nextRecs, nextChildren;
        const size_t nodes = levelSizes[lv];
        const bool top = lv + 1 == levelSizes.size();
        size_t start = 0;
        for (size_t j = 0; j < nodes; ++j, ++pageNo) {
            const size_t end = count * (j + 1) / nodes;
            tmp.attr = top ? 1 : 0;
            tmp.left = j ? out.at(pageNo - 1) : kCdxNoPage;
            tmp.right = j + 1 < nodes ? out.at(pageNo + 1) : kCdxNoPage;
            tmp.keys.resize((end - start) * L);
            tmp.recnos.resize(end - start);
            tmp.children.resize(end - start);
            for (size_t i = start; i < end; ++i) {
                char* k = tmp.keys.data() + (i - start) * L;
                if (lv == 1) {
                    get(i, k, tmp.recnos[i - start], tmp.children[i - start]);
                } else {
                    std::memcpy(k, keys.data() + i * L, L);
                    tmp.recnos[i - start] = recs[i];
                    tmp.children[i - start] = children[i];
                }
            }
            cdx_encode_interior(tmp, keyLength, out.next());
            nextKeys.insert(nextKeys.end(), tmp.keys.end() - std::ptrdiff_t(L), tmp.keys.end());
            nextRecs.push_back(tmp.recnos.back());
            nextChildren.push_back(out.at(pageNo));
            if (top) root = out.at(pageNo);
            start = end;
        }
        keys.swap(nextKeys);
        recs.swap(nextRecs);
        children.swap(nextChildren);
    }
    out.flush();
    return {pageNo, root};
}

}  // namespace

CdxFile::Encoded CdxFile::encodePages(const CdxTagDef& def, uint64_t base,
                                      const std::function<bool(const char*& key, uint32_t& recno)>& next,
                                      const PageSink& sink) {
    const size_t L = static_cast<size_t>(def.keyLength);
    const unsigned char fill = cdx_fill_byte(def.keyType);
    // Pages go out in chunks through one reused buffer, in page order: the leaves
    // one after the other as they fill, then each interior level.
    PageChunks out(base, sink);

    // The leaf being filled: as many entries as fit (a page cannot hold more than
    // its bytes), each leaf written when the next entry no longer fits it.
    constexpr size_t kLeafMax = kCdxPageSize;
    std::vector<char> leafKeys((kLeafMax + 1) * L);
    std::vector<const char*> leafPtrs;
    std::vector<uint32_t> leafRecs;
    leafPtrs.reserve(kLeafMax + 1);
    leafRecs.reserve(kLeafMax + 1);
    CdxLeafSizer sizer(def.keyLength, fill);
    std::vector<char> upKeys;  // the last entry of every leaf, for the level above
    std::vector<uint32_t> upRecs, upChildren;
    uint64_t leafCount = 0;
    auto emitLeaf = [&](size_t count, bool last) {
        const uint64_t pageNo = leafCount;
        const bool single = last && leafCount == 0;
        cdx_encode_leaf_entries(single ? 3 : 2, pageNo ? out.at(pageNo - 1) : kCdxNoPage,
                                last ? kCdxNoPage : out.at(pageNo + 1), leafPtrs.data(), leafRecs.data(), count,
                                def.keyLength, fill, out.next());
        if (count) {
            upKeys.insert(upKeys.end(), leafPtrs[count - 1], leafPtrs[count - 1] + L);
            upRecs.push_back(leafRecs[count - 1]);
            upChildren.push_back(out.at(pageNo));
        }
        ++leafCount;
    };
    // Repeated entries dropped (and, for a unique tag, repeated keys).
    std::vector<char> prevKey(L);
    uint32_t prevRec = 0;
    bool hasPrev = false;
    size_t m = 0;
    const char* key = nullptr;
    uint32_t recno = 0;
    while (next(key, recno)) {
        if (recno == 0) throw std::invalid_argument("record number 0");
        // (a repeated entry needs the same record number: a build from a table has
        // one entry a record, so the keys are compared only for a unique tag or then)
        if (hasPrev && (def.unique || prevRec == recno) && std::memcmp(key, prevKey.data(), L) == 0) continue;
        std::memcpy(prevKey.data(), key, L);
        prevRec = recno;
        hasPrev = true;
        ++m;
        const size_t n = leafPtrs.size();
        char* slot = leafKeys.data() + n * L;
        std::memcpy(slot, key, L);
        if (n < kLeafMax && sizer.tryAdd(slot, recno)) {
            leafPtrs.push_back(slot);
            leafRecs.push_back(recno);
            continue;
        }
        emitLeaf(n, false);
        std::memcpy(leafKeys.data(), slot, L);
        leafPtrs.assign(1, leafKeys.data());
        leafRecs.assign(1, recno);
        sizer.reset();
        sizer.tryAdd(leafKeys.data(), recno);
    }
    emitLeaf(leafPtrs.size(), true);
    const auto [pages, root] =
        write_interiors(out, def.keyLength, leafCount, upRecs.size(), [&](size_t i, char* k, uint32_t& rec, uint32_t& child) {
            std::memcpy(k, upKeys.data() + i * L, L);
            rec = upRecs[i];
            child = upChildren[i];
        });
    return {pages, root, static_cast<int64_t>(m)};
}

// ------------------------------------------------------------ word keys

namespace {

// The leaves of a tag of eight-byte binary keys (numeric, date: blank is the zero
// byte) from its entries in order, as encodePages packs and encodes them, with the
// counts of duplicated and trailing bytes of each entry told once, from the words.
class WordLeaves {
public:
    WordLeaves(PageChunks& out, bool unique) : out_(out), unique_(unique) {}

    // The entries `first` .. first+count-1 of one key.
    void add(uint64_t word, uint32_t first, uint32_t count) {
        if (first == 0) throw std::invalid_argument("record number 0");
        uint64_t r = first;
        const uint64_t end = uint64_t(first) + count;
        if (hasPrev_ && (word < prevWord_ || (word == prevWord_ && r < prevRec_)))
            throw std::logic_error("index keys handed over out of order");
        if (hasPrev_ && word == prevWord_ && (unique_ || prevRec_ == r)) {
            if (unique_) return;  // a unique tag keeps the key's first entry only
            ++r;                  // a repeated entry
        }
        if (r == end) return;
        const int trail = word ? __builtin_ctzll(word) >> 3 : 8;
        while (r != end) {
            // One entry, against the entry before it on this leaf (none: nothing
            // duplicated), on a new leaf when it does not fit this one.
            int dup = 0;
            if (n_) {
                const uint64_t x = word ^ leafWords_[n_ - 1];
                dup = std::min(x ? __builtin_clzll(x) >> 3 : 8, 8 - trail);
            }
            const int len = 8 - trail - dup;
            if (r > room_ || !bytes_) {
                const CdxLeafBits b = cdx_leaf_bits(8, std::max<uint32_t>(maxRec_, uint32_t(r)));
                if (n_ == 0 || (n_ + 1) * size_t(b.bytes) + tails_ + size_t(len) <= kRoom) {
                    bytes_ = size_t(b.bytes);
                    room_ = b.recBits >= 32 ? 0xFFFFFFFFull : ((uint64_t(1) << b.recBits) - 1);
                } else {
                    startLeaf();
                    continue;
                }
            } else if (n_ && (n_ + 1) * bytes_ + tails_ + size_t(len) > kRoom) {
                startLeaf();
                continue;
            }
            place(word, uint32_t(r), dup, trail);
            tails_ += size_t(len);
            ++r;
            if (unique_) break;
            // The key's next records after it on the leaf: all of the key duplicated,
            // nothing of it written but the entry, as many at once as fit within the
            // record numbers the entry's width holds.
            while (r != end && r <= room_) {
                const size_t fit = (kRoom - tails_) / bytes_;
                if (fit <= n_) break;
                const uint64_t k = std::min<uint64_t>({fit - n_, end - r, room_ - r + 1});
                for (uint64_t i = 0; i < k; ++i) place(word, uint32_t(r + i), 8 - trail, trail);
                r += k;
            }
        }
        hasPrev_ = true;
        prevWord_ = word;
        prevRec_ = uint32_t(r - 1);
    }

    // The last leaf written, then the levels above. Answers pages, root, entries.
    std::tuple<uint64_t, uint32_t, int64_t> finish() {
        emit(true);
        const auto [pages, root] =
            write_interiors(out_, 8, leaves_, ups_.size(), [&](size_t i, char* k, uint32_t& rec, uint32_t& child) {
                const uint64_t be = __builtin_bswap64(ups_[i].word);
                std::memcpy(k, &be, 8);
                rec = ups_[i].rec;
                child = ups_[i].child;
            });
        return {pages, root, count_};
    }

private:
    static constexpr size_t kRoom = kCdxPageSize - kCdxLeafHeader;
    static constexpr size_t kMax = kCdxPageSize;  // entries a leaf may take at most (never reached: 2 bytes each)

    void place(uint64_t word, uint32_t r, int dup, int trail) {
        leafWords_[n_] = word;
        leafRecs_[n_] = r;
        leafDup_[n_] = uint8_t(dup);
        leafTrail_[n_] = uint8_t(trail);
        ++n_;
        maxRec_ = std::max(maxRec_, r);
        ++count_;
    }

    void startLeaf() {
        emit(false);
        n_ = 0;
        tails_ = 0;
        maxRec_ = 0;
        bytes_ = 0;
        room_ = 0;
    }

    void emit(bool last) {
        // Every byte of the page is written: the tails, the entries, the free bytes
        // between them, and the header last (the tails' stores may reach into it).
        unsigned char* page = out_.next();
        const uint64_t pageNo = leaves_;
        const bool single = last && leaves_ == 0;
        const CdxLeafBits b = cdx_leaf_bits(8, maxRec_);
        // The key tails from the page's end down, each an eight-byte store ending where
        // its tail does (the duplicated bytes land below it, where the next tail or the
        // entries go, or the free bytes cleared at the end)...
        size_t tail = kCdxPageSize;
        for (size_t i = 0; i < n_; ++i) {
            const size_t trail = leafTrail_[i];
            const size_t len = 8 - trail - leafDup_[i];
            if (!len) continue;
            if (tail < kCdxLeafHeader + (i + 1) * static_cast<size_t>(b.bytes) + len)
                throw std::logic_error("index leaf overflow");
            tail -= len;
            const uint64_t v = __builtin_bswap64(leafWords_[i] >> (8 * trail));
            std::memcpy(page + tail + len - 8, &v, 8);
        }
        if (tail < kCdxLeafHeader + n_ * static_cast<size_t>(b.bytes)) throw std::logic_error("index leaf overflow");
        // ...then the entries from the header up, eight bytes a store while the store
        // stays below the tails...
        const int dupShift = b.recBits, trailShift = b.recBits + b.dupBits;
        size_t entry = kCdxLeafHeader;
        for (size_t i = 0; i < n_; ++i, entry += static_cast<size_t>(b.bytes)) {
            const uint64_t v = uint64_t(leafRecs_[i]) | (uint64_t(leafDup_[i]) << dupShift) |
                               (uint64_t(leafTrail_[i]) << trailShift);
            if (entry + 8 <= tail)
                std::memcpy(page + entry, &v, 8);  // little endian: the entry's bytes first, then zeros
            else
                for (int j = 0; j < b.bytes; ++j) page[entry + size_t(j)] = static_cast<unsigned char>(v >> (8 * j));
        }
        // ...and the free bytes between them cleared.
        std::memset(page + entry, 0, tail - entry);
        cdx_put_leaf_header(page, single ? 3 : 2, n_, pageNo ? out_.at(pageNo - 1) : kCdxNoPage,
                            last ? kCdxNoPage : out_.at(pageNo + 1), b);
        cdx_put_le16(page + 12, static_cast<uint16_t>(tail - entry));
        if (n_) ups_.push_back({leafWords_[n_ - 1], leafRecs_[n_ - 1], out_.at(pageNo)});
        ++leaves_;
    }

    PageChunks& out_;
    const bool unique_;
    uint64_t leafWords_[kMax];
    uint32_t leafRecs_[kMax];
    uint8_t leafDup_[kMax], leafTrail_[kMax];
    size_t n_ = 0, tails_ = 0, bytes_ = 0;
    uint64_t room_ = 0;
    uint32_t maxRec_ = 0;
    bool hasPrev_ = false;
    uint64_t prevWord_ = 0;
    uint32_t prevRec_ = 0;
    int64_t count_ = 0;
    uint64_t leaves_ = 0;
    struct Up {
        uint64_t word;
        uint32_t rec, child;
    };
    std::vector<Up> ups_;
};

// Sorts e[0..n) on their words, keeping the order of equal ones (least significant
// byte first, only the bytes in which some words differ); `tmp` has room for n.
void radix_word_runs(CdxWordRun* e, CdxWordRun* tmp, size_t n) {
    uint64_t all = ~uint64_t(0), any = 0;
    bool sorted = true;
    for (size_t i = 0; i < n; ++i) {
        all &= e[i].word;
        any |= e[i].word;
        sorted = sorted && (i == 0 || e[i - 1].word <= e[i].word);
    }
    if (sorted) return;
    const uint64_t differ = all ^ any;
    int bytes[8], m = 0;
    for (int b = 0; b < 8; ++b)
        if ((differ >> (8 * b)) & 0xFF) bytes[m++] = b;
    std::vector<size_t> counts(size_t(m) * 256);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t w = e[i].word;
        for (int k = 0; k < m; ++k) ++counts[size_t(k) * 256 + ((w >> (8 * bytes[k])) & 0xFF)];
    }
    CdxWordRun* src = e;
    CdxWordRun* dst = tmp;
    for (int k = 0; k < m; ++k) {
        const int b = bytes[k];
        size_t pos[256];
        size_t sum = 0;
        for (int v = 0; v < 256; ++v) {
            pos[v] = sum;
            sum += counts[size_t(k) * 256 + size_t(v)];
        }
        for (size_t i = 0; i < n; ++i) dst[pos[(src[i].word >> (8 * b)) & 0xFF]++] = src[i];
        std::swap(src, dst);
    }
    if (src != e) std::memcpy(static_cast<void*>(e), src, n * sizeof(CdxWordRun));
}

}  // namespace

CdxWordSorter::~CdxWordSorter() {
    if (fd_ >= 0) ::close(fd_);
}

void CdxWordSorter::sort(CdxWordList& list, CdxWordRuns& scratch) {
    CdxWordRuns& e = list.runs_;
    const size_t n = e.size();
    if (n < 2) return;
    if (list.ascending_ && n >= 64) {
        if (scratch.size() < n) scratch.resize(n);
        radix_word_runs(e.data(), scratch.data(), n);
    } else {
        // Equal words lie on stretches of records apart: their first records tell them.
        std::sort(e.begin(), e.end(), [](const CdxWordRun& a, const CdxWordRun& b) {
            return a.word != b.word ? a.word < b.word : a.first < b.first;
        });
    }
}

void CdxWordSorter::spill(CdxWordList& list, CdxWordRuns& scratch) {
    const size_t n = list.size();
    if (n == 0) return;
    sort(list, scratch);
    uint64_t at;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ < 0) fd_ = open_sort_work_file(folder_);
        // The run's place on the work file taken here; it is written outside the lock.
        at = end_;
        end_ += uint64_t(n) * sizeof(CdxWordRun);
        runs_.push_back({at, n});
    }
    if (!tableio::pwriteAll(fd_, list.runs_.data(), n * sizeof(CdxWordRun), off_t(at)))
        throw CdxError("cannot write the sort work file in " + folder_ + ": " + std::strerror(errno));
    list.runs_.clear();
    list.ascending_ = true;
}

void CdxWordSorter::keep(CdxWordList& list, CdxWordRuns& scratch) {
    if (list.size() == 0) return;
    sort(list, scratch);
    CdxWordRuns taken;
    taken.swap(list.runs_);
    list.ascending_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.push_back(std::move(taken));
}

CdxFile::Encoded CdxFile::encodeWords(const CdxTagDef& def, CdxWordSorter& keys, uint64_t base,
                                      const std::string& path, const PageSink& sink) {
    if (def.keyLength != 8 || (def.keyType != CdxKeyType::Numeric && def.keyType != CdxKeyType::Date))
        throw std::invalid_argument("word keys for a tag of another key");
    PageChunks out(base, sink);
    WordLeaves leaves(out, def.unique);
    // The runs merged, those on the work file each read through a buffer of its own and
    // those in memory in place: the smallest head (word, then first record) taken next.
    const size_t onFile = keys.runs_.size();
    const size_t bufEntries =
        onFile ? std::max<size_t>(64, keys.mergeBytes_ / onFile / sizeof(CdxWordRun)) : 0;
    struct Run {
        const CdxWordRun* at = nullptr;
        const CdxWordRun* end = nullptr;
        uint64_t next = 0, left = 0;  // on the work file: offset of the next unread entry, entries unread
        CdxWordRuns buf;
    };
    std::vector<Run> runs(onFile + keys.kept_.size());
    auto fill = [&](Run& r) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(r.left, bufEntries));
        if (n == 0) return false;
        if (!tableio::preadAll(keys.fd_, r.buf.data(), n * sizeof(CdxWordRun), off_t(r.next)))
            throw CdxError("cannot read the sort work file of index " + path + ": " + std::strerror(errno));
        r.next += n * sizeof(CdxWordRun);
        r.left -= n;
        r.at = r.buf.data();
        r.end = r.at + n;
        return true;
    };
    std::vector<size_t> heap;
    for (size_t r = 0; r < onFile; ++r) {
        runs[r].next = keys.runs_[r].first;
        runs[r].left = keys.runs_[r].second;
        runs[r].buf.resize(std::min<uint64_t>(bufEntries, runs[r].left));
        if (fill(runs[r])) heap.push_back(r);
    }
    for (size_t k = 0; k < keys.kept_.size(); ++k) {
        Run& r = runs[onFile + k];
        r.at = keys.kept_[k].data();
        r.end = r.at + keys.kept_[k].size();
        if (r.at != r.end) heap.push_back(onFile + k);
    }
    if (heap.size() == 1) {
        Run& r = runs[heap[0]];
        for (;;) {
            for (; r.at != r.end; ++r.at) leaves.add(r.at->word, r.at->first, r.at->count);
            if (r.buf.empty() || !fill(r)) break;
        }
    } else if (!heap.empty()) {
        auto after = [&](size_t a, size_t b) {  // a's head comes after b's
            const CdxWordRun& x = *runs[a].at;
            const CdxWordRun& y = *runs[b].at;
            return x.word != y.word ? x.word > y.word : x.first > y.first;
        };
        std::make_heap(heap.begin(), heap.end(), after);
        auto siftTop = [&] { cdx_sift_top(heap, after); };
        while (!heap.empty()) {
            Run& r = runs[heap[0]];
            const CdxWordRun e = *r.at;
            leaves.add(e.word, e.first, e.count);
            if (++r.at == r.end && (r.buf.empty() || !fill(r))) {
                heap[0] = heap.back();
                heap.pop_back();
            }
            if (!heap.empty()) siftTop();
        }
    }
    const auto [pages, root, count] = leaves.finish();
    keys.kept_.clear();
    return {pages, root, count};
}

CdxTag* CdxFile::buildTag(const CdxTagDef& def, CdxWordSorter& keys) {
    WriteScope ws(*this);
    CdxTag* t = startBuild(def);
    const uint64_t base = pagesBase();
    return finishBuild(t, base, encodeWords(def, keys, base, path_, fileSink(base)));
}

std::unique_ptr<CdxTagPages> CdxFile::makePages(const CdxTagDef& def, CdxWordSorter& keys) {
    return makePagesWith(def, keys.folder_, [&](const std::string& dir, const PageSink& sink) {
        return encodeWords(def, keys, 0, dir, sink);
    });
}

bool CdxFile::deleteTag(std::string_view name) {
    WriteScope ws(*this);
    const std::string upper = trim_name(rt::ascii_upper(name));
    CdxTag* t = findTag(upper);
    if (!t) return false;
    t->freeAllPages();
    dir_->remove(directory_key(upper), t->header_);
    freePage(t->header_);
    freePage(t->header_ + kCdxPageSize);
    for (auto it = tags_.begin(); it != tags_.end(); ++it)
        if (it->get() == t) {
            t->dropped_ = true;
            dropped_.push_back(std::move(*it));
            tags_.erase(it);
            break;
        }
    return true;
}

void CdxFile::check() {
    ReadScope rs(*this);
    dir_->check();
    for (auto& t : tags_) t->check();
}

void CdxFile::sync() {
    if (fd_ < 0 || mode_ == Mode::ReadOnly) return;
    if (markOurs_ && mode_ == Mode::Exclusive && !interrupted_ && writeDepth_ == 0) {
        syncBeforeClear();  // the pages and the table's records before the mark goes
        writeMark(0);
        markOurs_ = false;
        // The cleared mark need not reach the disk: lost, it only asks for a rebuild.
        unsynced_ = false;
    }
    // Nothing since the last flush to disk (a durable change syncs its pages).
    if (!unsynced_) return;
    dataSync();
}
