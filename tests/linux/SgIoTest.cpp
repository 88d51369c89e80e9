// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>

#include "device/ScsiCommands.h"
#include "device/ScsiResult.h"
#include "device/linux/SgIo.h"

namespace quillon {
namespace {

// Checks the two halves of the Linux SG_IO path without opening a device: BuildSgIoHeader turns a
// ScsiRequest into the kernel's sg_io_hdr, and CompleteSgIo carries the kernel's results back into
// the request. The completion tests play the kernel: they build a header, overwrite its result
// fields and then complete it. The last test also hands the return value and the request to
// JudgeCommand, which gives the final verdict. The requests share one data buffer, of which only
// the address is compared.
struct HeaderCase {
    const char* what;
    ScsiRequest request;
    int direction;
    unsigned length;
    // The request counts in seconds and the header in milliseconds, so 600000 here is a time-out
    // of 600 seconds.
    unsigned timeoutMs;
    unsigned char senseMax;
};

std::uint8_t data[512];

TEST(BuildSgIoHeader, CarriesTheRequestAsItIs) {
    const HeaderCase cases[] = {
        {"INQUIRY", BuildInquiry(data), SG_DXFER_FROM_DEV, 36, 2000, 14},
        {"READ BUFFER", BuildReadBuffer(data, 64, 0x00), SG_DXFER_FROM_DEV, 64, 2000, 24},
        {"WRITE BUFFER", BuildWriteBuffer(data, 512, 0xFF), SG_DXFER_TO_DEV, 512, 600000, 24},
    };
    // Each case is copied because the header points into the request's own CDB and sense arrays;
    // the pointer checks hold only against the very object the header was built from.
    for (HeaderCase c : cases) {
        const sg_io_hdr h = BuildSgIoHeader(c.request);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(h.interface_id, 'S');
        EXPECT_EQ(h.dxfer_direction, c.direction);
        EXPECT_EQ(h.dxfer_len, c.length);
        EXPECT_EQ(h.dxferp, data);
        EXPECT_EQ(h.cmd_len, c.request.cdbLength);
        EXPECT_EQ(h.cmdp, c.request.cdb.data());
        EXPECT_EQ(h.timeout, c.timeoutMs);
        EXPECT_EQ(h.mx_sb_len, c.senseMax);
        EXPECT_EQ(h.sbp, c.request.diagnostics.sense.data());
        EXPECT_EQ(h.iovec_count, 0);
        EXPECT_EQ(h.flags, 0u) << "indirect I/O: any buffer will do";
    }
}

TEST(BuildSgIoHeader, EdgeCases) {
    // A zero-length READ BUFFER still goes out, without data.
    ScsiRequest empty = BuildReadBuffer(data, 0, 0xFF);
    sg_io_hdr h = BuildSgIoHeader(empty);
    EXPECT_EQ(h.dxfer_direction, SG_DXFER_NONE);
    EXPECT_EQ(h.dxfer_len, 0u);
    EXPECT_EQ(h.dxferp, nullptr);

    // The sense area holds 32 bytes, whatever is asked for; the longest time-out is not "none".
    ScsiRequest odd = BuildReadBuffer(data, 64, 0x00);
    // 255 would still fit the header's one-byte field, so only an explicit limit brings it down to
    // 32.
    odd.senseLength = 255;
    // This many seconds overflows 32 bits once multiplied by 1000. The result has to stop at
    // UINT_MAX - 1, since sg reads UINT_MAX as no time-out at all.
    odd.timeoutSeconds = UINT_MAX;
    h = BuildSgIoHeader(odd);
    EXPECT_EQ(h.mx_sb_len, 32);
    EXPECT_EQ(h.timeout, UINT_MAX - 1);
}

struct CompletionCase {
    const char* what;
    unsigned short host;
    // The low four bits hold the driver's code and the high four a suggestion: 0x28 counts as
    // 0x08, sense present, and passes, while 0x24 counts as 0x04 and fails.
    unsigned short driver;
    unsigned char status;
    unsigned char senseWritten;
    // Expected return of CompleteSgIo: 1 when the command reached an end with a SCSI status, even
    // BUSY or CHECK CONDITION, and 0 when the transport failed.
    int ok;
    const char* error;
};

TEST(CompleteSgIo, OnlyHostAndDriverStatusDecide) {
    const CompletionCase cases[] = {
        {"good", 0, 0, 0x00, 0, 1, ""},
        {"check condition with sense", 0, 0x08, 0x02, 18, 1, ""},
        {"sense with a suggestion", 0, 0x28, 0x02, 18, 1, ""},
        {"busy", 0, 0, 0x08, 0, 1, ""},
        {"more sense than asked for", 0, 0x08, 0x02, 40, 1, ""},
        {"host time-out", 0x03, 0, 0, 0, 0, "timed out"},
        {"driver time-out", 0, 0x06, 0, 0, 0, "timed out"},
        {"no connection", 0x01, 0, 0, 0, 0, "host status 0x01 (DID_NO_CONNECT)"},
        {"host and driver", 0x07, 0x04, 0, 0, 0,
         "host status 0x07 (DID_ERROR), driver status 0x04 (DRIVER_ERROR)"},
        {"unknown host status", 0x30, 0, 0, 0, 0, "host status 0x30"},
        {"driver error with sense suggestion", 0, 0x24, 0x02, 0, 0, "driver status 0x24 (DRIVER_ERROR)"},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScsiRequest r = BuildReadBuffer(data, 64, 0x00);
        sg_io_hdr h = BuildSgIoHeader(r);
        // The results go in after the header is built, as the kernel would write them.
        h.host_status = c.host;
        h.driver_status = c.driver;
        h.status = c.status;
        h.sb_len_wr = c.senseWritten;
        EXPECT_EQ(CompleteSgIo(h, r), c.ok);
        EXPECT_EQ(r.diagnostics.transportError, c.error);
        EXPECT_EQ(r.diagnostics.statusValid, c.ok == 1);
        // After a transport failure the status is marked invalid, so its value is not compared.
        if (c.ok) {
            EXPECT_EQ(r.diagnostics.scsiStatus, c.status);
        }
        // READ BUFFER asks for 24 sense bytes, so a claim of 40 is cut to 24.
        EXPECT_EQ(r.diagnostics.senseReceived, std::min<unsigned>(c.senseWritten, 24));
    }
}

// What the kernel's completion makes of a command under the command layer's rule: the bytes it
// did not move (resid) and the status decide, not only the call.
TEST(CompleteSgIo, ResidAndStatusDecideTheCommand) {
    struct Case {
        const char* what;
        // Bytes of the 64 that were not moved: 1 leaves 63. Values outside 0 to 64 count as
        // nothing moved, so -5 gives 0 rather than 69.
        int resid;
        unsigned char status;
        std::uint8_t senseKey;  // for CHECK CONDITION
        std::uint32_t moved;
        CommandVerdict verdict;
    } cases[] = {
        {"whole", 0, 0x00, 0, 64, CommandVerdict::Succeeded},
        {"one byte short", 1, 0x00, 0, 63, CommandVerdict::Failed},
        {"nothing moved", 64, 0x00, 0, 0, CommandVerdict::Failed},
        {"resid beyond the length", 1000, 0x00, 0, 0, CommandVerdict::Failed},
        {"negative resid", -5, 0x00, 0, 0, CommandVerdict::Failed},
        {"unit attention", 64, 0x02, 0x6, 0, CommandVerdict::UnitAttention},
        {"recovered error, whole", 0, 0x02, 0x1, 64, CommandVerdict::Succeeded},
        {"illegal request", 64, 0x02, 0x5, 0, CommandVerdict::Failed},
        {"busy", 64, 0x08, 0, 0, CommandVerdict::Busy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScsiRequest r = BuildReadBuffer(data, 64, 0x00);
        sg_io_hdr h = BuildSgIoHeader(r);
        h.resid = c.resid;
        h.status = c.status;
        if (c.status == 0x02) {
            h.driver_status = 0x08;  // DRIVER_SENSE
            // Fixed-format sense, written straight into the request because the header's sense
            // pointer leads there. Byte 2 carries the key, and byte 7 says 10 bytes follow the
            // first 8, which makes the 18 reported below.
            r.diagnostics.sense[0] = 0x70;
            r.diagnostics.sense[2] = c.senseKey;
            r.diagnostics.sense[7] = 0x0A;
            h.sb_len_wr = 18;
        }
        const int ok = CompleteSgIo(h, r);
        // The call succeeds in every case, even those judged Failed, so the verdict has to come
        // from the bytes moved and the status.
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(r.diagnostics.transferred, c.moved);
        EXPECT_EQ(JudgeCommand(ok, r), c.verdict);
    }
}

}  // namespace
}  // namespace quillon
