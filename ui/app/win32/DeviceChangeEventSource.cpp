// SPDX-License-Identifier: MIT
#include "ui/app/win32/DeviceChangeEventSource.h"

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <dbt.h>
// clang-format on

#include "ui/app/win32/MessageWindow.h"

namespace quillon::ui {

namespace {

// Turns the system's device-interface notifications into calls of one callback. The constructor
// creates a message-only window, hands it this object through the creation parameter and registers
// it for the classes in kInterfaces. The window procedure filters what arrives and posts kReport
// to its own window; handling that message calls changed_. The window procedure runs on the thread
// that created the window, so reports come only while that thread dispatches messages.
constexpr const wchar_t* kWindowClass = L"QuillonDeviceChanges";
constexpr UINT kReport = WM_APP + 1;

// The device interface classes of disks, CD/DVD drives and tapes.
constexpr GUID kInterfaces[] = {
    {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}},  // disk
    {0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}},  // CD/DVD
    {0x53F5630B, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}},  // tape
};

bool IsWatchedInterface(LPARAM lParam) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    // The header is common to the broadcast structures, so the type is tested here before the
    // longer device-interface layout is read.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return false;
    const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
    for (const GUID& g : kInterfaces) {
        if (IsEqualGUID(device->dbcc_classguid, g)) return true;
    }
    return false;
}

}  // namespace

struct DeviceChangeProcedure {
    static LRESULT CALLBACK Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* source = static_cast<DeviceChangeEventSource*>(MessageWindowOwner(hwnd, message, lParam));
        if (source && message == WM_DEVICECHANGE &&
            (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) &&
            IsWatchedInterface(lParam)) {
            // Report once for the batch: after the notifications already waiting.
            if (!source->pending_) {
                source->pending_ = true;
                PostMessageW(hwnd, kReport, 0, 0);
            }
            return TRUE;
        }
        if (source && message == kReport) {
            source->pending_ = false;
            if (source->changed_) source->changed_();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

DeviceChangeEventSource::DeviceChangeEventSource() {
    hwnd_ = CreateMessageWindow(kWindowClass, &DeviceChangeProcedure::Run, this);
    if (!hwnd_) return;
    for (std::size_t i = 0; i < 3; ++i) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kInterfaces[i];
        registrations_[i] = RegisterDeviceNotificationW(hwnd_, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
}

DeviceChangeEventSource::~DeviceChangeEventSource() {
    for (void* r : registrations_) {
        // The registrations name the window as their receiver, so they end before it is destroyed.
        if (r) UnregisterDeviceNotification(r);
    }
    if (hwnd_) DestroyWindow(hwnd_);
}

void DeviceChangeEventSource::Watch(std::function<void()> changed) {
    // Replaces the earlier callback; an empty function means that reports are dropped.
    changed_ = std::move(changed);
}

}  // namespace quillon::ui
