/*
 * Checks the employee table server, and the save, delete and bulk discount functions built on it,
 * against table files on disk. Rows are added through the fixture, a server is opened over them,
 * and results are read back mainly through a separate work area, so that a value is judged as it
 * was stored and not only as the server shows it. Changing an existing row through the server
 * follows a fixed order: GOTO, RLOCK, the change, then a commit or a save. A competing workstation
 * is played by a second WorkAreas object holding row locks, or by forked processes where the race
 * itself is tested.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "common/child_workstation.h"
#include "employee_fixture.h"
#include "payroll/employee_store.h"

using namespace payroll;

namespace {

// Returns the field text as it stands in the table, without the decoding that FIELDGET does for
// money fields. It moves the record pointer of the area and leaves it on recno.
std::string raw_field(WorkArea& a, uint32_t recno, const char* field) {
    a.goTo(recno);
    return a.getString(a.fieldPos(field));
}

}  // namespace

class EmployeeServerTest : public EmployeeTest {};

TEST_F(EmployeeServerTest, MoneyFieldsByNameAndByPositionInTheFile) {
    const uint32_t rec = employee(1, "K001");
    auto s = server(false);
    ASSERT_TRUE(s->GOTO(rec));
    ASSERT_TRUE(s->table().RLOCK());
    // Seven digits: two blanks in front, ten characters stored.
    ASSERT_TRUE(s->FIELDPUT("gaji_pokok", rt::Decimal(1234567)));
    // The check below reads through another work area, so the change has to be committed first.
    s->COMMIT();
    WorkArea& a = area("G_KARYAW");
    const std::string stored = raw_field(a, rec, "GAJI_POKOK");
    EXPECT_EQ(stored.size(), 10u);
    // Ten stored characters decode to nine, the amount right-aligned in them: 1234567 has seven
    // digits, hence two blanks.
    EXPECT_EQ(PASSDECRYPT(stored), "  1234567");
    EXPECT_EQ(grid::num(s->FIELDGET("GAJI_POKOK")), rt::Decimal(1234567));
    // By its position in the file: position 1 is ID, never a money field.
    const int posTunj = s->FIELDPOS("TUNJ_03");
    ASSERT_TRUE(s->FIELDPUT(posTunj, rt::Decimal(750000)));
    // Position 1 goes through the same FIELDPUT but must be stored as a plain number. It is read
    // back with getNumber and no decoding, and MONEYINDEX answers -1 for it.
    ASSERT_TRUE(s->FIELDPUT(1, rt::Decimal(42)));
    s->COMMIT();
    EXPECT_EQ(GAJIANVALDECRYPT(raw_field(a, rec, "TUNJ_03")), 750000);
    a.goTo(rec);
    EXPECT_EQ(a.getNumber(1), 42);
    EXPECT_EQ(grid::num(s->FIELDGET(posTunj)), rt::Decimal(750000));
    EXPECT_EQ(s->MONEYINDEX(1), -1);
}

// Covers what FIELDGET returns when there is no ordinary amount to decode: a blank field, an
// already scrambled copy, and an amount with a fraction.
TEST_F(EmployeeServerTest, BlankValuesPerFieldAndTheCopiesPassThrough) {
    const uint32_t rec = employee(1, "K001");
    WorkArea& a = area("G_KARYAW");
    a.goTo(rec);
    ASSERT_TRUE(a.lockRecord(rec));
    a.putString(a.fieldPos("GAJI_POKOK"), "");
    // A scrambled text with a given lead is a known string, so the reads and writes below can be
    // compared with it character by character.
    const std::string copy = gajian_encrypt_with_lead(300000, 10, 77);
    a.putString(a.fieldPos("BASIC_ASTP"), copy);
    a.commit();
    a.unlockAll();
    auto s = server(false);
    ASSERT_TRUE(s->GOTO(rec));
    // The type of a blank differs per field: GAJI_POKOK gives an empty string, while BASIC_AST and
    // ASTEK_JPK give the number zero. A caller that expects a number from every money field would
    // stumble over the first.
    EXPECT_EQ(s->FIELDGET("GAJI_POKOK"), grid::Value(std::string()));
    EXPECT_EQ(s->FIELDGET("BASIC_AST"), grid::Value(rt::Decimal(0)));
    EXPECT_EQ(s->FIELDGET("ASTEK_JPK"), grid::Value(rt::Decimal(0)));
    // The copies of period processing are handed out as stored.
    EXPECT_EQ(grid::str(s->FIELDGET("BASIC_ASTP")), copy);
    ASSERT_TRUE(s->table().RLOCK());
    // Pass-through holds for writing too. If FIELDPUT scrambled this text again, the stored field
    // would no longer equal the copy.
    ASSERT_TRUE(s->FIELDPUT("BASIC_JPKP", copy));
    s->COMMIT();
    EXPECT_EQ(raw_field(a, rec, "BASIC_JPKP"), copy);
    // A fraction stored by another writer reads as its whole part.
    WorkArea& own = s->table().AREA();
    // Written into the server's own area, past FIELDPUT, so the server's next read meets a text it
    // would not have produced itself. The fraction is cut and not rounded: 1500.99 gives 1500, not
    // 1501.
    own.putString(own.fieldPos("BASIC_BPJ"), passencrypt_with_lead("  1500.99", 5));
    EXPECT_EQ(grid::num(s->FIELDGET("BASIC_BPJ")), rt::Decimal(1500));
}

TEST_F(EmployeeServerTest, AnAmountTooWideIsRefusedAndTheFieldKept) {
    const uint32_t rec = employee(1, "K001", {}, 2500000);
    auto s = server(false);
    ASSERT_TRUE(s->GOTO(rec));
    ASSERT_TRUE(s->table().RLOCK());
    // 1000000000 has ten digits, one more than the nine characters a ten-character money field
    // decodes to.
    EXPECT_FALSE(s->FIELDPUT("GAJI_POKOK", rt::Decimal(int64_t{1000000000})));
    // The message has to name the field but must not reveal the refused amount.
    EXPECT_NE(s->LASTMONEYERROR(true).find("GAJI_POKOK"), std::string::npos);
    EXPECT_EQ(s->LASTMONEYERROR(true).find("1000000000"), std::string::npos);
    EXPECT_EQ(grid::num(s->FIELDGET("GAJI_POKOK")), rt::Decimal(2500000));
}

TEST_F(EmployeeServerTest, RowFilterByLevelDivisionAndJoiningDate) {
    employee(1, "A1");
    employee(2, "A2", {{"USERLEVEL", 2.0}});
    employee(3, "A3", {{"USERLEVEL", 3.0}});
    employee(4, "B1", {{"DIVISI_ID", 1.0}});
    employee(5, "C1", {{"TGL_MASUK", ymd(2024, 3, 31)}});
    employee(6, "C2", {{"TGL_MASUK", ymd(2024, 4, 1)}});
    employee(7, "C3", {{"TGL_MASUK", Date()}});
    auto s = server();
    // The joining date is compared with the end of the active month: 31 March is listed, 1 April
    // (C2) is not. An empty joining date does not hide an employee.
    EXPECT_EQ(listed(*s), (std::vector<std::string>{"A1", "A2", "A3", "B1", "C1", "C3"}));
    // A user sees rows up to and including the own level, so level 2 keeps A2 and loses A3.
    userLevel(2);
    s->REFRESHROWS();
    EXPECT_EQ(listed(*s), (std::vector<std::string>{"A1", "A2", "B1", "C1", "C3"}));
    // LIDIVISI selects one division by its number, and 0 is a real division here. The value for
    // all divisions is -1, used further down.
    s->LIDIVISI = 0;
    s->REFRESHROWS();
    EXPECT_EQ(listed(*s), (std::vector<std::string>{"A1", "A2", "C1", "C3"}));
    s->LIDIVISI = 1;
    s->REFRESHROWS();
    EXPECT_EQ(listed(*s), (std::vector<std::string>{"B1"}));
    // Walking the server visits the listed rows only, and the rows are found once.
    s->LIDIVISI = -1;
    s->REFRESHROWS();
    // REFRESHROWS only marks the rows as outdated; they are found again at the first use. The
    // counter taken here therefore rises by exactly one during the walk, not once per SKIP.
    const int builds = s->row_builds();
    std::vector<std::string> walked;
    for (bool ok = s->GOTOP(); ok; ok = s->SKIP(1)) walked.push_back(rt::alltrim(grid::str(s->FIELDGET("NIK"))));
    EXPECT_EQ(walked, (std::vector<std::string>{"A1", "A2", "B1", "C1", "C3"}));
    EXPECT_TRUE(s->EOF_());
    EXPECT_EQ(s->row_builds(), builds + 1);
    ASSERT_TRUE(s->GOBOTTOM());
    EXPECT_EQ(s->ROWNO(), 5u);
    // Skipping past the top reports false yet leaves the server on the first row: from row 5, nine
    // back stops at row 1.
    EXPECT_FALSE(s->SKIP(-9));
    EXPECT_EQ(s->ROWNO(), 1u);
}

class EmployeeStoreTest : public EmployeeTest {
protected:
    // A complete entry that passes the save's checks; tests vary only the number. In amounts,
    // index 5 ends up in GAJI_POKOK and index 6 in TUNJ_01.
    EmployeeRecord record(const std::string& nik) {
        EmployeeRecord r;
        r.nik = nik;
        r.nama = "Siti";
        r.departemen = "Umum";
        r.jabatan = "Staf";
        r.npwp = "0012345678901000";
        r.tglMasuk = ymd(2024, 3, 4);
        r.amounts[5] = 4500000;
        r.amounts[6] = 250000;
        return r;
    }
};

TEST_F(EmployeeStoreTest, NewEmployeeIsStoredWithIdPeriodAndScrambledAmounts) {
    auto s = server();
    ASSERT_EQ(KARYAWSAVE(nullptr, *s, record("k010"), true), KaryawSave::SAVED);
    EXPECT_TRUE(boxes_.boxes.empty());
    WorkArea& a = area("G_KARYAW");
    a.flush();
    ASSERT_EQ(a.lastRec(), 1u);
    dbaccess::FreshRecord row(a, 1);
    EXPECT_GT(row.number("ID"), 0);
    EXPECT_EQ(rt::alltrim(row.text("NIK")), "K010");
    EXPECT_EQ(rt::alltrim(row.text("INPUT")), "202403");
    EXPECT_EQ(rt::alltrim(row.text("NPWP")), "01.234.567.8-901.000");
    EXPECT_EQ(GAJIANVALDECRYPT(row.text("GAJI_POKOK")), 4500000);
    EXPECT_EQ(GAJIANVALDECRYPT(row.text("TUNJ_01")), 250000);
    // The digits must not be readable in the stored text.
    EXPECT_EQ(row.text("GAJI_POKOK").find("4500000"), std::string::npos);
    EXPECT_EQ(listed(*s), (std::vector<std::string>{"K010"}));
    // The row is let go after the save.
    EXPECT_TRUE(a.table().lockRecord(1));
    a.table().unlockRecord(1);
}

TEST_F(EmployeeStoreTest, EmployeeNumberIsUniqueOverTheWholeTable) {
    employee(1, "K001", {{"DIVISI_ID", 1.0}});                     // another division
    employee(2, "K002", {{"TGL_MASUK", ymd(2024, 5, 1)}});         // joins later
    employee(3, "K003", {{"USERLEVEL", 5.0}});                     // another level
    employee(4, "K004", {{"TGL_HAPUS", ymd(2024, 1, 2)}});         // deleted
    userLevel(2);
    auto s = server();
    s->LIDIVISI = 0;
    s->REFRESHROWS();
    // Each of the four rows is hidden for a different reason, so a duplicate check that looked
    // only at listed rows would find none of them.
    EXPECT_EQ(listed(*s), std::vector<std::string>{});
    // Numbers are compared without regard to case or trailing blanks: "k002" and "K003 " also
    // count as taken.
    for (const char* nik : {"K001", "k002", "K003 "}) {
        boxes_.clear();
        EXPECT_EQ(KARYAWSAVE(nullptr, *s, record(nik), true), KaryawSave::DUPLICATE) << nik;
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, "NIK ini sudah ada !");
    }
    // A refused save must not leave an appended row behind.
    EXPECT_EQ(area("G_KARYAW").lastRec(), 4u);
    // The number of a deleted employee may be given again.
    EXPECT_EQ(KARYAWSAVE(nullptr, *s, record("K004"), true), KaryawSave::SAVED);
    // A changed employee keeps its own number.
    auto all = server(false);
    ASSERT_TRUE(all->GOTO(1));
    ASSERT_TRUE(all->table().RLOCK());
    EXPECT_EQ(KARYAWSAVE(nullptr, *all, record("K001"), false), KaryawSave::SAVED);
    ASSERT_TRUE(all->GOTO(1));
    // Saving a changed employee works on the current, locked row, so positioning and lock are set
    // up again for the second save.
    ASSERT_TRUE(all->table().RLOCK());
    EXPECT_EQ(KARYAWSAVE(nullptr, *all, record("K003"), false), KaryawSave::DUPLICATE);
}

TEST_F(EmployeeStoreTest, TwoWorkstationsSavingOneNumberStoreItOnce) {
    // Both processes wait at the pipe, then save the same new number at once.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> kids;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            // A forked child shares the parent's open files, including their offsets. Closing the
            // inherited areas and opening the tables anew gives each child handles of its own.
            WorkAreas::global().closeAll();
            // Real pauses: the other workstation's save is waited for, as in use.
            dbaccess::set_retry_pause({});
            kvset::open(folder() + "/G_TABLID.DU2", "G_TABLID", true, false);
            auto s = std::make_unique<BDBKARYAW>(karyawPath(), true, false);
            s->SETORDERNAME("NIK");
            // The read blocks until the parent writes. Each child takes one byte, so the two bytes
            // release both.
            char c = 0;
            (void)!::read(go[0], &c, 1);
            const KaryawSave r = KARYAWSAVE(nullptr, *s, record("DUP1"), true);
            // _exit skips the fixture's teardown and the test runner's own ending, which belong to
            // the parent. The result travels as the exit code: 0 saved, 3 duplicate, 4 locked, 5
            // anything else.
            _exit(r == KaryawSave::SAVED ? 0 : r == KaryawSave::DUPLICATE ? 3 : r == KaryawSave::LOCKED ? 4 : 5);
        }
        kids.push_back(pid);
    }
    ::close(go[0]);
    (void)!::write(go[1], "xx", 2);
    ::close(go[1]);
    std::vector<int> codes;
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        ASSERT_TRUE(WIFEXITED(status));
        codes.push_back(WEXITSTATUS(status));
    }
    // Either child may win, so the codes are sorted before comparing. The loser must report a
    // duplicate; giving up on a lock (4) would fail the test.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
    auto s = server();
    EXPECT_EQ(listed(*s), (std::vector<std::string>{"DUP1"}));
}

TEST_F(EmployeeStoreTest, DeletionRemovesLeaveAndPayRowsOrNothing) {
    const uint32_t rec = employee(7, "K007");
    employee(8, "K008");
    WorkArea& inf = area("G_KARINF");
    SettingsTest::add(inf, {{"KARYAW_ID", 7.0}, {"TANGGAL_1", ymd(2024, 3, 1)}, {"CATATAN", std::string("Cuti")}});
    inf.unlockAll();
    WorkArea& pay = area("G_GAJIAN");
    for (double m : {1.0, 2.0}) {
        SettingsTest::add(pay, {{"KARYAW_ID", 7.0}, {"BULAN", m}});
        pay.unlockAll();
    }
    SettingsTest::add(pay, {{"KARYAW_ID", 8.0}, {"BULAN", 1.0}});
    pay.unlockAll();
    auto s = server();
    // Another workstation holds a pay row of the employee.
    {
        WorkAreas other;
        WorkArea& held = other.open(folder() + "/G_GAJIAN.DU2", "HELD", {OpenMode::Shared, false});
        // Row 2 is the second of the employee's two pay rows, so a deletion that stamped rows one
        // by one as it locked them would already have changed row 1.
        ASSERT_TRUE(held.lockRecord(2));
        ASSERT_TRUE(s->GOTO(rec));
        EXPECT_FALSE(KARYAWDELETE(nullptr, *s, 3));
        ASSERT_FALSE(boxes_.boxes.empty());
        EXPECT_EQ(boxes_.boxes.back().text, "Data karyawan ini tidak dihapus, tidak ada yang berubah !");
        // Nothing changed and nothing stays locked by this workstation.
        for (uint32_t r = 1; r <= 3; ++r) {
            dbaccess::FreshRecord row(pay, r);
            EXPECT_TRUE(row.date("TGL_HAPUS").empty()) << r;
        }
        dbaccess::FreshRecord emp(area("G_KARYAW"), rec);
        EXPECT_TRUE(emp.date("TGL_HAPUS").empty());
        WorkArea& k = other.open(karyawPath(), "K", {OpenMode::Shared, false});
        // A lock taken from the other side succeeds only if the failed deletion released its own.
        EXPECT_TRUE(k.lockRecord(rec));
        k.unlockRecord(rec);
        WorkArea& i2 = other.open(folder() + "/G_KARINF.DU2", "I2", {OpenMode::Shared, false});
        EXPECT_TRUE(i2.lockRecord(1));
        i2.unlockRecord(1);
    }
    // The other workstation's areas went out of scope above, and its lock with them, so the same
    // deletion can now succeed.
    boxes_.clear();
    ASSERT_TRUE(s->GOTO(rec));
    EXPECT_TRUE(KARYAWDELETE(nullptr, *s, 3));
    EXPECT_TRUE(boxes_.boxes.empty());
    // Deleting stamps TGL_HAPUS and keeps the record in the table. Pay row 3 belongs to employee 8
    // and must stay unstamped.
    for (uint32_t r = 1; r <= 2; ++r) EXPECT_FALSE(dbaccess::FreshRecord(pay, r).date("TGL_HAPUS").empty());
    EXPECT_TRUE(dbaccess::FreshRecord(pay, 3).date("TGL_HAPUS").empty());
    EXPECT_FALSE(dbaccess::FreshRecord(inf, 1).date("TGL_HAPUS").empty());
    EXPECT_EQ(listed(*s), (std::vector<std::string>{"K008"}));
}

TEST_F(EmployeeStoreTest, BpjsDiscountForListedEmployeesWithStampAndHeldRowsNamed) {
    employee(1, "A1");
    employee(2, "A2", {{"DIVISI_ID", 1.0}});
    employee(3, "A3");
    auto s = server();
    s->LIDIVISI = 0;
    s->REFRESHROWS();
    WorkAreas other;
    WorkArea& held = other.open(karyawPath(), "HELD", {OpenMode::Shared, false});
    ASSERT_TRUE(held.lockRecord(3));
    const BpjsResult r = KARYAWSETALLDISCBPJS(nullptr, *s);
    // Only A1 is changed. A2 is filtered out by the division and appears in neither result, while
    // A3 is listed but locked and so is reported as held.
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.held, std::vector<std::string>{"A3"});
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("A3"), std::string::npos);
    WorkArea& a = area("G_KARYAW");
    // Moves the record pointer of the shared area, so each check reads its own row.
    const auto disc = [&](uint32_t r) {
        a.goTo(r);
        return a.getLogical(a.fieldPos("DISC_BPJS"));
    };
    EXPECT_TRUE(disc(1));
    EXPECT_EQ(dbaccess::FreshRecord(a, 1).number("UBAH_OLEH"), 1);
    EXPECT_FALSE(disc(2));  // hidden by the division
    EXPECT_FALSE(disc(3));  // held elsewhere
}

// A row whose commit fails is not counted: it is named, left as it was (no discount,
// no change stamp) and unlocked, while the other rows are stored.
TEST_F(EmployeeStoreTest, BpjsDiscountRowWhoseCommitFailsIsNamedAndUnchanged) {
    employee(1, "A1");
    employee(2, "A2");
    employee(3, "A3");
    auto s = server();
    s->LIDIVISI = 0;
    s->REFRESHROWS();
    // The hook is asked at commit time and makes the commit fail when it returns true, here only
    // while the current area stands on A2.
    dbaccess::set_commit_fault([] {
        WorkArea* a = CURRENTAREA();
        return a && rt::alltrim(std::get<std::string>(a->fieldGet(a->fieldPos("NIK")))) == "A2";
    });
    const BpjsResult r = KARYAWSETALLDISCBPJS(nullptr, *s);
    // The hook is global, so it is removed before any later commit can meet it.
    dbaccess::set_commit_fault({});
    EXPECT_EQ(r.changed, 2);
    // Held and failed are separate lists: A2 was locked successfully and failed only at its
    // commit.
    EXPECT_TRUE(r.held.empty());
    EXPECT_EQ(r.failed, std::vector<std::string>{"A2"});
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes.back().text.find("A2"), std::string::npos);
    WorkAreas other;
    // A separate area shows what other workstations would see, including a lock left behind on any
    // of the rows.
    WorkArea& check = other.open(karyawPath(), "CHECK", {OpenMode::Shared, false});
    for (uint32_t rec = 1; rec <= 3; ++rec) {
        SCOPED_TRACE(rec);
        check.goTo(rec);
        EXPECT_EQ(check.getLogical(check.fieldPos("DISC_BPJS")), rec != 2);
        EXPECT_EQ(check.getNumber(check.fieldPos("UBAH_OLEH")) != 0, rec != 2);
        EXPECT_FALSE(check.recordLockedByOther(rec));
    }
}
