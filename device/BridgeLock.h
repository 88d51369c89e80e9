// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "common/FileLock.h"

namespace quillon {

// The lock every Quillon process takes, for one bridge, from the fresh read a write is checked
// against to the read-back: two writers to one bridge (the desktop program and a script, two
// scripts, a user and root) take turns, and the second sees what the first wrote. Keyed by the
// bridge's unique id, not its path, since paths move when disks are renumbered.
class BridgeLock {
  public:
    // `folder` empty: no lock is needed (bridges that live in this process only); Held() is true.
    // On Windows `folder` is the object namespace of the lock's mutex (SystemBridgeLockFolder).
    BridgeLock(const std::string& folder, const std::string& uniqueIdHex, const LockWait& wait);
    ~BridgeLock();
    BridgeLock(const BridgeLock&) = delete;
    BridgeLock& operator=(const BridgeLock&) = delete;

    bool Held() const;
    // Why it is not held, for the line below a refused write.
    std::string Failure() const;

  private:
    std::string path_;
    std::string uniqueId_;
    bool waited_ = true;
    std::unique_ptr<FileLock> lock_;
};

// Where bridge locks live on this system: shared by every user and root (/run/lock), else the
// user's runtime folder, else the temporary folder. On Windows the locks are named mutexes and this
// is the namespace of their names, the session's ("Local\\").
std::string SystemBridgeLockFolder();

}  // namespace quillon
