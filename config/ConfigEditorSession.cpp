#include "config/ConfigEditorSession.h"

#include "config/ApplyChanges.h"

namespace quillon {

int ConfigEditorSession::AttachDevice(BridgeDevice& device) {
    if (!device.GetConfiguration(Block)) return 0;
    device_ = &device;
    return 1;
}

ControlRefresh ConfigEditorSession::Open() {
    LoadFromBlock(Block, Values);
    return RefreshControls(Values);
}

int ConfigEditorSession::ApplyChanges(UserPrompt& prompt) {
    if (!device_) return 0;
    const ValidationResult valid = ValidateAll(Values, ControlsShowing(Values));
    if (!valid) {
        prompt.Message(valid.message, MessageIcon::Error);
        return 0;
    }
    return quillon::ApplyChanges(Values, Block, *device_, prompt);
}

}  // namespace quillon
