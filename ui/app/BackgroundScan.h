// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "common/Clock.h"
#include "device/CQuillonDoc.h"
#include "firmware/ThreadStarter.h"

namespace quillon::ui {

// Runs `scan` (the document's start-up scan or a rescan) on a thread of its own while this thread
// waits (RunInBackground), and hands each report of where the scan stands to `onProgress` here, as
// the probes end: the latest one each time this thread wakes, so a burst of reports costs one
// redraw. `onSlow` runs once when the scan takes long enough to be noticed.
void ScanInBackground(ThreadStarter& threads, Clock& clock, CQuillonDoc& doc,
                      const std::function<void()>& scan, const std::function<void()>& onSlow,
                      const std::function<void(const ScanProgress&)>& onProgress);

}  // namespace quillon::ui
