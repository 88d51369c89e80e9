// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "config/WorkingValues.h"
#include "sim/BuiltinScenario.h"

namespace quillon {
namespace {

// The first two arguments and the last one come back as VendorID, ModelID and StartWaitTime in the
// first test below.
ConfigBlock SampleBlock() {
    const auto bytes = sim::SampleConfiguration(0x000AB0, 0x006220, 0x06, 5);
    ConfigBlock b;
    b.Assign(bytes.data(), 512);
    return b;
}

TEST(LoadFromBlock, TakesEveryFieldThroughTheGetters) {
    // Flags 0x0102 leave bit 0, the vendor text flag, clear and set the bits of the model text and
    // chip flags. The padded vendor text shows that surrounding spaces are dropped on loading.
    ConfigBlock b = SampleBlock();
    b.SetSourceFlags(0x0102);
    b.SetChipIDHi(0x0A);
    b.SetVendorText("  Tev  ");
    WorkingValues v;
    v.VendorIDText = "untouched";
    LoadFromBlock(b, v);
    EXPECT_EQ(v.VendorText, "Tev");
    EXPECT_EQ(v.MasterModelText, "MERA-6220");
    EXPECT_EQ(v.SlaveModelText, "MERA-6220");
    EXPECT_EQ(v.VendorID, 0x000AB0u);
    EXPECT_EQ(v.ModelID, 0x006220u);
    EXPECT_EQ(v.ChipIDHi, 0x0A);
    EXPECT_EQ(v.ChipIDLo, 0x000123u);
    EXPECT_FALSE(v.VendorTextFrom);
    EXPECT_TRUE(v.ModelTextFrom);
    EXPECT_TRUE(v.ChipIDHiFrom);
    // Read with the bit groups of the transfer mode tests, 0x1FFF is PIO 4, DMA 2, UDMA 4, and
    // 0x077F is PIO 4, DMA 1, UDMA 2.
    EXPECT_EQ(v.MasterModes, 0x00001FFFu);
    EXPECT_EQ(v.SlaveModes, 0x0000077Fu);
    EXPECT_EQ(v.StartWaitTime, 5);
    EXPECT_EQ(v.ReadMaxPayload, 8);
    EXPECT_EQ(v.WriteMaxPayload, 8);
    EXPECT_EQ(v.VendorIDText, "untouched");  // left for RefreshControls
    EXPECT_EQ(v.ChipIDHiSource, 0);
}

TEST(StoreToBlock, RebuildsSourceFlagsAndLeavesRaidAndUnknownBytes) {
    ConfigBlock b = SampleBlock();
    b.SetSourceFlags(0xFEFC);  // every bit that stands for no flag set, the three flags clear
    b.SetRaidType(0x40);
    b.SetRaidDriveCount(2);
    b.SetDeviceOrder(0x0E);
    b.SetStripeSize(512);
    std::memset(b.Data() + 32, 0x5A, 8);
    b.Data()[300] = 0x77;
    // Copied after the edits above, so a difference found below can only come from StoreToBlock.
    const ConfigBlock before = b;

    WorkingValues v;
    LoadFromBlock(b, v);
    v.VendorTextFrom = true;
    StoreToBlock(v, b);
    // The stray bits of 0xFEFC are gone: the flags are built anew from the three booleans, not
    // merged into the old value.
    EXPECT_EQ(b.GetSourceFlags(), 0x0001);
    for (std::size_t i = 16; i <= 20; ++i) EXPECT_EQ(b.Data()[i], before.Data()[i]) << i;
    EXPECT_EQ(std::memcmp(b.Data() + 32, before.Data() + 32, 8), 0);
    EXPECT_EQ(b.Data()[300], 0x77);
}

// The values differ from the sample block's, so a field that StoreToBlock forgot would come back
// with the sample's content. The empty slave model must replace "MERA-6220", and the master model
// is exactly 16 characters long.
TEST(StoreToBlock, LoadStoreLoadKeepsEveryValue) {
    WorkingValues v;
    v.VendorText = "Vendor";
    v.MasterModelText = "Master model 16c";
    v.SlaveModelText = "";
    v.VendorID = 0xABCDEF;
    v.ChipIDHi = 0x01;
    v.ChipIDLo = 0x000002;
    v.ModelID = 0x100000;
    v.VendorTextFrom = true;
    v.ChipIDHiFrom = true;
    v.MasterModes = 0x00007F1F;
    v.SlaveModes = 0x00000001;
    v.StartWaitTime = 35;
    v.ReadMaxPayload = 2;
    v.WriteMaxPayload = 16;
    ConfigBlock b = SampleBlock();
    StoreToBlock(v, b);
    WorkingValues back;
    LoadFromBlock(b, back);
    EXPECT_EQ(back, v);
}

// Text that is too long is cut, not rejected.
TEST(StoreToBlock, LongVendorTextKeepsItsFirstEightCharacters) {
    WorkingValues v;
    v.VendorText = "ABCDEFGHIJKLMNOP";
    ConfigBlock b = SampleBlock();
    StoreToBlock(v, b);
    EXPECT_EQ(b.GetVendorText(), "ABCDEFGH");
}

// The 24-bit identifiers take six digits and ChipIDHi takes two, with leading zeros kept even for
// a value of 0.
TEST(RefreshControls, FormatsIdentifiersAtFullWidthInUpperCase) {
    WorkingValues v;
    v.VendorID = 0x00000A;
    v.ModelID = 0xABCDEF;
    v.ChipIDLo = 0;
    v.ChipIDHi = 0x0F;
    RefreshControls(v);
    EXPECT_EQ(v.VendorIDText, "00000A");
    EXPECT_EQ(v.ModelIDText, "ABCDEF");
    EXPECT_EQ(v.ChipIDLoText, "000000");
    EXPECT_EQ(v.ChipIDHiText, "0F");
}

TEST(RefreshControls, SetsTheChipIDHiSourceFromItsFlag) {
    for (const bool chipFrom : {false, true}) {
        WorkingValues v;
        v.ChipIDHiFrom = chipFrom;
        // Starts at the opposite of the expected value, so RefreshControls has to write it in both
        // rounds.
        v.ChipIDHiSource = chipFrom ? 0 : 1;
        RefreshControls(v);
        EXPECT_EQ(v.ChipIDHiSource, chipFrom ? 1 : 0) << chipFrom;
    }
}

TEST(ChipIDHiTextFromProductID, TakesTheLowByte) {
    ConfigBlock b = SampleBlock();
    // The two bytes differ, so taking the high byte at offset 5 would yield "62" and fail.
    b.Data()[4] = 0x0B;
    b.Data()[5] = 0x62;
    EXPECT_EQ(ChipIDHiTextFromProductID(b), "0B");
}

}  // namespace
}  // namespace quillon
