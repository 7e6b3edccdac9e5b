#include "payroll/repdb_karyaw.h"

#include <sys/stat.h>

#include <filesystem>

#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "payroll/employee_rules.h"
#include "payroll/money_codec.h"
#include "platform/runtime/text_case.h"
#include "reports/repdb_common.h"
#include "util/paths.h"

namespace payroll {

namespace {

constexpr const char* kCopies[] = {"BASIC_ASTP", "BASIC_JPKP", "BASIC_BPJP", "BASIC_JPP"};

void rk_owner_only(const std::string& path) {
    const std::string native = native_path(path);
    if (std::filesystem::exists(native)) ::chmod(native.c_str(), S_IRUSR | S_IWUSR);
}

}  // namespace

bool repdb_karyaw_amount_field(const std::string& name) {
    if (karyaw_money_index(name) >= 0) return true;
    for (const char* c : kCopies)
        if (name == c) return true;
    return false;
}

bool REPDB_KARYAW(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* caption, DBBARVIEW* bar) {
    if (!owner.LCONTINUEPROCESS()) return false;
    WorkArea* src = WorkAreas::global().find("G_KARYAW");
    if (!src) return false;
    // The employee's fields, the amounts as numbers, the tax status's caption.
    TABLESTRUCTARRAY structure{{"KONTRO", "N", 1, 0}};
    for (int pos = 1; pos <= src->fieldCount(); ++pos) {
        const DbfField& f = src->field(pos);
        if (repdb_karyaw_amount_field(f.name)) structure.push_back({f.name, "N", 12, 0});
        else structure.push_back({f.name, std::string(1, f.type), f.length, f.decimals});
    }
    structure.push_back({"STS_PJK_C", "C", 10, 0});
    REPDBTABLE out(owner, folder, "GLKARYAW");
    if (!out.MAKE(structure, {"ID"})) return false;
    // Readable by its owner only from its creation on.
    rk_owner_only(out.PATH("DBF"));
    rk_owner_only(out.PATH("CDX"));
    const uint32_t keepRec = src->recno();
    const bool wasEof = src->eof();
    const std::string keepOrder = src->orderName();
    kvset::set_order(*src, "ID");
    const uint16_t userLevel = USERLEVEL();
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
        const int level = static_cast<int>(src->getNumber(src->fieldPos("USERLEVEL")));
        if (!karyaw_level_visible(level, userLevel)) continue;
        out.SOURCE("G_KARYAW #" + std::to_string(src->recno()));
        if (!out.APPEND()) {
            ok = false;
            break;
        }
        WorkArea& o = *out.AREA();
        for (int pos = 1; pos <= src->fieldCount(); ++pos) {
            const DbfField& f = src->field(pos);
            if (repdb_karyaw_amount_field(f.name)) {
                if (!out.PUTN(f.name, GAJIANVALDECRYPT(src->getString(pos)))) {
                    ok = false;
                    break;
                }
            } else {
                o.fieldPut(f.name, src->fieldGet(pos));
            }
        }
        if (!ok) break;
        out.PUTC("STS_PJK_C", GET_STATUSPAJAK(static_cast<long long>(src->getNumber(src->fieldPos("STS_PAJAK")))));
    }
    if (keepOrder.empty()) src->setOrder(nullptr);
    else kvset::set_order(*src, keepOrder);
    src->goTo(wasEof ? 0 : keepRec);
    out.CLOSE();
    // The index may be written as the table closes: owner-only again.
    rk_owner_only(out.PATH("DBF"));
    rk_owner_only(out.PATH("CDX"));
    if (!ok || !owner.LCONTINUEPROCESS()) {
        REPDB_KARYAWREMOVE(folder);
        return false;
    }
    return true;
}

void REPDB_KARYAWREMOVE(const std::string& folder) {
    for (const char* name : {"GLKARYAW.DBF", "GLKARYAW.CDX"}) {
        std::error_code ec;
        std::filesystem::remove(native_path(folder + name), ec);
    }
}

}  // namespace payroll
