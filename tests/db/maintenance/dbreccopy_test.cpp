/*
 * Copies fields of the current SRC row into the current TGT row and checks the pairing, the
 * refusals and the remembered row position. Both tables stay open in the global work areas, where
 * the copier and the position keeper find them by alias. Moving src_ before a copy thus decides
 * which row is taken.
 */
#include <gtest/gtest.h>

#include "db/maintenance/dbreccopy.h"
#include "maint_fixture.h"

using namespace mainttest;

namespace {

class RecCopyTest : public MaintTest {
protected:
    void SetUp() override {
        MaintTest::SetUp();
        // ONLYSRC has no partner in the target, NAMA_ENG and TGL none in the source, and the
        // shared fields stand in another order, so pairing by position would show.
        DbfTable::create(nat("SRC.DBF"), {{"KODE", 'C', 5, 0}, {"NAMA", 'C', 20, 0}, {"NILAI", 'N', 10, 2},
                                          {"ONLYSRC", 'C', 3, 0}});
        DbfTable::create(nat("TGT.DBF"), {{"NAMA_ENG", 'C', 20, 0}, {"NAMA", 'C', 20, 0}, {"KODE", 'C', 5, 0},
                                          {"NILAI", 'N', 10, 2}, {"TGL", 'D', 8, 0}});
        src_ = &WorkAreas::global().open(nat("SRC.DBF"), "SRC", {OpenMode::Exclusive, false});
        for (int i = 1; i <= 3; ++i) {
            src_->append();
            src_->putString(1, "K" + std::to_string(i));
            src_->putString(2, "Nama " + std::to_string(i));
            src_->putNumber(3, i * 10.25);
        }
        src_->commit();
        tgt_ = &WorkAreas::global().open(nat("TGT.DBF"), "TGT", {OpenMode::Exclusive, false});
        // DOCOPY writes into the current row, so the target needs one, here blank.
        tgt_->append();
    }
    std::string tgt(const char* f) { return tgt_->getString(tgt_->fieldPos(f)); }
    WorkArea* src_ = nullptr;
    WorkArea* tgt_ = nullptr;
};

TEST_F(RecCopyTest, AutomaticMapPairsSharedFieldsInSourceOrder) {
    DBRECCOPY c("TGT", "SRC");
    EXPECT_EQ(c.FIELDS(), (std::vector<DBFIELDPAIR>{{"KODE", "KODE"}, {"NAMA", "NAMA"}, {"NILAI", "NILAI"}}));
    src_->goTo(2);
    c.DOCOPY();
    EXPECT_EQ(tgt("KODE"), "K2   ");
    EXPECT_EQ(tgt("NAMA").substr(0, 6), "Nama 2");
    EXPECT_DOUBLE_EQ(tgt_->getNumber(tgt_->fieldPos("NILAI")), 20.5);
}

TEST_F(RecCopyTest, ExclusionAndExtraPairs) {
    DBRECCOPY c("TGT", "SRC", std::vector<std::string>{"NAMA"}, {{"NAMA", "NAMA_ENG"}});
    // Extra pairs follow the automatic ones, and the exclusion does not touch them: NAMA is barred
    // from the automatic map and still copied to NAMA_ENG.
    EXPECT_EQ(c.FIELDS(), (std::vector<DBFIELDPAIR>{{"KODE", "KODE"}, {"NILAI", "NILAI"}, {"NAMA", "NAMA_ENG"}}));
    src_->goTo(3);
    c.DOCOPY();
    EXPECT_EQ(tgt("NAMA_ENG").substr(0, 6), "Nama 3");
    EXPECT_EQ(tgt("NAMA"), std::string(20, ' '));
    // The exclusion list compares exactly: a lower-case entry excludes nothing.
    EXPECT_EQ(DBRECCOPY("TGT", "SRC", std::vector<std::string>{"nama"}).FIELDS().size(), 3u);
}

TEST_F(RecCopyTest, NoAutomaticMapCopiesNothing) {
    DBRECCOPY c("TGT", "SRC", std::nullopt, {}, false);
    EXPECT_TRUE(c.FIELDS().empty());
    src_->goTo(1);
    c.DOCOPY();
    EXPECT_EQ(tgt("KODE"), "     ");
}

TEST_F(RecCopyTest, FieldNamesAreResolvedNeverEvaluated) {
    // A name that would be code if it were evaluated is just a missing field.
    DBRECCOPY c("TGT", "SRC", std::nullopt, {{"KODE", "NAMA:=KODE"}}, false);
    src_->goTo(1);
    EXPECT_THROW(c.DOCOPY(), DbfError);
    EXPECT_EQ(tgt("NAMA"), std::string(20, ' '));
    // A value the target field cannot take is refused too.
    DBRECCOPY bad("TGT", "SRC", std::nullopt, {{"KODE", "TGL"}}, false);
    EXPECT_THROW(bad.DOCOPY(), DbfError);
}

TEST_F(RecCopyTest, RecordPositionRememberedAndRestored) {
    src_->goTo(2);
    RECORDTABLE pos("SRC");
    EXPECT_EQ(pos.RECORDNUMBER(), 2u);
    EXPECT_FALSE(pos.ISEOF());
    src_->goTo(3);
    // Goes back to the row that was current when the object was made.
    pos.VALIDATERECORD();
    EXPECT_EQ(src_->recno(), 2u);

    // With true the object moves the area itself to the end of file, away from row 2.
    RECORDTABLE failed("SRC", true);
    EXPECT_TRUE(failed.ISEOF());
    EXPECT_TRUE(src_->eof());
    EXPECT_EQ(failed.RECORDNUMBER(), 4u);  // the phantom record after the last

    RECORDTABLE none("NOTOPEN");
    EXPECT_EQ(none.RECORDNUMBER(), 0u);
    src_->goTo(1);
    // With no such area the object holds 0 and restoring does nothing, so SRC stays on row 1.
    none.VALIDATERECORD();
    EXPECT_EQ(src_->recno(), 1u);
}

}  // namespace
