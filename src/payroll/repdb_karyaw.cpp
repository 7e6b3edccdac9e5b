#include "payroll/repdb_karyaw.h"
#include "platform/runtime/own_file.h"

#include <sys/stat.h>

#include <filesystem>

#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "payroll/area_place.h"
#include "payroll/employee_rules.h"
#include "payroll/money_codec.h"
#include "platform/runtime/text_case.h"
#include "reports/repdb_common.h"
#include "util/globals.h"
#include "util/paths.h"

namespace payroll {

namespace {

constexpr const char* kRkCopied[] = {"ID",         "DIVISI_ID",  "NIK",        "NOKTP",     "NOKPJ",     "NPWP",
                                     "NPWP_TGL",   "NAMA",       "ALAMAT",     "WNA",       "JENIS_KEL", "KAWIN",
                                     "TGL_LAHIR",  "TGL_MASUK",  "TGL_KELUAR", "ALS_KELUAR", "DISC_BPJS", "DISC_BPJSP",
                                     "STS_JPKP",   "STS_JPK",    "STS_PAJAK",  "DEPARTEMEN", "JABATAN",  "TANPA_PPH",
                                     "CATATAN",    "INPUT"};
constexpr const char* kRkAmounts[] = {"BASIC_ASTP", "BASIC_AST", "BASIC_JPKP", "BASIC_JPK", "BASIC_BPJP",
                                      "BASIC_BPJ",  "BASIC_JPP", "BASIC_JP",   "ASTEK_JPK", "GAJI_POKOK",
                                      "TUNJ_01",    "TUNJ_02",   "TUNJ_03",    "TUNJ_04",   "TUNJ_05",
                                      "TOTAL_TUNJ", "POT_01",    "POT_02",     "POT_03",    "TOTAL_POT"};
constexpr const char* kRkCopies[] = {"BASIC_ASTP", "BASIC_JPKP", "BASIC_BPJP", "BASIC_JPP"};

const INITDB_KARYAW& rk_def() {
    static const INITDB_KARYAW d;
    return d;
}

bool rk_is_copy(const std::string& name) {
    for (const char* c : kRkCopies)
        if (name == c) return true;
    return false;
}

void rk_owner_only(const std::string& path) {
    const std::string native = native_path(path);
    if (std::filesystem::exists(native)) ::chmod(native.c_str(), S_IRUSR | S_IWUSR);
}

// The one GLKARYAW of a run, open from its create step to its close.
struct RkOpen {
    std::unique_ptr<REPDBTABLE> table;
    std::string folder;
};
RkOpen& rk_open() {
    static RkOpen o;
    return o;
}

bool rk_visible(WorkArea& src) {
    const int pos = src.fieldPos("USERLEVEL");
    const int level = pos > 0 ? static_cast<int>(src.getNumber(pos)) : 0;
    return karyaw_level_visible(level, USERLEVEL());
}

bool rk_keep(REPDBOWNER& owner, WorkArea& src) {
    if (auto* hook = dynamic_cast<KARYAWPRECHECK*>(&owner)) return hook->PRECHECKKARYAWAN(src);
    return true;
}

}  // namespace

bool repdb_karyaw_amount_field(const std::string& name) {
    if (karyaw_money_index(name) >= 0) return true;
    return rk_is_copy(name);
}

std::string repdb_karyaw_status(long long code) {
    switch (code) {
    case 1: return "TK/0";
    case 6: return "TK/1";
    case 7: return "TK/2";
    case 8: return "TK/3";
    case 2: return "K/0";
    case 3: return "K/1";
    case 4: return "K/2";
    case 5: return "K/3";
    default: return "###";
    }
}

TABLESTRUCTARRAY repdb_karyaw_structure() {
    TABLESTRUCTARRAY s;
    for (const char* f : kRkCopied)
        if (auto d = REPDB_FIELD("G_KARYAW", rk_def(), f)) s.push_back(*d);
    s.push_back({"KONTRO", "N", 1, 0});
    for (const char* f : kRkAmounts) {
        int width = 9;
        if (auto d = REPDB_FIELD("G_KARYAW", rk_def(), f)) width = d->len - 1;
        s.push_back({f, "N", width, 0});
    }
    s.push_back({"STS_PJK_C", "C", 5, 0});
    return s;
}

TABLESTRUCTARRAY repdb_karinf_structure() {
    static const INITDB_KARINF def;
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_KARINF", def, {"KARYAW_ID", "TANGGAL_1", "TANGGAL_2", "CATATAN", "TBH_CUTI",
                                                        "KRG_CUTI"});
    s.push_back({"KONTRO", "N", 1, 0});
    return s;
}

bool REPDB_KARYAWPRE(REPDBOWNER& owner, const std::string& folder) {
    RkOpen& o = rk_open();
    o.table.reset();
    if (!owner.LCONTINUEPROCESS()) return false;
    auto t = std::make_unique<REPDBTABLE>(owner, folder, "GLKARYAW");
    if (!t->MAKE(repdb_karyaw_structure(), {"ID"})) return false;
    // Readable by its owner only from its creation on.
    rk_owner_only(t->PATH("DBF"));
    rk_owner_only(t->PATH("CDX"));
    o.table = std::move(t);
    o.folder = folder;
    return true;
}

bool REPDB_KARYAWEX(REPDBOWNER& owner) {
    RkOpen& o = rk_open();
    WorkArea* src = WorkAreas::global().find("G_KARYAW");
    if (!o.table || !src || src->eof()) return false;
    REPDBTABLE& out = *o.table;
    out.SOURCE("G_KARYAW #" + std::to_string(src->recno()));
    if (!out.APPEND()) return false;
    WorkArea& a = *out.AREA();
    for (const char* f : kRkCopied) {
        const int pos = src->fieldPos(f);
        if (pos > 0 && a.fieldPos(f) > 0) a.fieldPut(f, src->fieldGet(pos));
    }
    // An employee who joined in the active month or later shows no earlier base.
    const Date joined = src->getDate(src->fieldPos("TGL_MASUK"));
    const int joinedYm = joined.empty() ? 0 : joined.year() * 100 + joined.month();
    const bool joinedBefore = joinedYm < std::stoi(AKTIFYYYYMM());
    bool ok = true;
    for (const char* f : kRkAmounts) {
        const int pos = src->fieldPos(f);
        int64_t v = pos > 0 ? GAJIANVALDECRYPT(src->getString(pos)) : 0;
        if (rk_is_copy(f) && !joinedBefore) v = 0;
        ok = out.PUTN(f, v) && ok;
    }
    out.PUTC("STS_PJK_C", repdb_karyaw_status(static_cast<long long>(src->getNumber(src->fieldPos("STS_PAJAK")))));
    return ok && owner.LCONTINUEPROCESS();
}

bool REPDB_KARYAWCLOSE() {
    RkOpen& o = rk_open();
    if (!o.table) return false;
    const bool ok = o.table->CLOSE();
    // The index may be written as the table closes: owner-only again.
    rk_owner_only(o.table->PATH("DBF"));
    rk_owner_only(o.table->PATH("CDX"));
    o.table.reset();
    return ok;
}

bool REPDB_KARYAW(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* caption, DBBARVIEW* bar) {
    WorkArea* src = WorkAreas::global().find("G_KARYAW");
    if (!src || !REPDB_KARYAWPRE(owner, folder)) return false;
    PayAreaPlace place(*src);
    kvset::set_order(*src, "ID");
    uint64_t count = 0;
    const uint64_t total = src->lastRec();
    REPDBPOLL poll(owner);
    poll.guard(src);
    bool ok = true;
    for (src->goTop(); !src->eof(); src->skip(1)) {
        if (!poll.next()) {
            ok = false;
            break;
        }
        ++count;
        REPDB_SHOWPROGRESS(nullptr, caption, bar, count, total);
        if (!rk_visible(*src) || !rk_keep(owner, *src)) continue;
        if (!REPDB_KARYAWEX(owner) && rk_open().table->failed()) {
            ok = false;
            break;
        }
    }
    place.restore();
    ok = REPDB_KARYAWCLOSE() && ok;
    if (!ok || !owner.LCONTINUEPROCESS()) {
        REPDB_KARYAWREMOVE(folder);
        return false;
    }
    return true;
}

bool REPDB_KARYAWID(REPDBOWNER& owner, const std::string& folder, int64_t id) {
    WorkArea* src = WorkAreas::global().find("G_KARYAW");
    if (!src || !REPDB_KARYAWPRE(owner, folder)) return false;
    PayAreaPlace place(*src);
    kvset::set_order(*src, "ID");
    bool found = false;
    for (src->goTop(); !src->eof(); src->skip(1)) {
        if (static_cast<int64_t>(src->getNumber(src->fieldPos("ID"))) == id) {
            found = true;
            break;
        }
    }
    bool ok = found && rk_visible(*src);
    if (ok && rk_keep(owner, *src)) ok = REPDB_KARYAWEX(owner);
    place.restore();
    ok = REPDB_KARYAWCLOSE() && ok;
    return ok && owner.LCONTINUEPROCESS();
}

bool REPDB_KARINF(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* caption, DBBARVIEW* bar, int64_t id) {
    if (!owner.LCONTINUEPROCESS()) return false;
    WorkArea* src = WorkAreas::global().find("G_KARINF");
    REPDBTABLE out(owner, folder, "GLKARINF");
    if (!out.MAKE(repdb_karinf_structure(), {"KARYAW_ID"})) return false;
    rk_owner_only(out.PATH("DBF"));
    if (!src) return out.CLOSE() && owner.LCONTINUEPROCESS();
    PayAreaPlace place(*src);
    kvset::set_order(*src, "KARYAW_ID");
    const int pId = src->fieldPos("KARYAW_ID");
    const uint64_t total = src->lastRec();
    if (id != 0 && bar) bar->POSITION(100);
    REPDBPOLL poll(owner);
    poll.guard(src);
    uint64_t count = 0;
    bool ok = true;
    for (src->goTop(); ok && !src->eof(); src->skip(1)) {
        const int64_t rowId = static_cast<int64_t>(src->getNumber(pId));
        if (id != 0 && rowId != id) continue;
        if (!poll.next()) break;
        ++count;
        if (caption) {
            if (id != 0) {
                caption->CAPTION(REPDB_PROGRESSTEXT(count, count).substr(0, REPDB_PROGRESSTEXT(count, count).find(' ')));
            } else {
                REPDB_SHOWPROGRESS(nullptr, caption, bar, count, total);
            }
        }
        out.SOURCE("G_KARINF #" + std::to_string(src->recno()));
        ok = out.APPEND();
        WorkArea& a = *out.AREA();
        for (const char* f : {"KARYAW_ID", "TANGGAL_1", "TANGGAL_2", "CATATAN", "TBH_CUTI", "KRG_CUTI"}) {
            const int pos = src->fieldPos(f);
            if (ok && pos > 0 && a.fieldPos(f) > 0) a.fieldPut(f, src->fieldGet(pos));
        }
    }
    place.restore();
    ok = out.CLOSE() && ok;
    return ok && owner.LCONTINUEPROCESS();
}

void REPDB_KARYAWREMOVE(const std::string& folder) {
    for (const char* name : {"GLKARYAW.DBF", "GLKARYAW.CDX"}) {
        ownfile::remove(native_path(folder + name));
    }
}

}  // namespace payroll
