/*
 * Keeps whole file contents in a map from path to text and leaves the entry rules to ProfileFile's
 * static functions. Reads and writes both start from a copy of the content, and a write puts the
 * changed text back only when it succeeded.
 */
#include "config/MemoryProfileStore.h"

#include <utility>

#include "config/ProfileFile.h"

namespace quillon {

std::string MemoryProfileStore::ReadEntry(const std::string& path, const std::string& section,
                                          const std::string& key, const std::string& defaultText,
                                          std::size_t capacity) {
    return ProfileFile::ReadEntryIn(Content(path), section, key, defaultText, capacity);
}

bool MemoryProfileStore::WriteEntry(const std::string& path, const std::string& section,
                                    const std::string& key, const std::string& value) {
    std::optional<std::string> updated = ProfileFile::WriteEntryIn(Content(path), section, key, value);
    if (!updated) return false;
    // Creates the file when the path had none; a refused entry has returned above, leaving the map
    // unchanged.
    files_[path] = std::move(*updated);
    return true;
}

std::optional<std::string> MemoryProfileStore::Content(const std::string& path) const {
    const auto it = files_.find(path);
    // Keeps a missing file apart from an empty one.
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

void MemoryProfileStore::SetContent(const std::string& path, std::string content) {
    files_[path] = std::move(content);
}

void MemoryProfileStore::Remove(const std::string& path) {
    files_.erase(path);
}

}  // namespace quillon
