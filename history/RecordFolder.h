// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "history/HistoryLocation.h"
#ifndef _WIN32
#include "common/UniqueFd.h"
#endif

namespace quillon::history {

// One bridge's folder of a history, held open: every file in it is reached through the folder's
// descriptor, never through a path that a link planted meanwhile could redirect. The folders
// below the anchor are opened without following links and must belong to this user.
class RecordFolder {
  public:
    RecordFolder() = default;
    ~RecordFolder();
    RecordFolder(const RecordFolder&) = delete;
    RecordFolder& operator=(const RecordFolder&) = delete;

    // Opens LOCATION/bridge; with `create`, makes the missing folders (owner-only). A failure names
    // the folder and the reason; a missing folder without `create` sets `missing` and fails
    // without a text.
    Status Open(const HistoryLocation& location, const std::string& bridge, bool create,
                bool* missing = nullptr);

    std::vector<std::string> Names() const;
    // The whole file, at most `maxBytes`; a link or anything but a regular file is refused.
    Result<std::string> Read(const std::string& name, std::size_t maxBytes) const;
    // Writes a file of a name not in use yet, whole or not at all: the text goes to a temporary
    // file that takes the name only once it is on disk.
    Status Create(const std::string& name, std::string_view text);
    // Removes a file as far as the system lets it. What it could not remove does no harm and is not
    // reported: a leftover temporary file is skipped by every listing and tried again by the next
    // record, and an old record past the limit stays listed until the next record prunes again.
    void Remove(const std::string& name);

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
#ifndef _WIN32
    UniqueFd fd_;
#endif
};

}  // namespace quillon::history
