/*
 * Checks how failures become log entries, message boxes and an orderly end of the program. The
 * entry text is first compared with a fixed context and invented stacks. The fixture then points
 * the program folder at a temporary one, so the handlers write a real VOError.log there while a
 * recorder answers and keeps the boxes. The fatal path ends by throwing ProgramEnd, which lets a
 * test go on and inspect what was left; the crash case needs a child process instead. Between two
 * fatal calls in one test the program-end state has to be reset.
 */
#include "common/child_workstation.h"
#include "util/errorlog.h"
#include "platform/tables/cdx_file.h"
#include "platform/sys/fileio.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/system.h"
#include "util/workstation.h"
#include "platform/sys/sharelock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A missing file reads as an empty string, so an empty log() also stands for a log that was never
// created.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Fixed values for everything that would change with the machine or the clock, so a whole entry
// can be compared character by character.
ErrorLogContext fixed_context() {
    ErrorLogContext c;
    c.build = "NOLK, Release : 341 Build 2024.03.07";
    c.runtimeVersion = "Runtime 1";
    c.computer = "KASIR-01";
    c.osVersion = "Linux 6.1 x86_64";
    c.dateTime = "07/03/2024 10:11:12";
    c.alias = "G_JURNAL";
    c.recno = 5;
    c.lastRec = 9;
    c.openingFile = "G_JURNAL.DU2";
    c.remarks = "NILAI";
    return c;
}

// The program folder (and so "VOError.log") in a temporary folder.
class ErrorHandlerTest : public ::testing::Test {
protected:
    QTemporaryDir prog;
    kv::MsgBoxRecorder rec;
    // Declared after rec because it is built from it; on the way out it is also destroyed first,
    // while the recorder still exists.
    kv::MsgBoxRecorder::Scope scope{rec};
    void SetUp() override {
        kv::set_program_folder_native(prog.path().toStdString());
        kv::set_program_folder_writable_override(1);
        globals_reset_for_tests();
        program_end_reset_for_tests();
        LANGUAGESET(2);
    }
    // The settings are global to the process. Left in place, they would send later tests to a
    // folder that is deleted with this fixture.
    void TearDown() override {
        kv::set_program_folder_native("");
        kv::set_program_folder_writable_override(-1);
        globals_reset_for_tests();
        folders_reset_for_tests();
        program_end_reset_for_tests();
    }
    std::string log() const { return slurp(prog.path().toStdString() + "/VOError.log"); }
};

// Compares one complete entry, so a changed label, blank or order fails. Empty fields keep their
// line with nothing behind the colon.
TEST(ErrorLogEntry, WithErrorObject) {
    ERROROBJECT e;
    // The leading blanks are dropped in the entry, which shows "12".
    e.ARG = "  12";
    e.ARGNUM = 2;
    // Type codes are printed as words: 7 comes out as STRING and the required 3 as FLOAT.
    e.ARGTYPE = 7;
    e.ARGTYPEREQ = 3;
    e.CALLFUNCSYM = "VOVAL";
    e.DESCRIPTION = "";
    // Printed as an unsigned number, 4294967295; a signed conversion would show -1.
    e.SUBCODE = 0xFFFFFFFFu;
    e.GENCODE = 1;
    // Printed twice, as eight hexadecimal digits and in decimal: 0x00401000 and 4198400.
    e.FUNCPTR = 0x401000;
    e.CANRETRY = true;
    e.TRIES = 3;
    // The 2 passed below skips the two handler levels, so the list begins at the procedure that
    // failed. It ends at "libc", which has no module or line, and "after" is never reached.
    std::vector<CallStackLevel> stack = {
        {"MYERRORHANDLEREX", "errorlog.cpp", 10}, {"MYERRORHANDLER", "errorlog.cpp", 20},
        {"WINJURNALENTRIE:BUTTONSIMPAN", "jurnal.cpp", 345}, {"MAIN", "main.cpp", 7}, {"libc", "", 0},
        {"after", "x.cpp", 9}};
    const std::string expected =
        "************************* ERROR *************************\r\n"
        "NOLK, Release : 341 Build 2024.03.07\r\n"
        "Runtime 1\r\n"
        "Computer : KASIR-01\r\n"
        "Linux 6.1 x86_64\r\n"
        "07/03/2024 10:11:12\r\n"
        "\r\n"
        "Error message:\r\n"
        "--------------\r\n"
        "Argument         : 12\r\n"
        "Argument Number  : 2\r\n"
        "Argument Type    : STRING\r\n"
        "Arg Type Required: FLOAT\r\n"
        "Call Func Sym    : VOVAL\r\n"
        "Description      : \r\n"
        "DOS Error        : \r\n"
        "Sub Code         : 4294967295\r\n"
        "Sub Code Text    : \r\n"
        "Sub System       : \r\n"
        "Generated Code   : Argument error\r\n"
        "Operation        : \r\n"
        "File Handle      : 0\r\n"
        "File Name        : \r\n"
        "Func PTR         : 0x00401000  4198400\r\n"
        "Func Symbol      : \r\n"
        "Maximum Size     : 0\r\n"
        "Method Self      : \r\n"
        "Alias            : G_JURNAL   Recno: 5   LastRec: 9\r\n"
        "Call Stack:\r\n"
        "   - jurnal.cpp                    : WINJURNALENTRIE:BUTTONSIMPAN (Line: 345)\r\n"
        "   - main.cpp                      : MAIN (Line: 7)\r\n"
        "Can Default      : No\r\n"
        "Can Retry        : Yes\r\n"
        "Tries            : 3\r\n"
        "Opening File     : G_JURNAL.DU2\r\n"
        "Remarks          : NILAI\r\n";
    EXPECT_EQ(error_log_entry(&e, "", stack, 2, fixed_context()), expected);
}

TEST(ErrorLogEntry, MessageWithoutErrorObject) {
    std::vector<CallStackLevel> stack;
    for (uint32_t i = 0; i < 14; ++i) stack.push_back({"P" + std::to_string(i), "m.cpp", i + 1});
    // Without an error object the text becomes a single "Error" line, and the argument, retry and
    // tries lines are left out. The alias, stack, opening file and remarks remain.
    const std::string entry = error_log_entry(nullptr, "Table damaged", stack, 2, fixed_context());
    EXPECT_NE(entry.find("--------------\r\nError            : Table damaged\r\nAlias            : G_JURNAL"),
              std::string::npos);
    EXPECT_EQ(entry.find("Argument"), std::string::npos);
    EXPECT_EQ(entry.find("Can Default"), std::string::npos);
    EXPECT_EQ(entry.find("Tries"), std::string::npos);
    // Levels 2 to 10 only.
    EXPECT_NE(entry.find(": P2 (Line: 3)"), std::string::npos);
    EXPECT_NE(entry.find(": P10 (Line: 11)"), std::string::npos);
    EXPECT_EQ(entry.find(": P11 "), std::string::npos);
    EXPECT_EQ(entry.find(": P1 "), std::string::npos);
    // The last stack level is followed directly by the opening file, with no "Can Default" block
    // between them.
    EXPECT_NE(entry.find("(Line: 11)\r\nOpening File     : G_JURNAL.DU2\r\nRemarks          : NILAI\r\n"),
              std::string::npos);
}

TEST_F(ErrorHandlerTest, FirstAndLaterEntriesInTheLog) {
    // Set before the failure, because the entry takes its remarks from this global.
    ERRORREMARKSET("G_JURNAL->NILAI");
    EXPECT_THROW(SYSTEMERROR("first failure", 2), ProgramEnd);
    const std::string one = log();
    // rfind with position 0 matches only at the very start, so nothing may stand before the
    // heading.
    EXPECT_EQ(one.rfind("************************* ERROR *************************\r\n", 0), 0u);
    EXPECT_NE(one.find("Error            : first failure\r\n"), std::string::npos);
    EXPECT_NE(one.find("Remarks          : G_JURNAL->NILAI\r\n"), std::string::npos);
    EXPECT_EQ(one.substr(one.size() - 2), "\r\n");
    EXPECT_TRUE(GLOBALERRORGET());
    ASSERT_EQ(rec.boxes.size(), 1u);  // no error window installed: one error box
    EXPECT_NE(rec.boxes[0].text.find("first failure"), std::string::npos);

    // The first failure has already marked the program as ending; the reset lets the second run
    // the whole path again.
    program_end_reset_for_tests();
    EXPECT_THROW(SYSTEMERROR("second failure", 2), ProgramEnd);
    const std::string two = log();
    // The first entry must still be there unchanged, with the second one behind it.
    ASSERT_EQ(two.compare(0, one.size(), one), 0);
    // Three line breaks, 6 characters, separate the entries, followed by the 25 asterisks that
    // open the next heading.
    EXPECT_EQ(two.substr(one.size(), 6 + 25), "\r\n\r\n\r\n*************************");
}

TEST_F(ErrorHandlerTest, UnwritableLogStillEndsTheProgram) {
    // No folder can be created under /proc, not even by root, so opening the log fails on whatever
    // account runs the test.
    kv::set_program_folder_native("/proc/no/such/folder");
    EXPECT_THROW(SYSTEMERROR("x", 2), ProgramEnd);
    // A log that cannot be opened gives -1 and not an exception, so the failure being reported is
    // not replaced by a second one.
    EXPECT_EQ(MYERRORLOG(), -1);
    EXPECT_EQ(rec.boxes.size(), 1u);
}

TEST_F(ErrorHandlerTest, CasesWithMessagesOfTheirOwn) {
    // Open failure that can be retried: Yes asks for the retry, No ends.
    ERROROBJECT open;
    // 1101 together with CANRETRY selects the question about trying again. The same code without a
    // retry takes the general path, as the end of this test shows.
    open.SUBCODE = 1101;
    open.CANRETRY = true;
    open.FILENAME = "Z:\\DATA\\G_KONTRO.DU2";
    open.DESCRIPTION = "Open error";
    open.OSCODE = 13;
    // The answer is set beforehand, since the box appears and is answered inside the handler call.
    rec.answer(mb::IDYES);
    MYERRORHANDLER(open);
    // On Yes the handler returns normally and CHOICE 2 carries the wish to retry back to the
    // caller; on No it throws ProgramEnd.
    EXPECT_EQ(open.CHOICE, 2u);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Open failed");
    // The file where it lies on this computer.
    EXPECT_EQ(rec.boxes[0].text.rfind("Cannot open file : " + shown_path("Z:\\DATA\\G_KONTRO.DU2") +
                                          ", try again ?\r\nError Message: Open error\r\nDOS Error: " + oscode_text(13),
                                      0),
              0u);
    // A damaged file is no system error: no "DOS Error" line with a stale cause.
    rec.clear();
    open.OSCODE = 0;
    open.DESCRIPTION = "The table file is damaged: the header counts 555 records, the file holds 553";
    rec.answer(mb::IDYES);
    MYERRORHANDLER(open);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("the header counts 555 records, the file holds 553"), std::string::npos);
    EXPECT_EQ(rec.boxes[0].text.find("DOS Error"), std::string::npos);
    open.OSCODE = 13;
    rec.answer(mb::IDNO);
    open.CHOICE = 0;
    EXPECT_THROW(MYERRORHANDLER(open), ProgramEnd);
    EXPECT_EQ(log(), "");  // no log entry for these cases

    // Write protection.
    program_end_reset_for_tests();
    rec.clear();
    ERROROBJECT wp;
    // 2012 has a question of its own and reports a retry through the same CHOICE value.
    wp.SUBCODE = 2012;
    wp.CANRETRY = true;
    wp.FILENAME = "A:\\X";
    rec.answer(mb::IDYES);
    MYERRORHANDLER(wp);
    EXPECT_EQ(wp.CHOICE, 2u);
    EXPECT_EQ(rec.boxes.at(0).caption, "Write protected");

    // In page error: any case, only at the start.
    rec.clear();
    ERROROBJECT page;
    // Mixed case on purpose. The phrase is found because the description begins with it.
    page.DESCRIPTION = "in Page Error while reading";
    EXPECT_THROW(MYERRORHANDLER(page), ProgramEnd);
    EXPECT_EQ(rec.boxes.at(0).text, "In Page Error...\r\nNetwork Connection was lost/failed !!!");
    EXPECT_EQ(log(), "");

    // Neither "Error: in page error" nor a 1101 without retry have their own case.
    program_end_reset_for_tests();
    ERROROBJECT other;
    other.DESCRIPTION = "Error: in page error";
    // With the phrase not at the start and no retry allowed, neither special case applies, and the
    // general path writes a log entry.
    other.SUBCODE = 1101;
    other.CANRETRY = false;
    EXPECT_THROW(MYERRORHANDLER(other), ProgramEnd);
    EXPECT_NE(log().find("Description      : Error: in page error\r\n"), std::string::npos);
    EXPECT_NE(log().find("Sub Code         : 1101\r\n"), std::string::npos);
}

TEST_F(ErrorHandlerTest, DamagedIndexErasesTheIndexFiles) {
    QTemporaryDir data;
    const std::string db = windows_path(data.path().toStdString());
    DIR_DB_SET(db);
    // One-byte files are enough, since only their presence is tested. The table file lies beside
    // the indexes to show that it is spared.
    for (const char* f : {"G_JURNAL.CDX", "G_PERKIR.CDX", "G_KONTRO.CDX", "G_KONTRO.DU2"})
        std::ofstream(data.path().toStdString() + "/" + f) << "x";
    INDEXFILESSET({"G_JURNAL", "G_PERKIR"});
    // G_KONTRO is not in the list of index files but is the table last opened; its index is
    // expected to go as well.
    LASTOPENDBSET(db + "\\G_KONTRO.DU2");
    ERROROBJECT e;
    // 1053 is the code that leads to erasing the indexes, which the message says are created again
    // after the restart.
    e.SUBCODE = 1053;
    EXPECT_THROW(MYERRORHANDLER(e), ProgramEnd);
    EXPECT_EQ(rec.boxes.at(0).text,
              "Assertion Failed...\r\n\r\nPlease re-open this application...\r\nSystem will automatically run "
              "\"File Index Creating...\"");
    // The data set's marker stays: the erasing workstation held it alone.
    EXPECT_EQ(VODIRLIST(db + "\\*.CDX", 1), std::vector<std::string>{});
    EXPECT_TRUE(VOFILE(db + "\\G_KONTRO.DU2"));
    CLOSECHECKHANDLE();
}

// Another workstation has the data set open (it holds the folder's marker): the
// index files it works with are not erased, and the message says why.
TEST_F(ErrorHandlerTest, DamagedIndexErasesNothingWhileAnotherWorkstationIsIn) {
    QTemporaryDir data;
    const std::string db = windows_path(data.path().toStdString());
    DIR_DB_SET(db);
    for (const char* f : {"G_JURNAL.CDX", "G_PERKIR.CDX", "G_KONTRO.CDX", "G_KONTRO.DU2", "CopyQrn.rgt"})
        std::ofstream(data.path().toStdString() + "/" + f) << "x";
    ShareLock other;  // the other workstation's hold
    // A shared hold is enough: the erasing needs the marker for itself alone and cannot get it
    // while this lock lives. The marker file was created above with the others.
    ASSERT_TRUE(other.acquire(data.path().toStdString() + "/CopyQrn.rgt", ShareLock::Mode::Shared));
    INDEXFILESSET({"G_JURNAL", "G_PERKIR"});
    LASTOPENDBSET(db + "\\G_KONTRO.DU2");
    ERROROBJECT e;
    e.SUBCODE = 1053;
    // The program ends in this case too; only the erasing is left out.
    EXPECT_THROW(MYERRORHANDLER(e), ProgramEnd);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_NE(rec.boxes.at(0).text.find("Other workstations have this data set open, so no index file has been "
                                        "erased"),
              std::string::npos);
    for (const char* f : {"G_JURNAL.CDX", "G_PERKIR.CDX", "G_KONTRO.CDX"}) EXPECT_TRUE(VOFILE(db + "\\" + f)) << f;
    CLOSECHECKHANDLE();
}

TEST_F(ErrorHandlerTest, IndexBeingWrittenIsErasedOnTheFatalPath) {
    QTemporaryDir data;
    const std::string idx = data.path().toStdString() + "/G_JURNAL.CDX";
    std::ofstream(idx) << "half";
    // Names the index under construction. Half written, it must not survive the failure and be
    // opened as complete by the next start.
    INDEXCREATEDSET(windows_path(idx));
    EXPECT_THROW(SYSTEMERROR("while indexing", 2), ProgramEnd);
    EXPECT_FALSE(VOFILE(windows_path(idx)));
}

TEST_F(ErrorHandlerTest, ExceptionsReachTheHandlerAtTheTop) {
    int closed = 0;
    // Counts the calls, so the check below also catches a second closing.
    set_close_all_tables_hook([&] { ++closed; });
    // run_guarded turns the exception into the return value 1. An ordinary exception is logged
    // under "Description", while a FatalError, further down, appears on the "Error" line.
    EXPECT_EQ(run_guarded([]() -> int { throw std::runtime_error("bad value"); }), 1);
    EXPECT_NE(log().find("Description      : bad value\r\n"), std::string::npos);
    EXPECT_EQ(closed, 1);  // tables committed and closed on the way out

    program_end_reset_for_tests();
    EXPECT_EQ(run_guarded([]() -> int { throw FatalError("unlock failed 10 times"); }), 1);
    EXPECT_NE(log().find("Error            : unlock failed 10 times\r\n"), std::string::npos);
    EXPECT_EQ(run_guarded([] { return 0; }), 0);
    // The hook holds a reference to the local counter, so it must be removed before this function
    // returns.
    set_close_all_tables_hook(nullptr);
}

TEST_F(ErrorHandlerTest, CrashSignalWritesWhatItCan) {
    // An older entry lies in the log so that overwriting would show; the crash entry must be
    // appended behind it.
    std::ofstream(prog.path().toStdString() + "/VOError.log", std::ios::binary) << "older entry\r\n";
    // The signal ends the process that receives it, so the crash happens in a child and the parent
    // reads the log afterwards.
    pid_t pid = ::fork();
    if (pid == 0) {
        // Installed in the child only; the test process keeps its own signal handling.
        install_crash_handlers();
        ::raise(SIGSEGV);
        // Reached only if the signal did not end the child. _exit skips the test framework's
        // clean-up in the copy, and the normal exit then fails the WIFSIGNALED check.
        _exit(0);
    }
    int status = 0;
    childws::reap(pid, &status);
    // After writing its entry the handler must still let the signal end the process, so that the
    // parent sees a crash and not an exit code.
    EXPECT_TRUE(WIFSIGNALED(status));
    const std::string l = log();
    // The first line break belongs to the older entry and the next three are the separator.
    EXPECT_EQ(l.rfind("older entry\r\n\r\n\r\n\r\n*************************", 0), 0u);
    EXPECT_NE(l.find("Error            : Signal 11 (Segmentation fault)\r\n"), std::string::npos);
    EXPECT_NE(l.find("Call Stack:"), std::string::npos);
}

// Several copies of the program share the folder and so the log: an entry that
// another copy appends while this copy's handle is open must not be overwritten.
TEST_F(ErrorHandlerTest, EntryOfAnotherCopyWrittenMeanwhileIsKept) {
    const std::string path = prog.path().toStdString() + "/VOError.log";
    { std::ofstream(path, std::ios::binary) << "OLD ENTRY\r\n"; }
    // Opened while the log holds only the 11 bytes of the old entry; the handle stays open across
    // the other copy's write.
    const int h = MYERRORLOG();
    ASSERT_GE(h, 0);
    { std::ofstream(path, std::ios::binary | std::ios::app) << "OTHER COPY\r\n"; }
    // A handle that wrote at the end it found on opening, offset 11, would lay these 11 bytes over
    // the start of "OTHER COPY". Each write has to go to the end as it is at that moment.
    const std::string mine = "THIS COPY\r\n";
    ASSERT_EQ(fileio::write(h, mine.data(), mine.size()), static_cast<int64_t>(mine.size()));
    fileio::close(h);
    const std::string all = log();
    EXPECT_EQ(all.rfind("OLD ENTRY\r\n", 0), 0u);
    EXPECT_NE(all.find("OTHER COPY\r\n"), std::string::npos) << all;
    EXPECT_NE(all.find("THIS COPY\r\n"), std::string::npos) << all;
}

// A write the table engine refused (an index a stopped program left half-changed)
// is shown in the language set and does not end the program; anything else is
// left to the fatal path.
TEST(RefusedWrite, IsShownInTheLanguageSetAndTheProgramGoesOn) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    // Kept and put back after the loop, because this test runs without the fixture that resets the
    // globals.
    const uint16_t language = LANGUAGEGET();
    for (uint16_t lang : {uint16_t(1), uint16_t(2)}) {
        LANGUAGESET(lang);
        rec.clear();
        // True says that the refusal was dealt with and the program may go on; no ProgramEnd is
        // thrown.
        EXPECT_TRUE(SHOWREFUSEDWRITE(std::make_exception_ptr(CdxRefused("/data/G_JURNAL.CDX"))));
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
        // Language 2 is looked up by the English word and language 1 by the Indonesian one; the
        // file name must appear in both.
        EXPECT_NE(rec.boxes[0].text.find(lang == 2 ? "refused" : "ditolak"), std::string::npos) << rec.boxes[0].text;
        EXPECT_NE(rec.boxes[0].text.find("G_JURNAL.CDX"), std::string::npos);
    }
    LANGUAGESET(language);
    rec.clear();
    // An error of the more general kind gives false and shows no box, so the caller knows that it
    // still has to be handled.
    EXPECT_FALSE(SHOWREFUSEDWRITE(std::make_exception_ptr(DbfError("/data/X.DBF", "other", "lain"))));
    EXPECT_TRUE(rec.boxes.empty());
}

}  // namespace
