// SPDX-License-Identifier: MIT
// Every fault a bridge can show, against every operation a user can start, through the core and
// through quillon-cli. Each case checks what the user is told, that the other bridge and the
// program keep working once the fault is gone, and that nothing is half-written: a bridge holds
// its old block or the one the program sent (exactly that one when the program says it was
// written), and a configuration file its old or its new content.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "common/BlockChecksum.h"
#include "config/ApplyChanges.h"
#include "config/ConfigEditorSession.h"
#include "config/ConfigFile.h"
#include "config/ProfileFile.h"
#include "device/CQuillonDoc.h"
#include "firmware/FirmwareDownload.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
#include "tests/faults/FaultFixture.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using sim::SimCommand;
using sim::SimFaults;
using sim::SimulatedBridge;
using test::Disk;
using test::kConfigFile;
using test::kDownloadCompletedStart;
using test::kDownloadFailed;
using test::kFaultyPath;
using test::kHealthyPath;
using test::kSaved;
using test::kUpdated;
using test::kWriteError;
using test::RecordingPrompt;

// ---- what the user sees ----------------------------------------------------------------------

// ListedUntrusted: listed, but its block did not arrive whole, so nothing shows or writes on top of it.
enum class Listing { Listed, ListedUntrusted, NotListed };
enum class Write { Updated, Error, NoDevice, Refused };  // Refused: the editor will not open; nothing sent
enum class Download { Completed, Failed, NoDevice };

SimFaults Failing(SimCommand c) {
    SimFaults f;
    f.fail = {c};
    return f;
}
SimFaults Hanging(SimCommand c) {
    SimFaults f;
    f.hang = {c};
    return f;
}
SimFaults Rejecting(SimCommand c) {
    SimFaults f;
    f.checkCondition = {c};
    f.sense = {0x70, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0A, 0, 0, 0, 0, 0x24, 0x00};
    return f;
}
SimFaults UnitAttentionOnce(SimCommand c) {
    SimFaults f;
    f.unitAttentionOnce = {c};
    return f;
}
SimFaults UnitAttentionAlways(SimCommand c) {
    SimFaults f;
    f.unitAttentionAlways = {c};
    return f;
}
SimFaults Short(SimCommand c, std::uint32_t moved) {
    SimFaults f;
    f.shortTransfer = {{c, moved}};
    return f;
}
SimFaults Busy(SimCommand c, unsigned times) {
    SimFaults f;
    f.busy = {{c, times}};
    return f;
}
SimFaults With(const std::function<void(SimFaults&)>& set) {
    SimFaults f;
    set(f);
    return f;
}

// One fault of the bridge at kFaultyPath, present from start-up (for the rescan: appearing after
// it), and what each operation on that bridge ends in. Opening the editor, saving and loading a
// configuration file and `list` follow from the start-up listing.
struct FaultRow {
    const char* name;
    SimFaults faults;
    Listing startup;
    Listing rescan;
    Write apply;
    Download download;
    int cliSet;       // quillon-cli set PATH wait-time=9
    int cliLoad;      // quillon-cli config load PATH FILE
    int cliFirmware;  // quillon-cli firmware PATH FILE --yes
    // quillon-cli show PATH and config save PATH FILE give the same status: 0 listed, 5 listed
    // without a trusted block, 3 not listed; they follow from the start-up listing.
};

// Four commands find a bridge (INQUIRY, identification, the configuration read twice); the fifth
// is the first one an operation sends.
const FaultRow kFaults[] = {
    // name, faults, start-up, rescan, apply, download, set, load, firmware
    {"NoFault", {}, Listing::Listed, Listing::Listed, Write::Updated, Download::Completed, 0, 0, 0},
    {"OpenFails", With([](SimFaults& f) { f.openFails = true; }), Listing::NotListed, Listing::NotListed,
     Write::NoDevice, Download::NoDevice, 3, 3, 3},
    {"OpenDenied", With([](SimFaults& f) { f.openDenied = true; }), Listing::NotListed, Listing::NotListed,
     Write::NoDevice, Download::NoDevice, 3, 3, 3},
    {"InquiryFails", Failing(SimCommand::Inquiry), Listing::NotListed, Listing::NotListed, Write::NoDevice,
     Download::NoDevice, 3, 3, 3},
    {"IdentifyFails", Failing(SimCommand::Identify), Listing::NotListed, Listing::NotListed, Write::NoDevice,
     Download::NoDevice, 3, 3, 3},
    // A bridge whose block cannot be read is listed without it: the editor and every CLI command
    // that needs the block refuse it, and the bridge is left as it was.
    {"ConfigReadFails", Failing(SimCommand::ConfigRead), Listing::ListedUntrusted, Listing::ListedUntrusted,
     Write::Refused, Download::Completed, 5, 5, 0},
    {"ConfigWriteFails", Failing(SimCommand::ConfigWrite), Listing::Listed, Listing::Listed, Write::Error,
     Download::Completed, 1, 1, 0},
    {"FirmwareWriteFails", Failing(SimCommand::FirmwareWrite), Listing::Listed, Listing::Listed,
     Write::Updated, Download::Failed, 0, 0, 1},
    {"InquiryHangs", Hanging(SimCommand::Inquiry), Listing::NotListed, Listing::NotListed, Write::NoDevice,
     Download::NoDevice, 3, 3, 3},
    {"IdentifyHangs", Hanging(SimCommand::Identify), Listing::NotListed, Listing::NotListed, Write::NoDevice,
     Download::NoDevice, 3, 3, 3},
    {"ConfigReadHangs", Hanging(SimCommand::ConfigRead), Listing::ListedUntrusted, Listing::ListedUntrusted,
     Write::Refused, Download::Completed, 5, 5, 0},
    {"ConfigWriteHangs", Hanging(SimCommand::ConfigWrite), Listing::Listed, Listing::Listed, Write::Error,
     Download::Completed, 1, 1, 0},
    {"FirmwareWriteHangs", Hanging(SimCommand::FirmwareWrite), Listing::Listed, Listing::Listed,
     Write::Updated, Download::Failed, 0, 0, 1},
    // A rejected INQUIRY is no answer: nothing is known of what is at the path.
    {"InquiryRejected", Rejecting(SimCommand::Inquiry), Listing::NotListed, Listing::NotListed,
     Write::NoDevice, Download::NoDevice, 3, 3, 3},
    {"IdentifyRejected", Rejecting(SimCommand::Identify), Listing::NotListed, Listing::NotListed,
     Write::NoDevice, Download::NoDevice, 3, 3, 3},
    {"ConfigReadRejected", Rejecting(SimCommand::ConfigRead), Listing::ListedUntrusted,
     Listing::ListedUntrusted, Write::Refused, Download::Completed, 5, 5, 0},
    {"ConfigWriteRejected", Rejecting(SimCommand::ConfigWrite), Listing::Listed, Listing::Listed,
     Write::Error, Download::Completed, 1, 1, 0},
    {"FirmwareWriteRejected", Rejecting(SimCommand::FirmwareWrite), Listing::Listed, Listing::Listed,
     Write::Updated, Download::Failed, 0, 0, 1},
    {"IdentifyEmpty", With([](SimFaults& f) { f.identifyEmpty = true; }), Listing::NotListed,
     Listing::NotListed, Write::NoDevice, Download::NoDevice, 3, 3, 3},
    {"ReadbackDiffers", With([](SimFaults& f) { f.readbackDiffersAt = 55; }), Listing::Listed,
     Listing::Listed, Write::Error, Download::Completed, 1, 1, 0},
    // Gone right after start-up: the rescan finds it no more, every command to it fails.
    {"UnplugAfterDiscovery", With([](SimFaults& f) { f.unplugAfter = 4; }), Listing::Listed,
     Listing::NotListed, Write::Error, Download::Failed, 1, 1, 1},
    // Gone between a write and its read-back (after the identity check, the fresh read and the
    // write); a download (the check, the image and the look afterwards) still lands, and a rescan
    // (four commands) still finds it whole.
    {"UnplugDuringWrite", With([](SimFaults& f) { f.unplugAfter = 8; }), Listing::Listed, Listing::Listed,
     Write::Error, Download::Completed, 1, 1, 0},
    // Gone between the two configuration reads of a rescan: listed without a trusted block.
    {"UnplugDuringRescan", With([](SimFaults& f) { f.unplugAfter = 7; }), Listing::Listed,
     Listing::ListedUntrusted, Write::Error, Download::Completed, 1, 1, 0},
    // Another bridge answers at the path right after start-up (disks renumbered): the identity check
    // before each write finds it, and nothing is sent to it. A rescan lists the newcomer.
    {"ReplacedAfterDiscovery", With([](SimFaults& f) { f.replacedAfter = 4; }), Listing::Listed,
     Listing::Listed, Write::Error, Download::Failed, 1, 1, 1},
    // UNIT ATTENTION (after a bus reset) once is retried; always, it is a failure.
    {"InquiryUnitAttentionOnce", UnitAttentionOnce(SimCommand::Inquiry), Listing::Listed, Listing::Listed,
     Write::Updated, Download::Completed, 0, 0, 0},
    {"ConfigReadUnitAttentionOnce", UnitAttentionOnce(SimCommand::ConfigRead), Listing::Listed,
     Listing::Listed, Write::Updated, Download::Completed, 0, 0, 0},
    {"FirmwareWriteUnitAttentionOnce", UnitAttentionOnce(SimCommand::FirmwareWrite), Listing::Listed,
     Listing::Listed, Write::Updated, Download::Completed, 0, 0, 0},
    // A bus reset queues more than one condition; each new one is sent again.
    {"IdentifyTwoUnitAttentions", With([](SimFaults& f) {
         f.unitAttentions = {{SimCommand::Identify, 2}};
     }),
     Listing::Listed, Listing::Listed, Write::Updated, Download::Completed, 0, 0, 0},
    {"IdentifyUnitAttentionAlways", UnitAttentionAlways(SimCommand::Identify), Listing::NotListed,
     Listing::NotListed, Write::NoDevice, Download::NoDevice, 3, 3, 3},
    {"ConfigReadUnitAttentionAlways", UnitAttentionAlways(SimCommand::ConfigRead), Listing::ListedUntrusted,
     Listing::ListedUntrusted, Write::Refused, Download::Completed, 5, 5, 0},
    {"ConfigWriteUnitAttentionAlways", UnitAttentionAlways(SimCommand::ConfigWrite), Listing::Listed,
     Listing::Listed, Write::Error, Download::Completed, 1, 1, 0},
    // Short transfers: a block with a missing tail is no block.
    {"IdentifyShort", Short(SimCommand::Identify, 63), Listing::NotListed, Listing::NotListed,
     Write::NoDevice, Download::NoDevice, 3, 3, 3},
    {"ConfigReadShort", Short(SimCommand::ConfigRead, 500), Listing::ListedUntrusted,
     Listing::ListedUntrusted, Write::Refused, Download::Completed, 5, 5, 0},
    // Short, but reported whole (a driver without a residual): the second read shows it.
    {"ConfigReadShortUncounted", With([](SimFaults& f) {
         f.shortTransferUncounted = {{SimCommand::ConfigRead, 256}};
     }),
     Listing::ListedUntrusted, Listing::ListedUntrusted, Write::Refused, Download::Completed, 5, 5, 0},
    {"ConfigWriteShort", Short(SimCommand::ConfigWrite, 511), Listing::Listed, Listing::Listed, Write::Error,
     Download::Completed, 1, 1, 0},
    {"FirmwareWriteShort", Short(SimCommand::FirmwareWrite, 100), Listing::Listed, Listing::Listed,
     Write::Updated, Download::Failed, 0, 0, 1},
    // BUSY a few times is waited out; a bridge that stays busy fails the command.
    {"ConfigReadBusyTwice", Busy(SimCommand::ConfigRead, 2), Listing::Listed, Listing::Listed, Write::Updated,
     Download::Completed, 0, 0, 0},
    {"ConfigWriteBusyAlways", Busy(SimCommand::ConfigWrite, 1000), Listing::Listed, Listing::Listed,
     Write::Error, Download::Completed, 1, 1, 0},
    {"FirmwareWriteBusyAlways", Busy(SimCommand::FirmwareWrite, 1000), Listing::Listed, Listing::Listed,
     Write::Updated, Download::Failed, 0, 0, 1},
};

enum class Operation {
    Discovery,
    Rescan,
    OpenEditor,
    Apply,
    SaveAndLoadFile,
    FirmwareDownload,
    CliList,
    CliShowAndSave,
    CliSet,
    CliConfigLoad,
    CliFirmware,
};
const Operation kOperations[] = {
    Operation::Discovery,       Operation::Rescan,           Operation::OpenEditor, Operation::Apply,
    Operation::SaveAndLoadFile, Operation::FirmwareDownload, Operation::CliList,    Operation::CliShowAndSave,
    Operation::CliSet,          Operation::CliConfigLoad,    Operation::CliFirmware};
const char* OperationName(Operation op) {
    static const char* const names[] = {"Discovery",       "Rescan",           "OpenEditor", "Apply",
                                        "SaveAndLoadFile", "FirmwareDownload", "CliList",    "CliShowAndSave",
                                        "CliSet",          "CliConfigLoad",    "CliFirmware"};
    return names[static_cast<int>(op)];
}

// ---- the bridges and the program -------------------------------------------------------------

class QuietBar final : public ProgressSink {
  public:
    void Show() override {}
    void Close() override {}
    void GetRange(int& lower, int& upper) override {
        lower = 0;
        upper = 100;
    }
    void SetStep(int) override {}
    int GetPos() override { return 0; }
    void StepIt() override {}
};

// A faulty bridge and a healthy one, kept like a scenario folder keeps them: quillon-cli runs
// and the core work on the same state. Hangs pass on the fake clock.
class Bridges {
  public:
    Bridges() {
        saved_.push_back(test::MakeBridge("faulty", {kFaultyPath}, 1));
        saved_.push_back(test::MakeBridge("healthy", {kHealthyPath}, 2));
    }

    void SetFaults(const SimFaults& faults) {
        Change("faulty", [&](SimulatedBridge& b) { b.faults = faults; });
    }
    // The fault is gone and the bridge is plugged in again.
    void Heal() {
        Change("faulty", [](SimulatedBridge& b) {
            b.faults = {};
            b.PowerCycle();
        });
    }

    // The transport of a program run; it writes what the bridges take back here.
    sim::SimulatedTransport& Start() {
        live_ = std::make_unique<sim::SimulatedTransport>(saved_, clock_);
        live_->SetChangeListener([this](const SimulatedBridge& b) { Keep(b); });
        return *live_;
    }
    sim::SimulatedTransport* Live() { return live_.get(); }

    const SimulatedBridge& Saved(const std::string& name) {
        if (live_) saved_ = live_->Bridges();
        return saved_[name == "faulty" ? 0 : 1];
    }

    struct CliRun {
        int code;
        std::string out, err;
    };
    CliRun Cli(std::vector<const char*> args) {
        args.insert(args.begin(), "quillon-cli");
        std::istringstream in;
        std::ostringstream out, err;
        live_.reset();
        const int code = cli::RunCli(
            static_cast<int>(args.size()), args.data(), in, out, err, [this](cli::CliContext& ctx) {
                ctx.transportFactory = [this]() -> std::unique_ptr<ScsiTransport> {
                    auto t = std::make_unique<sim::SimulatedTransport>(saved_, clock_);
                    t->SetChangeListener([this](const SimulatedBridge& b) { Keep(b); });
                    return t;
                };
            });
        return {code, out.str(), err.str()};
    }

  private:
    void Keep(const SimulatedBridge& b) {
        for (auto& mine : saved_)
            if (mine.name == b.name) mine = b;
    }
    void Change(const std::string& name, const std::function<void(SimulatedBridge&)>& change) {
        if (live_) {
            live_->Modify(name, change);
            saved_ = live_->Bridges();
        } else {
            for (auto& b : saved_)
                if (b.name == name) change(b);
        }
    }

    test::FakeClock clock_;
    std::vector<SimulatedBridge> saved_;
    std::unique_ptr<sim::SimulatedTransport> live_;
};

BridgeDevice* Find(const CQuillonDoc& doc, const std::string& path) {
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i)
        if (doc.GetDevice(i)->Path == path) return doc.GetDevice(i);
    return nullptr;
}

std::array<std::uint8_t, 512> BlockBytes(const ConfigBlock& b) {
    std::array<std::uint8_t, 512> bytes{};
    std::memcpy(bytes.data(), b.Data(), 512);
    return bytes;
}

// ---- the matrix ------------------------------------------------------------------------------

class FaultMatrix : public ::testing::TestWithParam<std::tuple<std::size_t, Operation>> {
  protected:
    const FaultRow& Row() const { return kFaults[std::get<0>(GetParam())]; }
    Operation Op() const { return std::get<1>(GetParam()); }

    // Start-up of the program with the fault present.
    CQuillonDoc& StartUp() {
        bridges.SetFaults(Row().faults);
        doc = std::make_unique<CQuillonDoc>(bridges.Start());
        doc->OnNewDocument();
        return *doc;
    }

    void ExpectListing(Listing expected) {
        ASSERT_NE(Find(*doc, kHealthyPath), nullptr) << "a faulty bridge hid the healthy one";
        BridgeDevice* faulty = Find(*doc, kFaultyPath);
        if (expected == Listing::NotListed) {
            EXPECT_EQ(faulty, nullptr);
            EXPECT_EQ(doc->DeviceCount(), 1);
            return;
        }
        ASSERT_NE(faulty, nullptr);
        EXPECT_EQ(doc->DeviceCount(), 2);
        EXPECT_EQ(faulty->ConfigValid(), expected == Listing::Listed);
        if (expected == Listing::Listed) {
            const auto& held = bridges.Saved("faulty").configuration;
            EXPECT_EQ(std::memcmp(faulty->Configuration, held.data(), 512), 0);
        }
    }

    // Nothing was written on top of a block that was not read whole, and no write reached a
    // device that took the bridge's path.
    void ExpectUnchangedWhenUntrusted(const std::array<std::uint8_t, 512>& old) {
        EXPECT_EQ(bridges.Saved("faulty").writesToStranger, 0u) << "a write reached another device";
        if (Row().startup == Listing::ListedUntrusted) {
            EXPECT_EQ(bridges.Saved("faulty").configuration, old)
                << "written on top of a block never read whole";
        }
    }

    // The line below a failure names why, for the faults whose reason the core knows.
    void ExpectReason(const std::string& told) {
        if (Row().faults.replacedAfter) {
            EXPECT_NE(told.find("no longer at " + kFaultyPath), std::string::npos) << told;
        }
        if (Row().faults.readbackDiffersAt) {
            EXPECT_NE(told.find("differed at byte"), std::string::npos) << told;
        }
    }

    // The bridge holds what it held, or the block the program sent; exactly the block sent when
    // the program said so. A bridge that spoils what it is given is its own fault.
    void ExpectOldOrNew(const std::array<std::uint8_t, 512>& old, const std::array<std::uint8_t, 512>& sent,
                        bool reportedWritten) {
        auto held = bridges.Saved("faulty").configuration;
        if (Row().faults.readbackDiffersAt && held != old) held[*Row().faults.readbackDiffersAt] ^= 0xFF;
        if (reportedWritten) {
            EXPECT_EQ(held, sent);
        } else {
            EXPECT_TRUE(held == old || held == sent) << "the bridge holds a mix of the old and the new block";
        }
    }

    // Once the fault is gone, a rescan finds both bridges and a change reaches the faulty one.
    void ExpectProgramKeepsWorking() {
        bridges.Heal();
        if (!doc) doc = std::make_unique<CQuillonDoc>(bridges.Start());
        doc->Rescan();
        ASSERT_EQ(doc->DeviceCount(), 2);
        BridgeDevice* device = Find(*doc, kFaultyPath);
        ASSERT_NE(device, nullptr);
        ConfigEditorSession editor;
        ASSERT_EQ(editor.AttachDevice(*device), 1);
        editor.Open();
        editor.Values.StartWaitTime = 33;
        RecordingPrompt prompt;
        EXPECT_EQ(ApplyChanges(editor.Values, editor.Block, *device, prompt), 1);
        EXPECT_EQ(prompt.Last().text, kUpdated);
        EXPECT_EQ(bridges.Saved("faulty").configuration, BlockBytes(editor.Block));
    }

    void ExpectCliKeepsWorking() {
        bridges.Heal();
        // A fault that spoiled the block leaves it failing its own checksum: a write on top of it
        // takes the user's word.
        const auto& spoiled = bridges.Saved("faulty").configuration;
        const bool damaged = StoredChecksumDiffers(spoiled.data(), spoiled.size());
        if (damaged) {
            EXPECT_EQ(bridges.Cli({"set", kFaultyPath.c_str(), "wait-time=33"}).code, 4);
        }
        const auto r =
            damaged ? bridges.Cli({"set", kFaultyPath.c_str(), "wait-time=33", "--accept-bad-checksum"})
                    : bridges.Cli({"set", kFaultyPath.c_str(), "wait-time=33"});
        EXPECT_EQ(r.code, 0) << r.err;
        ConfigBlock held;
        held.Assign(bridges.Saved("faulty").configuration.data(), 512);
        EXPECT_EQ(held.GetStartWaitTime(), 33);
    }

    Bridges bridges;
    std::unique_ptr<CQuillonDoc> doc;
    test::TempFolder files;
    const std::array<std::uint8_t, 512> healthyBlock = test::MakeBridge("h", {}, 2).configuration;
};

TEST_P(FaultMatrix, OutcomeIsToldAndNothingIsHalfWritten) {
    const FaultRow& row = Row();
    const auto oldBlock = bridges.Saved("faulty").configuration;
    const bool cli = Op() >= Operation::CliList;

    switch (Op()) {
        case Operation::Discovery:
            StartUp();
            ExpectListing(row.startup);
            break;

        case Operation::Rescan: {
            doc = std::make_unique<CQuillonDoc>(bridges.Start());
            doc->OnNewDocument();
            ASSERT_EQ(doc->DeviceCount(), 2);
            bridges.SetFaults(row.faults);
            doc->Rescan();
            ExpectListing(row.rescan);
            break;
        }

        case Operation::OpenEditor: {
            StartUp();
            BridgeDevice* device = Find(*doc, kFaultyPath);
            ASSERT_EQ(device != nullptr, row.startup != Listing::NotListed);
            if (!device) break;
            ConfigEditorSession editor;
            if (row.startup == Listing::ListedUntrusted) {
                EXPECT_EQ(editor.AttachDevice(*device), 0) << "the editor opened on a block never read whole";
                break;
            }
            ASSERT_EQ(editor.AttachDevice(*device), 1);
            editor.Open();
            WorkingValues fromBridge;
            ConfigBlock held;
            held.Assign(oldBlock.data(), 512);
            LoadFromBlock(held, fromBridge);
            RefreshControls(fromBridge);
            EXPECT_EQ(editor.Values == fromBridge, row.startup == Listing::Listed);
            break;
        }

        case Operation::Apply: {
            StartUp();
            BridgeDevice* device = Find(*doc, kFaultyPath);
            ASSERT_EQ(device != nullptr, row.apply != Write::NoDevice);
            if (!device) break;
            ConfigEditorSession editor;
            if (row.apply == Write::Refused) {
                EXPECT_EQ(editor.AttachDevice(*device), 0);
                break;
            }
            ASSERT_EQ(editor.AttachDevice(*device), 1);
            editor.Open();
            editor.Values.StartWaitTime = 9;
            RecordingPrompt prompt;
            const int result = ApplyChanges(editor.Values, editor.Block, *device, prompt);
            EXPECT_EQ(result, row.apply == Write::Updated ? 1 : 0);
            if (row.apply == Write::Updated) {
                EXPECT_EQ(prompt.Last().text, kUpdated);
            } else {
                // The system's words first; a reason may follow on the lines below.
                EXPECT_EQ(prompt.Last().text.rfind(kWriteError, 0), 0u) << prompt.Last().text;
                ExpectReason(prompt.Last().text);
            }
            EXPECT_EQ(prompt.Last().icon,
                      row.apply == Write::Updated ? MessageIcon::Information : MessageIcon::Error);
            ExpectOldOrNew(oldBlock, BlockBytes(editor.Block), result == 1);
            // Until a rescan the editor refuses a bridge whose write was not verified.
            ConfigEditorSession again;
            EXPECT_EQ(again.AttachDevice(*device), result);
            break;
        }

        case Operation::SaveAndLoadFile: {
            StartUp();
            BridgeDevice* device = Find(*doc, kFaultyPath);
            ASSERT_EQ(device != nullptr, row.startup != Listing::NotListed);
            if (!device) break;
            ConfigEditorSession editor;
            if (row.startup == Listing::ListedUntrusted) {
                // No editor, so nothing to save: a blank block never reaches a file.
                EXPECT_EQ(editor.AttachDevice(*device), 0);
                break;
            }
            ASSERT_EQ(editor.AttachDevice(*device), 1);
            editor.Open();
            const std::string file = (files.Path() / "saved.txt").string();
            ProfileFile store;
            RecordingPrompt prompt;
            const WorkingValues saved = editor.Values;
            EXPECT_TRUE(WriteConfigFile(file, saved, store, prompt));
            EXPECT_EQ(prompt.Last().text, kSaved);
            WorkingValues loaded = saved;
            loaded.StartWaitTime = 0;
            const ConfigFileReadResult read = ReadConfigFile(file, loaded, store);
            EXPECT_TRUE(read.ok) << read.errorLine;
            EXPECT_EQ(loaded, saved);
            break;
        }

        case Operation::FirmwareDownload: {
            StartUp();
            BridgeDevice* device = Find(*doc, kFaultyPath);
            ASSERT_EQ(device != nullptr, row.download != Download::NoDevice);
            if (!device) break;
            const std::vector<std::uint8_t> image = test::MakeImage(4096, 4096);
            const std::string file = files.WriteFile("new.upd", image);
            RecordingPrompt prompt;
            QuietBar bar;
            test::FakeWork work;  // the worker runs inside Start
            const DownloadReport report = DownloadFirmware(*device, file, {prompt, bar, work, work});
            const auto& firmware = bridges.Saved("faulty").firmware;
            if (row.download == Download::Completed) {
                EXPECT_EQ(report.Outcome, DownloadOutcome::Completed);
                EXPECT_EQ(prompt.Last().text.rfind(kDownloadCompletedStart, 0), 0u) << prompt.Last().text;
                EXPECT_EQ(firmware, image);
            } else {
                EXPECT_EQ(report.Outcome, DownloadOutcome::Failed);
                EXPECT_EQ(prompt.Last().text, kDownloadFailed);
                ExpectReason(DescribeDeviceFailure(report.Failure));
                EXPECT_TRUE(firmware.empty() || firmware == image) << "part of an image reached the bridge";
            }
            break;
        }

        case Operation::CliList: {
            bridges.SetFaults(row.faults);
            const auto r = bridges.Cli({"list"});
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_NE(r.out.find(kHealthyPath), std::string::npos);
            EXPECT_EQ(r.out.find(kFaultyPath) != std::string::npos, row.startup != Listing::NotListed)
                << r.out;
            if (row.faults.openDenied) {
                EXPECT_NE(r.err.find("refused for lack of permission"), std::string::npos) << r.err;
            }
            break;
        }

        case Operation::CliShowAndSave: {
            bridges.SetFaults(row.faults);
            const int expected = row.startup == Listing::Listed            ? 0
                                 : row.startup == Listing::ListedUntrusted ? 5
                                                                           : 3;
            const auto shown = bridges.Cli({"show", kFaultyPath.c_str()});
            EXPECT_EQ(shown.code, expected) << shown.err;
            const std::string file = (files.Path() / "saved.txt").string();
            const auto saved = bridges.Cli({"config", "save", kFaultyPath.c_str(), file.c_str()});
            EXPECT_EQ(saved.code, expected) << saved.err;
            EXPECT_EQ(fs::exists(file), expected == 0) << "a file was saved from a block never read whole";
            if (expected == 5) {
                EXPECT_NE(shown.err.find("Can't get configuration information of the selected device"),
                          std::string::npos)
                    << shown.err;
                EXPECT_EQ(shown.out.find("checksum"), std::string::npos) << shown.out;
            }
            break;
        }

        case Operation::CliSet: {
            bridges.SetFaults(row.faults);
            const auto r = bridges.Cli({"set", kFaultyPath.c_str(), "wait-time=9"});
            EXPECT_EQ(r.code, row.cliSet) << r.err;
            if (r.code == 0) {
                EXPECT_NE(r.out.find(kUpdated), std::string::npos) << r.out;
            }
            if (r.code == 1) {
                EXPECT_NE(r.err.find(kWriteError), std::string::npos) << r.err;
                ExpectReason(r.err);
            }
            ConfigBlock held;
            held.Assign(bridges.Saved("faulty").configuration.data(), 512);
            if (r.code == 0) {
                EXPECT_EQ(held.GetStartWaitTime(), 9);
            }
            if (r.code == 3 || r.code == 5) {
                EXPECT_EQ(bridges.Saved("faulty").configuration, oldBlock);
            }
            break;
        }

        case Operation::CliConfigLoad: {
            bridges.SetFaults(row.faults);
            const std::string file = (files.Path() / "load.txt").string();
            std::ofstream(file) << kConfigFile;
            const auto r = bridges.Cli({"config", "load", kFaultyPath.c_str(), file.c_str()});
            EXPECT_EQ(r.code, row.cliLoad) << r.err;
            ConfigBlock held;
            held.Assign(bridges.Saved("faulty").configuration.data(), 512);
            if (r.code == 0) {
                EXPECT_EQ(held.GetStartWaitTime(), 9);
                EXPECT_EQ(held.GetMasterModelText(), "Loaded master");
            }
            if (r.code == 1) {
                EXPECT_NE(r.err.find(kWriteError), std::string::npos) << r.err;
                ExpectReason(r.err);
            }
            if (r.code == 3 || r.code == 5) {
                EXPECT_EQ(bridges.Saved("faulty").configuration, oldBlock);
            }
            break;
        }

        case Operation::CliFirmware: {
            bridges.SetFaults(row.faults);
            const std::vector<std::uint8_t> image = test::MakeImage(4096, 4096);
            const std::string file = files.WriteFile("new.upd", image);
            const auto r = bridges.Cli({"firmware", kFaultyPath.c_str(), file.c_str(), "--yes"});
            EXPECT_EQ(r.code, row.cliFirmware) << r.err;
            const auto& firmware = bridges.Saved("faulty").firmware;
            if (r.code == 0) {
                EXPECT_NE(r.out.find(kDownloadCompletedStart), std::string::npos) << r.out;
                EXPECT_EQ(firmware, image);
            } else {
                if (r.code == 1) {
                    EXPECT_NE(r.err.find(kDownloadFailed), std::string::npos) << r.err;
                    ExpectReason(r.err);
                }
                EXPECT_TRUE(firmware.empty() || firmware == image) << "part of an image reached the bridge";
            }
            break;
        }
    }

    ExpectUnchangedWhenUntrusted(oldBlock);
    // Whatever happened to the faulty bridge, the other one was not touched.
    EXPECT_EQ(bridges.Saved("healthy").configuration, healthyBlock);
    EXPECT_TRUE(bridges.Saved("healthy").firmware.empty());
    if (bridges.Live()) {
        EXPECT_EQ(bridges.Live()->OpenHandles(), 0u) << "a handle was left open";
    }

    if (cli) {
        ExpectCliKeepsWorking();
    } else {
        ExpectProgramKeepsWorking();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFaultAndOperation, FaultMatrix,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kFaults)),
                                            ::testing::ValuesIn(kOperations)),
                         [](const ::testing::TestParamInfo<FaultMatrix::ParamType>& info) {
                             return std::string(kFaults[std::get<0>(info.param)].name) + "_" +
                                    OperationName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace quillon
