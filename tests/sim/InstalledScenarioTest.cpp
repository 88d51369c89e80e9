// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "sim/ScenarioStore.h"
#include "tests/support/TempFolder.h"

namespace quillon::sim {
namespace {

namespace fs = std::filesystem;

TEST(InstalledScenario, OnlyFoldersUnderUsrCount) {
    const struct {
        const char* dir;
        bool installed;
    } cases[] = {
        {"/usr/share/quillon/scenarios/two-paths", true},
        {"/usr", true},
        {"/usr/", true},
        {"/usrlocal/scenarios", false},
        {"/tmp/usr/share/quillon", false},
        {"/usr/../tmp/scenario", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsInstalledScenario(c.dir), c.installed) << c.dir;
}

// A command that would write to an installed folder is refused before anything is created or
// locked there, with the line that copies the folder; root is no exception.
TEST(InstalledScenario, AWriterIsToldToCopyTheFolder) {
    const fs::path dir = "/usr/share/quillon-test-no-such-scenario/two-paths";
    for (ScenarioLock hold :
         {ScenarioLock::ForLifetime, ScenarioLock::WhileWriting, ScenarioLock::ReadOnly}) {
        try {
            OpenScenario(dir, SystemClock::Instance(), hold);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      dir.string() +
                          ": an installed scenario is read-only; copy the folder and simulate on "
                          "the copy: cp -r " +
                          dir.string() + " ~/two-paths");
        }
        EXPECT_FALSE(fs::exists(dir.parent_path()));
    }
}

// Read-only: the bridges are there, no lock file is made, and a change fails instead of being
// written.
TEST(InstalledScenario, AReaderTakesNoLockAndWritesNothing) {
    test::TempFolder folder;
    const fs::path dir = folder.Path() / "scenario";
    OpenScenario(dir);  // fills it with the built-in bridges
    fs::remove(dir / ".lock");
    auto transport = OpenScenario(dir, SystemClock::Instance(), ScenarioLock::ReadOnly);
    EXPECT_FALSE(transport->Bridges().empty());
    EXPECT_FALSE(fs::exists(dir / ".lock"));
    const std::string name = transport->Bridges().front().name;
    EXPECT_THROW(transport->Modify(name, [](SimulatedBridge& b) { b.configuration[0] ^= 1; }),
                 std::runtime_error);
    EXPECT_FALSE(fs::exists(dir / ".lock"));
}

}  // namespace
}  // namespace quillon::sim
