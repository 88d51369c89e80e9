#include "config/ProfileFile.h"

#include "common/AtomicFile.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#ifdef _WIN32
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillon {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kDefaultLineEnd[] = "\r\n";
#else
constexpr char kDefaultLineEnd[] = "\n";
#endif

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n", or "" for a last line without one
};

std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back({content.substr(start), ""});
            break;
        }
        std::size_t textEnd = lf;
        if (textEnd > start && content[textEnd - 1] == '\r') --textEnd;
        lines.push_back({content.substr(start, textEnd - start), content.substr(textEnd, lf + 1 - textEnd)});
        start = lf + 1;
    }
    return lines;
}

std::string Join(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines) out += l.text + l.end;
    return out;
}

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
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

bool IsBlank(const Line& l) {
    return Trim(l.text).empty();
}

// Where a section and one of its keys stand; -1 for missing.
struct Location {
    int section = -1;      // header line of the first section of that name
    int key = -1;          // first entry of the key within it
    int lastContent = -1;  // last non-blank line of the section (the header when it has none)
};

Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location at;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const auto name = SectionName(lines[i].text);
        if (at.section < 0) {
            if (name && EqualNoCase(*name, section)) at.section = at.lastContent = i;
            continue;
        }
        if (name) break;  // the section ends at the next header
        if (IsBlank(lines[i])) continue;
        at.lastContent = i;
        const auto k = EntryKey(lines[i].text);
        if (at.key < 0 && k && EqualNoCase(*k, key)) at.key = i;
    }
    return at;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// The file a write goes to: a symbolic link is followed, so the link itself stays a link.
fs::path WriteTarget(fs::path path) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

}  // namespace

std::string ProfileFile::ReadEntryIn(const std::optional<std::string>& content, const std::string& section,
                                     const std::string& key, const std::string& defaultText,
                                     std::size_t capacity) {
    const auto cut = [capacity](std::string_view s) {
        return std::string(capacity == 0 ? std::string_view{} : s.substr(0, capacity - 1));
    };
    if (!content) return cut(defaultText);
    const std::vector<Line> lines = SplitLines(*content);
    const Location at = Locate(lines, section, key);
    if (at.key < 0) return cut(defaultText);
    return cut(EntryValue(lines[at.key].text));
}

std::string ProfileFile::ReadEntry(const std::string& path, const std::string& section,
                                   const std::string& key, const std::string& defaultText,
                                   std::size_t capacity) {
    return ReadEntryIn(ReadWholeFile(path), section, key, defaultText, capacity);
}

std::optional<std::string> ProfileFile::WriteEntryIn(const std::optional<std::string>& content,
                                                     const std::string& section, const std::string& key,
                                                     const std::string& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return std::nullopt;
    if (Trim(key).empty() || key.find('=') != std::string::npos || section.find(']') != std::string::npos)
        return std::nullopt;

    std::vector<Line> lines;
    if (content) lines = SplitLines(*content);
    std::string lineEnd = kDefaultLineEnd;
    for (const Line& l : lines) {
        if (!l.end.empty()) {
            lineEnd = l.end;
            break;
        }
    }

    const Location at = Locate(lines, section, key);
    const std::string entry = std::string(Trim(key)) + "=" + value;
    if (at.key >= 0) {
        // Keep the key as the file spells it.
        lines[at.key].text = std::string(*EntryKey(lines[at.key].text)) + "=" + value;
    } else if (at.section >= 0) {
        if (lines[at.lastContent].end.empty()) lines[at.lastContent].end = lineEnd;
        lines.insert(lines.begin() + at.lastContent + 1, Line{entry, lineEnd});
    } else {
        if (!lines.empty()) {
            if (lines.back().end.empty()) lines.back().end = lineEnd;
            if (!IsBlank(lines.back())) lines.push_back({"", lineEnd});
        }
        lines.push_back({"[" + section + "]", lineEnd});
        lines.push_back({entry, lineEnd});
    }
    return Join(lines);
}

bool ProfileFile::WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& value) {
    // An entry that cannot be written leaves the file unread as well as untouched.
    if (!WriteEntryIn(std::nullopt, section, key, value)) return false;
    const fs::path target = WriteTarget(path);
    std::error_code ec;
    std::optional<std::string> content;
    if (fs::exists(target, ec)) {
        content = ReadWholeFile(target);
        if (!content) return false;  // the other lines could not be kept
    }
    const std::optional<std::string> updated = WriteEntryIn(content, section, key, value);
    return updated && WriteFileAtomically(target, *updated);
}

}  // namespace quillon
