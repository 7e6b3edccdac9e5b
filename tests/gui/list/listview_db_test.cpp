// The list view's table services: the audit values of a row and the record values of
// the chosen rows, with a second workstation deleting a record meanwhile.
#include <QApplication>
#include <QTreeView>

#include "db/access/access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/child_process.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "gui/list/listview.h"
#include "gui/list/listview_db.h"

namespace {

// A small user table. The fixture fills ID and USER for one user, number 3 named ANI; other user
// numbers are therefore unknown to the lookups.
const std::vector<FieldSpec> kSecuri = {{"ID", 'N', 3, 0}, {"USER", 'C', 10, 0}, {"PEMILIK", 'C', 30, 0}};

// Sets up a user table, a data table with three records, and a list view whose rows mirror them.
// Row i has RECNO i and KARYAW_ID 100 + i, so a result shows whether it came from the record
// number or from the key column.
class ListViewDbTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_KARINF.DU2", audited({{"KARYAW_ID", 'N', 8, 0}}));
        create("G_SECURI.DU2", kSecuri);
        // The appends and field puts name no table; they work on the current work area, here the
        // one opened last. The user record is therefore finished and unlocked before G_KARINF is
        // opened.
        ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "G_SECURI", {}, folder_, true));
        ASSERT_TRUE(VOAPPEND(nullptr, false, true));
        VOFIELDPUT("ID", 3.0);
        VOFIELDPUT("USER", std::string("ANI"));
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKDB());
        ALIASSECURISET("G_SECURI");
        ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder_, true));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(VOAPPEND(nullptr, false, true));
            VOFIELDPUT("KARYAW_ID", 100.0 + i);
        }
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKDB());
        lv = std::make_unique<_LISTVIEW>(nullptr, 1, QRect(0, 0, 200, 200));
        lv->NEWLVCOLUMN("KARYAW_ID", "ID", 8, 3);
        lv->ADDLVRECNOCOLUMN();
        for (int i = 1; i <= 3; ++i) {
            LISTVIEWITEM it;
            it.SETVALUE("KARYAW_ID", 100 + i);
            it.SETVALUE("RECNO", i);
            lv->ADDITEM(it);
        }
    }
    void TearDown() override {
        // The list view is destroyed while the fixture's tables and folder are still in place; the
        // base class clears up after it.
        lv.reset();
        AccessTest::TearDown();
    }
    std::unique_ptr<_LISTVIEW> lv;
};

std::vector<double> numbers(const std::vector<Value>& v) {
    std::vector<double> out;
    for (const auto& x : v) out.push_back(x.number());
    return out;
}

TEST_F(ListViewDbTest, AuditValuesDefaultWithoutAnAlias) {
    LISTVIEWITEM it;
    // Without an alias there is no record to read, yet the item still gets its 25 audit values, so
    // columns can rely on them: 0 for numbers, one blank for texts and an empty date.
    EXPECT_TRUE(LVI_FILLDBSECURE(it, "", true));
    EXPECT_EQ(it.values.size(), 25u);
    EXPECT_EQ(it.GETVALUE("IMPORTID"), Value(0));
    EXPECT_EQ(it.GETVALUE("CETAK_OLEH2"), Value(" "));
    EXPECT_EQ(it.GETVALUE("TGL_HAPUS"), Value(Date()));
    EXPECT_EQ(it.GETVALUE("EXPORTJAM"), Value(" "));
}

TEST_F(ListViewDbTest, AuditValuesFromTheRecordWithUserNames) {
    ASSERT_TRUE(VOGOTO(2, false));
    // The table is shared, so the record is locked before its fields are written, and committed
    // before the lock is given up.
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    VOFIELDPUT("INPUT_OLEH", 9.0);  // no such user
    VOFIELDPUT("UBAH_OLEH", 8.0);   // no such user either
    VOFIELDPUT("HAPUS_OLEH", -1.0);
    VOFIELDPUT("KUNCI_OLEH", 3.0);
    VOFIELDPUT("TGL_INPUT", Date::fromYmd(2024, 5, 6));
    VOFIELDPUT("JAM_INPUT", std::string("08:30:00"));
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());
    LISTVIEWITEM it;
    // With names asked for, the user number is looked up in G_SECURI. The unknown 9 becomes "###"
    // as the entering user, the unknown 8 becomes "..." as the changing user, and -1 stands for
    // "System".
    LVI_FILLDBSECURE(it, "G_KARINF", true);
    EXPECT_EQ(it.GETVALUE("INPUT_OLEH"), Value("###"));
    EXPECT_EQ(it.GETVALUE("UBAH_OLEH"), Value("..."));
    EXPECT_EQ(it.GETVALUE("HAPUS_OLEH"), Value("System"));
    EXPECT_EQ(it.GETVALUE("TGL_INPUT"), Value(Date::fromYmd(2024, 5, 6)));
    EXPECT_EQ(it.GETVALUE("JAM_INPUT"), Value("08:30:00"));
    EXPECT_EQ(it.GETVALUE("CETAK_OLEH"), Value(" "));  // the table has no print fields
    EXPECT_EQ(it.GETVALUE("IMPORTID"), Value(0));
    LISTVIEWITEM plain;
    // Without names the same number 9 gives "..."; with names but the user table closed it gives
    // "User ID: 9". The table's state is thus part of the result.
    LVI_FILLDBSECURE(plain, "G_KARINF", false);
    EXPECT_EQ(plain.GETVALUE("INPUT_OLEH"), Value("..."));
    WorkAreas::global().close("G_SECURI");
    LISTVIEWITEM closed;
    LVI_FILLDBSECURE(closed, "G_KARINF", true);
    EXPECT_EQ(closed.GETVALUE("INPUT_OLEH"), Value("User ID: 9"));
}

TEST_F(ListViewDbTest, CheckedRowsBeforeSelectedOnesAndTheKeys) {
    // Selected in the order 3, 1 but returned as 1, 3: the answer follows the rows, not the order
    // of the clicks.
    lv->SELECTITEM(3);
    lv->SELECTITEM(1);
    EXPECT_EQ(numbers(RETURNALLSELECTED(*lv)), (std::vector<double>{1, 3}));
    lv->CHECKBOXES(true);
    EXPECT_EQ(numbers(RETURNALLSELECTED(*lv)), (std::vector<double>{1, 3}));  // nothing checked yet
    // State 2 is checked and 1 unchecked. As soon as one row is checked, the checked rows replace
    // the selected ones; with none checked, the selection still counts.
    lv->set_check_state(2, 2);
    EXPECT_EQ(numbers(RETURNALLSELECTED(*lv)), (std::vector<double>{2}));
    ReturnSelectedOptions o;
    o.key = "LISTVIEWITEMINDEX";
    o.checked = false;
    EXPECT_EQ(numbers(RETURNALLSELECTED(*lv, o)), (std::vector<double>{1, 3}));
    o.key = "KARYAW_ID";
    // all takes the rows regardless of selection, and the owner's test then leaves out row 2. The
    // key column supplies the values, hence 101 and 103 instead of row numbers.
    o.all = true;
    o.ownerTest = [](const LISTVIEWITEM& it) { return it.ITEMINDEX != 2; };
    EXPECT_EQ(numbers(RETURNALLSELECTED(*lv, o)), (std::vector<double>{101, 103}));
    lv->set_check_state(2, 1);
    lv->DESELECTALL();
    EXPECT_TRUE(RETURNALLSELECTED(*lv).empty());
}

// The second workstation: deletes record 3 of G_KARINF.
TEST(ListViewChild, DeleteRecordThree) {
    const char* dir = childproc::role("KV_LV_DELETE_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string folder = windows_path(dir) + "\\";
    dbaccess::set_retry_pause([](uint32_t) {});
    ASSERT_TRUE(VOOPEN("G_KARINF.DU2", "G_KARINF", {}, folder, true));
    ASSERT_TRUE(VOGOTO(3, false));
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    ASSERT_TRUE(VODELETEMARK());  // stamped deleted, as the program deletes
    ASSERT_TRUE(VOCOMMITDB());
    ASSERT_TRUE(VOUNLOCKDB());
    WorkAreas::global().closeAll();
}

TEST_F(ListViewDbTest, ARecordDeletedByAnotherWorkstationIsLeftOut) {
    lv->view()->selectAll();
    ReturnSelectedOptions o;
    o.alias = "G_KARINF";
    o.lock = true;
    EXPECT_EQ(numbers(RETURNALLSELECTED(*lv, o)), (std::vector<double>{1, 2, 3}));
    // The rows were locked by the call above. The locks must be given up before the child starts,
    // since it has to lock record 3 itself in order to delete it.
    ASSERT_TRUE(VOUNLOCKDB());

    pid_t child = childproc::spawn("ListViewChild.DeleteRecordThree", {{"KV_LV_DELETE_DIR", native_}});
    ASSERT_GT(child, 0);
    // The child reports through its exit code: 0 means its own assertions held and record 3 is
    // really marked deleted. Otherwise the last check would say nothing about the list.
    ASSERT_EQ(childproc::wait(child), 0);
    o.lock = false;
    // The list view has not been refreshed and still shows three selected rows. Record 3 is
    // missing because the call checks the rows against the table named by the alias, even without
    // locking.
    EXPECT_EQ(numbers(RETURNALLSELECTED(*lv, o)), (std::vector<double>{1, 2}));
}

}  // namespace
