#include "common/HomePath.h"

#include <cstdlib>

namespace quillon {

std::string ExpandHome(const std::string& path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/' && path[1] != '\\')) return path;
    const char* home = std::getenv("HOME");
#ifdef _WIN32
    if (!home || !*home) home = std::getenv("USERPROFILE");
#endif
    if (!home || !*home) return path;
    return std::string(home) + path.substr(1);
}

}  // namespace quillon
