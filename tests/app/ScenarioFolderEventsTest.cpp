// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigBlock.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "tests/support/ScenarioFolderApp.h"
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
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

struct FolderCase {
    const char* what;
    std::function<void(const fs::path& dir, ScenarioFolderEvents& events)> change;
    int told;
};

// Which changes of the folder are device events: those of the bridges' files by someone else,
// each once, however often and however late the system reports it.
TEST(ScenarioFolderEventsTest, OnlyAnotherProgramsChangeOfTheBridgesFilesIsAnEvent) {
    // clang-format off
    const FolderCase cases[] = {
        {"a bridge file rewritten", [](const fs::path& d, ScenarioFolderEvents& e) {
             Write(d / "a.bridge", "[bridge]\nchip = 06\n");
             e.OnFolderNotified();
         }, 1},
        {"a bridge file removed", [](const fs::path& d, ScenarioFolderEvents& e) {
             fs::remove(d / "a.bridge");
             e.OnFolderNotified();
         }, 1},
        {"a firmware image added", [](const fs::path& d, ScenarioFolderEvents& e) {
             Write(d / "a.0123ABCD.firmware", "image");
             e.OnFolderNotified();
         }, 1},
        {"told twice for one change", [](const fs::path& d, ScenarioFolderEvents& e) {
             Write(d / "b.bridge", "[bridge]\n");
             e.OnFolderNotified();
             e.OnFolderNotified();
         }, 1},
        {"the lock file and the history", [](const fs::path& d, ScenarioFolderEvents& e) {
             Write(d / ".lock", "");
             fs::create_directories(d / "history" / "000AB00000000001");
             Write(d / "history" / "000AB00000000001" / "1.record", "x");
             e.OnFolderNotified();
         }, 0},
        {"this program's write, told during it and after", [](const fs::path& d, ScenarioFolderEvents& e) {
             e.BeginOwnWrite();
             Write(d / "a.0123ABCD.firmware", "image");
             e.OnFolderNotified();
             Write(d / "a.bridge", "[bridge]\nchip = 06\nimage = a.0123ABCD.firmware\n");
             e.EndOwnWrite();
             e.OnFolderNotified();
         }, 0},
        {"another program's change after this program's write", [](const fs::path& d, ScenarioFolderEvents& e) {
             e.BeginOwnWrite();
             Write(d / "a.bridge", "[bridge]\nchip = 06\n");
             e.EndOwnWrite();
             e.OnFolderNotified();
             fs::remove(d / "a.bridge");
             e.OnFolderNotified();
         }, 1},
    };
    // clang-format on
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        Write(dir.Path() / "a.bridge", "[bridge]\n");
        ScenarioFolderEvents events(dir.Path().string());
        int told = 0;
        events.Watch([&] { ++told; });

        c.change(dir.Path(), events);

        EXPECT_EQ(told, c.told);
    }
}

// The desktop program on a scenario folder: a bridge file another program removes is a device
// event (the window rescans by itself), a configuration this program writes is none.
using ScenarioFolderWindow = ScenarioFolderApp;

TEST_F(ScenarioFolderWindow, AnotherProgramsChangeRescansAndThisProgramsWriteDoesNot) {
    ASSERT_NE(StartWatching(), nullptr);

    // This program writes the first bridge's configuration: its file changes, nobody rescans.
    ASSERT_NO_FATAL_FAILURE(WriteFirstBridge());
    const std::size_t inquiries = Inquiries();
    QCoreApplication::processEvents();
    EXPECT_EQ(Inquiries(), inquiries);
    EXPECT_EQ(app.Document()->DeviceCount(), 3);
    EXPECT_TRUE(app.View()->BridgesChangedNote()->isHidden());

    // Another program takes a bridge away: the window hears it at once and rescans.
    ASSERT_NO_FATAL_FAILURE(RemoveABridgeFile());
    QCoreApplication::processEvents();
    EXPECT_GT(Inquiries(), inquiries);
    EXPECT_EQ(app.Document()->DeviceCount(), 2);
}

}  // namespace
}  // namespace quillon::ui
