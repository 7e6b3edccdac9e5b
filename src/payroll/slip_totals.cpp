#include "payroll/slip_totals.h"

#include <cstdlib>

#include "db/settings/dbkontro.h"
#include "payroll/repdb_tax.h"
#include "payroll/slip_tax.h"
#include "platform/grid/gridserver.h"
#include "platform/runtime/number_text.h"
#include "platform/tables/workarea.h"
#include "util/calendar.h"

namespace payroll {

namespace {

std::string stt_nn(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// The reading side of a slip, over a grid server or a work area.
template <class Get>
SlipFigures stt_read(Get&& get) {
    SlipFigures s;
    rt::Decimal v;
    s.hasBruto = get.has("BRUTO_01");
    s.wide = get.has("HASIL_23");
    const int rows = s.wide ? 23 : 12;
    for (int i = 1; i <= rows; ++i) {
        if (i <= 12 && s.hasBruto) s.bruto[i - 1] = get.num("BRUTO_" + stt_nn(i)).units() / rt::Decimal::kScale;
        s.hasil[i - 1] = get.num("HASIL_" + stt_nn(i)).units() / rt::Decimal::kScale;
        s.tarif[i - 1] = get.num("TARIF_" + stt_nn(i)).units() / (rt::Decimal::kScale / 100);
        s.pajak[i - 1] = get.num("PAJAK_" + stt_nn(i)).units() / rt::Decimal::kScale;
    }
    s.npwp = get.text("NPWP");
    s.nonPlus = get.logic("NON_PLUS");
    s.tanggal = get.day("TANGGAL");
    return s;
}

struct SttGrid {
    grid::GridServer& g;
    uint32_t recno = 0;  // 0: the current record
    int pos(const std::string& n) const { return g.FIELDPOS(n); }
    grid::Value get(int p) const { return recno ? g.RECVALUE(recno, p) : g.FIELDGET(p); }
    bool has(const std::string& n) const { return pos(n) > 0; }
    rt::Decimal num(const std::string& n) const {
        const int p = pos(n);
        return p > 0 ? grid::num(get(p)) : rt::Decimal(0);
    }
    std::string text(const std::string& n) const {
        const int p = pos(n);
        return p > 0 ? grid::str(get(p)) : std::string();
    }
    bool logic(const std::string& n) const {
        const int p = pos(n);
        return p > 0 && grid::logic(get(p));
    }
    Date day(const std::string& n) const {
        const int p = pos(n);
        return p > 0 ? grid::date(get(p)) : Date();
    }
};

struct SttArea {
    WorkArea& a;
    int pos(const std::string& n) const { return a.fieldPos(n); }
    bool has(const std::string& n) const { return pos(n) > 0; }
    rt::Decimal num(const std::string& n) const {
        const int p = pos(n);
        return p > 0 ? a.getDecimal(p) : rt::Decimal(0);
    }
    std::string text(const std::string& n) const {
        const int p = pos(n);
        return p > 0 ? a.getString(p) : std::string();
    }
    bool logic(const std::string& n) const {
        const int p = pos(n);
        return p > 0 && a.getLogical(p);
    }
    Date day(const std::string& n) const {
        const int p = pos(n);
        return p > 0 ? a.getDate(p) : Date();
    }
};

}  // namespace

SlipFigures slip_figures(grid::GridServer& server, uint32_t recno) { return stt_read(SttGrid{server, recno}); }
SlipFigures slip_figures(WorkArea& area) { return stt_read(SttArea{area}); }

bool slip_row_surcharged(int kind, int row) {
    // Row 12 of a PPh 21 slip is income of a foreign taxpayer: article 26, to which
    // the article 21 surcharge for a missing tax number does not apply.
    return !(kind == 21 && row == 12);
}

int64_t slip_surcharge_of(int kind) {
    if (kind == 21) return slip_surcharge_pph21();
    if (kind == 23) return slip_surcharge_pph23();
    return 0;
}

int64_t slip_row_tax_of(int kind, int row, int64_t base, int64_t rateHundredths, bool hasTaxNumber, bool waived,
                        int64_t extraHundredths) {
    return slip_tax(base, rateHundredths, hasTaxNumber, extraHundredths, waived || !slip_row_surcharged(kind, row));
}

int64_t slip_total_base(const SlipFigures& s, int activeYear) {
    int64_t total = 0;
    const bool gross = s.hasBruto && activeYear >= 2014;
    for (int i = 0; i < 12; ++i) total += gross ? s.bruto[i] : s.hasil[i];
    if (s.wide)
        for (int i = 12; i < 23; ++i) total += s.hasil[i];
    return total;
}

int64_t slip_total_tax(const SlipFigures& s, int kind, int64_t extra) {
    int64_t total = 0;
    if (kind == 4) {
        for (int64_t p : s.pajak) total += p;
        return total;
    }
    const bool taxNumber = slip_has_tax_number(s.npwp);
    const int rows = s.wide ? 23 : 12;
    for (int i = 1; i <= rows; ++i)
        total += slip_row_tax_of(kind, i, s.hasil[i - 1], s.tarif[i - 1], taxNumber, s.nonPlus, extra);
    return total;
}

std::string slip_amount_text(int64_t amount) {
    rt::DecimalDigits d;
    d.negative = amount < 0;
    const unsigned long long magnitude =
        amount < 0 ? static_cast<unsigned long long>(-(amount + 1)) + 1ULL : static_cast<unsigned long long>(amount);
    d.integer = std::to_string(magnitude);
    return rt::transform(d, "999,999,999,999,999");
}

bool slip_in_month(const Date& tanggal, const std::string& yyyymm) {
    if (tanggal.empty() || yyyymm.size() != 6) return false;
    return tanggal.year() * 100 + tanggal.month() == std::atoi(yyyymm.c_str());
}

bool slip_day_valid(int day, int year, int month) {
    if (month < 1 || month > 12 || year < 1 || year > 9999 || day < 1) return false;
    return day <= EOM(Date(), static_cast<uint16_t>(month), static_cast<uint16_t>(year));
}

}  // namespace payroll

int64_t POTONGTOTALHASILEX(grid::GridServer& server) {
    const DBKONTRO* k = dbkontro_current();
    return payroll::slip_total_base(payroll::slip_figures(server), k ? k->WAKTIFTAHUN : 0);
}

std::string POTONGTOTALHASIL(grid::GridServer& server) { return payroll::slip_amount_text(POTONGTOTALHASILEX(server)); }

int64_t POTONGTOTALPAJAKEX(grid::GridServer& server, uint16_t kind) {
    return payroll::slip_total_tax(payroll::slip_figures(server), kind, payroll::slip_surcharge_of(kind));
}

std::string POTONGTOTALPAJAK(grid::GridServer& server, uint16_t kind) {
    return payroll::slip_amount_text(POTONGTOTALPAJAKEX(server, kind));
}
