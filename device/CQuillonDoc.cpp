#include "device/CQuillonDoc.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "device/ScanList.h"

namespace quillon {

CQuillonDoc::CQuillonDoc(ScsiTransport& transport)
    : transport_(transport), firmwareBuffer_(kFirmwareBufferSize, 0) {}

CQuillonDoc::~CQuillonDoc() = default;

void CQuillonDoc::Clear() {
    for (auto& d : devices_) d.reset();
    deviceCount_ = 0;
}

int CQuillonDoc::OnNewDocument() {
    Clear();
    ScanDevices();
    return 1;
}

int CQuillonDoc::Rescan() {
    Clear();
    return ScanDevices();
}

BridgeDevice* CQuillonDoc::GetDevice(std::uint8_t index) const {
    if (index >= deviceCount_) return nullptr;
    return devices_[index].get();
}

int CQuillonDoc::IsListed(const DeviceInfoBlock& info) const {
    for (const auto& d : devices_) {
        if (d && d->HasUniqueId(info)) return 1;
    }
    return 0;
}

CQuillonDoc::ProbeOutcome CQuillonDoc::Probe(const std::string& path) const {
    ProbeOutcome o;  // both buffers start cleared, as the probe expects
    o.isBridge = ProbeBridge(transport_, path, o.inquiry, o.info, &o.why, &o.node);
    return o;
}

std::vector<CQuillonDoc::ProbeOutcome> CQuillonDoc::ProbeAllConcurrently() const {
    const auto& paths = ScanPaths();
    std::vector<ProbeOutcome> outcomes(paths.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) outcomes[i] = Probe(paths[i]);
    };
    std::vector<std::thread> pool;
    try {
        for (unsigned t = 0; t < kProbeThreads; ++t) pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // Fewer threads than wanted (or none): the ones started, and this one, share the work.
    }
    worker();
    for (auto& t : pool) t.join();
    return outcomes;
}

std::unique_ptr<BridgeDevice> CQuillonDoc::NewDevice(const std::string& path, const ProbeOutcome& outcome) {
    auto device = std::make_unique<BridgeDevice>(transport_);
    device->Path = path;
    device->NodeIdentity = outcome.node;
    device->Identify(inquiryScratch_, infoScratch_);
    device->ReadConfiguration();
    return device;
}

// The part of a scan that must follow the path order: duplicates, the full list and the
// configuration read decide which path a bridge is listed under.
void CQuillonDoc::Settle(const std::string& path, const ProbeOutcome& outcome) {
    inquiryScratch_ = outcome.inquiry;
    infoScratch_ = outcome.info;
    if (outcome.isBridge != 1) {
        if (outcome.why == OpenFailure::PermissionDenied) ++report_.pathsRefused;
        return;
    }
    for (std::uint8_t i = 0; i < deviceCount_; ++i) {
        if (!devices_[i]->HasUniqueId(infoScratch_)) continue;
        // Listed already. One whose block could not be read moves to a later path that reads it whole.
        if (!devices_[i]->ConfigValid()) {
            auto device = NewDevice(path, outcome);
            if (device->ConfigValid()) devices_[i] = std::move(device);
        }
        return;
    }
    if (deviceCount_ >= kMaxDevices) {
        // The list holds 16 bridges; later ones are left out rather than stored past the end.
        ++report_.bridgesIgnored;
        return;
    }
    // A bridge whose configuration cannot be read whole is still listed, without a trusted block
    // (ConfigValid clear): every operation on it then refuses, saying so, instead of the bridge
    // silently missing or a failed read passing for its block.
    devices_[deviceCount_++] = NewDevice(path, outcome);
}

int CQuillonDoc::ScanDevices() {
    report_ = {};
    report_.passThroughNodesMissing = !transport_.PassThroughNodesExist();
    const auto& paths = ScanPaths();
    if (mode_ == ScanMode::Sequential) {
        for (const std::string& path : paths) Settle(path, Probe(path));
        return 1;
    }
    const std::vector<ProbeOutcome> outcomes = ProbeAllConcurrently();
    for (std::size_t i = 0; i < paths.size(); ++i) Settle(paths[i], outcomes[i]);
    return 1;
}

}  // namespace quillon
