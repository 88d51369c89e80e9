// SPDX-License-Identifier: MIT
// Windows: a change notification handle on the folder, waited for on a thread of its own, which
// tells the UI thread through a message-only window.
#include "ui/app/FolderNotifier.h"

#include <windows.h>

#include <atomic>
#include <thread>

#include "common/windows/WideText.h"
#include "ui/app/win32/MessageWindow.h"

namespace quillon::ui {

namespace {

constexpr const wchar_t* kFolderWindowClass = L"QuillonFolderChanges";
constexpr UINT kFolderChanged = WM_APP + 2;

}  // namespace

struct FolderNotifier::Impl {
    HANDLE change = INVALID_HANDLE_VALUE;
    HANDLE stop = nullptr;
    HWND hwnd = nullptr;
    std::function<void()> changed;
    std::atomic<bool> posted{false};  // one report waits in the queue; later changes join it
    std::thread waiter;

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* impl = static_cast<Impl*>(MessageWindowOwner(hwnd, message, lParam));
        if (impl && message == kFolderChanged) {
            impl->posted = false;
            if (impl->changed) impl->changed();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void Wait() {
        const HANDLE handles[] = {stop, change};
        for (;;) {
            const DWORD which = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
            if (which != WAIT_OBJECT_0 + 1) return;  // stopped, or the handle failed
            if (!posted.exchange(true)) PostMessageW(hwnd, kFolderChanged, 0, 0);
            if (!FindNextChangeNotification(change)) return;
        }
    }
};

FolderNotifier::FolderNotifier(const std::string& folder, std::function<void()> changed)
    : impl_(std::make_unique<Impl>()) {
    impl_->changed = std::move(changed);
    impl_->hwnd = CreateMessageWindow(kFolderWindowClass, &Impl::Procedure, impl_.get());
    impl_->change = FindFirstChangeNotificationW(
        WideFromUtf8(folder).c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
    impl_->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!impl_->hwnd || impl_->change == INVALID_HANDLE_VALUE || !impl_->stop) return;
    try {
        impl_->waiter = std::thread([impl = impl_.get()] { impl->Wait(); });
    } catch (...) {
        // No thread: the folder goes unwatched.
    }
}

FolderNotifier::~FolderNotifier() {
    if (impl_->waiter.joinable()) {
        SetEvent(impl_->stop);
        impl_->waiter.join();
    }
    if (impl_->change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(impl_->change);
    if (impl_->stop) CloseHandle(impl_->stop);
    if (impl_->hwnd) DestroyWindow(impl_->hwnd);
}

bool FolderNotifier::Active() const {
    return impl_->waiter.joinable();
}

}  // namespace quillon::ui
