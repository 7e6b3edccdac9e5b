#pragma once

// Report-set tests of the payroll: the employee tables, a report folder, array servers
// standing in for the pay servers (only the fields a writer reads) and a reader of
// the written data sets.

#include "kv_test_paths.h"
#include "employee_fixture.h"

#include <filesystem>

#include "platform/grid/arrayserver.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "reports/repdb_common.h"
#include "util/paths.h"

class RepPayTest : public EmployeeTest {
protected:
    void SetUp() override {
        EmployeeTest::SetUp();
        REPDBPOLL::set_interval_ms(0);
        report_ = folder() + "/Rep_03";
        std::filesystem::create_directories(report_);
        rep_ = windows_path(report_) + "\\";
    }
    void TearDown() override {
        REPDBPOLL::set_interval_ms(50);
        EmployeeTest::TearDown();
    }

    using Rec = std::map<std::string, std::string>;
    // The rows of a data set in file order, each field's raw text trimmed.
    std::vector<Rec> rows(const std::string& base) {
        std::vector<Rec> out;
        WorkAreas own;
        WorkArea& wa = own.open(report_ + "/" + base + ".DBF", "RP", {OpenMode::Shared, true});
        for (uint32_t r = 1; r <= wa.lastRec(); ++r) {
            wa.goTo(r);
            Rec row;
            for (int i = 1; i <= wa.fieldCount(); ++i) row[wa.field(i).name] = rt::alltrim(std::string(wa.rawField(i)));
            out.push_back(std::move(row));
        }
        return out;
    }
    // "NAME T len dec" per field of a data set.
    std::vector<std::string> fields(const std::string& base) {
        std::vector<std::string> out;
        WorkAreas own;
        WorkArea& wa = own.open(report_ + "/" + base + ".DBF", "RP", {OpenMode::Shared, true});
        for (int i = 1; i <= wa.fieldCount(); ++i) {
            const DbfField& f = wa.field(i);
            out.push_back(f.name + " " + std::string(1, f.type) + " " + std::to_string(f.length) + " " +
                          std::to_string(f.decimals));
        }
        return out;
    }

    // An array server with these fields (numbers N 15, T... dates, L... logicals by
    // the prefix "D:" / "L:" / "C:").
    static std::unique_ptr<BARRAYSERVER> server(const std::vector<std::string>& names) {
        std::vector<grid::FieldInfo> f;
        for (const std::string& n : names) {
            if (n.rfind("D:", 0) == 0) f.push_back({n.substr(2), 'D', 8, 0});
            else if (n.rfind("L:", 0) == 0) f.push_back({n.substr(2), 'L', 1, 0});
            else if (n.rfind("C:", 0) == 0) f.push_back({n.substr(2), 'C', 100, 0});
            else f.push_back({n, 'N', 15, 0});
        }
        return std::make_unique<BARRAYSERVER>(std::move(f));
    }
    static void put(BARRAYSERVER& s, const std::map<std::string, grid::Value>& values) {
        s.APPEND();
        for (const auto& [k, v] : values) {
            const int pos = s.FIELDPOS(k);
            ASSERT_GT(pos, 0) << k;
            s.FIELDPUT(pos, v);
        }
    }
    static grid::Value n(int64_t v) { return rt::Decimal(v); }

    // Prints every shipped layout whose name begins with `prefix` over the data sets of
    // `folder` (native) through the print layer into a PDF; the text of every page, one
    // layout after the other. Counts the layouts printed in `printed`.
    QString printShipped(const std::string& prefix, const std::string& folder, int* printed = nullptr) {
        QString text;
        int count = 0;
        const std::filesystem::path shipped(KV_SOURCE_DIR "/resources/DU2Rep");
        for (const auto& e : std::filesystem::directory_iterator(shipped)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0 || e.path().extension() != ".rpt") continue;
            print::ReportSource source;
            source.def = print::read_template(e.path().string());
            source.folder = folder;
            auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
            print::ReportLayout layout(data, print::PageSetup::of(source.def));
            EXPECT_GE(layout.page_count(), 1) << name;
            const std::string pdf = folder + "/" + std::to_string(++count) + ".pdf";
            print::write_pdf(layout, QString::fromStdString(pdf), QString::fromStdString(name));
            EXPECT_GT(std::filesystem::file_size(pdf), 500u) << name;
            std::filesystem::remove(pdf);
            for (int page = 0; page < layout.page_count(); ++page) text += layout.page_text(page) + QStringLiteral("\n");
        }
        if (printed) *printed = count;
        return text;
    }

    std::string report_, rep_;
    REPDBFLAGOWNER owner_;
};

// An owner that cancels once it has been asked `limit` times.
struct RepCancelAfter : REPDBOWNER {
    explicit RepCancelAfter(int limit_) : limit(limit_) {}
    int limit;
    mutable int asked = 0;
    bool LCONTINUEPROCESS() const override { return ++asked <= limit; }
};
