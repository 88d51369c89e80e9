// SPDX-License-Identifier: MIT
// quillon-cli's conventions on Windows: options start with "-" only, so a path that starts with
// "/" is a path; device paths match whatever their case or separators; Ctrl-C, Ctrl-Break and the
// console's close are held during a transfer like the POSIX signals.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "cli/CliApp.h"
#include "cli/ExitCode.h"
#include "cli/HeldSignals.h"
#include "cli/windows/ConsoleControlHold.h"
#include "common/PathText.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"

namespace quillon::cli {
namespace {

struct CliRun {
    int code;
    std::string out, err;
};

CliRun RunWords(std::vector<std::string> words) {
    std::vector<sim::SimulatedBridge> bridges = {test::MakeBridge("a", {test::Disk(1), test::CdRom(0)}, 1)};
    words.insert(words.begin(), "quillon-cli");
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    const int code = RunCli(static_cast<int>(args.size()), args.data(), in, out, err, [&](CliContext& ctx) {
        ctx.transportFactory = [&] { return std::make_unique<sim::SimulatedTransport>(bridges); };
    });
    return {code, out.str(), err.str()};
}

TEST(CliConventions, DevicePathsMatchInAnyCaseAndWithEitherSeparator) {
    for (const char* path :
         {"\\\\.\\PhysicalDrive1", "\\\\.\\physicaldrive1", "//./PHYSICALDRIVE1", "//./PhysicalDrive1"}) {
        const CliRun r = RunWords({"show", path});
        EXPECT_EQ(r.code, kExitOk) << path << ": " << r.err;
        EXPECT_NE(r.out.find("Tevano"), std::string::npos) << path;
    }
    const CliRun other = RunWords({"show", "\\\\.\\physicaldrive2"});
    EXPECT_EQ(other.code, kExitNoDevice) << other.err;
}

TEST(CliConventions, ASlashBeginsAPathNotAnOption) {
    // "/v" is no -v: list takes no such word.
    const CliRun list = RunWords({"list", "/v"});
    EXPECT_EQ(list.code, kExitUsage);
    EXPECT_EQ(list.err.find("Scan"), std::string::npos) << list.err;

    // "/Users/x.ini" is a file on the current drive. The folder is made on the current drive (under
    // Wine that is the drive of the Unix root, where Wine's reading of "/..." as a Unix path agrees).
    namespace fs = std::filesystem;
    const fs::path folder = fs::current_path() / ("quillon-slash-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    std::string rooted = PathText(folder / L"saved.ini").substr(2);  // without the drive
    for (char& c : rooted)
        if (c == '\\') c = '/';
    const CliRun save = RunWords({"config", "save", "0", rooted});
    EXPECT_EQ(save.code, kExitOk) << rooted << ": " << save.err;
    EXPECT_TRUE(fs::exists(folder / L"saved.ini")) << rooted;
    std::error_code ec;
    fs::remove_all(folder, ec);
}

TEST(CliConventions, ConsoleEventsAreHeldDuringATransfer) {
    struct Case {
        DWORD event;
        int signal;
        const char* name;
    };
    for (const Case& c :
         {Case{CTRL_C_EVENT, SIGINT, "SIGINT"}, Case{CTRL_BREAK_EVENT, SIGINT, "SIGINT"},
          Case{CTRL_CLOSE_EVENT, SIGTERM, "SIGTERM"}, Case{CTRL_LOGOFF_EVENT, SIGTERM, "SIGTERM"}}) {
        HeldSignals held(std::chrono::seconds(600));
        EXPECT_EQ(held.Caught(), 0);
        EXPECT_TRUE(ConsoleControlHold::Hold(c.event)) << c.event;
        EXPECT_EQ(held.Caught(), c.signal) << c.event;
        std::ostringstream err;
        EXPECT_EQ(held.Report(err), 128 + c.signal) << c.event;
        EXPECT_NE(err.str().find(c.name), std::string::npos) << err.str();
    }
    // Outside a transfer nothing is held: the system's own handling ends the program.
    EXPECT_FALSE(ConsoleControlHold::Hold(CTRL_C_EVENT));
}

}  // namespace
}  // namespace quillon::cli
