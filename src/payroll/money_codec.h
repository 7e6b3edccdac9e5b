#pragma once

// The one path to the scrambled amounts of the pay tables G_KARYAW, G_GAJIAN and
// G_GAJTHR. Every money field there is a character field (width 10 today) holding
// the amount's decimal digits right-aligned with blanks to the field width less one,
// scrambled by PASSENCRYPT, which adds one character; a field of blanks holds no
// amount. Everything that reads or writes those fields (the employee server, payroll,
// period processing, the report writers) goes through these functions.
//
// Amounts are secret: no message or exception made here carries an amount, only
// field names and widths.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/decimal.h"

class WorkArea;

namespace payroll {

// An amount that cannot be stored: too many digits for the field, or a field too
// narrow to hold any amount. english()/indonesian() name the field and the digits
// that fit, never the amount.
class MoneyCodecError : public std::runtime_error {
public:
    MoneyCodecError(const std::string& english, std::string indonesian)
        : std::runtime_error(english), indonesian_(std::move(indonesian)) {}
    std::string english() const { return what(); }
    const std::string& indonesian() const { return indonesian_; }
    std::string message(bool english) const { return english ? std::string(what()) : indonesian_; }

private:
    std::string indonesian_;
};

// The largest amount a field of that width holds: width - 1 digits of 9 (999,999,999
// for the fields of 10); 0 for a width below 2.
int64_t money_max_for_width(int fieldWidth);

// TRUE when a stored value holds no amount (empty or only blanks).
bool money_stored_blank(std::string_view stored);

// The plain text of an amount before scrambling: its whole part (towards zero)
// right-aligned with blanks to fieldWidth - 1 characters. Throws MoneyCodecError when
// the digits (with a minus sign for a negative amount) do not fit; `field` names the
// field in that message.
std::string money_plain_text(int64_t amount, int fieldWidth, std::string_view field = {});

// The stored form of an amount for a field of that width (PASSENCRYPT of the plain
// text); exactly fieldWidth characters. Throws MoneyCodecError as money_plain_text.
std::string GAJIANVALENCRYPT(int64_t amount, int fieldWidth, std::string_view field = {});
std::string GAJIANVALENCRYPT(const rt::Decimal& amount, int fieldWidth, std::string_view field = {});
// The same with a given lead character (1 to 126), for byte-exact checks.
std::string gajian_encrypt_with_lead(int64_t amount, int fieldWidth, uint8_t lead, std::string_view field = {});

// The amount a stored value holds: the leading number of PASSDECRYPT(stored) (leading
// blanks skipped, an optional sign, digits, an optional fraction) cut to its whole
// part towards zero. A blank stored value, or one whose plain text starts with no
// number, gives 0.
int64_t GAJIANVALDECRYPT(std::string_view stored);

// The manual PPh 21 of a pay row: nullopt when the month has none, that is when the
// stored value is blank or holds the switch value -1.
std::optional<int64_t> money_manual_tax(std::string_view stored);

// ---- the employee table's sixteen money fields

// How a blank money field of G_KARYAW reads: the social-security bases and the
// outside health cover as 0, the pay amounts as an empty value.
enum class MoneyBlank { Zero, Empty };

struct KaryawMoneyField {
    const char* name;
    MoneyBlank blank;
};

// The sixteen money fields of G_KARYAW in their fixed order: BASIC_AST, BASIC_JPK,
// BASIC_BPJ, BASIC_JP, ASTEK_JPK, GAJI_POKOK, TUNJ_01..TUNJ_05, TOTAL_TUNJ,
// POT_01..POT_03, TOTAL_POT. The four fields ending in P (period processing's copies)
// are not among them: they pass through unconverted.
constexpr int kKaryawMoneyFields = 16;
const KaryawMoneyField& karyaw_money_field(int index);  // 0..15
// The index (0..15) of a field name in any case and with blanks around, or -1.
int karyaw_money_index(std::string_view name);

// Reads and writes of a money field of the current row of a work area over a pay
// table, by name. The width comes from the open table. money_get gives nullopt for a
// blank field; money_put throws MoneyCodecError for an amount that does not fit and
// leaves the field unchanged then (the caller has locked the row).
std::optional<int64_t> money_get(WorkArea& area, std::string_view field);
void money_put(WorkArea& area, std::string_view field, int64_t amount);

}  // namespace payroll
