/*
 * Finds the record behind a typed, picked or assigned code and publishes its ID, name and
 * one-record object. seek_code (by code) and value_assign (by code or ID) position the work area,
 * assign_current reads whatever record it stands on, and only then does LookupAreaKeeper put the
 * area back. The two concrete fields supply the order, key, texts and notifications for this
 * sequence. A pick from the list returns through select_record, which assigns the code as a value
 * and so goes through the same lookup.
 */
#include "gui/codeentry/subledentry.h"

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/codeentry/codelists.h"
#include "gui/codeentry/kodeentry.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace {

// Remembers the order and record of a work area and puts them back when the area had
// an order; without one it stays where the lookup left it.
class LookupAreaKeeper {
public:
    LookupAreaKeeper(std::string alias, WorkArea* area) : alias_(std::move(alias)), area_(area) {
        if (!area_) return;
        order_ = area_->orderName();
        // End of file is remembered as record 0, the number the lookups also pass to goTo when
        // they want to stand on no record.
        recno_ = area_->eof() ? 0 : area_->recno();
    }
    // There is no destructor doing this: the caller has to call it, and only after
    // assign_current() has read the record found.
    void restore() {
        if (!area_ || order_.empty()) return;
        ALIASSELECT sel(alias_);
        VOSETORDER(order_);
        area_->goTo(recno_);
    }

private:
    std::string alias_;
    WorkArea* area_;
    std::string order_;
    uint32_t recno_ = 0;
};

WorkArea* lookup_area(const std::string& alias) { return WorkAreas::global().find(alias); }

// Fills on the right and never cuts: "AB" at width 5 gets three spaces, a text of 5 or more comes
// back unchanged.
std::string lookup_padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

// ---------------------------------------------------------------- shared part

CodeLookupEdit::CodeLookupEdit(WINDOW* owner, int id, const QRect& geometry, uint32_t style, std::string alias)
    : _BCOMBOEDIT(owner, id, geometry, style | ws::ES_UPPERCASE), alias_(std::move(alias)) {
    // The width is read once, here. If the area is not open yet, or has no KODE width, the default
    // of WKODELEN stays as the text limit.
    if (WorkArea* a = lookup_area(alias_)) {
        const int len = kvset::field_len(*a, "KODE");
        if (len > 0) WKODELEN = static_cast<uint16_t>(len);
    }
    TEXTLIMIT(WKODELEN);
}

CodeLookupEdit::~CodeLookupEdit() { SLENAMA = nullptr; }

// DWVALUEID itself is kept while the field is hidden or disabled, so the ID is back without a new
// lookup once the field is usable again.
uint32_t CodeLookupEdit::VALUEID() const { return ISENABLE() && ISVISIBLE() ? DWVALUEID : 0; }

// Complete means exactly WKODELEN characters without a space: at width 5 "AB123" is complete,
// "AB12" and "AB 12" are not. Only a complete code can raise the "not exist" text.
bool CodeLookupEdit::ISLENGKAPKODE() const {
    const std::string text = TEXTVALUE();
    return !rt::alltrim(text).empty() && text.find(' ') == std::string::npos && text.size() == WKODELEN;
}

bool CodeLookupEdit::editable() const { return !READONLY() && ISENABLE(); }

CodeEntryGrid* CodeLookupEdit::grid() const {
    if (auto* g = dynamic_cast<CodeEntryGrid*>(CELLHOST())) return g;
    return dynamic_cast<CodeEntryGrid*>(OWNER());
}

void CodeLookupEdit::seek_code() {
    WorkArea* area = lookup_area(alias_);
    LookupAreaKeeper keep(alias_, area);
    {
        ALIASSELECT sel(alias_);
        if (sel.ok()) {
            VOSETORDER(seek_order());
            const std::string text = rt::upper(rt::rtrim(TEXTVALUE()));
            // The key has the full KODE width. For a sub ledger with account 42, a 6-wide
            // PERKIR_ID and a 5-wide KODE, "ab" is sought as "000042AB" plus three spaces. An
            // empty text or a miss goes to record 0, which assign_current takes as nothing found.
            if (rt::alltrim(text).empty() || !VOSEEK(FieldValue(seek_key(lookup_padded(text, WKODELEN)))))
                area->goTo(0);
        }
    }
    // Must come before restore(), because it reads the fields of the record the area stands on
    // now.
    assign_current();
    keep.restore();
}

void CodeLookupEdit::assign_current() {
    WorkArea* area = lookup_area(alias_);
    const bool found = area && !area->eof();
    // A code that is still too short and not found leaves the error empty, so the name is simply
    // blank.
    error_ = !found && ISLENGKAPKODE() ? not_found_text() : std::string();
    DWVALUEID = found ? static_cast<uint32_t>(kvset::num(*area, "ID")) : 0;
    name_ = found ? kvset::trimmed(*area, kv::english() ? "NAMA_ENG" : "NAMA") : std::string();
    take_record();
    const std::string shown = error_.empty() ? name_ : error_;
    // A name edit takes precedence: when SLENAMA is set, the grid is told neither the ID nor the
    // name.
    if (SLENAMA) {
        SLENAMA->TEXTVALUE(shown);
        SLENAMA->TEXTCOLOR(error_.empty() ? COLOROK : COLORERROR);
    } else if (CodeEntryGrid* g = grid()) {
        tell_grid(*g);
    }
    // Comes last, so that an owner reading the ID, name or error in its hook gets those of this
    // lookup.
    tell_owner();
}

sle::SleValue CodeLookupEdit::value_assign(const sle::SleValue& v) {
    // Set again on each assignment, since the hint's text depends on the current language.
    DEFINENEWKEY("F3", key_hint());
    if (v.is_text() || v.is_nil()) {
        _BCOMBOEDIT::value_assign(v);
        seek_code();
        return v;
    }
    // Anything that is neither text, nil nor a number counts as ID 0 and so as no record.
    const double id = v.is_number() ? v.number().to_double() : 0.0;
    WorkArea* area = lookup_area(alias_);
    LookupAreaKeeper keep(alias_, area);
    std::string code;
    {
        ALIASSELECT sel(alias_);
        if (sel.ok()) {
            VOSETORDER("ID");
            if (id <= 0 || !VOSEEK(FieldValue(id))) area->goTo(0);
            code = kvset::trimmed(*area, "KODE");
        }
    }
    // Calls the base directly, because going through the text branch above would seek by code and
    // move the area off the record just found by ID.
    _BCOMBOEDIT::value_assign(sle::SleValue(code));
    assign_current();
    keep.restore();
    return v;
}

intptr_t CodeLookupEdit::DISPATCH(Event& e) {
    if (editable()) {
        if (e.message == wm::KEYDOWN && e.wParam == vk::F3) {
            TAMPILLIST();
            return 1;
        }
        // A space or letter is consumed here and never reaches the edit; digits and other
        // characters go on to the base as ordinary typing.
        if (e.message == wm::CHAR) {
            const auto c = static_cast<unsigned>(e.wParam);
            if (c == ' ') {
                TAMPILLIST();
                return 1;
            }
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                // The typed letter alone becomes the search text, in place of what the field
                // holds.
                TAMPILLIST(std::string(1, static_cast<char>(c)), true);
                return 1;
            }
        }
    }
    return _BCOMBOEDIT::DISPATCH(e);
}

void CodeLookupEdit::FOCUSCHANGE(bool gained) {
    _BCOMBOEDIT::FOCUSCHANGE(gained);
    // The lookup runs on every loss of focus, whether or not the text changed.
    if (!gained) seek_code();
}

void CodeLookupEdit::ONCHOICEOPEN() {
    _BCOMBOEDIT::ONCHOICEOPEN();
    TAMPILLIST();
}

void CodeLookupEdit::TAMPILLIST(const std::string& search, bool given) {
    if (!editable()) return;
    if (!LCHOICEOPEN) {
        LCHOICEOPEN = true;
        DODRAWBUTTON();
    }
    // Without given, the search starts from the field's own trimmed text; with it, search is used
    // as passed, even if empty.
    open_list(given ? search : rt::alltrim(TEXTVALUE()));
}

void CodeLookupEdit::select_record(uint32_t recno) {
    if (!editable()) return;
    WorkArea* area = lookup_area(alias_);
    if (!area) return;
    std::string code;
    {
        ALIASSELECT sel(alias_);
        VOGOTO(recno, false);
        code = kvset::trimmed(*area, "KODE");
    }
    // Done after the selection of the alias has ended; assigning text makes value_assign look the
    // code up again and inform the grid or owner.
    VALUE(sle::SleValue(code));
}

// ---------------------------------------------------------------- sub ledgers

std::string SUBLEDGERKEYPREFIX(uint32_t accountId) {
    int width = 6;
    if (WorkArea* a = lookup_area("G_SUBLED")) {
        const int len = kvset::field_len(*a, "PERKIR_ID");
        if (len > 0) width = len;
    }
    std::string digits = std::to_string(accountId);
    // Zero-filled on the left: account 42 at width 6 gives "000042". A number with more digits
    // than the width is not cut.
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

_SLEKODESUBLEDGER::_SLEKODESUBLEDGER(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : CodeLookupEdit(owner, id, geometry, style, "G_SUBLED") {}

// PERKIRID() only stores the account, so this has to follow it for the ID and name to match the
// new account. With an empty text nothing is looked up and nobody is told.
void _SLEKODESUBLEDGER::REVALIDATESUBLEDGER() {
    if (!rt::alltrim(TEXTVALUE()).empty()) SEEKSUBLEDGER();
}

// The account comes first, so the same code can exist under several accounts and only the one in
// DWPERKIRID is found.
std::string _SLEKODESUBLEDGER::seek_key(const std::string& text) const {
    return SUBLEDGERKEYPREFIX(DWPERKIRID) + text;
}

std::string _SLEKODESUBLEDGER::key_hint() const {
    return kv::english() ? "List All Sub Ledger" : "List Semua Sub Ledger";
}

std::string _SLEKODESUBLEDGER::not_found_text() const {
    return kv::english() ? "This Sub Ledger Code is not exist !" : "Kode Sub Ledger ini tidak ada !";
}

void _SLEKODESUBLEDGER::take_record() {
    WorkArea* a = lookup_area(alias_);
    // Built while the area still stands on the record looked up, as assign_current runs before the
    // area is put back.
    odbsubled_ = a ? DBSUBLED(alias_) : DBSUBLED();
}

void _SLEKODESUBLEDGER::tell_grid(CodeEntryGrid& g) {
    // Passes DWVALUEID rather than VALUEID(), so the row gets the ID even if the field is hidden
    // or disabled at that moment.
    g.SUBLEDGERID(DWVALUEID);
    g.COLUMNVALUE("SUBLED_NM", ERRORTEXT().empty() ? NAMETEXT() : ERRORTEXT());
}

void _SLEKODESUBLEDGER::tell_owner() {
    // The hook is optional; the control ID lets an owner with several such fields tell them apart.
    if (auto* hook = dynamic_cast<SubledgerFieldOwner*>(OWNER())) hook->ASSIGNSUBLEDGER(CONTROLID());
}

void _SLEKODESUBLEDGER::open_list(const std::string& search) {
    auto list = make_window<WINLISTSUBLEDGER2>(this);
    // The list needs the same account, because select_record seeks the picked code under this
    // field's key prefix.
    list->DWPERKIRID = DWPERKIRID;
    list->SEARCHTEXT(search);
    list->SHOW();
    // Handing the list over keeps it alive after this function returns.
    keep_until_closed(std::move(list));
}

// ---------------------------------------------------------------- profit/cost centres

_SLEKODEPROFITCOST::_SLEKODEPROFITCOST(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : CodeLookupEdit(owner, id, geometry, style, "G_PCOCTR") {}

void _SLEKODEPROFITCOST::REVALIDATEPROFITCOSTCENTRE() {
    if (!rt::alltrim(TEXTVALUE()).empty()) SEEKPROFITCOSTCENTRE();
}

// The code alone is the key here, already upper-cased and padded by seek_code; no account is
// involved.
std::string _SLEKODEPROFITCOST::seek_key(const std::string& text) const { return text; }

std::string _SLEKODEPROFITCOST::key_hint() const {
    return kv::english() ? "List All Profit Cost Centre" : "List Semua Profit Cost Centre";
}

std::string _SLEKODEPROFITCOST::not_found_text() const {
    return kv::english() ? "This Profit/Cost Centre Code is not exist !" : "Kode Profit/Cost Centre ini tidak ada !";
}

void _SLEKODEPROFITCOST::take_record() {
    WorkArea* a = lookup_area(alias_);
    odbpcoctr_ = a ? DBPCOCTR(alias_) : DBPCOCTR();
}

void _SLEKODEPROFITCOST::tell_grid(CodeEntryGrid& g) {
    g.PROFITCOSTID(DWVALUEID);
    // The error text takes the place of the name in the row's column, together with ID 0.
    g.COLUMNVALUE("PCOCTR_NM", ERRORTEXT().empty() ? NAMETEXT() : ERRORTEXT());
}

void _SLEKODEPROFITCOST::tell_owner() {
    if (auto* hook = dynamic_cast<ProfitCostFieldOwner*>(OWNER())) hook->ASSIGNPROFITCOSTCENTRE(CONTROLID());
}

void _SLEKODEPROFITCOST::open_list(const std::string& search) {
    auto list = make_window<WINLISTPROFITCOST2>(this);
    list->SEARCHTEXT(search);
    list->SHOW();
    keep_until_closed(std::move(list));
}
