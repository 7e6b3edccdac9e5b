// Rights strings, the rights checks and the allowed-account list.
#include <gtest/gtest.h>

#include "shell/menurights.h"
#include "app/users/login.h"
#include "app/users/rights.h"
#include "shell/scrambler.h"
#include "app/users/securityoption.h"
#include "db/schema/initdbtable.h"
#include "db/settings/period.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"

namespace {

// Each check reads the logged-in user's rights, the account list and the language from
// program-wide state, so TearDown puts all three back for the next test. Refusal boxes land in a
// recorder, where a test counts them and reads their text.
class RightsTest : public ::testing::Test {
protected:
    void TearDown() override {
        USERRIGHTSSET("");
        ALLOWEDACCOUNTSSET({});
        LANGUAGESET(1);
    }
    kv::MsgBoxRecorder rec;
    // Declared after rec because members are built in order and destroyed in reverse, so the scope
    // ends while the recorder it refers to still exists.
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST_F(RightsTest, OnlyTheCharacterOneGrants) {
    // Rights are numbered from 1 and the string is indexed from 0, so right n sits at r[n - 1].
    std::string r(65, '1');
    r[4] = '0';   // right 5
    r[5] = ' ';   // right 6
    r[6] = 'Y';   // right 7
    struct Case {
        std::string rights;
        int position;
        bool granted;
    };
    // The string has 65 places, so 65 is the last position that can grant. Position 66, zero, a
    // negative number and an empty string are refused without reading outside the text.
    const Case cases[] = {{r, 1, true},  {r, 5, false},  {r, 6, false}, {r, 7, false}, {r, 65, true},
                          {r, 66, false}, {r, 0, false}, {r, -3, false}, {"", 1, false}, {"1", 2, false}};
    for (const Case& c : cases) EXPECT_EQ(CHECKSECURITY(nullptr, c.rights, c.position, false), c.granted) << c.position;
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(RightsTest, RefusalShowsOneMessageInTheLanguageOnlyWhenAsked) {
    const std::string r(65, '0');
    LANGUAGESET(2);
    EXPECT_FALSE(CHECKSECURITY(nullptr, r, 10, true));
    LANGUAGESET(1);
    EXPECT_FALSE(CHECKSECURITY(nullptr, r, 10, true));
    EXPECT_FALSE(CHECKSECURITY(nullptr, r, 10, false));
    // Three refusals but two boxes, as the last call passed false. Language 2 gave the English
    // text and language 1 the Indonesian one.
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].text, "You are not authorized to access this item !");
    EXPECT_EQ(rec.boxes[1].text, "Anda tidak punya hak untuk akses item ini !");
}

TEST_F(RightsTest, AnyOfSeveralPositionsGrantsWithoutMessage) {
    std::string r(65, '0');
    r[4] = '1';  // only right 5
    // Position 4 alone would be refused, but no box may appear before position 5 has been tried as
    // well.
    EXPECT_TRUE(CHECKSECURITYEX(nullptr, r, {4, 5}, true));
    EXPECT_TRUE(rec.boxes.empty());
    // Two refused positions share a single box. The empty list on the next line is refused too,
    // silently because of its false flag, which leaves the count at 1.
    EXPECT_FALSE(CHECKSECURITYEX(nullptr, r, {8, 9}, true));
    EXPECT_FALSE(CHECKSECURITYEX(nullptr, r, {}, false));
    EXPECT_EQ(rec.boxes.size(), 1u);
    // The logged-in user's rights string.
    USERRIGHTSSET(r);
    EXPECT_TRUE(USERHASRIGHT(nullptr, 5, false));
    EXPECT_FALSE(USERHASRIGHT(nullptr, 4, false));
    EXPECT_TRUE(USERHASANYRIGHT(nullptr, {4, 5}, false));
}

TEST_F(RightsTest, WritingRightsKeepsTheLength) {
    const std::string r(65, ' ');
    EXPECT_EQ(rights_put(r, 3, true).substr(0, 4), "  1 ");
    // A position outside 1 to 65 returns the text unchanged instead of growing it.
    EXPECT_EQ(rights_put(r, 66, true), r);
    EXPECT_EQ(rights_put(r, 0, true), r);
    // The value 5 is padded to two digits and written at positions 29 and 30, which are indexes 28
    // and 29. The four characters from index 27 therefore read blank, 0, 5, blank.
    EXPECT_EQ(ADDSECURITYEX(r, 5, 29, 2).substr(27, 4), " 05 ");
    EXPECT_EQ(ADDSECURITYEX(r, 30, 29, 2).substr(28, 2), "30");
    // A two-digit value at 64 fills positions 64 and 65, the last place where it fits.
    EXPECT_EQ(ADDSECURITYEX(r, 5, 64, 2).size(), 65u);
    USERRIGHTSSET(ADDSECURITYEX(r, 5, 29, 2));
    EXPECT_EQ(USERLEVEL(), 5);
    USERRIGHTSSET(r);  // a blank level reads 0
    EXPECT_EQ(USERLEVEL(), 0);
}

TEST_F(RightsTest, BoxesWriteTheirPositionAndAnUnsetBoxIsReported) {
    const std::string r(65, ' ');
    _CBSECURITYOPTION box(nullptr, 0, QRect());
    box.NAMESYM("CBRIGHT10");
    box.WSECURITYPOS = 10;
    box.CHECKED(true);
    // ADDSECURITY writes 1 for a checked box and ADDSECURITY2 writes the opposite, both at index 9
    // for position 10.
    EXPECT_EQ(ADDSECURITY(r, box)[9], '1');
    EXPECT_EQ(ADDSECURITY2(r, box)[9], '0');
    box.CHECKED(false);
    EXPECT_EQ(ADDSECURITY(r, box)[9], '0');
    EXPECT_EQ(ADDSECURITY2(r, box)[9], '1');
    EXPECT_TRUE(rec.boxes.empty());
    box.WSECURITYPOS = 0;
    EXPECT_EQ(ADDSECURITY(r, box), r);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("CBRIGHT10"), std::string::npos);
}

TEST_F(RightsTest, RightsStringAsTheEditorBuildsIt) {
    const std::string r = RIGHTSBUILD({1, 31, 18}, true, 7);
    ASSERT_EQ(r.size(), 65u);
    EXPECT_EQ(r.substr(0, 3), "100");
    EXPECT_EQ(r[17], '1');
    EXPECT_EQ(r[27], '0');  // only his own records
    // Level 7 gives "07" at positions 29 and 30, and the 1 after it is right 31.
    EXPECT_EQ(r.substr(28, 3), "071");
    EXPECT_EQ(r.substr(31), std::string(34, ' '));
    EXPECT_EQ(RIGHTSBUILD({}, false, 0)[27], '1');
}

TEST_F(RightsTest, AllowedAccountListRoundTripAndCut) {
    users_install_scrambler();
    EXPECT_TRUE(SECURITYPERKIR(PASSENCRYPT(std::string(998, ' '))).empty());
    const std::vector<long long> ids = {12, 7, 100345};
    const std::string stored = SECURITYPERKIRSTORE(ids);
    EXPECT_EQ(stored.size(), 999u);
    // The IDs keep the order given and each ends with a semicolon; blanks fill the rest up to 998
    // characters, and the lead character makes 999.
    EXPECT_EQ(PASSDECRYPT(stored).substr(0, 13), "12;7;100345; ");
    EXPECT_EQ(SECURITYPERKIR(stored), ids);
    // 143 IDs of six digits: the 143rd is cut in two and dropped whole.
    std::vector<long long> many(143, 123456);
    const auto back = SECURITYPERKIR(SECURITYPERKIRSTORE(many));
    // Each ID takes 7 characters with its semicolon, so 142 of them use 994 of the 998. The
    // remaining "1234" has to be dropped, or it would be read as a different account.
    EXPECT_EQ(back.size(), 142u);
    // The logged-in user's list: empty allows every account.
    ALLOWEDACCOUNTSSET({});
    EXPECT_TRUE(USERACCOUNTALLOWED(99));
    ALLOWEDACCOUNTSSET(ids);
    EXPECT_TRUE(USERACCOUNTALLOWED(7));
    EXPECT_FALSE(USERACCOUNTALLOWED(8));
    // TearDown does not clear the scrambler hook, so the test removes it itself. The checks above
    // are EXPECTs, which do not return early, so this line is reached even when one fails.
    PASSSCRAMBLERSET(nullptr, nullptr);
}

}  // namespace
