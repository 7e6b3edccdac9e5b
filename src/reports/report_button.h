#pragma once

// The common run of a window's report button: the report folder made, the report
// language in force, a progress window with Cancel as the writers' owner, and the
// report list opened while that language still holds. The interface language is put
// back at the end.

#include <cstdint>
#include <functional>
#include <string>

class REPDBOWNER;
class DBTEXTVIEW;
class DBBARVIEW;
class WINDOW;

// Writes the data sets: told the owner, a step-title setter and the progress window's
// second line and bar; TRUE when every writer wrote.
using REPORTBUTTONWRITER = std::function<bool(REPDBOWNER& owner, const std::function<void(const std::string&)>& step,
                                              DBTEXTVIEW* info2, DBBARVIEW* bar)>;

// FALSE when the folder could not be made, a writer failed or the user cancelled; the
// list opens only after a complete write.
bool REPORTBUTTONRUN(WINDOW& window, uint16_t language, const std::string& folder, const REPORTBUTTONWRITER& write,
                     const std::function<void()>& openList);

// The report-language dialog as the report buttons show it: the chosen language, 0 when
// it was closed without OK.
uint16_t REPORTBUTTONLANGUAGE(WINDOW& window);

// The modal list of the report templates whose names begin with `prefix` ("02", "08")
// over the written folder; `className` names the list window (WINLAPORANKARYAWAN, ...).
// A ReportPro form's Setup starts the designer with `dictionary` ("RP3REP03.DIC") over
// the folder's data sets; without one its Setup does nothing.
void REPORTBUTTONLIST(WINDOW& window, const std::string& folder, const std::string& prefix,
                      const std::string& className, const std::string& dictionary = {});
