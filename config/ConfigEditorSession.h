#pragma once

#include "common/UserPrompt.h"
#include "config/ConfigBlock.h"
#include "config/EditorValidation.h"
#include "config/WorkingValues.h"
#include "device/BridgeDevice.h"

namespace quillon {

// The Configuration Editor without its window: the bridge it edits, its own copy of the block
// and the working values, with the editor's opening and "Apply Changes". The controls are taken
// to show the working values, as they do after the editor has opened or loaded a file.
class ConfigEditorSession {
  public:
    // Copies the bridge's block; 0 (and nothing attached) while the bridge's ConfigValid is clear.
    int AttachDevice(BridgeDevice& device);

    // LoadFromBlock and RefreshControls, as the editor does when it opens.
    ControlRefresh Open();

    // "Apply Changes": ValidateAll (its message shown on a failure, nothing written), then
    // StoreToBlock, UpdateChecksum, WriteConfiguration and the result message. 1 when the bridge
    // holds the block afterwards.
    int ApplyChanges(UserPrompt& prompt);

    BridgeDevice* Device() const { return device_; }

    ConfigBlock Block;
    WorkingValues Values;

  private:
    BridgeDevice* device_ = nullptr;
};

}  // namespace quillon
