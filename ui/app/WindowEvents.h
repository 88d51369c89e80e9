// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace quillon::ui {

// Handles the window events waiting now (paints, timers, input an InputBlocker drops) and returns;
// each toolkit's own.
void ProcessWindowEvents();

// Sleeps in the toolkit's event wait until a window event arrives, the waker of this thread
// (WindowEventWaker) is called, or `upTo` has passed; then handles what came.
void WaitForWindowEvents(std::chrono::milliseconds upTo);

// What ends a WaitForWindowEvents of the calling thread, callable from any thread for as long as
// the program's windows exist.
std::function<void()> WindowEventWaker();

}  // namespace quillon::ui
