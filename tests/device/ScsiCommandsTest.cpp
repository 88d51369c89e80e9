#include "device/ScsiCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

// Records the request it is given and answers as scripted.
class RecordingTransport : public ScsiTransport {
public:
    ScsiHandle Open(const std::string&, OpenFailure*) override { return 7; }
    int Execute(ScsiHandle, ScsiRequest& r) override {
        seen.push_back(r);
        if (result && r.direction == ScsiDirection::DataIn) {
            for (std::uint32_t i = 0; i < r.transferLength && i < fill.size(); ++i) r.buffer[i] = fill[i];
        }
        return result;
    }
    void Close(ScsiHandle) override {}
    std::vector<ScsiRequest> seen;
    std::vector<std::uint8_t> fill;
    int result = 1;
};

std::vector<std::uint8_t> Cdb(const ScsiRequest& r) { return {r.cdb.begin(), r.cdb.begin() + r.cdbLength}; }

TEST(ScsiCommands, InquiryRequest) {
    std::uint8_t data[36];
    const ScsiRequest r = BuildInquiry(data);
    EXPECT_EQ(Cdb(r), (std::vector<std::uint8_t>{0x12, 0, 0, 0, 0x24, 0}));
    EXPECT_EQ(r.direction, ScsiDirection::DataIn);
    EXPECT_EQ(r.transferLength, 36u);
    EXPECT_EQ(r.timeoutSeconds, 2u);
    EXPECT_EQ(r.senseLength, 14);
}

struct BufferCase {
    bool write;
    std::uint32_t length;
    std::uint8_t selector;
    std::vector<std::uint8_t> cdb;
};

class BufferCommand : public ::testing::TestWithParam<BufferCase> {};

TEST_P(BufferCommand, BuildsTheExactRequest) {
    const BufferCase& c = GetParam();
    std::uint8_t buffer[1] = {};
    const ScsiRequest r =
        c.write ? BuildWriteBuffer(buffer, c.length, c.selector) : BuildReadBuffer(buffer, c.length, c.selector);
    EXPECT_EQ(Cdb(r), c.cdb);
    EXPECT_EQ(r.transferLength, c.length);
    EXPECT_EQ(r.senseLength, 24);
    EXPECT_EQ(r.direction, c.write ? ScsiDirection::DataOut : ScsiDirection::DataIn);
    EXPECT_EQ(r.timeoutSeconds, c.write ? 600u : 2u);
    EXPECT_EQ(r.buffer, buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, BufferCommand,
    ::testing::Values(BufferCase{false, 0, 0xFF, {0x3C, 0x01, 0, 0, 0xFF, 0, 0x00, 0x00, 0x00, 0}},
                      BufferCase{false, 64, 0x00, {0x3C, 0x01, 0, 0, 0x00, 0, 0x00, 0x00, 0x40, 0}},
                      BufferCase{false, 512, 0xFF, {0x3C, 0x01, 0, 0, 0xFF, 0, 0x00, 0x02, 0x00, 0}},
                      BufferCase{true, 512, 0xFF, {0x3B, 0x05, 0, 0, 0xFF, 0, 0x00, 0x02, 0x00, 0}},
                      BufferCase{true, 262143, 0x00, {0x3B, 0x05, 0, 0, 0x00, 0, 0x03, 0xFF, 0xFF, 0}}));

TEST(ScsiCommands, FailedInquiryLeavesTheBufferUntouched) {
    RecordingTransport t;
    t.result = 0;
    t.fill.assign(36, 0x55);
    std::uint8_t out[36];
    std::fill(std::begin(out), std::end(out), 0xA5);
    EXPECT_EQ(ScsiInquiry(t, 7, out), 0);
    for (std::uint8_t b : out) EXPECT_EQ(b, 0xA5);

    t.result = 1;
    EXPECT_EQ(ScsiInquiry(t, 7, out), 1);
    for (std::uint8_t b : out) EXPECT_EQ(b, 0x55);
}

TEST(ScsiCommands, ReadBufferThatReturnsNothingReportsSuccessWithBufferUnchanged) {
    RecordingTransport t;  // completes, but a rejected command moves no data
    std::uint8_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), 0x11);
    EXPECT_EQ(ScsiReadBuffer(t, 7, buffer, 64, 0x00), 1);
    for (std::uint8_t b : buffer) EXPECT_EQ(b, 0x11);
}

}  // namespace
}  // namespace quillon
