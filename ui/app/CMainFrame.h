// SPDX-License-Identifier: MIT
#pragma once

// Each toolkit brings its own CMainFrame with the same names and calls; the build chooses.
#if defined(QUILLON_TOOLKIT_WIN32)
#include "ui/app/win32/CMainFrame.h"
#else
#include "ui/app/qt/CMainFrame.h"
#endif
