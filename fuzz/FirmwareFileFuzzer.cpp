// SPDX-License-Identifier: MIT
// Any bytes as a firmware file, taken through the whole download to a simulated bridge. The
// outcome must follow from the file's header alone, the bridge must get exactly the first
// DownloadLength bytes when the image is accepted, and nothing at all otherwise.

#include <cstdint>
#include <cstring>

#include "device/CQuillonDoc.h"
#include "firmware/FirmwareDownload.h"
#include "fuzz/FuzzSupport.h"
#include "sim/BuiltinScenario.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"

namespace {

using namespace quillon;
using quillon::fuzz::Require;

class Bar final : public ProgressSink {
  public:
    void Show() override {}
    void Close() override {}
    void GetRange(int& lower, int& upper) override {
        lower = 0;
        upper = 100;
    }
    void SetStep(int step) override { step_ = step; }
    int GetPos() override { return pos_; }
    void StepIt() override { pos_ = pos_ + step_ > 100 ? 0 : pos_ + step_; }

  private:
    int step_ = 10, pos_ = 0;
};

sim::SimulatedBridge Target() {
    sim::SimulatedBridge b;
    b.name = "target";
    b.paths = {"\\\\.\\PhysicalDrive0"};
    b.vendor = "Tevano";
    b.product = "Fuzz";
    b.revision = "1.05";
    b.configuration = sim::SampleConfiguration(0x000AB0, 0x006220, 0x06, 5);
    return b;
}

std::uint8_t At(const std::uint8_t* data, std::size_t size, std::size_t offset) {
    return offset < size ? data[offset] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzz::ScratchFolder::Instance().File("image.upd");
    fuzz::ScratchFolder::Write(file, data, size);

    // Built once: a fresh copy of it for every input costs far less than working out its block.
    static const sim::SimulatedBridge target = Target();
    sim::SimulatedTransport transport({target});
    // Found as a scan finds it: a download first makes sure the path still leads to this bridge.
    BridgeDevice device(transport);
    device.Path = "\\\\.\\PhysicalDrive0";
    InquiryData inquiry{};
    DeviceInfoBlock info{};
    Require(ProbeBridge(transport, device.Path, inquiry, info, nullptr, &device.NodeIdentity) == 1,
            "the simulated bridge was not recognised");
    device.Identify(inquiry, info);

    fuzz::QuietPrompt prompt;
    Bar bar;
    test::FakeWork work;  // the worker runs inside Start, so the wait sees it finished
    const DownloadReport report = DownloadFirmware(device, file, {prompt, bar, work, work});

    const std::vector<sim::SimulatedBridge> bridges = transport.Bridges();
    const std::vector<std::uint8_t>& sent = bridges[0].firmware;
    if (size >= FirmwareImage::kCapacity) {
        Require(report.Outcome == DownloadOutcome::NotLoaded, "an oversized file was loaded");
        Require(prompt.last == "Not a valid firmware file!", "wrong message for an oversized file");
        Require(sent.empty(), "an oversized file reached the bridge");
        return 0;
    }
    const bool tagged = At(data, size, 64) == 0x25 && At(data, size, 65) == 0xC9;
    const std::uint32_t length = (std::uint32_t{At(data, size, 81)} << 24) |
                                 (std::uint32_t{At(data, size, 82)} << 16) |
                                 (std::uint32_t{At(data, size, 83)} << 8) | At(data, size, 84);
    if (!tagged) {
        Require(report.Outcome == DownloadOutcome::WrongDevice, "a file without the tag was not refused");
        Require(prompt.last == "The firmware is not for this selected device", "wrong message, wrong device");
        Require(sent.empty(), "a refused image reached the bridge");
    } else if (length == 0 || length > size) {
        Require(report.Outcome == DownloadOutcome::Inconsistent, "a bad download length was not refused");
        Require(prompt.last == "Inconsistent firmware file", "wrong message, inconsistent file");
        Require(sent.empty(), "a refused image reached the bridge");
    } else {
        Require(report.Outcome == DownloadOutcome::Completed, "an accepted image was not downloaded");
        Require(prompt.lastIcon == MessageIcon::Information, "the completion message is missing");
        Require(report.Length == length, "the report names another length");
        Require(sent.size() == length && std::memcmp(sent.data(), data, length) == 0,
                "the bridge did not get exactly the first DownloadLength bytes");
    }
    Require(transport.OpenHandles() == 0, "a handle was left open");
    return 0;
}
