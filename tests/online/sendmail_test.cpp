// The mail hand-off: the ".eml" read back by Python's email package, a fake xdg-email
// on the PATH that records its arguments, the fallback to the desktop's handler when
// that program is missing or fails, no program at all, the limit of 100, and the error
// dialog's service.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>

#include "gui/window/errordialog.h"
#include "online/sendmail.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// A missing or unreadable file gives an empty string, so a check on its content fails in the
// ordinary way. recordedArgs() then returns an empty list if the fake program never ran.
std::string sm_read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Replaces an existing file. The length is passed explicitly, so zero bytes in the data are
// written too. A failed assertion leaves only this helper, not the calling test.
void sm_write(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), qint64(bytes.size()));
}

// Fixture that cuts the mail hand-off loose from the machine: its own registry file, user folders,
// PATH and opener. VOSENDMAIL tries xdg-email on the PATH first; if that is missing or fails, it
// writes an ".eml" into MAILFOLDER() and gives its path to the opener. The PATH starts out as an
// empty folder, so a test takes the second way unless it calls fakeMailProgram(). Boxes are caught
// in rec, opened files in opened.
class SendMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path().toStdString();
        // Set before the registry objects are created, so that they work on the test's own file
        // from the start.
        winreg::set_store_file(tmp.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        kv::set_user_folders(root + "/data/Kavrel", root + "/cache/Kavrel");
        // The PATH, the environment and the place of python3 must all be taken before setPath()
        // below, after which no program would be found.
        originalPath = qgetenv("PATH");
        originalEnv = QProcessEnvironment::systemEnvironment();
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QDir().mkpath(tmp.filePath("bin"));
        QDir().mkpath(tmp.filePath("empty"));
        setPath("empty");
        LANGUAGESET(2);
        mailwait_for_tests(15000);
        // The opener only records the path. It reads openerAccepts at the time of the call, so a
        // test can still change the answer after SetUp. It refers to this fixture and is therefore
        // removed in TearDown.
        mailopener_for_tests([this](const std::string& path) {
            opened.push_back(path);
            return openerAccepts;
        });
    }
    // These settings are all global to the process and would otherwise reach into the next test.
    void TearDown() override {
        qputenv("PATH", originalPath);
        mailopener_for_tests({});
        mailwait_for_tests(0);
        kv::set_user_folders("", "");
        registry_objects_destroy();
        winreg::set_store_file("");
        globals_reset_for_tests();
    }
    // The PATH becomes this one folder and nothing else, so a real xdg-email on the machine cannot
    // be picked up.
    void setPath(const char* sub) { qputenv("PATH", tmp.filePath(QString::fromLatin1(sub)).toLocal8Bit()); }
    // A fake xdg-email that writes each argument followed by a marker line and ends
    // with `code`.
    void fakeMailProgram(int code) {
        const QString script = tmp.filePath("bin/xdg-email");
        // The marker is needed because an argument such as the body may itself hold line breaks.
        // The script needs no other program from the narrowed PATH, as printf is built into the
        // usual shells. Each run overwrites args.txt, which thus holds the last call only.
        sm_write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n<<END>>\\n' \"$a\"; done > \"" +
                             tmp.filePath("args.txt").toStdString() + "\"\nexit " + std::to_string(code) + "\n");
        // A newly written file is not executable, and without that right it would not count as a
        // program on the PATH.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setPath("bin");
    }
    // Splits at the marker: "s", marker, "b", marker gives {"s", "b"}, and a marker right at the
    // front gives an empty argument. The part already taken is erased, so the next search starts
    // at the next argument.
    std::vector<std::string> recordedArgs() {
        std::vector<std::string> out;
        std::string all = sm_read(tmp.filePath("args.txt"));
        const std::string mark = "\n<<END>>\n";
        for (size_t at; (at = all.find(mark)) != std::string::npos; all.erase(0, at + mark.size()))
            out.push_back(all.substr(0, at));
        return out;
    }
    // Returns the Windows form of the path, the form in which the tests hand attachments to
    // VOSENDMAIL.
    std::string attachment(const char* name, const std::string& bytes) {
        const QString p = tmp.filePath(QString::fromUtf8(name));
        sm_write(p, bytes);
        return windows_path(p.toStdString());
    }
    // Reads the folder anew on each call, so the result shows the files present at that moment.
    std::vector<QString> emlFiles() {
        std::vector<QString> out;
        for (const QString& n : QDir(QString::fromStdString(MAILFOLDER())).entryList({"*.eml"}, QDir::Files))
            out.push_back(QDir(QString::fromStdString(MAILFOLDER())).filePath(n));
        return out;
    }

    QTemporaryDir tmp;
    std::string root;
    QByteArray originalPath;
    QProcessEnvironment originalEnv;
    QString python;
    std::vector<std::string> opened;
    bool openerAccepts = true;
    kv::MsgBoxRecorder rec;
    // Declared after rec, which it refers to, so it is destroyed first and the recorder is out of
    // use before it goes.
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST_F(SendMailTest, TheMessageFileReadsBackWithItsTextAndAttachments) {
    if (python.isEmpty()) GTEST_SKIP() << "no python3";
    std::string binary;
    // All 256 byte values, including zero, CR and LF, must come back unchanged from the
    // attachment.
    for (int i = 0; i < 256; ++i) binary += char(i);
    const std::vector<MAILATTACHMENT> files = {{"VOError.log", "line 1\r\nline 2\r\n"},
                                               {"data \"x\" \xC3\xA9.bin", binary}};
    // 85 characters with a dash and an accented letter, so the subject is both beyond plain ASCII
    // and longer than a customary header line. It must still read back as one unbroken text.
    const std::string subject = std::string("Laporan kesalahan \xE2\x80\x94 caf\xC3\xA9 ") + std::string(60, 'x');
    const std::string body = "Tanggal : 17/12/2026\r\nNama: Andr\xC3\xA9 \xE2\x82\xAC 1.000\r\n";
    // A fixed boundary keeps the text the same from run to run.
    const std::string text = MAILEMLTEXT(subject, body, {"support@example.com", "b@example.com\r\nBcc: x@evil"},
                                         files, "=_test_boundary_1");
    // A recipient holding a line break is left out, so no header can be added through
    // it; every line ends with CR LF.
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    // Looks at the character before each line feed; a bare one anywhere, also inside an encoded
    // part, fails the test.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r');
    const QString eml = tmp.filePath("m.eml");
    sm_write(eml, text);
    const QString script = tmp.filePath("read.py");
    // The first part that is not a container is taken as the body and the rest as attachments.
    // Their content is written in hex because JSON cannot carry raw bytes. get_content() gives
    // bytes only for parts that are not text, so hex() also requires the log file to be sent as a
    // non-text part.
    sm_write(script,
             "import sys, email, json\n"
             "from email import policy\n"
             "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)\n"
             "parts = [p for p in m.walk() if not p.is_multipart()]\n"
             "out = {'subject': str(m['subject']), 'to': [str(a.addr_spec) for a in m['to'].addresses],\n"
             "       'body': parts[0].get_content(), 'defects': len(m.defects),\n"
             "       'files': [[p.get_filename(), p.get_content().hex()] for p in parts[1:]]}\n"
             "sys.stdout.write(json.dumps(out, sort_keys=True))\n");
    QProcess py;
    // The test's own PATH is empty at this point, so Python gets the environment saved before
    // that.
    py.setProcessEnvironment(originalEnv);
    py.start(python, {script, eml});
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const std::string got = py.readAllStandardOutput().toStdString();
    auto hex = [](const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())).toHex().toStdString(); };
    // json.dumps escapes non-ASCII, so compare with Python's own spelling.
    const std::string expected =
        "{\"body\": \"Tanggal : 17/12/2026\\r\\nNama: Andr\\u00e9 \\u20ac 1.000\\r\\n\", \"defects\": 0, "
        "\"files\": [[\"VOError.log\", \"" + hex(files[0].bytes) + "\"], [\"data \\\"x\\\" \\u00e9.bin\", \"" +
        hex(binary) + "\"]], \"subject\": \"Laporan kesalahan \\u2014 caf\\u00e9 " + std::string(60, 'x') +
        "\", \"to\": [\"support@example.com\"]}";
    EXPECT_EQ(got, expected);
}

TEST_F(SendMailTest, TheDraftGoesToXdgEmailWithEverything) {
    fakeMailProgram(0);
    const std::string log = attachment("VOError.log", "the log");
    const std::string other = attachment("b.txt", "b");
    // The body holds a single byte E9, which the program must receive as the UTF-8 pair C3 A9, in
    // keeping with the --utf8 option. The empty recipient in the middle is to be dropped.
    EXPECT_TRUE(VOSENDMAIL(nullptr, " Error 17/12/2026", "Kavrel\r\nDate : 17 Desember 2026 \xE9", {log, other},
                           {"support@example.com", "", "dev@example.com"}));
    EXPECT_TRUE(rec.boxes.empty());
    // The opener was not called, so the draft is not offered twice.
    EXPECT_TRUE(opened.empty());
    // The attachments went in as Windows paths; the program has to get them as absolute native
    // ones.
    const std::string nativeLog = QFileInfo(tmp.filePath("VOError.log")).absoluteFilePath().toStdString();
    const std::string nativeOther = QFileInfo(tmp.filePath("b.txt")).absoluteFilePath().toStdString();
    // The whole list is compared, so the order counts too: the options first, one --attach for
    // each file, then the recipients.
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"--utf8", "--subject", " Error 17/12/2026", "--body",
                                                        "Kavrel\r\nDate : 17 Desember 2026 \xC3\xA9", "--attach",
                                                        nativeLog, "--attach", nativeOther, "support@example.com",
                                                        "dev@example.com"}));
    // The mail program took the draft with the attachments themselves: no message file
    // is left behind.
    EXPECT_TRUE(emlFiles().empty());
}

TEST_F(SendMailTest, AMissingOrFailingProgramFallsBackToTheMessageFile) {
    const std::string log = attachment("VOError.log", "the log");
    // The 3 is a program that was found and ran but reported failure by its exit code.
    for (int code : {-1, 3}) {  // -1: no xdg-email on the PATH
        SCOPED_TRACE(code);
        // Both lists grow from call to call, so they are emptied to let the counts below speak for
        // this round alone.
        rec.clear();
        opened.clear();
        if (code < 0) setPath("empty");
        else fakeMailProgram(code);
        EXPECT_TRUE(VOSENDMAIL(nullptr, "s", "b", {log}, {"support@example.com"}));
        // Guards the use of opened[0] in the lines that follow.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].substr(opened[0].size() - 4), ".eml");
        EXPECT_NE(sm_read(QString::fromStdString(opened[0])).find("To: support@example.com\r\n"), std::string::npos);
        // The call succeeds and still shows a box, which tells the user the cause, the file and
        // the recipient.
        ASSERT_EQ(rec.boxes.size(), 1u);
        const std::string& t = rec.boxes[0].text;
        EXPECT_NE(t.find("xdg-email"), std::string::npos) << t;
        EXPECT_NE(t.find(code < 0 ? "not found" : "exit code 3"), std::string::npos) << t;
        EXPECT_NE(t.find(opened[0]), std::string::npos) << t;
        EXPECT_NE(t.find("support@example.com"), std::string::npos) << t;
        EXPECT_EQ(t.find("32bit"), std::string::npos);
    }
    // Both message files stay for the handler and the user's hand.
    EXPECT_EQ(emlFiles().size(), 2u);
}

TEST_F(SendMailTest, NoProgramAtAllIsOneErrorAndFalse) {
    // With the empty PATH from SetUp and an opener that refuses, both ways of handing over the
    // mail are closed.
    openerAccepts = false;
    const std::string log = attachment("VOError.log", "the log");
    // Language 2 expects the English wording and 1 the Indonesian one.
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        LANGUAGESET(language);
        rec.clear();
        // No recipient is given, which is why the box must also say that the support address is
        // not set up.
        EXPECT_FALSE(VOSENDMAIL(nullptr, "s", "b", {log}, {}));
        ASSERT_EQ(rec.boxes.size(), 1u);
        const std::string& t = rec.boxes[0].text;
        EXPECT_NE(t.find("xdg-email"), std::string::npos) << t;
        EXPECT_NE(t.find(language == 2 ? "Install a mail program" : "Pasang program mail"), std::string::npos) << t;
        EXPECT_NE(t.find(language == 2 ? "support address is not set up" : "alamat support belum diatur"),
                  std::string::npos)
            << t;
    }
    // An attachment that cannot be read stops before any hand-off.
    rec.clear();
    opened.clear();
    // none.log was never created, so reading it fails. The single box names it, and the opener is
    // not reached.
    EXPECT_FALSE(VOSENDMAIL(nullptr, "s", "b", {windows_path(tmp.filePath("none.log").toStdString())}, {}));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("none.log"), std::string::npos);
    EXPECT_TRUE(opened.empty());
}

// The message files of failed hand-offs go at a later start once a week old; a fresh
// one (the handler may still be reading it) and other files of the folder stay.
TEST_F(SendMailTest, StartRemovesOnlyMessageFilesOlderThanAWeek) {
    const std::string log = attachment("VOError.log", "the log");
    EXPECT_TRUE(VOSENDMAIL(nullptr, "s", "b", {log}, {"support@example.com"}));  // no program: a file
    ASSERT_EQ(emlFiles().size(), 1u);
    // Written moments ago by the program itself, so it must outlast the first sweep.
    const QString fresh = emlFiles()[0];
    const QDir dir(QString::fromStdString(MAILFOLDER()));
    // Taken once, so the ages of the files and both later sweeps are reckoned from the same
    // moment.
    const QDateTime now = QDateTime::currentDateTime();
    // A week is 168 hours: the file of 169 hours goes and the one of 167 stays. The last two are
    // 30 days old but stay, one for its ending and the other because its name does not begin with
    // Mail_.
    struct Case {
        const char* name;
        int ageHours;
        bool stays;
    } cases[] = {
        {"Mail_20261201_080000_00001.eml", 16 * 24, false},
        {"Mail_20261209_080000_00002.eml", 7 * 24 + 1, false},
        {"Mail_20261211_080000_00003.eml", 7 * 24 - 1, true},
        {"Mail_old.txt", 30 * 24, true},
        {"Other_20261101.eml", 30 * 24, true},
    };
    for (const Case& c : cases) {
        const QString p = dir.filePath(QString::fromLatin1(c.name));
        sm_write(p, "x");
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The age is set through the modification time, which needs the file open for writing; the
        // dates in the names play no part in it.
        ASSERT_TRUE(f.setFileTime(now.addSecs(-3600LL * c.ageHours), QFileDevice::FileModificationTime));
    }
    // Installing the service at program start also runs the sweep.
    VOSENDMAILINSTALL();
    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(c.name))), c.stays) << c.name;
    EXPECT_TRUE(QFile::exists(fresh));
    // Nothing more to remove on the next sweep.
    EXPECT_EQ(MAILFOLDERSWEEP(now), 0);
    // Eight days later the file of 167 hours has reached 359 and the fresh one is over the week as
    // well. The two files with other names are still left alone.
    EXPECT_EQ(MAILFOLDERSWEEP(now.addDays(8)), 2);  // the fresh file and the one of six days
    // The installed service and the address are static and outlive the fixture, so they are reset
    // by hand.
    ERRORDIALOG::send_mail() = nullptr;
    ERRORDIALOG::support_address().clear();
}

TEST_F(SendMailTest, AHundredIsTheLimit) {
    fakeMailProgram(0);
    const std::string log = attachment("VOError.log", "x");
    // Exactly 100 of both is still accepted. One more recipient or one more attachment is refused,
    // each with its own message, while the other count is kept at 1 so that only one limit is
    // tested.
    struct Case {
        size_t recipients, attachments;
        bool ok;
        const char* message;
    } cases[] = {
        {100, 100, true, ""},
        {101, 1, false, "Too many recipients!!!"},
        {1, 101, false, "Too many File Attachment!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        rec.clear();
        // The same log file and the same address are repeated, so only the counts differ between
        // the cases.
        EXPECT_EQ(VOSENDMAIL(nullptr, "s", "b", std::vector<std::string>(c.attachments, log),
                             std::vector<std::string>(c.recipients, "a@example.com")),
                  c.ok);
        if (c.ok) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, c.message);
        }
    }
    // In language 1 the text must differ from the English one, which shows that it is translated.
    LANGUAGESET(1);
    EXPECT_NE(mail_text_too_many_recipients(), "Too many recipients!!!");
}

TEST_F(SendMailTest, TheErrorDialogMailsThroughTheService) {
    // Written before the install call, which takes the support address from this entry.
    KVREGWRITESTRING("Online", "SupportEmail", "help@example.com");
    VOSENDMAILINSTALL();
    EXPECT_EQ(ERRORDIALOG::support_address(), "help@example.com");
    ASSERT_TRUE(ERRORDIALOG::send_mail());
    // The fake program is put in place only after the install, as the PATH is searched when the
    // mail is sent.
    fakeMailProgram(0);
    const std::string log = attachment("VOError.log", "x");
    EXPECT_TRUE(ERRORDIALOG::send_mail()(nullptr, "s", "b", {log}, {ERRORDIALOG::support_address()}));
    // Recipients come last on the command line, so the last argument is the address.
    EXPECT_EQ(recordedArgs().back(), "help@example.com");
    KVREGWRITESTRING("Online", "SupportEmail", "");
    ERRORDIALOG::send_mail() = nullptr;
    ERRORDIALOG::support_address().clear();
}

}  // namespace
