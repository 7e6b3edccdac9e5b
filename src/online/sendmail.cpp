/*
 * Hands a mail draft to the desktop, trying two ways in turn. VOSENDMAIL checks the counts, reads
 * every attachment into memory and runs the mail program through ml_run_mail_program. An empty
 * answer from that means accepted and ends the work; any other text is the reason, which is kept
 * for the message box while MAILEMLTEXT builds the same mail as a file for the desktop's handler.
 * Texts come in as Windows-1252, are turned into UTF-8 for the program and the file, and paths and
 * addresses go back to Windows-1252 for the boxes. VOSENDMAILINSTALL sweeps old message files and
 * hooks VOSENDMAIL into the error dialog.
 */
#include "online/sendmail.h"

#include <QByteArray>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <fstream>
#include <sstream>

#include "gui/window/errordialog.h"
#include "platform/runtime/cp1252.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

constexpr const char* kMailProgram = "xdg-email";
// Applies to recipients and to attachments separately; exactly 100 of either still pass, 101 are
// refused.
constexpr size_t kMailLimit = 100;
// How long a message file of a failed hand-off is kept: the desktop's handler has read
// it long before, and the user who was told to send it by hand has days to do so.
constexpr int kMailKeepDays = 7;

// Both texts are built by the caller before the choice is made, so an argument must not have side
// effects.
std::string ml_pick(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}

// The function-local static is the one place shared by the test setter and VOSENDMAIL; while it is
// empty, VOSENDMAIL uses the desktop's own handler.
std::function<bool(const std::string&)>& ml_opener() {
    static std::function<bool(const std::string&)> f;
    return f;
}

int& ml_wait_ms() {
    static int ms = 15000;
    return ms;
}

// Cuts the base64 text into lines of 76 characters, the longest MIME allows: 60 bytes give 80
// characters, so one line of 76 and one of 4. Each line ends in CRLF, which lets the next boundary
// start on a line of its own. Empty input gives no line at all.
std::string ml_base64_lines(const std::string& bytes) {
    const QByteArray b64 = QByteArray(bytes.data(), qsizetype(bytes.size())).toBase64();
    std::string out;
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out.append(b64.constData() + i, size_t(std::min<qsizetype>(76, b64.size() - i)));
        out += "\r\n";
    }
    return out;
}

// Drops the breaks and keeps the rest: "a\r\nBcc: x" becomes "aBcc: x", which stays inside the
// header it was put in.
std::string ml_single_line(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// Plain means 0x20 to 0x7E, so a tab or any byte of a multi-byte UTF-8 character makes the text go
// through an encoding. An empty text counts as plain.
bool ml_ascii_plain(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// A header text as encoded words (RFC 2047) of at most 45 bytes each, cut between
// UTF-8 characters, folded onto continuation lines.
std::string ml_encoded_words(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        // 45 bytes become 60 base64 characters, and with the 12 characters around them a word is
        // 72 long, under the limit of 75 for an encoded word. The loop below steps back while the
        // byte after the cut is a continuation byte (10xxxxxx), so a character is not split over
        // two words.
        size_t n = std::min<size_t>(45, utf8.size() - i);
        while (n > 0 && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) --n;
        // Reached only when the bytes are not valid UTF-8 and the step back found no character
        // start. The full length is taken then, since a length of 0 would keep the loop from ever
        // moving on.
        if (n == 0) n = std::min<size_t>(45, utf8.size() - i);
        const QByteArray b = QByteArray(utf8.data() + i, qsizetype(n)).toBase64();
        // The space after the line break marks a continuation line; a reader drops it between two
        // encoded words, so the text joins up again without a gap.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + b.toStdString() + "?=";
        i += n;
    }
    return out;
}

std::string ml_filename_params(const std::string& name) {
    const std::string clean = ml_single_line(name);
    // A quote or a backslash has a meaning inside a quoted string, so such names take the encoded
    // form too: a"b.txt becomes filename*=UTF-8''a%22b.txt.
    if (ml_ascii_plain(clean) && clean.find('"') == std::string::npos && clean.find('\\') == std::string::npos)
        return "filename=\"" + clean + "\"";
    // RFC 2231: the name percent-encoded as UTF-8.
    const QByteArray enc = QByteArray(clean.data(), qsizetype(clean.size())).toPercentEncoding();
    return "filename*=UTF-8''" + enc.toStdString();
}

// Four random 32-bit numbers in hex, at most 32 digits, keep the whole well under the 70
// characters a boundary may have. The underscore is not in the base64 alphabet, so no encoded part
// can contain the boundary.
std::string ml_boundary() {
    std::ostringstream s;
    s << "=_kavrel_";
    for (int i = 0; i < 4; ++i) s << std::hex << QRandomGenerator::system()->generate();
    return s.str();
}

std::string ml_program_failure(const std::string& why) {
    return ml_pick("Program mail (" + std::string(kMailProgram) + ") gagal: " + why,
                   "The mail program (" + std::string(kMailProgram) + ") failed: " + why);
}

// Runs the hand-off program; "" when it accepted the draft, else why not. A program
// still running after the wait counts as accepted (the mail program it started keeps
// it open) and is left to end on its own.
std::string ml_run_mail_program(const std::string& program, const QStringList& args) {
    // On the heap because it may have to outlive this function; every way out below either deletes
    // it or leaves that to its finished signal.
    auto* p = new QProcess();
    p->setProgram(QString::fromStdString(program));
    p->setArguments(args);
    // With the null device as its input the program cannot sit waiting for something to be typed.
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    // Starting has its own limit of 5 seconds, apart from the wait for the end that follows.
    if (!p->waitForStarted(5000)) {
        delete p;
        return ml_pick("tidak bisa dijalankan", "it could not be started");
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(p, &QProcess::finished, &loop, &QEventLoop::quit);
    timer.start(ml_wait_ms());
    // The state is tested first because a program that has already ended would send no further
    // signal, and the loop would then run until the timer. User input is held back during the
    // wait, so no click or key can start something else in the middle of the mail.
    if (p->state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (p->state() != QProcess::NotRunning) {
        // Destroying a running QProcess would kill the program, so the object is left to delete
        // itself once the program ends. The connections to the local loop and timer go with those
        // two objects.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        return {};
    }
    // Both results are read before the object is deleted. The crash test comes first, as the exit
    // code means nothing after a crash.
    const bool crashed = p->exitStatus() != QProcess::NormalExit;
    const int code = p->exitCode();
    delete p;
    if (crashed) return ml_pick("program berhenti tidak normal", "it stopped abnormally");
    if (code != 0) return ml_pick("kode keluar ", "exit code ") + std::to_string(code);
    return {};
}

}  // namespace

std::string mail_text_too_many_recipients() {
    return ml_pick("Penerima terlalu banyak!!!", "Too many recipients!!!");
}

std::string mail_text_too_many_attachments() {
    return ml_pick("File lampiran terlalu banyak!!!", "Too many File Attachment!!!");
}

void mailopener_for_tests(std::function<bool(const std::string&)> opener) { ml_opener() = std::move(opener); }
// Zero or a negative number puts the default of 15 seconds back.
void mailwait_for_tests(int ms) { ml_wait_ms() = ms > 0 ? ms : 15000; }

std::string MAILEMLTEXT(const std::string& subjectUtf8, const std::string& bodyUtf8,
                        const std::vector<std::string>& recipients, const std::vector<MAILATTACHMENT>& attachments,
                        const std::string& boundary) {
    std::string to;
    for (const std::string& r : recipients) {
        if (r.empty() || r.find_first_of("\r\n") != std::string::npos) continue;
        // Each address after the first goes on a continuation line, which has to start with a
        // space to still belong to "To".
        to += (to.empty() ? "" : ",\r\n ") + r;
    }
    std::string m;
    m += "MIME-Version: 1.0\r\n";
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString() + "\r\n";
    // With no usable recipient the header is left out altogether, and the user fills in the
    // address in the draft.
    if (!to.empty()) m += "To: " + to + "\r\n";
    // Breaks go before the test for plain text; otherwise a break alone would send an ASCII
    // subject through the encoding.
    const std::string subject = ml_single_line(subjectUtf8);
    m += "Subject: " + (ml_ascii_plain(subject) ? subject : ml_encoded_words(subject)) + "\r\n";
    // Mail programs that know this header open the file as a draft to be sent instead of as a
    // received message.
    m += "X-Unsent: 1\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    // The empty line ends the message's headers; the parts begin after it. Each part likewise has
    // an empty line between its own headers and its data.
    m += "\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += ml_base64_lines(bodyUtf8);
    for (const MAILATTACHMENT& a : attachments) {
        m += "--" + boundary + "\r\n";
        m += "Content-Type: application/octet-stream\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; " + ml_filename_params(a.fileName) + "\r\n\r\n";
        m += ml_base64_lines(a.bytes);
    }
    // The two hyphens after the boundary mark the end of the last part.
    m += "--" + boundary + "--\r\n";
    return m;
}

// VOSENDMAIL writes here and MAILFOLDERSWEEP cleans here, so both must go through this function.
// It only names the folder; VOSENDMAIL creates it when needed.
std::string MAILFOLDER() { return kv::user_cache_folder() + "/Temp_DU2/Mail"; }

std::string ONLINESUPPORTEMAIL() { return KVREGGETSTRINGEX("Online", "SupportEmail", ""); }

bool VOSENDMAIL(WINDOW* owner, const std::string& subject, const std::string& body,
                const std::vector<std::string>& attachments, const std::vector<std::string>& recipients) {
    if (recipients.size() > kMailLimit) {
        BOXERROR(owner, mail_text_too_many_recipients());
        return false;
    }
    if (attachments.size() > kMailLimit) {
        BOXERROR(owner, mail_text_too_many_attachments());
        return false;
    }
    std::vector<std::string> to;
    for (const std::string& r : recipients) {
        // Recipients are filtered here once, so the program's arguments, the message file and the
        // text of the boxes all use the same list.
        const std::string address = cp1252::to_utf8(r);
        if (!address.empty() && address.find_first_of("\r\n") == std::string::npos) to.push_back(address);
    }
    // The attachments are read first: a file that cannot be read stops the mail.
    std::vector<MAILATTACHMENT> files;
    std::vector<std::string> nativeFiles;
    for (const std::string& path : attachments) {
        // An absolute path does not depend on the working folder and cannot begin with a hyphen,
        // so the mail program does not take it for an option.
        const std::string native = QFileInfo(QString::fromStdString(native_path(path))).absoluteFilePath().toStdString();
        std::ifstream in(native, std::ios::binary);
        if (!in) {
            BOXERROR(owner, ml_pick("File lampiran tidak bisa dibaca : ", "The attachment cannot be read : ") + path);
            return false;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The message carries the bare file name, without the folder. The bytes serve the message
        // file only; the mail program gets the path.
        files.push_back({QFileInfo(QString::fromStdString(native)).fileName().toStdString(), bytes.str()});
        nativeFiles.push_back(native);
    }
    const std::string subjectUtf8 = cp1252::to_utf8(subject);
    const std::string bodyUtf8 = cp1252::to_utf8(body);
    // The draft through the desktop's mail hand-off; it reads the attachments
    // themselves, so no message file is made for it.
    std::string failure;
    // Searches the PATH; an empty answer skips the run and goes straight on to the message file.
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(kMailProgram));
    if (program.isEmpty()) {
        failure = ml_pick("program tidak ditemukan", "the program was not found");
    } else {
        // The arguments go to the program as a list without a shell, so spaces, quotes and line
        // breaks in subject or body need no escaping. Each attachment needs its own option; the
        // recipients come last, without one.
        QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), QString::fromStdString(subjectUtf8),
                         QStringLiteral("--body"), QString::fromStdString(bodyUtf8)};
        for (const std::string& f : nativeFiles) args << QStringLiteral("--attach") << QString::fromStdString(f);
        for (const std::string& r : to) args << QString::fromStdString(r);
        failure = ml_run_mail_program(program.toStdString(), args);
        if (failure.empty()) return true;
    }
    // The message as a file for the desktop's handler and the user's hand. It stays
    // until a later start of the program has found it older than the keeping time.
    const QString folder = QString::fromStdString(MAILFOLDER());
    QDir().mkpath(folder);
    // The name must keep matching "Mail_*.eml", or MAILFOLDERSWEEP would not find it. The random
    // number is padded to five digits (42 becomes 00042) and keeps two mails of the same second
    // apart.
    const QString emlName = QStringLiteral("Mail_%1_%2.eml")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")))
                                .arg(QRandomGenerator::system()->bounded(100000), 5, 10, QLatin1Char('0'));
    const QString eml = QDir(folder).filePath(emlName);
    const std::string emlPath = eml.toStdString();
    {
        std::string boundary = ml_boundary();
        // The inner block ends the life of this object, and so closes the file, before the handler
        // is asked to open it.
        QFile f(eml);
        const std::string text = MAILEMLTEXT(subjectUtf8, bodyUtf8, to, files, boundary);
        // A short write or a failed flush, as on a full disk, counts like a failed open: the
        // partial file is removed, so no cut-off message is left to be sent.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(text.data(), qint64(text.size())) != qint64(text.size()) || !f.flush()) {
            f.close();
            QFile::remove(eml);
            BOXERROR(owner, ml_program_failure(failure) + "\r\n" +
                                ml_pick("File mail tidak bisa ditulis : ", "The mail file cannot be written : ") +
                                cp1252::from_utf8(emlPath));
            return false;
        }
    }
    // The message file with the desktop's handler; the user sends it by hand.
    const bool opened = ml_opener() ? ml_opener()(emlPath)
                                    : QDesktopServices::openUrl(QUrl::fromLocalFile(eml));
    std::string where;
    for (const std::string& r : to) where += (where.empty() ? "" : ", ") + r;
    if (where.empty()) where = ml_pick("(alamat support belum diatur)", "(the support address is not set up)");
    const std::string file = cp1252::from_utf8(emlPath);
    const std::string address = cp1252::from_utf8(where);
    // TRUE here means that the handler took the file. The box still names why the mail program
    // failed, because the user may have to send the file by hand.
    if (opened) {
        BOXINFO(owner, "Email",
                ml_pick(ml_program_failure(failure) + "\r\n\r\nPesan sudah disimpan dan dibuka : " + file +
                            "\r\nBila program mail anda tidak membukanya sebagai draft, kirim file ini ke " + address +
                            ".",
                        ml_program_failure(failure) + "\r\n\r\nThe message was saved and opened : " + file +
                            "\r\nIf your mail program does not open it as a draft, send this file to " + address +
                            "."));
        return true;
    }
    BOXERROR(owner, ml_pick(ml_program_failure(failure) + "\r\nFile pesan juga tidak bisa dibuka.\r\n\r\n"
                                "Pasang program mail, atau kirim file ini secara manual ke " + address + " :\r\n" + file,
                            ml_program_failure(failure) + "\r\nThe message file could not be opened either.\r\n\r\n"
                                "Install a mail program, or send this file by hand to " + address + " :\r\n" + file));
    return false;
}

int MAILFOLDERSWEEP(const QDateTime& now) {
    const QDir dir(QString::fromStdString(MAILFOLDER()));
    // The comparison is strict, so a file exactly seven days old stays. A missing folder lists
    // nothing and gives 0, and a file that cannot be removed is not counted.
    const QDateTime limit = now.addDays(-kMailKeepDays);
    int removed = 0;
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("Mail_*.eml")}, QDir::Files))
        if (f.lastModified() < limit && QFile::remove(f.absoluteFilePath())) ++removed;
    return removed;
}

void VOSENDMAILINSTALL() {
    // Installed once at start: the message files of earlier runs that are past their
    // keeping time go now.
    MAILFOLDERSWEEP(QDateTime::currentDateTime());
    // The setting is read at this moment; a change made to it later is not followed here.
    ERRORDIALOG::support_address() = ONLINESUPPORTEMAIL();
    ERRORDIALOG::send_mail() = [](WINDOW* owner, const std::string& subject, const std::string& body,
                                  const std::vector<std::string>& attachments,
                                  const std::vector<std::string>& recipients) {
        return VOSENDMAIL(owner, subject, body, attachments, recipients);
    };
}
