// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "cli/ExitCode.h"
#include "testkit/SimBridges.h"
#include "tests/cli/SimCli.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

constexpr char kNoInteger[] = "Please enter an integer.";
constexpr char kOutOfRange[] = "Please enter an integer between 2 and 35.";

// One text, two front ends: the Advanced Options dialog's wait-time field and `set wait-time=`
// must accept the same texts and refuse the others with the same words.
const struct {
    const char* text;
    const char* refusal;  // nullptr: accepted
    int value;
} kCases[] = {
    {"7", nullptr, 7},
    {" \t35\t ", nullptr, 35},
    {"+2", nullptr, 2},
    {"99999999999", kOutOfRange, 0},  // beyond 32 bits: held at the limit, so the range is named
    {"-99999999999", kOutOfRange, 0},
    {"2147483648", kOutOfRange, 0},
    {"36", kOutOfRange, 0},
    {"\n7", kNoInteger, 0},  // only spaces and tabs are blanks
    {"7\r", kNoInteger, 0},
    {"1e1", kNoInteger, 0},
    {"0x10", kNoInteger, 0},
    {"", kNoInteger, 0},
};

TEST(IntegerRule, TheDialogAndTheCliAgree) {
    testing::ScriptedPrompt prompt;
    testing::ScriptedModalRunner modal;
    ScopedServices services{&prompt, nullptr, &modal};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");

        prompt.Clear();
        CAdvancedEditor dlg;
        dlg.SetValues({.WaitTime = 5});
        modal.Then([&](Dialog& d) {
            d.SetReadOnly(1032, false);  // in the dialog only the arrows write it
            ASSERT_TRUE(d.Type(1032, c.text));
            d.Click(Dialog::IdOk);
        });
        const int result = dlg.DoModal();

        test::SimCli cli({test::MakeBridge("a", {test::Disk(0)}, 1)});
        const std::string setting = std::string("wait-time=") + c.text;
        const auto r = cli({"set", "0", setting.c_str()});

        if (c.refusal) {
            EXPECT_NE(result, Dialog::IdOk);
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(r.code, cli::kExitRefused);
            // The same words; the CLI names itself before them.
            EXPECT_EQ(r.err, "quillon-cli: " + std::string(c.refusal) + "\n");
            EXPECT_EQ(cli.Block().GetStartWaitTime(), 5);
        } else {
            EXPECT_EQ(result, Dialog::IdOk);
            EXPECT_EQ(dlg.Values().WaitTime, c.value);
            EXPECT_EQ(r.code, cli::kExitOk) << r.err;
            EXPECT_EQ(cli.Block().GetStartWaitTime(), c.value);
        }
    }
}

}  // namespace
}  // namespace quillon::ui
