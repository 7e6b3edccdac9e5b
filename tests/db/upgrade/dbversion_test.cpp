/*
 * Runs the data version check on prepared folders and compares its verdict (CURRENT, UPGRADED,
 * REFUSED or a FatalError) with what is then on disk. A test usually builds a data set stamped
 * with a chosen version, ages or damages single tables, calls DBCHECKDATAVERSION and reads the
 * files back. The VERSI field of G_KONTRO steers the flow: it decides whether work is needed, and
 * it may move to DBDATAVERSION only when the upgrade has gone through. The folder hold that keeps
 * instances apart is tested too, once with real child processes.
 */
#include "../seed/seed_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "common/child_workstation.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/upgrade/dbversion.h"
#include "util/workstation.h"
#include "platform/runtime/fatal.h"

using namespace seedtest;

namespace {

class DataVersionTest : public SeedFolderTest {
protected:
    // Only the data tables, without the markers the check may leave beside them.
    std::map<std::string, std::vector<uint8_t>> tables() {
        auto all = snapshot(folder);
        std::map<std::string, std::vector<uint8_t>> t;
        // A search that starts and must match at position 0 is a prefix test, so files such as
        // INITDB.PRS drop out of the comparison.
        for (auto& [name, bytes] : all)
            if (name.rfind("G_", 0) == 0) t[name] = std::move(bytes);
        return t;
    }
    // Read from disk at each call; at(0) throws on an empty table, so a lost control record fails
    // the test instead of passing for version 0.
    double versi() { return num(readAll(at("G_KONTRO.DU2")).at(0), "VERSI"); }
};

// The whole folder is compared byte for byte, so even a marker or lock file left behind fails
// here. The path has a trailing backslash, which most other calls omit: both forms must work.
TEST_F(DataVersionTest, CurrentFolderIsLeftAloneWithoutDialogOrLockFile) {
    currentDataSet(DBDATAVERSION);
    const auto before = snapshot(folder);
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win + "\\"), DBVERSIONRESULT::CURRENT);
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(WorkAreas::global().aliases().empty());
}

TEST_F(DataVersionTest, NewerDataIsRefusedWithBothVersionsAndNothingTouched) {
    currentDataSet(346);
    const auto before = snapshot(folder);
    // Language 2 selects the English text. The previous language is put back before
    // DBVERSIONMESSAGE is called directly, which is why the second text is expected in Indonesian.
    const auto lang = LANGUAGEGET();
    LANGUAGESET(2);
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::REFUSED);
    LANGUAGESET(lang);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text,
              "Application version was lower than your data version,\r\nplease update the application !\r\n"
              "Data Version: 346 - Application Version: 345");
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(DBVERSIONMESSAGE(400),
              "Versi aplikasi anda lebih rendah daripada versi data anda,\r\nmohon update aplikasi !\r\n"
              "Versi Data: 400 - Versi Aplikasi: 345");
}

TEST_F(DataVersionTest, VersionZeroRunsTheFullCheckAndIsStamped) {
    currentDataSet(0);
    // Both tables are missing, so the check must create them, and G_PPHTER must also get its 333
    // first rows. An upgrade that only stamped the version would fail here.
    std::filesystem::remove(at("G_POTP04.DU2"));
    std::filesystem::remove(at("G_PPHTER.DU2"));
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::UPGRADED);
    EXPECT_EQ(versi(), DBDATAVERSION);
    EXPECT_TRUE(has("G_POTP04.DU2"));
    EXPECT_EQ(readAll(at("G_PPHTER.DU2")).size(), 333u);
    EXPECT_FALSE(has("INITDB.PRS"));
    EXPECT_FALSE(DBFOLDERHOLD::global().EXCLUSIVE());
    EXPECT_FALSE(DBFOLDERHOLD::global().TURNHELD());
}

TEST_F(DataVersionTest, Version341WidensTheTaxLimitAndKeepsTheRecord) {
    currentDataSet(341);
    // The control record as the previous release stored it: MAX_PPH_4 of width 9.
    std::filesystem::remove(at("G_KONTRO.DU2"));
    INITDB_KONTRO def;
    auto s = def.TABLESTRUCT();
    // One width is changed and nothing else, so the rebuild can only come from the comparison of
    // field widths.
    for (auto& f : s)
        if (f.name == "MAX_PPH_4") f.len = 9;
    createTable(def, s);
    appendRows("G_KONTRO.DU2", {{{"VERSI", DBVALUE(341.0)},
                                 {"NAMA", DBVALUE(std::string("PT Lama"))},
                                 {"MAX_PPH_4", DBVALUE(500000000.0)}}});
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::UPGRADED);
    const Row k = readAll(at("G_KONTRO.DU2")).at(0);
    EXPECT_EQ(num(k, "VERSI"), DBDATAVERSION);
    EXPECT_EQ(rtrim(str(k, "NAMA")), "PT Lama");
    EXPECT_EQ(num(k, "MAX_PPH_4"), 500000000.0);
    auto t = DbfTable::open(at("G_KONTRO.DU2"));
    EXPECT_EQ(t->fields()[static_cast<size_t>(t->fieldIndex("MAX_PPH_4"))].length, 12);
    EXPECT_TRUE(has("G_KONTRO.OLD"));
}

TEST_F(DataVersionTest, Version344GainsThePph23SurchargeAndWidensThePayments) {
    currentDataSet(344);
    // The control record and a monthly copy as the previous release stored them.
    for (const char* code : {"KONTRO", "SAVKON"}) std::filesystem::remove(at(std::string("G_") + code + ".DU2"));
    INITDB_KONTRO kdef;
    auto ks = kdef.TABLESTRUCT();
    // With the field gone from the stored structure, its value after the upgrade must come from
    // PPH_NPWPEX of the same record: 20 in the control record, 25 in the monthly copy.
    std::erase_if(ks, [](const auto& f) { return f.name == "PPH23_NPW"; });
    for (auto& f : ks)
        if (f.name.rfind("SSP_25_", 0) == 0 || f.name.rfind("SSP_4_", 0) == 0) f.len = 9;
    createTable(kdef, ks);
    // 999999999 is the largest whole number that fits the old width of 9, and -1 and 0 must also
    // survive the move to width 13 unchanged.
    appendRows("G_KONTRO.DU2", {{{"VERSI", DBVALUE(344.0)},
                                 {"PPH_NPWPEX", DBVALUE(20.0)},
                                 {"SSP_25_01", DBVALUE(999999999.0)},
                                 {"SSP_25_02", DBVALUE(-1.0)},
                                 {"SSP_4_01", DBVALUE(0.0)}}});
    INITDB_SAVKON sdef;
    auto ss = sdef.TABLESTRUCT();
    std::erase_if(ss, [](const auto& f) { return f.name == "PPH23_NPW"; });
    createTable(sdef, ss);
    appendRows("G_SAVKON.DU2", {{{"BULAN", DBVALUE(1.0)}, {"PPH_NPWPEX", DBVALUE(25.0)}}});
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::UPGRADED);
    const Row k = readAll(at("G_KONTRO.DU2")).at(0);
    EXPECT_EQ(num(k, "VERSI"), DBDATAVERSION);
    // The PPh 21 percentage it held, until the configuration is corrected.
    EXPECT_EQ(num(k, "PPH23_NPW"), 20.0);
    EXPECT_EQ(num(k, "SSP_25_01"), 999999999.0);
    EXPECT_EQ(num(k, "SSP_25_02"), -1.0);
    EXPECT_EQ(num(k, "SSP_4_01"), 0.0);
    auto t = DbfTable::open(at("G_KONTRO.DU2"));
    EXPECT_EQ(t->fields()[static_cast<size_t>(t->fieldIndex("SSP_4_12"))].length, 13);
    EXPECT_EQ(num(readAll(at("G_SAVKON.DU2")).at(0), "PPH23_NPW"), 25.0);
}

TEST_F(DataVersionTest, TableThatCannotBeOpenedLeavesTheVersionUnstamped) {
    currentDataSet(341);
    // The text replaces the table, so opening it fails. The stamp must stay at 341, or the next
    // check would take the half-upgraded folder for a current one.
    std::ofstream(at("G_BANREK.DU2"), std::ios::trunc) << "not a table";
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::REFUSED);
    EXPECT_EQ(versi(), 341);
}

TEST_F(DataVersionTest, MissingControlRecordIsRefused) {
    currentDataSet(342);
    // Without this table there is no version to read. The check must refuse and name the file, and
    // must not create an empty control table in its place.
    std::filesystem::remove(at("G_KONTRO.DU2"));
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::REFUSED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("G_KONTRO.DU2"), std::string::npos);
    EXPECT_FALSE(has("G_KONTRO.DU2"));
}

TEST_F(DataVersionTest, ControlRecordLeftMidSwapIsSettledAtTheNextStart) {
    currentDataSet(341);
    // A restructure of G_KONTRO stopped after the old file was moved away and before
    // the new one was put in place (no complete copy recorded).
    std::filesystem::rename(at("G_KONTRO.DU2"), folder + "/G_KONTRO.OLD");
    INITDB_KONTRO def;
    // The work file has the new structure but no rows. Taking it for the finished table would lose
    // the record, so the name \"PT Uji\" must come back from G_KONTRO.OLD.
    ASSERT_TRUE(VOCREATE(nullptr, win + "\\INKONTRO.INT", def.TABLESTRUCT()));
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::UPGRADED);
    const auto k = readAll(at("G_KONTRO.DU2"));
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(rtrim(str(k[0], "NAMA")), "PT Uji");
    EXPECT_EQ(num(k[0], "VERSI"), DBDATAVERSION);
    EXPECT_FALSE(has("INKONTRO.INT"));
}

TEST_F(DataVersionTest, FolderHeldByAnotherInstanceStopsTheUpgradeBeforeAnyChange) {
    currentDataSet(341);
    std::ofstream(at(DBFOLDERMARKER)) << "x";
    ShareLock other;
    // A shared lock held elsewhere rules out the exclusive hold the upgrade needs. Only the G_
    // tables are compared afterwards, since the check may leave its own marker files.
    ASSERT_TRUE(other.acquire(at(DBFOLDERMARKER), ShareLock::Mode::Shared));
    const auto before = tables();
    EXPECT_THROW(DBCHECKDATAVERSION(nullptr, win), FatalError);
    EXPECT_EQ(tables(), before);
    EXPECT_FALSE(DBFOLDERHOLD::global().TURNHELD());
}

TEST_F(DataVersionTest, TwoInstancesStartingTogetherUpgradeOnceAndBothGoOn) {
    currentDataSet(0);
    std::filesystem::remove(at("G_KONTRO.DU2"));
    INITDB_KONTRO def;
    auto s = def.TABLESTRUCT();
    for (auto& f : s)
        if (f.name == "MAX_PPH_4") f.len = 9;
    createTable(def, s);
    std::vector<DBRECORD> rows = {{{"VERSI", DBVALUE(0.0)}, {"NAMA", DBVALUE(std::string("PT Dua"))}}};
    appendRows("G_KONTRO.DU2", rows);
    // Set before the fork, so both children inherit the same waits.
    DBUPGRADEWAITS() = {20000, 5000, 20};

    int pipes[2][2];
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(::pipe(pipes[i]), 0);
        pids[i] = ::fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) {
            // Exit codes of a child: 1 upgraded, 2 found the data current, 3 refused, 4 saw the
            // old field width, 5 caught an exception.
            int code = 9;
            try {
                // Each running instance holds the folder shared, as the shell does
                // when it opens a data set.
                DBFOLDERHOLD::global().CHECKEXCLUSIVEMODE(win, false);
                const auto r = DBCHECKDATAVERSION(nullptr, win);
                code = r == DBVERSIONRESULT::UPGRADED ? 1 : r == DBVERSIONRESULT::CURRENT ? 2 : 3;
                // The instance then works in the folder: the control record must be
                // the rebuilt one.
                auto t = DbfTable::open(at("G_KONTRO.DU2"));
                if (t->fields()[static_cast<size_t>(t->fieldIndex("MAX_PPH_4"))].length != 12) code = 4;
            } catch (...) {
                code = 5;
            }
            // The result travels as one digit, which fits the pipe's buffer, so the child can end
            // before the parent reads. _exit keeps the child from running on into the test or the
            // exit handlers inherited from the parent.
            const char c = static_cast<char>('0' + code);
            (void)!::write(pipes[i][1], &c, 1);
            ::_exit(0);
        }
    }
    std::vector<char> results;
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        // The parent closes its own write end before reading: if a child died without writing, the
        // read then meets the end of the pipe and '?' stays as the result instead of the test
        // hanging.
        childws::reap(pids[i], &status);
        char c = '?';
        ::close(pipes[i][1]);
        (void)!::read(pipes[i][0], &c, 1);
        ::close(pipes[i][0]);
        results.push_back(c);
    }
    // Either child may win the race, so the digits are sorted: \"12\" means one upgraded and the
    // other, after waiting, found the data current. \"11\" would mean the work was done twice.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(std::string(results.begin(), results.end()), "12");
    EXPECT_EQ(versi(), DBDATAVERSION);
    EXPECT_EQ(rtrim(str(readAll(at("G_KONTRO.DU2")).at(0), "NAMA")), "PT Dua");
}

TEST_F(DataVersionTest, UsersTableIsOpenedForTheLastCheck) {
    currentDataSet(DBDATAVERSION);
    EXPECT_TRUE(SYSTEMCHECKVERSI(342, win + "\\"));
    // With the users table gone, the answer depends on the version passed: 342 fails and 356 still
    // succeeds. The full check refuses the folder although its version stamp is current.
    std::filesystem::remove(at("G_SECURI.DU2"));
    EXPECT_FALSE(SYSTEMCHECKVERSI(342, win));
    EXPECT_TRUE(SYSTEMCHECKVERSI(356, win));
    EXPECT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::REFUSED);
}

// The workstation's shared hold on the folder and the upgrade's exclusive hold are
// one hold: an instance that opened the folder for shared work can still take it
// exclusively for its own upgrade, and gives it back as shared.
TEST_F(DataVersionTest, UpgradeHoldIsTheWorkstationsOwnHold) {
    const std::string marker = win + "\\" + DBFOLDERMARKER;
    ASSERT_TRUE(CHECKEXCLUSIVEMODE2(false, marker));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    // The hold is changed through this object but read through marker_hold, the workstation's
    // side: Shared, Exclusive, Shared, None. With two separate locks, the instance's own shared
    // one would block its exclusive request.
    auto& hold = DBFOLDERHOLD::global();
    EXPECT_TRUE(hold.CHECKEXCLUSIVEMODE(win + "\\", true));
    EXPECT_TRUE(hold.EXCLUSIVE());
    EXPECT_EQ(marker_hold(), MarkerHold::Exclusive);
    EXPECT_TRUE(hold.CHECKEXCLUSIVEMODE(win + "\\", false));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    hold.RELEASE();
    EXPECT_FALSE(hold.HELD());
    EXPECT_EQ(marker_hold(), MarkerHold::None);
}

}  // namespace
