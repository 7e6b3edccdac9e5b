#pragma once

// ".rp3" forms: RP3RUNTIME, the form runtime of our print layer (a form is one
// of our report definitions with sections 1 to 10, each with a master table and
// the tables linked to it); SETFILELOCATION, which points the form's tables at
// one folder; RP3SETUP, which writes the form's data dictionary and starts a
// configured report designer (none exists here: the user is told so);
// RP3CETAK, which prints or previews a form by its stored settings; and the
// dialog WINPRINTSETUP for copies and Print To code.
//
// No companion program is started for a preview: the form is previewed in the
// program's own viewer. A configured designer gets its marker, language digit,
// dictionary and form as separate arguments, never one joined text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/window/dialogwindow.h"
#include "platform/print/report_engine.h"

class _SINGLELINEEDIT;
class _COMBOBOX;
class _PBOK1;
class _PBCLOSE1;

// The ten capital letters the form companions take first.
inline constexpr const char* kRp3Marker = "KAVRELFORM";

class RP3RUNTIME : public OBJECT {
public:
    explicit RP3RUNTIME(WINDOW* owner) : owner_(owner) {}

    // Control operations. Every call is noted in CALLS ("Name(args)"), so the
    // order of the calls can be followed.
    bool CreateEmbedding(const std::string& progId);
    // Loads the form at a system path; IsValid tells whether it loaded.
    void LoadReport(const std::string& path);
    bool IsValid() const { return report_ != nullptr; }
    std::string GetSectionStringAttribute(int section, int attribute);
    std::string GetTableStringAttribute(int section, const std::string& table, int attribute);
    void SetTableStringAttribute(int section, const std::string& table, int attribute, const std::string& value);
    void PrintCaption(const std::string& text);
    void PrintMessage(const std::string& text);
    void SetReportStringAttribute(int attribute, const std::string& text);
    void SetLanguageDLL(const std::string& path);
    void SetReportIntAttribute(int attribute, int value);
    // Prints the form's tables (copies from attribute 11002); throws print::PrintError.
    void PrintReport();
    // Opens the program's viewer on the form.
    void PreviewReport();
    void Close();

    // Points every table of the loaded form at the files of that name in a folder.
    void SETFILELOCATION(const std::string& folder);

    // The form as a report of the print layer: its visited tables at their data paths.
    std::shared_ptr<print::Report> report() const;
    std::vector<std::string> CALLS;

private:
    void note(const std::string& call) { CALLS.push_back(call); }
    WINDOW* owner_;
    std::string path_;
    std::unique_ptr<print::TemplateDef> report_;
    std::string caption_;
    int copies_ = 1;
    bool english_ = false;
};

// Writes the form's data dictionary into "DIC\" under the program folder and
// starts the configured report designer, or says that none is installed.
bool RP3SETUP(WINDOW* owner, const std::string& dictionary, const std::string& form, const std::string& dataFolder);

// The designer command of the settings ("Setting", "ReportDesigner"); empty: none.
std::string rp3_designer_command();
// The arguments a designer is started with: marker, language digit, dictionary, form.
std::vector<std::string> rp3_designer_arguments(int language, const std::string& dictionary, const std::string& form);
// The joined command-line texts the form companions were given (kept exact for
// whoever still needs them; never parsed back here).
std::string rp3_designer_command_line(int language, const std::string& dictionary, const std::string& form);
std::string rp3_preview_command_line(int language, const std::string& form, const std::string& dataFolder,
                                     const std::string& title);

// Starts a program without waiting (the program's own is QProcess); tests record.
using Rp3Starter = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
Rp3Starter set_rp3_starter(Rp3Starter starter);
// Starts a program through the installed starter (the program's own, or a test's).
bool rp3_start_program(const std::string& program, const std::vector<std::string>& args);

// Prints or previews a form: 4 printed, 5 previewed, 888 cancelled, 999 failed.
uint16_t RP3CETAK(WINDOW* owner, const std::string& form, const std::string& title, const std::string& dataFolder,
                  uint16_t code, const std::string& settingsFile = {}, bool inProcess = true,
                  bool readSettings = false);

// Copies and Print To code of a form; the caller stores them.
class WINPRINTSETUP : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPRINTSETUP)
public:
    WINPRINTSETUP(WINDOW* owner, uint16_t copies, uint16_t code);
    void INIT() override;
    void POSTINIT() override;
    void BUTTONOK();
    uint16_t NUMBERCOPIES() const { return WNUMBERCOPIES; }
    uint16_t PRINTTO() const { return WPRINTTO; }

    GROUPBOX* ODCGROUPBOX2 = nullptr;
    GROUPBOX* ODCGROUPBOX3 = nullptr;
    _SINGLELINEEDIT* ODCNUMBERCOPIES = nullptr;
    _COMBOBOX* ODCPRINTTO = nullptr;
    _PBOK1* OCCBUTTONOK = nullptr;
    _PBCLOSE1* OCCBUTTONTUTUP = nullptr;
    uint16_t WNUMBERCOPIES = 0;
    uint16_t WPRINTTO = 0;
};
