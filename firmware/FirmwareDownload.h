// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/FileLock.h"
#include "common/UserPrompt.h"
#include "device/BridgeDevice.h"
#include "firmware/FirmwareImage.h"
#include "firmware/ProgressSink.h"
#include "firmware/ThreadStarter.h"

namespace quillon {

// What a download talks through; the GUI and the CLI each bring their own.
struct DownloadServices {
    UserPrompt& Prompt;
    ProgressSink& Progress;
    Clock& Time;
    ThreadStarter& Threads;
    // An image too large for the path's single transfer: say why (the CLI), or report the download
    // as failed like any other transfer that cannot happen (the desktop program).
    bool ExplainPathLimit = true;
    // Put the reason the core knows (device status and sense, the bridge no longer at its path,
    // the path's limit) on a line below "Download Firmware Failed!" (the desktop program); the
    // CLI says it on lines of its own.
    bool ReasonInMessage = false;
    // Name the bridge (description, path, unique id) below the confirmation question and warn
    // against unplugging it during the transfer (the desktop program, where the tree's selection
    // is all that says which bridge is meant).
    bool NameBridgeInConfirmation = false;
    // The question and the note after success, for a front end that words them its own way; the
    // desktop program's texts when empty.
    std::function<std::string(FirmwareVersion bridge, FirmwareVersion image)> ConfirmationText = nullptr;
    std::string CompletedText = std::string();
    // How the worker waits for the bridge's lock while another program writes to the bridge, and
    // who hears that it waits (the CLI says so on stderr).
    LockWait BridgeLockWait = LockWait();
};

enum class DownloadOutcome {
    Completed,        // the bridge took the image
    Failed,           // the worker could not start, the path could not be opened, or the write failed
    NotLoaded,        // the file could not be opened or read, or is too large
    NotRecorded,      // the block to be replaced could not be kept in the history; nothing sent
    WrongDevice,      // nothing sent
    Inconsistent,     // nothing sent
    TooLargeForPath,  // the device path cannot pass the image in one command; nothing sent
    NotConfirmed,     // nothing sent
};

// How a download ended, for callers that say more than the messages already shown.
struct DownloadReport {
    DownloadOutcome Outcome = DownloadOutcome::NotLoaded;
    FirmwareLoadFailure LoadFailure = FirmwareLoadFailure::None;
    // The file and why it was refused ("FILE: is a folder", "FILE: holds 00h 00h at offset 64,
    // not the tag 25h C9h"), when the message did not say it (ReasonInMessage clear).
    std::string LoadReason;
    std::uint32_t Length = 0;                       // the download length, once the image was accepted
    std::optional<std::uint32_t> MaxTransferBytes;  // the path's limit, when known
    bool WorkerStarted = false;
    ScsiDiagnostics Diagnostics;  // of the WRITE BUFFER, once the worker has run
    DeviceFailure Failure;        // why the worker's write failed, once it has run
};

// The whole dialogue after the user has chosen a file: load and check it, ask with both versions,
// send it on a worker thread while the progress window runs, and report the outcome.
DownloadReport DownloadFirmware(BridgeDevice& device, const std::string& path,
                                const DownloadServices& services);

// The device path's limit on one transfer, when it has one, and whether `length` bytes exceed it:
// the bridge takes an image only whole, in one WRITE BUFFER, so such an image is not sent.
struct PathLimit {
    std::optional<std::uint32_t> maxBytes;
    bool exceeded = false;
};
PathLimit CheckPathLimit(const BridgeDevice& device, std::uint32_t length);

// The lines that name `device` below the confirmation question, with the warning not to unplug it.
std::string FirmwareBridgeLines(const BridgeDevice& device);

// 1 when the image is older than the bridge's firmware, 0 when the same, -1 when newer.
int CompareFirmwareVersions(FirmwareVersion bridge, FirmwareVersion image);

// The confirmation question: both versions, then the paragraph for a newer, the current or an
// older image.
std::string FirmwareConfirmationText(FirmwareVersion bridge, FirmwareVersion image);

}  // namespace quillon
