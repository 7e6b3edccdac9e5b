#pragma once

// The demo data set opened as a workstation does, with the budget and month-end
// inventory tables open under the windows' aliases, and readers of their records.

#include <map>
#include <utility>

#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "../journal/journal_fixture.h"
#include "ledger/ledger/budget_entry.h"
#include "ledger/ledger/perinv_entry.h"
#include "platform/tables/workarea.h"

class BalancesTest : public JournalTest {
protected:
    void openMarch(int activeMonth = 3) {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = static_cast<uint16_t>(activeMonth);
        k.WAKTIFTAHUN = 2024;
        k.LPROTECT = false;
        useractive_set(1);
        ASSERT_TRUE(VOOPEN2("G_BUDGET.DU2", "O_BUDGET", {}, kvset::tables_folder(), true, false));
        ASSERT_TRUE(VOOPEN2("G_PERINV.DU2", "O_PERINV", {}, kvset::tables_folder(), true, false));
    }
    // Live records of a table by account and division, in record order.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> recordsByKey(const std::string& alias) {
        std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> m;
        WorkArea& a = kvset::need(alias);
        a.flush();
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            if (a.deleted() || kvset::num(a, "PERKIR_ID") == 0) continue;
            m[{static_cast<uint32_t>(kvset::num(a, "PERKIR_ID")), static_cast<uint32_t>(kvset::num(a, "DIVISI_ID"))}]
                .push_back(r);
        }
        return m;
    }
    rt::Decimal monthOf(const std::string& alias, uint32_t recno, const std::string& field) {
        WorkArea& a = kvset::need(alias);
        a.goTo(recno);
        return kvset::dec(a, field);
    }
    static rt::Decimal d(const char* text) { return *rt::Decimal::parse(text); }
};
