// SPDX-License-Identifier: MIT
#include "ui/dialogs/CAdvancedEditor.h"

#include "ui/toolkit/UpDownControl.h"

namespace quillon::ui {
namespace {

namespace ai = advanced_id;

// Lays out the Advanced Options dialog and ties its controls to values_. The template fixes the
// entries of the drop-down lists, and the constructor binds each list by index and the wait time
// by number, so the order of the entries gives a stored index its meaning. The caller fills
// values_ before the dialog runs and takes the result from it after OK. The limits of the wait
// time are applied twice, in the binding and on the arrows.
std::vector<std::string> PayloadEntries() {
    std::vector<std::string> entries;
    // PayloadEntryText marks the end with an empty text: the entries run from 0 to the last one
    // before it, so a position in the list equals the number passed for it.
    for (int e = 0; !PayloadEntryText(e).empty(); ++e) entries.push_back(PayloadEntryText(e));
    return entries;
}

}  // namespace

// The template is built at the first call and the same object is returned from then on, so the
// reference stays valid for later dialogs. The local lists are made again at each call, but only
// those of the first call go into the template.
const DialogTemplate& AdvancedEditorTemplate() {
    using K = ControlKind;
    constexpr unsigned kList = style::VScroll;
    // The position of an entry is the mode number in its text: position 3 is "PIO 3", and the same
    // holds for the DMA and UDMA lists. Inserting or reordering entries would change what a bound
    // index shows.
    const std::vector<std::string> kPioModes{"PIO 0", "PIO 1", "PIO 2", "PIO 3", "PIO 4"};
    const std::vector<std::string> kDmaModes{"DMA 0", "DMA 1", "DMA 2"};
    const std::vector<std::string> kUdmaModes{"UDMA 0", "UDMA 1", "UDMA 2", "UDMA 3",
                                              "UDMA 4", "UDMA 5", "UDMA 6"};
    const std::vector<std::string> payloads = PayloadEntries();  // "512" ... "4096"
    // clang-format off
    static const DialogTemplate t{
        .id = 142,
        .caption = "Advanced Options",
        .cx = 259,
        .cy = 227,
        .controls = {
            {.id = ai::kMasterPIO, .kind = K::DropDownList, .items = kPioModes, .rect = {55, 34, 55, 62}, .style = kList, .disabled = true},
            {.id = ai::kMasterDMA, .kind = K::DropDownList, .items = kDmaModes, .rect = {55, 50, 55, 51}, .style = kList, .disabled = true},
            {.id = ai::kMasterUDMA, .kind = K::DropDownList, .items = kUdmaModes, .rect = {55, 68, 55, 76}, .style = kList, .disabled = true},
            {.id = ai::kSlavePIO, .kind = K::DropDownList, .items = kPioModes, .rect = {172, 34, 55, 67}, .style = kList, .disabled = true},
            {.id = ai::kSlaveDMA, .kind = K::DropDownList, .items = kDmaModes, .rect = {172, 50, 55, 57}, .style = kList, .disabled = true},
            {.id = ai::kSlaveUDMA, .kind = K::DropDownList, .items = kUdmaModes, .rect = {172, 68, 55, 84}, .style = kList, .disabled = true},
            {.id = ai::kWaitTime, .kind = K::Edit, .rect = {101, 116, 31, 14}, .style = style::AutoHScroll | style::Border, .disabled = true},
            {.id = ai::kWaitTimeUpDown, .kind = K::UpDown, .rect = {133, 116, 8, 14}, .style = style::ArrowKeys | style::AlignRight | style::SetBuddyInt},
            {.id = ai::kReadPayload, .kind = K::DropDownList, .items = payloads, .rect = {101, 158, 78, 105}, .style = kList, .disabled = true},
            {.id = ai::kWritePayload, .kind = K::DropDownList, .items = payloads, .rect = {101, 177, 78, 99}, .style = kList, .disabled = true},
            {.id = Dialog::IdOk, .kind = K::DefPushButton, .text = "OK", .rect = {75, 206, 50, 14}},
            {.id = Dialog::IdCancel, .kind = K::PushButton, .text = "Cancel", .rect = {140, 206, 50, 14}},
            {.kind = K::GroupBox, .text = "Maximum Transfer Mode", .rect = {7, 7, 245, 88}},
            {.kind = K::GroupBox, .text = "Master I/O Mode", .rect = {17, 22, 103, 66}},
            {.kind = K::GroupBox, .text = "Slave I/O Mode", .rect = {134, 22, 103, 66}},
            {.kind = K::Label, .text = "UDMA", .rect = {25, 70, 20, 8}},
            {.kind = K::Label, .text = "DMA", .rect = {25, 52, 16, 8}},
            {.kind = K::Label, .text = "PIO", .rect = {25, 36, 13, 8}},
            {.kind = K::Label, .text = "UDMA", .rect = {142, 70, 20, 8}},
            {.kind = K::Label, .text = "DMA", .rect = {142, 52, 16, 8}},
            {.kind = K::Label, .text = "PIO", .rect = {142, 36, 13, 8}},
            {.kind = K::GroupBox, .text = "Misc. Options", .rect = {7, 100, 245, 38}},
            {.kind = K::Label, .text = "Startup Wait Time:", .rect = {33, 118, 65, 8}},
            {.kind = K::Label, .text = "(Seconds)", .rect = {147, 118, 33, 8}},
            {.kind = K::GroupBox, .text = "Maximum Payload", .rect = {7, 142, 245, 58}},
            {.kind = K::Label, .text = "Read Max Payload:", .rect = {31, 160, 66, 8}},
            {.kind = K::Label, .text = "Write Max Payload:", .rect = {31, 179, 66, 8}},
            {.kind = K::Label, .text = "(Bytes)", .rect = {186, 160, 24, 8}},
            {.kind = K::Label, .text = "(Bytes)", .rect = {186, 179, 24, 8}},
        },
    };
    // clang-format on
    return t;
}

CAdvancedEditor::CAdvancedEditor(Window* parent) : Dialog(AdvancedEditorTemplate(), parent) {
    // The edit is disabled in the template, so its number is changed through the arrows beside it;
    // the binding carries it to and from values_ within the limits.
    BindInt(ai::kWaitTime, values_.WaitTime, kMinStartWaitTime, kMaxStartWaitTime);
    // These bindings exchange list positions, not texts. As the lists are disabled in the
    // template, the user sees the selection but cannot change it there.
    BindIndex(ai::kMasterPIO, values_.MasterPIO);
    BindIndex(ai::kMasterDMA, values_.MasterDMA);
    BindIndex(ai::kMasterUDMA, values_.MasterUDMA);
    BindIndex(ai::kSlavePIO, values_.SlavePIO);
    BindIndex(ai::kSlaveDMA, values_.SlaveDMA);
    BindIndex(ai::kSlaveUDMA, values_.SlaveUDMA);
    BindIndex(ai::kReadPayload, values_.ReadPayload);
    BindIndex(ai::kWritePayload, values_.WritePayload);
}

void CAdvancedEditor::OnInitDialog() {
    Dialog::OnInitDialog();
    // The template gives the arrows no range, so it is set once the dialog is set up. It has to
    // match the range of the binding: with a wider one, the arrows could step to a number outside
    // the binding's limits.
    UpDown(ai::kWaitTimeUpDown)->SetRange(kMinStartWaitTime, kMaxStartWaitTime);
}

}  // namespace quillon::ui
