#include "ledger/accounts/pcoctr_rules.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/settings_tables.h"
#include "ledger/accounts/chart_locks.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

std::string pc_say(const char* id, const char* en) { return kv::english() ? en : id; }

std::string pc_text(const FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

std::string pc_key(const std::string& typed) { return rt::upper(rt::rtrim(typed)); }

// Another live row of the tag `tag` holds `key` (upper case, no trailing blanks) in
// `field`; the area's order and record are put back.
bool pc_taken(const std::string& alias, const std::string& tag, const std::string& field, const std::string& key,
              uint32_t ownRecno) {
    WorkArea* a = kvset::area(alias);
    if (!a || key.empty()) return false;
    AREASPOT spot(alias);
    if (!dbaccess::order_exists(*a, tag)) return false;
    kvset::set_order(*a, tag);
    const int width = kvset::field_len(*a, field);
    std::string padded = key;
    if (width > 0 && static_cast<int>(padded.size()) < width) padded.append(size_t(width) - padded.size(), ' ');
    if (!kvset::seek(*a, padded, false)) return false;
    for (; !a->eof(); a->skip(1)) {
        if (pc_key(pc_text(a->fieldGet(field))) != key) break;
        if (a->recno() != ownRecno) return true;
    }
    return false;
}

bool pc_is_name(const std::string& field) { return field == "NAMA" || field == "NAMA_ENG"; }

std::string pc_other(const std::string& field) { return field == "NAMA" ? "NAMA_ENG" : "NAMA"; }

// A look at a table under its own alias, or opened read-only for the look.
class PcLook {
public:
    PcLook(const std::string& alias, const std::string& file) : alias_(alias) {
        if (kvset::area(alias_)) {
            spot_ = std::make_unique<AREASPOT>(alias_);
            return;
        }
        const std::string folder = kvset::tables_folder();
        if (!DBFILEEXISTS(folder, file)) {
            missing_ = true;
            return;
        }
        own_ = GETRANDOMALIAS();
        if (!kvset::open(DBFOLDERFILE(folder, file), own_, true, true)) own_.clear();
    }
    ~PcLook() {
        spot_.reset();
        if (!own_.empty()) rt::quietly("closing a centre look-up", [&] { VOCLOSEAREA(own_); });
    }
    // The area to read; null when the table cannot be read (missing() tells a table
    // that does not exist).
    WorkArea* area() const { return kvset::area(own_.empty() ? alias_ : own_); }
    bool missing() const { return missing_; }

private:
    std::string alias_;
    std::string own_;
    bool missing_ = false;
    std::unique_ptr<AREASPOT> spot_;
};

// Outcome of one table's look: 0 unused, 1 used, -1 unreadable.
int pc_seek_use(const std::string& alias, const std::string& file, uint32_t id) {
    PcLook look(alias, file);
    if (look.missing()) return 0;
    WorkArea* a = look.area();
    if (!a || !dbaccess::order_exists(*a, "PCOCTR_ID")) return -1;
    kvset::set_order(*a, "PCOCTR_ID");
    return kvset::seek(*a, static_cast<double>(id), false) ? 1 : 0;
}

// The first live row naming the centre in PCOCTR_ID, read row by row (a chart or
// an asset register is small); its trimmed `nameField`, "" when none; nullopt when
// the table cannot be read.
std::optional<std::string> pc_scan_use(const std::string& alias, const std::string& file, uint32_t id,
                                       const std::string& nameField) {
    PcLook look(alias, file);
    if (look.missing()) return std::string();
    WorkArea* a = look.area();
    if (!a) return std::nullopt;
    dbaccess::order_set(*a, 0);
    for (a->goTop(); !a->eof(); a->skip(1)) {
        if (!kvset::date(*a, "TGL_HAPUS").empty()) continue;
        if (kvset::num(*a, "PCOCTR_ID") == static_cast<double>(id)) {
            std::string name = kvset::trimmed(*a, nameField);
            return name.empty() ? std::string("?") : name;
        }
    }
    return std::string();
}

std::string pc_unreadable(const std::string& file) {
    return pc_say("Tabel tidak bisa dibaca: ", "The table could not be read: ") + file;
}

}  // namespace

// ---------------------------------------------------------------- checks

std::string PCOCTRKODEPROBLEM(const std::string& alias, const std::string& typed, uint32_t ownRecno) {
    const std::string key = pc_key(typed);
    if (key.empty()) return pc_say("Kode mesti diisi !", "Code must be filled !");
    if (key == "00000")
        return pc_say("Kode 00000 tidak boleh dipakai, ini adalah Kode Default Profit/Cost Centre !",
                      "Code 00000 cannot be used, it's a Default Code Profit/Cost Centre !");
    int width = 5;
    if (WorkArea* a = kvset::area(alias))
        if (const int w = kvset::field_len(*a, "KODE"); w > 0) width = w;
    if (static_cast<int>(key.size()) != width) return pc_say("Kode belum diisi lengkap !", "Code must be filled fully !");
    if (pc_taken(alias, "KODE", "KODE", key, ownRecno)) return pc_say("Kode ini sudah ada !", "This Code already exist !");
    return {};
}

std::string PCOCTRNAMAPROBLEM(const std::string& alias, const std::string& field, const std::string& typed,
                              uint32_t ownRecno) {
    const std::string key = pc_key(typed);
    if (key.empty()) return pc_say("Nama mesti diisi !", "Name must be filled !");
    if (pc_taken(alias, field, field, key, ownRecno)) return pc_say("Nama ini sudah ada !", "This name already exist !");
    return {};
}

bool PCOCTRROWCOMPLETE(const std::string& alias, uint32_t recno) {
    WorkArea* a = kvset::area(alias);
    if (!a || recno == 0 || recno > a->lastRec()) return true;
    dbaccess::FreshRecord r(*a, recno);
    if (!r.valid()) return true;
    return !rt::rtrim(r.text("KODE")).empty() && !rt::rtrim(r.text("NAMA")).empty() &&
           !rt::rtrim(r.text("NAMA_ENG")).empty();
}

// ---------------------------------------------------------------- the write lock

PCOCTRWRITELOCK::PCOCTRWRITELOCK(const std::string& alias) {
    if (WorkArea* a = kvset::area(alias))
        path_ = (std::filesystem::path(a->table().path()).parent_path() / "PCOCTR.LCK").string();
}

bool PCOCTRWRITELOCK::TAKE(int tries) {
    if (path_.empty()) return false;
    if (!std::filesystem::exists(path_)) {
        const int fd = ::open(path_.c_str(), O_CREAT | O_WRONLY, 0666);
        if (fd >= 0) ::close(fd);
    }
    for (int i = 1; i <= tries; ++i) {
        if (lock_.acquire(path_, ShareLock::Mode::Exclusive)) return true;
        dbaccess::retry_pause(static_cast<uint32_t>(i < 10 ? i * 5 : 50));
    }
    return false;
}

// ---------------------------------------------------------------- writes

PCOCTRSAVE PCOCTRSAVECELL(const OBJECT* owner, DBSERVER& server, uint32_t recno, const std::string& field,
                          const std::string& typed, const PCOCTRVALUEWRITER& writeValue) {
    if (field != "KODE" && !pc_is_name(field)) return PCOCTRSAVE::REFUSED;
    const std::string alias = server.ALIAS();
    PCOCTRWRITELOCK writeLock(alias);
    if (!writeLock.TAKE()) {
        BOXERROR(owner, pc_say("Workstation lain sedang menyimpan Profit/Cost Centre, silakan coba lagi !",
                               "Another workstation is saving a Profit/Cost Centre, please try again !"));
        return PCOCTRSAVE::LOCKED;
    }
    if (!server.GOTO(recno) || server.EOF_()) return PCOCTRSAVE::FAILED;
    // The row first: nothing is written into a row another workstation holds.
    if (!server.CHECKRLOCK(owner, true)) return PCOCTRSAVE::LOCKED;
    struct RowRelease {
        DBSERVER& s;
        uint32_t r;
        ~RowRelease() { s.UNLOCK(r); }
    } release{server, recno};

    // The checks again, now that no other workstation writes a centre.
    const std::string problem = field == "KODE" ? PCOCTRKODEPROBLEM(alias, typed, recno)
                                                : PCOCTRNAMAPROBLEM(alias, field, typed, recno);
    server.GOTO(recno);
    if (!problem.empty()) {
        BOXERROR(owner, problem);
        return PCOCTRSAVE::REFUSED;
    }
    const std::string value = field == "KODE" ? pc_key(typed) : rt::rtrim(typed);
    const std::string before = pc_text(server.FIELDGET(field));
    std::string other, otherBefore;
    if (pc_is_name(field)) {
        other = pc_other(field);
        otherBefore = pc_text(server.FIELDGET(other));
        // The first name of a row fills the other one too, unless another row
        // already holds it there.
        const bool copy = rt::rtrim(otherBefore).empty() && PCOCTRNAMAPROBLEM(alias, other, value, recno).empty();
        server.GOTO(recno);
        if (!copy) other.clear();
    }
    bool ok = true;
    if (!other.empty()) ok = server.FIELDPUT(other, FieldValue(value));
    ok = ok && server.UPDATESECINFO(false);
    ok = ok && (writeValue ? writeValue(field, value) : server.FIELDPUT(field, FieldValue(value)));
    ok = ok && server.COMMIT();
    if (!ok) {
        // Nothing half written stays: the row gets its values back.
        server.GOTO(recno);
        server.FIELDPUT(field, FieldValue(before));
        if (!other.empty()) server.FIELDPUT(other, FieldValue(otherBefore));
        server.COMMIT();
        BOXERROR(owner, pc_say("Profit/Cost Centre gagal disimpan !", "The Profit/Cost Centre could not be saved !") +
                            (server.LASTERROR().empty() ? std::string() : "\r\n" + server.LASTERROR()));
        return PCOCTRSAVE::FAILED;
    }
    return PCOCTRSAVE::SAVED;
}

bool PCOCTRAPPEND(const OBJECT* owner, DBSERVER& server, const std::function<bool()>& append) {
    bool appended = false;
    if (append) {
        appended = append();
    } else {
        ALIASSELECT sel(server.ALIAS());
        appended = VOAPPEND(owner, false, true);
    }
    if (!appended) return false;
    const uint32_t recno = server.RECNO();
    const bool ok = server.TABLEID(owner, true, PCOCTR_TABLEID) > 0 && server.UPDATESECINFO(true) && server.COMMIT();
    if (!ok) {
        // The empty row goes again rather than stay without an ID.
        server.GOTO(recno);
        server.DELETEMARK();
        server.COMMIT();
    }
    server.UNLOCK(recno);
    return ok;
}

// ---------------------------------------------------------------- deletion

std::vector<std::string> PCOCTRUSAGE(uint32_t id) {
    std::vector<std::string> lines;
    if (id == 0) return lines;
    const int journal = pc_seek_use("G_JURNEX", "G_JURNEX.DU2", id);
    const int templ = pc_seek_use("G_JURREX", "G_JURREX.DU2", id);
    if (journal != 0 || templ != 0) {
        if (journal < 0) lines.push_back(pc_unreadable("G_JURNEX"));
        if (templ < 0) lines.push_back(pc_unreadable("G_JURREX"));
        if (journal > 0 || templ > 0)
            lines.push_back(pc_say("Profit/Cost Centre ini telah ada di Jurnal, tidak bisa dihapus !\r\n"
                                   "Hapus semua journal yang berhubungan dulu, jika anda ingin menghapus "
                                   "Profit/Cost Centre ini !",
                                   "This Profit/Cost Centre already in Journal, cannot be deleted !\r\n"
                                   "Delete all related journal first, if you want to delete this "
                                   "Profit/Cost Centre !"));
    }
    if (const auto account = pc_scan_use("G_PERKIR", "G_PERKIR.DU2", id, "KODE"); !account) {
        lines.push_back(pc_unreadable("G_PERKIR"));
    } else if (!account->empty()) {
        lines.push_back(pc_say("Profit/Cost Centre ini dipakai oleh Perkiraan #", "This Profit/Cost Centre is used by the account #") +
                        PERKIR_KODE(*account) + pc_say(", tidak bisa dihapus !", ", cannot be deleted !"));
    }
    if (const auto asset = pc_scan_use("G_AKTTTP", "G_AKTTTP.DU2", id, "KODE"); !asset) {
        lines.push_back(pc_unreadable("G_AKTTTP"));
    } else if (!asset->empty()) {
        lines.push_back(pc_say("Profit/Cost Centre ini dipakai oleh Aktiva Tetap ", "This Profit/Cost Centre is used by the fixed asset ") +
                        *asset + pc_say(", tidak bisa dihapus !", ", cannot be deleted !"));
    }
    return lines;
}

std::string PCOCTRUSEDTEXT(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\r\n") + l;
    return text;
}

bool PCOCTRHAPUS(const OBJECT* owner, DBSERVER& server, uint32_t recno) {
    if (!server.GOTO(recno) || server.EOF_()) return false;
    const auto id = static_cast<uint32_t>(kvset::num(server.AREA(), "ID"));
    const std::vector<std::string> uses = PCOCTRUSAGE(id);
    server.GOTO(recno);
    if (!uses.empty()) {
        BOXERROR(owner, PCOCTRUSEDTEXT(uses));
        return false;
    }
    if (!server.CHECKRLOCK(owner, true)) return false;
    const bool ok = server.DELETEMARK() && server.COMMIT();
    server.UNLOCK(recno);
    if (!ok)
        BOXERROR(owner, pc_say("Profit/Cost Centre gagal dihapus !", "The Profit/Cost Centre could not be deleted !"));
    return ok;
}
