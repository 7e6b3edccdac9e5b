/*
 * Looks account codes up in the shared G_PERKIR work area, judges the record found and publishes
 * the result to the edits beside the field or to its grid. The area's current record carries the
 * result from step to step: SEEKPERKIRAAN (by code) or value_assign (by ID) positions it,
 * ASSIGNPERKIRAAN judges it, and publish copies it into the field. The old position may therefore
 * be restored only after publish has run. A pick from the list comes back as a code through VALUE
 * and takes the same route as typing.
 */
#include "gui/codeentry/kodeentry.h"

#include "gui/codeentry/codelists.h"

#include <algorithm>

#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace {

constexpr const char* kPerkirAlias = "G_PERKIR";
_SLEKODEPERENTRY::PickListFactory g_perkir_pick_list = nullptr;

// Remembers the order and record of a work area and puts them back when the area had
// an order; without one it stays where the lookup left it.
class PerkirAreaKeeper {
public:
    explicit PerkirAreaKeeper(WorkArea* area) : area_(area) {
        if (!area_) return;
        order_ = area_->orderName();
        // End of file is kept as record 0, the position the lookups also use for "no account".
        recno_ = area_->eof() ? 0 : area_->recno();
    }
    // Called by hand, not from a destructor, because ASSIGNPERKIRAAN must still read the found
    // record before the area moves back.
    void restore() {
        if (!area_ || order_.empty()) return;
        ALIASSELECT sel(kPerkirAlias);
        VOSETORDER(order_);
        area_->goTo(recno_);
    }

private:
    WorkArea* area_;
    std::string order_;
    uint32_t recno_ = 0;
};

WorkArea* perkir_area() { return WorkAreas::global().find(kPerkirAlias); }

}  // namespace

_SLEKODEPERENTRY::_SLEKODEPERENTRY(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _BCOMBOEDIT(owner, id, geometry, style) {
    PICTURE("9.9999");
    OPEN_ALIAS_PERKIR();
}

_SLEKODEPERENTRY::~_SLEKODEPERENTRY() {
    SLEMU = nullptr;
    SLENAMA = nullptr;
}

void _SLEKODEPERENTRY::set_pick_list(PickListFactory factory) { g_perkir_pick_list = factory; }

// A disabled or hidden field answers 0 but keeps its stored ID, which counts again once the field
// is enabled and visible.
uint32_t _SLEKODEPERENTRY::VALUEID() const { return ISENABLE() && ISVISIBLE() ? DWVALUEID : 0; }
uint32_t _SLEKODEPERENTRY::VALUEMUID() const { return ISENABLE() && ISVISIBLE() ? DWVALUEMUID : 0; }

// Groups count from 1 and the headers from 0, so group 3 reads AHEADERPER[2]; a header "3.0000"
// would add "3". Calls accumulate until CLEARGROUPPER; a group outside 1 to 8, or missing
// settings, adds nothing.
void _SLEKODEPERENTRY::ALLOWGROUPPER(int group) {
    if (group < 1 || group > 8) return;
    const DBKONTRO* k = dbkontro_current();
    if (!k) return;
    const std::string& header = k->AHEADERPER[static_cast<size_t>(group - 1)];
    filter_.groups.push_back(header.substr(0, 1));
}

PERKIRFILTER _SLEKODEPERENTRY::FILTER() const {
    PERKIRFILTER f = filter_;
    f.onlyBaseCurrency = ONLYMU3;
    return f;
}

// With the picture "9.9999" the text "1.1000" is complete: six characters and no space. "1.1" is
// too short, and padding it with spaces does not help.
bool _SLEKODEPERENTRY::ISLENGKAPKODE() const {
    const std::string text = TEXTVALUE();
    return !rt::alltrim(text).empty() && text.find(' ') == std::string::npos && text.size() == PICTURE().size();
}

bool _SLEKODEPERENTRY::editable() const { return !READONLY() && ISENABLE(); }

CodeEntryGrid* _SLEKODEPERENTRY::grid() const {
    if (auto* g = dynamic_cast<CodeEntryGrid*>(CELLHOST())) return g;
    return dynamic_cast<CodeEntryGrid*>(OWNER());
}

void _SLEKODEPERENTRY::SEEKPERKIRAAN() {
    WorkArea* area = perkir_area();
    PerkirAreaKeeper keep(area);
    {
        ALIASSELECT sel(kPerkirAlias);
        if (sel.ok()) {
            VOSETORDER("KODE");
            const std::string text = TEXTVALUE();
            // A blank text or a miss goes to record 0, so that ASSIGNPERKIRAAN does not judge a
            // record left current by an earlier use of the area.
            if (rt::alltrim(text).empty()) area->goTo(0);
            else if (!VOSEEK(FieldValue(text))) area->goTo(0);
        }
    }
    ASSIGNPERKIRAAN();
    keep.restore();
}

void _SLEKODEPERENTRY::REVALIDATEPERKIRAAN() {
    // A blank field, or one holding just the dot, is skipped and keeps its earlier results.
    if (!rt::alltrim(TEXTVALUE()).empty() && rt::alltrim(TEXTVALUE()) != ".") SEEKPERKIRAAN();
}

void _SLEKODEPERENTRY::ASSIGNPERKIRAAN() {
    WorkArea* area = perkir_area();
    int refusal = PERKIRREFUSE_OK;
    if (!area || area->eof()) {
        // An incomplete code such as "1.1" yields no account but no refusal either; only a full
        // code is reported as not found.
        if (ISLENGKAPKODE()) refusal = PERKIRREFUSE_NOTFOUND;
    } else {
        refusal = PERKIR_REFUSAL(PERKIRFACTSOF(*area), FILTER());
        if (refusal != PERKIRREFUSE_OK) area->goTo(0);  // VOSEEKFAILED: the rest reads the empty record
    }
    publish(refusal);
}

void _SLEKODEPERENTRY::publish(int refusal) {
    refusal_ = PERKIR_REFUSALTEXT(refusal);
    odbperkir_ = perkir_area() ? DBPERKIR(kPerkirAlias) : DBPERKIR();
    DWVALUEID = odbperkir_.DWID;
    DWVALUEMUID = odbperkir_.WMU;
    LMULTICUR = odbperkir_.LMULTICUR;
    LALLOWPCOCTR = !PERKIR_NERACA3(odbperkir_);
    const std::string name =
        refusal_.empty() ? rt::alltrim(kv::english() ? odbperkir_.CNAMAENG : odbperkir_.CNAMAIND) : refusal_;
    const bool complete = ISLENGKAPKODE();
    // Both edits are needed for this branch, and when they are set the grid is not told.
    if (SLEMU && SLENAMA) {
        SLEMU->TEXTVALUE(complete ? RETURN_MAUANG(odbperkir_.WMU) + " " + (LMULTICUR ? "*" : "") : " ");
        SLENAMA->TEXTVALUE(name);
        SLENAMA->TEXTCOLOR(refusal_.empty() ? COLOROK : COLORERROR);
    } else if (LSTARTINITBROWSER) {
        if (CodeEntryGrid* g = grid()) {
            g->PERKIRID(DWVALUEID);
            g->PERKIRMUID(odbperkir_.WMU);
            g->PERKIRMULTICURRENCY(LMULTICUR);
            g->PERKIRHASSUBLEDGER(odbperkir_.LSUBLEDGER);
            g->PERKIRALLOWPCOCTR(LALLOWPCOCTR);
            if (g->HASCOLUMN("PERKIR_MU")) g->COLUMNVALUE("PERKIR_MU", complete ? odbperkir_.PERKIRMU() : " ");
            g->COLUMNVALUE("PERKIR_NM", name);
        }
    }
    // Comes last, so the owner already reads the new results; the work area still stands on the
    // judged record.
    if (auto* hook = dynamic_cast<PerkirFieldOwner*>(OWNER())) hook->ASSIGNPERKIRAAN(CONTROLID());
}

sle::SleValue _SLEKODEPERENTRY::value_assign(const sle::SleValue& v) {
    DEFINENEWKEY("F3", kv::english() ? "List All Accounts" : "List Semua Perkiraan");
    if (v.is_text() || v.is_nil()) {
        _BCOMBOEDIT::value_assign(v);
        SEEKPERKIRAAN();
        return v;
    }
    const double id = v.is_number() ? v.number().to_double() : 0.0;
    WorkArea* area = perkir_area();
    PerkirAreaKeeper keep(area);
    std::string code;
    {
        ALIASSELECT sel(kPerkirAlias);
        if (sel.ok()) {
            VOSETORDER("ID");
            if (id <= 0 || !VOSEEK(FieldValue(id))) area->goTo(0);
            code = kvset::str(*area, "KODE");
        }
    }
    // The error marker becomes an empty text. The record found by ID is then judged directly,
    // without a second search by code.
    _BCOMBOEDIT::value_assign(sle::SleValue(PERKIR_KODE(code) == "##ERR##" ? std::string() : PERKIR_KODE(code)));
    ASSIGNPERKIRAAN();
    keep.restore();
    return v;
}

intptr_t _SLEKODEPERENTRY::DISPATCH(Event& e) {
    if (editable()) {
        if (e.message == wm::KEYDOWN && e.wParam == vk::F3) {
            TAMPILLIST();
            return 1;
        }
        if (e.message == wm::CHAR) {
            const auto c = static_cast<unsigned>(e.wParam);
            if (c == ' ') {
                TAMPILLIST();
                return 1;
            }
            // A letter cannot be part of a code, so it becomes the search text: "k" opens the list
            // searching for "k". Digits go on to the edit.
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                TAMPILLIST(std::string(1, static_cast<char>(c)), true);
                return 1;
            }
        }
    }
    return _BCOMBOEDIT::DISPATCH(e);
}

void _SLEKODEPERENTRY::FOCUSCHANGE(bool gained) {
    _BCOMBOEDIT::FOCUSCHANGE(gained);
    if (!gained) SEEKPERKIRAAN();
}

void _SLEKODEPERENTRY::ONCHOICEOPEN() {
    _BCOMBOEDIT::ONCHOICEOPEN();
    TAMPILLIST();
}

void _SLEKODEPERENTRY::TAMPILLIST(const std::string& search, bool given) {
    if (!editable()) return;
    if (!LCHOICEOPEN) {
        LCHOICEOPEN = true;
        DODRAWBUTTON();
    }
    std::string text = search;
    if (!given) {
        const std::string current = TEXTVALUE();
        // A text that starts with a space searches for nothing, while "1.1 " searches for "1.1".
        text = !current.empty() && current.front() == ' ' ? std::string() : rt::alltrim(current);
    }
    TAMPILLIST2(text);
}

void _SLEKODEPERENTRY::TAMPILLIST2(const std::string& search) {
    lastsearch_ = search;
    if (g_perkir_pick_list) g_perkir_pick_list(this, search);
    else OPENPERKIRLIST(this, search);
}

void _SLEKODEPERENTRY::LISTPERKIRAANSELECT(uint32_t recno) {
    // Tested again because the field may have become read-only or disabled since the list opened.
    if (!editable()) return;
    WorkArea* area = perkir_area();
    if (!area) return;
    std::string code;
    {
        ALIASSELECT sel(kPerkirAlias);
        VOGOTO(recno, false);
        code = kvset::str(*area, "KODE");
    }
    VALUE(sle::SleValue(PERKIR_KODE(code)));
}
