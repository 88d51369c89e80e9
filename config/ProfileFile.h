// SPDX-License-Identifier: MIT
#pragma once

#include <utility>

#include "common/FileLock.h"
#include "config/ProfileStore.h"

namespace quillon {

// Our reader and writer of INI-layout files, agreeing with each other (ProfileText holds the rules):
// - section and key names match without regard to letter case, blanks around them ignored;
// - the first section of a name counts, and the first entry of a key within it;
// - a value is the text after the first "=", without the blanks around it;
// - lines end in LF, CR LF or CR; new lines take the ending the file already uses;
// - a new key goes after the last non-blank line of its section, a new section at the end of the
//   file after a blank line.
// Each write builds the new text in memory from the file as it stands and replaces the whole file
// once (WriteFileAtomically: whole old or whole new, owner, group and mode kept), under an advisory
// lock on its folder so two of our writers take turns (waited for as `wait` says). A read-only file, a
// missing folder, a file that is not a regular file or not text, or a section, key or value holding a line
// break (which would add entries of its own) fails the write and leaves the file as it was.
class ProfileFile final : public ProfileStore {
  public:
    explicit ProfileFile(LockWait wait = {}) : wait_(std::move(wait)) {}

    std::string ReadEntry(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText, std::size_t capacity) override;
    bool WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override;
    Status WriteEntries(const std::string& path, const std::vector<Entry>& entries) override;
    bool ReadsAsText() const override { return true; }

  private:
    LockWait wait_;
};

}  // namespace quillon
