// SPDX-License-Identifier: MIT
#include "common/VersionText.h"

#include "common/Version.h"

namespace quillon {

// Joins the program's name and version with the licence lines; an empty kGitCommit leaves out the
// git part, and no newline ends the text.
std::string VersionText(const std::string& program) {
    std::string text = program + " " + kVersion;
    if (*kGitCommit) text += std::string(" (git ") + kGitCommit + ")";
    return text + '\n' + kLicenceNotice +
           "\nThird-party notices: THIRD-PARTY-NOTICES, installed with the program.";
}

}  // namespace quillon
