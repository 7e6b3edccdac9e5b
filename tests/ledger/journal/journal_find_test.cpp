// The editor's searches by number and by note: what a text finds and in which order
// (upper-cased keys, highest first), the month rule of monthly numbering, one row per
// note with its latest journal, the user's visibility and allowed accounts, deleted
// journals, the shared G_JURNAL left where it stood; the edits over the real editor
// with F2 and F11 checked again, and a screenshot of the open number list.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include "shell/menurights.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/list/listview.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_find.h"
#include "ledger/journal/journal_save.h"
#include "ledger/journal/wincarijurnal.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/journal/winjurnalentrie.h"
#include "platform/gui/appkeys.h"
#include "util/globals.h"

namespace {

// The search delay under the test's hand: pause() fires every pending search.
class JfClock : public CARIDELAY {
public:
    JfClock() { all().push_back(this); }
    ~JfClock() override { std::erase(all(), this); }
    void start(int ms, std::function<void()> fire) override {
        deadline_ = ms;
        fire_ = std::move(fire);
    }
    void stop() override { deadline_ = -1; }
    bool active() const override { return deadline_ >= 0; }
    static void pause() {
        for (JfClock* d : std::vector<JfClock*>(all()))
            if (d->deadline_ >= 0) {
                d->deadline_ = -1;
                d->fire_();
            }
    }

private:
    static std::vector<JfClock*>& all() {
        static std::vector<JfClock*> list;
        return list;
    }
    int deadline_ = -1;
    std::function<void()> fire_;
};

class JournalFindTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
        _SLECARISEARCH::set_delay_factory([] { return std::make_unique<JfClock>(); });
    }
    void TearDown() override {
        editor.reset();
        list.reset();
        QApplication::processEvents();
        _SLECARISEARCH::set_delay_factory(nullptr);
        ALLOWEDACCOUNTSSET({});
        JournalTest::TearDown();
    }
    void openMarch(int scope = 0) {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WNOSECARA = static_cast<uint16_t>(scope);
        useractive_set(1);
    }
    uint32_t add(const std::string& no, int day, const std::string& note, int month = 3,
                 std::vector<LineSpec> lines = {}) {
        JOURNALDRAFT d = draft(no, day, month);
        d.catatan = note;
        d.divisi = 0;
        EXPECT_EQ(save(d, lines.empty() ? two() : lines), JOURNALSAVERESULT::SAVED) << no;
        return lastRecno;
    }
    static JOURNALFINDRULES rules(int scope = 0) {
        JOURNALFINDRULES r;
        r.scope = scope;
        r.activeMonth = 3;
        r.user = 1;
        return r;
    }
    static std::vector<std::string> numbers(const std::vector<JOURNALHIT>& hits) {
        std::vector<std::string> v;
        for (const JOURNALHIT& h : hits) v.push_back(h.no);
        return v;
    }
    std::vector<std::string> find(int mode, const std::string& text, const JOURNALFINDRULES& r) {
        JOURNALFINDCURSORS c;
        return numbers(JOURNALFIND(c, mode, text, r));
    }
    void openEditor(bool newData) {
        list = make_window<WINJURNALENTRI>(nullptr);
        list->SHOW();
        editor = make_window<WINJURNALENTRIE>(list.get(), newData);
        QWidget* w = editor->qwidget();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        QApplication::processEvents();
    }
    static void type(CONTROL* edit, const char* text) {
        edit->SETFOCUS();
        QApplication::processEvents();
        for (const char* c = text; *c; ++c) QTest::keyClick(edit->qwidget(), *c);
        JfClock::pause();
    }
    static std::vector<std::string> shown(_SINGLELINEEDIT* edit, const char* column) {
        std::vector<std::string> out;
        auto* s = dynamic_cast<_SLECARISEARCH*>(edit);
        auto* w = s ? dynamic_cast<WINCARIJURNALBASE*>(s->OWINCARI()) : nullptr;
        if (!w) return out;
        for (int r = 1; r <= w->ODCLVJURNAL->ITEMCOUNT(); ++r)
            out.push_back(w->ODCLVJURNAL->GETITEMATTRIBUTES(r)->GETVALUE(column).text());
        return out;
    }
    std::unique_ptr<WINJURNALENTRI> list;
    std::unique_ptr<WINJURNALENTRIE> editor;
};

using V = std::vector<std::string>;

TEST_F(JournalFindTest, NumberSearchFindsPrefixesHighestFirstWithTheMonthRule) {
    openMarch();
    add("JV0101", 2, "a");
    add("JV0199", 3, "b");
    add("jv0102", 4, "c");
    add("JV0150", 5, "d");
    add("KR0101", 5, "e");
    add("JV0100", 10, "februari", 2);
    struct Case {
        std::string text;
        int scope;
        V expected;
    };
    const std::vector<Case> cases = {
        {"jv01", 0, {"JV0199", "JV0150", "jv0102", "JV0101", "JV0100"}},
        {"JV01  ", 0, {"JV0199", "JV0150", "jv0102", "JV0101", "JV0100"}},  // trailing blanks dropped
        {"jv01", 1, {"JV0199", "JV0150", "jv0102", "JV0101"}},              // monthly numbers: March only
        {"jv01", 2, {"JV0199", "JV0150", "jv0102", "JV0101"}},
        {"JV0199", 0, {"JV0199"}},
        {"JV02", 0, {}},
        {"K", 0, {"KR0101"}},
        {"", 0, {}},
    };
    WorkArea& shared = *WorkAreas::global().find("G_JURNAL");
    shared.goTo(2);
    const std::string order = shared.hasOrder() ? shared.orderName() : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " scope " + std::to_string(c.scope));
        EXPECT_EQ(find(JOURNALFINDNUMBER, c.text, rules(c.scope)), c.expected);
    }
    // The shared alias never moved.
    EXPECT_EQ(shared.recno(), 2u);
    EXPECT_EQ(shared.hasOrder() ? shared.orderName() : "", order);
}

TEST_F(JournalFindTest, NoteSearchListsEachNoteOnceWithItsLatestJournal) {
    openMarch();
    for (int i = 1; i <= 10; ++i) add("SW" + std::to_string(10 + i), 1 + i % 4, "Sewa kantor");
    add("LS1", 20, "Listrik kantor");
    const std::string fifty(50, 'N');
    add("PJ1", 6, fifty + "-satu");
    add("PJ2", 7, fifty + "-dua");
    add("SK1", 8, "Sewa kantor cabang");
    struct Case {
        std::string text;
        V expected;
    };
    const std::vector<Case> cases = {
        // ten journals of one note: one row, the latest date (day 4: SW13, SW17; the
        // higher number among equal dates)
        {"sewa kantor", {"SK1", "SW17"}},
        {"Sewa", {"SK1", "SW17"}},
        {"listrik", {"LS1"}},
        // a longer text than the tag keeps: its first 50 characters count
        {fifty + "-xyz-0123456789", {"PJ2", "PJ1"}},
        {"Air", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(find(JOURNALFINDNOTE, c.text, rules()), c.expected);
    }
}

// Only what the journal list shows: other users' journals need right 28, a journal on
// an account outside the user's list is never found, a deleted one is gone; F2 and
// F11 ask again.
TEST_F(JournalFindTest, VisibilityAllowedAccountsAndDeletedJournals) {
    openMarch();
    const uint32_t mine = add("JV1", 2, "Kas");
    useractive_set(2);
    const uint32_t theirs = add("JV2", 3, "Kas lain");
    useractive_set(1);
    const uint32_t other = add("JV3", 4, "Kas akun", 3, {{plain[2], 10, 0}, {plain[1], 0, 10}});
    const uint32_t gone = add("JV4", 5, "Kas hapus");
    ASSERT_EQ(JOURNALDELETE(nullptr, "G_JURNAL", "G_JURNEX", gone, Date::fromYmd(2024, 3, 1),
                            Date::fromYmd(2024, 3, 31), false),
              JOURNALDELETERESULT::DELETED);
    JOURNALFINDRULES r = rules();
    EXPECT_EQ(find(JOURNALFINDNUMBER, "JV", r), (V{"JV3", "JV2", "JV1"}));
    EXPECT_EQ(find(JOURNALFINDNOTE, "kas", r), (V{"JV2", "JV3", "JV1"}));  // notes descending
    r.seeAll = false;
    EXPECT_EQ(find(JOURNALFINDNUMBER, "JV", r), (V{"JV3", "JV1"}));
    r.allowedAccounts = {static_cast<long long>(plain[0]), static_cast<long long>(plain[1])};
    EXPECT_EQ(find(JOURNALFINDNUMBER, "JV", r), (V{"JV1"}));
    EXPECT_EQ(find(JOURNALFINDNOTE, "Kas", r), (V{"JV1"}));
    JOURNALFINDCURSORS c;
    EXPECT_TRUE(JOURNALFINDMAYTAKE(c, mine, r));
    EXPECT_FALSE(JOURNALFINDMAYTAKE(c, theirs, r));
    EXPECT_FALSE(JOURNALFINDMAYTAKE(c, other, r));
    EXPECT_FALSE(JOURNALFINDMAYTAKE(c, gone, rules()));
    EXPECT_FALSE(JOURNALFINDMAYTAKE(c, 9999, rules()));
    // A newer search stops an older one at its next match.
    int asked = 0;
    EXPECT_EQ(JOURNALFIND(c, JOURNALFINDNUMBER, "JV", rules(), [&] { return ++asked < 2; }).size(), 1u);
}

// The editor's number and note fields are the search edits: typing lists, F2 takes a
// journal for correction, F11 copies it into a new journal only, Enter copies from the
// note list, and a journal that became hidden since it was listed is refused.
TEST_F(JournalFindTest, EditorFieldsSearchAndHandOverTheChosenJournal) {
    openMarch();
    add("JV0101", 2, "Sewa gudang");
    const uint32_t second = add("JV0102", 3, "Bayar listrik", 3, {{plain[0], 77, 0}, {plain[1], 0, 77}});
    LANGUAGESET(2);
    openEditor(true);
    ASSERT_EQ(editor->ODCNO->CLASSNAME(), "_SLECARINOJURNAL");
    ASSERT_EQ(editor->ODCCATATAN->CLASSNAME(), "_SLECARICATATANJURNAL");
    editor->ODCNO->VALUE(std::string());
    type(editor->ODCNO, "jv01");
    EXPECT_EQ(editor->ODCNO->TEXTVALUE(), "JV01");
    EXPECT_EQ(shown(editor->ODCNO, "NO"), (V{"JV0102", "JV0101"}));
    {
        // The editor with the open number list.
        QTest::keyClick(editor->ODCNO->qwidget(), Qt::Key_Down);
        QWidget* form = editor->qwidget();
        QWidget* drop = dynamic_cast<_SLECARISEARCH*>(editor->ODCNO)->OWINCARI()->qwidget();
        const QRect all = form->geometry().united(drop->geometry());
        QPixmap canvas(all.size());
        canvas.fill(Qt::darkGray);
        {
            QPainter p(&canvas);
            p.drawPixmap(form->geometry().topLeft() - all.topLeft(), form->grab());
            p.drawPixmap(drop->geometry().topLeft() - all.topLeft(), drop->grab());
        }
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(canvas.save(dir.filePath(QStringLiteral("journal_number_search.png")), "PNG"));
    }
    // F11 on a new journal copies the chosen one's note and lines.
    QTest::keyClick(editor->ODCNO->qwidget(), Qt::Key_F11);
    EXPECT_EQ(editor->ODCCATATAN->TEXTVALUE(), "Bayar listrik");
    ASSERT_EQ(editor->OBJURNAL->LASTREC(), 2u);
    EXPECT_TRUE(editor->ISNEWDATA());

    // The note list copies with Enter, one row per note.
    editor->ODCCATATAN->VALUE(std::string());
    type(editor->ODCCATATAN, "sewa");
    EXPECT_EQ(shown(editor->ODCCATATAN, "NO"), (V{"JV0101"}));
    QTest::keyClick(editor->ODCCATATAN->qwidget(), Qt::Key_Down);
    ASSERT_TRUE(editor->ODCCATATAN->ENTERTOSELECT());
    QTest::keyClick(editor->ODCCATATAN->qwidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(editor->ODCCATATAN->TEXTVALUE(), "Sewa gudang");
    // F2 in the note field does nothing.
    type(editor->ODCCATATAN, "x");
    editor->ODCCATATAN->VALUE(std::string());
    type(editor->ODCCATATAN, "bayar");
    QTest::keyClick(editor->ODCCATATAN->qwidget(), Qt::Key_Down);
    QTest::keyClick(editor->ODCCATATAN->qwidget(), Qt::Key_F2);
    EXPECT_TRUE(editor->ISNEWDATA());

    // The journal becomes another user's since it was listed: F2 is refused.
    editor->ODCNO->VALUE(std::string());
    type(editor->ODCNO, "JV0102");
    QTest::keyClick(editor->ODCNO->qwidget(), Qt::Key_Down);
    USERRIGHTSSET(std::string(27, '1') + "0" + std::string(37, '1'));
    useractive_set(3);
    const size_t boxes = rec.boxes.size();
    QTest::keyClick(editor->ODCNO->qwidget(), Qt::Key_F2);
    ASSERT_EQ(rec.boxes.size(), boxes + 1);
    EXPECT_EQ(rec.boxes.back().text, "This journal cannot be used !");
    EXPECT_TRUE(editor->ISNEWDATA());
    // Back to its author: F2 takes it for correction, the search edits then know it.
    USERRIGHTSSET(std::string(65, '1'));
    useractive_set(1);
    editor->ODCNO->VALUE(std::string());
    type(editor->ODCNO, "JV0102");
    QTest::keyClick(editor->ODCNO->qwidget(), Qt::Key_Down);
    QTest::keyClick(editor->ODCNO->qwidget(), Qt::Key_F2);
    EXPECT_FALSE(editor->ISNEWDATA());
    EXPECT_FALSE(editor->NEWDATA());
    EXPECT_EQ(editor->EDITRECNO_, second);
    // F11 while correcting does nothing; Enter in the note list takes nothing either.
    editor->ODCCATATAN->VALUE(std::string());
    type(editor->ODCCATATAN, "sewa");
    QTest::keyClick(editor->ODCCATATAN->qwidget(), Qt::Key_Down);
    EXPECT_FALSE(editor->ODCCATATAN->ENTERTOSELECT());
    editor->ENDDIALOG(0);
}

}  // namespace
