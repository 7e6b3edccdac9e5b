/*
 * Runs INITDATABASE over tables that are outdated, missing, locked or caught halfway through a
 * rebuild, and checks the files it leaves. A rebuild copies the rows into an IN*.INT work file,
 * keeps the old table as .OLD and puts the new one in its place, with a .SWP marker used on the
 * way; INITDB.PRS and the folder marker keep other workstations out. Most tests prepare files with
 * oldKaryaw or VOCREATE, call checker().CHECKDB() and read the result back. The common rule is
 * that rows are never lost or replaced by an empty table.
 */
#include "../seed/seed_fixture.h"

#include <algorithm>

#include "db/upgrade/initdatabase.h"
#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"
#include "platform/runtime/fatal.h"

using namespace seedtest;

namespace {

// Keeps the log in memory. A run that finds nothing to do must not open it, so the open flag also
// tells whether any work was done.
struct LogRecorder : INITDBLOG {
    bool open = false, finished = false;
    std::vector<std::string> rows;
    void OPEN(const std::string&) override { open = true; }
    bool ISOPEN() const override { return open; }
    void INFO2(const std::string& t) override { rows.push_back(t); }
    void FINISH() override { finished = true; }
};

// Derived from no exception class, so a handler for FatalError or std::exception cannot swallow
// it; it stands for a program that stops dead.
struct Crash {};

TABLESTRUCTARRAY without(const TABLESTRUCTARRAY& s, const std::vector<std::string>& drop) {
    TABLESTRUCTARRAY r;
    for (const auto& f : s)
        if (std::find(drop.begin(), drop.end(), f.name) == drop.end()) r.push_back(f);
    return r;
}

// Fields that today's definition has and the old table lacks. The first two are filled from
// BASIC_AST and BASIC_ASTP, the others with a fixed value.
const std::vector<std::string> kNewKaryawFields = {"BASIC_JP", "BASIC_JPP", "TUNJ_01", "TUNJ_02", "TUNJ_03",
                                                   "TUNJ_04",  "TUNJ_05",   "POT_01",  "POT_02",  "POT_03"};

class RestructureTest : public SeedFolderTest {
protected:
    // G_KARYAW as an older program stored it: no BASIC_JP/BASIC_JPP, no allowance
    // fields; three employees, the second delete-marked; a data-set stamp.
    void oldKaryaw(bool withSource = true) {
        INITDB_KARYAW def;
        auto s = without(def.TABLESTRUCT(), kNewKaryawFields);
        // Takes away the source field of BASIC_JP, which makes the rebuild impossible.
        if (!withSource) s = without(s, {"BASIC_AST"});
        createTable(def, s);
        std::vector<DBRECORD> rows;
        for (int i = 1; i <= 3; ++i)
            rows.push_back({{"ID", DBVALUE(double(i))},
                            {"NAMA", DBVALUE("Karyawan " + std::to_string(i))},
                            {"BASIC_AST", DBVALUE("AST" + std::to_string(i))},
                            {"BASIC_ASTP", DBVALUE("ASTP" + std::to_string(i))}});
        // The flags run parallel to the rows: the second one is delete-marked and must come
        // through the rebuild still marked, neither dropped nor revived.
        appendRows("G_KARYAW.DU2", rows, {false, true, false});
        DbfTable::writeStamp(at("G_KARYAW.DU2"), {0x12, 0x34, 0x56, 0x78});
    }
    // Each call replaces db, so a reference from an earlier call is no longer valid.
    INITDATABASE& checker(std::vector<std::string> codes = {"KARYAW"}) {
        db = std::make_unique<INITDATABASE>(nullptr, &log);
        db->DIRDB(win);
        for (const auto& c : codes) db->ADDINITDBTABLE(std::shared_ptr<INITDBTABLE>(INITDB_CREATE(c)));
        return *db;
    }
    // The checker holds a pointer to this log. Members are destroyed in reverse order, so
    // declaring it before db keeps it alive as long as the checker.
    LogRecorder log;
    std::unique_ptr<INITDATABASE> db;
};

TEST(StructureCompare, NamesAndTypesIgnoreCaseAndBlanksButWidthsCount) {
    const TABLESTRUCTARRAY def = {{"KODE", "C", 5, 0}, {"NILAI", "N", 19, 4}};
    struct Case {
        TABLESTRUCTARRAY stored;
        bool equal;
    };
    // Against the definition, in order: case and blanks differ (still equal), width 6 for 5,
    // decimals 2 for 4, fields swapped, a field missing, type F for N.
    const Case cases[] = {
        {{{"kode ", "c", 5, 0}, {"Nilai", "N ", 19, 4}}, true},
        {{{"KODE", "C", 6, 0}, {"NILAI", "N", 19, 4}}, false},
        {{{"KODE", "C", 5, 0}, {"NILAI", "N", 19, 2}}, false},
        {{{"NILAI", "N", 19, 4}, {"KODE", "C", 5, 0}}, false},
        {{{"KODE", "C", 5, 0}}, false},
        {{{"KODE", "C", 5, 0}, {"NILAI", "F", 19, 4}}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(INITDBSTRUCTEQUAL(cases[i].stored, def), cases[i].equal) << i;
}

TEST(StructureCompare, FileNamesOfTheRestructure) {
    // The G_ prefix gives way to IN, so the names keep their length and both work files can be
    // traced back to their table.
    EXPECT_EQ(INITDBINPROGRESSNAME("G_KONTRO.DU2"), "INKONTRO.INT");
    EXPECT_EQ(INITDBSWAPMARKERNAME("G_KARYAW.DU2"), "INKARYAW.SWP");
    EXPECT_EQ(INITDBCHANGEEXT("G_KARYAW.DU2", "OLD"), "G_KARYAW.OLD");
}

TEST_F(RestructureTest, OldEmployeeTableIsRebuiltWithRenamesFillsAndKeptRows) {
    oldKaryaw();
    const auto oldBytes = bytesOf(at("G_KARYAW.DU2"));
    // An index built for the old layout would not match the rebuilt table, so it must be gone
    // afterwards.
    std::ofstream(at("G_KARYAW.CDX")) << "stale index";
    EXPECT_TRUE(checker().CHECKDB());

    ASSERT_TRUE(log.open);
    EXPECT_TRUE(log.finished);
    EXPECT_NE(std::find(log.rows.begin(), log.rows.end(), "Modifikasi File Table : G_KARYAW.DU2"), log.rows.end());

    INITDB_KARYAW def;
    auto t = DbfTable::open(at("G_KARYAW.DU2"));
    TABLESTRUCTARRAY stored;
    for (const auto& f : t->fields()) stored.push_back({f.name, std::string(1, f.type), f.length, f.decimals});
    EXPECT_TRUE(INITDBSTRUCTEQUAL(stored, def.TABLESTRUCT()));
    EXPECT_EQ(t->stamp(), (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
    // Closes the table before it is opened again for reading the rows.
    t.reset();

    const auto rows = readAll(at("G_KARYAW.DU2"));
    ASSERT_EQ(rows.size(), 3u);
    // The fill value is stored encrypted, so it is taken from the definition's own list and
    // decrypted once, to a zero right-aligned in nine characters. The rows are then compared with
    // the stored form.
    std::string zero;
    for (const auto& e : def.FIELDSFILLWITH())
        if (e.field == "TUNJ_01") zero = std::get<std::string>(e.value);
    EXPECT_EQ(DBPASSDECRYPT(zero), "        0");
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[static_cast<size_t>(i)];
        EXPECT_EQ(num(r, "ID"), i + 1);
        EXPECT_EQ(rtrim(str(r, "BASIC_JP")), "AST" + std::to_string(i + 1));
        EXPECT_EQ(rtrim(str(r, "BASIC_JPP")), "ASTP" + std::to_string(i + 1));
        // The source field is still in the definition, so its value is copied to the new name and
        // also stays where it was.
        EXPECT_EQ(rtrim(str(r, "BASIC_AST")), "AST" + std::to_string(i + 1));
        for (const char* f : {"TUNJ_01", "TUNJ_05", "POT_01", "POT_03"}) EXPECT_EQ(rtrim(str(r, f)), zero) << f;
        EXPECT_EQ(lgc(r, "_DELETED"), i == 1);
    }
    // The old table is kept whole; the rebuilt one has no index yet; no lock is left.
    EXPECT_EQ(bytesOf(at("G_KARYAW.OLD")), oldBytes);
    EXPECT_FALSE(has("G_KARYAW.CDX"));
    EXPECT_FALSE(has("INITDB.PRS"));
    EXPECT_FALSE(has("INKARYAW.INT"));
    EXPECT_FALSE(has("INKARYAW.SWP"));
    EXPECT_FALSE(DBFOLDERHOLD::global().EXCLUSIVE());

    // A second run finds nothing to do.
    LogRecorder second;
    INITDATABASE again(nullptr, &second);
    again.DIRDB(win);
    again.ADDINITDBTABLE(std::make_shared<INITDB_KARYAW>());
    // The second run must leave every byte alone. If the rebuilt structure still differed from the
    // definition in any detail, the table would be rebuilt at each start.
    const auto before = snapshot(folder);
    EXPECT_TRUE(again.CHECKDB());
    EXPECT_FALSE(second.open);
    EXPECT_EQ(snapshot(folder), before);
}

TEST_F(RestructureTest, MissingRequiredRenameSourceStopsBeforeAnyRowIsCopied) {
    oldKaryaw(false);
    const auto oldBytes = bytesOf(at("G_KARYAW.DU2"));
    try {
        checker().CHECKDB();
        FAIL() << "no failure";
    } catch (const FatalError& e) {
        // The message must name the missing field. The unchanged bytes and the absent .OLD file
        // show that the failure came before the swap began.
        EXPECT_NE(std::string(e.what()).find("FieldsChangeName: Missing FIELD SOURCE: BASIC_AST"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(bytesOf(at("G_KARYAW.DU2")), oldBytes);
    EXPECT_FALSE(has("G_KARYAW.OLD"));
}

TEST_F(RestructureTest, FieldOrderAndWidthChangesAreRebuiltInDefinitionOrder) {
    INITDB_MAUANG def;
    auto s = def.TABLESTRUCT();
    std::swap(s[1], s[2]);  // MU_KALI before KODE
    createTable(def, s);
    appendRows("G_MAUANG.DU2", {{{"ID", DBVALUE(1.0)}, {"KODE", DBVALUE(std::string("IDR"))}, {"MU_KALI", DBVALUE(true)}}});
    INITDB_PPHTER pdef;
    auto p = pdef.TABLESTRUCT();
    // Nine digits fit the narrower field, so the value can be stored in the old table and compared
    // unchanged after the widening.
    p[2].len = 10;  // BATAS_1 narrower than today
    createTable(pdef, p);
    appendRows("G_PPHTER.DU2", {{{"BULAN", DBVALUE(1.0)}, {"BATAS_1", DBVALUE(123456789.0)}}});
    EXPECT_TRUE(checker({"MAUANG", "PPHTER"}).CHECKDB());
    const auto m = readAll(at("G_MAUANG.DU2"));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(str(m[0], "KODE"), "IDR");
    EXPECT_TRUE(lgc(m[0], "MU_KALI"));
    auto t = DbfTable::open(at("G_MAUANG.DU2"));
    // KODE is back at position 1, while the values above were matched by name: copying by position
    // would have put the logical value into KODE.
    EXPECT_EQ(t->fields()[1].name, "KODE");
    const auto ph = readAll(at("G_PPHTER.DU2"));
    ASSERT_EQ(ph.size(), 1u);  // an existing table is not seeded again
    EXPECT_EQ(num(ph[0], "BATAS_1"), 123456789.0);
}

TEST_F(RestructureTest, MissingTablesAreCreatedJoinTheFileListAndPphTerIsSeeded) {
    EXPECT_TRUE(checker({"POTP04", "PPHTER"}).CHECKDB());
    EXPECT_NE(std::find(log.rows.begin(), log.rows.end(), "New Table : G_POTP04.DU2"), log.rows.end());
    // A new table normally starts empty; the tax brackets are the exception, with their own first
    // rows.
    EXPECT_EQ(readAll(at("G_POTP04.DU2")).size(), 0u);
    EXPECT_EQ(readAll(at("G_PPHTER.DU2")).size(), 333u);
    const auto list = LISTDBFILESGET();
    EXPECT_NE(std::find(list.begin(), list.end(), "G_POTP04.DU2"), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), "G_PPHTER.DU2"), list.end());
}

// The tax brackets' first rows stop after one row (a disk that fills, a write refused).
struct PphTerSeedingStops : INITDB_PPHTER {
    void NEWTABLERECORDS(const std::string& folder, OBJECT*) override {
        // The table is still open under this alias when the exception is thrown, so the checker
        // has to close it; the test looks for the alias afterwards.
        DBOPENTABLEORQUIT(folder, FILENAME(), "KVTABLE", false);
        NEWTABLERECORDSEX(1, 1, 0, 50000000, 5);
        throw DbfError(FILENAME(), "write refused", "penulisan ditolak");
    }
};

TEST_F(RestructureTest, NewTableWhoseFirstRowsStopHalfwayIsFilledWholeAtTheNextStart) {
    // A table left with part of its first rows has the right structure, so no later
    // check would look at it again: the brackets would stay incomplete for good.
    db = std::make_unique<INITDATABASE>(nullptr, &log);
    db->DIRDB(win);
    db->ADDINITDBTABLE(std::make_shared<PphTerSeedingStops>());
    EXPECT_ANY_THROW(db->CHECKDB());
    EXPECT_EQ(WorkAreas::global().find("KVTABLE"), nullptr);
    db.reset();
    log = LogRecorder();
    EXPECT_TRUE(checker({"PPHTER"}).CHECKDB());
    // 333 rules out both wrong outcomes: 1, if the partial table had been accepted, and 334, if
    // the rows had been added to the one already there.
    EXPECT_EQ(readAll(at("G_PPHTER.DU2")).size(), 333u);
}

TEST_F(RestructureTest, OtherInstanceHoldingTheFolderRefusesTheUpgradeAndTouchesNothing) {
    oldKaryaw();
    std::ofstream(at(DBFOLDERMARKER)) << "x";
    ShareLock other;
    ASSERT_TRUE(other.acquire(at(DBFOLDERMARKER), ShareLock::Mode::Shared));
    const auto before = bytesOf(at("G_KARYAW.DU2"));
    // The refusal must come before the first change: the table's bytes are the same, and neither
    // an .OLD copy nor a lock file is left.
    EXPECT_THROW(checker().CHECKDB(), FatalError);
    EXPECT_EQ(bytesOf(at("G_KARYAW.DU2")), before);
    EXPECT_FALSE(has("G_KARYAW.OLD"));
    EXPECT_FALSE(has("INITDB.PRS"));
}

TEST_F(RestructureTest, StaleLockFileIsUsedAndErased) {
    oldKaryaw();
    // Nobody has this lock file open, so it is a leftover of a run that ended early. It must not
    // block the upgrade or raise a dialog.
    ASSERT_TRUE(VOCREATE(nullptr, win + "\\INITDB.PRS", {{"INITDB", "C", 12, 0}}));
    EXPECT_TRUE(checker().CHECKDB());
    EXPECT_FALSE(has("INITDB.PRS"));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(RestructureTest, FileListEntriesFollowDeletesAndRenames) {
    LISTDBFILESSET({"G_A.DU2", "g_b.du2", "G_C.DU2"});
    std::ofstream(at("G_B.DU2")) << "x";
    INITDATABASE& c = checker({});
    c.ADDDELETETABLE("G_A.DU2");
    c.ADDRENAMETABLE("G_B.DU2", "g_d.du2", true);
    c.ADDRENAMETABLE("G_X.DU2", "G_Y.DU2", true);  // old file absent: nothing happens
    EXPECT_TRUE(c.CHECKDB());
    // The entry g_b.du2 is found regardless of case and replaced at its own position, in capitals.
    // The deleted name leaves the list, and the rename without a file adds nothing.
    EXPECT_EQ(LISTDBFILESGET(), (std::vector<std::string>{"G_D.DU2", "G_C.DU2"}));
    EXPECT_TRUE(has("g_d.du2"));
    EXPECT_FALSE(has("G_B.DU2"));
}

// ---------------------------------------------------------------- interrupted swaps

class InterruptedSwapTest : public RestructureTest, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedSwapTest, NextRunRestoresATableHoldingEveryRow) {
    oldKaryaw();
    INITDATABASE& c = checker();
    const int step = GetParam();
    // The hook is called with the number of the step reached, and throwing from it stops the run
    // at exactly that point.
    c.STEPHOOK = [step](int s) {
        if (s == step) throw Crash{};
    };
    EXPECT_THROW(c.CHECKDB(), Crash);
    // Does what the end of the process would do: the checker goes, the work areas close and the
    // folder hold is given up. Otherwise the next run would meet leftovers of this one and not
    // just the files on disk.
    db.reset();
    WorkAreas::global().closeAll();
    DBFOLDERHOLD::global().RELEASE();

    // The next start: the swap is settled before anything else, never by an empty table.
    LogRecorder next;
    INITDATABASE again(nullptr, &next);
    again.DIRDB(win);
    again.ADDINITDBTABLE(std::make_shared<INITDB_KARYAW>());
    EXPECT_TRUE(again.CHECKDB());
    const auto rows = readAll(at("G_KARYAW.DU2"));
    ASSERT_EQ(rows.size(), 3u) << "step " << step;
    EXPECT_TRUE(lgc(rows[1], "_DELETED"));
    EXPECT_EQ(rtrim(str(rows[2], "BASIC_JP")), "AST3");
    EXPECT_FALSE(has("INKARYAW.INT"));
    EXPECT_FALSE(has("INKARYAW.SWP"));
    auto t = DbfTable::open(at("G_KARYAW.DU2"));
    // A field of the new structure shows that the table was also brought up to date and not merely
    // put back as it was.
    EXPECT_EQ(t->fieldIndex("TUNJ_01") >= 0, true);
    EXPECT_EQ(t->stamp(), (std::array<uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
}

// The numbers are those passed to STEPHOOK during the swap. A step numbered outside 13 to 17 is
// not interrupted by this suite.
INSTANTIATE_TEST_SUITE_P(EverySwapStep, InterruptedSwapTest, ::testing::Values(13, 14, 15, 16, 17));

TEST_F(RestructureTest, OnlyAPartialCopyLeftIsRefusedWithoutMakingAnEmptyTable) {
    INITDB_KARYAW def;
    // A work file without rows and with no table, .OLD copy or swap marker beside it: nothing
    // proves it complete. The run must stop, name the file and leave it in place.
    ASSERT_TRUE(VOCREATE(nullptr, win + "\\INKARYAW.INT", def.TABLESTRUCT()));
    try {
        checker().CHECKDB();
        FAIL() << "no failure";
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("INKARYAW.INT"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(has("G_KARYAW.DU2"));
    EXPECT_TRUE(has("INKARYAW.INT"));
}

TEST_F(RestructureTest, KeptOldTableComesBackWhenTheTableIsMissing) {
    oldKaryaw();
    // Here a whole older table does exist, so it can be put back under its own name and then
    // rebuilt, unlike the lone work file in the test before.
    std::filesystem::rename(at("G_KARYAW.DU2"), folder + "/G_KARYAW.OLD");
    EXPECT_TRUE(checker().CHECKDB());
    EXPECT_EQ(readAll(at("G_KARYAW.DU2")).size(), 3u);
    EXPECT_TRUE(has("G_KARYAW.OLD"));  // the restructure that followed kept its own old copy
}

TEST_F(RestructureTest, OpenAliasIsRefusedWhenTheCheckerIsAskedToWatchAliases) {
    createCurrent("MAUANG");
    WorkArea* a = DBOPENTABLE(win, "G_MAUANG.DU2", "G_MAUANG", true);
    ASSERT_NE(a, nullptr);
    INITDATABASE& c = checker({"MAUANG"});
    // The open table is looked for only because this is switched on; the message must give both
    // the file and the alias in use.
    c.CHECKALIAS(true);
    const auto lang = LANGUAGEGET();
    LANGUAGESET(2);
    try {
        c.CHECKDB();
        FAIL() << "no failure";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "G_MAUANG.DU2\r\nInitialize Database Failed, Table Alias : G_MAUANG already being used !");
    }
    LANGUAGESET(lang);
}

TEST_F(RestructureTest, FolderListTableIsCheckedOnceWithItsFixedWorkFileAndNoLock) {
    // NOLK.DIR as an older program left it: without the folder's width grown.
    INITDB_NOLKDIR def;
    ASSERT_TRUE(VOCREATE(nullptr, win + "\\NOLK.DIR", {{"CUR_DIR", "C", 100, 0}}));
    appendRows("NOLK.DIR", {{{"CUR_DIR", DBVALUE(std::string("D:\\DATA\\PT"))}}});
    std::ofstream(at("NOLK.OLD")) << "left over";
    LogRecorder l;
    // Under this policy the work file is MTemp.dbf, and neither the lock file, the folder marker
    // nor the list of data files is touched, as the checks at the end confirm.
    INITDATABASE c(nullptr, &l, INITDBPOLICY::FOLDERLIST);
    c.DIRDB(win);
    c.ADDINITDBTABLE(std::make_shared<INITDB_NOLKDIR>());
    EXPECT_TRUE(c.CHECKDB());
    EXPECT_NE(std::find(l.rows.begin(), l.rows.end(), "Modify Table : NOLK.DIR"), l.rows.end());
    const auto rows = readAll(at("NOLK.DIR"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rtrim(str(rows[0], "CUR_DIR")), "D:\\DATA\\PT");
    EXPECT_EQ(readAll(at("NOLK.OLD")).size(), 1u);  // the left-over was replaced by the kept table
    EXPECT_FALSE(has("MTemp.dbf"));
    EXPECT_FALSE(has("INITDB.PRS"));
    EXPECT_FALSE(has(DBFOLDERMARKER));
    EXPECT_TRUE(LISTDBFILESGET().empty());
}

TEST_F(RestructureTest, TableBeingRebuiltByAnotherWorkstationStopsThisOneWithTheStillRunningMessage) {
    createCurrent("KARYAW");
    INITDB_KARYAW def;
    ASSERT_TRUE(VOCREATE(nullptr, win + "\\INKARYAW.INT", def.TABLESTRUCT()));
    // The exclusive handle makes the difference from an abandoned work file: the copy is in use,
    // so the run must report a running update and not try to settle the swap.
    auto held = DbfTable::open(at("INKARYAW.INT"), {OpenMode::Exclusive, false});  // the other workstation
    const auto before = snapshot(folder);
    const auto lang = LANGUAGEGET();
    LANGUAGESET(2);
    try {
        checker().CHECKDB();
        FAIL() << "no failure";
    } catch (const FatalError& e) {
        EXPECT_EQ(std::string(e.what()), "Process Updating Database still running on other PC/Computer !");
    }
    LANGUAGESET(lang);
    EXPECT_EQ(snapshot(folder).count("G_KARYAW.DU2"), 1u);
    EXPECT_EQ(snapshot(folder).at("G_KARYAW.DU2"), before.at("G_KARYAW.DU2"));
}

TEST_F(RestructureTest, LockFileHeldByAnotherWorkstationAtTheEndEndsWithTheStillRunningMessage) {
    oldKaryaw();
    ASSERT_TRUE(VOCREATE(nullptr, win + "\\INITDB.PRS", {{"INITDB", "C", 12, 0}}));
    // Another open handle keeps the lock file from being erased at the end. The rebuild is
    // complete by then, so the run ends with a dialog and a FatalError while the new table stays
    // in place.
    auto other = DbfTable::open(at("INITDB.PRS"), {OpenMode::Shared, true});
    EXPECT_THROW(checker().CHECKDB(), FatalError);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Init DB");
    // This workstation's own work is done; the lock file stays for the other one.
    EXPECT_EQ(readAll(at("G_KARYAW.DU2")).size(), 3u);
    EXPECT_TRUE(has("G_KARYAW.OLD"));
    EXPECT_TRUE(has("INITDB.PRS"));
}

TEST_F(RestructureTest, CopiesRunEveryWorkingPassDuplicatesOnlyWhileTheTargetIsMissing) {
    // The outdated table gives the run real work to do. A2.TXT is then made from A.TXT, while
    // B2.TXT exists already and must keep its old content.
    oldKaryaw();
    std::ofstream(at("A.TXT")) << "new";
    std::ofstream(at("B.TXT")) << "new";
    std::ofstream(at("B2.TXT")) << "old";
    INITDATABASE& c = checker();
    c.ADDCOPYTABLE("A.TXT", "A2.TXT");
    c.ADDDUPLICATETABLE("B.TXT", "B2.TXT");
    EXPECT_TRUE(c.CHECKDB());
    EXPECT_EQ(bytesOf(at("A2.TXT")), bytesOf(at("A.TXT")));
    EXPECT_EQ(bytesOf(at("B2.TXT")), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
