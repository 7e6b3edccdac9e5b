/*
 * Shows one journal's lines in an editing grid and in a read-only grid. Both get their settings at
 * construction and build their columns once SERVERJURNALRINCIAN has put a line server in use,
 * because captions, fields and pictures hang on it. In the editing grid a stored cell comes back
 * through CELLEDIT: a typed code is resolved into the line's account, sub-ledger or centre fields,
 * other fields run journal::Rules, and then the totals and the line's message are shown again.
 * Painting reads currency facts kept at construction, while the rules and the editors' pictures
 * read the live ones.
 */
#include "gui/journalgrid/journal_grid.h"

#include <QTableView>

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "gui/codeentry/subledentry.h"
#include "gui/edit/singlelineedit.h"
#include "gui/grid/control_editors.h"
#include "gui/grid/grid_columns.h"
#include "platform/grid/bbrowser_p.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/hold_refusal.h"

using S = journal::JournalLineServer;

namespace {

const char* const kLineAmountPicture = "99,999,999,999,999.9999";

bool english_captions() { return kv::english(); }

// The amount picture with a currency's decimals.
std::string picture_with_decimals(const std::string& picture, int decimals) {
    // Cuts the picture at its dot and puts back as many nines as the currency has decimals: two
    // decimals turn "99,999,999,999,999.9999" into "99,999,999,999,999.99", and none drops the dot
    // as well. A picture without a dot is kept whole, since substr then takes all of it, and gets
    // the decimals appended.
    const size_t dot = picture.find('.');
    std::string r = picture.substr(0, dot);
    if (decimals > 0) r += "." + std::string(static_cast<size_t>(decimals), '9');
    return r;
}

// Reads the currency of any record without moving the server, which painting relies on. Units are
// ten-thousandths, so a stored 2 has 20000 units and gives 2; an empty cell gives 0, which matches
// neither the base currency 1 nor a foreign one.
uint16_t currency_of_record(grid::GridServer& s, uint32_t r) {
    return static_cast<uint16_t>(grid::num(s.RECVALUE(r, S::MAUANG_ID)).units() / 10000);
}

// An amount in its line's currency: blank when the amount or the currency is empty.
std::function<std::string(grid::GridServer&, uint32_t)> line_amount_text(
    int field, std::shared_ptr<const journal::CurrencyFacts> facts) {
    // The closure holds its own share of the facts, so a column can go on painting with them
    // whatever becomes of the caller's pointer. The decimals follow each record's currency, not
    // the column: two lines in the same column may show a different number of decimals.
    return [field, facts](grid::GridServer& s, uint32_t r) -> std::string {
        const rt::Decimal v = grid::num(s.RECVALUE(r, field));
        const uint16_t c = currency_of_record(s, r);
        if (v.is_zero() || c == 0) return " ";
        return rt::alltrim(grid::transform(v, picture_with_decimals(kLineAmountPicture, facts->decimals(c))));
    };
}

// A base amount: blank when zero.
std::function<std::string(grid::GridServer&, uint32_t)> base_amount_text(
    int field, std::shared_ptr<const journal::CurrencyFacts> facts) {
    return [field, facts](grid::GridServer& s, uint32_t r) -> std::string {
        const rt::Decimal v = grid::num(s.RECVALUE(r, field));
        if (v.is_zero()) return " ";
        return rt::alltrim(grid::transform(v, picture_with_decimals(kLineAmountPicture, facts->base_decimals())));
    };
}

// One column of a journal-line grid.
grid::Column* journal_column(BBROWSER& g, int field, const std::string& caption, int width) {
    // The field name comes from the server in use, so USE must run before this. The grid takes
    // ownership of the column; the returned pointer is only for the caller's further set-up. The
    // name is also what CELLEDIT compares and what GETOPENCOLUMNNO looks for, so it has to stay
    // the field's name. The alignment 0x300 is the same value as the 768 given to COLUMNALIGNMENT.
    auto c = std::make_unique<grid::Column>();
    c->field = g.SERVER()->FIELDINFO(field).name;
    c->name = c->field;
    c->caption = caption;
    c->width = width;
    c->alignment = 0x300;
    grid::Column* col = g.ADDCOLUMN(std::move(c));
    g.OPENCOLUMN(col);
    return col;
}

// The facts the grid's paint and its totals line read: each currency of the data set
// taken once now, as the grid is made, and kept (see journal::KeptCurrencyFacts).
std::shared_ptr<const journal::CurrencyFacts> kept_facts(std::shared_ptr<const journal::CurrencyFacts> live,
                                                         const JournalGridSettings& settings) {
    auto kept = std::make_shared<journal::KeptCurrencyFacts>(std::move(live));
    std::vector<uint16_t> ids;
    // The list holds its ids as decimals, so they are brought back to whole numbers here. An empty
    // list still leaves the base currency taken, because keep() adds it by itself.
    for (const auto& [code, id] : settings.currencies) ids.push_back(static_cast<uint16_t>(grid::num(id).units() / 10000));
    kept->keep(ids);
    return kept;
}

bool record_logic(grid::GridServer& s, uint32_t r, int field) { return grid::logic(s.RECVALUE(r, field)); }

// The code fields edit the code cells: the account-code field the account, the
// sub-ledger and profit/cost-centre fields their cells.
void register_code_editors() {
    // The static's initialiser runs once in the process, at the first grid made, so later grids do
    // not register the editors again. The names must equal the editClass texts set in
    // build_columns.
    static const bool done = [] {
        gridedit::register_control_editor<_SLEKODEPERENTRY>("_SLEKODEPERENTRY", "SINGLELINEEDIT");
        gridedit::register_control_editor<_SLEKODESUBLEDGER>("_SLEKODESUBLEDGER", "SINGLELINEEDIT");
        gridedit::register_control_editor<_SLEKODEPROFITCOST>("_SLEKODEPROFITCOST", "SINGLELINEEDIT");
        return true;
    }();
    (void)done;
}

// The hosted control of the running edit when it is of class T.
template <class T>
T* hosted_field(grid::CellEditor* editor) {
    // Answers null for a null editor, for one that hosts no control and for a control of another
    // class. Callers read null as "not our field" and fall back to the lookup or do nothing.
    auto* hosted = dynamic_cast<gridedit::ControlCellEditor*>(editor);
    return hosted ? dynamic_cast<T*>(hosted->control()) : nullptr;
}

_SLEKODEPERENTRY* code_field(grid::CellEditor* editor) { return hosted_field<_SLEKODEPERENTRY>(editor); }

const QColor kDeletedForeground(128, 0, 0);
const QColor kDeletedBackground(255, 214, 214);
const QColor kIncompleteBackground(228, 228, 228);
const QColor kButtonFace(240, 240, 240);

}  // namespace

// ---------------------------------------------------------------- settings

JournalGridSettings JournalGridSettings::from_data_set() {
    JournalGridSettings s;
    // The three reads share one try: when one throws, the members after it keep their defaults.
    // PASSHOLDREFUSAL must stay in the handler, as it lets a hold refusal through instead of
    // taking it for a missing table.
    try {
        s.multiCurrency = IS_MULTICUR();
        s.baseCode = rt::alltrim(RETURN_MUDASAR());
        for (const auto& [text, id] : LIST_MAUANG(true)) s.currencies.emplace_back(text, rt::Decimal(id));
    } catch (const std::exception&) {
        // No currency table open: one currency (another workstation's hold passes up
        // to the action's guard).
        PASSHOLDREFUSAL();
    }
    {
        // Centres count as used only when the table can be selected and its ID order answers more
        // than zero keys. Otherwise neither the P/C column nor the centre name column is built.
        ALIASSELECT centres("G_PCOCTR");
        if (centres.ok()) s.centres = VOORDERKEYCOUNT("ID") > 0;
    }
    if (const DBKONTRO* k = dbkontro_current()) {
        s.notes = k->LINPUTCATATAN2;
        s.multiLineNotes = k->LINPUTCAT2MLE;
    }
    return s;
}

// ---------------------------------------------------------------- the editing grid

BBROWSERJURNALRINCIAN::BBROWSERJURNALRINCIAN(WINDOW* owner, int id, const QRect& geometry,
                                             JournalGridSettings settings,
                                             std::shared_ptr<const journal::CurrencyFacts> currencies,
                                             std::shared_ptr<const JournalCodeLookup> lookup)
    : _BBROWSER(owner, id, geometry),
      settings_(std::move(settings)),
      currencies_(currencies ? std::move(currencies) : std::make_shared<journal::TableCurrencyFacts>()),
      shown_(kept_facts(currencies_, settings_)),
      lookup_(lookup ? std::move(lookup) : std::make_shared<JournalCodeLookup>()) {
    // shown_ is made from currencies_ and settings_ in the initialiser list, and C++ initialises
    // members in the order the class declares them, so both must be declared before shown_.
    // currencies_ stays the live source for the rules; shown_ is the kept copy for painting and
    // the totals line.
    register_code_editors();
    CMUPICTDASAR = picture_with_decimals(kLineAmountPicture, shown_->base_decimals());
    CMUDASAR = settings_.baseCode;
    LBOLEHNOL = false;
    // Menus: add everywhere, add and delete on a line.
    BBROWSER::CONTEXTMENU(std::make_unique<BROWSERTAMBAHMENU1>());
    SETCONTEXTMENU(1, std::make_unique<BROWSERTAMBAHMENU1>());
    SETCONTEXTMENU(2, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    for (int area = 3; area <= 5; ++area) SETCONTEXTMENU(area, std::make_unique<BROWSERTAMBAHMENU1>());
    if (QTableView* v = view()) {
        QFont f(QStringLiteral("Tahoma"), 8);
        f.setBold(true);
        v->horizontalHeader()->setFont(f);
    }
    COLUMNALIGNMENT(768);
    CAPTIONALIGNMENT(771);
    CAPTIONHEIGHT(25);
    EDITABLE(true);
    GRID(_BGRID(1));
    grid_key(*this, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    ADDKEYCOMMAND({Qt::Key_Insert, Qt::NoModifier, "BROWSERTAMBAH", [this] { return BROWSERTAMBAH(); }});
    ADDKEYCOMMAND({Qt::Key_Delete, Qt::NoModifier, "BROWSERHAPUS", [this] { return BROWSERHAPUS(); }});
    ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] { return BROWSERCEKPREVRECORD(); }});
    ADDKEYCOMMAND({Qt::Key_F4, Qt::NoModifier, "BROWSERCOPYRECORD", [this] { return BROWSERCOPYRECORD(); }});
}

// The order of steps matters: the rules are bound to the new server first, USE puts it in the
// grid, and only then can build_columns ask it for field names and pictures. The rules hold
// references to the lines and to *currencies_, and the grid keeps a plain pointer, so the caller's
// server must outlive its use here.
void BBROWSERJURNALRINCIAN::SERVERJURNALRINCIAN(journal::JournalLineServer* lines) {
    OBJURNALRINCIAN = lines;
    rules_ = lines ? std::make_unique<journal::Rules>(*lines, *currencies_) : nullptr;
    ROWHEIGHT(23);
    if (settings_.multiLineNotes) ENABLEROWHEIGHTVARIABLE(true);
    USE(lines);
    if (QTableView* v = view()) {
        QPalette p = v->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(192, 192, 192));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 0, 0));
        v->setPalette(p);
    }
    build_columns();
    ENABLESORTMAKER();
    REFRESH();
}

void BBROWSERJURNALRINCIAN::build_columns() {
    const bool en = english_captions();
    auto deleted = [](grid::GridServer& s, uint32_t r) { return record_logic(s, r, S::HAPUS); };
    // The second rule asks record_problem for each record because that neither writes nor moves;
    // ISRECORDOK checks the current line only and writes VALIDASI, which a paint must not do. The
    // message shown for a line and its grey background therefore come from the same check.
    model().rowColors = {
        {deleted, kDeletedForeground, kDeletedBackground, kDeletedForeground, QColor(0, 0, 0)},
        {[this](grid::GridServer&, uint32_t r) { return !OBJURNALRINCIAN->record_problem(r).empty(); },
         QColor(0, 0, 0), kIncompleteBackground, std::nullopt, std::nullopt},
    };
    NEWCOLUMNAUTONO(1, 40);
    grid::Column* acc = journal_column(*this, S::PERKIR_KD, "#ACC", 60);
    acc->editClass = "_SLEKODEPERENTRY";
    grid::Column* sl = journal_column(*this, S::SUBLED_KD, "S/L", 60);
    sl->editClass = "_SLEKODESUBLEDGER";
    // The same flag closes the cell to selection, greys it and makes CELLEDIT refuse the edit.
    // Change the three together, or the cursor could stop on a cell that will not open. The P/C
    // column follows the same pattern with PERKIR_PC.
    sl->notSelectable = [](grid::GridServer& s, uint32_t r) { return !record_logic(s, r, S::PERKIR_SL); };
    auto noSubLedger = [](grid::GridServer& s, uint32_t r) { return !record_logic(s, r, S::PERKIR_SL); };
    // A closed cell has one colour for text and background, so whatever is left in it cannot be
    // read. The deletion colours are listed again here, ahead of the grey, because this column
    // brings its own colour rules.
    sl->colors = {{deleted, kDeletedForeground, kDeletedBackground, {}, {}},
                  {noSubLedger, kButtonFace, kButtonFace, {}, {}}};
    grid::Column* nm = journal_column(*this, S::PERKIR_NM, en ? "ACCOUNT" : "PERKIRAAN", 180);
    nm->selectable = false;
    if (settings_.multiCurrency) {
        grid::Column* mu = journal_column(*this, S::PERKIR_MU, en ? "CUR" : "MU", 35);
        mu->selectable = false;
        mu->alignment = 771;
        grid::Column* cur = journal_column(*this, S::MAUANG_ID, en ? "CUR*" : "MU*", 50);
        cur->alignment = 771;
        cur->viewValueAs = "COMBOBOX";
        // The cell stores the currency's id while the list pairs each id with the text to show. A
        // change of the id ends in after_edit("MAUANG_ID").
        cur->valueList = settings_.currencies;
        cur->notSelectable = [](grid::GridServer& s, uint32_t r) { return !record_logic(s, r, S::PERK_MUML); };
    }
    grid::Column* d = journal_column(*this, S::DEBET, en ? "DEBIT" : "DEBET", 90);
    d->display = line_amount_text(S::DEBET, shown_);
    // This is the field's full picture. When the editor opens, CELLEDIT cuts it to the decimals of
    // the line's currency, so the column itself need not know the currency.
    d->picture = OBJURNALRINCIAN->FIELDPICTURE("DEBET");
    grid::Column* k = journal_column(*this, S::KREDIT, en ? "CREDIT" : "KREDIT", 90);
    k->display = line_amount_text(S::KREDIT, shown_);
    k->picture = OBJURNALRINCIAN->FIELDPICTURE("KREDIT");
    if (settings_.multiCurrency) {
        auto baseLine = [](grid::GridServer& s, uint32_t r) { return currency_of_record(s, r) == 1; };
        grid::Column* kurs = journal_column(*this, S::KURS, en ? "RATE" : "KURS", 70);
        kurs->picture = "999,999.9999";
        kurs->notSelectable = baseLine;
        grid::Column* d3 = journal_column(*this, S::DEBET_3, (en ? "DEBIT-" : "DEBET-") + CMUDASAR, 90);
        d3->display = base_amount_text(S::DEBET_3, shown_);
        d3->picture = OBJURNALRINCIAN->FIELDPICTURE("DEBET_3");
        // A base amount can be typed only on a foreign-currency line and only on the side that is
        // in use. With currency 2 and KREDIT 100, DEBET_3 is closed and KREDIT_3 open; with
        // currency 1 both are closed, as is the rate.
        d3->notSelectable = [](grid::GridServer& s, uint32_t r) {
            return currency_of_record(s, r) == 1 || grid::num(s.RECVALUE(r, S::KREDIT)) > rt::Decimal();
        };
        grid::Column* k3 = journal_column(*this, S::KREDIT_3, (en ? "CREDIT-" : "KREDIT-") + CMUDASAR, 90);
        k3->display = base_amount_text(S::KREDIT_3, shown_);
        k3->picture = OBJURNALRINCIAN->FIELDPICTURE("KREDIT_3");
        k3->notSelectable = [](grid::GridServer& s, uint32_t r) {
            return currency_of_record(s, r) == 1 || grid::num(s.RECVALUE(r, S::DEBET)) > rt::Decimal();
        };
    }
    if (settings_.centres) {
        grid::Column* pc = journal_column(*this, S::PCOCTR_KD, "P/C", 60);
        pc->editClass = "_SLEKODEPROFITCOST";
        auto noCentre = [](grid::GridServer& s, uint32_t r) { return !record_logic(s, r, S::PERKIR_PC); };
        pc->notSelectable = noCentre;
        pc->colors = {{deleted, kDeletedForeground, kDeletedBackground, {}, {}},
                      {noCentre, kButtonFace, kButtonFace, {}, {}}};
        journal_column(*this, S::PCOCTR_NM, "PROFIT/COST CENTRE", 180)->selectable = false;
    }
    if (settings_.notes) {
        grid::Column* note = journal_column(*this, S::CATATAN, en ? "NOTE" : "CATATAN", 180);
        if (settings_.multiLineNotes) note->valType = 'M';
    }
    journal_column(*this, S::SUBLED_NM, "SUB-LEDGER", 180)->selectable = false;
}

void BBROWSERJURNALRINCIAN::OBJTOTAL3(CONTROL* text) {
    OTOTAL3 = text;
    SHOWTOTAL();
}

void BBROWSERJURNALRINCIAN::OBJRECORDINFO(CONTROL* text) {
    OFTRECORDINFO = text;
    SHOWINFORECORD();
}

// Puts a freshly filled server at its first line with the cursor on the account code. The change
// flag is cleared here, so call this after the lines are loaded; edits made before it would no
// longer count as changes.
void BBROWSERJURNALRINCIAN::RESET() {
    LDATACHANGED = false;
    if (OBJURNALRINCIAN) OBJURNALRINCIAN->GOTOP();
    SHOWTOTAL();
    SHOWINFORECORD();
    REFRESH();
    SETCURRENTCOLUMN(GETOPENCOLUMNNO("PERKIR_KD"));
}

void BBROWSERJURNALRINCIAN::SHOWINFORECORD() {
    if (!OFTRECORDINFO) return;
    std::string text = "...";
    // ISRECORDOK writes its message into VALIDASI, so the field is read only after the check has
    // failed. A line that passes, one marked for deletion, and an empty server all show "...".
    if (OBJURNALRINCIAN && !OBJURNALRINCIAN->EOF_() && !OBJURNALRINCIAN->ISRECORDOK())
        text = rt::rtrim(grid::str(OBJURNALRINCIAN->FIELDGET(S::VALIDASI)));
    OFTRECORDINFO->CAPTION(text);
}

journal::Totals BBROWSERJURNALRINCIAN::totals() const { return rules_ ? rules_->HITUNGTOTAL3() : journal::Totals{}; }

std::string BBROWSERJURNALRINCIAN::totals_text() const {
    // totals_line is a method of Rules, which needs a server even when the grid has none; the
    // empty one stands in and the totals are then zero. The rules are built on shown_ rather than
    // taken from rules_, so that drawing the line reads no currency table.
    journal::JournalLineServer none;
    journal::Rules r(OBJURNALRINCIAN ? *OBJURNALRINCIAN : none, *shown_);
    return r.totals_line(totals(), CMUDASAR, kv::english());
}

void BBROWSERJURNALRINCIAN::SHOWTOTAL() {
    if (OTOTAL3) OTOTAL3->CAPTION(totals_text());
}

bool BBROWSERJURNALRINCIAN::NOTIFY(int code, const std::string& description) {
    const bool r = _BBROWSER::NOTIFY(code, description);
    // Changes of VALIDASI are left out because SHOWINFORECORD runs the check that writes this
    // field; letting them through would call the check again from its own write.
    if (code == bnotify::RecordChange || code == bnotify::Refresh ||
        (code == bnotify::FieldChange && description != "VALIDASI"))
        SHOWINFORECORD();
    return r;
}

// ---- the code cells' properties

void BBROWSERJURNALRINCIAN::PERKIRID(rt::Decimal id) {
    S* s = OBJURNALRINCIAN;
    // Storing the same account again changes nothing, so its sub-ledger survives. A different
    // account clears the sub-ledger's code, name and id, since they belonged to the old one. An id
    // of zero also empties the account code, which CELLEDIT may put back.
    if (!s || s->n(S::PERKIR_ID) == id) return;
    s->put(S::PERKIR_ID, id);
    s->FIELDPUT(S::SUBLED_KD, std::string());
    s->FIELDPUT(S::SUBLED_NM, std::string());
    s->put(S::SUBLED_ID, {});
    if (id.is_zero()) s->FIELDPUT(S::PERKIR_KD, std::string());
    LDATACHANGED = true;
}

void BBROWSERJURNALRINCIAN::PERKIRMUID(rt::Decimal currencyId) {
    S* s = OBJURNALRINCIAN;
    if (!s) return;
    s->put(S::PERK_MUID, currencyId);
    // An account without a currency of its own passes 0: only PERK_MUID is written and the line
    // keeps its currency. Above 0 the line takes the account's currency, and MAUANG_ID must be
    // stored before UPDATEMAUANG, which works on the line as it stands. The totals follow because
    // base amounts may have changed.
    if (currencyId > rt::Decimal()) {
        s->put(S::MAUANG_ID, currencyId);
        rules_->UPDATEMAUANG();
    }
    SHOWTOTAL();
}

void BBROWSERJURNALRINCIAN::PERKIRMULTICURRENCY(bool on) {
    if (OBJURNALRINCIAN) OBJURNALRINCIAN->FIELDPUT(S::PERK_MUML, on);
}

void BBROWSERJURNALRINCIAN::PERKIRHASSUBLEDGER(bool on) {
    if (OBJURNALRINCIAN) OBJURNALRINCIAN->FIELDPUT(S::PERKIR_SL, on);
}

void BBROWSERJURNALRINCIAN::PERKIRALLOWPCOCTR(bool on) {
    S* s = OBJURNALRINCIAN;
    if (!s) return;
    s->FIELDPUT(S::PERKIR_PC, on);
    // An account that allows no centre must not keep the one chosen under the previous account, so
    // id, code and name go together.
    if (!on) {
        s->put(S::PCOCTR_ID, {});
        s->FIELDPUT(S::PCOCTR_KD, std::string());
        s->FIELDPUT(S::PCOCTR_NM, std::string());
    }
}

void BBROWSERJURNALRINCIAN::SUBLEDGERID(rt::Decimal id) {
    S* s = OBJURNALRINCIAN;
    if (!s || s->n(S::SUBLED_ID) == id) return;
    s->put(S::SUBLED_ID, id);
    SHOWTOTAL();
    LDATACHANGED = true;
}

void BBROWSERJURNALRINCIAN::PROFITCOSTID(rt::Decimal id) {
    S* s = OBJURNALRINCIAN;
    if (!s || s->n(S::PCOCTR_ID) == id) return;
    s->put(S::PCOCTR_ID, id);
    LDATACHANGED = true;
}

// ---- the account-code field's hand-over

void BBROWSERJURNALRINCIAN::to_edited_line() {
    // A field hosted over a cell speaks of the line it edits.
    S* s = OBJURNALRINCIAN;
    // If the edit was opened on record 3 and the server stands on record 4, this goes back to 3,
    // so the hand-over does not write into the neighbouring line. The server stays there
    // afterwards. Outside an edit the current line is used as it is.
    if (s && INEDIT() && s->RECNO() != EDITRECNO()) s->GOTO(EDITRECNO());
}

void BBROWSERJURNALRINCIAN::PERKIRID(uint32_t id) {
    S* s = OBJURNALRINCIAN;
    if (!s) return;
    to_edited_line();
    // Must be worked out before PERKIRID stores the new id, or every account would look unchanged.
    // Zero never counts as the same account.
    sameAccount_ = id != 0 && s->n(S::PERKIR_ID) == rt::Decimal(id);
    PERKIRID(rt::Decimal(id));
}

void BBROWSERJURNALRINCIAN::PERKIRMUID(uint32_t currencyId) {
    // Relies on PERKIRID(uint32_t) having run just before for the same hand-over. When an account
    // is confirmed again, a currency chosen by hand survives: with account currency 2 and line
    // currency 3, the line stays at 3 and its amounts are not worked out again.
    if (sameAccount_) return;
    PERKIRMUID(rt::Decimal(currencyId));
}

void BBROWSERJURNALRINCIAN::SUBLEDGERID(uint32_t id) {
    to_edited_line();
    SUBLEDGERID(rt::Decimal(id));
}

void BBROWSERJURNALRINCIAN::PROFITCOSTID(uint32_t id) {
    to_edited_line();
    PROFITCOSTID(rt::Decimal(id));
}

void BBROWSERJURNALRINCIAN::COLUMNVALUE(const std::string& column, const std::string& value) {
    S* s = OBJURNALRINCIAN;
    const grid::Column* c = GETCOLUMN(column);
    // A column that is not in the grid, or is bound to no field, is passed over silently. This
    // lets a code field hand over a centre's or sub-ledger's text whether or not the settings
    // built that column.
    if (!s || !c || c->fieldPos <= 0) return;
    to_edited_line();
    s->FIELDPUT(c->fieldPos, value);
}

void BBROWSERJURNALRINCIAN::take_account_code(const std::string& code) {
    S* s = OBJURNALRINCIAN;
    const auto a = lookup_->account(rt::alltrim(code));
    if (!a) {
        // PERKIRID empties the code only if the line had an account until now. If its id was
        // already zero it returns at once and the typed code has never left the cell; CELLEDIT
        // restores it in the other case.
        PERKIRID(rt::Decimal());
        s->FIELDPUT(S::PERKIR_NM, std::string());
        s->FIELDPUT(S::PERKIR_MU, std::string(" "));
        return;
    }
    // PERKIRID goes first because it clears what belongs to the old account. Code, currency text
    // and name are written last, from the found account, so the cell shows the stored spelling of
    // the code rather than the typed one.
    PERKIRID(a->id);
    PERKIRMUID(a->currencyId);
    PERKIRMULTICURRENCY(a->multiCurrency);
    PERKIRHASSUBLEDGER(a->hasSubLedger);
    PERKIRALLOWPCOCTR(a->allowCentre);
    s->FIELDPUT(S::PERKIR_KD, a->code);
    s->FIELDPUT(S::PERKIR_MU, a->currencyText);
    s->FIELDPUT(S::PERKIR_NM, a->name);
}

// ---- cell edits

bool BBROWSERJURNALRINCIAN::CELLEDIT(int mode) {
    // The base class decides first and its refusal ends the step. After that, mode 1 may refuse
    // the edit, mode 2 prepares the opened editor, mode 6 lets the hosted field go and mode 7
    // works out what the stored value means for the line.
    if (!_BBROWSER::CELLEDIT(mode)) return false;
    S* s = OBJURNALRINCIAN;
    grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    if (!s || !c) return true;
    const std::string& f = c->field;
    switch (mode) {
    case 1: {
        // These refusals test the server's current line, so it must be the line being edited. They
        // match the columns' notSelectable rules and add the deletion mark: a marked line cannot
        // be edited until the mark is taken off.
        if (s->deleted_mark()) return false;
        if (f == "SUBLED_KD" && !grid::logic(s->FIELDGET(S::PERKIR_SL))) return false;
        if (f == "PCOCTR_KD" && !grid::logic(s->FIELDGET(S::PERKIR_PC))) return false;
        if (f == "MAUANG_ID" && !grid::logic(s->FIELDGET(S::PERK_MUML))) return false;
        if ((f == "DEBET_3" || f == "KREDIT_3" || f == "KURS") && s->currency() == 1) return false;
        if (f == "DEBET_3" && !s->n(S::KREDIT).is_zero()) return false;
        if (f == "KREDIT_3" && !s->n(S::DEBET).is_zero()) return false;
        if (f == "CATATAN" && settings_.multiLineNotes) {
            std::string cls = "_MULTILINEEDIT";
            auto e = EDITCREATE(EDITCOLUMN(), EDITROW(), EDITRECNO(), cls);
            if (e) {
                // Style and text limit are set before SETEDITOR hands the editor over, since the
                // pointer is moved from there. The limit is the note field's own length, so no
                // more can be typed than the field holds.
                e->style |= 0x1000;  // Enter makes a new line inside the note
                e->set_text_limit(s->FIELDLEN("CATATAN"));
                SETEDITOR(std::move(e));
            }
        }
        return true;
    }
    case 2:
        if (f == "PERKIR_KD") {
            if (_SLEKODEPERENTRY* field = code_field(EDITOR())) {
                field->ALLOWPROTECT(false);  // user-protected accounts are refused
                field->STARTINITBROWSER(true);
            }
        } else if (f == "SUBLED_KD") {
            // Only the sub ledgers of the line's account are offered and accepted.
            if (auto* field = hosted_field<_SLEKODESUBLEDGER>(EDITOR()))
                field->PERKIRID(static_cast<uint32_t>(s->n(S::PERKIR_ID).units() / 10000));
        } else if (f == "DEBET" || f == "KREDIT")
            EDITOR()->set_picture(picture_with_decimals(c->picture, currencies_->decimals(s->currency())));
        else if (f == "DEBET_3" || f == "KREDIT_3")
            EDITOR()->set_picture(picture_with_decimals(c->picture, currencies_->base_decimals()));
        return true;
    case 5:
        // With the row height of 23 set in SERVERJURNALRINCIAN, the edited row becomes 40 high.
        // Mode 6 undoes this with a height of 0, so both cases must keep the same condition on
        // column and setting.
        if (f == "CATATAN" && settings_.multiLineNotes && (EDITOR()->style & 0x100000))
            SETROWHEIGHT(EDITROW(), ROWHEIGHT() + 17);
        return true;
    case 6:
        if (f == "CATATAN" && settings_.multiLineNotes) SETROWHEIGHT(EDITROW(), 0);
        // The field's last check, when it loses the focus, no longer speaks to the line.
        if (_SLEKODEPERENTRY* field = code_field(EDITOR())) field->STARTINITBROWSER(false);
        if (auto* field = hosted_field<CodeLookupEdit>(EDITOR())) field->CELLHOST(nullptr);
        return true;
    case 7:
        // Set for every stored cell, also when the value equals the old one.
        LDATACHANGED = true;
        if (f == "PERKIR_KD") {
            // The field checks the stored code and hands the account over; another
            // editor's code goes through the lookup.
            const std::string typed = grid::str(s->FIELDGET(S::PERKIR_KD));
            // typed was copied beforehand because both ways can empty PERKIR_KD: an account that
            // is not found passes id zero to PERKIRID.
            if (_SLEKODEPERENTRY* field = code_field(EDITOR())) field->SEEKPERKIRAAN();
            else take_account_code(typed);
            // A code that found no account stays in its cell, where the line check
            // names it, instead of leaving a line without a code.
            if (s->n(S::PERKIR_ID).is_zero() && !rt::alltrim(typed).empty() &&
                rt::alltrim(grid::str(s->FIELDGET(S::PERKIR_KD))).empty())
                s->FIELDPUT(S::PERKIR_KD, typed);
        } else if (f == "SUBLED_KD") {
            // The field checks the stored code against the line's account's sub ledgers
            // and hands the ID and the name (or its "not exist" text) to the line.
            if (auto* field = hosted_field<_SLEKODESUBLEDGER>(EDITOR())) {
                field->SEEKSUBLEDGER();
            } else {
                // The search is limited to the line's account, so the same code under another
                // account is not found. Without a hit the id becomes zero and the name empty, but
                // the typed code stays in its cell.
                const auto sl =
                    lookup_->sub_ledger(s->n(S::PERKIR_ID), rt::alltrim(grid::str(s->FIELDGET(S::SUBLED_KD))));
                SUBLEDGERID(sl ? sl->id : rt::Decimal());
                s->FIELDPUT(S::SUBLED_NM, sl ? sl->name : std::string());
            }
        } else if (f == "PCOCTR_KD") {
            if (auto* field = hosted_field<_SLEKODEPROFITCOST>(EDITOR())) {
                field->SEEKPROFITCOSTCENTRE();
            } else {
                const auto pc = lookup_->centre(rt::alltrim(grid::str(s->FIELDGET(S::PCOCTR_KD))));
                PROFITCOSTID(pc ? pc->id : rt::Decimal());
                s->FIELDPUT(S::PCOCTR_NM, pc ? pc->name : std::string());
            }
        } else {
            // The value is already in the line when the rules run, so they read it from there and
            // need only the field's name.
            rules_->after_edit(f);
        }
        SHOWTOTAL();
        SHOWINFORECORD();
        return true;
    case 81:
        if (EDITCOLUMN() == GETNEWSELECTABLECOLUMN(Cell::Last, CURRENTROW())) post_go_next_cell();
        return true;
    default:
        return true;
    }
}

// ---- keys

bool BBROWSERJURNALRINCIAN::BROWSERGONEXTCELL() {
    S* s = OBJURNALRINCIAN;
    if (!s) return true;
    // The last selectable cell is asked for by row, because each line closes different cells. With
    // three lines, Enter there on row 2 goes to the first cell of row 3, and on row 3 it appends a
    // line.
    if (CURRENTCOLUMN() == GETNEWSELECTABLECOLUMN(Cell::Last, CURRENTROW())) {
        if (static_cast<uint32_t>(CURRENTROW()) >= s->ROWCOUNT()) {
            BROWSERTAMBAH();
        } else {
            SKIP(1);
            SKIPTOCELL(Cell::First);
        }
    } else {
        SKIPTOCELL(Cell::Next);
    }
    return true;
}

int BBROWSERJURNALRINCIAN::BROWSERTAMBAH() {
    S* s = OBJURNALRINCIAN;
    if (!s) return 0;
    // Only the current line is checked, not the whole journal. An empty server appends at once,
    // and a line marked for deletion passes the check, so neither blocks a new line.
    if (s->LASTREC() > 0 && !s->EOF_() && !s->ISRECORDOK()) {
        SKIPTOCELL(Cell::First);  // an incomplete line is completed first
        SHOWINFORECORD();
        return 0;
    }
    rules_->append_proposed_line();
    SKIPTOCELL(Cell::First);
    LDATACHANGED = true;
    SHOWTOTAL();
    SHOWINFORECORD();
    return 0;
}

int BBROWSERJURNALRINCIAN::BROWSERHAPUS() {
    S* s = OBJURNALRINCIAN;
    if (!s || s->EOF_()) return 0;
    // The answer is not needed: whether a stored line's mark was toggled or a new line removed,
    // the totals, the message and the painted rows all have to be brought up to date.
    rules_->delete_line();
    LDATACHANGED = true;
    SHOWTOTAL();
    SHOWINFORECORD();
    REFRESH();
    return 0;
}

int BBROWSERJURNALRINCIAN::BROWSERCEKNEXTRECORD() {
    S* s = OBJURNALRINCIAN;
    // Answers 0 when it has appended a line in place of the step, and 1 when it did nothing
    // itself. BROWSERCEKPREVRECORD uses the same two answers.
    if (s && static_cast<uint32_t>(CURRENTROW()) >= s->ROWCOUNT()) {
        BROWSERTAMBAH();
        return 0;
    }
    return 1;
}

int BBROWSERJURNALRINCIAN::BROWSERCEKPREVRECORD() {
    if (CURRENTROW() <= 1) {
        // The focus goes to the window's previous control.
        if (auto* v = static_cast<grid::View*>(view())) v->focus_previous();
        return 0;
    }
    return 1;
}

int BBROWSERJURNALRINCIAN::BROWSERCOPYRECORD() {
    // False means there was no previous line to copy from, and then nothing counts as changed. The
    // totals need no refresh, as a note does not enter them.
    if (rules_ && rules_->BROWSERCOPYRECORD()) LDATACHANGED = true;
    return 0;
}

void BBROWSERJURNALRINCIAN::FOCUSCHANGE(bool gotFocus) {
    _BBROWSER::FOCUSCHANGE(gotFocus);
    // An empty journal gets its first line when the grid is entered. The test for zero records
    // keeps later focus changes from adding more.
    if (gotFocus && OBJURNALRINCIAN && OBJURNALRINCIAN->LASTREC() == 0) BROWSERTAMBAH();
}

bool BBROWSERJURNALRINCIAN::RUNCOMMAND(const std::string& name) {
    if (name == "BROWSERTAMBAH") {
        BROWSERTAMBAH();
        return true;
    }
    if (name == "BROWSERHAPUS") {
        BROWSERHAPUS();
        return true;
    }
    return _BBROWSER::RUNCOMMAND(name);
}

// ---- totals and checks

bool BBROWSERJURNALRINCIAN::ISBALANCE() {
    // A grid without a server counts as balanced, but ISOK and ISOK2 answer false for it, so a
    // missing server still fails the save checks.
    if (!rules_) return true;
    return rules_->ISBALANCE(owner_);
}

bool BBROWSERJURNALRINCIAN::ISOK() { return rules_ && rules_->ISOK(owner_, LBOLEHNOL); }
bool BBROWSERJURNALRINCIAN::ISOK2() { return rules_ && rules_->ISOK2(owner_); }

void BBROWSERJURNALRINCIAN::BOLEHNOL(bool allowed) {
    LBOLEHNOL = allowed;
    if (OBJURNALRINCIAN) OBJURNALRINCIAN->LBOLEHNOL = true;
}

// ---------------------------------------------------------------- the read-only grid

BBROWSERJURNALRINCIANSHOW::BBROWSERJURNALRINCIANSHOW(WINDOW* owner, int id, const QRect& geometry,
                                                     JournalGridSettings settings,
                                                     std::shared_ptr<const journal::CurrencyFacts> currencies)
    : _BBROWSER(owner, id, geometry),
      settings_(std::move(settings)),
      currencies_(kept_facts(currencies ? std::move(currencies) : std::make_shared<journal::TableCurrencyFacts>(),
                             settings_)) {
    // currencies_ is already the kept copy here, built from settings_, which must therefore be
    // declared before it. No live facts are held, as this grid has no rules and no editors that
    // would need them.
    CMUPICTDASAR = picture_with_decimals(kLineAmountPicture, currencies_->base_decimals());
    CMUDASAR = settings_.baseCode;
    if (QTableView* v = view()) {
        QFont f(QStringLiteral("Tahoma"), 8);
        f.setBold(true);
        v->horizontalHeader()->setFont(f);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    COLUMNALIGNMENT(768);
    CAPTIONALIGNMENT(771);
    CAPTIONHEIGHT(25);
    EDITABLE(false);
}

void BBROWSERJURNALRINCIANSHOW::SERVERJURNALRINCIAN(journal::JournalLineServer* lines) {
    // As in the editing grid, USE comes before the columns, which take their names from the
    // server. No row colours are set, so marked or incomplete lines look like any other here.
    OBJURNALRINCIAN = lines;
    ROWHEIGHT(23);
    if (settings_.multiLineNotes) ENABLEROWHEIGHTVARIABLE(true);
    USE(lines);
    if (QTableView* v = view()) {
        QPalette p = v->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, kButtonFace);
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 0, 0));
        v->setPalette(p);
    }
    const bool en = english_captions();
    NEWCOLUMNAUTONO(1, 40);
    journal_column(*this, S::PERKIR_KD, "#ACC", 60);
    journal_column(*this, S::SUBLED_KD, "S/L", 60);
    if (settings_.centres) journal_column(*this, S::PCOCTR_KD, "P/C", 60);
    journal_column(*this, S::PERKIR_NM, en ? "ACCOUNT" : "PERKIRAAN", 180);
    if (settings_.multiCurrency) {
        journal_column(*this, S::PERKIR_MU, en ? "CUR" : "MU", 35)->alignment = 771;
        grid::Column* cur = journal_column(*this, S::MAUANG_ID, en ? "CUR*" : "MU*", 35);
        cur->alignment = 771;
        cur->valueList = settings_.currencies;
    }
    // The display functions are the editing grid's, so an amount reads the same in both grids. No
    // edit pictures are set on the amount columns, since nothing is typed here.
    journal_column(*this, S::DEBET, en ? "DEBIT" : "DEBET", 90)->display = line_amount_text(S::DEBET, currencies_);
    journal_column(*this, S::KREDIT, en ? "CREDIT" : "KREDIT", 90)->display = line_amount_text(S::KREDIT, currencies_);
    if (settings_.multiCurrency) {
        journal_column(*this, S::KURS, en ? "RATE" : "KURS", 70)->picture = "999,999.9999";
        journal_column(*this, S::DEBET_3, (en ? "DEBIT-" : "DEBET-") + CMUDASAR, 90)->display =
            base_amount_text(S::DEBET_3, currencies_);
        journal_column(*this, S::KREDIT_3, (en ? "CREDIT-" : "KREDIT-") + CMUDASAR, 90)->display =
            base_amount_text(S::KREDIT_3, currencies_);
    }
    if (settings_.notes) {
        grid::Column* note = journal_column(*this, S::CATATAN, en ? "NOTE" : "CATATAN", 180);
        if (settings_.multiLineNotes) note->valType = 'M';
    }
    journal_column(*this, S::SUBLED_NM, "SUB-LEDGER", 180);
    if (settings_.centres) journal_column(*this, S::PCOCTR_NM, "PROFIT/COST CENTRE", 180);
    REFRESH();
}
