// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "cli/ExitCode.h"
#include "testkit/SimBridges.h"
#include "tests/cli/SimCli.h"
#include "tests/support/TempFolder.h"
#ifdef _WIN32
#include <windows.h>

#include "common/windows/WideText.h"
#endif

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;
using test::Disk;
using test::MakeBridge;

// Reads in binary so that line ends reach the comparisons exactly as they were written. A file
// that cannot be opened gives an empty string, not an error, so a save that wrote nothing shows up
// as a line not found.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream is a temporary that is flushed and closed at the end
// of the statement, so the command run next reads the whole content.
void WriteFile(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

// Each test gets its own folder and its own pair of simulated bridges, so faults and patched bytes
// set in one test do not reach the next. The second bridge lets a test show that a load changes
// just the one named, and gives --expect-id a real but wrong id.
class ConfigCommand : public ::testing::Test {
  protected:
    std::string File(const char* name) const { return folder_.File(name); }

    test::TempFolder folder_;
    test::SimCli cli_{{MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}};
};

TEST_F(ConfigCommand, SaveWritesTheBridgesValues) {
    const std::string file = File("a.txt");
    const auto r = cli_({"config", "save", "0", file.c_str()});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, "Configuration file saved successfully!\n");
    const std::string c = ReadFile(file);
    // The line break at the end of each entry pins the whole value: "StartWaitTime=5\n" does not
    // match a saved 50, nor a line ended by a carriage return.
    for (const char* line : {"VendorText=Tevano\n", "VendorID=000AB0\n", "ChipIDHi=06\n", "ChipIDLo=000123\n",
                             "ModelID=006220\n", "MasterPIO=4\n", "SlaveDMA=1\n", "StartWaitTime=5\n",
                             "ReadMaxPayload=2048\n", "VendorTextFrom=1\n", "ChipIDHiFrom=0\n"}) {
        EXPECT_NE(c.find(line), std::string::npos) << line;
    }
    // Saving has to leave the bridge alone, so not even a rewrite of the same block is accepted.
    EXPECT_EQ(cli_.ConfigWrites(), 0u);
}

TEST_F(ConfigCommand, SaveOverAnExistingFileKeepsItsOtherLines) {
    const std::string file = File("a.txt");
    WriteFile(file, "[Notes]\nOwner=lab 3\n[Vendor Name]\nVendorText=Old\n");
    ASSERT_EQ(cli_({"config", "save", "0", file.c_str()}).code, kExitOk);
    const std::string c = ReadFile(file);
    // rfind with position 0 can match only at the very start. This holds the foreign section to
    // its place and shows Old replaced on its own line, not a second VendorText added further
    // down.
    EXPECT_EQ(c.rfind("[Notes]\nOwner=lab 3\n[Vendor Name]\nVendorText=Tevano\n", 0), 0u) << c;
}

TEST_F(ConfigCommand, SaveFailures) {
    const std::string missing = File("no/such/dir.txt");
    const auto r = cli_({"config", "save", "0", missing.c_str()});
    EXPECT_EQ(r.code, kExitFailed);
#ifdef _WIN32
    // The message, then why, in the system's words.
    EXPECT_EQ(r.err, "quillon-cli: Error when saving configuration file!\nquillon-cli: " + missing + ": " +
                         SystemErrorText(ERROR_PATH_NOT_FOUND) + "\n");
#else
    // The message, then why: the folder that is missing, named as the folder.
    EXPECT_EQ(r.err, "quillon-cli: Error when saving configuration file!\nquillon-cli: " + missing +
                         ": its folder " + File("no/such") + ": No such file or directory\n");
#endif

    // A model text from the device that holds a line break would add entries to the file: to a
    // file and to stdout alike, nothing is written and the field is named.
    std::memcpy(cli_.Bridges()[0].configuration.data() + 64, "A\nB=1           ", 16);
    const std::string file = File("broken.txt");
    // The path and "-" run through the same checks, because standard output has no file whose
    // absence could be tested; there the empty r.out is the proof.
    for (const char* target : {file.c_str(), "-"}) {
        SCOPED_TRACE(target);
        const auto broken = cli_({"config", "save", "0", target});
        EXPECT_EQ(broken.code, kExitFailed);
        EXPECT_EQ(broken.out, "");
        EXPECT_EQ(
            broken.err,
            "quillon-cli: Error when saving configuration file!\nquillon-cli: Master model text holds a line "
            "break, which would add entries of its own to the file\n");
    }
    // The text has to be refused before the file is opened for writing, or an empty or partial
    // file would remain here.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ConfigCommand, SaveOneBridgeLoadIntoAnother) {
    const std::string file = File("a.txt");
    ASSERT_EQ(cli_({"config", "save", "0", file.c_str()}).code, kExitOk);
    WriteFile(file, ReadFile(file) + "\n");  // a file edited by hand still loads
    std::string c = ReadFile(file);
    // The counts are the exact lengths of the old entries, 15 and 14 characters, and must change
    // with them. If the saved file lacked an entry, find would give npos and replace would throw,
    // which fails the test.
    c.replace(c.find("StartWaitTime=5"), 15, "StartWaitTime=21");
    // Lower-case digits go in on purpose: the change list below shows them as ABCDEF, so input in
    // either case is the same number.
    c.replace(c.find("ModelID=006220"), 14, "ModelID=abcdef");
    WriteFile(file, c);

    const auto r = cli_({"config", "load", "1", file.c_str()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // The checksum step follows from the other two changes. The model ID bytes go from 00+62+20 =
    // 130 to AB+CD+EF = 615, which adds 485, and the wait time adds 16. DDh is 221, and 221 + 501
    // = 722, which is 210 or D2h modulo 256. Any other change of the test values needs this line
    // worked out again.
    EXPECT_EQ(
        r.out,
        "Bridge: \\\\.\\PhysicalDrive1, unique id 000AB00000000002\nChanges:\n"
        "  Model ID: 006220 -> ABCDEF\n  Startup wait time: 5 seconds -> 21 seconds\n  Checksum: DD -> D2\n"
        "Device configuration updated successfully!\n");
    // Read back from the simulated bridge, so the checks do not rest on what the command printed
    // about itself.
    const ConfigBlock b = cli_.Block(1);
    EXPECT_EQ(b.GetStartWaitTime(), 21);
    EXPECT_EQ(b.GetModelID(), 0xABCDEFu);
    EXPECT_EQ(b.GetChecksum(), b.ComputeChecksum());
    // The source bridge keeps its 5 seconds: index 1 on the command line must not touch index 0.
    EXPECT_EQ(cli_.Block(0).GetStartWaitTime(), 5);

    // Every other value arrived as it was on the first bridge.
    const ConfigBlock a = cli_.Block(0);
    EXPECT_EQ(b.GetVendorID(), a.GetVendorID());
    EXPECT_EQ(b.GetChipIDLo(), a.GetChipIDLo());
    EXPECT_EQ(b.GetMasterModes(), a.GetMasterModes());
    EXPECT_EQ(b.GetSlaveModes(), a.GetSlaveModes());
    EXPECT_EQ(b.GetSourceFlags(), a.GetSourceFlags());
    EXPECT_EQ(b.GetMasterModelText(), a.GetMasterModelText());
}

TEST_F(ConfigCommand, ParseFailureWritesNothing) {
    const std::string file = File("bad.txt");
    // VendorID has two digits where six are needed. The message is compared whole, so it also
    // shows that the load stops at that value and says nothing of the MasterPIO entry after it.
    WriteFile(file, "[1394 Config ROM]\nVendorID=12\n[Hardware Control]\nMasterPIO=9\n");
    // A copy, not a reference, or the comparison at the end would hold the block against itself.
    const auto before = cli_.Bridges()[0].configuration;
    const auto r = cli_({"config", "load", "0", file.c_str()});
    EXPECT_EQ(r.code, kExitRefused);
    EXPECT_EQ(r.err,
              "quillon-cli: Configuration file parsing error:\n\nVendor ID must be a 6-digit hexadecimal "
              "number.\n");
    EXPECT_EQ(cli_.ConfigWrites(), 0u);
    EXPECT_EQ(cli_.Bridges()[0].configuration, before);
}

TEST_F(ConfigCommand, DryRunShowsTheChangesAndWritesNothing) {
    const std::string file = File("new.txt");
    WriteFile(file, "[Vendor Name]\nVendorText=Acme\n[Hardware Control]\nStartWaitTime=9\n");
    const auto r = cli_({"config", "load", "0", file.c_str(), "--dry-run"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // The changes are searched for one by one because the list holds more than these two: keys the
    // file leaves out take their defaults, such as a model ID of 000000 in place of 006220.
    EXPECT_NE(r.out.find("Vendor text: \"Tevano\" -> \"Acme\"\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Startup wait time: 5 seconds -> 9 seconds\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Dry run: nothing was written.\n"), std::string::npos);
    EXPECT_EQ(cli_.ConfigWrites(), 0u);
}

TEST_F(ConfigCommand, LongVendorTextIsCutToEightAndSaysSo) {
    // Marks the eight bytes right behind the vendor text, which sits at 24 to 31. A copy of all 16
    // characters would put "89ABCDEF" over these marks.
    std::memset(cli_.Bridges()[0].configuration.data() + 32, 0x5A, 8);
    // The marks were written straight into the block, so its checksum is worked out again before
    // the command reads it.
    test::RenewChecksum(cli_.Bridges()[0].configuration);
    const std::string file = File("long.txt");
    WriteFile(file, "[Vendor Name]\nVendorText=0123456789ABCDEF\n");
    const auto r = cli_({"config", "load", "0", file.c_str()});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    EXPECT_NE(r.err.find("keeps the first 8 characters of the vendor text \"0123456789ABCDEF\""),
              std::string::npos)
        << r.err;
    const auto& bytes = cli_.Bridges()[0].configuration;
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 32), "01234567");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 32, bytes.begin() + 40),
              std::vector<std::uint8_t>(8, 0x5A));
}

TEST_F(ConfigCommand, WriteThatDoesNotVerifyFails) {
    // The simulated bridge takes the write but reads back differently at this byte; the same 55
    // has to turn up in the error text.
    cli_.Bridges()[0].faults.readbackDiffersAt = 55;
    const std::string file = File("defaults.txt");
    WriteFile(file, "[Vendor Name]\n");  // every default
    const auto r = cli_({"config", "load", "0", file.c_str()});
    EXPECT_EQ(r.code, kExitFailed);
    // The keys that took their defaults are named before the write; then its result.
    EXPECT_NE(r.err.find("no [1394 Config ROM] ModelID; it takes its default \"000000\"\n"),
              std::string::npos);
    const std::string failed =
        "Error writing configuration to device!\n"
        "The configuration read back from the bridge differed at byte 55.\n";
    // Only the end of stderr is compared, since the notes about defaults come first. Were stderr
    // shorter than the expected text, the subtraction would wrap and substr would throw.
    EXPECT_EQ(r.err.substr(r.err.size() - failed.size()), failed);
    // The bridge and its changes go to stdout before the write, so they are there even when it
    // fails.
    EXPECT_EQ(r.out.rfind("Bridge: ", 0), 0u) << r.out;
}

TEST_F(ConfigCommand, OneSectionLoadsEveryDefaultButAMissingFileIsRefused) {
    const std::string missing = File("typo.txt");
    const auto r = cli_({"config", "load", "0", missing.c_str()});
    EXPECT_EQ(r.code, kExitIoError);
    EXPECT_EQ(cli_.ConfigWrites(), 0u);

    EXPECT_NE(r.err.find("load a file holding only the line [Vendor Name]"), std::string::npos) << r.err;
    const std::string empty = File("defaults.txt");
    WriteFile(empty, "[Vendor Name]\n");
    ASSERT_EQ(cli_({"config", "load", "0", empty.c_str()}).code, kExitOk);
    const ConfigBlock b = cli_.Block(0);
    EXPECT_EQ(b.GetVendorText(), "Tevano");
    // The bridge starts at 5 seconds, so a 2 here shows that the default was really written and
    // the old value not kept.
    EXPECT_EQ(b.GetStartWaitTime(), 2);
    EXPECT_EQ(b.GetMasterModes(), 0x00001FE7u);
    EXPECT_EQ(b.GetSourceFlags(), 0x0003);
    EXPECT_EQ(b.GetChipIDHi(), 0x06);
}

TEST_F(ConfigCommand, Usage) {
    EXPECT_EQ(cli_({"config"}).code, kExitUsage);
    EXPECT_EQ(cli_({"config", "save", "0"}).code, kExitUsage);
    // Neither the file nor bridge 9 exists, and the exit code tells which was looked at first. The
    // same index with a readable file gives kExitNoDevice below. The temporary path string lives
    // until the call has returned, so its c_str() stays valid.
    EXPECT_EQ(cli_({"config", "load", "9", File("x").c_str()}).code, kExitIoError);  // file checked first
    const std::string empty = File("e.txt");
    WriteFile(empty, "[Vendor Name]\n");
    EXPECT_EQ(cli_({"config", "load", "9", empty.c_str()}).code, kExitNoDevice);
    const auto nameless = cli_({"config", "save", "0", ""});
    EXPECT_EQ(nameless.code, kExitUsage);
    EXPECT_EQ(nameless.err.rfind(
                  "quillon-cli: the FILE named is empty\nName a file, or - for standard output.\n", 0),
              0u)
        << nameless.err;
    const auto dash = cli_({"config", "save", "0", "-x.ini"});
    EXPECT_EQ(dash.code, kExitUsage);
    EXPECT_NE(
        dash.err.find(
            "note: \"-x.ini\" was taken as an option; a name that begins with \"-\" is written ./-x.ini\n"),
        std::string::npos)
        << dash.err;
    // Twelve is no unique id at all, so this is a usage error, unlike a well-formed id of another
    // bridge, which ends in kExitNoDevice.
    const auto malformed = cli_({"config", "load", "0", empty.c_str(), "--expect-id", "12"});
    EXPECT_EQ(malformed.code, kExitUsage);
    EXPECT_EQ(malformed.err.substr(0, malformed.err.find('\n')),
              "quillon-cli: --expect-id: takes a unique id of 16 hex digits (see list), not 12");
    // A dry run checks the id too: a script's dry run says what the write would say.
    EXPECT_EQ(
        cli_({"config", "load", "0", empty.c_str(), "--dry-run", "--expect-id", "000AB00000000002"}).code,
        kExitNoDevice);
}

// What is no configuration file never reaches the bridge as a set of defaults.
TEST_F(ConfigCommand, InputWithoutAConfigurationIsRefused) {
    // Taken from a real run, so this case follows the tool's JSON when its form changes.
    const auto json = cli_({"show", "0", "--json"});
    ASSERT_EQ(json.code, kExitOk);
    const struct {
        const char* name;
        std::string input;
    } cases[] = {
        {"empty input", ""},
        {"the tool's own JSON", json.out},
        {"a password file", "root:x:0:0:root:/root:/bin/bash\n[not a section\n"},
        {"another program's INI file", "[Desktop Entry]\nName=x\n"},
    };
    for (const auto& c : cases) {
        // The second argument is what the command reads as standard input when FILE is "-".
        const auto r = cli_({"config", "load", "0", "-"}, c.input);
        EXPECT_EQ(r.code, kExitRefused) << c.name;
        EXPECT_NE(r.err.find("standard input: not a configuration file\n"), std::string::npos) << r.err;
        EXPECT_EQ(cli_.ConfigWrites(), 0u) << c.name;
    }
}

// A byte order mark does not hide the first section; a key given twice is named, and the first
// one counts, as the Windows profile functions take it.
TEST_F(ConfigCommand, ByteOrderMarkAndRepeatedKeysAreNamed) {
    const auto r =
        cli_({"config", "load", "0", "-"},
             "\xEF\xBB\xBF[Hardware Control]\nStartWaitTime=9\nStartWaitTime=7\n[hardware control]\n");
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(cli_.Block(0).GetStartWaitTime(), 9);
    EXPECT_NE(r.err.find("note: standard input: the UTF-8 byte order mark at its start is skipped\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[Hardware Control] StartWaitTime is given again on line 3; the first counts\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[hardware control] is given again on line 4"), std::string::npos) << r.err;
}

// A read of standard input that fails is an error, never the end of an empty input.
TEST(ConfigLoadInput, AFailedReadOfStandardInputIsAnError) {
    // An istream catches what its buffer throws and sets badbit, where a plain end of input sets
    // eofbit. The command has to tell the two apart, or this would pass for empty input.
    struct FailingBuffer : std::streambuf {
        int_type underflow() override { throw std::ios_base::failure("EISDIR"); }
    } buffer;
    std::istream in(&buffer);
    std::ostringstream out, err;
    const char* args[] = {"quillon-cli", "--simulate", "config", "load", "0", "-", "--dry-run"};
    // Calls RunCli directly because the input must be a stream that fails, which a string of input
    // cannot be. The 7 is the number of entries in args and must follow it.
    EXPECT_EQ(RunCli(7, args, in, out, err), kExitIoError);
    EXPECT_NE(err.str().find("standard input: cannot be read"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace quillon::cli
