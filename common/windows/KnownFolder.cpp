// SPDX-License-Identifier: MIT
#include "common/windows/KnownFolder.h"

#include <initguid.h>
// initguid.h first: FOLDERID_LocalAppData is defined here, not taken from a library.
#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

namespace quillon {

std::filesystem::path LocalAppDataFolder() {
    wchar_t* folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)) && folder &&
        *folder)
        result = folder;
    CoTaskMemFree(folder);
    if (result.empty()) {
        // Without the shell's answer (a service, a stripped-down system), the variable it sets.
        if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) result = local;
    }
    return result;
}

}  // namespace quillon
