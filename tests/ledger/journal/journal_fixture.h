#pragma once

// The demo data set opened as a workstation does, with the journal settling in the
// opening checks, plain accounts to book on, and journals put together in a line
// buffer.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "app/dataset/dataset_fixture.h"
#include "app/opendataset.h"
#include "db/access/child_process.h"
#include "db/access/journal_readhold.h"
#include "db/access/workareas.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_save.h"
#include "platform/runtime/text_case.h"

// Base currency only: two decimals, rate 1.
class BaseOnlyCurrencies : public journal::CurrencyFacts {
public:
    bool multiply(uint16_t) const override { return true; }
    int decimals(uint16_t) const override { return 2; }
    rt::Decimal monthly_rate(uint16_t) const override { return rt::Decimal(1); }
    std::string code(uint16_t) const override { return "IDR"; }
};

struct LineSpec {
    double account;
    double debit;
    double credit;
    std::string note = {};
};

class JournalTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        JOURNALSAVEINSTALL();
    }
    void open() {
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        findAccounts();
    }
    // Plain accounts (no header, no sub ledger, base currency) and a header account.
    void findAccounts() {
        plain.clear();
        WorkArea& p = *WorkAreas::global().find("G_PERKIR");
        for (uint32_t r = 1; r <= p.lastRec(); ++r) {
            p.goTo(r);
            if (p.deleted()) continue;
            const double id = p.getNumber(p.fieldPos("ID"));
            if (p.getLogical(p.fieldPos("HEADER"))) {
                if (header == 0) header = id;
            } else if (!p.getLogical(p.fieldPos("SUBLED")) && p.getNumber(p.fieldPos("MAUANG_ID")) == 1) {
                plain.push_back(id);
            }
        }
        ASSERT_GE(plain.size(), 3u);
        ASSERT_GT(header, 0);
    }
    static void fill(BASJURNALRINCIAN& b, const std::vector<LineSpec>& lines) {
        using S = journal::JournalLineServer;
        b.ZAP();
        for (const LineSpec& l : lines) {
            b.APPEND();
            b.put(S::PERKIR_ID, rt::Decimal::from_double(l.account));
            b.put(S::MAUANG_ID, rt::Decimal(1));
            b.put(S::KURS, rt::Decimal(1));
            b.put(S::DEBET, rt::Decimal::from_double(l.debit));
            b.put(S::DEBET_3, rt::Decimal::from_double(l.debit));
            b.put(S::KREDIT, rt::Decimal::from_double(l.credit));
            b.put(S::KREDIT_3, rt::Decimal::from_double(l.credit));
            b.put(S::DBCR, rt::Decimal(l.credit > 0 ? 2 : 1));
            b.FIELDPUT(S::CATATAN, l.note);
        }
    }
    static JOURNALDRAFT draft(const std::string& no, int day = 5, int month = 3) {
        JOURNALDRAFT d;
        d.no = no;
        d.tanggal = Date::fromYmd(2024, month, day);
        d.catatan = "  Sewa kantor  ";
        d.divisi = 1;
        return d;
    }
    JOURNALSAVERESULT save(const JOURNALDRAFT& d, const std::vector<LineSpec>& lines, JOURNALSAVER* s = nullptr) {
        BASJURNALRINCIAN b;
        fill(b, lines);
        JOURNALSAVER own("G_JURNAL", "G_JURNEX", currencies);
        JOURNALSAVER& saver = s ? *s : own;
        const JOURNALSAVERESULT r = saver.SAVE(nullptr, d, b);
        lastId = saver.savedId;
        lastRecno = saver.savedRecno;
        return r;
    }
    std::vector<LineSpec> two(double amount = 1000) { return {{plain[0], amount, 0}, {plain[1], 0, amount}}; }
    // Saves journal FIX-<n> of four lines (note "N=4": debits 700 and 300 on the first two
    // plain accounts, credits 600 and 400 on the third) and starts the workstation that
    // corrects it (the first debit to 1,500) and stops at `step`
    // (JournalReadersShared.ChildCorrectsAndStops), leaving `flag`; -1 when either failed.
    // The child's temporary folder is the test's to remove, however the child ends.
    pid_t startCorrection(int n, const std::string& step, const std::string& flag) {
        JOURNALDRAFT d = draft("FIX-" + std::to_string(n));
        d.catatan = "N=4";
        if (save(d, {{plain[0], 700, 0}, {plain[1], 300, 0}, {plain[2], 0, 600}, {plain[2], 0, 400}}) !=
            JOURNALSAVERESULT::SAVED)
            return -1;
        return childproc::spawn("JournalReadersShared.ChildCorrectsAndStops",
                                {{"KV_READERS_FIX_DATA", data},
                                 {"KV_READERS_FIX_FLAG", flag},
                                 {"KV_READERS_FIX_AT", step},
                                 {"KV_READERS_FIX_ID", std::to_string(int64_t(lastId))},
                                 {"KV_READERS_FIX_RECNO", std::to_string(lastRecno)}});
    }
    // Header rows of a number (any state).
    std::vector<JOURNALHEADERROW> headersNumbered(const std::string& no) {
        std::vector<JOURNALHEADERROW> out;
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        for (uint32_t r = 1; r <= h.lastRec(); ++r) {
            JOURNALHEADERROW row = JOURNALREADHEADER("G_JURNAL", r);
            if (rt::upper(row.no) == rt::upper(no)) out.push_back(row);
        }
        return out;
    }
    // Lines of the table that are alive but carry no mark, or carry a mark without
    // a live, marked header.
    int strayLines() {
        int stray = 0;
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        for (uint32_t r = 1; r <= l.lastRec(); ++r) {
            l.goTo(r);
            if (l.deleted()) continue;
            if (l.getString(l.fieldPos("DBF_VLD")) != "KVOK") {
                ++stray;
                continue;
            }
            const double id = l.getNumber(l.fieldPos("JURNAL_ID"));
            bool headerLive = false;
            for (uint32_t k = 1; k <= h.lastRec() && !headerLive; ++k) {
                JOURNALHEADERROW row = JOURNALREADHEADER("G_JURNAL", k);
                headerLive = row.id == id && row.valid && !row.deleted;
            }
            if (!headerLive) ++stray;
        }
        return stray;
    }

    BaseOnlyCurrencies currencies;
    std::vector<double> plain;
    double header = 0;
    double lastId = 0;
    uint32_t lastRecno = 0;
};

// The journal among workstations: the readers' waits as the program sets them, put
// back after each test, and the folder of the journal lock file.
class JournalSharedTest : public JournalTest {
protected:
    void TearDown() override {
        JOURNALREADERWAITSGET() = {};
        JournalTest::TearDown();
    }
    static std::string folder() { return JOURNALHOLDFOLDER(WorkAreas::global().find("G_JURNAL")->table()); }
};
