// SPDX-License-Identifier: MIT
// Linux: inotify on the folder, read on the UI thread when the descriptor turns readable.
#include "ui/app/FolderNotifier.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "common/UniqueFd.h"

namespace quillon::ui {

// Turns changes in one folder into calls of a callback, through an inotify descriptor that Qt's
// event loop watches. The constructor opens the descriptor, adds the watch and only then makes the
// notifier, so `Active` is true exactly when both steps worked. Members are destroyed in reverse
// order, so the notifier goes before the descriptor it watches.
struct FolderNotifier::Impl {
    UniqueFd fd;
    std::unique_ptr<QSocketNotifier> notifier;
};

FolderNotifier::FolderNotifier(const std::string& folder, std::function<void()> changed)
    : impl_(std::make_unique<Impl>()) {
    impl_->fd = UniqueFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!impl_->fd) return;
    constexpr std::uint32_t kEvents =
        IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY;
    // IN_ONLYDIR makes this fail for a path that is not a directory.
    if (inotify_add_watch(impl_->fd.Get(), folder.c_str(), kEvents | IN_ONLYDIR) < 0) {
        impl_->fd = UniqueFd();
        return;
    }
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fd.Get(), QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, impl_->notifier.get(),
                     [fd = impl_->fd.Get(), changed = std::move(changed)] {
                         // Every event waiting now is one change for the caller, who looks at the
                         // folder itself.
                         alignas(inotify_event) char buffer[4096];
                         bool any = false;
                         for (;;) {
                             // The descriptor is non-blocking: once the queue is empty, read
                             // returns -1 with EAGAIN and the loop ends. A blocking one would hang
                             // the UI thread here.
                             const ssize_t n = read(fd, buffer, sizeof buffer);
                             if (n > 0) {
                                 any = true;
                                 continue;
                             }
                             if (n < 0 && errno == EINTR) continue;
                             break;
                         }
                         if (any && changed) changed();
                     });
}

FolderNotifier::~FolderNotifier() = default;

bool FolderNotifier::Active() const {
    return impl_->notifier != nullptr;
}

}  // namespace quillon::ui
