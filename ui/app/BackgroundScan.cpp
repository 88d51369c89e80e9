// SPDX-License-Identifier: MIT
#include "ui/app/BackgroundScan.h"

#include <mutex>
#include <optional>

#include "ui/app/BackgroundWork.h"

namespace quillon::ui {

void ScanInBackground(ThreadStarter& threads, Clock& clock, CQuillonDoc& doc,
                      const std::function<void()>& scan, const std::function<void()>& onSlow,
                      const std::function<void(const ScanProgress&)>& onProgress) {
    // The probe threads leave the latest report here and wake this thread, which takes it up.
    std::mutex mutex;
    std::optional<ScanProgress> latest;
    const auto take = [&] {
        std::optional<ScanProgress> progress;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // The swap leaves `latest` empty, so a wake without a new report finds nothing and no
            // report is handed on twice.
            progress.swap(latest);
        }
        // Called with the mutex released, so a slow redraw does not hold up a probe thread.
        if (progress && onProgress) onProgress(*progress);
    };
    RunInBackground(
        threads, clock,
        [&](const std::function<void()>& news) {
            doc.SetProgressCallback([&](const ScanProgress& progress) {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    // Overwrites a report not yet taken: of three before one wake, only the third
                    // is handed on.
                    latest = progress;
                }
                news();
            });
            // The callback refers to `news` and to locals of the waiting frame, so it is removed
            // before the work returns, even when `scan` throws.
            struct Unset {
                CQuillonDoc& doc;
                ~Unset() { doc.SetProgressCallback(nullptr); }
            } unset{doc};
            scan();
        },
        WhileWaiting{onSlow, kBackgroundPatience, take});
}

}  // namespace quillon::ui
