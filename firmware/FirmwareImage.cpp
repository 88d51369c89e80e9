#include "firmware/FirmwareImage.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quillon {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::optional<FirmwareImage> Refuse(UserPrompt& prompt, const char* text, FirmwareLoadFailure reason,
                                    FirmwareLoadFailure* why) {
    if (why) *why = reason;
    prompt.Message(text, MessageIcon::Error);
    return std::nullopt;
}

}  // namespace

std::optional<FirmwareImage> LoadFirmwareFile(CQuillonDoc& doc, const std::string& path, UserPrompt& prompt,
                                              FirmwareLoadFailure* why) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return Refuse(prompt, "Couldn't find firmware file !", FirmwareLoadFailure::CannotOpen, why);

    // The check reads fixed offsets up to byte 121 whatever the file's length; clearing first makes a
    // short file read as zeros there instead of an earlier file's header.
    std::uint8_t* buffer = doc.FirmwareBuffer();
    constexpr std::size_t capacity = CQuillonDoc::kFirmwareBufferSize;
    std::memset(buffer, 0, capacity);

    std::size_t stored = 0;
    for (;;) {
        // A full buffer refuses the file even if the end would come next, so the largest file
        // that loads is one byte short of the buffer.
        if (stored == capacity) {
            file.reset();
            return Refuse(prompt, "Not a valid firmware file!", FirmwareLoadFailure::TooLarge, why);
        }
        const std::size_t n = std::fread(buffer + stored, 1, capacity - stored, file.get());
        if (n == 0) {
            if (std::ferror(file.get())) {
                file.reset();
                return Refuse(prompt, "Not a valid firmware file!", FirmwareLoadFailure::ReadError, why);
            }
            break;
        }
        stored += n;
    }
    if (why) *why = FirmwareLoadFailure::None;
    return FirmwareImage{buffer, static_cast<std::uint32_t>(stored)};
}

FirmwareCheck CheckFirmwareImage(const BridgeDevice& /*device*/, const FirmwareImage& image) {
    const std::uint8_t* b = image.Bytes;
    FirmwareCheck check;
    if (b[kImageTagOffset] != kImageTag0 || b[kImageTagOffset + 1] != kImageTag1) {
        check.Result = FirmwareCheckResult::WrongDevice;
        return check;
    }
    const std::uint8_t* l = b + kDownloadLengthOffset;
    const std::uint32_t length = (std::uint32_t{l[0]} << 24) | (std::uint32_t{l[1]} << 16) |
                                 (std::uint32_t{l[2]} << 8) | std::uint32_t{l[3]};
    if (length == 0 || length > image.Length) {
        check.Result = FirmwareCheckResult::Inconsistent;
        return check;
    }
    check.Result = FirmwareCheckResult::Accepted;
    check.DownloadLength = length;
    check.Major = b[kFirmwareMajorOffset];
    check.Minor = b[kFirmwareMinorOffset];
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

std::string FormatFirmwareVersion(std::uint8_t major, std::uint8_t minor) {
    char text[8];
    std::snprintf(text, sizeof text, "%01X.%02X", unsigned{major}, unsigned{minor});
    return text;
}

}  // namespace quillon
