#pragma once

// The employee tables made from their definitions in a temporary tables folder
// (G_KARYAW with the pay tables and the ID counter), the active period March 2024,
// and helpers to add employees with scrambled amounts.

#include "db/settings/settings_fixture.h"

#include <memory>

#include "shell/scrambler.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "payroll/bdbkaryaw.h"
#include "payroll/money_codec.h"
#include "platform/runtime/text_case.h"

class EmployeeTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        dbaccess::set_retry_pause([](uint32_t) {});
        users_install_scrambler();
        useractive_set(1);
        settings(3, 2024);
        table(INITDB_TABLID());
        table(INITDB_KARYAW());
        table(INITDB_KARINF());
        table(INITDB_GAJIAN());
        userLevel(0);
    }
    void TearDown() override {
        dbaccess::set_retry_pause({});
        SettingsTest::TearDown();
    }

    static Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }
    std::string karyawPath() const { return folder() + "/G_KARYAW.DU2"; }
    WorkArea& area(const char* alias) { return kvset::need(alias); }

    // The logged-in user's level (positions 29 and 30 of the rights string).
    void userLevel(int level) {
        std::string rights(28, '1');
        rights += (level < 10 ? "0" : "") + std::to_string(level);
        USERRIGHTSSET(rights);
    }

    // An employee row; amounts in the codec's order (GAJI_POKOK given, the rest empty).
    uint32_t employee(double id, const std::string& nik, Row extra = {}, int64_t gaji = 1000000) {
        WorkArea& a = area("G_KARYAW");
        Row r = {{"ID", id},          {"NIK", nik},         {"NAMA", "Nama " + nik},
                 {"DIVISI_ID", 0.0},  {"USERLEVEL", 0.0},   {"TGL_MASUK", ymd(2020, 1, 6)},
                 {"INPUT", std::string("202001")}};
        for (auto& [k, v] : extra) r[k] = v;
        a.append();
        for (const auto& [name, value] : r) a.fieldPut(name, value);
        payroll::money_put(a, "GAJI_POKOK", gaji);
        a.commit();
        a.unlockAll();
        return a.recno();
    }

    std::unique_ptr<BDBKARYAW> server(bool filtered = true) {
        auto s = std::make_unique<BDBKARYAW>(karyawPath(), true, false);
        s->SETORDERNAME("NIK");
        s->SETFILTER(filtered);
        s->GOTOP();
        return s;
    }

    // The employee numbers the server lists, in its rows' order.
    static std::vector<std::string> listed(BDBKARYAW& s) {
        std::vector<std::string> out;
        const int pos = s.FIELDPOS("NIK");
        for (uint32_t row = 1; row <= s.ROWCOUNT(); ++row)
            out.push_back(rt::alltrim(grid::str(s.RECVALUE(s.ROWRECNO(row), pos))));
        return out;
    }
};
