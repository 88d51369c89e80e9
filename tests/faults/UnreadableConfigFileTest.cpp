// SPDX-License-Identifier: MIT
// A configuration file that exists but cannot be read, against quillon-cli's load.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"
#include "tests/faults/ChildProcess.h"
#include "tests/faults/FaultFixture.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using sim::SimulatedBridge;
using namespace test;

// A file that exists but cannot be read must not load as every default and overwrite the bridge,
// which is what reading it as a missing file would do.
TEST(UnreadableConfigFile, CliLoadRefusesItAndLeavesTheBridgeAlone) {
    test::TempFolder files;
    const fs::path file = files.Path() / "secret.txt";
    std::ofstream(file) << kConfigFile;
    fs::permissions(file, fs::perms::none);
    fs::permissions(files.Path(), fs::perms::all);
    const SimulatedBridge bridge = test::MakeBridge("b", {kFaultyPath}, 1);

    const ChildReport r = Decode(InChild([&]() -> std::string {
        ChildReport c;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            c.skipped = "cannot become nobody";
            return Encode(c);
        }
        test::FakeClock clock;
        std::vector<SimulatedBridge> held{bridge};
        const char* args[] = {"quillon-cli", "config", "load", kFaultyPath.c_str(), file.c_str()};
        std::istringstream in;
        std::ostringstream out, err;
        c.code = cli::RunCli(5, args, in, out, err, [&](cli::CliContext& ctx) {
            ctx.transportFactory = [&]() -> std::unique_ptr<ScsiTransport> {
                auto t = std::make_unique<sim::SimulatedTransport>(held, clock);
                t->SetChangeListener([&](const SimulatedBridge& b) { held[0] = b; });
                return t;
            };
        });
        c.told = err.str();
        c.after = held[0].configuration == bridge.configuration ? "unchanged" : "changed";
        return Encode(c);
    }));
    if (!r.skipped.empty()) GTEST_SKIP() << r.skipped;
    EXPECT_EQ(r.code, 5) << r.told;
    EXPECT_NE(r.told.find("cannot be read"), std::string::npos) << r.told;
    EXPECT_EQ(r.after, "unchanged");
}

}  // namespace
}  // namespace quillon
