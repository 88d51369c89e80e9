// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <sstream>
#include <string>

namespace quillon::test {

// The options a usage text lists: every word of it that starts with "-", up to "=", "[" or "]".
inline std::set<std::string> OptionsListedIn(const std::string& usage) {
    std::set<std::string> options;
    std::istringstream words(usage);
    std::string word;
    while (words >> word) {
        const std::size_t start = word.find('-');
        if (start == std::string::npos || (start > 0 && word[start - 1] != '[')) continue;
        const std::size_t end = word.find_first_of("=[],", start);
        const std::string option =
            word.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (option.size() > 1) options.insert(option);
    }
    return options;
}

}  // namespace quillon::test
