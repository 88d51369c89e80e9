// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "device/ScsiTransport.h"
#include "firmware/ThreadStarter.h"
#include "sim/SimulatedTransport.h"
#include "testkit/GatedTransport.h"
#include "testkit/HookedClock.h"
#include "testkit/SimBridges.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {

// The three bridges' tree labels.
inline const std::string kScanA = "Tevano  Bridge a        1.05";
inline const std::string kScanB = "Tevano  Bridge b        1.05";
inline const std::string kScanC = "Tevano  Bridge c        1.05";

// What the window showed when the test let the next probe end.
struct ScanShown {
    std::vector<std::string> tree;  // the root's children
    std::string note;               // the scanning note, or the notice's two lists
    bool operator==(const ScanShown&) const = default;
};

inline void PrintTo(const ScanShown& s, std::ostream* os) {
    *os << "{";
    for (const auto& t : s.tree) *os << "'" << t << "' ";
    *os << "| '" << s.note << "'}";
}

// A transport the program owns that sends through the test's.
class BorrowedTransport final : public ScsiTransport {
  public:
    explicit BorrowedTransport(ScsiTransport& t) : t_(t) {}
    ScsiHandle Open(const std::string& p, OpenFailure* why) override { return t_.Open(p, why); }
    int Execute(ScsiHandle h, ScsiRequest& r) override { return t_.Execute(h, r); }
    void Close(ScsiHandle h) override { t_.Close(h); }

  private:
    ScsiTransport& t_;
};

// Three bridges whose probes end in the order the test chooses, on real probe threads, while the
// UI thread waits through a clock that runs the test's hook before each wait. The hook lets the
// next probe end once the window shows something new, and keeps what it showed. Both toolkits'
// tests take it; each reads its own windows.
class ProgressiveScanFixture : public ::testing::Test {
  protected:
    ProgressiveScanFixture()
        : sim({test::MakeBridge("a", {test::Disk(0)}, 1), test::MakeBridge("b", {test::Disk(1)}, 2),
               test::MakeBridge("c", {test::Disk(2)}, 3)}),
          gated(sim) {}

    // Holds every path, then lets them end one by one in `order` as the window changes, while
    // `up` says the scan's note or notice is on screen.
    void ReleaseInOrderAsShown(std::vector<std::string> order, const std::function<ScanShown()>& look,
                               const std::function<bool()>& up) {
        for (int i = 0; i < 3; ++i) gated.Hold(test::Disk(i));
        clock.beforeWait = [this, order, look, up] {
            if (!up() || next >= order.size()) return;
            const ScanShown now = look();
            if (!shown.empty() && now == shown.back()) return;
            shown.push_back(now);
            gated.Release(order[next++]);
        };
    }

    // A rescan with the window up, the probes ending third, first, second: what the tree and the
    // scanning note (which starts with `scanning`) show before each probe is let end.
    static std::vector<std::string> RescanOrder() { return {test::Disk(2), test::Disk(0), test::Disk(1)}; }
    static std::vector<ScanShown> RescanShown(const std::string& scanning) {
        return {
            {{},
             scanning +
                 "\n\nWaiting for \\\\.\\PhysicalDrive0, \\\\.\\PhysicalDrive1 and \\\\.\\PhysicalDrive2."},
            {{kScanC}, scanning + "\n\nWaiting for \\\\.\\PhysicalDrive0 and \\\\.\\PhysicalDrive1."},
            {{kScanA, kScanC}, scanning + "\n\nWaiting for \\\\.\\PhysicalDrive1."},
        };
    }

    // The start-up scan, the probes ending second, third, first: what the notice's two lists
    // (found|waiting) show before each probe is let end.
    static std::vector<std::string> StartUpOrder() { return {test::Disk(1), test::Disk(2), test::Disk(0)}; }
    static std::vector<ScanShown> StartUpNoticeShown() {
        return {
            {{}, "|Waiting for \\\\.\\PhysicalDrive0, \\\\.\\PhysicalDrive1 and \\\\.\\PhysicalDrive2."},
            {{}, kScanB + "|Waiting for \\\\.\\PhysicalDrive0 and \\\\.\\PhysicalDrive2."},
            {{}, kScanB + "\n" + kScanC + "|Waiting for \\\\.\\PhysicalDrive0."},
        };
    }

    std::unique_ptr<ScsiTransport> Borrowed() { return std::make_unique<BorrowedTransport>(gated); }

    sim::SimulatedTransport sim;
    test::GatedTransport gated;
    test::HookedClock clock;
    StdThreadStarter threads;
    std::vector<ScanShown> shown;
    std::size_t next = 0;
    testing::ScriptedPrompt prompt;
    testing::ScriptedFileChooser files;
    testing::ScriptedModalRunner modal;
    ScopedServices services{&prompt, &files, &modal};
};

}  // namespace quillon::ui
