#pragma once

// The restore of a backup at start: the user names the backup zip and the location,
// and the restore (app/restorebackup.h) unpacks it into that company's year folder.

#include "gui/window/dialogwindow.h"

class _SINGLELINEEDIT;
class _FIXEDTEXT;

class WINRESTOREBACKUP : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINRESTOREBACKUP)
public:
    explicit WINRESTOREBACKUP(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    intptr_t EDITCHANGE(ControlEvent& event) override;

    // The restore button only while both fields hold text.
    void CHECKSTATE();
    void BUTTONBROWSEFILE();
    void BUTTONBROWSELOKASI();
    // Asks, then restores; a successful restore ends the dialog with 1.
    void BUTTONEXTRACT();
    void BUTTONHELP();

    _FIXEDTEXT *INFOTEXT1 = nullptr, *INFOTEXT2 = nullptr, *FILEBACKUPTEXT = nullptr, *LOKASITEXT = nullptr;
    PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _SINGLELINEEDIT* FILEBACKUP = nullptr;
    PUSHBUTTON* OCCBUTTONBROWSEFILE = nullptr;
    _SINGLELINEEDIT* LOKASI = nullptr;
    PUSHBUTTON* OCCBUTTONBROWSELOKASI = nullptr;
    PUSHBUTTON* OCCBUTTONEXTRACT = nullptr;
    PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
};
