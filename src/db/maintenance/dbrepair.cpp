/*
 * Checks the .DU2 tables of a folder together with their .FPT and .CDX files and rebuilds what the
 * remaining bytes allow. For one table, rpr_table runs rpr_diagnose, which only reads and fills an
 * RprDiagnosis, then rpr_findings for the texts and rpr_apply for the repair. DBREPAIRFOLDER
 * checks the whole folder first, zips the damaged files and repairs only once that copy exists.
 * New contents go to work files that are renamed into place, while a stale index is removed and
 * reported as missing. Other functions make or restore a missing table and compare journal debits
 * with credits.
 */
#include "db/maintenance/dbrepair.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <stdexcept>

#include "db/schema/dbcreate.h"
#include "db/upgrade/initdatabase.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/workarea.h"
#include "util/paths.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/fpt.h"
#include "platform/tables/workfile.h"
#include "platform/zip/ziparchive.h"
#include "util/globals.h"

namespace {

// One hook for the whole process, kept in a function-local static so that it exists whenever it is
// first asked for. While it is empty, rpr_step does nothing.
std::function<void(const std::string&)>& rpr_hook() {
    static std::function<void(const std::string&)> h;
    return h;
}
void rpr_step(const std::string& step) {
    if (rpr_hook()) rpr_hook()(step);
}

// The language is read at each call, so a text stored in a diagnosis keeps the language of the
// moment it was made.
std::string rpr_pick(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}
std::string rpr_num(uint64_t v) { return std::to_string(v); }
// Why a file of the repair could not be opened, made, renamed or removed: the gate's
// text (no plain file there, a full disk, a read-only account), else the system's.
std::string rpr_why(const std::string& path, int err) {
    const std::string gate = ownfile::failure_text(path, err, kv::english());
    return gate.empty() ? std::string(std::strerror(err)) : gate;
}

// Folds the 26 ASCII letters only and leaves other bytes alone, so names compare the same under
// any locale.
std::string rpr_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// The file of the folder named `name` without regard to case; "" when none.
std::string rpr_find(const std::string& folder, const std::string& name) {
    // The exact spelling costs a single stat; the folder is listed only when that misses.
    const std::string exact = folder + "/" + name;
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
    const std::string want = rpr_upper(name);
    std::vector<std::string> names;
    ownfile::list(folder, names);
    for (const std::string& n : names)
        if (rpr_upper(n) == want) return folder + "/" + n;
    return {};
}

// Cuts at the last dot: G_JURNAL.DU2 gives G_JURNAL, and a name without a dot comes back whole.
std::string rpr_stem(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}
std::string rpr_base(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Table headers keep their numbers low byte first, memo files high byte first, hence a reader for
// each order. The bytes 61 01 give 0x0161, or 353, here.
uint16_t rpr_le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t rpr_be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
void rpr_putbe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Reads exactly n bytes or fails: short reads are continued, interrupted ones repeated, and an end
// of file before n bytes is a failure. The offset is passed along, so the descriptor's own
// position plays no part.
bool rpr_pread(int fd, void* buf, size_t n, uint64_t off) {
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, off_t(off));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
        off += uint64_t(got);
    }
    return true;
}
// Writes at the descriptor's current position, unlike rpr_pread, so a work file must be filled in
// order, header first.
bool rpr_write(int fd, const void* buf, size_t n) {
    const auto* p = static_cast<const uint8_t*>(buf);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= size_t(put);
    }
    return true;
}

// Owns one descriptor and closes it on every way out; -1 means none. Copying is barred because two
// owners would close the same number twice. Assigning to fd does not close an earlier descriptor,
// so do that only while it is still -1.
struct RprFd {
    int fd = -1;
    explicit RprFd(int f = -1) : fd(f) {}
    ~RprFd() {
        if (fd >= 0) ::close(fd);
    }
    RprFd(const RprFd&) = delete;
    RprFd& operator=(const RprFd&) = delete;
};

struct RprMemoField {
    std::string name;
    // Counted from the start of the record, whose byte 0 is the deletion mark, so the first field
    // of a table stands at 1.
    int offset = 0;
    int length = 0;
};
// A memo pointer the repair has to clear. The entries are appended in record order, and rpr_apply
// relies on that order.
struct RprBadPointer {
    uint32_t recno = 0;
    size_t field = 0;  // index into memoFields
    uint32_t block = 0;
};

// Everything the check finds in one table.
struct RprDiagnosis {
    std::string tablePath;
    // Once this is set the check stops and the later members keep their defaults, so it must be
    // tested before the findings are used.
    std::string fatal;  // cannot repair
    uint64_t fileSize = 0;
    int hlen = 0, rlen = 0;
    uint8_t version = 0;
    uint32_t hcount = 0;
    // The complete records that the file's length has room for; the repair goes by this number and
    // not by hcount.
    uint64_t whole = 0;
    uint64_t torn = 0;  // bytes of a partial record at the end
    std::vector<RprMemoField> memoFields;
    bool memoChecked = false;  // FoxPro memo fields to check
    std::string fptPath;       // "" when missing
    uint64_t fptSize = 0;
    int blockSize = 0;
    uint32_t nextFree = 0, nextFreeWanted = 0;
    std::vector<RprBadPointer> bad;
    std::string cdxPath;
    // Empty when no problem was found, which includes a table without an index file and an index
    // that was held.
    std::string cdxProblem;
    std::string held;  // another workstation held a lock the check needs: its refusal
    // Index definitions exist for the alias. Together with an empty cdxPath this makes the index
    // missing, which is not damage.
    bool indexed = false;

    bool countWrong() const { return uint64_t(hcount) != whole; }
    bool memoMissing() const { return memoChecked && fptPath.empty(); }
    bool nextFreeWrong() const { return memoChecked && !fptPath.empty() && nextFree != nextFreeWanted; }
    bool tableNeedsRewrite() const { return countWrong() || torn > 0 || !bad.empty(); }
    // A missing memo file also calls for a new table, since the pointers into it must be cleared;
    // rpr_apply adds that case itself.
    bool memoNeedsRewrite() const { return memoMissing() || nextFreeWrong(); }
    // Covers neither fatal nor held, so rpr_table looks at those two first.
    bool damaged() const { return tableNeedsRewrite() || memoNeedsRewrite() || !cdxProblem.empty(); }
};

// The field descriptors by the engine's rules; "" when sound, else why not.
std::string rpr_fields(const std::vector<uint8_t>& head, int hlen, int rlen, std::vector<RprMemoField>& memo) {
    // Descriptors start at byte 32 and take 32 bytes each, while field offsets start at 1, behind
    // the deletion mark. Two fields put the closing 0x0D at byte 96 and need a header of at least
    // 97 bytes.
    int pos = 32, offset = 1, n = 0;
    bool terminated = false;
    // Keeps the read of the terminator inside head, which holds exactly hlen bytes; the test
    // further down does the same for a whole descriptor.
    while (pos + 1 <= hlen) {
        if (head[size_t(pos)] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + 32 > hlen) break;
        const uint8_t* d = head.data() + pos;
        ++n;
        int nameLen = 0;
        while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
        std::string name(reinterpret_cast<const char*>(d), size_t(nameLen));
        // A name may use 10 of its 11 bytes, as a zero must follow it. Blanks, control characters
        // and 0x7F show a damaged descriptor. The casts matter: as signed values, bytes above 0x7F
        // would be negative and be refused too.
        bool nameOk = nameLen > 0 && nameLen <= 10;
        for (char c : name)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F) nameOk = false;
        if (!nameOk)
            return rpr_pick("nama field " + rpr_num(uint64_t(n)) + " tidak terbaca",
                            "the name of field " + rpr_num(uint64_t(n)) + " cannot be read");
        const char type = char(d[11]);
        int len = d[16];
        const int dec = d[17];
        bool widthOk = true;
        switch (type) {
        // Character fields keep the high part of their width in the decimals byte: 44 with a 1
        // there means 44 + 256 = 300.
        case 'C': len += dec * 256; break;
        case 'N':
        // The decimals must be fewer than the width, so 12 with 2 passes and 2 with 2 does not.
        case 'F': widthOk = len <= 32 && dec < std::max(len, 1); break;
        case 'D': widthOk = len == 8; break;
        case 'L': widthOk = len == 1; break;
        case 'M': widthOk = len == 10 || len == 4; break;
        case 'I': widthOk = len == 4; break;
        case 'B':
        case 'T':
        case 'Y': widthOk = len == 8; break;
        case '0': break;
        default:
            return rpr_pick("field " + name + " bertipe tidak dikenal", "field " + name + " has an unknown type");
        }
        if (!widthOk || len <= 0)
            return rpr_pick("lebar field " + name + " tidak sah", "field " + name + " has an invalid width");
        if (type == 'M') memo.push_back({rpr_upper(name), offset, len});
        offset += len;
        pos += 32;
    }
    // A list without the 0x0D is still accepted when its last descriptor ends exactly where the
    // header does.
    if (!terminated && pos != hlen)
        return rpr_pick("daftar field tidak berakhir di dalam header", "the field list does not end inside the header");
    if (n == 0) return rpr_pick("tidak ada field", "no fields");
    // The deletion mark and the widths must add up to the record length: C 10, D 8 and M 10 give 1
    // + 10 + 8 + 10 = 29. With any other length the records could not be told apart reliably, so
    // the table is given up.
    if (offset != rlen)
        return rpr_pick("panjang record " + rpr_num(uint64_t(rlen)) + " tidak sesuai dengan field (" +
                            rpr_num(uint64_t(offset)) + ")",
                        "the record length " + rpr_num(uint64_t(rlen)) + " does not match the fields (" +
                            rpr_num(uint64_t(offset)) + ")");
    return {};
}

// The memo pointer of a record is sound for the memo file.
bool rpr_pointer_ok(int fptFd, uint64_t fptSize, int bs, uint32_t block) {
    // The 64-bit product keeps a wild block number from wrapping round to a valid offset. In
    // blocks of 64 bytes, block 20 lies at 1280; with its 8-byte header and a memo of 100 bytes
    // the file must have at least 1388 bytes.
    const uint64_t off = uint64_t(block) * uint64_t(bs);
    if (off < uint64_t(FptFile::kHeaderSize) || off + 8 > fptSize) return false;
    uint8_t bh[8];
    if (!rpr_pread(fptFd, bh, 8, off)) return false;
    // Bytes 4 to 7 of the block header hold the memo's length. A memo that runs past the end of
    // the file condemns the pointer just as a bad offset does.
    const uint32_t len = rpr_be32(bh + 4);
    return len <= FptFile::kMaxMemoBytes && off + 8 + len <= fptSize;
}

// The index file against the table and the index definitions; "" when sound. An
// index whose lock another workstation held past the bound is not read: its refusal
// goes to `held` and the index is no finding.
std::string rpr_cdx(const std::string& cdxPath, const std::string& alias, uint32_t generation, std::string& held) {
    try {
        auto cdx = CdxFile::open(cdxPath, CdxFile::Mode::ReadOnly);
        // A stamp of 0 on either side leaves nothing to compare; two different nonzero stamps show
        // that the index was built for another table file.
        if (cdx->tableStamp() != 0 && generation != 0 && cdx->tableStamp() != generation)
            return rpr_pick("file index milik file tabel yang lebih lama", "the index file belongs to an earlier table file");
        if (cdx->interrupted())
            return rpr_pick("file index terhenti di tengah perubahan", "the index file was left in the middle of a change");
        cdx->check();
        std::optional<std::vector<INDEXORDER>> orders;
        try {
            orders = DBINDEX().ORDERSOF(alias);
        } catch (const std::exception&) {
            orders.reset();  // definitions not available here: the tags are not compared
        }
        // No value, whether returned by ORDERSOF or set in the catch, skips the comparison of
        // tags.
        if (orders) {
            const std::vector<std::string> names = cdx->tagNames();
            // Number, order and content must all agree: the tag at position i is held against
            // definition i by name, key, condition and direction. Letter case and outer blanks of
            // the expressions do not count.
            bool same = names.size() == orders->size();
            for (size_t i = 0; same && i < names.size(); ++i) {
                const INDEXORDER& o = (*orders)[i];
                CdxTag* t = cdx->tag(names[i]);
                same = t && rpr_upper(names[i]) == rpr_upper(o.ORDER()) &&
                       rpr_upper(rt::alltrim(t->keyExpr())) == rpr_upper(rt::alltrim(o.KEY())) &&
                       rpr_upper(rt::alltrim(t->forExpr())) == rpr_upper(rt::alltrim(o.FORCOND())) &&
                       t->descending() == o.DESCEND();
            }
            if (!same)
                return rpr_pick("tag file index tidak sesuai dengan definisi index",
                                "the tags of the index file do not match the index definitions");
        }
    } catch (const DbfError& e) {
        if (e.heldElsewhere()) {
            held = e.message(kv::english());
            return {};
        }
        // Other read failures become a finding and not a fatal error, because the repair can
        // remove the index file and keep the table.
        return rpr_pick("file index tidak dapat dibaca", "the index file cannot be read") + " (" + e.what() + ")";
    } catch (const std::exception& e) {
        return rpr_pick("file index tidak dapat dibaca", "the index file cannot be read") + " (" + e.what() + ")";
    }
    return {};
}

RprDiagnosis rpr_diagnose(const std::string& folder, const std::string& fileName) {
    // Works inwards from the header to the fields, the record count, the memo pointers and the
    // index. Each stage uses numbers the stage before has tested, so the order must stay and a
    // fatal result ends the check at once.
    RprDiagnosis g;
    g.tablePath = folder + "/" + fileName;
    RprFd fd(ownfile::open(g.tablePath, O_RDONLY));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) {
        if (ownfile::refused(errno)) {
            g.fatal = rpr_pick(ownfile::not_plain_text(g.tablePath, false), ownfile::not_plain_text(g.tablePath, true));
            return g;
        }
        // Another account's table: named as the gate found it, nothing to repair.
        const int e = errno;
        if (ownfile::why(g.tablePath, e) == ownfile::Why::NO_READ) {
            g.fatal = ownfile::failure_text(g.tablePath, e, kv::english());
            return g;
        }
        g.fatal = rpr_pick("file tabel tidak dapat dibuka: ", "the table file cannot be opened: ") + std::strerror(e);
        return g;
    }
    g.fileSize = uint64_t(st.st_size);
    std::vector<uint8_t> head(32);
    if (g.fileSize < 32 || !rpr_pread(fd.fd, head.data(), 32, 0)) {
        g.fatal = rpr_pick("file lebih pendek dari header", "the file is shorter than a header");
        return g;
    }
    g.version = head[0];
    if (g.version != 0x03 && g.version != 0x30 && g.version != 0x31 && g.version != 0x83 && g.version != 0xF5) {
        g.fatal = rpr_pick("bukan file tabel (byte versi rusak)", "not a table file (damaged version byte)");
        return g;
    }
    g.hcount = uint32_t(head[4]) | (uint32_t(head[5]) << 8) | (uint32_t(head[6]) << 16) | (uint32_t(head[7]) << 24);
    g.hlen = rpr_le16(head.data() + 8);
    g.rlen = rpr_le16(head.data() + 10);
    // 65 is the smallest header with a field in it: 32 fixed bytes, one descriptor of 32 and the
    // terminator. A record needs its deletion mark and at least one byte of data, and refusing 0
    // here also protects the divisions by rlen further down.
    if (g.hlen < 65 || uint64_t(g.hlen) > g.fileSize || g.rlen < 2) {
        g.fatal = rpr_pick("panjang header atau record rusak", "the header or record length is damaged");
        return g;
    }
    // The header is read whole only now that its length is known to fit the file. Bytes 16 to 19
    // of it are needed again at the end for the index.
    head.resize(size_t(g.hlen));
    if (!rpr_pread(fd.fd, head.data(), size_t(g.hlen), 0)) {
        g.fatal = rpr_pick("header tidak dapat dibaca", "the header cannot be read");
        return g;
    }
    g.fatal = rpr_fields(head, g.hlen, g.rlen, g.memoFields);
    if (!g.fatal.empty()) return g;

    const uint64_t body = g.fileSize - uint64_t(g.hlen);
    // The count is taken from the size because the header's number may be wrong. With a header of
    // 97, records of 29 and a file of 192 bytes, the body has 95 bytes: 3 whole records and 8
    // bytes over.
    g.whole = body / uint64_t(g.rlen);
    // Record numbers are 32 bits wide, so the count stops at the highest one.
    if (g.whole > 0xFFFFFFFFull) g.whole = 0xFFFFFFFFull;
    const uint64_t rest = body - g.whole * uint64_t(g.rlen);
    if (rest > 0) {
        uint8_t last = 0;
        rpr_pread(fd.fd, &last, 1, g.fileSize - 1);
        // A single 0x1A after the records is the ordinary end-of-file mark; anything else left
        // over counts as a torn record.
        if (!(rest == 1 && last == 0x1A)) g.torn = rest;
    }

    // Memo pointers (FoxPro memo files; dBase III memo files are not checked).
    g.memoChecked = !g.memoFields.empty() && g.version != 0x83;
    // Stays at -1 when the memo file is missing, and every nonzero pointer then counts as bad.
    RprFd fpt;
    if (g.memoChecked) {
        g.fptPath = rpr_find(folder, rpr_stem(fileName) + ".FPT");
        if (!g.fptPath.empty()) {
            fpt.fd = ownfile::open(g.fptPath, O_RDONLY);
            if (fpt.fd < 0 && ownfile::refused(errno)) {
                g.fatal = rpr_pick(ownfile::not_plain_text(g.fptPath, false), ownfile::not_plain_text(g.fptPath, true));
                return g;
            }
            struct stat ms {};
            uint8_t mh[8];
            if (fpt.fd < 0 || ::fstat(fpt.fd, &ms) != 0 || ms.st_size < FptFile::kHeaderSize ||
                !rpr_pread(fpt.fd, mh, 8, 0)) {
                // Fatal, unlike a missing memo file: the memos may still be there, but without the
                // block size none of them can be located.
                g.fatal = rpr_pick("header file memo tidak dapat dibaca", "the memo file's header cannot be read");
                return g;
            }
            g.fptSize = uint64_t(ms.st_size);
            g.blockSize = (mh[6] << 8) | mh[7];
            if (g.blockSize == 0) {
                g.fatal = rpr_pick("ukuran blok file memo 0", "the memo file's block size is 0");
                return g;
            }
            g.nextFree = rpr_be32(mh);
            // Rounds the size up to whole blocks: 1000 bytes in blocks of 64 give (1000 + 63) / 64
            // = 16, the first block that starts at or behind the end.
            const uint64_t bySize = (g.fptSize + uint64_t(g.blockSize) - 1) / uint64_t(g.blockSize);
            const uint64_t minBlock = (uint64_t(FptFile::kHeaderSize) + uint64_t(g.blockSize) - 1) / uint64_t(g.blockSize);
            g.nextFreeWanted = uint32_t(std::min<uint64_t>(std::max(bySize, minBlock), 0xFFFFFFFFull));
        }
        // Every record's memo pointers, read in blocks of records.
        const uint64_t perChunk = std::max<uint64_t>(1, (uint64_t(1) << 20) / uint64_t(g.rlen));
        // A chunk has about 1 MB but at least one record; records of 200 bytes are read 5242 at a
        // time.
        std::vector<uint8_t> buf;
        for (uint64_t first = 0; first < g.whole; first += perChunk) {
            const uint64_t n = std::min(perChunk, g.whole - first);
            buf.resize(size_t(n * uint64_t(g.rlen)));
            if (!rpr_pread(fd.fd, buf.data(), buf.size(), uint64_t(g.hlen) + first * uint64_t(g.rlen))) {
                g.fatal = rpr_pick("record tidak dapat dibaca", "the records cannot be read");
                return g;
            }
            for (uint64_t i = 0; i < n; ++i) {
                const uint8_t* rec = buf.data() + i * uint64_t(g.rlen);
                for (size_t f = 0; f < g.memoFields.size(); ++f) {
                    const RprMemoField& m = g.memoFields[f];
                    const uint32_t block = fieldcodec::memoBlock(rec + m.offset, m.length);
                    // Block 0 means an empty memo and points nowhere.
                    if (block == 0) continue;
                    if (fpt.fd < 0 || !rpr_pointer_ok(fpt.fd, g.fptSize, g.blockSize, block))
                        g.bad.push_back({uint32_t(first + i + 1), f, block});
                }
            }
        }
    }

    // The index file.
    const std::string alias = rpr_upper(rpr_stem(fileName));
    // Asked for here as well as in rpr_cdx, because a table without an index file has to be told
    // from one that needs none. An exception leaves this empty, and no index is then reported
    // missing.
    std::optional<std::vector<INDEXORDER>> orders;
    try {
        orders = DBINDEX().ORDERSOF(alias);
    } catch (const std::exception&) {
    }
    g.indexed = orders.has_value();
    g.cdxPath = rpr_find(folder, rpr_stem(fileName) + ".CDX");
    if (!g.cdxPath.empty()) {
        // Another account's index is not this table's damage: the table is named with
        // it, and nothing of it is copied or repaired.
        RprFd cdx(ownfile::open(g.cdxPath, O_RDONLY));
        // The file is opened here just to learn whether this account may read it; any other
        // failure is left to rpr_cdx.
        if (cdx.fd < 0) {
            const int e = errno;
            if (ownfile::why(g.cdxPath, e) == ownfile::Why::NO_READ) {
                g.fatal = ownfile::failure_text(g.cdxPath, e, kv::english());
                return g;
            }
        }
        // These header bytes hold the table's generation, which the index file repeats as its
        // stamp; rpr_apply writes a new one there.
        const uint32_t generation =
            uint32_t(head[16]) | (uint32_t(head[17]) << 8) | (uint32_t(head[18]) << 16) | (uint32_t(head[19]) << 24);
        g.cdxProblem = rpr_cdx(g.cdxPath, alias, generation, g.held);
    }
    return g;
}

// Runs before any repair, so the findings are in the result even when the repair fails afterwards.
void rpr_findings(const RprDiagnosis& g, DBTABLEREPAIR& r) {
    if (g.countWrong())
        r.findings.push_back(rpr_pick("header mencatat " + rpr_num(g.hcount) + " record, file berisi " + rpr_num(g.whole),
                                      "the header counts " + rpr_num(g.hcount) + " records, the file holds " +
                                          rpr_num(g.whole)));
    if (g.torn > 0)
        r.findings.push_back(rpr_pick("record terakhir terpotong (" + rpr_num(g.torn) + " byte)",
                                      "a torn last record (" + rpr_num(g.torn) + " bytes)"));
    if (g.memoMissing())
        r.findings.push_back(rpr_pick("file memo tidak ditemukan", "the memo file is missing"));
    if (g.nextFreeWrong())
        r.findings.push_back(rpr_pick("blok bebas file memo " + rpr_num(g.nextFree) + ", seharusnya " +
                                          rpr_num(g.nextFreeWanted),
                                      "the memo file's next free block is " + rpr_num(g.nextFree) + ", not " +
                                          rpr_num(g.nextFreeWanted)));
    // At most 20 pointers are listed and the others counted: 25 bad ones give 20 lines and one
    // more that speaks of 5.
    const size_t shown = std::min<size_t>(g.bad.size(), 20);
    for (size_t i = 0; i < shown; ++i) {
        const RprBadPointer& b = g.bad[i];
        r.findings.push_back(rpr_pick("record " + rpr_num(b.recno) + " field " + g.memoFields[b.field].name +
                                          ": memo di luar file memo (blok " + rpr_num(b.block) + ")",
                                      "record " + rpr_num(b.recno) + " field " + g.memoFields[b.field].name +
                                          ": memo outside the memo file (block " + rpr_num(b.block) + ")"));
    }
    if (g.bad.size() > shown)
        r.findings.push_back(rpr_pick("dan " + rpr_num(g.bad.size() - shown) + " pointer memo lain",
                                      "and " + rpr_num(g.bad.size() - shown) + " more memo pointers"));
    if (!g.cdxProblem.empty()) r.findings.push_back(g.cdxProblem);
}

// The engine opens the table (with its memo file) for reading; "" when it does. A
// lock another workstation held past the bound goes to `held` instead.
std::string rpr_engine_open(const std::string& path, std::string* held = nullptr) {
    // Opening is the whole test, and whatever is thrown comes back as text. Without a held
    // pointer, a lock held elsewhere is returned as an error like the rest.
    try {
        auto t = DbfTable::open(path, {OpenMode::Shared, true});
        t->close();
    } catch (const DbfError& e) {
        if (held && e.heldElsewhere()) {
            *held = e.message(kv::english());
            return {};
        }
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

void rpr_unlink(const std::string& p) {
    if (!p.empty()) ownfile::remove(p);
}

// Writes the repaired table (and memo file) as work files, checks them, renames them
// over the old ones and removes the index file. Returns "" or why it could not.
// The mode the data set's files have (its control table's, else its folder's without
// the search bits): a file the repair makes new takes it, as the others have it.
unsigned rpr_dataset_mode(const std::string& folder) {
    // The mask keeps the read and write bits alone, so a folder with mode 0755 gives files 0644.
    struct stat st {};
    const std::string kontro = rpr_find(folder, "G_KONTRO.DU2");
    if (!kontro.empty() && ::stat(kontro.c_str(), &st) == 0) return st.st_mode & 0666u;
    if (::stat(folder.c_str(), &st) == 0) return st.st_mode & 0666u;
    return 0644u;
}

// The mode of the file at `path`, else the data set's.
unsigned rpr_mode_of(const std::string& path, const std::string& folder) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0666u : rpr_dataset_mode(folder);
}

std::string rpr_apply(const std::string& folder, const std::string& fileName, const RprDiagnosis& g,
                      DBTABLEREPAIR& r) {
    // Pointers can be cleared only by writing the table, so a missing memo file means a new table.
    // A new table in turn gets a new memo file, because the engine must find one beside the work
    // table under the same stem. A wrong next free block alone rewrites just the memo file.
    const bool tableNew = g.tableNeedsRewrite() || g.memoMissing();
    const bool memoNew = g.memoChecked && (g.memoNeedsRewrite() || tableNew);
    const std::string prefix = tableio::workPrefix();
    const std::string stem = rpr_stem(fileName);
    // Keeps the spelling of the present memo file, so the rename replaces it instead of adding a
    // second file that differs in letter case.
    const std::string memoName = g.fptPath.empty() ? stem + ".FPT" : rpr_base(g.fptPath);
    const std::string workTable = folder + "/" + prefix + fileName;
    const std::string workMemo = folder + "/" + prefix + stem + ".FPT";
    const std::string failText = rpr_pick("file perbaikan tidak dapat ditulis: ", "the repaired file cannot be written: ");

    if (tableNew && !g.memoFields.empty() && !g.memoChecked)
        return rpr_pick("tabel dengan file memo dBase III tidak diperbaiki di sini",
                        "tables with a dBase III memo file are not repaired here");
    RprFd tfd, mfd;
    // Touches names with this run's work prefix only. A file not made yet does no harm, as
    // rpr_unlink ignores the result.
    auto cleanup = [&] {
        if (tableNew) rpr_unlink(workTable);
        if (memoNew) rpr_unlink(workMemo);
    };
    if (tableNew) {
        tfd.fd = tableio::createWorkFileAt(workTable);
        if (tfd.fd < 0) return failText + std::strerror(errno);
        ::fchmod(tfd.fd, rpr_mode_of(g.tablePath, folder));
        RprFd src(ownfile::open(g.tablePath, O_RDONLY));
        std::vector<uint8_t> head(size_t(g.hlen));
        if (src.fd < 0 || !rpr_pread(src.fd, head.data(), head.size(), 0)) {
            cleanup();
            return failText + std::strerror(errno);
        }
        // Stored low byte first, the way rpr_diagnose reads it: 300 records become 2C 01 00 00.
        const uint32_t count = uint32_t(g.whole);
        head[4] = uint8_t(count);
        head[5] = uint8_t(count >> 8);
        head[6] = uint8_t(count >> 16);
        head[7] = uint8_t(count >> 24);
        // A new generation: an index file of the old table is never taken for this one.
        const uint32_t oldGen =
            uint32_t(head[16]) | (uint32_t(head[17]) << 8) | (uint32_t(head[18]) << 16) | (uint32_t(head[19]) << 24);
        // Repeated while the number equals the old one or is 0, which rpr_cdx takes for no stamp.
        // After four random tries, or when getrandom fails, clock, process number and attempt are
        // mixed; the attempt makes each further try differ.
        uint32_t gen = oldGen;
        for (int attempt = 0; gen == oldGen || gen == 0; ++attempt)
            if (attempt > 3 || ::getrandom(&gen, sizeof gen, 0) != ssize_t(sizeof gen))
                gen = uint32_t(std::time(nullptr)) * 2654435761u ^ uint32_t(::getpid()) * 40503u ^ uint32_t(attempt) * 97u;
        head[16] = uint8_t(gen);
        head[17] = uint8_t(gen >> 8);
        head[18] = uint8_t(gen >> 16);
        head[19] = uint8_t(gen >> 24);
        bool ok = rpr_write(tfd.fd, head.data(), head.size());
        const uint64_t perChunk = std::max<uint64_t>(1, (uint64_t(1) << 20) / uint64_t(g.rlen));
        std::vector<uint8_t> buf;
        // One cursor is enough for all chunks, since g.bad is in record order; it must not be
        // reset inside the loop.
        size_t nextBad = 0;
        for (uint64_t first = 0; ok && first < g.whole; first += perChunk) {
            const uint64_t n = std::min(perChunk, g.whole - first);
            buf.resize(size_t(n * uint64_t(g.rlen)));
            ok = rpr_pread(src.fd, buf.data(), buf.size(), uint64_t(g.hlen) + first * uint64_t(g.rlen));
            if (!ok) break;
            for (uint64_t i = 0; i < n; ++i) {
                const uint32_t recno = uint32_t(first + i + 1);
                uint8_t* rec = buf.data() + i * uint64_t(g.rlen);
                // With the memo file gone no pointer can be kept, so every memo field is cleared
                // and the list of bad ones is not consulted.
                if (g.memoMissing()) {
                    for (const RprMemoField& m : g.memoFields) fieldcodec::putMemoBlock(rec + m.offset, m.length, 0);
                    continue;
                }
                // A loop, because one record may have several bad memo fields with an entry each.
                // The other bytes of the record stay as read.
                while (nextBad < g.bad.size() && g.bad[nextBad].recno == recno) {
                    const RprMemoField& m = g.memoFields[g.bad[nextBad].field];
                    fieldcodec::putMemoBlock(rec + m.offset, m.length, 0);
                    ++nextBad;
                }
            }
            ok = rpr_write(tfd.fd, buf.data(), buf.size());
        }
        // Exactly one end mark follows the whole records. A torn tail is dropped this way, and the
        // next check finds one byte over and no damage.
        const uint8_t eof = 0x1A;
        // The contents must be on disk before the rename; otherwise a power cut could leave the
        // table's name on a file that was never fully written.
        ok = ok && rpr_write(tfd.fd, &eof, 1) && ::fsync(tfd.fd) == 0;
        if (!ok) {
            // Saved first, because removing the work files can change errno.
            const std::string why = std::strerror(errno);
            cleanup();
            return failText + why;
        }
    }
    if (memoNew) {
        if (g.fptPath.empty()) {
            try {
                // The rewritten table holds no memo pointers any more, so an empty memo file
                // matches it.
                FptFile::createEmpty(workMemo);
                mfd.fd = tableio::holdWorkFile(workMemo);
                if (mfd.fd >= 0) ::fchmod(mfd.fd, rpr_mode_of(g.tablePath, folder));
            } catch (const std::exception& e) {
                cleanup();
                return failText + e.what();
            }
        } else {
            mfd.fd = tableio::createWorkFileAt(workMemo);
            if (mfd.fd >= 0) ::fchmod(mfd.fd, rpr_mode_of(g.fptPath, folder));
            RprFd src(ownfile::open(g.fptPath, O_RDONLY));
            bool ok = mfd.fd >= 0 && src.fd >= 0;
            std::vector<uint8_t> buf(size_t(1) << 20);
            // Copied byte for byte, so the block numbers in the table stay valid. Only the first
            // four bytes, the next free block, are changed, hence the test for offset 0.
            for (uint64_t off = 0; ok && off < g.fptSize;) {
                const size_t n = size_t(std::min<uint64_t>(buf.size(), g.fptSize - off));
                ok = rpr_pread(src.fd, buf.data(), n, off);
                if (ok && off == 0) rpr_putbe32(buf.data(), g.nextFreeWanted);
                ok = ok && rpr_write(mfd.fd, buf.data(), n);
                off += n;
            }
            ok = ok && ::fsync(mfd.fd) == 0;
            if (!ok) {
                const std::string why = std::strerror(errno);
                cleanup();
                return failText + why;
            }
        }
    }
    // The table engine must read what was written (with its memo file beside it).
    std::string check;
    // When just the memo file is rewritten there is no work table to open, and this test is passed
    // over.
    if (tableNew) {
        check = rpr_engine_open(workTable);
    }
    if (!check.empty()) {
        cleanup();
        return check;
    }
    rpr_step("written");
    // The table first, then its memo file: each rename replaces one file whole.
    if (tableNew) {
        // Until this rename the old files are untouched, so an earlier failure leaves the table as
        // it was.
        if (!ownfile::rename(workTable, g.tablePath)) {
            const std::string why = rpr_why(g.tablePath, errno);
            cleanup();
            return failText + why;
        }
        // Set right after the rename and not at the end, so the caller learns what was replaced
        // even when a later step fails.
        r.tableRewritten = true;
        rpr_step("table renamed");
    }
    if (memoNew) {
        const std::string target = folder + "/" + memoName;
        if (!ownfile::rename(workMemo, target)) {
            const std::string why = rpr_why(target, errno);
            // Any work table has taken its final name by now, so the memo's work file is all that
            // is left to remove.
            rpr_unlink(workMemo);
            return failText + why;
        }
        r.memoRewritten = true;
        rpr_step("memo renamed");
    }
    // A new table has a new generation, and its old index no longer belongs to it. After a repair
    // of the memo file alone a sound index stays, since no record has changed.
    if (!g.cdxPath.empty() && (tableNew || !g.cdxProblem.empty())) {
        if (!ownfile::remove(g.cdxPath))
            return rpr_pick("file index tidak dapat dihapus: ", "the index file cannot be removed: ") +
                   rpr_why(g.cdxPath, errno);
        r.indexRemoved = true;
        rpr_step("index removed");
    }
    // Renames and removals are changes to the folder itself, so it is synced once after the last
    // of them.
    kvzip::sync_folder(folder);
    return {};
}

DBTABLEREPAIR rpr_table(const std::string& folder, const std::string& fileName, bool repair) {
    DBTABLEREPAIR r;
    r.file = fileName;
    // The result is tested in a fixed order: held, then fatal, then damaged. The later members
    // mean something only when the first two are empty.
    const RprDiagnosis g = rpr_diagnose(folder, fileName);
    if (!g.held.empty()) {
        // Not read whole: neither sound nor damaged, and nothing of it is repaired.
        r.held = g.held;
        return r;
    }
    if (!g.fatal.empty()) {
        r.state = DBREPAIRSTATE::CANNOTREPAIR;
        r.reason = g.fatal;
        return r;
    }
    r.records = uint32_t(g.whole);
    rpr_findings(g, r);
    if (!g.damaged()) {
        // Whatever the bytes show, the engine must read the table too.
        const std::string open = rpr_engine_open(g.tablePath, &r.held);
        // The repair would find nothing to rewrite in such a table, so it is reported as beyond
        // repair and not as damaged.
        if (!open.empty()) {
            r.state = DBREPAIRSTATE::CANNOTREPAIR;
            r.reason = open;
            return r;
        }
        // Reported beside the state, which stays as it is: a table can be in order and still lack
        // its index.
        r.indexMissing = g.indexed && g.cdxPath.empty();
        return r;
    }
    if (!repair) {
        r.state = DBREPAIRSTATE::DAMAGED;
        r.indexMissing = g.indexed && g.cdxPath.empty();
        return r;
    }
    const std::string why = rpr_apply(folder, fileName, g, r);
    // The findings stay in the result next to the reason, and tableRewritten or memoRewritten may
    // already be set.
    if (!why.empty()) {
        r.state = DBREPAIRSTATE::CANNOTREPAIR;
        r.reason = why;
        r.indexMissing = g.indexed && g.cdxPath.empty();
        return r;
    }
    r.state = DBREPAIRSTATE::REPAIRED;
    // Counts the index that rpr_apply has just removed as well, because g.cdxPath still names it.
    r.indexMissing = g.indexed && (g.cdxPath.empty() || r.indexRemoved);
    return r;
}

std::string rpr_two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string DBTABLEREPAIR::SUMMARY() const {
    std::string list;
    // Joined once for the states that show it. For CANNOTREPAIR it follows the reason in brackets,
    // and it is left out when the check stopped before the first finding.
    for (const std::string& f : findings) list += (list.empty() ? "" : "; ") + f;
    switch (state) {
    case DBREPAIRSTATE::OK: return "OK";
    case DBREPAIRSTATE::DAMAGED: return rpr_pick("Rusak: ", "Damaged: ") + list;
    case DBREPAIRSTATE::REPAIRED: return rpr_pick("Diperbaiki: ", "Repaired: ") + list;
    case DBREPAIRSTATE::CANNOTREPAIR:
        return rpr_pick("Tidak dapat diperbaiki: ", "Cannot repair: ") + reason + (list.empty() ? "" : " (" + list + ")");
    case DBREPAIRSTATE::MISSING:
        return rpr_pick("Tidak ada: ", "Missing: ") +
               rpr_pick("file tabel tidak ada di folder; buat kosong atau ambil dari backup",
                        "the table file is not in the folder; make it empty or take it from a backup");
    }
    return {};
}

bool DBREPAIRRESULT::REPAIRED() const {
    return std::any_of(tables.begin(), tables.end(), [](const DBTABLEREPAIR& t) { return t.state == DBREPAIRSTATE::REPAIRED; });
}
// Can be true after a mere check too, when an indexed table was already without its index file.
bool DBREPAIRRESULT::INDEXMISSING() const {
    return std::any_of(tables.begin(), tables.end(), [](const DBTABLEREPAIR& t) { return t.indexMissing; });
}

DBTABLEREPAIR DBTABLECHECK(const std::string& folderNative, const std::string& fileName) {
    return rpr_table(folderNative, fileName, false);
}

// Replaces the files without keeping a copy. DBREPAIRFOLDER makes its zip before it calls this;
// any other caller has to keep the old files itself if it wants them.
DBTABLEREPAIR DBTABLEREPAIRRUN(const std::string& folderNative, const std::string& fileName) {
    return rpr_table(folderNative, fileName, true);
}

std::vector<std::string> DBREPAIRTABLES(const std::string& folderNative) {
    std::vector<std::string> out;
    std::vector<std::string> names;
    ownfile::list(folderNative, names);
    for (const std::string& name : names) {
        const std::string up = rpr_upper(name);
        // G_ and .DU2 take 6 characters together, so a longer name has at least one between them.
        // Work files are passed over, or the remains of a stopped run would be checked as tables.
        if (up.size() > 6 && up.compare(0, 2, "G_") == 0 && up.compare(up.size() - 4, 4, ".DU2") == 0 &&
            !tableio::isWorkFileName(name)) {
            struct stat st {};
            if (::stat((folderNative + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(name);
        }
    }
    // A folder listing has no dependable order; sorting without regard to case gives the same
    // sequence on each run.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return rpr_upper(a) < rpr_upper(b); });
    return out;
}

std::string DBREPAIRZIPNAME(std::time_t now) {
    // localtime_r fills this local tm and not a shared buffer. Years count from 1900 and months
    // from 0, hence the additions; the fixed widths let the names sort by time.
    std::tm tm{};
    localtime_r(&now, &tm);
    return "REPAIR_" + std::to_string(tm.tm_year + 1900) + rpr_two(tm.tm_mon + 1) + rpr_two(tm.tm_mday) + "_" +
           rpr_two(tm.tm_hour) + rpr_two(tm.tm_min) + rpr_two(tm.tm_sec) + ".zip";
}

// Three passes: check everything, copy the damaged files, repair them. With error or held set in
// the result, the repair pass has not run.
DBREPAIRRESULT DBREPAIRFOLDER(const std::string& folderNative, const std::string& backupFolderNative, bool repair,
                              const DBREPAIRPROGRESS& progress, std::time_t now) {
    DBREPAIRRESULT res;
    // A tables folder this account may not open: nothing in it is missing or damaged
    // that it could tell, and nothing is repaired.
    std::vector<std::string> listed;
    if (!ownfile::list(folderNative, listed)) {
        const int e = errno;
        if (ownfile::why(folderNative, e) == ownfile::Why::NO_READ) {
            res.error = ownfile::failure_text(folderNative, e, kv::english());
            return res;
        }
    }
    const std::vector<std::string> names = DBREPAIRTABLES(folderNative);
    for (size_t i = 0; i < names.size(); ++i) {
        if (progress) progress(i, names.size(), names[i]);
        res.tables.push_back(DBTABLECHECK(folderNative, names[i]));
        // The tables checked so far stay in the result, with the held one last; missing tables are
        // not looked for.
        if (!res.tables.back().held.empty()) {
            // A table another workstation holds cannot be checked now: the run stops
            // there, saying so, and repairs nothing.
            res.held = res.tables.back().held;
            return res;
        }
    }
    // These have no file to check, so an entry carries just the name and the state.
    for (const std::string& name : DBREPAIRMISSINGTABLES(folderNative)) {
        DBTABLEREPAIR t;
        t.file = name;
        t.state = DBREPAIRSTATE::MISSING;
        res.tables.push_back(std::move(t));
    }
    // Sorts the missing tables in among the others. This has to happen before the repair, which
    // writes its results back by position.
    std::sort(res.tables.begin(), res.tables.end(),
              [](const DBTABLEREPAIR& a, const DBTABLEREPAIR& b) { return rpr_upper(a.file) < rpr_upper(b.file); });
    if (!repair) return res;
    // The files of every damaged table, kept before the first repair.
    std::vector<kvzip::Source> keep;
    for (const DBTABLEREPAIR& t : res.tables) {
        // A table in the state CANNOTREPAIR is not copied, because the repair pass skips it as
        // well.
        if (t.state != DBREPAIRSTATE::DAMAGED) continue;
        keep.push_back({t.file, folderNative + "/" + t.file});
        for (const char* ext : {".FPT", ".CDX"}) {
            // Kept under the name it has in the folder, whatever its letter case, so the copy
            // matches the original files.
            const std::string p = rpr_find(folderNative, rpr_stem(t.file) + ext);
            if (!p.empty()) keep.push_back({rpr_base(p), p});
        }
    }
    // With nothing damaged, neither the backup folder nor a zip is made.
    if (keep.empty()) return res;
    if (now == 0) now = std::time(nullptr);
    ownfile::make_folders(backupFolderNative);
    // A second repair within the same second (or a copy already there by that name) gets
    // the next free name: an earlier copy is never written over.
    const std::string base = DBREPAIRZIPNAME(now);
    std::string zip;
    kvzip::Result z;
    // The first try uses the plain name; the second cuts the 4 characters .zip and adds -2.zip,
    // and so on up to -100. Only an archive that exists already leads to another try, while
    // success or a different error ends the loop.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        zip = backupFolderNative + "/" +
              (attempt == 1 ? base : base.substr(0, base.size() - 4) + "-" + std::to_string(attempt) + ".zip");
        z = kvzip::compress_new(zip, keep, kvzip::Access::OwnerOnly);
        if (z.ok || z.error != "archive exists") break;
    }
    // Without the complete copy no table is touched.
    if (!z.ok) {
        // A file of the table that is no plain file is named itself, not the copy.
        const bool notPlain = z.error == "not a plain file" && !z.entry.empty();
        res.error = rpr_pick("Salinan file yang rusak tidak dapat dibuat, tidak ada yang diperbaiki: ",
                             "The copy of the damaged files could not be made, nothing was repaired: ") +
                    (notPlain ? ownfile::not_plain_text(z.entry, kv::english()) : zip + " (" + z.error + ")");
        return res;
    }
    res.keptZip = zip;
    for (size_t i = 0; i < res.tables.size(); ++i) {
        if (res.tables[i].state != DBREPAIRSTATE::DAMAGED) continue;
        // The total covers all tables while the sound ones are skipped, so the position may jump,
        // and it stays below the total.
        if (progress) progress(i, res.tables.size(), res.tables[i].file);
        // Diagnoses the table again, so the repair goes by the files as they are now and not by
        // the first check. The new result replaces the old entry.
        res.tables[i] = DBTABLEREPAIRRUN(folderNative, res.tables[i].file);
    }
    return res;
}

// The repair reports written, table renamed, memo renamed and index removed, each after the step
// is done, and the last three only when they apply. An empty function turns the reports off.
void DBREPAIRSTEPHOOKSET(std::function<void(const std::string& step)> hook) { rpr_hook() = std::move(hook); }

std::vector<std::string> DBREPAIRMISSINGTABLES(const std::string& folderNative) {
    std::vector<std::string> out;
    // Without its trailing slashes /data/DU2DB/ yields DU2DB below; with them rpr_base would
    // return an empty name. A lone slash is kept.
    std::string base = folderNative;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Without this test any folder would be reported as lacking all the tables. The name
    // identifies a tables folder that has been emptied, the control table one with a different
    // name.
    const bool tablesFolder = rpr_upper(rpr_base(base)) == "DU2DB" || !rpr_find(folderNative, "G_KONTRO.DU2").empty();
    if (!tablesFolder) return out;
    // A table a stopped upgrade holds aside is not missing: its settling puts it back.
    for (const auto& def : INITDB_ALLTABLES())
        if (rpr_find(folderNative, def->FILENAME()).empty() && !INITDBHELDASIDE(folderNative, def->FILENAME()))
            out.push_back(def->FILENAME());
    std::sort(out.begin(), out.end());
    return out;
}

bool DBREPAIRCREATETABLE(const std::string& folderNative, const std::string& fileName, std::string& error) {
    error.clear();
    // The definition supplies the structure, so a name without one cannot be made. From here on
    // its FILENAME is used and not the caller's spelling.
    std::unique_ptr<INITDBTABLE> def = INITDB_CREATE(fileName);
    if (!def) {
        error = rpr_pick("Tabel tidak dikenal: ", "Unknown table: ") + fileName;
        return false;
    }
    const std::string up = rpr_upper(def->FILENAME());
    // These two are refused before the folder is looked at or anything is made in it.
    if (up == "G_KONTRO.DU2" || up == "G_SECURI.DU2") {
        error = def->FILENAME() + rpr_pick(" tidak dapat dibuat kosong: ambil dari file backup.",
                                           " cannot be made empty: take it from a backup.");
        return false;
    }
    // Matches in any letter case, so existing data is not replaced and no second table differing
    // only in case appears beside it.
    if (!rpr_find(folderNative, def->FILENAME()).empty()) {
        error = def->FILENAME() + rpr_pick(" sudah ada.", " is there already.");
        return false;
    }
    // The creating functions get a Windows path with a closing backslash, while the rest of this
    // function works with the native one.
    const std::string folder = windows_path(folderNative) + "\\";
    if (!INITDBCREATE(nullptr, folder, *def)) {
        error = rpr_pick("Tabel tidak dapat dibuat: ", "The table could not be made: ") + def->FILENAME();
        return false;
    }
    // Comes before the modes are set, so that files added along with the first records get them
    // too.
    if (def->HASNEWTABLERECORDS()) def->NEWTABLERECORDS(folder, nullptr);
    // The new table and its files take the modes of the data set's others.
    const unsigned mode = rpr_dataset_mode(folderNative);
    // A table may have no memo or index file; rpr_find returns an empty name for it and it is
    // passed over.
    for (const char* ext : {".DU2", ".FPT", ".CDX"})
        if (const std::string f = rpr_find(folderNative, rpr_stem(def->FILENAME()) + ext); !f.empty())
            ownfile::set_mode(f, mode);
    kvzip::sync_folder(folderNative);
    return true;
}

bool DBREPAIRRESTORETABLE(const std::string& folderNative, const std::string& fileName, const std::string& zipNative,
                          std::string& error) {
    error.clear();
    std::unique_ptr<INITDBTABLE> def = INITDB_CREATE(fileName);
    // An unknown table is not refused here, as the backup brings its own structure; the name is
    // then used as given.
    const std::string name = def ? def->FILENAME() : fileName;
    if (!rpr_find(folderNative, name).empty()) {
        error = name + rpr_pick(" sudah ada.", " is there already.");
        return false;
    }
    std::error_code ec;
    const std::string parent = (std::filesystem::temp_directory_path(ec) / "kavrel-backup").string();
    // The backup is unpacked into a folder of its own, so nothing of it reaches the tables folder
    // before the check.
    const std::string temp = kvzip::make_private_folder(parent, "~TABLE-", error);
    if (temp.empty()) return false;
    // Removes the temporary folder on every return below, after success as well as after a
    // failure.
    struct Gone {
        std::string f;
        ~Gone() { kvzip::remove_private_folder(f); }
    } gone{temp};
    const std::string memo = rpr_stem(name) + ".FPT";
    std::vector<std::string> found;
    // Asks for the table and its memo file; an index in the backup is left there. found tells
    // which of the two were present.
    const kvzip::Result r = kvzip::extract_selected(zipNative, temp, {name, memo}, kvzip::kDefaultExtractCap, &found);
    if (!r.ok) {
        error = rpr_pick("File backup tidak dapat dibaca: ", "The backup file cannot be read: ") + r.error;
        return false;
    }
    // An archive can be read well and still lack the table. A missing memo file is not refused
    // here, since the check that follows notices it.
    if (std::find(found.begin(), found.end(), name) == found.end()) {
        error = rpr_pick("File backup tidak berisi ", "The backup holds no ") + name;
        return false;
    }
    // The unpacked copy is checked without being repaired; if it is damaged, the restore ends with
    // the tables folder unchanged.
    const DBTABLEREPAIR check = DBTABLECHECK(temp, name);
    if (check.state != DBREPAIRSTATE::OK) {
        error = name + rpr_pick(" di dalam backup rusak: ", " in the backup is damaged: ") + check.SUMMARY();
        return false;
    }
    // The memo first: the table appears only with everything it needs beside it.
    std::vector<std::string> copied;
    for (const std::string& f : {memo, name}) {
        if (std::find(found.begin(), found.end(), f) == found.end()) continue;
        // The work copy lies in the tables folder itself, so the rename stays within one file
        // system and a half-copied file does not carry the table's name.
        const std::string work = folderNative + "/" + f + ".~RESTORE";
        ownfile::remove(work);  // a work copy of a stopped putting back
        bool ok = ownfile::copy_file(temp + "/" + f, work);
        if (ok) ownfile::set_mode(work, rpr_dataset_mode(folderNative));
        if (!ok || !ownfile::rename(work, folderNative + "/" + f)) {
            ownfile::remove(work);
            // Takes back a memo file that was already put in place, so that it does not stay
            // behind without its table.
            for (const std::string& c : copied) ownfile::remove(folderNative + "/" + c);
            error = rpr_pick("Tabel tidak dapat disalin: ", "The table could not be copied: ") + f;
            return false;
        }
        copied.push_back(f);
    }
    kvzip::sync_folder(folderNative);
    return true;
}

namespace {

std::string rpr_amount(const rt::Decimal& d) { return d.text(4); }

// A row is out when it has the file's deletion mark or a date in the given field. A position of 0
// or less means that the table lacks this field, and the mark alone decides.
bool rpr_live(WorkArea& a, int deletedOn) { return !a.deleted() && (deletedOn <= 0 || a.getDate(deletedOn).empty()); }

}  // namespace

std::string DBJOURNALPROBLEM::TEXT() const {
    const std::string head = no + " " + date + ": ";
    // Without lines there are no amounts to set against each other, so the text ends here.
    if (lines == 0) return head + rpr_pick("tidak ada baris lagi", "no line left");
    return head + rpr_pick("baris ", "lines ") + std::to_string(lines) + rpr_pick(", debet ", ", debit ") + debit +
           rpr_pick(" <> kredit ", " <> credit ") + credit;
}

// Sums the lines of each journal first and then walks the headers, so each table is read once
// however many journals there are. The local WorkAreas keeps these areas apart from the global
// ones.
std::vector<DBJOURNALPROBLEM> DBREPAIRJOURNALCHECK(const std::string& folderNative) {
    std::vector<DBJOURNALPROBLEM> out;
    const std::string headers = rpr_find(folderNative, "G_JURNAL.DU2"), lines = rpr_find(folderNative, "G_JURNEX.DU2");
    if (headers.empty() || lines.empty()) return out;
    struct Sums {
        rt::Decimal debit, credit;
        uint32_t lines = 0;
    };
    // Keyed by JURNAL_ID. The amounts are added as Decimal and not as binary fractions, so the two
    // sides can be compared for exact equality.
    std::unordered_map<int64_t, Sums> sums;
    try {
        WorkAreas areas;
        WorkArea& l = areas.open(lines, "RPRJURNEX", {OpenMode::Shared, true});
        const int id = l.fieldPos("JURNAL_ID"), debet = l.fieldPos("DEBET"), nilai = l.fieldPos("NILAI"),
                  del = l.fieldPos("TGL_HAPUS");
        // The sums need these three fields; TGL_HAPUS may be absent, as rpr_live allows for that.
        if (id <= 0 || debet <= 0 || nilai <= 0) return out;
        for (l.goTop(); !l.eof(); l.skip()) {
            if (!rpr_live(l, del)) continue;
            // The first line of a journal creates its entry with both sums at 0; DEBET then picks
            // the side that NILAI is added to.
            Sums& s = sums[int64_t(l.getNumber(id))];
            (l.getLogical(debet) ? s.debit : s.credit) += l.getDecimal(nilai);
            ++s.lines;
        }
        WorkArea& h = areas.open(headers, "RPRJURNAL", {OpenMode::Shared, true});
        const int hid = h.fieldPos("ID"), no = h.fieldPos("NO"), tgl = h.fieldPos("TANGGAL"),
                  hdel = h.fieldPos("TGL_HAPUS");
        // Only the ID is required. Without a number or date field that part of the text stays
        // empty.
        if (hid <= 0) return out;
        for (h.goTop(); !h.eof(); h.skip()) {
            if (!rpr_live(h, hdel)) continue;
            const auto it = sums.find(int64_t(h.getNumber(hid)));
            const Sums s = it == sums.end() ? Sums{} : it->second;
            // A journal needs at least one line and equal sides: debits of 100 and 50 against a
            // credit of 150 pass, 100 against 90 is reported. The count is tested as well because
            // a header without lines has 0 on both sides.
            if (s.lines > 0 && s.debit == s.credit) continue;
            DBJOURNALPROBLEM p;
            std::string n = no > 0 ? h.getString(no) : std::string();
            while (!n.empty() && n.back() == ' ') n.pop_back();
            p.no = n;
            if (tgl > 0) {
                const Date d = h.getDate(tgl);
                if (!d.empty()) {
                    char buf[48];
                    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
                    p.date = buf;
                }
            }
            p.lines = s.lines;
            p.debit = rpr_amount(s.debit);
            p.credit = rpr_amount(s.credit);
            out.push_back(std::move(p));
        }
        areas.closeAll();
    } catch (const std::exception&) {
        // A failure midway also drops the problems collected so far and gives an empty list.
        return {};
    }
    return out;
}
