// Storing journals: what a saved journal looks like in the tables, the refusals in
// their order, the numbering scope, corrections, and saves stopped at each write
// or racing another workstation.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "common/child_workstation.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/settings/dbkontro.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/access/journal_readhold.h"
#include "journal_fixture.h"
#include "ledger/ledger/ledger_compute.h"
#include "ledger/period/trial_balance.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/flush_together.h"
#include "platform/tables/posix_io.h"
#include "util/globals.h"

namespace {

using S = journal::JournalLineServer;

class JournalSaveTest : public JournalTest {
protected:
    std::string redoFile() { return nativeDb("JURNAL.RDO"); }
    // The journal at `recno` (March of the book year) deleted by another workstation
    // that is killed at the nth passing of `step`; true when it was killed there.
    bool deletionKilledAt(uint32_t recno, JOURNALSAVESTEP step, int nth, int32_t user = 0) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
            if (user > 0) useractive_set(user);
            int seen = 0;
            try {
                JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, Date::fromYmd(2024, 3, 1),
                              Date::fromYmd(2024, 3, 31), false, [&](JOURNALSAVESTEP s) {
                                  if (s == step && ++seen == nth) ::raise(SIGKILL);
                              });
            } catch (...) {
                _exit(5);
            }
            _exit(4);  // not reached: the deletion was stopped
        }
        int status = 0;
        if (childws::reap(pid, &status) != pid) return false;
        EXPECT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
        return WIFSIGNALED(status);
    }
    std::vector<std::string> invariants(uint32_t recno, int scope = 0) {
        return JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", recno, scope);
    }
    // Every tag of the journal tables against the tables: the rows a walk through
    // the tag meets are exactly those whose key the tag takes, in key order. Empty
    // when they agree, else what differs.
    std::string tagFaults() {
        std::string faults;
        for (const char* alias : {"G_JURNAL", "G_JURNEX"}) {
            WorkArea& a = *WorkAreas::global().find(alias);
            DbfTable& t = a.table();
            std::vector<uint8_t> rec(static_cast<size_t>(t.recordLength()));
            for (const auto& ix : CdxIndex::of(t)) {
                for (const std::string& name : ix->tagNames()) {
                    CdxTag* tag = ix->file().tag(name);
                    std::vector<std::pair<std::string, uint32_t>> want;
                    std::string key;
                    for (uint32_t r = 1; r <= a.lastRec(); ++r) {
                        t.readRecord(r, rec.data());
                        if (ix->keyOf(tag, r, rec.data(), key)) want.push_back({key, r});
                    }
                    std::sort(want.begin(), want.end());
                    std::vector<uint32_t> walked;
                    const bool hidden = WorkAreas::global().deletedHidden();
                    WorkAreas::global().setDeletedHidden(false);
                    cdx_set_order(a, name);
                    for (a.goTop(); !a.eof(); a.skip()) walked.push_back(a.recno());
                    cdx_set_order(a, 0);
                    WorkAreas::global().setDeletedHidden(hidden);
                    std::vector<uint32_t> wanted;
                    for (const auto& w : want) wanted.push_back(w.second);
                    if (walked != wanted)
                        faults += std::string(alias) + "." + name + ": " + std::to_string(walked.size()) + " rows walked, " +
                                  std::to_string(wanted.size()) + " keys wanted; ";
                }
            }
        }
        return faults;
    }
    // Live lines without their mark.
    int unmarkedLines() {
        int n = 0;
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        for (uint32_t r = 1; r <= l.lastRec(); ++r) {
            l.goTo(r);
            if (!l.deleted() && l.getString(l.fieldPos("DBF_VLD")) != "KVOK") ++n;
        }
        return n;
    }
    // The files of the data folder by name (a picture of the disk).
    std::map<std::string, std::string> folderFiles() {
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(nativeDb())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return out;
    }
    void putFolderFiles(const std::map<std::string, std::string>& files) {
        for (const auto& e : std::filesystem::directory_iterator(nativeDb()))
            if (e.is_regular_file() && !files.count(e.path().filename().string())) std::filesystem::remove(e.path());
        for (const auto& [name, bytes] : files) {
            std::ofstream out(nativeDb(name), std::ios::binary | std::ios::trunc);
            out << bytes;
        }
    }
};

TEST_F(JournalSaveTest, NewJournalIsStoredWholeWithItsRules) {
    open();
    ASSERT_EQ(save(draft("JV-0001"), two(1500)), JOURNALSAVERESULT::SAVED);
    const JOURNALHEADERROW h = JOURNALREADHEADER("G_JURNAL", lastRecno);
    EXPECT_TRUE(h.valid);
    EXPECT_GT(h.id, 0);
    EXPECT_EQ(h.id, lastId);
    EXPECT_EQ(h.no, "JV-0001");
    EXPECT_EQ(h.catatan, "Sewa kantor");
    EXPECT_EQ(h.tanggal, Date::fromYmd(2024, 3, 5));
    const auto lines = JOURNALLIVELINES("G_JURNEX", h.id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].debet);
    EXPECT_FALSE(lines[1].debet);
    EXPECT_EQ(lines[1].nilai3, rt::Decimal(1500));
    EXPECT_EQ(lines[0].jurnNo, "JV-0001");
    EXPECT_TRUE(invariants(lastRecno).empty()) << invariants(lastRecno)[0];
    EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
    EXPECT_TRUE(rec.boxes.empty());
    // Found through its tags like any journal.
    ALIASSELECT sel("G_JURNAL");
    VOSETORDER("NO");
    EXPECT_TRUE(VOSEEK(FieldValue(JOURNALNOKEY("jv-0001", h.tanggal, 0))));
}

TEST_F(JournalSaveTest, LinesCarryTheFirstEightCharactersOfTheNumber) {
    open();
    ASSERT_EQ(save(draft("ABCDEFGH01"), two()), JOURNALSAVERESULT::SAVED);
    const double first = lastId;
    ASSERT_EQ(save(draft("ABCDEFGH02"), two()), JOURNALSAVERESULT::SAVED);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", first)[0].jurnNo, "ABCDEFGH");
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", lastId)[0].jurnNo, "ABCDEFGH");
}

TEST_F(JournalSaveTest, RefusalsInTheirOrderLeaveNothingWritten) {
    open();
    ASSERT_EQ(save(draft("ABC"), two()), JOURNALSAVERESULT::SAVED);
    const uint32_t headers = WorkAreas::global().find("G_JURNAL")->lastRec();
    const uint32_t lines = WorkAreas::global().find("G_JURNEX")->lastRec();
    struct Case {
        const char* name;
        std::string no, note;
        std::vector<LineSpec> lines;
        std::vector<long long> allowed;
        JOURNALSAVERESULT result;
        std::string box;  // beginning of the first box
    };
    const double a = plain[0], b = plain[1], c = plain[2];
    const std::vector<Case> cases = {
        {"number before note", " ", "", two(), {}, JOURNALSAVERESULT::NUMBEREMPTY, "No Jurnal belum diisi !"},
        {"note", "X1", "   ", two(), {}, JOURNALSAVERESULT::NOTEEMPTY, "Catatan belum diisi !"},
        {"unbalanced", "X1", "n", {{a, 100, 0}, {b, 0, 90}}, {}, JOURNALSAVERESULT::LINESINVALID, "Jurnal tidak balance !"},
        {"one line", "X1", "n", {{a, 100, 0}}, {}, JOURNALSAVERESULT::LINESINVALID, "Jurnal minimal harus 2 baris !"},
        {"header account", "X1", "n", {{header, 100, 0}, {b, 0, 100}}, {}, JOURNALSAVERESULT::ACCOUNTREFUSED,
         "Record bermasalah: \r\nNo. 1. Ini Kode Perkiraan Header, invalid !"},
        {"account not allowed", "X1", "n", {{a, 100, 0}, {c, 0, 100}}, {static_cast<long long>(a), static_cast<long long>(b)},
         JOURNALSAVERESULT::ACCOUNTREFUSED, "Record bermasalah: \r\nNo. 2. Anda tidak berhak memakai kode perkiraan"},
        {"number in other case", "abc", "n", two(), {}, JOURNALSAVERESULT::DUPLICATE,
         "No Jurnal ini sudah ada !\r\nRecno: "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rec.boxes.clear();
        JOURNALDRAFT d = draft(k.no);
        d.catatan = k.note.empty() ? d.catatan : k.note;
        if (std::string(k.name) == "note") d.catatan = k.note;
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.allowedAccounts = k.allowed;
        EXPECT_EQ(save(d, k.lines, &saver), k.result);
        ASSERT_FALSE(rec.boxes.empty());
        EXPECT_EQ(rec.boxes[0].text.substr(0, k.box.size()), k.box);
        EXPECT_EQ(WorkAreas::global().find("G_JURNAL")->lastRec(), headers);
        EXPECT_EQ(WorkAreas::global().find("G_JURNEX")->lastRec(), lines);
    }
}

// The number field holds 10 characters. A number that fits is stored as given; a
// longer one is refused before anything is written (it would be stored cut, under
// another number: four saves of "JU-2401-001" to "JU-2401-004" once made four
// journals "JU-2401-00"); the duplicate test compares numbers as the record keeps them.
TEST_F(JournalSaveTest, ANumberLongerThanItsFieldIsRefusedAndNumbersCompareAsStored) {
    open();
    ASSERT_EQ(save(draft("JU-2401-00"), two()), JOURNALSAVERESULT::SAVED);
    const uint32_t existing = lastRecno;
    struct Case {
        const char* no;
        JOURNALSAVERESULT result;
        std::string box;    // the whole first box ("" for none)
        std::string kept;   // the number stored when saved
    };
    const std::vector<Case> cases = {
        {"JU-2401-01", JOURNALSAVERESULT::SAVED, "", "JU-2401-01"},
        {"JU-2401-001", JOURNALSAVERESULT::NUMBERTOOLONG,
         "No Jurnal terlalu panjang (maksimal 10 karakter): JU-2401-001 !", ""},
        {"JU-2401-002", JOURNALSAVERESULT::NUMBERTOOLONG,
         "No Jurnal terlalu panjang (maksimal 10 karakter): JU-2401-002 !", ""},
        {"JU-2401-0010000", JOURNALSAVERESULT::NUMBERTOOLONG,
         "No Jurnal terlalu panjang (maksimal 10 karakter): JU-2401-0010000 !", ""},
        // Trailing blanks are no part of the number: it fits, and is the stored one.
        {"ju-2401-00   ", JOURNALSAVERESULT::DUPLICATE, "No Jurnal ini sudah ada !", ""},
        {"JU-2401-02  ", JOURNALSAVERESULT::SAVED, "", "JU-2401-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        rec.boxes.clear();
        const uint32_t headers = WorkAreas::global().find("G_JURNAL")->lastRec();
        const uint32_t lines = WorkAreas::global().find("G_JURNEX")->lastRec();
        EXPECT_EQ(save(draft(c.no), two()), c.result);
        if (c.result == JOURNALSAVERESULT::SAVED) {
            EXPECT_TRUE(rec.boxes.empty());
            EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", lastRecno).no, c.kept);
            EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", lastId)[0].jurnNo, std::string(c.kept).substr(0, 8));
            EXPECT_TRUE(invariants(lastRecno).empty()) << invariants(lastRecno)[0];
            continue;
        }
        ASSERT_FALSE(rec.boxes.empty());
        EXPECT_EQ(rec.boxes[0].text.substr(0, c.box.size()), c.box);
        EXPECT_EQ(WorkAreas::global().find("G_JURNAL")->lastRec(), headers);
        EXPECT_EQ(WorkAreas::global().find("G_JURNEX")->lastRec(), lines);
    }
    EXPECT_EQ(headersNumbered("JU-2401-00").size(), 1u);
    EXPECT_TRUE(invariants(existing).empty()) << invariants(existing)[0];
    // The key of the duplicate test is the stored number's: cut to the field.
    const Date d = Date::fromYmd(2024, 3, 5);
    EXPECT_EQ(JOURNALNOKEY("ju-2401-001", d, 0), JOURNALNOKEY("JU-2401-00", d, 0));
    EXPECT_EQ(JOURNALNOKEY("JU-2401-00", d, 1), "JU-2401-00202403");

    // A correction to a number that does not fit leaves the journal as it was.
    rec.boxes.clear();
    JOURNALDRAFT c = draft("JU-2401-003");
    c.newData = false;
    c.editRecno = existing;
    {
        ALIASSELECT sel("G_JURNAL");
        ASSERT_TRUE(VOGOTO(existing, false));
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
    }
    EXPECT_EQ(save(c, two()), JOURNALSAVERESULT::NUMBERTOOLONG);
    EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", existing).no, "JU-2401-00");
    // English words for an English session.
    LANGUAGESET(2);
    rec.boxes.clear();
    EXPECT_EQ(save(draft("JU-2401-004"), two()), JOURNALSAVERESULT::NUMBERTOOLONG);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes[0].text, "The Journal #No is too long (at most 10 characters): JU-2401-004 !");
    LANGUAGESET(1);
}

TEST_F(JournalSaveTest, NumbersAreUniqueWithinTheirScopePeriod) {
    open();
    for (int scope : {0, 1}) {
        SCOPED_TRACE(scope);
        // The "NO" tag holds the suffix of the scope it was built with: the setting
        // is stored and the index built again at the next opening.
        {
            const bool opened = ISOPENED("G_KONTRO");
            if (!opened) {
                ASSERT_TRUE(VOOPEN("G_KONTRO.DU2", "G_KONTRO", {}, data + "DU2DB\\", true));
            }
            ALIASSELECT sel("G_KONTRO");
            ASSERT_TRUE(sel.ok());
            VOGOTOP();
            ASSERT_TRUE(CHECKRLOCK(nullptr, false));
            VOFIELDPUT("NO_SECARA", static_cast<double>(scope));
            ASSERT_TRUE(VOCOMMITDB());
            VOUNLOCKDB();
        }
        closeDataSet();
        std::filesystem::remove(nativeDb("G_JURNAL.CDX"));
        open();
        ASSERT_EQ(dbkontro_current()->WNOSECARA, scope);
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        EXPECT_EQ(saver.scope, scope);
        const std::string no = "S" + std::to_string(scope);
        EXPECT_EQ(save(draft(no, 5, 1), two(), &saver), JOURNALSAVERESULT::SAVED);
        EXPECT_EQ(save(draft(no, 5, 2), two(), &saver), scope == 1 ? JOURNALSAVERESULT::SAVED : JOURNALSAVERESULT::DUPLICATE);
    }
}

TEST_F(JournalSaveTest, ExchangeDifferenceLineKeepsOnlyItsBaseAmount) {
    open();
    BASJURNALRINCIAN b;
    fill(b, two(100));
    for (uint32_t r : {1u, 2u}) {
        b.GOTO(r);
        b.put(r == 1 ? S::DEBET : S::KREDIT, rt::Decimal());
    }
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
    JOURNALDRAFT d = draft("SK-1");
    EXPECT_EQ(saver.SAVE(nullptr, d, b), JOURNALSAVERESULT::LINESINVALID);  // not an exchange-difference journal
    d.selisihKurs = true;
    rec.boxes.clear();
    ASSERT_EQ(saver.SAVE(nullptr, d, b), JOURNALSAVERESULT::SAVED);
    const auto lines = JOURNALLIVELINES("G_JURNEX", saver.savedId);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].debet);
    EXPECT_EQ(lines[0].nilai, rt::Decimal());
    EXPECT_EQ(lines[0].nilai3, rt::Decimal(100));
    EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", saver.savedRecno).manslskurs);
}

TEST_F(JournalSaveTest, ALineDeletedInTheGridIsNoLineOfTheJournal) {
    open();
    BASJURNALRINCIAN b;
    fill(b, {{plain[0], 100, 0}, {plain[1], 0, 100}});
    b.GOTO(2);
    b.FIELDPUT(S::HAPUS, true);
    EXPECT_EQ(b.check_all_lines(nullptr), journal::LinesCheck::TooFewLines);
    EXPECT_TRUE(rec.boxes.empty());
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
    EXPECT_EQ(saver.SAVE(nullptr, draft("D-1"), b), JOURNALSAVERESULT::LINESINVALID);
}

TEST_F(JournalSaveTest, CorrectionRewritesDeletesAndAppendsLines) {
    open();
    const std::string longNote(300, 'x');
    ASSERT_EQ(save(draft("JV-0009"), {{plain[0], 1000, 0, longNote}, {plain[1], 0, 600}, {plain[2], 0, 400}}),
              JOURNALSAVERESULT::SAVED);
    const double id = lastId;
    const uint32_t recno = lastRecno;
    const auto before = JOURNALLIVELINES("G_JURNEX", id);
    ASSERT_EQ(before.size(), 3u);

    BASJURNALRINCIAN b;
    ASSERT_EQ(b.LOADJURNAL("G_JURNEX", id), 3);
    b.GOTO(1);
    EXPECT_EQ(rt::rtrim(grid::str(b.FIELDGET(S::CATATAN))), longNote);  // the whole note, not 100 characters
    b.GOTO(2);
    b.FIELDPUT(S::HAPUS, true);
    b.GOTO(3);
    b.put(S::PERKIR_ID, rt::Decimal());  // account and its code cleared: the stored line goes
    b.FIELDPUT(S::PERKIR_KD, std::string());
    b.APPEND();
    b.put(S::PERKIR_ID, rt::Decimal::from_double(plain[2]));
    b.put(S::MAUANG_ID, rt::Decimal(1));
    b.put(S::KREDIT, rt::Decimal(1000));
    b.put(S::KREDIT_3, rt::Decimal(1000));
    JOURNALDRAFT d = draft("JV-0009", 7);
    d.newData = false;
    d.editRecno = recno;
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
    ASSERT_EQ(saver.SAVE(nullptr, d, b), JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_EQ(saver.savedRecno, recno);
    EXPECT_EQ(saver.savedId, id);
    const auto rows = JOURNALALLLINEROWS("G_JURNEX", id);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].live());
    EXPECT_EQ(rows[0].recno, before[0].recno);
    EXPECT_EQ(rows[0].catatan, longNote);
    EXPECT_TRUE(rows[1].deleted);
    EXPECT_TRUE(rows[2].deleted);
    EXPECT_TRUE(rows[3].live());
    EXPECT_EQ(rows[3].jurnTgl, Date::fromYmd(2024, 3, 7));
    EXPECT_EQ(JOURNALREADHEADER("G_JURNAL", recno).tanggal, Date::fromYmd(2024, 3, 7));
    EXPECT_TRUE(invariants(recno).empty()) << invariants(recno)[0];
    // Nothing stays locked after the save.
    EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
}

// The new lines go in while the lines' index is held once for all of them. An
// append that fails there (a write refused once) lets the index go and is tried
// again the usual way: the journal is stored whole, every tag agrees with the
// tables, nothing stays held, and the next save goes through.
TEST_F(JournalSaveTest, AnAppendThatFailsOnceAmongTheNewLinesIsTriedAgainAndTheJournalIsWhole) {
    open();
    static int countdown = 0;
    struct Unwatch {
        ~Unwatch() { tableio::writeWatch.store(nullptr); }
    } unwatch;
    // Writes after the header is prepared: the first line's append, its row, the
    // second line's append, its row, the third line's append.
    for (int failAt : {1, 3, 5}) {
        SCOPED_TRACE("the write that fails: " + std::to_string(failAt));
        const std::string no = "AF-" + std::to_string(failAt);
        BASJURNALRINCIAN b;
        fill(b, {{plain[0], 300, 0}, {plain[1], 0, 100}, {plain[2], 0, 200}});
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.stepHook = [failAt](JOURNALSAVESTEP s) {
            if (s != JOURNALSAVESTEP::HEADER_PREPARED) return;
            countdown = failAt;
            tableio::writeWatch.store([](const char*) {
                if (countdown > 0 && --countdown == 0) throw std::runtime_error("the disk refused a write");
            });
        };
        rec.boxes.clear();
        ASSERT_EQ(saver.SAVE(nullptr, draft(no), b), JOURNALSAVERESULT::SAVED)
            << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        tableio::writeWatch.store(nullptr);
        EXPECT_EQ(countdown, 0);  // the refusal happened
        const auto lines = JOURNALLIVELINES("G_JURNEX", saver.savedId);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2].nilai3, rt::Decimal(200));
        EXPECT_TRUE(invariants(saver.savedRecno).empty()) << invariants(saver.savedRecno)[0];
        EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
        EXPECT_EQ(tagFaults(), "");
        EXPECT_EQ(unmarkedLines(), 0);
        EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    }
    ASSERT_EQ(save(draft("AF-NEXT"), two()), JOURNALSAVERESULT::SAVED);
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", lastId).size(), 2u);
}

// A correction whose writes are refused part way through carrying it out (a full
// disk) is tried again while the readers are still kept out, so it is whole when the
// save returns; refused for longer, its record stays, and the next reader of the books
// carries it out before reading: no reader takes the journal half corrected.
TEST_F(JournalSaveTest, ACorrectionRefusedPartWayIsCarriedOutBeforeAnyReaderReadsIt) {
    open();
    static int refusing = 0;
    struct Unwatch {
        ~Unwatch() { tableio::writeWatch.store(nullptr); }
    } unwatch;
    for (int refused : {1, 6}) {
        SCOPED_TRACE("writes refused: " + std::to_string(refused));
        const std::string no = "PW-" + std::to_string(refused);
        ASSERT_EQ(save(draft(no), {{plain[0], 500, 0}, {plain[1], 0, 300}, {plain[2], 0, 200}}),
                  JOURNALSAVERESULT::SAVED);
        const double id = lastId;
        const uint32_t recno = lastRecno;
        BASJURNALRINCIAN b;
        ASSERT_EQ(b.LOADJURNAL("G_JURNEX", id), 3);
        b.GOTO(1);
        b.put(S::DEBET, rt::Decimal(900));
        b.put(S::DEBET_3, rt::Decimal(900));
        b.GOTO(2);
        b.put(S::KREDIT, rt::Decimal(700));
        b.put(S::KREDIT_3, rt::Decimal(700));
        JOURNALDRAFT d = draft(no);
        d.newData = false;
        d.editRecno = recno;
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.stepHook = [refused](JOURNALSAVESTEP s) {
            if (s != JOURNALSAVESTEP::COMMITTED) return;
            refusing = refused;
            tableio::writeWatch.store([](const char*) {
                if (refusing > 0 && refusing-- > 0) throw std::runtime_error("the disk refused a write");
            });
        };
        rec.clear();
        // Refused for longer the correction is not in sight yet: the save says that it
        // is stored, not saved.
        ASSERT_EQ(saver.SAVE(nullptr, d, b), refused > 1 ? JOURNALSAVERESULT::STOREDLATER : JOURNALSAVERESULT::SAVED);
        EXPECT_EQ(JOURNALREDOPENDING(redoFile()), refused > 1);
        if (refused > 1) {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_NE(rec.boxes[0].text.find("Koreksi jurnal sudah tersimpan, tetapi belum tampil"), std::string::npos)
                << rec.boxes[0].text;
        } else {
            EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
        }
        rec.clear();
        tableio::writeWatch.store(nullptr);
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 12, 31), 2);
        ASSERT_TRUE(period::scanJournals(tb, WorkAreas::global().find("G_JURNAL")->table(),
                                         WorkAreas::global().find("G_JURNEX")->table()));
        EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
        EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
        rt::Decimal debit, credit;
        for (const period::TbRow& r : tb.rows()) {
            debit += r.debit3;
            credit += r.credit3;
        }
        EXPECT_EQ(debit.text(), credit.text());
        const auto lines = JOURNALLIVELINES("G_JURNEX", id);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].nilai3, rt::Decimal(900));
        EXPECT_EQ(lines[1].nilai3, rt::Decimal(700));
        EXPECT_TRUE(invariants(recno).empty()) << invariants(recno)[0];
        EXPECT_EQ(tagFaults(), "");
    }
}

// A save stopped after its commit point leaves its record for whoever comes next. An
// index repair that meets it while another workstation's ledger reads does not write
// it into the table under that reader: the record waits, and is written once the
// reader has finished.
TEST_F(JournalSaveTest, AnIndexRepairFinishesAStoppedSaveOnlyWhileTheReadersAreKeptOut) {
    open();
    closeDataSet();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
        findAccounts();
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.stepHook = [](JOURNALSAVESTEP s) {
            if (s == JOURNALSAVESTEP::COMMITTED) ::raise(SIGKILL);
        };
        save(draft("RP-1"), two(100), &saver);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(JOURNALREDOPENDING(redoFile()));
    auto markedLines = [&] {
        WorkAreas own;
        WorkArea& a = own.open(nativeDb("G_JURNEX.DU2"), "KVMARKS", {OpenMode::Shared, false});
        int n = 0;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            n += !a.deleted() && a.getString(a.fieldPos("DBF_VLD")) == "KVOK";
        }
        return n;
    };
    auto repair = [&] {
        auto t = DbfTable::open(nativeDb("G_JURNEX.DU2"), {OpenMode::Shared, false});
        CdxIndex::repairHook()(*t);
    };
    const int before = markedLines();
    const std::string folder = nativeDb();
    OtherCopy ledger([folder] {
        static JOURNALREADHOLD hold;
        return hold.TAKE(JOURNALREADKIND::ANY, folder, 0);
    });
    ASSERT_TRUE(ledger.answer());
    repair();
    EXPECT_EQ(markedLines(), before);
    EXPECT_TRUE(JOURNALREDOPENDING(redoFile()));
    ledger.end();
    repair();
    EXPECT_EQ(markedLines(), before + 2);
}

// A workstation that dies at each writing step of a save: after the next opening
// the journal is there whole (the save had reached its commit point) or not at all.
TEST_F(JournalSaveTest, KilledSaveIsCompletedOrUndoneAtTheNextOpening) {
    open();
    ASSERT_EQ(save(draft("OLD-1"), {{plain[0], 500, 0}, {plain[1], 0, 300}, {plain[2], 0, 200}}),
              JOURNALSAVERESULT::SAVED);
    const double oldId = lastId;
    const uint32_t oldRecno = lastRecno;
    closeDataSet();
    const JOURNALSAVESTEP steps[] = {JOURNALSAVESTEP::REDO_STARTED, JOURNALSAVESTEP::HEADER_PREPARED,
                                     JOURNALSAVESTEP::LINES_PREPARED, JOURNALSAVESTEP::COMMITTED,
                                     JOURNALSAVESTEP::HEADER_APPLIED, JOURNALSAVESTEP::LINES_APPLIED};
    int n = 0;
    std::string previousNo = "OLD-1";
    for (bool correction : {false, true}) {
        for (JOURNALSAVESTEP step : steps) {
            if (correction && step == JOURNALSAVESTEP::HEADER_PREPARED) continue;  // a correction appends no header
            ++n;
            SCOPED_TRACE(std::to_string(n) + (correction ? " correction" : " new"));
            const std::string no = correction ? "OLD-" + std::to_string(n) : "NEW-" + std::to_string(n);
            const pid_t pid = ::fork();
            if (pid == 0) {
                if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
                BASJURNALRINCIAN b;
                JOURNALDRAFT d = draft(no);
                if (correction) {
                    b.LOADJURNAL("G_JURNEX", oldId);
                    b.GOTO(2);
                    b.FIELDPUT(S::HAPUS, true);
                    b.GOTO(3);
                    b.put(S::KREDIT, rt::Decimal(100));
                    b.put(S::KREDIT_3, rt::Decimal(100));
                    b.APPEND();
                    b.put(S::PERKIR_ID, rt::Decimal::from_double(plain[1]));
                    b.put(S::MAUANG_ID, rt::Decimal(1));
                    b.put(S::KREDIT, rt::Decimal(400));
                    b.put(S::KREDIT_3, rt::Decimal(400));
                    d.newData = false;
                    d.editRecno = oldRecno;
                } else {
                    fill(b, two(700));
                }
                JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
                saver.stepHook = [step](JOURNALSAVESTEP s) {
                    if (s == step) ::raise(SIGKILL);
                };
                try {
                    saver.SAVE(nullptr, d, b);
                } catch (...) {
                    _exit(5);
                }
                _exit(4);  // not reached: the save was stopped
            }
            int status = 0;
            ASSERT_EQ(childws::reap(pid, &status), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
            rec.boxes.clear();
            open();
            const bool committed = step >= JOURNALSAVESTEP::COMMITTED;
            ASSERT_EQ(rec.boxes.size(), 1u);  // the opening says what it settled
            EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
            EXPECT_EQ(strayLines(), 0);
            if (correction) {
                const JOURNALHEADERROW h = JOURNALREADHEADER("G_JURNAL", oldRecno);
                EXPECT_EQ(h.no, committed ? no : previousNo);
                const auto live = JOURNALLIVELINES("G_JURNEX", oldId);
                EXPECT_EQ(live.size(), 3u);  // three before, and three after (one deleted, one added)
                EXPECT_EQ(live[0].jurnNo, rt::rtrim(h.no.substr(0, 8)));
                EXPECT_TRUE(invariants(oldRecno).empty()) << invariants(oldRecno)[0];
                previousNo = h.no;
            } else {
                int live = 0;
                for (const JOURNALHEADERROW& h : headersNumbered(no)) {
                    if (!h.valid || h.deleted) continue;
                    ++live;
                    EXPECT_TRUE(invariants(h.recno).empty()) << invariants(h.recno)[0];
                }
                EXPECT_EQ(live, committed ? 1 : 0);
            }
            closeDataSet();
        }
    }
}

// A power loss at each step of a save. The disk then holds what was flushed by that
// step and, of what was written since the last flush, any part or none: here the
// files the save had flushed by then are as the stopped save left them and every
// other file is as before the save (the harshest case), a row the save appended
// may be torn, and so may the redo record's complete form. After the next opening
// the journal is there whole when its complete record had reached the disk (the
// moment a save may be reported done) and absent otherwise; no line is stray, every
// tag agrees with its table, and the next journal gets an ID of its own.
TEST_F(JournalSaveTest, PowerLossAtEachStepKeepsWhatWasReportedAndNothingElse) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(120)), JOURNALSAVERESULT::SAVED);
    closeDataSet();
    // LINES_INDEX: the lines' index as written at the commit point (its change mark,
    // flushed with the record) and nothing else of the lines; HEADER_INDEX: the header's
    // index as written by then (its mark, flushed with the record when its lock was free
    // at once), nothing else of the header.
    // MARKS: of both indexes only their change marks, set ahead and flushed with the
    // record, the pages written after them lost (their ends are flushed together later).
    enum Flushed { NOTHING = 0, RECORD = 1, LINES = 2, HEADER = 4, LINES_INDEX = 8, HEADER_INDEX = 16, MARKS = 32 };
    struct Case {
        JOURNALSAVESTEP step;
        int flushed;
        bool tornLine;    // the lines' table: half of the appended bytes reached the disk
        bool tornRecord;  // the complete record's write torn in its middle
        bool present;
    };
    const Case cases[] = {
        {JOURNALSAVESTEP::LINES_PREPARED, NOTHING, false, false, false},
        {JOURNALSAVESTEP::LINES_PREPARED, NOTHING, true, false, false},
        {JOURNALSAVESTEP::COMMITTED, RECORD, false, false, true},
        {JOURNALSAVESTEP::COMMITTED, RECORD, true, false, true},
        {JOURNALSAVESTEP::COMMITTED, RECORD, false, true, false},
        {JOURNALSAVESTEP::COMMITTED, RECORD | LINES_INDEX, false, false, true},
        {JOURNALSAVESTEP::COMMITTED, RECORD | LINES_INDEX, false, true, false},
        {JOURNALSAVESTEP::COMMITTED, RECORD | LINES_INDEX | HEADER_INDEX, false, false, true},
        {JOURNALSAVESTEP::COMMITTED, RECORD | LINES_INDEX | HEADER_INDEX, true, false, true},
        {JOURNALSAVESTEP::COMMITTED, RECORD | LINES_INDEX | HEADER_INDEX, false, true, false},
        {JOURNALSAVESTEP::LINES_APPLIED, RECORD | LINES, false, false, true},
        {JOURNALSAVESTEP::LINES_APPLIED, RECORD | LINES | HEADER_INDEX, false, false, true},
        {JOURNALSAVESTEP::LINES_APPLIED, RECORD | MARKS, false, false, true},
        {JOURNALSAVESTEP::LINES_APPLIED, RECORD | MARKS, true, false, true},
        {JOURNALSAVESTEP::HEADER_APPLIED, RECORD | LINES | HEADER, false, false, true},
    };
    auto upper_stem = [](const std::string& name) { return rt::ascii_upper(std::filesystem::path(name).stem().string()); };
    int n = 0;
    int leftover = 0;  // unmarked rows earlier cases left
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE("case " + std::to_string(n));
        const std::string no = "PL-" + std::to_string(n);
        const std::map<std::string, std::string> before = folderFiles();
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!OPENDATASETFOLDER(nullptr, data, false)) _exit(3);
            BASJURNALRINCIAN b;
            fill(b, {{plain[0], 300, 0}, {plain[1], 0, 100}, {plain[2], 0, 200}});
            JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
            saver.stepHook = [&c](JOURNALSAVESTEP s) {
                if (s == c.step) ::raise(SIGKILL);
            };
            try {
                saver.SAVE(nullptr, draft(no), b);
            } catch (...) {
                _exit(5);
            }
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
        const std::map<std::string, std::string> after = folderFiles();
        std::map<std::string, std::string> disk = before;
        for (const auto& [name, bytes] : after) {
            const std::string stem = upper_stem(name);
            const bool linesIndex = stem == "G_JURNEX" && rt::ascii_upper(name).ends_with(".CDX");
            const bool headerIndex = stem == "G_JURNAL" && rt::ascii_upper(name).ends_with(".CDX");
            const bool flushed = (rt::ascii_upper(name) == "JURNAL.RDO" && (c.flushed & RECORD)) ||
                                 (stem == "G_JURNEX" && (c.flushed & LINES)) ||
                                 (linesIndex && (c.flushed & LINES_INDEX)) ||
                                 (headerIndex && (c.flushed & HEADER_INDEX)) ||
                                 (stem == "G_JURNAL" && (c.flushed & HEADER));
            if (flushed) {
                disk[name] = bytes;
            } else if ((linesIndex || headerIndex) && (c.flushed & MARKS) && before.count(name)) {
                disk[name] = before.at(name);
                disk[name][0x10] = 1;
            }
        }
        for (const auto& [name, bytes] : after) {
            if (!c.tornLine || upper_stem(name) != "G_JURNEX" || !before.count(name)) continue;
            const std::string& old = before.at(name);
            if (bytes.size() <= old.size()) continue;
            if (rt::ascii_upper(std::filesystem::path(name).extension().string()) == ".CDX") continue;
            // The table's header page as before (its count), the new rows cut half way.
            std::string torn = old.substr(0, old.size() - 1);
            const size_t end = old.size() - 1 + (bytes.size() - old.size()) / 2;
            torn += bytes.substr(old.size() - 1, end - (old.size() - 1));
            disk[name] = torn;
        }
        if (c.tornRecord) {
            // The record's text after its first line, its middle as before the write.
            std::string& r = disk["JURNAL.RDO"];
            const size_t eol = r.find('\n');
            const size_t length = std::stoul(r.substr(8, r.find(' ', 8) - 8));
            ASSERT_GT(length, 200u);
            const size_t mid = eol + 1 + length / 2;
            const std::string& old = before.at("JURNAL.RDO");
            for (size_t k = mid; k < mid + 64; ++k) r[k] = k < old.size() ? old[k] : '\n';
        }
        putFolderFiles(disk);
        rec.boxes.clear();
        open();
        int live = 0;
        for (const JOURNALHEADERROW& h : headersNumbered(no)) {
            if (!h.valid || h.deleted) continue;
            ++live;
            EXPECT_TRUE(invariants(h.recno).empty()) << invariants(h.recno)[0];
            EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", h.id).size(), 3u);
        }
        EXPECT_EQ(live, c.present ? 1 : 0);
        // Rows of a save whose record never reached the disk may stay behind without
        // their mark when the disk kept them: no tag holds them and no reader takes them.
        if (c.tornLine && !(c.flushed & RECORD))
            EXPECT_EQ(strayLines(), unmarkedLines());
        else
            EXPECT_EQ(strayLines(), leftover);
        EXPECT_EQ(tagFaults(), "");
        EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
        // The counter may have gone back with the power loss: the next journal still
        // gets an ID no row holds.
        const std::vector<JOURNALHEADERROW> kept = headersNumbered(no);
        ASSERT_EQ(save(draft("AFTER-" + std::to_string(n)), two(5)), JOURNALSAVERESULT::SAVED);
        for (const JOURNALHEADERROW& h : kept)
            if (h.valid && !h.deleted) {
                EXPECT_NE(h.id, lastId);
            }
        EXPECT_EQ(tagFaults(), "");
        leftover = unmarkedLines();
        closeDataSet();
    }
}

// What a save puts on disk before what, seen at each flush it waits for (after a first
// save, which flushes what the opening left): the complete record and both indexes'
// marks in one flush, before any line or header is marked; the pages and tables of
// both in one, their marks still set. Two waits, each before the step that counts on
// it. When another open holds the header's index at the commit point, its lock is not
// waited for while the lines' is kept: the lines' pages and table are flushed in one,
// the header's mark in one of its own, then the header's pages and table, four waits.
namespace {

struct SaveFlush {
    uint64_t call;
    std::string file;
    bool recordComplete;
    uint8_t linesMark, headerMark;
    size_t validLines, validHeaders;  // rows carrying the validity mark
};
std::mutex g_saveFlushGuard;
std::vector<SaveFlush> g_saveFlushes;
std::map<ino_t, std::string> g_saveFiles;  // the data folder's files by inode
std::string g_saveFolder;

size_t count_valid(const std::string& bytes) {
    size_t n = 0;
    for (size_t at = bytes.find("KVOK"); at != std::string::npos; at = bytes.find("KVOK", at + 4)) ++n;
    return n;
}

std::string folder_file(const std::string& name) {
    std::ifstream in(g_saveFolder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void see_save_flush(uint64_t call, int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    SaveFlush f{call, g_saveFiles.count(st.st_ino) ? g_saveFiles.at(st.st_ino) : "?", false, 0, 0, 0, 0};
    const std::string record = folder_file("JURNAL.RDO");
    f.recordComplete = record.rfind("KVJRNL2 ", 0) == 0 && record.find("\nEND\n") != std::string::npos;
    f.linesMark = static_cast<uint8_t>(folder_file("G_JURNEX.CDX").at(0x10));
    f.headerMark = static_cast<uint8_t>(folder_file("G_JURNAL.CDX").at(0x10));
    f.validLines = count_valid(folder_file("G_JURNEX.DU2"));
    f.validHeaders = count_valid(folder_file("G_JURNAL.DU2"));
    std::lock_guard<std::mutex> hold(g_saveFlushGuard);
    g_saveFlushes.push_back(f);
}

}  // namespace

TEST_F(JournalSaveTest, ASaveWaitsForTwoFlushesEachBeforeTheStepThatCountsOnIt) {
    open();
    ASSERT_EQ(save(draft("FL-1"), two(100)), JOURNALSAVERESULT::SAVED);
    g_saveFolder = nativeDb();
    g_saveFiles.clear();
    for (const auto& e : std::filesystem::directory_iterator(g_saveFolder)) {
        struct stat st {};
        if (::stat(e.path().c_str(), &st) == 0) g_saveFiles[st.st_ino] = rt::ascii_upper(e.path().filename().string());
    }
    using Files = std::set<std::string>;
    struct Case {
        bool headerIndexHeld;  // another open reads the header's index until the commit point
        std::vector<Files> waits;
    };
    const Case cases[] = {
        {false,
         {{"JURNAL.RDO", "G_JURNEX.CDX", "G_JURNAL.CDX"},
          {"G_JURNEX.CDX", "G_JURNEX.DU2", "G_JURNAL.CDX", "G_JURNAL.DU2"}}},
        {true,
         {{"JURNAL.RDO", "G_JURNEX.CDX"}, {"G_JURNEX.CDX", "G_JURNEX.DU2"}, {"G_JURNAL.CDX"},
          {"G_JURNAL.CDX", "G_JURNAL.DU2"}}},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerIndexHeld ? "the header's index held elsewhere" : "the header's index free");
        const size_t lines0 = count_valid(folder_file("G_JURNEX.DU2")),
                     headers0 = count_valid(folder_file("G_JURNAL.DU2"));
        // Another open of the header's index holding its read lock from the end of the
        // save's preparation to its commit point (after the flush of the record), as a
        // reader's short hold would.
        const int other = ::open((g_saveFolder + "/" + "G_JURNAL.CDX").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        bool tookIt = false;
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.stepHook = [&](JOURNALSAVESTEP s) {
            if (!c.headerIndexHeld) return;
            if (s == JOURNALSAVESTEP::LINES_PREPARED)
                tookIt = tableio::lockRange(other, 0x7FFFFFFE, 1, false) == tableio::RangeLock::Taken;
            if (s == JOURNALSAVESTEP::COMMITTED) tableio::unlockRange(other, 0x7FFFFFFE, 1);
        };
        g_saveFlushes.clear();
        tableio::syncWatch = &see_save_flush;
        const JOURNALSAVERESULT r = save(draft("FL-" + std::to_string(++n)), two(200), &saver);
        tableio::syncWatch = nullptr;
        ::close(other);
        ASSERT_EQ(r, JOURNALSAVERESULT::SAVED);
        EXPECT_EQ(tookIt, c.headerIndexHeld);
        std::vector<std::vector<SaveFlush>> calls;
        for (const SaveFlush& f : g_saveFlushes) {
            if (calls.empty() || calls.back()[0].call != f.call) calls.emplace_back();
            calls.back().push_back(f);
        }
        auto files = [](const std::vector<SaveFlush>& call) {
            Files s;
            for (const SaveFlush& f : call) s.insert(f.file);
            return s;
        };
        ASSERT_EQ(calls.size(), c.waits.size());
        for (size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(files(calls[k]), c.waits[k]) << "wait " << k;
        const size_t linesWait = 1, headerWait = calls.size() - 1;
        for (const SaveFlush& f : calls[0]) {
            EXPECT_TRUE(f.recordComplete);
            EXPECT_EQ(f.linesMark, 1) << "the lines' mark is flushed with the record";
            if (!c.headerIndexHeld) {
                EXPECT_EQ(f.headerMark, 1) << "the header's mark is flushed with the record";
            }
            EXPECT_EQ(f.validLines, lines0) << "a line was marked before the record and its index mark were flushed";
            EXPECT_EQ(f.validHeaders, headers0);
        }
        for (const SaveFlush& f : calls[linesWait]) {
            EXPECT_EQ(f.linesMark, 1) << "the lines' mark was cleared before their pages and table were flushed";
            EXPECT_EQ(f.validLines, lines0 + 2);
            if (c.headerIndexHeld) {
                EXPECT_EQ(f.validHeaders, headers0);
            }
        }
        if (c.headerIndexHeld)
            for (const SaveFlush& f : calls[2]) {
                EXPECT_EQ(f.headerMark, 1);
                EXPECT_EQ(f.validHeaders, headers0) << "the header was marked before its index mark was flushed";
            }
        for (const SaveFlush& f : calls[headerWait]) {
            EXPECT_EQ(f.headerMark, 1) << "the header's mark was cleared before its page and table were flushed";
            EXPECT_EQ(f.validHeaders, headers0 + 1);
        }
        EXPECT_EQ(folder_file("G_JURNEX.CDX").at(0x10), 0);
        EXPECT_EQ(folder_file("G_JURNAL.CDX").at(0x10), 0);
        EXPECT_EQ(tagFaults(), "");
    }
}

// A deletion killed at each of its writes: the redo record is written before the
// first row changes, so the next opening finishes the deletion (header and every
// line deleted, the stamp of the user who deleted) and the books never keep part of
// a journal. The journal beside it is untouched and the ledger reads it alone.
TEST_F(JournalSaveTest, KilledDeletionIsFinishedAtTheNextOpening) {
    open();
    ASSERT_EQ(save(draft("KEEP-1", 4), two(250)), JOURNALSAVERESULT::SAVED);
    const double keepId = lastId;
    closeDataSet();
    struct Stop {
        JOURNALSAVESTEP step;
        int nth;  // the step's nth passing (LINE_REMOVED comes once per line)
    };
    const Stop stops[] = {{JOURNALSAVESTEP::COMMITTED, 1},    {JOURNALSAVESTEP::HEADER_APPLIED, 1},
                          {JOURNALSAVESTEP::LINE_REMOVED, 1}, {JOURNALSAVESTEP::LINE_REMOVED, 2},
                          {JOURNALSAVESTEP::LINES_APPLIED, 1}, {JOURNALSAVESTEP::APPLIED, 1}};
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    int n = 0;
    for (const Stop& stop : stops) {
        ++n;
        SCOPED_TRACE("stop " + std::to_string(n));
        open();
        const std::string no = "DK-" + std::to_string(n);
        ASSERT_EQ(save(draft(no, 9), {{plain[0], 10, 0}, {plain[1], 0, 4}, {plain[2], 0, 6}}),
                  JOURNALSAVERESULT::SAVED);
        const uint32_t recno = lastRecno;
        const double id = lastId;
        closeDataSet();
        ASSERT_TRUE(deletionKilledAt(recno, stop.step, stop.nth, 7));
        EXPECT_TRUE(JOURNALREDOPENDING(redoFile()));
        rec.boxes.clear();
        open();
        ASSERT_EQ(rec.boxes.size(), 1u);  // the opening says what it settled
        EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
        EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
        EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
        const auto rows = JOURNALALLLINEROWS("G_JURNEX", id);
        ASSERT_EQ(rows.size(), 3u);
        for (const JOURNALLINEROW& r : rows) EXPECT_TRUE(r.deleted);
        {
            ALIASSELECT sel("G_JURNAL");
            VOGOTO(recno, false);
            EXPECT_EQ(VOFIELDGET("HAPUS_OLEH"), FieldValue(7.0));
        }
        EXPECT_EQ(strayLines(), 0);
        EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
        EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
        EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", keepId).size(), 2u);
        // The ledger of the first account: the kept journal's line alone.
        LEDGERQUERY q;
        q.from = first;
        q.to = last;
        q.account = static_cast<uint32_t>(plain[0]);
        const LEDGERRESULT ledger = LEDGERCOMPUTE(q);
        ASSERT_TRUE(ledger.ok) << ledger.error;
        ASSERT_EQ(ledger.rows.size(), 1u);
        EXPECT_EQ(ledger.rows[0].jurnalId, keepId);
        EXPECT_EQ(ledger.totalDebit, rt::Decimal(250));
        closeDataSet();
    }
}

// A deletion killed after its header went, its redo record lost with it (a copy of
// the data set taken then, a disk that kept the rows but not the record): the next
// opening finds the lines still live under the deleted header through the header
// order alone, removes them, says how many, and leaves the journal beside it whole.
TEST_F(JournalSaveTest, LinesLeftByACutShortDeletionWithoutItsRecordAreRemovedAtTheOpening) {
    open();
    ASSERT_EQ(save(draft("KEEP-2", 4), two(250)), JOURNALSAVERESULT::SAVED);
    const double keepId = lastId;
    closeDataSet();
    struct Stop {
        JOURNALSAVESTEP step;
        int nth;
        size_t left;  // lines still live when it stopped
    };
    const Stop stops[] = {{JOURNALSAVESTEP::HEADER_APPLIED, 1, 3}, {JOURNALSAVESTEP::LINE_REMOVED, 2, 2}};
    int n = 0;
    for (const Stop& stop : stops) {
        ++n;
        SCOPED_TRACE("stop " + std::to_string(n));
        open();
        ASSERT_EQ(save(draft("DL-" + std::to_string(n), 9), {{plain[0], 10, 0}, {plain[1], 0, 4}, {plain[2], 0, 6}}),
                  JOURNALSAVERESULT::SAVED);
        const uint32_t recno = lastRecno;
        const double id = lastId;
        closeDataSet();
        ASSERT_TRUE(deletionKilledAt(recno, stop.step, stop.nth));
        ASSERT_TRUE(std::filesystem::remove(redoFile()));
        rec.boxes.clear();
        open();
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.rfind(std::to_string(stop.left) + " baris jurnal yang masih hidup", 0), 0u)
            << rec.boxes[0].text;
        EXPECT_TRUE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
        EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
        EXPECT_TRUE(JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").empty());
        EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", keepId).size(), 2u);
        EXPECT_EQ(strayLines(), 0);
        closeDataSet();
    }
}

// Two workstations saving journals with the same numbers at the same time: each
// number is stored once, the other save is told it exists.
// Workstations waiting for the journal lock get it in the order they asked; one that
// gives up leaves no gap in the line.
TEST_F(JournalSaveTest, JournalLockServesItsWaitersInTheirOrder) {
    open();
    const std::string lockFile = nativeDb("JURNAL.LCK");
    const auto tickets = [&] {
        std::ifstream in(lockFile, std::ios::binary);
        unsigned char b[8] = {};
        in.read(reinterpret_cast<char*>(b), 8);
        uint64_t n = 0;
        for (int i = 7; i >= 0; --i) n = (n << 8) | b[i];
        return n;
    };
    // The holder is a process of its own (a forked waiter would share a lock
    // this process held).
    int ready[2], go[2], order[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(order), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        JOURNALSAVELOCK held("G_JURNAL");
        const char ok = held.TAKE() ? 'H' : '-';
        (void)!::write(ready[1], &ok, 1);
        char c = 0;
        (void)!::read(go[0], &c, 1);
        held.RELEASE();
        _exit(0);
    }
    char h = 0;
    ASSERT_EQ(::read(ready[0], &h, 1), 1);
    ASSERT_EQ(h, 'H');
    std::vector<pid_t> waiters;
    for (char who : {'A', 'B', 'C'}) {
        const uint64_t before = tickets();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(order[0]);
            JOURNALSAVELOCK mine("G_JURNAL");
            const bool got = mine.TAKE(400);
            if (got) {
                (void)!::write(order[1], &who, 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                mine.RELEASE();
            }
            _exit(got ? 0 : 1);
        }
        waiters.push_back(pid);
        // Its ticket is drawn before the next one asks.
        for (int i = 0; i < 2000 && tickets() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(tickets(), before + 1);
    }
    {
        JOURNALSAVELOCK quitter("G_JURNAL");
        EXPECT_FALSE(quitter.TAKE(1));
        EXPECT_FALSE(quitter.held());
    }
    ::close(order[1]);
    (void)!::write(go[1], "x", 1);
    ASSERT_EQ(childws::reap(holder, nullptr), holder);
    std::string got;
    char c = 0;
    while (::read(order[0], &c, 1) == 1) got += c;
    ::close(order[0]);
    EXPECT_EQ(got, "ABC");
    for (pid_t pid : waiters) {
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    JOURNALSAVELOCK after("G_JURNAL");
    EXPECT_TRUE(after.TAKE(3));
}

TEST_F(JournalSaveTest, TwoWorkstationsNeverStoreOneNumberTwice) {
    constexpr int kNumbers = 12;
    auto run = [&](int& saved) {
        if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
        findAccounts();
        for (int i = 1; i <= kNumbers; ++i) {
            const JOURNALSAVERESULT r = save(draft("K-" + std::to_string(i)), two());
            if (r == JOURNALSAVERESULT::SAVED)
                ++saved;
            else if (r != JOURNALSAVERESULT::DUPLICATE)
                return false;
        }
        return true;
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child never returns into the test runner, not even by an exception.
        int saved = 0;
        bool ok = false;
        try {
            ok = run(saved);
        } catch (...) {
        }
        _exit(ok ? saved : 100);
    }
    int mine = 0;
    ASSERT_TRUE(run(mine));
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100);
    EXPECT_EQ(mine + WEXITSTATUS(status), kNumbers);
    for (int i = 1; i <= kNumbers; ++i) {
        int live = 0;
        for (const JOURNALHEADERROW& h : headersNumbered("K-" + std::to_string(i))) live += h.valid && !h.deleted;
        EXPECT_EQ(live, 1) << i;
    }
    EXPECT_EQ(strayLines(), 0);
}

TEST_F(JournalSaveTest, DeleteTakesTheJournalWithAllItsLinesInTheActiveMonthOnly) {
    open();
    ASSERT_EQ(save(draft("DEL-1", 31), {{plain[0], 10, 0}, {plain[1], 0, 4}, {plain[2], 0, 6}}), JOURNALSAVERESULT::SAVED);
    const uint32_t march = lastRecno;
    const double id = lastId;
    ASSERT_EQ(save(draft("DEL-2", 1, 4), two()), JOURNALSAVERESULT::SAVED);
    const uint32_t april = lastRecno;
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);

    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", april, first, last, false),
              JOURNALDELETERESULT::NOTCURRENTMONTH);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", april, first, last, true),
              JOURNALDELETERESULT::NOTCURRENTMONTH);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Ini bukan data bulan ini !");

    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", march, first, last, true), JOURNALDELETERESULT::DELETED);
    const JOURNALHEADERROW h = JOURNALREADHEADER("G_JURNAL", march);
    EXPECT_TRUE(h.deleted);
    EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
    const auto rows = JOURNALALLLINEROWS("G_JURNEX", id);
    ASSERT_EQ(rows.size(), 3u);
    for (const JOURNALLINEROW& r : rows) EXPECT_TRUE(r.deleted);
    {
        ALIASSELECT sel("G_JURNAL");
        VOGOTO(march, false);
        EXPECT_EQ(VOFIELDGET("HAPUS_OLEH"), FieldValue(static_cast<double>(USERACTIVEGET())));
    }
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
    EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
    // Deleted already: passed over without a word.
    rec.boxes.clear();
    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", march, first, last, true), JOURNALDELETERESULT::GONE);
    EXPECT_TRUE(rec.boxes.empty());
}

// A window of this program reading the books in any order (the ledger getting its
// data, which lets the other windows work meanwhile): a save, correction or deletion
// from another window would wait for it, so it is refused before anything is written,
// and goes through once the reading has ended.
TEST_F(JournalSaveTest, WritesWhileThisProgramsLedgerReadsAreRefusedWithNothingWritten) {
    open();
    ASSERT_EQ(save(draft("OWN-1", 5), two(100)), JOURNALSAVERESULT::SAVED);
    const uint32_t first = lastRecno;
    WorkArea& h = *WorkAreas::global().find("G_JURNAL");
    WorkArea& l = *WorkAreas::global().find("G_JURNEX");
    const uint32_t headers = h.lastRec(), lines = l.lastRec();
    const Date from = Date::fromYmd(2024, 3, 1), to = Date::fromYmd(2024, 3, 31);
    {
        JOURNALREADHOLD ledger(JOURNALREADKIND::ANY, h.table());
        ASSERT_TRUE(ledger.held());
        rec.clear();
        EXPECT_EQ(save(draft("OWN-2", 6), two(200)), JOURNALSAVERESULT::LOCKFAILED);
        JOURNALDRAFT correction = draft("OWN-1", 5);
        correction.newData = false;
        correction.editRecno = first;
        EXPECT_EQ(save(correction, two(300)), JOURNALSAVERESULT::LOCKFAILED);
        EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", first, from, to, true), JOURNALDELETERESULT::LOCKFAILED);
        ASSERT_EQ(rec.boxes.size(), 3u);
        for (const auto& b : rec.boxes) EXPECT_NE(b.text.find("Buku besar sedang mengambil data"), std::string::npos) << b.text;
        EXPECT_EQ(h.lastRec(), headers);
        EXPECT_EQ(l.lastRec(), lines);
        EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
        EXPECT_TRUE(headersNumbered("OWN-2").empty());
        EXPECT_FALSE(JOURNALREADHEADER("G_JURNAL", first).deleted);
    }
    ASSERT_EQ(save(draft("OWN-2", 6), two(200)), JOURNALSAVERESULT::SAVED);
    ASSERT_EQ(headersNumbered("OWN-2").size(), 1u);
    EXPECT_TRUE(headersNumbered("OWN-2")[0].valid);
    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", first, from, to, true), JOURNALDELETERESULT::DELETED);
    EXPECT_FALSE(JOURNALREDOPENDING(redoFile()));
}

TEST_F(JournalSaveTest, DeleteLeavesAJournalWhoseLineAnotherWorkstationHolds) {
    open();
    ASSERT_EQ(save(draft("HELD-1"), two()), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    const double id = lastId;
    const uint32_t line = JOURNALLIVELINES("G_JURNEX", id)[1].recno;
    closeDataSet();
    auto other = std::make_unique<OtherCopy>([&] {
        if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
        ALIASSELECT sel("G_JURNEX");
        VOGOTO(line, false);
        return CHECKRLOCK(nullptr, false);
    });
    ASSERT_TRUE(other->answer());
    open();
    rec.boxes.clear();
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, true), JOURNALDELETERESULT::LOCKFAILED);
    // One box, the question naming the line as held (answered no: nothing more said).
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text,
              "Baris jurnal sedang dipakai workstation lain: G_JURNEX, record sedang dikunci oleh workstation lain. "
              "Coba lagi ?");
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 2u);
    EXPECT_FALSE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
    other->end();
    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, true), JOURNALDELETERESULT::DELETED);
}

TEST_F(JournalSaveTest, DeleteOfAHeldJournalAsksAgainWithinItsBound) {
    open();
    ASSERT_EQ(save(draft("HELD-2"), two()), JOURNALSAVERESULT::SAVED);
    const uint32_t recno = lastRecno;
    const double id = lastId;
    const uint32_t line = JOURNALLIVELINES("G_JURNEX", id)[0].recno;
    closeDataSet();
    auto other = std::make_unique<OtherCopy>([&] {
        if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
        ALIASSELECT sel("G_JURNEX");
        VOGOTO(line, false);
        return CHECKRLOCK(nullptr, false);
    });
    ASSERT_TRUE(other->answer());
    open();
    const Date first = Date::fromYmd(2024, 3, 1), last = Date::fromYmd(2024, 3, 31);
    // Try again every time: after the last round the deletion gives up by itself.
    struct AlwaysRetry : kv::MsgBoxRecorder {
        int questions = 0;
        int show(const kv::BoxRequest& request) override {
            kv::MsgBoxRecorder::show(request);
            if (request.text != "Baris jurnal sedang dipakai workstation lain: G_JURNEX, record sedang dikunci oleh "
                                "workstation lain. Coba lagi ?")
                return mb::IDOK;
            ++questions;
            return mb::IDYES;
        }
    } retry;
    {
        kv::MsgBoxRecorder::Scope use(retry);
        EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false),
                  JOURNALDELETERESULT::LOCKFAILED);
    }
    EXPECT_EQ(retry.questions, JOURNALDELETEROUNDS - 1);
    // The questions and, after the last round, the refusal: no lock box of its own.
    ASSERT_EQ(retry.boxes.size(), size_t(JOURNALDELETEROUNDS));
    EXPECT_EQ(retry.boxes.back().text, "Jurnal tidak dihapus: Baris jurnal sedang dipakai workstation lain: G_JURNEX, "
                                       "record sedang dikunci oleh workstation lain !");
    EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", id).size(), 2u);
    EXPECT_FALSE(JOURNALREADHEADER("G_JURNAL", recno).deleted);
    EXPECT_TRUE(WorkAreas::global().find("G_JURNAL")->lockList().empty());
    EXPECT_TRUE(WorkAreas::global().find("G_JURNEX")->lockList().empty());
    rec.clear();
    // Once the other workstation let go: deleted whole.
    other->end();
    EXPECT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", recno, first, last, false), JOURNALDELETERESULT::DELETED);
    EXPECT_TRUE(JOURNALLIVELINES("G_JURNEX", id).empty());
}

}  // namespace
