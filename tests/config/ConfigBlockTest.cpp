// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigBlock.h"

namespace quillon {
namespace {

// Checks ConfigBlock, a 512-byte buffer with typed access to fields at fixed offsets. Most tests
// start from a zeroed full-length block, use the setters, and then look at the raw bytes as well
// as the getters, so a matching mistake in both would still show. Filler bytes around a field
// reveal writes that spill over. ValidLength, set by Assign, decides where the checksum goes, so
// it must be set before UpdateChecksum. This helper copies a run of raw bytes for comparison.
std::vector<std::uint8_t> Bytes(const ConfigBlock& b, std::size_t at, std::size_t n) {
    return {b.Data() + at, b.Data() + at + n};
}

// A new block has length 0, and Assign is what raises it to 512; the content stays all zero.
ConfigBlock FullBlock() {
    ConfigBlock b;
    std::uint8_t zero[512] = {};
    b.Assign(zero, 512);
    return b;
}

TEST(ConfigBlockBase, NewBlockIsEmptyAndZero) {
    ConfigBlockBase base;
    EXPECT_EQ(base.ValidLength, 0u);
    for (std::size_t i = 0; i < ConfigBlockBase::kCapacity; ++i) ASSERT_EQ(base.Data()[i], 0) << i;
}

TEST(ConfigBlock, PayloadsAreBytes58And59) {
    ConfigBlock block = FullBlock();
    block.SetReadMaxPayload(8);
    block.SetWriteMaxPayload(16);
    EXPECT_EQ(Bytes(block, 58, 2), (std::vector<std::uint8_t>{8, 16}));
    EXPECT_EQ(block.GetReadMaxPayload(), 8);
    EXPECT_EQ(block.GetWriteMaxPayload(), 16);
}

TEST(ConfigBlock, AssignCopiesAtMost512Bytes) {
    // The source is longer than the block, so the copy and the length must both stop at 512.
    std::vector<std::uint8_t> source(600, 0xAB);
    ConfigBlock b;
    b.Assign(source.data(), 600);
    EXPECT_EQ(b.ValidLength, 512u);
    EXPECT_EQ(b.Data()[511], 0xAB);

    ConfigBlock small;
    small.Assign(source.data(), 32);
    EXPECT_EQ(small.ValidLength, 32u);
    EXPECT_EQ(small.Data()[31], 0xAB);
    // Bytes past the assigned length keep the zeros of a new block.
    EXPECT_EQ(small.Data()[32], 0x00);
}

// Each field at its offset, in its byte order, with the value read back.
TEST(ConfigBlock, NumericFieldsUseTheirOffsetsAndByteOrder) {
    ConfigBlock b = FullBlock();
    b.SetVendorID(0x001122);
    b.SetChipIDHi(0x33);
    b.SetChipIDLo(0xAABBCC);
    b.SetModelID(0x123456);
    b.SetSourceFlags(0x0103);
    b.SetRaidType(0x43);
    b.SetStripeSize(4096);
    b.SetRaidDriveCount(3);
    b.SetDeviceOrder(0x24);
    b.SetStartWaitTime(35);
    b.SetMasterModes(0x00003FFF);
    b.SetSlaveModes(0x12345678);

    EXPECT_EQ(Bytes(b, 6, 3), (std::vector<std::uint8_t>{0x00, 0x11, 0x22}));
    EXPECT_EQ(b.Data()[9], 0x33);
    EXPECT_EQ(b.Data()[10], 0x00);  // between ChipIDHi and ChipIDLo, not part of either
    EXPECT_EQ(Bytes(b, 11, 3), (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
    // SourceFlags is stored low byte first: 0x0103 becomes 03 01.
    EXPECT_EQ(Bytes(b, 14, 2), (std::vector<std::uint8_t>{0x03, 0x01}));
    EXPECT_EQ(b.Data()[16], 0x43);
    // StripeSize is stored high byte first: 4096 is 0x1000 and becomes 10 00.
    EXPECT_EQ(Bytes(b, 17, 2), (std::vector<std::uint8_t>{0x10, 0x00}));
    EXPECT_EQ(b.Data()[19], 3);
    EXPECT_EQ(b.Data()[20], 0x24);
    EXPECT_EQ(Bytes(b, 21, 3), (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));
    EXPECT_EQ(b.Data()[55], 35);
    // The mode masks are little-endian, unlike the 24-bit IDs above: 0x00003FFF becomes FF 3F 00
    // 00.
    EXPECT_EQ(Bytes(b, 128, 4), (std::vector<std::uint8_t>{0xFF, 0x3F, 0x00, 0x00}));
    EXPECT_EQ(Bytes(b, 132, 4), (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));

    EXPECT_EQ(b.GetVendorID(), 0x001122u);
    EXPECT_EQ(b.GetChipIDHi(), 0x33);
    EXPECT_EQ(b.GetChipIDLo(), 0xAABBCCu);
    EXPECT_EQ(b.GetModelID(), 0x123456u);
    EXPECT_EQ(b.GetSourceFlags(), 0x0103);
    EXPECT_EQ(b.GetRaidType(), 0x43);
    EXPECT_EQ(b.GetStripeSize(), 4096);
    EXPECT_EQ(b.GetRaidDriveCount(), 3);
    EXPECT_EQ(b.GetDeviceOrder(), 0x24);
    EXPECT_EQ(b.GetStartWaitTime(), 35);
    EXPECT_EQ(b.GetMasterModes(), 0x00003FFFu);
    EXPECT_EQ(b.GetSlaveModes(), 0x12345678u);
}

TEST(ConfigBlock, ProductIdIsLittleEndian) {
    ConfigBlock b = FullBlock();
    b.Data()[4] = 0x06;
    b.Data()[5] = 0x62;
    // The low byte comes first, so 06 62 reads as 0x6206.
    EXPECT_EQ(b.GetProductID(), 0x6206);
}

TEST(ConfigBlock, TwentyFourBitSettersKeepTheLowBitsAndLeaveNeighboursAlone) {
    ConfigBlock b = FullBlock();
    // With this filler any byte written beside a field stands out.
    std::memset(b.Data(), 0xEE, 512);
    // Only the low 24 bits are kept. Storing all four bytes would have overwritten byte 5 or byte
    // 9.
    b.SetVendorID(0xFF123456);
    b.SetChipIDLo(0x01ABCDEF);
    b.SetModelID(0xFFFFFFFF);
    EXPECT_EQ(b.GetVendorID(), 0x123456u);
    EXPECT_EQ(b.GetChipIDLo(), 0xABCDEFu);
    EXPECT_EQ(b.GetModelID(), 0xFFFFFFu);
    // Bytes 5 and 9 enclose VendorID (6-8), 10 and 14 enclose ChipIDLo (11-13), and 24 follows
    // ModelID (21-23).
    EXPECT_EQ(b.Data()[5], 0xEE);
    EXPECT_EQ(b.Data()[9], 0xEE);
    EXPECT_EQ(b.Data()[10], 0xEE);
    EXPECT_EQ(b.Data()[14], 0xEE);
    EXPECT_EQ(b.Data()[24], 0xEE);
}

// Describes one text field by its place and its accessors, held as member pointers so that one
// loop can test each of them.
struct TextField {
    const char* name;
    std::size_t offset;
    std::size_t width;
    void (ConfigBlock::*set)(std::string_view);
    std::string (ConfigBlock::*get)() const;
};

// The two model texts touch: 64 + 16 = 80, so a master text that runs over would land in the
// slave's.
const TextField kTextFields[] = {
    {"VendorText", 24, 8, &ConfigBlock::SetVendorText, &ConfigBlock::GetVendorText},
    {"MasterModelText", 64, 16, &ConfigBlock::SetMasterModelText, &ConfigBlock::GetMasterModelText},
    {"SlaveModelText", 80, 16, &ConfigBlock::SetSlaveModelText, &ConfigBlock::GetSlaveModelText},
};

TEST(ConfigBlockText, ShortTextIsSpacePaddedAndReadsBackExactly) {
    for (const TextField& f : kTextFields) {
        ConfigBlock b = FullBlock();
        std::memset(b.Data(), 0xEE, 512);
        (b.*f.set)("ABCDE");
        // Padding fills the field to its width: three spaces for the vendor text, eleven for a
        // model text.
        std::string expected = "ABCDE" + std::string(f.width - 5, ' ');
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data() + f.offset), f.width), expected)
            << f.name;
        EXPECT_EQ(b.Data()[f.offset - 1], 0xEE) << f.name;
        EXPECT_EQ(b.Data()[f.offset + f.width], 0xEE) << f.name << ": no terminating zero";
        EXPECT_EQ((b.*f.get)(), "ABCDE") << f.name;
    }
}

TEST(ConfigBlockText, GetterTrimsWhiteSpaceAndStopsAtZero) {
    using namespace std::string_view_literals;
    // The sv literals carry their length, so a zero byte inside the text is stored too instead of
    // ending it.
    const struct {
        std::string_view stored;  // the 16 bytes of the field
        const char* text;
    } cases[] = {
        {"   MERA-6220    "sv, "MERA-6220"}, {"\t\r\nA B\v\f        "sv, "A B"},
        {"ABC\0DEF         "sv, "ABC"},      {"\0BCDEFGHIJKLMNOP"sv, ""},
        {"                "sv, ""},          {"0123456789ABCDEF"sv, "0123456789ABCDEF"},
    };
    for (const auto& c : cases) {
        // The copy below always reads 16 bytes, so a shorter case must stop the test here.
        ASSERT_EQ(c.stored.size(), 16u) << c.text;
        ConfigBlock b = FullBlock();
        // The bytes go in directly, since the setter could not be relied on to store such leading
        // blanks and zeros unchanged.
        std::memcpy(b.Data() + 64, c.stored.data(), 16);
        // Both ends are trimmed but inner blanks stay, so "A B" keeps its space. A zero in the
        // first byte gives an empty text.
        EXPECT_EQ(b.GetMasterModelText(), c.text);
    }
}

// The vendor text field is 8 bytes wide; bytes 32-39 after it belong to no field we edit.
TEST(ConfigBlockText, VendorTextIsCutToEightAndNeverTouchesBytes32To39) {
    ConfigBlock b = FullBlock();
    // Marks the bytes right after the field, which a 16-byte write from offset 24 would change.
    std::memset(b.Data() + 32, 0x5A, 8);
    b.SetVendorText("0123456789ABCDEF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data() + 24), 8), "01234567");
    EXPECT_EQ(Bytes(b, 32, 8), std::vector<std::uint8_t>(8, 0x5A));
    // With all eight bytes used there is no terminator, so the getter has to stop at the field's
    // width.
    EXPECT_EQ(b.GetVendorText(), "01234567");
}

TEST(ConfigBlockText, ModelTextLongerThanItsFieldIsCutWithoutSpillingIntoTheNext) {
    ConfigBlock b = FullBlock();
    // The slave text is set first on purpose: set afterwards, it would cover up anything the long
    // master text spilled.
    b.SetSlaveModelText("SLAVE");
    b.SetMasterModelText("0123456789ABCDEFGHIJ");
    EXPECT_EQ(b.GetMasterModelText(), "0123456789ABCDEF");
    EXPECT_EQ(b.GetSlaveModelText(), "SLAVE");
}

TEST(ConfigBlockChecksum, PlainSumOfAllBytesBeforeTheLast) {
    ConfigBlock b = FullBlock();
    // An old checksum must not count towards the new one: all other bytes are zero, so the result
    // is 0.
    b.Data()[511] = 0x99;
    b.UpdateChecksum();
    EXPECT_EQ(b.Data()[511], 0x00);

    // 0x301 in all: 3 bytes of FFh plus 4.
    b.Data()[0] = 0xFF;
    b.Data()[100] = 0xFF;
    // Byte 510 is the last one that is summed.
    b.Data()[510] = 0xFF;
    b.Data()[7] = 0x04;
    b.UpdateChecksum();
    // 3 * 255 + 4 = 769 = 0x301, and only the low byte is kept.
    EXPECT_EQ(b.Data()[511], 0x01);
    EXPECT_EQ(b.GetChecksum(), 0x01);
}

TEST(ConfigBlockChecksum, UsesTheValidLength) {
    std::uint8_t source[64];
    std::memset(source, 1, sizeof source);
    ConfigBlock b;
    b.Assign(source, 64);
    b.UpdateChecksum();
    // With length 64 the checksum goes into byte 63 and sums the 63 ones before it.
    EXPECT_EQ(b.Data()[63], 63);
    // The end of the buffer stays untouched when the valid length is shorter.
    EXPECT_EQ(b.Data()[511], 0);

    // A length of 0 leaves no last byte to hold a checksum.
    ConfigBlock empty;
    empty.UpdateChecksum();  // nothing to do, nothing written
    EXPECT_EQ(empty.Data()[511], 0);
}

}  // namespace
}  // namespace quillon
