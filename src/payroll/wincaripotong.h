#pragma once

// The search edits of the slip entry forms and their drop-down result windows. While
// the user types into the slip number, name, tax number, identity-card number or note
// edit, a window under the edit lists the live slips of the form's own table whose
// field begins with the text (slip_search.h: highest key first). F2 hands the chosen
// slip to the form for a correction and F11 (new slips only) copies it into the new
// slip; in the note edit each note is listed once and Enter takes it over on a new
// slip. A form of the final-tax slips lists by name, tax number and note only the
// slips its ISSHOWDATA admits; its number search lists every slip.
//
// The form tells the edits its slip kind (WUNTUKPPH: 4, 23, or 21 for any other
// value) through SLIPFORMOWNER, set before its controls are made; the kind chooses
// the table (G_POTP04, G_POTP23, G_POTP21) and the window family.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "gui/browse/wincari.h"

class _FIXEDTEXT;
class _LISTVIEW;

namespace payroll {
struct SlipHit;
}

// What a slip entry form offers the search edits it carries.
class SLIPFORMOWNER : public SELECTRECORDOWNER {
public:
    uint16_t WUNTUKPPH = 21;
    // TRUE when the current record of the alias belongs to the form (every record
    // unless a form narrows it).
    virtual bool ISSHOWDATA(const std::string& alias) {
        (void)alias;
        return true;
    }
};

class _WINCARIPOTONGPPH : public _WINCARI {
    KV_WINDOW_CLASS(_WINCARIPOTONGPPH)
public:
    explicit _WINCARIPOTONGPPH(CONTROL* edit);
    void INIT() override;
    void POSTINIT() override;
    bool GETDATA(bool ensureVisible) override;
    // Key 2, 4, 6, 8 or 11 searches "NO", "NOKTP", "NPWP", "NAMA" or "CATATAN".
    void DATASEARCHEX(int key, const Value& value, uint16_t run) override;
    // Puts the table's current record into the list (FALSE when the form refuses it).
    virtual bool LVDATAPOTPPH(bool ensureVisible);

    _FIXEDTEXT* ODCBACKGROUND = nullptr;
    _FIXEDTEXT* ODCKEYF2TEXT = nullptr;
    _FIXEDTEXT* ODCKEYF11TEXT = nullptr;
    _LISTVIEW* ODCLVPOTONG = nullptr;

protected:
    // The visible columns, then the hidden record-number and colour columns.
    void add_columns(std::initializer_list<ListColumn> visible);
    // The note windows list each note once; the final-tax name, NPWP and note windows
    // ask the form.
    bool LDISTINCTNOTE = false;
    bool LASKFORM = false;
    bool list_slip(const payroll::SlipHit& hit, bool ensureVisible);
    SLIPFORMOWNER* form() const;

private:
    CONTROL* edit_;
};

class WINCARIPOTONG21 : public _WINCARIPOTONGPPH {
    KV_WINDOW_CLASS(WINCARIPOTONG21)
public:
    using _WINCARIPOTONGPPH::_WINCARIPOTONGPPH;
    void POSTINIT() override;
};
class WINCARIPOTONG23 : public _WINCARIPOTONGPPH {
    KV_WINDOW_CLASS(WINCARIPOTONG23)
public:
    using _WINCARIPOTONGPPH::_WINCARIPOTONGPPH;
    void POSTINIT() override;
};
class WINCARIPOTONG4 : public _WINCARIPOTONGPPH {
    KV_WINDOW_CLASS(WINCARIPOTONG4)
public:
    using _WINCARIPOTONGPPH::_WINCARIPOTONGPPH;
    void POSTINIT() override;
};

#define KV_SLIP_SEARCH_LEAF(NAME, BASE)  \
    class NAME : public BASE {           \
        KV_WINDOW_CLASS(NAME)            \
    public:                              \
        using BASE::BASE;                \
        void POSTINIT() override;        \
    };
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG21NO, WINCARIPOTONG21)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG21NAMA, WINCARIPOTONG21)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG21NPWP, WINCARIPOTONG21)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG21NOKTP, WINCARIPOTONG21)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG21CATATAN, WINCARIPOTONG21)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG23NO, WINCARIPOTONG23)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG23NAMA, WINCARIPOTONG23)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG23NPWP, WINCARIPOTONG23)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG23CATATAN, WINCARIPOTONG23)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG4NO, WINCARIPOTONG4)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG4NAMA, WINCARIPOTONG4)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG4NPWP, WINCARIPOTONG4)
KV_SLIP_SEARCH_LEAF(WINCARIPOTONG4CATATAN, WINCARIPOTONG4)
#undef KV_SLIP_SEARCH_LEAF

// The result window of a kind and key (none for the identity-card key off PPh 21).
std::unique_ptr<_WINCARI> slip_search_window(CONTROL* edit, int kind, int key);
// The slip kind of the form that owns an edit (21 when it is no slip form).
int slip_form_kind(WINDOW* owner);

// What the slip search edits share: upper-case input for the number and the identity
// card, the text limit of the field in the form's table, the result window of the
// form's kind, and the search of the key after each pause in the typing. The note
// edit takes no F2 or F11 and picks the chosen note with Enter.
template <class Edit, int Key>
class SlipSearchEdit : public Edit {
public:
    SlipSearchEdit(WINDOW* owner, int id, const QRect& geometry, const char* field, uint32_t style = 0);
    bool MEVENT_EDITCHANGEEX() override {
        if constexpr (Key == 6) {
            return Edit::MEVENT_EDITCHANGEEX();  // the tax-number edit searches in its own handler
        } else {
            const bool acted = Edit::MEVENT_EDITCHANGEEX();
            if (acted && this->OWINCARI()) this->OWINCARI()->DATASEARCH(Key, Value(this->CURRENTTEXTEX()));
            return acted;
        }
    }
    Hook ITEM_SELECT() override {
        if constexpr (Key == 11) {
            if (this->ENTERTOSELECT()) this->SELECTAMBIL(field_);
            return Hook::Ran;
        } else {
            return Edit::ITEM_SELECT();
        }
    }

private:
    std::string field_;
};

// The field width in the work area of the slip table of a kind (0 when not open).
int slip_field_width(int kind, const char* field);

template <class Edit, int Key>
SlipSearchEdit<Edit, Key>::SlipSearchEdit(WINDOW* owner, int id, const QRect& geometry, const char* field,
                                          uint32_t style)
    : Edit(owner, id, geometry, style | ((Key == 2 || Key == 4) ? ws::ES_UPPERCASE : 0u)), field_(field) {
    const int kind = slip_form_kind(owner);
    // The identity-card edit exists on PPh 21 forms only.
    if (Key == 4 && kind != 21) return;
    if constexpr (Key == 6) {
        this->PICTURE("");  // both forms of a tax number are typed as they are
    } else {
        if (const int width = slip_field_width(kind, field)) this->TEXTLIMIT(width);
    }
    if constexpr (Key == 11) this->LKEYF2 = this->LKEYF11 = false;
    this->CARIWINDOW(slip_search_window(this, kind, Key));
}

class _SLECARIPOTONGNO : public SlipSearchEdit<_SLECARISEARCH, 2> {
public:
    _SLECARIPOTONGNO(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : SlipSearchEdit(owner, id, geometry, "NO", style) {}
    std::string CLASSNAME() const override { return "_SLECARIPOTONGNO"; }
};
class _SLECARIPOTONGNOKTP : public SlipSearchEdit<_SLECARISEARCH, 4> {
public:
    _SLECARIPOTONGNOKTP(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : SlipSearchEdit(owner, id, geometry, "NOKTP", style) {}
    std::string CLASSNAME() const override { return "_SLECARIPOTONGNOKTP"; }
};
class _SLECARIPOTONGNPWP : public SlipSearchEdit<_SLECARINPWP, 6> {
public:
    _SLECARIPOTONGNPWP(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : SlipSearchEdit(owner, id, geometry, "NPWP", style) {}
    std::string CLASSNAME() const override { return "_SLECARIPOTONGNPWP"; }
};
class _SLECARIPOTONGNAMA : public SlipSearchEdit<_SLECARISEARCH, 8> {
public:
    _SLECARIPOTONGNAMA(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : SlipSearchEdit(owner, id, geometry, "NAMA", style) {}
    std::string CLASSNAME() const override { return "_SLECARIPOTONGNAMA"; }
};
class _SLECARIPOTONGCATATAN : public SlipSearchEdit<_SLECARISEARCH2, 11> {
public:
    _SLECARIPOTONGCATATAN(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : SlipSearchEdit(owner, id, geometry, "CATATAN", style) {}
    std::string CLASSNAME() const override { return "_SLECARIPOTONGCATATAN"; }
};
