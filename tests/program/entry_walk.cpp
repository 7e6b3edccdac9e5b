/*
 * Brings bad values to the entry fields and grid cells of a live window and reports those that are
 * not both answered with a message and followed by the earlier value. walk() hashes the tables,
 * has feed() work through what the window shows, turns the other tab pages for further calls of
 * feed(), and hashes the tables again. The `fed` set passes through those calls, so a field seen
 * on several pages is fed once. Message boxes arrive in the shared recorder, which feed() reads
 * and cuts back after every value. The counts gather in reached_ by window, for total() and
 * print().
 */
#include "entry_walk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <set>

#include "gui/edit/singlelineedit.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/celleditor.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/runtime_settings.h"
#include "util/folders.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "window_checks.h"

namespace wholeprogram {

namespace {

// Handling one event can post others, such as a repaint after a focus change, so a single pass
// could leave work pending.
void settle() {
    for (int n = 0; n < 3; ++n) QApplication::processEvents();
}

// The data set's tables, byte for byte.
QByteArray tables_digest(const std::string& folder, int* count = nullptr) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(QString::fromStdString(folder), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".DU2"), Qt::CaseInsensitive)) files << f;
    }
    // The directory iterator promises no order; unsorted, the same files could give two different
    // digests.
    files.sort();
    if (count) *count = static_cast<int>(files.size());
    for (const QString& f : files) {
        QFile file(f);
        // The path is hashed along with the content, so a table added, removed or renamed changes
        // the digest too. A file that cannot be opened adds its path alone.
        hash.addData(f.toUtf8());
        if (file.open(QIODevice::ReadOnly)) hash.addData(&file);
    }
    return hash.result();
}

// A bad value and how the clerk brings it.
struct Bad {
    std::string label;  // "pasted abc", "typed 31022026"
    // Gets the widget that takes the keys: the line edit of a field, or the editor's widget of a
    // grid cell.
    std::function<void(QWidget*)> bring;
};

// The text arrives whole through Ctrl+V, so a check made key by key does not see it the way it
// sees typing. The lambda holds its own copy of the text, as it runs after this function has
// returned.
Bad pasted(const std::string& text) {
    return {"pasted " + text, [text](QWidget* w) {
                QApplication::clipboard()->setText(QString::fromStdString(text));
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            }};
}

// Sends the keys one at a time, so the field can turn a single key away before the value is
// complete.
Bad typed(const std::string& keys) {
    return {"typed " + keys, [keys](QWidget* w) { QTest::keyClicks(w, QString::fromStdString(keys)); }};
}

// The malformed numbers of every number field, in the session's separators.
std::vector<Bad> malformed_numbers() {
    // Taken from the session, as a fixed comma or point could be a valid separator. With a decimal
    // comma and a thousand point the pasted texts are 12,5,7 and 1.250.000,50,25.
    const std::string d(1, rt::decimal_sep()), t(1, rt::thousand_sep());
    return {typed("abc"), pasted("abc"), pasted("12" + d + "5" + d + "7"), pasted("2a8"), pasted("1e5"),
            pasted("1" + t + "250" + t + "000" + d + "50" + d + "25")};
}

// A date as its digits are typed into a date picture.
std::string date_keys(const Date& date) {
    // The separators are dropped because the picture supplies them: a date shown as 31.12.2025
    // gives 31122025.
    std::string keys;
    for (char c : rt::dtoc(date))
        if (c >= '0' && c <= '9') keys += c;
    return keys;
}

// Chooses the values by the field's kind and then by its range. A kind not handled here gives an
// empty list, which feed() takes as nothing to bring.
std::vector<Bad> bad_values(_SINGLELINEEDIT* e) {
    std::vector<Bad> out;
    const sle::FieldKind kind = e->KIND();
    const auto range = e->ENTRYRANGE();
    if (kind == sle::FieldKind::Amount || kind == sle::FieldKind::Number || kind == sle::FieldKind::Percentage) {
        out = malformed_numbers();
        // Where a sign is allowed, -5 may be a good value, so it is not expected to be refused.
        if (!e->SIGNALLOWED()) out.push_back(pasted("-5"));
        if (range && range->first.is_number()) {
            const rt::Decimal lo = range->first.number(), hi = range->second.number();
            // One above the upper bound: a range of 1 to 100 gives 101. An upper bound of zero
            // adds no value.
            if (!hi.is_zero()) out.push_back(pasted((hi + rt::Decimal(1)).text(0, rt::decimal_sep())));
            // One below the lower bound: 1 to 100 gives 0. A lower bound of zero adds nothing, and
            // a negative one counts only where a sign can be entered.
            if (lo > rt::Decimal(0) || (lo < rt::Decimal(0) && e->SIGNALLOWED()))
                out.push_back(pasted((lo - rt::Decimal(1)).text(0, rt::decimal_sep())));
        }
    } else if (kind == sle::FieldKind::Date) {
        // 31 February, 29 February in a year that is not a leap year, and day 0 of month 13.
        out = {typed("31022026"), typed("29022027"), typed("00132026")};
        if (range && range->first.is_date()) {
            const Date lo = range->first.date(), hi = range->second.date();
            // The day before the range and, below, the day after it: a range from 1 January 2026
            // gives 31122025. Bounds at or outside 1900-01-01 and 2999-12-31 add no value.
            if (!lo.empty() && lo > Date::fromYmd(1900, 1, 1)) out.push_back(typed(date_keys(lo - 1)));
            if (!hi.empty() && hi < Date::fromYmd(2999, 12, 31)) out.push_back(typed(date_keys(hi + 1)));
        }
    }
    return out;
}

// The program's edits of a window that take typing, in their order on it.
std::vector<_SINGLELINEEDIT*> writable_edits(QWidget* outer) {
    std::vector<_SINGLELINEEDIT*> out;
    for (QLineEdit* le : outer->findChildren<QLineEdit*>()) {
        if (!le->isVisible() || !le->isEnabled() || le->isReadOnly()) continue;
        auto* e = dynamic_cast<_SINGLELINEEDIT*>(const_cast<CONTROL*>(control_of(le)));
        // A line edit counts only if it is its control's own edit, and a control is listed once
        // however many line edits lead to it.
        if (e && e->line_edit() == le && !e->READONLY() && std::find(out.begin(), out.end(), e) == out.end())
            out.push_back(e);
    }
    return out;
}

}  // namespace

// The recorder is kept by reference and must outlive the walk; the report function is moved in and
// kept.
EntryWalk::EntryWalk(kv::MsgBoxRecorder& rec, std::string dataFolder, Report report)
    : rec_(rec), dataFolder_(std::move(dataFolder)), report_(std::move(report)) {}

void EntryWalk::walk(QWidget* outer, const std::string& window) {
    // Each window once; again when it showed nothing to feed (a form opened read-only
    // first).
    if (auto it = reached_.find(window); it != reached_.end() && it->second.edits + it->second.cells > 0) return;
    // Makes the entry even if nothing is found later, so the window is still counted and printed
    // with zeros.
    reached_[window];
    QPointer<QWidget> guard(outer);
    // The open data set's tables folder (the one given before a data set is open).
    const std::string tables = RET_DIR_DB().empty() ? dataFolder_ : native_path(RET_DIR_DB());
    // Must come before the first value is brought. It also sets tables_; the closing digest passes
    // no count.
    const QByteArray tablesBefore = tables_digest(tables, &tables_);
    // Holds the addresses of edits and grid columns. It lives for this walk alone, since an
    // address may be used again once its window is gone.
    std::set<const void*> fed;
    feed(outer, window, fed);
    // The other pages of its tabs.
    for (QTabWidget* tabs : outer->findChildren<QTabWidget*>()) {
        if (!guard) return;
        if (!tabs->isVisible() || tabs->count() < 2) continue;
        QPointer<QTabWidget> tabGuard(tabs);
        const int own = tabs->currentIndex();
        for (int i = 0; i < tabs->count() && tabGuard && guard; ++i) {
            if (i == own || !tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            // The new page must be shown before feed() looks, because hidden edits and grids are
            // passed over.
            settle();
            if (!guard || !outer->isVisible()) return;
            feed(outer, window, fed);
        }
        // The page that was open comes back, so the window is left on the tab it had.
        if (tabGuard) tabs->setCurrentIndex(own);
        settle();
    }
    if (guard && tables_digest(tables) != tablesBefore)
        report_(window, "-", "bad-entry-stored", "the tables changed while bad values were fed");
}

void EntryWalk::feed(QWidget* outer, const std::string& window, std::set<const void*>& fed) {
    // A map's references stay valid when other entries are added, so this one can be held for the
    // whole call.
    Counts& counts = reached_[window];
    QPointer<QWidget> guard(outer);
    // Keys and focus need an active window, and a message box or an earlier value may have taken
    // the activation away. It is therefore repeated before every value.
    const auto activate = [&] {
        outer->window()->activateWindow();
        QApplication::setActiveWindow(outer->window());
    };
    // Whether a refusal was said since `boxes`; the boxes are the walk's, not the window's.
    const auto said_since = [&](size_t boxes) {
        bool said = false;
        // Errors and warnings count as a refusal; a question does not.
        for (size_t b = boxes; b < rec_.boxes.size(); ++b)
            if (rec_.boxes[b].kind == kv::BoxKind::Error || rec_.boxes[b].kind == kv::BoxKind::Warning) said = true;
        // Cuts the recorder back to its length before the value, so one value's message is not
        // credited to the next. The min keeps the start within the list if it has become shorter
        // meanwhile.
        rec_.boxes.erase(rec_.boxes.begin() + static_cast<std::ptrdiff_t>(std::min(boxes, rec_.boxes.size())),
                         rec_.boxes.end());
        return said;
    };

    // ---- the edits
    for (_SINGLELINEEDIT* e : writable_edits(outer)) {
        // False when an earlier page already brought this edit up.
        if (!fed.insert(e).second) continue;
        ++counts.edits;
        ++counts.kinds[sle::kind_name(e->KIND())];
        const std::vector<Bad> bads = bad_values(e);
        // Such an edit, a plain text for example, stays in the edits and kinds counts but not in
        // editsFed.
        if (bads.empty()) continue;
        ++counts.editsFed;
        const std::string control = control_name(e->line_edit());
        for (const Bad& bad : bads) {
            if (!guard) return;
            // Fetched anew for every value, as the last one may have hidden or disabled the edit.
            // That ends this edit; a window that is gone ends the whole call.
            QPointer<QLineEdit> le(e->line_edit());
            if (!le || !le->isVisible() || !le->isEnabled()) break;
            ++counts.feeds;
            const sle::SleValue before = e->VALUE();
            const size_t boxes = rec_.boxes.size();
            activate();
            le->setFocus(Qt::OtherFocusReason);
            // With the content selected, the first key or the paste replaces the old value instead
            // of mixing with it.
            le->selectAll();
            e->SELECTFULL();
            bad.bring(le);
            // Leaving the field lets a check made on leaving run too, so the message may come at
            // the key, at the paste or here.
            if (le) le->clearFocus();
            settle();
            if (!guard || !le) return;
            const bool said = said_since(boxes);
            const bool kept = e->VALUE() == before;
            if (said && kept) {
                ++counts.refused;
            } else {
                // A silent change reads "pasted 2a8: no message, the value became 2"; if only one
                // of the two failed, that half stands alone.
                report_(window, control, "bad-entry",
                        bad.label + ": " + (said ? "" : "no message") + (said || kept ? "" : ", ") +
                            (kept ? "" : "the value became " + e->TEXTVALUE()));
                // Put back so that the next bad value is again measured against the value the
                // field began with.
                if (!kept) e->VALUE(before);
                settle();
            }
        }
    }

    // ---- the cells of its grids: each number and date column, in its first row that
    // can be entered
    for (QAbstractItemView* v : outer->findChildren<QAbstractItemView*>()) {
        if (!guard) return;
        auto* g = dynamic_cast<BBROWSER*>(const_cast<CONTROL*>(control_of(v)));
        // A view that is not the grid's own is passed over, and so is a grid without a server,
        // which the comparison with the stored value needs.
        if (!g || g->view() != v || !v->isVisible() || !v->isEnabled() || !g->EDITABLE() || !g->SERVER()) continue;
        QAbstractItemModel* m = v->model();
        if (!m || m->rowCount() == 0) continue;
        const std::string gridName = control_name(v);
        // The grid is left where it stood, for what the walk does next in the window.
        const QModelIndex was = v->currentIndex();
        // The destructor restores the position on every way out of this loop's body, the returns
        // included. The persistent index follows its row when rows move and turns invalid when the
        // row is removed; then nothing is set.
        struct Back {
            QPointer<QAbstractItemView> view;
            QPersistentModelIndex at;
            ~Back() {
                if (view && at.isValid()) view->setCurrentIndex(at);
            }
        } back{v, was};
        // Grid columns count from 1 and model columns from 0, so column 1 is model column 0.
        for (int col = 1; col <= g->COLUMNOPENCOUNT(); ++col) {
            if (!guard) return;
            const grid::Column* c = g->GETOPENCOLUMN(col);
            if (!c || (c->valType != 'N' && c->valType != 'D')) continue;
            // The flag is tested first: a column that is not editable now is not marked as fed and
            // can still be taken on a later page.
            if (!(m->flags(m->index(0, col - 1)) & Qt::ItemIsEditable) || !fed.insert(c).second) continue;
            ++counts.cells;
            // The column's first row whose cell opens an edit (another currency's
            // column of a rupiah account, another month's tax brackets open none).
            int row = -1;
            // Stops at the first row that opens, and looks at no more than 40 so that a long table
            // does not hold up the walk.
            for (int r = 0; r < std::min(m->rowCount(), 40) && row < 0 && guard; ++r) {
                activate();
                v->setFocus(Qt::OtherFocusReason);
                v->setCurrentIndex(m->index(r, col - 1));
                if (g->CELLEDITSTART()) {
                    row = r;
                    // The edit was opened as a trial; it is ended at once so that the feeding
                    // below starts from a closed cell.
                    g->CELLEDITEND(false);
                }
                settle();
            }
            if (!guard) return;
            if (row < 0) {
                ++counts.cellsClosed;
                continue;
            }
            std::vector<Bad> bads;
            if (c->valType == 'N') {
                // No range is read for a cell; twenty nines stand in for a figure that is too
                // large.
                bads = {typed("abc"), typed("-5"), typed(std::string(20, '9'))};
                // Only the pasted ones are added, as typed abc is already in the list.
                for (const Bad& p : malformed_numbers())
                    if (p.label.rfind("pasted", 0) == 0) bads.push_back(p);
            } else {
                bads = {typed("31022026"), typed("29022027")};
            }
            ++counts.cellsFed;
            for (const Bad& bad : bads) {
                if (!guard) return;
                ++counts.feeds;
                // The cell is compared by the text it shows, not by its stored value.
                const QString before = m->data(m->index(row, col - 1)).toString();
                const size_t boxes = rec_.boxes.size();
                activate();
                v->setFocus(Qt::OtherFocusReason);
                v->setCurrentIndex(m->index(row, col - 1));
                if (bad.label.rfind("typed", 0) == 0) {
                    // The cell's edit opened as F2 opens it, then the keys, the first
                    // replacing the value as a key typed on the cell does.
                    if (!g->INEDIT()) g->CELLEDITSTART();
                    if (g->INEDIT()) bad.bring(g->EDITOR()->widget());
                } else {
                    if (!g->INEDIT()) g->CELLEDITSTART();
                    if (g->INEDIT()) bad.bring(g->EDITOR()->widget());
                }
                settle();
                // What the edit would store is the cell's earlier value; the edit is then
                // left with Esc (a form counts a stored cell as a change to ask about).
                bool editorKept = true;
                if (guard && g->INEDIT() && g->SERVER()) {
                    // With the edit still open the grid has not taken the value yet, so the editor
                    // is compared with the record itself. An editor that marks its content as
                    // refused also counts as kept.
                    const grid::Value held = c->value(*g->SERVER(), g->EDITRECNO());
                    editorKept = g->EDITOR()->value() == held || g->EDITOR()->refused();
                }
                settle();
                if (guard && g->INEDIT()) QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Escape);
                settle();
                // For an edit that Esc did not close; left open, it would carry over into the next
                // value.
                if (guard && g->INEDIT()) g->CELLEDITEND(false);
                settle();
                if (!guard) return;
                const bool said = said_since(boxes);
                // The row count is checked before the cell is read, since the row may have gone
                // during the feeding.
                const bool kept =
                    editorKept && m->rowCount() > row && m->data(m->index(row, col - 1)).toString() == before;
                if (said && kept) {
                    ++counts.refused;
                } else {
                    report_(window, gridName + "." + c->name, "bad-cell",
                            bad.label + ": " + (said ? "" : "no message") + (said || kept ? "" : ", ") +
                                (kept ? "" : "the cell became " + m->data(m->index(row, col - 1)).toString().toStdString()));
                }
            }
        }
    }
}

// Summed anew from the windows at each call, so no running total has to be kept in step.
EntryWalk::Counts EntryWalk::total() const {
    Counts t;
    for (const auto& [window, c] : reached_) {
        t.edits += c.edits;
        t.editsFed += c.editsFed;
        t.cells += c.cells;
        t.cellsFed += c.cellsFed;
        t.cellsClosed += c.cellsClosed;
        t.feeds += c.feeds;
        t.refused += c.refused;
        for (const auto& [kind, n] : c.kinds) t.kinds[kind] += n;
    }
    return t;
}

void EntryWalk::print(std::ostream& out, const std::string& language) const {
    const Counts t = total();
    int withFields = 0;
    // Each comparison adds 0 or 1: windows with 3, 0 and 5 entries give 2.
    for (const auto& [window, c] : reached_) withFields += c.edits + c.cells > 0;
    out << "[" << language << "] bad-entry walk: " << reached_.size() << " windows (" << withFields
        << " with edits or cells), " << t.edits << " edits (" << t.editsFed << " numbers and dates fed), " << t.cells
        << " number and date cells (" << t.cellsFed << " fed, " << t.cellsClosed << " open no edit), " << t.feeds << " bad values, " << t.refused << " refused with a message and nothing kept;";
    for (const auto& [kind, n] : t.kinds) out << " " << kind << " " << n;
    // tables_ is the number found when the latest window's walk began.
    out << "; " << tables_ << " tables checked unchanged around each window\n";
    for (const auto& [window, c] : reached_) {
        out << "  entries " << window << ": " << c.edits << " edits (" << c.editsFed << " fed), " << c.cells
            << " cells, " << c.feeds << " bad values, " << c.refused << " refused";
        if (c.edits + c.cells == 0) out << "  (no edit or cell)";
        out << "\n";
    }
}

}  // namespace wholeprogram
