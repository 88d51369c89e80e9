// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/FontConfigPreload.h"

#include <QFontDatabase>
#include <system_error>

#ifdef QUILLON_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quillon::ui {

namespace {

// The UI thread's one preload; only that thread starts it, tells it and waits for it.
FontConfigPreload* running = nullptr;

}  // namespace

FontConfigPreload::FontConfigPreload() {
#ifdef QUILLON_HAVE_FONTCONFIG
    try {
        thread_ = std::thread([this] { Run(); });
        running = this;
    } catch (const std::system_error&) {
        // No thread now: the toolkit loads the fonts when it first needs them, as without.
    }
#endif
}

FontConfigPreload::~FontConfigPreload() {
    Tell(Next::End);
    if (thread_.joinable()) thread_.join();
    if (running == this) running = nullptr;
}

void FontConfigPreload::ApplicationMade() {
    Tell(Next::FillList);
}

void FontConfigPreload::Wait() {
    if (running == nullptr) return;
    FontConfigPreload& preload = *running;
    running = nullptr;
    // Told the application exists, the thread ends once the list is filled; otherwise it ends
    // without filling it (the application is not there to fill it for).
    preload.Tell(Next::End);
    if (preload.thread_.joinable()) preload.thread_.join();
}

void FontConfigPreload::Tell(Next next) {
    {
        const std::lock_guard lock(mutex_);
        if (next_ != Next::Waiting) return;
        next_ = next;
    }
    told_.notify_one();
}

void FontConfigPreload::Run() {
#ifdef QUILLON_HAVE_FONTCONFIG
    // The library's current configuration; failing, the toolkit tries again itself and says why.
    static_cast<void>(FcInit());
#endif
    Next next;
    {
        // Waits for the UI thread's word, which comes when the application object is made, or
        // fails to be, or at the latest before the first font is measured.
        std::unique_lock lock(mutex_);
        told_.wait(lock, [this] { return next_ != Next::Waiting; });
        next = next_;
    }
    if (next != Next::FillList) return;
    try {
        static_cast<void>(QFontDatabase::families());
    } catch (...) {
        // What is left unfilled, the UI thread fills when it measures its first font.
    }
}

}  // namespace quillon::ui
