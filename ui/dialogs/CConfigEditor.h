#pragma once

#include "device/BridgeDevice.h"
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// The Configuration Editor (template 140) for one bridge.
class CConfigEditor : public Dialog {
public:
    explicit CConfigEditor(QWidget* parent = nullptr);

    // Takes a copy of the bridge's configuration; 0 when the bridge holds none that is valid.
    int AttachDevice(BridgeDevice& device);
};

}  // namespace quillon::ui
