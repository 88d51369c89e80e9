// SPDX-License-Identifier: MIT
#include "guest/tcmu/EmulatedLun.h"

#include <algorithm>
#include <cstring>

namespace quillon::guest {
namespace {

constexpr std::uint8_t kGood = 0x00;
constexpr std::uint8_t kCheckCondition = 0x02;

constexpr std::uint8_t kNotReady = 0x02;
constexpr std::uint8_t kHardwareError = 0x04;
constexpr std::uint8_t kIllegalRequest = 0x05;

// Fixed-format sense data, 18 bytes.
std::vector<std::uint8_t> Sense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
    std::vector<std::uint8_t> s(18, 0);
    s[0] = 0x70;
    s[2] = key;
    s[7] = 10;
    s[12] = asc;
    s[13] = ascq;
    return s;
}

ScsiReply Check(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
    return {kCheckCondition, Sense(key, asc, ascq), std::nullopt};
}

ScsiReply InvalidOpcode() {
    return Check(kIllegalRequest, 0x20, 0x00);
}
ScsiReply InvalidField() {
    return Check(kIllegalRequest, 0x24, 0x00);
}
ScsiReply NoMedium() {
    return Check(kNotReady, 0x3A, 0x00);
}

// Copies `bytes` to the start of the data area, cut to the allocation length; the rest is zero.
ScsiReply Return(std::span<std::uint8_t> data, const std::vector<std::uint8_t>& bytes,
                 std::uint32_t allocation) {
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    const std::size_t n = std::min<std::size_t>({bytes.size(), data.size(), allocation});
    std::copy_n(bytes.begin(), n, data.begin());
    return {kGood, {}, static_cast<std::uint32_t>(n)};
}

std::uint32_t Be16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}
std::uint32_t Be24(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}
std::uint32_t Be32(const std::uint8_t* p) {
    return (Be16(p) << 16) | Be16(p + 2);
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

const char* const kDiskPrefix = "\\\\.\\PhysicalDrive";
const char* const kCdRomPrefix = "\\\\.\\CdRom";
const char* const kTapePrefix = "\\\\.\\Tape";

}  // namespace

std::optional<LunKind> LunKindForPath(const std::string& path) {
    if (StartsWith(path, kDiskPrefix)) return LunKind::Disk;
    if (StartsWith(path, kCdRomPrefix)) return LunKind::CdRom;
    if (StartsWith(path, kTapePrefix)) return LunKind::Tape;
    return std::nullopt;
}

int PathNumber(const std::string& path) {
    std::size_t i = path.size();
    while (i > 0 && path[i - 1] >= '0' && path[i - 1] <= '9') --i;
    if (i == path.size()) return -1;
    return std::stoi(path.substr(i));
}

std::uint8_t DeviceTypeFor(LunKind kind, std::uint8_t bridgeType) {
    const std::uint8_t type = bridgeType & 0x1F;
    switch (kind) {
        case LunKind::Disk:  // sd takes disks, optical memory and simplified direct-access devices
            return type == 0x00 || type == 0x07 || type == 0x0E ? type : 0x00;
        case LunKind::CdRom:  // sr takes write-once and CD/DVD devices
            return type == 0x04 || type == 0x05 ? type : 0x05;
        case LunKind::Tape:
            return 0x01;
    }
    return 0x00;
}

EmulatedLun::EmulatedLun(ScsiTransport& bridges, std::string path, LunKind kind, std::uint8_t deviceType)
    : bridges_(bridges), path_(std::move(path)), kind_(kind), deviceType_(deviceType) {}

ScsiReply EmulatedLun::Forward(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                               ScsiDirection direction, std::uint32_t length) {
    // Opened per command, as the program does, so an unplugged bridge is noticed at once.
    ScopedScsiHandle handle(bridges_, path_);
    if (!handle.IsOpen()) return Check(kNotReady, 0x04, 0x00);  // LOGICAL UNIT NOT READY

    std::vector<std::uint8_t> buffer(std::max<std::size_t>(length, data.size()), 0);
    if (direction == ScsiDirection::DataOut) std::copy(data.begin(), data.end(), buffer.begin());
    ScsiRequest request;
    std::copy(cdb.begin(), cdb.end(), request.cdb.begin());
    request.cdbLength = static_cast<std::uint8_t>(cdb.size());
    request.direction = direction;
    request.buffer = buffer.data();
    request.transferLength = length;
    request.timeoutSeconds = direction == ScsiDirection::DataIn ? 2 : 600;
    request.senseLength = static_cast<std::uint8_t>(request.diagnostics.sense.size());

    if (bridges_.Execute(handle.Get(), request) == 0) {
        // The bridge did not complete the command; the nearest a target can say is that the
        // unit behind it cannot be reached.
        return Check(kHardwareError, 0x08, 0x00);  // LOGICAL UNIT COMMUNICATION FAILURE
    }
    const ScsiDiagnostics& d = request.diagnostics;
    if (d.statusValid && d.scsiStatus != kGood) {
        return {d.scsiStatus, std::vector<std::uint8_t>(d.sense.begin(), d.sense.begin() + d.senseReceived),
                std::nullopt};
    }
    if (direction == ScsiDirection::DataOut) return {kGood, {}, std::nullopt};
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    // Only the bytes the bridge moved go back, so a short transfer reaches the kernel as a residual.
    const std::size_t n = std::min<std::size_t>({length, data.size(), d.transferred.value_or(length)});
    std::copy_n(buffer.begin(), n, data.begin());
    return {kGood, {}, static_cast<std::uint32_t>(n)};
}

ScsiReply EmulatedLun::Inquiry(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data) {
    const std::uint32_t allocation = Be16(&cdb[3]);
    const bool evpd = (cdb[1] & 0x01) != 0;
    const std::uint8_t page = cdb[2];
    if (!evpd) {
        if (page != 0) return InvalidField();
        ScsiReply reply = Forward(cdb, data, ScsiDirection::DataIn, allocation);
        if (reply.status == kGood && reply.dataInLength.value_or(0) >= 2) {
            // The driver the kernel picks follows this byte, so it must match where the LUN stands.
            data[0] = static_cast<std::uint8_t>((data[0] & 0xE0) | deviceType_);
            if (kind_ != LunKind::Disk) data[1] |= 0x80;  // CD-ROM and tape media are removable
        }
        return reply;
    }
    // Only the list of supported pages: the kernel asks for it and copes with nothing more.
    if (page != 0x00) return InvalidField();
    return Return(data, {deviceType_, 0x00, 0x00, 0x01, 0x00}, allocation);
}

ScsiReply EmulatedLun::Execute(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data) {
    if (cdb.empty()) return InvalidOpcode();
    const std::uint8_t op = cdb[0];
    auto cdbHas = [&](std::size_t n) { return cdb.size() >= n; };
    const bool disk = kind_ == LunKind::Disk;
    const bool cdrom = kind_ == LunKind::CdRom;

    switch (op) {
        case 0x12:  // INQUIRY
            if (!cdbHas(6)) return InvalidField();
            return Inquiry(cdb, data);
        case 0x3C:  // READ BUFFER
            if (!cdbHas(10)) return InvalidField();
            return Forward(cdb, data, ScsiDirection::DataIn, Be24(&cdb[6]));
        case 0x3B:  // WRITE BUFFER
            if (!cdbHas(10)) return InvalidField();
            return Forward(cdb, data, ScsiDirection::DataOut, Be24(&cdb[6]));

        case 0x00:  // TEST UNIT READY: a CD-ROM drive behind a bridge has no disc in it
            if (cdrom) return NoMedium();
            return {kGood, {}, std::nullopt};
        case 0x03: {  // REQUEST SENSE: nothing pending
            if (!cdbHas(6)) return InvalidField();
            const std::vector<std::uint8_t> s = Sense(0x00, 0x00, 0x00);
            return Return(data, s, cdb[4]);
        }
        case 0x1A: {  // MODE SENSE(6): a header without pages, not write-protected
            if (!cdbHas(6)) return InvalidField();
            return Return(data, {0x03, 0x00, 0x00, 0x00}, cdb[4]);
        }
        case 0x5A: {  // MODE SENSE(10)
            if (!cdbHas(10)) return InvalidField();
            return Return(data, {0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, Be16(&cdb[7]));
        }
        case 0x25: {  // READ CAPACITY(10)
            if (cdrom) return NoMedium();
            if (!disk) return InvalidOpcode();
            std::vector<std::uint8_t> r(8, 0);
            PutBe32(&r[0], kDiskBlocks - 1);
            PutBe32(&r[4], kDiskBlockSize);
            return Return(data, r, 8);
        }
        case 0x9E: {  // SERVICE ACTION IN(16): READ CAPACITY(16) only
            if (!cdbHas(16) || (cdb[1] & 0x1F) != 0x10) return InvalidOpcode();
            if (cdrom) return NoMedium();
            if (!disk) return InvalidOpcode();
            std::vector<std::uint8_t> r(32, 0);
            PutBe32(&r[4], kDiskBlocks - 1);
            PutBe32(&r[8], kDiskBlockSize);
            return Return(data, r, Be32(&cdb[10]));
        }
        case 0x08:    // READ(6)
        case 0x28:    // READ(10)
        case 0x88: {  // READ(16): the disk holds zeros, so the kernel finds no partitions
            if (cdrom) return NoMedium();
            if (!disk) return InvalidOpcode();
            return Return(data, std::vector<std::uint8_t>(data.size(), 0),
                          static_cast<std::uint32_t>(data.size()));
        }
        case 0x35:  // SYNCHRONIZE CACHE(10): nothing is cached
            if (!disk) return InvalidOpcode();
            return {kGood, {}, std::nullopt};
        case 0x1E:  // PREVENT ALLOW MEDIUM REMOVAL
            if (disk) return InvalidOpcode();
            return {kGood, {}, std::nullopt};
        case 0x46: {  // GET CONFIGURATION: a header naming no current profile
            if (!cdrom || !cdbHas(10)) return InvalidOpcode();
            return Return(data, {0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00}, Be16(&cdb[7]));
        }
        case 0x43:  // READ TOC/PMA/ATIP
            if (!cdrom) return InvalidOpcode();
            return NoMedium();
        default:
            return InvalidOpcode();
    }
}

}  // namespace quillon::guest
