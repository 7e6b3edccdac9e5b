// The report run of a year over grown books (the demo data set with 1,000 accounts and
// 100,000 journal lines, notes on every row): every data set it writes to the report
// folder, its indexes and the held notes' files, byte for byte as the run wrote them
// before its speed work (grownbooks::reportDigests leaves out the bytes that change
// from run to run whatever the books say).
//
// When a change to the program is meant to change these files (the demo data set, a
// report's fields), KV_PRINT_DIGESTS=1 prints the table below anew.

#include <QDir>

#include <cstdlib>
#include <iostream>

#include "app/dataset/dataset_fixture.h"
#include "app/opendataset.h"
#include "common/grown_books.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/period/report_run.h"
#include "reports/report_run_writers.h"
#include "util/globals.h"

namespace {

class ReportRunBooksTest : public DataSetTest {};

TEST_F(ReportRunBooksTest, AYearOfAHundredThousandLinesWritesTheDataSetsOfBefore)
{
    const std::string tables = nativeDb();
    grownbooks::Books books;
    grownbooks::addAccounts(books, tables);
    grownbooks::addJournals(books, tables, 100000);
    ASSERT_TRUE(DBBUILDINDEXES(tables, 1));
    ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << testing::PrintToString(boxTexts());
    grownbooks::takeTheYear();
    period::REPORTWRITERSINSTALL(REPORTRUN_WRITERS());
    QDir().mkpath(dir.filePath("Rep_01"));
    period::ReportRun run(0, windows_path(dir.filePath("Rep_01").toStdString()) + "\\");
    run.input.option = period::PeriodOption::ToMonth;
    run.input.month2 = 12;
    run.input.year2 = 2024;
    run.fillSteps();
    run.run();
    WorkAreas::global().closeAll();
    period::REPORTWRITERSINSTALL(nullptr);
    ASSERT_TRUE(run.LCONTINUEPROCESS) << testing::PrintToString(boxTexts());

    const std::map<std::string, std::string> got = grownbooks::reportDigests(dir.filePath("Rep_01"));
    if (std::getenv("KV_PRINT_DIGESTS"))
        for (const auto& [f, d] : got) std::cout << "        {\"" << f << "\", \"" << d << "\"},\n";
    const std::map<std::string, std::string> before = {
        {"GLAKTRIN.CDX", "da0232790b52e4d6d1d3a8fab090ddfd"},
        {"GLAKTRIN.DBF", "1e1ae2a8d33278f26b5bbdba910ef950"},
        {"GLAKTTTP.CDX", "b48d8cdf61406d2d9decefae4eacf449"},
        {"GLAKTTTP.DBF", "f461b35f94d050eda5e234f732eee741"},
        {"GLARSKAS.CDX", "5aa748288a89a8c056d8879927491a5f"},
        {"GLARSKAS.DBF", "b0ff2045239f837f447537cbe3b5e094"},
        {"GLBUDGET.CDX", "e81c935269c60299911e461dd3d45821"},
        {"GLBUDGET.DBF", "d3f759705872f8620b7e4bc04dfdb6ad"},
        {"GLDIVISI.CDX", "53d7b65f81edee8ba012ee7f94cc215e"},
        {"GLDIVISI.DBF", "d9120e99abdc7f73e3904c916253c09f"},
        {"GLGRPPE2.CDX", "274ed87c9d899d7248990d66340efd09"},
        {"GLGRPPE2.DBF", "393243067bf18d12330771c20954b272"},
        {"GLGRPPE3.CDX", "0a20dc2575e3b3e560df5bdec88a96a3"},
        {"GLGRPPE3.DBF", "e0345e57a41387cbb063d96c96bc48b0"},
        {"GLGRPPE4.CDX", "3898e15d25aadd6f1f0b5cf0757d5546"},
        {"GLGRPPE4.DBF", "386e3be4ad17f8192978af23a3179f23"},
        {"GLGRPPE5.CDX", "3898e15d25aadd6f1f0b5cf0757d5546"},
        {"GLGRPPE5.DBF", "386e3be4ad17f8192978af23a3179f23"},
        {"GLGRPPER.CDX", "3c44297eec6acb46531300ae86745841"},
        {"GLGRPPER.DBF", "f0ab1fd3c0d7132eae482ef46ea52a57"},
        {"GLJURNAL.CDX", "cc4e790766aaa3a9c8aef46f8111d832"},
        {"GLJURNAL.DBF", "7b1700ad84d2652e49669af7cf347f28"},
        {"GLJURNAL.HLD", "60f2033ba4c959f7009bb9047b1b1fed"},
        {"GLJURNEX.CDX", "3651944e2d2a1a9c089de09612463c9d"},
        {"GLJURNEX.DBF", "68b5f3f758259c4b12a35563be294c9a"},
        {"GLJURNEX.HLD", "b4450658c043b49358fc2e23f670d8a9"},
        {"GLKONTRO.CDX", "b53e0965e0ffb8518378539c928b9f88"},
        {"GLKONTRO.DBF", "817fe3ab23017a126129c5429e4f0993"},
        {"GLKURSMA.CDX", "598cc62ee2c9cff9631d32d8e168a02e"},
        {"GLKURSMA.DBF", "00d0431d26b6cce6a3290e6fb41d49cb"},
        {"GLMAUANG.CDX", "4b3168594efd5b74c8b34f5e28f48098"},
        {"GLMAUANG.DBF", "6099dda8d46439d89f34a7bffc991c02"},
        {"GLPCOCTR.CDX", "308218c0fbbce7d2274fc8754abba4f5"},
        {"GLPCOCTR.DBF", "16b8cb2e67534f617ec71d7ed41d1147"},
        {"GLPERKIR.CDX", "a9f97f9b704b178cef14a68e14eb5d28"},
        {"GLPERKIR.DBF", "d0bfd2330a94fe75763cf635edd29b17"},
        {"GLPERSAL.CDX", "3890aed3bac9723d90e0af5d8fe76c3f"},
        {"GLPERSAL.DBF", "2d9c2b7a2b8fff718fee543b7a1d84b3"},
        {"GLSUBLED.CDX", "1df2428edb0044c4a8ff155a3dcd8c0d"},
        {"GLSUBLED.DBF", "ba50b06ca9feb31dfb7fc9537143f7a2"},
    };
    EXPECT_EQ(got, before);
}

}  // namespace
