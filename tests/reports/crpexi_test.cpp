// The report job: its template and settings key, the print settings record and
// its set-up, the output step by Print To code, formulas, parameters, data folder
// and the conversion of a template.

#include <filesystem>
#include <fstream>

#include "print_fixture.h"
#include "platform/gui/window.h"
#include "util/files.h"
#include "util/system.h"

using namespace printtest;

namespace {

const char* kSetTexts[] = {"TopMargin", "LeftMargin", "RightMargin", "BottomMargin", "NumberCopies", "PrintTo"};

std::string reg_string(const std::string& key, const std::string& name) {
    CLASS_HKCU r;
    return r.GETSTRING("Software\\Kavrel\\NOLK\\" + key, name);
}

}  // namespace

class CrpexiTest : public PrintTest {};

TEST_F(CrpexiTest, RegistryKeyIsTheUpperCaseFileNameOfTheRegistryFileElseTheTemplate) {
    const std::string a = make_report("01 Laporan Neraca.rpt", "Rep_01");
    const std::string b = make_report("01 LAPORAN NERACA.RPT", "Rep_02");
    const std::string reg = make_report("Form Lain.rpt", "Rep_03");
    CRPEXI job;
    job.REPORTFILE(a + "   ");  // trailing blanks are dropped
    EXPECT_EQ(job.REPORTFILE(), a);
    EXPECT_EQ(job.REGISTRYKEY(), "CRPE\\01 LAPORAN NERACA.RPT");
    CRPEXI other;
    other.REPORTFILE(b);
    EXPECT_EQ(other.REGISTRYKEY(), job.REGISTRYKEY());  // another folder, one record
    job.REPORTFILEREGISTRY(reg);
    EXPECT_EQ(job.REGISTRYKEY(), "CRPE\\FORM LAIN.RPT");
    job.REPORTFILEREGISTRY("");  // an empty registry file keeps the one before
    EXPECT_EQ(job.REGISTRYKEY(), "CRPE\\FORM LAIN.RPT");
    EXPECT_TRUE(rec_.boxes.empty());
}

TEST_F(CrpexiTest, MissingOrForeignTemplateLeavesTheJobWithoutReport) {
    const std::string missing = folder_of() + "\\Tidak Ada.rpt";
    CRPEXI job;
    job.REPORTFILE(missing);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text, "Missing file : " + missing + " !");
    EXPECT_EQ(job.OCRPEREPORT(), nullptr);
    EXPECT_EQ(job.PRINTTO(printto::PREVIEW), printto::NOTHING);
    job.PRINTERSETUP();  // says nothing more and writes nothing
    EXPECT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(printers_.setup_dialogs, 0);
    EXPECT_TRUE(dialog_in.empty());
    // a file that is not one of our definitions
    std::filesystem::create_directories(dir_.file("Rep_01"));
    std::ofstream(dir_.file("Rep_01/Engine.rpt")) << "binary engine template";
    job.REPORTFILE(folder_of() + "\\Engine.rpt");
    ASSERT_EQ(rec_.boxes.size(), 2u);
    EXPECT_NE(rec_.boxes[1].text.find("bukan definisi laporan"), std::string::npos) << rec_.boxes[1].text;
    EXPECT_EQ(job.PRINT(), printto::NOTHING);
}

TEST_F(CrpexiTest, SummaryFormulasParametersAndDataFolder) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    EXPECT_EQ(job.GETREPORTSUMMARYINFO(2), "Neraca");
    EXPECT_EQ(job.GETREPORTSUMMARYINFO(6), "Komentar");
    EXPECT_EQ(job.REPORTCOMMENTS(), "Komentar");
    EXPECT_EQ(job.GETREPORTSUMMARYINFO(0), "###");
    EXPECT_EQ(job.GETREPORTSUMMARYINFO(8), "###");
    print::Report& r = *job.OCRPEREPORT();

    job.SETFORMULA("SelectedRecord", "{GLPERKIR.ID} = 12");
    job.SETFORMULA("judul", "'Neraca 2024'");  // by name lookup, case ignored
    job.SETFORMULA("TidakAda", "x");
    EXPECT_EQ(r.definition().formulas[1].text, "{GLPERKIR.ID} = 12");
    EXPECT_EQ(r.definition().formulas[0].text, "'Neraca 2024'");
    EXPECT_EQ(r.formula_count(), 2);

    job.SETPARAMETERCURRENTVALUE("Tanggal", Value(Date()));  // empty date: first day of 1900
    job.SETPARAMETERCURRENTVALUE("Divisi", Value(3));
    job.SETPARAMETERCURRENTVALUE("TidakAda", Value(1));
    EXPECT_EQ(r.definition().parameters[0].value, "19000101");
    EXPECT_EQ(r.definition().parameters[1].value, "3");
    EXPECT_EQ(r.definition().parameters.size(), 2u);

    // re-pointed at the data folder: a backslash added, the stored file name kept
    job.DBLOCATION(folder_of());
    EXPECT_EQ(r.table_location(1), folder_of() + "\\GLPERKIR.DBF");
    job.DBLOCATION(folder_of() + "\\");
    EXPECT_EQ(r.table_location(1), folder_of() + "\\GLPERKIR.DBF");
    r.set_table_location(1, "GLPERKIR.DBF");  // no backslash: the whole text is the name
    job.LNOSUBREPORT = true;
    job.DBLOCATION(folder_of());
    EXPECT_EQ(r.table_location(1), folder_of() + "\\GLPERKIR.DBF");
    // the report reads its rows from there
    auto layout = r.layout(false);
    EXPECT_TRUE(layout->page_text(0).contains("Kas"));
    // the engine's stand-in for an empty date prints as an empty date, never as 1900
    EXPECT_FALSE(layout->page_text(0).contains("1900")) << layout->page_text(0).toStdString();
}

TEST_F(CrpexiTest, FirstSetUpWritesTheDevicePartAndTheDialogValues) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    const std::string key = job.REGISTRYKEY();
    dialog_out = CrpeSetValues{10, 20, 30, 40, 0, 2};
    job.PRINTERSETUP();
    EXPECT_TRUE(rec_.boxes.empty());  // no reset question on the first set-up
    EXPECT_EQ(printers_.setup_dialogs, 1);
    // the dialog opened with the report's own margins, one copy and code 0
    ASSERT_EQ(dialog_in.size(), 1u);
    EXPECT_EQ(dialog_in[0], (CrpeSetValues{100, 200, 300, 400, 1, 0}));
    EXPECT_EQ(reg_string(key, "Device"), "Kantor");
    EXPECT_EQ(reg_string(key, "Driver"), "CUPS");
    EXPECT_EQ(reg_string(key, "Port"), "Kantor");
    EXPECT_EQ(reg_string(key, "FormName"), "A4 Long Form Name");
    // numbers are DWORDs (a string read of them is empty), texts strings
    EXPECT_EQ(reg_string(key, "PaperSize"), "");
    EXPECT_EQ(KVREGGETDWORD(key, "PaperSize"), 9u);
    EXPECT_EQ(KVREGGETDWORD(key, "Size"), 156u);
    EXPECT_EQ(KVREGGETDWORD(key, "PrintQuality"), 65532u);  // a short of -4, zero-extended
    const uint32_t expected[] = {10, 20, 30, 40, 0, 2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(KVREGGETDWORD(key, kSetTexts[k]), expected[k]) << kSetTexts[k];

    // the next set-up asks about a reset (No) and opens with what is stored
    rec_.answer(mb::IDNO);
    dialog_out.reset();  // closed without OK
    job.PRINTERSETUP();
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text, "Apakah anda ingin mengeset setting sebelumnya?");
    EXPECT_EQ(rec_.boxes[0].style & mb::DEFBUTTON_MASK, mb::DEFBUTTON2);
    EXPECT_EQ(rec_.boxes[0].owner, nullptr);
    ASSERT_EQ(dialog_in.size(), 2u);
    EXPECT_EQ(dialog_in[1], (CrpeSetValues{10, 20, 30, 40, 0, 2}));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(KVREGGETDWORD(key, kSetTexts[k]), expected[k]) << kSetTexts[k];
}

TEST_F(CrpexiTest, CancelledPrinterDialogStillStoresTheDeviceAndOpensTheSettings) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    printers_.dialog_answer = false;
    printers_.dialog_choice = printers_.list[1];
    job.PRINTERSETUP();
    EXPECT_EQ(reg_string(job.REGISTRYKEY(), "Device"), "Gudang");
    EXPECT_EQ(dialog_in.size(), 1u);
}

TEST_F(CrpexiTest, StoredDeviceModeComesBackIntoTheDialog) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    const std::string key = job.REGISTRYKEY();
    job.PRINTERSETUP();
    // a shorter form name and flags above bit 15 stored by hand
    KVREGWRITESTRING(key, "FormName", std::string("Legal") + std::string(27, '\0'));
    KVREGWRITEDWORD(key, "Fields", print::dm::FORMNAME | print::dm::PAPERSIZE);
    KVREGWRITEDWORD(key, "Orientation", 2);
    KVREGWRITEDWORD(key, "PaperLength", 0xFFFF);  // -1 as a short
    rec_.answer(mb::IDNO);
    job.PRINTERSETUP();
    const print::DeviceMode& m = printers_.dialog_seen;
    EXPECT_EQ(m.form_name_text(), "Legal");
    EXPECT_EQ(m.form_name[5], '\0');
    EXPECT_EQ(m.fields, print::dm::FORMNAME | print::dm::PAPERSIZE);
    EXPECT_EQ(m.orientation, 2);
    EXPECT_EQ(m.paper_length, -1);
    EXPECT_EQ(m.size, 156);
    print::DeviceMode copy;
    EXPECT_TRUE(job.PRINTERDEVMODESAVE(copy));
    KVREGDELETEKEY(key);
    EXPECT_FALSE(job.PRINTERDEVMODESAVE(copy));
}

TEST_F(CrpexiTest, ResetOnlyWhenADeviceIsStoredAndItTakesTheParameterValuesToo) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    const std::string key = job.REGISTRYKEY();
    KVREGWRITEDWORD(key, "DIVISI", 3);  // a parameter value of the report's parameter dialog
    KVREGWRITEDWORD(key, "PrintTo", 5);
    job.PRINTERSETUP();  // no device stored yet: no question
    EXPECT_TRUE(rec_.boxes.empty());
    rec_.answer(mb::IDYES);
    const int dialogs = printers_.setup_dialogs;
    job.PRINTERSETUP();
    ASSERT_EQ(rec_.boxes.size(), 2u);
    EXPECT_EQ(rec_.boxes[1].caption, "CRPE");
    EXPECT_EQ(rec_.boxes[1].text, "Registry berhasil direset...");
    EXPECT_EQ(printers_.setup_dialogs, dialogs);  // no printer dialog after a reset
    EXPECT_EQ(KVREGGETDWORDEX(key, "DIVISI", 77), 77u);
    EXPECT_EQ(reg_string(key, "Device"), "");
    // a reset the registry refuses names the key
    job.RESETREGISTRYVALUE();
    ASSERT_EQ(rec_.boxes.size(), 3u);
    EXPECT_EQ(rec_.boxes[2].kind, kv::BoxKind::Error);
    EXPECT_EQ(rec_.boxes[2].text, "Registry gagal direset!\r\nKey: " + key);
}

// Many desktops have no printer: the print dialog still opens with the "PDF file" choice,
// "Cetak Ke" offers it, and a print to the printer writes the preview's pages to a PDF file
// the user names.
TEST_F(CrpexiTest, WithoutAnyPrinterThePdfFileChoiceIsAlwaysOffered) {
    printers_.list.clear();
    LANGUAGESET(2);
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    const std::string key = job.REGISTRYKEY();
    // the print dialog, cancelled: nothing stored, the settings still open
    printers_.dialog_answer = false;
    dialog_out = CrpeSetValues{1, 2, 3, 4, 2, 4};
    job.PRINTERSETUP();
    EXPECT_TRUE(rec_.boxes.empty()) << rec_.boxes[0].text;
    EXPECT_EQ(printers_.setup_dialogs, 1);
    EXPECT_EQ(reg_string(key, "Device"), "");
    EXPECT_EQ(KVREGGETDWORD(key, "PrintTo"), 4u);

    // a print to the printer asks for a PDF file, named by the title the pages print, and
    // writes the report's pages into it
    const std::string asked = dir_.file("asked.pdf");
    rec_.pick({asked});
    EXPECT_EQ(job.PRINTTO(printto::PRINTER), printto::PRINTED);
    ASSERT_EQ(rec_.pickers.size(), 1u);
    EXPECT_EQ(rec_.pickers[0].kind, kv::FilePickKind::Save);
    EXPECT_EQ(rec_.pickers[0].file, "Neraca.pdf");
    EXPECT_TRUE(std::filesystem::exists(asked));
    EXPECT_TRUE(printers_.printed.empty());
    // no file chosen: nothing printed, nothing said
    rec_.pick({});
    EXPECT_EQ(job.PRINTTO(printto::PRINTER), printto::CANCELLED);
    EXPECT_TRUE(rec_.boxes.empty());

    // the print dialog confirmed: the PDF file choice is the report's printer from now on
    printers_.dialog_answer = true;
    dialog_out = CrpeSetValues{1, 2, 3, 4, 1, 4};
    job.PRINTERSETUP();
    EXPECT_EQ(printers_.setup_dialogs, 2);
    EXPECT_EQ(reg_string(key, "Device"), "PDF file");
    EXPECT_EQ(reg_string(key, "Driver"), "PDF");
    const std::string proposed = reg_string(key, "Port");
    EXPECT_TRUE(proposed.size() > 11 && proposed.compare(proposed.size() - 11, 11, "/Neraca.pdf") == 0) << proposed;
    // the file the user named in the dialog takes the pages, without asking again
    const std::string chosen = dir_.file("chosen.pdf");
    KVREGWRITESTRING(key, "Port", chosen);
    EXPECT_EQ(job.PRINTTO(printto::PRINTER), printto::PRINTED);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_TRUE(rec_.pickers.size() == 2u);

    // "Cetak Ke: Langsung: File PDF" asks for the file even with a printer installed
    printers_.list = {{"Kantor", "CUPS", "Kantor"}};
    KVREGWRITEDWORD(key, "PrintTo", printto::PDF_FILE);
    const std::string direct = dir_.file("direct.pdf");
    rec_.pick({direct});
    EXPECT_EQ(job.PRINTTO(printto::PREVIEW), printto::PRINTED);
    for (const auto& b : rec_.boxes) ADD_FAILURE() << b.text;
    EXPECT_TRUE(std::filesystem::exists(direct));
    EXPECT_TRUE(printers_.printed.empty());
    EXPECT_TRUE(previews.empty());
}

TEST_F(CrpexiTest, PrintToByCodeAndAnswer) {
    const std::string file = make_report();
    struct Case {
        int stored;    // -1: none stored
        int code;      // handed to PRINTTO
        int answer;    // 0: no question expected
        uint32_t defbutton;
        uint16_t result;
    };
    const Case cases[] = {
        {-1, 4, 0, 0, printto::PRINTED},
        {-1, 5, 0, 0, printto::PREVIEWED},
        {-1, 7, 0, 0, printto::PREVIEWED},
        {-1, 0, mb::IDYES, 0, printto::PREVIEWED},
        {-1, 1, mb::IDNO, 0, printto::PRINTED},
        {2, 5, mb::IDNO, mb::DEFBUTTON2, printto::PRINTED},  // the stored code wins
        {3, 4, mb::IDCANCEL, mb::DEFBUTTON3, printto::CANCELLED},
        {5, 4, 0, 0, printto::PREVIEWED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + "/" + std::to_string(c.code));
        CRPEXI job;
        job.REPORTFILE(file);
        job.REPORTTITLE("Neraca Percobaan");
        job.DBLOCATION(folder_of());
        KVREGDELETEKEY(job.REGISTRYKEY());
        if (c.stored >= 0) KVREGWRITEDWORD(job.REGISTRYKEY(), "PrintTo", uint32_t(c.stored));
        rec_.clear();
        printers_.printed.clear();
        previews.clear();
        ERRORREMARKSET("before");
        if (c.answer) rec_.answer(c.answer);
        EXPECT_EQ(job.PRINTTO(uint16_t(c.code)), c.result);
        if (c.answer) {
            ASSERT_EQ(rec_.boxes.size(), 1u);
            EXPECT_EQ(rec_.boxes[0].caption, "Preview?");
            EXPECT_EQ(rec_.boxes[0].text, "Apakah anda ingin menampilkan laporan tersebut di layar monitor ?");
            EXPECT_EQ(rec_.boxes[0].style & mb::BUTTON_MASK, mb::YESNOCANCEL);
            EXPECT_EQ(rec_.boxes[0].style & mb::DEFBUTTON_MASK, c.defbutton);
        } else {
            EXPECT_TRUE(rec_.boxes.empty());
        }
        EXPECT_EQ(printers_.printed.size(), c.result == printto::PRINTED ? 1u : 0u);
        EXPECT_EQ(previews.size(), c.result == printto::PREVIEWED ? 1u : 0u);
        if (!previews.empty()) {
            EXPECT_EQ(previews[0].title, "Neraca Percobaan");
            EXPECT_FALSE(previews[0].tree);
            EXPECT_TRUE(previews[0].printButton);
        }
        // a cancelled question changes nothing, not even the error remark
        EXPECT_EQ(ERRORREMARKGET(), c.result == printto::CANCELLED ? "before" : "Report: " + file);
    }
    // without the registry check the code handed in decides
    CRPEXI job;
    job.REPORTFILE(file);
    job.DBLOCATION(folder_of());
    KVREGWRITEDWORD(job.REGISTRYKEY(), "PrintTo", 5);
    job.CEKREGISTRY(false);
    printers_.printed.clear();
    EXPECT_EQ(job.PRINT(), printto::PRINTED);
    EXPECT_EQ(printers_.printed.size(), 1u);
}

TEST_F(CrpexiTest, CopiesZeroOrMissingPrintOne) {
    CRPEXI job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    for (int stored : {-1, 0, 3}) {
        KVREGDELETEKEY(job.REGISTRYKEY());
        if (stored >= 0) KVREGWRITEDWORD(job.REGISTRYKEY(), "NumberCopies", uint32_t(stored));
        printers_.printed.clear();
        EXPECT_EQ(job.PRINT(), printto::PRINTED);
        ASSERT_EQ(printers_.printed.size(), 1u);
        EXPECT_EQ(printers_.printed[0].copies, stored == 3 ? 3 : 1) << stored;
        EXPECT_EQ(printers_.printed[0].printer.name, "Kantor");  // the default printer
    }
    // a stored printer that exists is the one printed on, with the stored paper
    KVREGWRITESTRING(job.REGISTRYKEY(), "Device", "Gudang");
    KVREGWRITESTRING(job.REGISTRYKEY(), "Driver", "CUPS");
    KVREGWRITESTRING(job.REGISTRYKEY(), "Port", "Gudang");
    KVREGWRITEDWORD(job.REGISTRYKEY(), "Orientation", 2);
    KVREGWRITEDWORD(job.REGISTRYKEY(), "TopMargin", 144);
    printers_.printed.clear();
    job.PRINT();
    ASSERT_EQ(printers_.printed.size(), 1u);
    EXPECT_EQ(printers_.printed[0].printer.name, "Gudang");
    EXPECT_EQ(job.OCRPEREPORT()->page_setup().orientation, print::Orientation::Landscape);
    EXPECT_EQ(job.OCRPEREPORT()->top_margin(), 144);
    EXPECT_EQ(job.OCRPEREPORT()->left_margin(), 200);  // none stored: the report's own
}

namespace {
struct SelectingOwner : WINDOW, CRPESELECTIONSOURCE {
    std::string seen;
    std::string CRPESELECTIONFORMULA(const std::string& file) override {
        seen = file;
        return "{GLPERKIR.ID} = 12";
    }
};
}  // namespace

TEST_F(CrpexiTest, SelectionJoinsWithTheReportsOwn) {
    SelectingOwner owner;
    CRPEXI job(static_cast<WINDOW*>(&owner));
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder_of());
    print::Report& r = *job.OCRPEREPORT();
    job.SELECTIONFORMULAEX("");
    EXPECT_EQ(r.record_selection_formula(), "");
    job.PREVIEW();
    EXPECT_EQ(owner.seen, job.REPORTFILE());
    EXPECT_EQ(r.record_selection_formula(), "{GLPERKIR.ID} = 12");
    job.PREVIEW();  // every output adds the owner's term once more
    EXPECT_EQ(r.record_selection_formula(), "({GLPERKIR.ID} = 12) and {GLPERKIR.ID} = 12");
    const auto layout = r.layout(false);
    EXPECT_TRUE(layout->page_text(0).contains("Kas"));
    EXPECT_FALSE(layout->page_text(0).contains("Bank"));
}

TEST_F(CrpexiTest, ConvertKeepsTheOldFileAndNeverLosesTheTemplate) {
    const std::string file = make_report("Form A.rpt");
    EXPECT_TRUE(CRPECONVERT(file));
    EXPECT_TRUE(VOFILE(file));
    EXPECT_TRUE(VOFILE(VOCHANGEEXTFILE(file, "OLD")));
    EXPECT_FALSE(VOFILE(VOCHANGEEXTFILE(file, "NEW")));
    EXPECT_EQ(print::read_template(native_path(file)).title(), "Neraca");
    // a template that cannot be read stays as it was
    std::ofstream(dir_.file("Rep_01/Rusak.rpt")) << "rusak";
    const std::string bad = folder_of() + "\\Rusak.rpt";
    EXPECT_FALSE(CRPECONVERT(bad));
    EXPECT_EQ(rec_.boxes.back().kind, kv::BoxKind::Error);
    std::ifstream in(native_path(bad));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "rusak");
    EXPECT_FALSE(VOFILE(VOCHANGEEXTFILE(bad, "NEW")));
}

TEST_F(CrpexiTest, OwnerThatIsNoWindowEndsTheProgram) {
    OBJECT notAWindow;
    EXPECT_THROW({ CRPEXI job(&notAWindow); }, FatalError);
    ASSERT_FALSE(rec_.boxes.empty());
    EXPECT_EQ(rec_.boxes[0].text.rfind("Invalid Class : oOwnerWindow sent to CLASS CRPE !", 0), 0u);
    program_end_reset_for_tests();
}
