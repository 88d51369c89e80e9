// SPDX-License-Identifier: MIT
// Any text as a simulated bridge's scenario file. The reader either takes it or refuses it with
// std::runtime_error naming the file and line; nothing else may escape. What it takes must write
// out and read back as the same bridge.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sim/ScenarioStore.h"

namespace {

using namespace quillon;
using quillon::fuzz::Require;

bool SameBridge(const sim::SimulatedBridge& a, const sim::SimulatedBridge& b) {
    return a.paths == b.paths && a.chipByte == b.chipByte && a.deviceType == b.deviceType &&
           a.removable == b.removable && a.IdentificationBlock() == b.IdentificationBlock() &&
           a.InquiryData() == b.InquiryData() && a.configuration == b.configuration &&
           a.pendingRevision.has_value() == b.pendingRevision.has_value() && a.unplugged == b.unplugged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sim::SimulatedBridge bridge;
    try {
        bridge = sim::ParseBridge("fuzz", text, "fuzz.bridge");
    } catch (const std::runtime_error& e) {
        Require(std::string(e.what()).rfind("fuzz.bridge:", 0) == 0, "a refusal that names no file");
        return 0;
    }
    Require(!bridge.paths.empty(), "a bridge that answers at no path");

    const std::string written = sim::FormatBridge(bridge);
    sim::SimulatedBridge again;
    try {
        again = sim::ParseBridge("fuzz", written, "fuzz.bridge");
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n--- as written:\n%s\n", e.what(), written.c_str());
        Require(false, "a bridge as written cannot be read back");
    }
    Require(SameBridge(bridge, again), "writing and reading changed the bridge");
    Require(sim::FormatBridge(again) == written, "a bridge read back writes out differently");
    return 0;
}
