// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/ProfileStore.h"

namespace quillon {

// The text of one INI-layout file held in memory, read and changed entry by entry with the rules
// ProfileFile documents; the path arguments of the store calls are not used. A whole-file save
// applies every entry here and then replaces the file once.
class ProfileText final : public ProfileStore {
  public:
    explicit ProfileText(std::string text = {});

    std::string ReadEntry(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText, std::size_t capacity) override;
    bool WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override;
    Status WriteEntries(const std::string& path, const std::vector<Entry>& entries) override;

    // Sets one entry; false (nothing changed) for what the layout cannot hold.
    bool Write(const std::string& section, const std::string& key, const std::string& value);
    std::string Text() const;
    // Every entry line's section and key, in file order (sections as the file spells them).
    std::vector<std::pair<std::string, std::string>> Keys() const;
    // Sections and keys given again, in file order, as "[Section] Key is given again on line 9;
    // the first counts": the entry read is the first, as the Windows profile functions take it.
    std::vector<std::string> Repeats() const;
    bool HasSection(std::string_view section) const;
    // A UTF-8 byte order mark began the text: it is not part of the first line, and a save keeps it.
    bool HadByteOrderMark() const { return byteOrderMark_; }

    // What a line is, worked out once when its text is set: a lookup then compares names only,
    // where it would otherwise trim and split every line of the file again for every key.
    enum class Shape : std::uint8_t { Blank, Section, Entry, Other };

    struct Line {
        Line(std::string text, std::string_view end);
        void SetText(std::string text);
        // A section header's name or an entry's key.
        std::string_view Name() const { return {text.data() + nameAt, nameLength}; }
        bool Names(Shape kind, std::string_view name) const;

        std::string text;  // without its line end
        // "\n", "\r\n", "\r", or "" for a last line without one: always one of these literals.
        std::string_view end;
        Shape shape = Shape::Blank;
        std::size_t nameAt = 0, nameLength = 0;
    };

  private:
    bool byteOrderMark_ = false;
    std::vector<Line> lines_;
};

}  // namespace quillon
