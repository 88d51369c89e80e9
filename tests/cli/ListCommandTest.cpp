// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/CliApp.h"
#include "cli/ExitCode.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"

namespace quillon::cli {
namespace {

// Runs the whole command line in process against simulated bridges and checks the exit code and
// both output texts, for `list` and for lines the parser refuses. Most tests go through RunWith,
// which puts the given bridges behind a SimulatedTransport and returns what the command printed.
// Two call RunCli directly: one needs a transport that reports no sg nodes, the other leaves the
// choice of transport to `--simulate`.
struct CliRun {
    int code;
    std::string out, err;
};

// The program's name goes in front because RunCli takes a full argv. The factory refers to the
// bridges parameter, which is still alive because the factory is used inside the RunCli call.
CliRun RunWith(std::vector<sim::SimulatedBridge> bridges, std::vector<const char*> args) {
    args.insert(args.begin(), "quillon-cli");
    std::istringstream in;
    std::ostringstream out, err;
    const int code = RunCli(static_cast<int>(args.size()), args.data(), in, out, err, [&](CliContext& ctx) {
        ctx.transportFactory = [&] { return std::make_unique<sim::SimulatedTransport>(bridges); };
    });
    return {code, out.str(), err.str()};
}

TEST(ListCommand, NoBridgeSaysSoAndExitsNoDevice) {
    const CliRun r = RunWith({}, {"list"});
    EXPECT_EQ(r.code, kExitNoDevice);
    EXPECT_EQ(r.err, "quillon-cli: No device found.\n");
    EXPECT_EQ(r.out, "");
}

TEST(ListCommand, JsonHasStableKeysInScanOrder) {
    // The bridges are given in the order b, a, but the rows follow the paths: a comes first by
    // Disk(4). Its second path, CdRom(0), adds no row, so three paths give two rows.
    const CliRun r = RunWith({test::MakeBridge("b", {test::CdRom(1)}, 2, 0x03, 0x05),
                              test::MakeBridge("a", {test::Disk(4), test::CdRom(0)}, 1)},
                             {"list", "--json"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const auto rows = nlohmann::json::parse(r.out).at("bridges");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["path"], test::Disk(4));
    EXPECT_EQ(rows[0]["index"], 0);
    EXPECT_EQ(rows[0]["chip"], "MERA-6220");
    EXPECT_EQ(rows[0]["firmwareVersion"], "1.05");
    EXPECT_EQ(rows[0]["uniqueId"], "000AB00000000001");
    EXPECT_EQ(rows[0]["description"], "Tevano  Bridge a        1.05");
    EXPECT_EQ(rows[1]["deviceType"], 5);
    EXPECT_EQ(rows[1]["deviceTypeName"], "CD/DVD");
    EXPECT_EQ(rows[1]["chip"], "MERA-5120");
}

// Found by fuzzing: identification characters that are not UTF-8 made the JSON writer throw.
TEST(ListCommand, JsonCarriesIdentificationBytesThatAreNotUtf8) {
    auto b = test::MakeBridge("a", {test::Disk(0)}, 1);
    // F6h cannot stand in UTF-8 text. The literal is split because the 'a' of "ano" is a hex digit
    // and would be read as part of the escape.
    b.vendor = std::string("Te\xF6") + "ano";
    const CliRun r = RunWith({b}, {"list", "--json"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const auto rows = nlohmann::json::parse(r.out).at("bridges");
    ASSERT_EQ(rows.size(), 1u);
    // EF BF BD is U+FFFD, the replacement character: one bad byte becomes one such character and
    // the text around it stays.
    EXPECT_EQ(rows[0]["description"], std::string("Te\xEF\xBF\xBD") + "ano  Bridge a        1.05");
}

TEST(ListCommand, RefusedPathsAreCountedOnce) {
    auto b = test::MakeBridge("a", {test::Disk(0), test::CdRom(0)}, 1);
    // Only one of the bridge's two paths is refused, so the bridge is still found through the
    // other and the command succeeds with a note.
    b.pathFaults[test::Disk(0)].openDenied = true;
    const CliRun r = RunWith({b}, {"list"});
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_NE(r.err.find("1 device path was refused for lack of permission"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(test::CdRom(0)), std::string::npos);
}

// A Linux system without the sg driver: the scan goes through /dev/sdX, where only root may write.
class NoGenericNodes final : public ScsiTransport {
  public:
    explicit NoGenericNodes(std::vector<sim::SimulatedBridge> bridges) : inner_(std::move(bridges)) {}
    ScsiHandle Open(const std::string& path, OpenFailure* why) override { return inner_.Open(path, why); }
    int Execute(ScsiHandle handle, ScsiRequest& request) override { return inner_.Execute(handle, request); }
    void Close(ScsiHandle handle) override { inner_.Close(handle); }
    std::vector<std::string> ScanPaths() const override { return inner_.ScanPaths(); }
    // The one answer that differs from the simulation; the other calls go through unchanged, so
    // bridges are still found.
    bool PassThroughNodesExist() const override { return false; }

  private:
    sim::SimulatedTransport inner_;
};

TEST(ListCommand, SaysWhenTheSgDriverIsMissing) {
    // The note is due whether or not a bridge was found, so both cases run.
    for (const bool bridge : {true, false}) {
        std::vector<sim::SimulatedBridge> bridges;
        if (bridge) bridges.push_back(test::MakeBridge("a", {test::Disk(1)}, 1));
        const char* args[] = {"quillon-cli", "list"};
        std::istringstream in;
        std::ostringstream out, err;
        RunCli(2, args, in, out, err, [&](CliContext& ctx) {
            ctx.transportFactory = [&] { return std::make_unique<NoGenericNodes>(bridges); };
        });
        EXPECT_NE(err.str().find("note: no SCSI generic nodes (/dev/sg*) exist: the sg driver is not loaded"),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find("sudo modprobe sg"), std::string::npos) << err.str();
    }
}

TEST(ListCommand, VerboseTracesEveryCommand) {
    const CliRun r = RunWith({test::MakeBridge("a", {test::Disk(0)}, 1)}, {"-v", "list"});
    EXPECT_NE(r.err.find("12 00 00 00 24 00 in 36 bytes -> done, GOOD"), std::string::npos) << r.err;
    // Bytes 6 to 8 of this READ BUFFER are the length: 00 02 00 is 512.
    EXPECT_NE(r.err.find("3C 01 00 00 FF 00 00 02 00 00 in 512 bytes -> done"), std::string::npos) << r.err;
}

TEST(CliUsage, BadCommandLinesExitWithUsage) {
    // The first element spells out its type because the bare braces after it give the loop nothing
    // to deduce one from.
    for (std::vector<const char*> args : {std::vector<const char*>{}, {"frobnicate"}, {"list", "--nope"}}) {
        EXPECT_EQ(RunWith({}, args).code, kExitUsage);
    }
    const CliRun help = RunWith({}, {"--help"});
    EXPECT_EQ(help.code, kExitOk);
    EXPECT_NE(help.out.find("list"), std::string::npos);
}

TEST(CliUsage, SimulateAloneDoesNotSwallowTheCommand) {
    std::istringstream in;
    std::ostringstream out, err;
    const char* args[] = {"quillon-cli", "--simulate", "list"};
    // Were "list" taken as the folder of `--simulate`, no command would be left and the exit code
    // would be kExitUsage.
    EXPECT_EQ(RunCli(3, args, in, out, err), kExitOk) << err.str();
    EXPECT_NE(out.str().find("MERA-6220"), std::string::npos);
}

}  // namespace
}  // namespace quillon::cli
