// Fuzz target: an index file from the input beside a small sound table,
// opened as the table's structural index, checked, walked and written to.
// Any failure must be CdxDamaged, CdxError or DbfError.
#include "fuzz_common.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string table = fuzzFolder() + "/C.DBF";
    static bool made = [&] {
        DbfTable::create(table, {{"CODE", 'C', 8, 0}, {"N", 'N', 6, 0}});
        auto t = DbfTable::open(table, {OpenMode::Exclusive, false});
        std::vector<uint8_t> rec = t->blankRecord();
        for (int i = 0; i < 50; ++i) {
            std::snprintf(reinterpret_cast<char*>(rec.data()) + 1, 9, "K%07d", i * 7 % 50);
            rec[9] = '1';
            t->appendRecord(rec.data(), false);
        }
        t->commit();
        return true;
    }();
    (void)made;
    writeFile(fuzzFolder() + "/C.CDX", data, size);
    try {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "C", {OpenMode::Shared, true});
        auto ix = cdx_open_structural(wa);
        if (!ix) return 0;
        ix->file().check();
        for (const std::string& name : ix->tagNames()) {
            if (!cdx_set_order(wa, name)) continue;
            int n = 0;
            for (wa.goTop(); !wa.eof() && n < 200; wa.skip(), ++n) {
            }
            (void)wa.seek(FieldValue(std::string("K00")), true);
        }
    } catch (const CdxDamaged&) {
    } catch (const CdxError&) {
    } catch (const DbfError&) {
    }
    return 0;
}
