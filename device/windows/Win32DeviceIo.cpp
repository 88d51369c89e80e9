// SPDX-License-Identifier: MIT
#include "device/windows/Win32DeviceIo.h"

namespace quillon {
namespace {

// Passes device calls straight to Win32, arguments and results unchanged. The leading :: picks the
// global function; without it each member would call itself. SystemIo keeps no state, so
// SystemDeviceIo can hand the same object to every caller.
class SystemIo final : public Win32DeviceIo {
  public:
    HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                       DWORD disposition, DWORD flags, HANDLE templateFile) override {
        return ::CreateFileW(name, access, share, security, disposition, flags, templateFile);
    }
    BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                         LPDWORD returned, LPOVERLAPPED overlapped) override {
        return ::DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
    }
    BOOL CloseHandle(HANDLE handle) override { return ::CloseHandle(handle); }
    DWORD GetLastError() override { return ::GetLastError(); }
};

}  // namespace

Win32DeviceIo& SystemDeviceIo() {
    // Built on the first call and kept until program exit, so callers may hold the reference.
    static SystemIo io;
    return io;
}

}  // namespace quillon
