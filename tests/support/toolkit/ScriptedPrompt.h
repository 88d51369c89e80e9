// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/UserPrompt.h"

namespace quillon::ui::testing {

// A prompt that remembers everything said and answers questions from a queue.
class ScriptedPrompt final : public UserPrompt {
  public:
    struct Entry {
        std::string text;
        MessageIcon icon;
        bool question;  // Confirm rather than Message
    };

    void Message(const std::string& text, MessageIcon icon) override { said_.push_back({text, icon, false}); }

    // Answers with the next queued answer; Cancel when none is left. What the test queued to do
    // while the question is up runs first (the user using other windows meanwhile).
    bool Confirm(const std::string& text) override {
        said_.push_back({text, MessageIcon::None, true});
        if (!whileAsking_.empty()) {
            std::function<void()> action = std::move(whileAsking_.front());
            whileAsking_.pop_front();
            action();
        }
        if (answers_.empty()) return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    void AnswerConfirm(bool ok) { answers_.push_back(ok); }
    // Runs `action` while the next question is up, before it is answered.
    void WhileAsking(std::function<void()> action) { whileAsking_.push_back(std::move(action)); }

    const std::vector<Entry>& Said() const { return said_; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Entry& e : said_) texts.push_back(e.text);
        return texts;
    }
    std::string LastText() const { return said_.empty() ? std::string() : said_.back().text; }
    MessageIcon LastIcon() const { return said_.empty() ? MessageIcon::None : said_.back().icon; }
    void Clear() { said_.clear(); }

  private:
    std::vector<Entry> said_;
    std::deque<bool> answers_;
    std::deque<std::function<void()>> whileAsking_;
};

}  // namespace quillon::ui::testing
