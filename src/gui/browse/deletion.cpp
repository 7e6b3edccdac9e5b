/*
 * Carries out deletions the user has confirmed on the selected rows of list views and list boxes.
 * The four plain entries wrap their family's hooks in lambdas and pass them to lv_delete or
 * lb_delete, which ask, show the wait pointer, walk the selection and remove each row whose hook
 * answers true. The default record hooks first place the work area on the row's record, because
 * the hook that does the deleting receives only the alias. LVMULAIHAPUS keeps walks of its own,
 * with an extra check per row and, for several list-view rows, event handling between them.
 */
#include "gui/browse/deletion.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "gui/list/combobox.h"
#include "platform/gui/controls.h"
#include "util/callstack.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// Any code other than 2 gets the Indonesian wording, so each language setting yields a text.
bool del_english() { return LANGUAGEGET() == 2; }

struct DeletionTexts {
    std::string caption, one, several;
};

DeletionTexts del_record_texts() {
    if (del_english()) return {"Sure ?", "Delete current selected record ?", "Delete all selected record ?"};
    return {"Pasti ?", "Apakah anda mau menghapus record ini ?",
            "Apakah anda ingin hapus semua record yang dipilih ini ?"};
}

DeletionTexts del_item_texts() {
    if (del_english()) return {"Sure ?", "Delete current selected list-item ?", "Delete all selected list-item ?"};
    return {"Pasti ?", "Apakah anda mau menghapus list-item ini ?",
            "Apakah anda ingin hapus semua list-item yang dipilih ini ?"};
}

const char* const kProtectedOne = "This ListViewItem was rejected to be deleted !\r\nA protection was made to this item !";

// The wait pointer for the rows' work, the arrow afterwards.
class DelWaitPointer {
public:
    explicit DelWaitPointer(WINDOW& w) : w_(w) { w_.POINTER(::POINTER::BUSY); }
    // Runs on early returns and exceptions too. It sets the arrow outright instead of recalling
    // the earlier pointer, so an inner guard would end an outer one's busy pointer.
    ~DelWaitPointer() { w_.POINTER(::POINTER::ARROW); }
    DelWaitPointer(const DelWaitPointer&) = delete;
    DelWaitPointer& operator=(const DelWaitPointer&) = delete;

private:
    WINDOW& w_;
};

// Lets VOGOTOLV read a list item's values by key. It holds only a reference, so the item has to
// outlive it; both users create it on the stack for a single call.
class DelRowValues : public LVROWVALUES {
public:
    explicit DelRowValues(const LISTVIEWITEM& item) : item_(item) {}
    double LVROWVALUE(const std::string& key) const override {
        const Value v = item_.GETVALUE(key);
        return v.is_number() ? v.number() : static_cast<double>(item_.number(key, 0));
    }

private:
    const LISTVIEWITEM& item_;
};

// Only a logical TRUE protects a row. A missing value, or one of another type such as the number
// 1, leaves it deletable.
bool del_protected(const LISTVIEWITEM& item) {
    const Value v = item.GETVALUE("LVNOTALLOWDELETE");
    return v.is_logical() && v.logical();
}

bool del_no_record(const LISTVIEWITEM& item) {
    const Value v = item.GETVALUE("RECNO");
    return v.is_number() && v.number() == -1;
}

// Qt counts rows from 0 and promises no order for a selection, while the list box calls here count
// from 1. Selected rows 4, 0 and 2 come out as 1, 3, 5. Without a widget or selection model the
// result is empty, which sends the callers down their one-entry path.
std::vector<int> lb_selected_positions(LISTBOX& lb) {
    std::vector<int> out;
    if (QListWidget* l = lb.list(); l && l->selectionModel()) {
        for (const QModelIndex& i : l->selectionModel()->selectedIndexes()) out.push_back(i.row() + 1);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void lb_remove(LISTBOX& lb, int position) {
    // The call goes through the derived type, so a _LISTBOX's own DELETEITEM is picked even if the
    // base function is not virtual.
    if (auto* own = dynamic_cast<_LISTBOX*>(&lb)) own->DELETEITEM(position);
    else lb.DELETEITEM(position);
}

void lb_focus(LISTBOX& lb) {
    const int cur = lb.CURRENTITEMNO();
    // Removing entries can leave no current one; the first is then made current. An empty list
    // only gets the focus.
    if (cur < 1 && lb.ITEMCOUNT() > 0) lb.CURRENTITEMNO(1);
    lb.SETFOCUS();
}

void lb_not_here_message(const OBJECT* owner) {
    BOXERROR(owner, del_english() ? "This window cannot delete records here !\r\nThe row stays in the list."
                                  : "Window ini tidak dapat menghapus record di sini !\r\nBaris tetap ada di list.");
}

// The list-view walk shared by the record and the entry families.
template <class Single, class Several>
bool lv_delete(WINDOW& window, LISTVIEW& lv, const DeletionTexts& t, bool askWithoutSelection,
               Single perRow, Several around) {
    // Reports the user's answer, not the outcome: it is true even when protection or the hooks
    // kept every row.
    bool confirmed = false;
    if (lv.SELECTEDCOUNT() > 1) {
        if (BOXASK(&window, t.caption, t.several, 2)) {
            confirmed = true;
            DelWaitPointer wait(window);
            // PRE runs before the selection is read, so changes it makes to the list are seen by
            // the walk.
            around(true);
            // Items are copied out before anything is removed, so the removals cannot disturb the
            // reading of the selection.
            std::vector<LISTVIEWITEM> candidates;
            int rejected = 0;
            for (int row : lv.selected_rows()) {
                std::optional<LISTVIEWITEM> item = lv.GETITEMATTRIBUTES(row);
                if (!item) continue;
                if (del_protected(*item)) ++rejected;
                else candidates.push_back(*item);
            }
            // Going from the bottom keeps the stored indexes valid, provided selected_rows() lists
            // rows downwards. With rows 2 and 5, removing 5 leaves 2 in place; removing 2 first
            // would turn 5 into 4.
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
                // The short circuit matters: a row with RECNO -1 is removed without perRow being
                // called, and a false from perRow keeps the row.
                if (del_no_record(*it) || perRow(*it)) lv.DELETEITEM(it->ITEMINDEX);
            }
            lv.SETFOCUSONSELECTEDITEM();
            around(false);
            if (rejected > 0) BOXERROR(&window, lvhapus_protected_text(rejected));
        }
    } else if (askWithoutSelection || lv.SELECTEDCOUNT() > 0) {
        // The record family gets here even with nothing selected. After a Yes, PRE and EX then
        // still run around an empty step, since GETSELECTEDITEM may give no item.
        if (BOXASK(&window, t.caption, t.one, 2)) {
            confirmed = true;
            DelWaitPointer wait(window);
            around(true);
            if (std::optional<LISTVIEWITEM> item = lv.GETSELECTEDITEM()) {
                if (del_protected(*item)) BOXERROR(&window, kProtectedOne);
                else if (del_no_record(*item) || perRow(*item)) lv.DELETEITEM(item->ITEMINDEX);
            }
            lv.SETFOCUSONSELECTEDITEM();
            around(false);
        }
    }
    // The list gets the focus back after a No as well.
    lv.SETFOCUS();
    return confirmed;
}

template <class PerRow, class Around>
bool lb_delete(WINDOW& window, LISTBOX& lb, const DeletionTexts& t, bool recordFamily, PerRow perRow,
               Around around) {
    bool confirmed = false;
    // Positions are fixed before the question and before PRE, unlike in the list-view walk, so a
    // PRE hook for a list box must not add, remove or reorder entries.
    const std::vector<int> selected = lb_selected_positions(lb);
    if (selected.size() > 1) {
        if (BOXASK(&window, t.caption, t.several, 2)) {
            confirmed = true;
            DelWaitPointer wait(window);
            around(true);
            // The positions are sorted upwards, so the reverse walk takes 5, 3, 1 and no removal
            // shifts an entry still to come.
            for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
                if (perRow(*it)) lb_remove(lb, *it);
            }
            around(false);
        }
    } else {
        const int cur = lb.CURRENTITEMNO();
        // A record entry needs a positive record number before the user is asked at all; a plain
        // entry only has to be the current one.
        const bool hasValue = recordFamily ? lb_item_recno(lb, cur) > 0 : cur > 0;
        if (hasValue && BOXASK(&window, t.caption, t.one, 2)) {
            confirmed = true;
            DelWaitPointer wait(window);
            around(true);
            if (perRow(cur)) lb_remove(lb, cur);
            around(false);
        }
    }
    lb_focus(lb);
    return confirmed;
}

}  // namespace

std::string lvhapus_protected_text(int n) {
    const bool one = n == 1;
    return std::string("There ") + (one ? "is" : "are") + " " + std::to_string(n) + " " +
           (one ? "ListViewItem was" : "ListViewItems were") + " rejected to be deleted !\r\nA protection was made to " +
           (one ? "this item !" : "these items !");
}

long long lb_item_recno(const LISTBOX& listBox, int position) {
    // Positions start at 1. Anything outside the list reads as 0, which the record hooks refuse.
    if (position < 1 || position > listBox.ITEMCOUNT()) return 0;
    if (auto* own = dynamic_cast<const _LISTBOX*>(&listBox)) {
        const Value v = const_cast<_LISTBOX*>(own)->rows().GETITEMVALUE(position);
        return v.is_number() ? static_cast<long long>(v.number()) : 0;
    }
    try {
        // stoll accepts leading digits, so "42 abc" gives 42. Text without a number, or one too
        // large for long long, throws and becomes 0.
        return std::stoll(listBox.GETITEMVALUE(position));
    } catch (...) {
        return 0;
    }
}

// A sideways cast: it finds the WINDOW part of an object that derives from both classes, and gives
// null for a hooks object that is not a window.
const WINDOW* LISTDELETION::deletion_owner() const { return dynamic_cast<const WINDOW*>(this); }

bool LISTDELETION::LVHAPUSRECORDDO(const std::string& alias, const LISTVIEWITEM* item, const Value& extra) {
    if (!item) return false;
    // sel stays in scope until the return, so the move to the record and DOEX both happen during
    // its lifetime.
    ALIASSELECT sel(alias);
    if (!sel.ok()) return false;
    DelRowValues row(*item);
    // DOEX is not told which record to delete; it works on the current one. A failed move must
    // therefore end here, or DOEX would act on whatever record was current before.
    if (!VOGOTOLV(deletion_owner(), &row, false)) return false;
    return LVHAPUSRECORDDOEX(alias, extra);
}

bool LISTDELETION::LVHAPUSRECORDDOEX(const std::string& alias, const Value& extra) {
    (void)alias; (void)extra;
    lb_not_here_message(deletion_owner());
    return false;
}

bool LISTDELETION::LVHAPUSITEMDO(const LISTVIEWITEM* item, int controlId) {
    if (!item) return false;
    return LVHAPUSITEMDOEX(item, controlId);
}

bool LISTDELETION::LBHAPUSRECORDDO(LISTBOX& listBox, const std::string& alias, int position, const Value& extra) {
    if (position <= 0) return false;
    const long long recno = lb_item_recno(listBox, position);
    ALIASSELECT sel(alias);
    if (!sel.ok()) return false;
    // The sign test comes before the cast, because -1 as uint32_t would be 4294967295 and look
    // like a real record number.
    if (recno <= 0 || !VOGOTONODELETE(deletion_owner(), static_cast<uint32_t>(recno), false)) return false;
    return LBHAPUSRECORDDOEX(alias, extra);
}

bool LISTDELETION::LBHAPUSRECORDDOEX(const std::string& alias, const Value& extra) {
    (void)alias; (void)extra;
    lb_not_here_message(deletion_owner());
    return false;
}

bool LISTDELETION::DBTANDAHAPUS(const std::string& alias, const Value& extra) {
    (void)alias; (void)extra;
    lb_not_here_message(deletion_owner());
    return false;
}

bool LISTDELETION::LBHAPUSITEMDO(int position) {
    if (position <= 0) return false;
    return LBHAPUSITEMDOEX(position);
}

bool LVHAPUSRECORD(WINDOW& window, LISTDELETION& hooks, LISTVIEW* listView, const std::string& alias,
                   const Value& extra) {
    if (!listView) return false;
    // The true makes the walk ask even when no row is selected. The lambdas capture by reference,
    // which suffices because they are used only while this call runs.
    return lv_delete(
        window, *listView, del_record_texts(), true,
        [&](const LISTVIEWITEM& item) { return hooks.LVHAPUSRECORDDO(alias, &item, extra); },
        [&](bool before) {
            if (before) hooks.LVHAPUSRECORDPRE();
            else hooks.LVHAPUSRECORDEX();
        });
}

bool LVHAPUSITEM(WINDOW& window, LISTDELETION& hooks, LISTVIEW* listView) {
    if (!listView) return false;
    // Read once up front, so PRE, every DO and EX receive the same id.
    const int id = listView->CONTROLID();
    return lv_delete(
        window, *listView, del_item_texts(), false,
        [&](const LISTVIEWITEM& item) { return hooks.LVHAPUSITEMDO(&item, id); },
        [&](bool before) {
            if (before) hooks.LVHAPUSITEMPRE(id);
            else hooks.LVHAPUSITEMEX(id);
        });
}

bool LBHAPUSRECORD(WINDOW& window, LISTDELETION& hooks, LISTBOX* listBox, const std::string& alias,
                   const Value& extra) {
    if (!listBox) return false;
    // Here true selects the record rule for a single entry: its value must be a positive record
    // number.
    return lb_delete(
        window, *listBox, del_record_texts(), true,
        [&](int position) { return hooks.LBHAPUSRECORDDO(*listBox, alias, position, extra); },
        [&](bool before) {
            if (before) hooks.LBHAPUSRECORDPRE();
            else hooks.LBHAPUSRECORDEX();
        });
}

bool LBHAPUSITEM(WINDOW& window, LISTDELETION& hooks, LISTBOX* listBox) {
    if (!listBox) return false;
    return lb_delete(
        window, *listBox, del_item_texts(), false, [&](int position) { return hooks.LBHAPUSITEMDO(position); },
        [&](bool before) {
            if (before) hooks.LBHAPUSITEMPRE();
            else hooks.LBHAPUSITEMEX();
        });
}

// ---------------------------------------------------------------- the general variant

namespace {

// LVHAPUS of the general variant: the item's record, then the window's hook.
bool mulai_lv_record(LISTDELETION& hooks, const WINDOW& window, const std::string& alias, const LISTVIEWITEM& item,
                     const Value& extra) {
    // Same order as LVHAPUSRECORDDO, but it ends in DBTANDAHAPUS, which also acts on the current
    // record and so must not be reached after a failed move.
    ALIASSELECT sel(alias);
    if (!sel.ok()) return false;
    DelRowValues row(item);
    if (!VOGOTOLV(&window, &row, false)) return false;
    return hooks.DBTANDAHAPUS(alias, extra);
}

// LBHAPUS of the general variant.
bool mulai_lb_record(LISTDELETION& hooks, const WINDOW& window, const std::string& alias, long long recno,
                     const Value& extra) {
    if (recno <= 0) return false;
    ALIASSELECT sel(alias);
    if (!sel.ok()) return false;
    if (!VOGOTONODELETE(&window, static_cast<uint32_t>(recno), false)) return false;
    return hooks.DBTANDAHAPUS(alias, extra);
}

// Lets waiting events run; FALSE when the window or the list went meanwhile.
bool mulai_yield(const QPointer<QWidget>& window, const QPointer<QWidget>& list) {
    // Handlers run here may destroy either widget. Qt then clears the QPointers, so they are
    // tested after the events and not before.
    QApplication::processEvents();
    return window && list;
}

}  // namespace

bool LVMULAIHAPUS(WINDOW& window, LISTDELETION& hooks, CONTROL* list, const std::string& alias,
                  std::optional<bool> rowsOnly, const Value& extra, const LvMulaiCheck& check) {
    const bool onlyRows = rowsOnly.value_or(false);
    // An omitted rowsOnly counts as false, so the alias is required then. With rowsOnly TRUE no
    // work area is used and an empty alias is accepted.
    if (!onlyRows && alias.empty()) {
        BOXERROR(&window, "Invalid Paremeter/Argument on Window:LVMulaiHapus !" + CALLSTACKEX(1));
        return false;
    }
    const DeletionTexts t = del_record_texts();
    QPointer<QWidget> windowAlive = window.qwidget();
    if (auto* lv = dynamic_cast<LISTVIEW*>(list)) {
        QPointer<QWidget> listAlive = lv->qwidget();
        // The order is deliberate: the caller's check can keep any row, even with rowsOnly or
        // RECNO -1, and only rows passing both tests reach the record and the hook.
        auto decide = [&](const LISTVIEWITEM& item) {
            if (check && !check(&item, 0)) return false;
            if (onlyRows || del_no_record(item)) return true;
            return mulai_lv_record(hooks, window, alias, item, extra);
        };
        bool confirmed = false;
        if (lv->SELECTEDCOUNT() > 1) {
            if (!BOXASK(&window, t.caption, t.several, 2)) {
                lv->SETFOCUS();
                return false;
            }
            confirmed = true;
            DelWaitPointer wait(window);
            std::vector<LISTVIEWITEM> candidates;
            int rejected = 0;
            for (int row : lv->selected_rows()) {
                std::optional<LISTVIEWITEM> item = lv->GETITEMATTRIBUTES(row);
                if (!item) continue;
                if (del_protected(*item)) ++rejected;
                else candidates.push_back(*item);
            }
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
                // Returns before the list or window is touched again once either is gone. The
                // answer stays true because the user did confirm.
                if (!mulai_yield(windowAlive, listAlive)) return confirmed;
                // Input meanwhile may have moved the rows: only the same row is handled.
                std::optional<LISTVIEWITEM> now = lv->GETITEMATTRIBUTES(it->ITEMINDEX);
                // If index 7 held RECNO 120 when collected and now shows 98, the row is skipped,
                // so the wrong record is not deleted. A vanished row is skipped too.
                if (!now || now->GETVALUE("RECNO").text() != it->GETVALUE("RECNO").text()) continue;
                if (decide(*now)) lv->DELETEITEM(now->ITEMINDEX);
            }
            // The hook for the last row may have closed the window, so this is tested again before
            // the message and the focus calls.
            if (!windowAlive || !listAlive) return confirmed;
            if (rejected > 0) BOXERROR(&window, lvhapus_protected_text(rejected));
        } else {
            if (!BOXASK(&window, t.caption, t.one, 2)) {
                lv->SETFOCUS();
                return false;
            }
            confirmed = true;
            DelWaitPointer wait(window);
            if (std::optional<LISTVIEWITEM> item = lv->GETSELECTEDITEM()) {
                if (del_protected(*item)) BOXERROR(&window, kProtectedOne);
                else if (decide(*item) && listAlive) lv->DELETEITEM(item->ITEMINDEX);
            }
            if (!windowAlive || !listAlive) return confirmed;
            lv->SETFOCUSONSELECTEDITEM();
        }
        lv->SETFOCUS();
        return confirmed;
    }
    auto* lb = dynamic_cast<LISTBOX*>(list);
    // A null pointer or another kind of control ends here without a question.
    if (!lb) return false;
    // The position to work on and the one shown to the check are separate because the one-entry
    // path passes 0 to the check.
    auto decide = [&](int position, int checkPosition) {
        if (check && !check(nullptr, checkPosition)) return false;
        if (onlyRows) return true;
        const long long recno = lb_item_recno(*lb, position);
        // Only an exact -1 skips the hook. A value of 0, meaning no usable number, goes on to
        // mulai_lb_record, which refuses it, and the entry stays.
        if (recno == -1) return true;
        return mulai_lb_record(hooks, window, alias, recno, extra);
    };
    bool confirmed = false;
    const std::vector<int> selected = lb_selected_positions(*lb);
    if (selected.size() > 1) {
        if (BOXASK(&window, t.caption, t.several, 2)) {
            confirmed = true;
            DelWaitPointer wait(window);
            for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
                if (decide(*it, *it)) lb_remove(*lb, *it);
            }
        }
    } else {
        // One entry: asked only when there is a current one (nothing to delete else).
        const int cur = lb->CURRENTITEMNO();
        // Unlike LBHAPUSRECORD, this asks whatever value the entry holds; its record number is
        // looked at only after the Yes.
        if (cur > 0 && BOXASK(&window, t.caption, t.one, 2)) {
            confirmed = true;
            DelWaitPointer wait(window);
            if (decide(cur, 0)) lb_remove(*lb, cur);
        }
        // The check or the hook may have closed the window, so the focus is set only while it
        // still exists.
        if (windowAlive) lb_focus(*lb);
        return confirmed;
    }
    if (windowAlive) lb->SETFOCUS();
    return confirmed;
}
