// SPDX-License-Identifier: MIT
#include "ui/app/WindowEvents.h"

#include <QCoreApplication>

namespace quillon::ui {

// Handles pending events without waiting for more; user input is included.
void ProcessWindowEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace quillon::ui
