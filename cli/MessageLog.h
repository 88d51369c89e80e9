// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <streambuf>
#include <string>
#include <vector>

namespace quillon::cli {

// What the tool says on stderr, passed on as it is written and, once asked to, also kept line by
// line: `--json` carries every note and error in its `messages`, so a script need not read stderr.
class MessageLog final : public std::streambuf {
  public:
    explicit MessageLog(std::streambuf* to) : to_(to) {}

    void Keep() { keep_ = true; }
    // The lines kept, a last one without its newline included; what a terminal wiped with "\r"
    // (the scan's "Scanning for bridges...") is no line.
    std::vector<std::string> Lines() const;
    // The kept lines as `messages`: text and severity ("note", "error"; "info" for what a command
    // that succeeded said and for where to read more), without the "note: " or "quillon-cli: "
    // the line began with.
    nlohmann::json Messages(bool failed) const;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return to_->pubsync(); }

  private:
    std::streambuf* to_;
    bool keep_ = false;
    std::string kept_;
};

}  // namespace quillon::cli
