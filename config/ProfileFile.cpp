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
    return static_cast<bool>(WriteEntries(path, {{section, key, value}}));
}

Status ProfileFile::WriteEntries(const std::string& path, const std::vector<Entry>& entries) {
    const Result<std::filesystem::path> target = ResolveWriteTarget(PathFromText(path));
    if (!target) return ErrorText{target.Error()};
    const std::filesystem::path folder =
        target.Value().parent_path().empty() ? "." : target.Value().parent_path();
    // Held from reading the file to replacing it, so a second writer builds on our result.
    // Bounded: a lock another program keeps for long (any user may lock a shared folder) fails the
    // save with a word rather than freeze it. A folder that cannot be opened to be locked (one the
    // user may write but not read, or none at all) is saved into without the lock: the steps
    // below then fail with the folder's own reason where the folder is the problem.
    const FileLock lock(PathText(folder), FileLock::Kind::Existing, wait_);
    if (lock.TimedOut() && !Waits(wait_))
        return ErrorText{path + ": another program is saving in the folder " + PathText(folder) +
                         "; nothing was saved. Try again when it has finished."};
    if (lock.TimedOut())
        return ErrorText{path + ": another program kept the folder " + PathText(folder) +
                         " locked for too long; nothing was saved. Try again."};

    // One descriptor from the check to the replacement: what is read is what is replaced.
    ReplaceableFile file;
    if (Status opened = file.Open(PathFromText(path)); !opened) return opened;
    const InputFile current = file.Read(kMaxConfigFileBytes, true);
    // The other lines could not be kept.
    if (!current && current.status != InputFileStatus::Missing) return ErrorText{current.Message(path)};
    ProfileText text(current ? current.bytes : std::string());
    for (const Entry& e : entries) {
        if (!text.Write(e.section, e.key, e.value))
            return ErrorText{path + ": [" + e.section + "] " + e.key + " cannot be written as one entry"};
    }
    // A file a load would refuse is not written.
    const std::string next = text.Text();
    if (next.size() > kMaxConfigFileBytes)
        return ErrorText{path + ": would grow to " + std::to_string(next.size()) + " bytes, more than the " +
                         std::to_string(kMaxConfigFileBytes) + " a load reads; it is left as it was"};
    return file.Replace(next);
}

}  // namespace quillon
