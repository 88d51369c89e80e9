// SPDX-License-Identifier: MIT
#include "history/BlockHistory.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <system_error>

#include "common/BlockChecksum.h"
#include "common/FileLock.h"
#include "common/TextFormat.h"
#include "device/BridgeDevice.h"
#include "history/RecordFolder.h"

namespace quillon::history {
namespace {

namespace fs = std::filesystem;

// Keeps a history of each bridge's 512-byte configuration block as numbered text files in a folder
// per bridge, and reads them back. Record takes the state from the device, locks the folder,
// numbers the new file after the highest one there, writes it and then drops the oldest beyond the
// limit. Entries, Load and List take no lock, so a record can vanish between being listed and
// being loaded. FormatHistoryRecord and ParseHistoryRecord are a pair: what one writes the other
// must accept. RestoreRefusal compares a loaded record with a device and gives the reason it does
// not fit.
constexpr char kMagic[] = "quillon-history 1";
constexpr char kExtension[] = ".record";
// A whole record has 32 rows of 54 characters, about 1.7 KB, plus a few header lines, so this cap
// on reading leaves ample room.
constexpr std::size_t kMaxRecordBytes = 16 * 1024;
constexpr char kBlockUnknown[] = "unknown";

// Strips carriage returns too, so a record saved with CRLF line ends still parses. Text of blanks
// alone gives an empty string.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Nanoseconds tell two records of one second apart for the reader; the order is the sequence's.
std::string Now() {
    const auto now = std::chrono::system_clock::now();
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
#ifdef _WIN32
    // The Windows function takes its arguments in the opposite order to the POSIX one.
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    char date[32], fraction[16];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
    // Padded to nine digits, since 42 ns must read .000000042 and not .42.
    std::snprintf(fraction, sizeof fraction, "%09lld", static_cast<long long>(ns));
    return std::string(date) + "." + fraction + "Z";
}

// The 19-digit cap keeps strtoull from overflowing: 9999999999999999999 still fits in 64 bits,
// while a number of 20 digits might not. Empty text is no number.
bool AllDigits(const std::string& s) {
    return !s.empty() && s.size() <= 19 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An entry's place in the order: its sequence number; records of the time before sequence numbers
// (named by their time) come first, in the order of their names.
struct EntryOrder {
    std::uint64_t sequence;
    std::string entry;
    bool operator<(const EntryOrder& o) const {
        // Compares numbers, not text, so 100000000 comes after 99999999, which a comparison of
        // names would reverse. Names decide only between equal numbers, as among the old records,
        // which all have 0.
        return sequence != o.sequence ? sequence < o.sequence : entry < o.entry;
    }
};

// The bridge's record entries, oldest first.
std::vector<EntryOrder> OrderedEntries(const RecordFolder& folder) {
    std::vector<EntryOrder> entries;
    const std::string ext = kExtension;
    for (const std::string& name : folder.Names()) {
        // The length test drops a file named just ".record", whose entry name would be empty.
        // Names with a leading dot are skipped, as Load refuses them.
        if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0 ||
            name[0] == '.')
            continue;
        const std::string entry = name.substr(0, name.size() - ext.size());
        // "00000012.record" gives sequence 12; a name that is not all digits gives 0 and so sorts
        // before the numbered ones.
        entries.push_back({AllDigits(entry) ? std::strtoull(entry.c_str(), nullptr, 10) : 0, entry});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Pads to at least eight digits, 42 giving 00000042, so that a plain directory listing is in order
// too; larger numbers simply grow longer.
std::string SequenceName(std::uint64_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "%08llu", static_cast<unsigned long long>(n));
    return name;
}

}  // namespace

std::string UniqueIdText(const BridgeDevice& device) {
    return UniqueIdHex(device.UniqueIdBytes());
}

std::string FormatHistoryRecord(const HistoryRecord& r) {
    std::ostringstream o;
    o << kMagic << '\n';
    // Zero means the record has no number. It is left out because the parser refuses a sequence of
    // zero.
    if (r.sequence) o << "sequence = " << r.sequence << '\n';
    o << "time = " << r.time << '\n';
    o << "operation = " << r.operation << '\n';
    o << "unique-id = " << r.uniqueId << '\n';
    o << "chip = " << r.chip << '\n';
    o << "path = " << r.path << '\n';
    o << "firmware = " << r.firmware << '\n';
    // No rows may follow this entry: the parser rejects a record that has both.
    if (!r.blockKnown) {
        o << "block = " << kBlockUnknown << '\n';
        return o.str();
    }
    // Each row is keyed by its offset in three hex digits, the second one being 010; the parser
    // insists on that width.
    for (std::size_t offset = 0; offset < r.block.size(); offset += 16) {
        o << Hex(static_cast<std::uint32_t>(offset), 3) << " = " << HexBytes(&r.block[offset], 16, " ")
          << '\n';
    }
    return o.str();
}

// Strict about the block and lenient about the rest: the entries may come in any order and blank
// lines are skipped, but a repeated key or a missing row fails the whole record. Of the header
// fields only the unique id must be present; the others keep their defaults when absent.
Result<HistoryRecord> ParseHistoryRecord(const std::string& text) {
    const auto fail = [](const std::string& why) { return ErrorText{why}; };
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || Trim(line) != kMagic) return fail("not a history record");
    HistoryRecord r;
    // One flag per 16-byte row, 32 rows making up the 512 bytes.
    std::array<bool, 32> rows{};
    std::set<std::string> seen;
    std::string block;
    while (std::getline(in, line)) {
        if (Trim(line).empty()) continue;
        // Splits at the first equals sign, so a value such as a path may contain more of them.
        const auto eq = line.find('=');
        if (eq == std::string::npos) return fail("not an entry of a record: " + line);
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        std::string* field = key == "time"        ? &r.time
                             : key == "operation" ? &r.operation
                             : key == "unique-id" ? &r.uniqueId
                             : key == "chip"      ? &r.chip
                             : key == "path"      ? &r.path
                             : key == "firmware"  ? &r.firmware
                             : key == "block"     ? &block
                                                  : nullptr;
        if (field || key == "sequence") {
            if (!seen.insert(key).second) return fail(key + " is given twice");
            // The sequence is the one key without a text field. Zero is refused because it stands
            // for a record without a number.
            if (field) {
                *field = value;
            } else if (!AllDigits(value) || (r.sequence = std::strtoull(value.c_str(), nullptr, 10)) == 0) {
                return fail("bad sequence number: " + value);
            }
            continue;
        }
        char* end = nullptr;
        const unsigned long offset = std::strtoul(key.c_str(), &end, 16);
        // Key 1f0 is offset 496, the last row. 1f8 is refused as it does not start a row, and 200
        // as it lies past the block. This check also keeps the index into the row flags in range.
        if (key.size() != 3 || *end != '\0' || offset % 16 != 0 || offset >= 512)
            return fail("not an entry of a record: " + line);
        if (rows[offset / 16]) return fail("block row " + key + " is given twice");
        std::istringstream bytes(value);
        std::string b;
        std::size_t i = 0;
        while (bytes >> b) {
            // A seventeenth byte is refused before it is stored, so a row cannot run into the next
            // one or past the block. With both characters known to be hex digits, stoul below
            // cannot throw.
            if (i == 16 || b.size() != 2 || !std::isxdigit(static_cast<unsigned char>(b[0])) ||
                !std::isxdigit(static_cast<unsigned char>(b[1])))
                return fail("bad bytes at " + key);
            r.block[offset + i++] = static_cast<std::uint8_t>(std::stoul(b, nullptr, 16));
        }
        if (i != 16) return fail("bad bytes at " + key);
        rows[offset / 16] = true;
    }
    if (!block.empty() && block != kBlockUnknown) return fail("bad block entry: " + block);
    // The absence of a block entry is what marks the block as known; all its rows are then
    // required.
    r.blockKnown = block.empty();
    const bool anyRow = std::any_of(rows.begin(), rows.end(), [](bool b) { return b; });
    if (!r.blockKnown && anyRow) return fail("block rows in a record whose block is unknown");
    if (r.blockKnown && !std::all_of(rows.begin(), rows.end(), [](bool b) { return b; }))
        return fail("the block is not whole");
    if (!IsUniqueIdText(r.uniqueId)) return fail("no unique id");
    return r;
}

std::string RestoredBlockText(const HistoryRecord& r) {
    return "the block recorded " + r.time + " before " + r.operation + " (firmware " + r.firmware + ")";
}

// An empty result means no objection. The unknown block is ruled out before the checksum, which
// would otherwise be taken over bytes that were never read from a bridge.
std::string RestoreRefusal(const HistoryRecord& r, const BridgeDevice& device) {
    if (const std::string id = UniqueIdText(device); r.uniqueId != id)
        return "the record is of bridge " + r.uniqueId + ", not of " + id;
    if (!r.blockKnown)
        return "the record holds no block: the bridge's block could not be read when it was made "
               "(block unknown)";
    // The last byte of the block holds the checksum of the 511 before it.
    const std::uint8_t sum = BlockChecksum(r.block.data(), r.block.size() - 1);
    if (sum != r.block.back())
        return "the record's block does not match its own checksum (" + Hex(r.block.back(), 2) +
               ", its bytes sum to " + Hex(sum, 2) + ")";
    // The same "?" that Record writes for a device without a known chip, so the two compare equal.
    const std::string chip = device.Chip ? device.Chip->Name : "?";
    if (r.chip != chip) return "the record is of a " + r.chip + " bridge, not of a " + chip;
    return {};
}

BlockHistory::BlockHistory(HistoryLocation location) : location_(std::move(location)) {}

BlockHistory::BlockHistory(const fs::path& folder) {
    // A bare name such as "history" has no parent path and is anchored in the current directory.
    location_.anchor = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
    location_.below = folder.filename();
}

// Succeeds only once the record has been created, so a caller can hold back its write to the
// bridge when this fails.
Status BlockHistory::Record(const BridgeDevice& device, std::string_view operation) {
    const auto fail = [](const std::string& why) {
        return ErrorText{"cannot keep the block being replaced: " + why};
    };
    if (!location_.Usable()) return fail(location_.refusal);
    HistoryRecord r;
    r.time = Now();
    r.operation = std::string(operation);
    r.uniqueId = UniqueIdText(device);
    r.chip = device.Chip ? device.Chip->Name : "?";
    r.path = device.Path;
    r.firmware = device.FirmwareVersionText();
    // A block that was not read whole is no block to restore later.
    r.blockKnown = device.ConfigValid();
    if (r.blockKnown) std::copy(device.Configuration, device.Configuration + r.block.size(), r.block.begin());

    RecordFolder folder;
    if (const Status opened = folder.Open(location_, r.uniqueId, true); !opened) return fail(opened.Error());
    // Two programs recording for one bridge take turns: each numbers its record after the other's.
    const FileLock lock(folder.Path().string(), FileLock::Kind::Existing, wait_);
    // The order matters for the message: a stop and the two kinds of time-out are told apart
    // first, and what is left without the lock is a system error.
    if (lock.Stopped())
        return fail("stopped while waiting for another Quillon program recording in " +
                    folder.Path().string() + "; nothing was sent");
    if (lock.TimedOut() && !Waits(wait_))
        return fail("another Quillon program is recording in " + folder.Path().string() +
                    "; try again when it has finished");
    if (lock.TimedOut())
        return fail("another program kept " + folder.Path().string() + " locked for too long; try again");
    if (!lock.Held())
        return fail(folder.Path().string() +
                    ": cannot be locked: " + std::generic_category().message(lock.Error()));
    // Must be read under the lock; otherwise two programs could see the same last number and both
    // choose the next.
    auto entries = OrderedEntries(folder);
    // Leftovers of a record whose writer was killed; under the lock nobody else is writing one.
    for (const std::string& name : folder.Names())
        if (name.rfind(".tmp-", 0) == 0) folder.Remove(name);
    // The last entry has the highest number: after 00000012 comes 13. A folder that is empty or
    // holds only time-named records starts at 1.
    r.sequence = (entries.empty() ? 0 : entries.back().sequence) + 1;
    const std::string entry = SequenceName(r.sequence);
    // Created before any old record is removed, so a failure here costs no history.
    if (const Status created = folder.Create(entry + kExtension, FormatHistoryRecord(r)); !created)
        return fail(created.Error());
    entries.push_back({r.sequence, entry});
    // Written as a sum because subtracting the limit from a smaller size would wrap around. Were
    // the limit 3 with 5 entries, indexes 0 and 1, the oldest, would go. The name test spares the
    // new record whatever the limit is.
    for (std::size_t i = 0; i + kMaxRecordsPerBridge < entries.size(); ++i)
        if (entries[i].entry != entry) folder.Remove(entries[i].entry + kExtension);
    return {};
}

// Newest first. An empty list can also mean a malformed id or a folder that would not open;
// CanList tells these apart from a bridge with no history.
std::vector<std::string> BlockHistory::Entries(const std::string& uniqueId) const {
    std::vector<std::string> names;
    if (!IsUniqueIdText(uniqueId)) return names;
    RecordFolder folder;
    // A folder that is missing or cannot be opened holds no entry this listing could name.
    if (!folder.Open(location_, uniqueId, false)) return names;
    const auto entries = OrderedEntries(folder);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) names.push_back(e->entry);
    return names;
}

Status BlockHistory::CanList(const std::string& uniqueId) const {
    if (!IsUniqueIdText(uniqueId)) return ErrorText{"no unique id"};
    RecordFolder folder;
    bool missing = false;
    // A missing folder is no error, since a bridge that was never recorded has none.
    if (Status opened = folder.Open(location_, uniqueId, false, &missing); !opened && !missing) return opened;
    return {};
}

Result<HistoryRecord> BlockHistory::Load(const std::string& uniqueId, const std::string& entry) const {
    const auto fail = [](const std::string& why) { return ErrorText{why}; };
    if (!IsUniqueIdText(uniqueId)) return fail("no unique id");
    // The entry becomes part of a file name, so one like "../x" is refused before it reaches the
    // folder.
    if (entry.empty() || entry[0] == '.' || entry.find_first_of("/\\") != std::string::npos)
        return fail("no entry " + entry);
    RecordFolder folder;
    bool missing = false;
    if (const Status opened = folder.Open(location_, uniqueId, false, &missing); !opened)
        return fail(missing ? "no entry " + entry : opened.Error());
    const Result<std::string> text = folder.Read(entry + kExtension, kMaxRecordBytes);
    if (!text) return fail(text.Error());
    Result<HistoryRecord> parsed = ParseHistoryRecord(text.Value());
    if (!parsed) return fail((folder.Path() / (entry + kExtension)).string() + ": " + parsed.Error());
    HistoryRecord r = std::move(parsed).Value();
    // Catches a record file copied into another bridge's folder.
    if (r.uniqueId != uniqueId)
        return fail((folder.Path() / (entry + kExtension)).string() + ": is a record of bridge " +
                    r.uniqueId);
    // The text does not hold the entry name; it comes from the file name alone.
    r.entry = entry;
    return r;
}

// Newest first, as Entries gives them. Records that cannot be read or parsed are left out
// silently, so the result may be shorter than that of Entries.
std::vector<HistoryRecord> BlockHistory::List(const std::string& uniqueId) const {
    std::vector<HistoryRecord> records;
    for (const std::string& entry : Entries(uniqueId))
        if (Result<HistoryRecord> r = Load(uniqueId, entry)) records.push_back(std::move(r).Value());
    return records;
}

}  // namespace quillon::history
