// SPDX-License-Identifier: MIT
#include "config/ProfileFile.h"

#include <filesystem>

#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "common/InputFile.h"
#include "common/PathText.h"
#include "config/ProfileText.h"

namespace quillon {

std::string ProfileFile::ReadEntry(const std::string& path, const std::string& section,
                                   const std::string& key, const std::string& defaultText,
                                   std::size_t capacity) {
    const InputFile file = ReadInputFile(path, kMaxConfigFileBytes, true);
    ProfileText text(file ? file.bytes : std::string());
    return text.ReadEntry(path, section, key, defaultText, capacity);
}

bool ProfileFile::WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& value) {
    return WriteEntries(path, {{section, key, value}});
}

bool ProfileFile::WriteEntries(const std::string& path, const std::vector<Entry>& entries,
                               std::string* error) {
    const std::filesystem::path target = ResolveWriteTarget(PathFromText(path), error);
    if (target.empty()) return false;
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // Held from reading the file to replacing it, so a second writer builds on our result.
    // Bounded: a lock another program keeps for long (any user may lock a shared folder) fails the
    // save with a word rather than freeze it.
    const FileLock lock(PathText(folder));
    if (lock.TimedOut()) {
        if (error)
            *error = path + ": another program kept the folder " + PathText(folder) +
                     " locked for too long; nothing was saved. Try again.";
        return false;
    }

    // One descriptor from the check to the replacement: what is read is what is replaced.
    ReplaceableFile file;
    if (!file.Open(PathFromText(path), error)) return false;
    const InputFile current = file.Read(kMaxConfigFileBytes, true);
    if (!current && current.status != InputFileStatus::Missing) {
        // The other lines could not be kept.
        if (error) *error = current.Message(path);
        return false;
    }
    ProfileText text(current ? current.bytes : std::string());
    for (const Entry& e : entries) {
        if (!text.Write(e.section, e.key, e.value)) {
            if (error) *error = path + ": [" + e.section + "] " + e.key + " cannot be written as one entry";
            return false;
        }
    }
    // A file a load would refuse is not written.
    const std::string next = text.Text();
    if (next.size() > kMaxConfigFileBytes) {
        if (error)
            *error = path + ": would grow to " + std::to_string(next.size()) + " bytes, more than the " +
                     std::to_string(kMaxConfigFileBytes) + " a load reads; it is left as it was";
        return false;
    }
    return file.Replace(next, error);
}

}  // namespace quillon
