#pragma once

#include <string>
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

    // Sets one entry; false (nothing changed) for what the layout cannot hold.
    bool Write(const std::string& section, const std::string& key, const std::string& value);
    std::string Text() const;
    // Every entry line's section and key, in file order (sections as the file spells them).
    std::vector<std::pair<std::string, std::string>> Keys() const;

    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\n", "\r\n", "\r", or "" for a last line without one
    };

  private:
    std::vector<Line> lines_;
};

}  // namespace quillon
