#include "config/ConfigEditorSession.h"

#include "config/ApplyChanges.h"

namespace quillon {

int ConfigEditorSession::AttachDevice(BridgeDevice& device) {
    if (!device.GetConfiguration(Block)) return 0;
    device_ = &device;
    return 1;
}

void ConfigEditorSession::Open() {
    LoadFromBlock(Block, Values);
    RefreshControls(Values);
}

int ConfigEditorSession::ApplyChanges(UserPrompt& prompt) {
    if (!device_) return 0;
    WriteHooks none;
    return ValidateAndApply(Values, TextSourcesOf(Values), Block, *device_, prompt, none).Written() ? 1 : 0;
}

}  // namespace quillon
