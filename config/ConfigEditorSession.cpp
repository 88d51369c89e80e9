// SPDX-License-Identifier: MIT
#include "config/ConfigEditorSession.h"

namespace quillon {

int ConfigEditorSession::AttachDevice(BridgeDevice& device) {
    // A refused read returns before Basis and device_ are set, so a device attached earlier stays
    // attached.
    if (!device.GetConfiguration(Block)) return 0;
    Basis = Block;
    device_ = &device;
    return 1;
}

void ConfigEditorSession::Open() {
    LoadFromBlock(Block, Values);
    RefreshControls(Values);
}

int ConfigEditorSession::ApplyChanges(UserPrompt& prompt, WriteHooks& hooks) {
    if (!device_) return 0;
    const ApplyResult r =
        ValidateAndApply(Values, TextSourcesOf(Values), Block, Basis.Data(), *device_, prompt, hooks);
    Applied(r);
    return r.Written() ? 1 : 0;
}

int ConfigEditorSession::ApplyChanges(UserPrompt& prompt) {
    WriteHooks none;
    return ApplyChanges(prompt, none);
}

void ConfigEditorSession::Applied(const ApplyResult& result) {
    // A failed or refused write leaves Basis alone, so the next try is still compared with the
    // block the values came from.
    if (result.Written()) Basis = Block;
}

int ConfigEditorSession::Reload() {
    if (!device_ || !AttachDevice(*device_)) return 0;
    // Open replaces the values from the fresh block, so unapplied edits are lost.
    Open();
    return 1;
}

}  // namespace quillon
