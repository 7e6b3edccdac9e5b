#include "ledger/journal/journal_save.h"

// The journal save's redo record: its text, and the one lasting file beside the
// tables ("JURNAL.RDO") it is written to and read from.

#include "ledger/journal/journal_save_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "db/access/workareas.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/flush_together.h"

namespace jsave {

std::string from_hex(const std::string& s) {
    std::string out;
    for (size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
    return out;
}

RedoPut put_c(const std::string& f, const std::string& v) { return {'C', f, REDOHEX(v)}; }

RedoPut put_n(const std::string& f, const rt::Decimal& v) { return {'N', f, v.text()}; }

RedoPut put_d(const std::string& f, const Date& v) { return {'D', f, v.empty() ? std::string() : v.dtos()}; }

RedoPut put_l(const std::string& f, bool v) { return {'L', f, v ? "T" : "F"}; }

namespace {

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

}  // namespace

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

namespace {

bool parse_put(std::istringstream& in, RedoPut& p) {
    std::string type, text;
    if (!(in >> type >> p.field >> text) || type.size() != 1) return false;
    p.type = type[0];
    p.text = text == "-" ? std::string() : text;
    return true;
}

}  // namespace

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

namespace {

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

}  // namespace

RedoWrite::~RedoWrite() {
    if (fd_ >= 0) ::close(fd_);
}

bool RedoWrite::write(const std::string& path, const std::string& text) {
    if (fd_ < 0) fd_ = redo_open(path);
    return fd_ >= 0 && write_all_at(fd_, redo_head(text.size(), redo_check(text)) + text, 0);
}

bool RedoWrite::flush(std::vector<tableio::SyncItem>* with) {
    if (fd_ < 0) return false;
    std::vector<tableio::SyncItem> items{{fd_, 0}};
    if (with) items.insert(items.end(), with->begin(), with->end());
    tableio::flush_together(items);
    if (with) std::copy(items.begin() + 1, items.end(), with->begin());
    const int err = items[0].error;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (err != 0) errno = err;
    return err == 0 && closed;
}

// Writes the record in place; `flush`: on disk before this returns.
bool redo_store(const std::string& path, const std::string& text, bool flush) {
    RedoWrite w;
    if (!w.write(path, text)) return false;
    return !flush || w.flush(nullptr);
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

}  // namespace jsave

using namespace jsave;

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
