#include "history/BlockHistory.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "common/InputFile.h"
#include "common/TextFormat.h"
#include "device/BridgeDevice.h"
#ifdef _WIN32
#include "common/windows/KnownFolder.h"
#endif

namespace quillon::history {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[] = "quillon-history 1";
constexpr char kExtension[] = ".record";
constexpr std::size_t kMaxRecordBytes = 16 * 1024;

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Times to the nanosecond: names sort as the records were made, and two records of one second
// never share a name.
void Now(std::string& iso, std::string& entry) {
    const auto now = std::chrono::system_clock::now();
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    char date[32], fraction[16];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(fraction, sizeof fraction, "%09lld", static_cast<long long>(ns));
    iso = std::string(date) + "." + fraction + "Z";
    std::strftime(date, sizeof date, "%Y%m%dT%H%M%S", &utc);
    entry = std::string(date) + "." + fraction + "Z";
}

bool ValidIdText(const std::string& id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

}  // namespace

std::string UniqueIdText(const BridgeDevice& device) {
    const auto bytes = device.UniqueIdBytes();
    return HexBytes(bytes.data(), bytes.size());
}

std::string FormatHistoryRecord(const HistoryRecord& r) {
    std::ostringstream o;
    o << kMagic << '\n';
    o << "time = " << r.time << '\n';
    o << "operation = " << r.operation << '\n';
    o << "unique-id = " << r.uniqueId << '\n';
    o << "chip = " << r.chip << '\n';
    o << "path = " << r.path << '\n';
    o << "firmware = " << r.firmware << '\n';
    for (std::size_t offset = 0; offset < r.block.size(); offset += 16) {
        o << Hex(static_cast<std::uint32_t>(offset), 3) << " = " << HexBytes(&r.block[offset], 16, " ")
          << '\n';
    }
    return o.str();
}

std::optional<HistoryRecord> ParseHistoryRecord(const std::string& text, std::string* error) {
    const auto fail = [error](const std::string& why) -> std::optional<HistoryRecord> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || Trim(line) != kMagic) return fail("not a history record");
    HistoryRecord r;
    std::array<bool, 32> rows{};
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "time")
            r.time = value;
        else if (key == "operation")
            r.operation = value;
        else if (key == "unique-id")
            r.uniqueId = value;
        else if (key == "chip")
            r.chip = value;
        else if (key == "path")
            r.path = value;
        else if (key == "firmware")
            r.firmware = value;
        else {
            char* end = nullptr;
            const unsigned long offset = std::strtoul(key.c_str(), &end, 16);
            if (key.empty() || *end != '\0' || offset % 16 != 0 || offset >= 512)
                return fail("bad line: " + line);
            std::istringstream bytes(value);
            std::string b;
            std::size_t i = 0;
            while (bytes >> b) {
                if (i == 16 || b.size() != 2 || !std::isxdigit(static_cast<unsigned char>(b[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(b[1])))
                    return fail("bad bytes at " + key);
                r.block[offset + i++] = static_cast<std::uint8_t>(std::stoul(b, nullptr, 16));
            }
            if (i != 16) return fail("bad bytes at " + key);
            rows[offset / 16] = true;
        }
    }
    if (!std::all_of(rows.begin(), rows.end(), [](bool b) { return b; }))
        return fail("the block is not whole");
    if (!ValidIdText(r.uniqueId)) return fail("no unique id");
    return r;
}

BlockHistory::BlockHistory(fs::path folder) : folder_(std::move(folder)) {}

fs::path BlockHistory::DefaultFolder() {
#ifdef _WIN32
    const fs::path local = LocalAppDataFolder();
    if (!local.empty()) return local / "Quillon" / "history";
    return {};
#else
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return fs::path(state) / "quillon" / "history";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "state" / "quillon" / "history";
    return {};
#endif
}

bool BlockHistory::Record(const BridgeDevice& device, std::string_view operation, std::string* error) {
    HistoryRecord r;
    Now(r.time, r.entry);
    r.operation = std::string(operation);
    r.uniqueId = UniqueIdText(device);
    r.chip = device.Chip ? device.Chip->Name : "?";
    r.path = device.Path;
    r.firmware = device.FirmwareVersionText();
    std::copy(device.Configuration, device.Configuration + r.block.size(), r.block.begin());

    const fs::path bridge = folder_ / r.uniqueId;
    std::error_code ec;
    fs::create_directories(bridge, ec);
    if (ec) {
        if (error)
            *error = "cannot keep the block being replaced in " + bridge.string() + ": " + ec.message();
        return false;
    }
#ifndef _WIN32
    fs::permissions(folder_, fs::perms::owner_all, ec);  // nobody else reads another user's blocks
    fs::permissions(bridge, fs::perms::owner_all, ec);
#endif
    // Two programs recording for one bridge take turns, so the cap counts both records.
    const FileLock lock(bridge.string());
    std::string why;
    if (!WriteFileAtomically(bridge / (r.entry + kExtension), FormatHistoryRecord(r), &why, 0600)) {
        if (error) *error = "cannot keep the block being replaced: " + why;
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(bridge, ec))
        if (e.path().extension() == kExtension) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + kMaxRecordsPerBridge < files.size(); ++i) fs::remove(files[i], ec);
    return true;
}

std::vector<HistoryRecord> BlockHistory::List(const std::string& uniqueId) const {
    std::vector<HistoryRecord> records;
    if (!ValidIdText(uniqueId)) return records;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder_ / uniqueId, ec))
        if (e.path().extension() == kExtension) files.push_back(e.path());
    std::sort(files.rbegin(), files.rend());
    for (const fs::path& f : files) {
        const InputFile file = ReadInputFile(f.string(), kMaxRecordBytes, true);
        if (!file) continue;
        auto r = ParseHistoryRecord(file.bytes, nullptr);
        if (!r || r->uniqueId != uniqueId) continue;
        r->entry = f.stem().string();
        records.push_back(std::move(*r));
    }
    return records;
}

std::optional<HistoryRecord> BlockHistory::Find(const std::string& uniqueId, const std::string& entry) const {
    for (auto& r : List(uniqueId))
        if (r.entry == entry) return std::move(r);
    return std::nullopt;
}

}  // namespace quillon::history
