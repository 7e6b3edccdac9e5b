#pragma once

// The account-code field's test fixture: a small chart (headers, several groups and
// types, base and foreign currencies, multi-currency, inventory, protected and profit
// accounts), a dialog with the field and its two companions, a user list, and a grid
// row that records what the field hands it.

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/settings/settings_fixture.h"

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/account_rules.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/appkeys.h"
#include "util/registry.h"


class WINKODETEST : public _DIALOGWINDOW, public PerkirFieldOwner {
    KV_WINDOW_CLASS(WINKODETEST)
public:
    WINKODETEST() : _DIALOGWINDOW(nullptr, "WinKodeTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(420, 120));
        field = new _SLEKODEPERENTRY(this, 101, QRect(10, 10, 90, 24));
        mu = new _SINGLELINEEDIT(this, 102, QRect(110, 10, 60, 24));
        nama = new _SINGLELINEEDIT(this, 103, QRect(180, 10, 220, 24));
        other = new _SINGLELINEEDIT(this, 104, QRect(10, 50, 90, 24));
    }
    void ASSIGNPERKIRAAN(int controlId) override { hooks.push_back(controlId); }
    _SLEKODEPERENTRY* field = nullptr;
    _SINGLELINEEDIT* mu = nullptr;
    _SINGLELINEEDIT* nama = nullptr;
    _SINGLELINEEDIT* other = nullptr;
    std::vector<int> hooks;
};

// A grid row as the journal-line grid keeps it, with the order of the assigns.
class FakeGrid : public CodeEntryGrid, public ComboEditHost {
public:
    void PERKIRID(uint32_t id) override { calls.push_back("PERKIRID " + std::to_string(id)); }
    void PERKIRMUID(uint32_t id) override { calls.push_back("PERKIRMUID " + std::to_string(id)); }
    void PERKIRMULTICURRENCY(bool on) override { calls.push_back(std::string("PERKIRMULTICURRENCY ") + (on ? "T" : "F")); }
    void PERKIRHASSUBLEDGER(bool on) override { calls.push_back(std::string("PERKIRHASSUBLEDGER ") + (on ? "T" : "F")); }
    void PERKIRALLOWPCOCTR(bool on) override { calls.push_back(std::string("PERKIRALLOWPCOCTR ") + (on ? "T" : "F")); }
    bool HASCOLUMN(const std::string& c) const override { return c != "PERKIR_MU" || hasMu; }
    void COLUMNVALUE(const std::string& c, const std::string& v) override { calls.push_back(c + "=" + v); }
    void EDITCLOSE() override {}
    void EDITCANCEL() override {}
    void SKIPTONEXTCELL() override {}
    void REDRAWCURRENT() override {}
    bool AUTOEDITSENSITIVE() const override { return false; }
    bool hasMu = true;
    std::vector<std::string> calls;
};

inline std::vector<long long> g_user_accounts;
inline const std::vector<long long>& test_user_accounts() { return g_user_accounts; }

class KodeEntryTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(reg_.isValid());
        winreg::set_store_file(reg_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        LANGUAGESET(2);
        DBKONTRO& k = settings();
        k.DWPERLABAJALAN = 30;
        k.DWPERLABASBLM = 31;
        k.LPERSBULANAN = true;
        WorkArea& mu = table(INITDB_MAUANG());
        add(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}});
        add(mu, {{"ID", 2.0}, {"KODE", std::string("USD")}, {"MU_KALI", true}});
        add(mu, {{"ID", 3.0}, {"KODE", std::string("EUR")}, {"MU_KALI", true}});
        WorkArea& per = table(INITDB_PERKIR());
        auto acct = [&](double id, const char* kode, const char* nama, const char* eng, double cur, double gol,
                        bool header = false, bool multi = false, bool subled = false, double linked = 0) {
            add(per, {{"ID", id}, {"KODE", std::string(kode)}, {"NAMA", std::string(nama)},
                      {"NAMA_ENG", std::string(eng)}, {"MAUANG_ID", cur}, {"GOLONGAN", gol}, {"HEADER", header},
                      {"MULTI_CUR", multi}, {"SUBLED", subled}, {"PERKIR_1", linked}});
        };
        acct(10, "10000", "Aktiva", "Assets", 1, 0, true);
        acct(11, "11100", "Kas", "Cash", 1, 4, false, true);
        acct(12, "11200", "Bank USD", "Bank USD", 2, 5);
        acct(13, "11300", "Persediaan", "Inventory", 1, 1, false, false, false, 20);
        acct(14, "11400", "Bank EUR", "Bank EUR", 3, 5, false, true);
        acct(15, "41000", "Penjualan", "Sales", 1, 0, false, false, true);
        acct(20, "51100", "HPP", "Cost of goods", 1, 0);
        acct(30, "32000", "Laba Berjalan", "Current Profit", 1, 0);
        acct(31, "31000", "Laba Ditahan", "Retained", 1, 0);
        ASSERT_TRUE(PERKIR_CEK());
        PERKIRUSERLISTSOURCE(&test_user_accounts);
        g_user_accounts.clear();
        dlg = make_window<WINKODETEST>();
        dlg->SHOW();
    }
    void TearDown() override {
        dlg.reset();
        PERKIRUSERLISTSOURCE(nullptr);
        _SLEKODEPERENTRY::set_pick_list(nullptr);
        registry_objects_destroy();
        winreg::set_store_file("");
        SettingsTest::TearDown();
    }
    _SLEKODEPERENTRY& f() { return *dlg->field; }
    void companions() {
        f().SLEMU = dlg->mu;
        f().SLENAMA = dlg->nama;
    }

    QTemporaryDir reg_;
    std::unique_ptr<WINKODETEST> dlg;
};
