/*
 * Looks up currencies and monthly rates, and converts between foreign and base amounts. The table
 * lookups select an order and move G_MAUANG or G_KURSMA, so a caller walking one of these tables
 * must restore its own place. A DBMAUANG is a copy that stays valid after such moves, and the
 * conversion rules work from it. The multiply flag in that copy decides the direction of a rate,
 * and both rules must read it the same way. Each rule exists for double and for exact decimals.
 */
#include "db/settings/currency_lookup.h"

#include <cmath>

#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"
#include "util/numbers.h"

namespace {
uint16_t curr_u16(double v) { return static_cast<uint16_t>(std::llround(v) & 0xFFFF); }
}  // namespace

DBMAUANG::DBMAUANG(const std::string& alias) {
    if (alias.empty()) return;
    CALIAS = alias;
    LOADDATA();
}

void DBMAUANG::LOADDATA() {
    // Reads whatever row the alias stands on now, so a second call after the area has moved fills
    // the object with another currency.
    WorkArea& a = kvset::need(CALIAS);
    WID = curr_u16(kvset::num(a, "ID"));
    CKODE = kvset::str(a, "KODE");
    LMUKALI = kvset::logical(a, "MU_KALI");
    WDECIMAL = curr_u16(kvset::num(a, "DECIMAL"));
}

std::string RETURN_MAUANG(uint16_t id) { return RETURN_MAUANG2(id, true); }

std::string RETURN_MAUANG2(uint16_t id, bool find) {
    if (!find) return "...";
    WorkArea& a = kvset::need("G_MAUANG");
    kvset::set_order(a, "ID");
    if (!kvset::seek(a, static_cast<double>(id))) return "###";
    return kvset::str(a, "KODE");
}

DBMAUANG RETURN_DBMAUANG(uint16_t id) {
    WorkArea& a = kvset::need("G_MAUANG");
    kvset::set_order(a, "ID");
    kvset::seek(a, static_cast<double>(id));
    return DBMAUANG("G_MAUANG");
}

LISTROWS LIST_MAUANG(bool includeBase) {
    LISTROWS rows;
    WorkArea& a = kvset::need("G_MAUANG");
    kvset::set_order(a, "KODE");
    a.goTop();
    while (!a.eof()) {
        const std::string kode = kvset::str(a, "KODE");
        const long long id = std::llround(kvset::num(a, "ID"));
        // Deleted rows and rows with a blank code are left out, and so is the base currency unless
        // it is asked for. The list is in code order.
        if (!a.deleted() && kode.find_first_not_of(' ') != std::string::npos && (includeBase || id != 1))
            rows.push_back({kode, id});
        a.skip(1);
    }
    return rows;
}

bool IS_MULTICUR() { return kvset::key_count(kvset::need("G_MAUANG"), "ID") > 1; }

uint16_t GET_MUPAJAK() {
    WorkArea& a = kvset::need("G_MAUANG");
    kvset::set_order(a, "ID");
    a.goTop();
    while (!a.eof()) {
        // The first flagged row in ID order wins; without one the base currency, ID 1, is the
        // answer.
        if (kvset::logical(a, "MU_PAJAK")) return curr_u16(kvset::num(a, "ID"));
        a.skip(1);
    }
    return 1;
}

std::string RETURN_MUDASAR() { return RETURN_MAUANG(1); }

uint16_t MU_ROUNDVALUE() { return RETURN_DBMAUANG(1).WDECIMAL; }

namespace {
// G_KURSMA on the row of a currency and month; null when there is none.
WorkArea* kursma_row(uint16_t id, uint16_t month) {
    WorkArea& a = kvset::need("G_KURSMA");
    kvset::set_order(a, "MU_BULAN");
    // The key joins both numbers, zero-padded to their field widths. With widths 3 and 2, currency
    // 2 in month 3 gives "00203"; other padding would not match the tag.
    const std::string key =
        kvset::padl0(id, kvset::field_len(a, "MAUANG_ID")) + kvset::padl0(month, kvset::field_len(a, "BULAN"));
    return kvset::seek(a, key) ? &a : nullptr;
}
}  // namespace

double GET_KURSEX(uint16_t id, uint16_t month) {
    if (id == 1) return 1;
    WorkArea* a = kursma_row(id, month);
    // A rate of 0 means that there is no row for this month; no earlier month is tried.
    return a ? kvset::num(*a, "KURS") : 0;
}

double GET_KURS(uint16_t id) { return GET_KURSEX(id, DBKONTROGET().WAKTIFBULAN); }

rt::Decimal GET_KURSEX_DEC(uint16_t id, uint16_t month) {
    if (id == 1) return 1;
    WorkArea* a = kursma_row(id, month);
    return a ? kvset::dec(*a, "KURS") : rt::Decimal();
}

rt::Decimal GET_KURS_DEC(uint16_t id) { return GET_KURSEX_DEC(id, DBKONTROGET().WAKTIFBULAN); }

double RET_KURSEX(const DBMAUANG& currency, double amount, double baseAmount) {
    if (amount == 0 && baseAmount == 0) return currency.WID == 1 ? 1 : 0;
    // With LMUKALI the rate is base per foreign unit, else foreign per base unit. For 100 foreign
    // and 1500000 base that is 15000 with the flag, and 0.0001 after rounding without it.
    const double rate = currency.LMUKALI ? VODIVIDE(baseAmount, amount) : VODIVIDE(amount, baseAmount);
    return VOROUNDDEC(rate, 4);
}

double RET_KURSEX2(uint16_t id, double amount, double baseAmount) {
    return RET_KURSEX(RETURN_DBMAUANG(id), amount, baseAmount);
}

double ret_nilai2mu3(const DBMAUANG& currency, double amount, double rate, uint16_t d) {
    // The base currency ignores the rate and is just rounded.
    if (currency.WID == 1) return VOROUNDDEC(amount, d);
    const double p = std::pow(10.0, d);
    const double raw = currency.LMUKALI ? amount * rate : VODIVIDE(amount, rate);
    // Rounds at the scale of the last decimal, and the truncation drops any leftover fraction
    // before scaling back: 12.347 with d = 2 becomes 1234.7, 1235 and then 12.35.
    return std::trunc(VOROUNDDEC(raw * p, 0)) / p;
}

double RET_NILAI2MU3EX(const DBMAUANG& currency, double amount, double rate) {
    // MU_ROUNDVALUE moves G_MAUANG to the base currency, which does not disturb the currency
    // passed in, as that is a copy.
    return ret_nilai2mu3(currency, amount, rate, MU_ROUNDVALUE());
}

double RET_NILAI2MU3EX2(uint16_t id, double amount, double rate) {
    return RET_NILAI2MU3EX(RETURN_DBMAUANG(id), amount, rate);
}

rt::Decimal RET_KURSEX(const DBMAUANG& currency, rt::Decimal amount, rt::Decimal baseAmount) {
    if (amount.is_zero() && baseAmount.is_zero()) return currency.WID == 1 ? 1 : 0;
    const rt::Decimal dividend = currency.LMUKALI ? baseAmount : amount;
    const rt::Decimal divisor = currency.LMUKALI ? amount : baseAmount;
    return divisor.is_zero() ? rt::Decimal() : rt::Decimal::div(dividend, divisor, 4);
}

rt::Decimal RET_KURSEX2(uint16_t id, rt::Decimal amount, rt::Decimal baseAmount) {
    return RET_KURSEX(RETURN_DBMAUANG(id), amount, baseAmount);
}

rt::Decimal ret_nilai2mu3(const DBMAUANG& currency, rt::Decimal amount, rt::Decimal rate, uint16_t d) {
    if (currency.WID == 1) return amount.round(d);
    if (currency.LMUKALI) return rt::Decimal::mul(amount, rate, d);
    return rate.is_zero() ? rt::Decimal() : rt::Decimal::div(amount, rate, d);
}

rt::Decimal RET_NILAI2MU3EX(const DBMAUANG& currency, rt::Decimal amount, rt::Decimal rate) {
    return ret_nilai2mu3(currency, amount, rate, MU_ROUNDVALUE());
}

rt::Decimal RET_NILAI2MU3EX2(uint16_t id, rt::Decimal amount, rt::Decimal rate) {
    return RET_NILAI2MU3EX(RETURN_DBMAUANG(id), amount, rate);
}

std::string MU_PICTURE(const DBMAUANG& currency, const std::string& picture) {
    const size_t dot = picture.find('.');
    if (dot == std::string::npos) return picture;
    // What follows the point is replaced by the currency's own decimals: "999.99" becomes "999"
    // for 0 decimals and "999.999" for 3. A picture without a point is returned unchanged above,
    // even for a currency with decimals.
    std::string r = picture.substr(0, dot);
    if (currency.WDECIMAL > 0) r += "." + std::string(currency.WDECIMAL, '9');
    return r;
}

std::string MU_PICTUREEX(uint16_t id, const std::string& picture) { return MU_PICTURE(RETURN_DBMAUANG(id), picture); }
