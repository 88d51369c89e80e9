// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::cli {

// One JSON object whose members are texts, numbers, booleans, null, arrays of texts or objects of
// the same kind, written as
// nlohmann::json's dump(2, ' ', false, replace) writes it: members in key order (of two with one
// key, the later), two spaces a level, a text that is not UTF-8 with U+FFFD for its bad bytes.
// The object goes straight into one string, without the tree of nodes the library builds, frees
// and walks byte by byte: `show --json` runs for every input of the device-block fuzzer.
class JsonObjectText {
  public:
    // `expectedMembers` sizes the list once rather than growing it member by member.
    explicit JsonObjectText(std::size_t expectedMembers = 0) { members_.reserve(expectedMembers); }

    void String(std::string key, std::string text);
    void Number(std::string key, std::int64_t number);
    void Bool(std::string key, bool value);
    void Null(std::string key);
    void Strings(std::string key, std::vector<std::string> items);
    void Object(std::string key, const JsonObjectText& object);

    std::string Text() const;

  private:
    enum class Kind : std::uint8_t { String, Literal, Strings };
    struct Member {
        std::string key;
        Kind kind;
        std::string text;  // a String's text, a Literal's JSON
        std::vector<std::string> items;
    };
    std::vector<Member> members_;
};

}  // namespace quillon::cli
