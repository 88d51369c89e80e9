// SPDX-License-Identifier: MIT
#include "ui/app/DownloadConfirmation.h"

#include "firmware/FirmwareDownload.h"

namespace quillon::ui {

DownloadConfirmation::DownloadConfirmation(UserPrompt& prompt, const CQuillonDoc& doc,
                                           const BridgeDevice& device)
    : prompt_(prompt), doc_(doc), device_(&device), uniqueId_(device.UniqueIdBytes()) {}

std::string DownloadConfirmation::QuestionNamingTheBridge(const std::string& confirmation,
                                                          const BridgeDevice& device) {
    // The question is the text's last line; what stands before it ends in a spacer line.
    const std::size_t lastLine = confirmation.rfind('\n');
    if (lastLine == std::string::npos) return FirmwareBridgeLines(device) + "\n\n" + confirmation;
    std::string body = confirmation.substr(0, lastLine);
    while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.pop_back();
    return body + "\n\n" + FirmwareBridgeLines(device) + "\n\n" + confirmation.substr(lastLine + 1);
}

void DownloadConfirmation::Message(const std::string& text, MessageIcon icon) {
    prompt_.Message(text, icon);
}

bool DownloadConfirmation::Confirm(const std::string& text) {
    if (!prompt_.Confirm(text)) return false;
    // The pointer is only compared, never followed, until the document has shown it is alive.
    if (!BridgeStillListed()) {
        prompt_.Message(kBridgeChanged, MessageIcon::Error);
        return false;
    }
    return true;
}

bool DownloadConfirmation::BridgeStillListed() const {
    for (std::size_t i = 0; i < CQuillonDoc::kMaxDevices; ++i) {
        const BridgeDevice* listed = doc_.GetDevice(static_cast<std::uint8_t>(i));
        if (listed && listed->UniqueIdBytes() == uniqueId_) return listed == device_;
    }
    return false;
}

}  // namespace quillon::ui
