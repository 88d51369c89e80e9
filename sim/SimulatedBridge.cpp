// SPDX-License-Identifier: MIT
#include "sim/SimulatedBridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/TextFormat.h"

namespace quillon::sim {
namespace {

// Holds a simulated bridge's identity and turns it into the fixed-layout bytes that its
// identification and INQUIRY answers carry, with text fields padded by spaces. Fault sets can be
// merged, so that faults of the whole bridge and of one path act together. A downloaded image's
// revision can wait in pendingRevision, and both answers report the old one until PowerCycle moves
// it into place.
void PutText(std::uint8_t* out, std::size_t width, const std::string& text) {
    std::memset(out, ' ', width);
    // Text longer than the field is cut and no terminator is written; "AB" in a field of 4 becomes
    // "AB" and two spaces.
    std::memcpy(out, text.data(), std::min(width, text.size()));
}

// Indexed by the value of SimCommand, so the order must match the enum, and the loop bound in
// SimCommandFromName must match the count.
const char* const kCommandNames[] = {"inquiry",      "identify",       "config-read",
                                     "config-write", "firmware-write", "other"};

}  // namespace

const char* SimCommandName(SimCommand command) {
    return kCommandNames[static_cast<int>(command)];
}

std::optional<SimCommand> SimCommandFromName(const std::string& name) {
    for (int i = 0; i < 6; ++i) {
        if (name == kCommandNames[i]) return static_cast<SimCommand>(i);
    }
    return std::nullopt;
}

// `sense` alone does not count as a fault. The optionals are tested for presence, so unplugAfter
// set to 0 does count.
bool SimFaults::Any() const {
    return openFails || openDenied || !fail.empty() || !hang.empty() || !checkCondition.empty() ||
           identifyEmpty || readbackDiffersAt || unplugAfter || !unitAttentionOnce.empty() ||
           !unitAttentionAlways.empty() || !shortTransfer.empty() || !busy.empty() || replacedAfter ||
           !shortTransferUncounted.empty() || !unitAttentions.empty();
}

// Flags and sets are united, but where both hold a value `other` wins: busy 2 here and 5 there
// gives 5, not 7.
SimFaults SimFaults::MergedWith(const SimFaults& other) const {
    SimFaults m = *this;
    m.openFails |= other.openFails;
    m.openDenied |= other.openDenied;
    m.fail.insert(other.fail.begin(), other.fail.end());
    m.hang.insert(other.hang.begin(), other.hang.end());
    m.checkCondition.insert(other.checkCondition.begin(), other.checkCondition.end());
    if (!other.sense.empty()) m.sense = other.sense;
    m.identifyEmpty |= other.identifyEmpty;
    if (other.readbackDiffersAt) m.readbackDiffersAt = other.readbackDiffersAt;
    if (other.unplugAfter) m.unplugAfter = other.unplugAfter;
    m.unitAttentionOnce.insert(other.unitAttentionOnce.begin(), other.unitAttentionOnce.end());
    m.unitAttentionAlways.insert(other.unitAttentionAlways.begin(), other.unitAttentionAlways.end());
    for (const auto& [c, n] : other.shortTransfer) m.shortTransfer[c] = n;
    for (const auto& [c, n] : other.busy) m.busy[c] = n;
    for (const auto& [c, n] : other.shortTransferUncounted) m.shortTransferUncounted[c] = n;
    for (const auto& [c, n] : other.unitAttentions) m.unitAttentions[c] = n;
    if (other.replacedAfter) m.replacedAfter = other.replacedAfter;
    return m;
}

std::array<std::uint8_t, 64> SimulatedBridge::IdentificationBlock() const {
    std::array<std::uint8_t, 64> b{};
    b[0] = chipByte;
    PutText(&b[4], 8, vendor);
    PutText(&b[12], 16, product);
    PutText(&b[28], 4, revision);
    std::memcpy(&b[56], uniqueId.data(), 8);
    return b;
}

std::array<std::uint8_t, 64> SimulatedBridge::StrangerIdentificationBlock() const {
    std::array<std::uint8_t, 64> b = IdentificationBlock();
    // Flipping every bit makes each byte differ from the bridge's own, as 0x12 becomes 0xED;
    // vendor, product and revision stay the same.
    for (std::size_t i = 56; i < 64; ++i) b[i] ^= 0xFF;
    return b;
}

std::array<std::uint8_t, 36> SimulatedBridge::InquiryData() const {
    std::array<std::uint8_t, 36> d{};
    d[0] = deviceType & 0x1F;
    d[1] = removable ? 0x80 : 0x00;
    d[2] = 0x04;  // SPC-2
    d[3] = 0x02;  // response data format
    // Counts the bytes after this one: 36 - 5 = 31.
    d[4] = 31;    // additional length
    PutText(&d[8], 8, vendor);
    PutText(&d[16], 16, product);
    PutText(&d[32], 4, revision);
    return d;
}

void SimulatedBridge::PowerCycle() {
    if (pendingRevision) {
        revision = *pendingRevision;
        pendingRevision.reset();
    }
    unplugged = false;
    // The fault settings stay, but their progress starts over; writesToStranger is kept.
    commandsServed = 0;
    unitAttentionRaised.clear();
    unitAttentionsRaised.clear();
    busyAnswered.clear();
    replaced = false;
}

std::string RevisionForImage(const std::vector<std::uint8_t>& image) {
    // An image too short to hold the byte reads as 0.
    const unsigned major = image.size() > 120 ? image[120] : 0;
    const unsigned minor = image.size() > 121 ? image[121] : 0;
    // The revision field has one character for the major number.
    return VersionText(major & 0x0F, minor & 0xFF);
}

}  // namespace quillon::sim
