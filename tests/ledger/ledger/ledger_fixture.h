#pragma once

// A small set of journals written into the demo data set for the ledger: three
// accounts (a plain base-currency one, one with sub ledgers 11 and 12, one booked on
// centre 3), year openings in two divisions, journals of the last book year, before
// and inside March 2024, a deleted journal whose line was left, another user's
// journal and a foreign-currency line.

#include <gtest/gtest.h>

#include "app/dataset/dataset_fixture.h"
#include "app/opendataset.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "db/upgrade/dbfolderhold.h"
#include "util/workstation.h"
#include "ledger/ledger/ledger_compute.h"


inline rt::Decimal D(double v) { return rt::Decimal::from_double(v); }

struct Ln {
    double account;
    bool debit;
    double nilai;
    double sub = 0, centre = 0;
    double nilai3 = -1;  // -1: as nilai
    double currency = 1;
};

inline constexpr double kA = 9001;  // plain base-currency account
inline constexpr double kB = 9002;  // with sub ledgers 11 and 12
inline constexpr double kC = 9003;  // another account booked on centre 3

class LedgerBooksTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        DBKONTROGET().ALISTDIVISI = {{"Pusat", 1}, {"Cabang", 2}};
        LEDGERSETSYSTEMJOURNALS({});
        opening(kA, 1, 0, 1000);
        opening(kA, 2, 0, 500);
        opening(kB, 1, 11, 100);
        opening(kB, 1, 12, 40);
        journal(Date::fromYmd(2023, 12, 20), "J0", 1, 1, {{kA, true, 777}});  // last book year
        journal(Date::fromYmd(2024, 2, 5), "J2", 1, 1, {{kA, true, 200}, {kB, true, 5, 11}, {kC, true, 9, 0, 3}});
        journal(Date::fromYmd(2024, 2, 6), "J3", 1, 1, {{kA, false, 50}});
        journal(Date::fromYmd(2024, 2, 15), "J3B", 1, 1, {{kB, false, 3, 12}});
        journal(Date::fromYmd(2024, 3, 1), "J3C", 1, 1, {{kB, true, 2, 12}});
        journal(Date::fromYmd(2024, 3, 2), "J4", 1, 1, {{kA, true, 100, 0, 3}});
        journal(Date::fromYmd(2024, 3, 3), "J5", 2, 1, {{kA, false, 30}});
        journal(Date::fromYmd(2024, 3, 4), "J8", 1, 1, {{kA, true, 5000}}, true);  // header deleted, line left
        journal(Date::fromYmd(2024, 3, 5), "J6", 1, 2, {{kA, true, 10}});           // another user's
        journal(Date::fromYmd(2024, 3, 7), "J6C", 1, 1, {{kC, false, 4, 0, 3}});
        journal(Date::fromYmd(2024, 3, 10), "J7B", 1, 1, {{kB, true, 7, 11}});
        journal(Date::fromYmd(2024, 3, 20), "J9", 1, 1, {{kA, true, 10, 0, 0, 150, 2}});  // foreign currency
        journal(Date::fromYmd(2024, 4, 2), "J10", 1, 1, {{kA, true, 999}});
    }
    void TearDown() override {
        LEDGERSETSYSTEMJOURNALS({});
        DataSetTest::TearDown();
    }

    void opening(double account, double division, double sub, double amount) {
        WorkArea& a = kvset::need("G_PERSAL");
        a.append();
        a.fieldPut("PERKIR_ID", account);
        a.fieldPut("DIVISI_ID", division);
        a.fieldPut("SUBLED_ID", sub);
        a.fieldPut("SAL_AWAL", amount);
        a.fieldPut("SAL_AWAL_3", amount);
        a.commit();
        a.unlockAll();
    }
    // A journal as the save stores it: header and lines marked valid, the lines
    // carrying the header's date and number.
    void journal(const Date& d, const std::string& no, double division, double user, const std::vector<Ln>& lines,
                 bool headerDeleted = false) {
        const double id = ++lastId_;
        WorkArea& h = kvset::need("G_JURNAL");
        h.append();
        h.fieldPut("ID", id);
        h.fieldPut("DIVISI_ID", division);
        h.fieldPut("NO", no);
        h.fieldPut("TANGGAL", d);
        h.fieldPut("CATATAN", std::string("Catatan ") + no);
        h.fieldPut("INPUT_OLEH", user);
        h.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
        if (headerDeleted) h.fieldPut("TGL_HAPUS", d);
        h.commit();
        h.unlockAll();
        WorkArea& l = kvset::need("G_JURNEX");
        for (const Ln& x : lines) {
            l.append();
            l.fieldPut("JURNAL_ID", id);
            l.fieldPut("PERKIR_ID", x.account);
            l.fieldPut("SUBLED_ID", x.sub);
            l.fieldPut("PCOCTR_ID", x.centre);
            l.fieldPut("MAUANG_ID", x.currency);
            l.fieldPut("DEBET", x.debit);
            l.fieldPut("NILAI", x.nilai);
            l.fieldPut("NILAI_3", x.nilai3 < 0 ? x.nilai : x.nilai3);
            l.fieldPut("JURN_NO", no);
            l.fieldPut("JURN_TGL", d);
            l.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
            l.commit();
            l.unlockAll();
        }
    }
    static LEDGERQUERY query(double account, int fromDay = 1, int toDay = 31) {
        LEDGERQUERY q;
        q.from = Date::fromYmd(2024, 3, fromDay);
        q.to = Date::fromYmd(2024, 3, toDay);
        q.account = static_cast<uint32_t>(account);
        q.bookStart = Date::fromYmd(2024, 1, 1);
        q.monthFirst = Date::fromYmd(2024, 3, 1);
        q.monthLast = Date::fromYmd(2024, 3, 31);
        q.lookupNames = false;
        q.profitCostCentres = true;
        return q;
    }
    static std::string numbers(const LEDGERRESULT& r) {
        std::string s;
        for (const auto& row : r.rows) s += (s.empty() ? "" : ",") + row.no;
        return s;
    }
    // The rules every complete result keeps: the totals are the rows' sums (account
    // currency for a base-currency account: the base amounts), the first row is the
    // opening plus its amount, each row the one before plus its amount, the last row
    // the closing balance.
    static void invariants(const LEDGERRESULT& r, bool baseAccount) {
        rt::Decimal d, c, d3, c3, s = r.opening, s3 = r.opening3;
        for (const auto& row : r.rows) {
            d += baseAccount ? row.debet3 : row.debet;
            c += baseAccount ? row.kredit3 : row.kredit;
            d3 += row.debet3;
            c3 += row.kredit3;
            s += baseAccount ? row.debet3 - row.kredit3 : row.debet - row.kredit;
            s3 += row.debet3 - row.kredit3;
            EXPECT_EQ(row.saldo, s) << row.no;
            EXPECT_EQ(row.saldo3, s3) << row.no;
        }
        EXPECT_EQ(r.totalDebit, d);
        EXPECT_EQ(r.totalCredit, c);
        EXPECT_EQ(r.totalDebit3, d3);
        EXPECT_EQ(r.totalCredit3, c3);
        if (!r.rows.empty()) {
            EXPECT_EQ(r.rows.back().saldo, r.closing());
            EXPECT_EQ(r.rows.back().saldo3, r.closing3());
        }
    }
    double lastId_ = 900000;
};
