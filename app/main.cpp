#include <cstring>
#include <iostream>

#include "app/appstart.h"
#include "shell/shellcommands.h"
#include "program.h"
#include "util/errorlog.h"
#include "util/presence.h"

int main(int argc, char** argv) {
    // "--list-missing-commands": the menu commands that have no window yet, one a line.
    if (argc > 1 && std::strcmp(argv[1], "--list-missing-commands") == 0) {
        PROGRAMREGISTERCOMMANDS();
        for (const std::string& name : SHELLCOMMANDSMISSING()) std::cout << name << '\n';
        return 0;
    }
    // Exceptions that escape an event handler go to the error handler; the
    // program's orderly end leaves the event loops.
    ErrorGuardApplication app(argc, argv);
    install_crash_handlers();
    // This workstation's sign of life in the data set it opens (util/presence.h).
    presence::set_beat_thread(true);
    PROGRAMINSTALL();
    // The start values and checks, the main menu and the shell, then the event loop.
    return run_guarded([&] { return START(); });
}
