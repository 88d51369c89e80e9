// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tests/support/TempFolder.h"

namespace quillon::test {

// Where one test's bridge locks live, apart from the system's and from other tests': a fresh
// folder, or on Windows, where the locks are named mutexes, a prefix of names of this process's own
// in the session's namespace.
class BridgeLockPlace {
  public:
    BridgeLockPlace() {
#ifdef _WIN32
        static std::atomic<unsigned> counter{0};
        text_ = "Local\\quillon-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter++) + "-";
#else
        folder_.emplace();
        text_ = folder_->Path().string();
#endif
    }

    // What a transport answers for BridgeLockFolder.
    const std::string& Text() const {
        return text_;
    }

  private:
    std::optional<TempFolder> folder_;
    std::string text_;
};

}  // namespace quillon::test
