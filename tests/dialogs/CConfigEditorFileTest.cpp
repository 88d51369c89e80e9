// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/dialogs/EditorOnSimBridge.h"
#include "ui/toolkit/qt/EditControl.h"

namespace quillon::ui {
namespace {

namespace ed = editor_id;

// Drives the editor's load and save commands against a simulated bridge with scripted file
// dialogs. A test seeds the bridge with StartWith, opens an editor on it, queues a path or a
// cancel in files_ and then sends the command, which asks for the path while it runs. Loaded
// values go into the controls and the working values, and reach the bridge when Apply is clicked.
// Messages stay in prompt_ until a test clears them.
constexpr int kLoad = ed::kLoadConfigFile;
constexpr int kSave = ed::kSaveConfigFile;
const char kFilter[] = "Firmware Configuration File (*.txt)|*.txt||";

class ConfigEditorFileTest : public testing::EditorOnSimBridge {
  protected:
    // Builds a path and creates nothing, which the missing-file test relies on.
    std::string File(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

    // The file is flushed and closed when f goes out of scope, so it is complete before the editor
    // opens it. A failed ASSERT_TRUE leaves this helper but not the calling test.
    void Write(const std::string& path, const char* text) const {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    std::string Read(const std::string& path) const {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    // Every text the editor shows, with the check boxes and the radio group.
    std::vector<std::string> Shown(const CConfigEditor& e) const {
        // The order matters: the missing-file test picks entries by index, with 0 to 6 for the
        // texts, 7 and 8 for the boxes and 9 for the radio choice.
        std::vector<std::string> shown;
        for (int id : {ed::kVendorText, ed::kMasterModelText, ed::kSlaveModelText, ed::kVendorID,
                       ed::kChipIDHi, ed::kChipIDLo, ed::kModelID})
            shown.push_back(e.Text(id));
        shown.push_back(e.IsChecked(ed::kVendorTextFromDevice) ? "vendor box" : "-");
        shown.push_back(e.IsChecked(ed::kModelTextFromDevice) ? "model box" : "-");
        shown.push_back(e.RadioIndex(ed::kUseProductID) == 1 ? "user defined" : "product id");
        return shown;
    }

    QTemporaryDir dir_;
};

TEST_F(ConfigEditorFileTest, SaveWritesTheShownValuesThroughTheSaveAsDialog) {
    StartWith();
    auto editor = Open();
    const std::string path = File("bridge.txt");
    files_.Choose(path);
    // Load and save have no button in the dialog, so they are sent as commands instead of being
    // clicked.
    ASSERT_TRUE(editor->SendCommand(kSave));

    ASSERT_EQ(files_.Requests().size(), 1u);
    EXPECT_TRUE(files_.Requests()[0].save);
    EXPECT_EQ(files_.Requests()[0].filter, kFilter);
    EXPECT_EQ(files_.Requests()[0].parent, editor.get());
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Configuration file saved successfully!"});
    EXPECT_EQ(prompt_.LastIcon(), MessageIcon::Information);
    const std::string text = Read(path);
    // The file holds readable values, not stored ones: a payload stored as 8 is written as 2048
    // bytes, and a mode mask as the highest mode of each group.
    for (const char* line :
         {"VendorText=Tevano", "MasterModelText=MERA-6220", "VendorID=000AB0", "ChipIDHi=06",
          "ChipIDLo=000123", "ModelID=006220", "VendorTextFrom=1", "ChipIDHiFrom=0", "MasterPIO=4",
          "MasterUDMA=4", "SlaveDMA=1", "StartWaitTime=5", "ReadMaxPayload=2048"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(Writes(), 0);
}

TEST_F(ConfigEditorFileTest, SaveChecksTheFieldsFirstAndCancelWritesNothing) {
    StartWith();
    auto editor = Open();
    editor->Enable(ed::kModelID);
    // Five digits where six are needed, so the check fails before a path is asked for.
    editor->Type(ed::kModelID, "12345");
    ASSERT_TRUE(editor->SendCommand(kSave));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Model ID must be a 6-digit hexadecimal number"});
    EXPECT_EQ(editor->FocusedId(), ed::kModelID);
    EXPECT_TRUE(files_.Requests().empty());

    // The refusal above would otherwise still be in the log when it is expected to be empty.
    prompt_.Clear();
    editor->Type(ed::kModelID, "123456");
    files_.Cancel();
    ASSERT_TRUE(editor->SendCommand(kSave));
    EXPECT_EQ(files_.Requests().size(), 1u);
    EXPECT_TRUE(prompt_.Said().empty());
}

TEST_F(ConfigEditorFileTest, ALoadedFileRefreshesEveryControlAndApplyWritesIt) {
    StartWith();
    auto editor = Open();
    const std::string path = File("load.txt");
    // The vendor text and the identifiers differ from the sample bridge's, so a control that was
    // not refreshed shows up. Lower-case digits are accepted and shown in upper case.
    Write(path,
          "[Vendor Name]\nVendorText=Acme\n"
          "[Model Name]\nMasterModelText=Disk One\nSlaveModelText=Disk Two\n"
          "[Firmware Control]\nVendorTextFrom=0\nModelTextFrom=1\nChipIDHiFrom=1\n"
          "[1394 Config ROM]\nVendorID=00a0b1\nChipIDHi=7c\nChipIDLo=000042\nModelID=ABCDEF\n"
          "[Hardware Control]\nMasterPIO=3\nMasterDMA=1\nMasterUDMA=5\nSlavePIO=0\nSlaveDMA=0\nSlaveUDMA=0\n"
          "StartWaitTime=12\nReadMaxPayload=1024\nWriteMaxPayload=4096\n");
    files_.Choose(path);
    ASSERT_TRUE(editor->SendCommand(kLoad));
    ASSERT_EQ(files_.Requests().size(), 1u);
    EXPECT_FALSE(files_.Requests()[0].save);
    EXPECT_EQ(files_.Requests()[0].filter, kFilter);
    EXPECT_TRUE(prompt_.Said().empty());

    EXPECT_EQ(Shown(*editor),
              (std::vector<std::string>{"Acme", "Disk One", "Disk Two", "00A0B1", "7C", "000042", "ABCDEF",
                                        "vendor box", "-", "user defined"}));
    // VendorTextFrom=0 checks the vendor box and greys its label, while ChipIDHiFrom=1 selects the
    // user-defined value and so unlocks the edit.
    EXPECT_FALSE(editor->IsEnabled(ed::kVendorTextLabel));
    EXPECT_FALSE(editor->IsReadOnly(ed::kChipIDHi));

    ASSERT_TRUE(editor->Click(ed::kApplyChanges));
    const ConfigBlock b = OnBridge();
    EXPECT_EQ(b.GetVendorID(), 0x00A0B1u);
    EXPECT_EQ(b.GetChipIDHi(), 0x7C);
    EXPECT_EQ(b.GetSourceFlags(), ConfigBlock::kModelTextFrom | ConfigBlock::kChipIDHiFrom);
    // A mode sets its own bit and the lower ones of its group: bits 0-3 for PIO 3, bits 5-6 for
    // DMA 1 and bits 8-13 for UDMA 5.
    EXPECT_EQ(b.GetMasterModes(), 0x3F6Fu);  // PIO 3, DMA 1, UDMA 5
    EXPECT_EQ(b.GetStartWaitTime(), 12);
    // Payloads are stored in units of 256 bytes, so 1024 becomes 4 and 4096 becomes 16.
    EXPECT_EQ(b.GetReadMaxPayload(), 4);
    EXPECT_EQ(b.GetWriteMaxPayload(), 16);
}

TEST_F(ConfigEditorFileTest, AFailedLoadNamesTheLineAndChangesNothing) {
    StartWith();
    auto editor = Open();
    const std::vector<std::string> before = Shown(*editor);
    const std::string path = File("bad.txt");
    // 0A0B has four digits instead of six. The expected message holds just this complaint and
    // nothing about the MasterPIO line after it.
    Write(path, "[1394 Config ROM]\nVendorID=0A0B\n[Hardware Control]\nMasterPIO=5\n");
    files_.Choose(path);
    ASSERT_TRUE(editor->SendCommand(kLoad));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Configuration file parsing error:\n\n"
                                                        "Vendor ID must be a 6-digit hexadecimal number.\n"});
    EXPECT_EQ(prompt_.LastIcon(), MessageIcon::Error);
    EXPECT_EQ(Shown(*editor), before);

    prompt_.Clear();
    const ConfigBlock stored = OnBridge();
    // Applying and comparing all 512 bytes also catches a change to working values that Shown does
    // not cover, such as the modes.
    ASSERT_TRUE(editor->Click(ed::kApplyChanges));
    EXPECT_TRUE(std::equal(stored.Data(), stored.Data() + 512, OnBridge().Data()));
}

TEST_F(ConfigEditorFileTest, AMissingFileLoadsTheDefaultsAndACancelledOneNothing) {
    StartWith();
    auto editor = Open();
    const std::vector<std::string> before = Shown(*editor);
    files_.Cancel();
    ASSERT_TRUE(editor->SendCommand(kLoad));
    EXPECT_EQ(Shown(*editor), before);

    files_.Choose(File("missing.txt"));
    // A path that does not exist is no error here. Chip ID Lo 000000 and wait time 2 differ from
    // the sample's 000123 and 5, which shows that the values were replaced.
    ASSERT_TRUE(editor->SendCommand(kLoad));
    EXPECT_TRUE(prompt_.Said().empty());
    const std::vector<std::string> defaults = Shown(*editor);
    EXPECT_EQ(defaults[0], "Tevano");
    EXPECT_EQ(defaults[1], "MERA-6220");
    EXPECT_EQ(defaults[4], "06");
    EXPECT_EQ(defaults[5], "000000");
    EXPECT_EQ(defaults[7], "-");
    EXPECT_EQ(defaults[8], "-");
    EXPECT_EQ(defaults[9], "product id");
    EXPECT_EQ(editor->Values().StartWaitTime, 2);
    EXPECT_EQ(editor->Values().MasterModes, 0x1FE7u);  // PIO 2, DMA 2, UDMA 4
}

TEST_F(ConfigEditorFileTest, SavedValuesLoadBackIntoAnotherEditor) {
    // With this flag alone set, both boxes are checked and Chip ID Hi is user defined, the
    // opposite of the defaults on all three counts.
    StartWith([](ConfigBlock& b) {
        b.SetSourceFlags(ConfigBlock::kChipIDHiFrom);
        b.SetChipIDHi(0x0A);
        b.SetModelID(0x00000F);
    });
    auto first = Open();
    const std::string path = File("round.txt");
    files_.Choose(path);
    ASSERT_TRUE(first->SendCommand(kSave));
    auto second = Open();
    second->Edit(ed::kModelID)->SetText("FFFFFF");  // something to be replaced
    files_.Choose(path);
    ASSERT_TRUE(second->SendCommand(kLoad));
    // Both editors opened on the same bridge, so it is the overwritten Model ID that proves the
    // file was loaded.
    EXPECT_EQ(Shown(*second), Shown(*first));
    EXPECT_EQ(second->Values().MasterModes, first->Values().MasterModes);
    EXPECT_EQ(second->Values().StartWaitTime, first->Values().StartWaitTime);
}

}  // namespace
}  // namespace quillon::ui
