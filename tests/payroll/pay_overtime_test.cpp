#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "payroll/pay_overtime.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"

using namespace payroll;

namespace {

void write_overtime(const std::string& folder, const std::vector<std::pair<double, double>>& rows) {
    const std::string path = folder + "/NOLKFIX.GLS";
    DbfTable::create(path, {{"ID", 'N', 8, 0}, {"NILAI", 'N', 12, 0}});
    WorkAreas own;
    WorkArea& a = own.open(path, "MAKE", {OpenMode::Exclusive, false});
    for (const auto& [id, value] : rows) {
        a.append();
        a.fieldPut("ID", FieldValue(id));
        a.fieldPut("NILAI", FieldValue(value));
        a.commit();
    }
}

}  // namespace

TEST(OvertimeFile, ReadFromTheConfiguredFolderOnlyWithItsUseLogged) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // No folder configured: nothing is read, whatever lies beside the program.
    OvertimeFile none("");
    EXPECT_FALSE(none.EXIST());
    EXPECT_EQ(none.LEMBUR(1), 0);
    EXPECT_FALSE(none.NOTICE());

    OvertimeFile missing(folder);
    EXPECT_EQ(missing.LEMBUR(1), 0);  // no file: 0 without a word
    EXPECT_FALSE(missing.NOTICE());

    write_overtime(folder, {{1, 150000}, {2, 75000}, {1, 999999}, {4, 20000}});
    OvertimeFile f(folder);
    ASSERT_TRUE(f.EXIST());
    EXPECT_EQ(f.LEMBUR(1), 150000);  // the first record of a repeated ID counts
    EXPECT_EQ(f.LEMBUR(2), 75000);
    EXPECT_EQ(f.LEMBUR(3), 0);  // not in the file
    EXPECT_EQ(f.LEMBUR(2), 75000);
    const auto notice = f.NOTICE();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->english.find("for 2 employee(s)"), std::string::npos) << notice->english;
    EXPECT_NE(notice->english.find("more than once (the first record counts): 1."), std::string::npos);
    EXPECT_NE(notice->indonesian.find("untuk 2 karyawan"), std::string::npos);
    f.CLOSE();
    std::ifstream log(folder + "/NOLKFIX.LOG");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_NE(line.find("NOLKFIX.GLS matched=2 duplicates=[1]"), std::string::npos) << line;
    // After CLOSE the file is read again on the next use.
    EXPECT_EQ(f.LEMBUR(4), 20000);
}
