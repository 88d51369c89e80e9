// SPDX-License-Identifier: MIT
// quillon-cli-docs: writes the man page and the shell completions from the command table when
// the tool is built, so they cannot drift from --help.
//
//   quillon-cli-docs man TEMPLATE OUT    the template's marker lines replaced by the sections
//   quillon-cli-docs bash TEMPLATE OUT   likewise, the command table
//   quillon-cli-docs zsh OUT | fish OUT  the whole completion
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "cli/CommandDocs.h"

namespace {

int Fail(const std::string& what) {
    std::cerr << "quillon-cli-docs: " << what << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillon::cli;
    const std::string kind = argc > 1 ? argv[1] : "";
    const bool fromTemplate = kind == "man" || kind == "bash";
    if (argc != (fromTemplate ? 4 : 3) || (!fromTemplate && kind != "zsh" && kind != "fish"))
        return Fail("usage: quillon-cli-docs man|bash TEMPLATE OUT, or zsh|fish OUT");
    const std::string out = argv[argc - 1];
    std::string text;
    if (fromTemplate) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return Fail(std::string(argv[2]) + ": cannot be read");
        const std::map<std::string, std::string> sections = {
            {".\\\" generated: global options", ManGlobalOptions()},
            {".\\\" generated: commands", ManCommands()},
            {"# generated: command table", BashCompletionTable()},
        };
        int replaced = 0;
        for (std::string line; std::getline(in, line);) {
            const auto s = sections.find(line);
            if (s == sections.end()) {
                text += line + '\n';
            } else {
                text += s->second;
                ++replaced;
            }
        }
        if (replaced == 0) return Fail(std::string(argv[2]) + ": holds no \"generated:\" marker line");
    } else {
        text = kind == "zsh" ? ZshCompletion() : FishCompletion();
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) return Fail(out + ": cannot be written");
    return 0;
}
