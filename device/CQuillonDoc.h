// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/BridgeDevice.h"
#include "device/ScanProgress.h"
#include "device/ScsiTransport.h"

namespace quillon {

// What the last scan met beyond the bridges it listed, so the user can be told why a device
// may be missing.
struct ScanReport {
    // A path that opened but could not be identified, for a reason other than the device's
    // refusal: it may be a bridge missing from the list, which shifts the indexes after it.
    struct Unidentified {
        std::string path;
        std::string reason;
    };
    unsigned pathsRefused = 0;              // nodes that exist but could not be opened for lack of permission
    std::vector<std::string> refusedPaths;  // those nodes' paths, in scan order
    std::vector<Unidentified> unidentified;
    unsigned bridgesIgnored = 0;           // distinct bridges found after the list was full
    bool passThroughNodesMissing = false;  // no pass-through node exists at all (Linux: no /dev/sg*)
};

// How a scan probes the 48 paths. Both give the same list; concurrent probing costs about one
// time-out when devices hang instead of one per hung path.
enum class ScanMode { Sequential, Concurrent };

// The document: the bridges present. (A firmware image is its download's own: firmware/FirmwareImage.)
class CQuillonDoc {
  public:
    static constexpr unsigned kProbeThreads = 16;

    static constexpr std::size_t kMaxDevices = 16;

    explicit CQuillonDoc(ScsiTransport& transport);
    ~CQuillonDoc();
    CQuillonDoc(const CQuillonDoc&) = delete;
    CQuillonDoc& operator=(const CQuillonDoc&) = delete;

    // The start-up scan; always 1.
    int OnNewDocument();

    // Forgets every bridge and scans again; always 1.
    int Rescan();

    // The bridge at `index`, or nullptr when index >= DeviceCount.
    BridgeDevice* GetDevice(std::uint8_t index) const;

    // 1 when a listed bridge has the block's identity.
    int IsListed(const DeviceInfoBlock& info) const;

    // Probes the transport's scan paths in order and appends the new bridges; always 1.
    int ScanDevices();

    void SetScanMode(ScanMode mode) { mode_ = mode; }

    // Called during each scan once the paths are opened and again as each probe ends, with where
    // the scan stands; from the thread whose probe ended (a probe thread), one call at a time and
    // in the order the probes ended. It must only hand the progress on; what it throws is dropped.
    using ProgressCallback = std::function<void(const ScanProgress&)>;
    void SetProgressCallback(ProgressCallback callback) { progress_ = std::move(callback); }

    std::uint8_t DeviceCount() const { return deviceCount_; }
    const ScanReport& LastScan() const { return report_; }
    ScsiTransport& Transport() const { return transport_; }

  private:
    struct ProbeOutcome {
        int isBridge = 0;
        InquiryData inquiry{};
        DeviceInfoBlock info{};
        OpenFailure why = OpenFailure::None;
        std::string node;          // what the path led to (ScsiTransport::HandleIdentity)
        std::string unidentified;  // why identification failed, when not by the device's refusal
    };
    void Clear();
    ProbeOutcome Probe(const std::string& path) const;
    std::vector<ProbeOutcome> ProbeAllConcurrently(const std::vector<std::string>& paths) const;
    void Settle(const std::string& path, const ProbeOutcome& outcome);
    // Tells the progress callback where the scan stands: `ended[i]` when the probe of `paths[i]`
    // is over (its outcome then final), `opened[i]` when it was probed at all. Callers serialise.
    void ReportProgress(const std::vector<std::string>& paths, const std::vector<ProbeOutcome>& outcomes,
                        const std::vector<char>& opened, const std::vector<char>& ended) const;
    std::unique_ptr<BridgeDevice> NewDevice(const std::string& path, const ProbeOutcome& outcome);

    ScsiTransport& transport_;
    std::array<std::unique_ptr<BridgeDevice>, kMaxDevices> devices_;
    std::uint8_t deviceCount_ = 0;
    InquiryData inquiryScratch_{};
    DeviceInfoBlock infoScratch_{};
    ScanReport report_;
    ScanMode mode_ = ScanMode::Concurrent;
    ProgressCallback progress_;
};

}  // namespace quillon
