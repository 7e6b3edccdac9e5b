#pragma once

// The select-data-folder dialog shown at every start: the language, then a data set
// to open (a picked folder, the pinned location or the sample data), or the new-data
// wizard, the restore of a backup, the network-drive list, or leaving the program.
// Result 0 left, 1 a data set opened, 2 the sample data; LCREATEINDEXES tells
// whether the indexes are to be rebuilt; the chosen folder is the current data folder.

#include <functional>
#include <string>

#include "gui/window/dialogwindow.h"

// The open sequence of a picked folder (steps before the dialog ends): refuses a
// network path without a drive, reduces the folder to its company folder, requires
// the marker and a valid name, chooses the year folder, makes it the current data
// folder and tests the data-set stamp (stamping a blank data set). TRUE when the data
// set passed; every refusal has shown its message.
bool DATAFOLDEROPENCHECK(OBJECT* owner, const std::string& folder);

// The pinned location file "NOLK.DIR" of the program folder.
std::string NOLKDIRFILE();
// The pinned location as the dialog shows it ("" when none or no longer usable).
std::string NOLKDIRLOCATION(const OBJECT* owner);
// Pins the path in "NOLK.DIR" (made when missing). FALSE when it cannot be written.
bool NOLKDIRPIN(const OBJECT* owner, const std::string& path);

class WINPILIHDATAFOLDER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPILIHDATAFOLDER)
public:
    explicit WINPILIHDATAFOLDER(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    void EVENT_COMBOBOX(int controlId) override;

    void CHECKBAHASA();
    void BUTTONBUKADATA();
    void BUTTONBUKADATAFIXED();
    void BUTTONBUKADATAEX(const std::string& folder, bool doNotRemember = false);
    void BUTTONBUKADATAFIXEDSET();
    void BUTTONSAMPLEDATA();
    void BUTTONBUATDATA();
    void BUTTONRESTORE();
    void BUTTONMAPPING();
    void MAPDRIVE();

    // The windows of later parts of the start: the new-data wizard, the restore of
    // a backup, the network-drive list and the connection of its drives. Without
    // one installed its button is disabled (the connection does nothing).
    static void NEWDATAWIZARDSET(std::function<void(WINDOW* owner)> f);
    static void RESTOREBACKUPSET(std::function<void(WINDOW* owner)> f);
    static void DRIVELISTSET(std::function<void(WINDOW* owner)> f);
    static void MAPDRIVESSET(std::function<void(WINDOW* owner)> f);

    FIXEDTEXT* ODCBACKGROUND1 = nullptr;
    FIXEDTEXT* ODCCOPYRIGHT = nullptr;
    FIXEDTEXT* ODCVERSI = nullptr;
    FIXEDTEXT* ODCWEBSITE = nullptr;
    FIXEDTEXT* ODCEMAIL = nullptr;
    FIXEDTEXT* ODCBAHASATEXT = nullptr;
    FIXEDTEXT* ODCBUTTONBUKADATAFIXEDTEXT = nullptr;
    PUSHBUTTON* ODCBUTTONBUKADATAFIXED = nullptr;
    PUSHBUTTON* OCCBUTTONHELP = nullptr;
    CHECKBOX* ODCCREATEINDEX = nullptr;
    COMBOBOX* ODCBAHASA = nullptr;
    PUSHBUTTON* OCCBUTTONMAPPING = nullptr;
    PUSHBUTTON* OCCBUTTONRESTORE = nullptr;
    PUSHBUTTON* OCCBUTTONBUKADATA = nullptr;
    PUSHBUTTON* OCCBUTTONBUATDATA = nullptr;
    PUSHBUTTON* OCCBUTTONSAMPLEDATA = nullptr;
    PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    PUSHBUTTON* OCCBUTTONBUKADATAFIXEDSET = nullptr;
    bool LCREATEINDEXES = false;
    // The picture on the dialog's left: "NOLKFold.dll" of the program folder, or the
    // program's own picture of data folders when that file is missing.
    CONTROL* ODCPICTURE = nullptr;

    // The location the pinned text opens (company folder and year, in the system's
    // form); the text shows its company folder as a folder of this computer.
    const std::string& LOCATION() const { return location_; }
    void SHOWLOCATION(const std::string& location);

private:
    void relabel();
    bool shown_ = false;
    std::string location_;
};
