#pragma once

// The data set's tables packed or emptied as the period change needs them: every
// "G_*.DU2" of the tables folder loses its deleted rows, but for the counter, control,
// snapshot and users tables; the tables named in `emptied` are emptied instead (the
// list wins over those exceptions). Each table is opened exclusively on its own and
// closed again; every table is closed before and after. FALSE after a message.

#include <string>
#include <vector>

class OBJECT;

namespace closing {

bool PACKDATABASES(const OBJECT* owner, const std::vector<std::string>& emptied = {});

}  // namespace closing
