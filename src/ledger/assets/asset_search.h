#pragma once

// The search edits of the fixed-asset entry form: while the user types a code (or a
// name), a list under the field shows the assets of the form's account whose code (or
// name) begins with it, so a code in use is seen at once; F2 opens the chosen asset for
// change and F11 copies it into the new entry (see wincari.h). Code search kind 7,
// name search kind 8.

#include <cstdint>
#include <string>

#include "gui/browse/wincari.h"

class FIXEDTEXT;
class _LISTVIEW;

class WINCARIAKTIVATETAP : public _WINCARI {
public:
    WINCARIAKTIVATETAP(CONTROL* edit, std::string resource, int kind, std::string alias);
    void INIT() override;
    void POSTINIT() override;
    bool GETDATA(bool refresh) override;
    void DATASEARCHEX(int kind, const Value& value, uint16_t run) override;
    // Lists the current asset of the alias: FALSE (nothing listed) for an asset of
    // another account.
    bool LVDATAAKTIVATETAP(bool ensureVisible);

    FIXEDTEXT* ODCBACKGROUND = nullptr;
    FIXEDTEXT* ODCKEYF2TEXT = nullptr;
    FIXEDTEXT* ODCKEYF11TEXT = nullptr;
    _LISTVIEW* ODCLVAKTIVATETAP = nullptr;
    uint32_t DWPERKIRID = 0;

protected:
    virtual void add_columns() = 0;

private:
    int kind_;
    std::string alias_;
};

class WINCARIAKTIVATETAPKODE : public WINCARIAKTIVATETAP {
    KV_WINDOW_CLASS(WINCARIAKTIVATETAPKODE)
public:
    WINCARIAKTIVATETAPKODE(CONTROL* edit, std::string alias)
        : WINCARIAKTIVATETAP(edit, "WinCariAktivaTetap", 7, std::move(alias)) {}

protected:
    void add_columns() override;
};

class WINCARIAKTIVATETAPNAMA : public WINCARIAKTIVATETAP {
    KV_WINDOW_CLASS(WINCARIAKTIVATETAPNAMA)
public:
    WINCARIAKTIVATETAPNAMA(CONTROL* edit, std::string alias)
        : WINCARIAKTIVATETAP(edit, "WinCariAktivaTetap", 8, std::move(alias)) {}

protected:
    void add_columns() override;
};

// The code field: capitals, at most the width of KODE (20).
class _SLECARIKODEAKTIVATETAP : public _SLECARISEARCH {
public:
    _SLECARIKODEAKTIVATETAP(WINDOW* owner, int id, const QRect& geometry, const std::string& alias);
    std::string CLASSNAME() const override { return "_SLECARIKODEAKTIVATETAP"; }
    void PERKIRID(uint32_t account);
    bool MEVENT_EDITCHANGEEX() override;
    WINCARIAKTIVATETAP* window() const { return static_cast<WINCARIAKTIVATETAP*>(OWINCARI()); }
};

// The name field: the case as typed, at most the width of NAMA (80).
class _SLECARINAMAAKTIVATETAP : public _SLECARISEARCH {
public:
    _SLECARINAMAAKTIVATETAP(WINDOW* owner, int id, const QRect& geometry, const std::string& alias);
    std::string CLASSNAME() const override { return "_SLECARINAMAAKTIVATETAP"; }
    void PERKIRID(uint32_t account);
    bool MEVENT_EDITCHANGEEX() override;
    WINCARIAKTIVATETAP* window() const { return static_cast<WINCARIAKTIVATETAP*>(OWINCARI()); }
};
