// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillon::sim {

// The commands a simulated bridge tells apart, for fault injection.
enum class SimCommand { Inquiry, Identify, ConfigRead, ConfigWrite, FirmwareWrite, Other };

const char* SimCommandName(SimCommand command);
std::optional<SimCommand> SimCommandFromName(const std::string& name);

// What can go wrong, for one path of a bridge or for the whole bridge.
struct SimFaults {
    bool openFails = false;                             // the path cannot be opened
    bool openDenied = false;                            // the path exists but opening it is not permitted
    std::set<SimCommand> fail;                          // the platform call fails
    std::set<SimCommand> hang;                          // the command hangs until its time-out, then fails
    std::set<SimCommand> checkCondition;                // completes with CHECK CONDITION and `sense`
    std::vector<std::uint8_t> sense;                    // sense bytes for checkCondition
    bool identifyEmpty = false;                         // the identification read completes without data
    std::optional<std::uint16_t> readbackDiffersAt;     // a configuration write keeps this byte wrong
    std::optional<unsigned> unplugAfter;                // the bridge disappears after this many commands
    std::set<SimCommand> unitAttentionOnce;             // UNIT ATTENTION the first time each is sent
    std::set<SimCommand> unitAttentionAlways;           // UNIT ATTENTION every time
    std::map<SimCommand, std::uint32_t> shortTransfer;  // moves only this many bytes; a write is not taken
    // Moves only this many bytes but reports every byte moved, as a driver without a residual does.
    std::map<SimCommand, std::uint32_t> shortTransferUncounted;
    // UNIT ATTENTION this many times, each a condition of its own (29/00, 3F/0E, 2A/01, ...), as
    // a bus reset queues them.
    std::map<SimCommand, unsigned> unitAttentions;
    std::map<SimCommand, unsigned> busy;    // BUSY this many times before the command is taken
    std::optional<unsigned> replacedAfter;  // another device answers at the paths after this many commands

    bool Any() const;
    // Both sets of faults together: per-bridge faults apply at every path.
    SimFaults MergedWith(const SimFaults& other) const;
};

// One simulated bridge: what it answers and what it holds.
struct SimulatedBridge {
    std::string name;                // the scenario's name for it (file name without extension)
    std::vector<std::string> paths;  // device paths it answers at ("\\.\PhysicalDrive0" ...)
    std::uint8_t chipByte = 0x06;
    std::uint8_t deviceType = 0x00;  // INQUIRY peripheral device type
    bool removable = false;
    std::string vendor;    // 8 characters in the identification block
    std::string product;   // 16
    std::string revision;  // 4, such as "1.05"
    std::array<std::uint8_t, 8> uniqueId{};
    std::array<std::uint8_t, 512> configuration{};
    std::vector<std::uint8_t> firmware;          // the last image downloaded, if any
    std::optional<std::string> pendingRevision;  // takes effect at the next power cycle
    SimFaults faults;                            // at every path
    std::map<std::string, SimFaults> pathFaults;
    unsigned commandsServed = 0;
    bool unplugged = false;
    // What the faults have done so far in this run (cleared by a power cycle).
    std::set<SimCommand> unitAttentionRaised;
    std::map<SimCommand, unsigned> unitAttentionsRaised;
    std::map<SimCommand, unsigned> busyAnswered;
    bool replaced = false;          // another device answers at the paths now
    unsigned writesToStranger = 0;  // WRITE BUFFERs that reached the device that took the paths

    // The 64-byte identification block as the bridge reports it.
    std::array<std::uint8_t, 64> IdentificationBlock() const;
    // The block of the device that took the paths once the bridge is replaced: another identity.
    std::array<std::uint8_t, 64> StrangerIdentificationBlock() const;
    // The 36-byte standard INQUIRY data.
    std::array<std::uint8_t, 36> InquiryData() const;
    // Applies a downloaded image's version and plugs the bridge back in.
    void PowerCycle();
};

// The revision text a firmware image announces (bytes 120 and 121): "M.mm".
std::string RevisionForImage(const std::vector<std::uint8_t>& image);

}  // namespace quillon::sim
