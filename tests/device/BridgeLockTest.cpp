// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device/BridgeLock.h"
#include "testkit/FakeClock.h"
#include "tests/support/BridgeLockHeldElsewhere.h"
#include "tests/support/BridgeLockPlace.h"

namespace quillon {
namespace {

// The two identifiers differ in the last digit only, so a lock that compared less than the whole
// text would mix them up.
constexpr const char* kBridge = "000AB00012345678";
constexpr const char* kOtherBridge = "000AB00012345679";

// One writer holds a bridge's lock (or none does); a second asks for a bridge's lock with a bound
// of five seconds on a clock of its own.
TEST(BridgeLock, TheSameBridgeIsWaitedForAndThenRefusedAnotherIsNot) {
    struct Case {
        const char* what;
        const char* heldElsewhere;  // null: nobody holds a lock
        const char* asked;
        bool held;
    } const cases[] = {
        {"nobody holds it", nullptr, kBridge, true},
        {"another writer holds it", kBridge, kBridge, false},
        {"another writer holds another bridge's", kOtherBridge, kBridge, true},
    };
    for (const Case& c : cases) {
        const test::BridgeLockPlace place;
        // Declared after the place, so the other writer lets go before the place is destroyed. It
        // stays empty when nobody holds a lock.
        std::optional<test::BridgeLockHeldElsewhere> other;
        if (c.heldElsewhere) {
            other.emplace(place.Text(), c.heldElsewhere);
            ASSERT_TRUE(other->Held()) << c.what;
        }
        // The five seconds pass on this clock, not in real time. The lock gets a pointer to it, so
        // the clock is declared first and outlives the lock.
        test::FakeClock clock;
        int notes = 0;
        const BridgeLock lock(place.Text(), c.asked, {std::chrono::seconds(5), [&] { ++notes; }, &clock});
        EXPECT_EQ(lock.Held(), c.held) << c.what;
        if (c.held) {
            EXPECT_EQ(notes, 0) << c.what;
            EXPECT_EQ(lock.Failure(), "") << c.what;
        } else {
            EXPECT_EQ(notes, 1) << c.what << ": the wait is said once";
            EXPECT_GE(clock.Slept(), 5000) << c.what << ": the bound is waited out";
            EXPECT_EQ(lock.Failure(), std::string("Another Quillon program kept writing to bridge ") +
                                          kBridge +
                                          " for too long; nothing was sent. Try again when it has finished.")
                << c.what;
        }
    }
}

// The other writer's lock ends with its inner scope. Zero sleeps show that a free lock is taken at
// the first attempt, with no wait beforehand.
TEST(BridgeLock, IsTakenOnceTheOtherWriterLetsGo) {
    const test::BridgeLockPlace place;
    { const test::BridgeLockHeldElsewhere other(place.Text(), kBridge); }
    test::FakeClock clock;
    const BridgeLock lock(place.Text(), kBridge, {std::chrono::seconds(5), {}, &clock});
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(clock.Sleeps(), 0);
}

// With an empty place there is nothing to share with other processes, so the second request for
// the same bridge succeeds although the first is still held.
TEST(BridgeLock, BridgesOfThisProcessAloneNeedNone) {
    const test::BridgeLockHeldElsewhere other("", kBridge);
    EXPECT_TRUE(other.Held());
    EXPECT_TRUE(BridgeLock("", kBridge, {}).Held());
}

}  // namespace
}  // namespace quillon
