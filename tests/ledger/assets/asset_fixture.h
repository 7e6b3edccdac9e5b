/*
 * Builds the ledger that the asset tests start from, on top of the settings fixture, with an empty
 * asset table for each test. SetUp runs the base first, then sets user and period, currencies,
 * accounts and at last the asset table, since accounts refer to currencies by ID and assets to
 * accounts. Rows come from asset(), which writes straight to the table, while entry() gives the
 * in-memory form that goes through the save. The readers field(), date() and number() move the
 * record pointer of the one shared work area, so code that needs a certain record must go to it
 * again.
 */
#pragma once

// A small fixed-asset data set: currencies IDR (0 decimals) and USD (2), a chart with
// three fixed-asset accounts (two in IDR, one in USD), disposal and proceeds accounts
// in each currency and a third currency's account, and the asset table open under the
// register's alias "O_AKTTTP". Active period March 2024.

#include "db/settings/settings_fixture.h"

#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "ledger/assets/asset_store.h"

class AssetTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // An empty pause makes retries follow at once, so tests of failing locks or go-tos do not
        // wait. TearDown clears the hook again.
        dbaccess::set_retry_pause([](uint32_t) {});
        useractive_set(1);
        settings(3, 2024);
        WorkArea& mu = table(INITDB_MAUANG());
        add(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 0.0}});
        add(mu, {{"ID", 2.0}, {"KODE", std::string("USD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        add(mu, {{"ID", 3.0}, {"KODE", std::string("EUR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        WorkArea& per = table(INITDB_PERKIR());
        // cur is the ID of a currency row above and gol goes to GOLONGAN, where 3 is what the
        // three fixed-asset accounts share. multi and subled are off unless given.
        const auto acct = [&](double id, const char* kode, const char* nama, const char* eng, double cur, double gol,
                              bool multi = false, bool subled = false) {
            add(per, {{"ID", id}, {"KODE", std::string(kode)}, {"NAMA", std::string(nama)},
                      {"NAMA_ENG", std::string(eng)}, {"MAUANG_ID", cur}, {"GOLONGAN", gol}, {"MULTI_CUR", multi},
                      {"SUBLED", subled}});
        };
        acct(kKendaraan, "13100", "Kendaraan", "Vehicles", 1, 3);
        acct(kPeralatan, "13200", "Peralatan", "Equipment", 1, 3, true);
        acct(kMesinUsd, "13300", "Mesin USD", "Machines USD", 2, 3);
        acct(kRugi, "92000", "Rugi Aktiva", "Loss on Assets", 1, 0);
        acct(kRugiUsd, "92100", "Rugi USD", "Loss USD", 2, 0);
        acct(kRugiEur, "92200", "Rugi EUR", "Loss EUR", 3, 0);
        acct(kKas, "11100", "Kas", "Cash", 1, 4);
        acct(kPiutang, "11500", "Piutang", "Receivables", 1, 0, false, true);
        per.unlockAll();
        table(INITDB_AKTTTP());
        // The area opened under G_AKTTTP is closed first, then the same file is opened as
        // O_AKTTTP, the alias the tests hand to the store functions.
        VOCLOSEAREA("G_AKTTTP");
        ASSERT_NE(kvset::open(aktttpPath(), "O_AKTTTP", true, false), nullptr);
    }
    void TearDown() override {
        dbaccess::set_retry_pause({});
        SettingsTest::TearDown();
    }

    // Account IDs are doubles because that is how rows hold numbers; calls that want a record ID
    // cast them to uint32_t.
    static constexpr double kKendaraan = 301, kPeralatan = 302, kMesinUsd = 303, kRugi = 901, kRugiUsd = 902,
                            kRugiEur = 903, kKas = 111, kPiutang = 115;

    static Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }
    std::string aktttpPath() const { return folder() + "/G_AKTTTP.DU2"; }
    WorkArea& assets() { return kvset::need("O_AKTTTP"); }

    // An asset row written directly; returns its record number.
    uint32_t asset(const std::string& kode, double account, Row extra = {}) {
        // No check runs here, so a test can store rows that the save would refuse, such as an
        // asset with account 0.
        WorkArea& a = assets();
        Row r = {{"KODE", kode},          {"NAMA", "Aset " + kode},      {"PERKIR_1", account},
                 {"TGL_BELI", ymd(2023, 7, 10)}, {"NILAI_BELI", 12000000.0}, {"NIL_SUSUT", 100.0},
                 {"USIA_SUSUT", 4.0},     {"INPUT", std::string("202307")}};
        // Values in extra replace the defaults: {"INPUT", "202403"} overrides "202307", which
        // otherwise makes the asset one of an earlier month.
        for (auto& [k, v] : extra) r[k] = v;
        a.append();
        for (const auto& [name, value] : r) a.fieldPut(name, value);
        a.commit();
        // Releases the new row, so that a store function or a second process can lock it.
        a.unlockAll();
        return a.recno();
    }

    // A complete new entry that passes every check.
    static assets::AssetEntry entry(const std::string& kode) {
        assets::AssetEntry e;
        e.kode = kode;
        e.nama = "Mobil " + kode;
        // Lies in the active month, March 2024. The status is left at its default, so none of the
        // disposal checks apply until a test sets one.
        e.tglBeli = ymd(2024, 3, 5);
        e.nilaiBeli = rt::Decimal(150000000);
        return e;
    }

    std::string field(uint32_t recno, const char* name) {
        WorkArea& a = assets();
        a.goTo(recno);
        return kvset::trimmed(a, name);
    }
    Date date(uint32_t recno, const char* name) {
        WorkArea& a = assets();
        a.goTo(recno);
        return kvset::date(a, name);
    }
    double number(uint32_t recno, const char* name) {
        WorkArea& a = assets();
        a.goTo(recno);
        return kvset::num(a, name);
    }
};
