// SPDX-License-Identifier: MIT
#include "device/BridgeLock.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quillon {

BridgeLock::BridgeLock(const std::string& folder, const std::string& uniqueIdHex, const LockWait& wait)
    : uniqueId_(uniqueIdHex), waited_(Waits(wait)) {
    if (folder.empty()) return;
#ifdef _WIN32
    // A named mutex in the object namespace `folder` names: Windows lets it go when its holder
    // ends, so a killed writer leaves no lock behind.
    path_ = folder + "Quillon-bridge-" + uniqueIdHex;
    lock_ = std::make_unique<FileLock>(path_, FileLock::Kind::NamedMutex, wait);
#else
    path_ = (std::filesystem::path(folder) / ("quillon-bridge-" + uniqueIdHex + ".lock")).string();
    lock_ = std::make_unique<FileLock>(path_, FileLock::Kind::CreateFile, wait);
#endif
}

BridgeLock::~BridgeLock() = default;

bool BridgeLock::Held() const {
    return !lock_ || lock_->Held();
}

std::string BridgeLock::Failure() const {
    if (Held()) return {};
    if (lock_->Stopped())
        return "Stopped while waiting for another Quillon program writing to bridge " + uniqueId_ +
               "; nothing was sent.";
    if (lock_->TimedOut() && !waited_)
        return "Another Quillon program is writing to bridge " + uniqueId_ +
               "; nothing was sent. Try again when it has finished.";
    if (lock_->TimedOut())
        return "Another Quillon program kept writing to bridge " + uniqueId_ +
               " for too long; nothing was sent. Try again when it has finished.";
    return "The lock " + path_ + " for writing to bridge " + uniqueId_ +
           " could not be taken: " + std::generic_category().message(lock_->Error()) + "; nothing was sent.";
}

std::string SystemBridgeLockFolder() {
#ifdef _WIN32
    // The session's namespace: every Quillon program of the user at the desktop, elevated or not
    // (Global\\ would need a privilege an ordinary user lacks).
    return "Local\\";
#else
    std::error_code ec;
    if (std::filesystem::is_directory("/run/lock", ec)) return "/run/lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, ec)) return runtime;
    return std::filesystem::temp_directory_path(ec).string();
#endif
}

}  // namespace quillon
