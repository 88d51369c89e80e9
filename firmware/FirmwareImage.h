// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/UserPrompt.h"
#include "device/FirmwareVersion.h"

namespace quillon {

// Header fields the program reads; everything else in an image goes to the bridge unchanged.
inline constexpr std::uint32_t kImageTagOffset = 64;
inline constexpr std::uint8_t kImageTag0 = 0x25;
inline constexpr std::uint8_t kImageTag1 = 0xC9;
inline constexpr std::uint32_t kDownloadLengthOffset = 81;
inline constexpr std::uint32_t kFirmwareMajorOffset = 120;
inline constexpr std::uint32_t kFirmwareMinorOffset = 121;

// A firmware file as loaded, owning its bytes: each download and each check has its own, so
// nothing another load does can change the image a question was asked about.
class FirmwareImage {
  public:
    // 256 KiB; a file that fills it is refused, so the largest image is one byte shorter.
    static constexpr std::size_t kCapacity = 262144;

    // The file's bytes, at most kCapacity - 1 of them.
    explicit FirmwareImage(std::vector<std::uint8_t> file);

    // Length() bytes from the file, then zeros up to the header's end: the check reads fixed
    // offsets whatever the file's length, and a short file reads as zeros there.
    const std::uint8_t* Bytes() const { return bytes_.data(); }
    std::uint32_t Length() const { return length_; }  // the file's length

  private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t length_;
};

// Why a load was refused, for callers that report more than the message (the CLI's exit status).
// NotRegular: a folder, a device, a FIFO; ReadError: there but unreadable (permission, I/O).
enum class FirmwareLoadFailure { None, CannotOpen, TooLarge, ReadError, NotRegular };

// The two messages of a refused file: "Couldn't find firmware file !" when the name leads to no
// file that can be opened, "Not a valid firmware file!" for what was opened but is no image.
inline constexpr const char* kFirmwareFileNotFound = "Couldn't find firmware file !";
inline constexpr const char* kFirmwareFileNotValid = "Not a valid firmware file!";

// Reads the file at `path`. On failure the user has been told through `prompt` (error icon) and
// the result is empty. The message is one of the two above; the file and the reason ("FILE: is a
// folder") go to `reason` when given (the caller says it its own way), else on the line below it.
std::optional<FirmwareImage> LoadFirmwareFile(const std::string& path, UserPrompt& prompt,
                                              FirmwareLoadFailure* why = nullptr,
                                              std::string* reason = nullptr);

enum class FirmwareCheckResult { Accepted, WrongDevice, Inconsistent };

struct FirmwareCheck {
    FirmwareCheckResult Result = FirmwareCheckResult::WrongDevice;
    // When refused: what the file holds, in its own terms, for a line below the message
    // ("holds 00h 00h at offset 64, not the tag 25h C9h"); the caller names the file.
    std::string Reason;
    // Meaningful when Accepted:
    std::uint32_t DownloadLength = 0;
    FirmwareVersion Version;
};

// Tag first, then the download length; every supported chip takes the same format, so the
// outcome depends on the image alone.
FirmwareCheck CheckFirmwareImage(const FirmwareImage& image);

// The text the user is shown for a refused image; nullptr for Accepted.
const char* FirmwareCheckMessage(FirmwareCheckResult result);

}  // namespace quillon
