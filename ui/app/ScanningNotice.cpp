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
        .cy = 132,
        .systemMenu = false,
        .controls = {
            {.kind = K::Label, .text = ScanningNotice::kText, .rect = {10, 8, 160, 10}},
            // Nine lines: the named bridges and the count of the others.
            {.id = ScanningNotice::IdFound, .kind = K::Label, .rect = {10, 22, 160, 76},
             .style = style::NoPrefix},
            {.id = ScanningNotice::IdWaiting, .kind = K::Label, .rect = {10, 102, 160, 24},
             .style = style::NoPrefix},
        },
    };
    return t;
}
// clang-format on

}  // namespace

ScanningNotice::ScanningNotice() : Dialog(NoticeTemplate(), nullptr) {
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

}  // namespace quillon::ui
