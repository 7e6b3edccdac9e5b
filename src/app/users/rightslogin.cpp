/*
 * Asks for a user and password and checks them directly against the user table in a given folder,
 * without the program's own login or open tables. RIGHTSLOGININSTALL hooks this into restore and
 * startup repair, which then call RIGHTSLOGINASK. Its dialog passes the input to RIGHTSLOGINCHECK,
 * which reads all rows, finds the user, verifies the password and tests one right. A damaged table
 * is read through a repaired temporary copy. Wrong passwords use the same process-wide throttle as
 * the normal login.
 */
#include "app/users/rightslogin.h"
#include "platform/runtime/own_file.h"

#include <QLabel>

#include <filesystem>
#include <vector>

#include "app/restorebackup.h"
#include "app/startrepair.h"
#include "app/users/login.h"
#include "db/maintenance/dbrepair.h"
#include "db/schema/initdbtable.h"
#include "db/settings/rights_check.h"
#include "gui/button/presets.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/passhash.h"
#include "util/paths.h"

namespace {

std::string rl_pick(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}

// Copies of the row's texts, so the check can run after the table has been closed.
struct UserRow {
    std::string user;  // upper case, no trailing blanks
    std::string hash;
    std::string securi;
};

std::string rl_trim_end(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Answers whether the table could be read, not whether it has users: an empty table gives true and
// no rows.
bool rl_read_rows(const std::string& folder, std::vector<UserRow>& rows) {
    rows.clear();
    const std::string file = kv::find_entry_nocase(folder, "G_SECURI.DU2");
    if (file.empty()) return false;
    try {
        // A separate set of work areas, so the tables the program has open and their positions are
        // not touched.
        WorkAreas areas;
        WorkArea& a = areas.open(folder + "/" + file, "RLSECURI", {OpenMode::Shared, true});
        const int u = a.fieldPos("USER"), h = a.fieldPos("PASSHASH"), s = a.fieldPos("SECURI");
        // A table lacking one of the three columns counts as unreadable, since no user could be
        // checked with it.
        if (u <= 0 || h <= 0 || s <= 0) return false;
        for (a.goTop(); !a.eof(); a.skip()) {
            // A deleted user must not be able to log in.
            if (a.deleted()) continue;
            rows.push_back({rt::ascii_upper(rl_trim_end(a.getString(u))), a.getString(h), a.getString(s)});
        }
        areas.closeAll();
        return true;
    } catch (const std::exception&) {
        // Drops the rows read before the error, so the caller does not work with half a list.
        rows.clear();
        return false;
    }
}

// The users of the folder: from its table, or from a repaired copy of a damaged one.
bool rl_users(const std::string& folder, std::vector<UserRow>& rows) {
    if (rl_read_rows(folder, rows)) return true;
    const std::string file = kv::find_entry_nocase(folder, "G_SECURI.DU2");
    if (file.empty()) return false;
    std::error_code ec;
    std::string error;
    const std::string temp = kvzip::make_private_folder(
        (std::filesystem::temp_directory_path(ec) / "kavrel-backup").string(), "~USERS-", error);
    if (temp.empty()) return false;
    bool ok = false;
    // Cuts the four characters of the extension: "G_SECURI.DU2" leads to "G_SECURI.FPT", found in
    // whatever case the folder has it.
    const std::string memo = kv::find_entry_nocase(folder, file.substr(0, file.size() - 4) + ".FPT");
    // Read from the data set through the gate: a table that is no plain file is not read.
    bool copied = ownfile::copy_file(folder + "/" + file, temp + "/G_SECURI.DU2");
    // A missing memo file is accepted, but one that exists and cannot be copied stops the attempt.
    if (copied && !memo.empty()) copied = ownfile::copy_file(folder + "/" + memo, temp + "/G_SECURI.FPT");
    // The repair works on the copy, so the data set itself stays unchanged. Any state other than
    // REPAIRED means no users.
    if (copied && DBTABLEREPAIRRUN(temp, "G_SECURI.DU2").state == DBREPAIRSTATE::REPAIRED) ok = rl_read_rows(temp, rows);
    // Reached whether or not the copy and repair succeeded, so the copied hashes do not stay
    // behind in the temporary folder.
    kvzip::remove_private_folder(temp);
    return ok;
}

}  // namespace

bool RIGHTSLOGINREADABLE(const std::string& tablesNative) {
    std::vector<UserRow> rows;
    return rl_users(tablesNative, rows);
}

RIGHTSLOGINRESULT RIGHTSLOGINCHECK(const std::string& tablesNative, const std::string& user, std::string password,
                                   int right) {
    // Wipes the by-value password on each return, so callers should move their string in rather
    // than keep a copy.
    struct Wipe {
        std::string& s;
        ~Wipe() { passhash_wipe(s); }
    } wipe{password};
    std::vector<UserRow> rows;
    if (!rl_users(tablesNative, rows)) return RIGHTSLOGINRESULT::NOUSERS;
    // Brought to the same form as UserRow::user, upper case without outer blanks, so the plain
    // comparison below works.
    const std::string wanted = rt::ascii_upper(rt::alltrim(user));
    for (const UserRow& r : rows) {
        // A blank name matches nothing, not even a row whose USER field is blank.
        if (wanted.empty() || r.user != wanted) continue;
        // The first row with the name decides; a later row of the same name is not tried.
        if (!passhash_verify(password, r.hash)) return RIGHTSLOGINRESULT::WRONGPASSWORD;
        // The rights string: the security text from its 15th character on.
        const std::string plain = DBPASSDECRYPT(r.securi);
        const std::string rights = plain.size() > 14 ? plain.substr(14) : std::string();
        // The right is tested only after the password, so NORIGHT is answered only to someone who
        // gave the correct one.
        return CHECKSECURITY(nullptr, rights, right, false) ? RIGHTSLOGINRESULT::ALLOWED : RIGHTSLOGINRESULT::NORIGHT;
    }
    return RIGHTSLOGINRESULT::NOTFOUND;
}

WINRIGHTSLOGIN::WINRIGHTSLOGIN(WINDOW* owner, std::string tablesNative, int right, std::string purpose)
    : _DIALOGWINDOW(owner, "WINRIGHTSLOGIN", true),
      folder_(std::move(tablesNative)),
      right_(right),
      purpose_(std::move(purpose)) {}

void WINRIGHTSLOGIN::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 250, 112).size());
    ODCPURPOSE = new FIXEDTEXT(this, 100, dlu(6, 6, 238, 40), purpose_);
    ODCPURPOSE->NAMESYM("ODCPURPOSE");
    // The purpose is a long sentence and needs several lines.
    if (QLabel* l = ODCPURPOSE->label()) l->setWordWrap(true);
    new FIXEDTEXT(this, 101, dlu(6, 52, 70, 10), rl_pick("Nama User :", "User Name :"));
    ODCNAMAUSER = new SINGLELINEEDIT(this, 102, dlu(80, 50, 110, 12));
    ODCNAMAUSER->NAMESYM("NAMAUSER");
    new FIXEDTEXT(this, 103, dlu(6, 68, 70, 10), "Password :");
    ODCPASSWORD = new SINGLELINEEDIT(this, 104, dlu(80, 66, 110, 12));
    ODCPASSWORD->SETSTYLE(ws::ES_PASSWORD, true);
    ODCPASSWORD->NAMESYM("PASSWORD");
    OCCBUTTONOK = new _PBOK1(this, 105, dlu(130, 90, 55, 16));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 106, dlu(189, 90, 55, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // Registered under the same name as the OK button, which connects the press to the method.
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    CAPTION("Login");
    NAMESYM("WINRIGHTSLOGIN");
}

void WINRIGHTSLOGIN::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    ODCNAMAUSER->SETFOCUS();
}

void WINRIGHTSLOGIN::BUTTONOK() {
    // Shared with the login dialog, so a pause started there also holds here.
    LOGINTHROTTLE& throttle = LOGINTHROTTLE::global();
    if (!throttle.READY()) {
        BOXERROR(this, rl_pick("Tunggu sebentar sebelum mencoba lagi !", "Please wait a moment before trying again !"));
        return;
    }
    std::string password = ODCPASSWORD->TEXTVALUE();
    // Emptied before the check, so the typed text leaves the field whatever the result and must be
    // typed again for the next try.
    ODCPASSWORD->TEXTVALUE("");
    const RIGHTSLOGINRESULT r = RIGHTSLOGINCHECK(folder_, ODCNAMAUSER->TEXTVALUE(), std::move(password), right_);
    switch (r) {
    case RIGHTSLOGINRESULT::ALLOWED:
        throttle.SUCCEEDED();
        // Must be set before the dialog ends, because RIGHTSLOGINASK reads it once SHOW has
        // returned.
        allowed_ = true;
        ENDDIALOG(1);
        return;
    case RIGHTSLOGINRESULT::NOUSERS:
        BOXERROR(this, rl_pick("Tabel user (G_SECURI.DU2) tidak dapat dibaca.",
                               "The users table (G_SECURI.DU2) cannot be read."));
        // Leaves without moving the focus to the password, as typing another one cannot help when
        // the table is unreadable.
        return;
    case RIGHTSLOGINRESULT::NOTFOUND:
        BOXERROR(this, rl_pick("User belum terdaftar !", "Unregistered User !"));
        break;
    case RIGHTSLOGINRESULT::WRONGPASSWORD:
        throttle.FAILED();
        BOXERROR(this, rl_pick("Password Salah !", "Wrong Password !"));
        break;
    case RIGHTSLOGINRESULT::NORIGHT:
        BOXERROR(this, rl_pick("Anda tidak punya hak untuk akses item ini !",
                               "You are not authorized to access this item !"));
        break;
    }
    ODCPASSWORD->SETFOCUS();
}

bool RIGHTSLOGINASK(OBJECT* owner, const std::string& tablesNative, int right, const std::string& purpose) {
    // The cast gives null for an owner that is not a window, and the dialog is then made without
    // one.
    auto w = make_window<WINRIGHTSLOGIN>(dynamic_cast<WINDOW*>(owner), tablesNative, right, purpose);
    w->SHOW();
    return w->ALLOWED();
}

// Until this has run, restore and startup repair do not have these login questions.
void RIGHTSLOGININSTALL() {
    RESTOREAUTHORIZESET([](const OBJECT* owner, const std::string& liveTables, const std::string& backupTables) {
        // Decides both the table to check against and the text shown: the backup's users count
        // only when the existing data cannot be read.
        const bool live = RIGHTSLOGINREADABLE(liveTables);
        const std::string purpose =
            live ? rl_pick("Restore akan mengganti data yang ada. Masukkan user dan password data tersebut yang "
                           "memiliki hak Restore Data.",
                           "The restore replaces the existing data. Enter a user and password of that data with the "
                           "right to restore data.")
                 : rl_pick("Data yang ada tidak dapat dibaca. Masukkan user dan password dari file backup yang "
                           "memiliki hak Restore Data.",
                           "The existing data cannot be read. Enter a user and password of the backup with the right "
                           "to restore data.");
        // Right 5 is the right to restore data. The const_cast is needed because RIGHTSLOGINASK
        // takes a non-const owner.
        return RIGHTSLOGINASK(const_cast<OBJECT*>(owner), live ? liveTables : backupTables, 5, purpose);
    });
    STARTREPAIRAUTHORIZESET([](OBJECT* owner, const std::string& tables) {
        // Right 3 is the right to repair the database, checked against the users of the very
        // tables to be repaired; if their user table is damaged, rl_users reads a repaired copy.
        return RIGHTSLOGINASK(owner, tables, 3,
                              rl_pick("Perbaikan data memerlukan user dan password yang memiliki hak Perbaiki "
                                      "Database.",
                                      "The repair needs a user and password with the right to repair the database."));
    });
}
