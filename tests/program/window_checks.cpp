/*
 * Measures the widgets of a live window and appends a Finding where a caption holds a word of the
 * other language, a text needs more room than its widget has, a control sticks out of its parent,
 * or a picture button has no name. inspect_texts drives the work: it walks the visible descendants
 * of a root widget and sends captions through check_language and list cells through inspect_cells.
 * Findings are labelled by window_name and control_name, which climb the parent chain and read the
 * kvWindow and kvControl properties. Sizes come from the current geometry, fonts and style, so the
 * window must be shown and laid out before the walk. read_known stands apart and loads a set of
 * text keys from a file.
 */
#include "window_checks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

#include "platform/gui/cell_fit.h"
#include "platform/gui/control.h"
#include "platform/gui/text_fit.h"
#include "platform/gui/window.h"
#include "reports/winlaporan.h"

namespace wholeprogram {
namespace {

// Words that belong to one language only, as the program's captions use them. A
// caption holding one of the other language's words is a caption left untranslated.
const std::set<std::string>& indonesian_words() {
    // Entries must be lower case and made of the letters a to z only, because other_language_words
    // lowers each run of such letters before the lookup. An entry with a blank or a hyphen would
    // never match.
    static const std::set<std::string> words = {
        "dan",      "yang",      "tidak",    "tutup",     "simpan",    "batal",      "tambah",    "hapus",
        "cetak",    "keluar",    "bantuan",  "laporan",   "perkiraan", "tanggal",    "jumlah",    "keterangan",
        "nama",     "kode",      "bulan",    "tahun",     "pilih",     "proses",     "ubah",      "baru",
        "cari",     "uang",      "semua",    "karyawan",  "gaji",      "pajak",      "dari",      "untuk",
        "dengan",   "atau",      "sampai",   "awal",      "akhir",     "masuk",      "pembukuan", "berturut",
        "bahasa",   "lokasi",    "pengguna", "daftar",    "golongan",  "piutang",    "hutang",    "biaya",
        "pendapatan", "aktiva",  "tetap",    "penyusutan", "bukti",    "potong",     "sebelum",
        "halaman",  "ganti",     "hari",     "perusahaan", "alamat",   "kota",       "catatan",   "nomor",
        "lihat",    "kirim",     "baris",    "kolom",     "selisih",   "sejak",      "batas",     "bagian",
        "isi",      "harus",     "anda",     "belum",     "sudah",     "ini",        "itu",       "pada",
        "terima",   "kasih",     "buka",     "buat",      "contoh",    "persediaan", "rekening",  "kas",
        "jenis",    "sistem",    "konfigurasi", "proteksi", "mulai",   "selesai",    "ulang",     "semula",
        "berikut",  "sebelumnya", "terakhir", "pertama",  "kedua",     "lama",       "tanggungan", "tunjangan",
        "potongan", "departemen", "jabatan", "kawin",     "lahir",      "agama",     "pria",
        "wanita",   "alasan",    "transaksi", "nilai",    "kurs",      "harga",      "beli",      "jual",
        "judul",    "profil",
    };
    return words;
}

// ("bank" is a word of both languages, so it is in neither list.)
const std::set<std::string>& english_words() {
    // A word added here is reported wherever it stands in a caption of an Indonesian session, so a
    // word that Indonesian captions use as well must stay out of the list.
    static const std::set<std::string> words = {
        "the",      "and",       "of",        "close",     "save",      "cancel",     "add",       "delete",
        "print",    "exit",      "report",    "reports",   "account",   "accounts",   "date",      "amount",
        "description", "name",   "month",     "months",    "year",      "select",     "search",    "currency",
        "currencies", "balance", "all",       "employee",  "employees", "salary",     "tax",       "new",
        "from",     "to",        "with",      "until",     "previous",  "next",
        "please",   "confirm",   "language",  "location",  "open",      "create",     "sample",    "settings",
        "show",     "view",      "yes",       "is",        "are",        "not",       "for",
        "this",     "your",      "you",       "must",      "could",     "cannot",     "be",        "choose",
        "since",    "limit",     "number",    "type",      "group",     "difference", "rate",      "rates",
        "journal",  "assets",    "asset",     "fixed",     "cash",       "flow",
        "reconciliation", "inventory", "deduct", "receipt", "article",    "allowance", "department",
        "married",  "birth",     "religion",  "male",      "female",    "reason",     "transaction", "price",
        "first",    "last",      "begin",     "end",       "start",     "finish",     "before",    "after",
        "page",     "company",   "address",   "city",      "note",      "notes",      "row",       "column",
        "in",       "on",        "at",        "by",        "or",        "day",        "days",      "week",
        "title",    "profile",   "today",     "options",   "properties", "output",    "list",
    };
    return words;
}

// Captions the program shows alike in both languages: not a caption left untranslated.
bool same_in_both_languages(const QString& text) {
    // The whole caption has to match, apart from case and outer blanks. "note :" is exempt, while
    // "Note: paid" is not and is still searched word by word.
    static const QStringList captions = {QStringLiteral("User Profile"), QStringLiteral("F6 = Select/Unselect"),
                                         QStringLiteral("Multi Currency"), QStringLiteral("Note :"),
                                         QStringLiteral("Page Setup")};
    return captions.contains(text.trimmed(), Qt::CaseInsensitive);
}

// Markup has to go before words are searched or widths measured: the attribute in "<ol type=1>"
// would otherwise count as the English word "type", and the tags would add to the width.
QString plain(QString text) {
    if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    return text;
}

using kvgui::widest_line;
using kvgui::without_mnemonic;

// The result is UTF-8, so captions with letters outside ASCII reach the findings unharmed.
std::string bytes(const QString& s) { return s.toStdString(); }

// The window's name is worked out from the widget, so w must still sit in its window's parent
// chain when this is called.
void add(std::vector<Finding>& out, const std::string& language, const QWidget* w, const std::string& control,
         const std::string& kind, const std::string& detail) {
    out.push_back(Finding{language, window_name(w), control, kind, detail});
}

// The final-tax slip forms print the tax office's own form: their body is in Indonesian
// in both languages (their header and buttons follow the session's).
bool indonesian_in_both_languages(const QWidget* w) {
    // rfind with position 0 is a "starts with" test, so each window whose name begins this way is
    // covered. Only labels are let through; buttons and group boxes of these forms are still
    // checked.
    return window_name(w).rfind("WINBUKTIPOTONG4E", 0) == 0 && qobject_cast<const QLabel*>(w);
}

void check_language(std::vector<Finding>& out, const std::string& language, bool english, const QWidget* w,
                    const std::string& control, const QString& text) {
    // The flag english tells the session's language. The slip forms' labels are let off only in an
    // English session; in an Indonesian one an English word in them is still reported.
    if (same_in_both_languages(text) || (english && indonesian_in_both_languages(w))) return;
    // The search runs on the text without markup, but the finding quotes the text as it was passed
    // in. "Tutup" in an English session gives the detail "Tutup" (tutup).
    const std::string words = other_language_words(bytes(plain(text)), english);
    if (!words.empty()) add(out, language, w, control, "language", "\"" + bytes(text) + "\" (" + words + ")");
}

// The view is the list of a report list window.
bool is_report_list(const QWidget* view) {
    // The climb ends at the nearest ancestor that is a WINDOW, whatever its class, so a list in
    // another window opened from a report list is not taken for one.
    for (const QWidget* x = view; x; x = x->parentWidget())
        if (WINDOW* win = WINDOW::from_widget(x)) return dynamic_cast<_WINPRINTLAPORAN*>(win) != nullptr;
    return false;
}

// The wording ends without a unit so that callers can add " of height" when the figures are
// heights: "needs 34 px, has 20 of height".
std::string size_text(int need, int have) { return "needs " + std::to_string(need) + " px, has " + std::to_string(have); }

// A list's or grid's column cutting a date, a time, an amount or a code short (free
// text may end in "…"): each cut column once, with the first text it cuts.
void inspect_cells(std::vector<Finding>& out, const std::string& language, QAbstractItemView* view) {
    // Only trees and tables have the header whose section widths are compared below; other item
    // views are left alone. The model is used without a test, so the caller must have made sure
    // there is one.
    auto* tree = qobject_cast<QTreeView*>(view);
    auto* table = qobject_cast<QTableView*>(view);
    if (!tree && !table) return;
    QHeaderView* header = tree ? tree->header() : table->horizontalHeader();
    const QAbstractItemModel* m = view->model();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    // A list holds its rows; a grid shows a window on its table, measured as it comes on
    // screen: its rows on screen.
    int first = 0;
    // For a tree this covers the top-level rows, at most 200 of them, which bounds the time spent
    // on a long list.
    int rows = std::min(m->rowCount(), 200);
    if (table) {
        // rowAt gives -1 where no row lies. At the top that becomes row 0; at the bottom it means
        // the rows end above the viewport's edge, and the limit set above stays in force.
        first = std::max(0, table->rowAt(0));
        const int last = table->rowAt(table->viewport()->height() - 1);
        if (last >= 0) rows = last + 1;
    }
    for (int c = 0; c < m->columnCount(); ++c) {
        // A hidden or zero-width column shows no text at all, so measuring it would report a cut
        // that nobody sees.
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0) continue;
        const int have = header->sectionSize(c);
        for (int r = first; r < rows; ++r) {
            const QModelIndex ix = m->index(r, c);
            const QString text = ix.data(Qt::DisplayRole).toString();
            // Text classed as free may be shortened on screen, so only the other kinds go on to be
            // measured.
            if (kvgui::cell_kind(text) == kvgui::CellKind::Free) continue;
            // Blanks after the value (a field's padding) are not painted.
            int trailing = 0;
            while (trailing < text.size() && text[text.size() - 1 - trailing].isSpace()) ++trailing;
            // The delegate's own size hint is used so that the margins it adds around the text are
            // counted. It also counts the trailing blanks, whose width is taken off again: for
            // "125  " the width of two blanks is subtracted.
            const int need = view->itemDelegateForIndex(ix)->sizeHint(option, ix).width() -
                             QFontMetrics(view->font()).horizontalAdvance(text.right(trailing));
            // A table paints a cell inside its column less the grid line at its right.
            if (table ? need + (table->showGrid() ? 1 : 0) <= have : need <= have + 1) continue;
            // Reached only for a cut cell. A column without a heading is named by its number
            // counted from 1, so the column with index 2 appears as ":3" after the control's name.
            const QString heading = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            add(out, language, view, control_name(view) + ":" + bytes(heading.isEmpty() ? QString::number(c + 1) : heading),
                "cell-cut", "text \"" + bytes(text) + "\" " + size_text(need, have));
            break;
        }
    }
}

}  // namespace

// A file that cannot be opened gives an empty set, just as an empty file does; the caller cannot
// tell the two apart from the result.
std::set<std::string> read_known(const std::string& path) {
    std::set<std::string> known;
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return known;
    while (!f.atEnd()) {
        // readLine keeps the line ending. Both characters of a CRLF ending are removed so that the
        // keys do not depend on how the file was saved.
        QString line = QString::fromUtf8(f.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
        // Only a "#" in the very first column marks a comment line. With a blank before it the
        // line is kept as a key.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        // A remark after the four fields ("<TAB># what was seen") is not part of the key
        // (a control's name may start with "#" itself: "#104").
        const int remark = line.indexOf(QStringLiteral("\t# "));
        // The blank after "#" makes the difference: in "A, tab, #104, tab, cut, tab, # seen" the
        // text is cut before "# seen", while "#104" stays because a digit follows its "#".
        if (remark >= 0) line.truncate(remark);
        known.insert(line.toStdString());
    }
    return known;
}

// Takes the word list of the language the session is not in and looks up each run of ASCII letters
// as a whole word, so "date" does not match inside "update". The hits come back joined by commas:
// "Close report, close" in an Indonesian session gives "close,report". The first hit is always
// added, so an empty result means that no word matched.
std::string other_language_words(const std::string& text, bool english) {
    const std::set<std::string>& words = english ? indonesian_words() : english_words();
    std::string found;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    auto it = word.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) {
        const std::string w = it.next().captured(0).toLower().toStdString();
        if (words.count(w) && found.find(w) == std::string::npos) found += (found.empty() ? "" : ",") + w;
    }
    return found;
}

// Climbs from the widget to the one marked with kvWindow. The mark is tested before isWindow, so a
// top-level widget that is itself a program window is found. The climb stops at a top-level widget
// without the mark; a dialog is therefore not credited to the program window that is its parent. A
// null widget gives nullptr.
WINDOW* program_window(const QWidget* w) {
    for (const QWidget* x = w; x; x = x->parentWidget()) {
        if (x->property("kvWindow").isValid()) return WINDOW::from_widget(x);
        if (x->isWindow()) return nullptr;
    }
    return nullptr;
}

// Falls back from the program's class name to the Qt class of the top-level widget, which names
// dialogs that are not program windows, and to "?" for a null widget.
std::string window_name(const QWidget* w) {
    // A sub-window of the work area stands for the window inside it.
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(w); sub && sub->widget()) w = sub->widget();
    if (WINDOW* win = program_window(w)) return win->CLASSNAME();
    const QWidget* top = w ? w->window() : nullptr;
    return top ? top->metaObject()->className() : std::string("?");
}

// The program's control a widget belongs to (nullptr when none).
const CONTROL* control_of(const QWidget* w) {
    // The window test comes first, so the climb never leaves the window for a control that
    // encloses it. A property holding a null pointer is passed over and the climb goes on. The
    // pointer is cast straight from void*, so the property has to be set from a CONTROL*. Climbing
    // lets an inner widget, such as the entry field of a spin box, count as its control.
    for (const QWidget* x = w; x; x = x->parentWidget()) {
        if (x->property("kvWindow").isValid()) break;
        QVariant v = x->property("kvControl");
        if (v.isValid() && v.value<void*>()) return static_cast<CONTROL*>(v.value<void*>());
    }
    return nullptr;
}

// Uses the control's symbolic name, then its number as in "#104", and for a widget outside the
// program's controls the Qt class with the object name, as in "QLabel:title". The widget must not
// be null.
std::string control_name(const QWidget* w) {
    if (const CONTROL* c = control_of(w)) {
        if (!c->NAMESYM().empty()) return c->NAMESYM();
        return "#" + std::to_string(c->CONTROLID());
    }
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty()) name += ":" + w->objectName().toStdString();
    return name;
}

// Adds to out without clearing it, so one vector can gather several windows and both languages.
// Each widget type has its own branch that ends in continue; a widget thus passes through one
// branch only, and the order of the branches matters where one type derives from another.
void inspect_texts(QWidget* root, const std::string& language, bool english, std::vector<Finding>& out) {
    const QString title = root->windowTitle();
    // The title belongs to no control, so "-" stands in the control's place. The root has to be
    // treated here because findChildren returns its descendants but not the root itself.
    if (!title.isEmpty()) check_language(out, language, english, root, "-", title);

    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // isVisible also needs the ancestors to be shown, so the controls on a tab page that is
        // not in front are skipped. To have them inspected, bring the page forward and call again.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        // Inside another window of the work area (checked on its own).
        if (w->window() != root->window()) continue;
        // A control of the program reaching beyond the surface it is placed on: the
        // window is smaller than its own controls, and a part of them is cut away.
        if (w->property("kvControl").isValid() && w->parentWidget() &&
            !w->parentWidget()->property("kvControl").isValid()) {
            // Both rectangles are in the parent's coordinates and can be compared directly. Only
            // lost width counts, and up to 2 px of it is tolerated: on a surface 400 wide, a
            // control at x 380 and 50 wide keeps 20 px and is reported, while one 22 wide also
            // keeps 20 and passes.
            const QRect inside = w->parentWidget()->rect();
            const QRect r = w->geometry();
            if (!inside.contains(r) && inside.intersected(r).width() < r.width() - 2)
                add(out, language, w, control_name(w), "cut",
                    "at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
                        "x" + std::to_string(r.height()) + " on " + std::to_string(inside.width()) + "x" +
                        std::to_string(inside.height()));
        }
        // A report list's rows are the reports' titles in the session's language.
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // Needs a control of the program, so the lists inside Qt's own dialogs are not
            // measured.
            if (view->model() && control_of(view)) inspect_cells(out, language, view);
            if (!is_report_list(view) || !view->model()) continue;
            const QAbstractItemModel* m = view->model();
            const std::string name = control_name(view);
            // Visits the top-level rows, on screen or not. They share the name ending in ":row",
            // so the quoted text is what tells one finding from another.
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    check_language(out, language, english, view, name + ":row",
                                   m->data(m->index(r, c), Qt::DisplayRole).toString());
            continue;
        }
        // An entry field, a combo box or a spin box (its entry field) showing a part of
        // its text: a figure read without its leading digits, a choice cut short.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // (A path in an entry field of Qt's own dialogs scrolls as it is typed.)
            if (!control_of(edit)) continue;
            // The displayed text is measured and not the stored one, since a password field paints
            // mask characters of another width.
            const QString text = edit->displayText();
            if (text.trimmed().isEmpty()) continue;
            QStyleOptionFrame opt;
            opt.initFrom(edit);
            opt.rect = edit->rect();
            // A field without a frame must pass 0 here; otherwise the style would take off room
            // for a border that is not drawn and the text would seem clipped.
            opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
            opt.midLineWidth = 0;
            QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
            r = r.marginsRemoved(edit->textMargins());
            // The entry field's own margin beside its text, on either side.
            const int have = r.width() - 2 * 2;
            const int need = QFontMetrics(edit->font()).horizontalAdvance(text);
            // One pixel over is tolerated for rounding in the font's measures. With contents 100
            // px wide, have is 96: a text of 97 passes and one of 98 is reported.
            if (need > have + 1)
                add(out, language, edit, control_name(edit), "clipped",
                    "text \"" + bytes(text) + "\" " + size_text(need, have));
            continue;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable()) continue;  // its entry field is looked at on its own
            // Only the current choice is measured; the other entries are looked at when they are
            // the selected ones.
            const QString text = combo->currentText();
            if (text.trimmed().isEmpty()) continue;
            const std::string name = control_name(combo);
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = false;
            opt.frame = combo->hasFrame();
            opt.currentText = text;
            opt.currentIcon = combo->itemIcon(combo->currentIndex());
            opt.iconSize = combo->iconSize();
            opt.subControls = QStyle::SC_All;
            QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
            int have = r.width();
            // The icon and a gap of 4 px share the field with the text: a field of 120 px with an
            // icon 16 px wide leaves 100 for the text.
            if (!opt.currentIcon.isNull()) have -= opt.iconSize.width() + 4;
            const int need = QFontMetrics(combo->font()).horizontalAdvance(text);
            if (need > have + 1)
                add(out, language, combo, name, "clipped", "text \"" + bytes(text) + "\" " + size_text(need, have));
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label showing a picture has no caption to check, and an empty one has nothing to
            // clip.
            if (label->pixmap().isNull() == false || label->text().isEmpty()) continue;
            const QString text = plain(label->text());
            if (text.trimmed().isEmpty()) continue;
            const std::string name = control_name(label);
            // This comes before the banner test below, so a moving text is excused from the width
            // check but not from the language check.
            check_language(out, language, english, label, name, text);
            // A moving banner runs its text through the control: it is wider by design.
            if (const CONTROL* c = control_of(label); c && c->CLASSNAME() == "FIXEDTEXTMOVING") continue;
            if (label->wordWrap()) {
                // Wrapped text adapts to the width it is given and runs short of height instead,
                // so the height needed at the present width is compared, with 2 px of tolerance.
                const int need = label->heightForWidth(label->width());
                if (need > label->height() + 2)
                    add(out, language, label, name, "clipped",
                        "\"" + bytes(text) + "\" " + size_text(need, label->height()) + " of height");
            } else {
                // Without wrapping the text keeps its natural width, and the size hint includes
                // the label's margins and frame.
                const QSize hint = label->sizeHint();
                if (hint.width() > label->width() + 1)
                    add(out, language, label, name, "clipped",
                        "\"" + bytes(text) + "\" " + size_text(hint.width(), label->width()));
            }
            continue;
        }
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            // The mnemonic mark is removed first, because it is not painted and would otherwise
            // add to the measured width.
            const QString text = without_mnemonic(group->title());
            if (text.trimmed().isEmpty()) continue;
            const std::string name = control_name(group);
            check_language(out, language, english, group, name, text);
            QFontMetrics fm(group->font());
            // 16 px are added for the frame around the title: a title of 100 px needs a group box
            // at least 116 px wide.
            const int need = fm.horizontalAdvance(text) + 16;
            if (need > group->width())
                add(out, language, group, name, "clipped", "\"" + bytes(text) + "\" " + size_text(need, group->width()));
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Drops the tool buttons that Qt puts into its own widgets, such as a tab bar's scroll
            // buttons. The property is read on the button itself, because control_of would climb
            // to the enclosing control and accept them.
            if (qobject_cast<QToolButton*>(w) && !button->property("kvControl").isValid()) continue;
            const QString text = without_mnemonic(button->text());
            if (text.trimmed().isEmpty()) {
                // A picture without a caption: a reader of the screen, and a user who
                // points at it, learn what it does from its name or its tool tip, in the
                // session's language.
                if (!button->property("kvControl").isValid() || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
                    continue;
                // (A button of the program may paint its caption beside its picture itself.)
                if (const CONTROL* c = control_of(button); !c || !without_mnemonic(QString::fromStdString(c->CAPTION())).trimmed().isEmpty())
                    continue;
                // The accessible name wins over the tool tip, and only the one chosen is checked
                // for language. A name made of blanks counts as missing.
                const QString said = !button->accessibleName().trimmed().isEmpty() ? button->accessibleName()
                                                                                   : button->toolTip();
                if (said.trimmed().isEmpty())
                    add(out, language, button, control_name(button), "unnamed",
                        "a picture button without a name or a tool tip");
                else
                    check_language(out, language, english, button, control_name(button) + ":name", plain(said));
                continue;
            }
            const std::string name = control_name(button);
            check_language(out, language, english, button, name, text);
            QFontMetrics fm(button->font());
            int need = widest_line(fm, text);
            int have = 0;
            if (auto* push = qobject_cast<QPushButton*>(w)) {
                QStyleOptionButton opt;
                opt.initFrom(push);
                opt.text = push->text();
                opt.icon = push->icon();
                opt.iconSize = push->iconSize();
                have = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push).width();
                // The contents rectangle holds picture and caption together, so the picture's
                // width and a gap of 4 px are added to the need.
                if (!push->icon().isNull()) need += push->iconSize().width() + 4;
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                QStyleOptionButton opt;
                opt.initFrom(button);
                opt.text = button->text();
                const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
                // This rectangle leaves out the box or circle, so only the room beside it is
                // compared with the caption.
                have = button->style()
                           ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                            &opt, button)
                           .width();
            } else {
                // Buttons of other kinds, such as the program's tool buttons, have had their
                // language checked above but are not measured.
                continue;
            }
            if (need > have + 1)
                add(out, language, button, name, "clipped", "\"" + bytes(text) + "\" " + size_text(need, have));
            continue;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            const std::string name = control_name(tabs);
            QString all;
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = without_mnemonic(tabs->tabText(i));
                // Tabs are numbered from 0 in the finding's name, so the first one ends in
                // ":tab0".
                check_language(out, language, english, tabs, name + ":tab" + std::to_string(i), text);
                all += (i ? " | " : "") + text;
            }
            // The room is judged for the bar as a whole, since its tabs share one width. A bar too
            // narrow gives a single finding that quotes the captions joined by " | ".
            const int need = tabs->sizeHint().width();
            if (tabs->count() && need > tabs->width() + 1)
                add(out, language, tabs, name, "clipped", "tabs \"" + bytes(all) + "\" " + size_text(need, tabs->width()));
            continue;
        }
        if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (!header->model()) continue;
            const std::string name = control_name(header);
            QFontMetrics fm(header->font());
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const int count = header->orientation() == Qt::Horizontal ? header->model()->columnCount(header->rootIndex())
                                                                      : 0;
            for (int i = 0; i < count; ++i) {
                if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
                const QString text = header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty()) continue;
                const std::string column = name + ":col" + std::to_string(i);
                check_language(out, language, english, header, column, text);
                const int need = widest_line(fm, text) + 2 * margin;
                const int have = header->sectionSize(i);
                if (need > have + 1)
                    add(out, language, header, column, "clipped", "\"" + bytes(text) + "\" " + size_text(need, have));
                const int lines = int(text.count(u'\n')) + 1;
                const int needHeight = lines * fm.height() + 2;
                if (needHeight > header->height() + 2)
                    add(out, language, header, column, "clipped",
                        "\"" + bytes(text) + "\" " + size_text(needHeight, header->height()) + " of height");
            }
            continue;
        }
    }
}

}  // namespace wholeprogram
