// SPDX-License-Identifier: MIT
// quillon-tcmu: serves simulated bridges as real SCSI devices through the kernel's
// target_core_user and tcm_loop, so that quillon-cli and other SCSI tools reach them through
// /dev/sg*, /dev/sd*, /dev/sr* and /dev/st* as they would reach a bridge on a FireWire bus.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "guest/tcmu/ControlCommand.h"
#include "guest/tcmu/LoopbackTarget.h"
#include "guest/tcmu/LunPlan.h"
#include "guest/tcmu/TcmuServer.h"
#include "guest/tcmu/UnitAttention.h"
#include "sim/TransportFactory.h"

namespace {

using namespace quillon;
using namespace quillon::guest;

struct Options {
    std::string scenario;  // empty: the built-in bridges
    std::string configfs = "/sys/kernel/config";
    std::string sysfs = "/sys";
    std::string dev = "/dev";
    unsigned hba = 7;
    unsigned commandTimeout = 5;
    unsigned attachTimeout = 10;
    std::string ready;
    std::string control;
    bool trace = false;
};

// What the control channel and signals tell the main thread.
class ControlLoop {
  public:
    ControlLoop(const std::string& fifo, int signalFd) : signalFd_(signalFd) {
        if (fifo.empty()) return;
        ::unlink(fifo.c_str());
        if (::mkfifo(fifo.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo " + fifo + ": " + std::strerror(errno));
        // Held open for writing too, so the channel never reports end-of-file between writers.
        fd_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) throw std::runtime_error("open " + fifo + ": " + std::strerror(errno));
        path_ = fifo;
    }
    ~ControlLoop() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    // The next command; Stop when a signal arrived.
    ControlCommand Next() {
        for (;;) {
            if (auto c = TakeLine()) return *c;
            pollfd fds[2] = {{signalFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
            if (::poll(fds, fd_ >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return ControlCommand{};
            if (fds[0].revents & POLLIN) return ControlCommand{};
            if (fd_ >= 0 && (fds[1].revents & POLLIN)) {
                char chunk[256];
                const ssize_t n = ::read(fd_, chunk, sizeof chunk);
                if (n > 0) pending_.append(chunk, static_cast<std::size_t>(n));
            }
        }
    }

  private:
    std::optional<ControlCommand> TakeLine() {
        for (;;) {
            const auto nl = pending_.find('\n');
            if (nl == std::string::npos) return std::nullopt;
            const std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            std::string error;
            if (auto c = ParseControlCommand(line, &error)) return c;
            if (line.find_first_not_of(" \t\r") != std::string::npos) {
                std::cout << "error " << line << ": " << error << std::endl;
            }
        }
    }

    int signalFd_;
    int fd_ = -1;
    std::string path_;
    std::string pending_;
};

int Serve(const Options& o) {
    const std::unique_ptr<sim::SimulatedTransport> bridges =
        CreateSimulatedTransport(o.scenario, sim::ScenarioLock::WhileWriting);
    std::vector<std::string> skipped;
    const std::vector<PlannedLun> plan = PlanLuns(bridges->Bridges(), &skipped);
    for (const auto& s : skipped)
        std::cerr << "quillon-tcmu: " << s << ": no Linux driver for this path, skipped\n";
    if (plan.empty()) {
        std::cerr << "quillon-tcmu: no bridge path to serve\n";
        return 1;
    }

    // Signals are taken as control input, so a TERM tears the LUNs down instead of leaving the
    // kernel waiting on a handler that is gone.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    ControlLoop control(o.control, signalFd);

    LoopbackTarget target(o.configfs, o.sysfs, o.hba);
    TcmuServer server(o.trace);
    std::string error;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const std::string name = "lun" + std::to_string(i);
        std::string uioName;
        if (!target.AddBackstore(name, "quillon/" + plan[i].bridge, o.commandTimeout, &uioName, &error)) {
            std::cerr << "quillon-tcmu: " << error << '\n';
            return 1;
        }
        auto uio = UioDevice::Open(o.sysfs, o.dev, uioName, &error);
        if (!uio) {
            std::cerr << "quillon-tcmu: " << error << '\n';
            return 1;
        }
        server.Add(std::make_unique<ServedLun>(
            plan[i].bridge, std::move(*uio),
            EmulatedLun(*bridges, plan[i].path, plan[i].kind, plan[i].deviceType)));
    }

    std::thread serving([&server] { server.Run(); });
    auto shutdown = [&] {
        // LUNs go first, while we still answer what their removal sends.
        server.SetStalled("all", false);
        target.RemoveTarget();
        server.Stop();
        serving.join();
        server.Luns().clear();
        target.RemoveBackstores();
    };

    std::ostringstream map;
    std::vector<std::string> generics;
    bool attachedAll = target.CreateTarget(&error);
    for (std::size_t i = 0; attachedAll && i < plan.size(); ++i) {
        const auto attached = target.Link("lun" + std::to_string(i), plan[i].kind,
                                          std::chrono::seconds(o.attachTimeout), &error);
        if (!attached) {
            attachedAll = false;
            break;
        }
        map << "lun " << plan[i].path << ' ' << plan[i].bridge << ' ' << attached->node << ' '
            << attached->generic << ' ' << attached->scsiAddress << " type " << int{plan[i].deviceType}
            << '\n';
        generics.push_back(o.dev + "/" + attached->generic);
    }
    if (!attachedAll) {
        std::cerr << "quillon-tcmu: " << error << '\n';
        shutdown();
        return 1;
    }
    // Only now: every LUN added raised a unit attention on those before it.
    for (const auto& node : generics) {
        if (ClearUnitAttentions(node) < 0)
            std::cerr << "quillon-tcmu: " << node << ": TEST UNIT READY failed\n";
    }
    std::cout << map.str() << std::flush;
    if (!o.ready.empty()) {
        const std::string temp = o.ready + ".tmp";
        std::ofstream(temp) << map.str();
        std::rename(temp.c_str(), o.ready.c_str());
    }
    std::cout << "ready" << std::endl;

    for (;;) {
        const ControlCommand c = control.Next();
        if (c.verb == ControlCommand::Verb::Stop) break;
        unsigned touched = 0;
        if (c.verb == ControlCommand::Verb::PowerCycle) {
            for (const auto& b : bridges->Bridges()) {
                if (!c.Matches(b.name)) continue;
                bridges->Modify(b.name, [](sim::SimulatedBridge& x) { x.PowerCycle(); });
                ++touched;
            }
        } else {
            touched = server.SetStalled(c.bridge, c.verb == ControlCommand::Verb::Stall);
        }
        const char* verb = c.verb == ControlCommand::Verb::Stall    ? "stalled"
                           : c.verb == ControlCommand::Verb::Resume ? "resumed"
                                                                    : "power-cycled";
        if (touched) {
            std::cout << verb << ' ' << c.bridge << std::endl;
        } else {
            std::cout << "error no bridge " << c.bridge << std::endl;
        }
    }
    shutdown();
    std::cout << "stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{
        "quillon-tcmu: serve simulated bridges as SCSI devices through target_core_user and tcm_loop",
        "quillon-tcmu"};
    app.add_option("--scenario", o.scenario, "Scenario folder (default: the built-in bridges)");
    app.add_option("--configfs", o.configfs, "Where configfs is mounted");
    app.add_option("--sysfs", o.sysfs, "Where sysfs is mounted");
    app.add_option("--dev", o.dev, "Where the device nodes are");
    app.add_option("--hba", o.hba, "Number of the target_core_user HBA to create");
    // When an initiator's time-out aborts a command, the kernel waits for this one before the
    // abort completes; longer than the 2 s of INQUIRY and READ BUFFER, so theirs always runs out
    // first and the initiator sees a time-out rather than the target's own failure.
    app.add_option("--command-timeout", o.commandTimeout,
                   "Seconds the kernel waits for an answer before it fails a command on its own (default 5)");
    app.add_option("--attach-timeout", o.attachTimeout, "Seconds to wait for each LUN to attach");
    app.add_option("--ready", o.ready, "File written with the LUN map once every LUN is attached");
    app.add_option("--control", o.control,
                   "FIFO to create for control lines (stall/resume/power-cycle/stop)");
    app.add_flag("-v,--trace", o.trace, "Print every command served");
    CLI11_PARSE(app, argc, argv);
    try {
        return Serve(o);
    } catch (const std::exception& e) {
        std::cerr << "quillon-tcmu: " << e.what() << '\n';
        return 1;
    }
}
