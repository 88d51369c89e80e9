// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/UserPrompt.h"
#include "device/BridgeDevice.h"
#include "device/CQuillonDoc.h"

namespace quillon::ui {

// The prompt a firmware download of the desktop program talks through. Its question is the
// program's own, but an OK counts only when, after the answer, the bridge asked about is still the
// one the document lists with that unique id. When the list changed while the question was up (a
// rescan), the answer is Cancel and the user is told why, so a bridge the list no longer holds is
// never touched. (The image cannot change meanwhile: each download loads its own.) Messages pass
// through unchanged.
class DownloadConfirmation final : public UserPrompt {
  public:
    static constexpr const char* kBridgeChanged =
        "Nothing was sent: the list of bridges changed while the question was open. Rescan, then try "
        "again.";

    // The confirmation as the desktop program asks it: the versions and the advice, then which
    // bridge (FirmwareBridgeLines), then the question itself as the last line above the buttons.
    static std::string QuestionNamingTheBridge(const std::string& confirmation, const BridgeDevice& device);

    DownloadConfirmation(UserPrompt& prompt, const CQuillonDoc& doc, const BridgeDevice& device);

    void Message(const std::string& text, MessageIcon icon) override;
    bool Confirm(const std::string& text) override;

  private:
    // The document still lists this very bridge, with the unique id it had when asked.
    bool BridgeStillListed() const;

    UserPrompt& prompt_;
    const CQuillonDoc& doc_;
    const BridgeDevice* device_;
    std::array<std::uint8_t, 8> uniqueId_;
};

}  // namespace quillon::ui
