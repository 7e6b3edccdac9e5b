/*
 * Prints, previews and opens for design report templates whose tables lie in a given data folder.
 * RP3RUNTIME holds one loaded template: its table paths are moved to that folder first, and
 * report() then builds the printable copy from them. RP3CETAK settles the destination and drives
 * that sequence; RP3SETUP walks the same tables to write a data dictionary and starts the
 * designer. Every walk follows a section's master table, its links and their links, and ends at
 * the first section without a master. WINPRINTSETUP lets the user choose copies and destination.
 */
#include "reports/rp3.h"

#include <fstream>

#include <QProcess>
#include <QStringList>

#include "platform/runtime/cp1252.h"

#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "platform/gui/statics.h"
#include "reports/crpexi.h"
#include "reports/wincrpeset.h"
#include "util/callstack.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

// Only a backslash separates: "C:\OLD\KONTRO.DBF" gives "KONTRO.DBF", a path without one comes
// back whole, and one ending in a backslash gives an empty name.
std::string rp3_file_name(const std::string& path) {
    const size_t k = path.find_last_of('\\');
    return k == std::string::npos ? path : path.substr(k + 1);
}

// Only a to z change, so accented cp1252 letters stay as they are and the result does not depend
// on the locale.
std::string rp3_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// An empty folder stays empty; adding the backslash there would turn a bare file name into one at
// the drive's root.
std::string rp3_full(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// A links list split from the front at ", "; names are used as they come.
std::vector<std::string> rp3_split(std::string list) {
    // "A, B" gives "A" and "B", while "A,B" stays one name because the blank is part of the
    // separator. An empty list gives no names, which ends the walks below.
    std::vector<std::string> out;
    while (!list.empty()) {
        const size_t k = list.find(", ");
        if (k == std::string::npos) {
            out.push_back(list);
            list.clear();
        } else {
            out.push_back(list.substr(0, k));
            list = list.substr(k + 2);
        }
    }
    return out;
}

int rp3_language() { return LANGUAGEGET() == 2 ? 2 : 1; }

// The one replaceable starter, shared by rp3_start and set_rp3_starter. While it is empty,
// programs start through QProcess.
Rp3Starter& rp3_starter() {
    static Rp3Starter s;
    return s;
}

bool rp3_start(const std::string& program, const std::vector<std::string>& args) {
    if (rp3_starter()) return rp3_starter()(program, args);
    QStringList list;
    // The program's strings are cp1252, whereas QString::fromStdString expects UTF-8; without the
    // conversion accented letters in file names would arrive garbled.
    for (const std::string& a : args) list << QString::fromStdString(cp1252::to_utf8(a));
    // True means only that the process was started; nobody waits for it to end.
    return QProcess::startDetached(QString::fromStdString(program), list);
}

}  // namespace

// ---------------------------------------------------------------- the runtime

bool RP3RUNTIME::CreateEmbedding(const std::string& progId) {
    // No outside object is created: the call is noted and always succeeds.
    note("CreateEmbedding(" + progId + ")");
    return true;
}

void RP3RUNTIME::LoadReport(const std::string& path) {
    note("LoadReport(" + path + ")");
    // The old template goes first, so a failed load leaves nothing loaded instead of the previous
    // report. Only a PrintError is swallowed; other exceptions reach the caller.
    report_.reset();
    path_ = path;
    try {
        report_ = std::make_unique<print::TemplateDef>(print::read_template(native_path(path)));
    } catch (const print::PrintError&) {
        // not loadable: IsValid stays false
    }
}

std::string RP3RUNTIME::GetSectionStringAttribute(int section, int attribute) {
    note("GetSectionStringAttribute(" + std::to_string(section) + "," + std::to_string(attribute) + ")");
    // With nothing loaded the answer is empty, which the walks take as "no master", so they end at
    // once.
    return report_ ? report_->section_string_attribute(section, attribute) : std::string();
}

std::string RP3RUNTIME::GetTableStringAttribute(int section, const std::string& table, int attribute) {
    note("GetTableStringAttribute(" + std::to_string(section) + "," + table + "," + std::to_string(attribute) + ")");
    return report_ ? report_->table_string_attribute(section, table, attribute) : std::string();
}

void RP3RUNTIME::SetTableStringAttribute(int section, const std::string& table, int attribute,
                                         const std::string& value) {
    note("SetTableStringAttribute(" + std::to_string(section) + "," + table + "," + std::to_string(attribute) + "," +
         value + ")");
    // Changes the loaded template only; report() picks the new value up when it is called
    // afterwards.
    if (report_) report_->set_table_string_attribute(section, table, attribute, value);
}

void RP3RUNTIME::PrintCaption(const std::string& text) {
    note("PrintCaption(" + text + ")");
    // Kept until print time, where it replaces the template's own title in report() and in the
    // viewer. Loading another template does not clear it.
    caption_ = text;
}

void RP3RUNTIME::PrintMessage(const std::string& text) { note("PrintMessage(" + text + ")"); }

void RP3RUNTIME::SetReportStringAttribute(int attribute, const std::string& text) {
    // Noted only; neither the template nor the copy made by report() changes.
    note("SetReportStringAttribute(" + std::to_string(attribute) + "," + text + ")");
}

void RP3RUNTIME::SetLanguageDLL(const std::string& path) { note("SetLanguageDLL(" + path + ")"); }

void RP3RUNTIME::SetReportIntAttribute(int attribute, int value) {
    note("SetReportIntAttribute(" + std::to_string(attribute) + "," + std::to_string(value) + ")");
    // The only attribute acted on here: the copies PrintReport uses, raised to 1 when zero or
    // negative.
    if (attribute == 11002) copies_ = std::max(value, 1);
}

std::shared_ptr<print::Report> RP3RUNTIME::report() const {
    if (!report_) return nullptr;
    // Works on a copy, so the loaded template keeps its table list. All lookups below go to
    // report_, since the copy's list is emptied and rebuilt.
    print::TemplateDef def = *report_;
    def.tables.clear();
    // the tables the walk visits, each once, at their data paths
    auto add = [&](int section, const std::string& name) {
        // A table reached twice keeps the path of the section that named it first.
        for (const print::TemplateTable& d : def.tables)
            if (d.name == name) return;
        print::TemplateTable tt;
        tt.name = name;
        tt.location = report_->table_string_attribute(section, name, print::kAttrTableDataPath);
        // The path comes from the walk, but columns and joins exist only in the template's own
        // entry; a name without such an entry gets a path alone.
        if (const print::TemplateTable* own = report_->table(name)) {
            tt.columns = own->columns;
            tt.joins = own->joins;
        }
        def.tables.push_back(std::move(tt));
    };
    // Depth first: master A with links "B, C", where B links to "D", gives A, B, D, C. Links of D
    // are not followed, and tables outside the walk are left out of the copy.
    for (int s = 1; s <= 10; ++s) {
        const std::string master = report_->section_string_attribute(s, print::kAttrSectionMaster);
        if (master.empty()) break;
        add(s, master);
        for (const std::string& one : rp3_split(report_->table_string_attribute(s, master, print::kAttrTableLinks))) {
            add(s, one);
            for (const std::string& two : rp3_split(report_->table_string_attribute(s, one, print::kAttrTableLinks)))
                add(s, two);
        }
    }
    if (!caption_.empty()) def.text(print::SummaryText::ReportTitle) = caption_;
    // Moves the copy away, so every change to def, including those made through add, has to come
    // before this line.
    auto r = std::make_shared<print::Report>(std::move(def), native_path(path_));
    // Table locations stay in the data set's own path form; the report gets this hook to turn them
    // into paths of the running platform.
    r->native_path = [](const std::string& p) { return native_path(p); };
    return r;
}

void RP3RUNTIME::PrintReport() {
    note("PrintReport()");
    if (!report_) return;
    // Prints with the copies set earlier through attribute 11002, and drops the print result;
    // RP3CETAK calls crpe_print_out itself because it needs that result.
    crpe_print_out(owner_, *report(), copies_, kv::english());
}

void RP3RUNTIME::PreviewReport() {
    note("PreviewReport()");
    if (!report_) return;
    // The viewer receives its own shared report, so Close may drop the template while the preview
    // is still open.
    crpe_open_viewer(owner_, report(), caption_.empty() ? report_->title() : caption_, false, true, false);
}

void RP3RUNTIME::Close() {
    note("Close()");
    report_.reset();
}

void RP3RUNTIME::SETFILELOCATION(const std::string& folder) {
    const std::string f = rp3_full(folder);
    // Keeps the file name and swaps the folder: with "D:\DATA", "C:\OLD\KONTRO.DBF" becomes
    // "D:\DATA\KONTRO.DBF". A table reached twice ends up with the same path, so repeats do no
    // harm.
    auto rebase = [&](int s, const std::string& table) {
        const std::string data = GetTableStringAttribute(s, table, print::kAttrTableDataPath);
        SetTableStringAttribute(s, table, print::kAttrTableDataPath, f + rp3_file_name(data));
        const std::string index = GetTableStringAttribute(s, table, print::kAttrTableIndexPath);
        // An empty index path means there is none; rebasing it would leave the bare folder as an
        // index file.
        if (!index.empty()) SetTableStringAttribute(s, table, print::kAttrTableIndexPath, f + rp3_file_name(index));
    };
    for (int s = 1; s <= 10; ++s) {
        const std::string master = GetSectionStringAttribute(s, print::kAttrSectionMaster);
        if (master.empty()) break;
        const std::string links = GetTableStringAttribute(s, master, print::kAttrTableLinks);
        rebase(s, master);
        for (const std::string& one : rp3_split(links)) {
            rebase(s, one);
            const std::string links2 = GetTableStringAttribute(s, one, print::kAttrTableLinks);
            for (const std::string& two : rp3_split(links2)) rebase(s, two);
        }
    }
}

// ---------------------------------------------------------------- designer start

bool rp3_start_program(const std::string& program, const std::vector<std::string>& args) {
    return rp3_start(program, args);
}

// Hands back the previous starter so the caller can restore it. Passing an empty one brings
// QProcess back.
Rp3Starter set_rp3_starter(Rp3Starter starter) {
    Rp3Starter old = std::move(rp3_starter());
    rp3_starter() = std::move(starter);
    return old;
}

std::string rp3_designer_command() { return KVREGGETSTRING("Setting", "ReportDesigner"); }

std::vector<std::string> rp3_designer_arguments(int language, const std::string& dictionary, const std::string& form) {
    return {kRp3Marker, std::to_string(language), dictionary, form};
}

// The same four fields as rp3_designer_arguments, run together with nothing put between them:
// language 2, "A.DIC" and "F.RP3" end in "2A.DICF.RP3".
std::string rp3_designer_command_line(int language, const std::string& dictionary, const std::string& form) {
    return std::string(kRp3Marker) + std::to_string(language) + dictionary + form;
}

// "/L" and "/T" introduce the folder and the title, as in "1F.RP3/LD:\DATA\/TNeraca" after the
// marker. The folder is taken as given, with no backslash added.
std::string rp3_preview_command_line(int language, const std::string& form, const std::string& dataFolder,
                                     const std::string& title) {
    return std::string(kRp3Marker) + std::to_string(language) + form + "/L" + dataFolder + "/T" + title;
}

// False means the folder or the dictionary file could not be made. A missing or failing designer
// is reported to the user but still returns true, because the dictionary has been written.
bool RP3SETUP(WINDOW* owner, const std::string& dictionary, const std::string& form, const std::string& dataFolder) {
    const std::string dicFolder = WorkDir() + "DIC";
    if (!DIRMAKE_NOEXIST(owner, dicFolder, false)) return false;
    const std::string folder = rp3_full(dataFolder);
    const std::string dicFile = dicFolder + "\\" + dictionary;
    if (VOFILE(dicFile)) VOFERASE(owner, dicFile);
    const bool en = kv::english();

    std::string text = ";Created by: " + APPLICATIONNAMEGET() + "\r\n\r\n[TABLES]\r\n";
    RP3RUNTIME rt(owner);
    rt.CreateEmbedding("ReportPro.Runtime");
    rt.LoadReport(form);
    // A form that cannot be loaded does not stop the setup: the dictionary is then written with an
    // empty [TABLES] part.
    if (rt.IsValid()) {
        int n = 0;
        // Numbers run on across sections, as in "RDD1=KONTRO,, D:\DATA\KONTRO.DBF, DBFCDX". Unlike
        // report(), a table met twice gets two lines.
        auto line = [&](int s, const std::string& table) {
            const std::string data = rt.GetTableStringAttribute(s, table, print::kAttrTableDataPath);
            text += "RDD" + std::to_string(++n) + "=" + table + ",, " + folder + rp3_file_name(data) + ", DBFCDX\r\n";
        };
        for (int s = 1; s <= 10; ++s) {
            const std::string master = rt.GetSectionStringAttribute(s, print::kAttrSectionMaster);
            if (master.empty()) break;
            const std::string links = rt.GetTableStringAttribute(s, master, print::kAttrTableLinks);
            line(s, master);
            for (const std::string& one : rp3_split(links)) {
                line(s, one);
                const std::string links2 = rt.GetTableStringAttribute(s, one, print::kAttrTableLinks);
                for (const std::string& two : rp3_split(links2)) line(s, two);
            }
        }
    }
    rt.Close();
    text += "\r\n\r\n";
    {
        // Binary mode, because the text already carries its own line ends and text mode on Windows
        // would add a second carriage return.
        std::ofstream out(native_path(dicFile), std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // Closed before the test so that an error in the final flush also counts as a failure.
        out.close();
        if (!out) {
            BOXERROR(owner, (en ? "Failed creating file : " : "Gagal membuat file : ") + dictionary);
            return false;
        }
    }
    const std::string designer = rp3_designer_command();
    if (designer.empty()) {
        BOXINFO(owner, APPLICATIONNAMEGET(),
                en ? "No report designer is installed. The data dictionary was written to:\r\n" + dicFile
                   : "Tidak ada perancang laporan yang terpasang. Kamus data sudah ditulis ke:\r\n" + dicFile);
    } else if (!rp3_start(designer, rp3_designer_arguments(rp3_language(), dictionary, form))) {
        BOXERROR(owner, (en ? "The report designer could not be started: " : "Perancang laporan tidak dapat dijalankan: ") +
                            designer);
    }
    return true;
}

// ---------------------------------------------------------------- print and preview

uint16_t RP3CETAK(WINDOW* owner, const std::string& form, const std::string& title, const std::string& dataFolder,
                  uint16_t code, const std::string& settingsFile, bool inProcess, bool readSettings) {
    (void)inProcess;  // no companion program here: a preview always opens the program's viewer
    if (!VOFILE(form)) {
        BOXERROR(owner, "Missing file : " + form + " !");
        return printto::NOTHING;
    }
    if (!settingsFile.empty() && !VOFILE(settingsFile)) {
        BOXERROR(owner, "Missing file : " + settingsFile + " !");
        return printto::NOTHING;
    }
    // Settings belong to the file name without its folder: "C:\RPT\Neraca.rp3" reads
    // "RP3\NERACA.RP3". A settings file, when given, takes the form's place, so forms can share
    // one set.
    const std::string key = "RP3\\" + rp3_upper(rp3_file_name(settingsFile.empty() ? form : settingsFile));
    const bool en = kv::english();
    if (readSettings) code = KVREGGETWORDEX(key, "PrintTo", code);
    // Relies on the asking codes being the lowest printto values, with ASK_CANCEL the last of
    // them.
    const bool ask = code <= printto::ASK_CANCEL;
    int answer = 0;
    if (ask) {
        // The code only picks the preselected button: 2 (No, print) for ASK_PRINTER, 3 (Cancel)
        // for ASK_CANCEL, otherwise 1 (Yes, preview).
        const uint16_t def = code == printto::ASK_PRINTER ? 2 : code == printto::ASK_CANCEL ? 3 : 1;
        answer = BOXASKEX(owner, "Preview?",
                          en ? "Do you want to preview the report ?"
                             : "Apakah anda ingin menampilkan laporan tersebut di layar monitor ?",
                          3, def);
        // Leaves before the busy pointer is set and the template is loaded, so there is nothing to
        // undo.
        if (answer != boxreply::YES && answer != boxreply::NO) return printto::CANCELLED;
    }
    const bool printer = code == printto::PRINTER || (ask && answer == boxreply::NO);
    if (owner) owner->POINTER(POINTER::BUSY);
    const std::string folder = rp3_full(dataFolder);
    uint16_t result = printto::NOTHING;
    RP3RUNTIME rt(owner);
    rt.CreateEmbedding("ReportPro.Runtime");
    rt.LoadReport(form);
    if (rt.IsValid()) {
        rt.PrintCaption(title);
        rt.PrintMessage(en ? "In Progress..." : "Sedang proses...");
        rt.SetReportStringAttribute(11016, "Y");
        if (rp3_language() == 1) rt.SetLanguageDLL(WorkDir() + "RPIND309.DLL");
        // Has to come before report() or PreviewReport, which copy the table paths as they stand
        // at that moment.
        rt.SETFILELOCATION(folder);
        // Tested ahead of the printer; a code that is neither PDF nor printer falls through to the
        // preview.
        if (code == printto::PDF_FILE) {
            result = crpe_print_to_pdf_file(owner, *rt.report(), en);
        } else if (printer) {
            uint16_t copies = KVREGGETWORDEX(key, "NumberCopies", 1);
            // A stored 0, which the setup dialog allows, prints one copy.
            if (copies < 1) copies = 1;
            rt.SetReportIntAttribute(11002, copies);
            result = crpe_print_out(owner, *rt.report(), copies, en);
        } else {
            rt.PreviewReport();
            result = printto::PREVIEWED;
        }
    } else {
        BOXERROR(owner, form + "\r\n" +
                            (printer ? "System failed sending document to printer, Please Try Again !"
                                     : "System failed opening document for preview, Please Try Again !") +
                            CALLSTACK(1));
    }
    rt.Close();
    if (owner) owner->POINTER(POINTER::ARROW);
    return result;
}

// ---------------------------------------------------------------- WINPRINTSETUP

WINPRINTSETUP::WINPRINTSETUP(WINDOW* owner, uint16_t copies, uint16_t code)
    : _DIALOGWINDOW(owner, "WinPrintSetup", true), WNUMBERCOPIES(copies), WPRINTTO(code) {}

void WINPRINTSETUP::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 176, 83).size());
    ODCGROUPBOX2 = new GROUPBOX(this, 100, dlu(5, 2, 165, 32));
    ODCGROUPBOX2->NAMESYM("GROUPBOX2");
    ODCGROUPBOX3 = new GROUPBOX(this, 101, dlu(5, 32, 165, 32));
    ODCGROUPBOX3->NAMESYM("GROUPBOX3");
    const bool en = kv::english();
    new FIXEDTEXT(this, 102, dlu(12, 15, 57, 12), en ? "Number Copies :" : "Jumlah Copy :");
    new FIXEDTEXT(this, 103, dlu(8, 45, 44, 12), en ? "Print To :" : "Cetak Ke :");
    ODCNUMBERCOPIES = new _SINGLELINEEDIT(this, 104, dlu(69, 15, 53, 12), ws::ES_RIGHT);
    ODCNUMBERCOPIES->PICTURE(en ? "999 copies" : "999 rangkap");
    ODCNUMBERCOPIES->NAMESYM("NUMBERCOPIES");
    ODCPRINTTO = new _COMBOBOX(this, 105, dlu(53, 45, 110, 12), "PRINTTO");
    OCCBUTTONOK = new _PBOK1(this, 106, dlu(5, 64, 82, 18));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONOK->CAPTION({});
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 107, dlu(88, 64, 82, 18));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OCCBUTTONTUTUP->CAPTION({});  // the preset's caption in the session's language
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    CAPTION(en ? "Report Set" : "Pengaturan Laporan");
    NAMESYM("WINPRINTSETUP");
}

void WINPRINTSETUP::POSTINIT() {
    ListRows rows;
    for (const auto& [text, value] : WINCRPESET::PRINTTOROWS(kv::english())) rows.push_back({text, Value(int(value)), 0});
    // The rows must be in the list before a value is set, otherwise there is no entry for WPRINTTO
    // to select.
    ODCPRINTTO->FILLUSING(rows);
    _DIALOGWINDOW::POSTINIT();
    ODCNUMBERCOPIES->VALUE(sle::SleValue(int(WNUMBERCOPIES)));
    ODCPRINTTO->VALUE(Value(int(WPRINTTO)));
}

void WINPRINTSETUP::BUTTONOK() {
    // Whole copies only: the division drops any fraction, so 2.5 becomes 2.
    const int64_t copies = ODCNUMBERCOPIES->VALUE().number().units() / rt::Decimal::kScale;
    // Limited before the cast, as 70000 would otherwise wrap to 4464 in 16 bits; 999 is also the
    // most the three-digit picture shows.
    WNUMBERCOPIES = uint16_t(std::clamp<int64_t>(copies, 0, 999));
    const Value code = ODCPRINTTO->VALUE();
    // With no numeric choice in the list, the destination passed to the constructor stays.
    if (code.is_number()) WPRINTTO = uint16_t(code.number());
    ENDDIALOG(1);
}
