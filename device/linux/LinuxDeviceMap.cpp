// SPDX-License-Identifier: MIT
#include "device/linux/LinuxDeviceMap.h"

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

namespace quillon {
namespace fs = std::filesystem;
namespace {

// Turns a device path into the node to open and the sysfs facts about its unit. Resolve reduces a
// Windows-style name or a node under devRoot_ to a kernel name, and ResolveKernelName looks that
// up below the sysfs root to fill a LinuxDevice. Describe, IsFirewireAttached and ScanPaths build
// on that result. Directory and existence lookups take an error_code, so an entry that is missing
// or vanishes midway reads as absent instead of throwing.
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

// "sr0", "st12": a prefix and a decimal number.
std::optional<unsigned> Numbered(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // Nine digits give at most 999999999, which fits a 32-bit unsigned, so the loop below cannot
    // overflow.
    if (!IsDigits(digits) || digits.size() > 9) return std::nullopt;
    unsigned n = 0;
    for (char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
    return n;
}

// Comparing length first gives numeric order for names that share a prefix: sdb before sdaa and
// sr2 before sr10, where plain string order would reverse both pairs.
bool KernelNameOrder(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The names in a folder ("." and ".." left out); none when it cannot be read. readdir, not a
// directory_iterator: a path object for each name cost more than the rest of a scan that finds
// nothing.
std::vector<std::string> DirectoryNames(const fs::path& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    return names;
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

// Resolves symbolic links, so two sysfs routes to one device compare equal. An empty result means
// the path could not be resolved, and callers must test for it.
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
        // Each unit has one accepted spelling: "PhysicalDrive3" gives 3 and "PhysicalDrive0" gives
        // 0, while "PhysicalDrive03" and a bare "PhysicalDrive" are rejected. The nine-digit limit
        // keeps the sum below from overflowing.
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
    for (std::string& name : DirectoryNames(fs::path(sysfsRoot_) / "block"))
        if (IsDiskName(name)) disks.push_back(std::move(name));
    // The kernel names disks sda..sdz, sdaa..sdzz, sdaaa...: shorter names come first.
    std::sort(disks.begin(), disks.end(), KernelNameOrder);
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
    // Needed before the comparison below: an unresolvable class entry also gives an empty path and
    // would otherwise pass for this device.
    if (self.empty()) return {};
    for (fs::directory_iterator it(fs::path(sysfsRoot_) / "class" / "scsi_generic", ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsGenericName(name) && Canonical(it->path() / "device") == self) return name;
    }
    return {};
}

std::vector<std::string> LinuxDeviceMap::ScanPaths(bool firewireOnly) const {
    std::vector<std::string> disks = ScsiDisks();
    std::vector<std::string> cdroms, tapes;
    for (const std::string& name : DirectoryNames(fs::path(sysfsRoot_) / "block"))
        if (Numbered(name, "sr")) cdroms.push_back(name);
    for (const std::string& name : DirectoryNames(fs::path(sysfsRoot_) / "class" / "scsi_tape"))
        if (Numbered(name, "st")) tapes.push_back(name);
    std::sort(cdroms.begin(), cdroms.end(), KernelNameOrder);
    std::sort(tapes.begin(), tapes.end(), KernelNameOrder);

    std::vector<std::string> firewire, others;
    // The group order and the sorting within each group carry over into both result lists. With
    // sda on another bus and sdb and sr0 on IEEE 1394, the result is sdb, sr0, sda.
    for (const auto* group : {&disks, &cdroms, &tapes}) {
        for (const std::string& name : *group) {
            const std::string path = (fs::path(devRoot_) / name).string();
            const std::optional<LinuxDevice> d = ResolveKernelName(name);
            // A unit that disappears between listing and lookup gives no device here; it then
            // counts as one of the others and stays listed unless only FireWire units are wanted.
            if (d && !d->sysfsDevice.empty() && !Ieee1394Id(d->sysfsDevice).empty()) {
                firewire.push_back(path);
            } else if (!firewireOnly) {
                others.push_back(path);
            }
        }
    }
    firewire.insert(firewire.end(), others.begin(), others.end());
    return firewire;
}

bool LinuxDeviceMap::IsFirewireAttached(std::string_view path) const {
    const std::optional<LinuxDevice> d = Resolve(path);
    return d && !d->sysfsDevice.empty() && !Ieee1394Id(d->sysfsDevice).empty();
}

std::string LinuxDeviceMap::Ieee1394Id(const std::string& sysfsDevice) const {
    // The identity is an attribute of the SCSI device (firewire-sbp2 puts it there); look at its
    // ancestors too, up to the sysfs root.
    const fs::path top = Canonical(sysfsRoot_);
    // The walk starts from the resolved path because the "device" entry is normally a link, and
    // only the real directory has the hardware ancestors as its parents.
    for (fs::path dir = Canonical(sysfsDevice); !dir.empty() && dir != top; dir = dir.parent_path()) {
        std::string id = ReadAttribute(dir / "ieee1394_id");
        // The second test stops at the file system root, which is its own parent. Without it the
        // loop would never end when the sysfs root cannot be resolved or is not an ancestor of the
        // device.
        if (!id.empty() || dir == dir.parent_path()) return id;
    }
    return {};
}

std::optional<LinuxDevice> LinuxDeviceMap::Resolve(std::string_view path) const {
    if (const std::optional<ScanPathName> name = ParseScanPath(path)) {
        switch (name->group) {
            case ScanPathGroup::PhysicalDrive: {
                const std::vector<std::string> disks = ScsiDisks();
                // The number is a position in the sorted list, not a letter: with only sda and sdc
                // present, PhysicalDrive1 is sdc. It can therefore lead to another disk after one
                // is added or removed.
                if (name->number >= disks.size()) return std::nullopt;
                return ResolveKernelName(disks[name->number]);
            }
            case ScanPathGroup::CdRom:
                return ResolveKernelName("sr" + std::to_string(name->number));
            case ScanPathGroup::Tape:
                return ResolveKernelName("st" + std::to_string(name->number));
        }
        return std::nullopt;
    }
    // "<dev>/sdb", "<dev>/sr0", "<dev>/st0" or "<dev>/nst0": the node a Linux user knows.
    const fs::path p(path);
    // Compares the path as written and follows no links, so only direct children of devRoot_ are
    // accepted; a name in a subfolder of it is not.
    if (p.parent_path() != fs::path(devRoot_)) return std::nullopt;
    std::string name = p.filename().string();
    // sysfs is searched by the plain tape name, so nst0 becomes st0 here; ResolveKernelName puts
    // the "n" back if it has to use the tape node.
    if (Numbered(name, "nst")) name.erase(0, 1);
    if (!IsDiskName(name) && !Numbered(name, "sr") && !Numbered(name, "st")) return std::nullopt;
    return ResolveKernelName(std::move(name));
}

std::optional<LinuxDevice> LinuxDeviceMap::ResolveKernelName(std::string kernelName) const {
    const fs::path sysfs(sysfsRoot_);
    const fs::path dev(devRoot_);
    LinuxDevice d;
    d.kernelName = std::move(kernelName);
    fs::path deviceDir;
    std::string fallbackNode = d.kernelName;
    if (Numbered(d.kernelName, "st")) {
        // Tapes are looked up under class/scsi_tape instead of block. Their blockDir stays empty,
        // which is why Describe gives no transfer limit for them.
        if (!Exists(sysfs / "class" / "scsi_tape" / d.kernelName)) return std::nullopt;
        deviceDir = sysfs / "class" / "scsi_tape" / d.kernelName / "device";
        // The non-rewinding node, so that opening and closing never moves the tape.
        fallbackNode = "n" + d.kernelName;
    } else {
        if (!Exists(sysfs / "block" / d.kernelName)) return std::nullopt;
        d.blockDir = (sysfs / "block" / d.kernelName).string();
        deviceDir = fs::path(d.blockDir) / "device";
    }
    // A missing device directory does not fail the lookup. The unit still resolves to its ordinary
    // node, but without a generic node or an IEEE 1394 identity.
    if (Exists(deviceDir)) d.sysfsDevice = deviceDir.string();

    // The generic node when there is one: the kernel refuses WRITE BUFFER through the disk,
    // CD-ROM and tape nodes without CAP_SYS_RAWIO, but not through a generic node opened for
    // reading and writing.
    const std::string generic = d.sysfsDevice.empty() ? std::string() : GenericName(d.sysfsDevice);
    // sysfs may list a generic node that has no entry under devRoot_; the fallback node is used
    // then.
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

    if (!d->sysfsDevice.empty()) info.ieee1394Id = Ieee1394Id(d->sysfsDevice);

    if (!d->blockDir.empty()) {
        const std::string kb = ReadAttribute(fs::path(d->blockDir) / "queue" / "max_hw_sectors_kb");
        // The digit test also rejects an empty, unreadable attribute. With at most 12 digits,
        // stoull cannot throw and the product with 1024 stays far inside 64 bits.
        if (IsDigits(kb) && kb.size() <= 12) {
            const std::uint64_t bytes = std::stoull(kb) * 1024;
            // Zero leaves the limit unknown rather than forbidding transfers. A value of 512 gives
            // 524288 bytes; 4194304 gives 4294967296, one more than 32 bits hold, and is capped at
            // 4294967295.
            if (bytes > 0) {
                info.maxTransferBytes = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
            }
        }
    }
    return info;
}

}  // namespace quillon
