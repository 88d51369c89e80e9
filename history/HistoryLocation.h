// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillon::history {

// Where a history lives. `anchor` is taken as it is, links and all: it is the user's own state
// folder or the scenario folder the user named. The folders of `below` (and each bridge's folder
// under them) are opened without following links and must belong to this user; missing ones are
// made, owner-only. Quillon never changes the mode of a folder it did not make.
struct HistoryLocation {
    std::filesystem::path anchor;
    std::filesystem::path below;
    std::vector<std::string> notes;  // what the choice passed over, for the front end to say
    std::string refusal;             // why there is no history: every write is refused with it

    bool Usable() const { return refusal.empty(); }
    std::filesystem::path Folder() const { return anchor / below; }
};

// The one rule for the history of real bridges, used by both front ends:
// $XDG_STATE_HOME/quillon/history, else $HOME/.local/state/quillon/history (on Windows
// %LOCALAPPDATA%\quillon\history). A relative XDG_STATE_HOME is ignored, as the XDG rules say.
// Running as root with a HOME or XDG_STATE_HOME of another user (sudo -E), root's own state
// folder is used instead, so nothing root writes lands in, or is refused by, the user's folders.
// With neither variable usable there is no history and `refusal` names both.
HistoryLocation UserHistoryLocation();

// A scenario folder's own history: FOLDER/history.
HistoryLocation FolderHistoryLocation(const std::filesystem::path& folder);

}  // namespace quillon::history
