// SPDX-License-Identifier: MIT
#pragma once

#include <future>
#include <string>
#include <thread>

#include "device/BridgeLock.h"

namespace quillon::test {

// A bridge's lock held as another program would hold it, from construction to destruction, on a
// thread of its own: a Windows mutex lets the thread that holds it take it again, so a second
// taker on the same thread would never meet it.
class BridgeLockHeldElsewhere {
  public:
    BridgeLockHeldElsewhere(const std::string& place, const std::string& uniqueIdHex)
        : holder_([this, place, uniqueIdHex] {
              const BridgeLock lock(place, uniqueIdHex, {});
              held_.set_value(lock.Held());
              letGo_.get_future().wait();
          }) {
        heldNow_ = held_.get_future().get();
    }
    ~BridgeLockHeldElsewhere() {
        letGo_.set_value();
        holder_.join();
    }
    BridgeLockHeldElsewhere(const BridgeLockHeldElsewhere&) = delete;
    BridgeLockHeldElsewhere& operator=(const BridgeLockHeldElsewhere&) = delete;

    bool Held() const { return heldNow_; }

  private:
    std::promise<bool> held_;
    std::promise<void> letGo_;
    bool heldNow_ = false;
    std::thread holder_;  // last: it starts once the promises are there
};

}  // namespace quillon::test
