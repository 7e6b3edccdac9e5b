/*
 * Checks the text format of report definitions: writing, reading, parsing and editing of table
 * paths. One sample definition filled with awkward values serves the round-trip, attribute and
 * file tests, while hand-written texts show what the parser tolerates and what it refuses. File
 * access and parsing report failure through PrintError in English and Indonesian, naming the file
 * concerned.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/print/template_def.h"

using namespace print;

namespace {

// Equality of two definitions is what the round-trip tests compare, so a field added to the format
// is covered once it is given a non-default value here.
TemplateDef sample_definition() {
    TemplateDef d;
    d.text(SummaryText::ApplicationName) = "Kavrel";
    // The percent sign starts an escape in the file, as the refused values 100% and %4G below
    // show, so a literal one has to be escaped on writing. The trailing blanks must survive
    // although blanks around a key's equals sign are tolerated.
    d.text(SummaryText::ReportTitle) = "Neraca Saldo | 100% \x93quoted\x94  ";  // bar, percent, 1252 bytes, blanks
    // A raw line break would end the entry in this line-based format, so it too must be written in
    // escaped form.
    d.text(SummaryText::ReportComments) = "line one\r\nline two";
    // The key has to end at the first equals sign, leaving the second one in the value.
    d.text(SummaryText::ReportTemplate) = "=starts with equals";
    d.orientation = Orientation::Landscape;
    d.top_margin = 360;
    // 0 and 65535 are the two ends of the accepted margin range; the refusal cases use -1 and
    // 65536.
    d.left_margin = 0;
    d.right_margin = 65535;
    d.bottom_margin = 144;
    d.selection = "( {GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 15 )";
    // A column holds field name, caption and total flag. NAMA has an empty caption, which must
    // come back empty and not be replaced by the field name.
    d.tables.push_back({"GLPERKIR", "C:\\Kavrel\\Rep_01\\GLPERKIR.DBF",
                        {{"KODE", "Kode Akun", false}, {"SALDO", "Saldo", true}, {"NAMA", "", false}}});
    // A table without location or columns must not be dropped on writing.
    d.tables.push_back({"GLHEAD", "", {}});
    d.formulas.push_back({"Judul", "\"Laporan \" + {GLHEAD.NAMA}"});
    d.parameters.push_back({"Tanggal", 'D', "20240131"});
    d.parameters.push_back({"Divisi", 'N', "0"});
    // The four strings of a table are its name, its links, its data path and its index path. The
    // links contain a comma, which is plain text here because the parts are separated by bars.
    d.sections.push_back({1, "GLJURNAL",
                          {{"GLJURNAL", "GLJURDET, GLPERKIR", "C:\\X\\GLJURNAL.DBF", "C:\\X\\GLJURNAL.CDX"},
                           {"GLJURDET", "", "GLJURDET.DBF", ""}}});
    // Number 2 is left out on purpose of the numbering: a section is identified by its stored
    // number, not by its place in the list.
    d.sections.push_back({3, "", {}});
    return d;
}

}  // namespace

TEST(TemplateDef, WrittenAndReadBackUnchanged) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Neraca.rpt").toStdString();
    const TemplateDef d = sample_definition();
    write_template(path, d);
    EXPECT_EQ(read_template(path), d);
    // The second argument is just the name used in error messages, so the text can be parsed
    // without a file.
    EXPECT_EQ(parse_template(template_text(d), "x"), d);
    // Nothing is left beside the definition.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                            std::filesystem::directory_iterator()),
              1);
    // An empty definition round-trips too.
    write_template(path, TemplateDef());
    // The same path was used before, so this also shows that writing replaces the earlier content
    // completely; anything left from the sample would break the equality.
    EXPECT_EQ(read_template(path), TemplateDef());
}

TEST(TemplateDef, ReadsAHandWrittenFile) {
    // Accepted here are bare line feeds, comment and blank lines, blanks around the equals sign,
    // and section or key names in mixed case. Table and column names are stored in upper case:
    // glperkir becomes GLPERKIR and saldo becomes SALDO.
    const std::string text =
        "KAVREL REPORT DEFINITION 1\n"
        "; a comment\n"
        "\n"
        "[summary]\n"
        "ReportTitle=Buku Besar\n"
        "[Page]\n"
        "orientation=portrait\n"
        "TopMargin = 288\n"
        "[Table glperkir]\n"
        "Location=GLPERKIR.DBF\n"
        "Column=saldo|Saldo|total\n"
        "Column=nama|Nama\n"
        "[Section 2]\n"
        "Master=B\n"
        "[Section 1]\n"
        "Master=A\n"
        "Table=A|B|C:\\D\\A.DBF|\n";
    const TemplateDef d = parse_template(text, "Buku.rpt");
    EXPECT_EQ(d.title(), "Buku Besar");
    EXPECT_EQ(d.top_margin, 288);
    // Asserted rather than expected, because the next check dereferences the pointer.
    ASSERT_NE(d.table("GLPerkir"), nullptr);
    EXPECT_EQ(d.table("GLPERKIR")->columns,
              (std::vector<TemplateColumn>{{"SALDO", "Saldo", true}, {"NAMA", "Nama", false}}));
    ASSERT_EQ(d.sections.size(), 2u);
    // The text lists section 2 before section 1, so the parser has to order them by number.
    EXPECT_EQ(d.sections[0].number, 1);  // in section order
    EXPECT_EQ(d.section_string_attribute(1, kAttrSectionMaster), "A");
    EXPECT_EQ(d.section_string_attribute(2, kAttrSectionMaster), "B");
    // Asking for an unknown section, or below for an unknown table in a known section, gives an
    // empty string and no exception. A caller cannot tell this from an attribute that is present
    // but empty.
    EXPECT_EQ(d.section_string_attribute(5, kAttrSectionMaster), "");
    EXPECT_EQ(d.table_string_attribute(1, "a", kAttrTableLinks), "B");
    EXPECT_EQ(d.table_string_attribute(1, "A", kAttrTableDataPath), "C:\\D\\A.DBF");
    EXPECT_EQ(d.table_string_attribute(1, "A", kAttrTableIndexPath), "");
    EXPECT_EQ(d.table_string_attribute(2, "A", kAttrTableDataPath), "");
}

TEST(TemplateDef, FormAttributesAreSet) {
    TemplateDef d = sample_definition();
    EXPECT_TRUE(d.set_table_string_attribute(1, "gljurnal", kAttrTableDataPath, "D:\\R\\GLJURNAL.DBF"));
    EXPECT_TRUE(d.set_table_string_attribute(1, "GLJURNAL", kAttrTableIndexPath, "D:\\R\\GLJURNAL.CDX"));
    // Only the two paths are settable here; links are refused. The next two calls fail because the
    // sample has no section 2 and no table NONE. A refusal is reported by the return value, not by
    // an exception.
    EXPECT_FALSE(d.set_table_string_attribute(1, "GLJURNAL", kAttrTableLinks, "X"));
    EXPECT_FALSE(d.set_table_string_attribute(2, "GLJURNAL", kAttrTableDataPath, "X"));
    EXPECT_FALSE(d.set_table_string_attribute(1, "NONE", kAttrTableDataPath, "X"));
    EXPECT_EQ(d.table_string_attribute(1, "GLJURNAL", kAttrTableDataPath), "D:\\R\\GLJURNAL.DBF");
    EXPECT_EQ(d.table_string_attribute(1, "GLJURNAL", kAttrTableIndexPath), "D:\\R\\GLJURNAL.CDX");
    // The refused call above must have left the links as they were.
    EXPECT_EQ(d.table_string_attribute(1, "GLJURNAL", kAttrTableLinks), "GLJURDET, GLPERKIR");
}

TEST(TemplateDef, OtherFilesAreRefusedWithTheirName) {
    const std::string sig = "KAVREL REPORT DEFINITION 1\r\n";
    // whole is true when the file is refused as such, for a bad signature or size, and false when
    // a particular line is at fault.
    struct Case { std::string bytes; bool whole; };
    const Case cases[] = {
        {"", true},
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0", 11), true},  // an engine's binary template
        {"KAVREL REPORT DEFINITION 2\r\n", true},
        {"[Summary]\r\nReportTitle=x\r\n", true},
        {std::string(5u << 20, 'x'), true},
        {sig + "ReportTitle=x\r\n", false},
        {sig + "[Summary\r\n", false},
        {sig + "[Kaki]\r\n", false},
        {sig + "[Table]\r\n", false},
        {sig + "[Summary]\r\nTitle=x\r\n", false},
        {sig + "[Summary]\r\nReportTitle\r\n", false},
        {sig + "[Summary]\r\nReportTitle=100%\r\n", false},
        {sig + "[Summary]\r\nReportTitle=%4G\r\n", false},
        {sig + "[Page]\r\nTopMargin=65536\r\n", false},
        {sig + "[Page]\r\nTopMargin=-1\r\n", false},
        {sig + "[Page]\r\nLeftMargin=\r\n", false},
        {sig + "[Page]\r\nLeftMargin=99999999999999999999\r\n", false},
        {sig + "[Page]\r\nOrientation=2\r\n", false},
        {sig + "[Table A]\r\n[Table a]\r\n", false},
        {sig + "[Table A]\r\nColumn=|Caption\r\n", false},
        {sig + "[Table A]\r\nColumn=F\r\n", false},
        {sig + "[Table A]\r\nColumn=F|C|Sum\r\n", false},
        {sig + "[Parameters]\r\nParameter=P|X|1\r\n", false},
        {sig + "[Parameters]\r\nParameter=P|N\r\n", false},
        {sig + "[Parameters]\r\nParameter=P|N|1\r\nParameter=p|C|x\r\n", false},
        {sig + "[Formulas]\r\nFormula=F\r\n", false},
        {sig + "[Section 0]\r\n", false},
        {sig + "[Section 11]\r\n", false},
        {sig + "[Section x]\r\n", false},
        {sig + "[Section 1]\r\n[Section 1]\r\n", false},
        {sig + "[Section 1]\r\nTable=A|B|C\r\n", false},
        {sig + "[Section 1]\r\nTable=A|||\r\nTable=A|||\r\n", false},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because one case is 5 MiB long.
        SCOPED_TRACE(c.bytes.substr(0, 80));
        try {
            parse_template(c.bytes, "C:\\Rep\\Laporan.rpt");
            ADD_FAILURE() << "accepted";
        } catch (const PrintError& e) {
            EXPECT_NE(e.english().find("not a"), std::string::npos);
            EXPECT_NE(e.english().find("C:\\Rep\\Laporan.rpt"), std::string::npos);
            EXPECT_NE(e.indonesian().find("bukan definisi laporan"), std::string::npos);
            EXPECT_NE(e.indonesian().find("C:\\Rep\\Laporan.rpt"), std::string::npos);
            // A line number must appear exactly when whole is false: an absent "(line " gives true
            // on the left, which has to equal the flag.
            EXPECT_EQ(e.english().find("(line ") == std::string::npos, c.whole);
        }
    }
}

TEST(TemplateDef, MissingFileAndFailedWriteAreReported) {
    QTemporaryDir dir;
    const std::string missing = dir.filePath("none.rp3").toStdString();
    try {
        read_template(missing);
        ADD_FAILURE() << "read";
    } catch (const PrintError& e) {
        EXPECT_NE(e.english().find(missing), std::string::npos);
        EXPECT_NE(e.indonesian().find("tidak ditemukan"), std::string::npos);
    }
    // Writing does not create missing folders; it fails instead.
    EXPECT_THROW(write_template(dir.filePath("no/such/folder/x.rpt").toStdString(), sample_definition()),
                 PrintError);

    // A failed write keeps the old definition: here the target is a folder.
    const std::string path = dir.filePath("Keep.rpt").toStdString();
    write_template(path, sample_definition());
    const std::string blocked = dir.filePath("Blocked.rpt").toStdString();
    std::filesystem::create_directory(blocked);
    // The inner folder keeps the target from being empty, so a simple delete cannot clear it out
    // of the way, and its survival is checked below.
    std::filesystem::create_directory(blocked + "/inner");
    EXPECT_THROW(write_template(blocked, TemplateDef()), PrintError);
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inner"));
    // The name with .new~ added must not remain after a failed write.
    EXPECT_FALSE(std::filesystem::exists(blocked + ".new~"));
    EXPECT_EQ(read_template(path), sample_definition());
}
