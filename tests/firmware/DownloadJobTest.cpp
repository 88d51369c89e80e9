// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "firmware/DownloadJob.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"

namespace quillon {
namespace {

using test::Disk;
using test::MakeBridge;

TEST(FirmwareDownloadWorker, SendsTheJobAndAnswersIt) {
    const auto bridge = MakeBridge("disk", {Disk(0)}, 1);
    sim::SimulatedTransport transport({bridge});
    BridgeDevice device(transport);
    test::IdentifyAs(device, bridge, Disk(0));
    const std::vector<std::uint8_t> image(300, 0xA5);
    DownloadJob job(device, std::vector<std::uint8_t>(image.begin(), image.begin() + 256));
    EXPECT_FALSE(job.IsDone());
    EXPECT_EQ(FirmwareDownloadWorker(job), 0);
    EXPECT_TRUE(job.IsDone());
    EXPECT_EQ(job.Outcome().Result, 1);
    EXPECT_EQ(job.Outcome().Diagnostics.scsiStatus, 0x00);
    EXPECT_EQ(transport.Bridges()[0].firmware.size(), 256u);
}

// A failure inside the worker (here the scenario's save after the bridge took the image) is the
// download's failure, answered like any other; the program goes on.
TEST(FirmwareDownloadWorker, AWorkerThatThrowsAnswersAFailure) {
    const auto bridge = MakeBridge("disk", {Disk(0)}, 1);
    sim::SimulatedTransport transport({bridge});
    transport.SetChangeListener([](const sim::SimulatedBridge&) { throw std::runtime_error("disk full"); });
    BridgeDevice device(transport);
    test::IdentifyAs(device, bridge, Disk(0));
    const std::vector<std::uint8_t> image(300, 0xA5);
    DownloadJob job(device, std::vector<std::uint8_t>(image.begin(), image.begin() + 256));
    std::thread worker([&job] { FirmwareDownloadWorker(job); });
    worker.join();
    ASSERT_TRUE(job.IsDone());
    EXPECT_EQ(job.Outcome().Result, 0);
    EXPECT_EQ(device.LastFailure.kind, DeviceFailure::Kind::Internal);
    EXPECT_NE(DescribeDeviceFailure(device.LastFailure).find("disk full"), std::string::npos);
}

// The waiting side spends the clock's time while the worker runs and sees the answer once it has
// run, whichever thread it ran on.
TEST(DownloadJob, AWaitEndsWithTheWorkersAnswer) {
    auto bridge = MakeBridge("disk", {Disk(0)}, 1);
    bridge.faults.checkCondition.insert(sim::SimCommand::FirmwareWrite);
    sim::SimulatedTransport transport({bridge});
    BridgeDevice device(transport);
    test::IdentifyAs(device, bridge, Disk(0));
    const std::vector<std::uint8_t> image(300, 0xA5);
    DownloadJob job(device, std::vector<std::uint8_t>(image.begin(), image.begin() + 256));
    test::FakeClock clock;

    EXPECT_FALSE(job.WaitFor(clock, std::chrono::milliseconds(800)));
    EXPECT_EQ(clock.Slept(), 800);

    std::thread worker([&job] { FirmwareDownloadWorker(job); });
    while (!job.WaitFor(clock, std::chrono::milliseconds(800))) {
    }
    worker.join();
    EXPECT_TRUE(job.WaitFor(clock, std::chrono::milliseconds(800))) << "a finished job stays finished";
    EXPECT_EQ(job.Outcome().Result, 0);
    EXPECT_EQ(job.Outcome().Diagnostics.scsiStatus, 0x02);
    EXPECT_EQ(device.LastFailure.kind, DeviceFailure::Kind::Command);
}

}  // namespace
}  // namespace quillon
