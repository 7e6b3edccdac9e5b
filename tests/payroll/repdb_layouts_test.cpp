// The shipped layouts of the payroll and tax reports name only data sets these
// writers make and fields those sets have.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "payroll/pay_bpjs_forms.h"
#include "payroll/repdb_gajian.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/repdb_tax.h"
#include "platform/print/template_def.h"

namespace {

using print::TemplateColumn;
using print::TemplateDef;
using print::TemplateJoin;
using print::TemplateTable;
using print::read_template;

// Checks the shipped report layouts against the structures the writers build, without writing a
// data set. This table maps a data set's name to a function returning its field list; the two
// payment forms need a lambda because their structure takes the amount field's name. The test
// below picks layouts by file name, reads each one and looks up its tables, joins and columns
// here, with rl_has answering for a single field. A new data set used by a chosen layout has to be
// entered here, or the test stops at its name.
std::map<std::string, std::function<TABLESTRUCTARRAY()>> rl_sets() {
    return {{"GLKARYAW", payroll::repdb_karyaw_structure},
            {"GLKARINF", payroll::repdb_karinf_structure},
            {"GLGAJIAN", payroll::repdb_gajian_structure},
            {"GLGAJTHN", payroll::repdb_gajthn_structure},
            {"GLGAJTH2", payroll::repdb_gajth2_structure},
            {"GLGAJTHR", payroll::repdb_gajthr_structure},
            {"GLPOTP21", payroll::repdb_potp21_structure},
            {"GLPPHP21", payroll::repdb_pphp21_structure},
            {"GLPOTP23", payroll::repdb_potp23_structure},
            {"GLPPHP23", payroll::repdb_pphp23_structure},
            {"GLPOTP04", payroll::repdb_potp04_structure},
            {"GLPPHP04", payroll::repdb_pphp04_structure},
            {"GLPPHP25", [] { return payroll::repdb_ssp_structure("SSP_25"); }},
            {"GLPPHP4F", [] { return payroll::repdb_ssp_structure("SSP_4"); }},
            {"GLKARCAP", payroll::repdb_karcap_structure}};
}

bool rl_has(const TABLESTRUCTARRAY& s, const std::string& field) {
    for (const FIELDDESC& f : s)
        if (f.name == field) return true;
    return false;
}

TEST(RepLayouts, EveryPayrollAndTaxLayoutNamesExistingFields) {
    const auto sets = rl_sets();
    const std::string folder = KV_SOURCE_DIR "/resources/DU2Rep";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The second character chooses the report group: a name beginning with 05 is taken, one
        // beginning with 08 is not.
        const bool payrollList = name.size() > 3 && name[0] == '0' && std::string("2345679").find(name[1]) !=
                                                                         std::string::npos && name[1] != '8';
        const bool form = name.rfind("10 ", 0) == 0 || name.rfind("FORM BUKTI", 0) == 0 ||
                          name.rfind("FORM INFO", 0) == 0 || name.rfind("FORM JAMSOSTEK", 0) == 0 ||
                          name.rfind("FORM BPJS", 0) == 0;
        if (!(payrollList || form) || entry.path().extension() != ".rpt") continue;
        const TemplateDef def = read_template(entry.path().string());
        // A layout without tables would pass the loops below with nothing checked.
        ASSERT_FALSE(def.tables.empty()) << name;
        for (const TemplateTable& t : def.tables) {
            // The name has to be known before sets.at() below, which throws on a missing key.
            ASSERT_TRUE(sets.count(t.name)) << name << ": " << t.name;
            const TABLESTRUCTARRAY own = sets.at(t.name)();
            for (const TemplateJoin& j : t.joins) {
                // These two tables are not in the map, so the join's key in them goes unchecked
                // and only the joining field is looked up.
                if (j.table == "GLDIVISI" || j.table == "GLKONTRO") {
                    // The report heads take their fields from the company tables; the
                    // joining field is one of the writers' own.
                    const auto dot = j.field.find('.');
                    // A field may carry its table: GLKARYAW.KONTRO is split at the dot into
                    // GLKARYAW and KONTRO, while a plain KONTRO belongs to the table being
                    // checked.
                    const std::string from = dot == std::string::npos ? t.name : j.field.substr(0, dot);
                    ASSERT_TRUE(sets.count(from)) << name << ": " << j.field;
                    EXPECT_TRUE(rl_has(sets.at(from)(), j.field.substr(dot == std::string::npos ? 0 : dot + 1)))
                        << name << ": " << j.field;
                    continue;
                }
                ASSERT_TRUE(sets.count(j.table)) << name << ": " << j.table;
                EXPECT_TRUE(rl_has(own, j.field)) << name << ": " << j.field;
                EXPECT_TRUE(rl_has(sets.at(j.table)(), j.key)) << name << ": " << j.key;
            }
            for (const TemplateColumn& c : t.columns) {
                const auto dot = c.field.find('.');
                // Columns follow the same split, so a column may come from a joined table and is
                // looked up in that table's structure.
                const std::string table = dot == std::string::npos ? t.name : c.field.substr(0, dot);
                const std::string field = dot == std::string::npos ? c.field : c.field.substr(dot + 1);
                ASSERT_TRUE(sets.count(table)) << name << ": " << table;
                EXPECT_TRUE(rl_has(sets.at(table)(), field)) << name << ": " << table << "." << field;
            }
        }
        ++checked;
    }
    // The lower bound catches a folder or name filter that matches too little, which would
    // otherwise pass silently.
    EXPECT_GE(checked, 40);
}

}  // namespace
