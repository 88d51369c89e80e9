#include "device/linux/LinuxDeviceMap.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

namespace quillon {
namespace fs = std::filesystem;
namespace {

bool IsDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "sd" followed by lower-case letters only: a whole disk, not a partition.
bool IsDiskName(std::string_view name) {
    return name.size() > 2 && name.substr(0, 2) == "sd" &&
           std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool IsGenericName(std::string_view name) {
    return name.size() > 2 && name.substr(0, 2) == "sg" && IsDigits(name.substr(2));
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// The first line of a sysfs attribute without surrounding white space; empty when unreadable.
std::string ReadAttribute(const fs::path& p) {
    std::ifstream in(p);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

fs::path Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? fs::path() : c;
}

}  // namespace

std::optional<ScanPathName> ParseScanPath(std::string_view path) {
    static constexpr std::string_view kPrefix = "\\\\.\\";
    static constexpr struct {
        std::string_view name;
        ScanPathGroup group;
    } kGroups[] = {{"PhysicalDrive", ScanPathGroup::PhysicalDrive},
                   {"CdRom", ScanPathGroup::CdRom},
                   {"Tape", ScanPathGroup::Tape}};
    if (path.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    path.remove_prefix(kPrefix.size());
    for (const auto& g : kGroups) {
        if (path.substr(0, g.name.size()) != g.name) continue;
        const std::string_view digits = path.substr(g.name.size());
        if (!IsDigits(digits) || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0'))
            return std::nullopt;
        unsigned number = 0;
        for (char c : digits) number = number * 10 + static_cast<unsigned>(c - '0');
        return ScanPathName{g.group, number};
    }
    return std::nullopt;
}

LinuxDeviceMap::LinuxDeviceMap(std::string sysfsRoot, std::string devRoot)
    : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)) {}

std::vector<std::string> LinuxDeviceMap::ScsiDisks() const {
    std::vector<std::string> disks;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(sysfsRoot_) / "block", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsDiskName(name)) disks.push_back(std::move(name));
    }
    // The kernel names disks sda..sdz, sdaa..sdzz, sdaaa...: shorter names come first.
    std::sort(disks.begin(), disks.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return disks;
}

std::string LinuxDeviceMap::GenericName(const std::string& sysfsDevice) const {
    std::error_code ec;
    // The usual layout: the SCSI device lists its generic node under scsi_generic/.
    for (fs::directory_iterator it(fs::path(sysfsDevice) / "scsi_generic", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsGenericName(name)) return name;
    }
    // Otherwise look for the generic node whose device is this SCSI device.
    const fs::path self = Canonical(sysfsDevice);
    if (self.empty()) return {};
    for (fs::directory_iterator it(fs::path(sysfsRoot_) / "class" / "scsi_generic", ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsGenericName(name) && Canonical(it->path() / "device") == self) return name;
    }
    return {};
}

std::optional<LinuxDevice> LinuxDeviceMap::Resolve(std::string_view path) const {
    const std::optional<ScanPathName> name = ParseScanPath(path);
    if (!name) return std::nullopt;

    const fs::path sysfs(sysfsRoot_);
    const fs::path dev(devRoot_);
    LinuxDevice d;
    fs::path deviceDir;
    std::string fallbackNode;
    switch (name->group) {
        case ScanPathGroup::PhysicalDrive: {
            const std::vector<std::string> disks = ScsiDisks();
            if (name->number >= disks.size()) return std::nullopt;
            d.kernelName = disks[name->number];
            fallbackNode = d.kernelName;
            break;
        }
        case ScanPathGroup::CdRom:
            d.kernelName = "sr" + std::to_string(name->number);
            if (!Exists(sysfs / "block" / d.kernelName)) return std::nullopt;
            fallbackNode = d.kernelName;
            break;
        case ScanPathGroup::Tape:
            d.kernelName = "st" + std::to_string(name->number);
            if (!Exists(sysfs / "class" / "scsi_tape" / d.kernelName)) return std::nullopt;
            deviceDir = sysfs / "class" / "scsi_tape" / d.kernelName / "device";
            // The non-rewinding node, so that opening and closing never moves the tape.
            fallbackNode = "n" + d.kernelName;
            break;
    }
    if (name->group != ScanPathGroup::Tape) {
        d.blockDir = (sysfs / "block" / d.kernelName).string();
        deviceDir = fs::path(d.blockDir) / "device";
    }
    if (Exists(deviceDir)) d.sysfsDevice = deviceDir.string();

    // The generic node when there is one: the kernel refuses WRITE BUFFER through the disk,
    // CD-ROM and tape nodes without CAP_SYS_RAWIO, but not through a generic node opened for
    // reading and writing.
    const std::string generic = d.sysfsDevice.empty() ? std::string() : GenericName(d.sysfsDevice);
    if (!generic.empty() && Exists(dev / generic)) {
        d.node = (dev / generic).string();
        d.generic = true;
    } else {
        d.node = (dev / fallbackNode).string();
    }
    return d;
}

PathInfo LinuxDeviceMap::Describe(std::string_view path) const {
    const std::optional<LinuxDevice> d = Resolve(path);
    if (!d) return {};
    PathInfo info;
    info.node = d->node;

    // The IEEE 1394 identity is an attribute of the SCSI device (firewire-sbp2 puts it there);
    // look at its ancestors too, up to the sysfs root.
    if (!d->sysfsDevice.empty()) {
        const fs::path top = Canonical(sysfsRoot_);
        for (fs::path dir = Canonical(d->sysfsDevice); !dir.empty() && dir != top; dir = dir.parent_path()) {
            info.ieee1394Id = ReadAttribute(dir / "ieee1394_id");
            if (!info.ieee1394Id.empty() || dir == dir.parent_path()) break;
        }
    }

    if (!d->blockDir.empty()) {
        const std::string kb = ReadAttribute(fs::path(d->blockDir) / "queue" / "max_hw_sectors_kb");
        if (IsDigits(kb) && kb.size() <= 12) {
            const std::uint64_t bytes = std::stoull(kb) * 1024;
            if (bytes > 0) {
                info.maxTransferBytes = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
            }
        }
    }
    return info;
}

}  // namespace quillon
