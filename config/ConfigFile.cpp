// SPDX-License-Identifier: MIT
#include "config/ConfigFile.h"

#include <cstdio>
#include <optional>

#include "common/InputFile.h"
#include "common/NumberText.h"
#include "common/ParseHex.h"
#include "common/TextFormat.h"
#include "common/UserPrompt.h"
#include "config/EditorLimits.h"
#include "config/ProfileText.h"
#include "config/TransferModes.h"

#ifndef QUILLON_DEFAULT_VENDOR_ID
#error "QUILLON_DEFAULT_VENDOR_ID must be set by the build"
#endif

namespace quillon {
namespace {

// The room beyond the editor's 16 characters matters: a text of 17 to 31 characters arrives whole
// and a longer one is cut to 31, so the length checks in ReadConfigFile still see that it is too
// long.
constexpr std::size_t kEntryCapacity = 32;  // 31 characters and a terminator, as the file reader takes them

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// A file without the key reads as this.
std::string DefaultText(const BlockField& f) {
    // A null fileDefault marks the field whose default is set by the build instead of the field
    // table.
    return f.fileDefault ? f.fileDefault : DefaultVendorIdText();
}

// What the file holds for a field other than the transfer modes.
std::string EntryText(const BlockField& f, const WorkingValues& v) {
    const std::uint32_t n = FieldNumber(v, f.id);
    switch (f.format) {
        case FieldFormat::Text:
            return FieldText(v, f.id);
        case FieldFormat::Hex:
            return FieldHexText(f, n);
        case FieldFormat::Payload:
            // The block counts units while the file gives bytes: 16 units are written as 4096, and
            // ReadPayload divides them back to 16.
            return std::to_string(n * kPayloadUnitBytes);
        default:
            return std::to_string(n);  // flags as 0 and 1, seconds
    }
}

// Every key of the file in the table's order, a TransferModes field as one key a kind of mode.
template <typename Visit>
void ForEachFileKey(Visit visit) {
    // The writer and the key report both walk the layout through here, so a field added to the
    // table reaches both. ReadConfigFile names its fields one by one and has to be extended by
    // hand.
    for (const BlockField& f : kBlockFields) {
        // A field without a section lives in the block only and has no key in the file.
        if (!f.section) continue;
        if (f.format != FieldFormat::TransferModes) {
            // The null kind tells the visitor to use the field's own name as the key; with a kind,
            // the key comes from ModeKey.
            visit(f, static_cast<const ModeKind*>(nullptr));
            continue;
        }
        for (const ModeKind& kind : kModeKinds) visit(f, &kind);
    }
}

// Binds one store and one path so that the checks below name only the field. It keeps references,
// so both must outlive it.
class Reader {
  public:
    Reader(ProfileStore& store, const std::string& path) : store_(store), path_(path) {}
    std::string operator()(const char* section, const std::string& key, const std::string& defaultText) {
        return store_.ReadEntry(path_, section, key, defaultText, kEntryCapacity);
    }
    // For fields with a single key. Transfer modes go through the other overload, as each kind has
    // its own key and default.
    std::string operator()(FieldId id) {
        const BlockField& f = Field(id);
        return (*this)(f.section, f.name, DefaultText(f));
    }

  private:
    ProfileStore& store_;
    const std::string& path_;
};

ConfigFileReadResult Fail(const std::string& line) {
    return {false, line};
}

// An identifier: exactly two hex digits a byte of its field.
bool ReadId(Reader& read, FieldId id, std::uint32_t& value) {
    const std::string text = read(id);
    // The length is tested before parsing, so "A1B2C" fails for a six-digit field although it is
    // valid hexadecimal.
    return text.size() == HexDigitsOf(id) && ParseHex(text, value);
}

// Mode n of a kind stands for the modes 0 to n of that kind.
bool ReadMode(const std::string& text, int maxMode, std::optional<int> TransferModes::*kind,
              std::uint32_t& mask) {
    // Text without digits reads as 0 and so selects mode 0, while "-1" is refused by the range
    // test below.
    const std::int32_t n = ReadLeadingDecimal(text);
    if (n < 0 || n > maxMode) return false;
    TransferModes m;
    m.*kind = n;
    // The bits are added to the mask, not assigned, so the calls for the several kinds build up
    // one value. The caller must therefore start the mask at zero.
    mask |= EncodeTransferModes(m);
    return true;
}

bool ReadPayload(const std::string& text, std::uint8_t& units) {
    const std::int32_t bytes = ReadLeadingDecimal(text);
    // The range test comes with a multiple test because the division below would drop a remainder:
    // 512 gives 2 units and 4096 gives 16, but 700 leaves 188 over and is refused.
    if (bytes < kMinPayloadBytes || bytes > kMaxPayloadBytes || bytes % kPayloadUnitBytes != 0) return false;
    units = static_cast<std::uint8_t>(bytes / kPayloadUnitBytes);
    return true;
}

bool ReadFlag(const std::string& text, bool& flag) {
    // Only the leading number counts: "1 yes" sets the flag, "2" is refused, and text without
    // digits reads as 0 and clears it.
    const std::int32_t n = ReadLeadingDecimal(text);
    if (n != 0 && n != 1) return false;
    flag = n == 1;
    return true;
}

template <typename... Args>
std::string Formatted(const char* format, Args... args) {
    // snprintf cuts a line longer than 159 characters instead of overrunning the buffer. The
    // format reaches it as a parameter, so each caller must match its arguments to the format by
    // hand.
    char line[160];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// A text the file gives longer than the editor takes.
ConfigFileReadResult TooLong(const char* label) {
    return Fail(
        Formatted("%s can't be more than %d characters.\n", label, static_cast<int>(kMaxEditorTextLength)));
}

// An identifier whose text is not the field's digits.
ConfigFileReadResult NotHex(const char* key, FieldId id) {
    return Fail(
        Formatted("%s must be a %d-digit hexadecimal number.\n", key, static_cast<int>(HexDigitsOf(id))));
}

std::string TrimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // Both positions are inclusive, hence the + 1: for " AB " the first is 1 and the last 2, which
    // gives a length of 2. The all-blank case has left above, so the last position exists.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Builds the layout with the walk the writer uses, then compares in both directions: the file's
// entries against the layout for unknown ones, and the layout against the file for missing ones.
ConfigFileKeyReport DescribeConfigFileKeys(const std::string& text) {
    std::vector<ConfigFileKey> layout;
    ForEachFileKey([&](const BlockField& f, const ModeKind* kind) {
        if (kind) {
            layout.push_back({f.section, ModeKey(f, *kind), kind->fileDefault});
        } else {
            layout.push_back({f.section, f.name, DefaultText(f)});
        }
    });
    const auto keys = ProfileText(text).Keys();
    ConfigFileKeyReport report;
    for (const auto& [section, key] : keys) {
        bool known = false;
        // Section names are compared without outer blanks and without regard to case, but the
        // report below keeps the file's own spelling so the user can find the entry.
        for (const ConfigFileKey& k : layout)
            known = known || (EqualNoCase(TrimBlanks(section), k.section) && EqualNoCase(key, k.key));
        if (!known) report.unknown.push_back("[" + section + "] " + key);
    }
    ProfileText file(text);
    report.repeats = file.Repeats();
    report.byteOrderMark = file.HadByteOrderMark();
    report.noSection = true;
    // Starts as true and turns false for good at the first layout section the file has.
    for (const ConfigFileKey& k : layout) report.noSection = report.noSection && !file.HasSection(k.section);
    const std::string absent(1, '\x01');  // no value a file can hold
    for (const ConfigFileKey& k : layout) {
        // The marker is passed as the default, so getting it back means the key is missing. A
        // capacity of 2 holds one character and the terminator, which is enough to tell the marker
        // from a value.
        if (file.ReadEntry({}, k.section, k.key, absent, 2) == absent) report.defaulted.push_back(k);
    }
    return report;
}

const char* DefaultVendorIdText() {
    return QUILLON_DEFAULT_VENDOR_ID;
}

Status WriteConfigFile(const std::string& path, const WorkingValues& v, ProfileStore& store,
                       UserPrompt& prompt, SaveReason reason) {
    const Status saved = [&]() -> Status {
        for (const FieldId id : {FieldId::VendorText, FieldId::MasterModelText, FieldId::SlaveModelText}) {
            if (HasLineBreak(FieldText(v, id)))
                return ErrorText{std::string(Field(id).changeLabel) +
                                 " holds a line break, which would add entries of its own to the file"};
        }
        std::size_t keys = 0;
        ForEachFileKey([&keys](const BlockField&, const ModeKind*) { ++keys; });
        std::vector<ProfileStore::Entry> written;
        written.reserve(keys);
        ForEachFileKey([&](const BlockField& f, const ModeKind* kind) {
            if (!kind) return written.push_back({f.section, f.name, EntryText(f, v)});
            // A mode kind the mask holds no mode of is not written.
            const std::optional<int> mode = DecodeTransferModes(FieldNumber(v, f.id)).*kind->member;
            if (mode) written.push_back({f.section, ModeKey(f, *kind), std::to_string(*mode)});
        });
        return store.WriteEntries(path, written);
    }();
    if (saved) {
        prompt.Message(kConfigFileSaved, MessageIcon::Information);
    } else if (reason == SaveReason::ToCaller) {
        prompt.Message(kConfigFileSaveFailed, MessageIcon::Error);
    } else {
        // Nobody else will say why the file was not saved: the reason goes below the message.
        prompt.Message(WithReason(kConfigFileSaveFailed, saved.Error()), MessageIcon::Error);
    }
    return saved;
}

ConfigFileReadResult ReadConfigFile(const std::string& path, WorkingValues& values, ProfileStore& store) {
    if (store.ReadsAsText()) {
        // One reading of the file for every key: a save running meanwhile cannot mix two versions.
        const InputFile file = ReadInputFile(path, kMaxConfigFileBytes, true);
        // A file that cannot be read counts as empty here, so every key takes its default.
        // LoadConfigFile refuses such a file before it gets this far.
        ProfileText text(file ? file.bytes : std::string());
        // The second call runs the checks below with the text as its store. ProfileText must
        // answer false to ReadsAsText, or the call would repeat without end.
        return ReadConfigFile(path, values, text);
    }
    Reader read(store, path);
    // Starts as a copy, so that values no key covers, such as the identifier texts, carry over.
    // Every check writes to the copy, which makes the early returns below harmless to the caller's
    // values.
    WorkingValues next = values;

    next.VendorText = read(FieldId::VendorText);
    if (next.VendorText.size() > kMaxEditorTextLength) return TooLong("Vendor text");
    next.MasterModelText = read(FieldId::MasterModelText);
    if (next.MasterModelText.size() > kMaxEditorTextLength) return TooLong("Master model text");
    next.SlaveModelText = read(FieldId::SlaveModelText);
    if (next.SlaveModelText.size() > kMaxEditorTextLength) return TooLong("Slave model text");

    if (!ReadId(read, FieldId::VendorID, next.VendorID)) return NotHex("Vendor ID", FieldId::VendorID);
    if (!ReadId(read, FieldId::ModelID, next.ModelID)) return NotHex("Model ID", FieldId::ModelID);
    // ReadId fills 32 bits but the field is one byte, so the value passes through a local. The
    // digit count ReadId demands keeps it within the byte.
    std::uint32_t chipHi = 0;
    if (!ReadId(read, FieldId::ChipIDHi, chipHi)) return NotHex("ChipIDHi", FieldId::ChipIDHi);
    next.ChipIDHi = static_cast<std::uint8_t>(chipHi);
    if (!ReadId(read, FieldId::ChipIDLo, next.ChipIDLo)) return NotHex("ChipIDLo", FieldId::ChipIDLo);

    // Rebuilt from nothing, including bits that stand for no mode.
    next.MasterModes = 0;
    next.SlaveModes = 0;
    // Pairs each field with the mask it fills and the word for its message, so both drives pass
    // the same checks, the master's kinds first.
    const struct {
        FieldId field;
        std::uint32_t* mask;
        const char* device;
    } drives[] = {{FieldId::MasterModes, &next.MasterModes, "master"},
                  {FieldId::SlaveModes, &next.SlaveModes, "slave"}};
    for (const auto& d : drives) {
        const BlockField& f = Field(d.field);
        for (const ModeKind& kind : kModeKinds) {
            if (!ReadMode(read(f.section, ModeKey(f, kind), kind.fileDefault), kind.maxMode, kind.member,
                          *d.mask))
                return Fail(std::string("Unsupported ") + kind.name + " mode for " + d.device + " device.\n");
        }
    }

    // A text without digits reads as 0, which is below the minimum of 2, so it fails the range
    // test without a check of its own.
    const std::int32_t wait = ReadLeadingDecimal(read(FieldId::StartWaitTime));
    if (wait < kMinStartWaitTime || wait > kMaxStartWaitTime)
        return Fail(Formatted("Start wait time must be in between %d and %d seconds.\n", kMinStartWaitTime,
                              kMaxStartWaitTime));
    // The range test above must come first: it holds the value to 35 at most, which fits the byte.
    next.StartWaitTime = static_cast<std::uint8_t>(wait);
    if (!ReadPayload(read(FieldId::ReadMaxPayload), next.ReadMaxPayload))
        return Fail(
            Formatted("Max read payload must be in between %d and %d bytes, in multiple of %d bytes.\n",
                      kMinPayloadBytes, kMaxPayloadBytes, kPayloadUnitBytes));
    if (!ReadPayload(read(FieldId::WriteMaxPayload), next.WriteMaxPayload))
        return Fail(
            Formatted("Max write payload must be in between %d and %d bytes, in multiple of %d bytes.\n",
                      kMinPayloadBytes, kMaxPayloadBytes, kPayloadUnitBytes));

    // Rebuilt from clear, including bits that stand for no flag.
    next.VendorTextFrom = next.ModelTextFrom = next.ChipIDHiFrom = false;
    if (!ReadFlag(read(FieldId::VendorTextFrom), next.VendorTextFrom))
        return Fail("Invalid firmware control field \"VendorTextFrom\".\n");
    if (!ReadFlag(read(FieldId::ModelTextFrom), next.ModelTextFrom))
        return Fail("Invalid firmware control field \"ModelTextFrom\".\n");
    if (!ReadFlag(read(FieldId::ChipIDHiFrom), next.ChipIDHiFrom))
        return Fail("Invalid firmware control field \"ChipIDHiFrom\".\n");

    values = next;
    return {};
}

}  // namespace quillon
