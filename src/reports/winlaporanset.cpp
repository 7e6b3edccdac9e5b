/*
 * Collects the settings of a report before it is printed: parameter values, ticked accounts and
 * ticked profit/cost centres. laporanset_show_dialog builds the dialog, STARTINIT adds the tabs
 * the report name calls for, and BUTTONOK turns their contents into a parameter list, a parameter
 * string and a selection formula. The parameter rows live in PARAMS and are mirrored in a grid
 * server, record n standing for index n - 1, so both must keep the same order. The pickers copy
 * rows out of shared work areas and afterwards restore the order and position of those areas.
 */
#include "reports/winlaporanset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QIntValidator>
#include <QLineEdit>
#include <QTableView>

#include "shell/menurights.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/settings_tables.h"
#include "gui/button/groupbox.h"
#include "gui/button/menus.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/tabcontrol.h"
#include "gui/edit/singlelineedit.h"
#include "gui/grid/checkcolumn.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/statics.h"
#include "platform/gui/text_bridge.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// Ids restart at 100 for each prefix because a control id has to be unique only within its own
// window.
constexpr int IDLS_HEADER = 100, IDLS_HELP = 101, IDLS_TAB = 102, IDLS_OK = 103, IDLS_TUTUP = 104;
constexpr int IDLP_GRID = 100, IDLP_SIMPAN = 101;
constexpr int IDLA_GROUP = 100, IDLA_INFO = 101, IDLA_KODE = 102, IDLA_NAMA = 103, IDLA_GRID = 104;
constexpr int IDLC_GROUP = 100, IDLC_INFO = 101, IDLC_NAMA = 102, IDLC_GRID = 103;

bool ls_english() { return kv::english(); }
std::string ls_pick(const char* id, const char* en) { return ls_english() ? en : id; }

// Dates travel as one number: 15 March 2024 becomes 20240315, and an invalid date becomes 0, the
// stored form of "no date".
long long ls_date_number(const QDate& d) { return d.isValid() ? d.year() * 10000LL + d.month() * 100 + d.day() : 0; }
QDate ls_qdate(const Date& d) { return d.empty() ? QDate() : QDate(d.year(), d.month(), d.day()); }

// The editors of the Setting cell, one per kind. Each is loaded from its row when it
// is made; the value the kit hands it afterwards (the shown text) is not taken.
class LsParamEditor : public grid::CellEditor {
public:
    std::string class_name() const override { return cls_; }
    // The grid gets nothing through this path. The entered value leaves by number() or text(),
    // which the page's CELLEDIT reads in mode 3.
    grid::Value value() const override { return {}; }
    void set_value(const grid::Value&) override {}
    // The value to store: nullopt when the editor holds none.
    virtual std::optional<long long> number() const { return std::nullopt; }
    // Only the text editor overrides this; the other kinds answer through number().
    virtual std::string text() const { return {}; }

protected:
    std::string cls_;
};

// The date picker: "dd/MM/yyyy" within the row's range; the empty date shows "---".
class LsDateEditor : public LsParamEditor {
public:
    LsDateEditor(QWidget* parent, long long value, const LAPORANPARAMLIST& range) : edit_(new QDateEdit(parent)) {
        cls_ = "BDATETIMEPICKER";
        edit_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit_->setCalendarPopup(true);
        edit_->setMinimumWidth(85);
        if (!range.first.empty() && !range.last.empty()) {
            // Qt shows the special text only at the minimum date, so the minimum is set one day
            // before the first permitted one. For a range from 01/01/2024, 31/12/2023 is the day
            // shown as "---".
            edit_->setDateRange(ls_qdate(range.first).addDays(-1), ls_qdate(range.last));
        } else {
            // Also used when just one end of the range is given; 31/12/1899 then plays the empty
            // date.
            edit_->setDateRange(QDate(1899, 12, 31), QDate(9999, 12, 31));
        }
        // The day before the range stands for the empty date.
        edit_->setSpecialValueText(QStringLiteral("---"));
        // Takes the number apart from the left: 20240315 / 10000 = 2024, 20240315 / 100 % 100 = 3,
        // 20240315 % 100 = 15.
        const QDate d = value > 0 ? QDate(int(value / 10000), int(value / 100 % 100), int(value % 100)) : QDate();
        edit_->setDate(d.isValid() ? d : edit_->minimumDate());
    }
    QWidget* widget() const override { return edit_; }
    std::optional<long long> number() const override {
        // The minimum is the placeholder day, not a real choice, so it is stored as 0.
        if (edit_->date() == edit_->minimumDate()) return 0;
        return ls_date_number(edit_->date());
    }
    QDateEdit* edit_;
};

// The drop-down list of a choice or yes/no row.
class LsChoiceEditor : public LsParamEditor {
public:
    // In each pair the first part is the text shown and the second the number stored.
    LsChoiceEditor(QWidget* parent, long long value, const LISTROWS& pairs) : box_(new QComboBox(parent)), pairs_(pairs) {
        cls_ = "COMBOBOX";
        box_->setMaxVisibleItems(12);
        for (const LISTROW& p : pairs) box_->addItem(kvgui::qs(p.first));
        // Qt selects the first entry as soon as one is added. Without this reset a stored value
        // missing from the list would show the first entry, and ending the edit would store it.
        box_->setCurrentIndex(-1);
        // The first pair with the stored value wins if several carry the same number.
        for (size_t k = 0; k < pairs.size(); ++k)
            if (pairs[k].second == value) {
                box_->setCurrentIndex(int(k));
                break;
            }
    }
    QWidget* widget() const override { return box_; }
    std::optional<long long> number() const override {
        const int i = box_->currentIndex();
        if (i < 0 || i >= int(pairs_.size())) return std::nullopt;
        return pairs_[size_t(i)].second;
    }
    QComboBox* box_;
    // An own copy, in the same order as the entries of the box, so that the current index still
    // finds its number later.
    LISTROWS pairs_;
};

// The year: four digits from 1900 to 2999.
class LsYearEditor : public LsParamEditor {
public:
    LsYearEditor(QWidget* parent, long long value) : edit_(new QLineEdit(parent)) {
        cls_ = "_SINGLELINEEDIT";
        edit_->setMaxLength(4);
        edit_->setValidator(new QIntValidator(1900, 2999, edit_));
        // Setting text from code bypasses the validator, so a stored 0 appears as "0" and number()
        // gives nothing until a valid year is typed.
        edit_->setText(QString::number(value));
    }
    QWidget* widget() const override { return edit_; }
    std::optional<long long> number() const override {
        bool ok = false;
        const int v = edit_->text().toInt(&ok);
        // The validator lets unfinished input such as "19" stand while typing, so the range is
        // tested again before a value is handed out.
        if (!ok || v < 1900 || v > 2999) return std::nullopt;
        return v;
    }
    QLineEdit* edit_;
};

// Free text up to the row's width.
class LsTextEditor : public LsParamEditor {
public:
    LsTextEditor(QWidget* parent, const std::string& value) : edit_(new QLineEdit(parent)) {
        cls_ = "_SLEPARAMETERSTRING";
        edit_->setMaxLength(kParamTextLimit);
        // Trailing blanks are cut so that they do not use up the length limit and stand in the way
        // of typing.
        edit_->setText(kvgui::qs(rt::rtrim(value)));
    }
    QWidget* widget() const override { return edit_; }
    bool has_text_limit() const override { return true; }
    int text_limit() const override { return edit_->maxLength(); }
    void set_text_limit(int limit) override { edit_->setMaxLength(limit); }
    void type_text(const QString& t) override { edit_->setText(t.left(edit_->maxLength())); }
    std::string text() const override { return kvgui::bs(edit_->text()); }
    QLineEdit* edit_;
};

}  // namespace

// ---------------------------------------------------------------- parameter grid

BBROWSERPARAMETER::BBROWSERPARAMETER(WINLAPORANSETPARAMETER* page, int id, const QRect& geometry)
    : _BBROWSER(page, id, geometry), page_(page) {
    // The menu is kept under number 2, the number CONTEXTMENUSHOW asks for when it enables or
    // disables the item.
    auto menu = std::make_unique<__MENU>();
    menu->NAMESYM = "MenuHapusTanggal";
    menu->APPENDITEM(kMenuHapusTanggal, ls_pick("&Hapus Tanggal", "&Clear Date"));
    // The label carries the command name that RUNCOMMAND compares, so the two strings must stay
    // equal.
    menu->REGISTERITEM(kMenuHapusTanggal,
                       ::HYPERLABEL{"BROWSERHAPUSTANGGAL", ls_pick("&Hapus Tanggal", "&Clear Date"), "", ""});
    SETCONTEXTMENU(2, std::move(menu));
}

// The page is asked first: in mode 1 it has to supply the editor before the base goes on, and its
// false keeps the base from acting at all.
bool BBROWSERPARAMETER::CELLEDIT(int mode) {
    if (!page_->CELLEDIT(mode)) return false;
    return _BBROWSER::CELLEDIT(mode);
}

bool BBROWSERPARAMETER::RUNCOMMAND(const std::string& name) {
    if (name == "BROWSERHAPUSTANGGAL") {
        page_->BROWSERHAPUSTANGGAL();
        return true;
    }
    return _BBROWSER::RUNCOMMAND(name);
}

// The base handles the notification first, so the menu item is set for the row that is current
// afterwards. The base's answer is returned unchanged.
bool BBROWSERPARAMETER::NOTIFY(int code, const std::string& description) {
    const bool r = _BBROWSER::NOTIFY(code, description);
    CONTEXTMENUSHOW();
    return r;
}

void BBROWSERPARAMETER::CONTEXTMENUSHOW() {
    MENU* m = GETCONTEXTMENU(2);
    // PARAMS is empty until POSTINIT has run, and a notification may arrive before that.
    if (!m || !page_->PARAMS) return;
    const int row = page_->currentRow();
    const bool date = row >= 0 && page_->PARAMS->OBSERVER[size_t(row)].PARAMTYPE == paramkind::DATE;
    m->ENDISABLEITEM(kMenuHapusTanggal, date);
}

// ---------------------------------------------------------------- parameter tab

WINLAPORANSETPARAMETER::WINLAPORANSETPARAMETER(WINDOW* owner, std::string regKey, Date tglAkhir)
    : _DIALOGWINDOW(owner, "WinLaporanSetParameter", false), regKey_(std::move(regKey)), tglAkhir_(tglAkhir) {}

// The body runs while OBSERVER still exists; members are destroyed only after it. The test covers
// a page that is destroyed before INIT made the grid.
WINLAPORANSETPARAMETER::~WINLAPORANSETPARAMETER() {
    // The grid lets go of its rows first.
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
}

void WINLAPORANSETPARAMETER::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 428, 180).size());
    CAPTION("Dialog Caption");
    HYPERLABEL(::HYPERLABEL{"WINLAPORANSETPARAMETER", "", "", "30707"});
    ODCBBROWSER1 = new BBROWSERPARAMETER(this, IDLP_GRID, dlu(0, 0, 403, 177));
    ODCBBROWSER1->NAMESYM("BBROWSER1");
    if (QWidget* w = ODCBBROWSER1->qwidget()) w->setFont(QFont(QStringLiteral("Verdana"), 8));
    OCCBUTTONSIMPAN = new _PBSAVE1(this, IDLP_SIMPAN, dlu(404, 145, 23, 32), "");
    OCCBUTTONSIMPAN->NAMESYM("BUTTONSIMPAN");
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
}

void WINLAPORANSETPARAMETER::POSTINIT() {
    PARAMS = std::make_unique<LAPORANPARAMETERS>(laporan_context_current(), regKey_);
    // refreshValues and SETPARAMETER look these fields up by name, so a renamed field has to be
    // changed there as well.
    OBSERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"PARAMTEXT", 'C', 80, 0}, {"PARAMVALUE", 'N', 9, 0}, {"PARAMVAL2", 'C', 50, 0},
        {"PARAMFIELD", 'C', 80, 0}, {"PARAMTYPE", 'N', 2, 0}, {"PARAMVALUETEXT", 'C', 80, 0}});
    BBROWSERPARAMETER* g = ODCBBROWSER1;
    g->CAPTIONHEIGHT(25);
    g->ROWHEIGHT(23);
    g->EDITABLE(true);
    g->USE(OBSERVER.get());
    g->NEWCOLUMNAUTONO(1, 35);
    g->NEWCOLUMNFIELD("Parameter", "PARAMTEXT", 1, 300, 2, {}, false, {}, std::nullopt, false);
    // The Setting cell shows the value's text and is edited by the row's kind.
    grid::Column* c = g->NEWCOLUMNFIELD("Setting", "PARAMVALUETEXT", 1, 240, 3, {}, true);
    // The condition is true for each record, so the colour applies to the whole column.
    if (c) c->colors.push_back({[](grid::GridServer&, uint32_t) { return true; }, std::nullopt, QColor(255, 255, 225)});
    g->RECALCULATE();
    _DIALOGWINDOW::POSTINIT();
}

void WINLAPORANSETPARAMETER::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    // Done after the base has shown the page, so that the page ends up in the top left corner of
    // its parent.
    if (QWidget* w = qwidget()) w->move(0, 0);
}

// Needs POSTINIT to have run, because PARAMS and OBSERVER are created there.
void WINLAPORANSETPARAMETER::SETPARAMETER(const std::string& reportName) {
    PARAMS->SETPARAMETER(reportName);
    // Starts behind the rows already mirrored, so only new ones are appended. With 2 records and 5
    // parameters k runs from 2 to 4, and index k becomes record k + 1.
    for (size_t k = OBSERVER->LASTREC(); k < PARAMS->OBSERVER.size(); ++k) {
        const LAPORANPARAMROW& r = PARAMS->OBSERVER[k];
        OBSERVER->APPEND();
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMTEXT"), grid::Value(r.PARAMTEXT));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMVALUE"), grid::Value(rt::Decimal(r.PARAMVALUE)));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMVAL2"), grid::Value(r.PARAMVAL2));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMFIELD"), grid::Value(r.PARAMFIELD));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMTYPE"), grid::Value(rt::Decimal(r.PARAMTYPE)));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMVALUETEXT"), grid::Value(PARAMS->VALUETEXT(k)));
    }
    OBSERVER->GOTOP();
    ODCBBROWSER1->REFRESH();
    ODCBBROWSER1->SETCURRENTCOLUMN(3);
    ODCBBROWSER1->CONTEXTMENUSHOW();
}

// Turns the record number, counted from 1, into an index counted from 0. The result is -1 when
// nothing is loaded or the server stands past its end, and callers must test for that before
// indexing.
int WINLAPORANSETPARAMETER::currentRow() const {
    if (!OBSERVER || !PARAMS) return -1;
    const uint32_t r = OBSERVER->RECNO();
    if (r < 1 || r > PARAMS->OBSERVER.size() || OBSERVER->EOF_()) return -1;
    return int(r) - 1;
}

// Copies the values of the current record only, so the server must already stand on the row that
// changed. The grid is redrawn even if there is no such row.
void WINLAPORANSETPARAMETER::refreshValues() {
    const int row = currentRow();
    if (row >= 0) {
        const LAPORANPARAMROW& r = PARAMS->OBSERVER[size_t(row)];
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMVALUE"), grid::Value(rt::Decimal(r.PARAMVALUE)));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMVAL2"), grid::Value(r.PARAMVAL2));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PARAMVALUETEXT"), grid::Value(PARAMS->VALUETEXT(size_t(row))));
    }
    ODCBBROWSER1->REDRAW();
}

// Called by the grid at each stage of a cell edit. Mode 1 supplies the editor, mode 3 takes its
// value into PARAMS and mode 7 repairs the shown text; false stops the edit.
bool WINLAPORANSETPARAMETER::CELLEDIT(int mode) {
    grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->EDITCOLUMN());
    // Other columns are left to the grid's own handling.
    if (!c || c->name != "PARAMVALUETEXT") return true;
    // The row comes from the edited record, not from the current one.
    const int row = int(ODCBBROWSER1->EDITRECNO()) - 1;
    if (row < 0 || row >= int(PARAMS->OBSERVER.size())) return false;
    LAPORANPARAMROW& r = PARAMS->OBSERVER[size_t(row)];
    // APARAMETERVALUE runs parallel to the rows: the same index holds the date range or the
    // choices of this parameter.
    const LAPORANPARAMLIST& list = PARAMS->APARAMETERVALUE[size_t(row)];
    QWidget* parent = ODCBBROWSER1->view() ? ODCBBROWSER1->view()->viewport() : nullptr;
    switch (mode) {
    case 1: {
        std::unique_ptr<grid::CellEditor> e;
        switch (r.PARAMTYPE) {
        case paramkind::DATE: e = std::make_unique<LsDateEditor>(parent, r.PARAMVALUE, list); break;
        case paramkind::YEAR: e = std::make_unique<LsYearEditor>(parent, r.PARAMVALUE); break;
        case paramkind::TEXT: e = std::make_unique<LsTextEditor>(parent, r.PARAMVAL2); break;
        // Every remaining kind, yes/no included, is a drop-down list filled from the pairs.
        default: e = std::make_unique<LsChoiceEditor>(parent, r.PARAMVALUE, list.pairs); break;
        }
        ODCBBROWSER1->SETEDITOR(std::move(e));
        return true;
    }
    case 3: {
        // An editor of another class has no number() or text() to read, so nothing is stored from
        // it.
        auto* e = dynamic_cast<LsParamEditor*>(ODCBBROWSER1->EDITOR());
        if (!e) return true;
        if (r.PARAMTYPE == paramkind::TEXT) {
            // Text is taken even when empty, so the user can clear it.
            r.PARAMVAL2 = e->text();
        } else if (const std::optional<long long> v = e->number()) {
            // The optional tests whether there is a value, not whether it is zero. A cleared date
            // therefore arrives here as 0 and is stored.
            r.PARAMVALUE = *v;
        } else {
            return true;  // no value chosen: the row keeps its own
        }
        return true;
    }
    case 7:
        // The kit stored the editor's (empty) value into the text: show the row's value.
        OBSERVER->GOTO(ODCBBROWSER1->EDITRECNO());
        // refreshValues works on the current record, which is why the server was moved to the
        // edited one just before.
        refreshValues();
        return true;
    default: return true;
    }
}

void WINLAPORANSETPARAMETER::BROWSERHAPUSTANGGAL() {
    const int row = currentRow();
    // The type is tested here too, because the command can reach RUNCOMMAND by name without the
    // menu item being enabled.
    if (row < 0 || PARAMS->OBSERVER[size_t(row)].PARAMTYPE != paramkind::DATE) return;
    PARAMS->OBSERVER[size_t(row)].PARAMVALUE = 0;
    refreshValues();
}

// SAVE returns the names it could not store. An empty list means success; otherwise each name is
// shown below the registry key it belongs to. The dialog stays open in both cases.
void WINLAPORANSETPARAMETER::BUTTONSIMPAN() {
    const std::vector<std::string> failed = PARAMS->SAVE();
    if (!failed.empty()) {
        std::string names;
        for (const std::string& n : failed) names += "\r\n" + regKey_ + "\\" + n;
        BOXERROR(this, ls_pick("Nilai parameter berikut tidak tersimpan:", "These parameter values were not saved:") +
                           names);
        return;
    }
    BOXINFO(this, "Parameter", ls_pick("Nilai Parameter telah disimpan !", "Parameter Values was saved !"));
}

// ---------------------------------------------------------------- pickers

namespace {
// Reads the field by record number, so the server's position does not matter.
std::vector<long long> ls_ticked(_BBROWSER& grid, BARRAYSERVER& s, const char* field) {
    std::vector<long long> out;
    const int pos = s.FIELDPOS(field);
    // units() holds the number multiplied by kScale, so the division gives the whole number back:
    // an id of 17 is held as 17 * kScale and returns as 17.
    for (uint32_t recno : grid.CHECKBOXESSELECTEDRECORD())
        out.push_back((long long)grid::num(s.value_at(recno, pos)).units() / rt::Decimal::kScale);
    return out;
}

void ls_grid_look(_BBROWSER& g) {
    if (QWidget* w = g.qwidget()) w->setFont(QFont(QStringLiteral("Verdana"), 8));
    g.CAPTIONHEIGHT(25);
    g.ROWHEIGHT(23);
    g.EDITABLE(false);
}
}  // namespace

BPILIHPERKIRAAN::BPILIHPERKIRAAN(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {
    ls_grid_look(*this);
    // SERVERINIT fills these fields by position 1 to 5, so their order must match the FIELDPUT
    // calls there.
    OBDATASERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"PERKIR_ID", 'N', 6, 0}, {"PERKIR_KD", 'C', 6, 0}, {"PERKIR_MU", 'C', 5, 0}, {"PERKIR_NM", 'C', 50, 0},
        {"PERKIR_REC", 'N', 10, 0}});
    // Keys are in upper case because ls_seek raises the typed text as well; together this makes
    // the search ignore case.
    auto upperKey = [](int pos) {
        return [pos](const BARRAYSERVER& s, uint32_t recno) -> grid::Value {
            return grid::Value(rt::upper(grid::str(s.value_at(recno, pos))));
        };
    };
    // The orders are later chosen by number in the sequence they are created: 1 is the code, 2 the
    // name, 3 the id. Inserting one in between would shift the searches.
    OBDATASERVER->CREATEKEYORDER("Upper(Server:PERKIR_KD)", upperKey(OBDATASERVER->FIELDPOS("PERKIR_KD")));
    OBDATASERVER->CREATEKEYORDER("Upper(Server:PERKIR_NM)", upperKey(OBDATASERVER->FIELDPOS("PERKIR_NM")));
    OBDATASERVER->CREATEORDER(BARRAYSERVER::field_order_expression("PERKIR_ID"));
    OBDATASERVER->SETORDER(1);
    const bool en = kv::english();
    USE(OBDATASERVER.get());
    NEWCOLUMNAUTONO(1, 40);
    NEWCOLUMNFIELD("#ACC", "PERKIR_KD", 1, 60, 2, {}, false);
    int pos = 3;
    // Without multiple currencies this column is left out and the account name moves from place 4
    // to place 3.
    if (IS_MULTICUR()) NEWCOLUMNFIELD(en ? "CUR" : "MU", "PERKIR_MU", 1, 40, pos++, {}, false);
    NEWCOLUMNFIELD(en ? "ACCOUNT" : "PERKIRAAN", "PERKIR_NM", 1, 450, pos, {}, false);
    SETCHECKBOXES(true, 2, QColor(0, 0, 0), QColor(255, 201, 14));
    ADDKEYCOMMAND({Qt::Key_Space, Qt::NoModifier, "BROWSERCHECKCOLUMN", [this] { return BROWSERCHECKCOLUMN(); }});
    ADDKEYCOMMAND({Qt::Key_Return, Qt::NoModifier, "BUTTONPILIH", [] { return 0; }});
    RECALCULATE();
}

// OBDATASERVER is destroyed before the base grid, so the grid must drop it here or it would keep a
// pointer to a dead server.
BPILIHPERKIRAAN::~BPILIHPERKIRAAN() { USE(nullptr); }

void BPILIHPERKIRAAN::SERVERINIT(bool subLedgersOnly, bool allAccounts) {
    // Empties the list from the end; the loop ends because each DELETE shortens it by one.
    while (OBDATASERVER->LASTREC() > 0) {
        OBDATASERVER->GOTO(OBDATASERVER->LASTREC());
        OBDATASERVER->DELETE();
    }
    OPEN_ALIAS_PERKIR();
    WorkArea* a = kvset::area("G_PERKIR");
    if (a) {
        // An empty list means that no restriction applies, not that nothing is allowed.
        const std::vector<long long>& allowed = ALLOWEDACCOUNTSGET();
        const bool en = kv::english();
        // G_PERKIR is a shared work area, so its record and order are noted before the scan and
        // put back afterwards.
        const uint32_t keepRec = a->recno();
        const std::string keepOrder = a->orderName();
        kvset::set_order(*a, "KODE");
        for (a->goTop(); !a->eof(); a->skip(1)) {
            if (kvset::logical(*a, "HEADER")) continue;
            // Accounts with a removal date are passed over just like deleted records.
            if (!kvset::date(*a, "TGL_HAPUS").empty() || a->deleted()) continue;
            if (subLedgersOnly && !kvset::logical(*a, "SUBLED")) continue;
            const long long id = (long long)kvset::num(*a, "ID");
            // With allowed ids 5 and 9, account 7 is skipped unless allAccounts is set. With no
            // allowed ids, every account passes.
            if (!allAccounts && !allowed.empty() && std::find(allowed.begin(), allowed.end(), id) == allowed.end())
                continue;
            const uint16_t mu = uint16_t(kvset::num(*a, "MAUANG_ID"));
            std::string cur = RETURN_MAUANG(mu);
            // Marks an account in currency 1 that also has the multi-currency flag. A three-letter
            // code plus " *" exactly fills the five places of PERKIR_MU.
            if (mu == 1 && kvset::logical(*a, "MULTI_CUR")) cur += " *";
            OBDATASERVER->APPEND();
            OBDATASERVER->FIELDPUT(1, grid::Value(rt::Decimal(id)));
            OBDATASERVER->FIELDPUT(2, grid::Value(PERKIR_KODE(kvset::str(*a, "KODE"))));
            OBDATASERVER->FIELDPUT(3, grid::Value(cur));
            OBDATASERVER->FIELDPUT(4, grid::Value(kvset::trimmed(*a, en ? "NAMA_ENG" : "NAMA")));
            // Keeps the record number of the source table, so that a ticked row can be found again
            // there.
            OBDATASERVER->FIELDPUT(5, grid::Value(rt::Decimal((long long)a->recno())));
        }
        // An empty name means the area had no order, which is restored by passing null rather than
        // by name.
        if (keepOrder.empty()) a->setOrder(nullptr);
        else kvset::set_order(*a, keepOrder);
        // The record is restored last, after the order has been changed back. A number of 0 means
        // there was none to return to.
        if (keepRec) a->goTo(keepRec);
    }
    OBDATASERVER->GOTOP();
    REFRESH();
}

std::vector<long long> BPILIHPERKIRAAN::PILIHANID() { return ls_ticked(*this, *OBDATASERVER, "PERKIR_ID"); }
std::vector<long long> BPILIHPERKIRAAN::PILIHANRECNO() { return ls_ticked(*this, *OBDATASERVER, "PERKIR_REC"); }

// Ids that are not in the list are passed over without a message, for example those SERVERINIT
// filtered out.
void BPILIHPERKIRAAN::SETPILIHANID(const std::vector<long long>& ids) {
    // The search goes by id and so needs order 3; the list goes back to code order once the ticks
    // are set.
    OBDATASERVER->SETORDER(3);
    for (long long id : ids)
        if (OBDATASERVER->SEEK(grid::Value(rt::Decimal(id))) && OCHECKCOLUMN) OCHECKCOLUMN->CHECK();
    OBDATASERVER->SETORDER(1);
    OBDATASERVER->GOTOP();
    REFRESH();
}

BPILIHPROFITCOST::BPILIHPROFITCOST(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {
    ls_grid_look(*this);
    OBDATASERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"PCOCTR_ID", 'N', 5, 0}, {"PCOCTR_KD", 'C', 5, 0}, {"PCOCTR_NM", 'C', 80, 0}, {"PCOCTR_REC", 'N', 10, 0}});
    const int nm = OBDATASERVER->FIELDPOS("PCOCTR_NM");
    // The only order here is the name, so number 1 means the name in this picker but the code in
    // the account picker.
    OBDATASERVER->CREATEKEYORDER("Upper(Server:PCOCTR_NM)", [nm](const BARRAYSERVER& s, uint32_t recno) {
        return grid::Value(rt::upper(grid::str(s.value_at(recno, nm))));
    });
    OBDATASERVER->SETORDER(1);
    const bool en = kv::english();
    USE(OBDATASERVER.get());
    NEWCOLUMNAUTONO(1, 40);
    NEWCOLUMNFIELD(en ? "CODE" : "KODE", "PCOCTR_KD", 1, 60, 2, {}, false);
    NEWCOLUMNFIELD("PROFIT/COST CENTRE", "PCOCTR_NM", 1, 450, 3, {}, false);
    SETCHECKBOXES(true, 2, QColor(0, 0, 0), QColor(255, 201, 14));
    ADDKEYCOMMAND({Qt::Key_Space, Qt::NoModifier, "BROWSERCHECKCOLUMN", [this] { return BROWSERCHECKCOLUMN(); }});
    ADDKEYCOMMAND({Qt::Key_Return, Qt::NoModifier, "BUTTONPILIH", [] { return 0; }});
    RECALCULATE();
}

// Detaches the grid while its server still exists, as in the account picker.
BPILIHPROFITCOST::~BPILIHPROFITCOST() { USE(nullptr); }

// Works like the account picker's loader but applies no list of allowed ids. Rows are read in code
// order, while the grid shows them by name because order 1 is active.
void BPILIHPROFITCOST::SERVERINIT() {
    while (OBDATASERVER->LASTREC() > 0) {
        OBDATASERVER->GOTO(OBDATASERVER->LASTREC());
        OBDATASERVER->DELETE();
    }
    if (WorkArea* a = kvset::area("G_PCOCTR")) {
        const bool en = kv::english();
        const uint32_t keepRec = a->recno();
        const std::string keepOrder = a->orderName();
        kvset::set_order(*a, "KODE");
        for (a->goTop(); !a->eof(); a->skip(1)) {
            if (!kvset::date(*a, "TGL_HAPUS").empty() || a->deleted()) continue;
            OBDATASERVER->APPEND();
            OBDATASERVER->FIELDPUT(1, grid::Value(rt::Decimal((long long)kvset::num(*a, "ID"))));
            OBDATASERVER->FIELDPUT(2, grid::Value(kvset::trimmed(*a, "KODE")));
            OBDATASERVER->FIELDPUT(3, grid::Value(kvset::trimmed(*a, en ? "NAMA_ENG" : "NAMA")));
            OBDATASERVER->FIELDPUT(4, grid::Value(rt::Decimal((long long)a->recno())));
        }
        if (keepOrder.empty()) a->setOrder(nullptr);
        else kvset::set_order(*a, keepOrder);
        if (keepRec) a->goTo(keepRec);
    }
    OBDATASERVER->GOTOP();
    REFRESH();
}

std::vector<long long> BPILIHPROFITCOST::PILIHANID() { return ls_ticked(*this, *OBDATASERVER, "PCOCTR_ID"); }
std::vector<long long> BPILIHPROFITCOST::PILIHANRECNO() { return ls_ticked(*this, *OBDATASERVER, "PCOCTR_REC"); }

// ---------------------------------------------------------------- selection tabs

namespace {
// Soft seek of a typed text in an order of a picker, the grid standing on the row found.
void ls_seek(_BBROWSER& grid, BARRAYSERVER& s, int order, const std::string& typed) {
    // The order chosen here stays active, so the list remains sorted by the field last typed in.
    s.SETORDER(order);
    s.SEEK(grid::Value(rt::upper(rt::alltrim(typed))), true);
    // The record is noted before the refresh and revisited after it, so the grid stands on the hit
    // whatever the refresh does to the position. If the text lies behind the last key there is no
    // row to return to and rec stays 0.
    const uint32_t rec = s.EOF_() ? 0 : s.RECNO();
    grid.REFRESH();
    if (rec) s.GOTO(rec);
    grid.REFRESH();
}

// Both selection tabs use this test in CHECKKEYEVENT, so F6 can tick the current row while the
// cursor is in a search field.
bool ls_f6(uint32_t message, uintptr_t wParam) { return message == wm::KEYDOWN && wParam == vk::F6; }
}  // namespace

WINLAPORANSETPERKIRAAN::WINLAPORANSETPERKIRAAN(WINDOW* owner, std::string reportName)
    : _DIALOGWINDOW(owner, "WinLaporanSetPerkiraan", false), reportName_(std::move(reportName)) {}

void WINLAPORANSETPERKIRAAN::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 428, 180).size());
    CAPTION("Dialog Caption");
    HYPERLABEL(::HYPERLABEL{"WINLAPORANSETPERKIRAAN", "", "", "30707"});
    new GROUPBOX(this, IDLA_GROUP, dlu(0, 0, 428, 29), "");
    ODCKETIKANKODE = new _SINGLELINEEDIT(this, IDLA_KODE, dlu(6, 10, 45, 12));
    ODCKETIKANKODE->NAMESYM("KETIKANKODE");
    ODCKETIKANNAMA = new _SINGLELINEEDIT(this, IDLA_NAMA, dlu(54, 10, 278, 12));
    ODCKETIKANNAMA->NAMESYM("KETIKANNAMA");
    ODCINFOTEXT = new FIXEDTEXT(this, IDLA_INFO, dlu(338, 11, 86, 10), "F6 = Select/Unselect");
    ODCBBROWSER1 = new BPILIHPERKIRAAN(this, IDLA_GRID, dlu(0, 30, 428, 150));
    ODCKETIKANKODE->PICTURE("9.9999");
}

void WINLAPORANSETPERKIRAAN::POSTINIT() {
    // The report field that FORMULA passes on together with the ids.
    CFIELDID = "{GLPERKIR.ID}";
    // These names are compared in full, whereas STARTINIT adds the tab by the beginning of the
    // name. Only these two reports limit the list to sub-ledger accounts.
    ODCBBROWSER1->SERVERINIT(reportName_ == "01 LAPORAN SUB LEDGER.RPT" || reportName_ == "01 LAPORAN SUB LEDGER II.RPT");
    _DIALOGWINDOW::POSTINIT();
    ODCBBROWSER1->SETFOCUS();
}

void WINLAPORANSETPERKIRAAN::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    if (QWidget* w = qwidget()) w->move(0, 0);
}

void WINLAPORANSETPERKIRAAN::EVENT_EDITCHANGE(int controlId) {
    if (controlId == IDLA_KODE) CHECKKETIKANKODE();
    else if (controlId == IDLA_NAMA) CHECKKETIKANNAMA();
}

void WINLAPORANSETPERKIRAAN::CHECKKETIKANKODE() {
    // The pictured edit shows the places not typed yet: the code is what stands before them.
    std::string typed = rt::alltrim(ODCKETIKANKODE->TEXTVALUE());
    // A content of "1.12__" is cut to "1.12". If the first place is still open, the search text
    // becomes empty.
    const size_t end = typed.find_first_not_of("0123456789.");
    if (end != std::string::npos) typed.resize(end);
    ls_seek(*ODCBBROWSER1, *ODCBBROWSER1->OBDATASERVER, 1, typed);
}

void WINLAPORANSETPERKIRAAN::CHECKKETIKANNAMA() {
    ls_seek(*ODCBBROWSER1, *ODCBBROWSER1->OBDATASERVER, 2, ODCKETIKANNAMA->TEXTVALUE());
}

bool WINLAPORANSETPERKIRAAN::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (ls_f6(message, wParam)) ODCBBROWSER1->BROWSERCHECKCOLUMN();
    // The key goes on to the base even after F6 has been handled.
    return _DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

std::string WINLAPORANSETPERKIRAAN::FORMULA() {
    const std::vector<long long> ids = ODCBBROWSER1->PILIHANID();
    const std::vector<long long>& allowed = ALLOWEDACCOUNTSGET();
    // A user limited to certain accounts who ticks nothing gets all the allowed ones instead of an
    // open selection. With ids 5 and 9 allowed and no tick, the terms are built for 5 and 9; with
    // no limit and no tick, the list passed is empty.
    return FORMULATERMS(CFIELDID, allowed.empty() || !ids.empty() ? ids : allowed);
}

// The report name is accepted but not kept, since nothing on this tab depends on it.
WINLAPORANSETPROFITCOST::WINLAPORANSETPROFITCOST(WINDOW* owner, std::string)
    : _DIALOGWINDOW(owner, "WinLaporanSetProfitCost", false) {}

void WINLAPORANSETPROFITCOST::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 428, 180).size());
    CAPTION("Dialog Caption");
    HYPERLABEL(::HYPERLABEL{"WINLAPORANSETPROFITCOST", "", "", "30708"});
    new GROUPBOX(this, IDLC_GROUP, dlu(0, 0, 428, 29), "");
    ODCKETIKAN = new _SINGLELINEEDIT(this, IDLC_NAMA, dlu(6, 10, 326, 12));
    ODCKETIKAN->NAMESYM("KETIKAN");
    ODCINFOTEXT = new FIXEDTEXT(this, IDLC_INFO, dlu(338, 11, 86, 10), "F6 = Select/Unselect");
    ODCBBROWSER1 = new BPILIHPROFITCOST(this, IDLC_GRID, dlu(0, 30, 428, 150));
}

void WINLAPORANSETPROFITCOST::POSTINIT() {
    CFIELDID = "{GLPCOCTR.ID}";
    ODCBBROWSER1->SERVERINIT();
    _DIALOGWINDOW::POSTINIT();
    ODCBBROWSER1->SETFOCUS();
}

void WINLAPORANSETPROFITCOST::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    if (QWidget* w = qwidget()) w->move(0, 0);
}

void WINLAPORANSETPROFITCOST::EVENT_EDITCHANGE(int controlId) {
    if (controlId == IDLC_NAMA) CHECKKETIKAN();
}

void WINLAPORANSETPROFITCOST::CHECKKETIKAN() {
    // Order 1 of this picker is the name, so the text is sought among the names, not the codes.
    ls_seek(*ODCBBROWSER1, *ODCBBROWSER1->OBDATASERVER, 1, ODCKETIKAN->TEXTVALUE());
}

bool WINLAPORANSETPROFITCOST::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (ls_f6(message, wParam)) ODCBBROWSER1->BROWSERCHECKCOLUMN();
    return _DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

// There is no fallback as for accounts: without ticks an empty list is passed.
std::string WINLAPORANSETPROFITCOST::FORMULA() { return FORMULATERMS(CFIELDID, ODCBBROWSER1->PILIHANID()); }

// ---------------------------------------------------------------- the dialog

WINLAPORANSET::WINLAPORANSET(WINDOW* owner, bool modal) : _DIALOGWINDOW(owner, "WinLaporanSet", modal) {}

WINLAPORANSET::~WINLAPORANSET() = default;

void WINLAPORANSET::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 442, 243).size());
    CAPTION("Setting Output Laporan");
    HYPERLABEL(::HYPERLABEL{"WINLAPORANSET", "", "", "30707"});
    OCCBUTTONHELP = new _BUTTONHELP(this, IDLS_HELP, dlu(2, 2, 62, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->CAPTION({});
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    ODCHEADER = new FIXEDTEXT(this, IDLS_HEADER, dlu(66, 2, 374, 17), "S E T T I N G   O U T P U T   L A P O R A N");
    if (QWidget* w = ODCHEADER->qwidget()) w->setFont(QFont(QStringLiteral("Courier New"), 8));
    ODCTABCONTROL1 = new _TABCONTROL(this, IDLS_TAB, dlu(2, 21, 438, 199));
    ODCTABCONTROL1->NAMESYM("TABCONTROL1");
    OCCBUTTONOK = new _PBOK1(this, IDLS_OK, dlu(2, 223, 219, 17));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONOK->CAPTION("&Ok");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDLS_TUTUP, dlu(221, 223, 219, 17));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OCCBUTTONTUTUP->CAPTION({});
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
}

void WINLAPORANSET::POSTINIT() {
    LPERKIRAAN = false;
    // Both results start empty, so after OK an empty string tells the caller that nothing was set.
    CSELFORMULA.clear();
    CSETPARAMETER.clear();
    _DIALOGWINDOW::POSTINIT();
}

// DTGLAKHIR must be set before this call, because the parameter page takes its value when it is
// constructed.
void WINLAPORANSET::STARTINIT(const std::string& fileName, const std::string& key) {
    // The tests below look at the alias, not at the file name passed in.
    const std::string name = REPFILEALIAS(fileName);
    CREGKEY = key;
    OTPWINLAPORANSETPARAMETER = make_window<WINLAPORANSETPARAMETER>(this, CREGKEY, DTGLAKHIR);
    OTPWINLAPORANSETPARAMETER->SETPARAMETER(name);
    ODCTABCONTROL1->APPENDTAB("WINLAPORANSETPARAMETER", "Para&meter", OTPWINLAPORANSETPARAMETER.get());
    // Both texts are exactly 21 characters long, so this tests how the name begins: "01 LAPORAN
    // SUB LEDGER II.RPT" matches too. The comparison is case-sensitive, and a shorter name simply
    // does not match.
    if (name.compare(0, 21, "01 LAPORAN BUKU BESAR") == 0 || name.compare(0, 21, "01 LAPORAN SUB LEDGER") == 0) {
        OTPWINLAPORANSETPERKIRAAN = make_window<WINLAPORANSETPERKIRAAN>(this, name);
        ODCTABCONTROL1->APPENDTAB("WINLAPORANSETPERKIRAAN", ls_pick("&Perkiraan", "&Account"),
                                  OTPWINLAPORANSETPERKIRAAN.get());
        LPERKIRAAN = true;
    }
    // Looked for anywhere in the name, so a report can get this tab in addition to the account
    // tab.
    if (name.find("PROFIT COST") != std::string::npos) {
        OTPWINLAPORANSETPROFITCOST = make_window<WINLAPORANSETPROFITCOST>(this, name);
        ODCTABCONTROL1->APPENDTAB("WINLAPORANSETPROFITCOST", "&Profit Cost Centre", OTPWINLAPORANSETPROFITCOST.get());
        LPROFITCOST = true;
    }
    ODCTABCONTROL1->SELECTTAB("WINLAPORANSETPARAMETER");
}

void WINLAPORANSET::BUTTONOK() {
    // Finish a running cell edit first, so that OK takes what the user sees.
    if (OTPWINLAPORANSETPARAMETER && OTPWINLAPORANSETPARAMETER->ODCBBROWSER1->INEDIT())
        OTPWINLAPORANSETPARAMETER->ODCBBROWSER1->CELLEDITEND(true);
    // A tab that was not added contributes an empty string.
    const std::string account = LPERKIRAAN && OTPWINLAPORANSETPERKIRAAN ? OTPWINLAPORANSETPERKIRAAN->FORMULA() : "";
    const std::string centre = LPROFITCOST && OTPWINLAPORANSETPROFITCOST ? OTPWINLAPORANSETPROFITCOST->FORMULA() : "";
    const std::string formula = SELECTIONFORMULA(account, centre);
    if (!formula.empty()) CSELFORMULA = formula;
    // The single values are kept beside the string built from them, because the caller receives
    // both forms.
    values_ = OTPWINLAPORANSETPARAMETER ? OTPWINLAPORANSETPARAMETER->PARAMS->VALUES() : std::vector<PrintParameter>{};
    const std::string params = PARAMETERSTRING(values_);
    if (!params.empty()) CSETPARAMETER = params;
    ENDDIALOG(1);
}

// The dialog as the print start shows it.
std::unique_ptr<WINLAPORANSET> laporanset_dialog(WINDOW* owner, const _CRPECETAK& request, const std::string& fileName,
                                                 const std::string& key, bool modal) {
    auto dlg = make_window<WINLAPORANSET>(owner, modal);
    dlg->DTGLDARI = request.DTANGGALDARI;
    dlg->DTGLAKHIR = request.DTANGGALAKHIR;
    dlg->CAPTION("Setting Output: " + request.CREPORTTITLE);
    dlg->ODCHEADER->CAPTION(rt::upper(request.CREPORTTITLE));
    // Has to come after the dates are set, since it creates the pages that use them.
    dlg->STARTINIT(fileName, key);
    return dlg;
}

std::optional<LAPORANSETOUTPUT> laporanset_show_dialog(WINDOW* owner, const _CRPECETAK& request,
                                                       const std::string& fileName, const std::string& key) {
    auto dlg = laporanset_dialog(owner, request, fileName, key);
    dlg->SHOW();
    // No value means the dialog was left without OK. That differs from an OK with empty strings,
    // which still returns an output.
    if (dlg->RESULT() != 1) return std::nullopt;
    // The results are put into the output before the dialog is destroyed at the end of this
    // function.
    return LAPORANSETOUTPUT{dlg->PARAMETERVALUES(), dlg->CSETPARAMETER, dlg->CSELFORMULA};
}
