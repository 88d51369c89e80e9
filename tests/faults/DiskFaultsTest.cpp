// SPDX-License-Identifier: MIT
// What stops a configuration file from being saved, through the editor's command and through
// quillon-cli: the save is refused with the system's message and the old file stays whole.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "config/ConfigBlock.h"
#include "config/ConfigFile.h"
#include "config/ProfileFile.h"
#include "config/WorkingValues.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"
#include "tests/faults/ChildProcess.h"
#include "tests/faults/FaultFixture.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using sim::SimulatedBridge;
using test::ChildReport;
using test::Decode;
using test::Encode;
using test::InChild;
using test::kFaultyPath;
using test::kNobody;
using test::kSaveFailed;

// What stops a configuration file from being saved. The space faults run in a private mount of a
// tiny tmpfs or under a file-size limit; the permission faults run as "nobody" when the tests run
// as root (root may write anything), as the current user otherwise; a read-only mount refuses
// root too.
enum class DiskFault { FullDisk, FileSizeLimit, ReadOnlyFile, ReadOnlyFolder, MissingFolder, ReadOnlyMount };
enum class SaveVia { Editor, Cli };

const char* DiskFaultName(DiskFault f) {
    static const char* const names[] = {"FullDisk",       "FileSizeLimit", "ReadOnlyFile",
                                        "ReadOnlyFolder", "MissingFolder", "ReadOnlyMount"};
    return names[static_cast<int>(f)];
}

constexpr char kOldFile[] =
    "; kept by the user\n[Vendor Name]\nVendorText=Old\n[Hardware Control]\nStartWaitTime=7\n";

// The values a save writes, as the editor holds them for the sample bridge.
WorkingValues SampleValues() {
    ConfigBlock block;
    block.Assign(test::MakeBridge("s", {}, 1).configuration.data(), 512);
    WorkingValues v;
    LoadFromBlock(block, v);
    RefreshControls(v);
    v.VendorText = "New vendor";
    return v;
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A private mount namespace (a user namespace too when we are not root) with a tmpfs of a few
// pages at `dir`. Empty on success, else why not.
std::string MountTinyTmpfs(const fs::path& dir) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no private mount namespace: ") + std::strerror(errno);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    if (::mount("quillon-full", dir.c_str(), "tmpfs", 0, "size=16k,mode=0777") != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

// Fills the file system of `dir` to the last byte.
void FillUp(const fs::path& dir) {
    std::FILE* f = std::fopen((dir / "filler").c_str(), "wb");
    if (!f) return;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string chunk(512, 'x');
    while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size()) {
    }
    for (int i = 0; i < 512 && std::fputc('x', f) != EOF; ++i) {
    }
    std::fclose(f);
}

class DiskFaults : public ::testing::TestWithParam<std::tuple<DiskFault, SaveVia>> {
  protected:
    DiskFault Fault() const { return std::get<0>(GetParam()); }
    SaveVia Via() const { return std::get<1>(GetParam()); }

    // One save of SampleValues() to `file`, as the editor's command or as `config save`.
    ChildReport Save(const fs::path& file) {
        ChildReport r;
        if (Via() == SaveVia::Editor) {
            ProfileFile store;
            test::RecordingPrompt prompt;
            r.code = WriteConfigFile(file.string(), SampleValues(), store, prompt) ? 1 : 0;
            r.told = prompt.Last().text;
            return r;
        }
        // The CLI saves what the bridge holds; its vendor text is the sample's.
        SimulatedBridge bridge = test::MakeBridge("b", {kFaultyPath}, 1);
        ConfigBlock block;
        block.Assign(bridge.configuration.data(), 512);
        block.SetVendorText("New vend");
        block.UpdateChecksum();
        std::memcpy(bridge.configuration.data(), block.Data(), 512);
        test::FakeClock clock;
        const char* args[] = {"quillon-cli", "config", "save", kFaultyPath.c_str(), file.c_str()};
        std::istringstream in;
        std::ostringstream out, err;
        r.code = cli::RunCli(5, args, in, out, err, [&](cli::CliContext& ctx) {
            ctx.transportFactory = [&]() -> std::unique_ptr<ScsiTransport> {
                return std::make_unique<sim::SimulatedTransport>(std::vector<SimulatedBridge>{bridge}, clock);
            };
        });
        r.told = err.str() + out.str();
        return r;
    }

    static std::string Contents(const fs::path& file) {
        return fs::exists(file) ? test::TempFolder::Read(file.string()) : std::string("<none>");
    }
    static std::string Listing(const fs::path& dir) {
        std::string s;
        for (const auto& n : Names(dir)) s += n + " ";
        return s;
    }

    void ExpectRefused(const ChildReport& r) {
        if (Via() == SaveVia::Editor) {
            EXPECT_EQ(r.code, 0);
            // The message, and below it why, naming the file.
            EXPECT_EQ(r.told.rfind(std::string(kSaveFailed) + "\n", 0), 0u) << r.told;
            EXPECT_NE(r.told.find("config.txt"), std::string::npos) << r.told;
        } else {
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.told.find(kSaveFailed), std::string::npos) << r.told;
        }
    }
    static bool HoldsNewValues(const std::string& content) {
        return content.find("VendorText=New vend") != std::string::npos &&
               content.find("; kept by the user") != std::string::npos;
    }

    test::TempFolder files;
};

TEST_P(DiskFaults, SaveIsRefusedAndTheOldFileStaysWhole) {
    const fs::path dir = files.Path() / "disk";
    fs::create_directories(dir);
    fs::path file = dir / "config.txt";
    const bool space = Fault() == DiskFault::FullDisk || Fault() == DiskFault::FileSizeLimit;
    const bool asNobody = ::geteuid() == 0 && !space && Fault() != DiskFault::ReadOnlyMount;

    if (Fault() == DiskFault::MissingFolder) file = dir / "missing" / "config.txt";
    if (Fault() != DiskFault::FullDisk && Fault() != DiskFault::MissingFolder)
        std::ofstream(file) << kOldFile;
    if (Fault() == DiskFault::ReadOnlyFile) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(dir, fs::perms::all);
    }
    if (Fault() == DiskFault::ReadOnlyFolder) {
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    if (asNobody) fs::permissions(files.Path(), fs::perms::all);

    const ChildReport r = Decode(InChild([&]() -> std::string {
        ChildReport c;
        if (Fault() == DiskFault::FullDisk) {
            c.skipped = MountTinyTmpfs(dir);
            if (!c.skipped.empty()) return Encode(c);
            std::ofstream(file) << kOldFile;
            FillUp(dir);
        }
        if (Fault() == DiskFault::ReadOnlyMount) {
            c.skipped = MountTinyTmpfs(dir);
            if (!c.skipped.empty()) return Encode(c);
            std::ofstream(file) << kOldFile;
            if (::mount("quillon-full", dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                c.skipped = std::string("cannot mount read-only: ") + std::strerror(errno);
                return Encode(c);
            }
        }
        if (Fault() == DiskFault::FileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            c.skipped = "cannot become nobody";
            return Encode(c);
        }
        const ChildReport saved = Save(file);
        c.code = saved.code;
        c.told = saved.told;
        c.after = Contents(file);
        c.names = Listing(dir);
        if (space) {
            // The space comes back: the same save now goes through.
            fs::remove(dir / "filler");
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            if (Save(file).code == (Via() == SaveVia::Editor ? 1 : 0)) c.retried = Contents(file);
        }
        return Encode(c);
    }));
    if (!r.skipped.empty()) GTEST_SKIP() << DiskFaultName(Fault()) << " cannot be set up here: " << r.skipped;

    ExpectRefused(r);
    // Where the folder or the file system is what refuses, the reason says so, not the file's
    // "Permission denied".
    if (Fault() == DiskFault::ReadOnlyFolder) {
        EXPECT_NE(r.told.find("config.txt: no new file can be made in its folder " + dir.string() + ": "),
                  std::string::npos)
            << r.told;
    }
    if (Fault() == DiskFault::ReadOnlyMount) {
        EXPECT_NE(r.told.find("config.txt: is on a read-only file system"), std::string::npos) << r.told;
    }
    if (Fault() == DiskFault::MissingFolder) {
        EXPECT_EQ(r.after, "<none>");
        EXPECT_EQ(r.names, "") << "the save created the folder or left a file";
    } else {
        EXPECT_EQ(r.after, kOldFile) << "the old file was not kept whole";
        const std::string expected = Fault() == DiskFault::FullDisk ? "config.txt filler " : "config.txt ";
        EXPECT_EQ(r.names, expected) << "a temporary file was left behind";
    }

    // Once the obstacle is gone the same save goes through and keeps the user's other lines.
    if (space) {
        EXPECT_TRUE(HoldsNewValues(r.retried)) << r.retried;
        return;
    }
    fs::permissions(dir, fs::perms::owner_all);
    fs::create_directories(file.parent_path());
    if (!fs::exists(file)) std::ofstream(file) << kOldFile;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    const ChildReport retry = Save(file);
    EXPECT_EQ(retry.code, Via() == SaveVia::Editor ? 1 : 0) << retry.told;
    EXPECT_TRUE(HoldsNewValues(test::TempFolder::Read(file.string())))
        << test::TempFolder::Read(file.string());
}

INSTANTIATE_TEST_SUITE_P(
    EveryDiskFault, DiskFaults,
    ::testing::Combine(::testing::Values(DiskFault::FullDisk, DiskFault::FileSizeLimit,
                                         DiskFault::ReadOnlyFile, DiskFault::ReadOnlyFolder,
                                         DiskFault::MissingFolder, DiskFault::ReadOnlyMount),
                       ::testing::Values(SaveVia::Editor, SaveVia::Cli)),
    [](const ::testing::TestParamInfo<DiskFaults::ParamType>& info) {
        return std::string(DiskFaultName(std::get<0>(info.param))) +
               (std::get<1>(info.param) == SaveVia::Editor ? "_Editor" : "_Cli");
    });
}  // namespace
}  // namespace quillon
