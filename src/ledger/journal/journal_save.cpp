#include "ledger/journal/journal_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "shell/datacheck.h"
#include "shell/journal_readers.h"
#include "shell/menurights.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/journal_readhold.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/dbkontro.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_renumber.h"
#include "ledger/journal/journal_rowlocks.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "util/files.h"
#include "util/datafolder_files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// ---- the redo record

struct RedoPut {
    char type = 'C';
    std::string field;
    std::string text;  // C: hex of the bytes; N: decimal text; D: YYYYMMDD or ""; L: T/F
};

struct RedoRecord {
    uint32_t hdrFrom = 0, linFrom = 0;
    bool complete = false;
    double id = 0;
    uint32_t hdrRecno = 0;
    std::vector<RedoPut> header;
    std::vector<uint32_t> mark;
    std::vector<std::pair<uint32_t, std::vector<RedoPut>>> rewrite;
    std::vector<uint32_t> remove;
    bool headerDelete = false;
    std::string delDate, delTime;
    double delUser = 0;
    // The rows the save appended, as it wrote them before the record (no validity
    // mark, the header without its ID): 'H' the header table, 'L' the lines.
    struct Image {
        char table = 'L';
        uint32_t recno = 0;
        std::string bytes;
    };
    std::vector<Image> images;
};

std::string from_hex(const std::string& s) {
    std::string out;
    for (size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
    return out;
}

RedoPut put_c(const std::string& f, const std::string& v) { return {'C', f, REDOHEX(v)}; }
RedoPut put_n(const std::string& f, const rt::Decimal& v) { return {'N', f, v.text()}; }
RedoPut put_d(const std::string& f, const Date& v) { return {'D', f, v.empty() ? std::string() : v.dtos()}; }
RedoPut put_l(const std::string& f, bool v) { return {'L', f, v ? "T" : "F"}; }

// A row image as text: bytes as hexadecimal digits, a run of blanks (the padding
// of a character field) as "_<count>.".
std::string image_text(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        size_t run = 0;
        while (i + run < bytes.size() && bytes[i + run] == ' ') ++run;
        if (run >= 3) {
            out += "_" + std::to_string(run) + ".";
            i += run;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[i++]);
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// FALSE when the text is not an image's.
bool image_bytes(const std::string& text, std::string& out) {
    out.clear();
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '_') {
            const size_t dot = text.find('.', i);
            if (dot == std::string::npos || dot == i + 1 || dot - i > 8) return false;
            size_t run = 0;
            for (size_t k = i + 1; k < dot; ++k) {
                if (text[k] < '0' || text[k] > '9') return false;
                run = run * 10 + size_t(text[k] - '0');
            }
            out.append(run, ' ');
            i = dot + 1;
            continue;
        }
        if (i + 1 >= text.size() || digit(text[i]) < 0 || digit(text[i + 1]) < 0) return false;
        out += static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1]));
        i += 2;
    }
    return true;
}

std::string put_line(const RedoPut& p) { return std::string(1, p.type) + " " + p.field + " " + (p.text.empty() ? "-" : p.text); }

std::string redo_text(const RedoRecord& r) {
    std::ostringstream o;
    o << "KVJRNL1\nFROM " << r.hdrFrom << " " << r.linFrom << "\n";
    if (!r.complete) return o.str();
    o << "JOURNAL " << rt::Decimal::from_double(r.id).text(0) << " " << r.hdrRecno << "\n";
    for (const RedoRecord::Image& i : r.images) o << "I " << i.table << " " << i.recno << " " << image_text(i.bytes) << "\n";
    for (const RedoPut& p : r.header) o << "H " << put_line(p) << "\n";
    for (uint32_t m : r.mark) o << "M " << m << "\n";
    for (const auto& [rec, puts] : r.rewrite) {
        o << "W " << rec << "\n";
        for (const RedoPut& p : puts) o << "F " << put_line(p) << "\n";
    }
    o << "DEL " << (r.delDate.empty() ? "-" : r.delDate) << " " << (r.delTime.empty() ? "-" : r.delTime) << " "
      << rt::Decimal::from_double(r.delUser).text(0) << "\n";
    for (uint32_t d : r.remove) o << "D " << d << "\n";
    if (r.headerDelete) o << "HDEL\n";
    o << "END\n";
    return o.str();
}

bool parse_put(std::istringstream& in, RedoPut& p) {
    std::string type, text;
    if (!(in >> type >> p.field >> text) || type.size() != 1) return false;
    p.type = type[0];
    p.text = text == "-" ? std::string() : text;
    return true;
}

// FALSE when the file is not a redo record at all.
bool redo_parse(const std::string& text, RedoRecord& r) {
    std::istringstream all(text);
    std::string line;
    if (!std::getline(all, line) || line != "KVJRNL1") return false;
    bool from = false, broken = false;
    while (std::getline(all, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "FROM") {
            from = static_cast<bool>(in >> r.hdrFrom >> r.linFrom);
        } else if (tag == "JOURNAL") {
            std::string id;
            in >> id >> r.hdrRecno;
            r.id = std::atof(id.c_str());
        } else if (tag == "I") {
            RedoRecord::Image i;
            std::string table, text;
            if (!(in >> table >> i.recno >> text) || table.size() != 1 || !image_bytes(text, i.bytes)) {
                broken = true;
                continue;
            }
            i.table = table[0];
            r.images.push_back(std::move(i));
        } else if (tag == "H") {
            RedoPut p;
            if (parse_put(in, p)) r.header.push_back(p);
        } else if (tag == "M") {
            uint32_t m = 0;
            if (in >> m) r.mark.push_back(m);
        } else if (tag == "W") {
            uint32_t w = 0;
            if (in >> w) r.rewrite.push_back({w, {}});
        } else if (tag == "F") {
            RedoPut p;
            if (parse_put(in, p) && !r.rewrite.empty()) r.rewrite.back().second.push_back(p);
        } else if (tag == "DEL") {
            std::string user;
            in >> r.delDate >> r.delTime >> user;
            if (r.delDate == "-") r.delDate.clear();
            if (r.delTime == "-") r.delTime.clear();
            r.delUser = std::atof(user.c_str());
        } else if (tag == "D") {
            uint32_t d = 0;
            if (in >> d) r.remove.push_back(d);
        } else if (tag == "HDEL") {
            r.headerDelete = true;
        } else if (tag == "END") {
            r.complete = true;
        }
    }
    if (broken) r.complete = false;  // a record with a line it cannot read is no complete one
    return from;
}

bool sync_dir(const std::string& folder) {
    const int fd = ownfile::open_folder(folder);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes the file through a temporary name, flushed, renamed over the target, and
// the folder flushed: the file is there whole or not changed.
bool write_synced(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".TMP";
    ownfile::remove(tmp);  // a work file of a stopped save: made anew (anything else there is refused)
    const int fd = ownfile::open(tmp, O_CREAT | O_EXCL | O_WRONLY);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ownfile::rename(tmp, path);
    if (!ok) {
        const int e = errno;
        ownfile::remove(tmp);
        errno = e;
        return false;
    }
    return sync_dir(std::filesystem::path(path).parent_path().string());
}

// ---- the record's lasting file
//
// The redo record lives in one file beside the tables ("JURNAL.RDO"), made once
// (written whole and flushed under a temporary name, renamed, the folder flushed)
// and from then on written in place: a first line "KVJRNL2 <length> <check>" and
// the record's text of that length. The check (FNV-1a, 64 bits, over the text)
// tells a record written whole from one a power loss tore, so a torn record is
// never taken for a complete one (its save was never reported as done). Length 0:
// nothing pending. Written in place, the complete record needs one flush of the
// file's data: its name and its blocks are on disk since the file was made. (A
// new file each time needs its own flush, a rename and a flush of the folder.) A
// file of the earlier form holds the record's text alone and was written whole.

constexpr size_t kRedoFileSize = 64 * 1024;  // made this large, a record rarely grows it

uint64_t redo_check(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string redo_head(size_t length, uint64_t check) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "KVJRNL2 %zu %016llX\n", length, static_cast<unsigned long long>(check));
    return buf;
}

bool write_all_at(int fd, const std::string& bytes, off_t at) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The lasting file open for writing in place. The first time a process uses it,
// it makes sure the file's name is on disk: a file of the lasting form is flushed
// with its folder (it may have come by a copy), any other (missing, or of the
// earlier form, already settled) is made afresh through a temporary name.
int redo_open(const std::string& path) {
    static std::mutex guard;
    static std::set<std::string> lasting;
    std::lock_guard<std::mutex> hold(guard);
    int fd = ownfile::open(path, O_RDWR);
    if (fd >= 0 && lasting.count(path)) return fd;
    lasting.erase(path);  // gone since (removed by hand): made again
    if (fd < 0 && errno != ENOENT) return -1;
    char head[8] = {};
    const bool ours = fd >= 0 && ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) &&
                      std::memcmp(head, "KVJRNL2 ", sizeof head) == 0;
    if (ours) {
        if (::fsync(fd) != 0 || !sync_dir(std::filesystem::path(path).parent_path().string())) {
            ::close(fd);
            return -1;
        }
    } else {
        if (fd >= 0) ::close(fd);
        std::string blank = redo_head(0, redo_check(std::string()));
        blank.resize(kRedoFileSize, '\n');
        if (!write_synced(path, blank)) return -1;
        fd = ownfile::open(path, O_RDWR);
        if (fd < 0) return -1;
    }
    lasting.insert(path);
    return fd;
}

// Writes the record in place; `flush`: on disk before this returns.
bool redo_store(const std::string& path, const std::string& text, bool flush) {
    const int fd = redo_open(path);
    if (fd < 0) return false;
    bool ok = write_all_at(fd, redo_head(text.size(), redo_check(text)) + text, 0);
    if (ok && flush) ok = ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Nothing pending any more. Not flushed: a record that comes back after a power
// loss is carried out once more, which changes nothing.
bool erase_synced(const std::string& path) {
    const int fd = ownfile::open(path, O_RDWR);
    if (fd < 0) return errno == ENOENT;
    const bool ok = write_all_at(fd, redo_head(0, redo_check(std::string())), 0);
    return ::close(fd) == 0 && ok;
}

// The pending record's text: FALSE when nothing is pending. `whole` FALSE when the
// text is not the one its first line was written with (a write a power loss tore).
bool redo_load(const std::string& path, std::string& text, bool& whole) {
    text.clear();
    whole = true;
    const int fd = ownfile::open(path, O_RDONLY);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    char head[64];
    ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n <= 0) return false;
    const std::string first(head, size_t(n));
    size_t length = 0;
    unsigned long long check = 0;
    const bool lasting = first.rfind("KVJRNL2 ", 0) == 0;
    const size_t eol = first.find('\n');
    if (lasting) {
        if (eol == std::string::npos || std::sscanf(first.c_str(), "KVJRNL2 %zu %llx", &length, &check) != 2)
            length = kRedoFileSize;  // a first line a power loss tore: read on, nothing checks
        else if (length == 0)
            return false;
    }
    std::string all;
    char buf[16384];
    for (off_t at = 0;; at += n) {
        n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        all.append(buf, size_t(n));
    }
    if (!lasting) {
        text = all;
        return !text.empty();
    }
    if (eol == std::string::npos) {
        whole = false;
        return false;
    }
    text = all.substr(eol + 1, std::min(length, all.size() - (eol + 1)));
    whole = text.size() == length && redo_check(text) == check;
    return true;
}

// The first form of the record (the counts only), not flushed: lost with a power
// loss, it leaves at most unmarked rows that no tag shows.
bool write_plain(const std::string& path, const std::string& text) { return redo_store(path, text, false); }

void apply_put(WorkArea& a, const RedoPut& p) {
    const int pos = a.fieldPos(p.field);
    if (pos <= 0) return;
    switch (p.type) {
    case 'C': a.putString(pos, from_hex(p.text)); break;
    case 'N': a.putDecimal(pos, rt::Decimal::parse(p.text).value_or(rt::Decimal())); break;
    case 'D': a.putDate(pos, p.text.empty() ? Date() : Date::fromDToS(p.text)); break;
    case 'L': a.putLogical(pos, p.text == "T"); break;
    default: break;
    }
}

// Rows that settling locked itself (released when it ends; a save's own locks stay).
JOURNALROWLOCKS* g_takenLocks = nullptr;

// The row at `recno` made current and locked by this workstation (a few tries).
bool stand_locked(WorkArea& a, uint32_t recno) {
    // The count this table knows first: asking the file costs a system call a row.
    if (recno == 0 || (recno > a.table().knownRecordCount() && recno > a.lastRec())) return false;
    a.goTo(recno);
    return JOURNALROWLOCKS::LOCK(a, recno, 20, 10, g_takenLocks);
}

// The refusal that stopped the last settling or apply (an index left half-written
// that could not be built again), for its message; null when none.
std::exception_ptr g_refusal;

bool commit_durable(WorkArea& a, bool flush = true) {
    for (int i = 1; i <= 10; ++i) {
        try {
            a.commit(flush);
            return true;
        } catch (const CdxRefused&) {
            g_refusal = std::current_exception();  // trying again changes nothing
            return false;
        } catch (const std::exception&) {
        }
        dbaccess::retry_pause(static_cast<uint32_t>(i * 20));
    }
    return false;
}

// The row the area stands on soft-deleted with its stamp (an empty date: today and
// now; user -999 the logged-in one). Quiet: an index that refuses the write throws,
// and the caller says what stands recorded (a box of the engine's own would say that
// nothing was written).
bool soft_delete_here(WorkArea& a, const Date& date, const std::string& time, double user) {
    const bool now = date.empty();
    dbaccess::put_if(a, "TGL_HAPUS", now ? dbaccess::today() : date);
    dbaccess::put_if(a, "HAPUS_OLEH", user == -999 ? static_cast<double>(USERACTIVEGET()) : user);
    dbaccess::put_if(a, "JAM_HAPUS", now ? TIME24() : time);
    a.deleteRecord();
    return true;
}

// Puts back the rows a save appended before its complete record where a power
// loss lost or tore them (the record holds them as they were written): rows missing
// at the end of the table are appended blank up to the image's number, and a row
// that differs from its image outside the fields the marking writes (the validity
// mark; the header's puts) is written as the image. No tag holds an image (it has
// no mark, the header no ID); redo_apply marks them next. A row written whole (any
// stop short of a power loss) is left as it is. `lock` takes the row.
bool restore_images(const RedoRecord& r, char which, WorkArea& a, const std::function<bool(uint32_t)>& lock) {
    DbfTable& t = a.table();
    const size_t length = static_cast<size_t>(t.recordLength());
    std::vector<char> free(length, 0);  // 1: a byte the marking writes
    auto leave = [&](const std::string& name) {
        const int pos = a.fieldPos(name);
        if (pos <= 0) return;
        const DbfField& f = a.field(pos);
        std::fill(free.begin() + f.offset, free.begin() + f.offset + f.length, 1);
    };
    leave("DBF_VLD");
    if (which == 'H')
        for (const RedoPut& p : r.header) leave(p.field);
    for (const RedoRecord::Image& i : r.images) {
        if (i.table != which || i.recno == 0) continue;
        if (i.bytes.size() != length) return false;
        while (a.lastRec() < i.recno) a.unlockRecord(a.append(false));
        a.goTo(i.recno);
        const uint8_t* now = a.record();
        bool same = true;
        for (size_t k = 0; k < length && same; ++k) same = free[k] || now[k] == static_cast<uint8_t>(i.bytes[k]);
        if (same) continue;
        if (!lock(i.recno)) return false;
        const std::vector<uint8_t> before(a.record(), a.record() + length);
        t.writeRecord(i.recno, before.data(), reinterpret_cast<const uint8_t*>(i.bytes.data()));
        a.goTo(i.recno);
    }
    return true;
}

// Carries out a complete record; FALSE when a row could not be locked or written.
// The writes of each table form one batch of the engine: its indexes are put out
// and flushed once per table, not around every row. A batch holds the index lock
// of its table only (one table after the other) and waits for no other lock.
// A journal stays out of sight while part of it is written: a new journal's lines
// are marked before its header, and a deleted journal's header goes before its
// lines, so a stop in between never shows a header with part of its lines.
bool redo_apply(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook) {
    try {
        const Date delDate = r.delDate.empty() ? Date() : Date::fromDToS(r.delDate);
        if (r.headerDelete) {
            if (!stand_locked(h, r.hdrRecno)) return false;
            if (!h.deleted() && !soft_delete_here(h, delDate, r.delTime, r.delUser)) return false;
            if (!commit_durable(h)) return false;
            if (hook) hook(JOURNALSAVESTEP::HEADER_APPLIED);
        }
        {
            WorkArea::Batch batch(l);
            for (uint32_t m : r.mark) {
                if (!stand_locked(l, m)) return false;
                apply_put(l, put_c("DBF_VLD", DBF_VLD_MARK));
            }
            for (const auto& [rec, puts] : r.rewrite) {
                if (!stand_locked(l, rec)) return false;
                for (const RedoPut& p : puts) apply_put(l, p);
            }
            for (uint32_t d : r.remove) {
                if (!stand_locked(l, d)) return false;
                if (!l.deleted() && !soft_delete_here(l, delDate, r.delTime, r.delUser)) return false;
                if (hook && r.headerDelete) hook(JOURNALSAVESTEP::LINE_REMOVED);  // a deletion's lines
            }
        }
        if (!commit_durable(l)) return false;
        if (hook) hook(JOURNALSAVESTEP::LINES_APPLIED);
        if (!r.headerDelete) {
            {
                WorkArea::Batch batch(h);
                if (!stand_locked(h, r.hdrRecno)) return false;
                for (const RedoPut& p : r.header) apply_put(h, p);
            }
            if (!commit_durable(h)) return false;
            if (hook) hook(JOURNALSAVESTEP::HEADER_APPLIED);
        }
        return true;
    } catch (const CdxRefused&) {
        g_refusal = std::current_exception();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether carrying out the record takes rows away from a journal in sight or adds
// rows to one (a deletion or a correction), not only makes a new journal visible.
bool redo_changes(const RedoRecord& r) {
    if (r.headerDelete || !r.rewrite.empty() || !r.remove.empty()) return true;
    for (const RedoRecord::Image& i : r.images)
        if (i.table == 'H') return false;  // a new journal's header
    return true;
}

// What the last settling of this thread carried out (for its failure text).
enum class SettleKind { SAVE, CORRECTION, DELETION };
thread_local SettleKind g_settling = SettleKind::SAVE;

// The readers that kept the last write of this thread out (busy: that was why it
// gave up), with how long it waited for them.
struct ReadersRefusal {
    bool busy = false;
    std::vector<JOURNALREADER> who;
    int waitedMs = 0;
};
thread_local ReadersRefusal g_readers;

// Why the journal lock was not had: its file is not a plain file (nothing is written
// through it), else `busy`.
std::string lock_refusal_text(const std::string& folder, const std::string& busy) {
    return OWNFILEREFUSAL(folder.empty() ? std::string() : folder + "/" + datafolder::JOURNAL_LOCK, busy);
}

// A writer's hold taken within `waitMs`; when it does not come, g_readers names the
// readers that kept it out.
bool take_write_hold(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs) {
    const auto began = std::chrono::steady_clock::now();
    if (hold.TAKE(kind, folder, waitMs)) return true;
    g_readers.busy = true;
    g_readers.who = JOURNALREADERSNOW(folder);
    g_readers.waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                                 .count());
    return false;
}

// The hold that keeps the readers in any order out while a journal comes in sight,
// taken within `showMs`. Before its last try the "save waits" flag goes up: a reader
// that ends after that try finds it up and carries the record out (the flag comes
// down under the journal lock, once nothing waits). When it does not come, g_readers
// names the readers that kept it out and how long it waited in all.
bool take_shown_hold(JOURNALWRITEHOLD& shown, const std::string& folder, int showMs) {
    constexpr int kLastTryMs = 50;
    const auto began = std::chrono::steady_clock::now();
    if (shown.TAKE(JOURNALWRITEKIND::NEW, folder, std::max(showMs - kLastTryMs, 0))) return true;
    JOURNALSAVEWAITS(folder, true);
    if (take_write_hold(shown, JOURNALWRITEKIND::NEW, folder, std::min(showMs, kLastTryMs))) return true;
    g_readers.waitedMs = int(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
    return false;
}

// redo_apply while the readers that would meet the journal half written are kept
// out (db/access/journal_readhold.h): every reader while a journal changes, the
// readers in any order while a new one becomes visible (waited for up to `showMs`).
// The caller holds the journal lock; a deletion or correction normally took its hold
// before it. FALSE when the readers did not finish in time (g_readers says so; the
// record stays and is carried out later) or a row or index could not be written.
bool apply_held(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                int showMs) {
    const std::string folder = JOURNALHOLDFOLDER(h.table());
    g_readers = {};
    JOURNALWRITEHOLD change, shown;
    // Waiting long here could keep a deletion that holds its hold and waits for the
    // journal lock waiting as well: a record left to settle gives up after a while.
    if (redo_changes(r) && !JOURNALWRITEHELD(JOURNALWRITEKIND::CHANGE, folder) &&
        !take_write_hold(change, JOURNALWRITEKIND::CHANGE, folder, std::min(2000, showMs)))
        return false;
    if (!take_shown_hold(shown, folder, showMs)) return false;
    g_refusal = nullptr;
    if (redo_apply(r, h, l, hook)) return true;
    // Stopped part way (a write refused, a row held for a moment): carried out again
    // while the readers are still kept out, so that none of them meets the journal
    // half written. A record still not carried out stays, and the readers carry it
    // out, or say why they cannot, before they read (JOURNALREADBEGIN).
    for (int again = 1; again <= 3 && !g_refusal; ++again) {
        dbaccess::retry_pause(static_cast<uint32_t>(again * 100));
        if (redo_apply(r, h, l, {})) return true;
    }
    // What was refused stays in the record, not in the areas: no later move of theirs
    // writes it behind the record's back (and says that nothing was written).
    rt::quietly("dropping a refused header write", [&] { h.discard(); });
    rt::quietly("dropping a refused line write", [&] { l.discard(); });
    return false;
}

// A window of this program reads the books in any order (the ledger getting its
// data): a journal made visible, changed or deleted now would wait for that reader,
// which waits for this. Refused before anything is written.
bool own_reader_refuses(const OBJECT* owner, const DbfTable& headers, bool show = true) {
    if (!JOURNALREADHELD(JOURNALREADKIND::ANY, JOURNALHOLDFOLDER(headers))) return false;
    if (show)
        BOXERROR(owner, kv::english()
                            ? "The ledger is getting its data in another window, please try again once it has finished !"
                            : "Buku besar sedang mengambil data di jendela lain, silakan coba lagi setelah selesai !");
    return true;
}

std::string pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }
std::string pick(const std::string& ind, const std::string& eng) { return kv::english() ? eng : ind; }

std::string readers_named(const std::vector<JOURNALREADER>& who) { return JOURNALREADERSNAMED(who); }

// Why the last write of the journal tables failed: the refusal of an index, or a row
// another workstation holds.
std::string refusal_cause() {
    if (g_refusal) {
        try {
            std::rethrow_exception(g_refusal);
        } catch (const CdxRefused& e) {
            // Said of a write that is recorded already: the index's own text would say
            // that nothing was written.
            if (!e.halfWritten()) {
                const std::string file = std::filesystem::path(e.path()).filename().string();
                const std::string secs = JOURNALWAITSECONDS(e.why().waitedMs);
                return pick("workstation lain memegang indeks " + file + " tanpa melepaskannya (sudah ditunggu " + secs +
                                " detik seluruhnya)",
                            "another workstation holds the index " + file + " without letting go of it (waited " +
                                secs + " seconds in all)");
            }
            return e.message(kv::english());
        } catch (const DbfError& e) {
            return e.message(kv::english());
        } catch (...) {
        }
    }
    return pick("sebuah record sedang dikunci workstation lain", "a record is held by another workstation");
}


// The message when readers of the books kept a deletion or correction waiting too long
// (g_readers: which readers, how long).
std::string readers_busy_text() {
    const std::string who = readers_named(g_readers.who), secs = JOURNALWAITSECONDS(g_readers.waitedMs);
    return kv::english() ? "Another workstation is reading the journals" + who + "; waited " + secs +
                               " seconds for it. Nothing was changed, please try again once it has finished !"
                         : "Workstation lain sedang membaca jurnal" + who + "; sudah ditunggu " + secs +
                               " detik. Tidak ada yang diubah, silakan coba lagi setelah selesai !";
}

// Soft-deletes the rows appended after `from` that carry no mark (or no key):
// what an unfinished save left. Answers how many, -1 when one could not be locked.
int sweep_unmarked(WorkArea& a, uint32_t from) {
    int removed = 0;
    const int vld = a.fieldPos("DBF_VLD");
    const int del = a.fieldPos("TGL_HAPUS");
    for (uint32_t rec = from + 1; rec <= a.lastRec(); ++rec) {
        a.goTo(rec);
        if (a.deleted() || (del > 0 && !a.getDate(del).empty())) continue;
        const FieldValue first = a.fieldGet(1);
        const double* key = std::get_if<double>(&first);
        const bool keyless = key && *key == 0;
        if (vld > 0 && a.getString(vld) == DBF_VLD_MARK && !keyless) continue;
        if (!stand_locked(a, rec)) return -1;
        if (!soft_delete_here(a, Date(), std::string(), -999)) return -1;
        if (!keyless) ++removed;
    }
    if (!commit_durable(a)) return -1;
    return removed;
}

// A new journal ID for the header row `h` stands on (the header table selected),
// not written into the row: the counter's next number, passed over while a row
// holds it already (looked up in the order over every row's ID). Without that
// order, TABLEID's own way (the ID written into the row).
double new_journal_id(const OBJECT* owner, WorkArea& h) {
    std::shared_ptr<CdxOrder> all;
    for (const auto& ix : CdxIndex::of(h.table())) {
        try {
            if ((all = ix->order(TABLEIDALLTAG))) break;
        } catch (const std::exception&) {
        }
    }
    if (!all) return TABLEID(owner, true, JOURNAL_ID_COUNTER);
    const std::string target = "alias : " + h.alias();
    double id = TABLEIDEXIN(owner, "ID", JOURNAL_ID_COUNTER, "G_TABLID", target);
    try {
        h.flush();
        while (id != 0 && all->seek(FieldValue(id), false, false).found)
            id = TABLEIDEXIN(owner, "ID", JOURNAL_ID_COUNTER, "G_TABLID", target);
    } catch (const std::exception&) {
        id = 0;  // the order cannot be read: no ID rather than a doubtful one
    }
    {
        ALIASSELECT sel("G_TABLID");
        if (sel.ok()) VOUNLOCKDB();
    }
    return id;
}

void unlock_all(const std::string& alias) {
    ALIASSELECT sel(alias);
    if (sel.ok()) VOUNLOCKDB();
}

// How many lines journal `id` has, found through the lines' JURNAL_ID order under one
// read hold of its index. An index another workstation holds past the bound throws
// (CdxRefused): a refusal is never taken for a journal without lines.
size_t journal_line_count(WorkArea& l, const std::string& alias, double id) {
    ALIASSELECT sel(alias);
    VOSETORDER("JURNAL_ID");
    const std::shared_ptr<void> hold = l.holdOrderRead();
    size_t n = 0;
    const int pos = l.fieldPos("JURNAL_ID");
    if (!l.seek(FieldValue(id), false, false)) return 0;
    for (; !l.eof() && l.getNumber(pos) == id; l.skip()) ++n;
    return n;
}

}  // namespace

// ---- the lock

JOURNALSAVELOCK::JOURNALSAVELOCK(const std::string& headerAlias) {
    if (WorkArea* a = WorkAreas::global().find(headerAlias))
        folder_ = std::filesystem::path(a->table().path()).parent_path().string();
}

namespace {

// Byte ranges of the journal lock file (datafolder::journal_lock; its first 8 bytes
// hold the next ticket). The lock itself is byte 0, so it also excludes a whole-file hold.
constexpr int64_t kJournalHoldByte = datafolder::journal_lock::SAVE_LOCK_BYTE;
constexpr int64_t kJournalTicketGuard = datafolder::journal_lock::TICKET_GUARD_BYTE;
constexpr int64_t kJournalQueueBase = datafolder::journal_lock::QUEUE_AT;

bool journal_guard(int fd, bool take) {
    struct flock fl {};
    fl.l_type = static_cast<short>(take ? F_WRLCK : F_UNLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = kJournalTicketGuard;
    fl.l_len = 1;
    // Held for a read and a write only: waiting for it is short.
    while (::fcntl(fd, take ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

JOURNALSAVELOCK::~JOURNALSAVELOCK() {
    if (fd_ >= 0) ::close(fd_);  // drops every lock of this open
}

void JOURNALSAVELOCK::RELEASE() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
}

bool JOURNALSAVELOCK::TAKE(int tries) {
    if (held_) return true;
    if (folder_.empty()) return false;
    const std::string path = folder_ + "/" + datafolder::JOURNAL_LOCK;
    if (fd_ < 0) fd_ = ownfile::open(path, O_CREAT | O_RDWR);
    if (fd_ < 0) return false;
    // The ticket.
    if (!journal_guard(fd_, true)) return false;
    unsigned char buf[8] = {};
    uint64_t ticket = 0;
    if (::pread(fd_, buf, sizeof buf, datafolder::journal_lock::TICKET_AT) == static_cast<ssize_t>(sizeof buf))
        for (int i = 7; i >= 0; --i) ticket = (ticket << 8) | buf[i];
    if (ticket >= (uint64_t(1) << 40)) ticket = 0;  // a damaged counter starts again
    uint64_t next = ticket + 1;
    for (int i = 0; i < 8; ++i, next >>= 8) buf[i] = static_cast<unsigned char>(next & 0xFF);
    const bool wrote = ::pwrite(fd_, buf, sizeof buf, datafolder::journal_lock::TICKET_AT) == static_cast<ssize_t>(sizeof buf);
    const int64_t mine = kJournalQueueBase + static_cast<int64_t>(ticket);
    const bool queued = wrote && ofd_try_lock(fd_, true, mine, 1) == 0;
    journal_guard(fd_, false);
    if (!queued) return false;
    // The turn: no earlier ticket still held, then the lock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(std::max(tries, 1)) * 50);
    // The next in turn looks again within 0.1 ms (a save holds the lock a few
    // milliseconds and the turn passes the moment it is let go), the one behind it
    // within 0.3 ms, the rest within 1 ms: a waiter further back becomes the next in
    // turn after a save or two, and a longer sleep then leaves the lock idle.
    int pauseUs = 100;
    for (;;) {
        const bool first = ticket == 0 || ofd_test_lock(fd_, true, kJournalQueueBase, static_cast<int64_t>(ticket)) == 0;
        if (first && ofd_try_lock(fd_, true, kJournalHoldByte, 1) == 0) {
            ofd_unlock(fd_, mine, 1);
            held_ = true;
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            ofd_unlock(fd_, mine, 1);
            return false;
        }
        const bool next =
            first || ticket <= 1 || ofd_test_lock(fd_, true, kJournalQueueBase, static_cast<int64_t>(ticket) - 1) == 0;
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
        pauseUs = std::min(pauseUs * 2, first ? 100 : next ? 300 : 1000);
    }
}

// ---- settling

int JOURNALSAVERECOVERLOCKED(const OBJECT* owner, JOURNALSAVELOCK& lock, const std::string& headerAlias,
                             const std::string& linesAlias, bool report) {
    const std::string path = lock.redo_path();
    std::string text;
    bool whole = true;
    if (!redo_load(path, text, whole)) return 0;
    WorkArea* h = WorkAreas::global().find(headerAlias);
    WorkArea* l = WorkAreas::global().find(linesAlias);
    if (!h || !l) return -1;
    RedoRecord r;
    const bool parsed = redo_parse(text, r);
    if (!whole) r.complete = false;  // torn by a power loss: its save was never reported as done
    if (!parsed) {
        // A record cut before its first line was flushed: nothing was appended yet.
        erase_synced(path);
        return 0;
    }
    JOURNALROWLOCKS taken;
    g_takenLocks = &taken;
    g_refusal = nullptr;
    g_readers = {};
    g_settling = !r.complete ? SettleKind::SAVE : r.headerDelete ? SettleKind::DELETION
                 : redo_changes(r)                             ? SettleKind::CORRECTION
                                                               : SettleKind::SAVE;
    bool ok = true;
    if (r.complete) {
        try {
            auto lockH = [&](uint32_t recno) { return stand_locked(*h, recno); };
            auto lockL = [&](uint32_t recno) { return stand_locked(*l, recno); };
            ok = restore_images(r, 'H', *h, lockH) && restore_images(r, 'L', *l, lockL);
            if (ok) ok = commit_durable(*h) && commit_durable(*l);
        } catch (const CdxRefused&) {
            g_refusal = std::current_exception();
            ok = false;
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok) ok = apply_held(r, *h, *l, {}, JOURNALREADERWAITSGET().show);
    }
    int removedLines = 0, removedHeaders = 0;
    if (ok) {
        try {
            removedHeaders = sweep_unmarked(*h, r.hdrFrom);
            removedLines = sweep_unmarked(*l, r.linFrom);
        } catch (const CdxRefused&) {
            g_refusal = std::current_exception();
            removedHeaders = -1;
        } catch (const std::exception&) {
            removedHeaders = -1;
        }
        ok = removedHeaders >= 0 && removedLines >= 0;
    }
    // A change that could not be written is given up with its row's lock (the record
    // stays and is carried out again later).
    g_takenLocks = nullptr;
    taken.RELEASE();
    if (!ok) {
        if (report) BOXERROR(owner, JOURNALSETTLEFAILEDTEXT());
        return -1;
    }
    erase_synced(path);
    JOURNALSAVEWAITS(lock.folder(), false);
    if (report) {
        std::string msg;
        const std::string id = rt::Decimal::from_double(r.id).text(0);
        if (r.complete && r.headerDelete)
            msg = pick("Penghapusan jurnal yang belum selesai telah diselesaikan (Jurnal ID ",
                       "A journal deletion left unfinished has been carried out (Journal ID ") +
                  id + ").";
        else if (r.complete && redo_changes(r))
            msg = pick("Koreksi jurnal yang belum selesai telah diselesaikan (Jurnal ID ",
                       "A journal correction left unfinished has been carried out (Journal ID ") +
                  id + ").";
        else if (r.complete)
            msg = pick("Penyimpanan jurnal yang belum selesai telah diselesaikan (Jurnal ID ",
                       "A journal save left unfinished has been completed (Journal ID ") +
                  id + ").";
        else
            msg = pick("Penyimpanan jurnal yang terputus telah dibatalkan: ", "An interrupted journal save was undone: ") +
                  std::to_string(removedLines) + pick(" baris jurnal yang belum tersimpan dihapus.",
                                                      " unsaved journal line(s) removed.");
        BOXINFO(owner, pick("Informasi", "Information"), msg);
    }
    return 1;
}

std::string JOURNALSETTLEFAILEDTEXT(bool withWait) {
    // The work left unfinished, as the user knows it.
    const std::string work = g_settling == SettleKind::DELETION     ? pick("Penghapusan jurnal", "A journal deletion")
                             : g_settling == SettleKind::CORRECTION ? pick("Koreksi jurnal", "A journal correction")
                                                                    : pick("Penyimpanan jurnal", "A journal save");
    if (g_readers.busy) {
        const std::string who = readers_named(g_readers.who), secs = JOURNALWAITSECONDS(g_readers.waitedMs);
        return pick("Jurnal yang sudah tersimpan sebelumnya belum bisa ditampilkan karena workstation lain sedang "
                    "membaca jurnal",
                    "A journal stored earlier cannot be put in sight yet: another workstation is reading the "
                    "journals") +
               who + (withWait ? pick(" (sudah ditunggu ", " (waited ") + secs + pick(" detik)", " seconds)") : std::string()) +
               ".\r\n" +
               pick("Jurnal itu akan tampil setelah pembacaan itu selesai; silakan coba lagi nanti !",
                    "It will show once that reading has finished; please try again then !");
    }
    if (g_refusal) {
        try {
            std::rethrow_exception(g_refusal);
        } catch (const DbfError& e) {
            return work + pick(" yang belum selesai belum bisa diselesaikan !\r\n",
                               " left unfinished could not be carried out yet !\r\n") +
                   e.message(kv::english()) + "\r\n" +
                   pick("Akan dicoba lagi pada penyimpanan jurnal berikutnya.",
                        "It will be tried again at the next journal save.");
        } catch (...) {
        }
    }
    return work + pick(" yang belum selesai belum bisa diselesaikan: sebuah record sedang dipakai workstation lain "
                       "!\r\nAkan dicoba lagi pada penyimpanan jurnal berikutnya.",
                       " left unfinished could not be carried out yet: a record is in use on another workstation "
                       "!\r\nIt will be tried again at the next journal save.");
}

int JOURNALSAVERECOVER(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias, bool report) {
    JOURNALSAVELOCK lock(headerAlias);
    std::string text;
    bool whole = true;
    if (!redo_load(lock.redo_path(), text, whole)) return 0;
    // A save running on another workstation keeps the lock: its record is its own.
    if (!lock.TAKE(3)) return -1;
    return JOURNALSAVERECOVERLOCKED(owner, lock, headerAlias, linesAlias, report);
}

namespace {

// A journal table's index found half-written is built again from the table by the
// first workstation that meets it, under the index's own lock. Before the table is
// read there, what a stopped save's complete redo record says about that table is
// carried out straight in the table (through an open without indexes: the build
// that follows takes every row as it then stands), so the index comes back with
// the journal whole rather than with the part of its lines the stopped save had
// reached. Only when no save is running: the journal lock free means the record is
// a stopped one's. A row another workstation holds is left for the settling.
void finish_stopped_save(DbfTable& table) {
    const std::filesystem::path path(table.path());
    const std::string name = rt::ascii_upper(path.stem().string());
    const bool lines = name == "G_JURNEX", header = name == "G_JURNAL";
    if (!lines && !header) return;
    const std::string folder = path.parent_path().string();
    const std::string redoPath = folder + "/" + datafolder::JOURNAL_REDO;
    std::string text;
    bool whole = true;
    if (!redo_load(redoPath, text, whole)) return;
    const int fd = ownfile::open(folder + "/" + datafolder::JOURNAL_LOCK, O_RDWR);
    if (fd < 0) return;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (ofd_try_lock(fd, true, kJournalHoldByte, 1) != 0) return;  // a save is running
    // Read again under the lock: a record torn by a power loss shows nothing either.
    if (!redo_load(redoPath, text, whole) || !whole) return;
    RedoRecord r;
    if (!redo_parse(text, r) || !r.complete) return;  // an unfinished save shows nothing
    // The readers of the books are kept out while the table changes, as for a save; a
    // hold that does not come soon (or a reader of this process) leaves the record to
    // the settling, and the build takes the table as it stands.
    JOURNALWRITEHOLD change, shown;
    if (redo_changes(r) && !change.TAKE(JOURNALWRITEKIND::CHANGE, folder, 2000)) return;
    if (!shown.TAKE(JOURNALWRITEKIND::NEW, folder, 2000)) return;
    try {
        WorkAreas own;
        WorkArea& a = own.open(table.path(), "KVRDOFIN", {OpenMode::Shared, false});
        const Date delDate = r.delDate.empty() ? Date() : Date::fromDToS(r.delDate);
        auto remove_here = [&] {
            if (a.deleted()) return;
            if (a.fieldPos("TGL_HAPUS") > 0) a.putDate(a.fieldPos("TGL_HAPUS"), delDate);
            if (a.fieldPos("HAPUS_OLEH") > 0) a.putNumber(a.fieldPos("HAPUS_OLEH"), r.delUser);
            if (a.fieldPos("JAM_HAPUS") > 0) a.putString(a.fieldPos("JAM_HAPUS"), r.delTime);
            a.deleteRecord();
        };
        auto at = [&](uint32_t recno) {
            if (recno == 0 || recno > a.lastRec()) return false;
            a.goTo(recno);
            return a.lockRecord(recno);
        };
        auto own_lock = [&](uint32_t recno) { return a.lockRecord(recno); };
        if (!restore_images(r, lines ? 'L' : 'H', a, own_lock)) return;
        if (lines) {
            for (uint32_t m : r.mark)
                if (at(m)) apply_put(a, put_c("DBF_VLD", DBF_VLD_MARK));
            for (const auto& [rec, puts] : r.rewrite)
                if (at(rec))
                    for (const RedoPut& p : puts) apply_put(a, p);
            for (uint32_t d : r.remove)
                if (at(d)) remove_here();
        } else if (at(r.hdrRecno)) {
            if (r.headerDelete)
                remove_here();
            else
                for (const RedoPut& p : r.header) apply_put(a, p);
        }
        a.commit(true);
        own.closeAll();
    } catch (const std::exception&) {
        // Left for the settling: the build takes the table as it stands.
    }
}

// Appends a blank line row and stands on it, locked, as VOAPPEND does. While the
// save's batch holds the lines' index the engine is asked directly: an append that
// fails there lets the batch go and is tried again by VOAPPEND, so its retries and
// messages never keep other workstations out of the index.
bool append_line(const OBJECT* owner, WorkArea& l, std::optional<WorkArea::Batch>& batch) {
    if (batch) {
        try {
            const uint32_t recno = l.append(false);
            dbaccess::put_if(l, "IMP_OWNID", IMPOWNIDGET());
            if (l.table().shared() && !l.fileLocked() && !l.recordLocked(recno))
                for (int i = 0; i < 52; ++i)
                    if (l.lockRecord(recno)) break;
            return true;
        } catch (const std::exception&) {
        }
        try {
            batch.reset();
        } catch (const std::exception&) {
        }
    }
    return VOAPPEND(owner, false, true);
}

// Whether row `recno` of the area's table holds the validity mark, read from the
// file (another workstation may have written it).
bool row_marked(WorkArea& a, uint32_t recno) {
    const int pos = a.fieldPos("DBF_VLD");
    DbfTable& t = a.table();
    if (pos <= 0 || recno == 0 || recno > t.recordCount()) return false;
    std::vector<uint8_t> row(static_cast<size_t>(t.recordLength()));
    t.readRecord(recno, row.data());
    const DbfField& f = a.field(pos);
    return rt::rtrim(std::string(reinterpret_cast<const char*>(row.data()) + f.offset, f.length)) == DBF_VLD_MARK;
}

// Whether carrying out a new journal's record has begun and not ended: some of its
// lines or its header marked, not all of them. Without the data set's journal tables
// of that folder open, TRUE (the reader settles it first, as for any write).
bool new_journal_half_shown(const RedoRecord& r, const std::string& folder) {
    WorkArea* h = WorkAreas::global().find("G_JURNAL");
    WorkArea* l = WorkAreas::global().find("G_JURNEX");
    std::error_code ec;
    if (!h || !l || !std::filesystem::equivalent(JOURNALHOLDFOLDER(h->table()), folder, ec)) return true;
    try {
        size_t marked = 0;
        for (uint32_t m : r.mark) marked += row_marked(*l, m);
        const bool header = row_marked(*h, r.hdrRecno);
        if (marked == 0 && !header) return false;  // nothing in sight yet
        return !(header && marked == r.mark.size());
    } catch (const std::exception&) {
        return true;
    }
}

// Whether a reader of `kind` holding its hold would meet a journal write half done:
// a change of numbers, or a complete redo record not carried out yet (one that takes
// rows away or adds them to a journal in sight for the readers that read headers
// first, which a new journal's record never shows half; any for the readers in any
// order). Such a record's writer holds no hold the reader's excludes: it was stopped
// part way, or is gone.
bool unfinished_for_readers(JOURNALREADKIND kind, const std::string& folder) {
    std::error_code ec;
    if (std::filesystem::exists(JOURNALRENUMBERINTENT(folder), ec)) return true;
    std::string text;
    bool whole = true;
    if (!redo_load(folder + "/" + datafolder::JOURNAL_REDO, text, whole) || !whole) return false;
    RedoRecord r;
    if (!redo_parse(text, r) || !r.complete) return false;  // an unfinished save shows nothing
    if (redo_changes(r)) return true;
    // A new journal: whole out of sight until its first line is marked, whole in
    // sight once its header is; only in between does a reader in any order meet it
    // half (the ordered readers never do).
    return kind == JOURNALREADKIND::ANY && new_journal_half_shown(r, folder);
}

// Carries out such a write for a reader once its workstation holds the journal lock
// no more, as a save or the opening does (through the data set's open journal
// tables; their areas stay on their rows).
int settle_for_readers(const std::string& folder, std::string& why, bool atReadEnd = false) {
    WorkArea* h = WorkAreas::global().find("G_JURNAL");
    WorkArea* l = WorkAreas::global().find("G_JURNEX");
    std::error_code ec;
    if (!h || !l || !std::filesystem::equivalent(JOURNALHOLDFOLDER(h->table()), folder, ec)) {
        why = pick("Tabel jurnal belum dibuka !", "The journal tables are not open !");
        return -1;
    }
    if (!atReadEnd) {
        // A workstation that holds the journal lock is writing: its own write goes on.
        const int fd = ownfile::open(folder + "/" + datafolder::JOURNAL_LOCK, O_RDWR);
        if (fd < 0) return 0;
        const bool busy = ofd_test_lock(fd, true, kJournalHoldByte, 1) != 0;
        ::close(fd);
        if (busy) return 0;
    }
    // At the end of a reading the saver that raised the flag may still hold the lock
    // for a moment after its last try: waited for up to about a second.
    JOURNALSAVELOCK lock("G_JURNAL");
    if (!lock.TAKE(atReadEnd ? 20 : 3)) return 0;
    const uint32_t keepH = h->recno(), keepL = l->recno();
    int done = JOURNALSAVERECOVERLOCKED(nullptr, lock, "G_JURNAL", "G_JURNEX", false);
    // Said inside the reader's own question, which names the whole wait.
    if (done < 0) {
        why = JOURNALSETTLEFAILEDTEXT(false);
    } else if (JOURNALRENUMBERREPLAYLOCKED(lock.folder(), "G_JURNAL", "G_JURNEX") < 0) {
        why = JOURNALRENUMBERREPLAYFAILEDTEXT(false);
        done = -1;
    } else if (atReadEnd && !JOURNALREDOPENDING(lock.redo_path())) {
        JOURNALSAVEWAITS(folder, false);  // nothing waits any more (under the lock)
    }
    lock.RELEASE();
    try {
        h->goTo(keepH);
        l->goTo(keepL);
    } catch (const std::exception&) {
    }
    return done < 0 ? -1 : 1;
}

// Live lines under a deleted header (a correction written onto a journal deleted
// meanwhile left them): their journal's deletion is finished, under the journal lock
// with the readers kept out, and said. Left for the next opening when a lock or a
// reader does not let go soon.
void finish_orphan_lines(const OBJECT* owner) {
    WorkArea* l = WorkAreas::global().find("G_JURNEX");
    if (!l || !WorkAreas::global().find("G_JURNAL")) return;
    if (JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").empty()) return;
    const std::string folder = JOURNALHOLDFOLDER(l->table());
    JOURNALSAVELOCK lock("G_JURNAL");
    JOURNALWRITEHOLD change, shown;
    if (!lock.TAKE(3) || !change.TAKE(JOURNALWRITEKIND::CHANGE, folder, 2000) ||
        !shown.TAKE(JOURNALWRITEKIND::NEW, folder, 2000))
        return;
    const std::vector<uint32_t> orphans = JOURNALORPHANLINES("G_JURNAL", "G_JURNEX");
    JOURNALROWLOCKS taken;
    g_takenLocks = &taken;
    const uint32_t keep = l->recno();
    size_t removed = 0;
    try {
        for (uint32_t r : orphans)
            if (stand_locked(*l, r) && soft_delete_here(*l, dbaccess::today(), TIME24(), USERACTIVEGET())) ++removed;
        if (!commit_durable(*l)) removed = 0;
    } catch (const std::exception&) {
        removed = 0;
    }
    g_takenLocks = nullptr;
    taken.RELEASE();
    try {
        l->goTo(keep);
    } catch (const std::exception&) {
    }
    if (removed > 0)
        BOXINFO(owner, pick("Informasi", "Information"),
                std::to_string(removed) +
                    pick(" baris jurnal yang masih hidup di bawah jurnal yang sudah dihapus ikut dihapus.",
                         " journal line(s) still live under a deleted journal have been deleted with it."));
}

}  // namespace

void JOURNALSAVEINSTALL() {
    DATASETOPENCHECKADD("journal save", [](OBJECT* owner) {
        JOURNALSAVERECOVER(owner);
        JOURNALRENUMBERREPLAY(owner);
        finish_orphan_lines(owner);
    });
    CdxIndex::repairHook() = finish_stopped_save;
    JOURNALUNFINISHEDHOOK() = {unfinished_for_readers,
                               [](const std::string& folder, std::string& why) { return settle_for_readers(folder, why); }};
    // A save stored while readers kept it out of sight is carried out by the first
    // reader that ends (on the thread of the program's windows, where the data set's
    // tables are used), quietly: its saver told the user already. It is settled as a
    // reader settles what it meets before it reads; other readers still reading are
    // not waited for: the next reader to end tries again.
    static const std::thread::id windows = std::this_thread::get_id();
    JOURNALREADENDHOOK() = [](const std::string& folder) {
        if (std::this_thread::get_id() != windows) return;
        // The flag comes down only under the journal lock (settle_for_readers), where
        // no saver can raise it meanwhile for a record stored just now.
        JOURNALREADERWAITS& waits = JOURNALREADERWAITSGET();
        const int show = std::exchange(waits.show, 0);
        CdxLockWait lockWait;
        std::string why;
        try {
            settle_for_readers(folder, why, true);
        } catch (...) {
            waits.show = show;
            throw;
        }
        waits.show = show;
    };
}

// ---- the save

JOURNALSAVER::JOURNALSAVER(std::string headerAlias, std::string linesAlias, const journal::CurrencyFacts& currencies)
    : headerAlias_(std::move(headerAlias)), linesAlias_(std::move(linesAlias)), currencies_(currencies) {
    if (const DBKONTRO* k = dbkontro_current()) scope = k->WNOSECARA;
    allowedAccounts = ALLOWEDACCOUNTSGET();
}

bool JOURNALSAVER::accounts_ok(const OBJECT* owner, BASJURNALRINCIAN& lines) {
    using S = journal::JournalLineServer;
    WorkArea* perkir = WorkAreas::global().find("G_PERKIR");
    std::string listing;
    // The accounts are looked up in the ID order under one read hold of its index
    // (each lone seek would take the index's lock and read its header again), each
    // account once; the area's order and record are put back at the end.
    std::string keepOrder;
    uint32_t keepRec = 0;
    std::shared_ptr<void> hold;
    std::map<long long, int> seen;  // 0 found, 1 missing, 2 a header account
    if (perkir) {
        ALIASSELECT sel("G_PERKIR");
        keepOrder = VOORDERNAME();
        keepRec = perkir->recno();
        perkir->flush();  // nothing is written while the hold lasts
        VOSETORDER("ID");
        hold = perkir->holdOrderRead();
    }
    for (uint32_t r = 1; r <= lines.LASTREC(); ++r) {
        if (grid::logic(lines.value_at(r, S::HAPUS))) continue;
        const rt::Decimal id = lines.num_at(r, S::PERKIR_ID);
        if (id <= rt::Decimal()) continue;
        const long long account = id.units() / rt::Decimal::kScale;
        const std::string code = rt::alltrim(grid::str(lines.value_at(r, S::PERKIR_KD)));
        if (!allowedAccounts.empty() &&
            std::find(allowedAccounts.begin(), allowedAccounts.end(), account) == allowedAccounts.end()) {
            listing += "\r\nNo. " + std::to_string(r) + ". " +
                       pick("Anda tidak berhak memakai kode perkiraan ", "You are not allowed to use the account ") +
                       code + " !";
            continue;
        }
        if (perkir) {
            auto it = seen.find(account);
            if (it == seen.end()) {
                ALIASSELECT sel("G_PERKIR");
                const bool found = VOSEEK(static_cast<double>(account));
                const int hdr = perkir->fieldPos("HEADER");
                const bool header = found && hdr > 0 && perkir->getLogical(hdr);
                it = seen.emplace(account, !found ? 1 : header ? 2 : 0).first;
            }
            if (it->second == 1)
                listing += "\r\nNo. " + std::to_string(r) + ". " +
                           pick("Kode Perkiraan ini tidak ada !", "This Chart of Account is not exist !");
            else if (it->second == 2)
                listing += "\r\nNo. " + std::to_string(r) + ". " +
                           pick("Ini Kode Perkiraan Header, invalid !", "This is an Header Account, invalid !");
        }
    }
    if (perkir) {
        hold.reset();
        ALIASSELECT sel("G_PERKIR");
        if (!keepOrder.empty()) VOSETORDER(keepOrder);
        perkir->goTo(keepRec);
    }
    if (listing.empty()) return true;
    BOXERROR(owner, pick("Record bermasalah: ", "Invalid Record: ") + listing);
    return false;
}

namespace {

// What one save works with, from the first lock it takes to its last box.
struct SaveWork {
    SaveWork(const OBJECT* o, const JOURNALDRAFT& d, BASJURNALRINCIAN& b, const std::string& ha, const std::string& la,
             const std::function<void(JOURNALSAVESTEP)>& hook)
        : owner(o), draft(d), lines(b), headerAlias(ha), linesAlias(la), stepHook(hook), lock(ha) {}
    const OBJECT* owner;
    const JOURNALDRAFT& draft;
    BASJURNALRINCIAN& lines;
    const std::string& headerAlias;
    const std::string& linesAlias;
    const std::function<void(JOURNALSAVESTEP)>& stepHook;
    WorkArea* h = nullptr;
    WorkArea* l = nullptr;
    JOURNALWRITEHOLD change;  // a correction's: the readers of the books kept out
    JOURNALSAVELOCK lock;
    RedoRecord redo;
    double id = 0;
    uint32_t recno = 0;
    void step(JOURNALSAVESTEP s) const {
        if (stepHook) stepHook(s);
    }
};

// Whether the journal whose header is row `recno` is deleted, or its deletion stands
// complete in the folder's redo record and is not carried out yet (which every
// reader, save and opening does before anything else): either way it is gone.
bool journal_deleted(WorkArea& h, uint32_t recno, const std::string& redoPath) {
    if (recno == 0 || recno > h.lastRec()) return true;
    h.goTo(recno);
    const int hapus = h.fieldPos("TGL_HAPUS");
    if (h.deleted() || (hapus > 0 && !h.getDate(hapus).empty())) return true;
    std::string text;
    bool whole = true;
    RedoRecord r;
    return redo_load(redoPath, text, whole) && whole && redo_parse(text, r) && r.complete && r.headerDelete &&
           r.hdrRecno == recno;
}

JOURNALSAVERESULT correction_of_deleted(const SaveWork& w) {
    BOXERROR(w.owner, pick("Jurnal ini sudah dihapus, koreksinya tidak disimpan. Tidak ada yang diubah.",
                           "This journal has been deleted; the correction was not saved. Nothing was changed."));
    return JOURNALSAVERESULT::DELETEDMEANWHILE;
}

// The save's turn: its tables, the correction's header held, the readers kept out
// of a journal that changes, the journal lock taken and what an earlier write left
// settled. FALSE (with `refused` set, the reason shown) when the save cannot go on.
bool take_turn(SaveWork& w, JOURNALSAVERESULT& refused) {
    refused = JOURNALSAVERESULT::LOCKFAILED;
    w.h = WorkAreas::global().find(w.headerAlias);
    w.l = WorkAreas::global().find(w.linesAlias);
    if (!w.h || !w.l) {
        BOXERROR(w.owner, pick("Tabel jurnal belum dibuka !", "The journal tables are not open !"));
        refused = JOURNALSAVERESULT::WRITEFAILED;
        return false;
    }
    if (own_reader_refuses(w.owner, w.h->table())) return false;
    const bool correction = !w.draft.newData;
    if (correction) {
        // The correction's header: held since loading, so this normally succeeds at once.
        ALIASSELECT sel(w.headerAlias);
        if (journal_deleted(*w.h, w.draft.editRecno, w.lock.redo_path())) {
            refused = correction_of_deleted(w);
            return false;
        }
        if (!VOGOTO(w.draft.editRecno, false) || !VOCHECKRLOCKEX(w.owner, 50, false, true)) return false;
    }
    // A correction changes a journal in sight: the readers of the books finish first.
    if (correction && !take_write_hold(w.change, JOURNALWRITEKIND::CHANGE, JOURNALHOLDFOLDER(w.h->table()),
                                       JOURNALREADERWAITSGET().change)) {
        BOXERROR(w.owner, readers_busy_text());
        return false;
    }
    if (!w.lock.TAKE()) {
        BOXERROR(w.owner, lock_refusal_text(w.lock.folder(),
                                            pick("Workstation lain sedang menyimpan jurnal, silakan coba lagi !",
                                                 "Another workstation is saving a journal, please try again !")));
        return false;
    }
    if (JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false) < 0) {
        BOXERROR(w.owner, JOURNALSETTLEFAILEDTEXT());
        return false;
    }
    if (JOURNALRENUMBERREPLAYLOCKED(w.lock.folder(), w.headerAlias, w.linesAlias) < 0) {
        BOXERROR(w.owner, JOURNALRENUMBERREPLAYFAILEDTEXT());
        return false;
    }
    if (correction) {
        // Settling may have carried out a deletion of this very journal (recorded
        // here or elsewhere): under the lock, the header is looked at again.
        if (journal_deleted(*w.h, w.draft.editRecno, w.lock.redo_path())) {
            refused = correction_of_deleted(w);
            return false;
        }
        // Settling may have moved the area; the correction stands on its header again.
        ALIASSELECT sel(w.headerAlias);
        VOGOTO(w.draft.editRecno, false);
    }
    return true;
}

// Undoes what the save appended (nothing of it is visible) after saying why.
JOURNALSAVERESULT save_failed(SaveWork& w, const char* ind, const char* eng) {
    BOXERROR(w.owner, pick(ind, eng));
    JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false);
    return JOURNALSAVERESULT::WRITEFAILED;
}

// A new journal's header appended without its mark and ID (the redo record carries
// them), or a correction's new header fields put in the record.
bool prepare_header(SaveWork& w, const std::string& no, const std::string& note) {
    const JOURNALDRAFT& d = w.draft;
    if (!d.newData) {
        w.recno = d.editRecno;
        w.id = w.h->getNumber(w.h->fieldPos("ID"));
        w.redo.header = {put_n("DIVISI_ID", rt::Decimal::from_double(d.divisi)), put_c("NO", no),
                         put_d("TANGGAL", d.tanggal), put_c("CATATAN", note), put_l("MANSLSKURS", d.selisihKurs),
                         put_n("UBAH_OLEH", rt::Decimal(USERACTIVEGET())), put_d("TGL_UBAH", dbaccess::today()),
                         put_c("JAM_UBAH", TIME24())};
        return true;
    }
    ALIASSELECT sel(w.headerAlias);
    if (!VOAPPEND(w.owner, false, false)) return false;
    VOFIELDPUT("DBF_VLD", std::string());
    // The ID is written with the mark: until then no tag holds the header.
    w.id = new_journal_id(w.owner, *w.h);
    if (w.id <= 0) return false;
    UPDATESECINFO(true);
    VOFIELDPUT("DIVISI_ID", d.divisi);
    VOFIELDPUT("NO", no);
    VOFIELDPUT("TANGGAL", d.tanggal);
    VOFIELDPUT("CATATAN", note);
    VOFIELDPUT("MANSLSKURS", d.selisihKurs);
    w.recno = w.h->recno();
    if (!commit_durable(*w.h, false)) return false;
    w.redo.images.push_back({'H', w.recno, std::string(reinterpret_cast<const char*>(w.h->record()),
                                                       static_cast<size_t>(w.h->table().recordLength()))});
    w.redo.header.push_back(put_n("ID", rt::Decimal::from_double(w.id)));
    w.redo.header.push_back(put_c("DBF_VLD", DBF_VLD_MARK));
    w.step(JOURNALSAVESTEP::HEADER_PREPARED);
    return true;
}

// The fields the save writes into a live line of the buffer.
std::vector<RedoPut> line_puts(BASJURNALRINCIAN& lines, uint32_t r, const std::string& no, const Date& date) {
    using S = journal::JournalLineServer;
    const rt::Decimal debet = lines.num_at(r, S::DEBET), kredit = lines.num_at(r, S::KREDIT);
    const rt::Decimal debet3 = lines.num_at(r, S::DEBET_3), kredit3 = lines.num_at(r, S::KREDIT_3);
    const bool debit = debet > rt::Decimal() || (debet.is_zero() && kredit.is_zero() && debet3 > rt::Decimal());
    return {put_n("PERKIR_ID", lines.num_at(r, S::PERKIR_ID)),
            put_n("SUBLED_ID", lines.num_at(r, S::SUBLED_ID)),
            put_n("PCOCTR_ID", lines.num_at(r, S::PCOCTR_ID)),
            put_n("MAUANG_ID", lines.num_at(r, S::MAUANG_ID)),
            put_l("DEBET", debit),
            put_n("NILAI", debit ? debet : kredit),
            put_n("NILAI_3", debit ? debet3 : kredit3),
            put_c("CATATAN", rt::rtrim(grid::str(lines.value_at(r, S::CATATAN)))),
            put_c("JURN_NO", no),
            put_d("JURN_TGL", date)};
}

// The buffer's lines into the record: a stored line of this journal rewritten or
// removed, a new one appended without its mark (its image kept). The new lines are
// appended in one batch of the lines table: its index is held once for all of them
// (the rows carry no mark, so no tag takes them) instead of being locked and read
// again around every append and every row write. FALSE when a line could not be
// appended.
bool prepare_lines(SaveWork& w, const std::string& no) {
    using S = journal::JournalLineServer;
    BASJURNALRINCIAN& lines = w.lines;
    WorkArea& l = *w.l;
    std::optional<WorkArea::Batch> batch;
    try {
        batch.emplace(l);
    } catch (const std::exception&) {
        // Appended one by one: VOAPPEND reports what stops them.
    }
    for (uint32_t r = 1; r <= lines.LASTREC(); ++r) {
        const bool live = !grid::logic(lines.value_at(r, S::HAPUS)) && lines.num_at(r, S::PERKIR_ID) > rt::Decimal() &&
                          lines.record_problem(r).empty();
        const uint32_t stored = static_cast<uint32_t>(lines.num_at(r, S::RECORD).units() / rt::Decimal::kScale);
        const std::vector<RedoPut> puts = live ? line_puts(lines, r, no, w.draft.tanggal) : std::vector<RedoPut>{};
        if (stored > 0) {
            // Only a line of this journal is touched.
            bool ours = false;
            if (stored <= l.lastRec()) {
                l.goTo(stored);
                ours = l.getNumber(l.fieldPos("JURNAL_ID")) == w.id;
            }
            if (!ours) continue;
            if (live)
                w.redo.rewrite.push_back({stored, puts});
            else
                w.redo.remove.push_back(stored);
        } else if (live) {
            ALIASSELECT sel(w.linesAlias);
            if (!append_line(w.owner, l, batch)) return false;
            VOFIELDPUT("DBF_VLD", std::string());
            VOFIELDPUT("JURNAL_ID", w.id);
            for (const RedoPut& p : puts) apply_put(l, p);
            w.redo.mark.push_back(l.recno());
            l.flush();
            w.redo.images.push_back({'L', l.recno(), std::string(reinterpret_cast<const char*>(l.record()),
                                                               static_cast<size_t>(l.table().recordLength()))});
        }
    }
    try {
        batch.reset();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Carries the stored record out while the readers are kept out; says, when they
// kept it out longer than the save waits or a row or index cannot be written now,
// that it is stored and when it will show. Saved is said only of a journal in sight.
JOURNALSAVERESULT show_or_store(SaveWork& w) {
    const std::string redoPath = w.lock.redo_path();
    g_refusal = nullptr;
    const bool shown = apply_held(w.redo, *w.h, *w.l, w.stepHook, JOURNALREADERWAITSGET().show);
    const ReadersRefusal readers = g_readers;
    if (shown) {
        erase_synced(redoPath);
        // The flag set for the last try (apply_held): nothing waits now.
        JOURNALSAVEWAITS(w.lock.folder(), false);
    }
    const std::string why = shown || readers.busy ? std::string() : refusal_cause();
    // Readers ending elsewhere carry the record out (the flag, set before the last
    // try, stays; the journal lock is let go first).
    if (!shown && !readers.busy) JOURNALSAVEWAITS(w.lock.folder(), false);
    unlock_all(w.headerAlias);
    unlock_all(w.linesAlias);
    w.lock.RELEASE();
    {
        ALIASSELECT sel(w.headerAlias);
        VOGOTO(w.recno, false);
    }
    if (shown) return JOURNALSAVERESULT::SAVED;
    // A correction: the journal shows as it was until then.
    const std::string stored = w.draft.newData ? pick("Jurnal sudah tersimpan, tetapi belum tampil: ",
                                                      "The journal is stored but does not show yet: ")
                                               : pick("Koreksi jurnal sudah tersimpan, tetapi belum tampil: ",
                                                      "The journal's correction is stored but does not show yet: ");
    if (readers.busy) {
        const std::string who = readers_named(readers.who), secs = JOURNALWAITSECONDS(readers.waitedMs);
        BOXWARNING(w.owner, pick("Jurnal Tersimpan", "Journal Stored"),
                   stored + pick("workstation lain sedang membaca jurnal", "another workstation is reading the journals") +
                       who + pick(" (sudah ditunggu ", " (waited ") + secs + pick(" detik).\r\n", " seconds).\r\n") +
                       pick("Jurnal ini akan tampil begitu pembacaan itu selesai. Jangan simpan jurnal ini lagi.",
                            "This journal will show as soon as that reading has finished. Do not save it again."));
    } else {
        BOXWARNING(w.owner, pick("Jurnal Tersimpan", "Journal Stored"),
                   stored + why + "\r\n" +
                       (w.draft.newData
                            ? pick("Jurnal ini akan dilengkapi pada penyimpanan jurnal berikutnya atau saat data "
                                   "dibuka. Jangan simpan jurnal ini lagi.",
                                   "It will be completed at the next journal save or when the data set is opened. "
                                   "Do not save it again.")
                            : pick("Koreksi ini akan dilengkapi oleh pembacaan buku berikutnya, penyimpanan jurnal "
                                   "berikutnya atau saat data dibuka. Jangan simpan jurnal ini lagi.",
                                   "It will be completed by the next reading of the books, the next journal save or "
                                   "when the data set is opened. Do not save it again.")));
    }
    return JOURNALSAVERESULT::STOREDLATER;
}

}  // namespace

bool JOURNALSAVER::draft_ok(const OBJECT* owner, const JOURNALDRAFT& draft, BASJURNALRINCIAN& lines,
                            JOURNALSAVERESULT& refused) {
    if (rt::alltrim(draft.no).empty()) {
        BOXERROR(owner, pick("No Jurnal belum diisi !", "Empty Journal #No !"));
        refused = JOURNALSAVERESULT::NUMBEREMPTY;
        return false;
    }
    // A number longer than its field would be stored cut, under another number (and
    // perhaps under one that another journal carries): refused before anything else.
    WorkArea* header = WorkAreas::global().find(headerAlias_);
    const int noPos = header ? header->fieldPos("NO") : 0;
    const int width = noPos > 0 ? static_cast<int>(header->field(noPos).length) : 10;
    if (!JOURNALNOFITS(draft.no, width)) {
        BOXERROR(owner, JOURNALNOTOOLONGTEXT(draft.no, width));
        refused = JOURNALSAVERESULT::NUMBERTOOLONG;
        return false;
    }
    if (rt::alltrim(draft.catatan).empty()) {
        BOXERROR(owner, pick("Catatan belum diisi !", "Empty Note !"));
        refused = JOURNALSAVERESULT::NOTEEMPTY;
        return false;
    }
    journal::Rules rules(lines, currencies_);
    if (!rules.ISOK(owner, false)) {
        refused = JOURNALSAVERESULT::LINESINVALID;
        return false;
    }
    if (!accounts_ok(owner, lines)) {
        refused = JOURNALSAVERESULT::ACCOUNTREFUSED;
        return false;
    }
    return true;
}

JOURNALSAVERESULT JOURNALSAVER::SAVE(const OBJECT* owner, const JOURNALDRAFT& draft, BASJURNALRINCIAN& lines) {
    // Everything this save waits for other workstations' index locks, in all: a
    // workstation that hangs holding one makes the save refused, never endless.
    CdxLockWait lockWait;
    savedId = 0;
    savedRecno = 0;
    lines.LJURNALSELISIHKURS = draft.selisihKurs;
    JOURNALSAVERESULT refused = JOURNALSAVERESULT::LOCKFAILED;
    if (!draft_ok(owner, draft, lines, refused)) return refused;
    SaveWork w(owner, draft, lines, headerAlias_, linesAlias_, stepHook);
    if (!take_turn(w, refused)) return refused;

    // Duplicate number, under the lock until the journal is visible.
    {
        ALIASSELECT sel(headerAlias_);
        const int width = w.h->field(w.h->fieldPos("NO")).length;
        if (VOCHECKFOUNDEX(owner, true, nullptr, "NO", FieldValue(JOURNALNOKEY(draft.no, draft.tanggal, scope, width)),
                           draft.newData, 0, pick("No Jurnal ini sudah ada !", "This Journal #No already exist !"),
                           nullptr))
            return JOURNALSAVERESULT::DUPLICATE;
    }

    // The record's first form: everything appended from here on belongs to this save.
    RedoRecord& redo = w.redo;
    redo.hdrFrom = w.h->lastRec();
    redo.linFrom = w.l->lastRec();
    const std::string redoPath = w.lock.redo_path();
    if (!write_plain(redoPath, redo_text(redo)))
        return save_failed(w, "Catatan penyimpanan jurnal tidak bisa ditulis, data tidak tersimpan !",
                           "The journal save record could not be written, the data was not saved !");
    w.step(JOURNALSAVESTEP::REDO_STARTED);

    const std::string no = rt::rtrim(draft.no);  // fits the field (tested above)
    if (!prepare_header(w, no, rt::alltrim(draft.catatan)))
        return draft.newData ? save_failed(w, "Jurnal tidak tersimpan !", "The journal was not saved !")
                             : JOURNALSAVERESULT::WRITEFAILED;
    savedId = w.id;
    savedRecno = w.recno;
    redo.id = w.id;
    redo.hdrRecno = w.recno;
    redo.delDate = dbaccess::today().dtos();
    redo.delTime = TIME24();
    redo.delUser = USERACTIVEGET();

    lines.SUSPENDNOTIFICATION();
    const bool appended = prepare_lines(w, no);
    lines.RESETNOTIFICATION();
    if (!appended) return save_failed(w, "Jurnal tidak tersimpan !", "The journal was not saved !");
    // Not flushed: the complete record carries these rows, and no tag holds them yet.
    if (!commit_durable(*w.l, false) || (draft.newData && !commit_durable(*w.h, false)))
        return save_failed(w, "Baris jurnal tidak tersimpan (commit gagal) !",
                           "The journal lines were not saved (commit failed) !");
    w.step(JOURNALSAVESTEP::LINES_PREPARED);

    // The commit point: stored from here on, what follows is repeated by the next
    // settling if need be.
    redo.complete = true;
    if (!redo_store(redoPath, redo_text(redo), true))
        return save_failed(w, "Catatan penyimpanan jurnal tidak bisa ditulis, data tidak tersimpan !",
                           "The journal save record could not be written, the data was not saved !");
    w.step(JOURNALSAVESTEP::COMMITTED);
    return show_or_store(w);
}

JOURNALREADERWAITS& JOURNALREADERWAITSGET() {
    static JOURNALREADERWAITS waits;
    return waits;
}

// ---- deleting a journal

namespace {

// What one deletion works with.
struct DeleteWork {
    DeleteWork(const OBJECT* o, const std::string& ha, const std::string& la, uint32_t r)
        : owner(o), headerAlias(ha), linesAlias(la), recno(r), lock(ha) {}
    const OBJECT* owner;
    const std::string& headerAlias;
    const std::string& linesAlias;
    uint32_t recno;
    WorkArea* h = nullptr;
    WorkArea* l = nullptr;
    double id = 0;
    DBLOCKEDRECORDS locked;  // the header and every line, locked by this deletion
    JOURNALWRITEHOLD change, shown;
    JOURNALSAVELOCK lock;
    void release() const {
        unlock_all(headerAlias);
        unlock_all(linesAlias);
    }
    JOURNALDELETERESULT refuse(const std::string& text, JOURNALDELETERESULT r = JOURNALDELETERESULT::LOCKFAILED) const {
        release();
        BOXERROR(owner, text);
        return r;
    }
};

// The lines of this journal that the deletion locked.
size_t lines_locked(const DeleteWork& w) {
    size_t n = 0;
    for (const auto& [alias, recs] : w.locked)
        if (rt::upper(alias) == rt::upper(w.linesAlias)) n += recs.size();
    return n;
}

// Every line locked before anything is written, in rounds of three tries; after a
// round that failed the user may try again or give up (the default), and after
// JOURNALDELETEROUNDS rounds the deletion gives up by itself. A refusal releases the
// lines and the header, which is taken again for the next try. TRUE when all are
// locked; else `refused` is what the deletion answers (the reason shown).
bool lock_journal_rows(DeleteWork& w, JOURNALDELETERESULT& refused) {
    refused = JOURNALDELETERESULT::LOCKFAILED;
    bool all = false;
    for (int round = 1; round <= JOURNALDELETEROUNDS && !all; ++round) {
        if (round > 1 && !BOXASK(w.owner, pick("Hapus?", "Delete?"),
                                 pick("Baris jurnal sedang dipakai workstation lain. Coba lagi ?",
                                      "A journal line is in use on another workstation. Try again ?"),
                                 2))
            break;
        for (int attempt = 1; attempt <= 3 && !all; ++attempt) {
            if (attempt > 1 || round > 1) {
                dbaccess::retry_pause(static_cast<uint32_t>(attempt * 200));
                VOGOTO(w.recno, false);
                if (!CHECKRLOCK(w.owner, true)) return false;
            }
            w.locked.clear();
            const size_t lines = journal_line_count(*w.l, w.linesAlias, w.id);
            all = DBCHILDLOCKREC(w.owner, w.headerAlias, "ID", "JURNAL_ID", {DBCHILD(w.linesAlias)}, &w.locked);
            if (all && lines_locked(w) != lines) {
                // The lines' index refused the search meanwhile (it said so): not all
                // of them are known, nothing is deleted.
                w.refuse(pick("Jurnal tidak dihapus: baris-barisnya tidak bisa dibaca sekarang !",
                              "The journal was not deleted: its lines cannot be read now !"));
                return false;
            }
        }
    }
    if (!all)
        w.refuse(pick("Jurnal tidak dihapus: baris jurnal sedang dipakai workstation lain !",
                      "The journal was not deleted: a journal line is in use on another workstation !"));
    return all;
}

// The deletion's turn, its rows locked: every reader of the books kept out, the
// journal lock taken and what an earlier write left settled. Nothing is written
// before it; FALSE (the reason shown, the rows released) when it does not come.
bool take_delete_turn(DeleteWork& w) {
    const std::string folder = JOURNALHOLDFOLDER(w.h->table());
    // The journal goes out of sight: the readers of the books finish first.
    g_readers = {};
    if (!take_write_hold(w.change, JOURNALWRITEKIND::CHANGE, folder, JOURNALREADERWAITSGET().change)) {
        w.refuse(readers_busy_text());
        return false;
    }
    if (!w.lock.TAKE()) {
        w.refuse(lock_refusal_text(w.lock.folder(),
                                   pick("Jurnal tidak dihapus: workstation lain sedang menyimpan jurnal, silakan coba lagi !",
                                        "The journal was not deleted: another workstation is saving a journal, please "
                                        "try again !")));
        return false;
    }
    if (JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false) < 0) {
        w.refuse(JOURNALSETTLEFAILEDTEXT());
        return false;
    }
    if (JOURNALRENUMBERREPLAYLOCKED(w.lock.folder(), w.headerAlias, w.linesAlias) < 0) {
        w.refuse(JOURNALRENUMBERREPLAYFAILEDTEXT());
        return false;
    }
    // The readers in any order too, before anything is written (under the journal
    // lock, where no other writer waits for them): a reader that does not finish
    // leaves the journal as it is, not half deleted.
    if (!take_write_hold(w.shown, JOURNALWRITEKIND::NEW, folder, JOURNALREADERWAITSGET().show)) {
        w.refuse(readers_busy_text());
        return false;
    }
    return true;
}

// The deletion's complete redo record: the header first, then the locked lines.
RedoRecord deletion_record(const DeleteWork& w) {
    RedoRecord redo;
    redo.hdrFrom = w.h->lastRec();
    redo.linFrom = w.l->lastRec();
    redo.complete = true;
    redo.hdrRecno = w.recno;
    redo.id = w.id;
    redo.headerDelete = true;
    redo.delDate = dbaccess::today().dtos();
    redo.delTime = TIME24();
    redo.delUser = USERACTIVEGET();
    for (const auto& [alias, recs] : w.locked)
        if (rt::upper(alias) == rt::upper(w.linesAlias)) redo.remove.insert(redo.remove.end(), recs.begin(), recs.end());
    return redo;
}

// What a deletion recorded but not carried out whole says, as it stands: never
// deleted, never "nothing written" (the record is written, and every reader, save and
// opening carries it out before anything else).
std::string deletion_left_text(bool headerGone, const std::string& cause) {
    if (headerGone)
        return pick("Jurnal sudah dihapus, tetapi baris-barisnya belum bisa dihapus sekarang: ",
                    "The journal was deleted, but its lines could not be removed now: ") +
               cause + "\r\n" +
               pick("Baris itu tidak dihitung lagi di laporan mana pun dan akan dihapus pada pembacaan buku, "
                    "penyimpanan jurnal berikutnya atau saat data dibuka.",
                    "They no longer count in any report and will be removed at the next reading of the books, "
                    "the next journal save or when the data set is opened.");
    return pick("Penghapusan jurnal ini sudah dicatat, tetapi belum bisa diselesaikan sekarang: ",
                "The journal's deletion is recorded but could not be carried out now: ") +
           cause + "\r\n" +
           pick("Jurnal ini tidak dihitung lagi: pembacaan buku berikutnya, penyimpanan jurnal berikutnya atau "
                "pembukaan data menyelesaikan penghapusannya lebih dulu.",
                "The journal no longer counts: the next reading of the books, the next journal save or the "
                "opening of the data set finishes its deletion first.");
}

// The record written and carried out; said as it stands when it could not be
// carried out whole now (an index or row another workstation holds).
JOURNALDELETERESULT write_deletion(DeleteWork& w, const RedoRecord& redo,
                                   const std::function<void(JOURNALSAVESTEP)>& stepHook) {
    const std::string redoPath = w.lock.redo_path();
    if (!redo_store(redoPath, redo_text(redo), true))
        return w.refuse(pick("Jurnal tidak dihapus !", "The journal was not deleted !"), JOURNALDELETERESULT::WRITEFAILED);
    // Deleted from here on: an interrupted delete is finished by the next settling.
    if (stepHook) stepHook(JOURNALSAVESTEP::COMMITTED);
    bool headerGone = false;
    auto steps = [&](JOURNALSAVESTEP s) {
        if (s == JOURNALSAVESTEP::HEADER_APPLIED) headerGone = true;
        if (stepHook) stepHook(s);
    };
    g_refusal = nullptr;
    if (apply_held(redo, *w.h, *w.l, steps, JOURNALREADERWAITSGET().show)) {
        if (stepHook) stepHook(JOURNALSAVESTEP::APPLIED);
        erase_synced(redoPath);
        w.release();
        return JOURNALDELETERESULT::DELETED;
    }
    const std::string cause = refusal_cause();
    w.release();
    w.lock.RELEASE();
    BOXWARNING(w.owner, pick("Hapus Jurnal", "Delete Journal"), deletion_left_text(headerGone, cause));
    return JOURNALDELETERESULT::FINISHLATER;
}

}  // namespace

JOURNALDELETERESULT JOURNALDELETE(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                                  uint32_t recno, const Date& monthFirst, const Date& monthLast, bool messages,
                                  const std::function<void(JOURNALSAVESTEP)>& stepHook) {
    // Everything this deletion waits for other workstations' index locks, in all: a
    // workstation that hangs holding one makes the deletion refused, never endless.
    CdxLockWait lockWait;
    DeleteWork w(owner, headerAlias, linesAlias, recno);
    w.h = WorkAreas::global().find(headerAlias);
    w.l = WorkAreas::global().find(linesAlias);
    if (!w.h || !w.l) return JOURNALDELETERESULT::WRITEFAILED;
    ALIASSELECT sel(headerAlias);
    RedoRecord redo;
    try {
        if (recno == 0 || recno > w.h->lastRec() || !VOGOTO(recno, false)) return JOURNALDELETERESULT::GONE;
        if (journal_deleted(*w.h, recno, w.lock.redo_path())) return JOURNALDELETERESULT::GONE;
        VOGOTO(recno, false);
        const Date date = w.h->getDate(w.h->fieldPos("TANGGAL"));
        if (date < monthFirst || date > monthLast) {
            if (messages) BOXERROR(owner, pick("Ini bukan data bulan ini !", "This is not current month data !"));
            return JOURNALDELETERESULT::NOTCURRENTMONTH;
        }
        if (own_reader_refuses(owner, w.h->table(), messages)) return JOURNALDELETERESULT::LOCKFAILED;
        if (!CHECKRLOCK(owner, true)) return JOURNALDELETERESULT::LOCKFAILED;
        w.id = w.h->getNumber(w.h->fieldPos("ID"));
        JOURNALDELETERESULT refused = JOURNALDELETERESULT::LOCKFAILED;
        if (!lock_journal_rows(w, refused) || !take_delete_turn(w)) return refused;
        VOGOTO(recno, false);  // settling may have moved the area
        // Settling may have carried out a deletion of this journal recorded elsewhere.
        if (journal_deleted(*w.h, recno, w.lock.redo_path())) {
            w.release();
            return JOURNALDELETERESULT::GONE;
        }
        VOGOTO(recno, false);
        redo = deletion_record(w);
    } catch (const DbfError& e) {
        // An index another workstation holds past the bound (or one left half-written):
        // nothing was written.
        return w.refuse(pick("Jurnal tidak dihapus: ", "The journal was not deleted: ") + e.message(kv::english()));
    } catch (const std::exception&) {
        return w.refuse(pick("Jurnal tidak dihapus !", "The journal was not deleted !"), JOURNALDELETERESULT::WRITEFAILED);
    }
    return write_deletion(w, redo, stepHook);
}

bool JOURNALWRITEHOLDTAKE(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs) {
    g_readers = {};
    return take_write_hold(hold, kind, folder, waitMs);
}

std::string JOURNALREADERSBUSYTEXT() { return readers_busy_text(); }

std::string JOURNALRENUMBERREPLAYFAILEDTEXT(bool withWait) {
    const std::string head = pick("Penggantian No Jurnal yang belum selesai belum bisa diselesaikan: ",
                                  "A change of journal numbers left unfinished could not be finished yet: ");
    if (g_readers.busy) {
        const std::string who = readers_named(g_readers.who), secs = JOURNALWAITSECONDS(g_readers.waitedMs);
        return head + pick("workstation lain sedang membaca jurnal", "another workstation is reading the journals") +
               who + (withWait ? pick(" (sudah ditunggu ", " (waited ") + secs + pick(" detik)", " seconds)") : std::string()) +
               pick(". Silakan coba lagi setelah pembacaan itu selesai !",
                    ". Please try again once that reading has finished !");
    }
    return head + pick("sebuah record sedang dipakai workstation lain. Silakan coba lagi !",
                       "a record is in use on another workstation. Please try again !");
}

std::vector<uint32_t> JOURNALORPHANLINES(const std::string& headerAlias, const std::string& linesAlias) {
    std::vector<uint32_t> out;
    WorkArea* h = WorkAreas::global().find(headerAlias);
    if (!h || !WorkAreas::global().find(linesAlias)) return out;
    // The headers are read once; the lines only of the IDs that deleted headers alone
    // carry, through the lines' journal tag (a data set of a million lines is not read
    // whole for a handful of deleted journals).
    const int hapus = h->fieldPos("TGL_HAPUS");
    const int hid = h->fieldPos("ID");
    const uint32_t keepH = h->recno();
    std::set<double> deleted, live;
    for (uint32_t r = 1; r <= h->lastRec(); ++r) {
        h->goTo(r);
        const bool gone = h->deleted() || (hapus > 0 && !h->getDate(hapus).empty());
        (gone ? deleted : live).insert(h->getNumber(hid));
    }
    h->goTo(keepH);
    for (double id : live) deleted.erase(id);  // an ID a live header carries is no orphan's
    try {
        for (double id : deleted)
            for (const JOURNALLINEROW& line : JOURNALLIVELINES(linesAlias, id))
                if (!line.deleted) out.push_back(line.recno);
    } catch (const std::exception&) {
        return {};  // the lines' index is refused now: looked for again at the next opening
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool REDOFILEWRITE(const std::string& path, const std::string& text) { return write_synced(path, text); }

bool REDOFOLDERSYNC(const std::string& folder) { return sync_dir(folder); }

bool JOURNALREDOPENDING(const std::string& path) {
    std::string text;
    bool whole = true;
    return redo_load(path, text, whole);
}

std::string REDOHEX(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}
