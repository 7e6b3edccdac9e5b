/*
 * Exercises the asset store against real tables: code lists, numbered checks, save, delete and
 * change of account. A typical test prepares a row with asset() or an entry with entry(), calls
 * one store function on the alias O_AKTTTP and reads the record back by number. Tests that change
 * or move a record lock it first, while the delete is called without a lock and takes its own.
 * Where two users must collide, fork() gives a second process with its own open tables, and pipes
 * fix the order of events. Message boxes are collected in boxes_, which also supplies prepared
 * answers.
 */
#include "common/child_workstation.h"
#include "asset_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "ledger/assets/asset_lists.h"
#include "util/msgbox.h"

using namespace assets;

// ---------------------------------------------------------------- code lists

TEST(AssetLists, CaptionsInBothLanguages) {
    struct Case {
        uint16_t language;
        const char* method0;
        const char* method4;
        const char* life1;
        const char* life2;
        const char* sold;
        const char* out;
    };
    for (const Case& c : {Case{1, "Garis Lurus", "Saldo Menurun *4", "1 tahun", "2 tahun", "Telah dijual",
                               "Rusak/Hilang (Out)"},
                          Case{2, "Straight Line", "Declining Balance *4", "1 year", "2 years", "Already Sold Out",
                               "Damage/Missing (Out)"}}) {
        LANGUAGESET(c.language);
        const ASSETLIST methods = LIST_ATMETODESUSUT();
        ASSERT_EQ(methods.size(), 5u);
        EXPECT_EQ(methods[0], (std::pair<std::string, int>{c.method0, 0}));
        EXPECT_EQ(methods[4], (std::pair<std::string, int>{c.method4, 4}));
        const ASSETLIST lives = LIST_ATUSIA();
        // Position and years part ways at the end of the list: position 21 holds 25 and position
        // 22 holds 30, with nothing between 20 and 25. Code that needs the years must therefore
        // read second, not the index.
        ASSERT_EQ(lives.size(), 23u);
        EXPECT_EQ(lives[1].first, c.life1);
        EXPECT_EQ(lives[2].first, c.life2);
        EXPECT_EQ(lives[21].second, 25);
        EXPECT_EQ(lives[22].second, 30);
        EXPECT_TRUE(std::none_of(lives.begin(), lives.end(), [](auto& p) { return p.second > 20 && p.second < 25; }));
        const ASSETLIST status = LIST_ATSTATUS();
        ASSERT_EQ(status.size(), 3u);
        EXPECT_EQ(status[0].first, "---");
        EXPECT_EQ(status[1].first, c.sold);
        EXPECT_EQ(status[2].first, c.out);
    }
    LANGUAGESET(1);
    EXPECT_EQ(RETURN_METODESUSUT(0), "Garis Lurus");
    // Method codes run from 0 to 4, and 5 gives a placeholder text. The life text below is
    // different: 22 years is not offered in the list but still gets its caption.
    EXPECT_EQ(RETURN_METODESUSUT(5), "...");
    EXPECT_EQ(RETURN_USIASUSUT(22), "22 tahun");
}

TEST(AssetLists, PeriodTextLongShortAndBadMonth) {
    LANGUAGESET(2);
    EXPECT_EQ(SHOWPERIODE("202003", true), "March 2020");
    EXPECT_EQ(SHOWPERIODE("202003", false), "Mar 2020");
    // Months 00 and 13 lie just outside the range on either side. The month part turns into ###
    // while the year stays readable, in the long and the short form.
    EXPECT_EQ(SHOWPERIODE("202000", true), "### 2020");
    EXPECT_EQ(SHOWPERIODE("202013", false), "### 2020");
    LANGUAGESET(1);
    EXPECT_EQ(SHOWPERIODE("202008", true), "Agustus 2020");
}

// ---------------------------------------------------------------- checks

TEST_F(AssetTest, EveryFailedCheckIsListedInOrderWithItsControl) {
    // Four faults at once: no code, a blank name, and a sale with neither date nor disposal
    // account. Price and buying date stay valid, so checks 3 and 4 are absent and the list reads
    // 1, 2, 5, 9.
    AssetEntry e = entry("");
    e.status = SOLD;
    e.nama = " ";
    const auto p = aktttp_checks(e, kKendaraan);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].check, 1);
    EXPECT_EQ(p[0].text, "Kode belum diisi !");
    EXPECT_EQ(p[1].check, 2);
    EXPECT_EQ(p[2].check, 5);
    EXPECT_EQ(p[2].control, "ODCTGLJUAL");
    EXPECT_EQ(p[3].check, 9);
    EXPECT_EQ(p[3].control, "ODCPERKIR2KODE");
}

TEST_F(AssetTest, ChecksTable) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the account
        // constants they use are static constexpr members.
        void (*edit)(AssetEntry&);
        // The asset's account is passed beside the entry because its currency matters: 100.5 fails
        // on an IDR account with 0 decimals and passes on a USD account with 2.
        double account;
        std::vector<int> checks;
    };
    const Case cases[] = {
        {"complete", [](AssetEntry&) {}, kKendaraan, {}},
        {"no price", [](AssetEntry& e) { e.nilaiBeli = rt::Decimal(); }, kKendaraan, {3}},
        {"cents on an IDR account", [](AssetEntry& e) { e.nilaiBeli = *rt::Decimal::parse("100.5"); }, kKendaraan, {3}},
        {"cents on a USD account", [](AssetEntry& e) { e.nilaiBeli = *rt::Decimal::parse("100.5"); }, kMesinUsd, {}},
        {"no buying date", [](AssetEntry& e) { e.tglBeli = Date(); }, kKendaraan, {4}},
        {"sold on the buying day",
         [](AssetEntry& e) {
             e.status = SOLD;
             // The buying day itself is allowed as the selling day, and one day earlier fails
             // check 6.
             e.tglJual = e.tglBeli;
             e.perkir2 = kRugi;
         },
         kKendaraan, {}},
        {"sold the day before",
         [](AssetEntry& e) {
             e.status = SOLD;
             e.tglJual = e.tglBeli - 1;
             e.perkir2 = kRugi;
         },
         kKendaraan, {6}},
        {"out without date or account", [](AssetEntry& e) { e.status = OUT; }, kKendaraan, {7, 10}},
        {"out before buying",
         [](AssetEntry& e) {
             e.status = OUT;
             e.tglOut = e.tglBeli - 3;
             e.perkir2 = kRugi;
         },
         kKendaraan, {8}},
        {"proceeds account without amounts",
         [](AssetEntry& e) {
             e.status = SOLD;
             e.tglJual = e.tglBeli;
             e.perkir2 = kRugi;
             // With a proceeds account chosen, currency and both amounts are needed; they are left
             // unset here, which gives check 11.
             e.perkir3 = kKas;
         },
         kKendaraan, {11}},
        {"proceeds with sub ledgers but none chosen",
         [](AssetEntry& e) {
             e.status = SOLD;
             e.tglJual = e.tglBeli;
             e.perkir2 = kRugi;
             e.perkir3 = kPiutang;
             // The entry carries the sub-ledger property of its proceeds account as a flag. With
             // it set and no sub ledger chosen, check 12 fails although currency and amounts are
             // filled.
             e.perkir3Subledger = true;
             e.mauangId = 1;
             e.nilai = e.nilai3 = rt::Decimal(5000);
         },
         kKendaraan, {12}},
        {"USD disposal for an IDR asset",
         [](AssetEntry& e) {
             e.status = SOLD;
             e.tglJual = e.tglBeli;
             // An IDR asset needs a disposal account in IDR. A USD asset is freer: the cases below
             // accept IDR for it and refuse EUR with check 14.
             e.perkir2 = kRugiUsd;
         },
         kKendaraan, {13}},
        {"IDR disposal for a USD asset",
         [](AssetEntry& e) {
             e.status = OUT;
             e.tglOut = e.tglBeli;
             e.perkir2 = kRugi;
         },
         kMesinUsd, {}},
        {"EUR disposal for a USD asset",
         [](AssetEntry& e) {
             e.status = OUT;
             e.tglOut = e.tglBeli;
             e.perkir2 = kRugiEur;
         },
         kMesinUsd, {14}},
    };
    for (const Case& c : cases) {
        // A new passing entry for each case keeps one edit from leaking into the next, so the
        // numbers found come from that edit alone.
        AssetEntry e = entry("AT-01");
        c.edit(e);
        std::vector<int> got;
        for (const auto& p : aktttp_checks(e, static_cast<uint32_t>(c.account))) got.push_back(p.check);
        EXPECT_EQ(got, c.checks) << c.what;
    }
}

// ---------------------------------------------------------------- save

TEST_F(AssetTest, NewAssetIsWrittenWithStampAndPeriodAndHiddenSaleFieldsCleared) {
    // Typed in lower case and expected back as "AT-0009": the save stores the code in capitals.
    AssetEntry e = entry("at-0009");
    e.status = OUT;
    e.tglOut = ymd(2024, 3, 20);
    e.perkir2 = kRugi;
    e.outKet = "Hilang";
    // What the hidden sale group still holds is not stored for a write-off.
    e.jualKpd = "Budi";
    e.perkir3 = kKas;
    e.mauangId = 1;
    e.nilai = e.nilai3 = rt::Decimal(10);
    // Record number 0 asks for a new record. INPUT then takes the active period, March 2024, as
    // "202403".
    const AktttpSaveResult r = AKTTTPSAVE(nullptr, "O_AKTTTP", e, kKendaraan, 0);
    ASSERT_EQ(r.status, AktttpSave::SAVED);
    EXPECT_EQ(field(r.recno, "KODE"), "AT-0009");
    EXPECT_EQ(field(r.recno, "INPUT"), "202403");
    EXPECT_EQ(number(r.recno, "PERKIR_1"), kKendaraan);
    EXPECT_EQ(number(r.recno, "PERKIR_2"), kRugi);
    EXPECT_EQ(field(r.recno, "OUT_KET"), "Hilang");
    EXPECT_EQ(field(r.recno, "JUAL_KPD"), "");
    for (const char* f : {"PERKIR_3", "SUBLED_3", "MAUANG_ID", "NILAI", "NILAI_3"}) EXPECT_EQ(number(r.recno, f), 0) << f;
    EXPECT_EQ(number(r.recno, "INPUT_OLEH"), 1);
    // The save releases the record it wrote; a lock left behind would keep other workstations out
    // of the asset.
    EXPECT_FALSE(assets().recordLocked(r.recno));
}

TEST_F(AssetTest, ChangeKeepsInputAndASoldAssetSetBackClearsItsSale) {
    const uint32_t rec = asset("AT-1", kKendaraan,
                               {{"TGL_JUAL", ymd(2024, 3, 2)}, {"PERKIR_2", kRugi}, {"PERKIR_3", kKas},
                                {"JUAL_KPD", std::string("Budi")}, {"MAUANG_ID", 1.0}, {"NILAI", 5.0},
                                {"NILAI_3", 5.0}});
    assets().goTo(rec);
    // A change works on a record the caller has already locked, as the entry form does while it is
    // open. The save lets go of that lock at the end.
    ASSERT_TRUE(assets().lockRecord());
    // The status stays at its default, in use, while the stored row has sale data, so saving has
    // to empty the sale fields and the disposal account.
    AssetEntry e = entry("AT-1");
    e.tglBeli = ymd(2023, 7, 10);
    const AktttpSaveResult r = AKTTTPSAVE(nullptr, "O_AKTTTP", e, kKendaraan, rec);
    ASSERT_EQ(r.status, AktttpSave::SAVED);
    EXPECT_EQ(r.recno, rec);
    // The period of first entry survives a change: still July 2023, although the active period is
    // March 2024. The delete rule reads this value.
    EXPECT_EQ(field(rec, "INPUT"), "202307");
    EXPECT_TRUE(date(rec, "TGL_JUAL").empty());
    EXPECT_EQ(field(rec, "JUAL_KPD"), "");
    for (const char* f : {"PERKIR_2", "PERKIR_3", "MAUANG_ID", "NILAI", "NILAI_3"}) EXPECT_EQ(number(rec, f), 0) << f;
    EXPECT_EQ(number(rec, "UBAH_OLEH"), 1);
    EXPECT_FALSE(assets().recordLocked(rec));
}

TEST_F(AssetTest, CodeIsUniqueOverLiveAssetsOfEveryAccount) {
    asset("MOBIL-1", kPeralatan);
    // A filled TGL_HAPUS is what makes an asset deleted; the record itself stays in the table.
    const uint32_t gone = asset("MOBIL-2", kKendaraan, {{"TGL_HAPUS", ymd(2024, 1, 1)}});
    (void)gone;
    const uint32_t own = asset("MOBIL-3", kKendaraan);
    // Another account's asset, in other letter case.
    AktttpSaveResult r = AKTTTPSAVE(nullptr, "O_AKTTTP", entry("mobil-1"), kKendaraan, 0);
    EXPECT_EQ(r.status, AktttpSave::REFUSED);
    ASSERT_EQ(r.problems.size(), 1u);
    // "mobil-1" meets "MOBIL-1" although that asset belongs to another account, since uniqueness
    // covers the whole table and ignores case.
    EXPECT_EQ(r.problems[0].check, 15);
    // Still the three rows written above, so the refused save left no blank record behind.
    EXPECT_EQ(assets().lastRec(), 3u);
    // A code used only by a deleted asset is free; the changed asset keeps its own.
    EXPECT_EQ(AKTTTPSAVE(nullptr, "O_AKTTTP", entry("MOBIL-2"), kKendaraan, 0).status, AktttpSave::SAVED);
    assets().goTo(own);
    ASSERT_TRUE(assets().lockRecord());
    // Passing its own record number keeps the asset from counting as a duplicate of itself.
    EXPECT_EQ(AKTTTPSAVE(nullptr, "O_AKTTTP", entry("MOBIL-3"), kKendaraan, own).status, AktttpSave::SAVED);
}

TEST_F(AssetTest, FailedChecksWriteNothing) {
    AssetEntry e = entry("AT-7");
    e.nilaiBeli = rt::Decimal();
    const AktttpSaveResult r = AKTTTPSAVE(nullptr, "O_AKTTTP", e, kKendaraan, 0);
    EXPECT_EQ(r.status, AktttpSave::REFUSED);
    // The checks run before a record is appended, so even an empty one would show up here.
    EXPECT_EQ(assets().lastRec(), 0u);
}

TEST_F(AssetTest, ARecordThatCannotBeReachedIsRetriedABoundedTimeAndNothingIsWritten) {
    asset("AT-1", kKendaraan);
    // Every retry question answered Yes: the go-to still gives up after its last attempt.
    for (int i = 0; i < 20; ++i) boxes_.answer(mb::IDYES);
    // The table has one record, so 99 cannot be reached.
    const AktttpSaveResult r = AKTTTPSAVE(nullptr, "O_AKTTTP", entry("AT-9"), kKendaraan, 99);
    EXPECT_EQ(r.status, AktttpSave::FAILED);
    EXPECT_EQ(assets().lastRec(), 1u);
    ASSERT_FALSE(boxes_.boxes.empty());
    // The last box names the failed go-to and its record number. The name read below shows that
    // the save did not fall back on the record it happened to stand on.
    EXPECT_NE(boxes_.boxes.back().text.find("VODBGoto(99)"), std::string::npos);
    EXPECT_EQ(field(1, "NAMA"), "Aset AT-1");
}

TEST_F(AssetTest, TwoWorkstationsSavingOneNewCodeStoreItOnce) {
    // The pipe is a starting gate: both children block in read() until the parent writes two
    // bytes, one for each, so their saves run as close together as possible.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> kids;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            // The forked child inherits the parent's open tables. It closes them and opens its
            // own, as a separate workstation would, so the two do not share file positions.
            WorkAreas::global().closeAll();
            // Clears the pause hook inherited from the fixture, which would make retries follow
            // without waiting.
            dbaccess::set_retry_pause({});
            kvset::open(folder() + "/G_MAUANG.DU2", "G_MAUANG", true, false);
            kvset::open(folder() + "/G_PERKIR.DU2", "G_PERKIR", true, false);
            kvset::open(aktttpPath(), "O_AKTTTP", true, false);
            char c = 0;
            (void)!::read(go[0], &c, 1);
            const AktttpSaveResult r = AKTTTPSAVE(nullptr, "O_AKTTTP", entry("DUP-1"), kKendaraan, 0);
            // The exit code carries the result to the parent: 0 saved, 3 refused, 5 otherwise.
            // _exit() skips the destructors and exit handlers copied from the parent, which would
            // otherwise run a second time.
            _exit(r.status == AktttpSave::SAVED ? 0 : r.status == AktttpSave::REFUSED ? 3 : 5);
        }
        kids.push_back(pid);
    }
    ::close(go[0]);
    (void)!::write(go[1], "xx", 2);
    ::close(go[1]);
    std::vector<int> codes;
    for (pid_t pid : kids) {
        int status = 0;
        // Each child is waited for, so the table is read after both have finished.
        ASSERT_EQ(childws::reap(pid, &status), pid);
        ASSERT_TRUE(WIFEXITED(status));
        codes.push_back(WEXITSTATUS(status));
    }
    // Which child wins is left open, so the codes are sorted: one 0 and one 3 is right in either
    // order.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
    // One record in total: the loser was refused before it stored anything.
    EXPECT_EQ(assets().lastRec(), 1u);
}

TEST_F(AssetTest, AnAssetLockedByAnotherWorkstationIsRefusedWithItsHolder) {
    const uint32_t rec = asset("AT-1", kKendaraan, {{"INPUT", std::string("202403")}});
    // Two signals are needed: ready tells the parent that the lock was tried, and done keeps the
    // child alive, holding it, until the parent has had its refusal.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        WorkAreas::global().closeAll();
        kvset::open(aktttpPath(), "O_AKTTTP", true, false);
        ALIASSELECT sel("O_AKTTTP");
        VOGOTO(rec, false);
        // Set before locking, so that the holder recorded is user 7 and differs from user 1 of the
        // fixture.
        useractive_set(7);
        const bool locked = CHECKRLOCK(nullptr, false);
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);
        // Ending the process gives up its locks.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    // The row was entered in the active period, so the delete rule would allow it and the lock is
    // the sole obstacle.
    EXPECT_EQ(AKTTTPDELETE(nullptr, "O_AKTTTP", rec), AktttpDelete::HELD);
    ASSERT_FALSE(boxes_.boxes.empty());
    const std::string text = boxes_.boxes.back().text;
    EXPECT_NE(text.find("7"), std::string::npos) << text;
    (void)!::write(done[1], "x", 1);
    int status = 0;
    childws::reap(pid, &status);
    // Read after the child is gone: the refused delete left no deletion date.
    EXPECT_TRUE(date(rec, "TGL_HAPUS").empty());
}

// ---------------------------------------------------------------- delete

TEST_F(AssetTest, DeleteOnlyWhileNoDepreciationIsBooked) {
    // The arguments are the period of entry, the buying date and the active period. An asset
    // entered in the active month may go even if bought in 2020; otherwise its buying date must
    // lie in the active month or later. So with an entry of January 2024, 31 March passes and 29
    // February fails.
    EXPECT_TRUE(aktttp_deletable("202403", ymd(2020, 1, 1), "202403"));
    EXPECT_TRUE(aktttp_deletable("202401", ymd(2024, 3, 31), "202403"));
    EXPECT_TRUE(aktttp_deletable("202401", ymd(2024, 6, 1), "202403"));
    EXPECT_FALSE(aktttp_deletable("202401", ymd(2024, 2, 29), "202403"));
    // Bought in July 2023 like any default row, yet deletable because it was entered in the active
    // month. The second row has the default INPUT "202307" and is refused.
    const uint32_t fresh = asset("NEW", kKendaraan, {{"INPUT", std::string("202403")}});
    const uint32_t old = asset("OLD", kKendaraan, {{"TGL_JUAL", ymd(2024, 3, 1)}});
    EXPECT_EQ(AKTTTPDELETE(nullptr, "O_AKTTTP", fresh), AktttpDelete::DELETED);
    EXPECT_FALSE(date(fresh, "TGL_HAPUS").empty());
    // A delete writes a date instead of removing the record, so a second attempt still finds the
    // row and reports it as gone.
    EXPECT_EQ(AKTTTPDELETE(nullptr, "O_AKTTTP", fresh), AktttpDelete::GONE);
    boxes_.clear();
    EXPECT_EQ(AKTTTPDELETE(nullptr, "O_AKTTTP", old), AktttpDelete::REFUSED);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("tidak bisa dihapus"), std::string::npos);
    EXPECT_TRUE(date(old, "TGL_HAPUS").empty());
    // The delete takes the record's lock itself and must release it on a refusal too.
    EXPECT_FALSE(assets().recordLocked(old));
}

// ---------------------------------------------------------------- change of account

TEST_F(AssetTest, MoveKeepsEverythingButTheAccountAndRefusesAnotherCurrency) {
    // Disposal date and account are filled so that the test can see them come through the move
    // unchanged.
    const uint32_t rec = asset("AT-5", kKendaraan, {{"TGL_OUT", ymd(2024, 3, 1)}, {"PERKIR_2", kRugi}});
    assets().goTo(rec);
    ASSERT_TRUE(assets().lockRecord());
    // Vehicles is an IDR account and Machines USD is not. The one lock taken above serves this
    // refused call and the successful one after it.
    EXPECT_EQ(AKTTTPMOVEACCOUNT(nullptr, "O_AKTTTP", rec, kMesinUsd), AktttpMove::REFUSED);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("Mata uang"), std::string::npos);
    EXPECT_EQ(number(rec, "PERKIR_1"), kKendaraan);
    EXPECT_EQ(AKTTTPMOVEACCOUNT(nullptr, "O_AKTTTP", rec, kPeralatan), AktttpMove::MOVED);
    EXPECT_EQ(number(rec, "PERKIR_1"), kPeralatan);
    EXPECT_EQ(field(rec, "KODE"), "AT-5");
    // Moving an asset is not a new entry: INPUT stays, while UBAH_OLEH records the user who made
    // the change.
    EXPECT_EQ(field(rec, "INPUT"), "202307");
    EXPECT_EQ(number(rec, "PERKIR_2"), kRugi);
    EXPECT_EQ(number(rec, "UBAH_OLEH"), 1);
}

TEST_F(AssetTest, MoveRuleTable) {
    struct Case {
        double from, to;
        int status;
        double perkir2;
        bool allowed;
    };
    // The rule compares currencies: IDR to IDR passes, IDR to USD fails in both directions. For a
    // disposed asset the disposal account counts too, so kRugiUsd blocks a move between two IDR
    // accounts that kRugi allows.
    const Case cases[] = {
        {kKendaraan, kPeralatan, IN_USE, 0, true},
        {kKendaraan, kMesinUsd, IN_USE, 0, false},
        {kMesinUsd, kKendaraan, IN_USE, 0, false},
        {0, kMesinUsd, IN_USE, 0, true},          // no account: nothing to keep
        {kKendaraan, 0, IN_USE, 0, false},        // no target chosen
        {kKendaraan, kPeralatan, SOLD, kRugiUsd, false},  // the disposal fits neither currency
        {kKendaraan, kPeralatan, SOLD, kRugi, true},
    };
    // An empty text means that the move is allowed.
    for (const Case& c : cases)
        EXPECT_EQ(aktttp_move_problem(static_cast<uint32_t>(c.from), static_cast<uint32_t>(c.to), c.status,
                                      static_cast<uint32_t>(c.perkir2))
                      .empty(),
                  c.allowed)
            << c.from << " -> " << c.to;
}
