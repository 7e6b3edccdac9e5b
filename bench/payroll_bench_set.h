/*
 * Builds a filled payroll database in a temporary folder and supplies the settings to calculate
 * with. Constructing the set points the process-wide registry store and database folder at that
 * folder, then creates, indexes and opens three tables, and last fills them through the global
 * work areas. The settings are a separate value that does not depend on the set. Check the ok flag
 * before using the tables, and keep the set alive while they are in use, because its folder is
 * deleted with it.
 */
#pragma once

// The payroll benchmarks' data set: employees with the eleven earlier months stored and
// every fourth with a holiday allowance in April, written once through the table engine
// into a folder on /dev/shm when there is one (the writing is not measured).

#include <QDir>
#include <QTemporaryDir>

#include "shell/scrambler.h"
#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "db/schema/seed_pphter.h"
#include "db/settings/settings_tables.h"
#include "payroll/basgajian.h"
#include "payroll/money_codec.h"
#include "payroll/pay_tables.h"
#include "platform/tables/cdx_index.h"
#include "util/globals.h"
#include "util/paths.h"
#include "util/registry.h"

// The caller owns the result; PayrollSet keeps it in a unique_ptr. The pattern is used only under
// /dev/shm, otherwise Qt picks its default name and place.
inline QTemporaryDir* pay_dir(const QString& pattern) {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/") + pattern);
    return new QTemporaryDir;
}

inline payroll::PayrollSettings pay_settings() {
    payroll::PayrollSettings s;
    // Rates are in ten-thousandths: fill() stores JKK as salary * 24 / 10000, and its other
    // contributions agree with the rates here, such as 400 for 4 percent.
    s.jkk = 24;
    s.jkm = 30;
    s.jht1 = 370;
    s.jht2 = 200;
    s.jp1 = 200;
    s.jp2 = 100;
    s.bpjs1 = 400;
    s.bpjs2 = 100;
    s.ptkpTk0 = 4500000;
    s.ptkpTk1 = s.ptkpK0 = 4875000;
    s.ptkpTk2 = s.ptkpK1 = 5250000;
    s.ptkpTk3 = s.ptkpK2 = 5625000;
    s.ptkpK3 = 6000000;
    s.bJabRate = 500;
    s.bJabMax = 500000;
    s.bracketRate = {500, 1500, 2500, 3000, 3500};
    // Four bounds for five rates, so the last rate has no bound of its own.
    s.bracketBound = {60000000, 250000000, 500000000, 5000000000};
    s.nonNpwp = 2000;
    s.roundPkp = true;
    s.ter = true;
    s.month = 12;
    s.year = 2024;
    s.jpCapOld = 9559600;
    s.jpCapNew = 10042300;
    s.jpCapFrom = 202403;
    s.bpjsCap = 12000000;
    // Each code indexes its own table, whose rows keep the category's order. Percent rates become
    // ten-thousandths, and the added 0.5 rounds instead of truncating: 2.3 * 100 falls just under
    // 230 in a double and would otherwise become 229.
    for (const auto& [code, category] : PPHTERCODES())
        for (const auto& b : PPHTERCATEGORY(category))
            s.terTables[static_cast<size_t>(code)].push_back(
                {static_cast<payroll::Money>(b.upper), static_cast<int64_t>(b.rate * 100 + 0.5)});
    return s;
}

struct PayrollSet {
    int employees;
    std::unique_ptr<QTemporaryDir> dir;
    std::string folder;
    // Stays false when a table cannot be made, since the constructor then returns before fill().
    bool ok = false;
    // `pattern` names the temporary folder ("kvpay-XXXXXX").
    PayrollSet(int count, const QString& pattern) : employees(count), dir(pay_dir(pattern)) {
        folder = dir->path().toStdString();
        // Set before registry_objects_create(), so the registry objects are made with the store
        // already in the temporary folder.
        winreg::set_store_file(dir->filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        useractive_set(1);
        DIR_DB_SET(windows_path(folder));
        // Stops at the first failure; fill() dereferences all three areas without a test, so it
        // may run only when every table is open.
        if (!make(INITDB_KARYAW()) || !make(INITDB_GAJIAN()) || !make(INITDB_GAJTHR())) return;
        ok = fill();
    }
    bool make(const INITDBTABLE& def) {
        if (!INITDBCREATE(nullptr, folder + "/", def)) return false;
        const std::string path = folder + "/" + def.FILENAME();
        // A table with no orders defined skips this block and is opened without an index being
        // built.
        if (auto orders = DBINDEX(0).ORDERSOF(def.TABLEALIAS())) {
            std::vector<CdxOrderSpec> orderDefs;
            for (const auto& o : *orders) orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
            // A private set of areas, so the exclusive open ends with this block, before the table
            // is opened again below under its own alias.
            WorkAreas own;
            WorkArea& wa = own.open(path, "BUILD", {OpenMode::Exclusive, false});
            CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), orderDefs);
        }
        return kvset::open(path, def.TABLEALIAS(), true, false) != nullptr;
    }
    bool fill() {
        WorkArea& k = *WorkAreas::global().find("G_KARYAW");
        WorkArea& g = *WorkAreas::global().find("G_GAJIAN");
        WorkArea& t = *WorkAreas::global().find("G_GAJTHR");
        for (int i = 1; i <= employees; ++i) {
            // Salaries run from 4,000,000 (i = 50) to 16,250,000 (i = 49) and repeat every 50
            // employees.
            const int64_t salary = 4000000 + (i % 50) * 250000;
            k.append(false);
            k.fieldPut("ID", FieldValue(double(i)));
            k.fieldPut("NIK", FieldValue("K" + std::to_string(100000 + i)));
            k.fieldPut("NAMA", FieldValue("KARYAWAN " + std::to_string(i)));
            // Years 2015 to 2023 and months 1 to 12, always on day 1, so every date is valid.
            k.fieldPut("TGL_MASUK", FieldValue(Date::fromYmd(2015 + i % 9, 1 + i % 12, 1)));
            k.fieldPut("STS_PAJAK", FieldValue(double(1 + i % 8)));
            k.fieldPut("STS_JPK", FieldValue(1.0));
            // Every third employee has no NPWP, so both cases occur in the data.
            if (i % 3) k.fieldPut("NPWP", FieldValue(std::string("01.234.567.8-901.000")));
            for (const char* f : {"GAJI_POKOK", "BASIC_AST", "BASIC_JPK", "BASIC_BPJ", "BASIC_JP"})
                payroll::money_put(k, f, salary);
            payroll::money_put(k, "TUNJ_01", 300000);
            k.flush();
            // December is left out: it is the month pay_settings() selects.
            for (int m = 1; m <= 11; ++m) {
                g.append(false);
                g.fieldPut("KARYAW_ID", FieldValue(double(i)));
                g.fieldPut("BULAN", FieldValue(double(m)));
                g.fieldPut("STS_PAJAK", FieldValue(double(1 + i % 8)));
                payroll::money_put(g, "GAJI_POKOK", salary);
                payroll::money_put(g, "TUNJ_01", 300000);
                payroll::money_put(g, "TOTAL_TUNJ", 300000);
                // Salaries are multiples of 250,000, so none of these integer divisions loses a
                // remainder. Employee 1, at 4,250,000, gets 10,200 here, 12,750 for JKM and 85,000
                // for PPH_21.
                payroll::money_put(g, "JKK", salary * 24 / 10000);
                payroll::money_put(g, "JKM", salary * 30 / 10000);
                payroll::money_put(g, "JHT_2", salary * 2 / 100);
                payroll::money_put(g, "JP_2", salary / 100);
                payroll::money_put(g, "BPJS_1", salary * 4 / 100);
                payroll::money_put(g, "BPJS_2", salary / 100);
                payroll::money_put(g, "PPH_21", salary / 50);
                g.flush();
            }
            if (i % 4 == 0) {
                t.append(false);
                t.fieldPut("KARYAW_ID", FieldValue(double(i)));
                t.fieldPut("BULAN", FieldValue(4.0));
                payroll::money_put(t, "THR", salary);
                payroll::money_put(t, "PPH_21", salary / 20);
                t.flush();
            }
            // Releases locks in batches so they cannot pile up over a large set; 500 employees
            // already mean 5,500 month rows.
            if (i % 500 == 0) {
                k.unlockAll();
                g.unlockAll();
                t.unlockAll();
            }
        }
        // Also covers the employees after the last full batch, such as the final 200 of 1,200.
        for (WorkArea* a : {&k, &g, &t}) {
            a->commit();
            a->unlockAll();
        }
        return true;
    }
};
