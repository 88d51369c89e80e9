// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "common/FileLock.h"
#include "config/ApplyChanges.h"
#include "device/CQuillonDoc.h"
#include "device/WriteRecorder.h"
#include "history/BlockHistory.h"
#include "history/HistoryLocation.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon::history {
namespace {

namespace fs = std::filesystem;
using test::Disk;
using test::MakeBridge;

// One scanned bridge and a history folder; the history is the installed recorder.
class History : public ::testing::Test {
  protected:
    // The document has to scan the simulated transport before GetDevice(0) can return the bridge.
    // The history's folder "h" is not made here, so the first record has to create it.
    History()
        : transport_({MakeBridge("a", {Disk(0)}, 1)}), doc_(transport_), history_(folder_.Path() / "h") {
        doc_.OnNewDocument();
        device_ = doc_.GetDevice(0);
        InstallWriteRecorder(&history_);
    }
    // The installed recorder is a plain pointer to history_, so it is taken out before the members
    // are destroyed. This also covers tests that installed a local BlockHistory in its place.
    ~History() override { InstallWriteRecorder(nullptr); }

    // The bridge's 512 configuration bytes as the device object holds them now. Take it before
    // ApplyChanges to have the old content for comparison.
    ConfigBlock Block() const {
        ConfigBlock b;
        b.Assign(device_->Configuration, 512);
        return b;
    }

    // Members are built in this order: history_ needs the folder's path and doc_ needs the
    // transport, so both must be declared after what they use.
    test::TempFolder folder_;
    sim::SimulatedTransport transport_;
    CQuillonDoc doc_;
    BlockHistory history_;
    // Belongs to doc_; the fixture only borrows it.
    BridgeDevice* device_ = nullptr;
};

// The desktop program's "Apply Changes" goes through the same core write, so it records too.
TEST_F(History, ApplyChangesRecordsTheBlockItReplaces) {
    const ConfigBlock before = Block();
    WorkingValues values;
    LoadFromBlock(before, values);
    values.StartWaitTime = 30;
    // ApplyChanges gets its own copy to change, so that `before` still holds the old bytes when
    // the record is compared with it.
    ConfigBlock block = before;
    test::RecordingPrompt prompt;
    ASSERT_EQ(ApplyChanges(values, block, *device_, prompt), 1);
    const auto records = history_.List(UniqueIdText(*device_));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].operation, "configuration");
    EXPECT_EQ(records[0].path, Disk(0));
    EXPECT_EQ(records[0].firmware, "1.05");
    EXPECT_EQ(records[0].uniqueId, "000AB00000000001");
    // The record must hold the block as it was before the write, with the old StartWaitTime and
    // not the new 30.
    for (std::size_t i = 0; i < 512; ++i) EXPECT_EQ(records[0].block[i], before.Data()[i]) << i;
    // Formatting and parsing must give back the same block, since the text form is what a restore
    // has to rely on.
    const auto parsed = ParseHistoryRecord(FormatHistoryRecord(records[0]));
    ASSERT_TRUE(parsed) << parsed.Error();
    EXPECT_EQ(parsed.Value().block, records[0].block);
}

TEST_F(History, NothingIsWrittenWhenTheBlockCannotBeKept) {
    test::TempFolder::Write(folder_.File("file"), "");
    BlockHistory blocked(folder_.Path() / "file");  // a file where the folder would be
    // Replaces the fixture's recorder, so the write below meets a history that cannot make its
    // folder.
    InstallWriteRecorder(&blocked);
    WorkingValues values;
    LoadFromBlock(Block(), values);
    values.StartWaitTime = 30;
    ConfigBlock block = Block();
    test::RecordingPrompt prompt;
    EXPECT_EQ(ApplyChanges(values, block, *device_, prompt), 0);
    // The simulated bridge still has its starting value 5 and not 30, which shows that the record
    // is attempted before the write and that its failure stops the write.
    EXPECT_EQ(transport_.Bridges()[0].configuration[ConfigBlock::kStartWaitTime], 5);
    ASSERT_EQ(prompt.shown.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with"; the
    // rest of the message depends on the folder.
    EXPECT_EQ(prompt.shown[0].text.rfind("The configuration was not written: cannot keep", 0), 0u)
        << prompt.shown[0].text;
}

TEST_F(History, KeepsTheNewestRecordsUpToTheCap) {
    for (std::size_t i = 0; i < kMaxRecordsPerBridge + 3; ++i) {
        // Marks each block with its number in byte 0, so the records can be told apart later. The
        // marker is one byte, so the expectations below hold only while kMaxRecordsPerBridge + 2
        // is at most 255.
        device_->Configuration[0] = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(history_.Record(*device_, "configuration"));
    }
    const auto records = history_.List(UniqueIdText(*device_));
    ASSERT_EQ(records.size(), kMaxRecordsPerBridge);
    EXPECT_EQ(records.front().block[0], kMaxRecordsPerBridge + 2);  // newest first
    // Three records more than the cap were made, numbered from 0, so 0, 1 and 2 have been dropped
    // and 3 is the oldest one left.
    EXPECT_EQ(records.back().block[0], 3);
    // A bridge with no records gives an empty list.
    EXPECT_TRUE(history_.List("000AB00000000002").empty());
}

// The order is the sequence's, not the clock's or the names': a record of the time before sequence
// numbers (named by its time) is older than every numbered one, whatever its time says.
TEST_F(History, RecordsAreOrderedBySequenceNotByClock) {
    // Each bridge has a folder of its own, named by its unique ID, inside the history's folder.
    const fs::path bridge = folder_.Path() / "h" / UniqueIdText(*device_);
    ASSERT_TRUE(history_.Record(*device_, "configuration"));
    HistoryRecord old = history_.List(UniqueIdText(*device_)).front();
    // Sequence 0 stands for a record without a number. With a time in 2099 it would come first if
    // the clock decided the order.
    old.sequence = 0;
    old.time = "2099-01-01T00:00:00.000000000Z";
    test::TempFolder::Write((bridge / "20990101T000000.000000000Z.record").string(),
                            FormatHistoryRecord(old));
    test::TempFolder::Write((bridge / ".tmp-leftover").string(), "half a record");
    ASSERT_TRUE(history_.Record(*device_, "firmware"));
    const auto entries = history_.Entries(UniqueIdText(*device_));
    // Newest first: the second Record took number 2, undisturbed by the old file, and the
    // unnumbered record comes last. Numbered names are padded to eight digits, and the leftover
    // temporary file is not listed.
    ASSERT_EQ(entries, (std::vector<std::string>{"00000002", "00000001", "20990101T000000.000000000Z"}));
    EXPECT_EQ(history_.List(UniqueIdText(*device_)).front().operation, "firmware");
    EXPECT_EQ(history_.List(UniqueIdText(*device_)).front().sequence, 2u);
    EXPECT_FALSE(fs::exists(bridge / ".tmp-leftover"));  // a killed writer's leftover
}

#ifndef _WIN32
// Another program holds the bridge's folder: a record waits as it is told, says that it waits,
// and fails naming the folder once the wait is over; tried once (the desktop program's UI
// thread), it fails at once. The next record after the holder lets go is written.
TEST_F(History, ARecordWaitsForTheFoldersLockAsToldAndSaysWhy) {
    // Makes the bridge's folder, which must exist before the test can lock it.
    ASSERT_TRUE(history_.Record(*device_, "configuration"));
    const fs::path bridge = folder_.Path() / "h" / UniqueIdText(*device_);
    // Counts the time slept without really waiting, so the two-second case costs the test no time.
    test::FakeClock clock;
    int notes = 0;
    const struct {
        const char* name;
        LockWait wait;
        const char* why;
        int notes;
        // Milliseconds the fake clock must at least have advanced: 2000 for the two-second wait, 0
        // for the single try.
        long long slept;
    } cases[] = {
        {"waited for", {std::chrono::seconds(2), [&] { ++notes; }, &clock}, "another program kept ", 1, 2000},
        {"tried once", WithoutWaiting(), "another Quillon program is recording in ", 0, 0},
    };
    for (const auto& c : cases) {
        notes = 0;
        const long long before = clock.Slept();
        // Counted anew for each case, because the previous case ends with a successful record.
        const std::size_t records = history_.Entries(UniqueIdText(*device_)).size();
        history_.SetLockWait(c.wait);
        std::string error;
        {
            // Holds the lock for this block only. The error text is copied to a variable outside
            // it, so the checks can run after the lock is released.
            const FileLock other(bridge.string());
            ASSERT_TRUE(other.Held()) << c.name;
            const Status recorded = history_.Record(*device_, "configuration");
            EXPECT_FALSE(recorded) << c.name;
            error = recorded.Error();
        }
        EXPECT_EQ(error.rfind("cannot keep the block being replaced: " + std::string(c.why), 0), 0u)
            << c.name << ": " << error;
        EXPECT_NE(error.find(bridge.string()), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(notes, c.notes) << c.name;
        EXPECT_GE(clock.Slept() - before, c.slept) << c.name;
        // A record that could not get the lock leaves no entry behind.
        EXPECT_EQ(history_.Entries(UniqueIdText(*device_)).size(), records) << c.name;
        // Uses the same wait setting as the failed attempt, so only the released lock can explain
        // the success.
        const Status again = history_.Record(*device_, "configuration");
        EXPECT_TRUE(again) << c.name << ": " << again.Error();
    }
}
#endif

TEST(HistoryRecordText, RefusesWhatIsNotAWholeRecord) {
    HistoryRecord r;
    r.sequence = 7;
    r.time = "2026-12-16T03:57:20.123456789Z";
    r.operation = "configuration";
    r.uniqueId = "000AB00000000001";
    r.chip = "MERA-6220";
    const std::string good = FormatHistoryRecord(r);
    // The unchanged text must parse first; after that, each refusal below can come only from what
    // its case adds or cuts.
    ASSERT_TRUE(ParseHistoryRecord(good)) << ParseHistoryRecord(good).Error();
    // A row is named by its hexadecimal offset and holds 16 bytes, so 010 is the second row of the
    // block.
    const std::string row = "010 = 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n";
    // The 512-byte block ends with row 1F0; 200 is hexadecimal for 512, one past the end, and so
    // no entry at all. Cutting the text at "000 =" leaves the header without any rows, which is
    // refused because nothing marks the block as unknown.
    const struct {
        std::string text, why;
    } cases[] = {
        {good + row, "block row 010 is given twice"},
        {good + "200 = 00\n", "not an entry of a record: 200 = 00"},
        {good + "colour = red\n", "not an entry of a record: colour = red"},
        {good + "no equals sign\n", "not an entry of a record: no equals sign"},
        {good + "chip = MERA-5110\n", "chip is given twice"},
        {good + "block = unknown\n", "block rows in a record whose block is unknown"},
        {good.substr(0, good.find("000 =")), "the block is not whole"},
        {"quillon-history 1\nsequence = x\n", "bad sequence number: x"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseHistoryRecord(c.text);
        EXPECT_FALSE(parsed) << c.why;
        EXPECT_EQ(parsed.Error(), c.why);
    }
    // Missing rows are accepted when the record itself says its block is unknown, and the rest of
    // the record, such as its sequence number, is still read.
    r.blockKnown = false;
    const auto unknown = ParseHistoryRecord(FormatHistoryRecord(r));
    ASSERT_TRUE(unknown) << unknown.Error();
    EXPECT_FALSE(unknown.Value().blockKnown);
    EXPECT_EQ(unknown.Value().sequence, 7u);
}

TEST_F(History, RestoreRefusesABlockNotTheBridgesToTake) {
    ASSERT_TRUE(history_.Record(*device_, "configuration"));
    const HistoryRecord good = history_.List(UniqueIdText(*device_)).front();
    // An empty text means that the record may be restored; anything else is the reason for the
    // refusal.
    EXPECT_EQ(RestoreRefusal(good, *device_), "");
    HistoryRecord sum = good;
    // One flipped bit is enough to make the block disagree with the checksum it carries.
    sum.block[3] ^= 1;
    HistoryRecord chip = good;
    chip.chip = "MERA-5110";
    HistoryRecord unknown = good;
    unknown.blockKnown = false;
    HistoryRecord another = unknown;  // the bridge comes first: another's record is refused as such
    // This record has two faults, an unknown block and another bridge's ID, and the message must
    // name the bridge.
    another.uniqueId = "0000000000000001";
    EXPECT_EQ(RestoreRefusal(sum, *device_).rfind("the record's block does not match its own checksum", 0),
              0u);
    EXPECT_EQ(RestoreRefusal(chip, *device_), "the record is of a MERA-5110 bridge, not of a " + good.chip);
    EXPECT_NE(RestoreRefusal(unknown, *device_).find("(block unknown)"), std::string::npos);
    EXPECT_EQ(RestoreRefusal(another, *device_),
              "the record is of bridge 0000000000000001, not of " + UniqueIdText(*device_));
}

// A block that was not read whole is kept as unknown: none of its bytes pass for the bridge's.
TEST_F(History, AnUntrustedBlockIsRecordedAsUnknown) {
    // Clears only the flag that marks the configuration as valid; the bytes stay in place, so
    // leaving them out of the record has to depend on the flag.
    device_->Flags &= static_cast<std::uint8_t>(~BridgeDevice::kFlagConfigValid);
    ASSERT_TRUE(history_.Record(*device_, "firmware"));
    const auto records = history_.List(UniqueIdText(*device_));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].blockKnown);
    // The text form has no block rows either, so no reader can take the doubtful bytes for a
    // block.
    EXPECT_EQ(FormatHistoryRecord(records[0]).find("000 ="), std::string::npos);
}

// Folders that are links or another user's are refused, never followed or changed; a folder the
// user made keeps its mode.
TEST_F(History, LinkedOrForeignFoldersAreRefused) {
    const fs::path target = folder_.Path() / "elsewhere";
    fs::create_directories(target);
    // Set explicitly because the umask may have narrowed the mode at creation; the later
    // comparisons with 0755 need a known start.
    fs::permissions(target, fs::perms(0755));
    fs::create_directory_symlink(target, folder_.Path() / "linked");
    BlockHistory linked(folder_.Path() / "linked");
    const Status throughLink = linked.Record(*device_, "configuration");
    EXPECT_FALSE(throughLink);
    EXPECT_NE(throughLink.Error().find("is a symbolic link"), std::string::npos) << throughLink.Error();
    // The refusal must come before anything is created on the far side of the link.
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), 0755u);

    BlockHistory own(target);  // made by the user, open to others: used as it is
    const Status kept = own.Record(*device_, "configuration");
    ASSERT_TRUE(kept) << kept.Error();
    EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), 0755u);
    // A folder the history makes itself is open to its owner only, even inside one that others can
    // read.
    EXPECT_EQ(static_cast<unsigned>(fs::status(target / UniqueIdText(*device_)).permissions()), 0700u);

    // Only root can give a folder to another user. The checks above have already run by now, so an
    // ordinary user skips just the last part.
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
    const fs::path foreign = folder_.Path() / "foreign";
    fs::create_directories(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    BlockHistory theirs(foreign);
    const Status foreignKept = theirs.Record(*device_, "configuration");
    EXPECT_FALSE(foreignKept);
    EXPECT_NE(foreignKept.Error().find("belongs to another user (uid 65534)"), std::string::npos)
        << foreignKept.Error();
    EXPECT_TRUE(fs::is_empty(foreign));
}

// Sets environment variables for one test and puts them back.
class Environment {
  public:
    // Keeps the old value only on the first call for a name, so setting a variable twice still
    // restores what was there before the test. A null value unsets the variable.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            // The text is copied at once, because the pointer from getenv may no longer be valid
            // after the setenv below.
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

  private:
    // An empty optional means the variable was not set, which is different from set to an empty
    // text: the destructor unsets the one and writes back the other.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Each front end keeps the history its bridges call for: none for the built-in set, whose bridges
// live for this run only.
TEST(FrontEndHistory, TheBridgesNamedChooseTheHistory) {
    // The argument has three states: present but empty gives no location, a name gives that
    // folder's location, and std::nullopt gives the user's own.
    const auto none = FrontEndHistoryLocation(std::string());
    EXPECT_FALSE(none);
    const auto scenario = FrontEndHistoryLocation(std::string("some/scenario"));
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario->Folder(), FolderHistoryLocation("some/scenario").Folder());
    const auto real = FrontEndHistoryLocation(std::nullopt);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->Folder(), UserHistoryLocation().Folder());
    // The refusal is compared as well, so the test holds whether or not the environment it runs in
    // offers a usable folder.
    EXPECT_EQ(real->refusal, UserHistoryLocation().refusal);
}

TEST_F(History, TheUserFolderFollowsTheXdgRules) {
    const std::string home = folder_.Path().string();
    // A relative XDG_STATE_HOME is passed over with a note and HOME is used, giving home +
    // "/.local/state". With no absolute path in either variable there is no anchor, only a
    // refusal.
    const struct {
        const char *xdg, *home;
        std::string anchor, note, refusal;
    } cases[] = {
        {"/state", home.c_str(), "/state", "", ""},
        {"relative", home.c_str(), home + "/.local/state",
         "XDG_STATE_HOME (relative) is not an absolute path", ""},
        {nullptr, nullptr, "", "", "XDG_STATE_HOME and HOME are both unset or not absolute paths"},
        {"", "relative", "", "", "XDG_STATE_HOME and HOME are both unset or not absolute paths"},
    };
    for (const auto& c : cases) {
        // Created inside the loop, so the variables are put back after each case and none sees the
        // values of the one before.
        Environment env;
        env.Set("XDG_STATE_HOME", c.xdg);
        env.Set("HOME", c.home);
        const HistoryLocation l = UserHistoryLocation();
        EXPECT_EQ(l.anchor.string(), c.anchor);
        // The part below the anchor is the same in all the cases, including those that are
        // refused.
        EXPECT_EQ(l.below, fs::path("quillon") / "history");
        EXPECT_EQ(l.notes.empty() ? "" : l.notes[0].substr(0, c.note.size()), c.note);
        EXPECT_NE(l.refusal.find(c.refusal), std::string::npos) << l.refusal;
        EXPECT_EQ(l.Usable(), c.refusal.empty());
    }
}

// No folder: no record, so no write; the message names both variables.
TEST_F(History, NoUsableFolderRefusesTheWrite) {
    Environment env;
    // Both variables must be gone before UserHistoryLocation() is called below, since it reads
    // them to choose the folder.
    env.Set("XDG_STATE_HOME", nullptr);
    env.Set("HOME", nullptr);
    BlockHistory none(UserHistoryLocation());
    InstallWriteRecorder(&none);
    WorkingValues values;
    LoadFromBlock(Block(), values);
    values.StartWaitTime = 30;
    ConfigBlock block = Block();
    test::RecordingPrompt prompt;
    EXPECT_EQ(ApplyChanges(values, block, *device_, prompt), 0);
    // The bridge keeps 5: having no place for the record stops the write just as a failed record
    // does.
    EXPECT_EQ(transport_.Bridges()[0].configuration[ConfigBlock::kStartWaitTime], 5);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].text.find("XDG_STATE_HOME and HOME"), std::string::npos)
        << prompt.shown[0].text;
}

// sudo -E: root keeps its records in its own folder, never in (or against) the user's.
TEST_F(History, RootWithAnotherUsersHomeUsesItsOwnFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    const fs::path userHome = folder_.Path() / "user";
    fs::create_directories(userHome);
    // Gives the home folder an owner other than root, which is what sets this case apart from root
    // using its own HOME.
    ASSERT_EQ(::chown(userHome.c_str(), 65534, 65534), 0);
    Environment env;
    // XDG_STATE_HOME would be used ahead of HOME, so it is unset to let HOME decide.
    env.Set("XDG_STATE_HOME", nullptr);
    env.Set("HOME", userHome.c_str());
    const HistoryLocation l = UserHistoryLocation();
    ASSERT_TRUE(l.Usable()) << l.refusal;
    // Here the result must not be 0: the anchor may not begin with the other user's home, so it
    // lies outside that folder.
    EXPECT_NE(l.anchor.string().rfind(userHome.string(), 0), 0u) << l.anchor;
    // The change of folder is not silent: the location stays usable but carries exactly one note
    // that explains it.
    ASSERT_EQ(l.notes.size(), 1u);
    EXPECT_NE(l.notes[0].find("running as root with another user's HOME"), std::string::npos) << l.notes[0];
    EXPECT_NE(l.notes[0].find("root's own"), std::string::npos) << l.notes[0];
}

}  // namespace
}  // namespace quillon::history
