/*
 * Serves record images from a read-only mapping of the table file, decodes single fields out of
 * such an image, and walks index orders without loading records. DbfRecordWindow::record extends
 * the mapping through remap when a record ends past the bytes known to exist, and falls back on a
 * copy read through the table. The dbfimage functions take any record image, so WorkArea runs them
 * on its own buffer too. The order functions at the end have a separate path for a CdxOrder.
 */
#include "platform/tables/record_window.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/tables/cdx_index.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/workarea.h"

DbfRecordWindow::~DbfRecordWindow() { unmap(); }

void DbfRecordWindow::unmap() {
    if (map_) ::munmap(map_, mapLen_);
    map_ = nullptr;
    mapLen_ = 0;
    valid_ = 0;
}

void DbfRecordWindow::remap(uint64_t needed) {
    struct stat st {};
    if (table_.fd() < 0 || ::fstat(table_.fd(), &st) != 0) return;
    const uint64_t size = uint64_t(st.st_size);
    if (size < needed) return;  // not in the file (yet): read through the table
    if (size > mapLen_) {
        const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
        // Maps more than the file holds so that growth seldom needs a new mapping: a 10 MB file
        // gets 74 MB, a 100 MB file 200 MB. Pages past the file's end may not be touched, which is
        // why reads are bounded by valid_ and not by mapLen_.
        uint64_t want = std::max<uint64_t>(size * 2, size + (64ull << 20));
        want = (want + page - 1) / page * page;
        void* m = ::mmap(nullptr, want, PROT_READ, MAP_SHARED, table_.fd(), 0);
        if (m == MAP_FAILED) return;
        // The old mapping goes only once the new one exists, so a failed mmap leaves the window as
        // it was.
        unmap();
        map_ = static_cast<uint8_t*>(m);
        mapLen_ = want;
    }
    valid_ = size;
}

const uint8_t* DbfRecordWindow::record(uint32_t recno) {
    const uint64_t len = uint64_t(table_.recordLength());
    // A number beyond the count last seen goes through the table, which counts again
    // and says when the record does not exist.
    if (recno != 0 && recno <= table_.knownRecordCount()) {
        // Worked in 64 bits, since the product can pass 32. With a header of 97 bytes and records
        // of 50, record 3 starts at 197 and ends at 247.
        const uint64_t off = uint64_t(table_.headerLength()) + uint64_t(recno - 1) * len;
        const uint64_t end = off + len;
        if (end > valid_) remap(end);
        if (end <= valid_ && map_) return map_ + off;
    }
    own_.resize(size_t(len));
    table_.readRecord(recno, own_.data());
    return own_.data();
}

const uint8_t* DbfRecordWindow::mapped(uint32_t recno) const {
    if (recno == 0 || recno > table_.knownRecordCount() || !map_) return nullptr;
    const uint64_t len = uint64_t(table_.recordLength());
    const uint64_t off = uint64_t(table_.headerLength()) + uint64_t(recno - 1) * len;
    return off + len <= valid_ ? map_ + off : nullptr;
}

namespace dbfimage {

double number(const DbfField& f, const uint8_t* rec) {
    const uint8_t* p = rec + f.offset;
    switch (f.type) {
    case 'N':
    case 'F': return fieldcodec::parseNumber(reinterpret_cast<const char*>(p), f.length);
    case 'I': return double(int32_t(fieldcodec::le32(p)));
    case 'B': {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    case 'Y': {
        // Copied out because a field may lie at an unaligned offset; a stored 12345 reads as
        // 1.2345.
        int64_t v;
        std::memcpy(&v, p, 8);
        return double(v) / 10000.0;
    }
    default: return 0;
    }
}

rt::Decimal decimal(const DbfField& f, const uint8_t* rec) {
    const uint8_t* p = rec + f.offset;
    switch (f.type) {
    case 'N':
    case 'F': {
        const std::string_view text(reinterpret_cast<const char*>(p), size_t(f.length));
        if (std::optional<rt::Decimal> d = rt::Decimal::parse(text)) return *d;
        // blanks, asterisks or another writer's exponent form: as number() reads them
        return rt::Decimal::from_double(fieldcodec::parseNumber(text.data(), f.length));
    }
    case 'I': return rt::Decimal(int32_t(fieldcodec::le32(p)));
    case 'Y': {
        int64_t v;
        std::memcpy(&v, p, 8);
        return rt::Decimal::from_units(v);
    }
    case 'B': return rt::Decimal::from_double(number(f, rec));
    default: return rt::Decimal();
    }
}

Date date(const DbfField& f, const uint8_t* rec) {
    const uint8_t* p = rec + f.offset;
    if (f.type == 'D') return Date::fromDToS(std::string(reinterpret_cast<const char*>(p), 8));
    if (f.type == 'T') return Date::fromJulian(int32_t(fieldcodec::le32(p)));
    return Date();
}

bool logical(const DbfField& f, const uint8_t* rec) {
    const char c = char(rec[size_t(f.offset)]);
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

// strchr also finds the string's closing zero, so a type of zero needs its own test.
bool isNumber(const DbfField& f) { return std::strchr("NFIBY", f.type) != nullptr && f.type != '\0'; }
bool isDate(const DbfField& f) { return f.type == 'D' || f.type == 'T'; }

}  // namespace dbfimage

bool order_walk_keys(TableOrder& order, const std::function<bool(std::string_view key, uint32_t recno)>& fn) {
    auto* cdx = dynamic_cast<CdxOrder*>(&order);
    if (!cdx) return false;
    CdxTag& tag = cdx->tag();
    CdxCursor c;
    // The first entry is handed over here, before the batches that go on from the cursor. An empty
    // index and a stop by fn both return true.
    if (!tag.first(c) || !fn(c.key, c.recno)) return true;
    // A leaf's entries at a time.
    constexpr size_t kBatch = 4096;
    const size_t len = static_cast<size_t>(tag.keyLength());
    std::string keys;
    std::vector<uint32_t> recnos;
    for (;;) {
        keys.clear();
        recnos.clear();
        const size_t n = tag.nextEntries(c, kBatch, keys, recnos);
        // Keys lie end to end, len bytes each: with len 10, entry 2 starts at byte 20. The view fn
        // gets is good only until the next batch.
        for (size_t i = 0; i < n; ++i)
            if (!fn(std::string_view(keys).substr(i * len, len), recnos[i])) return true;
        if (n < kBatch) return true;
    }
}

size_t order_next_records(TableOrder& order, uint32_t recno, const uint8_t* record, size_t max,
                          std::vector<uint32_t>& out) {
    if (auto* cdx = dynamic_cast<CdxOrder*>(&order)) return cdx->nextRecords(recno, record, max, out);
    size_t n = 0;
    for (uint32_t r = recno; n < max && (r = order.next(r, record)) != 0; ++n) out.push_back(r);
    return n;
}

uint64_t order_change_count(TableOrder& order) {
    auto* cdx = dynamic_cast<CdxOrder*>(&order);
    return cdx ? cdx->index().file().version() : 0;
}
