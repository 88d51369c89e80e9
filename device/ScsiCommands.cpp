// SPDX-License-Identifier: MIT
#include "device/ScsiCommands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "device/ScsiResult.h"

namespace quillon {
namespace {

constexpr std::uint8_t kInquirySense = 14;
constexpr std::uint8_t kBufferSense = 24;

ScsiRequest BuildBufferCommand(std::uint8_t opcode, std::uint8_t mode, std::uint8_t* buffer,
                               std::uint32_t length, std::uint8_t selector, ScsiDirection direction,
                               std::uint32_t timeout) {
    ScsiRequest r;
    r.cdb = {opcode,
             mode,
             0x00,
             0x00,
             selector,
             0x00,
             static_cast<std::uint8_t>((length >> 16) & 0xFF),
             static_cast<std::uint8_t>((length >> 8) & 0xFF),
             static_cast<std::uint8_t>(length & 0xFF),
             0x00};
    r.cdbLength = 10;
    r.direction = direction;
    r.buffer = buffer;
    r.transferLength = length;
    r.timeoutSeconds = timeout;
    r.senseLength = kBufferSense;
    return r;
}

}  // namespace

ScsiRequest BuildInquiry(std::uint8_t* data36) {
    ScsiRequest r;
    r.cdb = {0x12, 0x00, 0x00, 0x00, kInquiryLength, 0x00};
    r.cdbLength = 6;
    r.direction = ScsiDirection::DataIn;
    r.buffer = data36;
    r.transferLength = kInquiryLength;
    r.timeoutSeconds = kInquiryTimeoutSeconds;
    r.senseLength = kInquirySense;
    return r;
}

ScsiRequest BuildReadBuffer(std::uint8_t* buffer, std::uint32_t length, std::uint8_t selector) {
    return BuildBufferCommand(0x3C, 0x01, buffer, length, selector, ScsiDirection::DataIn,
                              kReadBufferTimeoutSeconds);
}

ScsiRequest BuildWriteBuffer(const std::uint8_t* buffer, std::uint32_t length, std::uint8_t selector) {
    // The request record has one buffer field for both directions; data out is only read from it.
    return BuildBufferCommand(0x3B, 0x05, const_cast<std::uint8_t*>(buffer), length, selector,
                              ScsiDirection::DataOut, kWriteBufferTimeoutSeconds);
}

int ScsiInquiry(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* out,
                ScsiDiagnostics* diagnostics) {
    // The data lands in a scratch area first, as in the buffered platform request, so a failed
    // command never disturbs the caller's buffer.
    std::uint8_t data[kInquiryLength] = {};
    ScsiRequest r = BuildInquiry(data);
    const int ok = ExecuteCommand(transport, handle, r);
    if (diagnostics) *diagnostics = r.diagnostics;
    if (!ok) return 0;
    std::memcpy(out, data, kInquiryLength);
    return 1;
}

int ScsiReadBuffer(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* buffer, std::uint32_t length,
                   std::uint8_t selector, ScsiDiagnostics* diagnostics) {
    return ScsiReadBufferOver(transport, handle, buffer, length, selector, nullptr, diagnostics);
}

int ScsiReadBufferOver(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* buffer,
                       std::uint32_t length, std::uint8_t selector, const std::uint8_t* prefill,
                       ScsiDiagnostics* diagnostics) {
    // Only a block that arrived whole, with a good status, reaches the caller: a rejected or short
    // read must not pass for the bridge's data.
    std::vector<std::uint8_t> data(
        std::max<std::uint32_t>(length, 1));  // never a null buffer, even for 0 bytes
    if (prefill && length) std::memcpy(data.data(), prefill, length);
    ScsiRequest r = BuildReadBuffer(data.data(), length, selector);
    const int ok = ExecuteCommand(transport, handle, r);
    if (diagnostics) *diagnostics = r.diagnostics;
    if (!ok) return 0;
    if (length) std::memcpy(buffer, data.data(), length);
    return 1;
}

int ScsiWriteBuffer(ScsiTransport& transport, ScsiHandle handle, const std::uint8_t* buffer,
                    std::uint32_t length, std::uint8_t selector, ScsiDiagnostics* diagnostics) {
    ScsiRequest r = BuildWriteBuffer(buffer, length, selector);
    const int ok = ExecuteCommand(transport, handle, r);
    if (diagnostics) *diagnostics = r.diagnostics;
    return ok;
}

}  // namespace quillon
