// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/ExitCode.h"
#include "cli/ExportText.h"
#include "sim/BuiltinScenario.h"
#include "tests/cli/SimCli.h"

namespace quillon::cli {
namespace {

using nlohmann::json;

// Each member as the line a shell's `eval` takes as the same assignment.
TEST(ExportText, OneAssignmentAMember) {
    // The expected lines are in key order, not in the order written here, because a nlohmann::json
    // object sorts its keys: ieee1394Id comes before uniqueId, and checksum before configuration.
    // A run of capitals stays one word, so masterPIO gives MASTER_PIO. Array items are joined by a
    // semicolon, which is itself escaped so that the shell does not end the command there. In the
    // control character case a line break first becomes \x0A, and then its backslash is doubled
    // for the shell.
    const struct {
        const char* what;
        json object;
        std::string lines;
    } cases[] = {
        {"own keys in upper case, words apart",
         {{"uniqueId", "000AB0"}, {"ieee1394Id", nullptr}},
         "QUILLON_IEEE1394_ID=\nQUILLON_UNIQUE_ID=000AB0\n"},
        {"bridge and decoded open, configuration keeps the file's names, checksum prefixes",
         {{"bridge", {{"index", 1}}},
          {"configuration", {{"VendorID", "000AB0"}}},
          {"decoded", {{"masterPIO", 4}, {"deviceOrderSlots", {"Channel 0, Master", "n/a"}}}},
          {"checksum", {{"matches", true}}}},
         "QUILLON_INDEX=1\nQUILLON_CHECKSUM_MATCHES=true\nQUILLON_VendorID=000AB0\n"
         "QUILLON_DEVICE_ORDER_SLOTS=Channel\\ 0,\\ Master\\;n/a\nQUILLON_MASTER_PIO=4\n"},
        {"what a shell reads specially",
         {{"text", "a b'c\"d$e`f\\g;h&i|j*k"}},
         "QUILLON_TEXT=a\\ b\\'c\\\"d\\$e\\`f\\\\g\\;h\\&i\\|j\\*k\n"},
        {"control characters as the plain output shows them",
         {{"text", "x\ny\x1B"}},
         "QUILLON_TEXT=x\\\\x0Ay\\\\x1B\n"},
        {"the envelope is left out",
         {{"formatVersion", 1}, {"messages", json::array()}, {"error", {{"exitStatus", 3}}}, {"n", 2}},
         "QUILLON_N=2\n"},
        {"an array of objects is a paragraph each",
         {{"bridges", {{{"index", 0}}, {{"index", 1}}}}},
         "QUILLON_INDEX=0\n\nQUILLON_INDEX=1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportText(c.object), c.lines) << c.what;
}

// list and show print their --json object's members as lines; a failure prints none.
TEST(ExportText, ListAndShowExportWhatJsonHolds) {
    test::SimCli cli(sim::BuiltinBridges());
    const auto list = cli({"list", "--export"});
    ASSERT_EQ(list.code, kExitOk) << list.err;
    const auto bridges = json::parse(cli({"list", "--json"}).out)["bridges"];
    // The cases above pin ExportText itself, so using it for the expected text here checks just
    // that list feeds it the same bridges as --json.
    EXPECT_EQ(list.out, ExportText({{"bridges", bridges}}));
    const auto show = cli({"show", "2", "--export"});
    ASSERT_EQ(show.code, kExitOk) << show.err;
    EXPECT_NE(show.out.find("QUILLON_UNIQUE_ID=" + bridges[2]["uniqueId"].get<std::string>() + "\n"),
              std::string::npos)
        << show.out;
    // The leading line break makes this the start of a line, and the key keeps the configuration
    // file's spelling.
    EXPECT_NE(show.out.find("\nQUILLON_StartWaitTime="), std::string::npos) << show.out;

    const auto missing = cli({"show", "7", "--export"});
    EXPECT_EQ(missing.code, kExitNoDevice);
    // A script may hand stdout to eval, so a failure must leave nothing there.
    EXPECT_EQ(missing.out, "");
    test::SimCli none({});
    const auto empty = none({"list", "--export"});
    EXPECT_EQ(empty.code, kExitNoDevice);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "quillon-cli: No device found.\n");
    // One output cannot be in both forms, so asking for both is a usage error.
    EXPECT_EQ(cli({"list", "--export", "--json"}).code, kExitUsage);
}

}  // namespace
}  // namespace quillon::cli
