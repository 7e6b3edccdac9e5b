#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/runtime/date.h"
#include "platform/runtime/fatal.h"

class OBJECT;
class QImage;

// ---------------------------------------------------------------------------
// Orderly end of the program

// Thrown by VOQUIT. The message (if any) was shown before; the top level only
// ends the program (see errorlog.h, run_guarded and ErrorGuardApplication).
class ProgramEnd : public FatalError {
public:
    explicit ProgramEnd(int exitCode = 1) : FatalError("program end"), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }
private:
    int exitCode_;
};

// Commits and closes every table (VONETCANCELCONNECTION), releases the mapped
// network drive when this is its last user, then throws ProgramEnd. Does not return.
[[noreturn]] void VOQUIT();
// TRUE once VOQUIT has run: retry loops stop waiting and give up at once.
bool program_end_requested();
void program_end_reset_for_tests();

// Commits every open table, closes every work area, then releases the mapped drive
// when no other running copy on this computer still uses it.
void VONETCANCELCONNECTION();
// Records the mapped drive and takes this copy's shared hold on "NETREM.KVS" in the
// program folder. Returns the drive name.
std::string NETNEEDCLOSESET(const std::string& drive);

// Hooks the layers above install. The table access layer registers "commit all and
// close all"; the network-drive mapping registers how a mapping is removed (on
// Linux a mapped share is a configured mount point and nothing is unmounted by
// default). The folder of "NETREM.KVS" defaults to the folder of the executable.
void set_close_all_tables_hook(std::function<void()> hook);
void set_net_cancel_hook(std::function<void(const std::string& drive)> hook);
void set_netrem_folder(const std::string& nativeFolder);
void net_state_reset_for_tests();

// ---------------------------------------------------------------------------
// Waiting, cursor, clipboard

// Waits at least `ms` milliseconds while window messages keep flowing (a nested
// event loop with a timer: no busy wait). 0 returns at once without dispatching.
void DELAY(uint32_t ms);

// Shows the wait cursor; returns a handle of the cursor shown before, which
// cursor_restore() takes back.
int VOCURSORWAIT();
void cursor_restore(int handle);

// Puts the text (Windows-1252 bytes) on the clipboard as plain text.
bool VOCLIPBOARDCOPY(const std::string& text);
// "0" when the clipboard holds no text or cannot be read, else "1" + the text.
std::string VOCLIPBOARDGET();

// ---------------------------------------------------------------------------
// Computer and operating system

// 2 (the NT family): the answer the callers' "modern system" paths expect.
uint32_t VOGETOSPLATFORM();
// The host name (without domain); 16 blanks when it cannot be read.
std::string VOGETCOMPUTERNAME();
// The operating system's name, release and machine, e.g. "Linux 6.1.0-18-amd64 x86_64".
std::string VOGETWINDOWSVER();
// The Windows version table, from the facts GetVersionEx gives (kept for the texts
// stored in old error logs and for anything that reports a Windows peer).
std::string windows_version_text(bool callOk, uint32_t platform, uint32_t major, uint32_t minor,
                                 uint32_t build);
// TRUE: our number formatting never depends on the operating system's locale.
bool ISVALIDREGIONALSET(const OBJECT* owner);

// ---------------------------------------------------------------------------
// Clock and time

// {local date, local time of day "hh:mm:ss"} of a UTC instant (a file time).
struct DateTimePair {
    Date date;
    std::string time;
};
DateTimePair VOUTC2DATETIME(const struct timespec& utc);
DateTimePair VOUTC2DATETIME(std::time_t utc);
// Local "hh:mm:ss" to UTC in the same form, with the zone of this computer now.
std::string VOLOCALTIME2UTC(const std::string& localTime);
// The same with an explicit bias in minutes (UTC = local + bias; UTC+7 is -420).
std::string localtime_to_utc(const std::string& localTime, int biasMinutes);
// Setting the computer clock needs a privilege the program never holds: FALSE,
// the clock is not touched.
bool VOSETSYSTEMDATETIME(const Date& date, const std::string& localTime);
// Process privileges do not exist in this form: FALSE.
bool VOPRIVILEGE(const std::string& privilegeName, bool enable);

// ---------------------------------------------------------------------------
// Memory for callers that hand raw zero-terminated texts to outside libraries

// A new zero-filled block of length + 1 bytes with the text (cut to length);
// length 0 means the text's own length; null for an empty or blank text.
char* ASPTR(const std::string& text, uint16_t length = 0);
void* ADD2PTR(void* ptr, uint32_t offset);
void VOMEMFREE(void* ptr);

// A JPEG (or any image Qt reads) loaded from a file; a null image on failure.
QImage VOJPEG2DIB(const std::string& fileName);

// ---------------------------------------------------------------------------
// Developer mode

// TRUE only in a developer build (CMake option KV_DEVELOPER); no file unlocks it.
bool ISPROGRAMMER();
// "65,66" -> "AB"; empty or non-numeric parts are code 0.
std::string VOASCSTR2STRING(const std::string& list);
