#pragma once

// The cash-flow window's print through the report layer: the form "Form Arus Kas"
// looked for where the print loads it ("<report folder>\Form Arus Kas.rp3"), the three report data sets
// (GLKONTRO, GLAKPERK, GLARSKAS) written under a progress window that can be
// cancelled, the form previewed in the program's viewer, and the form's dictionary
// with the designer for Print Setup.

#include <string>

class WINDOW;
struct CASHFLOWPRINTJOB;

// Installs the hooks the cash-flow window asks (CASHFLOWFORMHOOKS).
void CASHFLOWFORMS_INSTALL();

// The report folder holds the form as the print loads it, "<form>.rp3" (ISFILEREPORT).
bool CASHFLOWFORMEXISTS(const std::string& form);
// The three data sets into `dataFolder` (the report data folder when empty); FALSE
// when a writer failed or the user cancelled.
bool CASHFLOWWRITESETS(WINDOW* owner, const CASHFLOWPRINTJOB& job, const std::string& dataFolder = {});
// The data sets, then the preview of the form when they were all written.
bool CASHFLOWPRINT(WINDOW* owner, const CASHFLOWPRINTJOB& job);
