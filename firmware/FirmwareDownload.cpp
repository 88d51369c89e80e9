// SPDX-License-Identifier: MIT
#include "firmware/FirmwareDownload.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "common/TextFormat.h"
#include "common/UserPrompt.h"
#include "device/WriteRecorder.h"
#include "firmware/DownloadJob.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kPollInterval{800};

const char* const kCompleted =
    "Download Firmware Completed.\n\n"
    "Please power off the device and disconnect it from the system.\n"
    "To use it again, power on and re-connect it to the system.\n"
    "Then click \"Rescan 1394 Bus\" button.";
const char* const kFailed = "Download Firmware Failed!";

std::string TooLargeText(std::uint32_t length, std::uint32_t limit) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "The firmware image is %u bytes, but this device path passes at most %u bytes in one "
                  "command. The image must go in a single command, so nothing was sent.",
                  static_cast<unsigned>(length), static_cast<unsigned>(limit));
    return text;
}

// Sweeps the bar until the worker is done: a step for every 800 ms it runs, and one for the
// stretch in which it ended, so the bar stands where a full 800 ms wait would have left it, only
// sooner. The check comes before each wait, so a worker that has already finished causes no step.
void WaitForWorker(DownloadJob& job, ProgressSink& progress, Clock& clock) {
    while (!job.IsDone()) {
        job.WaitFor(clock, kPollInterval);
        progress.StepIt();
    }
}

// Two half steps fill the bar from wherever the sweep stopped.
void FinishBar(ProgressSink& progress, Clock& clock, int upper) {
    const int p = progress.GetPos();
    progress.SetStep((upper - p) / 2);
    progress.StepIt();
    clock.SleepFor(milliseconds(50));
    progress.StepIt();
    clock.SleepFor(milliseconds(100));
}

}  // namespace

int CompareFirmwareVersions(FirmwareVersion bridge, FirmwareVersion image) {
    return bridge > image ? 1 : bridge < image ? -1 : 0;
}

std::string FirmwareConfirmationText(FirmwareVersion bridge, FirmwareVersion image) {
    std::string text = "Version of the current firmware = " + bridge.Text() +
                       "\nVersion of the firmware to be downloaded = " + image.Text() + "\n\n";
    const int order = CompareFirmwareVersions(bridge, image);
    if (order > 0) {
        text += "You're downloading an older version of \n";
    } else if (order == 0) {
        text += "You're downloading current version of \n";
    } else {
        text += "You're downloading a newer version of \n";
    }
    text +=
        "firmware. Make sure all applications are\n"
        "closed before downloading.\n"
        " \n"
        "Do you want to continue ?";
    return text;
}

PathLimit CheckPathLimit(const BridgeDevice& device, std::uint32_t length) {
    PathLimit limit;
    limit.maxBytes = device.Transport->DescribePath(device.Path).maxTransferBytes;
    limit.exceeded = limit.maxBytes && length > *limit.maxBytes;
    return limit;
}

std::string FirmwareBridgeLines(const BridgeDevice& device) {
    const std::string id = UniqueIdHex(device.UniqueIdBytes());
    return "Bridge: " + device.DescriptionText() + "\nPath: " + device.Path + "\nUnique ID: " + id +
           "\n\nDo not unplug or power off the bridge until the transfer has finished.";
}

DownloadReport DownloadFirmware(BridgeDevice& device, const std::string& path,
                                const DownloadServices& services) {
    DownloadReport report;
    UserPrompt& prompt = services.Prompt;

    const std::optional<FirmwareImage> image = LoadFirmwareFile(
        path, prompt, &report.LoadFailure, services.ReasonInMessage ? nullptr : &report.LoadReason);
    if (!image) {
        report.Outcome = DownloadOutcome::NotLoaded;
        return report;
    }

    const FirmwareCheck check = CheckFirmwareImage(*image);
    if (check.Result != FirmwareCheckResult::Accepted) {
        prompt.Message(FirmwareCheckMessage(check.Result), MessageIcon::Error);
        if (!services.ReasonInMessage) report.LoadReason = path + ": " + check.Reason;
        report.Outcome = check.Result == FirmwareCheckResult::WrongDevice ? DownloadOutcome::WrongDevice
                                                                          : DownloadOutcome::Inconsistent;
        return report;
    }
    report.Length = check.DownloadLength;

    // The bridge takes the image only whole, in one WRITE BUFFER; a platform that splits or refuses
    // larger transfers would leave it with part of an image, so such a path gets nothing.
    const PathLimit limit = CheckPathLimit(device, check.DownloadLength);
    report.MaxTransferBytes = limit.maxBytes;
    if (limit.exceeded) {
        const std::string why = TooLargeText(check.DownloadLength, *report.MaxTransferBytes);
        prompt.Message(services.ExplainPathLimit  ? why
                       : services.ReasonInMessage ? WithReason(kFailed, why)
                                                  : std::string(kFailed),
                       MessageIcon::Error);
        report.Outcome = DownloadOutcome::TooLargeForPath;
        return report;
    }

    const FirmwareVersion current = FirmwareVersion::FromWord(device.FirmwareVersion);
    std::string question = services.ConfirmationText ? services.ConfirmationText(current, check.Version)
                                                     : FirmwareConfirmationText(current, check.Version);
    if (services.NameBridgeInConfirmation) question += "\n\n" + FirmwareBridgeLines(device);
    if (!prompt.Confirm(question)) {
        report.Outcome = DownloadOutcome::NotConfirmed;
        return report;
    }

    // The configuration block is kept before the image goes: new firmware may change what it holds.
    // A bridge whose block was not read whole at the scan gets another chance; the record says
    // when it still cannot be read.
    if (!device.ConfigValid()) device.ReadConfiguration();
    if (const Status recorded = RecordBeforeWrite(device, "firmware"); !recorded) {
        prompt.Message("The firmware was not downloaded: " + recorded.Error(), MessageIcon::Error);
        report.Outcome = DownloadOutcome::NotRecorded;
        return report;
    }

    ProgressSink& progress = services.Progress;
    int lower = 0, upper = 0;
    progress.GetRange(lower, upper);
    progress.SetStep((upper - lower) / 10);
    progress.Show();

    // Shared with the worker, so it and its bytes outlive this frame should the wait end by an
    // exception.
    const auto job = std::make_shared<DownloadJob>(
        device, std::vector<std::uint8_t>(image->Bytes(), image->Bytes() + check.DownloadLength),
        services.BridgeLockWait);
    report.WorkerStarted = services.Threads.Start([job] { FirmwareDownloadWorker(*job); });

    bool succeeded = false;
    if (report.WorkerStarted) {
        WaitForWorker(*job, progress, services.Time);
        services.Threads.Join();
        const FirmwareWriteResult& written = job->Outcome();
        succeeded = written.Result != 0;
        report.Diagnostics = written.Diagnostics;
        report.Failure = device.LastFailure;
        if (succeeded) FinishBar(progress, services.Time, upper);
    }
    progress.Close();

    if (succeeded) {
        report.Outcome = DownloadOutcome::Completed;
        prompt.Message(services.CompletedText.empty() ? std::string(kCompleted) : services.CompletedText,
                       MessageIcon::Information);
    } else {
        report.Outcome = DownloadOutcome::Failed;
        const std::string why = DescribeDeviceFailure(report.Failure);
        prompt.Message(services.ReasonInMessage ? WithReason(kFailed, why) : std::string(kFailed),
                       MessageIcon::Error);
    }
    return report;
}

}  // namespace quillon
