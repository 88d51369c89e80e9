// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit/FileChooser.h"

namespace quillon::ui::testing {

// A file chooser that answers from a queue (nothing queued: the user cancels) and remembers what it
// was asked.
class ScriptedFileChooser final : public FileChooser {
  public:
    struct Request {
        // True when the call came through ChooseSave, false for ChooseOpen.
        bool save;
        std::string filter;
        Window* parent;
    };

    std::optional<std::string> ChooseOpen(const std::string& filter, Window* parent) override {
        return Answer({false, filter, parent});
    }
    std::optional<std::string> ChooseSave(const std::string& filter, Window* parent) override {
        return Answer({true, filter, parent});
    }

    void Choose(const std::string& path) { answers_.push_back(path); }
    // A queued cancel takes up a turn: after Cancel() and then Choose("a"), the first request gets
    // nothing and the second gets "a".
    void Cancel() { answers_.push_back(std::nullopt); }

    const std::vector<Request>& Requests() const { return requests_; }

  private:
    // Open and Save requests draw on the same queue, so answers must be queued in the order of the
    // calls, whichever kind they are. The request is recorded first, so one that ends in a cancel
    // is remembered too.
    std::optional<std::string> Answer(Request request) {
        requests_.push_back(std::move(request));
        if (answers_.empty()) return std::nullopt;
        std::optional<std::string> answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::deque<std::optional<std::string>> answers_;
    std::vector<Request> requests_;
};

}  // namespace quillon::ui::testing
