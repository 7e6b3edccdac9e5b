// Leaf and interior page layout, checked against hand-computed bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/tables/cdx_key.h"
#include "platform/tables/cdx_page.h"

namespace {

// Pins the exact bytes of 512-byte index pages and the ordering of the keys stored in them. The
// tests build a node in memory, encode it, compare chosen bytes, then decode the page into a fresh
// node that must match, so encoder and decoder are checked against fixed bytes as well as each
// other. Other cases damage a good page and expect the decoder to throw, or compare encoded
// numbers, dates, text and logicals directly.
CdxNode leafOf(const std::vector<std::pair<std::string, uint32_t>>& entries) {
    CdxNode n;
    n.attr = 3;
    for (auto& [k, r] : entries) {
        // Keys are joined with no separator, so each string must already be padded to the key
        // length; key i then starts at i times that length and pairs with recnos[i].
        n.keys += k;
        n.recnos.push_back(r);
    }
    return n;
}

std::vector<unsigned char> encode(const CdxNode& n, int L, unsigned char fill) {
    std::vector<unsigned char> page(512);
    cdx_encode_leaf(n, L, fill, page.data());
    return page;
}

void expectBytes(const std::vector<unsigned char>& page, size_t at, std::vector<unsigned char> want) {
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(page[at + i], want[i]) << "byte " << (at + i);
}

}  // namespace

TEST(CdxLeafPage, CharacterKeysWithDuplicateAndTrailingPacking) {
    // Key length 6: 3 bits for duplicate and trailing counts; record 200 needs
    // 8 bits, so two bytes per entry and 10 record bits.
    CdxNode n = leafOf({{"ABC   ", 1}, {"ABD   ", 2}, {"ABD   ", 3}, {"XY    ", 200}});
    auto page = encode(n, 6, ' ');
    expectBytes(page, 0, {0x03, 0x00, 0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xDA, 0x01,                    // free: 506 - 32
                          0xFF, 0x03, 0x00, 0x00,        // record mask
                          0x07, 0x07, 0x0A, 0x03, 0x03, 0x02});
    // Low bits hold the record, then the duplicate count, then the trailing count. The second ABD
    // gives 3 + (3 << 10) + (3 << 13) = 0x6C03, stored low byte first; its blanks count as
    // trailing, not duplicate.
    expectBytes(page, 24, {0x01, 0x60, 0x02, 0x68, 0x03, 0x6C, 0xC8, 0x80});
    for (size_t i = 32; i < 506; ++i) ASSERT_EQ(page[i], 0) << i;
    // Key text grows down from the page end: ABC, then only D, nothing for the repeated ABD, then
    // XY.
    expectBytes(page, 506, {'X', 'Y', 'D', 'A', 'B', 'C'});

    CdxNode back;
    cdx_decode_page(page.data(), 1024, 6, ' ', 4096, back);
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recnos, n.recnos);
}

TEST(CdxLeafPage, NumericKeysTrailZeroBytes) {
    // Key length 8: 4-bit counts; record 300 needs 9 bits: three bytes, 16 record bits.
    CdxNode n = leafOf({{cdx_num_key(-1.0), 5}, {cdx_num_key(1.0), 300}, {cdx_num_key(2.0), 7}});
    auto page = encode(n, 8, 0x00);
    expectBytes(page, 0, {0x03, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xD4, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03});
    // For 300 the record bytes are 2C 01, and 0x60 means no duplicate bytes and six trailing zero
    // bytes.
    expectBytes(page, 24, {0x05, 0x00, 0x00, 0x2C, 0x01, 0x60, 0x07, 0x00, 0x70});
    // Negative numbers have all bits inverted, others only the sign bit, so -1.0 ends in FF bytes
    // and drops none, while 2.0 keeps just C0.
    expectBytes(page, 501, {0xC0, 0xBF, 0xF0, 0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    CdxNode back;
    cdx_decode_page(page.data(), 1024, 8, 0x00, 4096, back);
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recnos, n.recnos);
}

TEST(CdxLeafPage, RecordNumberBitsGrowWithTheLargestRecord) {
    CdxNode n = leafOf({{"A     ", 1}, {"B     ", 2}, {"B     ", 3}});
    auto page = encode(n, 6, ' ');
    // Two record bits fill one byte with the two 3-bit counts.
    expectBytes(page, 12, {0xE3, 0x01, 0x03, 0x00, 0x00, 0x00, 0x07, 0x07, 0x02, 0x03, 0x03, 0x01});
    // The third entry is 3 + (1 << 2) + (5 << 5) = 0xA7.
    expectBytes(page, 24, {0xA1, 0xA2, 0xA7});
    expectBytes(page, 510, {'B', 'A'});

    n.keys += "C     ";
    n.recnos.push_back(4);  // needs 3 bits: the entries grow to two bytes, 10 record bits
    page = encode(n, 6, ' ');
    EXPECT_EQ(page[20], 10);
    EXPECT_EQ(page[23], 2);
    expectBytes(page, 24, {0x01, 0xA0, 0x02, 0xA0, 0x03, 0xA4, 0x04, 0xA0});
    CdxNode back;
    cdx_decode_page(page.data(), 1024, 6, ' ', 4096, back);
    EXPECT_EQ(back.recnos, n.recnos);
}

TEST(CdxLeafPage, InteriorEntriesAreBigEndian) {
    CdxNode n;
    n.attr = 1;
    n.keys = "AB";
    n.recnos = {0x01020304};
    n.children = {0x600};
    std::vector<unsigned char> page(512);
    cdx_encode_interior(n, 2, page.data());
    expectBytes(page, 0, {0x01, 0x00, 0x01, 0x00});
    // The key comes first, then record number and child offset, both high byte first, unlike the
    // leaf's entries.
    expectBytes(page, 12, {'A', 'B', 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x06, 0x00});
    CdxNode back;
    cdx_decode_page(page.data(), 1024, 2, ' ', 4096, back);
    EXPECT_EQ(back.children, n.children);
    EXPECT_EQ(back.recnos, n.recnos);
}

TEST(CdxLeafPage, DamagedPagesAreRefused) {
    CdxNode n = leafOf({{"ABC   ", 1}, {"ABD   ", 2}, {"XY    ", 3}});
    auto good = encode(n, 6, ' ');
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> harm;
    };
    // Records up to 3 need two bits, so entries here are one byte each, at 24, 25 and 26.
    // Overwriting ABC with ZZZ turns the second key into ZZD, which sorts below the first.
    std::vector<Case> cases = {
        {"count larger than the page", [](auto& p) { p[2] = 0xFF; p[3] = 0x01; }},
        {"keys out of order", [](auto& p) { p[511] = 'Z'; p[510] = 'Z'; p[509] = 'Z'; }},
        {"dup plus trail beyond key length", [](auto& p) { p[25] |= 0x1C; p[26] = 0xFF; }},
        {"bit widths beyond entry bytes", [](auto& p) { p[20] = 30; }},
        {"right sibling not aligned", [](auto& p) { p[8] = 0x01; p[9] = 0x02; p[10] = 0; p[11] = 0; }},
        {"right sibling beyond the file", [](auto& p) { p[8] = 0; p[9] = 0; p[10] = 0x10; p[11] = 0; }},
        {"unknown page type", [](auto& p) { p[0] = 0x07; }},
        {"record number zero", [](auto& p) { p[24] = 0; }},
    };
    for (auto& c : cases) {
        // Each case starts from a fresh copy, so one kind of damage can't hide another.
        auto page = good;
        c.harm(page);
        CdxNode out;
        EXPECT_THROW(cdx_decode_page(page.data(), 1024, 6, ' ', 4096, out), CdxPageError) << c.what;
    }
    // Interior: a child outside the file.
    CdxNode in;
    in.attr = 1;
    in.keys = "AB";
    in.recnos = {1};
    // Encoding accepts this child; decoding must refuse it, as 0x10000 lies past the 4096 limit
    // passed in.
    in.children = {0x10000};
    std::vector<unsigned char> page(512);
    cdx_encode_interior(in, 2, page.data());
    CdxNode out;
    EXPECT_THROW(cdx_decode_page(page.data(), 1024, 2, ' ', 4096, out), CdxPageError);
}

TEST(CdxKey, NumericKeysSortBytewiseLikeTheNumbers) {
    // Keep this list strictly ascending, since each value is compared with its neighbour.
    const std::vector<double> values = {-1e300, -12345.5, -1.0, -0.001, 0.0, 1e-9, 0.5, 1.0, 2.0, 999999.0, 1e300};
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LT(cdx_num_key(values[i - 1]), cdx_num_key(values[i])) << values[i - 1] << " " << values[i];
    EXPECT_EQ(cdx_num_key(-0.0), cdx_num_key(0.0));
    // The explicit length keeps the zero bytes, which would otherwise end the string after 0x80.
    EXPECT_EQ(cdx_num_key(0.0), std::string("\x80\0\0\0\0\0\0\0", 8));
    for (double v : values) EXPECT_EQ(cdx_num_from_key(cdx_num_key(v)), v);
    EXPECT_EQ(cdx_date_key(2451545), cdx_num_key(2451545.0));
    EXPECT_EQ(cdx_date_key(0), cdx_num_key(0.0));
    EXPECT_LT(cdx_date_key(0), cdx_date_key(2440588));
    EXPECT_EQ(cdx_char_key("AB", 4), "AB  ");
    EXPECT_EQ(cdx_char_key("ABCDEF", 4), "ABCD");
    EXPECT_EQ(cdx_logical_key(true), "T");
}
