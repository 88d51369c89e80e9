#include "device/CQuillonDoc.h"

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

int CQuillonDoc::ScanDevices() {
    report_ = {};
    for (const std::string& path : ScanPaths()) {
        inquiryScratch_.fill(0);
        infoScratch_.bytes.fill(0);
        OpenFailure why = OpenFailure::None;
        if (ProbeBridge(transport_, path, inquiryScratch_, infoScratch_, &why) != 1) {
            if (why == OpenFailure::PermissionDenied) ++report_.pathsRefused;
            continue;
        }
        if (IsListed(infoScratch_)) continue;
        if (deviceCount_ >= kMaxDevices) {
            // The list holds 16 bridges; later ones are left out rather than stored past the end.
            ++report_.bridgesIgnored;
            continue;
        }
        auto device = std::make_unique<BridgeDevice>(transport_);
        device->Path = path;
        device->Identify(inquiryScratch_, infoScratch_);
        if (!device->ReadConfiguration()) continue;
        devices_[deviceCount_++] = std::move(device);
    }
    return 1;
}

}  // namespace quillon
