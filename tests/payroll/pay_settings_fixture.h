#pragma once

// Payroll settings as a new data set seeds them (rates of a low-risk company, the
// income-tax law's brackets, TER tables of categories A, B and C), for the rules' tests.

#include "db/schema/seed_pphter.h"
#include "payroll/pph21_rules.h"

inline payroll::PayrollSettings seeded_pay_settings(int month = 3, int year = 2024, bool ter = true) {
    payroll::PayrollSettings s;
    s.jkk = 24;    // 0.24 %
    s.jkm = 30;    // 0.30 %
    s.jht1 = 370;  // 3.7 %
    s.jht2 = 200;  // 2 %
    s.jp1 = 200;
    s.jp2 = 100;
    s.bpjs1 = 400;
    s.bpjs2 = 100;
    s.ptkpTk0 = 4500000;
    s.ptkpTk1 = 4875000;
    s.ptkpTk2 = 5250000;
    s.ptkpTk3 = 5625000;
    s.ptkpK0 = 4875000;
    s.ptkpK1 = 5250000;
    s.ptkpK2 = 5625000;
    s.ptkpK3 = 6000000;
    s.bJabRate = 500;
    s.bJabMax = 500000;
    s.bracketRate = {500, 1500, 2500, 3000, 3500};
    s.bracketBound = {60000000, 250000000, 500000000, 5000000000};
    s.nonNpwp = 2000;
    s.roundPkp = true;
    s.ter = ter;
    s.month = month;
    s.year = year;
    s.jpCapOld = 9559600;
    s.jpCapNew = 10042300;
    s.jpCapFrom = year * 100 + 3;  // the yearly change in March
    s.bpjsCap = 12000000;
    for (const auto& [code, category] : PPHTERCODES())
        for (const auto& b : PPHTERCATEGORY(category))
            s.terTables[static_cast<size_t>(code)].push_back(
                {static_cast<payroll::Money>(b.upper), static_cast<int64_t>(b.rate * 100 + 0.5)});
    return s;
}
