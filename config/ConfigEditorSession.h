// SPDX-License-Identifier: MIT
#pragma once

#include "common/UserPrompt.h"
#include "config/ApplyChanges.h"
#include "config/ConfigBlock.h"
#include "config/WorkingValues.h"
#include "device/BridgeDevice.h"

namespace quillon {

// The Configuration Editor without its window: the bridge it edits, its own copy of the block
// and the working values, with the editor's opening and "Apply Changes". The text sources are
// the ones the values hold, as after the editor has opened or loaded a file.
class ConfigEditorSession {
  public:
    // Copies the bridge's block; 0 (and nothing attached) while the bridge's ConfigValid is clear.
    int AttachDevice(BridgeDevice& device);

    // LoadFromBlock and RefreshControls, as the editor does when it opens.
    void Open();

    // "Apply Changes": ValidateAndApply against Basis (a failure's message shown, nothing
    // written). 1 when the bridge holds the block afterwards.
    int ApplyChanges(UserPrompt& prompt, WriteHooks& hooks);
    int ApplyChanges(UserPrompt& prompt);

    // After a write, what the bridge holds is what the next change is built on.
    void Applied(const ApplyResult& result);

    // Takes the bridge's block as it is now (after a write found it changed) and opens again;
    // 0 while the bridge has no trusted block.
    int Reload();

    BridgeDevice* Device() const { return device_; }

    ConfigBlock Block;
    // The block as the bridge held it when the values were loaded: a write goes ahead only while
    // the bridge still holds it, so nobody else's change is undone unseen.
    ConfigBlock Basis;
    WorkingValues Values;

  private:
    BridgeDevice* device_ = nullptr;
};

}  // namespace quillon
