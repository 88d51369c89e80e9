#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "config/ProfileStore.h"

namespace quillon {

// Our reader and writer of INI-layout files, agreeing with each other:
// - section and key names match without regard to letter case, blanks around them ignored;
// - the first section of a name counts, and the first entry of a key within it;
// - a value is the text after the first "=", without the blanks around it;
// - lines end in LF or CR LF; new lines take the ending the file already uses;
// - a new key goes after the last non-blank line of its section, a new section at the end of the
//   file after a blank line.
// Each write replaces the whole file at once (a temporary file beside it, flushed to disk, then
// renamed over it), so a crash or a full disk never leaves a half-written file. A read-only file,
// a missing folder, or a section, key or value holding a line break (which would add entries of
// its own) fails the write and leaves the file as it was.
class ProfileFile final : public ProfileStore {
  public:
    std::string ReadEntry(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText, std::size_t capacity) override;
    bool WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override;

    // The same rules on a file's content held in memory; std::nullopt stands for a missing file.
    static std::string ReadEntryIn(const std::optional<std::string>& content, const std::string& section,
                                   const std::string& key, const std::string& defaultText,
                                   std::size_t capacity);
    // The whole content after the write, or std::nullopt when the entry cannot be written.
    static std::optional<std::string> WriteEntryIn(const std::optional<std::string>& content,
                                                   const std::string& section, const std::string& key,
                                                   const std::string& value);
};

}  // namespace quillon
