#include "ui/dialogs/CConfigEditor.h"

#include "config/ConfigBlock.h"

namespace quillon::ui {
namespace {

const DialogTemplate& EditorTemplate() {
    static const DialogTemplate t{.id = 140, .caption = "Configuration Editor", .cx = 341, .cy = 329};
    return t;
}

}  // namespace

CConfigEditor::CConfigEditor(QWidget* parent) : Dialog(EditorTemplate(), parent) {}

int CConfigEditor::AttachDevice(BridgeDevice& device) {
    ConfigBlock block;
    return device.GetConfiguration(block);
}

}  // namespace quillon::ui
