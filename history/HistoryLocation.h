// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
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

// The history a front end keeps for the bridges `simulate` names (as the option: none for the
// system's own, "" for the built-in simulated set, else a scenario folder): the user's for real
// bridges, the scenario folder's own for a scenario, and none for the built-in set, whose bridges
// live for this run only and leave nothing to undo later.
std::optional<HistoryLocation> FrontEndHistoryLocation(const std::optional<std::string>& simulate);

}  // namespace quillon::history
