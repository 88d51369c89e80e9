// SPDX-License-Identifier: MIT
#include "ui/toolkit/DataExchange.h"

#include <utility>

#include "common/NumberText.h"
#include "common/UserPrompt.h"
#include "ui/toolkit/ControlHost.h"

namespace quillon::ui {

namespace {

// Puts the numbers in place of %1 and %2.
std::string Fill(std::string pattern, int first, int second = 0) {
    // Only the first occurrence of each mark is replaced, and a mark the pattern lacks is skipped,
    // which is why second can keep its default 0. An inserted number has no percent sign, so
    // filling %1 never creates a new %2.
    for (const auto& [mark, number] : {std::pair{"%1", first}, std::pair{"%2", second}}) {
        if (const std::size_t at = pattern.find(mark); at != std::string::npos) {
            pattern.replace(at, 2, std::to_string(number));
        }
    }
    return pattern;
}

}  // namespace

// The address of the caller's variable is kept, so the variable must stay in place as long as this
// exchange may run.
void DataExchange::BindInt(int id, int& value) {
    bindings_.push_back({Kind::Int, id, &value});
}

// Both limits are themselves allowed values.
void DataExchange::BindInt(int id, int& value, int min, int max) {
    bindings_.push_back({Kind::Int, id, &value, nullptr, true, min, max});
}

// A maxChars of 0 means no limit, both when showing and when reading.
void DataExchange::BindText(int id, std::string& value, int maxChars) {
    bindings_.push_back({Kind::Text, id, nullptr, &value, false, 0, 0, maxChars});
}

void DataExchange::BindIndex(int id, int& index) {
    bindings_.push_back({Kind::Index, id, &index});
}

void DataExchange::BindRadio(int firstId, int& index) {
    bindings_.push_back({Kind::Radio, firstId, &index});
}

// Works in the order of binding and stops at the first refusal: earlier variables then hold new
// values, later ones their old values. Show has no failing case, so only reading can stop early.
bool DataExchange::Run(ControlHost& host, bool saveAndValidate, UserPrompt& prompt) const {
    for (const Binding& b : bindings_) {
        if (!(saveAndValidate ? Read(host, b, prompt) : Show(host, b))) return false;
    }
    return true;
}

bool DataExchange::Show(ControlHost& host, const Binding& b) const {
    switch (b.kind) {
        case Kind::Int:
            host.SetText(b.id, std::to_string(*b.number));
            break;
        case Kind::Text:
            host.SetText(b.id, *b.text);
            if (b.maxChars > 0) host.SetLimit(b.id, b.maxChars);
            break;
        case Kind::Index:
            host.SetSelection(b.id, *b.number);
            break;
        case Kind::Radio:
            host.SetRadioIndex(b.id, *b.number);
            break;
    }
    return true;
}

// Each case stores what it read and at most sets a refusal; the message and the focus are handled
// once, after the switch.
bool DataExchange::Read(ControlHost& host, const Binding& b, UserPrompt& prompt) const {
    std::string refusal;
    switch (b.kind) {
        case Kind::Int: {
            // Text that is no integer leaves the bound variable as it was.
            const std::optional<int> value = ReadDialogInteger(host.Text(b.id));
            if (!value) {
                refusal = kEnterAnInteger;
                break;
            }
            *b.number = *value;
            // The check comes after the store. With limits 1 and 4, an entered 9 is refused, yet
            // the variable already holds 9, so callers must heed the false result.
            if (b.ranged && (*value < b.min || *value > b.max)) refusal = EnterAnIntegerBetween(b.min, b.max);
            break;
        }
        case Kind::Text:
            *b.text = host.Text(b.id);
            // Texts are 8-bit: a character is a byte.
            if (b.maxChars > 0 && b.text->size() > static_cast<std::size_t>(b.maxChars)) {
                refusal = Fill("Please enter no more than %1 characters.", b.maxChars);
            }
            break;
        case Kind::Index:
            *b.number = host.Selection(b.id);
            break;
        case Kind::Radio:
            *b.number = host.RadioIndex(b.id);
            break;
    }
    if (refusal.empty()) return true;
    // The message comes before the focus and the selection, so the user returns to the refused
    // field with its text selected, ready to be typed over.
    prompt.Message(refusal, MessageIcon::Error);
    host.Focus(b.id);
    host.SelectAllText(b.id);
    return false;
}

}  // namespace quillon::ui
