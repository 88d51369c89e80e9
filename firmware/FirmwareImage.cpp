// SPDX-License-Identifier: MIT
#include "firmware/FirmwareImage.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "common/InputFile.h"
#include "common/TextFormat.h"

namespace quillon {
namespace {

std::optional<FirmwareImage> Refuse(UserPrompt& prompt, const char* message, const std::string& because,
                                    FirmwareLoadFailure failure, FirmwareLoadFailure* why,
                                    std::string* reason) {
    if (why) *why = failure;
    if (reason) *reason = because;
    prompt.Message(reason ? std::string(message) : WithReason(message, because), MessageIcon::Error);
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
                                              FirmwareLoadFailure* why, std::string* reason) {
    // Only a regular file is read, without blocking: a FIFO or a device would stall the download or
    // never end. A full buffer refuses the file even if the end would come next, so the largest
    // file that loads is one byte short of the capacity.
    const InputFile file = ReadInputFile(path, FirmwareImage::kCapacity);
    switch (file.status) {
        case InputFileStatus::Ok:
        case InputFileStatus::NotText:
        case InputFileStatus::TooLarge:
            break;
        case InputFileStatus::Missing:
            return Refuse(prompt, kFirmwareFileNotFound,
                          path + ": " + std::generic_category().message(ENOENT),
                          FirmwareLoadFailure::CannotOpen, why, reason);
        case InputFileStatus::NotRegular:
            return Refuse(prompt, kFirmwareFileNotValid, file.Message(path), FirmwareLoadFailure::NotRegular,
                          why, reason);
        case InputFileStatus::Unreadable:
            // Not opened (no access): the name leads to no file this program can read.
            return Refuse(prompt, file.opened ? kFirmwareFileNotValid : kFirmwareFileNotFound,
                          file.Message(path), FirmwareLoadFailure::ReadError, why, reason);
    }

    if (file.bytes.size() >= FirmwareImage::kCapacity)
        return Refuse(prompt, kFirmwareFileNotValid,
                      path + ": holds " + std::to_string(FirmwareImage::kCapacity) +
                          " bytes or more; a firmware file holds at most " +
                          std::to_string(FirmwareImage::kCapacity - 1),
                      FirmwareLoadFailure::TooLarge, why, reason);
    if (why) *why = FirmwareLoadFailure::None;
    if (reason) reason->clear();
    return FirmwareImage(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()));
}

FirmwareCheck CheckFirmwareImage(const FirmwareImage& image) {
    const std::uint8_t* b = image.Bytes();
    FirmwareCheck check;
    if (b[kImageTagOffset] != kImageTag0 || b[kImageTagOffset + 1] != kImageTag1) {
        check.Result = FirmwareCheckResult::WrongDevice;
        check.Reason = image.Length() < kImageTagOffset + 2
                           ? "holds only " + std::to_string(image.Length()) +
                                 " bytes, too few for the tag at offset " + std::to_string(kImageTagOffset)
                           : "holds " + Hex(b[kImageTagOffset], 2) + "h " + Hex(b[kImageTagOffset + 1], 2) +
                                 "h at offset " + std::to_string(kImageTagOffset) + ", not the tag " +
                                 Hex(kImageTag0, 2) + "h " + Hex(kImageTag1, 2) + "h";
        return check;
    }
    const std::uint8_t* l = b + kDownloadLengthOffset;
    const std::uint32_t length = (std::uint32_t{l[0]} << 24) | (std::uint32_t{l[1]} << 16) |
                                 (std::uint32_t{l[2]} << 8) | std::uint32_t{l[3]};
    if (length == 0 || length > image.Length()) {
        check.Result = FirmwareCheckResult::Inconsistent;
        const std::string field = "its download length (offsets " + std::to_string(kDownloadLengthOffset) +
                                  "-" + std::to_string(kDownloadLengthOffset + 3) + ") is ";
        check.Reason = length == 0 ? field + "0"
                                   : field + std::to_string(length) + " bytes, beyond the end of the file (" +
                                         std::to_string(image.Length()) + " bytes)";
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
