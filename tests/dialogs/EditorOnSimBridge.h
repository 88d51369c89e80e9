// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "config/ConfigBlock.h"
#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/dialogs/CConfigEditor.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui::testing {

// One simulated bridge, scanned into a document, with the user interface's seams scripted: the
// Configuration Editor opened on it as the device view opens it.
class EditorOnSimBridge : public ::testing::Test {
  protected:
    // The sample block of the simulator, changed by `change` (its checksum refreshed).
    void StartWith(const std::function<void(ConfigBlock&)>& change = {}) {
        sim::SimulatedBridge bridge = test::MakeBridge("a", {test::Disk(0)}, 1);
        if (change) {
            ConfigBlock b;
            b.Assign(bridge.configuration.data(), 512);
            change(b);
            b.UpdateChecksum();
            std::copy(b.Data(), b.Data() + 512, bridge.configuration.begin());
        }
        transport_ = std::make_unique<sim::SimulatedTransport>(std::vector<sim::SimulatedBridge>{bridge});
        doc_ = std::make_unique<CQuillonDoc>(*transport_);
        doc_->SetScanMode(ScanMode::Sequential);
        doc_->OnNewDocument();
        ASSERT_EQ(doc_->DeviceCount(), 1);
    }

    BridgeDevice& Bridge() const { return *doc_->GetDevice(0); }

    // An editor attached to the bridge and initialised as DoModal does, without running it.
    std::unique_ptr<CConfigEditor> Open() {
        auto editor = std::make_unique<CConfigEditor>();
        EXPECT_EQ(editor->AttachDevice(Bridge()), 1);
        editor->Create();
        return editor;
    }

    // What the simulated bridge holds now.
    ConfigBlock OnBridge() const {
        ConfigBlock b;
        b.Assign(transport_->Bridges()[0].configuration.data(), 512);
        return b;
    }

    // WRITE BUFFER commands sent so far.
    int Writes() const {
        int n = 0;
        for (const auto& sent : transport_->SentCommands()) n += sent.cdb[0] == 0x3B;
        return n;
    }

    using Entry = ScriptedPrompt::Entry;
    std::vector<std::pair<std::string, MessageIcon>> Said() const {
        std::vector<std::pair<std::string, MessageIcon>> said;
        for (const Entry& e : prompt_.Said()) said.emplace_back(e.text, e.icon);
        return said;
    }

    std::unique_ptr<sim::SimulatedTransport> transport_;
    std::unique_ptr<CQuillonDoc> doc_;
    ScriptedPrompt prompt_;
    ScriptedFileChooser files_;
    ScriptedModalRunner modal_;
    ScopedServices services_{&prompt_, &files_, &modal_};
};

inline const std::pair<std::string, MessageIcon> kUpdated{"Device configuration updated successfully!",
                                                          MessageIcon::Information};
inline const std::pair<std::string, MessageIcon> kWriteFailed{"Error writing configuration to device!",
                                                              MessageIcon::Error};

}  // namespace quillon::ui::testing
