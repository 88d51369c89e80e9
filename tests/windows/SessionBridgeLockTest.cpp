// SPDX-License-Identifier: MIT
// Windows keeps a bridge's lock as a named mutex in the session's namespace: any Quillon program of
// the session (the other architecture's, an older one) meets it by its name, and a writer that ends
// without letting go leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <thread>

#include "common/windows/WideText.h"
#include "device/BridgeLock.h"
#include "device/windows/WindowsScsiTransport.h"
#include "testkit/FakeClock.h"
#include "tests/support/BridgeLockHeldElsewhere.h"
#include "tests/support/BridgeLockPlace.h"

namespace quillon {
namespace {

// An id of this process's own, so that runs side by side never meet in the session's namespace.
std::string ProcessBridgeId() {
    char text[17];
    std::snprintf(text, sizeof text, "FFFF%012lX", static_cast<unsigned long>(GetCurrentProcessId()));
    return text;
}

TEST(SessionBridgeLock, TheTransportLocksBridgesUnderTheirNameInTheSessionsNamespace) {
    const WindowsScsiTransport transport;
    const std::string id = ProcessBridgeId();
    const test::BridgeLockHeldElsewhere held(transport.BridgeLockFolder(), id);
    ASSERT_TRUE(held.Held());
    const HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, WideFromUtf8("Local\\Quillon-bridge-" + id).c_str());
    EXPECT_NE(m, nullptr) << "another program could not find the lock by its name";
    if (m) {
        EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the lock is not held";
        CloseHandle(m);
    }
}

TEST(SessionBridgeLock, AWriterThatEndedWithoutLettingGoLeavesNoLock) {
    const test::BridgeLockPlace place;
    const std::string id = ProcessBridgeId();
    // A thread that takes the mutex and ends holding it, as a killed program would.
    HANDLE abandoned = nullptr;
    std::thread([&] {
        abandoned = CreateMutexW(nullptr, TRUE, WideFromUtf8(place.Text() + "Quillon-bridge-" + id).c_str());
    }).join();
    ASSERT_NE(abandoned, nullptr);
    test::FakeClock clock;
    const BridgeLock lock(place.Text(), id, {std::chrono::seconds(5), {}, &clock});
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(clock.Sleeps(), 0);
    CloseHandle(abandoned);
}

}  // namespace
}  // namespace quillon
