/*
 * Turns one number of a server row into cell text, with a single blank for zero. The EVAL methods
 * read their field through cell_number and format it; the display methods wrap EVAL in a function
 * a grid column can hold.
 */
#include "ledger/accounts/amount_cells.h"

#include "db/settings/currency_lookup.h"
#include "ledger/accounts/opening_balances.h"
#include "platform/grid/gridserver.h"

namespace {

// A field the server does not have has no position above 0 and reads as zero, so its cell shows
// blank.
rt::Decimal cell_number(grid::GridServer& s, uint32_t recno, const std::string& field) {
    const int pos = s.FIELDPOS(field);
    return pos > 0 ? grid::num(s.RECVALUE(recno, pos)) : rt::Decimal();
}

}  // namespace

CBNILAI::CBNILAI(grid::GridServer& server, std::string fieldMu, std::string field, std::string picture)
    : server_(&server), fieldMu_(std::move(fieldMu)), field_(std::move(field)), picture_(std::move(picture)) {}

std::string CBNILAI::EVAL(uint32_t recno) const {
    const rt::Decimal v = cell_number(*server_, recno, field_);
    const rt::Decimal mu = cell_number(*server_, recno, fieldMu_);
    // Without a currency there is no picture to choose, so the amount is not shown even when it is
    // not zero.
    if (v.is_zero() || mu.is_zero()) return " ";
    // units() carries kScale, so the division brings back the whole currency ID.
    return OBFORMAT(v, MU_PICTUREEX(static_cast<uint16_t>(mu.units() / rt::Decimal::kScale), picture_));
}

std::function<std::string(grid::GridServer&, uint32_t)> CBNILAI::display() const {
    // The function keeps its own copy and may outlive this formatter, but not the server behind
    // the pointer.
    CBNILAI self = *this;
    return [self](grid::GridServer&, uint32_t recno) { return self.EVAL(recno); };
}

CBNILAI3::CBNILAI3(grid::GridServer& server, std::string field)
    : server_(&server), field_(std::move(field)), picture_(MU_PICTUREEX(1, "99,999,999,999,999.9999")) {}

std::string CBNILAI3::EVAL(uint32_t recno) const {
    const rt::Decimal v = cell_number(*server_, recno, field_);
    return v.is_zero() ? std::string(" ") : OBFORMAT(v, picture_);
}

std::function<std::string(grid::GridServer&, uint32_t)> CBNILAI3::display() const {
    CBNILAI3 self = *this;
    return [self](grid::GridServer&, uint32_t recno) { return self.EVAL(recno); };
}

CBKURS::CBKURS(grid::GridServer& server, std::string field) : server_(&server), field_(std::move(field)) {}

std::string CBKURS::EVAL(uint32_t recno) const {
    const rt::Decimal v = cell_number(*server_, recno, field_);
    return v.is_zero() ? std::string(" ") : OBFORMAT(v, "999,999.9999");
}

std::function<std::string(grid::GridServer&, uint32_t)> CBKURS::display() const {
    CBKURS self = *this;
    return [self](grid::GridServer&, uint32_t recno) { return self.EVAL(recno); };
}
