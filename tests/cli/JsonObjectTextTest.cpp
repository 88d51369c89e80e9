// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/JsonObjectText.h"

namespace quillon::cli {
namespace {

// Every member of each object both ways: `show --json` must keep printing byte for byte what the
// library printed for it before.
TEST(JsonObjectText, WritesAsTheLibraryDumpsTheSameObject) {
    struct Case {
        const char* what;
        // A vector of pairs, because a JSON object could hold neither the order in which members
        // are added nor a key given twice.
        std::vector<std::pair<std::string, nlohmann::json>> members;
    };
    // Texts with an embedded null or a trailing control character are built with an explicit
    // length, since a plain literal would end at the first null. The number 4278190080 is too
    // large for a signed 32-bit integer but fits the 64-bit one that Number receives.
    const std::vector<Case> cases = {
        {"no member", {}},
        {"members out of key order, upper case before lower",
         {{"path", "x"}, {"ChipIDHi", "06"}, {"Checksum", "DD"}, {"ChecksumComputed", "DD"}, {"index", 0}}},
        {"numbers, booleans and null",
         {{"n", -3}, {"big", 4278190080u}, {"zero", 0}, {"t", true}, {"f", false}, {"none", nullptr}}},
        {"arrays of texts, empty and not",
         {{"Empty", nlohmann::json::array()}, {"One", {"Channel 0, Master"}}, {"Two", {"a", "b\"c"}}}},
        {"a key set twice keeps the later value", {{"k", 1}, {"j", "x"}, {"k", "later"}}},
        {"objects inside, empty and not",
         {{"empty", nlohmann::json::object()},
          {"bridge",
           {{"path", "\\\\.\\CdRom0"},
            {"index", 1},
            {"slots", {"a", "b"}},
            {"none", nlohmann::json::array()}}},
          {"after", "x"}}},
        {"texts to escape",
         {{"quote", "say \"hi\""},
          {"backslash", "\\\\.\\CdRom0"},
          {"controls", std::string("\b\f\n\r\t\x01\x1F", 7)},
          {"del", "\x7F"},
          {"nul", std::string("a\0b", 3)}}},
        {"texts that are not UTF-8, or are",
         {{"latin1", "Caf\xE9"},
          {"lead bytes", "\xFF\xFEmodel"},
          {"cut short", "ab\xC3"},
          {"bad continuation", "\xE2\x82x"},
          {"utf8", "plain \xC3\xA9 \xE2\x82\xAC"}}},
    };
    for (const Case& c : cases) {
        // Both objects are filled in step, one through JsonObjectText and one through the library.
        // The library sorts its keys and overwrites repeated ones, so the writer has to do the
        // same.
        JsonObjectText text;
        nlohmann::json expected = nlohmann::json::object();
        for (const auto& [key, value] : c.members) {
            expected[key] = value;
            // One branch for each kind of value. Arrays are read as vectors of strings, so a case
            // holding an array of numbers would throw here.
            if (value.is_string()) {
                text.String(key, value.get<std::string>());
            } else if (value.is_boolean()) {
                text.Bool(key, value.get<bool>());
            } else if (value.is_null()) {
                text.Null(key);
            } else if (value.is_array()) {
                text.Strings(key, value.get<std::vector<std::string>>());
            } else if (value.is_object()) {
                JsonObjectText inner;
                // Inner objects are limited to texts, arrays of texts and integers. A case with a
                // boolean, a null or a deeper object inside needs a branch of its own here.
                for (const auto& [k, v] : value.items()) {
                    if (v.is_string())
                        inner.String(k, v.get<std::string>());
                    else if (v.is_array())
                        inner.Strings(k, v.get<std::vector<std::string>>());
                    else
                        inner.Number(k, v.get<std::int64_t>());
                }
                // The inner object is filled completely before it is handed over.
                text.Object(key, inner);
            } else {
                text.Number(key, value.get<std::int64_t>());
            }
        }
        // Indented by two spaces, with UTF-8 left unescaped. The replace handler turns invalid
        // bytes into U+FFFD; with the library's default handler the case of texts that are not
        // UTF-8 would throw.
        EXPECT_EQ(text.Text(), expected.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
            << c.what;
    }
}

}  // namespace
}  // namespace quillon::cli
