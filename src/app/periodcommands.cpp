/*
 * Registers the shell's period commands and carries them out: entering a month or a new year,
 * going back to the previous year's data, and switching the protection mark of the active month.
 * Entering a period is handed to an installed close routine, or answered with a message when there
 * is none. Going back derives the sibling year folder from the current path and switches the open
 * data set through SELECTFOLDERDATA. The protection command writes the G_KONTRO table and then
 * reloads the settings held in memory, so both agree.
 */
#include "app/periodcommands.h"

#include "shell/datacheck.h"
#include "app/opendataset.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/access/tablesets.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

PERIODCLOSE& period_close() {
    static PERIODCLOSE c;
    return c;
}

std::string prc_pick(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// The order is the calendar: registration passes index + 1 as the month, so moving an entry would
// enter the wrong month.
const char* const kMonthCommands[12] = {
    "SISTEMSETUP_MASUKJANUARI", "SISTEMSETUP_MASUKFEBRUARI", "SISTEMSETUP_MASUKMARET",
    "SISTEMSETUP_MASUKAPRIL",   "SISTEMSETUP_MASUKMEI",      "SISTEMSETUP_MASUKJUNI",
    "SISTEMSETUP_MASUKJULI",    "SISTEMSETUP_MASUKAGUSTUS",  "SISTEMSETUP_MASUKSEPTEMBER",
    "SISTEMSETUP_MASUKOKTOBER", "SISTEMSETUP_MASUKNOPEMBER", "SISTEMSETUP_MASUKDESEMBER"};

}  // namespace

void TUTUPBUKUSET(PERIODCLOSE close) { period_close() = std::move(close); }

void TUTUPBUKU(STARTSHELLWINDOW& shell, bool newYear, int month) {
    if (period_close()) {
        period_close()(shell, newYear, month);
        return;
    }
    BOXINFO(&shell, prc_pick("Belum tersedia", "Not available yet"),
            prc_pick("Tutup buku belum tersedia pada versi ini.",
                     "The period close is not available in this build."));
}

// One character a month, January first. A short text is padded with '0' up to the month: an empty
// field with month 3 switched on gives "001". A month outside 1 to 12 leaves the text as it was.
std::string SISTEMPROTEKSITEXT(const std::string& field, int month, bool on) {
    std::string out = field;
    if (month < 1 || month > 12) return out;
    if (out.size() < static_cast<size_t>(month)) out.resize(static_cast<size_t>(month), '0');
    out[static_cast<size_t>(month - 1)] = on ? '1' : '0';
    return out;
}

bool SISTEMPROTEKSI(bool on) {
    WorkArea* k = kvset::area("G_KONTRO");
    if (!k) return false;
    const DBKONTRO* s = dbkontro_current();
    // The month of the loaded settings goes first; the table's AKT_BULAN serves when no settings
    // are loaded or their month is 0.
    const int month = s && s->WAKTIFBULAN ? s->WAKTIFBULAN : static_cast<int>(kvset::num(*k, "AKT_BULAN"));
    const int pos = k->fieldPos("PROTEKSI");
    if (pos <= 0) return false;
    k->putString(pos, SISTEMPROTEKSITEXT(kvset::str(*k, "PROTEKSI"), month, on));
    k->flush();
    return true;
}

// With year 2024, "D:\Books\2024\" gives "D:\Books\2023\". The last folder must be named exactly
// as the year; otherwise, or when no parent folder is left, the answer is empty.
std::string PREVIOUSYEARFOLDER(const std::string& dataFolder, int year) {
    std::string folder = dataFolder;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    const size_t cut = folder.find_last_of("\\/");
    if (cut == std::string::npos || year < 1000 || year > 9999) return {};
    if (folder.substr(cut + 1) != std::to_string(year)) return {};
    return folder.substr(0, cut + 1) + std::to_string(year - 1) + "\\";
}

void SISTEMSETUP_MASUKTAHUNSEBELUM(STARTSHELLWINDOW& shell) {
    if (!BOXASK(&shell, prc_pick("Kembali", "Back"),
                prc_pick("Kembali ke data tahun sebelumnya ?", "Back to previous year data ?"), 2))
        return;
    const DBKONTRO* k = dbkontro_current();
    const std::string current = DIR_CURRENT_GET();
    // Without loaded settings the year is 0, which PREVIOUSYEARFOLDER answers with an empty path,
    // so the command ends in the message below.
    const std::string target = PREVIOUSYEARFOLDER(current, k ? k->WAKTIFTAHUN : 0);
    if (target.empty() || !DIREXIST(target + "DU2DB")) {
        BOXERROR(&shell, prc_pick("Data tahun sebelumnya tidak ditemukan !", "There is no previous year data !") +
                             "\r\n" + current);
        return;
    }
    CLOSEALLDB();
    if (SELECTFOLDERDATA(&shell, target)) {
        BOXINFO(&shell, prc_pick("Berhasil", "Success"),
                prc_pick("Berhasil kembali ke data tahun sebelumnya.", "Successfully back to previous year data."));
        return;
    }
    // The year the user came from is opened again, with its hold.
    CLOSEALLDB();
    // The saved path is needed here: SELECTFOLDERDATA can fail after it has already made the
    // target the current folder.
    if (!SELECTFOLDERDATA(&shell, current)) VOQUIT();
    BOXERROR(&shell, prc_pick("Data tahun sebelumnya tidak bisa dibuka, kembali ke data tahun aktif.",
                              "The previous year data could not be opened; back to the active year data."));
}

void SISTEMSETUP_SISTEMPROTEKSI(STARTSHELLWINDOW& /*shell*/) {
    // Right 16, no kept window open and the data set held alone: the shell's table.
    const DBKONTRO* k = dbkontro_current();
    // Read before the table is written and the settings are loaded again, as the new state is the
    // opposite of this one.
    const bool wasProtected = k && k->LPROTECT;
    DBKONTROOPEN(false);
    SISTEMPROTEKSI(!wasProtected);
    DBKONTROCLOSE();
    if (DBKONTRO* s = dbkontro_current()) s->LOADDATA();
    CHECKSISTEMKONFIGURASI();
}

void period_commands_register() {
    for (int m = 0; m < 12; ++m)
        SHELLCOMMANDREGISTER(kMonthCommands[m], [m](STARTSHELLWINDOW& s) { TUTUPBUKU(s, false, m + 1); });
    SHELLCOMMANDREGISTER("SISTEMSETUP_MASUKTAHUNBARU", [](STARTSHELLWINDOW& s) { TUTUPBUKU(s, true, 0); });
    SHELLCOMMANDREGISTER("SISTEMSETUP_MASUKTAHUNSEBELUM", [](STARTSHELLWINDOW& s) { SISTEMSETUP_MASUKTAHUNSEBELUM(s); });
    SHELLCOMMANDREGISTER("SISTEMSETUP_SISTEMPROTEKSI", [](STARTSHELLWINDOW& s) { SISTEMSETUP_SISTEMPROTEKSI(s); });
}
