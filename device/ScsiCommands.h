// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "device/ScsiTransport.h"

namespace quillon {

inline constexpr std::uint8_t kInquiryLength = 36;
inline constexpr std::uint32_t kInquiryTimeoutSeconds = 2;
inline constexpr std::uint32_t kReadBufferTimeoutSeconds = 2;
inline constexpr std::uint32_t kWriteBufferTimeoutSeconds = 600;

inline constexpr std::uint8_t kSelectorIdentification = 0x00;
inline constexpr std::uint8_t kSelectorFirmware = 0x00;
inline constexpr std::uint8_t kSelectorConfiguration = 0xFF;

// Requests exactly as they go to the platform; built apart from sending so tests can check them.
ScsiRequest BuildInquiry(std::uint8_t* data36);
ScsiRequest BuildReadBuffer(std::uint8_t* buffer, std::uint32_t length, std::uint8_t selector);
ScsiRequest BuildWriteBuffer(const std::uint8_t* buffer, std::uint32_t length, std::uint8_t selector);

// The three commands, each judged by the one result rule of device/ScsiResult.h (status, sense,
// every byte moved; UNIT ATTENTION and BUSY retried). On failure the caller's buffer is left
// exactly as it was.

// INQUIRY for 36 bytes.
int ScsiInquiry(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* out,
                ScsiDiagnostics* diagnostics = nullptr);

// READ BUFFER mode 01h; the buffer is filled only when the whole block arrived.
int ScsiReadBuffer(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* buffer, std::uint32_t length,
                   std::uint8_t selector, ScsiDiagnostics* diagnostics = nullptr);

// The same, with the scratch area the data lands in first filled with `prefill` (length bytes), so
// bytes a short transfer never delivered keep a value the caller chose and can recognise.
int ScsiReadBufferOver(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* buffer,
                       std::uint32_t length, std::uint8_t selector, const std::uint8_t* prefill,
                       ScsiDiagnostics* diagnostics = nullptr);

// WRITE BUFFER mode 05h.
int ScsiWriteBuffer(ScsiTransport& transport, ScsiHandle handle, const std::uint8_t* buffer,
                    std::uint32_t length, std::uint8_t selector, ScsiDiagnostics* diagnostics = nullptr);

}  // namespace quillon
