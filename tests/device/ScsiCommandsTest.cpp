// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "device/ScsiCommands.h"
#include "device/ScsiResult.h"

namespace quillon {
namespace {

// One answer of the device: the platform result, the status, the sense key and ASC, the bytes
// moved, the ASCQ.
struct Answer {
    // A table row gives only what differs from a GOOD status with no sense data and no byte count.
    // The order is result, status, sense key, ASC, bytes moved, ASCQ, so {1, kCheck, 0x6, 0x3F, 0,
    // 0x0E} is a UNIT ATTENTION with the pair 3F/0E and no bytes moved.
    Answer(int r = 1, std::uint8_t s = 0x00, int key = -1, std::uint8_t a = 0,
           std::optional<std::uint32_t> m = std::nullopt, std::uint8_t q = 0)
        : result(r), status(s), senseKey(key), asc(a), moved(m), ascq(q) {}
    int result;
    std::uint8_t status;
    int senseKey;  // -1: no sense data
    std::uint8_t asc;
    std::optional<std::uint32_t> moved;  // empty: the platform does not say
    // Matters by itself: with key and ASC both 0, an ASCQ of 0x06 still turns a success into a
    // failure.
    std::uint8_t ascq;
};
constexpr std::uint8_t kCheck = 0x02, kBusy = 0x08;

// Records the request it is given and answers as scripted: `answers` in turn, the last one for
// every further send.
class RecordingTransport : public ScsiTransport {
  public:
    ScsiHandle Open(const std::string&, OpenFailure*) override { return 7; }
    int Execute(ScsiHandle, ScsiRequest& r) override {
        // Recorded before the answer is chosen, so seen.size() is the number of this send, counted
        // from 1, and picks its answer. With two answers, the third send takes min(3, 2) - 1 = 1,
        // the last one again. The copy holds the request as it came, without this send's
        // diagnostics.
        seen.push_back(r);
        const Answer a =
            answers.empty() ? Answer{result} : answers[std::min(seen.size(), answers.size()) - 1];
        // Cleared on each send, so the sense of an earlier answer cannot pass for that of a retry.
        // A failing platform call returns with the diagnostics empty.
        r.diagnostics = {};
        if (!a.result) return 0;
        r.diagnostics.statusValid = true;
        r.diagnostics.scsiStatus = a.status;
        if (a.senseKey >= 0) {
            // Fixed-format sense: the key is in byte 2, the ASC in byte 12 and the ASCQ in byte
            // 13. The 14 bytes reported as received just reach the ASCQ.
            r.diagnostics.sense = {
                0x70, 0, static_cast<std::uint8_t>(a.senseKey), 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, a.asc, a.ascq};
            r.diagnostics.senseReceived = 14;
        }
        r.diagnostics.transferred = a.moved;
        // Where the platform does not count, the whole requested length is delivered. The size of
        // `fill` bounds the copy as well, and with an empty `fill` the buffer stays as it was.
        const std::uint32_t n = a.moved.value_or(r.transferLength);
        if (r.direction == ScsiDirection::DataIn) {
            for (std::uint32_t i = 0; i < n && i < fill.size(); ++i) r.buffer[i] = fill[i];
        }
        return 1;
    }
    void Close(ScsiHandle) override {}
    std::vector<ScsiRequest> seen;
    std::vector<std::uint8_t> fill;
    std::vector<Answer> answers;
    int result = 1;
};

// Only the first cdbLength bytes are compared, so a CDB of the wrong length fails the test just as
// a wrong byte does.
std::vector<std::uint8_t> Cdb(const ScsiRequest& r) {
    return {r.cdb.begin(), r.cdb.begin() + r.cdbLength};
}

TEST(ScsiCommands, InquiryRequest) {
    std::uint8_t data[36];
    const ScsiRequest r = BuildInquiry(data);
    // Byte 4 is the allocation length, 0x24 = 36, the size of `data` and of the transfer.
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
    // One byte serves even for a length of 262143, since no transport runs here: the test only
    // compares the pointer and the length in the request.
    std::uint8_t buffer[1] = {};
    const ScsiRequest r = c.write ? BuildWriteBuffer(buffer, c.length, c.selector)
                                  : BuildReadBuffer(buffer, c.length, c.selector);
    EXPECT_EQ(Cdb(r), c.cdb);
    EXPECT_EQ(r.transferLength, c.length);
    EXPECT_EQ(r.senseLength, 24);
    EXPECT_EQ(r.direction, c.write ? ScsiDirection::DataOut : ScsiDirection::DataIn);
    EXPECT_EQ(r.timeoutSeconds, c.write ? 600u : 2u);
    EXPECT_EQ(r.buffer, buffer);
}

// Bytes 6 to 8 hold the length, high byte first: 512 is 00 02 00 and 262143 is 03 FF FF. Byte 4
// holds the selector. The length of 0 must still give a complete ten-byte CDB.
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

    // The same call now succeeds and delivers the pattern, which shows that the untouched buffer
    // above was due to the failure and not to a transport that had nothing to give.
    t.result = 1;
    EXPECT_EQ(ScsiInquiry(t, 7, out), 1);
    for (std::uint8_t b : out) EXPECT_EQ(b, 0x55);
}

// The one result rule, the same for every command: each case's answers in turn, whether the
// command succeeded and after how many sends.
struct RuleCase {
    const char* what;
    std::vector<Answer> answers;
    int expected;
    int sends;
};
// GoogleTest finds this overload by the argument's type and names a failing case by its words
// instead of dumping the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.what;
}

// The command asks for 64 bytes, so a count of 63 fails even with GOOD, while no count at all is
// accepted. A UNIT ATTENTION is retried once for each different ASC/ASCQ pair: 29/00, 3F/0E, 29/00
// stops after the third send. Five sends are the bound, so the GOOD in sixth place is not reached.
// BUSY gets three retries, four sends in all.
const RuleCase kRuleCases[] = {
    {"GOOD, every byte", {{1, 0x00, -1, 0, 64}}, 1, 1},
    {"GOOD, platform does not count", {{1, 0x00}}, 1, 1},
    {"platform call fails", {{0}}, 0, 1},
    {"GOOD but short", {{1, 0x00, -1, 0, 63}}, 0, 1},
    {"GOOD but nothing moved", {{1, 0x00, -1, 0, 0}}, 0, 1},
    {"CHECK CONDITION, RECOVERED ERROR", {{1, kCheck, 0x1, 0x17, 64}}, 1, 1},
    {"CHECK CONDITION, NO SENSE without ASC", {{1, kCheck, 0x0, 0x00, 64}}, 1, 1},
    {"CHECK CONDITION, NO SENSE with an ASC", {{1, kCheck, 0x0, 0x29, 64}}, 0, 1},
    {"CHECK CONDITION, NO SENSE, I/O process terminated (ASCQ only)",
     {{1, kCheck, 0x0, 0x00, 64, 0x06}},
     0,
     1},
    {"CHECK CONDITION without sense", {{1, kCheck}}, 0, 1},
    {"CHECK CONDITION, ILLEGAL REQUEST", {{1, kCheck, 0x5, 0x24, 0}}, 0, 1},
    {"UNIT ATTENTION once", {{1, kCheck, 0x6, 0x29, 0}, {1, 0x00, -1, 0, 64}}, 1, 2},
    {"UNIT ATTENTION always", {{1, kCheck, 0x6, 0x29, 0}}, 0, 2},
    {"UNIT ATTENTION twice, as a bus reset queues them",
     {{1, kCheck, 0x6, 0x29, 0}, {1, kCheck, 0x6, 0x3F, 0, 0x0E}, {1, 0x00, -1, 0, 64}},
     1,
     3},
    {"UNIT ATTENTION, a condition again after another",
     {{1, kCheck, 0x6, 0x29, 0}, {1, kCheck, 0x6, 0x3F, 0, 0x0E}, {1, kCheck, 0x6, 0x29, 0}},
     0,
     3},
    {"UNIT ATTENTION, more conditions than the bound",
     {{1, kCheck, 0x6, 0x29, 0},
      {1, kCheck, 0x6, 0x29, 0, 1},
      {1, kCheck, 0x6, 0x29, 0, 2},
      {1, kCheck, 0x6, 0x29, 0, 3},
      {1, kCheck, 0x6, 0x2A, 0, 1},
      {1, 0x00, -1, 0, 64}},
     0,
     5},
    {"UNIT ATTENTION, then short", {{1, kCheck, 0x6, 0x29, 0}, {1, 0x00, -1, 0, 10}}, 0, 2},
    {"BUSY three times", {{1, kBusy}, {1, kBusy}, {1, kBusy}, {1, 0x00, -1, 0, 64}}, 1, 4},
    {"BUSY always", {{1, kBusy}}, 0, 4},
    {"RESERVATION CONFLICT", {{1, 0x18}}, 0, 1},
};

class ResultRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ResultRule, AppliesToReadsAndWrites) {
    const RuleCase& c = GetParam();
    for (const bool write : {false, true}) {
        // A fresh transport for each direction, because the recorded sends both choose the answer
        // and are counted below.
        RecordingTransport t;
        t.answers = c.answers;
        t.fill.assign(64, 0x55);
        std::uint8_t buffer[64];
        // Differs from the 0x55 the device delivers, so a single byte that got through from a
        // failed read shows. In the short case the transport has filled 63 bytes, yet all 64 here
        // must still be 0x11.
        std::fill(std::begin(buffer), std::end(buffer), 0x11);
        ScsiDiagnostics d;
        const int result =
            write ? ScsiWriteBuffer(t, 7, buffer, 64, 0xFF, &d) : ScsiReadBuffer(t, 7, buffer, 64, 0xFF, &d);
        EXPECT_EQ(result, c.expected) << (write ? "write" : "read");
        EXPECT_EQ(t.seen.size(), static_cast<std::size_t>(c.sends)) << (write ? "write" : "read");
        EXPECT_EQ(d.attempts, c.sends);
        if (!write) {
            // The caller's buffer holds the block only when it arrived whole.
            for (std::uint8_t b : buffer) ASSERT_EQ(b, result ? 0x55 : 0x11);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultRule, ::testing::ValuesIn(kRuleCases));

TEST(ScsiCommands, InquiryFollowsTheSameRule) {
    RecordingTransport t;
    // The single answer is repeated for every send, so the outcome does not depend on whether the
    // command is sent again.
    t.answers = {{1, kCheck, 0x5, 0x24, 0}};
    t.fill.assign(36, 0x55);
    std::uint8_t out[36];
    std::fill(std::begin(out), std::end(out), 0xA5);
    EXPECT_EQ(ScsiInquiry(t, 7, out), 0);
    for (std::uint8_t b : out) EXPECT_EQ(b, 0xA5);
}

TEST(ScsiCommands, FailureIsDescribedForPeople) {
    ScsiDiagnostics d;
    d.statusValid = true;
    d.transferred = 100;
    d.requested = 512;
    EXPECT_EQ(DescribeCommandFailure(d), "only 100 of 512 bytes moved");
    // The byte counts stay at 100 of 512, so this also checks the precedence: an error of the
    // transport is named before a short transfer.
    d.transportError = "timed out";
    EXPECT_EQ(DescribeCommandFailure(d), "timed out");
}

}  // namespace
}  // namespace quillon
