// SPDX-License-Identifier: MIT
#include "ui/app/InputBlocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace quillon::ui {

namespace {

// Drops user input for the whole application while at least one InputBlocker lives. Each blocker
// installs a filter of its own on the application object, and the filter stops the event types
// that IsUserInput lists; paints and timers pass. This count of living blockers keeps Active()
// true until the last nested one is gone.
int g_active = 0;

// Close events are not in the list, which is why CMainFrame::closeEvent asks Active() itself.
bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

struct InputBlocker::Filter final : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (!IsUserInput(*event)) return false;
        event->ignore();
        // True ends the delivery here, so the receiver never sees the event.
        return true;
    }
};

InputBlocker::InputBlocker() : filter_(std::make_unique<Filter>()) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter_.get());
    ++g_active;
}

InputBlocker::~InputBlocker() {
    --g_active;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(filter_.get());
}

bool InputBlocker::Active() {
    return g_active > 0;
}

}  // namespace quillon::ui
