/*
 * Holds the one set of installable chart actions and runs one of them, or shows a message when it
 * is empty.
 */
#include "ledger/accounts/chart_actions.h"

#include "shell/shellcommands.h"
#include "ledger/accounts/winperkiraan.h"
#include "util/globals.h"
#include "util/msgbox.h"

CHARTACTIONS& chart_actions() {
    // Built on the first call, so installers need no set order.
    static CHARTACTIONS actions;
    return actions;
}

bool chart_action_run(const std::function<bool(WINPERKIRAAN&)>& action, WINPERKIRAAN& chart,
                      const std::string& caption, const std::string& name) {
    if (action) return action(chart);
    BOXINFO(&chart, kv::english() ? "Information" : "Informasi", shell_command_missing_text(caption, name));
    return false;
}
