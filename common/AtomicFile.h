// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/InputFile.h"
#include "common/Result.h"
#ifndef _WIN32
#include "common/UniqueFd.h"
#endif

namespace quillon {

// The file a write to `path` reaches. Symbolic links are followed (so a link stays a link), but
// only where the kernel would follow them for this user: a link in a world-writable sticky folder
// (such as /tmp) is followed only when this user or the folder's owner owns it, so nobody can
// steer our writes with a planted link. A failure says why it was refused.
Result<std::filesystem::path> ResolveWriteTarget(const std::filesystem::path& path);

// A file about to be replaced, held by one descriptor from the check to the replacement. Open
// applies the link rule above, then opens what the name holds without following a link; the
// current text is read through that descriptor, and Replace puts the new file in place only while
// the name still holds that same file (or, for a new name, still nothing). Otherwise the save
// fails, naming the change, and nothing is written.
//
// The new file is written whole beside the old one (an unnamed file where the file system allows,
// else a random name; a killed save's leftover of that file is removed by its next save), flushed,
// given the old file's owner, group, mode and extended attributes (ACLs among them), and renamed
// over it. Where the new file cannot be given all of them (another user's file that we may write,
// an attribute we may not set), the old file is rewritten in place instead: the new text is first
// written whole beside it, under a name given in the message should the rewrite fail; a kill in
// the short window between writing and cutting the file to its new length leaves the new text
// followed by the end of the old, with the whole new text beside it. A hard-linked file is
// replaced for this name only: its other names keep the old text.
class ReplaceableFile {
  public:
    ReplaceableFile() = default;
    ~ReplaceableFile();
    ReplaceableFile(const ReplaceableFile&) = delete;
    ReplaceableFile& operator=(const ReplaceableFile&) = delete;

    // Without `followLinks`, a link at the name is refused rather than followed (files in a folder
    // another user may have prepared).
    Status Open(const std::filesystem::path& path, bool followLinks = true);
    bool Exists() const { return exists_; }
    // The current text through the open descriptor (Missing when there is no file yet).
    InputFile Read(std::size_t maxBytes, bool text) const;
    // A new file gets `newFileMode` (less the umask).
    Status Replace(std::string_view contents, unsigned newFileMode = 0666);
    // The file written: the name given, or what its links lead to.
    const std::filesystem::path& Target() const { return target_; }

  private:
    std::filesystem::path target_;
    bool exists_ = false;
#ifndef _WIN32
    UniqueFd folder_;
    UniqueFd fd_;
#endif
};

// Replaces `path` with `contents` so that a reader sees either the old file or the new one, never
// a half-written one (ReplaceableFile). A failure of any step says why; the target is then
// unchanged.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           unsigned newFileMode = 0666);
// The same for a file whose name must not be a link: one is refused, never followed.
Status ReplaceFileNotFollowingLinks(const std::filesystem::path& path, std::string_view contents);

}  // namespace quillon
