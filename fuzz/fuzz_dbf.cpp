// Fuzz target: a table file and its memo file from the input (the first two
// bytes give the table's length), opened, read field by field, memos
// included, and written to. Any failure must be a DbfError.
#include <cstring>

#include "fuzz_common.h"
#include "platform/tables/workarea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t split = (size_t(data[0]) << 8 | data[1]) % (size - 1);
    const std::string table = fuzzFolder() + "/F.DBF";
    writeFile(table, data + 2, split);
    writeFile(fuzzFolder() + "/F.FPT", data + 2 + split, size - 2 - split);
    try {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "F", {OpenMode::Exclusive, false});
        uint32_t n = 0;
        for (wa.goTop(); !wa.eof() && n < 64; wa.skip(), ++n)
            for (int i = 1; i <= wa.fieldCount(); ++i) {
                try {
                    (void)wa.fieldGet(i);
                } catch (const DbfError&) {
                }
            }
        wa.goTop();
        if (!wa.eof() && wa.fieldCount() > 0) {
            try {
                wa.putString(1, "fuzz");
            } catch (const DbfError&) {
            }
        }
        wa.append();
        wa.commit();
    } catch (const DbfError&) {
    }
    return 0;
}
