/*
 * Shows a finished depreciation schedule in a read-only grid. AKTTTPSHOWSCHEDULE reads the asset's
 * record, has the schedule calculated and hands it to the window, which keeps it in OPENYUSUTANAT.
 * INIT only creates the controls; POSTINIT then writes the texts, ties the grid to the in-memory
 * server OSERVER and copies the schedule's arrays into it row by row.
 */
#include "ledger/assets/winaktivatetaprincian.h"

#include <QLabel>

#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/grid/grid_columns.h"
#include "ledger/assets/asset_lists.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace {

enum : int { IDR_INFO = 100, IDR_HELP, IDR_GRID, IDR_TUTUP, IDR_PAJAK };
// Fifteen whole digits and four decimals; POSTINIT passes this to MU_PICTUREEX to get the picture
// the amount columns use.
constexpr const char* kRincianPicture = "999,999,999,999,999.9999";

}  // namespace

WINAKTIVATETAPRINCIAN::WINAKTIVATETAPRINCIAN(WINDOW* owner, PENYUSUTANAT schedule)
    : _DIALOGWINDOW(owner, "WinAktivaTetapRincian", true), OPENYUSUTANAT(std::move(schedule)) {}

// Members such as OSERVER are destroyed after this body but before the base class, so a grid left
// for the base to remove would outlive the server it points at.
WINAKTIVATETAPRINCIAN::~WINAKTIVATETAPRINCIAN() {
    // The grid goes before its server.
    delete ODCBBROWSER1;
    ODCBBROWSER1 = nullptr;
}

// The sale date is tested first, so a schedule with both a sale and a write-off date shows the
// sale.
std::string WINAKTIVATETAPRINCIAN::INFOTEXT(const PENYUSUTANAT& s) {
    const std::string name = rt::rtrim(s.CNAMA);
    if (!s.DTANGGALJUAL.empty())
        return rt::ascii_upper(name) + "  (" + rt::dtoc(s.DTANGGALBELI) + " - " + rt::dtoc(s.DTANGGALJUAL) + ")";
    if (!s.DTANGGALOUT.empty()) return name + "  (" + rt::dtoc(s.DTANGGALBELI) + " - " + rt::dtoc(s.DTANGGALOUT) + ")";
    return rt::ascii_upper(name) + "  (" + rt::dtoc(s.DTANGGALBELI) + ")";
}

void WINAKTIVATETAPRINCIAN::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Detail of Depreciation Calculation" : "Rincian Perhitungan Penyusutan");
    HYPERLABEL(::HYPERLABEL{"WinAktivaTetapRincian", "", "", "20403"});
    SIZE(dlu(0, 0, 379, 276).size());
    OCCBUTTONHELP = new _BUTTONHELP(this, IDR_HELP, dlu(2, 2, 54, 17));
    ODCINFO = new FIXEDTEXT(this, IDR_INFO, dlu(58, 2, 318, 17), "");
    ODCPAJAK = new FIXEDTEXT(this, IDR_PAJAK, dlu(2, 21, 374, 10), "");
    ODCBBROWSER1 = new _BBROWSER(this, IDR_GRID, dlu(2, 33, 374, 222));
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDR_TUTUP, dlu(2, 258, 374, 17));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
}

void WINAKTIVATETAPRINCIAN::POSTINIT() {
    const bool en = kv::english();
    ODCINFO->CAPTION(INFOTEXT(OPENYUSUTANAT));
    if (QWidget* w = ODCINFO->qwidget()) {
        w->setStyleSheet(QStringLiteral("font-family: 'Courier New'; background: rgb(255,255,192)"));
        if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(Qt::AlignCenter);
    }
    // The income-tax law's view of the method, rate and life: a notice, never a refusal.
    const TAXLAWCLASS law = depreciation_tax_class(OPENYUSUTANAT.WMETODESUSUT, OPENYUSUTANAT.FNILAISUSUT,
                                                   OPENYUSUTANAT.WUSIASUSUT);
    // An empty notice is replaced by a line made from the class itself: group 3 gives "Income-tax
    // law: group 3" in English, and group 0 is shown as a building, permanent or not.
    std::string notice = depreciation_tax_notice(law);
    if (notice.empty()) {
        if (law.group != 0)
            notice = (en ? "Income-tax law: group " : "UU PPh: kelompok ") + std::to_string(law.group);
        else
            notice = law.permanentBuilding ? (en ? "Income-tax law: permanent building" : "UU PPh: bangunan permanen")
                                           : (en ? "Income-tax law: non-permanent building"
                                                 : "UU PPh: bangunan tidak permanen");
    }
    ODCPAJAK->CAPTION(notice);
    if (QWidget* w = ODCPAJAK->qwidget())
        w->setStyleSheet(law.matches() ? QStringLiteral("color: rgb(0,96,0)") : QStringLiteral("color: rgb(160,0,0)"));
    // The order of these fields matters: the rows below are filled by position, 1 to 4. The server
    // must also exist before USE hands its pointer to the grid.
    OSERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"PERIODE", 'C', 6, 0}, {"NILAI", 'N', 19, 4}, {"AKUMULASI", 'N', 19, 4}, {"PENYUSUTAN", 'N', 19, 4}});
    _BBROWSER* g = ODCBBROWSER1;
    g->EDITABLE(false);
    g->USE(OSERVER.get());
    // Amounts in the base currency's decimals, whatever the asset account's currency.
    const std::string picture = MU_PICTUREEX(1, kRincianPicture);
    g->NEWCOLUMNAUTONO(1, 40);
    // The field keeps the raw six-character period; only the display goes through SHOWPERIODE.
    g->NEWCOLUMN("PERIODE", en ? "PERIOD" : "PERIODE",
                 [](grid::GridServer& s, uint32_t recno) {
                     return grid::Value(SHOWPERIODE(grid::str(s.RECVALUE(recno, s.FIELDPOS("PERIODE"))), true));
                 },
                 1, 120, 2, 'C', false);
    // The row number and the period take places 1 and 2, so the three amounts land on 3, 4 and 5.
    int pos = 3;
    for (const auto& [caption, field] : {std::pair<const char*, const char*>{en ? "VALUE" : "NILAI", "NILAI"},
                                         {en ? "ACCUM.DEPR" : "AKUM.PENY", "AKUMULASI"},
                                         {en ? "DEPRECIATION" : "PENYUSUTAN", "PENYUSUTAN"}}) {
        grid::Column* c = g->NEWCOLUMNFIELD(caption, field, 0x302, 110, pos++, {}, false, picture);
        const int fpos = OSERVER->FIELDPOS(field);
        // Captured by value, since the grid calls this long after POSTINIT and its locals are
        // gone.
        c->display = [fpos, picture](grid::GridServer& s, uint32_t r) {
            return rt::alltrim(grid::transform(grid::num(s.RECVALUE(r, fpos)), picture));
        };
    }
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    // The Down and Up handlers only answer whether there is a row to go to; they do not move the
    // record themselves.
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] {
                          return BROWSERCEKNEXTRECORD() ? 1 : 0;
                      }});
    g->ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] {
                          return BROWSERCEKPREVRECORD() ? 1 : 0;
                      }});
    const PENYUSUTANAT& s = OPENYUSUTANAT;
    OSERVER->reserve(static_cast<uint32_t>(s.ANILAI.size()));
    // ANILAI sets the number of rows and the other three arrays are read at the same index, so all
    // four must be equally long. An empty schedule gives an empty grid.
    for (size_t k = 0; k < s.ANILAI.size(); ++k) {
        OSERVER->APPEND();
        OSERVER->FIELDPUT(1, s.APERIODE[k]);
        OSERVER->FIELDPUT(2, s.ANILAI[k]);
        OSERVER->FIELDPUT(3, s.AAKUMPENY[k]);
        OSERVER->FIELDPUT(4, s.APENYUSUTAN[k]);
    }
    // The appends leave the server on the last row; this brings the first period back before the
    // grid is drawn.
    OSERVER->GOTOP();
    g->REFRESH();
    _DIALOGWINDOW::POSTINIT();
}

bool WINAKTIVATETAPRINCIAN::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

bool WINAKTIVATETAPRINCIAN::BROWSERCEKNEXTRECORD() {
    // With 12 rows this is true on rows 1 to 11 and false on row 12; an empty server gives false
    // too.
    return OSERVER && OSERVER->LASTREC() > 0 && OSERVER->RECNO() < OSERVER->LASTREC();
}

bool WINAKTIVATETAPRINCIAN::BROWSERCEKPREVRECORD() { return OSERVER && OSERVER->RECNO() > 1; }

void AKTTTPSHOWSCHEDULE(WINDOW* owner, const std::string& alias) {
    WorkArea* a = WorkAreas::global().find(alias);
    // Without the work area or an asset under the cursor no window opens and no message is shown.
    if (!a || a->eof()) return;
    std::unique_ptr<WINAKTIVATETAPRINCIAN> w;
    {
        // The inner block ends the wait pointer before the window is shown; otherwise it would
        // last as long as the window is open.
        WaitPointer wait;
        const AKTTTPRECORD r = read_aktttp_record(*a);
        w = make_window<WINAKTIVATETAPRINCIAN>(owner, PENYUSUTANHITUNG(r, depreciation_lookup(r)));
    }
    w->SHOW();
}
