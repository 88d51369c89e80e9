// SPDX-License-Identifier: MIT
#include "config/windows/PrivateProfileStore.h"

#include <windows.h>

#include <climits>
#include <vector>

namespace quillon {
namespace {

// The profile functions look a name without a full path up in the Windows folder, not in the
// current one, so every path is made absolute first.
std::string FullPath(const std::string& path) {
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::string full(needed, '\0');
    const DWORD written = GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return path;
    full.resize(written);
    return full;
}

// What the file layout cannot hold as one entry: a line break would add entries of its own, a
// key with "=" or a section with "]" would read back as another name.
bool Representable(const std::string& section, const std::string& key, const std::string& value) {
    const auto lineBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (lineBreak(section) || lineBreak(key) || lineBreak(value)) return false;
    if (key.find_first_not_of(" \t") == std::string::npos) return false;
    return key.find('=') == std::string::npos && section.find(']') == std::string::npos;
}

}  // namespace

std::string PrivateProfileStore::ReadEntry(const std::string& path, const std::string& section,
                                           const std::string& key, const std::string& defaultText,
                                           std::size_t capacity) {
    if (capacity == 0) return {};
    const DWORD size = capacity > INT_MAX ? INT_MAX : static_cast<DWORD>(capacity);
    std::vector<char> buffer(size, '\0');
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultText.c_str(),
                                                  buffer.data(), size, FullPath(path).c_str());
    return std::string(buffer.data(), length);
}

bool PrivateProfileStore::WriteEntry(const std::string& path, const std::string& section,
                                     const std::string& key, const std::string& value) {
    if (!Representable(section, key, value)) return false;
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), FullPath(path).c_str()) !=
           0;
}

}  // namespace quillon
