// SPDX-License-Identifier: MIT
#pragma once

#include "config/ProfileStore.h"

namespace quillon {

// The configuration text file through Windows' own private-profile functions,
// GetPrivateProfileStringA and WritePrivateProfileStringA, one entry per call. The platform's
// rules apply: names match without regard to case, blanks and one pair of quotation marks
// around a value are dropped when it is read, and the platform decides where new lines go.
class PrivateProfileStore final : public ProfileStore {
  public:
    std::string ReadEntry(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText, std::size_t capacity) override;
    bool WriteEntry(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) override;
};

}  // namespace quillon
