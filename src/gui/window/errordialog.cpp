#include "gui/window/errordialog.h"

#include <QDesktopServices>
#include <QFile>
#include <QPushButton>
#include <QTime>
#include <QUrl>

#include "db/access/workareas.h"
#include "platform/runtime/date_text.h"
#include "util/calendar.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"

ERRORDIALOG::ERRORDIALOG(WINDOW* owner, std::optional<RuntimeErrorFacts> error, std::string message,
                         uint16_t level, std::vector<CallStackLevel> stack)
    : DIALOGWINDOW(owner, "ErrorDialog", true), error_(std::move(error)), message_(std::move(message)),
      level_(level), stack_(std::move(stack)) {
    style_ |= ws::DS_CENTER;
}

void ERRORDIALOG::INIT() {
    DIALOGWINDOW::INIT();
    QRect all = dlu(0, 0, 298, 268);
    SIZE(all.size());
    new FIXEDTEXT(this, 100, dlu(5, 228, 288, 1));
    LISTVIEW1 = new LISTVIEW(this, 101, dlu(5, 4, 288, 224));
    LISTVIEW1->NAMESYM("LISTVIEW1");
    DELETEERROR = new CHECKBOX(this, 102, dlu(5, 231, 288, 12), "Once copied / mailed, delete error log file...");
    DELETEERROR->NAMESYM("DELETEERROR");
    auto button = [this](int id, const QRect& r, const char* text, const char* name) {
        auto* b = new PUSHBUTTON(this, id, r, text);
        b->NAMESYM(name);
        return b;
    };
    button(103, dlu(5, 246, 76, 17), "Open &Error Log", "BUTTONOPENERROR");
    button(104, dlu(82, 246, 87, 17), "C&opy Error to Disk A:", "BUTTONCOPYERROR");
    button(105, dlu(170, 246, 58, 17), "&Mail Error", "BUTTONMAILERROR");
    PUSHBUTTON* exit = button(106, dlu(229, 246, 64, 17), "&Close App.", "BUTTONEXIT");
    static_cast<QPushButton*>(exit->qwidget())->setDefault(true);
    ADDMETHOD("BUTTONOPENERROR", [this] { BUTTONOPENERROR(); });
    ADDMETHOD("BUTTONCOPYERROR", [this] { BUTTONCOPYERROR(); });
    ADDMETHOD("BUTTONMAILERROR", [this] { BUTTONMAILERROR(); });
    ADDMETHOD("BUTTONEXIT", [this] { BUTTONEXIT(); });
    CAPTION("Please report this error to this application's vendor");
    ICONSM("ICON_ERROR");
}

void ERRORDIALOG::LVADD(const std::string& label, const std::string& value, std::optional<int> image) {
    LISTVIEWITEM row;
    row.SETVALUE("DESCRIPTION", label);
    row.SETVALUE("ERRORDESC", value);
    if (image) row.IMAGEINDEX = *image;
    LISTVIEW1->ADDITEM(row);
}

void ERRORDIALOG::POSTINIT() {
    DIALOGWINDOW::POSTINIT();
    const unsigned level = level_ + 1u;
    GLOBALERRORSET(true);
    LISTVIEW1->FULLROWSELECT(true);
    LISTVIEW1->ADDCOLUMN(LISTVIEWCOLUMN{"DESCRIPTION", "Description", 15, 1});
    LISTVIEW1->ADDCOLUMN(LISTVIEWCOLUMN{"ERRORDESC", "Error Description", 40, 1});
    if (error_) {
        const RuntimeErrorFacts& e = *error_;
        LVADD("Argument:", e.arg);
        LVADD("Argument Number:", e.argnum);
        LVADD("Argument Type:", e.argtype_name);
        LVADD("Arg Type Required:", e.argtypereq_name);
        LVADD("Call Func Sym:", e.callfuncsym);
        LVADD("Description:", e.description);
        LVADD("DOS Error:", e.oscode_text);
        LVADD("Sub Code:", e.subcode);
        LVADD("Sub Code Text:", e.subcodetext);
        LVADD("Sub System:", e.subsystem);
        LVADD("Generated Code:", e.gencode_text);
        LVADD("Operation:", e.operation);
        LVADD("File Handle:", e.filehandle);
        LVADD("File Name:", e.filename);
        LVADD("Func PTR:", e.funcptr);
        LVADD("Func Symbol:", e.funcsym);
        LVADD("Maximum Size:", e.maxsize);
        LVADD("Method Self:", e.methodself);
        LVADD("Opening File:", LASTOPENDBGET());
        LVADD("Remarks:", ERRORREMARKGET());
    }
    if (!message_.empty()) LVADD("Error:", message_);
    LVADD("Alias:", VOALIAS());
    LVADD("Call Stack:", " ");
    for (size_t l = level; l < stack_.size() && l < 11; ++l) {
        if (stack_[l].line == 0) break;
        LVADD(stack_[l].module + ":", stack_[l].procedure + " Line : " + std::to_string(stack_[l].line), 2);
    }
    if (error_) {
        LVADD("Can Default:", error_->candefault ? "Yes" : "No");
        LVADD("Can Retry:", error_->canretry ? "Yes" : "No");
        LVADD("System Tries:", error_->tries);
    }
}

void ERRORDIALOG::SHOW(int showState) {
    DIALOGWINDOW::SHOW(showState);
    // The program ends once the dialog has closed, outside its modal loop.
    if (closed_) VOQUIT();
}

void ERRORDIALOG::CLOSE(Event& event) {
    DIALOGWINDOW::CLOSE(event);
    closed_ = true;
}

std::string ERRORDIALOG::log_path() { return WorkDir() + ERRORFILEGET(); }

std::function<bool(const std::string&)>& ERRORDIALOG::open_document() {
    static std::function<bool(const std::string&)> open = [](const std::string& nativePath) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(nativePath)));
    };
    return open;
}

ERRORDIALOG::SendMail& ERRORDIALOG::send_mail() {
    static SendMail send;
    return send;
}

std::string& ERRORDIALOG::support_address() {
    // A setting of the company (the mail service installs it); none by default.
    static std::string address;
    return address;
}

void ERRORDIALOG::BUTTONOPENERROR() {
    // The log opens in the desktop's text viewer.
    if (!open_document() || !open_document()(native_path(log_path()))) BOXERROR(this, "Open LOG File failed !");
    BUTTONEXIT();
}

void ERRORDIALOG::BUTTONCOPYERROR() {
    BOXINFO(this, "Copy Error", "Please insert diskette into drive A:");
    const std::string target = "A:\\" + ERRORFILEGET();
    for (;;) {
        if (VOISDRIVEREADY(this, "A:")) {
            int cursor = VOCURSORWAIT();
            VOFERASEEX(this, target, 50);
            QFile::copy(QString::fromStdString(native_path(log_path())),
                        QString::fromStdString(native_path(target)));
            cursor_restore(cursor);
            BOXINFO(this, "Copy Error", "Error LOG already copied into drive A:");
            if (DELETEERROR->CHECKED()) VOFERASEEX(this, log_path(), 50);
            BUTTONEXIT();
            return;
        }
        if (BOXASK(this, "Cancel ?", "Cancel Copy Error LOG into drive A: ?", 2)) return;
    }
}

void ERRORDIALOG::BUTTONMAILERROR() {
    const std::string today = rt::dtoc(Date::today());
    const std::string subject = " Error " + today;
    const std::string body = APPLICATIONNAMEGET() + "\r\n" + "Date : " + RETDATESTRING(Date::today(), 30) +
                             "\r\n" + "Time : " +
                             QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
    const bool sent = send_mail() && send_mail()(this, subject, body, {log_path()}, {support_address()});
    // The log is kept when it could not be handed to a mail program.
    if (!sent) return;
    if (DELETEERROR->CHECKED()) VOFERASEEX(this, log_path(), 50);
    BUTTONEXIT();
}

void ERRORDIALOG::BUTTONEXIT() { end_dialog(0); }
