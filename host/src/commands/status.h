// Results of host operations: a value or the text of the failure. No exceptions cross these types.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace host {

/// Outcome of an operation without a value: ok, or the failure text that is sent to the page.
class Status {
 public:
  Status() = default;
  static Status error(std::string text) { return Status(std::move(text)); }
  bool ok() const { return !error_.has_value(); }
  const std::string& text() const {
    static const std::string kEmpty;
    return error_ ? *error_ : kEmpty;
  }

 private:
  explicit Status(std::string text) : error_(std::move(text)) {}
  std::optional<std::string> error_;
};

/// A value or a failure text.
template <typename T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}           // NOLINT: implicit on purpose
  Result(Status failure) : v_(std::move(failure)) {}  // NOLINT
  bool ok() const { return std::holds_alternative<T>(v_); }
  const T& value() const { return std::get<T>(v_); }
  T& value() { return std::get<T>(v_); }
  Status status() const { return ok() ? Status() : std::get<Status>(v_); }

 private:
  std::variant<T, Status> v_;
};

}  // namespace host
