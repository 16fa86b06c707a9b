#pragma once
// The engine's fallible-value type: a value, or one complete error text.
// The application builds its own on the same template, with an error that
// also carries a code.

#include <string>
#include <utility>
#include <variant>

namespace corvel {

/// The error of a failed engine operation (a JSON reader's message).
struct Error {
  std::string message;
};

/// A value of type T, or an error E (anything with a `message`). Reading
/// the wrong side is a caller bug.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  /// The error's sentence.
  const std::string& error() const { return std::get<1>(state_).message; }
  /// The whole error, to pass on as it is.
  const E& failure() const { return std::get<1>(state_); }

private:
  std::variant<T, E> state_;
};

/// The result of an operation that has no value of its own.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace corvel
