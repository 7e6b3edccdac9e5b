#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OBJECT;
class QMessageBox;
class QFileDialog;
class QWidget;

// Windows message-box style flags and answers, kept because callers and the reply
// mapping of BOXASKEX are written in them.
namespace mb {
constexpr uint32_t OK = 0x0;
constexpr uint32_t YESNOCANCEL = 0x3;
constexpr uint32_t YESNO = 0x4;
constexpr uint32_t ICONHAND = 0x10;         // error
constexpr uint32_t ICONQUESTION = 0x20;
constexpr uint32_t ICONEXCLAMATION = 0x30;  // warning
constexpr uint32_t ICONASTERISK = 0x40;     // information
constexpr uint32_t DEFBUTTON2 = 0x100;
constexpr uint32_t DEFBUTTON3 = 0x200;
constexpr uint32_t TASKMODAL = 0x2000;
constexpr uint32_t TOPMOST = 0x40000;
constexpr uint32_t BUTTON_MASK = 0xF;
constexpr uint32_t ICON_MASK = 0xF0;
constexpr uint32_t DEFBUTTON_MASK = 0xF00;

// Answers of a box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
}  // namespace mb

// Reply codes of BOXASKEX.
namespace boxreply {
constexpr int NONE = 0;  // the box could not be shown (or Abort)
constexpr int CANCEL = 1;
constexpr int IGNORE = 2;
constexpr int NO = 3;
constexpr int OK = 4;
constexpr int RETRY = 5;
constexpr int YES = 6;
}  // namespace boxreply

// Shows an error box (the platform's own caption); the reply is the box's answer.
int BOXERROR(const OBJECT* owner, const std::string& text);
int BOXINFO(const OBJECT* owner, const std::string& caption, const std::string& text);
int BOXWARNING(const OBJECT* owner, const std::string& caption, const std::string& text);
// Yes/No question; TRUE exactly when the user answered Yes. defaultButton 2 makes No
// the default.
bool BOXASK(const OBJECT* owner, const std::string& caption, const std::string& text,
            uint16_t defaultButton = 1);
// buttonSet 3 gives Yes/No/Cancel, anything else Yes/No; defaultButton 2 or 3 (3 only
// with Yes/No/Cancel) moves the default. Reply: 6 Yes, 3 No, 1 Cancel, 0 not shown.
int BOXASKEX(const OBJECT* owner, const std::string& caption, const std::string& text,
             int buttonSet, uint16_t defaultButton);

// Maps a box answer (IDYES ...) to the reply code of BOXASKEX.
int boxaskex_reply(int windowsAnswer);

namespace kv {

enum class BoxKind { Error, Info, Warning, Question };

// One box as the service is asked to show it. Texts are Windows-1252 bytes.
struct BoxRequest {
    BoxKind kind = BoxKind::Info;
    const OBJECT* owner = nullptr;  // the owner window after the owner rule, else null
    QWidget* parent = nullptr;      // the owner window's widget, else null
    std::string caption;            // empty for the error box: the platform's caption
    std::string text;
    uint32_t style = 0;             // mb:: flags
    bool beep = false;              // sound the default system beep first
};

enum class FilePickKind { Open, OpenMany, Save, Folder };

// A file or folder picker (open, save, choose folder).
struct FilePickRequest {
    FilePickKind kind = FilePickKind::Open;
    const OBJECT* owner = nullptr;
    QWidget* parent = nullptr;
    std::string caption;
    std::string folder;   // initial folder (native path)
    std::string file;     // proposed file name
    std::vector<std::pair<std::string, std::string>> filters;  // {description, "*.DU2;*.DBF"}
};

// The one service behind every modal box and file picker of the program. The
// application uses the Qt boxes; tests install a recorder with scripted answers.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally; returns the box's answer (mb::IDOK ...), 0 when it could
    // not be shown.
    virtual int show(const BoxRequest& request) = 0;
    // Returns the chosen paths (native), empty when the user cancelled.
    virtual std::vector<std::string> pick_files(const FilePickRequest& request) = 0;
};

// The Qt implementation. Never blocks where nobody could answer: without a GUI
// application, off the GUI thread or on the offscreen/minimal platforms the box is
// not shown (its text goes to stderr) and the answer is 0; pickers return nothing.
class QtMessageBoxService : public MessageBoxService {
public:
    int show(const BoxRequest& request) override;
    std::vector<std::string> pick_files(const FilePickRequest& request) override;
    static bool can_show();
    // The configured box of a request (buttons, default and escape buttons, icon,
    // topmost flag, modality), not shown.
    static std::unique_ptr<QMessageBox> make_box(const BoxRequest& request);
    // The configured file picker of a request (mode, caption, folder, proposed file,
    // filters; the files' dates in the session's language), not shown.
    static std::unique_ptr<QFileDialog> make_file_dialog(const FilePickRequest& request);
    // The box answer (mb::IDYES ...) of a QMessageBox standard button; 0 for others.
    static int answer_of(int standardButton);
};

// The service in use (the Qt one unless another is installed).
MessageBoxService& msgbox_service();
// Installs a service (nullptr restores the Qt one); returns the previous one
// (nullptr when that was the Qt one).
MessageBoxService* set_msgbox_service(MessageBoxService* service);

// Applies the owner rule: the owner when it is a WINDOW, else null.
const OBJECT* box_owner(const OBJECT* owner);
QWidget* box_parent(const OBJECT* owner);

// Asks for files through the service with the owner rule applied.
std::vector<std::string> pick_files(FilePickRequest request);

}  // namespace kv
