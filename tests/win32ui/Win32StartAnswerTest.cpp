// SPDX-License-Identifier: MIT
// quillon.exe started without a console (from the Start menu, Explorer): its answer to --help, to
// --version or to a bad option is shown in a message box, and it lists only the options it takes.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "testkit/FakeWork.h"
#include "tests/support/UsageOptions.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CommandLine.h"
#include "ui/app/win32/ConsolelessOutput.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

TEST(Win32StartAnswer, WithoutAConsoleTheAnswerIsAMessageBox) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        MessageIcon icon;
        std::string textStart;
    } const cases[] = {
        {{"--help"}, 0, MessageIcon::Information, "Usage: quillon [--simulate[=DIR]] [--firewire-only]\n"},
        {{"--version"}, 0, MessageIcon::Information, "quillon "},
        {{"--frobnicate"}, 2, MessageIcon::Error, "quillon: unknown option --frobnicate\n\nUsage: quillon "},
        // Its pictures are screen shots: the option is not this program's.
        {{"--render-windows", "out"}, 2, MessageIcon::Error, "quillon: unknown option --render-windows\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Remembers the stream buffer in use before the run, so the comparison after the block can
        // tell whether the redirection was undone.
        std::streambuf* const console = std::cout.rdbuf();
        testing::ScriptedPrompt prompt;
        test::FakeWork work;
        CQuillonApp app;
        app.SetWorkSeams(work, work);
        {
            // Made before InitInstance so that it catches the answer written there. The inner
            // block ends its life before the stream is compared, as the buffer must be back once
            // it is destroyed.
            const ConsolelessOutput kept;
            EXPECT_FALSE(app.InitInstance(c.arguments));
            // The exit code goes along with the kept text: 0 has to give the information icon and
            // 2 the error icon.
            kept.Show(prompt, app.ExitCode());
        }
        EXPECT_EQ(std::cout.rdbuf(), console) << "the console's stream was not given back";
        EXPECT_EQ(app.ExitCode(), c.exitCode);
        // Fatal on failure, because the checks below index the first message.
        ASSERT_EQ(prompt.Said().size(), 1u);
        EXPECT_EQ(prompt.Said()[0].icon, c.icon);
        // Searching backwards from position 0 can match only at the start, so 0 means the text
        // begins with textStart; otherwise the result is npos.
        EXPECT_EQ(prompt.Said()[0].text.rfind(c.textStart, 0), 0u) << prompt.Said()[0].text;
        EXPECT_NE(prompt.Said()[0].text.back(), '\n');
    }
}

TEST(Win32StartAnswer, NothingWrittenShowsNoBox) {
    testing::ScriptedPrompt prompt;
    {
        // Nothing is written while this object lives, so even the failing exit code 1 must not
        // bring up an empty box.
        const ConsolelessOutput kept;
        kept.Show(prompt, 1);
    }
    EXPECT_TRUE(prompt.Said().empty());
}

TEST(Win32StartAnswer, TheUsageListsEveryOptionTakenAndNoOther) {
    const std::set<std::string> listed = test::OptionsListedIn(UsageText());
    EXPECT_EQ(listed, (std::set<std::string>{"--simulate", "--firewire-only", "--quit-after-first-paint",
                                             "--version", "-h", "--help"}));
    for (const std::string& option : listed) {
        // The folder form of --simulate is tried here, the other options bare; an empty error
        // means the parser took the argument.
        const std::string argument = option == "--simulate" ? "--simulate=folder" : option;
        EXPECT_EQ(ParseCommandLine({argument}).error, "") << option;
    }
}

}  // namespace
}  // namespace quillon::ui
