// Table sets of a data set (with the login lock on the user's row), record
// descriptions and user names.
#include "access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/tablesets.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "util/paths.h"

namespace {

// Each entry is column name, type, width and decimals. WORKSTAT and KUNCI_OLEH are where the login
// lock leaves its trace, and the column order matters too: ID has to stay first, because the index
// conditions of UserNamesTest test FIELDGET(1).
const std::vector<FieldSpec> kSecuri = {{"ID", 'N', 3, 0},     {"USER", 'C', 10, 0}, {"PEMILIK", 'C', 30, 0},
                                        {"WORKSTAT", 'C', 30, 0}, {"TGL_HAPUS", 'D', 8, 0}, {"HAPUS_OLEH", 'N', 3, 0},
                                        {"KUNCI_OLEH", 'N', 3, 0}, {"TGL_KUNCI", 'D', 8, 0}, {"JAM_KUNCI", 'C', 8, 0}};

// Puts a one-column table on disk for each alias the sets open, and a G_SECURI with three users.
// Nothing is left open, so every test starts with an empty list of work areas.
class TableSetsTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        for (const std::string& a : DBSHAREDALIASES()) create(a + ".DU2", {{"ID", 'N', 3, 0}});
        for (const char* a : {"G_KONTRO", "G_DIVISI", "G_SAVKON", "G_PPHTER"}) create(std::string(a) + ".DU2", {{"ID", 'N', 3, 0}});
        create("G_SECURI.DU2", kSecuri);
        ASSERT_TRUE(VOOPEN("G_SECURI.DU2", "SETUP", {}, folder_, true));
        // IDs deliberately differ from record numbers: 2, 7 and 5 sit in records 1, 2 and 3. A
        // lookup that confused the two would name the wrong user, as ID 2 is ANI while record 2 is
        // BUDI.
        const std::tuple<double, const char*, const char*> users[] = {{2, "ANI", "Ani Lestari"}, {7, "BUDI", "Budi Santoso"}, {5, "CICI", "Cici"}};
        for (auto [id, user, owner] : users) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", id);
            VOFIELDPUT("USER", std::string(user));
            VOFIELDPUT("PEMILIK", std::string(owner));
        }
        // The rows have to be on disk and the SETUP alias gone before a test runs, since
        // SharedSetOpensUnderItsAliasesOnceAndCloses compares the whole alias list.
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOCLOSEAREA("SETUP"));
    }
    // Another workstation's attempt to lock a user's row.
    bool lockableElsewhere(uint32_t recno) {
        // A second handle on the same file, outside the work areas, stands in for the other
        // workstation. It is local, so a lock it gains has to go with it at return; DBSECURIOPEN
        // takes the same row right after such a probe.
        auto t = DbfTable::open(nativeFile("G_SECURI.DU2"));
        return t->lockRecord(recno);
    }
};

TEST_F(TableSetsTest, SharedSetOpensUnderItsAliasesOnceAndCloses) {
    ASSERT_TRUE(DBSHAREDOPEN(nullptr, true));
    ASSERT_TRUE(DBSHAREDOPEN(nullptr, true));  // close-then-open: each alias once
    EXPECT_EQ(WorkAreas::global().aliases(), DBSHAREDALIASES());
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->table().shared());
    ASSERT_TRUE(DBSHAREDCLOSE(nullptr));
    EXPECT_TRUE(WorkAreas::global().aliases().empty());
    ASSERT_TRUE(DBSHAREDOPEN(nullptr, false));
    // False as the second argument asks for exclusive tables, where true above gave shared ones.
    EXPECT_FALSE(WorkAreas::global().find("G_TABLID")->table().shared());
}

TEST_F(TableSetsTest, MissingTableEndsTheProgramAfterItsMessage) {
    // One missing member is enough to fail the whole set, whatever its place in the list.
    std::filesystem::remove(nativeFile("G_POTP04.DU2"));
    EXPECT_THROW(DBSHAREDOPEN(nullptr, true), ProgramEnd);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // rfind with position 0 giving 0 is a "starts with" test, so the message may carry more text
    // after this part.
    EXPECT_EQ(boxes_.boxes[0].text.rfind("Missing file : " + native_path(folder_ + "G_POTP04.DU2") + " !", 0), 0u);
}

TEST_F(TableSetsTest, ControlAndExclusiveSets) {
    ASSERT_TRUE(DBKONTROOPEN(true));
    EXPECT_TRUE(ISOPENED("G_KONTRO"));
    EXPECT_TRUE(ISOPENED("G_DIVISI"));
    ASSERT_TRUE(VOCLOSEAREA("G_KONTRO"));
    EXPECT_TRUE(DBKONTROCLOSE());  // a missing alias counts as closed: G_DIVISI goes too
    EXPECT_FALSE(ISOPENED("G_DIVISI"));
    ASSERT_TRUE(DBSAVKONOPEN());
    ASSERT_TRUE(DBPPHTEROPEN());
    // These two openers take no shared flag: their tables come up exclusive.
    EXPECT_FALSE(WorkAreas::global().find("G_SAVKON")->table().shared());
    EXPECT_FALSE(WorkAreas::global().find("G_PPHTER")->table().shared());
    EXPECT_TRUE(CLOSEALLDB());
    EXPECT_TRUE(WorkAreas::global().aliases().empty());
}

TEST_F(TableSetsTest, LoginLockHoldsForTheSession) {
    ASSERT_TRUE(DBSECURIOPEN(true));  // nobody logged in yet: no lock
    EXPECT_TRUE(lockableElsewhere(2));
    // User 7 is BUDI, whose row is record 2, so the next open must lock record 2 and leave record
    // 1 free.
    useractive_set(7);
    // Opening again while the table is already open is allowed, and it is this second open that
    // takes the lock, now that a user is known.
    ASSERT_TRUE(DBSECURIOPEN(true));
    EXPECT_FALSE(lockableElsewhere(2));  // BUDI's row
    EXPECT_TRUE(lockableElsewhere(1));
    dbaccess::FreshRecord r(*WorkAreas::global().find("G_SECURI"), 2);
    // WORKSTAT is 30 characters wide, so only as many characters as the computer name has are
    // compared and trailing blanks do not matter.
    EXPECT_EQ(r.text("WORKSTAT").substr(0, VOGETCOMPUTERNAME().size()), VOGETCOMPUTERNAME());
    EXPECT_EQ(r.number("KUNCI_OLEH"), 7.0);
    // other tables come and go; the login lock stays
    ASSERT_TRUE(DBKONTROOPEN(true));
    ASSERT_TRUE(DBKONTROCLOSE());
    EXPECT_FALSE(lockableElsewhere(2));
    // The lock lives as long as the table is open; closing it is what frees the row.
    ASSERT_TRUE(DBSECURICLOSE());
    EXPECT_TRUE(lockableElsewhere(2));
}

TEST_F(TableSetsTest, ExclusiveUsersOpenLocksAndWritesNothing) {
    useractive_set(7);
    ASSERT_TRUE(DBSECURIOPEN(false));
    EXPECT_FALSE(WorkAreas::global().find("G_SECURI")->table().shared());
    // SetUp never fills KUNCI_OLEH, so an untouched row reads as 0. A lock written for user 7
    // would show 7 here.
    EXPECT_EQ(dbaccess::FreshRecord(*WorkAreas::global().find("G_SECURI"), 2).number("KUNCI_OLEH"), 0.0);
}

TEST_F(TableSetsTest, RecordDescriptions) {
    create("G_PERKIR.DU2", {{"ID", 'N', 6, 0}, {"NAMA", 'C', 20, 0}, {"NAMA_ENG", 'C', 20, 0}});
    ASSERT_TRUE(VOOPEN("G_PERKIR.DU2", "G_PERKIR", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    VOFIELDPUT("ID", 12.0);
    VOFIELDPUT("NAMA", std::string("Kas"));
    VOFIELDPUT("NAMA_ENG", std::string("Cash"));
    // Language 2 takes the English wording and NAMA_ENG, language 1 the Indonesian wording and
    // NAMA.
    LANGUAGESET(2);
    EXPECT_EQ(VODBDESC("G_PERKIR", 2), "Chart Of Account: ID# 12, Name: Cash");
    // A number without a description gives this marker text, the same in both languages, instead
    // of an error.
    EXPECT_EQ(VODBDESC("G_PERKIR", 9), "VODBDescription->Empty, Alias ID: 9");
    LANGUAGESET(1);
    EXPECT_EQ(VODBDESC("G_PERKIR", 2), "Perkiraan: ID# 12, Nama: Kas");
    EXPECT_EQ(VODBDESC("G_PERKIR", 9), "VODBDescription->Empty, Alias ID: 9");
    // The same alias with 5 instead of 2 gives another text, without ID and name: the number picks
    // the form of the description.
    EXPECT_EQ(VODBDESC("G_PERKIR", 5), "Budget");
}

// Adds the ID and USER orders and sets the alias under which the name lookups find the table. The
// table itself stays closed, so tests can also check the answers given without it.
class UserNamesTest : public TableSetsTest {
protected:
    void SetUp() override {
        TableSetsTest::SetUp();
        // Each order is tag, key expression and condition. FIELDGET(1) is the ID column, so a row
        // whose ID is 0 would have no key in either order.
        make_index(nativeFile("G_SECURI.DU2"), {{"ID", "ID", "!Empty(FIELDGET(1))"}, {"USER", "USER", "!Empty(FIELDGET(1))"}});
        ALIASSECURISET("G_SECURI");
    }
};

TEST_F(UserNamesTest, NamesOfIds) {
    // -1 is answered without the table, which is still closed at this point.
    EXPECT_EQ(GETUSEREX(-1, "USER", true), "System");
    EXPECT_EQ(GETUSEREX(7, "USER", true), "User ID: 7");  // table not open
    ASSERT_TRUE(DBSECURIOPEN(true));
    // CICI's row is soft-deleted and flagged: still named
    ASSERT_TRUE(VOGOTO(3, false));
    // The table is open shared, so the row is locked before the delete mark is written to it.
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    ASSERT_TRUE(VODELETEMARK());
    ASSERT_TRUE(VOCOMMITDB());
    // Order USER at record 1 is the position the lookups must give back. They search by ID, so
    // they cannot avoid leaving it for a moment.
    VOSETORDER("USER");
    ASSERT_TRUE(VOGOTO(1, false));
    struct Case {
        double id;
        const char* which;
        bool flag;
        const char* name;
    };
    // ID 9 is in no row, and the flag then chooses between "###" and "...". ID 2 exists, but
    // "OTHER" is no column that can be returned, so the error text comes back as the name.
    const Case cases[] = {{7, "USER", true, "BUDI"},
                          {7, "PEMILIK", true, "Budi Santoso"},
                          {5, "USER", true, "CICI"},
                          {9, "USER", true, "###"},
                          {9, "USER", false, "..."},
                          {2, "OTHER", true, "### Error the value of the variable 'symRetType' in Get_Securi() FUNCTION ###"}};
    for (const Case& c : cases) EXPECT_EQ(GETUSEREX(c.id, c.which, c.flag), c.name) << c.id;
    EXPECT_EQ(VOORDERNAME(), "USER");  // the table is where it was
    EXPECT_EQ(CURRENTAREA()->recno(), 1u);
    EXPECT_EQ(GETUSER("", "7", "USER", true), "BUDI");
    // Given an alias, GETUSER reads the ID from the named column of that table's current row:
    // record 2 holds 7, hence BUDI. In the call above the text "7" was the ID itself.
    ASSERT_TRUE(VOGOTO(2, false));
    EXPECT_EQ(GETUSER("G_SECURI", "ID", "USER", true), "BUDI");
    useractive_set(2);
    EXPECT_EQ(GETUSERACTIVE(), "ANI");
}

TEST_F(UserNamesTest, PickListRows) {
    ASSERT_TRUE(DBSECURIOPEN(true));
    ASSERT_TRUE(VOGOTO(3, false));
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    ASSERT_TRUE(VODELETEMARK());
    ASSERT_TRUE(VOCOMMITDB());
    using Rows = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(LIST_USER(true, false, true),
              (Rows{{"System", -1}, {"---", 0}, {"ANI       ", 2}, {"BUDI      ", 7}}));
    // Rows follow the ID: 2, 5, 7 puts CICI from record 3 before BUDI from record 2. With these
    // flags the soft-deleted CICI is listed, which the call above leaves out. Names keep their
    // padding to the ten characters of USER.
    EXPECT_EQ(LIST_USER(false, true, false), (Rows{{"###", 0}, {"ANI       ", 2}, {"CICI      ", 5}, {"BUDI      ", 7}}));
    ASSERT_TRUE(DBSECURICLOSE());
    // A closed table is no error here: the list shrinks to its placeholder row with ID 0.
    EXPECT_EQ(LIST_USER(false, false, false), (Rows{{"###", 0}}));
}

}  // namespace
