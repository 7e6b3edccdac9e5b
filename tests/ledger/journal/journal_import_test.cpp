// Journals from outside written into the demo data set: the sorting into new,
// existing and rejected journals, the replacement rules, the write through the
// journal save (a number taken meanwhile, a target changed meanwhile, a target
// replaced twice), the exchange archive from export to import into a data set whose
// accounts carry other IDs, and an import killed while it writes.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <filesystem>
#include <fstream>

#include "common/child_workstation.h"
#include "shell/menurights.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/upgrade/dbfolderhold.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_exchange.h"
#include "ledger/journal/journal_import.h"
#include "platform/zip/ziparchive.h"
#include "util/globals.h"

namespace {

using S = journal::JournalLineServer;

// Fixture for the import tests. openMarch() fills ctx, masters and codes; add() puts a journal
// into the data set through the ordinary save, journal() builds an outside one in memory only, and
// write() checks and imports it. ctx and masters are snapshots, so a test that alters accounts
// afterwards has to load masters again.
class ImportTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        // The rights string has all 65 positions at '1' and the account list is empty, so no test
        // depends on rights or lists left by the one before it.
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
    }
    void TearDown() override {
        // Emptied before the base teardown, so that a list set by a test does not reach the next
        // test in the same process.
        ALLOWEDACCOUNTSSET({});
        JournalTest::TearDown();
    }
    // The active month, year and user are set before IMPORTCONTEXT::CURRENT(), because
    // ctx.monthFirst and ctx.monthLast are filled there and nowhere else in this fixture. Only the
    // two aliases are put in by hand.
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        useractive_set(1);
        ctx = IMPORTCONTEXT::CURRENT();
        ctx.headerAlias = "G_JURNAL";
        ctx.linesAlias = "G_JURNEX";
        masters = IMPORTMASTERS::LOAD();
        // masters.accounts is keyed by code; codes is the inverse, from account ID to code, so
        // that journal() can name the fixture's accounts the way an outside file does.
        for (const auto& [code, a] : masters.accounts) codes[a.id] = code;
    }
    // Saves a balanced journal and returns the record number of its header, which the tests later
    // pass as the replacement target. The save is checked with EXPECT since ASSERT cannot be used
    // in a function returning a value: after a failed save lastRecno is still returned.
    uint32_t add(const std::string& no, int day = 5, int month = 3, double amount = 1000) {
        JOURNALDRAFT d = draft(no, day, month);
        d.divisi = 0;
        EXPECT_EQ(save(d, two(amount)), JOURNALSAVERESULT::SAVED) << no;
        return lastRecno;
    }
    // Writes one header field straight into the table, past the journal save, to stand for a
    // change made by somebody else. The record is locked for the write, committed, and only then
    // released.
    void setField(uint32_t recno, const char* field, const FieldValue& v) {
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        h.goTo(recno);
        // A failed ASSERT here leaves only this helper; the calling test carries on with the field
        // unchanged.
        ASSERT_TRUE(h.lockRecord(recno));
        h.fieldPut(field, v);
        h.commit();
        h.unlockRecord(recno);
    }
    // Builds a balanced outside journal of two lines: the debit on plain[0] first, then the credit
    // on plain[1]. Each call takes the next record number, so journals in one test can be told
    // apart by their place in the input.
    IMPORTJOURNAL journal(const std::string& no, double amount = 250, int day = 12) {
        IMPORTJOURNAL j;
        j.record = ++records;
        j.no = no;
        j.tanggal = Date::fromYmd(2024, 3, day);
        j.catatan = "Imported " + no;
        for (int side = 0; side < 2; ++side) {
            IMPORTLINE l;
            // Import lines carry the account code, not its ID. openMarch() must have run:
            // operator[] on an unknown ID would quietly add an empty code.
            l.perkirKd = codes[static_cast<long long>(plain[side])];
            l.mauangKd = "IDR";
            l.debet = side == 0;
            // Both amounts are equal in an IDR line. Tests that need an unbalanced journal change
            // nilai3 on one side.
            l.nilai = l.nilai3 = rt::Decimal::from_double(amount);
            j.lines.push_back(l);
        }
        return j;
    }
    // The check always runs before the write, as in a real import. j is taken by value, so the
    // caller's journal stays as built. Target 0 writes a new journal; any other value is the
    // record number of the header to replace.
    IMPORTWRITERESULT write(IMPORTJOURNAL j, uint32_t target = 0) {
        EXPECT_EQ(IMPORTJOURNALCHECK(j, masters, ctx), IMPORTREASON::NONE);
        return IMPORTWRITE(nullptr, j, target, ctx, currencies, replaced);
    }
    // Reduces the rows to their numbers in list order, so one comparison covers both which
    // journals are listed and their sequence.
    static std::vector<std::string> numbers(const std::vector<IMPORTROW>& rows) {
        std::vector<std::string> v;
        for (const IMPORTROW& r : rows) v.push_back(r.no);
        return v;
    }

    IMPORTCONTEXT ctx;
    IMPORTMASTERS masters;
    std::map<long long, std::string> codes;
    // Shared by all writes of one test, which makes a test one import run: a target written once
    // is remembered here and refused the second time.
    std::set<uint32_t> replaced;
    uint32_t records = 0;
};

// The export's copies of the control and currency tables: an outside file standing
// under a table's name (a link) is refused, never packed into the archive.
TEST_F(ImportTest, TheExportPacksNoOutsideFileStandingUnderATablesName) {
    openMarch();
    add("JV01", 5, 3, 1500);
    const std::string table = nativeDb("G_MAUANG.DU2"), aside = nativeDb("G_MAUANG.DU2.aside");
    const std::string outside = dir.filePath("outside.bin").toStdString();
    std::ofstream(outside, std::ios::binary) << "outside, not the books";
    // symlink() fails when the name is taken, so the real table is moved aside first, within the
    // same folder.
    ASSERT_EQ(::rename(table.c_str(), aside.c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), table.c_str()), 0);
    const std::string staging = JOURNALEXCHANGEFOLDER("EXPGL");
    ASSERT_FALSE(staging.empty());
    const JOURNALEXPORTRESULT ex = JOURNALEXPORTWRITE("G_JURNAL", "G_JURNEX", ctx.monthFirst, ctx.monthLast, staging);
    EXPECT_FALSE(ex.ok);
    EXPECT_NE(ex.message.find("G_MAUANG.DU2"), std::string::npos) << ex.message;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(staging) / "G_MAUANG.DU2"));
    ::unlink(table.c_str());
    // The unlink before this removed only the link, not the outside file. The table gets its name
    // back before TearDown.
    ASSERT_EQ(::rename(aside.c_str(), table.c_str()), 0);
}

TEST_F(ImportTest, JournalsAreSortedAndRejectedWithTheirReasons) {
    openMarch();
    const uint32_t existing = add("JV01");
    const uint32_t system = add("SYS01");
    setField(system, "SISTEM", true);
    std::vector<IMPORTJOURNAL> in = {journal("JV01"), journal("NEW01"), journal("SYS01"), journal("BAD01"),
                                     journal("APR01")};
    // The debit stays at 250 while the credit becomes 1, which makes BAD01 unbalanced.
    in[3].lines[1].nilai3 = rt::Decimal(1);
    in[4].tanggal = Date::fromYmd(2024, 4, 2);
    const IMPORTSORTED s = IMPORTSORT(in, masters, ctx);
    EXPECT_EQ(numbers(s.baru), std::vector<std::string>{"NEW01"});
    ASSERT_EQ(numbers(s.timpa), std::vector<std::string>{"JV01"});
    // A row for an existing journal carries the record number of the header already in the data
    // set, the value the write needs as its target.
    EXPECT_EQ(s.timpa[0].recJurnal, existing);
    // The amount shown is the incoming 250, not the 1000 of the journal it would replace.
    EXPECT_EQ(s.timpa[0].debet3, rt::Decimal(250));
    ASSERT_EQ(numbers(s.tolak), (std::vector<std::string>{"SYS01", "BAD01"}));
    EXPECT_EQ(s.tolak[0].reason, IMPORTREASONTEXT(IMPORTREASON::SYSTEM));
    EXPECT_EQ(s.tolak[1].reason, IMPORTREASONTEXT(IMPORTREASON::UNBALANCED));
    // APR01 is dated 2 April. It appears in none of the three lists and is only counted.
    EXPECT_EQ(s.otherMonth, 1);
}

TEST_F(ImportTest, ReplacementRefusedForAnotherMonthAnotherUsersJournalAndSystemJournals) {
    openMarch();
    const uint32_t mine = add("JV01");
    const uint32_t february = add("JV02", 10, 2);
    const uint32_t theirs = add("JV03");
    setField(theirs, "INPUT_OLEH", 2.0);
    const uint32_t changedByOther = add("JV04");
    // Being the one who entered a journal is not enough: a journal last changed by another user is
    // hidden too when seeAll is off.
    setField(changedByOther, "UBAH_OLEH", 2.0);
    const uint32_t system = add("JV05");
    setField(system, "SISTEM", true);
    ctx.seeAll = false;
    ctx.user = 1;
    struct Case {
        uint32_t recno;
        IMPORTREASON reason;
    };
    for (const Case& c : std::vector<Case>{{mine, IMPORTREASON::NONE},
                                           {february, IMPORTREASON::OTHERMONTH},
                                           {theirs, IMPORTREASON::NOTVISIBLE},
                                           {changedByOther, IMPORTREASON::NOTVISIBLE},
                                           {system, IMPORTREASON::SYSTEM}})
        EXPECT_EQ(IMPORTTARGETCHECK(c.recno, ctx), c.reason) << c.recno;
    // Right 28 sees every journal; a line on an account outside the user's list hides it.
    ctx.seeAll = true;
    EXPECT_EQ(IMPORTTARGETCHECK(theirs, ctx), IMPORTREASON::NONE);
    // seeAll is still true here, so the refusal can come only from the account list.
    ctx.allowedAccounts = {static_cast<long long>(plain[0])};
    EXPECT_EQ(IMPORTTARGETCHECK(mine, ctx), IMPORTREASON::NOTVISIBLE);
}

TEST_F(ImportTest, TwoNewJournalsWithOneNumberWriteOne) {
    openMarch();
    EXPECT_EQ(write(journal("NEW01", 100)), IMPORTWRITERESULT::WRITTEN);
    // Numbers are compared without regard to case. The check inside write() still passes this
    // journal; it is the write itself that finds NEW01 and refuses.
    EXPECT_EQ(write(journal("new01", 200)), IMPORTWRITERESULT::EXISTS);
    const auto rows = headersNumbered("NEW01");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].catatan, "Imported NEW01");
    const auto lines = JOURNALLIVELINES("G_JURNEX", rows[0].id);
    ASSERT_EQ(lines.size(), 2u);
    // 100 and not 200: the refused second journal left no trace in the lines of the first.
    EXPECT_EQ(lines[0].nilai3, rt::Decimal(100));
    EXPECT_EQ(lines[0].jurnNo, "NEW01");
    // The list holds the rules a stored journal breaks, so empty means it is consistent.
    EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", rows[0].recno, ctx.scope).empty());
}

TEST_F(ImportTest, AReplacementKeepsTheJournalsIdAndSwapsItsLinesOnce) {
    openMarch();
    const uint32_t target = add("JV01", 5, 3, 1000);
    // Read before the replacement. The header is rewritten in its own record, so record number and
    // ID have to survive while date, text and lines change.
    const double id = JOURNALREADHEADER("G_JURNAL", target).id;
    const auto oldLines = JOURNALLIVELINES("G_JURNEX", id);
    ASSERT_EQ(write(journal("JV01", 333), target), IMPORTWRITERESULT::WRITTEN);
    const JOURNALHEADERROW h = JOURNALREADHEADER("G_JURNAL", target);
    EXPECT_EQ(h.id, id);
    EXPECT_EQ(h.catatan, "Imported JV01");
    EXPECT_EQ(h.tanggal, Date::fromYmd(2024, 3, 12));
    const auto lines = JOURNALLIVELINES("G_JURNEX", id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].nilai3, rt::Decimal(333));
    // The search goes through all line rows, including those no longer live. An old record still
    // found under this ID must not be live, or the journal would count both its former and its new
    // lines.
    for (const JOURNALLINEROW& old : oldLines)
        for (const JOURNALLINEROW& l : JOURNALALLLINEROWS("G_JURNEX", id))
            if (l.recno == old.recno) {
                EXPECT_FALSE(l.live());
            }
    EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", target, ctx.scope).empty());
    // No target is replaced twice in one run.
    EXPECT_EQ(write(journal("JV01", 444), target), IMPORTWRITERESULT::REPLACED);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id)[0].nilai3, rt::Decimal(333));
}

TEST_F(ImportTest, ATargetChangedMeanwhileIsPassedOver) {
    openMarch();
    const uint32_t renumbered = add("JV01");
    const uint32_t deleted = add("JV02");
    const uint32_t madeSystem = add("JV03");
    // The target still exists but now bears another number than the incoming JV01, so overwriting
    // it would destroy a different journal.
    setField(renumbered, "NO", std::string("JV01X"));
    ASSERT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", deleted, ctx.monthFirst, ctx.monthLast, false),
              JOURNALDELETERESULT::DELETED);
    setField(madeSystem, "SISTEM", true);
    EXPECT_EQ(write(journal("JV01"), renumbered), IMPORTWRITERESULT::CHANGED);
    EXPECT_EQ(write(journal("JV02"), deleted), IMPORTWRITERESULT::CHANGED);
    EXPECT_EQ(write(journal("JV03"), madeSystem), IMPORTWRITERESULT::CHANGED);
    EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", renumbered).catatan, "Sewa kantor");
    // A deleted header is still found by its number. The refused write must neither revive it nor
    // add a second JV02.
    EXPECT_TRUE(headersNumbered("JV02").size() == 1 && headersNumbered("JV02")[0].deleted);
}

TEST_F(ImportTest, ExportThenImportMatchesCodesKeepsExchangeLinesAndLeavesSystemAndDeletedJournalsOut) {
    openMarch();
    add("JV01", 5, 3, 1500);
    // A manual exchange-difference journal: its debit line has no amount in the
    // line's currency.
    {
        BASJURNALRINCIAN b;
        // Both amounts of the first row start at zero; only its DEBET_3 is then set to 500. The
        // journal therefore balances at 500 in that column alone.
        fill(b, {{plain[0], 0, 0}, {plain[1], 0, 500}});
        b.GOTO(1);
        b.put(S::DEBET_3, rt::Decimal(500));
        JOURNALDRAFT d = draft("KURS01", 20);
        d.divisi = 0;
        d.selisihKurs = true;
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        ASSERT_EQ(saver.SAVE(nullptr, d, b), JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    }
    const uint32_t gone = add("DEL01", 6);
    ASSERT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", gone, ctx.monthFirst, ctx.monthLast, false),
              JOURNALDELETERESULT::DELETED);
    setField(add("SYS01", 7), "SISTEM", true);
    add("APR01", 1, 4);

    const std::string staging = JOURNALEXCHANGEFOLDER("EXPGL");
    ASSERT_FALSE(staging.empty());
    // rfind with position 0 is a prefix test: the work folder has to lie under the user's data
    // folder.
    EXPECT_EQ(staging.rfind(kv::user_data_folder(), 0), 0u);
    const JOURNALEXPORTRESULT ex = JOURNALEXPORTWRITE("G_JURNAL", "G_JURNEX", ctx.monthFirst, ctx.monthLast, staging);
    ASSERT_TRUE(ex.ok) << ex.message;
    // Of five journals two go out, JV01 and KURS01. DEL01 is deleted, SYS01 is a system journal
    // and APR01 falls outside the exported month.
    EXPECT_EQ(ex.journals, 2);
    std::vector<std::string> entries;
    ASSERT_TRUE(kvzip::list(ex.archive, entries).ok);
    EXPECT_EQ(entries, JOURNALARCHIVEENTRIES());
    std::string message;
    const std::string target = dir.filePath("target").toStdString();
    std::filesystem::create_directories(target);
    ASSERT_TRUE(JOURNALEXPORTCOPY(ex.archive, target, message)) << message;
    ASSERT_TRUE(std::filesystem::exists(target + "/EXPJURN.ZIP"));

    const std::string unpacked = dir.filePath("unpacked").toStdString();
    std::filesystem::create_directories(unpacked);
    ASSERT_TRUE(kvzip::extract_all(target + "/EXPJURN.ZIP", unpacked).ok);
    JOURNALARCHIVE archive;
    ASSERT_TRUE(JOURNALARCHIVEREAD(unpacked, archive, message)) << message;
    EXPECT_EQ(archive.versi, DBKONTROGET().DWVERSI);
    EXPECT_EQ(JOURNALARCHIVEVERSIONCHECK(archive.versi, archive.versi), "");
    ASSERT_EQ(archive.journals.size(), 2u);
    EXPECT_EQ(archive.journals[0].no, "JV01");
    const IMPORTJOURNAL& kurs = archive.journals[1];
    EXPECT_EQ(kurs.no, "KURS01");
    EXPECT_TRUE(kurs.manSlsKurs);
    ASSERT_EQ(kurs.lines.size(), 2u);
    // The zero must come through as zero. Filling it from the other amount would turn the exchange
    // difference into an ordinary line.
    EXPECT_TRUE(kurs.lines[0].nilai.is_zero());
    EXPECT_EQ(kurs.lines[0].nilai3, rt::Decimal(500));
    EXPECT_EQ(kurs.lines[0].perkirKd, codes[static_cast<long long>(plain[0])]);

    // The receiving data set: the journals are gone and the first account has another ID.
    for (const char* no : {"JV01", "KURS01"})
        ASSERT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", headersNumbered(no)[0].recno, ctx.monthFirst,
                                ctx.monthLast, false),
                  JOURNALDELETERESULT::DELETED);
    {
        WorkArea& p = *WorkAreas::global().find("G_PERKIR");
        ALIASSELECT sel("G_PERKIR");
        VOSETORDER("ID");
        ASSERT_TRUE(VOSEEK(FieldValue(plain[0])));
        ASSERT_TRUE(p.lockRecord(p.recno()));
        // Only the ID changes, the code stays. An import that carried IDs over would now point at
        // an account that no longer exists.
        p.fieldPut("ID", FieldValue(90001.0));
        p.commit();
        p.unlockAll();
    }
    // The earlier snapshot still maps the code to the old ID, so it is loaded again before
    // sorting.
    masters = IMPORTMASTERS::LOAD();
    IMPORTSORTED s = IMPORTSORT(archive.journals, masters, ctx);
    // Both count as new although deleted headers with these numbers are still in the table.
    ASSERT_EQ(numbers(s.baru), (std::vector<std::string>{"JV01", "KURS01"})) << (s.tolak.empty() ? "" : s.tolak[0].reason);
    for (const IMPORTJOURNAL& j : archive.journals)
        EXPECT_EQ(IMPORTWRITE(nullptr, j, 0, ctx, currencies, replaced), IMPORTWRITERESULT::WRITTEN) << j.no;
    std::vector<JOURNALHEADERROW> now;
    // The deleted original keeps its number beside the imported one, so deleted headers are
    // filtered out before counting.
    for (const JOURNALHEADERROW& h : headersNumbered("KURS01"))
        if (!h.deleted) now.push_back(h);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(now[0].manslskurs);
    const auto lines = JOURNALLIVELINES("G_JURNEX", now[0].id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].perkirId, 90001.0);
    EXPECT_TRUE(lines[0].nilai.is_zero());
    EXPECT_EQ(lines[0].nilai3, rt::Decimal(500));
}

TEST_F(ImportTest, AnArchiveOfAnotherVersionIsRefusedWithBothNumbers) {
    // Language 2 selects the English text. The archive's version is named first, then the one in
    // use.
    LANGUAGESET(2);
    EXPECT_EQ(JOURNALARCHIVEVERSIONCHECK(340, 344),
              "Import Data Version does not match to Current Data Version !\r\n340 <> 344");
}

// An import killed while it writes: every journal is whole or absent, and the
// replaced journal keeps its ID.
// The journal to replace is deleted by another workstation between the import's
// check and its lock (the deleting workstation holds the header while it deletes):
// the replacement is refused as deleted meanwhile as soon as the deletion is done,
// with the deleted-record box alone, nothing written.
TEST_F(ImportTest, AReplacementMeetingAJournalDeletedMeanwhileIsRefusedAtOnceAsDeleted) {
    openMarch();
    const uint32_t target = add("JV01", 5, 3, 1000);
    const double id = JOURNALREADHEADER("G_JURNAL", target).id;
    IMPORTJOURNAL j = journal("JV01", 777);
    // Checked while the journal is still live, so the later refusal has to come from the write.
    ASSERT_EQ(IMPORTJOURNALCHECK(j, masters, ctx), IMPORTREASON::NONE);
    closeDataSet();
    // The two processes take turns by single letters: the child says 'y' once it holds the header
    // lock, the parent answers 'd' to start the deletion, and the child says 'y' again when it is
    // done. 'n' reports a failure.
    childws::ChildWorkstation w([&](childws::ChildLink& link) {
        useractive_set(0);  // another user's session: no hold on this user's login row
        if (!OPENDATASETFOLDER(nullptr, data, false)) return link.say('n'), 1;
        ALIASSELECT sel("G_JURNAL");
        if (!VOGOTO(target, false) || !CHECKRLOCK(nullptr, false)) return link.say('n'), 1;
        link.say('y');
        if (link.hear() != 'd') return 0;
        // Long enough for the replacement to have passed its check and to wait for
        // the header.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const bool deleted = JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", target, Date::fromYmd(2024, 3, 1),
                                           Date::fromYmd(2024, 3, 31), false) == JOURNALDELETERESULT::DELETED;
        link.say(deleted ? 'y' : 'n');
        // Keeps the child's session open until the parent has finished its checks and ends it.
        link.hear();
        return 0;
    });
    // The header is locked by the child before the parent opens the data set again, so the
    // replacement is bound to meet that lock.
    ASSERT_EQ(w.hear(), 'y');
    openMarch();
    // Deleted while the replacement waits for the header.
    ASSERT_TRUE(w.tell('d'));
    rec.clear();
    const auto began = std::chrono::steady_clock::now();
    // Starts as WRITTEN so that an exception, which leaves r unassigned, also fails the comparison
    // below.
    IMPORTWRITERESULT r = IMPORTWRITERESULT::WRITTEN;
    try {
        r = IMPORTWRITE(nullptr, j, target, ctx, currencies, replaced);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "thrown: " << e.what();
    }
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_EQ(w.hear(), 'y');
    EXPECT_EQ(r, IMPORTWRITERESULT::DELETEDMEANWHILE);
    // The child sleeps one second before deleting. The limit leaves room for that and for the
    // deletion, but not for a long round of retries on a record already gone.
    EXPECT_LT(took, std::chrono::seconds(6));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("[CheckRLock] Alias : G_JURNAL, record telah dihapus oleh : "), std::string::npos)
        << rec.boxes[0].text;
    EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", target).deleted);
    EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
    EXPECT_EQ(strayLines(), 0);
    // A refused replacement must also release whatever it locked on the way.
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
    w.end();
}

TEST_F(ImportTest, AnImportKilledWhileWritingLeavesWholeJournals) {
    openMarch();
    const uint32_t target = add("JV01", 5, 3, 1000);
    const double id = JOURNALREADHEADER("G_JURNAL", target).id;
    // Six writing steps per new journal, five for the replacement (steps 12 to 16).
    for (int stopAt : {1, 3, 8, 12, 13, 14, 15, 16}) {
        SCOPED_TRACE("stop " + std::to_string(stopAt));
        // Closed before the fork because a child inherits open descriptors; each process then
        // works on a data set it opened itself.
        closeDataSet();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves only through _exit, so no test teardown runs twice. Code 3 means
            // the data set did not open, 4 that a journal failed its check, 0 that the import
            // finished without being stopped; the parent reports any of them as a failure.
            if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
            DBKONTROGET().WAKTIFBULAN = 3;
            DBKONTROGET().WAKTIFTAHUN = 2024;
            IMPORTCONTEXT c = IMPORTCONTEXT::CURRENT();
            c.headerAlias = "G_JURNAL";
            c.linesAlias = "G_JURNEX";
            const IMPORTMASTERS m = IMPORTMASTERS::LOAD();
            int steps = 0;
            IMPORTSAVEHOOK() = [&](JOURNALSAVESTEP) {
                // Steps count from 0 over the whole run: NEW01 takes 0 to 5, NEW02 6 to 11, the
                // replacement 12 to 16. Stop 8 therefore kills at the third step of NEW02. SIGKILL
                // cannot be caught, so no destructor or rollback runs in the child.
                if (steps++ == stopAt) ::raise(SIGKILL);
            };
            std::set<uint32_t> done;
            for (auto [no, recno] : std::vector<std::pair<const char*, uint32_t>>{{"NEW01", 0}, {"NEW02", 0}, {"JV01", target}}) {
                IMPORTJOURNAL j = journal(no, recno ? 777 : 250);
                if (IMPORTJOURNALCHECK(j, m, c) != IMPORTREASON::NONE) _exit(4);
                IMPORTWRITE(nullptr, j, recno, c, currencies, done);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(childws::reap(child, &status), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
        // The next opening settles what the killed one left.
        openMarch();
        for (const char* no : {"NEW01", "NEW02", "JV01"})
            for (const JOURNALHEADERROW& h : headersNumbered(no)) {
                // A journal cut off midway may leave a header that is deleted or not valid; that
                // counts as absent. Any other header must have both its lines.
                if (h.deleted || !h.valid) continue;
                EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", h.id).size(), 2u) << no;
                EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", h.recno, ctx.scope).empty()) << no;
            }
        EXPECT_EQ(strayLines(), 0);
        EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", target).id, id);
        const auto kept = JOURNALLIVELINES("G_JURNEX", id);
        ASSERT_EQ(kept.size(), 2u);
        // The target is not reset between rounds. It holds 1000 until one replacement takes effect
        // and 777 from then on; a mixture of lines is ruled out by the count of two and the
        // invariants.
        EXPECT_TRUE(kept[0].nilai3 == rt::Decimal(1000) || kept[0].nilai3 == rt::Decimal(777));
        // The new journals are removed before the next round. If one stayed, its write would be
        // refused as existing, the run would take fewer steps and the later stop numbers would hit
        // other places.
        for (const char* no : {"NEW01", "NEW02"})
            for (const JOURNALHEADERROW& h : headersNumbered(no))
                if (!h.deleted && h.valid) {
                    ASSERT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", h.recno, ctx.monthFirst, ctx.monthLast,
                                            false),
                              JOURNALDELETERESULT::DELETED);
                }
    }
}

}  // namespace
