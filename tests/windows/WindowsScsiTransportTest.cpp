// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "common/windows/WideText.h"
#include "device/ScsiCommands.h"
#include "device/windows/PassThroughRecord.h"
#include "device/windows/WindowsScsiTransport.h"

namespace quillon {
namespace {

// Where the fields sit in the records, written down apart from the platform headers so that a
// header or packing change shows up here.
struct Layout {
    // The size of SCSI_PASS_THROUGH and of its direct twin: the 16 CDB bytes at 36 end at 52 and
    // are padded to 56 on 64-bit; on 32-bit they start at 28 and end at 44 with no padding.
    std::size_t headerSize;
    std::size_t bufferField;  // DataBufferOffset / DataBuffer
    std::size_t bufferFieldSize;
    std::size_t senseInfoOffsetField;
    std::size_t cdbField;
    // Offset from the record's start, 4 bytes past the header: 56 + 4 = 60, or 44 + 4 = 48.
    std::size_t senseArea;
    // Follows 32 bytes of sense: 60 + 32 = 92, or 48 + 32 = 80. Only the buffered record has data
    // here.
    std::size_t dataArea;
    std::size_t bufferedSize;
    // The direct record ends after the sense area: 92 rounded up to 96 for the 8-byte pointer, or
    // 80 as it is.
    std::size_t directSize;
};
#ifdef _WIN64
constexpr Layout kLayout{56, 24, 8, 32, 36, 60, 92, 608, 96};
#else
constexpr Layout kLayout{44, 20, 4, 24, 28, 48, 80, 592, 80};
#endif

const HANDLE kDevice = reinterpret_cast<HANDLE>(std::intptr_t{0x1234});

// Stands in for the storage driver: records each call as the platform would see it and answers
// through the offsets and pointer the record itself names, as the real driver does.
class FakeDriver : public Win32DeviceIo {
  public:
    struct Call {
        HANDLE device;
        DWORD code;
        // One record serves as input and output; the fake relies on it, since it writes sense
        // through in and the header through out.
        bool sameBuffer;
        DWORD inSize;
        DWORD outSize;
        // What the count held on entry, or 0xFFFFFFFF when no pointer came; a 0 thus shows both
        // that one was passed and that it was cleared.
        DWORD returnedAtCall;
        bool overlapped;
        std::vector<std::uint8_t> record;  // the bytes as they were handed in
    };

    HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                       DWORD disposition, DWORD flags, HANDLE templateFile) override {
        opened = Utf8FromWide(name);
        openAccess = access;
        openShare = share;
        openSecurity = security;
        openDisposition = disposition;
        openFlags = flags;
        openTemplate = templateFile;
        return openResult;
    }

    BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                         LPDWORD returned, LPOVERLAPPED overlapped) override {
        auto* bytes = static_cast<std::uint8_t*>(in);
        // INQUIRY gives only the header as input size but the record up to the data's end as
        // output size, so the larger one covers the whole image.
        const std::size_t size = std::max(inSize, outSize);
        // Copied before the answer below changes status, sense length and data in the same memory.
        calls.push_back({device, code, in == out, inSize, outSize, returned ? *returned : 0xFFFFFFFFu,
                         overlapped != nullptr, std::vector<std::uint8_t>(bytes, bytes + size)});
        // A failed call is recorded but writes nothing back: status, sense and answer set by the
        // test stay unseen by the transport.
        if (!result) return FALSE;
        // The fields used through this type lie at the same offsets in SCSI_PASS_THROUGH_DIRECT,
        // so one cast serves both codes; only the data buffer needs telling apart.
        auto* header = static_cast<SCSI_PASS_THROUGH*>(out);
        header->ScsiStatus = status;
        const UCHAR senseRequested = header->SenseInfoLength;
        // The shorter of what the device has and what was asked for: 18 sense bytes against a
        // request of 14 give 14, against 24 give 18.
        header->SenseInfoLength = static_cast<UCHAR>(std::min<std::size_t>(sense.size(), senseRequested));
        std::memcpy(bytes + header->SenseInfoOffset, sense.data(), header->SenseInfoLength);
        if (header->DataIn == SCSI_IOCTL_DATA_IN && !answer.empty()) {
            std::uint8_t* target =
                code == IOCTL_SCSI_PASS_THROUGH
                    ? bytes + header->DataBufferOffset
                    : static_cast<std::uint8_t*>(static_cast<SCSI_PASS_THROUGH_DIRECT*>(out)->DataBuffer);
            // Capped at the requested length, so a long answer cannot run past the space asked
            // for. DataTransferLength must still hold the request here, hence moved is applied
            // afterwards.
            std::memcpy(target, answer.data(),
                        std::min<std::size_t>(answer.size(), header->DataTransferLength));
        }
        // The driver leaves DataTransferLength at the bytes that moved.
        if (moved) header->DataTransferLength = *moved;
        if (returned) *returned = outSize;
        // Returns result and not TRUE, so that a test can send back another nonzero value.
        return result;
    }

    BOOL CloseHandle(HANDLE handle) override {
        closed.push_back(handle);
        return TRUE;
    }
    DWORD GetLastError() override { return lastError; }

    // Open
    HANDLE openResult = kDevice;
    std::string opened;
    DWORD openAccess = 0, openShare = 0, openDisposition = 0, openFlags = 0;
    // Starts non-null, like openTemplate, so that finding nullptr later proves the transport
    // passed it.
    LPSECURITY_ATTRIBUTES openSecurity = reinterpret_cast<LPSECURITY_ATTRIBUTES>(1);
    HANDLE openTemplate = reinterpret_cast<HANDLE>(1);
    // DeviceIoControl
    BOOL result = TRUE;
    DWORD lastError = 0;
    UCHAR status = 0;
    std::vector<std::uint8_t> sense;
    std::vector<std::uint8_t> answer;
    std::optional<DWORD> moved;  // DataTransferLength after the call; unchanged when empty
    std::vector<Call> calls;
    std::vector<HANDLE> closed;
};

class WindowsTransport : public ::testing::Test {
  protected:
    ScsiHandle OpenDevice() { return transport.Open("\\\\.\\PhysicalDrive3"); }

    // Declared before transport, which is built on it and keeps calling it: members are
    // constructed in this order and destroyed in reverse.
    FakeDriver driver;
    WindowsScsiTransport transport{driver};
};

TEST_F(WindowsTransport, OpensThePathForSharedReadWrite) {
    // Preset to a wrong value, so None can only come from Open.
    OpenFailure why = OpenFailure::Other;
    const ScsiHandle h = transport.Open("\\\\.\\CdRom2", &why);
    EXPECT_EQ(h, reinterpret_cast<ScsiHandle>(kDevice));
    EXPECT_EQ(why, OpenFailure::None);
    EXPECT_EQ(driver.opened, "\\\\.\\CdRom2");
    EXPECT_EQ(driver.openAccess, DWORD{GENERIC_READ | GENERIC_WRITE});
    EXPECT_EQ(driver.openShare, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE});
    EXPECT_EQ(driver.openSecurity, nullptr);
    EXPECT_EQ(driver.openDisposition, DWORD{OPEN_EXISTING});
    EXPECT_EQ(driver.openFlags, 0u);
    EXPECT_EQ(driver.openTemplate, nullptr);

    transport.Close(h);
    ASSERT_EQ(driver.closed.size(), 1u);
    EXPECT_EQ(driver.closed[0], kDevice);
}

TEST_F(WindowsTransport, FailedOpenSaysWhy) {
    struct Case {
        DWORD error;
        OpenFailure why;
    };
    const Case cases[] = {{ERROR_FILE_NOT_FOUND, OpenFailure::NotFound},
                          {ERROR_PATH_NOT_FOUND, OpenFailure::NotFound},
                          {ERROR_ACCESS_DENIED, OpenFailure::PermissionDenied},
                          {ERROR_SHARING_VIOLATION, OpenFailure::Other}};
    driver.openResult = INVALID_HANDLE_VALUE;
    for (const Case& c : cases) {
        driver.lastError = c.error;
        OpenFailure why = OpenFailure::None;
        EXPECT_EQ(transport.Open("\\\\.\\Tape0", &why), kInvalidScsiHandle) << c.error;
        EXPECT_EQ(why, c.why) << c.error;
    }
    EXPECT_EQ(transport.Open("\\\\.\\Tape0"), kInvalidScsiHandle);  // no reason asked for
}

// The full record image the driver must see: zero everywhere but the fields named.
std::vector<std::uint8_t> ExpectedHeader(std::size_t recordSize, std::uint8_t cdbLength,
                                         std::uint8_t senseLength, std::uint8_t dataIn, std::uint32_t length,
                                         std::uint32_t timeout, std::uintptr_t bufferField,
                                         const std::vector<std::uint8_t>& cdb) {
    // The zero fill is part of the expectation: it covers ScsiStatus at byte 2, the padding and
    // the sense and data areas, so stray bytes in the record fail the comparison.
    std::vector<std::uint8_t> r(recordSize, 0);
    // Length is the header's size alone (56 or 44), not recordSize, which counts sense and data
    // too.
    const std::uint16_t headerLength = static_cast<std::uint16_t>(kLayout.headerSize);
    std::memcpy(&r[0], &headerLength, 2);
    r[3] = 0;  // PathId
    r[4] = 1;  // TargetId
    r[5] = 0;  // Lun
    r[6] = cdbLength;
    r[7] = senseLength;
    r[8] = dataIn;
    std::memcpy(&r[12], &length, 4);
    std::memcpy(&r[16], &timeout, 4);
    // An offset from the record's start in the buffered record, an address in the direct one; the
    // field is as wide as uintptr_t on either platform.
    std::memcpy(&r[kLayout.bufferField], &bufferField, kLayout.bufferFieldSize);
    const std::uint32_t senseArea = static_cast<std::uint32_t>(kLayout.senseArea);
    std::memcpy(&r[kLayout.senseInfoOffsetField], &senseArea, 4);
    std::copy(cdb.begin(), cdb.end(), r.begin() + kLayout.cdbField);
    return r;
}

TEST_F(WindowsTransport, InquiryGoesInTheBufferedRecord) {
    const ScsiHandle h = OpenDevice();
    std::uint8_t out[36] = {};
    ASSERT_EQ(ScsiInquiry(transport, h, out), 1);

    ASSERT_EQ(driver.calls.size(), 1u);
    const FakeDriver::Call& c = driver.calls[0];
    EXPECT_EQ(c.device, kDevice);
    // IOCTL_SCSI_PASS_THROUGH, written as a number so that the check does not lean on the platform
    // header.
    EXPECT_EQ(c.code, 0x0004D004u);
    EXPECT_TRUE(c.sameBuffer);
    // Only the header goes in; out come header, sense and 36 data bytes: 92 + 36 = 128 on 64-bit,
    // 80 + 36 = 116 on 32-bit.
    EXPECT_EQ(c.inSize, kLayout.headerSize);
    EXPECT_EQ(c.outSize, kLayout.dataArea + 36);
    EXPECT_EQ(c.returnedAtCall, 0u);
    EXPECT_FALSE(c.overlapped);
    // The record as handed in, header and all the bytes up to the inquiry data's end.
    std::vector<std::uint8_t> expected =
        ExpectedHeader(kLayout.dataArea + 36, 6, 14, 1, 36, 2, kLayout.dataArea, {0x12, 0, 0, 0, 0x24, 0});
    // Six CDB bytes, 14 bytes of sense, direction in, 36 bytes of data and a 2 second timeout. CDB
    // byte 4 repeats the 36 as 0x24.
    EXPECT_EQ(c.record, expected);
}

TEST_F(WindowsTransport, InquiryDataIsCopiedOutOnlyOnSuccess) {
    const ScsiHandle h = OpenDevice();
    for (std::uint8_t i = 0; i < 40; ++i) driver.answer.push_back(static_cast<std::uint8_t>(0x40 + i));

    // One byte longer than the inquiry data: the guard at index 36 gives away a copy that goes too
    // far, and the answer's 40 bytes would reach it.
    std::uint8_t out[37];
    std::memset(out, 0xA5, sizeof out);
    driver.result = FALSE;
    EXPECT_EQ(ScsiInquiry(transport, h, out), 0);
    for (std::uint8_t b : out) ASSERT_EQ(b, 0xA5);

    driver.result = TRUE;
    EXPECT_EQ(ScsiInquiry(transport, h, out), 1);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(out[i], 0x40 + i) << i;
    EXPECT_EQ(out[36], 0xA5) << "no more than the 36 inquiry bytes";
}

struct DirectCase {
    const char* name;
    bool write;
    std::uint32_t length;
    std::uint8_t selector;
    std::vector<std::uint8_t> cdb;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const DirectCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowsDirectRequest : public WindowsTransport, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(WindowsDirectRequest, GoesInTheDirectRecordWithTheCallersBuffer) {
    const DirectCase& p = GetParam();
    const ScsiHandle h = OpenDevice();
    // At least one byte, since data() of an empty vector may be null and the empty read should
    // carry a real address too.
    std::vector<std::uint8_t> buffer(std::max<std::uint32_t>(p.length, 1), 0x11);
    // Straight to the transport: a read through ScsiReadBuffer lands in a scratch block first, so
    // the record's buffer is checked against the request's own.
    ScsiRequest request = p.write ? BuildWriteBuffer(buffer.data(), p.length, p.selector)
                                  : BuildReadBuffer(buffer.data(), p.length, p.selector);
    EXPECT_EQ(transport.Execute(h, request), 1);

    ASSERT_EQ(driver.calls.size(), 1u);
    const FakeDriver::Call& c = driver.calls[0];
    EXPECT_EQ(c.code, 0x0004D014u);
    EXPECT_TRUE(c.sameBuffer);
    EXPECT_EQ(c.inSize, kLayout.directSize);
    EXPECT_EQ(c.outSize, kLayout.directSize);
    EXPECT_EQ(c.returnedAtCall, 0u);
    EXPECT_FALSE(c.overlapped);
    // Ten CDB bytes and 24 of sense. Writes get direction 0 and 600 seconds, reads direction 1 and
    // 2 seconds; the buffer field must be the caller's address itself.
    EXPECT_EQ(c.record,
              ExpectedHeader(kLayout.directSize, 10, 24, p.write ? 0 : 1, p.length, p.write ? 600 : 2,
                             reinterpret_cast<std::uintptr_t>(buffer.data()), p.cdb));
}

// CDB bytes 6 to 8 hold the length, high byte first: 0x3A000 becomes 03 A0 00, and 512 becomes 00
// 02 00. Byte 4 holds the selector.
INSTANTIATE_TEST_SUITE_P(
    Commands, WindowsDirectRequest,
    ::testing::Values(
        DirectCase{"IdentificationRead", false, 64, 0x00, {0x3C, 0x01, 0, 0, 0x00, 0, 0x00, 0x00, 0x40, 0}},
        DirectCase{"ConfigurationRead", false, 512, 0xFF, {0x3C, 0x01, 0, 0, 0xFF, 0, 0x00, 0x02, 0x00, 0}},
        DirectCase{"EmptyRead", false, 0, 0xFF, {0x3C, 0x01, 0, 0, 0xFF, 0, 0x00, 0x00, 0x00, 0}},
        DirectCase{"ConfigurationWrite", true, 512, 0xFF, {0x3B, 0x05, 0, 0, 0xFF, 0, 0x00, 0x02, 0x00, 0}},
        DirectCase{"FirmwareWrite", true, 0x3A000, 0x00, {0x3B, 0x05, 0, 0, 0x00, 0, 0x03, 0xA0, 0x00, 0}}),
    [](const ::testing::TestParamInfo<DirectCase>& i) { return std::string(i.param.name); });

TEST_F(WindowsTransport, ReadBufferDataLandsInTheCallersBuffer) {
    const ScsiHandle h = OpenDevice();
    driver.answer = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(ScsiReadBuffer(transport, h, buffer, 8, 0xFF), 1);
    const std::uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(buffer, expected, 8), 0);
}

// A transfer that moved fewer bytes than asked for is no block: the caller's buffer stays as it was.
TEST_F(WindowsTransport, AShortTransferFailsAndLeavesTheBufferAlone) {
    const ScsiHandle h = OpenDevice();
    driver.answer = {1, 2, 3};
    // The fake still copies three bytes, but into the scratch block; the 3 that comes back instead
    // of 8 fails the read, and nothing is passed on.
    driver.moved = 3;
    std::uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    ScsiDiagnostics d;
    EXPECT_EQ(ScsiReadBuffer(transport, h, buffer, 8, 0xFF, &d), 0);
    EXPECT_EQ(d.transferred, 3u);
    for (std::uint8_t b : buffer) EXPECT_EQ(b, 0xEE);
}

// The transport's result is the platform call; the command layer then refuses the CHECK
// CONDITION, and status and sense are there to say why.
TEST_F(WindowsTransport, CheckConditionFailsTheCommandAndIsReported) {
    const ScsiHandle h = OpenDevice();
    driver.status = 0x02;
    driver.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0x00, 0, 0, 0, 0};

    struct Case {
        const char* name;
        bool inquiry;
        std::size_t received;  // at most what was asked for: 14 for INQUIRY, 24 for the buffers
    };
    for (const Case& c : {Case{"inquiry", true, 14}, Case{"read buffer", false, 18}}) {
        ScsiDiagnostics d;
        std::uint8_t data[64] = {};
        const int ok =
            c.inquiry ? ScsiInquiry(transport, h, data, &d) : ScsiReadBuffer(transport, h, data, 64, 0, &d);
        EXPECT_EQ(ok, 0) << c.name;
        EXPECT_TRUE(d.statusValid) << c.name;
        EXPECT_EQ(d.scsiStatus, 0x02) << c.name;
        EXPECT_EQ(d.senseReceived, c.received) << c.name;
        EXPECT_TRUE(std::equal(driver.sense.begin(), driver.sense.begin() + c.received, d.sense.begin()))
            << c.name;
        EXPECT_TRUE(d.transportError.empty()) << c.name;
    }
}

TEST_F(WindowsTransport, FailedCallIsZeroWithTheWindowsError) {
    const ScsiHandle h = OpenDevice();
    driver.result = FALSE;
    driver.lastError = ERROR_IO_DEVICE;
    driver.sense = {0x70, 0, 0x05};
    for (bool write : {false, true}) {
        std::uint8_t data[4] = {};
        ScsiDiagnostics d;
        const int ok = write ? ScsiWriteBuffer(transport, h, data, 4, 0xFF, &d)
                             : ScsiReadBuffer(transport, h, data, 4, 0xFF, &d);
        EXPECT_EQ(ok, 0);
        EXPECT_FALSE(d.statusValid);
        // The fake has sense ready but returns before writing it, so a failed call must report
        // none.
        EXPECT_EQ(d.senseReceived, 0);
        // 1117 is ERROR_IO_DEVICE in decimal.
        EXPECT_NE(d.transportError.find("1117"), std::string::npos) << d.transportError;
    }
}

// Any nonzero BOOL is success, as Win32 defines it.
TEST_F(WindowsTransport, AnyNonzeroResultIsOne) {
    const ScsiHandle h = OpenDevice();
    driver.result = 7;
    std::uint8_t data[4] = {};
    // A comparison with TRUE would take 7 for a failure; the caller must see exactly 1.
    EXPECT_EQ(ScsiReadBuffer(transport, h, data, 4, 0xFF), 1);
}

}  // namespace
}  // namespace quillon
