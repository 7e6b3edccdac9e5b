#pragma once

// Shell tests: the window tests' fixture plus a clean command table and shell hooks,
// and a shell that is built, shown and closed by the test.

#include <memory>

#include "app/globalkeys.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "db/settings/period.h"
#include "gui/window/gui_fixture.h"
#include "util/system.h"

class ShellTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        shell_hooks() = SHELLHOOKS{};
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        shell_commands_register();
        USERRIGHTSSET("");
        LOGINOPENSET(false);
        LOGINWINDOWSET(nullptr);
    }
    void TearDown() override {
        if (shell) {
            shell->LQUERYEXIT = false;
            if (shell->qwidget()) shell->qwidget()->close();
            shell.reset();
        }
        shell_hooks() = SHELLHOOKS{};
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        USERRIGHTSSET("");
        LOGINOPENSET(false);
        appkeys::set_extra_key_handler(nullptr);
        GuiTest::TearDown();
    }

    // A shell built and shown (start-up sequence and first login run through the hooks).
    STARTSHELLWINDOW& open_shell() {
        shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
        shell->SHOW();
        settle();
        return *shell;
    }

    // All rights granted (31 positions).
    static std::string all_rights() { return std::string(31, '1'); }

    std::unique_ptr<STARTSHELLWINDOW> shell;
};
