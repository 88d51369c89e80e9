// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testkit/ScratchFolder.h"

namespace quillon::test {

// A scratch folder named after the test that made it, so a folder left behind says whose it is.
class TempFolder : public ScratchFolder {
  public:
    TempFolder() : ScratchFolder(CurrentTestName()) {}

  private:
    static std::string CurrentTestName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (!info) return {};
        return std::string(info->test_suite_name()) + "-" + info->name();
    }
};

}  // namespace quillon::test
