// The report-design commands: the data dictionary of a report folder, the right
// tested before anything is written, and the designer started or said to be missing.

#include "util/shown_path.h"
#include "report_lists_fixture.h"
#include "reports/rp3.h"
#include "reports/rp3design.h"
#include "util/globals.h"

namespace {

// Runs the design command on a report folder inside the work folder and records designer starts in
// place of launching one.
class ReportDesignTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        set_rp3_starter([this](const std::string& program, const std::vector<std::string>& args) {
            started.push_back({program, args});
            return true;
        });
        rep01 = work_ + "/Rep_01";
        std::filesystem::create_directories(rep01);
    }
    // The designer setting and the language are shared by later tests, which count on no designer
    // and language 1, so both are put back here.
    void TearDown() override {
        set_rp3_starter(nullptr);
        KVREGWRITESTRING("Setting", "ReportDesigner", "");
        LANGUAGESET(1);
        ReportListTest::TearDown();
    }
    // Binary mode keeps the CR LF pairs as written. A file that cannot be opened reads as empty
    // text.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    struct Start {
        std::string program;
        std::vector<std::string> args;
    };
    std::vector<Start> started;
    std::string rep01;
};

TEST_F(ReportDesignTest, DictionaryListsTheTablesUpperCaseInNameOrder) {
    // The extension counts in either case, so Abc.Dbf is listed as ABC, while the text file and
    // the index file are left out.
    for (const char* f : {"glkontro.dbf", "GLJURNAL.DBF", "Abc.Dbf", "notes.txt", "GLJURNAL.CDX"})
        std::ofstream(rep01 + "/" + f) << "x";
    // The folder is passed with its closing backslash, and the expected lines join it directly to
    // the file name.
    const std::string folder = windows_path(rep01) + "\\";
    EXPECT_EQ(RP3DICTIONARYTEXT("NOLK", folder),
              ";Created by: NOLK\r\n\r\n[TABLES]\r\n"
              "RDD1=ABC,, " + folder + "ABC.DBF, DBFCDX\r\n"
              "RDD2=GLJURNAL,, " + folder + "GLJURNAL.DBF, DBFCDX\r\n"
              "RDD3=GLKONTRO,, " + folder + "GLKONTRO.DBF, DBFCDX\r\n\r\n\r\n");
    // An empty or missing folder: the head and the closing lines only.
    const std::string head = ";Created by: NOLK\r\n\r\n[TABLES]\r\n\r\n\r\n";
    std::filesystem::create_directories(work_ + "/Rep_03");
    // Rep_03 exists but is empty and Rep_77 is never created; both must give the same text.
    EXPECT_EQ(RP3DICTIONARYTEXT("NOLK", windows_path(work_) + "\\Rep_03\\"), head);
    EXPECT_EQ(RP3DICTIONARYTEXT("NOLK", windows_path(work_) + "\\Rep_77\\"), head);
}

TEST_F(ReportDesignTest, RightIsTestedBeforeAnythingIsWritten) {
    std::ofstream(rep01 + "/GLKONTRO.DBF") << "x";
    // Every right is granted except the one at index 30, the 31st character, so the refusal can
    // only come from that one.
    std::string rights(60, '1');
    rights[30] = '0';
    USERRIGHTSSET(rights);
    LANGUAGESET(2);
    EXPECT_FALSE(APLIKASI_RP3DESIGNER(nullptr, "RP3REP01.DIC", windows_path(rep01) + "\\"));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "You are not authorized to access this item !");
    // The dictionary would lie in the work folder, not in Rep_01, so its absence is checked there.
    EXPECT_FALSE(std::filesystem::exists(work_ + "/RP3REP01.DIC"));
    EXPECT_TRUE(started.empty());
}

TEST_F(ReportDesignTest, DictionaryGoesToTheWorkstationFolderThenTheDesignerOrItsMessage) {
    std::ofstream(rep01 + "/GLKONTRO.DBF") << "x";
    // An old dictionary is replaced.
    std::ofstream(work_ + "/RP3REP01.DIC") << "old dictionary text that is longer than the new one ........";
    const std::string folder = windows_path(rep01) + "\\";
    LANGUAGESET(2);
    EXPECT_TRUE(APLIKASI_RP3DESIGNER(nullptr, "RP3REP01.DIC", folder));
    const std::string dic = windows_path(work_) + "\\RP3REP01.DIC";
    // The whole file is compared, so a tail left over from the longer old text would fail here.
    EXPECT_EQ(read(work_ + "/RP3REP01.DIC"), RP3DICTIONARYTEXT("NOLK", folder));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The box names the file where it lies on this computer.
    EXPECT_EQ(boxes_.boxes[0].text, "No report designer is installed. The data dictionary was written to:\r\n" + shown_path(dic));
    EXPECT_TRUE(started.empty());
    // A configured designer gets the marker, the language digit and the dictionary's
    // full path as separate arguments.
    KVREGWRITESTRING("Setting", "ReportDesigner", "/opt/designer/run");
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        // Both records are emptied on each round, so the single start and the absent box belong to
        // this language alone.
        started.clear();
        boxes_.clear();
        EXPECT_TRUE(APLIKASI_RP3DESIGNER(nullptr, "RP3REP01.DIC", folder));
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, "/opt/designer/run");
        EXPECT_EQ(started[0].args, (std::vector<std::string>{kRp3Marker, language == 2 ? "2" : "1", dic}));
        EXPECT_TRUE(boxes_.boxes.empty());
    }
}

}  // namespace
