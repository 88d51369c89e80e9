// SPDX-License-Identifier: MIT
#include "device/CQuillonDoc.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quillon {

CQuillonDoc::CQuillonDoc(ScsiTransport& transport) : transport_(transport) {}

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
    o.isBridge = ProbeBridge(transport_, path, o.inquiry, o.info, &o.why, &o.node, &o.unidentified);
    return o;
}

void CQuillonDoc::ReportProgress(const std::vector<std::string>& paths,
                                 const std::vector<ProbeOutcome>& outcomes, const std::vector<char>& opened,
                                 const std::vector<char>& ended) const {
    if (!progress_) return;
    // A report is no part of the scan's result: a fault here (out of memory, or in the callback)
    // must not end a probe thread or the scan.
    try {
        ScanProgress progress;
        // The bridges as the list would have them if the paths still waited for were no bridges:
        // one per unique id, under its first path, at most a full list.
        std::vector<std::unique_ptr<BridgeDevice>> found;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (!opened[i]) continue;
            if (!ended[i]) {
                progress.waiting.push_back(paths[i]);
                continue;
            }
            const ProbeOutcome& o = outcomes[i];
            if (o.isBridge != 1 || found.size() >= kMaxDevices) continue;
            const bool listed =
                std::any_of(found.begin(), found.end(),
                            [&o](const std::unique_ptr<BridgeDevice>& d) { return d->HasUniqueId(o.info); });
            if (listed) continue;
            auto device = std::make_unique<BridgeDevice>(transport_);
            device->Identify(o.inquiry, o.info);
            progress.bridges.push_back({paths[i], device->DescriptionText(), device->DeviceType});
            found.push_back(std::move(device));
        }
        progress_(progress);
    } catch (...) {
    }
}

std::vector<CQuillonDoc::ProbeOutcome> CQuillonDoc::ProbeAllConcurrently(
    const std::vector<std::string>& paths) const {
    std::vector<ProbeOutcome> outcomes(paths.size());
    // Opening is quick; the commands are what may hang. So paths are opened here, one after the
    // other, and only those that opened are handed to probe threads: a machine with nothing
    // attached starts no thread at all.
    std::vector<std::size_t> opened;
    std::vector<ScsiHandle> handles(paths.size(), kInvalidScsiHandle);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        handles[i] = transport_.Open(paths[i], &outcomes[i].why);
        if (handles[i] == kInvalidScsiHandle) continue;
        outcomes[i].node = transport_.HandleIdentity(handles[i]);
        opened.push_back(i);
    }
    // Which probes are over, for the progress reports; written and read under `progressLock`,
    // which also orders the reports and publishes each outcome to the thread that reports it.
    std::mutex progressLock;
    std::vector<char> isOpened(paths.size(), 0), ended(paths.size(), 0);
    for (std::size_t i : opened) isOpened[i] = 1;
    ReportProgress(paths, outcomes, isOpened, ended);
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t k = next++; k < opened.size(); k = next++) {
            ProbeOutcome& o = outcomes[opened[k]];
            // A probe that throws is that path's failure, noted like any other; it must not end
            // the program from a thread.
            try {
                o.isBridge =
                    ProbeOpenedBridge(transport_, handles[opened[k]], o.inquiry, o.info, &o.unidentified);
            } catch (const std::exception& e) {
                o.isBridge = 0;
                o.unidentified = std::string("internal error: ") + e.what();
            } catch (...) {
                o.isBridge = 0;
                o.unidentified = "internal error";
            }
            const std::lock_guard<std::mutex> lock(progressLock);
            ended[opened[k]] = 1;
            ReportProgress(paths, outcomes, isOpened, ended);
        }
    };
    std::vector<std::thread> pool;
    // This thread probes too, so one opened path needs no thread of its own.
    const std::size_t threads = std::min<std::size_t>(kProbeThreads, opened.empty() ? 0 : opened.size() - 1);
    try {
        for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    } catch (...) {
        // Fewer threads than wanted (or none): the ones started, and this one, share the work.
    }
    worker();
    for (auto& t : pool) t.join();
    for (std::size_t i : opened) transport_.Close(handles[i]);
    return outcomes;
}

std::unique_ptr<BridgeDevice> CQuillonDoc::NewDevice(const std::string& path, const ProbeOutcome& outcome) {
    auto device = std::make_unique<BridgeDevice>(transport_);
    device->Path = path;
    device->NodeIdentity = outcome.node;
    device->Identify(inquiryScratch_, infoScratch_);
    // Its outcome is the record's ConfigValid flag (and LastFailure), which every front end reads.
    device->ReadConfiguration();
    return device;
}

// The part of a scan that must follow the path order: duplicates, the full list and the
// configuration read decide which path a bridge is listed under.
void CQuillonDoc::Settle(const std::string& path, const ProbeOutcome& outcome) {
    inquiryScratch_ = outcome.inquiry;
    infoScratch_ = outcome.info;
    if (outcome.isBridge != 1) {
        if (outcome.why == OpenFailure::PermissionDenied) {
            ++report_.pathsRefused;
            report_.refusedPaths.push_back(path);
        }
        if (!outcome.unidentified.empty()) report_.unidentified.push_back({path, outcome.unidentified});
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
    const std::vector<std::string> paths = transport_.ScanPaths();
    if (mode_ == ScanMode::Sequential) {
        // One path at a time, none waited for before its turn: a report for each bridge found.
        std::vector<ProbeOutcome> outcomes(paths.size());
        std::vector<char> probed(paths.size(), 0);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            outcomes[i] = Probe(paths[i]);
            Settle(paths[i], outcomes[i]);
            probed[i] = 1;
            if (outcomes[i].isBridge == 1) ReportProgress(paths, outcomes, probed, probed);
        }
        return 1;
    }
    const std::vector<ProbeOutcome> outcomes = ProbeAllConcurrently(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) Settle(paths[i], outcomes[i]);
    return 1;
}

}  // namespace quillon
