#pragma once

// Report data sets written into a temporary report folder from fixture tables, and
// read back field by field: structure, tags and rows as the stored text.

#include "ledger/accounts/chart_fixture.h"

#include <sstream>

#include "db/maintenance/dbprogress.h"
#include "platform/tables/cdx_index.h"
#include "reports/repdb_writers.h"
#include "util/paths.h"

struct RepField {
    std::string name;
    char type;
    int len;
    int dec;
    bool operator==(const RepField&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const RepField& f)
{
    return os << f.name << " " << f.type << " " << f.len << "," << f.dec;
}

// A table read back: its fields, tags and rows (field -> stored text, trimmed).
struct RepTable {
    std::vector<RepField> fields;
    std::vector<std::string> tags;
    std::vector<std::map<std::string, std::string>> rows;
    const std::map<std::string, std::string>& row(size_t i) const { return rows.at(i); }
};

// "ID N 3 0, NAMA C 80 0" -> fields
inline std::vector<RepField> rep_fields(const std::string& layout)
{
    std::vector<RepField> out;
    std::stringstream ss(layout);
    std::string item;
    while (std::getline(ss, item, ',')) {
        std::stringstream is(item);
        RepField f;
        std::string type;
        is >> f.name >> type >> f.len >> f.dec;
        f.type = type[0];
        out.push_back(f);
    }
    return out;
}

class RepDbTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        REPDBPOLL::set_interval_ms(0);
        report_ = folder() + "/Rep_DB";
        std::filesystem::create_directories(report_);
        repFolder_ = windows_path(report_) + "\\";
    }
    void TearDown() override {
        REPDBPOLL::set_interval_ms(50);
        ChartTest::TearDown();
    }
    // The report folder in the system's form, with its backslash.
    const std::string& rep() const { return repFolder_; }
    std::string repFile(const std::string& name) const { return report_ + "/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(repFile(name)); }

    std::vector<std::string> boxTexts() const {
        std::vector<std::string> t;
        for (const auto& b : boxes_.boxes) t.push_back(b.text);
        return t;
    }

    // Reads a report table (closed by its writer, or closed here first).
    RepTable read(const std::string& base) {
        if (ISOPENED(base)) VOCLOSEAREA(base);
        if (base == "GLKONTRO" && ISOPENED("KONTRO")) VOCLOSEAREA("KONTRO");
        RepTable t;
        WorkAreas own;
        const std::string path = repFile(base + ".DBF");
        WorkArea& wa = own.open(path, "RB", {OpenMode::Shared, true});
        for (int i = 1; i <= wa.fieldCount(); ++i) {
            const DbfField& f = wa.field(i);
            t.fields.push_back({f.name, f.type, f.length, f.decimals});
        }
        const std::string cdx = repFile(base + ".CDX");
        if (std::filesystem::exists(cdx)) {
            auto idx = CdxIndex::of(wa.table());
            if (idx.empty()) idx.push_back(CdxIndex::attach(wa.table(), cdx));
            t.tags = idx.front()->tagNames();
        }
        for (uint32_t r = 1; r <= wa.lastRec(); ++r) {
            wa.goTo(r);
            std::map<std::string, std::string> row;
            for (int i = 1; i <= wa.fieldCount(); ++i)
                row[wa.field(i).name] = rt::alltrim(std::string(wa.rawField(i)));
            t.rows.push_back(std::move(row));
        }
        return t;
    }

    // Structures and tags compared in one go.
    void expectStructure(const std::string& base, const std::string& layout, std::vector<std::string> tags) {
        SCOPED_TRACE(base);
        const RepTable t = read(base);
        EXPECT_EQ(t.fields, rep_fields(layout));
        EXPECT_EQ(t.tags, tags);
    }

    std::string report_;
    std::string repFolder_;
    REPDBFLAGOWNER owner_;
};

// A progress object that records the texts and may cancel at a given count.
struct RepProgress : REPDBPROGRESS {
    std::vector<std::string> texts;
    REPDBFLAGOWNER* owner = nullptr;
    size_t cancelAt = 0;
    void FIELDPUT(const std::string& field, const std::string& text) override {
        EXPECT_EQ(field, "PROSES");
        texts.push_back(text);
        if (owner && cancelAt && texts.size() == cancelAt) owner->flag = false;
    }
};
