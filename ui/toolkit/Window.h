// SPDX-License-Identifier: MIT
#pragma once

// The kind of window that owns a dialog or a file dialog, as the back end has it. Code above the
// toolkit only passes pointers to it along.
#if defined(QUILLON_TOOLKIT_WIN32)
#include "ui/toolkit/win32/Window.h"
#else
class QWidget;
namespace quillon::ui {
using Window = QWidget;
}  // namespace quillon::ui
#endif
