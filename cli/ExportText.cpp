// SPDX-License-Identifier: MIT
#include "cli/ExportText.h"

#include <cctype>

#include "cli/CliText.h"

namespace quillon::cli {
namespace {

// Flattens a JSON object into lines a shell can evaluate. ExportText writes the arrays of objects
// first, one paragraph an element, and gathers the remaining members to write after them. Lines
// does the writing and calls itself for nested objects, building the key with UpperSnake and the
// value with ValueText, which escapes strings through ShellSafe.
std::string UpperSnake(const std::string& key) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        // A word starts at an upper-case letter after a lower-case one ("uniqueId") or at the
        // last of a run of capitals before a lower-case one ("PIOMode" would be PIO_MODE).
        const bool upper = std::isupper(c) != 0;
        const bool afterLower = i > 0 && (std::islower(static_cast<unsigned char>(key[i - 1])) ||
                                          std::isdigit(static_cast<unsigned char>(key[i - 1])));
        const bool endsRun = i > 0 && i + 1 < key.size() &&
                             std::isupper(static_cast<unsigned char>(key[i - 1])) &&
                             std::islower(static_cast<unsigned char>(key[i + 1]));
        // A digit counts as lower case here, so "sha256Sum" gives SHA256_SUM; the first letter
        // never gets a "_" before it.
        if (upper && (afterLower || endsRun)) out += '_';
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

std::string ShellSafe(const std::string& text) {
    std::string out;
    // Printable has to run before the escaping: a backslash before a raw newline is a line
    // continuation to the shell, and the newline would vanish. Bytes from 0x80 up pass unescaped,
    // which keeps UTF-8 characters whole.
    for (const char c : Printable(text)) {
        const auto b = static_cast<unsigned char>(c);
        if (!std::isalnum(b) && b < 0x80 && std::string_view("._-/:,+@%").find(c) == std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string ValueText(const nlohmann::json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return ShellSafe(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_array()) {
        std::string joined;
        // ";" between the items: the slots' names hold commas.
        for (const auto& item : v) joined += (joined.empty() ? "" : "\\;") + ValueText(item);
        return joined;
    }
    return v.dump();
}

void Lines(const nlohmann::json& object, const std::string& prefix, bool ownNames, std::string& out) {
    for (const auto& [key, value] : object.items()) {
        if (value.is_object()) {
            const bool open = key == "bridge" || key == "configuration" || key == "decoded";
            // The prefix grows with each named level: {"checksum": {"stored": 5}} gives
            // QUILLON_CHECKSUM_STORED=5. Own names hold for the direct fields of configuration
            // only; an object nested inside it goes back to upper case.
            Lines(value, open ? prefix : prefix + UpperSnake(key) + "_", key == "configuration", out);
        } else {
            out += "QUILLON_" + prefix + (ownNames ? key : UpperSnake(key)) + "=" + ValueText(value) + "\n";
        }
    }
}

}  // namespace

std::string ExportText(const nlohmann::json& object) {
    std::string out;
    nlohmann::json scalars = nlohmann::json::object();
    for (const auto& [key, value] : object.items()) {
        if (key == "formatVersion" || key == "messages" || key == "error") continue;
        // An empty array has no first element to look at and goes with the scalars, so an empty
        // "bridges" still prints QUILLON_BRIDGES= with no value.
        if (value.is_array() && !value.empty() && value[0].is_object()) {
            for (const auto& element : value) {
                if (!out.empty()) out += '\n';
                Lines(element, "", false, out);
            }
        } else {
            scalars[key] = value;
        }
    }
    Lines(scalars, "", false, out);
    return out;
}

}  // namespace quillon::cli
