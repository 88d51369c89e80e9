// SPDX-License-Identifier: MIT
#include "config/ProfileText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "common/TextFormat.h"

namespace quillon {
namespace {

#ifdef _WIN32
constexpr std::string_view kDefaultLineEnd = "\r\n";
#else
constexpr std::string_view kDefaultLineEnd = "\n";
#endif

using Line = ProfileText::Line;

std::size_t CountOf(std::string_view text, char c) {
    std::size_t n = 0;
    for (std::size_t at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1)) ++n;
    return n;
}

// LF, CR LF and a lone CR all end a line; each line keeps its own ending.
std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    // Sized once: every line but the last ends in one of these.
    lines.reserve(CountOf(content, '\n') + CountOf(content, '\r') + 1);
    // The next LF and the next CR each found by memchr, rather than every byte tested against both.
    std::size_t lf = content.find('\n'), cr = content.find('\r');
    std::size_t start = 0;
    while (start < content.size()) {
        if (lf < start) lf = content.find('\n', start);
        if (cr < start) cr = content.find('\r', start);
        const std::size_t brk = std::min(lf, cr);
        if (brk == std::string::npos) {
            lines.emplace_back(content.substr(start), "");
            break;
        }
        const std::string_view end = content.compare(brk, 2, "\r\n") == 0 ? "\r\n"
                                     : content[brk] == '\r'               ? "\r"
                                                                          : "\n";
        lines.emplace_back(content.substr(start, brk - start), end);
        start = brk + end.size();
    }
    return lines;
}

std::string Join(const std::vector<Line>& lines) {
    std::size_t size = 0;
    for (const Line& l : lines) size += l.text.size() + l.end.size();
    std::string out;
    out.reserve(size);
    for (const Line& l : lines) out.append(l.text).append(l.end);
    return out;
}

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "[name]" (blanks allowed around and inside the brackets) gives the name.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    const auto close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// "key=value": the key is the trimmed text before the first "=".
std::optional<std::string_view> EntryKey(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return key;
}

std::string_view EntryValue(std::string_view line) {
    return Trim(line.substr(line.find('=') + 1));
}

// Where a section and one of its keys stand; -1 for missing.
struct Location {
    int section = -1;  // header line of the first section of that name
    int key = -1;      // first entry of the key within it
    // Last non-blank line of the section (the header when it has none); only looked for, and
    // only needed, when the key is missing.
    int lastContent = -1;
};

Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    using Shape = ProfileText::Shape;
    Location at;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const Line& l = lines[i];
        if (at.section < 0) {
            if (l.Names(Shape::Section, section)) at.section = at.lastContent = i;
            continue;
        }
        if (l.shape == Shape::Section) break;  // the section ends at the next header
        if (l.shape == Shape::Blank) continue;
        at.lastContent = i;
        if (l.Names(Shape::Entry, key)) {
            at.key = i;
            break;
        }
    }
    return at;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

ProfileText::Line::Line(std::string text, std::string_view end) : end(end) {
    SetText(std::move(text));
}

void ProfileText::Line::SetText(std::string newText) {
    text = std::move(newText);
    const std::string_view t = text;
    std::optional<std::string_view> name = SectionName(t);
    shape = Shape::Section;
    if (!name) {
        name = EntryKey(t);
        shape = name ? Shape::Entry : Trim(t).empty() ? Shape::Blank : Shape::Other;
    }
    // An empty name ("[ ]") may point nowhere into the text.
    const bool named = name && !name->empty();
    nameAt = named ? static_cast<std::size_t>(name->data() - t.data()) : 0;
    nameLength = named ? name->size() : 0;
}

// Sections and keys match whatever their case.
bool ProfileText::Line::Names(Shape kind, std::string_view name) const {
    return shape == kind && nameLength == name.size() && EqualNoCase(Name(), name);
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithByteOrderMark(const std::string& text) {
    return text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
}

}  // namespace

ProfileText::ProfileText(std::string text)
    : byteOrderMark_(StartsWithByteOrderMark(text)),
      lines_(SplitLines(byteOrderMark_ ? text.substr(kByteOrderMark.size()) : text)) {}

bool ProfileText::HasSection(std::string_view section) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [section](const Line& l) { return l.Names(Shape::Section, section); });
}

std::vector<std::string> ProfileText::Repeats() const {
    std::vector<std::string> repeats;
    std::vector<std::string> sections;  // lower case, as seen
    std::vector<std::string> keys;      // of the current section
    std::string section;                // as the file spells it
    bool repeatedSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.shape == Shape::Section) {
            section = std::string(l.Name());
            keys.clear();
            const std::string lower = Lower(section);
            repeatedSection = std::find(sections.begin(), sections.end(), lower) != sections.end();
            if (repeatedSection) {
                repeats.push_back("[" + section + "] is given again on line " + std::to_string(i + 1) +
                                  "; the first counts, the entries of this one are not read");
            } else {
                sections.push_back(lower);
            }
        } else if (l.shape == Shape::Entry && !repeatedSection && !sections.empty()) {
            const std::string lower = Lower(std::string(l.Name()));
            if (std::find(keys.begin(), keys.end(), lower) != keys.end()) {
                repeats.push_back("[" + section + "] " + std::string(l.Name()) + " is given again on line " +
                                  std::to_string(i + 1) + "; the first counts");
            } else {
                keys.push_back(lower);
            }
        }
    }
    return repeats;
}

std::string ProfileText::ReadEntry(const std::string&, const std::string& section, const std::string& key,
                                   const std::string& defaultText, std::size_t capacity) {
    const auto cut = [capacity](std::string_view s) {
        return std::string(capacity == 0 ? std::string_view{} : s.substr(0, capacity - 1));
    };
    const Location at = Locate(lines_, section, key);
    if (at.key < 0) return cut(defaultText);
    return cut(EntryValue(lines_[at.key].text));
}

bool ProfileText::WriteEntry(const std::string&, const std::string& section, const std::string& key,
                             const std::string& value) {
    return Write(section, key, value);
}

bool ProfileText::Write(const std::string& section, const std::string& key, const std::string& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (Trim(key).empty() || key.find('=') != std::string::npos || section.find(']') != std::string::npos)
        return false;

    std::string_view lineEnd = kDefaultLineEnd;
    for (const Line& l : lines_) {
        if (!l.end.empty()) {
            lineEnd = l.end;
            break;
        }
    }
    const Location at = Locate(lines_, section, key);
    // Keep the key as the file spells it.
    const std::string_view spelt = at.key >= 0 ? lines_[at.key].Name() : Trim(key);
    std::string entry;
    entry.reserve(spelt.size() + 1 + value.size());
    entry.append(spelt).append(1, '=').append(value);
    if (at.key >= 0) {
        lines_[at.key].SetText(std::move(entry));
    } else if (at.section >= 0) {
        if (lines_[at.lastContent].end.empty()) lines_[at.lastContent].end = lineEnd;
        lines_.insert(lines_.begin() + at.lastContent + 1, Line(std::move(entry), lineEnd));
    } else {
        if (!lines_.empty()) {
            if (lines_.back().end.empty()) lines_.back().end = lineEnd;
            if (lines_.back().shape != Shape::Blank) lines_.emplace_back("", lineEnd);
        }
        lines_.emplace_back("[" + section + "]", lineEnd);
        lines_.emplace_back(std::move(entry), lineEnd);
    }
    return true;
}

Status ProfileText::WriteEntries(const std::string& path, const std::vector<Entry>& entries) {
    // An entry adds three lines at the most: a blank one, its section's header and its own.
    lines_.reserve(lines_.size() + 3 * entries.size());
    return ProfileStore::WriteEntries(path, entries);
}

std::string ProfileText::Text() const {
    if (byteOrderMark_) return std::string(kByteOrderMark) + Join(lines_);
    return Join(lines_);
}

std::vector<std::pair<std::string, std::string>> ProfileText::Keys() const {
    std::vector<std::pair<std::string, std::string>> keys;
    std::optional<std::string> section;
    for (const Line& l : lines_) {
        if (const auto name = SectionName(l.text)) {
            section = std::string(*name);
            continue;
        }
        const std::string_view t = Trim(l.text);
        if (!t.empty() && (t.front() == ';' || t.front() == '#')) continue;  // a comment
        if (const auto k = EntryKey(l.text)) keys.emplace_back(section.value_or(""), std::string(*k));
    }
    return keys;
}

}  // namespace quillon
