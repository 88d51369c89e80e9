// SPDX-License-Identifier: MIT
#include "sim/SimulatedTransport.h"

#include <algorithm>
#include <cstring>

#include "device/ScsiSense.h"

namespace quillon::sim {
namespace {

// Sorts by opcode, then by the mode in byte 1, and takes byte 4 as the block selector: 3C 01 with
// FF there is ConfigRead, with any other value Identify. The same split parts ConfigWrite from
// FirmwareWrite under 3B 05.
SimCommand Classify(const ScsiRequest& r) {
    const std::uint8_t op = r.cdb[0];
    const std::uint8_t selector = r.cdb[4];
    if (op == 0x12) return SimCommand::Inquiry;
    if (op == 0x3C && r.cdb[1] == 0x01)
        return selector == 0xFF ? SimCommand::ConfigRead : SimCommand::Identify;
    if (op == 0x3B && r.cdb[1] == 0x05)
        return selector == 0xFF ? SimCommand::ConfigWrite : SimCommand::FirmwareWrite;
    return SimCommand::Other;
}

const std::vector<std::uint8_t> kUnitAttentionSense = {
    0x70, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0x29, 0x00};  // POWER ON OR RESET

// Leaves `transferred` alone, so a caller that refuses the command sets it to 0 itself. The sense
// is cut to the smallest of its own size, the requested length and the diagnostics array: 14 bytes
// with a senseLength of 8 give 8, without the additional code in bytes 12 and 13.
void CheckCondition(ScsiRequest& r, const std::vector<std::uint8_t>& sense) {
    r.diagnostics.statusValid = true;
    r.diagnostics.scsiStatus = 0x02;
    std::vector<std::uint8_t> s = sense;
    if (s.empty())
        s = {0x70, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0x24, 0x00};  // INVALID FIELD IN CDB
    const std::size_t n = std::min<std::size_t>({s.size(), r.senseLength, r.diagnostics.sense.size()});
    std::memcpy(r.diagnostics.sense.data(), s.data(), n);
    r.diagnostics.senseReceived = static_cast<std::uint8_t>(n);
}

}  // namespace

// The clock is kept by reference and must outlive the transport.
SimulatedTransport::SimulatedTransport(std::vector<SimulatedBridge> bridges, Clock& clock)
    : bridges_(std::move(bridges)), clock_(clock) {}

// The first bridge that lists the path wins. Reads bridges_ without locking, so the caller holds
// mutex_.
int SimulatedTransport::FindBridge(const std::string& path) const {
    for (std::size_t i = 0; i < bridges_.size(); ++i) {
        const auto& p = bridges_[i].paths;
        if (std::find(p.begin(), p.end(), path) != p.end()) return static_cast<int>(i);
    }
    return -1;
}

void SimulatedTransport::SetReloader(Reloader reloader) {
    std::lock_guard lock(mutex_);
    reloader_ = std::move(reloader);
}

// Takes no lock, because Open runs the reloader with mutex_ held and the mutex is not recursive.
// Bridges are matched by name; one with no old namesake keeps the counters it came with. Open
// handles hold indices into bridges_, which a new list could shift, hence the rule that nothing is
// open.
void SimulatedTransport::TakeStored(std::vector<SimulatedBridge> stored) {
    for (auto& fresh : stored) {
        for (const auto& old : bridges_) {
            if (old.name != fresh.name) continue;
            fresh.commandsServed = old.commandsServed;
            fresh.unplugged = old.unplugged;
            fresh.unitAttentionRaised = old.unitAttentionRaised;
            fresh.unitAttentionsRaised = old.unitAttentionsRaised;
            fresh.busyAnswered = old.busyAnswered;
            fresh.replaced = old.replaced;
            fresh.writesToStranger = old.writesToStranger;
        }
    }
    bridges_ = std::move(stored);
}

namespace {

// Per thread: opens run side by side on the scan's threads, and each asks about its own.
thread_local std::string lastOpenFailure;

}  // namespace

// Needs no lock, as the string belongs to the calling thread; ask on the thread whose Open failed.
std::string SimulatedTransport::OpenFailureDetail() const {
    return lastOpenFailure;
}

ScsiHandle SimulatedTransport::Open(const std::string& path, OpenFailure* why) {
    std::lock_guard lock(mutex_);
    // Cleared first, so a later failure without a message does not show an older one.
    lastOpenFailure.clear();
    // A failed open gets no Close, so the store's hold taken for it is let go here, unless other
    // handles still need it.
    auto fail = [&](OpenFailure f) {
        if (why) *why = f;
        if (open_.empty()) storeHold_.reset();
        return kInvalidScsiHandle;
    };
    if (open_.empty() && reloader_) {
        try {
            storeHold_ = reloader_(*this);
        } catch (const std::exception& e) {
            lastOpenFailure = e.what();
            return fail(OpenFailure::Other);
        }
    }
    // Looked up only after the reload, which may have replaced the whole list.
    const int index = FindBridge(path);
    if (index < 0) return fail(OpenFailure::NotFound);
    const SimulatedBridge& b = bridges_[index];
    if (b.unplugged) return fail(OpenFailure::NotFound);
    SimFaults faults = b.faults;
    if (auto it = b.pathFaults.find(path); it != b.pathFaults.end()) faults = faults.MergedWith(it->second);
    if (faults.openDenied) return fail(OpenFailure::PermissionDenied);
    if (faults.openFails) return fail(OpenFailure::Other);
    if (why) *why = OpenFailure::None;
    // Numbers count up and are not handed out again, so a closed handle stays invalid.
    const ScsiHandle h = nextHandle_++;
    open_[h] = {path, index};
    return h;
}

void SimulatedTransport::Close(ScsiHandle handle) {
    std::lock_guard lock(mutex_);
    open_.erase(handle);
    if (open_.empty()) storeHold_.reset();
}

// Returns 0 when the transport fails and 1 when the device answered, even with an error status.
// The fault checks run in a fixed order and the first that ends the command hides the later ones:
// a busy answer, for example, is not used up while unit attentions are still queued.
int SimulatedTransport::Execute(ScsiHandle handle, ScsiRequest& r) {
    r.diagnostics = {};
    std::unique_lock lock(mutex_);
    // Recorded before any check, so commands on a bad handle show up too, with an empty path. The
    // count comes first because open_[handle] alone would insert an entry for an unknown handle.
    sent_.push_back({open_.count(handle) ? open_[handle].path : std::string(),
                     std::vector<std::uint8_t>(r.cdb.begin(), r.cdb.begin() + r.cdbLength), r.direction,
                     r.transferLength, r.timeoutSeconds, r.senseLength});
    auto it = open_.find(handle);
    if (it == open_.end()) {
        r.diagnostics.transportError = "invalid handle";
        return 0;
    }
    const std::string path = it->second.path;
    SimulatedBridge& b = bridges_[it->second.bridge];
    if (b.unplugged) {
        r.diagnostics.transportError = "no such device";
        return 0;
    }
    SimFaults faults = b.faults;
    if (auto pf = b.pathFaults.find(path); pf != b.pathFaults.end()) faults = faults.MergedWith(pf->second);

    // Counted before the limits are compared: with unplugAfter at 2, commands 1 and 2 are served
    // and the third finds the device gone. The flag stays set, so later commands and opens fail as
    // well.
    ++b.commandsServed;
    if (faults.unplugAfter && b.commandsServed > *faults.unplugAfter) {
        b.unplugged = true;
        r.diagnostics.transportError = "no such device";
        return 0;
    }
    if (faults.replacedAfter && b.commandsServed > *faults.replacedAfter) b.replaced = true;

    const SimCommand command = Classify(r);
    if (b.replaced) {
        // A rise in this count is how a write to the other device is noticed, and only then is the
        // listener told.
        const unsigned before = b.writesToStranger;
        const int rc = ServeStranger(b, command, r);
        if (b.writesToStranger != before && listener_) {
            // Bridge and listener are copied while locked, since another thread may change either
            // once the lock is gone. The call runs unlocked so that the listener can use methods
            // that lock, such as Bridges().
            const SimulatedBridge copy = b;
            auto listener = listener_;
            lock.unlock();
            listener(copy);
        }
        return rc;
    }
    if (faults.hang.count(command)) {
        // Released before the sleep, so one hanging command does not stall the other threads.
        lock.unlock();
        // The device never answers; the platform gives up when the time-out runs out.
        clock_.SleepFor(std::chrono::seconds(r.timeoutSeconds));
        r.diagnostics.transportError = "timed out";
        return 0;
    }
    if (faults.fail.count(command)) {
        r.diagnostics.transportError = "I/O error";
        return 0;
    }
    // A condition that is only reported (a recovered error, no sense at all) still carries the
    // command out; any other refuses it without moving data.
    bool reportedOnly = false;
    if (faults.checkCondition.count(command)) {
        CheckCondition(r, faults.sense);
        if (DeviceReportedError(r.diagnostics)) {
            r.diagnostics.transferred = 0;
            return 1;
        }
        reportedOnly = true;
    }
    // The set insert succeeds only the first time, so the "once" fault fires once for each kind of
    // command, not once for the bridge.
    if (faults.unitAttentionAlways.count(command) ||
        (faults.unitAttentionOnce.count(command) && b.unitAttentionRaised.insert(command).second)) {
        CheckCondition(r, kUnitAttentionSense);
        r.diagnostics.transferred = 0;
        return 1;
    }
    if (auto queued = faults.unitAttentions.find(command);
        queued != faults.unitAttentions.end() && b.unitAttentionsRaised[command] < queued->second) {
        // The conditions a bus reset leaves queued, one after the other.
        static const std::uint8_t kConditions[][2] = {{0x29, 0x00}, {0x3F, 0x0E}, {0x2A, 0x01}, {0x29, 0x01},
                                                      {0x29, 0x02}, {0x29, 0x03}, {0x2A, 0x09}, {0x3F, 0x03}};
        // A count of 3 answers 29/00, 3F/0E and 2A/01, and the fourth command goes through. Past
        // eight the table starts over.
        const unsigned k = b.unitAttentionsRaised[command]++ % 8;
        std::vector<std::uint8_t> sense = kUnitAttentionSense;
        sense[12] = kConditions[k][0];
        sense[13] = kConditions[k][1];
        CheckCondition(r, sense);
        r.diagnostics.transferred = 0;
        return 1;
    }
    // With a count of 2 the first two commands get BUSY and the third is carried out.
    if (auto busy = faults.busy.find(command);
        busy != faults.busy.end() && b.busyAnswered[command] < busy->second) {
        ++b.busyAnswered[command];
        r.diagnostics.statusValid = true;
        r.diagnostics.scsiStatus = 0x08;
        r.diagnostics.transferred = 0;
        return 1;
    }

    // A short transfer moves only the first bytes; a write that arrives short is not taken.
    std::uint32_t moved = r.transferLength;
    if (auto s = faults.shortTransfer.find(command); s != faults.shortTransfer.end())
        moved = std::min(moved, s->second);
    r.diagnostics.transferred = moved;
    // Applied after `transferred` is set, so the caller is not told: of 512 bytes with a limit of
    // 100 here, 512 are reported and 100 arrive.
    if (auto s = faults.shortTransferUncounted.find(command); s != faults.shortTransferUncounted.end())
        moved = std::min(moved, s->second);
    const std::uint8_t status = reportedOnly ? 0x02 : 0x00;
    // The status does not reveal the short write; the bridge stays unchanged and the listener is
    // not called.
    if (r.direction == ScsiDirection::DataOut && moved < r.transferLength) {
        r.diagnostics.statusValid = true;
        r.diagnostics.scsiStatus = status;
        return 1;
    }

    bool changed = false;
    r.diagnostics.statusValid = true;
    r.diagnostics.scsiStatus = status;
    switch (command) {
        case SimCommand::Inquiry: {
            const auto d = b.InquiryData();
            // Bytes past the copied part keep what the caller had in the buffer.
            std::memcpy(r.buffer, d.data(), std::min<std::size_t>(moved, d.size()));
            break;
        }
        case SimCommand::Identify: {
            if (faults.identifyEmpty) {
                r.diagnostics.transferred = 0;
                break;
            }
            const auto d = b.IdentificationBlock();
            std::memcpy(r.buffer, d.data(), std::min<std::size_t>(moved, d.size()));
            break;
        }
        case SimCommand::ConfigRead:
            std::memcpy(r.buffer, b.configuration.data(), std::min<std::size_t>(moved, 512));
            break;
        case SimCommand::ConfigWrite: {
            const std::size_t n = std::min<std::size_t>(r.transferLength, 512);
            std::memcpy(b.configuration.data(), r.buffer, n);
            // Flips the stored byte, so a later ConfigRead differs from what was written. An
            // offset outside this write does nothing: 300 has no effect on a 256-byte write.
            if (faults.readbackDiffersAt && *faults.readbackDiffersAt < n)
                b.configuration[*faults.readbackDiffersAt] ^= 0xFF;
            changed = true;
            break;
        }
        case SimCommand::FirmwareWrite:
            b.firmware.assign(r.buffer, r.buffer + r.transferLength);
            // Only the pending revision follows the new image; the current one is not touched
            // here.
            b.pendingRevision = RevisionForImage(b.firmware);
            changed = true;
            break;
        case SimCommand::Other:
            // Replaces the good status set above with sense key 5, code 20h (invalid command
            // operation code).
            CheckCondition(r, {0x70, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0x20, 0x00});
            r.diagnostics.transferred = 0;
            break;
    }
    if (changed && listener_) {
        const SimulatedBridge copy = b;
        auto listener = listener_;
        lock.unlock();
        listener(copy);
    }
    return 1;
}

// The device that took the bridge's paths: another bridge of the same make with its own identity;
// what is written to it is counted, never applied to the bridge.
int SimulatedTransport::ServeStranger(SimulatedBridge& b, SimCommand command, ScsiRequest& r) {
    r.diagnostics.statusValid = true;
    r.diagnostics.scsiStatus = 0x00;
    r.diagnostics.transferred = r.transferLength;
    // Zeroed first, so a read longer than its block ends in zeros, and an unknown read succeeds
    // with zeros only.
    if (r.direction == ScsiDirection::DataIn && r.transferLength) std::memset(r.buffer, 0, r.transferLength);
    switch (command) {
        case SimCommand::Inquiry: {
            const auto d = b.InquiryData();
            std::memcpy(r.buffer, d.data(), std::min<std::size_t>(r.transferLength, d.size()));
            break;
        }
        case SimCommand::Identify: {
            const auto d = b.StrangerIdentificationBlock();
            std::memcpy(r.buffer, d.data(), std::min<std::size_t>(r.transferLength, d.size()));
            break;
        }
        case SimCommand::ConfigRead:
            // A bridge of the same make, holding the same kind of block.
            std::memcpy(r.buffer, b.configuration.data(), std::min<std::size_t>(r.transferLength, 512));
            break;
        case SimCommand::ConfigWrite:
        case SimCommand::FirmwareWrite:
            ++b.writesToStranger;
            break;
        default:
            break;
    }
    return 1;
}

PathInfo SimulatedTransport::DescribePath(const std::string&) const {
    return {};
}

// Empty for an unknown handle. The answer can change while a handle stays open, once replacedAfter
// has taken effect.
std::string SimulatedTransport::HandleIdentity(ScsiHandle handle) const {
    std::lock_guard lock(mutex_);
    auto it = open_.find(handle);
    if (it == open_.end() || it->second.bridge < 0) return {};
    // The node changes with the device behind it, as a renumbered disk's would.
    return "sim " + it->second.path + (bridges_[it->second.bridge].replaced ? " (another device)" : "");
}

// A command that has already copied the old listener may still call it after this returns.
void SimulatedTransport::SetChangeListener(std::function<void(const SimulatedBridge&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::vector<SimulatedBridge> SimulatedTransport::Bridges() const {
    std::lock_guard lock(mutex_);
    return bridges_;
}

// `change` runs with mutex_ held and must not call methods that lock it. Each bridge with the name
// is changed; the listener then gets the copies unlocked. An unknown name does nothing.
void SimulatedTransport::Modify(const std::string& name,
                                const std::function<void(SimulatedBridge&)>& change) {
    std::vector<SimulatedBridge> changed;
    std::function<void(const SimulatedBridge&)> listener;
    {
        std::lock_guard lock(mutex_);
        for (auto& b : bridges_) {
            if (b.name != name) continue;
            change(b);
            changed.push_back(b);
        }
        listener = listener_;
    }
    if (listener) {
        for (const auto& b : changed) listener(b);
    }
}

std::vector<SimulatedTransport::Sent> SimulatedTransport::SentCommands() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::size_t SimulatedTransport::OpenHandles() const {
    std::lock_guard lock(mutex_);
    return open_.size();
}

}  // namespace quillon::sim
