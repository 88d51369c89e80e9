#pragma once

#include <cstddef>
#include <string>

namespace quillon {

// One entry at a time of an INI-layout file: "[Section]" header lines, "Key=Value" entry lines.
// Our own ProfileFile implements it everywhere; a Windows build may use the private-profile
// functions instead.
class ProfileStore {
  public:
    virtual ~ProfileStore() = default;

    // The value of `key` in `section`, cut to capacity - 1 characters. `defaultText` (cut the same
    // way) when the file, the section or the key is missing; a key present with an empty value
    // reads as "".
    virtual std::string ReadEntry(const std::string& path, const std::string& section, const std::string& key,
                                  const std::string& defaultText, std::size_t capacity) = 0;

    // Creates the file, adds the section or the key, or replaces the value where it stands;
    // every other line stays as it was. False when the entry could not be written.
    virtual bool WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value) = 0;
};

}  // namespace quillon
