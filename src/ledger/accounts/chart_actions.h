#pragma once

// What the chart window's menu and report buttons run: the export and the import of
// the chart archive and the chart list report. The parts of the program that build
// them install themselves here; until then each says plainly, in the current
// language, that it is not available yet.

#include <functional>
#include <string>

class WINPERKIRAAN;

struct CHARTACTIONS {
    // Each answers TRUE when the chart changed, so the window rebuilds its list.
    std::function<bool(WINPERKIRAAN& chart)> exportArchive;
    std::function<bool(WINPERKIRAAN& chart)> importArchive;
    std::function<bool(WINPERKIRAAN& chart)> listReport;
};

// The installed actions (all empty at start).
CHARTACTIONS& chart_actions();

// Runs an action, or without one shows that the function ("caption", the method's
// name) is not available yet. Answers the action's answer, FALSE without one.
bool chart_action_run(const std::function<bool(WINPERKIRAAN&)>& action, WINPERKIRAAN& chart,
                      const std::string& caption, const std::string& name);
