// SPDX-License-Identifier: MIT
#include "ui/app/WindowEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

namespace quillon::ui {

// Handles pending events without waiting for more; user input is included.
void ProcessWindowEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitForWindowEvents(std::chrono::milliseconds upTo) {
    // The timer's expiry is itself an event, which bounds the wait.
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(upTo);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

std::function<void()> WindowEventWaker() {
    // The thread's dispatcher lives as long as the application; its wakeUp is thread-safe and
    // stays pending until the thread next waits.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return [dispatcher] {
        if (dispatcher) dispatcher->wakeUp();
    };
}

}  // namespace quillon::ui
