#pragma once

// The incremental search: an entry field that, 200 ms after the user's last change,
// opens a result window under itself listing the matching records, and the result
// window's base.
//
//     _SLECARISEARCH  the search edit; a concrete edit hands it its result window
//                     (CARIWINDOW) and, when MEVENT_EDITCHANGEEX answers TRUE, starts
//                     the window's DATASEARCH with its kind and CURRENTTEXTEX
//     _SLECARISEARCH2 Enter picks on a new-record form while the window shows a choice
//     _SLECARINPWP    the 15-digit tax number (kind 6)
//     _WINCARI        the result window: a search pick list shown without taking the
//                     focus, at the edit
//
// While the window shows, Up/Down/Page Up/Page Down move its current row without
// leaving the field (Home/End move it and the caret), F2 hands the chosen record to
// the owner's SELECTKOREKSI and F11 (new records only) to its SELECTCOPY. Only what
// the user types starts a search: a value set by the program, or present when the
// field gets the focus, starts none. The delay is a restartable one-shot timer whose
// clock tests replace.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "gui/browse/search.h"
#include "gui/edit/singlelineedit.h"

class FIXEDTEXT;
class _FIXEDTEXT;
class _LISTVIEW;

// What the window that holds a search edit answers for F2 (correct the chosen record)
// and F11 (copy it into the new record), with the chosen row's record number.
class SELECTRECORDOWNER {
public:
    virtual ~SELECTRECORDOWNER() = default;
    virtual void SELECTKOREKSI(uint32_t recno) { (void)recno; }
    virtual void SELECTCOPY(uint32_t recno) { (void)recno; }
};

class _WINCARI : public _DWBROWSERSEARCHPILIH {
public:
    _WINCARI(CONTROL* edit, std::string resource);
    std::string CLASSNAME() const override { return "_WINCARI"; }

    // The current row the edit's keys move (none before the first move).
    std::optional<LISTVIEWITEM> OLVILAST;
    // The F11 hint, hidden when F11 cannot apply.
    FIXEDTEXT* OKEYF11TEXT = nullptr;

    // The pick list's INIT, then the search-window mode (shown inactive, at the edit).
    void INIT() override;
    // Shown inactive, never taking the focus from the edit.
    void SHOW(int showState = sw::SHOWNORMAL) override;
    // Moves the shown list clear of its edit and of every other field of the form
    // where the desktop has room (see popup::place_clear_of); the fields it must cover
    // all the same are remembered.
    void PLACECLEAR();
    // The field of the form the shown list covers at a point of the screen (nullptr:
    // none): a press there is the field's, not the list's.
    QWidget* COVEREDFIELDAT(const QPoint& globalPos) const;
    // Makes the current row the selected one (the only one: the pick takes the
    // selected row).
    void LVSETSELECTEDITEM();
    // An emptied list forgets its current row.
    Hook LVEVENT(int controlId, const std::string& event, const LISTVIEWITEM* item,
                 const LISTVIEWITEM* oldItem) override;

protected:
    std::vector<QPointer<QWidget>> covered_;
    // What the search windows build alike. A hint of the result list's keys, in the
    // session's language.
    _FIXEDTEXT* key_hint(int id, const QRect& r, const char* indonesian, const char* english);
    // The result list, named `name`, in MS Sans Serif 8.
    _LISTVIEW* result_list(int id, const QRect& r, const char* name);
    struct ListColumn {
        const char* field;
        const char* english;
        const char* indonesian;
        int width;
    };
    // The visible columns of the results, then the hidden ID column (`withId`), the
    // record-number and the colour columns.
    static void add_result_columns(_LISTVIEW& lv, std::initializer_list<ListColumn> visible, bool withId);
    // The results are only looked at and picked: no add, edit or delete, a selection
    // does not pick, one row selected at a time and whole, the three state pictures.
    void results_only(_LISTVIEW& lv);
};

// The delay of the search: a one-shot timer that a new start restarts.
class CARIDELAY {
public:
    virtual ~CARIDELAY() = default;
    virtual void start(int milliseconds, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

class _SLECARISEARCH : public _SINGLELINEEDIT {
public:
    _SLECARISEARCH(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    // DESTROY: the timer stops; a result window that has not ended stops its search
    // and ends.
    ~_SLECARISEARCH() override;
    std::string CLASSNAME() const override { return "_SLECARISEARCH"; }

    static constexpr int kTimerId = 1078;
    static constexpr int kDelayMs = 200;

    bool LSEARCHOPEN = false;
    bool LKEYF2 = true;
    bool LKEYF11 = true;
    bool LSTARTTYPING = false;
    bool LHOLDCHANGEEVENT = false;

    // The result window (made by the concrete edit).
    _WINCARI* OWINCARI() const { return owincari_.get(); }
    void CARIWINDOW(std::unique_ptr<_WINCARI> window);

    intptr_t DISPATCH(Event& event) override;
    void FOCUSCHANGE(bool gained) override;
    // Up and Down reach the edit while the window shows.
    bool TRAPCURSORKEY() const override { return !LSEARCHOPEN; }
    void SELECTKOREKSI();
    void SELECTCOPY();
    void SEARCHOPEN();
    void SEARCHHIDE();
    void SELECTAMBIL(const std::string& column);
    void SETPOSITION();
    // The text as typed, not yet taken into the value.
    virtual std::string CURRENTTEXTEX() const;
    // Sets the value without starting a search.
    void VALUENOEVENT(const sle::SleValue& value);
    bool ISCARIRECORD() const;
    Hook ESCEXITCONTROL() override;
    // The delayed reaction to typing: an empty text closes the window, another opens
    // it; TRUE when it acted (the concrete edit then searches with the text).
    virtual bool MEVENT_EDITCHANGEEX();
    Hook MEVENT_EDITCHANGE() override;

    // The owner is entering a new record (its NEWDATA).
    bool owner_newdata() const;
    // The delay in use (tests read and fire it).
    CARIDELAY& delay() const { return *delay_; }
    using DelayFactory = std::function<std::unique_ptr<CARIDELAY>()>;
    // Installs the delay every new search edit uses (none: a Qt timer).
    static void set_delay_factory(DelayFactory factory);

protected:
    // The chosen row of the result list, when the edit may act and there is one.
    std::optional<LISTVIEWITEM> chosen_row() const;
    bool writable() const { return !READONLY() && ISENABLE(); }

private:
    void on_timer();
    bool navigate(uint32_t key);
    std::unique_ptr<_WINCARI> owincari_;
    std::unique_ptr<CARIDELAY> delay_;
    // While the result window shows: a press of a mouse button outside it and outside
    // the edit closes it, and the press goes on to what was clicked.
    std::unique_ptr<QObject> outside_click_;
};

class _SLECARISEARCH2 : public _SLECARISEARCH {
public:
    using _SLECARISEARCH::_SLECARISEARCH;
    std::string CLASSNAME() const override { return "_SLECARISEARCH2"; }
    // Enter picks while the window shows a choice on a new-record form.
    bool ENTERTOSELECT() const override;
};

class _SLECARINPWP : public _SLECARISEARCH {
public:
    _SLECARINPWP(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLECARINPWP"; }
    static constexpr int kSearchKind = 6;
    // The typed text trimmed, trailing dots and hyphens removed.
    std::string CURRENTTEXTEX() const override;
    bool MEVENT_EDITCHANGEEX() override;
    // A tax number takes digits and the punctuation of its 15-digit form only.
    intptr_t DISPATCH(Event& event) override;
};
