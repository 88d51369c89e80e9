// SPDX-License-Identifier: MIT
// quillon_bench: the figures of docs/performance.md, each as a ratio to a floor measured in the
// same run. Run through scripts/bench.sh.
//
//   quillon_bench --cli PATH --floor PATH [--cxx-floor PATH [--cli-before PATH]] [--runs N]
//   quillon_bench --gui PATH --gui-floor PATH [--rounds N]    (the desktop program's start-up)
//
// --cli-before names another build of quillon-cli (an earlier commit's) to time in the same
// rounds, so that a change of the start-up is measured side by side with what it changed.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ProcessTimer.h"
#include "bench/ScaledClock.h"
#include "bench/Stopwatch.h"
#include "common/AtomicFile.h"
#include "common/UserPrompt.h"
#include "config/ConfigFile.h"
#include "config/ProfileFile.h"
#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#ifdef QUILLON_BENCH_LINUX
#include "device/linux/LinuxScsiTransport.h"
#include "testkit/linux/FakeSysfs.h"
#endif

namespace {

using namespace quillon;
using namespace quillon::bench;
namespace fs = std::filesystem;

struct Options {
    std::string cli, floor, cxxFloor, cliBefore;
    std::string gui, guiFloor;  // the desktop program and a bare Qt window of the same build
    int runs = 20;
    int rounds = 0;  // the desktop program's start-up only, side by side with its floor, in rounds
};

void Header(const std::string& title) {
    std::printf("\n== %s\n", title.c_str());
}

// Divides the time by the floor, so a row given its own time as floor shows 1.00x; a floor of 0
// prints 0.00x instead of dividing by it. A negative rssKb leaves the memory column out, and 1536
// KB prints as 1.5 MB.
void Row(const std::string& what, double ms, double floorMs, long rssKb = -1) {
    std::printf("  %-52s %9.2f ms %8.2fx", what.c_str(), ms, floorMs > 0 ? ms / floorMs : 0.0);
    if (rssKb >= 0) std::printf("   peak RSS %6.1f MB", static_cast<double>(rssKb) / 1024.0);
    std::printf("\n");
}

// Shows nothing and agrees to every question, so that a save inside a timed loop does not wait for
// a person.
class NoPrompt final : public UserPrompt {
  public:
    void Message(const std::string&, MessageIcon) override {}
    bool Confirm(const std::string&) override { return true; }
};

#ifdef QUILLON_BENCH_LINUX
// A few nodes that exist and open, but answer no SCSI command (regular files): every probe of
// them gets as far as the pass-through call.
void AddFewNodes(test::FakeSysfs& fake) {
    fake.AddBlock("sda", "0:0:0:0");
    fake.AddGeneric("sg0", "0:0:0:0");
    fake.AddNode("sg0");
    fake.AddBlock("sdb", "1:0:0:0");
    fake.AddGeneric("sg1", "1:0:0:0");
    fake.AddNode("sg1");
    fake.AddBlock("sr0", "2:0:0:0");
    fake.AddNode("sr0");
    fake.AddTape("st0", "3:0:0:0");
    fake.AddNode("nst0");
}

// quillon-cli's start against a bare C++ program's, side by side in rounds: what `list` costs with
// nothing attached is mostly starting the program, and a bare C++ program is the least any C++
// program of this build pays for it.
void StartCost(const Options& o) {
    test::FakeSysfs empty;
    const int rounds = o.runs * 10;
    std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
        {"floor: int main() { return 0; } (no C++ library)", {o.floor}},
        {"bare C++ program: std::cout << \"\"", {o.cxxFloor}},
        {"quillon-cli --version", {o.cli, "--version"}},
        {"quillon-cli list, fake sysfs with no devices",
         {o.cli, "--sysfs-root", empty.Sysfs(), "--dev-root", empty.Dev(), "list"}},
        {"quillon-cli list, this machine's sysfs and /dev", {o.cli, "list"}},
    };
    if (!o.cliBefore.empty()) {
        programs.push_back({"before: list, fake sysfs with no devices",
                            {o.cliBefore, "--sysfs-root", empty.Sysfs(), "--dev-root", empty.Dev(), "list"}});
        programs.push_back({"before: list, this machine's sysfs and /dev", {o.cliBefore, "list"}});
    }
    std::vector<std::vector<std::string>> argvs;
    for (const auto& p : programs) argvs.push_back(p.second);
    const std::vector<ProcessTiming> t = TimeSideBySide(argvs, rounds);
    Header("start-up side by side: " + std::to_string(rounds) +
           " rounds, each program once a round; median, ratio to the bare C++ program");
    for (std::size_t i = 0; i < programs.size(); ++i)
        Row(programs[i].first, t[i].medianMs, t[1].medianMs, t[i].peakRssKb);
}

// Measures the same two device trees twice: first as whole quillon-cli processes against the floor
// program, then as repeated scans within this process, where process start-up no longer counts.
void LinuxScan(const Options& o) {
    test::FakeSysfs empty;
    test::FakeSysfs few;
    AddFewNodes(few);

    Header("scan through the Linux transport, no bridges: whole process, median of " +
           std::to_string(o.runs) + " runs");
    const ProcessTiming start = TimeProcess({o.floor}, o.runs);
    Row("floor: a program that starts and exits", start.medianMs, start.medianMs, start.peakRssKb);
    for (const auto* tree : {&empty, &few}) {
        const ProcessTiming t =
            TimeProcess({o.cli, "--sysfs-root", tree->Sysfs(), "--dev-root", tree->Dev(), "list"}, o.runs);
        Row(std::string("quillon-cli list, ") + (tree == &empty ? "no devices" : "4 nodes, none a bridge"),
            t.medianMs, start.medianMs, t.peakRssKb);
    }

    Header("the same scans inside one process (CQuillonDoc::Rescan), median of " +
           std::to_string(o.runs * 5) + " runs");
    // Baseline of the in-process rows: the first combination measured, no devices scanned
    // sequentially, sets it, and the other three are shown relative to that.
    double first = 0;
    for (const auto* tree : {&empty, &few}) {
        for (ScanMode mode : {ScanMode::Sequential, ScanMode::Concurrent}) {
            // Each combination gets a fresh transport and document, built before the timing
            // starts, so only Rescan is measured.
            LinuxScsiTransport transport({tree->Sysfs(), tree->Dev()});
            CQuillonDoc doc(transport);
            doc.SetScanMode(mode);
            const Timing t = TimeRuns(o.runs * 5, [&] { doc.Rescan(); });
            if (first == 0) first = t.medianMs;
            Row(std::string(tree == &empty ? "no devices" : "4 nodes") + ", " +
                    (mode == ScanMode::Sequential ? "sequential" : "concurrent"),
                t.medianMs, first);
        }
    }
}
#endif

// Compares concurrent with sequential scanning when half the bridges time out. The transport is
// given the scaled clock, so the time-outs are really waited for, but briefly.
void HungBridges(const Options& o) {
    constexpr int kScale = 100;
    ScaledClock clock(kScale);
    std::vector<sim::SimulatedBridge> bridges;
    for (int i = 0; i < 16; ++i) {
        // Bridges 0 to 7 take disk paths 0 to 7, and bridges 8 to 15 take CD-ROM paths 0 to 7, so
        // both kinds include hung bridges.
        const std::string path = i < 8 ? test::Disk(i) : test::CdRom(i - 8);
        auto b = test::MakeBridge("b" + std::to_string(i), {path}, static_cast<std::uint8_t>(i + 1));
        // Every other bridge never answers its INQUIRY: each costs a full 2-second time-out.
        if (i % 2 == 1) b.faults.hang = {sim::SimCommand::Inquiry};
        bridges.push_back(b);
    }
    Header("16 simulated bridges, 8 of them hung (2 s time-outs passed at 1/" + std::to_string(kScale) +
           " speed), median of " + std::to_string(o.runs / 2) + " scans");
    sim::SimulatedTransport transport(bridges, clock);
    CQuillonDoc doc(transport);
    doc.SetScanMode(ScanMode::Concurrent);
    const Timing concurrent = TimeRuns(o.runs / 2, [&] { doc.Rescan(); });
    doc.SetScanMode(ScanMode::Sequential);
    const Timing sequential = TimeRuns(o.runs / 2, [&] { doc.Rescan(); });
    // Only the eight bridges with an even i answer. Another count means the timings belong to a
    // different scan than the title says, so it is printed, but the run goes on.
    if (doc.DeviceCount() != 8) std::printf("  (unexpected: %d bridges listed)\n", doc.DeviceCount());
    Row("concurrent (the default)", concurrent.medianMs, concurrent.medianMs);
    Row("sequential", sequential.medianMs, concurrent.medianMs);
    // Undoes the clock's scaling: a measured 160 ms times 100 is 16,000 ms, printed as 16.0 s.
    // Processing time is multiplied along with the waits, so the result is only an estimate.
    std::printf("  at full speed: sequential ~%.1f s, concurrent ~%.1f s\n",
                sequential.medianMs * kScale / 1000.0, concurrent.medianMs * kScale / 1000.0);
}

void ConfigFileSaveLoad(const Options& o) {
    const fs::path dir = fs::temp_directory_path() / ("quillon-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "config.txt").string();

    ConfigBlock block;
    block.Assign(test::MakeBridge("b", {}, 1).configuration.data(), 512);
    WorkingValues values;
    LoadFromBlock(block, values);
    RefreshControls(values);
    ProfileFile store;
    NoPrompt prompt;
    if (const Status saved = WriteConfigFile(file, values, store, prompt); !saved) {
        std::printf("  (the configuration file could not be saved: %s)\n", saved.Error().c_str());
        return;
    }
    std::string content;
    {
        std::ifstream in(file, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }

    Header("configuration text file of " + std::to_string(content.size()) + " bytes, median of " +
           std::to_string(o.runs) + " runs");
    const Timing floorWrite =
        TimeRuns(o.runs, [&] { (void)WriteFileAtomically((dir / "floor.txt").string(), content); });
    bool everySaved = true;
    const Timing save = TimeRuns(o.runs, [&] {
        everySaved = static_cast<bool>(WriteConfigFile(file, values, store, prompt)) && everySaved;
    });
    if (!everySaved) std::printf("  (unexpected: a save failed)\n");
    Row("floor: the same bytes written once, atomically", floorWrite.medianMs, floorWrite.medianMs);
    Row("save: 19 entries built in memory, the file replaced once", save.medianMs, floorWrite.medianMs);

    const Timing floorRead = TimeRuns(o.runs * 10, [&] {
        std::ifstream in(file, std::ios::binary);
        std::string s(std::istreambuf_iterator<char>(in), {});
    });
    WorkingValues loaded = values;
    const Timing load = TimeRuns(o.runs * 10, [&] { ReadConfigFile(file, loaded, store); });
    Row("floor: the file read once", floorRead.medianMs, floorRead.medianMs);
    Row("load: the file read once, 19 entries parsed", load.medianMs, floorRead.medianMs);

    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The desktop program to its first painted window against a bare Qt window built alike: each
// round runs both once, in turn and in alternating order, so a change of the machine's load hits
// both alike. Time from fork to exit (each ends right after its first paint), peak memory from
// wait4.
int GuiStartUp(const Options& o) {
    struct Program {
        const char* what;
        std::vector<std::string> argv;
        std::vector<double> ms, ratios;
        long rss = 0;
    };
    std::vector<Program> programs = {
        {"floor: a bare Qt window, ended after its first paint", {o.guiFloor}, {}, {}, 0},
        {"the same window with one label (fonts, text)", {o.guiFloor, "--label"}, {}, {}, 0},
        {"quillon --simulate --quit-after-first-paint",
         {o.gui, "--simulate", "--quit-after-first-paint"},
         {},
         {},
         0},
    };
    for (Program& p : programs) RunProcess(p.argv);
    for (int round = 0; round < o.rounds; ++round) {
        std::vector<ProcessRun> runs(programs.size());
        for (std::size_t k = 0; k < programs.size(); ++k) {
            // Each round in another order, so no program always runs first.
            const std::size_t i = (k + static_cast<std::size_t>(round)) % programs.size();
            runs[i] = RunProcess(programs[i].argv);
            if (runs[i].exitStatus != 0) {
                std::fprintf(stderr, "quillon_bench: %s exited %d\n", programs[i].argv[0].c_str(),
                             runs[i].exitStatus);
                return 1;
            }
        }
        for (std::size_t i = 0; i < programs.size(); ++i) {
            programs[i].ms.push_back(runs[i].wallMs);
            programs[i].ratios.push_back(runs[i].wallMs / runs[0].wallMs);
            programs[i].rss = std::max(programs[i].rss, runs[i].peakRssKb);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    Header("quillon --simulate to its first painted window against a bare Qt window, " +
           std::to_string(o.rounds) + " rounds side by side");
    const double floorMs = median(programs[0].ms);
    for (const Program& p : programs) {
        Row(p.what, median(p.ms), floorMs, p.rss);
        std::printf(
            "  %-52s %9s    %5.2fx   peak RSS %5.2fx\n", "  (median of the rounds' own ratios)", "",
            median(p.ratios),
            programs[0].rss > 0 ? static_cast<double>(p.rss) / static_cast<double>(programs[0].rss) : 0.0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--cli") {
            o.cli = next();
        } else if (a == "--floor") {
            o.floor = next();
        } else if (a == "--cxx-floor") {
            o.cxxFloor = next();
        } else if (a == "--cli-before") {
            o.cliBefore = next();
        } else if (a == "--runs") {
            o.runs = std::max(2, std::atoi(next().c_str()));
        } else if (a == "--gui") {
            o.gui = next();
        } else if (a == "--gui-floor") {
            o.guiFloor = next();
        } else if (a == "--rounds") {
            o.rounds = std::max(1, std::atoi(next().c_str()));
        } else {
            std::fprintf(stderr,
                         "usage: quillon_bench --cli PATH --floor PATH [--cxx-floor PATH [--cli-before "
                         "PATH]] [--runs N]\n"
                         "       quillon_bench --gui PATH --gui-floor PATH [--rounds N]\n");
            return 2;
        }
    }
    if (!o.gui.empty() || !o.guiFloor.empty()) {
        if (o.gui.empty() || o.guiFloor.empty()) {
            std::fprintf(stderr, "quillon_bench: --gui and --gui-floor go together\n");
            return 2;
        }
        if (o.rounds == 0) o.rounds = o.runs;
        return GuiStartUp(o);
    }
#ifdef QUILLON_BENCH_LINUX
    if (!o.cli.empty() && !o.floor.empty()) {
        if (!o.cxxFloor.empty()) StartCost(o);
        LinuxScan(o);
    } else {
        std::printf("(the Linux scan needs --cli and --floor)\n");
    }
#endif
    HungBridges(o);
    ConfigFileSaveLoad(o);
    return 0;
}
