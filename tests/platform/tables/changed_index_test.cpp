// An index file that changes under an open of it between two of its looks (another
// workstation writing it without this one seeing its locks, a copy tool, a failing
// disk): what this open reads then is refused as damage, nothing ends the program,
// and once the file is whole again the same open reads and writes it soundly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

const std::vector<FieldSpec> kFields = {{"ID", 'N', 8, 0}, {"NAMA", 'C', 12, 0}};
const std::vector<CdxOrderSpec> kTags = {
    {"ID", "ID", "!Deleted()", false, false},
    {"NAMA", "Upper(NAMA)", "!Empty(NAMA)", false, false},
};

void makeTable(const std::string& path, int rows) {
    DbfTable::create(path, kFields);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "T", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i) {
        wa.append();
        wa.putNumber(1, i);
        wa.putString(2, "N" + std::to_string(i));
    }
    wa.commit();
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), kTags);
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Where a tag's 1,024-byte header begins: its key expression opens the pool at 512.
size_t tagHeaderOf(const std::vector<uint8_t>& b, const std::string& keyExpr) {
    const auto it = std::search(b.begin(), b.end(), keyExpr.begin(), keyExpr.end());
    if (it == b.end()) return 0;
    return size_t(it - b.begin()) - 512;
}

// The file as another writer would leave it: the bag's counter moved, so every open
// reads it afresh.
void bumpVersion(std::vector<uint8_t>& b) { putLe32(b, 8, le32(b, 8) + 7); }

// Every live row's ID seeks to its row, through the given area.
void expectSeeksSound(WorkArea& wa) {
    ASSERT_TRUE(cdx_set_order(wa, "ID"));
    for (uint32_t r = 1; r <= wa.lastRec(); ++r) {
        wa.goTo(r);
        const long id = long(wa.getNumber(1));
        ASSERT_TRUE(wa.seek(FieldValue(double(id)), false)) << "id " << id;
        EXPECT_EQ(wa.recno(), r);
    }
}

}  // namespace

// Each change a shared open may meet between two looks at the file. The read and the
// write that meet it are refused as damage (never a null tag, never a crash); the
// write puts nothing in the table; and once the file is whole again (another writer
// finished: its counter moved once more) the same open writes, reads and checks it.
TEST(ChangedIndex, AFileChangedBetweenTwoLooksIsRefusedAndReadAgainOnceWhole) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const std::vector<Case> cases = {
        {"the second tag's key length gone",
         [](std::vector<uint8_t>& b) {
             const size_t h = tagHeaderOf(b, "Upper(NAMA)");
             b[h + 12] = 0;
             b[h + 13] = 0;
         }},
        {"the second tag's root outside the file",
         [](std::vector<uint8_t>& b) { putLe32(b, tagHeaderOf(b, "Upper(NAMA)"), 0x7FFFFE00u); }},
        {"the directory's page garbled",
         [](std::vector<uint8_t>& b) {
             for (size_t i = 1024 + 12; i < 1024 + 512; ++i) b[i] = uint8_t(i * 37);
         }},
        {"the tags' names garbled",
         [](std::vector<uint8_t>& b) {
             // The directory's entries end its leaf page; their record numbers are the
             // headers' offsets, stored in the leaf's packed form: garble the whole tail.
             for (size_t i = 1024 + 512 - 40; i < 1024 + 512; ++i) b[i] = 0xFF;
         }},
        {"the file cut short", [](std::vector<uint8_t>& b) { b.resize(700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir.file("T.DBF");
        const std::string index = CdxIndex::structuralPath(path);
        makeTable(path, 12);
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "T", {OpenMode::Shared, false});
        auto ix = cdx_open_structural(wa);
        ASSERT_TRUE(ix);
        ASSERT_TRUE(cdx_set_order(wa, "NAMA"));
        const std::vector<uint8_t> whole = readBytes(index);

        std::vector<uint8_t> changed = whole;
        c.change(changed);
        bumpVersion(changed);
        writeBytes(index, changed);

        bool readRefused = false;
        try {
            (void)wa.seek(FieldValue(std::string("N3")), false);
        } catch (const CdxDamaged&) {
            readRefused = true;
        } catch (const CdxError&) {
            readRefused = true;
        }
        EXPECT_TRUE(readRefused);
        wa.goTo(3);
        ASSERT_TRUE(wa.lockRecord());
        wa.putString(2, "CHANGED");
        bool writeRefused = false;
        try {
            wa.flush();
        } catch (const CdxDamaged&) {
            writeRefused = true;
        } catch (const CdxError&) {
            writeRefused = true;
        }
        EXPECT_TRUE(writeRefused);
        wa.discard();
        {
            WorkAreas other;
            WorkArea& o = other.open(path, "O", {OpenMode::Shared, true});
            o.goTo(3);
            EXPECT_EQ(o.getString(2), std::string("N3") + std::string(10, ' ')) << "the refused write reached the table";
        }

        // Whole again, as another writer leaves it.
        std::vector<uint8_t> again = whole;
        putLe32(again, 8, le32(changed.size() >= 12 ? changed : whole, 8) + 1);
        writeBytes(index, again);
        wa.goTo(3);
        ASSERT_TRUE(wa.lockRecord());
        wa.putString(2, "AFTER");
        EXPECT_NO_THROW(wa.flush());
        EXPECT_NO_THROW(wa.commit());
        wa.unlockAll();
        ASSERT_TRUE(cdx_set_order(wa, "NAMA"));
        EXPECT_TRUE(wa.seek(FieldValue(std::string("AFTER")), false));
        EXPECT_EQ(wa.recno(), 3u);
        expectSeeksSound(wa);
        EXPECT_NO_THROW(ix->file().check());
        EXPECT_FALSE(ix->interrupted());
    }
}
