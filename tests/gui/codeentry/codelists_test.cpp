// The account lists of the account-code field over the fixture chart: the drop-down
// list with its search by code then name, its filters, its keys and its pick, and the
// modal list opened with TAMPILLIST1.

#include "kv_test_paths.h"
#include "kodeentry_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "db/access/dbcodelookup.h"
#include "gui/codeentry/codelists.h"
#include "gui/codeentry/winlistperkiraan.h"
#include "gui/list/listview.h"
#include "platform/gui/winconst.h"

namespace {

void codelists_settle() {
    for (int i = 0; i < 8; ++i) QApplication::processEvents();
}

// Runs `inside` once the modal loop of `show` runs; a watchdog closes a modal window
// left open.
void codelists_modal(const std::function<void()>& show, const std::function<void()>& inside) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        inside();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    watchdog.start(5000);
    show();
    EXPECT_TRUE(ran);
}

// The IDs the list shows, top to bottom.
std::vector<int> listed_ids(_LISTVIEW& lv) {
    std::vector<int> ids;
    for (int r = 1; r <= lv.ITEMCOUNT(); ++r)
        ids.push_back(static_cast<int>(lv.GETITEMATTRIBUTES(r)->GETVALUE("ID").number()));
    return ids;
}

class PerkirListTest : public KodeEntryTest {
protected:
    void SetUp() override {
        KodeEntryTest::SetUp();
        // An account whose names begin with its own display code.
        add(kvset::need("G_PERKIR"), {{"ID", 40.0}, {"KODE", std::string("61000")},
                                      {"NAMA", std::string("6.1000 Lain-lain")},
                                      {"NAMA_ENG", std::string("6.1000 Others")}, {"MAUANG_ID", 1.0},
                                      {"GOLONGAN", 0.0}});
    }
    void TearDown() override {
        if (f().CHOICE()) f().SENDMESSAGE(pm::COMBOEDITCLOSE, 0, 0);
        codelists_settle();
        KodeEntryTest::TearDown();
    }
    // Opens the drop-down list as the keys do and waits for its first search.
    WINLISTPERKIRAAN2* open(const std::string& search = {}) {
        f().TAMPILLIST(search, !search.empty());
        auto* list = dynamic_cast<WINLISTPERKIRAAN2*>(f().CHOICE());
        EXPECT_NE(list, nullptr);
        codelists_settle();
        return list;
    }
    std::vector<int> search(WINLISTPERKIRAAN2& list, const std::string& text) {
        list.ODCSEARCH->TEXTVALUE(text);
        list.CHECKEDITSEARCH(list.ODCSEARCH);
        return listed_ids(*list.ODCLIST);
    }
    static bool key(WINDOW& w, uint32_t vkey) { return w.CHECKKEYEVENT(wm::KEYDOWN, vkey, 0); }
};

TEST_F(PerkirListTest, EmptyFieldListsEveryAllowedDetailAccountInCodeOrder) {
    WINLISTPERKIRAAN2* list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(f().ISCHOICEOPEN());
    // No header (10), no profit account (30, 31).
    EXPECT_EQ(listed_ids(*list->ODCLIST), (std::vector<int>{11, 12, 13, 14, 15, 20, 40}));
    const LISTVIEWITEM row = *list->ODCLIST->GETITEMATTRIBUTES(1);
    EXPECT_EQ(row.GETVALUE("PERKIRAANKODE").text(), "1.1100");
    EXPECT_EQ(row.GETVALUE("PERKIRAANNAMA").text(), "Cash");
    EXPECT_EQ(row.GETVALUE("MATAUANG").text(), "IDR");
}

TEST_F(PerkirListTest, SearchByCodeThenByNameListsEachAccountOnce) {
    WINLISTPERKIRAAN2* list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(search(*list, "1.1"), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(search(*list, "ba"), (std::vector<int>{14, 12}));  // Bank EUR, Bank USD by name
    // Found by code and by name: one row.
    EXPECT_EQ(search(*list, "6.1"), (std::vector<int>{40}));
    EXPECT_EQ(search(*list, "zz"), (std::vector<int>{}));
    EXPECT_EQ(search(*list, ""), (std::vector<int>{11, 12, 13, 14, 15, 20, 40}));
    LANGUAGESET(1);
    EXPECT_EQ(search(*list, "KAS"), (std::vector<int>{11}));
}

TEST_F(PerkirListTest, TheFieldsFiltersButNotItsMultiCurrencyRules) {
    struct Case {
        const char* what;
        std::function<void(_SLEKODEPERENTRY&)> setup;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"types", [](auto& x) { x.ALLOWGOLONGAN(5); }, {12, 14}},
        // A base-currency multi-currency account passes any currency filter.
        {"currency", [](auto& x) { x.ALLOWMATAUANG(2); }, {11, 12, 14}},
        {"base only", [](auto& x) { x.ONLYMU3 = true; }, {11, 13, 15, 20, 40}},
        {"inventory", [](auto& x) { x.ALLOWPERSEDIAAN(false); }, {11, 12, 14, 15, 20, 40}},
        {"protected", [](auto& x) { x.ALLOWPROTECT(false); }, {11, 12, 13, 14, 15, 40}},
        {"profit accounts", [](auto& x) { x.ALLOWPERKIRAANSISTEM(true); }, {11, 12, 13, 14, 31, 30, 15, 20, 40}},
        {"user list", [](auto&) { g_user_accounts = {11, 15}; }, {11, 15}},
        {"multi refused", [](auto& x) { x.ALLOWMULTICUR(false); }, {11, 12, 13, 14, 15, 20, 40}},
        {"multi required", [](auto& x) { x.MUSTMULTICUR(true); }, {11, 12, 13, 14, 15, 20, 40}},
    };
    for (const Case& c : cases) {
        dlg.reset();
        dlg = make_window<WINKODETEST>();
        dlg->SHOW();
        g_user_accounts.clear();
        c.setup(f());
        WINLISTPERKIRAAN2* list = open();
        ASSERT_NE(list, nullptr) << c.what;
        list->SEARCHSEMUADATA(true);
        EXPECT_EQ(listed_ids(*list->ODCLIST), c.ids) << c.what;
        f().SENDMESSAGE(pm::COMBOEDITCLOSE, 0, 0);
        codelists_settle();
    }
}

TEST_F(PerkirListTest, EnterPicksTheFirstRowAndTheFieldMayStillRefuseIt) {
    companions();
    f().ALLOWMULTICUR(false);
    WINLISTPERKIRAAN2* list = open("1.1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ODCLIST->SELECTEDCOUNT(), 0);
    key(*list, vk::RETURN);
    codelists_settle();
    EXPECT_EQ(f().CHOICE(), nullptr);
    EXPECT_FALSE(f().ISCHOICEOPEN());
    EXPECT_EQ(f().TEXTVALUE(), "1.1100");
    EXPECT_EQ(f().VALUEID(), 0u);
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "Multi-Currencies Chart Account is not allowed !");

    // An empty list picks nothing and stays open.
    list = open("zz");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ODCLIST->ITEMCOUNT(), 0);
    key(*list, vk::RETURN);
    codelists_settle();
    EXPECT_EQ(f().CHOICE(), list);
    EXPECT_EQ(f().TEXTVALUE(), "1.1100");
}

TEST_F(PerkirListTest, CursorKeysMoveTheCurrentRowAndEnterPicksIt) {
    companions();
    WINLISTPERKIRAAN2* list = open();
    ASSERT_NE(list, nullptr);
    _LISTVIEW& lv = *list->ODCLIST;
    lv.ITEMSPERPAGE_for_tests(3);
    auto current = [&] { return lv.FIRSTSELECTED(); };
    EXPECT_TRUE(key(*list, vk::DOWN));
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(key(*list, vk::DOWN));
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(key(*list, vk::UP));
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(key(*list, vk::NEXT));
    EXPECT_EQ(current(), 4);
    EXPECT_TRUE(key(*list, vk::PRIOR));
    EXPECT_EQ(current(), 1);
    key(*list, vk::END);
    EXPECT_EQ(current(), 7);
    EXPECT_EQ(lv.SELECTEDCOUNT(), 1);
    key(*list, vk::HOME);
    EXPECT_EQ(current(), 1);
    key(*list, vk::DOWN);
    key(*list, vk::DOWN);
    key(*list, vk::F11);
    EXPECT_EQ(lv.FOCUSEDITEM(), 3);
    // Emptying the list forgets the current row: Down starts at the top again.
    list->SEARCHSEMUADATA(true);
    EXPECT_FALSE(list->OLVILAST.has_value());
    key(*list, vk::DOWN);
    key(*list, vk::DOWN);
    key(*list, vk::DOWN);
    key(*list, vk::RETURN);
    codelists_settle();
    EXPECT_EQ(f().VALUEID(), 13u);
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "Inventory");
}

TEST_F(PerkirListTest, ModalListHandsThePickedAccountToTheField) {
    companions();
    f().VALUE(sle::SleValue(std::string("1.1")));
    std::vector<int> shown;
    std::string searchText;
    std::string caption;
    bool checkBoxes = true;
    codelists_modal([&] { f().TAMPILLIST1(); },
                       [&] {
                           auto* dlgList = dynamic_cast<WINLISTPERKIRAAN*>(WINDOW::from_widget(QApplication::activeModalWidget()));
                           ASSERT_NE(dlgList, nullptr);
                           codelists_settle();
                           shown = listed_ids(*dlgList->ODCLVPERKIRAAN);
                           searchText = dlgList->ODCPERKIRAANNAMA->TEXTVALUE();
                           caption = dlgList->CAPTION();
                           checkBoxes = dlgList->ODCLVPERKIRAAN->CHECKBOXES();
                           // The code column is 11 wide here (7 in the drop-down list).
                           EXPECT_EQ(dlgList->ODCLVPERKIRAAN->WIDTHPIXEL("PERKIRAANKODE"),
                                     dlgList->ODCLVPERKIRAAN->chars_to_pixels(11));
                           dlgList->CHECKKEYEVENT(wm::KEYDOWN, vk::DOWN, 0);
                           dlgList->CHECKKEYEVENT(wm::KEYDOWN, vk::DOWN, 0);
                           dlgList->CHECKKEYEVENT(wm::KEYDOWN, vk::F12, 0);
                       });
    EXPECT_EQ(searchText, "1.1");
    EXPECT_EQ(caption, "Chart Of Accounts");
    EXPECT_FALSE(checkBoxes);
    EXPECT_EQ(shown, (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(f().VALUEID(), 12u);
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "Bank USD");

    // Closed without a pick: the field keeps its account.
    codelists_modal([&] { f().TAMPILLIST1(); },
                       [&] {
                           auto* dlgList = dynamic_cast<WINLISTPERKIRAAN*>(WINDOW::from_widget(QApplication::activeModalWidget()));
                           ASSERT_NE(dlgList, nullptr);
                           codelists_settle();
                           // A picture of the modal list for a person to look at.
                           QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
                           EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
                           EXPECT_TRUE(dlgList->qwidget()->grab().save(
                               dir.filePath(QStringLiteral("account_list_dialog.png")), "PNG"));
                           dlgList->BUTTONTUTUP();
                       });
    EXPECT_EQ(f().VALUEID(), 12u);
    EXPECT_EQ(f().TEXTVALUE(), "1.1200");
}

TEST_F(PerkirListTest, ModalListInMultipleSelectionHandsOverTheFirstTickedRow) {
    codelists_modal([&] { f().TAMPILLIST1(); },
                       [&] {
                           auto* dlgList = dynamic_cast<WINLISTPERKIRAAN*>(WINDOW::from_widget(QApplication::activeModalWidget()));
                           ASSERT_NE(dlgList, nullptr);
                           codelists_settle();
                           dlgList->SINGLESELECTION(false);
                           _LISTVIEW& lv = *dlgList->ODCLVPERKIRAAN;
                           EXPECT_TRUE(lv.CHECKBOXES());
                           // Navigation keys go to the base in this mode.
                           EXPECT_FALSE(dlgList->CHECKKEYEVENT(wm::KEYDOWN, vk::DOWN, 0));
                           lv.set_check_state(5, 2);
                           lv.set_check_state(2, 2);
                           dlgList->CHECKKEYEVENT(wm::KEYDOWN, vk::RETURN, 0);
                       });
    EXPECT_EQ(LVMULTISELECTGET().size(), 2u);
    EXPECT_EQ(f().VALUEID(), 12u);
}

TEST_F(PerkirListTest, ScreenshotOfTheAccountListUnderItsField) {
    companions();
    f().VALUE(sle::SleValue(std::string("1.1")));
    WINLISTPERKIRAAN2* list = open("1.1");
    ASSERT_NE(list, nullptr);
    key(*list, vk::DOWN);
    const QRect hostRect = dlg->qwidget()->geometry();
    const QRect pickRect = list->qwidget()->geometry();
    EXPECT_GE(pickRect.top(), f().qwidget()->mapToGlobal(QPoint(0, f().qwidget()->height())).y() - 1);
    const QRect all = hostRect.united(pickRect);
    QPixmap canvas(all.size());
    canvas.fill(Qt::darkGray);
    {
        QPainter p(&canvas);
        p.drawPixmap(hostRect.topLeft() - all.topLeft(), dlg->qwidget()->grab());
        p.drawPixmap(pickRect.topLeft() - all.topLeft(), list->qwidget()->grab());
    }
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(canvas.save(dir.filePath(QStringLiteral("account_pick_list.png")), "PNG"));
}

}  // namespace
