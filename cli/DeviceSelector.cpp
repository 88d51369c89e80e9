#include "cli/DeviceSelector.h"

#include <cctype>
#include <cstdio>

#include "common/TextFormat.h"

namespace quillon::cli {
namespace {

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 2) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

BridgeDevice* SelectDevice(const CQuillonDoc& doc, const std::string& selector, std::string& error) {
    if (doc.DeviceCount() == 0) {
        error = "no device found";
        return nullptr;
    }
    if (AllDigits(selector)) {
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
        const bool match = d->Path == selector || UniqueIdHex(d->UniqueIdBytes()) == Upper(selector) ||
                           (!node.empty() && (node == selector || node == selectorNode));
        if (match) {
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

}  // namespace quillon::cli
