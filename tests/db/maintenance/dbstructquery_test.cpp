#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "db/schema/dbstructquery.h"
#include "maint_fixture.h"
#include "platform/sys/sharelock.h"

using namespace mainttest;

namespace {

using Names = std::vector<std::string>;

std::vector<char> bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StructQueryTest : public MaintTest {
protected:
    void SetUp() override {
        MaintTest::SetUp();
        DbfTable::create(nat("T.DBF"), {{"KODE", 'C', 10, 0}, {"NAMA", 'C', 30, 0}, {"NILAI", 'N', 19, 4},
                                        {"TGL", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"CATATAN", 'C', 1500, 0}});
        WorkAreas::global().open(nat("T.DBF"), "T", {OpenMode::Shared, false});
    }
};

TEST_F(StructQueryTest, AllFieldsLeaveOutIgnoresCase) {
    const TABLESTRUCTARRAY all = VORETALLSTRUCT();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[2], (FIELDDESC{"NILAI", "N", 19, 4}));
    EXPECT_EQ(all[5], (FIELDDESC{"CATATAN", "C", 1500, 0}));  // wide text given whole
    const TABLESTRUCTARRAY less = VORETALLSTRUCT({"nama", "Ok"});
    ASSERT_EQ(less.size(), 4u);
    EXPECT_EQ(less[1].name, "NILAI");
    EXPECT_EQ(less[3].name, "CATATAN");
}

TEST_F(StructQueryTest, ChosenFieldsInListOrderWithNewNames) {
    const TABLESTRUCTARRAY s = VORETSTRUCT(nullptr, Names{"NILAI", "MISSING", "KODE"}, Names{"JUMLAH  ", "X", ""});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (FIELDDESC{"JUMLAH", "N", 19, 4}));
    EXPECT_EQ(s[1], (FIELDDESC{"KODE", "C", 10, 0}));
    // new names of another length are not applied
    EXPECT_EQ(VORETSTRUCT(nullptr, Names{"NILAI"}, Names{"A", "B"}).at(0).name, "NILAI");
    auto one = VORETSTRUCT(nullptr, std::string("tgl"), std::string("TANGGAL"));
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, (FIELDDESC{"TANGGAL", "D", 8, 0}));
    EXPECT_FALSE(VORETSTRUCT(nullptr, std::string("NONE")));
}

TEST_F(StructQueryTest, NewNameLongerThanTenEndsTheProgram) {
    EXPECT_THROW(VORETSTRUCT(nullptr, Names{"KODE"}, Names{"ABCDEFGHIJK"}), ProgramEnd);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_NE(rec_.boxes[0].text.find("[VORetStruct] Fieldname invalid, length more than 10 characters (ABCDEFGHIJK) !"),
              std::string::npos);
}

TEST_F(StructQueryTest, CopyStructureToNewFile) {
    ASSERT_TRUE(VOCOPYSTRUCT2FILE(nullptr, win("COPY.DBF"), {"CATATAN"}));
    auto t = DbfTable::open(nat("COPY.DBF"));
    EXPECT_EQ(t->fieldCount(), 5);
    EXPECT_EQ(t->recordCount(), 0u);
}

TEST_F(StructQueryTest, StampCopiedAndNothingElse) {
    WorkAreas::global().closeAll();
    DbfTable::create(nat("A.DBF"), {{"X", 'C', 5, 0}});
    DbfTable::create(nat("B.DBF"), {{"Y", 'N', 8, 2}});
    DbfTable::writeStamp(nat("A.DBF"), {0xDE, 0xAD, 0xBE, 0xEF});
    DbfTable::writeStamp(nat("B.DBF"), {1, 2, 3, 4});
    const auto before = bytes(nat("B.DBF"));
    ASSERT_TRUE(VOCOPYMARKHEADER(nullptr, win("A.DBF"), win("B.DBF")));
    const auto after = bytes(nat("B.DBF"));
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < after.size(); ++i) {
        if (i >= 24 && i < 28) continue;
        ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
    EXPECT_EQ(DbfTable::readStamp(nat("B.DBF")), (std::array<uint8_t, 4>{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST_F(StructQueryTest, StampFailuresNameTheFileInTheUsersLanguage) {
    WorkAreas::global().closeAll();
    DbfTable::create(nat("A.DBF"), {{"X", 'C', 5, 0}});
    LANGUAGESET(1);
    EXPECT_FALSE(VOCOPYMARKHEADER(nullptr, win("NONE.DBF"), win("A.DBF")));
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text, "Gagal membuka file: " + win("NONE.DBF") + " !");
    // A target another open holds is not written.
    LANGUAGESET(2);
    auto held = DbfTable::open(nat("A.DBF"));
    DbfTable::create(nat("B.DBF"), {{"X", 'C', 5, 0}});
    const auto before = bytes(nat("A.DBF"));
    EXPECT_FALSE(VOCOPYMARKHEADER(nullptr, win("B.DBF"), win("A.DBF")));
    EXPECT_EQ(rec_.boxes.back().text, "Error opening file: " + win("A.DBF") + " !");
    EXPECT_EQ(bytes(nat("A.DBF")), before);
}

}  // namespace
