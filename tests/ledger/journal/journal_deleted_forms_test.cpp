// A journal deleted the three ways xBase tools leave a deletion (the table's deleted
// flag alone, the deletion date alone, both), its lines left live: every reader of the
// books leaves it out alike (the trial balance, the report run's copy, the ledger, the
// journal list), the opening's check finds its lines and removes them, and the index
// tags agree with the readers' rule row for row.
#include <sys/stat.h>

#include <QTemporaryDir>

#include <numeric>

#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/journal_live.h"
#include "db/access/seek.h"
#include "db/access/tableid.h"
#include "db/schema/initdb_tables.h"
#include "db/schema/dbindex.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_list.h"
#include "ledger/ledger/ledger_compute.h"
#include "ledger/period/journal_copy.h"
#include "ledger/period/trial_balance.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/expr.h"
#include "platform/tables/workarea.h"

namespace {

enum class Form { FLAG, DATE, BOTH };

const char* form_name(Form f) { return f == Form::FLAG ? "Flag" : f == Form::DATE ? "Date" : "Both"; }

// What each reader makes of the books.
struct Readings {
    rt::Decimal trialDebit;      // the trial balance's debits on the first plain account
    uint64_t copiedJournals = 0, copiedLines = 0;
    size_t ledgerRows = 0;       // the ledger of the first plain account
    std::vector<double> listed;  // the journal list's IDs
};

class JournalDeletedForms : public JournalTest, public ::testing::WithParamInterface<Form> {
protected:
    Readings read() {
        Readings r;
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        h.flush();
        l.flush();
        const Date start = Date::fromYmd(2024, 1, 1), from = Date::fromYmd(2024, 3, 1), to = Date::fromYmd(2024, 3, 31);
        {
            period::TrialBalance tb(start, from, to, 2);
            period::loadAccounts(tb, WorkAreas::global().find("G_PERKIR")->table(), [](uint16_t) { return 2; });
            EXPECT_TRUE(period::scanJournals(tb, h.table(), l.table()));
            for (const period::TbRow& row : tb.rows())
                if (row.account == uint32_t(plain[0])) r.trialDebit += row.debit;
        }
        {
            QTemporaryDir out;
            period::JournalCopyInput in;
            in.headers = &h.table();
            in.lines = &l.table();
            in.folder = out.path().toStdString() + "/";
            period::TrialBalance tb(start, from, to, 2);
            std::vector<period::InventoryEntry> opening, closing;
            const period::JournalCopyResult res = period::copyJournals(in, tb, opening, closing);
            EXPECT_TRUE(res.ok) << res.errorEnglish;
            r.copiedJournals = res.journals;
            r.copiedLines = res.lines;
        }
        {
            LEDGERQUERY q;
            q.from = from;
            q.to = to;
            q.account = static_cast<uint32_t>(plain[0]);
            const LEDGERRESULT led = LEDGERCOMPUTE(q);
            EXPECT_TRUE(led.ok) << led.error;
            r.ledgerRows = led.rows.size();
        }
        {
            JOURNALSEARCHFILTER f;
            f.from = from;
            f.to = to;
            for (const JOURNALLISTROW& row : JOURNALSEARCH("G_JURNAL", "G_JURNEX", f)) r.listed.push_back(row.id);
            std::sort(r.listed.begin(), r.listed.end());
        }
        return r;
    }
    // Deletes the header of record `recno` as another tool would, its lines left live.
    void plant(uint32_t recno, Form form) {
        ALIASSELECT sel("G_JURNAL");
        ASSERT_TRUE(VOGOTO(recno, false));
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
        WorkArea& h = *sel.area();
        if (form != Form::DATE) h.deleteRecord();
        if (form != Form::FLAG) h.putDate(h.fieldPos("TGL_HAPUS"), Date::fromYmd(2024, 3, 6));
        h.commit(true);
        VOUNLOCKDB();
    }
};

TEST_P(JournalDeletedForms, EveryReaderLeavesTheJournalOutAndTheOpeningRemovesItsLines) {
    open();
    ASSERT_EQ(save(draft("DF-1"), two(40)), JOURNALSAVERESULT::SAVED);
    const uint32_t gone = lastRecno;
    const double goneId = lastId;
    ASSERT_EQ(save(draft("DF-2"), two(60)), JOURNALSAVERESULT::SAVED);
    const double keptId = lastId;
    const Readings before = read();
    ASSERT_EQ(before.trialDebit, rt::Decimal(100));
    ASSERT_TRUE(std::binary_search(before.listed.begin(), before.listed.end(), goneId));
    ASSERT_GE(before.copiedJournals, 2u);

    plant(gone, GetParam());
    const Readings after = read();
    EXPECT_EQ(after.trialDebit, rt::Decimal(60));
    EXPECT_EQ(after.copiedJournals, before.copiedJournals - 1);
    EXPECT_EQ(after.copiedLines, before.copiedLines - 2);
    EXPECT_EQ(after.ledgerRows, before.ledgerRows - 1);
    EXPECT_FALSE(std::binary_search(after.listed.begin(), after.listed.end(), goneId));
    EXPECT_TRUE(std::binary_search(after.listed.begin(), after.listed.end(), keptId));
    {
        // Out of every order of the headers, whatever the setting of hidden deleted rows.
        ALIASSELECT sel("G_JURNAL");
        const bool hidden = sel.area()->owner().deletedHidden();
        sel.area()->owner().setDeletedHidden(false);
        ASSERT_TRUE(VOSETORDER("ID"));
        EXPECT_FALSE(sel.area()->seek(FieldValue(goneId), false));
        sel.area()->owner().setDeletedHidden(hidden);
    }
    EXPECT_EQ(JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").size(), 2u);

    closeDataSet();
    rec.clear();
    open();
    bool said = false;
    for (const auto& box : rec.boxes)
        said = said || box.text.find("2 baris jurnal yang masih hidup di bawah jurnal yang sudah dihapus") !=
                           std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_TRUE(JOURNALORPHANLINES("G_JURNAL", "G_JURNEX").empty());
    size_t live = 0;
    for (const JOURNALLINEROW& l : JOURNALALLLINEROWS("G_JURNEX", goneId)) live += l.live();
    EXPECT_EQ(live, 0u);
    const Readings reopened = read();
    EXPECT_EQ(reopened.trialDebit, after.trialDebit);
    EXPECT_EQ(reopened.copiedLines, after.copiedLines);
    EXPECT_EQ(reopened.ledgerRows, after.ledgerRows);
    EXPECT_EQ(reopened.listed, after.listed);
}

INSTANTIATE_TEST_SUITE_P(Forms, JournalDeletedForms, ::testing::Values(Form::FLAG, Form::DATE, Form::BOTH),
                         [](const ::testing::TestParamInfo<Form>& i) { return std::string(form_name(i.param)); });

// An index of the headers built by an earlier version, whose tags keep rows deleted by
// their flag alone: the next opening that has the data set to itself builds it again
// to the tags as they are defined now, once; the header deleted by its flag alone is
// then out of the orders and its lines are removed.
TEST_F(JournalTest, AnIndexOfTheHeadersBuiltToTheEarlierConditionIsBuiltAgainOnce) {
    open();
    ASSERT_EQ(save(draft("OLD-1"), two(40)), JOURNALSAVERESULT::SAVED);
    const uint32_t gone = lastRecno;
    const double goneId = lastId;
    const std::vector<INDEXORDER> defs = DBINDEX().INDEX_G_JURNAL();
    {
        ALIASSELECT sel("G_JURNAL");
        ASSERT_TRUE(VOGOTO(gone, false));
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
        sel.area()->deleteRecord();
        sel.area()->commit(true);
        VOUNLOCKDB();
    }
    closeDataSet();
    const std::string cdx = nativeDb("G_JURNAL.CDX");
    {
        const std::string earlier = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";
        std::vector<CdxOrderSpec> specs;
        for (const INDEXORDER& o : defs) {
            std::string cond = o.FORCOND();
            const std::string now = JOURNALLIVECONDITION(JOURNALROW::HEADER).substr(0, std::string("!Deleted() .and. ").size());
            if (cond.rfind(now, 0) == 0) cond.erase(0, now.size());
            specs.push_back({o.ORDER(), o.KEY(), cond, o.DESCEND(), false});
        }
        ASSERT_EQ(specs[0].forCond.rfind(earlier, 0), 0u) << specs[0].forCond;
        auto t = DbfTable::open(nativeDb("G_JURNAL.DU2"), {OpenMode::Exclusive, false});
        CdxIndex::createFile(*t, cdx, specs);
    }
    auto idCondition = [&] {
        auto file = CdxFile::open(cdx, CdxFile::Mode::ReadOnly);
        const CdxTag* t = file->tag("ID");
        return t ? t->forExpr() : std::string();
    };
    ASSERT_NE(idCondition(), defs[0].FORCOND());
    rec.clear();
    open();
    EXPECT_EQ(idCondition(), defs[0].FORCOND());
    bool said = false;
    for (const auto& box : rec.boxes) said = said || box.text.find("2 baris jurnal") != std::string::npos;
    EXPECT_TRUE(said);
    size_t live = 0;
    for (const JOURNALLINEROW& l : JOURNALALLLINEROWS("G_JURNEX", goneId)) live += l.live();
    EXPECT_EQ(live, 0u);
    closeDataSet();
    struct stat before {}, after {};
    ASSERT_EQ(::stat(cdx.c_str(), &before), 0);
    open();
    ASSERT_EQ(::stat(cdx.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // not built again
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The tags' FOR condition and the readers' rule on record images: one rule.
TEST(JournalLiveRule, TheTagsConditionAndTheReadersRuleAgreeRowForRow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (JOURNALROW kind : {JOURNALROW::HEADER, JOURNALROW::LINE}) {
        const bool header = kind == JOURNALROW::HEADER;
        const std::string path = dir.path().toStdString() + (header ? "/H.DBF" : "/L.DBF");
        std::vector<FieldSpec> fields;
        const TABLESTRUCTARRAY structure = header ? INITDB_JURNAL().TABLESTRUCT() : INITDB_JURNEX().TABLESTRUCT();
        for (const FIELDDESC& f : structure) fields.push_back({f.name, f.type[0], f.len, f.dec});
        DbfTable::create(path, fields);
        auto t = DbfTable::open(path, {OpenMode::Exclusive, false});
        const CompiledExpr cond = CompiledExpr::compileCondition(JOURNALLIVECONDITION(kind), DbfExprSchema(*t));
        const JOURNALLIVE live(*t, kind);
        // A field's bytes in a record image: numbers to the right, the rest to the left.
        auto put = [&](std::vector<uint8_t>& rec, const char* name, std::string text) {
            const DbfField& f = t->fields()[size_t(t->fieldIndex(name))];
            if (f.type == 'N') text.insert(0, size_t(f.length) - std::min(text.size(), size_t(f.length)), ' ');
            text.resize(size_t(f.length), ' ');
            std::copy(text.begin(), text.end(), rec.begin() + f.offset);
        };
        struct Case {
            const char* what;
            bool flag;
            const char* deleted;  // TGL_HAPUS as stored
            const char* first;
            const char* mark;
            const char* date;  // TANGGAL as stored
            bool live;
        };
        const Case cases[] = {
            {"live", false, "", "7", DBF_VLD_MARK, "20240305", true},
            {"flag alone", true, "", "7", DBF_VLD_MARK, "20240305", false},
            {"date alone", false, "20240306", "7", DBF_VLD_MARK, "20240305", false},
            {"both", true, "20240306", "7", DBF_VLD_MARK, "20240305", false},
            {"no mark", false, "", "7", "", "20240305", false},
            {"first field zero", false, "", "0", DBF_VLD_MARK, "20240305", false},
            {"first field blank", false, "", "", DBF_VLD_MARK, "20240305", false},
            {"no date", false, "", "7", DBF_VLD_MARK, "", !header},
            {"a deletion date that is no date", false, "2024XX06", "7", DBF_VLD_MARK, "20240305", true},
        };
        const char* firstField = header ? "ID" : "JURNAL_ID";
        for (const Case& c : cases) {
            std::vector<uint8_t> rec = t->blankRecord();
            put(rec, firstField, c.first);
            if (header) put(rec, "TANGGAL", c.date);
            put(rec, "TGL_HAPUS", c.deleted);
            put(rec, "DBF_VLD", c.mark);
            rec[0] = c.flag ? '*' : ' ';
            const ExprRecord r{reinterpret_cast<const char*>(rec.data()), 1};
            EXPECT_EQ(live(rec.data()), c.live) << c.what << (header ? " (header)" : " (line)");
            EXPECT_EQ(cond.matches(r), c.live) << c.what << (header ? " (header)" : " (line)");
        }
    }
    // Every tag of the journal tables but the one over every ID keeps to the rule.
    const std::vector<INDEXORDER> headers = DBINDEX(0).INDEX_G_JURNAL(), lines = DBINDEX(0).INDEX_G_JURNEX();
    for (const INDEXORDER& o : headers)
        if (o.ORDER() != TABLEIDALLTAG) {
            EXPECT_EQ(o.FORCOND().rfind(JOURNALLIVECONDITION(JOURNALROW::HEADER), 0), 0u) << o.ORDER();
        }
    for (const INDEXORDER& o : lines) EXPECT_EQ(o.FORCOND().rfind(JOURNALLIVECONDITION(JOURNALROW::LINE), 0), 0u) << o.ORDER();
}

}  // namespace
