#include "ledger/journal/winjurnalimport.h"

#include <algorithm>
#include <filesystem>

#include <QAbstractItemView>

#include "shell/utilwindows.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/dateedit.h"
#include "gui/window/progress.h"
#include "gui/window/window_ext.h"
#include "gui/grid/grid_columns.h"
#include "ledger/journal/journal_csv.h"
#include "ledger/journal/journal_exchange.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/winjurnalentri.h"
#include "platform/gui/color.h"
#include "platform/gui/statics.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/own_file.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"
#include "util/zipfiles.h"

namespace {

std::string wji_pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

WINJURNALIMPORT* g_importWindow = nullptr;
WINJURNALEXPORT* g_exportWindow = nullptr;

enum : int {
    IDJI_INFO = 100, IDJI_HELP, IDJI_BROWSER1, IDJI_BROWSER2, IDJI_BROWSER3, IDJI_PROSES, IDJI_TUTUP,
    IDJI_KET1, IDJI_KET2, IDJI_KET3, IDJI_OTHERMONTH
};

const QColor kJiNewColor(166, 255, 142), kJiOldColor(245, 255, 142), kJiRejectColor(245, 137, 142);

}  // namespace

// ---------------------------------------------------------------- rows

BASJURNALIMPORT::BASJURNALIMPORT()
    : BARRAYSERVER({{"RECORD", 'N', 15, 0},
                    {"RECJURNAL", 'N', 15, 0},
                    {"DIVISI_ID", 'N', 3, 0},
                    // Wider than a stored number: a file's number that is too long is
                    // shown whole in the rejected list.
                    {"NO", 'C', 40, 0},
                    {"TANGGAL", 'D', 8, 0},
                    {"DEBET3", 'N', 19, 4},
                    {"KREDIT3", 'N', 19, 4},
                    {"CATATAN", 'C', 1500, 0},
                    {"ALASAN", 'C', 80, 0}}) {}

void BASJURNALIMPORT::TAMBAHRECORD(const IMPORTROW& row) {
    APPEND();
    FIELDPUT(1, rt::Decimal(static_cast<int64_t>(row.record)));
    FIELDPUT(2, rt::Decimal(static_cast<int64_t>(row.recJurnal)));
    FIELDPUT(3, rt::Decimal::from_double(row.divisi));
    FIELDPUT(4, row.no);
    FIELDPUT(5, row.tanggal);
    FIELDPUT(6, row.debet3);
    FIELDPUT(7, row.kredit3);
    FIELDPUT(8, row.catatan);
    FIELDPUT(9, row.reason);
    COMMIT();
}

// ---------------------------------------------------------------- grids

BBROWSERJURNALIMPORT::BBROWSERJURNALIMPORT(WINDOW* owner, int id, const QRect& geometry, bool ticks)
    : _BBROWSER(owner, id, geometry), ticks_(ticks) {
    if (ticks_)
        QObject::connect(view(), &QAbstractItemView::doubleClicked, view(), [this](const QModelIndex&) {
            BROWSERCHECKCOLUMN();
        });
}

bool BBROWSERJURNALIMPORT::BROWSERGONEXTCELL() {
    SKIPTOCELL(BBROWSER::Cell::Next);
    return true;
}

void BBROWSERJURNALIMPORT::INITJURNAL(BASJURNALIMPORT* server, const QColor& captionColor, bool reasons) {
    const bool en = kv::english();
    USE(server);
    int pos = 1;
    NEWCOLUMNAUTONO(pos++, 40);
    if (ticks_)
        SETCHECKBOXES(true, pos++, QColor(0, 0, 0), QColor(255, 222, 106));
    else
        NEWCOLUMN("UTKCHECKBOX", " ", [](grid::GridServer&, uint32_t) { return grid::Value(std::string(" ")); }, 0x301,
                  30, pos++, 'C', false);
    if (LIST_DIVISI().size() > 1) {
        std::map<long long, std::string> names;
        for (const auto& [name, id] : LIST_DIVISI()) names[id] = name;
        grid::Column* c = NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 0x301, 80, pos++, {}, false);
        c->display = [names](grid::GridServer& s, uint32_t r) {
            const long long id = grid::num(s.RECVALUE(r, 3)).units() / rt::Decimal::kScale;
            const auto it = names.find(id);
            return it == names.end() ? std::string("###") : it->second;
        };
    }
    NEWCOLUMNFIELD("#NO", "NO", 0x301, reasons ? 100 : 70, pos++, {}, false);
    NEWCOLUMNFIELD(en ? "DATE" : "TANGGAL", "TANGGAL", 0x303, 85, pos++, {}, false);
    const std::string picture = MU_PICTUREEX(1, server->FIELDPICTURE("DEBET3"));
    for (int field : {6, 7}) {
        grid::Column* c = NEWCOLUMNFIELD(field == 6 ? (en ? "DEBIT" : "DEBET") : (en ? "CREDIT" : "KREDIT"),
                                         field == 6 ? "DEBET3" : "KREDIT3", 0x302, 90, pos++, {}, false);
        c->display = [field, picture](grid::GridServer& s, uint32_t r) {
            return grid::transform(grid::num(s.RECVALUE(r, field)), picture);
        };
    }
    if (reasons) NEWCOLUMNFIELD(en ? "REASON" : "ALASAN", "ALASAN", 0x301, 200, pos++, {}, false);
    NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 0x301, 350, pos++, {}, false);
    if (!ticks_) {
        // The rejected rows stand on the list's colour.
        grid::ColorCondition all;
        all.holds = [](grid::GridServer&, uint32_t) { return true; };
        all.foreground = QColor(0, 0, 0);
        all.background = captionColor;
        for (const auto& c : COLUMNLIST()) c->colors.push_back(all);
    }
    EDITABLE(false);
    if (ticks_)
        grid_key(*this, Qt::Key_Space, "BROWSERCHECKCOLUMN", [this] { BROWSERCHECKCOLUMN(); });
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        grid_key(*this, key, "BROWSERGONEXTCELL", [this] { SKIPTOCELL(BBROWSER::Cell::Next); });
    REFRESH();
}

// ---------------------------------------------------------------- review window

WINJURNALIMPORT::WINJURNALIMPORT(WINDOW* owner, std::vector<IMPORTJOURNAL> journals, const IMPORTSORTED& sorted,
                                 IMPORTCONTEXT ctx, bool modal)
    : _DIALOGWINDOW(owner, "WinJurnalImport", modal), journals_(std::move(journals)), sorted_(sorted),
      ctx_(std::move(ctx)) {
    g_importWindow = this;
}

WINJURNALIMPORT::~WINJURNALIMPORT() {
    if (g_importWindow == this) g_importWindow = nullptr;
    for (BBROWSERJURNALIMPORT* g : {ODCBBROWSER1, ODCBBROWSER2, ODCBBROWSER3})
        if (g) g->USE(nullptr);
}

void WINJURNALIMPORT::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Import Journal" : "Import Jurnal");
    SIZE(dlu(0, 0, 512, 345).size());
    OCCBUTTONHELP = new _PUSHBUTTONBITMAP(this, IDJI_HELP, dlu(2, 2, 54, 17), en ? "Help (F1)" : "Bantuan (F1)");
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    ODCINFO = new FIXEDTEXT(this, IDJI_INFO, dlu(58, 2, 451, 17),
                            en ? "I M P O R T   J O U R N A L" : "I M P O R T   J U R N A L");
    ODCOTHERMONTH = new FIXEDTEXT(this, IDJI_OTHERMONTH, dlu(2, 20, 507, 9), "");
    ODCKET1 = new FIXEDTEXT(this, IDJI_KET1, dlu(2, 30, 507, 9),
                            en ? "Below was journal that not exist, can be imported..."
                               : "Bawah ini adalah jurnal yang belum ada, yang bisa diimport...");
    ODCBBROWSER1 = new BBROWSERJURNALIMPORT(this, IDJI_BROWSER1, dlu(2, 39, 507, 105), true);
    ODCKET2 = new FIXEDTEXT(this, IDJI_KET2, dlu(2, 146, 507, 9),
                            en ? "Below was journal that already exist, if you want to overwrite it, select the journal..."
                               : "Bawah ini adalah jurnal yang sudah ada, jika ingin timpa datanya, maka pilih jurnalnya...");
    ODCBBROWSER2 = new BBROWSERJURNALIMPORT(this, IDJI_BROWSER2, dlu(2, 155, 507, 88), true);
    ODCKET3 = new FIXEDTEXT(this, IDJI_KET3, dlu(2, 245, 507, 9),
                            en ? "Below was journal that rejected, because not balance / no value / does not have its "
                                 "Currency / COA / Sub Ledger yet !"
                               : "Bawah ini adalah jurnal yang ditolak, karena tidak balance / tanpa nilai / belum ada "
                                 "Mata Uang / Perkiraan / Sub Ledger !");
    ODCBBROWSER3 = new BBROWSERJURNALIMPORT(this, IDJI_BROWSER3, dlu(2, 254, 507, 70), false);
    OCCBUTTONPROSES = new _PBPROCESS1(this, IDJI_PROSES, dlu(2, 326, 254, 17));
    OCCBUTTONPROSES->NAMESYM("BUTTONPROSES");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDJI_TUTUP, dlu(256, 326, 253, 17));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCKET1->BACKGROUND(BRUSH(COLOR(kJiNewColor.red(), kJiNewColor.green(), kJiNewColor.blue())));
    ODCKET2->BACKGROUND(BRUSH(COLOR(kJiOldColor.red(), kJiOldColor.green(), kJiOldColor.blue())));
    ODCKET3->BACKGROUND(BRUSH(COLOR(kJiRejectColor.red(), kJiRejectColor.green(), kJiRejectColor.blue())));
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
    ADDMETHOD("BUTTONHELP", [this] { SENDMESSAGE(wm::HELP); });
}

void WINJURNALIMPORT::POSTINIT() {
    OBIMPORTBARU = std::make_unique<BASJURNALIMPORT>();
    OBIMPORTTIMPA = std::make_unique<BASJURNALIMPORT>();
    OBIMPORTREJECT = std::make_unique<BASJURNALIMPORT>();
    auto fill = [](BASJURNALIMPORT& s, std::vector<IMPORTROW> rows) {
        // By date, then number.
        std::stable_sort(rows.begin(), rows.end(), [](const IMPORTROW& a, const IMPORTROW& b) {
            return a.tanggal != b.tanggal ? a.tanggal < b.tanggal : a.no < b.no;
        });
        s.SUSPENDNOTIFICATION();
        for (const IMPORTROW& r : rows) s.TAMBAHRECORD(r);
        s.GOTOP();
        s.RESETNOTIFICATION();
    };
    fill(*OBIMPORTBARU, sorted_.baru);
    fill(*OBIMPORTTIMPA, sorted_.timpa);
    fill(*OBIMPORTREJECT, sorted_.tolak);
    if (sorted_.otherMonth > 0)
        ODCOTHERMONTH->CAPTION(std::to_string(sorted_.otherMonth) +
                               wji_pick(" jurnal di luar bulan aktif tidak ditampilkan dan tidak diimport.",
                                        " journal(s) outside the active month are not listed and not imported."));
    INITJURNAL();
    _DIALOGWINDOW::POSTINIT();
}

void WINJURNALIMPORT::INITJURNAL() {
    ODCBBROWSER1->INITJURNAL(OBIMPORTBARU.get(), kJiNewColor, false);
    ODCBBROWSER1->CHECKALL();
    ODCBBROWSER2->INITJURNAL(OBIMPORTTIMPA.get(), kJiOldColor, false);
    ODCBBROWSER2->UNCHECKALL();
    ODCBBROWSER3->INITJURNAL(OBIMPORTREJECT.get(), kJiRejectColor, true);
    ODCBBROWSER1->SETFOCUS();
}

void WINJURNALIMPORT::BUTTONPROSES() {
    if (ODCBBROWSER1->CHECKBOXESSELECTEDCOUNT() == 0 && ODCBBROWSER2->CHECKBOXESSELECTEDCOUNT() == 0) {
        BOXERROR(this, wji_pick("Silahkan pilih perkiraannya dulu !", "Please make a choice first !"));
        ODCBBROWSER1->SETFOCUS();
        return;
    }
    if (!BOXASK(this, wji_pick("Yakin?", "Sure?"),
                wji_pick("Apakah anda yakin untuk import data ini ?", "Are you sure want to import this data ?")))
        return;
    WaitPointer wait;
    if (BUTTONPROSESEX()) ENDDIALOG(1);
}

const IMPORTJOURNAL* WINJURNALIMPORT::journal_of(uint32_t record) const {
    for (const IMPORTJOURNAL& j : journals_)
        if (j.record == record) return &j;
    return nullptr;
}

IMPORTWRITERESULT WINJURNALIMPORT::IMPORTDATA(const IMPORTROW& row, bool newJournal) {
    const IMPORTJOURNAL* j = journal_of(row.record);
    if (!j) return IMPORTWRITERESULT::REFUSED;
    journal::TableCurrencyFacts currencies;
    return IMPORTWRITE(this, *j, newJournal ? 0 : row.recJurnal, ctx_, currencies, replaced_);
}

bool WINJURNALIMPORT::BUTTONPROSESEX() {
    written = passedOver = failed = 0;
    auto progress = PROGRESSWINDOW(this);
    progress->SHOW();
    bool go = true;
    auto run = [&](BBROWSERJURNALIMPORT& grid, BASJURNALIMPORT& server, const std::vector<IMPORTROW>& rows,
                   bool newJournals, const char* mark) {
        const std::vector<uint32_t> ticked = grid.CHECKBOXESSELECTEDRECORD();
        const size_t n = ticked.size();
        for (size_t i = 0; i < n && go; ++i) {
            if (progress->CANCELLED()) {
                go = false;
                break;
            }
            progress->INFO1(std::string(mark) + "  #" + std::to_string(i + 1) + " / " + std::to_string(n));
            progress->POSITION(static_cast<int>((i + 1) * 100 / n));
            const uint32_t recno = ticked[i];
            const uint32_t record = static_cast<uint32_t>(server.num_at(recno, 1).units() / rt::Decimal::kScale);
            const auto it = std::find_if(rows.begin(), rows.end(), [&](const IMPORTROW& r) { return r.record == record; });
            if (it == rows.end()) continue;
            switch (IMPORTDATA(*it, newJournals)) {
            case IMPORTWRITERESULT::WRITTEN: ++written; break;
            case IMPORTWRITERESULT::EXISTS:
            case IMPORTWRITERESULT::CHANGED:
            case IMPORTWRITERESULT::REPLACED:
            case IMPORTWRITERESULT::DELETEDMEANWHILE: ++passedOver; break;
            default: ++failed; break;
            }
        }
    };
    run(*ODCBBROWSER1, *OBIMPORTBARU, sorted_.baru, true, "*1");
    run(*ODCBBROWSER2, *OBIMPORTTIMPA, sorted_.timpa, false, "*2");
    progress->CLOSE();
    return go;
}

// ---------------------------------------------------------------- export dialog

WINJURNALEXPORT::WINJURNALEXPORT(WINDOW* owner, bool modal) : _DIALOGWINDOW(owner, "WinJurnalExport", modal) {
    g_exportWindow = this;
}

WINJURNALEXPORT::~WINJURNALEXPORT() {
    if (g_exportWindow == this) g_exportWindow = nullptr;
}

void WINJURNALEXPORT::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Journal Export Data" : "Jurnal Export Data");
    SIZE(dlu(0, 0, 197, 59).size());
    new GROUPBOX(this, 100, dlu(4, 2, 189, 30), "");
    new FIXEDTEXT(this, 101, dlu(10, 14, 36, 10), en ? "Date :" : "Tanggal :");
    ODCTANGGAL1 = new _SLETANGGALSEARCH(this, 103, dlu(48, 12, 64, 12));
    new FIXEDTEXT(this, 102, dlu(114, 14, 8, 10), "-");
    ODCTANGGAL2 = new _SLETANGGAL(this, 104, dlu(124, 12, 64, 12));
    OCCBUTTONOK = new _PBOK1(this, 105, dlu(4, 38, 94, 16));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 106, dlu(99, 38, 94, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
}

void WINJURNALEXPORT::POSTINIT() {
    ODCTANGGAL1->SLETANGGAL2(ODCTANGGAL2);
    ODCTANGGAL1->VALUE(AKTIFBOM());
    ODCTANGGAL2->VALUE(AKTIFEOM());
    _DIALOGWINDOW::POSTINIT();
}

void WINJURNALEXPORT::BUTTONOK() {
    DTANGGAL1 = ODCTANGGAL1->VALUE().date();
    DTANGGAL2 = ODCTANGGAL2->VALUE().date();
    ENDDIALOG(1);
}

WINJURNALIMPORT* journal_import_window() { return g_importWindow; }
WINJURNALEXPORT* journal_export_window() { return g_exportWindow; }

// ---------------------------------------------------------------- commands

namespace {

std::string wji_folder_pick(WINDOW& owner, const std::string& caption, const std::string& start) {
    kv::FilePickRequest r;
    r.kind = kv::FilePickKind::Folder;
    r.owner = &owner;
    r.caption = caption;
    r.folder = start;
    const auto chosen = kv::pick_files(r);
    return chosen.empty() ? std::string() : chosen.front();
}

// Shows the review window over the list; TRUE when journals were written.
bool wji_review(WINJURNALENTRI& list, std::vector<IMPORTJOURNAL> journals) {
    IMPORTCONTEXT ctx = IMPORTCONTEXT::CURRENT();
    ctx.headerAlias = list.ALIASJURNAL();
    ctx.linesAlias = list.ALIASJURNEX();
    const IMPORTMASTERS masters = IMPORTMASTERS::LOAD();
    const IMPORTSORTED sorted = IMPORTSORT(journals, masters, ctx);
    auto w = make_window<WINJURNALIMPORT>(&list, std::move(journals), sorted, ctx);
    w->SHOW();
    return w->RESULT() == 1;
}

// The safety backup before an import, and the box that names it. FALSE: no import.
bool wji_backup(WINJURNALENTRI& list) {
    const std::string zip = DATASETSAFETYBACKUP(&list, "JN");
    if (zip.empty()) return false;
    BOXINFO(&list, "Info",
            wji_pick("Sistem telah backup data anda ke \r\n", "System have backup your current data to \r\n") + zip +
                "\r\n" +
                wji_pick("Jika import anda salah, anda bisa restore file backup ini !",
                         "If something not in your wish of import, you can restore this backup file !"));
    return true;
}

}  // namespace

void JOURNALEXPORTCOMMAND(WINJURNALENTRI& list) {
    if (!USERHASRIGHT(&list, 6, true)) return;
    const std::string staging = JOURNALEXCHANGEFOLDER("EXPGL");
    if (staging.empty()) {
        BOXERROR(&list, ownfile::refused(errno)
                            ? ownfile::not_plain_folder_text(kv::user_data_folder() + "/EXPGL", kv::english())
                            : wji_pick("Folder export tidak bisa dibuat !", "The export folder cannot be made !"));
        return;
    }
    const std::string remembered = REGISTRYGETSTRING(list, "ExportData", "");
    const std::string folder = wji_folder_pick(list, wji_pick("Pilih Lokasi File Export: ", "File Export Location: "),
                                               remembered.empty() ? std::string() : native_path(remembered));
    if (folder.empty()) return;
    auto dialog = make_window<WINJURNALEXPORT>(&list);
    dialog->SHOW();
    if (dialog->RESULT() != 1) return;
    const Date from = dialog->DTANGGAL1, to = dialog->DTANGGAL2;
    dialog.reset();
    WaitPointer wait;
    auto progress = PROGRESSWINDOW(&list);
    progress->INFO1("Export Data...");
    progress->SHOW();
    const JOURNALEXPORTRESULT r =
        JOURNALEXPORTWRITE(list.ALIASJURNAL(), list.ALIASJURNEX(), from, to, staging, [&](double id) {
            progress->INFO2("#ID: " + rt::Decimal::from_double(id).text(0));
            return !progress->CANCELLED();
        });
    progress->CLOSE();
    if (r.cancelled) return;
    if (!r.ok) {
        BOXERROR(&list, r.message);
        return;
    }
    REGISTRYWRITESTRING(list, "ExportData", windows_path(folder));
    std::string message;
    if (!JOURNALEXPORTCOPY(r.archive, folder, message)) {
        BOXERROR(&list, message);
        return;
    }
    const std::string target = windows_path(folder);
    const std::string shown = target + (target.empty() || target.back() == '\\' ? "" : "\\") + JOURNALARCHIVENAME;
    BOXINFO(&list, wji_pick("Berhasil...", "Successfully..."),
            wji_pick("Data berhasil diexport\r\n", "Data successfully be exported to \r\n") + shown);
}

void JOURNALIMPORTCOMMAND(WINJURNALENTRI& list) {
    if (!USERHASRIGHT(&list, 7, true)) return;
    if (JOURNALISPROTECTED(&list)) return;
    if (!wji_backup(list)) return;
    const std::string remembered = REGISTRYGETSTRING(list, "ImportData", "");
    const std::string folder = wji_folder_pick(list, wji_pick("Pilih Lokasi File Import: ", "File Import Location: "),
                                               remembered.empty() ? std::string() : native_path(remembered));
    if (folder.empty()) return;
    const std::string archive = (std::filesystem::path(folder) / JOURNALARCHIVENAME).string();
    const std::string found = kv::find_entry_nocase(folder, JOURNALARCHIVENAME);
    if (found.empty()) {
        BOXERROR(&list, wji_pick("File Export tidak ada: ", "Missing File Export: ") + std::string("\r\n") +
                            windows_path(archive));
        return;
    }
    REGISTRYWRITESTRING(list, "ImportData", windows_path(folder));
    std::vector<std::string> missing;
    const std::string unpacked = ZIPUNCOMPRESSSELECTED(
        &list, windows_path((std::filesystem::path(folder) / found).string()), JOURNALARCHIVEENTRIES(), &missing);
    if (unpacked.empty()) return;
    JOURNALARCHIVE content;
    std::string message;
    const bool read = JOURNALARCHIVEREAD(native_path(unpacked), content, message);
    ZIPREMOVEFOLDER(unpacked);
    if (!read) {
        BOXERROR(&list, message);
        return;
    }
    const DBKONTRO* k = dbkontro_current();
    const std::string version = JOURNALARCHIVEVERSIONCHECK(content.versi, k ? k->DWVERSI : 0);
    if (!version.empty()) {
        BOXERROR(&list, version);
        return;
    }
    if (wji_review(list, std::move(content.journals))) list.BUTTONCARI();
}

void JOURNALIMPORTCSVCOMMAND(WINJURNALENTRI& list) {
    if (!USERHASRIGHT(&list, 7, true)) return;
    if (JOURNALISPROTECTED(&list)) return;
    kv::FilePickRequest r;
    r.kind = kv::FilePickKind::Open;
    r.owner = &list;
    r.filters = {{"CSV", "*.csv"}};
    const auto chosen = kv::pick_files(r);
    if (chosen.empty() || !std::filesystem::exists(chosen.front())) return;
    if (!wji_backup(list)) return;
    std::string text, message;
    if (!JOURNALCSVLOAD(chosen.front(), text, message)) {
        BOXERROR(&list, message);
        return;
    }
    WaitPointer wait;
    auto progress = PROGRESSWINDOW(&list);
    progress->INFO1("Import Data...");
    progress->SHOW();
    const DBKONTRO* k = dbkontro_current();
    IMPORTCONTEXT ctx = IMPORTCONTEXT::CURRENT();
    ctx.headerAlias = list.ALIASJURNAL();
    ctx.linesAlias = list.ALIASJURNEX();
    JOURNALCSVRESULT csv = JOURNALCSVREAD(text, IMPORTMASTERS::LOAD(), ctx, k && k->LINPUTCATATAN2, [&](int line) {
        if (line % 200 == 0) progress->INFO2(std::to_string(line));
        return !progress->CANCELLED();
    });
    progress->CLOSE();
    if (csv.cancelled) return;
    if (!csv.errors.empty()) {
        VOCLIPBOARDCOPY(csv.errors);
        BOXERROR(&list, csv.errors);
        return;
    }
    if (wji_review(list, std::move(csv.journals))) list.BUTTONCARI();
}
