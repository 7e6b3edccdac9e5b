/*
 * Describes the DBF tables of a report folder in a text dictionary and hands that dictionary to
 * the configured report designer. The two menu commands differ only in dictionary name and folder;
 * both go through APLIKASI_RP3DESIGNER, which checks the right, builds the text with
 * RP3DICTIONARYTEXT, writes it and then looks for a designer. The file has to be complete before
 * the designer starts, because the designer receives only its path.
 */
#include "reports/rp3design.h"

#include <algorithm>
#include <fstream>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/settings/rights_check.h"
#include "platform/runtime/text_case.h"
#include "reports/rp3.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"

std::string RP3DICTIONARYTEXT(const std::string& applicationName, const std::string& reportFolder) {
    std::vector<std::string> names;
    // Capitals before the sort keep the order independent of how the names are cased on disk; the
    // entries carry the capital form too.
    for (const std::string& n : VODIRLIST(reportFolder + "*.DBF")) names.push_back(rt::upper(n));
    std::sort(names.begin(), names.end());
    std::string text = ";Created by: " + applicationName + "\r\n\r\n[TABLES]\r\n";
    int i = 0;
    for (const std::string& file : names) {
        // Cuts the four characters of ".DBF": "GAJI.DBF" gives table "GAJI", and as the first file
        // the line starts "RDD1=GAJI,, ". A name of four characters or fewer stays whole.
        const std::string table = file.size() > 4 ? file.substr(0, file.size() - 4) : file;
        text += "RDD" + std::to_string(++i) + "=" + table + ",, " + reportFolder + file + ", DBFCDX\r\n";
    }
    return text + "\r\n\r\n";
}

bool APLIKASI_RP3DESIGNER(WINDOW* owner, const std::string& dictionaryName, const std::string& reportFolder) {
    // The right is tested before anything is written.
    if (!USERHASRIGHT(owner, 31, true)) return false;
    const std::string path = dir_workstation() + "\\" + dictionaryName;
    if (VOFILE(path)) VOFERASE(owner, path);
    const std::string text = RP3DICTIONARYTEXT(APPLICATIONNAMEGET(), reportFolder);
    {
        std::ofstream out(native_path(path), std::ios::binary | std::ios::trunc);
        if (out) out.write(text.data(), std::streamsize(text.size()));
        // Closed before the test, since buffered bytes may fail only when flushed here; a failed
        // open is caught by the same test.
        out.close();
        if (!out) {
            BOXERROR(owner, (kv::english() ? "Failed creating file : " : "Gagal membuat file : ") + dictionaryName);
            return false;
        }
    }
    const std::string designer = rp3_designer_command();
    const bool en = kv::english();
    if (designer.empty()) {
        BOXINFO(owner, APPLICATIONNAMEGET(),
                en ? "No report designer is installed. The data dictionary was written to:\r\n" + shown_path(path)
                   : "Tidak ada perancang laporan yang terpasang. Kamus data sudah ditulis ke:\r\n" + shown_path(path));
    } else if (!rp3_start_program(designer, {kRp3Marker, LANGUAGEGET() == 2 ? "2" : "1", path})) {
        BOXERROR(owner, (en ? "The report designer could not be started: " : "Perancang laporan tidak dapat dijalankan: ") +
                            designer);
    }
    // Reached also when no designer is set or its start failed: the result speaks for the
    // dictionary alone.
    return true;
}

void APLIKASI_RP3GAJIAN(STARTSHELLWINDOW& shell) {
    // The folder needs its closing backslash, as file names are appended to it directly.
    APLIKASI_RP3DESIGNER(&shell, "RP3REP03.DIC", dir_workstation() + "\\Rep_03\\");
}

void APLIKASI_RP3LAPORANBULAN(STARTSHELLWINDOW& shell) {
    APLIKASI_RP3DESIGNER(&shell, "RP3REP01.DIC", dir_workstation() + "\\Rep_01\\");
}

void report_design_register() {
    SHELLCOMMANDREGISTER("APLIKASI_RP3GAJIAN", [](STARTSHELLWINDOW& s) { APLIKASI_RP3GAJIAN(s); });
    SHELLCOMMANDREGISTER("APLIKASI_RP3LAPORANBULAN", [](STARTSHELLWINDOW& s) { APLIKASI_RP3LAPORANBULAN(s); });
}
