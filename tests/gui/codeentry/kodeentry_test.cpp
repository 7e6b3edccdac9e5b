// The account-code field over a small chart: the refusal chain with its texts in both
// languages, the value by code and by ID, the keys that open the pick list, the owner
// hook, the shared work area's order and record, and the hand-over to a grid.

#include "kodeentry_fixture.h"

namespace {

// Each case runs on a fresh window in both languages: the setup narrows what the field accepts,
// the code is assigned, and the name companion must then show either the account's name or the
// refusal text. A new rule needs a case here whose account breaks that rule and none that comes
// before it, otherwise an earlier text appears.
TEST_F(KodeEntryTest, EveryRefusalInBothLanguagesFirstRuleWins) {
    struct Case {
        const char* what;
        // Runs on the new field just before the code is assigned. It may also change the global
        // user list, which is why some setups ignore their argument.
        std::function<void(_SLEKODEPERENTRY&)> setup;
        const char* code;
        const char* english;
        const char* indonesian;
    };
    const Case cases[] = {
        {"accepted", [](auto&) {}, "4.1000", "Sales", "Penjualan"},
        {"missing", [](auto&) {}, "7.7777", "This Chart of Account is not exist !", "Kode Perkiraan ini tidak ada !"},
        // A header in a group that is not allowed either: the header rule comes first.
        {"header", [](auto& x) { x.ALLOWGROUPPER(5); }, "1.0000", "This is an Header Account, invalid !",
         "Ini Kode Perkiraan Header, invalid !"},
        {"group", [](auto& x) { x.ALLOWGROUPPER(5); }, "1.1200",
         "This Chart Of Account is not allowed in this kind of setting !",
         "Kode Perkiraan ini tidak dibenarkan untuk setting tersebut !"},
        {"type", [](auto& x) { x.ALLOWGOLONGAN(4); }, "1.1200",
         "This Chart Of Account is not allowed in this kind of setting (Type Different) !",
         "Kode Perkiraan ini tidak dibenarkan untuk setting tersebut (Beda Golongan) !"},
        {"multi refused", [](auto& x) { x.ALLOWMULTICUR(false); }, "1.1100",
         "Multi-Currencies Chart Account is not allowed !", "Perkiraan Multi-Currencies tidak dibolehkan !"},
        {"multi required", [](auto& x) { x.MUSTMULTICUR(true); }, "1.1200",
         "Must be Multi-Currencies Chart Account !", "Mesti Kode Perkiraan Multi-Currencies !"},
        // MULTI_CUR on a foreign account is no multi-currency account.
        {"foreign multi flag", [](auto& x) { x.MUSTMULTICUR(true); }, "1.1400",
         "Must be Multi-Currencies Chart Account !", "Mesti Kode Perkiraan Multi-Currencies !"},
        {"currency", [](auto& x) { x.ALLOWMATAUANG(3); }, "1.1200",
         "This Chart Of Account is not allowed in this kind of setting (Currency Different) !",
         "Kode Perkiraan ini tidak dibenarkan untuk setting tersebut (Beda Mata Uang) !"},
        // MULTI_CUR passes the currency rule whatever the account's currency.
        {"flagged foreign accepted", [](auto& x) { x.ALLOWMATAUANG(2); }, "1.1400", "Bank EUR", "Bank EUR"},
        {"base only", [](auto& x) { x.ONLYMU3 = true; }, "1.1200", "Currency must be IDR !", "Mata Uang mesti IDR !"},
        {"inventory", [](auto& x) { x.ALLOWPERSEDIAAN(false); }, "1.1300",
         "Chart Of Account 'STOCK/INVENTORY' is not allowed here !",
         "Perkiraan 'PERSEDIAAN' tidak dibolehkan pada modul ini  !"},
        {"protected", [](auto& x) { x.ALLOWPROTECT(false); }, "5.1100",
         "This Chart Of Account is not allowed manually journal !",
         "Kode Perkiraan ini tidak dibenarkan untuk jurnal secara manual !"},
        {"profit account", [](auto&) {}, "3.2000", "This Chart Of Account is not allowed !",
         "Kode Perkiraan ini tidak dibolehkan !"},
        {"previous profit", [](auto&) {}, "3.1000", "This Chart Of Account is not allowed !",
         "Kode Perkiraan ini tidak dibolehkan !"},
        {"profit allowed", [](auto& x) { x.ALLOWPERKIRAANSISTEM(true); }, "3.2000", "Current Profit", "Laba Berjalan"},
        {"user list", [](auto&) { g_user_accounts = {11, 12}; }, "4.1000",
         "This Chart Of Account is not allowed (User Protected) !",
         "Kode Perkiraan ini tidak dibolehkan (User Protected) !"},
        {"user list holds it", [](auto&) { g_user_accounts = {15}; }, "4.1000", "Sales", "Penjualan"},
    };
    companions();
    for (const Case& c : cases) {
        // Language 2 goes with the English column and 1 with the Indonesian one.
        for (int lang : {2, 1}) {
            LANGUAGESET(static_cast<uint16_t>(lang));
            // Restrictions add up in the field, so a window kept from the case before would still
            // carry them. For instance, the group set by "header" would go on refusing the
            // accounts of later cases.
            dlg.reset();
            dlg = make_window<WINKODETEST>();
            dlg->SHOW();
            companions();
            // The user list is global and outlives the window. It has to be emptied before the
            // setup runs, because the setup of the "user list" cases fills it.
            g_user_accounts.clear();
            // The setup must come before VALUE, since the assignment validates the code against
            // the restrictions in force at that moment.
            c.setup(f());
            f().VALUE(sle::SleValue(std::string(c.code)));
            // The accepted cases show the account's name, which never ends with "!".
            const bool accepted = std::string(c.english).back() != '!';
            EXPECT_EQ(dlg->nama->TEXTVALUE(), lang == 2 ? c.english : c.indonesian) << c.what << " " << lang;
            EXPECT_EQ(f().VALUEID() != 0, accepted) << c.what;
            // Both sides are booleans, so this checks two things at once: a refusal is shown in
            // the error colour, and an accepted name is not.
            EXPECT_EQ(dlg->nama->TEXTCOLOR() == f().COLORERROR, !accepted) << c.what;
        }
    }
}

// Follows one field through an accepted multi-currency account, a plain account and an unknown
// code, checking what the currency companion and the flags show after each.
TEST_F(KodeEntryTest, AcceptedAccountsCurrencyCompanionAndFlags) {
    companions();
    f().VALUE(sle::SleValue(std::string("1.1100")));
    EXPECT_EQ(f().VALUEID(), 11u);
    EXPECT_EQ(f().VALUEMUID(), 1u);
    EXPECT_TRUE(f().MULTICUR());
    EXPECT_FALSE(f().ALLOWPCOCTR());  // a balance-sheet account
    // The star marks a multi-currency account. A plain account gets the currency code and a blank,
    // as with "IDR " below.
    EXPECT_EQ(dlg->mu->TEXTVALUE(), "IDR *");
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "Cash");

    // The same rule lets a base-currency multi-currency account through a currency filter.
    f().ALLOWMATAUANG(2);
    // The code is unchanged, so the new filter is applied by validating again. Account 11 has
    // currency 1 and the filter wants 2, yet it stays accepted through its multi-currency flag.
    f().REVALIDATEPERKIRAAN();
    EXPECT_EQ(f().VALUEID(), 11u);

    // Lifts the currency filter. With 2 still in force, the plain IDR account 4.1000 would be
    // refused and the companion would show "### ".
    f().ALLOWMATAUANG(0);
    f().VALUE(sle::SleValue(std::string("4.1000")));
    EXPECT_TRUE(f().ALLOWPCOCTR());
    EXPECT_EQ(dlg->mu->TEXTVALUE(), "IDR ");

    // A refused complete code: the empty record's currency, "###".
    f().VALUE(sle::SleValue(std::string("7.7777")));
    EXPECT_EQ(dlg->mu->TEXTVALUE(), "### ");
    EXPECT_EQ(f().VALUEID(), 0u);
    EXPECT_EQ(f().VALUEMUID(), 0u);

    // Group numbers outside 1 to 8 add nothing.
    f().ALLOWGROUPPER(0);
    f().ALLOWGROUPPER(9);
    EXPECT_TRUE(f().FILTER().groups.empty());
    f().ALLOWGROUPPER(8);
    // The filter keeps a text that differs from the number passed in: group 8 is stored as "9".
    EXPECT_EQ(f().FILTER().groups, (std::vector<std::string>{"9"}));
}

// A code still being typed is no error. The currency companion gets an empty currency plus its
// blank, not the "### " of a complete but refused code, and the name companion stays empty.
TEST_F(KodeEntryTest, IncompleteCodeGivesNoText) {
    companions();
    f().VALUE(sle::SleValue(std::string("1.1")));
    EXPECT_FALSE(f().ISLENGKAPKODE());
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "");
    EXPECT_EQ(dlg->mu->TEXTVALUE(), " ");
    EXPECT_EQ(f().VALUEID(), 0u);
}

// A number assigned to the field is taken as an account ID and a string as a code. The ID is
// turned into its code, so 12 shows 1.1200.
TEST_F(KodeEntryTest, ValueByIdAndIdZero) {
    companions();
    f().VALUE(sle::SleValue(12));
    EXPECT_EQ(f().TEXTVALUE(), "1.1200");
    EXPECT_EQ(f().VALUEID(), 12u);
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "Bank USD");
    // ID 0 stands for no account. An unknown ID such as 999 ends the same way, without the "not
    // exist" message that an unknown code gets.
    f().VALUE(sle::SleValue(0));
    EXPECT_EQ(f().VALUEID(), 0u);
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "");
    f().VALUE(sle::SleValue(999));
    EXPECT_EQ(f().VALUEID(), 0u);
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "");
    // The key hint is registered once, in the current language.
    ASSERT_TRUE(f().AKEYLIST().has_value());
    // Three values have been assigned by now, so a hint added on each validation would be counted
    // three times.
    int f3 = 0;
    for (const auto& [key, text] : *f().AKEYLIST())
        if (key == "F3") {
            ++f3;
            EXPECT_EQ(text, "List All Accounts");
        }
    EXPECT_EQ(f3, 1);
}

// The code stays in the field, but callers reading the ID or the currency get 0 while the user
// cannot reach it.
TEST_F(KodeEntryTest, HiddenOrDisabledFieldReportsNoAccount) {
    f().VALUE(sle::SleValue(std::string("1.1200")));
    EXPECT_EQ(f().VALUEID(), 12u);
    f().DISABLE();
    EXPECT_EQ(f().VALUEID(), 0u);
    EXPECT_EQ(f().VALUEMUID(), 0u);
    // Enabled again before hiding, so that the zeros below come from the hidden state alone.
    f().ENABLE();
    f().HIDE();
    EXPECT_EQ(f().VALUEID(), 0u);
    EXPECT_EQ(f().VALUEMUID(), 0u);
}

// The hook gets the control ID, 101, once per validation. It runs for a refused code, a value by
// ID and a repeated check just as for an accepted code, so an owner can't take the call as a sign
// of success.
TEST_F(KodeEntryTest, OwnerHookAfterEveryValidation) {
    f().VALUE(sle::SleValue(std::string("1.1200")));
    f().VALUE(sle::SleValue(std::string("7.7777")));
    f().VALUE(sle::SleValue(12));
    f().REVALIDATEPERKIRAAN();
    EXPECT_EQ(dlg->hooks, (std::vector<int>{101, 101, 101, 101}));
}

// Other code uses the same account table, so a lookup must leave its order and current record as
// they were, although it searches by KODE or by ID itself.
TEST_F(KodeEntryTest, WorkAreaOrderAndRecordComeBack) {
    WorkArea& per = kvset::need("G_PERKIR");
    {
        // VOSETORDER and VOSEEK name no table. They act on the area selected here.
        ALIASSELECT sel("G_PERKIR");
        VOSETORDER("ID");
        VOSEEK(FieldValue(13.0));
    }
    // The area stands on account 13, while the lookups below find 15 and 11. An equal record
    // number afterwards therefore means that the position was put back.
    const uint32_t rec = per.recno();
    f().VALUE(sle::SleValue(std::string("4.1000")));
    f().VALUE(sle::SleValue(11));
    EXPECT_EQ(per.orderName(), "ID");
    EXPECT_EQ(per.recno(), rec);
    // The field still knows its account, although the area no longer stands on that record.
    EXPECT_EQ(f().VALUEID(), 11u);

    // Without an order the area stays on KODE, where the seek stopped.
    {
        ALIASSELECT sel("G_PERKIR");
        VOSETORDER(0);
    }
    f().VALUE(sle::SleValue(std::string("4.1000")));
    EXPECT_EQ(per.orderName(), "KODE");
    EXPECT_EQ(kvset::num(per, "ID"), 15.0);
}

TEST_F(KodeEntryTest, KeysOpenThePickListWithTheirSearchText) {
    // Static, so that the lambda below can reach it without a capture. A static keeps its content
    // when the test is repeated in one process, hence the clear.
    static std::vector<std::string> opened;
    opened.clear();
    // Replaces the real pick list with a recorder, so the test sees the search text and no list
    // window is made.
    _SLEKODEPERENTRY::set_pick_list([](_SLEKODEPERENTRY*, const std::string& s) { opened.push_back(s); });
    appkeys::install();
    dlg->qwidget()->activateWindow();
    f().SETFOCUS();
    QWidget* w = f().qwidget();
    // F3 on the empty field searches for nothing, the K key passes on "k", and Space opens with an
    // empty search. Once a code is present, F3 passes that code.
    QTest::keyClick(w, Qt::Key_F3);
    QTest::keyClick(w, Qt::Key_K, Qt::NoModifier);
    QTest::keyClick(w, Qt::Key_Space);
    f().VALUE(sle::SleValue(std::string("4.1000")));
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_EQ(opened, (std::vector<std::string>{"", "k", "", "4.1000"}));
    EXPECT_TRUE(f().ISCHOICEOPEN());

    opened.clear();
    // Read-only is tried with keys. The disabled state is tried by calling TAMPILLIST directly,
    // because Qt gives a disabled widget no key input and the keys would prove nothing.
    f().READONLY(true);
    QTest::keyClick(w, Qt::Key_F3);
    QTest::keyClick(w, Qt::Key_K);
    f().READONLY(false);
    f().DISABLE();
    f().TAMPILLIST();
    EXPECT_TRUE(opened.empty());
}

TEST_F(KodeEntryTest, PickedRecordIsValidatedLikeATypedCode) {
    companions();
    f().ALLOWMULTICUR(false);
    WorkArea& per = kvset::need("G_PERKIR");
    // The pick list hands over a record number, not an account ID, so the record of account 11 has
    // to be looked up first.
    uint32_t kas = 0;
    // Record numbers start at 1. The loop runs on past the match and leaves the area on the last
    // record, so the field has to go to the picked record by itself.
    for (uint32_t r = 1; r <= per.lastRec(); ++r) {
        per.goTo(r);
        if (kvset::num(per, "ID") == 11.0) kas = r;
    }
    f().LISTPERKIRAANSELECT(kas);
    // The picked code is put into the field even though the account is refused. Only the ID stays
    // 0, and the reason appears in the name companion.
    EXPECT_EQ(f().TEXTVALUE(), "1.1100");
    EXPECT_EQ(f().VALUEID(), 0u);
    EXPECT_EQ(dlg->nama->TEXTVALUE(), "Multi-Currencies Chart Account is not allowed !");
}

// A grid row receives the account as a fixed sequence of calls: five attributes with the IDs
// first, then the currency and name cells. The expected lists compare that order as well as the
// values.
TEST_F(KodeEntryTest, GridRowTakesTheAccountInOrder) {
    FakeGrid grid;
    f().CELLHOST(&grid);
    f().ALLOWPROTECT(false);
    // Opens the hand-over to the grid. Setting CELLHOST alone isn't enough, as the end of the test
    // shows.
    f().STARTINITBROWSER(true);
    f().VALUE(sle::SleValue(std::string("1.1100")));
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"PERKIRID 11", "PERKIRMUID 1", "PERKIRMULTICURRENCY T",
                                                    "PERKIRHASSUBLEDGER F", "PERKIRALLOWPCOCTR F",
                                                    "PERKIR_MU=IDR *", "PERKIR_NM=Cash"}));
    grid.calls.clear();
    f().VALUE(sle::SleValue(std::string("5.1100")));  // protected
    // A refusal is sent to the row as well, with ID 0 and the message in the name cell, so the row
    // doesn't keep account 11 from the step before.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"PERKIRID 0", "PERKIRMUID 0", "PERKIRMULTICURRENCY F",
                                                    "PERKIRHASSUBLEDGER F", "PERKIRALLOWPCOCTR T", "PERKIR_MU=###",
                                                    "PERKIR_NM=This Chart Of Account is not allowed manually journal !"}));
    grid.calls.clear();
    // A grid without a currency cell gets one call fewer: five attributes and the name, six in all
    // instead of seven.
    grid.hasMu = false;
    f().VALUE(sle::SleValue(std::string("4.1000")));
    EXPECT_EQ(grid.calls.back(), "PERKIR_NM=Sales");
    EXPECT_EQ(grid.calls[3], "PERKIRHASSUBLEDGER T");
    EXPECT_EQ(grid.calls.size(), 6u);

    // Without STARTINITBROWSER the grid hears nothing.
    grid.calls.clear();
    f().STARTINITBROWSER(false);
    f().VALUE(sle::SleValue(std::string("4.1000")));
    EXPECT_TRUE(grid.calls.empty());
    // The grid is a local object and the field outlives it, so the field must drop the pointer
    // before the test ends.
    f().CELLHOST(nullptr);
}

// Checks the rules without a window or tables: plain facts about an account and a filter go in,
// and a refusal reason comes out.
TEST(PerkirRules, GroupsOutsideOneToEightChangeNothing) {
    PERKIRFACTS a;
    a.id = 5;
    a.kode = "41000";
    a.currency = 1;
    PERKIRFILTER f;
    EXPECT_EQ(PERKIR_REFUSAL(a, f), PERKIRREFUSE_OK);
    // A type list holding just 0 refuses nothing here, while the group list {"5"} below refuses
    // code 41000.
    f.types = {0};
    EXPECT_EQ(PERKIR_REFUSAL(a, f), PERKIRREFUSE_OK);
    f.groups = {"5"};
    EXPECT_EQ(PERKIR_REFUSAL(a, f), PERKIRREFUSE_GROUP);
    EXPECT_EQ(PERKIR_REFUSALTEXT(PERKIRREFUSE_OK), "");
}

}  // namespace
