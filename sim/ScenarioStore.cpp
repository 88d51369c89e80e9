// SPDX-License-Identifier: MIT
#include "sim/ScenarioStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/BlockChecksum.h"
#include "common/FileLock.h"
#include "common/InputFile.h"
#include "common/TextFormat.h"
#include "sim/BuiltinScenario.h"
#include "sim/ScenarioFields.h"

namespace quillon::sim {
namespace {

namespace fs = std::filesystem;

// Turns simulated bridges into text files and back, one file per bridge in a folder, and ties such
// a folder to a running transport. Opening a scenario for writing locks the folder, fills a new
// one with the built-in bridges, loads it through Parser and installs a change listener that saves
// each changed bridge. The ScenarioLock value decides how long the lock is kept. Folders locked
// for a whole command also stand in a process-wide registry, through which ScenarioLocksReleased
// drops their locks while a question is open and Resume takes them back and compares the bridge
// files with a snapshot.
constexpr const char* kBridgeExtension = ".bridge";
constexpr const char* kFirmwareExtension = ".firmware";

// The image's file: the bridge's name and a hash of the bytes (FNV-1a), so a new image never
// takes the name the bridge file still gives the old one.
std::string FirmwareFileName(const SimulatedBridge& b) {
    std::uint32_t h = 2166136261u;
    // The product wraps modulo 2^32 in unsigned arithmetic, which the hash relies on; the same
    // bytes give the same name in FormatBridge and SaveBridge, so the two agree without passing
    // the name along.
    for (const std::uint8_t byte : b.firmware) h = (h ^ byte) * 16777619u;
    return b.name + "." + Hex(h, 8) + kFirmwareExtension;
}

// NAME.firmware (as older versions named it) or NAME.XXXXXXXX.firmware.
bool IsFirmwareFileOf(const std::string& bridge, const std::string& name) {
    const std::string ext = kFirmwareExtension;
    if (name == bridge + ext) return true;
    // The exact length is tested first, so the comparisons and the digit range below stay inside
    // the string. For the bridge "disk" it is 4 + 1 + 8 + 9 = 22 characters, as in
    // "disk.0a1b2c3d.firmware".
    if (name.size() != bridge.size() + 1 + 8 + ext.size() ||
        name.compare(0, bridge.size() + 1, bridge + ".") != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(bridge.size() + 1),
                       name.begin() + static_cast<std::ptrdiff_t>(bridge.size() + 9),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}
constexpr std::size_t kMaxScenarioFile = 1 << 20;  // a bridge file is a few kilobytes; refuse junk
constexpr const char* kLockFile = ".lock";

// The lambda takes unsigned char because isspace is undefined for negative values, which a plain
// char can hold. A string of blanks is emptied by the first erase, and the second then has an
// empty range.
std::string Trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Empty items are dropped, so "a, ,b," gives "a" and "b". A comma cannot be part of an item, be it
// a device path or a command.
std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> out;
    std::stringstream ss(value);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item = Trim(item);
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// Reads one bridge file and is good for one Parse call, since the line counter runs on and is not
// reset.
class Parser {
  public:
    Parser(std::string file, const std::string& text) : file_(std::move(file)), text_(text) {}

    // Works in two passes: the lines are read in order, and named configuration fields are set
    // aside until the end. They need the finished raw bytes or the sample block beneath them, and
    // that block depends on the chip value, which may come later in the file.
    SimulatedBridge Parse(const std::string& name) {
        SimulatedBridge b;
        b.name = name;
        b.paths.clear();
        std::istringstream in(text_);
        std::string line;
        std::string section;
        bool haveConfigBytes = false;
        std::vector<std::pair<std::string, std::string>> configFields;
        while (std::getline(in, line)) {
            ++lineNo_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string t = Trim(line);
            // A '#' or ';' starts a comment at the beginning of a line only; after a value it
            // belongs to the value.
            if (t.empty() || t[0] == '#' || t[0] == ';') continue;
            if (t.front() == '[') {
                if (t.back() != ']') Fail("a section header needs a closing ']'");
                // The original case is kept because a "faults PATH" header carries a device path,
                // which becomes a map key as written; a lower-case copy serves for comparing
                // section names.
                section = Trim(t.substr(1, t.size() - 2));
                const std::string sec = Lower(section);
                if (sec != "bridge" && sec != "configuration" && sec != "firmware" && sec != "faults" &&
                    sec.rfind("faults ", 0) != 0)
                    Fail("unknown section [" + section + "]");
                continue;
            }
            // The first '=' splits the line, so a value may contain further ones.
            const auto eq = t.find('=');
            if (eq == std::string::npos) Fail("expected 'key = value'");
            const std::string key = Lower(Trim(t.substr(0, eq)));
            const std::string value = Trim(t.substr(eq + 1));
            const std::string sec = Lower(section);
            if (sec == "bridge") {
                BridgeKey(b, key, value);
            } else if (sec == "configuration") {
                // A key of one to three hex digits is a byte offset; anything else is a named
                // field. A new field must therefore not have a name such as "add", which would be
                // read as an offset.
                if (IsOffsetKey(key)) {
                    ConfigBytes(b, key, value);
                    haveConfigBytes = true;
                } else {
                    configFields.emplace_back(key, value);
                }
            } else if (sec == "firmware") {
                FirmwareKey(b, key, value);
            } else if (sec == "faults") {
                FaultKey(b.faults, key, value);
            } else if (sec.rfind("faults ", 0) == 0) {
                // Skips the seven characters of "faults ". The header was trimmed, so some path
                // text always follows; repeated sections for one path add to the same entry.
                FaultKey(b.pathFaults[Trim(section.substr(7))], key, value);
            } else {
                Fail("'" + key + "' stands outside any section");
            }
        }
        // Failures from here on carry the number of the last line read, as they concern the whole
        // file and not one line.
        if (b.paths.empty())
            Fail("the bridge answers at no path: add 'paths = \\\\.\\PhysicalDrive0' to [bridge]");
        // One offset row is enough to leave out the sample block; bytes that no row gives then
        // stay zero.
        if (!haveConfigBytes) b.configuration = SampleConfiguration(0x000AB0, 0x006220, b.chipByte, 2);
        // Raw bytes keep the checksum byte they came with, so a block with a wrong checksum
        // survives a save and a load. A named field or "checksum = auto" asks for a new one.
        bool recompute = haveConfigBytes ? false : true;
        for (const auto& [key, value] : configFields) {
            std::string error;
            if (key == "checksum") {
                if (Lower(value) != "auto") Fail("checksum can only be 'auto'");
                recompute = true;
                continue;
            }
            if (!SetConfigurationField(b.configuration, key, value, error)) Fail(error);
            recompute = true;
        }
        // Comes after the last field, since each field changes bytes the checksum depends on.
        if (recompute) b.configuration[511] = BlockChecksum(b.configuration.data(), b.configuration.size());
        return b;
    }

    // The image name from the [firmware] section, or empty. Parse does not open the file:
    // LoadScenario does, as it knows the folder, while ParseBridge returns a bridge without image
    // bytes.
    std::string firmwareFile;

  private:
    // Gives messages such as "disk.bridge:12: expected 'key = value'". Being noreturn, it lets
    // callers such as Bool end without a return value.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(file_ + ":" + std::to_string(lineNo_) + ": " + what);
    }

    // Three digits reach FFF, beyond the block; ConfigBytes refuses what lies above 1FF.
    static bool IsOffsetKey(const std::string& key) {
        return !key.empty() && key.size() <= 3 &&
               std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c); });
    }

    // Digit by digit: a block's worth of bytes is a thousand digits, and a string and a conversion
    // call for each pair were most of the time a scenario file took to read.
    std::vector<std::uint8_t> HexBytes(const std::string& value) const {
        std::vector<std::uint8_t> out;
        out.reserve(value.size() / 2);
        int high = -1;  // the first digit of a pair, until the second comes
        for (char c : value) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isspace(u)) continue;
            if (!std::isxdigit(u)) Fail("'" + value + "' is not a list of hex bytes");
            // Setting bit 0x20 turns an upper-case letter into lower case: 'F' is 0x46, becomes
            // 0x66, and 0x66 - 0x61 + 10 is 15.
            const int digit = u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
            if (high < 0) {
                high = digit;
            } else {
                // For "3f" the first digit waits as 3, and 3 << 4 | 15 gives 63.
                out.push_back(static_cast<std::uint8_t>(high << 4 | digit));
                high = -1;
            }
        }
        if (high >= 0) Fail("'" + value + "' has an odd number of hex digits");
        return out;
    }

    // Decimal numbers are decimal: "010" is ten, never octal.
    unsigned long Number(const std::string& value, int base, unsigned long max) const {
        // stoul would accept leading blanks and signs, and turn "-1" into a huge value; asking for
        // a digit first keeps these out. Letters pass here even in base 10, where stoul then
        // refuses them.
        if (value.empty() || !std::isxdigit(static_cast<unsigned char>(value[0])))
            Fail("'" + value + "' is not a number");
        std::size_t used = 0;
        unsigned long n = 0;
        try {
            n = std::stoul(value, &used, base);
        } catch (const std::exception&) {
            Fail("'" + value + "' is not a number");
        }
        // stoul stops at the first character it cannot use, so "12x" would pass as 12 without the
        // length test.
        if (used != value.size() || n > max)
            Fail("'" + value + "' is not a number up to " + std::to_string(max));
        return n;
    }

    bool Bool(const std::string& value) const {
        const std::string v = Lower(value);
        if (v == "yes" || v == "true" || v == "1") return true;
        if (v == "no" || v == "false" || v == "0") return false;
        Fail("'" + value + "' is neither yes nor no");
    }

    // A key given twice takes its last value; for paths the whole list is replaced.
    void BridgeKey(SimulatedBridge& b, const std::string& key, const std::string& value) {
        if (key == "paths") {
            b.paths = SplitList(value);
        } else if (key == "chip") {
            // Read as hex, matching the two hex digits FormatBridge writes: "chip = 10" means 16,
            // while device-type below is decimal.
            b.chipByte = static_cast<std::uint8_t>(Number(value, 16, 0xFF));
        } else if (key == "device-type") {
            b.deviceType = static_cast<std::uint8_t>(Number(value, 10, 0x1F));
        } else if (key == "removable") {
            b.removable = Bool(value);
        } else if (key == "vendor") {
            // Cut to the field's width, then trimmed: a cut that ends in a blank would be written
            // back with it and read back without it; the block pads with blanks anyway.
            b.vendor = Trim(value.substr(0, 8));
        } else if (key == "product") {
            b.product = Trim(value.substr(0, 16));
        } else if (key == "revision") {
            b.revision = Trim(value.substr(0, 4));
        } else if (key == "unique-id") {
            const auto bytes = HexBytes(value);
            if (bytes.size() != 8) Fail("unique-id needs 8 bytes (16 hex digits)");
            std::copy(bytes.begin(), bytes.end(), b.uniqueId.begin());
        } else if (key == "unplugged") {
            b.unplugged = Bool(value);
        } else {
            Fail("unknown key '" + key + "' in [bridge]");
        }
    }

    void ConfigBytes(SimulatedBridge& b, const std::string& key, const std::string& value) {
        const unsigned long offset = Number(key, 16, 511);
        const auto bytes = HexBytes(value);
        // A row may end exactly at the block's end: offset 1F0 is 496, and 496 + 16 = 512 passes,
        // while a 17th byte fails. Where rows overlap, the later one wins.
        if (offset + bytes.size() > 512) Fail("bytes run past the end of the 512-byte block");
        std::copy(bytes.begin(), bytes.end(), b.configuration.begin() + static_cast<long>(offset));
    }

    void FirmwareKey(SimulatedBridge& b, const std::string& key, const std::string& value) {
        if (key == "pending-revision") {
            b.pendingRevision = Trim(value.substr(0, 4));
        } else if (key == "image") {
            firmwareFile = value;
        } else {
            Fail("unknown key '" + key + "' in [firmware]");
        }
    }

    // Names are matched without regard to case and duplicates merge. An empty value gives an empty
    // set, which clears the fault it is assigned to.
    std::set<SimCommand> Commands(const std::string& value) const {
        std::set<SimCommand> out;
        for (const std::string& name : SplitList(value)) {
            auto c = SimCommandFromName(Lower(name));
            if (!c)
                Fail("unknown command '" + name +
                     "' (inquiry, identify, config-read, config-write, firmware-write)");
            out.insert(*c);
        }
        return out;
    }

    // "config-read 100, identify 10": a count for each command named.
    std::map<SimCommand, unsigned> CommandCounts(const std::string& value, unsigned long max) const {
        std::map<SimCommand, unsigned> out;
        for (const std::string& item : SplitList(value)) {
            // The last blank separates name from number: in "config-read 100" it is at index 11,
            // leaving "config-read" and "100".
            const std::size_t space = item.find_last_of(" \t");
            if (space == std::string::npos)
                Fail("'" + item + "' needs a command and a number, such as 'config-read 100'");
            const std::set<SimCommand> c = Commands(Trim(item.substr(0, space)));
            // The set holds exactly one command here, so begin() can be dereferenced: the item
            // came trimmed and without commas from SplitList, so its name part is a single
            // non-empty entry, and an unknown name has already thrown. A command named twice keeps
            // its last count.
            out[*c.begin()] = static_cast<unsigned>(Number(Trim(item.substr(space + 1)), 10, max));
        }
        return out;
    }

    void FaultKey(SimFaults& f, const std::string& key, const std::string& value) {
        // Each value sets its own flag and "ok" clears none, so two open lines add up; WriteFaults
        // writes two lines when both flags are set.
        if (key == "open") {
            const std::string v = Lower(value);
            if (v == "fail")
                f.openFails = true;
            else if (v == "denied")
                f.openDenied = true;
            else if (v != "ok")
                Fail("open is 'ok', 'fail' or 'denied'");
        } else if (key == "fail") {
            f.fail = Commands(value);
        } else if (key == "hang") {
            f.hang = Commands(value);
        } else if (key == "check-condition") {
            f.checkCondition = Commands(value);
        } else if (key == "sense") {
            f.sense = HexBytes(value);
            if (f.sense.size() > 32) Fail("at most 32 sense bytes");
        } else if (key == "identify-empty") {
            f.identifyEmpty = Bool(value);
        } else if (key == "readback-differs-at") {
            f.readbackDiffersAt = static_cast<std::uint16_t>(Number(value, 10, 511));
        } else if (key == "unplug-after") {
            f.unplugAfter = static_cast<unsigned>(Number(value, 10, 1000000));
        } else if (key == "unit-attention-once") {
            f.unitAttentionOnce = Commands(value);
        } else if (key == "unit-attention") {
            f.unitAttentionAlways = Commands(value);
        } else if (key == "short-transfer") {
            // Entries are merged into the map, so a second short-transfer line adds to the first,
            // whereas a second busy line replaces the whole map.
            for (const auto& [c, n] : CommandCounts(value, 0xFFFFFF)) f.shortTransfer[c] = n;
        } else if (key == "busy") {
            f.busy = CommandCounts(value, 1000000);
        } else if (key == "replaced-after") {
            f.replacedAfter = static_cast<unsigned>(Number(value, 10, 1000000));
        } else {
            Fail("unknown fault '" + key + "'");
        }
    }

    std::string file_;
    // A reference, not a copy: the caller's string must outlive the parser, and a temporary must
    // not be passed.
    const std::string& text_;
    // Raised before a line is looked at, so the first line is 1; blank lines and comments count
    // too, which keeps the numbers equal to an editor's.
    int lineNo_ = 0;
};

// Throws for a missing file as for any other failure. LoadScenario reads images without this
// helper because a missing image is no error there.
std::string ReadSmallFile(const fs::path& path) {
    InputFile file = ReadInputFile(path.string(), kMaxScenarioFile, false, false);
    if (!file) throw std::runtime_error(file.Message(path.string()));
    return std::move(file.bytes);
}

// The set's order is that of the enum, so the same faults give the same text whatever order they
// were entered in; Commands reads the list back.
std::string CommandList(const std::set<SimCommand>& commands) {
    std::string out;
    for (SimCommand c : commands) out += (out.empty() ? "" : ", ") + std::string(SimCommandName(c));
    return out;
}

// Writes the keys FaultKey reads, so a new fault that should survive a save needs a line in both.
// shortTransferUncounted and unitAttentions have no key and exist in memory only.
void WriteFaults(std::ostringstream& o, const std::string& header, const SimFaults& f) {
    if (!f.Any()) return;
    o << "\n[" << header << "]\n";
    if (f.openFails) o << "open = fail\n";
    if (f.openDenied) o << "open = denied\n";
    if (!f.fail.empty()) o << "fail = " << CommandList(f.fail) << '\n';
    if (!f.hang.empty()) o << "hang = " << CommandList(f.hang) << '\n';
    if (!f.checkCondition.empty()) o << "check-condition = " << CommandList(f.checkCondition) << '\n';
    if (!f.sense.empty()) o << "sense = " << HexBytes(f.sense.data(), f.sense.size(), " ") << '\n';
    if (f.identifyEmpty) o << "identify-empty = yes\n";
    // Tests whether a value is present, not whether it is non-zero: offset 0 is a valid setting
    // and is written.
    if (f.readbackDiffersAt) o << "readback-differs-at = " << *f.readbackDiffersAt << '\n';
    if (f.unplugAfter) o << "unplug-after = " << *f.unplugAfter << '\n';
    if (!f.unitAttentionOnce.empty())
        o << "unit-attention-once = " << CommandList(f.unitAttentionOnce) << '\n';
    if (!f.unitAttentionAlways.empty())
        o << "unit-attention = " << CommandList(f.unitAttentionAlways) << '\n';
    // Generic because the two maps declare their values with different types. Writes the "command
    // number" pairs that CommandCounts splits again.
    auto counts = [&](const char* key, const auto& map) {
        if (map.empty()) return;
        o << key << " = ";
        bool first = true;
        for (const auto& [c, n] : map) {
            o << (first ? "" : ", ") << SimCommandName(c) << ' ' << n;
            first = false;
        }
        o << '\n';
    };
    counts("short-transfer", f.shortTransfer);
    counts("busy", f.busy);
    if (f.replacedAfter) o << "replaced-after = " << *f.replacedAfter << '\n';
}

}  // namespace

// The name stands in the heading comment only and comes back from the file name. Run-time state,
// such as commandsServed and the faults already raised, is left out, so a loaded bridge starts its
// counts afresh.
std::string FormatBridge(const SimulatedBridge& b) {
    std::ostringstream o;
    o << "# Simulated bridge \"" << b.name << "\" (Quillon scenario file, see docs/simulator.md)\n";
    o << "[bridge]\n";
    o << "paths = ";
    for (std::size_t i = 0; i < b.paths.size(); ++i) o << (i ? ", " : "") << b.paths[i];
    o << "\nchip = " << Hex(b.chipByte, 2) << '\n';
    // The cast makes the stream print a number; a uint8_t would come out as a character.
    o << "device-type = " << static_cast<int>(b.deviceType) << '\n';
    o << "removable = " << (b.removable ? "yes" : "no") << '\n';
    o << "vendor = " << b.vendor << '\n';
    o << "product = " << b.product << '\n';
    o << "revision = " << b.revision << '\n';
    o << "unique-id = " << HexBytes(b.uniqueId.data(), 8, " ") << '\n';
    if (b.unplugged) o << "unplugged = yes\n";
    o << "\n[configuration]\n";
    // Writes 32 rows, from 000 to 1F0, covering the block with its checksum byte. Having raw
    // bytes, Parse then restores the block exactly and computes nothing.
    for (int offset = 0; offset < 512; offset += 16) {
        o << Hex(static_cast<std::uint32_t>(offset), 3) << " = "
          << HexBytes(&b.configuration[static_cast<std::size_t>(offset)], 16, " ") << '\n';
    }
    if (!b.firmware.empty() || b.pendingRevision) {
        o << "\n[firmware]\n";
        if (!b.firmware.empty()) o << "image = " << FirmwareFileName(b) << '\n';
        if (b.pendingRevision) o << "pending-revision = " << *b.pendingRevision << '\n';
    }
    WriteFaults(o, "faults", b.faults);
    // The path follows "faults " in the header, where Parse cuts it out again.
    for (const auto& [path, faults] : b.pathFaults) WriteFaults(o, "faults " + path, faults);
    return o.str();
}

SimulatedBridge ParseBridge(const std::string& name, const std::string& text,
                            const std::string& fileForErrors) {
    Parser p(fileForErrors, text);
    return p.Parse(name);
}

std::vector<SimulatedBridge> LoadScenario(const fs::path& dir) {
    std::error_code ec;
    // The error-code form answers false for a missing folder instead of throwing, so both cases
    // give the same message.
    if (!fs::is_directory(dir, ec)) throw std::runtime_error(dir.string() + ": not a scenario folder");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() == kBridgeExtension && entry.is_regular_file())
            files.push_back(entry.path());
    }
    // A folder that cannot be opened yields an empty range and sets ec; without this test it would
    // pass for a scenario with no bridges.
    if (ec) throw std::runtime_error(dir.string() + ": " + ec.message());
    // Directory order is unspecified; sorting gives the transport its bridges in the same order
    // each time, and settles which bad file is reported first.
    std::sort(files.begin(), files.end());
    std::vector<SimulatedBridge> bridges;
    for (const auto& file : files) {
        const std::string text = ReadSmallFile(file);
        Parser p(file.filename().string(), text);
        SimulatedBridge b = p.Parse(file.stem().string());
        if (!p.firmwareFile.empty()) {
            // Only the last part of the name is used, so "../other/x.firmware" is looked for as
            // x.firmware in this folder.
            const fs::path image = dir / fs::path(p.firmwareFile).filename();
            InputFile bytes = ReadInputFile(image.string(), kMaxScenarioFile, false, false);
            // A missing image leaves the bridge with empty firmware and the load goes on; an image
            // that exists but cannot be read stops it.
            if (!bytes && bytes.status != InputFileStatus::Missing)
                throw std::runtime_error(bytes.Message(image.string()));
            b.firmware.assign(bytes.bytes.begin(), bytes.bytes.end());
        }
        bridges.push_back(std::move(b));
    }
    return bridges;
}

void SaveBridge(const fs::path& dir, const SimulatedBridge& bridge) {
    // Neither file is reached through a link: the folder may be another user's.
    if (!bridge.firmware.empty()) {
        // The image goes under a name of its own bytes and the bridge file names it: the bridge file
        // is replaced last, so a kill in between leaves the old bridge file with its own old image.
        const std::string bytes(bridge.firmware.begin(), bridge.firmware.end());
        if (const Status saved = ReplaceFileNotFollowingLinks(dir / FirmwareFileName(bridge), bytes); !saved)
            throw std::runtime_error(saved.Error());
    }
    if (const Status saved =
            ReplaceFileNotFollowingLinks(dir / (bridge.name + kBridgeExtension), FormatBridge(bridge));
        !saved)
        throw std::runtime_error(saved.Error());
    // Images of this bridge the bridge file no longer names. Not checked: one that stays is named by
    // no bridge file, so nothing reads it, and the bridge's next save tries again.
    const std::string keep = bridge.firmware.empty() ? std::string() : FirmwareFileName(bridge);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Not another bridge's own legacy image (a bridge named like NAME.XXXXXXXX).
        const std::string owner = name.substr(0, name.size() - std::string(kFirmwareExtension).size());
        // For bridge "a", the file "a.12345678.firmware" could also be the older-style image of a
        // bridge named "a.12345678", and is spared if that bridge's file exists; "a.firmware" has
        // the owner "a" itself and goes. For a name shorter than the extension the subtraction
        // above wraps and owner is the whole name, but the pattern test rejects it first.
        if (name != keep && IsFirmwareFileOf(bridge.name, name) && entry.is_regular_file(ec) &&
            (owner == bridge.name || !fs::exists(dir / (owner + kBridgeExtension), ec)))
            fs::remove(entry.path(), ec);
    }
}

namespace {

// A folder whose lock a command holds for its lifetime, and its bridge files as this process last
// saw them.
struct HeldFolder {
    fs::path dir;
    std::string lockPath;
    LockWait wait;
    // Empty while the lock is released or could not be taken back; Resume and the change listener
    // test this to decide whether to take it.
    std::optional<FileLock> lock;
    // Renewed after each save of this process, so a difference found by Resume comes from
    // elsewhere.
    std::string snapshot;
};

// Why the folder's lock, taken with `wait` on this thread, is not held, or "" when it is.
std::string LockFailure(const FileLock& lock, const std::string& lockPath, const LockWait& wait) {
    if (lock.Held()) return {};
    // Without waiting, a time-out means that the first try found the lock taken, so the advice is
    // to try again; after a real wait the message says it took too long.
    if (lock.TimedOut() && !Waits(wait))
        return lockPath +
               ": the scenario folder could not be locked: another command is using it; try again when it "
               "has finished";
    if (lock.TimedOut())
        return lockPath +
               ": the scenario folder could not be locked: another command kept it locked for too long";
    return lockPath +
           ": the scenario folder could not be locked: " + std::generic_category().message(lock.Error());
}

// Takes the folder's lock, waiting as `wait` says; throws when it cannot be taken.
void Lock(std::optional<FileLock>& lock, const std::string& lockPath, const LockWait& wait) {
    lock.emplace(lockPath, FileLock::Kind::CreateFile, wait);
    if (const std::string why = LockFailure(*lock, lockPath, wait); !why.empty()) {
        // Keeps the rule that a filled optional is a held lock, which callers test without asking
        // Held().
        lock.reset();
        throw std::runtime_error(why);
    }
}

// Guards the registry below. A function-local static is built on first use, even when threads race
// for it.
std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}

// Weak pointers, so that the registry does not keep a folder locked once its transport is gone.
std::vector<std::weak_ptr<HeldFolder>>& HeldFolders() {
    static std::vector<std::weak_ptr<HeldFolder>> folders;
    return folders;
}

// Every bridge file's name and bytes, in name order.
std::string Snapshot(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == kBridgeExtension) names.push_back(entry.path().filename().string());
    // Two snapshots are compared as plain strings, so a change in directory order alone must not
    // make them differ.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) {
        const InputFile f = ReadInputFile((dir / name).string(), kMaxScenarioFile, false, false);
        // A file that cannot be read contributes its reason instead of its bytes, so becoming
        // unreadable counts as a change. Images are not read: their names carry a hash of their
        // bytes, so a newly saved image shows in the bridge file's text.
        all.append(name).append(1, '\0').append(f ? f.bytes : f.reason).append(1, '\0');
    }
    return all;
}

}  // namespace

ScenarioLocksReleased::ScenarioLocksReleased() {
    const std::lock_guard<std::mutex> guard(HeldMutex());
    // The snapshot stays behind, as Resume needs it to tell whether anything changed while the
    // lock was free.
    for (const auto& weak : HeldFolders())
        if (const auto held = weak.lock()) held->lock.reset();
}

ScenarioLocksReleased::~ScenarioLocksReleased() {
    // Its answer is for a caller that asked before writing; one that did not writes nothing.
    if (!resumed_) static_cast<void>(Resume());
}

Status ScenarioLocksReleased::Resume() {
    // Set before the work, so the destructor does not take the locks a second time after a failed
    // attempt.
    resumed_ = true;
    std::optional<ErrorText> first;
    const std::lock_guard<std::mutex> guard(HeldMutex());
    for (const auto& weak : HeldFolders()) {
        const auto held = weak.lock();
        // Skips folders whose transport is gone and those whose lock is already held.
        if (!held || held->lock) continue;
        held->lock.emplace(held->lockPath, FileLock::Kind::CreateFile, held->wait);
        std::string failure = LockFailure(*held->lock, held->lockPath, held->wait);
        if (!failure.empty()) {
            // Not held: a later save of this folder takes the lock for itself (the change listener).
            held->lock.reset();
        } else if (Snapshot(held->dir) != held->snapshot) {
            failure = "scenario folder " + held->dir.string() +
                      " changed while the question was open (another command wrote to it)";
        }
        // The loop goes on after a failure so that the other folders get their locks back; the
        // first failure is the one returned.
        if (!failure.empty() && !first) first = ErrorText{failure};
    }
    if (first) return *first;
    return {};
}

bool IsInstalledScenario(const fs::path& dir) {
    std::error_code ec;
    // Resolves links and ".." as far as the path exists, so a link into /usr counts as lying
    // there.
    fs::path full = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    if (ec) full = dir;
    const fs::path usr("/usr");
    // Compares whole path components: "/usr/share/x" matches both "/" and "usr", while "/usrdata"
    // fails at the second. The form with two end iterators also copes with a path shorter than
    // "/usr".
    auto [end, _] = std::mismatch(usr.begin(), usr.end(), full.begin(), full.end());
    return end == usr.end();
}

std::unique_ptr<SimulatedTransport> OpenScenario(const fs::path& dir, Clock& clock, ScenarioLock hold,
                                                 const LockWait& wait) {
    std::error_code ec;
    bool hasBridges = false;
    // A folder that does not exist yields no entries and leaves hasBridges false; its error is
    // cleared below because the folder may still be created.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        hasBridges = hasBridges || entry.path().extension() == kBridgeExtension;
    ec.clear();
    // Reading an installed folder without bridges is refused too, as it would otherwise go on to
    // be filled.
    if (IsInstalledScenario(dir) && (hold != ScenarioLock::ReadOnly || !hasBridges)) {
        fs::path name = dir.lexically_normal();
        // A trailing slash leaves an empty last component: "/usr/share/x/" has to lose it before
        // the suggested command can end in "x".
        if (name.filename().empty()) name = name.parent_path();
        throw std::runtime_error(dir.string() + ": an installed scenario is read-only; copy the folder and " +
                                 "simulate on the copy: cp -r " + dir.string() + " ~/" +
                                 name.filename().string());
    }
    if (hold == ScenarioLock::ReadOnly && hasBridges) {
        // Read as it is, without a lock; a folder still to be filled is made below, under it.
        auto transport = std::make_unique<SimulatedTransport>(LoadScenario(dir), clock);
        transport->SetChangeListener([dir](const SimulatedBridge&) {
            throw std::runtime_error(dir.string() + ": opened for reading only");
        });
        return transport;
    }
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error(dir.string() + ": " + ec.message());
    if (!fs::is_directory(dir, ec)) throw std::runtime_error(dir.string() + ": not a scenario folder");
    // Held for as long as the transport lives, that is the whole command: a second command on the
    // folder waits, then loads what this one wrote, so neither loses the other's changes.
    const std::string lockPath = (dir / kLockFile).string();
    auto held = std::make_shared<HeldFolder>();
    held->dir = dir;
    held->lockPath = lockPath;
    held->wait = wait;
    // Taken before the folder is examined: of two commands starting on a new folder, the second
    // waits and then finds the bridges the first one wrote.
    Lock(held->lock, lockPath, wait);
    bool fresh = true;  // nothing in it but the lock: a new folder, filled with the built-in set
    // Any other entry, even one that is no bridge file, stops the filling; such a folder then
    // loads with no bridges.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        fresh = fresh && entry.path().filename() == kLockFile;
    // If the folder could not be listed, fresh is still true, so the error has to be tested as
    // well.
    if (fresh && !ec) {
        for (const auto& b : BuiltinBridges()) SaveBridge(dir, b);
    }
    // The built-in bridges are read back from their files, so a first run and later runs take the
    // same way through the parser.
    auto transport = std::make_unique<SimulatedTransport>(LoadScenario(dir), clock);
    if (hold == ScenarioLock::WhileWriting) {
        // Gives up the lock that covered filling and loading; from here each opening or save takes
        // its own.
        held.reset();
        // Another program may change the folder while this one runs: each time a path is opened
        // after none was, the bridges are taken from the folder again, and the folder stays locked
        // until the last path closes, so a write's fresh read and its save see one state.
        auto whileOpen = std::make_shared<std::weak_ptr<FileLock>>();
        transport->SetReloader(
            [dir, lockPath, whileOpen, wait](SimulatedTransport& t) -> std::shared_ptr<void> {
                auto lock = std::make_shared<FileLock>(lockPath, FileLock::Kind::CreateFile, wait);
                if (const std::string why = LockFailure(*lock, lockPath, wait); !why.empty())
                    throw std::runtime_error(why);
                // Loaded under the new lock. If this throws, the local pointer goes out of scope
                // and frees the lock, and whileOpen has not been pointed at it.
                t.TakeStored(LoadScenario(dir));
                *whileOpen = lock;
                // The returned handle is what keeps the lock: whileOpen is weak, so the folder is
                // unlocked when the transport drops the handle.
                return lock;
            });
        transport->SetChangeListener([dir, lockPath, whileOpen, wait](const SimulatedBridge& b) {
            // A command's change comes while its path is open, under the lock taken at the opening;
            // any other (a power cycle) locks the folder for the save alone.
            const auto lock = whileOpen->lock();
            std::optional<FileLock> brief;
            // The brief lock lasts until the listener returns, and so covers the whole save.
            if (!lock) Lock(brief, lockPath, wait);
            SaveBridge(dir, b);
        });
        return transport;
    }
    // Taken under the same lock as the load, so it describes the very files the transport was
    // built from.
    held->snapshot = Snapshot(dir);
    {
        const std::lock_guard<std::mutex> guard(HeldMutex());
        auto& folders = HeldFolders();
        // Entries of transports that are gone are dropped here, so repeated openings do not make
        // the list grow.
        folders.erase(
            std::remove_if(folders.begin(), folders.end(), [](const auto& w) { return w.expired(); }),
            folders.end());
        folders.push_back(held);
    }
    // Capturing held is what keeps the folder locked: the registry has a weak pointer and the
    // local one ends with this function.
    transport->SetChangeListener([dir, held, lockPath](const SimulatedBridge& b) {
        std::optional<FileLock> brief;
        // The lock is missing while ScenarioLocksReleased is in force or after Resume failed to
        // take it; the save then locks for itself alone.
        if (!held->lock) Lock(brief, lockPath, held->wait);
        SaveBridge(dir, b);
        // Without this, Resume would take the process's own save for another command's change.
        held->snapshot = Snapshot(dir);
    });
    return transport;
}

}  // namespace quillon::sim
