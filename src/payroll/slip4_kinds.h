#pragma once

// The eleven income kinds of a final-tax (PPh 4(2)) withholding slip of G_POTP04: the
// kind menu's ids and captions, the list caption, the income rows each kind owns
// (HASIL_nn / TARIF_nn / PAJAK_nn), the form's title and resource. One table for the
// list, the dispatch to the forms and the tests.
//
// The kind of a slip is the first kind, in the order 01 to 11, with an income row
// above 0; a slip whose 23 rows are all 0 or less has none (0).

#include <array>
#include <cstdint>
#include <string>

namespace payroll {

struct Slip4Kind {
    int kind;                 // 1 .. 11
    int menuId;               // 18456 .. 18466
    const char* menuCaption;  // "01.  ..." (two blanks after the number)
    const char* listCaption;  // the INFO column of the list (Indonesian in both languages)
    int firstRow, lastRow;    // income rows 1 .. 23
    const char* title;        // the form's heading
};

inline constexpr int kSlip4Kinds = 11;
inline constexpr int kSlip4Rows = 23;
inline constexpr int kSlip4FirstMenuId = 18456;

const std::array<Slip4Kind, kSlip4Kinds>& slip4_kinds();
// The entry of a kind (1 .. 11); nullptr for any other number.
const Slip4Kind* slip4_kind(int kind);
// The kind of a menu id, 0 for any other id.
int slip4_kind_of_menu(int menuId);
// The kind of a slip from its income rows HASIL_01 .. HASIL_23 (index 0 = row 1).
int slip4_kind_of(const std::array<int64_t, kSlip4Rows>& hasil);
// The list caption of a kind, "..." for none.
std::string slip4_kind_caption(int kind);
// The dialog resource of a kind's form ("WinBuktiPotong4E07").
std::string slip4_resource(int kind);

// The effective rate of a row that sums several lines: tax / gross x 100 in
// hundredths of a percent, rounded half up, in integers; 0 when the gross is 0 or less.
int64_t slip4_effective_rate(int64_t tax, int64_t gross);

// The largest gross or tax an income row holds (N 12).
inline constexpr int64_t kSlip4RowMax = 999999999999LL;

}  // namespace payroll
