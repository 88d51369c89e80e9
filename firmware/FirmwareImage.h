// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/UserPrompt.h"
#include "device/BridgeDevice.h"
#include "device/CQuillonDoc.h"

namespace quillon {

// A firmware file as loaded: its bytes from offset 0 of the document's FirmwareBuffer.
struct FirmwareImage {
    std::uint8_t* Bytes = nullptr;
    std::uint32_t Length = 0;  // bytes read from the file, which is the file's length
};

// Header fields the program reads; everything else in an image goes to the bridge unchanged.
inline constexpr std::uint32_t kImageTagOffset = 64;
inline constexpr std::uint8_t kImageTag0 = 0x25;
inline constexpr std::uint8_t kImageTag1 = 0xC9;
inline constexpr std::uint32_t kDownloadLengthOffset = 81;
inline constexpr std::uint32_t kFirmwareMajorOffset = 120;
inline constexpr std::uint32_t kFirmwareMinorOffset = 121;

// Why a load was refused, for callers that report more than the message (the CLI's exit status).
// NotRegular: a folder, a device, a FIFO; ReadError: there but unreadable (permission, I/O).
enum class FirmwareLoadFailure { None, CannotOpen, TooLarge, ReadError, NotRegular };

// Reads the file at `path` into doc.FirmwareBuffer(). On failure the user has been told through
// `prompt` (error icon) and the result is empty.
std::optional<FirmwareImage> LoadFirmwareFile(CQuillonDoc& doc, const std::string& path, UserPrompt& prompt,
                                              FirmwareLoadFailure* why = nullptr);

enum class FirmwareCheckResult { Accepted, WrongDevice, Inconsistent };

struct FirmwareCheck {
    FirmwareCheckResult Result = FirmwareCheckResult::WrongDevice;
    // Meaningful when Accepted:
    std::uint32_t DownloadLength = 0;
    std::uint8_t Major = 0;
    std::uint8_t Minor = 0;
};

// Tag first, then the download length; every supported chip takes the same format, so the
// outcome depends on the image alone.
FirmwareCheck CheckFirmwareImage(const BridgeDevice& device, const FirmwareImage& image);

// The text the user is shown for a refused image; nullptr for Accepted.
const char* FirmwareCheckMessage(FirmwareCheckResult result);

// "%01X.%02X": 1.05, 1A.0F.
std::string FormatFirmwareVersion(std::uint8_t major, std::uint8_t minor);

}  // namespace quillon
