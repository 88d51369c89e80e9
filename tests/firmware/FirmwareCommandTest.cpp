// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "firmware/FirmwareImage.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/BridgeLockHeldElsewhere.h"
#include "tests/support/BridgeLockPlace.h"
#include "tests/support/LimitedTransport.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::Disk;
using test::MakeBridge;
using test::MakeImage;

// Every write names the bridge it acts on, just before the question.
const std::string kBridge = "Bridge: \\\\.\\PhysicalDrive0, unique id 000AB00000000001\n";

// The terminal's wording: what to do from a shell, in lines that fit 80 columns.
const std::string kQuestion =
    "Version of the current firmware = 1.05\nVersion of the firmware to be downloaded = 2.0A\n\n"
    "This is a newer version of the firmware.\n"
    "Unmount the file systems on the bridge's disk before downloading.\n"
    "Do you want to continue?";
// On stderr, also when stdout is a pipe.
const std::string kSafetyNote =
    "Sending the firmware to the bridge in one command.\n"
    "Do not unplug the bridge or power it off until this has finished.\n";
// Compared whole, blank line included: with stdout not a terminal it must be the exact end of the
// output. The tests with faults or a terminal look for it as a part, since there other text may
// come before it.
const std::string kCompleted =
    "Download Firmware Completed.\n\n"
    "Power the bridge off and disconnect it, then power it on and reconnect it,\n"
    "and run `quillon-cli list` to use it with its new firmware.\n";

// A user presses Ctrl-C while a WRITE BUFFER is on its way.
void PressCtrlCDuringWrite(const ScsiRequest& request) {
#ifndef _WIN32
    // kill() on the process lets any thread that has not blocked the signal take it, where raise()
    // would aim at the calling thread. Commands with another operation code go through without a
    // signal. SIGINT ends a process by default, so this relies on the command having its own
    // handling in place by the time the write is sent.
    if (request.cdb[0] == 0x3B) ::kill(::getpid(), SIGINT);  // to the process, as a terminal sends it
#else
    (void)request;
#endif
}

// quillon-cli over simulated bridges that keep what happened to them from one run to the next.
class FirmwareCli {
  public:
    // What one command line gave back. The two streams are kept apart because the tests check
    // which of them a text went to, as with the warning that must be on stderr.
    struct Run {
        int code;
        std::string out, err;
    };

    // One bridge, so index 0 is the sole valid one and any other must be refused. Its path and
    // unique id are those that kBridge spells out.
    FirmwareCli() : bridges({MakeBridge("disk", {Disk(0)}, 1)}) {}

    Run operator()(std::vector<const char*> args, const std::string& input = "") {
        args.insert(args.begin(), "quillon-cli");
        std::istringstream in(input);
        std::ostringstream out;
        WatchedText errText(watchErr);
        std::ostream err(&errText);
        const int code = cli::RunCli(
            static_cast<int>(args.size()), args.data(), in, out, err, [this](cli::CliContext& ctx) {
                ctx.stdinIsTerminal = stdinIsTerminal;
                ctx.stdoutIsTerminal = stdoutIsTerminal;
                ctx.stderrIsTerminal = stderrIsTerminal;
                ctx.historyFolder = history;
                ctx.transportFactory = [this]() -> std::unique_ptr<ScsiTransport> {
                    auto t = std::make_unique<sim::SimulatedTransport>(bridges);
                    t->SetChangeListener([this](const sim::SimulatedBridge& b) {
                        for (auto& mine : bridges) {
                            if (mine.name == b.name) mine = b;
                        }
                    });
                    if (!maxTransfer && !interruptDuringWrite && bridgeLockFolder.empty()) return t;
                    auto limited = std::make_unique<test::LimitedTransport>(std::move(t), maxTransfer);
                    if (interruptDuringWrite) limited->beforeExecute = PressCtrlCDuringWrite;
                    limited->bridgeLockFolder = bridgeLockFolder;
                    return limited;
                };
            });
        return {code, out.str(), errText.str()};
    }

    std::vector<sim::SimulatedBridge> bridges;
    bool stdinIsTerminal = false;
    bool stdoutIsTerminal = false;
    bool stderrIsTerminal = false;
    std::optional<std::uint32_t> maxTransfer;
    bool interruptDuringWrite = false;
    std::optional<std::filesystem::path> history;
    std::string bridgeLockFolder;  // the bridges' locks, where another writer may hold one
    // Hears all of stderr so far after each write to it, from whichever thread wrote.
    std::function<void(const std::string&)> watchErr;

  private:
    // Text kept as a string stream keeps it, told to `watch` as it grows.
    class WatchedText final : public std::stringbuf {
      public:
        explicit WatchedText(std::function<void(const std::string&)> watch) : watch_(std::move(watch)) {}

      protected:
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            const std::streamsize put = std::stringbuf::xsputn(s, n);
            if (watch_) watch_(str());
            return put;
        }
        int_type overflow(int_type c) override {
            const int_type put = std::stringbuf::overflow(c);
            if (watch_) watch_(str());
            return put;
        }

      private:
        std::function<void(const std::string&)> watch_;
    };
};

// GoogleTest builds a new fixture for each test, so a bridge and a folder are not shared between
// tests. They are shared by the cases of a loop inside one test, which therefore has to undo what
// a case left behind.
class FirmwareCommand : public ::testing::Test {
  protected:
    // Returns the path by value. Keep it in a local before taking c_str(), or the pointer in the
    // argument list dangles. A second call overwrites the same file.
    std::string Image(std::size_t size = 5000) { return dir.WriteFile("image.upd", MakeImage(size)); }
    // Judged from the bridge, not from what the command said: the listener in FirmwareCli has
    // stored an image there. It tells about the latest run only if the firmware was empty before
    // it.
    bool Sent() const { return !cli.bridges[0].firmware.empty(); }

    FirmwareCli cli;
    test::TempFolder dir;
};

TEST_F(FirmwareCommand, UpdatesTheBridgeWhoseNewVersionShowsAfterAPowerCycle) {
    const std::string file = Image();
    const auto run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
    EXPECT_EQ(run.code, 0) << run.err;
    // Not on a terminal: the bridge named, the question as asked, the answer given, the result, and
    // nothing else.
    EXPECT_EQ(run.out, kBridge + kQuestion + "\nAnswered yes in advance.\n" + kCompleted);
    EXPECT_EQ(run.err, kSafetyNote);
    // The whole image has to arrive unchanged, byte for byte, not just an image of the right
    // length.
    EXPECT_EQ(cli.bridges[0].firmware, MakeImage(5000));

    // Until the bridge is power-cycled it reports its old firmware.
    auto list = cli({"--simulate", "list"});
    // The spaces on both sides make the version match as a column of its own and not as a piece of
    // a longer text.
    EXPECT_NE(list.out.find(" 1.05 "), std::string::npos) << list.out;

    const auto cycle = cli({"--simulate", "power-cycle", "0"});
    EXPECT_EQ(cycle.code, 0) << cycle.err;
    EXPECT_NE(cycle.out.find("firmware revision 2.0A, was 1.05"), std::string::npos) << cycle.out;

    // Run again after the power cycle: the new version must be there and the old one gone, so a
    // list that showed both would fail.
    list = cli({"--simulate", "list"});
    EXPECT_NE(list.out.find(" 2.0A "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find(" 1.05 "), std::string::npos) << list.out;
}

#ifndef _WIN32
// Ctrl-C while the image goes does not cut it off: the download ends whole, then the command
// fails. The block the new firmware may change was kept before.
TEST_F(FirmwareCommand, CtrlCDuringTheTransferWaitsForItsEnd) {
    cli.interruptDuringWrite = true;
    // Where the block is kept. The field stays set for the second run, so `history` reads the
    // folder that the interrupted download wrote to.
    cli.history = dir.Path() / "history";
    const std::string file = Image();
    const auto run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
    // The shell's convention for a command ended by a signal: SIGINT is 2, so the code is 130. It
    // is expected although the image was stored, because a script has to learn that the user
    // wanted to stop.
    EXPECT_EQ(run.code, 128 + SIGINT);
    EXPECT_TRUE(Sent());
    EXPECT_NE(run.out.find("Download Firmware Completed."), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("stopped by SIGINT after the transfer ended"), std::string::npos) << run.err;
    // The next run should just read the history, over the plain transport and with no signal
    // planted in it.
    cli.interruptDuringWrite = false;
    const auto history = cli({"--simulate", "history", "0", "--json"});
    EXPECT_NE(history.out.find("\"operation\": \"firmware\""), std::string::npos) << history.out;
}
#endif

// Another Quillon program writes to the bridge when the worker comes to send: the worker waits for
// it, and stderr says what is waited for (here the other program lets go once it was said).
TEST_F(FirmwareCommand, AnotherWriteToTheBridgeIsWaitedForWithANote) {
    const test::BridgeLockPlace locks;
    cli.bridgeLockFolder = locks.Text();
    std::optional<test::BridgeLockHeldElsewhere> other;
    other.emplace(locks.Text(), "000AB00000000001");
    ASSERT_TRUE(other->Held());
    const std::string note = "waiting for another Quillon write to bridge 000AB00000000001...\n";
    cli.watchErr = [&](const std::string& said) {
        if (other && said.find(note) != std::string::npos) other.reset();
    };
    const std::string file = Image();
    const auto run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, kSafetyNote + note);
    EXPECT_FALSE(other.has_value());
    EXPECT_EQ(cli.bridges[0].firmware, MakeImage(5000));
}

#ifndef _WIN32
// Ctrl-C while the download waits for another program's write to the bridge: nothing has been
// sent yet, so the wait ends there and nothing is sent, rather than the image going out once the
// other program has finished (or the wait running out its bound).
TEST_F(FirmwareCommand, CtrlCWhileWaitingForTheBridgeSendsNothing) {
    const test::BridgeLockPlace locks;
    cli.bridgeLockFolder = locks.Text();
    // The other holder's thread never takes the signal meant for the command.
    sigset_t interrupt, before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &before);
    const test::BridgeLockHeldElsewhere other(locks.Text(), "000AB00000000001");
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(other.Held());
    bool pressed = false;
    cli.watchErr = [&](const std::string& said) {
        if (pressed || said.find("waiting for another Quillon write") == std::string::npos) return;
        pressed = true;
        ::kill(::getpid(), SIGINT);
    };
    const std::string file = Image();
    const auto run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
    EXPECT_EQ(run.code, 128 + SIGINT) << run.err;
    EXPECT_FALSE(Sent());
    EXPECT_NE(run.err.find("Stopped while waiting for another Quillon program writing to bridge "
                           "000AB00000000001; nothing was sent"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("for too long"), std::string::npos) << run.err;
}
#endif

TEST_F(FirmwareCommand, ExpectIdRefusesAnotherBridge) {
    const std::string file = Image();
    // The id asked for ends in 9, the one of the bridge at index 0 in 1. Being told --yes does not
    // help: the mismatch gives the same code as a device that is not found.
    const auto run =
        cli({"--simulate", "firmware", "0", file.c_str(), "--yes", "--expect-id", "000AB00000000009"});
    EXPECT_EQ(run.code, 3);
    EXPECT_FALSE(Sent());
}

TEST_F(FirmwareCommand, AsksOnATerminal) {
    // Upper or lower case does not matter for a yes. A bare Enter and the end of the input (the
    // last case) both count as no, in line with the capital N of the prompt, and a declined
    // download ends with 4.
    const struct {
        const char* input;
        int code;
        bool sent;
    } cases[] = {{"y\n", 0, true}, {"YES\n", 0, true}, {"n\n", 4, false}, {"\n", 4, false}, {"", 4, false}};
    const std::string file = Image();
    cli.stdinIsTerminal = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // All cases use one bridge. Without this, the image stored by "YES" would still be there
        // for "n", and Sent() would report a download that did not happen.
        cli.bridges[0].firmware.clear();
        const auto run = cli({"--simulate", "firmware", "0", file.c_str()}, c.input);
        EXPECT_EQ(run.code, c.code) << run.err;
        // rfind with position 0 tests for a prefix: the output must start with the bridge and the
        // question. The prompt ends in a space and no newline, as the answer is typed on the same
        // line.
        EXPECT_EQ(run.out.rfind(kBridge + kQuestion + " [y/N] ", 0), 0u) << run.out;
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(run.out.find("Download Firmware Completed.") != std::string::npos, c.sent);
    }
}

// The question is asked where the terminal shows it: with stdout sent to a file or a pipe
// (`> log`, `| tee`) and stderr still on the terminal, on stderr, or the user would wait on an
// answer to a question never seen.
TEST_F(FirmwareCommand, TheQuestionIsAskedOnTheTerminal) {
    const struct {
        bool stdoutIsTerminal, stderrIsTerminal, onStderr;
    } cases[] = {{true, true, false}, {false, true, true}, {true, false, false}, {false, false, false}};
    const std::string file = Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stdout " << c.stdoutIsTerminal << ", stderr " << c.stderrIsTerminal);
        FirmwareCli fresh;
        fresh.stdinIsTerminal = true;
        fresh.stdoutIsTerminal = c.stdoutIsTerminal;
        fresh.stderrIsTerminal = c.stderrIsTerminal;
        const auto run = fresh({"--simulate", "firmware", "0", file.c_str()}, "n\n");
        EXPECT_EQ(run.code, 4);
        const std::string& asked = c.onStderr ? run.err : run.out;
        const std::string& other = c.onStderr ? run.out : run.err;
        EXPECT_NE(asked.find(kQuestion + " [y/N] "), std::string::npos) << asked;
        EXPECT_EQ(other.find("[y/N]"), std::string::npos) << other;
        EXPECT_TRUE(fresh.bridges[0].firmware.empty());
    }
}

TEST_F(FirmwareCommand, WithoutATerminalOnlyYesConfirms) {
    const std::string file = Image();
    // The "y" is offered on purpose: piped input must not pass for a user's consent.
    const auto run = cli({"--simulate", "firmware", "0", file.c_str()}, "y\n");
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find("--yes"), std::string::npos) << run.err;
    EXPECT_FALSE(Sent());
}

TEST_F(FirmwareCommand, RefusedFilesSendNothing) {
    std::vector<std::uint8_t> wrongTag = MakeImage(500);
    wrongTag[65] = 0x00;
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: no such file
        int code;
        const char* message;
        // The operating system's, or what the file holds, on a line of its own after the message.
        const char* reason;
    } cases[] = {
        {"no such file", std::nullopt, 5, "quillon-cli: Couldn't find firmware file !\n",
         "No such file or directory"},
        {"too large", MakeImage(FirmwareImage::kCapacity), 4, "quillon-cli: Not a valid firmware file!\n",
         "holds 262144 bytes or more; a firmware file holds at most 262143"},
        {"wrong tag", wrongTag, 4, "quillon-cli: The firmware is not for this selected device\n",
         "holds 25h 00h at offset 64, not the tag 25h C9h"},
        {"length past the end", MakeImage(500, 501), 4, "quillon-cli: Inconsistent firmware file\n",
         "its download length (offsets 81-84) is 501 bytes, beyond the end of the file (500 bytes)"},
        {"length 0", MakeImage(500, 0), 4, "quillon-cli: Inconsistent firmware file\n",
         "its download length (offsets 81-84) is 0"},
        {"empty file", std::vector<std::uint8_t>{}, 4,
         "quillon-cli: The firmware is not for this selected device\n",
         "holds only 0 bytes, too few for the tag at offset 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file =
            c.bytes ? dir.WriteFile("f.upd", *c.bytes) : (dir.Path() / "none.upd").string();
        for (const char* check : {"", "--check"}) {
            SCOPED_TRACE(check);
            const auto run = *check ? cli({"firmware", "--check", file.c_str()})
                                    : cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
            EXPECT_EQ(run.code, c.code);
            EXPECT_EQ(run.err, std::string(c.message) + "quillon-cli: " + file + ": " + c.reason + "\n");
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(Sent());
        }
    }
}

// A name that is no image file: the message the desktop program shows, then the file and why, with
// what a terminal would take as control escaped.
TEST_F(FirmwareCommand, AFolderOrANameWithControlCharactersIsNamedOnTheLineBelow) {
    const std::string folder = dir.Path().string();
    const auto run = cli({"--simulate", "firmware", "0", folder.c_str(), "--yes"});
    EXPECT_EQ(run.code, 5);
    EXPECT_EQ(run.err, "quillon-cli: Not a valid firmware file!\nquillon-cli: " + folder + ": is a folder\n");
    const std::string start = (dir.Path() / "a").string();
    const std::string odd = start + "\x1b[2Jb.upd";
    const auto check = cli({"firmware", "--check", odd.c_str()});
    EXPECT_EQ(check.code, 5);
    EXPECT_EQ(check.err, "quillon-cli: Couldn't find firmware file !\nquillon-cli: " + start +
                             "\\x1B[2Jb.upd: No such file or directory\n");
}

TEST_F(FirmwareCommand, ABridgeThatRefusesTheImageIsAFailedDownload) {
    const struct {
        const char* what;
        std::function<void(sim::SimulatedBridge&)> fault;
        int code;
        const char* detail;  // how stderr goes on after the failure message
    } cases[] = {
        {"check condition",
         [](sim::SimulatedBridge& b) { b.faults.checkCondition.insert(sim::SimCommand::FirmwareWrite); }, 1,
         "quillon-cli: the bridge answered CHECK CONDITION: Illegal Request"},
        {"recovered error",
         [](sim::SimulatedBridge& b) {
             b.faults.checkCondition.insert(sim::SimCommand::FirmwareWrite);
             b.faults.sense = {0x70, 0, 0x01, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x17, 0x01};
         },
         0, nullptr},
        {"platform call fails",
         [](sim::SimulatedBridge& b) { b.faults.fail.insert(sim::SimCommand::FirmwareWrite); }, 1,
         "quillon-cli: I/O error\n"},
        // Discovery takes three commands; the bridge is gone when it is identified again before the
        // image would go.
        {"unplugged after discovery", [](sim::SimulatedBridge& b) { b.faults.unplugAfter = 4; }, 1,
         "quillon-cli: The bridge at \\\\.\\PhysicalDrive0 could not be identified again (no such device); "
         "nothing was sent. Rescan and try again.\n"},
        // Another bridge answers at the path now: nothing is sent to it.
        {"another bridge at the path", [](sim::SimulatedBridge& b) { b.faults.replacedAfter = 4; }, 1,
         "quillon-cli: The bridge is no longer at \\\\.\\PhysicalDrive0"},
    };
    const std::string file = Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cli.bridges = {MakeBridge("disk", {Disk(0)}, 1)};
        c.fault(cli.bridges[0]);
        const auto run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
        EXPECT_EQ(run.code, c.code) << run.err;
        if (c.detail) {
            // The warning comes first when the transfer began.
            const std::size_t failed = run.err.rfind(kSafetyNote, 0) == 0 ? kSafetyNote.size() : 0;
            EXPECT_EQ(run.err.find(std::string("quillon-cli: Download Firmware Failed!\n") + c.detail),
                      failed)
                << run.err;
            EXPECT_EQ(run.out.find("Completed"), std::string::npos);
        } else {
            EXPECT_EQ(run.err, kSafetyNote);
            EXPECT_NE(run.out.find(kCompleted), std::string::npos);
        }
    }
}

// The warning goes to stderr, so a pipe on stdout does not hide it; the time taken is shown on a
// terminal only.
TEST_F(FirmwareCommand, WarnsOnStderrAndShowsTheTimeTakenOnATerminal) {
    const std::string file = Image();
    // Only stdout changes between the two passes. Stdin is not a terminal in either, which is why
    // --yes is given.
    for (const bool terminal : {true, false}) {
        cli.stdoutIsTerminal = terminal;
        cli.bridges = {MakeBridge("disk", {Disk(0)}, 1)};
        const auto run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, kSafetyNote) << terminal;
        // The carriage return goes back to the start of the line, so the time is redrawn in place.
        // Just the beginning is matched, as the digits after it depend on how long the run took.
        const auto elapsed = run.out.find("\rElapsed 0:0");
        const auto completed = run.out.find(kCompleted);
        EXPECT_EQ(elapsed != std::string::npos, terminal) << run.out;
        ASSERT_NE(completed, std::string::npos) << run.out;
        if (terminal) {
            EXPECT_LT(elapsed, completed);
        }
        // No part of the warning may show up on stdout too. Nor may a percentage: the image goes
        // in one command, so there is no partial progress to report.
        EXPECT_EQ(run.out.find("unplug"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find('%'), std::string::npos);
    }
}

TEST_F(FirmwareCommand, AnImageThePathCannotPassInOneCommandIsNotSent) {
    const std::string file = Image(5000);
    // One byte too few for the image. The message must give both sizes, and the second run with
    // 5000 shows that a transfer of exactly the limit is allowed.
    cli.maxTransfer = 4999;
    auto run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find("5000 bytes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("4999 bytes"), std::string::npos) << run.err;
    EXPECT_FALSE(Sent());

    cli.maxTransfer = 5000;
    run = cli({"--simulate", "firmware", "0", file.c_str(), "--yes"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Sent());
}

TEST_F(FirmwareCommand, CheckJudgesAnImageWithoutAskingOrSending) {
    std::vector<std::uint8_t> wrongTag = MakeImage(500);
    wrongTag[64] = 0x00;
    const std::string good = Image(5000);
    const std::string bad = dir.WriteFile("bad.upd", wrongTag);
    const std::string missing = (dir.Path() / "none.upd").string();
    // The argument lists hold pointers into good, bad and missing, so those strings are declared
    // first and must not change while the cases run. A limit matters only when a device is named:
    // the same 4999 refuses the image for device 0 and accepts it when the file is checked alone.
    const struct {
        const char* what;
        std::vector<const char*> args;
        std::optional<std::uint32_t> limit;
        int code;
        const char* out;  // the start of stdout
        const char* err;  // a part of stderr
    } cases[] = {
        {"image alone",
         {"firmware", "--check", good.c_str()},
         std::nullopt,
         0,
         "accepted: firmware 2.0A, 5000 bytes",
         ""},
        {"with a device",
         {"firmware", "--check", good.c_str(), "0"},
         std::nullopt,
         0,
         "accepted for \\\\.\\PhysicalDrive0: firmware 2.0A (newer than the bridge's 1.05)",
         ""},
        {"device first", {"firmware", "0", "--check", good.c_str()}, std::nullopt, 0, "accepted for", ""},
        {"too large for the path",
         {"firmware", "--check", good.c_str(), "0"},
         4999,
         4,
         "",
         "passes at most 4999 bytes"},
        {"no device needed for the image", {"firmware", "--check", good.c_str()}, 4999, 0, "accepted", ""},
        {"wrong tag",
         {"firmware", "--check", bad.c_str()},
         std::nullopt,
         4,
         "",
         "The firmware is not for this selected device"},
        {"missing file",
         {"firmware", "--check", missing.c_str()},
         std::nullopt,
         5,
         "",
         "No such file or directory"},
        {"unknown device",
         {"firmware", "--check", good.c_str(), "7"},
         std::nullopt,
         3,
         "",
         "no device at index 7"},
        {"with --yes", {"firmware", "--check", good.c_str(), "0", "--yes"}, std::nullopt, 2, "", "excludes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in every case, so an empty limit also clears the 4999 of the case before.
        cli.maxTransfer = c.limit;
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "--simulate");
        const auto run = cli(args, "y\n");
        EXPECT_EQ(run.code, c.code) << run.err;
        if (c.code == 0) {
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
            // What an acceptance rests on, and what it cannot know.
            EXPECT_NE(run.out.find("\nChecked: the tag"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("Not checked, as the file does not tell"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("continue"), std::string::npos) << "never asks: " << run.out;
        // No case may send, so the bridge they share stays empty and needs no reset; a single
        // write would show in all cases after it.
        EXPECT_FALSE(Sent());
    }
}

// --yes answers for a newer image only: a downgrade or a reinstall of the bridge's own version
// needs its own --allow-..., as a script cannot read the question; on a terminal the user decides.
TEST_F(FirmwareCommand, YesApprovesADowngradeOrReinstallOnlyWhenAllowed) {
    // The image's version is set against the bridge's 1.05: 2.0A is newer, 1.05 the same, 1.04
    // older. The two allowances do not stand in for each other, so 1.04 with --allow-reinstall is
    // still refused. The last case has no options at all, and the user's "y" is enough.
    const struct {
        const char* what;
        std::uint8_t major, minor;  // the bridge has 1.05
        std::vector<const char*> options;
        bool terminal;
        int code;
        const char* err;  // a part of stderr
    } cases[] = {
        {"newer", 2, 0x0A, {"--yes"}, false, 0, ""},
        {"same", 1, 0x05, {"--yes"}, false, 4, "only with --allow-reinstall; nothing was sent"},
        {"same, allowed", 1, 0x05, {"--yes", "--allow-reinstall"}, false, 0, ""},
        {"older", 1, 0x04, {"--yes"}, false, 4, "only with --allow-older; nothing was sent"},
        {"older, allowed", 1, 0x04, {"--yes", "--allow-older"}, false, 0, ""},
        {"older, the other allowance", 1, 0x04, {"--yes", "--allow-reinstall"}, false, 4, "--allow-older"},
        {"older, asked on a terminal", 1, 0x04, {}, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Used in place of the fixture's cli, so each case starts with an empty bridge and the
        // firmware tells about this case alone.
        FirmwareCli fresh;
        fresh.stdinIsTerminal = c.terminal;
        const std::string file = dir.WriteFile("image.upd", MakeImage(5000, 5000, c.major, c.minor));
        std::vector<const char*> args{"--simulate", "firmware", "0", file.c_str()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The "y" counts only in the terminal case; in the others stdin is not a terminal and the
        // options have to decide.
        const auto run = fresh(args, "y\n");
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(fresh.bridges[0].firmware.empty(), c.code != 0);
    }
}

TEST_F(FirmwareCommand, NamesABridgeThatIsThere) {
    const std::string file = Image();
    const auto run = cli({"--simulate", "firmware", "5", file.c_str(), "--yes"});
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.err.find("no device at index 5"), std::string::npos) << run.err;
    EXPECT_FALSE(Sent());
}

TEST(PowerCycleCommand, FindsTheBridgeByPathNameOrIdEvenWhenUnplugged) {
    const std::string path = Disk(0);
    // The id is given in lower case although the bridge reports it with capitals, so ids must
    // match regardless of case.
    for (const char* selector : {path.c_str(), "disk", "000ab00000000001"}) {
        SCOPED_TRACE(selector);
        FirmwareCli cli;
        cli.bridges[0].unplugged = true;
        // Planted directly, in the state a download leaves behind, so this test needs no image
        // file.
        cli.bridges[0].pendingRevision = "3.00";
        const auto run = cli({"--simulate", "power-cycle", selector});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_FALSE(cli.bridges[0].unplugged);
        EXPECT_EQ(cli.bridges[0].revision, "3.00");
        // Taken over and then cleared, so another power cycle has no new version to apply.
        EXPECT_FALSE(cli.bridges[0].pendingRevision);
    }
}

// A scenario's bridge name and revision are the folder's, any bytes: printed escaped, as every
// bridge text is.
TEST(PowerCycleCommand, PrintsTheBridgesTextsEscaped) {
    FirmwareCli cli;
    cli.bridges[0].name = "d\x1B[2Jisk";
    cli.bridges[0].pendingRevision = "3\x1B]0";
    const auto run = cli({"--simulate", "power-cycle", "0"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("d\\x1B[2Jisk"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3\\x1B]0"), std::string::npos) << run.out;
}

TEST(PowerCycleCommand, RefusesWhatItCannotDo) {
    // A command line that cannot work (no --simulate, no DEVICE) gives 2; a well-formed one that
    // names a bridge which is not there gives 3, by name as by index.
    const struct {
        std::vector<const char*> args;
        int code;
        const char* err;
    } cases[] = {
        {{"power-cycle", "0"}, 2, "simulated bridges only"},
        {{"--simulate", "power-cycle", "nothing"}, 3, "no device matches \"nothing\""},
        {{"--simulate", "power-cycle", "3"}, 3, "no device at index 3"},
        {{"--simulate", "power-cycle"}, 2, "DEVICE"},
    };
    for (const auto& c : cases) {
        // The last argument names the case in a failure message.
        SCOPED_TRACE(c.args.back());
        FirmwareCli cli;
        const auto run = cli(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace quillon
