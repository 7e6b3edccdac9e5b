#pragma once

// The searches of the employee entry form's search edits, without a window: the live
// employees whose field begins with the typed text (compared in capitals, as the
// index tags keep them), walked from the last match to the first. Keys: 3 NIK,
// 4 NOKTP, 5 NOKPJ, 6 NPWP, 8 NAMA, 9 DEPARTEMEN, 10 JABATAN, 11 CATATAN (its first
// 30 characters). The text searches (9 to 11) give each text once, by the first row
// met. A typed tax number finds both of its forms (the 15-digit punctuated one and
// the 16-digit converted one are stored alike).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WorkArea;

namespace payroll {

struct EmployeeHit {
    uint32_t recno = 0;
    double id = 0;
    std::string nik, noktp, nokpj, npwp, nama, departemen, jabatan, catatan;
};

// The employee the work area stands on, as a search hands its matches.
EmployeeHit employee_hit(WorkArea& area);

// The order (tag) of a key; "" for a key that is no search (7 and the rest).
std::string karyaw_search_order(int key);

// The matches in the work area over G_KARYAW (its order and record are put back).
// `go_on` is asked before each record (a newer keystroke stops an older run); at most
// `limit` rows (0: all).
std::vector<EmployeeHit> karyaw_search(WorkArea& area, int key, const std::string& text, size_t limit = 0,
                                       const std::function<bool()>& go_on = {});

}  // namespace payroll
