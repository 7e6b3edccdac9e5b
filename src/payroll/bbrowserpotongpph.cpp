#include "payroll/bbrowserpotongpph.h"

#include <algorithm>

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "db/settings/dbkontro.h"
#include "gui/button/checkbox.h"
#include "gui/edit/singlelineedit.h"
#include "gui/grid/control_editors.h"
#include "gui/grid/grid_columns.h"
#include "payroll/slip_tax.h"
#include "payroll/slip_totals.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

int bpp_year() {
    const DBKONTRO* k = dbkontro_current();
    return k ? k->WAKTIFTAHUN : 0;
}

int64_t bpp_whole(const rt::Decimal& d) { return d.units() / rt::Decimal::kScale; }
int64_t bpp_rate(const rt::Decimal& d) { return d.units() / (rt::Decimal::kScale / 100); }

}  // namespace

BBROWSERPOTONGPPH::BBROWSERPOTONGPPH(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {}

BBROWSERPOTONGPPH::~BBROWSERPOTONGPPH() {
    // The grid lets go of its rows before they go.
    if (OBPOTONG) USE(nullptr);
}

bool BBROWSERPOTONGPPH::NONPLUS() const {
    if (!OSLENPWP || !OCBNONPLUS) return false;
    return rt::alltrim(OSLENPWP->CURRENTTEXT()).empty() && OCBNONPLUS->CHECKED();
}

int64_t BBROWSERPOTONGPPH::ROWTAX(int row) const {
    if (!OBPOTONG || row < 1 || static_cast<uint32_t>(row) > OBPOTONG->LASTREC()) return 0;
    const int64_t base = bpp_whole(OBPOTONG->num_at(static_cast<uint32_t>(row), OBPOTONG->FIELDPOS("HASIL")));
    const int64_t rate = bpp_rate(OBPOTONG->num_at(static_cast<uint32_t>(row), OBPOTONG->FIELDPOS("TARIF")));
    const bool taxNumber = OSLENPWP && payroll::slip_has_tax_number(OSLENPWP->CURRENTTEXT());
    return payroll::slip_row_tax_of(WUNTUKPPH, row, base, rate, taxNumber, NONPLUS(),
                                    payroll::slip_surcharge_of(WUNTUKPPH));
}

void BBROWSERPOTONGPPH::fill_texts(int kind) {
    const auto texts = payroll::slip_kind_texts(kind);
    const int pos = OBPOTONG->FIELDPOS("KETERANGAN");
    for (const std::string& t : texts) {
        OBPOTONG->APPEND();
        OBPOTONG->FIELDPUT(pos, grid::Value(t));
    }
    OBPOTONG->GOTOP();
}

void BBROWSERPOTONGPPH::INITDATAPPH21() { fill_texts(21); }
void BBROWSERPOTONGPPH::INITDATAPPH23() { fill_texts(23); }

BBROWSERPOTONGPPH& BBROWSERPOTONGPPH::INITBROWSER() {
    const bool en = kv::english();
    withGross_ = payroll::slip_has_gross(WUNTUKPPH, bpp_year());
    std::vector<grid::FieldInfo> fields = {{"KETERANGAN", 'C', 300, 0}};
    if (withGross_) fields.push_back({"BRUTO", 'N', 12, 0});
    fields.push_back({"HASIL", 'N', 12, 0});
    fields.push_back({"TARIF", 'N', 6, 2});
    fields.push_back({"EDIT", 'L', 1, 0});
    fields.push_back({"TANPA_FORM", 'L', 1, 0});
    OBPOTONG = std::make_unique<BARRAYSERVER>(fields);
    if (WUNTUKPPH == 23) INITDATAPPH23();
    else INITDATAPPH21();
    USE(OBPOTONG.get());
    EDITABLE(true);
    int pos = 1;
    NEWCOLUMNAUTONO(pos++, 40);
    NEWCOLUMNFIELD(en ? "DESCRIPTION" : "JENIS PENGHASILAN", "KETERANGAN", 1, 365, pos++, {}, false, {}, std::nullopt,
                   false);
    const std::string amount = "999,999,999,999";
    if (withGross_) NEWCOLUMNFIELD(en ? "GROSS INCOME" : "PENGHASILAN BRUTO", "BRUTO", 2, 105, pos++, {}, true, amount);
    NEWCOLUMNFIELD(withGross_ ? (en ? "TAX BASED CALCULATION" : "DASAR PENGENAAN PAJAK")
                              : (en ? "GROSS INCOME" : "PENGHASILAN BRUTO"),
                   "HASIL", 2, withGross_ ? 105 : 135, pos++, {}, true, amount);
    NEWCOLUMNFIELD(en ? "RATE" : "TARIF", "TARIF", 2, withGross_ ? 50 : 65, pos++, {}, true, "999.99");
    NEWCOLUMN(
        "PPHTERUTANG", en ? "INCOME TAX" : "PPH TERUTANG",
        [this](grid::GridServer&, uint32_t recno) {
            return grid::Value(rt::transform(static_cast<double>(ROWTAX(static_cast<int>(recno))), "999,999,999"));
        },
        2, withGross_ ? 100 : 135, pos++, 'C', false, {}, std::nullopt, false);
    grid_key(*this, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(*this, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    SETCURRENTCOLUMN(3);
    RECALCULATE();
    REFRESH();
    // The description gives way to the amount columns (their headings are wider than
    // their first widths): the tax owed shows at the grid's own width.
    if (QTableView* v = view()) {
        const int desc = GETOPENCOLUMNNO("KETERANGAN");
        int others = v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0;
        for (int n = 1; n <= COLUMNOPENCOUNT(); ++n)
            if (n != desc && !v->isColumnHidden(n - 1)) others += v->columnWidth(n - 1);
        const int room = v->width() - 2 * v->frameWidth() - v->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - others;
        if (desc > 0 && room < v->columnWidth(desc - 1)) {
            const int width = std::max(160, room);
            if (grid::Column* c = GETOPENCOLUMN(desc)) c->width = width;
            v->setColumnWidth(desc - 1, width);
        }
    }
    return *this;
}

bool BBROWSERPOTONGPPH::CELLEDIT(int mode) {
    if (!_BBROWSER::CELLEDIT(mode)) return false;
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    if (!c || !OBPOTONG) return true;
    if (mode == 2 && c->field == "TARIF") {
        // A rate lies between 0 and 100 %: a rate typed beyond is refused with a word and
        // the cell keeps its rate (a whole amount typed one column too far is no rate).
        if (auto* cell = dynamic_cast<gridedit::ControlCellEditor*>(EDITOR()))
            if (auto* e = dynamic_cast<_SINGLELINEEDIT*>(cell->control()))
                e->SLERANGE(_SINGLELINEEDIT::Range{sle::SleValue(rt::Decimal(0)), sle::SleValue(rt::Decimal(100))});
    }
    if (mode == 7 && c->field == "BRUTO") {
        const uint32_t row = EDITRECNO() ? EDITRECNO() : OBPOTONG->RECNO();
        std::vector<payroll::SlipKindRow> rows = ROWS();
        if (row >= 1 && row <= rows.size()) {
            payroll::SlipKindRow r = rows[row - 1];
            payroll::slip_gross_edited(WUNTUKPPH, bpp_year(), static_cast<int>(row), r);
            SETROW(static_cast<int>(row), r);
        }
        REFRESH();
    } else if (mode == 7) {
        REFRESH();
    }
    return true;
}

bool BBROWSERPOTONGPPH::BROWSERGONEXTCELL() {
    if (SKIPTOCELL(Cell::Next)) return true;
    // From the last selectable cell: the first amount of the next row (none after the last).
    if (!OBPOTONG || OBPOTONG->RECNO() >= OBPOTONG->LASTREC()) return false;
    OBPOTONG->SKIP(1);
    REFRESH();
    return SKIPTOCELL(Cell::First);
}

void BBROWSERPOTONGPPH::BROWSERHAPUS() {
    const grid::Column* c = GETOPENCOLUMN(CURRENTCOLUMN());
    if (!c || !OBPOTONG || OBPOTONG->EOF_()) return;
    if (c->field == "HASIL" || c->field == "TARIF") {
        OBPOTONG->FIELDPUT(c->field, grid::Value(rt::Decimal(0)));
        REFRESH();
    }
}

bool BBROWSERPOTONGPPH::ISDATAOK() {
    const int problem = payroll::slip_rows_problem(ROWS());
    if (problem == 0) return true;
    if (OBPOTONG) OBPOTONG->GOTO(problem > 0 ? static_cast<uint32_t>(problem) : 1u);
    REFRESH();
    BOXERROR(OWNER(), payroll::slip_incomplete_text());
    return false;
}

std::vector<payroll::SlipKindRow> BBROWSERPOTONGPPH::ROWS() const {
    std::vector<payroll::SlipKindRow> out;
    if (!OBPOTONG) return out;
    const int text = OBPOTONG->FIELDPOS("KETERANGAN"), bruto = OBPOTONG->FIELDPOS("BRUTO"),
              hasil = OBPOTONG->FIELDPOS("HASIL"), tarif = OBPOTONG->FIELDPOS("TARIF");
    for (uint32_t i = 1; i <= OBPOTONG->LASTREC(); ++i) {
        payroll::SlipKindRow r;
        r.text = grid::str(OBPOTONG->value_at(i, text));
        if (bruto > 0) r.bruto = bpp_whole(OBPOTONG->num_at(i, bruto));
        r.hasil = bpp_whole(OBPOTONG->num_at(i, hasil));
        r.tarif = bpp_rate(OBPOTONG->num_at(i, tarif));
        out.push_back(std::move(r));
    }
    return out;
}

void BBROWSERPOTONGPPH::SETROW(int row, const payroll::SlipKindRow& r) {
    if (!OBPOTONG || row < 1 || static_cast<uint32_t>(row) > OBPOTONG->LASTREC()) return;
    const uint32_t keep = OBPOTONG->EOF_() ? 0 : OBPOTONG->RECNO();
    OBPOTONG->GOTO(static_cast<uint32_t>(row));
    if (OBPOTONG->FIELDPOS("BRUTO") > 0) OBPOTONG->FIELDPUT("BRUTO", grid::Value(rt::Decimal(r.bruto)));
    OBPOTONG->FIELDPUT("HASIL", grid::Value(rt::Decimal(r.hasil)));
    OBPOTONG->FIELDPUT("TARIF", grid::Value(rt::Decimal::from_units(r.tarif * (rt::Decimal::kScale / 100))));
    if (keep) OBPOTONG->GOTO(keep);
}
