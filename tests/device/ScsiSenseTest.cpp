// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <initializer_list>

#include "device/ScsiSense.h"

namespace quillon {
namespace {

ScsiDiagnostics Sense(std::initializer_list<std::uint8_t> bytes) {
    ScsiDiagnostics d;
    d.statusValid = true;
    d.scsiStatus = 0x02;
    std::size_t i = 0;
    for (std::uint8_t b : bytes) d.sense[i++] = b;
    d.senseReceived = static_cast<std::uint8_t>(i);
    return d;
}

// Built on Linux with libsgutils2, the descriptions carry the standard's words for the pair.
TEST(DescribeOutcome, NamesTheAdditionalSenseInBothFormats) {
    struct Case {
        ScsiDiagnostics d;
        const char* text;
    } const cases[] = {
        {Sense({0x70, 0, 0x05, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x24, 0x00}),
         "CHECK CONDITION: Illegal Request, Invalid field in cdb (ASC 0x24, ASCQ 0x00)"},
        {Sense({0x72, 0x05, 0x20, 0x00, 0, 0, 0, 0}),
         "CHECK CONDITION: Illegal Request, Invalid command operation code (ASC 0x20, ASCQ 0x00)"},
        {Sense({0xF0, 0, 0x06, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x29, 0x00}),
         "CHECK CONDITION: Unit Attention, Power on, reset, or bus device reset occurred (ASC 0x29, ASCQ "
         "0x00)"},
        // Vendor-specific and unassigned pairs have no words: the numbers stand alone.
        {Sense({0x70, 0, 0x04, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x80, 0x01}),
         "CHECK CONDITION: Hardware Error (ASC 0x80, ASCQ 0x01)"},
        {Sense({0x72, 0x05, 0x20, 0x55}), "CHECK CONDITION: Illegal Request (ASC 0x20, ASCQ 0x55)"},
        // Too short to hold the pair.
        {Sense({0x70, 0, 0x05, 0, 0, 0, 0, 0x0A}), "CHECK CONDITION: Illegal Request"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeOutcome(c.d), c.text);
}

}  // namespace
}  // namespace quillon
