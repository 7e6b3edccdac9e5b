#pragma once

// Pages of the compact compound index: 512 bytes, file offsets as pointers,
// little-endian header fields.
//
// Leaf page:   0 attributes (bit 0 root, bit 1 leaf), 2 key count,
//              4 left sibling, 8 right sibling (0xFFFFFFFF = none),
//              12 free bytes, 14 record-number mask, 18 duplicate mask,
//              19 trailing mask, 20/21/22 bits of record number, duplicate
//              count and trailing count, 23 bytes per entry; from 24 the
//              packed entries (record number in the low bits, then the
//              duplicate count, then the trailing count), while the key
//              tails (the bytes after the duplicated prefix, without the
//              trailing fill) grow down from the page end.
// Interior:    0 attributes, 2 key count, 4 left, 8 right; from 12 entries of
//              the full key, big-endian record number and big-endian child
//              offset; each entry holds the last key of its child.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t kCdxPageSize = 512;
inline constexpr uint32_t kCdxNoPage = 0xFFFFFFFFu;
inline constexpr int kCdxMaxKeyLength = 240;
inline constexpr int kCdxLeafHeader = 24;
inline constexpr int kCdxInteriorHeader = 12;

// A page that breaks the layout's rules. The file layer turns it into
// CdxDamaged naming the file and the tag.
class CdxPageError : public std::runtime_error {
public:
    explicit CdxPageError(const std::string& what) : std::runtime_error(what) {}
};

struct CdxNode {
    uint32_t offset = 0;
    uint16_t attr = 0;  // bit 0 root, bit 1 leaf
    uint32_t left = kCdxNoPage;
    uint32_t right = kCdxNoPage;
    std::string keys;               // count() keys of the tag's key length, full bytes
    std::vector<uint32_t> recnos;
    std::vector<uint32_t> children;  // interior pages only
    // Cached pages of the children (interior pages; filled as they are
    // visited, cleared whenever the page changes).
    std::vector<CdxNode*> childNodes;

    bool leaf() const { return (attr & 2) != 0; }
    bool root() const { return (attr & 1) != 0; }
    size_t count() const { return recnos.size(); }
    std::string_view key(size_t i, int keyLength) const {
        return std::string_view(keys).substr(i * static_cast<size_t>(keyLength),
                                             static_cast<size_t>(keyLength));
    }
};

// Bit widths of a leaf's packed entries for a key length and the highest
// record number the page holds.
struct CdxLeafBits {
    int recBits = 0, dupBits = 0, trailBits = 0, bytes = 0;
};
CdxLeafBits cdx_leaf_bits(int keyLength, uint32_t maxRecno);

// A leaf page's header but its free-space count (bytes 12-13): attribute, entries,
// neighbours and the packed entries' masks and widths.
void cdx_put_leaf_header(unsigned char* page, uint16_t attr, size_t n, uint32_t left, uint32_t right,
                         const CdxLeafBits& b);

// Bytes a leaf's entries need below its header (entries plus key tails).
size_t cdx_leaf_bytes(const CdxNode& node, int keyLength, unsigned char fill);
inline bool cdx_leaf_fits(const CdxNode& node, int keyLength, unsigned char fill) {
    return cdx_leaf_bytes(node, keyLength, fill) <= kCdxPageSize - kCdxLeafHeader;
}
int cdx_interior_capacity(int keyLength);

// Encoders write a whole page; the node must fit (checked, throws logic_error).
// The leaf form from separate key pointers (bulk builds).
void cdx_encode_leaf_entries(uint16_t attr, uint32_t left, uint32_t right, const char* const* keys,
                             const uint32_t* recnos, size_t n, int keyLength, unsigned char fill,
                             unsigned char* page);
void cdx_encode_leaf(const CdxNode& node, int keyLength, unsigned char fill, unsigned char* page);
void cdx_encode_interior(const CdxNode& node, int keyLength, unsigned char* page);
// Decoders check every count, bit width, tail, order and pointer; fileSize
// bounds child and sibling pointers. Throw CdxPageError.
void cdx_decode_page(const unsigned char* page, uint32_t offset, int keyLength,
                     unsigned char fill, uint64_t fileSize, CdxNode& out);
// What a walk along the leaf chain needs of one page, with every check the decoder
// makes of a leaf (of any other page only its type and sibling pointers are read).
struct CdxLeafEnds {
    uint16_t attr = 0;
    size_t count = 0;
    uint32_t right = kCdxNoPage;
    std::string first, last;  // the first and last key (leaves with keys)
    uint32_t firstRec = 0, lastRec = 0;
    bool leaf() const { return (attr & 2) != 0; }
    bool root() const { return (attr & 1) != 0; }
};
void cdx_check_leaf(const unsigned char* page, uint32_t offset, int keyLength, unsigned char fill,
                    uint64_t fileSize, CdxLeafEnds& out);

// Little-endian and big-endian helpers.
inline uint32_t cdx_le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t cdx_le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline void cdx_put_le32(unsigned char* p, uint32_t v) {
    p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; p[2] = (v >> 16) & 0xFF; p[3] = (v >> 24) & 0xFF;
}
inline void cdx_put_le16(unsigned char* p, uint16_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
inline uint32_t cdx_be32(const unsigned char* p) {
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
inline void cdx_put_be32(unsigned char* p, uint32_t v) {
    p[3] = v & 0xFF; p[2] = (v >> 8) & 0xFF; p[1] = (v >> 16) & 0xFF; p[0] = (v >> 24) & 0xFF;
}

// Order of entries: bytewise key, then record number.
inline int cdx_compare(std::string_view a, uint32_t ra, std::string_view b, uint32_t rb) {
    int c = a.compare(b);
    if (c) return c < 0 ? -1 : 1;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Counts how many entries one leaf takes, key by key in order (bulk builds
// and splits).
class CdxLeafSizer {
public:
    CdxLeafSizer(int keyLength, unsigned char fill) : keyLength_(keyLength), fill_(fill) {}
    void reset() { n_ = 0; tails_ = 0; maxRec_ = 0; recRoom_ = 0; bytes_ = 0; }
    // Takes the entry in and answers true when the leaf still fits with it.
    bool tryAdd(const char* key, uint32_t recno);
    size_t count() const { return n_; }

private:
    int keyLength_;
    unsigned char fill_;
    size_t n_ = 0, tails_ = 0;
    uint32_t maxRec_ = 0;
    uint64_t recRoom_ = 0;  // largest record number the current entry width holds
    size_t bytes_ = 0;
    const char* prev_ = nullptr;
};
