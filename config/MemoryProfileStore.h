#pragma once

#include <map>
#include <optional>
#include <string>

#include "config/ProfileStore.h"

namespace quillon {

// Files held in memory, read and written by exactly the rules of ProfileFile, without touching the
// disk: for the fuzz target and for tests that need the rules, not the file system. A path is a
// plain name here: no folders, links or permissions.
class MemoryProfileStore final : public ProfileStore {
  public:
    std::string ReadEntry(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText, std::size_t capacity) override;
    bool WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override;

    // The whole content of a file; std::nullopt when there is none.
    std::optional<std::string> Content(const std::string& path) const;
    void SetContent(const std::string& path, std::string content);
    void Remove(const std::string& path);

  private:
    std::map<std::string, std::string> files_;
};

}  // namespace quillon
