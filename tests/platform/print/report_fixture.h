#pragma once

// Small report folders made by the tests: DBF tables with a few records, some
// of them deleted.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/decimal.h"
#include "platform/runtime/value.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"

namespace printfix {

// A temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvprint-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One record: its values in field order (nil leaves a field blank) and whether
// it is flagged deleted.
struct Row {
    std::vector<Value> values;
    bool deleted = false;
};

// Creates a table with its records (a text given to a numeric field is its
// exact decimal text).
inline void make_table(const std::string& path, const std::vector<FieldSpec>& structure,
                       const std::vector<Row>& rows) {
    DbfTable::create(path, structure);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "FIXTURE");
    for (const Row& r : rows) {
        wa.append();
        for (size_t k = 0; k < r.values.size(); ++k) {
            const Value& v = r.values[k];
            const int pos = int(k) + 1;
            if (v.is_text() && wa.field(pos).type == 'N') wa.putDecimal(pos, *rt::Decimal::parse(v.text()));
            else if (v.is_text()) wa.putString(pos, v.text());
            else if (v.is_number()) wa.putNumber(pos, v.number());
            else if (v.is_date()) wa.putDate(pos, v.date());
            else if (v.is_logical()) wa.putLogical(pos, v.logical());
        }
        if (r.deleted) wa.deleteRecord();
    }
    wa.commit();
}

// The head table of a report folder with the company's name.
inline void make_head(const std::string& folder, const std::string& company) {
    make_table(folder + "/GLKONTRO.DBF", {{"KONTRO", 'N', 1, 0}, {"NAMA", 'C', 60, 0}},
               {Row{{Value(1), Value(company)}}});
}

}  // namespace printfix
