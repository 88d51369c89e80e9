// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "common/FileLock.h"
#include "testkit/FakeClock.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

// Another holder of the same lock file: its own open file description, as another process has.
class OtherHolder {
  public:
    // The checks here are EXPECT because a fatal ASSERT cannot be used in a constructor; a failed
    // open or lock is recorded and the test runs on.
    explicit OtherHolder(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test.
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the only descriptor of this open file description releases the flock, so the lock
    // lasts exactly as long as the object.
    ~OtherHolder() { ::close(fd_); }

  private:
    int fd_;
};

TEST(FileLockTest, AHeldLockIsWaitedForUpToTheBoundWithOneNote) {
    test::TempFolder dir;
    const auto path = dir.Path() / "bridge.lock";
    OtherHolder other(path);
    test::FakeClock clock;
    int notes = 0;
    const FileLock lock(path.string(), FileLock::Kind::CreateFile,
                        {std::chrono::seconds(3), [&] { ++notes; }, &clock});
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(lock.TimedOut());
    EXPECT_EQ(notes, 1);
    // The fake clock counts milliseconds: the bound of 3 s must be slept in full, and the last
    // pause may overrun it by less than 200 ms.
    EXPECT_GE(clock.Slept(), 3000);
    EXPECT_LT(clock.Slept(), 3200);
}

// One wait for every thread of a program: on the thread that must not stop it only tries, without
// a note or a pause; on any other it waits up to the bound.
TEST(FileLockTest, AWaitThatOnlyTriesOnOneThreadWaitsOnTheOthers) {
    test::TempFolder dir;
    const auto path = dir.Path() / "folder.lock";
    OtherHolder other(path);
    int notes = 0;
    test::FakeClock clock;
    LockWait wait{std::chrono::seconds(2), [&] { ++notes; }, &clock};
    // The same wait object gives two answers from here on: Waits is false on this thread and true
    // on the one started below.
    wait.triesOnlyOn = std::this_thread::get_id();
    EXPECT_FALSE(Waits(wait));
    {
        const FileLock here(path.string(), FileLock::Kind::CreateFile, wait);
        EXPECT_FALSE(here.Held());
        EXPECT_TRUE(here.TimedOut());
        EXPECT_EQ(notes, 0);
        EXPECT_EQ(clock.Sleeps(), 0);
    }
    // The results leave the thread in plain variables, which are read only after join, so they
    // need no lock.
    bool waitsThere = false, timedOutThere = false;
    std::thread([&] {
        waitsThere = Waits(wait);
        const FileLock there(path.string(), FileLock::Kind::CreateFile, wait);
        timedOutThere = there.TimedOut();
    }).join();
    EXPECT_TRUE(waitsThere);
    EXPECT_TRUE(timedOutThere);
    // The count covers both threads: the try on this thread left it at 0, so the one note came
    // from the other.
    EXPECT_EQ(notes, 1);
    EXPECT_GE(clock.Slept(), 2000);
}

TEST(FileLockTest, AFreeLockIsTakenAtOnceAndKeepsOthersOut) {
    test::TempFolder dir;
    const auto path = dir.Path() / "bridge.lock";
    test::FakeClock clock;
    int notes = 0;
    {
        const FileLock first(path.string(), FileLock::Kind::CreateFile,
                             {std::chrono::seconds(1), {}, &clock});
        ASSERT_TRUE(first.Held());
        // This must be checked before the second lock is tried, since that wait runs on the same
        // clock and adds its pauses to it.
        EXPECT_EQ(clock.Sleeps(), 0);
        const FileLock second(path.string(), FileLock::Kind::CreateFile,
                              {std::chrono::seconds(1), [&] { ++notes; }, &clock});
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.TimedOut());
    }
    // The first lock was released at the end of the block above; this one would time out if it
    // were still held.
    const FileLock again(path.string(), FileLock::Kind::CreateFile, {std::chrono::seconds(1), {}, &clock});
    EXPECT_TRUE(again.Held());
    EXPECT_EQ(notes, 1);
}

TEST(FileLockTest, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    test::TempFolder dir;
    const auto target = dir.Path() / "elsewhere";
    const auto path = dir.Path() / "bridge.lock";
    // The link dangles on purpose: an open that followed it with creation allowed would make the
    // target, which the last check would see.
    std::filesystem::create_symlink(target, path);
    const FileLock lock(path.string(), FileLock::Kind::CreateFile);
    EXPECT_FALSE(lock.Held());
    // An error is kept apart from a busy lock: TimedOut stays false and Error holds the errno.
    EXPECT_FALSE(lock.TimedOut());
    EXPECT_EQ(lock.Error(), ELOOP);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace quillon
