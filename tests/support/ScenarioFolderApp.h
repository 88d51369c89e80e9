// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "tests/support/TempFolder.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/OwnWritesTransport.h"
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

    test::TempFolder dir;
    test::FakeWork work;
    testing::ScriptedPrompt prompt;
    testing::ScriptedFileChooser files;
    testing::ScriptedModalRunner modal;
    ScopedServices services{&prompt, &files, &modal};
    CQuillonApp app;
};

}  // namespace quillon::ui
