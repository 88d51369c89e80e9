// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/Clock.h"
#include "device/ScsiTransport.h"
#include "sim/SimulatedBridge.h"

namespace quillon::sim {

// A ScsiTransport that serves simulated bridges: INQUIRY, READ BUFFER 00h/FFh and WRITE BUFFER
// FFh/00h, with the faults each bridge carries. Safe to call from several threads.
class SimulatedTransport final : public ScsiTransport {
  public:
    explicit SimulatedTransport(std::vector<SimulatedBridge> bridges, Clock& clock = SystemClock::Instance());

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override;
    int Execute(ScsiHandle handle, ScsiRequest& request) override;
    void Close(ScsiHandle handle) override;
    // What the reloader said when it failed an open.
    std::string OpenFailureDetail() const override;
    PathInfo DescribePath(const std::string& path) const override;
    std::string HandleIdentity(ScsiHandle handle) const override;

    // Called after a command changed a bridge (configuration or firmware written), with the lock
    // released, so a scenario can be saved.
    void SetChangeListener(std::function<void(const SimulatedBridge&)> listener);

    // Called when the first handle opens, while none was open: makes the bridges what their store
    // holds now (another program may have changed it) and gives what keeps the store's lock until
    // the last handle closes, so a write's fresh read and the write itself see one state. Throws
    // when the store cannot be read; the open then fails, and OpenFailureDetail says why.
    using Reloader = std::function<std::shared_ptr<void>(SimulatedTransport&)>;
    void SetReloader(Reloader reloader);
    // The stored state of the bridges (blocks, firmware, revisions, faults) taken from `stored`;
    // what a run has done (commands served, conditions raised) stays. Only while nothing is open.
    void TakeStored(std::vector<SimulatedBridge> stored);

    // A copy of the bridges as they are now.
    std::vector<SimulatedBridge> Bridges() const;
    // Changes a bridge under the lock and tells the change listener (a power cycle, a test's fault).
    void Modify(const std::string& name, const std::function<void(SimulatedBridge&)>& change);

    // Commands sent so far, for tests.
    struct Sent {
        std::string path;
        std::vector<std::uint8_t> cdb;
        ScsiDirection direction;
        std::uint32_t length;
        std::uint32_t timeoutSeconds;
        std::uint8_t senseLength;
    };
    std::vector<Sent> SentCommands() const;
    std::size_t OpenHandles() const;

  private:
    struct Open_ {
        std::string path;
        int bridge;  // index into bridges_, or -1
    };
    int FindBridge(const std::string& path) const;
    static int ServeStranger(SimulatedBridge& b, SimCommand command, ScsiRequest& r);

    mutable std::mutex mutex_;
    std::vector<SimulatedBridge> bridges_;
    Clock& clock_;
    std::map<ScsiHandle, Open_> open_;
    ScsiHandle nextHandle_ = 1;
    std::vector<Sent> sent_;
    std::function<void(const SimulatedBridge&)> listener_;
    Reloader reloader_;
    std::shared_ptr<void> storeHold_;
};

}  // namespace quillon::sim
