// SPDX-License-Identifier: MIT
#pragma once

#include <utility>

namespace quillon {

// Runs `undo` when the scope ends unless Dismiss() was called first: a step that must be taken
// back on every early return (a temporary file to remove) is written once, beside the step.
template <typename Undo>
class [[nodiscard]] ScopeGuard {
  public:
    explicit ScopeGuard(Undo undo) : undo_(std::move(undo)) {}
    ~ScopeGuard() {
        if (armed_) undo_();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    void Dismiss() { armed_ = false; }

  private:
    Undo undo_;
    bool armed_ = true;
};

}  // namespace quillon
