// Results of host operations: a value or the text of the failure. No exceptions cross these types.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace host {

/// Why a file operation failed, where the caller tells these cases apart or words them for the user.
enum class Cause { kOther, kMissing, kNotWritable, kNoSpace };

/// Outcome of an operation without a value: ok, or the failure text that is sent to the page.
class Status {
 public:
  Status() = default;
  static Status error(std::string text, Cause cause = Cause::kOther) {
    return Status(std::move(text), cause);
  }
  bool ok() const { return !error_.has_value(); }
  const std::string& text() const {
    static const std::string kEmpty;
    return error_ ? *error_ : kEmpty;
  }
  Cause cause() const { return cause_; }

 private:
  Status(std::string text, Cause cause) : error_(std::move(text)), cause_(cause) {}
  std::optional<std::string> error_;
  Cause cause_ = Cause::kOther;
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
