#pragma once

// Deleting the selected rows of a list: one entry per family (records or plain
// entries, in a list view or a list box) and the hooks a window overrides.
//
// The entry asks first (Yes/No, No the default), then calls PRE, walks the
// selection from the last row to the first calling DO per row (the record families
// put the work area on the row's record first, refusing a soft-deleted one, and
// then call DOEX), removes the rows whose DO answered TRUE, gives the focus back to
// a remaining selected row, calls EX and reports protected rows (a list-view row
// whose LVNOTALLOWDELETE value is TRUE is never handed to a hook). A row whose
// record number is -1 has no record and goes without any hook. The entry answers
// whether the user confirmed.
//
// The record families never change a record themselves: a window that deletes
// records overrides DOEX (lock, soft-delete with the stamps, commit, release). A
// window that does not answers FALSE there with a message, so the row stays and the
// user sees why; the item families keep TRUE, since their row is the data.

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/value.h"

class CONTROL;
class WINDOW;
class LISTVIEW;
class LISTVIEWITEM;
class LISTBOX;

// The hooks, with their neutral defaults. A window derives from this class and
// overrides what it needs.
class LISTDELETION {
public:
    virtual ~LISTDELETION() = default;

    // ---- list-view records ----
    virtual void LVHAPUSRECORDPRE() {}
    // Goes to the item's record (VOGOTOLV, no retry) in the alias's work area; FALSE
    // when that fails, else DOEX.
    virtual bool LVHAPUSRECORDDO(const std::string& alias, const LISTVIEWITEM* item, const Value& extra);
    // The window's deletion of the current record. Default: the bilingual "cannot
    // delete here" message and FALSE.
    virtual bool LVHAPUSRECORDDOEX(const std::string& alias, const Value& extra);
    virtual void LVHAPUSRECORDEX() {}

    // ---- list-view entries ----
    virtual void LVHAPUSITEMPRE(int controlId) { (void)controlId; }
    virtual bool LVHAPUSITEMDO(const LISTVIEWITEM* item, int controlId);
    virtual bool LVHAPUSITEMDOEX(const LISTVIEWITEM* item, int controlId) {
        (void)item; (void)controlId;
        return true;
    }
    virtual void LVHAPUSITEMEX(int controlId) { (void)controlId; }

    // ---- list-box records ----
    virtual void LBHAPUSRECORDPRE() {}
    // The record number is the entry's value; VOGOTONODELETE (no retry); FALSE when
    // that fails, else DOEX.
    virtual bool LBHAPUSRECORDDO(LISTBOX& listBox, const std::string& alias, int position, const Value& extra);
    virtual bool LBHAPUSRECORDDOEX(const std::string& alias, const Value& extra);
    virtual void LBHAPUSRECORDEX() {}

    // ---- list-box entries ----
    virtual void LBHAPUSITEMPRE() {}
    virtual bool LBHAPUSITEMDO(int position);
    virtual bool LBHAPUSITEMDOEX(int position) { (void)position; return true; }
    virtual void LBHAPUSITEMEX() {}

    // ---- the general variant (LVMULAIHAPUS) ----
    // The deletion of the current record of the alias's work area. Default: the
    // bilingual "cannot delete here" message and FALSE, as for the record families.
    virtual bool DBTANDAHAPUS(const std::string& alias, const Value& extra);

protected:
    // The window the messages belong to (the object itself when it is a window).
    const WINDOW* deletion_owner() const;
};

// The entries. `window` owns the question and the messages and shows the wait
// pointer; `hooks` is usually the same window.
bool LVHAPUSRECORD(WINDOW& window, LISTDELETION& hooks, LISTVIEW* listView, const std::string& alias,
                   const Value& extra = {});
bool LVHAPUSITEM(WINDOW& window, LISTDELETION& hooks, LISTVIEW* listView);
bool LBHAPUSRECORD(WINDOW& window, LISTDELETION& hooks, LISTBOX* listBox, const std::string& alias,
                   const Value& extra = {});
bool LBHAPUSITEM(WINDOW& window, LISTDELETION& hooks, LISTBOX* listBox);

// The window's own check of a row in LVMULAIHAPUS: the list-view item (list box:
// none) and the list-box position (list view: 0; 0 too in the list box's one-row
// path). FALSE keeps the row.
using LvMulaiCheck = std::function<bool(const LISTVIEWITEM* item, int position)>;

// The general variant for a list view or a list box, with the record texts and no
// PRE or EX hook. Per row: a check, when given, may keep the row; with rowsOnly TRUE
// the row goes without touching a record; a row whose record number is -1 goes
// without the record hook; otherwise the row's record is reached (VOGOTOLV, or
// VOGOTONODELETE for a list box's entry value) and DBTANDAHAPUS decides. List views
// set protected rows aside and report them; their several-rows walk lets events run
// before each row and ends when the window or the list goes meanwhile. Without
// rowsOnly TRUE an empty alias is refused with a message (no question). Answers
// whether the user confirmed.
bool LVMULAIHAPUS(WINDOW& window, LISTDELETION& hooks, CONTROL* list, const std::string& alias,
                  std::optional<bool> rowsOnly = std::nullopt, const Value& extra = {},
                  const LvMulaiCheck& check = {});

// The protection message for n protected rows among several selected ones.
std::string lvhapus_protected_text(int n);
// The record number a list-box entry holds as its value (0 when none).
long long lb_item_recno(const LISTBOX& listBox, int position);
