// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {
class UserPrompt;
}

namespace quillon::ui {

class ControlHost;

// Moves values between controls and the members they are bound to, in the order of binding, as the
// dialogs expect of the framework's data exchange.
//
// Showing (save = false) puts every value into its control and sets each edit's typing limit.
// Reading (save = true) takes the controls back into the values; the first text that is refused
// shows the framework's standard message in an error box, moves the focus to that edit with its text
// selected, and ends the reading. Values read before it keep their new contents; a value whose
// check fails (range, length) has already been taken, as with the framework.
class DataExchange {
  public:
    // An edit holding a decimal integer: "Please enter an integer."
    void BindInt(int id, int& value);
    // The same, within min..max: "Please enter an integer between %1 and %2."
    void BindInt(int id, int& value, int min, int max);
    // An edit holding a text of at most maxChars characters (0: any length):
    // "Please enter no more than %1 characters."
    void BindText(int id, std::string& value, int maxChars = 0);
    // A drop-down list and the number of its selected entry; -1 for none.
    void BindIndex(int id, int& index);
    // A group of radio buttons, named by its first button, and the index of the checked one; -1 for
    // none.
    void BindRadio(int firstId, int& index);

    bool Run(ControlHost& host, bool saveAndValidate, UserPrompt& prompt) const;

  private:
    enum class Kind { Int, Text, Index, Radio };
    struct Binding {
        Kind kind;
        int id;
        int* number = nullptr;
        std::string* text = nullptr;
        bool ranged = false;
        int min = 0;
        int max = 0;
        int maxChars = 0;
    };

    bool Show(ControlHost& host, const Binding& b) const;
    bool Read(ControlHost& host, const Binding& b, UserPrompt& prompt) const;

    std::vector<Binding> bindings_;
};

}  // namespace quillon::ui
