#pragma once

// The chart's tables made from their definitions in a temporary tables folder, shared,
// with a few helpers to add accounts, sub ledgers, balances and journal lines.

#include "db/settings/settings_fixture.h"

#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "db/access/seek.h"
#include "platform/runtime/text_case.h"

class ChartTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        dbaccess::set_retry_pause([](uint32_t) {});
        useractive_set(1);
        DBKONTRO& k = settings();
        k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 1}};
        table(INITDB_TABLID());
        table(INITDB_PERKIR());
        table(INITDB_SUBLED());
        table(INITDB_PERSAL());
        table(INITDB_JURNEX());
        table(INITDB_JURREX());
        table(INITDB_AKTTTP());
        table(INITDB_PERINV());
        table(INITDB_BANREK());
        table(INITDB_BUDGET());
        WorkArea& mu = table(INITDB_MAUANG());
        add(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        add(mu, {{"ID", 2.0}, {"KODE", std::string("USD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        add(mu, {{"ID", 3.0}, {"KODE", std::string("JPY")}, {"MU_KALI", false}, {"DECIMAL", 0.0}});
    }
    void TearDown() override {
        dbaccess::set_retry_pause({});
        SettingsTest::TearDown();
    }

    WorkArea& area(const char* alias) { return kvset::need(alias); }

    // Appends a row and lets its lock go, as a workstation that saved it would.
    static void add(WorkArea& wa, const Row& row) {
        SettingsTest::add(wa, row);
        wa.unlockAll();
    }

    // An account row; returns its record number.
    uint32_t account(double id, const std::string& kode, const std::string& nama, Row extra = {}) {
        WorkArea& a = area("G_PERKIR");
        Row r = {{"ID", id}, {"KODE", kode}, {"NAMA", nama}, {"NAMA_ENG", nama + " EN"}, {"MAUANG_ID", 1.0},
                 {"DEBET", true}};
        for (auto& [k, v] : extra) r[k] = v;
        add(a, r);
        return a.recno();
    }
    uint32_t subledger(double id, double account, const std::string& kode, const std::string& nama) {
        WorkArea& a = area("G_SUBLED");
        add(a, {{"ID", id}, {"PERKIR_ID", account}, {"KODE", kode}, {"NAMA", nama}, {"NAMA_ENG", nama}});
        return a.recno();
    }
    uint32_t balance(double account, double division, double sub, double v, double v3) {
        WorkArea& a = area("G_PERSAL");
        add(a, {{"PERKIR_ID", account}, {"DIVISI_ID", division}, {"SUBLED_ID", sub}, {"SAL_AWAL", v},
                {"SAL_AWAL_3", v3}});
        return a.recno();
    }
    void journalLine(double journal, double account, double sub = 0) {
        add(area("G_JURNEX"), {{"JURNAL_ID", journal}, {"PERKIR_ID", account}, {"SUBLED_ID", sub},
                               {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    }
    // Live rows of a table holding a number in a field (soft-deleted ones left out).
    int liveRows(const char* alias, const char* field, double value) {
        WorkArea& a = area(alias);
        int n = 0;
        a.flush();
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            dbaccess::FreshRecord rec(a, r);
            if (rec.number(field) == value && rec.date("TGL_HAPUS").empty()) ++n;
        }
        return n;
    }
};
