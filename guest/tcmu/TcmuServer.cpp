// SPDX-License-Identifier: MIT
#include "guest/tcmu/TcmuServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace quillon::guest {

// Runs a poll loop over an eventfd and the uio descriptors of the LUNs, passing waiting commands
// to each LUN's emulator and then notifying the kernel. Other threads steer it by setting atomic
// flags and writing to the eventfd, which ends the otherwise unlimited poll. Run builds its
// descriptor list once, so a LUN added later has no slot in it.
TcmuServer::TcmuServer(bool trace) : trace_(trace) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::runtime_error("eventfd failed");
}

TcmuServer::~TcmuServer() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TcmuServer::Add(std::unique_ptr<ServedLun> lun) {
    luns_.push_back(std::move(lun));
}

void TcmuServer::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void TcmuServer::Stop() {
    // Set before waking; otherwise the loop could use up the wake, see no stop and sleep again.
    stop_ = true;
    Wake();
}

unsigned TcmuServer::SetStalled(const std::string& bridge, bool stalled) {
    unsigned n = 0;
    for (auto& l : luns_) {
        if (bridge != "all" && l->bridge != bridge) continue;
        l->stalled = stalled;
        ++n;
    }
    Wake();  // a resumed LUN may have commands waiting
    return n;
}

void TcmuServer::Run() {
    std::vector<pollfd> fds;
    fds.push_back({wakeFd_, POLLIN, 0});
    // Slot 0 is the eventfd, so LUN i is at i + 1.
    for (auto& l : luns_) fds.push_back({l->uio.Fd(), POLLIN, 0});

    while (!stop_) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            // Reading resets the eventfd's counter; without it poll would return at once every
            // time.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
        }
        for (std::size_t i = 0; i < luns_.size(); ++i) {
            ServedLun& l = *luns_[i];
            if (fds[i + 1].revents & POLLIN) l.uio.Acknowledge();
            // The ring is checked whether or not its descriptor fired: a resumed LUN's event was
            // already acknowledged while it was stalled.
            if (l.stalled || !l.ring.Pending()) continue;
            l.ring.Process([&](std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data) {
                ScsiReply reply = l.lun.Execute(cdb, data);
                if (trace_) {
                    std::lock_guard lock(traceMutex_);
                    std::fprintf(stderr, "quillon-tcmu: %s:", l.lun.Path().c_str());
                    for (std::uint8_t b : cdb) std::fprintf(stderr, " %02X", b);
                    std::fprintf(stderr, " (%zu bytes) -> status %02X", data.size(), reply.status);
                    if (reply.sense.size() > 13) {
                        std::fprintf(stderr, " sense %X/%02X/%02X", reply.sense[2] & 0x0F, reply.sense[12],
                                     reply.sense[13]);
                    }
                    std::fprintf(stderr, "\n");
                }
                return reply;
            });
            l.uio.Notify();
        }
    }
}

}  // namespace quillon::guest
