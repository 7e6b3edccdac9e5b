#pragma once

// Opening a data set at start: the choice of the data folder, shared or exclusive
// use, the working folders, the crash recovery and the data checks. The shell's start
// routine calls OPENDATASET once the shell is on screen; on TRUE it builds its menu
// and shows the login, on FALSE it closes without the exit question.

#include <functional>
#include <string>

class OBJECT;
class WINDOW;

// How SELECTDATA chooses: 0 the user left, 1 a data set (open it shared), 2 with
// Create Indexes ticked (open it exclusively and rebuild all indexes).
inline constexpr int SELECTDATA_NONE = 0;
inline constexpr int SELECTDATA_SHARED = 1;
inline constexpr int SELECTDATA_EXCLUSIVE = 2;

// The select-data-folder dialog as SELECTDATA uses it: given the shell, answers the
// dialog's result (0 left, 1 a picked data set, 2 the sample data) and whether the
// indexes are to be rebuilt; the chosen data folder is then the current data folder.
// The default shows WINPILIHDATAFOLDER; tests install their own.
using SELECTDATADIALOG = std::function<int(WINDOW* shell, bool& createIndexes)>;
void SELECTDATADIALOGSET(SELECTDATADIALOG dialog);

// Proposes a data folder (the data root, then the registry value "SelectedData"
// under "Setting", then a "/F:" argument of the command line), shows the dialog,
// remembers a picked folder in "SelectedData", reads the data set's application name
// and warns when the data folder's disk has less than 500,000,000 bytes free.
int SELECTDATA(WINDOW* shell);
// The "/F:" folder of the command line arguments ("" when none).
std::string SELECTDATACOMMANDLINEFOLDER(const std::vector<std::string>& arguments);
// Free bytes of the data folder's disk (tests replace the probe; an empty one
// restores the real one).
void SELECTDATAFREESPACEPROBESET(std::function<uint64_t(const std::string& folder)> probe);
// The free-space warning text for the free bytes ("" when there is enough).
std::string SELECTDATASPACEWARNING(uint64_t freeBytes, std::string& caption);

// The working folders of the current data folder; makes the ones this workstation
// needs. FALSE when one cannot be made and the user gave up retrying.
bool SYSTEMINITSETTINGPOST(const OBJECT* owner);
bool CHECKAPPDIR(const OBJECT* owner);
// Collects the data set's table files ("G_*.DU2") as the data-set file list.
bool SYSTEMINITIALIZEFILES();

// Everything between the shell being shown and the login: choice of the data set,
// its use (a refused hold fails the start), the folders, crash recovery and the data
// checks, shared use again (refused: the start fails) and the list of protected
// accounts. FALSE: the start failed (messages were shown) or the user left.
bool OPENDATASET(WINDOW* shell);

// This workstation's presence in the current data folder (util/presence.h), taken
// before anything is written: the mount's kind said once when it keeps locks to this
// computer; refused (the message names the other computer and the mount) when another
// workstation is in whose locks do not reach this one. FALSE: refused, nothing written.
bool DATASETPRESENCEENTER(const OBJECT* owner);

// The same for a data folder already chosen (no dialog): used by OPENDATASET and by
// tools and tests. `exclusive` asks for the index rebuild under exclusive use.
bool OPENDATASETFOLDER(WINDOW* shell, const std::string& dataFolder, bool exclusive);

// Switches the open data set to another data folder of the company (an earlier
// year, the year-end closing): the hold on the old folder goes, the new one is held
// shared (refused: back to the old folder, FALSE), the folders, the file list and
// the checks follow the new folder.
bool SELECTFOLDERDATA(OBJECT* owner, const std::string& path);

// The sample data set: "GLSample" beside the program, else in the user's data
// folder; made with the demo data when it does not exist yet. Empty (after a
// message) when it cannot be made. `made`: set when it was made just now.
std::string SAMPLEDATAFOLDER(const OBJECT* owner, bool* made = nullptr);
