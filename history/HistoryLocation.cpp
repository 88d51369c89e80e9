// SPDX-License-Identifier: MIT
#include "history/HistoryLocation.h"

#include <cstdlib>

#include "common/PathText.h"

#ifdef _WIN32
#include "common/windows/KnownFolder.h"
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon::history {
namespace {

namespace fs = std::filesystem;

const fs::path kBelow = fs::path("quillon") / "history";

#ifndef _WIN32

// True when `folder` exists and belongs to a user other than root: only then is it another
// user's when we run as root.
bool OwnedByAnotherUser(const fs::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && st.st_uid != ::geteuid();
}

// This user's own home folder from the password database, not from the environment.
fs::path OwnHome() {
    const struct passwd* pw = ::getpwuid(::geteuid());
    if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/') return {};
    return pw->pw_dir;
}

#endif

}  // namespace

HistoryLocation FolderHistoryLocation(const fs::path& folder) {
    HistoryLocation l;
    l.anchor = folder;
    l.below = "history";
    return l;
}

HistoryLocation UserHistoryLocation() {
    HistoryLocation l;
    l.below = kBelow;
#ifdef _WIN32
    // The shell's name for the folder, in UTF-16: a user name outside the ANSI code page comes
    // through. Windows names it "Quillon".
    l.below = fs::path("Quillon") / "history";
    if (const fs::path local = LocalAppDataFolder(); !local.empty()) {
        l.anchor = local;
    } else {
        l.refusal = "no folder for the history of replaced blocks: LOCALAPPDATA is not known";
    }
#else
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state && *state != '/') {
        l.notes.push_back(std::string("XDG_STATE_HOME (") + state +
                          ") is not an absolute path; it is ignored, as the XDG rules say");
    }
    if (state && *state == '/') {
        l.anchor = state;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        l.anchor = fs::path(home) / ".local" / "state";
    } else {
        l.refusal =
            "no folder for the history of replaced blocks: XDG_STATE_HOME and HOME are both unset or not "
            "absolute paths";
        return l;
    }
    if (::geteuid() == 0) {
        // sudo -E keeps the user's variables: the folder named there, or the first part of it that
        // exists, tells whose it is.
        fs::path probe = l.anchor;
        while (!probe.empty() && probe != probe.root_path() && !fs::exists(probe))
            probe = probe.parent_path();
        if (OwnedByAnotherUser(probe)) {
            const fs::path own = OwnHome();
            if (own.empty()) {
                l.refusal = "running as root with another user's " +
                            std::string(state && *state == '/' ? "XDG_STATE_HOME" : "HOME") + " (" +
                            l.anchor.string() + ") and no home folder of root's own: no history is kept";
                return l;
            }
            l.notes.push_back("running as root with another user's " +
                              std::string(state && *state == '/' ? "XDG_STATE_HOME" : "HOME") + " (" +
                              probe.string() + "): the history is kept in root's own " +
                              (own / ".local" / "state" / kBelow).string());
            l.anchor = own / ".local" / "state";
        }
    }
#endif
    return l;
}

std::optional<HistoryLocation> FrontEndHistoryLocation(const std::optional<std::string>& simulate) {
    if (!simulate) return UserHistoryLocation();
    if (simulate->empty()) return std::nullopt;
    return FolderHistoryLocation(PathFromText(*simulate));
}

}  // namespace quillon::history
