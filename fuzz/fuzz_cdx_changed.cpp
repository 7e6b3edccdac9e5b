// Fuzz target: an index file changed under a shared open between two of its looks (as
// a workstation whose locks do not reach this one changes it). A sound table and its
// index are opened; the input is a list of steps, each a change of the file's bytes
// (at an offset the input names, often with the bag's counter moved so the open reads
// afresh) followed by a read, a walk, a write, an append or the whole file put back.
// Any failure must be CdxDamaged, CdxError or DbfError; nothing may crash, and no
// exception may leave a destructor (a batch ended by an optional's reset among them).
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "fuzz_common.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

// Writes bytes over the file in place (the open's descriptor keeps seeing it).
void overwrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "r+b")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        ::ftruncate(::fileno(f), off_t(bytes.size()));
        std::fclose(f);
    }
}

void walkAll(WorkArea& wa, CdxIndex& ix) {
    for (const std::string& name : ix.tagNames()) {
        if (!cdx_set_order(wa, name)) continue;
        int n = 0;
        for (wa.goTop(); !wa.eof() && n < 300; wa.skip(), ++n) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string table = fuzzFolder() + "/C.DBF";
    const std::string index = fuzzFolder() + "/C.CDX";
    static std::vector<uint8_t> wholeTable, wholeIndex;
    static bool made = [&] {
        DbfTable::create(table, {{"CODE", 'C', 8, 0}, {"N", 'N', 6, 0}});
        {
            auto t = DbfTable::open(table, {OpenMode::Exclusive, false});
            std::vector<uint8_t> rec = t->blankRecord();
            for (int i = 0; i < 120; ++i) {
                char text[16];
                std::snprintf(text, sizeof text, "K%07d%6d", i * 7 % 120, i);
                std::memcpy(rec.data() + 1, text, 14);
                t->appendRecord(rec.data(), false);
            }
            t->commit();
        }
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "C", {OpenMode::Exclusive, false});
        CdxIndex::createFile(wa.table(), index,
                             {{"CODE", "CODE", "", false, false},
                              {"N", "N", "N > 3", false, false},
                              {"CN", "CODE+STR(N,6)", "", true, false}});
        wholeTable = readFile(table);
        wholeIndex = readFile(index);
        return true;
    }();
    (void)made;
    overwrite(table, wholeTable);
    overwrite(index, wholeIndex);
    try {
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "C", {OpenMode::Shared, false});
        auto ix = cdx_open_structural(wa);
        if (!ix) return 0;
        std::vector<uint8_t> bytes = wholeIndex;
        size_t at = 0;
        auto take = [&](size_t n) {
            uint32_t v = 0;
            for (size_t i = 0; i < n && at < size; ++i) v |= uint32_t(data[at++]) << (8 * i);
            return v;
        };
        for (int step = 0; step < 16 && at < size; ++step) {
            const uint32_t op = take(1);
            const uint32_t offset = take(2) % uint32_t(bytes.size() + 1);
            const uint32_t len = take(1) % 24;
            for (uint32_t i = 0; i < len && at < size; ++i)
                if (offset + i < bytes.size()) bytes[offset + i] = data[at++];
            if (op & 0x10) bytes.resize(std::max<size_t>(offset, 1));
            if (op & 0x20) bytes[8] = uint8_t(bytes.size() > 8 ? bytes[8] + 1 : 0);  // the bag's counter moved
            if ((op & 7) == 6) bytes = wholeIndex, bytes[8] = uint8_t(bytes[8] + step + 1);
            overwrite(index, bytes);
            try {
                switch (op & 7) {
                case 0:
                    if (cdx_set_order(wa, "CODE")) (void)wa.seek(FieldValue(std::string("K00000")), true);
                    break;
                case 1:
                    walkAll(wa, *ix);
                    break;
                case 2:
                case 3:
                    wa.goTo(1 + take(1) % 120);
                    if (wa.lockRecord()) {
                        wa.putString(1, "Z" + std::to_string(op));
                        wa.flush();
                        wa.unlockAll();
                    }
                    break;
                case 4: {
                    std::optional<WorkArea::Batch> batch;
                    batch.emplace(wa);
                    wa.append(false);
                    wa.putString(1, "A" + std::to_string(step));
                    batch.reset();
                    wa.commit();
                    break;
                }
                case 5:
                    ix->file().check();
                    break;
                default:
                    walkAll(wa, *ix);
                    break;
                }
            } catch (const CdxDamaged&) {
                wa.discard();
            } catch (const CdxError&) {
                wa.discard();
            } catch (const DbfError&) {
                wa.discard();
            }
        }
    } catch (const CdxDamaged&) {
    } catch (const CdxError&) {
    } catch (const DbfError&) {
    }
    return 0;
}
