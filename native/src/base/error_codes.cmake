# Writes the C++ header of the error table: cmake -DIN=errors.json -DOUT=error_codes.h -P error_codes.cmake
file(READ ${IN} json)
string(JSON count LENGTH "${json}" codes)
math(EXPR last "${count} - 1")
set(names "")
set(rows "")
foreach(i RANGE ${last})
  string(JSON code GET "${json}" codes ${i} code)
  string(JSON text GET "${json}" codes ${i} text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(APPEND names "  ${code},\n")
  string(APPEND rows "    {ErrorCode::${code}, \"${code}\", \"${text}\"},\n")
endforeach()
file(WRITE ${OUT}.new "#pragma once
// Generated from native/src/base/errors.json by error_codes.cmake: do not edit.

#include <string_view>

namespace tessarel {

/// The kind of a failure; its name is the code the page receives.
enum class ErrorCode {
${names}};

/// One row of the error table: the code, its name, its sentence.
struct ErrorKind {
  ErrorCode code;
  std::string_view name;
  /// The sentence, `{field}` marking parts filled in; empty when the
  /// failure's own words are the sentence.
  std::string_view text;
};

inline constexpr ErrorKind error_kinds[] = {
${rows}};

}  // namespace tessarel
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
