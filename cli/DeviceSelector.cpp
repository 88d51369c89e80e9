// SPDX-License-Identifier: MIT
#include "cli/DeviceSelector.h"

#include <cctype>
#include <cstdio>

#include "cli/CliText.h"
#include "cli/ExitCode.h"
#include "common/TextFormat.h"

namespace quillon::cli {
namespace {

// Turns the text a user typed for a bridge into its device, and gives commands the bridge's
// configuration block. One or two digits are taken as a list index and nothing else; other text is
// compared with each device's path, unique id and transport node, and has to single out one
// device. SelectDevice only fills in an error text, while LookUpDevice adds the scan, the printed
// reason and the exit status. TrustedBlock works on a device already found.
bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 2) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The same device path? On Windows device names ignore case and "/" stands for "\\"
// ("//./physicaldrive1" is "\\.\PhysicalDrive1").
bool SamePath(const std::string& a, const std::string& b) {
#ifdef _WIN32
    // Both sides get the same spelling, so "//./cdrom0" and "\\.\CdRom0" both become "\\.\CDROM0"
    // and compare equal.
    const auto spelling = [](std::string s) {
        for (char& c : s)
            if (c == '/') c = '\\';
        return Upper(std::move(s));
    };
    return spelling(a) == spelling(b);
#else
    return a == b;
#endif
}

}  // namespace

BridgeDevice* SelectDevice(const CQuillonDoc& doc, const std::string& selector, std::string& error) {
    if (doc.DeviceCount() == 0) {
        error = "no device found";
        return nullptr;
    }
    if (AllDigits(selector)) {
        // AllDigits let through two digits at most, so stoi cannot throw and the value, 99 at the
        // highest, fits the uint8_t cast. With three devices "02" gives index 2, while "3" is an
        // error and is not tried as a path.
        const int index = std::stoi(selector);
        if (index < doc.DeviceCount()) return doc.GetDevice(static_cast<std::uint8_t>(index));
        error = "no device at index " + selector + " (" + std::to_string(doc.DeviceCount()) + " listed)";
        return nullptr;
    }
    BridgeDevice* found = nullptr;
    // Another name of the same device (the Windows-style name of a Linux disk) leads to its node.
    const std::string selectorNode = doc.Transport().DescribePath(selector).node;
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i) {
        BridgeDevice* d = doc.GetDevice(i);
        const std::string node = d->Transport->DescribePath(d->Path).node;
        // An empty node has to be ruled out: a device and a selector that both resolve to no node
        // would otherwise count as the same device.
        const bool match = SamePath(d->Path, selector) ||
                           UniqueIdHex(d->UniqueIdBytes()) == Upper(selector) ||
                           (!node.empty() && (node == selector || node == selectorNode));
        if (match) {
            // The loop runs on after a match so that a second device answering to the same name is
            // reported, not silently passed over for the first.
            if (found && found != d) {
                error = "more than one device matches \"" + selector + "\"";
                return nullptr;
            }
            found = d;
        }
    }
    if (!found) error = "no device matches \"" + selector + "\"";
    return found;
}

BridgeDevice* LookUpDevice(CliContext& ctx, const std::string& selector, int& status) {
    CQuillonDoc& doc = ctx.Document();
    ctx.ReportScanNotes();
    std::string error;
    BridgeDevice* device = SelectDevice(doc, selector, error);
    ctx.selectedByIndex = device && AllDigits(selector);
    if (!device) {
        ctx.err << "quillon-cli: " << Printable(error) << '\n';
        status = kExitNoDevice;
    }
    return device;
}

bool TrustedBlock(CliContext& ctx, const BridgeDevice& device, ConfigBlock& block) {
    if (device.GetConfiguration(block)) return true;
    ctx.err << "quillon-cli: Can't get configuration information of the selected device\n";
    // Why the block is not trusted, when the core knows (a read that failed or came short).
    if (const std::string why = DescribeDeviceFailure(device.LastFailure); !why.empty())
        ctx.err << Printable(why) << '\n';
    return false;
}

}  // namespace quillon::cli
