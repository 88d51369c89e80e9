#pragma once

// The entry reader and writer of the configuration text file on this platform: Windows' own
// private-profile functions on Windows, our ProfileFile everywhere else. Both read the files the
// other writes (tests/windows compares them).
#ifdef _WIN32
#include "config/windows/PrivateProfileStore.h"
#else
#include "config/ProfileFile.h"
#endif

namespace quillon {

#ifdef _WIN32
using PlatformProfileStore = PrivateProfileStore;
#else
using PlatformProfileStore = ProfileFile;
#endif

}  // namespace quillon
