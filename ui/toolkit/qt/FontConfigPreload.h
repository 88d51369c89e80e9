// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillon::ui {

// Loads the desktop's fonts on a thread of its own while the program starts, so that the first
// measurement of a font on the UI thread finds them loaded. The first text of any window costs
// mostly this: reading every file of the font settings, then the toolkit's list of the fonts
// there. The toolkit would do both on the UI thread when it first measures a font, with nothing
// else to do meanwhile; here the settings load alongside the application object, the transport
// and the scan, and the list once the application object exists (the toolkit's font list is safe
// to fill from any thread). What is loaded is the same: the font library keeps the first
// configuration made, and the UI thread waits for the preload before it measures a font.
//
// One per program, made on the UI thread before the application object. ApplicationMade() is told
// once that object exists; Wait() (or the end of this object) waits for the thread, before the
// application object ends. Where the toolkit does not use fontconfig, or no thread can be
// started, it does nothing and the toolkit loads the fonts as it would.
class FontConfigPreload {
  public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // The application object exists: the toolkit's font list can be filled.
    void ApplicationMade();

    // Waits until the running preload, if any, has loaded what it was to load; at once when
    // there is none. Called before the first font is measured and before the application ends.
    static void Wait();

  private:
    enum class Next { Waiting, FillList, End };
    void Run();
    void Tell(Next next);

    std::mutex mutex_;
    std::condition_variable told_;
    Next next_ = Next::Waiting;
    std::thread thread_;
};

}  // namespace quillon::ui
