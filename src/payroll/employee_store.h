#pragma once

// Writes of the employee register without a window: the save of the entry form, the
// deletion of an employee with the leave, notes and pay rows, and the BPJS discount
// of every listed employee. Each works on the list's BDBKARYAW and the work areas of
// the child tables, and reports refusals in boxes over the owner (bilingual); no
// message carries an amount.
//
// Employee numbers are unique among live employees: the save tests the number on a
// work area of its own over the whole table (no user-level, division or date filter)
// under the employee write lock ("KARYAW.LCK" beside the table), held from the test
// to the commit, so two workstations cannot store the same number.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

class OBJECT;
class BDBKARYAW;

namespace payroll {

// TRUE when a live employee other than the record ownRecno (0: none) has the number
// (compared in capitals, as the "NIK" order keeps it). Seeks on a work area of its
// own over the table file, so no filter of a list hides a row.
bool karyaw_nik_taken(const std::string& tablePath, const std::string& nik, uint32_t ownRecno);

// Everything the entry form writes, in its order. Amounts are whole rupiah, in the
// codec's field order (karyaw_money_field).
struct EmployeeRecord {
    int divisiId = 0;
    int userLevel = 0;
    std::string nik, noktp, nokpj, npwp;
    Date npwpTgl;
    std::string nama, alamat;
    bool wna = false;
    int jenisKel = 0;
    bool kawin = false;
    std::string departemen, jabatan;
    Date tglLahir, tglMasuk, tglKeluar;
    std::string alsKeluar, catatan;
    int stsPajak = 1, stsJpk = 1;
    std::vector<int64_t> amounts = std::vector<int64_t>(16, 0);
    bool tanpaPph = false, discBpjs = false;
};

enum class KaryawSave {
    SAVED,
    DUPLICATE,  // the employee number is used by another live employee (message shown)
    LOCKED,     // the write lock is held elsewhere (message shown)
    FAILED,     // append, write or commit failed (message shown); nothing kept
};

// Saves the record: a new employee (newData) is appended, given its ID and creation
// stamp and INPUT := the active period; a changed one (the server stands on it and
// holds its lock) gets the change stamp. The tax number is stored in its canonical
// form. Identifiers are upper case. Commits and releases the server's locks.
KaryawSave KARYAWSAVE(const OBJECT* owner, BDBKARYAW& server, const EmployeeRecord& rec, bool newData);

// Deletes the server's current employee with its rows of G_KARINF and G_GAJIAN (open
// under those aliases): the rows are locked first, and while another workstation
// holds one of them the attempt is repeated at most `tries` times; then the holder is
// named, every lock taken is released and nothing is changed (FALSE).
bool KARYAWDELETE(const OBJECT* owner, BDBKARYAW& server, int tries = 5);

// Sets DISC_BPJS of every employee the server lists (its filter), each under its row
// lock and with the change stamp; rows another workstation holds are skipped and
// returned as their employee numbers, and so are rows whose commit failed (left as
// they were). `progress` (may be empty) gets i and n.
struct BpjsResult {
    int changed = 0;
    std::vector<std::string> held;
    std::vector<std::string> failed;
};
BpjsResult KARYAWSETALLDISCBPJS(const OBJECT* owner, BDBKARYAW& server,
                                const std::function<void(uint32_t, uint32_t)>& progress = {});

}  // namespace payroll
