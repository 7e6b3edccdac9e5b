// The sub-ledger and profit/cost-centre code fields and their pick lists: the
// account-prefixed key, the "not exist" texts in both languages, the value by ID, the
// work area put back, the owner hooks, the grid cells, and the lists' filters.

#include "kv_test_paths.h"
#include "kodeentry_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "gui/codeentry/codelists.h"
#include "gui/codeentry/subledentry.h"
#include "gui/list/listview.h"
#include "platform/gui/winconst.h"

namespace {

// Handling one event can post another, so the queue is worked off several times. The fixed count
// keeps the helper from hanging, but it doesn't wait for timers that fire later.
void subled_settle() {
    for (int i = 0; i < 8; ++i) QApplication::processEvents();
}

// Returns the IDs in the order of the rows, so a test can check the sorting and the filter with
// one comparison. Rows count from 1, and each carries its record's ID as an attribute.
std::vector<int> subled_listed(_LISTVIEW& lv) {
    std::vector<int> ids;
    for (int r = 1; r <= lv.ITEMCOUNT(); ++r)
        ids.push_back(static_cast<int>(lv.GETITEMATTRIBUTES(r)->GETVALUE("ID").number()));
    return ids;
}

// The window owns both kinds of code field and acts as the owner that they notify. Both hooks
// write to one vector, where 201 means the sub-ledger field and 203 the centre field.
class WINSUBLEDTEST : public _DIALOGWINDOW, public SubledgerFieldOwner, public ProfitCostFieldOwner {
    KV_WINDOW_CLASS(WINSUBLEDTEST)
public:
    WINSUBLEDTEST() : _DIALOGWINDOW(nullptr, "WinSubledTest", false) {}
    // The control pointers are null until INIT has run. The name edits are not tied to the code
    // fields here: a test that wants texts sets SLENAMA itself.
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(420, 120));
        sub = new _SLEKODESUBLEDGER(this, 201, QRect(10, 10, 90, 24));
        subName = new _SINGLELINEEDIT(this, 202, QRect(110, 10, 290, 24));
        centre = new _SLEKODEPROFITCOST(this, 203, QRect(10, 50, 90, 24));
        centreName = new _SINGLELINEEDIT(this, 204, QRect(110, 50, 290, 24));
    }
    void ASSIGNSUBLEDGER(int controlId) override { hooks.push_back(controlId); }
    void ASSIGNPROFITCOSTCENTRE(int controlId) override { hooks.push_back(controlId); }
    _SLEKODESUBLEDGER* sub = nullptr;
    _SINGLELINEEDIT* subName = nullptr;
    _SLEKODEPROFITCOST* centre = nullptr;
    _SINGLELINEEDIT* centreName = nullptr;
    std::vector<int> hooks;
};

// Adds the two ID calls to the log that the base grid keeps, so the order between an ID and its
// name cell can be checked.
class RowGrid : public FakeGrid {
public:
    void SUBLEDGERID(uint32_t id) override { calls.push_back("SUBLEDGERID " + std::to_string(id)); }
    void PROFITCOSTID(uint32_t id) override { calls.push_back("PROFITCOSTID " + std::to_string(id)); }
};

class SubledEntryTest : public KodeEntryTest {
protected:
    void SetUp() override {
        KodeEntryTest::SetUp();
        // The tables are filled before the window is made, so its fields find their records from
        // the start.
        WorkArea& sl = table(INITDB_SUBLED());
        auto subled = [&](double id, double account, const char* kode, const char* nama, const char* eng) {
            add(sl, {{"ID", id}, {"PERKIR_ID", account}, {"KODE", std::string(kode)},
                     {"NAMA", std::string(nama)}, {"NAMA_ENG", std::string(eng)}});
        };
        // The rows are picked for the edge cases: a code shorter than the field, one code under
        // two accounts (15 and 20), and a row where both the code K0002 and the English name Kevin
        // begin with K. Changing one shifts the expected IDs below.
        subled(1, 15, "12", "Toko Dua Belas", "Shop Twelve");
        subled(2, 15, "KA001", "Kantor A", "Office A");
        subled(3, 15, "K0002", "Budi", "Kevin");
        subled(4, 20, "KA001", "Lain", "Other");
        WorkArea& pc = table(INITDB_PCOCTR());
        auto centre = [&](double id, const char* kode, const char* nama, const char* eng) {
            add(pc, {{"ID", id}, {"KODE", std::string(kode)}, {"NAMA", std::string(nama)},
                     {"NAMA_ENG", std::string(eng)}});
        };
        // Centre 2 has no English name and centre 3 has no code, which keeps both out of the pick
        // list. Centre 5 has code C01 and the name Alpha, so a search for "a" can reach it by name
        // only.
        centre(1, "A01", "Administrasi", "Administration");
        centre(2, "B01", "Bengkel", "");
        centre(3, "", "Tanpa Kode", "No Code");
        centre(4, "P01", "Produksi", "Production");
        centre(5, "C01", "Alfa", "Alpha");
        win = make_window<WINSUBLEDTEST>();
        win->SHOW();
    }
    // A test may end with a list still open. It is closed and its events are handled while the
    // fields still exist; then the window goes, and the tables of the base fixture last.
    void TearDown() override {
        // The casts give both pointers the common base type, which the braced list needs in order
        // to have one element type.
        for (CodeLookupEdit* e : {static_cast<CodeLookupEdit*>(win->sub), static_cast<CodeLookupEdit*>(win->centre)})
            if (e->CHOICE()) e->SENDMESSAGE(pm::COMBOEDITCLOSE, 0, 0);
        subled_settle();
        win.reset();
        KodeEntryTest::TearDown();
    }
    _SLEKODESUBLEDGER& sub() { return *win->sub; }
    _SLEKODEPROFITCOST& centre() { return *win->centre; }
    std::unique_ptr<WINSUBLEDTEST> win;
};

// Runs the same codes in both languages and checks the ID, the text and the colour. The short code
// "12" is found although the field takes five characters, so a short text is searched for as well.
// "402" is also short but matches nothing, and it stays without a message.
TEST_F(SubledEntryTest, SubLedgerCodesOfTheAccountWithTheirTexts) {
    sub().SLENAMA = win->subName;
    sub().PERKIRID(15);
    EXPECT_EQ(sub().WKODELEN, 5);
    struct Case {
        uint32_t account;
        const char* code;
        uint32_t id;
        const char* english;
        const char* indonesian;
    };
    const Case cases[] = {
        {15, "12", 1, "Shop Twelve", "Toko Dua Belas"},  // a short stored code
        {15, "KA001", 2, "Office A", "Kantor A"},
        {20, "KA001", 4, "Other", "Lain"},  // the same code under another account
        {15, "40217", 0, "This Sub Ledger Code is not exist !", "Kode Sub Ledger ini tidak ada !"},
        {15, "402", 0, "", ""},  // incomplete: no message
        {0, "KA001", 0, "This Sub Ledger Code is not exist !", "Kode Sub Ledger ini tidak ada !"},
    };
    for (const Case& c : cases) {
        for (int lang : {2, 1}) {
            LANGUAGESET(static_cast<uint16_t>(lang));
            // The account is set before the code because it is part of the search key: KA001 gives
            // ID 2 under account 15 and ID 4 under account 20.
            sub().PERKIRID(c.account);
            sub().VALUE(sle::SleValue(std::string(c.code)));
            EXPECT_EQ(sub().VALUEID(), c.id) << c.code << " " << c.account;
            EXPECT_EQ(win->subName->TEXTVALUE(), lang == 2 ? c.english : c.indonesian) << c.code;
            // ID 0 alone is not an error. The incomplete "402" has ID 0 and an empty text, so the
            // error colour is expected only where a message is.
            const bool error = c.id == 0 && std::string(c.english).size() > 0;
            EXPECT_EQ(win->subName->TEXTCOLOR() == sub().COLORERROR, error) << c.code;
        }
    }
    // By ID, whatever the account.
    LANGUAGESET(2);
    sub().PERKIRID(15);
    // Sub ledger 4 belongs to account 20, while the field is set to 15. A value by ID is accepted
    // all the same.
    sub().VALUE(sle::SleValue(4));
    EXPECT_EQ(sub().TEXTVALUE(), "KA001");
    EXPECT_EQ(sub().VALUEID(), 4u);
    EXPECT_EQ(win->subName->TEXTVALUE(), "Other");
    // An unknown ID also removes the code that was shown, here KA001.
    sub().VALUE(sle::SleValue(99));
    EXPECT_EQ(sub().TEXTVALUE(), "");
    EXPECT_EQ(sub().VALUEID(), 0u);
    // Hidden or disabled: no sub ledger.
    sub().VALUE(sle::SleValue(2));
    // Disabling hides the ID without losing it: the field answers 0 now and 2 again once it is
    // enabled, with no new lookup asked for.
    sub().DISABLE();
    EXPECT_EQ(sub().VALUEID(), 0u);
    sub().ENABLE();
    EXPECT_EQ(sub().VALUEID(), 2u);
    // Every lookup told the owner.
    EXPECT_FALSE(win->hooks.empty());
    // all_of is true for an empty vector, so the check above it is needed as well.
    EXPECT_TRUE(std::all_of(win->hooks.begin(), win->hooks.end(), [](int id) { return id == 201; }));
}

// The sub-ledger table is shared like the account table. It is parked on record ID 3 in ID order,
// and the lookups below find 2 by code and 1 by ID, so an unchanged record number means that the
// place was restored.
TEST_F(SubledEntryTest, WorkAreaOrderAndRecordComeBack) {
    WorkArea& sl = kvset::need("G_SUBLED");
    {
        ALIASSELECT sel("G_SUBLED");
        VOSETORDER("ID");
        VOSEEK(FieldValue(3.0));
    }
    const uint32_t rec = sl.recno();
    sub().PERKIRID(15);
    sub().VALUE(sle::SleValue(std::string("KA001")));
    sub().VALUE(sle::SleValue(1));
    EXPECT_EQ(sl.orderName(), "ID");
    EXPECT_EQ(sl.recno(), rec);
    // The result is held in the field, because the area has gone back to another record.
    EXPECT_EQ(sub().VALUEID(), 1u);
}

// Each lookup sends the ID first and then the name cell, which holds the name or the error. No
// STARTINITBROWSER call is made here, unlike in the test of the account field.
TEST_F(SubledEntryTest, GridRowsTakeTheIdAndTheNameOrTheError) {
    RowGrid grid;
    sub().CELLHOST(&grid);
    // Setting the account with no code entered sends nothing to the grid: the expected log starts
    // with the first code.
    sub().PERKIRID(15);
    sub().VALUE(sle::SleValue(std::string("KA001")));
    sub().VALUE(sle::SleValue(std::string("40217")));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"SUBLEDGERID 2", "SUBLED_NM=Office A", "SUBLEDGERID 0",
                                                    "SUBLED_NM=This Sub Ledger Code is not exist !"}));
    // The same grid is used for the centre field next, so the sub-ledger field is unhooked first
    // and its calls can't mix in.
    sub().CELLHOST(nullptr);
    grid.calls.clear();
    centre().CELLHOST(&grid);
    centre().VALUE(sle::SleValue(std::string("P01")));
    centre().VALUE(sle::SleValue(std::string("40217")));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"PROFITCOSTID 4", "PCOCTR_NM=Production", "PROFITCOSTID 0",
                                                    "PCOCTR_NM=This Profit/Cost Centre Code is not exist !"}));
    // The grid ends with this test, before the field does, so no field may keep its address.
    centre().CELLHOST(nullptr);
}

TEST_F(SubledEntryTest, SubLedgerListShowsTheAccountsSubLedgersAndPicks) {
    sub().SLENAMA = win->subName;
    sub().PERKIRID(15);
    // The search text is handed over as if the user had opened the list by typing a letter.
    sub().TAMPILLIST("k", true);
    // The cast also checks the kind of list: a different window would give null and stop the test
    // at the assertion.
    auto* list = dynamic_cast<WINLISTSUBLEDGER2*>(sub().CHOICE());
    ASSERT_NE(list, nullptr);
    subled_settle();
    EXPECT_EQ(list->DWPERKIRID, 15u);
    EXPECT_EQ(list->ODCSEARCH->TEXTVALUE(), "k");
    // Codes beginning with K (K0002, KA001), then names (Kevin is listed already).
    EXPECT_EQ(subled_listed(*list->ODCLIST), (std::vector<int>{3, 2}));
    list->ODCSEARCH->TEXTVALUE("");
    // Called by hand after the text is set, so the search has run before the rows are read.
    list->CHECKEDITSEARCH(list->ODCSEARCH);
    EXPECT_EQ(subled_listed(*list->ODCLIST), (std::vector<int>{1, 3, 2}));
    list->ODCSEARCH->TEXTVALUE("sh");
    list->CHECKEDITSEARCH(list->ODCSEARCH);
    // No code begins with "sh", so this row is found through its English name, Shop Twelve.
    EXPECT_EQ(subled_listed(*list->ODCLIST), (std::vector<int>{1}));
    // Return takes the only row and closes the list. The record's code then goes into the field
    // and is looked up like any other value, which fills the name companion.
    list->CHECKKEYEVENT(wm::KEYDOWN, vk::RETURN, 0);
    subled_settle();
    EXPECT_EQ(sub().CHOICE(), nullptr);
    EXPECT_EQ(sub().TEXTVALUE(), "12");
    EXPECT_EQ(sub().VALUEID(), 1u);
    EXPECT_EQ(win->subName->TEXTVALUE(), "Shop Twelve");

    // Without an account: every sub ledger for the empty search, none for a typed one.
    sub().PERKIRID(0);
    sub().TAMPILLIST();
    // The earlier list has been closed, so its pointer must not be used any more. The new one is
    // fetched from the field.
    list = dynamic_cast<WINLISTSUBLEDGER2*>(sub().CHOICE());
    ASSERT_NE(list, nullptr);
    subled_settle();
    list->SEARCHSEMUADATA(true);
    // All four rows appear, including the one of account 20.
    EXPECT_EQ(subled_listed(*list->ODCLIST).size(), 4u);
    list->ODCSEARCH->TEXTVALUE("k");
    list->CHECKEDITSEARCH(list->ODCSEARCH);
    // Three stored codes begin with K, yet without an account a typed search lists none of them.
    EXPECT_EQ(list->ODCLIST->ITEMCOUNT(), 0);
}

// Follows the centre field through both languages first, then uses its list. The centre is looked
// up by its code alone, with no account to set beforehand.
TEST_F(SubledEntryTest, CentresByCodeWithTheirTextsAndTheListOfCompleteCentres) {
    centre().SLENAMA = win->centreName;
    EXPECT_EQ(centre().WKODELEN, 5);
    LANGUAGESET(2);
    centre().VALUE(sle::SleValue(std::string("B01")));
    EXPECT_EQ(centre().VALUEID(), 2u);
    // The centre is found, as its ID shows, but a missing English name is left empty and not
    // replaced by the Indonesian one.
    EXPECT_EQ(win->centreName->TEXTVALUE(), "");  // no English name
    LANGUAGESET(1);
    // Looks the same code up again, so that the text is written in the new language.
    centre().REVALIDATEPROFITCOSTCENTRE();
    EXPECT_EQ(win->centreName->TEXTVALUE(), "Bengkel");
    centre().VALUE(sle::SleValue(std::string("40217")));
    EXPECT_EQ(win->centreName->TEXTVALUE(), "Kode Profit/Cost Centre ini tidak ada !");
    LANGUAGESET(2);
    centre().REVALIDATEPROFITCOSTCENTRE();
    EXPECT_EQ(win->centreName->TEXTVALUE(), "This Profit/Cost Centre Code is not exist !");
    EXPECT_EQ(centre().VALUEID(), 0u);
    // Three characters that match nothing are an unfinished code, so the error text is cleared and
    // no new one is shown.
    centre().VALUE(sle::SleValue(std::string("402")));
    EXPECT_EQ(win->centreName->TEXTVALUE(), "");
    centre().VALUE(sle::SleValue(5));
    EXPECT_EQ(centre().TEXTVALUE(), "C01");
    EXPECT_EQ(win->centreName->TEXTVALUE(), "Alpha");
    EXPECT_EQ(win->hooks.back(), 203);

    centre().TAMPILLIST();
    auto* list = dynamic_cast<WINLISTPROFITCOST2*>(centre().CHOICE());
    ASSERT_NE(list, nullptr);
    subled_settle();
    // Opened without a search text, the list starts from the code in the field.
    EXPECT_EQ(list->ODCSEARCH->TEXTVALUE(), "C01");
    list->ODCSEARCH->TEXTVALUE("");
    list->CHECKEDITSEARCH(list->ODCSEARCH);
    // Complete centres by code: no centre without a code or an English name.
    EXPECT_EQ(subled_listed(*list->ODCLIST), (std::vector<int>{1, 5, 4}));
    list->ODCSEARCH->TEXTVALUE("a");
    list->CHECKEDITSEARCH(list->ODCSEARCH);
    // Centre 1 matches by its code A01, centre 5 by its name Alpha.
    EXPECT_EQ(subled_listed(*list->ODCLIST), (std::vector<int>{1, 5}));
    // Two steps down in a list of two rows end on the second one, so Return picks centre 5.
    list->CHECKKEYEVENT(wm::KEYDOWN, vk::DOWN, 0);
    list->CHECKKEYEVENT(wm::KEYDOWN, vk::DOWN, 0);
    list->CHECKKEYEVENT(wm::KEYDOWN, vk::RETURN, 0);
    subled_settle();
    EXPECT_EQ(centre().VALUEID(), 5u);
}

// The refusal happens in TAMPILLIST itself, so it holds for calls from code as well as for keys.
// No list window is left behind, since CHOICE stays null.
TEST_F(SubledEntryTest, ReadOnlyOrDisabledFieldsOpenNoList) {
    sub().READONLY(true);
    sub().TAMPILLIST();
    EXPECT_EQ(sub().CHOICE(), nullptr);
    centre().DISABLE();
    centre().TAMPILLIST("a", true);
    EXPECT_EQ(centre().CHOICE(), nullptr);
    EXPECT_FALSE(centre().ISCHOICEOPEN());
}

TEST_F(SubledEntryTest, ScreenshotOfTheSubLedgerList) {
    sub().PERKIRID(15);
    sub().TAMPILLIST();
    auto* list = dynamic_cast<WINLISTSUBLEDGER2*>(sub().CHOICE());
    ASSERT_NE(list, nullptr);
    subled_settle();
    // Fills the list with the sub ledgers of account 15, so the picture shows rows.
    list->SEARCHSEMUADATA(true);
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    // mkpath creates the missing folders of the path and also succeeds when they exist.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(list->qwidget()->grab().save(dir.filePath(QStringLiteral("subledger_pick_list.png")), "PNG"));
}

}  // namespace
