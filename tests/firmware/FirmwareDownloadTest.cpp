// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/CQuillonDoc.h"
#include "firmware/FirmwareDownload.h"
#include "firmware/ProgressBarModel.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/LimitedTransport.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::Disk;
using test::LimitedTransport;
using test::MakeBridge;
using test::MakeImage;

const char* const kCompleted =
    "Download Firmware Completed.\n\n"
    "Please power off the device and disconnect it from the system.\n"
    "To use it again, power on and re-connect it to the system.\n"
    "Then click \"Rescan 1394 Bus\" button.";
const char* const kFailed = "Download Firmware Failed!";

// A progress bar that remembers what was done to it.
class RecordingProgress final : public ProgressSink {
  public:
    // The range matters to the code under test, which derives its steps from it; the default 0 to
    // 100 gives a step of 10.
    RecordingProgress(int lower = 0, int upper = 100) : bar(lower, upper) {}
    void Show() override { calls.push_back("show"); }
    void Close() override { calls.push_back("close"); }
    // Answers from the real model, so a test that swaps the bar for another range changes the step
    // the download computes.
    void GetRange(int& lower, int& upper) override {
        calls.push_back("range");
        lower = bar.Lower();
        upper = bar.Upper();
    }
    // The step value goes into the log, so a call list shows both the sweep step and the larger
    // closing step.
    void SetStep(int step) override {
        calls.push_back("step " + std::to_string(step));
        bar.SetStep(step);
    }
    int GetPos() override { return bar.Pos(); }
    // Records the position after the move, wrap-around included. The move itself is left out of
    // calls, so the call list has the same length however many waits a run takes.
    void StepIt() override {
        bar.StepIt();
        positions.push_back(bar.Pos());
    }

    ProgressBarModel bar;
    std::vector<std::string> calls;
    std::vector<int> positions;
};

// Counts WRITE BUFFER commands (opcode 0x3B) whose CDB byte 4 is zero; the boolean adds 0 or 1. A
// command that the bridge answers with CHECK CONDITION still counts, so this measures what was
// sent, not what succeeded.
std::size_t FirmwareWrites(const sim::SimulatedTransport& t) {
    std::size_t n = 0;
    for (const auto& s : t.SentCommands()) n += s.cdb[0] == 0x3B && s.cdb[4] == 0x00;
    return n;
}

// Holds one bridge that has already been discovered when a test body starts. The defaults lead to
// a successful run, so a test changes just the condition it is about.
class Download : public ::testing::Test {
  protected:
    // Discovery has to come first, since device points to an entry of doc. A failed assertion here
    // makes GoogleTest skip the test body, which would otherwise use a null device.
    void SetUp() override {
        doc.OnNewDocument();
        ASSERT_EQ(doc.DeviceCount(), 1);
        device = doc.GetDevice(0);
        work.finishAfterSleeps = 1;  // the worker ends during the first wait
    }

    // The same fake is passed as clock and as thread starter. That is what lets a number of sleeps
    // decide when the worker ends, without real time or a real thread.
    DownloadReport Run(const std::string& path, bool explainPathLimit = true) {
        return DownloadFirmware(*device, path, {prompt, progress, work, work, explainPathLimit});
    }
    // The default version 2.0A is newer than the bridge's 1.05. The file name is fixed, so a
    // second call within a test replaces the first image.
    std::string Image(std::size_t size, std::uint32_t length, std::uint8_t major = 2,
                      std::uint8_t minor = 0x0A) {
        return dir.WriteFile("image.upd", MakeImage(size, length, major, minor));
    }
    // Changes the faults of the bridge inside the transport, after discovery. They stay in force
    // for later runs in the same test until they are changed again.
    void Fault(std::function<void(sim::SimFaults&)> f) {
        transport.Modify("disk", [&](sim::SimulatedBridge& b) { f(b.faults); });
    }

    // Declared before doc, which is built on it: members are constructed in this order and
    // destroyed in reverse, so doc goes first.
    sim::SimulatedTransport transport{{MakeBridge("disk", {Disk(0)}, 1)}};
    CQuillonDoc doc{transport};
    BridgeDevice* device = nullptr;
    test::RecordingPrompt prompt;
    RecordingProgress progress;
    test::FakeWork work;
    test::TempFolder dir;
};

TEST_F(Download, SendsTheDownloadLengthAndReportsCompletion) {
    // The file has 5000 bytes but its header announces 4096, so the last 904 bytes must not reach
    // the bridge.
    const auto bytes = MakeImage(5000, 4096);
    const DownloadReport report = Run(dir.WriteFile("image.upd", bytes));

    EXPECT_EQ(report.Outcome, DownloadOutcome::Completed);
    EXPECT_EQ(report.Length, 4096u);
    ASSERT_EQ(prompt.questions.size(), 1u);
    // Compared in full, because line breaks and spacing are part of the text. The minor version is
    // printed as two hex digits, hence 2.0A.
    EXPECT_EQ(
        prompt.questions[0],
        "Version of the current firmware = 1.05\nVersion of the firmware to be downloaded = 2.0A\n\n"
        "You're downloading a newer version of \nfirmware. Make sure all applications are\nclosed before "
        "downloading.\n \nDo you want to continue ?");
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, kCompleted);
    EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Information);

    const auto bridge = transport.Bridges()[0];
    EXPECT_EQ(bridge.firmware, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4096));
    EXPECT_EQ(FirmwareWrites(transport), 1u);
    EXPECT_EQ(work.starts, 1);
    // One join for one start: the worker has been waited for by the time the report is returned.
    EXPECT_EQ(work.joins, 1);
    // Nothing is rescanned: the bridge keeps its identification until it is power-cycled.
    EXPECT_EQ(device->FirmwareVersionText(), "1.05");
    EXPECT_EQ(bridge.revision, "1.05");
}

// One run of the waiting loop: the bar's range, when and how the worker ends, and the exact traces
// expected from the bar and the clock.
struct WaitCase {
    const char* what;
    int lower, upper;
    // Counts from 1: with 12 the worker ends during the twelfth sleep. With 0 it is done before
    // the first check, so there is no sweep at all.
    int finishOnSleep;
    bool workerFails;
    // The bar after each StepIt, first those of the sweep, then the two closing steps of a
    // successful run.
    std::vector<int> positions;
    // The requested waits in order: 800 for each round of the sweep, then 50 and 100 after
    // success.
    std::vector<int> sleeps;
    std::vector<std::string> calls;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description instead of
// its raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.what;
}

// Puts the sweep's equal waits before the closing ones: Repeat(800, 12, {50, 100}) gives fourteen
// entries.
std::vector<int> Repeat(int value, int times, std::vector<int> tail) {
    std::vector<int> v(times, value);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// Uses WithParamInterface because Download already derives from testing::Test; TestWithParam would
// bring in a second Test base.
class Waiting : public Download, public ::testing::WithParamInterface<WaitCase> {};

// A successful run ends with two extra steps that carry the bar to its upper end or just short of
// it. A failed one closes the bar where it stands.
TEST_P(Waiting, StepsTheBarUntilTheWorkerIsDone) {
    const WaitCase& c = GetParam();
    // Must happen before Run, which reads the range once at the start and computes its step from
    // it.
    progress.bar = ProgressBarModel(c.lower, c.upper);
    work.finishAfterSleeps = c.finishOnSleep;
    if (c.workerFails) Fault([](sim::SimFaults& f) { f.fail.insert(sim::SimCommand::FirmwareWrite); });

    const DownloadReport report = Run(Image(5000, 5000));

    EXPECT_EQ(report.Outcome, c.workerFails ? DownloadOutcome::Failed : DownloadOutcome::Completed);
    EXPECT_EQ(progress.positions, c.positions);
    EXPECT_EQ(work.sleeps, c.sleeps);
    EXPECT_EQ(progress.calls, c.calls);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.workerFails ? kFailed : kCompleted);
    EXPECT_EQ(prompt.shown[0].icon, c.workerFails ? MessageIcon::Error : MessageIcon::Information);
}

// The range comes first because the step depends on it, and the step is set before the bar is
// shown. The second step is set once the worker has succeeded, to cover the rest of the range in
// two moves.
const std::vector<std::string> kSuccessCalls(int firstStep, int lastStep) {
    return {"range", "step " + std::to_string(firstStep), "show", "step " + std::to_string(lastStep),
            "close"};
}
// There is no second step, as a failure skips the closing moves. The fixed 10 fits a range of 0 to
// 100, which the failing cases here use.
const std::vector<std::string> kFailureCalls = {"range", "step 10", "show", "close"};

// The sweep step is a tenth of the range and the closing step is half of what remains, both
// rounded down. For 0 to 105 that is 10, then (105 - 10) / 2 = 47, so the bar goes 10, 57, 104.
// For 20 to 70 the step is 5: ten rounds reach 70, the eleventh starts over at 20, and (70 - 20) /
// 2 = 25 leads to 45 and 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, Waiting,
    ::testing::Values(
        WaitCase{"fast success", 0, 100, 1, false, {10, 55, 100}, {800, 50, 100}, kSuccessCalls(10, 45)},
        WaitCase{"fast failure", 0, 100, 1, true, {10}, {800}, kFailureCalls},
        WaitCase{
            "done before the first check", 0, 100, 0, false, {50, 100}, {50, 100}, kSuccessCalls(10, 50)},
        WaitCase{"failed before the first check", 0, 100, 0, true, {}, {}, kFailureCalls},
        WaitCase{"the sweep starts over past the upper end",
                 0,
                 100,
                 12,
                 false,
                 {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10, 55, 100},
                 Repeat(800, 12, {50, 100}),
                 kSuccessCalls(10, 45)},
        WaitCase{"an odd remainder ends one short",
                 0,
                 105,
                 1,
                 false,
                 {10, 57, 104},
                 {800, 50, 100},
                 kSuccessCalls(10, 47)},
        WaitCase{"a range away from zero",
                 20,
                 70,
                 11,
                 false,
                 {25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 20, 45, 70},
                 Repeat(800, 11, {50, 100}),
                 kSuccessCalls(5, 25)}));

// The bar has been shown by the time the start is refused, so it still has to be closed.
// WorkerStarted tells this failure from one reported by a worker that ran.
TEST_F(Download, AWorkerThatCannotStartFailsWithoutSending) {
    work.refuse = true;
    const DownloadReport report = Run(Image(5000, 5000));
    EXPECT_EQ(report.Outcome, DownloadOutcome::Failed);
    EXPECT_FALSE(report.WorkerStarted);
    EXPECT_EQ(progress.calls, kFailureCalls);
    EXPECT_TRUE(progress.positions.empty());
    EXPECT_TRUE(work.sleeps.empty());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, kFailed);
    EXPECT_EQ(FirmwareWrites(transport), 0u);
}

TEST_F(Download, ABridgeUnpluggedSinceDiscoveryFails) {
    // SetUp has already found the device, so the bridge disappears between discovery and download.
    transport.Modify("disk", [](sim::SimulatedBridge& b) { b.unplugged = true; });
    const DownloadReport report = Run(Image(5000, 5000));
    EXPECT_EQ(report.Outcome, DownloadOutcome::Failed);
    EXPECT_FALSE(report.Diagnostics.transportError.empty());
    // One position means that the worker's failure ended the loop after the first wait, without
    // the closing steps.
    EXPECT_EQ(progress.positions, std::vector<int>{10});
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, kFailed);
    EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(FirmwareWrites(transport), 0u);
    // The failure path must give back whatever handles it opened.
    EXPECT_EQ(transport.OpenHandles(), 0u);
}

// Sense key 0x01, RECOVERED ERROR, counts as done even with the additional code 0x26, whereas key
// 0x00 with that same code is a failure.
TEST_F(Download, ACheckConditionFailsUnlessTheSenseIsBenign) {
    // NO SENSE counts as done only without an additional sense code.
    const struct {
        std::uint8_t senseKey;
        std::uint8_t asc;
        DownloadOutcome outcome;
    } cases[] = {{0x05, 0x26, DownloadOutcome::Failed},
                 {0x04, 0x26, DownloadOutcome::Failed},
                 {0x01, 0x26, DownloadOutcome::Completed},
                 {0x00, 0x26, DownloadOutcome::Failed},
                 {0x00, 0x00, DownloadOutcome::Completed}};
    for (const auto& c : cases) {
        // Packs both values into one number for the failure output: key 0x05 with code 0x26 shows
        // as 1318, which is 0x0526.
        SCOPED_TRACE(static_cast<int>(c.senseKey) * 256 + c.asc);
        // The prompt keeps its messages from one pass to the next, and the check below expects
        // exactly one.
        prompt.shown.clear();
        Fault([&](sim::SimFaults& f) {
            f.checkCondition = {sim::SimCommand::FirmwareWrite};
            // Fixed-format sense data: response code 0x70, the sense key in byte 2, the additional
            // length in byte 7 and the additional sense code in byte 12.
            f.sense = {0x70, 0, c.senseKey, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, c.asc, 0x00};
        });
        const DownloadReport report = Run(Image(5000, 5000));
        EXPECT_EQ(report.Outcome, c.outcome);
        // The decoded answer stays available to whoever reports more than the message.
        EXPECT_TRUE(report.Diagnostics.statusValid);
        // The status remains CHECK CONDITION even in the cases that count as completed, so the
        // outcome cannot be read from the status alone.
        EXPECT_EQ(report.Diagnostics.scsiStatus, 0x02);
        EXPECT_EQ(report.Diagnostics.sense[2], c.senseKey);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text, c.outcome == DownloadOutcome::Completed ? kCompleted : kFailed);
    }
}

// Declining is not an error: no message follows, the bar is not touched and no worker is started.
TEST_F(Download, NothingIsSentWithoutConfirmation) {
    prompt.answer = false;
    const DownloadReport report = Run(Image(5000, 5000));
    EXPECT_EQ(report.Outcome, DownloadOutcome::NotConfirmed);
    EXPECT_EQ(prompt.questions.size(), 1u);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_EQ(work.starts, 0);
    EXPECT_EQ(FirmwareWrites(transport), 0u);
}

// The file is judged before the user is asked anything, and each refusal shows a single error box
// with its own text.
TEST_F(Download, ARefusedFileStopsBeforeTheQuestion) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;  // empty: no file at all
        DownloadOutcome outcome;
        const char* message;
    } cases[] = {
        {"no file", {}, DownloadOutcome::NotLoaded, "Couldn't find firmware file !"},
        {"too large", MakeImage(FirmwareImage::kCapacity), DownloadOutcome::NotLoaded,
         "Not a valid firmware file!"},
        {"wrong tag", MakeImage(500, 500), DownloadOutcome::WrongDevice,
         "The firmware is not for this selected device"},
        {"length beyond the file", MakeImage(500, 501), DownloadOutcome::Inconsistent,
         "Inconsistent firmware file"},
    };
    // Taken by copy, because the table is const and the wrong-tag case alters its bytes.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        prompt.shown.clear();
        // Overwrites the first tag byte, which MakeImage sets to 0x25. The length field stays
        // valid, so the tag alone causes the refusal.
        if (std::string(c.what) == "wrong tag") c.bytes[64] = 0x00;
        const std::string path =
            c.bytes.empty() ? (dir.Path() / "none.upd").string() : dir.WriteFile("f.upd", c.bytes);
        const DownloadReport report = Run(path);
        EXPECT_EQ(report.Outcome, c.outcome);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text, c.message);
        EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);
    }
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_TRUE(progress.calls.empty());
    EXPECT_EQ(FirmwareWrites(transport), 0u);
}

// The limit is inclusive: 4096 bytes pass a path that takes 4096 and are refused on one that takes
// 4095.
TEST_F(Download, AnImageThePathCannotPassInOneCommandIsNotSent) {
    const struct {
        std::uint32_t limit;
        DownloadOutcome outcome;
    } cases[] = {{4096, DownloadOutcome::Completed}, {4095, DownloadOutcome::TooLargeForPath}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        LimitedTransport limited(transport, c.limit);
        // Puts the limit between the device and the simulated transport, which still records what
        // gets through.
        device->Transport = &limited;
        prompt.shown.clear();
        prompt.questions.clear();
        // The download length counts, not the file's length.
        const DownloadReport report = Run(Image(5000, 4096));
        EXPECT_EQ(report.Outcome, c.outcome);
        ASSERT_TRUE(report.MaxTransferBytes);
        EXPECT_EQ(*report.MaxTransferBytes, c.limit);
        if (c.outcome == DownloadOutcome::TooLargeForPath) {
            // The size is checked before the question, so the user is not asked to confirm a
            // download that cannot be sent.
            EXPECT_TRUE(prompt.questions.empty());
            ASSERT_EQ(prompt.shown.size(), 1u);
            EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);
            EXPECT_NE(prompt.shown[0].text.find("4096"), std::string::npos);
            EXPECT_NE(prompt.shown[0].text.find("4095"), std::string::npos);
        }
        // The wrapper ends with this pass of the loop, so the device has to point back to the
        // longer-lived transport.
        device->Transport = &transport;
    }
    // Covers both passes: the single write belongs to the case that fits.
    EXPECT_EQ(FirmwareWrites(transport), 1u);
}

// With explainPathLimit off the box holds just the general failure text, while the report still
// carries the exact outcome.
TEST_F(Download, TheDesktopProgramReportsAnImageTooLargeForThePathAsAFailedDownload) {
    LimitedTransport limited(transport, 4095);
    device->Transport = &limited;
    const DownloadReport report = Run(Image(5000, 4096), /*explainPathLimit=*/false);
    device->Transport = &transport;
    EXPECT_EQ(report.Outcome, DownloadOutcome::TooLargeForPath);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Download Firmware Failed!");
    EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(FirmwareWrites(transport), 0u);
}

// The desktop program's boxes: the system's words first, the reason the core knows below them, and
// a confirmation that names the bridge.
TEST_F(Download, TheDesktopProgramSaysWhyBelowTheFailureMessage) {
    const struct {
        const char* what;
        std::function<void(sim::SimFaults&)> fault;
        std::uint32_t limit;  // of the path; 0: none
        const char* reason;   // how the second line starts
    } cases[] = {
        {"too large for the path", [](sim::SimFaults&) {}, 4095,
         "The firmware image is 4096 bytes, but this device path passes at most 4095 bytes"},
        {"refused",
         [](sim::SimFaults& f) {
             f.checkCondition = {sim::SimCommand::FirmwareWrite};
             f.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x24, 0x00};
         },
         0, "The device reported: CHECK CONDITION: Illegal Request"},
        {"another bridge at the path", [](sim::SimFaults& f) { f.replacedAfter = 0; }, 0,
         "The bridge is no longer at \\\\.\\PhysicalDrive0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fault(c.fault);
        LimitedTransport limited(transport, c.limit);
        if (c.limit) device->Transport = &limited;
        prompt.shown.clear();
        prompt.questions.clear();
        // The first flag turns explainPathLimit off; the two after it are left out in Run. With
        // them set, the reason appears below the failure text and the question describes the
        // bridge.
        DownloadServices desktop{prompt, progress, work, work, false, true, true};
        const DownloadReport report = DownloadFirmware(*device, Image(5000, 4096), desktop);
        device->Transport = &transport;
        EXPECT_NE(report.Outcome, DownloadOutcome::Completed);
        ASSERT_EQ(prompt.shown.size(), 1u);
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test; the rest of the reason is left open.
        EXPECT_EQ(prompt.shown[0].text.rfind(std::string(kFailed) + "\n" + c.reason, 0), 0u)
            << prompt.shown[0].text;
        // The path limit stops the run before the question, so there is a confirmation to look at
        // in the other two cases only.
        if (!c.limit) {
            ASSERT_EQ(prompt.questions.size(), 1u);
            EXPECT_NE(prompt.questions[0].find("\n\nBridge: Tevano  Bridge disk     1.05\nPath: " + Disk(0) +
                                               "\nUnique ID: 000AB00000000001\n\nDo not unplug or power off"),
                      std::string::npos)
                << prompt.questions[0];
        }
        // Clears the faults and power-cycles the bridge, so that one case does not carry over into
        // the next.
        transport.Modify("disk", [](sim::SimulatedBridge& b) {
            b.faults = {};
            b.PowerCycle();
        });
    }
    EXPECT_EQ(FirmwareWrites(transport), 1u) << "only the refused image was sent";
    // When another bridge has taken over the path, the image must not be written to it.
    EXPECT_EQ(transport.Bridges()[0].writesToStranger, 0u);
}

// Uses StdThreadStarter in place of the fake, so the outcome and diagnostics really cross from one
// thread to another before they are read.
TEST(DownloadOnAThread, TheWaitingSideSeesTheWorkersResult) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        auto bridge = MakeBridge("disk", {Disk(0)}, 1);
        if (fails) bridge.faults.checkCondition.insert(sim::SimCommand::FirmwareWrite);
        sim::SimulatedTransport transport({bridge});
        CQuillonDoc doc(transport);
        doc.OnNewDocument();
        ASSERT_EQ(doc.DeviceCount(), 1);
        test::TempFolder dir;
        test::RecordingPrompt prompt;
        RecordingProgress progress;
        test::FakeClock clock;
        StdThreadStarter threads;
        const DownloadReport report = DownloadFirmware(
            *doc.GetDevice(0), dir.WriteFile("f.upd", MakeImage(20000)), {prompt, progress, clock, threads});
        EXPECT_TRUE(report.WorkerStarted);
        EXPECT_EQ(report.Outcome, fails ? DownloadOutcome::Failed : DownloadOutcome::Completed);
        EXPECT_EQ(report.Diagnostics.scsiStatus, fails ? 0x02 : 0x00);
        // A refused write leaves the simulated bridge without an image; a successful one stores
        // all 20000 bytes.
        EXPECT_EQ(transport.Bridges()[0].firmware.size(), fails ? 0u : 20000u);
        EXPECT_EQ(transport.OpenHandles(), 0u);
    }
}

// The major number decides, and the minor one counts when the majors are equal. Comparing the raw
// words would go wrong, since 0xFF01 (1.FF) is a larger number than 0x0002 (2.00) but the older
// version.
TEST(FirmwareConfirmationText, ComparesMajorThenMinor) {
    const std::string tail =
        "firmware. Make sure all applications are\nclosed before downloading.\n \nDo you want to continue ?";
    const struct {
        // The low byte is the major number: 0x0502 splits into major 0x02 and minor 0x05 and reads
        // 2.05.
        std::uint16_t device;  // minor in the high byte
        std::uint8_t major, minor;
        const char* versions;
        const char* paragraph;
    } cases[] = {
        {0x1001, 0x02, 0x05, "1.10", "You're downloading a newer version of \n"},
        {0x0502, 0x01, 0x10, "2.05", "You're downloading an older version of \n"},
        {0x0501, 0x01, 0x05, "1.05", "You're downloading current version of \n"},
        {0x0501, 0x01, 0x0A, "1.05", "You're downloading a newer version of \n"},
        {0x0A01, 0x01, 0x05, "1.0A", "You're downloading an older version of \n"},
        {0x0F1A, 0x1A, 0x0F, "1A.0F", "You're downloading current version of \n"},
        // A higher minor number does not outweigh a lower major one.
        {0xFF01, 0x02, 0x00, "1.FF", "You're downloading a newer version of \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versions);
        const std::string expected =
            std::string("Version of the current firmware = ") + c.versions +
            "\nVersion of the firmware to be downloaded = " + FirmwareVersion(c.major, c.minor).Text() +
            "\n\n" + c.paragraph + tail;
        EXPECT_EQ(FirmwareConfirmationText(FirmwareVersion::FromWord(c.device), {c.major, c.minor}),
                  expected);
    }
}

// Spells out both versions and the whole text, whereas the table above builds its expectation
// partly with FirmwareVersion::Text.
TEST(FirmwareConfirmationText, OlderTextInFull) {
    EXPECT_EQ(FirmwareConfirmationText(FirmwareVersion::FromWord(0x0502), {0x01, 0x10}),
              "Version of the current firmware = 2.05\nVersion of the firmware to be downloaded = 1.10\n\n"
              "You're downloading an older version of \nfirmware. Make sure all applications are\nclosed "
              "before downloading.\n \nDo you want to continue ?");
}

}  // namespace
}  // namespace quillon
