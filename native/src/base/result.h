#pragma once
// The native side's one fallible-value type: a value, or an Error holding a
// stable code from the error table (base/errors.json), one complete
// sentence, and where it has one the offset and length at fault. What input
// can cause is a value, never an exception. It is the grammar engine's
// template with this error: the engine may not depend on the application,
// but the application may use the engine's.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/error_codes.h"
#include "corvel/core/base/result.h"

namespace tessarel {

/// Where in the input a failure lies, in bytes.
struct ErrorSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

/// A failure: its kind, the sentence the user reads, and where it lies.
struct Error {
  ErrorCode code = ErrorCode::failed;
  std::string message;
  std::optional<ErrorSpan> at;
  /// For `program_missing`: the program that is missing or would not start,
  /// by its file name ("xelatex"), so the page can offer to install it
  /// without reading the sentence.
  std::string program;
};

template <typename T>
using Result = corvel::Result<T, Error>;
using corvel::Unit;
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

/// A failure with no kind of its own: `message` says what happened.
inline Error fail(std::string message) { return Error{ErrorCode::failed, std::move(message), std::nullopt, {}}; }

/// A failure of kind `code` in its own words (for a code whose table
/// sentence is empty).
inline Error fail_as(ErrorCode code, std::string message) { return Error{code, std::move(message), std::nullopt, {}}; }

/// A `program_missing` failure: `program` names the program by its file
/// name ("xelatex", "chromium"), `message` says what could not be done.
inline Error fail_missing(std::string program, std::string message) {
  return Error{ErrorCode::program_missing, std::move(message), std::nullopt, std::move(program)};
}

/// A failure of kind `code` whose sentence is the table's, its `{field}`s
/// filled from `fields` (name, value).
Error fail(ErrorCode code, std::initializer_list<std::pair<std::string_view, std::string_view>> fields = {},
           std::optional<ErrorSpan> at = std::nullopt);

/// The table's sentence for `code` with its `{field}`s filled.
std::string error_sentence(ErrorCode code,
                           std::initializer_list<std::pair<std::string_view, std::string_view>> fields = {});

/// The code's name as the page receives it ("not_utf8").
std::string_view error_code_name(ErrorCode code);

/// The error as the page receives it: {"code", "message"} and, when it has
/// them, "offset" and "length", and "program".
std::string error_json(const Error& error);

}  // namespace tessarel
