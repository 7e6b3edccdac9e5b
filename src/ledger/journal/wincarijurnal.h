#pragma once

// The journal editor's number and note edits and their drop-down result windows.
// While the user types, the window under the edit lists the journals whose number,
// or whose note, begins with the text (journal_find.h: the journals the journal list
// would show the user, highest key first, the number list kept to the active month
// when numbers run per month or per day, each note once). In the number edit F2
// hands the chosen journal to the editor for correction and F11 (new journals only)
// copies it; in the note edit F11 or Enter copies it.

#include <memory>
#include <string>

#include "gui/browse/wincari.h"

class _FIXEDTEXT;
class _LISTVIEW;
class JOURNALFINDCURSORS;
struct JOURNALHIT;

class WINCARIJURNALBASE : public _WINCARI {
public:
    WINCARIJURNALBASE(CONTROL* edit, std::string resource, int mode);
    ~WINCARIJURNALBASE() override;
    void INIT() override;
    void POSTINIT() override;
    // Puts a found journal into the list (a row of its record is overwritten).
    bool LVDATAJURNAL(const JOURNALHIT& hit, bool ensureVisible);
    // Acts for its own mode only: the matches of journal_find.h on the window's own
    // cursors, never moving the shared G_JURNAL.
    void DATASEARCHEX(int mode, const Value& value, uint16_t run) override;

    _FIXEDTEXT* ODCBACKGROUND = nullptr;
    _FIXEDTEXT* ODCKEYF2TEXT = nullptr;
    _FIXEDTEXT* ODCKEYF11TEXT = nullptr;
    _LISTVIEW* ODCLVJURNAL = nullptr;

protected:
    void add_columns(std::initializer_list<ListColumn> visible);

private:
    int mode_;
    std::unique_ptr<JOURNALFINDCURSORS> cursors_;
};

class WINCARINOJURNAL : public WINCARIJURNALBASE {
    KV_WINDOW_CLASS(WINCARINOJURNAL)
public:
    explicit WINCARINOJURNAL(CONTROL* edit);
    void POSTINIT() override;
};

class WINCARICATATANJURNAL : public WINCARIJURNALBASE {
    KV_WINDOW_CLASS(WINCARICATATANJURNAL)
public:
    explicit WINCARICATATANJURNAL(CONTROL* edit);
    void POSTINIT() override;
};

// Number: upper case, the width of the header's NO, F2 and F11.
class _SLECARINOJURNAL : public _SLECARISEARCH {
public:
    _SLECARINOJURNAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLECARINOJURNAL"; }
    bool MEVENT_EDITCHANGEEX() override;
};

// Note: F11 and Enter copy; 100 characters, or the header's CATATAN width with the
// company's long-note setting.
class _SLECARICATATANJURNAL : public _SLECARISEARCH2 {
public:
    _SLECARICATATANJURNAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLECARICATATANJURNAL"; }
    bool MEVENT_EDITCHANGEEX() override;
    Hook ITEM_SELECT() override;
};
