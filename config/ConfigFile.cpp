#include "config/ConfigFile.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "common/InputFile.h"
#include "config/NumberText.h"
#include "config/ParseHex.h"
#include "config/ProfileText.h"
#include "config/TransferModes.h"

#ifndef QUILLON_DEFAULT_VENDOR_ID
#error "QUILLON_DEFAULT_VENDOR_ID must be set by the build"
#endif

namespace quillon {
namespace {

using namespace config_file;

constexpr std::size_t kEntryCapacity = 32;  // 31 characters and a terminator, as the file reader takes them
constexpr std::size_t kMaxTextLength = 16;

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

std::string Flag(bool set) {
    return set ? "1" : "0";
}

std::string Payload(std::uint8_t units) {
    return std::to_string(units * 256);
}

class Reader {
  public:
    Reader(ProfileStore& store, const std::string& path) : store_(store), path_(path) {}
    std::string operator()(const char* section, const char* key, const std::string& defaultText) {
        return store_.ReadEntry(path_, section, key, defaultText, kEntryCapacity);
    }

  private:
    ProfileStore& store_;
    const std::string& path_;
};

ConfigFileReadResult Fail(const std::string& line) {
    return {false, line};
}

bool ReadId(const std::string& text, std::size_t digits, std::uint32_t& value) {
    return text.size() == digits && ParseHex(text, value);
}

// Mode n of a kind stands for the modes 0 to n of that kind.
bool ReadMode(const std::string& text, int maxMode, std::optional<int> TransferModes::*kind,
              std::uint32_t& mask) {
    const std::int32_t n = ReadLeadingDecimal(text);
    if (n < 0 || n > maxMode) return false;
    TransferModes m;
    m.*kind = n;
    mask |= EncodeTransferModes(m);
    return true;
}

bool ReadPayload(const std::string& text, std::uint8_t& units) {
    const std::int32_t bytes = ReadLeadingDecimal(text);
    if (bytes < 512 || bytes > 4096 || bytes % 256 != 0) return false;
    units = static_cast<std::uint8_t>(bytes / 256);
    return true;
}

bool ReadFlag(const std::string& text, bool& flag) {
    const std::int32_t n = ReadLeadingDecimal(text);
    if (n != 0 && n != 1) return false;
    flag = n == 1;
    return true;
}

std::string Formatted(const char* format, int a, int b, int c = 0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string TrimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

ConfigFileKeyReport DescribeConfigFileKeys(const std::string& text) {
    const ConfigFileKey layout[] = {
        {kVendorName, "VendorText", "Tevano"},
        {kModelName, "MasterModelText", "MERA-6220"},
        {kModelName, "SlaveModelText", "MERA-6220"},
        {kFirmwareControl, "VendorTextFrom", "1"},
        {kFirmwareControl, "ModelTextFrom", "1"},
        {kFirmwareControl, "ChipIDHiFrom", "0"},
        {kConfigRom, "VendorID", DefaultVendorIdText()},
        {kConfigRom, "ChipIDHi", "06"},
        {kConfigRom, "ChipIDLo", "000000"},
        {kConfigRom, "ModelID", "000000"},
        {kHardwareControl, "MasterPIO", "2"},
        {kHardwareControl, "MasterDMA", "2"},
        {kHardwareControl, "MasterUDMA", "4"},
        {kHardwareControl, "SlavePIO", "2"},
        {kHardwareControl, "SlaveDMA", "2"},
        {kHardwareControl, "SlaveUDMA", "4"},
        {kHardwareControl, "StartWaitTime", "2"},
        {kHardwareControl, "ReadMaxPayload", "2048"},
        {kHardwareControl, "WriteMaxPayload", "2048"},
    };
    const auto keys = ProfileText(text).Keys();
    ConfigFileKeyReport report;
    for (const auto& [section, key] : keys) {
        bool known = false;
        for (const ConfigFileKey& k : layout)
            known = known || (EqualNoCase(TrimBlanks(section), k.section) && EqualNoCase(key, k.key));
        if (!known) report.unknown.push_back("[" + section + "] " + key);
    }
    ProfileText file(text);
    const std::string absent(1, '\x01');  // no value a file can hold
    for (const ConfigFileKey& k : layout) {
        if (file.ReadEntry({}, k.section, k.key, absent, 2) == absent) report.defaulted.push_back(k);
    }
    return report;
}

const char* DefaultVendorIdText() {
    return QUILLON_DEFAULT_VENDOR_ID;
}

bool WriteConfigFile(const std::string& path, const WorkingValues& v, ProfileStore& store, UserPrompt& prompt,
                     std::string* why) {
    if (HasLineBreak(v.VendorText) || HasLineBreak(v.MasterModelText) || HasLineBreak(v.SlaveModelText)) {
        prompt.Message(kConfigFileSaveFailed, MessageIcon::Error);
        return false;
    }

    const TransferModes master = DecodeTransferModes(v.MasterModes);
    const TransferModes slave = DecodeTransferModes(v.SlaveModes);
    struct Entry {
        const char* section;
        const char* key;
        std::optional<std::string> value;  // nothing: the key is not written
    };
    const auto mode = [](const std::optional<int>& m) -> std::optional<std::string> {
        if (!m) return std::nullopt;
        return std::to_string(*m);
    };
    const Entry entries[] = {
        {kVendorName, "VendorText", v.VendorText},
        {kModelName, "MasterModelText", v.MasterModelText},
        {kModelName, "SlaveModelText", v.SlaveModelText},
        {kFirmwareControl, "VendorTextFrom", Flag(v.VendorTextFrom)},
        {kFirmwareControl, "ModelTextFrom", Flag(v.ModelTextFrom)},
        {kFirmwareControl, "ChipIDHiFrom", Flag(v.ChipIDHiFrom)},
        {kConfigRom, "VendorID", FormatId24(v.VendorID)},
        {kConfigRom, "ChipIDHi", FormatId8(v.ChipIDHi)},
        {kConfigRom, "ChipIDLo", FormatId24(v.ChipIDLo)},
        {kConfigRom, "ModelID", FormatId24(v.ModelID)},
        {kHardwareControl, "MasterPIO", mode(master.PIO)},
        {kHardwareControl, "MasterDMA", mode(master.DMA)},
        {kHardwareControl, "MasterUDMA", mode(master.UDMA)},
        {kHardwareControl, "SlavePIO", mode(slave.PIO)},
        {kHardwareControl, "SlaveDMA", mode(slave.DMA)},
        {kHardwareControl, "SlaveUDMA", mode(slave.UDMA)},
        {kHardwareControl, "StartWaitTime", std::to_string(v.StartWaitTime)},
        {kHardwareControl, "ReadMaxPayload", Payload(v.ReadMaxPayload)},
        {kHardwareControl, "WriteMaxPayload", Payload(v.WriteMaxPayload)},
    };
    std::vector<ProfileStore::Entry> written;
    for (const Entry& e : entries) {
        if (e.value) written.push_back({e.section, e.key, *e.value});
    }
    if (!store.WriteEntries(path, written, why)) {
        prompt.Message(kConfigFileSaveFailed, MessageIcon::Error);
        return false;
    }
    prompt.Message(kConfigFileSaved, MessageIcon::Information);
    return true;
}

ConfigFileReadResult ReadConfigFile(const std::string& path, WorkingValues& values, ProfileStore& store) {
    if (store.ReadsAsText()) {
        // One reading of the file for every key: a save running meanwhile cannot mix two versions.
        const InputFile file = ReadInputFile(path, kMaxConfigFileBytes, true);
        ProfileText text(file ? file.bytes : std::string());
        return ReadConfigFile(path, values, text);
    }
    Reader read(store, path);
    WorkingValues next = values;

    next.VendorText = read(kVendorName, "VendorText", "Tevano");
    if (next.VendorText.size() > kMaxTextLength)
        return Fail("Vendor text can't be more than 16 characters.\n");
    next.MasterModelText = read(kModelName, "MasterModelText", "MERA-6220");
    if (next.MasterModelText.size() > kMaxTextLength)
        return Fail("Master model text can't be more than 16 characters.\n");
    next.SlaveModelText = read(kModelName, "SlaveModelText", "MERA-6220");
    if (next.SlaveModelText.size() > kMaxTextLength)
        return Fail("Slave model text can't be more than 16 characters.\n");

    if (!ReadId(read(kConfigRom, "VendorID", DefaultVendorIdText()), 6, next.VendorID))
        return Fail("Vendor ID must be a 6-digit hexadecimal number.\n");
    if (!ReadId(read(kConfigRom, "ModelID", "000000"), 6, next.ModelID))
        return Fail("Model ID must be a 6-digit hexadecimal number.\n");
    std::uint32_t chipHi = 0;
    if (!ReadId(read(kConfigRom, "ChipIDHi", "06"), 2, chipHi))
        return Fail("ChipIDHi must be a 2-digit hexadecimal number.\n");
    next.ChipIDHi = static_cast<std::uint8_t>(chipHi);
    if (!ReadId(read(kConfigRom, "ChipIDLo", "000000"), 6, next.ChipIDLo))
        return Fail("ChipIDLo must be a 6-digit hexadecimal number.\n");

    // Rebuilt from nothing, including bits that stand for no mode.
    next.MasterModes = 0;
    next.SlaveModes = 0;
    const struct {
        const char* key;
        int maxMode;
        std::optional<int> TransferModes::*kind;
        std::uint32_t* mask;
        const char* failure;
    } modes[] = {
        {"MasterPIO", 4, &TransferModes::PIO, &next.MasterModes, "Unsupported PIO mode for master device.\n"},
        {"MasterDMA", 2, &TransferModes::DMA, &next.MasterModes, "Unsupported DMA mode for master device.\n"},
        {"MasterUDMA", 6, &TransferModes::UDMA, &next.MasterModes,
         "Unsupported UDMA mode for master device.\n"},
        {"SlavePIO", 4, &TransferModes::PIO, &next.SlaveModes, "Unsupported PIO mode for slave device.\n"},
        {"SlaveDMA", 2, &TransferModes::DMA, &next.SlaveModes, "Unsupported DMA mode for slave device.\n"},
        {"SlaveUDMA", 6, &TransferModes::UDMA, &next.SlaveModes, "Unsupported UDMA mode for slave device.\n"},
    };
    for (const auto& m : modes) {
        const char* defaultMode = m.kind == &TransferModes::UDMA ? "4" : "2";
        if (!ReadMode(read(kHardwareControl, m.key, defaultMode), m.maxMode, m.kind, *m.mask))
            return Fail(m.failure);
    }

    const std::int32_t wait = ReadLeadingDecimal(read(kHardwareControl, "StartWaitTime", "2"));
    if (wait < 2 || wait > 35)
        return Fail(Formatted("Start wait time must be in between %d and %d seconds.\n", 2, 35));
    next.StartWaitTime = static_cast<std::uint8_t>(wait);
    if (!ReadPayload(read(kHardwareControl, "ReadMaxPayload", "2048"), next.ReadMaxPayload))
        return Fail(
            Formatted("Max read payload must be in between %d and %d bytes, in multiple of %d bytes.\n", 512,
                      4096, 256));
    if (!ReadPayload(read(kHardwareControl, "WriteMaxPayload", "2048"), next.WriteMaxPayload))
        return Fail(
            Formatted("Max write payload must be in between %d and %d bytes, in multiple of %d bytes.\n", 512,
                      4096, 256));

    // Rebuilt from clear, including bits that stand for no flag.
    next.VendorTextFrom = next.ModelTextFrom = next.ChipIDHiFrom = false;
    if (!ReadFlag(read(kFirmwareControl, "VendorTextFrom", "1"), next.VendorTextFrom))
        return Fail("Invalid firmware control field \"VendorTextFrom\".\n");
    if (!ReadFlag(read(kFirmwareControl, "ModelTextFrom", "1"), next.ModelTextFrom))
        return Fail("Invalid firmware control field \"ModelTextFrom\".\n");
    if (!ReadFlag(read(kFirmwareControl, "ChipIDHiFrom", "0"), next.ChipIDHiFrom))
        return Fail("Invalid firmware control field \"ChipIDHiFrom\".\n");

    values = next;
    return {};
}

}  // namespace quillon
