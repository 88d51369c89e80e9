// SPDX-License-Identifier: MIT
// Commands that say what they change, refuse what is no configuration file, and can be undone.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/ExitCode.h"
#include "common/FileLock.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "tests/cli/SimCli.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/BridgeLockHeldElsewhere.h"
#include "tests/support/BridgeLockPlace.h"
#include "tests/support/LimitedTransport.h"
#include "tests/support/TempFolder.h"

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;
using test::Disk;
using test::MakeBridge;
using test::TempFolder;

// Checks that commands change a bridge only as announced and that a change can be taken back. The
// fixture tests share a SimCli over two bridges whose blocks last from one command to the next,
// while ConfigWrites counts for the latest command alone. History adds a folder for records to
// that fixture. The signal tests mostly build their own transports, so that a signal arrives at an
// exact point of a write or a wait. The last tests use a scenario folder on disk, which lets
// separate processes work on the same bridge.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Device 0 is bridge a, with unique id 000AB00000000001, and device 1 is bridge b, whose id ends
// in 2. Members are destroyed in reverse order, so cli_ is gone before the folder its files and
// history lie in.
class SafeCommands : public ::testing::Test {
  protected:
    std::string File(const char* name, const std::string& content) {
        const std::string path = folder_.File(name);
        TempFolder::Write(path, content);
        return path;
    }
    TempFolder folder_;
    test::SimCli cli_{{MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}};
};

TEST_F(SafeCommands, LoadRefusesWhatIsNoConfigurationFileAndWritesNothing) {
    // Opening a FIFO that has no writer normally blocks, and /dev/zero never ends. The kind of
    // file therefore has to be settled before its content is read, or this test would hang.
    const std::string fifo = folder_.File("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The UTF-16 text is given its length, 8, because a plain literal would end at the first NUL.
    // The last file is one byte over the limit of 65536 and is otherwise plain text, so its size
    // alone is the reason.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder_.Path().string(), "is a folder"},
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {File("utf16.txt", std::string("\xFF\xFE[\0V\0e\0", 8)), "is not a text file"},
        {File("big.txt", std::string(65537, ';')), "is larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        const auto r = cli_({"config", "load", "0", c.path.c_str()});
        EXPECT_EQ(r.code, kExitIoError) << c.path;
        EXPECT_TRUE(Has(r.err, c.path + ": " + c.reason)) << r.err;
        EXPECT_EQ(cli_.ConfigWrites(), 0u) << c.path;
    }
}

TEST_F(SafeCommands, LoadNamesUnusedAndDefaultedKeysThenTheChangesBeforeWriting) {
    // StartWaitTyme is misspelt on purpose, next to the right key with another value: the 9 must
    // be reported and dropped, the 7 stored. MasterPIO is missing, so its default has to be
    // announced.
    const std::string file = File("typo.txt",
                                  "[Hardware Control]\r\nStartWaitTyme=9\r\nStartWaitTime=7\r\n"
                                  "[1394 Config ROM]\r\nVendorID=000AB0\r\nModelID=006220\r\nChipIDHi=06\r\n"
                                  "ChipIDLo=000001\r\n");
    const auto r = cli_({"config", "load", "0", file.c_str()});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_TRUE(Has(r.err, file + ": unknown key [Hardware Control] StartWaitTyme (ignored)")) << r.err;
    EXPECT_TRUE(Has(r.err, "no [Hardware Control] MasterPIO; it takes its default \"2\"")) << r.err;
    const std::string expected = "Bridge: " + Disk(0) + ", unique id 000AB00000000001\nChanges:\n";
    // The bridge and the heading of the change list open the output, so the user reads what is
    // written, and where, before the result.
    EXPECT_EQ(r.out.rfind(expected, 0), 0u) << r.out;
    EXPECT_TRUE(Has(r.out, "  Startup wait time: 5 seconds -> 7 seconds\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Device configuration updated successfully!\n")) << r.out;
    EXPECT_EQ(cli_.Block().GetStartWaitTime(), 7);

    // The dry run names the same keys.
    const auto dry = cli_({"config", "load", "0", file.c_str(), "--dry-run"});
    EXPECT_EQ(dry.code, kExitOk);
    EXPECT_TRUE(Has(dry.err, "unknown key [Hardware Control] StartWaitTyme")) << dry.err;
    // Zero although the load before did write: the count starts anew with each command.
    EXPECT_EQ(cli_.ConfigWrites(), 0u);
}

TEST_F(SafeCommands, DashIsStandardOutputForSaveAndStandardInputForLoad) {
    // 21 differs from the wait time of 5 that bridge a starts with, so the value can be followed
    // through the saved text into the other bridge.
    ASSERT_EQ(cli_({"set", "0", "wait-time=21"}).code, kExitOk);
    const auto saved = cli_({"config", "save", "0", "-"});
    ASSERT_EQ(saved.code, kExitOk) << saved.err;
    EXPECT_TRUE(Has(saved.out, "[Hardware Control]\nMasterPIO=")) << saved.out;
    EXPECT_TRUE(Has(saved.out, "StartWaitTime=21\n")) << saved.out;
    // With the file itself on stdout, the success message has to go to stderr, or it would end up
    // in the saved text and be read back by the load.
    EXPECT_EQ(saved.err, "Configuration file saved successfully!\n");
    // A "-" taken as a file name would leave a file of that name in the working folder.
    EXPECT_FALSE(fs::exists("-"));

    // The saved text goes in as standard input unchanged, as in a pipe from one command to the
    // other.
    const auto loaded = cli_({"config", "load", "1", "-"}, saved.out);
    ASSERT_EQ(loaded.code, kExitOk) << loaded.err;
    EXPECT_EQ(cli_.Block(1).GetStartWaitTime(), 21);
    // Standard input is held to the same rule as a file: a NUL byte means it is not text. The
    // length 4 keeps that NUL in the string.
    EXPECT_EQ(cli_({"config", "load", "1", "-"}, std::string("[S]\0", 4)).code, kExitIoError);
}

// A save over what is no text file keeps it as it was and says why.
TEST_F(SafeCommands, SaveOverWhatIsNoTextFileSaysWhyAndKeepsIt) {
    // Looks like a small configuration file except for the NUL after "[S]"; the length 8 carries
    // it past the literal's end.
    const std::string binary = File("binary.txt", std::string("[S]\0K=V\n", 8));
    const auto r = cli_({"config", "save", "0", binary.c_str()});
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_TRUE(Has(r.err, "Error when saving configuration file!\n")) << r.err;
    EXPECT_TRUE(Has(r.err, binary + ": is not a text file")) << r.err;
    // Compared with its full length, so a file cut short or partly overwritten would show as well.
    EXPECT_EQ(TempFolder::Read(binary), std::string("[S]\0K=V\n", 8));
}

TEST_F(SafeCommands, WritesThatChangeNothingWriteNothing) {
    const struct {
        std::vector<const char*> args;
    } cases[] = {
        {{"set", "0", "wait-time=5"}},
        {{"raid", "0", "--type", "none"}},
    };
    // Run once before the table so that the block already holds whatever choosing "none" stores;
    // only then must the same command in the table find nothing to change. The wait time of 5 is
    // the bridge's starting value.
    ASSERT_EQ(cli_({"raid", "0", "--type", "none"}).code, kExitOk);
    for (const auto& c : cases) {
        const auto r = cli_(c.args);
        EXPECT_EQ(r.code, kExitOk) << c.args[0];
        EXPECT_TRUE(Has(r.out, "Nothing to change")) << r.out;
        EXPECT_EQ(cli_.ConfigWrites(), 0u) << c.args[0];
    }
    // A real change after the two empty ones, listed with old and new value: the type goes from
    // 00h to 40h, the drive count from 0 to 2.
    const auto r = cli_({"raid", "0", "--type", "span", "--drives", "2", "--order", "c0-master,c1-master"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_TRUE(Has(r.out, "  RAID type: 00h -> 40h\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  RAID drive count: 0 -> 2\n")) << r.out;
}

TEST_F(SafeCommands, ExpectIdRefusesAnotherBridge) {
    // Device 0 exists but is not the bridge that was asked for, which counts as no device found.
    // The check comes before the write, so nothing is sent.
    const auto wrong = cli_({"set", "0", "wait-time=9", "--expect-id", "000AB00000000002"});
    EXPECT_EQ(wrong.code, kExitNoDevice);
    EXPECT_TRUE(Has(wrong.err, "has unique id 000AB00000000001, not 000AB00000000002")) << wrong.err;
    EXPECT_EQ(cli_.ConfigWrites(), 0u);
    // The same id in lower case is accepted: letter case does not matter.
    const auto right = cli_({"set", "0", "wait-time=9", "--expect-id", "000ab00000000001"});
    EXPECT_EQ(right.code, kExitOk) << right.err;
    EXPECT_EQ(cli_.Block().GetStartWaitTime(), 9);
}

TEST_F(SafeCommands, ControlCharactersInPlainOutputAreEscaped) {
    // ESC [2J clears a terminal's screen and 07h rings its bell. A product name comes from the
    // device, so printed raw it could act on the user's terminal.
    cli_.Bridges()[0].product = "Evil\x1B[2J\x07";
    for (std::vector<const char*> args : {std::vector<const char*>{"list"}, {"show", "0"}}) {
        const auto r = cli_(args);
        EXPECT_EQ(r.code, kExitOk);
        EXPECT_FALSE(Has(r.out, "\x1B")) << args[0];
        EXPECT_TRUE(Has(r.out, "Evil\\x1B[2J\\x07")) << r.out;
    }
}

// What the user typed comes back in a message escaped as plain output is: a scenario folder that
// cannot be made, a device selector that matches nothing.
TEST(CliOutput, NamesInMessagesHaveTheirControlCharactersEscaped) {
    // The parent folder does not exist, so the scenario folder cannot be created and the name with
    // its ESC comes back in the error.
    const std::string simulate = "--simulate=no-such-parent-\x1B[2J/sc";
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{simulate, "list"}, "quillon-cli: scenario folder no-such-parent-\\x1B[2J/sc cannot be created: "},
        {{"--simulate", "show", "a\x1B[2Jb"}, "quillon-cli: no device matches \"a\\x1B[2Jb\""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args{"quillon-cli"};
        // The pointers refer to strings in the table, which outlives the call.
        for (const std::string& a : c.args) args.push_back(a.c_str());
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_NE(RunCli(static_cast<int>(args.size()), args.data(), in, out, err), kExitOk) << c.said;
        EXPECT_FALSE(Has(err.str(), "\x1B")) << err.str();
        EXPECT_TRUE(Has(err.str(), c.said)) << err.str();
    }
}

TEST(CliOutput, AFailedWriteOfStandardOutputIsAFailure) {
    // A command's output, --help and --version (answered while the options are read), and a
    // configuration file saved to stdout, which is no success when it did not arrive.
    const std::vector<std::vector<const char*>> lines = {
        {"list"}, {"--help"}, {"--version"}, {"config", "save", "0", "-"}};
    for (const std::vector<const char*>& line : lines) {
        std::istringstream in;
        std::ostringstream err;
        // A stream without a buffer is bad from the start, so every write to it fails, as on a
        // full disk or a closed pipe.
        std::ostream out(nullptr);  // nothing can be written to it
        std::vector<const char*> args = {"quillon-cli", "--simulate"};
        args.insert(args.end(), line.begin(), line.end());
        EXPECT_EQ(RunCli(static_cast<int>(args.size()), args.data(), in, out, err), kExitIoError) << line[0];
        EXPECT_TRUE(Has(err.str(), "standard output could not be written")) << line[0] << ": " << err.str();
        // Matters for `config save` to stdout, whose success message goes to stderr and would
        // still be readable there.
        EXPECT_FALSE(Has(err.str(), "successfully")) << line[0] << ": " << err.str();
    }
}

// A transport whose write brings a signal with it, sent to the process as a terminal or `kill`
// sends it, as a user pressing Ctrl-C mid-transfer.
class InterruptingTransport final : public ScsiTransport {
  public:
    InterruptingTransport(std::vector<sim::SimulatedBridge> b, int signal)
        : sim_(std::move(b)), signal_(signal) {}
    ScsiHandle Open(const std::string& path, OpenFailure* why) override { return sim_.Open(path, why); }
    // 3Bh is WRITE BUFFER, the command that carries the configuration and the firmware. Both
    // signals are sent before the simulated bridge gets the command, so they are pending or
    // handled while the write is still to be done. With the default action they would end the test
    // program itself.
    int Execute(ScsiHandle h, ScsiRequest& r) override {
        if (r.cdb[0] == 0x3B) {
            ++writes;
            ::kill(::getpid(), signal_);
            ::kill(::getpid(), signal_);  // pressed again: still the transfer is not cut
        }
        return sim_.Execute(h, r);
    }
    void Close(ScsiHandle h) override { sim_.Close(h); }
    sim::SimulatedTransport sim_;
    int signal_;
    int writes = 0;
};

TEST(CliSignals, ASignalDuringAWriteWaitsForTheEndThenFails) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& c : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        int writes = 0;
        // RunCli owns the transport and the simulated bridge in it, and both are gone when it
        // returns. The listener therefore copies the block out at each change.
        std::vector<std::uint8_t> written;
        const char* args[] = {"quillon-cli", "set", "0", "wait-time=9"};
        const int code = RunCli(4, args, in, out, err, [&](CliContext& ctx) {
            ctx.transportFactory = [&]() -> std::unique_ptr<ScsiTransport> {
                auto t = std::make_unique<InterruptingTransport>(
                    std::vector<sim::SimulatedBridge>{MakeBridge("a", {Disk(0)}, 1)}, c.signal);
                t->sim_.SetChangeListener([&](const sim::SimulatedBridge& b) {
                    written.assign(b.configuration.begin(), b.configuration.end());
                });
                // Passes calls on and hands over the write count in its destructor, the last
                // moment at which the inner transport still exists. The reference n_ points to a
                // local of the test that outlives RunCli.
                struct Counting final : ScsiTransport {
                    Counting(std::unique_ptr<InterruptingTransport> t, int& n) : t_(std::move(t)), n_(n) {}
                    ~Counting() override { n_ = t_->writes; }
                    ScsiHandle Open(const std::string& p, OpenFailure* w) override { return t_->Open(p, w); }
                    int Execute(ScsiHandle h, ScsiRequest& r) override { return t_->Execute(h, r); }
                    void Close(ScsiHandle h) override { t_->Close(h); }
                    std::unique_ptr<InterruptingTransport> t_;
                    int& n_;
                };
                return std::make_unique<Counting>(std::move(t), writes);
            };
        });
        // The shell's convention for a command ended by a signal: SIGINT is 2 and gives 130,
        // SIGTERM is 15 and gives 143.
        EXPECT_EQ(code, 128 + c.signal) << c.name;
        // The write did succeed and is reported so, although the exit code tells of the signal.
        EXPECT_TRUE(Has(out.str(), "Device configuration updated successfully!")) << out.str() << err.str();
        EXPECT_TRUE(Has(err.str(), std::string("stopped by ") + c.name + " after the transfer ended"))
            << err.str();
        EXPECT_EQ(writes, 1) << c.name << ": the write was sent again";
        // Stops the test here if no change was seen, since the next line reads into the vector.
        ASSERT_EQ(written.size(), 512u);
        EXPECT_EQ(written[ConfigBlock::kStartWaitTime], 9);
    }
}

// A held signal is said last: first the transfer's result, then that the signal ends the command,
// as a terminal shows stdout and stderr together.
TEST(CliSignals, TheStopIsSaidAfterTheTransfersResult) {
    TempFolder folder;
    const std::string image = folder.File("new.upd");
    const std::vector<std::uint8_t> bytes = test::MakeImage(4096);
    TempFolder::Write(image, std::string(bytes.begin(), bytes.end()));
    const struct {
        std::vector<const char*> args;
        const char* result;
    } cases[] = {
        {{"quillon-cli", "set", "0", "wait-time=9"}, "Device configuration updated successfully!"},
        {{"quillon-cli", "firmware", "0", image.c_str(), "--yes"}, "Download Firmware Completed."},
    };
    for (const auto& c : cases) {
        std::istringstream in;
        // One stream serves as stdout and stderr, which keeps the order in which the two were
        // written; separate streams would lose it.
        std::ostringstream both;
        const int code =
            RunCli(static_cast<int>(c.args.size()), c.args.data(), in, both, both, [&](CliContext& ctx) {
                ctx.transportFactory = [] {
                    return std::make_unique<InterruptingTransport>(
                        std::vector<sim::SimulatedBridge>{MakeBridge("a", {Disk(0)}, 1)}, SIGINT);
                };
            });
        const std::string said = both.str();
        EXPECT_EQ(code, 128 + SIGINT) << said;
        const std::size_t result = said.find(c.result);
        const std::size_t stop = said.find("quillon-cli: stopped by SIGINT after the transfer ended\n");
        // Both texts must be there before their places are compared: a missing one has the
        // position npos, the largest value, and could pass as the later one.
        ASSERT_NE(result, std::string::npos) << said;
        ASSERT_NE(stop, std::string::npos) << said;
        EXPECT_LT(result, stop) << said;
    }
}

// Ctrl-C while the write finds that another program wrote meanwhile: the command ends there,
// rather than making its change again on the new block as it would without the signal.
TEST(CliSignals, ASignalWhenTheBridgeChangedEndsTheCommandUnwritten) {
    test::SimCli cli({MakeBridge("a", {Disk(0)}, 1)});
    // The scan sends INQUIRY, the identification read and two configuration reads; the write's
    // transaction starts with the identification read again.
    constexpr std::size_t kFirstCommandOfTheWrite = 4;
    bool done = false;
    cli.beforeCommand = [&done](std::size_t n, sim::SimulatedTransport& t) {
        // The flag limits the change to one time, even if the count comes to 4 again.
        if (n != kFirstCommandOfTheWrite || done) return;
        done = true;
        t.Modify("a", [](sim::SimulatedBridge& b) {
            // Another program's write, as seen from here: one byte differs and the checksum is
            // renewed, so the block is valid and only a comparison with the one read earlier shows
            // the change.
            b.configuration[0x10] = 'Q';
            test::RenewChecksum(b.configuration);
        });
        ::kill(::getpid(), SIGINT);
    };
    const auto r = cli({"set", "0", "wait-time=9"});
    EXPECT_EQ(r.code, 128 + SIGINT) << r.err;
    // The block written by the other program stays, as this command's change was worked out from
    // the older one.
    EXPECT_EQ(cli.ConfigWrites(), 0u) << r.err;
    EXPECT_FALSE(Has(r.err, "making the change again")) << r.err;
    EXPECT_TRUE(Has(r.err, "quillon-cli: stopped by SIGINT after the transfer ended\n")) << r.err;
}

// Ctrl-C while `set` waits for another program, before anything is sent (for its write to the
// bridge, or for its record in the bridge's history): the wait ends there and nothing is written
// once the other program has finished.
TEST(CliSignals, CtrlCWhileWaitingForAnotherProgramWritesNothing) {
    // Each row blocks the command at another place: at the lock for writing to the bridge, or at
    // the lock of its history folder, which is taken to record the change. The command must
    // announce the wait, as that text triggers the signal.
    const struct {
        const char* what;
        bool historyHeld;  // else the bridge's lock
        const char* waiting;
        const char* said;
    } cases[] = {
        {"the bridge's lock", false, "waiting for another Quillon write",
         "Stopped while waiting for another Quillon program writing to bridge 000AB00000000001; nothing "
         "was sent."},
        {"the history's lock", true, "waiting for another Quillon program recording in the history",
         "stopped while waiting for another Quillon program recording in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::BridgeLockPlace locks;
        const test::TempFolder folder;
        const std::filesystem::path history = folder.Path() / "history";
        const std::filesystem::path bridgeHistory = history / "000AB00000000001";
        std::filesystem::create_directories(bridgeHistory);
        // New folders get their mode from the umask; setting it here makes them the owner's alone
        // whatever the umask is.
        for (const std::filesystem::path& p : {history, bridgeHistory})
            std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        // The other holder's thread never takes the signal meant for the command.
        sigset_t interrupt, before;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        // A new thread inherits the mask of the one that starts it, so SIGINT is blocked before
        // the holder is started. The mask is put back afterwards; otherwise the signal would stay
        // pending in this thread too.
        pthread_sigmask(SIG_BLOCK, &interrupt, &before);
        std::optional<test::BridgeLockHeldElsewhere> bridgeHeld;
        std::promise<bool> historyHeld;
        std::promise<void> letGo;
        std::thread historyHolder;
        if (c.historyHeld) {
            // The lock lives as long as this function, which waits for letGo. The first promise
            // reports whether the lock was obtained, so the command starts only when it is really
            // held.
            historyHolder = std::thread([&] {
                const FileLock lock(bridgeHistory.string());
                historyHeld.set_value(lock.Held());
                letGo.get_future().wait();
            });
            ASSERT_TRUE(historyHeld.get_future().get());
        } else {
            // Takes the lock for this bridge's id in the folder the command's transport is given
            // below; in any other folder the two would never meet.
            bridgeHeld.emplace(locks.Text(), "000AB00000000001");
            ASSERT_TRUE(bridgeHeld->Held());
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        // Pressed as soon as stderr says what the command waits for.
        class PressingText final : public std::stringbuf {
          public:
            explicit PressingText(const char* waiting) : waiting_(waiting) {}

          protected:
            // Stores the text first, then searches everything written so far, so a phrase that
            // arrives in pieces is still found. The signal thus comes when the wait has been
            // announced, with no timing to guess, and is sent only once.
            std::streamsize xsputn(const char* s, std::streamsize n) override {
                const std::streamsize put = std::stringbuf::xsputn(s, n);
                if (!pressed_ && str().find(waiting_) != std::string::npos) {
                    pressed_ = true;
                    ::kill(::getpid(), SIGINT);
                }
                return put;
            }

          private:
            const char* waiting_;
            bool pressed_ = false;
        } errText(c.waiting);
        std::ostream err(&errText);
        std::istringstream in;
        std::ostringstream out;
        int writes = 0;
        const char* args[] = {"quillon-cli", "set", "0", "wait-time=9"};
        const int code = RunCli(4, args, in, out, err, [&](CliContext& ctx) {
            ctx.historyFolder = history;
            ctx.transportFactory = [&]() -> std::unique_ptr<ScsiTransport> {
                auto t = std::make_unique<test::LimitedTransport>(
                    std::make_unique<sim::SimulatedTransport>(
                        std::vector<sim::SimulatedBridge>{MakeBridge("a", {Disk(0)}, 1)}),
                    std::nullopt);
                t->bridgeLockFolder = locks.Text();
                // Adds 1 for a WRITE BUFFER and 0 for other commands, counted before the command
                // is executed.
                t->beforeExecute = [&writes](const ScsiRequest& r) { writes += r.cdb[0] == 0x3B; };
                return t;
            };
        });
        // The lock is let go only after RunCli has returned, so it was the signal that ended the
        // wait. In the other row no thread was started, and it is not joinable.
        if (historyHolder.joinable()) {
            letGo.set_value();
            historyHolder.join();
        }
        EXPECT_EQ(code, 128 + SIGINT) << errText.str();
        EXPECT_EQ(writes, 0);
        EXPECT_TRUE(Has(errText.str(), c.said)) << errText.str();
    }
}

class History : public SafeCommands {
  protected:
    // The base's members are constructed by now, so the folder exists and cli_ can be told to keep
    // its records in it.
    History() { cli_.history = folder_.Path() / "history"; }
};

TEST_F(History, RestoreGivesBackThePreviousBlockByteForByte) {
    // Taken before the first change, as this is the block the oldest record must give back.
    const ConfigBlock original = cli_.Block();
    ASSERT_EQ(cli_({"set", "0", "wait-time=9"}).code, kExitOk);
    ASSERT_EQ(cli_({"raid", "0", "--type", "span", "--drives", "2", "--order", "c0-master,c1-master"}).code,
              kExitOk);
    const auto list = cli_({"history", "0"});
    EXPECT_EQ(list.code, kExitOk);
    std::istringstream rows(list.out);
    std::string header, newest, oldest, extra;
    // Two changes make two records, so a header and two rows are expected, the newest first. The
    // failing fourth read shows that nothing else is listed.
    std::getline(rows, header);
    std::getline(rows, newest);
    std::getline(rows, oldest);
    EXPECT_FALSE(std::getline(rows, extra)) << list.out;
    EXPECT_TRUE(Has(oldest, "configuration")) << list.out;
    // A row begins with the entry's number, which `restore` takes as its argument; the text up to
    // the first space is that number.
    const std::string oldestEntry = oldest.substr(0, oldest.find(' '));

    const auto dry = cli_({"restore", "0", oldestEntry.c_str(), "--dry-run"});
    EXPECT_EQ(dry.code, kExitOk) << dry.err;
    // What is put back, as the History window names it too, then the change list.
    EXPECT_EQ(dry.out.rfind("Restoring the block recorded ", 0), 0u) << dry.out;
    EXPECT_TRUE(Has(dry.out.substr(0, dry.out.find('\n')), " before configuration (firmware 1.05)"))
        << dry.out;
    // From 9 back to 5: the oldest record holds the block before both changes, so restoring it
    // also undoes the RAID change made after it.
    EXPECT_TRUE(Has(dry.out, "  Startup wait time: 9 seconds -> 5 seconds\n")) << dry.out;
    EXPECT_EQ(cli_.ConfigWrites(), 0u);

    // Without `--yes` the restore needs a confirmation, and no input is given here to answer with.
    EXPECT_EQ(cli_({"restore", "0", oldestEntry.c_str()}).code, kExitRefused);  // not confirmed
    const auto r = cli_({"restore", "0", oldestEntry.c_str(), "--yes"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // All 512 bytes count, including the checksum and any the named settings do not cover.
    for (std::size_t i = 0; i < 512; ++i) EXPECT_EQ(cli_.Block().Data()[i], original.Data()[i]) << i;
    // The restore is undoable in turn.
    const auto json = cli_({"history", "0", "--json"});
    EXPECT_TRUE(Has(json.out, "\"operation\": \"restore\"")) << json.out;
}

// A bridge's history that is there but cannot be opened (here: a link, which is never followed)
// is an error naming why, never "no history" or an empty listing.
TEST_F(History, AHistoryThatCannotBeOpenedIsNotTakenForNone) {
    ASSERT_EQ(cli_({"set", "0", "wait-time=9"}).code, kExitOk);
    const fs::path bridge = *cli_.history / "000AB00000000001";
    const fs::path moved = folder_.Path() / "elsewhere";
    // The records themselves stay intact and readable behind the link, so only the link can be the
    // reason for the error.
    fs::rename(bridge, moved);
    fs::create_directory_symlink(moved, bridge);
    const std::vector<std::vector<const char*>> lines = {{"history", "0"},
                                                         {"history", "0", "--json"},
                                                         {"restore", "0", "--yes"},
                                                         {"restore", "0", "00000001"}};
    for (const std::vector<const char*>& line : lines) {
        SCOPED_TRACE(line[0] + std::string(" ") + line.back());
        const auto r = cli_(line);
        EXPECT_EQ(r.code, kExitIoError) << r.err;
        EXPECT_TRUE(Has(r.err, "symbolic link")) << r.err;
        // Without its first letter the text matches both "No history" and "no history".
        EXPECT_FALSE(Has(r.err, "o history")) << r.err;
        EXPECT_EQ(cli_.ConfigWrites(), 0u);
    }
}

TEST_F(History, ARecordOfAnotherBridgeIsRefused) {
    ASSERT_EQ(cli_({"set", "1", "wait-time=9"}).code, kExitOk);
    fs::path record;
    // Finds the record by walking the tree, so the test does not depend on how the folders in it
    // are named.
    for (const auto& e : fs::recursive_directory_iterator(*cli_.history))
        if (e.is_regular_file()) record = e.path();
    ASSERT_FALSE(record.empty());
    struct stat st {};
    ASSERT_EQ(::stat(record.c_str(), &st), 0);
    // Only the owner may read or write a record; the mask leaves out the file type bits in
    // st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The record is named by its path, which gets round the choice by device. The unique id inside
    // it must then stop bridge b's block from going to bridge a.
    const auto r = cli_({"restore", "0", record.c_str(), "--yes"});
    EXPECT_EQ(r.code, kExitRefused);
    EXPECT_TRUE(Has(r.err, "the record is of bridge 000AB00000000002, not of 000AB00000000001")) << r.err;
    EXPECT_EQ(cli_.ConfigWrites(), 0u);
}

// A record changed after it was written is refused by name, newest first, never passed over.
TEST_F(History, ARecordThatFailsItsChecksIsRefusedNamingWhy) {
    ASSERT_EQ(cli_({"set", "0", "wait-time=9"}).code, kExitOk);
    fs::path record;
    for (const auto& e : fs::recursive_directory_iterator(*cli_.history))
        if (e.is_regular_file()) record = e.path();
    ASSERT_EQ(record.filename(), "00000001.record");
    const std::string text = TempFolder::Read(record.string());
    // The search includes the line break, so "010 = " is found only at the start of a line; adding
    // 1 steps over the break to the row itself.
    const std::size_t row = text.find("\n010 = ") + 1;
    std::string flipped = text;
    // "010 = " is six characters long, so row + 6 is the first hex digit of the data. A '0'
    // becomes '1' and anything else '0', so the digit differs in either case.
    flipped[row + 6] = flipped[row + 6] == '0' ? '1' : '0';  // one byte of row 010 changed
    // The first two texts break the form of a record: a row given twice, and a line that belongs
    // to no entry. The third is well formed, and only the checksum inside the block tells that a
    // digit was changed.
    const struct {
        std::string text, why;
    } cases[] = {
        {text + text.substr(row, text.find('\n', row) - row + 1), "block row 010 is given twice"},
        {text + "extra = 1\n", "not an entry of a record: extra = 1"},
        {flipped, "the record's block does not match its own checksum"},
    };
    for (const auto& c : cases) {
        // Writes the whole text anew, so the damage of one case does not carry over into the next.
        TempFolder::Write(record.string(), c.text);
        const auto r = cli_({"restore", "0", "--yes"});
        EXPECT_EQ(r.code, kExitRefused) << c.why;
        EXPECT_TRUE(Has(r.err, c.why)) << r.err;
        EXPECT_TRUE(Has(r.err, "nothing was written")) << r.err;
        EXPECT_EQ(cli_.ConfigWrites(), 0u);
    }
}

// Sets no transport of its own, so `--simulate` among the arguments decides what the command works
// on. The output is dropped and only the exit code is returned, which is also all a forked child
// can pass on.
int RunQuietly(std::vector<const char*> args) {
    args.insert(args.begin(), "quillon-cli");
    std::istringstream in;
    std::ostringstream out, err;
    return RunCli(static_cast<int>(args.size()), args.data(), in, out, err);
}

TEST(HistoryOption, NoHistoryWritesWithoutARecord) {
    TempFolder folder;
    const std::string simulate = "--simulate=" + (folder.Path() / "scenario").string();
    ASSERT_EQ(RunQuietly({simulate.c_str(), "--no-history", "set", "0", "wait-time=9"}), kExitOk);
    EXPECT_FALSE(fs::exists(folder.Path() / "scenario" / "history"));
    // The same command without the option does create the folder, which shows that its absence
    // above was due to `--no-history`.
    ASSERT_EQ(RunQuietly({simulate.c_str(), "set", "0", "wait-time=10"}), kExitOk);
    EXPECT_TRUE(fs::exists(folder.Path() / "scenario" / "history"));
}

// Two commands change one bridge of a scenario folder at the same time: each loads the bridge
// only after the other has saved, so neither change is lost.
TEST(ScenarioFolder, ConcurrentCommandsKeepEachOthersChanges) {
    TempFolder folder;
    const std::string simulate = "--simulate=" + (folder.Path() / "scenario").string();
    // Sets up the scenario folder before the first round, so the two processes compete over a
    // bridge that exists and not over its creation.
    ASSERT_EQ(RunQuietly({simulate.c_str(), "list"}), kExitOk);
    // The wait time goes from 10 to 17 and the RAID type alternates between span and none. Each
    // round thus asks for values other than those of the round before, and a lost change cannot be
    // hidden by an old value.
    for (int round = 0; round < 8; ++round) {
        const std::string wait = "wait-time=" + std::to_string(10 + round);
        const bool span = round % 2 == 0;
        const pid_t setter = ::fork();
        // The child leaves by _exit, which skips the exit handlers and the flushing of buffers it
        // shares by copy with the test program; otherwise output could appear twice.
        if (setter == 0) ::_exit(RunQuietly({simulate.c_str(), "set", "0", wait.c_str()}));
        const pid_t raid = ::fork();
        if (raid == 0) {
            ::_exit(span ? RunQuietly({simulate.c_str(), "raid", "0", "--type", "span", "--drives", "2",
                                       "--order", "c0-master,c1-master"})
                         : RunQuietly({simulate.c_str(), "raid", "0", "--type", "none"}));
        }
        // Both children must have ended before the folder is read, or the check could see a state
        // between the two saves.
        for (pid_t child : {setter, raid}) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // The exit status means something only if the child ended by itself, so that is asked
            // first.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
        }
        std::istringstream in;
        std::ostringstream out, err;
        const char* show[] = {"quillon-cli", simulate.c_str(), "show", "0", "--json"};
        ASSERT_EQ(RunCli(5, show, in, out, err), kExitOk);
        // The two commands change different fields of the same block. If one had loaded it before
        // the other saved, its own save would have put the old value of the other field back.
        EXPECT_TRUE(Has(out.str(), "\"StartWaitTime\": " + std::to_string(10 + round))) << round;
        EXPECT_TRUE(Has(out.str(), span ? "\"RaidType\": \"40\"" : "\"RaidType\": \"00\"")) << round;
    }
}

}  // namespace
}  // namespace quillon::cli
