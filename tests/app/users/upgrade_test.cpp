// Users of older data sets: the upgrade turns every stored password into a salted
// hash and leaves no readable password in the folder; a new data set's first user
// logs in with the default password and must choose a new one at once.
#include "../../db/seed/seed_fixture.h"

#include <algorithm>

#include "shell/menurights.h"
#include "app/users/login.h"
#include "shell/scrambler.h"
#include "db/schema/dbindex.h"
#include "db/maintenance/dbindexes.h"
#include "db/seed/dbnew.h"
#include "db/upgrade/dbversion.h"
#include "db/upgrade/initdatabase.h"
#include "db/settings/period.h"
#include "db/seed/seed_records.h"
#include "db/access/tablesets.h"
#include "util/passhash.h"

using namespace seedtest;

namespace {

class UsersUpgradeTest : public SeedFolderTest {
protected:
    void SetUp() override {
        SeedFolderTest::SetUp();
        users_install_scrambler();  // the real one, over the fixture's double
        passhash_set_cost_for_tests(1, 8192);
        LANGUAGESET(2);
    }
    void TearDown() override {
        passhash_reset_cost();
        ALIASSECURISET("");
        DIR_DB_SET("");
        SeedFolderTest::TearDown();
    }
    // The users table as the previous data version stored it: no PASSHASH, the
    // password in the scrambled security text.
    void oldUsers(const std::vector<std::pair<std::string, std::string>>& users) {
        std::filesystem::remove(at("G_SECURI.DU2"));
        INITDB_SECURI def;
        auto s = def.TABLESTRUCT();
        s.erase(std::remove_if(s.begin(), s.end(), [](const FIELDDESC& f) { return f.name == "PASSHASH"; }), s.end());
        createTable(def, s);
        std::vector<DBRECORD> rows;
        long long id = 0;
        for (const auto& [user, password] : users) {
            std::string padded = password;
            padded.resize(10, '#');
            const std::string plain = "QWER" + padded + std::string(14, '1') + "0" + std::string(50, '1');
            oldSecuri.push_back(PASSENCRYPT(plain));
            ++id;
            rows.push_back({{"ID", DBVALUE(double(id))},
                            {"USER", DBVALUE(user)},
                            {"SECURI", DBVALUE(oldSecuri.back())},
                            {"PERKIR", DBVALUE(SECURITYPERKIRSTORE({id * 10, 7}))}});
        }
        appendRows("G_SECURI.DU2", rows);
    }
    std::string fileBytes(const std::string& name) {
        const auto b = bytesOf(at(name));
        return std::string(b.begin(), b.end());
    }
    LOGINRESULT login(const std::string& user, const std::string& password) {
        LOGINCORE c;
        c.OPEN();
        std::string msg;
        if (c.LOOKUP(user, msg) != LOGINLOOKUP::FOUND) return LOGINRESULT::NOROW;
        return c.BUTTONOK(password, "", {});
    }
    std::vector<std::string> oldSecuri;
};

TEST_F(UsersUpgradeTest, EveryStoredPasswordBecomesAHashAndLeavesTheFolder) {
    currentDataSet(DBDATAVERSION - 1);
    oldUsers({{"Admin", "864"}, {"ANI", "Ani 2024"}, {"BUDI", "tenchars10"}, {"CICI", "pad  "}});
    ASSERT_EQ(DBCHECKDATAVERSION(nullptr, win), DBVERSIONRESULT::UPGRADED);

    const auto rows = readAll(at("G_SECURI.DU2"));
    ASSERT_EQ(rows.size(), 4u);
    const char* passwords[] = {"864", "Ani 2024", "tenchars10", "pad"};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(passhash_verify(passwords[i], str(rows[i], "PASSHASH")));
        EXPECT_FALSE(passhash_verify("wrong", str(rows[i], "PASSHASH")));
        const std::string plain = PASSDECRYPT(str(rows[i], "SECURI"));
        EXPECT_EQ(plain.substr(0, 14), "QWER##########");
        EXPECT_EQ(plain.substr(14), std::string(14, '1') + "0" + std::string(50, '1'));  // rights kept
        // The allowed accounts are kept, not reset to "every account".
        EXPECT_EQ(SECURITYPERKIR(str(rows[i], "PERKIR")), (std::vector<long long>{(long long)(i + 1) * 10, 7}));
    }
    // No scrambled password is left in any file of the folder.
    EXPECT_FALSE(has("G_SECURI.OLD"));
    for (const auto& [name, bytes] : snapshot(folder)) {
        const std::string text(bytes.begin(), bytes.end());
        for (const std::string& s : oldSecuri) EXPECT_EQ(text.find(s.substr(1, 20)), std::string::npos) << name;
    }
    const std::string table = fileBytes("G_SECURI.DU2");
    EXPECT_EQ(table.find("Ani 2024"), std::string::npos);
    EXPECT_NE(table.find("$argon2id$"), std::string::npos);

    // The old passwords log in through their hashes.
    INDEXENGINE e;
    e.DIRDB(win);
    ASSERT_TRUE(e.ADDINDEX(*INDEXFILEMAKE("G_SECURI", win, DBINDEX())));
    ASSERT_TRUE(e.START());
    e.CLOSE();
    DIR_DB_SET(win);
    ALIASSECURISET("G_SECURI");
    ASSERT_TRUE(DBSECURIOPEN(true));
    EXPECT_EQ(login("ani", "Ani 2024"), LOGINRESULT::LOGGEDIN);
    EXPECT_EQ(login("cici", "pad"), LOGINRESULT::LOGGEDIN);

    // A later rebuild of the table keeps the hashes.
    WorkAreas::global().closeAll();
    INITDB_SECURI def;
    INITDATABASE run;
    run.DIRDB(win);
    ASSERT_TRUE(run.DBCHANGE(def, win + "\\"));
    EXPECT_TRUE(passhash_verify("Ani 2024", str(readAll(at("G_SECURI.DU2"))[1], "PASSHASH")));
    EXPECT_FALSE(has("G_SECURI.OLD"));
}

TEST_F(UsersUpgradeTest, NewDataSetsFirstUserMustChooseANewPassword) {
    ASSERT_TRUE(CREATEDEMODATASET(win));
    const std::string db = win + "\\DU2DB";
    EXPECT_EQ(fileBytes("DU2DB\\G_SECURI.DU2").find("864#"), std::string::npos);
    DIR_DB_SET(db);
    ALIASSECURISET("G_SECURI");
    ASSERT_TRUE(DBSECURIOPEN(true));
    LOGINCORE c;
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    EXPECT_TRUE(c.PASSRESETSET());
    EXPECT_EQ(c.BUTTONOK(NEWDATADEFAULTPASSWORD(), "", {}), LOGINRESULT::MUSTCHANGE);
    EXPECT_EQ(c.BUTTONOK(NEWDATADEFAULTPASSWORD(), "Mulai2024", [](const std::string& s) { return s == "Mulai2024"; }),
              LOGINRESULT::LOGGEDIN);
    EXPECT_TRUE(USERSESSIONLOAD());
    EXPECT_EQ(USERACTIVEGET(), 1);
    EXPECT_EQ(USERRIGHTSGET().substr(0, 1), "1");  // the first user keeps right 1
}

}  // namespace
