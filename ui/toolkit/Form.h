// SPDX-License-Identifier: MIT
#pragma once

// The back end is chosen when the program is built: Win32 on Windows, Qt elsewhere. Both give the
// same names and the same calls to the code above them.
#if defined(QUILLON_TOOLKIT_WIN32)
#include "ui/toolkit/win32/Form.h"
#else
#include "ui/toolkit/qt/Form.h"
#endif
