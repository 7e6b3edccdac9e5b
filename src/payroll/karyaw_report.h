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
// Makes KARYAWREPORT the employee list's report command.
void KARYAWREPORT_INSTALL();

}  // namespace payroll
