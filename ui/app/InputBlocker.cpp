/*
 * Filters the whole application's events while a blocker lives, swallowing user input and letting
 * the rest, such as painting and timers, through. A shared count tells Active() whether any
 * blocker is left.
 */
#include "ui/app/InputBlocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace quillon::ui {

namespace {

// A count, not a flag, so blockers can nest: with two alive, destroying one leaves 1 and Active()
// stays true.
int g_active = 0;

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

InputBlocker::InputBlocker() {
    // Without an application object no filter is installed, but the blocker still counts.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    ++g_active;
}

InputBlocker::~InputBlocker() {
    --g_active;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool InputBlocker::Active() {
    return g_active > 0;
}

bool InputBlocker::eventFilter(QObject*, QEvent* event) {
    if (!IsUserInput(*event)) return false;
    event->ignore();
    // Returning true ends delivery, so the event is discarded and not replayed once the blocker
    // goes.
    return true;
}

}  // namespace quillon::ui
