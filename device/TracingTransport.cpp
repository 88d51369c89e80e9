#include "device/TracingTransport.h"

#include <cstdio>

#include "device/ScsiSense.h"

namespace quillon {

std::string TracingTransport::FormatRequest(const ScsiRequest& r) {
    std::string text;
    char byte[4];
    for (int i = 0; i < r.cdbLength; ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", r.cdb[i]);
        text += byte;
    }
    text += r.direction == ScsiDirection::DataIn ? " in " : " out ";
    text += std::to_string(r.transferLength) + " bytes";
    return text;
}

ScsiHandle TracingTransport::Open(const std::string& path, OpenFailure* why) {
    OpenFailure local = OpenFailure::None;
    const ScsiHandle h = inner_.Open(path, &local);
    if (why) *why = local;
    if (h == kInvalidScsiHandle) {
        const char* reason = local == OpenFailure::NotFound           ? "not present"
                             : local == OpenFailure::PermissionDenied ? "permission denied"
                                                                      : "cannot be opened";
        // Absent paths are the norm during a scan; only say something when one exists.
        if (local != OpenFailure::NotFound) sink_("open " + path + ": " + reason);
    } else {
        const PathInfo info = inner_.DescribePath(path);
        sink_("open " + path + (info.node.empty() ? "" : " (" + info.node + ")"));
    }
    return h;
}

int TracingTransport::Execute(ScsiHandle handle, ScsiRequest& request) {
    const int ok = inner_.Execute(handle, request);
    std::string line = "  " + FormatRequest(request) + " -> " + (ok ? "done" : "failed");
    if (!request.diagnostics.transportError.empty()) line += " (" + request.diagnostics.transportError + ")";
    const std::string outcome = DescribeOutcome(request.diagnostics);
    if (!outcome.empty()) line += ", " + outcome;
    sink_(line);
    return ok;
}

}  // namespace quillon
