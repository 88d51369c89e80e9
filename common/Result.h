// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace quillon {

// Why a step failed, in words for the user ("FILE: reason").
struct ErrorText {
    std::string message;
};

// The outcome of a step: its value, or the failure that says why there is none. It cannot be
// dropped unread ([[nodiscard]]), and there is no way to see the value of a failed step.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(ErrorText failure) : state_(std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    // Empty for a success.
    const std::string& Error() const {
        static const std::string none;
        return *this ? none : std::get<1>(state_).message;
    }

  private:
    std::variant<T, ErrorText> state_;
};

// A step that yields nothing but its success.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(ErrorText failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_; }
    const std::string& Error() const {
        static const std::string none;
        return failure_ ? failure_->message : none;
    }

  private:
    std::optional<ErrorText> failure_;
};

using Status = Result<void>;

}  // namespace quillon
