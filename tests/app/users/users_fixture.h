/*
 * Gives the user tests a throwaway folder holding a users table built the way the program writes
 * it, and opens that table as the shared work area the code under test works on. SetUp redirects
 * the global folders, settings, scrambler and hash cost, and TearDown undoes them, so a derived
 * class calls the base SetUp before its own steps and the base TearDown after them. The rows go
 * through makeUsers, which creates, fills, indexes and opens the table in that order. The file
 * helpers read or lock through separate opens and so see the file, not the state of the global
 * area.
 */
#pragma once

// A tables folder with the users table at its current structure and its production
// index, filled with a few users, opened as the shell opens it; the real scrambler;
// cheap password hashes; the message-box recorder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/users/login.h"
#include "shell/scrambler.h"
#include "db/access/dbcommon.h"
#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/maintenance/dbindexes.h"
#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"
#include "db/access/tablesets.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/passhash.h"
#include "util/paths.h"
#include "util/system.h"
#include "util/workstation.h"

namespace userstest {

// One row to be written. Rows are appended in list order, so the second User becomes record 2;
// tests pass that number to fileText and lockableElsewhere.
struct User {
    double id;
    std::string user;
    std::string owner;
    std::string password;
    std::string rights;  // 65 characters
    bool passReset = false;
    bool deleted = false;
};

// Rights are numbered from 1 to 65 and stored from index 0: rights_with({18}) sets index 17. A
// number outside that range would write outside the string.
inline std::string rights_with(std::initializer_list<int> granted) {
    std::string r(65, '0');
    for (int p : granted) r[size_t(p - 1)] = '1';
    return r;
}

// The stored row of a user as the program writes it.
inline DBRECORD user_record(const User& u) {
    // The SECURI text is 4 letters, ten '#' and then the rights, so right p stands at index 13 +
    // p: right 1 at 14, right 22 at 35. It is encrypted here, so the scrambler must already be
    // installed.
    DBRECORD r = {{"ID", DBVALUE(u.id)},
                  {"USER", DBVALUE(u.user)},
                  {"PEMILIK", DBVALUE(u.owner)},
                  {"SECURI", DBVALUE(PASSENCRYPT("ABCD##########" + u.rights))},
                  {"PERKIR", DBVALUE(PASSENCRYPT(std::string(998, ' ')))},
                  {"PASSRESET", DBVALUE(u.passReset)},
                  {"PASSHASH", DBVALUE(passhash_make(u.password))}};
    if (u.deleted) r.push_back({"TGL_HAPUS", DBVALUE(Date::fromYmd(2024, 1, 2))});
    return r;
}

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's in the buffer itself, hence the writable
        // string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvusers-XXXXXX").string();
        native_ = ::mkdtemp(tmpl.data());
        win_ = windows_path(native_);
        // The resets come before the setters below, which would otherwise be wiped again.
        globals_reset_for_tests();
        program_end_reset_for_tests();
        DIR_CURRENT_SET(win_ + "\\");
        DIR_DB_SET(win_);
        // An empty pause lets lock retries run through without waiting.
        dbaccess::set_retry_pause([](uint32_t) {});
        WorkAreas::global().closeAll();
        WorkAreas::global().setDeletedHidden(true);
        WorkAreas::global().setExclusive(false);
        settings_ = std::make_unique<rt::SettingsScope>();
        rt::apply_shell_defaults();
        users_install_scrambler();
        passhash_set_cost_for_tests(1, 8192);
        password_clear();
        LASTLOGINNAMESET("");
        LANGUAGESET(2);
    }
    void TearDown() override {
        // An exception from closing is swallowed so that the remaining resets still run and the
        // next test starts from known globals.
        try {
            WorkAreas::global().closeAll();
        } catch (...) {
        }
        dbaccess::set_retry_pause({});
        PASSSCRAMBLERSET(nullptr, nullptr);
        passhash_reset_cost();
        program_end_reset_for_tests();
        globals_reset_for_tests();
        settings_.reset();
        // With an error code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(native_, ec);
    }

    // The users table with the given rows and its index, opened shared under G_SECURI.
    void makeUsers(const std::vector<User>& users) {
        INITDB_SECURI def;
        ASSERT_TRUE(VOCREATE(nullptr, win_ + "\\" + def.FILENAME(), def.TABLESTRUCT()));
        {
            // A local set of areas keeps the exclusive open apart from the global one, and the
            // block ends it before the index is built and the table opened shared.
            WorkAreas areas;
            WorkArea& a = areas.open(native_ + "/G_SECURI.DU2", "FIXTURE", {OpenMode::Exclusive, false});
            for (const User& u : users) {
                DBAPPENDRECORD(a, user_record(u));
                if (u.deleted) a.deleteRecord();
            }
            a.commit(true);
        }
        buildIndex();
        openUsers();
    }
    void buildIndex() {
        INDEXENGINE e;
        e.DIRDB(win_);
        // The folder must be set before the index is added, and the outcome is read only after
        // CLOSE.
        ASSERT_TRUE(e.ADDINDEX(*INDEXFILEMAKE("G_SECURI", win_, DBINDEX())));
        ASSERT_TRUE(e.START());
        e.CLOSE();
        ASSERT_TRUE(e.SUCCEEDED());
    }
    void openUsers() {
        // The alias is set first because users() later finds the area by this name.
        ALIASSECURISET("G_SECURI");
        ASSERT_TRUE(DBSECURIOPEN(true));
    }
    WorkArea& users() { return *WorkAreas::global().find("G_SECURI"); }
    // A row as the file holds it, read through a separate open.
    std::string fileText(uint32_t recno, const std::string& field) {
        WorkAreas areas;
        WorkArea& a = areas.open(native_ + "/G_SECURI.DU2", "PEEK", {OpenMode::Shared, true});
        a.goTo(recno);
        const FieldValue v = a.fieldGet(field);
        // A field that holds no text also gives an empty string, so an empty result alone does not
        // prove the field blank.
        return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
    }
    bool fileFlag(uint32_t recno, const std::string& field) {
        WorkAreas areas;
        WorkArea& a = areas.open(native_ + "/G_SECURI.DU2", "PEEK", {OpenMode::Shared, true});
        a.goTo(recno);
        const FieldValue v = a.fieldGet(field);
        return std::holds_alternative<bool>(v) && std::get<bool>(v);
    }
    // Another workstation's attempt to lock a row.
    bool lockableElsewhere(uint32_t recno) {
        auto t = DbfTable::open(native_ + "/G_SECURI.DU2");
        return t->lockRecord(recno);
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> v;
        for (const auto& b : boxes_.boxes) v.push_back(b.text);
        return v;
    }

    std::string native_;
    std::string win_;
    kv::MsgBoxRecorder boxes_;
    // Declared after boxes_ because it refers to it: members are built in this order and destroyed
    // in reverse, so the recorder outlives its scope.
    kv::MsgBoxRecorder::Scope useBoxes_{boxes_};
    std::unique_ptr<rt::SettingsScope> settings_;
};

}  // namespace userstest
