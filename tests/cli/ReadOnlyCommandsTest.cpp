// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/ExitCode.h"
#include "tests/cli/ShellRun.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/TempFolder.h"

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;

using CliResult = test::ShellRunResult;
// Runs a list of words as one command; the scenario folder is what carries state from one run to
// the next.
const auto RunWords = test::RunAsShell;

// A command that only reads leaves a scenario folder as it found it: no lock file appears.
// A command that writes still locks it, so two writers take turns.
TEST(ReadOnlyCommands, OnlyWritersLeaveALockFileInTheScenarioFolder) {
    test::TempFolder folder;
    const fs::path dir = folder.Path() / "scenario";
    const std::string simulate = "--simulate=" + dir.string();
    // Run before the table so that the cases meet a filled folder, and creating it is not mistaken
    // for a write by one of them.
    ASSERT_EQ(RunWords({simulate, "list"}).code, kExitOk);  // fills the new folder
    // Input for the "config load" case below. It lies beside the scenario folder, not in it, as
    // does the firmware image.
    const std::string saved = (folder.Path() / "saved.txt").string();
    ASSERT_EQ(RunWords({simulate, "config", "save", "0", saved}).code, kExitOk);
    const std::string image = (folder.Path() / "new.upd").string();
    {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a command reads it.
        const auto bytes = test::MakeImage(4096);
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 4096);
    }

    // "set 0 wait-time=9" appears with and without --dry-run, so the lock is shown to follow the
    // writing and not the command's name.
    const struct {
        std::vector<std::string> words;
        bool writes;
    } cases[] = {
        {{"list"}, false},
        {{"list", "--json"}, false},
        {{"show", "0", "--json"}, false},
        {{"history", "0"}, false},
        {{"config", "save", "0", saved}, false},
        {{"config", "load", "0", saved, "--dry-run"}, false},
        {{"restore", "0", "--dry-run"}, false},
        {{"firmware", "--check", image, "0"}, false},
        {{"set", "0", "wait-time=9", "--dry-run"}, false},
        {{"raid", "0", "--type", "span", "--drives", "2", "--order", "c0-master,c1-master", "--dry-run"},
         false},
        {{"set", "0", "wait-time=9"}, true},
    };
    for (const auto& c : cases) {
        // Clears a lock left by the setup or the case before; removing a file that is not there is
        // no error.
        fs::remove(dir / ".lock");
        std::vector<std::string> words{simulate};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const CliResult r = RunWords(words);
        // Other exit codes pass, as the subject is the lock file and not the command's result.
        EXPECT_NE(r.code, kExitIoError) << c.words[0] << ": " << r.err;
        EXPECT_EQ(fs::exists(dir / ".lock"), c.writes) << c.words[0] << " " << c.words.back();
    }
}

}  // namespace
}  // namespace quillon::cli
