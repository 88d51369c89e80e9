#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillon {

// Replaces `path` with `contents` so that a reader sees either the old file or the new one, never
// a half-written one: the bytes go to a temporary file beside it, are flushed to disk, and the
// temporary file is renamed over the target. Returns false (and says why) when any step fails;
// the target is then unchanged.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error = nullptr);

}  // namespace quillon
