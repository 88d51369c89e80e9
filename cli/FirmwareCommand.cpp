// SPDX-License-Identifier: MIT
#include "cli/FirmwareCommand.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/BridgeWrite.h"
#include "cli/CliPrompt.h"
#include "cli/CliText.h"
#include "cli/ConfigCommand.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "cli/HeldSignals.h"
#include "cli/TerminalProgress.h"
#include "common/TextFormat.h"
#include "device/ScsiCommands.h"
#include "device/ScsiSense.h"
#include "firmware/FirmwareDownload.h"
#include "firmware/ProgressBarModel.h"
#include "sim/SimulatedTransport.h"

namespace quillon::cli {
namespace {

// The progress window when stdout is no terminal: the bar is kept, nothing is shown.
class SilentProgress final : public ProgressSink {
  public:
    void Show() override {}
    void Close() override {}
    void GetRange(int& lower, int& upper) override {
        lower = bar_.Lower();
        upper = bar_.Upper();
    }
    void SetStep(int step) override { bar_.SetStep(step); }
    int GetPos() override { return bar_.Pos(); }
    void StepIt() override { bar_.StepIt(); }

  private:
    ProgressBarModel bar_;
};

// The wall clock without the bar's closing pauses: the wait for the worker still ends as soon as
// it has finished, and a shell is kept waiting no longer than the transfer.
class NoPauseClock final : public Clock {
  public:
    Duration Now() override { return SystemClock::Instance().Now(); }
    void SleepFor(Duration) override {}
};

// The question in the terminal's words: lines that fit 80 columns, and what to do before a
// download from a shell (a mounted file system on the bridge's disk would lose its writes).
std::string CliConfirmationText(FirmwareVersion bridge, FirmwareVersion image) {
    const int order = CompareFirmwareVersions(bridge, image);
    return "Version of the current firmware = " + bridge.Text() +
           "\nVersion of the firmware to be downloaded = " + image.Text() + "\n\n" +
           (order > 0    ? "This is an older version of the firmware.\n"
            : order == 0 ? "This is the current version of the firmware.\n"
                         : "This is a newer version of the firmware.\n") +
           "Unmount the file systems on the bridge's disk before downloading.\n"
           "Do you want to continue?";
}

const char* const kCliCompleted =
    "Download Firmware Completed.\n\n"
    "Power the bridge off and disconnect it, then power it on and reconnect it,\n"
    "and run `quillon-cli list` to use it with its new firmware.";

// Why the file was refused, on the line below the message the desktop program shows too.
void ExplainRefusedFile(CliContext& ctx, const std::string& reason) {
    if (!reason.empty()) ctx.err << "quillon-cli: " << Printable(reason) << '\n';
}

// The bridge is named right before the question that lets the download go: once the image has
// passed its checks, and never for a file that is refused.
class NamingPrompt final : public UserPrompt {
  public:
    NamingPrompt(CliContext& ctx, const BridgeDevice& device, UserPrompt& inner)
        : ctx_(ctx), device_(device), inner_(inner) {}
    void Message(const std::string& text, MessageIcon icon) override { inner_.Message(text, icon); }
    bool Confirm(const std::string& text) override {
        NameBridge(ctx_, device_);
        return inner_.Confirm(text);
    }

  private:
    CliContext& ctx_;
    const BridgeDevice& device_;
    UserPrompt& inner_;
};

// The progress window is shown for exactly the transfer: SIGINT, SIGTERM, SIGHUP and SIGQUIT are
// held meanwhile, so Ctrl-C never cuts an image in half (at the question it still ends the command
// at once). What not to do meanwhile goes to stderr, which a pipe on stdout does not hide.
class HoldingProgress final : public ProgressSink {
  public:
    HoldingProgress(ProgressSink& inner, std::ostream& notes) : inner_(inner), notes_(notes) {}
    void Show() override {
        held_.emplace(std::chrono::seconds(kWriteBufferTimeoutSeconds + 2 * kReadBufferTimeoutSeconds));
        notes_ << "Sending the firmware to the bridge in one command.\n"
                  "Do not unplug the bridge or power it off until this has finished.\n"
               << std::flush;
        inner_.Show();
    }
    void Close() override {
        inner_.Close();
        if (held_) {
            held_->Release();
            stopped_ = held_->Caught();
        }
        held_.reset();
    }
    void GetRange(int& lower, int& upper) override { inner_.GetRange(lower, upper); }
    void SetStep(int step) override { inner_.SetStep(step); }
    int GetPos() override { return inner_.GetPos(); }
    void StepIt() override { inner_.StepIt(); }
    int Stopped() const { return stopped_; }
    // A signal arrived while held (from any thread: the worker asks it while it waits for the
    // bridge's lock, before anything is sent).
    bool Interrupted() const { return held_ && held_->Caught() != 0; }

  private:
    ProgressSink& inner_;
    std::ostream& notes_;
    std::optional<HeldSignals> held_;
    int stopped_ = 0;
};

// What --yes approves: a newer image always; the same version again only with --allow-reinstall
// and an older one only with --allow-older, as a shell cannot see the question's answer coming.
struct Approval {
    bool yes = false;
    bool allowOlder = false;
    bool allowReinstall = false;
};

// Lets the question through to the terminal, unless --yes would answer it for a downgrade or a
// reinstall that was not allowed: then the answer is no and the reason is said.
class VersionGate final : public UserPrompt {
  public:
    VersionGate(CliContext& ctx, const Approval& approval, UserPrompt& inner)
        : ctx_(ctx), approval_(approval), inner_(inner) {}
    void Message(const std::string& text, MessageIcon icon) override { inner_.Message(text, icon); }
    bool Confirm(const std::string& text) override {
        if (approval_.yes && order_ > 0 && !approval_.allowOlder) {
            refused_ =
                "the image is older than the bridge's firmware; --yes downloads it only with --allow-older";
        } else if (approval_.yes && order_ == 0 && !approval_.allowReinstall) {
            refused_ =
                "the image is the bridge's current firmware; --yes downloads it again only with "
                "--allow-reinstall";
        }
        if (refused_.empty()) return inner_.Confirm(text);
        ctx_.err << "quillon-cli: " << refused_ << "; nothing was sent\n";
        return false;
    }
    // How the image's version compares with the bridge's (CompareFirmwareVersions), told by the
    // question's text before it is asked.
    void SetOrder(int order) { order_ = order; }
    bool Refused() const { return !refused_.empty(); }

  private:
    CliContext& ctx_;
    const Approval& approval_;
    UserPrompt& inner_;
    int order_ = -1;
    std::string refused_;
};

// Says why a download failed, beyond "Download Firmware Failed!".
void ExplainFailure(CliContext& ctx, const DownloadReport& report) {
    const ScsiDiagnostics& d = report.Diagnostics;
    const DeviceFailure::Kind kind = report.Failure.kind;
    if (!report.WorkerStarted) {
        ctx.err << "quillon-cli: the download thread could not be started; nothing was sent\n";
    } else if (kind == DeviceFailure::Kind::NotThisBridge || kind == DeviceFailure::Kind::NotIdentified ||
               kind == DeviceFailure::Kind::ElsewhereAfter || kind == DeviceFailure::Kind::Locked) {
        ctx.err << "quillon-cli: " << DescribeDeviceFailure(report.Failure) << '\n';
    } else if (DeviceReportedError(d)) {
        ctx.err << "quillon-cli: the bridge answered " << DescribeOutcome(d) << '\n';
    } else if (!d.transportError.empty()) {
        ctx.err << "quillon-cli: " << d.transportError << '\n';
    }
}

int Download(CliContext& ctx, BridgeDevice* device, const std::string& file, const Approval& approval) {
    CliPrompt cliPrompt(ctx, approval.yes);
    VersionGate gate(ctx, approval, cliPrompt);
    NamingPrompt prompt(ctx, *device, gate);
    NoPauseClock clock;
    StdThreadStarter threads;
    TerminalProgress terminal(ctx.out, clock);
    SilentProgress silent;
    ProgressSink& progress = ctx.stdoutIsTerminal ? static_cast<ProgressSink&>(terminal) : silent;

    HoldingProgress holding(progress, ctx.err);
    DownloadServices services{prompt, holding, clock, threads};
    services.ConfirmationText = [&gate](FirmwareVersion bridge, FirmwareVersion image) {
        gate.SetOrder(CompareFirmwareVersions(bridge, image));
        return CliConfirmationText(bridge, image);
    };
    services.CompletedText = kCliCompleted;
    // The worker takes the bridge's lock; while another write holds it, stderr says so. Nothing else
    // writes to stderr until the worker has ended (the held signals' note goes to the descriptor).
    services.BridgeLockWait = BridgeLockWaitWithNote(ctx, *device);
    // Ctrl-C while waiting for the lock ends the wait: nothing has been sent yet.
    services.BridgeLockWait.stop = [&holding] { return holding.Interrupted(); };
    const DownloadReport report = DownloadFirmware(*device, file, services);
    const int stopped = holding.Stopped();
    // Why the transfer failed comes first; the stop is the last thing that happened.
    if (report.Outcome == DownloadOutcome::Failed) ExplainFailure(ctx, report);
    ReportStop(ctx.err, stopped);
    if (stopped && report.Outcome == DownloadOutcome::Completed) return 128 + stopped;
    switch (report.Outcome) {
        case DownloadOutcome::Completed:
            return kExitOk;
        case DownloadOutcome::Failed:
            return stopped ? 128 + stopped : kExitFailed;
        case DownloadOutcome::NotRecorded:
            return kExitIoError;
        case DownloadOutcome::NotLoaded:
            ExplainRefusedFile(ctx, report.LoadReason);
            return report.LoadFailure == FirmwareLoadFailure::TooLarge ? kExitRefused : kExitIoError;
        case DownloadOutcome::WrongDevice:
        case DownloadOutcome::Inconsistent:
            ExplainRefusedFile(ctx, report.LoadReason);
            return kExitRefused;
        case DownloadOutcome::TooLargeForPath:
            return kExitRefused;
        case DownloadOutcome::NotConfirmed:
            if (gate.Refused()) {
                // Said already.
            } else if (!ctx.stdinIsTerminal) {
                ctx.err
                    << "quillon-cli: nothing was sent; without a terminal to answer on, confirm with --yes\n";
            } else {
                ctx.err << "quillon-cli: not confirmed; nothing was sent\n";
            }
            return kExitRefused;
    }
    return kExitFailed;
}

// Loads and checks an image, and with a device whether its path can take it, as a download would
// before its question; nothing is asked or sent.
int CheckImage(CliContext& ctx, const std::string& file, BridgeDevice* device) {
    // Without a device the image alone is checked: nothing is scanned or opened.
    CliPrompt prompt(ctx, false);
    FirmwareLoadFailure why = FirmwareLoadFailure::None;
    std::string reason;
    const std::optional<FirmwareImage> image = LoadFirmwareFile(file, prompt, &why, &reason);
    if (!image) {
        ExplainRefusedFile(ctx, reason);
        return why == FirmwareLoadFailure::TooLarge ? kExitRefused : kExitIoError;
    }
    const FirmwareCheck check = CheckFirmwareImage(*image);
    if (check.Result != FirmwareCheckResult::Accepted) {
        prompt.Message(FirmwareCheckMessage(check.Result), MessageIcon::Error);
        ExplainRefusedFile(ctx, file + ": " + check.Reason);
        return kExitRefused;
    }
    const std::string version = check.Version.Text();
    if (device) {
        if (const PathLimit limit = CheckPathLimit(*device, check.DownloadLength); limit.exceeded) {
            ctx.err << "quillon-cli: " << Printable(file) << ": the image is " << check.DownloadLength
                    << " bytes, but " << device->Path << " passes at most " << *limit.maxBytes
                    << " bytes in one command\n";
            return kExitRefused;
        }
        const FirmwareVersion current = FirmwareVersion::FromWord(device->FirmwareVersion);
        const int order = CompareFirmwareVersions(current, check.Version);
        ctx.out << Printable(file) << ": accepted for " << Printable(device->Path) << ": firmware " << version
                << " ("
                << (order > 0    ? "older than"
                    : order == 0 ? "the same as"
                                 : "newer than")
                << " the bridge's " << current.Text() << "), " << check.DownloadLength
                << " bytes to download\n";
    } else {
        ctx.out << Printable(file) << ": accepted: firmware " << version << ", " << check.DownloadLength
                << " bytes to download\n";
    }
    ctx.out << "Checked: the tag (25h C9h at offset 64) and that the download length (offsets 81-84) is\n"
               "neither 0 nor beyond the end of the file"
            << (device ? ", and that the bridge's path passes it in one command" : "")
            << ".\nNot checked, as the file does not tell: whether the image suits this bridge's chip\n"
               "(every supported chip takes the same format) and whether its bytes are intact (it carries\n"
               "no checksum).\n";
    return kExitOk;
}

// The simulator itself, beneath the tracing that -v puts around it.
sim::SimulatedTransport* Simulator(CliContext& ctx) {
    const bool verbose = ctx.verbose;
    ctx.verbose = false;
    ScsiTransport& base = ctx.Transport();
    ctx.verbose = verbose;
    return dynamic_cast<sim::SimulatedTransport*>(&base);
}

// The bridge DEVICE names: one of its paths, its scenario name or its unique id, which also finds
// a bridge that is unplugged; else a `list` index or a node, through a scan.
const sim::SimulatedBridge* FindSimulatedBridge(CliContext& ctx,
                                                const std::vector<sim::SimulatedBridge>& bridges,
                                                const std::string& selector, std::string& error) {
    std::vector<const sim::SimulatedBridge*> found;
    for (const auto& b : bridges) {
        const bool match = std::find(b.paths.begin(), b.paths.end(), selector) != b.paths.end() ||
                           b.name == selector || UniqueIdHex(b.uniqueId) == Upper(selector);
        if (match) found.push_back(&b);
    }
    if (found.size() > 1) {
        error = "more than one simulated bridge matches \"" + selector + "\"";
        return nullptr;
    }
    if (found.size() == 1) return found[0];

    const BridgeDevice* device = SelectDevice(ctx.Document(), selector, error);
    if (!device) return nullptr;
    for (const auto& b : bridges) {
        if (std::find(b.paths.begin(), b.paths.end(), device->Path) != b.paths.end()) return &b;
    }
    error = "no simulated bridge answers at " + device->Path;
    return nullptr;
}

}  // namespace

int RunPowerCycle(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    const std::string selector = invocation.Value("DEVICE");
    if (!ctx.Simulated()) {
        ctx.err << "quillon-cli: power-cycle works on simulated bridges only; use --simulate[=DIR]\n";
        return kExitUsage;
    }
    sim::SimulatedTransport* simulator = Simulator(ctx);
    if (!simulator) {
        ctx.err << "quillon-cli: power-cycle: the bridges are not simulated\n";
        return kExitUsage;
    }
    const std::vector<sim::SimulatedBridge> before = simulator->Bridges();
    std::string error;
    const sim::SimulatedBridge* bridge = FindSimulatedBridge(ctx, before, selector, error);
    if (!bridge) {
        ctx.err << "quillon-cli: " << Printable(error) << '\n';
        return kExitNoDevice;
    }

    // Through the transport, so a scenario folder keeps the new state.
    simulator->Modify(bridge->name, [](sim::SimulatedBridge& b) { b.PowerCycle(); });
    std::string revision = bridge->revision;
    for (const auto& b : simulator->Bridges()) {
        if (b.name == bridge->name) revision = b.revision;
    }
    ctx.out << "Power-cycled " << Printable(bridge->name);
    if (!bridge->paths.empty()) ctx.out << " (" << Printable(bridge->paths.front()) << ")";
    ctx.out << ": firmware revision " << Printable(revision);
    if (revision != bridge->revision) {
        ctx.out << ", was " << Printable(bridge->revision);
    } else {
        ctx.out << ", unchanged";
    }
    ctx.out << '\n';
    return kExitOk;
}

int CheckFirmwareArguments(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    constexpr char kNameAnImage[] = "Name a firmware image, FILE.upd.";
    if (!invocation.NamesSomething("--check", kNameAnImage, "FILE") ||
        !invocation.NamesSomething("FILE", kNameAnImage))
        return kExitUsage;
    if (invocation.Given("--check")) {
        if (!invocation.Given("FILE")) return kExitOk;
        ctx.err << "quillon-cli: firmware --check takes FILE and at most one DEVICE\n";
        return kExitUsage;
    }
    if (invocation.Value("DEVICE").empty() || invocation.Value("FILE").empty()) {
        ctx.err << "quillon-cli: firmware needs DEVICE and FILE (or --check FILE)\n";
        return kExitUsage;
    }
    return kExitOk;
}

int RunFirmware(CommandInvocation& invocation) {
    if (invocation.Given("--check"))
        return CheckImage(invocation.ctx, invocation.Value("--check"), invocation.device);
    const Approval approval{invocation.Given("--yes"), invocation.Given("--allow-older"),
                            invocation.Given("--allow-reinstall")};
    return Download(invocation.ctx, invocation.device, invocation.Value("FILE"), approval);
}

}  // namespace quillon::cli
