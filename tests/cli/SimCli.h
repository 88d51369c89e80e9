// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "config/ConfigBlock.h"
#include "sim/SimulatedTransport.h"

namespace quillon::test {

// Runs quillon-cli over simulated bridges that keep what was written to them from one run to the
// next, as a scenario folder would.
class SimCli {
  public:
    struct Run {
        int code;
        std::string out, err;
    };

    explicit SimCli(std::vector<sim::SimulatedBridge> bridges) : bridges_(std::move(bridges)) {}

    Run operator()(std::vector<const char*> args, const std::string& input = "") {
        args.insert(args.begin(), "quillon-cli");
        std::istringstream in(input);
        std::ostringstream out, err;
        sent_.clear();
        const int code =
            cli::RunCli(static_cast<int>(args.size()), args.data(), in, out, err, [&](cli::CliContext& ctx) {
                ctx.historyFolder = history;
                ctx.transportFactory = [this] {
                    auto t = std::make_unique<RecordingTransport>(bridges_, *this);
                    t->SetChangeListener([this](const sim::SimulatedBridge& b) {
                        for (auto& mine : bridges_)
                            if (mine.name == b.name) mine = b;
                    });
                    return t;
                };
            });
        return {code, out.str(), err.str()};
    }

    // The bridge's configuration block as it holds it now.
    ConfigBlock Block(std::size_t bridge = 0) const {
        ConfigBlock b;
        b.Assign(bridges_[bridge].configuration.data(), 512);
        return b;
    }
    std::vector<sim::SimulatedBridge>& Bridges() { return bridges_; }

    // Where the runs keep the history of replaced blocks; none when empty.
    std::optional<std::filesystem::path> history;

    // Called before each command a run sends (counted from 0 in each run), with the bridges it
    // reaches: another program's write between two of them, say.
    std::function<void(std::size_t, sim::SimulatedTransport&)> beforeCommand;

    // Configuration writes sent during the last run.
    std::size_t ConfigWrites() const {
        std::size_t n = 0;
        for (const auto& s : sent_) n += s.cdb[0] == 0x3B && s.cdb[4] == 0xFF;
        return n;
    }

  private:
    // Keeps the commands sent after the run has ended and the transport is gone.
    class RecordingTransport final : public ScsiTransport {
      public:
        RecordingTransport(std::vector<sim::SimulatedBridge> bridges, SimCli& owner)
            : sim_(std::move(bridges)), owner_(owner) {}
        ~RecordingTransport() override { owner_.sent_ = sim_.SentCommands(); }
        ScsiHandle Open(const std::string& path, OpenFailure* why) override { return sim_.Open(path, why); }
        int Execute(ScsiHandle h, ScsiRequest& r) override {
            if (owner_.beforeCommand) owner_.beforeCommand(commands_++, sim_);
            return sim_.Execute(h, r);
        }
        void Close(ScsiHandle h) override { sim_.Close(h); }
        std::string HandleIdentity(ScsiHandle h) const override { return sim_.HandleIdentity(h); }
        void SetChangeListener(std::function<void(const sim::SimulatedBridge&)> l) {
            sim_.SetChangeListener(std::move(l));
        }

      private:
        sim::SimulatedTransport sim_;
        SimCli& owner_;
        std::size_t commands_ = 0;
    };

    std::vector<sim::SimulatedBridge> bridges_;
    std::vector<sim::SimulatedTransport::Sent> sent_;
};

}  // namespace quillon::test
