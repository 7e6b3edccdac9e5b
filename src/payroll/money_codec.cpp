/*
 * Turns whole amounts into the scrambled text kept in table fields, and back. Writing goes from
 * money_plain_text, which checks the width and pads, through PASSENCRYPT to the field; reading
 * goes through PASSDECRYPT and a digit parser. A stored text of nothing but blanks is not
 * decrypted: it reads as 0 or as no value, depending on the function. Refusals are thrown as
 * MoneyCodecError with an English and an Indonesian text.
 */
#include "payroll/money_codec.h"

#include <array>

#include "shell/scrambler.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"

namespace payroll {

namespace {

// The position is the index used by EmployeeRecord::amounts: amounts[5] goes to GAJI_POKOK. Moving
// an entry here without moving the amounts would store them in the wrong fields.
constexpr std::array<KaryawMoneyField, kKaryawMoneyFields> kMoneyFields{{
    {"BASIC_AST", MoneyBlank::Zero},
    {"BASIC_JPK", MoneyBlank::Zero},
    {"BASIC_BPJ", MoneyBlank::Zero},
    {"BASIC_JP", MoneyBlank::Zero},
    {"ASTEK_JPK", MoneyBlank::Zero},
    {"GAJI_POKOK", MoneyBlank::Empty},
    {"TUNJ_01", MoneyBlank::Empty},
    {"TUNJ_02", MoneyBlank::Empty},
    {"TUNJ_03", MoneyBlank::Empty},
    {"TUNJ_04", MoneyBlank::Empty},
    {"TUNJ_05", MoneyBlank::Empty},
    {"TOTAL_TUNJ", MoneyBlank::Empty},
    {"POT_01", MoneyBlank::Empty},
    {"POT_02", MoneyBlank::Empty},
    {"POT_03", MoneyBlank::Empty},
    {"TOTAL_POT", MoneyBlank::Empty},
}};

std::string codec_field_label(std::string_view field) {
    return field.empty() ? std::string("amount field") : std::string(field);
}

// A width below 2 gets the message about the field itself, because no amount could fit; otherwise
// the message names the limit, 9 digits for width 10.
[[noreturn]] void codec_refuse_width(int fieldWidth, std::string_view field) {
    const int digits = fieldWidth - 1;
    const std::string name = codec_field_label(field);
    if (digits < 1)
        throw MoneyCodecError("The field " + name + " is too narrow to hold an amount !",
                              "Field " + name + " terlalu sempit untuk menyimpan nilai !");
    throw MoneyCodecError(
        "The amount does not fit the field " + name + " (at most " + std::to_string(digits) + " digits) !",
        "Nilai tidak muat di field " + name + " (maksimal " + std::to_string(digits) + " digit) !");
}

}  // namespace

// Width 10 gives 999999999. The loop stops at 18 nines, which still fit an int64_t, however wide
// the field is.
int64_t money_max_for_width(int fieldWidth) {
    if (fieldWidth < 2) return 0;
    int64_t v = 0;
    for (int i = 0; i < fieldWidth - 1 && i < 18; ++i) v = v * 10 + 9;
    return v;
}

bool money_stored_blank(std::string_view stored) {
    for (char c : stored)
        if (c != ' ') return false;
    return true;
}

// The text is right-aligned and one character shorter than the field: 1500 for width 10 becomes
// five blanks and "1500". A minus sign takes up one of the places.
std::string money_plain_text(int64_t amount, int fieldWidth, std::string_view field) {
    const int width = fieldWidth - 1;
    if (width < 1) codec_refuse_width(fieldWidth, field);
    const std::string digits = std::to_string(amount);
    if (static_cast<int>(digits.size()) > width) codec_refuse_width(fieldWidth, field);
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

std::string GAJIANVALENCRYPT(int64_t amount, int fieldWidth, std::string_view field) {
    return PASSENCRYPT(money_plain_text(amount, fieldWidth, field));
}

std::string GAJIANVALENCRYPT(const rt::Decimal& amount, int fieldWidth, std::string_view field) {
    // Stored amounts are whole rupiah: the whole part, as reading gives it back.
    return GAJIANVALENCRYPT(amount.units() / rt::Decimal::kScale, fieldWidth, field);
}

std::string gajian_encrypt_with_lead(int64_t amount, int fieldWidth, uint8_t lead, std::string_view field) {
    return passencrypt_with_lead(money_plain_text(amount, fieldWidth, field), lead);
}

// A decrypted "  1500.75" gives 1500 and "-12" gives -12; a text without leading digits gives 0.
int64_t GAJIANVALDECRYPT(std::string_view stored) {
    if (money_stored_blank(stored)) return 0;
    const std::string plain = PASSDECRYPT(std::string(stored));
    size_t i = 0;
    while (i < plain.size() && plain[i] == ' ') ++i;
    bool negative = false;
    if (i < plain.size() && (plain[i] == '-' || plain[i] == '+')) {
        negative = plain[i] == '-';
        ++i;
    }
    // The whole part only: a fraction after the point is cut (towards zero).
    int64_t v = 0;
    int digits = 0;
    while (i < plain.size() && plain[i] >= '0' && plain[i] <= '9') {
        // Digits after the 18th are passed over without being added, which keeps v from
        // overflowing.
        if (digits < 18) v = v * 10 + (plain[i] - '0');
        ++digits;
        ++i;
    }
    return negative ? -v : v;
}

// A blank field and a stored -1 both mean that no tax was entered by hand, while a stored 0 is
// returned as a real amount.
std::optional<int64_t> money_manual_tax(std::string_view stored) {
    if (money_stored_blank(stored)) return std::nullopt;
    const int64_t v = GAJIANVALDECRYPT(stored);
    if (v == -1) return std::nullopt;
    return v;
}

// at() throws for an index outside the table; a negative one becomes a huge size_t and is refused
// the same way.
const KaryawMoneyField& karyaw_money_field(int index) { return kMoneyFields.at(static_cast<size_t>(index)); }

int karyaw_money_index(std::string_view name) {
    const std::string up = rt::ascii_upper(rt::alltrim(name));
    for (size_t i = 0; i < kMoneyFields.size(); ++i)
        if (up == kMoneyFields[i].name) return static_cast<int>(i);
    return -1;
}

// A missing field and a blank one both give nullopt, so a caller can tell them from a stored 0.
std::optional<int64_t> money_get(WorkArea& area, std::string_view field) {
    const int pos = area.fieldPos(rt::ascii_upper(rt::alltrim(field)));
    if (pos <= 0) return std::nullopt;
    const std::string raw = area.getString(pos);
    if (money_stored_blank(raw)) return std::nullopt;
    return GAJIANVALDECRYPT(raw);
}

// Unlike money_get, a missing field throws here, so an amount is not lost silently. The width
// comes from the table's own field, and an amount too wide for it throws before putString, leaving
// the old value in place.
void money_put(WorkArea& area, std::string_view field, int64_t amount) {
    const std::string name = rt::ascii_upper(rt::alltrim(field));
    const int pos = area.fieldPos(name);
    if (pos <= 0)
        throw MoneyCodecError("The field " + name + " does not exist !", "Field " + name + " tidak ada !");
    area.putString(pos, GAJIANVALENCRYPT(amount, area.field(pos).length, name));
}

}  // namespace payroll
