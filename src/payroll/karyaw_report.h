#pragma once

// The employee list's report button: the company header, divisions, currencies and
// employees written into the workstation's "\Rep_02\" folder in the report language,
// then the list of the "02" report templates over that folder. The employee set holds
// pay amounts in the clear and is erased when the list closes.

#include <functional>
#include <string>

class REPDBOWNER;
class DBTEXTVIEW;
class DBBARVIEW;
class WINKARYAWAN;
class WINKARYAWANINFO;
class WINDOW;

namespace payroll {

// The workstation folder followed by "\Rep_02\".
std::string KARYAWREPORTFOLDER();

// The four writers in their order into `folder`, each after `step` has been told its
// title (in the current language); stops at the first that clears the owner's flag.
// The header's work area is closed. TRUE when all four wrote.
bool KARYAWREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const std::function<void(const std::string&)>& step,
                       DBTEXTVIEW* info2, DBBARVIEW* bar);

// The report list of a folder; without one the "02" list is shown modally.
using KARYAWLISTOPEN = std::function<void(WINDOW* owner, const std::string& folder)>;
KARYAWLISTOPEN& KARYAWREPORTLIST();

// The report button.
void KARYAWREPORT(WINKARYAWAN& window);

// The leave dialog's employee information form: "<report folder>\Form Info Karyawan.rpt".
std::string KARYAWINFOFORM();
// The five data sets of the form into `folder`, in their order, each after `step` has
// been told its title: the company header of the active month, divisions, currencies,
// the one employee and that employee's leave rows (from the open G_KARINF, the
// dialog's own server). Stops at the first writer that clears the owner's flag; the
// header's work area is closed. TRUE when all five wrote.
bool KARYAWINFOWRITE(REPDBOWNER& owner, const std::string& folder, int64_t employee,
                     const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar);
// Print: the report language asked, the sets written into the report data folder under
// a progress window with Cancel, the form handed to the print start (period of the
// active month, title in the report language), the language put back; the employee's
// amounts are erased from the folder once the print has returned.
void KARYAWINFOPRINT(WINKARYAWANINFO& dialog);
// Print Setup: the printer settings of the form.
void KARYAWINFOSETUP(WINKARYAWANINFO& dialog);

// Makes KARYAWREPORT the employee list's report command, and KARYAWINFOPRINT and
// KARYAWINFOSETUP the leave dialog's Print and Print Setup.
void KARYAWREPORT_INSTALL();

}  // namespace payroll
