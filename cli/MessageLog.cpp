// SPDX-License-Identifier: MIT
#include "cli/MessageLog.h"

#include <sstream>

namespace quillon::cli {

// Forwards stream output to another buffer and, while keeping is on, appends the same characters
// to a string. Single characters and runs arrive by separate overrides, so both must keep and
// forward. The kept text is split into lines only on request, and those lines are then sorted into
// severities by their prefixes.
MessageLog::int_type MessageLog::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (keep_) kept_ += ch;
    return to_->sputc(ch);
}

std::streamsize MessageLog::xsputn(const char* s, std::streamsize n) {
    if (keep_) kept_.append(s, static_cast<std::size_t>(n));
    return to_->sputn(s, n);
}

std::vector<std::string> MessageLog::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(kept_);
    for (std::string line; std::getline(in, line);) {
        // Only what follows the last "\r" counts: "scan\rdone" gives "done", and "scan\r    \r"
        // gives an empty line, which the next test drops.
        if (line.find('\r') != std::string::npos) line = line.substr(line.rfind('\r') + 1);
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        lines.push_back(line);
    }
    return lines;
}

nlohmann::json MessageLog::Messages(bool failed) const {
    nlohmann::json messages = nlohmann::json::array();
    for (std::string line : Lines()) {
        std::string severity = failed ? "error" : "info";
        if (line.rfind("note: ", 0) == 0) {
            severity = "note";
            line.erase(0, 6);
        } else if (line.rfind("Run quillon-cli ", 0) == 0) {
            severity = "info";  // where to read more
        } else if (line.rfind("quillon-cli: ", 0) == 0) {
            severity = "error";
            line.erase(0, 13);
        }
        messages.push_back({{"severity", severity}, {"text", line}});
    }
    return messages;
}

}  // namespace quillon::cli
