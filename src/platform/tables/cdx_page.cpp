/*
 * Packs and unpacks 512-byte index pages, and refuses pages whose bytes break the layout. The
 * encoders take entries already sorted, use one entry width for the whole leaf, and fill it from
 * both ends until entries and key tails would meet. Both leaf readers share walk_leaf, which
 * rebuilds keys one after the other, so no entry can be reached without walking those before it.
 * cdx_leaf_bytes and CdxLeafSizer::tryAdd work out the encoder's space use beforehand, so the
 * three must count duplicate and trailing bytes by the same rules.
 */
#include "platform/tables/cdx_page.h"

#include "platform/runtime/invariant.h"

#include <cstring>

namespace {

int bits_for(uint64_t v) {
    int b = 0;
    while (v) { ++b; v >>= 1; }
    return b;
}

size_t trailing_fill(std::string_view k, unsigned char fill) {
    size_t t = 0;
    while (t < k.size() && static_cast<unsigned char>(k[k.size() - 1 - t]) == fill) ++t;
    return t;
}

size_t common_prefix(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size()), i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

CdxLeafBits cdx_leaf_bits(int keyLength, uint32_t maxRecno) {
    CdxLeafBits b;
    // Duplicate and trailing counts can each be as large as the key length, so both get the bits
    // that length needs. Key length 10 with highest record 1000 gives 4 + 4 + 10 = 18 bits,
    // rounded up to 3 bytes; the record number then gets 24 - 8 = 16 bits, enough up to 65535.
    b.dupBits = b.trailBits = bits_for(static_cast<uint64_t>(keyLength));
    int rec = std::max(1, bits_for(maxRecno));
    int total = rec + b.dupBits + b.trailBits;
    b.bytes = (total + 7) / 8;
    // The record number takes every bit the entry bytes leave over (at most 32).
    b.recBits = std::min(32, b.bytes * 8 - b.dupBits - b.trailBits);
    return b;
}

size_t cdx_leaf_bytes(const CdxNode& node, int keyLength, unsigned char fill) {
    const size_t n = node.count();
    if (!n) return 0;
    uint32_t maxRec = 0;
    for (uint32_t r : node.recnos) maxRec = std::max(maxRec, r);
    size_t total = n * static_cast<size_t>(cdx_leaf_bits(keyLength, maxRec).bytes);
    std::string_view prev;
    for (size_t i = 0; i < n; ++i) {
        std::string_view k = node.key(i, keyLength);
        size_t trail = trailing_fill(k, fill);
        // Capped so that a byte is not counted both as duplicate and as trailing: with a blank as
        // fill, a second "AB  " shares 4 bytes with the first, has 2 trailing, and so takes dup 2
        // and stores no tail.
        size_t dup = i ? std::min(common_prefix(k, prev), k.size() - trail) : 0;
        total += k.size() - trail - dup;
        prev = k;
    }
    return total;
}

int cdx_interior_capacity(int keyLength) {
    // Each entry takes the key plus 4 bytes of record number and 4 of child offset. Key length 10
    // gives 500 / 18 = 27 entries, key length 240 gives 500 / 248 = 2.
    return static_cast<int>((kCdxPageSize - kCdxInteriorHeader) / static_cast<uint32_t>(keyLength + 8));
}

void cdx_put_leaf_header(unsigned char* page, uint16_t attr, size_t n, uint32_t left, uint32_t right,
                         const CdxLeafBits& b) {
    cdx_put_le16(page, attr);
    cdx_put_le16(page + 2, static_cast<uint16_t>(n));
    cdx_put_le32(page + 4, left);
    cdx_put_le32(page + 8, right);
    cdx_put_le32(page + 14, b.recBits >= 32 ? 0xFFFFFFFFu : ((1u << b.recBits) - 1));
    page[18] = static_cast<unsigned char>((1u << b.dupBits) - 1);
    page[19] = static_cast<unsigned char>((1u << b.trailBits) - 1);
    page[20] = static_cast<unsigned char>(b.recBits);
    page[21] = static_cast<unsigned char>(b.dupBits);
    page[22] = static_cast<unsigned char>(b.trailBits);
    page[23] = static_cast<unsigned char>(b.bytes);
}

void cdx_encode_leaf_entries(uint16_t attr, uint32_t left, uint32_t right, const char* const* keys,
                             const uint32_t* recnos, size_t n, int keyLength, unsigned char fill,
                             unsigned char* page) {
    std::memset(page, 0, kCdxPageSize);
    uint32_t maxRec = 0;
    for (size_t i = 0; i < n; ++i) maxRec = std::max(maxRec, recnos[i]);
    const CdxLeafBits b = cdx_leaf_bits(keyLength, maxRec);
    cdx_put_leaf_header(page, attr, n, left, right, b);
    const size_t L = static_cast<size_t>(keyLength);
    size_t entry = kCdxLeafHeader;
    size_t tail = kCdxPageSize;
    const char* prev = nullptr;
    for (size_t i = 0; i < n; ++i) {
        const char* k = keys[i];
        size_t trail = 0;
        while (trail < L && static_cast<unsigned char>(k[L - 1 - trail]) == fill) ++trail;
        size_t dup = 0;
        if (prev) {
            const size_t lim = L - trail;
            while (dup < lim && k[dup] == prev[dup]) ++dup;
        }
        KV_INVARIANT(!prev || cdx_compare(std::string_view(prev, L), recnos[i - 1], std::string_view(k, L), recnos[i]) < 0,
                     "a leaf's entries are written in ascending order");
        const size_t len = L - trail - dup;
        // Tested before the subtraction: the sizes are unsigned, so a tail larger than the room
        // left would wrap round to a huge offset.
        if (tail < entry + static_cast<size_t>(b.bytes) + len) throw std::logic_error("index leaf overflow");
        tail -= len;
        std::memcpy(page + tail, k + dup, len);
        // With 16 record bits and 4 duplicate bits, record 5 with dup 3 and trail 2 packs to
        // 0x230005, stored low byte first as 05 00 23.
        uint64_t v = uint64_t(recnos[i]) | (uint64_t(dup) << b.recBits) | (uint64_t(trail) << (b.recBits + b.dupBits));
        for (int j = 0; j < b.bytes; ++j) page[entry + static_cast<size_t>(j)] = static_cast<unsigned char>(v >> (8 * j));
        entry += static_cast<size_t>(b.bytes);
        prev = k;
    }
    cdx_put_le16(page + 12, static_cast<uint16_t>(tail - entry));
}

void cdx_encode_leaf(const CdxNode& node, int keyLength, unsigned char fill, unsigned char* page) {
    const size_t n = node.count();
    KV_INVARIANT(node.keys.size() == n * static_cast<size_t>(keyLength), "a leaf holds one key per record number");
    KV_INVARIANT(node.leaf(), "only leaves are encoded as leaves");
    // The pointers look into node.keys and copy nothing, so the node must stay unchanged until the
    // page is written.
    std::vector<const char*> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = node.keys.data() + i * static_cast<size_t>(keyLength);
    cdx_encode_leaf_entries(node.attr, node.left, node.right, keys.data(), node.recnos.data(), n, keyLength, fill, page);
}

void cdx_encode_interior(const CdxNode& node, int keyLength, unsigned char* page) {
    std::memset(page, 0, kCdxPageSize);
    const size_t n = node.count();
    KV_INVARIANT(!node.leaf(), "only interior pages are encoded as interior pages");
    KV_INVARIANT(node.keys.size() == n * static_cast<size_t>(keyLength) && node.children.size() == n,
                 "an interior page holds one key and one child per record number");
    if (n > static_cast<size_t>(cdx_interior_capacity(keyLength)))
        throw std::logic_error("index interior page overflow");
    cdx_put_le16(page, node.attr);
    cdx_put_le16(page + 2, static_cast<uint16_t>(n));
    cdx_put_le32(page + 4, node.left);
    cdx_put_le32(page + 8, node.right);
    unsigned char* p = page + kCdxInteriorHeader;
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(p, node.keys.data() + i * static_cast<size_t>(keyLength), static_cast<size_t>(keyLength));
        p += keyLength;
        cdx_put_be32(p, node.recnos[i]);
        cdx_put_be32(p + 4, node.children[i]);
        p += 8;
    }
}

namespace {

void check_pointer(uint32_t ptr, uint64_t fileSize, const char* what, bool allowNone) {
    // Siblings may be absent at the ends of a level; a child may not, and falls through to the
    // tests below, where 0xFFFFFFFF fails as unaligned.
    if (ptr == kCdxNoPage && allowNone) return;
    // A page must start on a multiple of 512, not in the first 1024 bytes, and lie wholly inside
    // the file. The sum is taken in 64 bits so that an offset near 4 GiB cannot wrap below
    // fileSize.
    if (ptr % kCdxPageSize != 0 || ptr < 2 * kCdxPageSize || uint64_t(ptr) + kCdxPageSize > fileSize)
        throw CdxPageError(std::string(what) + " pointer " + std::to_string(ptr) + " outside the file or not page-aligned");
}

// The entries of a leaf page of `n` keys, checked one by one (bit widths, counts,
// tails, record numbers, each key above the one before) and handed in order to
// `take(i, key, recno)`, the key whole (L bytes; valid until the next call).
template <class Where, class Take>
void walk_leaf(const unsigned char* page, size_t n, size_t L, unsigned char fill, const Where& where,
               const Take& take) {
    // The widths come from the page itself and not from cdx_leaf_bits, so a page packed with other
    // widths is read too, as long as the three fit into the entry. Record numbers are bounded to
    // 32 bits because they end in a uint32_t.
    const int recBits = page[20], dupBits = page[21], trailBits = page[22], bytes = page[23];
    if (bytes < 1 || bytes > 8 || recBits < 1 || recBits > 32 || dupBits > 16 || trailBits > 16 ||
        recBits + dupBits + trailBits > bytes * 8)
        throw CdxPageError(where() + "bad entry bit widths");
    const size_t entryEnd = kCdxLeafHeader + n * static_cast<size_t>(bytes);
    if (entryEnd > kCdxPageSize)
        throw CdxPageError(where() + "key count " + std::to_string(n) + " larger than the page holds");
    const uint64_t recMask = (uint64_t(1) << recBits) - 1;
    const uint64_t dupMask = (uint64_t(1) << dupBits) - 1;
    const uint64_t trailMask = (uint64_t(1) << trailBits) - 1;
    size_t tail = kCdxPageSize;
    const unsigned char* e = page + kCdxLeafHeader;
    unsigned char key[kCdxMaxKeyLength];  // the key before, then this one
    uint32_t prevRec = 0;
    const unsigned char* const wholeEnd = page + kCdxPageSize - 8;  // an 8-byte load from here stays inside
    // An 8-byte load also picks up bytes that follow the entry; the mask drops them. Width 8 is
    // set apart because a shift by 64 is undefined.
    const uint64_t entryMask = bytes == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * bytes)) - 1;
    for (size_t i = 0; i < n; ++i, e += bytes) {
        uint64_t v = 0;
        if (e <= wholeEnd) {
            unsigned char b[8];
            std::memcpy(b, e, 8);
            v = (uint64_t(b[0]) | uint64_t(b[1]) << 8 | uint64_t(b[2]) << 16 | uint64_t(b[3]) << 24 |
                 uint64_t(b[4]) << 32 | uint64_t(b[5]) << 40 | uint64_t(b[6]) << 48 | uint64_t(b[7]) << 56) &
                entryMask;
        } else {
            for (int j = bytes - 1; j >= 0; --j) v = (v << 8) | e[j];
        }
        const uint32_t rec = static_cast<uint32_t>(v & recMask);
        const size_t dup = static_cast<size_t>((v >> recBits) & dupMask);
        const size_t trail = static_cast<size_t>((v >> (recBits + dupBits)) & trailMask);
        // Keeps len below from wrapping, and keeps the copies inside the key buffer as long as L
        // is at most kCdxMaxKeyLength.
        if (dup + trail > L)
            throw CdxPageError(where() + "duplicate plus trailing count larger than the key length");
        if (i == 0 && dup)
            throw CdxPageError(where() + "first key refers to a previous key");
        if (rec == 0) throw CdxPageError(where() + "record number 0");
        const size_t len = L - dup - trail;
        if (tail < entryEnd + len) throw CdxPageError(where() + "key bytes overrun the entries");
        tail -= len;
        const unsigned char* src = page + tail;
        if (i) {
            // In order with the key before: the first `dup` bytes are its own, so the
            // keys are compared from there (most differ at that very byte).
            int c = !len ? 0 : key[dup] != src[0] ? (key[dup] < src[0] ? -1 : 1) : std::memcmp(key + dup, src, len);
            // Past the stored bytes this key is all fill, so the rest of the previous key is
            // compared with fill; a byte below it means the previous key is the smaller.
            for (size_t j = dup + len; j < L && c == 0; ++j)
                if (key[j] != fill) c = key[j] < fill ? -1 : 1;
            if (c > 0 || (c == 0 && prevRec >= rec)) throw CdxPageError(where() + "keys out of order");
        }
        // The first dup bytes are still those of the previous key in the same buffer, so only the
        // stored tail and the fill are written.
        std::memcpy(key + dup, src, len);
        std::memset(key + dup + len, fill, trail);
        take(i, key, rec);
        prevRec = rec;
    }
}

}  // namespace

void cdx_decode_page(const unsigned char* page, uint32_t offset, int keyLength,
                     unsigned char fill, uint64_t fileSize, CdxNode& out) {
    // The page named only when it is refused (pages are decoded by the thousand).
    const auto where = [offset] { return "page " + std::to_string(offset) + ": "; };
    out.offset = offset;
    out.attr = cdx_le16(page);
    const size_t n = cdx_le16(page + 2);
    out.left = cdx_le32(page + 4);
    out.right = cdx_le32(page + 8);
    // A reused node is emptied first. When a later check throws, it stays partly filled, so its
    // content counts only after a normal return.
    out.keys.clear();
    out.recnos.clear();
    out.children.clear();
    if (out.attr > 3) throw CdxPageError(where() + "unknown page type " + std::to_string(out.attr));
    try {
        check_pointer(out.left, fileSize, "left sibling", true);
        check_pointer(out.right, fileSize, "right sibling", true);
    } catch (const CdxPageError& e) {
        throw CdxPageError(where() + e.what());
    }
    const size_t L = static_cast<size_t>(keyLength);
    // The count is a 16-bit value from the page, up to 65535; it is bounded before it sizes any
    // buffer.
    if (n > kCdxPageSize) throw CdxPageError(where() + "key count " + std::to_string(n) + " larger than the page holds");
    out.keys.resize(n * L);
    out.recnos.resize(n);
    if (out.leaf()) {
        char* keys = out.keys.data();
        uint32_t* recnos = out.recnos.data();
        walk_leaf(page, n, L, fill, where, [&](size_t i, const unsigned char* key, uint32_t rec) {
            std::memcpy(keys + i * L, key, L);
            recnos[i] = rec;
        });
    } else {
        if (n == 0) throw CdxPageError(where() + "interior page without keys");
        if (n > static_cast<size_t>(cdx_interior_capacity(keyLength)))
            throw CdxPageError(where() + "key count " + std::to_string(n) + " larger than the page holds");
        out.children.resize(n);
        const unsigned char* p = page + kCdxInteriorHeader;
        for (size_t i = 0; i < n; ++i) {
            std::memcpy(out.keys.data() + i * L, p, L);
            p += L;
            out.recnos[i] = cdx_be32(p);
            out.children[i] = cdx_be32(p + 4);
            p += 8;
            try {
                check_pointer(out.children[i], fileSize, "child", false);
            } catch (const CdxPageError& ex) {
                throw CdxPageError(where() + ex.what());
            }
            if (i && cdx_compare(out.key(i - 1, keyLength), out.recnos[i - 1], out.key(i, keyLength), out.recnos[i]) >= 0)
                throw CdxPageError(where() + "keys out of order");
        }
    }
}

void cdx_check_leaf(const unsigned char* page, uint32_t offset, int keyLength, unsigned char fill,
                    uint64_t fileSize, CdxLeafEnds& out) {
    const auto where = [offset] { return "page " + std::to_string(offset) + ": "; };
    out.attr = cdx_le16(page);
    out.count = cdx_le16(page + 2);
    out.right = cdx_le32(page + 8);
    if (out.attr > 3) throw CdxPageError(where() + "unknown page type " + std::to_string(out.attr));
    try {
        check_pointer(cdx_le32(page + 4), fileSize, "left sibling", true);
        check_pointer(out.right, fileSize, "right sibling", true);
    } catch (const CdxPageError& e) {
        throw CdxPageError(where() + e.what());
    }
    // For an interior page the end keys and their record numbers keep what they held before, so
    // leaf() must be asked before they are used.
    if (!(out.attr & 2)) return;
    const size_t L = static_cast<size_t>(keyLength);
    const size_t n = out.count;
    if (n > kCdxPageSize) throw CdxPageError(where() + "key count " + std::to_string(n) + " larger than the page holds");
    out.first.resize(L);
    out.last.resize(L);
    walk_leaf(page, n, L, fill, where, [&](size_t i, const unsigned char* key, uint32_t rec) {
        // A leaf with one key passes both tests, so first and last are then equal; with no key
        // neither is set.
        if (i == 0) {
            std::memcpy(out.first.data(), key, L);
            out.firstRec = rec;
        }
        if (i + 1 == n) {
            std::memcpy(out.last.data(), key, L);
            out.lastRec = rec;
        }
    });
}

// Works out the space with this entry added and changes the members only when it fits, so after
// false the sizer still describes the leaf as it was. It keeps only the pointer to the key: the
// caller must leave those bytes in place until the next call or reset.
bool CdxLeafSizer::tryAdd(const char* key, uint32_t recno) {
    const size_t L = static_cast<size_t>(keyLength_);
    size_t trail = 0;
    while (trail < L && static_cast<unsigned char>(key[L - 1 - trail]) == fill_) ++trail;
    size_t dup = 0;
    // prev_ is read only once an entry is in, which is why reset() may leave the old pointer
    // standing.
    if (n_) {
        const size_t lim = L - trail;
        while (dup < lim && key[dup] == prev_[dup]) ++dup;
    }
    const size_t len = L - trail - dup;
    size_t bytes = bytes_;
    uint64_t room = recRoom_;
    // The width is worked out anew only for the first entry or when a record number outgrows it.
    // With key length 10, record 1000 gives 3 bytes and room up to 65535; record 70000 needs 17 +
    // 8 = 25 bits, so 4 bytes and room up to 16777215.
    if (recno > room || !bytes) {
        const CdxLeafBits b = cdx_leaf_bits(keyLength_, std::max(maxRec_, recno));
        bytes = static_cast<size_t>(b.bytes);
        room = b.recBits >= 32 ? 0xFFFFFFFFull : ((uint64_t(1) << b.recBits) - 1);
    }
    // All entries are charged at the new width, not only this one, because the page has a single
    // width; the limit is 512 - 24 = 488 bytes.
    if ((n_ + 1) * bytes + tails_ + len > kCdxPageSize - kCdxLeafHeader) return false;
    ++n_;
    tails_ += len;
    maxRec_ = std::max(maxRec_, recno);
    bytes_ = bytes;
    recRoom_ = room;
    prev_ = key;
    return true;
}
