#pragma once

#include <string>

namespace quillon {

// An advisory lock, held from construction to destruction: every program of ours that changes the
// same files takes it first, so two writers take turns instead of mixing their changes. It waits
// for the holder. Where the path cannot be opened there is no lock and Held() is false; callers go
// on without one (the lock only orders our own writers).
class FileLock {
  public:
    enum class Kind { Existing, CreateFile };
    // Existing: lock a file or folder that is there. CreateFile: a lock file, made when missing.
    explicit FileLock(const std::string& path, Kind kind = Kind::Existing);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

#ifdef _WIN32
    bool Held() const {
        return handle_ != nullptr;
    }
#else
    bool Held() const {
        return fd_ >= 0;
    }
#endif

  private:
    int fd_ = -1;
#ifdef _WIN32
    void* handle_ = nullptr;  // the held mutex (a folder) or the locked lock file
    bool mutex_ = false;
#endif
};

}  // namespace quillon
