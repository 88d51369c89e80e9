// SPDX-License-Identifier: MIT
#include "firmware/ThreadStarter.h"

#include <system_error>

namespace quillon {

// Runs work on one std::thread at a time, joined before it is replaced or destroyed.
StdThreadStarter::~StdThreadStarter() {
    Join();
}

bool StdThreadStarter::Start(std::function<void()> work) {
    // Assigning over a joinable std::thread would call std::terminate.
    Join();
    try {
        thread_ = std::thread(std::move(work));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void StdThreadStarter::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace quillon
