/*
 * Runs a type-ahead search attached to an entry field. A typed character marks the edit as being
 * typed in, each text change restarts a short delay, and the delay's end re-enters DISPATCH as a
 * timer event that opens or hides the result window; a concrete edit then starts the record walk.
 * Arrow keys stay in the edit and move the window's current row, which is mirrored into the list's
 * selection, and the picking methods read that selection. SEARCHHIDE is the common way to close:
 * it clears the typing and open flags, the delay, the mouse filter and the running walk together.
 */
#include "gui/browse/wincari.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <string_view>

#include "gui/browse/editbases.h"
#include "gui/button/fixedtext.h"
#include "util/globals.h"
#include "gui/list/listview.h"
#include "gui/window/popup.h"
#include "gui/window/keyhelp.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/controls.h"
#include "platform/runtime/text_case.h"

namespace {

// The delay on a Qt one-shot timer.
class QtCariDelay : public CARIDELAY {
public:
    // The timer is a member, so the connection ends with this object and the captured pointer
    // cannot outlive it.
    QtCariDelay() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (fire_) fire_();
        });
    }
    void start(int milliseconds, std::function<void()> fire) override {
        // Starting an active timer begins the full wait again, so a later call replaces both the
        // callback and the deadline of the earlier one.
        fire_ = std::move(fire);
        timer_.start(milliseconds);
    }
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> fire_;
};

// Closes the search edit's result window at a press outside it and outside the edit;
// the press itself is never taken.
class OutsideClick : public QObject {
public:
    // The edit is held as a plain pointer; the guarded widget pointer beside it turns null when
    // the widget dies and is tested before the edit is used.
    explicit OutsideClick(_SLECARISEARCH* edit) : edit_(edit), widget_(edit->qwidget()) {}
    // Installed on the application, this sees events before their receivers do. Anything but a
    // mouse press on a widget while the list is visible passes through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !widget_) return false;
        auto* target = qobject_cast<QWidget*>(watched);
        _WINCARI* list = edit_->OWINCARI();
        if (!target || !list || !list->qwidget() || !list->qwidget()->isVisible()) return false;
        QWidget* frame = list->qwidget();
        if (target == frame || frame->isAncestorOf(target)) {
            // A press on the list where it covers a field of the form is meant for the
            // field: the list closes and the press goes to the field beneath.
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            QPointer<QWidget> field = list->COVEREDFIELDAT(at);
            if (!field) return false;
            QPointer<QWidget> alive = widget_;
            _SLECARISEARCH* edit = edit_;
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            // The work waits for the next turn of the event loop because SEARCHHIDE destroys this
            // filter, which must not happen inside its own eventFilter. For the same reason the
            // lambda captures copies and not this. With the widget as context, the call is dropped
            // if the widget is gone by then.
            QTimer::singleShot(0, widget_, [alive, edit, field, at, button] {
                if (!alive) return;
                edit->SEARCHHIDE();
                if (!field) return;
                // With the list hidden, the point resolves to the innermost widget there, such as
                // the viewport inside a grid. If that widget does not belong to the field, the
                // field itself receives the press.
                QWidget* under = QApplication::widgetAt(at);
                if (!under || (under != field && !field->isAncestorOf(under))) under = field;
                under->setFocus(Qt::MouseFocusReason);
                const QPointF local = under->mapFromGlobal(QPointF(at));
                QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(at), button, button, Qt::NoModifier);
                QApplication::sendEvent(under, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(at), button, Qt::NoButton,
                                    Qt::NoModifier);
                if (under) QApplication::sendEvent(under, &release);
            });
            // TRUE keeps the original press from the list; the field gets the press and release
            // built above instead.
            return true;
        }
        // A press in the edit itself, for instance to move the caret, leaves the list open.
        if (target == widget_ || widget_->isAncestorOf(target)) return false;
        QPointer<QWidget> alive = widget_;
        _SLECARISEARCH* edit = edit_;
        // Deferred for the same reason as above: hiding the list deletes this filter.
        QTimer::singleShot(0, widget_, [alive, edit] {
            if (alive) edit->SEARCHHIDE();
        });
        return false;
    }

private:
    _SLECARISEARCH* edit_;
    QPointer<QWidget> widget_;
};

// A function-local static is built on first use, so a factory can be installed at any moment. An
// empty one means the Qt timer.
_SLECARISEARCH::DelayFactory& cari_delay_factory() {
    static _SLECARISEARCH::DelayFactory factory;
    return factory;
}

}  // namespace

// ---------------------------------------------------------------- _WINCARI

_WINCARI::_WINCARI(CONTROL* edit, std::string resource) : _DWBROWSERSEARCHPILIH(edit, std::move(resource)) {}

// SHOW switches to the inactive tooltip kind only when LWINCARI is set, so INIT has to run before
// the first SHOW.
void _WINCARI::INIT() {
    _DWBROWSERSEARCHPILIH::INIT();
    LWINCARI = true;
}

void _WINCARI::SHOW(int showState) {
    // A frameless window of the tooltip kind: the desktop never activates it, so the
    // focus stays in the edit while the user types and moves through the rows.
    if (QWidget* w = qwidget(); w && LWINCARI && w->windowType() != Qt::ToolTip)
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // The flags are changed before this call because Qt hides a widget whose window flags change;
    // the type test above spares later calls that step. Placing comes last and is repeated at each
    // SHOW, since the form's fields may have moved in between.
    _DWBROWSERSEARCHPILIH::SHOW(showState);
    PLACECLEAR();
}

namespace {

// A field of a form: what takes the clerk's typing or click (an edit, a box, a list or
// grid, a button), shown and reachable.
bool is_field(const QWidget* w) {
    // A widget counts as invisible when one of its parents is hidden, so fields on a tab page that
    // is not showing do not hold space.
    if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// The form around the edit as the clerk sees it: its frame in the work area, else its
// dialog (a page of a tab control is part of the dialog around it).
QWidget* form_of(QWidget* edit) {
    for (QWidget* x = edit; x; x = x->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(x)) return x;
    return edit->window();
}

}  // namespace

// Collects the screen rectangles of the form's fields, lets popup::place_clear_of choose a
// position, then records which fields are still covered for COVEREDFIELDAT. Without both a window
// and an edit widget it leaves everything as it was.
void _WINCARI::PLACECLEAR() {
    QWidget* w = qwidget();
    CONTROL* edit = OWNERCONTROL();
    QWidget* e = edit ? edit->qwidget() : nullptr;
    if (!w || !e) return;
    QWidget* form = form_of(e);
    // Every field of the form but the edit itself: none of them is covered where
    // another place exists.
    std::vector<QRect> fields;
    // The three vectors run in parallel: entry i of each describes the same field, so they must be
    // filled together.
    std::vector<QPointer<QWidget>> widgets;
    std::vector<int> weights;
    for (QWidget* f : form->findChildren<QWidget*>()) {
        // Skipped are the edit, its own parts, the containers around it and whatever belongs to
        // the result window itself.
        if (f == e || e->isAncestorOf(f) || f->isAncestorOf(e) || f->window() == w || !is_field(f)) continue;
        // (The parts of a field are the field: a grid's scroll bars, a box's button.)
        bool inner = false;
        // Walks up to the form and stops at the first enclosing field. The line edit inside an
        // editable combo box is dropped this way, because the box is already listed.
        for (QWidget* x = f->parentWidget(); x && x != form && !inner; x = x->parentWidget()) inner = is_field(x);
        if (inner) continue;
        fields.emplace_back(f->mapToGlobal(QPoint(0, 0)), f->size());
        widgets.emplace_back(f);
        // Where nothing is free, a button is covered sooner than a field typed into.
        weights.push_back(qobject_cast<QAbstractButton*>(f) ? 1 : 3);
    }
    const QRect at(e->mapToGlobal(QPoint(0, 0)), e->size());
    // A top-level form is measured with its title bar and borders; an MDI frame is a child widget,
    // so its corner is mapped to screen coordinates.
    const QRect frame = form->isWindow() ? form->frameGeometry() : QRect(form->mapToGlobal(QPoint(0, 0)), form->size());
    w->move(popup::place_clear_of(popup::Rule::Choice, at, WINDOW::work_area(), w->size(), frame, fields, weights));
    // The fields the list covers all the same: a click on one of them is the field's.
    covered_.clear();
    // Rectangles that only touch do not intersect: a list covering rows 0 to 19 does not cover a
    // field starting at row 20.
    const QRect placed(w->pos(), w->size());
    for (size_t i = 0; i < fields.size(); ++i)
        if (placed.intersects(fields[i])) covered_.push_back(widgets[i]);
}

// Rectangles are computed afresh from the live widgets, so a field that was moved, hidden or
// deleted since the placing is judged by its present state.
QWidget* _WINCARI::COVEREDFIELDAT(const QPoint& globalPos) const {
    for (const QPointer<QWidget>& f : covered_)
        if (f && f->isVisible() && QRect(f->mapToGlobal(QPoint(0, 0)), f->size()).contains(globalPos)) return f;
    return nullptr;
}

// Mirrors OLVILAST into the list's selection, which is what chosen_row reads later. Everything is
// deselected first so that one row remains.
void _WINCARI::LVSETSELECTEDITEM() {
    if (!OLVILAST || !ODATALISTVIEW) return;
    ODATALISTVIEW->DESELECTALL();
    LISTVIEWITEM row = *OLVILAST;
    // The remembered row may be out of date, so its current attributes are fetched by index;
    // writing the old copy back would undo changes made since. The copy serves only if the fetch
    // finds nothing.
    if (auto fresh = ODATALISTVIEW->GETITEMATTRIBUTES(row.ITEMINDEX)) row = *fresh;
    row.SELECTED = true;
    ODATALISTVIEW->SETITEMATTRIBUTES(row);
    ODATALISTVIEW->SELECTITEM(row.ITEMINDEX);
}

Hook _WINCARI::LVEVENT(int controlId, const std::string& event, const LISTVIEWITEM* item,
                       const LISTVIEWITEM* oldItem) {
    // The base handles the event first and may end the window, hence the ENDWINDOW test before the
    // list is touched. A new search empties the list, and a row kept from the old results would be
    // a wrong starting point for the next arrow key.
    _DWBROWSERSEARCHPILIH::LVEVENT(controlId, event, item, oldItem);
    if (!ENDWINDOW() && event == "LVDELETEALL" && ODATALISTVIEW && controlId == ODATALISTVIEW->CONTROLID())
        OLVILAST.reset();
    return Hook::Ran;
}

_FIXEDTEXT* _WINCARI::key_hint(int id, const QRect& r, const char* indonesian, const char* english) {
    auto* t = new _FIXEDTEXT(this, id, r, indonesian);
    t->CAPENGLISH(english);
    t->REFRESHCAPTION();
    return t;
}

_LISTVIEW* _WINCARI::result_list(int id, const QRect& r, const char* name) {
    auto* lv = new _LISTVIEW(this, id, r);
    lv->NAMESYM(name);
    lv->qwidget()->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    return lv;
}

// Captions are taken in the session's language when the columns are made. The ID column has width
// 0: it is out of sight, yet its value can still be read from a row by name.
void _WINCARI::add_result_columns(_LISTVIEW& lv, std::initializer_list<ListColumn> visible, bool withId) {
    const bool en = kv::english();
    for (const ListColumn& c : visible) lv.NEWLVCOLUMN(c.field, en ? c.english : c.indonesian, c.width, 1);
    if (withId) lv.NEWLVCOLUMN("ID", "", 0, 3);
    lv.ADDLVRECNOCOLUMN();
    lv.ADDLVCOLORCOLUMN();
}

void _WINCARI::results_only(_LISTVIEW& lv) {
    LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
    // Each arrow key selects a row through LVSETSELECTEDITEM, so picking on selection would end
    // the search at the first key press.
    LPILIHONSELECTEDITEM = false;
    if (QAbstractItemView* v = lv.view()) v->setSelectionMode(QAbstractItemView::SingleSelection);
    lv.ADD3IMAGES();
    lv.FULLROWSELECT(true);
}

// ---------------------------------------------------------------- _SLECARISEARCH

void _SLECARISEARCH::set_delay_factory(DelayFactory factory) { cari_delay_factory() = std::move(factory); }

_SLECARISEARCH::_SLECARISEARCH(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    // The factory is consulted once, here; installing another one later does not affect edits that
    // already exist.
    delay_ = cari_delay_factory() ? cari_delay_factory()() : std::make_unique<QtCariDelay>();
}

// The mouse filter and the delay go first, as both can call back into this edit. The walk is then
// stopped before its dialog is ended, and the window is destroyed last.
_SLECARISEARCH::~_SLECARISEARCH() {
    outside_click_.reset();
    delay_->stop();
    if (ISCARIRECORD()) {
        owincari_->BUTTONHENTICARI();
        owincari_->ENDDIALOG(0);
    }
    owincari_.reset();
}

void _SLECARISEARCH::CARIWINDOW(std::unique_ptr<_WINCARI> window) { owincari_ = std::move(window); }

// TRUE also for a window that is merely hidden, because SEARCHHIDE does not end it.
bool _SLECARISEARCH::ISCARIRECORD() const { return owincari_ && !owincari_->ENDWINDOW(); }

// Entry forms come on two different bases, so both are tried. No owner, or an owner of another
// kind, counts as not entering a new record.
bool _SLECARISEARCH::owner_newdata() const {
    if (auto* entry = dynamic_cast<const EntryOn<_DIALOGWINDOW>*>(OWNER())) return entry->NEWDATA();
    if (auto* entry = dynamic_cast<const EntryOn<_DWBROWSER>*>(OWNER())) return entry->NEWDATA();
    return false;
}

// The common gate of the three picking methods: a read-only or disabled edit, a missing list, an
// empty list or no selection gives no row, and the caller then does nothing.
std::optional<LISTVIEWITEM> _SLECARISEARCH::chosen_row() const {
    if (!writable() || !owincari_ || !owincari_->ODATALISTVIEW) return std::nullopt;
    _LISTVIEW* lv = owincari_->ODATALISTVIEW;
    if (lv->ITEMCOUNT() < 1 || lv->SELECTEDCOUNT() < 1) return std::nullopt;
    return lv->GETSELECTEDITEM();
}

// The row is copied out before the list is hidden, so RECNO stays readable. An owner that does not
// implement SELECTRECORDOWNER gets no call, though the list still closes.
void _SLECARISEARCH::SELECTKOREKSI() {
    std::optional<LISTVIEWITEM> row = chosen_row();
    if (!row) return;
    SEARCHHIDE();
    if (auto* browse = dynamic_cast<SELECTRECORDOWNER*>(OWNER()))
        browse->SELECTKOREKSI(static_cast<uint32_t>(row->GETVALUE("RECNO").number()));
}

// Works like SELECTKOREKSI. The new-record condition is tested in DISPATCH and not here, so
// another caller has to test it itself.
void _SLECARISEARCH::SELECTCOPY() {
    std::optional<LISTVIEWITEM> row = chosen_row();
    if (!row) return;
    SEARCHHIDE();
    if (auto* browse = dynamic_cast<SELECTRECORDOWNER*>(OWNER()))
        browse->SELECTCOPY(static_cast<uint32_t>(row->GETVALUE("RECNO").number()));
}

void _SLECARISEARCH::SELECTAMBIL(const std::string& column) {
    std::optional<LISTVIEWITEM> row = chosen_row();
    if (!row) return;
    SEARCHHIDE();
    // Set without a change event; otherwise the picked text would count as typing and start the
    // search again.
    VALUENOEVENT(sle::SleValue(rt::alltrim(row->GETVALUE(column).text())));
    if (OWNER()) OWNER()->GOTONEXTCONTROL();
}

void _SLECARISEARCH::SEARCHOPEN() {
    if (LSEARCHOPEN || !owincari_) return;
    // Raised before SHOW, so a nested call returns at once. The flag also makes DISPATCH treat the
    // arrow keys as list keys.
    LSEARCHOPEN = true;
    if (!owner_newdata() && owincari_->OKEYF11TEXT) owincari_->OKEYF11TEXT->HIDE();
    owincari_->SHOW(sw::SHOWNORMAL);  // without taking the activation (search-window mode)
    if (!outside_click_ && QCoreApplication::instance()) {
        outside_click_ = std::make_unique<OutsideClick>(this);
        QCoreApplication::instance()->installEventFilter(outside_click_.get());
    }
}

// Keeps the window for the next search and only hides it. Clearing LSTARTTYPING means that later
// text changes start nothing until another character is typed. Resetting the mouse filter deletes
// it, so this must not be called directly from within that filter.
void _SLECARISEARCH::SEARCHHIDE() {
    delay_->stop();
    LSTARTTYPING = false;
    LSEARCHOPEN = false;
    outside_click_.reset();
    if (!owincari_) return;
    owincari_->BUTTONHENTICARI();
    owincari_->HIDE();
}

void _SLECARISEARCH::SETPOSITION() {
    if (!owincari_) return;
    owincari_->SETPOSTOCONTROL();
    // Comes second because it moves the window away from the default place at the edit if fields
    // would be covered.
    owincari_->PLACECLEAR();
}

std::string _SLECARISEARCH::CURRENTTEXTEX() const { return CURRENTTEXT(); }

void _SLECARISEARCH::VALUENOEVENT(const sle::SleValue& value) {
    // MEVENT_EDITCHANGE and MEVENT_EDITCHANGEEX both test this flag, so a change reported while
    // VALUE runs neither starts the delay nor opens the window.
    LHOLDCHANGEEVENT = true;
    VALUE(value);
    LHOLDCHANGEEVENT = false;
}

// Stops only the walk; the window closes when the edit loses the focus.
Hook _SLECARISEARCH::ESCEXITCONTROL() {
    if (ISCARIRECORD()) owincari_->BUTTONHENTICARI();
    return Hook::Ran;
}

// The conditions are tested again here because the state may have changed during the delay. FALSE
// tells the concrete edit not to search.
bool _SLECARISEARCH::MEVENT_EDITCHANGEEX() {
    if (!OWNEROK() || !LSTARTTYPING || LHOLDCHANGEEVENT) return false;
    if (CURRENTTEXTEX().empty()) SEARCHHIDE();
    else SEARCHOPEN();
    return true;
}

Hook _SLECARISEARCH::MEVENT_EDITCHANGE() {
    if (OWNEROK() && LSTARTTYPING && !LHOLDCHANGEEVENT) {
        // Each change restarts the wait: with changes at 0, 150 and 300 ms the search begins once,
        // at 500 ms. An edit that is not visible loses its pending delay and gets no new one.
        delay_->stop();
        if (ISVISIBLE()) delay_->start(kDelayMs, [this] { on_timer(); });
    }
    return _SINGLELINEEDIT::MEVENT_EDITCHANGE();
}

// The delay's end is sent as an ordinary timer event through the virtual DISPATCH, so derived
// edits and the base class see it too.
void _SLECARISEARCH::on_timer() {
    Event e{wm::TIMER, static_cast<uintptr_t>(kTimerId), 0, OWNER(), this, nullptr, nullptr};
    DISPATCH(e);
}

void _SLECARISEARCH::FOCUSCHANGE(bool gained) {
    // Cleared before the base runs, so a text change made by its focus handling does not pass for
    // typing. Losing the focus closes the list, which is why the list itself must never take it.
    LSTARTTYPING = false;
    _SINGLELINEEDIT::FOCUSCHANGE(gained);
    if (!gained) {
        delay_->stop();
        SEARCHHIDE();
    }
}

// Picks the step function for the key and applies it to the current row, which is empty before the
// first move. FALSE means there is no list or the key does not move rows.
bool _SLECARISEARCH::navigate(uint32_t key) {
    _WINCARI* w = owincari_.get();
    _LISTVIEW* lv = w ? w->ODATALISTVIEW : nullptr;
    if (!lv) return false;
    LvRow (*step)(LISTVIEW&, const LvRow&) = nullptr;
    switch (key) {
    case vk::DOWN: step = LVNEXTRECORD; break;
    case vk::UP: step = LVPREVIOUSRECORD; break;
    case vk::HOME: step = LVHOMERECORD; break;
    case vk::END: step = LVENDRECORD; break;
    case vk::PRIOR: step = LVSCROLLUPRECORD; break;
    case vk::NEXT: step = LVSCROLLDOWNRECORD; break;
    default: return false;
    }
    w->OLVILAST = step(*lv, w->OLVILAST);
    w->LVSETSELECTEDITEM();
    return true;
}

intptr_t _SLECARISEARCH::DISPATCH(Event& event) {
    // Must precede the base call at the end, since the base inserts the character and the
    // resulting change event tests this flag.
    if (event.message == wm::CHAR && writable()) LSTARTTYPING = true;
    if (event.message == wm::TIMER && event.wParam == static_cast<uintptr_t>(kTimerId)) {
        delay_->stop();
        MEVENT_EDITCHANGEEX();
        return _SINGLELINEEDIT::DISPATCH(event);
    }
    // Ctrl and Shift combinations are left to the edit, so Shift+End still selects text. Returning
    // 1 below keeps a key from the base class.
    if (event.message == wm::KEYDOWN && writable() && LSEARCHOPEN && !appkeys::control_down() &&
        !appkeys::shift_down()) {
        const uint32_t key = static_cast<uint32_t>(event.wParam);
        switch (key) {
        case vk::DOWN:
        case vk::UP:
        case vk::PRIOR:
        case vk::NEXT:
            navigate(key);
            return 1;
        case vk::HOME:
        case vk::END:
            navigate(key);
            break;  // the caret moves too
        case vk::F2:
            if (LKEYF2) {
                SELECTKOREKSI();
                return 1;
            }
            break;
        case vk::F11:
            if (owner_newdata() && LKEYF11) {
                SELECTCOPY();
                return 1;
            }
            break;
        default: break;
        }
    }
    return _SINGLELINEEDIT::DISPATCH(event);
}

// ---------------------------------------------------------------- variants

bool _SLECARISEARCH2::ENTERTOSELECT() const {
    // Repeats the tests of chosen_row, so Enter is claimed only when there is a row to pick.
    if (!writable() || !LSEARCHOPEN || !owner_newdata() || !OWINCARI() || !OWINCARI()->ODATALISTVIEW) return false;
    const _LISTVIEW* lv = OWINCARI()->ODATALISTVIEW;
    return lv->ITEMCOUNT() > 0 && lv->SELECTEDCOUNT() > 0;
}

_SLECARINPWP::_SLECARINPWP(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLECARISEARCH(owner, id, geometry, style) {
    // The groups hold 2 + 3 + 3 + 1 + 3 + 3 = 15 digits.
    PICTURE("99 999 999 9 999 999");
}

// Drops the separators left behind the last digit, while those between digits stay. "01.234. -"
// loses the hyphen, then the blank, then the dot, giving "01.234"; without the trim inside the
// loop the blank would end it early. Text made of separators alone becomes empty, which closes the
// window.
std::string _SLECARINPWP::CURRENTTEXTEX() const {
    std::string text = rt::alltrim(_SLECARISEARCH::CURRENTTEXTEX());
    while (!text.empty() && (text.back() == '.' || text.back() == '-')) {
        text.pop_back();
        text = rt::alltrim(text);
    }
    return text;
}

bool _SLECARINPWP::MEVENT_EDITCHANGEEX() {
    const bool acted = _SLECARISEARCH::MEVENT_EDITCHANGEEX();
    // The base has opened or closed the window by now. A closing also counts as acted, so
    // DATASEARCH is then called with an empty text.
    if (acted && OWINCARI()) OWINCARI()->DATASEARCH(kSearchKind, Value(CURRENTTEXTEX()));
    return acted;
}

intptr_t _SLECARINPWP::DISPATCH(Event& event) {
    if (event.message == wm::CHAR && !READONLY()) {
        const char c = static_cast<char>(event.wParam);
        // Control characters such as Backspace (8) must pass. The unsigned cast makes bytes from
        // 128 up count as printable, so they are refused. A refused character never reaches the
        // base, so it does not mark the edit as typed in.
        const bool printable = static_cast<unsigned char>(c) >= 32;
        if (printable && std::string_view("0123456789.- ").find(c) == std::string_view::npos) return 1;
    }
    return _SLECARISEARCH::DISPATCH(event);
}
