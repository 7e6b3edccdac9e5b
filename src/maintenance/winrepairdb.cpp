/*
 * Checks the tables of one folder, lists their state and repairs them on request. Opening the
 * window runs a check at once; its outcome goes into result_, which showResult turns into the
 * list, the summary line and the state of the Repair button. BUTTONREPAIR starts from that
 * outcome: damaged tables go through DBREPAIRFOLDER in one run, missing ones are then settled one
 * at a time with the user, and a repaired journal table leads to a balance check kept in
 * journals_. Code that changes result_ or journals_ must call showResult afterwards, or the window
 * shows old rows.
 */
#include "maintenance/winrepairdb.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "db/maintenance/dbprogress.h"
#include "platform/gui/text_bridge.h"
#include "platform/gui/waitpointer.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/text_case.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/workstation.h"
#include "util/zipfiles.h"

namespace {

std::string rdb_pick(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// There is no default branch, so a compiler can warn when DBREPAIRSTATE grows; a value outside the
// enumerators gives an empty text.
std::string rdb_state_text(const DBTABLEREPAIR& t) {
    switch (t.state) {
    case DBREPAIRSTATE::OK: return "OK";
    case DBREPAIRSTATE::DAMAGED: return rdb_pick("Rusak", "Damaged");
    case DBREPAIRSTATE::REPAIRED: return rdb_pick("Diperbaiki", "Repaired");
    case DBREPAIRSTATE::CANNOTREPAIR: return rdb_pick("Tidak dapat diperbaiki", "Cannot repair");
    case DBREPAIRSTATE::MISSING: return rdb_pick("Tidak ada", "Missing");
    }
    return {};
}

}  // namespace

// One string shared by all windows. While it is empty, BUTTONREPAIR uses
// DATASETSAFETYBACKUPFOLDER; a set value is passed on as it stands, without native_path, so it
// must already be in native form.
std::string& WINREPAIRDB::BACKUPFOLDEROVERRIDE() {
    static std::string folder;
    return folder;
}

WINREPAIRDB::WINREPAIRDB(WINDOW* owner, std::string tablesFolder)
    : _DIALOGWINDOW(owner, "WINREPAIRDB", true), folder_(std::move(tablesFolder)) {}

void WINREPAIRDB::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 400, 230).size());
    ODCINFO = new FIXEDTEXT(this, 100, dlu(5, 5, 390, 12), "");
    ODCINFO->NAMESYM("ODCINFO");
    {
        // A long folder is shortened in its middle to the line's width, so its start
        // and its last folders stay readable; the tool tip holds it whole.
        const std::string lead = rdb_pick("Pemeriksaan tabel di folder: ", "Checking the tables in the folder: ");
        const std::string path = shown_path(folder_);
        QWidget* label = ODCINFO->qwidget();
        const QFontMetrics fm(label->font());
        // Width left for the path: the label less the lead text and one average character. A label
        // of 600 pixels, a lead of 220 and a character of 7 leave 373. A lead wider than the label
        // makes this negative, which max below turns into 0.
        const int room = label->width() - fm.horizontalAdvance(kvgui::qs(lead)) - fm.averageCharWidth();
        ODCINFO->CAPTION(lead + kvgui::bs(fm.elidedText(kvgui::qs(path), Qt::ElideMiddle, std::max(room, 0))));
        ODCINFO->TOOLTIPTEXT(path);
    }
    ODCLIST = new LISTVIEW(this, 101, dlu(5, 20, 390, 165));
    ODCLIST->NAMESYM("ODCLIST");
    ODCRESULT = new FIXEDTEXT(this, 102, dlu(5, 189, 390, 18), "");
    ODCRESULT->NAMESYM("ODCRESULT");
    OCCCHECK = new PUSHBUTTON(this, 103, dlu(5, 210, 80, 15), rdb_pick("&Periksa Lagi", "&Check Again"));
    OCCCHECK->NAMESYM("BUTTONCHECK");
    OCCREPAIR = new PUSHBUTTON(this, 104, dlu(90, 210, 80, 15), rdb_pick("P&erbaiki", "&Repair"));
    OCCREPAIR->NAMESYM("BUTTONREPAIR");
    OCCTUTUP = new PUSHBUTTON(this, 105, dlu(335, 210, 60, 15), rdb_pick("&Tutup", "&Close"));
    OCCTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONCHECK", [this] { BUTTONCHECK(); });
    ADDMETHOD("BUTTONREPAIR", [this] { BUTTONREPAIR(); });
    CAPTION(rdb_pick("Perbaiki Database", "Repair Database"));
    NAMESYM("WINREPAIRDB");
}

void WINREPAIRDB::POSTINIT() {
    ODCLIST->FULLROWSELECT(true);
    // TABLE, STATUS and INFO are the keys showResult fills, so the columns are added before
    // BUTTONCHECK lists the first result at the end.
    ODCLIST->ADDCOLUMN(LISTVIEWCOLUMN{"TABLE", rdb_pick("Tabel", "Table"), 20, 1});
    ODCLIST->ADDCOLUMN(LISTVIEWCOLUMN{"STATUS", "Status", 18, 1});
    ODCLIST->ADDCOLUMN(LISTVIEWCOLUMN{"INFO", rdb_pick("Keterangan", "Details"), 80, 1});
    _DIALOGWINDOW::POSTINIT();
    BUTTONCHECK();
}

void WINREPAIRDB::BUTTONCHECK() {
    WaitPointer busy;
    // An empty backup folder, no progress callback and false make this the checking form of the
    // call. The outcome goes into a local first, so result_ survives when a table is held.
    DBREPAIRRESULT checked = DBREPAIRFOLDER(native_path(folder_), {}, false);
    if (!checked.held.empty()) {
        // A table another workstation holds: said, and the list stays as it was.
        BOXERROR(this, checked.held);
        return;
    }
    result_ = std::move(checked);
    journals_.clear();
    showResult();
}

void WINREPAIRDB::BUTTONREPAIR() {
    // Repairs rewrite table files: never while another workstation may have them open.
    if (marker_hold() != MarkerHold::Exclusive) {
        BOXERROR(this, rdb_pick("Perbaikan hanya dapat dilakukan dalam Mode Exclusive !",
                                "A repair can only be carried out in Exclusive Mode !"));
        return;
    }
    const auto has = [this](DBREPAIRSTATE state) {
        return std::any_of(result_.tables.begin(), result_.tables.end(),
                           [state](const DBTABLEREPAIR& t) { return t.state == state; });
    };
    // The names are noted before the run because the run replaces result_. A table that is missing
    // only in the new result is not offered below, but another press of the button offers it.
    std::vector<std::string> missing;
    for (const DBTABLEREPAIR& t : result_.tables)
        if (t.state == DBREPAIRSTATE::MISSING) missing.push_back(t.file);
    bool done = false;
    // With missing tables alone, the question, the zip and the run are skipped. A no to the
    // question ends the whole command, so missing tables are not offered either.
    if (has(DBREPAIRSTATE::DAMAGED)) {
        if (!BOXASK(this, rdb_pick("Perbaiki ?", "Repair ?"),
                    rdb_pick("Tabel yang rusak akan diperbaiki; file aslinya disimpan dalam file zip terlebih dahulu. Lanjutkan ?",
                             "The damaged tables will be repaired; their files are kept in a zip first. Continue ?"),
                    2))
            return;
        std::string backup = BACKUPFOLDEROVERRIDE();
        if (backup.empty()) backup = native_path(DATASETSAFETYBACKUPFOLDER());
        DBREPAIRRESULT run;
        {
            WaitPointer busy;
            // The program's progress window: one step per table.
            std::unique_ptr<DBPROCESSBOX> box = DBPROCESSBOXCREATE(this);
            box->CAPTION(rdb_pick("Perbaiki Database", "Repair Database"));
            box->SHOW();
            run = DBREPAIRFOLDER(native_path(folder_), backup, true,
                                     [&box](size_t done, size_t total, const std::string& file) {
                                         box->INFO1().CAPTION(file);
                                         box->PROGRESSBAR().POSITION(total ? int(done * 100 / total) : 100);
                                         DBPROCESSEVENTS();
                                     });
            box->ENDDIALOG();
        }
        if (!run.held.empty()) {
            // Stopped before any repair at a table another workstation holds: said,
            // and the list stays as it was.
            BOXERROR(this, run.held);
            return;
        }
        result_ = std::move(run);
        showResult();
        if (!result_.error.empty()) {
            BOXERROR(this, result_.error);
            return;
        }
        done = result_.REPAIRED();
    }
    // The tests go from left to right, so repairMissing, which asks the user, is reached just for
    // tables missing both before and after the run. It gets a reference and changes the row inside
    // result_.
    for (DBTABLEREPAIR& t : result_.tables)
        if (t.state == DBREPAIRSTATE::MISSING && std::find(missing.begin(), missing.end(), t.file) != missing.end() &&
            repairMissing(t))
            done = true;
    // Nothing was repaired or supplied: the list is refreshed, while journals_, repaired_ and
    // rebuildAll_ keep their values.
    if (!done) {
        showResult();
        return;
    }
    // A repair of the journals may have cut lines off a journal: each one whose lines
    // no longer balance, or that has none left, is listed for the user to correct.
    bool journals = false;
    for (const DBTABLEREPAIR& t : result_.tables) {
        const std::string up = rt::ascii_upper(t.file);
        // A journal table that was missing counts too, since repairMissing sets it to REPAIRED:
        // one made empty or taken from a backup leads to the same balance check. Names are
        // compared in upper case, so the case of the file name does not matter.
        journals = journals || (t.state == DBREPAIRSTATE::REPAIRED && (up == "G_JURNAL.DU2" || up == "G_JURNEX.DU2"));
    }
    journals_ = journals ? DBREPAIRJOURNALCHECK(native_path(folder_)) : std::vector<DBJOURNALPROBLEM>{};
    showResult();
    repaired_ = true;
    if (!journals_.empty()) {
        std::string text = rdb_pick("Jurnal berikut tidak seimbang lagi atau kehilangan barisnya setelah perbaikan; "
                                    "periksa dan koreksi jurnal tersebut:",
                                    "These journals no longer balance or lost their lines in the repair; check and "
                                    "correct them:");
        // The box names at most 20 journals: with 23 it lists 20 and adds that there are 3 more.
        // The list view has them all.
        for (size_t i = 0; i < journals_.size() && i < 20; ++i) text += "\r\n- " + journals_[i].TEXT();
        if (journals_.size() > 20)
            text += "\r\n" + rdb_pick("... dan ", "... and ") + std::to_string(journals_.size() - 20) +
                    rdb_pick(" lagi (lihat daftar)", " more (see the list)");
        BOXWARNING(this, rdb_pick("Jurnal tidak seimbang", "Unbalanced journals"), text);
    }
    BOXINFO(this, rdb_pick("Berhasil...", "Successfully..."),
            result_.keptZip.empty()
                ? rdb_pick("Tabel telah diperbaiki.", "The tables were repaired.")
                : rdb_pick("Tabel yang rusak telah diperbaiki. File aslinya disimpan di:\r\n",
                           "The damaged tables were repaired. Their files were kept in:\r\n") +
                      cp1252::from_utf8(result_.keptZip));
    // The answer is just stored; this method builds no index itself.
    rebuildAll_ = BOXASK(this, rdb_pick("Buat Index ?", "Create Indexes ?"),
                         rdb_pick("Buat ulang semua file index sekarang ?\r\n(Tidak: hanya file index yang hilang)",
                                  "Rebuild every index file now ?\r\n(No: only the missing index files)"));
}

// Settles one missing table by the user's choice. Cancel, a file dialog left without a choice, or
// an error returns false with t untouched, so the table stays listed as missing and can be offered
// again.
bool WINREPAIRDB::repairMissing(DBTABLEREPAIR& t) {
    const std::string folder = native_path(folder_);
    const int answer = BOXASKEX(
        this, rdb_pick("Tabel tidak ada", "Missing table"),
        t.file + rdb_pick(" tidak ada di folder ", " is not in the folder ") + shown_path(folder_) +
            rdb_pick(".\r\n\r\nYa: buat tabel kosong dari strukturnya\r\nTidak: ambil dari file backup (.zip)\r\n"
                     "Batal: biarkan",
                     ".\r\n\r\nYes: make it empty from its structure\r\nNo: take it from a backup file (.zip)\r\n"
                     "Cancel: leave it"),
        3, 1);
    std::string error, how;
    if (answer == boxreply::YES) {
        if (!DBREPAIRCREATETABLE(folder, t.file, error)) {
            BOXERROR(this, error);
            return false;
        }
        how = rdb_pick("dibuat kosong dari strukturnya", "made empty from its structure");
    } else if (answer == boxreply::NO) {
        kv::FilePickRequest r;
        r.kind = kv::FilePickKind::Open;
        r.owner = this;
        r.caption = rdb_pick("File backup yang berisi ", "The backup file holding ") + t.file;
        r.file = "*.zip";
        r.filters = {{"Zip (*.zip)", "*.zip"}};
        const std::vector<std::string> picked = kv::pick_files(r);
        if (picked.empty()) return false;
        if (!DBREPAIRRESTORETABLE(folder, t.file, picked.front(), error)) {
            BOXERROR(this, error);
            return false;
        }
        how = rdb_pick("diambil dari backup ", "taken from the backup ") + cp1252::from_utf8(picked.front());
    } else {
        return false;
    }
    // No new check is run for this table, so its row is brought up to date by hand. The new state
    // moves it from the missing to the repaired count in showResult.
    t.state = DBREPAIRSTATE::REPAIRED;
    t.findings = {how};
    t.tableRewritten = true;
    t.indexMissing = true;
    return true;
}

void WINREPAIRDB::showResult() {
    ODCLIST->DELETEALL();
    size_t damaged = 0, cannot = 0, repaired = 0, missing = 0;
    for (const DBTABLEREPAIR& t : result_.tables) {
        LISTVIEWITEM item;
        item.SETVALUE("TABLE", t.file);
        item.SETVALUE("STATUS", rdb_state_text(t));
        // The text up to the first colon and blank is cut off: "A.DU2: short file" has the colon
        // at 5, and substr(7) leaves "short file". Without that separator the column stays empty.
        const std::string summary = t.SUMMARY();
        const size_t colon = summary.find(": ");
        item.SETVALUE("INFO", colon == std::string::npos ? std::string() : summary.substr(colon + 2));
        ODCLIST->ADDITEM(item);
        // Each comparison adds 0 or 1. Tables in state OK raise none of the four counters and
        // appear just in the total.
        damaged += t.state == DBREPAIRSTATE::DAMAGED;
        missing += t.state == DBREPAIRSTATE::MISSING;
        cannot += t.state == DBREPAIRSTATE::CANNOTREPAIR;
        repaired += t.state == DBREPAIRSTATE::REPAIRED;
    }
    for (const DBJOURNALPROBLEM& j : journals_) {
        LISTVIEWITEM item;
        item.SETVALUE("TABLE", std::string("G_JURNAL.DU2"));
        item.SETVALUE("STATUS", rdb_pick("Jurnal tidak seimbang", "Unbalanced journal"));
        item.SETVALUE("INFO", j.TEXT());
        ODCLIST->ADDITEM(item);
    }
    // Zero counts are left out: 40 tables with 2 damaged and 1 missing read "40 tables checked, 2
    // damaged, 1 missing".
    std::string text = std::to_string(result_.tables.size()) + rdb_pick(" tabel diperiksa", " tables checked");
    if (damaged) text += ", " + std::to_string(damaged) + rdb_pick(" rusak", " damaged");
    if (missing) text += ", " + std::to_string(missing) + rdb_pick(" tidak ada", " missing");
    if (repaired) text += ", " + std::to_string(repaired) + rdb_pick(" diperbaiki", " repaired");
    if (cannot) text += ", " + std::to_string(cannot) + rdb_pick(" tidak dapat diperbaiki", " cannot be repaired");
    if (!journals_.empty())
        text += ", " + std::to_string(journals_.size()) + rdb_pick(" jurnal tidak seimbang", " unbalanced journals");
    if (!result_.keptZip.empty())
        text += rdb_pick(". File asli: ", ". Files kept in: ") + cp1252::from_utf8(result_.keptZip);
    ODCRESULT->CAPTION(text);
    // Tables that cannot be repaired do not enable the button by themselves, as BUTTONREPAIR
    // starts from damaged and missing ones.
    if (damaged || missing) OCCREPAIR->ENABLE();
    else OCCREPAIR->DISABLE();
}
