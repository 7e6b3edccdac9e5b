#pragma once

// Mail hand-off: a message with attachments goes to the desktop's mail program as a
// draft the user sends. The program never sends mail itself (no SMTP, no account, no
// password). `xdg-email` opens the draft with subject, body, attachments and
// recipients. When that program is missing or fails, the message is written as a MIME
// ".eml" file in the workstation's temporary folder, opened with the desktop's handler
// for that file type, and the user is told where the file lies and where it goes, so it
// can be sent by hand. Such files are removed at a later start once a week old.

#include <functional>
#include <string>
#include <vector>

class QDateTime;
class WINDOW;

// One attachment of a message: the name the reader sees and the file's bytes.
struct MAILATTACHMENT {
    std::string fileName;  // UTF-8
    std::string bytes;
};

// The whole ".eml" text (CRLF lines): UTF-8 subject and body (the body base64 as a
// text/plain part), each attachment base64, the recipients in "To". `boundary` must not
// occur in the message (callers pass a random one). A recipient holding a line break is
// left out and line breaks in a subject or file name are dropped, so no text can add a
// header.
std::string MAILEMLTEXT(const std::string& subjectUtf8, const std::string& bodyUtf8,
                        const std::vector<std::string>& recipients, const std::vector<MAILATTACHMENT>& attachments,
                        const std::string& boundary);

// The folder the ".eml" files are written to (native path).
std::string MAILFOLDER();

// Hands a message to the mail program: subject and body are the program's texts
// (Windows-1252), attachments system paths, recipients addresses (empty ones and ones
// holding a line break are left out). TRUE when a program accepted it; otherwise one error box that names what failed
// and FALSE. More than 100 recipients or attachments: "Too many recipients!!!" or
// "Too many File Attachment!!!" and FALSE.
bool VOSENDMAIL(WINDOW* owner, const std::string& subject, const std::string& body,
                const std::vector<std::string>& attachments, const std::vector<std::string>& recipients);

// The support address (setting "SupportEmail" of sub-key "Online"; empty unless set).
std::string ONLINESUPPORTEMAIL();

// Removes the message files ("Mail_*.eml") of the mail folder last written more than a
// week before `now`; other files stay. Answers how many went.
int MAILFOLDERSWEEP(const QDateTime& now);

// Installs VOSENDMAIL as the error details dialog's mail service and the support
// address as its recipient; the program calls it once at start, which also sweeps the
// mail folder.
void VOSENDMAILINSTALL();

// The messages.
std::string mail_text_too_many_recipients();
std::string mail_text_too_many_attachments();

// Tests: the desktop's handler of a file (native path -> accepted); empty restores the
// real one. How long the hand-off program may take before it counts as running (ms).
void mailopener_for_tests(std::function<bool(const std::string&)> opener);
void mailwait_for_tests(int ms);
