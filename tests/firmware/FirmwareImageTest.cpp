// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstring>

#include "common/RaceSeam.h"
#include "firmware/FirmwareImage.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::MakeImage;

// Tests how a firmware file is loaded from disk and how the loaded image is then judged. Loading
// tests write a file into a temporary folder, load it, and compare the bytes, the failure reason
// and the message kept by the recording prompt. Loading and judging are separate steps: a file of
// 0 or 3 bytes loads and is turned down only by CheckFirmwareImage. The parameterized cases need
// no file; they overwrite single bytes of a valid image and check tag, length and version.
constexpr std::size_t kBuffer = 262144;  // 256 KiB

// The prompt gathers messages for the whole test, so a test that counts them after several loads
// clears prompt.shown before each one.
class LoadFirmware : public ::testing::Test {
  protected:
    test::RecordingPrompt prompt;
    test::TempFolder dir;
};

struct SizeCase {
    std::size_t size;
    bool loads;
};

TEST_F(LoadFirmware, TheLargestFileIsOneByteShortOfTheBuffer) {
    // 262143 bytes load and 262144 do not, which fixes the limit from both sides. 0 and 1 cover
    // the lower end, and twice the buffer covers a file that would fill it a second time.
    const SizeCase cases[] = {
        {0, true},           {1, true}, {kBuffer - 1, true}, {kBuffer, false}, {kBuffer + 1, false},
        {2 * kBuffer, false}};
    for (const auto& c : cases) {
        // The cases share the same assertions, so the size is added to a failure's output to tell
        // which one failed.
        SCOPED_TRACE(c.size);
        prompt.shown.clear();
        // MakeImage fills at least 122 bytes before it cuts the result to size, so 0 and 1 can be
        // asked for too; such files just have no header.
        const auto bytes = MakeImage(c.size);
        FirmwareLoadFailure why = FirmwareLoadFailure::None;
        const std::string file = dir.WriteFile("f.upd", bytes);
        const auto image = LoadFirmwareFile(file, prompt, &why);
        // This must be an ASSERT: the branch below dereferences the image, which is empty after a
        // refusal.
        ASSERT_EQ(image.has_value(), c.loads);
        if (c.loads) {
            EXPECT_EQ(image->Length(), c.size);
            EXPECT_EQ(std::memcmp(image->Bytes(), bytes.data(), c.size), 0);
            EXPECT_TRUE(prompt.shown.empty());
        } else {
            EXPECT_EQ(why, FirmwareLoadFailure::TooLarge);
            ASSERT_EQ(prompt.shown.size(), 1u);
            EXPECT_EQ(prompt.shown[0].text,
                      "Not a valid firmware file!\n" + file +
                          ": holds 262144 bytes or more; a firmware file holds at most 262143");
            EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);
        }
    }
}

TEST_F(LoadFirmware, AMissingFileIsRefused) {
    // Starts as None so that the comparison below proves the load itself set the reason.
    FirmwareLoadFailure why = FirmwareLoadFailure::None;
    // The path is only put together and nothing is written there, so the folder exists and the
    // file does not.
    const std::string missing = (dir.Path() / "missing.upd").string();
    EXPECT_FALSE(LoadFirmwareFile(missing, prompt, &why));
    EXPECT_EQ(why, FirmwareLoadFailure::CannotOpen);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text,
              "Couldn't find firmware file !\n" + missing + ": No such file or directory");
    EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);

    // A caller that says the reason its own way (the CLI) gets it apart, and the message alone.
    prompt.shown.clear();
    std::string reason;
    EXPECT_FALSE(LoadFirmwareFile(missing, prompt, &why, &reason));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Couldn't find firmware file !");
    EXPECT_EQ(reason, missing + ": No such file or directory");
}

#ifndef _WIN32
// A file that was opened but could not be read whole (here rewritten while it was read) is no
// valid firmware file, and the line below says which file and why.
TEST_F(LoadFirmware, AFileRewrittenWhileItIsReadIsRefusedNamingItAndTheReason) {
    const std::string file = dir.WriteFile("moving.upd", MakeImage(4000));
    // The hook runs inside the load, at the InputFileRead point, so the rewrite hits the same
    // moment on each run without a second thread or any timing.
    SetRaceSeam([&](RacePoint point) {
        if (point == RacePoint::InputFileRead) test::TempFolder::Write(file, "grown by another program");
    });
    FirmwareLoadFailure why = FirmwareLoadFailure::None;
    const auto image = LoadFirmwareFile(file, prompt, &why);
    // The hook refers to this test's local path, so it is removed right after the load, before an
    // ASSERT can leave the test with it still installed.
    SetRaceSeam(nullptr);
    EXPECT_FALSE(image);
    EXPECT_EQ(why, FirmwareLoadFailure::ReadError);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Not a valid firmware file!\n" + file +
                                        ": changed while it was read; read it again when it is written");
}
#endif

#ifndef _WIN32
// What is no regular file is refused by name, without being read: a FIFO would block the
// download for ever, /dev/zero would never end.
TEST_F(LoadFirmware, WhatIsNoRegularFileIsRefusedByName) {
    const std::string fifo = (dir.Path() / "fifo.upd").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A folder has its own wording, while a FIFO and a device share one; the failure reason is
    // NotRegular for all three.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{dir.Path().string(), "is a folder"},
                 {fifo, "is not a regular file"},
                 {"/dev/zero", "is not a regular file"}};
    for (const auto& c : cases) {
        prompt.shown.clear();
        FirmwareLoadFailure why = FirmwareLoadFailure::None;
        EXPECT_FALSE(LoadFirmwareFile(c.path, prompt, &why)) << c.path;
        EXPECT_EQ(why, FirmwareLoadFailure::NotRegular) << c.path;
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text, "Not a valid firmware file!\n" + c.path + ": " + c.reason);
        EXPECT_EQ(prompt.shown[0].icon, MessageIcon::Error);
    }
}
#endif

TEST_F(LoadFirmware, ReadsRawBytesWithoutNewlineTranslation) {
    std::vector<std::uint8_t> bytes = MakeImage(300);
    // Text mode on Windows would turn CR LF into LF and take 0x1A as the end of the file, giving
    // fewer than 300 bytes. The zero byte would cut short a copy made as a C string.
    bytes[10] = '\r';
    bytes[11] = '\n';
    bytes[12] = 0x1A;  // end-of-file character in text mode elsewhere
    bytes[13] = 0x00;
    const auto image = LoadFirmwareFile(dir.WriteFile("raw.upd", bytes), prompt);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Length(), 300u);
    EXPECT_EQ(std::memcmp(image->Bytes(), bytes.data(), bytes.size()), 0);
}

TEST_F(LoadFirmware, ASecondShorterFileIsCheckedOnItsOwnBytes) {
    ASSERT_TRUE(LoadFirmwareFile(dir.WriteFile("long.upd", MakeImage(4000)), prompt));
    // Tag but no length field: with the first file's header left behind, its length would pass.
    const std::vector<std::uint8_t> full = MakeImage(4000);
    // 70 bytes include the tag at 64 and 65 but end before the length at 81 to 84, so the file
    // passes as the right device and fails on its length: Inconsistent, not WrongDevice.
    const std::vector<std::uint8_t> shorter(full.begin(), full.begin() + 70);
    const auto image = LoadFirmwareFile(dir.WriteFile("short.upd", shorter), prompt);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Length(), 70u);
    EXPECT_EQ(CheckFirmwareImage(*image).Result, FirmwareCheckResult::Inconsistent);

    // A short file without even the tag reads as zeros there.
    const auto tiny = LoadFirmwareFile(dir.WriteFile("tiny.upd", {1, 2, 3}), prompt);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->Length(), 3u);
    EXPECT_EQ(CheckFirmwareImage(*tiny).Result, FirmwareCheckResult::WrongDevice);
    // The image can be read beyond Length(): bytes 3 to 121, up to the last version byte, must be
    // zero, not left undefined.
    for (std::size_t i = 3; i < 122; ++i) ASSERT_EQ(tiny->Bytes()[i], 0) << i;
}

TEST_F(LoadFirmware, AnEmptyFileLoadsButIsNeverAccepted) {
    ASSERT_TRUE(LoadFirmwareFile(dir.WriteFile("full.upd", MakeImage(500)), prompt));
    const auto image = LoadFirmwareFile(dir.WriteFile("empty.upd", {}), prompt);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Length(), 0u);
    // Only the refusal is fixed here, not which one it is. A caller cannot take a successful load
    // as approval and has to run the check.
    EXPECT_NE(CheckFirmwareImage(*image).Result, FirmwareCheckResult::Accepted);
}

struct CheckCase {
    const char* what;
    std::size_t size;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // written over a valid image
    FirmwareCheckResult result;
    std::uint32_t length;  // when accepted
    const char* version;   // when accepted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Failures then show the case's name in place of a dump of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.what;
}

class CheckImage : public ::testing::TestWithParam<CheckCase> {};

// The tag is judged before the length: the case with both a swapped tag and a length of 0 must
// give WrongDevice.
TEST_P(CheckImage, TagThenLength) {
    const CheckCase& c = GetParam();
    std::vector<std::uint8_t> bytes = MakeImage(c.size);
    // Offsets must be below the case's size, as operator[] checks no bounds. In a 5000-byte image
    // the length bytes are 00 00 13 88: 0x89 at 84 makes 5001, one too many, while 10 00 at 83
    // makes 4096, which is accepted because it fits in the file. Read little-endian, that would be
    // 1048576 and refused.
    for (const auto& [offset, value] : c.bytes) bytes[offset] = value;
    const FirmwareImage image(bytes);

    const FirmwareCheck check = CheckFirmwareImage(image);
    EXPECT_EQ(check.Result, c.result);
    // Refused rows carry 0 and an empty version only as fillers, so these fields are compared for
    // accepted images alone.
    if (c.result == FirmwareCheckResult::Accepted) {
        EXPECT_EQ(check.DownloadLength, c.length);
        // The version is written in hexadecimal, the minor part with two digits: 0x02 and 0x0A
        // give 2.0A, and two zero bytes give 0.00.
        EXPECT_EQ(check.Version.Text(), c.version);
    }
}

// Length field bytes 81-84 of a 5,000-byte (0x1388) image.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckImage,
    ::testing::Values(
        CheckCase{"length equal to the file", 5000, {}, FirmwareCheckResult::Accepted, 5000, "2.0A"},
        CheckCase{"length one past the file", 5000, {{84, 0x89}}, FirmwareCheckResult::Inconsistent, 0, ""},
        CheckCase{"length 0", 5000, {{83, 0}, {84, 0}}, FirmwareCheckResult::Inconsistent, 0, ""},
        CheckCase{"length is big-endian",
                  5000,
                  {{83, 0x10}, {84, 0x00}},
                  FirmwareCheckResult::Accepted,
                  4096,
                  "2.0A"},
        CheckCase{
            "length with the top bit set", 5000, {{81, 0x80}}, FirmwareCheckResult::Inconsistent, 0, ""},
        CheckCase{"first tag byte wrong", 5000, {{64, 0x24}}, FirmwareCheckResult::WrongDevice, 0, ""},
        CheckCase{"second tag byte wrong", 5000, {{65, 0xC8}}, FirmwareCheckResult::WrongDevice, 0, ""},
        CheckCase{"swapped tag", 5000, {{64, 0xC9}, {65, 0x25}}, FirmwareCheckResult::WrongDevice, 0, ""},
        CheckCase{"swapped tag before a bad length",
                  5000,
                  {{64, 0xC9}, {65, 0x25}, {83, 0}, {84, 0}},
                  FirmwareCheckResult::WrongDevice,
                  0,
                  ""},
        CheckCase{
            "version 1A.0F", 5000, {{120, 0x1A}, {121, 0x0F}}, FirmwareCheckResult::Accepted, 5000, "1A.0F"},
        CheckCase{"version 0.00", 5000, {{120, 0}, {121, 0}}, FirmwareCheckResult::Accepted, 5000, "0.00"},
        CheckCase{
            "the smallest image holding the version", 122, {}, FirmwareCheckResult::Accepted, 122, "2.0A"}));

TEST(FirmwareCheckMessage, OneTextPerRefusal) {
    // Acceptance has no text and gives a null pointer, so callers must look at the result before
    // they use the message as a string.
    EXPECT_EQ(FirmwareCheckMessage(FirmwareCheckResult::Accepted), nullptr);
    EXPECT_STREQ(FirmwareCheckMessage(FirmwareCheckResult::WrongDevice),
                 "The firmware is not for this selected device");
    EXPECT_STREQ(FirmwareCheckMessage(FirmwareCheckResult::Inconsistent), "Inconsistent firmware file");
}

}  // namespace
}  // namespace quillon
