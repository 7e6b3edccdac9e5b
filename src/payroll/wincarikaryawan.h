#pragma once

// The search edits of the employee entry form and their drop-down result windows.
// While the user types into the employee number, identity card, social-security card,
// tax number, name, department, occupation or remarks edit, a window under the edit
// lists the live employees whose field begins with the text (employee_search.h: in
// capitals, highest key first, a tax number in both of its forms). In the record
// edits F2 hands the chosen employee to the form for a change and F11 (new entries
// only) copies it into the new entry; in the department, occupation and remarks edits
// each text is listed once and Enter takes it over on a new entry.

#include <string>
#include <type_traits>

#include "gui/browse/wincari.h"
#include "platform/gui/winconst.h"

class _FIXEDTEXT;
class _LISTVIEW;

namespace payroll {
struct EmployeeHit;
}

class WINCARIKARYAWAN : public _WINCARI {
    KV_WINDOW_CLASS(WINCARIKARYAWAN)
public:
    explicit WINCARIKARYAWAN(CONTROL* edit);
    void INIT() override;
    void POSTINIT() override;
    // Adds the current G_KARYAW record to the list, or refreshes its row.
    virtual bool LVDATAKARYAW(bool ensureVisible);
    bool GETDATA(bool ensureVisible) override;
    // The search of a key (3 NIK, 4 NOKTP, 5 NOKPJ, 6 NPWP, 8 NAMA, 9 DEPARTEMEN,
    // 10 JABATAN, 11 CATATAN); any other key lists nothing.
    void DATASEARCHEX(int key, const Value& value, uint16_t run) override;

    _FIXEDTEXT* ODCBACKGROUND = nullptr;
    _FIXEDTEXT* ODCKEYF2TEXT = nullptr;
    _FIXEDTEXT* ODCKEYF11TEXT = nullptr;
    _FIXEDTEXT* ODCKEYENTERTEXT = nullptr;
    _LISTVIEW* ODCLVKARYAWAN = nullptr;

protected:
    // The visible columns, then the hidden ID, record-number and colour columns.
    void add_columns(std::initializer_list<ListColumn> visible);
    // The column whose texts are listed once (the text windows); "" lists records.
    virtual std::string distinct_column() const { return {}; }
    bool list_employee(const payroll::EmployeeHit& hit, bool ensureVisible);
};

class WINCARIKARYAWANNIK : public WINCARIKARYAWAN {
    KV_WINDOW_CLASS(WINCARIKARYAWANNIK)
public:
    using WINCARIKARYAWAN::WINCARIKARYAWAN;
    void POSTINIT() override;
};
class WINCARIKARYAWANNOKTP : public WINCARIKARYAWAN {
    KV_WINDOW_CLASS(WINCARIKARYAWANNOKTP)
public:
    using WINCARIKARYAWAN::WINCARIKARYAWAN;
    void POSTINIT() override;
};
class WINCARIKARYAWANNOKPJ : public WINCARIKARYAWAN {
    KV_WINDOW_CLASS(WINCARIKARYAWANNOKPJ)
public:
    using WINCARIKARYAWAN::WINCARIKARYAWAN;
    void POSTINIT() override;
};
class WINCARIKARYAWANNPWP : public WINCARIKARYAWAN {
    KV_WINDOW_CLASS(WINCARIKARYAWANNPWP)
public:
    using WINCARIKARYAWAN::WINCARIKARYAWAN;
    void POSTINIT() override;
};
class WINCARIKARYAWANNAMA : public WINCARIKARYAWAN {
    KV_WINDOW_CLASS(WINCARIKARYAWANNAMA)
public:
    using WINCARIKARYAWAN::WINCARIKARYAWAN;
    void POSTINIT() override;
};

// The text windows: the Enter hint in place of F2 and F11, each text once.
class WINCARIKARYAWAN2 : public WINCARIKARYAWAN {
    KV_WINDOW_CLASS(WINCARIKARYAWAN2)
public:
    using WINCARIKARYAWAN::WINCARIKARYAWAN;
    void POSTINIT() override;
};
class WINCARIKARYAWANDEPARTEMEN : public WINCARIKARYAWAN2 {
    KV_WINDOW_CLASS(WINCARIKARYAWANDEPARTEMEN)
public:
    using WINCARIKARYAWAN2::WINCARIKARYAWAN2;
    void POSTINIT() override;

protected:
    std::string distinct_column() const override { return "DEPARTEMEN"; }
};
class WINCARIKARYAWANJABATAN : public WINCARIKARYAWAN2 {
    KV_WINDOW_CLASS(WINCARIKARYAWANJABATAN)
public:
    using WINCARIKARYAWAN2::WINCARIKARYAWAN2;
    void POSTINIT() override;

protected:
    std::string distinct_column() const override { return "JABATAN"; }
};
class WINCARIKARYAWANCATATAN : public WINCARIKARYAWAN2 {
    KV_WINDOW_CLASS(WINCARIKARYAWANCATATAN)
public:
    using WINCARIKARYAWAN2::WINCARIKARYAWAN2;
    void POSTINIT() override;

protected:
    std::string distinct_column() const override { return "CATATAN"; }
};

// ---- the edits

// The width of a G_KARYAW field in the open work area (0 when it is not open).
int karyaw_field_width(const char* field);

// What the employee search edits share: upper-case input where the key asks for it,
// the text limit of the field, the result window made with the edit as its owner,
// and the search of the key after each pause in the typing. The text edits take no
// F2 or F11 and pick the chosen text with Enter.
template <class Edit, class Window, int Key>
class KaryawSearchEdit : public Edit {
public:
    static constexpr bool kText = Key >= 9;
    KaryawSearchEdit(WINDOW* owner, int id, const QRect& geometry, const char* field, uint32_t style = 0)
        : Edit(owner, id, geometry, style | ((Key >= 3 && Key <= 5) ? ws::ES_UPPERCASE : 0u)), field_(field) {
        // A tax number of either form (15 digits punctuated, or 16 plain) is typed
        // as it is: no fixed picture.
        if constexpr (Key == 6) this->PICTURE("");
        if (const int width = karyaw_field_width(field)) this->TEXTLIMIT(width);
        if constexpr (kText) this->LKEYF2 = this->LKEYF11 = false;
        this->CARIWINDOW(make_window<Window>(this));
    }
    bool MEVENT_EDITCHANGEEX() override {
        // The tax-number edit searches in its own handler.
        if constexpr (Key == 6) {
            return Edit::MEVENT_EDITCHANGEEX();
        } else {
            const bool acted = Edit::MEVENT_EDITCHANGEEX();
            if (acted && this->OWINCARI()) this->OWINCARI()->DATASEARCH(Key, Value(this->CURRENTTEXTEX()));
            return acted;
        }
    }
    Hook ITEM_SELECT() override {
        if constexpr (kText) {
            if (this->ENTERTOSELECT()) this->SELECTAMBIL(field_);
            return Hook::Ran;
        } else {
            return Edit::ITEM_SELECT();
        }
    }

private:
    std::string field_;
};

class _SLECARIKARYAWNIK : public KaryawSearchEdit<_SLECARISEARCH, WINCARIKARYAWANNIK, 3> {
public:
    _SLECARIKARYAWNIK(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "NIK", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWNIK"; }
};
class _SLECARIKARYAWNOKTP : public KaryawSearchEdit<_SLECARISEARCH, WINCARIKARYAWANNOKTP, 4> {
public:
    _SLECARIKARYAWNOKTP(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "NOKTP", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWNOKTP"; }
};
class _SLECARIKARYAWNOKPJ : public KaryawSearchEdit<_SLECARISEARCH, WINCARIKARYAWANNOKPJ, 5> {
public:
    _SLECARIKARYAWNOKPJ(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "NOKPJ", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWNOKPJ"; }
};
class _SLECARIKARYAWNPWP : public KaryawSearchEdit<_SLECARINPWP, WINCARIKARYAWANNPWP, 6> {
public:
    _SLECARIKARYAWNPWP(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "NPWP", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWNPWP"; }
};
class _SLECARIKARYAWNAMA : public KaryawSearchEdit<_SLECARISEARCH, WINCARIKARYAWANNAMA, 8> {
public:
    _SLECARIKARYAWNAMA(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "NAMA", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWNAMA"; }
};
class _SLECARIKARYAWDEPARTEMEN : public KaryawSearchEdit<_SLECARISEARCH2, WINCARIKARYAWANDEPARTEMEN, 9> {
public:
    _SLECARIKARYAWDEPARTEMEN(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "DEPARTEMEN", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWDEPARTEMEN"; }
};
class _SLECARIKARYAWJABATAN : public KaryawSearchEdit<_SLECARISEARCH2, WINCARIKARYAWANJABATAN, 10> {
public:
    _SLECARIKARYAWJABATAN(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "JABATAN", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWJABATAN"; }
};
class _SLECARIKARYAWCATATAN : public KaryawSearchEdit<_SLECARISEARCH2, WINCARIKARYAWANCATATAN, 11> {
public:
    _SLECARIKARYAWCATATAN(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0)
        : KaryawSearchEdit(owner, id, geometry, "CATATAN", style) {}
    std::string CLASSNAME() const override { return "_SLECARIKARYAWCATATAN"; }
};
