// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "guest/tcmu/EmulatedLun.h"
#include "guest/tcmu/TcmuRing.h"
#include "guest/tcmu/UioDevice.h"

namespace quillon::guest {

// One LUN being served: the kernel's side (uio device and ring) and ours (the emulated LUN).
struct ServedLun {
    ServedLun(std::string bridge, UioDevice uio, EmulatedLun lun)
        : bridge(std::move(bridge)),
          uio(std::move(uio)),
          ring(this->uio.Region(), this->uio.Size()),
          lun(std::move(lun)) {}

    std::string bridge;  // the simulated bridge's name, for control commands
    UioDevice uio;
    TcmuRing ring;
    EmulatedLun lun;
    std::atomic<bool> stalled{false};
};

// Answers the rings of all LUNs on one thread: wakes when the kernel queues commands, answers
// them through each LUN and tells the kernel. A stalled LUN's commands stay in its ring unanswered.
class TcmuServer {
  public:
    // `trace` prints every command and its status to stderr.
    explicit TcmuServer(bool trace);
    ~TcmuServer();
    TcmuServer(const TcmuServer&) = delete;
    TcmuServer& operator=(const TcmuServer&) = delete;

    // Before Run only.
    void Add(std::unique_ptr<ServedLun> lun);
    std::vector<std::unique_ptr<ServedLun>>& Luns() { return luns_; }

    // Serves until Stop; meant for a thread of its own.
    void Run();
    // Both may be called from any thread.
    void Stop();
    // Sets the stall flag of the named bridge's LUNs ("all" for every one); resuming answers what
    // waited. Returns how many LUNs it touched.
    unsigned SetStalled(const std::string& bridge, bool stalled);

  private:
    void Wake();

    bool trace_;
    int wakeFd_ = -1;
    std::atomic<bool> stop_{false};
    std::vector<std::unique_ptr<ServedLun>> luns_;
    std::mutex traceMutex_;
};

}  // namespace quillon::guest
