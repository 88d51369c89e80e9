// SPDX-License-Identifier: MIT
#include "firmware/FirmwareImage.h"

#include <algorithm>

#include "common/InputFile.h"

namespace quillon {
namespace {

// Loads a firmware file into a zero-padded buffer and decides whether it may be sent.
// LoadFirmwareFile turns a failed read into a prompt and a reason code through Refuse;
// CheckFirmwareImage then reads the tag, length and version at fixed offsets, and
// FirmwareCheckMessage words a refusal. Loading does not look at the contents, so an image must
// pass the check before its length or version is used.
std::optional<FirmwareImage> Refuse(UserPrompt& prompt, const std::string& text, FirmwareLoadFailure reason,
                                    FirmwareLoadFailure* why) {
    if (why) *why = reason;
    prompt.Message(text, MessageIcon::Error);
    return std::nullopt;
}

}  // namespace

FirmwareImage::FirmwareImage(std::vector<std::uint8_t> file)
    : bytes_(std::move(file)), length_(static_cast<std::uint32_t>(bytes_.size())) {
    // Pads to at least 122 bytes, so offset 121 can be read even for an empty file. length_ was
    // taken before this and keeps the file's own size: a 100-byte file gives 122 bytes here, but
    // Length() stays 100.
    bytes_.resize(std::max<std::size_t>(bytes_.size(), kFirmwareMinorOffset + 1), 0);
}

std::optional<FirmwareImage> LoadFirmwareFile(const std::string& path, UserPrompt& prompt,
                                              FirmwareLoadFailure* why) {
    // Only a regular file is read, without blocking: a FIFO or a device would stall the download or
    // never end. A full buffer refuses the file even if the end would come next, so the largest
    // file that loads is one byte short of the capacity.
    const InputFile file = ReadInputFile(path, FirmwareImage::kCapacity);
    switch (file.status) {
        case InputFileStatus::Ok:
        // NotText is no fault in a binary image, and TooLarge goes on to the size test below,
        // which has its own message.
        case InputFileStatus::NotText:
        case InputFileStatus::TooLarge:
            break;
        case InputFileStatus::Missing:
            return Refuse(prompt, "Couldn't find firmware file !", FirmwareLoadFailure::CannotOpen, why);
        case InputFileStatus::NotRegular:
            return Refuse(prompt, file.Message(path), FirmwareLoadFailure::NotRegular, why);
        case InputFileStatus::Unreadable:
            return Refuse(prompt, file.Message(path), FirmwareLoadFailure::ReadError, why);
    }

    if (file.bytes.size() >= FirmwareImage::kCapacity)
        return Refuse(prompt, "Not a valid firmware file!", FirmwareLoadFailure::TooLarge, why);
    if (why) *why = FirmwareLoadFailure::None;
    return FirmwareImage(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()));
}

FirmwareCheck CheckFirmwareImage(const FirmwareImage& image) {
    const std::uint8_t* b = image.Bytes();
    FirmwareCheck check;
    if (b[kImageTagOffset] != kImageTag0 || b[kImageTagOffset + 1] != kImageTag1) {
        check.Result = FirmwareCheckResult::WrongDevice;
        return check;
    }
    const std::uint8_t* l = b + kDownloadLengthOffset;
    // Big-endian: bytes 00 02 00 00 give 131072.
    const std::uint32_t length = (std::uint32_t{l[0]} << 24) | (std::uint32_t{l[1]} << 16) |
                                 (std::uint32_t{l[2]} << 8) | std::uint32_t{l[3]};
    // The length may be shorter than the file, and then only that many bytes are sent; a longer
    // one would reach past the file's bytes into the padding or beyond.
    if (length == 0 || length > image.Length()) {
        check.Result = FirmwareCheckResult::Inconsistent;
        return check;
    }
    check.Result = FirmwareCheckResult::Accepted;
    check.DownloadLength = length;
    check.Version = FirmwareVersion(b[kFirmwareMajorOffset], b[kFirmwareMinorOffset]);
    return check;
}

const char* FirmwareCheckMessage(FirmwareCheckResult result) {
    switch (result) {
        case FirmwareCheckResult::Accepted:
            return nullptr;
        case FirmwareCheckResult::WrongDevice:
            return "The firmware is not for this selected device";
        case FirmwareCheckResult::Inconsistent:
            return "Inconsistent firmware file";
    }
    return nullptr;
}

}  // namespace quillon
