// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace quillon {

// The Win32 calls behind the pass-through transport, as one seam: tests stand in for the driver
// here and see exactly what would reach the platform.
class Win32DeviceIo {
  public:
    virtual ~Win32DeviceIo() = default;

    virtual HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                               DWORD disposition, DWORD flags, HANDLE templateFile) = 0;
    virtual BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                 DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped) = 0;
    virtual BOOL CloseHandle(HANDLE handle) = 0;
    virtual DWORD GetLastError() = 0;
};

// The real Win32 functions.
Win32DeviceIo& SystemDeviceIo();

}  // namespace quillon
