#pragma once

// The data set's tables packed or emptied as the period change needs them: every
// "G_*.DU2" of the tables folder loses its deleted rows, but for the counter, control,
// snapshot and users tables; the tables named in `emptied` are emptied instead (the
// list wins over those exceptions). Each table is opened exclusively on its own and
// closed again; every table is closed before and after. FALSE after a message.

#include <functional>
#include <string>
#include <vector>

class OBJECT;

namespace closing {

// Told each table in turn: its name (upper case, without ".DU2") and what became of it:
// "Zapped", "Packed" or "[Skip]".
using PackTold = std::function<void(const std::string& table, const std::string& status)>;
// Without `told` the program's progress window shows the tables.
bool PACKDATABASES(const OBJECT* owner, const std::vector<std::string>& emptied = {}, const PackTold& told = {});

// The pack the period change runs. The default is PACKDATABASES with the progress
// window; the program installs its pack window (WINPACKDATABASES).
using PackRun = std::function<bool(const OBJECT* owner, const std::vector<std::string>& emptied)>;
void PACKRUNSET(PackRun run);
// Installs `run` and gives the one it replaces (a run of several closes that shows
// its own progress packs without the pack window meanwhile).
PackRun PACKRUNEXCHANGE(PackRun run);
bool PACKRUN(const OBJECT* owner, const std::vector<std::string>& emptied = {});

}  // namespace closing
