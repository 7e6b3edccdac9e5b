#pragma once

// _WINBUKTIPOTONGPPH: the base of every withholding-slip list. A read-only grid of the
// live slips of one slip table in number order: running number, division (when the
// data set has divisions), number, date, identity-card number (where the table has
// it), tax number, name, address, the slip's total base and tax (slip_totals.h) with
// the totals of every live slip in the footers, the note and the audit columns.
// Delete marks the current slip deleted under its record lock, and only a slip of
// the active month: a slip of an earlier month has gone into a filed return.
//
// A kind of slip derives from it: PREINIT sets WUNTUKPPH (21, 23 or 4) before the
// controls are made; POSTINIT may set the captions and title texts before it calls
// the base; BROWSERADDINFO adds columns after the base's; BROWSERTAMBAH,
// BROWSERKOREKSI, BUTTONCETAK and BUTTONSETUP are the kind's (each does nothing
// here). The window owns the table server handed in and closes it with itself.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/grid/bdbserver.h"
#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"

class _PUSHBUTTON;
class FIXEDTEXT;
class QObject;

class _WINBUKTIPOTONGPPH : public _DATAWINDOW {
    KV_WINDOW_CLASS(_WINBUKTIPOTONGPPH)
public:
    _WINBUKTIPOTONGPPH(WINDOW* owner, std::unique_ptr<_BDBSERVER> server);
    ~_WINBUKTIPOTONGPPH() override;
    void INIT() override;
    // Builds the list; a subclass sets its captions first, then calls this.
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    // ---- the kind's part
    virtual void BROWSERADDINFO() {}
    virtual void BROWSERTAMBAH() {}
    virtual void BROWSERKOREKSI() {}
    virtual void BUTTONCETAK() {}
    virtual void BUTTONSETUP() {}

    // Deletes the current slip after the question (TRUE also when answered No or
    // refused; FALSE only under protection).
    virtual bool BROWSERHAPUS();
    bool BROWSERGONEXTCELL();
    void CHECKSTATE();
    // Both footer totals over every live slip of the table.
    void UPDATEFOOTER();
    // The record the grid stands on when it is the server's (0 none).
    uint32_t SELECTED() const;
    // The footer totals as last computed.
    int64_t TOTALHASIL() const { return totalHasil_; }
    int64_t TOTALPAJAK() const { return totalPajak_; }

    // The caption of the window and the two title texts (Indonesian, English).
    void TITLES(const std::string& captionId, const std::string& captionEn, const std::string& titleId,
                const std::string& titleEn, const std::string& help);

    uint16_t WUNTUKPPH = 21;
    std::unique_ptr<_BDBSERVER> OBSERVER;

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONSETUP = nullptr;
    _PUSHBUTTON* OCCBUTTONCETAK = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERKOREKSI = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _BBROWSER* ODCBBROWSER1 = nullptr;

private:
    int64_t totalHasil_ = 0, totalPajak_ = 0;
    QObject* doubleClick_ = nullptr;
};

// The message when a slip of another month is to be changed or deleted.
std::string slip_other_month_text();
