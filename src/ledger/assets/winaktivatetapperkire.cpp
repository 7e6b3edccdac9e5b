/*
 * Runs the small form that moves one fixed asset to another account. POSTINIT reads the asset
 * under the cursor of the CAKTTTP work area, fills both lists from the tab's accounts and keeps
 * the record number, which the save uses later instead of the cursor. CHECKSTATE ties the save
 * button to the target list, and BUTTONSIMPAN tests that button before it does anything. A
 * finished move and CLOSE both release the work area's locks.
 */
#include "ledger/assets/winaktivatetapperkire.h"

#include "db/access/append_lock.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/groupbox.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/list/combobox.h"
#include "gui/window/protect.h"
#include "ledger/assets/asset_store.h"
#include "ledger/assets/winaktivatetap.h"
#include "platform/gui/waitpointer.h"
#include "util/globals.h"

namespace {

enum : int { IDG_GROUP = 100, IDG_INFO, IDG_SEBELUMNYATEXT, IDG_MENJADITEXT, IDG_HELP, IDG_SEBELUMNYA, IDG_MENJADI,
             IDG_SIMPAN, IDG_TUTUP };

// The ID goes in as a number because CHECKSTATE and BUTTONSIMPANEX test the chosen value with
// is_number().
ListRows gp_rows(const std::vector<std::pair<std::string, uint32_t>>& rows) {
    ListRows out;
    for (const auto& [text, id] : rows) out.push_back({text, Value(double(id)), 0});
    return out;
}

}  // namespace

WINAKTIVATETAPPERKIRE::WINAKTIVATETAPPERKIRE(_WINAKTIVATETAP* owner)
    : _DWEDIT(owner, "WinAktivaTetapPerkirE", false), tab_(owner) {
    CAKTTTP = owner ? owner->CAKTTTP : std::string("O_AKTTTP");
}

void WINAKTIVATETAPPERKIRE::INIT() {
    _DWEDIT::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 250, 88).size());
    CAPTION(en ? "Change Group of Fixed Asset" : "Ganti Golongan Perkiraan Aktiva Tetap");
    HYPERLABEL(::HYPERLABEL{"WinAktivaTetapPerkirE", "", "", "20402"});
    new GROUPBOX(this, IDG_GROUP, dlu(2, 17, 246, 49), "");
    ODCINFO = new FIXEDTEXT(this, IDG_INFO, dlu(58, 2, 190, 17),
                            en ? "CHANGE GROUP OF FIXED ASSET" : "GANTI GOLONGAN PERKIRAAN AKTIVA TETAP");
    if (QWidget* w = ODCINFO->qwidget())
        w->setStyleSheet(QStringLiteral("font-family: 'Courier New'; background: rgb(0,64,128); color: white"));
    new FIXEDTEXT(this, IDG_SEBELUMNYATEXT, dlu(13, 29, 48, 12), en ? "Before :" : "Sebelumnya :");
    new FIXEDTEXT(this, IDG_MENJADITEXT, dlu(13, 44, 48, 12), en ? "To be :" : "Menjadi :");
    new _BUTTONHELP(this, IDG_HELP, dlu(2, 2, 54, 17));
    ODCSEBELUMNYA = new _COMBOBOX(this, IDG_SEBELUMNYA, dlu(64, 29, 170, 12), "SEBELUMNYA");
    ODCMENJADI = new _COMBOBOX(this, IDG_MENJADI, dlu(64, 44, 170, 12), "MENJADI");
    OCCBUTTONSIMPAN = new _PBSAVE1(this, IDG_SIMPAN, dlu(2, 68, 123, 18));
    OCCBUTTONSIMPAN->NAMESYM("BUTTONSIMPAN");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDG_TUTUP, dlu(125, 68, 123, 18));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONSIMPAN", [this] { BUTTONSIMPAN(); });
}

void WINAKTIVATETAPPERKIRE::POSTINIT() {
    WorkArea* a = kvset::area(CAKTTTP);
    // With no work area or at its end the current account is 0, the ID of the unassign row added
    // below.
    const uint32_t current = a && !a->eof() ? static_cast<uint32_t>(kvset::num(*a, "PERKIR_1")) : 0;
    ABEFORE = tab_ ? tab_->GOLONGANPERKIRAANAT() : std::vector<std::pair<std::string, uint32_t>>{};
    ATARGET.clear();
    // Accounts 5, 8 and 9 with 8 as the current one leave 5 and 9 as targets.
    for (const auto& row : ABEFORE)
        if (row.second != current) ATARGET.push_back(row);
    // Added only after the targets are built, so 0 can be shown as the present account but is
    // never offered as a new one.
    ABEFORE.emplace_back("--- Unassign ---", 0);
    ODCSEBELUMNYA->FILLUSING(gp_rows(ABEFORE));
    bool listed = false;
    // An account the tab does not list is shown as unassigned: PERKIR_1 = 7 against rows 5, 8 and
    // 0 gives 0.
    for (const auto& row : ABEFORE) listed = listed || row.second == current;
    ODCSEBELUMNYA->VALUE(Value(double(listed ? current : 0)));
    ODCSEBELUMNYA->READONLY(true);
    ODCMENJADI->FILLUSING(gp_rows(ATARGET));
    if (!ATARGET.empty()) ODCMENJADI->VALUE(Value(double(ATARGET.front().second)));
    _DWEDIT::POSTINIT();
    EDITRECNO_ = a && !a->eof() ? a->recno() : 0;
    NEDITRECNO = EDITRECNO_;
    CHECKSTATE();
}

void WINAKTIVATETAPPERKIRE::CHECKSTATE() {
    const Value v = ODCMENJADI->VALUE();
    (v.is_number() && v.number() > 0) ? OCCBUTTONSIMPAN->ENABLE() : OCCBUTTONSIMPAN->DISABLE();
}

void WINAKTIVATETAPPERKIRE::EVENT_COMBOBOX(int controlId) {
    if (controlId == IDG_MENJADI) CHECKSTATE();
}

void WINAKTIVATETAPPERKIRE::BUTTONSIMPAN() {
    if (!OCCBUTTONSIMPAN->ISENABLE()) return;
    if (ISPROTECTED(*this)) return;
    WaitPointer wait;
    BUTTONSIMPANEX();
}

bool WINAKTIVATETAPPERKIRE::BUTTONSIMPANEX() {
    const Value v = ODCMENJADI->VALUE();
    const uint32_t target = v.is_number() && v.number() > 0 ? static_cast<uint32_t>(v.number()) : 0;
    // Any result but MOVED keeps the form open and the locks held, so another target can be tried.
    if (assets::AKTTTPMOVEACCOUNT(this, CAKTTTP, EDITRECNO_, target) != assets::AktttpMove::MOVED) return false;
    TABLEUNLOCKALL();
    ENDDIALOG(1);
    return true;
}

void WINAKTIVATETAPPERKIRE::TABLEUNLOCKALL() {
    // VOUNLOCKDB takes no table and works on the selected area; if the alias cannot be selected,
    // nothing is unlocked.
    ALIASSELECT sel(CAKTTTP);
    if (sel.ok()) VOUNLOCKDB();
}

void WINAKTIVATETAPPERKIRE::CLOSE(Event& event) {
    TABLEUNLOCKALL();
    _DWEDIT::CLOSE(event);
}
