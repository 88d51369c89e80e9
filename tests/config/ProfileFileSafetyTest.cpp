// SPDX-License-Identifier: MIT
// Whole-file saves under kills and concurrent writers, and loads that read the file once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/FileLock.h"
#include "config/ConfigFile.h"
#include "config/ConfigFileCommands.h"
#include "config/ProfileFile.h"
#include "config/ProfileText.h"
#include "testkit/FakeClock.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Appended rather than "W" + std::to_string(w): GCC 12 at -O3 warns of an overlapping memcpy in
// the inlined operator+ of a literal and a temporary string (-Wrestrict, GCC bug 105651), which
// cannot happen.
std::string WriterKey(int w) {
    std::string key = "W";
    return key.append(std::to_string(w));
}

// The nineteen entries of a save, all carrying one generation number.
std::vector<ProfileStore::Entry> Generation(int n) {
    std::vector<ProfileStore::Entry> entries;
    const std::string v = std::to_string(n);
    for (const char* section : {"Vendor Name", "Model Name", "Hardware Control"})
        for (int k = 0; k < 6; ++k) entries.push_back({section, "Key" + std::to_string(k), v});
    entries.push_back({"1394 Config ROM", "VendorID", v});
    return entries;
}

std::string GenerationText(int n) {
    ProfileText text("; kept comment\n\n[Other]\nX=1\n");
    for (const auto& e : Generation(n)) text.Write(e.section, e.key, e.value);
    return text.Text();
}

pid_t Spawn(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(ProfileFileSafety, AKilledSaveLeavesTheWholeOldOrTheWholeNewFile) {
    TempFolder folder;
    const std::string file = folder.File("config.txt");
    const std::string a = GenerationText(1), b = GenerationText(2);
    TempFolder::Write(file, "; kept comment\n\n[Other]\nX=1\n");
    ASSERT_TRUE(ProfileFile().WriteEntries(file, Generation(1)));
    ASSERT_EQ(TempFolder::Read(file), a);
    for (int round = 0; round < 20; ++round) {
        const pid_t writer = Spawn([&] {
            // Killed at any point: what each save says does not matter, what the file holds does.
            for (int i = 0;; ++i) (void)ProfileFile().WriteEntries(file, Generation(1 + (i + round) % 2));
        });
        // Kill it once it has replaced the file at least once, at whatever point it has reached.
        const std::string start = TempFolder::Read(file);
        for (int reads = 0; reads < 100000 && TempFolder::Read(file) == start; ++reads) {
        }
        ::kill(writer, SIGKILL);
        Wait(writer);
        const std::string now = TempFolder::Read(file);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ":\n" << now;
    }
}

// Each writer changes its own key many times; with the lock none of them builds on a file that
// another replaced meanwhile, so every key's last value is kept.
TEST(ProfileFileSafety, ConcurrentSavesKeepEveryWritersChanges) {
    TempFolder folder;
    const std::string file = folder.File("config.txt");
    constexpr int kWriters = 4, kRounds = 30;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(Spawn([&, w] {
            for (int i = 0; i <= kRounds; ++i)
                if (!ProfileFile().WriteEntry(file, "Writers", WriterKey(w), std::to_string(i))) ::_exit(1);
        }));
    }
    for (pid_t w : writers) {
        const int status = Wait(w);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ProfileFile store;
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(store.ReadEntry(file, "Writers", WriterKey(w), "lost", 32), std::to_string(kRounds)) << w;
}

TEST(ProfileFileSafety, AFailedSaveLeavesTheFileAsItWas) {
    TempFolder folder;
    const std::string file = folder.File("config.txt");
    const std::string before = "[Vendor Name]\nVendorText=Old\n";
    TempFolder::Write(file, before);
    auto entries = Generation(3);
    entries.insert(entries.begin() + 5, {"Model Name", "Broken", "a\nb"});
    const Status saved = ProfileFile().WriteEntries(file, entries);
    EXPECT_FALSE(saved);
    EXPECT_EQ(TempFolder::Read(file), before);
    EXPECT_NE(saved.Error().find("Broken"), std::string::npos) << saved.Error();
}

// Another program holds the file's folder: the save waits as it is told, says that it waits, and
// fails naming the folder once the wait is over; tried once (the desktop program's UI thread), it
// fails at once. Either way the file is as it was.
TEST(ProfileFileSafety, ASaveWaitsForTheFoldersLockAsToldAndSaysWhy) {
    TempFolder folder;
    const std::string file = folder.File("config.txt");
    const std::string before = "[Vendor Name]\nVendorText=Old\n";
    TempFolder::Write(file, before);
    test::FakeClock clock;
    int notes = 0;
    const struct {
        const char* name;
        LockWait wait;
        std::string why;
        int notes;
        long long slept;
    } cases[] = {
        {"waited for",
         {std::chrono::seconds(2), [&] { ++notes; }, &clock},
         ": another program kept the folder " + folder.Path().string() + " locked for too long",
         1,
         2000},
        {"tried once", WithoutWaiting(),
         ": another program is saving in the folder " + folder.Path().string(), 0, 0},
    };
    for (const auto& c : cases) {
        notes = 0;
        const long long start = clock.Slept();
        Status saved;
        {
            const FileLock other(folder.Path().string());
            ASSERT_TRUE(other.Held()) << c.name;
            saved = ProfileFile(c.wait).WriteEntries(file, {{"Vendor Name", "VendorText", "New"}});
        }
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(saved.Error().rfind(file + c.why, 0), 0u) << c.name << ": " << saved.Error();
        EXPECT_EQ(notes, c.notes) << c.name;
        EXPECT_GE(clock.Slept() - start, c.slept) << c.name;
        EXPECT_EQ(TempFolder::Read(file), before) << c.name;
        EXPECT_TRUE(ProfileFile(c.wait).WriteEntries(file, {{"Vendor Name", "VendorText", "Old"}})) << c.name;
    }
}

// Not a file whose other lines could be kept: refused, and nothing is written.
TEST(ProfileFileSafety, SavingOverSomethingThatIsNoTextFileIsRefused) {
    TempFolder folder;
    const std::string binary = folder.File("binary.txt");
    const std::string bytes("[S]\0K=V\n", 8);
    TempFolder::Write(binary, bytes);
    fs::create_directory(folder.File("folder.txt"));
    for (const std::string& path : {binary, folder.File("folder.txt")}) {
        EXPECT_FALSE(ProfileFile().WriteEntry(path, "S", "K", "new")) << path;
    }
    EXPECT_EQ(TempFolder::Read(binary), bytes);
}

TEST(ProfileFileSafety, LinesEndingInCrAloneAreRead) {
    ProfileText text("[Hardware Control]\rStartWaitTime=9\r[Model Name]\rMasterModelText=M\r");
    EXPECT_EQ(text.ReadEntry("", "Hardware Control", "StartWaitTime", "2", 32), "9");
    EXPECT_EQ(text.ReadEntry("", "Model Name", "MasterModelText", "x", 32), "M");
    ASSERT_TRUE(text.Write("Hardware Control", "ReadMaxPayload", "512"));
    EXPECT_EQ(text.Text(),
              "[Hardware Control]\rStartWaitTime=9\rReadMaxPayload=512\r[Model Name]\rMasterModelText=M\r");
}

TEST(ConfigFileKeys, UnknownAndDefaultedKeysAreNamed) {
    const ConfigFileKeyReport r = DescribeConfigFileKeys(
        "; StartWaitTyme=3 in a comment is no key\n"
        "[Hardware Control]\nStartWaitTyme=9\nstartwaittime=4\n"
        "[1394 Config ROM]\nVendorID=000AB0\nModelID=000001\nChipIDHi=06\nChipIDLo=000002\n"
        "[Nowhere]\nVendorText=x\n");
    ASSERT_EQ(r.unknown.size(), 2u);
    EXPECT_EQ(r.unknown[0], "[Hardware Control] StartWaitTyme");
    EXPECT_EQ(r.unknown[1], "[Nowhere] VendorText");
    std::vector<std::string> defaulted;
    for (const auto& k : r.defaulted) defaulted.push_back(k.key);
    EXPECT_EQ(defaulted, (std::vector<std::string>{
                             "VendorText", "MasterModelText", "SlaveModelText", "VendorTextFrom",
                             "ModelTextFrom", "ChipIDHiFrom", "MasterPIO", "MasterDMA", "MasterUDMA",
                             "SlavePIO", "SlaveDMA", "SlaveUDMA", "ReadMaxPayload", "WriteMaxPayload"}));
    EXPECT_EQ(r.defaulted[0].defaultText, "Tevano");
}

// The editor's load refuses what is no text file with an error naming it, and keeps its values;
// a missing file still loads every default.
TEST(ConfigFileLoadInput, WhatIsNoTextFileIsRefusedByName) {
    TempFolder folder;
    const std::string fifo = folder.File("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TempFolder::Write(folder.File("utf16.txt"), std::string("\xFF\xFE[\0V\0", 6));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.Path().string(), "is a folder"},
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {folder.File("utf16.txt"), "is not a text file"},
    };
    for (const auto& c : cases) {
        WorkingValues values;
        values.StartWaitTime = 9;
        const WorkingValues before = values;
        ProfileFile store;
        test::RecordingPrompt prompt;
        EXPECT_EQ(LoadConfigFile(c.path, values, store, prompt).outcome, LoadOutcome::Unreadable) << c.path;
        EXPECT_TRUE(values == before) << c.path;
        ASSERT_EQ(prompt.shown.size(), 1u) << c.path;
        EXPECT_EQ(prompt.shown[0].text, c.path + ": " + c.reason +
                                            (std::string(c.reason) == "is not a text file"
                                                 ? " (it holds NUL bytes; UTF-16 or binary?)"
                                                 : ""));
        EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);
    }
    WorkingValues values;
    ProfileFile store;
    test::RecordingPrompt prompt;
    EXPECT_EQ(LoadConfigFile(folder.File("missing.txt"), values, store, prompt).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(values.VendorText, "Tevano");
}

}  // namespace
}  // namespace quillon
