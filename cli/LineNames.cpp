// SPDX-License-Identifier: MIT
#include "cli/LineNames.h"

#include <algorithm>

#include "cli/CommandTable.h"

namespace quillon::cli {
namespace {

// Whether an argument asks CLI11 for help: "--help", or "-h" alone or among other short flags.
bool AsksForHelp(std::string_view a) {
    if (a.rfind("--help", 0) == 0) return true;
    // A lone "-" is too short to count. Any "h" after a single dash does, so "-yh" asks for help.
    return a.size() > 1 && a[0] == '-' && a[1] != '-' && a.find('h') != std::string_view::npos;
}

}  // namespace

// args_ keeps views, not copies, so the strings of argv must outlive this object. argv[0], the
// program's name, is left out.
LineNames::LineNames(int argc, const char* const* argv) {
    bool help = false;
    bool afterDashes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        args_.push_back(a);
        // From "--" on, a "--help" is an ordinary word, though it still joins args_.
        if (a == "--") afterDashes = true;
        if (!afterDashes && AsksForHelp(a)) help = true;
    }
    const auto table = CommandTable();
    const bool command = std::any_of(table.begin(), table.end(), [this](const Command& c) {
        return std::string_view(c.name).find(' ') == std::string_view::npos && Has(c.name);
    });
    // Only names of one word were tested, so a line that holds none of them can name everything.
    all_ = help || !command;
}

bool LineNames::Has(std::string_view word) const {
    return std::find(args_.begin(), args_.end(), word) != args_.end();
}

// Words match anywhere and in any order, so this can say yes too often.
bool LineNames::NamesCommand(std::string_view name) const {
    if (all_) return true;
    while (!name.empty()) {
        const std::string_view word = name.substr(0, name.find(' '));
        if (!Has(word)) return false;
        // Drops the word and its space: "config save" becomes "save", where min caps 5 at 4 and
        // leaves nothing.
        name.remove_prefix(std::min(name.size(), word.size() + 1));
    }
    return true;
}

bool LineNames::MayName(std::string_view optionNames) const {
    if (all_) return true;
    while (!optionNames.empty()) {
        const std::string_view name = optionNames.substr(0, optionNames.find(','));
        optionNames.remove_prefix(std::min(optionNames.size(), name.size() + 1));
        const bool isLong = name.rfind("--", 0) == 0;
        const bool found = std::any_of(args_.begin(), args_.end(), [&](std::string_view a) {
            // "--verbose=2" matches "--verbose"; "--verbosely" does not, as "l" follows the name.
            if (isLong) return a.rfind(name, 0) == 0 && (a.size() == name.size() || a[name.size()] == '=');
            return name.size() == 2 && a.size() > 1 && a[0] == '-' && a[1] != '-' &&
                   a.find(name[1], 1) != std::string_view::npos;
        });
        if (found) return true;
    }
    return false;
}

}  // namespace quillon::cli
