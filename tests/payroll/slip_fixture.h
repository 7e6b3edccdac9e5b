#pragma once

// The slip tables made from their definitions in a temporary tables folder, the active
// period March 2024, surcharges of 20 % (PPh 21) and 100 % (PPh 23), and a helper to
// add slips row by row.

#include "db/settings/settings_fixture.h"

#include <memory>

#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "gui/grid/bdbserver.h"
#include "util/msgbox_recorder.h"

class SlipTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        dbaccess::set_retry_pause([](uint32_t) {});
        DBKONTRO& k = settings(3, 2024);
        k.FPPH21NONNPWP = 20;
        k.FPPH23NONNPWP = 100;
        USERRIGHTSSET(std::string(28, '1') + "00");
    }
    void TearDown() override {
        dbaccess::set_retry_pause({});
        SettingsTest::TearDown();
    }
    static Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }
    static std::string nn(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

    // A slip: number, date, name, NPWP and rows {row, base, rate}.
    struct SlipRow {
        int row;
        double base;
        double rate;
    };
    uint32_t slip(WorkArea& a, const std::string& no, Date day, const std::string& name, const std::string& npwp,
                  std::initializer_list<SlipRow> rows, Row extra = {}) {
        Row r = {{"NO", no}, {"TANGGAL", day}, {"NAMA", name}, {"NPWP", npwp}, {"DIVISI_ID", 0.0}};
        for (const SlipRow& s : rows) {
            r["HASIL_" + nn(s.row)] = s.base;
            r["TARIF_" + nn(s.row)] = s.rate;
        }
        for (auto& [k, v] : extra) r[k] = v;
        add(a, r);
        a.unlockAll();
        return a.recno();
    }
    std::string path(const char* alias) const { return folder() + "/" + std::string(alias) + ".DU2"; }
    // The table's own server (as the shell makes it) after the test's work area is closed.
    std::unique_ptr<_BDBSERVER> server(const char* alias) {
        WorkAreas::global().close(alias);
        return std::make_unique<_BDBSERVER>(path(alias), true, false, alias);
    }
};
