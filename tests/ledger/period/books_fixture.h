/*
 * Builds the three tables in a fresh folder for each test and fills them with rows that a
 * TrialBalance can be checked against. SetUp creates and opens the tables, so opening and journal
 * can append only after it has run. A journal's header and lines are tied by the ID that journal
 * hands out. Each row is flushed as it is written, and commitAll commits the three tables
 * together.
 */
#pragma once

// Small books of the journal tables' own structure in a temporary folder: headers,
// lines and opening rows written through the table engine.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/access/dbcommon.h"
#include "db/schema/initdb_tables.h"
#include "ledger/period/trial_balance.h"
#include "platform/tables/workarea.h"

using period::TbLine;
using period::TrialBalance;
using rt::Decimal;

// Turns a table's structure into the engine's field list, in the same order; of the type text only
// the first character is taken.
inline std::vector<FieldSpec> books_fields(const TABLESTRUCTARRAY& s) {
    std::vector<FieldSpec> out;
    for (const FIELDDESC& f : s) out.push_back({f.name, f.type[0], f.len, f.dec});
    return out;
}

// The text must parse as a number, because the result is dereferenced without a check.
inline Decimal dec(const char* text) { return *Decimal::parse(text); }

class BooksTest : public ::testing::Test {
protected:
    // Declared before areas, so that it is destroyed after it: the work areas go first, then the
    // folder under them.
    QTemporaryDir dir;
    WorkAreas areas;
    // These three point at work areas held by areas and stay null until SetUp has opened the
    // tables.
    WorkArea* head = nullptr;
    WorkArea* line = nullptr;
    WorkArea* open = nullptr;
    double nextId = 1;

    std::string folder() const { return dir.path().toStdString() + "/"; }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const std::string d = dir.path().toStdString() + "/";
        DbfTable::create(d + "G_JURNAL.DBF", books_fields(INITDB_JURNAL().TABLESTRUCT()));
        DbfTable::create(d + "G_JURNEX.DBF", books_fields(INITDB_JURNEX().TABLESTRUCT()));
        DbfTable::create(d + "G_PERSAL.DBF", books_fields(INITDB_PERSAL().TABLESTRUCT()));
        OpenOptions ex{OpenMode::Exclusive, false};
        head = &areas.open(d + "G_JURNAL.DBF", "G_JURNAL", ex);
        line = &areas.open(d + "G_JURNEX.DBF", "G_JURNEX", ex);
        open = &areas.open(d + "G_PERSAL.DBF", "G_PERSAL", ex);
    }

    void opening(double account, double division, double subledger, const char* amount, const char* amount3) {
        open->append();
        open->fieldPut("PERKIR_ID", FieldValue(account));
        open->fieldPut("DIVISI_ID", FieldValue(division));
        open->fieldPut("SUBLED_ID", FieldValue(subledger));
        // Both amounts must be given here; unlike a journal line, the second has no fallback to
        // the first.
        open->putDecimal(open->fieldPos("SAL_AWAL"), dec(amount));
        open->putDecimal(open->fieldPos("SAL_AWAL_3"), dec(amount3));
        open->flush();
    }

    struct L {
        double account;
        bool debit;
        const char* amount;
        const char* amount3 = nullptr;  // same as amount when null
        double subledger = 0;
        double pcoctr = 0;
    };
    // A journal with its header; returns its ID.
    double journal(const Date& date, double division, const std::vector<L>& lines) {
        const double id = nextId++;
        head->append();
        head->fieldPut("ID", FieldValue(id));
        head->fieldPut("DIVISI_ID", FieldValue(division));
        head->fieldPut("TANGGAL", FieldValue(date));
        // The cast to int gives "JV1"; to_string on the double itself would give "JV1.000000".
        head->fieldPut("NO", FieldValue("JV" + std::to_string(int(id))));
        head->fieldPut("CATATAN", FieldValue("Catatan jurnal " + std::to_string(int(id))));
        head->fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
        head->flush();
        for (const L& l : lines) {
            line->append();
            line->fieldPut("JURNAL_ID", FieldValue(id));
            line->fieldPut("PERKIR_ID", FieldValue(l.account));
            line->fieldPut("SUBLED_ID", FieldValue(l.subledger));
            line->fieldPut("PCOCTR_ID", FieldValue(l.pcoctr));
            line->fieldPut("MAUANG_ID", FieldValue(1.0));
            line->fieldPut("CATATAN", FieldValue("Baris " + std::to_string(int(id))));
            line->fieldPut("DEBET", FieldValue(l.debit));
            line->putDecimal(line->fieldPos("NILAI"), dec(l.amount));
            // A line {5, true, "120"} stores 120 in both NILAI and NILAI_3.
            line->putDecimal(line->fieldPos("NILAI_3"), dec(l.amount3 ? l.amount3 : l.amount));
            line->fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            line->flush();
        }
        return id;
    }

    // Bookkeeping from 1 January 2024, period March 2024.
    TrialBalance march(int baseDecimals = 2) {
        return TrialBalance(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31),
                            baseDecimals);
    }

    void commitAll() {
        head->commit();
        line->commit();
        open->commit();
    }

    static const period::TbRow& row(const TrialBalance& tb, uint32_t a, int32_t d, uint32_t s) {
        const long at = tb.find(a, d, s);
        EXPECT_GE(at, 0) << a << "/" << d << "/" << s;
        // A missing key has already failed the test above; falling back to row 0 lets it run on,
        // provided tb has at least one row.
        return tb.rows()[size_t(at < 0 ? 0 : at)];
    }
};

