// SPDX-License-Identifier: MIT
#include "device/TracingTransport.h"

#include <cstdio>

#include "common/TextFormat.h"
#include "device/ScsiSense.h"

namespace quillon {

// Forwards opens, commands and closes to the inner transport and reports opens and commands as
// single lines through the sink. Open stores the path under its handle, Execute looks it up to
// label its line, and Close removes it. One mutex guards both that map and the sink; Say takes it
// itself, so it must not be called with the lock held.
std::string TracingTransport::FormatRequest(const ScsiRequest& r) {
    std::string text = HexBytes(r.cdb.data(), static_cast<std::size_t>(r.cdbLength), " ");
    text += r.direction == ScsiDirection::DataIn ? " in " : " out ";
    text += std::to_string(r.transferLength) + " bytes";
    return text;
}

void TracingTransport::Say(const std::string& line) {
    std::lock_guard lock(mutex_);
    sink_(line);
}

ScsiHandle TracingTransport::Open(const std::string& path, OpenFailure* why) {
    OpenFailure local = OpenFailure::None;
    const ScsiHandle h = Inner().Open(path, &local);
    if (why) *why = local;
    if (h == kInvalidScsiHandle) {
        const char* reason = local == OpenFailure::NotFound           ? "not present"
                             : local == OpenFailure::PermissionDenied ? "permission denied"
                                                                      : "cannot be opened";
        // Absent paths are the norm during a scan; only say something when one exists.
        if (local != OpenFailure::NotFound) Say("open " + path + ": " + reason);
    } else {
        const PathInfo info = Inner().DescribePath(path);
        Say("open " + path + (info.node.empty() ? "" : " (" + info.node + ")"));
        std::lock_guard lock(mutex_);
        paths_[h] = path;
    }
    return h;
}

void TracingTransport::Close(ScsiHandle handle) {
    {
        std::lock_guard lock(mutex_);
        paths_.erase(handle);
    }
    Inner().Close(handle);
}

int TracingTransport::Execute(ScsiHandle handle, ScsiRequest& request) {
    const int ok = Inner().Execute(handle, request);
    std::string path;
    {
        std::lock_guard lock(mutex_);
        if (auto it = paths_.find(handle); it != paths_.end()) path = it->second;
    }
    // Probes run side by side, so every line names its path.
    std::string line = path + ": " + FormatRequest(request) + " -> " + (ok ? "done" : "failed");
    if (!request.diagnostics.transportError.empty()) line += " (" + request.diagnostics.transportError + ")";
    const std::string outcome = DescribeOutcome(request.diagnostics);
    if (!outcome.empty()) line += ", " + outcome;
    const auto& moved = request.diagnostics.transferred;
    if (ok && moved && *moved != request.transferLength)
        line += ", " + std::to_string(*moved) + " bytes moved";
    Say(line);
    return ok;
}

}  // namespace quillon
