/*
 * Turns error codes into names, sentences and JSON by looking them up in the error table.
 * Sentences are filled when the error is made, so the JSON step only copies the finished message.
 */
#include "base/result.h"

#include <nlohmann/json.hpp>

namespace tessarel {

namespace {

const ErrorKind& kind_of(ErrorCode code) {
  for (const ErrorKind& kind : error_kinds)
    if (kind.code == code) return kind;
  // A code without a row borrows the first one, so callers always get a valid reference.
  return error_kinds[0];
}

}  // namespace

std::string error_sentence(ErrorCode code,
                           std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  std::string_view text = kind_of(code).text;
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t open = text.find('{', at);
    if (open == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) {
      out.append(text.substr(open));
      break;
    }
    std::string_view name = text.substr(open + 1, close - open - 1);
    bool filled = false;
    for (const auto& [field, value] : fields)
      if (field == name) {
        out.append(value);
        filled = true;
        break;
      }
    // A placeholder no field matches stays in the sentence with its braces, where it can be
    // noticed.
    if (!filled) out.append(text.substr(open, close - open + 1));
    // Scanning resumes in the table's text, so braces inside a filled-in value are never expanded.
    at = close + 1;
  }
  return out;
}

Error fail(ErrorCode code, std::initializer_list<std::pair<std::string_view, std::string_view>> fields,
           std::optional<ErrorSpan> at) {
  return Error{code, error_sentence(code, fields), at, {}};
}

std::string_view error_code_name(ErrorCode code) { return kind_of(code).name; }

std::string error_json(const Error& error) {
  nlohmann::json out = {{"code", std::string(error_code_name(error.code))}, {"message", error.message}};
  if (error.at) {
    out["offset"] = error.at->offset;
    out["length"] = error.at->length;
  }
  if (!error.program.empty()) out["program"] = error.program;
  // Invalid UTF-8 in a message is replaced; the library's default handler would throw instead.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tessarel
