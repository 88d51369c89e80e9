// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <string>

#include "ui/toolkit/DataExchange.h"

namespace quillon::ui {

// What a window's code ties to control ids, the same on both back ends: the handlers of clicks and
// selection changes, and the values bound for data exchange. Each back end's ControlHost adds the
// controls themselves.
class ControlBindings {
  public:
    using Handler = std::function<void()>;

    // A handler mapped for an id runs on a click of that control, or when that command id is sent
    // with no control behind it.
    void MapCommand(int id, Handler handler) { commands_[id] = std::move(handler); }
    // The user changed a drop-down list's selection.
    void MapSelChange(int id, Handler handler) { selChanges_[id] = std::move(handler); }

    // Data exchange (see DataExchange for the rules); bind in the constructor, in the order the
    // values are to be shown and read.
    void BindInt(int id, int& value) { exchange_.BindInt(id, value); }
    void BindInt(int id, int& value, int min, int max) { exchange_.BindInt(id, value, min, max); }
    void BindText(int id, std::string& value, int maxChars = 0) { exchange_.BindText(id, value, maxChars); }
    void BindIndex(int id, int& index) { exchange_.BindIndex(id, index); }
    void BindRadio(int firstId, int& index) { exchange_.BindRadio(firstId, index); }

  protected:
    ~ControlBindings() = default;

    // Run the handler mapped for id; false when there is none.
    bool RunCommandHandler(int id) const { return Run(commands_, id); }
    bool RunSelChangeHandler(int id) const { return Run(selChanges_, id); }
    DataExchange& Exchange() { return exchange_; }

  private:
    static bool Run(const std::map<int, Handler>& handlers, int id) {
        const auto it = handlers.find(id);
        if (it == handlers.end()) return false;
        // A copy runs: the handler may map its own id anew.
        const Handler handler = it->second;
        handler();
        return true;
    }

    std::map<int, Handler> commands_;
    std::map<int, Handler> selChanges_;
    DataExchange exchange_;
};

}  // namespace quillon::ui
