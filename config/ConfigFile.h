// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "common/Result.h"
#include "common/UserPrompt.h"
#include "config/ProfileStore.h"
#include "config/WorkingValues.h"

namespace quillon {

inline constexpr char kConfigFileSaved[] = "Configuration file saved successfully!";
inline constexpr char kConfigFileSaveFailed[] = "Error when saving configuration file!";

// The Vendor ID a file without one gets: six upper-case hex digits, fixed when the program is built.
const char* DefaultVendorIdText();

// Who says why a save failed: the message itself, on the line below it (the desktop program), or
// the caller its own way after the message (the CLI, from the Status).
enum class SaveReason { BelowMessage, ToCaller };

// Writes the working values into the file, then tells the user the outcome. An existing file is
// updated: other sections, keys and lines stay, each entry is replaced where it stands. A mode
// kind the mask holds no mode of is not written. The store writes all entries at once where it
// can (ProfileFile: the file is replaced once, and a failure leaves it as it was); a store that
// writes entry by entry stops at the first failure. A text holding a line break would add entries
// of its own to the file, so it fails the save before anything is written. The failure says why
// where it is known (a store that writes entry by entry may not know: an empty text).
Status WriteConfigFile(const std::string& path, const WorkingValues& values, ProfileStore& store,
                       UserPrompt& prompt, SaveReason reason = SaveReason::BelowMessage);

struct ConfigFileReadResult {
    bool ok = true;
    std::string errorLine;  // the first failing key's message, ending in a line break
};

// Reads the file into the working values, every key checked in a fixed order; missing keys take
// their defaults. The first failing key ends the reading, and then the values are as they were:
// they are replaced only once every key has passed. The identifier texts and the chip ID hi
// source are left for RefreshControls.
ConfigFileReadResult ReadConfigFile(const std::string& path, WorkingValues& values, ProfileStore& store);

// A key of the file's layout and the text it reads as when the file lacks it.
struct ConfigFileKey {
    const char* section;
    std::string key;
    std::string defaultText;
};

// What a file's text holds beside the layout: entries the layout does not know (a typing mistake
// leaves its key at the default), and the layout's keys it lacks, which take their defaults.
struct ConfigFileKeyReport {
    std::vector<std::string> unknown;      // "[Section] Key" as the file spells them
    std::vector<ConfigFileKey> defaulted;  // in the layout's order
    std::vector<std::string> repeats;      // sections and keys given again (ProfileText::Repeats)
    bool byteOrderMark = false;            // a UTF-8 byte order mark began it (and is skipped)
    // None of the five sections is there: no configuration file at all (another program's file,
    // an empty input), which would load as every default.
    bool noSection = false;
};
ConfigFileKeyReport DescribeConfigFileKeys(const std::string& text);

}  // namespace quillon
