// SPDX-License-Identifier: MIT
#include "cli/JsonObjectText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace quillon::cli {
namespace {

// Every byte a JSON string cannot hold as it is: the controls, the quote, the backslash and, to
// be checked as UTF-8, every byte past ASCII. NUL ends the string, and so stands for itself.
constexpr std::array<char, 31 + 2 + 128 + 1> kNotPlain = [] {
    std::array<char, 31 + 2 + 128 + 1> bytes{};
    std::size_t n = 0;
    for (int c = 1; c < 0x20; ++c) bytes[n++] = static_cast<char>(c);
    bytes[n++] = '"';
    bytes[n++] = '\\';
    for (int c = 0x80; c < 0x100; ++c) bytes[n++] = static_cast<char>(c);
    return bytes;  // and a NUL to end the list
}();

void AppendString(std::string& out, const std::string& text) {
    // One library scan rather than a test of every byte of the 1,024 digits of a block.
    const bool plain = std::strcspn(text.c_str(), kNotPlain.data()) == text.size();
    if (!plain) {
        // Escapes and the replacement of bytes that are not UTF-8 exactly as the library makes them.
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

}  // namespace

void JsonObjectText::String(std::string key, std::string text) {
    members_.push_back({std::move(key), Kind::String, std::move(text), {}});
}

void JsonObjectText::Number(std::string key, std::int64_t number) {
    members_.push_back({std::move(key), Kind::Literal, std::to_string(number), {}});
}

void JsonObjectText::Bool(std::string key, bool value) {
    members_.push_back({std::move(key), Kind::Literal, value ? "true" : "false", {}});
}

void JsonObjectText::Null(std::string key) {
    members_.push_back({std::move(key), Kind::Literal, "null", {}});
}

void JsonObjectText::Strings(std::string key, std::vector<std::string> items) {
    members_.push_back({std::move(key), Kind::Strings, {}, std::move(items)});
}

void JsonObjectText::Object(std::string key, const JsonObjectText& object) {
    // The object's lines one level deeper.
    std::string text;
    for (const char c : object.Text()) {
        text += c;
        if (c == '\n') text += "  ";
    }
    members_.push_back({std::move(key), Kind::Literal, std::move(text), {}});
}

std::string JsonObjectText::Text() const {
    if (members_.empty()) return "{}";
    std::vector<const Member*> order;
    order.reserve(members_.size());
    std::size_t size = 4;
    for (const Member& m : members_) {
        order.push_back(&m);
        size += m.key.size() + m.text.size() + 8;
        for (const std::string& item : m.items) size += item.size() + 8;
    }
    // Stable, so that of two members with one key the later comes last, and is the one kept.
    // Keys differ in their first byte more often than not, and that test spares a library compare.
    std::stable_sort(order.begin(), order.end(), [](const Member* a, const Member* b) {
        const unsigned char first = a->key.empty() ? 0 : static_cast<unsigned char>(a->key[0]);
        const unsigned char second = b->key.empty() ? 0 : static_cast<unsigned char>(b->key[0]);
        return first != second ? first < second : a->key < b->key;
    });

    std::string out;
    out.reserve(size);
    out += "{\n";
    bool first = true;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Member& m = *order[i];
        if (i + 1 < order.size() && order[i + 1]->key == m.key) continue;  // set again later
        if (!first) out += ",\n";
        first = false;
        out += "  ";
        AppendString(out, m.key);
        out += ": ";
        switch (m.kind) {
            case Kind::String:
                AppendString(out, m.text);
                break;
            case Kind::Literal:
                out += m.text;
                break;
            case Kind::Strings:
                if (m.items.empty()) {
                    out += "[]";
                    break;
                }
                out += "[\n";
                for (std::size_t k = 0; k < m.items.size(); ++k) {
                    out += "    ";
                    AppendString(out, m.items[k]);
                    out += k + 1 < m.items.size() ? ",\n" : "\n";
                }
                out += "  ]";
                break;
        }
    }
    out += "\n}";
    return out;
}

}  // namespace quillon::cli
