// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <vector>

#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "tests/support/TempFolder.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/OwnWritesTransport.h"
#include "ui/app/ScenarioFolderEvents.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {

// The desktop program started on a scenario folder of its own, for the tests of the folder's
// changes as device events on either toolkit: the simulated bridges behind the program's
// own-writes transport, and how many INQUIRY commands (scans) they have answered.
class ScenarioFolderApp : public ::testing::Test {
  protected:
    ScenarioFolderApp() { app.SetWorkSeams(work, work); }

    sim::SimulatedTransport& Sim() {
        return dynamic_cast<sim::SimulatedTransport&>(
            dynamic_cast<OwnWritesTransport&>(*app.Transport()).Inner());
    }
    std::size_t Inquiries() {
        std::size_t n = 0;
        for (const auto& s : Sim().SentCommands()) n += s.cdb[0] == 0x12;
        return n;
    }

    // Starts the program on the folder (the built-in set is written there: three bridges); the
    // folder's events, or none when the program does not watch it.
    ScenarioFolderEvents* StartWatching() {
        if (!app.InitInstance({"--simulate=" + dir.Path().string()})) return nullptr;
        auto* events = dynamic_cast<ScenarioFolderEvents*>(app.DeviceEvents());
        if (events == nullptr || !events->Watching() || app.Document()->DeviceCount() != 3) return nullptr;
        return events;
    }

    // This program writes the first bridge's configuration (another wait time): its file changes.
    void WriteFirstBridge() {
        BridgeDevice& bridge = *app.Document()->GetDevice(0);
        ConfigBlock block;
        block.Assign(bridge.Configuration, 512);
        block.SetNumber(FieldId::StartWaitTime, 12);
        block.UpdateChecksum();
        ASSERT_EQ(bridge.WriteConfiguration(block), 1);
    }

    // Another program takes the last bridge's file away.
    void RemoveABridgeFile() {
        std::vector<std::filesystem::path> bridges;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().extension() == ".bridge") bridges.push_back(e.path());
        ASSERT_EQ(bridges.size(), 3u);
        std::filesystem::remove(bridges.back());
    }

    test::TempFolder dir;
    test::FakeWork work;
    testing::ScriptedPrompt prompt;
    testing::ScriptedFileChooser files;
    testing::ScriptedModalRunner modal;
    ScopedServices services{&prompt, &files, &modal};
    CQuillonApp app;
};

}  // namespace quillon::ui
