// SPDX-License-Identifier: MIT
#include "ui/app/ScanningNotice.h"

#include <algorithm>

#include "ui/toolkit/ApplicationTitle.h"

namespace quillon::ui {

namespace {

// clang-format off
const DialogTemplate& NoticeTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        .caption = kApplicationTitle,
        .cx = 180,
        .cy = 128,
        .systemMenu = false,
        .controls = {
            {.kind = K::Label, .text = ScanningNotice::kText, .rect = {10, 8, 160, 10}},
            // What the scan waits for first: that is why it takes long.
            {.id = ScanningNotice::IdWaiting, .kind = K::Label, .rect = {10, 20, 160, 20},
             .style = style::NoPrefix},
            // Nine lines: the named bridges and the count of the others.
            {.id = ScanningNotice::IdFound, .kind = K::Label, .rect = {10, 44, 160, 76},
             .style = style::NoPrefix},
        },
    };
    return t;
}
// clang-format on

}  // namespace

ScanningNotice::ScanningNotice() : Dialog(NoticeTemplate(), nullptr) {
    // The notice can be the only window open when it closes.
    KeepProgramOnClose();
}

void ScanningNotice::ShowProgress(const ScanProgress& progress) {
    SetText(IdFound, FoundText(progress));
    SetText(IdWaiting, WaitingText(progress));
}

std::string ScanningNotice::FoundText(const ScanProgress& progress) {
    std::string text;
    const std::size_t named = std::min(progress.bridges.size(), kBridgesNamed);
    for (std::size_t i = 0; i < named; ++i) text += (i ? "\n" : "") + progress.bridges[i].description;
    if (progress.bridges.size() > named)
        text += "\nand " + std::to_string(progress.bridges.size() - named) + " more";
    return text;
}

std::string ScanningNotice::WaitingText(const ScanProgress& progress) {
    if (progress.waiting.empty()) return {};
    std::string text = "Waiting for ";
    const std::size_t named = std::min(progress.waiting.size(), kPathsNamed);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) text += i + 1 == named && named == progress.waiting.size() ? " and " : ", ";
        text += progress.waiting[i];
    }
    if (progress.waiting.size() > named)
        text += " and " + std::to_string(progress.waiting.size() - named) + " more";
    return text + ".";
}

ScanProgress PictureScanProgress(const CQuillonDoc& doc) {
    ScanProgress progress;
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i) {
        const BridgeDevice& d = *doc.GetDevice(i);
        if (i + 1 < doc.DeviceCount() || doc.DeviceCount() == 1) {
            progress.bridges.push_back({d.Path, d.DescriptionText(), d.DeviceType});
        } else {
            progress.waiting.push_back(d.Path);
        }
    }
    return progress;
}

}  // namespace quillon::ui
