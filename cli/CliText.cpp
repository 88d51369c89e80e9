// SPDX-License-Identifier: MIT
#include "cli/CliText.h"

#include "common/TextFormat.h"
#include "config/TransferModes.h"

namespace quillon::cli {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += "\\x" + Hex(b, 2);
        } else {
            out += c;
        }
    }
    return out;
}

std::string ModesText(std::uint32_t mask, ModesWording wording) {
    const TransferModes modes = DecodeTransferModes(mask);
    std::string text;
    for (const ModeKind& kind : kModeKinds) {
        if (!text.empty()) text += ", ";
        const std::optional<int>& mode = modes.*kind.member;
        if (mode) {
            text += std::string(kind.name) + " " + std::to_string(*mode);
        } else {
            text += std::string("no ") + kind.name + (wording == ModesWording::Show ? " mode" : "");
        }
    }
    return text;
}

std::string QuotedPrintable(std::string_view text) {
    return Quoted(Printable(text));
}

}  // namespace quillon::cli
