#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillon {

// The file a write to `path` reaches. Symbolic links are followed (so a link stays a link), but
// only where the kernel would follow them for this user: a link in a world-writable sticky folder
// (such as /tmp) is followed only when this user or the folder's owner owns it, so nobody can
// steer our writes with a planted link. Empty, with `error` set, when refused.
std::filesystem::path ResolveWriteTarget(const std::filesystem::path& path, std::string* error = nullptr);

// Replaces `path` with `contents` so that a reader sees either the old file or the new one, never
// a half-written one: the bytes go to a temporary file beside it, are flushed to disk, and the
// temporary file is renamed over the target. The file keeps its owner, group and permissions:
// where the new file could not be given them (another user's file that we may write), the new
// text is first written whole beside it and only then copied over the file in place, and the
// copy removed. Returns false (and says why) when any step fails; the target is then unchanged.
// A new file gets `newFileMode` (less the umask).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error = nullptr, unsigned newFileMode = 0666);

}  // namespace quillon
