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

// INQUIRY for 36 bytes. On failure `out` is left exactly as it was.
int ScsiInquiry(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* out,
                ScsiDiagnostics* diagnostics = nullptr);

// READ BUFFER mode 01h. Bytes the device does not return keep their earlier contents.
int ScsiReadBuffer(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* buffer, std::uint32_t length,
                   std::uint8_t selector, ScsiDiagnostics* diagnostics = nullptr);

// WRITE BUFFER mode 05h.
int ScsiWriteBuffer(ScsiTransport& transport, ScsiHandle handle, const std::uint8_t* buffer,
                    std::uint32_t length, std::uint8_t selector, ScsiDiagnostics* diagnostics = nullptr);

}  // namespace quillon
