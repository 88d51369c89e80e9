// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/Result.h"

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

    struct Entry {
        std::string section, key, value;
    };
    // Writes the entries in order. Here one WriteEntry each, the first failure ending the writing;
    // a store that can builds the whole new file first and replaces it once, so a failure leaves
    // the file as it was. A failure says why where the store knows (an empty text otherwise).
    virtual Status WriteEntries(const std::string& path, const std::vector<Entry>& entries) {
        for (const Entry& e : entries)
            if (!WriteEntry(path, e.section, e.key, e.value)) return ErrorText{};
        return {};
    }

    // True when this store reads a file's bytes exactly as ProfileText reads them, so a caller may
    // read the file once and take every entry from that one copy (ReadConfigFile does).
    virtual bool ReadsAsText() const { return false; }
};

}  // namespace quillon
