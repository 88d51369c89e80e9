// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <initializer_list>

#include "device/AdditionalSenseText.h"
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

// The descriptions carry the standard's meaning of the pair in every build.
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
        {Sense({0x70, 0, 0x04, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x44, 0x00}),
         "CHECK CONDITION: Hardware Error, Internal target failure (ASC 0x44, ASCQ 0x00)"},
        // Vendor-specific and unassigned pairs have no words: the numbers stand alone.
        {Sense({0x70, 0, 0x04, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x80, 0x01}),
         "CHECK CONDITION: Hardware Error (ASC 0x80, ASCQ 0x01)"},
        {Sense({0x72, 0x05, 0x20, 0x55}), "CHECK CONDITION: Illegal Request (ASC 0x20, ASCQ 0x55)"},
        // Too short to hold the pair.
        {Sense({0x70, 0, 0x05, 0, 0, 0, 0, 0x0A}), "CHECK CONDITION: Illegal Request"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeOutcome(c.d), c.text);
}

// Each pair finds its own words, not a neighbour's: the ends of the table, both codes of a pair
// that differ in the qualifier only, and pairs between and beyond the rows.
TEST(AdditionalSenseText, FindsExactlyThePair) {
    struct Case {
        int asc;
        int ascq;
        const char* text;  // null: no words
    } const cases[] = {
        {0x00, 0x00, "No additional sense information"},
        {0x55, 0x03, "Insufficient resources"},
        {0x29, 0x00, "Power on, reset, or bus device reset occurred"},
        {0x29, 0x02, "SCSI bus reset occurred"},
        {0x29, 0x04, "Device internal reset"},
        {0x3F, 0x0E, "Reported luns data has changed"},
        {0x3A, 0x00, "Medium not present"},
        {0x04, 0x00, "Logical unit not ready, cause not reportable"},
        {0x29, 0x05, nullptr},
        {0x24, 0x01, nullptr},
        {0x00, 0x01, nullptr},
        {0x55, 0x04, nullptr},
        {0xFF, 0xFF, nullptr},
        {0x00, 0x100, nullptr},
        {0x124, 0x00, nullptr},
        {-1, 0x00, nullptr},
    };
    for (const Case& c : cases) {
        const char* text = AdditionalSenseText(c.asc, c.ascq);
        if (c.text) {
            ASSERT_NE(text, nullptr) << c.asc << "/" << c.ascq;
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_EQ(text, nullptr) << c.asc << "/" << c.ascq << ": " << text;
        }
    }
}

}  // namespace
}  // namespace quillon
