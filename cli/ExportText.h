// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quillon::cli {

// `--export`: what --json's object holds as KEY=VALUE lines, as sg_inq --export and blkid -o
// export print them. Every key starts with QUILLON_ (so `eval` sets no PATH); the configuration's
// fields keep their names of the configuration file after it (QUILLON_VendorID); every other key
// is Quillon's camelCase in upper case with "_" between the words (QUILLON_UNIQUE_ID), a nested
// object's own name before its keys (QUILLON_CHECKSUM_STORED) save for bridge, configuration and
// decoded. An array of objects (list's bridges) is one
// paragraph an element, a blank line between; an array of texts is joined with ";" (escaped for the shell).
// true and false stay words, null is empty. A value is the plain output's text (control characters as \xNN)
// with a backslash before every character a POSIX shell reads specially, so `eval` takes each line as an
// assignment.
std::string ExportText(const nlohmann::json& object);

}  // namespace quillon::cli
