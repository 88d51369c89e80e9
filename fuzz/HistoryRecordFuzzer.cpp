// SPDX-License-Identifier: MIT
// Any text as a record of the block history. The reader either takes it as a whole record or
// refuses it with a reason; what it takes must write out and read back as the same record, and
// the restore rule must answer for it without touching anything beyond the record.

#include <cstdint>
#include <string>

#include "device/BridgeDevice.h"
#include "device/ScsiTransport.h"
#include "fuzz/FuzzSupport.h"
#include "history/BlockHistory.h"

namespace {

using namespace quillon;
using quillon::fuzz::Require;

// The restore rule looks at the bridge's record only; nothing is sent.
class NoTransport final : public ScsiTransport {
  public:
    ScsiHandle Open(const std::string&, OpenFailure*) override { return kInvalidScsiHandle; }
    int Execute(ScsiHandle, ScsiRequest&) override { return 0; }
    void Close(ScsiHandle) override {}
};

bool SameRecord(const history::HistoryRecord& a, const history::HistoryRecord& b) {
    return a.sequence == b.sequence && a.time == b.time && a.operation == b.operation &&
           a.uniqueId == b.uniqueId && a.chip == b.chip && a.path == b.path && a.firmware == b.firmware &&
           a.blockKnown == b.blockKnown && (!a.blockKnown || a.block == b.block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = history::ParseHistoryRecord(text);
    if (!parsed) {
        Require(!parsed.Error().empty(), "a refusal without a reason");
        return 0;
    }
    const history::HistoryRecord* record = &parsed.Value();
    Require(record->uniqueId.size() == 16, "a record without its bridge's unique id");
    const std::string written = history::FormatHistoryRecord(*record);
    const auto readBack = history::ParseHistoryRecord(written);
    if (!readBack) {
        std::fprintf(stderr, "%s\n--- as written:\n%s\n", readBack.Error().c_str(), written.c_str());
        Require(false, "a record as written cannot be read back");
    }
    const history::HistoryRecord* again = &readBack.Value();
    // A value holding a line break cannot come from one line; the rest must survive exactly.
    Require(SameRecord(*record, *again), "writing and reading changed the record");
    Require(history::FormatHistoryRecord(*again) == written, "a record read back writes out differently");

    NoTransport transport;
    BridgeDevice device(transport);
    const std::string refusal = history::RestoreRefusal(*record, device);
    Require(record->blockKnown || !refusal.empty(), "a record without a block may be restored");
    return 0;
}
